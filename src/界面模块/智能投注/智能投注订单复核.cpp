/*
 * Keeps an account's open real orders re-queried. Requests from the user, from delayed calls, from
 * settlement windows and from a self-re-arming timer all meet in 刷新未结订单, which starts a background
 * job if the loop is free. The answer comes back to finish_job, which updates the views, closes
 * windows whose issue has no open order left, remembers the scan and lets the next pending issue
 * out. Login generation, request id, scan request and timer arm are counters: raising one makes
 * older callbacks return without effect. The refresh, schedule, window and timer entries call
 * follow_generation first, so state of an earlier login is gone before it is read.
 */
#include "界面模块/智能投注/智能投注订单复核.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_platforms/order_refresh_policy.h"
#include "数据模块/betting_platforms/payout_observation_store.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注真实结算.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace 智能投注订单复核_文件 {

日志器 logger() { return 获取日志器("智能投注"); }

// Statuses that count as a change when an order arrives at one. finish_job also compares with the
// old status, so a Settled order read again as Settled is not counted.
bool terminal_change(LedgerStatus status) {
  return status == LedgerStatus::Failed || status == LedgerStatus::Settled ||
         status == LedgerStatus::Unknown || status == LedgerStatus::Cancelled;
}

}  // namespace 智能投注订单复核_文件

// m_settlement refers into the object held by m_settlement_owner, so the owner has to be
// initialised first. Sharing the pointer lets a job's lambdas keep the settlement alive after this
// object is gone.
SmartBettingOrderRefresh::SmartBettingOrderRefresh(
    SmartBettingPageContext& page, std::shared_ptr<SmartBettingRealSettlement> settlement,
    std::function<std::shared_ptr<PayoutObservationStore>()> payout_store, Hooks hooks)
    : m_page(page),
      m_settlement_owner(std::move(settlement)),
      m_settlement(*m_settlement_owner),
      m_payout_store(std::move(payout_store)),
      m_hooks(std::move(hooks)) {}

// Callbacks hold m_alive weakly and return before touching this when the lock fails or reads
// false. The cancel request does not wait for a running job.
SmartBettingOrderRefresh::~SmartBettingOrderRefresh() {
  *m_alive = false;
  m_job_token.请求取消();
}

SmartBettingPlatformAccess* SmartBettingOrderRefresh::access() const {
  return m_page.平台会话().平台访问();
}

// Fills the caller's snapshot even when the answer is false, provided there is a platform access.
// The login test and the job that follows thus work from the same snapshot.
bool SmartBettingOrderRefresh::logged_in(SmartBettingPlatformSnapshot* snapshot) const {
  SmartBettingPlatformAccess* platform = access();
  if (platform == nullptr) return false;
  const SmartBettingPlatformSnapshot now = platform->当前快照();
  if (snapshot != nullptr) *snapshot = now;
  return now.已登录外部平台();
}

bool SmartBettingOrderRefresh::disposing() const { return m_hooks.释放中 && m_hooks.释放中(); }

void SmartBettingOrderRefresh::follow_generation() {
  SmartBettingPlatformAccess* platform = access();
  if (platform == nullptr) return;
  const quint64 generation = platform->当前快照().generation;
  if (generation == m_generation) return;
  m_generation = generation;
  // Results of the earlier login are stale from now on.
  m_in_progress = false;
  // finish_job and job_failed compare this id first, so the cancelled job's answer can no longer
  // clear a flag that belongs to a newer job.
  ++m_request_id;
  m_job_token.请求取消();
  m_job_token = 取消令牌();
  m_pending_issues.clear();
  m_windows.clear();
  publish_windows();
  // Dirty state makes the next 同步定时器 read the ledger for the new login; the raised scan request
  // below drops the answer of a scan still running.
  m_cache_dirty = true;
  m_has_open = false;
  m_checked = 0;
  ++m_scan_request;
  m_scanning = false;
  // A running timer keeps its current shot; the default interval applies from its next arming.
  if (m_timer_active) m_timer_interval_ms = PLATFORM_ORDER_STATUS_REFRESH_INTERVAL_MS;
}

