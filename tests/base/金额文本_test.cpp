/*
 * Checks the text forms of money amounts against tables of input and expected text: fixed decimal
 * places, a signed variant, a thousands-separated short form, and recognition of amounts the
 * platform has masked.
 */
#include "common/金额文本.h"

#include <gtest/gtest.h>

TEST(金额文本, 三位小数半偶且无负零) {
  const struct {
    // Amounts stay text until Decimal::parse, so ties are exact: 1.0005 lies midway between 1.000
    // and 1.001 and goes to the even 1.000, while 1.0015 goes up to 1.002.
    const char* amount;
    const char* plain;
    // The sign follows the rounded value: -0.0004 becomes zero, so it shows neither minus nor
    // plus.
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

TEST(金额文本, 其他小数位与千分位短式) {
  const struct {
    const char* amount;
    // With 0 places the decimal point goes too, and -2.5 ties to the even -2.
    int places;
    const char* plain;
    const char* signed_text;
  } cases[] = {
      {"1.005", 2, "1.00", "+1.00"},
      {"1.015", 2, "1.02", "+1.02"},
      {"-0.004", 2, "0.00", "0.00"},
      {"-2.5", 0, "-2", "-2"},
      {"3.5", 0, "4", "+4"},
      {"0.1234567895", 9, "0.123456790", "+0.123456790"},
      {"1E+30", 2, "1000000000000000000000000000000.00", "+1000000000000000000000000000000.00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(金额文本(Decimal::parse(c.amount), c.places), QString::fromUtf8(c.plain)) << c.amount;
    EXPECT_EQ(带符号金额文本(Decimal::parse(c.amount), c.places), QString::fromUtf8(c.signed_text))
        << c.amount;
  }
  // The short form rounds to three places, then drops trailing zeros: 1234567.0005 ties down to
  // 1234567.000 and shows as 1,234,567.
  const std::vector<std::pair<const char*, QString>> short_cases{{"2", "2"},
                                                                 {"0.06", "0.06"},
                                                                 {"1234.5", "1,234.5"},
                                                                 {"200000", "200,000"},
                                                                 {"0", "0"},
                                                                 {"0.002", "0.002"},
                                                                 {"0.0004", "0"},
                                                                 {"500.0", "500"},
                                                                 {"-1234.5", "-1,234.5"},
                                                                 {"-0.0004", "0"},
                                                                 {"1234567.0005", "1,234,567"}};
  for (const auto& [amount, formatted] : short_cases) {
    EXPECT_EQ(千分位金额文本(Decimal::parse(amount)), formatted) << amount;
  }
}

TEST(脱敏金额文本, 平台遮住的金额都认得出) {
  for (const char* masked : {"<已脱敏>", " *** ", "******", "金额已脱敏", "12***"}) {
    EXPECT_TRUE(是脱敏金额文本(QString::fromUtf8(masked))) << masked;
  }
  // Two asterisks are too few to count as masked, and empty text or a lone dash is not masked
  // either.
  for (const char* shown : {"", "0", "12.5", "**", "-"}) {
    EXPECT_FALSE(是脱敏金额文本(QString::fromUtf8(shown))) << shown;
  }
}
