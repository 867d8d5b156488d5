/*
 * Exercises the order path of the REST adapters: a preview is built from a scheme, passes the
 * gates and last reads before a submit, is encoded and sent, and the answer is sorted into an
 * outcome. The fake server of the fixture logs requests, so a submit test can check both the
 * returned result and the number of writes that went out. RestSubmitTest logs in on both platforms
 * first, because a submit without a session is refused. Answers are set per path and hold until
 * they are replaced, so the order of the set calls inside a test matters. Cancelling, the body
 * encoding and the adapter registry are covered at the end.
 */
#include "REST平台夹具.h"

#include "数据模块/betting_platforms/graphql_platforms.h"
#include "数据模块/betting_platforms/platform_registry.h"
#include "网络数据平台/HTTP客户端.h"

#include <gtest/gtest.h>

namespace {

using Fault = 投注平台仿真::路径故障;

// The empty default mode stands for an account whose mode is not known yet when the preview is
// made.
PlatformPreviewRequest preview_request(const char* mode = "", qint64 multiple = 1) {
  PlatformPreviewRequest request;
  request.bet_no = "20261217-0001";
  request.multiple = multiple;
  request.platform_mode = mode;
  return request;
}

class RestPreviewTest : public REST平台夹具 {};

TEST_F(RestPreviewTest, ACustomWholeOrderAmountFollowsTheAccountMode) {
  struct Case {
    const char* mode;
    const char* unit;
    const char* money;
    // What the request row carries as mode: a number when the text is one, the text itself for
    // "abc", and 1 when the mode is empty.
    PlatformJson row_mode;
  };
  // The target is divided by the 3 bets and cut to 6 decimals, then the line amount is cut to 3.
  // At 1980 the target is 11: 11 / 3 gives 3.666666, times 3 is 10.999998, so 10.999. At 1800, 950
  // and "abc" the target stays 10: 3.333333 times 3 is 9.999999, so 9.999. With no mode the money
  // remains the full 10.
  const std::vector<Case> cases = {
      {"1980", "3.666666", "10.999", 1980},  // factor 1.1, target 11
      {"1800", "3.333333", "9.999", 1800},
      {"", "3.333333", "10", 1},  // unknown mode: the plain split
      {"950", "3.333333", "9.999", 950},
      {"abc", "3.333333", "9.999", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const PlatformOrderDraft draft =
        blueprint->build_order_preview(five_star_scheme(), preview_request(c.mode));
    ASSERT_EQ(draft.items.size(), 1u);
    EXPECT_TRUE(draft.submit_ready) << draft.warnings.join("|").toStdString();
    EXPECT_EQ(draft.items[0].rule_id, "1078");
    EXPECT_EQ(draft.items[0].zhushu, 3);
    EXPECT_EQ(draft.items[0].unit_stake, Decimal::parse(c.unit));
    EXPECT_EQ(draft.allbetmoney, Decimal::parse(c.money));
    const PlatformJson& row = draft.platform_payload["bet_numbers"][0];
    // The JSON row holds a double, so the expected value goes through the same Decimal conversion;
    // a literal would compare a different path.
    EXPECT_EQ(row["money_unit"], PlatformJson(Decimal::parse(c.unit).to_double()));
    EXPECT_EQ(row["mode"], c.row_mode);
    // The rule id is text in the draft item and a number in the request row.
    EXPECT_EQ(row["rule_id"], 1078);
    EXPECT_EQ(row["bet_number"], "12345,54321,11111");
    EXPECT_EQ(draft.platform_payload["game_id"], 203);
    EXPECT_EQ(draft.platform_payload["bet_no"], "20261217-0001");
  }
}

TEST_F(RestPreviewTest, TiersMultiplesAndTheWarningsThatStopASubmit) {
  betting_scheme::BettingScheme tier = five_star_scheme("2角");
  tier.execution_numbers = "12345 23456 34567 45678 56789";
  tier.bet_count = 5;  // a direct single counts the scheme's frozen bets
  // 0.2 a bet x 5 bets x multiple 3 = 3, both in the draft and in the payload.
  const PlatformOrderDraft draft = blueprint->build_order_preview(tier, preview_request("", 3));
  EXPECT_EQ(draft.items[0].unit_stake, Decimal::parse("0.2"));
  EXPECT_EQ(draft.allbetmoney, Decimal(3));
  EXPECT_EQ(draft.platform_payload["unitNum"], 0.2);
  EXPECT_EQ(draft.platform_payload["allbetmoney"], 3);
  EXPECT_EQ(draft.platform_payload["multiple"], 3);

  betting_scheme::BettingScheme three_star = five_star_scheme();
  three_star.star_level = 3;
  // A refused custom amount still gives a draft to show. It is submit_ready that goes false, with
  // the reason among the warnings, so a caller has to check the flag and not just whether a draft
  // came back.
  const PlatformOrderDraft custom = blueprint->build_order_preview(three_star, preview_request());
  EXPECT_FALSE(custom.submit_ready);
  EXPECT_TRUE(
      custom.warnings.contains("自定义金额暂仅开放五星方案；其他星级请使用预设元角分厘金额。"));

  PlatformPreviewRequest no_issue = preview_request();
  no_issue.bet_no.clear();
  // A missing issue number is handled the same way: the preview is built, but cannot be submitted.
  const PlatformOrderDraft later = blueprint->build_order_preview(five_star_scheme(), no_issue);
  EXPECT_FALSE(later.submit_ready);
  EXPECT_TRUE(later.warnings.contains("缺少平台当前可投注期号，订单草稿不可提交。"));

  betting_scheme::BettingScheme elsewhere = five_star_scheme();
  elsewhere.lottery_code = "tw_5fc";  // outside the platform's lottery scope
  const PlatformOrderDraft unmapped = blueprint->build_order_preview(elsewhere, preview_request());
  EXPECT_TRUE(unmapped.warnings.contains("缺少平台彩种映射，订单草稿不可提交。"));

  betting_scheme::BettingScheme empty = five_star_scheme("2角");
  empty.execution_numbers.clear();
  empty.bet_count = 0;
  const PlatformOrderDraft nothing = blueprint->build_order_preview(empty, preview_request());
  // With no numbers and a count of 0 the row still exists, and its money is empty text, not 0.
  EXPECT_EQ(nothing.platform_payload["bet_numbers"][0]["money"], "");
  EXPECT_EQ(fake.请求记录().size(), 0u);  // a preview never sends anything
}

TEST_F(RestPreviewTest, HuizhongCutsTheUnitStakeFirstThenTheLineAmount) {
  PlatformOrderDraft draft;
  PlatformOrderItemDraft item;
  // The stake 0.0333333 is cut to 6 decimals, 0.033333. Times 3 bets that is 0.099999, which is
  // cut to 4 decimals, 0.0999.
  item.unit_stake = Decimal::parse("0.0333333");
  item.zhushu = 3;
  item.multiple = 1;
  draft.items = {item};
  // The payload starts with uncut amounts and without unitNum. The row, the total and unitNum all
  // have to be rewritten along with the item, or the request would disagree with the draft.
  draft.platform_payload = {{"bet_numbers", {{{"money_unit", 0.0333333}, {"money", 0.1}}}},
                            {"allbetmoney", 0.1}};
  const PlatformOrderDraft cut = normalize_huizhong_amount_precision(draft);
  EXPECT_EQ(cut.items[0].unit_stake, Decimal::parse("0.033333"));
  EXPECT_EQ(cut.items[0].money, Decimal::parse("0.0999"));
  EXPECT_EQ(cut.allbetmoney, Decimal::parse("0.0999"));
  EXPECT_EQ(cut.platform_payload["bet_numbers"][0]["money_unit"], 0.033333);
  EXPECT_EQ(cut.platform_payload["bet_numbers"][0]["money"], 0.0999);
  EXPECT_EQ(cut.platform_payload["unitNum"], 0.033333);

  // A custom five-star amount on Huizhong: not scaled by the mode, money cut to 4 decimals,
  // and the solo notice that leaves the draft submittable.
  const PlatformOrderDraft custom =
      huizhong->build_order_preview(five_star_scheme(), preview_request("1980"));
  // Blueprint would give 3.666666 at this mode. Here the target stays 10, so 3.333333 x 3 =
  // 9.999999 is cut to 9.9999.
  EXPECT_EQ(custom.items[0].unit_stake, Decimal::parse("3.333333"));
  EXPECT_EQ(custom.allbetmoney, Decimal::parse("9.9999"));
  EXPECT_TRUE(custom.submit_ready);
  EXPECT_TRUE(
      custom.warnings.last().startsWith("汇众五星自定义金额提交前会按实时赔率识别单挑订单"));
}

// Starts each test logged in on both platforms, with a write endpoint that accepts and two
// wallets: CNY with 5, too little for a 9.9999 order, and USDT with 500. A test then replaces just
// the answers it is about.
class RestSubmitTest : public REST平台夹具 {
 protected:
  void SetUp() override {
    // GoogleTest does not run the base SetUp once it is overridden, so it is called here, before
    // the server and the adapters are used.
    REST平台夹具::SetUp();
    platform_accepts_login();
    ASSERT_TRUE(login(*blueprint).success);
    ASSERT_TRUE(login(*huizhong).success);
    fake.设置应答("/api/bet/add", {{"code", 0}, {"msg", ""}, {"data", {{"bet_id", "880001"}}}});
    fake.设置应答("/api/user/money", PlatformJson::parse(R"({"code": 0, "data": [
        {"token_id": 15, "token_name": "CNY", "money": "5"},
        {"token_id": 16, "token_name": "USDT", "money": "500"}]})"));
  }
  PlatformOrderDraft draft_of(const PlatformAdapter& adapter, const char* mode = "1980") const {
    return adapter.build_order_preview(five_star_scheme(), preview_request(mode));
  }
  // An empty wallet means that no currency was chosen. Blueprint submits without one; Huizhong
  // refuses.
  PlatformSubmitOptions confirmed(const char* wallet = "") const {
    PlatformSubmitOptions options;
    options.confirmed_by_user = true;
    options.selected_currency_key = wallet;
    options.timeout_seconds = 8;
    return options;
  }
  // Counts the orders that reached the server. Zero shows that a refusal came before the write,
  // which the result alone could not prove.
  std::size_t writes() const { return fake.请求次数("/api/bet/add"); }
};

TEST_F(RestSubmitTest, EveryGateRefusesWithNothingSent) {
  struct Case {
    const char* name;
    // Breaks one condition of a draft that could otherwise be submitted, so the refusal can be
    // tied to that gate.
    std::function<void(PlatformOrderDraft&, PlatformSubmitOptions&)> change;
    // Empty means the text is not compared; the gate's own record in the result is checked
    // instead.
    QString message;
  };
  const std::vector<Case> cases = {
      {"not confirmed", [](auto&, auto& o) { o.confirmed_by_user = false; },
       "真实投注必须由用户在软件内明确确认后才能提交。"},
      {"other platform", [](auto& d, auto&) { d.platform_id = "huizhong"; },
       "订单草稿所属平台和当前适配器不一致，已阻止真实提交。"},
      {"closed gate", [](auto& d, auto&) { d.game_id = "100"; }, ""},
      {"play not released", [](auto& d, auto&) { d.items[0].rule_id = "1999"; },
       "玩法 1999 尚未登记通过真实执行灰度验收，不能调用平台真实提交接口。"},
      {"draft not ready", [](auto& d, auto&) { d.submit_ready = false; },
       "订单草稿尚未达到可提交状态，已阻止真实提交。"},
      {"no session on the line", [](auto&, auto& o) { o.line_id = "l1"; },
       "当前没有平台登录态，不能提交真实订单。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Draft and options are made anew each round, so one case's change cannot leak into the next.
    PlatformOrderDraft draft = draft_of(*blueprint);
    ASSERT_TRUE(draft.submit_ready);
    PlatformSubmitOptions options = confirmed();
    c.change(draft, options);
    const PlatformOperationResult result = blueprint->submit_order(draft, options);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.endpoint, "/bet/add");
    if (!c.message.isEmpty()) {
      EXPECT_EQ(result.message, c.message);
    } else {
      EXPECT_EQ(result.redacted_data["real_execution_gate"]["enabled"], false);
    }
    // NotSent tells the caller that no order can have been placed by this call, in contrast to
    // AnswerUnknown.
    EXPECT_EQ(platform_submit_outcome(result), PlatformSubmitOutcome::NotSent);
  }
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RestSubmitTest, BlueprintReadsTheAccountModeRightBeforeTheWrite) {
  // The read itself works but holds no mode. That is a refusal too, with read_success true to tell
  // it from the failed read below.
  fake.设置应答("/api/user/info", {{"code", 0}, {"data", PlatformJson::object()}});
  PlatformOperationResult refused = blueprint->submit_order(draft_of(*blueprint), confirmed());
  EXPECT_EQ(refused.message, "真实提交前未读取到蓝图账号投注模式，本单不会提交。");
  EXPECT_EQ(refused.redacted_data["account_mode"]["read_success"], true);
  // Now the read fails, and the user gets a different text that asks for a refreshed login.
  fake.设置应答("/api/user/info", {{"code", 0}}, 502);
  refused = blueprint->submit_order(draft_of(*blueprint), confirmed());
  EXPECT_EQ(refused.message, "真实提交前读取蓝图账号投注模式失败，请刷新平台登录状态后再试。");
  EXPECT_EQ(writes(), 0u);

  // Previewed without a mode, submitted when the account reads 1980: the
  // custom amount is recomputed at that mode.
  fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
  // The preview with an empty mode holds 3.333333, a total of 10 and row mode 1. The body checked
  // below must hold 3.666666, 10.999 and 1980 instead, so the figures sent come from the fresh
  // read and not from the draft.
  const PlatformOperationResult sent =
      blueprint->submit_order(draft_of(*blueprint, ""), confirmed());
  ASSERT_TRUE(sent.success) << sent.message.toStdString();
  EXPECT_EQ(sent.message, "平台请求已返回。");
  EXPECT_EQ(platform_submit_outcome(sent), PlatformSubmitOutcome::Accepted);
  EXPECT_EQ(sent.redacted_data["order_id_present"], true);
  // The result may say that an order number exists and hint at it, but must not show the full
  // number.
  EXPECT_EQ(sent.redacted_data["platform_order_hint"].get<std::string>().find("880001"),
            std::string::npos);
  const auto writes_seen = requests_at("/api/bet/add");
  ASSERT_EQ(writes_seen.size(), 1u);
  const PlatformJson body = body_of(writes_seen[0]);
  EXPECT_EQ(body["bet_numbers"][0]["mode"], 1980);
  EXPECT_EQ(body["bet_numbers"][0]["money_unit"], 3.666666);
  EXPECT_EQ(body["allbetmoney"], 10.999);
  EXPECT_EQ(writes_seen[0].请求头.at("user-agent"), "VelquaAI-RoderOzudivi-Submit/1.0");
  EXPECT_EQ(writes_seen[0].请求头.at("authorization"), "tok-0123456789");
  // Unlike the login request, the write carries no Origin header.
  EXPECT_EQ(writes_seen[0].请求头.count("origin"), 0u);
}

TEST_F(RestSubmitTest, AWriteWithoutAUsableAnswerIsSentAnswerUnknownAndNeverResent) {
  struct Case {
    const char* name;
    Fault fault;
    int status;
  };
  // In these cases the request went out, but no usable answer came back, so the order may or may
  // not have been booked. Sending it again could place it twice.
  const std::vector<Case> cases = {
      {"connection cut", Fault::断开, 200},
      {"time-out", Fault::超时, 200},
      {"408", Fault::无, 408},
      {"502", Fault::无, 502},
      {"html with 200", Fault::HTML页面, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With an emptied log the count of 1 below belongs to this case alone, which is what shows
    // that nothing was resent.
    fake.清空请求记录();
    // The body claims acceptance with code 0 and a bet id. Under 408 or 502 it still must not
    // count as accepted.
    fake.设置应答("/api/bet/add", {{"code", 0}, {"data", {{"bet_id", "1"}}}}, c.status);
    fake.设置路径故障("/api/bet/add", c.fault, 4000);
    PlatformSubmitOptions options = confirmed();
    // Shorter than the 8 seconds confirmed() sets, so the time-out case ends soon.
    options.timeout_seconds = 1;
    const PlatformOperationResult result = blueprint->submit_order(draft_of(*blueprint), options);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(platform_submit_outcome(result), PlatformSubmitOutcome::AnswerUnknown);
    EXPECT_EQ(writes(), 1u);
    // Of these cases, the cut and the time-out are the ones with no HTTP answer, hence status 0.
    if (c.fault == Fault::断开 || c.fault == Fault::超时) {
      EXPECT_EQ(result.status_code, 0);
      EXPECT_TRUE(result.message.startsWith("真实投注请求失败：")) << result.message.toStdString();
    }
  }
  // Only a parsed business answer is a refusal.
  fake.设置路径故障("/api/bet/add", Fault::无);
  // The 500 is a business code inside a readable JSON body, not the HTTP status, so the platform
  // did decide and the outcome is known.
  fake.设置应答("/api/bet/add", {{"code", 500}});
  const PlatformOperationResult refused =
      blueprint->submit_order(draft_of(*blueprint), confirmed());
  EXPECT_EQ(refused.message, "平台没有受理真实订单。");
  EXPECT_EQ(platform_submit_outcome(refused), PlatformSubmitOutcome::Refused);
}

// A platform whose body hook changes a number: the reconciliation stops it.
class ChangingAdapter : public BlueprintPlatformAdapter {
 public:
  using BlueprintPlatformAdapter::BlueprintPlatformAdapter;

 protected:
  // Starts from the draft's own payload and alters just the number text of its first row, so the
  // comparison of numbers is what stops the order.
  SubmitPayload build_submit_payload(const PlatformOrderDraft& draft, const QString&,
                                     const QString&, double, const 取消令牌&) const override {
    PlatformJson body = draft.platform_payload;
    body["bet_numbers"][0]["bet_number"] = "99999";
    return body;
  }
};

TEST_F(RestSubmitTest, AChangedNumberFailsTheReconciliation) {
  PlatformAdapterDependencies dependencies;
  // Shares the fixture's session store, so the blueprint login from the set-up counts for this
  // adapter as well. Without it the submit would stop at the missing session and never reach the
  // comparison.
  dependencies.sessions = &sessions;
  const ChangingAdapter changing(dependencies);
  const PlatformOperationResult result = changing.submit_order(draft_of(changing), confirmed());
  EXPECT_EQ(result.message,
            "提交前号码对账未通过：方案订单号码与平台请求号码不一致，本单不会提交。");
  EXPECT_EQ(result.redacted_data["number_reconciliation"]["matched"], false);
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RestSubmitTest, HuizhongDebitsOnlyTheWalletTheUserChose) {
  const PlatformOrderDraft draft = draft_of(*huizhong);
  // The odds of rule 1078, nested under "children", are needed for the solo mark. They are in
  // place before the first submit, so the wallet choice alone decides the first three results.
  fake.设置应答("/api/game/rules", PlatformJson::parse(R"({"code": 0, "data": [{"id": 1,
      "children": [{"id": 1078, "peilv": "90000", "discount": "1"}]}]})"));
  PlatformOperationResult result = huizhong->submit_order(draft, confirmed(""));
  EXPECT_EQ(result.message, "真实提交前必须明确选择汇众扣款币种，本单不会提交。");
  // CNY holds 5, the order needs 9.9999: USDT's 500 is never used instead.
  result = huizhong->submit_order(draft, confirmed("CNY"));
  EXPECT_EQ(result.message,
            "真实提交前未找到用户所选币种，或该币种余额不足本单金额，本单不会提交。");
  EXPECT_EQ(writes(), 0u);

