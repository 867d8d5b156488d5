/*
 * Runs one search for the newest draw of a lottery and reports it through Qt signals as a single
 * typed result. The worker either races a client and a server task on the background pool or asks
 * the channels one after the other; both paths turn each answer into the same result type and stop
 * at the first one that counts as an update. Race tasks share a queue for their answers and a gate
 * that a client commit must pass, so the worker has to close that gate whenever it stops waiting.
 * Without an update, one of the collected attempts is chosen, or a waiting result is built when
 * nothing answered. A stop request silences later signals, while pool tasks may finish after the
 * run has returned.
 */
#include "网络数据平台/latest_draw_fast_lane_worker.h"

#include "common/py_math.h"
#include "common/后台任务.h"
#include "common/时钟工具.h"
#include "网络数据平台/client_draw_collection_service.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/中央数据HTTP来源.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace 开奖快车道 {
namespace latest_draw_fast_lane_worker_文件 {

namespace 开关 = 客户端采集开关;

const QString kClientMode = QStringLiteral("客户端本地采集");
const QString kServerMode = QStringLiteral("服务器最新检测");
// Race client previews never adopt new digits: public draws only log conflicts.
constexpr 冲突处理策略 kClientPolicy = 冲突处理策略::记录;

// An injected checker replaces the real configuration check. An exception from either counts as
// not configured, so the run goes on with the client side instead of failing here.
bool central_configured(const 中央服务配置检查& checker) {
  try {
    return checker ? checker() : 是否已配置中央HTTP来源();
  } catch (...) {
    return false;
  }
}

// For hash_ffc the order of the tests matters: the disable switch beats the enable switch, and an
// enable switch that is set decides by its value. With neither in play the lane is on just when no
// central service is configured. Codes other than these two are off.
bool default_lane_on(const QString& code, bool central) {
  if (code == QStringLiteral("trx_ffc")) {
    return !开关::已关闭("VELQUA_DISABLE_TRX_CLIENT_FAST_LANE");
  }
  if (code == QStringLiteral("hash_ffc")) {
    if (开关::已关闭("VELQUA_DISABLE_QQTJ_HASH_FAST_SOURCE")) {
      return false;
    }
    if (qEnvironmentVariableIsSet("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE")) {
      return 开关::已开启("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE");
    }
    return !central;
  }
  return false;
}

// Builds the draw-time state from the schedule alone, with no channel answer involved. Inside the
// collection window the schedule's status word is replaced by a text naming the expected issue,
// provided there is one.
开奖时间状态 waiting_state(const QString& code) {
  const auto schedule = 读取快车道开奖状态(code, 按日期数推算开奖间隔秒(code));
  开奖时间状态 state;
  state.理论期号 = schedule.expected_issue;
  state.开奖后秒 = py_math::round_half_even(schedule.seconds_after_draw, 3);
  state.采集窗口 = schedule.is_collect_window;
  state.建议最小间隔秒 = static_cast<double>(schedule.suggested_min_interval_seconds);
  state.状态 = schedule.status;
  if (!schedule.expected_issue.isEmpty() && schedule.is_collect_window) {
    state.状态 = QStringLiteral("等待开奖源更新 ") + schedule.expected_issue;
  }
  return state;
}

快车道结果 with_mode(快车道结果 result, const QString& mode) {
  if (result.下载模式.isEmpty()) {
    result.下载模式 = mode;
  }
  return result;
}

// Rounds halves away from zero, for example 1.23456 to 1.235; it is used for the wait limits shown
// in results.
double three_decimals(double value) { return std::round(value * 1000.0) / 1000.0; }

// Takes a copy, so the caller's pending list keeps its own order. Enum order puts the client
// before the server, which keeps the reported list independent of how the race went.
std::vector<通道> sorted(std::vector<通道> channels) {
  std::sort(channels.begin(), channels.end());
  return channels;
}

std::vector<尝试摘要> summaries(const std::vector<快车道结果>& attempts) {
  std::vector<尝试摘要> list;
  list.reserve(attempts.size());
  for (const 快车道结果& attempt : attempts) {
    list.push_back(attempt_summary(attempt));
  }
  return list;
}

// The counter is allocated once and never freed, so a pool task that ends during static
// destruction can still decrement it.
std::atomic<int>& busy_counter() {
  static auto* counter = new std::atomic<int>(0);
  return *counter;
}

// What the channels of one run need, copied into every race thread.
struct 通道上下文 {
  开奖数据下载任务参数 params;
  QString code;
  std::shared_ptr<ClientDrawCollectionService> client_service;
  客户端采集服务工厂 client_factory;
  std::shared_ptr<开奖数据下载服务> server_service;
  快车道下载服务工厂 server_factory;
  取消令牌 stop;
  std::function<void(int, const QString&)> progress;  // worker thread only

