/*
 * Checks the payout arithmetic on exact decimals. One test scales a four-star prize by the unit
 * stake, the other converts a three-star reference prize to other star levels.
 */
#include "数据模块/betting_payout.h"

#include <gtest/gtest.h>

namespace betting_payout_test {

using namespace betting_payout;
using json = nlohmann::ordered_json;

Decimal d(const char* text) { return Decimal::parse(text); }

TEST(betting_payout, 单倍返奖) {
  struct Case {
    const char* prize;
    const char* unit;
    const char* payout;
  };
  const Case cases[] = {
      {"1980", "0.2", "198.000000"},
      {"1980", "0.01", "9.900000"},
      {"9.8", "0.000005", "0.000024"},  // the exact 0.0000245 ties to even
      {"9800", "2", "9800.000000"},     // a four-star prize stays as it is
      {"0", "2", "0"},
      {"1980", "0", "0"},
      {"-5", "2", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prize) + " @ " + c.unit);
    // The expected values equal prize times unit stake over 2: 1980 at 0.2 gives 198. A zero or
    // negative prize or stake pays 0.
    const Decimal payout = payout_from_star_and_unit_stake(d(c.prize), 4, d(c.unit));
    EXPECT_EQ(payout, d(c.payout));
    // The text form, with its six decimals, is pinned only for positive payouts; zero is compared
    // by value.
    if (payout > Decimal(0)) {
      EXPECT_EQ(payout.to_string(), c.payout);
    }
  }
}

TEST(betting_payout, 三星参考奖金换算) {
  // Each star is a factor of ten around three, so 4 gives 19800. Null and 0 count as 3, 9 is held
  // at 5 and -2 at 1.
  const std::pair<json, const char*> cases[] = {
      {1, "19.8"}, {2, "198"},       {3, "1980"},   {4, "19800"}, {5, "198000"},
      {0, "1980"}, {json(), "1980"}, {9, "198000"}, {-2, "19.8"}, {"4", "19800"}};
  for (const auto& [star, prize] : cases) {
    SCOPED_TRACE(star.dump());
    EXPECT_EQ(odds_prize_from_three_star_reference(d("1980"), star), d(prize));
  }
  EXPECT_EQ(default_odds_prize_for_star(7), d("1980"));
}

}  // namespace betting_payout_test
