#pragma once

#include "界面模块/通用组件/占位模块.h"

// Reserved for ratio statistics: loadable by name, not in the page list.
class 指标统计模块 : public 占位功能模块 {
 public:
  explicit 指标统计模块(QWidget* parent = nullptr);
};

void 注册指标统计页面();
