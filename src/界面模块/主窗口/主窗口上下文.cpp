/*
 * Reads the lottery configuration to name a lottery and to judge whether its stored history
 * suffices.
 */
#include "界面模块/主窗口/主窗口上下文.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"

页面刷新上下文 彩种上下文(const QString& 彩种代码) {
  页面刷新上下文 context;
  context.lottery_type = 彩种代码;
  context.lottery_name = 彩种代码.isEmpty() ? QString() : 彩种显示名称(彩种代码);
  return context;
}

QString 彩种显示名称(const QString& 彩种代码) { return 获取彩种名称(彩种代码); }

bool 彩种是否允许少于目标历史(const QString& 彩种代码) {
  const auto* entry = 查找彩票配置(彩种代码);
  if (entry == nullptr) {
    return false;
  }
  // A draw interval of an hour or more settles it; shorter intervals need a matching word below.
  if (entry->开奖频率秒 >= 3600) {
    return true;
  }
  const QString text = entry->分类名称 + entry->说明;
  for (const char* word : {"低频", "日开奖", "福体彩"}) {
    if (text.contains(QString::fromUtf8(word))) {
      return true;
    }
  }
  return false;
}

bool 本地历史数据可用(const std::optional<彩种历史准备记录>& 状态, qint64 本地数量, int 目标期数,
                      bool 允许少于目标) {
  if (状态) {
    return 状态->状态 == 历史准备阶段::已完成;
  }
  // With target 100, 30 draws pass only if 允许少于目标 is set.
  return 本地数量 >= 目标期数 || (允许少于目标 && 本地数量 > 0);
}
