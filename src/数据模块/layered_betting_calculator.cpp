/*
 * Turns loose parameters into a bounded configuration and derives the next bet from it. The
 * builder lifts the counts into range, and the goal test and the multiplier then rely on that. The
 * multiplier is first worked out as a raw Decimal, which the shared scheme rules turn into an
 * execution with the base cost and bonus. Nothing is stored here: profit and successful groups
 * come in with each call.
 */
#include "数据模块/layered_betting_calculator.h"

#include "数据模块/betting_values.h"

#include <algorithm>

namespace layered_betting_calculator {

namespace {

using scheme_multiplier_rules::integer_param;

}  // namespace

LayeredConfig build_layered_config(const nlohmann::ordered_json& params, const Decimal& base_cost,
                                   const Decimal& single_bonus,
                                   const std::optional<Decimal>& max_capital) {
  LayeredConfig config;
  config.base_cost = base_cost;
  config.single_bonus = single_bonus;
  config.target_profit =
      scheme_multiplier_rules::to_milli(scheme_multiplier_rules::non_negative_profit(
          params, {"target_profit", "custom_target_profit"}));
  config.stage_periods = std::max<std::int64_t>(
      1, integer_param(params, {"stage_periods", "layer_periods", "periods_per_stage"}, 3));
  config.target_success_groups =
      std::max<std::int64_t>(1, integer_param(params, {"target_success_groups"}, 1));
  // read when present, even as 0 (which the lower bound then lifts to 1)
  const auto added =
      betting_values::to_integer(betting_values::member(params, "added_groups_per_failed_stage"));
  config.added_groups_per_failed_stage = std::max<std::int64_t>(1, added.value_or(1));
  config.max_stage_count =
      std::clamp<std::int64_t>(integer_param(params, {"max_stage_count"}, 10), 1, 100);
  config.max_capital = scheme_multiplier_rules::positive_capital(max_capital);
  return config;
}

bool layered_goal_completed(const LayeredConfig& config, const Decimal& cumulative_profit,
                            std::optional<std::int64_t> successful_groups) {
  const bool groups_done = !successful_groups || *successful_groups >= config.target_success_groups;
  return groups_done && cumulative_profit >= config.target_profit;
}

Decimal raw_layered_multiplier(const LayeredConfig& config, const Decimal& cumulative_profit,
                               std::int64_t successful_groups,
                               std::optional<std::int64_t> target_success_groups) {
  const Decimal net = config.single_bonus - config.base_cost;
  // A result of 0 marks a bet that cannot earn. Without a positive net per unit no stake makes up
  // a loss, and the division below needs net above zero.
  if (config.base_cost <= Decimal(0) || net <= Decimal(0)) return Decimal(0);
  const Decimal required = std::max(Decimal(0), config.target_profit - cumulative_profit);
  const std::int64_t given = target_success_groups.value_or(0);
  const std::int64_t target =
      std::max<std::int64_t>(1, given != 0 ? given : config.target_success_groups);
  // At least one group is left to carry the shortfall, even when the group target is already met.
  // With target profit 100, profit -20, net 8 and 1 of 3 groups done, 120 / 2 / 8 gives 7.5; a
  // profit past the goal gives 1.
  const std::int64_t remaining =
      std::max<std::int64_t>(1, target - std::max<std::int64_t>(0, successful_groups));
  return std::max(Decimal(1), required / Decimal(remaining) / net);
}

std::optional<LayeredExecution> calculate_layered_execution(
    const LayeredConfig& config, const Decimal& cumulative_profit, std::int64_t minimum_multiplier,
    std::int64_t successful_groups, std::optional<std::int64_t> target_success_groups) {
  // A Decimal failure in either the raw multiple or its conversion becomes an empty result instead
  // of leaving this function as an exception.
  try {
    const Decimal raw =
        raw_layered_multiplier(config, cumulative_profit, successful_groups, target_success_groups);
    return scheme_multiplier_rules::execution_for_raw(config.base_cost, config.single_bonus, raw,
                                                      minimum_multiplier);
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

}  // namespace layered_betting_calculator
