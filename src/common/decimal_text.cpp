// Decimal's text conversions: reading a number's text (and a double's
// shortest digits) and writing the scientific and engineering forms, past
// the short amounts' word roads (common/decimal_words.h).
#include "common/decimal.h"

#include "common/decimal_big.h"
#include "common/decimal_native.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

namespace decimal_text {

using namespace decimal_native;
using namespace decimal_big;

// Parsed exponents stay within this, so exponent sums never overflow.
constexpr std::int64_t kMaxParsedExponent = 1'000'000'000'000'000'000;
// The written exponent is the stored one plus the digits after the first
// (what to_string writes), so it may pass the limit by as many; it is read
// up to this and the limit checked on the stored one.
constexpr std::int64_t kMaxWrittenExponent = 4 * kMaxParsedExponent;

[[noreturn]] void unparsable(std::string_view text) {
  throw DecimalError(DecimalFailure::Unparsable,
                     QStringLiteral("无法识别的数值：%1")
                         .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

// The digits from text[i] on into `head` (kept modulo 2^64, as past 19
// digits it is not used), i moved past them: eight at a time while eight
// characters remain, then one by one.
[[gnu::always_inline]] inline void read_digits(std::string_view text, std::size_t& i,
                                               std::uint64_t& head) {
  const std::size_t n = text.size();
  if constexpr (std::endian::native == std::endian::little) {
    while (n - i >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      const std::uint64_t values = word ^ decimal_words::kZeros;
      const std::uint64_t others = decimal_words::non_digits(values);
      if (others != 0) {
        // the digits before the first other character at once (a carry
        // marks bytes above it only), and the reading stops there
        const auto count = static_cast<std::size_t>(__builtin_ctzll(others)) / 8;
        if (count != 0) {
          head = head * static_cast<std::uint64_t>(
                            decimal_native::pow10(static_cast<std::int64_t>(count))) +
                 decimal_words::digit_value(values, count);
          i += count;
        }
        return;
      }
      head = head * 100'000'000 + decimal_words::digit_value(values, 8);
      i += 8;
    }
  }
  for (; i < n && static_cast<unsigned char>(text[i] - '0') < 10; ++i) {
    head = head * 10 + static_cast<unsigned>(text[i] - '0');
  }
}

}  // namespace decimal_text

[[gnu::noinline]] Decimal Decimal::parse_long(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  ParsedMantissa m;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    m.negative = text[i] == '-';
    ++i;
  }
  // The digits of an amount (19 or fewer) go straight into a 64-bit
  // coefficient, eight a step while eight more are there; only a longer
  // mantissa is read again.
  m.first = i;
  decimal_text::read_digits(text, i, m.head);
  m.count = i - m.first;
  if (i < n && text[i] == '.') {
    const std::size_t first = ++i;
    decimal_text::read_digits(text, i, m.head);
    m.places = static_cast<std::int64_t>(i - first);
    m.count += i - first;
  }
  m.end = i;
  // the usual amount, without an exponent, is done
  if (i == n && m.count != 0 && m.count <= 19) return Decimal(m.head, -m.places, m.negative);
  return parse_rest(text, m);
}

Decimal Decimal::parse_rest(std::string_view text, const ParsedMantissa& m) {
  const std::size_t n = text.size();
  std::size_t i = m.end;
  if (m.count == 0) decimal_text::unparsable(text);
  std::int64_t exponent = 0;
  if (i < n) {
    if (text[i] != 'e' && text[i] != 'E') decimal_text::unparsable(text);
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    if (i >= n) decimal_text::unparsable(text);
    bool too_large = false;
    for (; i < n; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') decimal_text::unparsable(text);
      // Checked before the multiply so that it cannot overflow.
      if (exponent > (decimal_text::kMaxWrittenExponent - 9) / 10) {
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
  exponent -= m.places;
  if (exponent > decimal_text::kMaxParsedExponent || exponent < -decimal_text::kMaxParsedExponent) {
    throw DecimalError(DecimalFailure::TooLarge,
                       QStringLiteral("数值的指数过大：%1")
                           .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(n))));
  }
  Decimal result;
  if (m.count <= 19) {
    result.m_small = m.head;
  } else if (m.count <= static_cast<std::size_t>(decimal_text::kNativeDigits)) {
    decimal_text::u128 native = 0;
    for (std::size_t j = m.first; j < m.end; ++j) {
      if (text[j] != '.') native = native * 10 + static_cast<unsigned>(text[j] - '0');
    }
    result.set_coefficient(native);
  } else {
    std::string digits;
    digits.reserve(m.count);
    for (std::size_t j = m.first; j < m.end; ++j) {
      if (text[j] != '.') digits.push_back(text[j]);
    }
    result.init_storage();
    mpz_set_str(result.m_coefficient, digits.c_str(), 10);
    result.m_big = true;
    result.settle();
  }
  result.m_negative = m.negative;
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
  if (!std::isfinite(value)) decimal_text::unparsable("nan/inf");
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

namespace decimal_text {

// Two decimal digits per entry, for writing numbers two digits a step.
constexpr struct DigitPairs {
  char values[200];
  constexpr DigitPairs() : values{} {
    for (int i = 0; i < 100; ++i) {
      values[2 * i] = static_cast<char>('0' + i / 10);
      values[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
} kDigitPairs;

// The `count` last digits of `v` (leading zeros included) ending just
// before `end`, two a step: half the chain of dependent divisions.
[[gnu::always_inline]] inline void write_digits(std::uint64_t v, char* end, std::int64_t count) {
  for (; count >= 2; count -= 2) {
    const std::uint64_t rest = v % 100;
    v /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs.values + 2 * rest, 2);
  }
  if (count == 1) end[-1] = static_cast<char>('0' + v % 10);
}

// The plain form of `v` (of `count` digits) at `exponent`, from 0 down to
// where 0. and five zeros lead, with its digits written where they stand:
// no buffer of digits is copied again, which would read back a run of short
// stores at once. One string, so that it is returned in place.
std::string plain_text(std::uint64_t v, std::int64_t count, std::int64_t exponent, bool negative) {
  const std::int64_t point = exponent + count;
  const std::int64_t sign = negative ? 1 : 0;
  const std::int64_t length =
      sign + (point <= 0 ? 2 - point + count : (point >= count ? count : count + 1));
  std::string text(static_cast<std::size_t>(length), '0');
  char* const out = text.data();
  if (negative) out[0] = '-';
  if (point <= 0) {
    out[sign + 1] = '.';  // the zeros are there already
    write_digits(v, out + length, count);
  } else if (point >= count) {
    write_digits(v, out + length, count);
  } else {
    const std::int64_t places = count - point;
    const std::uint64_t whole = decimal_native::divide_by_pow10(v, places);
    write_digits(v - whole * static_cast<std::uint64_t>(decimal_native::pow10(places)),
                 out + length, places);
    out[sign + point] = '.';
    write_digits(whole, out + sign + point, point);
  }
  return text;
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

}  // namespace decimal_text

[[gnu::noinline]] std::string Decimal::long_text() const {
  // The plain form of a coefficient below 2^64 (every amount) is written
  // straight into its text; the rest goes the general way.
  if (!m_big && (m_small >> 64) == 0 && m_exponent <= 0) {
    const auto v = static_cast<std::uint64_t>(m_small);
    const std::int64_t count = decimal_native::native_digits(v);
    if (m_exponent + count > -6) return decimal_text::plain_text(v, count, m_exponent, m_negative);
  }
  return decimal_text::format(
      *this, m_big ? decimal_text::big_digits(m_coefficient) : decimal_text::native_text(m_small),
      false);
}

std::string Decimal::to_engineering_string() const {
  return decimal_text::format(
      *this, m_big ? decimal_text::big_digits(m_coefficient) : decimal_text::native_text(m_small),
      true);
}

QString Decimal::to_qstring() const { return QString::fromStdString(to_string()); }

void PrintTo(const Decimal& value, std::ostream* out) { *out << value.to_string(); }
