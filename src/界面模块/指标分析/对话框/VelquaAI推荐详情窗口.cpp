/*
 * Shows one recommendation result as six numbered cards in a scrolling modal dialog, with a button
 * that opens the background results. The constructor calls the card builders once, in display
 * order, and each appends its widgets to the same layout. Scores, ranks and rates are taken from
 * the result as they are; the code here only formats them, sorts rows for display and fills gaps.
 * Loose figures go through 关键数据读取, which supplies the fallbacks, while the fusion and back-test
 * cards depend on an optional back-test result and show a short note without it.
 */
#include "界面模块/指标分析/对话框/VelquaAI推荐详情窗口.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/对话框/VelquaAI后台详情窗口.h"
#include "界面模块/指标分析/对话框/VelquaAI详情窗口部件.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace VelquaAI推荐详情窗口_文件 {

using namespace VelquaAI详情部件;

// Reads the key figures with the card tables' fallbacks.
class 关键数据读取 {
 public:
  // Keeps a reference only, so the key figures must outlive the reader. The cards create it as a
  // local beside the result they were given.
  explicit 关键数据读取(const VelquaAI关键数据& data) : m_data(data) {}

  // As stored; a missing or empty entry shows the fallback.
  QString 文本(const QString& key, const QString& 缺省 = QStringLiteral("--")) const {
    const VelquaAI关键数据值* v = m_data.查找(key);
    if (!v) return 缺省;
    if (const auto* i = std::get_if<long long>(v)) return QString::number(*i);
    // QString::number keeps six significant digits by default, so 0.123456789 shows as 0.123457.
    // Figures that need fixed decimals go through 数值 and 固定 instead.
    if (const auto* d = std::get_if<double>(v)) return QString::number(*d);
    // A stored empty string is returned as it is; only 非空文本 turns it into the fallback.
    if (const auto* s = std::get_if<QString>(v)) return *s;
    return 缺省;
  }
  // Text that is wholly a number counts as one: "12.5" gives 12.5, while "12期" fails to parse and
  // gives no value, just like a missing key.
  std::optional<double> 数值(const QString& key) const {
    const VelquaAI关键数据值* v = m_data.查找(key);
    if (!v) return std::nullopt;
    if (const auto* i = std::get_if<long long>(v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* s = std::get_if<QString>(v)) {
      bool ok = false;
      const double parsed = s->toDouble(&ok);
      if (ok) return parsed;
    }
    return std::nullopt;
  }
  double 数值(const QString& key, double 缺省) const { return 数值(key).value_or(缺省); }
  // Missing or empty text shows the fallback.
  QString 非空文本(const QString& key, const QString& 缺省) const {
    const QString t = 文本(key, 缺省);
    return t.isEmpty() ? 缺省 : t;
  }

 private:
  const VelquaAI关键数据& m_data;
};

QLabel* _创建徽章(const QString& 文字, const QString& 背景) {
  auto* label = new QLabel(文字);
  // Plain text keeps a stored level or tendency from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(
      QStringLiteral("color: #071524; background-color: %1; border: none; border-radius: 10px; "
                     "padding: 3px 9px; font-size: 12px; font-weight: bold;")
          .arg(背景));
  return label;
}

// Returns the first entry with that length, or null when the length was not recorded. The pointer
// refers into the candidate's own list and is valid only while that list is unchanged.
const VelquaAI回测周期统计* 周期统计(const VelquaAI候选回测成绩& 候选, int 观察期数) {
  for (const VelquaAI回测周期统计& s : 候选.周期统计列表)
    if (s.观察期数 == 观察期数) return &s;
  return nullptr;
}

// "理论周期" length "期超额" excess; a length of 0 is not observed at all.
QString 理论周期超额(const VelquaAI候选回测成绩& c) {
  // With a length of 7 this reads "理论周期7期超额" and the excess; with 0 or less both places show "--".
  // A positive length without recorded statistics keeps its number and shows "--" for the excess
  // alone.
  const int n = c.理论周期观察期数;
  return QStringLiteral("理论周期%1期超额%2")
      .arg(n > 0 ? QString::number(n) : QStringLiteral("--"),
           n > 0 ? 格式化超额(c, n) : QStringLiteral("--"));
}

