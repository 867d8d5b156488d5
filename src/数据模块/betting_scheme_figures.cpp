/*
 * Prices a scheme and hands the prices to the calculators' config builders. Two parallel sets of
 * figures exist: the actual ones start from bet_count, the formula ones from formula_bet_count().
 * formula_settlement and the config builders use only the formula set, so a changed number package
 * does not move the multiples. Capital cap and period limit come from the dispatcher, which drops
 * them when their switch is off or the value is not positive. No state is kept; each call computes
 * again from the scheme.
 */
#include "数据模块/betting_scheme_figures.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_strategy_dispatcher.h"

#include <algorithm>

namespace betting_scheme_figures {

// A negative bet count is priced as 0 bets.
Decimal unit_stake(const BettingScheme& scheme) {
  return betting_core::amount_unit_stake(scheme.amount_mode, scheme.custom_amount,
                                         std::max<std::int64_t>(scheme.bet_count, 0));
}

Decimal base_cost(const BettingScheme& scheme) {
  return betting_core::base_bet_amount(scheme.amount_mode, scheme.custom_amount,
                                       std::max<std::int64_t>(scheme.bet_count, 0));
}

// The bonus grows from the stake of a single bet, not from the cost of the whole package, so it
// must not be given base_cost.
Decimal single_bonus(const BettingScheme& scheme) {
  return betting_core::payout_from_star_and_unit_stake(scheme.odds_prize, scheme.star_level,
                                                       unit_stake(scheme));
}

Decimal formula_unit_stake(const BettingScheme& scheme) {
  return betting_core::amount_unit_stake(scheme.amount_mode, scheme.custom_amount,
                                         scheme.formula_bet_count());
}

Decimal formula_base_cost(const BettingScheme& scheme) {
  return betting_core::base_bet_amount(scheme.amount_mode, scheme.custom_amount,
                                       scheme.formula_bet_count());
}

Decimal formula_single_bonus(const BettingScheme& scheme) {
  return betting_core::payout_from_star_and_unit_stake(scheme.odds_prize, scheme.star_level,
                                                       formula_unit_stake(scheme));
}

// Stake and payout are each rounded to 0.001 before they are subtracted, so profit agrees with the
// rounded amounts. With a base cost of 2, a single bonus of 19.6 and multiple 3, a hit gives
// payout 58.8 and profit 52.8; a miss gives 0 and −6.
FormulaSettlement formula_settlement(const BettingScheme& scheme, std::int64_t multiplier,
                                     bool is_hit) {
  const Decimal m(std::max<std::int64_t>(1, multiplier));
  const Decimal& milli = betting_core::MILLI();
  const Decimal stake = (formula_base_cost(scheme) * m).quantize(milli);
  const Decimal payout =
      is_hit ? (formula_single_bonus(scheme) * m).quantize(milli) : Decimal(0).quantize(milli);
  return {payout, (payout - stake).quantize(milli)};
}

// Nothing means no limit, not a limit of 0.
std::optional<std::int64_t> hit_rate_period_limit(const BettingScheme& scheme) {
  return betting_strategy_dispatcher::positive_period_limit(scheme);
}

std::optional<std::int64_t> middle_recovery_period_limit(const BettingScheme& scheme) {
  return betting_strategy_dispatcher::positive_period_limit(scheme);
}

hit_rate_betting_calculator::HitRateConfig build_hit_rate_config(const BettingScheme& scheme) {
  return hit_rate_betting_calculator::build_hit_rate_config(
      scheme.betting_params, formula_base_cost(scheme), formula_single_bonus(scheme),
      hit_rate_period_limit(scheme), betting_strategy_dispatcher::capital_cap(scheme),
      scheme.math_stop);
}

middle_recovery_betting_calculator::MiddleRecoveryConfig build_middle_recovery_config(
    const BettingScheme& scheme) {
  return middle_recovery_betting_calculator::build_middle_recovery_config(
      scheme.betting_params, formula_base_cost(scheme), formula_single_bonus(scheme),
      middle_recovery_period_limit(scheme), betting_strategy_dispatcher::capital_cap(scheme),
      scheme.math_stop);
}

// This config carries neither capital cap nor period limit; the dispatcher's preview of the method
// applies both itself.
scientific_betting_core::TargetHitsConfig build_target_hits_config(const BettingScheme& scheme) {
  return scientific_betting_core::build_target_hits_config(
      scheme.betting_params, formula_base_cost(scheme), formula_single_bonus(scheme));
}

// The layered and push-wave configs take the capital cap but no period limit and no math_stop.
layered_betting_calculator::LayeredConfig build_layered_config(const BettingScheme& scheme) {
  return layered_betting_calculator::build_layered_config(
      scheme.betting_params, formula_base_cost(scheme), formula_single_bonus(scheme),
      betting_strategy_dispatcher::capital_cap(scheme));
}

push_wave_betting_calculator::PushWaveConfig build_push_wave_config(const BettingScheme& scheme) {
  return push_wave_betting_calculator::build_push_wave_config(
      scheme.betting_params, formula_base_cost(scheme), formula_single_bonus(scheme),
      betting_strategy_dispatcher::capital_cap(scheme));
}

// Star 3 gives {0, 1, 2}, star 0 gives {0} and star 9 gives {0, 1, 2, 3, 4}, so the list is never
// empty.
std::vector<int> infer_position_indices(const BettingScheme& scheme) {
  const int star = std::clamp(scheme.star_level, 1, 5);
  std::vector<int> positions(static_cast<std::size_t>(star));
  for (int i = 0; i < star; ++i) positions[static_cast<std::size_t>(i)] = i;
  return positions;
}

}  // namespace betting_scheme_figures
