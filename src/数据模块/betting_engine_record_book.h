#pragma once

#include "common/decimal.h"
#include "数据模块/betting_bet_queue.h"
#include "数据模块/betting_engine_metrics.h"
#include "数据模块/betting_engine_records.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The betting engine's records of the session, in bet order, and what it
// looks them up by: the records it holds, the (scheme, issue) keys taken, the records of each
// issue, the undrawn ones by scheme and issue, the issues each scheme has judged in this run and
// the profit over every judged record. The records are shared with the engine's callers on its
// thread: a record changed in place (a judgement, a corrected issue; never its scheme) is
// re-indexed through this book, which is how the book knows the records changed since the metrics
// last read them. The book keeps the key it indexed each record under, so a record whose issue
// changed leaves its old entries, not the new ones.
namespace betting_engine_record_book {

using betting_engine_records::BetRecord;
using RecordPtr = std::shared_ptr<BetRecord>;

class EngineRecordBook {
 public:
  const std::vector<RecordPtr>& records() const { return m_records; }
  std::vector<RecordPtr> records_of(const QString& scheme_id) const;
  bool contains(const RecordPtr& record) const { return m_listed.count(record.get()) > 0; }
  // Whether the record is the last of its scheme's in bet order, whatever its issue says now.
  bool latest_of_scheme(const RecordPtr& record) const;
  // The trimmed issue of the scheme's last record in bet order; empty when it has none.
  QString latest_issue(const QString& scheme_id) const;
  bool recorded(const betting_bet_queue::BetKey& key) const { return m_keys.count(key) > 0; }
  std::size_t size() const { return m_records.size(); }
  // The records with what changed since the metrics last read them.
  betting_engine_metrics::LedgerView metrics_view() const { return {m_records, m_changes}; }
  void forget_changes() { m_changes.forget(); }

  // A new record at the end, indexed.
  void add(const RecordPtr& record);
  // The record out of the session and every index it was put in.
  void remove(const RecordPtr& record);
  // The session's records replaced by loaded ones, the indexes and the judged profit rebuilt.
  void replace(std::vector<RecordPtr> records);
  // Records, indexes, judged issues and profit emptied.
  void clear();

  // Indexes of a record whose issue or status changed: one indexed under
  // another issue leaves that one's entries first.
  void index(const RecordPtr& record);
  void unindex_pending(const RecordPtr& record);

  // The undrawn records of a scheme (of one issue when given). Records that
  // are no longer undrawn leave the index; a record whose issue changed is
  // indexed under its new one.
  std::vector<RecordPtr> pending(const QString& scheme_id, const QString& issue = {});
  bool has_pending(const QString& scheme_id) { return !pending(scheme_id).empty(); }
  bool has_pending_issue(const QString& issue);
  std::vector<RecordPtr> all_pending() const;
  std::vector<RecordPtr> pending_real() const;
  std::size_t pending_count() const;
  // The amount of a scheme's undrawn real bets.
  Decimal unsettled_real_exposure(const QString& scheme_id) const;
  // The undrawn records leave the index and are handed back (a run ended).
  std::vector<RecordPtr> take_pending();
  std::vector<RecordPtr> at_issue(const QString& issue) const;

  bool is_judged(const QString& scheme_id, const QString& issue) const;
  void mark_judged(const QString& scheme_id, const QString& issue);
  void forget_judged() { m_judged_issues.clear(); }
  const Decimal& judged_profit_total() const { return m_judged_profit_total; }
  void add_judged_profit(const Decimal& profit) { m_judged_profit_total += profit; }

 private:
  // Where a record was indexed (scheme, issue) and whether it is listed in
  // m_pending there: a record the caller changed in place is still found
  // where it was put, without a walk.
  struct Indexed {
    betting_bet_queue::BetKey key;
    bool pending = false;
  };

  // The issues a scheme judged, oldest first (an issue again for each record
  // of it), at most a limit of them, and how often each is among them.
  struct JudgedIssues {
    std::deque<QString> order;
    std::unordered_map<QString, std::size_t> count;
  };

  void clear_indexes();
  // The record out of m_keys, m_by_issue and m_pending, from where it was indexed.
  void unindex(const BetRecord* record);
  void unlist_pending(const BetRecord* record, const betting_bet_queue::BetKey& at);

  std::vector<RecordPtr> m_records;
  std::unordered_set<const BetRecord*> m_listed;  // the records m_records holds
  // The records indexed under each key: loaded records may share one.
  std::map<betting_bet_queue::BetKey, std::size_t> m_keys;
  std::map<QString, std::vector<RecordPtr>> m_by_issue;
  std::map<QString, std::map<QString, std::vector<RecordPtr>>> m_pending;
  std::unordered_map<const BetRecord*, Indexed> m_indexed_at;
  std::map<QString, JudgedIssues> m_judged_issues;
  Decimal m_judged_profit_total;  // over every record of the session judged 中 or 挂
  betting_engine_metrics::LedgerChanges m_changes;
};

}  // namespace betting_engine_record_book
