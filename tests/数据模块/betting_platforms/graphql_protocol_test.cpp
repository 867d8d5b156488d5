/*
 * Checks, with literal inputs and no server, how GraphQL requests are built and how replies are
 * read. The tests share no state, so their order does not matter. Errors pass through stages: the
 * first error entry gives a code and a message, these plus the operation name select a class, and
 * a separate check on the finished result decides whether another line may be tried. The last two
 * tests fix how loosely typed reply values become modes, numbers, text and draw numbers.
 */
#include "数据模块/betting_platforms/graphql_protocol.h"

#include <gtest/gtest.h>

namespace graphql_protocol_test {

using json = PlatformJson;

// The documents are listed by hand, so a new enumerator goes unchecked until it gets a row here.
TEST(GraphqlProtocol, EveryDocumentDeclaresItsOperationAndVariables) {
  struct Case {
    GraphqlDocument document;
    const char* head;  // operation type, name and variable declarations
    // Matched anywhere in the text and character for character, so even a change of spacing inside
    // the fragment fails the test.
    const char* must_hold;
  };
  const Case cases[] = {
      {GraphqlDocument::Ping, "query Ping {", "{ Ping }"},
      {GraphqlDocument::Login,
       "mutation Login($app_key: String!, $account: String!, $password: String!, $captcha_id: "
       "String, $captcha_code: String, $google_code: String, $bank_card_real_name: String, "
       "$two_step_token: String)",
       "info: Login(app_key: $app_key"},
      {GraphqlDocument::Session, "query SessionSnapshot {", "User { id user_account"},
      {GraphqlDocument::Account, "query AccountSnapshot {", "user_balance(product_id: Enum1)"},
      {GraphqlDocument::CurrentIssue, "query CurrentLotteryIssue($game_id: Int!)",
       "lottery_cycle_now { now_cycle_id"},
      {GraphqlDocument::DrawLog, "query RecentLotteryDraws($game_id: Int!, $row_count: Int)",
       "lottery_result_history(row_count: $row_count)"},
      {GraphqlDocument::RuleCatalog, "query LotteryRuleCatalog($game_id: Int!)",
       "lottery_game_bonus_list(game_id: $game_id)"},
      {GraphqlDocument::GameCatalog,
       "query LotteryGamePageList($input: LotteryGamePageListInputObj)",
       "page_data { current pages total }"},
      {GraphqlDocument::OrderQuery,
       "query getPersonalLotteryGameRecord($input: PersonalLotteryGameRecordInputObj)",
       "personal_lottery_game_record_page(input: $input)"},
      {GraphqlDocument::AddOrders, "mutation AddLotteryOrders($input: [AddLotteryOrderInputObj]!)",
       "AddLotteryOrders(orders: $input) { message order_ids }"},
      {GraphqlDocument::CancelOrder, "mutation CancelLotteryOrder($order_id: String!)",
       "CancelLotteryOrder(order_id: $order_id) }"},
      {GraphqlDocument::OrderRestriction, "query LotteryOrderRestriction {",
       "lottery_order_restriction { total_bet_sum_limit }"},
  };
  for (const Case& c : cases) {
    const QString text = graphql_document_text(c.document);
    EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.head))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.must_hold))) << text.toStdString();
  }
  EXPECT_EQ(graphql_document_text(GraphqlDocument::Ping), "query Ping { Ping }");
  // The id goes in as a number and must come out as one: the variables have to equal 12, not the
  // text "12".
  const json body = graphql_request_body(GraphqlDocument::CurrentIssue, {{"game_id", 12}});
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body.begin().key(), "operationName");
  EXPECT_EQ(body["operationName"], "CurrentLotteryIssue");
  EXPECT_EQ(body["variables"], json({{"game_id", 12}}));
}

