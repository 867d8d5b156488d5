#include "数据模块/betting_platforms/order_status_parsing.h"

#include "execution_service_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderStatusParsingTest, StatusWordsAndOutcomes) {
  const struct {
    PlatformJson raw;
    const char* status;
    const char* outcome;
  } cases[] = {
      {"OrderFinishWin", "settled", "hit"},
      {"orderfinishnotwin", "settled", "miss"},
      {"OrderWaitOpen", "confirmed", ""},
      {"OrderWaitRejectQueue", "cancelled", ""},
      {"未中奖", "settled", "miss"},
      {"已中奖", "settled", "hit"},
      {"已撤单", "cancelled", ""},
      {"待开奖", "confirmed", ""},
      {"未开奖", "confirmed", ""},
      {"提交成功", "submitted", ""},
      {"系统错误", "failed", ""},
      {nullptr, "unknown", ""},
      {"  ", "unknown", ""},
      {3, "settled", ""},
      {0, "confirmed", ""},
      {"2", "cancelled", ""},
      // Pending and negated forms are not what the words they hold say.
      {"未结算", "confirmed", ""},
      {"待结算", "confirmed", ""},
      {"结算中", "confirmed", ""},
      {"撤单失败", "confirmed", ""},
      {"取消失败", "confirmed", ""},
      {"不可撤", "confirmed", ""},
      {"whatever", "unknown", ""},
      // The platforms' exact enumerations before the words they contain.
      {"OrderRejected", "cancelled", ""},
      {"OrderWaitReject", "cancelled", ""},
      {"OrderChangedBalance", "settled", ""},
      {"OrderWaitChangeBalanceQueue", "confirmed", ""},
      {"OrderWaitApproval", "confirmed", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform_order_status_word(normalize_platform_order_status(c.raw)), c.status)
        << c.raw.dump();
    EXPECT_EQ(platform_outcome_word(normalize_platform_settlement_outcome(c.raw)), c.outcome)
        << c.raw.dump();
  }
  EXPECT_TRUE(is_open_order_status(PlatformOrderStatus::Unknown));
  EXPECT_TRUE(is_terminal_order_status(PlatformOrderStatus::Cancelled));
  EXPECT_FALSE(is_terminal_order_status(PlatformOrderStatus::Confirmed));
}

// A negated or pending form holds the very word that would close the order
// ("unpaid" holds "paid", "撤单中" holds "撤"); it is read before that word
// and leaves the order open. Each row's positive twin shows the word itself
// still closes it.
TEST(OrderStatusParsingTest, NegatedAndPendingFormsComeBeforeThePositiveWords) {
  const struct {
    const char* raw;
    const char* status;
  } cases[] = {
      {"NOT_SETTLED", "confirmed"},     {"settled", "settled"},
      {"not-settled", "confirmed"},     {"Unsettled", "confirmed"},
      {"unfinished", "confirmed"},      {"finished", "settled"},
      {"UNPAID", "confirmed"},          {"PAID", "settled"},
      {"结算失败", "confirmed"},        {"已结算", "settled"},
      {"结算中", "confirmed"},          {"未结算", "confirmed"},
      {"CANCEL_FAILED", "confirmed"},   {"CANCELLED", "cancelled"},
      {"cancel_rejected", "confirmed"}, {"cancel-pending", "confirmed"},
      {"撤单中", "confirmed"},          {"已撤单", "cancelled"},
      {"撤单审核中", "confirmed"},      {"申请撤单", "confirmed"},
      {"撤单失败", "confirmed"},        {"取消失败", "confirmed"},
      {"reback_failed", "confirmed"},   {"reback", "cancelled"},
      {"可撤单", "confirmed"},          {"Cancellable", "confirmed"},
      {"REJECTED", "failed"},           {"zzz_state", "unknown"},
  };
  for (const auto& c : cases) {
    const PlatformOrderStatus status = normalize_platform_order_status(c.raw);
    EXPECT_EQ(platform_order_status_word(status), c.status) << c.raw;
    const bool closing = QString(c.status) == "settled" || QString(c.status) == "cancelled" ||
                         QString(c.status) == "failed";
    EXPECT_EQ(is_open_order_status(status), !closing) << c.raw;
  }
}

