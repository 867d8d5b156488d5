#pragma once

#include "common/decimal_native.h"

#include <gmp.h>

#include <cstdint>
#include <string>

// The big-number side of Decimal: coefficients of 38 digits or more on the
// big-number library, with the powers of ten of the usual sizes kept.
namespace decimal_big {

using decimal_native::u128;

// Work that would need a power of ten beyond this is refused: no money
// amount comes near it, and it keeps a hostile context or text from asking
// for gigabytes.
inline constexpr std::int64_t kMaxShiftDigits = 2'000'000;
// Coefficients of a few hundred digits (long chase tables) stay in the table.
inline constexpr int kPow10TableCount = 400;
// 10^n from the table (0 <= n < kPow10TableCount).
mpz_srcptr table_pow10(std::int64_t n);

// A coefficient of at most two limbs as a native one; false when larger.
bool get_native(const mpz_t value, u128& out);
void set_native(mpz_t value, u128 v);

// Throws TooLarge for a power of ten beyond kMaxShiftDigits.
void check_shift(std::int64_t shift);
// out = 10^n (n >= 0).
void set_pow10(mpz_t out, std::int64_t n);
// value *= 10^n (n >= 0).
void scale_up(mpz_t value, std::int64_t n);
// The digit count (1 for zero).
std::int64_t digit_count(const mpz_t value);
// Keeps the first `keep` of the `n` digits of `value` (0 <= keep < n) in
// `value`; returns 1 when the kept part must be incremented, -1 when digits
// other than zeros were dropped without it, 0 when only zeros were dropped.
int round_off(mpz_t value, std::int64_t n, std::int64_t keep, DecimalRounding rounding,
              bool negative);
// The coefficient rescaled to `exponent` (rounding when digits go); returns
// what round_off returns (0 when nothing non-zero went).
int rescale(mpz_t coefficient, std::int64_t& value_exponent, std::int64_t exponent,
            DecimalRounding rounding, bool negative);
// The truncated quotient and the remainder, or false when the quotient does
// not fit the precision.
bool integer_division(std::int64_t precision, mpz_t quotient, mpz_t remainder,
                      std::int64_t a_exponent, std::int64_t b_exponent, const mpz_t a_coefficient,
                      const mpz_t b_coefficient);
// result = high · 10^shift + low, or minus it when `opposite` signs (low
// null: a single unit); returns 1 when the sum has high's sign, -1 when it
// has low's (result is then its magnitude), 0 for an exact zero.
int signed_sum(mpz_t result, mpz_srcptr high, std::int64_t shift, mpz_srcptr low, bool opposite);
// -1, 0 or 1 for a · 10^a_exponent against b · 10^b_exponent; 0 when the
// alignment would be refused as too large.
int compare_scaled(mpz_srcptr a, std::int64_t a_exponent, mpz_srcptr b,
                   std::int64_t b_exponent) noexcept;
// The decimal digits of a coefficient.
std::string big_digits(const mpz_t coefficient);

}  // namespace decimal_big
