/*
 * Drives three platform adapters against a fake GraphQL server and checks both the requests they
 * send and the results they build. A test usually sets the fake's reply for an operation, calls an
 * adapter, then compares its result with the recorded requests. A login takes two requests, the
 * mutation and a session check with the new token, before the session store reports it as
 * authenticated. Account, issue, draw and rule reads depend on that session, so their tests call
 * logged_in() first, while the game catalogue and the latency probe work without it.
 */
#include "GraphQL平台夹具.h"

#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"

#include <QRegularExpression>

namespace graphql_session_adapter_test {

using json = PlatformJson;

class GraphqlSessionAdapterTest : public GraphQL平台夹具 {};

// Follows one login from the first request to the stored session. The token may appear in the
// headers used for requests, but not in the result or the session snapshot handed to callers.
TEST_F(GraphqlSessionAdapterTest, LoginSendsTheMutationAndKeepsTheTokenAsAuthorization) {
  const PlatformOperationResult result = login(*ruifeng, QStringLiteral("rf_domestic_01"));
  ASSERT_TRUE(result.success) << result.message.toStdString();
  EXPECT_EQ(result.message, "瑞丰平台 登录成功，登录态仅保存在本次运行内存中。");
  EXPECT_EQ(result.redacted_data["account_mode"], "02模式");

  const auto logins = fake.操作记录("Login");
  ASSERT_EQ(logins.size(), 1u);
  const auto& sent = logins[0];
  EXPECT_EQ(sent.路径, "/APIV2/GraphQL");
  EXPECT_EQ(sent.查询参数.at("l"), "zh-cn");
  EXPECT_EQ(sent.查询参数.at("pf"), "web");
  // The udid has to be 32 lowercase hex digits. The session check below must repeat the same
  // value, so it cannot be generated anew for each request.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$")
                  .match(QString::fromStdString(sent.查询参数.at("udid")))
                  .hasMatch());
  EXPECT_EQ(sent.请求头.at("content-type"), "application/json;charset=UTF-8");
  EXPECT_EQ(sent.请求头.at("user-agent"), "VelquaAI-RoderOzudivi-GraphQL/1.0");
  EXPECT_EQ(sent.请求头.at("origin"), fake.地址(0).toStdString());
  // No token exists yet at this point, so the login itself must go out without an Authorization
  // header.
  EXPECT_EQ(sent.请求头.count("authorization"), 0u);
  // Comparing the dumped text fixes the order of the variables as well as their values. Optional
  // fields the user did not fill in are sent as explicit nulls, not left out.
  EXPECT_EQ(sent.变量.dump(),
            R"({"app_key":"Qp4tWr7LcKs2","account":"player01","password":"pw-Secret-77",)"
            R"("captcha_id":null,"captcha_code":null,"google_code":null,)"
            R"("bank_card_real_name":null,"two_step_token":null})");
  EXPECT_EQ(json::parse(sent.正文).begin().key(), "operationName");

  const auto checks = fake.操作记录("SessionSnapshot");
  ASSERT_EQ(checks.size(), 1u);
  // The token is sent as it was received, with no scheme word such as "Bearer" in front of it.
  EXPECT_EQ(checks[0].请求头.at("authorization"), fake.令牌());
  EXPECT_EQ(checks[0].查询参数.at("udid"), sent.查询参数.at("udid"));

  const PlatformSessionSnapshot session = sessions.find_authenticated_session("ruifeng");
  EXPECT_TRUE(session.authenticated);
  EXPECT_EQ(session.line_id, "rf_domestic_01");
  EXPECT_EQ(sessions.get_session_headers("ruifeng", "rf_domestic_01"),
            json({{"Authorization", fake.令牌()}}));
  // Nothing the caller can log holds the token or the password.
  const std::string shown = to_dict(result).dump() + to_dict(session).dump();
  EXPECT_EQ(shown.find(fake.令牌()), std::string::npos);
  EXPECT_EQ(shown.find("pw-Secret-77"), std::string::npos);
}

