#pragma once

#include "common/decimal.h"

#include <cstdint>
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
// `value` held to lower..upper.
Decimal clamp(const Decimal& value, const Decimal& lower, const Decimal& upper);

}  // namespace betting_math
