#pragma once

#include "common/decimal.h"
#include "common/金额文本.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The limits of one betting round ("本轮归档重算"): before every bet and
// after every judged issue the engine asks whether the round must be archived
// and started over. The first limit that applies gives the reason.
namespace betting_cycle_bounds {

// What the limits look at in the scheme's runtime state.
struct RoundPosition {
  QString betting_method;  // normalised
  // A table method without its saved table (empty when it has one).
  QString fixed_strategy_missing_reason;
  std::int64_t current_round = 1;
  Decimal cycle_profit;
  std::int64_t consecutive_miss = 0;
  Decimal push_wave_rollover_amount;
  // Bet amounts of the scheme's undrawn real orders (amount and multiple above 0).
  Decimal unsettled_real_exposure;
  // Asked only when the scheme has math_stop set.
  std::function<bool()> mathematically_unreachable;
};

// The reason text, empty while the round goes on. Without `next_bet_amount`
// only limits already reached are tested; with it, the capital the coming
// bet needs is tested as well.
QString cycle_boundary_reason(const betting_scheme::BettingScheme& scheme,
                              const RoundPosition& position,
                              const std::optional<Decimal>& next_bet_amount);

// The unreachability text of a method.
QString unreachable_reason(const QString& betting_method);

// The test for the fixed-amount and table methods: with the executed
// multiple m the net of a hit is (single bonus − base cost) × m; a round loss
// that this net cannot cover is unreachable unless the next multiple m2 (when
// it is larger) covers it.
bool net_cannot_cover_loss(const Decimal& single_bonus, const Decimal& base_cost,
                           std::int64_t multiple, const Decimal& cycle_profit,
                           const std::function<std::int64_t()>& next_execution_multiple);

// An amount with exactly three decimals ("12.500").

}  // namespace betting_cycle_bounds