void 结论卡(QVBoxLayout* 容器, const VelquaAI推荐结果& r) {
  const 关键数据读取 k(r.关键数据);
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("1. 推荐结论"));
  // The headline is rich text, so each value is escaped before it goes between the bold tags; a
  // "<" in a target would otherwise start a tag.
  auto 粗 = [](const QString& s) { return QStringLiteral("<b>%1</b>").arg(s.toHtmlEscaped()); };
  auto* headline = new QLabel(保留空白(
      连接({QStringLiteral("推荐对象：") + 粗(r.推荐目标),
            QStringLiteral("位置：") + 粗(r.位置名称), QStringLiteral("走势：") + 粗(r.走势名称),
            QStringLiteral("注数：") + 粗(QString::number(r.注数))})));
  headline->setTextFormat(Qt::RichText);
  headline->setWordWrap(true);
  headline->setStyleSheet(_正文样式(主题配置::文本色, 14));
  card->addWidget(headline);

  auto* badges = new QHBoxLayout;
  badges->setContentsMargins(0, 0, 0, 0);
  badges->addWidget(_创建徽章(QStringLiteral("最终评分 ") + 固定(r.综合评分, 1), 主题配置::主色));
  badges->addWidget(_创建徽章(QStringLiteral("风险 ") + r.风险等级, 风险颜色(r.风险等级)));
  badges->addWidget(_创建徽章(r.倾向, 主题配置::强调色));
  badges->addStretch(1);
  card->addLayout(badges);

  card->addWidget(_创建段落(QStringLiteral("推荐理由"), r.推荐理由));
  card->addWidget(_创建段落(QStringLiteral("预测分析"), r.预测分析));
  // The fallbacks differ by kind: figures read as text show "--" when missing, while those read as
  // numbers show 0 with the usual decimals. A zero multiplier here can therefore mean that no
  // value was stored.
  card->addWidget(_创建段落(
      QStringLiteral("关键数据"),
      连接({QStringLiteral("理论周期：") + k.文本(QStringLiteral("理论周期")),
            QStringLiteral("当前遗漏：%1期").arg(k.文本(QStringLiteral("当前遗漏"))),
            QStringLiteral("遗漏倍率：") + 固定(k.数值(QStringLiteral("遗漏倍率"), 0), 2),
            QStringLiteral("近%1期命中：%2次")
                .arg(k.文本(QStringLiteral("窗口期数")), k.文本(QStringLiteral("近期命中"))),
            QStringLiteral("理论参考：%1次").arg(固定(k.数值(QStringLiteral("理论参考"), 0), 1)),
            QStringLiteral("波动倍率：") + 固定(k.数值(QStringLiteral("波动倍率"), 0), 2),
            QStringLiteral("风险扣分：") + 固定(k.数值(QStringLiteral("风险扣分"), 0), 1)})));
  // The draw interval falls back to "0" and the other entries of this paragraph to "--".
  card->addWidget(
      _创建段落(QStringLiteral("科学评分窗口"),
                连接({QStringLiteral("模式：") + k.文本(QStringLiteral("评分窗口模式")),
                      QStringLiteral("开奖间隔：%1秒")
                          .arg(k.文本(QStringLiteral("开奖频率秒"), QStringLiteral("0"))),
                      QStringLiteral("近期窗口：%1期").arg(k.文本(QStringLiteral("近期窗口"))),
                      QStringLiteral("主评分窗口：%1期").arg(k.文本(QStringLiteral("主评分窗口"))),
                      QStringLiteral("长期窗口：%1期").arg(k.文本(QStringLiteral("长期窗口")))})));
  card->addWidget(
      _创建段落(QStringLiteral("玩法适配"),
                连接({QStringLiteral("彩种频率：") + k.文本(QStringLiteral("彩种频率类型")),
                      QStringLiteral("玩法类型：") + k.文本(QStringLiteral("玩法类型")),
                      QStringLiteral("样本等级：") + k.文本(QStringLiteral("样本等级")),
                      QStringLiteral("权重策略：") + k.文本(QStringLiteral("权重策略")),
                      QStringLiteral("权重层级：") + k.文本(QStringLiteral("权重层级")),
                      QStringLiteral("说明：") + k.文本(QStringLiteral("权重说明"))})));
  // These entries are always listed, with a fallback for what is missing, so a result without
  // fusion still shows every heading.
  QStringList 融合 = {
      QStringLiteral("历史融合：") +
          k.文本(QStringLiteral("历史融合状态"), QStringLiteral("未启用")),
      QStringLiteral("模式：") + k.文本(QStringLiteral("历史融合模式")),
      QStringLiteral("参与图数：") + k.文本(QStringLiteral("融合候选数量")),
      QStringLiteral("当前规则排名：") + k.文本(QStringLiteral("当前规则排名")),
      QStringLiteral("历史验证排名：") + k.文本(QStringLiteral("历史验证排名")),
      QStringLiteral("最终融合排名：") + k.文本(QStringLiteral("最终融合排名")),
      QStringLiteral("历史等级：") + k.文本(QStringLiteral("历史等级")),
      QStringLiteral("近期状态：") + k.文本(QStringLiteral("近期状态")),
      QStringLiteral("理论周期观察：%1期").arg(k.文本(QStringLiteral("理论周期观察期数"))),
      QStringLiteral("历史排序：") + k.文本(QStringLiteral("历史排序状态")),
      QStringLiteral("是否由历史复核改选：") +
          k.文本(QStringLiteral("历史改选"), QStringLiteral("否")),
      QStringLiteral("切换保护：") + k.文本(QStringLiteral("切换保护状态"))};
  // The empty fallback makes a missing explanation and an empty one alike: neither adds an item.
  if (const QString 说明 = k.文本(QStringLiteral("切换保护说明"), QString()); !说明.isEmpty())
    融合.append(说明);
  card->addWidget(_创建段落(QStringLiteral("评分融合"), 连接(融合)));
}

