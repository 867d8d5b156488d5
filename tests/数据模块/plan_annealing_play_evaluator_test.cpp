/*
 * Checks how a plan state is scored by replaying past draws. The first half feeds hand-made hit
 * sequences straight into _build_evaluation, so that each verdict limit can be hit exactly. The
 * fixture half replays generated histories through _build_walk_forward_samples and the public
 * evaluation calls, which must agree whether or not selections are cached. The last case covers
 * direct packages, whose baseline differs from that of digit picks.
 */
#include "数据模块/plan_annealing_play_evaluator.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace plan_annealing_play_evaluator_test {

using Samples = PlanAnnealingPlayEvaluator::WalkForwardSamples;

// Hits, baselines and strategy names run in parallel, one entry of each per validated draw, so all
// three get the same length.
Samples 样本(const std::vector<bool>& hits, double baseline, QString name = "多证据评分") {
  Samples samples;
  samples.hits = hits;
  samples.baselines.assign(hits.size(), baseline);
  for (std::size_t i = 0; i < hits.size(); ++i) samples.strategy_names.append(name);
  return samples;
}

// The values follow the member order of PlanAnnealingState. The closing 0 is the formula
// validation limit, meaning that none is set.
PlanAnnealingState 状态(int window, int points, int training = 60, int count = 2,
                        QString profile = "正式评分") {
  return {window, points, training, "多窗均衡", count, profile, 0};
}

TEST(退火评估结论, 无样本) {
  const auto e = PlanAnnealingPlayEvaluator::_build_evaluation(状态(60, 10), {});
  // With no samples the score and the miss streak take extreme values, so an empty evaluation
  // ranks behind real ones.
  EXPECT_EQ(e.score, -999.0);
  EXPECT_EQ(e.status, u"样本不足");
  EXPECT_EQ(e.max_miss_streak, 999);
  EXPECT_EQ(e.strategy_name, u"无");
  EXPECT_EQ(e.pause_recommendation, u"样本不足");
}

TEST(退火评估结论, 八十个样本才下结论) {
  // Both sequences hit every time, so only the sample count separates the two verdicts.
  const auto e79 = PlanAnnealingPlayEvaluator::_build_evaluation(
      状态(60, 120), 样本(std::vector<bool>(79, true), 0.5));
  EXPECT_EQ(e79.status, u"样本不足");
  const auto e80 = PlanAnnealingPlayEvaluator::_build_evaluation(
      状态(60, 120), 样本(std::vector<bool>(80, true), 0.5));
  EXPECT_EQ(e80.status, u"达标");
  EXPECT_EQ(e80.pause_recommendation, u"跨窗口复验");
  EXPECT_GT(e80.score, e79.score);
}

TEST(退火评估结论, 连挂超限) {
  // Baseline 0.488: longest allowed run 7, final run 5.
  std::vector<bool> hits(100, true);
  // Indices 40 to 47 are eight misses in a row, one over the limit.
  for (int i = 40; i < 48; ++i) hits[static_cast<std::size_t>(i)] = false;
  const auto broken =
      PlanAnnealingPlayEvaluator::_build_evaluation(状态(60, 120), 样本(hits, 0.488));
  EXPECT_EQ(broken.max_miss_streak, 8);
  EXPECT_EQ(broken.status, u"未达标");
  EXPECT_EQ(broken.pause_recommendation, u"暂停观察");
  hits[47] = true;  // a run of 7 is within the limit
  const auto held = PlanAnnealingPlayEvaluator::_build_evaluation(状态(60, 120), 样本(hits, 0.488));
  EXPECT_EQ(held.max_miss_streak, 7);
  EXPECT_NE(held.pause_recommendation, u"暂停观察");
}

TEST(退火评估结论, 理论周期与末尾长挂) {
  // Baseline 0.125 (exact in binary, so the mean of the baselines is too):
  // cycle 8, windows of 8 draws. Runs of 3 misses, then 11 at the end.
  std::vector<bool> hits;
  // The last hit is at index 88, so the miss at 89 joins the ten appended ones to make 11.
  for (int i = 0; i < 90; ++i) hits.push_back(i % 4 == 0);
  for (int i = 0; i < 10; ++i) hits.push_back(false);
  const auto e = PlanAnnealingPlayEvaluator::_build_evaluation(状态(60, 120), 样本(hits, 0.125));
  EXPECT_EQ(e.theory_cycle, 8);
  // The chance of at least one hit in a cycle: 1 - 0.875^8 = 0.656391, rounded to six places.
  EXPECT_DOUBLE_EQ(e.cycle_baseline_rate, 0.656391);
  // Runs of 3 stay below the cycle of 8, so only the closing run counts.
  EXPECT_EQ(e.over_cycle_miss_count, 1);
  EXPECT_GT(e.big_miss_risk, 0.0);
}

TEST(退火评估结论, 策略名取最多且先见者胜) {
  // Both names occur twice, and the one seen first wins.
  EXPECT_EQ(PlanAnnealingPlayEvaluator::_most_frequent({"甲", "乙", "乙", "甲"}, "无"), u"甲");
  EXPECT_EQ(PlanAnnealingPlayEvaluator::_most_frequent({"甲", "乙", "乙"}, "无"), u"乙");
  EXPECT_EQ(PlanAnnealingPlayEvaluator::_most_frequent({}, "多证据评分"), u"多证据评分");
}

