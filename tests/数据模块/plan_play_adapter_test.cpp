/*
 * Checks how draw rows and a play template become scoring input, and how a plan's hits are judged
 * in cycles. PlanPlayAdapter cuts the chosen positions out of each row, builds candidates, hit
 * sets and probabilities, and turns selected labels back into displayed digits, coverage and
 * expanded numbers. PlanStructureShadowEvaluator works apart from it on a plain list of hits and
 * reports a status with a recommendation.
 */
#include "数据模块/plan_play_adapter.h"
#include "数据模块/plan_structure_shadow_evaluator.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace plan_play_adapter_test {

// Dereferences the lookup result directly, so the name must be one of the known templates.
计划玩法模板 模板(const char* name) { return *查找计划玩法模板(QString::fromUtf8(name)); }

std::vector<桌面开奖记录行> 历史(int total) { return 测试开奖行::随机五位历史(total, 77); }

// Leaves the output count, reference count and selected labels at their defaults; tests that
// depend on them set them afterwards.
PlanPlayAdapter::BuildArgs 参数(const char* name, int star, std::vector<int> positions) {
  PlanPlayAdapter::BuildArgs args;
  args.plan_template = 模板(name);
  args.star = star;
  args.position_indices = std::move(positions);
  return args;
}

TEST(玩法适配器, 输出注数) {
  PlanPlayAdapter adapter;
  auto args = 参数("大小形态", 1, {4});
  args.output_count = 2;
  // For one star the request for 2 is cut to 1.
  EXPECT_EQ(adapter.build(历史(50), args).output_count, 1);
  auto empty = 参数("直选大底", 2, {0, 1});
  empty.plan_template.候选类型 = QStringLiteral("未知类型");
  // An unknown candidate type gives no output, not an error.
  EXPECT_EQ(adapter.build(历史(50), empty).output_count, 0);
  auto big = 参数("直选大底", 2, {0, 1});
  big.output_count = 500;
  // Two stars have only 10² = 100 numbers, so 500 is cut to 100. The call below sets no count and
  // gets the default of 50.
  EXPECT_EQ(adapter.build(历史(50), big).output_count, 100);
  EXPECT_EQ(adapter.build(历史(50), 参数("直选大底", 2, {0, 1})).output_count, 50);
}

TEST(玩法适配器, 够不到位置的开奖不计入) {
  PlanPlayAdapter adapter;
  auto rows = 测试开奖行::列表({"12345", "123", "67890"});
  const auto result = adapter.build(rows, 参数("直选大底", 2, {3, 4}));
  ASSERT_EQ(result.period_hit_sets.size(), 2U);
  // Positions 3 and 4 do not exist in "123", so that row is dropped and not counted as a miss. The
  // order is turned round as well: the last input row comes first, and the hit sets line up with
  // it.
  EXPECT_EQ(result.direct_values, (QStringList{"90", "45"}));
  EXPECT_TRUE(result.period_hit_sets[0].contains("90"));
}

TEST(玩法适配器, 定位胆组合) {
  PlanPlayAdapter adapter;
  auto args = 参数("定位胆胆码", 1, {2});
  args.output_count = 2;
  args.selected_labels = QStringList{" 胆码27 "};
  const auto result = adapter.build(历史(60), args);
  // Two digits out of ten make 45 pairs, and each pair is one candidate. That is why the scoring
  // has to choose only one label for a plan of two digits.
  EXPECT_EQ(result.candidates.size(), 45);
  EXPECT_EQ(result.scoring_output_count, 1);
  EXPECT_EQ(result.scoring_candidate_type, u"定位胆组合");
  // The pair label is trimmed and split into its digits. Two of ten digits cover 0.2 of the draws
  // at this position.
  EXPECT_EQ(result.display_labels, (QStringList{"胆码2", "胆码7"}));
  EXPECT_DOUBLE_EQ(result.coverage_rate, 0.2);
  EXPECT_EQ(result.expanded_numbers, (QStringList{"胆码2", "胆码7"}));
  EXPECT_EQ(result.period_hit_sets.size(), 60U);
  EXPECT_DOUBLE_EQ(result.theoretical_probabilities.value("胆码27"), 0.2);
  args.selected_labels.reset();
  // Without a selection the first pair stands in, so there is still something to show.
  EXPECT_EQ(adapter.build(历史(60), args).display_labels, (QStringList{"胆码0", "胆码1"}));
}

TEST(玩法适配器, 直选覆盖率只数合法且不重复的号码) {
  PlanPlayAdapter adapter;
  auto args = 参数("直选大底", 3, {0, 1, 2});
  args.selected_labels = QStringList{"123", "123", "12a"};
  // The repeat counts once and "12a" is no number, which leaves 1 of 1000.
  EXPECT_DOUBLE_EQ(adapter.build(历史(30), args).coverage_rate, 0.001);
}