  // The wallet key is matched without regard to letter case: "usdt" finds USDT, and the write
  // names it by its token_id, 16.
  result = huizhong->submit_order(draft, confirmed("usdt"));
  ASSERT_TRUE(result.success) << result.message.toStdString();
  const PlatformJson body = body_of(requests_at("/api/bet/add").at(0));
  EXPECT_EQ(body["token_id"], 16);
  EXPECT_EQ(body["bet_numbers"][0]["mode"], 1980);
  // mode 1980 x odds 90000 / 2000 = 89100 a unit; 3.333333 a bet gives a
  // prize of 297,000 on 9.9999: solo.
  EXPECT_EQ(body["bet_numbers"][0]["solo"], true);
  EXPECT_EQ(body_of(requests_at("/api/game/rules").back()), PlatformJson({{"game_id", 203}}));

  // The rule is listed but has no odds, so the solo mark cannot be worked out and the order is
  // refused. The count below stays at 1, the write accepted earlier.
  fake.设置应答("/api/game/rules", {{"code", 0}, {"data", {{{"id", 1078}}}}});
  result = huizhong->submit_order(draft, confirmed("USDT"));
  EXPECT_EQ(result.message, "汇众五星赔率字段不完整，无法安全确认单挑标记，本单不会提交。");
  EXPECT_EQ(writes(), 1u);
}

