/*
 * Does the decimal arithmetic that the inline short paths leave over. A coefficient lives in
 * m_small while it is below 10^38, or in m_coefficient while m_big is set; make_big moves it to
 * the GMP form and settle moves it back when it fits. The context's operations try 128-bit helpers
 * first and GMP after that, and a result that may need rounding goes to fix, which applies the
 * precision and exponent range and raises flags. The Decimal operators use a default context made
 * for one call, so its flags end with it.
 */
#include "common/decimal.h"

#include "common/decimal_big.h"
#include "common/decimal_native.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace decimal {

using namespace decimal_native;
using namespace decimal_big;

// Does nothing for a nonzero divisor. It must run before a division starts, since the steps after
// it count digits and divide by b's coefficient.
void refuse_zero_divisor(const Decimal& a, const Decimal& b) {
  if (!b.is_zero()) return;
  if (a.is_zero()) {
    throw DecimalError(DecimalFailure::InvalidOperation, QStringLiteral("0 除以 0 没有定义。"));
  }
  throw DecimalError(DecimalFailure::DivisionByZero, QStringLiteral("除数不能为 0。"));
}

[[noreturn]] void overflow() {
  throw DecimalError(DecimalFailure::Overflow, QStringLiteral("数值超出可表示的范围。"));
}

}  // namespace decimal

// The big-number storage is set up only when a value first needs it, so a
// small value never calls into the library.
void Decimal::make_big() {
  // Storage comes before the early return, so that after this call m_coefficient can be handed to
  // GMP as an output. The value may still be below 10^38 here; settle or fix has to bring it back
  // to the native form.
  init_storage();
  if (m_big) return;
  decimal::set_native(m_coefficient, m_small);
  m_big = true;
}

// Only the m_big mark is dropped, not the storage: m_storage stays set, so a later long value
// reuses the allocation and the destructor still frees it.
void Decimal::settle() noexcept {
  if (decimal::u128 v = 0;
      m_big && decimal::get_native(m_coefficient, v) && v < decimal::kSmallLimit) {
    m_small = v;
    m_big = false;
  }
}

void Decimal::set_coefficient(unsigned __int128 value) {
  // A 128-bit integer reaches about 3.4×10^38, so a value such as 2×10^38 fits the type but not
  // the native form and goes to the big storage. Exponent and sign are left as they were.
  if (value < decimal::kSmallLimit) {
    m_small = value;
    m_big = false;
  } else {
    init_storage();
    decimal::set_native(m_coefficient, value);
    m_big = true;
  }
}

Decimal Decimal::from_long_native(const Native& value) {
  Decimal result;
  result.set_coefficient(value.coefficient);
  result.m_exponent = value.exponent;
  result.m_negative = value.negative;
  return result;
}

Decimal Decimal::from_coefficient(mpz_srcptr coefficient, std::int64_t exponent, bool negative) {
  Decimal result;
  result.m_exponent = exponent;
  result.m_negative = negative;
  if (decimal::u128 v = 0; decimal::get_native(coefficient, v) && v < decimal::kSmallLimit) {
    result.m_small = v;
  } else {
    result.init_storage();
    // The magnitude alone is stored, because a coefficient is never negative; the sign comes from
    // the `negative` argument.
    mpz_abs(result.m_coefficient, coefficient);
    result.m_big = true;
  }
  return result;
}

Decimal Decimal::big() const {
  Decimal copy = *this;
  copy.make_big();
  return copy;
}

std::int64_t Decimal::digits() const noexcept {
  return m_big ? decimal::digit_count(m_coefficient) : decimal::native_digits(m_small);
}

double Decimal::to_double() const noexcept {
  try {
    // The value goes through its text so that strtod does the one conversion to binary. An
    // exception on the way, such as a failed allocation, gives 0.0, because this method must not
    // throw.
    const std::string text = to_string();
    return std::strtod(text.c_str(), nullptr);
  } catch (...) {
    return 0.0;
  }
}

std::optional<std::int64_t> Decimal::to_int64() const noexcept {
  try {
    // Above 18 the value is at least 10^19, past the 64-bit limit of about 9.22×10^18. Leaving
    // here also keeps scale_up from building an enormous integer for something like 1E+999999.
    if (!is_zero() && adjusted() > 18) return std::nullopt;
    DecimalContext context;
    Decimal whole = context.to_integral(*this, DecimalRounding::Down);
    whole.make_big();
    // After the truncation the exponent is 0 or more, so scaling gives the plain integer: 1.5E+3
    // is coefficient 15 at exponent 2 and becomes 1500.
    decimal::scale_up(whole.m_coefficient, whole.m_exponent);
    // The sign goes into the coefficient before the range test, because -2^63 fits a signed 64-bit
    // integer and +2^63 does not. The negative coefficient exists in this local copy alone.
    if (whole.m_negative) mpz_neg(whole.m_coefficient, whole.m_coefficient);
    if (!mpz_fits_slong_p(whole.m_coefficient)) return std::nullopt;
    return static_cast<std::int64_t>(mpz_get_si(whole.m_coefficient));
  } catch (...) {
    return std::nullopt;
  }
}

