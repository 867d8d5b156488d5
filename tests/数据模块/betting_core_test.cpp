/*
 * Checks the exact decimal arithmetic under betting: stake tiers, unit and base amounts, prizes,
 * hit probability, capital use and the choice of a tier with an integer multiplier. The later
 * parts build on the earlier ones, since tier selection combines unit stakes, rounding up and
 * payout. Some results are compared as text because equal decimals can carry different exponents,
 * and the number of printed places is part of what is checked.
 */
#include "数据模块/betting_core.h"

#include <gtest/gtest.h>

namespace betting_core_test {

using namespace betting_core;

Decimal d(const char* text) { return Decimal::parse(text); }

TEST(betting_core, 八个档位一张表) {
  const auto& tiers = AMOUNT_UNIT_STAKES();
  ASSERT_EQ(tiers.size(), 8U);
  const char* names[] = {"2元", "2角", "2分", "2厘", "1元", "1角", "1分", "1厘"};
  const char* stakes[] = {"2", "0.2", "0.02", "0.002", "1", "0.1", "0.01", "0.001"};
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    EXPECT_EQ(tiers[i].name, QString::fromUtf8(names[i]));
    EXPECT_EQ(tiers[i].unit_stake, d(stakes[i]));
  }
  // Comparing addresses shows that the other two names return this same table, so the three cannot
  // drift apart.
  EXPECT_EQ(&STAKE_OPTIONS(), &tiers);
  EXPECT_EQ(&AMOUNT_MODE_TO_STAKE(), &tiers);
  EXPECT_EQ(tier_unit_stake(QStringLiteral(" 1分 ")), d("0.01"));
  EXPECT_FALSE(tier_unit_stake(QStringLiteral("3元")).has_value());
}

TEST(betting_core, 单注金额与基础投入) {
  struct Case {
    const char* mode;
    const char* custom;
    std::int64_t bets;
    const char* unit;
    const char* base;
  };
  // The custom amount is shared over the bets at six places, while the base amount keeps the value
  // as given. A tiny amount therefore has a unit larger than its base: 0.000001 against 0.0000001.
  const Case cases[] = {
      {"2角", "0", 1, "0.2", "0.2"},
      {"1厘", "0", 4, "0.001", "0.004"},
      {"自定义金额", "10", 3, "3.333333", "10"},
      {" 自定义金额 ", "0.0000001", 1, "0.000001", "0.0000001"},  // never rounds down to 0
      {"自定义金额", "10", 0, "0", "0"},
      {"自定义金额", "-5", 2, "0", "0"},
      {"不存在", "0", 2, "0.2", "0.4"},  // the default unit stake
      {"2元", "0", 0, "2", "0"},
  };
  for (const auto& c : cases) {
    const QString mode = QString::fromUtf8(c.mode);
    EXPECT_EQ(amount_unit_stake(mode, d(c.custom), c.bets), d(c.unit)) << c.mode << c.bets;
    EXPECT_EQ(base_bet_amount(mode, d(c.custom), c.bets), d(c.base)) << c.mode << c.bets;
  }
  EXPECT_EQ(amount_unit_stake(QStringLiteral("x"), Decimal(0), 1, d("0.5")), d("0.5"));
  EXPECT_TRUE(custom_amount_allowed_for_star(5));
  EXPECT_FALSE(custom_amount_allowed_for_star(4));
}

TEST(betting_core, 返奖约定) {
  // The prize grows tenfold per star, from 19.8 at one star to 198000 at five; a star outside the
  // known range gets 1980.
  EXPECT_EQ(default_odds_prize_for_star(1), d("19.8"));
  EXPECT_EQ(default_odds_prize_for_star(5), Decimal(198000));
  EXPECT_EQ(default_odds_prize_for_star(9), Decimal(1980));
  // Prizes are quoted for a stake of 2, so the payout is 1980 × 0.2 ÷ 2 = 198, held to six places.
  EXPECT_EQ(payout_from_unit_stake(Decimal(1980), d("0.2")).to_string(), "198.000000");
  // 19.8 × 0.001 ÷ 2 = 0.0099 exactly; 0.0000125 ties to even
  EXPECT_EQ(payout_from_unit_stake(d("19.8"), d("0.001")).to_string(), "0.009900");
  EXPECT_EQ(payout_from_unit_stake(d("0.025"), d("0.001")).to_string(), "0.000012");
  EXPECT_EQ(payout_from_unit_stake(Decimal(0), Decimal(2)), Decimal(0));
  EXPECT_EQ(payout_from_star_and_unit_stake(Decimal(-5), 3, Decimal(2)), Decimal(0));
  // The probability is the number of bets over ten to the power of the star: 100 / 1000 = 0.1.
  // More bets than outcomes, as in 20 / 10, is capped at 1.
  EXPECT_EQ(automatic_hit_probability(3, 100), d("0.1"));
  EXPECT_EQ(automatic_hit_probability(1, 20), Decimal(1));
  EXPECT_EQ(automatic_hit_probability(0, 5), d("0.5"));  // star held to 1
}

