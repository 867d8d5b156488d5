/*
 * Creates the calculator that matches a requested kind and returns the tab it builds. The
 * calculators are owned here and live as long as this object, while a kind that is not handled
 * creates nothing.
 */
#include "界面模块/实用工具/state_betting_mixin.h"

#include "界面模块/实用工具/hit_rate_betting_mixin.h"
#include "界面模块/实用工具/layered_betting_mixin.h"
#include "界面模块/实用工具/middle_recovery_betting_mixin.h"
#include "界面模块/实用工具/push_wave_state_mixin.h"
#include "界面模块/实用工具/target_hits_betting_mixin.h"

// common is kept by reference and handed to each calculator, so it must outlive this object.
UtilityStateBettingMixin::UtilityStateBettingMixin(UtilityBettingCommonMixin& common,
                                                   QObject* parent)
    : QObject(parent), m_common(common) {}

// Defined here because the header only forward-declares the calculators, and deleting them needs
// their full types.
UtilityStateBettingMixin::~UtilityStateBettingMixin() = default;

// Asking for the same kind twice destroys the earlier calculator, and pointers taken from its
// accessor become invalid.
QWidget* UtilityStateBettingMixin::create_tab(BettingCalculatorKind kind, QWidget* parent) {
  switch (kind) {
    case BettingCalculatorKind::hit_rate:
      m_hit_rate = std::make_unique<HitRateBettingCalculator>(m_common);
      return m_hit_rate->_create_hit_rate_betting_tab(parent);
    case BettingCalculatorKind::middle_recovery:
      m_middle_recovery = std::make_unique<MiddleRecoveryBettingCalculator>(m_common);
      return m_middle_recovery->_create_middle_recovery_betting_tab(parent);
    case BettingCalculatorKind::target_hits:
      m_target_hits = std::make_unique<TargetHitsBettingCalculator>(m_common);
      return m_target_hits->_create_target_hits_betting_tab(parent);
    case BettingCalculatorKind::layered:
      m_layered = std::make_unique<LayeredBettingCalculator>(m_common);
      return m_layered->_create_layered_betting_tab(parent);
    case BettingCalculatorKind::push_wave:
      m_push_wave = std::make_unique<PushWaveBettingCalculator>(m_common);
      return m_push_wave->_create_push_wave_betting_tab(parent);
    default:
      return nullptr;
  }
}
