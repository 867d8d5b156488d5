/*
 * Keeps the bet records in the order they were added, with indexes by scheme and issue and a
 * separate index of the undrawn ones. Records are shared and can change outside the book, so
 * m_indexed_at remembers under which key each was filed and whether it is listed as pending.
 * index() and unindex() keep the lists in step with that entry, while pending() repairs stale
 * listings as it meets them. Changes are also noted in m_changes. Judged issues are remembered
 * apart from the records, up to a limit per scheme.
 */
#include "数据模块/betting_engine_record_book.h"

#include "数据模块/betting_engine_support.h"

#include <algorithm>
#include <utility>

namespace betting_engine_record_book_file {

constexpr std::size_t kJudgedIssueLimit = 2000;

// Matches by address, so another record with equal fields stays; the order of the rest is kept,
// and an absent record changes nothing.
void remove_identity(std::vector<betting_engine_record_book::RecordPtr>& list,
                     const betting_engine_record_book::BetRecord* record) {
  auto it = std::find_if(list.begin(), list.end(),
                         [record](const auto& listed) { return listed.get() == record; });
  if (it != list.end()) list.erase(it);
}

}  // namespace betting_engine_record_book_file

namespace betting_engine_record_book {

namespace file = betting_engine_record_book_file;
using betting_engine_support::kHit;
using betting_engine_support::kMiss;
using betting_engine_support::kPending;

// An empty scheme id selects every record.
std::vector<RecordPtr> EngineRecordBook::records_of(const QString& scheme_id) const {
  if (scheme_id.isEmpty()) return m_records;
  std::vector<RecordPtr> result;
  for (const RecordPtr& record : m_records) {
    if (record->scheme_id == scheme_id) result.push_back(record);
  }
  return result;
}

// Latest means last added, whatever the issue numbers say. False when the scheme has no record at
// all.
bool EngineRecordBook::latest_of_scheme(const RecordPtr& record) const {
  // Withdrawals are rare and remove() walks the records anyway.
  const auto last = std::find_if(m_records.rbegin(), m_records.rend(), [&](const RecordPtr& own) {
    return own->scheme_id == record->scheme_id;
  });
  return last != m_records.rend() && last->get() == record.get();
}

QString EngineRecordBook::latest_issue(const QString& scheme_id) const {
  const auto last = std::find_if(m_records.rbegin(), m_records.rend(),
                                 [&](const RecordPtr& own) { return own->scheme_id == scheme_id; });
  return last == m_records.rend() ? QString() : (*last)->issue_number.trimmed();
}

void EngineRecordBook::add(const RecordPtr& record) {
  m_records.push_back(record);
  m_listed.insert(record.get());
  index(record);
}

void EngineRecordBook::remove(const RecordPtr& record) {
  m_changes.note(record->record_id);
  unindex(record.get());
  m_listed.erase(record.get());
  file::remove_identity(m_records, record.get());
}

// Indexes and the profit total are rebuilt from the new records, the total from hits and misses
// alone. Unlike clear(), this leaves m_judged_issues as it is.
void EngineRecordBook::replace(std::vector<RecordPtr> records) {
  m_records = std::move(records);
  m_changes.note_everything();
  clear_indexes();
  for (const RecordPtr& record : m_records) {
    m_listed.insert(record.get());
    index(record);
    if (record->draw_status == kHit || record->draw_status == kMiss) {
      m_judged_profit_total += record->profit_loss;
    }
  }
}

void EngineRecordBook::clear() {
  m_records.clear();
  m_changes.note_everything();
  clear_indexes();
  m_judged_issues.clear();
}

// m_listed and m_indexed_at are keyed by raw address, so they must be emptied before new records
// are filed: a new record at a reused address would otherwise pass for one already indexed.
void EngineRecordBook::clear_indexes() {
  m_listed.clear();
  m_keys.clear();
  m_by_issue.clear();
  m_pending.clear();
  m_indexed_at.clear();
  m_judged_profit_total = Decimal(0);
}

// Files a record or brings its filing up to date; a repeated call with nothing changed adds no
// second entry. It adds to the pending list but does not take a settled record off it: that is
// done by unindex_pending() or by the checks in pending(). A record without a key stays in
// m_records but in no index.
void EngineRecordBook::index(const RecordPtr& record) {
  m_changes.note(record->record_id);
  const auto key = betting_bet_queue::bet_key(record->scheme_id, record->issue_number);
  auto at = m_indexed_at.find(record.get());
  if (at != m_indexed_at.end() && (!key || at->second.key != *key)) {
    unindex(record.get());  // indexed under another issue: it moves
    // unindex() erased the entry, so the iterator is dead; end() makes the code below file the
    // record anew under its present key.
    at = m_indexed_at.end();
  }
  if (!key) return;
  if (at == m_indexed_at.end()) {
    at = m_indexed_at.emplace(record.get(), Indexed{*key}).first;
    ++m_keys[*key];
    m_by_issue[key->second].push_back(record);
  }
  if (record->draw_status == kPending && !at->second.pending) {
    at->second.pending = true;
    m_pending[key->first][key->second].push_back(record);
  }
}

// Takes the key it was filed under, not the record's present issue, which may have changed since.
// Emptied levels are erased, so a scheme stays in m_pending only while it has listed records.
void EngineRecordBook::unlist_pending(const BetRecord* record,
                                      const betting_bet_queue::BetKey& at) {
  auto scheme_it = m_pending.find(at.first);
  if (scheme_it == m_pending.end()) return;
  auto issue_it = scheme_it->second.find(at.second);
  if (issue_it == scheme_it->second.end()) return;
  file::remove_identity(issue_it->second, record);
  if (issue_it->second.empty()) scheme_it->second.erase(issue_it);
  if (scheme_it->second.empty()) m_pending.erase(scheme_it);
}

// Only the pending listing goes; the record can still be found through at_issue().
void EngineRecordBook::unindex_pending(const RecordPtr& record) {
  m_changes.note(record->record_id);
  auto at = m_indexed_at.find(record.get());
  if (at == m_indexed_at.end() || !at->second.pending) return;
  unlist_pending(record.get(), at->second.key);
  at->second.pending = false;
}

void EngineRecordBook::unindex(const BetRecord* record) {
  auto at = m_indexed_at.find(record);
  if (at == m_indexed_at.end()) return;
  // A reference into the entry itself, which is why that entry is erased last.
  const betting_bet_queue::BetKey& key = at->second.key;
  if (auto it = m_keys.find(key); it != m_keys.end() && --it->second == 0) m_keys.erase(it);
  if (auto it = m_by_issue.find(key.second); it != m_by_issue.end()) {
    file::remove_identity(it->second, record);
    if (it->second.empty()) m_by_issue.erase(it);
  }
  if (at->second.pending) unlist_pending(record, key);
  m_indexed_at.erase(at);
}

// Returns the scheme's open records at one issue, or at all issues when none is given. Each listed
// record is checked against its present state, and those settled or moved since filing are dropped
// from the list on the way.
std::vector<RecordPtr> EngineRecordBook::pending(const QString& scheme_id, const QString& issue) {
  std::vector<RecordPtr> answer;
  auto scheme_it = m_pending.find(scheme_id.trimmed());
  if (scheme_it == m_pending.end()) return answer;
  std::vector<RecordPtr> moved;
  for (auto issue_it = scheme_it->second.begin(); issue_it != scheme_it->second.end();) {
    if (!issue.isEmpty() && issue_it->first != issue.trimmed()) {
      ++issue_it;
      continue;
    }
    std::vector<RecordPtr> kept;
    for (const RecordPtr& record : issue_it->second) {
      if (record->issue_number.trimmed() == issue_it->first && record->draw_status == kPending) {
        kept.push_back(record);
        continue;
      }
      // Judged without telling the book, or moved to another issue.
      m_changes.note(record->record_id);
      // The flag is cleared because the record is not in the kept list; index() then lists it
      // again if it is still pending under its new issue.
      if (auto at = m_indexed_at.find(record.get()); at != m_indexed_at.end())
        at->second.pending = false;
      if (record->issue_number.trimmed() != issue_it->first) moved.push_back(record);
    }
    answer.insert(answer.end(), kept.begin(), kept.end());
    issue_it->second = kept;
    issue_it = kept.empty() ? scheme_it->second.erase(issue_it) : std::next(issue_it);
  }
  if (scheme_it->second.empty()) m_pending.erase(scheme_it);
  // Done after the walk, as index() may insert into or erase from the very maps being iterated.
  for (const RecordPtr& record : moved) index(record);
  return answer;
}

bool EngineRecordBook::has_pending_issue(const QString& issue) {
  // The ids are copied first because pending() can erase a scheme from m_pending.
  std::vector<QString> schemes;
  for (const auto& [id, issues] : m_pending) schemes.push_back(id);
  for (const QString& id : schemes) {
    if (!pending(id, issue).empty()) return true;
  }
  return false;
}

// Returns the listings as filed, without checking the status, so a record settled outside the book
// may still be among them. Callers that need certainty test draw_status themselves.
std::vector<RecordPtr> EngineRecordBook::all_pending() const {
  std::vector<RecordPtr> result;
  for (const auto& [id, issues] : m_pending) {
    for (const auto& [issue, records] : issues)
      result.insert(result.end(), records.begin(), records.end());
  }
  return result;
}

std::vector<RecordPtr> EngineRecordBook::pending_real() const {
  std::vector<RecordPtr> result;
  for (const RecordPtr& record : all_pending()) {
    if (betting_engine_support::is_real(*record) && record->draw_status == kPending)
      result.push_back(record);
  }
  return result;
}

std::size_t EngineRecordBook::pending_count() const {
  std::size_t count = 0;
  for (const auto& [id, issues] : m_pending) {
    for (const auto& [issue, records] : issues) count += records.size();
  }
  return count;
}

// Sums the stakes still at risk. Real pending bets of 20 and 30 with multiplier 1 and one of 50
// with multiplier 0 give 50, since a bet without a positive multiplier or amount does not count.
Decimal EngineRecordBook::unsettled_real_exposure(const QString& scheme_id) const {
  Decimal exposure;
  auto it = m_pending.find(scheme_id.trimmed());
  if (it == m_pending.end()) return exposure;
  for (const auto& [issue, records] : it->second) {
    for (const RecordPtr& record : records) {
      if (record->draw_status == kPending && betting_engine_support::is_real(*record) &&
          record->bet_amount > Decimal(0) && record->multiplier > 0) {
        exposure += record->bet_amount;
      }
    }
  }
  return exposure;
}

// Empties the pending index but leaves the records in the book. Those returned still have the
// pending status, so a later index() lists them again unless the caller changes it first.
std::vector<RecordPtr> EngineRecordBook::take_pending() {
  std::vector<RecordPtr> taken;
  for (const RecordPtr& record : all_pending()) {
    m_changes.note(record->record_id);
    if (record->draw_status == kPending) taken.push_back(record);
  }
  m_pending.clear();
  for (auto& [record, at] : m_indexed_at) at.pending = false;
  return taken;
}

// The issue must match exactly, as nothing is trimmed here. The answer is a copy, so the caller
// may remove records while walking it.
std::vector<RecordPtr> EngineRecordBook::at_issue(const QString& issue) const {
  auto it = m_by_issue.find(issue);
  return it == m_by_issue.end() ? std::vector<RecordPtr>{} : it->second;
}

bool EngineRecordBook::is_judged(const QString& scheme_id, const QString& issue) const {
  auto it = m_judged_issues.find(scheme_id);
  return it != m_judged_issues.end() && it->second.count.count(issue) > 0;
}

// Marking an issue twice makes two entries and a count of 2, so dropping the older one leaves it
// judged. With 2000 entries held, the next mark pushes out the oldest.
void EngineRecordBook::mark_judged(const QString& scheme_id, const QString& issue) {
  JudgedIssues& judged = m_judged_issues[scheme_id];
  judged.order.push_back(issue);
  ++judged.count[issue];
  while (judged.order.size() > file::kJudgedIssueLimit) {
    auto oldest = judged.count.find(judged.order.front());
    if (--oldest->second == 0) judged.count.erase(oldest);
    judged.order.pop_front();
  }
}

}  // namespace betting_engine_record_book
