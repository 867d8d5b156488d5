/*
 * Checks the replay that turns a list of hit and miss marks into a ledger and a forecast for the
 * next period. A test sets the odds, feeds in marks oldest first, then reads the rows, the next
 * stake and the texts built from the result. Recording stops being allowed in three cases: the
 * target is reached, the capital limit is passed, or no multiplier can pay.
 */
#include "数据模块/target_hits_replay.h"

#include <gtest/gtest.h>

namespace target_hits_replay_test {

using namespace target_hits_replay;

constexpr BetResult H = BetResult::Hit;
constexpr BetResult M = BetResult::Miss;

TargetHitsSettings defaults() {
  TargetHitsSettings settings;
  settings.odds = Decimal::parse("19.8");
  return settings;
}

TEST(target_hits_replay, 默认无记录) {
  const auto result = replay(defaults(), {});
  EXPECT_EQ(金额文本(result.config.base_cost), QStringLiteral("10.000"));
  EXPECT_EQ(金额文本(result.config.single_bonus), QStringLiteral("19.800"));
  ASSERT_TRUE(result.next);
  EXPECT_EQ(result.next->multiplier, 1);
  EXPECT_EQ(金额文本(result.next->current_stake), QStringLiteral("10.000"));
  EXPECT_EQ(risk_text(result), QStringLiteral("下一期占用本金约 10.000 元。"));
  EXPECT_EQ(status_text(result),
            QStringLiteral("试演只记录中挂事件，不会提交真实订单；实际执行仍受方案硬风控约束。"));
  EXPECT_TRUE(result.can_record());
}

TEST(target_hits_replay, 挂挂中中的账本) {
  struct Step {
    std::int64_t multiplier;
    const char *stake, *payout, *period_profit, *cumulative;
    std::int64_t remaining;
    const char* next_occupation;  // after this period; nullptr once completed
  };
  // The occupation is the loss so far plus the next stake. After two misses it is 20 + 20 = 40.
  // The double stake then pays 39.6, so the total is -20 - 20 + 39.6 = -0.4, and the next period
  // ties up 0.4 + 10 = 10.4.
  const Step steps[] = {
      {1, "10.000", "0.000", "-10.000", "-10.000", 2, "20.000"},
      {1, "10.000", "0.000", "-10.000", "-20.000", 2, "40.000"},
      {2, "20.000", "39.600", "19.600", "-0.400", 1, "10.400"},
      {1, "10.000", "19.800", "9.800", "9.400", 0, nullptr},
  };
  const BetResults marks = {M, M, H, H};
  const auto full = replay(defaults(), marks);
  ASSERT_EQ(full.rows.size(), 4U);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& row = full.rows[i];
    const auto& step = steps[i];
    EXPECT_EQ(row.multiplier, step.multiplier) << i;
    EXPECT_EQ(金额文本(row.stake), QString::fromUtf8(step.stake)) << i;
    EXPECT_EQ(金额文本(row.payout), QString::fromUtf8(step.payout)) << i;
    EXPECT_EQ(金额文本(row.period_profit), QString::fromUtf8(step.period_profit)) << i;
    EXPECT_EQ(金额文本(row.cumulative_profit), QString::fromUtf8(step.cumulative)) << i;
    EXPECT_EQ(row.remaining_hits, step.remaining) << i;
    // The forecast describes only the period after the last mark, so each prefix is replayed to
    // see it at that step.
    const auto partial = replay(defaults(), BetResults(marks.begin(), marks.begin() + i + 1));
    if (step.next_occupation) {
      EXPECT_EQ(金额文本(partial.next_occupation), QString::fromUtf8(step.next_occupation)) << i;
    } else {
      EXPECT_FALSE(partial.next);
    }
  }
  EXPECT_TRUE(full.completed);
  EXPECT_FALSE(full.can_record());
  EXPECT_EQ(risk_text(full), QString());
  EXPECT_EQ(status_text(full), QStringLiteral("本轮已达到目标命中次数；重置后开始下一轮。"));
}

TEST(target_hits_replay, 最大本金阻止下一期) {
  auto settings = defaults();
  settings.max_capital = Decimal(30);
  const auto blocked = replay(settings, {M, M});
  EXPECT_TRUE(blocked.blocked);
  EXPECT_FALSE(blocked.can_record());
  EXPECT_EQ(risk_text(blocked),
            QStringLiteral("下一期占用本金约 40.000 元。已超过最大本金，不能继续试演。"));
  // The limit is inclusive: an occupation of 40 passes at 40 and is blocked at 30. An unset limit
  // blocks nothing here.
  settings.max_capital = Decimal(40);
  EXPECT_TRUE(replay(settings, {M, M}).can_record());
  settings.max_capital.reset();
  EXPECT_TRUE(replay(settings, {M, M}).can_record());
}

TEST(target_hits_replay, 赔率不足没有下一期) {
  auto settings = defaults();
  settings.odds = Decimal(10);
  const auto result = replay(settings, {M});
  // At odds of 10 a hit returns just the 10.000 staked, so no multiplier can gain and even the
  // given miss gets no row.
  EXPECT_TRUE(result.rows.empty());
  EXPECT_FALSE(result.next);
  EXPECT_FALSE(result.can_record());
  EXPECT_EQ(risk_text(result), QString());
}

}  // namespace target_hits_replay_test
