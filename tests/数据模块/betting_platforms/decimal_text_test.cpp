/*
 * Checks both directions between decimals and text: writing a value plainly, and picking the first
 * number out of free text.
 */
#include "数据模块/betting_platforms/decimal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DecimalTextTest, PlainTextWithoutTrailingZeros) {
  const struct {
    const char* value;
    const char* text;
  } cases[] = {{"10.00", "10"},
               {"2", "2"},
               {"0.100", "0.1"},
               {"0.05", "0.05"},
               {"1E+1", "10"},
               {"-2.50", "-2.5"},
               {"0.99000", "0.99"},
               {"0E-6", "0"},
               {"1E-7", "0.0000001"},
               {"-0", "0"},
               {"123456789012345678901234567890.5", "123456789012345678901234567890.5"}};
  // Exponents are written out, so 1E-7 becomes 0.0000001, and negative zero loses its sign.
  for (const auto& c : cases) {
    EXPECT_EQ(plain_decimal_text(Decimal::parse(c.value)), c.text) << c.value;
  }
}

TEST(DecimalTextTest, FirstNumberOfAText) {
  const struct {
    const char* text;
    const char* number;
  } cases[] = {{"1,234.5元", "1234.5"}, {"abc", "0"},          {"", "0"},
               {" -3.25x ", "-3.25"},   {"赔率9.8/10", "9.8"}, {"7.", "7"}};
  // Grouping commas are dropped, so 1,234.5元 gives 1234.5. Reading stops at the slash in 9.8/10,
  // and text without a number gives 0.
  for (const auto& c : cases) {
    EXPECT_EQ(first_decimal_number(QString::fromUtf8(c.text)), Decimal::parse(c.number)) << c.text;
  }
}

}  // namespace
