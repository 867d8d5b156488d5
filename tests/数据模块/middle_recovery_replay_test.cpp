/*
 * Checks the replay that rebuilds a whole cycle from settings plus a plan of results and manual
 * additions, ending in a pending row unless a stop applies. Tests edit the plan and replay it
 * again, so target, stake and stop reason follow from the recorded history. They also pin the
 * user-facing status and stop texts, and the worst-case funding estimate.
 */
#include "数据模块/middle_recovery_replay.h"

#include <gtest/gtest.h>

namespace middle_recovery_replay_test {

using namespace middle_recovery_replay;
using betting_replay_common::BetResult;
using betting_replay_common::calculator_basis;
using betting_replay_common::RiskState;

constexpr BetResult H = BetResult::Hit;
constexpr BetResult M = BetResult::Miss;

// The basis gives a 10 yuan stake per multiple and a 19.8 prize, so one hit nets 9.8.
MiddleRecoverySettings defaults() {
  MiddleRecoverySettings settings;
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal::parse("19.8"));
  settings.custom_target = Decimal::parse("9.8");
  return settings;
}

MiddleRecoveryPlan plan_of(BetResults results) {
  MiddleRecoveryPlan plan;
  plan.results = std::move(results);
  return plan;
}

TEST(middle_recovery_replay, 默认首期与首挂) {
  const auto settings = defaults();
  const auto fresh = replay(settings, {});
  EXPECT_EQ(fresh.target_hits, 1);
  EXPECT_EQ(金额文本(fresh.target_profit), QStringLiteral("9.800"));
  ASSERT_EQ(fresh.rows.size(), 1U);
  EXPECT_EQ(fresh.rows[0].execution.stake_name, QStringLiteral("2元"));
  EXPECT_EQ(fresh.rows[0].execution.integer_multiplier, 1);
  EXPECT_EQ(status_text(fresh),
            QStringLiteral(
                "首期等开，当前目标中 1 次，收益目标 9.800 元；首次挂后目标中次会自动增加 1 次。"));

  // The gap is 19.6 + 10 = 29.6 over 2 hits, or about 1.5102 multiples. In 1厘 units a multiple
  // costs 0.005 yuan, so 15.102 yuan rounds up to 3021 units, or 15.105. The count comes from the
  // unrounded value, since 1.511 would give 3022.
  const auto after_miss = replay(settings, plan_of({M}));
  EXPECT_EQ(after_miss.target_hits, 2);
  EXPECT_EQ(金额文本(after_miss.target_profit), QStringLiteral("19.600"));
  EXPECT_EQ(after_miss.remaining, 2);
  const auto& pending = after_miss.rows.back();
  EXPECT_EQ(pending.state, RowState::Pending);
  EXPECT_EQ(pending.execution.theoretical_multiplier.to_string(), "1.511");
  EXPECT_EQ(pending.execution.stake_name, QStringLiteral("1厘"));
  EXPECT_EQ(pending.execution.integer_multiplier, 3021);
  EXPECT_EQ(金额文本(pending.execution.current_stake), QStringLiteral("15.105"));
  EXPECT_EQ(
      status_text(after_miss),
      QStringLiteral(
          "当前已中 0 次、已挂 1 次，目标中 2 次，还需中 2 次；收益目标 19.600 元，第 2 期等开。"));
}

TEST(middle_recovery_replay, 手动增次与撤销) {
  const auto settings = defaults();
  MiddleRecoveryPlan plan;
  // An addition raises the hit and profit targets together, so with no loss to recover the stake
  // stays at one multiple: 19.6 / 2 / 9.8 = 1.
  plan.adjust_pending_additions(1);
  auto result = replay(settings, plan);
  EXPECT_EQ(result.target_hits, 2);
  EXPECT_EQ(金额文本(result.target_profit), QStringLiteral("19.600"));
  EXPECT_EQ(result.rows.back().execution.integer_multiplier, 1);
  EXPECT_EQ(result.rows.back().additions, 1);
  EXPECT_EQ(plan.total_additions(), 1);
  // Taking the addition back to zero removes its entry instead of keeping a zero.
  plan.adjust_pending_additions(-1);
  EXPECT_TRUE(plan.additions.empty());
  EXPECT_EQ(replay(settings, plan).target_hits, 1);

  // additions before period 1 survive the undo of period 1; those for
  // period 2 go with it
  plan.adjust_pending_additions(1);
  plan.results.push_back(M);
  plan.adjust_pending_additions(1);
  result = replay(settings, plan);
  // One base hit, one for the miss and two additions make 4; undoing the miss also drops the
  // second addition, leaving 2.
  EXPECT_EQ(result.target_hits, 4);
  plan.undo_last();
  result = replay(settings, plan);
  EXPECT_EQ(result.target_hits, 2);
  EXPECT_EQ(result.rows.back().additions, 1);
}

