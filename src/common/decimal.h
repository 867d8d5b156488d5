#pragma once

#include "common/decimal_basics.h"
#include "common/decimal_inline.h"
#include "common/decimal_words.h"

#include <QString>

#include <gmp.h>

#include <algorithm>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Exact decimal numbers for money: a sign, a coefficient of any size and a
// power-of-ten exponent, with the General Decimal Arithmetic rules (the
// exponent is part of the value's text: "500.0" stays "500.0", 1.10 stays
// "1.10", while 2.0 == 2). Only finite values exist: where the arithmetic
// would produce NaN or Infinity the operation throws DecimalError instead.

class Decimal;

// Precision, rounding and exponent range of the arithmetic. The default is
// 28 significant digits with ties to even, exponents -999999..999999.
class DecimalContext {
 public:
  static constexpr std::int64_t kMaxPrecision = 999'999'999;
  static constexpr std::int64_t kMaxExponent = 999'999'999'999'999'999;
  static constexpr std::int64_t kDefaultPrecision = decimal_native::kDefaultPrecision;
  static constexpr std::int64_t kDefaultEmax = decimal_native::kDefaultEmax;

  DecimalContext() = default;
  // Throws DecimalError (InvalidOperation) for limits outside the range above.
  explicit DecimalContext(std::int64_t precision,
                          DecimalRounding rounding = DecimalRounding::HalfEven,
                          std::int64_t emax = 999'999, std::int64_t emin = -999'999,
                          bool clamp = false);

  std::int64_t precision() const noexcept { return m_precision; }
  DecimalRounding rounding() const noexcept { return m_rounding; }
  std::int64_t emax() const noexcept { return m_emax; }
  std::int64_t emin() const noexcept { return m_emin; }
  bool clamp() const noexcept { return m_clamp; }
  std::int64_t etiny() const noexcept { return m_emin - m_precision + 1; }
  std::int64_t etop() const noexcept { return m_emax - m_precision + 1; }

  unsigned flags = 0;  // decimal_flags raised since the last clear

  Decimal add(const Decimal& a, const Decimal& b);
  Decimal subtract(const Decimal& a, const Decimal& b);
  // The same into `result`, whose big-number storage is reused: a loop of
  // long sums allocates nothing once its values have their size.
  void add(Decimal& result, const Decimal& a, const Decimal& b);
  void subtract(Decimal& result, const Decimal& a, const Decimal& b);
  Decimal multiply(const Decimal& a, const Decimal& b);
  Decimal divide(const Decimal& a, const Decimal& b);
  // The integer part of a / b (truncated), and a minus that multiple of b.
  Decimal divide_integer(const Decimal& a, const Decimal& b);
  Decimal remainder(const Decimal& a, const Decimal& b);
  // `a` with the exponent of `exponent_of`, rounded with `rounding` (the
  // context's rounding when none); InvalidOperation when the result needs
  // more digits than the precision.
  Decimal quantize(const Decimal& a, const Decimal& exponent_of,
                   std::optional<DecimalRounding> rounding = std::nullopt);
  // Rounded to an integer (exponent 0 or above); `exact` raises Inexact and
  // Rounded the way rounding does elsewhere.
  Decimal to_integral(const Decimal& a, std::optional<DecimalRounding> rounding = std::nullopt,
                      bool exact = false);
  // `a` rounded to the context's precision and exponent range.
  Decimal plus(const Decimal& a);
  // The text as a number of this context (rounded), not the exact number.
  Decimal from_text(std::string_view text);

  // -1, 0 or 1; trailing zeros make no difference.
  static int compare(const Decimal& a, const Decimal& b) noexcept;

 private:
  friend class Decimal;
  // True when a native coefficient at this exponent is already a result of
  // this context as it stands: within the precision and the normal range.
  bool keeps(unsigned __int128 coefficient, std::int64_t exponent) const noexcept;
  void fix(Decimal& value);
  // a + b (a - b when `negate_b`) into `result`, which is neither of them.
  void add_into(Decimal& result, const Decimal& a, const Decimal& b, bool negate_b);
  // quantize with the rounding spelled out (an optional passed by value
  // would be rebuilt in memory on every call).
  Decimal quantize_to(const Decimal& a, std::int64_t target, DecimalRounding rounding);
  Decimal quantize_rest(const Decimal& a, std::int64_t target, DecimalRounding rounding);
  // The value at `exponent`, rounding when digits go; what round_off gives.
  static int rescale(Decimal& value, std::int64_t exponent, DecimalRounding rounding);

