#pragma once

#include "数据模块/scheme_multiplier_rules.h"

#include "common/decimal.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// The M-of-N plan with amounts: a configuration read from scheme parameters
// and a multiple that spreads only the recovery of the cycle's loss over the
// hits still needed. The probability side is mn_betting.
namespace mn_betting_calculator {

struct MnConfig {
  Decimal base_cost;
  Decimal single_bonus;
  std::int64_t total_periods = 1;  // N, >= 1
  std::int64_t target_hits = 1;    // M, 1..N
  bool extension_on_unreachable = true;
  std::optional<Decimal> max_capital;  // > 0
};

using MnExecution = scheme_multiplier_rules::SchemeExecution;

MnConfig build_mn_config(const nlohmann::ordered_json& params, const Decimal& base_cost,
                         const Decimal& single_bonus, const std::optional<Decimal>& max_capital);
std::optional<MnExecution> calculate_mn_execution(const MnConfig& config, std::int64_t hit_count,
                                                  const Decimal& cumulative_profit,
                                                  std::int64_t minimum_multiplier = 1);

}  // namespace mn_betting_calculator
