/*
 * Checks how stored predictions are judged against theory. Records are filtered by lottery and
 * play, their settled results are counted for each observation length, and the hit rate is
 * compared with 1 / period through a z score. From the lengths the evaluator picks one to focus on
 * and words the overall state and conclusion. Most tests use 样本, which builds records whose counts
 * can be checked by hand.
 */
#include "数据模块/VelquaAI真实成绩评估器.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// `count` records of one play, the first `hits` of them hits at `length`.
std::vector<VelquaAI预测记录> 样本(int count, int hits, double period = 10.0,
                                   const QString& length = QStringLiteral("1"),
                                   const QString& code = QStringLiteral("ffc")) {
  std::vector<VelquaAI预测记录> out;
  for (int i = 0; i < count; ++i) {
    VelquaAI预测记录 r;
    r.彩种代码 = code;
    r.玩法标识 = QStringLiteral("p");
    r.理论周期 = period;
    // Creation times rise with the index, so the hits are the oldest records and the misses the
    // newest.
    r.创建时间 = 1000.0 + i;
    r.命中结果映射 = {{length, i < hits}};
    out.push_back(r);
  }
  return out;
}

const VelquaAI真实成绩评估器 evaluator;

TEST(VelquaAI真实成绩评估器, 没有记录或没有匹配记录时暂无样本) {
  // An empty list and a filter that matches none of the five records must lead to the same report.
  for (const auto& report : {evaluator.评估预测记录列表({}),
                             evaluator.评估预测记录列表(样本(5, 1), QStringLiteral("其它"))}) {
    EXPECT_EQ(report.状态, "暂无样本");
    EXPECT_EQ(report.综合状态, "暂无样本");
    EXPECT_EQ(report.有效样本数, 0);
    EXPECT_EQ(report.结论, "暂无真实预测成绩，先正常使用软件积累样本。");
    EXPECT_TRUE(report.周期评估列表.empty());
  }
}

TEST(VelquaAI真实成绩评估器, 尚未结算时等待结算) {
  auto records = 样本(4, 0);
  // An empty optional marks a result that is not settled yet: the record counts towards the total
  // but not as a sample.
  for (auto& r : records) r.命中结果映射 = {{QStringLiteral("1"), std::nullopt}};
  const auto report =
      evaluator.评估预测记录列表(records, QStringLiteral("ffc"), QStringLiteral("p"));
  EXPECT_EQ(report.状态, "等待结算");
  EXPECT_EQ(report.总记录数, 4);
  EXPECT_EQ(report.周期评估列表.size(), 3u);
  EXPECT_EQ(report.周期评估列表[0].结论, "1期尚无已结算样本。");
}

TEST(VelquaAI真实成绩评估器, 百个样本基准一成的z分数状态) {
  struct Case {
    int hits;
    double z;
    const char* state;
    const char* overall;
  };
  // With 100 samples and a rate of 0.1 the deviation is sqrt(100 * 0.1 * 0.9) = 3, so 16 hits give
  // (16 - 10) / 3 = 2. The line between normal variation and an advantage lies between 1.333 and
  // 1.667.
  const Case cases[] = {{16, 2.0, "真实表现有优势", "真实单期有优势"},
                        {15, 1.667, "真实表现有优势", "真实单期有优势"},
                        {14, 1.333, "接近理论波动", "接近理论"},
                        {4, -2.0, "真实表现偏弱", "真实单期偏弱"}};
  for (const auto& c : cases) {
    const auto report = evaluator.评估预测记录列表(样本(100, c.hits));
    const auto& one = report.周期评估列表[0];
    EXPECT_EQ(one.z分数, c.z) << c.hits;
    EXPECT_EQ(one.状态, c.state) << c.hits;
    EXPECT_EQ(one.期望命中数, 10.0);
    EXPECT_EQ(report.综合状态, c.overall);
    EXPECT_EQ(report.状态, "已评估");
  }
  const auto report = evaluator.评估预测记录列表(样本(100, 16));
  EXPECT_EQ(report.周期评估列表[0].结论,
            "1期样本 100 条，真实 16.0%，理论 10.0%，超额 6.0%，z=2.00，真实表现有优势。");
  EXPECT_EQ(report.结论,
            "重点看 1 期：真实命中 16/100，命中率 16.0%，理论基准 10.0%，超额 "
            "6.0%，状态为真实表现有优势。");
  // The 16 hits come first, so the 84 misses after them are both the longest run and the current
  // one.
  EXPECT_EQ(report.周期评估列表[0].最大连续未中, 84);
  EXPECT_EQ(report.周期评估列表[0].最近连续未中, 84);
}