// An empty issue stands for all open orders and is not remembered. The set folds repeated requests
// for one issue into a single entry.
void SmartBettingOrderRefresh::merge_pending(const QString& issue, bool queue_if_busy) {
  if (queue_if_busy && !issue.isEmpty()) m_pending_issues.insert(issue);
}

bool SmartBettingOrderRefresh::刷新未结订单(bool manual, const QString& target_issue,
                                            bool queue_if_busy) {
  follow_generation();
  if (disposing()) return false;
  const QString issue = target_issue.trimmed();
  // A submit job blocks queries just as a running query does. In both cases the call returns false
  // and keeps the issue only when the caller asked for queueing.
  if (m_page.真实执行().提交任务进行中()) {
    merge_pending(issue, queue_if_busy);
    if (manual) m_page.写状态(QStringLiteral("真实订单正在提交，提交完成后会自动复核，请稍候。"));
    return false;
  }
  if (m_in_progress) {
    merge_pending(issue, queue_if_busy);
    if (manual) m_page.写状态(QStringLiteral("平台真实订单正在后台复核，请稍候。"));
    return false;
  }
  if (!logged_in()) return false;
  // The job about to start answers this issue, so an earlier queued request for it is dropped. An
  // untargeted run leaves the pending set as it is.
  if (!issue.isEmpty()) m_pending_issues.erase(issue);
  start_job(manual, issue);
  return true;
}

void SmartBettingOrderRefresh::安排刷新(int delay_ms, const QString& target_issue,
                                        bool queue_if_busy) {
  follow_generation();
  if (!logged_in()) return;
  // Captured now and compared in run_scheduled when the delay ends, so a query planned under one
  // login does not run under the next.
  const quint64 generation = m_generation;
  const QString issue = target_issue.trimmed();
  std::weak_ptr<bool> alive = m_alive;
  时钟::延后执行(m_page.页面(), std::max(0, delay_ms),
                 [this, alive, generation, issue, queue_if_busy] {
                   if (const auto live = alive.lock(); live && *live)
                     run_scheduled(generation, issue, queue_if_busy);
                 });
}

void SmartBettingOrderRefresh::run_scheduled(quint64 generation, const QString& issue,
                                             bool queue_if_busy) {
  follow_generation();
  if (generation != m_generation) return;
  // A queued targeted query lives only as long as its window. If the query sent at 800 ms closes
  // the window before 1500 ms, the six later ones end here without a request.
  if (queue_if_busy && !issue.isEmpty() && m_windows.count(issue) == 0) return;
  if (issue.isEmpty() && !queue_if_busy) {
    刷新未结订单(false);
  } else {
    刷新未结订单(false, issue, queue_if_busy);
  }
}

