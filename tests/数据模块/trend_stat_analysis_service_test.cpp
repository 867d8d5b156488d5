/*
 * Checks the statistics drawn from a series of bars: hit rate against theory, streaks, windows,
 * segments and the verdict texts. The helpers turn hit flags into omission bars, oldest first, and
 * pass them with a theory cycle to the service, so a test states only flags and a cycle. The
 * expected levels come from sample size, the number of cycles covered, the normal fluctuation band
 * and the current run of misses.
 */
#include "数据模块/trend_stat_analysis_service.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Omission bars from hit flags, oldest first.
彩票K线列表 序列(const std::vector<bool>& hits) {
  彩票K线列表 out;
  double omission = 0;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    // A hit resets the counter to 0, so the flags hit, miss, miss become 0, 1, 2 and a hit can be
    // read back as a zero.
    omission = hits[i] ? 0 : omission + 1;
    彩票K线 bar;
    bar.issue = QString::number(1000 + i);
    bar.metric_name = "号码遗漏1";
    bar.value = bar.close = omission;
    out.push_back(bar);
  }
  return out;
}

// n draws with `hits` hits spread evenly, ending with `tail_misses` misses.
std::vector<bool> 均匀(int n, int hits, int tail_misses = 0) {
  std::vector<bool> flags(static_cast<std::size_t>(n), false);
  const int body = n - tail_misses;
  // Integer division spaces the hits: 30 in 120 land on 0, 4, 8 up to 116. The spacing itself can
  // add misses after the last hit, so the closing run may exceed tail_misses. Hits must not
  // outnumber the body, or two would share a slot.
  for (int h = 0; h < hits; ++h) flags[static_cast<std::size_t>(h * body / hits)] = true;
  return flags;
}

TrendStatAnalysisResult 分析(const std::vector<bool>& flags, QVariant cycle, long long unit = 0,
                             long long space = 0) {
  TrendStatAnalysisOptions options;
  options.theory_cycle = std::move(cycle);
  options.unit_count = unit;
  options.total_space = space;
  return TrendStatAnalysisService().analyze(序列(flags), "3", options);
}

TEST(趋势统计分析, 没有K线) {
  const auto r = 分析({}, 10.0);
  EXPECT_EQ(r.sample_count, 0);
  EXPECT_EQ(r.start_issue, "--");
  EXPECT_EQ(r.end_issue, "--");
  EXPECT_EQ(r.object_name, "3");
  EXPECT_EQ(r.position_name, "--");
  EXPECT_EQ(r.wave_tolerance, 0.0);
  EXPECT_TRUE(r.hit_distribution.empty());
  ASSERT_EQ(r.period_stats.size(), 3u);
  // With no sample, a window keeps its length and leaves the other fields at their defaults.
  EXPECT_EQ(r.period_stats[2], (PeriodStatItem{5}));
  ASSERT_EQ(r.segment_stats.size(), 1u);
  EXPECT_EQ(r.segment_stats[0], (SegmentStatItem{"全部样本"}));
  EXPECT_EQ(r.reliability_level, "偏低");
  EXPECT_EQ(r.reliability_reason, "当前没有可统计的历史样本。");
  EXPECT_EQ(r.deviation_level, "样本不足");
  EXPECT_EQ(r.risk_level, "观察");
  // The theory rate is 1/10 and the actual rate is 0, hence -10.00%.
  EXPECT_EQ(r.conclusion,
            "当前样本可靠度偏低，统计结果只能作为初步观察。实际与理论偏离 -10.00%。"
            "历史最大连挂 0，当前连挂 0，仍需设置停止线。");
}

TEST(趋势统计分析, 连续与分布与周期窗口) {
  const auto r = 分析({false, false, true, false, true, true}, 2.0);
  EXPECT_EQ(r.current_hit_streak, 2);
  EXPECT_EQ(r.current_miss_streak, 0);
  EXPECT_EQ(r.max_hit_streak, 2);
  EXPECT_EQ(r.max_miss_streak, 2);
  EXPECT_EQ(r.hit_distribution, (std::vector<StreakDistributionItem>{{1, 1}, {2, 1}}));
  EXPECT_EQ(r.miss_distribution, (std::vector<StreakDistributionItem>{{1, 1}, {2, 1}}));
  // Windows overlap: six draws hold 6 - 3 + 1 = 4 windows of three, and each contains a hit. In
  // theory a window misses with 0.5 cubed = 0.125.
  EXPECT_EQ(r.period_stats[1].sample_count, 4);
  EXPECT_EQ(r.period_stats[1].hit_count, 4);
  EXPECT_DOUBLE_EQ(r.period_stats[1].theory_rate, 1 - 0.125);
  EXPECT_EQ(r.period_stats[0].max_miss_streak, 2);
  EXPECT_EQ(r.start_issue, "1000");
  EXPECT_EQ(r.end_issue, "1005");
  const auto two = 分析({true, false}, 2.0);
  // Two draws cannot fill a window of three, so that item stays empty.
  EXPECT_EQ(two.period_stats[1], (PeriodStatItem{3}));
  EXPECT_EQ(two.period_stats[2], (PeriodStatItem{5}));
}

TEST(趋势统计分析, 命中判断) {
  彩票K线 frequency;
  frequency.metric_name = "号码频率2";
  frequency.value = 0;
  frequency.close = 2;
  // The close decides, not the value. A frequency bar hits with a close of 2, an omission bar with
  // a close of 0, although their values are 0 and 3.
  EXPECT_TRUE(TrendStatAnalysisService::is_hit(frequency));
  彩票K线 omission;
  omission.metric_name = "号码遗漏2";
  omission.value = 3;
  omission.close = 0;
  EXPECT_TRUE(TrendStatAnalysisService::is_hit(omission));
}