// The first lines come from the key figures and appear even without a back-test; only the ranking
// below needs one. The rule score and the final score both fall back to 综合评分, so with no fusion
// figures stored the two are equal and the correction is 0, which agrees with the formula shown in
// the card.
void 融合卡(QVBoxLayout* 容器, const VelquaAI推荐结果& r) {
  const 关键数据读取 k(r.关键数据);
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("2. 历史融合与最终排序"));
  card->addWidget(_创建说明标签(
      连接({QStringLiteral("状态：") +
                k.非空文本(QStringLiteral("历史融合状态"), QStringLiteral("未启用")),
            QStringLiteral("模式：") + k.文本(QStringLiteral("历史融合模式")),
            QStringLiteral("规则评分：") + 固定(k.数值(QStringLiteral("规则评分"), r.综合评分), 1),
            QStringLiteral("历史修正：") + 带号(k.数值(QStringLiteral("历史修正分"), 0), 1),
            QStringLiteral("最终评分：") + 固定(k.数值(QStringLiteral("最终评分"), r.综合评分), 1),
            QStringLiteral("历史可信度：") + 百分(k.数值(QStringLiteral("历史可信度"), 0), 0)})));
  card->addWidget(_创建段落(
      QStringLiteral("计算原则"),
      QStringLiteral(
          "最终评分 = 当前规则评分 + "
          "有上限的历史修正分。历史融合主看Top1理论周期复核，1期、3期、5期只作为辅助展示和下一期"
          "语气风控；样本不足、近期转弱、稳定区块不足或规则分差过大时，正向修正会被限制。")));
  card->addWidget(_创建段落(QStringLiteral("当前候选说明"),
                            k.非空文本(QStringLiteral("融合说明"), QStringLiteral("--"))));

  // Both cases have to be tested: the optional may be unset, and a back-test that exists may still
  // hold no candidates.
  const auto& 回测 = r.历史回测结果;
  if (!回测 || 回测->候选成绩列表.empty()) {
    card->addWidget(_创建说明标签(QStringLiteral("当前暂无可展示的同屏融合排名。")));
    return;
  }
  card->addWidget(_创建说明标签(
      QStringLiteral("当前同屏共 %1 张图参与。切换保护：%2，%3")
          .arg(QString::number(回测->融合候选数量), 回测->切换保护状态,
               回测->切换保护说明.isEmpty() ? QStringLiteral("--") : 回测->切换保护说明)));

  // Sorting pointers leaves the result's own list in its stored order and avoids copying the
  // candidates.
  std::vector<const VelquaAI候选回测成绩*> 候选;
  for (const auto& c : 回测->候选成绩列表) 候选.push_back(&c);
  // A rank of 0 is sorted as 999, so such candidates go to the end: ranks 2, 0, 1 are shown as 1,
  // 2, 0. The stable sort keeps the stored order among equal ranks.
  auto 名次 = [](int rank) { return rank == 0 ? 999 : rank; };
  std::stable_sort(候选.begin(), 候选.end(),
                   [&](auto* a, auto* b) { return 名次(a->最终融合排名) < 名次(b->最终融合排名); });
  const QString 推荐标签 = 回测->最终推荐标签 ? 图表标签文本(*回测->最终推荐标签) : QString();
  for (const VelquaAI候选回测成绩* c : 候选) {
    // The has_value test is needed because 推荐标签 is empty without a recommendation, and an empty
    // text would match a candidate whose label text is empty too.
    const bool 推荐 = 回测->最终推荐标签.has_value() && 图表标签文本(c->图表标签) == 推荐标签;
    // The recommended chart gets this prefix in place of its rank, but it stays where the sort put
    // it, which need not be the first row.
    const QString 前缀 =
        推荐 ? QStringLiteral("最终推荐") : QStringLiteral("融合第%1名").arg(c->最终融合排名);
    QLabel* line = _创建说明标签(
        连接({前缀 + QStringLiteral("：") + c->推荐目标,
              QStringLiteral("规则第%1名 / %2分")
                  .arg(QString::number(c->当前规则排名), 固定(c->当前规则评分, 1)),
              QStringLiteral("历史修正") + 带号(c->历史修正分, 1),
              QStringLiteral("最终%1分").arg(固定(c->最终融合评分, 1)),
              QStringLiteral("可信度") + 百分(c->历史可信度, 0), 理论周期超额(*c), c->近期状态}));
    if (推荐) line->setStyleSheet(_正文样式(QStringLiteral("#ffd166"), 13, true));
    card->addWidget(line);
  }
}

