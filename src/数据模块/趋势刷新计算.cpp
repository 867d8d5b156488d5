/*
 * Turns one trend snapshot into a finished refresh result: draw rows, chart group, back-test and
 * recommendation. Two caches are consulted in turn: the finished result under a key of snapshot
 * and draw signature, then the back-test alone in the run cache. When both miss, the back-test is
 * reused from the previous issue, run in a child process, or computed on the calling thread.
 * Cancellation is polled between the steps and leaves as an exception, so an abandoned run does
 * not reach the finished-result cache.
 */
#include "数据模块/趋势刷新计算.h"

#include "数据模块/ai_backtest_process.h"
#include "数据模块/缓存工具.h"
#include "数据模块/趋势刷新计算上下文.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <cmath>
#include <mutex>

using json = nlohmann::ordered_json;

namespace 趋势刷新计算_文件 {

constexpr const char* kRefreshLogger = "趋势刷新计算";

// The accessor hands out the cache unlocked; lookup, store and clear each take `mutex` themselves
// around the access.
struct 成品缓存 {
  std::recursive_mutex mutex;
  LRUCache<std::string, 趋势刷新结果> cache{1, 120};
};

成品缓存& 趋势刷新结果缓存() {
  static 成品缓存 instance;
  return instance;
}

void 检查(const 取消令牌& cancel) {
  if (cancel.已取消()) throw TrendRefreshCancelled();
}

// Rounds to whole milliseconds before converting to seconds: 1,234,567,890 ns becomes 1234.57 ms,
// then 1235, then 1.235.
double 已用秒(const QElapsedTimer& timer) {
  return std::round(static_cast<double>(timer.nsecsElapsed()) / 1e6) / 1e3;
}

}  // namespace 趋势刷新计算_文件

// Drops finished results only. Back-tests live in the run cache and stay there, so the next
// refresh may still find its back-test ready.
void 清空趋势刷新结果缓存() {
  using namespace 趋势刷新计算_文件;
  auto& c = 趋势刷新结果缓存();
  std::lock_guard lock(c.mutex);
  c.cache.clear();
}

double 读取回测进程超时秒() {
  using namespace 趋势刷新计算_文件;
  // Read again on each call, so a changed value applies from the next back-test. Blanks alone
  // count as unset and give the default without a warning.
  const QString text = qEnvironmentVariable("VELQUA_AI_BACKTEST_PROCESS_TIMEOUT").trimmed();
  if (text.isEmpty()) return 8.0;
  bool ok = false;
  const double seconds = text.toDouble(&ok);
  if (ok && std::isfinite(seconds) && seconds > 0) return seconds;
  // One mistyped variable should not fail every refresh.
  获取日志器(kRefreshLogger)
      ->warn("VELQUA_AI_BACKTEST_PROCESS_TIMEOUT 不是有效秒数（{}），按 8 秒处理",
             text.toStdString());
  return 8.0;
}

