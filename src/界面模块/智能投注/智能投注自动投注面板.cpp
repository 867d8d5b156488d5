/*
 * Builds the auto-betting panel as five strips stacked in one vertical layout and resizes them for
 * three layout modes. The constructor runs the build functions first and applies a mode last,
 * because apply_layout_mode dereferences the frames, rows and inputs those functions store.
 * Controls reach the rest of the program through member pointers, the list of return strategies
 * and a map from metric title to value label; no signal is connected here. A free function derives
 * the mode from panel width and page height, and the panel does not call it itself.
 */
#include "界面模块/智能投注/智能投注自动投注面板.h"

#include "界面模块/智能投注/trimmed_double_spin_box.h"
#include "界面模块/智能投注/智能投注帮助文本.h"

#include "界面模块/智能投注/智能投注控件工厂.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace 智能投注自动投注面板_文件 {

// Pixel sizes of one layout mode. The margins value is both the outer margin and the gap between
// strips, so the panel height must hold six times it (two margins, four gaps) plus the five strip
// heights. Compact: 6×6 + 44 + 42 + 44 + 96 + 194 = 456, within 460. Laptop: 6×4 + 40 + 36 + 36 +
// 72 + 187 = 395, within 410. Redo this sum when changing a value, since the heights are fixed and
// cannot give way.
struct ModeMetrics {
  int panel;
  int margins;
  int core;
  int stop;
  int extra;
  int metric;
  int returns;
};

ModeMetrics metrics_of(SmartBettingLayoutMode mode) {
  switch (mode) {
    case SmartBettingLayoutMode::笔记本:
      return {410, 4, 40, 36, 36, 72, 187};
    case SmartBettingLayoutMode::紧凑:
      return {460, 6, 44, 42, 44, 96, 194};
    case SmartBettingLayoutMode::宽屏:
      break;
  }
  // Wide leaves the switch and ends here, so every path returns a value. Its return card is lower
  // (122) because the four groups stand in one row there instead of two.
  return {400, 6, 44, 42, 44, 96, 122};
}

// A box layout lays itself out again on every spacing set, even to the
// spacing it has: the same mode applied again changes nothing.
void set_spacing(QBoxLayout* layout, int spacing) {
  if (layout->spacing() != spacing) layout->setSpacing(spacing);
}

QLabel* section_caption(const QString& text, QWidget* parent) {
  QLabel* label = smart_betting_widgets::named_label(text, "sectionLabel", parent);
  label->setMinimumWidth(62);
  label->setMaximumWidth(82);
  return label;
}

TrimmedDoubleSpinBox* money_spin(double value, int decimals, QWidget* parent) {
  auto* spin = new TrimmedDoubleSpinBox(parent);
  spin->setDecimals(decimals);
  // Decimals and range come before the value: QDoubleSpinBox rounds to the current decimals and
  // clamps to the current range on setValue, and its default maximum of 99.99 would cut a start
  // value of 500 or 1000.
  spin->setRange(0, 999999999);
  spin->setValue(value);
  spin->setAlignment(Qt::AlignCenter);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return spin;
}

// The return strategies of a run as the page starts: name, box text,
// enabled, value (a threshold, or the count of 方案中几回头).
struct ReturnDefault {
  // Entries of one group must stand next to each other: build_return_card opens a new frame
  // whenever this text differs from the entry before.
  const char* group;
  const char* name;
  const char* box;
  bool enabled;
  double value;
  // Selects the input beside the check box: an amount spin for Threshold, a whole-number spin for
  // Count, and none for None, whose value is not read.
  enum Kind { Threshold, Count, None } kind;
};