TEST_F(GraphqlSessionAdapterTest, AppKeyComesFromConfigurationAndCanBeOverridden) {
  ASSERT_TRUE(login(*yida, QStringLiteral("yd_domestic_01")).success);
  EXPECT_EQ(fake.操作记录("Login")[0].变量["app_key"], "Lh8sNd2YfJu4");
  // The configured key has a space on both sides. The login request and the login form description
  // must both hold it trimmed.
  configure({{"yida", {{"app_key", " Zz9yXw8VuT7s "}}}});
  ASSERT_TRUE(login(*yida, QStringLiteral("yd_domestic_01")).success);
  EXPECT_EQ(fake.操作记录("Login")[1].变量["app_key"], "Zz9yXw8VuT7s");
  EXPECT_EQ(yida->get_login_spec()->static_fields["app_key"], "Zz9yXw8VuT7s");
  // What may be logged of the login form or the profile never holds the key.
  const std::string logged =
      redact_payload(to_dict(*yida->get_login_spec())).dump() + to_dict(yida->profile()).dump();
  // The form description does contain the key in static_fields, so it must pass through
  // redact_payload before it is logged. The profile is dumped without redaction and therefore must
  // not carry the key at all.
  EXPECT_EQ(logged.find("Zz9yXw8VuT7s"), std::string::npos);
}

TEST_F(GraphqlSessionAdapterTest, CaptchaChallengeRoundTrip) {
  // The reply depends on what was sent: a null captcha_code is refused with a captcha message, and
  // a filled one gets a token. The second login can thus succeed only if the code really reaches
  // the variables.
  fake.设置处理器("Login", [this](const GraphQL平台仿真::收到的请求& seen) {
    if (seen.变量.value("captcha_code", json()).is_null()) {
      return GraphQL平台仿真::应答{
          200, {{"data", nullptr}, {"errors", {{{"message", "请输入图形验证码"}}}}}};
    }
    return GraphQL平台仿真::应答{
        200, {{"data", {{"info", {{"token", fake.令牌()}, {"user_info", {{"id", 1}}}}}}}}};
  });
  const PlatformOperationResult first = login(*ruifeng, QStringLiteral("rf_domestic_01"));
  EXPECT_FALSE(first.success);
  ASSERT_TRUE(first.requires_verification);
  ASSERT_TRUE(first.challenge);
  EXPECT_EQ(first.challenge->challenge_type, "captcha");
  // The challenge names the one field the user has to fill in; the next login passes its value
  // back under that same name.
  EXPECT_EQ(first.challenge->safe_field_names(), QStringList({"captcha_code"}));
  EXPECT_EQ(first.message, "平台要求填写图形验证码后再登录。");
  EXPECT_EQ(first.redacted_data["attempted_lines"], json({"瑞丰国内线路 1"}));
  // A pending challenge must not leave a session behind, or later reads would run as if the login
  // had finished.
  EXPECT_FALSE(sessions.find_authenticated_session("ruifeng").authenticated);

  // Field names and values are both trimmed, so " captcha_code " with " 8K2P " arrives as
  // captcha_code "8K2P". The empty captcha_id is sent as null, not as empty text.
  const PlatformOperationResult second =
      login(*ruifeng, QStringLiteral("rf_domestic_01"),
            {{QStringLiteral(" captcha_code "), QStringLiteral(" 8K2P ")},
             {QStringLiteral("captcha_id"), QStringLiteral("")}});
  EXPECT_TRUE(second.success) << second.message.toStdString();
  const auto logins = fake.操作记录("Login");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1].变量["captcha_code"], "8K2P");
  EXPECT_TRUE(logins[1].变量["captcha_id"].is_null());
}