  std::int64_t m_precision = kDefaultPrecision;
  DecimalRounding m_rounding = DecimalRounding::HalfEven;
  std::int64_t m_emax = kDefaultEmax;
  std::int64_t m_emin = -kDefaultEmax;
  bool m_clamp = false;
};

class Decimal {
 public:
  Decimal() noexcept = default;  // 0
  template <std::integral T>
  requires(!std::same_as<T, bool>) Decimal(T value)
      : Decimal() {  // NOLINT: integers read as decimals everywhere
    if constexpr (std::is_signed_v<T>) {
      set_integer(static_cast<long long>(value));
    } else {
      set_unsigned(static_cast<unsigned long long>(value));
    }
  }
  // Inline: a native value is copied without a call.
  Decimal(const Decimal& other) {
    copy_fields(*this, other);
    if (m_big) {
      mpz_init_set(m_coefficient, other.m_coefficient);
      m_storage = true;
    }
  }
  Decimal(Decimal&& other) noexcept {
    copy_fields(*this, other);
    if (m_big) {
      init_storage();
      mpz_swap(m_coefficient, other.m_coefficient);
    }
  }
  Decimal& operator=(const Decimal& other) {
    if (this != &other) {
      if (other.m_big) {
        init_storage();
        mpz_set(m_coefficient, other.m_coefficient);
      }
      copy_fields(*this, other);
    }
    return *this;
  }
  Decimal& operator=(Decimal&& other) noexcept {
    if (other.m_big) {
      init_storage();
      mpz_swap(m_coefficient, other.m_coefficient);
    }
    copy_fields(*this, other);
    return *this;
  }
  ~Decimal() {
    if (m_storage) mpz_clear(m_coefficient);
  }
  // Storage and all: neither value allocates or copies digits.
  friend void swap(Decimal& a, Decimal& b) noexcept {
    Decimal fields;
    copy_fields(fields, a);
    copy_fields(a, b);
    copy_fields(b, fields);
    std::swap(a.m_coefficient[0], b.m_coefficient[0]);
    std::swap(a.m_storage, b.m_storage);
  }

  // The exact number the text writes: an optional sign, digits with an
  // optional point, an optional exponent ("1.5E-3"). Blanks, "NaN" and
  // "Infinity" are refused (DecimalError Unparsable), as is a last digit
  // whose place (the stored exponent) lies beyond 10^±10^18 (TooLarge);
  // what to_string writes always reads back.
  static Decimal parse(std::string_view text);
  static Decimal parse(const QString& text);
  static Decimal parse(const char* text) { return parse(std::string_view(text)); }
  static std::optional<Decimal> try_parse(std::string_view text) noexcept;
  static std::optional<Decimal> try_parse(const QString& text) noexcept;
  static std::optional<Decimal> try_parse(const char* text) noexcept {
    return try_parse(std::string_view(text));
  }
  // The number a double shows in its shortest round-trip text (2.0 → "2.0",
  // 0.1 → "0.1", 1e-07 → "1E-7"); throws Unparsable for NaN and infinities.
  static Decimal from_double(double value);

  // The to-scientific-string form ("1.10", "1E+2", "0.000001", "1E-7", "-0").
  std::string to_string() const;
  QString to_qstring() const;
  // The to-engineering-string form (exponents multiples of 3).
  std::string to_engineering_string() const;
  // A failed test comparison shows the value's text, not its bytes (the
  // test framework finds this by argument lookup, in every file alike).
  friend void PrintTo(const Decimal& value, std::ostream* out);
  double to_double() const noexcept;
  // The integer part (truncated), when it fits.
  std::optional<std::int64_t> to_int64() const noexcept;

