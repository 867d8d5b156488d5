/*
 * Runs a history back-test from a trend snapshot and keeps the draws and K-lines for the next
 * request. A run first takes the draw rows from the cache, from the cache plus a short read, or
 * from a full read, and then gets the K-line group in the same three ways: as held, extended, or
 * rebuilt. A helper that cannot extend with certainty returns nothing, and the run falls back to
 * the full build. Rows, group, chart maps and keys share one cache object that is changed in place
 * without a lock, so its calls must not overlap. The request's JSON form closes the code.
 */
#include "数据模块/ai_backtest_snapshot_worker.h"

#include "common/时钟工具.h"
#include "数据模块/ai_backtest_process_codec.h"
#include "数据模块/彩票K线生成器.h"

#include <QCryptographicHash>

#include <cmath>

using json = nlohmann::ordered_json;

namespace {

// Rounds halves away from zero: 2.0006 at 3 digits becomes 2000.6, then 2001, then 2.001.
double 保留(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(value * scale) / scale;
}

// An unset variable and one holding only blanks are treated alike, so both lead to the fallback.
std::optional<QString> 环境文本(const char* name) {
  const QString text = qEnvironmentVariable(name).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Text that does not parse, such as "12k", gives the fallback. Negative numbers pass through,
// because the limits use them to mean no limit.
long long _read_int_env(const char* name, long long fallback) {
  const auto text = 环境文本(name);
  if (!text) return fallback;
  bool ok = false;
  const long long value = text->toLongLong(&ok);
  return ok ? value : fallback;
}

double _read_float_env(const char* name, double fallback) {
  const auto text = 环境文本(name);
  if (!text) return fallback;
  bool ok = false;
  const double value = text->toDouble(&ok);
  // Non-finite values are turned down as well: with a NaN limit the test idle <= limit would
  // always fail, and the cache would be cleared at each check.
  return ok && std::isfinite(value) ? value : fallback;
}

// A negative limit switches the check off, while 0 admits only an empty set.
bool 在上限内(long long count, long long limit) { return limit < 0 || count <= limit; }

long long K线点数(const VelquaAIK线组& group) {
  long long points = 0;
  for (const auto& [label, lines] : group) points += static_cast<long long>(lines.size());
  return points;
}

// Key order inside objects does not affect the digest, but the order of array elements does. The
// result is 64 hex digits.
std::string 摘要(const json& triple) {
  // Plain (sorted) JSON gives one text per normalised value; converted, not
  // parsed again.
  const std::string text = nlohmann::json(triple).dump();
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// Names the rows a request needs. With the parent's signature, a change in row count, end issues
// or digest gives a new key; without one, the newest issue stands in. Writing the parts as JSON
// keeps their borders clear where plain joining could make two different selections look the same.
std::string _build_snapshot_draw_cache_key(const 趋势刷新计算上下文& ctx,
                                           const AIBacktestSnapshotProcessRequest& request) {
  const json signature =
      request.开奖数据签名
          ? 回测传输::编码(*request.开奖数据签名)
          : json::array({"no-parent-signature", request.trend_snapshot.诊断最新期号.toStdString()});
  return json::array({ctx.选择.彩种代码.toStdString(), ctx._获取期数(),
                      std::max(0, ctx.选择.退期期数), signature})
      .dump();
}

std::string _build_snapshot_kline_shape_cache_key(const AIBacktestSnapshotProcessRequest& request,
                                                  const QString& metric) {
  json entries = 回测传输::编码(request.trend_snapshot);
  // These entries are left out so that requests differing only in them share one shape. If the
  // task number stayed in, each new task would miss the cache.
  for (const char* key : {"任务编号", "实时开奖刷新", "VelquaAI完整回测", "复用上一期历史回测",
                          "禁用VelquaAI回测独立进程", "_诊断最新期号", "_子进程开奖数据签名"}) {
    entries.erase(key);
  }
  return 摘要(json::array({"snapshot-kline-shape-v1", metric.toStdString(), entries}));
}

// New draws change the draw key but not the shape key. That is how the run recognises a cached
// group that can be extended rather than rebuilt.
std::string _build_snapshot_kline_cache_key(const std::string& draw_key,
                                            const std::string& shape_key) {
  return 摘要(json::array({"snapshot-kline-v2", draw_key, shape_key}));
}

// ---- Incremental extension -------------------------------------------------

bool 是频率(const QString& metric) { return metric.contains(QStringLiteral("频率")); }

// The chart's own positions win over those of the selection. With neither set the result is empty,
// not a list without entries.
位置索引列表类型 图表位置(const 趋势刷新计算上下文& ctx, const 图表口径& scope) {
  if (!scope.位置索引列表.empty()) return scope.位置索引列表;
  if (!ctx.选择.位置索引列表.empty()) return ctx.选择.位置索引列表;
  return std::nullopt;
}

QString 目标文本(const VelquaAI图表标签& label, const 图表口径& scope) {
  return (scope.子标签 ? *scope.子标签 : 图表标签文本(label)).trimmed();
}

bool 单个数字(const QString& text) { return text.size() == 1 && text[0].isDigit(); }

// Searches the decimal text of n, so the digit 3 is found in "135", and 12 would need the adjacent
// characters "12".
bool 含数字(const QString& selected, int n) { return selected.contains(QString::number(n)); }

// Hit of a draw under one chart; none when it cannot be decided.
std::optional<bool> _is_incremental_scope_hit(const 趋势刷新计算上下文& ctx,
                                              const 彩票K线生成器& generator,
                                              const VelquaAI图表标签& label, const 图表口径& scope,
                                              const QString& numbers, const QString& selected) {
  // The rules are tried from here down and the first that applies decides: class label, number
  // packages, the two-group mode, the number set, and last a single-digit label.
  const QString class_name = scope.分类名称.isEmpty() ? ctx.选择.选择.分类名称 : scope.分类名称;
  if (!class_name.isEmpty() && scope.分类标签 && !scope.分类标签->isEmpty()) {
    return generator._计算当期分类集合(numbers, class_name, 图表位置(ctx, scope))
        .contains(*scope.分类标签);
  }
  if (!scope.号码包列表.isEmpty()) {
    QStringList packages;
    // Separators are stripped before comparing, so "1-2 3" becomes "123". A package without digits
    // is dropped.
    for (const QString& package : scope.号码包列表) {
      QString digits;
      for (const QChar c : package) {
        if (c.isDigit()) digits.append(c);
      }
      if (!digits.isEmpty()) packages.append(digits);
    }
    if (packages.isEmpty()) return std::nullopt;
    // A length mismatch means the two texts cannot be compared, such as "12" against "123".
    // Reporting no answer leads to a full rebuild, where a false miss would put a wrong bar into
    // the chart.
    for (const QString& p : packages) {
      if (p.size() != selected.size()) return std::nullopt;
    }
    return packages.contains(selected);
  }
  const 集合匹配模式 mode = scope.号码集合匹配模式;
  // Needs at least one digit from both groups. With {1,2} and {3}, "135" is a hit and "125" is
  // not.
  if (mode == 集合匹配模式::分组任一 && !scope.胆配胆码组.empty() && !scope.胆配配码组.empty()) {
    auto any_of = [&](const std::vector<int>& group) {
      return std::any_of(group.begin(), group.end(), [&](int n) { return 含数字(selected, n); });
    };
    return any_of(scope.胆配胆码组) && any_of(scope.胆配配码组);
  }
  if (!scope.号码集合.empty()) {
    auto has = [&](int n) { return 含数字(selected, n); };
    // The mode chooses between all and any. For the set {1,2}, "138" hits under any but not under
    // all.
    if (要求全含(mode)) {
      return std::all_of(scope.号码集合.begin(), scope.号码集合.end(), has);
    }
    return std::any_of(scope.号码集合.begin(), scope.号码集合.end(), has);
  }
  // Last resort: a label that is one digit is its own target. For other labels no decision is
  // possible here.
  const QString target = 目标文本(label, scope);
  if (单个数字(target)) return selected.contains(target);
  return std::nullopt;
}

// Works out bars for one chart from cached ones. It holds only references, so it must not outlive
// the context, the generator or the group entry it was made from.
struct 增量图表 {
  const 趋势刷新计算上下文& ctx;
  const 彩票K线生成器& generator;
  const VelquaAI图表标签& label;
  const 图表口径& scope;
  bool frequency;

  QString 选中(const QString& numbers) const {
    return 彩票K线生成器::_按位置筛选号码(numbers, 图表位置(ctx, scope));
  }
  std::optional<bool> 命中(const QString& numbers) const {
    return _is_incremental_scope_hit(ctx, generator, label, scope, numbers, 选中(numbers));
  }

  // Builds the bar that follows previous. For a miss count, a close of 3 followed by a miss gives
  // open 3, high 4, low 3, close 4; followed by a hit it gives open 3, high 3, low 0, close 0. No
  // bar is returned when the draw cannot be judged.
  std::optional<彩票K线> 下一根(const 彩票K线& previous, const 开奖数据行& row) const {
    double value = 0.0;
    if (frequency) {
      const QString target = 目标文本(label, scope);
      if (!单个数字(target)) return std::nullopt;
      // Counts occurrences, not presence: target 3 in the selected digits "313" gives 2.
      value = static_cast<double>(选中(row.开奖号码).count(target[0]));
    } else {
      const auto hit = 命中(row.开奖号码);
      if (!hit) return std::nullopt;
      value = *hit ? 0.0 : previous.close + 1.0;
    }
    const double open = previous.close;
    // The braces fill the bar by position, so the order must follow the struct. A draw without a
    // time uses its issue instead; volume and amount are carried on from the previous bar.
    return 彩票K线{row.开奖时间.isEmpty() ? row.期号 : row.开奖时间,
                   row.期号,
                   ctx.选择.彩种代码.isEmpty() ? previous.lottery_code : ctx.选择.彩种代码,
                   previous.metric_name,
                   row.开奖号码,
                   value,
                   open,
                   std::max(open, value),
                   std::min(open, value),
                   value,
                   previous.volume,
                   previous.amount};
  }

  // The new window starts later: its first bars must read as a fresh build.
  bool 修复窗口起点(彩票K线列表& lines) const {
    if (lines.empty()) return false;
    if (frequency) {
      // A frequency value does not depend on earlier draws. Only the first bar's open came from a
      // bar that is now gone, so that bar becomes flat at its own value.
      彩票K线& first = lines.front();
      first.open = first.high = first.low = first.close = first.value;
      return true;
    }
    // Recounts from the new start. Draws miss, miss, hit with cached closes 5, 6, 0 become 1, 2,
    // 0; the opens are 1, 1, 2, the first being its own close.
    double count = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto hit = 命中(lines[i].numbers);
      // Some bars may already be changed at this point. That does no harm, as the caller passes
      // its own copy and drops it on false.
      if (!hit) return false;
      count = *hit ? 0.0 : count + 1.0;
      彩票K线& line = lines[i];
      const double open = i == 0 ? count : lines[i - 1].close;
      line.value = line.close = count;
      line.open = open;
      line.high = std::max(open, count);
      line.low = std::min(open, count);
      // After a hit the count starts from 0 whatever came before, so the cached bars beyond it are
      // already right.
      if (*hit) break;
    }
    return true;
  }
};

// Moves the cached group on by the new draws. The cache is only read here; storing the new group
// is left to the caller. The second part of the result is the state text, such as 增量2期 for two
// draws.
std::optional<std::pair<VelquaAIK线组, QString>> _try_build_incremental_snapshot_kline_group(
    const 趋势刷新计算上下文& ctx, const QString& metric, const SnapshotWorkerCache& cache,
    const std::vector<开奖数据行>& previous_rows, const std::vector<开奖数据行>& rows) {
  const auto fresh = 回测快照增量::_detect_prepended_draw_rows(previous_rows, rows);
  if (!fresh || fresh->新增数 <= 0 || !cache.kline_group || fresh->移出数 < 0) return std::nullopt;
  const 彩票K线生成器 generator;
  VelquaAIK线组 out;
  for (const auto& [label, cached_lines] : *cache.kline_group) {
    // Relies on one bar per cached draw. With any other count, dropping and appending by row
    // numbers would hit the wrong bars.
    if (cached_lines.size() != previous_rows.size()) return std::nullopt;
    // At least one old bar must remain, because the next bar takes its open and its running count
    // from it.
    if (fresh->移出数 >= static_cast<long long>(cached_lines.size())) return std::nullopt;
    const 图表口径* scope = 按标签查找口径(*cache.chart_scope_map, label);
    if (!scope) return std::nullopt;
    const bool frequency = 是频率(metric) || 是频率(cached_lines.back().metric_name);
    const 增量图表 chart{ctx, generator, label, *scope, frequency};
    // Rows run newest first and bars oldest first, so the draws that left the window are at the
    // front of the bars. With 5 cached draws and 2 new ones in a window of 5, the first 2 bars go.
    彩票K线列表 lines(cached_lines.begin() + fresh->移出数, cached_lines.end());
    if (fresh->移出数 > 0 && !chart.修复窗口起点(lines)) return std::nullopt;
    // Counts down so that the oldest of the new draws is appended first; each bar builds on the
    // one before it.
    for (int i = fresh->新增数 - 1; i >= 0; --i) {
      auto next = chart.下一根(lines.back(), rows[static_cast<std::size_t>(i)]);
      if (!next) return std::nullopt;
      lines.push_back(std::move(*next));
    }
    // Final check that there is again one bar per draw, on which the next extension depends.
    if (lines.size() != rows.size()) return std::nullopt;
    out.设置(label, std::move(lines));
  }
  return std::make_pair(std::move(out), QStringLiteral("增量%1期").arg(fresh->新增数));
}

// The window after new draws, from the rows the cache holds and only the
// newest rows read afresh: the head read must run into the cached rows
// within 20 draws. With the parent's window signature the result is checked
// against it, so a corrected older draw falls back to the full read.
std::optional<开奖数据行列表> _try_extend_cached_draw_rows(
    const 趋势刷新计算上下文& ctx, const AIBacktestSnapshotProcessRequest& request, int window,
    const 开奖数据行列表& previous) {
  constexpr int kHead = 21;  // up to 20 new draws and one known one
  if (!previous || previous->empty() || window <= 0) return std::nullopt;
  // A window short of its length may yet gain older draws (a backfill) that
  // only a full read sees, unless the parent's signature can tell.
  if (!request.开奖数据签名 && previous->size() != static_cast<std::size_t>(window)) {
    return std::nullopt;
  }
  // A short read: at most 21 rows, or fewer when the window itself is smaller.
  const 开奖数据行列表 head = ctx._读取趋势开奖数据(std::min(window, kHead));
  if (!head || head->empty()) return std::nullopt;
  const std::vector<开奖数据行>& cached = *previous;
  // k is the assumed number of new draws. If head starts 105, 104, 103 and the cache 103, 102, the
  // rows line up at k = 2. It starts at 1 because the head must bring something new in front of
  // the cached rows.
  for (std::size_t k = 1; k < head->size(); ++k) {
    // Compares only as far as both lists reach, since the cache may be shorter than the rest of
    // the head.
    const std::size_t overlap = std::min(head->size() - k, cached.size());
    if (!std::equal(head->begin() + static_cast<std::ptrdiff_t>(k),
                    head->begin() + static_cast<std::ptrdiff_t>(k + overlap), cached.begin())) {
      continue;
    }
    // A short head is the whole table: nothing may be left of the cache past it.
    if (head->size() < static_cast<std::size_t>(std::min(window, kHead)) &&
        overlap != cached.size()) {
      return std::nullopt;
    }
    auto rows = std::make_shared<std::vector<开奖数据行>>(
        head->begin(), head->begin() + static_cast<std::ptrdiff_t>(k));
    // Trims the oldest rows to keep the window length: a window of 100 with 2 new draws keeps 98
    // cached rows. The subtraction cannot wrap as long as the head read returns no more rows than
    // requested, since k is less than the head's size.
    const std::size_t keep = std::min(cached.size(), static_cast<std::size_t>(window) - k);
    rows->insert(rows->end(), cached.begin(), cached.begin() + static_cast<std::ptrdiff_t>(keep));
    if (request.开奖数据签名 && 生成开奖窗口签名(*rows) != *request.开奖数据签名) {
      return std::nullopt;
    }
    return 开奖数据行列表(std::move(rows));
  }
  return std::nullopt;
}

}  // namespace

namespace 回测快照增量 {

// Finds the smallest number of new rows, 20 at most, after which current continues exactly like
// previous. Previous 103, 102, 101 and current 104, 103, 102 give 1 new and 1 removed. When k
// reaches the size of current, the empty rest always matches and all previous rows count as
// removed; the K-line extension then turns down any chart it meets.
std::optional<新增开奖行> _detect_prepended_draw_rows(const std::vector<开奖数据行>& previous,
                                                      const std::vector<开奖数据行>& current) {
  const std::size_t most = std::min<std::size_t>(20, current.size());
  for (std::size_t k = 1; k <= most; ++k) {
    const std::size_t rest = current.size() - k;
    // A rest longer than previous cannot be contained in it, and comparing would read past its
    // end.
    if (rest > previous.size()) continue;
    if (std::equal(current.begin() + static_cast<std::ptrdiff_t>(k), current.end(),
                   previous.begin())) {
      return 新增开奖行{static_cast<int>(k),
                        static_cast<long long>(previous.size()) - static_cast<long long>(rest)};
    }
  }
  return std::nullopt;
}

}  // namespace 回测快照增量

// Read again at each call, so a changed variable counts from the next check on. A negative value
// turns idle cleaning off.
double 读取回测缓存空闲秒() {
  return _read_float_env("VELQUA_AI_BACKTEST_CACHE_IDLE_SECONDS", 900.0);
}
long long 读取回测缓存最大开奖行数() {
  return _read_int_env("VELQUA_AI_BACKTEST_CACHE_MAX_DRAW_ROWS", 15000);
}
long long 读取回测缓存最大K线点数() {
  return _read_int_env("VELQUA_AI_BACKTEST_CACHE_MAX_KLINE_POINTS", 150000);
}

// Keys and data go together: a key left behind could report a hit for data that is no longer held.
// The cleanup count runs on across clearings.
void SnapshotWorkerCache::clear(const QString& reason) {
  draw_key.reset();
  draw_rows.reset();
  kline_key.reset();
  kline_shape_key.reset();
  kline_group.reset();
  chart_scope_map.reset();
  theoretical_period_map.reset();
  single_bet_count_map.reset();
  ++cleanup_count;
  last_cleanup_reason = reason.isEmpty() ? QStringLiteral("未说明") : reason;
}

// Idle time is counted from this stamp; a value of 0.0 is taken elsewhere to mean not yet used.
void SnapshotWorkerCache::touch() { last_access_monotonic = 时钟::单调秒(); }

// Returns the reasons for what it dropped, and an empty list when nothing was dropped. It runs at
// the start of a request, so an expired cache cannot give a hit.
QStringList prune_snapshot_worker_cache(SnapshotWorkerCache* cache) {
  if (!cache || (!cache->draw_rows && !cache->kline_group)) return {};
  const double limit = 读取回测缓存空闲秒();
  if (limit < 0) return {};
  // Without this case the idle time would be measured from zero on the clock, and a freshly filled
  // cache could be thrown away.
  if (cache->last_access_monotonic == 0.0) {
    cache->touch();
    return {};
  }
  const double idle = 时钟::单调秒() - cache->last_access_monotonic;
  if (idle <= limit) return {};
  const QString reason =
      QStringLiteral("缓存空闲 %1 秒，超过 %2 秒").arg(idle, 0, 'f', 1).arg(limit, 0, 'f', 1);
  cache->clear(reason);
  return {reason};
}

// Reads only and does not touch the cache, so asking for the summary does not prolong its life.
json snapshot_worker_cache_summary(const SnapshotWorkerCache* cache) {
  if (!cache) return json{{"enabled", false}};
  const double idle =
      cache->last_access_monotonic == 0.0 ? 0.0 : 时钟::单调秒() - cache->last_access_monotonic;
  return json{{"enabled", true},
              {"draw_rows", cache->draw_rows ? cache->draw_rows->size() : 0},
              {"kline_points", cache->kline_group ? K线点数(*cache->kline_group) : 0},
              {"has_draw_cache", static_cast<bool>(cache->draw_rows)},
              {"has_kline_cache", cache->kline_group.has_value()},
              {"idle_seconds", 保留(idle, 3)},
              {"cleanup_count", cache->cleanup_count},
              {"last_cleanup_reason", cache->last_cleanup_reason.toStdString()},
              {"idle_limit_seconds", 读取回测缓存空闲秒()},
              {"max_draw_rows", 读取回测缓存最大开奖行数()},
              {"max_kline_points", 读取回测缓存最大K线点数()}};
}

// Takes the period and bet-count maps from ctx, so these must be filled before the call.
VelquaAI回测参数 生成图组回测参数(const 趋势刷新计算上下文& ctx, const VelquaAIK线组& group,
                                  const QString& trend, const VelquaAI玩法适配档案& profile,
                                  bool full, int scoring_window, int max_points) {
  VelquaAI回测参数 args;
  for (const auto& [label, period] : ctx.当前理论周期映射) args.理论周期映射[label] = period;
  args.单式注数映射 = ctx.当前单式注数映射;
  args.位置名称 = ctx.选择.位置名称.isEmpty() ? QStringLiteral("--") : ctx.选择.位置名称;
  args.走势名称 = trend;
  // Captures ctx by reference, so the returned arguments must not be used after the context is
  // gone.
  args.格式化推荐目标 = [&ctx](const VelquaAI图表标签& label) {
    return ctx.推荐()._格式化推荐目标(label);
  };
  args.完整回测 = full;
  args.评分窗口期数 = scoring_window;
  args.最大回测点数 = max_points;
  args.候选数量 = static_cast<int>(group.size());
  args.历史融合启用 = ctx.推荐().设置.VelquaAI历史融合启用;
  args.历史融合模式 = ctx.推荐().设置.VelquaAI历史融合模式;
  args.开奖频率秒 = profile.开奖频率秒;
  return args;
}

// cache may be null: everything is then built afresh, nothing is stored, and the summary has no
// lifecycle part. An exception passes straight to the caller without finish being run.
快照回测答复 ai_backtest_snapshot_worker::_run_ai_history_backtest_from_snapshot_with_cache(
    const AIBacktestSnapshotProcessRequest& request, SnapshotWorkerCache* cache,
    std::shared_ptr<const 开奖记录读取源> source) {
  趋势刷新计算上下文 ctx(request.trend_snapshot, std::move(source));
  const int window = ctx._获取期数();
  const QString metric = request.trend_snapshot.计算指标名称.isEmpty()
                             ? QStringLiteral("号码遗漏")
                             : request.trend_snapshot.计算指标名称;
  快照回测答复 answer;
  QString draw_state = QStringLiteral("未使用");
  QString kline_state = QStringLiteral("未使用");
  const QStringList cleanup = prune_snapshot_worker_cache(cache);
  // Called on both ways out, once the two states are final. The touch comes before the summary, so
  // the idle time reported is close to zero.
  auto finish = [&] {
    answer.task_summary =
        json{{"draw_cache", draw_state.toStdString()}, {"kline_cache", kline_state.toStdString()}};
    if (cache) {
      cache->touch();
      json lifecycle = snapshot_worker_cache_summary(cache);
      json reasons = json::array();
      for (const QString& r : cleanup) reasons.push_back(r.toStdString());
      lifecycle["cleanup_reasons"] = reasons;
      answer.task_summary["cache_lifecycle"] = lifecycle;
    }
  };

  const std::string draw_key = _build_snapshot_draw_cache_key(ctx, request);
  // Keeps the old rows alive after cache->draw_rows is replaced below. The cached group still
  // belongs to them, and the extension needs both lists to find the new draws.
  const 开奖数据行列表 previous_rows = cache ? cache->draw_rows : nullptr;
  开奖数据行列表 rows;
  if (cache && cache->draw_rows && cache->draw_key == draw_key) {
    rows = cache->draw_rows;
    draw_state = QStringLiteral("命中");
  } else {
    std::optional<开奖数据行列表> extended;
    // The cached window of this selection, moved on by a few draws.
    if (cache && cache->draw_rows && cache->draw_key && cache->kline_shape_key &&
        *cache->kline_shape_key == _build_snapshot_kline_shape_cache_key(request, metric)) {
      extended = _try_extend_cached_draw_rows(ctx, request, window, cache->draw_rows);
    }
    // No extension means a full read of the window.
    rows = extended ? *extended : ctx._读取趋势开奖数据(window);
    if (cache) {
      if (在上限内(static_cast<long long>(rows->size()), 读取回测缓存最大开奖行数())) {
        // The cached group may still belong to the older rows now. Its own key includes the old
        // draw key, so it is not mistaken for a hit below.
        cache->draw_key = draw_key;
        cache->draw_rows = rows;
        draw_state = QStringLiteral("写入");
      } else {
        // Clearing also drops the K-lines, so the test for cached parts further down fails and the
        // group is rebuilt.
        cache->clear(QStringLiteral("开奖记录超过缓存容量：%1").arg(rows->size()));
        draw_state = QStringLiteral("超过容量未缓存");
      }
    }
  }
  // Too few draws to test. The rows just stored stay in the cache, and finish still reports their
  // state.
  if (rows->size() < 2) {
    answer.result = VelquaAI历史回测器()._创建空结果(
        QStringLiteral("样本不足"),
        QStringLiteral("可用历史数据不足，暂时无法生成VelquaAI历史回测。"));
    finish();
    return answer;
  }

  const std::string kline_key = _build_snapshot_kline_cache_key(
      draw_key, _build_snapshot_kline_shape_cache_key(request, metric));
  const std::string shape_key = _build_snapshot_kline_shape_cache_key(request, metric);
  // The group is usable only with its three maps. This is evaluated after the row step because
  // that step may have cleared the cache.
  const bool cached_parts = cache && cache->kline_group && cache->chart_scope_map &&
                            cache->theoretical_period_map && cache->single_bet_count_map;
  // A rebuild leaves these maps in ctx as it goes. When it is skipped they have to be copied in,
  // or the back-test arguments would lack periods and bet counts.
  auto take_cached_parts = [&] {
    ctx.当前图表口径映射 = *cache->chart_scope_map;
    ctx.当前理论周期映射 = *cache->theoretical_period_map;
    ctx.当前单式注数映射 = *cache->single_bet_count_map;
  };
  std::optional<VelquaAIK线组> group;
  if (cached_parts && cache->kline_key == kline_key) {
    group = *cache->kline_group;
    take_cached_parts();
    kline_state = QStringLiteral("命中");
  } else if (cached_parts && cache->kline_shape_key == shape_key && previous_rows) {
    if (auto extended = _try_build_incremental_snapshot_kline_group(ctx, metric, *cache,
                                                                    *previous_rows, *rows)) {
      group = std::move(extended->first);
      // Must stay ahead of the capacity check: clearing the cache resets the very maps that are
      // read here.
      take_cached_parts();
      const long long points = K线点数(*group);
      if (在上限内(points, 读取回测缓存最大K线点数())) {
        // The maps in the cache stay as they are, since the same shape uses the same ones; only
        // the K-line keys and the group move on.
        cache->kline_key = kline_key;
        cache->kline_shape_key = shape_key;
        cache->kline_group = *group;
        kline_state = extended->second;
      } else {
        cache->clear(QStringLiteral("K线点数超过缓存容量：%1").arg(points));
        kline_state = QStringLiteral("超过容量未缓存");
      }
    }
  }
  if (!group) {
    group = ctx.生成图表组(*rows, metric).first;
    if (cache) {
      const long long points = K线点数(*group);
      // Both limits are tested, so rows that were too many in the step above do not get into the
      // cache this way.
      if (在上限内(static_cast<long long>(rows->size()), 读取回测缓存最大开奖行数()) &&
          在上限内(points, 读取回测缓存最大K线点数())) {
        cache->draw_key = draw_key;
        cache->draw_rows = rows;
        cache->kline_key = kline_key;
        cache->kline_shape_key = shape_key;
        cache->kline_group = *group;
        cache->chart_scope_map = ctx.当前图表口径映射;
        cache->theoretical_period_map = ctx.当前理论周期映射;
        cache->single_bet_count_map = ctx.当前单式注数映射;
        kline_state = QStringLiteral("写入");
      } else {
        cache->clear(QStringLiteral("K线点数超过缓存容量：%1").arg(points));
        kline_state = QStringLiteral("超过容量未缓存");
      }
    }
  }

  const QString trend = ctx.推荐().当前走势名称();
  auto [scorer, profile] = ctx.推荐()._应用VelquaAI玩法适配权重(*group, trend);
  auto backtester = ctx.推荐()._获取VelquaAI历史回测器();
  // Built only here because both ways to a group have by now filled the maps in ctx.
  const VelquaAI回测参数 args =
      生成图组回测参数(ctx, *group, trend, profile, request.complete_backtest,
                       request.scoring_window_periods, request.max_backtest_points);
  answer.result = backtester->回测当前图组(*group, args);
  finish();
  return answer;
}

namespace 回测传输 {

json 编码(const AIBacktestSnapshotProcessRequest& request) {
  json snapshot = 编码(request.trend_snapshot);
  // The signature travels inside the snapshot object, not beside it. The shape key does not see
  // it, since that key encodes the snapshot alone.
  snapshot["_子进程开奖数据签名"] = request.开奖数据签名 ? 编码(*request.开奖数据签名) : json();
  return json{{"trend_snapshot", snapshot},
              {"complete_backtest", request.complete_backtest},
              {"scoring_window_periods", request.scoring_window_periods},
              {"max_backtest_points", request.max_backtest_points}};
}

AIBacktestSnapshotProcessRequest 解码快照请求(const json& d) {
  if (!d.is_object()) throw 回测传输格式错误("回测进程消息字段 request 不是字典");
  // Returns a reference into d and throws for a missing key; the types are checked further down.
  auto field = [&](const char* key) -> const json& {
    const auto it = d.find(key);
    if (it == d.end()) throw 回测传输格式错误(std::string("回测进程消息缺少字段 ") + key);
    return *it;
  };
  AIBacktestSnapshotProcessRequest request;
  const json& snapshot = field("trend_snapshot");
  request.trend_snapshot = 解码快照(snapshot);
  // Optional, unlike the other fields: a missing or null signature leaves the request without one,
  // and the draw key then uses the newest issue.
  if (const auto it = snapshot.find("_子进程开奖数据签名");
      it != snapshot.end() && !it->is_null()) {
    request.开奖数据签名 = 解码开奖窗口签名(*it);
  }
  const json& full = field("complete_backtest");
  const json& window = field("scoring_window_periods");
  const json& points = field("max_backtest_points");
  // Checked together before the first conversion, so a wrong type ends in the transfer error and
  // not in one from the JSON library.
  if (!full.is_boolean() || !window.is_number_integer() || !points.is_number_integer()) {
    throw 回测传输格式错误("回测进程请求字段类型不符");
  }
  request.complete_backtest = full.get<bool>();
  // Out-of-range numbers are pulled in rather than refused: 0 becomes 1 and 250000 becomes 100000.
  // Clamping as long long first keeps the cast to int exact.
  request.scoring_window_periods =
      static_cast<int>(std::clamp<long long>(window.get<long long>(), 1, 100000));
  request.max_backtest_points =
      static_cast<int>(std::clamp<long long>(points.get<long long>(), 1, 100000));
  return request;
}

}  // namespace 回测传输
