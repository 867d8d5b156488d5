/*
 * Keeps betting statistics over a ledger of records without recounting it on each update. Every
 * record leaves a snapshot of what it contributed, so a changed one is taken out with its old
 * figures and put back with its new ones. An update goes through begin_update, then finish_update,
 * which first syncs the index with the ledger and then refreshes a per-issue curve of running
 * profit. Changed issues are marked dirty on the way, and the curve is recomputed only from the
 * earliest of them. When the ledger no longer matches the remembered places, everything is rebuilt
 * from the first record.
 */
#include "数据模块/betting_engine_metrics.h"

#include "日志模块/日志工具.h"

#include <QElapsedTimer>

#include <algorithm>

namespace betting_engine_metrics {

namespace betting_engine_metrics_detail {

constexpr const char* kLogger = "betting_engine";
constexpr qint64 kSlowUpdateMs = 120;

// Accepts ASCII digits only, so an issue written with other Unicode digits, or an empty one, is
// ordered as text.
bool all_digits(const QString& text) {
  if (text.isEmpty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void sort_keys(std::vector<IssueKey>& keys) {
  std::stable_sort(keys.begin(), keys.end(), issue_key_before);
}

}  // namespace betting_engine_metrics_detail

using namespace betting_engine_metrics_detail;
using betting_engine_records::DrawStatus;
using betting_engine_records::is_judged;

// Numeric issues (group 0) come before text ones. With leading zeros gone, a shorter digit string
// is the smaller number, so "99" sorts before "100" without converting, and issue numbers too long
// for an integer cannot overflow.
bool IssueSortKey::operator<(const IssueSortKey& other) const {
  if (group != other.group) return group < other.group;
  if (group == 0) {
    if (digits.size() != other.digits.size()) return digits.size() < other.digits.size();
    return digits < other.digits;
  }
  return text < other.text;
}

IssueSortKey financial_issue_sort_key(const QString& issue_number) {
  if (!all_digits(issue_number)) return {1, {}, issue_number};
  // Stops one short of the end so that an all-zero issue keeps a digit: "007" becomes "7" and
  // "000" becomes "0".
  qsizetype first = 0;
  while (first + 1 < issue_number.size() && issue_number.at(first) == QLatin1Char('0')) ++first;
  return {0, issue_number.mid(first), {}};
}

// Orders by issue first and by the key's first part only on a tie. The issue order must hold for
// the curve, since its running profit adds up in this sequence.
bool issue_key_before(const IssueKey& a, const IssueKey& b) {
  const IssueSortKey ka = financial_issue_sort_key(a.second);
  const IssueSortKey kb = financial_issue_sort_key(b.second);
  if (ka < kb) return true;
  if (kb < ka) return false;
  return a.first < b.first;
}

// Adds a snapshot's share to the counters, or takes it out when direction is negative. Taking out
// is exact only if the snapshot is the same one that was added. A pending bet of 10 judged with a
// profit of 8 is undone and redone: the bet total ends unchanged, the profit total gains 8 and the
// issue's pending count drops by one.
void EngineMetricsIndex::apply_snapshot(const RecordMetricsSnapshot& snapshot, int direction) {
  const std::int64_t sign = direction >= 0 ? 1 : -1;
  const Decimal signed_one(sign);
  const bool judged = is_judged(snapshot.draw_status);
  if (!snapshot.issue_number.isEmpty()) {
    adjust_counter(m_bet_issue_counts, snapshot.issue_number, sign);
  }
  if (judged) {
    m_total_judged += sign;
    if (snapshot.draw_status == DrawStatus::中) m_total_hits += sign;
  }
  // Real records count towards issues, judgements and hits above, but stay out of every money
  // total and out of the curve.
  if (snapshot.is_real) return;
  m_simulate_bet_total += signed_one * snapshot.bet_amount;
  if (judged) m_simulate_profit_total += signed_one * snapshot.profit_loss;
  // A simulated record without an issue is in the overall totals but has no place on the curve.
  if (snapshot.issue_number.isEmpty()) return;
  // Marked on removal as well as on adding, so a record that moves to another issue has both its
  // old and its new issue recomputed.
  m_financial_dirty.insert(snapshot.issue_key);
  adjust_decimal_counter(m_simulate_issue_bets, snapshot.issue_key,
                         signed_one * snapshot.bet_amount);
  if (judged) {
    adjust_decimal_counter(m_simulate_issue_profits, snapshot.issue_key,
                           signed_one * snapshot.profit_loss);
  } else {
    adjust_counter(m_simulate_issue_pending, snapshot.issue_key, sign);
  }
}

// Clears everything derived from the ledger. The session streaks and the suspend state are left
// alone, because replaying the records would not restore them.
void EngineMetricsIndex::reset_record_index() {
  m_cursor = 0;
  m_snapshots.clear();
  m_pending.clear();
  m_simulate_bet_total = Decimal(0);
  m_simulate_profit_total = Decimal(0);
  m_total_hits = 0;
  m_total_judged = 0;
  m_bet_issue_counts.clear();
  m_simulate_issue_bets.clear();
  m_simulate_issue_profits.clear();
  m_simulate_issue_pending.clear();
  m_financial_order.clear();
  m_financial_positions.clear();
  m_financial_prefixes.clear();
  m_financial_dirty.clear();
}

void EngineMetricsIndex::apply_record(const BetRecord& record, qsizetype place) {
  const RecordMetricsSnapshot now = RecordMetricsSnapshot::of(record);
  const auto stored = m_snapshots.constFind(record.record_id);
  // An unchanged record is skipped here, which also keeps its issue from being marked dirty for
  // nothing.
  if (stored == m_snapshots.cend() || !(*stored == now)) {
    if (stored != m_snapshots.cend()) apply_snapshot(*stored, -1);
    apply_snapshot(now, 1);
    m_snapshots.insert(record.record_id, now);
  }
  if (is_judged(record.draw_status)) {
    m_pending.remove(record.record_id);
  } else {
    // The place is stored even when the snapshot did not change, since a rebuild may find the
    // record at a different position.
    m_pending.insert(record.record_id, place);
  }
}

void EngineMetricsIndex::rebuild_from_ledger(LedgerView ledger) {
  ++m_full_rebuilds;
  reset_record_index();
  for (qsizetype place = 0; place < ledger.size(); ++place) apply_record(ledger[place], place);
  m_cursor = ledger.size();
}

// Rereads a pending record at its remembered place. False means another record, or none, is there
// now, and the caller has to rebuild.
bool EngineMetricsIndex::reapply_pending(LedgerView ledger, const QString& record_id,
                                         qsizetype place) {
  if (place >= m_cursor) return true;  // met with the new records
  if (place >= ledger.size() || ledger[place].record_id != record_id) return false;
  apply_record(ledger[place], place);
  return true;
}

// Brings the index level with the ledger, where m_cursor is the number of rows already read. A
// ledger shorter than that has lost rows, so no remembered place can be relied on.
void EngineMetricsIndex::sync_record_index(LedgerView ledger) {
  const qsizetype length = ledger.size();
  const LedgerChanges* changes = ledger.changes();
  if (m_cursor > length || (changes != nullptr && changes->everything())) {
    rebuild_from_ledger(ledger);
    return;
  }
  // The unjudged records that can have changed first (their judgement may
  // have come), then the new ones; a pending record no longer where it was
  // means the ledger changed under the index.
  if (changes == nullptr) {
    // Iterates over a copy because apply_record inserts into and removes from m_pending during the
    // loop.
    const auto pending = m_pending;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
      if (!reapply_pending(ledger, it.key(), it.value())) {
        rebuild_from_ledger(ledger);
        return;
      }
    }
  } else {
    for (const QString& id : changes->record_ids()) {
      const auto pending = m_pending.constFind(id);
      // A judged record the index holds is not looked at again by place: one
      // changed or removed under the index asks for a rebuild. An id the
      // index never met is a new record, met below.
      const bool in_place = pending != m_pending.cend()
                                ? reapply_pending(ledger, id, pending.value())
                                : !m_snapshots.contains(id);
      if (!in_place) {
        rebuild_from_ledger(ledger);
        return;
      }
    }
  }
  for (qsizetype place = m_cursor; place < length; ++place) apply_record(ledger[place], place);
  m_cursor = length;
  // There must be one snapshot per row. With 10 rows indexed, an eleventh carrying a known id
  // leaves 10 snapshots against 11 rows, and the index is rebuilt.
  if (m_snapshots.size() != length) rebuild_from_ledger(ledger);
}

// Returns the curve's last prefix, which holds the running profit and the extremes up to and
// including the newest issue. As each place keeps its own prefix, a change at place 4 restarts
// from the prefix of place 3 and leaves the earlier ones as they are.
FinancialMetricsPrefix EngineMetricsIndex::refresh_financial_prefix() {
  std::optional<qsizetype> rebuild_from;
  // Every change of an issue's sums marks it dirty, so the dirty keys are
  // the only ones that can have entered or left the curve.
  bool removed = false;
  std::vector<IssueKey> added;
  for (const auto& key : std::as_const(m_financial_dirty)) {
    const bool has_amount = m_simulate_issue_bets.contains(key);
    const bool on_curve = m_financial_positions.contains(key);
    if (on_curve && !has_amount) removed = true;
    if (!on_curve && has_amount) added.push_back(key);
  }
  const auto resort_all = [this] {
    m_financial_order.clear();
    for (auto it = m_simulate_issue_bets.cbegin(); it != m_simulate_issue_bets.cend(); ++it) {
      m_financial_order.push_back(it.key());
    }
    sort_keys(m_financial_order);
  };
  if (removed) {
    resort_all();
    rebuild_from = 0;
  } else if (!added.empty()) {
    sort_keys(added);
    // Keys that all sort at or after the current end can be appended. With a curve ending at issue
    // 105, 106 and 107 are appended, while a late 103 forces a full re-sort.
    if (m_financial_order.empty() || !issue_key_before(added.front(), m_financial_order.back())) {
      rebuild_from = std::ssize(m_financial_order);
      m_financial_order.insert(m_financial_order.end(), added.begin(), added.end());
    } else {
      resort_all();
      rebuild_from = 0;
    }
  }
  if (rebuild_from) {
    // Appended keys only need their own places; a re-sort moves every key.
    if (*rebuild_from == 0) m_financial_positions.clear();
    for (qsizetype place = *rebuild_from; place < std::ssize(m_financial_order); ++place) {
      m_financial_positions.insert(m_financial_order[static_cast<std::size_t>(place)], place);
    }
  }
  // Lowers the starting point to the earliest changed issue. This needs the positions updated
  // above, so that new keys are found too.
  for (const auto& key : std::as_const(m_financial_dirty)) {
    const auto position = m_financial_positions.constFind(key);
    if (position == m_financial_positions.cend()) continue;
    rebuild_from = std::min(rebuild_from.value_or(*position), *position);
  }
  m_financial_dirty.clear();

  if (!rebuild_from) {
    return m_financial_prefixes.empty() ? FinancialMetricsPrefix{} : m_financial_prefixes.back();
  }
  qsizetype start = *rebuild_from;
  // A start beyond the stored prefixes has no predecessor to continue from, so the curve is
  // computed from the beginning.
  if (std::ssize(m_financial_prefixes) < start) start = 0;
  FinancialMetricsPrefix prefix = start == 0
                                      ? FinancialMetricsPrefix{}
                                      : m_financial_prefixes[static_cast<std::size_t>(start - 1)];
  m_financial_prefixes.resize(static_cast<std::size_t>(start));
  for (qsizetype place = start; place < std::ssize(m_financial_order); ++place) {
    const IssueKey& key = m_financial_order[static_cast<std::size_t>(place)];
    const Decimal amount = m_simulate_issue_bets.value(key, Decimal(0));
    // The largest bet counts pending issues too, unlike the profit below. The strict comparison
    // leaves a tie with the earlier issue, as it does for the profit and loss extremes.
    if (amount > prefix.max_issue_bet) {
      prefix.max_issue_bet = amount;
      prefix.max_issue_bet_issue = key.second;
    }
    // An issue counts on the curve once all its simulated records are judged.
    if (!m_simulate_issue_pending.contains(key)) {
      prefix.cumulative_profit += m_simulate_issue_profits.value(key, Decimal(0));
      if (prefix.cumulative_profit > prefix.max_profit) {
        prefix.max_profit = prefix.cumulative_profit;
        prefix.max_profit_issue = key.second;
      }
      if (prefix.cumulative_profit < prefix.max_loss) {
        prefix.max_loss = prefix.cumulative_profit;
        prefix.max_loss_issue = key.second;
      }
    }
    m_financial_prefixes.push_back(prefix);
  }
  return m_financial_prefixes.empty() ? FinancialMetricsPrefix{} : m_financial_prefixes.back();
}

// Has to run after a streak grows and before it is reset, or the peak is lost: hits of 3 falling
// back to 0 still leave a maximum of 3. The scheme keeps its own peak, and the index keeps the
// highest across the schemes passed in.
void EngineMetricsIndex::record_session_streak(SchemeRuntimeState& state) {
  state.max_consecutive_hit = std::max(state.max_consecutive_hit, state.consecutive_hit);
  state.max_consecutive_miss = std::max(state.max_consecutive_miss, state.consecutive_miss);
  m_session_max_hit = std::max(m_session_max_hit, state.consecutive_hit);
  m_session_max_miss = std::max(m_session_max_miss, state.consecutive_miss);
}

void EngineMetricsIndex::reset_session_streaks() {
  m_session_max_hit = 0;
  m_session_max_miss = 0;
}

// Returns true only when the last suspension ends and an update was refused meanwhile; the caller
// then has to run it. The dirty mark stays until begin_update clears it.
bool EngineMetricsIndex::resume_updates() {
  if (m_suspended > 0) --m_suspended;
  return m_suspended == 0 && m_dirty;
}

// A refused update is remembered, not queued, so many refusals lead to one later update. A forced
// one runs despite the suspension and clears the mark.
bool EngineMetricsIndex::begin_update(bool force) {
  if (m_suspended > 0 && !force) {
    m_dirty = true;
    return false;
  }
  m_dirty = false;
  return true;
}

void EngineMetricsIndex::finish_update(EngineMetrics& metrics, LedgerView ledger) {
  QElapsedTimer timer;
  timer.start();
  // Has to come before any total is read, and before the curve refresh, which works from the dirty
  // issues it marks.
  sync_record_index(ledger);
  metrics.simulate_profit = m_simulate_profit_total;
  metrics.simulate_bet = m_simulate_bet_total;
  const FinancialMetricsPrefix curve = refresh_financial_prefix();
  metrics.simulate_max_profit = curve.max_profit;
  metrics.simulate_max_profit_issue = curve.max_profit_issue;
  metrics.simulate_max_loss = curve.max_loss;
  metrics.simulate_max_loss_issue = curve.max_loss_issue;
  metrics.simulate_max_issue_bet = curve.max_issue_bet;
  metrics.simulate_max_issue_bet_issue = curve.max_issue_bet_issue;
  metrics.max_consecutive_hit = m_session_max_hit;
  metrics.max_consecutive_miss = m_session_max_miss;
  metrics.total_bet_issues = m_bet_issue_counts.size();
  metrics.total_records = ledger.size();
  // A percentage over real and simulated records alike: 3 hits in 8 judged give 300 / 8 = 37.5.
  // With nothing judged it is 0, which avoids dividing by zero.
  metrics.accuracy =
      m_total_judged > 0 ? Decimal(m_total_hits * 100) / Decimal(m_total_judged) : Decimal(0);
  // The index holds no real money sums, so each update overwrites whatever these two fields held
  // with zero.
  metrics.real_profit = Decimal(0);
  metrics.real_bet = Decimal(0);
  const qint64 elapsed = timer.elapsed();
  if (elapsed >= kSlowUpdateMs) {
    获取日志器(kLogger)->warn("智能投注指标统计耗时 {:.1f}ms：记录数 {}，已投注期数 {}",
                              static_cast<double>(elapsed), metrics.total_records,
                              metrics.total_bet_issues);
  }
}

}  // namespace betting_engine_metrics