  void report(int percent, const QString& text) const {
    if (progress) {
      progress(percent, text);
    }
  }
  // A service handed in wins, then the factory, then a fresh default service. Without a shared
  // service this runs on every call, so a race task obtains its client on its own pool thread. The
  // server lookup below follows the same order.
  std::shared_ptr<ClientDrawCollectionService> client() const {
    if (client_service) {
      return client_service;
    }
    return client_factory ? client_factory() : std::make_shared<ClientDrawCollectionService>();
  }
  std::shared_ptr<开奖数据下载服务> server() const {
    if (server_service) {
      return server_service;
    }
    return server_factory ? server_factory() : 创建最新开奖快车道下载服务();
  }
  bool chain_like() const { return chain_like_codes().contains(code); }
};

// Used by the sequential path, where nothing competes for the result: it collects in one step,
// without the preview and gate of the race. Chain codes ask for one draw, other codes for the
// number the task requested.
快车道结果 plain_client_channel(const 通道上下文& ctx) {
  ctx.report(35, QStringLiteral("正在连接客户端公开开奖源..."));
  const auto service = ctx.client();
  const int count = ctx.chain_like() ? 1 : ctx.params.请求.期数;
  return with_mode(from_client(service->collect_latest_draws(ctx.code, count, kClientPolicy)),
                   kClientMode);
}

// Builds a new request instead of passing the task's own: the mode is fixed to latest detection,
// and the draw count and conflict policy are carried over. The stop token goes along to the
// service.
快车道结果 server_request(const 通道上下文& ctx, 开奖数据下载服务& service, bool with_progress) {
  if (with_progress) {
    ctx.report(25, QStringLiteral("正在读取服务器当前彩种最新开奖..."));
  }
  开奖数据下载请求 request;
  request.彩种代码 = ctx.code;
  request.下载模式 = 开奖下载模式::服务器最新检测;
  request.期数 = ctx.params.请求.期数;
  开奖数据下载选项 options;
  options.冲突策略 = ctx.params.选项.冲突策略;
  return with_mode(from_server(service.下载开奖记录(request, options, ctx.stop)), kServerMode);
}

// Another request is worthwhile while the expected issue is not stored, the collection window is
// open and the draw is 0 to 45 seconds old. At 12.5 s it asks again; at 50 s, or with no draw-time
// state or no known age, it gives up. The deadline is tested first and overrides all of this.
bool retry_worth(const 快车道结果& result, double deadline) {
  if (时钟::单调秒() >= deadline) {
    return false;
  }
  const auto& state = result.开奖时间;
  if (!state || state->理论期已入库 || !state->采集窗口) {
    return false;
  }
  const auto after = state->开奖后秒;
  return after && *after >= 0 && *after <= 45;
}

// Keeps the suggested interval within 0.2 to 0.6 s: a suggestion of 3 s becomes 0.6, one of 0.1 s
// becomes 0.2. A missing suggestion counts as 1.0 and so also gives 0.6.
double retry_interval(const 快车道结果& result) {
  const double interval = result.开奖时间 ? result.开奖时间->建议最小间隔秒.value_or(1.0) : 1.0;
  return std::clamp(interval, 0.2, 0.6);
}

// Waits on the monotonic clock in slices of at most 0.1 s; a stop ends it.
void pause(double seconds, const 取消令牌& stop) {
  const double end = 时钟::单调秒() + seconds;
  while (!stop.已取消()) {
    const double left = end - 时钟::单调秒();
    if (left <= 0) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(0.1, left)));
  }
}

