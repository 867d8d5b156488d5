#pragma once

#include "common/decimal_basics.h"
#include "common/decimal_inline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The native fast path of Decimal: coefficients below 10^38 (every stake,
// amount and rate the program meets) worked on as unsigned 128-bit integers,
// without the big-number library. Inline, so that the arithmetic's short
// roads keep their values in registers.
namespace decimal_native {

using u128 = unsigned __int128;
inline constexpr int kNativeDigits = kDigits;
inline constexpr u128 native_pow10(std::int64_t n) { return pow10(n); }
// Coefficients below this are kept small.
inline constexpr u128 kSmallLimit = pow10(kDigits);

// For each bit length b, the digit count of 2^(b-1) minus one: a number of
// that length has one or two digits more.
struct DigitGuess {
  std::array<std::int8_t, 129> values{};
  constexpr DigitGuess() {
    for (int bits = 1; bits <= 128; ++bits) {
      const u128 lowest = static_cast<u128>(1) << (bits - 1);
      std::int8_t digits = 0;
      while (digits < kNativeDigits && lowest >= decimal_native::pow10(digits + 1)) ++digits;
      values[static_cast<std::size_t>(bits)] = digits;
    }
  }
};
inline constexpr DigitGuess kDigitGuess;

inline std::int64_t native_digits(u128 v) {
  if (v == 0) return 1;
  const auto high = static_cast<std::uint64_t>(v >> 64);
  const int bits =
      high != 0 ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(static_cast<std::uint64_t>(v));
  const std::int64_t guess = kDigitGuess.values[static_cast<std::size_t>(bits)];
  return guess + 1 + (guess < kNativeDigits && v >= native_pow10(guess + 1) ? 1 : 0);
}

// (hi·2^64 + lo) / d and the remainder, for hi < d: one hardware division.
inline std::uint64_t divide_2by1(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                 std::uint64_t& r) {
#if defined(__x86_64__)
  std::uint64_t q = 0;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "0"(lo), "1"(hi), "rm"(d) : "cc");
  return q;
#else
  const u128 n = (static_cast<u128>(hi) << 64) | lo;
  const auto q = static_cast<std::uint64_t>(n / d);
  r = static_cast<std::uint64_t>(n - static_cast<u128>(q) * d);
  return q;
#endif
}

// Quotient and remainder: on 64 bits when both fit, with two hardware
// divisions for a divisor below 2^64 (every power of ten to 10^19). Always
// inline: the halves of a result written through memory by a call would be
// read back as one 128-bit value, which the processor cannot forward.
[[gnu::always_inline]] inline void divide_native(u128 n, u128 d, u128& q, u128& r) {
  const auto n_high = static_cast<std::uint64_t>(n >> 64);
  if (n < d) {
    q = 0;
    r = n;
    return;
  }
  if ((d >> 64) == 0) {
    const auto y = static_cast<std::uint64_t>(d);
    const auto low = static_cast<std::uint64_t>(n);
    if (n_high == 0) {
      q = low / y;
      r = low - static_cast<std::uint64_t>(q) * y;
      return;
    }
    // a quotient below 2^64 needs only the second division
    const std::uint64_t q_high = n_high < y ? 0 : n_high / y;
    std::uint64_t rem = 0;
    const std::uint64_t q_low = divide_2by1(n_high - q_high * y, low, y, rem);
    q = (static_cast<u128>(q_high) << 64) | q_low;
    r = rem;
    return;
  }
  // d ≥ 2^64, so the quotient fits 64 bits: one hardware division of n / 2
  // by d's normalised top digit, one short of the quotient or exact
  const int shift = __builtin_clzll(static_cast<std::uint64_t>(d >> 64));
  const auto top = static_cast<std::uint64_t>((d << shift) >> 64);
  const u128 half = n >> 1;
  std::uint64_t ignored = 0;
  const std::uint64_t estimate = divide_2by1(static_cast<std::uint64_t>(half >> 64),
                                             static_cast<std::uint64_t>(half), top, ignored);
  u128 guess = (static_cast<u128>(estimate) << shift) >> 63;
  if (guess != 0) --guess;
  r = n - guess * d;
  if (r >= d) {
    ++guess;
    r -= d;
  }
  q = guess;
}

