/*
 * Runs the REST adapters' login, line switch, account summary and query calls against the fake
 * server, checking what went over the wire as well as what came back. A successful login posts to
 * /public/login, re-checks the token at /user/info and leaves a session in the shared store, from
 * which later calls take their authorization header. Answers, faults and line modes have to be set
 * before the call they are meant for, because the adapters send their requests during the call.
 * The closing tests hold the query snapshots to one rule: a secret that a platform echoes must not
 * survive in what is kept.
 */
#include "REST平台夹具.h"

#include "common/敏感信息脱敏.h"

#include "数据模块/betting_platforms/login_challenges.h"

#include <gtest/gtest.h>

namespace {

using Mode = 投注平台仿真::线路模式;
using Fault = 投注平台仿真::路径故障;

class RestLoginTest : public REST平台夹具 {};

TEST_F(RestLoginTest, NamedLineLoginSendsTheExpectedBodyAndKeepsTheSessionInMemory) {
  platform_accepts_login();
  const PlatformOperationResult result = login(*blueprint);
  ASSERT_TRUE(result.success) << result.message.toStdString();
  EXPECT_EQ(result.message, "蓝图平台 登录成功，登录态仅保存在本次运行内存中。");
  EXPECT_EQ(result.endpoint, "/public/login");
  EXPECT_EQ(result.redacted_data["line_id"], "l0");
  EXPECT_EQ(result.redacted_data["session_check_endpoint"], "/user/info");
  EXPECT_EQ(result.redacted_data["session_check_http_status"], 200);
  EXPECT_EQ(result.redacted_data["auto_line"], false);

  const auto sent = requests_at("/api/public/login");
  ASSERT_EQ(sent.size(), 1u);
  // The form's fixed fields go out even when they are empty. Comparing the whole object also
  // catches a field that was added or lost, which checks on single keys would miss.
  EXPECT_EQ(body_of(sent[0]), PlatformJson::parse(R"({"valid": "", "source": 1, "device": "",
      "request_id": "", "visitor_id": "", "key": "", "username": "player01",
      "password": "pw-Secret-77"})"));
  EXPECT_EQ(sent[0].请求头.at("user-agent"), "VelquaAI-RoderOzudivi-Login/1.0");
  EXPECT_EQ(sent[0].请求头.at("content-type"), "application/json;charset=UTF-8");
  EXPECT_EQ(sent[0].请求头.at("origin"), fake.地址(0).toStdString());
  // Both headers come from the address of the line in use; Referer ends in a slash and Origin does
  // not.
  EXPECT_EQ(sent[0].请求头.at("referer"), fake.地址(0).toStdString() + "/");
  const auto check = requests_at("/api/user/info");
  ASSERT_EQ(check.size(), 1u);
  // The re-check sends the token just received, bare and without a "Bearer" prefix.
  EXPECT_EQ(check[0].请求头.at("authorization"), "tok-0123456789");
  EXPECT_EQ(check[0].请求头.at("user-agent"), "VelquaAI-RoderOzudivi-SessionCheck/1.0");

  const PlatformSessionSnapshot session = sessions.find_authenticated_session("blueprint", "l0");
  EXPECT_TRUE(session.authenticated);
  // player01 has eight characters, so two are kept at each end and three stars stand for the rest.
  EXPECT_EQ(session.account_label, "pl***01");
  EXPECT_EQ(sessions.get_session_headers("blueprint", "l0")["Authorization"], "tok-0123456789");
  // Neither the password nor the token is in anything handed back.
  const std::string shown = to_dict(result).dump() + to_dict(session).dump();
  EXPECT_EQ(shown.find("pw-Secret-77"), std::string::npos);
  EXPECT_EQ(shown.find("tok-0123456789"), std::string::npos);
}

TEST_F(RestLoginTest, AutomaticLoginNamesTheChosenLine) {
  platform_accepts_login();
  // A null line id asks for automatic choice. Either line may win, so the name is read from the
  // result and then looked for in the message.
  const PlatformOperationResult result = login(*huizhong, QString());
  ASSERT_TRUE(result.success) << result.message.toStdString();
  const QString line = QString::fromStdString(result.redacted_data["line_name"].get<std::string>());
  EXPECT_TRUE(result.message.endsWith(QStringLiteral(" 已自动选择线路：%1。").arg(line)));
  EXPECT_EQ(result.redacted_data["auto_line"], true);
  // Huizhong's login form adds tg_key.
  EXPECT_TRUE(body_of(requests_at("/api/public/login").at(0)).contains("tg_key"));
}

TEST_F(RestLoginTest, AutomaticLoginPassesOverALineThatDoesNotAnswer) {
  fake.设置线路模式(0, Mode::不通);
  configure();
  platform_accepts_login();
  const PlatformOperationResult result = login(*blueprint, QString());
  ASSERT_TRUE(result.success) << result.message.toStdString();
  EXPECT_TRUE(result.message.endsWith(" 已自动选择线路：线路1。"));
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint", "l1").authenticated);
  for (const auto& request : requests_at("/api/public/login")) {
    EXPECT_EQ(request.线路, 1);
  }
}

TEST_F(RestLoginTest, AReCheckAnswering401LeavesNoSession) {
  // "success" is too short for a token, so it is a plain token only because a
  // re-check follows; the re-check says the login did not take.
  fake.设置应答("/api/public/login", {{"code", 0}, {"msg", "登录成功"}, {"data", "success"}});
  // The 401 is the business code in the body. It is enough to undo a login that the first answer
  // had called successful.
  fake.设置应答("/api/user/info", {{"code", 401}, {"msg", "请登录"}});
  const PlatformOperationResult result = login(*blueprint);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "平台返回了登录提示，但会话复验失败：平台仍要求重新登录。");
  EXPECT_EQ(result.redacted_data["session_check_business_code"], 401);
  // Shows that the word "success" really was tried as the token, so the failure comes from the
  // re-check and not from an earlier refusal.
  EXPECT_EQ(requests_at("/api/user/info").at(0).请求头.at("authorization"), "success");
  EXPECT_FALSE(sessions.find_authenticated_session("blueprint").authenticated);
}