// Codes outside the chain list get exactly one request. Chain codes repeat it until an answer
// brings an update or a retry is no longer worthwhile. The deadline is looked at between requests,
// so the last request may end after it.
快车道结果 server_channel(const 通道上下文& ctx, bool with_progress) {
  const auto service = ctx.server();
  if (!ctx.chain_like()) {
    return server_request(ctx, *service, with_progress);
  }
  // Inside the hot window the central service may not have the draw yet: ask
  // again for a few seconds rather than wait for the next tick.
  const double deadline = 时钟::单调秒() + server_chase_limit();
  int retries = 0;
  std::optional<快车道结果> last;
  while (!ctx.stop.已取消()) {
    // Progress is reported for the first request alone; repeats would send the percentage back to
    // the same step.
    快车道结果 result = server_request(ctx, *service, with_progress && retries == 0);
    if (brings_update(result, ctx.code) || !retry_worth(result, deadline)) {
      result.服务器热窗重试次数 = retries;
      return result;
    }
    last = std::move(result);
    ++retries;
    pause(retry_interval(*last), ctx.stop);
  }
  // Reached when a stop ends the loop: the last answer is returned if there was one, otherwise a
  // waiting result stands in, so the function has a value on every path.
  if (last) {
    last->服务器热窗重试次数 = retries;
    return *last;
  }
  return waiting_payload(ctx.code, 下载模式文本(ctx.params.请求.下载模式), {通道::服务器}, 0.0);
}

// The race's shared state: the queue, the winner event and the commit gate.
struct 抢跑共享 {
  struct 条目 {
    通道 channel = 通道::无;
    std::optional<快车道结果> result;
    QString error;
  };
  // This mutex guards the queue, while the gate further down guards the closed flag and the
  // commit. Keeping them apart lets the server's answer be queued and taken while a client commit
  // holds the gate.
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<条目> queue;
  // Set by the worker for the winner and whenever it stops waiting; a client
  // commit checks it under the gate, so none starts once it is set.
  bool closed = false;
  std::mutex gate;

  void put(条目 entry) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(entry));
    }
    ready.notify_one();
  }
  // The predicate is checked before sleeping, so an answer queued earlier is returned at once, and
  // spurious wake-ups do not end the wait. No value means the time ran out with an empty queue.
  std::optional<条目> take(double seconds) {
    std::unique_lock lock(mutex);
    ready.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !queue.empty(); });
    if (queue.empty()) {
      return std::nullopt;
    }
    条目 entry = std::move(queue.front());
    queue.pop_front();
    return entry;
  }
  // Taking the gate makes this call wait for a commit already under way. Once it returns, no
  // further client commit can begin. Calling it again is harmless because the flag only goes from
  // false to true.
  void close() {
    std::lock_guard lock(gate);
    closed = true;
  }
};

// Start and limit are seconds on the monotonic clock, so changes to the system time do not affect
// the race. The worker and its tasks receive the same values and therefore measure against one
// start.
struct 抢跑时限 {
  double start = 0;
  double limit = 0;
  bool passed() const { return 时钟::单调秒() - start > limit; }
};

// Previews first and stores only while the race still wants the draws.
std::optional<快车道结果> race_client_channel(const 通道上下文& ctx, 抢跑共享& shared,
                                              const 抢跑时限& time) {
  // The preview runs outside the gate, so a slow public source does not hold up the worker's
  // close.
  const auto service = ctx.client();
  const ClientDrawCollectionPreview preview =
      service->preview_latest_draws(ctx.code, 1, kClientPolicy);
  快车道结果 result = with_mode(from_client(preview.result), kClientMode);
  // Draws a dry run counted are stored before they are reported, also when
  // they are older than the expected issue: an uncommitted answer never
  // claims draws the database does not hold.
  const bool would_store = preview.result.added_count > 0 || preview.result.conflict_count > 0;
  if (!brings_update(result, ctx.code) && !would_store) {
    return result;
  }
  // The gate stays locked from this check until the commit has returned. Releasing it in between
  // would let the worker close the race and return while the draws were still about to be stored.
  // No value means the race is over, and the caller then queues nothing.
  std::lock_guard gate(shared.gate);
  if (ctx.stop.已取消() || shared.closed || time.passed()) {
    return std::nullopt;
  }
  return with_mode(from_client(service->commit_preview_result(preview, kClientPolicy)),
                   kClientMode);
}

QString channel_failure(通道 channel) { return 通道文本(channel) + QStringLiteral(" 通道失败"); }

