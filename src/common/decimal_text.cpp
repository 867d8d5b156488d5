// Decimal's text conversions: reading a number's text (and a double's
// shortest digits) and writing the scientific and engineering forms.
#include "common/decimal.h"

#include "common/decimal_big.h"
#include "common/decimal_native.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace decimal_text {

using namespace decimal_native;
using namespace decimal_big;

// Parsed exponents stay within this, so exponent sums never overflow.
constexpr std::int64_t kMaxParsedExponent = 1'000'000'000'000'000'000;
// The written exponent is the stored one plus the digits after the first
// (what to_string writes), so it may pass the limit by as many; it is read
// up to this and the limit checked on the stored one.
constexpr std::int64_t kMaxWrittenExponent = 4 * kMaxParsedExponent;

// "00000000", the digits' offset in each byte of a word.
constexpr std::uint64_t kZeros = 0x3030303030303030ULL;

// The `count` lowest bytes of a word set, count up to 8.
inline std::uint64_t low_bytes(std::size_t count) noexcept {
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// p[0, size) for size ≤ 8 as a little-endian word with zeros after it, read
// without passing the end (overlapping loads write equal bytes).
inline std::uint64_t load_short(const char* p, std::size_t size) noexcept {
  std::uint64_t word = 0;
  if (size == 8) {
    std::memcpy(&word, p, 8);
  } else if (size >= 4) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + size - 4, 4);
    word = a | static_cast<std::uint64_t>(b) << (8 * (size - 4));
  } else if (size > 0) {
    const auto byte = [p](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    };
    word = byte(0) | byte(size / 2) | byte(size - 1);
  }
  return word;
}