TEST_F(RestLoginTest, AnswersWithoutAUsableSessionAreFailuresInThePlatformsWords) {
  struct Case {
    const char* name;
    int status;
    PlatformJson body;
    std::optional<Fault> fault;
    QString message;
  };
  // The platform's own words are passed on where it gives a reason. Fixed texts stand in for an
  // HTTP error, a missing message, an unreadable page, and success wording without a token. The
  // wrong password also gets the browser hint, because the blueprint form leaves its device fields
  // blank.
  const std::vector<Case> cases = {
      {"http error",
       403,
       {{"code", 403}},
       std::nullopt,
       "平台登录请求返回 HTTP 403，请稍后重试或切换线路。"},
      {"no message",
       200,
       {{"code", 1}},
       std::nullopt,
       "平台登录失败，请检查账号、密码或验证信息。"},
      {"success words but no session",
       200,
       {{"code", 0}, {"msg", "登录成功"}},
       std::nullopt,
       "平台返回成功提示，但没有返回可用登录会话；已停止继续操作，请切换线路或联系平台确认登录返回"
       "格式。"},
      {"html page", 200, {}, Fault::HTML页面, "平台登录返回中没有可用会话凭据，暂不能建立登录态。"},
      {"wrong password",
       200,
       {{"code", 1}, {"msg", "账号或密码错误"}},
       std::nullopt,
       "账号或密码错误；如果网页登录可以正常进入，通常说明账号本身未必有错，更可能是自动登录缺少平"
       "台设备指纹、浏览器环境或线路校验字段。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.设置应答("/api/public/login", c.body, c.status);
    // Set in each round, also to "no fault", so that the HTML page of one case does not spill over
    // into the next.
    fake.设置路径故障("/api/public/login", c.fault.value_or(Fault::无));
    const PlatformOperationResult result = login(*blueprint);
    EXPECT_FALSE(result.success);
    // A plain failure must not look like a second step, or the user would be asked for a code the
    // platform never wanted.
    EXPECT_FALSE(result.requires_verification);
    EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(sessions.find_authenticated_session("blueprint").authenticated);
  }
}

TEST_F(RestLoginTest, RefusalsBeforeSendingSendNothing) {
  struct Case {
    const char* name;
    QString line;
    QString password;
    // A part of the expected message, looked up with contains, so wording around it may change.
    QString fragment;
  };
  configure({1});
  const std::vector<Case> cases = {
      {"unknown line", "nowhere", "pw", "暂不能真实登录：未选择可用平台线路"},
      {"line without API", "l1", "pw", "当前线路没有 API 基址"},
      {"empty password", "l0", "", "请输入平台账号和密码后再登录。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built by hand because the cases need their own passwords, an empty one among them. login()
    // is handed the request by move, so each round makes a new one.
    PlatformLoginRequest request;
    request.account_name = "player01";
    request.password = PlatformSecret(c.password);
    request.line_id = c.line;
    const PlatformOperationResult result = blueprint->login(std::move(request));
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.contains(c.fragment)) << result.message.toStdString();
  }
  // One count after the loop covers all three refusals: had a single one sent its credentials,
  // this would not be 0.
  EXPECT_EQ(fake.请求次数("/api/public/login"), 0u);
}

TEST_F(RestLoginTest, NetworkFailuresOnANamedLineAndLineFailuresInAutomaticMode) {
  fake.设置线路模式(1, Mode::不通);
  configure();
  // A named line that cannot be reached gives a message about that line, with status 0 because no
  // HTTP answer came.
  PlatformOperationResult named = login(*blueprint, "l1");
  EXPECT_EQ(named.message, "当前线路登录请求失败：网络连接异常或平台暂时不可用。");
  EXPECT_EQ(named.status_code, 0);

  // Automatic: a 503 moves on; every line failing names them all.
  fake.设置线路模式(1, Mode::正常);
  configure();
  fake.设置应答("/api/public/login", {{"code", 503}}, 503);
  const PlatformOperationResult all = login(*blueprint, QString());
  EXPECT_TRUE(all.message.startsWith(
      "自动优选线路均无法完成平台登录请求，请稍后重试或手动切换线路。 已尝试："))
      << all.message.toStdString();
  EXPECT_TRUE(all.message.contains("线路0：HTTP 503"));
  EXPECT_TRUE(all.message.contains("线路1：HTTP 503"));
  EXPECT_EQ(all.redacted_data["attempted_lines"].size(), 2u);

  // A 403 is the platform's answer, not the line's: no second line.
  fake.清空请求记录();
  fake.设置应答("/api/public/login", {{"code", 403}}, 403);
  login(*blueprint, QString());
  // The log was emptied before this login, so the 1 is its only request. A 503 would have moved on
  // to the second line and made it 2.
  EXPECT_EQ(fake.请求次数("/api/public/login"), 1u);
}

TEST_F(RestLoginTest, ASecurityQuestionRoundTripSendsIdHashAnswerInValid) {
  fake.设置处理器("/api/public/login", [](const 投注平台仿真::收到的请求& request) {
    // The answer depends on the body: only the exact text "2##小明" in "valid" logs in, and anything
    // else brings the second step. The first login, which has no answers yet, therefore gets the
    // question.
    const auto body = nlohmann::ordered_json::parse(request.正文);
    if (body.value("valid", "") == "2##小明") {
      return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"token", "tok-after-answer"}}}}, {}};
    }
    return 投注平台仿真::应答{200, {{"code", 1001}, {"msg", "异地登录，请回答密保问题"}}, {}};
  });
  // Code 0 with no data is enough for the re-check to pass.
  fake.设置应答("/api/user/info", {{"code", 0}});
  const PlatformOperationResult first = login(*blueprint, QString());
  // Stops the test here if no second step was asked for, since the lines below read the challenge.
  ASSERT_TRUE(first.requires_verification);
  EXPECT_FALSE(first.success);
  EXPECT_EQ(first.message, "异地登录，请回答密保问题");
  EXPECT_EQ(fake.请求次数("/api/public/login"), 1u);  // a second step is no line failure
  ASSERT_TRUE(first.challenge);
  EXPECT_EQ(first.challenge->challenge_type, "security_question");
  EXPECT_EQ(first.challenge->question_answer_separator, "##");
  // The platform's answer named no questions, so these three come from the adapter's own list.
  ASSERT_EQ(first.challenge->questions.size(), 3u);
  EXPECT_EQ(first.challenge->questions[1].question_text, "我最熟悉的好友是？");
  ASSERT_EQ(first.challenge->fields.size(), 1u);
  // The user fills one field, "valid", which carries both the question's id and the answer.
  EXPECT_EQ(first.challenge->fields[0].field_name, "valid");

  // The first login picked its line by itself. The line that asked is read from the result, so the
  // answer goes back to that line and is not put to another one that never asked.
  const QString line = QString::fromStdString(first.redacted_data["line_id"].get<std::string>());
  const PlatformOperationResult second = login(*blueprint, line, {{"valid", "2##小明"}});
  EXPECT_TRUE(second.success) << second.message.toStdString();
  // The last request is the re-check, so an answered login passes through the same check as a
  // plain one before it counts.
  EXPECT_EQ(fake.请求记录().back().路径, "/api/user/info");
}

