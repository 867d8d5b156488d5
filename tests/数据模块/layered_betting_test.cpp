/*
 * Covers the probability helpers and the state machine behind staged betting. A stage is lost when
 * a whole group passes without a hit, which raises the stage and the number of hits required.
 * Progress is a plain value: advancing returns a new one with an action text, and the caller must
 * store it before the next step.
 */
#include "数据模块/layered_betting.h"

#include <gtest/gtest.h>

namespace layered_betting_test {

using namespace layered_betting;

TEST(layered_betting, 阶段概率与推荐期数) {
  // The chance of at least one hit: 1 - 0.5^3 = 0.875.
  EXPECT_EQ(stage_success_probability(Decimal::parse("0.5"), 3), Decimal::parse("0.875"));
  EXPECT_EQ(stage_success_probability(Decimal::parse("0.05"), 3).to_string(), "0.142625");
  // A rate above 1 counts as certainty, even with zero periods.
  EXPECT_EQ(stage_success_probability(Decimal(2), 0), Decimal(1));
  struct Case {
    double p;
    double target;
    std::optional<std::int64_t> periods;
  };
  // The smallest count reaching the target is wanted. At 0.1, 18 periods give 0.8499 and 19 give
  // 0.8649. A rate of zero or less, or a target of 1 with an uncertain rate, has no answer.
  const Case cases[] = {
      {0.5, 0.85, 3}, {0.1, 0.85, 19}, {0.5, 0.75, 2},          {0, 0.85, {}}, {0.3, 0, 1},
      {1, 0.99, 1},   {0.3, 1, {}},    {-1, 0.5, std::nullopt}, {0.5, 0.4, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recommended_stage_periods(c.p, c.target), c.periods) << c.p << " " << c.target;
  }
}

TEST(layered_betting, 进度机) {
  LayeredProgress progress;
  const auto step = [&](const char* outcome) {
    // Three periods per group, 4 hits added per failed stage, at most 6 stages.
    const auto transition = advance_layered_progress(progress, QString::fromUtf8(outcome), 3, 4, 6);
    progress = transition.progress;
    return transition;
  };
  EXPECT_EQ(step("挂").action, QStringLiteral("本组继续"));
  EXPECT_EQ(step("挂").action, QStringLiteral("本组继续"));
  const auto raised = step("挂");
  EXPECT_EQ(raised.action, QStringLiteral("升至第 2 阶段"));
  EXPECT_EQ(progress.stage, 2);
  EXPECT_EQ(progress.target_hits, 4);
  EXPECT_EQ(progress.group, 1);
  EXPECT_EQ(progress.group_period, 1);
  const auto hit = step("中");
  EXPECT_EQ(hit.action, QStringLiteral("命中，开始下一组"));
  EXPECT_EQ(progress.group, 2);
  EXPECT_EQ(progress.hit_count, 1);
  // Totals survive the rise in stage; group and period are what start over.
  EXPECT_EQ(progress.miss_count, 3);
  EXPECT_EQ(progress.completed_periods, 4);

  // a later failed stage adds to the target itself
  for (int i = 0; i < 3; ++i) step("挂");
  EXPECT_EQ(progress.stage, 3);
  EXPECT_EQ(progress.target_hits, 8);

  // An outcome other than 中 or 挂 changes nothing and has no action text.
  const auto other = advance_layered_progress(progress, QStringLiteral("和"), 3, 4, 6);
  EXPECT_EQ(other.progress, progress);
  EXPECT_TRUE(other.action.isEmpty());
}

TEST(layered_betting, 最后阶段整组未中) {
  LayeredProgress last;
  last.stage = 2;
  last.group_period = 2;
  last.target_hits = 3;
  const auto transition = advance_layered_progress(last, QStringLiteral("挂"), 2, 1, 2);
  // Stage 2 of 2 and period 2 of 2: the miss is counted, but there is no stage to rise to, so the
  // position stays where it is.
  EXPECT_TRUE(transition.stage_limit_reached);
  EXPECT_EQ(transition.action, QStringLiteral("达到最大阶段"));
  EXPECT_EQ(transition.progress.stage, 2);
  EXPECT_EQ(transition.progress.group_period, 2);
  EXPECT_EQ(transition.progress.target_hits, 3);
  EXPECT_EQ(transition.progress.miss_count, 1);
}

}  // namespace layered_betting_test
