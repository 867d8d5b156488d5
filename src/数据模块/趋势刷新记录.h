#pragma once

#include "common/软件设置.h"
#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI规则评分器.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"
#include "数据模块/趋势出图方式.h"
#include "数据模块/集合匹配模式.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One per-position dan-set entry of the selection.
struct 按位置号码集合项 {
  QString 位置名称;
  std::vector<int> 位置索引列表;
  std::vector<int> 胆码列表;  // sorted, no repeats
  QString 标签;
  QString 当期号码;
  int 跨度 = -1;
  QString 显示标签;
  QString 显示对象类型;
};

struct 同屏位置项 {
  QString 位置名称;
  std::vector<int> 位置索引列表;
  bool operator==(const 同屏位置项&) const = default;
};

// What the user asked the trend page to chart beside the positions: the
// output kind and its mode fields. The page holds one, its refresh snapshot
// copies it and the input tabs write it. A default value is the emptied
// state. An absent list differs from an empty one in the cache key.
struct 趋势选择 {
  bool 操作区已选择 = false;
  QString 趋势类型;
  std::optional<std::vector<int>> 号码筛选;
  std::optional<QStringList> 号码包列表;
  QString 号码包对象类型;
  QString 号码包显示标签;
  QString 号码包显示对象类型;
  std::optional<std::vector<std::pair<QString, QStringList>>> 多底号码包映射;
  std::optional<nlohmann::ordered_json> 条件包图表条件;
  std::optional<std::vector<std::pair<QString, std::vector<int>>>> 号码集合映射;
  std::optional<std::vector<std::pair<QString, std::pair<std::vector<int>, std::vector<int>>>>>
      N胆配N映射;  // label -> (胆码, 配码)
  std::vector<按位置号码集合项> 按位置号码集合列表;
  QString 号码集合对象类型;
  集合匹配模式 号码集合匹配模式 = 集合匹配模式::任一;
  QString 分类名称;
  std::optional<QStringList> 分类列表;
  std::vector<同屏位置项> 同屏位置列表;
  // The complement chart: source label and scope, positions, counts and the
  // page state to return to. Never expanded into numbers.
  std::optional<nlohmann::ordered_json> 反集图表条件;

  // A selected output with every mode field emptied.
  static 趋势选择 新输出(const QString& 趋势类型);
  // The builder the output's word picks.
  趋势出图方式 出图方式() const { return 解析趋势出图方式(趋势类型); }
  // Empties every mode field (match mode back to "任一"); the output kind
  // and the operation-area flag stay.
  void 清空模式();
  // Empty lists and mappings become absent, as the input tabs mean them.
  void 空列表视为未设();
};

// Random same-screen charts handed over by the trend search pages; the
// scores, rates, tags and summaries only decorate the chart titles.
struct 随机同屏选择 {
  std::vector<std::pair<QString, QStringList>> 号码包映射;
  std::vector<std::pair<QString, 同屏位置项>> 位置映射;
  QString 对象类型 = QStringLiteral("随机号码包");
  std::map<QString, double> V字评分映射;
  std::map<QString, double> 图形匹配率映射;
  std::map<QString, QString> 图形实际映射;
  QString 图形模式;
  std::map<QString, QString> 指标条件摘要映射;
  nlohmann::ordered_json 指标条件ID列表 = nlohmann::ordered_json::array();
  nlohmann::ordered_json 指标条件列表 = nlohmann::ordered_json::array();
  std::map<QString, double> 指标强度评分映射;
  std::map<QString, QString> 指标趋势标签映射;
  int 指标连续满足期数 = 1;
  int 指标K线聚合期数 = 1;
};

// Golden-section charts: packages and the rule of each chart.
struct 黄金分割选择 {
  std::vector<std::pair<QString, QStringList>> 号码包映射;
  std::vector<std::pair<QString, nlohmann::ordered_json>> 条件映射;
  long long 总空间注数 = 0;
  QString 数据源名称 = QStringLiteral("完整单式");
};

// The trend page's chart selection, copied on the GUI thread; the
// computation rebuilds everything from it. Plain values only, so it may
// cross threads as it is.
struct 趋势刷新快照 {
  int 期数 = 10000;
  QString 计算指标名称 = QStringLiteral("号码遗漏");
  QString 显示指标名称;  // empty: the metric name
  int 最大同屏图数 = 10;
  std::optional<VelquaAI权重设置签名> 权重设置签名;

  QString 彩种代码;  // empty: the default lottery
  QString 彩种名称;
  QString 位置名称;
  std::vector<int> 位置索引列表;
  int 星级 = 0;
  趋势选择 选择;
  随机同屏选择 随机;
  黄金分割选择 黄金;
  int 退期期数 = 0;
  std::shared_ptr<const 趋势K线参数配置> K线参数配置;

  bool 实时开奖刷新 = false;
  std::shared_ptr<const VelquaAI历史回测结果> 复用上一期历史回测;
  long long 任务编号 = 0;
  QString 诊断最新期号;
  bool 完整回测 = false;
  QString 后台来源;
  QString 后台任务类型;
  bool 禁用回测独立进程 = false;
};

// The snapshot from its mapping form. Missing keys, nulls, empty texts and
// zero whole numbers take the defaults; a negative roll-back counts as 0;
// position indexes outside the lottery's digits are dropped.
趋势刷新快照 趋势刷新快照从字典(const nlohmann::ordered_json& 字典);

