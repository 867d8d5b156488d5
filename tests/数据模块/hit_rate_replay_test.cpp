/*
 * Checks a replay that rebuilds a whole staking table from a settings object and the list of
 * results so far. Settled rows come first, and one pending row with the next stake follows unless
 * a stop applies. The result then feeds status_text and stop_message, so the cases pin amounts and
 * wording together. A separate funding assessment judges the same settings along a path of misses
 * only.
 */
#include "数据模块/hit_rate_replay.h"

#include <gtest/gtest.h>

namespace hit_rate_replay_test {

using namespace hit_rate_replay;
using betting_replay_common::BetResult;
using betting_replay_common::calculator_basis;

constexpr BetResult H = BetResult::Hit;
constexpr BetResult M = BetResult::Miss;

// Base settings: cost 10, bonus 19.8 and an expected rate of one half. The custom target has no
// effect until a case switches target_mode, which is why the target profit below is 9.8 and not
// 0.1.
HitRateSettings defaults() {
  HitRateSettings settings;
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal::parse("19.8"));
  settings.expected_rate = Decimal::parse("0.5");
  settings.custom_target = Decimal::parse("0.1");
  return settings;
}

TEST(hit_rate_replay, 默认的第一期) {
  const auto settings = defaults();
  EXPECT_EQ(金额文本(settings.basis.base_cost), QStringLiteral("10.000"));
  EXPECT_EQ(金额文本(settings.basis.single_bonus), QStringLiteral("19.800"));
  EXPECT_EQ(金额文本(settings.target_profit()), QStringLiteral("9.800"));
  // An empty result list still gives one row, the pending first period.
  const auto result = replay(settings, {});
  ASSERT_EQ(result.rows.size(), 1U);
  const auto& pending = result.rows.front();
  EXPECT_EQ(pending.state, RowState::Pending);
  // the same stake at 2角 × 10 loses to the larger unit stake
  EXPECT_EQ(pending.execution.stake_name, QStringLiteral("2元"));
  EXPECT_EQ(pending.execution.integer_multiplier, 1);
  EXPECT_EQ(金额文本(pending.execution.current_stake), QStringLiteral("10.000"));
  EXPECT_EQ(
      status_text(settings, result),
      QStringLiteral(
          "当前1 / 20 期等开；收益目标为 计划最低盈利 9.800 元，点底部“中/挂”后生成下一期。"));
}

TEST(hit_rate_replay, 挂后中达成) {
  const auto settings = defaults();
  const auto after_miss = replay(settings, {M});
  ASSERT_EQ(after_miss.rows.size(), 2U);
  const auto& pending = after_miss.rows.back();
  // The missing 19.8 over 9.8 is 2.0204…, rounded up in the third decimal so that the stake never
  // falls short.
  EXPECT_EQ(pending.execution.theoretical_multiplier.to_string(), "2.021");
  EXPECT_EQ(pending.execution.stake_name, QStringLiteral("1厘"));
  // One multiple at 1厘 costs 0.005 here, so 4041 of them make 20.205. The fine unit comes much
  // closer to the wanted stake than whole multiples of 10 would.
  EXPECT_EQ(pending.execution.integer_multiplier, 4041);
  EXPECT_EQ(金额文本(pending.execution.current_stake), QStringLiteral("20.205"));
  EXPECT_EQ(status_text(settings, after_miss),
            QStringLiteral("已记录 1 / 20 期：中 0 / 挂 1；累计盈利 -10.000 元；第 2 "
                           "期等开，收益目标为 计划最低盈利 9.800 元。"));

  // Replays the full list from the start. The hit pays 2.0205 × 19.8 = 40.0059, and less the
  // stakes of 20.205 and 10 this leaves 9.8009, just above the target.
  const auto done = replay(settings, {M, H});
  EXPECT_EQ(done.stop, BettingStop::Success);
  ASSERT_EQ(done.rows.size(), 2U);  // no pending row once stopped
  EXPECT_EQ(done.rows.back().payout.to_string(), "40.005900");
  EXPECT_EQ(done.profit.to_string(), "9.800900");
  EXPECT_EQ(
      status_text(settings, done),
      QStringLiteral(
          "当前已达到期望命中率：中 1 / 挂 1；累计盈利 +9.801 元，已满足计划最低盈利 9.800 元。"));
  EXPECT_EQ(stop_message(done).title, QStringLiteral("计划已完成"));
  EXPECT_FALSE(stop_message(done).warning);
}

