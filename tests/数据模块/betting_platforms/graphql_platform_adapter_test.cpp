/*
 * Drives the GraphQL platform adapters against a simulated server and checks which requests go out
 * and what each answer is taken to prove. A submit passes local gates, reads the minimum amount
 * and the live issue, and then sends one write; it ends as NotSent, Refused, Accepted or
 * AnswerUnknown. History queries read page after page until the target is passed or a bound is
 * reached. The second fixture puts the execution service and an on-disk ledger on top of the
 * adapter. Answers set on fake stay until replaced and its request log until cleared, so loops
 * over cases reset them.
 */
#include "GraphQL平台夹具.h"
#include "execution_ledger_fixture.h"

#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"
#include "数据模块/betting_scheme.h"

#include <QTemporaryDir>

namespace graphql_platform_adapter_test {

using json = PlatformJson;

// Prepares answers under which draft() is accepted: the minimum of 0.10 lies below its 4 yuan, the
// live issue equals its bet_no, and the write returns two order ids. A test then changes the
// answer or field whose effect it wants to see. Login is left to the test, so a submit without one
// can be shown too.
class GraphqlOrderTest : public GraphQL平台夹具 {
 protected:
  void SetUp() override {
    GraphQL平台夹具::SetUp();
    fake.设置数据("LotteryOrderRestriction",
                  {{"Config", {{"lottery_order_restriction", {{"total_bet_sum_limit", "0.10"}}}}}});
    live_issue("20261217-0931", 88123);
    fake.设置数据("AddLotteryOrders",
                  {{"AddLotteryOrders", {{"message", "投注成功"}, {"order_ids", {"A1", "A2"}}}}});
  }

  // The two values serve different steps: issue is compared with the draft's bet_no, and cycle is
  // the id written into each order as game_cycle_id.
  void live_issue(const std::string& issue, qint64 cycle) {
    fake.设置数据("CurrentLotteryIssue", {{"LotteryGame",
                                           {{"game_id", 376},
                                            {"lottery_cycle_now",
                                             {{"now_cycle_id", cycle},
                                              {"now_cycle_value", issue},
                                              {"now_cycle_count_down", 40}}}}}});
  }

  // A prechecked ruifeng order: two back-three numbers at 2 yuan.
  static PlatformOrderDraft draft(const QString& platform = QStringLiteral("ruifeng")) {
    PlatformOrderDraft out;
    out.platform_id = platform;
    out.game_id = QStringLiteral("376");
    out.bet_no = QStringLiteral("20261217-0931");
    PlatformOrderItemDraft item;
    item.rule_id = QStringLiteral("22");
    item.bet_number = QStringLiteral("123 456");
    // Two numbers at a stake of 2 yuan and a multiple of 1 make 4. The order totals below repeat
    // this for the single item, and allbetmoney is the figure held against the minimum.
    item.zhushu = 2;
    item.money_unit_label = QStringLiteral("2元");
    item.unit_stake = Decimal(2);
    item.multiple = 1;
    item.money = Decimal(4);
    out.items = {item};
    out.allzhushu = 2;
    out.allbetmoney = Decimal(4);
    out.submit_ready = true;
    return out;
  }

  static PlatformSubmitOptions confirmed() {
    PlatformSubmitOptions options;
    options.confirmed_by_user = true;
    return options;
  }

