/*
 * Turns the platform records into ordered JSON dictionaries and converts between plain values and
 * their texts. Each to_dict overload builds one object through the platform_dict helpers, and
 * records that contain others reach the overloads of their parts through platform_dict::list.
 * Beside these stand the text form of any JSON value, the words for submit outcomes and the
 * parsing of balance texts into amounts. Apart from take_account_balance_amounts, which rewrites
 * part of its argument, the functions leave their input unchanged.
 */
#include "数据模块/betting_platforms/platform_records.h"

#include <cstdint>

// Compares after trimming but with case, so " mock " is local while "Mock" counts as an outside
// platform.
bool is_outside_platform(const QString& platform_id) {
  const QString id = platform_id.trimmed();
  return !id.isEmpty() && id != LOCAL_PLATFORM_ID;
}

namespace platform_dict {

// toStdString yields UTF-8, the encoding the JSON library expects of its strings.
std::string text(const QString& value) { return value.toStdString(); }

PlatformJson texts(const QStringList& values) {
  // Starts as an explicit array, so an empty list is written as [] and not as null.
  PlatformJson out = PlatformJson::array();
  for (const QString& value : values) {
    out.push_back(value.toStdString());
  }
  return out;
}

// An absent value becomes null, which keeps "not measured" apart from a measured 0.
PlatformJson optional_integer(const std::optional<qint64>& value) {
  return value ? PlatformJson(*value) : PlatformJson(nullptr);
}

// A repeated key keeps its first position and takes the last value: (A,1), (B,2), (A,3) gives
// {"A":"3","B":"2"}. An empty list gives {}.
PlatformJson text_map(const std::vector<std::pair<QString, QString>>& entries) {
  PlatformJson out = PlatformJson::object();
  for (const auto& [key, value] : entries) {
    out[key.toStdString()] = value.toStdString();
  }
  return out;
}

}  // namespace platform_dict

QString json_value_text(const PlatformJson& value) {
  if (value.is_null()) {
    return QString();
  }
  // Texts are returned before the writer is reached, because dump would put quotes around them and
  // escape characters.
  if (value.is_string()) {
    return QString::fromStdString(value.get_ref<const std::string&>());
  }
  // Whole numbers (ids, status codes) are most of what an order row holds;
  // their digits need none of the writer's machinery.
  if (value.is_number_unsigned()) return QString::number(value.get<std::uint64_t>());
  // is_number_integer is also true for unsigned numbers, so the unsigned test has to come first;
  // otherwise a value above the signed 64-bit maximum would turn negative.
  if (value.is_number_integer()) return QString::number(value.get<std::int64_t>());
  // Fractions, booleans, arrays and objects are written compactly on one line. The replace handler
  // substitutes bytes that are not valid UTF-8, where the default handler would throw on them.
  return QString::fromStdString(value.dump(-1, ' ', false, PlatformJson::error_handler_t::replace));
}

// Puts the message first, then the reasons and the next steps, each joined into one line. Empty
// parts add no line, so a record with none of the three gives an empty list.
QStringList PlatformLoginReadiness::safe_status_lines() const {
  QStringList lines;
  if (!message.isEmpty()) {
    lines << message;
  }
  if (!blocked_reasons.isEmpty()) {
    lines << QStringLiteral("暂不能真实登录：") + blocked_reasons.join(QStringLiteral("；"));
  }
  if (!next_actions.isEmpty()) {
    lines << QStringLiteral("下一步：") + next_actions.join(QStringLiteral("；"));
  }
  return lines;
}

// Takes the names from fields, in their order. The field names carried by questions are not part
// of the list.
QStringList PlatformLoginChallenge::safe_field_names() const {
  QStringList names;
  for (const PlatformLoginChallengeField& field : fields) {
    names << field.field_name;
  }
  return names;
}

PlatformJson to_dict(const PlatformLine& v) {
  // The library reads a braced list as an object when each element is a pair starting with a
  // string; an entry that breaks this pattern would turn the whole result into an array. The
  // ordered type keeps the keys in the order written here.
  return {{"line_id", platform_dict::text(v.line_id)},
          {"display_name", platform_dict::text(v.display_name)},
          {"web_base_url", platform_dict::text(v.web_base_url)},
          {"api_base_url", platform_dict::text(v.api_base_url)},
          {"remark", platform_dict::text(v.remark)}};
}

