#pragma once

#include "界面模块/通用组件/占位模块.h"

// The old payout-statistics entry, kept loadable; it points to smart betting.
class 返奖统计模块 : public 占位功能模块 {
 public:
  explicit 返奖统计模块(QWidget* parent = nullptr);
};

// Registers the old entry "返奖统计" with the page registry, so that a saved
// tab or link to it still opens (on the smart-betting hint).
void 注册返奖统计页面();