Decimal Decimal::abs() const {
  Decimal result = *this;
  // Exact: no context is involved, so a coefficient longer than 28 digits is not rounded.
  result.m_negative = false;
  return result;
}

Decimal Decimal::operator-() const {
  // Like the context's minus: 0 stays 0, never -0.
  Decimal result = *this;
  result.m_negative = is_zero() ? false : !m_negative;
  return result;
}

Decimal Decimal::to_integral(DecimalRounding rounding) const {
  DecimalContext context;
  return context.to_integral(*this, rounding);
}

Decimal Decimal::context_sum(const Decimal& a, const Decimal& b, bool subtract) {
  DecimalContext context;
  return subtract ? context.subtract(a, b) : context.add(a, b);
}

Decimal Decimal::context_product(const Decimal& a, const Decimal& b) {
  DecimalContext context;
  return context.multiply(a, b);
}

Decimal Decimal::quotient(const Decimal& a, const Decimal& b) {
  if (!a.m_big && !b.m_big) {
    // The native road returns a finished result or nothing; in the second case the default context
    // does the whole division again from the operands.
    if (const auto native = decimal::default_quotient({a.m_small, a.m_exponent, a.m_negative},
                                                      {b.m_small, b.m_exponent, b.m_negative})) {
      return Decimal(native->coefficient, native->exponent, native->negative);
    }
  }
  DecimalContext context;
  return context.divide(a, b);
}

DecimalContext::DecimalContext(std::int64_t precision, DecimalRounding rounding, std::int64_t emax,
                               std::int64_t emin, bool clamp)
    : m_precision(precision), m_rounding(rounding), m_emax(emax), m_emin(emin), m_clamp(clamp) {
  // With these limits etiny, etop and the exponent sums made from them stay far inside 64 bits:
  // the largest exponent is just under 10^18, the integer limit about 9.22×10^18.
  if (precision < 1 || precision > kMaxPrecision || emax < 0 || emax > kMaxExponent || emin > 0 ||
      emin < -kMaxExponent) {
    throw DecimalError(DecimalFailure::InvalidOperation,
                       QStringLiteral("数值运算的精度或指数范围无效。"));
  }
}

// Being static, this raises no flags: the caller reads the returned value, nonzero when the
// rounding was inexact, and decides which flags apply. The precision is not checked here either.
int DecimalContext::rescale(Decimal& value, std::int64_t exponent, DecimalRounding rounding) {
  // Zero takes whatever exponent is asked for without scaling, however far away it is.
  if (!value.m_big && value.m_small == 0) {
    value.m_exponent = exponent;
    return 0;
  }
  if (!value.m_big) {
    if (const auto native = decimal::rescale_native(value.m_small, value.m_exponent, exponent,
                                                    rounding, value.m_negative);
        native.done) {
      value.m_small = native.coefficient;
      value.m_exponent = exponent;
      return native.changed;
    }
  }
  // The native helper could not finish, for instance because added zeros would outgrow its width.
  // The same step is done with GMP, and settle returns a result that has become short to m_small.
  value.make_big();
  const int changed =
      decimal::rescale(value.m_coefficient, value.m_exponent, exponent, rounding, value.m_negative);
  value.settle();
  return changed;
}

inline bool DecimalContext::keeps(unsigned __int128 coefficient,
                                  std::int64_t exponent) const noexcept {
  // At or above emin no digit count can make the value subnormal, and at or
  // below etop none can overflow or need clamping.
  return m_precision <= decimal::kNativeDigits &&
         coefficient < decimal::native_pow10(m_precision) && exponent >= m_emin &&
         exponent <= etop();
}

