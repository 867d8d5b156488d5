#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QObject;

// The automatic bets of the betting engine, spread out so that many schemes
// betting one issue never block the engine's thread: at most 3 per batch,
// 35 ms between batches. A (scheme, issue) key is queued, then (with a bet
// delay) scheduled, then recorded, and every step refuses a key that is
// already further on, so a scheme never gets two records for one issue. Every
// task and delayed bet carries the run generation it was made under and is
// dropped once that changed. The timers are the project's delayed work, so
// tests run them in virtual time.
namespace betting_bet_queue {

// (scheme id, issue), both trimmed.
using BetKey = std::pair<QString, QString>;
std::optional<BetKey> bet_key(const QString& scheme_id, const QString& issue_number);

inline constexpr int BATCH_SIZE = 3;
inline constexpr int BATCH_INTERVAL_MS = 35;

struct BetTask {
  QString scheme_id;
  QString issue_number;
  BetKey key;
  long long generation = 0;
};

class BetQueue {
 public:
  struct Hooks {
    std::function<bool()> running;
    std::function<long long()> generation;
    // A record of the key already exists.
    std::function<bool(const BetKey&)> recorded;
    // The scheme may bet now (present, active, not waiting for numbers, no
    // undrawn record).
    std::function<bool(const QString& scheme_id)> may_bet;
    std::function<void(const BetTask&)> place;
    // The queue ran empty.
    std::function<void()> drained;
  };

  BetQueue(QObject* context, Hooks hooks);

  // (scheme id, issue) pairs; keys already recorded, scheduled or queued are skipped.
  void queue(const std::vector<std::pair<QString, QString>>& tasks);
  void clear();
  bool is_queued(const BetKey& key) const;
  int queued_count() const { return static_cast<int>(m_tasks.size()); }
  bool processing() const { return m_processing; }

  // Delayed bets: the key waits on its timer; `fire` runs after the delay
  // unless the generation changed (the key is freed first either way).
  bool schedule_delayed(const BetKey& key, int delay_ms, std::function<void()> fire);
  bool is_scheduled(const BetKey& key) const;
  bool has_scheduled(const QString& scheme_id) const;
  void unschedule(const BetKey& key);
  void forget_scheduled(const QString& scheme_id = {});

 private:
  void process_batch(long long epoch);

  QObject* m_context;
  Hooks m_hooks;
  std::deque<BetTask> m_tasks;
  std::set<BetKey> m_task_keys;
  std::set<BetKey> m_scheduled_keys;
  bool m_processing = false;
  long long m_epoch = 0;  // raised by clear(): batch timers of before do nothing
};

}  // namespace betting_bet_queue
