/*
 * Turns the applied chart result into the recommendation text of the summary bar and the facts of
 * the period information line. _更新趋势数据摘要 shows a recommendation it is given or computes one on the
 * spot, while _重新计算VelquaAI当前推荐 does the computing in a background task and finishes in 应用重算推荐.
 * Both store the recommendation in the page's shared 出图结果, which the details window and the
 * information line read afterwards. The computing runs on a context copied by 计算上下文, not on the
 * page's live state.
 */
#include "界面模块/指标分析/页面/趋势摘要检查控制Mixin.h"

#include "数据模块/趋势刷新计算上下文.h"
#include "日志模块/日志工具.h"
#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"
#include "界面模块/指标分析/页面/趋势周期信息标签.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <cmath>
#include <functional>

namespace 趋势摘要检查控制 {
static 日志器 摘要日志() { return 获取日志器("界面模块.指标分析"); }

// The summary text opens the recommendation details when pressed.
class 可点击标签 : public QLabel {
 public:
  using QLabel::QLabel;
  void 设置按下处理(std::function<void()> 处理) { m_按下 = std::move(处理); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The base class handles the press first, because the handler may open a modal window and
    // return much later.
    QLabel::mousePressEvent(event);
    if (m_按下 && event->button() == Qt::LeftButton) m_按下();
  }

 private:
  std::function<void()> m_按下;
};

}  // namespace 趋势摘要检查控制

namespace {

QString 摘要趋势名称(const 趋势选择& s, const QString& 默认) {
  if (!s.趋势类型.isEmpty()) return s.趋势类型;
  if (!s.分类名称.isEmpty()) return s.分类名称;
  return 默认;
}

// Builds one coloured piece of rich text. Title and value are escaped, so a value of <5 is shown
// as text and not read as a tag. 颜色 goes in as it is and must be a plain colour value.
QString 信息片段(const QString& 标题, const QString& 值, const QString& 颜色) {
  const QString value =
      QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(颜色, 值.toHtmlEscaped());
  if (标题.isEmpty()) return value;
  return QStringLiteral("<span style=\"color:#aeb7c6;\">%1</span> ").arg(标题.toHtmlEscaped()) +
         value;
}

}  // namespace

QFrame* 趋势摘要检查控制Mixin::_创建趋势数据摘要栏() {
  using T = 主题配置;
  auto* bar = new QFrame(m_部件.页面());
  bar->setObjectName(QStringLiteral("趋势数据摘要栏"));
  bar->setFixedHeight(52);
  bar->setStyleSheet(QStringLiteral("QFrame#趋势数据摘要栏 { background-color: %1; border: none; "
                                    "border-bottom: 1px solid %2; }")
                         .arg(T::顶部栏色, T::边框色));
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(14, 0, 14, 0);
  layout->setSpacing(8);
  auto* label = new 趋势摘要检查控制::可点击标签(
      QStringLiteral("VelquaAI分析：请选择星级、位置和走势，系统会显示推荐、推荐理由和预测分析。"),
      bar);
  label->setObjectName(QStringLiteral("趋势数据摘要标签"));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setWordWrap(true);
  label->setCursor(Qt::PointingHandCursor);
  label->setToolTip(QStringLiteral("点击查看VelquaAI推荐详情"));
  label->setStyleSheet(
      QStringLiteral("QLabel { color: %1; font-size: 12px; line-height: 18px; background: "
                     "transparent; border: none; }")
          .arg(T::次要文本色));
  label->设置按下处理([this] { _打开VelquaAI推荐详情(); });
  layout->addWidget(label, 1);
  auto* button = new QPushButton(QStringLiteral("查看推荐依据  >"), bar);
  button->setObjectName(QStringLiteral("查看推荐依据按钮"));
  button->setToolTip(QStringLiteral("查看规则评分、历史修正、最终排序和风险依据"));
  button->setFixedSize(142, 34);
  button->setCursor(Qt::PointingHandCursor);
  // Locked until a recommendation is stored. The text label beside it stays clickable and can have
  // one computed on demand.
  button->setEnabled(false);
  button->setStyleSheet(趋势分析样式::_推荐依据按钮样式());
  QObject::connect(button, &QPushButton::clicked, bar, [this] { _打开VelquaAI推荐详情(); });
  layout->addWidget(button);
  m_摘要标签 = label;
  m_推荐依据按钮 = button;
  return bar;
}