TEST_F(GraphqlSessionAdapterTest, TwoStepRoundTripSendsTheTokenAndTheCode) {
  fake.设置处理器("Login", [this](const GraphQL平台仿真::收到的请求& seen) {
    if (seen.变量.value("two_step_token", json()).is_null()) {
      return GraphQL平台仿真::应答{
          200, {{"data", nullptr}, {"errors", {{{"message", "需要两步验证"}}}}}};
    }
    // This reply carries a token and no user_info, which is enough, because the user is verified
    // by the separate session check.
    return GraphQL平台仿真::应答{200, {{"data", {{"info", {{"token", fake.令牌()}}}}}}};
  });
  const PlatformOperationResult first = login(*teda, QStringLiteral("td_direct_01"));
  ASSERT_TRUE(first.challenge);
  EXPECT_EQ(first.challenge->safe_field_names(), QStringList({"two_step_token"}));
  // The challenge asked for two_step_token alone, yet a google_code given along with it must be
  // forwarded too, trimmed like the other fields.
  const PlatformOperationResult second =
      login(*teda, QStringLiteral("td_direct_01"),
            {{QStringLiteral("two_step_token"), QStringLiteral("ts-991")},
             {QStringLiteral("google_code"), QStringLiteral(" 123456 ")}});
  EXPECT_TRUE(second.success) << second.message.toStdString();
  // Two logins are recorded by now, and back() picks the second, which holds the answers.
  const json sent = fake.操作记录("Login").back().变量;
  EXPECT_EQ(sent["two_step_token"], "ts-991");
  EXPECT_EQ(sent["google_code"], "123456");
  EXPECT_EQ(sent["app_key"], "Tb3mRx6WqPe5");
  EXPECT_TRUE(sessions.find_authenticated_session("teda").authenticated);
}

TEST_F(GraphqlSessionAdapterTest, SecondStepsOfEveryKindBuildTheirChallenge) {
  struct Case {
    const char* platform_message;
    const char* type;
    const char* field;
  };
  // The challenge type does not follow from the field name: the bank card case has no type of its
  // own and is reported as "unknown", yet it still names the field to fill in.
  const Case cases[] = {
      {"bank_card_real_name required", "unknown", "bank_card_real_name"},
      {"请完成二次验证", "remote_login", "two_step_token"},
      {"google otp required", "otp_code", "google_code"},
  };
  for (const Case& c : cases) {
    // Replaces the error left by the previous case, so each round sees just its own message.
    fake.设置错误("Login", {{{"message", c.platform_message}}});
    const PlatformOperationResult result = login(*ruifeng, QStringLiteral("rf_domestic_01"));
    ASSERT_TRUE(result.challenge) << c.platform_message;
    EXPECT_EQ(result.challenge->challenge_type, c.type) << c.platform_message;
    EXPECT_EQ(result.challenge->safe_field_names(), QStringList({c.field}));
    // The platform's own words are not passed on.
    EXPECT_FALSE(result.message.contains(QString::fromUtf8(c.platform_message)));
  }
}

TEST_F(GraphqlSessionAdapterTest, LoginRefusalsGetTheirOwnTexts) {
  struct Case {
    json errors;
    const char* message;
  };
  // The word "account" is what puts "account frozen" among the credential errors; the protocol
  // test shows that "frozen" alone ends as a general login failure. In the last row the code 10000
  // decides, although the message "x" says nothing.
  const Case cases[] = {
      {{{{"message", "密码错误"}}}, "平台账号或密码不正确，请核对后重试。"},
      {{{{"message", "account frozen"}}}, "平台账号或密码不正确，请核对后重试。"},
      {{{{"message", "denied"}}}, "平台登录失败，请检查账号、密码或验证信息。"},
      {{{{"message", "x"}, {"error_code", "10000"}}},
       "当前网络地区被平台拒绝访问，请在用户正常使用的平台网络环境中重试。"},
  };
  for (const Case& c : cases) {
    fake.设置错误("Login", c.errors);
    const PlatformOperationResult result = login(*ruifeng, QStringLiteral("rf_domestic_01"));
    EXPECT_FALSE(result.success);
    // A plain refusal must stay distinct from a request for a second step, or the user would be
    // asked for a code that cannot help.
    EXPECT_FALSE(result.requires_verification);
    EXPECT_EQ(result.message, QString::fromUtf8(c.message)) << c.errors.dump();
  }
  // A refused login yields no token, so the session check must not be sent in any of these cases.
  EXPECT_EQ(fake.操作次数("SessionSnapshot"), 0u);
}

