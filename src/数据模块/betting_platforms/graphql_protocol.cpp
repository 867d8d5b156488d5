/*
 * Holds the GraphQL documents the adapters send and the helpers that read loosely typed answers. A
 * request starts from a GraphqlDocument value, which picks an operation name and query text that
 * graphql_request_body joins with the variables. On the way back graphql_member walks the JSON
 * without throwing, extract_graphql_error finds the first error and classify_graphql_error turns
 * it into a class and a user text. The converters accept numbers and flags that arrive as text and
 * give a defined result for null. No function here does network work.
 */
#include "数据模块/betting_platforms/graphql_protocol.h"

#include "数据模块/betting_platforms/decimal_text.h"

#include <QRegularExpression>

namespace graphql_protocol {

// operation must repeat the name written inside query, because a GraphQL server uses operationName
// to select the operation.
struct DocumentText {
  GraphqlDocument document;
  const char* operation;
  const char* query;
};

// The selected fields limit what can be read later: query_orders needs page_data.pages and
// submit_order needs message and order_ids. A new field has to be requested here before any reader
// can see it. Texts must stay Latin-1, as they are converted with fromLatin1.
const DocumentText kDocuments[] = {
    {GraphqlDocument::Ping, "Ping", "query Ping { Ping }"},
    {GraphqlDocument::Login, "Login",
     "mutation Login($app_key: String!, $account: String!, $password: String!, "
     "$captcha_id: String, $captcha_code: String, $google_code: String, "
     "$bank_card_real_name: String, $two_step_token: String) { info: Login(app_key: $app_key, "
     "account: $account, password: $password, captcha_id: $captcha_id, captcha_code: "
     "$captcha_code, google_code: $google_code, bank_card_real_name: $bank_card_real_name, "
     "two_step_token: $two_step_token) { user_id token user_info { id user_account "
     "user_nickname dual_mode } } }"},
    {GraphqlDocument::Session, "SessionSnapshot",
     "query SessionSnapshot { User { id user_account user_nickname dual_mode } }"},
    {GraphqlDocument::Account, "AccountSnapshot",
     "query AccountSnapshot { User { id user_account user_nickname dual_mode "
     "user_balance(product_id: Enum1) } }"},
    {GraphqlDocument::CurrentIssue, "CurrentLotteryIssue",
     "query CurrentLotteryIssue($game_id: Int!) { LotteryGame(game_id: $game_id) { game_id "
     "game_value lottery_cycle_now { now_cycle_id now_cycle_value now_cycle_count_down "
     "now_cycle_cool_down now_cycle_end_timestamp last_cycle_value last_cycle_game_result } } }"},
    {GraphqlDocument::DrawLog, "RecentLotteryDraws",
     "query RecentLotteryDraws($game_id: Int!, $row_count: Int) { LotteryGame(game_id: "
     "$game_id) { game_id game_value lottery_result_history(row_count: $row_count) { "
     "cycle_value game_result open_time } } }"},
    {GraphqlDocument::RuleCatalog, "LotteryRuleCatalog",
     "query LotteryRuleCatalog($game_id: Int!) { User { id dual_mode "
     "lottery_game_bonus_list(game_id: $game_id) { game_type_id game_type_name percent "
     "lottery_game_bonus { name no_percent_bonus percent_bonus } } } }"},
    {GraphqlDocument::GameCatalog, "LotteryGamePageList",
     "query LotteryGamePageList($input: LotteryGamePageListInputObj) { "
     "LotteryGamePageList(input: $input) { lottery_game_list { game_id api_value game_value "
     "base_game default_game_type_id bet_mode_list is_active } page_data { current pages total "
     "} } }"},
    {GraphqlDocument::OrderQuery, "getPersonalLotteryGameRecord",
     "query getPersonalLotteryGameRecord($input: PersonalLotteryGameRecordInputObj) { User { id "
     "personal_lottery_game_record_page(input: $input) { record { id game_id game_cycle_value "
     "game_type_name bet_balance_display result_balance_display create_time bet_multiple "
     "bet_count can_cancel order_status bet_mode } page_data { current pages total } } } }"},
    {GraphqlDocument::AddOrders, "AddLotteryOrders",
     "mutation AddLotteryOrders($input: [AddLotteryOrderInputObj]!) { AddLotteryOrders(orders: "
     "$input) { message order_ids } }"},
    {GraphqlDocument::CancelOrder, "CancelLotteryOrder",
     "mutation CancelLotteryOrder($order_id: String!) { CancelLotteryOrder(order_id: $order_id) "
     "}"},
    {GraphqlDocument::OrderRestriction, "LotteryOrderRestriction",
     "query LotteryOrderRestriction { Config { lottery_order_restriction { total_bet_sum_limit "
     "} } }"},
};

// A value missing from the table falls back to the first entry, so Ping must stay first; with a
// mutation in that place, a forgotten entry would write.
const DocumentText& document_of(GraphqlDocument document) {
  for (const DocumentText& entry : kDocuments) {
    if (entry.document == document) {
      return entry;
    }
  }
  return kDocuments[0];
}

// Strings are taken as they are, without JSON quotes, so the text 12 and the number 12 can go
// through the same parsers.
QString text_of(const PlatformJson& value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  return json_value_text(value);
}

// The comparison is case sensitive. classify_graphql_error lowercases the message beforehand, so
// Latin needles have to be written in lower case.
bool contains_any(const QString& text, std::initializer_list<const char*> needles) {
  for (const char* needle : needles) {
    if (text.contains(QString::fromUtf8(needle))) {
      return true;
    }
  }
  return false;
}

}  // namespace graphql_protocol