// The label is made without a parent; the layout or widget that takes it in becomes its owner.
TrendPeriodInfoLabel* 趋势摘要检查控制Mixin::创建周期信息标签() {
  m_周期信息标签 =
      new TrendPeriodInfoLabel(QStringLiteral("选择走势后显示理论周期、注数和遗漏信息"));
  return m_周期信息标签;
}

void 趋势摘要检查控制Mixin::显示摘要失败(const QString& 文本) {
  if (m_摘要标签 != nullptr) m_摘要标签->setText(文本.toHtmlEscaped());
}

// Packs the selection and the applied result's maps into a context the caller owns. Because the
// maps are copied, a later refresh of the page does not change a computation already under way.
// The scopes are copied only when the result has them.
std::unique_ptr<趋势刷新计算上下文> 趋势摘要检查控制Mixin::计算上下文() const {
  const 趋势出图结果& r = m_数据.出图结果();
  auto context = std::make_unique<趋势刷新计算上下文>(m_刷新._创建趋势刷新快照(
      m_数据._获取期数(), QStringLiteral("号码遗漏"), m_数据.选择().输出().趋势类型));
  context->当前单式注数映射 = r.单式注数映射();
  context->当前理论周期映射 = r.理论周期映射();
  if (r.图表口径() != nullptr) context->当前图表口径映射 = *r.图表口径();
  // The refresh's back-test is reused when it was made for this very group
  // and these settings (the context compares the keys): no rerun here.
  context->推荐().当前历史回测结果 = r.历史回测结果();
  context->推荐().当前历史回测缓存键 = r.历史回测缓存键();
  return context;
}

std::optional<VelquaAI权重映射> 趋势摘要检查控制Mixin::VelquaAI玩法适配正式权重() const {
  const 趋势出图结果& r = m_数据.出图结果();
  if (!r.有图表()) return std::nullopt;
  // The context must live until the weights have been copied into the return value, which happens
  // before this local is destroyed.
  std::unique_ptr<趋势刷新计算上下文> context = 计算上下文();
  return context->推荐()
      ._应用VelquaAI玩法适配权重(*r.K线组(), context->推荐().当前走势名称())
      .second.正式权重映射;
}

void 趋势摘要检查控制Mixin::清除VelquaAI推荐状态() { m_数据.出图结果().清除推荐状态(); }

// Returns false when there is no label to write to. Plain text is set first, so characters such as
// < in 文本 are not taken for markup.
bool 趋势摘要检查控制Mixin::设置趋势数据摘要(const QString& 文本) {
  QLabel* label = m_摘要标签;
  if (label == nullptr) return false;
  label->setTextFormat(Qt::PlainText);
  label->setText(文本);
  return true;
}

void 趋势摘要检查控制Mixin::_设置推荐依据按钮状态(bool 启用) {
  if (m_推荐依据按钮 != nullptr) m_推荐依据按钮->setEnabled(启用);
}

void 趋势摘要检查控制Mixin::显示推荐(std::shared_ptr<const VelquaAI推荐结果> 推荐) {
  m_数据.出图结果().显示推荐(std::move(推荐));
}