TEST_F(RestLoginTest, QuestionsTheChallengeNamesUnderItsOwnKeyAreStillAnsweredInValid) {
  // This time the platform sends a question of its own with id 7, and the challenge has to hold
  // exactly that one.
  fake.设置应答("/api/public/login", PlatformJson::parse(R"({"code": 1001, "msg": "请回答密保问题",
      "data": {"questionList": [{"question_id": "7", "question": "我的小学是？"}]}})"));
  const PlatformOperationResult result = login(*huizhong);
  ASSERT_TRUE(result.challenge);
  const PlatformLoginChallenge& challenge = *result.challenge;
  ASSERT_EQ(challenge.questions.size(), 1u);
  EXPECT_EQ(challenge.questions[0].question_id, "7");
  // The platform reads one value, id##answer, in "valid": no separate question field.
  EXPECT_EQ(challenge.question_field_name, "");
  EXPECT_EQ(challenge.questions[0].field_name, "");
  EXPECT_EQ(challenge.question_answer_separator, "##");
  // A captcha challenge is left alone.
  fake.设置应答("/api/public/login", {{"code", 1002}, {"msg", "请输入验证码"}});
  // The captcha answer also asks for a second step but has no question in it, so the list and the
  // separator both stay empty.
  const PlatformOperationResult captcha = login(*huizhong);
  ASSERT_TRUE(captcha.challenge);
  EXPECT_NE(captcha.challenge->challenge_type, "security_question");
  EXPECT_TRUE(captcha.challenge->questions.empty());
  EXPECT_EQ(captcha.challenge->question_answer_separator, "");
}