// Brings a computed value into this context: at most m_precision digits, an exponent from etiny
// up, and an overflow error past emax. Flags are added to those already raised, never cleared.
void DecimalContext::fix(Decimal& value) {
  using namespace decimal_flags;
  if (!value.m_big && keeps(value.m_small, value.m_exponent)) return;
  // A big coefficient whose bit length alone keeps it within the precision
  // (1234/4096 is just above log10(2)) stands as it is in the normal range,
  // without counting its digits.
  if (value.m_big && value.m_exponent >= m_emin && value.m_exponent <= etop() &&
      static_cast<std::int64_t>(mpz_sizeinbase(value.m_coefficient, 2)) * 1234 / 4096 + 1 <=
          m_precision) {
    value.settle();
    return;
  }
  const std::int64_t tiny = etiny();
  const std::int64_t top = etop();
  // Zero has no digits to round and cannot overflow; its exponent is just moved into range. In the
  // default context etiny is -999999 - 28 + 1 = -1000026, so 0E-2000000 becomes 0E-1000026 with
  // Clamped.
  if (value.is_zero()) {
    const std::int64_t exp_max = m_clamp ? top : m_emax;
    const std::int64_t wanted = std::min(std::max(value.m_exponent, tiny), exp_max);
    if (wanted != value.m_exponent) {
      flags |= Clamped;
      value.m_exponent = wanted;
    }
    return;
  }
  const std::int64_t n = value.digits();
  // The lowest exponent at which the value's digits fit the precision. With 30 digits at exponent
  // -2 and precision 28 it is 0, so two digits go. Being above etop is the same as the leading
  // digit lying above emax.
  std::int64_t exp_min = n + value.m_exponent - m_precision;
  if (exp_min > top) decimal::overflow();
  const bool subnormal = exp_min < tiny;
  // Below the normal range the exponent cannot go under etiny, so fewer digits than the precision
  // are kept.
  if (subnormal) exp_min = tiny;
  if (value.m_exponent < exp_min) {
    // How many leading digits survive: 30 - 2 - 0 = 28 in the example above. It is 0 or negative
    // when the whole value lies below one unit at exp_min.
    std::int64_t keep = n + value.m_exponent - exp_min;
    std::int64_t count = n;
    int changed = 0;
    if (!value.m_big) {
      changed = decimal::round_to_precision_native(value.m_small, count, keep, m_precision,
                                                   m_rounding, value.m_negative, exp_min);
    } else {
      // The value is less than a tenth of the last unit that can be kept. A coefficient of 1 with
      // nothing kept rounds the same way in each mode, and round_off needs no negative count.
      if (keep < 0) {
        mpz_set_ui(value.m_coefficient, 1);
        count = 1;
        keep = 0;
      }
      changed = decimal::round_off(value.m_coefficient, count, keep, m_rounding, value.m_negative);
      if (changed == 1) {
        // A result of 1 asks for one more unit in the last place. Twenty-eight nines then become
        // 10^28, which has 29 digits; dividing by 10 drops just a zero, and the exponent rises by
        // one to match.
        mpz_add_ui(value.m_coefficient, value.m_coefficient, 1);
        if (decimal::digit_count(value.m_coefficient) > m_precision) {
          mpz_tdiv_q_ui(value.m_coefficient, value.m_coefficient, 10);
          ++exp_min;
        }
      }
      value.settle();
    }
    // Tested a second time because the carry may have raised exp_min past etop, as when the
    // largest number of the context rounds up.
    if (exp_min > top) decimal::overflow();
    value.m_exponent = exp_min;
    // Underflow needs a result that is both subnormal and inexact. Rounded is raised even if the
    // dropped digits were all zeros: at precision 2, 1.50 becomes 1.5 with Rounded but not
    // Inexact.
    if (changed != 0 && subnormal) flags |= Underflow;
    if (subnormal) flags |= Subnormal;
    if (changed != 0) flags |= Inexact;
    flags |= Rounded;
    if (value.is_zero()) flags |= Clamped;
    return;
  }
  if (subnormal) flags |= Subnormal;
  // The value is in range but its exponent is too high for a clamped context. With precision 3 and
  // emax 10, etop is 8, so 1E+10 is rewritten as 100E+8.
  if (m_clamp && value.m_exponent > top) {
    flags |= Clamped;
    rescale(value, top, m_rounding);  // only zeros are added
    return;
  }
  value.settle();
}

Decimal DecimalContext::plus(const Decimal& a) {
  Decimal result = a;
  fix(result);
  return result;
}

// The text is read exactly and then rounded once, so digits beyond the precision raise flags in
// this context.
Decimal DecimalContext::from_text(std::string_view text) { return plus(Decimal::parse(text)); }

Decimal DecimalContext::add(const Decimal& a, const Decimal& b) {
  Decimal result;
  add_into(result, a, b, false);
  return result;
}

Decimal DecimalContext::subtract(const Decimal& a, const Decimal& b) {
  Decimal result;
  add_into(result, a, b, true);
  return result;
}

