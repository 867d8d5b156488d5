#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The records every part of the platform layer exchanges: lines and their
// latency, profiles, login specs, readiness and second-step challenges, and
// the outcome of a platform call. Plain values; each has its dictionary form
// with the fields in order (`to_dict`). None of them holds a user's password,
// an entered answer or a session header.
using PlatformJson = nlohmann::ordered_json;

// The local simulation's platform id: its bets never leave this machine.
inline const QString LOCAL_PLATFORM_ID = QStringLiteral("mock");
// True for an id that names an outside platform: neither empty nor the local one.
bool is_outside_platform(const QString& platform_id);

struct PlatformLine {
  QString line_id;
  QString display_name;
  QString web_base_url;
  QString api_base_url;
  QString remark;
  bool operator==(const PlatformLine&) const = default;
};

// The result of probing one line: network state only.
struct PlatformLineLatency {
  QString platform_id;
  QString line_id;
  QString line_name;
  QString web_base_url;
  QString api_base_url;
  bool reachable = false;
  std::optional<qint64> latency_ms;
  int status_code = 0;
  QString error_type;
  QString message;
  bool operator==(const PlatformLineLatency&) const = default;
};

struct PlatformProfile {
  QString platform_id;
  QString display_name;
  QString short_name;
  QString default_line_id;
  std::vector<PlatformLine> lines;
  QString line_config_path;  // the file the line addresses come from
  bool readonly_ready = false;
  bool login_ready = false;
  bool real_submit_ready = false;
  QString preferred_currency_code;
  QStringList notes;
  bool operator==(const PlatformProfile&) const = default;
};

// How a login request is built: field names and fixed values, never a user value.
struct PlatformLoginSpec {
  QString endpoint;
  QString method = QStringLiteral("POST");
  QString username_field = QStringLiteral("username");
  QString password_field = QStringLiteral("password");
  QString verification_field;
  PlatformJson static_fields = PlatformJson::object();
  PlatformJson optional_fields = PlatformJson::object();
  QStringList challenge_field_names;
  QString session_check_endpoint;
  QString session_check_method = QStringLiteral("POST");
  PlatformJson session_check_payload = PlatformJson::object();
  QString source_note;
  bool operator==(const PlatformLoginSpec&) const = default;
};

struct PlatformLoginReadiness {
  QString platform_id;
  QString platform_name;
  QString line_id;
  QString line_name;
  bool line_has_api_base = false;
  bool readonly_endpoints_ready = false;
  bool login_fields_confirmed = false;
  bool verification_challenge_ready = true;
  bool can_attempt_real_login = false;
  bool memory_session_ready = true;
  QStringList readonly_endpoints;
  QStringList blocked_reasons;
  QStringList next_actions;
  QString message;
  bool operator==(const PlatformLoginReadiness&) const = default;

  // Texts for the user, free of anything sensitive.
  QStringList safe_status_lines() const;
};

struct PlatformLoginChallengeQuestion {
  QString question_id;
  QString question_text;
  QString field_name;
  bool operator==(const PlatformLoginChallengeQuestion&) const = default;
};

// One input of a second login step; it never holds the value.
struct PlatformLoginChallengeField {
  QString field_name;
  QString label;
  QString input_hint;
  bool required = true;
  bool secret = true;
  bool operator==(const PlatformLoginChallengeField&) const = default;
};

struct PlatformLoginChallenge {
  QString challenge_type = QStringLiteral("unknown");
  QString title = QStringLiteral("平台登录验证");
  QString message = QStringLiteral("平台要求完成额外登录验证。");
  std::vector<PlatformLoginChallengeField> fields;
  std::vector<PlatformLoginChallengeQuestion> questions;
  QString question_field_name;
  QString question_answer_separator;
  bool retryable = true;
  std::optional<qint64> expires_in_seconds;
  PlatformJson redacted_data = PlatformJson::object();
  bool operator==(const PlatformLoginChallenge&) const = default;

  QStringList safe_field_names() const;
};

