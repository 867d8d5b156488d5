#include "common/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace decimal {

// Work that would need a power of ten beyond this is refused: no money
// amount comes near it, and it keeps a hostile context or text from asking
// for gigabytes.
constexpr std::int64_t kMaxShiftDigits = 2'000'000;
// Parsed exponents stay within this, so exponent sums never overflow.
constexpr std::int64_t kMaxParsedExponent = 1'000'000'000'000'000'000;

struct Pow10Table {
  // Coefficients of a few hundred digits (long chase tables) stay in the table.
  static constexpr int kCount = 400;
  std::array<mpz_t, kCount> values{};
  Pow10Table() {
    for (int i = 0; i < kCount; ++i) {
      mpz_init(values[static_cast<std::size_t>(i)]);
      mpz_ui_pow_ui(values[static_cast<std::size_t>(i)], 10, static_cast<unsigned long>(i));
    }
  }
  ~Pow10Table() {
    for (auto& v : values) mpz_clear(v);
  }
};

const Pow10Table& pow10_table() {
  static const Pow10Table table;
  return table;
}

// Coefficients of up to 38 digits (every stake and most quotients) are
// worked on natively; the big-number calls are for the rest.
using u128 = unsigned __int128;
constexpr int kNativeDigits = decimal_native::kDigits;

inline u128 native_pow10(std::int64_t n) { return decimal_native::pow10(n); }
// Coefficients below this are kept small.
constexpr u128 kSmallLimit = decimal_native::pow10(kNativeDigits);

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
  if (count == 0) {
    mpz_set_ui(value, 0);
    return;
  }
  mp_limb_t* limbs = mpz_limbs_write(value, count);
  limbs[0] = low;
  if (count == 2) limbs[1] = high;
  mpz_limbs_finish(value, count);
}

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
constexpr DigitGuess kDigitGuess;

inline std::int64_t native_digits(u128 v) {
  if (v == 0) return 1;
  const auto high = static_cast<std::uint64_t>(v >> 64);
  const int bits =
      high != 0 ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(static_cast<std::uint64_t>(v));
  const std::int64_t guess = kDigitGuess.values[static_cast<std::size_t>(bits)];
  return guess + 1 + (guess < kNativeDigits && v >= native_pow10(guess + 1) ? 1 : 0);
}

// Quotient and remainder, on 64 bits when both fit.
inline void divide_native(u128 n, u128 d, u128& q, u128& r) {
  if ((n >> 64) == 0 && (d >> 64) == 0) {
    const auto x = static_cast<std::uint64_t>(n);
    const auto y = static_cast<std::uint64_t>(d);
    q = x / y;
    r = x - static_cast<std::uint64_t>(q) * y;
    return;
  }
  q = n / d;
  r = n - q * d;
}

// floor(a · 10^shift / b) for a quotient below 10^38, on limbs on the stack;
// false when it cannot be done so.
bool divide_scaled(u128 a, std::int64_t shift, u128 b, u128& q, bool& inexact) {
  if (GMP_LIMB_BITS != 64 || shift >= Pow10Table::kCount || a == 0 || b == 0) return false;
  const mpz_srcptr power = pow10_table().values[static_cast<std::size_t>(shift)];
  const mp_size_t pn = static_cast<mp_size_t>(mpz_size(power));
  const mp_limb_t* pl = mpz_limbs_read(power);
  const std::array<mp_limb_t, 2> al = {static_cast<mp_limb_t>(a), static_cast<mp_limb_t>(a >> 64)};
  const mp_size_t an = al[1] != 0 ? 2 : 1;
  std::array<mp_limb_t, 8> n{};
  if (pn >= an) {
    mpn_mul(n.data(), pl, pn, al.data(), an);
  } else {
    mpn_mul(n.data(), al.data(), an, pl, pn);
  }
  mp_size_t nn = an + pn;
  while (nn > 0 && n[static_cast<std::size_t>(nn - 1)] == 0) --nn;
  const std::array<mp_limb_t, 2> dl = {static_cast<mp_limb_t>(b), static_cast<mp_limb_t>(b >> 64)};
  const mp_size_t dn = dl[1] != 0 ? 2 : 1;
  if (nn < dn) return false;
  std::array<mp_limb_t, 8> ql{};
  std::array<mp_limb_t, 2> rl{};
  mpn_tdiv_qr(ql.data(), rl.data(), 0, n.data(), nn, dl.data(), dn);
  const mp_size_t qn = nn - dn + 1;
  for (mp_size_t i = 2; i < qn; ++i) {
    if (ql[static_cast<std::size_t>(i)] != 0) return false;
  }
  q = static_cast<u128>(ql[0]) | (qn > 1 ? static_cast<u128>(ql[1]) << 64 : 0);
  inexact = rl[0] != 0 || (dn == 2 && rl[1] != 0);
  return q < kSmallLimit;
}