// latency_ms is null when no time was measured, so readers must accept null as well as a number.
PlatformJson to_dict(const PlatformLineLatency& v) {
  return {{"platform_id", platform_dict::text(v.platform_id)},
          {"line_id", platform_dict::text(v.line_id)},
          {"line_name", platform_dict::text(v.line_name)},
          {"web_base_url", platform_dict::text(v.web_base_url)},
          {"api_base_url", platform_dict::text(v.api_base_url)},
          {"reachable", v.reachable},
          {"latency_ms", platform_dict::optional_integer(v.latency_ms)},
          {"status_code", v.status_code},
          {"error_type", platform_dict::text(v.error_type)},
          {"message", platform_dict::text(v.message)}};
}

// line_config_path is left out of the dictionary, so a profile rebuilt from it would not know the
// file its lines came from.
PlatformJson to_dict(const PlatformProfile& v) {
  return {{"platform_id", platform_dict::text(v.platform_id)},
          {"display_name", platform_dict::text(v.display_name)},
          {"short_name", platform_dict::text(v.short_name)},
          {"default_line_id", platform_dict::text(v.default_line_id)},
          {"lines", platform_dict::list(v.lines)},
          {"readonly_ready", v.readonly_ready},
          {"login_ready", v.login_ready},
          {"real_submit_ready", v.real_submit_ready},
          {"preferred_currency_code", platform_dict::text(v.preferred_currency_code)},
          {"notes", platform_dict::texts(v.notes)}};
}

// static_fields, optional_fields and session_check_payload are JSON already and go in as they are,
// whatever their shape; the other members pass through the text helpers.
PlatformJson to_dict(const PlatformLoginSpec& v) {
  return {{"endpoint", platform_dict::text(v.endpoint)},
          {"method", platform_dict::text(v.method)},
          {"username_field", platform_dict::text(v.username_field)},
          {"password_field", platform_dict::text(v.password_field)},
          {"verification_field", platform_dict::text(v.verification_field)},
          {"static_fields", v.static_fields},
          {"optional_fields", v.optional_fields},
          {"challenge_field_names", platform_dict::texts(v.challenge_field_names)},
          {"session_check_endpoint", platform_dict::text(v.session_check_endpoint)},
          {"session_check_method", platform_dict::text(v.session_check_method)},
          {"session_check_payload", v.session_check_payload},
          {"source_note", platform_dict::text(v.source_note)}};
}

// Copies the flags and lists as the record holds them. Nothing is derived here:
// can_attempt_real_login is not checked against blocked_reasons.
PlatformJson to_dict(const PlatformLoginReadiness& v) {
  return {{"platform_id", platform_dict::text(v.platform_id)},
          {"platform_name", platform_dict::text(v.platform_name)},
          {"line_id", platform_dict::text(v.line_id)},
          {"line_name", platform_dict::text(v.line_name)},
          {"line_has_api_base", v.line_has_api_base},
          {"readonly_endpoints_ready", v.readonly_endpoints_ready},
          {"login_fields_confirmed", v.login_fields_confirmed},
          {"verification_challenge_ready", v.verification_challenge_ready},
          {"can_attempt_real_login", v.can_attempt_real_login},
          {"memory_session_ready", v.memory_session_ready},
          {"readonly_endpoints", platform_dict::texts(v.readonly_endpoints)},
          {"blocked_reasons", platform_dict::texts(v.blocked_reasons)},
          {"next_actions", platform_dict::texts(v.next_actions)},
          {"message", platform_dict::text(v.message)}};
}

PlatformJson to_dict(const PlatformLoginChallengeQuestion& v) {
  return {{"question_id", platform_dict::text(v.question_id)},
          {"question_text", platform_dict::text(v.question_text)},
          {"field_name", platform_dict::text(v.field_name)}};
}

PlatformJson to_dict(const PlatformLoginChallengeField& v) {
  return {{"field_name", platform_dict::text(v.field_name)},
          {"label", platform_dict::text(v.label)},
          {"input_hint", platform_dict::text(v.input_hint)},
          {"required", v.required},
          {"secret", v.secret}};
}

// The nested fields and questions describe the inputs and carry no entered answers.
// expires_in_seconds is null when no expiry is set.
PlatformJson to_dict(const PlatformLoginChallenge& v) {
  return {{"challenge_type", platform_dict::text(v.challenge_type)},
          {"title", platform_dict::text(v.title)},
          {"message", platform_dict::text(v.message)},
          {"fields", platform_dict::list(v.fields)},
          {"questions", platform_dict::list(v.questions)},
          {"question_field_name", platform_dict::text(v.question_field_name)},
          {"question_answer_separator", platform_dict::text(v.question_answer_separator)},
          {"retryable", v.retryable},
          {"expires_in_seconds", platform_dict::optional_integer(v.expires_in_seconds)},
          {"redacted_data", v.redacted_data}};
}

