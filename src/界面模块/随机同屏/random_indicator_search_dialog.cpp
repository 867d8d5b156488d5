/*
 * Builds the window in which the user ticks indicator conditions, and turns the ticks and the spin
 * box value into a start signal. The constructor loads the condition list before _build, which
 * makes the check boxes from it and groups them by category. A tick runs through
 * _on_condition_changed, which unticks what may not stand beside it; bulk changes raise
 * _updating_checks to keep that rule out of their way. The owner reports back through set_running,
 * set_stopping and update_progress, which switch the controls and fill the progress frame.
 * _running and _stopping decide whether progress reports and attempts to close take effect.
 */
#include "界面模块/随机同屏/random_indicator_search_dialog.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace random_indicator_search_dialog_file {

// The label has no parent here; it gets one when the caller adds it to a layout. The object name
// is what the #name rules in _dialog_style match, so the two spellings must agree.
QLabel* 标签(const QString& 文本, const QString& 对象名 = QString(), bool 换行 = false) {
  auto* label = new QLabel(文本);
  if (!对象名.isEmpty()) label->setObjectName(对象名);
  label->setWordWrap(换行);
  return label;
}

// Values of 1 and below read as a single period; 3 gives "3期合成".
QString K线文本(int 聚合期数) {
  return 聚合期数 <= 1 ? QStringLiteral("单期")
                       : QString::number(聚合期数) + QStringLiteral("期合成");
}

}  // namespace random_indicator_search_dialog_file

// The order matters: _build reads condition_options to make its check boxes, so the list must be
// filled before it runs.
RandomIndicatorSearchDialog::RandomIndicatorSearchDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("指标搜索"));
  setMinimumSize(520, 560);
  condition_options = 获取随机同屏指标条件列表();
  for (const IndicatorConditionOption& option : condition_options) {
    condition_map.emplace(option.id, option);
  }
  setStyleSheet(_dialog_style());
  _build();
}

