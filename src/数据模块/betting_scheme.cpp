/*
 * Converts betting schemes between JSON and BettingScheme, and builds new schemes out of generated
 * plans. from_dict reads a stored mapping and to_dict writes one back; both bring the number
 * change rule and its periods to a known form, so a scheme settles on the same values after a
 * round trip. from_plan_dict gathers each value from the plan's own Chinese keys first and from
 * the nested contract second. The two readers treat bad numbers differently: from_dict throws
 * SchemeValueError for an unreadable scalar number, while from_plan_dict falls back to a default.
 */
#include "数据模块/betting_scheme.h"

#include "common/时钟工具.h"
#include "数据模块/betting_core.h"
#include "数据模块/betting_values.h"
#include "数据模块/scientific_betting_core.h"
#include "数据模块/投注号码文本.h"
#include "数据模块/计划候选类型.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <set>

namespace betting_scheme {

namespace {

using betting_values::first_truthy;
using betting_values::member;
using betting_values::truthy;

// Gives an empty object when the key holds something else, so nested lookups can be chained
// without checks at each level. The result refers into `object` or to the shared static, so it
// must not outlive `object`.
const json& section(const json& object, const char* key) {
  static const json empty = json::object();
  const json& value = member(object, key);
  return value.is_object() ? value : empty;
}

// The first given value of the list, else null.
json first_given(std::initializer_list<const json*> values) {
  // The candidates are pointers, so callers put computed fallbacks into named json locals first.
  // The winner is returned as a copy and does not depend on those locals afterwards.
  for (const json* value : values) {
    if (truthy(*value)) return *value;
  }
  return nullptr;
}

// A value that does not count as given takes the fallback, so a stored empty text and a missing
// key read the same.
QString text_or(const json& value, const QString& fallback) {
  return truthy(value) ? betting_values::to_text(value) : fallback;
}

// Being noreturn, it lets callers dereference their optional right after the check. The message
// carries the key and the offending value so that the bad entry can be found in the stored data.
[[noreturn]] void bad_number(const char* key, const json& value) {
  throw SchemeValueError(QStringLiteral("方案字段 %1 的值无法转换为数字：%2")
                             .arg(QString::fromLatin1(key), betting_values::to_text(value)));
}

// Separates not given from unreadable: the first yields the fallback, the second throws. A stored
// 0 counts as not given, so it comes back as the fallback and not as 0.
std::int64_t integer_or(const json& data, const char* key, std::int64_t fallback) {
  const json& value = member(data, key);
  if (!truthy(value)) return fallback;
  const auto number = betting_values::to_integer(value);
  if (!number) bad_number(key, value);
  return *number;
}

// Same contract as integer_or, for amounts: fallback when not given, SchemeValueError when given
// but unreadable.
Decimal decimal_or(const json& data, const char* key, const Decimal& fallback) {
  const json& value = member(data, key);
  if (!truthy(value)) return fallback;
  const auto number = betting_values::to_decimal(value);
  if (!number) bad_number(key, value);
  return *number;
}

// Reads a star level from 1 to 5 out of one candidate, or 0 when it holds none. The attempts run
// from strict to loose: an exact name, a plain number, a name inside the text, then the first
// digit. "三星" gives 3, "12" is clamped to 5, and "0" is clamped to 1, which makes it a found level
// and not a miss.
int star_of(const json& candidate) {
  if (candidate.is_null()) return 0;
  const QString text = betting_values::to_text(candidate).trimmed();
  if (text.isEmpty()) return 0;
  static const QStringList names = {QStringLiteral("一星"), QStringLiteral("二星"),
                                    QStringLiteral("三星"), QStringLiteral("四星"),
                                    QStringLiteral("五星")};
  // The list is in ascending order, so index + 1 is the level; "三星" sits at index 2 and gives 3.
  // The search further down relies on the same order.
  const auto exact = names.indexOf(text);
  if (exact >= 0) return static_cast<int>(exact) + 1;
  if (const auto number = Decimal::try_parse(text)) {
    const auto whole = number->to_int64();
    if (whole) return static_cast<int>(std::clamp<std::int64_t>(*whole, 1, 5));
    // A number that yields no 64-bit integer is still settled by its sign: the lowest level for a
    // negative one, the highest otherwise.
    return number->is_negative() ? 1 : 5;
  }
  // Searched from the highest level down, so a text that names both "五星" and "三星" gives 5.
  for (int level = 5; level >= 1; --level) {
    if (text.contains(names[level - 1])) return level;
  }
  // Last resort: only the first ASCII digit counts, clamped to the range. "x27" gives 2, and "x9"
  // gives 5.
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      return std::clamp(c.unicode() - '0', 1, 5);
    }
  }
  return 0;
}

}  // namespace

