/*
 * Shows one candidate report as a dialog of five cards in a scroll area. The constructor picks the
 * report, from its own argument or from the summary, builds the window frame and then fills the
 * cards in order. Each card function adds one card to the shared column; the four that show data
 * all read the same JSON object and put a placeholder or note where certain parts are absent.
 */
#include "界面模块/指标分析/对话框/VelquaAI候选报告详情窗口.h"

#include "common/utf8.h"
#include "界面模块/指标分析/对话框/VelquaAI详情窗口部件.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI候选报告详情窗口_文件 {

using namespace VelquaAI详情部件;

// A rate as a percentage with one decimal; "--" when missing.
QString 比率(const json& d, const char* key) {
  const auto v = 键数值(d, key);
  return v ? 百分(*v, 1) : QStringLiteral("--");
}

QString 点数(const json& d, const char* key) {
  return QStringLiteral("%1点").arg(非空键文本(d, key, QStringLiteral("0")));
}

void 结论卡(QVBoxLayout* 容器, const json& r) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("1. 报告结论"));
  card->addWidget(_创建说明标签(连接({QStringLiteral("状态：") + 键文本(r, "状态"),
                                      QStringLiteral("当前权重：") + 键文本(r, "当前权重版本"),
                                      QStringLiteral("回测模式：") + 键文本(r, "回测模式"),
                                      QStringLiteral("观察期：%1期").arg(键文本(r, "观察期数"))})));
  card->addWidget(_创建说明标签(
      连接({QStringLiteral("训练：") + 点数(r, "训练截止点数"),
            QStringLiteral("验证：") + 点数(r, "验证截止点数"),
            QStringLiteral("独立测试：") + 点数(r, "测试截止点数"),
            QStringLiteral("范围：%1 至 %2").arg(键文本(r, "起始期"), 键文本(r, "截止期"))})));
  card->addWidget(_创建说明标签(连接(
      {QStringLiteral("验证优胜：") + 非空键文本(r, "验证优胜候选名称"),
       QStringLiteral("推荐候选：") + 非空键文本(r, "推荐候选名称", QStringLiteral("暂无"))})));
  card->addWidget(_创建段落(QStringLiteral("历史回测结论"), 非空键文本(r, "结论")));
  card->addWidget(_创建段落(QStringLiteral("划分说明"), 非空键文本(r, "划分说明")));
}

void 验收卡(QVBoxLayout* 容器, const json& r) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("2. 真实成绩验收"));
  card->addWidget(_创建说明标签(连接(
      {QStringLiteral("综合状态：") +
           非空键文本(r, "真实成绩综合状态", QStringLiteral("样本未评估")),
       QStringLiteral("有效样本：") + 非空键文本(r, "真实成绩有效样本数", QStringLiteral("0"))})));
  card->addWidget(_创建段落(QStringLiteral("真实成绩结论"), 非空键文本(r, "真实成绩结论")));
  card->addWidget(_创建段落(QStringLiteral("候选验收建议"), 非空键文本(r, "候选验收建议")));

  const json& evaluation = 键对象(r, "真实成绩评估");
  // A missing key, a value that is not an array and an empty array all end in the same note, so
  // the loop below can assume a non-empty array.
  const auto list = evaluation.find("周期评估列表");
  if (list == evaluation.end() || !list->is_array() || list->empty()) {
    card->addWidget(_创建说明标签(QStringLiteral("暂无按周期展开的真实成绩评估。")));
    return;
  }
  for (const json& p : *list) {
    if (!p.is_object()) continue;
    // One arg call with all seven strings replaces the markers in a single pass, so a percent sign
    // inside a value is not taken for another marker. 12 hits in 30 samples over 30 draws begin as
    // "30期：命中 12/30".
    card->addWidget(_创建说明标签(
        QStringLiteral("%1期：命中 %2/%3，真实 %4，理论 %5，超额 %6，状态：%7")
            .arg(键文本(p, "观察期数"), 键文本(p, "命中数"), 键文本(p, "样本数"), 比率(p, "命中率"),
                 比率(p, "理论基准率"), 比率(p, "超额命中率"), 键文本(p, "状态"))));
  }
}

void 候选卡(QVBoxLayout* 容器, const json& r) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("3. 候选权重对比"));
  const auto list = r.find("候选结果列表");
  if (list == r.end() || !list->is_array() || list->empty()) {
    card->addWidget(_创建说明标签(QStringLiteral("暂无候选权重明细。")));
    return;
  }
  int i = 0;
  for (const json& c : *list) {
    ++i;  // an entry that is not a dictionary still takes its number
    if (!c.is_object()) continue;
    QFrame* block = 创建明细块();
    auto* layout = new QVBoxLayout(block);
    设置明细块边距(layout, 6);
    const auto score = 键数值(c, "验证评分");
    const auto passed = c.find("是否通过独立测试");
    // Passing takes a JSON boolean true; a missing key, null, 1 or the string "true" all read 未通过.
    // The is_boolean check also keeps get<bool> from throwing.
    const bool 通过 = passed != c.end() && passed->is_boolean() && passed->get<bool>();
    layout->addWidget(_创建说明标签(
        连接({QStringLiteral("%1. ").arg(i) + 键文本(c, "候选名称"),
              QStringLiteral("版本：") + 键文本(c, "权重版本"),
              QStringLiteral("验证评分：") + (score ? 固定(*score, 3) : QStringLiteral("--")),
              QStringLiteral("独立测试：") +
                  (通过 ? QStringLiteral("通过") : QStringLiteral("未通过"))})));
    // Each string is both the JSON key and the visible label, so renaming one changes the lookup
    // as well.
    for (const char* split : {"训练统计", "验证统计", "测试统计"}) {
      layout->addWidget(_创建说明标签(utf8::to_qstring(split) + QStringLiteral("：") +
                                      候选报告详情::_格式化分区统计(键对象(c, split))));
    }
    layout->addWidget(_创建说明标签(QStringLiteral("结论：") + 键文本(c, "结论")));
    card->addWidget(block);
  }
}