void DecimalContext::add(Decimal& result, const Decimal& a, const Decimal& b) {
  // add_into writes the result's fields while it still reads a and b, so a shared object would
  // change an operand halfway. The sum is made in a temporary and moved in instead.
  if (&result == &a || &result == &b) {
    result = add(a, b);
    return;
  }
  add_into(result, a, b, false);
}

void DecimalContext::subtract(Decimal& result, const Decimal& a, const Decimal& b) {
  if (&result == &a || &result == &b) {
    result = subtract(a, b);
    return;
  }
  add_into(result, a, b, true);
}

// `result` keeps its big-number storage from one sum to the next; b counts
// with the opposite sign when `negate_b`.
void DecimalContext::add_into(Decimal& result, const Decimal& a, const Decimal& b, bool negate_b) {
  // From here on a subtraction is an addition with b's sign turned. Opposite terms that cancel
  // give +0, except under Floor, where they give -0.
  const bool b_negative = b.m_negative != negate_b;
  const bool negative_zero = m_rounding == DecimalRounding::Floor && a.m_negative != b_negative;
  // The usual money sum: exact within the precision, so nothing rounds and
  // no digit count is needed. A zero operand aligns the same way as below.
  decimal::u128 coefficient = 0;
  bool negative = false;
  if (Decimal::native_sum(a, b, negate_b, negative_zero, coefficient, negative) &&
      keeps(coefficient, std::min(a.m_exponent, b.m_exponent))) {
    result.m_small = coefficient;
    result.m_big = false;
    result.m_exponent = std::min(a.m_exponent, b.m_exponent);
    result.m_negative = negative;
    return;
  }
  std::int64_t exponent = std::min(a.m_exponent, b.m_exponent);
  if (a.is_zero() && b.is_zero()) {
    result = Decimal();
    // Two negative zeros keep their sign, and the smaller exponent stands: 0.00 + 0 is 0.00.
    result.m_negative = (a.m_negative && b_negative) || negative_zero;
    result.m_exponent = exponent;
    fix(result);
    return;
  }
  if (a.is_zero() || b.is_zero()) {
    result = a.is_zero() ? b : a;
    // The copied value has b's stored sign, which is wrong for a subtraction: 0 - 5 must give -5.
    if (a.is_zero()) result.m_negative = b_negative;
    // Padding stops one digit past the precision, enough for fix to round and raise Rounded. For 5
    // + 0E-1000000 at precision 28 the exponent is -29, not -1000000, so 29 zeros are added and
    // not a million.
    exponent = std::max(exponent, result.m_exponent - m_precision - 1);
    rescale(result, exponent, m_rounding);
    fix(result);
    return;
  }
  // Align the operands; a far smaller one only decides which way the larger
  // rounds, so it stands in as a single unit just below the precision.
  const bool a_larger_exponent = a.m_exponent >= b.m_exponent;
  const Decimal& high = a_larger_exponent ? a : b;
  const Decimal& low = a_larger_exponent ? b : a;
  const bool high_negative = a_larger_exponent ? a.m_negative : b_negative;
  const bool low_negative = a_larger_exponent ? b_negative : a.m_negative;
  // The floor is at most one below high's exponent, and low reaches at
  // least its own: exponents that close (amounts at one quantum) need no
  // digit count of a long coefficient.
  const bool far_apart = high.m_exponent - low.m_exponent > 1;
  // The 0 given for a long coefficient is never relied on: low_stands_in also needs far_apart, and
  // the native branch below needs a high that is not big.
  const std::int64_t high_digits = far_apart || !high.m_big ? high.digits() : 0;
  // For 1E+50 + 3 at precision 28 this is 50 + (1 - 28 - 2) = 21. The 3 lies wholly below 10^21,
  // so it counts as 1E+21 and the sum is 10^29 + 1 at exponent 21: 30 digits, which fix rounds to
  // 28 and marks inexact.
  const std::int64_t floor_exponent =
      high.m_exponent + std::min<std::int64_t>(-1, high_digits - m_precision - 2);
  const bool low_stands_in = far_apart && low.digits() + low.m_exponent - 1 < floor_exponent;
  const std::int64_t low_exponent = low_stands_in ? floor_exponent : low.m_exponent;
  result.m_exponent = low_exponent;
  if (const std::int64_t shift = high.m_exponent - low_exponent;
      !high.m_big && !low.m_big && shift <= decimal::kNativeDigits &&
      high_digits + shift <= decimal::kNativeDigits) {
    // both below 10^38 once aligned: the sum or difference fits as well
    decimal::u128 magnitude = 0;
    bool negative_sum = false;
    if (decimal::signed_sum(high.m_small * decimal::native_pow10(shift), high_negative,
                            low_stands_in ? 1 : low.m_small, low_negative, magnitude,
                            negative_sum)) {
      result.set_coefficient(magnitude);
      result.m_negative = negative_sum;
    } else {
      // signed_sum reports false when the terms cancel. The zero then takes the smaller of the
      // operands' exponents.
      result.m_small = 0;
      result.m_big = false;
      result.m_negative = negative_zero;
      result.m_exponent = exponent;
    }
    fix(result);
    return;
  }
  // a big operand is read where it is, without a copy
  const auto big_of = [](const Decimal& value, Decimal& scratch) -> mpz_srcptr {
    if (value.m_big) return value.m_coefficient;
    scratch = value;
    scratch.make_big();
    return scratch.m_coefficient;
  };
  // Each operand has its own scratch value because both pointers are in use during the same call;
  // with a shared one the second copy would overwrite the first.
  Decimal low_scratch;
  Decimal high_scratch;
  // the sum overwrites whatever the storage held
  result.init_storage();
  result.m_big = true;
  // The higher operand is scaled up by the exponent difference, and a null low operand means the
  // single unit. The last argument says whether the magnitudes are subtracted.
  const int c = decimal::signed_sum(
      result.m_coefficient, big_of(high, high_scratch), high.m_exponent - low_exponent,
      low_stands_in ? nullptr : big_of(low, low_scratch), high_negative != low_negative);
  if (c == 0) {
    result.m_negative = negative_zero;
    result.m_exponent = exponent;
  } else {
    // A positive c means the aligned high operand outweighs the low one, so the result takes its
    // sign.
    result.m_negative = c > 0 ? high_negative : low_negative;
  }
  fix(result);
}