// The outcome of any platform call. `data` stays in memory with the caller;
// only `redacted_data` may be logged, stored or shown.
// What became of a real submit. Only a parsed business refusal is a refusal:
// a write without a usable answer (no answer, a time-out, 408 or 5xx, a body
// that is not JSON, an HTML page) may have been taken, so it is settled by
// the next order query and never sent again blindly.
enum class PlatformSubmitOutcome { NotSent, Accepted, Refused, AnswerUnknown };
// "not_sent", "accepted", "refused", "answer_unknown".
QString platform_submit_outcome_word(PlatformSubmitOutcome outcome);
std::optional<PlatformSubmitOutcome> parse_platform_submit_outcome(const QString& word);

struct PlatformOperationResult {
  bool success = false;
  QString message;
  QString platform_id;
  int status_code = 0;
  QString endpoint;
  PlatformJson data;
  PlatformJson redacted_data;
  bool requires_verification = false;
  std::optional<PlatformLoginChallenge> challenge;
  // Set by a submit: what became of the write.
  std::optional<PlatformSubmitOutcome> submit_outcome;
  bool operator==(const PlatformOperationResult&) const = default;
};

struct PlatformCurrencyOption {
  QString currency_id;
  QString display_name;
  QString code;
  bool selected = false;
  QString source;
  bool operator==(const PlatformCurrencyOption&) const = default;
};

struct PlatformPricingOption {
  QString pricing_key;
  QString display_name;
  QString currency_id;
  QString code;
  bool selected = false;
  QString source;
  bool operator==(const PlatformPricingOption&) const = default;
};

// For display only: never written to a log, a file or any store. The money
// gates take the amounts, never the texts.
struct PlatformAccountSummary {
  QString account_name;
  QString balance_text = QStringLiteral("--");
  std::optional<Decimal> balance_amount;  // none: not read
  QString currency;
  std::vector<PlatformCurrencyOption> currency_options;
  std::vector<PlatformPricingOption> pricing_options;
  std::vector<std::pair<QString, QString>> token_prices;
  std::vector<std::pair<QString, QString>> balances_by_currency;
  std::vector<std::pair<QString, Decimal>> balance_amounts_by_currency;  // the read ones
  QString account_mode_text;
  bool authenticated = false;
  QString message;
  bool operator==(const PlatformAccountSummary&) const = default;
};

// The amounts of the balance texts an adapter has just set in the number
// form it writes them in; a text that is not one (a state, a platform's
// own words) is no amount.
void take_account_balance_amounts(PlatformAccountSummary& summary);

PlatformJson to_dict(const PlatformLine& value);
PlatformJson to_dict(const PlatformLineLatency& value);
PlatformJson to_dict(const PlatformProfile& value);
PlatformJson to_dict(const PlatformLoginSpec& value);
PlatformJson to_dict(const PlatformLoginReadiness& value);
PlatformJson to_dict(const PlatformLoginChallengeQuestion& value);
PlatformJson to_dict(const PlatformLoginChallengeField& value);
PlatformJson to_dict(const PlatformLoginChallenge& value);
PlatformJson to_dict(const PlatformOperationResult& value);
PlatformJson to_dict(const PlatformCurrencyOption& value);
PlatformJson to_dict(const PlatformPricingOption& value);
PlatformJson to_dict(const PlatformAccountSummary& value);

// A JSON value as text: "" for null, a text as it is, anything else as JSON.
QString json_value_text(const PlatformJson& value);

// Dictionary helpers the record files share.
namespace platform_dict {
std::string text(const QString& value);
PlatformJson texts(const QStringList& values);
PlatformJson optional_integer(const std::optional<qint64>& value);
PlatformJson text_map(const std::vector<std::pair<QString, QString>>& entries);
template <typename T>
PlatformJson list(const std::vector<T>& items) {
  PlatformJson out = PlatformJson::array();
  for (const T& item : items) {
    out.push_back(to_dict(item));
  }
  return out;
}
}  // namespace platform_dict