TEST_F(GraphqlSessionAdapterTest, ABrokenLineIsLeftOnlyWhenTheLineWasChosenAutomatically) {
  // Port 0 serves rf_domestic_01 and now answers 502, a status that the retry rule treats as a
  // line failure.
  fake.设置端口故障(0, GraphQL平台仿真::故障::HTTP状态, 502);
  const PlatformOperationResult named = login(*ruifeng, QStringLiteral("rf_domestic_01"));
  EXPECT_FALSE(named.success);
  EXPECT_EQ(named.message, "平台只读请求返回 HTTP 502，请稍后重试或切换线路。");
  EXPECT_EQ(named.redacted_data["attempted_lines"], json({"瑞丰国内线路 1"}));
  // With a line named by the caller, the failure is reported after one attempt, although a 502
  // would permit moving on.
  EXPECT_EQ(fake.操作次数("Login"), 1u);

  // Clears the attempt recorded above, so the count below belongs to the automatic login alone.
  fake.清空请求记录();
  const PlatformOperationResult automatic = login(*ruifeng);
  ASSERT_TRUE(automatic.success) << automatic.message.toStdString();
  EXPECT_EQ(automatic.redacted_data["line_id"], "rf_domestic_02");
  // Counts just the logins that reached port 3, which serves rf_domestic_02. Attempts on other
  // ports may precede it, so the total number of logins is deliberately not checked.
  std::size_t on_second = 0;
  for (const auto& seen : fake.操作记录("Login")) {
    on_second += seen.端口 == 3 ? 1 : 0;
  }
  EXPECT_EQ(on_second, 1u);
  EXPECT_EQ(sessions.find_authenticated_session("ruifeng").line_id, "rf_domestic_02");
}

TEST_F(GraphqlSessionAdapterTest, NoSessionIsSavedWithoutATokenOrAVerifiedUser) {
  // A token made of a space counts as missing. The login stops there, before the session check,
  // and session_present tells this case from the next one.
  fake.设置数据("Login", {{"info", {{"token", " "}}}});
  PlatformOperationResult result = login(*ruifeng, QStringLiteral("rf_domestic_01"));
  EXPECT_EQ(result.message, "平台登录返回中没有可用会话，已停止继续操作。");
  EXPECT_EQ(result.redacted_data["session_present"], false);
  EXPECT_EQ(fake.操作次数("SessionSnapshot"), 0u);

  fake.设置数据("Login", {{"info", {{"token", fake.令牌()}}}});
  // The token is fine now, but the user in the snapshot has no id, so the check fails and nothing
  // is stored. A user_account by itself does not prove who is logged in.
  fake.设置数据("SessionSnapshot", {{"User", {{"user_account", "player01"}}}});
  result = login(*ruifeng, QStringLiteral("rf_domestic_01"));
  EXPECT_EQ(result.message, "平台返回了登录会话，但只读复验未通过。");
  EXPECT_EQ(result.redacted_data["session_check"], false);
  EXPECT_FALSE(sessions.find_authenticated_session("ruifeng").authenticated);
}

TEST_F(GraphqlSessionAdapterTest, CredentialsNeverGoOverPlainHttpToAnotherHost) {
  // Overrides the address of this one line with a plain http URL on another host. The exact
  // wording of the failure is left open; what counts is that some message is given, that it does
  // not repeat the password and that no session results.
  configure(
      {{"ruifeng",
        {{"lines", {{{"line_id", "rf_direct_01"}, {"api_base_url", "http://192.0.2.10"}}}}}}});
  const PlatformOperationResult result = login(*ruifeng, QStringLiteral("rf_direct_01"));
  EXPECT_FALSE(result.success);
  EXPECT_FALSE(result.message.isEmpty());
  EXPECT_FALSE(result.message.contains("pw-Secret-77"));
  EXPECT_FALSE(sessions.find_authenticated_session("ruifeng").authenticated);
}

TEST_F(GraphqlSessionAdapterTest, EmptyCredentialsSendNothing) {
  PlatformLoginRequest request;
  // Spaces alone count as an empty account, even with a password present. The check runs before
  // anything is sent, as the request count confirms.
  request.account_name = QStringLiteral("  ");
  request.password = PlatformSecret(QStringLiteral("pw"));
  EXPECT_EQ(ruifeng->login(std::move(request)).message, "请输入平台账号和密码后再登录。");
  EXPECT_EQ(requests(), 0u);
}