Decimal DecimalContext::multiply(const Decimal& a, const Decimal& b) {
  Decimal result;
  result.m_negative = a.m_negative != b.m_negative;
  // The product is formed exactly at the sum of the exponents and rounded once by fix. Trailing
  // zeros stay: 1.5 × 0.20 is 15 × 20 = 300 at exponent -3, or 0.300.
  result.m_exponent = a.m_exponent + b.m_exponent;
  if (decimal::u128 product = 0;
      !a.m_big && !b.m_big && !__builtin_mul_overflow(a.m_small, b.m_small, &product)) {
    result.set_coefficient(product);
    fix(result);
    return result;
  }
  result.make_big();
  // a big operand is read where it is; a one-limb one multiplies on its own
  const auto fits_limb = [](const Decimal& value) {
    return !value.m_big && value.m_small <= std::numeric_limits<unsigned long>::max();
  };
  if (a.m_big && fits_limb(b)) {
    mpz_mul_ui(result.m_coefficient, a.m_coefficient, static_cast<unsigned long>(b.m_small));
  } else if (b.m_big && fits_limb(a)) {
    mpz_mul_ui(result.m_coefficient, b.m_coefficient, static_cast<unsigned long>(a.m_small));
  } else {
    // The copies made by big() live until the end of this statement, so their coefficients stay
    // valid while GMP reads them.
    mpz_mul(result.m_coefficient, a.m_big ? a.m_coefficient : a.big().m_coefficient,
            b.m_big ? b.m_coefficient : b.big().m_coefficient);
  }
  fix(result);
  return result;
}

