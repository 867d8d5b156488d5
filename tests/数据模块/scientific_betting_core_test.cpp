/*
 * Checks the arithmetic of two staking methods on plain values, without files or shared state. For
 * the target-hits method a config is built from JSON, a unit stake and a unit payout, then passed
 * with the hits and profit so far to get the next multiple. For Fibonacci, text is first
 * normalised to an action, which then moves an index that is kept within limits.
 */
#include "数据模块/scientific_betting_core.h"

#include <gtest/gtest.h>

namespace {

using namespace scientific_betting_core;
using json = nlohmann::ordered_json;

// With a stake of 2 and a payout of 19.8 a hit nets 17.8, so three hits net 53.4 at multiple 1.
// From -100 to a goal of 30 is 130, and 130 / 53.4 = 2.434, rounded up to 3: stake 6, payout 59.4.
// From 0 the quotient is 0.56, which is raised to 1. A minimum of 5 lifts only the multiple, not
// the theoretical value.
TEST(scientific_betting_core, 目标命中倍投例子) {
  const auto config = build_target_hits_config(json{{"target_hits", 3}, {"target_profit", "30"}},
                                               Decimal(2), Decimal::parse("19.8"));
  struct Case {
    std::int64_t hits;
    const char* profit;
    std::int64_t minimum;
    const char* theoretical;
    std::int64_t multiple;
    const char* stake;
    const char* payout;
  };
  const Case cases[] = {
      {0, "0", 1, "1", 1, "2.000", "19.800"},
      {0, "-100", 1, "2.434", 3, "6.000", "59.400"},
      {0, "0", 5, "1", 5, "10.000", "99.000"},
  };
  for (const auto& c : cases) {
    const auto run =
        calculate_target_hits_execution(config, c.hits, Decimal::parse(c.profit), c.minimum);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->theoretical_multiplier, Decimal::parse(c.theoretical)) << c.profit;
    EXPECT_EQ(run->multiplier, c.multiple);
    EXPECT_EQ(run->current_stake.to_string(), c.stake);
    EXPECT_EQ(run->payout.to_string(), c.payout);
    EXPECT_EQ(run->remaining_hits, 3);
  }
  // Compares the text, since the equality above does not see the three decimals.
  EXPECT_EQ(
      calculate_target_hits_execution(config, 0, Decimal(0))->theoretical_multiplier.to_string(),
      "1.000");
  // no net per hit, and the goal reached
  const auto even = build_target_hits_config(json{{"target_hits", 3}}, Decimal(2), Decimal(2));
  // Stake and payout are both 2, so a hit gains nothing and no multiple can reach the goal; the
  // result is empty instead of a division by zero.
  EXPECT_FALSE(calculate_target_hits_execution(even, 0, Decimal(0)).has_value());
  EXPECT_FALSE(calculate_target_hits_execution(config, 3, Decimal(0)).has_value());
  EXPECT_TRUE(target_hits_completed(config, 3));
  EXPECT_FALSE(target_hits_completed(config, 2));
}

TEST(scientific_betting_core, 目标命中配置读取) {
  const Decimal two(2);
  // A zero target falls through to plan_target_hits. Below, 5000 is cut to 1000, unreadable text
  // gives 1, a negative profit becomes 0, and custom_target_profit is read as another name for the
  // goal.
  EXPECT_EQ(build_target_hits_config(json{{"target_hits", 0}, {"plan_target_hits", 4}}, two, two)
                .target_hits,
            4);
  EXPECT_EQ(build_target_hits_config(json{{"target_hits", 5000}}, two, two).target_hits, 1000);
  EXPECT_EQ(build_target_hits_config(json{{"target_hits", "abc"}}, two, two).target_hits, 1);
  EXPECT_EQ(build_target_hits_config(json{{"target_profit", "-5"}}, two, two).target_profit,
            Decimal(0));
  EXPECT_EQ(build_target_hits_config(json{{"custom_target_profit", 12.5}}, two, two).target_profit,
            Decimal::parse("12.5"));
}

TEST(scientific_betting_core, 斐波那契) {
  // Index 0 gives the same value as index 1. The value at 60 no longer fits in 32 bits.
  EXPECT_EQ(fibonacci_value(0), 1);
  EXPECT_EQ(fibonacci_value(1), 1);
  EXPECT_EQ(fibonacci_value(2), 1);
  EXPECT_EQ(fibonacci_value(10), 55);
  EXPECT_EQ(fibonacci_value(20), 6765);
  EXPECT_EQ(fibonacci_value(60), 1548008755920);
  // Unknown text falls back to 不动, which leaves the index where it is.
  const auto action = [](const char* text) {
    return normalize_fibonacci_action(json(text), FibonacciAction::不动);
  };
  // Going back 5 from 3 would give -2 and stops at 1. Going forward 100 from 3 ends at 63 and not
  // 103.
  EXPECT_EQ(next_fibonacci_index(3, action("后退"), 5), 1);
  EXPECT_EQ(next_fibonacci_index(3, action("ADVANCE"), 2), 5);
  EXPECT_EQ(next_fibonacci_index(3, action("乱写"), 7), 3);
  EXPECT_EQ(next_fibonacci_index(3, action("前进"), 100), 63);
  EXPECT_EQ(next_fibonacci_index(3, action("reset_to_first"), 1), 1);
  // Even an action that stays put raises an index of 0 to 1; blanks around the word are ignored.
  EXPECT_EQ(next_fibonacci_index(0, action(" stay "), 0), 1);
  EXPECT_EQ(normalize_scientific_method(QStringLiteral("  M中N倍投 ")),
            QStringLiteral("目标命中倍投"));
  EXPECT_EQ(normalize_scientific_method(QStringLiteral("普通倍投")), QStringLiteral("普通倍投"));
}

}  // namespace
