/*
 * Gives the shared placeholder page its title and notice, and registers a factory that creates it
 * by name.
 */
#include "界面模块/指标统计/指标统计模块.h"

#include "界面模块/基础架构/page_registry.h"

指标统计模块::指标统计模块(QWidget* parent)
    : 占位功能模块(
          QStringLiteral("指标统计"),
          QStringLiteral("后续用于统计大小比、奇偶比、质合比等指标，当前先作为可加载占位模块。"),
          parent) {}

void 注册指标统计页面() {
  注册页面类(QStringLiteral("界面模块.指标统计"), QStringLiteral("指标统计"),
             页面工厂Of<指标统计模块>());
}