TEST_F(RestSubmitTest, ALargeHuizhongOrderIsGzippedOnTheWire) {
  betting_scheme::BettingScheme big = five_star_scheme("2厘");
  QStringList numbers;
  // The numbers are distinct, since i * 7 stays below 100000, and padded to five digits: i = 1
  // gives 00007 and i = 2999 gives 20993.
  for (int i = 0; i < 3000; ++i) {
    numbers << QStringLiteral("%1").arg(i * 7 % 100000, 5, 10, QLatin1Char('0'));
  }
  // 3000 numbers of five digits with 2999 blanks make 17,999 characters, past the 10,240 bytes
  // where compression starts.
  big.execution_numbers = numbers.join(' ');
  big.bet_count = 3000;
  const PlatformOrderDraft draft = huizhong->build_order_preview(big, preview_request("1980"));
  ASSERT_TRUE(draft.submit_ready) << draft.warnings.join("|").toStdString();
  // At 0.002 a bet the 3000 bets cost 6, more than the 5 CNY from the set-up, so the wallet is
  // raised to 100.
  fake.设置应答(
      "/api/user/money",
      PlatformJson::parse(
          R"({"code": 0, "data": [{"token_id": 15, "token_name": "CNY", "money": "100"}]})"));
  const PlatformOperationResult result = huizhong->submit_order(draft, confirmed("CNY"));
  ASSERT_TRUE(result.success) << result.message.toStdString();
  const auto sent = requests_at("/api/bet/add");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].请求头.at("content-encoding"), "gzip");
  EXPECT_EQ(sent[0].请求头.at("content-type"), "application/json;charset=UTF-8");
  // The length sent is below that of the recorded body, so the server logs the body after
  // unpacking it.
  EXPECT_LT(std::stoul(sent[0].请求头.at("content-length")), sent[0].正文.size());
  EXPECT_EQ(body_of(sent[0])["bet_numbers"][0]["zhushu"], 3000);
}