// Division by one 64-bit divisor (not 0) over and over, as a table's rows
// divide by the same unit: its reciprocal made once, and each 64-bit digit
// of a quotient from two multiplies and at most two corrections (Möller and
// Granlund's division by an invariant integer) instead of a hardware
// division, which costs several times as much.
class FixedDivisor {
 public:
  explicit FixedDivisor(std::uint64_t d)
      : m_divisor(d), m_shift(__builtin_clzll(d)), m_normal(d << m_shift) {
    // floor((2^128 - 1) / normal) - 2^64, whose dividend's high digit ~normal
    // is below normal (its top bit is set)
    std::uint64_t ignored = 0;
    m_reciprocal = divide_2by1(~m_normal, ~std::uint64_t{0}, m_normal, ignored);
  }
  std::uint64_t divisor() const noexcept { return m_divisor; }

  // n / divisor and the remainder.
  void divide(u128 n, u128& q, std::uint64_t& r) const noexcept {
    // n moved up by the shift as three digits; the top one is below normal
    const u128 moved = n << m_shift;
    const std::uint64_t top = m_shift == 0 ? 0 : static_cast<std::uint64_t>(n >> (128 - m_shift));
    std::uint64_t rest = 0;
    const std::uint64_t high = digit(top, static_cast<std::uint64_t>(moved >> 64), rest);
    const std::uint64_t low = digit(rest, static_cast<std::uint64_t>(moved), rest);
    q = (static_cast<u128>(high) << 64) | low;
    r = rest >> m_shift;
  }
  // The same for a 64-bit n: one digit.
  std::uint64_t divide(std::uint64_t n, std::uint64_t& r) const noexcept {
    const std::uint64_t top = m_shift == 0 ? 0 : n >> (64 - m_shift);
    std::uint64_t rest = 0;
    const std::uint64_t q = digit(top, n << m_shift, rest);
    r = rest >> m_shift;
    return q;
  }

 private:
  // (u1·2^64 + u0) / normal for u1 < normal, the remainder into `r`; the
  // sums wrap modulo 2^128 and 2^64 by design.
  std::uint64_t digit(std::uint64_t u1, std::uint64_t u0, std::uint64_t& r) const noexcept {
    const u128 estimate =
        static_cast<u128>(m_reciprocal) * u1 + ((static_cast<u128>(u1) << 64) | u0);
    auto q = static_cast<std::uint64_t>(estimate >> 64) + 1;
    const auto fraction = static_cast<std::uint64_t>(estimate);
    r = u0 - q * m_normal;
    // one too many at most, then (rarely) one too few
    if (r > fraction) {
      --q;
      r += m_normal;
    }
    if (r >= m_normal) [[unlikely]] {
      ++q;
      r -= m_normal;
    }
    return q;
  }

  std::uint64_t m_divisor;
  int m_shift;
  std::uint64_t m_normal;  // the divisor with its top bit set
  std::uint64_t m_reciprocal = 0;
};

// The last decimal digit (2^64 leaves 6 modulo 10).
inline unsigned last_digit(u128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  const auto low = static_cast<std::uint64_t>(v);
  return static_cast<unsigned>(((high % 10) * 6 + low % 10) % 10);
}

// Up to `most` trailing zeros off `v` (not zero): sixteen, four, then one
// at a time, so that a long run costs few divisions. Returns how many went.
inline std::int64_t strip_zeros(u128& v, std::int64_t most) {
  std::int64_t stripped = 0;
  for (const int step : {16, 4, 1}) {
    while (stripped + step <= most) {
      u128 q = 0;
      u128 r = 0;
      divide_native(v, native_pow10(step), q, r);
      if (r != 0) break;
      v = q;
      stripped += step;
    }
  }
  return stripped;
}