TEST(GraphqlProtocol, ErrorsAreReadFromTheFirstEntry) {
  // The code sits under extensions as the number 10004 and comes back as text, and the message
  // loses its outer spaces.
  auto error = extract_graphql_error(
      json::parse(R"({"errors":[{"message":" 密码错误 ","extensions":{"code":10004}}]})"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, "10004");
  EXPECT_EQ(error->message, "密码错误");
  // A code placed directly on the entry as error_code is accepted too, and the empty second entry
  // does not disturb the result.
  error = extract_graphql_error(json::parse(R"({"errors":[{"error_code":"10013"}, {}]})"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, "10013");
  // An empty list, a first entry that is not an object and a missing errors key yield no error. A
  // caller therefore cannot take "no error" to mean that the reply holds usable data.
  EXPECT_FALSE(extract_graphql_error(json::parse(R"({"errors":[]})")));
  EXPECT_FALSE(extract_graphql_error(json::parse(R"({"errors":["x"]})")));
  EXPECT_FALSE(extract_graphql_error(json::parse(R"({"data":{}})")));
}

TEST(GraphqlProtocol, ClassificationTakesTheFirstMatchingRow) {
  struct Case {
    const char* code;
    const char* message;
    const char* operation;
    GraphqlErrorClass kind;
    const char* text;
    const char* field;
  };
  // Row order carries the rule. Code 10000 wins although its message says "captcha", and " 10162 "
  // matches after trimming. The same text "密码错误" is only a refused request for the User operation,
  // while credential problems are recognised for a login, whatever the case of "login".
  const Case cases[] = {
      {"10000", "captcha", "Login", GraphqlErrorClass::RegionRefused,
       "当前网络地区被平台拒绝访问，请在用户正常使用的平台网络环境中重试。", ""},
      {" 10162 ", "", "User", GraphqlErrorClass::SessionExpired, "平台登录会话已失效，请重新登录。",
       ""},
      {"", "Invalid CAPTCHA", "Login", GraphqlErrorClass::CaptchaRequired,
       "平台要求填写图形验证码后再登录。", "captcha_code"},
      {"", "请输入动态码", "Login", GraphqlErrorClass::GoogleCodeRequired,
       "平台要求填写 Google 动态验证码后再登录。", "google_code"},
      {"", "请核对持卡人姓名", "Login", GraphqlErrorClass::BankCardNameRequired,
       "平台要求核对已绑定银行卡姓名后再登录。", "bank_card_real_name"},
      {"", "需要二次验证", "Login", GraphqlErrorClass::TwoStepRequired,
       "平台要求完成二次登录验证。", "two_step_token"},
      {"", "账号不存在", "login", GraphqlErrorClass::WrongCredentials,
       "平台账号或密码不正确，请核对后重试。", ""},
      {"", "frozen", "Login", GraphqlErrorClass::LoginFailed,
       "平台登录失败，请检查账号、密码或验证信息。", ""},
      {"", "密码错误", "User", GraphqlErrorClass::RequestRefused,
       "平台只读请求未通过，请检查登录状态、线路或稍后重试。", ""},
  };
  for (const Case& c : cases) {
    const GraphqlErrorClassification got = classify_graphql_error(
        QString::fromUtf8(c.code), QString::fromUtf8(c.message), QString::fromUtf8(c.operation));
    EXPECT_EQ(got.kind, c.kind) << c.message;
    EXPECT_EQ(got.message, QString::fromUtf8(c.text)) << c.message;
    EXPECT_EQ(got.verification_field, QString::fromUtf8(c.field)) << c.message;
    // The word form must convert back to the same class, so a new class needs both directions.
    EXPECT_EQ(parse_graphql_error_class(graphql_error_class_word(c.kind)), c.kind);
  }
}

TEST(GraphqlProtocol, OnlyLineFailuresMayMoveOn) {
  // Status 0 is the default for results in which no HTTP reply arrived, as in the network_error
  // case.
  const auto failed = [](json redacted, int status = 0) {
    PlatformOperationResult result;
    result.redacted_data = std::move(redacted);
    result.status_code = status;
    return result;
  };
  EXPECT_TRUE(is_retryable_graphql_failure(failed({{"network_error", true}})));
  EXPECT_TRUE(is_retryable_graphql_failure(failed({{"http_status", 403}}, 403)));
  EXPECT_TRUE(is_retryable_graphql_failure(failed({{"http_status", 502}}, 502)));
  // Among HTTP failures, 403 and 502 allow another line but 404 does not. A reply with status 200
  // and a GraphQL error code is an answer from the platform, so it must not cause a resend either.
  EXPECT_FALSE(is_retryable_graphql_failure(failed({{"http_status", 404}}, 404)));
  EXPECT_FALSE(is_retryable_graphql_failure(
      failed({{"http_status", 200}, {"graphql_error_code", "10004"}}, 200)));
}

TEST(GraphqlProtocol, AccountModesAndValueReaders) {
  // "ENUM2" and "b03" lead to the same mode, and the number 1 leads to 02模式. Unknown text such as
  // "A03" is passed through unchanged, while blank text and null become empty.
  EXPECT_EQ(normalize_graphql_account_mode("ENUM2"), "03模式");
  EXPECT_EQ(normalize_graphql_account_mode("b03"), "03模式");
  EXPECT_EQ(normalize_graphql_account_mode(1), "02模式");
  EXPECT_EQ(normalize_graphql_account_mode("A03"), "A03");
  EXPECT_EQ(normalize_graphql_account_mode(" "), "");
  EXPECT_EQ(normalize_graphql_account_mode(json()), "");

  // Leading zeros do not switch to octal: " 012 " is 12. Text with letters and fractions give no
  // value instead of a rounded or partial one.
  EXPECT_EQ(graphql_to_int(" 012 "), 12);
  EXPECT_FALSE(graphql_to_int("A12"));
  EXPECT_FALSE(graphql_to_int(1.5));
  // Grouping commas are removed and the part after the slash is ignored, so "198,200/189,400"
  // reads as 198200.
  EXPECT_EQ(graphql_to_decimal("198,200/189,400"), Decimal(198200));
  EXPECT_EQ(graphql_to_decimal("abc"), Decimal(0));
  EXPECT_EQ(graphql_to_decimal(json()), Decimal(0));
  EXPECT_TRUE(graphql_to_bool(" Yes "));
  EXPECT_FALSE(graphql_to_bool("False"));
  // Entries are trimmed before they are compared, so " a" and "a" are duplicates; the first
  // occurrence sets the order.
  EXPECT_EQ(graphql_dedupe_text({" a", "", "a", "b "}), QStringList({"a", "b"}));
  EXPECT_EQ(graphql_safe_decimal_text("1,280.500"), "1280.5");
  EXPECT_EQ(graphql_safe_decimal_text("0.00"), "0");
  // A negative amount gives empty text, whereas null gives "0", so callers can tell a rejected
  // value from an absent one.
  EXPECT_EQ(graphql_safe_decimal_text("-3"), "");
  EXPECT_EQ(graphql_safe_decimal_text(json()), "0");
}

TEST(GraphqlProtocol, DrawNumbersBecomeCommaSeparated) {
  // List items are trimmed and blank ones dropped, so no trailing comma appears.
  EXPECT_EQ(normalize_graphql_draw_number(json::array({"1", " 2", "3", ""})), "1,2,3");
  EXPECT_EQ(normalize_graphql_draw_number("1|2|3"), "1,2,3");
  EXPECT_EQ(normalize_graphql_draw_number("1 2  3"), "1,2,3");
  EXPECT_EQ(normalize_graphql_draw_number("1-2-3"), "1,2,3");
  EXPECT_EQ(normalize_graphql_draw_number("1,2,3"), "1,2,3");
  // Digits without a separator are not split, since nothing shows where one number ends. "1|"
  // likewise stays as it is, because it holds just one number.
  EXPECT_EQ(normalize_graphql_draw_number("123"), "123");
  EXPECT_EQ(normalize_graphql_draw_number("1|"), "1|");
}

}  // namespace graphql_protocol_test
