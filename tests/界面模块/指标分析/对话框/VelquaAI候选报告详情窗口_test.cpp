/*
 * Checks the text of the candidate report window card by card, from reports built by the real
 * optimiser and evaluator or written by hand as JSON. V2点1报告 runs the optimiser over a synthetic
 * chart and adds a real-result evaluation, and each test opens a window on such a report and reads
 * its cards back as lists of strings. The remaining tests cover the gaps: too few samples, a
 * failed evaluation, an empty report with a summary to fall back on, and malformed candidate
 * entries. The last one calls the partition formatter directly.
 */
#include "界面模块/指标分析/对话框/VelquaAI候选报告详情窗口.h"

#include "数据模块/VelquaAI权重优化器.h"
#include "数据模块/VelquaAI真实成绩评估器.h"
#include "数据模块/评分K线工具.h"
#include "界面模块/指标分析/对话框/VelquaAI详情窗口测试工具.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

namespace VelquaAI候选报告详情窗口测试_文件 {

using json = nlohmann::ordered_json;
using namespace 详情窗口测试;

// The ideographic space U+3000, which separates the fields within one line of a card.
const QString 空格 = QString(QChar(0x3000));

// A report as the background executor caches it: the optimiser's report over
// one chart that hits every other draw (theory period 4, so it passes the
// independent test) plus the real-result acceptance of 40 archived records.
json V2点1报告(int 期数 = 200) {
  VelquaAIK线组 group;
  group.设置(VelquaAI图表标签(7), 按命中模式(重复模式("10", static_cast<std::size_t>(期数))));
  VelquaAI权重优化参数 args;
  // A theory period of 4 means a base rate of 1/4 = 25.0%. The pattern hits half the time, so the
  // excess is 25.0% in every partition checked below.
  args.理论周期映射[VelquaAI图表标签(7)] = 4.0;
  json report = VelquaAI权重优化器().优化当前图组(group, args).转字典();

  std::vector<VelquaAI预测记录> records;
  for (int i = 0; i < 40; ++i) {
    VelquaAI预测记录 r;
    r.彩种代码 = QStringLiteral("trx_ffc");
    r.理论周期 = 4.0;
    r.创建时间 = 1000.0 + i;
    // Even i hits, so 20 of 40 records do. Only the one-draw length has an outcome; the three-draw
    // length is left with no samples.
    r.命中结果映射 = {{QStringLiteral("1"), i % 2 == 0}};
    records.push_back(r);
  }
  const VelquaAI真实成绩评估报告 e = VelquaAI真实成绩评估器().评估预测记录列表(records);
  // The evaluation is stored whole for the notes per length, and its main fields are repeated at
  // the top level, where the window reads the summary lines.
  report["真实成绩评估"] = e.转字典();
  report["真实成绩综合状态"] = e.综合状态.toStdString();
  report["真实成绩操作建议"] = e.操作建议.toStdString();
  report["真实成绩结论"] = e.结论.toStdString();
  report["真实成绩有效样本数"] = e.有效样本数;
  report["候选验收建议"] = "真实运行成绩暂高于理论，可作为候选权重继续观察的辅助证据。";
  return report;
}

// A missing key gives an empty text, so an expectation built from it would be the bare label.
QString 文本(const json& d, const char* key) { return QString::fromStdString(d.value(key, "")); }

TEST(候选报告详情窗口, 完整的V2点1报告逐卡显示) {
  const json report = V2点1报告();
  ASSERT_EQ(report["状态"], "已完成");
  VelquaAI候选报告详情窗口 w(nullptr, report);
  EXPECT_EQ(w.windowTitle(), "V2.1候选报告详情");
  EXPECT_TRUE(w.isModal());
  EXPECT_EQ(w.size(), QSize(920, 720));
  EXPECT_EQ(卡片标题(w), (QStringList{"1. 报告结论", "2. 真实成绩验收", "3. 候选权重对比",
                                      "4. 推荐权重映射", "5. 安全边界"}));

  const QStringList verdict = 卡片文字(w, "1. 报告结论");
  EXPECT_EQ(verdict,
            (QStringList{"状态：已完成" + 空格 + "当前权重：V2.0" + 空格 + "回测模式：完整回测" +
                             空格 + "观察期：1期",
                         "训练：60点" + 空格 + "验证：30点" + 空格 + "独立测试：30点" + 空格 +
                             "范围：" + 文本(report, "起始期") + " 至 " + 文本(report, "截止期"),
                         "验证优胜：V2.0当前固定权重" + 空格 + "推荐候选：V2.0当前固定权重",
                         "历史回测结论：" + 文本(report, "结论"),
                         "划分说明：" + 文本(report, "划分说明")}));

  const QStringList real = 卡片文字(w, "2. 真实成绩验收");
  ASSERT_EQ(real.size(), 6);  // three lines, then one note per observation length
  EXPECT_EQ(real[0], "综合状态：" + 文本(report, "真实成绩综合状态") + 空格 + "有效样本：40");
  EXPECT_EQ(real[1], "真实成绩结论：" + 文本(report, "真实成绩结论"));
  EXPECT_EQ(real[2], "候选验收建议：真实运行成绩暂高于理论，可作为候选权重继续观察的辅助证据。");
  // 20/40 is 50.0%, and less the theoretical 25.0% that leaves an excess of 25.0%.
  EXPECT_TRUE(real[3].startsWith("1期：命中 20/40，真实 50.0%，理论 25.0%，超额 25.0%，状态："))
      << real[3].toStdString();
  // The records hold no outcome for three draws, and the note still appears with 0/0 instead of
  // being left out.
  EXPECT_TRUE(real[4].startsWith("3期：命中 0/0，")) << real[4].toStdString();

  const QStringList candidates = 卡片文字(w, "3. 候选权重对比");
  ASSERT_EQ(candidates.size(), 6 * 5);  // six candidates, five notes each
  EXPECT_EQ(candidates[0], "1. V2.0当前固定权重" + 空格 + "版本：V2.0" + 空格 + "验证评分：31.200" +
                               空格 + "独立测试：通过");
  // Strict alternation never misses twice in a row, hence a longest miss run of 1. The check stops
  // before the current run, which depends on where the partition ends.
  EXPECT_TRUE(
      candidates[1].startsWith("训练统计：训练集 30/60，命中率 50.0%，理论 25.0%，超额 "
                               "25.0%，最大连挂 1，最近连挂 "))
      << candidates[1].toStdString();
  EXPECT_TRUE(candidates[2].startsWith("验证统计：验证集 15/30，")) << candidates[2].toStdString();
  EXPECT_TRUE(candidates[3].startsWith("测试统计：")) << candidates[3].toStdString();
  EXPECT_TRUE(candidates[3].contains(" 15/30，命中率 50.0%"));
  EXPECT_EQ(candidates[4], "结论：验证集超额 25.00%，独立测试超额 25.00%，可进入下一轮观察。");
  // Each candidate takes five notes, so index 5 is the heading of the second one.
  EXPECT_TRUE(candidates[5].startsWith("2. ") &&
              candidates[5].contains(空格 + "版本：V2.1候选" + 空格));

  // By name as text, not in the scorer's dimension order.
  const QStringList weights = 卡片文字(w, "4. 推荐权重映射");
  ASSERT_EQ(weights.size(), 10);
  // The name is the part before the full-width colon. Comparing with a sorted copy proves the
  // order, and the comparison with the scorer's list shows that the two orders really differ.
  QStringList names;
  for (const QString& line : weights) names << line.section(QStringLiteral("："), 0, 0);
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
  EXPECT_NE(names, VelquaAI规则评分器::维度名称列表());
  EXPECT_TRUE(weights.contains("多窗口冷热偏差：19.00%"));

  EXPECT_EQ(卡片文字(w, "5. 安全边界").size(), 1);
  EXPECT_TRUE(卡片文字(w, "5. 安全边界")[0].startsWith("V2.1 候选报告只负责给出历史回测"));
}

TEST(候选报告详情窗口, 样本不足的报告显示未执行和各卡空说明) {
  // 26 draws are too few for the optimiser, which still returns a report, but without partitions
  // or candidates.
  const json report = VelquaAI权重优化器()
                          .优化当前图组([] {
                            VelquaAIK线组 g;
                            g.设置(VelquaAI图表标签(7), 按命中模式(重复模式("10", 26)));
                            return g;
                          }())
                          .转字典();
  VelquaAI候选报告详情窗口 w(nullptr, report);
  const QStringList verdict = 卡片文字(w, "1. 报告结论");
  ASSERT_EQ(verdict.size(), 5);
  EXPECT_EQ(verdict[0], "状态：样本不足" + 空格 + "当前权重：V2.0" + 空格 + "回测模式：未执行" +
                            空格 + "观察期：1期");
  EXPECT_TRUE(verdict[1].startsWith("训练：0点" + 空格 + "验证：0点" + 空格 + "独立测试：0点"));
  // The two fallbacks differ: a missing winner shows "--", a missing recommendation shows 暂无.
  EXPECT_EQ(verdict[2], "验证优胜：--" + 空格 + "推荐候选：暂无");
  EXPECT_EQ(verdict[3], "历史回测结论：" + 文本(report, "结论"));
  EXPECT_EQ(卡片文字(w, "3. 候选权重对比"), QStringList{"暂无候选权重明细。"});
  EXPECT_EQ(卡片文字(w, "4. 推荐权重映射"),
            QStringList{"本报告没有达到替换条件的推荐权重，当前 V2.0 正式权重继续保留。"});
  // No real-result key at all.
  EXPECT_EQ(卡片文字(w, "2. 真实成绩验收"),
            (QStringList{"综合状态：样本未评估" + 空格 + "有效样本：0", "真实成绩结论：--",
                         "候选验收建议：--", "暂无按周期展开的真实成绩评估。"}));
}

TEST(候选报告详情窗口, 真实成绩评估失败时显示执行器填入的文字) {
  json report = V2点1报告(83);
  // Only the nested evaluation goes; the top-level keys are overwritten with the failure texts.
  // The card must take its summary from those keys and show the empty note for the lengths.
  report.erase("真实成绩评估");
  report["真实成绩综合状态"] = "评估失败";
  report["真实成绩结论"] = "真实成绩评估暂不可用，不影响候选报告生成。";
  report["真实成绩有效样本数"] = 0;
  report["候选验收建议"] = "真实成绩评估暂不可用，候选报告仅按历史回测观察。";
  VelquaAI候选报告详情窗口 w(nullptr, report);
  EXPECT_EQ(卡片文字(w, "2. 真实成绩验收"),
            (QStringList{"综合状态：评估失败" + 空格 + "有效样本：0",
                         "真实成绩结论：真实成绩评估暂不可用，不影响候选报告生成。",
                         "候选验收建议：真实成绩评估暂不可用，候选报告仅按历史回测观察。",
                         "暂无按周期展开的真实成绩评估。"}));
}

TEST(候选报告详情窗口, 空报告取摘要里的完整报告) {
  const json full = V2点1报告(83);
  const json summary = {{"状态", "已完成"}, {"完整报告", full}};
  // An empty object, null and an empty array all count as no report, so each one falls back to the
  // summary.
  for (const json& given : {json::object(), json(), json::array()}) {
    VelquaAI候选报告详情窗口 w(nullptr, given, summary);
    EXPECT_EQ(w.报告(), full);
    // 83 draws leave one training point against 60 for the default length, so this line tells that
    // the inner report is on screen.
    EXPECT_TRUE(卡片文字(w, "1. 报告结论")[1].startsWith("训练：1点"));
  }
  // Nothing at all: every line falls back.
  VelquaAI候选报告详情窗口 empty;
  EXPECT_EQ(卡片文字(empty, "1. 报告结论")[0],
            "状态：--" + 空格 + "当前权重：--" + 空格 + "回测模式：--" + 空格 + "观察期：--期");
  EXPECT_EQ(卡片文字(empty, "1. 报告结论")[4], "划分说明：--");
}

TEST(候选报告详情窗口, 非字典候选跳过但占用序号且文字不当作标记) {
  // The first entry is a plain string, not an object. It is skipped but uses up number 1, so B is
  // shown as 2, and its score 1.23456 is rounded to 1.235.
  const json report = {
      {"结论", "<b>不是粗体</b> & 更多"},
      {"候选结果列表",
       json::array({"坏条目", {{"候选名称", "B"}, {"验证评分", 1.23456}, {"训练统计", {}}}})}};
  VelquaAI候选报告详情窗口 w(nullptr, report);
  const QStringList candidates = 卡片文字(w, "3. 候选权重对比");
  ASSERT_EQ(candidates.size(), 5);
  // A candidate without an independent test result counts as not passed, while a missing version
  // shows "--".
  EXPECT_EQ(candidates[0],
            "2. B" + 空格 + "版本：--" + 空格 + "验证评分：1.235" + 空格 + "独立测试：未通过");
  EXPECT_EQ(candidates[1], "训练统计：--");
  EXPECT_EQ(candidates[4], "结论：--");
  // The tags and the ampersand come back unchanged, as report text must be displayed literally.
  EXPECT_EQ(卡片文字(w, "1. 报告结论")[3], "历史回测结论：<b>不是粗体</b> & 更多");
}

TEST(候选报告详情窗口, 分区统计文字) {
  struct 用例 {
    json 统计;
    QString 期望;
  };
  // An empty object and null give a single "--", while a partly filled one keeps the sentence and
  // puts "--" for each missing value. In the full case 7/40 = 17.5%, and 17.5% - 20.0% = -2.5%, so
  // the sign is kept.
  const 用例 cases[] = {
      {json::object(), "--"},
      {json(), "--"},
      {json{{"分区名称", "验证集"},
            {"命中数", 7},
            {"样本数", 40},
            {"命中率", 0.175},
            {"理论基准率", 0.2},
            {"超额命中率", -0.025},
            {"最大连续未中", 9},
            {"最近连续未中", 2}},
       "验证集 7/40，命中率 17.5%，理论 20.0%，超额 -2.5%，最大连挂 9，最近连挂 2"},
      {json{{"分区名称", "训练集"}, {"命中数", 1}},
       "训练集 1/--，命中率 --，理论 --，超额 --，最大连挂 "
       "--，最近连挂 --"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(候选报告详情::_格式化分区统计(c.统计), c.期望) << c.统计.dump();
}

}  // namespace VelquaAI候选报告详情窗口测试_文件