  std::vector<std::string> operations() const {
    std::vector<std::string> out;
    for (const auto& seen : fake.请求记录()) {
      out.push_back(seen.操作名);
    }
    return out;
  }
};

TEST_F(GraphqlOrderTest, SubmitReadsTheMinimumAndTheIssueThenSendsOrdersOnTheLiveCycle) {
  logged_in();
  const PlatformOperationResult result = ruifeng->submit_order(draft(), confirmed());
  ASSERT_TRUE(result.success) << result.message.toStdString();
  // The minimum is read before the issue, and both before the write, so an order can be stopped
  // while nothing that places a bet has gone out. The exact list also relies on logged_in()
  // leaving no entries of its own in the log.
  EXPECT_EQ(operations(), (std::vector<std::string>{"LotteryOrderRestriction",
                                                    "CurrentLotteryIssue", "AddLotteryOrders"}));
  const auto sent = fake.操作记录("AddLotteryOrders")[0];
  EXPECT_EQ(sent.请求头.at("authorization"), fake.令牌());
  const json order = sent.变量["input"][0];
  EXPECT_EQ(order["game_id"], 376);
  EXPECT_EQ(order["game_type_id"], 22);
  // 88123 comes from the live issue read during this submit; the draft holds only the issue text.
  EXPECT_EQ(order["game_cycle_id"], 88123);
  EXPECT_EQ(order["bet_info"], R"(betarr:{"1":{"2":{"3":1}},"4":{"5":{"6":1}}})");
  EXPECT_EQ(order["bet_mode"], "TwoYuan");
  EXPECT_EQ(result.message, "投注成功");
  EXPECT_EQ(result.endpoint, "/APIV2/GraphQL:AddLotteryOrders");
  // The two counts come from opposite sides: A1 and A2 are the ids in the fake's answer, while one
  // order was sent.
  EXPECT_EQ(result.redacted_data["returned_order_count"], 2);
  EXPECT_EQ(result.redacted_data["order_count"], 1);
  EXPECT_EQ(platform_submit_outcome(result), PlatformSubmitOutcome::Accepted);
  EXPECT_EQ(result.redacted_data.dump().find("A1"), std::string::npos);
}

TEST_F(GraphqlOrderTest, EveryRefusedGateSendsNoOrder) {
  logged_in();
  struct Case {
    const char* name;
    std::function<void(PlatformOrderDraft&, PlatformSubmitOptions&)> change;
    const char* message;
    bool reads_platform;  // the gate needs the minimum or the issue first
  };
  // The limit of 0.10 is printed as 0.1 in the amount message. The last row gets through the
  // minimum and issue reads, then fails because rule 22 needs three digits and the submit encodes
  // the numbers again instead of relying on submit_ready.
  const std::vector<Case> cases = {
      {"unconfirmed", [](auto&, auto& o) { o.confirmed_by_user = false; },
       "真实投注必须由用户在软件内明确启动后才能提交。", false},
      {"other platform", [](auto& d, auto&) { d.platform_id = QStringLiteral("yida"); },
       "订单草稿所属平台和当前登录平台不一致，已阻止真实提交。", false},
      {"not prechecked", [](auto& d, auto&) { d.submit_ready = false; },
       "订单草稿尚未通过平台预审，已阻止真实提交。", false},
      {"other currency", [](auto&, auto& o) { o.selected_currency_key = QStringLiteral("usdt"); },
       "瑞丰、益达、泰达彩票钱包当前只按人民币口径验收，已阻止其它币种提交。", false},
      {"below minimum", [](auto& d, auto&) { d.allbetmoney = Decimal::parse("0.05"); },
       "本单金额 0.05 元低于平台当前最低投注额 0.1 元，请提高金额、倍数或号码数量后再提交。", true},
      {"issue moved", [](auto& d, auto&) { d.bet_no = QStringLiteral("20261217-0930"); },
       "提交前平台期号已经变化，请重新生成订单预览。", true},
      {"rebuild fails", [](auto& d, auto&) { d.items[0].bet_number = QStringLiteral("12"); },
       "提交前 GraphQL 订单复算未通过，本单不会提交。", true},
  };
  for (const Case& c : cases) {
    fake.清空请求记录();
    PlatformOrderDraft d = draft();
    PlatformSubmitOptions o = confirmed();
    c.change(d, o);
    const PlatformOperationResult result = ruifeng->submit_order(d, o);
    EXPECT_FALSE(result.success) << c.name;
    EXPECT_EQ(result.message, QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(platform_submit_outcome(result), PlatformSubmitOutcome::NotSent) << c.name;
    EXPECT_EQ(fake.操作次数("AddLotteryOrders"), 0u) << c.name;
    if (!c.reads_platform) {
      EXPECT_EQ(requests(), 0u) << c.name;
    }
  }
  // The amount is refused before the issue is read.
  fake.清空请求记录();
  PlatformOrderDraft small = draft();
  small.allbetmoney = Decimal::parse("0.05");
  ruifeng->submit_order(small, confirmed());
  EXPECT_EQ(operations(), std::vector<std::string>{"LotteryOrderRestriction"});
}

TEST_F(GraphqlOrderTest, ANonNumericGameIdSendsNothing) {
  logged_in();
  PlatformOrderDraft bad = draft();
  bad.game_id = QStringLiteral("A12");
  const PlatformOperationResult result = ruifeng->submit_order(bad, confirmed());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "平台彩种 ID 不是有效数字，不能生成 GraphQL 订单。");
  EXPECT_EQ(requests(), 0u);
  // A query treats the same id differently: it still goes out, with game_id left out of its input.
  PlatformOrderQuery query;
  query.game_id = QStringLiteral("A12");
  query.issue_no = QStringLiteral("1");
  ruifeng->query_orders(query);
  EXPECT_FALSE(fake.操作记录("getPersonalLotteryGameRecord")[0].变量["input"].contains("game_id"));
}

TEST_F(GraphqlOrderTest, MissingMinimumOrIssueStopsTheSubmit) {
  logged_in();
  // Config is there but holds no restriction; a missing minimum stops the order and is not read as
  // no limit.
  fake.设置数据("LotteryOrderRestriction", {{"Config", json::object()}});
  EXPECT_EQ(ruifeng->submit_order(draft(), confirmed()).message,
            "平台没有返回有效的最低投注额，真实订单不会提交。");
  fake.设置数据("LotteryOrderRestriction",
                {{"Config", {{"lottery_order_restriction", {{"total_bet_sum_limit", 10}}}}}});
  const auto [minimum, message] = ruifeng->get_minimum_order_amount();
  EXPECT_EQ(message, "已只读确认平台当前最低订单总额为 10 元。");
  // A limit of 1 lets the 4 yuan order past the amount check, so the submit reaches the missing
  // issue; with the 10 set above, the amount would be refused first.
  fake.设置数据("LotteryOrderRestriction",
                {{"Config", {{"lottery_order_restriction", {{"total_bet_sum_limit", "1"}}}}}});
  fake.设置数据("CurrentLotteryIssue", {{"LotteryGame", {{"lottery_cycle_now", nullptr}}}});
  EXPECT_EQ(ruifeng->submit_order(draft(), confirmed()).message, "平台当前期号读取失败。");
  EXPECT_EQ(fake.操作次数("AddLotteryOrders"), 0u);
}

TEST_F(GraphqlOrderTest, WithoutALoginNothingIsSent) {
  const PlatformOperationResult result = ruifeng->submit_order(draft(), confirmed());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "当前没有真实平台登录态，不能读取平台只读数据。");
  EXPECT_EQ(requests(), 0u);
}

