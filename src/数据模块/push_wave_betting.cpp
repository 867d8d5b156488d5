/*
 * Plans push waves across all stake tiers and, separately, tracks progress through the stages. The
 * start search estimates a multiple for each tier, then tests candidates by simulating complete
 * waves, whose later stakes come from the rollover choice, rounded down to what the last payout
 * can cover. Progress is passed in and a changed copy returned, so the caller has to keep that
 * copy for the next outcome. Decimal overflow in the tier searches ends as an empty result or a
 * skipped tier.
 */
#include "数据模块/push_wave_betting.h"

#include "数据模块/betting_math.h"

#include <algorithm>

namespace push_wave_betting {

namespace {

using betting_core::BettingExecution;

// Stake and payout are rounded after multiplying, so the rounding error doesn't grow with the
// multiple. The theoretical multiplier is kept at full precision.
BettingExecution execution_at(const QString& name, const Decimal& unit_stake, const Decimal& cost,
                              const Decimal& bonus, std::int64_t multiple,
                              const Decimal& theoretical) {
  BettingExecution execution;
  execution.theoretical_multiplier = theoretical;
  execution.stake_name = name;
  execution.unit_stake = unit_stake;
  execution.integer_multiplier = multiple;
  execution.current_stake = (cost * Decimal(multiple)).quantize(betting_core::MILLI());
  execution.payout = (bonus * Decimal(multiple)).quantize(betting_core::MICRO());
  return execution;
}

}  // namespace

// A hit chance of 0.5 over 3 periods gives 0.125; zero or negative periods count as one.
Decimal push_wave_success_probability(const Decimal& hit_probability, std::int64_t push_periods) {
  const Decimal p = betting_math::clamp(hit_probability, Decimal(0), Decimal(1));
  return betting_math::integer_power(p, std::max<std::int64_t>(1, push_periods));
}

std::optional<Decimal> expected_wave_attempts(const Decimal& success_probability) {
  const Decimal p = betting_math::clamp(success_probability, Decimal(0), Decimal(1));
  // Must come before the division. A success chance of 0.125 gives 8 attempts, while a chance of 0
  // has no finite answer.
  if (p.is_zero()) return std::nullopt;
  return Decimal(1) / p;
}

PushWaveTransition advance_push_wave_progress(const PushWaveProgress& progress,
                                              const QString& outcome, std::int64_t push_periods,
                                              std::int64_t max_stages, bool stay_on_stage) {
  PushWaveTransition transition{progress, {}, false, false};
  const bool hit = outcome == QStringLiteral("中");
  // Returns before any counter moves, so an unknown outcome isn't counted as a completed period.
  if (!hit && outcome != QStringLiteral("挂")) return transition;
  const std::int64_t n = std::max<std::int64_t>(1, push_periods);
  const std::int64_t stages = std::max<std::int64_t>(1, max_stages);
  PushWaveProgress& next = transition.progress;
  ++next.completed_periods;
  if (hit) {
    // A hit in the last period reports completion but doesn't reset the wave: period and hits both
    // stay at n, and a further hit would report completion again. Starting the next wave is left
    // to the caller.
    if (progress.wave_period >= n) {
      next.wave_period = n;
      next.consecutive_hits = n;
      transition.wave_completed = true;
      transition.action = QStringLiteral("完成 %1 连中").arg(n);
    } else {
      ++next.wave_period;
      ++next.consecutive_hits;
      transition.action = QStringLiteral("奖金滚入下一期");
    }
    return transition;
  }
  // A miss in any period ends the wave and sends it back to period 1, whatever happens to the
  // stage.
  next.wave_period = 1;
  next.consecutive_hits = 0;
  ++next.failed_waves;
  // Tested before the stage limit, so staying on the final stage doesn't set stage_limit_reached.
  if (stay_on_stage) {
    transition.action = QStringLiteral("原层踏步，重新推波");
  } else if (progress.stage >= stages) {
    // The stage number is left as it is; the flag alone tells the caller that no higher stage is
    // available.
    transition.stage_limit_reached = true;
    transition.action = QStringLiteral("达到最大阶段");
  } else {
    next.stage = progress.stage + 1;
    transition.action = QStringLiteral("升至第 %1 阶段").arg(next.stage);
  }
  return transition;
}

// Rounds down, so no new money is added. With 110 available, a tier costing 20 uses 100 and one
// costing 10 uses all 110, so the second wins. If every tier costs more than the amount, there is
// no rollover.
std::optional<BettingExecution> select_rollover_execution(
    const betting_core::StakeOptions& stake_options, const Decimal& odds_prize,
    std::int64_t plan_count, const Decimal& available_amount) {
  if (plan_count <= 0 || odds_prize <= Decimal(0) || available_amount <= Decimal(0)) {
    return std::nullopt;
  }
  std::optional<BettingExecution> best;
  try {
    for (const auto& option : stake_options) {
      const Decimal cost = Decimal(plan_count) * option.unit_stake;
      if (cost <= Decimal(0)) continue;
      const Decimal raw = available_amount / cost;
      const auto multiple = betting_math::floor_int(raw);
      if (!multiple || *multiple < 1) continue;
      const Decimal bonus = betting_core::payout_from_unit_stake(odds_prize, option.unit_stake);
      // The unrounded quotient is kept as the theoretical multiplier, showing how much the
      // rounding down gave up.
      auto candidate = execution_at(option.name, option.unit_stake, cost, bonus, *multiple, raw);
      // the most of the payout reused without exceeding it
      if (!best || betting_core::better_execution(-candidate.current_stake, candidate,
                                                  -best->current_stake, *best)) {
        best = std::move(candidate);
      }
    }
  } catch (const DecimalError&) {
    // The try block surrounds the loop, so an overflow in one tier ends the whole choice, not just
    // that tier.
    return std::nullopt;
  }
  return best;
}

std::optional<PushWavePlan> simulate_successful_push_wave(
    const betting_core::StakeOptions& stake_options, const Decimal& odds_prize,
    std::int64_t plan_count, std::int64_t push_periods, const BettingExecution& start_execution) {
  PushWavePlan plan;
  plan.start_execution = start_execution;
  plan.executions.push_back(start_execution);
  Decimal profit = start_execution.payout - start_execution.current_stake;
  // The start is period 1, so the loop adds at most push_periods - 1 rollovers, each fed by the
  // payout just before it.
  for (std::int64_t period = 2; period <= std::max<std::int64_t>(1, push_periods); ++period) {
    auto next = select_rollover_execution(stake_options, odds_prize, plan_count,
                                          plan.executions.back().payout);
    if (!next) return std::nullopt;
    profit += next->payout - next->current_stake;
    plan.executions.push_back(std::move(*next));
  }
  try {
    plan.wave_profit = profit.quantize(betting_core::MICRO());
  } catch (const DecimalError&) {
    return std::nullopt;
  }
  return plan;
}

std::optional<PushWavePlan> select_push_wave_start_plan(
    const betting_core::StakeOptions& stake_options, const Decimal& odds_prize,
    std::int64_t plan_count, std::int64_t push_periods, const Decimal& cumulative_profit,
    const Decimal& target_profit, std::int64_t max_multiplier) {
  if (plan_count <= 0 || odds_prize <= Decimal(0) || push_periods <= 0) return std::nullopt;
  // Once the target is already met this is 0, and the estimate below falls back to one multiple.
  const Decimal required = std::max(Decimal(0), target_profit - cumulative_profit);
  std::optional<PushWavePlan> best;
  for (const auto& option : stake_options) {
    try {
      const Decimal cost = Decimal(plan_count) * option.unit_stake;
      const Decimal bonus = betting_core::payout_from_unit_stake(odds_prize, option.unit_stake);
      if (cost <= Decimal(0) || bonus <= cost) continue;
      // the profit per multiple if every payout compounded without rounding
      const Decimal ideal =
          bonus * betting_math::integer_power(bonus / cost, push_periods - 1) - cost;
      if (ideal <= Decimal(0)) continue;
      // With cost 10, bonus 30 and 3 periods, the ideal profit is 30 × 9 - 10 = 260, so a need of
      // 1000 gives about 3.85 and the search opens with an upper multiple of 4.
      const Decimal raw = std::max(Decimal(1), required / ideal);
      const auto ceiling = betting_math::ceiling_int(raw);
      if (!ceiling) continue;
      const std::int64_t upper = std::max<std::int64_t>(1, *ceiling);
      // Stops here when the estimate alone is past the cap, sparing the simulations.
      if (upper > max_multiplier) continue;
      const auto wave_at = [&](std::int64_t multiple) {
        // Only the start is tied to this tier; the rollovers after it choose among all tiers.
        return simulate_successful_push_wave(
            stake_options, odds_prize, plan_count, push_periods,
            execution_at(option.name, option.unit_stake, cost, bonus, multiple, raw));
      };
      const auto least = betting_math::least_reaching_multiple(
          1, upper, max_multiplier, [&](std::int64_t multiple) {
            return betting_math::probe_wave(wave_at(multiple), cumulative_profit, target_profit);
          });
      if (!least) continue;
      auto found = wave_at(*least);
      // Simulates and tests the chosen multiple again, so that found is known to hold a wave
      // reaching the target before it is dereferenced below.
      if (betting_math::probe_wave(found, cumulative_profit, target_profit) !=
          betting_math::SearchProbe::Reached) {
        continue;
      }
      const auto& start = found->start_execution;
      if (!best || betting_core::better_execution(start.current_stake, start,
                                                  best->start_execution.current_stake,
                                                  best->start_execution)) {
        best = std::move(found);
      }
    } catch (const DecimalError&) {
      // a tier whose amounts leave the 28 digits cannot start the wave
    }
  }
  return best;
}

}  // namespace push_wave_betting