TEST_F(RestLoginTest, AnswersUnderKeysNotAskedForAreDroppedUnlessThereIsOnlyOne) {
  platform_accepts_login();
  // Neither key is one the form asks for, and with two answers it cannot be told which belongs in
  // "valid", so both are dropped.
  login(*blueprint, "l0", {{"otp", "111"}, {"code", "222"}});
  EXPECT_EQ(body_of(requests_at("/api/public/login").back())["valid"], "");
  // A single stray answer leaves no doubt: it goes into "valid", trimmed from " 333 " to "333".
  login(*blueprint, "l0", {{"otp", " 333 "}});
  EXPECT_EQ(body_of(requests_at("/api/public/login").back())["valid"], "333");
  // A dropped answer must not leave under some other key or path either, so the whole traffic is
  // searched for it.
  EXPECT_EQ(all_traffic().find("222"), std::string::npos);
}

TEST_F(RestLoginTest, CredentialsGoOnlyOverHttpsOffThisMachine) {
  PlatformJson config = PlatformJson::object();
  // The only line is a plain http address that is not on this machine, so there is no other line
  // the login could fall back on.
  config["blueprint"] = {{"lines",
                          {{{"line_id", "plain"},
                            {"display_name", "明文线路"},
                            {"api_base_url", "http://192.0.2.7/api"}}}}};
  // The file is written before the adapter is made, so the line is there whenever the adapter
  // reads its configuration.
  ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  // A separate adapter, because the fixture's lines lead to the fake server. It shares the session
  // store but works from the configuration written above.
  const BlueprintPlatformAdapter plain(dependencies);
  PlatformLoginRequest request;
  request.account_name = "player01";
  request.password = PlatformSecret(QStringLiteral("pw"));
  request.line_id = "plain";
  const PlatformOperationResult result = plain.login(std::move(request));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "明文线路 不是 HTTPS 地址，平台凭据只经过验证的 HTTPS 连接发送。");
}

// Starts with a blueprint session on l0 and a balance that can be read, the state from which a
// switch can succeed. Tests then break one check at a time, on the target line only.
class RestLineSwitchTest : public REST平台夹具 {
 protected:
  void SetUp() override {
    REST平台夹具::SetUp();
    platform_accepts_login();
    fake.设置应答("/api/user/money", {{"code", 0}, {"data", {{"money", "100"}}}});
    ASSERT_TRUE(login(*blueprint, "l0").success);
  }
  // The source is fixed to l0, because that is where the set-up logged in. The game defaults to
  // empty, for the switches that are not about an issue.
  PlatformOperationResult switch_to(const char* target, const char* game = "") {
    PlatformLineSwitchRequest request;
    request.source_line_id = "l0";
    request.target_line_id = target;
    request.required_game_id = game;
    return blueprint->switch_authenticated_session_line(request);
  }
};

TEST_F(RestLineSwitchTest, ASwitchThatPassesItsChecksKeepsOnlyTheTargetSession) {
  // The issue belongs to game 203, the same id the switch requires below.
  fake.设置应答("/api/game/open_time",
                {{"code", 0}, {"data", {{"id", 203}, {"bet_no", "20261217-0001"}}}});
  const PlatformOperationResult result = switch_to("l1", "203");
  ASSERT_TRUE(result.success) << result.message.toStdString();
  EXPECT_EQ(result.message, "已切换到业务检查通过的线路：线路1。");
  EXPECT_EQ(result.redacted_data["issue_verified"], true);
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint", "l1").authenticated);
  // The session on the old line is gone after a switch, so later calls cannot pick up the line
  // that was left.
  EXPECT_FALSE(sessions.find_authenticated_session("blueprint", "l0").authenticated);
  // The checks went to the target line with the session.
  const auto money = requests_at("/api/user/money");
  ASSERT_FALSE(money.empty());
  EXPECT_EQ(money.back().线路, 1);
  EXPECT_EQ(money.back().请求头.at("authorization"), "tok-0123456789");
}

TEST_F(RestLineSwitchTest, ATargetThatCannotReadTheIssueOrBalanceKeepsTheLineInUse) {
  fake.设置线路应答(1, "/api/game/open_time", {{"code", 0}, {"data", nullptr}});
  PlatformOperationResult result = switch_to("l1", "203");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, "候选线路能保持登录，但当前彩种期号读取未通过，已安全保持原线路。");
  EXPECT_EQ(result.redacted_data["issue_verified"], false);
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint", "l0").authenticated);
  // A failed switch must leave no session on the target, or two lines would seem to be logged in.
  EXPECT_FALSE(sessions.get_session("blueprint", "l1").authenticated);

  // A balance that cannot be read means the session did not carry over. That gets its own message
  // and session_verified false, apart from the missing issue above.
  fake.设置线路应答(1, "/api/user/money", {{"code", 500}}, 500);
  result = switch_to("l1");
  EXPECT_EQ(result.message, "测速最优线路没有通过登录态复验，已安全保持原线路。");
  EXPECT_EQ(result.redacted_data["session_verified"], false);
  EXPECT_FALSE(sessions.get_session("blueprint", "l1").authenticated);

  // Three refusals for reasons other than a failed check: the target is already in use, it is
  // unknown, and, once the store is emptied, there is no session left to move.
  EXPECT_EQ(switch_to("l0").message, "当前登录线路已经是测速最优线路。");
  EXPECT_EQ(switch_to("nowhere").message, "当前登录线路或候选线路无效，已保持原线路。");
  sessions.clear_all();
  EXPECT_EQ(switch_to("l1").message, "当前登录会话已经失效，不能自动切换线路，请重新登录。");
}