// The complete set of rule names that normalize_number_change_rule lets through. They are compared
// as whole texts and also stored in schemes, so a changed spelling here turns stored rules into
// the default unless the old text is mapped there.
const QStringList& NUMBER_CHANGE_RULE_OPTIONS() {
  static const QStringList rules = {
      QStringLiteral("每期换号"),       QStringLiteral("挂后换号"),
      QStringLiteral("中后换号"),       QStringLiteral("连挂N期换号"),
      QStringLiteral("连中N期换号"),    QStringLiteral("累计挂N期换号"),
      QStringLiteral("累计中N期换号"),  QStringLiteral("中后或挂N期换号"),
      QStringLiteral("挂后或中N期换号")};
  return rules;
}

// The rules whose name contains N, a subset of the options above. plan_period_for_number_change
// does not consult this list: 中后换号 is absent here and still keeps its period count there.
const QStringList& NUMBER_CHANGE_RULES_REQUIRING_PERIOD() {
  static const QStringList rules = {
      QStringLiteral("连中N期换号"),     QStringLiteral("连挂N期换号"),
      QStringLiteral("累计中N期换号"),   QStringLiteral("累计挂N期换号"),
      QStringLiteral("中后或挂N期换号"), QStringLiteral("挂后或中N期换号")};
  return rules;
}

// Maps any input to one of the options: known aliases are translated, and empty or unrecognised
// text becomes the default rule. Running it on its own result changes nothing, which is why both
// from_dict and to_dict can apply it.
QString normalize_number_change_rule(const json& value) {
  QString text = betting_values::to_text(value).trimmed();
  if (text.isEmpty() || text == QStringLiteral("计划周期") ||
      text == QStringLiteral("按计划周期换号") || text == QStringLiteral("中后或连挂N期换号")) {
    text = DEFAULT_NUMBER_CHANGE_RULE;
  } else if (text == QStringLiteral("挂后或连中N期换号")) {
    text = QStringLiteral("挂后或中N期换号");
  }
  return NUMBER_CHANGE_RULE_OPTIONS().contains(text) ? text : DEFAULT_NUMBER_CHANGE_RULE;
}

// Turns any input into a period count from 1 to MAX_BETTING_PERIOD_COUNT. Unreadable text keeps
// the fallback, and a fallback of 0 stands for 3: "abc" with fallback 0 gives 3, while "0" is
// readable and is raised to 1.
int normalize_number_change_periods(const json& value, std::int64_t fallback) {
  std::int64_t periods = fallback == 0 ? 3 : fallback;
  if (const auto number = Decimal::try_parse(betting_values::to_text(value).trimmed())) {
    if (const auto whole = number->to_int64()) {
      periods = *whole;
    } else {
      // Too large for a 64-bit integer is still a readable number, so it goes to the nearer end of
      // the range and not to the fallback.
      periods = number->is_negative() ? 1 : MAX_BETTING_PERIOD_COUNT;
    }
  }
  // The clamp comes last so that it also covers a fallback outside the range.
  return static_cast<int>(std::clamp<std::int64_t>(periods, 1, MAX_BETTING_PERIOD_COUNT));
}

