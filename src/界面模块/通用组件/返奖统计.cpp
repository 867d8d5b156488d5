#include "界面模块/通用组件/返奖统计.h"

返奖统计模块::返奖统计模块(QWidget* parent)
    : 占位功能模块(QStringLiteral("智能投注"),
                   QStringLiteral("该旧入口仅做兼容保留；正式入口已改为智能投注，后续负责投注预审、"
                                  "执行、返奖统计和盈亏风控。"),
                   parent) {}