namespace gp = graphql_protocol;

QString graphql_operation_name(GraphqlDocument document) {
  return QString::fromLatin1(gp::document_of(document).operation);
}

QString graphql_document_text(GraphqlDocument document) {
  return QString::fromLatin1(gp::document_of(document).query);
}

// Variables that are not an object are replaced by an empty one, so a caller passing null still
// sends a well-formed body.
PlatformJson graphql_request_body(GraphqlDocument document, PlatformJson variables) {
  PlatformJson body = PlatformJson::object();
  const QString name = graphql_operation_name(document);
  body["operationName"] = name.isEmpty() ? PlatformJson() : PlatformJson(name.toStdString());
  body["variables"] = variables.is_object() ? std::move(variables) : PlatformJson::object();
  body["query"] = graphql_document_text(document).toStdString();
  return body;
}

// Returns a reference into the object, or to one shared null when the object or key is missing, so
// calls can be nested without checks between them. The reference lives only as long as the object
// passed in; do not keep one taken from a temporary.
const PlatformJson& graphql_member(const PlatformJson& object, const char* key) {
  static const PlatformJson null_value;
  if (!object.is_object()) {
    return null_value;
  }
  const auto it = object.find(key);
  return it == object.end() ? null_value : *it;
}

// Looks at the first entry of errors only. An absent or empty list means no error, and so does a
// first entry with neither code nor message.
std::optional<GraphqlError> extract_graphql_error(const PlatformJson& body) {
  const PlatformJson& errors = graphql_member(body, "errors");
  if (!errors.is_array() || errors.empty()) {
    return std::nullopt;
  }
  const PlatformJson first = errors.front().is_object() ? errors.front() : PlatformJson::object();
  PlatformJson code = graphql_member(first, "error_code");
  // error_code takes precedence and extensions.code is the fallback. An entry with only
  // extensions.code "10004" therefore yields 10004, which classify_graphql_error reads as an
  // expired session.
  if (code.is_null() || gp::text_of(code).trimmed().isEmpty()) {
    code = graphql_member(graphql_member(first, "extensions"), "code");
  }
  GraphqlError error;
  error.code = code.is_null() ? QString() : gp::text_of(code).trimmed();
  const PlatformJson& message = graphql_member(first, "message");
  if (message.is_string()) {
    error.message = QString::fromStdString(message.get<std::string>()).trimmed();
  }
  if (code.is_null() && error.message.isEmpty()) {
    return std::nullopt;
  }
  return error;
}

