/*
 * Places queued bets in small timed batches and tracks delayed bets by key. queue() filters the
 * tasks and starts one chain of batch timers; process_batch() checks each task again, places it
 * and re-arms itself until the queue is empty. m_processing marks a live chain, m_epoch disables
 * timers armed before a clear(), and the generation hook ties tasks to the run that made them.
 * Apart from `drained`, the hooks are called without a check and must be set.
 */
#include "数据模块/betting_bet_queue.h"

#include "common/延后执行.h"
#include "日志模块/日志工具.h"

#include <QElapsedTimer>

namespace betting_bet_queue {

namespace betting_bet_queue_detail {

const 日志器& logger() {
  static const 日志器 log = 获取日志器("betting_engine");
  return log;
}

}  // namespace betting_bet_queue_detail

std::optional<BetKey> bet_key(const QString& scheme_id, const QString& issue_number) {
  const QString scheme = scheme_id.trimmed();
  const QString issue = issue_number.trimmed();
  if (scheme.isEmpty() || issue.isEmpty()) {
    return std::nullopt;
  }
  return BetKey{scheme, issue};
}

BetQueue::BetQueue(QObject* context, Hooks hooks) : m_context(context), m_hooks(std::move(hooks)) {}

void BetQueue::queue(const std::vector<std::pair<QString, QString>>& tasks) {
  const long long generation = m_hooks.generation();
  bool added = false;
  for (const auto& [scheme_id, issue] : tasks) {
    const std::optional<BetKey> key = bet_key(scheme_id, issue);
    if (!key || m_hooks.recorded(*key) || is_scheduled(*key) || is_queued(*key)) {
      continue;
    }
    // m_task_keys mirrors m_tasks for quick lookup. Inserting at once also drops a duplicate later
    // in the same call.
    m_task_keys.insert(*key);
    m_tasks.push_back({key->first, key->second, *key, generation});
    added = true;
  }
  // A live chain will reach the new tasks by itself; a second one would exceed the batch pace.
  if (!added || m_processing) {
    return;
  }
  m_processing = true;
  const long long epoch = m_epoch;
  时钟::延后执行(m_context, 0, [this, epoch] { process_batch(epoch); });
}

// Delayed bets are not touched. Since the old batch timer cannot be cancelled here, the raised
// epoch turns it into a no-op, and the next queue() can start a new chain.
void BetQueue::clear() {
  m_tasks.clear();
  m_task_keys.clear();
  m_processing = false;
  ++m_epoch;
}

bool BetQueue::is_queued(const BetKey& key) const { return m_task_keys.count(key) > 0; }

void BetQueue::process_batch(long long epoch) {
  if (epoch != m_epoch) {
    return;
  }
  if (!m_hooks.running()) {
    clear();
    return;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  for (int taken = 0; taken < BATCH_SIZE && !m_tasks.empty(); ++taken) {
    // Copied, because pop_front() destroys the element while the task is still needed for place().
    const BetTask task = m_tasks.front();
    m_tasks.pop_front();
    m_task_keys.erase(task.key);
    // Things may have changed since the task was queued, so the checks run again. A dropped task
    // still uses one of the batch's three places.
    if (task.generation != m_hooks.generation() || !m_hooks.may_bet(task.scheme_id) ||
        m_hooks.recorded(task.key) || is_scheduled(task.key)) {
      continue;
    }
    m_hooks.place(task);
    // place() may stop the engine or clear the queue; the batch then ends without arming a timer
    // or calling `drained`.
    if (!m_hooks.running() || epoch != m_epoch) {
      clear();
      return;
    }
  }
  if (!m_tasks.empty()) {
    时钟::延后执行(m_context, BATCH_INTERVAL_MS, [this, epoch] { process_batch(epoch); });
    return;
  }
  // Reset before the hook runs: if `drained` queues more bets, queue() must see no live chain, or
  // the new tasks would have no timer.
  m_processing = false;
  if (m_hooks.drained) {
    m_hooks.drained();
  }
  // Measures this last batch and the `drained` hook only, not the whole chain with its pauses.
  const double ms = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
  if (ms >= 250.0) {
    betting_bet_queue_detail::logger()->warn("智能投注自动下注分批处理耗时 {:.1f}ms", ms);
  }
}

bool BetQueue::schedule_delayed(const BetKey& key, int delay_ms, std::function<void()> fire) {
  if (m_hooks.recorded(key) || is_scheduled(key)) {
    return false;
  }
  // The key is reserved before the timer is armed, so a second request during the delay gets
  // false.
  m_scheduled_keys.insert(key);
  const long long generation = m_hooks.generation();
  时钟::延后执行(m_context, delay_ms, [this, key, generation, fire = std::move(fire)] {
    // A timer of an earlier run finds its key already forgotten by the stop.
    if (generation != m_hooks.generation()) {
      return;
    }
    m_scheduled_keys.erase(key);
    fire();
  });
  return true;
}

bool BetQueue::is_scheduled(const BetKey& key) const { return m_scheduled_keys.count(key) > 0; }

bool BetQueue::has_scheduled(const QString& scheme_id) const {
  const QString id = scheme_id.trimmed();
  for (const BetKey& key : m_scheduled_keys) {
    if (key.first == id) {
      return true;
    }
  }
  return false;
}

void BetQueue::unschedule(const BetKey& key) { m_scheduled_keys.erase(key); }

void BetQueue::forget_scheduled(const QString& scheme_id) {
  if (scheme_id.isEmpty()) {
    m_scheduled_keys.clear();
    return;
  }
  for (auto it = m_scheduled_keys.begin(); it != m_scheduled_keys.end();) {
    // erase() returns the following iterator, which keeps the loop valid while keys are removed.
    it = it->first == scheme_id.trimmed() ? m_scheduled_keys.erase(it) : std::next(it);
  }
}

}  // namespace betting_bet_queue
