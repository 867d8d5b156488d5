#include "common/py_math.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace py_math {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) {
    --q;
  }
  return q;
}

std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
  std::int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) {
    r += b;
  }
  return r;
}

double floor_mod(double a, double b) {
  double r = std::fmod(a, b);
  if (r != 0.0 && ((r < 0) != (b < 0))) {
    r += b;
  }
  return r;
}

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000};

// |value| × 10^digits rounded to a whole number, ties to even, exactly: the
// value is its 53-bit significand over a power of two, and with at most three
// decimals the significand times 10^digits stays below 2^63, so the rounding
// is one shift and a look at the bits shifted out. False where that does not
// hold (more decimals, a whole number of 2^53 or more, inf, nan).
bool scaled_exactly(double value, int digits, std::uint64_t& scaled) {
  if (digits < 0 || digits > 3) return false;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased == 0x7ff) return false;
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // value = significand / 2^shift
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  if (shift <= 0) return false;
  const std::uint64_t product = significand * kPowersOfTen[digits];
  if (shift >= 64) {
    scaled = 0;  // below half a unit: product < 2^63 <= 2^(shift - 1)
    return true;
  }
  std::uint64_t whole = product >> shift;
  const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  scaled = whole;
  return true;
}

}  // namespace

char* write_fixed(char* out, double value, int digits, bool plus) {
  // The exact binary value rounded to nearest, ties to even: what glibc's
  // "%.*f" prints (and so what round() and format() give), without printf.
  const bool negative = std::signbit(value);
  if (std::uint64_t scaled = 0; scaled_exactly(value, digits, scaled)) {
    if (negative) {
      *out++ = '-';
    } else if (plus) {
      *out++ = '+';
    }
    const std::uint64_t unit = kPowersOfTen[digits];
    out = std::to_chars(out, out + 20, scaled / unit).ptr;
    if (digits > 0) {
      *out++ = '.';
      std::uint64_t fraction = scaled % unit;
      for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
      }
      out += digits;
    }
    return out;
  }
  if (plus && !negative) {
    *out++ = '+';
  }
  const int precision = digits < 0 ? 6 : digits;
  return std::to_chars(out, out + (kFixedRoom - 1) + precision, value, std::chars_format::fixed,
                       precision)
      .ptr;
}

static std::string fixed_text(double value, int digits, bool plus = false) {
  std::string text(static_cast<std::size_t>(kFixedRoom + std::max(digits, 6)), '\0');
  text.resize(
      static_cast<std::size_t>(write_fixed(text.data(), value, digits, plus) - text.data()));
  return text;
}

double round_half_even(double value, int digits) {
  if (!std::isfinite(value)) {
    return value;
  }
  if (digits < 0) {
    const double scale = std::pow(10.0, -digits);
    return std::nearbyint(value / scale) * scale;
  }
  // Whole numbers below 2^53 convert exactly, and the quotient of two exact
  // doubles is rounded once, as strtod rounds the printed decimal.
  if (std::uint64_t scaled = 0;
      scaled_exactly(value, digits, scaled) && scaled < (std::uint64_t{1} << 53)) {
    return std::copysign(static_cast<double>(scaled) / static_cast<double>(kPowersOfTen[digits]),
                         value);
  }
  return std::strtod(fixed_text(value, digits).c_str(), nullptr);
}

QString format_fixed(double value, int digits, bool plus) {
  if (std::isnan(value)) {
    return plus ? QStringLiteral("+nan") : QStringLiteral("nan");
  }
  if (std::isinf(value)) {
    if (value < 0) return QStringLiteral("-inf");
    return plus ? QStringLiteral("+inf") : QStringLiteral("inf");
  }
  return QString::fromStdString(fixed_text(value, digits, plus));
}

QString format_percent(double value, int digits, bool plus) {
  return format_fixed(value * 100.0, digits, plus) + u'%';
}

QString format_signed(long long value) {
  return value < 0 ? QString::number(value) : u'+' + QString::number(value);
}

}  // namespace py_math