// Joins one style sheet for the whole dialog, so child widgets need no sheets of their own. A
// multi-string arg() fills its markers in one pass, and a following arg() takes the lowest number
// still open, so the chained calls must follow the marker order.
QString RandomIndicatorSearchDialog::_dialog_style() const {
  using T = 主题配置;
  const QString up = QStringLiteral(":/icons/ui_arrow_up.svg");
  const QString down = QStringLiteral(":/icons/ui_arrow_down.svg");
  QString s;
  s += QStringLiteral("QDialog { background-color: %1; color: %2; }").arg(T::背景色, T::文本色);
  s += QStringLiteral(
           "QLabel { color: %1; background: transparent; border: none; font-size: 12px; }")
           .arg(T::次要文本色);
  // A rule with an object name outranks the plain QLabel rule above, so these titles get the main
  // text colour while other labels keep the secondary one.
  s += QStringLiteral(
           "QLabel#指标搜索分组标题, QLabel#指标搜索期数标题, QLabel#指标搜索加载标题 { color: %1; "
           "font-size: 12px; font-weight: bold; }")
           .arg(T::文本色);
  s += QStringLiteral(
           "QLabel#指标搜索说明, QLabel#指标搜索状态, QLabel#指标搜索进度详情 { color: %1; }")
           .arg(T::次要文本色);
  s += QStringLiteral(
           "QFrame#指标搜索分组 { background-color: %1; border: 1px solid %2; border-radius: %3px; "
           "}")
           .arg(T::面板色, T::边框色)
           .arg(T::圆角小);
  s += QStringLiteral(
           "QFrame#指标搜索加载区 { background-color: %1; border: 1px solid %2; border-radius: "
           "%3px; }")
           .arg(T::面板色, T::按钮选中边框色)
           .arg(T::圆角小);
  // The first call fills %1 and %2, the radius then fills %3 in both places where it stands, and
  // the last call fills %4. Swapping the calls would put a colour where the radius belongs.
  s += QStringLiteral(
           "QProgressBar { background-color: %1; border: 1px solid %2; border-radius: %3px; "
           "min-height: 8px; max-height: 8px; }"
           "QProgressBar::chunk { background-color: %4; border-radius: %3px; }")
           .arg(T::输入框色, T::边框色)
           .arg(T::圆角小)
           .arg(T::主色);
  // The second selector reaches through the viewport to the content widget, so the dialog
  // background shows behind the groups.
  s += QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }");
  s += 趋势分析样式::_小框滚动条样式();
  s += QStringLiteral(
           "QCheckBox { color: %1; background: transparent; border: none; font-size: 12px; "
           "spacing: 6px; }"
           "QCheckBox:hover { color: %2; }"
           "QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid %3; "
           "background-color: %4; border-radius: 3px; }"
           "QCheckBox::indicator:checked { background-color: %5; border: 2px solid %6; image: "
           "url(%7); }"
           "QCheckBox::indicator:disabled { background-color: %8; border: 1px solid %9; }")
           .arg(T::次要文本色, T::文本色, T::边框亮色, T::输入框色, T::按钮选中色, T::主色浅,
                T::勾选图标, T::按钮默认色, T::边框色);
  // The right padding of 22px keeps the number clear of the 18px wide up and down buttons styled
  // below.
  s += QStringLiteral(
           "QSpinBox { color: %1; background-color: %2; border: 1px solid %3; border-radius: "
           "%4px; padding-left: 8px; padding-right: 22px; min-height: 22px; font-size: 12px; "
           "font-weight: bold; selection-background-color: %5; selection-color: %1; }"
           "QSpinBox:focus { border: 1px solid %6; }"
           "QSpinBox:disabled { color: %7; background-color: %8; border: 1px solid %9; }")
           .arg(T::文本色, T::输入框色, T::边框亮色)
           .arg(T::圆角小)
           .arg(T::主色深, T::主色, T::次要文本色, T::按钮默认色, T::边框色);
  s += QStringLiteral(
           "QSpinBox::up-button, QSpinBox::down-button { width: 18px; background-color: %1; "
           "border-left: 1px solid %2; }"
           "QSpinBox::up-button { border-top-right-radius: %3px; }"
           "QSpinBox::down-button { border-bottom-right-radius: %3px; }"
           "QSpinBox::up-button:hover, QSpinBox::down-button:hover { background-color: %4; }"
           "QSpinBox::up-arrow { width: 10px; height: 10px; image: url(%5); }"
           "QSpinBox::down-arrow { width: 10px; height: 10px; image: url(%6); }")
           .arg(T::按钮默认色, T::边框色)
           .arg(T::圆角小)
           .arg(T::按钮悬停色, up, down);
  s += QStringLiteral(
           "QPushButton { color: %1; background-color: %2; border: 1px solid %3; border-radius: "
           "%4px; padding: 5px 10px; font-size: 12px; }"
           "QPushButton:hover { color: %5; background-color: %6; border: 1px solid %7; }"
           "QPushButton:disabled { color: %1; background-color: %2; border: 1px solid %3; }"
           "QPushButton#主按钮 { color: %5; background-color: %8; border: 1px solid %9; "
           "font-weight: bold; }")
           .arg(T::次要文本色, T::按钮默认色, T::边框色)
           .arg(T::圆角小)
           .arg(T::文本色, T::按钮悬停色, T::主色, T::按钮选中色, T::按钮选中边框色);
  return s;
}