  bool is_zero() const noexcept { return m_big ? mpz_sgn(m_coefficient) == 0 : m_small == 0; }
  bool is_negative() const noexcept { return m_negative; }  // also for -0
  std::int64_t exponent() const noexcept { return m_exponent; }
  std::int64_t digits() const noexcept;  // of the coefficient; 1 for zero
  std::int64_t adjusted() const noexcept { return m_exponent + digits() - 1; }

  // A value whose coefficient is below 10^38 (every stake, amount and rate
  // the program meets) as its coefficient, exponent and sign, for
  // fixed-width fast paths inside a computation; nothing for the others,
  // which take the decimal operations.
  using Native = decimal_native::Native;
  std::optional<Native> native() const noexcept {
    if (m_big) return std::nullopt;
    return Native{m_small, m_exponent, m_negative};
  }
  static Decimal from_native(const Native& value) {
    if (value.coefficient < decimal_native::pow10(decimal_native::kDigits)) {
      return Decimal(value.coefficient, value.exponent, value.negative);
    }
    return from_long_native(value);
  }
  // The same for the longer coefficients: read where they are (null for a
  // native value), and a value made from any coefficient's magnitude, for a
  // computation that keeps its long amounts as integers at one exponent.
  mpz_srcptr big_coefficient() const noexcept { return m_big ? m_coefficient : nullptr; }
  static Decimal from_coefficient(mpz_srcptr coefficient, std::int64_t exponent, bool negative);

  // In the default context (28 digits, ties to even). Amounts below 2^64 to
  // ties to even are rounded inline, with a multiply in place of a division.
  Decimal quantize(const Decimal& exponent_of,
                   DecimalRounding rounding = DecimalRounding::HalfEven) const {
    const std::int64_t target = exponent_of.m_exponent;
    if (!m_big && rounding == DecimalRounding::HalfEven && (m_small >> 64) == 0 &&
        target >= -DecimalContext::kDefaultEmax &&
        target <= DecimalContext::kDefaultEmax - DecimalContext::kDefaultPrecision + 1) {
      const auto value = static_cast<std::uint64_t>(m_small);
      if (m_exponent >= target) {
        const std::int64_t up = m_exponent - target;
        if (up <= DecimalContext::kDefaultPrecision &&
            m_small < decimal_native::pow10(DecimalContext::kDefaultPrecision - up)) {
          return Decimal(m_small * decimal_native::pow10(up), target, m_negative);
        }
      } else if (target - m_exponent <= 19) {
        const std::int64_t drop = target - m_exponent;
        const auto divisor = static_cast<std::uint64_t>(decimal_native::pow10(drop));
        std::uint64_t q = decimal_native::divide_by_pow10(value, drop);
        const std::uint64_t rest = value - q * divisor;
        // q < 2^64 / 10, so even rounded up it keeps within 28 digits
        if (rest > divisor - rest || (rest == divisor - rest && (q & 1U) != 0)) ++q;
        return Decimal(q, target, m_negative);
      }
    }
    return quantize_general(exponent_of, rounding);
  }
  Decimal to_integral(DecimalRounding rounding = DecimalRounding::HalfEven) const;
  Decimal abs() const;
  Decimal operator-() const;

