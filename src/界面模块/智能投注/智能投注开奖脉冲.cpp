/*
 * Polls the platform for the current issue and the newest draws, one background read at a time.
 * Timer ticks and immediate requests enter 开始脉冲, which copies platform, line, lottery and
 * generation into a request; 执行脉冲 fills that in on the task, and 脉冲完成 drops it unless the session
 * still matches. The outcome then picks the next timer interval, which can stay fast until the
 * monotonic time in m_fast_until. After 代次已推进 the timer stands still until 同步定时器 starts it again.
 */
#include "界面模块/智能投注/智能投注开奖脉冲.h"

#include "common/延后执行.h"
#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台开奖.h"
#include "界面模块/智能投注/智能投注平台期号.h"

#include <QTimer>

#include <algorithm>
#include <exception>

namespace 智能投注开奖脉冲_文件 {

const QString kPulseKind = QStringLiteral("platform_draw_pulse");

// What a failed read is called in logs and results: its text, redacted.
QString 错误文本(const std::exception& error) {
  // A blank message gets fixed text, so an error field filled from here is not empty.
  const QString text = 脱敏文本(QString::fromUtf8(error.what())).trimmed();
  return text.isEmpty() ? QStringLiteral("平台读取失败") : text;
}

}  // namespace 智能投注开奖脉冲_文件

SmartBettingDrawPulse::SmartBettingDrawPulse(QObject* context, SmartBettingPlatformAccess& access,
                                             SmartBettingPlatformIssue& issue,
                                             SmartBettingPlatformDraws& draws, QTimer* pulse_timer,
                                             SmartBettingPulseHooks hooks)
    : m_context(context),
      m_access(access),
      m_issue(issue),
      m_draws(draws),
      m_timer(pulse_timer),
      m_hooks(std::move(hooks)),
      m_tasks(context) {
  if (m_timer != nullptr) {
    m_timer->setSingleShot(false);
    m_timer->setInterval(常规间隔毫秒);
    // The class is no QObject, so the connection hangs on the timer, which may outlive it; the
    // destructor must cut it because the lambda captures this.
    m_tick = QObject::connect(m_timer, &QTimer::timeout, m_timer,
                              [this] { 开始脉冲(QStringLiteral("timer")); });
  }
}

SmartBettingDrawPulse::~SmartBettingDrawPulse() {
  QObject::disconnect(m_tick);
  if (m_timer != nullptr) m_timer->stop();
}

bool SmartBettingDrawPulse::应运行() const {
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  const QString lottery = m_hooks.当前彩种 ? m_hooks.当前彩种().trimmed() : QString();
  return now.已登录外部平台() && !lottery.isEmpty();
}

void SmartBettingDrawPulse::同步定时器(bool immediate, const QString& reason) {
  if (!应运行()) {
    if (m_timer != nullptr) m_timer->stop();
    结束快速期();
    return;
  }
  // A running timer is left alone: a repeated call neither delays the next tick nor undoes a fast
  // interval.
  if (m_timer != nullptr && !m_timer->isActive()) {
    m_timer->setInterval(常规间隔毫秒);
    m_timer->start();
  }
  if (immediate && !m_context.isNull()) {
    // Fixed now and compared when the deferred call runs: if the generation goes from 4 to 5 in
    // between, the pulse is dropped.
    const quint64 generation = m_access.当前快照().generation;
    const QString why = reason.isEmpty() ? QStringLiteral("immediate") : reason;
    时钟::延后执行(m_context.data(), 0, [this, why, generation] { 开始脉冲(why, generation); });
  }
}