// On the program's one pool, under the worker's token: exit cancels it and
// drains the pool, so no race outlives the process's end.
void start_race_thread(const 通道上下文& ctx, 通道 channel, std::shared_ptr<抢跑共享> shared,
                       抢跑时限 time) {
  // The copy holds shared pointers to the services and the task settings, so the task does not
  // depend on the worker object still existing. Progress is cleared because that callback belongs
  // to the worker's thread.
  通道上下文 copy = ctx;
  copy.progress = nullptr;
  // Counted before the task is handed over, so tasks still waiting for a pool thread are included.
  // The matching decrement is the last step of the task, after its exceptions have been caught.
  ++busy_counter();
  const 取消令牌 token = copy.stop;
  后台任务::detail::提交(
      [copy = std::move(copy), channel, shared = std::move(shared), time] {
        // Exceptions become queue entries with an error text, so the worker hears of a failed
        // channel at once instead of waiting out the limit. An exception with a blank message gets
        // a text naming the channel.
        try {
          if (!copy.stop.已取消()) {
            std::optional<快车道结果> result =
                channel == 通道::客户端 ? race_client_channel(copy, *shared, time)
                                        : std::optional<快车道结果>(server_channel(copy, false));
            if (result) {
              shared->put({channel, std::move(result), QString()});
            }
          }
        } catch (const std::exception& error) {
          const QString text = QString::fromUtf8(error.what()).trimmed();
          shared->put({channel, std::nullopt, text.isEmpty() ? channel_failure(channel) : text});
        } catch (...) {
          shared->put({channel, std::nullopt, channel_failure(channel)});
        }
        --busy_counter();
      },
      token);
}

}  // namespace latest_draw_fast_lane_worker_文件

QString 通道文本(通道 channel) {
  switch (channel) {
    case 通道::客户端:
      return QStringLiteral("client");
    case 通道::服务器:
      return QStringLiteral("server");
    case 通道::无:
      break;
  }
  return QStringLiteral("none");
}

// The two code lists are joined on first use and kept for the life of the process; callers receive
// a reference to that one list.
const QStringList& client_first_codes() {
  static const QStringList codes =
      ClientDrawCollectionService::qiqu_codes() + ClientDrawCollectionService::hanoi_codes();
  return codes;
}

const QStringList& chain_like_codes() { return ClientDrawCollectionService::tron_rule_codes(); }

const QStringList& default_chain_fast_lane_codes() {
  static const QStringList codes = {QStringLiteral("trx_ffc"), QStringLiteral("hash_ffc")};
  return codes;
}

// Codes outside the chain list never race. For those in it, the general switch turns racing on for
// the whole list; otherwise the per-lottery default decides, which for hash_ffc can depend on the
// central service.
bool races(const QString& code, bool central) {
  using namespace latest_draw_fast_lane_worker_文件;
  return chain_like_codes().contains(code) &&
         (开关::已开启("VELQUA_ENABLE_CLIENT_CHAIN_FAST_LANE") || default_lane_on(code, central));
}

// hash_ffc waits 1.6 s, trx_ffc 4.8 s while its lane is on, and other codes 0.9 s. A configured
// value replaces these but is held between 0.6 and the upper bound: 9 becomes 6.0 for trx_ffc with
// its lane on and 2.0 for hash_ffc.
double race_wait_limit(const QString& code) {
  using namespace latest_draw_fast_lane_worker_文件;
  double fallback = 0.9;
  double upper = 2.0;
  if (code == QStringLiteral("hash_ffc")) {
    fallback = 1.6;
  } else if (default_lane_on(code, true)) {
    // hash_ffc was handled above, so of the two default lanes just trx_ffc can reach this branch,
    // and the central argument passed here has no influence on it.
    fallback = 4.8;
    upper = 6.0;
  }
  const auto value = 开关::读取数值("VELQUA_CHAIN_FAST_LANE_MAX_WAIT_SECONDS");
  return value ? std::clamp(*value, 0.6, upper) : fallback;
}

double server_chase_limit() {
  using namespace latest_draw_fast_lane_worker_文件;
  const auto value = 开关::读取数值("VELQUA_CHAIN_SERVER_FAST_LANE_MAX_WAIT_SECONDS");
  return value ? std::clamp(*value, 0.6, 10.0) : 8.0;
}

// Client-first codes fall back to the server and ordinary codes fall back to the client, in both
// cases with the server left out when no central service is configured. Chain codes have no client
// fallback, so without a central service their list is empty, which the run must handle
// separately.
std::vector<通道> channel_order(const QString& code, bool central) {
  if (client_first_codes().contains(code)) {
    return central ? std::vector{通道::客户端, 通道::服务器} : std::vector{通道::客户端};
  }
  if (chain_like_codes().contains(code)) {
    return central ? std::vector{通道::服务器} : std::vector<通道>{};
  }
  return central ? std::vector{通道::服务器, 通道::客户端} : std::vector{通道::客户端};
}

