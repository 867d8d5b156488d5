/*
 * Checks a planner for waves of bets in which a win is staked again in the next period of the same
 * wave. A request yields rows in betting order, totals over those rows and a stop code with the
 * place where planning ended. Losses carry from one wave into the next, so later rows depend on
 * earlier ones. The tests trace one worked plan, then the capital cap, the choice of stake tier
 * and edge cases.
 */
#include "数据模块/push_betting.h"

#include <gtest/gtest.h>

namespace push_betting_test {

using namespace push_betting;

Decimal d(const char* text) { return Decimal::parse(text); }

// The fields are set by position, so this list must follow the order of the struct. It asks for
// two periods per wave, a first stake of at least 10 and a profit of 20.
PushPlanRequest example(int waves, std::optional<Decimal> cap = std::nullopt) {
  return PushPlanRequest{betting_core::STAKE_OPTIONS(),
                         d("19.8"),
                         5,
                         2,
                         waves,
                         Decimal(10),
                         Decimal(20),
                         Decimal(0),
                         std::move(cap)};
}

TEST(push_betting, 两波例子) {
  const auto plan = build_push_betting_plan(example(2));
  EXPECT_EQ(plan.stop_code, PushStop::none);
  EXPECT_EQ(plan.generated_waves, 2);
  ASSERT_EQ(plan.rows.size(), 4U);
  struct Expect {
    int wave;
    int wave_period;
    const char* mode;
    const char* tier;
    std::int64_t multiple;
    const char* stake;
    const char* payout;
    const char* theoretical;
    const char* available;
    const char* capital;
    const char* hit_profit;
    const char* miss_profit;
  };
  // A missed first wave costs 10, so the second start x must satisfy x * 1.98^2 - x >= 30, or x >=
  // 10.273. In steps of 0.005 that is 2055 multiples, or 10.275. Its payout of 20.3445 equals
  // 4068.9 steps and is staked as 4069; the extra 0.0005 comes from own capital, which rises from
  // 20.275 to 20.2755.
  const Expect rows[] = {
      {1, 1, "阶段起步", "2元", 1, "10.000", "19.800000", "1", "0", "10", "9.8", "-10"},
      {1, 2, "奖金滚入", "2分", 198, "19.800", "39.204000", "198", "19.8", "10", "29.204", "-10"},
      {2, 1, "阶段起步", "1厘", 2055, "10.275", "20.344500", "1.0275", "0", "20.275", "0.0695",
       "-20.275"},
      {2, 2, "奖金滚入", "1厘", 4069, "20.345", "40.283100", "4068.9", "20.3445", "20.2755",
       "20.0076", "-20.2755"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& row = plan.rows[i];
    const auto& e = rows[i];
    EXPECT_EQ(row.sequence, static_cast<int>(i) + 1);
    EXPECT_EQ(row.wave, e.wave) << i;
    EXPECT_EQ(row.wave_period, e.wave_period) << i;
    EXPECT_EQ(row.execution_mode, QString::fromUtf8(e.mode)) << i;
    EXPECT_EQ(row.stake_name, QString::fromUtf8(e.tier)) << i;
    EXPECT_EQ(row.integer_multiplier, e.multiple) << i;
    // Stake and payout are compared as text, so their number of decimals is checked too.
    EXPECT_EQ(row.current_stake.to_string(), e.stake) << i;
    EXPECT_EQ(row.payout.to_string(), e.payout) << i;
    EXPECT_EQ(row.theoretical_multiplier, d(e.theoretical)) << i;
    EXPECT_EQ(row.available_rollover, d(e.available)) << i;
    EXPECT_EQ(row.capital_occupation, d(e.capital)) << i;
    EXPECT_EQ(row.hit_profit, d(e.hit_profit)) << i;
    EXPECT_EQ(row.miss_profit, d(e.miss_profit)) << i;
  }
  EXPECT_EQ(plan.rows[3].rollover_left, Decimal(0));
  // Turnover counts rolled-over winnings as well: 10 + 19.8 + 10.275 + 20.345.
  EXPECT_EQ(plan.rows[3].cumulative_turnover, d("60.42"));
  EXPECT_EQ(plan.peak_capital, d("20.2755"));
  EXPECT_EQ(plan.highest_multiplier, 4069);
  EXPECT_EQ(plan.highest_stake, QStringLiteral("1厘"));
  EXPECT_EQ(plan.highest_rollover, d("20.3445"));
}

TEST(push_betting, 资金上限停在第三波) {
  const auto plan = build_push_betting_plan(example(3, Decimal(30)));
  EXPECT_EQ(plan.stop_code, PushStop::max_capital);
  EXPECT_EQ(plan.stop_wave, 3);
  EXPECT_EQ(plan.stop_period, 1);
  // The third start must recover 20.2755 and earn 20, which takes a stake of 13.795. The sum of
  // 34.0705 is over the cap of 30, so it is reported as the stop capital and the wave adds no row.
  EXPECT_EQ(plan.stop_capital, d("34.0705"));
  EXPECT_EQ(plan.rows.size(), 4U);
  EXPECT_EQ(plan.generated_waves, 2);
  // without the cap the third wave is listed
  EXPECT_EQ(build_push_betting_plan(example(3)).rows.size(), 6U);
}

TEST(push_betting, 滚入档位选择) {
  // 19.8 is met exactly by 2分 ×198, 2厘 ×1980, 1分 ×396 and 1厘 ×3960
  const auto rollover =
      select_push_rollover_execution(betting_core::STAKE_OPTIONS(), d("19.8"), 5, d("19.8"));
  ASSERT_TRUE(rollover.has_value());
  // Of the exact matches, the expected one has the smallest multiple.
  EXPECT_EQ(rollover->stake_name, QStringLiteral("2分"));
  EXPECT_EQ(rollover->integer_multiplier, 198);
  EXPECT_FALSE(select_push_rollover_execution(betting_core::STAKE_OPTIONS(), d("19.8"), 0, d("1"))
                   .has_value());
  EXPECT_FALSE(
      select_push_rollover_execution(betting_core::STAKE_OPTIONS(), d("19.8"), 5, Decimal(0))
          .has_value());
}

TEST(push_betting, 边界) {
  // one push period: every wave is its start, and each wave loses its start
  auto single = example(3);
  single.push_periods = 1;
  const auto singles = build_push_betting_plan(single);
  ASSERT_EQ(singles.rows.size(), 3U);
  Decimal before(0);
  for (const auto& row : singles.rows) {
    EXPECT_EQ(row.wave_period, 1);
    EXPECT_EQ(row.execution_mode, START_MODE);
    // With no rollover to help, the start alone must win back earlier losses and earn 20. The
    // variable carries the running loss from row to row, as a miss in one wave is the starting
    // balance of the next.
    EXPECT_GE(before + row.payout - row.current_stake, Decimal(20));
    EXPECT_EQ(row.miss_profit, before - row.current_stake);
    before = row.miss_profit;
  }

  // a target of 0: every tier starts at exactly 10, the 2元 tier wins
  auto zero = example(1);
  zero.target_profit = Decimal(0);
  const auto at_zero = build_push_betting_plan(zero);
  EXPECT_EQ(at_zero.rows[0].stake_name, QStringLiteral("2元"));
  EXPECT_EQ(at_zero.rows[0].integer_multiplier, 1);

  // no tier pays more than it costs
  auto poor = example(2);
  // A stake of 10 now pays back exactly 10, so no multiple can earn a profit and planning ends at
  // the first period without a row.
  poor.odds_prize = Decimal(10);
  const auto none = build_push_betting_plan(poor);
  EXPECT_EQ(none.stop_code, PushStop::invalid);
  EXPECT_EQ(none.stop_wave, 1);
  EXPECT_EQ(none.stop_period, 1);
  EXPECT_TRUE(none.rows.empty());

  auto loss = example(1);
  loss.initial_loss = Decimal(7);
  const auto with_loss = build_push_betting_plan(loss);
  EXPECT_EQ(with_loss.rows[0].capital_occupation, with_loss.rows[0].current_stake + Decimal(7));
  EXPECT_GE(with_loss.peak_capital, Decimal(7));
  auto gain = example(1);
  gain.initial_loss = Decimal(-5);
  // A cap of 0 is a real limit here, not a missing one. The first start of 10 already breaks it,
  // so no row counts toward the peak.
  gain.max_capital = Decimal(0);
  const auto capped = build_push_betting_plan(gain);
  EXPECT_EQ(capped.stop_code, PushStop::max_capital);
  EXPECT_EQ(capped.peak_capital, Decimal(0));
  EXPECT_EQ(capped.stop_capital, Decimal(10));  // a negative loss counts as 0
}

}  // namespace push_betting_test
