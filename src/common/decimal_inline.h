#pragma once

#include <cstdint>

// What Decimal's inline operators need of the native arithmetic: the powers
// of ten of coefficients below 10^38, a division by one of them, the
// aligned sum, the default context's bounds and the native value itself.
// The rest of the native roads are in decimal_native.h.
namespace decimal_native {

// Powers of ten of the native coefficients (below 10^38), for the inline
// sums and products of everyday amounts.
inline constexpr int kDigits = 38;
struct Pow10Table {
  unsigned __int128 values[kDigits + 1];
  constexpr Pow10Table() : values{} {
    unsigned __int128 v = 1;
    for (int i = 0; i <= kDigits; ++i) {
      values[i] = v;
      v *= 10;
    }
  }
};
inline constexpr Pow10Table kPow10{};
inline constexpr unsigned __int128 pow10(std::int64_t n) { return kPow10.values[n]; }

// x / 10^n for n in 1..19 by a multiply with ceil(2^128 / 10^n) instead of a
// hardware division, which costs several times as much: the reciprocal's
// excess times x stays below 2^-64 < 10^-n, so the floor is exact.
struct Pow10Reciprocals {
  unsigned __int128 values[20];
  constexpr Pow10Reciprocals() : values{} {
    for (int n = 1; n <= 19; ++n) values[n] = ~static_cast<unsigned __int128>(0) / pow10(n) + 1;
  }
};
inline constexpr Pow10Reciprocals kPow10Reciprocals{};
inline std::uint64_t divide_by_pow10(std::uint64_t x, std::int64_t n) noexcept {
  const unsigned __int128 m = kPow10Reciprocals.values[n];
  const unsigned __int128 low = static_cast<unsigned __int128>(x) * static_cast<std::uint64_t>(m);
  const unsigned __int128 high =
      static_cast<unsigned __int128>(x) * static_cast<std::uint64_t>(m >> 64);
  return static_cast<std::uint64_t>((high + (low >> 64)) >> 64);
}

// a + b for coefficients with their exponents and signs, exactly, at the
// smaller exponent, when the aligned terms stay below 10^38; `negative_zero`
// is the sign of an exact zero from opposite signs.
inline bool aligned_sum(unsigned __int128 a, std::int64_t a_exponent, bool a_negative,
                        unsigned __int128 b, std::int64_t b_exponent, bool b_negative,
                        bool negative_zero, unsigned __int128& coefficient,
                        bool& negative) noexcept {
  const bool a_high = a_exponent >= b_exponent;
  const unsigned __int128 high = a_high ? a : b;
  const unsigned __int128 low = a_high ? b : a;
  const bool high_negative = a_high ? a_negative : b_negative;
  const bool low_negative = a_high ? b_negative : a_negative;
  const std::int64_t shift = a_high ? a_exponent - b_exponent : b_exponent - a_exponent;
  // at one exponent (the usual case) both terms are below 10^38 and need no
  // alignment
  unsigned __int128 h = high;
  if (shift != 0) {
    if (shift > kDigits || high >= pow10(kDigits - shift)) return false;
    h = high * pow10(shift);
  }
  if (high_negative == low_negative) {
    coefficient = h + low;
    negative = high_negative;
  } else if (h != low) {
    coefficient = h > low ? h - low : low - h;
    negative = h > low ? high_negative : low_negative;
  } else {
    coefficient = 0;
    negative = negative_zero;
  }
  return true;
}

// The default context: 28 significant digits, exponents -999999..999999.
inline constexpr std::int64_t kDefaultPrecision = 28;
inline constexpr std::int64_t kDefaultEmax = 999'999;

// A native result the default context leaves as it is: within its 28 digits
// and its normal range.
inline bool default_keeps(unsigned __int128 coefficient, std::int64_t exponent) noexcept {
  return coefficient < pow10(kDefaultPrecision) && exponent >= -kDefaultEmax &&
         exponent <= kDefaultEmax - kDefaultPrecision + 1;
}

// A value whose coefficient is below 10^38 as its coefficient, exponent and
// sign.
struct Native {
  unsigned __int128 coefficient = 0;
  std::int64_t exponent = 0;
  bool negative = false;
};

}  // namespace decimal_native
