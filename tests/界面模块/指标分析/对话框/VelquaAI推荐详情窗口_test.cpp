/*
 * Builds a recommendation result by hand, opens the detail window on it and checks what the reader
 * would see. The builders at the top nest: period statistics go into candidates, and candidates go
 * into a recommendation that has or lacks a back-test. Each test then searches the window's
 * labels, bars and buttons by their text, so the expected strings depend directly on the numbers
 * set in the builders. Changing a builder value means following it into the tests that quote it.
 */
#include "界面模块/指标分析/对话框/VelquaAI推荐详情窗口.h"

#include "界面模块/主题配置.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace VelquaAI推荐详情窗口测试_文件 {

QStringList 全部文字(const QWidget& w) {
  QStringList out;
  for (const QLabel* label : w.findChildren<QLabel*>()) out << label->text();
  return out;
}

bool 含有(const QWidget& w, const QString& 片段) {
  for (const QString& t : 全部文字(w))
    if (t.contains(片段)) return true;
  return false;
}

// Returns the first label that contains the text, in the order findChildren gives, or nullptr when
// there is none. A short fragment can fit several labels, so the order matters to the caller.
const QLabel* 找标签(const QWidget& w, const QString& 片段) {
  for (const QLabel* label : w.findChildren<QLabel*>())
    if (label->text().contains(片段)) return label;
  return nullptr;
}

// Only the period length and the cautious excess vary. The rest is fixed and agrees with itself: 5
// hits in 40 samples give the rate 0.125, which a later test expects as "5/40" and "12.5%".
VelquaAI回测周期统计 统计(int 期数, double 保守超额) {
  VelquaAI回测周期统计 s;
  s.观察期数 = 期数;
  s.样本数 = 40;
  s.命中数 = 5;
  s.命中率 = 0.125;
  s.收缩命中率 = 0.11;
  s.保守命中率 = 0.08;
  s.理论基准率 = 0.1;
  s.保守超额命中率 = 保守超额;
  s.最大连续未中 = 9;
  s.最近连续未中 = 2;
  return s;
}

// The rule score follows from the label, so label 2 scores 72.0. Periods 1 and 3 are present for
// each candidate, and a theory period is added only when it is above 0; passing 0 produces the
// "--" placeholders.
VelquaAI候选回测成绩 候选(int 标签, const QString& 目标, int 融合排名, int 历史排名, int 理论期数) {
  VelquaAI候选回测成绩 c;
  c.图表标签 = 标签;
  c.推荐目标 = 目标;
  c.当前规则排名 = 标签;
  c.当前规则评分 = 70.0 + 标签;
  c.历史修正分 = -1.26;
  c.最终融合评分 = 68.0;
  c.最终融合排名 = 融合排名;
  c.历史验证排名 = 历史排名;
  c.历史可信度 = 0.5;
  c.理论周期观察期数 = 理论期数;
  c.近期状态 = QStringLiteral("平稳");
  c.周期统计列表 = {统计(1, 0.02), 统计(3, -0.031)};
  if (理论期数 > 0) c.周期统计列表.push_back(统计(理论期数, 0.045));
  return c;
}

