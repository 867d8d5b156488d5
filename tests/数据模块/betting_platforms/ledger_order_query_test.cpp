/*
 * Checks how orders listed by a betting platform are matched to a ledger record, combined into one
 * result and written back to it. Most tests append a record to the fixture's ledger, pass an order
 * list to update_order_query, then check the returned record or the copy read back by stored().
 * The selection and combining steps are also called directly, without a ledger, through
 * select_orders_for_ledger_record and aggregate_query_orders. A record with order digests is
 * matched by them, while one without relies on issue and number of candidates. The last part
 * follows platform text into the ledger's files and looks for a planted secret.
 */
#include "数据模块/betting_platforms/ledger_order_query.h"
#include "common/时钟工具.h"
#include "execution_ledger_fixture.h"
#include "数据模块/betting_platforms/order_status_parsing.h"

#include <gtest/gtest.h>

namespace {

using ledger_fixture::LedgerTest;
using ledger_fixture::order;
using ledger_fixture::query;
using ledger_fixture::record;

// Builds a real record that waits for the draw. Digests and hints are added in step, so the same
// index means the same order in both lists. An empty id list gives a record with no digests and a
// count of 0, which the tests use for one that cannot name its own order.
BettingExecutionLedgerRecord sent(const QString& id, const QStringList& order_ids) {
  auto r = record(id, "real", LedgerStatus::AcceptedWaitDraw);
  for (const QString& order_id : order_ids) {
    r.platform_order_digests << platform_order_id_digest(order_id);
    r.platform_order_hints << platform_order_id_hint(order_id);
  }
  // front() needs a non-empty list, so a record without orders leaves its single digest and hint
  // as record() made them.
  if (!order_ids.isEmpty()) {
    r.platform_order_digest = r.platform_order_digests.front();
    r.platform_order_hint = r.platform_order_hints.front();
  }
  r.platform_order_count = order_ids.size();
  return r;
}

TEST_F(LedgerTest, ChildOrdersAreCombined) {
  auto merged = sent("a", {"O-1", "O-2", "O-3"});
  // The record starts out ambiguous to show that a query can lead it on to a settled state.
  merged.status = LedgerStatus::ReceiptAmbiguous;
  ASSERT_TRUE(ledger->append_record(merged).success);
  // Only two of the three children are listed. Both are settled, but the batch total is still
  // incomplete, so the payout of 3.9 must not end the record; it waits with a 2/3 note and needs
  // no review.
  const auto partial = ledger->update_order_query(
      "a", query({order("O-1", "settled", "0"), order("O-2", "settled", "3.9")}));
  ASSERT_TRUE(partial.success);
  EXPECT_EQ(partial.record->status, LedgerStatus::SettlementPending);
  EXPECT_TRUE(partial.record->precheck_messages.contains("整批订单只匹配到 2/3 个子订单。"));
  EXPECT_FALSE(partial.record->manual_review_required());

  // The children arrive in another order than they were booked in. The payouts add up to 0 + 0 +
  // 3.9 = 3.9, which makes the batch a hit although two of its children lost.
  const auto whole = ledger->update_order_query(
      "a", query({order("O-3", "settled", "0", "-2"), order("O-1", "settled", "0", "-2"),
                  order("O-2", "settled", "3.9", "1.9")}));
  EXPECT_EQ(whole.record->status, LedgerStatus::Settled);
  EXPECT_EQ(whole.record->settlement_outcome, PlatformOutcome::Hit);
  EXPECT_EQ(whole.record->settlement_payout_text, "3.9");
  // O-3 came first in the reply, yet the hint stays that of the first booked child.
  EXPECT_EQ(whole.record->platform_order_hint, platform_order_id_hint("O-1"));
  EXPECT_EQ(stored("a").status, LedgerStatus::Settled);
}

TEST(LedgerOrderQuery, CombiningRules) {
  // One child says settled but gives no payout, so the sum is not known and the pair counts only
  // as confirmed.
  EXPECT_EQ(
      platform_order_status_word(
          aggregate_query_orders({order("1", "settled", "0"), order("2", "settled")})->status),
      "confirmed");
  // The same holds for an order on its own: settled without a payout is read as confirmed.
  const auto single = aggregate_query_orders({order("1", "settled")});
  EXPECT_EQ(single->status, PlatformOrderStatus::Confirmed);
  EXPECT_EQ(platform_order_status_word(
                aggregate_query_orders({order("1", "cancelled"), order("2", "cancelled")})->status),
            "cancelled");
  // A failed child beside a settled one fits no common status, so the batch becomes unknown
  // instead of taking either side.
  EXPECT_EQ(platform_order_status_word(
                aggregate_query_orders({order("1", "failed"), order("2", "settled", "1")})->status),
            "unknown");
  // A child that is merely submitted holds the batch back at confirmed, even though the other has
  // a payout.
  EXPECT_EQ(
      platform_order_status_word(
          aggregate_query_orders({order("1", "submitted"), order("2", "settled", "1")})->status),
      "confirmed");
  // No orders gives an empty optional, which callers can tell apart from an order whose status is
  // unknown.
  EXPECT_FALSE(aggregate_query_orders({}).has_value());
}

TEST_F(LedgerTest, ConfirmedTerminalStatusesAreDefended) {
  auto settled = sent("a", {"O-1"});
  settled.status = LedgerStatus::Settled;
  settled.query_status = "settled";
  ASSERT_TRUE(ledger->append_record(settled).success);
  // An empty reply does not contradict the settlement. The status stays, a note is added and no
  // review is asked for.
  const auto missing = ledger->update_order_query("a", query({}));
  EXPECT_EQ(missing.record->status, LedgerStatus::Settled);
  EXPECT_TRUE(missing.record->precheck_messages.contains(
      "平台本次未返回可复核的历史订单，已保留原有settled终态。"));
  EXPECT_FALSE(missing.record->manual_review_required());

  // Here the platform does list the order, but with a status short of settled. The settled state
  // is kept as well, and because the two disagree the record is flagged for review with the source
  // that names the conflict.
  const auto conflict = ledger->update_order_query("a", query({order("O-1", "confirmed")}));
  EXPECT_EQ(conflict.message, "平台返回状态未覆盖原有确认终态。");
  EXPECT_EQ(conflict.record->status, LedgerStatus::Settled);
  EXPECT_TRUE(conflict.record->manual_review_required());
  EXPECT_EQ(conflict.record->redacted_platform_summary["manual_review"]["source"],
            "terminal_status_conflict");
}

TEST_F(LedgerTest, WalletAmountsComeBackInThePricingUnit) {
  auto r = sent("a", {"O-1"});
  // The amount is in wallet currency. With a factor of 7.2 wallet units to one pricing unit, 72 /
  // 7.2 = 10 is the stake, 140.4 / 7.2 = 19.5 the payout and 68.4 / 7.2 = 9.5 the profit, so 19.5
  // - 10 = 9.5 still holds after conversion.
  r.amount_text = "72";
  r.redacted_platform_summary["submit_context"] = {{"pricing_to_wallet_factor", "7.2"},
                                                   {"currency_label", "USDT"}};
  ASSERT_TRUE(ledger->append_record(r).success);
  auto won = order("O-1", "settled", "140.4", "68.4");
  won.settlement_outcome = PlatformOutcome::Hit;
  ASSERT_TRUE(ledger->update_order_query("a", query({won})).success);
  const auto s = stored("a");
  EXPECT_EQ(s.settlement_payout_text, "19.5");
  EXPECT_EQ(s.settlement_profit_text, "9.5");
  EXPECT_EQ(s.redacted_platform_summary["submit_context"]["actual_pricing_amount_text"], "10");
  // The wallet figures are kept unconverted next to the pricing ones, so the platform's own
  // numbers can still be compared.
  EXPECT_EQ(s.redacted_platform_summary["wallet_settlement"]["payout"], "140.4");
  EXPECT_EQ(s.redacted_platform_summary["wallet_settlement"]["profit"], "68.4");
  EXPECT_EQ(s.redacted_platform_summary["settlement"]["bet_amount"], "10");
}

// A stored word the platform confirms stays as stored; a new outcome gets its own word.
TEST_F(LedgerTest, ANewOutcomeReplacesTheStoredWord) {
  // The first row stores "Hit " with a capital and a trailing space. A payout of 3.9 means the
  // same outcome, so that exact spelling is kept, while a payout of 0 turns both "Hit " and "draw"
  // into "miss".
  const struct {
    const char* stored;
    const char* payout;
    const char* written;
  } cases[] = {{"Hit ", "3.9", "Hit "}, {"Hit ", "0", "miss"}, {"draw", "0", "miss"}};
  int n = 0;
  for (const auto& c : cases) {
    const QString id = QStringLiteral("w%1").arg(n++);
    // The record passes through its dictionary form so that a raw word can be planted as the
    // stored outcome.
    PlatformJson kept = sent(id, {id + "-order"}).to_dict();
    // Each case has its own issue, and the order below carries the same one; the ledger takes one
    // real record per scheme and issue.
    kept["issue_no"] = id.toStdString();
    kept["settlement_outcome"] = c.stored;
    ASSERT_TRUE(ledger->append_record(BettingExecutionLedgerRecord::from_dict(kept)).success);
    ledger->update_order_query(id, query({order(id + "-order", "settled", c.payout, "", id)}));
    EXPECT_EQ(stored(id).to_dict()["settlement_outcome"], c.written) << c.stored;
  }
}

TEST_F(LedgerTest, OutcomesReviewsAndPendingReconciliation) {
  // The two settled rows lie on either side of the smallest payout that counts as a hit: 0.0005 is
  // still a miss, 0.002 is a hit. Only the failed row asks for a review; an unknown status moves
  // the record to pending settlement without one.
  const struct {
    const char* status;
    const char* payout;
    const char* outcome;
    LedgerStatus ledger_status;
    bool review;
  } cases[] = {
      {"settled", "0.0005", "miss", LedgerStatus::Settled, false},
      {"settled", "0.002", "hit", LedgerStatus::Settled, false},
      {"failed", "", "", LedgerStatus::Failed, true},
      {"submitted", "", "", LedgerStatus::AcceptedWaitDraw, false},
      {"unknown", "", "", LedgerStatus::SettlementPending, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString id = QStringLiteral("o%1").arg(n++);
    auto r = sent(id, {id + "-order"});
    r.issue_no = id;
    ASSERT_TRUE(ledger->append_record(r).success);
    const auto result =
        ledger->update_order_query(id, query({order(id + "-order", c.status, c.payout, "", id)}));
    EXPECT_EQ(result.record->status, c.ledger_status) << c.status;
    EXPECT_EQ(result.record->settlement_outcome_word(), c.outcome) << c.status;
    EXPECT_EQ(result.record->manual_review_required(), c.review) << c.status;
  }
  auto pending = sent("p", {"P-1"});
  pending.issue_no = "p";
  ASSERT_TRUE(ledger->append_record(pending).success);
  ASSERT_TRUE(
      ledger->mark_manual_review_required("p", "对账", "settlement_reconciliation").success);
  // The order settles the record, but a review raised by the reconciliation is left for a person
  // to close.
  ledger->update_order_query("p", query({order("P-1", "settled", "1", "-1", "p")}));
  EXPECT_TRUE(stored("p").manual_review_required()) << "the reconciliation review stays";
  auto syncing = sent("q", {"Q-1"});
  syncing.issue_no = "q";
  ASSERT_TRUE(ledger->append_record(syncing).success);
  ASSERT_TRUE(
      ledger->mark_manual_review_required("q", "对账", "settlement_reconciliation").success);
  // With the same kind of review, an unknown status clears the flag: the record is merely waiting
  // for settlement again.
  ledger->update_order_query("q", query({order("Q-1", "unknown", "", "", "q")}));
  EXPECT_EQ(stored("q").status, LedgerStatus::SettlementPending);
  EXPECT_FALSE(stored("q").manual_review_required());
}

TEST(LedgerOrderQuery, ARecordThatKnowsItsDigestTakesOnlyItsOwnOrder) {
  // Same issue, game and rule, but another order: never this record's.
  const auto mine = sent("a", {"MINE-1"});
  // This lone order would be accepted for a record without digests, as X is in the next test. The
  // digest of MINE-1 rules it out.
  EXPECT_TRUE(
      select_orders_for_ledger_record(mine, query({order("OTHER-1", "settled", "9")})).empty());
  // The foreign order is listed first, so taking orders by list position would return the wrong
  // one.
  EXPECT_EQ(select_orders_for_ledger_record(
                mine, query({order("OTHER-1", "settled", "9"), order("MINE-1", "settled", "0")}))
                .front()
                .platform_order_id,
            "MINE-1");
}

TEST(LedgerOrderQuery, TheFallbackNeedsOneUnclaimedCandidate) {
  const auto blind = sent("blind", {});
  const auto owner = sent("owner", {"CLAIMED"});
  // The record's order count is 0 here, and a single candidate of its issue is accepted.
  EXPECT_EQ(select_orders_for_ledger_record(blind, query({order("X", "settled", "1")})).size(), 1u);
  // Nothing tells X from Y, so neither is chosen; booking the first would be a guess.
  EXPECT_TRUE(select_orders_for_ledger_record(
                  blind, query({order("X", "settled", "1"), order("Y", "settled", "1")}))
                  .empty())
      << "two candidates: none";
  // The other records are passed in so that their digests can be held against the candidates.
  // CLAIMED would otherwise be the one free candidate.
  EXPECT_TRUE(select_orders_for_ledger_record(blind, query({order("CLAIMED", "settled", "1")}),
                                              {blind, owner})
                  .empty())
      << "another record owns it";
  EXPECT_TRUE(
      select_orders_for_ledger_record(blind, query({order("X", "settled", "1", "", "other")}))
          .empty())
      << "another issue";

  // A merged record without digests: its two children, never three.
  auto merged = sent("m", {});
  // sent() leaves the count at 0 for an empty list, so the two children have to be set by hand.
  merged.platform_order_count = 2;
  EXPECT_EQ(
      select_orders_for_ledger_record(merged, query({order("1", "settled"), order("2", "settled")}))
          .size(),
      2u);
  // Three candidates for two children leave open which one is foreign, so the result is empty and
  // not the first two.
  EXPECT_TRUE(
      select_orders_for_ledger_record(
          merged, query({order("1", "settled"), order("2", "settled"), order("3", "settled")}))
          .empty());
}

TEST_F(LedgerTest, ARecordOwnsTheOrdersItWasBookedOnByTheFallback) {
  // "m" holds two digests the platform lists under another issue; its two
  // orders of its own issue are booked by the fall-back, and from then on
  // they are its: no other record of the issue is booked on either.
  auto m = sent("m", {"A", "B"});
  m.issue_no = "p";
  auto n = sent("n", {});
  n.issue_no = "p";
  // A second scheme lets both records share issue "p", which makes them rivals for the same
  // orders.
  n.scheme_id = "scheme-2";
  ASSERT_TRUE(ledger->append_record(m).success);
  ASSERT_TRUE(ledger->append_record(n).success);
  // A and B match by digest but carry issue "x". C and D are exactly two orders of issue "p", as
  // many as the record has children.
  const auto booked = ledger->update_order_query(
      "m",
      query({order("A", "settled", "0", "-2", "x"), order("B", "settled", "0", "-2", "x"),
             order("C", "settled", "3.9", "1.9", "p"), order("D", "settled", "0", "-2", "p")}));
  ASSERT_EQ(booked.record->status, LedgerStatus::Settled);
  // The new digests replace A and B instead of being added to them.
  EXPECT_EQ(booked.record->order_digests(),
            (QStringList{platform_order_id_digest("C"), platform_order_id_digest("D")}));
  // A second ledger opened on the stored data shows that the ownership is written out and not just
  // held in memory.
  const auto fresh = reopen();
  for (const char* id : {"C", "D"}) {
    SCOPED_TRACE(id);
    for (BettingExecutionLedger* probe : {ledger.get(), fresh.get()}) {
      // Each order is offered alone, so it would be the one candidate for "n". Only the digest now
      // held by "m" keeps it from being booked twice.
      const auto other =
          probe->update_order_query("n", query({order(id, "settled", "9", "7", "p")}));
      EXPECT_EQ(other.record->status, LedgerStatus::ReceiptAmbiguous);
      EXPECT_TRUE(other.record->order_digests().isEmpty());
    }
  }
}

TEST_F(LedgerTest, AQueryThatFindsNothingKeepsTheLock) {
  ASSERT_TRUE(ledger->append_record(sent("ref", {"O-1"})).success);
  auto none = sent("none", {});
  none.issue_no = "20260101002";
  ASSERT_TRUE(ledger->append_record(none).success);
  // This record knows its order, so an empty reply just means it has to go on waiting.
  EXPECT_EQ(ledger->update_order_query("ref", query({})).record->status,
            LedgerStatus::AcceptedWaitDraw);
  // This record has no digest, and the only order listed belongs to another issue. It becomes
  // ambiguous but stays open, so it is not taken for finished.
  const auto blind =
      ledger->update_order_query("none", query({order("Z", "settled", "1", "", "x")}));
  EXPECT_EQ(blind.record->status, LedgerStatus::ReceiptAmbiguous);
  EXPECT_TRUE(blind.record->is_open());
}

TEST_F(LedgerTest, StoredSettlementsRestoredAndAudited) {
  auto settled = record("a", "real", LedgerStatus::SettlementPending, "1");
  settled.amount_text = "10";
  settled.settlement_payout_text = "19.5";
  // The settlement summary holds the payout although the status is still pending; the restore
  // below works from this stored evidence without a query.
  settled.redacted_platform_summary["settlement"] = {{"payout", "19.5"}};
  ASSERT_TRUE(ledger->append_record(settled).success);
  ASSERT_TRUE(ledger->append_record(record("s", "simulation", LedgerStatus::Settled, "2")).success);
  EXPECT_EQ(ledger->restore_settled_status_from_existing_summary("a").message,
            "已恢复账本原有已结算终态。");
  EXPECT_EQ(stored("a").status, LedgerStatus::Settled);
  // A simulation record is refused even though its status is already settled.
  EXPECT_FALSE(ledger->restore_settled_status_from_existing_summary("s").success);

  auto records = ledger->load_records();
  // This breaks the amount equation: a payout of 19.5 less a stake of 10 gives 9.5, not 9.6.
  records[0].settlement_profit_text = "9.6";
  // Two records under different issues claim the same order digest, which cannot be right for
  // both.
  auto twin_a = sent("t1", {"SAME"});
  auto twin_b = sent("t2", {"SAME"});
  twin_b.issue_no = "other";
  records.push_back(twin_a);
  records.push_back(twin_b);
  ledger->save_records(records);
  const auto counts = ledger->quarantine_inconsistent_historical_settlements();
  // One record fails the amount equation and two share a digest, so 1 + 2 = 3 records are
  // quarantined.
  EXPECT_EQ(counts, (SettlementQuarantineCounts{1, 2, 1, 3}));
  EXPECT_EQ(stored("a").redacted_platform_summary["manual_review"]["source"],
            "historical_amount_equation_audit");
  EXPECT_EQ(stored("t2").redacted_platform_summary["manual_review"]["source"],
            "historical_order_digest_conflict");
  // A later start finds them flagged already and writes nothing.
  const QByteArray before = ledger_fixture::file_bytes(ledger->journal_path());
  // The clock is moved on an hour, so a second run that wrote a new timestamp would change the
  // journal's bytes.
  const 时钟::测试时钟 later(QDateTime::currentDateTimeUtc().addSecs(3600));
  // Records flagged earlier are still counted, so the number alone does not show whether anything
  // was written; the byte comparison does.
  EXPECT_EQ(ledger->quarantine_inconsistent_historical_settlements().quarantined_records, 3);
  EXPECT_EQ(ledger_fixture::file_bytes(ledger->journal_path()), before);
}

}  // namespace

namespace {

// Every written form of a secret a platform's text may carry.
const char* const kCanaryForms[] = {
    "TOKEN = 'Canary77'",
    R"({\"token\":\"Canary77\"})",
    R"({"password": "Zq9 Canary77"})",
    "令牌：Canary77",
    "密码：Canary77",
    "access_token%3DCanary77",
    "Authorization: Basic Canary77",
    "Authorization: Token Canary77",
    "Cookie: lang=zh; session=Canary77",
    "session=Canary77",
};

// Everything the ledger keeps on disk, as bytes.
QByteArray ledger_files(const QString& folder) {
  QByteArray all;
  const QDir dir(folder);
  // Hidden files are included, since a dot file would hold a leaked secret just as well.
  // Subfolders are not entered.
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
    all += ledger_fixture::file_bytes(info.absoluteFilePath());
  }
  return all;
}

}  // namespace