void SmartBettingOrderRefresh::打开结算窗口(const QString& given) {
  follow_generation();
  const QString issue = given.trimmed();
  if (issue.isEmpty() || disposing() || !logged_in()) return;
  // An open window keeps its start time and its planned queries, so a second notice of the same
  // draw adds nothing.
  if (m_windows.count(issue) > 0) return;
  // At four windows the one with the smallest start time makes room. Its pending entry goes too,
  // and its remaining delayed queries then fail the window test in run_scheduled.
  if (int(m_windows.size()) >= MAX_SETTLEMENT_WINDOWS) {
    const auto earliest =
        std::min_element(m_windows.begin(), m_windows.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    m_pending_issues.erase(earliest->first);
    m_windows.erase(earliest);
  }
  // The entry must exist before the first delay of 250 ms ends, because run_scheduled drops a
  // queued query whose issue has no window.
  m_windows[issue] = 时钟::单调秒();
  publish_windows();
  for (const int delay : PLATFORM_SETTLEMENT_FAST_REFRESH_DELAYS_MS) 安排刷新(delay, issue, true);
}

// Does nothing while a query or submit job runs; the end of a query job calls it again. If the
// loop is busy once more when the delay ends, merge_pending puts the issue back, provided its
// window is still open.
void SmartBettingOrderRefresh::排出待复核(int delay_ms) {
  if (disposing() || m_in_progress || m_page.真实执行().提交任务进行中() ||
      m_pending_issues.empty())
    return;
  // One issue at a time, in text order; the job closes a window it finds empty.
  const QString issue = *m_pending_issues.begin();
  m_pending_issues.erase(m_pending_issues.begin());
  安排刷新(delay_ms, issue, true);
}

// Issues come in the map's text order, not in the order the windows were opened.
std::vector<QString> SmartBettingOrderRefresh::结算窗口() const {
  std::vector<QString> out;
  for (const auto& [issue, started] : m_windows) out.push_back(issue);
  return out;
}

// The settlement gets its own view of the windows through this call, so a change to m_windows has
// to be followed by it.
void SmartBettingOrderRefresh::publish_windows() { m_settlement.设置结算窗口(m_windows); }

// Gathers on the calling side what the background job will use, so the job does not reach into
// this object. The lambdas capture the shared settlement, not this.
OrderStatusJobInput SmartBettingOrderRefresh::job_input(
    const SmartBettingPlatformSnapshot& snapshot, const QString& issue) const {
  SmartBettingPlatformAccess* platform = access();
  OrderStatusJobInput input;
  input.ledger = m_settlement.ledger_ptr();
  input.adapter = platform != nullptr ? platform->适配器() : nullptr;
  input.scheduler = platform != nullptr ? &platform->请求调度() : nullptr;
  input.platform_id = snapshot.platform_id.trimmed();
  input.line_id = snapshot.line_id.trimmed();
  input.account_fingerprint = snapshot.account_fingerprint;
  input.legacy_account_fingerprint = snapshot.legacy_account_fingerprint;
  input.fingerprint_key_unreadable = snapshot.fingerprint_key_unreadable;
  input.target_issue = issue;
  std::shared_ptr<SmartBettingRealSettlement> settlement = m_settlement_owner;
  input.in_current_session = [settlement](const BettingExecutionLedgerRecord& record) {
    return settlement->属于当前登录会话(record);
  };
  input.payout.store = m_payout_store;
  if (platform != nullptr) {
    // The login's own account, as the prize lookup reads it: the summary
    // names the account only masked, which two accounts may share.
    input.payout.account = platform->登录账号();
    // Without a summary the mode stays empty, and record_payout_observation then falls back to the
    // mode stored in the record.
    if (const auto summary = platform->账户摘要()) {
      input.payout.account_mode = summary->account_mode_text;
    }
  }
  input.payout.amount_mode_of = m_hooks.方案金额模式;
  // The job works on its own copy of these ids; finish_job adds the newly observed ones from the
  // entries.
  input.payout.already_observed = m_observed;
  // Called by the job after booking. The metrics are marked stale before they are summed, so that
  // the sum takes in what was just booked.
  input.summarize = [settlement] {
    settlement->标记指标过期();
    return settlement->汇总();
  };
  return input;
}

void SmartBettingOrderRefresh::start_job(bool manual, const QString& target_issue) {
  SmartBettingPlatformSnapshot snapshot;
  if (!logged_in(&snapshot)) return;
  m_in_progress = true;
  // The id tells finish_job whether this is still the current job; the snapshot lets the platform
  // judge whether login, platform and line still hold.
  Job job{++m_request_id, snapshot, manual, target_issue};
  OrderStatusJobInput input = job_input(snapshot, target_issue);
  if (manual) m_page.写状态(QStringLiteral("正在后台复核平台真实订单，请稍候。"));
  m_job_token = 取消令牌();
  std::weak_ptr<bool> alive = m_alive;
  后台任务::运行(
      m_page.页面(),
      [input = std::move(input)](const 取消令牌& token) {
        return run_order_status_job(input, token);
      },
      [this, alive, job](OrderStatusJobResult result) {
        if (const auto live = alive.lock(); live && *live) finish_job(job, std::move(result));
      },
      [this, alive, job](std::exception_ptr) {
        if (const auto live = alive.lock(); live && *live) job_failed(job);
      },
      m_job_token);
}

// Frees the loop and goes on with the next pending issue. The failed target is not queued again
// here, but its window stays open, so fast queries still planned for it will run.
void SmartBettingOrderRefresh::job_failed(const Job& job) {
  if (job.request_id != m_request_id) return;
  m_in_progress = false;
  ++m_finished_jobs;
  智能投注订单复核_文件::logger()->warn("智能投注平台订单自动复核任务异常结束：platform={}",
                                        job.started.platform_id);
  同步定时器();
  排出待复核();
}

// Returns true only when a window was erased. One open order is enough to keep the issue's window,
// even if other orders of it have just settled.
bool SmartBettingOrderRefresh::close_window_if_done(const QString& issue,
                                                    const std::set<QString>& open_issues,
                                                    bool log) {
  const auto it = m_windows.find(issue);
  if (it == m_windows.end() || open_issues.count(issue) > 0) return false;
  if (log) {
    // Monotonic seconds turned into whole milliseconds, rounded down: 1.2347 s is logged as 1234.
    const qint64 elapsed = qint64(std::floor((时钟::单调秒() - it->second) * 1000.0));
    智能投注订单复核_文件::logger()->info(
        "平台结算加速复核完成：platform={} issue={} elapsed_ms={}",
        access() != nullptr ? access()->当前快照().platform_id : QString(), issue, elapsed);
  }
  m_windows.erase(it);
  publish_windows();
  return true;
}

void SmartBettingOrderRefresh::finish_job(const Job& job, OrderStatusJobResult result) {
  using namespace 智能投注订单复核_文件;
  // An outdated result must leave m_in_progress alone, since the flag may already belong to a
  // newer job.
  if (job.request_id != m_request_id) return;
  m_in_progress = false;
  ++m_finished_jobs;
  if (disposing()) return;
  SmartBettingPlatformAccess* platform = access();
  // Nothing of a result from a moved-on login is shown. The timer and the pending queue are still
  // served, or waiting issues would be left without a successor job.
  if (platform == nullptr || !platform->仍然有效(job.started)) {
    同步定时器();
    排出待复核();
    return;
  }
  if (result.entries.empty()) {
    if (!job.target_issue.isEmpty()) {
      m_pending_issues.erase(job.target_issue);
      close_window_if_done(job.target_issue, result.open_issues_after, false);
    }
    // No entries can also mean that the ledger could not be read. Only a read without error may
    // become the remembered scan; otherwise an empty list would stop the timer.
    if (result.ledger_error.isEmpty()) remember_scan(result.open_after);
    if (job.manual) m_page.写状态(QStringLiteral("当前没有需要复核的平台真实订单。"));
    同步定时器();
    排出待复核();
    return;
  }
  if (result.observations && m_hooks.返奖观测已更新) m_hooks.返奖观测已更新(*result.observations);
  int refreshed = 0;
  int changes = 0;
  int settlements = 0;
  std::set<QString> issues;
  for (const OrderStatusEntry& entry : result.entries) {
    // The booked record when there is one, else the record as it was before the query, so that a
    // failed entry still names its issue and platform.
    const BettingExecutionLedgerRecord& record = entry.result.record.value_or(entry.record);
    issues.insert(record.issue_no.trimmed());
    if (entry.payout_observed) m_observed.insert(record.execution_id);
    // A failed entry is logged and told to the session hook, but it counts neither as refreshed
    // nor as changed.
    if (!entry.result.success) {
      智能投注订单复核_文件::logger()->info(
          "智能投注平台订单自动复核未完成：platform={} issue={} reason={}", record.platform_id,
          record.issue_no,
          entry.result.blocked_reason.isEmpty() ? entry.result.message
                                                : entry.result.blocked_reason);
      if (entry.in_current_session && m_hooks.本会话结果) m_hooks.本会话结果(entry);
      continue;
    }
    ++refreshed;
    // Orders of other sessions are booked and counted all the same; they just do not reach the
    // record view or the session hook.
    if (entry.in_current_session) {
      m_page.记录视图().更新执行记录(record);
      if (m_hooks.本会话结果) m_hooks.本会话结果(entry);
    }
    const LedgerStatus status = record.status;
    // Going from SubmitInFlight to Settled raises both counters; going to Failed raises only the
    // changes.
    if (terminal_change(status) && status != entry.old_status) {
      ++changes;
      if (status == LedgerStatus::Settled) ++settlements;
    }
  }
  if (result.summary) m_page.运行视图().更新真实执行指标(*result.summary);
  // This must come before 同步定时器. After a ledger error open_after may not match what is stored, so
  // the scan is marked stale and the sync reads the ledger again.
  if (result.ledger_error.isEmpty()) {
    remember_scan(result.open_after);
  } else {
    标记扫描过期();
  }
  同步定时器();
  if (!job.target_issue.isEmpty()) issues.insert(job.target_issue);
  for (const QString& issue : issues) close_window_if_done(issue, result.open_issues_after, true);
  if (job.manual) {
    m_page.写状态(QStringLiteral("已复核 %1 条平台真实订单状态。").arg(refreshed));
  } else if (changes > 0) {
    m_page.写状态(QStringLiteral("平台订单自动复核完成，%1 条订单状态已变化。").arg(changes));
  }
  // Changed orders make a running engine check the draw at once, 80 ms later and on its own
  // thread. The lambda holds the page instead of this, yet m_alive still guards it.
  if (changes > 0 && m_page.引擎().运行中()) {
    SmartBettingPageContext* page = &m_page;
    std::weak_ptr<bool> alive = m_alive;
    时钟::延后执行(m_page.页面(), 80, [page, alive] {
      if (const auto live = alive.lock(); !live || !*live) return;
      page->引擎().在引擎线程执行(
          [](BettingEngine& engine) { engine.trigger_immediate_draw_check(); });
    });
  }
  // Asked for once per job, however many orders settled.
  if (settlements > 0) m_page.平台会话().安排只读刷新(true);
  排出待复核();
}

// Sets the interval but does not arm the timer. The list arrives newest first, so its first
// ORDER_STATUS_REFRESH_LIMIT records are the newest ones; m_has_open looks at the whole list.
void SmartBettingOrderRefresh::remember_scan(
    const std::vector<BettingExecutionLedgerRecord>& open) {
  m_has_open = !open.empty();
  m_checked = 时钟::单调秒();
  m_cache_dirty = false;
  const std::vector<BettingExecutionLedgerRecord> newest(
      open.begin(), open.begin() + std::min<std::size_t>(open.size(), ORDER_STATUS_REFRESH_LIMIT));
  m_timer_interval_ms = std::max(MIN_REFRESH_DELAY_MS, adaptive_interval(newest));
}

int SmartBettingOrderRefresh::adaptive_interval(
    const std::vector<BettingExecutionLedgerRecord>& records) const {
  if (records.empty()) return PLATFORM_ORDER_STATUS_REFRESH_INTERVAL_MS;
  OrderRefreshContext context;
  context.default_delay_ms = PLATFORM_ORDER_STATUS_REFRESH_INTERVAL_MS;
  context.now = 时钟::本地时间();
  if (SmartBettingPlatformAccess* platform = access()) {
    const auto issue = platform->最新期号快照();
    // An issue snapshot left from another platform is ignored, and the delay is then chosen
    // without a current issue.
    if (issue && issue->platform_id.trimmed() == platform->当前快照().platform_id.trimmed()) {
      context.current_issue_no = issue->issue_no;
      context.current_game_id = issue->game_id;
      // The live countdown wins over the seconds stored in the snapshot. Negative values become 0,
      // and with neither source the field stays unset.
      if (const auto remaining = platform->当前期剩余秒()) {
        context.current_issue_remain_seconds = std::max<qint64>(0, *remaining);
      } else if (issue->remain_seconds) {
        context.current_issue_remain_seconds = std::max<qint64>(0, *issue->remain_seconds);
      }
    }
  }
  return std::clamp(choose_order_refresh_delay(records, context).delay_ms, MIN_REFRESH_DELAY_MS,
                    MAX_REFRESH_DELAY_MS);
}

void SmartBettingOrderRefresh::同步定时器() {
  follow_generation();
  const bool in_front = !m_hooks.工作页签在前 || m_hooks.工作页签在前();
  SmartBettingPlatformSnapshot snapshot;
  // The timer rests on disposal, without a login, and when the tab is hidden while the engine
  // stands still. A running engine keeps it going behind another tab. Raising the arm number voids
  // the shot already queued.
  if (disposing() || !logged_in(&snapshot) || (!in_front && !m_page.引擎().运行中())) {
    m_timer_active = false;
    ++m_timer_arm;
    return;
  }
  // A scan 0.4 s old is reused, one of 1.0 s or more is not. An m_checked of 0 means there is no
  // usable scan.
  const bool fresh = !m_cache_dirty && m_checked > 0 &&
                     时钟::单调秒() - m_checked < PLATFORM_ORDER_STATUS_TIMER_SCAN_CACHE_SECONDS;
  if (fresh) {
    apply_timer();
    return;
  }
  // One scan at a time; a caller that arrives meanwhile relies on the running scan to apply the
  // timer.
  if (m_scanning) return;
  m_scanning = true;
  const quint64 request = ++m_scan_request;
  const quint64 generation = m_generation;
  // The empty issue and the largest int as limit make the scan cover all open orders of the
  // account, as one is enough to keep the timer running.
  OpenRecordScope scope{snapshot.platform_id.trimmed(),
                        snapshot.account_fingerprint,
                        {},
                        std::numeric_limits<int>::max(),
                        时钟::本地时间(),
                        snapshot.legacy_account_fingerprint,
                        snapshot.fingerprint_key_unreadable};
  std::shared_ptr<BettingExecutionLedger> ledger = m_settlement.ledger_ptr();
  std::weak_ptr<bool> alive = m_alive;
  后台任务::运行(
      m_page.页面(), [ledger, scope](const 取消令牌&) { return scan_open_records(*ledger, scope); },
      [this, alive, request, generation](std::vector<BettingExecutionLedgerRecord> open) {
        if (const auto live = alive.lock(); !live || !*live) return;
        // An outdated scan returns before clearing m_scanning, which may by now belong to a newer
        // scan.
        if (request != m_scan_request) return;
        m_scanning = false;
        if (generation != m_generation) return;
        remember_scan(open);
        apply_timer();
      },
      [this, alive, request](std::exception_ptr) {
        // After a failed scan the timer stays as it was, and the next sync may scan again.
        if (const auto live = alive.lock(); !live || !*live) return;
        if (request == m_scan_request) m_scanning = false;
      });
}

// Stops the timer when nothing is open. An active timer is not armed again, because frequent syncs
// would keep pushing its next shot away.
void SmartBettingOrderRefresh::apply_timer() {
  if (!m_has_open) {
    m_timer_active = false;
    ++m_timer_arm;
    return;
  }
  if (!m_timer_active) {
    m_timer_active = true;
    arm_timer();
  }
}

// Builds a repeating timer from single delays. Each arming takes a new number and a callback with
// an older one ends, so two chains cannot run side by side. The interval is read afresh at each
// arming.
void SmartBettingOrderRefresh::arm_timer() {
  const quint64 arm = ++m_timer_arm;
  std::weak_ptr<bool> alive = m_alive;
  时钟::延后执行(m_page.页面(), std::max(MIN_REFRESH_DELAY_MS, m_timer_interval_ms),
                 [this, alive, arm] {
                   if (const auto live = alive.lock(); !live || !*live) return;
                   if (arm != m_timer_arm || !m_timer_active) return;
                   刷新未结订单(false);
                   // Tested again because the refresh may have stopped or re-armed the timer;
                   // arming without the test would revive or double it.
                   if (arm == m_timer_arm && m_timer_active) arm_timer();
                 });
}

// Only marks the scan and the settlement metrics as stale; the ledger is read at the next 同步定时器.
void SmartBettingOrderRefresh::标记扫描过期() {
  m_cache_dirty = true;
  m_checked = 0;
  m_settlement.标记指标过期();
}

// Raises all three callback counters besides cancelling, since a job or scan may already have its
// answer on the way. m_observed and the login generation are kept.
void SmartBettingOrderRefresh::停止() {
  m_job_token.请求取消();
  m_job_token = 取消令牌();
  m_in_progress = false;
  ++m_request_id;
  ++m_scan_request;
  m_scanning = false;
  m_pending_issues.clear();
  m_windows.clear();
  publish_windows();
  m_timer_active = false;
  ++m_timer_arm;
}