// Without a selection or samples the recommendation is hidden, the button locked and the default
// text shown. Otherwise a precomputed recommendation is used as it is, which saves the computation
// that _生成VelquaAI分析文本 would run on this thread.
void 趋势摘要检查控制Mixin::_更新趋势数据摘要(int 样本数, const QString& 最新期号,
                                              std::shared_ptr<const VelquaAIK线组> k线组,
                                              std::shared_ptr<const VelquaAI推荐结果> 预计算推荐) {
  QLabel* label = m_摘要标签;
  if (label == nullptr) return;
  if (!m_数据.选择().操作区已选择() || 样本数 <= 0) {
    m_数据.出图结果().隐藏推荐();
    _设置推荐依据按钮状态(false);
    label->setText(默认摘要文本);
    return;
  }
  QString text;
  if (预计算推荐) {
    显示推荐(std::move(预计算推荐));
    // Read back from the result, since the pointer passed in was moved away on the line before.
    text = m_数据.出图结果().推荐结果()->生成摘要文本();
  } else {
    text = _生成VelquaAI分析文本(样本数, 最新期号, k线组);
  }
  // Follows what is stored now, so the button is right for both branches above.
  _设置推荐依据按钮状态(m_数据.出图结果().推荐结果() != nullptr);
  if (const int rollback = m_数据.当前退期期数(); rollback > 0) {
    // In a replay the text says where the data ends: issue 120 with 5 periods rolled back gives 截止
    // 120，已退 5 期 before the analysis.
    text = QStringLiteral("【历史复盘：截止 %1，已退 %2 期】 ").arg(最新期号).arg(rollback) + text;
  }
  // Plain text: issue numbers and targets come from data, never markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
}

// Computes from the applied charts without storing anything; the caller decides whether to show
// it. nullptr stands both for no charts and for no recommendation.
std::shared_ptr<const VelquaAI推荐结果> 趋势摘要检查控制Mixin::计算完整推荐(
    const QString& 最新期号) {
  const 趋势出图结果& r = m_数据.出图结果();
  if (!r.有图表()) return nullptr;
  std::unique_ptr<趋势刷新计算上下文> context = 计算上下文();
  std::optional<VelquaAI推荐结果> result =
      context->推荐()._生成VelquaAI推荐结果(最新期号, *r.K线组());
  if (!result) return nullptr;
  return std::make_shared<const VelquaAI推荐结果>(std::move(*result));
}

// Each way out stores a recommendation or nullptr and sets the button to match, so a failed
// analysis cannot leave the previous pick open to the details window.
QString 趋势摘要检查控制Mixin::_生成VelquaAI分析文本(
    int, const QString& 最新期号, const std::shared_ptr<const VelquaAIK线组>& k线组) {
  if (!k线组 || k线组->empty()) {
    显示推荐(nullptr);
    _设置推荐依据按钮状态(false);
    return QStringLiteral("VelquaAI分析：暂无可分析图形，请先选择走势并出图。");
  }
  std::shared_ptr<const VelquaAI推荐结果> result;
  {
    // The inner scope frees the context and its copied maps before the result is stored.
    std::unique_ptr<趋势刷新计算上下文> context = 计算上下文();
    if (auto computed = context->推荐()._生成VelquaAI推荐结果(最新期号, *k线组)) {
      result = std::make_shared<const VelquaAI推荐结果>(std::move(*computed));
    }
  }
  if (!result) {
    显示推荐(nullptr);
    _设置推荐依据按钮状态(false);
    return QStringLiteral("VelquaAI分析：暂无稳定推荐，请增加走势条件后再观察。");
  }
  显示推荐(result);
  _设置推荐依据按钮状态(true);
  return result->生成摘要文本();
}

// Made on first use, so the page widget is not asked for during construction.
后台任务组& 趋势摘要检查控制Mixin::重算任务() {
  if (!m_recompute) {
    m_recompute = std::make_unique<后台任务组>(m_部件.页面());
  }
  return *m_recompute;
}