// For 挂后换号 and 每期换号 the plan period is 1 whatever the periods say; every other rule uses the
// normalised periods. With periods 4, 每期换号 gives 1 and 连挂N期换号 gives 4.
int plan_period_for_number_change(const json& rule, const json& periods) {
  const QString normalized = normalize_number_change_rule(rule);
  const int n = normalize_number_change_periods(periods, 3);
  return normalized == QStringLiteral("挂后换号") || normalized == QStringLiteral("每期换号") ? 1
                                                                                              : n;
}

// The same keys in the same order as to_dict writes them. A new field has to be added here, in
// to_dict and in from_dict together.
const std::vector<const char*>& field_names() {
  static const std::vector<const char*> names = {"scheme_id",
                                                 "scheme_name",
                                                 "source_plan_id",
                                                 "lottery_code",
                                                 "created_at",
                                                 "updated_at",
                                                 "play_name",
                                                 "star_level",
                                                 "bet_count",
                                                 "calculation_bet_count",
                                                 "plan_period",
                                                 "number_change_rule",
                                                 "number_change_periods",
                                                 "template_id",
                                                 "recommended_numbers",
                                                 "execution_numbers",
                                                 "position_index_list",
                                                 "position_name",
                                                 "output_count",
                                                 "analysis_strategy",
                                                 "risk_mode",
                                                 "reference_period_count",
                                                 "draw_frequency_seconds",
                                                 "formula_weight_profile",
                                                 "runtime_annealing_mode",
                                                 "plan_generation_realtime",
                                                 "amount_mode",
                                                 "custom_amount",
                                                 "odds_prize",
                                                 "betting_method",
                                                 "betting_params",
                                                 "saved_strategy_id",
                                                 "saved_strategy_version",
                                                 "saved_strategy_hash",
                                                 "max_period",
                                                 "max_capital",
                                                 "stop_profit",
                                                 "stop_loss",
                                                 "max_consecutive_miss",
                                                 "math_stop",
                                                 "max_period_enabled",
                                                 "max_capital_enabled",
                                                 "stop_profit_enabled",
                                                 "stop_loss_enabled",
                                                 "max_consecutive_miss_enabled",
                                                 "status",
                                                 "enabled"};
  return names;
}

// These words are the stored form of the status, and scheme_status_from_text compares against
// them, so reading and writing cannot drift apart. Unknown has no word of its own and gives an
// empty text.
QString scheme_status_text(SchemeStatus status) {
  switch (status) {
    case SchemeStatus::Unconfigured:
      return QStringLiteral("待配置");
    case SchemeStatus::Saved:
      return QStringLiteral("已保存");
    case SchemeStatus::Enabled:
      return QStringLiteral("已启用");
    case SchemeStatus::Paused:
      return QStringLiteral("已暂停");
    case SchemeStatus::Unknown:
      break;
  }
  return {};
}

// Tries only the four statuses that have a word. Unknown is left out because its empty text would
// otherwise match an empty input.
std::optional<SchemeStatus> scheme_status_from_text(const QString& text) {
  for (const SchemeStatus status : {SchemeStatus::Unconfigured, SchemeStatus::Saved,
                                    SchemeStatus::Enabled, SchemeStatus::Paused}) {
    if (text == scheme_status_text(status)) return status;
  }
  return std::nullopt;
}

// An unrecognised word is kept beside the Unknown status so that saving the scheme writes it back
// unchanged. A recognised word clears the kept one, so no stale text remains from an earlier call.
void BettingScheme::set_status_from_word(const QString& word) {
  const auto known = scheme_status_from_text(word);
  status = known.value_or(SchemeStatus::Unknown);
  foreign_status_word = known ? QString() : word;
}

// Counterpart of set_status_from_word: the kept word for Unknown, the standard word otherwise.
QString BettingScheme::status_word() const {
  return status == SchemeStatus::Unknown ? foreign_status_word : scheme_status_text(status);
}

// Both conditions are needed: a paused or unconfigured scheme is not taken even with the flag set,
// and neither is a saved one with the flag off.
bool BettingScheme::taken_by_runs() const {
  return enabled && (status == SchemeStatus::Enabled || status == SchemeStatus::Saved);
}

