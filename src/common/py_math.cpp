#include "common/py_math.h"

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

static std::string fixed_text(double value, int digits, bool plus = false) {
  // The exact binary value rounded to nearest, ties to even: what glibc's
  // "%.*f" prints (and so what round() and format() give), without printf.
  const int precision = digits < 0 ? 6 : digits;
  std::string text(static_cast<std::size_t>(precision) + 330, '\0');
  char* begin = text.data();
  if (plus && !std::signbit(value)) {
    *begin++ = '+';
  }
  const auto result =
      std::to_chars(begin, text.data() + text.size(), value, std::chars_format::fixed, precision);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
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