// The 256-bit product of two 128-bit values, as its high and low halves.
inline void multiply_wide(u128 a, u128 b, u128& high, u128& low) {
  const auto a0 = static_cast<std::uint64_t>(a);
  const auto a1 = static_cast<std::uint64_t>(a >> 64);
  const auto b0 = static_cast<std::uint64_t>(b);
  const auto b1 = static_cast<std::uint64_t>(b >> 64);
  const u128 p00 = static_cast<u128>(a0) * b0;
  const u128 p01 = static_cast<u128>(a0) * b1;
  const u128 p10 = static_cast<u128>(a1) * b0;
  const u128 p11 = static_cast<u128>(a1) * b1;
  const u128 middle =
      (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  low = (middle << 64) | static_cast<std::uint64_t>(p00);
  high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
}

// (high·2^128 + low) / d and the remainder, for high < d (the quotient
// fits 128 bits): long division on 64-bit digits, each estimated with one
// hardware division and corrected at most twice.
inline void divide_wide(u128 high, u128 low, u128 d, u128& q, u128& r) {
  const auto d_high = static_cast<std::uint64_t>(d >> 64);
  if (d_high == 0) {
    // high < d < 2^64: three digits by one
    const auto y = static_cast<std::uint64_t>(d);
    std::uint64_t rem = 0;
    const std::uint64_t q1 = divide_2by1(static_cast<std::uint64_t>(high),
                                         static_cast<std::uint64_t>(low >> 64), y, rem);
    const std::uint64_t q0 = divide_2by1(rem, static_cast<std::uint64_t>(low), y, rem);
    q = (static_cast<u128>(q1) << 64) | q0;
    r = rem;
    return;
  }
  const int shift = __builtin_clzll(d_high);
  const u128 v = d << shift;
  const auto v1 = static_cast<std::uint64_t>(v >> 64);
  const auto v0 = static_cast<std::uint64_t>(v);
  // high < d, so nothing is shifted out of the top
  u128 top = shift == 0 ? high : (high << shift) | (low >> (128 - shift));
  const u128 bottom = low << shift;
  // one quotient digit of (top·2^64 + next) by v, top < v; top becomes the remainder
  const auto digit = [v, v1, v0](u128& top, std::uint64_t next) {
    const auto u2 = static_cast<std::uint64_t>(top >> 64);
    const auto u1 = static_cast<std::uint64_t>(top);
    std::uint64_t guess = ~std::uint64_t{0};
    if (u2 < v1) {
      std::uint64_t ignored = 0;
      guess = divide_2by1(u2, u1, v1, ignored);
    }
    // guess · v as three digits
    const u128 p0 = static_cast<u128>(guess) * v0;
    const u128 p1 = static_cast<u128>(guess) * v1;
    const u128 middle = (p0 >> 64) + static_cast<std::uint64_t>(p1);
    std::uint64_t t2 =
        static_cast<std::uint64_t>(p1 >> 64) + static_cast<std::uint64_t>(middle >> 64);
    u128 t10 = (middle << 64) | static_cast<std::uint64_t>(p0);
    const u128 n10 = (static_cast<u128>(u1) << 64) | next;
    while (t2 > u2 || (t2 == u2 && t10 > n10)) {
      --guess;
      t2 -= t10 < v ? 1 : 0;
      t10 -= v;
    }
    top = n10 - t10;  // below v, so the low 128 bits are all of it
    return guess;
  };
  const std::uint64_t q1 = digit(top, static_cast<std::uint64_t>(bottom >> 64));
  const std::uint64_t q0 = digit(top, static_cast<std::uint64_t>(bottom));
  q = (static_cast<u128>(q1) << 64) | q0;
  r = top >> shift;
}

// Which way a dropped, non-zero tail goes: `half` compares it with one half
// of a unit of the last kept digit, `last` is that digit.
inline int direction(DecimalRounding rounding, bool negative, int half, unsigned last) {
  switch (rounding) {
    case DecimalRounding::Down:
      return -1;
    case DecimalRounding::Up:
      return 1;
    case DecimalRounding::Ceiling:
      return negative ? -1 : 1;
    case DecimalRounding::Floor:
      return negative ? 1 : -1;
    case DecimalRounding::HalfUp:
      return half >= 0 ? 1 : -1;
    case DecimalRounding::HalfDown:
      return half > 0 ? 1 : -1;
    case DecimalRounding::HalfEven:
      return half > 0 || (half == 0 && last % 2 == 1) ? 1 : -1;
    case DecimalRounding::ZeroFiveUp:
      return last == 0 || last == 5 ? 1 : -1;
  }
  return -1;
}

// Keeps the first `keep` of the `n` digits of `value` (0 <= keep < n, n <=
// 38) in `value`; returns 1 when the kept part must be incremented, -1 when
// digits other than zeros were dropped without it, 0 when only zeros were
// dropped.
inline int round_off_native(u128& value, std::int64_t n, std::int64_t keep,
                            DecimalRounding rounding, bool negative) {
  const u128 divisor = native_pow10(n - keep);
  u128 q = 0;
  u128 rem = value;
  // keeping none of the digits leaves all of them as the remainder; the
  // division would be the widest of all
  if (keep > 0) divide_native(value, divisor, q, rem);
  value = q;
  if (rem == 0) return 0;
  // rem < divisor <= 10^38, so twice it still fits
  const u128 twice = rem * 2;
  const int half = twice < divisor ? -1 : (twice == divisor ? 0 : 1);
  return direction(rounding, negative, half, last_digit(q));
}

// The magnitude and sign of h + l with their signs (the sum stays below
// 2^128); false for an exact zero.
inline bool signed_sum(u128 h, bool h_negative, u128 l, bool l_negative, u128& magnitude,
                       bool& negative) {
  if (h_negative == l_negative) {
    magnitude = h + l;
    negative = h_negative;
    return true;
  }
  if (h == l) return false;
  magnitude = h > l ? h - l : l - h;
  negative = h > l ? h_negative : l_negative;
  return true;
}

// -1, 0 or 1 for a against b, two coefficients with the same leading place
// (the exponents differ by less than the digit counts).
inline int compare_aligned(u128 a, std::int64_t a_exponent, u128 b, std::int64_t b_exponent) {
  // the shifted one gets the other's digit count, so it stays below 10^38
  const bool a_higher = a_exponent > b_exponent;
  const u128 x = (a_higher ? a : b) *
                 native_pow10(a_higher ? a_exponent - b_exponent : b_exponent - a_exponent);
  const u128 left = a_higher ? x : a;
  const u128 right = a_higher ? b : x;
  return left == right ? 0 : (left > right ? 1 : -1);
}

// The coefficient `v` (not zero) at `exponent` rescaled to `target`,
// rounding when digits go: the new coefficient and what round_off_native
// returns (0 when nothing non-zero went); not done when scaling up would
// reach 10^38.
struct NativeRescale {
  u128 coefficient = 0;
  int changed = 0;
  bool done = false;
};
inline NativeRescale rescale_native(u128 v, std::int64_t exponent, std::int64_t target,
                                    DecimalRounding rounding, bool negative) {
  if (exponent >= target) {
    const std::int64_t up = exponent - target;
    if (up <= kNativeDigits && native_digits(v) + up <= kNativeDigits) {
      return {v * native_pow10(up), 0, true};
    }
    return {};
  }
  const std::int64_t n = native_digits(v);
  std::int64_t keep = n + exponent - target;
  std::int64_t count = n;
  if (keep < 0) {
    // far below the last kept digit: only its side of one half matters
    v = 1;
    count = 1;
    keep = 0;
  }
  const int changed = round_off_native(v, count, keep, rounding, negative);
  if (changed == 1) ++v;
  return {v, changed, true};
}

// The first `keep` of the `n` digits of `coefficient` (keep < n; a negative
// `keep` is far below the last kept digit) rounded to `precision` digits;
// a carry into one digit more moves `exponent` up by one. Returns what
// round_off_native returns.
inline int round_to_precision_native(u128& coefficient, std::int64_t n, std::int64_t keep,
                                     std::int64_t precision, DecimalRounding rounding,
                                     bool negative, std::int64_t& exponent) {
  if (keep < 0) {
    coefficient = 1;
    n = 1;
    keep = 0;
  }
  const int changed = round_off_native(coefficient, n, keep, rounding, negative);
  if (changed == 1) {
    ++coefficient;
    if (native_digits(coefficient) > precision) {
      coefficient /= 10;
      ++exponent;
    }
  }
  return changed;
}

struct NativeQuantize {
  u128 coefficient = 0;
  unsigned flags = 0;
  bool done = false;
};

// A native value to an exponent in the normal range (the caller checks it)
// of a context of at most 38 digits: one multiply or one division by a
// power of ten, and the result stands as it is; not done when the result
// would need more digits than the precision (or the division is not native).
inline NativeQuantize quantize_native(u128 v, std::int64_t exponent, bool negative,
                                      std::int64_t target, DecimalRounding mode,
                                      std::int64_t precision) {
  using namespace decimal_flags;
  if (exponent >= target) {
    const std::int64_t up = exponent - target;
    if (up <= precision && v < native_pow10(precision - up)) return {v * native_pow10(up), 0, true};
    return {};
  }
  const std::int64_t drop = target - exponent;
  if (drop > kNativeDigits) {
    // every digit lies below a tenth of the result's unit: only the side of
    // one half decides, as when rescaling
    if (v == 0) return {0, 0, true};
    const u128 q = direction(mode, negative, -1, 0) == 1 ? 1 : 0;
    if (q >= native_pow10(precision)) return {};
    return {q, Inexact | Rounded, true};
  }
  const u128 divisor = native_pow10(drop);
  u128 q = 0;
  u128 rem = 0;
  unsigned last = 0;
  if ((v >> 64) == 0 && drop <= 19) {
    const auto x = static_cast<std::uint64_t>(v);
    const auto y = static_cast<std::uint64_t>(divisor);
    const std::uint64_t q64 = divide_by_pow10(x, drop);
    q = q64;
    rem = x - q64 * y;
    last = static_cast<unsigned>(q64 % 10);
  } else {
    divide_native(v, divisor, q, rem);
    last = last_digit(q);
  }
  // A value below a tenth of the divisor leaves a remainder under one half
  // either way, as when only its side of one half is looked at.
  if (rem != 0) {
    const u128 twice = rem * 2;
    const int half = twice < divisor ? -1 : (twice == divisor ? 0 : 1);
    if (direction(mode, negative, half, last) == 1) ++q;
  }
  if (q >= native_pow10(precision)) return {};
  return {q, v == 0 ? 0U : (rem != 0 ? Inexact | Rounded : Rounded), true};
}

// a / b for non-zero coefficients a of `a_digits` and b of `b_digits`
// digits, correctly rounded to `precision` digits (at most 38) by the
// remainder of one division of exactly that many digits: the quotient at
// its exponent relative to `ideal` (a's exponent minus b's), an exact one as
// close to `ideal` as its zeros allow. Not done when the quotient has more
// whole digits than the precision.
struct NativeDivision {
  u128 coefficient = 0;
  std::int64_t exponent = 0;
  bool inexact = false;
  bool done = false;
};
inline NativeDivision divide_rounded(u128 a, std::int64_t a_digits, u128 b, std::int64_t b_digits,
                                     std::int64_t ideal, std::int64_t precision,
                                     DecimalRounding rounding, bool negative) {
  const u128 limit = native_pow10(precision);
  u128 q = 0;
  u128 r = 0;
  divide_native(a, b, q, r);
  if (r == 0) {
    if (q < limit) return {q, ideal, false, true};
    return {};
  }
  // k more digits from the remainder make `precision` in all
  std::int64_t k = 0;
  if (q == 0) {
    // a < b, so a's digits moved up to b's stay below 10^38
    k = precision + b_digits - a_digits - (a * native_pow10(b_digits - a_digits) >= b ? 1 : 0);
  } else {
    const std::int64_t whole = native_digits(q);
    if (whole > precision) return {};
    k = precision - whole;
  }
  if (k > 0) {
    // r · 10^k < b · 10^precision < 10^76
    u128 high = 0;
    u128 low = 0;
    if (k <= kNativeDigits) {
      multiply_wide(r, native_pow10(k), high, low);
    } else {
      // r < 10^a_digits and k - 38 < precision + b_digits - a_digits - 38
      multiply_wide(r * native_pow10(k - kNativeDigits), native_pow10(kNativeDigits), high, low);
    }
    u128 q1 = 0;
    if (high == 0) {
      divide_native(low, b, q1, r);
    } else {
      divide_wide(high, low, b, q1, r);
    }
    // a < b leaves q at 0 with k up to 75, beyond the powers' table; otherwise
    // k = precision - whole < 38
    q = q == 0 ? q1 : q * native_pow10(k) + q1;
  }
  std::int64_t exponent = ideal - k;
  if (r == 0) {
    exponent += strip_zeros(q, ideal - exponent);
    return {q, exponent, false, true};
  }
  // r < b < 10^38, so twice it still fits
  const u128 twice = r * 2;
  const int half = twice < b ? -1 : (twice == b ? 0 : 1);
  if (direction(rounding, negative, half, last_digit(q)) == 1 && ++q == limit) {
    q = native_pow10(precision - 1);
    ++exponent;
  }
  return {q, exponent, true, true};
}

// The decimal digits of a coefficient.
std::string native_text(u128 v);

// ---- the default context's operations on native values --------------------
// Each gives what the operation of Decimal gives for these operands, on the
// roads where the result stands without more work; nothing where it would
// take another road (a long coefficient, more rounding, an error), which the
// caller leaves to Decimal.

// a + b, or a - b: exact within 28 digits (the inline operators).
inline std::optional<Native> default_sum(const Native& a, const Native& b, bool subtract) {
  Native r;
  if (!aligned_sum(a.coefficient, a.exponent, a.negative, b.coefficient, b.exponent,
                   b.negative != subtract, false, r.coefficient, r.negative)) {
    return std::nullopt;
  }
  r.exponent = std::min(a.exponent, b.exponent);
  if (!default_keeps(r.coefficient, r.exponent)) return std::nullopt;
  return r;
}

// a × b: exact within 28 digits (the inline operator).
inline std::optional<Native> default_product(const Native& a, const Native& b) {
  Native r;
  if (__builtin_mul_overflow(a.coefficient, b.coefficient, &r.coefficient)) return std::nullopt;
  r.exponent = a.exponent + b.exponent;
  r.negative = a.negative != b.negative;
  if (!default_keeps(r.coefficient, r.exponent)) return std::nullopt;
  return r;
}

// Decimal::quantize to the exponent `target`.
inline std::optional<Native> default_quantize(const Native& a, std::int64_t target,
                                              DecimalRounding rounding) {
  if (target < -kDefaultEmax || target > kDefaultEmax - kDefaultPrecision + 1) {
    return std::nullopt;
  }
  const auto q =
      quantize_native(a.coefficient, a.exponent, a.negative, target, rounding, kDefaultPrecision);
  if (!q.done) return std::nullopt;
  return Native{q.coefficient, target, a.negative};
}

// a / b, rounded once to 28 digits with ties to even (operator/).
inline std::optional<Native> default_quotient(const Native& a, const Native& b) {
  if (a.coefficient == 0 || b.coefficient == 0) return std::nullopt;
  const bool negative = a.negative != b.negative;
  const auto q = divide_rounded(a.coefficient, native_digits(a.coefficient), b.coefficient,
                                native_digits(b.coefficient), a.exponent - b.exponent,
                                kDefaultPrecision, DecimalRounding::HalfEven, negative);
  if (!q.done || !default_keeps(q.coefficient, q.exponent)) return std::nullopt;
  return Native{q.coefficient, q.exponent, negative};
}

// What default_quotient_ceiling gives from the aligned coefficients'
// quotient `q` and remainder `r` by `divisor`, one of them moved `up`
// places: the dividend when `dividend_scaled`, else the divisor.
inline std::optional<u128> quotient_ceiling_of(u128 q, u128 r, u128 divisor, std::int64_t up,
                                               bool dividend_scaled) {
  const std::int64_t whole = q == 0 ? 0 : native_digits(q);
  if (whole + up >= kDefaultPrecision) return std::nullopt;
  if (r == 0) {
    // exact: a whole number at the ideal exponent, which stays when above 0
    if (dividend_scaled) return std::nullopt;
    return q;
  }
  if (q == 0) return 1;  // 28 digits of a fraction never round to 0
  // rounds to q when 2r / divisor is at most a unit of the quotient's last
  // digit, 10^-(28 - whole); a tie goes to the even digit 0
  u128 twice = 0;
  if (__builtin_mul_overflow(r, 2 * native_pow10(kDefaultPrecision - whole), &twice)) return q + 1;
  return twice <= divisor ? q : q + 1;
}

// (a / b).to_integral(Ceiling) for a and b above 0, with one division of
// the aligned coefficients instead of a 28-digit quotient: that quotient
// rounds (ties to even) before the ceiling, so a tail of at most half a unit
// of its last digit leaves the whole part as it is. Only where the quotient
// is native, its whole part has few enough digits and the result comes at
// exponent 0 (an exact quotient keeps an ideal exponent above 0, a's minus
// b's).
inline std::optional<u128> default_quotient_ceiling(const Native& a, const Native& b) {
  constexpr std::int64_t kExponentBound = kDefaultEmax / 2;
  if (a.coefficient == 0 || b.coefficient == 0 || a.negative || b.negative ||
      a.exponent < -kExponentBound || a.exponent > kExponentBound || b.exponent < -kExponentBound ||
      b.exponent > kExponentBound) {
    return std::nullopt;
  }
  // the coefficients aligned: b's moved up to a's exponent, or a's to b's
  const std::int64_t shift = b.exponent - a.exponent;
  const std::int64_t up = shift < 0 ? -shift : shift;
  const u128 moved = shift < 0 ? a.coefficient : b.coefficient;
  if (up > kNativeDigits || native_digits(moved) + up > kNativeDigits) return std::nullopt;
  const u128 dividend = shift < 0 ? a.coefficient * native_pow10(up) : a.coefficient;
  const u128 divisor = shift < 0 ? b.coefficient : b.coefficient * native_pow10(up);
  u128 q = 0;
  u128 r = 0;
  divide_native(dividend, divisor, q, r);
  return quotient_ceiling_of(q, r, divisor, up, shift < 0);
}

// Decimal::to_integral.
inline Native default_to_integral(const Native& a, DecimalRounding rounding) {
  if (a.exponent >= 0) return a;
  if (a.coefficient == 0) return Native{0, 0, a.negative};
  // scaling down is always native
  const auto r = rescale_native(a.coefficient, a.exponent, 0, rounding, a.negative);
  return Native{r.coefficient, 0, a.negative};
}

}  // namespace decimal_native