// The dictionary holds data as well as redacted_data, so it falls under the same rule as data
// itself: keep it in memory, and take only redacted_data for a log or a store. The challenge is
// null when there is none.
PlatformJson to_dict(const PlatformOperationResult& v) {
  return {{"success", v.success},
          {"message", platform_dict::text(v.message)},
          {"platform_id", platform_dict::text(v.platform_id)},
          {"status_code", v.status_code},
          {"endpoint", platform_dict::text(v.endpoint)},
          {"data", v.data},
          {"redacted_data", v.redacted_data},
          {"requires_verification", v.requires_verification},
          {"challenge", v.challenge ? to_dict(*v.challenge) : PlatformJson(nullptr)}};
}

PlatformJson to_dict(const PlatformCurrencyOption& v) {
  return {{"currency_id", platform_dict::text(v.currency_id)},
          {"display_name", platform_dict::text(v.display_name)},
          {"code", platform_dict::text(v.code)},
          {"selected", v.selected},
          {"source", platform_dict::text(v.source)}};
}

PlatformJson to_dict(const PlatformPricingOption& v) {
  return {{"pricing_key", platform_dict::text(v.pricing_key)},
          {"display_name", platform_dict::text(v.display_name)},
          {"currency_id", platform_dict::text(v.currency_id)},
          {"code", platform_dict::text(v.code)},
          {"selected", v.selected},
          {"source", platform_dict::text(v.source)}};
}

// Only the balance texts are written. The parsed amounts stay behind in the record, so a reader of
// the dictionary gets no value fit for calculation.
PlatformJson to_dict(const PlatformAccountSummary& v) {
  return {{"account_name", platform_dict::text(v.account_name)},
          {"balance_text", platform_dict::text(v.balance_text)},
          {"currency", platform_dict::text(v.currency)},
          {"currency_options", platform_dict::list(v.currency_options)},
          {"pricing_options", platform_dict::list(v.pricing_options)},
          {"token_prices", platform_dict::text_map(v.token_prices)},
          {"balances_by_currency", platform_dict::text_map(v.balances_by_currency)},
          {"account_mode_text", platform_dict::text(v.account_mode_text)},
          {"authenticated", v.authenticated},
          {"message", platform_dict::text(v.message)}};
}

// The switch has no default, which lets the compiler warn when an enumerator is added without a
// word. The return after it serves a value outside the enumerators.
QString platform_submit_outcome_word(PlatformSubmitOutcome outcome) {
  switch (outcome) {
    case PlatformSubmitOutcome::NotSent:
      return QStringLiteral("not_sent");
    case PlatformSubmitOutcome::Accepted:
      return QStringLiteral("accepted");
    case PlatformSubmitOutcome::Refused:
      return QStringLiteral("refused");
    case PlatformSubmitOutcome::AnswerUnknown:
      return QStringLiteral("answer_unknown");
  }
  return QStringLiteral("not_sent");
}

// Compares against the words of platform_submit_outcome_word, so writing and reading share one
// spelling. Blanks around the word are ignored but case counts. An unknown word gives no value
// instead of NotSent, since the two mean different things to a caller. A new outcome must be added
// to this list too.
std::optional<PlatformSubmitOutcome> parse_platform_submit_outcome(const QString& word) {
  for (PlatformSubmitOutcome outcome :
       {PlatformSubmitOutcome::NotSent, PlatformSubmitOutcome::Accepted,
        PlatformSubmitOutcome::Refused, PlatformSubmitOutcome::AnswerUnknown}) {
    if (platform_submit_outcome_word(outcome) == word.trimmed()) {
      return outcome;
    }
  }
  return std::nullopt;
}

void take_account_balance_amounts(PlatformAccountSummary& summary) {
  summary.balance_amount = Decimal::try_parse(summary.balance_text.trimmed());
  // Cleared first, so a second call after the texts changed replaces the amounts instead of
  // appending to the old ones.
  summary.balance_amounts_by_currency.clear();
  for (const auto& [currency, text] : summary.balances_by_currency) {
    // A currency whose text does not parse is left out, not entered as zero. The amounts may
    // therefore be fewer than the texts, and the two lists must be matched by currency, not by
    // index.
    if (std::optional<Decimal> amount = Decimal::try_parse(text.trimmed())) {
      summary.balance_amounts_by_currency.emplace_back(currency, *amount);
    }
  }
}