void SmartBettingDrawPulse::开始脉冲(const QString& reason,
                                     std::optional<quint64> expected_generation) {
  using namespace 智能投注开奖脉冲_文件;
  if (m_hooks.释放中 && m_hooks.释放中()) return;
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  if (expected_generation && *expected_generation != now.generation) return;
  if (!应运行()) {
    同步定时器();
    return;
  }
  if (m_in_flight) return;
  if (m_hooks.平台写入忙 && m_hooks.平台写入忙()) return;  // the next tick tries again
  SmartBettingPlatformReadResult request;
  request.platform_id = now.platform_id;
  request.line_id = now.line_id;
  request.lottery_code = m_hooks.当前彩种 ? m_hooks.当前彩种().trimmed() : QString();
  request.generation = now.generation;
  Q_UNUSED(reason);
  const quint64 id = ++m_request_id;
  m_active_request = id;
  m_in_flight = true;
  // The task shares ownership of adapter and database, but the scheduler is a plain pointer and
  // must outlive the read.
  std::shared_ptr<PlatformAdapter> adapter = m_access.适配器();
  PlatformRequestScheduler* scheduler = &m_access.请求调度();
  std::shared_ptr<const 数据库管理器> database = m_draws.数据库();
  // One pulse at a time on the shared pool (a long-lived reader thread
  // would only sit idle between the reads).
  m_tasks.启动(
      kPulseKind + QString::number(id),
      [request, adapter, scheduler, database](const 取消令牌& cancel) {
        return 执行脉冲(request, adapter, scheduler, database, cancel);
      },
      [this, id](SmartBettingPlatformReadResult result) {
        // If pulse 3 is cancelled and pulse 4 has begun, a late callback of 3 must not clear the
        // flag that 4 now holds.
        if (id == m_active_request) m_in_flight = false;
        脉冲完成(result);
      },
      [this, id](std::exception_ptr) {
        if (id == m_active_request) m_in_flight = false;
      });
}

SmartBettingPlatformReadResult SmartBettingDrawPulse::执行脉冲(
    const SmartBettingPlatformReadResult& request, std::shared_ptr<PlatformAdapter> adapter,
    PlatformRequestScheduler* scheduler, std::shared_ptr<const 数据库管理器> database,
    const 取消令牌& cancel) {
  using namespace 智能投注开奖脉冲_文件;
  // Starting from a copy of the request keeps the identity fields in every early return, as 脉冲完成
  // compares them.
  SmartBettingPlatformReadResult result = request;
  if (!adapter) {
    result.adapter_missing = true;
    return result;
  }
  if (request.lottery_code.isEmpty()) {
    result.issue_skip = PlatformIssueSkip::未选彩种;
    return result;
  }
  const PlatformCapabilityRecord capability =
      get_platform_capability(request.platform_id, request.lottery_code);
  result.game_id = capability.platform_game_id.trimmed();
  result.game_name = !capability.platform_game_name.trimmed().isEmpty()
                         ? capability.platform_game_name.trimmed()
                         : capability.display_name;
  if (result.game_id.isEmpty()) {
    result.issue_skip = PlatformIssueSkip::无映射;
    return result;
  }
  PlatformGameQuery query;
  query.game_id = result.game_id;
  query.game_name = result.game_name;
  query.line_id = request.line_id;
  query.timeout_seconds = 读取超时秒;
  const auto on_issue_lane = [&](auto read) {
    return scheduler->run(request.platform_id, PlatformRequestLane::Issue, read, 排队超时秒);
  };
  try {
    result.issue_snapshot =
        on_issue_lane([&] { return adapter->get_current_issue(query, cancel); });
  } catch (const 任务已取消&) {
    // Passed on so that a cancelled task is not recorded as a failed read.
    throw;
  } catch (const std::exception& error) {
    result.issue_error_type = 错误文本(error);
  }
  if (!result.issue_snapshot) return result;
  query.limit = 开奖条数;
  try {
    result.draw_log_snapshot =
        on_issue_lane([&] { return adapter->get_recent_draw_logs(query, cancel); });
  } catch (const 任务已取消&) {
    throw;
  } catch (const std::exception& error) {
    result.draw_log_error_type = 错误文本(error);
  }
  if (result.draw_log_snapshot) {
    try {
      result.draw_sync = SmartBettingPlatformDraws::同步到本地库(
          *result.draw_log_snapshot, request.lottery_code, adapter->display_name(), request.line_id,
          database.get());
    } catch (const std::exception& error) {
      // Kept apart from the read errors: the issue and the fetched draws stay in the result even
      // when the local write fails.
      result.draw_sync_error = 错误文本(error);
    }
  }
  return result;
}