  // Exact native results within 28 digits and the normal range come out
  // inline; the rest goes through the default context.
  friend Decimal operator+(const Decimal& a, const Decimal& b) {
    // amounts of one sign at one exponent, the running totals' usual case,
    // take the fewest steps: below 10^38 each, their sum cannot overflow
    if (!(a.m_big | b.m_big) && a.m_exponent == b.m_exponent && a.m_negative == b.m_negative) {
      const unsigned __int128 sum = a.m_small + b.m_small;
      if (default_keeps(sum, a.m_exponent)) return Decimal(sum, a.m_exponent, a.m_negative);
    }
    return mixed_sum(a, b);
  }
  friend Decimal operator-(const Decimal& a, const Decimal& b) {
    unsigned __int128 coefficient = 0;
    bool negative = false;
    if (native_sum(a, b, true, false, coefficient, negative) &&
        default_keeps(coefficient, std::min(a.m_exponent, b.m_exponent))) {
      return Decimal(coefficient, std::min(a.m_exponent, b.m_exponent), negative);
    }
    return context_sum(a, b, true);
  }
  friend Decimal operator*(const Decimal& a, const Decimal& b) {
    unsigned __int128 product = 0;
    if (!a.m_big && !b.m_big && !__builtin_mul_overflow(a.m_small, b.m_small, &product) &&
        default_keeps(product, a.m_exponent + b.m_exponent)) {
      return Decimal(product, a.m_exponent + b.m_exponent, a.m_negative != b.m_negative);
    }
    return context_product(a, b);
  }
  friend Decimal operator/(const Decimal& a, const Decimal& b) {
    // amounts below 2^64 that divide exactly (a stake halved, a total
    // shared) take one 64-bit division; their quotient stands at the ideal
    // exponent, a's minus b's
    if (!(a.m_big | b.m_big) && ((a.m_small | b.m_small) >> 64) == 0 && a.m_small != 0 &&
        b.m_small != 0) {
      const auto x = static_cast<std::uint64_t>(a.m_small);
      const auto y = static_cast<std::uint64_t>(b.m_small);
      const std::uint64_t q = x / y;
      if (q * y == x && default_keeps(q, a.m_exponent - b.m_exponent)) {
        return Decimal(q, a.m_exponent - b.m_exponent, a.m_negative != b.m_negative);
      }
    }
    return quotient(a, b);
  }
  Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
  Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
  Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
  Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

  friend bool operator==(const Decimal& a, const Decimal& b) noexcept {
    return compare_inline(a, b) == 0;
  }
  friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept {
    const int c = compare_inline(a, b);
    return c < 0 ? std::weak_ordering::less
                 : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
  }

 private:
  friend class DecimalContext;
  // Inline: Decimal(0) and Decimal(1) cost no call.
  void set_integer(long long value) noexcept {
    set_unsigned(value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                           : static_cast<unsigned long long>(value));
    m_negative = value < 0;
  }
  void set_unsigned(unsigned long long value) noexcept {
    m_negative = false;
    m_exponent = 0;
    m_small = value;
    m_big = false;
  }
  // The coefficient into the big-number storage, and back into the small one when it fits.
  void init_storage() noexcept {
    if (m_storage) return;
    mpz_init(m_coefficient);
    m_storage = true;
  }
  // from_native of a coefficient of 38 digits, out of line so that the
  // short road inlines.
  static Decimal from_long_native(const Native& value);
  // What parse read before anything but an amount's plain digits: where the
  // mantissa lies in the text, its digit count and places, and the first 19
  // digits' value.
  struct ParsedMantissa {
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t count = 0;
    std::int64_t places = 0;
    std::uint64_t head = 0;
    bool negative = false;
  };
  // parse of what the word road leaves: a text of other lengths or
  // characters, out of line so that the inline word road stays short.
  static Decimal parse_long(std::string_view text);
  // The rest of parse, out of line so that an amount's road stays short:
  // the exponent, a long mantissa, the errors.
  static Decimal parse_rest(std::string_view text, const ParsedMantissa& mantissa);
  // to_string of what its short road leaves, out of line for the same reason.
  std::string long_text() const;
  void make_big();
  void settle() noexcept;
  void set_coefficient(unsigned __int128 value);
  Decimal big() const;