TEST(middle_recovery_replay, 命中达标但盈利不足仍需一中) {
  // h has reached T but the profit has not: one more hit is still needed
  EXPECT_EQ(hits_still_needed(1, 1, Decimal(5), Decimal(50)), 1);
  EXPECT_EQ(hits_still_needed(1, 1, Decimal(50), Decimal(50)), 0);
  // When both conditions are open the larger need wins: the profit is already met, but two hits
  // are missing.
  EXPECT_EQ(hits_still_needed(3, 1, Decimal(60), Decimal(50)), 2);

  auto settings = defaults();
  settings.target_mode = TargetMode::Custom;
  settings.custom_target = Decimal(50);
  // the custom target does not grow with T
  const auto after_miss = replay(settings, plan_of({M}));
  EXPECT_EQ(after_miss.stop, BettingStop::None);
  EXPECT_EQ(after_miss.target_hits, 2);
  EXPECT_EQ(金额文本(after_miss.target_profit), QStringLiteral("50.000"));
}

TEST(middle_recovery_replay, 停止与对话框) {
  auto settings = defaults();
  // One hit earns 9.8, exactly the target, so reaching it is enough; a finished cycle then refuses
  // further additions.
  const auto success = replay(settings, plan_of({H}));
  EXPECT_EQ(success.stop, BettingStop::Success);
  EXPECT_EQ(stop_message(success).title, QStringLiteral("回补已完成"));
  EXPECT_FALSE(stop_message(success).warning);
  EXPECT_FALSE(success.can_add());

  // After one miss 2 hits are needed and 1 period is left. With the unreachable stop off, the same
  // plan may run on until the period limit ends it.
  settings.max_periods = 2;
  const auto unreachable = replay(settings, plan_of({M}));
  EXPECT_EQ(unreachable.stop, BettingStop::Unreachable);
  EXPECT_EQ(status_text(unreachable),
            QStringLiteral("计划提前失败：剩余 1 期仍需中 2 次，数学上已无法完成回补目标。"));
  settings.unreachable_stop = false;
  const auto full = replay(settings, plan_of({M, M}));
  EXPECT_EQ(full.stop, BettingStop::MaxPeriods);
  EXPECT_EQ(stop_message(full).text,
            QStringLiteral(
                "计划已执行满最大期数 2 期，但仍未同时完成命中目标和收益目标，请重置后重新开始。"));

  settings = defaults();
  // The capital check looks ahead at the next stake: 10 lost plus 15.105 exceeds 20. The blocked
  // bet gets no pending row, so only the settled one remains.
  settings.max_capital = Decimal(20);
  const auto capital = replay(settings, plan_of({M}));
  EXPECT_EQ(capital.stop, BettingStop::MaxCapital);
  EXPECT_EQ(capital.rows.size(), 1U);
  EXPECT_EQ(stop_message(capital).text,
            QStringLiteral("累计净亏损 10.000 元 + 下一期实际投入 15.105 元 = 25.105 "
                           "元，已超过最大本金 20.000 元，无法继续。"));
  // The first stake of 10 is above the limit of 5, so the cycle stops before any result is
  // recorded.
  settings.max_capital = Decimal(5);
  EXPECT_EQ(replay(settings, {}).stop, BettingStop::MaxCapital);
}

TEST(middle_recovery_replay, 奖金不足为无效) {
  auto settings = defaults();
  // A prize equal to the stake leaves no profit per hit, so the replay yields no rows at all, not
  // even for the recorded miss.
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal(10));
  const auto result = replay(settings, plan_of({M}));
  EXPECT_EQ(result.stop, BettingStop::Invalid);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(status_text(result),
            QStringLiteral("单倍奖金必须大于单倍投入，否则命中后无法形成可分摊的回补利润。"));
  EXPECT_EQ(funding_assessment(settings, {}).label,
            QStringLiteral("当前奖金不足以形成有效的中挂回补方案。"));
}

TEST(middle_recovery_replay, 资金评估) {
  auto settings = defaults();
  // After 10 straight misses 11 hits are needed, more than the default limit leaves periods for.
  // The tenth stake is the largest: 196.2 already lost requires about 30.020 yuan, rounded up to
  // 6005 units or 30.025, which brings the total to 226.225.
  auto funding = funding_assessment(settings, {});
  EXPECT_EQ(funding.worst_capital, QStringLiteral("226.225"));
  EXPECT_EQ(funding.highest_multiple, QStringLiteral("6005（1厘）"));
  EXPECT_EQ(funding.label,
            QStringLiteral(
                "按全部未中的最坏路径，第 10 期后已数学不可达；此前最高占用本金 226.225 元。"));
  EXPECT_EQ(funding.state, RiskState::Warning);
  // Without the unreachable stop the all-miss walk continues past period 10, so more capital is
  // tied up.
  settings.unreachable_stop = false;
  EXPECT_EQ(funding_assessment(settings, {}).worst_capital, QStringLiteral("569.570"));
}

}  // namespace middle_recovery_replay_test
