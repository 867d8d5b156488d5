/*
 * Pins the numbers by which a play template, star count, risk mode, target percentage and strategy
 * become a tab's automatic parameters. The calculation picks an output count near the target
 * coverage, then a plan period and a reference window fitted to history length and draw interval.
 * A calibration report on disk may shift that window and, once its status passes, supply the
 * scoring weights. Merging then lays a tab's manual choices over the automatic record, within
 * limits. Fixture tests run this whole path on one object, while the plain tests check the static
 * rules alone.
 */
#include "界面模块/计划追号/plan_tracking_science_mixin.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace plan_tracking_science_mixin_test {

// The id and star must name an existing template, because the lookup result is dereferenced at
// once. The template is returned by value, so tests may pass its address on.
计划玩法模板 模板(const char16_t* id, int star) {
  return *查找计划玩法模板(QString::fromUtf16(id), star);
}

class ScienceTest : public ::testing::Test {
 protected:
  // Only the path is handed over here. No report exists until a test writes one, so the other
  // tests see uncalibrated values.
  ScienceTest() : m_science(m_pool, m_fusion, m_dir.filePath(QStringLiteral("report.json"))) {}

  // Replaces the whole report. Its lottery code matches the one in `环境`, which leaves the output
  // count as what decides a match in these tests. The return type must stay void because of the
  // ASSERT inside.
  void 写报告(const char* status, int window, const char* weights, int output_count) {
    QFile file(m_dir.filePath(QStringLiteral("report.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    nlohmann::ordered_json report = {{"lottery_code", "cqssc"},
                                     {"best",
                                      {{"state",
                                        {{"reference_window", window},
                                         {"output_count", output_count},
                                         {"analysis_strategy", "多窗均衡"},
                                         {"formula_weight_profile", weights}}},
                                       {"score", 5.0},
                                       {"status", status}}}};
    // The file is closed when this function returns, so the text is on disk before the next
    // calculation reads it.
    file.write(QByteArray::fromStdString(report.dump()));
  }

  // An interval of 0 stands for an unknown draw frequency.
  自动参数环境 环境(int history, int seconds) const {
    自动参数环境 env;
    env.彩种代码 = QStringLiteral("cqssc");
    env.历史数量 = history;
    env.开奖频率秒 = seconds;
    return env;
  }

  // Declaration order matters: `m_science` is built from the three members above it, so it must
  // come last.
  QTemporaryDir m_dir;
  计划号码池生成器 m_pool;
  计划追号AI融合服务 m_fusion;
  PlanTrackingScienceMixin m_science;
};

}  // namespace plan_tracking_science_mixin_test

using namespace plan_tracking_science_mixin_test;
using Science = PlanTrackingScienceMixin;

// Two digits miss 8*8*8 = 512 of the 1000 numbers and so cover 488, which is 48.8%. One digit
// would cover 271 and three 657, both further from the 50% target.
TEST_F(ScienceTest, ThreeStarNonPositionalDanAtHalfCoverage) {
  const 计划玩法模板 t = 模板(u"不定位胆胆码", 3);
  const 自动参数记录 r =
      m_science.计算科学自动参数(t, 3, 风险模式::均衡, 50, 参数策略::多窗均衡, 环境(1000, 60));
  EXPECT_EQ(r.出号数量, 2);
  EXPECT_EQ(r.展开单式注数, 488);
  EXPECT_EQ(r.单式总注数, 1000);
  EXPECT_DOUBLE_EQ(r.实际单式比例, 0.488);
  EXPECT_EQ(r.计划周期, 3);
  EXPECT_EQ(r.参考期数, 240);
  EXPECT_EQ(r.展示候选数, 14);
  EXPECT_TRUE(r.是否高频彩);
  EXPECT_EQ(r.摘要,
            QStringLiteral("AI推荐：目标50% -> 2胆=488/1000单式(48.8%，偏差-1.2%) · 推荐3期"));
  EXPECT_EQ(r.退火校准状态, QStringLiteral("未使用"));
  EXPECT_EQ(r.退火公式权重方案, QStringLiteral("正式评分"));
}

// The same template is sized by the positions chosen. On one position, 5 of 10 digits are exactly
// 50%. On five, one digit each covers 1 - 0.9^5 = 40.951%, about 9 points short, while two would
// reach 67.2% and overshoot by more.
TEST_F(ScienceTest, PositionalDanOnOneAndOnFivePositions) {
  const 计划玩法模板 t = 模板(u"定位胆胆码", 1);
  计划页签参数 tab;
  tab.模板编号 = t.模板编号;
  struct Case {
    std::vector<int> positions;
    int dan;
    const char16_t* summary;
  };
  for (const Case& c : std::vector<Case>{
           {{4}, 5, u"AI推荐：50% -> 5胆/10胆(50%) · 推荐3期"},
           {{0, 1, 2, 3, 4},
            1,
            u"AI推荐：目标50% -> 1胆=40951/100000位置空间(41%，偏差-9.0%) · 推荐3期"}}) {
    tab.位置索引列表 = c.positions;
    const int star = Science::计算模板覆盖星级(&t, 1, c.positions);
    const 自动参数记录 automatic =
        m_science.计算科学自动参数(t, star, 风险模式::均衡, 50, 参数策略::多窗均衡, 环境(1000, 0));
    const 自动参数记录 merged = m_science.合并科学参数与用户设置(tab, automatic, t, 环境(1000, 0));
    EXPECT_EQ(merged.出号数量, c.dan);
    EXPECT_EQ(merged.计划周期, 3);
    EXPECT_EQ(merged.摘要, QString::fromUtf16(c.summary));
  }
}

// The two 500s are unrelated: half of the 1000 three-digit numbers, and a window that cannot be
// longer than the 500 draws of history.
TEST_F(ScienceTest, StraightNumbersLimitedByAvailableHistory) {
  const 计划玩法模板 t = 模板(u"直选大底", 3);
  const 自动参数记录 r =
      m_science.计算科学自动参数(t, 3, 风险模式::稳健, 50, 参数策略::长期稳态, 环境(500, 0));
  EXPECT_EQ(r.总候选注数, 1000);
  EXPECT_EQ(r.出号数量, 500);
  EXPECT_EQ(r.计划周期, 4);
  EXPECT_EQ(r.参考期数, 500);
  EXPECT_EQ(r.展示候选数, 13);
  EXPECT_EQ(r.摘要, QStringLiteral("AI推荐：50% -> 500/1000 · 推荐4期"));
}

// Lower coverage and a steadier risk mode both lengthen the period. At 0.00001 coverage every mode
// stops at the ceiling of 30.
TEST(PlanTrackingScience, PeriodFromCoverageAndRisk) {
  struct Case {
    double coverage;
    int aggressive, balanced, steady;
  };
  for (const Case& c : std::vector<Case>{{0.5, 2, 3, 4}, {0.98, 1, 2, 3}, {0.00001, 30, 30, 30}}) {
    EXPECT_EQ(Science::计算科学推荐周期(c.coverage, 风险模式::进取), c.aggressive);
    EXPECT_EQ(Science::计算科学推荐周期(c.coverage, 风险模式::均衡), c.balanced);
    EXPECT_EQ(Science::计算科学推荐周期(c.coverage, 风险模式::稳健), c.steady);
  }
}

// Straight plays stay within 10 to 80 and positional ones within 10 to 100. Zero, empty and
// non-numeric text mean no choice and give 50, so 0 is not raised to 10 as 5 is. Fractions are
// cut, not rounded: 66.7 gives 66.
TEST(PlanTrackingScience, RatioNormalisation) {
  const 计划玩法模板 straight = 模板(u"直选大底", 3);
  const 计划玩法模板 positional = 模板(u"定位胆胆码", 1);
  struct Case {
    const char* text;
    int straight, positional;
  };
  for (const Case& c : std::vector<Case>{{"90", 80, 90},
                                         {"0", 50, 50},
                                         {"", 50, 50},
                                         {"abc", 50, 50},
                                         {"5", 10, 10},
                                         {"120", 80, 100},
                                         {"66.7", 66, 66}}) {
    EXPECT_EQ(Science::规范化AI推荐比例(&straight, QString::fromUtf8(c.text)), c.straight)
        << c.text;
    EXPECT_EQ(Science::规范化AI推荐比例(&positional, QString::fromUtf8(c.text)), c.positional)
        << c.text;
  }
}

// With only two outcomes, giving out both would cover everything and say nothing. The limit of one
// therefore holds against an 80% target and against a manual 2.
TEST_F(ScienceTest, OneStarBinaryShapeKeepsOneOutputEvenManually) {
  const 计划玩法模板 t = 模板(u"大小形态", 1);
  EXPECT_EQ(m_science.按AI比例计算输出注数(&t, 1, 2, 80), 1);
  计划页签参数 tab;
  tab.模板编号 = t.模板编号;
  tab.星级 = 1;
  tab.出号数量模式 = 出号数量方式::手动设置;
  tab.出号数量 = 2;
  const 自动参数记录 automatic =
      m_science.计算科学自动参数(t, 1, 风险模式::均衡, 80, 参数策略::多窗均衡, 环境(1000, 0));
  EXPECT_EQ(m_science.合并科学参数与用户设置(tab, automatic, t, 环境(1000, 0)).出号数量, 1);
}

// Two digits allow 100 numbers, so 5000 becomes 100, and the period of 45 is cut to 30. The tab's
// 999 and 20 are ignored: window and candidate count stay automatic even in manual mode.
TEST_F(ScienceTest, ManualValuesAreClampedAndWindowsStayAutomatic) {
  const 计划玩法模板 t = 模板(u"直选大底", 2);
  计划页签参数 tab;
  tab.模板编号 = t.模板编号;
  tab.星级 = 2;
  tab.出号数量模式 = 出号数量方式::手动设置;
  tab.出号数量 = 5000;
  tab.周期方式 = 计划周期方式::手动设置;
  tab.计划周期 = 45;
  tab.参考期数 = 999;
  tab.展示候选数 = 20;
  const 自动参数记录 automatic =
      m_science.计算科学自动参数(t, 2, 风险模式::均衡, 50, 参数策略::多窗均衡, 环境(1000, 0));
  const 自动参数记录 merged = m_science.合并科学参数与用户设置(tab, automatic, t, 环境(1000, 0));
  EXPECT_EQ(merged.出号数量, 100);
  EXPECT_EQ(merged.计划周期, 30);
  EXPECT_EQ(merged.参考期数, automatic.参考期数);
  EXPECT_EQ(merged.展示候选数, automatic.展示候选数);
  EXPECT_EQ(merged.摘要, QStringLiteral("高级参数：50% / 100/100 · 30期"));
}

// Sixty-second draws cut a window of 900 to 720, and 300-second draws raise 120 to 150. History
// limits the result in the third case. With an unknown interval the window passes through
// unchanged, as 245 shows.
TEST(PlanTrackingScience, DrawIntervalCorrection) {
  EXPECT_EQ(Science::按开奖频率修正参考期数(900, 参数策略::多窗均衡, 1000, 60), 720);
  EXPECT_EQ(Science::按开奖频率修正参考期数(120, 参数策略::近期响应, 1000, 300), 150);
  EXPECT_EQ(Science::按开奖频率修正参考期数(240, 参数策略::多窗均衡, 150, 60), 150);
  EXPECT_EQ(Science::按开奖频率修正参考期数(245, 参数策略::多窗均衡, 1000, 0), 245);
  EXPECT_EQ(Science::按开奖频率修正参考期数(600, 参数策略::长期稳态, 1000, 150), 600);
}

// The report pulls the window towards its own value but only so far: from 240, a reported 400
// gives 320 and a reported 100 gives 180. Even the near 325 lands on 320, not on the exact value.
TEST(PlanTrackingScience, CalibrationMovesWindowWithinBounds) {
  EXPECT_EQ(Science::应用退火校准参考期数(240, 400, 1000), 320);
  EXPECT_EQ(Science::应用退火校准参考期数(240, 100, 1000), 180);
  EXPECT_EQ(Science::应用退火校准参考期数(250, 325, 1000), 320);
}

// The report's status gates only the weights. Its window already counts while merely observed,
// moving 240 to 320, but the formula weights wait for a passing status. The output count of 2 is
// what this play calculates for itself at 50%.
TEST_F(ScienceTest, ObservedReportCalibratesWindowButKeepsFormalScoring) {
  写报告("观察", 400, "稳态控挂", 2);
  const 计划玩法模板 t = 模板(u"不定位胆胆码", 3);
  const 自动参数记录 r =
      m_science.计算科学自动参数(t, 3, 风险模式::均衡, 50, 参数策略::多窗均衡, 环境(1000, 0));
  EXPECT_EQ(r.退火校准参考期数, 400);
  EXPECT_EQ(r.参考期数, 320);
  EXPECT_EQ(r.退火校准状态, QStringLiteral("已参考"));
  EXPECT_EQ(r.退火公式权重状态, QStringLiteral("等待达标"));
  EXPECT_EQ(r.退火公式权重方案, QStringLiteral("正式评分"));

  // Same values with a passing status, read by the same object: the rewritten file must take
  // effect without rebuilding it.
  写报告("达标", 400, "稳态控挂", 2);
  const 自动参数记录 passed =
      m_science.计算科学自动参数(t, 3, 风险模式::均衡, 50, 参数策略::多窗均衡, 环境(1000, 0));
  EXPECT_EQ(passed.退火公式权重方案, QStringLiteral("稳态控挂"));
  EXPECT_EQ(passed.退火公式权重状态, QStringLiteral("已参考"));

  // A report for another output count does not match this play.
  写报告("达标", 400, "稳态控挂", 3);
  const 自动参数记录 other =
      m_science.计算科学自动参数(t, 3, 风险模式::均衡, 50, 参数策略::多窗均衡, 环境(1000, 0));
  // Even a passing status does not help here: the window falls back to the uncalibrated 240.
  EXPECT_EQ(other.退火校准状态, QStringLiteral("未使用"));
  EXPECT_EQ(other.参考期数, 240);
}

// Coverage is rounded to one decimal and a trailing .0 is dropped, so 40.951% prints as 41%. A
// deviation carries its sign, except when it rounds to zero: 50.04% against 50 prints as 0%.
TEST(PlanTrackingScience, TextMeasures) {
  EXPECT_EQ(Science::格式化覆盖率(0.488), QStringLiteral("48.8%"));
  EXPECT_EQ(Science::格式化覆盖率(0.5), QStringLiteral("50%"));
  EXPECT_EQ(Science::格式化覆盖率(0.40951), QStringLiteral("41%"));
  EXPECT_EQ(Science::格式化覆盖偏差(0.656, 50), QStringLiteral("偏差+15.6%"));
  EXPECT_EQ(Science::格式化覆盖偏差(0.5004, 50), QStringLiteral("偏差0%"));
  EXPECT_EQ(Science::格式化开奖频率(60), QStringLiteral("1分彩"));
  EXPECT_EQ(Science::格式化开奖频率(90), QStringLiteral("1.5分彩"));
  EXPECT_EQ(Science::格式化开奖频率(0), QStringLiteral("未知频率"));
}