// Creates the widgets from top to bottom and connects them. It must run once, from the
// constructor, because the other methods use the member pointers without testing them for null.
void RandomIndicatorSearchDialog::_build() {
  using namespace random_indicator_search_dialog_file;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(9);
  layout->addWidget(标签(
      QStringLiteral("勾选一个或多个内置指标条件，然后点击开始搜索。互相冲突的条件会自动单选。"),
      QStringLiteral("指标搜索说明"), true));

  auto* mode = new QHBoxLayout;
  mode->setContentsMargins(0, 0, 0, 0);
  mode->setSpacing(8);
  // This box has no handler of its own: _on_condition_changed reads it at the moment a condition
  // is ticked.
  m_single_mode_checkbox = new QCheckBox(QStringLiteral("单选模式"));
  m_single_mode_checkbox->setToolTip(QStringLiteral("开启后，每次只保留一个指标条件"));
  mode->addWidget(m_single_mode_checkbox);
  mode->addStretch(1);
  m_select_all_button = new QPushButton(QStringLiteral("全选可组合"));
  m_clear_button = new QPushButton(QStringLiteral("清空"));
  connect(m_select_all_button, &QPushButton::clicked, this, [this] { select_all_compatible(); });
  connect(m_clear_button, &QPushButton::clicked, this, [this] { clear_selection(); });
  mode->addWidget(m_select_all_button);
  mode->addWidget(m_clear_button);
  layout->addLayout(mode);

  auto* window = new QHBoxLayout;
  window->setContentsMargins(0, 0, 0, 0);
  window->setSpacing(8);
  window->addWidget(标签(QStringLiteral("条件确认期数"), QStringLiteral("指标搜索期数标题")));
  m_period_count_spinbox = new QSpinBox;
  // The count sent with start_requested comes from this box, so it lies between 1 and 20.
  m_period_count_spinbox->setRange(1, 20);
  m_period_count_spinbox->setValue(1);
  m_period_count_spinbox->setSuffix(QStringLiteral(" 期"));
  m_period_count_spinbox->setSingleStep(1);
  m_period_count_spinbox->setAccelerated(true);
  m_period_count_spinbox->setAlignment(Qt::AlignCenter);
  m_period_count_spinbox->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  m_period_count_spinbox->setFixedSize(104, 34);
  m_period_count_spinbox->setToolTip(QStringLiteral(
      "状态条件要求最近N根连续成立；金叉、死叉、上穿、翻多等事件条件，要求最近N根内至少发生一次。若"
      "顶部选择3期K线，每一根代表3期。"));
  // Connected after setRange and setValue on purpose: a change signalled during setup would reach
  // _refresh_status while m_status_label is still null.
  connect(m_period_count_spinbox, &QSpinBox::valueChanged, this,
          [this](int) { _refresh_status(); });
  window->addWidget(m_period_count_spinbox);
  window->addWidget(标签(QStringLiteral("状态连续 N 根；事件在最近 N 根内出现"),
                         QStringLiteral("指标搜索期数提示"), true),
                    1);
  layout->addLayout(window);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget;
  condition_layout = new QVBoxLayout(content);
  condition_layout->setContentsMargins(0, 0, 0, 0);
  condition_layout->setSpacing(8);
  // Collects the categories in order of first appearance. Options with categories A, B, A give the
  // groups A, B, and the inner loop below puts both A options into the first group.
  std::vector<QString> categories;
  for (const IndicatorConditionOption& option : condition_options) {
    if (std::ranges::find(categories, option.category) == categories.end()) {
      categories.push_back(option.category);
    }
  }
  for (const QString& category : categories) {
    auto* group = new QFrame;
    group->setObjectName(QStringLiteral("指标搜索分组"));
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setContentsMargins(9, 8, 9, 8);
    group_layout->setSpacing(5);
    group_layout->addWidget(标签(category, QStringLiteral("指标搜索分组标题")));
    for (const IndicatorConditionOption& option : condition_options) {
      if (option.category != category) continue;
      auto* box = new QCheckBox(option.label);
      box->setToolTip(option.description);
      // The lambda needs its own copy of the id, since it runs long after this loop has ended.
      const QString id = option.id;
      connect(box, &QCheckBox::toggled, this,
              [this, id](bool checked) { _on_condition_changed(id, checked); });
      group_layout->addWidget(box);
      // Until the reordering below, the entries stand in group order; checkbox() already works on
      // them by id.
      checkbox_map.emplace_back(id, box);
    }
    condition_layout->addWidget(group);
  }
  // Boxes in catalogue order, whatever the grouping.
  std::vector<std::pair<QString, QCheckBox*>> ordered;
  // The order set here is the order in which selected_condition_ids lists the ids. With A, B, A
  // categories the boxes were made as 1, 3, 2 and come out as 1, 2, 3.
  for (const IndicatorConditionOption& option : condition_options) {
    if (QCheckBox* box = checkbox(option.id)) ordered.emplace_back(option.id, box);
  }
  checkbox_map = std::move(ordered);
  // The stretch takes up spare height, so a few groups stay at the top instead of spreading out.
  condition_layout->addStretch(1);
  scroll->setWidget(content);
  layout->addWidget(scroll, 1);

  m_status_label = 标签(QStringLiteral("已选 0 项"), QStringLiteral("指标搜索状态"), true);
  layout->addWidget(m_status_label);

  m_progress_frame = new QFrame;
  m_progress_frame->setObjectName(QStringLiteral("指标搜索加载区"));
  auto* progress = new QVBoxLayout(m_progress_frame);
  progress->setContentsMargins(9, 8, 9, 8);
  progress->setSpacing(6);
  m_progress_title = 标签(QStringLiteral("指标搜索中"), QStringLiteral("指标搜索加载标题"));
  m_progress_bar = new QProgressBar;
  // A range of 0 to 0 makes Qt show a busy bar without a percentage.
  m_progress_bar->setRange(0, 0);
  m_progress_bar->setTextVisible(false);
  m_progress_detail =
      标签(QStringLiteral("正在准备搜索..."), QStringLiteral("指标搜索进度详情"), true);
  progress->addWidget(m_progress_title);
  progress->addWidget(m_progress_bar);
  progress->addWidget(m_progress_detail);
  // Stays hidden until set_running(true) shows it.
  m_progress_frame->hide();
  layout->addWidget(m_progress_frame);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 2, 0, 0);
  buttons->addStretch(1);
  m_start_button = new QPushButton(QStringLiteral("开始搜索"));
  m_start_button->setObjectName(QStringLiteral("主按钮"));
  m_stop_button = new QPushButton(QStringLiteral("停止搜索"));
  // Stopping makes sense just during a run, so set_running enables this button.
  m_stop_button->setEnabled(false);
  m_close_button = new QPushButton(QStringLiteral("关闭"));
  connect(m_start_button, &QPushButton::clicked, this, [this] { _emit_start(); });
  connect(m_stop_button, &QPushButton::clicked, this, [this] { _emit_stop(); });
  // Goes through the overridden reject(), so the button obeys the same running check as other ways
  // of closing.
  connect(m_close_button, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(m_start_button);
  buttons->addWidget(m_stop_button);
  buttons->addWidget(m_close_button);
  layout->addLayout(buttons);
}

