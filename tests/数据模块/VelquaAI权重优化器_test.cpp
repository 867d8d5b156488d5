/*
 * Exercises the weight optimizer from its static helper steps up to whole runs. The helpers split
 * and sample cut points, normalise weights and list the default candidates. Whole runs turn a
 * string of '1' (hit) and '0' (miss) into bars, file them under chart labels and compare the
 * report of 优化当前图组 with figures worked out by hand from the pattern. The last tests repeat one
 * input under different segment limits, where the report must stay the same, and cancel runs
 * before and during evaluation.
 */
#include "数据模块/VelquaAI权重优化器.h"

#include "common/py_math.h"
#include "评分K线工具.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <utility>

namespace VelquaAI权重优化器测试_文件 {

using 优化器 = VelquaAI权重优化器;

// The pattern length is the number of draws, so 重复模式("10", 26) gives a chart of 26 draws. A test
// that sets a theory period has to file it under the same label 7.
VelquaAIK线组 单图组(const std::string& pattern) {
  VelquaAIK线组 group;
  group.设置(VelquaAI图表标签(7), 按命中模式(pattern));
  return group;
}

std::vector<int> 份数(const std::vector<std::vector<int>>& splits) {
  std::vector<int> out;
  for (const auto& s : splits) out.push_back(static_cast<int>(s.size()));
  return out;
}

TEST(权重优化器划分, 按占比切分并钳制占比) {
  struct 用例 {
    int points;
    double train, valid;
    std::vector<int> expect;
  };
  // Counts round down and the test part takes what is left: 81 points give 40, 20 and 21. Shares
  // out of range are pulled in: 0.05 and 0.9 act as 0.2 and 0.5, and after a training share of 0.7
  // a validation share of 0.5 shrinks to 15 points of 100. Three points still give one to each
  // part, although 3 * 0.25 rounds down to 0; two points leave all three parts empty.
  const 用例 cases[] = {
      {100, 0.5, 0.25, {50, 25, 25}}, {81, 0.5, 0.25, {40, 20, 21}}, {10, 0.5, 0.25, {5, 2, 3}},
      {3, 0.5, 0.25, {1, 1, 1}},      {2, 0.5, 0.25, {0, 0, 0}},     {100, 0.7, 0.5, {70, 15, 15}},
      {100, 0.05, 0.9, {20, 50, 30}}, {3, 0.7, 0.5, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> points(static_cast<std::size_t>(c.points));
    std::iota(points.begin(), points.end(), 80);
    const auto splits = 优化器::_划分截止点列表(points, c.train, c.valid);
    EXPECT_EQ(份数(splits), c.expect) << c.points << " " << c.train << " " << c.valid;
    // The two-point case has empty parts, and front() or back() on an empty vector is undefined.
    if (c.expect[0] > 0) {
      EXPECT_EQ(splits[0].front(), 80);  // training takes the earliest points
      EXPECT_EQ(splits[2].back(), 80 + c.points - 1);
    }
  }
}

TEST(权重优化器抽样, 位置按四舍六入五成双取整) {
  // The middle of three positions is 9 / 2 = 4.5, which rounds to the even 4 and so to point 84;
  // rounding half up would give 85.
  EXPECT_EQ(优化器::_生成截止点列表(80, 89, 3), (std::vector<int>{80, 84, 89}));
  EXPECT_EQ(优化器::_生成截止点列表(80, 81, 3), (std::vector<int>{80, 81}));  // all of them
  // An end before the start is what too short a history produces, and it yields an empty list
  // instead of an error.
  EXPECT_TRUE(优化器::_生成截止点列表(80, 79, 3).empty());
  EXPECT_EQ(优化器::_生成截止点列表(0, 999, 240).size(), 240u);
}

TEST(权重优化器规范化, 总和为一百且余数加到最大项) {
  const QStringList& dims = VelquaAI规则评分器::维度名称列表();
  auto sum = [](const VelquaAI权重映射& w) {
    double s = 0;
    for (const auto& [k, v] : w) s += v;
    return s;
  };
  // 100 / 3 rounds to 33.333333 three times, which adds up to 99.999999; the missing 0.000001 goes
  // to the first of the tied entries. The name that is no dimension is dropped before scaling, so
  // its 50 does not dilute the rest, and absent dimensions come back as 0.
  const auto thirds = 优化器::_规范化权重({{dims[2], 1}, {dims[5], 1}, {dims[9], 1}, {"其他", 50}});
  ASSERT_EQ(thirds.size(), 10u);
  EXPECT_DOUBLE_EQ(读取权重(thirds, dims[0]), 0.0);
  EXPECT_DOUBLE_EQ(读取权重(thirds, dims[2]), 33.333334);  // first of the equal largest
  EXPECT_DOUBLE_EQ(读取权重(thirds, dims[5]), 33.333333);
  EXPECT_NEAR(sum(thirds), 100.0, 1e-9);
  // Nothing positive: the formal table stands in.
  const auto fallback = 优化器::_规范化权重({{dims[0], -5}, {dims[1], 0}});
  EXPECT_EQ(fallback, 优化器::_规范化权重(VelquaAI规则评分器::内置启用权重()));
  // A fixed number is checked too, since the line above compares two results of the same function.
  EXPECT_DOUBLE_EQ(读取权重(fallback, dims[1]), 19.0);
}

TEST(权重优化器, 默认六个候选各自合计一百且首个是正式权重) {
  const auto list = 优化器::_生成默认候选权重列表();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].first, QStringLiteral("V2.0当前固定权重"));
  EXPECT_EQ(list[0].second, VelquaAI规则评分器::内置启用权重());
  EXPECT_EQ(list[3].first, QStringLiteral("V2.1候选C_指标共振优先"));
  EXPECT_DOUBLE_EQ(读取权重(list[3].second, QStringLiteral("指标分组共振")), 16.0);
  for (const auto& [name, weights] : list) {
    double s = 0;
    for (const auto& [k, v] : weights) s += v;
    EXPECT_DOUBLE_EQ(s, 100.0) << name.toStdString();
  }
}

