/*
 * Converts a chart mode to its word and back; both directions spell the words separately, so they
 * must change together.
 */
#include "界面模块/指标分析/画布/趋势图形模式.h"

QString 趋势图形模式文字(趋势图形模式 模式) {
  switch (模式) {
    case 趋势图形模式::遗漏图:
      return QStringLiteral("遗漏图");
    case 趋势图形模式::K线图:
      break;
  }
  return QStringLiteral("K线图");
}

std::optional<趋势图形模式> 解析趋势图形模式(const QString& 文字) {
  if (文字 == QStringLiteral("K线图")) return 趋势图形模式::K线图;
  if (文字 == QStringLiteral("遗漏图")) return 趋势图形模式::遗漏图;
  return std::nullopt;
}
