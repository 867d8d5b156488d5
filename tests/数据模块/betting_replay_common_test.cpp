#include "数据模块/betting_replay_common.h"

#include <gtest/gtest.h>

namespace betting_replay_common_test {

using namespace betting_replay_common;

TEST(betting_replay_common, 金额文本) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"1234567.8915", "1234567.892", "+1234567.892"},
      {"0.0005", "0.000", "0.000"},
      {"0.0015", "0.002", "+0.002"},
      {"-5", "-5.000", "-5.000"},
      {"0", "0.000", "0.000"},
      {"123456789012345678901234567890.5", "123456789012345678901234567890.500",
       "+123456789012345678901234567890.500"},
  };
  for (const auto& [amount, plain, signed_text] : cases) {
    EXPECT_EQ(金额文本(Decimal::parse(amount)), QString::fromUtf8(plain)) << amount;
    EXPECT_EQ(带符号金额文本(Decimal::parse(amount)), QString::fromUtf8(signed_text)) << amount;
  }
}

TEST(betting_replay_common, 单倍口径) {
  const auto yuan = calculator_basis(1, 5, QStringLiteral("2元"), Decimal::parse("19.8"));
  EXPECT_EQ(金额文本(yuan.base_cost), QStringLiteral("10.000"));
  EXPECT_EQ(金额文本(yuan.single_bonus), QStringLiteral("19.800"));
  const auto li = calculator_basis(1, 5, QStringLiteral("1厘"), Decimal::parse("19.8"));
  EXPECT_EQ(金额文本(li.base_cost), QStringLiteral("0.005"));
  EXPECT_EQ(金额文本(li.single_bonus), QStringLiteral("0.010"));
  const auto unknown = calculator_basis(1, 5, QStringLiteral("3元"), Decimal::parse("19.8"));
  EXPECT_EQ(金额文本(unknown.base_cost), QStringLiteral("10.000"));
}

TEST(betting_replay_common, 向上取整与百分比) {
  EXPECT_EQ(ceil_places(Decimal::parse("2.0204")).to_string(), "2.021");
  EXPECT_EQ(ceil_places(Decimal::parse("-1")).to_string(), "0");
  EXPECT_EQ(percent_digits(Decimal::parse("0.45")), QStringLiteral("45.00"));
  EXPECT_EQ(bet_result_from_text(QStringLiteral(" 中 ")), BetResult::Hit);
  EXPECT_EQ(bet_result_from_text(QStringLiteral("等开")), std::nullopt);
}

}  // namespace betting_replay_common_test