VelquaAI推荐结果 推荐(bool 带回测) {
  VelquaAI推荐结果 r;
  r.图表标签 = 3;
  r.推荐目标 = QStringLiteral("3路");
  r.位置名称 = QStringLiteral("万位");
  r.走势名称 = QStringLiteral("012路");
  r.注数 = 4;
  r.综合评分 = 72.46;
  r.风险等级 = QStringLiteral("中");
  r.倾向 = QStringLiteral("偏强");
  r.推荐理由 = QStringLiteral("遗漏 <接近> 周期");
  // The score 104.6 lies above the bar's range and the -3 of the next item below it, so that both
  // ends of the clamping are exercised.
  VelquaAI评分项 a{QStringLiteral("遗漏"),
                   30,
                   104.6,
                   31.4,
                   {},
                   QStringLiteral("偏强"),
                   QStringLiteral("遗漏较深"),
                   {QStringLiteral("遗漏12期"), QStringLiteral("周期10")}};
  VelquaAI评分项 b{QStringLiteral("热度"),     20, -3, 0, {}, QStringLiteral("偏弱"),
                   QStringLiteral("近期偏冷"), {}};
  r.评分项列表 = {a, b};
  // Twelve entries, two more than the card lists, so that the cut after row 10 can be seen.
  for (int i = 1; i <= 12; ++i)
    r.排名列表.push_back(
        {i, QStringLiteral("目标%1").arg(i), 80.0 - i, QStringLiteral("低"), i, 3.3333});
  if (带回测) {
    VelquaAI历史回测结果 h;
    h.状态 = QStringLiteral("完成");
    h.融合候选数量 = 3;
    h.最终推荐标签 = QStringLiteral("2");  // text label meets a whole-number chart
    h.周期统计列表 = {统计(1, 0.02)};
    // Fusion ranks are 0, 1, 2 and history ranks 2, 1, 3. Neither matches the list order, so a
    // window that skipped sorting would fail.
    h.候选成绩列表 = {候选(1, QStringLiteral("甲"), 0, 2, 0),
                      候选(2, QStringLiteral("乙"), 1, 1, 4),
                      候选(3, QStringLiteral("丙"), 2, 3, 4)};
    r.历史回测结果 = h;
  }
  return r;
}

TEST(推荐依据窗口, 没有回测结果时两张卡只给说明且融合数据取综合评分) {
  VelquaAI推荐详情窗口 w(nullptr, 推荐(false));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("VelquaAI推荐依据"));
  EXPECT_TRUE(w.isModal());
  EXPECT_TRUE(含有(w, QStringLiteral("当前暂无可展示的同屏融合排名。")));
  EXPECT_TRUE(含有(w, QStringLiteral("当前尚未生成历史回测结果。")));
  EXPECT_FALSE(含有(w, QStringLiteral("理论计划成功率按概率计算器")));
  // Without a back-test the rule score and the final score both come from the overall score: 72.46
  // is shown as 72.5, with a correction of +0.0.
  const QLabel* note = 找标签(w, QStringLiteral("状态：未启用"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().contains(QStringLiteral("规则评分：72.5")));
  EXPECT_TRUE(note->text().contains(QStringLiteral("最终评分：72.5")));
  EXPECT_TRUE(note->text().contains(QStringLiteral("历史修正：+0.0")));
  // Outside text is shown, never interpreted as markup.
  EXPECT_TRUE(含有(w, QStringLiteral("&lt;接近&gt;")));
}

TEST(推荐依据窗口, 融合行按最终排名排序且按标签文本认出最终推荐) {
  VelquaAI推荐详情窗口 w(nullptr, 推荐(true));
  QStringList 融合行;
  // Every candidate has the credibility 0.5, so this text picks out exactly the fusion rows.
  for (const QString& t : 全部文字(w))
    if (t.contains(QStringLiteral("可信度50%"))) 融合行 << t;
  ASSERT_EQ(融合行.size(), 3);
  // 乙 has the label 2 as a number and the final recommendation is the text "2". The match replaces
  // the heading 融合第1名 with 最终推荐.
  EXPECT_TRUE(融合行[0].startsWith(QStringLiteral("最终推荐：乙")));
  EXPECT_TRUE(融合行[1].startsWith(QStringLiteral("融合第2名：丙")));
  EXPECT_TRUE(融合行[2].startsWith(QStringLiteral("融合第0名：甲")));  // rank 0 goes last
  // U+3000, the full-width space that separates the parts of a row.
  const QString 分 = QString(QChar(0x3000));
  EXPECT_TRUE(融合行[0].contains(QStringLiteral("规则第2名 / 72.0分") + 分 +
                                 QStringLiteral("历史修正-1.3")));
  EXPECT_TRUE(融合行[2].contains(QStringLiteral("理论周期--期超额--")));
  // 丙 has a theory period of 4 with the excess 0.045, hence +4.5%; 甲 above was built with 0 and
  // has neither number.
  EXPECT_TRUE(融合行[1].contains(QStringLiteral("理论周期4期超额+4.5%")));
  EXPECT_TRUE(
      找标签(w, QStringLiteral("最终推荐：乙"))->styleSheet().contains(QStringLiteral("#ffd166")));
  EXPECT_FALSE(
      找标签(w, QStringLiteral("融合第2名"))->styleSheet().contains(QStringLiteral("#ffd166")));
}