TEST(退火评估结论, 嵌套验证上限) {
  struct 用例 {
    int window, points, formula_limit, expected;
  };
  // With no limit set, the result stays between 40 and 120 and does not exceed the validation
  // points: window 400 gives 120 with 150 points but 90 with 90. A set limit of 10 is taken as it
  // is, while 3 is raised to 8.
  for (const 用例& c : std::vector<用例>{{60, 120, 0, 40},
                                         {60, 120, 10, 10},
                                         {1, 120, 0, 40},
                                         {400, 150, 0, 120},
                                         {400, 90, 0, 90},
                                         {400, 90, 3, 8}}) {
    PlanAnnealingState state = 状态(c.window, c.points);
    state.formula_validation_limit = c.formula_limit;
    EXPECT_EQ(PlanAnnealingPlayEvaluator::_nested_validation_limit(state), c.expected)
        << c.window << "/" << c.points << "/" << c.formula_limit;
  }
}

struct 评估环境 : ::testing::Test {
  计划玩法模板 模板 = *查找计划玩法模板(QStringLiteral("不定位胆胆码"), 3);
  PlanAnnealingPlayContext 上下文() const {
    PlanAnnealingPlayContext context;
    context.star = 3;
    context.positions = {2, 3, 4};
    context.output_count = 2;
    return context;
  }
  std::vector<桌面开奖记录行> 历史 = 测试开奖行::随机五位历史(140, 2026);
  PlanAnnealingPlayEvaluator evaluator;
};

TEST_F(评估环境, 历史不够长时为空评估) {
  // A window of 140 takes up the whole history of 140 draws and leaves none to validate.
  const auto e = evaluator.evaluate_records(历史, 模板, 上下文(), 状态(140, 10, 60));
  EXPECT_EQ(e.status, u"样本不足");
  EXPECT_EQ(e.score, -999.0);
  EXPECT_EQ(e.strategy_name, u"无");
}

TEST_F(评估环境, 逐期验证并且缓存不改变结果) {
  // The returned function keeps its caches between calls, so the states below are evaluated
  // through the same one.
  auto evaluate = evaluator.build_evaluate_function(历史, 模板, 上下文());
  const auto samples =
      evaluator._build_walk_forward_samples(历史, 模板, 上下文(), 状态(60, 12), nullptr);
  ASSERT_EQ(samples.hits.size(), 12U);
  // Two digits out of ten miss one position with chance 0.8, so three positions give 1 - 0.512 =
  // 0.488.
  for (double baseline : samples.baselines) EXPECT_NEAR(baseline, 1.0 - 0.8 * 0.8 * 0.8, 1e-12);

  // States sharing selection inputs (they differ only in validation points
  // and weight profile) give what a replay without caches gives.
  for (const PlanAnnealingState& state :
       {状态(60, 12), 状态(60, 8), 状态(60, 12, 60, 2, "稳态控挂"), 状态(80, 12)}) {
    const auto cached = evaluate(state);
    EXPECT_EQ(cached, evaluator.evaluate_records(历史, 模板, 上下文(), state));
    // Repeating a state must return the same evaluation as its first call.
    EXPECT_EQ(evaluate(state), cached);
  }
}

TEST_F(评估环境, 公式融合影子只在上下文允许时生效) {
  const auto formal = evaluator.evaluate_records(历史, 模板, 上下文(), 状态(60, 12));
  auto steady = evaluator.evaluate_records(历史, 模板, 上下文(), 状态(60, 12, 60, 2, "稳态控挂"));
  // The states differ in their weight profile, so they are made equal first; everything else must
  // then match, showing that the profile had no effect.
  steady.state = formal.state;
  EXPECT_EQ(steady, formal);

  PlanAnnealingPlayContext shadow = 上下文();
  // With this flag the weight profile takes part in the selection, and the strategy name records
  // it.
  shadow.enable_formula_fusion_shadow = true;
  const auto samples = evaluator._build_walk_forward_samples(
      历史, 模板, shadow, 状态(60, 12, 60, 2, "稳态控挂"), nullptr);
  EXPECT_TRUE(samples.strategy_names.contains(u"公式融合影子:稳态控挂"));
}

TEST_F(评估环境, 计划结构体检用同一命中序列) {
  const auto result =
      evaluator.evaluate_plan_structure_shadow(历史, 模板, 上下文(), 状态(60, 12), 3);
  EXPECT_EQ(result.template_id, 模板.模板编号);
  EXPECT_EQ(result.plan_cycle, 3);
  EXPECT_EQ(result.output_count, 2);
}

TEST(退火评估直选包, 按包标签判定命中) {
  const auto plan_template = *查找计划玩法模板(QStringLiteral("直选大底"), 2);
  PlanAnnealingPlayContext context;
  context.star = 2;
  context.positions = {3, 4};
  context.output_count = 10;
  context.use_direct_packages = true;
  // Six packages are requested, yet the baseline below stays at 0.1 and does not grow to 0.6.
  context.direct_package_count = 6;
  PlanAnnealingPlayEvaluator evaluator;
  const auto rows = 测试开奖行::随机五位历史(100, 9);
  const auto samples = evaluator._build_walk_forward_samples(rows, plan_template, context,
                                                             状态(60, 10, 60, 10), nullptr);
  ASSERT_EQ(samples.hits.size(), 10U);
  // One package of ten numbers out of a hundred.
  for (double baseline : samples.baselines) EXPECT_NEAR(baseline, 0.1, 1e-9);
}

}  // namespace plan_annealing_play_evaluator_test
