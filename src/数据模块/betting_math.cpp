/*
 * Supplies the decimal arithmetic behind staking: rounding to whole multiples, integer powers, and
 * a search for the smallest multiple that reaches a goal. Results that do not exist, such as a
 * number too large for 64 bits or a goal out of reach, come back as nullopt instead of an
 * exception from this code.
 */
#include "数据模块/betting_math.h"

#include <algorithm>

namespace betting_math {

namespace {

// Beyond this many digits the exact power is not worth its cost: a working
// precision this wide still rounds to the same 28 digits.
constexpr std::int64_t kExactPowerDigits = 4000;

// Rounding and conversion share one try, so a DecimalError from either becomes nullopt. 2.1 gives
// 3 with Ceiling and 2 with Floor.
std::optional<std::int64_t> whole(const Decimal& value, DecimalRounding rounding) {
  try {
    return value.to_integral(rounding).to_int64();
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::int64_t> ceiling_int(const Decimal& value) {
  return whole(value, DecimalRounding::Ceiling);
}

std::optional<std::int64_t> floor_int(const Decimal& value) {
  return whole(value, DecimalRounding::Floor);
}

Decimal integer_power(const Decimal& base, std::int64_t exponent) {
  if (exponent < 1) return Decimal(1);
  // A product needs at most the sum of its factors' digits, so a 2-digit base to the 10th fits in
  // 20, plus 2 spare.
  const std::int64_t exact_digits = base.digits() * exponent + 2;
  DecimalContext working(std::min(exact_digits, kExactPowerDigits));
  Decimal result(1);
  Decimal square = base;
  // Squares and multiplies along the exponent's bits: 5 is binary 101, so the result takes base
  // and base^4. The last square is skipped because nothing would use it.
  for (std::int64_t rest = exponent; rest > 0; rest >>= 1) {
    if (rest & 1) result = working.multiply(result, square);
    if (rest > 1) square = working.multiply(square, square);
  }
  DecimalContext standard;
  return standard.plus(result);
}

// With lower 1, upper 4 and a goal met from 6 on, 4 falls short and 8 reaches; bisection then
// probes 4, 6 and 5 and returns 6. upper must start above 0, or doubling makes no progress.
std::optional<std::int64_t> least_reaching_multiple(
    std::int64_t lower, std::int64_t upper, std::int64_t largest,
    const std::function<SearchProbe(std::int64_t)>& probe) {
  SearchProbe state = probe(upper);
  while (state == SearchProbe::Short && upper < largest) {
    upper = std::min(largest, 2 * upper);
    state = probe(upper);
  }
  if (state != SearchProbe::Reached) return std::nullopt;
  while (lower < upper) {
    const std::int64_t middle = lower + (upper - lower) / 2;
    // A Missing candidate counts as not reached here, so the search moves above it.
    if (probe(middle) == SearchProbe::Reached) {
      upper = middle;
    } else {
      lower = middle + 1;
    }
  }
  return lower;
}

Decimal clamp(const Decimal& value, const Decimal& lower, const Decimal& upper) {
  if (value < lower) return lower;
  if (value > upper) return upper;
  return value;
}

}  // namespace betting_math
