#include "common/金额文本.h"

#include <gtest/gtest.h>

TEST(金额文本, 三位小数半偶且无负零) {
  const struct {
    const char* amount;
    const char* plain;
    const char* signed_text;
  } cases[] = {
      {"1.0005", "1.000", "+1.000"},
      {"1.0015", "1.002", "+1.002"},
      {"-0.0004", "0.000", "0.000"},
      {"0.0004", "0.000", "0.000"},
      {"-2", "-2.000", "-2.000"},
      {"500.0", "500.000", "+500.000"},
      {"1E+30", "1000000000000000000000000000000.000", "+1000000000000000000000000000000.000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(金额文本(Decimal::parse(c.amount)), QString::fromUtf8(c.plain)) << c.amount;
    EXPECT_EQ(带符号金额文本(Decimal::parse(c.amount)), QString::fromUtf8(c.signed_text))
        << c.amount;
  }
}

TEST(脱敏金额文本, 平台遮住的金额都认得出) {
  for (const char* masked : {"<已脱敏>", " *** ", "******", "金额已脱敏"}) {
    EXPECT_TRUE(是脱敏金额文本(QString::fromUtf8(masked))) << masked;
  }
  for (const char* shown : {"", "0", "12.5", "**", "-"}) {
    EXPECT_FALSE(是脱敏金额文本(QString::fromUtf8(shown))) << shown;
  }
}