// A write that went out without a readable answer may still have placed the bet, so it counts as
// neither refused nor accepted, and sending it again could place the bet twice.
TEST_F(GraphqlOrderTest, AWriteWithoutAUsableAnswerIsAnswerUnknown) {
  logged_in();
  for (const auto fault : {GraphQL平台仿真::故障::非JSON页面, GraphQL平台仿真::故障::断开,
                           GraphQL平台仿真::故障::缺少data}) {
    // The fault is tied to the write alone, so the minimum and issue reads before it still answer.
    fake.设置故障("AddLotteryOrders", fault);
    fake.清空请求记录();
    const PlatformOperationResult result = ruifeng->submit_order(draft(), confirmed());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(platform_submit_outcome(result), PlatformSubmitOutcome::AnswerUnknown) << int(fault);
    EXPECT_TRUE(result.message.contains("是否受理未知")) << result.message.toStdString();
    // Sent once, never again by itself.
    EXPECT_EQ(fake.操作次数("AddLotteryOrders"), 1u);
  }
  fake.设置故障("AddLotteryOrders", GraphQL平台仿真::故障::HTTP状态, 502);
  EXPECT_EQ(platform_submit_outcome(ruifeng->submit_order(draft(), confirmed())),
            PlatformSubmitOutcome::AnswerUnknown);
}

TEST_F(GraphqlOrderTest, ARefusalKeepsThePlatformsOwnMessageAndCode) {
  logged_in();
  fake.设置错误("AddLotteryOrders",
                {{{"message", "系统维护中，请稍后再试"}, {"error_code", "30001"}}});
  const PlatformOperationResult result = ruifeng->submit_order(draft(), confirmed());
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "系统维护中，请稍后再试");
  EXPECT_EQ(result.redacted_data["graphql_error_code"], "30001");
  EXPECT_EQ(platform_submit_outcome(result), PlatformSubmitOutcome::Refused);
  fake.令牌过期();
  const PlatformOperationResult expired = ruifeng->submit_order(draft(), confirmed());
  EXPECT_EQ(expired.message, "平台登录会话已失效，请重新登录。");
  // One write in the whole test: the refused submit sent it, and with the expired token the second
  // submit stopped before its own.
  EXPECT_EQ(fake.操作次数("AddLotteryOrders"), 1u);
}