void 权重卡(QVBoxLayout* 容器, const json& r) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("4. 推荐权重映射"));
  const json& weights = 键对象(r, "推荐权重映射");
  if (weights.empty()) {
    card->addWidget(_创建说明标签(
        QStringLiteral("本报告没有达到替换条件的推荐权重，当前 V2.0 正式权重继续保留。")));
    return;
  }
  std::vector<std::pair<QString, QString>> rows;
  for (auto it = weights.begin(); it != weights.end(); ++it) {
    const auto v = 键数值(weights, it.key().c_str());
    // The number is taken as a percentage already: 25 is shown as 25.00%, with no multiplication
    // here. A value 键数值 yields no number for is shown as text, without an added sign.
    rows.emplace_back(utf8::to_qstring(it.key()),
                      v ? 固定(*v, 2) + QStringLiteral("%") : 值文本(it.value()));
  }
  // ordered_json iterates in insertion order, so this sort is what makes the rows follow the
  // names, whatever order the report was written in.
  std::sort(rows.begin(), rows.end());
  for (const auto& [name, weight] : rows)
    card->addWidget(_创建说明标签(name + QStringLiteral("：") + weight));
}

// Takes no report: the notice is fixed text and appears whatever the data holds.
void 安全卡(QVBoxLayout* 容器) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("5. 安全边界"));
  card->addWidget(_创建说明标签(
      QStringLiteral("V2.1 候选报告只负责给出历史回测和真实成绩验收结论，不会自动替换当前 V2.0 "
                     "正式权重。只有历史验证和真实运行成绩都足够稳定后，才应该进入人工确认或后续"
                     "升级流程。")));
}

}  // namespace VelquaAI候选报告详情窗口_文件

namespace 候选报告详情 {

// 候选卡 calls this once for each of the three splits of a candidate. A value that is empty or not an
// object becomes a single "--" instead of a sentence full of gaps.
QString _格式化分区统计(const json& s) {
  if (!s.is_object() || s.empty()) return QStringLiteral("--");
  return QStringLiteral("%1 %2/%3，命中率 %4，理论 %5，超额 %6，最大连挂 %7，最近连挂 %8")
      .arg(VelquaAI详情部件::键文本(s, "分区名称"), VelquaAI详情部件::键文本(s, "命中数"),
           VelquaAI详情部件::键文本(s, "样本数"), VelquaAI候选报告详情窗口_文件::比率(s, "命中率"),
           VelquaAI候选报告详情窗口_文件::比率(s, "理论基准率"),
           VelquaAI候选报告详情窗口_文件::比率(s, "超额命中率"),
           VelquaAI详情部件::键文本(s, "最大连续未中"),
           VelquaAI详情部件::键文本(s, "最近连续未中"));
}

}  // namespace 候选报告详情

// A non-empty report object wins; anything else falls back to 完整报告 inside the summary. The
// fallback reads the parameter and not m_summary, so it does not depend on the order in which the
// members are initialised.
VelquaAICandidateReportWindow::VelquaAICandidateReportWindow(QWidget* parent, const json& 报告字典,
                                                             const json& 摘要字典)
    : QDialog(parent),
      m_report(报告字典.is_object() && !报告字典.empty()
                   ? 报告字典
                   : VelquaAI详情部件::键对象(摘要字典, "完整报告")),
      m_summary(摘要字典.is_object() ? 摘要字典 : json::object()) {
  QVBoxLayout* outer =
      VelquaAI详情部件::设置窗口框架(this, QStringLiteral("V2.1候选报告详情"), 920, 720);
  QPushButton* close = VelquaAI详情部件::创建按钮(QStringLiteral("关闭"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  VelquaAI详情部件::创建顶栏(outer, QStringLiteral("V2.1候选报告详情"), {close});

  QScrollArea* scroll = VelquaAI详情部件::创建滚动区(outer);
  // 创建滚动内容 hands the inner column back through this pointer, so it has to run before the card
  // functions.
  QVBoxLayout* cards = nullptr;
  QWidget* content = VelquaAI详情部件::创建滚动内容(&cards);
  VelquaAI候选报告详情窗口_文件::结论卡(cards, m_report);
  VelquaAI候选报告详情窗口_文件::验收卡(cards, m_report);
  VelquaAI候选报告详情窗口_文件::候选卡(cards, m_report);
  VelquaAI候选报告详情窗口_文件::权重卡(cards, m_report);
  VelquaAI候选报告详情窗口_文件::安全卡(cards);
  // The stretch takes the spare height, so a short report keeps its cards at the top.
  cards->addStretch(1);
  scroll->setWidget(content);
}
