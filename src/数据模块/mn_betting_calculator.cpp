#include "数据模块/mn_betting_calculator.h"

#include "数据模块/betting_values.h"

#include <algorithm>

namespace mn_betting_calculator {

namespace {

using scheme_multiplier_rules::integer_param;

}  // namespace

MnConfig build_mn_config(const nlohmann::ordered_json& params, const Decimal& base_cost,
                         const Decimal& single_bonus, const std::optional<Decimal>& max_capital) {
  MnConfig config;
  config.base_cost = base_cost;
  config.single_bonus = single_bonus;
  config.total_periods =
      std::max<std::int64_t>(1, integer_param(params, {"total_periods", "plan_total_periods"}, 1));
  config.target_hits = std::clamp<std::int64_t>(
      integer_param(params, {"target_hits", "plan_target_hits"}, 1), 1, config.total_periods);
  const auto& extension = betting_values::member(params, "extension_on_unreachable");
  config.extension_on_unreachable = extension.is_null() || betting_values::truthy(extension);
  config.max_capital = scheme_multiplier_rules::positive_capital(max_capital);
  return config;
}

std::optional<MnExecution> calculate_mn_execution(const MnConfig& config, std::int64_t hit_count,
                                                  const Decimal& cumulative_profit,
                                                  std::int64_t minimum_multiplier) {
  const std::int64_t remaining =
      std::max<std::int64_t>(0, config.target_hits - std::max<std::int64_t>(0, hit_count));
  const Decimal net = config.single_bonus - config.base_cost;
  if (remaining == 0 || config.base_cost <= Decimal(0) || net <= Decimal(0)) return std::nullopt;
  try {
    // only the loss so far is recovered; no profit target is spread
    const Decimal loss = std::max(Decimal(0), -cumulative_profit);
    const Decimal raw = std::max(Decimal(1), loss / Decimal(remaining) / net);
    return scheme_multiplier_rules::execution_for_raw(config.base_cost, config.single_bonus, raw,
                                                      minimum_multiplier);
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

}  // namespace mn_betting_calculator