// These words are the text form that parse_graphql_error_class reads back, so each must stay
// unique. The return after the switch covers a value outside the enum.
QString graphql_error_class_word(GraphqlErrorClass kind) {
  switch (kind) {
    case GraphqlErrorClass::RegionRefused:
      return QStringLiteral("region_refused");
    case GraphqlErrorClass::SessionExpired:
      return QStringLiteral("session_expired");
    case GraphqlErrorClass::CaptchaRequired:
      return QStringLiteral("captcha_required");
    case GraphqlErrorClass::GoogleCodeRequired:
      return QStringLiteral("google_code_required");
    case GraphqlErrorClass::BankCardNameRequired:
      return QStringLiteral("bank_card_name_required");
    case GraphqlErrorClass::TwoStepRequired:
      return QStringLiteral("two_step_required");
    case GraphqlErrorClass::WrongCredentials:
      return QStringLiteral("wrong_credentials");
    case GraphqlErrorClass::LoginFailed:
      return QStringLiteral("login_failed");
    case GraphqlErrorClass::RequestRefused:
      return QStringLiteral("request_refused");
  }
  return QStringLiteral("request_refused");
}

// Compares with the words of graphql_error_class_word instead of keeping a second table. A new
// class must be added to this list too, or its word will not parse. Spaces around the word are
// ignored, but letter case counts.
std::optional<GraphqlErrorClass> parse_graphql_error_class(const QString& word) {
  for (GraphqlErrorClass kind :
       {GraphqlErrorClass::RegionRefused, GraphqlErrorClass::SessionExpired,
        GraphqlErrorClass::CaptchaRequired, GraphqlErrorClass::GoogleCodeRequired,
        GraphqlErrorClass::BankCardNameRequired, GraphqlErrorClass::TwoStepRequired,
        GraphqlErrorClass::WrongCredentials, GraphqlErrorClass::LoginFailed,
        GraphqlErrorClass::RequestRefused}) {
    if (graphql_error_class_word(kind) == word.trimmed()) {
      return kind;
    }
  }
  return std::nullopt;
}

// Rules run from specific to general and the first match wins: codes, then the extra login proofs,
// then credentials, then a general class. A login message "captcha wrong for account" thus asks
// for the captcha instead of blaming the password. Outside a login, anything unmatched becomes
// RequestRefused.
GraphqlErrorClassification classify_graphql_error(const QString& code, const QString& message,
                                                  const QString& operation_name) {
  const QString c = code.trimmed();
  const QString m = message.toLower();
  const bool login = operation_name.toLower() == u"login";
  using K = GraphqlErrorClass;
  // field names the Login variable the user still has to supply, spelt as in the Login document;
  // it is empty when no single input would help.
  const auto make = [](K kind, const char* text, const char* field = "") {
    return GraphqlErrorClassification{kind, QString::fromUtf8(text), QString::fromLatin1(field)};
  };
  if (c == u"10000") {
    return make(K::RegionRefused,
                "当前网络地区被平台拒绝访问，请在用户正常使用的平台网络环境中重试。");
  }
  if (c == u"10004" || c == u"10013" || c == u"10162") {
    return make(K::SessionExpired, "平台登录会话已失效，请重新登录。");
  }
  if (gp::contains_any(m, {"captcha", "图形码", "验证码"})) {
    return make(K::CaptchaRequired, "平台要求填写图形验证码后再登录。", "captcha_code");
  }
  if (gp::contains_any(m, {"google", "otp", "动态码"})) {
    return make(K::GoogleCodeRequired, "平台要求填写 Google 动态验证码后再登录。", "google_code");
  }
  if (gp::contains_any(m, {"bank_card_real_name", "持卡人", "银行卡姓名"})) {
    return make(K::BankCardNameRequired, "平台要求核对已绑定银行卡姓名后再登录。",
                "bank_card_real_name");
  }
  if (gp::contains_any(m, {"two_step", "二次验证", "两步验证"})) {
    return make(K::TwoStepRequired, "平台要求完成二次登录验证。", "two_step_token");
  }
  if (login && gp::contains_any(m, {"password", "account", "账号", "密码"})) {
    return make(K::WrongCredentials, "平台账号或密码不正确，请核对后重试。");
  }
  if (login) {
    return make(K::LoginFailed, "平台登录失败，请检查账号、密码或验证信息。");
  }
  return make(K::RequestRefused, "平台只读请求未通过，请检查登录状态、线路或稍后重试。");
}

// Judges the result alone and cannot tell a query from a mutation, so the caller has to know
// whether repeating the operation is harmless. A lost line, 403 and 500 or above are retryable;
// 404 is not.
bool is_retryable_graphql_failure(const PlatformOperationResult& result) {
  if (result.success) {
    return false;
  }
  if (graphql_member(result.redacted_data, "network_error") == PlatformJson(true)) {
    return true;
  }
  const std::optional<qint64> status =
      graphql_to_int(graphql_member(result.redacted_data, "http_status"));
  // The status in the redacted data is preferred, and status_code is used when that entry is
  // missing or not a whole number.
  const qint64 code = status.value_or(result.status_code);
  return code == 403 || code >= 500;
}

