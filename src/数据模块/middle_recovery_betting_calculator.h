/*
 * Declares the settings, results and calculations of the recovery cycle. A caller turns loose
 * parameters into a config once with build_middle_recovery_config, which brings them into the
 * ranges noted on the fields, then passes that config with its own counts of hits, misses and
 * completed periods to the other functions. The functions trust those ranges only in part: several
 * clamp again, so a config filled by hand still gives a goal of at least one hit.
 */
#pragma once

#include "数据模块/scheme_multiplier_rules.h"

#include "common/decimal.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// The middle-recovery method (中挂倍投): a cycle ends once its hits lead its
// misses by the required lead and its profit has reached the target. Every
// miss asks for one more hit (and, with the automatic target, one more hit's
// profit). Works at the scheme's own stake tier.
namespace middle_recovery_betting_calculator {

// Custom holds the profit target fixed; Auto raises it with the hit goal, so a miss raises it as
// well.
enum class MiddleRecoveryTargetMode { Auto, Custom };
// "auto", "custom".
QString target_mode_text(MiddleRecoveryTargetMode mode);

// Read-only input to the calculations; the running counts and profit are passed beside it, so one
// config can serve many cycles.
struct MiddleRecoveryConfig {
  // The stake at multiple 1; not above 0 gives a raw multiplier of 0.
  Decimal base_cost;
  // Must exceed base_cost, since their difference is the profit one hit brings at multiple 1.
  Decimal single_bonus;
  Decimal profit_ratio = Decimal(1);  // >= 0; 1 means 100 %
  Decimal custom_target_profit;       // >= 0
  MiddleRecoveryTargetMode target_mode = MiddleRecoveryTargetMode::Auto;
  // With no misses this is the hit goal itself; each miss adds one to it.
  std::int64_t required_lead_count = 1;     // 1..100
  std::optional<std::int64_t> max_periods;  // > 0
  // Of the functions here only simulate_worst_path applies it; stop_after_result does not.
  std::optional<Decimal> max_capital;       // > 0
  // Enables the early stop when too few periods are left; it has no effect without max_periods.
  bool math_stop = false;
};

using MiddleRecoveryExecution = scheme_multiplier_rules::SchemeExecution;
using MiddleRecoveryWorstPath = scheme_multiplier_rules::WorstPath;

using MiddleRecoveryStop = scheme_multiplier_rules::CycleStop;

// The optional fields are filled only for the code named beside them and are otherwise empty.
struct MiddleRecoveryStopResult {
  MiddleRecoveryStop code = MiddleRecoveryStop::None;
  QString message;                                // always empty
  std::optional<std::int64_t> max_periods;        // "max_periods"
  std::optional<std::int64_t> remaining_periods;  // "unreachable"
  std::optional<std::int64_t> remaining_hits;     // "unreachable"
};

// The value's text as a decimal (`fallback` when unreadable); above 1 a
// percentage; negative values become 0; no upper bound.
Decimal normalize_profit_ratio(const nlohmann::ordered_json& value,
                               const Decimal& fallback = Decimal(1));
MiddleRecoveryTargetMode normalize_target_mode(const nlohmann::ordered_json& value);

std::int64_t target_hits_for_progress(std::int64_t miss_count, std::int64_t required_lead = 1);
Decimal target_profit_for(const MiddleRecoveryConfig& config, std::int64_t target_hits);
std::int64_t remaining_hits_needed(std::int64_t target_hits, std::int64_t hit_count,
                                   const Decimal& cumulative_profit, const Decimal& target_profit);
bool goal_completed(std::int64_t target_hits, std::int64_t hit_count,
                    const Decimal& cumulative_profit, const Decimal& target_profit);

// Unrounded; 0 means there is no stake to work out, not a multiple of zero.
Decimal raw_middle_recovery_multiplier(const MiddleRecoveryConfig& config, std::int64_t hit_count,
                                       std::int64_t miss_count, const Decimal& cumulative_profit);
// Empty when the decimal arithmetic fails.
std::optional<MiddleRecoveryExecution> calculate_middle_recovery_execution(
    const MiddleRecoveryConfig& config, std::int64_t hit_count, std::int64_t miss_count,
    const Decimal& cumulative_profit, std::int64_t minimum_multiplier = 1);
MiddleRecoveryConfig build_middle_recovery_config(const nlohmann::ordered_json& params,
                                                  const Decimal& base_cost,
                                                  const Decimal& single_bonus,
                                                  std::optional<std::int64_t> max_periods,
                                                  const std::optional<Decimal>& max_capital,
                                                  bool math_stop);

bool middle_recovery_unreachable(const MiddleRecoveryConfig& config, std::int64_t hit_count,
                                 std::int64_t miss_count, std::int64_t completed_count,
                                 const Decimal& cumulative_profit);
// Meant for after a result: the counts must already include it, as the period limit is met at
// completed_count >= max_periods.
MiddleRecoveryStopResult stop_after_result(const MiddleRecoveryConfig& config,
                                           std::int64_t hit_count, std::int64_t miss_count,
                                           std::int64_t completed_count,
                                           const Decimal& cumulative_profit);

// The starting values let the simulation continue a cycle in progress; the defaults begin a new
// one.
MiddleRecoveryWorstPath simulate_worst_path(const MiddleRecoveryConfig& config,
                                            std::int64_t start_hit_count = 0,
                                            std::int64_t start_miss_count = 0,
                                            std::int64_t start_completed_count = 0,
                                            const Decimal& start_profit = Decimal(0),
                                            std::int64_t minimum_multiplier = 1);

}  // namespace middle_recovery_betting_calculator