TEST_F(GraphqlSessionAdapterTest, AccountSummaryReadsBalanceAndMode) {
  // Has to run before logged_in(), because it covers the answer given when there is no session; no
  // request may go out for it.
  EXPECT_EQ(ruifeng->get_account_summary().message, "当前没有真实平台登录态，不能读取账号摘要。");
  EXPECT_EQ(requests(), 0u);
  logged_in();
  PlatformAccountSummary summary = ruifeng->get_account_summary();
  EXPECT_EQ(summary.balance_text, "1280.5");
  EXPECT_EQ(summary.currency, "CNY");
  EXPECT_EQ(summary.account_mode_text, "02模式");
  EXPECT_EQ(summary.message, "账号摘要已刷新，当前为02模式。");
  EXPECT_EQ(fake.操作记录("AccountSnapshot")[0].请求头.at("authorization"), fake.令牌());

  // The two unusable values are treated differently. The balance "-1" is rejected and shown as a
  // failed read, while the empty dual_mode merely changes the message, and the summary still
  // counts as refreshed.
  fake.设置数据("AccountSnapshot",
                {{"User", {{"id", 1}, {"dual_mode", ""}, {"user_balance", "-1"}}}});
  summary = ruifeng->get_account_summary();
  EXPECT_EQ(summary.balance_text, "读取失败");  // no balance read is a failed read
  EXPECT_EQ(summary.message, "账号摘要已刷新，平台本次未返回账号模式。");

  fake.令牌过期();
  summary = ruifeng->get_account_summary();
  EXPECT_EQ(summary.balance_text, "读取失败");
  EXPECT_EQ(summary.message, "平台登录会话已失效，请重新登录。");
  // The platform said the session is gone; the login stays until the user logs in again.
  EXPECT_TRUE(sessions.find_authenticated_session("ruifeng").authenticated);
}

TEST_F(GraphqlSessionAdapterTest, TheSessionMovesToAnotherLineOnlyAfterItsChecks) {
  logged_in();
  // Must be set before the move, since the issue read on the target line is one of its checks and
  // needs a usable cycle in the reply.
  fake.设置数据(
      "CurrentLotteryIssue",
      {{"LotteryGame",
        {{"lottery_cycle_now",
          {{"now_cycle_id", 7}, {"now_cycle_value", "0931"}, {"now_cycle_count_down", 30}}}}}});
  PlatformLineSwitchRequest request;
  request.source_line_id = QStringLiteral("rf_domestic_01");
  request.target_line_id = QStringLiteral("rf_domestic_02");
  // Names the game for the issue check; the account snapshot is the other check that has to pass
  // before the stored line changes.
  request.required_game_id = QStringLiteral("376");
  const PlatformOperationResult moved = ruifeng->switch_authenticated_session_line(request);
  EXPECT_TRUE(moved.success) << moved.message.toStdString();
  // Both checks ran on the target line with the session's token.
  for (const char* operation : {"AccountSnapshot", "CurrentLotteryIssue"}) {
    const auto seen = fake.操作记录(operation);
    ASSERT_EQ(seen.size(), 1u) << operation;
    EXPECT_EQ(seen[0].端口, 3) << operation;
    EXPECT_EQ(seen[0].请求头.at("authorization"), fake.令牌());
  }
  EXPECT_EQ(sessions.find_authenticated_session("ruifeng").line_id, "rf_domestic_02");
}

TEST_F(GraphqlSessionAdapterTest, CurrentIssueBindsTheCycleId) {
  const QDateTime now = QDateTime::fromString("2026-12-17T03:00:00Z", Qt::ISODate);
  // Fixes the current time, so that the closing time can be compared exactly: now plus a countdown
  // of "0" is now.
  时钟::测试时钟 clock(now);
  logged_in();
  fake.设置数据("CurrentLotteryIssue", {{"LotteryGame",
                                         {{"game_id", 376},
                                          {"game_value", "波场分分彩"},
                                          {"lottery_cycle_now",
                                           {{"now_cycle_id", 88123},
                                            {"now_cycle_value", "20261217-0931"},
                                            {"now_cycle_count_down", "0"}}}}}});
  PlatformGameQuery query;
  // Surrounding spaces and the leading zero disappear, and the id is sent as the number 12.
  query.game_id = QStringLiteral(" 012 ");
  const PlatformIssueSnapshot issue = ruifeng->get_current_issue(query);
  EXPECT_EQ(fake.操作记录("CurrentLotteryIssue")[0].变量, json({{"game_id", 12}}));
  EXPECT_EQ(issue.issue_no, "20261217-0931");
  // The cycle id is kept apart from the issue number and turned into text: 88123 becomes "88123",
  // while issue_no holds the visible "20261217-0931".
  EXPECT_EQ(issue.platform_cycle_id, "88123");
  EXPECT_EQ(issue.remain_seconds, 0);
  // A countdown of zero is a real value, not a missing one: the remaining time is 0 and the sale
  // is closed.
  EXPECT_EQ(issue.sale_open, false);
  EXPECT_EQ(QDateTime::fromString(issue.close_time_text, Qt::ISODate), now);
  EXPECT_EQ(issue.game_name, "波场分分彩");
  EXPECT_EQ(issue.source_endpoint, "/APIV2/GraphQL:CurrentLotteryIssue");
  EXPECT_EQ(issue.message, "平台当前期号已只读刷新。");
}