class RestAccountTest : public REST平台夹具 {};

TEST_F(RestAccountTest, SummaryWithoutAndWithASession) {
  // Without a session the balance is a dash and not 0, so it cannot be taken for an empty wallet.
  EXPECT_EQ(blueprint->get_account_summary().balance_text, "--");
  EXPECT_EQ(blueprint->get_account_summary().message, "当前没有真实平台登录态，不能读取账号摘要。");
  platform_accepts_login();
  ASSERT_TRUE(login(*blueprint).success);
  // One answer with two balances: "money" becomes the main CNY amount, 1234.500 with its comma
  // gone, and "usdt_money" becomes the USDT amount, 2.250.
  fake.设置应答("/api/user/money",
                {{"code", 0}, {"data", {{"money", "1,234.5"}, {"usdt_money", "2.25"}}}});
  // Tokens come as an object from id to name. The ids tie the balances to their wallets, so the
  // USDT amount can be found under "USDT" and under "16".
  fake.设置应答(
      "/api/app/base",
      PlatformJson::parse(
          R"({"code": 0, "data": {"tokens": {"15": "CNY", "16": "USDT", "17": "cny"}}})"));
  const PlatformAccountSummary summary = blueprint->get_account_summary();
  EXPECT_TRUE(summary.authenticated);
  EXPECT_EQ(summary.account_name, "pl***01");
  EXPECT_EQ(summary.balance_text, "1234.500");
  EXPECT_EQ(summary.currency, "CNY");
  EXPECT_EQ(summary.message, "账号余额已刷新。");
  ASSERT_EQ(summary.currency_options.size(), 2u);  // "cny" repeats CNY
  EXPECT_EQ(summary.currency_options[0].currency_id, "15");
  EXPECT_TRUE(summary.currency_options[0].selected);
  // The balances are a list of pairs, so the lookup walks it. A missing key gives an empty
  // QString, which fails the comparison with the expected amount.
  const auto balance = [&](const char* key) {
    for (const auto& [k, v] : summary.balances_by_currency) {
      if (k == key) {
        return v;
      }
    }
    return QString();
  };
  EXPECT_EQ(balance("default"), "1234.500");
  EXPECT_EQ(balance("15"), "1234.500");  // aliased through the option
  EXPECT_EQ(balance("USDT"), "2.250");
  EXPECT_EQ(balance("16"), "2.250");

  // Code 0 alone does not make a good read: the money field is there but blank, and the message
  // says that no balance was recognised.
  fake.设置应答("/api/user/money", {{"code", 0}, {"data", {{"money", ""}}}});
  const PlatformAccountSummary blank = blueprint->get_account_summary();
  EXPECT_EQ(blank.balance_text, "读取失败");  // no balance read is a failed read
  EXPECT_EQ(blank.message, "平台余额接口已返回，但当前版本还没有识别到余额字段。");
  fake.设置应答("/api/user/money", {{"code", 0}}, 502);
  const PlatformAccountSummary failed = blueprint->get_account_summary();
  EXPECT_EQ(failed.balance_text, "读取失败");
  // A failed balance read does not log the user out; the session is still there for the next try.
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint").authenticated);
}

TEST_F(RestAccountTest, HuizhongReadsTokenPricesIntoPricingOptions) {
  platform_accepts_login();
  ASSERT_TRUE(login(*huizhong).success);
  fake.设置应答("/api/user/money", PlatformJson::parse(R"({"code": 0, "data": [
      {"token_id": 16, "token_name": "USDT", "money": 12.5},
      {"token_id": 15, "token_name": "CNY", "money": "88"}]})"));
  // Here the tokens are a list of objects, not an object from id to name. Token 15 has a name that
  // differs from its code, and the summary shows the name as its currency.
  fake.设置应答("/api/app/base", PlatformJson::parse(R"({"code": 0, "data": {"tokens": [
      {"id": 16, "name": "USDT", "code": "USDT"}, {"id": 15, "name": "人民币", "code": "CNY"},
      {"id": 3, "name": "TRX", "code": "TRX"}]}})"));
  // Prices may come as text or as numbers. The entry "9" has no matching token and a price that is
  // no number, and it is missing from the result below.
  fake.设置应答(
      "/api/app/tokens_price",
      PlatformJson::parse(R"({"code": 0, "data": {"16": "7.2", "15": 1, "3": "0.8", "9": "x"}})"));
  const PlatformAccountSummary summary = huizhong->get_account_summary();
  // The preferred CNY wallet, whatever the balance answer listed first.
  EXPECT_EQ(summary.currency, "人民币");
  EXPECT_EQ(summary.balance_text, "88.000");
  // Coin base comes first and is selected, followed by an option each for USDT and CNY. TRX has a
  // price but gets no option.
  ASSERT_EQ(summary.pricing_options.size(), 3u);
  EXPECT_EQ(summary.pricing_options[0].pricing_key, "__coin_base__");
  EXPECT_EQ(summary.pricing_options[0].display_name, "币本位");
  EXPECT_TRUE(summary.pricing_options[0].selected);
  EXPECT_EQ(summary.pricing_options[1].display_name, "美金");
  EXPECT_EQ(summary.pricing_options[1].currency_id, "16");
  EXPECT_EQ(summary.pricing_options[2].display_name, "人民币");
  // Prices are listed by token id in the order of the answer, then USDT and CNY are repeated under
  // their codes. Vectors compare by position, so a changed order fails here too.
  const std::vector<std::pair<QString, QString>> prices = {
      {"16", "7.2"}, {"15", "1"}, {"3", "0.8"}, {"USDT", "7.2"}, {"CNY", "1"}};
  EXPECT_EQ(summary.token_prices, prices);
  EXPECT_EQ(requests_at("/api/app/tokens_price").at(0).请求头.at("authorization"),
            "tok-0123456789");
}

