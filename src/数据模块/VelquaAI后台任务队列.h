#pragma once

#include "数据模块/趋势刷新记录.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <tuple>
#include <vector>

// Thresholds, counted in new draws, that decide which AI work follows.
struct VelquaAI实时策略配置 {
  int 轻量评估触发期数 = 60;
  int 重点优化触发期数 = 240;
  int 完整回测触发期数 = 1440;
  int 权重优化触发期数 = 1440;
  int 单期偏弱触发最小期数 = 60;
};

struct VelquaAI新开奖处理决策 {
  long long 新增期数 = 0;
  bool 启动应阻塞主界面 = false;
  bool 需要当前页增量更新 = false;
  bool 需要结算预测成绩 = false;
  bool 需要轻量评估 = false;
  bool 需要重点玩法优化 = false;
  bool 需要完整回测 = false;
  bool 需要权重优化 = false;
  int 后台优先级 = 5;
  QStringList 触发原因列表;
  QString 建议用户提示;

  bool operator==(const VelquaAI新开奖处理决策&) const = default;
  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI新开奖处理条件 {
  bool 缓存存在 = true;
  bool 权重版本变化 = false;
  bool 历史数据修正 = false;
  bool 用户强制重算 = false;
  bool 单期回测低于理论 = false;
};

VelquaAI新开奖处理决策 评估新开奖处理策略(const VelquaAI实时策略配置& 配置, long long 新增期数,
                                          const VelquaAI新开奖处理条件& 条件 = {});

namespace VelquaAI后台任务类型 {
inline const QString 当前页增量更新 = QStringLiteral("当前页增量更新");
inline const QString 轻量评估 = QStringLiteral("轻量评估");
inline const QString 重点玩法优化 = QStringLiteral("重点玩法优化");
inline const QString 完整回测 = QStringLiteral("完整回测");
inline const QString 权重候选优化 = QStringLiteral("权重候选优化");
}  // namespace VelquaAI后台任务类型

// What a task carries: plain members ("新增期数", "历史数据修正",
// "受影响期号列表", ...) and, when the visible page could give one, its trend
// snapshot. The snapshot is shared read-only; whoever changes it copies it.
struct VelquaAI后台任务载荷 {
  nlohmann::ordered_json 数据 = nlohmann::ordered_json::object();
  std::shared_ptr<const 趋势刷新快照> 快照;

  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI后台任务 {
  QString 任务键;
  QString 任务类型;
  int 后台优先级 = 5;
  QString 彩种代码;
  QString 玩法标识;
  QString 最新期号 = QStringLiteral("--");
  QStringList 触发原因列表;
  VelquaAI后台任务载荷 载荷;
  double 创建时间 = 0.0;

  nlohmann::ordered_json 转字典() const;
};

// Lottery code, play key and task type joined by "|".
QString 生成后台任务键(const QString& 彩种代码, const QString& 玩法标识, const QString& 任务类型);
// Seconds since the epoch, fractional, from the program clock.
double 当前时间戳秒();

// What the executor hands back for one task; only short texts and small
// mappings, never K-line data.
struct VelquaAI后台任务执行结果 {
  QString 状态;  // "已完成", "已跳过" or "失败"
  QString 用户提示;
  nlohmann::ordered_json 详情 = nlohmann::ordered_json::object();
  QString 任务键;
  QString 任务类型;
  QString 彩种代码;
  QString 玩法标识;
  QString 最新期号 = QStringLiteral("--");
  double 耗时秒 = 0.0;

  nlohmann::ordered_json 转字典() const;
};

struct VelquaAI后台任务执行记录 {
  QString 任务键;
  QString 任务类型;
  QString 状态;
  QString 彩种代码;
  QString 玩法标识;
  QString 最新期号 = QStringLiteral("--");
  QString 用户提示;
  double 耗时秒 = 0.0;
  nlohmann::ordered_json 详情 = nlohmann::ordered_json::object();
  double 记录时间 = 0.0;

  nlohmann::ordered_json 转字典() const;
};

// The task the executor is on, as the background window shows it: what it is
// and how far its long step (the weight optimisation's cut points) has got.
struct VelquaAI运行中后台任务 {
  QString 任务键;
  QString 任务类型;
  QString 彩种代码;
  QString 最新期号 = QStringLiteral("--");
  int 已完成 = 0;
  int 总数 = 0;  // 0 until the long step reports
  QString 进度说明;
  bool 已请求取消 = false;

  // 已完成 of 总数 in whole percent, 0 before the first report.
  int 百分比() const;
  bool operator==(const VelquaAI运行中后台任务&) const = default;
};

// A priority queue in which a task key waits at most once: adding a waiting
// key replaces its task. Replaced and removed tasks leave stale heap entries
// that are dropped when they reach the top, so nothing searches the heap.
class VelquaAI后台任务队列 {
 public:
  explicit VelquaAI后台任务队列(int 最大任务数 = 200);

  int 最大任务数() const { return m_capacity; }
  void 添加任务(VelquaAI后台任务 task);
  std::optional<VelquaAI后台任务> 取出下一个任务();
  void 移除任务(const QString& 任务键);
  // By priority, then creation time, then key.
  std::vector<VelquaAI后台任务> 查看任务列表() const;
  void 清理();
  int size() const;

 private:
  struct 条目 {
    QString key;
    quint64 version;
    VelquaAI后台任务 task;
  };
  using 堆项 = std::tuple<int, quint64, QString>;

  std::vector<条目>::iterator 查找(const QString& key);
  void 淘汰一个();

  int m_capacity;
  std::priority_queue<堆项, std::vector<堆项>, std::greater<>> m_heap;
  std::vector<条目> m_waiting;  // in order of each key's first insertion
  quint64 m_version = 0;
  mutable std::recursive_mutex m_mutex;
};