// True means the task was started, not that a recommendation exists; false means there is no chart
// to work on. The outcome reaches the bar through one of the two callbacks below.
bool 趋势摘要检查控制Mixin::_重新计算VelquaAI当前推荐() {
  // A copy: the recommendation state is cleared below, the group stays.
  std::shared_ptr<const VelquaAIK线组> group = m_数据.出图结果().K线组();
  if (!group || group->empty()) return false;
  // Cleared before the context is built, so the context is taken from the result as it stands
  // after the clearing.
  清除VelquaAI推荐状态();
  QString newest = QStringLiteral("--");
  // The first chart with bars supplies the newest issue from its last bar, or that bar's timestamp
  // when the issue is empty. If no chart has bars, the text stays --.
  for (const auto& [label, lines] : *group) {
    if (!lines.empty()) {
      newest = lines.back().issue.isEmpty() ? lines.back().timestamp : lines.back().issue;
      break;
    }
  }
  // The context is a copy of the selection and result maps, so the worker
  // shares nothing with the page but the immutable chart group.
  std::shared_ptr<趋势刷新计算上下文> context = 计算上下文();
  // The first lambda does the computing and holds its inputs by value, without this. The other two
  // work on the page's state and widgets and therefore capture this.
  重算任务().启动(
      QStringLiteral("VelquaAI推荐重算"),
      [context, group, newest](const 取消令牌&) -> std::shared_ptr<const VelquaAI推荐结果> {
        std::optional<VelquaAI推荐结果> result =
            context->推荐()._生成VelquaAI推荐结果(newest, *group);
        if (!result) return nullptr;
        return std::make_shared<const VelquaAI推荐结果>(std::move(*result));
      },
      [this, group](std::shared_ptr<const VelquaAI推荐结果> result) {
        // Charts drawn meanwhile bring their own recommendation.
        if (m_数据.出图结果().K线组() != group) return;
        应用重算推荐(std::move(result));
      },
      [this](std::exception_ptr error) {
        趋势摘要检查控制::摘要日志()->warn("重新计算VelquaAI推荐失败：{}",
                                           后台任务::失败文本(error, QStringLiteral("未知错误")));
        _设置推荐依据按钮状态(false);
        设置趋势数据摘要(
            QStringLiteral("VelquaAI分析：推荐设置已保存，当前推荐暂未重算，请重新生成趋势图。"));
      });
  return true;
}

// Brings a recomputed recommendation onto the page. The result is stored first, because the
// information line refreshed at the end reads the recommended chart from it.
void 趋势摘要检查控制Mixin::应用重算推荐(std::shared_ptr<const VelquaAI推荐结果> result) {
  if (!result) {
    _设置推荐依据按钮状态(false);
    设置趋势数据摘要(QStringLiteral("VelquaAI分析：推荐设置已更新，生成趋势图后自动应用。"));
    return;
  }
  显示推荐(result);
  _设置推荐依据按钮状态(true);
  设置趋势数据摘要(result->生成摘要文本());
  if (NumberKLineGridChart* canvas = m_部件.画布()) {
    图表映射<long long> bets;
    for (const auto& [label, count] : m_数据.出图结果().单式注数映射()) {
      // The canvas has its own label type, so the labels are converted one by one. Number and text
      // stay apart: the number 3 becomes a number label, the text 3 a text label.
      if (const int* n = std::get_if<int>(&label)) {
        bets[图表标签(*n)] = count;
      } else {
        bets[图表标签(std::get<QString>(label))] = count;
      }
    }
    const VelquaAI图表标签& pick = result->图表标签;
    const 图表标签 canvas_pick = std::holds_alternative<int>(pick)
                                     ? 图表标签(std::get<int>(pick))
                                     : 图表标签(std::get<QString>(pick));
    const QString& position = m_数据.选择().位置名称();
    // The canvas gets its own scopes back; position, bets and marked pick are what this call
    // renews.
    canvas->设置标题上下文(position.isEmpty() ? QStringLiteral("--") : position, bets, canvas_pick,
                           canvas->状态().图表口径映射);
  }
  _刷新K线周期信息栏();
}

