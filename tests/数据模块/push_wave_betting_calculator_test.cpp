/*
 * Checks a calculator for a single wave in whole multiples of a fixed cost, where each payout
 * funds the next stake. JSON parameters are first turned into a bounded configuration. The start
 * search then simulates complete waves until one reaches the target, while the per-period call
 * picks either a start or a rollover. Cases without a solution come back as an empty optional.
 */
#include "数据模块/push_wave_betting_calculator.h"

#include <gtest/gtest.h>

namespace push_wave_betting_calculator_test {

using namespace push_wave_betting_calculator;
using json = nlohmann::ordered_json;

// One multiple costs 10 and pays 19.8, and no capital cap is set. The worked numbers in the tests
// below rest on these values.
PushWaveConfig scheme(const json& params) {
  return build_push_wave_config(params, Decimal(10), Decimal::parse("19.8"), std::nullopt);
}

QStringList stakes(const PushWavePlan& plan) {
  QStringList texts;
  for (const auto& execution : plan.executions) texts << execution.current_stake.to_qstring();
  return texts;
}

TEST(push_wave_betting_calculator, 例子的起步计划) {
  const auto config = scheme(json{{"wave_periods", 3}, {"target_profit", 50}});
  const auto one = simulate_push_wave_from_start(config, 1, Decimal(1));
  ASSERT_TRUE(one.has_value());
  // Each payout of 19.8 buys one whole multiple, and the remaining 9.8 is kept as profit instead
  // of being added to the next stake. Three periods therefore earn 3 * 9.8 = 29.4.
  EXPECT_EQ(stakes(*one), (QStringList{"10.000", "10.000", "10.000"}));
  EXPECT_EQ(one->wave_profit.to_string(), "29.400");

  const auto plan = calculate_push_wave_start_plan(config, Decimal(0));
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->start_execution.multiplier, 2);
  EXPECT_EQ(plan->start_execution.current_stake.to_string(), "20.000");
  // The theoretical multiple is the target divided by the profit of a wave started at one
  // multiple: 50 / 29.4 = 1.701.
  EXPECT_EQ(plan->start_execution.theoretical_multiplier.to_string(), "1.701");
  EXPECT_EQ(plan->start_execution.mode, PushWaveMode::StageStart);
  // 39.6 buys three multiples and 59.4 buys five. The profit is 19.6 + 29.4 + 49 = 98.
  EXPECT_EQ(stakes(*plan), (QStringList{"20.000", "30.000", "50.000"}));
  QStringList payouts;
  for (const auto& execution : plan->executions) payouts << execution.payout.to_qstring();
  EXPECT_EQ(payouts, (QStringList{"39.600", "59.400", "99.000"}));
  EXPECT_EQ(plan->executions[1].mode, PushWaveMode::Rollover);
  EXPECT_EQ(push_wave_mode_text(plan->executions[1].mode), QStringLiteral("奖金滚入"));
  EXPECT_EQ(plan->wave_profit.to_string(), "98.000");

  const auto behind = calculate_push_wave_start_plan(config, Decimal(-20));
  ASSERT_TRUE(behind.has_value());
  EXPECT_EQ(behind->start_execution.theoretical_multiplier.to_string(), "2.381");
  // The theoretical value rises to 70 / 29.4 = 2.381, yet two multiples suffice: whole multiples
  // make the wave earn 98, and 98 - 20 still exceeds 50. Rounding the theoretical value up would
  // give 3.
  EXPECT_EQ(behind->start_execution.multiplier, 2);

  // the minimum multiple lifts the lower bound of the search
  EXPECT_EQ(calculate_push_wave_start_plan(config, Decimal(0), 7)->start_execution.multiplier, 7);
  // a target beyond the largest multiple has no start
  EXPECT_FALSE(calculate_push_wave_start_plan(config, Decimal(-100000000)).has_value());
  // The last argument bounds the search from above. One multiple earns only 29.4, short of 50.
  EXPECT_FALSE(calculate_push_wave_start_plan(config, Decimal(0), 1, 1).has_value());
}

