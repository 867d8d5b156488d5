/*
 * Checks an engine that takes the digits at chosen draw positions, builds a space of candidate
 * numbers and cuts it into labelled packages by rotating recipes. A build also returns the drawn
 * values and, in parallel to them, one set per draw with the labels of the packages that hit. The
 * cases cover the full space, overlapping and duplicate packages, and the reduced space used for
 * four positions.
 */
#include "数据模块/direct_candidate_package_engine.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace direct_candidate_package_engine_test {

using Engine = DirectCandidatePackageEngine;

TEST(直选候选包, 配方轮转) {
  // Five styles take turns and the suffix counts the rounds, so index 5 starts round two as 均衡包2.
  const auto recipes = Engine::_package_recipes(7);
  ASSERT_EQ(recipes.size(), 7U);
  QStringList names;
  for (const auto& r : recipes) names.append(r.name);
  EXPECT_EQ(names, (QStringList{"均衡包1", "二位优先包1", "位置优先包1", "分散优先包1",
                                "证据集中包1", "均衡包2", "二位优先包2"}));
  EXPECT_DOUBLE_EQ(recipes[5].diversity_weight, 3.05);
  EXPECT_DOUBLE_EQ(recipes[6].diversity_weight, 2.65);
  EXPECT_DOUBLE_EQ(recipes[6].pair_weight, 0.55);
  // The key joins a size pattern and a parity pattern, digit by digit: 0 is small and even, 5 and
  // 9 are big and odd.
  EXPECT_EQ(Engine::_shape_key("059"), u"小大大|偶奇奇");
}

TEST(直选候选包, 三位全量空间与包) {
  Engine engine;
  Engine::BuildArgs args;
  args.star = 3;
  args.position_indices = {0, 1, 2};
  args.package_size = 50;
  args.package_count = 4;
  const auto result = engine.build(测试开奖行::随机五位历史(300, 9), args);
  // Three positions give 10 × 10 × 10 = 1000 numbers, and a package of 50 therefore covers 0.05 of
  // them.
  EXPECT_EQ(result.candidate_space_size, 1000);
  EXPECT_EQ(result.compression_summary, u"全量候选空间1000注");
  ASSERT_EQ(result.packages.size(), 4U);
  const auto& first = result.packages.front();
  EXPECT_EQ(first.label, u"直选包01");
  EXPECT_EQ(result.packages[3].label, u"直选包04");
  EXPECT_DOUBLE_EQ(first.coverage_rate, 0.05);
  EXPECT_EQ(first.evidence_summary, u"位置证据+二位证据；50注/1000空间；均衡包1");
  EXPECT_EQ(first.numbers.size(), 50);
  EXPECT_TRUE(std::is_sorted(first.numbers.begin(), first.numbers.end()));
  EXPECT_EQ(result.candidates.size(), 4);
  EXPECT_EQ(result.candidate_type, u"直选候选包");
  EXPECT_EQ(result.scoring_output_count, 1);
  EXPECT_EQ(result.period_hit_sets.size(), 300U);
  // Every draw's hit set names exactly the packages holding its number.
  for (std::size_t i = 0; i < result.period_hit_sets.size(); ++i) {
    for (const auto& package : result.packages) {
      EXPECT_EQ(result.period_hit_sets[i].contains(package.label),
                package.numbers.contains(result.direct_values[static_cast<qsizetype>(i)]));
    }
  }
}

TEST(直选候选包, 两个包都含的号码两个都中) {
  Engine engine;
  Engine::BuildArgs args;
  // Two positions leave 100 numbers, so two packages of 60 must share at least 60 + 60 − 100 = 20.
  args.star = 2;
  args.position_indices = {3, 4};
  args.package_size = 60;
  args.package_count = 3;
  const auto result = engine.build(测试开奖行::随机五位历史(200, 4), args);
  ASSERT_GE(result.packages.size(), 2U);
  const auto& a = result.packages[0].numbers;
  const auto& b = result.packages[1].numbers;
  // 60 + 60 of 100 numbers overlap: find a drawn value held by both.
  std::optional<std::size_t> draw;
  for (std::size_t i = 0; i < result.period_hit_sets.size() && !draw; ++i) {
    const QString& value = result.direct_values[static_cast<qsizetype>(i)];
    if (a.contains(value) && b.contains(value)) draw = i;
  }
  // Fatal on purpose, because the checks below dereference draw.
  ASSERT_TRUE(draw);
  EXPECT_TRUE(result.period_hit_sets[*draw].contains(result.packages[0].label));
  EXPECT_TRUE(result.period_hit_sets[*draw].contains(result.packages[1].label));
}

TEST(直选候选包, 重复的包被拒绝) {
  Engine engine;
  Engine::BuildArgs args;
  args.star = 2;
  args.position_indices = {0, 1};
  args.package_size = 1000;  // limited to the 100 numbers of the space
  args.package_count = 5;
  const auto result = engine.build(测试开奖行::随机五位历史(80, 5), args);
  EXPECT_EQ(result.package_size, 100);
  // One package already holds the whole space, so a further one could only repeat it. The build
  // returns fewer packages than the five asked for.
  ASSERT_EQ(result.packages.size(), 1U);
  EXPECT_EQ(result.packages.front().label, u"直选包01");
}

TEST(直选候选包, 高星压缩空间) {
  Engine engine;
  Engine::BuildArgs args;
  args.star = 4;
  args.position_indices = {1, 2, 3, 4};
  args.package_size = 200;
  args.package_count = 6;
  const auto rows = 测试开奖行::随机五位历史(300, 6);
  const auto result = engine.build(rows, args);
  // The full space would be 10000 numbers. The upper bound shows that it was reduced, and the
  // lower one equals the 6 × 200 numbers asked for.
  EXPECT_LE(result.candidate_space_size, 6000);
  EXPECT_GE(result.candidate_space_size, 1200);
  EXPECT_TRUE(result.compression_summary.startsWith(u"高星压缩候选空间"));
  EXPECT_TRUE(result.compression_summary.endsWith(u"注/完整10000注"));
  EXPECT_EQ(result.packages.size(), 6U);
  for (const auto& p : result.packages) EXPECT_EQ(p.numbers.size(), 200);
  // A five-digit draw has no index 9. The result is an empty string, not a partial value made from
  // the valid index 0.
  EXPECT_EQ(Engine::_extract_direct_value(rows.front(), {0, 9}), QString());
}

}  // namespace direct_candidate_package_engine_test
