#pragma once

#include "数据模块/开奖数据行.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

// Draw rows turned into trend-table rows, the partitions of the three table
// kinds and their column widths. Pure functions, callable from any thread.

// One table row: the fixed fields plus the attribute texts by field name
// (和值, 振幅, 跨度, 和尾, 012路, 大小比, 组选, 0路个数 and so on).
struct 走势显示行 {
  QString 期号;      // compact, possibly two lines
  QString 完整期号;  // as stored
  QString 奖号;      // digits joined by single spaces
  QSet<QString> 号码集合;
  QSet<QString> 重复号码集合;
  QHash<QString, QString> 字段;

  QString 值(const QString& 字段名) const { return 字段.value(字段名); }
};

struct 走势分区 {
  QString 分区名称;
  QStringList 列名;
  QString 背景色;
};

using 走势分区列表 = std::vector<走势分区>;

inline const QString 开奖数据分区名称 = QStringLiteral("开奖数据");

namespace 走势数据整理 {

QString 格式化期号紧凑显示(const QString& 期号);

// Rows newest first in, table rows oldest first out. Rows past 显示条数
// (when given) are not shown: they only serve as the older neighbour whose
// sum the oldest shown row's amplitude needs.
std::vector<走势显示行> 整理指标显示数据(std::span<const 桌面开奖记录行> 数据列表,
                                         std::span<const int> 位置索引列表,
                                         std::optional<std::size_t> 显示条数 = std::nullopt);
std::vector<走势显示行> 整理形态显示数据(std::span<const 桌面开奖记录行> 数据列表,
                                         std::span<const int> 位置索引列表,
                                         std::optional<std::size_t> 显示条数 = std::nullopt);

走势分区列表 生成综合走势分区列表(const QString& 位置名称, int 星级);
走势分区列表 生成指标走势分区列表(const QString& 位置名称, int 星级);
走势分区列表 生成形态走势分区列表(const QString& 位置名称, int 星级);

std::vector<int> 获取分区列宽(const QString& 分区名称, int 列数);
int 总列数(const 走势分区列表& 分区列表);

}  // namespace 走势数据整理