TEST(push_wave_betting_calculator, 奖金滚入) {
  const auto config = scheme(json::object());
  const auto rolled = calculate_rollover_execution(config, Decimal::parse("19.8"));
  ASSERT_TRUE(rolled.has_value());
  // Rollover rounds down so that it never stakes more than was won: 1.98 becomes 1, and 9.9 below
  // does not cover even one multiple.
  EXPECT_EQ(rolled->multiplier, 1);
  EXPECT_EQ(rolled->theoretical_multiplier.to_string(), "1.980");
  EXPECT_EQ(rolled->current_stake.to_string(), "10.000");
  EXPECT_FALSE(calculate_rollover_execution(config, Decimal::parse("9.9")).has_value());
  EXPECT_FALSE(calculate_rollover_execution(config, Decimal(0)).has_value());

  // the engine's period: the start on period 1, the rollover later
  const auto start = calculate_push_wave_execution(config, 1, Decimal(0), Decimal(0));
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->mode, PushWaveMode::StageStart);
  EXPECT_EQ(start->multiplier, 1);
  // Period 0 is treated as a start too, and the last argument sets the minimum multiple.
  EXPECT_EQ(calculate_push_wave_execution(config, 0, Decimal(0), Decimal(0), 3)->multiplier, 3);
  const auto later = calculate_push_wave_execution(config, 2, Decimal(0), Decimal::parse("39.6"));
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->mode, PushWaveMode::Rollover);
  EXPECT_EQ(later->multiplier, 3);
}

TEST(push_wave_betting_calculator, 无法达成) {
  // Payout equals cost, so no multiple can gain anything and the search has to end without a
  // result.
  const auto even =
      build_push_wave_config(json{{"target_profit", 10}}, Decimal(10), Decimal(10), std::nullopt);
  EXPECT_FALSE(simulate_push_wave_from_start(even, 1, Decimal(1)).has_value());
  EXPECT_FALSE(calculate_push_wave_start_plan(even, Decimal(0)).has_value());
  EXPECT_FALSE(calculate_push_wave_execution(even, 1, Decimal(0), Decimal(0)).has_value());
  // With a cost of zero there is no multiple to divide by, so both calls return nothing, even
  // though the target is 0.
  const auto free = build_push_wave_config(json::object(), Decimal(0), Decimal(10), std::nullopt);
  EXPECT_FALSE(calculate_push_wave_start_plan(free, Decimal(0)).has_value());
  EXPECT_FALSE(calculate_rollover_execution(free, Decimal(5)).has_value());
}

TEST(push_wave_betting_calculator, 参数读取) {
  struct Case {
    json params;
    const char* target;
    std::int64_t periods;
    std::int64_t stages;
    std::int64_t retries;
  };
  // Zero has two meanings. For retries it is a valid value and is kept; for the stage count it
  // falls back to 10, and for the wave periods it passes on to the next key. Out-of-range values
  // are clamped: 150 stages to 100, 20 retries to 10, and negative targets or retries to 0. The
  // target is cut to three decimals.
  const Case cases[] = {
      {json::object(), "0.000", 3, 10, 1},
      {json{{"custom_target_profit", "-3"}, {"push_periods", 4}, {"max_retries_per_stage", 0}},
       "0.000", 4, 10, 0},
      {json{{"target_profit", "7.1234"},
            {"wave_periods", 0},
            {"periods_per_wave", 2},
            {"max_stage_count", 0},
            {"max_retries_per_stage", 20}},
       "7.123", 2, 10, 10},
      {json{{"max_stage_count", 150}, {"max_retries_per_stage", -2}}, "0.000", 3, 100, 0},
  };
  for (const auto& c : cases) {
    const auto config = scheme(c.params);
    EXPECT_EQ(config.target_profit.to_string(), c.target) << c.params.dump();
    EXPECT_EQ(config.wave_periods, c.periods) << c.params.dump();
    EXPECT_EQ(config.max_stage_count, c.stages) << c.params.dump();
    EXPECT_EQ(config.max_retries_per_stage, c.retries) << c.params.dump();
  }
  // A cap of zero means no cap in this calculator.
  EXPECT_FALSE(build_push_wave_config(json::object(), Decimal(1), Decimal(2), Decimal(0))
                   .max_capital.has_value());
  const auto config = scheme(json{{"target_profit", 50}});
  // Reaching the target exactly counts as done; one thousandth less does not.
  EXPECT_TRUE(push_wave_goal_completed(config, Decimal(50)));
  EXPECT_FALSE(push_wave_goal_completed(config, Decimal::parse("49.999")));
}

}  // namespace push_wave_betting_calculator_test
