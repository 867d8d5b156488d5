#pragma once

#include "common/decimal.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/hit_rate_betting_calculator.h"
#include "数据模块/layered_betting_calculator.h"
#include "数据模块/middle_recovery_betting_calculator.h"
#include "数据模块/push_wave_betting_calculator.h"
#include "数据模块/scientific_betting_core.h"

#include <cstdint>
#include <optional>
#include <vector>

// What a scheme costs and pays per multiple, and the calculator configuration
// its formula method runs with: the actual figures from the current number
// package, the formula ones from the count frozen at the scheme's creation.
// Below both the round's preparation and the step after each result.
namespace betting_scheme_figures {

using betting_scheme::BettingScheme;

// Actual figures, from the scheme's current bet count.
Decimal unit_stake(const BettingScheme& scheme);
Decimal base_cost(const BettingScheme& scheme);
Decimal single_bonus(const BettingScheme& scheme);
// Formula figures, from the frozen count.
Decimal formula_unit_stake(const BettingScheme& scheme);
Decimal formula_base_cost(const BettingScheme& scheme);
Decimal formula_single_bonus(const BettingScheme& scheme);

struct FormulaSettlement {
  Decimal payout;  // 0.001
  Decimal profit;  // payout − stake, 0.001
  bool operator==(const FormulaSettlement&) const = default;
};
// One period of the round's strategy ledger at a multiple (0 counts as 1).
FormulaSettlement formula_settlement(const BettingScheme& scheme, std::int64_t multiplier,
                                     bool is_hit);

std::optional<std::int64_t> hit_rate_period_limit(const BettingScheme& scheme);
std::optional<std::int64_t> middle_recovery_period_limit(const BettingScheme& scheme);

hit_rate_betting_calculator::HitRateConfig build_hit_rate_config(const BettingScheme& scheme);
middle_recovery_betting_calculator::MiddleRecoveryConfig build_middle_recovery_config(
    const BettingScheme& scheme);
scientific_betting_core::TargetHitsConfig build_target_hits_config(const BettingScheme& scheme);
layered_betting_calculator::LayeredConfig build_layered_config(const BettingScheme& scheme);
push_wave_betting_calculator::PushWaveConfig build_push_wave_config(const BettingScheme& scheme);

// Positions 0 … star − 1, the star held to 1..5.
std::vector<int> infer_position_indices(const BettingScheme& scheme);

}  // namespace betting_scheme_figures