// Maps several spellings to one label, ignoring case: Enum0, 0, A01 and 01 all give 01模式. An
// unknown value is returned trimmed so that it stays visible, and a blank one gives an empty
// string.
QString normalize_graphql_account_mode(const PlatformJson& value) {
  const QString text = gp::text_of(value).trimmed();
  if (text.isEmpty()) {
    return QString();
  }
  const QString key = text.toLower();
  static const QStringList one = {"enum0", "0", "a01", "01"};
  static const QStringList two = {"enum1", "1", "a02", "02"};
  static const QStringList three = {"enum2", "2", "b03", "03"};
  if (one.contains(key)) {
    return QStringLiteral("01模式");
  }
  if (two.contains(key)) {
    return QStringLiteral("02模式");
  }
  if (three.contains(key)) {
    return QStringLiteral("03模式");
  }
  return text;
}

// Strict on purpose of exactness: 12 and the text " 12 " give 12, while 12.0, 12a, an empty text
// and booleans give nothing. submit_order relies on this to reject a bad game id.
std::optional<qint64> graphql_to_int(const PlatformJson& value) {
  if (value.is_null() || value.is_boolean()) {
    return std::nullopt;
  }
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString text = gp::text_of(value).trimmed();
  if (!whole.match(text).hasMatch()) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 number = text.toLongLong(&ok);
  // The pattern sets no length limit, so 9223372036854775808, one above the largest qint64,
  // matches it and is rejected only here.
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Null counts as 0, so a caller that must tell "missing" from "zero" has to check first.
// get_minimum_order_amount needs no such check because it rejects both.
Decimal graphql_to_decimal(const PlatformJson& value) {
  return first_decimal_number(value.is_null() ? QStringLiteral("0") : gp::text_of(value));
}

// Anything outside the list is false, null included, so an unexpected value never switches
// something on.
bool graphql_to_bool(const PlatformJson& value) {
  if (value.is_boolean()) {
    return value.get<bool>();
  }
  static const QStringList yes = {"1", "y", "on", "yes", "true"};
  return yes.contains(gp::text_of(value).trimmed().toLower());
}

// Keeps the first occurrence and the original order. Texts are compared after trimming but with
// letter case, so "A" and " A " merge while "A" and "a" stay apart.
QStringList graphql_dedupe_text(const QStringList& values) {
  QStringList out;
  for (const QString& value : values) {
    const QString text = value.trimmed();
    if (!text.isEmpty() && !out.contains(text)) {
      out << text;
    }
  }
  return out;
}

// A negative amount gives an empty string, which a caller can tell from "0". The zero test in the
// condition lets a negative zero through, and it then prints as plain 0.
QString graphql_safe_decimal_text(const PlatformJson& value) {
  const Decimal number = graphql_to_decimal(value);
  if (number.is_negative() && !number.is_zero()) {
    return QString();
  }
  return number.is_zero() ? QStringLiteral("0") : plain_decimal_text(number);
}

// Brings the draw formats to one comma separated form: the array [1, 2, 3], "1|2|3" and "1-2-3"
// all become "1,2,3". Blank array items are skipped.
QString normalize_graphql_draw_number(const PlatformJson& value) {
  if (value.is_array()) {
    QStringList parts;
    for (const PlatformJson& item : value) {
      const QString text = gp::text_of(item).trimmed();
      if (!text.isEmpty()) {
        parts << text;
      }
    }
    return parts.join(QLatin1Char(','));
  }
  const QString text = gp::text_of(value).trimmed();
  // Separators are tried in this order, and text that already has a comma is left alone. A
  // separator that yields just one part, as in "12-", changes nothing, so the text is returned as
  // it came.
  for (const QChar separator : {QLatin1Char('|'), QLatin1Char(' '), QLatin1Char('-')}) {
    if (!text.contains(separator) || text.contains(QLatin1Char(','))) {
      continue;
    }
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts);
    if (parts.size() > 1) {
      return parts.join(QLatin1Char(','));
    }
  }
  return text;
}