TEST(玩法适配器, 形态组合) {
  PlanPlayAdapter adapter;
  auto args = 参数("大小形态", 4, {0, 1, 2, 3});
  args.reference_count = 120;
  const auto result = adapter.build(历史(200), args);
  EXPECT_EQ(result.output_count, 3);
  EXPECT_EQ(result.candidates.size(), 120);
  EXPECT_EQ(result.scoring_output_count, 1);
  EXPECT_EQ(result.scoring_candidate_type, u"形态组合");
  // Only reference_count draws are used, although 200 are at hand.
  EXPECT_EQ(result.period_hit_sets.size(), 120U);
  EXPECT_EQ(result.display_labels.size(), 3);
  // Four positions with two states each make 16 shapes, and each shape stands for 5⁴ = 625
  // numbers, hence the 3 · 625 below.
  EXPECT_DOUBLE_EQ(result.coverage_rate, 3.0 / 16.0);
  EXPECT_EQ(result.expanded_numbers.size(), 3 * 625);
}

TEST(结构影子, 周期切分与样本不足) {
  const PlanStructureShadowEvaluator evaluator;
  PlanStructureShadowInput in;
  in.plan_cycle = 3;
  in.coverage = 0.2;
  in.period_hits = {false, false, true, false, false, false, true, false, false, true};
  auto result = evaluator.evaluate(in);
  // Cycles are fixed blocks of three and do not restart after a hit: FFT, FFF and TFF are
  // complete, and the tenth draw is left over. The first and third contain a hit.
  EXPECT_EQ(result.completed_cycle_count, 3);
  EXPECT_EQ(result.hit_cycle_count, 2);
  EXPECT_DOUBLE_EQ(result.period_hit_rate, 0.3);
  EXPECT_EQ(result.current_miss_streak, 0);
  EXPECT_EQ(result.validation_points, 10);

  in.plan_cycle = 9;
  in.period_hits.assign(40, false);
  for (int i = 0; i < 40; i += 4) in.period_hits[static_cast<std::size_t>(i)] = true;
  result = evaluator.evaluate(in);
  // Forty draws hold four full cycles of nine. The four draws left over form no cycle, and the
  // sample is too small for a verdict.
  EXPECT_EQ(result.completed_cycle_count, 4);
  EXPECT_EQ(result.status, u"样本不足");
  EXPECT_EQ(result.pause_recommendation, u"继续影子取样");
}

TEST(结构影子, 理论等待与连挂上限) {
  // 1 - 0.512³ is 0.865782, the chance of at least one hit within three draws.
  EXPECT_NEAR(PlanStructureShadowEvaluator::_cycle_baseline_rate(0.488, 3), 0.865782, 5e-7);
  // 1 / 0.488 is about 2.05 and is rounded up to 3.
  EXPECT_EQ(PlanStructureShadowEvaluator::_theory_waiting_cycle(0.488), 3);
  EXPECT_EQ(PlanStructureShadowEvaluator::_miss_limit(3), 10);
  // Current limit round(6.5) = 6: a final run of 7 misses fails, 6 does not.
  PlanStructureShadowInput in;
  in.plan_cycle = 3;
  in.coverage = 0.488;
  // A hit on each third draw means that all 20 cycles succeed, so only the tail added below can
  // change the verdict.
  for (int i = 0; i < 60; ++i) in.period_hits.push_back(i % 3 == 2);
  in.period_hits.insert(in.period_hits.end(), 6, false);
  const auto six = PlanStructureShadowEvaluator().evaluate(in);
  // The seventh miss opens a cycle without completing it. The cycle figures stay as they were, and
  // the current run alone tips the status.
  in.period_hits.push_back(false);
  const auto seven = PlanStructureShadowEvaluator().evaluate(in);
  EXPECT_EQ(six.current_miss_streak, 6);
  EXPECT_EQ(six.max_cycle_miss_streak, 2);
  EXPECT_EQ(six.status, u"观察");
  EXPECT_EQ(six.pause_recommendation, u"重点影子观察");
  EXPECT_EQ(seven.status, u"未达标");
  EXPECT_EQ(seven.pause_recommendation, u"降级观察");
}

TEST(结构影子, 连续三个周期未中即未达标) {
  PlanStructureShadowInput in;
  in.plan_cycle = 2;
  in.coverage = 0.3;
  for (int i = 0; i < 60; ++i) in.period_hits.push_back(true);
  // Six misses are three whole cycles in a row. The four hits after them end the current run, so
  // it cannot be what causes the failure.
  in.period_hits.insert(in.period_hits.end(), 6, false);
  in.period_hits.insert(in.period_hits.end(), 4, true);
  const auto result = PlanStructureShadowEvaluator().evaluate(in);
  EXPECT_EQ(result.max_cycle_miss_streak, 3);
  EXPECT_EQ(result.status, u"未达标");
  EXPECT_FALSE(result.usable_by_page);
  const auto dict = result.to_dict();
  // The number of keys and the first key are fixed here, so adding, dropping or reordering a field
  // has to be reflected in this test.
  EXPECT_EQ(dict.size(), 37U);
  EXPECT_EQ(dict.begin().key(), "template_id");
  EXPECT_EQ(dict["not_profile_reason"],
            "计划结构影子体检只用于开发复验，不写入页面可读取的正式退火画像。");
  EXPECT_EQ(dict["strategy_name"], "现有AI推荐");
  EXPECT_EQ(dict["cycle_cost_units"], 2);
}

}  // namespace plan_play_adapter_test
