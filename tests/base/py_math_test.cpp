#include "common/py_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The short road for up to three decimals rounds on the value's bits: exact
// ties at every scale, the edges of 2^52 and 2^53 where whole numbers start,
// subnormals, values whose scaled product nears 2^63, and random bit patterns
// over every finite magnitude, each printed and rounded as printf and strtod
// would (the sign of a rounded zero included).
TEST(PyMath, 三位以内的定点与printf和strtod逐位一致) {
  std::vector<double> values = {std::ldexp(1.0, 52) - 0.5,
                                std::ldexp(1.0, 52),
                                std::ldexp(1.0, 52) + 1,
                                std::ldexp(1.0, 53) - 1,
                                std::ldexp(1.0, 53),
                                std::ldexp(1.0, 62),
                                std::nextafter(std::ldexp(1.0, 52), 0.0),
                                5e-324,
                                -5e-324,
                                2.2250738585072014e-308,
                                std::ldexp(1.0, -11),
                                std::ldexp(1.0, -12),
                                std::nextafter(0.0005, 1.0),
                                std::nextafter(0.0005, 0.0),
                                0.0625,
                                -0.0625,
                                1.0625,
                                0.25,
                                0.75,
                                -0.05,
                                -0.04,
                                -0.4,
                                -0.6,
                                999.9995,
                                9.9995,
                                std::numeric_limits<double>::max()};
  std::mt19937_64 random(20261218);
  // Exact ties: an odd multiple of half the last kept decimal that the
  // binary value carries exactly (k + 1/2^j with j <= 3 digits' worth).
  for (int i = 0; i < 3000; ++i) {
    const double whole = static_cast<double>(random() % 100000);
    const int j = 1 + static_cast<int>(random() % 10);
    const double odd = static_cast<double>(2 * (random() % (std::uint64_t{1} << (j - 1))) + 1);
    values.push_back((random() & 1 ? -1 : 1) * (whole + std::ldexp(odd, -j)));
  }
  for (int i = 0; i < 6000; ++i) {
    double value = 0;
    do {
      value = std::bit_cast<double>(random());
    } while (!std::isfinite(value));
    values.push_back(value);
  }
  std::uniform_real_distribution<double> exponent(-8, 17);
  for (int i = 0; i < 6000; ++i) {
    values.push_back((random() & 1 ? -1 : 1) * std::pow(10.0, exponent(random)));
  }
  for (const double value : values) {
    for (int digits = 0; digits <= 4; ++digits) {
      SCOPED_TRACE(printed(value, 20, false) + " digits " + std::to_string(digits));
      for (const bool plus : {false, true}) {
        ASSERT_EQ(py_math::format_fixed(value, digits, plus).toStdString(),
                  printed(value, digits, plus));
      }
      char buffer[py_math::kFixedRoom + 6];
      const char* end = py_math::write_fixed(buffer, value, digits);
      ASSERT_EQ(std::string(static_cast<const char*>(buffer), end), printed(value, digits, false));
      const double expected = std::strtod(printed(value, digits, false).c_str(), nullptr);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(py_math::round_half_even(value, digits)),
                std::bit_cast<std::uint64_t>(expected));
    }
  }
}

}  // namespace