// The outcome likewise: a negated win is a miss, never a hit.
TEST(OrderStatusParsingTest, ANegatedWinIsAMiss) {
  const struct {
    const char* raw;
    const char* outcome;
  } cases[] = {
      {"不中奖", "miss"},  {"没中奖", "miss"},  {"没有中奖", "miss"}, {"不命中", "miss"},
      {"NOT_WIN", "miss"}, {"not-won", "miss"}, {"中奖", "hit"},      {"WIN", "hit"},
      {"命中", "hit"},     {"待开奖", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform_outcome_word(normalize_platform_settlement_outcome(c.raw)), c.outcome)
        << c.raw;
  }
}

TEST(OrderStatusParsingTest, AQueryAnswerBecomesSummariesAndAShape) {
  const PlatformJson answer = PlatformJson::parse(R"({"code": 0, "data": {"total": "12", "rows": [
      {"bet_id": "BP20260301000123", "bet_no": "20260301-0452", "game_id": 7, "rule_id": 101,
       "status": "OrderFinishWin", "money": "1,234.5", "win_money": "19.5", "canCancel": true,
       "uid": 88},
      {"order_no": "A1", "status": 0, "money": "2", "prize": "19.5"},
      {"id": "X", "status": "待开奖", "money": "<已脱敏>", "remark": "本单不可撤"},
      "not an object"]}})");
  const PlatformOrderQuerySnapshot snapshot = parse_order_query_snapshot(answer, "blueprint");
  ASSERT_EQ(snapshot.records.size(), 3u);
  EXPECT_EQ(snapshot.total, 12);
  EXPECT_EQ(snapshot.message, "已读取平台订单摘要，共 12 条。");
  EXPECT_EQ(snapshot.source_endpoint, "/log/bets");

  const PlatformOrderRecordSnapshot& won = snapshot.records[0];
  EXPECT_EQ(won.platform_order_id, "BP20260301000123");
  EXPECT_EQ(won.platform_order_hint, "BP***23");
  EXPECT_EQ(won.issue_no, "20260301-0452");
  EXPECT_EQ(won.game_id, "7");
  EXPECT_EQ(platform_order_status_word(won.status), "settled");
  EXPECT_EQ(platform_outcome_word(won.settlement_outcome), "hit");
  EXPECT_EQ(won.amount_text, "1234.500");
  EXPECT_EQ(won.payout_text, "19.500");
  EXPECT_EQ(won.profit_text, "-1215.000");
  EXPECT_FALSE(won.can_cancel);  // settled, whatever the item says
  EXPECT_EQ(won.message, "订单已开奖或结算。");
  EXPECT_EQ(won.redacted_data["order_id_present"], true);
  EXPECT_EQ(won.redacted_data.dump().find("BP2026"), std::string::npos);

  EXPECT_EQ(snapshot.records[1].profit_text, "17.500");
  EXPECT_TRUE(snapshot.records[1].can_cancel);  // status 0 and no cancel field
  EXPECT_EQ(snapshot.records[2].amount_text, "");
  EXPECT_EQ(snapshot.records[2].profit_text, "");
  EXPECT_FALSE(snapshot.records[2].can_cancel);

  EXPECT_EQ(snapshot.redacted_data["type"], "dict");
  EXPECT_EQ(snapshot.redacted_data["data_keys"], PlatformJson::array({"total", "rows"}));
}

