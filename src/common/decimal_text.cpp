// Decimal's text conversions: reading a number's text (and a double's
// shortest digits) and writing the scientific and engineering forms.
#include "common/decimal.h"

#include "common/decimal_big.h"
#include "common/decimal_native.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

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

}  // namespace decimal_text

Decimal Decimal::parse(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The digits go straight into the native coefficient; only a longer
  // mantissa is gathered again as text for the big one.
  const std::size_t mantissa = i;
  std::uint64_t head = 0;
  decimal_text::u128 native = 0;
  std::size_t count = 0;
  std::int64_t fraction = 0;
  bool seen_point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // 64-bit steps for the first 19 digits (every amount), 128-bit ones after.
      if (count < 19) {
        head = head * 10 + static_cast<unsigned>(c - '0');
      } else if (count < static_cast<std::size_t>(decimal_text::kNativeDigits)) {
        if (count == 19) native = head;
        native = native * 10 + static_cast<unsigned>(c - '0');
      }
      ++count;
      if (seen_point) ++fraction;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  const std::size_t mantissa_end = i;
  if (count == 0) decimal_text::unparsable(text);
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
  exponent -= fraction;
  if (exponent > decimal_text::kMaxParsedExponent || exponent < -decimal_text::kMaxParsedExponent) {
    throw DecimalError(DecimalFailure::TooLarge,
                       QStringLiteral("数值的指数过大：%1")
                           .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(n))));
  }
  Decimal result;
  if (count <= static_cast<std::size_t>(decimal_text::kNativeDigits)) {
    result.set_coefficient(count <= 19 ? decimal_text::u128(head) : native);
  } else {
    std::string digits;
    digits.reserve(count);
    for (std::size_t j = mantissa; j < mantissa_end; ++j) {
      if (text[j] != '.') digits.push_back(text[j]);
    }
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

std::string Decimal::to_string() const {
  // The plain form of a coefficient below 2^64 (every amount), written in
  // one buffer; the rest goes the general way.
  if (!m_big && (m_small >> 64) == 0 && m_exponent <= 0) {
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* first = end;
    auto v = static_cast<std::uint64_t>(m_small);
    do {
      *--first = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    const auto count = static_cast<std::int64_t>(end - first);
    const std::int64_t point = m_exponent + count;
    if (point > -6) {
      char text[48];
      char* out = text;
      if (m_negative) *out++ = '-';
      if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -point, '0');
        out = std::copy(first, end, out);
      } else if (point >= count) {
        out = std::copy(first, end, out);
      } else {
        out = std::copy(first, first + point, out);
        *out++ = '.';
        out = std::copy(first + point, end, out);
      }
      return std::string(text, out);
    }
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