// Bit 7 of every byte that is not a digit '0'..'9', from the bytes less the
// zeros' offset (bytes ^ kZeros); no carry crosses a byte.
inline std::uint64_t non_digits(std::uint64_t x) noexcept {
  return (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
}

// The number the `count` (1..8) digits in the lowest bytes of `values`
// write, a digit's value a byte: pairs, then fours, then the eight, each
// step one multiply for all of them.
inline std::uint64_t digit_value(std::uint64_t values, std::size_t count) noexcept {
  constexpr std::uint64_t kMask = 0x000000FF000000FFULL;
  // moved to the top, so that the bytes below read as leading zeros and
  // those from `count` up fall off
  std::uint64_t v = values << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  v = ((v & kMask) * (100 + (1000000ULL << 32)) + ((v >> 16) & kMask) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// The eight digits of v < 10^8, a digit's value a byte, the first in the
// lowest: halves, quarters and eighths of the number split for all lanes at
// once.
// Each split of a lane x into q = x / d and x - q·d one lane width up is
// (x << width) - q·(d·2^width - 1): one multiply and one subtraction, as no
// lane's value goes below zero or past its width.
inline std::uint64_t eight_digit_values(std::uint64_t v) noexcept {
  const std::uint64_t q = (v * 109951163) >> 40;  // ÷ 10^4 below 10^8
  std::uint64_t y = (v << 32) - q * ((10000ULL << 32) - 1);
  std::uint64_t z = ((y * 10486) >> 20) & 0x0000007F0000007FULL;  // ÷ 100 below 10^4
  y = (y << 16) - z * ((100ULL << 16) - 1);
  z = ((y * 103) >> 10) & 0x000F000F000F000FULL;  // ÷ 10 below 100
  return (y << 8) - z * ((10ULL << 8) - 1);
}

// The number of digits `values` (eight_digit_values') writes without its
// leading zeros, 1 for zero (the last digit always counts).
inline std::int64_t digit_count(std::uint64_t values) noexcept {
  return 8 - static_cast<std::int64_t>(
                 static_cast<unsigned>(__builtin_ctzll(values | std::uint64_t{1} << 56)) / 8);
}

// The plain form of the number `digits` writes (eight_digit_values' as
// characters) with `places` decimals and `whole` digits before the point (at
// least 1), when those and the point take at most 8 characters: built in one
// word and written into the string's own short buffer.
[[gnu::always_inline]] inline std::string short_plain_text(std::uint64_t digits,
                                                           std::int64_t places, std::int64_t whole,
                                                           bool negative) {
  std::uint64_t out = 0;
  std::int64_t length = whole;
  if (places == 0) {
    out = digits >> (8 * (8 - whole));
  } else {
    // with a point the number has at most seven digits, so the first is a zero
    const std::uint64_t seven = digits >> 8;
    const std::int64_t point = 7 - places;  // the first decimal's byte
    const std::uint64_t spread = (seven & low_bytes(static_cast<std::size_t>(point))) |
                                 static_cast<std::uint64_t>('.') << (8 * point) |
                                 (seven >> (8 * point)) << (8 * (point + 1));
    out = spread >> (8 * (point - whole));
    length += 1 + places;
  }
  // The sign goes into the word and the ninth character a byte of its own,
  // both at fixed places: a store at a varying place might reach the
  // string's length as far as the compiler knows, which it then reads back.
  const std::size_t sign = negative ? 1 : 0;
  const std::uint64_t first = negative ? out << 8 | '-' : out;
  std::string text(15, '-');
  std::memcpy(text.data(), &first, 8);
  text.data()[8] = static_cast<char>(out >> 56);
  // never above 9; bounded so that the compiler sees the string only shortened
  text.resize(std::min<std::size_t>(sign + static_cast<std::size_t>(length), 15));
  return text;
}

[[noreturn]] void unparsable(std::string_view text) {
  throw DecimalError(DecimalFailure::Unparsable,
                     QStringLiteral("无法识别的数值：%1")
                         .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

}  // namespace decimal_text

Decimal Decimal::parse(std::string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    // An amount of up to 8 characters after its sign is read as one word:
    // its digits checked and valued all at once, without a chain of one
    // multiply a digit.
    const char* p = text.data();
    std::size_t size = text.size();
    const bool negative = size != 0 && p[0] == '-';
    if (size != 0 && (negative || p[0] == '+')) {
      ++p;
      --size;
    }
    if (size - 1 < 8) {
      // a digit's value a byte
      const std::uint64_t values = decimal_text::load_short(p, size) ^ decimal_text::kZeros;
      // the characters that are not digits, the zeros after the text left out
      const std::uint64_t others =
          decimal_text::non_digits(values) & (~std::uint64_t{0} >> (64 - 8 * size));
      if (others == 0) return Decimal(decimal_text::digit_value(values, size), 0, negative);
      // one point among digits: taken out, the digits after it close up
      const auto at = static_cast<unsigned>(__builtin_ctzll(others)) - 7;  // the point's first bit
      if ((others & (others - 1)) == 0 && ((values >> at) & 0xFF) == ('.' ^ '0') && size > 1) {
        const std::uint64_t before = (others >> 7) - 1;
        const std::uint64_t digits = (values & before) | ((values >> 8) & ~before);
        return Decimal(decimal_text::digit_value(digits, size - 1),
                       static_cast<std::int64_t>(at / 8 + 1) - static_cast<std::int64_t>(size),
                       negative);
      }
    }
  }
  return parse_long(text);
}

[[gnu::noinline]] Decimal Decimal::parse_long(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  ParsedMantissa m;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    m.negative = text[i] == '-';
    ++i;
  }
  // The digits of an amount (19 or fewer) go straight into a 64-bit
  // coefficient; only a longer mantissa is read again.
  m.first = i;
  for (; i < n && static_cast<unsigned char>(text[i] - '0') < 10; ++i) {
    m.head = m.head * 10 + static_cast<unsigned>(text[i] - '0');
  }
  m.count = i - m.first;
  if (i < n && text[i] == '.') {
    const std::size_t first = ++i;
    for (; i < n && static_cast<unsigned char>(text[i] - '0') < 10; ++i) {
      m.head = m.head * 10 + static_cast<unsigned>(text[i] - '0');
    }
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

// Flattened: the short road makes its string without a call, and so keeps
// its values in registers that need no saving.
[[gnu::flatten]] std::string Decimal::to_string() const {
  if constexpr (std::endian::native == std::endian::little) {
    // an amount of eight characters or fewer without its sign: all its
    // digits at once
    if (!m_big && m_small < 100'000'000 && m_exponent <= 0 && m_exponent >= -7) {
      const std::uint64_t values =
          decimal_text::eight_digit_values(static_cast<std::uint64_t>(m_small));
      const std::int64_t count = decimal_text::digit_count(values);
      const std::int64_t places = -m_exponent;
      const std::int64_t whole = std::max<std::int64_t>(count - places, 1);
      if (count - places > -6 && (places == 0 || whole + places <= 7)) {
        return decimal_text::short_plain_text(values + decimal_text::kZeros, places, whole,
                                              m_negative);
      }
    }
  }
  return long_text();
}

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
