/*
 * Exercises the replay that rebuilds a whole betting round from its settings and recorded
 * outcomes. Rows are recomputed on each call; the plan keeps just the results and the additions
 * made at stage rises. An unfinished round ends in a pending row for the next draw, and the status
 * text and funding forecast are read from that same result. Limits and profitability checks decide
 * whether such a row may exist.
 */
#include "数据模块/layered_replay.h"

#include <gtest/gtest.h>

namespace layered_replay_test {

using namespace layered_replay;
using betting_replay_common::calculator_basis;
using betting_replay_common::RiskState;

constexpr BetResult H = BetResult::Hit;
constexpr BetResult M = BetResult::Miss;

LayeredSettings defaults() {
  LayeredSettings settings;
  // One unit costs 10 yuan here, so a hit nets 9.8, which is also the first stage's profit target.
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal::parse("19.8"));
  return settings;
}

// Records the way the 中 and 挂 buttons do: each after a replay.
LayeredPlan recorded(const LayeredSettings& settings, const BetResults& results) {
  LayeredPlan plan;
  // Recording needs the progress reached so far, since a miss that ends a group must store its
  // addition. The replay therefore has to run before each new result.
  for (const BetResult result : results)
    plan.record(result, settings, replay(settings, plan).progress);
  return plan;
}

TEST(layered_replay, 默认首期) {
  const auto settings = defaults();
  // Three periods at even odds: 1 - 0.5^3, shown as 87.50% in the status text.
  EXPECT_EQ(settings.stage_probability().to_string(), "0.875");
  EXPECT_EQ(settings.recommended_periods(), 3);
  const auto result = replay(settings, {});
  // With nothing recorded, the lone row is the pending one.
  ASSERT_EQ(result.rows.size(), 1U);
  const auto& pending = result.rows[0];
  EXPECT_EQ(pending.execution.stake_name, QStringLiteral("2元"));
  EXPECT_EQ(pending.execution.integer_multiplier, 1);
  EXPECT_EQ(金额文本(pending.capital_occupation), QStringLiteral("10.000"));
  EXPECT_EQ(pending.action, QStringLiteral("等待开奖"));
  EXPECT_EQ(
      status_text(settings, result),
      QStringLiteral("第一阶段第一组第 1 期等开；当前组理论成功概率 87.50%，收益目标 9.800 元。"));
  const auto funding = funding_assessment(settings, result);
  // The forecast assumes misses from here on, until a limit is hit.
  EXPECT_EQ(funding.worst_capital, QStringLiteral("632.435"));
  EXPECT_EQ(funding.highest_multiple, QStringLiteral("8341（1厘）"));
  EXPECT_EQ(
      funding.label,
      QStringLiteral(
          "按后续全部未中的升层路径，将在第 6 层触发阶段停止；预计最高资金占用 632.435 元。"));
  EXPECT_EQ(funding.state, RiskState::Warning);
}

TEST(layered_replay, 挂后中完成) {
  const auto settings = defaults();
  const auto after_miss = replay(settings, recorded(settings, {M}));
  ASSERT_EQ(after_miss.rows.size(), 2U);
  EXPECT_EQ(after_miss.rows[0].action, QStringLiteral("本组继续"));
  const auto& pending = after_miss.rows[1];
  EXPECT_EQ(pending.group_period, 2);
  EXPECT_EQ(pending.execution.theoretical_multiplier.to_string(), "2.021");
  // The multiple is counted in units of 1厘, 2000 to the 2元 unit. Recovering 10 and gaining 9.8
  // needs 19.8 / 9.8 x 2000 = 4040.8, rounded up to 4041. That stakes 20.205, or 30.205 with the
  // first period.
  EXPECT_EQ(pending.execution.integer_multiplier, 4041);
  EXPECT_EQ(金额文本(pending.cumulative_invest), QStringLiteral("30.205"));
  EXPECT_EQ(金额文本(pending.capital_occupation), QStringLiteral("30.205"));

  const auto done = replay(settings, recorded(settings, {M, H}));
  EXPECT_EQ(done.stop, BettingStop::Success);
  // A completed round gets no further pending row.
  ASSERT_EQ(done.rows.size(), 2U);
  // 2.0205 x 19.8 = 40.0059; less the 30.205 invested this leaves 9.801, just over the target.
  EXPECT_EQ(金额文本(*done.rows[1].current_prize), QStringLiteral("40.006"));
  EXPECT_EQ(status_text(settings, done),
            QStringLiteral("本轮完成：第 1 层累计成功 1 组，累计盈亏 +9.801 元，已达到收益目标 "
                           "9.800 元；请重置后开始新轮。"));
  // Once the round is over, the figures are those actually reached and no longer a projection.
  const auto funding = funding_assessment(settings, done);
  EXPECT_EQ(funding.worst_capital, QStringLiteral("30.205"));
  EXPECT_EQ(funding.highest_multiple, QStringLiteral("4041（1厘）"));
  EXPECT_EQ(funding.label, QStringLiteral("本轮已完成，实际最高本金占用 30.205 元。"));
  EXPECT_EQ(funding.state, RiskState::Safe);
}

