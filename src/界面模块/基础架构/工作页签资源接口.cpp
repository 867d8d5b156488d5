/*
 * Finds a tab page's optional resource interface by dynamic_cast; a null page, or one without it,
 * gives nullptr, so releasing does nothing and the trend question is answered false.
 */
#include "界面模块/基础架构/工作页签资源接口.h"

#include "日志模块/日志工具.h"
#include "界面模块/基础架构/base_module.h"

#include <exception>

工作页签资源接口* 工作页签资源(BaseModule* page) { return dynamic_cast<工作页签资源接口*>(page); }

void 释放页面重型数据(BaseModule* page) {
  工作页签资源接口* resources = 工作页签资源(page);
  if (resources == nullptr) {
    return;
  }
  try {
    resources->释放工作页签重型数据();
  } catch (const std::exception& error) {
    获取日志器("主窗口.工作页签")->debug("释放页面重型数据失败：{}", error.what());
  }
}

bool 页面是否趋势底座工作页签(BaseModule* page) {
  const 工作页签资源接口* resources = 工作页签资源(page);
  return resources != nullptr && resources->是否趋势底座工作页签();
}
