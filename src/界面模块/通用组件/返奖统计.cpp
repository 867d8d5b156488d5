/*
 * Builds the old entry as a placeholder page with a fixed notice, and registers its factory under
 * a fixed key.
 */
#include "界面模块/通用组件/返奖统计.h"

#include "界面模块/基础架构/page_registry.h"

返奖统计模块::返奖统计模块(QWidget* parent)
    : 占位功能模块(QStringLiteral("智能投注"),
                   QStringLiteral("该旧入口仅做兼容保留；正式入口已改为智能投注，后续负责投注预审、"
                                  "执行、返奖统计和盈亏风控。"),
                   parent) {}

void 注册返奖统计页面() {
  页面注册表::instance().注册(QStringLiteral("界面模块.返奖统计"), QStringLiteral("返奖统计模块"),
                              页面工厂Of<返奖统计模块>());
}