// The mapping form of every key that identifies a finished result (the task
// number, realtime flag, diagnostics, reuse and task type left out), with
// mappings sorted by key, so equal selections give equal texts.
nlohmann::ordered_json 趋势刷新快照规范化字典(const 趋势刷新快照& 快照);

// What one chart counts.
struct 图表口径 {
  QString 位置名称;
  std::vector<int> 位置索引列表;
  std::optional<QString> 子标签;
  QString 分类名称;
  std::optional<QString> 分类标签;
  std::vector<int> 号码筛选;
  QStringList 号码包列表;
  std::vector<int> 号码集合;
  集合匹配模式 号码集合匹配模式 = 集合匹配模式::任一;
  QString 对象类型;
  QString 显示标签;
  QString 显示对象类型;
  std::vector<int> 胆配胆码组;
  std::vector<int> 胆配配码组;
  // Extras by chart kind.
  std::optional<QString> 当期号码;
  std::optional<int> 跨度;
  std::optional<nlohmann::ordered_json> 条件包条件;
  std::optional<long long> 条件包注数;
  std::optional<long long> 反集注数;
  std::optional<VelquaAI图表标签> 原图表标签;
  std::optional<nlohmann::ordered_json> 原图表口径;  // the source's mapping form
  std::optional<long long> 随机注数;
  // Golden-section and random-chart keys that only describe the chart.
  nlohmann::ordered_json 附加字段 = nlohmann::ordered_json::object();

  bool operator==(const 图表口径&) const = default;
  nlohmann::ordered_json 转字典() const;
};
// The record from its mapping form; unknown keys are ignored, missing ones
// take their defaults.
图表口径 图表口径从字典(const nlohmann::ordered_json& 字典);

using 图表口径映射 = std::vector<std::pair<VelquaAI图表标签, 图表口径>>;
using 趋势理论周期映射 = std::map<VelquaAI图表标签, double>;
using 趋势注数映射 = std::map<VelquaAI图表标签, long long>;

const 图表口径* 按标签查找口径(const 图表口径映射& scopes, const VelquaAI图表标签& label);

// One computation's answer: the normal form, or the error form when
// 错误提示 is not empty (then only the task number and roll-back count).
// One digest per chart of a group, in the group's order: made once with the
// group and kept beside it, so every cache key of a refresh reuses it.
using K线组摘要 = std::vector<QString>;

struct 趋势刷新结果 {
  long long 任务编号 = 0;
  int 退期期数 = 0;
  QString 错误提示;

  std::shared_ptr<const std::vector<开奖数据行>> 开奖数据列表;
  std::shared_ptr<const VelquaAIK线组> k线组;
  std::shared_ptr<const K线组摘要> k线摘要;  // one per chart of k线组
  bool 是否截断 = false;
  QString 显示指标名称;
  std::shared_ptr<const 图表口径映射> 图表口径;
  趋势理论周期映射 理论周期映射;
  趋势注数映射 单式注数映射;
  std::optional<VelquaAI图表标签> 推荐图表标签;
  std::optional<nlohmann::ordered_json> 玩法适配档案;
  std::shared_ptr<const VelquaAI历史回测结果> 历史回测结果;
  QString 回测缓存状态;
  QString 回测缓存来源;
  QString 回测执行方式;
  double 回测进程耗时秒 = 0.0;
  nlohmann::ordered_json 回测进程缓存摘要 = nlohmann::ordered_json::object();
  nlohmann::ordered_json 回测缓存键 = nlohmann::ordered_json::object();
  nlohmann::ordered_json Kronos适配数据包组 = nlohmann::ordered_json::object();
  std::shared_ptr<const VelquaAI推荐结果> 推荐结果;
  QString 结果阶段;  // "快速推荐" in the quick stage only
  QString 结果缓存状态;
  QString 缓存键摘要;
  double 耗时秒 = 0.0;

  bool 是否错误() const { return !错误提示.isEmpty(); }
};

// (rows, newest issue, oldest issue, SHA-256 over the rows).
struct 开奖窗口签名 {
  long long 行数 = 0;
  QString 最新期号 = QStringLiteral("--");
  QString 最早期号 = QStringLiteral("--");
  QString 摘要;

  bool operator==(const 开奖窗口签名&) const = default;
  nlohmann::ordered_json 转列表() const;
};
开奖窗口签名 生成开奖窗口签名(const std::vector<开奖数据行>& 开奖数据列表);

// The shortest text that reads back to the same double, always with a
// fraction or exponent ("3.0", "0.5", "inf").
QString 双精度往返文本(double value);
// SHA-256 over every bar's issue, numbers and five prices, as binary values
// (equal for equal bars, the same from run to run).
QString 生成K线列表摘要(const 彩票K线列表& k线列表);
std::shared_ptr<const K线组摘要> 生成K线组摘要(const VelquaAIK线组& k线组);

// Snapshots and results travel between the page and its worker by queued
// signals.
using TrendRefreshSnapshot = 趋势刷新快照;
using TrendRefreshResult = 趋势刷新结果;
Q_DECLARE_METATYPE(TrendRefreshSnapshot)
Q_DECLARE_METATYPE(TrendRefreshResult)