// The client's one status word fills both the run status and the collection status. The newest
// server issue stays empty, and the draw-time state stays unset when the client gave no schedule.
快车道结果 from_client(const ClientDrawCollectionResult& r) {
  using namespace latest_draw_fast_lane_worker_文件;
  快车道结果 result;
  result.彩种代码 = r.lottery_code;
  result.下载模式 = kClientMode;
  result.运行状态 = r.status;
  result.请求条数 = r.requested_count;
  result.返回条数 = r.returned_count;
  result.新增条数 = r.added_count;
  result.相同条数 = r.same_count;
  result.冲突条数 = r.conflict_count;
  result.修正条数 = r.fixed_count;
  result.无效条数 = r.invalid_count;
  result.最新本地期号 = r.latest_local_issue;
  result.说明 = r.message;
  result.采集状态 = r.status;
  if (r.draw_schedule) {
    result.开奖时间 = r.draw_schedule->时间状态();
  }
  return result;
}

快车道结果 from_server(const 开奖数据下载结果& r) {
  快车道结果 result;
  result.彩种代码 = r.彩种代码;
  result.下载模式 = 下载模式文本(r.下载模式);
  result.运行状态 = 运行状态文本(r.运行状态);
  result.请求条数 = r.请求条数;
  result.返回条数 = r.返回条数;
  result.新增条数 = r.新增条数;
  result.相同条数 = r.相同条数;
  result.冲突条数 = r.冲突条数;
  result.修正条数 = r.修正条数;
  result.无效条数 = r.无效条数;
  result.最新本地期号 = r.最新本地期号;
  result.最新服务器期号 = r.最新服务器期号;
  result.说明 = r.说明;
  result.采集状态 = r.服务器采集.状态;
  result.开奖时间 = r.服务器采集.开奖时间;
  result.最新窗口缺口期数 = r.最新窗口缺口期数;
  return result;
}

// Changed records alone are not enough while the expected issue is known and not yet stored. With
// 202606190001 expected on a 1440-period lottery, a newly added 202606181440 is no update, because
// it is one draw short. With no expected issue, or with it already stored, any change counts.
bool brings_update(const 快车道结果& result, const QString& fallback_code) {
  if (!result.有改动()) {
    return false;
  }
  const auto& state = result.开奖时间;
  const QString expected = state ? state->理论期号.trimmed() : QString();
  if (expected.isEmpty() || state->理论期已入库) {
    return true;
  }
  QString latest;
  // The first non-empty issue decides, with the stored local one ahead of the server's; the
  // candidates are not compared with each other. If all are blank, nothing proves that the
  // expected issue was reached.
  for (const QString& candidate :
       {result.最新本地期号, result.最新服务器期号, state->客户端最新期号, state->服务器最新期号}) {
    if (!candidate.trimmed().isEmpty()) {
      latest = candidate.trimmed();
      break;
    }
  }
  if (latest.isEmpty()) {
    return false;
  }
  QString code = result.彩种代码.trimmed();
  if (code.isEmpty()) {
    code = fallback_code.trimmed();
  }
  return issue_sequence::is_issue_at_or_after(code, latest, expected);
}

// An answer with matching records wins first, since it shows that a channel delivered draws
// already held. Otherwise the latest attempt that did not fail is taken, and the very last one if
// all failed. For example, no data from the server followed by a client failure yields the
// server's answer.
快车道结果 select_final(const std::vector<快车道结果>& attempts) {
  if (attempts.empty()) {
    快车道结果 result;
    result.运行状态 = QStringLiteral("无数据");
    result.说明 = QStringLiteral("当前彩种暂无可用开奖快车道结果");
    return result;
  }
  for (const 快车道结果& attempt : attempts) {
    if (attempt.相同条数 > 0) {
      return attempt;
    }
  }
  for (auto it = attempts.rbegin(); it != attempts.rend(); ++it) {
    if (!it->是失败()) {
      return *it;
    }
  }
  return attempts.back();
}

尝试摘要 attempt_summary(const 快车道结果& result) {
  return 尝试摘要{result.来源通道.value_or(通道::无),
                  result.运行状态,
                  result.新增条数,
                  result.相同条数,
                  result.修正条数,
                  result.最新本地期号,
                  result.最新服务器期号,
                  result.说明.left(160)};
}

// Even a failure carries the waiting draw-time state, so the receiver still has the expected issue
// and the suggested interval. A blank code has no schedule to read and skips that part. The status
// word set here is one that the failure test recognises.
快车道结果 failed_payload(通道 channel, const QString& code, const QString& message) {
  using namespace latest_draw_fast_lane_worker_文件;
  QString text = message.trimmed().left(160);
  if (text.isEmpty()) {
    text = 通道文本(channel) + QStringLiteral(" 通道暂时不可用");
  }
  快车道结果 result;
  result.彩种代码 = code;
  result.运行状态 = QStringLiteral("采集失败");
  result.说明 = text;
  if (!code.isEmpty()) {
    result.采集状态 = QStringLiteral("等待开奖源更新");
    result.开奖时间 = waiting_state(code);
  }
  return result;
}