// Opens the stored recommendation. If there is none but charts are shown, one is computed on the
// spot and stored, so the next opening can reuse it. The warning appears when neither way yields
// one.
void 趋势摘要检查控制Mixin::_打开VelquaAI推荐详情() {
  std::shared_ptr<const VelquaAI推荐结果> shown = m_数据.出图结果().推荐结果();
  if (!shown && m_数据.出图结果().有图表()) {
    shown = 计算完整推荐(QStringLiteral("--"));
    if (shown) 显示推荐(shown);
  }
  if (!shown) {
    m_部件.显示警告(QStringLiteral("VelquaAI分析"),
                    QStringLiteral("请先选择星级、位置和走势，生成推荐图后再查看详情。"));
    return;
  }
  m_部件.对话框().打开推荐详情(m_部件.页面(), *shown);
}

// Picks the chart the information line describes: the focused one, then the selected, then the
// recommended, then the group's own order. A candidate without bars is passed over, so a focused
// empty chart gives way to a recommended one that has data. Labels are compared by text because
// the canvas and the group use different label types.
std::optional<VelquaAI图表标签> 趋势摘要检查控制Mixin::_获取周期信息目标标签() const {
  const 趋势出图结果& r = m_数据.出图结果();
  if (!r.K线组()) return std::nullopt;
  std::vector<QString> candidates;
  if (const NumberKLineGridChart* canvas = m_部件.画布()) {
    if (canvas->状态().聚焦图表标签) candidates.push_back(canvas->状态().聚焦图表标签->文本());
    if (canvas->状态().选中图表标签) candidates.push_back(canvas->状态().选中图表标签->文本());
  }
  if (r.推荐图表标签()) candidates.push_back(图表标签文本(*r.推荐图表标签()));
  for (const auto& [label, lines] : *r.K线组()) candidates.push_back(图表标签文本(label));
  for (const QString& text : candidates) {
    for (const auto& [label, lines] : *r.K线组()) {
      if (!lines.empty() && 图表标签文本(label) == text) return label;
    }
  }
  return std::nullopt;
}