// The first call fills %1 to %9 in one pass and the second fills %10. That second call scans text
// that already contains the rates, so keep a non-digit after each of them: a percent sign followed
// by a digit would be taken for another placeholder.
QString 周期统计文本(const VelquaAI回测周期统计& s) {
  return QStringLiteral(
             "%1期验证：命中 %2/%3，实际成功率 %4，收缩成功率 %5，保守下限 %6，理论计划成功率 "
             "%7，保守超额 "
             "%8，最大连续未中 %9 次，最近连续未中 %10 次")
      .arg(QString::number(s.观察期数), QString::number(s.命中数), QString::number(s.样本数),
           百分(s.命中率, 1), 百分(s.收缩命中率, 1), 百分(s.保守命中率, 1), 百分(s.理论基准率, 1),
           带号百分(s.保守超额命中率, 1), QString::number(s.最大连续未中))
      .arg(s.最近连续未中);
}

// Only a missing back-test ends this card early. An empty candidate list merely skips the review
// section, and the conclusion, switch protection and risk paragraphs still follow.
void 回测卡(QVBoxLayout* 容器, const VelquaAI推荐结果& r) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("3. 历史回测验证"));
  const auto& 回测 = r.历史回测结果;
  if (!回测) {
    card->addWidget(_创建说明标签(QStringLiteral("当前尚未生成历史回测结果。")));
    return;
  }
  const VelquaAI历史回测结果& b = *回测;
  card->addWidget(_创建说明标签(
      连接({QStringLiteral("状态：") + b.状态, QStringLiteral("权重版本：") + b.权重版本,
            QStringLiteral("模式：") + b.回测模式,
            QStringLiteral("评分输入上限：最近%1期").arg(b.评分窗口期数),
            QStringLiteral("完整验证点：%1个").arg(b.回测点数),
            QStringLiteral("历史排序：") +
                (b.历史排序已启用 ? QStringLiteral("已启用") : QStringLiteral("样本积累中")),
            QStringLiteral("历史融合：") +
                (b.历史融合已启用 ? QStringLiteral("已启用") : QStringLiteral("未启用")) +
                QStringLiteral(" / ") + b.历史融合模式,
            QStringLiteral("切换保护：") + b.切换保护状态,
            QStringLiteral("范围：%1 至 %2").arg(b.起始期, b.截止期)})));
  card->addWidget(_创建说明标签(QStringLiteral(
      "理论计划成功率按概率计算器统一计算：Top1理论周期为主口径；1期、3期、5期为辅助口径。")));
  // Prints whatever lengths the result carries, in stored order, so the card does not assume that
  // 1, 3 and 5 are present.
  for (const VelquaAI回测周期统计& s : b.周期统计列表)
    card->addWidget(_创建说明标签(周期统计文本(s)));

  if (!b.候选成绩列表.empty()) {
    card->addWidget(_创建段落(
        QStringLiteral("全部同屏图历史复核"),
        QStringLiteral("本次共复核%1张图；按收缩后的保守超额排序，3期和5期使用不重叠独立样本。")
            .arg(b.融合候选数量)));
    // Ordered by the history rank, whereas the fusion card uses the final rank. A chart that is
    // first in history but third after fusion therefore stands in different rows of the two cards.
    std::vector<const VelquaAI候选回测成绩*> 候选;
    for (const auto& c : b.候选成绩列表) 候选.push_back(&c);
    std::stable_sort(候选.begin(), 候选.end(),
                     [](auto* x, auto* y) { return x->历史验证排名 < y->历史验证排名; });
    for (const VelquaAI候选回测成绩* c : 候选) {
      // A length without statistics shows "--" for its excess, so the rows keep the same set of
      // items. The target is appended after arg has run, so a percent sign in it cannot act as a
      // placeholder.
      card->addWidget(
          _创建说明标签(连接({QStringLiteral("历史第%1名：").arg(c->历史验证排名) + c->推荐目标,
                              QStringLiteral("规则第%1名 / 评分%2")
                                  .arg(QString::number(c->当前规则排名), 固定(c->当前规则评分, 0)),
                              c->历史等级,
                              c->近期状态 + QStringLiteral(" / 近期理论周期超额") +
                                  带号百分(c->近期理论周期超额命中率, 1),
                              QStringLiteral("稳定区块领先%1/3").arg(c->稳定区块领先数),
                              理论周期超额(*c), QStringLiteral("1期超额") + 格式化超额(*c, 1),
                              QStringLiteral("3期超额") + 格式化超额(*c, 3),
                              QStringLiteral("5期超额") + 格式化超额(*c, 5)})));
    }
  }
  card->addWidget(_创建段落(QStringLiteral("回测结论"), b.结论));
  card->addWidget(_创建段落(QStringLiteral("切换保护"),
                            b.切换保护说明.isEmpty() ? QStringLiteral("--") : b.切换保护说明));
  card->addWidget(_创建段落(QStringLiteral("风险提示"), b.风险提示));
}