// The order here is the display order and the order of return_controls(). The eight entries form
// four groups of two, and apply_layout_mode sets stretch for exactly four group columns, so a
// fifth group would need changes there as well.
const ReturnDefault kReturnDefaults[] = {
    {"整体盈亏", "整体盈利回头", "盈利", true, 0.01, ReturnDefault::Threshold},
    {"整体盈亏", "整体亏损回头", "亏损", false, 1000.0, ReturnDefault::Threshold},
    {"单方案盈亏", "单方案盈利回头", "盈利", false, 0.01, ReturnDefault::Threshold},
    {"单方案盈亏", "单方案亏损回头", "亏损", false, 100.0, ReturnDefault::Threshold},
    {"单期盈亏", "单期盈利回头", "盈利", false, 0.01, ReturnDefault::Threshold},
    {"单期盈亏", "单期亏损回头", "亏损", false, 1000.0, ReturnDefault::Threshold},
    {"事件回头", "方案中几回头", "方案中几", false, 1, ReturnDefault::Count},
    {"事件回头", "爆底回头", "爆底", false, 0, ReturnDefault::None},
};

// The run status value: the run line gives it what the other values leave,
// and a text longer than that ends in "…" (the tooltip tells the whole
// stage). text() stays the whole text.
class StatusValueLabel : public QLabel {
 public:
  using QLabel::QLabel;

  QSize sizeHint() const override { return with_width(fontMetrics().horizontalAdvance(text())); }
  // Takes the smaller of the set minimum width and the text width, so a long stage text does not
  // widen the row's minimum. With a minimum of 168 and a text of 300 pixels the hint is based on
  // 168; with a text of 90 it is based on 90.
  QSize minimumSizeHint() const override {
    return with_width(std::min(minimumWidth(), fontMetrics().horizontalAdvance(text())));
  }

 protected:
  // Replaces QLabel's painting instead of adding to it. The text is shortened anew on each paint
  // from the full text(), so widening the label brings back what was cut. Drawing through the
  // style keeps the alignment, the palette and the disabled look.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
  }

 private:
  QSize with_width(int text_width) const {
    const QMargins m = contentsMargins();
    // The two extra pixels leave the text area slightly wider than the text at the preferred size,
    // so paintEvent does not shorten a text that fits. The height must come from QLabel::sizeHint
    // by its qualified name; the unqualified call would reach the override above, which calls back
    // into this function without end.
    return {text_width + m.left() + m.right() + 2, QLabel::sizeHint().height()};
  }
};

}  // namespace 智能投注自动投注面板_文件

QString smart_betting_layout_mode_word(SmartBettingLayoutMode mode) {
  switch (mode) {
    case SmartBettingLayoutMode::笔记本:
      return QStringLiteral("laptop");
    case SmartBettingLayoutMode::紧凑:
      return QStringLiteral("compact");
    case SmartBettingLayoutMode::宽屏:
      break;
  }
  return QStringLiteral("wide");
}

// Width is tested first, and height matters only below the wide threshold. A panel 1120 wide is
// wide at any page height; at 1119 a page height of 819 gives laptop and 820 gives compact.
SmartBettingLayoutMode smart_betting_layout_mode(int panel_width, int page_height) {
  if (panel_width >= SmartBettingAutoBettingPanel::宽屏阈值) return SmartBettingLayoutMode::宽屏;
  return page_height < SmartBettingAutoBettingPanel::笔记本阈值 ? SmartBettingLayoutMode::笔记本
                                                                : SmartBettingLayoutMode::紧凑;
}

int SmartBettingAutoBettingPanel::top_panel_height(SmartBettingLayoutMode mode) {
  return 智能投注自动投注面板_文件::metrics_of(mode).panel;
}

// Matches whole titles only, so a longer title such as 真实单期最大投注 gets no alias from 真实投注.
// register_metric files the value label under each alias returned here, which keeps lookups by the
// older titles working.
QStringList SmartBettingAutoBettingPanel::legacy_metric_titles(const QString& title) {
  if (title == QStringLiteral("真实投注")) return {QStringLiteral("真实下注")};
  if (title == QStringLiteral("模拟盈亏")) return {QStringLiteral("本地盈亏")};
  if (title == QStringLiteral("模拟投注")) {
    return {QStringLiteral("模拟下注"), QStringLiteral("本地下单")};
  }
  if (title == QStringLiteral("投注记录")) return {QStringLiteral("本地记录")};
  return {};
}

