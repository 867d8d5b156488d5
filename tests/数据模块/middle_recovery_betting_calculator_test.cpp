/*
 * Checks the calculator that sizes each bet from the hits, misses and profit so far, decides when
 * a cycle stops, and simulates an all-miss run. Most cases build a config through one helper with
 * stake 10 and prize 19.8, so a hit nets 9.8 per multiple. Expected amounts are compared as
 * three-decimal text, which pins the rounding as well as the value.
 */
#include "数据模块/middle_recovery_betting_calculator.h"

#include "数据模块/scheme_execution_cases.h"

#include <gtest/gtest.h>

namespace middle_recovery_betting_calculator_test {

using namespace middle_recovery_betting_calculator;
using json = nlohmann::ordered_json;

MiddleRecoveryConfig scheme(const json& params = json::object(),
                            std::optional<std::int64_t> max_periods = std::nullopt,
                            bool math_stop = false) {
  return build_middle_recovery_config(params, Decimal(10), Decimal::parse("19.8"), max_periods,
                                      std::nullopt, math_stop);
}

// Each miss raises the hit target by one, and the profit target follows at 9.8 per target hit.
TEST(middle_recovery_betting_calculator, 例子的倍数) {
  const auto config = scheme();
  EXPECT_EQ(target_hits_for_progress(1, 1), 2);
  EXPECT_EQ(target_profit_for(config, 2).to_string(), "19.600");
  EXPECT_EQ(target_profit_for(config, 3).to_string(), "29.400");
  // The multiplier spreads the gap to the target over the hits still needed, then rounds up. With
  // no hit, one miss and profit -10, the target is 2 hits and 19.6, so 29.6 / 2 / 9.8 = 1.510
  // becomes 2. In the last row one hit is left for a gap of 10, and 1.020 also becomes 2.
  const SchemeExecutionCase cases[] = {
      {0, 0, "0", "1.000", 1, "10.000", "19.800"},
      {0, 1, "-10", "1.510", 2, "20.000", "39.600"},
      {0, 2, "-30", "2.020", 3, "30.000", "59.400"},
      {1, 1, "9.6", "1.020", 2, "20.000", "39.600"},
  };
  for (const auto& c : cases)
    expect_execution(
        calculate_middle_recovery_execution(config, c.hits, c.count, Decimal::parse(c.profit)), c);
}

TEST(middle_recovery_betting_calculator, 最坏路径) {
  // Stakes of 10, 20, 30, 30 and 30 add up to 120. After the fifth miss 6 hits are needed but only
  // 5 of the 10 periods remain, so the walk ends there.
  const auto limited = simulate_worst_path(scheme(json::object(), 10, true));
  EXPECT_EQ(limited.executed_periods, 5);
  EXPECT_EQ(limited.highest_multiplier, 3);
  EXPECT_EQ(limited.peak_capital.to_string(), "120.000");
  EXPECT_EQ(limited.stop_code, BettingStop::Unreachable);
  const auto stop = stop_after_result(scheme(json::object(), 10, true), 0, 5, 5, Decimal(-120));
  EXPECT_EQ(stop.code, MiddleRecoveryStop::Unreachable);
  EXPECT_EQ(stop.remaining_periods, 5);
  EXPECT_EQ(stop.remaining_hits, 6);

  // Without a period limit the walk would have no natural end, so it is cut at 500 periods.
  const auto unlimited = simulate_worst_path(scheme());
  EXPECT_EQ(unlimited.executed_periods, 500);
  EXPECT_EQ(unlimited.stop_code, BettingStop::SimulationLimit);

  // Prize equals stake, so a hit earns nothing and no multiplier can close a gap; this holds even
  // with the mathematical stop switched off.
  const auto even = build_middle_recovery_config(json::object(), Decimal(10), Decimal(10), 10,
                                                 std::nullopt, false);
  EXPECT_TRUE(middle_recovery_unreachable(even, 0, 0, 0, Decimal(0)));
  EXPECT_EQ(simulate_worst_path(even).stop_code, BettingStop::Invalid);
}

TEST(middle_recovery_betting_calculator, 目标与剩余命中) {
  // hits at the target with the profit short: one more hit is still needed
  EXPECT_EQ(remaining_hits_needed(2, 2, Decimal(5), Decimal(10)), 1);
  EXPECT_EQ(remaining_hits_needed(2, 2, Decimal(10), Decimal(10)), 0);
  EXPECT_EQ(remaining_hits_needed(3, 1, Decimal(10), Decimal(10)), 2);
  EXPECT_TRUE(goal_completed(2, 2, Decimal(10), Decimal(10)));
  EXPECT_FALSE(goal_completed(2, 1, Decimal(10), Decimal(10)));
  // Out-of-range progress still yields a target of at least one hit.
  EXPECT_EQ(target_hits_for_progress(-3, 0), 1);

  // The mode text is matched despite its surrounding spaces, and a custom target stays fixed
  // however many hits are required. With target 0, one hit at profit 0 already completes the
  // cycle, leaving nothing to stake for.
  const auto custom = scheme(json{{"target_mode", " 自定义目标 "}, {"target_profit", 0}});
  EXPECT_EQ(custom.target_mode, MiddleRecoveryTargetMode::Custom);
  EXPECT_EQ(target_profit_for(custom, 5).to_string(), "0.000");
  EXPECT_EQ(stop_after_result(custom, 1, 0, 1, Decimal(0)).code, MiddleRecoveryStop::Success);
  EXPECT_EQ(raw_middle_recovery_multiplier(custom, 1, 0, Decimal(0)), Decimal(0));
}

TEST(middle_recovery_betting_calculator, 参数读取) {
  struct Case {
    json params;
    const char* ratio;
    std::int64_t lead;
    MiddleRecoveryTargetMode mode;
  };
  // The ratio 150 is read as 1.5 and 2 as 0.02, while "0.5" stays 0.5; a negative ratio becomes 0.
  // The lead count is held within 1 to 100 and may arrive as text.
  const Case cases[] = {
      {json::object(), "1", 1, MiddleRecoveryTargetMode::Auto},
      {json{{"profit_ratio", 150}, {"required_lead_count", 150}}, "1.5", 100,
       MiddleRecoveryTargetMode::Auto},
      {json{{"profit_ratio", 2}, {"required_lead_count", 0}}, "0.02", 1,
       MiddleRecoveryTargetMode::Auto},
      {json{{"auto_target_ratio", "0.5"}, {"profit_mode", "custom"}}, "0.5", 1,
       MiddleRecoveryTargetMode::Custom},
      // the first key present is read even when unreadable
      {json{{"profit_ratio", "x"}, {"auto_target_ratio", "0.5"}}, "1", 1,
       MiddleRecoveryTargetMode::Auto},
      {json{{"profit_ratio", -1}, {"required_lead_count", "3"}}, "0", 3,
       MiddleRecoveryTargetMode::Auto},
  };
  for (const auto& c : cases) {
    const auto config = scheme(c.params);
    EXPECT_EQ(config.profit_ratio, Decimal::parse(c.ratio)) << c.params.dump();
    EXPECT_EQ(config.required_lead_count, c.lead) << c.params.dump();
    EXPECT_EQ(config.target_mode, c.mode) << c.params.dump();
  }
  EXPECT_EQ(scheme(json{{"custom_target_profit", "-4"}}).custom_target_profit, Decimal(0));
  // A period limit of 0 means no limit.
  EXPECT_FALSE(scheme(json::object(), 0).max_periods.has_value());
  EXPECT_EQ(target_mode_text(MiddleRecoveryTargetMode::Custom), QStringLiteral("custom"));
}

TEST(middle_recovery_betting_calculator, 停止顺序) {
  const auto config = scheme(json::object(), 4, true);
  // Here 5 hits are needed with no periods left, so the goal is out of reach as well; the period
  // limit must be the reason reported.
  const auto limit = stop_after_result(config, 0, 4, 4, Decimal(-100));
  EXPECT_EQ(limit.code, MiddleRecoveryStop::MaxPeriods);
  EXPECT_EQ(limit.max_periods, 4);
  EXPECT_EQ(scheme_multiplier_rules::cycle_stop_text(limit.code), QStringLiteral("max_periods"));
  EXPECT_EQ(stop_after_result(config, 1, 0, 1, Decimal::parse("9.8")).code,
            MiddleRecoveryStop::Success);
  // One miss leaves 3 periods for 2 needed hits, so the cycle goes on.
  EXPECT_EQ(stop_after_result(config, 0, 1, 1, Decimal(-10)).code, MiddleRecoveryStop::None);
}

}  // namespace middle_recovery_betting_calculator_test