  Decimal(unsigned __int128 coefficient, std::int64_t exponent, bool negative) noexcept
      : m_small(coefficient), m_exponent(exponent), m_negative(negative) {}
  // a + b (a - b when `subtract`) exactly, at the smaller exponent, when both
  // are native and the aligned terms stay below 10^38; `negative_zero` is
  // the sign of an exact zero from opposite signs.
  static bool native_sum(const Decimal& a, const Decimal& b, bool subtract, bool negative_zero,
                         unsigned __int128& coefficient, bool& negative) noexcept {
    if (a.m_big || b.m_big) return false;
    return decimal_native::aligned_sum(a.m_small, a.m_exponent, a.m_negative, b.m_small,
                                       b.m_exponent, b.m_negative != subtract, negative_zero,
                                       coefficient, negative);
  }
  // A native result the default context leaves as it is.
  static bool default_keeps(unsigned __int128 coefficient, std::int64_t exponent) noexcept {
    return decimal_native::default_keeps(coefficient, exponent);
  }
  // Amounts at one exponent (the usual case) compare by their coefficients
  // without a call; -0 is 0.
  static int compare_inline(const Decimal& a, const Decimal& b) noexcept {
    if (a.m_big || b.m_big || a.m_exponent != b.m_exponent) return DecimalContext::compare(a, b);
    const bool a_negative = a.m_negative && a.m_small != 0;
    const bool b_negative = b.m_negative && b.m_small != 0;
    if (a_negative != b_negative) return a_negative ? -1 : 1;
    const int c = a.m_small == b.m_small ? 0 : (a.m_small > b.m_small ? 1 : -1);
    return a_negative ? -c : c;
  }
  // `from`'s coefficient, exponent and sign into `to`, each read on its own
  // into a general register. A value just made was written field by field,
  // and the one wide load over several fields that a plain copy compiles to
  // would wait for all those stores to reach the cache instead of taking
  // each from its store.
  static void copy_fields(Decimal& to, const Decimal& from) noexcept {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, &from.m_small, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&from.m_small) + sizeof low, sizeof high);
    std::int64_t exponent = from.m_exponent;
    bool negative = from.m_negative;
    bool big = from.m_big;
    __asm__("" : "+r"(low), "+r"(high), "+r"(exponent), "+r"(negative), "+r"(big));
    to.m_small = (static_cast<unsigned __int128>(high) << 64) | low;
    to.m_exponent = exponent;
    to.m_negative = negative;
    to.m_big = big;
  }
  static Decimal context_sum(const Decimal& a, const Decimal& b, bool subtract);
  // a + b of any other kind: natively where exact, else in the default context
  static Decimal mixed_sum(const Decimal& a, const Decimal& b);
  Decimal quantize_general(const Decimal& exponent_of, DecimalRounding rounding) const;
  static Decimal context_product(const Decimal& a, const Decimal& b);
  // a / b of any other kind: natively where it rounds once, else in the default context
  static Decimal quotient(const Decimal& a, const Decimal& b);

  // Coefficients below 10^38 (every stake, amount and rate the program
  // meets) are kept and worked on natively, without the big-number library;
  // m_coefficient holds the others. Never negative either way.
  unsigned __int128 m_small = 0;
  mpz_t m_coefficient;  // set up once m_storage; holds the value while m_big
  std::int64_t m_exponent = 0;
  bool m_negative = false;
  bool m_big = false;
  bool m_storage = false;
};

// An amount of up to 8 characters is read as one word, inline: its digits
// checked and valued all at once, and the value handed on in registers
// rather than returned through memory by a call. A signed one takes the
// same word road past its sign, behind a call that returns in registers.
[[gnu::always_inline]] inline Decimal Decimal::parse(std::string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t coefficient = 0;
    std::int64_t exponent = 0;
    if (decimal_words::read_short(text.data(), text.size(), coefficient, exponent)) {
      return Decimal(coefficient, exponent, false);
    }
    if (text.size() > 1 && (text[0] == '-' || text[0] == '+')) {
      const decimal_words::ShortAmount amount =
          decimal_words::read_short_after_sign(text.data() + 1, text.size() - 1);
      if (amount.exponent <= 0) return Decimal(amount.coefficient, amount.exponent, text[0] == '-');
    }
  }
  return parse_long(text);
}

// An amount of eight characters or fewer without its sign is written as one
// word, inline: all its digits at once, straight into the string's own
// buffer.
[[gnu::always_inline]] inline std::string Decimal::to_string() const {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t places = std::uint64_t{0} - static_cast<std::uint64_t>(m_exponent);
    if (!m_big && places <= decimal_words::kShortPlaces) {
      const decimal_words::ShortLayout& layout = decimal_words::kShortLayouts.values[places];
      if ((m_small >> 64) == 0 && static_cast<std::uint64_t>(m_small) < layout.limit) {
        return decimal_words::short_plain_text(static_cast<std::uint64_t>(m_small), layout,
                                               m_negative);
      }
    }
  }
  return long_text();
}