TEST(权重优化器, 样本不足的各种情形给出各自结论) {
  const 优化器 opt;
  struct 用例 {
    VelquaAIK线组 group;
    QString conclusion;
  };
  VelquaAIK线组 only_empty;
  only_empty.设置(VelquaAI图表标签(1), {});
  // The limits lie at 26 and 82 draws. 27 draws pass the first check but still have no usable cut
  // points. 82 draws offer points 80 and 81, one short of the three that the split needs.
  const 用例 cases[] = {
      {{}, QStringLiteral("当前没有可优化的 K 线组。")},
      {only_empty, QStringLiteral("当前 K 线组为空，无法优化权重。")},
      {单图组(重复模式("10", 26)),
       QStringLiteral("有效历史只有 26 期，暂不足以做训练、验证、独立测试三段优化。")},
      {单图组(重复模式("10", 27)),
       QStringLiteral("可用历史截止点不足，无法同时完成训练、验证和独立测试。")},
      {单图组(重复模式("10", 82)),
       QStringLiteral("可用历史截止点不足，无法同时完成训练、验证和独立测试。")},
  };
  for (const auto& c : cases) {
    const auto r = opt.优化当前图组(c.group);
    EXPECT_EQ(r.状态, QStringLiteral("样本不足"));
    EXPECT_EQ(r.结论, c.conclusion);
    EXPECT_EQ(r.回测模式, QStringLiteral("未执行"));
    EXPECT_EQ(r.预热期数, 0);
    EXPECT_TRUE(r.候选结果列表.empty());
    EXPECT_TRUE(r.推荐候选名称.isEmpty());
  }
  // Even a run that is turned down reports the first and last issue it was given.
  const auto short_one = opt.优化当前图组(单图组(重复模式("10", 26)));
  EXPECT_EQ(short_one.起始期, QStringLiteral("20240001"));
  EXPECT_EQ(short_one.截止期, QStringLiteral("20240026"));
}

TEST(权重优化器, 八十三期给出一比一比一的三个截止点) {
  // 83 draws are the smallest history that completes: points 80, 81 and 82 go one to each part. A
  // single test sample is too few to recommend anything.
  const auto r = 优化器().优化当前图组(单图组(重复模式("10", 83)));
  EXPECT_EQ(r.状态, QStringLiteral("已完成"));
  EXPECT_EQ(r.预热期数, 80);
  EXPECT_EQ(r.总截止点数, 3);
  EXPECT_EQ(r.测试截止点数, 1);
  EXPECT_EQ(r.起始期, QStringLiteral("20240080"));  // the bar before cut point 80
  ASSERT_FALSE(r.候选结果列表.empty());
  EXPECT_EQ(r.候选结果列表[0].结论,
            QStringLiteral("独立测试样本偏少，只记录结果，不建议替换当前权重。"));
  EXPECT_TRUE(r.推荐候选名称.isEmpty());
}

