// A betting platform's answer (the first byte picks the reader, the rest is
// the body): no reader throws, the order status is one of the system's words,
// and no value under a credential key reaches a kept snapshot unless the
// redacted answer shows it elsewhere.

#include "common/敏感信息脱敏.h"
#include "fuzz/support/fuzz_support.h"
#include "数据模块/betting_platforms/draw_log_parsing.h"
#include "数据模块/betting_platforms/graphql_protocol.h"
#include "数据模块/betting_platforms/issue_snapshot_parsing.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/rest_account_parsing.h"
#include "数据模块/betting_platforms/rest_login_responses.h"
#include "数据模块/betting_platforms/rule_catalog_parsing.h"

#include <string>
#include <vector>

namespace platform_answers_fuzz {

// Long enough and plain enough to be found verbatim in a dump, and not a
// number a reader may legitimately turn into an amount.
bool secret_looking(const std::string& text) {
  if (text.size() < 8) return false;
  int letters = 0;
  for (const char c : text) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // dump() escapes quotes, backslashes and control characters, so a value holding one would not
    // appear there as written. One character outside letters, digits, _ and - rules the whole
    // value out.
    if (!alpha && !(c >= '0' && c <= '9') && c != '_' && c != '-') return false;
    letters += alpha ? 1 : 0;
  }
  // Two letters are the least: "1234567a" is left out, "123456ab" counts.
  return letters >= 2;
}

// Credential keys only: amounts under "money"-like keys are redacted from
// copies too, but a reader may rightly keep them as the order's facts.
bool credential_key(const std::string& key) {
  const QString lowered = QString::fromStdString(key).toLower();
  for (const char* fragment : {"token", "password", "passwd", "pwd", "secret", "session", "cookie",
                               "jwt", "authorization"}) {
    // A fragment may sit anywhere in the lowered key: "accessToken" becomes "accesstoken" and
    // matches "token".
    if (lowered.contains(QLatin1String(fragment))) return true;
  }
  return false;
}

// Walks the whole tree and appends to secrets, duplicates included. A string is judged by its own
// key alone: in {"session":{"id":"abcdefgh"}} that key is "id", and in {"token":["abcdefgh"]} the
// string has none, so neither is taken.
void collect_secrets(const PlatformJson& value, std::vector<std::string>& secrets) {
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) {
      if (child.is_string() && credential_key(key) &&
          is_sensitive_key(QString::fromStdString(key)) &&
          secret_looking(child.get<std::string>())) {
        secrets.push_back(child.get<std::string>());
      }
      collect_secrets(child, secrets);
    }
  } else if (value.is_array()) {
    for (const PlatformJson& child : value) collect_secrets(child, secrets);
  }
}

// Compares two dumps of the same answer: the one redact_payload gives and the one a reader kept. A
// secret may be in the second only if it is also in the first.
void require_redacted(const PlatformJson& input, const PlatformJson& kept) {
  std::vector<std::string> secrets;
  collect_secrets(input, secrets);
  if (secrets.empty()) return;
  const std::string visible = redact_payload(input).dump();
  const std::string output = kept.dump();
  for (const std::string& secret : secrets) {
    // The search is for plain substrings, so a secret that still shows in the redacted copy, say
    // as the value of a harmless key, could have reached the snapshot from there and proves
    // nothing.
    if (visible.find(secret) != std::string::npos) continue;
    fuzz_support::require(output.find(secret) == std::string::npos,
                          "a credential value reached a kept snapshot");
  }
}

void orders(const PlatformJson& payload) {
  static const QStringList words = {"submitted", "confirmed", "settled",
                                    "cancelled", "failed",    "unknown"};
  fuzz_support::require(
      words.contains(platform_order_status_word(normalize_platform_order_status(payload))),
      "an order status outside the vocabulary");
  const QString outcome = platform_outcome_word(normalize_platform_settlement_outcome(payload));
  fuzz_support::require(outcome.isEmpty() || outcome == u"hit" || outcome == u"miss",
                        "a settlement outcome outside the vocabulary");
  const PlatformOrderQuerySnapshot snapshot = parse_order_query_snapshot(payload, "blueprint");
  require_redacted(payload, to_dict(snapshot));
  for (const QString& id : extract_platform_order_ids(payload)) {
    // An id of spaces only must have an empty digest, any other one 16 characters.
    fuzz_support::require(platform_order_id_digest(id).size() == (id.trimmed().isEmpty() ? 0 : 16),
                          "an order id digest of the wrong length");
    (void)platform_order_id_hint(id);
  }
}

// The results are dropped: these calls are made to see that none throws or crashes on odd input.
void account(const PlatformJson& payload) {
  (void)format_balance_text(payload);
  (void)extract_balance_rows(payload);
  (void)extract_balance_text(payload);
  CurrencyBalances balances = extract_balance_by_currency(payload);
  (void)extract_currency_text(payload);
  std::vector<PlatformCurrencyOption> options = extract_currency_options(payload, payload);
  (void)apply_preferred_currency_selection(options, QStringLiteral("USDT"));
  // Has to precede the lookups, so that balance_of_option sees the balances as the aliasing left
  // them.
  alias_currency_balances(balances, options);
  for (const PlatformCurrencyOption& option : options) (void)balance_of_option(balances, option);
}

void login(const PlatformJson& payload) {
  const QString message = extract_login_message(payload);
  (void)extract_login_verification_message(payload, QStringLiteral("请输入验证码"));
  (void)login_requires_verification(payload, message);
  (void)is_success_message(payload);
  (void)looks_like_login_token(payload);
  (void)extract_login_token(payload, false);
  (void)extract_login_token(payload, true);
  PlatformHttpAnswer answer;
  answer.body = payload;
  (void)extract_login_session_headers(answer, true);
}

void graphql(const PlatformJson& payload) {
  if (const std::optional<GraphqlError> error = extract_graphql_error(payload)) {
    (void)classify_graphql_error(error->code, error->message, QStringLiteral("Login"));
  }
}

}  // namespace platform_answers_fuzz

// Nothing here catches, so an exception from a reader leaves the target and ends the process; that
// is how a throwing reader shows up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform_answers_fuzz;
  fuzz_support::prepare();
  if (size == 0) return 0;
  // With a one-byte input the range is empty, which is no JSON. Parsing with exceptions off turns
  // such text into a discarded value, so the target returns instead of throwing.
  const PlatformJson payload =
      PlatformJson::parse(data + 1, data + size, nullptr, /*allow_exceptions=*/false);
  if (payload.is_discarded()) return 0;
  // The remainder picks the reader, so each byte value has one: 9 gives 2, the rule catalog, while
  // 6 or 13 falls to default, the GraphQL error reader.
  switch (data[0] % 7) {
    case 0:
      orders(payload);
      break;
    case 1: {
      IssueSnapshotRequest request;
      request.platform_id = QStringLiteral("blueprint");
      request.game_id = QStringLiteral("1");
      require_redacted(payload, to_dict(parse_current_issue_snapshot(payload, request)));
    } break;
    case 2: {
      RuleCatalogRequest request{"blueprint", "1"};
      request.base_payload = payload;
      request.ratio_key = QStringLiteral("1980");
      require_redacted(payload, to_dict(parse_rule_catalog_snapshot(payload, request)));
      break;
    }
    case 3:
      require_redacted(payload, to_dict(parse_draw_log_snapshot(payload, {"blueprint", "1"})));
      (void)draw_number_digits(payload);
      break;
    case 4:
      account(payload);
      break;
    case 5:
      login(payload);
      break;
    default:
      graphql(payload);
      break;
  }
  return 0;
}
