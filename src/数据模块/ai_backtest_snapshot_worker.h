#pragma once

#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势刷新计算上下文.h"
#include "数据模块/趋势刷新记录.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

// The only request the trend computation sends its back-test child: the
// light selection, never K-lines.
struct AIBacktestSnapshotProcessRequest {
  趋势刷新快照 trend_snapshot;
  // The parent's draw window, so the child's cache can tell a new window.
  std::optional<开奖窗口签名> 开奖数据签名;
  bool complete_backtest = false;
  int scoring_window_periods = 10000;
  int max_backtest_points = 400;
};

namespace 回测传输 {
nlohmann::ordered_json 编码(const AIBacktestSnapshotProcessRequest& 请求);
AIBacktestSnapshotProcessRequest 解码快照请求(const nlohmann::ordered_json& 数据);
}  // namespace 回测传输

// The back-test arguments of a built group, shared by the in-thread path and
// the child so both compute the very same back-test.
VelquaAI回测参数 生成图组回测参数(const 趋势刷新计算上下文& ctx, const VelquaAIK线组& group,
                                  const QString& trend, const VelquaAI玩法适配档案& profile,
                                  bool full, int scoring_window = 10000, int max_points = 400);

// The resident child's memory of its last task: one draw window and one
// K-line group.
struct SnapshotWorkerCache {
  std::optional<std::string> draw_key;
  开奖数据行列表 draw_rows;
  std::optional<std::string> kline_key;
  std::optional<std::string> kline_shape_key;
  std::optional<VelquaAIK线组> kline_group;
  std::optional<图表口径映射> chart_scope_map;
  std::optional<趋势理论周期映射> theoretical_period_map;
  std::optional<趋势注数映射> single_bet_count_map;
  double last_access_monotonic = 0.0;
  int cleanup_count = 0;
  QString last_cleanup_reason;

  void clear(const QString& reason);
  void touch();
};

struct 快照回测答复 {
  VelquaAI历史回测结果 result;
  nlohmann::ordered_json task_summary;  // draw_cache, kline_cache, cache_lifecycle
};

namespace ai_backtest_snapshot_worker {
// One task; without a cache nothing is reused or kept. `source` empty: the
// local draw database.
快照回测答复 _run_ai_history_backtest_from_snapshot_with_cache(
    const AIBacktestSnapshotProcessRequest& 请求, SnapshotWorkerCache* cache,
    std::shared_ptr<const 开奖记录读取源> source = nullptr);
}  // namespace ai_backtest_snapshot_worker

// Empties a cache idle past its limit; the reason, or nothing.
QStringList prune_snapshot_worker_cache(SnapshotWorkerCache* cache);
nlohmann::ordered_json snapshot_worker_cache_summary(const SnapshotWorkerCache* cache);

// Limits, read from the environment at each use.
double 读取回测缓存空闲秒();
long long 读取回测缓存最大开奖行数();
long long 读取回测缓存最大K线点数();

// Exposed for tests: the new rows at the head of `current` when it is
// `previous` moved forward by 1..20 draws, with the count of oldest rows
// that left the window.
struct 新增开奖行 {
  int 新增数 = 0;
  long long 移出数 = 0;
};
namespace 回测快照增量 {
std::optional<新增开奖行> _detect_prepended_draw_rows(const std::vector<开奖数据行>& previous,
                                                      const std::vector<开奖数据行>& current);
}  // namespace 回测快照增量
