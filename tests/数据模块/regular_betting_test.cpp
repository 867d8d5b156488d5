#include "数据模块/regular_betting.h"

#include <gtest/gtest.h>

namespace regular_betting_test {

using namespace regular_betting;

Decimal d(const char* text) { return Decimal::parse(text); }

RegularPlanRequest request(RegularTargetMode mode, int periods) {
  RegularPlanRequest r;
  r.base_cost = Decimal(2);
  r.single_bonus = d("19.8");
  r.periods = periods;
  r.target_mode = mode;
  return r;
}

std::vector<std::int64_t> multiples_of(const RegularBettingPlan& plan) {
  std::vector<std::int64_t> out;
  for (const auto& row : plan.rows) out.push_back(row.multiplier.to_int64().value_or(-1));
  return out;
}

TEST(regular_betting, 固定收益表) {
  auto r = request(RegularTargetMode::fixed_profit, 7);
  r.fixed_profit = Decimal(10);
  const auto plan = build_regular_betting_plan(r);
  EXPECT_EQ(plan.stop_code, RegularStop::none);
  EXPECT_EQ(multiples_of(plan), (std::vector<std::int64_t>{1, 1, 1, 1, 2, 2, 2}));
  const char* cumulative[] = {"2", "4", "6", "8", "12", "16", "20"};
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    EXPECT_EQ(plan.rows[i].cumulative_stake, d(cumulative[i])) << i;
    EXPECT_EQ(plan.rows[i].target_profit, Decimal(10));
    EXPECT_FALSE(plan.rows[i].target_rate.has_value());
  }
  // the fifth period: (8 + 10) ÷ 17.8 is above 1
  const auto& fifth = plan.rows[4];
  EXPECT_EQ(fifth.current_stake.to_string(), "4.000");
  EXPECT_EQ(fifth.payout.to_string(), "39.600");
  EXPECT_EQ(fifth.hit_profit.to_string(), "27.600");
  EXPECT_EQ(fifth.profit_rate.to_string(), "230.000000");
  EXPECT_EQ(plan.peak_capital, Decimal(20));
  EXPECT_EQ(plan.highest_multiplier, Decimal(2));
  // the lowest rate is the last row's: 39.6 − 20 over 20
  EXPECT_EQ(plan.lowest_profit_rate, Decimal(98));
}

TEST(regular_betting, 收益率与阶梯与自定义) {
  auto rate = request(RegularTargetMode::profit_rate, 3);
  const auto by_rate = build_regular_betting_plan(rate);
  ASSERT_EQ(by_rate.rows.size(), 3U);
  EXPECT_EQ(by_rate.rows[0].multiplier, Decimal(1));
  EXPECT_EQ(by_rate.rows[0].target_profit, Decimal(0));
  EXPECT_EQ(by_rate.rows[0].target_rate, d("0.01"));
  for (const auto& row : by_rate.rows) EXPECT_GE(row.profit_rate, Decimal(1));

  auto ladder = request(RegularTargetMode::ladder_profit, 4);
  ladder.ladder_start_profit = Decimal(1);
  ladder.ladder_step_profit = Decimal(1);
  const auto by_ladder = build_regular_betting_plan(ladder);
  for (std::size_t k = 0; k < by_ladder.rows.size(); ++k) {
    EXPECT_EQ(by_ladder.rows[k].target_profit, Decimal(static_cast<int>(k) + 1));
    EXPECT_GE(by_ladder.rows[k].hit_profit, by_ladder.rows[k].target_profit);
  }

  // custom repeats its last multiple and skips the bonus check
  auto custom = request(RegularTargetMode::custom, 5);
  custom.single_bonus = Decimal(1);
  custom.custom_multipliers = {1, 2, 4};
  const auto by_custom = build_regular_betting_plan(custom);
  EXPECT_EQ(by_custom.stop_code, RegularStop::none);
  EXPECT_EQ(multiples_of(by_custom), (std::vector<std::int64_t>{1, 2, 4, 4, 4}));
  EXPECT_LT(by_custom.rows[0].hit_profit, Decimal(0));
  EXPECT_EQ(target_mode_from_text(QStringLiteral("whatever")), RegularTargetMode::custom);
  auto plain = request(RegularTargetMode::custom, 2);
  EXPECT_EQ(multiples_of(build_regular_betting_plan(plain)), (std::vector<std::int64_t>{1, 1}));
}

