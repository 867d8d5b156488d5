/*
 * Checks the pricing helpers against one small price table: amounts moved between the pricing unit
 * and a wallet, the token id picked from a wallet list, and the solo flag of a live bet. Missing
 * data shows up either as an exception or as an empty optional, depending on the helper.
 */
#include "数据模块/betting_platforms/huizhong_pricing.h"
#include "common/错误类型.h"

#include <gtest/gtest.h>

namespace {

const TokenPrices kPrices = {{"USDT", "7.2"}, {"CNY", "1"}, {"16", "7.2"}, {"15", "1"}};

TEST(HuizhongPricing, ConvertingBetweenThePricingUnitAndTheWallet) {
  // 10 × 7.2 / 1 = 72; the unit's name is matched without regard to case.
  EXPECT_EQ(convert_pricing_amount(Decimal(10), "cny", "USDT", kPrices), Decimal(72));
  EXPECT_EQ(convert_pricing_amount(Decimal(10), "CNY", "__coin_base__", kPrices), Decimal(10));
  EXPECT_EQ(convert_pricing_amount(Decimal(10), "CNY", "", kPrices), Decimal(10));
  // Both units are USDT once trimmed and compared without case, so no price is needed.
  EXPECT_EQ(convert_pricing_amount(Decimal(10), "USDT", " usdt ", {}), Decimal(10));
  try {
    convert_pricing_amount(Decimal(10), "CNY", "USDT", {{"CNY", "1"}});
    FAIL();
  } catch (const 无效值错误& error) {
    EXPECT_EQ(error.消息(), "汇众实时换算率尚未读取完整。");
  }
  // 8 / 7.2 = 1.1111..., rounded up to four places so that the amount still covers 8.
  EXPECT_EQ(minimum_wallet_amount("USDT", kPrices), Decimal::parse("1.1112"));
  EXPECT_EQ(minimum_wallet_amount("15", {}), Decimal(8));
  EXPECT_THROW(minimum_wallet_amount("USDT", {{"USDT", "7.2"}}), 无效值错误);
}

TEST(HuizhongPricing, TheTokenIdComesOnlyFromTheChosenWallet) {
  const PlatformJson money = PlatformJson::parse(R"({"data": {"money": [
      {"token_id": 15, "token_name": "CNY", "money": "5"},
      {"token_id": 16, "token_name": "USDT", "money": "50"},
      {"token_id": 17, "token_name": "POP", "balance": "x"}]}})");
  // CNY holds 5, short of 8, and the 50 in USDT is not used in its place.
  EXPECT_EQ(select_submit_token_id(money, Decimal(8), "CNY"), std::nullopt);
  EXPECT_EQ(select_submit_token_id(money, Decimal(8), " usdt "), "16");
  EXPECT_EQ(select_submit_token_id(money, Decimal(5), "15"), "15");
  EXPECT_EQ(select_submit_token_id(money, Decimal(1), "POP"), std::nullopt);  // unreadable is 0
  EXPECT_EQ(select_submit_token_id({{"data", "none"}}, Decimal(1), "CNY"), std::nullopt);
}

TEST(HuizhongPricing, TheLiveSoloFlag) {
  const PlatformJson rule = {{"id", 1078}, {"peilv", "90000"}, {"discount", "1"}};
  const PlatformJson solo = {{"money_unit", 0.0001}, {"multiple", 1}, {"money", 0.1}};
  const PlatformJson plain = {{"money_unit", 0.0001}, {"multiple", 1}, {"money", 1}};
  // 90000 × 0.0001 = 9, which the 1980 brings down to 8.91; dividing by money gives the value that
  // is judged.
  EXPECT_EQ(calculate_live_solo_flag(rule, solo, 1980), true);    // 8.91 / 0.1 = 89.1
  EXPECT_EQ(calculate_live_solo_flag(rule, plain, 1980), false);  // 8.91
  EXPECT_EQ(calculate_live_solo_flag(rule, solo, nullptr), std::nullopt);
  EXPECT_EQ(calculate_live_solo_flag({{"peilv", "0|x"}, {"discount", "1"}}, solo, 1980),
            std::nullopt);
  EXPECT_EQ(calculate_live_solo_flag(rule, {{"money_unit", 0.0001}, {"money", 0}}, 1980),
            std::nullopt);
  // The smallest of several odds decides.
  EXPECT_EQ(calculate_live_solo_flag({{"peilv", "90000|900"}, {"discount", "1"}}, solo, 1980),
            false);
  const PlatformJson tree = PlatformJson::parse(
      R"([{"id": 1, "list": [{"rule_id": "2078", "peilv": "1"}]}, {"id": "2078", "peilv": "2"}])");
  // The nested rule stands before the top-level one with the same id, and the first found wins.
  EXPECT_EQ(find_rule_payload(tree, "2078")->value("peilv", ""), "1");
  EXPECT_EQ(pipe_decimals("1.5| 2 |-3|x").size(), 2u);
}

}  // namespace
