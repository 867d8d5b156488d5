#pragma once

#include "common/decimal.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// The layered push-wave method (层进推波) for smart betting, at the scheme's
// own stake tier: the start stake of a wave is the least one whose wave,
// every payout rolled into the next period, reaches the profit target.
// Amounts to 0.001, multiples up to 99 999, rollovers floored. The engine
// keeps the stage, wave and rollover bookkeeping.
namespace push_wave_betting_calculator {

inline constexpr std::int64_t kMaxStartMultiplier = 99'999;

struct PushWaveConfig {
  Decimal base_cost;
  Decimal single_bonus;
  Decimal target_profit;                   // >= 0, 0.001
  std::int64_t wave_periods = 3;           // >= 1
  std::int64_t max_stage_count = 10;       // 1..100, for the engine
  std::int64_t max_retries_per_stage = 1;  // 0..10, for the engine
  std::optional<Decimal> max_capital;      // > 0
};

enum class PushWaveMode { StageStart, Rollover };
// "阶段起步", "奖金滚入".
QString push_wave_mode_text(PushWaveMode mode);

struct PushWaveExecution {
  Decimal theoretical_multiplier;  // 0.001
  std::int64_t multiplier = 1;
  Decimal current_stake;  // 0.001
  Decimal payout;         // 0.001
  PushWaveMode mode = PushWaveMode::StageStart;
};

// One wave at the scheme's tier (not the calculator page's record of the
// same name, which spans all tiers at 0.000001).
struct PushWavePlan {
  PushWaveExecution start_execution;
  std::vector<PushWaveExecution> executions;  // the start first
  Decimal wave_profit;                        // sum of payout - stake, 0.001
};

PushWaveConfig build_push_wave_config(const nlohmann::ordered_json& params,
                                      const Decimal& base_cost, const Decimal& single_bonus,
                                      const std::optional<Decimal>& max_capital);
bool push_wave_goal_completed(const PushWaveConfig& config, const Decimal& cumulative_profit);
std::optional<PushWaveExecution> calculate_rollover_execution(const PushWaveConfig& config,
                                                              const Decimal& rollover_amount);
std::optional<PushWavePlan> simulate_push_wave_from_start(const PushWaveConfig& config,
                                                          std::int64_t start_multiplier,
                                                          const Decimal& theoretical_multiplier);
std::optional<PushWavePlan> calculate_push_wave_start_plan(
    const PushWaveConfig& config, const Decimal& cumulative_profit,
    std::int64_t minimum_multiplier = 1, std::int64_t max_multiplier = kMaxStartMultiplier);
// Wave period 1 (or below): the start of a wave; later periods: the rollover
// of the previous hit's payout.
std::optional<PushWaveExecution> calculate_push_wave_execution(const PushWaveConfig& config,
                                                               std::int64_t wave_period,
                                                               const Decimal& cumulative_profit,
                                                               const Decimal& rollover_amount,
                                                               std::int64_t minimum_multiplier = 1);

}  // namespace push_wave_betting_calculator