SmartBettingAutoBettingPanel::SmartBettingAutoBettingPanel(QDoubleSpinBox* profit_stop,
                                                           QDoubleSpinBox* loss_stop,
                                                           QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("autoBettingPanel"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Provisional, like the other sizes set while building: the apply_layout_mode call at the end
  // replaces it with the laptop height.
  setFixedHeight(top_panel_height(SmartBettingLayoutMode::紧凑));
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(6, 6, 6, 6);
  m_layout->setSpacing(6);
  m_layout->setAlignment(Qt::AlignTop);
  m_layout->addWidget(build_core_band());
  m_layout->addWidget(build_stop_band(profit_stop, loss_stop));
  m_layout->addWidget(build_extra_band());
  m_layout->addWidget(build_return_card());
  m_layout->addWidget(build_metric_card());
  // Must stay last. As the first application it always counts as a change, and only then do the
  // return groups enter the grid; build_return_card creates them without placing them.
  apply_layout_mode(SmartBettingLayoutMode::笔记本);
}

// The row layout is installed on the frame and not returned. The three callers fetch it with a
// static_cast to QHBoxLayout, so a different layout type here would make those casts invalid
// without a compile error.
QFrame* SmartBettingAutoBettingPanel::band(const char* name, int min_height) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setMinimumHeight(min_height);
  frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(8, 3, 8, 3);
  row->setSpacing(8);
  row->setAlignment(Qt::AlignVCenter);
  return frame;
}

QFrame* SmartBettingAutoBettingPanel::build_core_band() {
  using namespace 智能投注自动投注面板_文件;
  m_core_band = band("coreActionRow", 44);
  auto* row = static_cast<QHBoxLayout*>(m_core_band->layout());
  m_auto_bet_button = new QPushButton(QStringLiteral("开启自动投注"), m_core_band);
  m_auto_bet_button->setObjectName(QStringLiteral("autoBetToggleButton"));
  m_auto_bet_button->setCheckable(true);
  m_auto_bet_button->setMinimumSize(128, 32);
  m_auto_bet_button->setCursor(Qt::PointingHandCursor);
  m_auto_bet_button->setToolTip(smart_betting_help(QStringLiteral("开启自动投注")));
  m_simulate_box = new QCheckBox(QStringLiteral("模拟投注"), m_core_band);
  m_simulate_box->setObjectName(QStringLiteral("coreOptionChip"));
  // Simulation is preselected, so the panel does not open with the real mode chosen.
  m_simulate_box->setChecked(true);
  m_simulate_box->setCursor(Qt::PointingHandCursor);
  row->addWidget(m_auto_bet_button);
  row->addWidget(smart_betting_widgets::vertical_line(m_core_band));
  row->addWidget(m_simulate_box);
  row->addStretch(1);
  return m_core_band;
}

// The two inputs are created by the caller and only placed here.
QFrame* SmartBettingAutoBettingPanel::build_stop_band(QDoubleSpinBox* profit_stop,
                                                      QDoubleSpinBox* loss_stop) {
  using namespace 智能投注自动投注面板_文件;
  m_stop_band = band("stopCard", 42);
  auto* row = static_cast<QHBoxLayout*>(m_stop_band->layout());
  row->addWidget(section_caption(QStringLiteral("整轮停投"), m_stop_band));
  const auto place = [&](const QString& caption, QDoubleSpinBox* input) {
    row->addWidget(smart_betting_widgets::named_label(caption, "fieldLabel", m_stop_band));
    // A missing input leaves its caption standing alone; the band is still built.
    if (input == nullptr) return;
    // Reparenting hands the input to this band, which deletes it along with its other children.
    // The caller must not delete it afterwards or count on its former parent.
    input->setParent(m_stop_band);
    input->setFixedWidth(84);
    input->setMinimumHeight(28);
    row->addWidget(input);
  };
  place(QStringLiteral("止盈"), profit_stop);
  place(QStringLiteral("止损"), loss_stop);
  row->addStretch(1);
  return m_stop_band;
}

