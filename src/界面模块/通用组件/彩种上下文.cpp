#include "界面模块/通用组件/彩种上下文.h"

#include "界面模块/基础架构/base_module.h"
#include "网络数据平台/默认彩种配置.h"

std::optional<页面彩种上下文> 读取页面彩种上下文(BaseModule& 页面, const QVariantMap& 上下文,
                                                 bool& 已接收, const QString& 当前代码,
                                                 const QString& 当前名称, const QString& 缺省名称) {
  for (auto it = 上下文.constBegin(); it != 上下文.constEnd(); ++it) {
    页面.module_data.insert(it.key(), it.value());
  }
  const QString code = 上下文.value(QStringLiteral("lottery_type")).toString().trimmed();
  if (!code.isEmpty()) {
    已接收 = true;
  } else if (!已接收) {
    return std::nullopt;
  }
  页面彩种上下文 out;
  out.代码 = !code.isEmpty() ? code : !当前代码.isEmpty() ? 当前代码 : 默认彩种代码();
  const QString given = 上下文.value(QStringLiteral("lottery_name")).toString();
  out.名称 = !given.isEmpty()      ? given
             : !当前名称.isEmpty() ? 当前名称
             : !缺省名称.isEmpty() ? 缺省名称
                                   : out.代码;
  out.彩种变化 = out.代码 != 当前代码;
  return out;
}