TEST(betting_core, 向上取整与资金占用) {
  EXPECT_EQ(ceil_decimal(d("2.0001")), 3);
  EXPECT_EQ(ceil_decimal(Decimal(2)), 2);
  EXPECT_EQ(ceil_decimal(Decimal(-1)), 0);
  // A value beyond the 64-bit range stops at the largest integer and does not wrap; negative
  // values stop at 0.
  EXPECT_EQ(ceil_decimal(d("1E+40")), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(capital_occupation(Decimal(50), Decimal(8)), Decimal(8));
  // A running loss adds to the next stake, 50 + 8 = 58, but a profit does not reduce it below the
  // stake itself.
  EXPECT_EQ(capital_occupation(Decimal(-50), Decimal(8)), Decimal(58));
}

// Gives a request that passes the guards, with every numeric field positive, so that a test can
// change one field and know the outcome comes from that change.
SmartExecutionRequest request_with(const StakeOptions& options, RawMultiplierFor raw) {
  return SmartExecutionRequest{options,    Decimal(1980), 1, Decimal(2), Decimal(1),
                               Decimal(1), std::move(raw)};
}

TEST(betting_core, 智能档位选择) {
  const auto& tiers = AMOUNT_UNIT_STAKES();
  // every guard input that is not positive gives nothing
  const auto one = [](const Decimal&, const Decimal&) { return Decimal(1); };
  // Spoils one field per pass on a fresh request, so no other bad value can be the cause of the
  // empty result.
  for (int field = 0; field < 5; ++field) {
    auto request = request_with(tiers, one);
    switch (field) {
      case 0:
        request.plan_count = 0;
        break;
      case 1:
        request.odds_prize = Decimal(0);
        break;
      case 2:
        request.reference_base_cost = Decimal(-1);
        break;
      case 3:
        request.reference_raw_multiplier = Decimal(0);
        break;
      default:
        request.theoretical_multiplier = Decimal(0);
    }
    EXPECT_FALSE(select_smart_execution(request).has_value()) << field;
  }
  EXPECT_FALSE(select_smart_execution(request_with(tiers, [](const Decimal&, const Decimal&) {
                 return Decimal(0);
               })).has_value());

  // equal stakes of 1.000 at 2角 × 5 and 1角 × 10: the larger unit stake wins
  const StakeOptions pair{{QStringLiteral("1角"), d("0.1")}, {QStringLiteral("2角"), d("0.2")}};
  auto equal = request_with(pair, [](const Decimal& cost, const Decimal&) {
    return Decimal(1) / cost;  // a stake of exactly 1 at either tier
  });
  // The minimum stake is this cost times the reference multiplier. Left at the helper's 2 it would
  // exceed the intended stake of 1 and lift the multipliers, so it is lowered to 0.2.
  equal.reference_base_cost = d("0.2");
  const auto chosen = select_smart_execution(equal);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->stake_name, QStringLiteral("2角"));
  EXPECT_EQ(chosen->integer_multiplier, 5);
  EXPECT_EQ(chosen->current_stake.to_string(), "1.000");
  // One multiple pays 1980 × 0.2 ÷ 2 = 198, and five of them pay 990.
  EXPECT_EQ(chosen->payout.to_string(), "990.000000");

  // the minimum actual stake (2 × 1.5 = 3) lifts a cheap tier from 1 to 15
  const StakeOptions cheap{{QStringLiteral("2角"), d("0.2")}};
  auto lifted = request_with(cheap, one);
  lifted.reference_raw_multiplier = d("1.5");
  lifted.theoretical_multiplier = d("1.5");
  const auto execution = select_smart_execution(lifted);
  ASSERT_TRUE(execution.has_value());
  // The callback asks for a multiplier of 1, a stake of only 0.2; reaching 3 takes 3 ÷ 0.2 = 15.
  EXPECT_EQ(execution->integer_multiplier, 15);
  EXPECT_EQ(execution->current_stake.to_string(), "3.000");
  EXPECT_EQ(execution->theoretical_multiplier, d("1.5"));
}

}  // namespace betting_core_test
