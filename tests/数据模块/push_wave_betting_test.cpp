/*
 * Checks the arithmetic of a wave bet, where the payout of one hit becomes the stake of the next,
 * and the stage counter that follows hits and misses. The first two tests pin which stake tier and
 * multiple are chosen, for an opening bet and for a rolled payout. The others cover the
 * probability and capital helpers, then feed outcomes one after another into the progress state.
 */
#include "数据模块/push_wave_betting.h"

#include <gtest/gtest.h>

namespace push_wave_betting_test {

using namespace push_wave_betting;

const Decimal kOneStarPrize = Decimal::parse("19.8");

TEST(push_wave_betting, 八档起步计划) {
  // With five bets per multiple, one multiple of 1分 costs 5 × 0.01 = 0.05. The opening multiple
  // must end the two hits at 20 or more: 136 would stake 6.800 and finish at 19.8548, just short.
  const auto plan = select_push_wave_start_plan(betting_core::STAKE_OPTIONS(), kOneStarPrize, 5, 2,
                                                Decimal(0), Decimal(20));
  ASSERT_TRUE(plan.has_value());
  ASSERT_EQ(plan->executions.size(), 2U);
  const auto& start = plan->start_execution;
  EXPECT_EQ(start.stake_name, QStringLiteral("1分"));
  EXPECT_EQ(start.integer_multiplier, 137);
  EXPECT_EQ(start.current_stake.to_string(), "6.850");
  EXPECT_EQ(start.payout.to_string(), "13.563000");
  const auto& rolled = plan->executions[1];
  EXPECT_EQ(rolled.stake_name, QStringLiteral("2厘"));
  EXPECT_EQ(rolled.integer_multiplier, 1356);
  EXPECT_EQ(rolled.current_stake.to_string(), "13.560");
  EXPECT_EQ(rolled.payout.to_string(), "26.848800");
  // The 13.563 payout buys 1356 multiples at 0.01 and leaves 0.003, which counts as profit:
  // 26.8488 + 0.003 − 6.850 = 20.0018.
  EXPECT_EQ(plan->wave_profit.to_string(), "20.001800");

  // no profit needed: the smallest start that still makes a profit
  EXPECT_TRUE(select_push_wave_start_plan(betting_core::STAKE_OPTIONS(), kOneStarPrize, 5, 2,
                                          Decimal(30), Decimal(20))
                  .has_value());
  // a target beyond the largest multiple, and the guards
  EXPECT_FALSE(select_push_wave_start_plan(betting_core::STAKE_OPTIONS(), kOneStarPrize, 5, 2,
                                           Decimal(0), Decimal(1000), 10)
                   .has_value());
  EXPECT_FALSE(select_push_wave_start_plan(betting_core::STAKE_OPTIONS(), kOneStarPrize, 0, 2,
                                           Decimal(0), Decimal(20))
                   .has_value());
  EXPECT_FALSE(select_push_wave_start_plan(betting_core::STAKE_OPTIONS(), Decimal(0), 5, 2,
                                           Decimal(0), Decimal(20))
                   .has_value());
  EXPECT_FALSE(select_push_wave_start_plan(betting_core::STAKE_OPTIONS(), kOneStarPrize, 5, 0,
                                           Decimal(0), Decimal(20))
                   .has_value());
  // no tier pays more than it costs
  EXPECT_FALSE(select_push_wave_start_plan(betting_core::STAKE_OPTIONS(), Decimal(2), 1, 2,
                                           Decimal(0), Decimal(20))
                   .has_value());
}

TEST(push_wave_betting, 奖金滚入选档) {
  // At 2分 one multiple costs 5 × 0.02 = 0.10, so 198 of them spend 19.8 exactly. 1分 would do so
  // too with 396, so this also pins the preference for the coarser tier.
  const auto rolled = select_rollover_execution(betting_core::STAKE_OPTIONS(), kOneStarPrize, 5,
                                                Decimal::parse("19.8"));
  ASSERT_TRUE(rolled.has_value());
  EXPECT_EQ(rolled->stake_name, QStringLiteral("2分"));
  EXPECT_EQ(rolled->integer_multiplier, 198);
  EXPECT_EQ(rolled->current_stake.to_string(), "19.800");
  EXPECT_EQ(rolled->theoretical_multiplier, Decimal(198));
  // below the cheapest tier's cost nothing fits
  EXPECT_FALSE(select_rollover_execution(betting_core::STAKE_OPTIONS(), kOneStarPrize, 5,
                                         Decimal::parse("0.004"))
                   .has_value());
  EXPECT_FALSE(
      select_rollover_execution(betting_core::STAKE_OPTIONS(), kOneStarPrize, 5, Decimal(0))
          .has_value());
}

TEST(push_wave_betting, 概率与资金) {
  EXPECT_EQ(push_wave_success_probability(Decimal::parse("0.5"), 3), Decimal::parse("0.125"));
  // A period count of zero gives the same chance as a single period.
  EXPECT_EQ(push_wave_success_probability(Decimal::parse("0.5"), 0), Decimal::parse("0.5"));
  EXPECT_EQ(push_wave_success_probability(Decimal(3), 2), Decimal(1));
  EXPECT_EQ(expected_wave_attempts(Decimal::parse("0.125")), Decimal(8));
  EXPECT_FALSE(expected_wave_attempts(Decimal(0)).has_value());
  EXPECT_FALSE(expected_wave_attempts(Decimal(-1)).has_value());
  // Capital is the stake less the running profit, floored at zero: 20 − 30 gives 0, while a loss
  // of 10 raises a stake of 20 to 30.
  EXPECT_EQ(push_wave_capital_occupation(Decimal(30), Decimal(20)), Decimal(0));
  EXPECT_EQ(push_wave_capital_occupation(Decimal(-10), Decimal(20)), Decimal(30));
}

TEST(push_wave_betting, 进度机) {
  PushWaveProgress progress;
  // Each call starts from the state the last one left, so the order of steps matters. Two hits
  // complete a wave and stage 3 is the highest.
  const auto step = [&](const char* outcome, bool stay = false) {
    const auto transition =
        advance_push_wave_progress(progress, QString::fromUtf8(outcome), 2, 3, stay);
    progress = transition.progress;
    return transition;
  };
  EXPECT_EQ(step("中").action, QStringLiteral("奖金滚入下一期"));
  const auto done = step("中");
  EXPECT_EQ(done.action, QStringLiteral("完成 2 连中"));
  EXPECT_TRUE(done.wave_completed);
  EXPECT_EQ(progress.wave_period, 2);
  EXPECT_EQ(progress.consecutive_hits, 2);

  progress = {};
  EXPECT_EQ(step("挂").action, QStringLiteral("升至第 2 阶段"));
  EXPECT_EQ(step("挂").action, QStringLiteral("升至第 3 阶段"));
  const auto limit = step("挂");
  EXPECT_EQ(limit.action, QStringLiteral("达到最大阶段"));
  EXPECT_TRUE(limit.stage_limit_reached);
  // The stage stays at its maximum instead of moving to 4, though the failed wave is still
  // counted.
  EXPECT_EQ(progress.stage, 3);
  EXPECT_EQ(progress.failed_waves, 3);
  EXPECT_EQ(progress.completed_periods, 3);

  // Staying on the stage takes precedence over the limit, even at stage 3.
  const auto stay = step("挂", true);
  EXPECT_EQ(stay.action, QStringLiteral("原层踏步，重新推波"));
  EXPECT_FALSE(stay.stage_limit_reached);
  EXPECT_EQ(progress.failed_waves, 4);

  // An outcome that is neither hit nor miss must leave the progress untouched.
  const auto other = advance_push_wave_progress(progress, QString(), 2, 3);
  EXPECT_EQ(other.progress, progress);
  EXPECT_TRUE(other.action.isEmpty());
}

}  // namespace push_wave_betting_test
