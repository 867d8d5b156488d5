#pragma once

#include "common/decimal.h"

#include <cstdint>
#include <functional>
#include <optional>

// Small decimal helpers the money-management cores share: whole multiples
// taken from exact multiples, and integer powers for the probabilities.
namespace betting_math {

// The smallest whole number not below `value`; nothing when that does not
// fit 64 bits (a multiple that large can never be staked).
std::optional<std::int64_t> ceiling_int(const Decimal& value);
// The largest whole number not above `value`; nothing when it does not fit.
std::optional<std::int64_t> floor_int(const Decimal& value);
// base^exponent in the default context (28 digits, ties to even), rounded
// once from the exact power; an exponent below 1 gives 1.
Decimal integer_power(const Decimal& base, std::int64_t exponent);
// What a start search learns from one candidate multiple.
enum class SearchProbe { Missing, Short, Reached };
// The least multiple from `lower` whose probe is Reached: `upper` doubles
// (capped at `largest`) while it falls short, then bisection. Nothing when
// the doubling ends on a missing or short candidate. Assumes that reaching
// the goal at a multiple means reaching it at every larger one.
std::optional<std::int64_t> least_reaching_multiple(
    std::int64_t lower, std::int64_t upper, std::int64_t largest,
    const std::function<SearchProbe(std::int64_t)>& probe);

// A candidate wave (any record with a wave_profit) against the target.
template <class Wave>
SearchProbe probe_wave(const std::optional<Wave>& wave, const Decimal& cumulative_profit,
                       const Decimal& target_profit) {
  if (!wave) return SearchProbe::Missing;
  return cumulative_profit + wave->wave_profit >= target_profit ? SearchProbe::Reached
                                                                : SearchProbe::Short;
}

// `value` held to lower..upper.
Decimal clamp(const Decimal& value, const Decimal& lower, const Decimal& upper);

}  // namespace betting_math