TEST(layered_replay, 整组全挂升层并记住增次) {
  auto settings = defaults();
  const auto plan = recorded(settings, {M, M, M});
  const auto result = replay(settings, plan);
  EXPECT_EQ(result.rows[2].action, QStringLiteral("升至第 2 阶段"));
  EXPECT_EQ(result.rows[2].target_hits, 4);
  // Four groups at 9.8 each.
  EXPECT_EQ(金额文本(result.target_profit), QStringLiteral("39.200"));
  // a later change of the addition leaves the recorded rise alone
  settings.stage_addition = 2;
  EXPECT_EQ(replay(settings, plan).rows[2].target_hits, 4);
  LayeredPlan undone = plan;
  undone.undo_last();
  // Undoing the miss that caused the rise must also take back its stored addition, or the next
  // rise would find a stale entry.
  EXPECT_TRUE(undone.additions.empty());
}

TEST(layered_replay, 停止线只判等开期) {
  auto settings = defaults();
  settings.max_capital = Decimal(300);
  EXPECT_EQ(funding_assessment(settings, replay(settings, {})).label,
            QStringLiteral("按后续全部未中的升层路径，最大本金将在未来第 10 "
                           "期投注前触发；下一期实际投入 34.680 元。"));

  settings = defaults();
  // Both misses are recorded before the limit is lowered, so the round already exceeds it.
  const auto plan = recorded(settings, {M, M});
  settings.max_periods = 1;
  const auto stopped = replay(settings, plan);
  // Two recorded rows and no pending one: the limit blocks the next bet without cutting history.
  EXPECT_EQ(stopped.rows.size(), 2U);  // the recorded rows stay
  EXPECT_EQ(stopped.stop, BettingStop::MaxPeriods);
  EXPECT_EQ(
      status_text(settings, stopped),
      QStringLiteral(
          "期数停止：已执行满最大总期数 1 期，仍未同时达到命中目标和收益目标，请重置后重新开始。"));
  settings.max_periods = 60;
  // Nothing about the stop is stored in the plan, so raising the limit reopens the round.
  EXPECT_EQ(replay(settings, plan).stop, BettingStop::None);

  // The first stake of 10 already exceeds this capital, which stops the round before any result.
  settings.max_capital = Decimal(5);
  EXPECT_EQ(replay(settings, {}).stop, BettingStop::MaxCapital);
}

TEST(layered_replay, 目标阶段概率百分百) {
  auto settings = defaults();
  settings.target_stage_probability = Decimal(1);
  // Repeated uncertain draws approach 100% without reaching it, so no period count can be
  // recommended; a custom rate of 1 gets there in one.
  EXPECT_EQ(settings.recommended_periods(), std::nullopt);
  settings.probability_source = ProbabilitySource::Custom;
  settings.custom_rate = Decimal(1);
  EXPECT_EQ(settings.recommended_periods(), 1);
}

TEST(layered_replay, 奖金不足为无效) {
  auto settings = defaults();
  // A prize of 9 against a stake of 10 loses money even on a hit, so not even a pending row is
  // built.
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal(9));
  const auto result = replay(settings, {});
  EXPECT_EQ(result.stop, BettingStop::Invalid);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(status_text(settings, result),
            QStringLiteral("单倍奖金必须大于单倍投入，否则命中后无法形成有效盈利。"));
  EXPECT_EQ(funding_assessment(settings, result).label,
            QStringLiteral("当前奖金不足以形成有效的层进倍投方案。"));
}

}  // namespace layered_replay_test
