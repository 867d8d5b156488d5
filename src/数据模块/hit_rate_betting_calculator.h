#pragma once

#include "数据模块/scheme_multiplier_rules.h"

#include "common/decimal.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// The hit-rate method (命中率倍投): a cycle ends once its hit rate has
// reached the expected rate and its profit the target. Before each period the
// missing profit is spread over the fewest consecutive hits that would lift
// the rate to the expected one. Works at the scheme's own stake tier.
namespace hit_rate_betting_calculator {

struct HitRateConfig {
  Decimal base_cost;                        // one-multiple cost of a period
  Decimal single_bonus;                     // one-multiple payout of a hit
  Decimal expected_rate;                    // 0.01..1
  Decimal target_profit;                    // >= 0, 0.001
  std::optional<std::int64_t> max_periods;  // > 0
  std::optional<Decimal> max_capital;       // > 0
  bool math_stop = false;                   // stop once the rate can no longer be reached
};

using HitRateExecution = scheme_multiplier_rules::SchemeExecution;
using HitRateWorstPath = scheme_multiplier_rules::WorstPath;

using HitRateStop = scheme_multiplier_rules::CycleStop;

struct HitRateStopResult {
  HitRateStop code = HitRateStop::None;
  QString message;  // always empty
  // "max_periods": the limit; "unreachable": the periods left and the best
  // rate still possible (not quantized).
  std::optional<std::int64_t> max_periods;
  std::optional<std::int64_t> remaining_periods;
  std::optional<Decimal> max_rate;
};

// The value's text as a decimal (`fallback` when unreadable); above 1 it is a
// percentage; held to 0.01..1.
Decimal normalize_expected_rate(const nlohmann::ordered_json& value,
                                const Decimal& fallback = Decimal::parse("0.50"));
Decimal auto_target_profit(const Decimal& base_cost, const Decimal& single_bonus);
Decimal target_profit_from_params(const nlohmann::ordered_json& params, const Decimal& base_cost,
                                  const Decimal& single_bonus);
HitRateConfig build_hit_rate_config(const nlohmann::ordered_json& params, const Decimal& base_cost,
                                    const Decimal& single_bonus,
                                    std::optional<std::int64_t> max_periods,
                                    const std::optional<Decimal>& max_capital, bool math_stop);

// The fewest further consecutive hits that lift h hits in n periods to the
// rate, never less than 1.
std::int64_t remaining_periods_to_expected_rate(std::int64_t hit_count,
                                                std::int64_t completed_count,
                                                const Decimal& expected_rate);
Decimal raw_hit_rate_multiplier(const HitRateConfig& config, std::int64_t hit_count,
                                std::int64_t completed_count, const Decimal& cumulative_profit);
std::optional<HitRateExecution> calculate_hit_rate_execution(const HitRateConfig& config,
                                                             std::int64_t hit_count,
                                                             std::int64_t completed_count,
                                                             const Decimal& cumulative_profit,
                                                             std::int64_t minimum_multiplier = 1);

bool hit_rate_reached(std::int64_t hit_count, std::int64_t completed_count,
                      const Decimal& expected_rate);
bool is_hit_rate_success(const HitRateConfig& config, std::int64_t hit_count,
                         std::int64_t completed_count, const Decimal& cumulative_profit);
bool hit_rate_unreachable(const HitRateConfig& config, std::int64_t hit_count,
                          std::int64_t completed_count);
HitRateStopResult stop_after_result(const HitRateConfig& config, std::int64_t hit_count,
                                    std::int64_t completed_count, const Decimal& cumulative_profit);

// Every remaining period missing, from the given start.
HitRateWorstPath simulate_worst_path(const HitRateConfig& config, std::int64_t start_hit_count = 0,
                                     std::int64_t start_completed_count = 0,
                                     const Decimal& start_profit = Decimal(0),
                                     std::int64_t minimum_multiplier = 1);

}  // namespace hit_rate_betting_calculator