// Draws one block per score item in stored order: a title row with the weight and both scores, a
// bar, the explanation and, when present, the evidence.
void 评分明细卡(QVBoxLayout* 容器, const VelquaAI推荐结果& r) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("4. 当前规则权重评分明细"));
  for (const VelquaAI评分项& item : r.评分项列表) {
    QFrame* block = 创建明细块();
    auto* layout = new QVBoxLayout(block);
    设置明细块边距(layout, 6);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    // The percent sign after %2 has no digit behind it, so arg leaves it in the text as the unit.
    auto* name = new QLabel(QStringLiteral("%1  权重 %2%").arg(item.名称, 固定(item.权重, 0)));
    name->setStyleSheet(_正文样式(主题配置::文本色, 13, true));
    titleRow->addWidget(name);
    titleRow->addWidget(_创建徽章(item.倾向, 主题配置::主色));
    titleRow->addStretch(1);
    auto* scores = new QLabel(
        QStringLiteral("原始 %1 / 加权 %2").arg(固定(item.原始分, 0), 固定(item.加权分, 1)));
    scores->setStyleSheet(_正文样式(主题配置::次要文本色, 13));
    titleRow->addWidget(scores);
    layout->addLayout(titleRow);

    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    // The bar shows the raw score, not the weighted one. It is rounded first and then limited to
    // the bar's range, because QProgressBar ignores values outside it: 72.6 becomes 73 and 104.2
    // becomes 100, while the label above still prints the unclamped score.
    bar->setValue(std::clamp(static_cast<int>(std::lround(item.原始分)), 0, 100));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    layout->addWidget(bar);

    layout->addWidget(_创建说明标签(item.说明));
    if (!item.证据列表.isEmpty())
      layout->addWidget(
          _创建说明标签(QStringLiteral("证据：") + item.证据列表.join(QStringLiteral("；"))));
    card->addWidget(block);
  }
}