QFrame* SmartBettingAutoBettingPanel::build_extra_band() {
  using namespace 智能投注自动投注面板_文件;
  m_extra_band = band("settingCard", 44);
  auto* row = static_cast<QHBoxLayout*>(m_extra_band->layout());
  // Kept because apply_layout_mode narrows the spacing of this row in the laptop and compact
  // modes.
  m_extra_row = row;
  row->setSpacing(6);
  row->addWidget(section_caption(QStringLiteral("额外设置"), m_extra_band));
  auto* multiplier = new QCheckBox(QStringLiteral("全局倍数修正"), m_extra_band);
  multiplier->setObjectName(QStringLiteral("extraGroupToggle"));
  multiplier->setToolTip(
      QStringLiteral("对所有方案的最终执行倍数做统一 × 或 ÷ 修正，风控按修正后倍数计算。"));
  auto* mode = new QComboBox(m_extra_band);
  mode->setObjectName(QStringLiteral("extraMultiplierModeCombo"));
  mode->addItems({QStringLiteral("×"), QStringLiteral("÷")});
  mode->setFixedWidth(66);
  mode->setMinimumHeight(28);
  TrimmedDoubleSpinBox* factor = money_spin(1, 0, m_extra_band);
  // Narrows the general amount range of money_spin. With no decimals and a minimum of 1 the factor
  // is a whole number and cannot be zero, so the ÷ mode has no zero divisor.
  factor->setRange(1, 999);
  factor->setToolTip(QStringLiteral("正整数系数。除法会向下取整，最低保持 1 倍。"));
  factor->setFixedWidth(64);
  factor->setMinimumHeight(28);
  m_mode_combo = mode;
  m_factor_input = factor;
  m_multiplier_box = multiplier;
  row->addWidget(multiplier);
  row->addWidget(mode);
  row->addWidget(factor);
  row->addWidget(smart_betting_widgets::vertical_line(m_extra_band));
  auto* restart = new QCheckBox(QStringLiteral("清空重开"), m_extra_band);
  restart->setObjectName(QStringLiteral("extraGroupToggle"));
  // The help text is looked up under a key that differs from the box's caption, so the two strings
  // have to be changed separately.
  restart->setToolTip(smart_betting_help(QStringLiteral("关闭清空重开")));
  m_restart_box = restart;
  row->addWidget(restart);
  // The order matters: close_restart_profit_spin reads the first stored input and
  // close_restart_loss_spin the second, both by index.
  for (const char* caption : {"盈", "亏"}) {
    row->addWidget(
        smart_betting_widgets::named_label(QString::fromUtf8(caption), "fieldLabel", m_extra_band));
    TrimmedDoubleSpinBox* amount = money_spin(500.0, 3, m_extra_band);
    amount->setFixedWidth(70);
    amount->setMinimumHeight(28);
    m_restart_inputs.push_back(amount);
    row->addWidget(amount);
  }
  row->addWidget(smart_betting_widgets::vertical_line(m_extra_band));
  auto* burst = new QCheckBox(QStringLiteral("爆底清空重开"), m_extra_band);
  burst->setObjectName(QStringLiteral("extraGroupToggle"));
  burst->setToolTip(smart_betting_help(QStringLiteral("爆底清空重开")));
  m_burst_box = burst;
  row->addWidget(burst);
  row->addStretch(1);
  return m_extra_band;
}

