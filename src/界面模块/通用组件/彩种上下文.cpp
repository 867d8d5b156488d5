/*
 * Merges a refresh context into the caller's lottery state, which serves as the fallback and is
 * then overwritten with the outcome.
 */
#include "界面模块/通用组件/彩种上下文.h"

#include "网络数据平台/默认彩种配置.h"

std::optional<页面彩种上下文> 读取页面彩种上下文(const 页面刷新上下文& 上下文, bool& 已接收,
                                                 QString& 当前代码, QString& 当前名称,
                                                 const QString& 缺省名称) {
  const QString code = 上下文.lottery_type.trimmed();
  if (!code.isEmpty()) {
    已接收 = true;
  } else if (!已接收) {
    return std::nullopt;
  }
  页面彩种上下文 out;
  out.代码 = !code.isEmpty() ? code : !当前代码.isEmpty() ? 当前代码 : 默认彩种代码();
  const QString& given = 上下文.lottery_name;
  out.名称 = !given.isEmpty()      ? given
             : !当前名称.isEmpty() ? 当前名称
             : !缺省名称.isEmpty() ? 缺省名称
                                   : out.代码;
  // Compared before 当前代码 is overwritten below; in the other order the flag would stay false.
  out.彩种变化 = out.代码 != 当前代码;
  当前代码 = out.代码;
  当前名称 = out.名称;
  return out;
}
