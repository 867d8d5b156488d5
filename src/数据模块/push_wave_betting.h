#pragma once

#include "数据模块/betting_core.h"
#include "数据模块/push_betting.h"

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <optional>

// The 层进推波 tab of the betting calculators: wave probabilities, the
// capital a wave needs when won money is staked again, the progress through
// stages, and the rollover and start search over all eight stake tiers
// (payouts to 0.000001, multiples up to 10^9). Smart betting uses
// push_wave_betting_calculator instead, at the scheme's own tier.
namespace push_wave_betting {

inline constexpr std::int64_t kMaxStartMultiplier = push_betting::MAX_START_MULTIPLIER;

struct PushWaveProgress {
  std::int64_t stage = 1;
  std::int64_t wave_period = 1;
  std::int64_t consecutive_hits = 0;
  std::int64_t failed_waves = 0;  // counted across stages
  std::int64_t completed_periods = 0;
  friend bool operator==(const PushWaveProgress&, const PushWaveProgress&) = default;
};

struct PushWaveTransition {
  PushWaveProgress progress;
  QString action;
  bool wave_completed = false;
  bool stage_limit_reached = false;
};

// One wave over all tiers, payouts and wave profit to 0.000001: the record
// the static push table builds its waves from (not smart betting's record of
// the same name, which stays at the scheme's tier).
using PushWavePlan = push_betting::PushWavePlan;

// p^max(1, n), p held to 0..1.
Decimal push_wave_success_probability(const Decimal& hit_probability, std::int64_t push_periods);
// 1 / p, p held to 0..1; nothing for 0.
std::optional<Decimal> expected_wave_attempts(const Decimal& success_probability);
// max(0, next stake - cumulative profit); the static push table needs it too.
using push_betting::push_wave_capital_occupation;
// Outcomes are "中" and "挂"; any other text changes nothing.
PushWaveTransition advance_push_wave_progress(const PushWaveProgress& progress,
                                              const QString& outcome, std::int64_t push_periods,
                                              std::int64_t max_stages, bool stay_on_stage = false);

// The tier that reuses the most of `available_amount` without exceeding it.
std::optional<betting_core::BettingExecution> select_rollover_execution(
    const betting_core::StakeOptions& stake_options, const Decimal& odds_prize,
    std::int64_t plan_count, const Decimal& available_amount);
std::optional<PushWavePlan> simulate_successful_push_wave(
    const betting_core::StakeOptions& stake_options, const Decimal& odds_prize,
    std::int64_t plan_count, std::int64_t push_periods,
    const betting_core::BettingExecution& start_execution);
// The cheapest start over the tiers whose wave reaches the target.
std::optional<PushWavePlan> select_push_wave_start_plan(
    const betting_core::StakeOptions& stake_options, const Decimal& odds_prize,
    std::int64_t plan_count, std::int64_t push_periods, const Decimal& cumulative_profit,
    const Decimal& target_profit, std::int64_t max_multiplier = kMaxStartMultiplier);

}  // namespace push_wave_betting