TEST(hit_rate_replay, 命中率达标但盈利不足时全押下一中) {
  auto settings = defaults();
  settings.target_mode = TargetMode::Custom;
  settings.custom_target = Decimal(100);
  // one hit in one period meets the rate; 9.8 of 100 is made
  EXPECT_EQ(remaining_periods_to_expected_rate(1, 1, settings.expected_rate), 0);
  const auto execution = hit_rate_execution(settings, 1, 1, Decimal::parse("9.8"));
  ASSERT_TRUE(execution);
  // the whole missing 90.2 goes on the next hit: 90.2 / 9.8 = 9.204… multiples
  EXPECT_EQ(execution->theoretical_multiplier.to_string(), "9.205");
}

TEST(hit_rate_replay, 停止条件) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> max_periods;
    bool unreachable;
    const char* expected_rate;
    BetResults results;
    BettingStop stop;
    const char* status;
  };
  // In the first case the two stakes 10 and 20.205 make the loss of 30.205. In the second, one
  // miss leaves at most 19 hits in 20 periods, or 95 %. The third has no period limit, so no best
  // possible rate can be worked out and the check stays silent.
  const Case cases[] = {
      {"满期",
       2,
       false,
       "0.5",
       {M, M},
       BettingStop::MaxPeriods,
       "计划失败：已执行满最大期数 2 期，当前命中率 0.00%，累计盈利 -30.205 "
       "元，未同时达到命中率和收益目标，请重置或修改参数重新计算。"},
      {"百分百一挂即不可达",
       20,
       true,
       "1",
       {M},
       BettingStop::Unreachable,
       "计划提前失败：剩余期数即使全部命中，最高命中率也只有 95.00%，无法达到 100.00%。"},
      {"不可达要求最大期数", std::nullopt, true, "1", {M}, BettingStop::None, nullptr},
      {"不可达未勾选", 20, false, "1", {M}, BettingStop::None, nullptr},
  };
  for (const auto& c : cases) {
    auto settings = defaults();
    settings.max_periods = c.max_periods;
    settings.unreachable_stop = c.unreachable;
    settings.expected_rate = Decimal::parse(c.expected_rate);
    const auto result = replay(settings, c.results);
    EXPECT_EQ(result.stop, c.stop) << c.name;
    // The cases without a stop carry no text, so only their state is compared.
    if (c.status) {
      EXPECT_EQ(status_text(settings, result), QString::fromUtf8(c.status)) << c.name;
    }
    // The table ends in a pending row exactly when nothing stopped it.
    EXPECT_EQ(result.rows.back().state == RowState::Pending, c.stop == BettingStop::None) << c.name;
  }
}

TEST(hit_rate_replay, 最大本金只判等开期) {
  auto settings = defaults();
  settings.max_capital = Decimal(25);
  // after a miss the loss 10 plus the next 20.205 exceeds 25
  const auto blocked = replay(settings, {M});
  EXPECT_EQ(blocked.stop, BettingStop::MaxCapital);
  // Only the settled miss remains, because the blocked period gets no row of its own.
  ASSERT_EQ(blocked.rows.size(), 1U);
  EXPECT_EQ(status_text(settings, blocked),
            QStringLiteral("资金停止：累计净亏损 10.000 元 + 下一期实际投入 20.205 元 = 30.205 "
                           "元，超过最大本金 25.000 元。"));
  EXPECT_EQ(stop_message(blocked).text,
            QStringLiteral("累计净亏损 10.000 元 + 下一期实际投入 20.205 元 = 30.205 "
                           "元，已超过最大本金 25.000 元，无法继续增加期次。"));
  // The same 30.205 fits under 40, so the replay goes on.
  settings.max_capital = Decimal(40);
  EXPECT_EQ(replay(settings, {M}).stop, BettingStop::None);

  // a limit below the first stake stops before anything is recorded
  settings.max_capital = Decimal(5);
  const auto at_once = replay(settings, {});
  EXPECT_EQ(at_once.stop, BettingStop::MaxCapital);
  EXPECT_TRUE(at_once.rows.empty());
}

