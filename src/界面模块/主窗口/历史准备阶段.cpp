/*
 * Maps a history-preparation stage to its display text and tells which stages end a preparation,
 * both from the enum value alone.
 */
#include "界面模块/主窗口/历史准备阶段.h"

QString 历史准备阶段文本(历史准备阶段 阶段) {
  switch (阶段) {
    case 历史准备阶段::准备中:
      return QStringLiteral("准备中");
    case 历史准备阶段::已完成:
      return QStringLiteral("已完成");
    case 历史准备阶段::部分可用:
      return QStringLiteral("部分可用");
    case 历史准备阶段::不足:
      return QStringLiteral("不足");
    case 历史准备阶段::失败:
      return QStringLiteral("失败");
  }
  // Reached only by a value that matches no enumerator, since every case returns.
  return QStringLiteral("准备中");
}

bool 历史准备已结束(历史准备阶段 阶段) {
  return 阶段 == 历史准备阶段::已完成 || 阶段 == 历史准备阶段::失败;
}
