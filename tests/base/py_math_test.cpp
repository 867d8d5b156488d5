#include "common/py_math.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

std::string printed(double value, int digits, bool plus) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, plus ? "%+.*f" : "%.*f", digits, value);
  return buffer;
}

// Fixed-point texts are the exact binary value rounded with ties to even,
// as C's printf prints them: ties, signed zeros, large and tiny values, and
// a spread of random ones.
TEST(PyMath, 定点文本与printf一致) {
  std::vector<double> values = {0.0,    -0.0,  0.5,     1.5,        2.5,  -2.5,   0.125,
                                0.375,  1e-7,  -1e-7,   123456.789, 1e22, -1e300, 0.045,
                                99.995, 2.675, 1.0 / 3, -2.0 / 3,   4.35, 0.0005};
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> spread(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) values.push_back(spread(random));
  for (const double value : values) {
    for (int digits = 0; digits <= 6; ++digits) {
      for (const bool plus : {false, true}) {
        SCOPED_TRACE(printed(value, 17, false) + " digits " + std::to_string(digits));
        EXPECT_EQ(py_math::format_fixed(value, digits, plus).toStdString(),
                  printed(value, digits, plus));
      }
    }
    EXPECT_EQ(py_math::format_percent(value, 1, true).toStdString(),
              printed(value * 100.0, 1, true) + "%");
  }
  EXPECT_EQ(py_math::round_half_even(2.5, 0), 2.0);
  EXPECT_EQ(py_math::round_half_even(0.125, 2), 0.12);
  EXPECT_EQ(py_math::format_fixed(std::numeric_limits<double>::infinity(), 1, true).toStdString(),
            "+inf");
}

}  // namespace