TEST(regular_betting, 停止情形) {
  struct Case {
    const char* name;
    RegularPlanRequest request;
    RegularStop stop;
    int stop_period;
    std::size_t rows;
    const char* stop_capital;
    QString message;
  };
  auto zero_base = request(RegularTargetMode::fixed_profit, 3);
  zero_base.base_cost = Decimal(0);
  auto low_bonus = request(RegularTargetMode::fixed_profit, 3);
  low_bonus.single_bonus = Decimal(2);
  auto high_rate = request(RegularTargetMode::profit_rate, 3);
  high_rate.profit_rate = Decimal(10);  // 17.8 − 10 × 2 < 0
  auto cap_first = request(RegularTargetMode::fixed_profit, 3);
  cap_first.max_capital = Decimal(2);
  auto cap_below = request(RegularTargetMode::fixed_profit, 3);
  cap_below.max_capital = d("1.5");
  auto bad_custom = request(RegularTargetMode::custom, 3);
  bad_custom.custom_multipliers = {1, 0};
  // a bonus just above the cost multiplies the stake about 2000 times a
  // period until it no longer fits the 28-digit context
  auto runaway = request(RegularTargetMode::fixed_profit, 50);
  runaway.single_bonus = d("2.001");
  const Case cases[] = {
      {"base", zero_base, RegularStop::invalid, 0, 0, "0", INVALID_BASE_COST_MESSAGE},
      {"bonus", low_bonus, RegularStop::invalid, 0, 0, "0", BONUS_TOO_LOW_MESSAGE},
      {"rate", high_rate, RegularStop::invalid, 1, 0, "0", TARGET_UNREACHABLE_MESSAGE},
      {"cap=first", cap_first, RegularStop::max_capital, 2, 1, "4", QString()},
      {"cap<first", cap_below, RegularStop::max_capital, 1, 0, "2", QString()},
      {"custom 0", bad_custom, RegularStop::invalid, 2, 1, "0", TARGET_UNREACHABLE_MESSAGE},
  };
  for (const auto& c : cases) {
    const auto plan = build_regular_betting_plan(c.request);
    EXPECT_EQ(plan.stop_code, c.stop) << c.name;
    EXPECT_EQ(plan.stop_period, c.stop_period) << c.name;
    EXPECT_EQ(plan.rows.size(), c.rows) << c.name;
    EXPECT_EQ(plan.stop_capital, d(c.stop_capital)) << c.name;
    EXPECT_EQ(plan.error_message, c.message) << c.name;
    EXPECT_EQ(plan.peak_capital, plan.rows.empty() ? Decimal(0) : plan.rows.back().cumulative_stake)
        << c.name;
  }
  const auto plan = build_regular_betting_plan(runaway);
  EXPECT_EQ(plan.stop_code, RegularStop::invalid);
  EXPECT_EQ(plan.error_message, TARGET_UNREACHABLE_MESSAGE);
  EXPECT_GT(plan.rows.size(), 3U);
  EXPECT_LT(plan.rows.size(), 50U);
  EXPECT_GT(plan.highest_multiplier, Decimal(std::numeric_limits<std::int64_t>::max()));
}

TEST(regular_betting, 倍数序列解析) {
  EXPECT_EQ(parse_multiplier_sequence(QStringLiteral("1，2、4,, 0, x, 8")),
            (std::vector<std::int64_t>{1, 2, 4, 8}));
  EXPECT_TRUE(parse_multiplier_sequence(QStringLiteral("1 2 3")).empty());
  EXPECT_TRUE(parse_multiplier_sequence(QStringLiteral("2.5,-1")).empty());
  EXPECT_EQ(safe_rate(Decimal(5), Decimal(0)), Decimal(0));
}

}  // namespace regular_betting_test