TEST(OrderStatusParsingTest, TotalsAndOddAnswers) {
  EXPECT_EQ(
      parse_order_query_snapshot(
          PlatformJson::parse(R"({"data": {"list": [{"id": 1}], "page_data": {"total": 7}}})"),
          "huizhong")
          .total,
      7);
  EXPECT_EQ(parse_order_query_snapshot(PlatformJson::parse(R"({"data": [{"id": 1}, {"id": 2}]})"),
                                       "huizhong")
                .total,
            2);
  const PlatformOrderQuerySnapshot none = parse_order_query_snapshot("oops", "teda");
  EXPECT_FALSE(none.has_records());
  EXPECT_FALSE(none.answered);  // no order list: not proof that there is no order
  EXPECT_TRUE(parse_order_query_snapshot(PlatformJson::parse(R"({"data": {"list": []}})"), "teda")
                  .answered);
  EXPECT_FALSE(
      parse_order_query_snapshot(PlatformJson::parse(R"({"code": 0, "msg": "ok"})"), "teda")
          .answered);
  EXPECT_EQ(none.message, "未读取到平台订单摘要。");
  EXPECT_EQ(none.redacted_data, (PlatformJson{{"type", "string"}, {"present", true}}));
}

TEST(OrderStatusParsingTest, APresentNullIsNoAnswer) {
  const PlatformOrderQuerySnapshot snapshot =
      parse_order_query_snapshot(PlatformJson::parse(R"({"data": null, "list": [
          {"bet_id": null, "id": "B7", "status": null, "state_text": "已撤单", "money": null,
           "amount": "2", "canCancel": null, "remark": "可撤"},
          {"id": "B8", "status": "待开奖", "canCancel": null}]})"),
                                 "blueprint");
  ASSERT_EQ(snapshot.records.size(), 2u);
  const PlatformOrderRecordSnapshot& order = snapshot.records[0];
  EXPECT_EQ(order.platform_order_id, "B7");
  EXPECT_EQ(order.raw_status_text, "已撤单");
  EXPECT_EQ(platform_order_status_word(order.status), "cancelled");
  EXPECT_EQ(order.amount_text, "2.000");
  EXPECT_FALSE(order.can_cancel);
  EXPECT_FALSE(snapshot.records[1].can_cancel);  // nothing says it may be cancelled
  EXPECT_EQ(snapshot.total, 2);
}

TEST(OrderStatusParsingTest, OddTotalsAndDeepAnswersNeverFail) {
  EXPECT_EQ(
      parse_order_query_snapshot(
          PlatformJson::parse(R"({"data": {"total": 1e300, "count": 3.9, "list": [{}]}})"), "yida")
          .total,
      3);
  PlatformJson nested = PlatformJson::object();
  for (int level = 0; level < 20000; ++level) {
    PlatformJson outer = PlatformJson::object();
    outer["x"] = std::move(nested);
    nested = std::move(outer);
  }
  EXPECT_TRUE(extract_platform_order_ids(nested).isEmpty());
}

TEST(OrderStatusParsingTest, OrderIdsDigestsAndHints) {
  EXPECT_EQ(
      extract_platform_order_ids(PlatformJson::parse(R"({"data": {"ids": [101, "102", true]}})")),
      (QStringList{"101", "102"}));
  EXPECT_EQ(extract_platform_order_ids(PlatformJson::parse(
                R"({"data": {"list": [{"bet_id": 5}, {"bet_id": 6}], "ORDER-NO": "A1"}})")),
            (QStringList{"A1", "5", "6"}));
  EXPECT_EQ(extract_platform_order_id(PlatformJson::object()), "");
  // An id list of one scalar is that one id.
  const struct {
    const char* answer;
    QStringList ids;
  } lists[] = {
      {R"({"bill_ids": "X"})", {"X"}},
      {R"({"data": {"ORDER-IDS": 77}})", {"77"}},
      {R"({"data": {"ids": " "}, "order_no": "A1"})", {"A1"}},
      {R"({"ids": true})", {}},
      {R"({"msg": "ok", "data": "B7"})", {}},
      {R"({"bet_ids": ["A", ["B", "A"]], "record_ids": "C"})", {"A", "B", "C"}},
  };
  for (const auto& c : lists) {
    EXPECT_EQ(extract_platform_order_ids(PlatformJson::parse(c.answer)), c.ids) << c.answer;
  }
  EXPECT_EQ(platform_order_id_hint("abcdefgh"), "ab***gh");
  EXPECT_EQ(platform_order_id_hint("1234"), "***");
  EXPECT_EQ(platform_order_id_hint(" "), "");
  EXPECT_EQ(platform_order_id_digest(" A1 "), platform_order_id_digest("A1"));
  EXPECT_EQ(platform_order_id_digest("A1").size(), 16);
  EXPECT_EQ(platform_order_id_digest(""), "");
}

}  // namespace