TEST_F(GraphqlSessionAdapterTest, InvalidGameIdsSendNothing) {
  // Logging in first makes sure the refusals below come from the id and not from a missing
  // session. Each read has its own wording, but none of them may send a request for "A12".
  logged_in();
  PlatformGameQuery query;
  query.game_id = QStringLiteral("A12");
  EXPECT_EQ(ruifeng->get_current_issue(query).message,
            "平台彩种 ID 不是有效数字，不能读取当前期号。");
  EXPECT_EQ(ruifeng->get_recent_draw_logs(query).message,
            "平台彩种 ID 不是有效数字，不能读取开奖记录。");
  EXPECT_EQ(ruifeng->get_rule_catalog(query).message,
            "平台彩种 ID 不是有效数字，不能读取玩法规则。");
  EXPECT_EQ(requests(), 0u);
}

TEST_F(GraphqlSessionAdapterTest, UnusableAnswersOfAReadGetThePartsMessages) {
  logged_in();
  PlatformGameQuery query;
  query.game_id = QStringLiteral("376");
  // A reply without data and a page that is not JSON both end in the message of this read, while a
  // dropped connection gets the network message, because there the line is at fault.
  fake.设置故障("CurrentLotteryIssue", GraphQL平台仿真::故障::缺少data);
  EXPECT_EQ(ruifeng->get_current_issue(query).message, "平台当前期号读取失败。");
  fake.设置故障("CurrentLotteryIssue", GraphQL平台仿真::故障::非JSON页面);
  EXPECT_EQ(ruifeng->get_current_issue(query).message, "平台当前期号读取失败。");
  fake.设置故障("CurrentLotteryIssue", GraphQL平台仿真::故障::断开);
  EXPECT_EQ(ruifeng->get_current_issue(query).message, "当前线路网络连接失败或平台暂时不可用。");
  // Removes the fault before the next case, which needs a well-formed reply containing an error.
  fake.设置故障("CurrentLotteryIssue", GraphQL平台仿真::故障::无);
  fake.设置错误("CurrentLotteryIssue", {{{"message", "internal: stack trace"}}});
  EXPECT_EQ(ruifeng->get_current_issue(query).message,
            "平台只读请求未通过，请检查登录状态、线路或稍后重试。");
  // An entry that is not an object yields no GraphQL error, so the read falls back to its own
  // failure message instead of the general refusal text.
  fake.设置错误("CurrentLotteryIssue", json::array({"not an object"}));
  EXPECT_EQ(ruifeng->get_current_issue(query).message, "平台当前期号读取失败。");
  fake.令牌过期();
  // The cases above have already sent this operation several times, so the count is taken as a
  // baseline just before the call.
  const std::size_t before = fake.操作次数("CurrentLotteryIssue");
  EXPECT_EQ(ruifeng->get_current_issue(query).message, "平台登录会话已失效，请重新登录。");
  // Asked once, on the session's line only; nothing is sent again elsewhere.
  EXPECT_EQ(fake.操作次数("CurrentLotteryIssue"), before + 1);
  EXPECT_EQ(fake.操作记录("CurrentLotteryIssue").back().端口, 0);
}

