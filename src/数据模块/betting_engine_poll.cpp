/*
 * Polls the draw data on a timer and on request, and drives one round per poll: fetch the rows,
 * correct open issue numbers, judge every active scheme, queue bets for the next issue, refresh
 * the metrics. Either path ends in poll(), which m_polling keeps from running inside itself. While
 * that flag is set, hold_result() and hold_bet() collect arrivals, and finish() hands them on
 * after clearing it. Timers are never cancelled: a callback compares the m_epoch or run generation
 * it captured with the present one and does nothing when they differ.
 */
#include "数据模块/betting_engine_poll.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_bet_queue.h"
#include "数据模块/betting_engine_judging.h"
#include "数据模块/betting_engine_metrics.h"
#include "数据模块/betting_engine_record_book.h"
#include "数据模块/betting_engine_support.h"
#include "数据模块/betting_issue_numbering.h"

#include <QStringList>

#include <exception>
#include <utility>

namespace betting_engine_poll {

namespace support = betting_engine_support;
using RecordPtr = std::shared_ptr<BetRecord>;

// The steps of one poll and their time, for the slow-poll warning.
// The steps of one poll and their time, for the slow-poll warning.
struct EnginePoll::Timing {
  double started = 时钟::单调秒();
  double mark = started;
  std::vector<std::pair<QString, double>> steps;

