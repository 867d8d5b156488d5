/*
 * Computes the stake multiple for the next period of a recovery cycle and decides when the cycle
 * ends. Each calculation derives its goal afresh from the miss count, then compares hits and
 * profit with it; no state is kept between calls. The same remaining-hits figure drives the
 * multiple, the completion test and the unreachable test, so a change to it moves all three. The
 * worst-path simulation feeds the same functions with a growing miss count.
 */
#include "数据模块/middle_recovery_betting_calculator.h"

#include "数据模块/betting_values.h"

#include <algorithm>

namespace middle_recovery_betting_calculator {

namespace {

using scheme_multiplier_rules::AllMissLimits;

struct Goal {
  std::int64_t target_hits = 1;
  Decimal target_profit;
};

// The hit goal has to come first, because the automatic profit target is scaled by it.
Goal goal_for(const MiddleRecoveryConfig& config, std::int64_t miss_count) {
  Goal goal;
  goal.target_hits = target_hits_for_progress(miss_count, config.required_lead_count);
  goal.target_profit = target_profit_for(config, goal.target_hits);
  return goal;
}

}  // namespace

QString target_mode_text(MiddleRecoveryTargetMode mode) {
  return mode == MiddleRecoveryTargetMode::Custom ? QStringLiteral("custom")
                                                  : QStringLiteral("auto");
}

// 50 becomes 0.5, 1 stays 1 and -0.2 becomes 0. The fallback passes through the same steps, so one
// above 1 is divided by 100 too.
Decimal normalize_profit_ratio(const nlohmann::ordered_json& value, const Decimal& fallback) {
  Decimal ratio = Decimal::try_parse(betting_values::to_text(value).trimmed()).value_or(fallback);
  if (ratio > Decimal(1)) ratio = ratio / Decimal(100);
  return std::max(ratio, Decimal(0));
}

MiddleRecoveryTargetMode normalize_target_mode(const nlohmann::ordered_json& value) {
  return scheme_multiplier_rules::is_custom_target_mode(betting_values::to_text(value))
             ? MiddleRecoveryTargetMode::Custom
             : MiddleRecoveryTargetMode::Auto;
}

// Three misses with a lead of 2 ask for 5 hits. Negative misses count as 0 and a lead below 1 as
// 1, so the goal is at least 1.
std::int64_t target_hits_for_progress(std::int64_t miss_count, std::int64_t required_lead) {
  return std::max<std::int64_t>(
      1, std::max<std::int64_t>(0, miss_count) + std::max<std::int64_t>(1, required_lead));
}

Decimal target_profit_for(const MiddleRecoveryConfig& config, std::int64_t target_hits) {
  if (config.target_mode == MiddleRecoveryTargetMode::Custom) {
    return scheme_multiplier_rules::to_milli(std::max(Decimal(0), config.custom_target_profit));
  }
  // With a bonus of 10, a cost of 2, 3 target hits and a ratio of 0.5, the target is 8 * 3 * 0.5 =
  // 12. A bonus below the cost gives a target of 0, not a negative one.
  const Decimal net = std::max(Decimal(0), config.single_bonus - config.base_cost);
  return scheme_multiplier_rules::to_milli(net * Decimal(std::max<std::int64_t>(1, target_hits)) *
                                           config.profit_ratio);
}

// A profit still short of its target needs at least one more hit even when the hit goal is met: 3
// of 3 hits with profit missing gives 1. The result is 0 exactly when goal_completed holds, which
// also keeps the division in raw_middle_recovery_multiplier away from zero.
std::int64_t remaining_hits_needed(std::int64_t target_hits, std::int64_t hit_count,
                                   const Decimal& cumulative_profit, const Decimal& target_profit) {
  const std::int64_t goal_hits = std::max<std::int64_t>(0, target_hits - hit_count);
  if (cumulative_profit >= target_profit) return goal_hits;
  return std::max<std::int64_t>(1, goal_hits);
}

bool goal_completed(std::int64_t target_hits, std::int64_t hit_count,
                    const Decimal& cumulative_profit, const Decimal& target_profit) {
  return hit_count >= target_hits && cumulative_profit >= target_profit;
}

// Spreads the missing profit, past losses included, over the hits still needed. With cost 2, bonus
// 10, ratio 1, lead 1, no hits, two misses and a profit of -4, the automatic target is 24 over 3
// hits: (24 + 4) / 3 / 8, about 1.17. The result is 0 when the prices cannot pay or the goal is
// met, and otherwise at least 1, even if only hits are missing.
Decimal raw_middle_recovery_multiplier(const MiddleRecoveryConfig& config, std::int64_t hit_count,
                                       std::int64_t miss_count, const Decimal& cumulative_profit) {
  const Decimal net = config.single_bonus - config.base_cost;
  if (config.base_cost <= Decimal(0) || net <= Decimal(0)) return Decimal(0);
  const Goal goal = goal_for(config, miss_count);
  const std::int64_t hits =
      remaining_hits_needed(goal.target_hits, hit_count, cumulative_profit, goal.target_profit);
  if (hits == 0) return Decimal(0);
  return std::max(Decimal(1), ((goal.target_profit - cumulative_profit) / Decimal(hits)) / net);
}

std::optional<MiddleRecoveryExecution> calculate_middle_recovery_execution(
    const MiddleRecoveryConfig& config, std::int64_t hit_count, std::int64_t miss_count,
    const Decimal& cumulative_profit, std::int64_t minimum_multiplier) {
  // A decimal failure in either step becomes an empty result; other exceptions pass through to the
  // caller.
  try {
    const Decimal raw =
        raw_middle_recovery_multiplier(config, hit_count, miss_count, cumulative_profit);
    return scheme_multiplier_rules::execution_for_raw(config.base_cost, config.single_bonus, raw,
                                                      minimum_multiplier);
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

MiddleRecoveryConfig build_middle_recovery_config(const nlohmann::ordered_json& params,
                                                  const Decimal& base_cost,
                                                  const Decimal& single_bonus,
                                                  std::optional<std::int64_t> max_periods,
                                                  const std::optional<Decimal>& max_capital,
                                                  bool math_stop) {
  MiddleRecoveryConfig config;
  config.base_cost = base_cost;
  config.single_bonus = single_bonus;
  config.custom_target_profit = scheme_multiplier_rules::non_negative_profit(
      params, {"target_profit", "custom_target_profit"});
  config.profit_ratio = Decimal(1);
  if (params.is_object()) {
    // The first key present wins, even if its value is unreadable: that gives the fallback of 1,
    // and the second key is not consulted.
    for (const char* key : {"profit_ratio", "auto_target_ratio"}) {
      const auto it = params.find(key);
      if (it != params.end()) {
        config.profit_ratio = normalize_profit_ratio(*it);
        break;
      }
    }
  }
  config.target_mode =
      normalize_target_mode(betting_values::first_truthy(params, {"target_mode", "profit_mode"}));
  config.required_lead_count = std::clamp<std::int64_t>(
      scheme_multiplier_rules::integer_param(params, {"required_lead_count"}, 1), 1, 100);
  config.max_periods = scheme_multiplier_rules::positive_limit(max_periods);
  config.max_capital = scheme_multiplier_rules::positive_capital(max_capital);
  config.math_stop = math_stop;
  return config;
}

// Compares the periods left with the hits needed, the best case being that every one of them hits.
// With 10 periods, 7 completed, 2 hits, 5 misses and a lead of 1, the goal is 6 hits: 4 are needed
// and 3 periods are left, so it is unreachable. A bonus not above the cost is unreachable whatever
// math_stop says.
bool middle_recovery_unreachable(const MiddleRecoveryConfig& config, std::int64_t hit_count,
                                 std::int64_t miss_count, std::int64_t completed_count,
                                 const Decimal& cumulative_profit) {
  if (config.single_bonus <= config.base_cost) return true;
  if (!config.max_periods || !config.math_stop) return false;
  const Goal goal = goal_for(config, miss_count);
  const std::int64_t left = std::max<std::int64_t>(0, *config.max_periods - completed_count);
  return left <
         remaining_hits_needed(goal.target_hits, hit_count, cumulative_profit, goal.target_profit);
}

MiddleRecoveryStopResult stop_after_result(const MiddleRecoveryConfig& config,
                                           std::int64_t hit_count, std::int64_t miss_count,
                                           std::int64_t completed_count,
                                           const Decimal& cumulative_profit) {
  MiddleRecoveryStopResult result;
  const Goal goal = goal_for(config, miss_count);
  // The order decides which code is reported. A goal met in the last period counts as success, and
  // an unmet one there as MaxPeriods, although no period being left would also make it
  // unreachable. The capital limit is not tested here.
  if (goal_completed(goal.target_hits, hit_count, cumulative_profit, goal.target_profit)) {
    result.code = MiddleRecoveryStop::Success;
  } else if (config.max_periods && completed_count >= *config.max_periods) {
    result.code = MiddleRecoveryStop::MaxPeriods;
    result.max_periods = config.max_periods;
  } else if (middle_recovery_unreachable(config, hit_count, miss_count, completed_count,
                                         cumulative_profit)) {
    result.code = MiddleRecoveryStop::Unreachable;
    // Without a period limit this branch is reached only through a bonus not above the cost; 0
    // then stands in for the missing count.
    result.remaining_periods =
        config.max_periods ? std::max<std::int64_t>(0, *config.max_periods - completed_count) : 0;
    result.remaining_hits =
        remaining_hits_needed(goal.target_hits, hit_count, cumulative_profit, goal.target_profit);
  }
  return result;
}

MiddleRecoveryWorstPath simulate_worst_path(const MiddleRecoveryConfig& config,
                                            std::int64_t start_hit_count,
                                            std::int64_t start_miss_count,
                                            std::int64_t start_completed_count,
                                            const Decimal& start_profit,
                                            std::int64_t minimum_multiplier) {
  const AllMissLimits limits{start_completed_count, config.max_periods, config.max_capital};
  // The hit count stays at its start value while each executed period adds one miss, so the goal
  // rises step by step. Both callbacks must add `executed` to the same starting misses, or the
  // stake and the unreachable test would follow different goals.
  return scheme_multiplier_rules::simulate_all_miss_path(
      limits, start_profit,
      [&](std::int64_t executed, const Decimal& profit) {
        return calculate_middle_recovery_execution(
            config, start_hit_count, start_miss_count + executed, profit, minimum_multiplier);
      },
      [&](std::int64_t completed, std::int64_t executed, const Decimal& profit) {
        return middle_recovery_unreachable(config, start_hit_count, start_miss_count + executed,
                                           completed, profit);
      });
}

}  // namespace middle_recovery_betting_calculator