// The bet count for formulas, at least 1. A calculation count of 0 defers to bet_count: 0 with a
// bet_count of 12 gives 12, and two zeros give 1. A negative count is raised to 1.
std::int64_t BettingScheme::formula_bet_count() const {
  const std::int64_t count = calculation_bet_count != 0 ? calculation_bet_count : bet_count;
  return std::max<std::int64_t>(1, count == 0 ? 1 : count);
}

// Writes every key on each call, defaults included. Some values are written in resolved form and
// not as the field holds them, namely the calculation count, the rule and its periods.
json BettingScheme::to_dict() const {
  const auto s = [](const QString& text) { return text.toStdString(); };
  json positions = json::array();
  for (const int p : position_index_list) positions.push_back(p);
  json d = json::object();
  d["scheme_id"] = s(scheme_id);
  d["scheme_name"] = s(scheme_name);
  d["source_plan_id"] = s(source_plan_id);
  d["lottery_code"] = s(lottery_code);
  d["created_at"] = s(created_at);
  d["updated_at"] = s(updated_at);
  d["play_name"] = s(play_name);
  d["star_level"] = star_level;
  d["bet_count"] = bet_count;
  // Stores the resolved count, so a field of 0 is saved as the bet_count, or as 1, that formulas
  // would use.
  d["calculation_bet_count"] = formula_bet_count();
  d["plan_period"] = plan_period;
  d["number_change_rule"] = s(normalize_number_change_rule(s(number_change_rule)));
  d["number_change_periods"] = normalize_number_change_periods(number_change_periods, plan_period);
  d["template_id"] = s(template_id);
  d["recommended_numbers"] = s(recommended_numbers);
  d["execution_numbers"] = s(execution_numbers);
  d["position_index_list"] = positions;
  d["position_name"] = s(position_name);
  d["output_count"] = output_count;
  d["analysis_strategy"] = s(analysis_strategy);
  d["risk_mode"] = s(risk_mode);
  d["reference_period_count"] = reference_period_count;
  d["draw_frequency_seconds"] = draw_frequency_seconds;
  d["formula_weight_profile"] = s(formula_weight_profile);
  d["runtime_annealing_mode"] = s(runtime_annealing_mode);
  d["plan_generation_realtime"] = plan_generation_realtime;
  d["amount_mode"] = s(amount_mode);
  // Amounts are written as decimal text, which avoids the rounding of a binary floating-point
  // number.
  d["custom_amount"] = custom_amount.to_string();
  d["odds_prize"] = odds_prize.to_string();
  d["betting_method"] = s(betting_method);
  d["betting_params"] = betting_params.is_object() ? betting_params : json::object();
  d["saved_strategy_id"] = s(saved_strategy_id);
  d["saved_strategy_version"] = saved_strategy_version;
  d["saved_strategy_hash"] = s(saved_strategy_hash);
  d["max_period"] = max_period;
  d["max_capital"] = max_capital.to_string();
  d["stop_profit"] = stop_profit.to_string();
  d["stop_loss"] = stop_loss.to_string();
  d["max_consecutive_miss"] = max_consecutive_miss;
  d["math_stop"] = math_stop;
  d["max_period_enabled"] = max_period_enabled;
  d["max_capital_enabled"] = max_capital_enabled;
  d["stop_profit_enabled"] = stop_profit_enabled;
  d["stop_loss_enabled"] = stop_loss_enabled;
  d["max_consecutive_miss_enabled"] = max_consecutive_miss_enabled;
  // Goes through status_word so that an unrecognised status survives the save.
  d["status"] = s(status_word());
  d["enabled"] = enabled;
  return d;
}

