/*
 * Tests how a stake multiple is derived from a profit target. Loose JSON parameters become a
 * configuration, which is then combined with the running profit and the groups already won to give
 * a raw multiplier, a rounded one and the resulting stake and payout. The work is done in
 * decimals, and out-of-range or unreadable parameters fall back to defaults or limits instead of
 * failing.
 */
#include "数据模块/layered_betting_calculator.h"

#include <gtest/gtest.h>

namespace layered_betting_calculator_test {

using namespace layered_betting_calculator;
using json = nlohmann::ordered_json;

LayeredConfig scheme(const json& params) {
  // One unit costs 10 and pays 19.8, a net gain of 9.8, which is the divisor in the cases below.
  // The last argument leaves capital unlimited.
  return build_layered_config(params, Decimal(10), Decimal::parse("19.8"), std::nullopt);
}

TEST(layered_betting_calculator, 例子的倍数) {
  const auto config = scheme(json{{"target_profit", 30}, {"target_success_groups", 2}});
  struct Case {
    const char* profit;
    std::int64_t groups;
    const char* theoretical;
    std::int64_t multiple;
  };
  // The missing profit is split over the groups still to win and divided by 9.8, then rounded up.
  // First case: 30 / 2 / 9.8 = 1.531, so 2. Third: (30 + 30) / 2 / 9.8 = 3.061, so 4.
  const Case cases[] = {
      {"0", 0, "1.531", 2},
      {"19.6", 1, "1.061", 2},
      {"-30", 0, "3.061", 4},
      // at or above the target the profit is still spread over one group
      {"0", 5, "3.061", 4},
  };
  for (const auto& c : cases) {
    const auto run = calculate_layered_execution(config, Decimal::parse(c.profit), 1, c.groups);
    ASSERT_TRUE(run.has_value()) << c.profit;
    EXPECT_EQ(run->theoretical_multiplier.to_string(), c.theoretical) << c.profit;
    EXPECT_EQ(run->multiplier, c.multiple) << c.profit;
  }
  const auto start = calculate_layered_execution(config, Decimal(0));
  EXPECT_EQ(start->current_stake.to_string(), "20.000");
  EXPECT_EQ(start->payout.to_string(), "39.600");
  // the engine's current group target replaces the configuration's
  EXPECT_EQ(raw_layered_multiplier(config, Decimal(0), 0, 6).quantize(Decimal::parse("0.001")),
            Decimal::parse("1"));
  // A group target of 0 falls back to the configured 2. The 6 above gives 30 / 6 / 9.8 = 0.51,
  // which is lifted to the floor of 1.
  EXPECT_EQ(raw_layered_multiplier(config, Decimal(-30), 0, 0),
            raw_layered_multiplier(config, Decimal(-30)));

  const auto zero = scheme(json::object());
  EXPECT_EQ(raw_layered_multiplier(zero, Decimal(0)), Decimal(1));
  EXPECT_EQ(calculate_layered_execution(zero, Decimal(0), 5)->multiplier, 5);
  // Prize equals stake, so a hit gains nothing and no multiple could reach a target; the result is
  // empty.
  const auto even = build_layered_config(json::object(), Decimal(10), Decimal(10), Decimal(100));
  EXPECT_FALSE(calculate_layered_execution(even, Decimal(0)).has_value());
}

TEST(layered_betting_calculator, 参数读取) {
  const auto defaults = scheme(json::object());
  EXPECT_EQ(defaults.target_profit.to_string(), "0.000");
  EXPECT_EQ(defaults.stage_periods, 3);
  EXPECT_EQ(defaults.target_success_groups, 1);
  EXPECT_EQ(defaults.added_groups_per_failed_stage, 1);
  EXPECT_EQ(defaults.max_stage_count, 10);
  EXPECT_FALSE(defaults.max_capital.has_value());

  // Several keys feed one field: the unusable stage_periods of 0 is passed over and layer_periods
  // supplies 5. Amounts round to three decimals, and 500 stages are cut to 100.
  const auto read = scheme(json{{"custom_target_profit", "12.3456"},
                                {"stage_periods", 0},
                                {"layer_periods", 5},
                                {"added_groups_per_failed_stage", 3},
                                {"max_stage_count", 500}});
  EXPECT_EQ(read.target_profit.to_string(), "12.346");
  EXPECT_EQ(read.stage_periods, 5);
  EXPECT_EQ(read.added_groups_per_failed_stage, 3);
  EXPECT_EQ(read.max_stage_count, 100);
  EXPECT_EQ(scheme(json{{"periods_per_stage", "x"}}).stage_periods, 3);
  EXPECT_EQ(scheme(json{{"added_groups_per_failed_stage", 0}}).added_groups_per_failed_stage, 1);
  EXPECT_EQ(scheme(json{{"target_profit", "abc"}}).target_profit, Decimal(0));
  EXPECT_EQ(build_layered_config(json::object(), Decimal(1), Decimal(2), Decimal(5)).max_capital,
            Decimal(5));
}

TEST(layered_betting_calculator, 完成目标) {
  const auto config = scheme(json{{"target_profit", 30}, {"target_success_groups", 2}});
  EXPECT_TRUE(layered_goal_completed(config, Decimal(30)));
  // Given a group count, profit alone no longer suffices: one group of the required two is too
  // few.
  EXPECT_FALSE(layered_goal_completed(config, Decimal(30), 1));
  EXPECT_TRUE(layered_goal_completed(config, Decimal(31), 2));
  EXPECT_FALSE(layered_goal_completed(config, Decimal(29), 2));
}

}  // namespace layered_betting_calculator_test