// What the answer to the write proves, by its status, its error list and the
// orders it names beside them.
TEST_F(GraphqlOrderTest, OnlyASpeltOutRefusalWithoutOrdersIsARefusal) {
  logged_in();
  const json busy = json::array({{{"message", "系统维护中，请稍后再试"}, {"error_code", "30001"}}});
  const json partly = {{"AddLotteryOrders", {{"order_ids", {"Y1", "Y2"}}}}};
  struct Case {
    const char* name;
    int status;
    json body;
    PlatformSubmitOutcome outcome;
    QStringList ids_kept;
  };
  // The status is weighed along with the errors: the same error list is a refusal at 200 and
  // unknown at 500 or 504. An order id beside errors rules out a refusal, since part of the batch
  // may have been taken. A 200 with a null result and no error counts as refused.
  const std::vector<Case> cases = {
      {"errors at 200",
       200,
       {{"data", nullptr}, {"errors", busy}},
       PlatformSubmitOutcome::Refused,
       {}},
      {"errors at 500",
       500,
       {{"data", nullptr}, {"errors", busy}},
       PlatformSubmitOutcome::AnswerUnknown,
       {}},
      {"errors at 504",
       504,
       {{"data", nullptr}, {"errors", busy}},
       PlatformSubmitOutcome::AnswerUnknown,
       {}},
      {"a partly taken batch",
       200,
       {{"data", partly}, {"errors", busy}},
       PlatformSubmitOutcome::AnswerUnknown,
       {"Y1", "Y2"}},
      {"orders at 502",
       502,
       {{"data", partly}},
       PlatformSubmitOutcome::AnswerUnknown,
       {"Y1", "Y2"}},
      {"a gateway's 403",
       403,
       {{"message", "forbidden"}},
       PlatformSubmitOutcome::AnswerUnknown,
       {}},
      {"orders as a bare list",
       200,
       {{"data", {{"AddLotteryOrders", {{{"id", "Z9"}}}}}}},
       PlatformSubmitOutcome::AnswerUnknown,
       {"Z9"}},
      {"no result and no error",
       200,
       {{"data", {{"AddLotteryOrders", nullptr}}}},
       PlatformSubmitOutcome::Refused,
       {}},
      {"accepted", 200, {{"data", partly}}, PlatformSubmitOutcome::Accepted, {"Y1", "Y2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler keeps a reference to the row, so cases must outlive the submit; the next row
    // replaces the handler.
    fake.设置处理器("AddLotteryOrders", [&c](const GraphQL平台仿真::收到的请求&) {
      return GraphQL平台仿真::应答{c.status, c.body};
    });
    fake.清空请求记录();
    const PlatformOperationResult result = ruifeng->submit_order(draft(), confirmed());
    EXPECT_EQ(platform_submit_outcome(result), c.outcome);
    EXPECT_EQ(result.success, c.outcome == PlatformSubmitOutcome::Accepted);
    EXPECT_EQ(extract_platform_order_ids(result.data), c.ids_kept);
    // Ids are counted for unknown outcomes too, such as 2 for the partly taken batch; they remain
    // in data, where a later lookup can use them.
    EXPECT_EQ(result.redacted_data["returned_order_count"], c.ids_kept.size());
    if (c.outcome == PlatformSubmitOutcome::AnswerUnknown) {
      EXPECT_TRUE(result.message.contains("是否受理未知")) << result.message.toStdString();
    }
    // The ids stay in memory only.
    EXPECT_EQ(result.redacted_data.dump().find("Y1"), std::string::npos);
    EXPECT_EQ(fake.操作次数("AddLotteryOrders"), 1u);
  }
}

TEST_F(GraphqlOrderTest, PreviewBuildsTheOrdersWithoutACycle) {
  betting_scheme::BettingScheme scheme;
  scheme.lottery_code = QStringLiteral("trx_ffc");
  scheme.play_name = QStringLiteral("定位胆");
  scheme.star_level = 1;
  scheme.amount_mode = QStringLiteral("自定义金额");
  scheme.custom_amount = Decimal(3);
  scheme.execution_numbers = QStringLiteral("1,,,,2");
  PlatformPreviewRequest request;
  request.rule_id = QStringLiteral("65");
  request.bet_no = QStringLiteral("20261217-0931");
  const PlatformOrderDraft preview = ruifeng->build_order_preview(scheme, request);
  EXPECT_FALSE(preview.submit_ready);
  EXPECT_TRUE(preview.warnings.contains(
      "瑞丰、益达、泰达当前只允许使用平台已公开的元角分厘金额档位，暂不支持自定义金额。"));
  EXPECT_EQ(preview.platform_payload["operation_name"], "AddLotteryOrders");
  // The payload says that the cycle is still open, because the live cycle id is only read at
  // submit; a previewed payload is therefore not a complete order.
  EXPECT_EQ(preview.platform_payload["game_cycle_bound_at_submit"], true);
  EXPECT_EQ(requests(), 0u);
}

TEST_F(GraphqlOrderTest, YidaSubmitsAFullPackAsTenOrders) {
  ASSERT_TRUE(login(*yida, QStringLiteral("yd_domestic_01")).success);
  PlatformOrderDraft pack = draft(QStringLiteral("yida"));
  pack.items[0].rule_id = QStringLiteral("65");
  pack.items[0].bet_number =
      QStringLiteral("0123456789,0123456789,0123456789,0123456789,0123456789");
  // Five positions of ten digits are 50 bets, which at 2 yuan each give the 100 below.
  pack.items[0].zhushu = 50;
  pack.allbetmoney = Decimal(100);
  const PlatformOperationResult result = yida->submit_order(pack, confirmed());
  ASSERT_TRUE(result.success) << result.message.toStdString();
  const json orders = fake.操作记录("AddLotteryOrders")[0].变量["input"];
  // The ten orders travel together in the input of one write, and order_count below counts these
  // orders, not the single draft item.
  ASSERT_EQ(orders.size(), 10u);
  EXPECT_EQ(orders[9]["bet_info"], R"([["9"],["9"],["9"],["9"],["9"]])");
  EXPECT_EQ(result.redacted_data["order_count"], 10);
}

TEST_F(GraphqlOrderTest, HistoryPagesAreBoundedAndATruncatedScanSaysSo) {
  logged_in();
  // Twelve pages, newest first; the target is older than all of them.
  fake.设置处理器("getPersonalLotteryGameRecord", [](const GraphQL平台仿真::收到的请求& seen) {
    const int page = seen.变量["input"]["page"].get<int>();
    json records = json::array();
    for (int i = 0; i < 2; ++i) {
      // Page p holds issue 5000-2p and the one before it: page 1 has 4998 and 4997, page 3 has
      // 4994 and 4993 with ids P30 and P31. Issue numbers that fall from page to page are what
      // lets a scan stop early.
      records.push_back({{"id", "P" + std::to_string(page * 10 + i)},
                         {"game_id", 376},
                         {"game_cycle_value", std::to_string(5000 - page * 2 - i)},
                         {"order_status", "Wait"}});
    }
    return GraphQL平台仿真::应答{
        200,
        {{"data",
          {{"User",
            {{"personal_lottery_game_record_page",
              {{"record", records}, {"page_data", {{"current", page}, {"pages", 12}}}}}}}}}}};
  });
  PlatformOrderQuery query;
  query.game_id = QStringLiteral("376");
  query.issue_no = QStringLiteral("100");
  PlatformOrderQuerySnapshot snapshot = ruifeng->query_orders(query);
  // Eight is the bound on pages; four of the twelve stay unread, so the order cannot be reported
  // as absent.
  EXPECT_EQ(fake.操作次数("getPersonalLotteryGameRecord"), 8u);
  EXPECT_EQ(snapshot.message, "目标订单超出本次安全查询范围，需要人工复核。");
  EXPECT_EQ(snapshot.redacted_data["history_scan_truncated"], true);
  EXPECT_EQ(snapshot.redacted_data["pages_scanned"], 8);
  // The wanted issue is not among the fields sent. The adapter has to find it on the pages it
  // reads, which is why the scan needs a bound.
  const json first = fake.操作记录("getPersonalLotteryGameRecord")[0].变量["input"];
  EXPECT_EQ(first, json({{"page", 1},
                         {"page_row", 100},
                         {"identity_range", "Self"},
                         {"order_type", "All"},
                         {"bet_percent_type", "All"},
                         {"game_id", 376}}));

  // A target on page 3: the scan stops once a page is older than it.
  fake.清空请求记录();
  // Pages 1 and 2 hold only newer issues. Page 3 has the match 4994 and the older 4993, which ends
  // the scan after three requests.
  query.issue_no = QStringLiteral("4994");
  snapshot = ruifeng->query_orders(query);
  ASSERT_EQ(snapshot.records.size(), 1u);
  EXPECT_EQ(snapshot.records[0].platform_order_id, "P30");
  EXPECT_EQ(snapshot.total, 1);
  EXPECT_EQ(fake.操作次数("getPersonalLotteryGameRecord"), 3u);
  EXPECT_EQ(snapshot.message, "已读取平台订单摘要，共 1 条。");

  // By order id: one page of 20, only the exact id.
  fake.清空请求记录();
  PlatformOrderQuery by_id;
  // The handler ignores the order_id filter and answers with P10 and P11, so the single record
  // left shows that the adapter compares ids itself.
  by_id.platform_order_id = QStringLiteral("P11");
  snapshot = ruifeng->query_orders(by_id);
  ASSERT_EQ(fake.操作次数("getPersonalLotteryGameRecord"), 1u);
  EXPECT_EQ(fake.操作记录("getPersonalLotteryGameRecord")[0].变量["input"]["page_row"], 20);
  EXPECT_EQ(fake.操作记录("getPersonalLotteryGameRecord")[0].变量["input"]["order_id"], "P11");
  ASSERT_EQ(snapshot.records.size(), 1u);
  EXPECT_EQ(snapshot.records[0].platform_order_id, "P11");
}

TEST_F(GraphqlOrderTest, HistoryPagingErrorIsReported) {
  logged_in();
  int calls = 0;
  fake.设置处理器("getPersonalLotteryGameRecord", [&calls](const GraphQL平台仿真::收到的请求&) {
    if (++calls > 1) {
      return GraphQL平台仿真::应答{500, {{"message", "down"}}};
    }
    // Issue 0940 is newer than the wanted 0931 and three pages are announced, so the scan has to
    // ask for page 2, which fails. The extra braces around the record make it a list with one
    // object.
    return GraphQL平台仿真::应答{
        200,
        {{"data",
          {{"User",
            {{"personal_lottery_game_record_page",
              {{"record", {{{"id", "X1"}, {"game_cycle_value", "20261217-0940"}}}},
               {"page_data", {{"pages", 3}}}}}}}}}}};
  });
  PlatformOrderQuery query;
  query.issue_no = QStringLiteral("20261217-0931");
  const PlatformOrderQuerySnapshot snapshot = ruifeng->query_orders(query);
  EXPECT_EQ(snapshot.message, "平台历史订单翻页查询未完成，暂时不能确认目标订单状态。");
  EXPECT_EQ(snapshot.redacted_data["query_success"], false);
}

// Only a scan that read every page it needed shows that the platform holds
// no order of the issue; one that broke off or stopped at its bound does not.
TEST_F(GraphqlOrderTest, AnUnfinishedHistoryScanIsNoAnswer) {
  logged_in();
  // Issues fall from first_issue, a number given as text: for 1000, page 1 holds 998 and 997 and
  // page 3 holds 994 and 993.
  const auto page_of = [](int page, int pages, const std::string& first_issue) {
    json records = json::array();
    for (int i = 0; i < 2; ++i) {
      records.push_back(
          {{"id", "P" + std::to_string(page * 10 + i)},
           {"game_id", 376},
           {"game_cycle_value", std::to_string(std::stoi(first_issue) - page * 2 - i)},
           {"order_status", "Wait"}});
    }
    return json{{"data",
                 {{"User",
                   {{"personal_lottery_game_record_page",
                     {{"record", records}, {"page_data", {{"pages", pages}}}}}}}}}};
  };
  struct Case {
    const char* name;
    int pages;
    // Gives the answers from page 2 on; page 1 is a good one in each case.
    std::function<GraphQL平台仿真::应答(int page)> later_page;
    bool answered;
  };
  // All rows look for issue 990. In the last one even page 3 stops at 993, still newer, so the
  // scan must read all three pages before it can answer. Counting down from 5000 over twelve pages
  // gets no lower than 4975, and the page bound ends that scan without an answer.
  const std::vector<Case> cases = {
      {"a later page fails", 3,
       [](int) {
         return GraphQL平台仿真::应答{500, {{"message", "down"}}};
       },
       false},
      {"a later page without its list", 3,
       [](int) {
         return GraphQL平台仿真::应答{
             200, {{"data", {{"User", {{"personal_lottery_game_record_page", nullptr}}}}}}};
       },
       false},
      {"the scan reaches its bound", 12,
       [&](int page) {
         return GraphQL平台仿真::应答{200, page_of(page, 12, "5000")};
       },
       false},
      {"the scan passes the issue", 3,
       [&](int page) {
         return GraphQL平台仿真::应答{200, page_of(page, 3, "1000")};
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.设置处理器("getPersonalLotteryGameRecord", [&](const GraphQL平台仿真::收到的请求& seen) {
      const int page = seen.变量["input"]["page"].get<int>();
      // Page 1 must start from the same number as the pages of later_page, 5000 for the
      // twelve-page row and 1000 otherwise, or the issues would not run on from page to page.
      return page == 1
                 ? GraphQL平台仿真::应答{200, page_of(1, c.pages, c.pages == 12 ? "5000" : "1000")}
                 : c.later_page(page);
    });
    PlatformOrderQuery query;
    query.game_id = QStringLiteral("376");
    query.issue_no = QStringLiteral("990");
    const PlatformOrderQuerySnapshot snapshot = ruifeng->query_orders(query);
    // No row finds a record, so an empty list alone says nothing; answered is what separates no
    // such order from not known.
    EXPECT_TRUE(snapshot.records.empty());
    EXPECT_EQ(snapshot.answered, c.answered) << snapshot.message.toStdString();
  }
}

TEST_F(GraphqlOrderTest, CancelIsRefusedWithoutTraffic) {
  logged_in();
  PlatformCancelRequest request;
  request.platform_order_id = QStringLiteral("A1");
  // Login and confirmation are both given, so the refusal rests on neither.
  request.confirmed_by_user = true;
  const PlatformOperationResult result = ruifeng->cancel_order(request);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "当前产品已取消撤单功能，系统不会调用平台撤单接口。");
  EXPECT_EQ(requests(), 0u);
}

// The real submit of a prepared ruifeng order through the execution service,
// and what the ledger on disk then holds.
class GraphqlServiceSubmitTest : public GraphqlOrderTest {
 protected:
  void SetUp() override {
    GraphqlOrderTest::SetUp();
    ledger = std::make_shared<BettingExecutionLedger>(ledger_fixture::journal_options(dir.path()));
    BettingExecutionServiceDependencies dependencies;
    // Returns a borrowed pointer while the fixture keeps the adapter; other ids find nothing.
    dependencies.find_adapter = [this](const QString& id) -> const PlatformAdapter* {
      return id == "ruifeng" ? ruifeng.get() : nullptr;
    };
    dependencies.scheduler = &scheduler;
    dependencies.sleep = [](double) {};
    service = std::make_unique<BettingExecutionService>(ledger, dependencies);
    logged_in();
  }

  // Builds by hand the result that a prepare step would hand over, after putting the record into
  // the ledger as Prechecked, the state from which the submit moves it on. Rule, issue and amount
  // repeat those of draft(), and line and currency those of request().
  BettingExecutionPrepareResult prepared(const QString& id) {
    BettingExecutionLedgerRecord record =
        ledger_fixture::record(id, "real", LedgerStatus::Prechecked, "20261217-0931");
    record.platform_id = "ruifeng";
    record.game_id = "376";
    record.rule_id = "22";
    record.amount_text = "4";
    EXPECT_TRUE(ledger->append_record(record, false).success);
    BettingExecutionPrepareResult out;
    out.success = true;
    out.mode = "real";
    out.platform_id = "ruifeng";
    out.safe_to_submit_real = true;
    out.record = record;
    PlatformOrderPreviewSnapshot preview;
    preview.draft = draft();
    out.preview = preview;
    out.line_id = "rf_domestic_01";
    out.currency_key = out.currency_label = "CNY";
    out.currency_balance_known = true;
    return out;
  }

  // The loss limit of 100 and the balance of 1000 leave ample room for a 4 yuan order, so the
  // outcome depends on the platform's answer.
  static RealOrderSubmitRequest request() {
    RealOrderSubmitRequest out;
    out.confirmed_by_user = true;
    out.confirmed_max_loss = Decimal(100);
    out.line_id = "rf_domestic_01";
    out.current_currency_key = out.current_currency_label = "CNY";
    out.current_currency_balance = Decimal(1000);
    return out;
  }

  // Opens a second ledger on the same directory, so it sees what was written to disk and not what
  // the service's own ledger holds in memory. An unknown id gives a default record instead of an
  // access to an empty optional.
  BettingExecutionLedgerRecord stored(const QString& id) {
    return BettingExecutionLedger(ledger_fixture::journal_options(dir.path()))
        .get_record(id)
        .value_or(BettingExecutionLedgerRecord{});
  }

  // Members are destroyed from the last to the first: the service goes before the scheduler it
  // points to, and the directory goes after the ledger that writes into it.
  QTemporaryDir dir;
  std::shared_ptr<BettingExecutionLedger> ledger;
  PlatformRequestScheduler scheduler;
  std::unique_ptr<BettingExecutionService> service;
};

// An error list at 200 without order ids is booked as Failed with a category. A 503 or a returned
// id leaves ReceiptAmbiguous, since the bet may stand.
TEST_F(GraphqlServiceSubmitTest, TheLedgerBooksWhatTheAnswerToTheWriteProves) {
  const json busy = json::array({{{"message", "系统维护中，请稍后再试"}, {"error_code", "30001"}}});
  const json expired = json::array({{{"message", "token expired"}, {"error_code", "10004"}}});
  struct Case {
    const char* name;
    int status;
    json body;
    LedgerStatus ledger_status;
    const char* category;  // of a booked refusal
  };
  const std::vector<Case> cases = {
      {"the session dies at the write",
       200,
       {{"data", nullptr}, {"errors", expired}},
       LedgerStatus::Failed,
       "session_invalid"},
      {"maintenance",
       200,
       {{"data", nullptr}, {"errors", busy}},
       LedgerStatus::Failed,
       "temporary_unavailable"},
      {"errors at 503",
       503,
       {{"data", nullptr}, {"errors", busy}},
       LedgerStatus::ReceiptAmbiguous,
       ""},
      {"a partly taken batch",
       200,
       {{"data", {{"AddLotteryOrders", {{"order_ids", {"Y1"}}}}}}, {"errors", busy}},
       LedgerStatus::ReceiptAmbiguous,
       ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.设置处理器("AddLotteryOrders", [&c](const GraphQL平台仿真::收到的请求&) {
      return GraphQL平台仿真::应答{c.status, c.body};
    });
    fake.清空请求记录();
    // The rows share one ledger, so each needs its own id; the first becomes gql-1, which the last
    // lines of the test read again.
    const QString id = QStringLiteral("gql-%1").arg(++n);
    const BettingExecutionSubmitResult result =
        service->submit_prechecked_real_order(prepared(id), request());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(fake.操作次数("AddLotteryOrders"), 1u);
    const BettingExecutionLedgerRecord record = stored(id);
    EXPECT_EQ(record.status, c.ledger_status);
    const json attempt = record.redacted_platform_summary["last_submit_attempt"];
    // Sent holds for refused and ambiguous rows alike, because the write left in each case.
    EXPECT_EQ(record.submit_stage, SubmitStage::Sent);
    if (*c.category != '\0') {
      EXPECT_EQ(attempt["summary"]["platform_failure_category"], c.category);
    }
    // Every sentence the user reads ends once.
    EXPECT_FALSE(result.message.contains("。。")) << result.message.toStdString();
    EXPECT_EQ(record.to_dict().dump().find("。。"), std::string::npos);
  }
  const json session = stored("gql-1").redacted_platform_summary["last_submit_attempt"];
  // The stored message is the software's own sentence with advice to log in again, and not the
  // platform's words "token expired".
  EXPECT_EQ(session["message"], "平台拒绝本单：登录状态已失效。请重新登录平台后再开启自动投注。");
}

}  // namespace graphql_platform_adapter_test