void SmartBettingDrawPulse::脉冲完成(const SmartBettingPlatformReadResult& result) {
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  const QString lottery = m_hooks.当前彩种 ? m_hooks.当前彩种().trimmed() : QString();
  // Session and lottery may change while the read runs. A stale result is dropped whole, so it
  // reaches neither m_issue nor the interval.
  if (result.generation != now.generation || result.platform_id != now.platform_id ||
      result.line_id != now.line_id || !now.logged_in || result.lottery_code != lottery) {
    return;
  }
  const std::optional<PlatformDrawLogSyncResult> sync = m_issue.应用读取结果(result);
  if (result.issue_snapshot) {
    // The countdown may have written into the cached copy since: read it back.
    更新间隔(m_issue.缓存快照() ? m_issue.缓存快照() : result.issue_snapshot, sync);
  } else {
    // The fast period is not ended here: if it still runs after the next good read, polling
    // returns to 1 s.
    设置间隔(常规间隔毫秒);
  }
}

void SmartBettingDrawPulse::收盘快刷() {
  // Extended first, since 同步定时器 clears the period again when the pulse should not run. The
  // interval itself drops to 1 s only in 更新间隔, after a read.
  延长快速期();
  同步定时器(true, QStringLiteral("countdown"));
}

void SmartBettingDrawPulse::延长快速期() {
  m_fast_until = std::max(m_fast_until, 时钟::单调秒() + 快速窗口秒);
}

bool SmartBettingDrawPulse::快速期中() const { return 时钟::单调秒() < m_fast_until; }

void SmartBettingDrawPulse::更新间隔(const std::optional<PlatformIssueSnapshot>& snapshot,
                                     const std::optional<PlatformDrawLogSyncResult>& sync) {
  // Changed draws win over the checks below, even with 5 s left in the issue.
  if (sync && (sync->added_count > 0 || sync->fixed_count > 0)) {
    结束快速期();
    设置间隔(常规间隔毫秒);
    return;
  }
  if (snapshot) {
    // Each such read moves the deadline on: one at 100 s gives 112 s, one at 101 s gives 113 s.
    // Unknown values extend nothing.
    if (snapshot->remain_seconds && *snapshot->remain_seconds <= 快速剩余秒) 延长快速期();
    if (snapshot->sale_open.has_value() && !*snapshot->sale_open) 延长快速期();
  }
  设置间隔(快速期中() ? 快速间隔毫秒 : 常规间隔毫秒);
}

void SmartBettingDrawPulse::设置间隔(int interval_ms) {
  // Zero or less means 3000 ms, and 200 becomes 500. An unchanged value is not set again, because
  // setInterval restarts the wait of a running QTimer.
  const int interval = std::max(500, interval_ms <= 0 ? 常规间隔毫秒 : interval_ms);
  if (m_timer != nullptr && m_timer->interval() != interval) m_timer->setInterval(interval);
}

void SmartBettingDrawPulse::登录后() { 同步定时器(true, QStringLiteral("login")); }

void SmartBettingDrawPulse::登出后() {
  // A running read is not cancelled here; 脉冲完成 drops its result once the snapshot shows no login.
  if (m_timer != nullptr) m_timer->stop();
  结束快速期();
  m_draws.忘记已检查期号();
  清空执行快照缓存();
  m_issue.显示未登录();
}

void SmartBettingDrawPulse::代次已推进() {
  m_tasks.取消全部();
  m_in_flight = false;
  // Ids start at 1, so no late callback matches 0; that is why the flag is cleared directly above.
  m_active_request = 0;
  结束快速期();
  m_draws.忘记已检查期号();
  if (m_timer != nullptr) m_timer->stop();
  m_draws.释放();
}

void SmartBettingDrawPulse::清空执行快照缓存() {
  m_issue.清空();
  m_draws.释放();
}

void SmartBettingDrawPulse::停止() {
  m_tasks.取消全部();
  m_in_flight = false;
  if (m_timer != nullptr) m_timer->stop();
}
