#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

// The golden-section split without widgets: a base set of k-digit numbers,
// rotated by a start point, cut into N balanced buckets; chart i keeps every
// bucket but i (with the complement ticked: only bucket i).

// Above this value of base size × N the charts keep no lists of their own
// and the hit test looks up the chart's own bucket instead.
inline constexpr long long 黄金完整号码包保留上限 = 200000;

// The nine rules (N, N − 1), in button order.
inline const std::vector<std::pair<int, int>>& 黄金分割规则列表() {
  static const std::vector<std::pair<int, int>> rules{{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5},
                                                      {7, 6}, {8, 7}, {9, 8}, {10, 9}};
  return rules;
}

// What one golden chart counts.
struct 黄金图表条件 {
  int 分割数 = 0;
  int 命中数 = 0;
  int 排除组序号 = 0;  // the chart's own bucket, from 1
  long long 排除组注数 = 0;
  QStringList 排除组号码包;
  long long 当前图注数 = 0;
  long long 总注数 = 0;
  QString 数据源名称;
  bool 是否反集 = false;
  bool 是否规则式命中 = false;

  // The record as the refresh computation reads it.
  nlohmann::ordered_json 转字典() const;
};

// One split: its buckets and, per chart label in bucket order, the kept
// numbers (empty when rule-style) and the chart's record.
struct 黄金分割结果 {
  std::vector<QStringList> 分桶;
  std::vector<std::pair<QString, QStringList>> 号码包映射;
  std::vector<std::pair<QString, 黄金图表条件>> 条件映射;
  long long 总注数 = 0;
  QString 数据源名称 = QStringLiteral("完整单式");

  bool 为空() const { return 号码包映射.empty(); }
  const 黄金图表条件* 条件(const QString& 标签) const;
};

namespace 黄金分割 {

// "N中M" of digits only; anything else gives (0, 0).
std::pair<int, int> 解析规则文本(const QString& 文本);
// N, "中", N − 1, "反集" when ticked, "-排", i.
QString 图表标签(int 分割数, int 命中数, bool 反集, int 序号);

// All 10^k numbers, k digits with leading zeros, ascending.
QStringList 号码空间(int 位置数量);
// Numbers of length k in a text: runs of exactly k digits, and longer runs
// whose length is a multiple of k cut from their start; first occurrences
// only, in order.
QStringList 从文本提取号码包(const QString& 文本, int 位置数量);

// q + 1 for the first total % N buckets, q = total / N for the rest.
std::vector<long long> 分桶大小列表(long long 总数, int 分割数);
// Running sums of the sizes.
std::vector<long long> 分桶边界列表(long long 总数, int 分割数);
// The base rotated left by start mod size, then cut into the sizes above.
std::vector<QStringList> 均衡分桶(const QStringList& 基础号码, int 分割数, long long 起点);

// The split and its charts; empty for an empty base, N ≤ 0 or M ≠ N − 1.
黄金分割结果 生成号码包映射(const QStringList& 基础号码, int 分割数, int 命中数,
                            const QString& 数据源名称, long long 起点, bool 反集);
// The numbers chart `桶序号` (from 0) keeps: every other bucket, or only its own.
QStringList 标签号码列表(const 黄金分割结果& 结果, int 桶序号, bool 反集);
// A chart's numbers, rebuilt from the buckets for a rule-style chart.
QStringList 标签号码列表(const 黄金分割结果& 结果, const QString& 标签);
// Every number of the split: the buckets in order when there are any, else
// every chart's numbers, each number once.
QStringList 提取全部号码(const 黄金分割结果& 结果);

// Distance of two start points on a ring of R.
long long 环形距离(long long a, long long b, long long 范围);
// Bucket of base index h under start s; the last bucket for a place beyond them.
int 定位分桶索引(long long 基础索引, long long 起点, long long 总数,
                 const std::vector<long long>& 分桶边界);

}  // namespace 黄金分割
