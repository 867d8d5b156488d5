/*
 * Turns execution ledger records into money totals, filtered record lists and report rows, leaving
 * records that are not real out of the totals and the filtered lists. summarize_real_execution
 * makes one pass that feeds the grand total, the record's scheme and its issue, then sorts the
 * issues and walks them to find the extremes of the running profit. Records under manual review
 * are counted, but their amounts stay out of the sums until the review is over. The overloads
 * taking a ledger load its records and hand them to the list versions.
 */
#include "数据模块/betting_platforms/real_execution_summary.h"

#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/ledger_amounts.h"

#include <algorithm>
#include <array>

namespace real_execution_summary {

QString lower(const QString& text) { return text.trimmed().toLower(); }

// Any one trace of a platform order is enough, so a record that kept just a hint still counts as
// an order.
bool has_order(const BettingExecutionLedgerRecord& r) {
  return !r.platform_order_digests.isEmpty() || !r.platform_order_digest.isEmpty() ||
         !r.platform_order_hint.isEmpty();
}

bool failed_or_blocked(const BettingExecutionLedgerRecord& r) {
  return r.status == LedgerStatus::Failed || r.status == LedgerStatus::Blocked;
}

// Adds one record to a summary. The grand total derives from the scheme summary, so the same code
// fills both and the scheme figures add up to the total.
void add(BettingExecutionLedgerSchemeSummary& s, const BettingExecutionLedgerRecord& r) {
  const bool order = has_order(r);
  const bool review = r.manual_review_required();
  if (order && !review) {
    // Takes the largest of the available counts, at least 1: a record with a hint alone counts 1,
    // and one with platform_order_count 2 but three digests counts 3.
    s.platform_order_count +=
        std::max({qint64{1}, r.platform_order_count, qint64(r.platform_order_digests.size())});
    // Failed, blocked and cancelled records did reach the count above, but add no effective bet
    // and no amount.
    if (!failed_or_blocked(r) && r.status != LedgerStatus::Cancelled) {
      s.effective_bet_count += 1;
      s.bet_amount = s.bet_amount + record_pricing_amount(r);
    }
  }
  if (r.status_or_query_is(LedgerStatus::Cancelled)) s.cancelled_count += 1;
  const PlatformExecutionFact fact = build_execution_fact(r.status, r.query_status);
  // An order waiting for review can be counted as open too; the counters are not exclusive groups.
  if (!fact.terminal && fact.holds_duplicate_lock && (order || fact.requires_platform_query)) {
    s.open_count += 1;
  }
  if (review) s.manual_review_count += 1;
  if (r.status_or_query_is(LedgerStatus::Settled)) {
    s.settled_count += 1;
    // The record stays in settled_count during a review, while its payout and profit wait.
    if (!review) {
      s.payout_amount = s.payout_amount + decimal_value(r.settlement_payout_text);
      s.profit_amount = s.profit_amount + decimal_value(r.settlement_profit_text);
    }
  }
}

bool all_digits(const QString& text) {
  // Accepts ASCII digits alone and refuses empty text, so what passes can be compared as a number
  // in the issue sort.
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Running figures of one issue. complete turns false on the first unfinished order and is not set
// back.
struct Issue {
  QString issue_no;
  Decimal bet = Decimal(0);
  Decimal profit = Decimal(0);
  bool complete = true;
};

// Falls back to created_at when updated_at is blank or unreadable; empty when neither can be read.
std::optional<QDateTime> record_time(const BettingExecutionLedgerRecord& r) {
  for (const QString& text : {r.updated_at, r.created_at}) {
    QString iso = text.trimmed();
    // "2026-01-05 08:30:00" becomes "2026-01-05T08:30:00" for the ISO parser. The length test
    // guards the index, and a bare date of 10 characters is left alone.
    if (iso.size() > 10 && iso[10] == u' ') iso[10] = u'T';
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
    if (time.isValid()) return time;
  }
  return std::nullopt;
}

}  // namespace real_execution_summary

std::optional<BettingExecutionLedgerSchemeSummary> BettingExecutionLedgerSummary::scheme_summary(
    const QString& scheme_id) const {
  // Compares with the stored key, so a scheme without an id is found by its name.
  for (const auto& [key, summary] : by_scheme) {
    if (key == scheme_id.trimmed()) return summary;
  }
  return std::nullopt;
}

// Gives a record exactly one group. Review is tested first and hides a settled or cancelled state,
// so such records show up where someone has to act on them.
QString real_execution_status_group(const BettingExecutionLedgerRecord& record) {
  if (record.manual_review_required()) return QStringLiteral("manual_review");
  const PlatformExecutionFact fact = build_execution_fact(record.status, record.query_status);
  switch (fact.state) {
    case PlatformExecutionFactState::Settled:
      return QStringLiteral("settled");
    case PlatformExecutionFactState::Cancelled:
      return QStringLiteral("cancelled");
    case PlatformExecutionFactState::Failed:
      return QStringLiteral("failed");
    default:
      break;
  }
  // Blocked is read from the record's own status, after the fact built from both statuses has
  // named no final state.
  if (record.status == LedgerStatus::Blocked) {
    return QStringLiteral("failed");
  }
  return fact.holds_duplicate_lock ? QStringLiteral("open") : QStringLiteral("other");
}

BettingExecutionLedgerSummary summarize_real_execution(
    const std::vector<BettingExecutionLedgerRecord>& records) {
  namespace res = real_execution_summary;
  BettingExecutionLedgerSummary total;
  std::vector<std::pair<std::array<QString, 3>, res::Issue>> issues;
  for (const BettingExecutionLedgerRecord& r : records) {
    if (!r.is_real()) continue;
    total.real_record_count += 1;
    QString key = r.scheme_id.trimmed();
    if (key.isEmpty()) key = r.scheme_name.trimmed();
    if (key.isEmpty()) key = QStringLiteral("未命名方案");
    auto scheme = std::find_if(total.by_scheme.begin(), total.by_scheme.end(),
                               [&](const auto& entry) { return entry.first == key; });
    if (scheme == total.by_scheme.end()) {
      BettingExecutionLedgerSchemeSummary fresh;
      fresh.scheme_id = r.scheme_id.trimmed();
      fresh.scheme_name = r.scheme_name.trimmed();
      total.by_scheme.emplace_back(key, fresh);
      // emplace_back may move the vector's storage, which invalidates the iterator found before,
      // so it is taken again from the end.
      scheme = total.by_scheme.end() - 1;
    }
    res::add(total, r);
    res::add(scheme->second, r);

    const QString issue_no = r.issue_no.trimmed();
    // A record without an issue number is already in the totals, but cannot take part in the
    // per-issue figures.
    if (issue_no.isEmpty()) continue;
    // Platform and lottery belong to the key, since the same issue number in two lotteries means
    // two different draws.
    const std::array<QString, 3> issue_key = {r.platform_id.trimmed(), r.lottery_code.trimmed(),
                                              issue_no};
    auto issue = std::find_if(issues.begin(), issues.end(),
                              [&](const auto& entry) { return entry.first == issue_key; });
    if (issue == issues.end()) {
      issues.emplace_back(issue_key, res::Issue{issue_no});
      issue = issues.end() - 1;
    }
    const bool order = res::has_order(r);
    const bool review = r.manual_review_required();
    if (order && !review && !res::failed_or_blocked(r)) {
      issue->second.bet = issue->second.bet + record_pricing_amount(r);
    }
    // One order under review, or neither settled nor cancelled, keeps its whole issue off the
    // profit curve. A settled +8 beside an open order adds nothing yet.
    if (order && (review || (!r.status_or_query_is(LedgerStatus::Settled) &&
                             !r.status_or_query_is(LedgerStatus::Cancelled)))) {
      issue->second.complete = false;
    }
    if (r.status_or_query_is(LedgerStatus::Settled) && !review) {
      issue->second.profit = issue->second.profit + decimal_value(r.settlement_profit_text);
    }
  }
  // Orders the issues for the running sum: numeric ones first and by value, so "9" comes before
  // "10", then the rest as text. Equal numbers keep the order of first sight.
  std::stable_sort(issues.begin(), issues.end(), [](const auto& a, const auto& b) {
    const QString& x = a.second.issue_no;
    const QString& y = b.second.issue_no;
    const bool dx = res::all_digits(x);
    const bool dy = res::all_digits(y);
    if (dx != dy) return dx;
    if (dx) return Decimal::parse(x) < Decimal::parse(y);
    return x < y;
  });
  Decimal cumulative(0);
  for (const auto& [key, issue] : issues) {
    // Tested before the completeness check, so an unfinished issue can hold the largest bet.
    if (issue.bet > total.max_issue_bet_amount) {
      total.max_issue_bet_amount = issue.bet;
      total.max_issue_bet_issue = issue.issue_no;
    }
    if (!issue.complete) continue;
    // Profits of 5, -8 and 2 give running sums 5, -3 and -1: the peak is 5 at the first issue, the
    // low -3 at the second. Both extremes start at 0, so a curve that stays below zero leaves the
    // peak at 0 with no issue.
    cumulative = cumulative + issue.profit;
    if (cumulative > total.max_profit_amount) {
      total.max_profit_amount = cumulative;
      total.max_profit_issue = issue.issue_no;
    }
    if (cumulative < total.max_loss_amount) {
      total.max_loss_amount = cumulative;
      total.max_loss_issue = issue.issue_no;
    }
  }
  return total;
}

std::vector<BettingExecutionLedgerRecord> filter_real_execution_records(
    const std::vector<BettingExecutionLedgerRecord>& records,
    const RealExecutionRecordFilter& filter) {
  namespace res = real_execution_summary;
  const QDateTime now = filter.now ? *filter.now : QDateTime::currentDateTime();
  const QString status = res::lower(filter.status_filter);
  const QString range = res::lower(filter.date_range);
  std::vector<BettingExecutionLedgerRecord> out;
  for (const BettingExecutionLedgerRecord& r : records) {
    if (!r.is_real()) continue;
    // The record's ids are trimmed but the filter's are not, so callers pass clean ids; an empty
    // one matches everything.
    if (!filter.platform_id.isEmpty() && r.platform_id.trimmed() != filter.platform_id) continue;
    if (!filter.lottery_code.isEmpty() && r.lottery_code.trimmed() != filter.lottery_code) {
      continue;
    }
    if (!filter.scheme_id.isEmpty() && r.scheme_id.trimmed() != filter.scheme_id) continue;
    if (!status.isEmpty() && real_execution_status_group(r) != status) continue;
    if (!range.isEmpty()) {
      const std::optional<QDateTime> time = res::record_time(r);
      // With a range set, a record without a readable time is dropped, even when the range word is
      // unknown.
      if (!time) continue;
      if (range == QLatin1String("today") && time->date() != now.date()) continue;
      // The cutoff is inclusive: a record exactly seven days old stays.
      if (range == QLatin1String("7d") && *time < now.addDays(-7)) continue;
      if (range == QLatin1String("30d") && *time < now.addDays(-30)) continue;
    }
    out.push_back(r);
  }
  return out;
}

// Makes one row per record and does not test is_real, so a caller with a mixed list filters first.
std::vector<BettingExecutionLedgerReportRow> build_real_execution_report_rows(
    const std::vector<BettingExecutionLedgerRecord>& records) {
  auto or_else = [](const QString& first, const QString& second) {
    return first.isEmpty() ? second : first;
  };
  std::vector<BettingExecutionLedgerReportRow> rows;
  for (const BettingExecutionLedgerRecord& r : records) {
    BettingExecutionLedgerReportRow row;
    row.execution_id = r.execution_id;
    row.time_text = or_else(r.updated_at, r.created_at).trimmed();
    row.platform_id = r.platform_id;
    row.platform_name = or_else(r.platform_name, r.platform_id);
    row.lottery_code = r.lottery_code;
    row.game_name = or_else(r.game_name, r.game_id);
    row.scheme_id = r.scheme_id;
    row.scheme_name = r.scheme_name;
    row.issue_no = r.issue_no;
    row.rule_name = or_else(r.rule_name, r.rule_id);
    // The platform's last query result is shown before the record's own status word.
    row.status = or_else(r.query_status, r.status_word());
    row.status_group = real_execution_status_group(r);
    row.amount_text = decimal_plain_text(record_pricing_amount(r));
    row.payout_text = decimal_text(r.settlement_payout_text);
    row.profit_text = decimal_text(r.settlement_profit_text);
    row.platform_order_hint = r.platform_order_hint;
    row.manual_review_required = r.manual_review_required();
    rows.push_back(row);
  }
  // Times are compared as text, which gives newest first as long as they share one format. Equal
  // times keep the input order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.time_text > b.time_text; });
  return rows;
}

BettingExecutionLedgerSummary summarize_real_execution(BettingExecutionLedger& ledger) {
  return summarize_real_execution(ledger.load_all_records());
}

std::vector<BettingExecutionLedgerRecord> filter_real_execution_records(
    BettingExecutionLedger& ledger, const RealExecutionRecordFilter& filter) {
  return filter_real_execution_records(ledger.load_all_records(), filter);
}

std::vector<BettingExecutionLedgerReportRow> build_real_execution_report_rows(
    BettingExecutionLedger& ledger) {
  // The default filter sets no condition beyond is_real, which the row builder itself leaves to
  // its caller.
  return build_real_execution_report_rows(filter_real_execution_records(ledger));
}