void check_shift(std::int64_t shift) {
  if (shift > kMaxShiftDigits) {
    throw DecimalError(DecimalFailure::TooLarge, QStringLiteral("数值运算规模过大，已拒绝。"));
  }
}

// out = 10^n (n >= 0).
void set_pow10(mpz_t out, std::int64_t n) {
  if (n < Pow10Table::kCount) {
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
    if (v <= static_cast<u128>(-1) / p) {
      set_native(value, v * p);
      return;
    }
  }
  if (n < Pow10Table::kCount) {
    mpz_mul(value, value, pow10_table().values[static_cast<std::size_t>(n)]);
    return;
  }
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
  if (n - 1 < Pow10Table::kCount) {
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

// Keeps the first `keep` of the `n` digits of `value` (0 <= keep < n) in
// `value`; returns 1 when the kept part must be incremented, -1 when digits
// other than zeros were dropped without it, 0 when only zeros were dropped.
// The same on a native coefficient of `n` <= 38 digits.
int round_off_native(u128& value, std::int64_t n, std::int64_t keep, DecimalRounding rounding,
                     bool negative) {
  const u128 divisor = native_pow10(n - keep);
  u128 q = 0;
  u128 rem = 0;
  divide_native(value, divisor, q, rem);
  value = q;
  if (rem == 0) return 0;
  // rem < divisor <= 10^38, so twice it still fits
  const u128 twice = rem * 2;
  const int half = twice < divisor ? -1 : (twice == divisor ? 0 : 1);
  return direction(rounding, negative, half, static_cast<unsigned>(q % 10));
}

int round_off(mpz_t value, std::int64_t n, std::int64_t keep, DecimalRounding rounding,
              bool negative) {
  const std::int64_t drop = n - keep;
  if (drop <= 19 && mpz_size(value) <= 1 && GMP_LIMB_BITS == 64) {
    const std::uint64_t v = mpz_getlimbn(value, 0);
    const auto divisor = static_cast<std::uint64_t>(native_pow10(drop));
    const std::uint64_t q = v / divisor;
    const std::uint64_t rem = v - q * divisor;
    mpz_set_ui(value, q);
    if (rem == 0) return 0;
    const u128 twice = static_cast<u128>(rem) * 2;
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

[[noreturn]] void unparsable(std::string_view text) {
  throw DecimalError(DecimalFailure::Unparsable,
                     QStringLiteral("无法识别的数值：%1")
                         .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

}  // namespace decimal

// ---- Decimal ---------------------------------------------------------------

// The big-number storage is set up only when a value first needs it, so a
// small value never calls into the library.

void Decimal::make_big() {
  init_storage();
  if (m_big) return;
  decimal::set_native(m_coefficient, m_small);
  m_big = true;
}

void Decimal::settle() noexcept {
  if (decimal::u128 v = 0;
      m_big && decimal::get_native(m_coefficient, v) && v < decimal::kSmallLimit) {
    m_small = v;
    m_big = false;
  }
}

void Decimal::set_coefficient(unsigned __int128 value) {
  if (value < decimal::kSmallLimit) {
    m_small = value;
    m_big = false;
  } else {
    init_storage();
    decimal::set_native(m_coefficient, value);
    m_big = true;
  }
}

Decimal Decimal::big() const {
  Decimal copy = *this;
  copy.make_big();
  return copy;
}

void Decimal::set_integer(long long value) {
  m_negative = value < 0;
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  set_unsigned(magnitude);
  m_negative = value < 0;
}

void Decimal::set_unsigned(unsigned long long value) {
  m_negative = false;
  m_exponent = 0;
  m_small = value;
  m_big = false;
}

std::int64_t Decimal::digits() const noexcept {
  return m_big ? decimal::digit_count(m_coefficient) : decimal::native_digits(m_small);
}

Decimal Decimal::parse(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string digits;
  digits.reserve(n);
  std::int64_t fraction = 0;
  bool seen_point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      if (seen_point) ++fraction;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) decimal::unparsable(text);
  std::int64_t exponent = 0;
  if (i < n) {
    if (text[i] != 'e' && text[i] != 'E') decimal::unparsable(text);
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    if (i >= n) decimal::unparsable(text);
    bool too_large = false;
    for (; i < n; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') decimal::unparsable(text);
      // Checked before the multiply so that it cannot overflow.
      if (exponent > decimal::kMaxParsedExponent / 10) {
        too_large = true;
      } else {
        exponent = exponent * 10 + (c - '0');
      }
    }
    if (too_large) {
      throw DecimalError(DecimalFailure::TooLarge,
                         QStringLiteral("数值的指数过大：%1")
                             .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(n))));
    }
    if (exponent_negative) exponent = -exponent;
  }
  exponent -= fraction;
  if (exponent > decimal::kMaxParsedExponent || exponent < -decimal::kMaxParsedExponent) {
    throw DecimalError(DecimalFailure::TooLarge,
                       QStringLiteral("数值的指数过大：%1")
                           .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(n))));
  }
  Decimal result;
  if (digits.size() <= static_cast<std::size_t>(decimal::kNativeDigits)) {
    decimal::u128 v = 0;
    for (const char c : digits) v = v * 10 + static_cast<unsigned>(c - '0');
    result.set_coefficient(v);
  } else {
    result.init_storage();
    mpz_set_str(result.m_coefficient, digits.c_str(), 10);
    result.m_big = true;
    result.settle();
  }
  result.m_negative = negative;
  result.m_exponent = exponent;
  return result;
}