Decimal DecimalContext::divide(const Decimal& a, const Decimal& b) {
  decimal::refuse_zero_divisor(a, b);
  Decimal result;
  result.m_negative = a.m_negative != b.m_negative;
  if (a.is_zero()) {
    // A zero dividend keeps the ideal exponent, the difference of the two: 0.00 / 5 is 0.00.
    result.m_exponent = a.m_exponent - b.m_exponent;
    fix(result);
    return result;
  }
  const std::int64_t a_digits = a.digits();
  const std::int64_t b_digits = b.digits();
  // Scaling by this many places gives a quotient of one or two digits more than the precision,
  // enough to round from. For 1 / 3 at precision 28 the shift is 29, and 10^29 / 3 gives 29 threes
  // at exponent -29.
  const std::int64_t shift = b_digits - a_digits + m_precision + 1;
  std::int64_t exponent = a.m_exponent - b.m_exponent - shift;
  if (!a.m_big && !b.m_big && m_precision <= decimal::kNativeDigits) {
    // rounded once, from the remainder, when the result is normal as it is
    if (const auto native = decimal::divide_rounded(a.m_small, a_digits, b.m_small, b_digits,
                                                    a.m_exponent - b.m_exponent, m_precision,
                                                    m_rounding, result.m_negative);
        native.done && keeps(native.coefficient, native.exponent)) {
      // An exact quotient raises no flag. One outside the normal range is not taken here: it is
      // already rounded to the precision, and fix would round it a second time at etiny.
      if (native.inexact) flags |= decimal_flags::Inexact | decimal_flags::Rounded;
      result.m_small = native.coefficient;
      result.m_exponent = native.exponent;
      return result;
    }
  }
  if (!a.m_big && !b.m_big) {
    if (const auto native = decimal::divide_coefficients(a.m_small, a_digits, b.m_small, b_digits,
                                                         a.m_exponent - b.m_exponent, m_precision);
        native.done) {
      result.set_coefficient(native.coefficient);
      result.m_exponent = native.exponent;
      fix(result);
      return result;
    }
  }
  const Decimal a_big = a.big();
  const Decimal b_big = b.big();
  result.make_big();
  // b divides a's coefficient: the exact quotient at the ideal exponent
  // (money divided by counts and by 2 mostly ends here).
  if (mpz_divisible_p(a_big.m_coefficient, b_big.m_coefficient) != 0) {
    // mpz_divexact is correct only for a divisor that divides evenly, so the test above must stay
    // in front of it. A quotient longer than the precision is still rounded by fix.
    mpz_divexact(result.m_coefficient, a_big.m_coefficient, b_big.m_coefficient);
    result.m_exponent = a.m_exponent - b.m_exponent;
    fix(result);
    return result;
  }
  mpz_t divisor;
  mpz_t rem;
  // A copy, because a negative shift scales the divisor and b_big must not change. These raw GMP
  // integers have no destructor, hence the clearing both here when scaling throws and at the
  // normal end.
  mpz_init_set(divisor, b_big.m_coefficient);
  mpz_init(rem);
  mpz_set(result.m_coefficient, a_big.m_coefficient);
  try {
    if (shift >= 0) {
      decimal::scale_up(result.m_coefficient, shift);
    } else {
      decimal::scale_up(divisor, -shift);
    }
  } catch (...) {
    mpz_clear(divisor);
    mpz_clear(rem);
    throw;
  }
  mpz_tdiv_qr(result.m_coefficient, rem, result.m_coefficient, divisor);
  if (mpz_sgn(rem) != 0) {
    // inexact: a last digit of 0 or 5 would look like an exact tie
    if (mpz_fdiv_ui(result.m_coefficient, 5) == 0)
      mpz_add_ui(result.m_coefficient, result.m_coefficient, 1);
  } else {
    // exact: as close to the ideal exponent as the zeros allow
    const std::int64_t ideal = a.m_exponent - b.m_exponent;
    if (exponent < ideal && mpz_sgn(result.m_coefficient) != 0 &&
        mpz_fdiv_ui(result.m_coefficient, 10) == 0) {
      // The remainder is 0 on this branch, so its variable is free to hold the factor 10.
      mpz_set_ui(rem, 10);
      const auto zeros =
          static_cast<std::int64_t>(mpz_remove(result.m_coefficient, result.m_coefficient, rem));
      // mpz_remove takes out all the zeros, and those past the ideal exponent are put back. With 4
      // zeros at exponent -5 and an ideal of -2, 3 are used, one returns, and the exponent ends at
      // -2.
      const std::int64_t used = std::min(zeros, ideal - exponent);
      decimal::scale_up(result.m_coefficient, zeros - used);
      exponent += used;
    }
  }
  mpz_clear(divisor);
  mpz_clear(rem);
  result.m_exponent = exponent;
  fix(result);
  return result;
}

namespace decimal {

[[noreturn]] void quotient_too_large() {
  throw DecimalError(DecimalFailure::InvalidOperation, QStringLiteral("整除的商超出精度。"));
}

}  // namespace decimal

Decimal DecimalContext::divide_integer(const Decimal& a, const Decimal& b) {
  decimal::refuse_zero_divisor(a, b);
  Decimal result;
  result.m_negative = a.m_negative != b.m_negative;
  const std::int64_t expdiff = a.adjusted() - b.adjusted();
  // With the leading digit two or more places below b's, the integer part is 0. It carries the
  // quotient's sign, so -1 by 500 gives -0.
  if (a.is_zero() || expdiff <= -2) return result;
  // The quotient would exceed 10^precision, so it is refused before any scaling. A difference
  // equal to the precision may still fit, and integer_division settles that.
  if (expdiff > m_precision) decimal::quotient_too_large();
  Decimal rem;
  rem.make_big();
  result.make_big();
  if (!decimal::integer_division(m_precision, result.m_coefficient, rem.m_coefficient, a.m_exponent,
                                 b.m_exponent, a.big().m_coefficient, b.big().m_coefficient)) {
    decimal::quotient_too_large();
  }
  result.settle();
  return result;
}