TEST(趋势统计分析, 理论周期的各种写法) {
  // The text is no usable number, so the rate falls back to units over space, 100 / 1000 = 0.1.
  auto r = 分析({true}, QString("无穷"), 100, 1000);
  EXPECT_DOUBLE_EQ(r.theory_hit_rate, 0.1);
  EXPECT_DOUBLE_EQ(r.theory_cycle, 10.0);
  EXPECT_DOUBLE_EQ(分析({true}, QString(" 4 ")).theory_hit_rate, 0.25);
  // Without units and space there is no fallback, and an unusable cycle becomes infinite with a
  // rate of 0.
  for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QString("abc")),
                               QVariant(-3.0), QVariant(0), QVariant(std::nan(""))}) {
    r = 分析({true}, none);
    EXPECT_TRUE(std::isinf(r.theory_cycle));
    EXPECT_EQ(r.theory_hit_rate, 0.0);
    EXPECT_EQ(r.wave_tolerance, 0.0);
  }
}

TEST(趋势统计分析, 算例_120期周期5命中30) {
  const auto r = 分析(均匀(120, 30), 5.0);
  EXPECT_DOUBLE_EQ(r.hit_rate, 0.25);
  EXPECT_NEAR(r.rate_delta, 0.05, 1e-12);
  // The band is 1.96 standard errors, about 0.0716. The surplus of 0.05 lies inside it, so the
  // deviation counts as normal.
  EXPECT_NEAR(r.wave_tolerance, 1.96 * std::sqrt(0.2 * 0.8 / 120), 1e-12);
  EXPECT_EQ(r.reliability_level, "一般");
  EXPECT_EQ(r.reliability_reason, "样本约覆盖 24.0 个理论周期，可观察但不宜下强结论。");
  EXPECT_EQ(r.deviation_level, "正常范围");
  EXPECT_TRUE(
      r.conclusion.startsWith("历史命中率接近理论值，暂未显示明显统计优势。实际与理论偏离 "
                              "+5.00%，常规波动参考约 ±7.16%。"));
}

TEST(趋势统计分析, 可靠度边界) {
  // Both sample size and cycles covered matter: 99 draws are too few despite 49.5 cycles, and 1000
  // draws at cycle 60 cover only about 16.7. The middle cases cover 60 and 100 cycles.
  EXPECT_EQ(分析(均匀(99, 50), 2.0).reliability_level, "偏低");
  EXPECT_EQ(分析(均匀(600, 60), 10.0).reliability_level, "一般");
  EXPECT_EQ(分析(均匀(1000, 100), 10.0).reliability_level, "较高");
  EXPECT_EQ(分析(均匀(1000, 100), 60.0).reliability_level, "偏低");
}

TEST(趋势统计分析, 周期为一) {
  EXPECT_EQ(分析(std::vector<bool>(200, true), 1.0).deviation_level, "正常范围");
  auto flags = std::vector<bool>(200, true);
  flags[50] = false;
  const auto r = 分析(flags, 1.0);
  // A theory rate of 1 leaves no variance, so the band has zero width and one miss in 200 already
  // falls below theory.
  EXPECT_EQ(r.wave_tolerance, 0.0);
  EXPECT_EQ(r.deviation_level, "低于理论");
}

TEST(趋势统计分析, 风险等级) {
  // 600 draws, cycle 2: longest miss run 10 early on, then the current run.
  auto make = [](int longest, int current) {
    std::vector<bool> flags;
    for (int i = 0; i < longest; ++i) flags.push_back(false);
    while (static_cast<int>(flags.size()) < 600 - current - 1) {
      flags.push_back(true);
      flags.push_back(false);
    }
    // This hit closes the run before it, so the final run of misses has exactly the requested
    // length.
    flags.push_back(true);
    for (int i = 0; i < current; ++i) flags.push_back(false);
    return flags;
  };
  EXPECT_EQ(分析(make(10, 8), 2.0).risk_level, "高");
  EXPECT_EQ(分析(make(10, 6), 2.0).risk_level, "中");
  EXPECT_EQ(分析(make(10, 5), 2.0).risk_level, "低");
  const auto high = 分析(make(10, 8), 2.0);
  EXPECT_TRUE(high.conclusion.endsWith("当前连挂 8，历史最大连挂 10，建议暂停或二次确认。"));
  // Equalling the longest run is not enough for the high level when that run is only 2, whereas 8
  // out of 10 is.
  EXPECT_EQ(分析(make(2, 2), 2.0).risk_level, "中");
  EXPECT_EQ(分析(std::vector<bool>(600, true), 1.0).risk_level, "低");
}

TEST(趋势统计分析, 尾部分段) {
  auto names = [](int n) {
    std::vector<QString> out;
    for (const auto& s : 分析(均匀(n, n / 10), 10.0).segment_stats) out.push_back(s.name);
    return out;
  };
  // The whole-sample segment is left out when a tail segment already covers it, as with 3000
  // draws.
  EXPECT_EQ(names(3000), (std::vector<QString>{"近1000期", "近3000期"}));
  EXPECT_EQ(names(3500), (std::vector<QString>{"近1000期", "近3000期", "全部样本"}));
  EXPECT_EQ(names(500), (std::vector<QString>{"全部样本"}));
  const auto r = 分析(均匀(1200, 120, 7), 10.0);
  EXPECT_EQ(r.segment_stats[0].sample_count, 1000);
  // The even spacing puts the last hit at index 1183 of 1200, so the real run is 16, not 7.
  EXPECT_GE(r.current_miss_streak, 7);
  // Tail segments end at the newest draw, so they share its current run.
  EXPECT_EQ(r.segment_stats[0].current_miss_streak, r.current_miss_streak);
}

}  // namespace
