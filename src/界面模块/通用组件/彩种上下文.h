#pragma once

#include "界面模块/基础架构/base_module.h"

#include <QString>

#include <optional>

struct 页面彩种上下文 {
  QString 代码;
  QString 名称;
  bool 彩种变化 = false;
};

// What the digit-analysis pages do with the host's context: a lottery code
// marks the context as received. No value
// while no lottery has come yet (the page keeps waiting). The name falls back
// to the current one, then to 缺省名称 (the code when that is empty). The
// page's current code and name become the ones read.
std::optional<页面彩种上下文> 读取页面彩种上下文(const 页面刷新上下文& 上下文, bool& 已接收,
                                                 QString& 当前代码, QString& 当前名称,
                                                 const QString& 缺省名称 = {});