namespace latest_draw_fast_lane_worker_文件 {
// A result of the worker's own with nothing collected: zero counts, a
// message, and the waiting draw-time state under a collection status word.
快车道结果 quiet_payload(const QString& code, const QString& mode, int requested,
                         const QString& text, const QString& status) {
  快车道结果 result;
  result.彩种代码 = code;
  result.下载模式 = mode;
  result.运行状态 = QStringLiteral("无数据");
  result.请求条数 = requested;
  result.说明 = text;
  result.采集状态 = status;
  result.开奖时间 = waiting_state(code);
  return result;
}
}  // namespace latest_draw_fast_lane_worker_文件

// Stands for a race that ended with no answer. Its status is no data rather than a failure, it
// lists the channels still outstanding, and a blank mode falls back to the client's.
快车道结果 waiting_payload(const QString& code, const QString& mode,
                           const std::vector<通道>& pending, double wait_limit) {
  using namespace latest_draw_fast_lane_worker_文件;
  快车道结果 result = quiet_payload(code, mode.isEmpty() ? kClientMode : mode, 1,
                                    QStringLiteral("链上开奖源本轮短等未返回，继续短追当前期。"),
                                    QStringLiteral("等待开奖源更新"));
  result.并行抢跑 = true;
  result.未等待通道 = sorted(pending);
  result.等待超时秒 = three_decimals(wait_limit);
  return result;
}

快车道结果 no_channel_payload(const QString& code) {
  using namespace latest_draw_fast_lane_worker_文件;
  快车道结果 result = quiet_payload(
      code, kServerMode, 0,
      QStringLiteral("当前链上彩种没有可用的正式开奖通道；未配置中央服务器，也未开启链上诊断通道，"
                     "本轮已跳过客户端直连采集。"),
      QStringLiteral("等待服务器开奖源"));
  // Set to none explicitly, which differs from an unset channel: the run knows that no channel was
  // available.
  result.来源通道 = 通道::无;
  return result;
}

int busy_race_threads() {
  using namespace latest_draw_fast_lane_worker_文件;
  return busy_counter().load();
}

}  // namespace 开奖快车道

// Failure is recognised by these exact status words. A new failure status must be added here too,
// or the final selection would prefer such an attempt over other answers.
bool LatestDrawFastLaneResult::是失败() const {
  return 运行状态 == QStringLiteral("失败") || 运行状态 == QStringLiteral("采集失败");
}

using namespace 开奖快车道;

// Registering the type by name lets the result signal travel through queued connections, which Qt
// needs when worker and receiver live in different threads.
LatestDrawWorker::LatestDrawWorker(QObject* parent) : QObject(parent) {
  qRegisterMetaType<LatestDrawFastLaneResult>("LatestDrawFastLaneResult");
}

// Services, factories and the checker may all be empty; the run then creates default services and
// asks the real configuration check.
LatestDrawFastLaneWorker::LatestDrawFastLaneWorker(
    开奖数据下载任务参数 params, std::shared_ptr<ClientDrawCollectionService> client_service,
    客户端采集服务工厂 client_service_factory, std::shared_ptr<开奖数据下载服务> server_service,
    快车道下载服务工厂 server_service_factory, 中央服务配置检查 server_enabled_checker,
    QObject* parent)
    : LatestDrawWorker(parent),
      m_params(std::move(params)),
      m_client_service(std::move(client_service)),
      m_client_factory(std::move(client_service_factory)),
      m_server_service(std::move(server_service)),
      m_server_factory(std::move(server_service_factory)),
      m_server_enabled(std::move(server_enabled_checker)) {}

void LatestDrawFastLaneWorker::progress(int percent, const QString& text) {
  if (!stop_token().已取消()) {
    Q_EMIT jin_du_bian_hua(percent, text);
  }
}

