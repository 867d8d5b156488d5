/*
 * Works out the stake multiple needed to reach both a target hit rate and a target profit, and
 * decides when to stop. A config is built once from the parameters and then read by the other
 * functions, which keep no state: callers pass in hit count, completed periods and profit. The
 * estimate of hits still needed feeds the raw multiplier, which the shared multiplier rules turn
 * into an execution. The worst-path simulation repeats that calculation along a run of misses.
 */
#include "数据模块/hit_rate_betting_calculator.h"

#include "数据模块/betting_math.h"
#include "数据模块/betting_values.h"

#include <algorithm>

namespace hit_rate_betting_calculator {

namespace {

using scheme_multiplier_rules::AllMissLimits;

const Decimal& lowest_rate() {
  static const Decimal value = Decimal::parse("0.01");
  return value;
}

// The best rate left if every remaining period hits, with the limit M.
Decimal best_reachable_rate(std::int64_t hit_count, std::int64_t completed_count,
                            std::int64_t max_periods) {
  // Periods already past the limit leave 0, not a negative count. With 1 hit in 7 of 10 periods, 3
  // are left and the best rate is 4 / 10 = 0.4.
  const std::int64_t left = std::max<std::int64_t>(0, max_periods - completed_count);
  return Decimal(hit_count + left) / Decimal(max_periods);
}

}  // namespace

// Accepts a fraction or a percentage: 0.5 and 50 both give 0.5, while 1 means 100 percent. The
// result is held to 0.01..1, so 0 becomes 0.01 and 150 becomes 1. The fallback goes through the
// same steps.
Decimal normalize_expected_rate(const nlohmann::ordered_json& value, const Decimal& fallback) {
  Decimal rate = Decimal::try_parse(betting_values::to_text(value).trimmed()).value_or(fallback);
  if (rate > Decimal(1)) rate = rate / Decimal(100);
  return betting_math::clamp(rate, lowest_rate(), Decimal(1));
}

// The net gain of one hit at a single multiple, or 0 when the bonus does not cover the cost.
Decimal auto_target_profit(const Decimal& base_cost, const Decimal& single_bonus) {
  return scheme_multiplier_rules::to_milli(std::max(Decimal(0), single_bonus - base_cost));
}

// The entered profit counts in custom mode; otherwise it is ignored and the target follows from
// cost and bonus.
Decimal target_profit_from_params(const nlohmann::ordered_json& params, const Decimal& base_cost,
                                  const Decimal& single_bonus) {
  const QString mode =
      betting_values::to_text(betting_values::first_truthy(params, {"target_mode", "profit_mode"}));
  if (!scheme_multiplier_rules::is_custom_target_mode(mode)) {
    return auto_target_profit(base_cost, single_bonus);
  }
  return scheme_multiplier_rules::to_milli(scheme_multiplier_rules::non_negative_profit(
      params, {"target_profit", "custom_target_profit"}));
}

HitRateConfig build_hit_rate_config(const nlohmann::ordered_json& params, const Decimal& base_cost,
                                    const Decimal& single_bonus,
                                    std::optional<std::int64_t> max_periods,
                                    const std::optional<Decimal>& max_capital, bool math_stop) {
  HitRateConfig config;
  config.base_cost = base_cost;
  config.single_bonus = single_bonus;
  // the first key present decides, even when its value is empty
  config.expected_rate = normalize_expected_rate(nlohmann::ordered_json("0.50"));
  if (params.is_object()) {
    for (const char* key : {"expected_hit_rate", "hit_rate_threshold", "expected_rate"}) {
      const auto it = params.find(key);
      if (it != params.end()) {
        // The rate is at least 0.01 after this, which keeps the divisor in raw_hit_rate_multiplier
        // at 1 or more.
        config.expected_rate = normalize_expected_rate(*it);
        break;
      }
    }
  }
  config.target_profit = target_profit_from_params(params, base_cost, single_bonus);
  config.max_periods = scheme_multiplier_rules::positive_limit(max_periods);
  config.max_capital = scheme_multiplier_rules::positive_capital(max_capital);
  config.math_stop = math_stop;
  return config;
}

// Finds the smallest k of straight hits with (h + k) / (n + k) >= rate, which solves to k = (rate
// * n - h) / (1 - rate), rounded up. 2 hits in 10 periods at 0.5 give (5 - 2) / 0.5 = 6, and 8 /
// 16 is indeed 0.5.
std::int64_t remaining_periods_to_expected_rate(std::int64_t hit_count,
                                                std::int64_t completed_count,
                                                const Decimal& expected_rate) {
  const std::int64_t h = std::max<std::int64_t>(0, hit_count);
  const std::int64_t n = std::max<std::int64_t>(0, completed_count);
  if (expected_rate <= Decimal(0)) return 0;
  if (n == 0) return 1;
  // A rate of 1 would make the divisor below 0. The misses so far plus one are used instead: 1 hit
  // in 3 periods gives 3.
  if (expected_rate == Decimal(1)) return std::max<std::int64_t>(1, n - h + 1);
  const Decimal k = (expected_rate * Decimal(n) - Decimal(h)) / (Decimal(1) - expected_rate);
  // The rate is already met, but one more hit is still assumed so that the missing profit can be
  // divided by the result.
  if (k <= Decimal(0)) return 1;
  return std::max<std::int64_t>(1, betting_math::ceiling_int(k).value_or(1));
}

// Spreads the missing profit evenly over the hits still needed and divides by the net gain per
// multiple. With cost 2, bonus 6, target 4, profit -44 and 6 hits, 48 / 6 = 8 per hit, and 8 / 4
// gives 2. The result is at least 1 once a hit earns something.
Decimal raw_hit_rate_multiplier(const HitRateConfig& config, std::int64_t hit_count,
                                std::int64_t completed_count, const Decimal& cumulative_profit) {
  const Decimal net = config.single_bonus - config.base_cost;
  // If a hit brings no net gain, no multiple can recover a loss; 0 reports that.
  if (config.base_cost <= Decimal(0) || net <= Decimal(0)) return Decimal(0);
  const std::int64_t hits =
      remaining_periods_to_expected_rate(hit_count, completed_count, config.expected_rate);
  const Decimal missing = std::max(Decimal(0), config.target_profit - cumulative_profit);
  return std::max(Decimal(1), (missing / Decimal(hits)) / net);
}

// A decimal error in either step comes back as an empty result, so callers must check before using
// it.
std::optional<HitRateExecution> calculate_hit_rate_execution(const HitRateConfig& config,
                                                             std::int64_t hit_count,
                                                             std::int64_t completed_count,
                                                             const Decimal& cumulative_profit,
                                                             std::int64_t minimum_multiplier) {
  try {
    const Decimal raw =
        raw_hit_rate_multiplier(config, hit_count, completed_count, cumulative_profit);
    return scheme_multiplier_rules::execution_for_raw(config.base_cost, config.single_bonus, raw,
                                                      minimum_multiplier);
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

bool hit_rate_reached(std::int64_t hit_count, std::int64_t completed_count,
                      const Decimal& expected_rate) {
  // Without completed periods there is no rate, and this also prevents a division by zero.
  if (completed_count <= 0) return false;
  return Decimal(hit_count) / Decimal(completed_count) >= expected_rate;
}

// Both goals must hold at once; a sufficient rate with too little profit is not success.
bool is_hit_rate_success(const HitRateConfig& config, std::int64_t hit_count,
                         std::int64_t completed_count, const Decimal& cumulative_profit) {
  return hit_rate_reached(hit_count, completed_count, config.expected_rate) &&
         cumulative_profit >= config.target_profit;
}

// Needs a period limit and math_stop. A best rate equal to the target still counts as reachable: 1
// hit in 6 of 10 periods can end at 5 / 10, which meets 0.5.
bool hit_rate_unreachable(const HitRateConfig& config, std::int64_t hit_count,
                          std::int64_t completed_count) {
  if (!config.max_periods || !config.math_stop || completed_count <= 0) return false;
  return best_reachable_rate(hit_count, completed_count, *config.max_periods) <
         config.expected_rate;
}

// The order decides the code. Success is tested first, so reaching the goals in the last allowed
// period is not reported as MaxPeriods. Unreachable comes last and therefore has at least one
// period remaining.
HitRateStopResult stop_after_result(const HitRateConfig& config, std::int64_t hit_count,
                                    std::int64_t completed_count,
                                    const Decimal& cumulative_profit) {
  HitRateStopResult result;
  if (is_hit_rate_success(config, hit_count, completed_count, cumulative_profit)) {
    result.code = HitRateStop::Success;
  } else if (config.max_periods && completed_count >= *config.max_periods) {
    result.code = HitRateStop::MaxPeriods;
    result.max_periods = config.max_periods;
  } else if (hit_rate_unreachable(config, hit_count, completed_count)) {
    result.code = HitRateStop::Unreachable;
    // The limit can be dereferenced here because hit_rate_unreachable returns false without one.
    result.remaining_periods = std::max<std::int64_t>(0, *config.max_periods - completed_count);
    result.max_rate = best_reachable_rate(hit_count, completed_count, *config.max_periods);
  }
  return result;
}

// Holds the hit count at its starting value while completed periods grow, so the rate falls and
// the loss to recover rises with each simulated miss.
HitRateWorstPath simulate_worst_path(const HitRateConfig& config, std::int64_t start_hit_count,
                                     std::int64_t start_completed_count,
                                     const Decimal& start_profit, std::int64_t minimum_multiplier) {
  const AllMissLimits limits{start_completed_count, config.max_periods, config.max_capital};
  return scheme_multiplier_rules::simulate_all_miss_path(
      limits, start_profit,
      [&](std::int64_t executed, const Decimal& profit) {
        // executed counts simulated periods and is added to the starting count, whereas the stop
        // callback below uses its count directly as the total.
        return calculate_hit_rate_execution(
            config, start_hit_count, start_completed_count + executed, profit, minimum_multiplier);
      },
      [&](std::int64_t completed, std::int64_t, const Decimal&) {
        return hit_rate_unreachable(config, start_hit_count, completed);
      });
}

}  // namespace hit_rate_betting_calculator