Decimal DecimalContext::remainder(const Decimal& a, const Decimal& b) {
  // Checked here and not through refuse_zero_divisor, because a nonzero value's remainder by 0 is
  // InvalidOperation, while its quotient by 0 is DivisionByZero.
  if (b.is_zero()) {
    throw DecimalError(DecimalFailure::InvalidOperation,
                       a.is_zero() ? QStringLiteral("0 除以 0 没有定义。")
                                   : QStringLiteral("除数为 0 时没有余数。"));
  }
  const std::int64_t ideal = std::min(a.m_exponent, b.m_exponent);
  const std::int64_t expdiff = a.adjusted() - b.adjusted();
  Decimal result;
  // The remainder follows the dividend's sign, as the quotient is truncated: -7 by 3 leaves -1.
  result.m_negative = a.m_negative;
  if (a.is_zero() || expdiff <= -2) {
    // The dividend is smaller than the divisor and is itself the remainder, written at the lower
    // exponent: 1 by 500.0 leaves 1.0.
    result = a;
    rescale(result, ideal, m_rounding);
    fix(result);
    return result;
  }
  if (expdiff > m_precision) decimal::quotient_too_large();
  Decimal quotient;
  quotient.make_big();
  result.make_big();
  if (!decimal::integer_division(m_precision, quotient.m_coefficient, result.m_coefficient,
                                 a.m_exponent, b.m_exponent, a.big().m_coefficient,
                                 b.big().m_coefficient)) {
    decimal::quotient_too_large();
  }
  result.m_exponent = ideal;
  fix(result);
  return result;
}

Decimal Decimal::mixed_sum(const Decimal& a, const Decimal& b) {
  unsigned __int128 coefficient = 0;
  bool negative = false;
  // Takes what the inline operator passes on, such as unlike signs or exponents: 1.50 + -0.5
  // aligns to 150 - 50 at exponent -2 and gives 1.00.
  if (native_sum(a, b, false, false, coefficient, negative) &&
      default_keeps(coefficient, std::min(a.m_exponent, b.m_exponent))) {
    return Decimal(coefficient, std::min(a.m_exponent, b.m_exponent), negative);
  }
  return context_sum(a, b, false);
}

Decimal Decimal::quantize_general(const Decimal& exponent_of, DecimalRounding rounding) const {
  // Only the exponent of exponent_of matters; its digits and sign play no part.
  const std::int64_t target = exponent_of.m_exponent;
  if (!m_big) {
    if (const auto native =
            decimal::default_quantize({m_small, m_exponent, m_negative}, target, rounding)) {
      return Decimal(native->coefficient, target, m_negative);
    }
  }
  DecimalContext context;
  return context.quantize_to(*this, target, rounding);
}

Decimal DecimalContext::quantize(const Decimal& a, const Decimal& exponent_of,
                                 std::optional<DecimalRounding> rounding) {
  return quantize_to(a, exponent_of.m_exponent, rounding.value_or(m_rounding));
}

Decimal DecimalContext::quantize_to(const Decimal& a, std::int64_t target, DecimalRounding mode) {
  using namespace decimal_flags;
  if (target < etiny() || target > m_emax) {
    throw DecimalError(DecimalFailure::InvalidOperation, QStringLiteral("保留位数超出范围。"));
  }
  // With the target in this range a result within the precision is neither subnormal nor in need
  // of clamping, so the native value is final and fix is not called.
  if (!a.m_big && m_precision <= decimal::kNativeDigits && target >= m_emin && target <= etop()) {
    if (const auto native = decimal::quantize_native(a.m_small, a.m_exponent, a.m_negative, target,
                                                     mode, m_precision);
        native.done) {
      flags |= native.flags;
      return Decimal(native.coefficient, target, a.m_negative);
    }
  }
  return quantize_rest(a, target, mode);
}