// Starts the tasks and gathers answers until one brings an update, all have answered, the limit
// passes or a stop arrives. Failure texts are appended to the caller's list and also become failed
// attempts, so they take part in the final selection.
快车道结果 LatestDrawFastLaneWorker::race(const QString& code, bool central, QStringList& errors) {
  using namespace latest_draw_fast_lane_worker_文件;
  progress(18, QStringLiteral("正在并行抢跑客户端和服务器开奖通道..."));
  std::vector<通道> pending = {通道::客户端};
  if (central) {
    pending.push_back(通道::服务器);
  }
  const 抢跑时限 time{时钟::单调秒(), race_wait_limit(code)};
  // Shared ownership is needed because a task may still queue its answer after this method has
  // returned.
  const auto shared = std::make_shared<抢跑共享>();
  const 通道上下文 ctx{
      m_params,         code,         m_client_service, m_client_factory, m_server_service,
      m_server_factory, stop_token(), nullptr};
  for (const 通道 channel : pending) {
    start_race_thread(ctx, channel, shared, time);
  }
  // Whatever ends the wait, a client thread that answers later stores nothing.
  struct 收尾 {
    抢跑共享& shared;
    ~收尾() { shared.close(); }
  } closing{*shared};

  const QString source = m_params.任务来源;
  std::vector<快车道结果> attempts;
  while (!pending.empty() && !stop_token().已取消()) {
    const double remaining = time.limit - (时钟::单调秒() - time.start);
    if (remaining <= 0) {
      break;
    }
    // Waits in slices of at most 0.1 s so that a stop is noticed quickly, and of at least 0.01 s
    // so that a tiny remainder does not turn into a busy loop.
    std::optional<抢跑共享::条目> entry = shared->take(std::max(0.01, std::min(0.1, remaining)));
    if (!entry) {
      continue;
    }
    const auto waited = std::find(pending.begin(), pending.end(), entry->channel);
    if (waited == pending.end()) {
      continue;
    }
    pending.erase(waited);
    快车道结果 result;
    if (entry->result) {
      result = std::move(*entry->result);
    } else {
      errors << entry->error;
      result = failed_payload(entry->channel, code, entry->error);
    }
    // The channel must be set before the copy goes into the attempts, because the summaries are
    // built from that list and read the channel there.
    result.任务来源 = source;
    result.来源通道 = entry->channel;
    result.并行抢跑 = true;
    attempts.push_back(result);
    if (brings_update(result, code)) {
      // Closed before the result is assembled, so when the server wins, a slower client preview
      // can no longer store anything.
      shared->close();
      result.尝试 = summaries(attempts);
      result.未等待通道 = sorted(pending);
      return result;
    }
  }
  shared->close();
  if (attempts.empty()) {
    return waiting_payload(code, 下载模式文本(m_params.请求.下载模式), pending, time.limit);
  }
  快车道结果 result = select_final(attempts);
  result.任务来源 = source;
  result.并行抢跑 = true;
  result.尝试 = summaries(attempts);
  // Channels left over mean the wait ended early, and the limit is reported with them. When all of
  // them answered, both fields keep their defaults.
  if (!pending.empty()) {
    result.未等待通道 = sorted(pending);
    result.等待超时秒 = three_decimals(time.limit);
  }
  if (!errors.isEmpty()) {
    result.错误 = errors.join(QStringLiteral("；"));
  }
  return result;
}