// Searches from the front and returns nullptr for an unknown id, so callers that pass ids from
// outside checkbox_map test the result. The dialog keeps the box.
QCheckBox* RandomIndicatorSearchDialog::checkbox(const QString& id) const {
  for (const auto& [key, box] : checkbox_map) {
    if (key == id) return box;
  }
  return nullptr;
}

// Reads the boxes directly instead of keeping a second list, so the result can't drift from what
// is on screen. Disabled boxes keep their ticks and still count during a run.
QStringList RandomIndicatorSearchDialog::selected_condition_ids() const {
  QStringList ids;
  for (const auto& [id, box] : checkbox_map) {
    if (box->isChecked()) ids << id;
  }
  return ids;
}

// Runs after the box has already changed. A new tick wins: the boxes that clash with it are
// cleared, while the box itself stays ticked.
void RandomIndicatorSearchDialog::_on_condition_changed(const QString& id, bool checked) {
  // Unticking can't create a conflict, and a change made under the guard belongs to a bulk step,
  // so both just update the count.
  if (_updating_checks || !checked) {
    _refresh_status();
    return;
  }
  // Each setChecked(false) below that changes a box comes back into this method through toggled.
  // The guard sends those nested calls out by the early return.
  _updating_checks = true;
  if (m_single_mode_checkbox->isChecked()) {
    for (const auto& [other, box] : checkbox_map) {
      if (other != id) box->setChecked(false);
    }
  } else {
    // An id in the conflict list may have no box in this dialog, hence the null test.
    for (const QString& other : 获取指标条件冲突ID列表(id)) {
      if (QCheckBox* box = checkbox(other)) box->setChecked(false);
    }
  }
  _updating_checks = false;
  _refresh_status();
}

