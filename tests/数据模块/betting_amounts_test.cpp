/*
 * Feeds loosely typed JSON values for mode, custom amount and bet count to the stake functions and
 * compares the unit stake and base amount with exact decimals. Both functions run on the same
 * inputs, so each row also shows how their results relate. An unusable custom amount or count
 * gives zero, while an unknown or null mode falls back to a unit stake of 0.2.
 */
#include "数据模块/betting_amounts.h"

#include <gtest/gtest.h>

namespace betting_amounts_test {

using namespace betting_amounts;
using json = nlohmann::ordered_json;

Decimal d(const char* text) { return Decimal::parse(text); }

TEST(betting_amounts, 任意输入的单注金额与基础投入) {
  struct Case {
    json mode;
    json custom;
    json bets;
    const char* unit;
    const char* base;
  };
  // In custom mode 10 over 3 bets gives a unit of 3.333333, yet the base stays 10 and is not
  // rebuilt as 9.999999. A numeric count of 3.9 is cut to 3, but the text 3.5 is not accepted as a
  // count and gives zero.
  const Case cases[] = {
      {"2角", json(), 10, "0.2", "2.0"},
      {" 2元 ", json(), 1, "2", "2"},
      {"3角", json(), 4, "0.2", "0.8"},
      {"自定义金额", 10, 3, "3.333333", "10"},
      {"自定义金额", "10", "3", "3.333333", "10"},
      {" 自定义金额 ", " 12.5 ", 5, "2.5", "12.5"},
      {"自定义金额", "0.000001", 3, "0.000001", "0.000001"},
      {"自定义金额", 10, 0, "0", "0"},
      {"自定义金额", 10, -5, "0", "0"},
      {"自定义金额", 10, "三注", "0", "0"},
      {"自定义金额", 10, "3.5", "0", "0"},
      {"自定义金额", 10, 3.9, "3.333333", "10"},
      {"自定义金额", 10, -3.9, "0", "0"},
      {"自定义金额", "十元", 4, "0", "0"},
      {"自定义金额", "", 4, "0", "0"},
      {"自定义金额", -8, 4, "0", "0"},
      {"自定义金额", "NaN", 4, "0", "0"},
      {"自定义金额", json::array(), 4, "0", "0"},
      {"2角", json(), 0, "0.2", "0"},
      {json(), json(), 2, "0.2", "0.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode.dump() + " " + c.custom.dump() + " " + c.bets.dump());
    EXPECT_EQ(amount_unit_stake(c.mode, c.custom, c.bets), d(c.unit));
    EXPECT_EQ(base_bet_amount(c.mode, c.custom, c.bets), d(c.base));
  }
  // A platform's own stake for a mode outside the tiers.
  EXPECT_EQ(amount_unit_stake("3角", json(), 4, d("0.3")), d("0.3"));
  // The exact product keeps its exponent.
  EXPECT_EQ(base_bet_amount("2角", json(), 10).to_string(), "2.0");
}

TEST(betting_amounts, 自定义金额只对五星开放) {
  EXPECT_TRUE(custom_amount_allowed_for_star(5));
  EXPECT_TRUE(custom_amount_allowed_for_star("5"));
  EXPECT_FALSE(custom_amount_allowed_for_star(4));
  EXPECT_FALSE(custom_amount_allowed_for_star(json()));
  EXPECT_FALSE(custom_amount_allowed_for_star("五"));
  EXPECT_TRUE(is_custom_amount_mode(" 自定义金额"));
  EXPECT_FALSE(is_custom_amount_mode(json()));
}

}  // namespace betting_amounts_test