// Out of line, so that the short road above keeps its values in registers.
[[gnu::noinline]] Decimal DecimalContext::quantize_rest(const Decimal& a, std::int64_t target,
                                                        DecimalRounding mode) {
  using namespace decimal_flags;
  Decimal result = a;
  if (a.is_zero()) {
    result.m_exponent = target;
    fix(result);
    return result;
  }
  const auto too_many = [] {
    throw DecimalError(DecimalFailure::InvalidOperation,
                       QStringLiteral("数值位数超出精度，无法按此保留位数取整。"));
  };
  const std::int64_t adjusted = a.adjusted();
  // The digits the result will need, tested before rescale so that a distant target cannot build a
  // huge coefficient. For 123.456 at exponent -2 it is 2 + 2 + 1 = 5.
  if (adjusted > m_emax || adjusted - target + 1 > m_precision) too_many();
  const int changed = rescale(result, target, mode);
  // Counted again because rounding can carry into a new digit. At precision 2, 9.99 at exponent -1
  // passes the first test with 2 digits, then becomes 10.0 with 3 and is refused.
  const std::int64_t digits = result.digits();
  const std::int64_t result_adjusted = result.m_exponent + digits - 1;
  if (!result.is_zero() && result_adjusted > m_emax) too_many();
  if (digits > m_precision) too_many();
  if (!result.is_zero() && result_adjusted < m_emin) flags |= Subnormal;
  if (result.m_exponent > a.m_exponent) {
    if (changed != 0) flags |= Inexact;
    flags |= Rounded;
  }
  fix(result);
  return result;
}

Decimal DecimalContext::to_integral(const Decimal& a, std::optional<DecimalRounding> rounding,
                                    bool exact) {
  using namespace decimal_flags;
  // Already an integer, so it returns as it is: 1E+3 does not become 1000, and a long coefficient
  // is not rounded to the precision.
  if (a.m_exponent >= 0) return a;
  Decimal result = a;
  if (a.is_zero()) {
    result.m_exponent = 0;
    return result;
  }
  const int changed = rescale(result, 0, rounding.value_or(m_rounding));
  if (exact) {
    if (changed != 0) flags |= Inexact;
    flags |= Rounded;
  }
  return result;
}

int DecimalContext::compare(const Decimal& a, const Decimal& b) noexcept {
  const bool a_zero = a.is_zero();
  const bool b_zero = b.is_zero();
  // Zeros are settled before signs are looked at, so -0 equals 0 and the exponent of a zero has no
  // effect.
  if (a_zero && b_zero) return 0;
  if (a_zero) return b.m_negative ? 1 : -1;
  if (b_zero) return a.m_negative ? -1 : 1;
  if (a.m_negative != b.m_negative) return a.m_negative ? -1 : 1;
  // The steps below compare magnitudes; for two negative numbers the larger magnitude is the
  // smaller value.
  const int sign = a.m_negative ? -1 : 1;
  if (a.m_exponent == b.m_exponent) {
    // aligned already: the coefficients decide, without counting digits
    decimal::u128 a_native = a.m_small;
    decimal::u128 b_native = b.m_small;
    const bool a_fits = !a.m_big || decimal::get_native(a.m_coefficient, a_native);
    const bool b_fits = !b.m_big || decimal::get_native(b.m_coefficient, b_native);
    int c = 0;
    if (a_fits && b_fits) {
      c = a_native == b_native ? 0 : (a_native > b_native ? 1 : -1);
    } else if (a_fits != b_fits) {
      // A coefficient that fits 128 bits is below one that does not. When neither fits, both are
      // big, so mpz_cmp reads storage that is set up.
      c = a_fits ? -1 : 1;
    } else {
      c = mpz_cmp(a.m_coefficient, b.m_coefficient);
    }
    return c == 0 ? 0 : (c > 0 ? sign : -sign);
  }
  const std::int64_t a_adjusted = a.adjusted();
  const std::int64_t b_adjusted = b.adjusted();
  // The place of the leading digit decides without scaling, so 1E+999999 against 5 costs no long
  // integer. Equal places, as in 2.0 and 2, need the aligned comparison below.
  if (a_adjusted != b_adjusted) return a_adjusted > b_adjusted ? sign : -sign;
  // Same leading place: the exponents differ by less than the digit counts.
  if (!a.m_big && !b.m_big) {
    const int c = decimal::compare_aligned(a.m_small, a.m_exponent, b.m_small, b.m_exponent);
    return c * sign;
  }
  // a big operand is read where it is, without a copy
  const auto big_of = [](const Decimal& value, Decimal& scratch) -> mpz_srcptr {
    if (value.m_big) return value.m_coefficient;
    scratch = value;
    scratch.make_big();
    return scratch.m_coefficient;
  };
  Decimal a_scratch;
  Decimal b_scratch;
  const int c = decimal::compare_scaled(big_of(a, a_scratch), a.m_exponent, big_of(b, b_scratch),
                                        b.m_exponent);
  return c == 0 ? 0 : (c > 0 ? sign : -sign);
}