// Starts from an empty selection, ticks the options without a conflict group, and takes at most
// one from each group. If two options of one group are both marked default_on_select_all, the
// earlier in the catalogue is ticked and the later is skipped; a group without such an option
// stays empty.
void RandomIndicatorSearchDialog::select_all_compatible() {
  if (_running) return;
  // Without the guard, ticking a box would run the conflict rule and could clear boxes ticked
  // earlier in this same pass.
  _updating_checks = true;
  for (const auto& [id, box] : checkbox_map) box->setChecked(false);
  // Holds the conflict groups that already have their one ticked option.
  std::set<QString> taken;
  for (const IndicatorConditionOption& option : condition_options) {
    QCheckBox* box = checkbox(option.id);
    if (box == nullptr) continue;
    if (option.conflict_group.isEmpty()) {
      box->setChecked(true);
    } else if (option.default_on_select_all && !taken.contains(option.conflict_group)) {
      box->setChecked(true);
      taken.insert(option.conflict_group);
    }
  }
  // Lowered before the final refresh, so the next click by the user is handled by the normal rule
  // again.
  _updating_checks = false;
  _refresh_status(QStringLiteral("已全选可组合条件；条件越多，搜索越严格。"));
}

// Ignored during a run, so the ticks on screen keep matching the conditions the search was started
// with.
void RandomIndicatorSearchDialog::clear_selection() {
  if (_running) return;
  _updating_checks = true;
  // Each cleared box still triggers a refresh through toggled; the call after the loop writes the
  // text that remains, with its prefix.
  for (const auto& [id, box] : checkbox_map) box->setChecked(false);
  _updating_checks = false;
  _refresh_status(QStringLiteral("已清空指标条件"));
}

// Counts the ticks afresh on each call. Three ticks and a window of 5 give "已选 3 项，确认窗口 5 根", with
// the prefix and two spaces in front if there is one.
void RandomIndicatorSearchDialog::_refresh_status(const QString& prefix) {
  const QString text = QStringLiteral("已选 %1 项，确认窗口 %2 根")
                           .arg(selected_condition_ids().size())
                           .arg(m_period_count_spinbox->value());
  m_status_label->setText(prefix.isEmpty() ? text : prefix + QStringLiteral("  ") + text);
}

// Sends the request but leaves the dialog's state alone: the controls lock when the owner calls
// set_running(true). An empty selection stops here with a hint, so a started search has at least
// one condition.
void RandomIndicatorSearchDialog::_emit_start() {
  const QStringList ids = selected_condition_ids();
  if (ids.isEmpty()) {
    m_status_label->setText(QStringLiteral("请至少勾选一个指标条件。"));
    return;
  }
  // The signal comes last, so a status text set by a directly connected slot is not overwritten
  // here.
  Q_EMIT start_requested(ids, m_period_count_spinbox->value());
}

// Asks for a stop without setting _stopping; that happens when the owner calls set_stopping.
void RandomIndicatorSearchDialog::_emit_stop() {
  Q_EMIT stop_requested();
  m_status_label->setText(QStringLiteral("正在停止指标搜索，请稍候..."));
}

// Covers what defines the search. The stop and close buttons are left out because set_running
// handles them separately.
void RandomIndicatorSearchDialog::_set_controls_enabled(bool enabled) {
  m_start_button->setEnabled(enabled);
  m_select_all_button->setEnabled(enabled);
  m_clear_button->setEnabled(enabled);
  m_single_mode_checkbox->setEnabled(enabled);
  m_period_count_spinbox->setEnabled(enabled);
  for (const auto& [id, box] : checkbox_map) box->setEnabled(enabled);
}

