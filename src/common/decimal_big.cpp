/*
 * Carries out decimal arithmetic on GMP coefficients, with each exponent kept apart as a 64-bit
 * integer. Digits are added by scale_up and removed by round_off, which only reports whether the
 * kept part must grow; rescale joins the two and applies the increment. Sums, comparisons and
 * integer division first bring the operand with the higher exponent down to the lower one, then
 * work on exact integers. Powers of ten come from one shared table built on first use, and larger
 * shifts pass check_shift before any memory is spent on them.
 */
#include "common/decimal_big.h"

#include <array>
#include <cstring>

namespace decimal_big {

using decimal_native::direction;
using decimal_native::kNativeDigits;
using decimal_native::native_digits;
using decimal_native::native_pow10;

// Owns its GMP integers: the constructor initialises each entry i to 10^i and the destructor
// clears them, so pointers into the table must never be cleared or written through.
struct BigPow10Table {
  static constexpr int kCount = kPow10TableCount;
  std::array<mpz_t, kCount> values{};
  BigPow10Table() {
    for (int i = 0; i < kCount; ++i) {
      mpz_init(values[static_cast<std::size_t>(i)]);
      mpz_ui_pow_ui(values[static_cast<std::size_t>(i)], 10, static_cast<unsigned long>(i));
    }
  }
  ~BigPow10Table() {
    for (auto& v : values) mpz_clear(v);
  }
};

// The function-local static is built once, on the first call, even when several threads arrive
// together, and is only read afterwards.
const BigPow10Table& pow10_table() {
  static const BigPow10Table table;
  return table;
}

// There is no range check, so the caller must keep n within 0 to 399.
mpz_srcptr table_pow10(std::int64_t n) { return pow10_table().values[static_cast<std::size_t>(n)]; }

// Limbs hold the magnitude only, so a sign would be lost: value must be non-negative. On false,
// out is left untouched.
bool get_native(const mpz_t value, u128& out) {
  const std::size_t limbs = mpz_size(value);
  if (limbs > 2 || GMP_LIMB_BITS != 64) return false;
  out = limbs == 0 ? 0 : static_cast<u128>(mpz_getlimbn(value, 0));
  if (limbs == 2) out |= static_cast<u128>(mpz_getlimbn(value, 1)) << 64;
  return true;
}

void set_native(mpz_t value, u128 v) {
  const auto low = static_cast<mp_limb_t>(v);
  const auto high = static_cast<mp_limb_t>(v >> 64);
  const mp_size_t count = high != 0 ? 2 : (low != 0 ? 1 : 0);
  // Zero has no limbs, and mpz_limbs_write needs a positive count, so it is stored separately.
  if (count == 0) {
    mpz_set_ui(value, 0);
    return;
  }
  mp_limb_t* limbs = mpz_limbs_write(value, count);
  limbs[0] = low;
  if (count == 2) limbs[1] = high;
  // Sets the size and a positive sign; until this call the number is not valid for other GMP
  // functions.
  mpz_limbs_finish(value, count);
}

void check_shift(std::int64_t shift) {
  if (shift > kMaxShiftDigits) {
    throw DecimalError(DecimalFailure::TooLarge, QStringLiteral("数值运算规模过大，已拒绝。"));
  }
}

// out = 10^n (n >= 0).
void set_pow10(mpz_t out, std::int64_t n) {
  if (n < BigPow10Table::kCount) {
    mpz_set(out, pow10_table().values[static_cast<std::size_t>(n)]);
    return;
  }
  check_shift(n);
  mpz_ui_pow_ui(out, 10, static_cast<unsigned long>(n));
}

// value *= 10^n (n >= 0).
void scale_up(mpz_t value, std::int64_t n) {
  if (n <= 0) return;
  if (u128 v = 0; n <= kNativeDigits && get_native(value, v)) {
    const u128 p = native_pow10(n);
    // Testing by division avoids overflowing the product itself. For p = 10^38 the limit is 3,
    // since 2^128 is about 3.4 · 10^38.
    if (v <= static_cast<u128>(-1) / p) {
      set_native(value, v * p);
      return;
    }
  }
  if (n < BigPow10Table::kCount) {
    mpz_mul(value, value, pow10_table().values[static_cast<std::size_t>(n)]);
    return;
  }
  // Checked before mpz_init, so a refusal leaves no temporary to clear and value unchanged.
  check_shift(n);
  mpz_t p;
  mpz_init(p);
  mpz_ui_pow_ui(p, 10, static_cast<unsigned long>(n));
  mpz_mul(value, value, p);
  mpz_clear(p);
}

// Out of line, so that the digit count of a small value inlines.
[[gnu::noinline]] std::int64_t digit_count(const mpz_t value) {
  if (mpz_sgn(value) == 0) return 1;
  if (u128 v = 0; get_native(value, v)) return native_digits(v);
  // With 64-bit limbs get_native has already taken these values; this serves other limb sizes.
  if (mpz_fits_ulong_p(value)) {
    unsigned long v = mpz_get_ui(value);
    std::int64_t n = 1;
    while (v >= 10) {
      v /= 10;
      ++n;
    }
    return n;
  }
  auto n = static_cast<std::int64_t>(mpz_sizeinbase(value, 10));
  // sizeinbase may be one too many
  if (n - 1 < BigPow10Table::kCount) {
    // An n-digit number is at least 10^(n-1). If 10^40 - 1 is estimated at 41 digits, it is below
    // 10^40 and the count becomes 40.
    if (mpz_cmp(value, pow10_table().values[static_cast<std::size_t>(n - 1)]) < 0) --n;
  } else {
    mpz_t p;
    mpz_init(p);
    mpz_ui_pow_ui(p, 10, static_cast<unsigned long>(n - 1));
    if (mpz_cmp(value, p) < 0) --n;
    mpz_clear(p);
  }
  return n;
}

// Keeps the first `keep` of the `n` digits of `value` (0 <= keep < n) in
// `value`; returns 1 when the kept part must be incremented, -1 when digits
// other than zeros were dropped without it, 0 when only zeros were dropped.
int round_off(mpz_t value, std::int64_t n, std::int64_t keep, DecimalRounding rounding,
              bool negative) {
  const std::int64_t drop = n - keep;
  // 10^19 is the largest power of ten that fits in 64 bits, hence the limit on drop.
  if (drop <= 19 && mpz_size(value) <= 1 && GMP_LIMB_BITS == 64) {
    const std::uint64_t v = mpz_getlimbn(value, 0);
    const auto divisor = static_cast<std::uint64_t>(native_pow10(drop));
    const std::uint64_t q = v / divisor;
    const std::uint64_t rem = v - q * divisor;
    mpz_set_ui(value, q);
    if (rem == 0) return 0;
    // Widened first, because twice a remainder near 10^19 exceeds 64 bits.
    const u128 twice = static_cast<u128>(rem) * 2;
    // Places the dropped part against one half. Cutting two digits from 12350 leaves 123 and
    // remainder 50; twice 50 equals 100, so half is 0, a tie, and the last kept digit 3 matters
    // for HalfEven.
    const int half = twice < divisor ? -1 : (twice == divisor ? 0 : 1);
    return direction(rounding, negative, half, static_cast<unsigned>(q % 10));
  }
  if (u128 v = 0; drop <= kNativeDigits && get_native(value, v)) {
    const u128 divisor = native_pow10(drop);
    const u128 q = v / divisor;
    const u128 rem = v % divisor;
    set_native(value, q);
    if (rem == 0) return 0;
    // rem < divisor <= 10^38, so twice it still fits
    const u128 twice = rem * 2;
    const int half = twice < divisor ? -1 : (twice == divisor ? 0 : 1);
    return direction(rounding, negative, half, static_cast<unsigned>(q % 10));
  }
  mpz_t divisor;
  mpz_t rem;
  mpz_init(divisor);
  mpz_init(rem);
  set_pow10(divisor, drop);
  // The quotient may overwrite the dividend here, but quotient and remainder must be separate
  // variables.
  mpz_tdiv_qr(value, rem, value, divisor);
  int result = 0;
  if (mpz_sgn(rem) != 0) {
    mpz_mul_2exp(rem, rem, 1);
    const int c = mpz_cmp(rem, divisor);
    result = direction(rounding, negative, c < 0 ? -1 : (c > 0 ? 1 : 0),
                       static_cast<unsigned>(mpz_fdiv_ui(value, 10)));
  }
  mpz_clear(divisor);
  mpz_clear(rem);
  return result;
}

std::string big_digits(const mpz_t coefficient) {
  // The two extra characters are room for a minus sign and the terminating zero; the size can also
  // be one digit too high, so the string is trimmed afterwards.
  const std::size_t size = mpz_sizeinbase(coefficient, 10) + 2;
  std::string digits(size, '\0');
  mpz_get_str(digits.data(), 10, coefficient);
  digits.resize(std::strlen(digits.c_str()));
  return digits;
}

// The coefficient rescaled to `exponent` (rounding when digits go); returns
// what round_off returns (0 when nothing non-zero went).
int rescale(mpz_t coefficient, std::int64_t& value_exponent, std::int64_t exponent,
            DecimalRounding rounding, bool negative) {
  if (mpz_sgn(coefficient) == 0) {
    value_exponent = exponent;
    return 0;
  }
  // Lowering the exponent is exact: 5 at exponent 2 becomes 500 at exponent 0.
  if (value_exponent >= exponent) {
    scale_up(coefficient, value_exponent - exponent);
    value_exponent = exponent;
    return 0;
  }
  const std::int64_t n = digit_count(coefficient);
  // Digits that survive: 12345 at exponent -4 taken to -2 keeps 5 - 4 + 2 = 3, giving 123 with 45
  // dropped.
  std::int64_t keep = n + value_exponent - exponent;
  std::int64_t count = n;
  if (keep < 0) {
    // far below the last kept digit: only its side of one half matters
    mpz_set_ui(coefficient, 1);
    value_exponent = exponent - 1;
    count = 1;
    keep = 0;
  }
  const int changed = round_off(coefficient, count, keep, rounding, negative);
  // The carry may add a digit, as 999 becoming 1000, so the result can be one digit longer than
  // keep.
  if (changed == 1) mpz_add_ui(coefficient, coefficient, 1);
  value_exponent = exponent;
  return changed;
}

// The truncated quotient and the remainder, or false when the quotient does
// not fit the precision.
bool integer_division(std::int64_t precision, mpz_t quotient, mpz_t remainder,
                      std::int64_t a_exponent, std::int64_t b_exponent, const mpz_t a_coefficient,
                      const mpz_t b_coefficient) {
  // Scaling happens on copies, since the operands are const. The remainder comes out at the lower
  // exponent: 7 by 0.3 is 70 by 3, giving 23 and remainder 1 at exponent -1.
  mpz_t x;
  mpz_t y;
  mpz_init_set(x, a_coefficient);
  mpz_init_set(y, b_coefficient);
  try {
    if (a_exponent >= b_exponent) {
      scale_up(x, a_exponent - b_exponent);
    } else {
      scale_up(y, b_exponent - a_exponent);
    }
  } catch (...) {
    // scale_up can throw TooLarge, and mpz_t has no destructor to release the copies.
    mpz_clear(x);
    mpz_clear(y);
    throw;
  }
  // b_coefficient must not be zero, as GMP raises a fatal error on division by zero.
  mpz_tdiv_qr(quotient, remainder, x, y);
  mpz_clear(x);
  mpz_clear(y);
  // Both outputs are already written when this returns false.
  return mpz_sgn(quotient) == 0 || digit_count(quotient) <= precision;
}

int signed_sum(mpz_t result, mpz_srcptr high, std::int64_t shift, mpz_srcptr low, bool opposite) {
  if (shift == 0 && low != nullptr) {
    // aligned already (amounts at one quantum): one call writes the result,
    // without first copying `high` into it
    if (!opposite) {
      mpz_add(result, high, low);
      return 1;
    }
    // For 3 and 5 the difference is -2, so result becomes 2 and the return value -1.
    mpz_sub(result, high, low);
    const int c = mpz_sgn(result);
    if (c < 0) mpz_neg(result, result);
    return c;
  }
  // result must not be the same variable as low, which would be overwritten here before it is
  // used.
  mpz_set(result, high);
  scale_up(result, shift);
  if (!opposite) {
    if (low == nullptr) {
      mpz_add_ui(result, result, 1);
    } else {
      mpz_add(result, result, low);
    }
    return 1;
  }
  if (low == nullptr) {
    mpz_sub_ui(result, result, 1);
  } else {
    mpz_sub(result, result, low);
  }
  const int c = mpz_sgn(result);
  if (c < 0) mpz_neg(result, result);
  return c;
}

int compare_scaled(mpz_srcptr a, std::int64_t a_exponent, mpz_srcptr b,
                   std::int64_t b_exponent) noexcept {
  if (a_exponent == b_exponent) return mpz_cmp(a, b);
  mpz_t x;
  // Only the operand with the higher exponent is scaled: 5 at exponent 1 against 49 at exponent 0
  // compares 50 with 49.
  mpz_init_set(x, a_exponent > b_exponent ? a : b);
  int c = 0;
  try {
    scale_up(x, a_exponent > b_exponent ? a_exponent - b_exponent : b_exponent - a_exponent);
    c = a_exponent > b_exponent ? mpz_cmp(x, b) : mpz_cmp(a, x);
  } catch (...) {
    // The function is noexcept, so a refusal from scale_up must be caught here or the program
    // would terminate.
    c = 0;
  }
  mpz_clear(x);
  return c;
}

// floor(a · 10^shift / b) for a quotient below 10^38, on limbs on the stack;
// false when it cannot be done so.
bool divide_scaled(u128 a, std::int64_t shift, u128 b, u128& q, bool& inexact) {
  if (GMP_LIMB_BITS != 64 || shift >= kPow10TableCount || a == 0 || b == 0) return false;
  const mpz_srcptr power = table_pow10(shift);
  const mp_size_t pn = static_cast<mp_size_t>(mpz_size(power));
  const mp_limb_t* pl = mpz_limbs_read(power);
  const std::array<mp_limb_t, 2> al = {static_cast<mp_limb_t>(a), static_cast<mp_limb_t>(a >> 64)};
  const mp_size_t an = al[1] != 0 ? 2 : 1;
  // Eight limbs suffice for divide_coefficients: with at most 36 digits of precision its shift is
  // at most 39 - 1 + 37 = 75, and 10^75 takes four limbs.
  std::array<mp_limb_t, 8> n{};
  // mpn_mul requires the longer operand first.
  if (pn >= an) {
    mpn_mul(n.data(), pl, pn, al.data(), an);
  } else {
    mpn_mul(n.data(), al.data(), an, pl, pn);
  }
  mp_size_t nn = an + pn;
  while (nn > 0 && n[static_cast<std::size_t>(nn - 1)] == 0) --nn;
  const std::array<mp_limb_t, 2> dl = {static_cast<mp_limb_t>(b), static_cast<mp_limb_t>(b >> 64)};
  const mp_size_t dn = dl[1] != 0 ? 2 : 1;
  // mpn_tdiv_qr needs a dividend at least as long as the divisor, and a non-zero top limb in the
  // divisor.
  if (nn < dn) return false;
  std::array<mp_limb_t, 8> ql{};
  std::array<mp_limb_t, 2> rl{};
  mpn_tdiv_qr(ql.data(), rl.data(), 0, n.data(), nn, dl.data(), dn);
  const mp_size_t qn = nn - dn + 1;
  // A non-zero limb above the second means the quotient does not fit in 128 bits.
  for (mp_size_t i = 2; i < qn; ++i) {
    if (ql[static_cast<std::size_t>(i)] != 0) return false;
  }
  q = static_cast<u128>(ql[0]) | (qn > 1 ? static_cast<u128>(ql[1]) << 64 : 0);
  inexact = rl[0] != 0 || (dn == 2 && rl[1] != 0);
  // q and inexact are already set when this limit fails, so they count only if the result is true.
  return q < decimal_native::kSmallLimit;
}

}  // namespace decimal_big