// Starts from the declared defaults and fills each field from the mapping; missing keys keep a
// default. An unreadable scalar number throws, so the caller gets a whole scheme or none.
BettingScheme BettingScheme::from_dict(const json& data) {
  BettingScheme scheme;
  const BettingScheme defaults;
  const json three = 3;
  // The stored plan period serves only as the fallback for the change periods. scheme.plan_period
  // itself is derived below from the rule and those periods.
  const int base =
      normalize_number_change_periods(first_given({&member(data, "plan_period"), &three}), 3);
  const json rule = first_truthy(data, {"number_change_rule", "换号规则"});
  scheme.number_change_rule = normalize_number_change_rule(rule);
  const json base_value = base;
  // The first given key wins, with the plan period last. A mapping with plan_period 4, rule 每期换号
  // and no period key ends with number_change_periods 4 and plan_period 1; saved and read again,
  // it stays that way.
  const json periods =
      first_given({&member(data, "number_change_periods"), &member(data, "change_periods"),
                   &member(data, "换号期数"), &base_value});
  scheme.number_change_periods = normalize_number_change_periods(periods, base);
  scheme.plan_period = plan_period_for_number_change(scheme.number_change_rule.toStdString(),
                                                     scheme.number_change_periods);

  // Captures `data` by reference and is used only within this call.
  const auto text = [&](const char* key, const QString& fallback) {
    return text_or(member(data, key), fallback);
  };
  scheme.scheme_id = text("scheme_id", {});
  scheme.scheme_name = text("scheme_name", {});
  scheme.source_plan_id = text("source_plan_id", {});
  scheme.lottery_code = text("lottery_code", {});
  scheme.created_at = text("created_at", {});
  scheme.updated_at = text("updated_at", {});
  scheme.play_name = text("play_name", {});
  scheme.star_level = static_cast<int>(integer_or(data, "star_level", defaults.star_level));
  scheme.bet_count = integer_or(data, "bet_count", defaults.bet_count);
  // bet_count is the last of the three sources, so a mapping without a calculation count
  // calculates with its bet count. With none of them given, the count is 1.
  const json& calculation =
      first_truthy(data, {"calculation_bet_count", "fixed_calculation_bet_count", "bet_count"});
  if (truthy(calculation)) {
    const auto number = betting_values::to_integer(calculation);
    if (!number) bad_number("calculation_bet_count", calculation);
    scheme.calculation_bet_count = *number;
  } else {
    scheme.calculation_bet_count = 1;
  }
  scheme.template_id = text("template_id", {});
  scheme.recommended_numbers = text("recommended_numbers", {});
  scheme.execution_numbers = text("execution_numbers", {});
  const json& positions = member(data, "position_index_list");
  // Entries that do not read as integers are dropped without an error, in contrast to the scalar
  // number fields, which throw.
  if (positions.is_array()) {
    for (const auto& item : positions) {
      if (const auto p = betting_values::to_integer(item))
        scheme.position_index_list.push_back(static_cast<int>(*p));
    }
  }
  scheme.position_name = text("position_name", {});
  scheme.output_count = integer_or(data, "output_count", defaults.output_count);
  scheme.analysis_strategy = text("analysis_strategy", defaults.analysis_strategy);
  scheme.risk_mode = text("risk_mode", defaults.risk_mode);
  scheme.reference_period_count =
      integer_or(data, "reference_period_count", defaults.reference_period_count);
  // A negative frequency is raised to 0, the same value a missing one gets.
  scheme.draw_frequency_seconds =
      std::max<std::int64_t>(0, integer_or(data, "draw_frequency_seconds", 0));
  scheme.formula_weight_profile = text("formula_weight_profile", defaults.formula_weight_profile);
  scheme.runtime_annealing_mode = text("runtime_annealing_mode", defaults.runtime_annealing_mode);
  scheme.plan_generation_realtime = truthy(member(data, "plan_generation_realtime"));
  scheme.amount_mode = text("amount_mode", defaults.amount_mode);
  scheme.custom_amount = decimal_or(data, "custom_amount", defaults.custom_amount);
  scheme.odds_prize = decimal_or(data, "odds_prize", defaults.odds_prize);
  // Normalised on reading, so the field holds the method name in the form scientific_betting_core
  // uses.
  scheme.betting_method = scientific_betting_core::normalize_scientific_method(
      text("betting_method", defaults.betting_method));
  // Anything but an object becomes an empty object, the same guarantee that to_dict gives on
  // writing.
  const json& params = member(data, "betting_params");
  scheme.betting_params = params.is_object() ? params : json::object();
  scheme.saved_strategy_id = text("saved_strategy_id", {});
  scheme.saved_strategy_version = integer_or(data, "saved_strategy_version", 0);
  scheme.saved_strategy_hash = text("saved_strategy_hash", {});
  scheme.max_period = integer_or(data, "max_period", defaults.max_period);
  scheme.max_capital = decimal_or(data, "max_capital", defaults.max_capital);
  scheme.stop_profit = decimal_or(data, "stop_profit", defaults.stop_profit);
  scheme.stop_loss = decimal_or(data, "stop_loss", defaults.stop_loss);
  scheme.max_consecutive_miss =
      integer_or(data, "max_consecutive_miss", defaults.max_consecutive_miss);
  scheme.math_stop = truthy(member(data, "math_stop"));
  scheme.max_period_enabled = truthy(member(data, "max_period_enabled"));
  scheme.max_capital_enabled = truthy(member(data, "max_capital_enabled"));
  scheme.stop_profit_enabled = truthy(member(data, "stop_profit_enabled"));
  scheme.stop_loss_enabled = truthy(member(data, "stop_loss_enabled"));
  scheme.max_consecutive_miss_enabled = truthy(member(data, "max_consecutive_miss_enabled"));
  // Missing status text takes the default's word. An unfamiliar word does not throw; it is kept
  // for the next save.
  scheme.set_status_from_word(text("status", scheme_status_text(defaults.status)));
  scheme.enabled = truthy(member(data, "enabled"));
  return scheme;
}