TEST_F(GraphqlSessionAdapterTest, RecentDrawsAskForABoundedRowCount) {
  logged_in();
  // Of the four rows, one has no cycle value and one has no result; both are dropped, which leaves
  // two. A list of digits and text split by bars give the same "1,2,3", and the game name comes
  // from the enclosing game.
  fake.设置数据(
      "RecentLotteryDraws",
      {{"LotteryGame",
        {{"game_value", "波场分分彩"},
         {"lottery_result_history",
          {{{"cycle_value", "0931"}, {"game_result", {"1", "2", "3"}}, {"open_time", "t"}},
           {{"cycle_value", "0930"}, {"game_result", "1|2|3"}},
           {{"cycle_value", ""}, {"game_result", "1|2|3"}},
           {{"cycle_value", "0929"}, {"game_result", ""}}}}}}});
  PlatformGameQuery query;
  query.game_id = QStringLiteral("376");
  query.limit = 100;
  const PlatformDrawLogSnapshot draws = ruifeng->get_recent_draw_logs(query);
  ASSERT_EQ(draws.records.size(), 2u);
  EXPECT_EQ(draws.records[0].draw_number, "1,2,3");
  EXPECT_EQ(draws.records[1].draw_number, "1,2,3");
  EXPECT_EQ(draws.records[0].game_name, "波场分分彩");
  EXPECT_EQ(draws.message, "已只读识别 2 条平台开奖记录。");
  query.limit = 0;
  // Called just for the request it sends. The row count is kept within bounds: a limit of 100
  // becomes 30 and a limit of 0 becomes 5.
  ruifeng->get_recent_draw_logs(query);
  const auto sent = fake.操作记录("RecentLotteryDraws");
  EXPECT_EQ(sent[0].变量, json({{"game_id", 376}, {"row_count", 30}}));
  EXPECT_EQ(sent[1].变量["row_count"], 5);
}

TEST_F(GraphqlSessionAdapterTest, RuleCatalogReadsPrizesAndTheModeKey) {
  logged_in();
  // Of the four rules, the one with a blank id is dropped and the two with id 65 collapse into
  // one, where the later name wins, so two remain.
  fake.设置数据(
      "LotteryRuleCatalog",
      {{"User",
        {{"id", 1},
         {"dual_mode", "enum2"},
         {"lottery_game_bonus_list",
          {{{"game_type_id", "22"},
            {"game_type_name", "后三直选单式"},
            {"percent", "0.5"},
            {"lottery_game_bonus",
             {{{"name", "一等"}, {"no_percent_bonus", "0"}, {"percent_bonus", ""}},
              {{"name", ""}, {"no_percent_bonus", "1,940"}, {"percent_bonus", "1,930"}}}}},
           {{"game_type_id", ""}, {"game_type_name", "无编号"}},
           {{"game_type_id", "65"}, {"game_type_name", "旧"}},
           {{"game_type_id", "65"}, {"game_type_name", "定位胆"}}}}}}});
  PlatformGameQuery query;
  query.game_id = QStringLiteral("376");
  const PlatformRuleCatalogSnapshot catalog = ruifeng->get_rule_catalog(query);
  EXPECT_EQ(catalog.ratio_key, "03模式");
  ASSERT_EQ(catalog.rules_by_id.size(), 2u);
  const PlatformRuleSnapshot rule = *catalog.get_rule("22");
  // The first prize entry holds "0" and is passed over; the next one, "1,940", supplies the base
  // prize once its comma is removed.
  EXPECT_EQ(rule.base_prize_2yuan, Decimal(1940));
  // The text keeps both entries in the platform's own number format. A named entry gets its name
  // and a colon, an empty percent_bonus drops the slash part, and an entry without a name shows
  // just its two values.
  EXPECT_EQ(rule.odds_text, "一等:0；1,940/1,930");
  EXPECT_EQ(rule.discount_text, "0.5");
  EXPECT_EQ(catalog.get_rule("65")->rule_name, "定位胆");
  EXPECT_EQ(catalog.message, "已只读识别 2 条平台玩法规则。");
}