class RestQueryTest : public REST平台夹具 {};

TEST_F(RestQueryTest, EachPlatformWritesItsQueryBodies) {
  PlatformGameQuery game;
  game.game_id = "12";
  game.line_id = "l0";
  // Nobody is logged in and the answers are of no interest. What counts is the body that arrives
  // on the named line.
  blueprint->get_current_issue(game);
  // An id made of digits is sent as a JSON number, 12, while "tw5" below stays text.
  EXPECT_EQ(body_of(requests_at("/api/game/open_time").back()), PlatformJson({{"id", 12}}));
  game.game_id = "tw5";
  blueprint->get_current_issue(game);
  EXPECT_EQ(body_of(requests_at("/api/game/open_time").back()), PlatformJson({{"id", "tw5"}}));

  game.game_id = "203";
  // The limit is brought into range before sending: 0 becomes 5, 100 is capped at 30, and -3 is
  // raised to 1.
  for (const auto& [limit, sent] : std::vector<std::pair<int, int>>{{0, 5}, {100, 30}, {-3, 1}}) {
    game.limit = limit;
    huizhong->get_recent_draw_logs(game);
    EXPECT_EQ(body_of(requests_at("/api/game/open_logs").back()),
              PlatformJson({{"game_id", 203}, {"page", 1}, {"limit", sent}}));
  }

  PlatformOrderQuery orders;
  orders.issue_no = "20261217-0001";
  orders.platform_order_id = "9001";
  orders.line_id = "l0";
  blueprint->query_orders(orders);
  // Blueprint hands the issue and the order id to the platform as the filters bet_no and bet_id.
  // Huizhong's list request, checked further down, has neither and does its matching on the pages
  // it gets back.
  EXPECT_EQ(body_of(requests_at("/api/log/bets").back()), PlatformJson::parse(R"({"page_no": 1,
      "page_size": 20, "bet_no": "20261217-0001", "bet_id": "9001", "status": -1, "isSelf": 1,
      "bet_repeat_id": 0, "bet_type": 0})"));

  // A query without a game id gets a message of its own, and the snapshot still names the endpoint
  // it stands for.
  const PlatformIssueSnapshot blank = blueprint->get_current_issue({});
  EXPECT_EQ(blank.message, "缺少平台彩种 ID，不能读取当前期号。");
  EXPECT_EQ(blank.source_endpoint, "/game/open_time");
}

TEST_F(RestQueryTest, RulesCarryTheAccountModeAndDrawsAreParsed) {
  platform_accepts_login();
  ASSERT_TRUE(login(*blueprint).success);
  // This answer holds no account mode, so the "1980" expected in ratio_key has to come from the
  // account.
  fake.设置应答("/api/game/rules", PlatformJson::parse(R"({"code": 0, "data": {"1": {"groups": [
      {"id": 1078, "full_name": "五星直选单式", "peilv": "90000"}]}}})"));
  PlatformGameQuery query;
  query.game_id = "203";
  query.line_id = "l0";
  const PlatformRuleCatalogSnapshot rules = blueprint->get_rule_catalog(query);
  EXPECT_EQ(rules.ratio_key, "1980");
  EXPECT_TRUE(rules.has_rule("1078"));
  EXPECT_EQ(body_of(requests_at("/api/game/rules").back()), PlatformJson({{"game_id", 203}}));

  fake.设置应答(
      "/api/game/open_logs",
      PlatformJson::parse(
          R"({"code": 0, "data": {"list": [{"issue": "20261217-0001", "code": "3,5,0,1,9"}]}})"));
  const PlatformDrawLogSnapshot draws = blueprint->get_recent_draw_logs(query);
  ASSERT_EQ(draws.records.size(), 1u);
  EXPECT_EQ(draws.records[0].draw_number, "3,5,0,1,9");
  // When the platform refuses with a reason, that reason becomes the snapshot's message unchanged.
  fake.设置应答("/api/game/rules", {{"code", 1}, {"msg", "无权限"}});
  EXPECT_EQ(blueprint->get_rule_catalog(query).message, "无权限");
}