// The order of the candidates is their priority: the first that yields a level decides, even if a
// later one is more explicit. When none does, the level is 3.
int parse_star_level(const std::vector<json>& candidates) {
  for (const auto& candidate : candidates) {
    if (const int level = star_of(candidate); level > 0) return level;
  }
  return 3;
}

// Accepts null, a text, an array or a single value and returns distinct positions from 0 to 4 in
// order of first appearance. The text "0，1|2 2 7" gives 0, 1, 2: the second 2 is a duplicate and 7
// is out of range.
std::vector<int> normalize_position_index_list(const json& value) {
  std::vector<json> items;
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
    return {};
  }
  // All separators are first turned into plain commas so that one split handles any mix of them.
  // Runs of separators leave empty parts, which the split skips.
  if (value.is_string()) {
    QString text = QString::fromStdString(value.get<std::string>());
    text.replace(QStringLiteral("，"), QStringLiteral(","));
    text.replace(QLatin1Char('|'), QLatin1Char(','));
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    text.replace(blanks, QStringLiteral(","));
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      items.emplace_back(part.toStdString());
    }
  } else if (value.is_array()) {
    items.assign(value.begin(), value.end());
  } else {
    items.push_back(value);
  }
  std::vector<int> positions;
  for (const auto& item : items) {
    const auto p = betting_values::to_integer(item);
    // The range is checked on the wide integer before the cast to int, so a huge value cannot wrap
    // into the valid range.
    if (p && *p >= 0 && *p <= 4 &&
        std::find(positions.begin(), positions.end(), *p) == positions.end()) {
      positions.push_back(static_cast<int>(*p));
    }
  }
  return positions;
}

// Returns 0 when the template and play name do not denote 定位胆; from_plan_dict then keeps the count
// it already has.
int position_fixed_plan_bet_count(const QString& template_id, const QString& play_name,
                                  const QString& recommended_text, const QString& execution_text,
                                  const std::vector<int>& positions) {
  if (玩法名称的胆码种类(template_id + QLatin1Char(' ') + play_name) != 计划候选类型::定位胆)
    return 0;
  // Counted as the order will carry it: the execution text, else the
  // recommendation, on the scheme's positions.
  const QString& numbers = execution_text.trimmed().isEmpty() ? recommended_text : execution_text;
  return static_cast<int>(calculate_position_fixed_bet_count(numbers, positions));
}