// A platform's own text reaches the ledger's notes, its last submit attempt,
// its order query and review summaries: each passes the redaction step
// first, so no form of a secret reaches the ledger's files or its records.
TEST(LedgerRedaction, PlatformTextNeverKeepsASecret) {
  for (const char* form : kCanaryForms) {
    SCOPED_TRACE(form);
    const QString text = QStringLiteral("平台提示 ") + QString::fromUtf8(form);
    // Each form gets a ledger of its own, so a failure points to the form named in the trace.
    const QString folder = test_runtime::fresh_dir(QStringLiteral("ledger_redaction"));
    BettingExecutionLedger ledger(ledger_fixture::journal_options(folder));
    for (const QString& id : {QStringLiteral("ok"), QStringLiteral("refused")}) {
      // One real record per scheme and issue.
      const QString issue = id == QLatin1String("ok") ? "20260101001" : "20260101002";
      ASSERT_TRUE(
          ledger.append_record(record(id, "real", LedgerStatus::Prechecked, issue)).success);
      // The record goes through the submit in its usual order: prechecked, in flight, then the
      // attempt's result.
      ASSERT_TRUE(ledger.mark_submit_in_flight(id).success);
      SubmitAttempt attempt;
      // Both a successful and a refused attempt carry the text, because each may store its message
      // in a different place.
      attempt.success = id == QLatin1String("ok");
      attempt.message = text;
      attempt.platform_order_id = attempt.success ? QStringLiteral("O-1") : QString();
      ASSERT_TRUE(ledger.record_submit_attempt(id, attempt).success);
    }
    // A reply without orders still has a message, which takes the text along the order query's
    // path.
    PlatformOrderQuerySnapshot unmatched = query({});
    unmatched.message = text;
    ASSERT_TRUE(ledger.update_order_query("refused", unmatched).success);

    // All forms share the word Canary77, so one search covers them whatever quoting or encoding
    // surrounds it.
    EXPECT_FALSE(ledger_files(folder).contains("Canary77"));
    // Reading the records back also checks the decoded text, where a difference in file encoding
    // can hide nothing.
    BettingExecutionLedger reopened(ledger_fixture::journal_options(folder));
    for (const auto& kept : reopened.load_records()) {
      EXPECT_FALSE(kept.precheck_messages.join('\n').contains(QStringLiteral("Canary77")))
          << kept.execution_id.toStdString();
      // dump() turns the whole summary into text, so nested keys and values are searched as well.
      EXPECT_FALSE(kept.redacted_platform_summary.dump().find("Canary77") != std::string::npos)
          << kept.execution_id.toStdString();
    }
  }
}
