#pragma once

#include "界面模块/实用工具/betting_common_mixin.h"

#include <QObject>
#include <QString>

// The state-driven calculators of the betting group, which follow hits and
// misses recorded by hand: hit rate, middle recovery, target hits, layered
// and layered push wave.
class UtilityStateBettingMixin : public QObject, public BettingTabBuilder {
  Q_OBJECT

 public:
  explicit UtilityStateBettingMixin(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~UtilityStateBettingMixin() override;

  // nullptr for every tab until its calculator is built here.
  QWidget* create_tab(const QString& tab_name) override;

 private:
  UtilityBettingCommonMixin& m_common;
};

using 状态倍投计算器 = UtilityStateBettingMixin;