// Rows appear in the order of 排名列表; nothing is sorted here, so whoever fills the list decides
// which ten are seen.
void 排序卡(QVBoxLayout* 容器, const VelquaAI推荐结果& r) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("5. 当前规则评分排序（融合前）"));
  if (r.排名列表.empty()) {
    card->addWidget(_创建说明标签(QStringLiteral("当前只有一张图或暂无排序数据。")));
    return;
  }
  const std::size_t n = std::min<std::size_t>(r.排名列表.size(), 10);
  for (std::size_t i = 0; i < n; ++i) {
    const VelquaAI排序项& row = r.排名列表[i];
    QLabel* line = _创建说明标签(
        连接({QStringLiteral("%1. ").arg(i + 1) + row.推荐目标,
              QStringLiteral("评分 ") + 固定(row.综合评分, 0),
              QStringLiteral("风险 ") + row.风险等级, QStringLiteral("遗漏 %1期").arg(row.当前遗漏),
              QStringLiteral("理论周期 ") + 固定(row.理论周期, 3)}));
    // The main text colour goes to the first row by position alone, so the emphasis is right only
    // if the list arrives with the best entry first.
    line->setStyleSheet(_正文样式(i == 0 ? 主题配置::文本色 : 主题配置::次要文本色, 13));
    card->addWidget(line);
  }
}

// Takes no result because the text is fixed, so this card is the same for every recommendation.
void 风险卡(QVBoxLayout* 容器) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("6. 风险提示"));
  card->addWidget(_创建说明标签(
      QStringLiteral("VelquaAI分析用于辅助观察历史走势、理论周期和形态变化，不等于中奖承诺。"
                     "模型只作为形态参考；最终推荐仍需要结合回测、风控和用户确认。")));
}

}  // namespace VelquaAI推荐详情窗口_文件

// Only the exact texts "高" and "低" have their own colours; everything else, an empty or unknown
// level included, gets the warning colour.
QString 风险颜色(const QString& 风险等级) {
  if (风险等级 == QStringLiteral("高")) return 主题配置::错误色;
  if (风险等级 == QStringLiteral("低")) return 主题配置::成功色;
  return 主题配置::警告色;
}

// Reports the conservative excess, not the plain hit rate, and "--" when the length has no
// statistics. Both the fusion and the back-test cards use it, so a change here shows in each.
QString 格式化超额(const VelquaAI候选回测成绩& 候选, int 观察期数) {
  const VelquaAI回测周期统计* s = VelquaAI推荐详情窗口_文件::周期统计(候选, 观察期数);
  return s ? VelquaAI详情部件::带号百分(s->保守超额命中率, 1) : QStringLiteral("--");
}

VelquaAIRecommendationDetailWindow::VelquaAIRecommendationDetailWindow(
    QWidget* parent, const VelquaAI推荐结果& 推荐结果)
    : QDialog(parent), m_推荐结果(推荐结果) {
  QVBoxLayout* outer =
      VelquaAI详情部件::设置窗口框架(this, QStringLiteral("VelquaAI推荐依据"), 820, 680);
  m_后台结果按钮 = VelquaAI详情部件::创建按钮(QStringLiteral("后台结果"));
  connect(m_后台结果按钮, &QPushButton::clicked, this,
          &VelquaAIRecommendationDetailWindow::_打开后台详情);
  QPushButton* close = VelquaAI详情部件::创建按钮(QStringLiteral("关闭"));
  close->setFixedWidth(86);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  VelquaAI详情部件::创建顶栏(outer, QStringLiteral("VelquaAI推荐依据"), {m_后台结果按钮, close});

  QScrollArea* scroll = VelquaAI详情部件::创建滚动区(outer);
  // 创建滚动内容 sets this pointer, so it has to run before the first card builder.
  QVBoxLayout* cards = nullptr;
  QWidget* content = VelquaAI详情部件::创建滚动内容(&cards);
  VelquaAI推荐详情窗口_文件::结论卡(cards, m_推荐结果);
  VelquaAI推荐详情窗口_文件::融合卡(cards, m_推荐结果);
  VelquaAI推荐详情窗口_文件::回测卡(cards, m_推荐结果);
  VelquaAI推荐详情窗口_文件::评分明细卡(cards, m_推荐结果);
  VelquaAI推荐详情窗口_文件::排序卡(cards, m_推荐结果);
  VelquaAI推荐详情窗口_文件::风险卡(cards);
  // The stretch takes up spare height, so short cards stay at the top instead of spreading out.
  cards->addStretch(1);
  // Called once the layout is filled; from here on the scroll area owns the content widget.
  scroll->setWidget(content);
}

// Passing only the parent makes the background dialog use the process-wide cache and archive. exec
// runs its own event loop, so the dialog on the stack lives until the user closes it.
void VelquaAIRecommendationDetailWindow::_打开后台详情() {
  VelquaAI后台详情窗口 dialog(this);
  dialog.exec();
}