namespace {

// The platform's word for an order, through the query of the order and its
// write-back into the ledger: a word that does not close the order keeps the
// record open, waiting for the next query.
TEST_F(ExecutionServiceTest, AStatusWordThatDoesNotCloseTheOrderKeepsTheRecordOpen) {
  int issue = 200;
  for (const char* word : {"NOT_SETTLED", "cancel_rejected", "撤单审核中", "zzz_state"}) {
    SCOPED_TRACE(word);
    const std::string number = "20261217" + std::to_string(++issue);
    const BettingExecutionPrepareResult prepared = prepare_real_for_issue(number);
    ASSERT_TRUE(prepared.safe_to_submit_real);
    const std::string order = "88" + std::to_string(issue);
    fake.设置应答("/api/bet/add", {{"code", 0}, {"msg", ""}, {"data", {{"bet_id", order}}}});
    ASSERT_TRUE(service->submit_prechecked_real_order(prepared, submit_request()).success);
    fake.设置应答(
        "/api/log/bets",
        {{"code", 0},
         {"data",
          {{"list", {{{"id", order}, {"game_id", 203}, {"bet_no", number}, {"status", word}}}}}}});
    const BettingExecutionLedgerRecord sent = stored(prepared.record->execution_id);
    service->refresh_real_order_status(sent, "l0");
    const BettingExecutionLedgerRecord refreshed = stored(prepared.record->execution_id);
    EXPECT_TRUE(refreshed.is_open()) << refreshed.status_word().toStdString();
    EXPECT_NE(refreshed.status, LedgerStatus::Settled);
    EXPECT_NE(refreshed.status, LedgerStatus::Cancelled);
    EXPECT_FALSE(refreshed.query_status == "settled" || refreshed.query_status == "cancelled")
        << refreshed.query_status.toStdString();
  }
}

// An answer whose id list is a single value is an order the ledger knows.
TEST_F(ExecutionServiceTest, AnIdListOfOneValueIsBookedAsTheOrder) {
  const BettingExecutionPrepareResult prepared = prepare_real();
  fake.设置应答("/api/bet/add", {{"code", 0}, {"msg", ""}, {"data", {{"bill_ids", "BL-99001"}}}});
  ASSERT_TRUE(service->submit_prechecked_real_order(prepared, submit_request()).success);
  const BettingExecutionLedgerRecord record = stored(prepared.record->execution_id);
  EXPECT_EQ(record.platform_order_digest, platform_order_id_digest("BL-99001"));
  EXPECT_EQ(record.platform_order_count, 1);
}

}  // namespace