// One chart hitting every other draw: each candidate must pick it, so every
// split's figures follow from the pattern and the theory period alone.
struct 单图用例 {
  double period;
  // The hit rate expected by theory, 1 / period: 0.5 for period 2 and 0.25 for period 4.
  double base;
  bool passes;
  QString report_conclusion;
};

class 单图优化 : public ::testing::TestWithParam<单图用例> {};

TEST_P(单图优化, 分区统计与结论由命中模式决定) {
  const auto& c = GetParam();
  VelquaAI权重优化参数 args;
  args.理论周期映射[VelquaAI图表标签(7)] = c.period;
  const auto r = 优化器().优化当前图组(单图组(重复模式("10", 200)), args);
  ASSERT_EQ(r.状态, QStringLiteral("已完成"));
  EXPECT_EQ(r.回测模式, QStringLiteral("完整回测"));
  EXPECT_EQ(r.总截止点数, 120);  // 80 .. 199
  // The default shares put 60 of the 120 points in training and 30 in each of the other two parts.
  EXPECT_EQ((std::vector<int>{r.训练截止点数, r.验证截止点数, r.测试截止点数}),
            (std::vector<int>{60, 30, 30}));
  EXPECT_EQ(r.划分说明, QStringLiteral("按时间先后划分：训练 60 点、验证 30 点、独立测试 30 "
                                       "点；每个截止点只读取它之前的数据。"));
  ASSERT_EQ(r.候选结果列表.size(), 6u);
  // All candidates tie; the formal table, first in input order, wins.
  EXPECT_EQ(r.验证优胜候选名称, QStringLiteral("V2.0当前固定权重"));
  EXPECT_EQ(r.候选结果列表[0].权重版本, QStringLiteral("V2.0"));
  EXPECT_EQ(r.候选结果列表[1].权重版本, QStringLiteral("V2.1候选"));
  const auto& v = r.候选结果列表[0].验证统计;
  EXPECT_EQ(v.分区名称, QStringLiteral("验证集"));
  EXPECT_EQ(v.样本数, 30);
  // The pattern alternates, so 30 consecutive points hold 15 hits and two misses never follow each
  // other.
  EXPECT_EQ(v.命中数, 15);
  EXPECT_DOUBLE_EQ(v.命中率, 0.5);
  EXPECT_DOUBLE_EQ(v.理论基准率, c.base);
  EXPECT_DOUBLE_EQ(v.超额命中率, 0.5 - c.base);
  EXPECT_EQ(v.最大连续未中, 1);
  EXPECT_EQ(v.起始期, QStringLiteral("20240140"));  // before cut point 140
  EXPECT_EQ(r.候选结果列表[0].是否通过独立测试, c.passes);
  // For base 0.25 this is 25 + 6.25 - 0.05 = 31.2; for base 0.5 both products vanish and -0.05
  // remains.
  EXPECT_DOUBLE_EQ(r.候选结果列表[0].验证评分,
                   py_math::round_half_even(100 * (0.5 - c.base) + 25 * (0.5 - c.base) - 0.05, 6));
  EXPECT_EQ(r.结论, c.report_conclusion);
  if (c.passes) {
    EXPECT_EQ(r.推荐候选名称, QStringLiteral("V2.0当前固定权重"));
    EXPECT_EQ(r.推荐权重映射, 优化器::_规范化权重(VelquaAI规则评分器::内置启用权重()));
    EXPECT_EQ(r.候选结果列表[0].结论,
              QStringLiteral("验证集超额 25.00%，独立测试超额 25.00%，可进入下一轮观察。"));
  } else {
    EXPECT_TRUE(r.推荐候选名称.isEmpty());
    EXPECT_TRUE(r.推荐权重映射.empty());
  }
  const auto dict = r.转字典();
  EXPECT_EQ(dict["候选结果列表"].size(), 6u);
  EXPECT_EQ(dict.begin().key(), "状态");
}

// The chart hits half of the time. Period 2 expects just that, so the excess is 0 and the winner
// is not recommended; period 4 expects 25%, which leaves an excess of 25% and lets it pass.
INSTANTIATE_TEST_SUITE_P(
    周期, 单图优化,
    ::testing::Values(
        单图用例{2.0, 0.5, false,
                 QStringLiteral("验证优胜是“V2.0当前固定权重”，但独立测试未达替换条件。当前 V2.0 "
                                "权重应继续保留，不能因为训练段好看就直接升级。")},
        单图用例{4.0, 0.25, true,
                 QStringLiteral("当前 V2.0 固定权重仍是验证优胜并通过独立测试，本轮无需调整。")}));