TEST_F(RestQueryTest, HuizhongPagesTheBetListUntilPastTheIssue) {
  // Newest first, 20 a page: issues 100, 99, ... ; the target is on page 3.
  fake.设置处理器("/api/log/bets", [](const 投注平台仿真::收到的请求& request) {
    const int page = nlohmann::ordered_json::parse(request.正文).value("page_no", 1);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Each page is full, so the list never ends by itself; the paging must stop at the wanted
    // issue or at the page bound.
    for (int i = 0; i < 20; ++i) {
      // Page 1 holds issues 1000 to 981, page 2 holds 980 to 961 and page 3 holds 960 to 941.
      const int issue = 1000 - (page - 1) * 20 - i;
      list.push_back({{"id", std::to_string(70000 + issue)},
                      {"game_id", 203},
                      {"bet_no", std::to_string(issue)},
                      {"status", 1}});
    }
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"list", list}}}}, {}};
  });
  PlatformOrderQuery query;
  query.game_id = "203";
  query.issue_no = "0955";
  query.line_id = "l0";
  query.issue_no = "955";
  const PlatformOrderQuerySnapshot found = huizhong->query_orders(query);
  ASSERT_EQ(found.records.size(), 1u);
  // The handler builds ids as 70000 plus the issue, so issue 955 has to give 70955.
  EXPECT_EQ(found.records[0].platform_order_id, "70955");
  EXPECT_EQ(found.message, "已按平台全部投注列表精确匹配到 1 条订单摘要。");
  const auto pages = requests_at("/api/log/bets");
  ASSERT_EQ(pages.size(), 3u);  // page 3 holds 960..941, past 955
  EXPECT_EQ(body_of(pages[0]), PlatformJson::parse(R"({"bet_repeat_id": 0, "bet_type": 0,
      "isSelf": 1, "page_no": 1, "page_size": 20, "status": -1})"));
  EXPECT_EQ(body_of(pages[2])["page_no"], 3);

  // A target that is never found stops at the page bound.
  fake.清空请求记录();
  // Without an issue there is no point in the list past which the search could give up, so the
  // page bound alone ends it.
  query.issue_no.clear();
  query.platform_order_id = "nope";
  const PlatformOrderQuerySnapshot missing = huizhong->query_orders(query);
  EXPECT_TRUE(missing.records.empty());
  EXPECT_EQ(missing.message, "平台全部投注列表中未匹配到指定订单。");
  // The bound is taken from the adapter, so the test follows when that constant changes.
  EXPECT_EQ(requests_at("/api/log/bets").size(),
            std::size_t(HuizhongPlatformAdapter::order_query_page_limit));
}

// The current issue, the draw log and the rule catalog are read from their
// answer redacted where it lies, never from the answer itself: what each
// snapshot keeps holds none of the secrets an answer echoes (a credential
// field, the live session token under any name, a personal field, a token in
// a non-JSON body), whether the read succeeded or not, and the reading is
// what it was.
TEST_F(RestQueryTest, TheGameReadsKeepOnlyTheRedactedAnswer) {
  // The login makes tok-0123456789 the live session token. That is how it can be recognised under
  // a plain key such as "note".
  platform_accepts_login();
  ASSERT_TRUE(login(*blueprint).success);
  // The secrets sit in different kinds of places: two under credential names, the live token under
  // "note", a session id inside a longer text, and the user id as a JSON number.
  const PlatformJson refused = PlatformJson::parse(R"({"code": 7, "msg": "会话异常",
      "data": {"token": "t-1", "note": "tok-0123456789", "password": "pw-Secret-77",
               "raw_text": "sid=abc123", "uid": 880001}})");
  const char* secrets[] = {"tok-0123456789", "pw-Secret-77", "abc123", "880001", "t-1"};
  PlatformGameQuery query;
  query.game_id = "203";
  query.line_id = "l0";
  // Searches the dumped text and not single keys, and a failure prints both the secret and the
  // text that held it.
  const auto expect_no_secret = [&](const PlatformJson& kept) {
    const std::string text = kept.dump();
    for (const char* secret : secrets) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
    }
  };

  fake.设置应答("/api/game/open_time", PlatformJson::parse(R"({"code": 0, "data": {
      "bet_no": "20261217-0001", "note": "tok-0123456789", "token": "t-1",
      "password": "pw-Secret-77", "uid": 880001}})"));
  const PlatformIssueSnapshot issue = blueprint->get_current_issue(query);
  EXPECT_EQ(issue.issue_no, "20261217-0001");
  expect_no_secret(to_dict(issue));

  fake.设置应答("/api/game/open_logs", PlatformJson::parse(R"({"code": 0, "data": {"list": [
      {"issue": "20261217-0001", "code": "3,5,0,1,9", "note": "tok-0123456789",
       "sid": "abc123"}], "token": "t-1"}})"));
  const PlatformDrawLogSnapshot draws = blueprint->get_recent_draw_logs(query);
  ASSERT_EQ(draws.records.size(), 1u);
  EXPECT_EQ(draws.records[0].draw_number, "3,5,0,1,9");
  expect_no_secret(to_dict(draws));

  fake.设置应答("/api/game/rules", PlatformJson::parse(R"({"code": 0, "data": {"1": {"groups": [
      {"id": 1078, "full_name": "五星直选单式", "peilv": "90000", "note": "tok-0123456789"}]},
      "password": "pw-Secret-77"}})"));
  const PlatformRuleCatalogSnapshot rules = blueprint->get_rule_catalog(query);
  EXPECT_TRUE(rules.has_rule("1078"));
  expect_no_secret(to_dict(rules));

  // The same refusal is given once as a business code and once with HTTP 500, so both ways of
  // failing are covered.
  fake.设置应答("/api/game/open_time", refused);
  fake.设置应答("/api/game/open_logs", refused, 500);
  const PlatformIssueSnapshot no_issue = blueprint->get_current_issue(query);
  EXPECT_EQ(no_issue.message, "会话异常");
  // The platform's answer has no line_id; the adapter adds it, so a failed read still says which
  // line it was made on.
  EXPECT_EQ(no_issue.redacted_data["line_id"], "l0");
  expect_no_secret(to_dict(no_issue));
  const PlatformDrawLogSnapshot no_draws = blueprint->get_recent_draw_logs(query);
  EXPECT_FALSE(no_draws.has_records());
  expect_no_secret(to_dict(no_draws));
}

