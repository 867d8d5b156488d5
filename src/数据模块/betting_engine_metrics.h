#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_records.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The engine-wide metrics, kept incrementally: every record is projected on
// a small snapshot, the snapshots feed running totals and per-issue sums, and
// the simulated money curve is a list of per-issue prefixes recomputed only
// from the earliest issue that changed. Records are known by their
// `record_id`, which the ledger keeps unique; a removal or a replacement
// makes the next sync rebuild everything from the ledger.
namespace betting_engine_metrics {

using betting_engine_records::BetRecord;
using betting_engine_records::EngineMetrics;
using betting_engine_records::FinancialMetricsPrefix;
using betting_engine_records::IssueKey;
using betting_engine_records::RecordMetricsSnapshot;
using betting_engine_records::SchemeRuntimeState;
using Ledger = std::vector<BetRecord>;
using SharedLedger = std::vector<std::shared_ptr<BetRecord>>;

// What changed in a ledger since the index last read it: the records
// changed in place, re-indexed or removed (by `record_id`), or everything.
class LedgerChanges {
 public:
  void note(const QString& record_id) {
    if (!m_everything) m_record_ids.insert(record_id);
  }
  void note_everything() {
    m_everything = true;
    m_record_ids.clear();
  }
  void forget() {
    m_everything = false;
    m_record_ids.clear();
  }
  bool everything() const { return m_everything; }
  const QSet<QString>& record_ids() const { return m_record_ids; }

 private:
  QSet<QString> m_record_ids;
  bool m_everything = false;
};

// The records an update reads, by reference: a list of values or the
// engine's list of shared records. Nothing is copied, so an update costs
// the changed records, not the ledger's length. A view without its changes
// lets any unjudged record have changed.
class LedgerView {
 public:
  LedgerView() = default;                                  // no records
  LedgerView(const Ledger& ledger) : m_values(&ledger) {}  // NOLINT(google-explicit-constructor)
  LedgerView(const SharedLedger& ledger)                   // NOLINT(google-explicit-constructor)
      : m_shared(&ledger) {}
  LedgerView(const SharedLedger& ledger, const LedgerChanges& changes)
      : m_shared(&ledger), m_changes(&changes) {}
  const LedgerChanges* changes() const { return m_changes; }
  qsizetype size() const {
    if (m_values != nullptr) return std::ssize(*m_values);
    return m_shared != nullptr ? std::ssize(*m_shared) : 0;
  }
  const BetRecord& operator[](qsizetype place) const {
    const auto index = static_cast<std::size_t>(place);
    return m_values != nullptr ? (*m_values)[index] : *(*m_shared)[index];
  }

 private:
  const Ledger* m_values = nullptr;
  const SharedLedger* m_shared = nullptr;
  const LedgerChanges* m_changes = nullptr;
};

// Digits-only issues first, in numeric order, then the others in text order.
struct IssueSortKey {
  int group = 0;   // 0 numeric, 1 other
  QString digits;  // numeric: without leading zeros
  QString text;    // other: the text itself
  bool operator<(const IssueSortKey& other) const;
  bool operator==(const IssueSortKey& other) const = default;
};
IssueSortKey financial_issue_sort_key(const QString& issue_number);
// The issue order of curve keys: the issue, then the lottery code.
bool issue_key_before(const IssueKey& a, const IssueKey& b);

// Counters keep live entries only: an integer entry goes at 0 or below, a
// decimal entry when it is exactly 0.
template <typename Key>
void adjust_counter(QHash<Key, std::int64_t>& counter, const Key& key, std::int64_t delta) {
  const std::int64_t value = counter.value(key, 0) + delta;
  if (value <= 0) {
    counter.remove(key);
  } else {
    counter.insert(key, value);
  }
}
template <typename Key>
void adjust_decimal_counter(QHash<Key, Decimal>& counter, const Key& key, const Decimal& delta) {
  const Decimal value = counter.value(key, Decimal(0)) + delta;
  if (value.is_zero()) {
    counter.remove(key);
  } else {
    counter.insert(key, value);
  }
}

class EngineMetricsIndex {
 public:
  // Adds (direction >= 0) or removes a projection.
  void apply_snapshot(const RecordMetricsSnapshot& snapshot, int direction);
  // Empties the indexes; the next sync rebuilds them from the ledger.
  void reset_record_index();
  void sync_record_index(LedgerView ledger);
  FinancialMetricsPrefix refresh_financial_prefix();

  // Raises the state's and the run's longest streaks to its current ones.
  void record_session_streak(SchemeRuntimeState& state);
  void reset_session_streaks();
  std::int64_t session_max_consecutive_hit() const { return m_session_max_hit; }
  std::int64_t session_max_consecutive_miss() const { return m_session_max_miss; }

  // The draw poll and the replay hold updates back for the length of their
  // work; the end of the outermost hold tells whether one was asked for.
  void suspend_updates() { ++m_suspended; }
  bool resume_updates();
  bool updates_suspended() const { return m_suspended > 0; }

  // Recomputes `metrics` (all but `status`); false, and nothing changed,
  // while held back and not forced. The run's streaks are not read from the
  // states here: whoever changes a state's streak raises them.
  bool update_metrics(EngineMetrics& metrics, LedgerView ledger, bool force = false) {
    if (!begin_update(force)) return false;
    finish_update(metrics, ledger);
    return true;
  }

  // For tests and diagnostics.
  std::int64_t full_rebuild_count() const { return m_full_rebuilds; }
  qsizetype pending_record_count() const { return m_pending.size(); }

 private:
  bool begin_update(bool force);
  void finish_update(EngineMetrics& metrics, LedgerView ledger);
  void rebuild_from_ledger(LedgerView ledger);
  void apply_record(const BetRecord& record, qsizetype place);
  // False when the record is no longer at its place: the ledger changed under the index.
  bool reapply_pending(LedgerView ledger, const QString& record_id, qsizetype place);

  qsizetype m_cursor = 0;
  QHash<QString, RecordMetricsSnapshot> m_snapshots;
  QHash<QString, qsizetype> m_pending;  // record id → its place in the ledger when last seen
  Decimal m_simulate_bet_total;
  Decimal m_simulate_profit_total;
  std::int64_t m_total_hits = 0;
  std::int64_t m_total_judged = 0;
  QHash<QString, std::int64_t> m_bet_issue_counts;
  QHash<IssueKey, Decimal> m_simulate_issue_bets;
  QHash<IssueKey, Decimal> m_simulate_issue_profits;
  QHash<IssueKey, std::int64_t> m_simulate_issue_pending;
  std::vector<IssueKey> m_financial_order;
  QHash<IssueKey, qsizetype> m_financial_positions;
  std::vector<FinancialMetricsPrefix> m_financial_prefixes;
  QSet<IssueKey> m_financial_dirty;
  int m_suspended = 0;
  bool m_dirty = false;
  std::int64_t m_session_max_hit = 0;
  std::int64_t m_session_max_miss = 0;
  std::int64_t m_full_rebuilds = 0;
};

}  // namespace betting_engine_metrics