TEST(权重优化器, 抽样回测只评估上限个截止点) {
  VelquaAI权重优化参数 args;
  // 300 draws have 220 cut points, 80 to 299, so the limit of 40 really takes effect.
  args.完整回测 = false;
  args.最大回测点数 = 40;
  args.候选权重列表 = {{QStringLiteral("只看数据质量"), {{QStringLiteral("数据质量"), 1}}}};
  const auto r = 优化器().优化当前图组(单图组(重复模式("10", 300)), args);
  EXPECT_EQ(r.回测模式, QStringLiteral("抽样回测40点"));
  EXPECT_EQ(r.总截止点数, 40);
  ASSERT_EQ(r.候选结果列表.size(), 1u);
  // Being first in the list does not make a candidate the formal table: this one still gets the
  // candidate version. Its single weight of 1 is scaled to 100.
  EXPECT_EQ(r.候选结果列表[0].权重版本, QStringLiteral("V2.1候选"));
  EXPECT_DOUBLE_EQ(读取权重(r.候选结果列表[0].权重映射, QStringLiteral("数据质量")), 100.0);
}

// Several charts whose hit patterns differ, so candidates pick different
// charts at different cut points and the order of samples matters.
VelquaAIK线组 多图组() {
  VelquaAIK线组 group;
  // The hit rates are 1/2, 1/3, 1/4 and 2/3, and 230 draws give 150 cut points.
  const char* units[] = {"10", "100", "1000", "110"};
  for (int c = 0; c < 4; ++c) {
    group.设置(VelquaAI图表标签(c), 按命中模式(重复模式(units[c], 230)));
  }
  return group;
}

TEST(权重优化器, 并行评估与单次顺序评估的报告完全相同) {
  for (const bool full : {true, false}) {
    VelquaAI权重优化参数 args;
    for (int c = 0; c < 4; ++c) args.理论周期映射[VelquaAI图表标签(c)] = 2.0 + c;
    args.完整回测 = full;
    // Below the 150 available points, so the sampled pass works on a real subset.
    args.最大回测点数 = 97;
    std::vector<std::pair<int, int>> progress;
    std::mutex mutex;
    // The callback can run on several worker threads at once, so the vector is guarded.
    args.进度 = [&](int done, int total) {
      std::lock_guard lock(mutex);
      progress.emplace_back(done, total);
    };
    // One segment gives the sequential report that the later runs are measured against.
    args.最多分段数 = 1;
    const auto serial = 优化器().优化当前图组(多图组(), args);
    ASSERT_EQ(serial.状态, QStringLiteral("已完成"));
    // 1000 asks for more segments than there are cut points.
    for (const int runs : {0, 3, 1000}) {
      args.最多分段数 = runs;
      // The serial run, or the previous limit, has filled the vector through the same callback.
      progress.clear();
      const auto parallel = 优化器().优化当前图组(多图组(), args);
      EXPECT_EQ(parallel, serial) << runs << " " << full;
      // The text form also exposes differences in key order or number formatting.
      EXPECT_EQ(parallel.转字典().dump(), serial.转字典().dump());
      // Progress rises, once per percent at most, and ends at the total.
      ASSERT_FALSE(progress.empty());
      EXPECT_LE(progress.size(), 100u);
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
      EXPECT_EQ(progress.back(), std::make_pair(serial.总截止点数, serial.总截止点数));
    }
  }
}

TEST(权重优化器, 运行中取消则在后续截止点前停止) {
  取消令牌 token;
  VelquaAI权重优化参数 args;
  int calls = 0;
  args.进度 = [&](int, int) {
    if (++calls == 2) token.请求取消();
  };
  EXPECT_THROW(优化器().优化当前图组(多图组(), args, token), 任务已取消);
  // Points already under way finish; the rest are never scored.
  EXPECT_GE(calls, 2);
  EXPECT_LT(calls, 50);
}

TEST(权重优化器, 取消后在下一个样本前停止) {
  取消令牌 token;
  // The chart is long enough to be evaluated, so the exception comes from the token and not from a
  // short history.
  token.请求取消();
  EXPECT_THROW(优化器().优化当前图组(单图组(重复模式("10", 200)), {}, token), 任务已取消);
}

}  // namespace VelquaAI权重优化器测试_文件
