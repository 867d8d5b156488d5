/*
 * Checks the figures, filters and report rows derived from the ledger of executed bets. Records
 * are built by hand with small amounts so that running profits can be added up on paper, and the
 * last test stores the same records and reads them back through a reopened ledger. The summary
 * works on real records, orders them by issue to follow the profit curve, and groups them by
 * scheme.
 */
#include "数据模块/betting_platforms/real_execution_summary.h"

#include "execution_ledger_fixture.h"

#include <gtest/gtest.h>

namespace {

using ledger_fixture::record;

// Builds a settled real record with its own order digest. The payout is fixed at "0" whatever the
// profit, so the expected totals can only come from the profit text.
BettingExecutionLedgerRecord settled(const QString& id, const QString& issue, const char* profit) {
  BettingExecutionLedgerRecord r = record(id, "real", LedgerStatus::Settled, issue);
  r.platform_order_digest = "d-" + id;
  r.settlement_payout_text = "0";
  r.settlement_profit_text = profit;
  return r;
}

TEST(RealExecutionSummary, TheProfitCurveSkipsAnOpenIssue) {
  BettingExecutionLedgerRecord open = record("c", "real", LedgerStatus::AcceptedWaitDraw, "103");
  open.platform_order_digest = "d-c";
  // The running profit is 5 after issue 101 and 5 - 12 = -7 after 102. Issue 103 is still open and
  // adds no point, though its stake is in the 6 that were bet.
  const BettingExecutionLedgerSummary summary =
      summarize_real_execution({settled("a", "101", "5"), settled("b", "102", "-12"), open});
  EXPECT_EQ(summary.real_record_count, 3);
  EXPECT_EQ(summary.max_profit_amount, Decimal(5));
  EXPECT_EQ(summary.max_profit_issue, "101");
  EXPECT_EQ(summary.max_loss_amount, Decimal(-7));
  EXPECT_EQ(summary.max_loss_issue, "102");
  EXPECT_EQ(summary.profit_amount, Decimal(-7));
  EXPECT_EQ(summary.open_count, 1);
  EXPECT_EQ(summary.settled_count, 2);
  EXPECT_EQ(summary.effective_bet_count, 3);
  EXPECT_EQ(summary.bet_amount, Decimal(6));
  // The scheme id is trimmed before the lookup, and the result is tested before it is dereferenced
  // below.
  ASSERT_TRUE(summary.scheme_summary(" scheme-1 "));
  EXPECT_EQ(summary.scheme_summary("scheme-1")->profit_amount, Decimal(-7));
}

TEST(RealExecutionSummary, CancelledBlockedAndReviewedRecords) {
  BettingExecutionLedgerRecord cancelled = record("c", "real", LedgerStatus::Cancelled, "99");
  cancelled.platform_order_digest = "d-c";
  cancelled.amount_text = "7";
  BettingExecutionLedgerRecord blocked = record("b", "real", LedgerStatus::Blocked, "100");
  BettingExecutionLedgerRecord reviewed = settled("r", "100", "50");
  // Marks the settled record as needing a manual review, which keeps its profit of 50 out of the
  // totals while it still counts as settled.
  reviewed.redacted_platform_summary["manual_review"] = {{"required", true}};
  BettingExecutionLedgerRecord simulated = settled("s", "100", "9");
  // Same shape as the settled real records, so the mode alone must keep it out of the count of
  // three.
  simulated.mode = LedgerMode::Simulation;
  const BettingExecutionLedgerSummary summary =
      summarize_real_execution({cancelled, blocked, reviewed, simulated});
  EXPECT_EQ(summary.real_record_count, 3);
  EXPECT_EQ(summary.platform_order_count, 1);
  EXPECT_EQ(summary.cancelled_count, 1);
  EXPECT_EQ(summary.effective_bet_count, 0);
  EXPECT_EQ(summary.bet_amount, Decimal(0));
  // The cancelled stake of 7 is left out of the amount bet, yet it still sets the largest stake
  // for one issue.
  EXPECT_EQ(summary.max_issue_bet_amount, Decimal(7));
  EXPECT_EQ(summary.max_issue_bet_issue, "99");
  EXPECT_EQ(summary.settled_count, 1);
  EXPECT_EQ(summary.manual_review_count, 1);
  EXPECT_EQ(summary.profit_amount, Decimal(0));
  EXPECT_EQ(summary.max_profit_amount, Decimal(0));
}

TEST(RealExecutionSummary, IssuesSortNumericallyAndSchemesShareTheirName) {
  BettingExecutionLedgerRecord late = settled("a", "100", "-3");
  BettingExecutionLedgerRecord early = settled("b", "99", "4");
  BettingExecutionLedgerRecord lettered = settled("c", "9x", "-10");
  // The loop goes over pointers because a braced list of the records would hold copies, and
  // clearing those would leave the originals unchanged. Without ids the schemes are grouped by
  // name.
  for (auto* r : {&late, &early, &lettered}) r->scheme_id.clear();
  lettered.scheme_name.clear();
  const BettingExecutionLedgerSummary summary = summarize_real_execution({late, lettered, early});
  // Taken as 99, 100, 9x, the running profit is 4, 1, -9: best at 99 and worst at the issue that
  // isn't a number.
  EXPECT_EQ(summary.max_profit_issue, "99");
  EXPECT_EQ(summary.max_loss_issue, "9x");
  ASSERT_EQ(summary.by_scheme.size(), 2u);
  EXPECT_EQ(summary.by_scheme[0].first, "方案一");
  EXPECT_EQ(summary.by_scheme[0].second.settled_count, 2);
  EXPECT_EQ(summary.by_scheme[1].first, "未命名方案");
}

TEST(RealExecutionSummary, FilterAndReportRows) {
  BettingExecutionLedgerRecord open = record("o", "real", LedgerStatus::AcceptedWaitDraw);
  BettingExecutionLedgerRecord undated = open;
  undated.execution_id = "u";
  undated.created_at.clear();
  undated.updated_at.clear();
  RealExecutionRecordFilter filter;
  // The filter text is trimmed and its case ignored. It names a status group, into which
  // AcceptedWaitDraw falls.
  filter.status_filter = " OPEN ";
  EXPECT_EQ(filter_real_execution_records({open, undated}, filter).size(), 2u);
  filter.date_range = "7d";
  // The reference time is set by hand so the seven-day window doesn't depend on the clock. A
  // record with no dates passes while no range is set but is dropped once there is one.
  filter.now = QDateTime(QDate(2026, 1, 3), QTime(0, 0));
  const auto kept = filter_real_execution_records({open, undated}, filter);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].execution_id, "o");

  BettingExecutionLedgerRecord bare = record("n", "real", LedgerStatus::Blocked);
  bare.amount_text.clear();
  bare.game_name.clear();
  bare.rule_name.clear();
  // This later time puts the record first in the rows although it is passed in second.
  bare.updated_at = "2026-01-02T10:00:00";
  const auto rows = build_real_execution_report_rows({open, bare});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].execution_id, "n");
  // Missing names fall back to the ids and a missing amount to "0", but a missing payout stays
  // empty, so an unsettled bet isn't shown as having paid nothing.
  EXPECT_EQ(rows[0].game_name, "g1");
  EXPECT_EQ(rows[0].rule_name, "r1");
  EXPECT_EQ(rows[0].amount_text, "0");
  EXPECT_EQ(rows[0].payout_text, "");
  EXPECT_EQ(rows[0].status_group, "failed");
  EXPECT_EQ(rows[1].status_group, "open");
}

}  // namespace