// The encoding hook on its own, at the size where gzip starts.
class EncodingAdapter : public HuizhongPlatformAdapter {
 public:
  using HuizhongPlatformAdapter::encode_json_request_body;
  using HuizhongPlatformAdapter::HuizhongPlatformAdapter;
};

TEST(HuizhongEncoding, BodiesAreGzippedFrom10240BytesOfBetNumbersOnBetAddOnly) {
  const EncodingAdapter adapter;
  // ["x...x"] serialises to the text's length + 4 bytes.
  const auto payload_of = [](qsizetype bytes) {
    return PlatformJson{{"bet_numbers", {std::string(std::size_t(bytes - 4), 'x')}}};
  };
  struct Case {
    const char* url;
    qsizetype bytes;
    bool gzip;
  };
  // The first two sizes lie on either side of the limit, and the second path ends in a slash that
  // must not matter. The third is large enough but goes to another endpoint.
  for (const Case& c : {Case{"https://h.example/api/bet/add", 10239, false},
                        Case{"https://h.example/api/bet/add/", 10240, true},
                        Case{"https://h.example/api/log/bets", 20000, false}}) {
    SCOPED_TRACE(c.bytes);
    // The hook adds its encoding header to this list, so each round needs a new one.
    HTTP头列表 headers = {{"Content-Type", "application/json"}};
    const PlatformJson payload = payload_of(c.bytes);
    // Checks the helper's arithmetic first: one byte off, and the two threshold cases would prove
    // nothing.
    ASSERT_EQ(encode_platform_json(payload["bet_numbers"]).size(), c.bytes);
    const QByteArray body =
        adapter.encode_json_request_body(QString::fromLatin1(c.url), payload, headers);
    const bool gzipped = std::any_of(headers.begin(), headers.end(), [](const auto& h) {
      return h.first == "Content-Encoding" && h.second == "gzip";
    });
    EXPECT_EQ(gzipped, c.gzip);
    if (c.gzip) {
      ASSERT_GE(body.size(), 10);
      // Bytes 4 to 7 of a gzip header hold that time; at 0 the output does not change with the
      // clock.
      EXPECT_EQ(body.mid(4, 4), QByteArray(4, '\0'));  // modification time 0
      EXPECT_EQ(HTTP客户端::解压gzip(body, 1 << 20), encode_platform_json(payload));
    } else {
      EXPECT_EQ(body, encode_platform_json(payload));
    }
  }
}