// Creates the title cell and the groups of return strategies from kReturnDefaults. Only the title
// cell is put into the grid here, in column 0; the groups are collected in m_scope_groups, and
// apply_layout_mode assigns their cells.
QFrame* SmartBettingAutoBettingPanel::build_return_card() {
  using namespace 智能投注自动投注面板_文件;
  m_return_card = new QFrame(this);
  m_return_card->setObjectName(QStringLiteral("settingCard"));
  m_return_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_return_card->setFixedHeight(194);
  m_return_grid = new QGridLayout(m_return_card);
  m_return_grid->setContentsMargins(8, 5, 8, 5);
  m_return_grid->setHorizontalSpacing(7);
  m_return_grid->setVerticalSpacing(4);
  m_return_grid->setColumnMinimumWidth(0, 70);

  auto* title_cell = new QWidget(m_return_card);
  auto* title_layout = new QVBoxLayout(title_cell);
  title_layout->setContentsMargins(0, 0, 0, 0);
  title_layout->setSpacing(3);
  QLabel* caption = section_caption(QStringLiteral("回头设置"), title_cell);
  caption->setToolTip(
      QStringLiteral("默认只启用整体盈利；可多选兼容规则，每条独立计数，同期全体回头只执行一次。"));
  // Starts empty; its text is set from outside through return_summary_label().
  QLabel* summary = smart_betting_widgets::named_label({}, "returnSelectionSummary", title_cell);
  summary->setWordWrap(true);
  m_return_summary = summary;
  summary->setToolTip(QStringLiteral(
      "整体、单期、事件等规则可以组合；同一期多条全体规则达标时分别计数，但只执行一次全体回头。"));
  title_layout->addWidget(caption);
  title_layout->addWidget(summary);
  title_layout->addStretch(1);
  m_return_grid->addWidget(title_cell, 0, 0, Qt::AlignTop);

  QFrame* group = nullptr;
  QString group_name;
  for (const ReturnDefault& entry : kReturnDefaults) {
    // The null test makes the first entry open a group, so group is valid for the rest of the
    // loop. Later entries open one only when the group text changes: the second entry, again 整体盈亏,
    // joins the frame of the first.
    if (group == nullptr || group_name != QString::fromUtf8(entry.group)) {
      group_name = QString::fromUtf8(entry.group);
      group = new QFrame(m_return_card);
      group->setObjectName(QStringLiteral("returnScopeGroup"));
      auto* layout = new QVBoxLayout(group);
      layout->setContentsMargins(6, 4, 6, 4);
      layout->setSpacing(3);
      layout->setAlignment(Qt::AlignTop);
      auto* header = new QHBoxLayout();
      header->addWidget(smart_betting_widgets::named_label(group_name, "returnScopeTitle", group));
      // Only this group carries the badge, and it is recognised by its text, which must match the
      // one in kReturnDefaults.
      if (group_name == QStringLiteral("单方案盈亏")) {
        QLabel* badge = smart_betting_widgets::named_label(QStringLiteral("自动监控全部方案"),
                                                           "returnMonitorBadge", group);
        badge->setToolTip(
            QStringLiteral("用户无需选择方案；任意已投注方案达到条件就触发对应规则。"));
        header->addWidget(badge);
      }
      header->addStretch(1);
      layout->addLayout(header);
      m_scope_groups.push_back(group);
    }
    const QString name = QString::fromUtf8(entry.name);
    auto* item = new QFrame(group);
    item->setObjectName(QStringLiteral("returnStrategyItem"));
    item->setMinimumHeight(28);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    auto* box = new QCheckBox(QString::fromUtf8(entry.box), item);
    box->setObjectName(QStringLiteral("returnEnableBox"));
    box->setToolTip(name + QStringLiteral("：独立启用并记录本规则回头次数。"));
    box->setChecked(entry.enabled);
    row->addWidget(box);
    // The inputs a strategy lacks stay null. A Threshold entry has no count, a Count entry has no
    // threshold and 爆底回头 has neither, so users of the controls must test those pointers.
    ReturnControls controls;
    controls.enable = box;
    if (entry.kind == ReturnDefault::Threshold) {
      TrimmedDoubleSpinBox* spin = money_spin(entry.value, 3, item);
      spin->setFixedWidth(68);
      spin->setMinimumHeight(28);
      spin->setToolTip(QStringLiteral("本规则的首次触发金额；触发后显示新的下次阈值。"));
      row->addWidget(spin);
      controls.threshold = spin;
    } else if (entry.kind == ReturnDefault::Count) {
      auto* count = new QSpinBox(item);
      count->setRange(1, 10);
      // The table holds its values as double; the cast gives the whole count, which must lie
      // within the 1 to 10 set above or the spin box clamps it.
      count->setValue(static_cast<int>(entry.value));
      count->setAlignment(Qt::AlignCenter);
      count->setButtonSymbols(QAbstractSpinBox::NoButtons);
      count->setFixedWidth(42);
      count->setMinimumHeight(28);
      row->addWidget(count);
      controls.count = count;
    }
    QLabel* runtime = smart_betting_widgets::named_label({}, "returnRuntimeLabel", item);
    runtime->setAlignment(Qt::AlignCenter);
    runtime->setToolTip(name + QStringLiteral(" 的触发次数和下一次触发条件。"));
    runtime->setMinimumWidth(78);
    // The stretch of 1 gives this label the width the box and input leave, so its text can grow
    // beyond the 78 pixel minimum.
    row->addWidget(runtime, 1);
    controls.runtime = runtime;
    // Keyed by the full strategy name, since the box captions repeat: 盈利 appears in three groups.
    m_return_controls.emplace_back(name, controls);
    group->layout()->addWidget(item);
  }
  return m_return_card;
}

