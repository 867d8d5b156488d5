#include "界面模块/缩水工具/缩水工具模块.h"

#include "界面模块/基础架构/page_registry.h"

void 注册缩水工具页面() {
  注册页面类(QStringLiteral("界面模块.缩水工具"), QStringLiteral("缩水工具"),
             页面工厂Of<缩水工具模块>());
}
