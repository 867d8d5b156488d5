/*
 * Checks a calculator that sizes each stake so that the hits still needed bring both an expected
 * hit rate and a target profit. It takes a fixed configuration plus the hits, completed periods
 * and profit so far, and gives no execution when no usable multiplier exists. A simulation feeds
 * it nothing but misses to find the capital needed, and separate functions read loosely typed
 * parameters and decide whether a result ends the cycle.
 */
#include "数据模块/hit_rate_betting_calculator.h"

#include "数据模块/scheme_execution_cases.h"

#include <gtest/gtest.h>

namespace hit_rate_betting_calculator_test {

using namespace hit_rate_betting_calculator;
using json = nlohmann::ordered_json;

// Shared setup with cost 10, bonus 19.8 and rate 0.5. The stop switch comes before the capital
// limit here, the reverse of the order in build_hit_rate_config.
HitRateConfig scheme(std::optional<std::int64_t> max_periods = std::nullopt, bool math_stop = false,
                     std::optional<Decimal> max_capital = std::nullopt) {
  return build_hit_rate_config(json{{"expected_hit_rate", 0.5}}, Decimal(10),
                               Decimal::parse("19.8"), max_periods, max_capital, math_stop);
}

TEST(hit_rate_betting_calculator, 例子的倍数) {
  const auto config = scheme();
  EXPECT_EQ(config.target_profit.to_string(), "9.800");
  // The raw value is the missing profit divided by the needed hits times the gain of 9.8 per hit,
  // then raised to a whole multiplier. After one miss, 19.8 / 9.8 = 2.020 gives 3; after two, two
  // hits are needed and 49.8 / 19.6 = 2.541 gives 3.
  const SchemeExecutionCase cases[] = {
      {0, 0, "0", "1.000", 1, "10.000", "19.800"},
      {0, 1, "-10", "2.020", 3, "30.000", "59.400"},
      {0, 2, "-40", "2.541", 3, "30.000", "59.400"},
  };
  for (const auto& c : cases)
    expect_execution(
        calculate_hit_rate_execution(config, c.hits, c.count, Decimal::parse(c.profit)), c);
  // The last argument lifts the multiplier, which would be 1 here, to 4.
  EXPECT_EQ(calculate_hit_rate_execution(config, 0, 0, Decimal(0), 4)->multiplier, 4);
}

TEST(hit_rate_betting_calculator, 最坏路径) {
  // The path stakes 10 and then 30 five times, 160 in all. After six misses only 4 of 10 periods
  // can still hit, which is below 0.5; after five it was exactly 0.5 and still reachable.
  const auto limited = simulate_worst_path(scheme(10, true));
  EXPECT_EQ(limited.executed_periods, 6);
  EXPECT_EQ(limited.highest_multiplier, 3);
  EXPECT_EQ(limited.peak_capital.to_string(), "160.000");
  EXPECT_EQ(limited.next_stake.to_string(), "30.000");
  EXPECT_EQ(limited.stop_code, BettingStop::Unreachable);
  EXPECT_EQ(betting_stop_text(limited.stop_code), QStringLiteral("unreachable"));

  // without the stop switched on the limit ends the walk
  const auto to_limit = simulate_worst_path(scheme(10, false));
  EXPECT_EQ(to_limit.executed_periods, 10);
  EXPECT_EQ(to_limit.stop_code, BettingStop::MaxPeriods);

  // With no limit set, the simulation ends itself after 500 periods.
  const auto unlimited = simulate_worst_path(scheme());
  EXPECT_EQ(unlimited.executed_periods, 500);
  EXPECT_EQ(unlimited.stop_code, BettingStop::SimulationLimit);

  // the period that does not fit the capital is not counted; its stake is the next one
  const auto capped = simulate_worst_path(scheme(10, true, Decimal(100)));
  // The stakes 10 + 30 + 30 + 30 reach exactly 100 and are allowed. The fifth would bring the
  // total to 130.
  EXPECT_EQ(capped.stop_code, BettingStop::MaxCapital);
  EXPECT_EQ(capped.executed_periods, 4);
  EXPECT_EQ(capped.peak_capital.to_string(), "100.000");
  EXPECT_EQ(capped.next_stake.to_string(), "30.000");

  // The bonus equals the cost, so a hit gains nothing and no multiplier can reach a profit.
  const auto even =
      build_hit_rate_config(json::object(), Decimal(10), Decimal(10), 10, std::nullopt, true);
  EXPECT_FALSE(calculate_hit_rate_execution(even, 0, 0, Decimal(0)).has_value());
  const auto invalid = simulate_worst_path(even);
  EXPECT_EQ(invalid.stop_code, BettingStop::Invalid);
  EXPECT_EQ(invalid.executed_periods, 0);
}

TEST(hit_rate_betting_calculator, 目标命中率读取) {
  struct Case {
    json value;
    const char* rate;
  };
  // Numbers above 1 are read as percentages, so 60 becomes 0.60 and 1.5 becomes 0.015. Results
  // below 0.01 are raised to it, and values that are no number fall back to 0.50.
  const Case cases[] = {
      {json(60), "0.60"},      {json(0.005), "0.01"}, {json(1.5), "0.015"},
      {json(100), "1"},        {json("50"), "0.5"},   {json("abc"), "0.50"},
      {json(nullptr), "0.50"}, {json(""), "0.50"},    {json(-3), "0.01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_expected_rate(c.value), Decimal::parse(c.rate)) << c.value.dump();
  }
  const auto rate = [](const json& params) {
    return build_hit_rate_config(params, Decimal(10), Decimal(20), std::nullopt, std::nullopt,
                                 false)
        .expected_rate;
  };
  // the first key present decides, even when empty
  EXPECT_EQ(rate(json{{"expected_hit_rate", ""}, {"hit_rate_threshold", 70}}),
            Decimal::parse("0.5"));
  // The threshold key outranks expected_rate, whatever the second one holds.
  EXPECT_EQ(rate(json{{"hit_rate_threshold", 70}, {"expected_rate", 0.9}}), Decimal::parse("0.7"));
  EXPECT_EQ(rate(json{{"expected_rate", 0.9}}), Decimal::parse("0.9"));
  EXPECT_EQ(rate(json::object()), Decimal::parse("0.5"));
}

TEST(hit_rate_betting_calculator, 收益目标) {
  const Decimal cost(10);
  const Decimal bonus = Decimal::parse("19.8");
  // The automatic target is the gain of one hit at multiplier 1: 19.8 − 10.
  EXPECT_EQ(target_profit_from_params(json::object(), cost, bonus).to_string(), "9.800");
  // A negative custom target is raised to zero.
  EXPECT_EQ(target_profit_from_params(
                json{{"target_mode", "自定义收益目标"}, {"target_profit", -5}}, cost, bonus)
                .to_string(),
            "0.000");
  // The mode and the amount each have a second accepted key. The amount may be text and is rounded
  // to three decimals.
  EXPECT_EQ(target_profit_from_params(
                json{{"profit_mode", "custom"}, {"custom_target_profit", "12.34567"}}, cost, bonus)
                .to_string(),
            "12.346");
  // In automatic mode the given amount of 50 is ignored.
  EXPECT_EQ(target_profit_from_params(json{{"target_mode", "自动收益目标"}, {"target_profit", 50}},
                                      cost, bonus)
                .to_string(),
            "9.800");
  EXPECT_EQ(auto_target_profit(cost, Decimal(5)).to_string(), "0.000");
  const auto zero = build_hit_rate_config(json{{"target_mode", "自定义"}, {"target_profit", 0}},
                                          cost, bonus, std::nullopt, std::nullopt, false);
  // The profit of 5 is already past the target of 0. With nothing left to win, the multiplier is
  // 1, not zero or negative.
  EXPECT_EQ(raw_hit_rate_multiplier(zero, 0, 3, Decimal(5)), Decimal(1));
}

TEST(hit_rate_betting_calculator, 所需命中期数) {
  struct Case {
    std::int64_t hits;
    std::int64_t completed;
    const char* rate;
    std::int64_t needed;
  };
  // The answer is the shortest run of hits that lifts the rate, and at least 1 even when 3 of 4
  // already meets it. For 1 of 4 at 0.6, three hits give 4/7 and fall short, while four give 5/8.
  // At rate 1 no run can repair a miss, yet the result stays finite; negative counts behave like
  // zero.
  const Case cases[] = {
      {0, 0, "0.5", 1}, {0, 1, "0.5", 1}, {0, 2, "0.5", 2},   {3, 4, "0.5", 1},
      {1, 4, "0.6", 4}, {2, 5, "1", 4},   {-2, -1, "0.5", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(remaining_periods_to_expected_rate(c.hits, c.completed, Decimal::parse(c.rate)),
              c.needed)
        << c.hits << "/" << c.completed;
  }
}

TEST(hit_rate_betting_calculator, 结果后的停止) {
  const auto config = scheme(10, true);
  // both goals: a rate of 100 % with the profit short is no success
  EXPECT_EQ(stop_after_result(config, 1, 1, Decimal(9)).code, HitRateStop::None);
  // Both goals are met at exactly their limits, 1 of 2 and 9.8, so equality counts as success.
  EXPECT_EQ(stop_after_result(config, 1, 2, Decimal::parse("9.8")).code, HitRateStop::Success);
  // Before the first period the rate counts as neither reached nor unreachable.
  EXPECT_FALSE(hit_rate_reached(0, 0, Decimal::parse("0.01")));
  EXPECT_FALSE(hit_rate_unreachable(config, 0, 0));

  // At the last period the rate is out of reach too, but the period limit is the stop that gets
  // reported.
  const auto limit = stop_after_result(config, 0, 10, Decimal(-100));
  EXPECT_EQ(limit.code, HitRateStop::MaxPeriods);
  EXPECT_EQ(limit.max_periods, 10);
  EXPECT_EQ(scheme_multiplier_rules::cycle_stop_text(limit.code), QStringLiteral("max_periods"));

  // Four periods remain, so the best possible rate is 4 / 10 = 0.4, below the expected 0.5.
  const auto lost = stop_after_result(config, 0, 6, Decimal(-160));
  EXPECT_EQ(lost.code, HitRateStop::Unreachable);
  EXPECT_EQ(lost.remaining_periods, 4);
  EXPECT_EQ(lost.max_rate, Decimal::parse("0.4"));
  EXPECT_TRUE(lost.message.isEmpty());
  // the stop switched off never declares the rate unreachable
  EXPECT_EQ(stop_after_result(scheme(10, false), 0, 6, Decimal(-160)).code, HitRateStop::None);
}

TEST(hit_rate_betting_calculator, 倍数过大不给执行) {
  // The multiplier would be about 1E+29, far beyond a 64-bit integer. The calculator then gives no
  // execution, and the simulation reports the plan as invalid.
  const auto config =
      build_hit_rate_config(json{{"target_mode", "custom"}, {"target_profit", "1E+30"}},
                            Decimal(10), Decimal::parse("19.8"), std::nullopt, std::nullopt, false);
  EXPECT_FALSE(calculate_hit_rate_execution(config, 0, 0, Decimal(0)).has_value());
  EXPECT_EQ(simulate_worst_path(config).stop_code, BettingStop::Invalid);
}

}  // namespace hit_rate_betting_calculator_test