// Stacks a grid of money values, one row for the real platform and one for the local simulation,
// above a line of run metrics. Each value label is registered under its title, which is how
// metric_label finds it later.
QFrame* SmartBettingAutoBettingPanel::build_metric_card() {
  using namespace 智能投注自动投注面板_文件;
  m_metric_card = new QFrame(this);
  m_metric_card->setObjectName(QStringLiteral("metricCard"));
  m_metric_card->setMinimumHeight(96);
  m_metric_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(m_metric_card);
  layout->setContentsMargins(8, 3, 8, 3);
  layout->setSpacing(2);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(1);
  const QStringList heads = {QStringLiteral("当前盈亏"), QStringLiteral("最大盈利"),
                             QStringLiteral("最大亏损"), QStringLiteral("累计下注"),
                             QStringLiteral("单期最大投注")};
  const auto centred = [this](const QString& text, const char* name, int min_width) {
    QLabel* label = smart_betting_widgets::named_label(text, name, m_metric_card);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(min_width);
    return label;
  };
  grid->addWidget(centred(QStringLiteral("资金表现"), "financialMetricMode", 74), 0, 0);
  for (int column = 0; column < heads.size(); ++column) {
    // Shifted by one because column 0 holds the row names.
    grid->addWidget(centred(heads[column], "financialMetricHeader", 66), 0, column + 1);
    grid->setColumnStretch(column + 1, 1);
  }
  // These titles are not displayed; they are the lookup keys of the values in this row. Both lists
  // must keep the order and length of heads, because the value's position alone ties it to its
  // column heading.
  const QStringList real = {QStringLiteral("真实盈亏"), QStringLiteral("真实最大盈利"),
                            QStringLiteral("真实最大亏损"), QStringLiteral("真实投注"),
                            QStringLiteral("真实单期最大投注")};
  const QStringList simulated = {QStringLiteral("模拟盈亏"), QStringLiteral("模拟最大盈利"),
                                 QStringLiteral("模拟最大亏损"), QStringLiteral("模拟投注"),
                                 QStringLiteral("模拟单期最大投注")};
  const std::pair<QString, const QStringList*> rows[] = {{QStringLiteral("真实平台"), &real},
                                                         {QStringLiteral("本地模拟"), &simulated}};
  int row_index = 1;
  for (const auto& [head, titles] : rows) {
    grid->addWidget(centred(head, "financialMetricMode", 74), row_index, 0);
    for (int column = 0; column < titles->size(); ++column) {
      const QString& title = (*titles)[column];
      // Profit and loss figures start with a sign and stakes without one: 真实最大盈利 starts as
      // "+0.00", 真实投注 as "0.00". The test goes by the wording of the title, so a renamed title can
      // change its starting text.
      const bool signed_value = title.contains(QStringLiteral("盈亏")) ||
                                title.contains(QStringLiteral("盈利")) ||
                                title.contains(QStringLiteral("亏损"));
      QLabel* value = centred(signed_value ? QStringLiteral("+0.00") : QStringLiteral("0.00"),
                              "financialMetricValue", 72);
      grid->addWidget(value, row_index, column + 1);
      register_metric(title, value);
    }
    ++row_index;
  }
  layout->addLayout(grid);

  auto* run_band = new QFrame(m_metric_card);
  run_band->setObjectName(QStringLiteral("runtimeMetricBand"));
  auto* run = new QHBoxLayout(run_band);
  run->setContentsMargins(0, 1, 0, 0);
  run->setSpacing(12);
  m_run_row = run;
  QLabel* run_head = centred(QStringLiteral("运行状态"), "financialMetricMode", 74);
  run->addWidget(run_head);
  struct RunMetric {
    const char* title;
    const char* initial;
    bool status;  // the run's stage: a wide, eliding value
  };
  // Exactly one entry may have status set. m_run_status keeps the label of the last such entry,
  // and with none it would stay null and apply_layout_mode would dereference it.
  const RunMetric run_metrics[] = {
      {"最大连中", "0", false}, {"最大连挂", "0", false}, {"准确率", "0%", false},
      {"投注期数", "0", false}, {"投注记录", "0", false}, {"投注状态", "未运行｜等待开启", true}};
  for (const auto& [title, initial, status] : run_metrics) {
    const QString name = QString::fromUtf8(title);
    // A caption sits against its value; the row's spacing goes between pairs.
    auto* pair = new QHBoxLayout();
    pair->setSpacing(1);
    pair->addWidget(
        smart_betting_widgets::named_label(name + QStringLiteral("："), "runMetric", run_band));
    QLabel* value = status ? new StatusValueLabel(QString::fromUtf8(initial), run_band)
                           : smart_betting_widgets::named_label(QString::fromUtf8(initial),
                                                                "metricInlineValue", run_band);
    if (status) {
      // StatusValueLabel is built directly and not through named_label, so it is given by hand the
      // object name the other values of this line carry.
      value->setObjectName(QStringLiteral("metricInlineValue"));
      value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      value->setMinimumWidth(168);
      m_run_status = value;
      value->setToolTip(
          QStringLiteral("自动投注尚未开启。开启后这里会显示准备、提交、等待开奖、结"
                         "算同步、安全暂停等当前阶段。"));
    }
    // Both stretches are needed: this one gives the value the width inside its pair, the next
    // gives the pair the width left in the row. Without either one the status text would not
    // receive all the spare space.
    pair->addWidget(value, status ? 1 : 0);
    run->addLayout(pair, status ? 1 : 0);
    register_metric(name, value);
  }
  layout->addWidget(run_band);
  return m_metric_card;
}

