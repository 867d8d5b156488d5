#pragma once

#include "common/错误类型.h"

#include <QString>

#include <gmp.h>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Exact decimal numbers for money: a sign, a coefficient of any size and a
// power-of-ten exponent, with the General Decimal Arithmetic rules (the
// exponent is part of the value's text: "500.0" stays "500.0", 1.10 stays
// "1.10", while 2.0 == 2). Only finite values exist: where the arithmetic
// would produce NaN or Infinity the operation throws DecimalError instead.

enum class DecimalRounding {
  HalfEven,    // ties to even (the default)
  HalfUp,      // ties away from zero
  HalfDown,    // ties towards zero
  Down,        // towards zero
  Up,          // away from zero
  Floor,       // towards minus infinity
  Ceiling,     // towards plus infinity
  ZeroFiveUp,  // towards zero, unless that leaves a last digit of 0 or 5
};

enum class DecimalFailure {
  Unparsable,        // the text is not a number
  DivisionByZero,    // x / 0, x // 0
  InvalidOperation,  // 0 / 0, x % 0, a quotient or quantized result that does not fit
  Overflow,          // the result's exponent is above the context's maximum
  TooLarge,          // an exponent or a piece of work beyond what is ever sensible
};

class DecimalError : public 无效值错误 {
 public:
  DecimalError(DecimalFailure failure, const QString& message)
      : 无效值错误(message), m_failure(failure) {}
  DecimalFailure failure() const noexcept { return m_failure; }

 private:
  DecimalFailure m_failure;
};

class Decimal;

// Conditions an operation met that are not errors (they accumulate in
// DecimalContext::flags until cleared).
namespace decimal_flags {
inline constexpr unsigned Inexact = 1U << 0;    // digits other than zeros were dropped
inline constexpr unsigned Rounded = 1U << 1;    // digits were dropped
inline constexpr unsigned Subnormal = 1U << 2;  // the result is below the normal range
inline constexpr unsigned Underflow = 1U << 3;  // subnormal and inexact
inline constexpr unsigned Clamped = 1U << 4;    // the exponent was changed to fit
}  // namespace decimal_flags

// Precision, rounding and exponent range of the arithmetic. The default is
// 28 significant digits with ties to even, exponents -999999..999999.
class DecimalContext {
 public:
  static constexpr std::int64_t kMaxPrecision = 999'999'999;
  static constexpr std::int64_t kMaxExponent = 999'999'999'999'999'999;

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
  void fix(Decimal& value);
  // The value at `exponent`, rounding when digits go; what round_off gives.
  static int rescale(Decimal& value, std::int64_t exponent, DecimalRounding rounding);

  std::int64_t m_precision = 28;
  DecimalRounding m_rounding = DecimalRounding::HalfEven;
  std::int64_t m_emax = 999'999;
  std::int64_t m_emin = -999'999;
  bool m_clamp = false;
};

class Decimal {
 public:
  Decimal() noexcept;  // 0
  template <std::integral T>
  requires(!std::same_as<T, bool>) Decimal(T value)
      : Decimal() {  // NOLINT: integers read as decimals everywhere
    if constexpr (std::is_signed_v<T>) {
      set_integer(static_cast<long long>(value));
    } else {
      set_unsigned(static_cast<unsigned long long>(value));
    }
  }
  Decimal(const Decimal& other);
  Decimal(Decimal&& other) noexcept;
  Decimal& operator=(const Decimal& other);
  Decimal& operator=(Decimal&& other) noexcept;
  ~Decimal();

  // The exact number the text writes: an optional sign, digits with an
  // optional point, an optional exponent ("1.5E-3"). Blanks, "NaN" and
  // "Infinity" are refused (DecimalError Unparsable), as is an exponent
  // beyond ±10^18 (TooLarge).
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
  double to_double() const noexcept;
  // The integer part (truncated), when it fits.
  std::optional<std::int64_t> to_int64() const noexcept;

  bool is_zero() const noexcept { return m_big ? mpz_sgn(m_coefficient) == 0 : m_small == 0; }
  bool is_negative() const noexcept { return m_negative; }  // also for -0
  std::int64_t exponent() const noexcept { return m_exponent; }
  std::int64_t digits() const noexcept;  // of the coefficient; 1 for zero
  std::int64_t adjusted() const noexcept { return m_exponent + digits() - 1; }

  // In the default context (28 digits, ties to even).
  Decimal quantize(const Decimal& exponent_of,
                   DecimalRounding rounding = DecimalRounding::HalfEven) const;
  Decimal to_integral(DecimalRounding rounding = DecimalRounding::HalfEven) const;
  Decimal abs() const;
  Decimal operator-() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
  Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
  Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
  Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

  friend bool operator==(const Decimal& a, const Decimal& b) noexcept {
    return DecimalContext::compare(a, b) == 0;
  }
  friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept {
    const int c = DecimalContext::compare(a, b);
    return c < 0 ? std::weak_ordering::less
                 : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
  }

 private:
  friend class DecimalContext;
  void set_integer(long long value);
  void set_unsigned(unsigned long long value);
  // The coefficient into the big-number storage, and back into the small one when it fits.
  void init_storage() noexcept;
  void make_big();
  void settle() noexcept;
  void set_coefficient(unsigned __int128 value);
  Decimal big() const;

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
