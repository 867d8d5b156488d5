#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/platform_records.h"

#include <QString>
#include <QStringList>

#include <optional>

// The wire of the GraphQL platforms (瑞丰, 益达, 泰达): the twelve documents
// every request body carries, the reading of an "errors" list and its
// classification into the few things the user is told, the rule that decides
// whether another line may be tried, and the value readers the answers need.

inline constexpr const char* kGraphqlPath = "/APIV2/GraphQL";

enum class GraphqlDocument {
  Ping,
  Login,
  Session,
  Account,
  CurrentIssue,
  DrawLog,
  RuleCatalog,
  GameCatalog,
  OrderQuery,
  AddOrders,
  CancelOrder,
  OrderRestriction,
};

// "Ping", "Login", "SessionSnapshot", ... as the document declares it.
QString graphql_operation_name(GraphqlDocument document);
QString graphql_document_text(GraphqlDocument document);
// {"operationName", "variables", "query"} in this order.
PlatformJson graphql_request_body(GraphqlDocument document,
                                  PlatformJson variables = PlatformJson::object());

// The first entry of a non-empty "errors" list: its code ("error_code", else
// "extensions"."code") and trimmed message. None when neither is present.
struct GraphqlError {
  QString code;
  QString message;
};
std::optional<GraphqlError> extract_graphql_error(const PlatformJson& body);

enum class GraphqlErrorClass {
  RegionRefused,
  SessionExpired,
  CaptchaRequired,
  GoogleCodeRequired,
  BankCardNameRequired,
  TwoStepRequired,
  WrongCredentials,
  LoginFailed,
  RequestRefused,
};
// "region_refused", "session_expired", "captcha_required", ...
QString graphql_error_class_word(GraphqlErrorClass kind);
std::optional<GraphqlErrorClass> parse_graphql_error_class(const QString& word);

struct GraphqlErrorClassification {
  GraphqlErrorClass kind = GraphqlErrorClass::RequestRefused;
  QString message;             // what the user is told, never the platform's text
  QString verification_field;  // the second-step input, empty when none
  bool requires_verification() const { return !verification_field.isEmpty(); }
};
GraphqlErrorClassification classify_graphql_error(const QString& code, const QString& message,
                                                  const QString& operation_name);

// A failure of the line (no answer, 403, 5xx): the next line may be tried.
bool is_retryable_graphql_failure(const PlatformOperationResult& result);

// The platform's dual_mode as the label the user knows ("01模式", ...);
// unknown values stay as they are, empty stays empty.
QString normalize_graphql_account_mode(const PlatformJson& value);

// Value readers of the answers.
std::optional<qint64> graphql_to_int(const PlatformJson& value);
// "198,200/189,400" -> 198200; unreadable -> 0.
Decimal graphql_to_decimal(const PlatformJson& value);
bool graphql_to_bool(const PlatformJson& value);
QStringList graphql_dedupe_text(const QStringList& values);
// Plain notation without trailing zeros; negative gives "".
QString graphql_safe_decimal_text(const PlatformJson& value);
// A list, "1|2|3", "1 2 3" or "1-2-3" as "1,2,3"; other texts unchanged.
QString normalize_graphql_draw_number(const PlatformJson& value);
// The member of an object, or null.
const PlatformJson& graphql_member(const PlatformJson& object, const char* key);
