/*
 * Sets up a scheme's multiplier state before its first stake. `prepare_strategy_table` normalises
 * the method text and then takes one of two paths: table methods get their full table, built from
 * a parameter or from saved strategy content, while the others have their counters reset and ask
 * `calculate_next_multiplier` for the opening multiple. Saved content is loaded through the
 * dispatcher and normalised strictly, so a bad entry in the rules or rows empties the whole table.
 * An empty table or a thrown error ends up as text in `boundary_reason`, next to a current
 * multiple of 1.
 */
#include "数据模块/betting_strategy_preparation.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_multiplier_advance.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_strategy_store.h"
#include "数据模块/betting_values.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <stdexcept>

namespace betting_strategy_preparation {

namespace betting_strategy_preparation_detail {

constexpr const char* kLogger = "betting_engine";
// Used twice: for the fixed-amount table and for the table of ones left behind after a failed
// preparation.
constexpr std::int64_t kFixedTableLength = 100;
// Upper bound for the configured `start_index`; a start of 75 begins at 60.
constexpr std::int64_t kLargestFibonacciIndex = 60;

using betting_strategy_dispatcher::BettingMethod;
using betting_values::member;
using betting_values::to_integer;
using betting_values::truthy;

// A saved integer field: `fallback` when the value is not given (missing,
// null, 0, empty), else its integer; no value when it does not read as one.
std::optional<std::int64_t> saved_integer(const json& entry, const char* key,
                                          std::int64_t fallback) {
  const json& value = member(entry, key);
  if (!truthy(value)) return fallback;
  return to_integer(value);
}

// A parameter read as an integer (not given: `fallback`); throws when it is
// given but no integer, so that the preparation falls back to multiple 1.
std::int64_t required_integer_param(const json& params, const char* key, std::int64_t fallback) {
  const json& value = member(params, key);
  if (!truthy(value)) return fallback;
  const auto number = to_integer(value);
  // The exception carries only the key, which is how the warning logged by
  // `prepare_strategy_table` names the bad parameter.
  if (!number) throw std::invalid_argument(key);
  return *number;
}

// Fills the state for the methods `is_table_method` accepts. A builder that finds no usable
// content returns an empty table; the multiple is then 1 for the regular and push methods, and the
// caller detects the empty table through `fixed_strategy_missing_reason`.
void prepare_table_method(BettingMethod method, const StrategyPreparation& preparation,
                          const BettingScheme& scheme, SchemeRuntimeState& state) {
  switch (method) {
    case BettingMethod::固定金额: {
      // A missing or 0 multiplier becomes 1 through the fallback, a negative one such as -5 is
      // raised to 1, and anything above the strategy maximum is cut to it.
      const std::int64_t fixed = std::clamp<std::int64_t>(
          required_integer_param(scheme.betting_params, "fixed_multiplier", 1), 1,
          betting_multiplier_advance::kMaxStrategyMultiplier);
      state.multiplier_table.assign(kFixedTableLength, fixed);
      state.current_multiplier = fixed;
      return;
    }
    case BettingMethod::普通倍投:
      state.multiplier_table = preparation.build_regular_table(scheme);
      state.current_multiplier = state.multiplier_table.empty() ? 1 : state.multiplier_table[0];
      return;
    case BettingMethod::高级倍投: {
      state.advanced_rules = preparation.build_advanced_rules(scheme);
      // `multiplier_advanced` is given nothing but the state, so the rules and the starting round
      // must both be stored before it is called.
      state.advanced_current_round = 1;
      state.current_multiplier = betting_multiplier_advance::multiplier_advanced(state);
      return;
    }
    case BettingMethod::推波倍投: {
      state.push_static_rows = preparation.build_push_static_rows(scheme);
      // Rows are appended below, so multiples left from an earlier preparation have to go first or
      // they would come before the new ones.
      state.multiplier_table.clear();
      for (const auto& row : state.push_static_rows)
        state.multiplier_table.push_back(row.multiplier);
      // One plan period per row: 12 rows give 12, and an empty table still gives 1.
      state.plan_period = std::max<std::int64_t>(1, std::ssize(state.push_static_rows));
      state.current_multiplier = state.multiplier_table.empty() ? 1 : state.multiplier_table[0];
      return;
    }
    default:
      return;
  }
}

// Puts the running counters of the non-table methods back to their start. This must happen before
// `calculate_next_multiplier` reads the state, otherwise the first multiple would be worked out
// from the progress of an earlier run.
void reset_method_counters(BettingMethod method, const BettingScheme& scheme,
                           SchemeRuntimeState& state) {
  switch (method) {
    case BettingMethod::命中率倍投:
      state.hit_rate_hit_count = 0;
      state.hit_rate_completed = 0;
      state.hit_rate_cycle_profit = Decimal(0);
      return;
    case BettingMethod::斐波那契倍投: {
      const std::int64_t start = required_integer_param(scheme.betting_params, "start_index", 1);
      // The start is kept within 1 to 60, so -3 starts at 1. A value that is no integer has
      // already thrown above.
      state.fibonacci_index =
          std::clamp<std::int64_t>(start == 0 ? 1 : start, 1, kLargestFibonacciIndex);
      return;
    }
    case BettingMethod::中挂倍投:
      state.middle_hit_count = 0;
      state.middle_miss_count = 0;
      state.middle_completed = 0;
      return;
    case BettingMethod::目标命中倍投:
      state.mn_hit_count = 0;
      state.mn_completed = 0;
      state.mn_total_periods = 0;
      return;
    case BettingMethod::层进倍投:
      // The layered restart needs the number of success groups from the scheme's configuration,
      // unlike the push wave restart below.
      state.restart_layered(build_layered_config(scheme).target_success_groups);
      return;
    case BettingMethod::层进推波:
      state.restart_push_wave();
      return;
    default:
      return;
  }
}

// Keep this list in step with the cases of `prepare_table_method`: a method named here without a
// case there would fall into its default branch and leave the state untouched.
bool is_table_method(BettingMethod method) {
  return method == BettingMethod::固定金额 || method == BettingMethod::普通倍投 ||
         method == BettingMethod::高级倍投 || method == BettingMethod::推波倍投;
}

QString missing_table_text(const QString& method) {
  return method + QStringLiteral("未选择已保存策略或策略内容不可用，本轮无法执行");
}

}  // namespace betting_strategy_preparation_detail

using namespace betting_strategy_preparation_detail;

// Gives a reason only for the three methods whose table comes from saved content. The text is
// normalised here as well, so the check also works on a scheme that has not been prepared. An
// unknown method gives an empty text.
QString fixed_strategy_missing_reason(const BettingScheme& scheme,
                                      const SchemeRuntimeState& state) {
  const auto method = betting_strategy_dispatcher::method_from_text(
      scientific_betting_core::normalize_scientific_method(scheme.betting_method));
  if (!method) return {};
  const bool missing = (*method == BettingMethod::普通倍投 && state.multiplier_table.empty()) ||
                       (*method == BettingMethod::高级倍投 && state.advanced_rules.empty()) ||
                       (*method == BettingMethod::推波倍投 && state.push_static_rows.empty());
  return missing ? missing_table_text(betting_strategy_dispatcher::method_text(*method))
                 : QString();
}

StrategyPreparation::StrategyPreparation(std::optional<QString> strategy_root)
    : m_strategy_root(std::move(strategy_root)) {}

// Changes both arguments: the normalised method name is written back into the scheme, and the
// state receives the table or counters. An unknown method returns a default result and leaves the
// state as it was.
PreparationResult StrategyPreparation::prepare_strategy_table(BettingScheme& scheme,
                                                              SchemeRuntimeState& state) const {
  scheme.betting_method =
      scientific_betting_core::normalize_scientific_method(scheme.betting_method);
  const auto method = betting_strategy_dispatcher::method_from_text(scheme.betting_method);
  if (!method) return {};
  PreparationResult result;
  try {
    if (is_table_method(*method)) {
      prepare_table_method(*method, *this, scheme, state);
      // Runs after the table is filled, since it judges by whether the stored table is empty.
      result.boundary_reason = fixed_strategy_missing_reason(scheme, state);
    } else {
      reset_method_counters(*method, scheme, state);
      const auto first = betting_multiplier_advance::calculate_next_multiplier(scheme, state);
      state.current_multiplier = first.multiplier;
      result.boundary_reason = first.boundary_reason;
    }
  } catch (const std::exception& error) {
    // Replaces the multiplier table and current multiple, so no earlier multiple stays in force;
    // other fields already changed before the throw keep their new values.
    state.multiplier_table.assign(kFixedTableLength, 1);
    state.current_multiplier = 1;
    result.boundary_reason =
        scheme.betting_method + QStringLiteral("策略参数无法读取，本轮无法执行");
    获取日志器(kLogger)->warn("方案 {} 的倍投策略准备失败：{}", scheme.scheme_id.toStdString(),
                              error.what());
    // Returning here keeps the failure to one warning, as the check below would log the same
    // result again.
    return result;
  }
  if (!result.ready()) {
    获取日志器(kLogger)->warn("方案 {} 本轮无法执行：{}", scheme.scheme_id.toStdString(),
                              result.boundary_reason.toStdString());
  }
  return result;
}

// Builds a dispatcher on the same root for each call, so previews and preparation read saved
// strategies by the same lookup.
json StrategyPreparation::load_saved_strategy_content(const QString& strategy_id,
                                                      const QString& expected_type,
                                                      std::int64_t version,
                                                      const QString& content_hash) const {
  return betting_strategy_dispatcher::BettingStrategyDispatcher(m_strategy_root)
      ._load_saved_strategy_content(strategy_id, expected_type, version, content_hash);
}

std::vector<std::int64_t> StrategyPreparation::build_regular_table(
    const BettingScheme& scheme) const {
  const json content = load_saved_strategy_content(
      scheme.saved_strategy_id, betting_strategy_store::REGULAR_STRATEGY_TYPE,
      scheme.saved_strategy_version, scheme.saved_strategy_hash);
  return normalize_saved_multipliers(member(content, "multipliers"));
}

std::vector<AdvancedRuntimeRule> StrategyPreparation::build_advanced_rules(
    const BettingScheme& scheme) const {
  const json content = load_saved_strategy_content(
      scheme.saved_strategy_id, betting_strategy_store::ADVANCED_STRATEGY_TYPE,
      scheme.saved_strategy_version, scheme.saved_strategy_hash);
  return normalize_saved_advanced_rules(member(content, "rules"));
}

std::vector<PushStaticRow> StrategyPreparation::build_push_static_rows(
    const BettingScheme& scheme) const {
  const json content = load_saved_strategy_content(
      scheme.saved_strategy_id, betting_strategy_store::PUSH_STRATEGY_TYPE,
      scheme.saved_strategy_version, scheme.saved_strategy_hash);
  return normalize_saved_push_rows(member(content, "rows"));
}

// Turns the dispatcher's "no value" into an empty table, so callers have a single case to test for
// unusable content.
std::vector<std::int64_t> normalize_saved_multipliers(const json& multipliers) {
  return betting_strategy_dispatcher::BettingStrategyDispatcher::_normalize_saved_multipliers(
             multipliers)
      .value_or(std::vector<std::int64_t>{});
}

// All or nothing: one bad entry empties the table, because dropping a single rule would shift the
// round numbers that the jumps refer to.
std::vector<AdvancedRuntimeRule> normalize_saved_advanced_rules(const json& rules) {
  if (!rules.is_array() || std::ssize(rules) > betting_strategy_store::MAX_ADVANCED_RULE_COUNT) {
    return {};
  }
  std::vector<AdvancedRuntimeRule> table;
  std::int64_t place = 0;
  for (const json& entry : rules) {
    ++place;
    if (!entry.is_object()) return {};
    const auto round_no = saved_integer(entry, "round_no", place);
    const json& multiple_value = member(entry, "multiplier");
    // Not read with `saved_integer`, which would turn 0 into 1. Here a null multiple becomes 1
    // while an explicit 0 is kept, and only negative ones are refused.
    const auto multiple =
        multiple_value.is_null() ? std::optional<std::int64_t>(1) : to_integer(multiple_value);
    const auto hit = saved_integer(entry, "hit_jump", 1);
    const auto miss = saved_integer(entry, "miss_jump", 1);
    if (!round_no || !multiple || !hit || !miss) return {};
    // Rounds must run 1, 2, 3 in array order; a rule without a round number takes its place.
    if (*round_no != place || *multiple < 0) return {};
    table.push_back({*round_no, *multiple, *hit, *miss});
  }
  // Jumps are checked once all rules are read, since a rule may jump to a later round. With 3
  // rules, a jump to 3 passes and a jump to 4 empties the table.
  const auto count = std::ssize(table);
  for (const auto& rule : table) {
    if (rule.hit_jump < 1 || rule.hit_jump > count || rule.miss_jump < 1 ||
        rule.miss_jump > count) {
      return {};
    }
  }
  return table;
}

// Also all or nothing, with sequences that must match the array order: 1, 2, 4 gives an empty
// table.
std::vector<PushStaticRow> normalize_saved_push_rows(const json& rows) {
  if (!rows.is_array()) return {};
  std::vector<PushStaticRow> table;
  std::int64_t place = 0;
  for (const json& entry : rows) {
    ++place;
    if (!entry.is_object()) return {};
    const auto sequence = saved_integer(entry, "sequence", place);
    const auto wave = saved_integer(entry, "wave", 1);
    const auto wave_period = saved_integer(entry, "wave_period", 1);
    const auto multiple = saved_integer(entry, "multiplier", 1);
    if (!sequence || !wave || !wave_period || !multiple) return {};
    // A multiple of 0 never gets this far as 0, because `saved_integer` reads it as not given and
    // returns 1, unlike in the advanced rules. Negative values void the table.
    if (*sequence != place || *wave <= 0 || *wave_period <= 0 || *multiple <= 0) return {};
    table.push_back({*sequence, *wave, *wave_period, *multiple});
  }
  return table;
}

}  // namespace betting_strategy_preparation