// Files one label under several keys, so setting its text once serves them all: 模拟投注 is also found
// as 模拟下注 and 本地下单. A title or alias registered twice would point to the later label. The map does
// not own the labels; their parent widgets do.
void SmartBettingAutoBettingPanel::register_metric(const QString& title, QLabel* label) {
  m_metric_labels[title] = label;
  for (const QString& alias : legacy_metric_titles(title)) m_metric_labels[alias] = label;
}

// Searches by the full strategy name and returns null for an unknown one. The pointer refers into
// m_return_controls and stays valid because that vector grows only while the panel is being built.
const SmartBettingAutoBettingPanel::ReturnControls* SmartBettingAutoBettingPanel::return_control(
    const QString& name) const {
  for (const auto& [key, controls] : m_return_controls) {
    if (key == name) return &controls;
  }
  return nullptr;
}

// Uses find and not the index operator, which would add a null entry for each unknown title.
// Callers must expect null.
QLabel* SmartBettingAutoBettingPanel::metric_label(const QString& title) const {
  const auto found = m_metric_labels.find(title);
  return found == m_metric_labels.end() ? nullptr : found->second;
}

// Runs in two parts: sizes and spacings are set on each call, then the return groups are moved if
// the mode differs from the last one applied. Repeating a mode is therefore cheap and leaves the
// grid alone. All build functions must have run before.
void SmartBettingAutoBettingPanel::apply_layout_mode(SmartBettingLayoutMode mode) {
  using namespace 智能投注自动投注面板_文件;
  const ModeMetrics sizes = metrics_of(mode);
  // Heights are applied on every call; the grid only when the mode changes.
  setFixedHeight(sizes.panel);
  m_layout->setContentsMargins(sizes.margins, sizes.margins, sizes.margins, sizes.margins);
  set_spacing(m_layout, sizes.margins);
  m_core_band->setFixedHeight(sizes.core);
  m_stop_band->setFixedHeight(sizes.stop);
  m_extra_band->setFixedHeight(sizes.extra);
  m_metric_card->setFixedHeight(sizes.metric);
  m_return_card->setFixedHeight(sizes.returns);
  // True for both the laptop and the compact mode; they differ in heights and margins but share
  // the narrow widths and the 2×2 block.
  const bool compact = mode != SmartBettingLayoutMode::宽屏;
  set_spacing(m_extra_row, compact ? 3 : 6);
  m_mode_combo->setFixedWidth(66);
  m_factor_input->setFixedWidth(compact ? 44 : 64);
  for (QWidget* input : m_restart_inputs) input->setFixedWidth(compact ? 56 : 70);
  set_spacing(m_run_row, compact ? 6 : 12);
  m_run_status->setMinimumWidth(compact ? 112 : 168);
  // m_mode starts as wide, so comparing modes alone would treat a first call with wide as no
  // change and leave the groups outside the grid. The flag makes the first call count whatever its
  // mode.
  const bool changed = !m_mode_applied || mode != m_mode;
  m_mode = mode;
  if (!changed) return;
  m_mode_applied = true;
  ++m_grid_rebuilds;
  // removeWidget only takes the group out of the layout; the frame lives on as a child of the
  // return card and is added again below. On the first call the groups are not in the grid yet and
  // this does nothing.
  for (QFrame* group : m_scope_groups) m_return_grid->removeWidget(group);
  for (int i = 0; i < static_cast<int>(m_scope_groups.size()); ++i) {
    if (compact) {
      // Fills two columns row by row, leaving column 0 to the title cell: groups 0 to 3 go to
      // (0,1), (0,2), (1,1) and (1,2).
      m_return_grid->addWidget(m_scope_groups[i], i / 2, i % 2 + 1);
    } else {
      m_return_grid->addWidget(m_scope_groups[i], 0, i + 1);
    }
  }
  for (int column = 1; column <= 4; ++column) {
    // In the 2×2 block columns 3 and 4 are empty, and their stretch must be put back to 0 after a
    // wide layout; otherwise they would keep taking half of the spare width. Columns 1 and 2 have
    // a stretch of 1 in every mode, and wide gives all four the same share.
    m_return_grid->setColumnStretch(column, compact && column >= 3 ? 0 : 1);
  }
}
