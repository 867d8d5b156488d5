/*
 * Pins the pure helpers that read a REST platform's login answer, build and wipe the login body,
 * and turn balance values into text. No server is involved: literal JSON or text goes into free
 * functions and the return value is compared. Two tests take their login form from a
 * default-constructed blueprint adapter, so they also depend on that form leaving its device
 * fields blank.
 */
#include "数据模块/betting_platforms/rest_login_responses.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/rest_account_parsing.h"

#include <gtest/gtest.h>

namespace {

TEST(RestLoginResponses, SuccessMessages) {
  // Blanks, letter case and a closing "!" or "." make no difference, but the whole text has to
  // read as success: "success but" fails although it starts with the right word.
  for (const char* yes :
       {"登录成功", " Login  Success ", "OK!", "success.", "登 录 成 功", "ok ok"}) {
    EXPECT_TRUE(is_success_message(QString::fromUtf8(yes))) << yes;
  }
  for (const char* no : {"", "登录失败", "success but", "密码错误", "fine"}) {
    EXPECT_FALSE(is_success_message(QString::fromUtf8(no))) << no;
  }
  EXPECT_FALSE(is_success_message(PlatformJson(1)));
}

TEST(RestLoginResponses, SecondStepWordsAndMessages) {
  EXPECT_TRUE(login_requires_verification({{"code", 1001}}, "检测到异地登录"));
  // The word in "data" is enough on its own, since the message is empty here.
  EXPECT_TRUE(login_requires_verification({{"data", "请输入Google验证码"}}, ""));
  EXPECT_FALSE(login_requires_verification({{"data", "success"}}, "登录成功"));
  EXPECT_FALSE(login_requires_verification({}, "账号或密码错误"));
  // The data text joins the message only up to 200 characters.
  EXPECT_FALSE(login_requires_verification({{"data", std::string(201, 'a') + "otp"}}, "失败"));
  // A blank "msg" does not win: the next key is read, and its text comes back trimmed.
  EXPECT_EQ(extract_login_message({{"msg", "  "}, {"message", " 稍后再试 "}}), "稍后再试");
  EXPECT_EQ(extract_login_message({{"data", "abcdefgh12345678"}}), "");  // a token, not a message
  EXPECT_EQ(extract_login_verification_message(
                {{"msg", "登录成功"}, {"data", {{"tips", "请回答密保问题"}}}}, "登录成功"),
            "请回答密保问题");
}

TEST(RestLoginResponses, TokensAndSessionHeaders) {
  EXPECT_TRUE(looks_like_login_token(PlatformJson("abcd1234")));
  // Six characters are too few where eight pass. The next two values are long enough and are still
  // refused, for their wording or the blank inside.
  EXPECT_FALSE(looks_like_login_token(PlatformJson("abc123")));
  EXPECT_FALSE(looks_like_login_token(PlatformJson("invalid-token-x")));
  EXPECT_FALSE(looks_like_login_token(PlatformJson("has space 12345")));
  EXPECT_TRUE(looks_like_plain_login_token(PlatformJson("ok")));
  EXPECT_FALSE(looks_like_plain_login_token(PlatformJson("captcha")));
  EXPECT_EQ(extract_login_token({{"Access-Token", "tok-12345678"}}, false), "tok-12345678");
  EXPECT_EQ(extract_login_token({{"data", {{"session_id", "sid-12345678"}}}}, false),
            "sid-12345678");
  // The flag decides whether a short word may count as a token: "yes" is refused with false and
  // taken with true.
  EXPECT_EQ(extract_login_token({{"data", "yes"}}, false), std::nullopt);
  EXPECT_EQ(extract_login_token({{"data", "yes"}}, true), "yes");

  PlatformHttpAnswer answer;
  answer.body = {{"token", "body-token-1"}};
  // A token in the answer's header wins over the one in its body, and the cookie text is kept
  // whole.
  answer.headers = {{"authorization", "header-token-2"}, {"set-cookie", "sid=1; lang=zh"}};
  const PlatformJson headers = extract_login_session_headers(answer, false);
  EXPECT_EQ(headers["Authorization"], "header-token-2");
  EXPECT_EQ(headers["Cookie"], "sid=1; lang=zh");
}

TEST(RestLoginResponses, AccountLabels) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"ab", "**"}, {" a ", "*"}, {"abcdef", "a***f"}, {"abcdefg", "ab***fg"}, {"", ""}};
  for (const auto& [name, label] : cases) {
    EXPECT_EQ(mask_account_label(name), label) << name.toStdString();
  }
}

TEST(RestLoginResponses, TheBrowserHintOnlyForAccountFailuresWithBlankDeviceFields) {
  const PlatformLoginSpec form = *BlueprintPlatformAdapter().get_login_spec();
  const QString hinted = augment_login_failure_message("密码错误", form);
  EXPECT_TRUE(hinted.startsWith("密码错误；如果网页登录可以正常进入"));
  EXPECT_EQ(augment_login_failure_message(hinted, form), hinted);  // once
  EXPECT_EQ(augment_login_failure_message("系统维护", form), "系统维护");
  PlatformLoginSpec filled = form;
  filled.static_fields["device"] = "d-1";
  EXPECT_EQ(augment_login_failure_message("密码错误", filled), "密码错误");
}

TEST(RestLoginResponses, TheLoginBodyAndItsWipe) {
  const PlatformLoginSpec form = *BlueprintPlatformAdapter().get_login_spec();
  const PlatformSecret password(QStringLiteral(" pw with blanks "));
  PlatformVerificationValues answers;
  // The answer's key and text are both trimmed, while the password keeps its outer blanks.
  answers.emplace_back(" valid ", PlatformSecret(QStringLiteral(" 1##上海 ")));
  PlatformJson body = build_login_payload(form, "player", password, answers);
  EXPECT_EQ(body["password"], " pw with blanks ");  // as typed
  EXPECT_EQ(body["valid"], "1##上海");
  // The wipe empties the strings in place and keeps the keys.
  wipe_json_strings(body);
  EXPECT_EQ(body["password"], "");
  EXPECT_EQ(body["valid"], "");
  PlatformSecret secret(QStringLiteral("x"));
  secret.clear();
  EXPECT_TRUE(secret.empty());
}

TEST(RestAccountParsing, BalanceTexts) {
  // Halves go to the even digit: 0.0005 gives 0.000 and 0.0015 gives 0.002. Text that is no number
  // passes through.
  const std::vector<std::pair<PlatformJson, QString>> cases = {
      {"1,234.5", "1234.500"}, {12.5, "12.500"}, {"0.0005", "0.000"}, {"0.0015", "0.002"},
      {"abc", "abc"},          {nullptr, ""},    {" ", ""},           {7, "7.000"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(format_balance_text(value), text) << value.dump();
  }
  EXPECT_EQ(format_balance_text(std::string(80, 'z')).size(), 64);
  const PlatformJson rows = PlatformJson::parse(
      R"({"data": [{"code": "USDT", "balance": 12.5}, {"code": "CNY", "money": null, "amount": 3}]})");
  EXPECT_EQ(extract_balance_text(rows), "12.500");
}

}  // namespace
