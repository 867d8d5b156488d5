#pragma once

#include "common/decimal_basics.h"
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

// The quotients of native coefficients that the 128-bit roads cannot give
// on their own: the dividend scaled up on limbs on the stack.
using decimal_native::divide_native;
using decimal_native::kNativeDigits;
using decimal_native::native_pow10;
using decimal_native::strip_zeros;

// floor(a · 10^shift / b) for a quotient below 10^38, on limbs on the stack;
// false when it cannot be done so.
bool divide_scaled(u128 a, std::int64_t shift, u128 b, u128& q, bool& inexact);

// a / b for coefficients a of `a_digits` and b of `b_digits` digits, to
// `precision` digits (at most 36): the quotient of precision + 1 or 2 digits
// at its exponent relative to `ideal` (a's exponent minus b's). An inexact
// quotient ending in 0 or 5 gets one more unit, so that it never looks like
// an exact tie; an exact one comes as close to `ideal` as its zeros allow.
// Not done when neither the native nor the stack-limb division can do it.
struct NativeQuotient {
  u128 coefficient = 0;
  std::int64_t exponent = 0;
  bool done = false;
};
inline NativeQuotient divide_coefficients(u128 a, std::int64_t a_digits, u128 b,
                                          std::int64_t b_digits, std::int64_t ideal,
                                          std::int64_t precision) {
  u128 q = 0;
  u128 r = 0;
  divide_native(a, b, q, r);
  // b divides a: the exact quotient at the ideal exponent
  if (r == 0) return {q, ideal, true};
  const std::int64_t shift = b_digits - a_digits + precision + 1;
  std::int64_t exponent = ideal - shift;
  // Natively while the scaled dividend or divisor stays below 10^38, else
  // on limbs on the stack; the quotient has precision + 1 or 2 digits.
  bool inexact = false;
  if (shift >= 0 ? a_digits + shift <= kNativeDigits : b_digits - shift <= kNativeDigits) {
    const u128 dividend = shift >= 0 ? a * native_pow10(shift) : a;
    const u128 divisor = shift >= 0 ? b : b * native_pow10(-shift);
    divide_native(dividend, divisor, q, r);
    inexact = r != 0;
  } else if (!(shift >= 0 && precision + 2 <= kNativeDigits &&
               divide_scaled(a, shift, b, q, inexact))) {
    return {};
  }
  if (inexact) {
    if (q % 5 == 0) ++q;
  } else if (q != 0 && exponent < ideal) {
    exponent += strip_zeros(q, ideal - exponent);
  }
  return {q, exponent, true};
}

}  // namespace decimal_big