TEST(VelquaAI真实成绩评估器, 样本不足三十时不判断方向) {
  // Even 29 hits out of 29 are not judged; the thirtieth sample makes the difference.
  EXPECT_EQ(evaluator.评估预测记录列表(样本(29, 29)).周期评估列表[0].状态, "样本积累中");
  EXPECT_EQ(evaluator.评估预测记录列表(样本(29, 29)).综合状态, "样本积累中");
  EXPECT_EQ(evaluator.评估预测记录列表(样本(30, 30)).周期评估列表[0].状态, "真实表现有优势");
  // A minimum of 1 is raised to 5.
  EXPECT_EQ(VelquaAI真实成绩评估器(1, 0.1, -1).最小判断样本数(), 5);
}

TEST(VelquaAI真实成绩评估器, 无理论基准时z为零) {
  // None of these periods gives a usable rate, so even 50 hits out of 50 must not count as an
  // advantage.
  for (const double period : {0.0, -3.0, double(INFINITY)}) {
    const auto report = evaluator.评估预测记录列表(样本(50, 50, period));
    ASSERT_FALSE(report.周期评估列表.empty());
    const auto& one = report.周期评估列表[0];
    EXPECT_EQ(one.z分数, 0.0);
    EXPECT_EQ(one.理论基准率, 0.0);
    EXPECT_EQ(one.状态, "接近理论波动");
  }
}

TEST(VelquaAI真实成绩评估器, 没有一期样本时关注样本最多的长度) {
  auto records = 样本(40, 0, 10.0, QStringLiteral("3"));
  for (auto& r : records) r.命中结果映射.push_back({QStringLiteral("5"), false});
  // Length 1 appears once but unsettled, so it has no samples and cannot be the focus. Lengths 3
  // and 5 tie at 40, and 3 is chosen. Its z score is (0 - 4) / sqrt(3.6), about -2.1.
  records.front().命中结果映射.push_back({QStringLiteral("1"), std::nullopt});
  const auto report = evaluator.评估预测记录列表(records);
  EXPECT_EQ(report.有效样本数, 40);
  EXPECT_EQ(report.综合状态, "真实单期偏弱");
  EXPECT_TRUE(report.结论.startsWith(QStringLiteral("重点看 3 期")));
  EXPECT_EQ(report.周期评估列表[0].样本数, 0);
}

TEST(VelquaAI真实成绩评估器, 观察期数去重排序) {
  // The zero is dropped and the repeated 1 is merged.
  const auto report = evaluator.评估预测记录列表(样本(3, 1), {}, {}, {0, 1, 1, 3});
  ASSERT_EQ(report.周期评估列表.size(), 2u);
  EXPECT_EQ(report.周期评估列表[0].观察期数, 1);
  EXPECT_EQ(report.周期评估列表[1].观察期数, 3);
}

TEST(VelquaAI真实成绩评估器, 按玩法分组按样本数排序) {
  auto records = 样本(3, 1, 10.0, QStringLiteral("1"), QStringLiteral("a"));
  const auto more = 样本(8, 1, 10.0, QStringLiteral("1"), QStringLiteral("b"));
  records.insert(records.end(), more.begin(), more.end());
  // A limit of 0 still returns one report, and it is the play with 8 records although the play
  // with 3 comes first in the input.
  const auto reports = evaluator.按玩法生成评估报告列表(records, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].彩种代码, "b");
  EXPECT_EQ(evaluator.按玩法生成评估报告列表(records).size(), 2u);
  EXPECT_EQ(reports[0].转字典().begin().key(), "状态");
}

}  // namespace
