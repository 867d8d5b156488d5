/*
 * Feeds hand-made back-test candidates to the fusion engine and checks how history corrects the
 * rule scores and whether another chart may replace the rule's first choice. Scores are corrected
 * within the limit of the chosen mode, then a protection step decides on the switch and explains
 * it. The expected numbers sit on or just beside the thresholds, so a changed comparison or
 * constant shows up here. The engine is one shared constant, and each test passes all its input to
 * apply.
 */
#include "数据模块/ai_history_fusion.h"

#include <gtest/gtest.h>

namespace {

using 候选 = VelquaAI候选回测成绩;

// A candidate whose main statistic (length 10) has `samples` samples and the
// given conservative excess; no 1-, 3- or 5-draw statistics unless added.
候选 融合候选(int label, int rule_rank, double rule_score, double conservative_excess,
              int samples = 120, int leads = 2, const char* state = "近期稳定",
              int history_rank = 0) {
  候选 c;
  c.图表标签 = label;
  c.推荐目标 = QStringLiteral("胆码%1").arg(label);
  c.当前规则排名 = rule_rank;
  c.当前规则评分 = rule_score;
  c.历史验证排名 = history_rank;
  c.理论周期观察期数 = 10;
  VelquaAI回测周期统计 main;
  main.观察期数 = 10;
  main.样本数 = samples;
  main.保守超额命中率 = conservative_excess;
  // The single statistic has the same length as 理论周期观察期数, 10 draws; the explanation checked
  // further down quotes its excess and sample count for that period.
  c.周期统计列表 = {main};
  c.近期状态 = QString::fromUtf8(state);
  c.稳定区块领先数 = leads;
  return c;
}

const AIHistoryFusionEngine engine;

TEST(AIHistoryFusionEngine, 未知模式按均衡处理) {
  EXPECT_EQ(AIHistoryFusionEngine::profile(QStringLiteral("激进")).mode, "均衡");
  const auto d = engine.apply({融合候选(1, 1, 60, 0.01)}, VelquaAI图表标签(1), true,
                              QStringLiteral("激进"), true, 60);
  EXPECT_EQ(d.mode, "均衡");
  const auto& stable = AIHistoryFusionEngine::profile(QStringLiteral("稳定"));
  EXPECT_EQ(stable.max_adjustment, 4.0);
  EXPECT_EQ(stable.minimum_leading_blocks, 3);
}

TEST(AIHistoryFusionEngine, 没有候选时样本积累中) {
  const auto d = engine.apply({}, VelquaAI图表标签(4), true, QStringLiteral("均衡"), true);
  EXPECT_TRUE(d.candidates.empty());
  EXPECT_EQ(d.protection_status, "样本积累中");
  EXPECT_EQ(d.explanation, "没有可融合候选");
  // Even without candidates the rule's label is handed back as the final choice, so a caller still
  // has a chart to show.
  ASSERT_TRUE(d.final_label);
  EXPECT_EQ(图表标签文本(*d.final_label), "4");
}

TEST(AIHistoryFusionEngine, 关闭融合或验证点不足时按规则排名) {
  // The input is out of rank order on purpose of the check on sorting: chart 1 must come first.
  // Scores are rounded to three decimals, so 80.0004 becomes 80.0 and 70.12345 becomes 70.123.
  const std::vector<候选> input = {融合候选(2, 2, 70.12345, 0.05), 融合候选(1, 1, 80.0004, -0.05)};
  struct Case {
    bool fusion;
    bool sorting;
    const char* status;
  };
  for (const Case c : {Case{false, true, "历史融合未启用"}, Case{true, false, "样本积累中"}}) {
    const auto d =
        engine.apply(input, VelquaAI图表标签(1), c.fusion, QStringLiteral("均衡"), c.sorting);
    EXPECT_EQ(d.protection_status, c.status);
    EXPECT_EQ(d.enabled, c.fusion);
    ASSERT_EQ(d.candidates.size(), 2u);
    EXPECT_EQ(图表标签文本(d.candidates[0].图表标签), "1");
    EXPECT_EQ(d.candidates[0].最终融合评分, 80.0);
    EXPECT_EQ(d.candidates[1].最终融合评分, 70.123);
    for (const auto& cand : d.candidates) {
      EXPECT_EQ(cand.最终融合排名, cand.当前规则排名);
      EXPECT_EQ(cand.历史修正分, 0.0);
      EXPECT_EQ(cand.融合说明, "历史成绩未参与评分");
    }
  }
}

TEST(AIHistoryFusionEngine, 修正分受档位和开奖频率约束) {
  struct Case {
    double interval;
    double expected;
  };
  // Full confidence and strength: the whole profile adjustment, 85 % for slow lotteries.
  for (const Case c : {Case{60, 3.5}, Case{360, 3.5}, Case{600, 2.975}, Case{0, 2.975}}) {
    // An interval of 360 still gets the full 3.5, while 600 gives 3.5 * 0.85 = 2.975. An interval
    // of 0 is treated like a slow lottery.
    const auto d = engine.apply({融合候选(1, 1, 50, 0.2)}, VelquaAI图表标签(1), true,
                                QStringLiteral("均衡"), true, c.interval);
    EXPECT_DOUBLE_EQ(d.candidates[0].历史修正分, c.expected) << c.interval;
    EXPECT_EQ(d.candidates[0].历史可信度, 1.0);
  }
  const auto top = engine.apply({融合候选(1, 1, 99.5, 0.2)}, VelquaAI图表标签(1), true,
                                QStringLiteral("稳定"), true, 60);
  EXPECT_EQ(top.candidates[0].历史修正分, 0.0);  // three leads needed, two present
  const auto full = engine.apply({融合候选(1, 1, 99.5, 0.2, 120, 3)}, VelquaAI图表标签(1), true,
                                 QStringLiteral("稳定"), true, 60);
  // The correction is reported in full although 99.5 + 4.0 = 103.5 is cut to 100.0 in the final
  // score.
  EXPECT_EQ(full.candidates[0].历史修正分, 4.0);
  EXPECT_EQ(full.candidates[0].最终融合评分, 100.0);
  EXPECT_EQ(
      full.candidates[0].融合说明,
      "稳定模式，可信度100%，历史融合主看Top1理论周期复核；理论周期10期，保守超额+20.0%，样本120");
}

TEST(AIHistoryFusionEngine, 弱势或区块领先不足只能降分) {
  for (const char* state : {"近期转弱", "持续偏弱"}) {
    const auto up = engine.apply({融合候选(1, 1, 50, 0.2, 120, 2, state)}, VelquaAI图表标签(1),
                                 true, QStringLiteral("均衡"), true, 60);
    EXPECT_EQ(up.candidates[0].历史修正分, 0.0) << state;
    // A negative excess still counts in a weak state, only damped: -3.5 * 0.45 = -1.575.
    const auto down = engine.apply({融合候选(1, 1, 50, -0.2, 120, 2, state)}, VelquaAI图表标签(1),
                                   true, QStringLiteral("均衡"), true, 60);
    // Weak recent state: confidence 0.45, block factor 1.
    EXPECT_DOUBLE_EQ(down.candidates[0].历史修正分, -1.575) << state;
  }
  // The state is good here, but one leading block is too few; two were enough for the full 3.5 in
  // the same mode above.
  const auto few_leads = engine.apply({融合候选(1, 1, 50, 0.2, 120, 1)}, VelquaAI图表标签(1), true,
                                      QStringLiteral("均衡"), true, 60);
  EXPECT_EQ(few_leads.candidates[0].历史修正分, 0.0);
}

// Rule-first chart 1 at 80.0 with half the samples; challenger 2 at 78.8.
std::vector<候选> 改选场景(double rule_first_score, double challenger_excess) {
  return {融合候选(1, 1, rule_first_score, 0.02, 60, 3, "近期稳定", 2),
          融合候选(2, 2, 78.8, challenger_excess, 120, 3, "近期稳定", 1)};
}

TEST(AIHistoryFusionEngine, 分差等于门槛且优势等于最小优势时允许切换) {
  // The score gap is 80.0 - 78.8 = 1.2 and the advantage 0.03 - 0.02 = 0.01, both exactly on their
  // limits. Neither difference is exact in binary floating point, so the comparisons must tolerate
  // rounding for the switch to be allowed.
  const auto d = engine.apply(改选场景(80.0, 0.03), VelquaAI图表标签(1), true,
                              QStringLiteral("均衡"), true, 60);
  EXPECT_EQ(d.protection_status, "允许切换");
  ASSERT_TRUE(d.final_label);
  EXPECT_EQ(图表标签文本(*d.final_label), "2");
  EXPECT_EQ(图表标签文本(d.candidates[0].图表标签), "2");
  EXPECT_EQ(d.explanation,
            "Top1理论周期复核优势+1.0%，规则分差1.2分未超过均衡模式1.2分门槛；最近三个区块领先3个");
}

TEST(AIHistoryFusionEngine, 改选受阻时规则第一名排在首位) {
  struct Case {
    double rule_first_score;
    double challenger_excess;
    const char* reason;
  };
  // Each row misses one limit by a little: 80.1 - 78.8 = 1.3 is above 1.2, and 0.029 - 0.02 gives
  // 0.9%, below the required 1.0%.
  const Case cases[] = {
      {80.1, 0.03, "规则评分差距1.3分，超过均衡模式1.2分改选门槛"},
      {80.0, 0.029, "当前规则第一名理论周期未明显失守，候选优势+0.9%未达到均衡模式1.0%门槛"},
  };
  for (const auto& c : cases) {
    const auto d = engine.apply(改选场景(c.rule_first_score, c.challenger_excess),
                                VelquaAI图表标签(1), true, QStringLiteral("均衡"), true, 60);
    EXPECT_EQ(d.protection_status, "保持规则第一");
    EXPECT_EQ(d.explanation, c.reason);
    EXPECT_EQ(图表标签文本(d.candidates[0].图表标签), "1");
    EXPECT_EQ(d.candidates[0].最终融合排名, 1);
    // The protected chart is first although its final score is lower, so the order of the list and
    // the ranks cannot be derived from the scores alone.
    EXPECT_LT(d.candidates[0].最终融合评分, d.candidates[1].最终融合评分);
    EXPECT_EQ(图表标签文本(*d.final_label), "1");
  }
}

TEST(AIHistoryFusionEngine, 规则第一名仍居首但历史第一名弱势时保持规则第一) {
  const std::vector<候选> input = {融合候选(1, 1, 90, 0.01, 120, 3, "近期稳定", 2),
                                   融合候选(2, 2, 60, 0.05, 120, 3, "近期转弱", 1)};
  const auto d = engine.apply(input, VelquaAI图表标签(QStringLiteral("1")), true,
                              QStringLiteral("均衡"), true, 60);
  EXPECT_EQ(d.protection_status, "保持规则第一");
  EXPECT_EQ(d.explanation, "历史第一名处于近期转弱状态，正向修正已被阻止");
  EXPECT_EQ(图表标签文本(*d.final_label), "1");

  // Only the state of chart 2 changes, so the different status comes from that weakness and not
  // from the scores of 90 and 60.
  auto sound = input;
  sound[1].近期状态 = QStringLiteral("近期稳定");
  const auto ok = engine.apply(sound, VelquaAI图表标签(1), true, QStringLiteral("均衡"), true, 60);
  EXPECT_EQ(ok.protection_status, "无需切换");
  EXPECT_TRUE(ok.explanation.startsWith(
      QStringLiteral("当前规则第一名通过理论周期复核，融合后仍为第一名，最终评分")));
}

}  // namespace
