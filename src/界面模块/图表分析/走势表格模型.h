#pragma once

#include "界面模块/图表分析/走势数据整理.h"

#include <QString>

#include <utility>
#include <vector>

// What the trend table shows, worked out off the GUI thread: every data and
// summary cell with its colours and hit mark, the running statistics and the
// polylines. The page only turns it into items.
struct 走势单元格 {
  QString 文本;
  QString 背景色;
  QString 前景色;
  bool 加粗 = false;
  bool 命中 = false;
  QString 圆点色;
  bool 圆球 = false;
  QString 提示;  // empty: the text
};

struct 走势折线 {
  std::vector<std::pair<int, int>> 点;  // (row, column)
  QString 颜色;
};

struct 走势列统计 {
  int 出现次数 = 0;
  int 当前遗漏 = 0;
  int 最大遗漏 = 0;
  int 当前连出 = 0;
  int 最大连出 = 0;
};

struct 走势表格模型 {
  走势分区列表 分区列表;
  std::vector<int> 列宽;
  std::vector<std::vector<走势单元格>> 数据行;
  std::vector<std::vector<走势单元格>> 汇总行;  // 当前出现次数, 历史最大连出, 历史最大遗漏
  std::vector<走势折线> 折线列表;
  // Per partition (the draw-data one excepted) and column, after the last row.
  QHash<QString, std::vector<走势列统计>> 统计;
};

inline const QStringList& 走势汇总标题() {
  static const QStringList titles{QStringLiteral("当前出现次数"), QStringLiteral("历史最大连出"),
                                  QStringLiteral("历史最大遗漏")};
  return titles;
}

// Rows oldest first. The statistics run once down the rows: each cell shows
// the omission count as it stood at its own row.
走势表格模型 构建走势表格模型(const std::vector<走势显示行>& 行列表, 走势分区列表 分区列表,
                              const QString& 位置名称);
