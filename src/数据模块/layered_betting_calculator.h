#pragma once

#include "数据模块/scheme_multiplier_rules.h"

#include "common/decimal.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// The layered method (层进倍投) for smart betting: the multiple of the next
// period from the cycle's profit, its successful groups and the current group
// target, at the scheme's own stake tier. The engine keeps the stage and
// group bookkeeping; the profit target is always the custom one.
namespace layered_betting_calculator {

struct LayeredConfig {
  Decimal base_cost;
  Decimal single_bonus;
  Decimal target_profit;                           // >= 0, 0.001
  std::int64_t stage_periods = 3;                  // >= 1
  std::int64_t target_success_groups = 1;          // >= 1
  std::int64_t added_groups_per_failed_stage = 1;  // >= 1
  std::int64_t max_stage_count = 10;               // 1..100
  std::optional<Decimal> max_capital;              // > 0
};

using LayeredExecution = scheme_multiplier_rules::SchemeExecution;

LayeredConfig build_layered_config(const nlohmann::ordered_json& params, const Decimal& base_cost,
                                   const Decimal& single_bonus,
                                   const std::optional<Decimal>& max_capital);
// Without a group count only the profit goal is checked.
bool layered_goal_completed(const LayeredConfig& config, const Decimal& cumulative_profit,
                            std::optional<std::int64_t> successful_groups = std::nullopt);
// A target of none or 0 groups means the configuration's.
Decimal raw_layered_multiplier(const LayeredConfig& config, const Decimal& cumulative_profit,
                               std::int64_t successful_groups = 0,
                               std::optional<std::int64_t> target_success_groups = std::nullopt);
std::optional<LayeredExecution> calculate_layered_execution(
    const LayeredConfig& config, const Decimal& cumulative_profit,
    std::int64_t minimum_multiplier = 1, std::int64_t successful_groups = 0,
    std::optional<std::int64_t> target_success_groups = std::nullopt);

}  // namespace layered_betting_calculator
