/*
 * Checks how long to wait before the next order refresh, given the open ledger records and the
 * platform's current issue. The helpers place a record at a chosen age before one fixed moment and
 * pair it with a context holding that same moment, so results don't depend on the clock. The tests
 * cover single records, competition between several records, the limits on the fallback delay, and
 * the reading of timestamps that the ages rest on.
 */
#include "数据模块/betting_platforms/order_refresh_policy.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 17), QTime(12, 0, 0));

// The age is turned into a creation time as text, so the policy has to parse it back: 1200 seconds
// gives 11:40:00.
BettingExecutionLedgerRecord open_record(LedgerStatus status, qint64 age_seconds,
                                         const QString& query_status = {},
                                         const QString& issue = "101") {
  BettingExecutionLedgerRecord record;
  record.status = status;
  record.query_status = query_status;
  record.issue_no = issue;
  record.game_id = "203";
  record.created_at = kNow.addSecs(-age_seconds).toString("yyyy-MM-ddTHH:mm:ss");
  return record;
}

// An empty remain means the time left is unknown, which differs from 0, where the issue has
// closed.
OrderRefreshContext at_issue(std::optional<qint64> remain, const QString& issue = "101") {
  OrderRefreshContext context;
  context.current_issue_no = issue;
  context.current_game_id = "203";
  context.current_issue_remain_seconds = remain;
  context.now = kNow;
  return context;
}

TEST(OrderRefreshPolicy, TheDelayTable) {
  struct Case {
    const char* name;
    BettingExecutionLedgerRecord record;
    OrderRefreshContext context;
    int delay;
    QString reason;
  };
  // The selling rows fit the remaining time plus 2 seconds, held between 4000 and 60000 ms: 37 s
  // gives 39000, 100 s would give 102000 and is cut to 60000, and 1 s would give 3000 and is
  // raised to 4000.
  const std::vector<Case> cases = {
      {"fresh in flight", open_record(LedgerStatus::SubmitInFlight, 10), at_issue(30), 1500,
       "写请求回执恢复快速确认"},
      {"in flight 20 min", open_record(LedgerStatus::SubmitInFlight, 1200), at_issue(30), 12000,
       "写请求回执恢复常规兜底"},
      {"in flight 2 h", open_record(LedgerStatus::SubmitInFlight, 7200), at_issue(30), 30000,
       "超长期回执异常低频审计"},
      {"selling 37 s", open_record(LedgerStatus::AcceptedWaitDraw, 5, "confirmed"), at_issue(37),
       39000, "平台已受理，本期销售中，等待封盘后看门狗"},
      {"selling 100 s", open_record(LedgerStatus::AcceptedWaitDraw, 5, "confirmed"), at_issue(100),
       60000, "平台已受理，本期销售中，等待封盘后看门狗"},
      {"selling 1 s", open_record(LedgerStatus::AcceptedWaitDraw, 5, "confirmed"), at_issue(1),
       4000, "平台已受理，本期销售中，等待封盘后看门狗"},
      {"closed", open_record(LedgerStatus::AcceptedWaitDraw, 5, "confirmed"), at_issue(0), 4000,
       "本期已封盘，启动结算看门狗"},
      {"next issue", open_record(LedgerStatus::AcceptedWaitDraw, 5, "submitted", "100"),
       at_issue(30), 4000, "平台已切到下一期，等待旧期结算"},
      {"before any query", open_record(LedgerStatus::AcceptedWaitDraw, 5, "accepted_wait_draw"),
       at_issue(30), 12000, "未知开放状态使用常规兜底"},
      {"pending but unknown", open_record(LedgerStatus::SettlementPending, 100, "unknown"),
       at_issue(30), 6000, "写请求回执恢复温和退避"},
      {"settlement sync", open_record(LedgerStatus::SettlementPending, 100), at_issue(30), 4000,
       "开奖后平台结算同步"},
      {"old accepted", open_record(LedgerStatus::Submitted, 2000, "", "101"),
       at_issue(std::nullopt), 30000, "长期已受理订单降频复核"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing one record at a time keeps a shorter delay of another row from hiding a wrong
    // result.
    const OrderRefreshDecision decision = choose_order_refresh_delay({c.record}, c.context);
    EXPECT_EQ(decision.delay_ms, c.delay);
    EXPECT_EQ(decision.reason, c.reason);
  }
  // A newer issue of another game still means the platform moved on.
  OrderRefreshContext other_game = at_issue(30, "102");
  other_game.current_game_id = "999";
  EXPECT_EQ(
      choose_order_refresh_delay({open_record(LedgerStatus::Submitted, 5)}, other_game).delay_ms,
      4000);
}

TEST(OrderRefreshPolicy, TheSmallestDelayWinsAndTheFallbackIsClamped) {
  // The fresh ambiguous receipt decides although it comes second, and its reason travels with its
  // delay.
  const OrderRefreshDecision mixed = choose_order_refresh_delay(
      {open_record(LedgerStatus::Submitted, 4000), open_record(LedgerStatus::ReceiptAmbiguous, 1)},
      at_issue(30));
  EXPECT_EQ(mixed, (OrderRefreshDecision{1500, "写请求回执恢复快速确认"}));
  OrderRefreshContext context;
  // The fallback is held between 1500 and 60000 ms: 500 is raised to the lower end and 100000
  // below is cut to the upper.
  context.default_delay_ms = 500;
  EXPECT_EQ(choose_order_refresh_delay({}, context),
            (OrderRefreshDecision{1500, "没有开放订单，保留常规兜底"}));
  context.default_delay_ms = 100000;
  EXPECT_EQ(choose_order_refresh_delay({}, context).delay_ms, 60000);
  BettingExecutionLedgerRecord undated = open_record(LedgerStatus::Failed, 0);
  // A record without a creation time must still yield a delay.
  undated.created_at.clear();
  EXPECT_EQ(choose_order_refresh_delay({undated}, at_issue(30)).delay_ms, 1500);
}

TEST(OrderRefreshPolicy, AgesReadBlankSeparatedAndZonedTimes) {
  EXPECT_EQ(record_age_seconds("2026-12-17 11:59:00", kNow), 60);
  EXPECT_EQ(record_age_seconds("2026-12-17T11:59:00+08:00", kNow), 60);
  // A time 30 seconds ahead of now gives 0, not a negative age.
  EXPECT_EQ(record_age_seconds("2026-12-17T12:00:30", kNow), 0);
  // Unreadable text also gives 0, so such a record counts as brand new, not as old.
  EXPECT_EQ(record_age_seconds("gestern", kNow), 0);
}

}  // namespace