TEST(推荐依据窗口, 历史复核行按历史排名并给出各长度超额) {
  VelquaAI推荐详情窗口 w(nullptr, 推荐(true));
  QStringList 行;
  for (const QString& t : 全部文字(w))
    if (t.startsWith(QStringLiteral("历史第"))) 行 << t;
  ASSERT_EQ(行.size(), 3);
  EXPECT_TRUE(行[0].startsWith(QStringLiteral("历史第1名：乙")));
  EXPECT_TRUE(行[2].startsWith(QStringLiteral("历史第3名：丙")));
  EXPECT_TRUE(行[0].contains(QStringLiteral("1期超额+2.0%")));
  EXPECT_TRUE(行[0].contains(QStringLiteral("3期超额-3.1%")));
  // The candidates hold periods 1 and 3, and some also 4, but none holds 5, so the row ends in a
  // placeholder.
  EXPECT_TRUE(行[0].endsWith(QStringLiteral("5期超额--")));
  EXPECT_TRUE(含有(w, QStringLiteral("1期验证：命中 5/40，实际成功率 12.5%")));
}

TEST(推荐依据窗口, 排序卡只列前十行且首行用正文色) {
  VelquaAI推荐详情窗口 w(nullptr, 推荐(false));
  EXPECT_TRUE(含有(w, QStringLiteral("10. 目标10")));
  EXPECT_FALSE(含有(w, QStringLiteral("11. 目标11")));
  // "11. 目标11" would contain this text too; the first match is the wanted row.
  const QLabel* first = 找标签(w, QStringLiteral("1. 目标1"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->text().contains(QStringLiteral("理论周期 3.333")));
  EXPECT_TRUE(first->styleSheet().contains(主题配置::文本色));
  EXPECT_TRUE(找标签(w, QStringLiteral("2. 目标2"))->styleSheet().contains(主题配置::次要文本色));
  VelquaAI推荐结果 空 = 推荐(false);
  空.排名列表.clear();
  VelquaAI推荐详情窗口 w2(nullptr, 空);
  EXPECT_TRUE(含有(w2, QStringLiteral("当前只有一张图或暂无排序数据。")));
}

TEST(推荐依据窗口, 评分条限制在零到一百并列出证据) {
  VelquaAI推荐详情窗口 w(nullptr, 推荐(false));
  const auto bars = w.findChildren<QProgressBar*>();
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars[0]->value(), 100);
  EXPECT_EQ(bars[1]->value(), 0);
  EXPECT_TRUE(含有(w, QStringLiteral("证据：遗漏12期；周期10")));
  // The second item has an empty evidence list and must not leave a bare heading behind.
  EXPECT_EQ(全部文字(w).filter(QStringLiteral("证据：")).size(), 1);
}

TEST(推荐依据窗口, 风险颜色) {
  EXPECT_EQ(风险颜色(QStringLiteral("高")), 主题配置::错误色);
  EXPECT_EQ(风险颜色(QStringLiteral("低")), 主题配置::成功色);
  EXPECT_EQ(风险颜色(QStringLiteral("中")), 主题配置::警告色);
  VelquaAI推荐详情窗口 w(nullptr, 推荐(false));
  EXPECT_TRUE(找标签(w, QStringLiteral("风险 中"))->styleSheet().contains(主题配置::警告色));
}

TEST(推荐依据窗口, 关闭按钮以接受结束) {
  VelquaAI推荐详情窗口 w(nullptr, 推荐(false));
  QPushButton* close = nullptr;
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("关闭")) close = b;
  ASSERT_NE(close, nullptr);
  // The window has to be visible first, otherwise the last check would hold without the click
  // doing anything.
  w.show();
  close->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.isVisible());
}

}  // namespace VelquaAI推荐详情窗口测试_文件