TEST_F(RestSubmitTest, CancelIsRefusedWithoutTrafficWhileTheUserSwitchIsOff) {
  PlatformCancelRequest request;
  request.platform_order_id = "880001";
  // The request names an order and is confirmed, so the refusal cannot come from missing input.
  request.confirmed_by_user = true;
  // The casts give both pointers one type, which the braced list needs.
  for (const PlatformAdapter* adapter : {static_cast<const PlatformAdapter*>(blueprint.get()),
                                         static_cast<const PlatformAdapter*>(huizhong.get())}) {
    const PlatformOperationResult result = adapter->cancel_order(request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.endpoint, "/bet/reback");
    EXPECT_EQ(result.message, "当前产品已取消撤单功能，系统不会调用平台撤单接口。");
  }
  EXPECT_EQ(fake.请求次数("/api/bet/reback"), 0u);
}

TEST(PlatformRegistry, FiveAdaptersInOrderFoundByTheirExactId) {
  const std::vector<PlatformAdapter*> adapters = list_platform_adapters();
  QStringList ids;
  for (const PlatformAdapter* adapter : adapters) {
    ids << adapter->platform_id();
  }
  EXPECT_EQ(ids, QStringList({"blueprint", "huizhong", "ruifeng", "yida", "teda"}));
  EXPECT_EQ(list_platform_adapters(), adapters);  // built once
  EXPECT_EQ(get_platform_profiles()[1].display_name, "汇众平台");
  // The lookup trims blanks around the id but keeps letter case, so "Blueprint" finds nothing.
  EXPECT_EQ(get_platform_adapter(" blueprint "), adapters[0]);
  EXPECT_EQ(get_platform_adapter("Blueprint"), nullptr);
  EXPECT_NE(dynamic_cast<BlueprintPlatformAdapter*>(adapters[0]), nullptr);
  EXPECT_NE(dynamic_cast<HuizhongPlatformAdapter*>(adapters[1]), nullptr);
  for (const PlatformAdapter* graphql : {adapters[2], adapters[3], adapters[4]}) {
    EXPECT_NE(dynamic_cast<const GraphqlLotteryPlatformAdapter*>(graphql), nullptr)
        << graphql->platform_id().toStdString();
  }

  for (const char* unknown : {"nobody", ""}) {
    // An unknown id gives a filled-in refusal that can be shown as it is. The id itself serves as
    // the name, and an empty id gets the text for no platform chosen.
    const PlatformLoginReadiness readiness = get_platform_login_readiness(unknown);
    EXPECT_FALSE(readiness.can_attempt_real_login);
    EXPECT_EQ(readiness.platform_name, *unknown ? QString(unknown) : QString("未选择平台"));
    EXPECT_EQ(readiness.blocked_reasons, QStringList{"平台适配器不存在"});
    EXPECT_EQ(readiness.message, "当前平台适配器不存在，本次不会发送账号密码。");
  }
  // The GraphQL three are not connected yet: they refuse without sending.
  PlatformLoginRequest login;
  // Account and password are both filled, so the refusal is not about empty input.
  login.account_name = "a";
  login.password = PlatformSecret(QStringLiteral("b"));
  EXPECT_FALSE(get_platform_adapter("teda")->login(std::move(login)).success);
  EXPECT_FALSE(get_platform_login_readiness("yida").can_attempt_real_login);
}

}  // namespace