// Moves the dialog into or out of a run and may be called in either state. It also undoes
// set_stopping, so one call with false is enough after a normal end as well as after a stop.
void RandomIndicatorSearchDialog::set_running(bool running, const QString& message) {
  _running = running;
  // A leftover flag would make update_progress drop the reports of the next run.
  _stopping = false;
  _set_controls_enabled(!running);
  m_stop_button->setEnabled(running);
  m_stop_button->setText(QStringLiteral("停止搜索"));
  // Close stays clickable during a run, so that reject() can tell the user to stop the search
  // first.
  m_close_button->setEnabled(true);
  if (running) {
    m_progress_title->setText(QStringLiteral("指标搜索中"));
    m_progress_bar->setRange(0, 0);
    // Replaces the last detail line of the previous run until the first progress report arrives.
    m_progress_detail->setText(QStringLiteral("正在准备搜索..."));
    m_progress_frame->show();
  } else {
    m_progress_frame->hide();
  }
  // A message, such as a result, takes the place of the usual count until the next refresh.
  if (message.isEmpty()) {
    _refresh_status();
  } else {
    m_status_label->setText(message);
  }
}

// Has an effect just during a run. The run isn't over yet: _running stays true, and closing stays
// blocked, until set_running(false).
void RandomIndicatorSearchDialog::set_stopping() {
  if (!_running) return;
  _stopping = true;
  // Blocks a second stop request while the first is being handled.
  m_stop_button->setEnabled(false);
  m_stop_button->setText(QStringLiteral("停止中..."));
  m_status_label->setText(QStringLiteral("正在停止指标搜索，请稍候..."));
  m_progress_title->setText(QStringLiteral("正在停止"));
  m_progress_detail->setText(QStringLiteral("已收到停止请求，系统会在当前候选判断结束后停下来。"));
}

// Turns one progress report into the detail and status texts. With 2 found of 10, 350 tries, a
// window of 3, single-period bars and the other fields empty, the detail reads "已找到 2 / 10 组，已尝试
// 350 次，确认窗口：3根，K线：单期".
void RandomIndicatorSearchDialog::update_progress(const RandomIndicatorProgress& progress) {
  using namespace random_indicator_search_dialog_file;
  // Reports can still arrive after a stop request or after the end; showing them would overwrite
  // the stopping or final text.
  if (!_running || _stopping) return;
  // Zero or negative counts are shown as 1, the smallest window and bar size that make sense in
  // the text.
  const int window = std::max(1, progress.连续满足期数);
  const int aggregation = std::max(1, progress.K线聚合期数);
  m_progress_title->setText(QStringLiteral("指标搜索中"));
  QString detail = QStringLiteral("已找到 ") + QString::number(progress.已找到);
  // Without a positive target the text gives just the number found.
  if (progress.目标数量 > 0) detail += QStringLiteral(" / ") + QString::number(progress.目标数量);
  detail += QStringLiteral(" 组，已尝试 %1 次").arg(progress.尝试次数);
  if (!progress.当前位置.isEmpty()) detail += QStringLiteral("，当前位置：") + progress.当前位置;
  // Scores of 0 and below are left out; others are rounded to whole points, so 87.5 shows as 88.
  if (progress.最高强度评分 > 0) {
    detail += QStringLiteral("，最高强度：%1分").arg(std::llround(progress.最高强度评分));
  }
  if (window > 1) detail += QStringLiteral("，确认窗口：%1根").arg(window);
  detail += QStringLiteral("，K线：") + K线文本(aggregation);
  if (!progress.条件摘要.isEmpty()) detail += QStringLiteral("\n条件：") + progress.条件摘要;
  m_progress_detail->setText(detail);
  // The window marker %2 occurs twice, and the one arg() call fills both places.
  m_status_label->setText(
      QStringLiteral("正在按当前%1期K线口径匹配：状态连续%2根，事件在最近%2根内出现。")
          .arg(aggregation)
          .arg(window));
}

// QDialog sends Escape and the title bar's close button here too, so this one check covers them
// along with the close button. While a search runs, the dialog stays open and says why.
void RandomIndicatorSearchDialog::reject() {
  if (_running) {
    m_status_label->setText(QStringLiteral("指标搜索正在运行，如需退出请先停止搜索。"));
    return;
  }
  QDialog::reject();
}
