/*
 * Checks the plain data types of a recommendation and of its backtest: the summary sentence,
 * equality, and conversion to ordered dictionaries. A helper returns one fully filled
 * recommendation, and each test changes only the part it is about. Key data keeps insertion order,
 * and the dictionaries must show that order too.
 */
#include "数据模块/VelquaAI推荐模型.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

VelquaAI推荐结果 推荐() {
  VelquaAI推荐结果 r;
  r.图表标签 = 7;
  r.推荐目标 = QStringLiteral("胆码7");
  r.位置名称 = QStringLiteral("个位");
  r.走势名称 = QStringLiteral("频率K线");
  r.注数 = 1;
  r.综合评分 = 61.25;
  r.风险等级 = QStringLiteral("中");
  r.推荐理由 = QStringLiteral("理由");
  return r;
}

const QString 前缀 =
    QStringLiteral("VelquaAI分析：推荐 胆码7 | 位置 个位 | 走势 频率K线 | 注数 1 | ");

TEST(VelquaAI推荐模型, 摘要文本按融合状态) {
  struct Case {
    std::vector<std::pair<QString, VelquaAI关键数据值>> data;
    QString middle;
  };
  using V = VelquaAI关键数据值;
  // Scores are printed with one decimal: 61.25 becomes 61.2, 70.06 becomes 70.1 and -2.26 becomes
  // -2.3. A rule score that is absent falls back to the overall score, while one that is present
  // but empty prints as 0.0. A missing rank or mode prints as --. The fusion state chooses the
  // form of the sentence; an empty state reads as not enabled.
  const Case cases[] = {
      {{}, QStringLiteral("综合评分 61.2 | 风险 中 | 高亮依据：当前规则综合评分")},
      {{{"当前规则排名", V(2LL)},
        {"规则评分", V(70.06)},
        {"历史修正分", V(0.0)},
        {"历史融合状态", V(QStringLiteral("已启用"))},
        {"历史融合模式", V(QStringLiteral("均衡"))}},
       QStringLiteral("规则评分 70.1 | 历史修正 +0.0 | 最终评分 61.2 | 均衡模式 | 风险 中 | "
                      "高亮依据：规则第2、历史第--、融合第--")},
      {{{"当前规则排名", V(1LL)},
        {"历史验证排名", V(3LL)},
        {"最终融合排名", V(1LL)},
        {"历史修正分", V(-2.26)},
        {"历史融合状态", V(QStringLiteral("已启用"))}},
       QStringLiteral("规则评分 61.2 | 历史修正 -2.3 | 最终评分 61.2 | --模式 | 风险 中 | "
                      "高亮依据：规则第1、历史第3、融合第1")},
      {{{"当前规则排名", V(1LL)}, {"历史融合状态", V(QStringLiteral("样本积累中"))}},
       QStringLiteral("规则评分 61.2 | 历史融合样本积累中 | 风险 中 | 高亮依据：当前规则评分第1")},
      {{{"当前规则排名", V(4LL)}, {"规则评分", V()}, {"历史融合状态", V(QStringLiteral("计算中"))}},
       QStringLiteral("规则评分 0.0 | 历史融合后台计算中 | 风险 中 | 高亮依据：当前规则评分第4")},
      {{{"当前规则排名", V(1LL)}, {"历史融合状态", V()}},
       QStringLiteral("规则评分 61.2 | 历史融合未启用 | 风险 中 | 高亮依据：当前规则评分第1")},
  };
  for (const auto& c : cases) {
    auto r = 推荐();
    for (const auto& [key, value] : c.data) r.关键数据.设置(key, value);
    EXPECT_EQ(r.生成摘要文本(), 前缀 + c.middle + QStringLiteral(" | 推荐理由：理由"));
  }
  auto empty = 推荐();
  empty.位置名称.clear();
  empty.走势名称.clear();
  EXPECT_TRUE(empty.生成摘要文本().contains(QStringLiteral("位置 -- | 走势 --")));
}

TEST(VelquaAI推荐模型, 回测摘要的字典不含规则推荐且不参与相等) {
  VelquaAI历史回测结果 a;
  a.状态 = QStringLiteral("已完成");
  a.当前规则第一标签 = QStringLiteral("3");
  VelquaAI历史回测结果 b = a;
  b.当前规则推荐结果 = std::make_shared<const VelquaAI推荐结果>(推荐());
  // The attached rule recommendation is left out of the comparison, so a result equals its copy
  // that also carries one. An ordinary field such as the candidate count does make them differ.
  EXPECT_EQ(a, b);
  const auto dict = b.转字典();
  EXPECT_EQ(dict.size(), 22u);
  EXPECT_FALSE(dict.contains("当前规则推荐结果"));
  EXPECT_EQ(dict["当前规则第一标签"], "3");
  EXPECT_TRUE(dict["最终推荐标签"].is_null());
  EXPECT_EQ(dict["算法版本"], "历史融合V5-Top1理论周期复核");
  EXPECT_EQ(dict.back(), 0);
  b.融合候选数量 = 2;
  EXPECT_NE(a, b);
}

TEST(VelquaAI推荐模型, 字典键序与列表各自独立) {
  VelquaAI候选回测成绩 candidate;
  candidate.图表标签 = 5;
  candidate.周期统计列表.push_back(VelquaAI回测周期统计{.观察期数 = 1, .样本数 = 10});
  const auto c = candidate.转字典();
  EXPECT_EQ(c.size(), 19u);
  EXPECT_EQ(c["图表标签"], 5);
  EXPECT_EQ(c["近期状态"], "--");
  EXPECT_EQ(c["周期统计列表"][0].size(), 13u);

  auto r = 推荐();
  // The three numbers belong together: a weight of 6 in 100 applied to a score of 62 gives 3.72.
  r.评分项列表.push_back({QStringLiteral("数据质量"),
                          6,
                          62,
                          3.72,
                          QStringLiteral("已启用"),
                          QStringLiteral("数据完整"),
                          QStringLiteral("说明"),
                          {}});
  r.关键数据.设置(QStringLiteral("理论周期"), QStringLiteral("无穷"));
  r.关键数据.设置(QStringLiteral("当前遗漏"), 3LL);
  // Setting a key again replaces the value, even with another type, but does not move it behind
  // 当前遗漏.
  r.关键数据.设置(QStringLiteral("理论周期"), 10.0);  // keeps its place
  auto copy = r;
  // A change to the copy's evidence must not reach the original, so the nested lists may not be
  // shared in a visible way.
  copy.评分项列表[0].证据列表.append(QStringLiteral("x"));
  EXPECT_TRUE(r.评分项列表[0].证据列表.isEmpty());
  EXPECT_TRUE(r.排名列表.empty());
  const auto dict = r.转字典();
  EXPECT_EQ(dict.size(), 15u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict["关键数据"].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"理论周期", "当前遗漏"}));
  EXPECT_EQ(dict["关键数据"]["理论周期"], 10.0);
  EXPECT_TRUE(dict["历史回测结果"].is_null());
  EXPECT_EQ(dict["评分项列表"][0]["加权分"], 3.72);
  EXPECT_EQ(图表标签文本(VelquaAI图表标签(7)), 图表标签文本(VelquaAI图表标签(QStringLiteral("7"))));
  // An integer label and a text label are unequal although both read 7, so code that mixes the two
  // kinds has to compare their text.
  EXPECT_NE(VelquaAI图表标签(7), VelquaAI图表标签(QStringLiteral("7")));
}

}  // namespace
