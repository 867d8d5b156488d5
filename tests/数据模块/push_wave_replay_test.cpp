/*
 * Replays recorded hits and misses under a set of wave settings and checks the resulting rows,
 * stop reason, status text and funding forecast. The plan holds the results, and replay derives
 * the money from them together with the settings. While betting can go on, the rows end with one
 * pending bet; a finished or stopped run has none. The forecast continues from the replayed state
 * along a path where each stage loses on its last period.
 */
#include "数据模块/push_wave_replay.h"

#include <gtest/gtest.h>

namespace push_wave_replay_test {

using namespace push_wave_replay;
using betting_replay_common::calculator_basis;
using betting_replay_common::RiskState;

constexpr BetResult H = BetResult::Hit;
constexpr BetResult M = BetResult::Miss;

PushWaveSettings defaults() {
  PushWaveSettings settings;
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal::parse("19.8"));
  return settings;
}

// Records the strategy along with each result, because a plan remembers which misses stayed on
// their stage.
PushWavePlan plan_of(const BetResults& results, MissStrategy strategy = MissStrategy::RaiseStage) {
  PushWavePlan plan;
  for (const BetResult result : results) plan.record(result, strategy);
  return plan;
}

TEST(push_wave_replay, 默认首期与保守路径) {
  const auto settings = defaults();
  EXPECT_EQ(settings.full_wave_probability().to_string(), "0.125");
  // The automatic target is the profit of a full first wave: 10 pays 19.8, 19.8 pays 39.204, and
  // 39.2 of that pays 77.616. With the unspent 0.004 and less the opening 10, that is 67.620.
  EXPECT_EQ(金额文本(settings.auto_target()), QStringLiteral("67.620"));
  const auto result = replay(settings, {});
  // No result is recorded yet, so the single row is the bet waiting for its outcome.
  ASSERT_EQ(result.rows.size(), 1U);
  const auto& pending = result.rows[0];
  EXPECT_EQ(pending.mode, ExecutionMode::StageStart);
  EXPECT_EQ(pending.execution.stake_name, QStringLiteral("2元"));
  EXPECT_EQ(pending.execution.integer_multiplier, 1);
  EXPECT_EQ(金额文本(pending.capital_occupation), QStringLiteral("10.000"));
  EXPECT_EQ(status_text(settings, result),
            QStringLiteral(
                "第一阶段第 1 期等开；完整 3 期推波理论成功概率 12.50%，收益目标 67.620 元。"));
  const auto funding = funding_assessment(settings, result);
  EXPECT_EQ(funding.assessment.worst_capital, QStringLiteral("87.062"));
  EXPECT_EQ(funding.assessment.highest_multiple, QStringLiteral("10333（1厘）"));
  EXPECT_EQ(funding.highest_rollover, QStringLiteral("78.131"));
  EXPECT_EQ(
      funding.assessment.label,
      QStringLiteral("按每层最后一期挂的保守路径，将在第 6 层停止；预计最高本金占用 87.062 元。"));
  EXPECT_EQ(funding.assessment.state, RiskState::Warning);
}