namespace 趋势刷新计算_文件 {

// The back-test in the child process when it is switched on and the work
// pays for it; none means the caller computes it in its own thread.
VelquaAI共享回测结果 子进程回测(const 趋势刷新快照& snapshot, const 开奖窗口签名& signature,
                                std::size_t rows, std::size_t charts, const 取消令牌& cancel,
                                趋势刷新结果& result) {
  const bool by_default = should_use_ai_backtest_process_by_default();
  // The disabling switch and the snapshot's own flag win over both ways of enabling. The size
  // limits must both be met: 999 rows with 10 charts, or 5000 rows with one chart, stay on the
  // thread.
  if (!(is_ai_backtest_process_enabled() || by_default) || is_ai_backtest_process_disabled() ||
      snapshot.禁用回测独立进程 || rows < 1000 || charts < 2) {
    return nullptr;
  }
  AIBacktestSnapshotProcessRequest request;
  request.trend_snapshot = snapshot;
  request.开奖数据签名 = signature;
  request.complete_backtest = snapshot.完整回测;
  try {
    AIBacktestProcessRunResult run = run_ai_history_backtest_snapshot_in_process(
        request, 读取回测进程超时秒(), [&cancel] { return cancel.已取消(); }, 0.05, by_default);
    // `result` is touched only after the run has succeeded, so a failed child leaves no
    // half-filled diagnostics for the in-thread path.
    result.回测执行方式 = run.execution_mode == QStringLiteral("常驻进程")
                              ? QStringLiteral("快照常驻进程")
                              : QStringLiteral("快照独立进程");
    result.回测进程耗时秒 = run.elapsed_seconds;
    result.回测进程缓存摘要 = run.cache_summary;
    result.回测缓存来源 = result.回测执行方式 + QStringLiteral("完整计算");
    return std::make_shared<const VelquaAI历史回测结果>(std::move(run.result));
  } catch (const AIBacktestProcessCancelled& cancelled) {
    // Translated so the caller sees one cancellation type; returning null here would start the
    // whole back-test again on the thread.
    throw TrendRefreshCancelled(cancelled.消息());
  } catch (const std::exception& error) {
    获取日志器(kRefreshLogger)
        ->warn("VelquaAI历史回测独立进程失败，已切回线程内旧路径：{}", error.what());
    return nullptr;
  }
}

// `newest_out` is filled as soon as the rows are read, so the caller can still name the issue when
// a later step throws.
趋势刷新结果 计算(long long task, const 趋势刷新快照& snapshot_in, const 取消令牌& cancel,
                  const 趋势刷新回调& callbacks, const 趋势刷新环境& env, QString& newest_out) {
  检查(cancel);
  QElapsedTimer timer;
  timer.start();
  趋势刷新快照 snapshot = snapshot_in;
  趋势刷新计算上下文 ctx(snapshot, env.读取源);
  const int window = ctx._获取期数();
  const QString metric =
      snapshot.计算指标名称.isEmpty() ? QStringLiteral("号码遗漏") : snapshot.计算指标名称;
  const QString shown_metric = snapshot.显示指标名称.isEmpty() ? metric : snapshot.显示指标名称;

  const 开奖数据行列表 rows_ptr = ctx._读取趋势开奖数据(window);
  const auto& rows = *rows_ptr;
  snapshot.诊断最新期号 = rows.empty() ? QStringLiteral("--") : rows.front().期号;
  newest_out = snapshot.诊断最新期号;
  检查(cancel);

  趋势刷新结果 result;
  result.任务编号 = task;
  result.退期期数 = std::max(0, snapshot.退期期数);
  // Too little history is an ordinary result carrying a message, not an exception, and it returns
  // before either cache is touched.
  if (rows.size() < 2) {
    result.错误提示 =
        result.退期期数 > 0
            ? QStringLiteral("退期 %1 期后可用历史数据不足，请减少退期期数").arg(result.退期期数)
            : QStringLiteral("可用历史数据不足，暂时无法生成趋势图");
    return result;
  }

  const 开奖窗口签名 signature = 生成开奖窗口签名(rows);
  // The draw signature is part of the key, so the same snapshot over different draws misses.
  // Lookup uses the full text; the SHA-256 digest is only reported in the result.
  const std::string key =
      json::array({"趋势刷新成品V2", 趋势刷新快照规范化字典(snapshot), signature.转列表()}).dump();
  const QString digest = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex());
  {
    auto& c = 趋势刷新结果缓存();
    std::lock_guard lock(c.mutex);
    if (auto hit = c.cache.get(key)) {
      // The entry was stored by another run, so the copy gets this task's number and the lookup
      // time. A back-test marked as written then is reported as a hit now.
      趋势刷新结果 served = *hit;
      served.任务编号 = task;
      served.结果缓存状态 = QStringLiteral("命中");
      if (served.回测缓存状态 == QStringLiteral("写入"))
        served.回测缓存状态 = QStringLiteral("命中");
      served.耗时秒 = 已用秒(timer);
      return served;
    }
  }

  auto [group, truncated] = ctx.生成图表组(rows, metric);
  检查(cancel);