// Id128 gives 32 hexadecimal digits without braces or hyphens.
QString new_scheme_id() { return QUuid::createUuid().toString(QUuid::Id128); }

// Makes a new scheme with a fresh id out of a plan. Fields not set here, such as the status, the
// amounts to bet and the stop limits, keep their declared defaults. Unreadable numbers fall back
// and do not throw.
BettingScheme BettingScheme::from_plan_dict(const json& plan, const QString& scheme_name) {
  const json& contract = section(plan, "smart_betting_contract");
  const json& cplan = section(contract, "plan");
  const json& recipe = section(contract, "recipe");
  const json& package = section(contract, "execution_package");
  const auto get = [](const json& object, const char* key) -> const json& {
    return member(object, key);
  };

  // An empty array is passed over, so a plan with an empty list of its own still gets the recipe's
  // numbers.
  json recommended_list = json::array();
  for (const json* candidate : {&get(plan, "推荐号码列表"), &get(recipe, "recommended_numbers")}) {
    if (candidate->is_array() && !candidate->empty()) {
      recommended_list = *candidate;
      break;
    }
  }
  // These locals give the fallbacks an address for first_given. A list size of 0 does not count as
  // given, so an empty list leads on to 1, while five recommended numbers without a stated count
  // give 5.
  const json list_size = static_cast<std::int64_t>(recommended_list.size());
  const json one = 1;
  const json three = 3;
  const std::int64_t output_count =
      betting_values::to_integer(
          first_given({&get(plan, "输出注数"), &get(recipe, "output_count"), &list_size, &one}))
          .value_or(1);
  const int periods = normalize_number_change_periods(
      first_given({&get(plan, "计划周期"), &get(cplan, "plan_period"), &three}), 3);
  const QString play_name =
      betting_values::to_text(first_given({&get(plan, "玩法名称"), &get(plan, "玩法类型"),
                                           &get(cplan, "play_name"), &get(cplan, "play_type")}));
  const QString template_id =
      betting_values::to_text(first_given({&get(plan, "模板编号"), &get(cplan, "template_id")}));
  const QString position_name =
      betting_values::to_text(first_given({&get(plan, "位置名称"), &get(cplan, "position_name")}));
  // The explicit star value comes first and the descriptive texts follow. Since star_of accepts a
  // digit anywhere in a text, a digit in the template id can decide the level once the star value
  // and play name yield nothing.
  const int star = parse_star_level({first_given({&get(plan, "星级"), &get(cplan, "star")}),
                                     play_name.toStdString(), template_id.toStdString(),
                                     position_name.toStdString(), get(cplan, "play_name"),
                                     get(cplan, "play_type")});
  QStringList list_texts;
  for (const auto& item : recommended_list) list_texts << betting_values::to_text(item);
  // Joined with spaces, the same separator by which the execution text is split for counting
  // below.
  const json joined = list_texts.join(QLatin1Char(' ')).toStdString();
  const QString recommended_text =
      betting_values::to_text(
          first_given({&get(plan, "推荐号码文本"), &get(recipe, "recommended_text"), &joined}))
          .trimmed();
  QString execution_text =
      betting_values::to_text(
          first_given({&get(plan, "投注号码文本"), &get(plan, "执行号码文本"),
                       &get(plan, "展开单式号码文本"), &get(package, "execution_text")}))
          .trimmed();
  // From here on the execution text is empty only if the recommendation is empty too, so the count
  // and the scheme both have the text that will be used.
  if (execution_text.isEmpty()) execution_text = recommended_text;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // Counts the whitespace-separated parts as a fallback: "12 34 56" gives 3. An empty text gives
  // 0, which is passed over in favour of the output count.
  const json part_count =
      static_cast<std::int64_t>(execution_text.split(blanks, Qt::SkipEmptyParts).size());
  const json output_value = output_count;
  std::int64_t execution_count =
      betting_values::to_integer(
          first_given({&get(plan, "投注注数"), &get(plan, "执行注数"),
                       &get(package, "execution_count"), &part_count, &output_value}))
          .value_or(output_count);
  std::vector<int> positions = normalize_position_index_list(
      first_given({&get(plan, "位置索引列表"), &get(cplan, "position_index_list")}));
  if (positions.empty()) {
    // Tested for null and not through first_given, because 0 is a valid position and would be
    // skipped there as not given.
    const json& single = get(plan, "位置索引");
    positions =
        normalize_position_index_list(single.is_null() ? get(cplan, "position_index") : single);
  }
  const int fixed = position_fixed_plan_bet_count(template_id, play_name, recommended_text,
                                                  execution_text, positions);
  // For 定位胆 the count worked out from numbers and positions overrides the one stated in the plan;
  // 0 means there is nothing to override with.
  if (fixed > 0) execution_count = fixed;

  BettingScheme scheme;
  scheme.scheme_id = new_scheme_id();
  scheme.scheme_name = scheme_name;
  scheme.source_plan_id =
      betting_values::to_text(first_given({&get(plan, "计划编号"), &get(contract, "plan_id")}));
  scheme.lottery_code =
      betting_values::to_text(first_given({&get(plan, "彩种代码"), &get(cplan, "lottery_code")}));
  scheme.created_at = 时钟::本地时间戳文本();
  // Copied, not read from the clock again, so a new scheme has identical creation and update
  // times.
  scheme.updated_at = scheme.created_at;
  scheme.play_name = play_name;
  scheme.star_level = star;
  scheme.template_id = template_id;
  scheme.position_name = position_name;
  scheme.position_index_list = positions;
  scheme.bet_count = execution_count;
  scheme.calculation_bet_count = execution_count;
  // A rule in the plan is not looked at: the scheme starts with the default rule and takes only
  // the period count from the plan.
  scheme.number_change_rule = DEFAULT_NUMBER_CHANGE_RULE;
  scheme.number_change_periods = periods;
  scheme.plan_period = periods;
  scheme.recommended_numbers = recommended_text;
  scheme.execution_numbers = execution_text;
  scheme.output_count = output_count;
  // Looks up the plan's Chinese key first and the recipe's key second, then takes the fallback.
  const auto recipe_text = [&](const char* chinese, const char* key, const QString& fallback) {
    return text_or(first_given({&get(plan, chinese), &get(recipe, key)}), fallback);
  };
  scheme.analysis_strategy =
      recipe_text("参数策略", "analysis_strategy", QStringLiteral("多窗均衡"));
  scheme.risk_mode = recipe_text("风险模式", "risk_mode", QStringLiteral("均衡"));
  // Stored 0 reads back as the default, so a plan's "0" (or a fraction
  // below 1) is made the default here: a scheme reads back as it was made.
  const std::int64_t reference_periods =
      betting_values::to_integer(
          first_given({&get(plan, "参考期数"), &get(recipe, "reference_period_count")}))
          .value_or(0);
  scheme.reference_period_count =
      reference_periods == 0 ? BettingScheme{}.reference_period_count : reference_periods;
  scheme.draw_frequency_seconds = std::max<std::int64_t>(
      0, betting_values::to_integer(
             first_given({&get(plan, "开奖频率秒"), &get(recipe, "draw_frequency_seconds")}))
             .value_or(0));
  scheme.formula_weight_profile =
      recipe_text("退火公式权重方案", "formula_weight_profile", QStringLiteral("正式评分"));
  scheme.runtime_annealing_mode =
      recipe_text("运行态退火模式", "runtime_annealing_mode", QStringLiteral("关闭"));
  scheme.plan_generation_realtime =
      truthy(first_given({&get(plan, "生成时实时轻量"), &get(recipe, "generation_realtime")}));
  const json& prize = get(plan, "平台赔率奖金");
  // A missing and an unreadable prize end the same way, with the default prize for the star level
  // found above.
  const auto given_prize = truthy(prize) ? betting_values::to_decimal(prize) : std::nullopt;
  scheme.odds_prize = given_prize.value_or(betting_core::default_odds_prize_for_star(star));
  return scheme;
}

}  // namespace betting_scheme