TEST(push_wave_replay, 三连中完成) {
  const auto settings = defaults();
  const auto done = replay(settings, plan_of({H, H, H}));
  EXPECT_EQ(done.stop, BettingStop::Success);
  // Three results give three rows here, since a completed wave adds no pending bet.
  ASSERT_EQ(done.rows.size(), 3U);
  struct Expect {
    const char* tier;
    std::int64_t multiple;
    const char *prize, *cumulative;
  };
  const Expect rows[] = {{"2元", 1, "19.800", "+9.800"},
                         {"2分", 198, "39.204", "+29.204"},
                         {"2分", 392, "77.616", "+67.620"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(done.rows[i].execution.stake_name, QString::fromUtf8(rows[i].tier)) << i;
    EXPECT_EQ(done.rows[i].execution.integer_multiplier, rows[i].multiple) << i;
    EXPECT_EQ(金额文本(*done.rows[i].prize), QString::fromUtf8(rows[i].prize)) << i;
    EXPECT_EQ(带符号金额文本(*done.rows[i].cumulative_profit),
              QString::fromUtf8(rows[i].cumulative))
        << i;
  }
  EXPECT_EQ(金额文本(*done.rows[2].available_rollover), QStringLiteral("39.204"));
  EXPECT_EQ(金额文本(*done.rows[2].rollover_left), QStringLiteral("0.004"));
  // The third stake of 39.200 is set against the 29.204 already won, so 9.996 of own money is at
  // risk. The peak therefore remains the 10.000 of the first period.
  EXPECT_EQ(金额文本(done.rows[2].capital_occupation), QStringLiteral("9.996"));
  EXPECT_EQ(done.rows[2].action, QStringLiteral("完成 3 连中"));
  EXPECT_EQ(status_text(settings, done),
            QStringLiteral("本轮完成：第 1 层成功推满 3 期，累计盈亏 +67.620 元，已达到收益目标 "
                           "67.620 元；请重置后开始新轮。"));
  const auto funding = funding_assessment(settings, done);
  EXPECT_EQ(funding.assessment.label, QStringLiteral("本轮已完成，实际最高本金占用 10.000 元。"));
  EXPECT_EQ(funding.assessment.state, RiskState::Safe);
}

TEST(push_wave_replay, 中中挂升层) {
  const auto settings = defaults();
  const auto result = replay(settings, plan_of({H, H, M}));
  ASSERT_EQ(result.rows.size(), 4U);
  EXPECT_EQ(result.rows[2].action, QStringLiteral("升至第 2 阶段"));
  // Two hits bring the profit to 29.204 and the lost third stake takes 39.200 away, which leaves
  // the 0.004 that was never staked: −10 + 0.004.
  EXPECT_EQ(带符号金额文本(*result.rows[2].cumulative_profit), QStringLiteral("-9.996"));
  const auto& pending = result.rows[3];
  EXPECT_EQ(pending.stage, 2);
  EXPECT_EQ(pending.mode, ExecutionMode::StageStart);
  // Three hits multiply a stake by 1.98³ = 7.762392, a gain of 6.762392 per unit. Recovering 9.996
  // and earning 67.620 needs 77.616 ÷ 6.762392 ≈ 11.4776, or 1147.76 multiples at 0.01, rounded up
  // to 1148.
  EXPECT_EQ(pending.execution.theoretical_multiplier.quantize(Decimal::parse("0.01")).to_string(),
            "1147.76");
  EXPECT_EQ(pending.execution.stake_name, QStringLiteral("2厘"));
  EXPECT_EQ(pending.execution.integer_multiplier, 1148);
  EXPECT_EQ(金额文本(pending.execution.current_stake), QStringLiteral("11.480"));
  // Own money in use is the loss so far plus the new stake: 9.996 + 11.480.
  EXPECT_EQ(金额文本(pending.capital_occupation), QStringLiteral("21.476"));
  EXPECT_EQ(
      status_text(settings, result),
      QStringLiteral("当前第 2 层推波第 1 期等开，还需连续命中 3 期；当前策略为挂后自动升层。"));
}

TEST(push_wave_replay, 六挂到最大阶段与踏步快照) {
  const auto settings = defaults();
  // Each miss falls on the first period of its wave, so the whole opening stake is lost six times
  // and no rollover remainder softens the loss. That is why the total differs from the forecast's
  // 87.062.
  const auto stopped = replay(settings, plan_of({M, M, M, M, M, M}));
  EXPECT_EQ(stopped.stop, BettingStop::MaxStages);
  EXPECT_EQ(stopped.rows.back().action, QStringLiteral("达到最大阶段"));
  EXPECT_EQ(带符号金额文本(stopped.profit), QStringLiteral("-87.090"));
  EXPECT_EQ(status_text(settings, stopped),
            QStringLiteral("阶段停止：第 6 层推波失败，已达到最大阶段上限，请重置后重新开始。"));

  // The choice to stay is stored with the period, so replaying under other settings must not turn
  // this old miss into a stage rise.
  auto plan = plan_of({M}, MissStrategy::StayOnStage);
  const auto stayed = replay(settings, plan);  // the setting is back at 自动升层
  EXPECT_EQ(stayed.rows[0].action, QStringLiteral("原层踏步，重新推波"));
  EXPECT_EQ(stayed.rows[1].stage, 1);
  // Undoing the miss must also drop its stay mark, or a later result in the same period would
  // inherit it.
  plan.undo_last();
  EXPECT_TRUE(plan.stay_periods.empty());
}

TEST(push_wave_replay, 停止条件) {
  auto settings = defaults();
  // Two periods cannot hold three hits in a row, so the run stops before its first bet unless that
  // check is switched off.
  settings.max_periods = 2;
  auto result = replay(settings, {});
  EXPECT_EQ(result.stop, BettingStop::Unreachable);
  EXPECT_EQ(status_text(settings, result),
            QStringLiteral(
                "计划提前失败：剩余 2 期，至少还需连续命中 3 期，数学上已经无法完成本轮推波。"));
  settings.unreachable_stop = false;
  EXPECT_EQ(replay(settings, {}).stop, BettingStop::None);

  settings = defaults();
  settings.max_capital = Decimal(5);
  result = replay(settings, {});
  EXPECT_EQ(result.stop, BettingStop::MaxCapital);
  // The bet that would break the cap is not added as a pending row; its figures appear in the
  // status text instead.
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(status_text(settings, result),
            QStringLiteral("资金停止：下一期实际投入 10.000 元，扣除当前可滚入盈亏后需占用本金 "
                           "10.000 元，超过最大本金 5.000 元。"));
  EXPECT_EQ(
      funding_assessment(settings, result).assessment.label,
      QStringLiteral(
          "按每层最后一期挂的保守路径，未来第 1 期投注前将触发最大本金；下一期投入 10.000 元。"));

  // The first bet of 10 fits under 30, so the replay itself goes on. The forecast loses two stages
  // of three periods, about 21.5, and the 13.180 opening of period 7 would then pass the cap.
  settings.max_capital = Decimal(30);
  result = replay(settings, {});
  EXPECT_EQ(result.stop, BettingStop::None);
  const auto funding = funding_assessment(settings, result);
  EXPECT_EQ(
      funding.assessment.label,
      QStringLiteral(
          "按每层最后一期挂的保守路径，未来第 7 期投注前将触发最大本金；下一期投入 13.180 元。"));
  // The worst capital is the same as without a cap, so it describes the full path and not just the
  // part before the cap is met.
  EXPECT_EQ(funding.assessment.worst_capital, QStringLiteral("87.062"));
}

TEST(push_wave_replay, 奖金不足为无效) {
  auto settings = defaults();
  // One multiple costs 5 × 2 = 10, so a prize of 10 only returns the stake. Equality is rejected
  // as well, since rolling such a payout could never grow it.
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal(10));
  const auto result = replay(settings, {});
  EXPECT_EQ(result.stop, BettingStop::Invalid);
  EXPECT_EQ(status_text(settings, result),
            QStringLiteral("单倍奖金必须大于单倍投入，且奖金需要能够继续换算下一期。"));
  EXPECT_EQ(funding_assessment(settings, result).assessment.label,
            QStringLiteral("当前参数无法形成奖金滚入路径。"));
}

}  // namespace push_wave_replay_test
