#include "common/py_math.h"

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
  // glibc prints the exact binary value rounded in the current mode
  // (to nearest, ties to even), which is what round() and format() give.
  const char* pattern = plus ? "%+.*f" : "%.*f";
  const int size = std::snprintf(nullptr, 0, pattern, digits, value);
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  std::snprintf(buffer.data(), buffer.size(), pattern, digits, value);
  return std::string(buffer.data());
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