TEST(hit_rate_replay, 奖金不足为无效) {
  auto settings = defaults();
  // A bonus equal to the cost of 10 leaves no gain on a hit, so the settings are refused before
  // the first row.
  settings.basis = calculator_basis(1, 5, QStringLiteral("2元"), Decimal(10));
  const auto result = replay(settings, {});
  EXPECT_EQ(result.stop, BettingStop::Invalid);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(status_text(settings, result),
            QStringLiteral("单倍奖金必须大于本期投注成本，否则命中后仍无法覆盖本期成本。"));
  EXPECT_EQ(stop_message(result).title, QStringLiteral("无法继续"));
  const auto funding = funding_assessment(settings);
  EXPECT_EQ(funding.label, QStringLiteral("当前奖金和收益目标无法生成有效的资金评估。"));
  EXPECT_EQ(funding.state, RiskState::Danger);
}

TEST(hit_rate_replay, 资金评估) {
  auto settings = defaults();
  auto funding = funding_assessment(settings);
  // The sum of twenty losing stakes. The highest single one is 4253 × 0.005 = 21.265, so the
  // stakes grow only slowly when the recovery is spread over many hits.
  EXPECT_EQ(funding.worst_capital, QStringLiteral("407.845"));
  EXPECT_EQ(funding.highest_multiple, QStringLiteral("4253（1厘）"));
  EXPECT_EQ(
      funding.label,
      QStringLiteral("按 20 期全部未中的最坏路径测算，当前停止边界内最高占用本金 407.845 元。"));
  EXPECT_EQ(funding.state, RiskState::Warning);

  // After 10 misses the other 10 of 20 could still give exactly 0.5. The 11th leaves 9 / 20 =
  // 0.45, so the path ends there with less capital tied up.
  settings.unreachable_stop = true;
  funding = funding_assessment(settings);
  EXPECT_EQ(
      funding.label,
      QStringLiteral(
          "按全部未中的最坏路径，第 11 期后命中率已数学不可达；此前最高占用本金 217.200 元。"));

  settings.unreachable_stop = false;
  // A limit of 100 cuts the path short and turns the warning into danger. The label then adds what
  // the full 20 periods would need.
  settings.max_capital = Decimal(100);
  funding = funding_assessment(settings);
  EXPECT_EQ(funding.state, RiskState::Danger);
  EXPECT_TRUE(
      funding.label.endsWith(QStringLiteral(" 若要执行到当前期数边界，预计需 407.845 元。")))
      << funding.label.toStdString();

  // Without a period limit, and with capital too large to run out, only the simulation's own bound
  // of 500 periods ends the path.
  settings.max_periods.reset();
  settings.max_capital = Decimal(1000000000);
  EXPECT_EQ(
      funding_assessment(settings).label,
      QStringLiteral(
          "已连续模拟 500 期仍未触发最大本金停止，建议同时设置最大期数，形成明确的执行边界。"));
  // With neither limit there is no boundary to assess, so the label says that instead of naming an
  // amount.
  settings.max_capital.reset();
  EXPECT_EQ(funding_assessment(settings).label,
            QStringLiteral("尚未启用最大期数或最大本金，当前方案没有有限的资金停止边界。"));
}

TEST(hit_rate_replay, 达标需中) {
  const Decimal rate = Decimal::parse("0.6");
  // Here the count is 0 once the rate is met, as with 3 of 5 at 0.6. For 2 of 5, two more hits
  // give 4/7 and fall short, and three give 5/8.
  EXPECT_EQ(remaining_periods_to_expected_rate(3, 5, rate), 0);
  EXPECT_EQ(remaining_periods_to_expected_rate(2, 5, rate), 3);
  EXPECT_EQ(remaining_periods_to_expected_rate(0, 0, rate), 1);
  // After two misses a rate of 1 can no longer be reached, yet a finite count comes back, so
  // callers cannot read it as proof that the goal is possible.
  EXPECT_EQ(remaining_periods_to_expected_rate(1, 3, Decimal(1)), 2);
}

}  // namespace hit_rate_replay_test