  const QString trend = ctx.推荐().当前走势名称();
  auto [scorer, profile] = ctx.推荐()._应用VelquaAI玩法适配权重(group, trend);
  auto backtester = ctx.推荐()._获取VelquaAI历史回测器();
  VelquaAI运行缓存器& run_cache = env.运行缓存 ? *env.运行缓存 : 获取全局VelquaAI运行缓存器();
  const QString play_type =
      profile.玩法类型.isEmpty() ? QStringLiteral("未识别") : profile.玩法类型;
  const 软件设置 settings = ctx.推荐().设置;
  const QString play_id =
      QStringList{QString::number(snapshot.星级), snapshot.位置名称, trend, play_type}.join(
          QLatin1Char('|'));

  // Read the chart count and the group's key items before the group is moved into shared ownership
  // below; afterwards `group` is no longer usable.
  json data_signature =
      json::array({"历史融合V5-Top1理论周期", "科学三窗口V2", "指标共振V2", "质量共振风控V3",
                   "评分输入上限10000", "验证点400", json::array({"全部同屏", group.size(), "图"}),
                   json::array({"历史融合", settings.VelquaAI历史融合启用 ? "True" : "False"}),
                   json::array({"融合模式", settings.VelquaAI历史融合模式.toStdString()}),
                   "完整开奖历史", signature.转列表()});
  for (const auto& item : ctx.推荐()._生成VelquaAI历史回测缓存键(group, trend, false)) {
    data_signature.push_back(item);
  }
  data_signature.push_back("全部同屏历史融合V5-Top1理论周期");
  const VelquaAI回测缓存键 run_key = VelquaAI运行缓存器::生成历史回测缓存键(
      snapshot.彩种代码, play_id, backtester->权重版本, snapshot.诊断最新期号,
      static_cast<long long>(rows.size()), result.退期期数, {1, 3, 5}, data_signature);

  // From here the group is immutable and shared, so the partial, returned and cached results point
  // to one copy.
  auto shared_group = std::make_shared<const VelquaAIK线组>(std::move(group));
  ctx.推荐().记住K线组(shared_group);
  auto scopes = std::make_shared<const 图表口径映射>(ctx.当前图表口径映射);
  result.开奖数据列表 = rows_ptr;
  result.k线组 = shared_group;
  result.k线摘要 = ctx.推荐().当前K线摘要();
  result.是否截断 = truncated;
  result.显示指标名称 = shown_metric;
  result.图表口径 = scopes;
  result.理论周期映射 = ctx.当前理论周期映射;
  result.单式注数映射 = ctx.当前单式注数映射;
  result.玩法适配档案 = profile;
  result.回测缓存键 = run_key.转字典();
  result.缓存键摘要 = digest;