Decimal Decimal::parse(const QString& text) { return parse(std::string_view(text.toStdString())); }

std::optional<Decimal> Decimal::try_parse(std::string_view text) noexcept {
  try {
    return parse(text);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<Decimal> Decimal::try_parse(const QString& text) noexcept {
  try {
    return parse(text);
  } catch (...) {
    return std::nullopt;
  }
}

Decimal Decimal::from_double(double value) {
  if (!std::isfinite(value)) decimal::unparsable("nan/inf");
  // The shortest digits that read back as the same double, placed the way
  // the usual "repr" of a double places them.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific);
  std::string_view sci(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  bool negative = false;
  if (!sci.empty() && sci.front() == '-') {
    negative = true;
    sci.remove_prefix(1);
  }
  const std::size_t e = sci.find('e');
  std::string digits;
  for (const char c : sci.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exp10 = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  const int point = exp10 + 1;  // digits before the point
  std::string text = negative ? "-" : "";
  if (point > -4 && point <= 16) {
    const auto count = static_cast<int>(digits.size());
    if (point <= 0) {
      text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= count) {
      text += digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
    } else {
      text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    }
  } else {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += "E" + std::to_string(exp10);
  }
  return parse(text);
}

namespace decimal {

std::string big_digits(const mpz_t coefficient) {
  const std::size_t size = mpz_sizeinbase(coefficient, 10) + 2;
  std::string digits(size, '\0');
  mpz_get_str(digits.data(), 10, coefficient);
  digits.resize(std::strlen(digits.c_str()));
  return digits;
}

std::string native_text(u128 v) {
  std::array<char, 40> buffer{};
  std::size_t i = buffer.size();
  do {
    buffer[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  return std::string(buffer.data() + i, buffer.size() - i);
}

std::string format(const Decimal& value, const std::string& digits, bool engineering) {
  const auto count = static_cast<std::int64_t>(digits.size());
  const std::int64_t exponent = value.exponent();
  const std::int64_t left = exponent + count;
  std::int64_t point = 0;
  if (exponent <= 0 && left > -6) {
    point = left;
  } else if (!engineering) {
    point = 1;
  } else if (value.is_zero()) {
    // floor modulo, as for negative left digit counts
    point = (((left + 1) % 3) + 3) % 3 - 1;
  } else {
    point = (((left - 1) % 3) + 3) % 3 + 1;
  }
  std::string text = value.is_negative() ? "-" : "";
  if (point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= count) {
    text += digits + std::string(static_cast<std::size_t>(point - count), '0');
  } else {
    text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
            digits.substr(static_cast<std::size_t>(point));
  }
  if (left != point) {
    const std::int64_t shown = left - point;
    text += shown >= 0 ? "E+" : "E-";
    text += std::to_string(shown >= 0 ? shown : -shown);
  }
  return text;
}

}  // namespace decimal

std::string Decimal::to_string() const {
  return decimal::format(
      *this, m_big ? decimal::big_digits(m_coefficient) : decimal::native_text(m_small), false);
}

std::string Decimal::to_engineering_string() const {
  return decimal::format(
      *this, m_big ? decimal::big_digits(m_coefficient) : decimal::native_text(m_small), true);
}

QString Decimal::to_qstring() const { return QString::fromStdString(to_string()); }

double Decimal::to_double() const noexcept {
  try {
    const std::string text = to_string();
    return std::strtod(text.c_str(), nullptr);
  } catch (...) {
    return 0.0;
  }
}

std::optional<std::int64_t> Decimal::to_int64() const noexcept {
  try {
    if (!is_zero() && adjusted() > 18) return std::nullopt;
    DecimalContext context;
    Decimal whole = context.to_integral(*this, DecimalRounding::Down);
    whole.make_big();
    decimal::scale_up(whole.m_coefficient, whole.m_exponent);
    if (whole.m_negative) mpz_neg(whole.m_coefficient, whole.m_coefficient);
    if (!mpz_fits_slong_p(whole.m_coefficient)) return std::nullopt;
    return static_cast<std::int64_t>(mpz_get_si(whole.m_coefficient));
  } catch (...) {
    return std::nullopt;
  }
}

Decimal Decimal::abs() const {
  Decimal result = *this;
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

Decimal operator/(const Decimal& a, const Decimal& b) {
  DecimalContext context;
  return context.divide(a, b);
}

// ---- DecimalContext --------------------------------------------------------

DecimalContext::DecimalContext(std::int64_t precision, DecimalRounding rounding, std::int64_t emax,
                               std::int64_t emin, bool clamp)
    : m_precision(precision), m_rounding(rounding), m_emax(emax), m_emin(emin), m_clamp(clamp) {
  if (precision < 1 || precision > kMaxPrecision || emax < 0 || emax > kMaxExponent || emin > 0 ||
      emin < -kMaxExponent) {
    throw DecimalError(DecimalFailure::InvalidOperation,
                       QStringLiteral("数值运算的精度或指数范围无效。"));
  }
}

namespace decimal {

// The coefficient rescaled to `exponent` (rounding when digits go); returns
// what round_off returns (0 when nothing non-zero went).
int rescale(mpz_t coefficient, std::int64_t& value_exponent, std::int64_t exponent,
            DecimalRounding rounding, bool negative) {
  if (mpz_sgn(coefficient) == 0) {
    value_exponent = exponent;
    return 0;
  }
  if (value_exponent >= exponent) {
    scale_up(coefficient, value_exponent - exponent);
    value_exponent = exponent;
    return 0;
  }
  const std::int64_t n = digit_count(coefficient);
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
  if (changed == 1) mpz_add_ui(coefficient, coefficient, 1);
  value_exponent = exponent;
  return changed;
}

}  // namespace decimal

int DecimalContext::rescale(Decimal& value, std::int64_t exponent, DecimalRounding rounding) {
  if (!value.m_big && value.m_small == 0) {
    value.m_exponent = exponent;
    return 0;
  }
  if (!value.m_big && value.m_exponent >= exponent) {
    const std::int64_t up = value.m_exponent - exponent;
    if (up <= decimal::kNativeDigits &&
        decimal::native_digits(value.m_small) + up <= decimal::kNativeDigits) {
      value.m_small *= decimal::native_pow10(up);
      value.m_exponent = exponent;
      return 0;
    }
  } else if (!value.m_big) {
    const std::int64_t n = decimal::native_digits(value.m_small);
    std::int64_t keep = n + value.m_exponent - exponent;
    std::int64_t count = n;
    decimal::u128 coefficient = value.m_small;
    if (keep < 0) {
      // far below the last kept digit: only its side of one half matters
      coefficient = 1;
      count = 1;
      keep = 0;
    }
    const int changed =
        decimal::round_off_native(coefficient, count, keep, rounding, value.m_negative);
    if (changed == 1) ++coefficient;
    value.m_small = coefficient;
    value.m_exponent = exponent;
    return changed;
  }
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

void DecimalContext::fix(Decimal& value) {
  using namespace decimal_flags;
  if (!value.m_big && keeps(value.m_small, value.m_exponent)) return;
  const std::int64_t tiny = etiny();
  const std::int64_t top = etop();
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
  std::int64_t exp_min = n + value.m_exponent - m_precision;
  if (exp_min > top) decimal::overflow();
  const bool subnormal = exp_min < tiny;
  if (subnormal) exp_min = tiny;
  if (value.m_exponent < exp_min) {
    std::int64_t keep = n + value.m_exponent - exp_min;
    std::int64_t count = n;
    int changed = 0;
    if (!value.m_big) {
      decimal::u128 coefficient = value.m_small;
      if (keep < 0) {
        coefficient = 1;
        count = 1;
        keep = 0;
      }
      changed = decimal::round_off_native(coefficient, count, keep, m_rounding, value.m_negative);
      if (changed == 1) {
        ++coefficient;
        if (decimal::native_digits(coefficient) > m_precision) {
          coefficient /= 10;
          ++exp_min;
        }
      }
      value.m_small = coefficient;
    } else {
      if (keep < 0) {
        mpz_set_ui(value.m_coefficient, 1);
        count = 1;
        keep = 0;
      }
      changed = decimal::round_off(value.m_coefficient, count, keep, m_rounding, value.m_negative);
      if (changed == 1) {
        mpz_add_ui(value.m_coefficient, value.m_coefficient, 1);
        if (decimal::digit_count(value.m_coefficient) > m_precision) {
          mpz_tdiv_q_ui(value.m_coefficient, value.m_coefficient, 10);
          ++exp_min;
        }
      }
      value.settle();
    }
    if (exp_min > top) decimal::overflow();
    value.m_exponent = exp_min;
    if (changed != 0 && subnormal) flags |= Underflow;
    if (subnormal) flags |= Subnormal;
    if (changed != 0) flags |= Inexact;
    flags |= Rounded;
    if (value.is_zero()) flags |= Clamped;
    return;
  }
  if (subnormal) flags |= Subnormal;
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

Decimal DecimalContext::from_text(std::string_view text) { return plus(Decimal::parse(text)); }

Decimal DecimalContext::add(const Decimal& a, const Decimal& b) {
  const bool negative_zero = m_rounding == DecimalRounding::Floor && a.m_negative != b.m_negative;
  // The usual money sum: exact within the precision, so nothing rounds and
  // no digit count is needed. A zero operand aligns the same way as below.
  decimal::u128 coefficient = 0;
  bool negative = false;
  if (Decimal::native_sum(a, b, false, negative_zero, coefficient, negative) &&
      keeps(coefficient, std::min(a.m_exponent, b.m_exponent))) {
    return Decimal(coefficient, std::min(a.m_exponent, b.m_exponent), negative);
  }
  std::int64_t exponent = std::min(a.m_exponent, b.m_exponent);
  if (a.is_zero() && b.is_zero()) {
    Decimal result;
    result.m_negative = (a.m_negative && b.m_negative) || negative_zero;
    result.m_exponent = exponent;
    fix(result);
    return result;
  }
  if (a.is_zero() || b.is_zero()) {
    Decimal result = a.is_zero() ? b : a;
    exponent = std::max(exponent, result.m_exponent - m_precision - 1);
    rescale(result, exponent, m_rounding);
    fix(result);
    return result;
  }
  // Align the operands; a far smaller one only decides which way the larger
  // rounds, so it stands in as a single unit just below the precision.
  const bool a_larger_exponent = a.m_exponent >= b.m_exponent;
  const Decimal& high = a_larger_exponent ? a : b;
  const Decimal& low = a_larger_exponent ? b : a;
  const std::int64_t high_digits = high.digits();
  const std::int64_t floor_exponent =
      high.m_exponent + std::min<std::int64_t>(-1, high_digits - m_precision - 2);
  const bool low_stands_in = low.digits() + low.m_exponent - 1 < floor_exponent;
  const std::int64_t low_exponent = low_stands_in ? floor_exponent : low.m_exponent;
  Decimal result;
  result.m_exponent = low_exponent;
  if (const std::int64_t shift = high.m_exponent - low_exponent;
      !high.m_big && !low.m_big && shift <= decimal::kNativeDigits &&
      high_digits + shift <= decimal::kNativeDigits) {
    // both below 10^38 once aligned: the sum or difference fits as well
    const decimal::u128 h = high.m_small * decimal::native_pow10(shift);
    const decimal::u128 l = low_stands_in ? 1 : low.m_small;
    if (high.m_negative == low.m_negative) {
      result.set_coefficient(h + l);
      result.m_negative = high.m_negative;
    } else if (h == l) {
      result.m_negative = negative_zero;
      result.m_exponent = exponent;
    } else {
      result.set_coefficient(h > l ? h - l : l - h);
      result.m_negative = h > l ? high.m_negative : low.m_negative;
    }
    fix(result);
    return result;
  }
  const Decimal low_big = low.big();
  result.make_big();
  mpz_set(result.m_coefficient, high.big().m_coefficient);
  decimal::scale_up(result.m_coefficient, high.m_exponent - low_exponent);
  if (high.m_negative == low.m_negative) {
    if (low_stands_in) {
      mpz_add_ui(result.m_coefficient, result.m_coefficient, 1);
    } else {
      mpz_add(result.m_coefficient, result.m_coefficient, low_big.m_coefficient);
    }
    result.m_negative = high.m_negative;
  } else {
    if (low_stands_in) {
      mpz_sub_ui(result.m_coefficient, result.m_coefficient, 1);
    } else {
      mpz_sub(result.m_coefficient, result.m_coefficient, low_big.m_coefficient);
    }
    const int c = mpz_sgn(result.m_coefficient);
    if (c == 0) {
      result.m_negative = negative_zero;
      result.m_exponent = exponent;
    } else if (c > 0) {
      result.m_negative = high.m_negative;
    } else {
      mpz_neg(result.m_coefficient, result.m_coefficient);
      result.m_negative = low.m_negative;
    }
  }
  fix(result);
  return result;
}

Decimal DecimalContext::subtract(const Decimal& a, const Decimal& b) {
  Decimal negated = b;
  negated.m_negative = !b.m_negative;
  return add(a, negated);
}

Decimal DecimalContext::multiply(const Decimal& a, const Decimal& b) {
  Decimal result;
  result.m_negative = a.m_negative != b.m_negative;
  result.m_exponent = a.m_exponent + b.m_exponent;
  if (decimal::u128 product = 0;
      !a.m_big && !b.m_big && !__builtin_mul_overflow(a.m_small, b.m_small, &product)) {
    result.set_coefficient(product);
    fix(result);
    return result;
  }
  result.make_big();
  mpz_mul(result.m_coefficient, a.big().m_coefficient, b.big().m_coefficient);
  fix(result);
  return result;
}

Decimal DecimalContext::divide(const Decimal& a, const Decimal& b) {
  decimal::refuse_zero_divisor(a, b);
  Decimal result;
  result.m_negative = a.m_negative != b.m_negative;
  if (a.is_zero()) {
    result.m_exponent = a.m_exponent - b.m_exponent;
    fix(result);
    return result;
  }
  const std::int64_t a_digits = a.digits();
  const std::int64_t b_digits = b.digits();
  const std::int64_t shift = b_digits - a_digits + m_precision + 1;
  std::int64_t exponent = a.m_exponent - b.m_exponent - shift;
  if (!a.m_big && !b.m_big) {
    decimal::u128 q = 0;
    decimal::u128 r = 0;
    decimal::divide_native(a.m_small, b.m_small, q, r);
    if (r == 0) {
      // b divides a's coefficient: the exact quotient at the ideal exponent
      result.set_coefficient(q);
      result.m_exponent = a.m_exponent - b.m_exponent;
      fix(result);
      return result;
    }
    // Natively while the scaled dividend or divisor stays below 10^38, else
    // on limbs on the stack; the quotient has precision + 1 or 2 digits.
    bool done = false;
    bool inexact = false;
    if (shift >= 0 ? a_digits + shift <= decimal::kNativeDigits
                   : b_digits - shift <= decimal::kNativeDigits) {
      const decimal::u128 dividend =
          shift >= 0 ? a.m_small * decimal::native_pow10(shift) : a.m_small;
      const decimal::u128 divisor =
          shift >= 0 ? b.m_small : b.m_small * decimal::native_pow10(-shift);
      decimal::divide_native(dividend, divisor, q, r);
      inexact = r != 0;
      done = true;
    } else if (shift >= 0 && m_precision + 2 <= decimal::kNativeDigits) {
      done = decimal::divide_scaled(a.m_small, shift, b.m_small, q, inexact);
    }
    if (done) {
      if (inexact) {
        // inexact: a last digit of 0 or 5 would look like an exact tie
        if (q % 5 == 0) ++q;
      } else {
        // exact: as close to the ideal exponent as the zeros allow
        const std::int64_t ideal = a.m_exponent - b.m_exponent;
        while (exponent < ideal && q != 0 && q % 10 == 0) {
          q /= 10;
          ++exponent;
        }
      }
      result.set_coefficient(q);
      result.m_exponent = exponent;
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
    mpz_divexact(result.m_coefficient, a_big.m_coefficient, b_big.m_coefficient);
    result.m_exponent = a.m_exponent - b.m_exponent;
    fix(result);
    return result;
  }
  mpz_t divisor;
  mpz_t rem;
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
      mpz_set_ui(rem, 10);
      const auto zeros =
          static_cast<std::int64_t>(mpz_remove(result.m_coefficient, result.m_coefficient, rem));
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

// The truncated quotient and the remainder, or false when the quotient does
// not fit the precision.
bool integer_division(std::int64_t precision, mpz_t quotient, mpz_t remainder,
                      std::int64_t a_exponent, std::int64_t b_exponent, const mpz_t a_coefficient,
                      const mpz_t b_coefficient) {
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
    mpz_clear(x);
    mpz_clear(y);
    throw;
  }
  mpz_tdiv_qr(quotient, remainder, x, y);
  mpz_clear(x);
  mpz_clear(y);
  return mpz_sgn(quotient) == 0 || digit_count(quotient) <= precision;
}

[[noreturn]] void quotient_too_large() {
  throw DecimalError(DecimalFailure::InvalidOperation, QStringLiteral("整除的商超出精度。"));
}

}  // namespace decimal

Decimal DecimalContext::divide_integer(const Decimal& a, const Decimal& b) {
  decimal::refuse_zero_divisor(a, b);
  Decimal result;
  result.m_negative = a.m_negative != b.m_negative;
  const std::int64_t expdiff = a.adjusted() - b.adjusted();
  if (a.is_zero() || expdiff <= -2) return result;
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
  if (b.is_zero()) {
    throw DecimalError(DecimalFailure::InvalidOperation,
                       a.is_zero() ? QStringLiteral("0 除以 0 没有定义。")
                                   : QStringLiteral("除数为 0 时没有余数。"));
  }
  const std::int64_t ideal = std::min(a.m_exponent, b.m_exponent);
  const std::int64_t expdiff = a.adjusted() - b.adjusted();
  Decimal result;
  result.m_negative = a.m_negative;
  if (a.is_zero() || expdiff <= -2) {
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

namespace decimal {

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
  if (drop > kNativeDigits) return {};
  const u128 divisor = native_pow10(drop);
  u128 q = 0;
  u128 rem = 0;
  unsigned last = 0;
  if ((v >> 64) == 0 && drop <= 19) {
    const auto x = static_cast<std::uint64_t>(v);
    const auto y = static_cast<std::uint64_t>(divisor);
    const std::uint64_t q64 = x / y;
    q = q64;
    rem = x - q64 * y;
    last = static_cast<unsigned>(q64 % 10);
  } else {
    q = v / divisor;
    rem = v - q * divisor;
    last = static_cast<unsigned>(q % 10);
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

}  // namespace decimal

Decimal Decimal::quantize(const Decimal& exponent_of, DecimalRounding rounding) const {
  const std::int64_t target = exponent_of.m_exponent;
  if (!m_big && target >= -DecimalContext::kDefaultEmax &&
      target <= DecimalContext::kDefaultEmax - DecimalContext::kDefaultPrecision + 1) {
    if (const auto native = decimal::quantize_native(m_small, m_exponent, m_negative, target,
                                                     rounding, DecimalContext::kDefaultPrecision);
        native.done) {
      return Decimal(native.coefficient, target, m_negative);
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
  if (adjusted > m_emax || adjusted - target + 1 > m_precision) too_many();
  const int changed = rescale(result, target, mode);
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
  if (a_zero && b_zero) return 0;
  if (a_zero) return b.m_negative ? 1 : -1;
  if (b_zero) return a.m_negative ? -1 : 1;
  if (a.m_negative != b.m_negative) return a.m_negative ? -1 : 1;
  const int sign = a.m_negative ? -1 : 1;
  const std::int64_t a_adjusted = a.adjusted();
  const std::int64_t b_adjusted = b.adjusted();
  if (a_adjusted != b_adjusted) return a_adjusted > b_adjusted ? sign : -sign;
  // Same leading place: the exponents differ by less than the digit counts.
  const std::int64_t shift =
      a.m_exponent > b.m_exponent ? a.m_exponent - b.m_exponent : b.m_exponent - a.m_exponent;
  if (!a.m_big && !b.m_big) {
    // the shifted one gets the other's digit count, so it stays below 10^38
    const decimal::u128 x =
        (a.m_exponent > b.m_exponent ? a.m_small : b.m_small) * decimal::native_pow10(shift);
    const decimal::u128 left = a.m_exponent > b.m_exponent ? x : a.m_small;
    const decimal::u128 right = a.m_exponent > b.m_exponent ? b.m_small : x;
    return left == right ? 0 : (left > right ? sign : -sign);
  }
  const Decimal a_big = a.big();
  const Decimal b_big = b.big();
  if (a.m_exponent == b.m_exponent) {
    const int c = mpz_cmp(a_big.m_coefficient, b_big.m_coefficient);
    return c == 0 ? 0 : (c > 0 ? sign : -sign);
  }
  mpz_t x;
  mpz_init_set(x, a.m_exponent > b.m_exponent ? a_big.m_coefficient : b_big.m_coefficient);
  int c = 0;
  try {
    decimal::scale_up(x, shift);
    c = a.m_exponent > b.m_exponent ? mpz_cmp(x, b_big.m_coefficient)
                                    : mpz_cmp(a_big.m_coefficient, x);
  } catch (...) {
    c = 0;
  }
  mpz_clear(x);
  return c == 0 ? 0 : (c > 0 ? sign : -sign);
}
