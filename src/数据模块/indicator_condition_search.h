#pragma once

#include "数据模块/indicator_condition_catalogue.h"
#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Judging the newest bar of a K-line list against a selection of the
// catalogue's conditions.

// ---- evaluation over a chart's K-lines (oldest first) ----

template <class V>
using 标签映射 = std::vector<std::pair<QString, V>>;

// One bar judged. The three fields after 强度评分 are absent on the early
// exits (no known condition, fewer than 3 K-lines).
struct 指标条件详情 {
  bool 是否满足 = false;
  int 条件数量 = 0;
  int 满足数量 = 0;
  double 强度评分 = 0.0;
  std::optional<double> 排序评分;
  std::optional<QString> 趋势标签;
  std::optional<double> 趋势加分;
  标签映射<double> 条件评分映射;
  标签映射<bool> 条件结果映射;
  bool operator==(const 指标条件详情&) const = default;
};

struct 指标事件记录 {
  QString 条件ID;
  QString 条件名称;
  int 距当前根数 = 0;
  指标条件详情 详情;
  bool operator==(const 指标事件记录&) const = default;
};

// A selection confirmed over the last N bars.
struct 指标连续条件详情 {
  bool 是否满足 = false;
  bool 是否参数有效 = false;
  QString 错误信息;
  int 连续满足期数 = 1;
  int 已满足期数 = 0;
  double 强度评分 = 0.0;
  double 排序评分 = 0.0;
  std::optional<double> 最弱期评分;
  QString 趋势标签;
  std::optional<double> 趋势加分;
  标签映射<double> 条件评分映射;
  标签映射<bool> 条件结果映射;
  std::vector<指标条件详情> 逐期详情;  // newest bar first
  std::vector<指标事件记录> 事件详情列表;
};

int 计算指标条件最少K线根数(const QStringList& 条件ID列表, int 连续满足期数 = 1,
                            const std::optional<趋势K线参数配置>& 参数配置 = std::nullopt);
指标条件详情 评估随机同屏指标条件详情(
    const 彩票K线列表& k线列表, const QStringList& 条件ID列表,
    const std::optional<趋势K线参数配置>& 参数配置 = std::nullopt);
// The lines are computed once on the whole list; every formula is causal, so
// the list without its k newest bars reads their first L - k entries.
指标连续条件详情 评估随机同屏指标连续条件详情(
    const 彩票K线列表& k线列表, const QStringList& 条件ID列表, int 连续满足期数,
    const std::optional<趋势K线参数配置>& 参数配置 = std::nullopt);
bool 评估随机同屏指标条件(const 彩票K线列表& k线列表, const QStringList& 条件ID列表,
                          const std::optional<趋势K线参数配置>& 参数配置 = std::nullopt);