// An order query's answer, on both platforms: a refusal is kept only as its
// redacted copy (its credential fields and the live session token it echoes
// masked, the rest as the one redaction step leaves it, the line named); a
// list that answers is parsed from the answer itself, and what the snapshot
// keeps of it holds no secret either.
TEST_F(RestQueryTest, AnOrderAnswerIsKeptOnlyRedactedWhetherItFailedOrNot) {
  platform_accepts_login();
  ASSERT_TRUE(login(*blueprint).success);
  ASSERT_TRUE(login(*huizhong).success);
  // The refusal even lists a row for issue 955, the one asked for. With code 7 that row must not
  // count as a found order, hence 0 records below.
  const PlatformJson echoed = PlatformJson::parse(R"({"code": 7, "msg": "会话异常",
      "data": {"token": "t-1", "note": "tok-0123456789", "password": "pw-Secret-77",
               "raw_text": "sid=abc123", "list": [{"bet_no": "955", "uid": 880001}]}})");
  // Both game and issue match the query, so this list yields one record on either platform,
  // although they search in different ways.
  const PlatformJson orders = PlatformJson::parse(R"({"code": 0, "data": {"list": [
      {"id": "70955", "game_id": 203, "bet_no": "955", "status": 1, "uid": 880001,
       "token": "tok-0123456789"}]}})");
  struct Case {
    PlatformJson answer;
    int status;
    // The number of records expected; 0 also selects the branch that compares the whole kept
    // refusal.
    std::size_t records;
  };
  const Case cases[] = {{echoed, 200, 0}, {echoed, 500, 0}, {orders, 200, 1}};
  for (const RestSessionAdapter* adapter :
       {static_cast<const RestSessionAdapter*>(blueprint.get()),
        static_cast<const RestSessionAdapter*>(huizhong.get())}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(adapter->platform_id().toStdString() + " " + std::to_string(c.status) + " " +
                   c.answer.dump());
      fake.设置应答("/api/log/bets", c.answer, c.status);
      PlatformOrderQuery query;
      query.game_id = "203";
      query.issue_no = "955";
      query.line_id = "l0";
      const PlatformOrderQuerySnapshot snapshot = adapter->query_orders(query);
      ASSERT_EQ(snapshot.records.size(), c.records);
      const std::string kept = snapshot.redacted_data.dump();
      for (const char* secret : {"tok-0123456789", "pw-Secret-77", "abc123", "880001", "t-1"}) {
        EXPECT_EQ(kept.find(secret), std::string::npos) << secret << " in " << kept;
      }
      if (c.records == 0) {
        // The expected value comes from the shared redaction function, given the live token. This
        // pins that the adapter keeps exactly that result; how a masked value looks is left to the
        // function.
        PlatformJson expected = redact_payload(c.answer, {"tok-0123456789"});
        for (const auto& [key, value] : snapshot.redacted_data.items()) {
          // Keys the answer lacks were added by the adapter and are copied over. A key of the
          // answer that was left unmasked or changed in another way still fails the comparison.
          if (!c.answer.contains(key)) expected[key] = value;  // the line it was read on
        }
        EXPECT_EQ(snapshot.redacted_data, expected);
        EXPECT_EQ(snapshot.redacted_data["line_id"], "l0");
      } else {
        EXPECT_EQ(snapshot.records[0].platform_order_id, "70955");
      }
    }
  }
}

}  // namespace