// Checks for a stop before each channel and before each signal. A stopped run ends without a
// result or a failure, so the host must not wait for either after asking for a stop.
void LatestDrawFastLaneWorker::run() {
  using namespace latest_draw_fast_lane_worker_文件;
  const QString code = m_params.请求.彩种代码.trimmed();
  if (code.isEmpty()) {
    if (!stop_token().已取消()) {
      Q_EMIT xia_zai_shi_bai(QStringLiteral("彩种代码为空，不能同步最新开奖"));
    }
    return;
  }
  if (stop_token().已取消()) {
    return;
  }
  progress(8, QStringLiteral("正在准备当前彩种开奖快车道..."));
  const QString source = m_params.任务来源;
  QStringList errors;
  std::vector<快车道结果> attempts;
  const auto finish = [&](快车道结果 result) {
    if (stop_token().已取消()) {
      return;
    }
    progress(100, QStringLiteral("当前彩种最新开奖快车道完成"));
    Q_EMIT xia_zai_wan_cheng(result);
  };
  try {
    // Asked once per run, so the choice between race and sequence and the channel order rest on
    // the same answer.
    const bool central = central_configured(m_server_enabled);
    if (races(code, central)) {
      快车道结果 result = race(code, central, errors);
      result.任务来源 = source;
      finish(std::move(result));
      return;
    }
    const std::vector<通道> order = channel_order(code, central);
    if (order.empty()) {
      快车道结果 result = no_channel_payload(code);
      result.任务来源 = source;
      finish(std::move(result));
      return;
    }
    通道上下文 ctx{
        m_params,         code,
        m_client_service, m_client_factory,
        m_server_service, m_server_factory,
        stop_token(),     [this](int percent, const QString& text) { progress(percent, text); }};
    bool fallback_announced = false;
    for (const 通道 channel : order) {
      if (stop_token().已取消()) {
        return;
      }
      快车道结果 result;
      // The inner handler turns one channel's exception into a failed attempt, so the next channel
      // is still tried. The outer one catches what goes wrong around the channels, including an
      // exception from the race.
      try {
        result = channel == 通道::服务器 ? server_channel(ctx, true) : plain_client_channel(ctx);
      } catch (const std::exception& error) {
        QString text = QString::fromUtf8(error.what()).trimmed();
        if (text.isEmpty()) {
          text = channel_failure(channel);
        }
        errors << text;
        result = failed_payload(channel, code, text);
      } catch (...) {
        const QString text = channel_failure(channel);
        errors << text;
        result = failed_payload(channel, code, text);
      }
      result.任务来源 = source;
      result.来源通道 = channel;
      attempts.push_back(result);
      if (brings_update(result, code)) {
        result.尝试 = summaries(attempts);
        finish(std::move(result));
        return;
      }
      if (!fallback_announced) {
        fallback_announced = true;
        progress(55, QStringLiteral("正在启用开奖兜底通道..."));
      }
    }
    快车道结果 result = select_final(attempts);
    result.任务来源 = source;
    result.尝试 = summaries(attempts);
    finish(std::move(result));
    return;
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what()).trimmed();
    errors << (text.isEmpty() ? QStringLiteral("当前彩种开奖快车道失败") : text);
  } catch (...) {
    errors << QStringLiteral("当前彩种开奖快车道失败");
  }
  if (stop_token().已取消()) {
    return;
  }
  // Without a recorded attempt there is nothing to show and the failure signal is sent. Attempts
  // gathered before the exception still give a result, with the error texts joined to it. The race
  // keeps its attempts to itself, so an exception leaving it ends in the failure signal.
  if (attempts.empty()) {
    Q_EMIT xia_zai_shi_bai(errors.join(QStringLiteral("；")));
    return;
  }
  快车道结果 result = select_final(attempts);
  result.任务来源 = source;
  result.尝试 = summaries(attempts);
  result.错误 = errors.join(QStringLiteral("；"));
  Q_EMIT xia_zai_wan_cheng(result);
}

ClientDrawCollectionWorker::ClientDrawCollectionWorker(
    开奖数据下载任务参数 params, std::shared_ptr<ClientDrawCollectionService> service,
    客户端采集服务工厂 service_factory, QObject* parent)
    : LatestDrawWorker(parent),
      m_params(std::move(params)),
      m_service(std::move(service)),
      m_factory(std::move(service_factory)) {}

// Stops are checked before the service is obtained, before collecting and after it. A stop during
// collection suppresses the result but does not undo what the call has done. Unlike the fast
// lane's client channel, this one uses the task's own conflict policy.
void ClientDrawCollectionWorker::run() {
  QString failure;
  try {
    if (stop_token().已取消()) {
      return;
    }
    Q_EMIT jin_du_bian_hua(8, QStringLiteral("正在准备客户端开奖采集..."));
    std::shared_ptr<ClientDrawCollectionService> service =
        m_service ? m_service
                  : (m_factory ? m_factory() : std::make_shared<ClientDrawCollectionService>());
    if (stop_token().已取消()) {
      return;
    }
    Q_EMIT jin_du_bian_hua(35, QStringLiteral("正在连接客户端公开开奖源..."));
    快车道结果 result = from_client(service->collect_latest_draws(
        m_params.请求.彩种代码, m_params.请求.期数, m_params.选项.冲突策略));
    if (stop_token().已取消()) {
      return;
    }
    result.任务来源 = m_params.任务来源;
    Q_EMIT jin_du_bian_hua(100, QStringLiteral("客户端开奖采集完成"));
    Q_EMIT xia_zai_wan_cheng(result);
    return;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what()).trimmed();
  } catch (...) {
  }
  // The failure is sent after the handlers, so known and unknown exceptions share one stop check
  // and one default text. A successful run has already returned.
  if (!stop_token().已取消()) {
    Q_EMIT xia_zai_shi_bai(failure.isEmpty() ? QStringLiteral("客户端开奖采集失败") : failure);
  }
}