TEST_F(GraphqlSessionAdapterTest, GameCatalogPagesWithoutALogin) {
  fake.设置处理器("LotteryGamePageList", [](const GraphQL平台仿真::收到的请求& seen) {
    // The page number shapes the reply: page 1 gives game 371, marked active with "1", and page 2
    // gives game 372, marked "false". Because pages is 2, the adapter has to ask twice and then
    // stop.
    const int page = seen.变量["input"]["page"].get<int>();
    json games = json::array({{{"game_id", std::to_string(370 + page)},
                               {"game_value", "哈希"},
                               {"api_value", "h"},
                               {"bet_mode_list", {"TwoYuan", " "}},
                               {"is_active", page == 1 ? "1" : "false"}}});
    return GraphQL平台仿真::应答{
        200,
        {{"data",
          {{"LotteryGamePageList",
            {{"lottery_game_list", games}, {"page_data", {{"current", page}, {"pages", 2}}}}}}}}};
  });
  const PlatformGameCatalogSnapshot catalog =
      ruifeng->get_game_catalog(QStringLiteral("rf_domestic_01"), false);
  ASSERT_EQ(catalog.items.size(), 2u);
  EXPECT_EQ(catalog.items[0].bet_modes, QStringList({"TwoYuan"}));
  // The request filters on active games, yet is_active is still read from the reply, so just one
  // of the two games counts as active.
  EXPECT_EQ(catalog.message, "已读取平台公开彩种目录，共 2 个彩种，其中 1 个当前启用。");
  const auto sent = fake.操作记录("LotteryGamePageList");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].变量, json({{"input", {{"page", 2}, {"is_active", "True"}}}}));
  EXPECT_EQ(sent[0].请求头.count("authorization"), 0u);
}

TEST_F(GraphqlSessionAdapterTest, PingProbesTheLineWithoutASession) {
  fake.设置端口故障(3, GraphQL平台仿真::故障::HTTP状态, 403);
  LineLatencyRequest request;
  request.force_refresh = true;
  const std::vector<PlatformLineLatency> latencies = ruifeng->measure_line_latency(request);
  // Indexing by line id keeps the checks independent of the order in which the results are
  // returned.
  std::map<QString, PlatformLineLatency> by_id;
  for (const PlatformLineLatency& latency : latencies) {
    by_id[latency.line_id] = latency;
  }
  EXPECT_TRUE(by_id["rf_domestic_01"].reachable);
  EXPECT_TRUE(by_id["rf_domestic_01"].message.startsWith("线路可达，延迟约 "));
  EXPECT_EQ(by_id["rf_domestic_02"].error_type, "access_forbidden");
  EXPECT_FALSE(by_id["rf_domestic_02"].reachable);
  // A line without an address is reported as such and is not contacted, which is why two pings are
  // expected below although the profile lists twelve lines.
  EXPECT_EQ(by_id["rf_overseas_01"].error_type, "missing_url");
  const auto pings = fake.操作记录("Ping");
  ASSERT_EQ(pings.size(), 2u);
  // Probes identify themselves with a user agent different from the one used for logins.
  EXPECT_EQ(pings[0].请求头.at("user-agent"), "VelquaAI-RoderOzudivi-LineProbe/1.0");
  EXPECT_EQ(
      json::parse(pings[0].正文),
      json::parse(R"({"operationName":"Ping","variables":{},"query":"query Ping { Ping }"})"));
}

TEST_F(GraphqlSessionAdapterTest, Profiles) {
  EXPECT_EQ(ruifeng->profile().lines.size(), 12u);
  // The default line is not the first in the list here, so code must look it up by default_line_id
  // and not take the front entry.
  EXPECT_EQ(ruifeng->profile().lines.front().line_id, "rf_overseas_01");
  EXPECT_EQ(ruifeng->profile().default_line_id, "rf_domestic_01");
  EXPECT_EQ(yida->profile().lines.size(), 5u);
  EXPECT_EQ(teda->profile().default_line_id, "td_direct_01");
  EXPECT_EQ(teda->profile().lines.back().display_name, "泰达专用线路 2");
  EXPECT_TRUE(teda->profile().real_submit_ready);
  const PlatformLoginReadiness readiness = ruifeng->get_login_readiness();
  EXPECT_TRUE(readiness.can_attempt_real_login);
  EXPECT_EQ(readiness.readonly_endpoints.size(), 6);
  // These entries put a space after the colon, unlike source_endpoint of an issue snapshot, so the
  // two texts cannot be compared directly.
  EXPECT_EQ(readiness.readonly_endpoints[5], "/APIV2/GraphQL: getPersonalLotteryGameRecord");
}

}  // namespace graphql_session_adapter_test
