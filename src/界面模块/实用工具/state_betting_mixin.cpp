#include "界面模块/实用工具/state_betting_mixin.h"

UtilityStateBettingMixin::UtilityStateBettingMixin(UtilityBettingCommonMixin& common,
                                                   QObject* parent)
    : QObject(parent), m_common(common) {}

UtilityStateBettingMixin::~UtilityStateBettingMixin() = default;

QWidget* UtilityStateBettingMixin::create_tab(const QString& tab_name) {
  (void)tab_name;
  (void)m_common;
  return nullptr;
}