QStringList 趋势摘要检查控制Mixin::生成周期信息片段() const {
  const 趋势出图结果& r = m_数据.出图结果();
  if (!r.有图表()) {
    return {QStringLiteral("选择走势后显示理论周期、注数和遗漏信息")};
  }
  const std::optional<VelquaAI图表标签> target = _获取周期信息目标标签();
  const 彩票K线列表* bars = target ? r.K线组()->查找(*target) : nullptr;
  if (bars == nullptr || bars->empty()) return {QStringLiteral("暂无趋势数据")};
  double period = 0.0;
  // A period that is missing or not finite is shown as 0.000.
  if (const double* found = 按标签查找(r.理论周期映射(), target)) {
    period = std::isfinite(*found) ? *found : 0.0;
  }
  const long long history = static_cast<long long>(bars->size());
  long long shown = history;
  if (NumberKLineGridChart* canvas = m_部件.画布()) {
    // The canvas may have room for more periods than exist, so the count is capped at the history.
    shown = std::min<long long>(history, canvas->画面().显示范围()._当前显示数量());
  }
  const int period_count = m_数据.K线聚合期数();
  const long long aggregation = std::max(1, period_count);
  // Rounds up, as a last incomplete group still makes a candle: 100 periods shown at 3 per candle
  // give (100 + 2) / 3 = 34. The lower limit on the aggregation keeps the divisor from being zero.
  const long long candles = std::max<long long>(1, (shown + aggregation - 1) / aggregation);
  std::unique_ptr<趋势刷新计算上下文> context = 计算上下文();
  // Both omission figures are taken over the chart's full history, so zooming the canvas does not
  // change them.
  const long long longest = 趋势历史最大遗漏期数(*bars);
  const long long current = 趋势当前遗漏期数(*bars);
  const long long bets = context->_当前有效注数(target);
  const QString trend = 摘要趋势名称(m_数据.选择().输出(), QStringLiteral("趋势K线"));
  const 图表口径* scope =
      r.图表口径() != nullptr ? 按标签查找口径(*r.图表口径(), *target) : nullptr;
  // The chart's own scope names the position first, then the page's selection, and -- if both are
  // empty.
  QString position = scope != nullptr ? scope->位置名称 : QString();
  if (position.isEmpty()) position = m_数据.选择().位置名称();
  if (position.isEmpty()) position = QStringLiteral("--");
  const QString target_name = context->推荐()._格式化推荐目标(*target, scope);
  const bool ai_pick = r.推荐图表标签() && 图表标签文本(*r.推荐图表标签()) == 图表标签文本(*target);
  const QString period_name = period_count <= 1
                                  ? QStringLiteral("单期")
                                  : QString::number(period_count) + QStringLiteral("期");
  QStringList segments;
  segments << 信息片段({}, QStringLiteral("%1 %2 [%3]").arg(trend, period_name, position),
                       QStringLiteral("#4ea3ff"));
  if (const int rollback = m_数据.当前退期期数(); rollback > 0) {
    segments << 信息片段(QStringLiteral("复盘退期"), QString::number(rollback),
                         QStringLiteral("#ff9f1a"));
  }
  segments << 信息片段(ai_pick ? QStringLiteral("AI推荐图") : QStringLiteral("查看图"), target_name,
                       ai_pick ? QStringLiteral("#ffd166") : QStringLiteral("#35d6ff"));
  segments << 信息片段(QStringLiteral("注数"), QString::number(bets), QStringLiteral("#00d875"));
  segments << 信息片段(QStringLiteral("理论周期"), QString::number(period, 'f', 3),
                       QStringLiteral("#35d68a"));
  segments << 信息片段(QStringLiteral("显示期数"), QStringLiteral("%1/%2").arg(shown).arg(history),
                       QStringLiteral("#4ea3ff"));
  segments << 信息片段(QStringLiteral("K线"), QString::number(candles), QStringLiteral("#4ea3ff"));
  segments << 信息片段(QStringLiteral("本图最大遗漏"), QString::number(longest),
                       QStringLiteral("#ff9f1a"));
  segments << 信息片段(QStringLiteral("当前遗漏"), QString::number(current),
                       QStringLiteral("#00d875"));
  return segments;
}

// Does nothing until the label is made. The pieces are rebuilt in full each time, so callers need
// not say what changed.
void 趋势摘要检查控制Mixin::_刷新K线周期信息栏() {
  TrendPeriodInfoLabel* label = m_周期信息标签;
  if (label == nullptr) return;
  label->设置片段(生成周期信息片段());
}

QString 趋势摘要检查控制Mixin::_生成理论周期摘要(int 样本数) const {
  std::vector<double> periods;
  for (const auto& [label, period] : m_数据.出图结果().理论周期映射()) {
    // Zero and non-finite periods carry no information and would distort the range below.
    if (std::isfinite(period) && period != 0.0) periods.push_back(period);
  }
  if (periods.empty()) return QStringLiteral("理论周期 --");
  // minmax needs at least one element, which the return above makes sure of.
  const auto [low, high] = std::ranges::minmax(periods);
  const QString range =
      std::abs(high - low) >= 1e-06
          ? QString::number(low, 'f', 3) + QLatin1Char('-') + QString::number(high, 'f', 3)
          : QString::number(low, 'f', 3);
  // For periods 2.5 and 10 with 8 samples the range reads 2.500-10.000, the note on too few
  // samples appears because 10 > 8, and the highest gain is 10 - 1 = 9.000. Periods closer than
  // 1e-06 print as one number, and a longest period below 1 gives a gain of 0.
  const QString hint = high > 样本数 ? QStringLiteral("，样本不足") : QString();
  return QStringLiteral("理论周期 %1 | 命中动能最高 +%2/未中 -1%3")
      .arg(range, QString::number(std::max(0.0, high - 1.0), 'f', 3), hint);
}
