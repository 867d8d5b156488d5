/*
 * Registers a factory that gives the new page its draw service and generation flow before handing
 * it over as a BaseModule.
 */
#include "界面模块/计划追号/计划追号页面注册.h"

#include "界面模块/基础架构/page_registry.h"
#include "界面模块/计划追号/计划后台生成流程.h"
#include "界面模块/计划追号/计划追号模块.h"

#include <memory>

void 注册计划追号页面() {
  注册页面类(QStringLiteral("界面模块.计划追号"), QStringLiteral("计划追号"), [] {
    auto* page = BaseModule::create<计划追号模块>();
    page->设置开奖数据服务(std::make_shared<const 桌面开奖查询服务>());
    page->设置生成流程(std::make_unique<计划后台生成流程>());
    return static_cast<BaseModule*>(page);
  });
}
