/*
 * Checks how a theoretical hit period and the number of available draws become three nested
 * look-back windows, and how a draw interval is resolved from names, text or a passed fallback. A
 * shared helper compares the three sizes, so a case needs just one expected triple. The cases
 * share no state and can run in any order.
 */
#include "数据模块/ai_scoring_window_policy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct 窗口 {
  int recent, main, longest;
};

void 期望窗口(const AIScoringWindowProfile& p, 窗口 w) {
  EXPECT_EQ(p.recent_periods, w.recent);
  EXPECT_EQ(p.main_periods, w.main);
  EXPECT_EQ(p.long_periods, w.longest);
}

TEST(AIScoringWindowPolicy, 说明表的各行) {
  const AIScoringWindowPolicy policy;
  struct Row {
    double period;
    窗口 w;
  };
  // 1 / (1 - 0.9) is 10.000000000000002 in doubles: the one-digit chart.
  for (const Row& row :
       {Row{1.5, {20, 50, 120}}, Row{2.0, {20, 50, 120}}, Row{3, {30, 80, 220}},
        Row{5, {40, 120, 360}}, Row{10, {60, 180, 480}}, Row{1.0 / (1.0 - 0.9), {60, 180, 480}},
        Row{INFINITY, {60, 180, 480}}, Row{NAN, {60, 180, 480}}, Row{0, {60, 180, 480}},
        Row{-3, {60, 180, 480}}, Row{20, {120, 360, 960}}, Row{100, {600, 1800, 4800}},
        Row{1000, {6000, 10000, 10000}}, Row{2.0833, {20, 50, 130}}, Row{2.1, {20, 60, 180}}}) {
    SCOPED_TRACE(row.period);
    // The 20000 offered here exceeds the 10000 the profile accepts, so period 1000 keeps 6000 for
    // the recent window while the other two stop at 10000.
    const auto p = policy.build_profile("x", "", row.period, 20000);
    期望窗口(p, row.w);
    EXPECT_EQ(p.available_periods, 10000);
    EXPECT_EQ(p.mode, "按玩法理论概率动态");
    EXPECT_LE(p.recent_periods, p.main_periods);
    EXPECT_LE(p.main_periods, p.long_periods);
  }
}

TEST(AIScoringWindowPolicy, 窗口截到可用期数) {
  const AIScoringWindowPolicy policy;
  // An infinite period takes the same 60, 180, 480 sizes as period 10; with 100 draws available
  // the first stays and the other two are cut to 100.
  期望窗口(policy.build_profile("x", "", INFINITY, 100), {60, 100, 100});
  const auto none = policy.build_profile("x", "", 5, 0);
  期望窗口(none, {0, 0, 0});
  EXPECT_EQ(policy.build_profile("x", "", 5, -4).available_periods, 0);
  // A finite period that is too small is lifted to just above 1, while an infinite one is replaced
  // by 10.
  EXPECT_DOUBLE_EQ(policy.build_profile("x", "", 0.5, 10).theoretical_period, 1.000001);
  EXPECT_DOUBLE_EQ(policy.build_profile("x", "", INFINITY, 10).theoretical_period, 10.0);
}

TEST(AIScoringWindowPolicy, 开奖间隔的来源次序) {
  const AIScoringWindowPolicy policy;
  // The text matches both 五分彩 and 分分彩, and the five-minute reading must win.
  EXPECT_EQ(policy.resolve_frequency_seconds("未知彩种x", "五分彩 分分彩"), 300);
  EXPECT_EQ(policy.resolve_frequency_seconds("未知彩种x", "腾讯分分彩"), 60);
  // The third argument counts when neither name nor text gives an interval; a negative one becomes
  // 0, which is not high frequency.
  EXPECT_EQ(policy.resolve_frequency_seconds("未知彩种x", "", 45), 45);
  EXPECT_EQ(policy.resolve_frequency_seconds("未知彩种x", "", -5), 0);
  EXPECT_EQ(policy.resolve_frequency_seconds("ABC_5MIN"), 300);
  EXPECT_EQ(policy.resolve_frequency_seconds("未知彩种x", "福彩3D"), 0);
  EXPECT_TRUE(policy.build_profile("未知彩种x", "", 10, 10, 45).is_high_frequency);
  EXPECT_TRUE(AIScoringWindowPolicy::is_high_frequency(300));
  EXPECT_FALSE(AIScoringWindowPolicy::is_high_frequency(301));
  EXPECT_FALSE(AIScoringWindowPolicy::is_high_frequency(0));
}

TEST(AIScoringWindowPolicy, 字典与签名) {
  const auto p = AIScoringWindowPolicy().build_profile("x", "", 10, 500, 60);
  const auto dict = p.to_dict();
  EXPECT_EQ(dict.size(), 8u);
  EXPECT_EQ(dict.begin().key(), "mode");
  EXPECT_EQ(dict["long_periods"], 480);
  EXPECT_EQ(std::get<0>(p.cache_signature()), "科学三窗口V2");
  EXPECT_EQ(std::get<5>(p.cache_signature()), 480);
}

}  // namespace