namespace {

class OrderQueryAnswerTest : public REST平台夹具 {};

// The order query the product runs, against the platform fake: each row's
// status, id, payout and cancel permission found by every spelling of their
// names ("-" read as "_", any letter case, the Unicode lower case of a
// non-ASCII key), with the orders at every place an answer keeps them. The
// first listed name decides over the order of the row's keys; among keys of
// one name the first does; a null is no answer.
TEST_F(OrderQueryAnswerTest, EverySpellingOfANameAndEveryPlaceOfTheOrdersIsRead) {
  platform_accepts_login();
  ASSERT_TRUE(login(*blueprint).success);
  const struct {
    const char* answer;
    const char* id;
    const char* raw;
    const char* status;
    const char* payout;
    bool can_cancel;
  } cases[] = {
      {R"({"code": 0, "data": {"list": [{"bet_id": "B1", "status": "OrderFinishWin",
          "win_money": "19.5"}]}})",
       "B1", "OrderFinishWin", "settled", "19.500", false},
      {R"({"data": {"rows": [{"ORDER-NO": "A2", "STATUS": "0"}]}})", "A2", "0", "confirmed", "",
       true},
      {R"({"data": {"records": [{"orderNo": "A3", "Order-Status": "已撤单"}]}})", "A3", "已撤单",
       "cancelled", "", false},
      {R"({"result": {"items": [{"BillNo": "A4", "statusText": "待开奖", "Prize-Money": "3"}]}})",
       "A4", "待开奖", "confirmed", "3.000", false},
      {R"({"data": {"result": {"bets": [{"bill_no": "A5", "State-Text": "提交成功"}]}}})", "A5",
       "提交成功", "submitted", "", false},
      // No list under a known name: the first list inside the answer.
      {R"({"data": {"page": {"entries": [{"id": 18446744073709551615, "stateText": "系统错误",
          "award": -2}]}}})",
       "18446744073709551615", "系统错误", "failed", "-2.000", false},
      {R"({"data": [{"Bet-Id": "A7", "order_status": 3, "BONUS": 4}]})", "A7", "3", "settled",
       "4.000", false},
      {R"({"data": {"list": [{"status": null, "state_text": "已撤单", "id": "A8"}]}})", "A8",
       "已撤单", "cancelled", "", false},
      // "status" is listed before "state", wherever the row has it.
      {R"({"data": {"list": [{"state": "2", "id": "A9", "status": "1"}]}})", "A9", "1", "settled",
       "", false},
      // Two keys of one name: the first.
      {R"({"data": {"list": [{"Status": "已撤单", "status": "1", "ID": "A10", "id": "X"}]}})",
       "A10", "已撤单", "cancelled", "", false},
      {R"({"data": {"list": [{"id": "A11", "remark": "无状态"}]}})", "A11", "", "unknown", "",
       false},
      // A Chinese or full-width key is no listed name.
      {R"({"data": {"list": [{"id": "A12", "状态": "已撤单", "ＳＴＡＴＵＳ": "1"}]}})", "A12", "",
       "unknown", "", false},
      {R"({"data": {"list": [{"id": "A13", "status": "已中奖", "备注": "中"}]}})", "A13", "已中奖",
       "settled", "", false},
      // The Kelvin sign's lower case is "k": BACKMONEY and CAN_REBACK.
      {"{\"data\": {\"list\": [{\"id\": \"A14\", \"status\": \"0\", \"BAC\u212AMONEY\": \"8\", "
       "\"CAN_REBAC\u212A\": false}]}}",
       "A14", "0", "confirmed", "8.000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fake.设置应答("/api/log/bets", PlatformJson::parse(c.answer));
    PlatformOrderQuery query;
    query.line_id = "l0";
    const PlatformOrderQuerySnapshot snapshot = blueprint->query_orders(query);
    ASSERT_EQ(snapshot.records.size(), 1u);
    const PlatformOrderRecordSnapshot& order = snapshot.records[0];
    EXPECT_EQ(order.platform_order_id, c.id);
    EXPECT_EQ(order.raw_status_text, c.raw);
    EXPECT_EQ(platform_order_status_word(order.status), c.status);
    EXPECT_EQ(order.payout_text, c.payout);
    EXPECT_EQ(order.can_cancel, c.can_cancel);
  }
  EXPECT_EQ(requests_at("/api/log/bets").size(), std::size(cases));
}

}  // namespace
