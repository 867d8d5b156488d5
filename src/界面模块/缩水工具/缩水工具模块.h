#pragma once

#include "界面模块/实用工具/实用工具模块.h"

// The utility tools page under its older page name "缩水工具".
class ShrinkageToolModule : public UtilityToolsModule {
  Q_OBJECT

 public:
  using UtilityToolsModule::UtilityToolsModule;
};

using 缩水工具模块 = ShrinkageToolModule;

// Registers the page under its older page name "缩水工具".
void 注册缩水工具页面();
