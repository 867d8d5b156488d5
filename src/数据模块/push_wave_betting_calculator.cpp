/*
 * Works out the stakes of a push wave at one fixed cost and bonus. The parameters are first
 * brought into range in a config; a period then gets either a start stake, searched by simulating
 * whole waves, or a rollover of the last payout rounded down to whole multiples. Nothing is
 * remembered between calls: cumulative profit, rollover amount and wave period come from the
 * caller each time. Impossible or overflowing calculations give an empty result instead of an
 * exception.
 */
#include "数据模块/push_wave_betting_calculator.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_math.h"
#include "数据模块/betting_values.h"
#include "数据模块/scheme_multiplier_rules.h"

#include <algorithm>

namespace push_wave_betting_calculator {

namespace {

using scheme_multiplier_rules::integer_param;

// Every amount is rounded to 0.001 here, so a later rollover starts from the rounded payout, not
// the exact product.
PushWaveExecution execution_at(const PushWaveConfig& config, std::int64_t multiplier,
                               const Decimal& theoretical, PushWaveMode mode) {
  PushWaveExecution execution;
  execution.theoretical_multiplier = theoretical.quantize(betting_core::MILLI());
  execution.multiplier = multiplier;
  execution.current_stake =
      (config.base_cost * Decimal(multiplier)).quantize(betting_core::MILLI());
  execution.payout = (config.single_bonus * Decimal(multiplier)).quantize(betting_core::MILLI());
  execution.mode = mode;
  return execution;
}

// The profit a wave started at one multiple makes, 0 when none or negative.
Decimal profit_per_multiple(const PushWaveConfig& config) {
  const auto wave = simulate_push_wave_from_start(config, 1, Decimal(1));
  // No wave and a losing wave both become 0, which the start search tests for before dividing by
  // it.
  if (!wave || wave->wave_profit < Decimal(0)) return Decimal(0);
  return wave->wave_profit;
}

}  // namespace

QString push_wave_mode_text(PushWaveMode mode) {
  return mode == PushWaveMode::StageStart ? QStringLiteral("阶段起步") : QStringLiteral("奖金滚入");
}

PushWaveConfig build_push_wave_config(const nlohmann::ordered_json& params,
                                      const Decimal& base_cost, const Decimal& single_bonus,
                                      const std::optional<Decimal>& max_capital) {
  PushWaveConfig config;
  config.base_cost = base_cost;
  config.single_bonus = single_bonus;
  config.target_profit =
      scheme_multiplier_rules::to_milli(scheme_multiplier_rules::non_negative_profit(
          params, {"target_profit", "custom_target_profit"}));
  config.wave_periods = std::max<std::int64_t>(
      1, integer_param(params, {"wave_periods", "push_periods", "periods_per_wave"}, 3));
  config.max_stage_count =
      std::clamp<std::int64_t>(integer_param(params, {"max_stage_count"}, 10), 1, 100);
  // read when present, even as 0: no retry on the same stage
  const auto retries =
      betting_values::to_integer(betting_values::member(params, "max_retries_per_stage"));
  // A missing value gives 1 retry, 25 is cut to 10 and a negative number becomes 0.
  config.max_retries_per_stage = std::clamp<std::int64_t>(retries.value_or(1), 0, 10);
  config.max_capital = scheme_multiplier_rules::positive_capital(max_capital);
  return config;
}

bool push_wave_goal_completed(const PushWaveConfig& config, const Decimal& cumulative_profit) {
  // Landing exactly on the target counts as done, so with a target of 0 a break-even balance is
  // enough.
  return cumulative_profit >= config.target_profit;
}

// Rounds down and leaves the rest unstaked: 59 at a base cost of 20 is 2.95, so 2 multiples stake
// 40 and 19 stays out. An amount below one base cost gives no execution.
std::optional<PushWaveExecution> calculate_rollover_execution(const PushWaveConfig& config,
                                                              const Decimal& rollover_amount) {
  if (config.base_cost <= Decimal(0) || rollover_amount <= Decimal(0)) return std::nullopt;
  try {
    const Decimal raw = rollover_amount / config.base_cost;
    const auto multiple = betting_math::floor_int(raw);
    if (!multiple || *multiple < 1) return std::nullopt;
    return execution_at(config, *multiple, raw, PushWaveMode::Rollover);
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

std::optional<PushWavePlan> simulate_push_wave_from_start(const PushWaveConfig& config,
                                                          std::int64_t start_multiplier,
                                                          const Decimal& theoretical_multiplier) {
  // A bonus no larger than the cost can't make a profit on any hit, so such a wave isn't simulated
  // at all.
  if (config.base_cost <= Decimal(0) || config.single_bonus <= config.base_cost) {
    return std::nullopt;
  }
  try {
    PushWavePlan plan;
    // A start multiple below 1 is raised to 1, while the theoretical multiplier is recorded as the
    // caller gave it.
    plan.start_execution = execution_at(config, std::max<std::int64_t>(1, start_multiplier),
                                        theoretical_multiplier, PushWaveMode::StageStart);
    plan.executions.push_back(plan.start_execution);
    Decimal profit = plan.start_execution.payout - plan.start_execution.current_stake;
    // With cost 20, bonus 59 and two periods, the start earns 39; its payout buys 2 multiples,
    // which earn 78, so the wave makes 117. If any rollover fails there is no plan.
    for (std::int64_t period = 2; period <= config.wave_periods; ++period) {
      const auto next = calculate_rollover_execution(config, plan.executions.back().payout);
      if (!next) return std::nullopt;
      profit += next->payout - next->current_stake;
      plan.executions.push_back(*next);
    }
    plan.wave_profit = profit.quantize(betting_core::MILLI());
    return plan;
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

std::optional<PushWavePlan> calculate_push_wave_start_plan(const PushWaveConfig& config,
                                                           const Decimal& cumulative_profit,
                                                           std::int64_t minimum_multiplier,
                                                           std::int64_t max_multiplier) {
  if (config.single_bonus <= config.base_cost) return std::nullopt;
  try {
    const Decimal per_multiple = profit_per_multiple(config);
    if (per_multiple.is_zero()) return std::nullopt;
    const Decimal& target = config.target_profit;
    // Divides the missing profit by what a wave started at one multiple earns: 240 missing at 117
    // each is about 2.05. A target already met still yields 1, the smallest possible start.
    const Decimal raw =
        std::max(Decimal(1), std::max(Decimal(0), target - cumulative_profit) / per_multiple);
    // Fixed before the search and shared by every simulated wave, so the result shows the
    // estimate, such as 2.051, beside whichever whole multiple is chosen.
    const Decimal theoretical = raw.quantize(betting_core::MILLI());
    const auto wave_at = [&](std::int64_t multiple) {
      return simulate_push_wave_from_start(config, multiple, theoretical);
    };
    const std::int64_t lower = std::max<std::int64_t>(1, minimum_multiplier);
    const auto ceiling = betting_math::ceiling_int(raw);
    if (!ceiling) return std::nullopt;
    // A caller's minimum above the estimate lifts the upper bound too, so the range is never
    // inverted.
    std::int64_t upper = std::max(lower, *ceiling);
    if (upper > max_multiplier) return std::nullopt;
    // The estimate can be too high, because rounding down costs less in proportion at larger
    // stakes. In the example it suggests 3, but a start at 2 makes 78 + 195 = 273, which already
    // covers 240, so the search has to look below its upper bound.
    const auto least = betting_math::least_reaching_multiple(
        lower, upper, max_multiplier, [&](std::int64_t multiple) {
          return betting_math::probe_wave(wave_at(multiple), cumulative_profit, target);
        });
    if (!least) return std::nullopt;
    auto found = wave_at(*least);
    // Confirms that the wave exists and reaches the target, so a returned plan always meets it.
    if (betting_math::probe_wave(found, cumulative_profit, target) !=
        betting_math::SearchProbe::Reached) {
      return std::nullopt;
    }
    return found;
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

// Each branch uses only part of the input: a start reads the cumulative profit and the minimum
// multiplier, a rollover just the amount. For later periods the caller must therefore pass the
// previous payout, or nothing is returned for an amount of 0.
std::optional<PushWaveExecution> calculate_push_wave_execution(const PushWaveConfig& config,
                                                               std::int64_t wave_period,
                                                               const Decimal& cumulative_profit,
                                                               const Decimal& rollover_amount,
                                                               std::int64_t minimum_multiplier) {
  if (wave_period <= 1) {
    // Uses the default cap on start multiples; a start that would need more gives no execution.
    const auto plan = calculate_push_wave_start_plan(config, cumulative_profit, minimum_multiplier);
    if (!plan) return std::nullopt;
    return plan->start_execution;
  }
  return calculate_rollover_execution(config, rollover_amount);
}

}  // namespace push_wave_betting_calculator
