/*
 * Checks the exact decimal power, the rounding to integers and the search for the smallest
 * multiple that reaches a goal. Rounding and search return an empty optional when no valid integer
 * exists, so callers must test the result before using it.
 */
#include "数据模块/betting_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace betting_math_test {

using namespace betting_math;

TEST(betting_math, 整数幂一次舍入) {
  struct Case {
    const char* base;
    std::int64_t exponent;
    const char* power;
  };
  // Long results keep 28 significant digits, as 1.1 to the 30th shows; rounding at each
  // multiplication could shift the last of them.
  const Case cases[] = {
      {"0.95", 3, "0.857375"},
      {"1.1", 30, "17.44940226888640731855880375"},
      {"0.3", 50, "7.17897987691852588770249E-27"},
      {"0.123456789", 7, "4.371241896208856100100048221E-7"},
      {"7", 0, "1"},
      {"0", 3, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(integer_power(Decimal::parse(c.base), c.exponent).to_string(), c.power) << c.base;
  }
}

TEST(betting_math, 取整) {
  EXPECT_EQ(ceiling_int(Decimal::parse("2.0001")), 3);
  EXPECT_EQ(ceiling_int(Decimal(2)), 2);
  EXPECT_EQ(floor_int(Decimal::parse("1.98")), 1);
  // Floor goes toward negative infinity, so -0.5 becomes -1 and not 0.
  EXPECT_EQ(floor_int(Decimal::parse("-0.5")), -1);
  // 1E+19 exceeds the largest 64-bit signed integer, about 9.22E+18.
  EXPECT_FALSE(ceiling_int(Decimal::parse("1E+19")).has_value());
  EXPECT_FALSE(floor_int(Decimal::parse("-1E+30")).has_value());
}

TEST(betting_math, 最小达标倍数) {
  std::vector<std::int64_t> probed;
  const auto at_least = [&](std::int64_t goal) {
    return [&probed, goal](std::int64_t m) {
      probed.push_back(m);
      return m >= goal ? SearchProbe::Reached : SearchProbe::Short;
    };
  };
  EXPECT_EQ(least_reaching_multiple(1, 2, 100, at_least(37)), 37);
  // the doubling starts at the first estimate
  EXPECT_EQ(probed.front(), 2);
  EXPECT_EQ(probed[1], 4);
  // The lower bound wins over an easier goal: 5 is returned although 1 would do.
  EXPECT_EQ(least_reaching_multiple(5, 5, 100, at_least(1)), 5);
  EXPECT_FALSE(least_reaching_multiple(1, 2, 50, at_least(51)).has_value());
  // A Missing probe ends the search without an answer; here 2 and 4 fall short and 8 is Missing.
  EXPECT_FALSE(least_reaching_multiple(1, 2, 100, [](std::int64_t m) {
                 return m < 8 ? SearchProbe::Short : SearchProbe::Missing;
               }).has_value());
}

}  // namespace betting_math_test
