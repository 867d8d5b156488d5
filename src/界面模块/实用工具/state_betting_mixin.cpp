#include "界面模块/实用工具/state_betting_mixin.h"

#include "界面模块/实用工具/hit_rate_betting_mixin.h"
#include "界面模块/实用工具/layered_betting_mixin.h"
#include "界面模块/实用工具/middle_recovery_betting_mixin.h"
#include "界面模块/实用工具/push_wave_state_mixin.h"
#include "界面模块/实用工具/target_hits_betting_mixin.h"

UtilityStateBettingMixin::UtilityStateBettingMixin(UtilityBettingCommonMixin& common,
                                                   QObject* parent)
    : QObject(parent), m_common(common) {}

UtilityStateBettingMixin::~UtilityStateBettingMixin() = default;

QWidget* UtilityStateBettingMixin::create_tab(const QString& tab_name) {
  if (tab_name == QStringLiteral("命中率倍投")) {
    m_hit_rate = std::make_unique<HitRateBettingCalculator>(m_common);
    return m_hit_rate->_create_hit_rate_betting_tab();
  }
  if (tab_name == QStringLiteral("中挂倍投")) {
    m_middle_recovery = std::make_unique<MiddleRecoveryBettingCalculator>(m_common);
    return m_middle_recovery->_create_middle_recovery_betting_tab();
  }
  if (tab_name == QStringLiteral("目标命中倍投")) {
    m_target_hits = std::make_unique<TargetHitsBettingCalculator>(m_common);
    return m_target_hits->_create_target_hits_betting_tab();
  }
  if (tab_name == QStringLiteral("层进倍投")) {
    m_layered = std::make_unique<LayeredBettingCalculator>(m_common);
    return m_layered->_create_layered_betting_tab();
  }
  if (tab_name == QStringLiteral("层进推波")) {
    m_push_wave = std::make_unique<PushWaveBettingCalculator>(m_common);
    return m_push_wave->_create_push_wave_betting_tab();
  }
  return nullptr;
}