  void step(const char* name) {
    const double now = 时钟::单调秒();
    steps.emplace_back(QString::fromUtf8(name), (now - mark) * 1000.0);
    mark = now;
  }
  // "" or "（name12.5ms，…）" with the steps of 20 ms or more.
  QString slow_steps() const {
    // Lists just the steps that matter: with steps of 12 ms and 45.3 ms, the second alone is
    // named.
    QStringList parts;
    for (const auto& [name, ms] : steps) {
      if (ms >= 20.0) parts << name + QString::number(ms, 'f', 1) + QStringLiteral("ms");
    }
    if (parts.isEmpty()) return {};
    return QStringLiteral("（") + parts.join(QStringLiteral("，")) + QStringLiteral("）");
  }
};

EnginePoll::EnginePoll(QObject* context, betting_engine_record_book::EngineRecordBook& book,
                       betting_engine_judging::EngineDrawJudge& judge,
                       betting_bet_queue::BetQueue& queue,
                       betting_engine_metrics::EngineMetricsIndex& metrics_index, Hooks hooks)
    : m_context(context),
      m_book(book),
      m_judge(judge),
      m_queue(queue),
      m_metrics_index(metrics_index),
      m_hooks(std::move(hooks)) {}

// The first timed poll comes a full interval later. Since arm_timer() raises m_epoch, a second
// start replaces the running timer chain instead of adding another.
void EnginePoll::start_run() {
  m_immediate_pending = false;
  m_consecutive_errors = 0;
  arm_timer();
}

// With a poll still on the stack the run's state must outlive it, so m_release_after leaves the
// release to finish(). A false answer means no poll is active and finish() will not do it.
bool EnginePoll::stop_run() {
  m_immediate_pending = false;
  ++m_epoch;
  if (m_polling) m_release_after = true;
  return m_polling;
}

// Clearing m_release_after as well keeps the end of a later poll from releasing the state of
// another run.
void EnginePoll::forget_held() {
  m_release_after = false;
  m_consecutive_errors = 0;
  m_held_results.clear();
  m_held_bets.clear();
}

bool EnginePoll::hold_result(const CycleNumbersResult& result) {
  if (!m_polling) return false;
  // Delivered in a nested event loop of a poll: applied once the poll is done.
  m_held_results.push_back(result);
  return true;
}

bool EnginePoll::hold_bet(const QString& scheme_id, const QString& issue_number) {
  if (!m_polling) return false;
  m_held_bets.emplace_back(scheme_id, issue_number);
  return true;
}

void EnginePoll::arm_timer() {
  const long long epoch = ++m_epoch;
  // One-shot and armed again after poll() returns, so the interval counts from the end of a poll
  // and slow polls cannot pile up. The epoch is checked a second time because a stop or restart
  // during poll() has already ended this chain or begun a new one.
  时钟::延后执行(m_context, POLL_INTERVAL_MS, [this, epoch] {
    if (epoch != m_epoch || !m_hooks.running()) return;
    poll();
    if (epoch == m_epoch && m_hooks.running()) arm_timer();
  });
}

// Triggers arriving while one is pending collapse into it, so a burst of notices costs one poll
// about 650 ms after the first.
void EnginePoll::trigger_immediate() {
  if (!m_hooks.running() || m_immediate_pending) return;
  m_immediate_pending = true;
  run_immediate_later(650);
}

void EnginePoll::run_immediate_later(int delay_ms) {
  const long long generation = m_hooks.generation();
  时钟::延后执行(m_context, delay_ms, [this, generation] {
    // Cleared before the checks, so that giving up here leaves the next trigger free to work; the
    // two retry branches set it again.
    m_immediate_pending = false;
    if (!m_hooks.running() || generation != m_hooks.generation()) return;
    if (m_polling) {
      m_immediate_pending = true;
      run_immediate_later(500);
      return;
    }
    // Keeps an immediate poll at least 350 ms away from the last one's end. If that was 100 ms
    // ago, the retry waits 350 - 100 + 50 = 300 ms. A negative m_last_finished means no poll has
    // finished yet.
    const double since_ms = (时钟::单调秒() - m_last_finished) * 1000.0;
    if (m_last_finished >= 0 && since_ms < 350.0) {
      m_immediate_pending = true;
      run_immediate_later(static_cast<int>(350.0 - since_ms) + 50);
      return;
    }
    poll();
  });
}

void EnginePoll::poll() {
  if (!m_hooks.running() || !m_hooks.draws()) return;
  if (m_polling) {
    support::logger()->info("智能投注上一次轮询仍在处理，本次跳过，避免开奖时重复挤占界面线程");
    return;
  }
  m_polling = true;
  Timing timing;
  DrawRows rows;
  try {
    rows = m_hooks.draws()(m_hooks.lottery(), support::POLL_DRAW_LIMIT);
  } catch (...) {
    support::logger()->warn("轮询获取开奖数据失败：{}",
                            support::failure_text(std::current_exception()));
    count_error("连续 {} 次获取开奖数据失败，引擎保持运行并等待数据源恢复");
    finish();
    return;
  }
  m_hooks.note_draw_times(rows);
  // Suspended only once the fetch has succeeded, so the early return above leaves nothing to
  // resume.
  m_metrics_index.suspend_updates();
  timing.step("获取开奖数据");
  if (m_hooks.running() && !rows.empty()) {
    try {
      run_steps(rows, timing);
    } catch (...) {
      support::logger()->error("智能投注轮询处理失败：{}",
                               support::failure_text(std::current_exception()));
      count_error("连续 {} 次处理开奖失败，引擎保持运行并等待下一轮自动恢复");
    }
  }
  // Reached even when run_steps() threw, so the suspension always gets its resume. The refresh has
  // its own catch because finish() must still run: otherwise m_polling would stay set and later
  // polls would all be skipped.
  if (m_metrics_index.resume_updates()) {
    try {
      m_hooks.update_metrics(true);
    } catch (...) {
      support::logger()->error("智能投注统一更新指标失败：{}",
                               support::failure_text(std::current_exception()));
    }
    timing.step("统一更新指标");
  }
  const double total = support::elapsed_ms(timing.started);
  if (total >= 500.0) {
    support::logger()->warn("智能投注轮询耗时 {:.1f}ms{}", total, timing.slow_steps());
  }
  finish();
}

// Failures one to five are left to the caller's own log line; from the sixth on, the count is put
// into the given format. fmt::runtime is needed because that format is a parameter, not a
// compile-time constant.
void EnginePoll::count_error(const char* repeated_error) {
  ++m_consecutive_errors;
  if (m_consecutive_errors >= 6) {
    support::logger()->error(fmt::runtime(repeated_error), m_consecutive_errors);
  }
}

void EnginePoll::run_steps(const DrawRows& rows, Timing& timing) {
  m_consecutive_errors = 0;
  const QString latest = betting_issue_numbering::latest_draw_issue(rows);
  correct_pending_daily_period_issues();
  timing.step("修正待开奖期号");
  if (!m_hooks.simulate()) {
    m_judge.recover_stale_real_pending(latest, rows, false);
    timing.step("恢复旧期真实结算");
  }
  const std::vector<QString> order = m_hooks.scheme_order();
  for (const QString& id : order) {
    // Judging may end the run, so this is asked again before each scheme.
    if (!m_hooks.running()) break;
    SchemeRuntimeState* state = m_hooks.state(id);
    if (state == nullptr || !state->is_active || !keep_if_cached(id, *state)) continue;
    const double judging = 时钟::单调秒();
    m_judge.judge_scheme(id, rows, latest);
    const double judged_ms = support::elapsed_ms(judging);
    if (judged_ms >= 250.0) {
      const SchemePtr scheme = m_hooks.scheme(id);
      support::logger()->warn("智能投注单方案开奖判定耗时 {:.1f}ms：方案 {}，期号 {}", judged_ms,
                              scheme ? scheme->scheme_name : id,
                              latest.isEmpty() ? QStringLiteral("未知") : latest);
    }
  }
  m_judge.apply_return_strategies();
  timing.step("检查开奖");
  if (!m_hooks.running()) return;
  std::vector<std::pair<QString, QString>> tasks;
  for (const QString& id : m_hooks.scheme_order()) {
    if (!m_hooks.running()) return;
    SchemeRuntimeState* state = m_hooks.state(id);
    if (state == nullptr || !state->is_active || !keep_if_cached(id, *state)) continue;
    if (state->pending_number_refresh || m_queue.has_scheduled(id)) continue;
    // The newest drawn issue wins; without one, the scheme's own last drawn issue serves, then its
    // last bet issue.
    const QString base = !latest.isEmpty()                   ? latest
                         : !state->last_draw_issue.isEmpty() ? state->last_draw_issue
                                                             : state->last_bet_issue;
    const QString next = m_hooks.next_issue_after(base);
    if (m_book.has_pending(id)) continue;
    // Polls recur many times within one issue, so an issue already bet on is not queued again.
    if (!next.isEmpty() && next != state->last_bet_issue) tasks.emplace_back(id, next);
  }
  m_queue.queue(tasks);
  timing.step("自动下注");
  m_hooks.update_metrics(false);
  timing.step("更新指标");
}

// Deactivates a state whose scheme is gone and records the reason, so later rounds skip it at the
// is_active test.
bool EnginePoll::keep_if_cached(const QString& scheme_id, SchemeRuntimeState& state) {
  if (m_hooks.scheme(scheme_id)) return true;
  state.is_active = false;
  state.pause_reason = QStringLiteral("方案不存在");
  return false;
}

// The order matters: m_polling drops first so that deliveries are not held again, and a stopped
// run's state is released before anything is delivered. Both held lists are swapped out before
// use, so a poll started during delivery collects into fresh ones.
void EnginePoll::finish() {
  m_last_finished = 时钟::单调秒();
  m_polling = false;
  if (m_release_after) m_hooks.release_run_state();
  // What arrived in a nested event loop of the poll, in arrival order.
  const std::vector<CycleNumbersResult> results = std::exchange(m_held_results, {});
  for (const CycleNumbersResult& result : results) {
    if (!m_hooks.running() || m_polling) break;
    m_hooks.deliver(result);
  }
  const std::vector<std::pair<QString, QString>> tasks = std::exchange(m_held_bets, {});
  if (m_hooks.running() && !tasks.empty()) m_queue.queue(tasks);
}

int EnginePoll::correct_pending_daily_period_issues() {
  const std::vector<RecordPtr> pending = m_book.all_pending();
  int corrected = 0;
  for (const RecordPtr& record : pending) {
    const auto correction =
        betting_issue_numbering::pending_issue_correction(*record, m_hooks.lottery());
    if (!correction) continue;
    betting_issue_numbering::apply_issue_correction(*record, m_hooks.state(record->scheme_id),
                                                    *correction);
    // Filed again after the change, because index() finds a moved record by comparing its present
    // key with the one it was filed under. The loop walks its own copy of the pending list, so
    // this refiling cannot disturb it.
    m_book.index(record);
    ++corrected;
    m_hooks.updated(*record, correction->message());
  }
  if (corrected > 0) m_hooks.schedule_save();
  return corrected;
}

}  // namespace betting_engine_poll