namespace {

// TEST_F takes the fixture class as the suite name, so this empty class gives the ledger fixture a
// name that fits these tests.
class RealExecutionLedgerSummary : public ledger_fixture::LedgerTest {};

TEST_F(RealExecutionLedgerSummary, TheLedgerFormsReadEveryStoredRecord) {
  BettingExecutionLedgerRecord open = record("c", "real", LedgerStatus::AcceptedWaitDraw, "103");
  open.platform_order_digest = "d-c";
  for (const BettingExecutionLedgerRecord& r :
       {settled("a", "101", "5"), settled("b", "102", "-12"), open}) {
    // Stops at the first record that can't be stored, since the figures below would be wrong
    // without it.
    ASSERT_TRUE(ledger->append_record(r).success) << r.execution_id.toStdString();
  }
  // A reopened ledger (archives and journal alike) gives the example's figures.
  const auto reopened = reopen();
  // The overload taking a ledger must give the same figures as the one taking a list of records.
  const BettingExecutionLedgerSummary summary = summarize_real_execution(*reopened);
  EXPECT_EQ(summary.real_record_count, 3);
  EXPECT_EQ(summary.max_profit_amount, Decimal(5));
  EXPECT_EQ(summary.max_loss_amount, Decimal(-7));
  EXPECT_EQ(summary.open_count, 1);

  RealExecutionRecordFilter filter;
  filter.status_filter = "open";
  const auto open_records = filter_real_execution_records(*reopened, filter);
  ASSERT_EQ(open_records.size(), 1u);
  EXPECT_EQ(open_records[0].execution_id, "c");
  EXPECT_EQ(build_real_execution_report_rows(*reopened).size(), 3u);
}

}  // namespace