  VelquaAI共享回测结果 backtest = run_cache.读取历史回测结果(run_key);
  if (backtest) {
    result.回测缓存状态 = QStringLiteral("命中");
    result.回测缓存来源 = QStringLiteral("正式缓存");
    result.回测执行方式 = QStringLiteral("缓存命中");
  } else {
    if (callbacks.部分结果) {
      if (auto quick = ctx.推荐()._生成VelquaAI快速推荐结果(snapshot.诊断最新期号, *shared_group)) {
        检查(cancel);
        // A copy, so the provisional labels and states do not leak into the final result.
        趋势刷新结果 partial = result;
        partial.推荐图表标签 = quick->图表标签;
        partial.推荐结果 = std::make_shared<const VelquaAI推荐结果>(std::move(*quick));
        partial.回测缓存状态 = QStringLiteral("后台计算中");
        partial.回测缓存来源 = QStringLiteral("快速规则评分");
        partial.回测执行方式 = QStringLiteral("历史融合后台补齐");
        partial.结果阶段 = QStringLiteral("快速推荐");
        partial.结果缓存状态 = QStringLiteral("未写入");
        partial.耗时秒 = 已用秒(timer);
        // A failing receiver costs only the preview; the full computation goes on. The check after
        // it catches a cancellation requested during the callback.
        try {
          callbacks.部分结果(partial);
        } catch (const std::exception& error) {
          获取日志器(kRefreshLogger)->warn("趋势快速推荐阶段结果回传失败：{}", error.what());
        }
        检查(cancel);
      }
    }
    // The reused back-test belongs to the previous issue, so it is not written to the run cache
    // under this issue's key.
    if (snapshot.实时开奖刷新 && snapshot.复用上一期历史回测) {
      backtest = snapshot.复用上一期历史回测;
      result.回测缓存状态 = QStringLiteral("命中");
      result.回测缓存来源 = QStringLiteral("实时刷新复用上一期");
      result.回测执行方式 = QStringLiteral("上一期复用");
    } else {
      if (callbacks.进度) callbacks.进度(QStringLiteral("VelquaAI引擎正在首次建立历史成绩"));
      backtest = 子进程回测(snapshot, signature, rows.size(), shared_group->size(), cancel, result);
      // Null covers both a child that was not eligible and one that failed.
      if (!backtest) {
        backtest = std::make_shared<const VelquaAI历史回测结果>(backtester->回测当前图组(
            *shared_group, 生成图组回测参数(ctx, *shared_group, trend, profile, snapshot.完整回测),
            cancel));
        result.回测执行方式 = QStringLiteral("线程内");
        result.回测缓存来源 = QStringLiteral("本次完整计算");
      }
      // Must stay ahead of the write, so a cancelled back-test is not stored.
      检查(cancel);
      run_cache.写入历史回测结果(run_key, backtest);
      result.回测缓存状态 = QStringLiteral("写入");
    }
  }
  result.历史回测结果 = backtest;
  检查(cancel);

  // The back-test and its key are handed to the recommender before the final recommendation is
  // requested; the quick one above was made without them.
  ctx.推荐().当前历史回测结果 = backtest;
  ctx.推荐().当前历史回测缓存键 = ctx.推荐()._生成VelquaAI历史回测缓存键(*shared_group, trend);
  if (auto recommendation =
          ctx.推荐()._生成VelquaAI推荐结果(snapshot.诊断最新期号, *shared_group)) {
    result.推荐图表标签 = recommendation->图表标签;
    result.推荐结果 = std::make_shared<const VelquaAI推荐结果>(std::move(*recommendation));
  }
  检查(cancel);
  result.结果缓存状态 = QStringLiteral("写入");
  result.耗时秒 = 已用秒(timer);
  // Last chance to cancel: past this point the result replaces what the cache holds and is
  // returned.
  检查(cancel);
  {
    趋势刷新结果 stored = result;
    // Task numbers belong to one request, so the stored copy carries 0 and each hit stamps its
    // own.
    stored.任务编号 = 0;
    auto& c = 趋势刷新结果缓存();
    std::lock_guard lock(c.mutex);
    c.cache.put(key, std::move(stored));
  }
  return result;
}

}  // namespace 趋势刷新计算_文件

趋势刷新结果 生成趋势刷新结果(long long task, const 趋势刷新快照& snapshot, const 取消令牌& cancel,
                              const 趋势刷新回调& callbacks, const 趋势刷新环境& env) {
  using namespace 趋势刷新计算_文件;
  // Stays "--" in the log when the failure comes before the draw rows are read.
  QString newest = QStringLiteral("--");
  try {
    return 计算(task, snapshot, cancel, callbacks, env, newest);
  } catch (const TrendRefreshCancelled&) {
    // Cancellation is a normal end, so it passes on without an error entry.
    throw;
  } catch (const std::exception& error) {
    获取日志器(kRefreshLogger)
        ->error(
            "趋势生成异常：任务={}，彩种={}，期号={}，玩法={}，位置={}，星级={}，历史期数={}，退期="
            "{}：{}",
            task, snapshot.彩种代码.toStdString(), newest.toStdString(),
            (snapshot.选择.趋势类型.isEmpty() ? snapshot.显示指标名称 : snapshot.选择.趋势类型)
                .toStdString(),
            snapshot.位置名称.toStdString(), snapshot.星级, snapshot.期数,
            std::max(0, snapshot.退期期数), error.what());
    throw;
  }
}
