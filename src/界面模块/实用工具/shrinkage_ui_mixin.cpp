/*
 * Builds and drives a page with condition tabs on one side of a splitter and the result panel on
 * the other, under a header with star level, tolerance and stake. Actions on parameters and
 * results go to m_handlers; the star level is kept here in m_star_count, and changing it replaces
 * the condition tabs. A tab is filled when first shown, over several turns of the event loop: made
 * hidden, styled in shares, then shown and fitted to the page width. Resizes of the page reach the
 * same fitting through the event filter.
 */
#include "界面模块/实用工具/shrinkage_ui_mixin.h"

#include "common/utf8.h"
#include "界面模块/实用工具/shrinkage_result_model.h"
#include "界面模块/实用工具/utility_tool_styles.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"
#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/steady_tab_widget.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/下一轮执行.h"
#include "界面模块/通用组件/分份样式.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace shrinkage_ui_mixin_local {

QPushButton* tool_button(const QString& text, const QString& object_name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(object_name);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// Switches a widget's painting and signals off for a scope, and back on
// however the scope ends.
class QuietScope {
 public:
  // blockSignals returns the previous state, which the destructor puts back, so a widget whose
  // signals were already blocked stays blocked after the scope.
  explicit QuietScope(QWidget* widget)
      : m_widget(widget), m_was_blocked(widget->blockSignals(true)) {
    m_widget->setUpdatesEnabled(false);
  }
  ~QuietScope() {
    m_widget->blockSignals(m_was_blocked);
    m_widget->setUpdatesEnabled(true);
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  QWidget* m_widget;
  bool m_was_blocked;
};

// One share of `styling` a turn of the event loop, then `then` in the turn
// after the last share.
void style_next_share(QWidget* page, 分份样式 styling, std::function<void()> then) {
  // The lambda is mutable because each turn advances the styling it owns. The styling and the
  // final callback are moved on from turn to turn, so the progress made in one share carries over
  // to the next.
  下一轮执行(page, [page, styling = std::move(styling), then = std::move(then)]() mutable {
    styling.下一份(分份样式::每份控件数);
    if (!styling.已完成()) {
      style_next_share(page, std::move(styling), std::move(then));
    } else {
      下一轮执行(page, std::move(then));
    }
  });
}

// Styles the widgets of a hidden page a share per turn of the event loop,
// then runs `then` in the turn after the last share.
void style_in_turns(QWidget* page, std::function<void()> then) {
  style_next_share(page, 分份样式(page), std::move(then));
}

// Delivers the layout requests posted inside `root` and to it, the innermost
// first, so that what they lay out is in place before the next paint. Those
// of the rest of the program wait for their turn: laid out from inside this
// work, another page would be laid out re-entrantly, and for nothing.
void lay_out_now(QWidget* root) {
  // findChildren lists a parent before its own children, so walking the list backwards reaches the
  // children first.
  const QList<QWidget*> inside = root->findChildren<QWidget*>();
  for (auto widget = inside.rbegin(); widget != inside.rend(); ++widget) {
    QCoreApplication::sendPostedEvents(*widget, QEvent::LayoutRequest);
  }
  QCoreApplication::sendPostedEvents(root, QEvent::LayoutRequest);
}

}  // namespace shrinkage_ui_mixin_local

using namespace shrinkage_ui_mixin_local;

UtilityShrinkageUiMixin::UtilityShrinkageUiMixin(ShrinkageWorkbenchHandlers& handlers,
                                                 QObject* parent)
    : QObject(parent), m_handlers(handlers), m_tabs(handlers, this) {}

UtilityShrinkageUiMixin::~UtilityShrinkageUiMixin() = default;

QSpinBox* UtilityShrinkageUiMixin::_spin(int minimum, int maximum, int value, QWidget* parent) {
  // The range goes in before the value, because setValue clamps to whatever range is in force at
  // that moment.
  auto* spin = new QSpinBox(parent);
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setAlignment(Qt::AlignCenter);
  spin->setFixedWidth(58);
  return spin;
}

QString UtilityShrinkageUiMixin::_condition_tab_style() { return build_condition_tab_stylesheet(); }

QString UtilityShrinkageUiMixin::_classic_condition_tab_style() {
  return build_classic_condition_tab_stylesheet();
}

QString UtilityShrinkageUiMixin::_classic_shrinkage_style() {
  return build_classic_shrinkage_stylesheet();
}

QWidget* UtilityShrinkageUiMixin::_create_shrinkage_tool_page(QWidget* parent) {
  // The page is made once: a later call returns the same widget and ignores its parent argument.
  if (m_page != nullptr) {
    return m_page;
  }
  // m_page is set before the panels are made, since the header panel and the splitter take it as
  // their parent.
  m_page = new QWidget(parent);
  m_page->setObjectName(QStringLiteral("shrinkagePage"));
  auto* layout = new QVBoxLayout(m_page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(_create_header_panel());
  layout->addWidget(_create_main_splitter(), 1);
  // The responsive rules follow the tool page's own width.
  m_page->installEventFilter(this);
  return m_page;
}

// Only watches: the base class's answer is returned, so the resize still reaches the page. The
// layout work is put off to a later turn instead of changing splitter sizes in the middle of the
// resize.
bool UtilityShrinkageUiMixin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_page && event->type() == QEvent::Resize) {
    schedule_layout_update();
  }
  return QObject::eventFilter(watched, event);
}

QFrame* UtilityShrinkageUiMixin::_create_header_panel() {
  auto [panel, layout] = 数字分析组件::创建面板(m_page);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(8);

  auto* title_line = new QHBoxLayout();
  title_line->setSpacing(8);
  auto* title = new QLabel(QStringLiteral("缩水工作台"), panel);
  title->setObjectName(QStringLiteral("toolTitle"));
  auto* badge = new QLabel(QStringLiteral("专业过滤"), panel);
  badge->setObjectName(QStringLiteral("stageBadge"));
  badge->setAlignment(Qt::AlignCenter);
  title_line->addWidget(title, 1);
  title_line->addWidget(badge);
  layout->addLayout(title_line);

  auto* toolbar = new QFrame(panel);
  toolbar->setObjectName(QStringLiteral("filterToolbar"));
  auto* grid = new QGridLayout(toolbar);
  grid->setContentsMargins(10, 8, 10, 8);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(7);

  auto* star_line = new QHBoxLayout();
  star_line->setSpacing(6);
  star_line->addWidget(form_widgets::small_label(QStringLiteral("缩水星级"), toolbar));
  // The same 2 to 5 that set_star_count accepts; a button for a level outside that range would do
  // nothing when clicked.
  for (int stars = 2; stars <= 5; ++stars) {
    auto* button = tool_button(utf8::to_qstring(实用工具词汇::star_button_text(stars)),
                               QStringLiteral("starButton"), toolbar);
    button->setCheckable(true);
    button->setChecked(stars == m_star_count);
    // clicked comes from the user and not from setChecked, so the setChecked calls in
    // set_star_count and on_star_button_clicked do not lead back here.
    connect(button, &QPushButton::clicked, this, [this, stars] { on_star_button_clicked(stars); });
    m_star_buttons.emplace(stars, button);
    star_line->addWidget(button);
  }
  star_line->addStretch(1);
  grid->addLayout(star_line, 0, 0);

  auto* run_line = new QHBoxLayout();
  run_line->setSpacing(8);
  m_calculate_button =
      tool_button(QStringLiteral("执行缩水"), QStringLiteral("primaryActionButton"), toolbar);
  connect(m_calculate_button, &QPushButton::clicked, this, [this] { m_handlers.calculate_now(); });
  run_line->addWidget(m_calculate_button);
  grid->addLayout(run_line, 0, 1, Qt::AlignRight);

  auto* parameter_line = new QHBoxLayout();
  parameter_line->setSpacing(6);
  parameter_line->addWidget(form_widgets::small_label(QStringLiteral("容错"), toolbar));
  m_tolerance_min_input = _spin(0, 30, 0, toolbar);
  m_tolerance_min_input->setToolTip(
      QStringLiteral("允许不通过的条件条数下限；0-1 表示允许失败 0 条或 1 条"));
  m_tolerance_max_input = _spin(0, 30, 0, toolbar);
  m_tolerance_max_input->setToolTip(
      QStringLiteral("允许不通过的条件条数上限；0-0 表示所有启用条件都必须通过"));
  // The two boxes do not limit each other, so 5 to 2 can be entered as well as 2 to 5;
  // build_shrinkage_criteria takes the ends in either order.
  for (QSpinBox* spin : {m_tolerance_min_input, m_tolerance_max_input}) {
    connect(spin, &QSpinBox::valueChanged, this, [this] { m_handlers.schedule_calculation(); });
  }
  parameter_line->addWidget(m_tolerance_min_input);
  parameter_line->addWidget(form_widgets::small_label(QStringLiteral("至"), toolbar));
  parameter_line->addWidget(m_tolerance_max_input);
  parameter_line->addSpacing(8);
  parameter_line->addWidget(form_widgets::small_label(QStringLiteral("金额档位"), toolbar));
  m_stake_mode_combo = new QComboBox(toolbar);
  for (const auto& option : 实用工具词汇::STAKE_OPTIONS) {
    m_stake_mode_combo->addItem(utf8::to_qstring(option.text));
  }
  // Connected after the options are added: the first item added to an empty combo box becomes the
  // current one, which would already call the handler while the header is half built.
  connect(m_stake_mode_combo, &QComboBox::currentIndexChanged, this,
          [this] { m_handlers.handle_stake_mode_changed(); });
  parameter_line->addWidget(m_stake_mode_combo);
  parameter_line->addWidget(form_widgets::small_label(QStringLiteral("单注金额"), toolbar));
  m_single_stake_label = new QLabel(QStringLiteral("-"), toolbar);
  m_single_stake_label->setObjectName(QStringLiteral("stakeValue"));
  m_single_stake_label->setMinimumWidth(82);
  parameter_line->addWidget(m_single_stake_label);
  parameter_line->addStretch(1);
  grid->addLayout(parameter_line, 1, 0);

  auto* reset_line = new QHBoxLayout();
  reset_line->setSpacing(6);
  m_reset_all_button =
      tool_button(QStringLiteral("重置全部"), QStringLiteral("lightToolButton"), toolbar);
  m_reset_all_button->setToolTip(QStringLiteral("清空当前星级下的全部缩水条件"));
  connect(m_reset_all_button, &QPushButton::clicked, this,
          [this] { m_handlers.reset_all_conditions(); });
  reset_line->addWidget(m_reset_all_button);
  grid->addLayout(reset_line, 1, 1, Qt::AlignRight);
  layout->addWidget(toolbar);

  // Comes last, when both the stake combo and m_single_stake_label exist.
  m_handlers.update_stake_label();
  return panel;
}

QSplitter* UtilityShrinkageUiMixin::_create_main_splitter() {
  m_splitter = new QSplitter(Qt::Horizontal, m_page);
  m_splitter->setObjectName(QStringLiteral("shrinkageSplitter"));
  m_splitter->setChildrenCollapsible(false);
  // The condition pages are built a turn after they are shown: their size
  // changes must not repaint the whole tab area.
  m_condition_tabs = new SteadyTabWidget(m_splitter);
  m_condition_tabs->setObjectName(QStringLiteral("conditionTabs"));
  m_condition_tabs->setAttribute(Qt::WA_StyledBackground, true);
  m_condition_tabs->setStyleSheet(build_condition_tab_stylesheet());
  // Serves the tabs the user switches to. _rebuild_condition_tabs blocks this signal while it
  // refills the tab widget and builds the first tab by a direct call.
  connect(m_condition_tabs, &QTabWidget::currentChanged, this,
          [this](int index) { _ensure_condition_tab_built(index); });
  m_splitter->addWidget(m_condition_tabs);
  m_splitter->addWidget(_create_result_panel());
  m_splitter->setSizes({840, 330});
  // Stretch 1 against 0: width gained by the window goes to the conditions, while the result panel
  // keeps its size.
  m_splitter->setStretchFactor(0, 1);
  m_splitter->setStretchFactor(1, 0);
  return m_splitter;
}

QScrollArea* UtilityShrinkageUiMixin::_create_result_panel() {
  m_result_scroll = new QScrollArea();
  m_result_scroll->setObjectName(QStringLiteral("resultScroll"));
  // The panel grows with the scroll area but keeps its minimum height of 590, so a lower pane
  // scrolls it instead of squeezing the table and the prize line.
  m_result_scroll->setWidgetResizable(true);
  m_result_scroll->setFrameShape(QFrame::NoFrame);
  m_result_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_result_scroll->setMinimumSize(270, 240);
  auto [panel, layout] = 数字分析组件::创建面板(m_result_scroll);
  panel->setObjectName(QStringLiteral("resultPanel"));
  panel->setMinimumSize(260, 590);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);

  auto* head = new QHBoxLayout();
  head->setContentsMargins(0, 0, 0, 0);
  m_result_label = new QLabel(QStringLiteral("组号结果"), panel);
  m_result_label->setObjectName(QStringLiteral("resultTitle"));
  m_active_count_label = new QLabel(QStringLiteral("已启用 0 条"), panel);
  m_active_count_label->setObjectName(QStringLiteral("resultMeta"));
  m_copy_result_button =
      tool_button(QStringLiteral("复制结果"), QStringLiteral("lightToolButton"), panel);
  connect(m_copy_result_button, &QPushButton::clicked, this, [this] { m_handlers.copy_result(); });
  head->addWidget(m_result_label, 1);
  head->addWidget(m_active_count_label);
  head->addWidget(m_copy_result_button);
  layout->addLayout(head);

  auto* mode_line = new QHBoxLayout();
  mode_line->setSpacing(8);
  mode_line->addWidget(form_widgets::small_label(QStringLiteral("结果类型"), panel));
  m_direct_result_checkbox = new QCheckBox(QStringLiteral("直选"), panel);
  m_direct_result_checkbox->setChecked(true);  // before connecting: building announces nothing
  m_group_result_checkbox = new QCheckBox(QStringLiteral("组选"), panel);
  // No exclusive group joins the two boxes, so toggling one does not by itself change the other;
  // the handler is told which mode changed and to what state.
  connect(m_direct_result_checkbox, &QCheckBox::toggled, this, [this](bool checked) {
    m_handlers.set_result_mode(ShrinkageResultMode::direct, checked);
  });
  connect(m_group_result_checkbox, &QCheckBox::toggled, this, [this](bool checked) {
    m_handlers.set_result_mode(ShrinkageResultMode::group, checked);
  });
  mode_line->addWidget(m_direct_result_checkbox);
  mode_line->addWidget(m_group_result_checkbox);
  mode_line->addStretch(1);
  layout->addLayout(mode_line);

  layout->addLayout(_create_summary_row(panel));

  m_result_table = new QTableView(panel);
  // The table is made the model's parent because setModel does not take ownership; this way the
  // model is deleted along with the table.
  m_result_model = new ShrinkageResultModel(m_result_table);
  m_result_table->setModel(m_result_model);
  m_result_table->verticalHeader()->setVisible(false);
  m_result_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_result_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_result_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  m_result_table->setColumnWidth(0, 58);
  m_result_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  m_result_table->verticalHeader()->setDefaultSectionSize(26);
  m_result_table->verticalHeader()->setMinimumSectionSize(26);
  enable_whole_row_display(m_result_table, 26);
  layout->addWidget(m_result_table, 1);

  // The 5000 in this text repeats ShrinkageResultModel::kMaxRows, so the two have to be changed
  // together.
  m_detail_label = new QLabel(QStringLiteral("仅显示前 5000 注；真实注数以上方摘要为准。"), panel);
  m_detail_label->setObjectName(QStringLiteral("hintLabel"));
  m_detail_label->setWordWrap(true);
  layout->addWidget(m_detail_label);

  auto* prize_line = new QHBoxLayout();
  prize_line->setSpacing(6);
  m_prize_number_input = new QLineEdit(panel);
  m_prize_number_input->setPlaceholderText(QStringLiteral("输入开奖号码"));
  // One character per star position. set_star_count renews this limit when the level changes.
  m_prize_number_input->setMaxLength(m_star_count);
  connect(m_prize_number_input, &QLineEdit::returnPressed, this,
          [this] { m_handlers.check_prize(); });
  m_prize_button =
      tool_button(QStringLiteral("我要兑奖"), QStringLiteral("lightToolButton"), panel);
  connect(m_prize_button, &QPushButton::clicked, this, [this] { m_handlers.check_prize(); });
  prize_line->addWidget(m_prize_number_input, 1);
  prize_line->addWidget(m_prize_button);
  layout->addLayout(prize_line);

  m_prize_status_label = new QLabel(QStringLiteral("兑奖结果会显示在这里。"), panel);
  m_prize_status_label->setObjectName(QStringLiteral("prizeStatus"));
  m_prize_status_label->setWordWrap(true);
  layout->addWidget(m_prize_status_label);

  m_result_scroll->setWidget(panel);
  return m_result_scroll;
}

QGridLayout* UtilityShrinkageUiMixin::_create_summary_row(QWidget* parent) {
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  // Each card title is paired with the address of the member that will hold its value label, so
  // the loop can fill the members in. The index gives the cell in two columns: 0 and 1 go to the
  // first row, 2 and 3 to the second, so i = 3 lands in row 1, column 1.
  const std::array<std::pair<const char*, QLabel**>, 4> cards{{
      {"基础注数", &m_original_count_label},
      {"组号结果", &m_filtered_count_label},
      {"缩水比例", &m_reduction_label},
      {"预估金额", &m_amount_label},
  }};
  for (std::size_t i = 0; i < cards.size(); ++i) {
    auto [card, value] = 数字分析组件::创建摘要卡片(parent, QString::fromUtf8(cards[i].first));
    card->setObjectName(QStringLiteral("compactSummaryCard"));
    card->setMinimumHeight(68);
    // "100,000 注" is one figure: it keeps its line and the card its width.
    value->setWordWrap(false);
    *cards[i].second = value;
    grid->addWidget(card, static_cast<int>(i) / 2, static_cast<int>(i) % 2);
  }
  return grid;
}

// Replaces the tabs with those of m_star_count, which must already hold the new level. The places
// are empty at first; only tab 0 is filled at once, and the others wait for
// _ensure_condition_tab_built.
void UtilityShrinkageUiMixin::_rebuild_condition_tabs() {
  if (m_condition_tabs == nullptr) {
    return;
  }
  m_tabs.start_star_level(m_star_count);
  {
    // removeTab, addTab and setCurrentIndex can each emit currentChanged. Let through, it would
    // call _ensure_condition_tab_built halfway, with m_built_tabs not matching the tabs in place.
    // The scope closes before tab 0 is built, so painting and signals are back on by then.
    const QuietScope quiet(m_condition_tabs);
    while (m_condition_tabs->count() > 0) {
      QWidget* page = m_condition_tabs->widget(0);
      page->setUpdatesEnabled(false);
      page->hide();
      // It stays, hidden, in the tab widget's stack until deleted: moving it
      // to another parent would style every one of its widgets once more.
      m_condition_tabs->removeTab(0);
      page->deleteLater();
    }
    // A place per tab; a tab's widgets are made when it is first shown,
    // inside its place, so a star change builds one tab, not six.
    m_built_tabs.assign(
        static_cast<std::size_t>(ShrinkageConditionTabs::tab_titles(m_star_count).size()), false);
    for (const QString& title : ShrinkageConditionTabs::tab_titles(m_star_count)) {
      auto* place = new QWidget(m_condition_tabs);
      place->setObjectName(QStringLiteral("conditionTabPlace"));
      auto* layout = new QVBoxLayout(place);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      m_condition_tabs->addTab(place, title);
    }
    m_condition_tabs->setCurrentIndex(0);
  }
  // Called directly because the signal for the switch to tab 0 was blocked above.
  _ensure_condition_tab_built(0);
  schedule_layout_update();
}

// Fills the place of one tab, at most once per rebuild. An index out of range is ignored, which
// covers the -1 that currentChanged reports when no tab is left.
void UtilityShrinkageUiMixin::_ensure_condition_tab_built(int index) {
  if (m_condition_tabs == nullptr || index < 0 || index >= m_condition_tabs->count()) {
    return;
  }
  const auto slot = static_cast<std::size_t>(index);
  if (slot >= m_built_tabs.size() || m_built_tabs[slot]) {
    return;
  }
  // Marked before the work starts, so a second call for the same tab, even one made while
  // build_tab runs, returns at the check above instead of adding a second page.
  m_built_tabs[slot] = true;
  QWidget* place = m_condition_tabs->widget(index);
  // The tab's title is the key by which build_tab picks the content, so the titles shown must stay
  // those that tab_titles gave.
  QWidget* page = m_tabs.build_tab(m_condition_tabs->tabText(index), place);
  // Made in this turn, styled a share per turn in the next ones and shown
  // in the turn after: a tab of a hundred controls never holds the GUI
  // thread for its making, its styling and its first layout at once.
  page->hide();
  place->layout()->addWidget(page);
  // Listed from here until the page is shown, so that conditions_on_their_way answers true in
  // between. A QPointer is kept because a star change may delete the page before its styling ends.
  m_tabs_on_their_way.emplace_back(page);
  style_in_turns(page, [this, page] {
    // Also clears out entries whose page was deleted in the meantime, so the list does not grow
    // over repeated star changes.
    std::erase_if(m_tabs_on_their_way, [page](const QPointer<QWidget>& on_way) {
      return on_way == nullptr || on_way == page;
    });
    // Shown first, then fitted, then laid out, all in one turn. The closing schedule_layout_update
    // runs the width rules once more in a later turn, after these layout requests have been
    // delivered.
    page->show();
    // Fitted to the width before its first paint, not after it, with its
    // scroll bar: one that came after the paint would narrow the tab and
    // paint it all again.
    _update_shrinkage_layout();
    lay_out_now(m_page);
    schedule_layout_update();
  });
}

// True while some condition controls are still to come: rows that m_tabs has yet to make, or a
// page still being styled. Null entries are pages already deleted and do not count, so an
// abandoned tab does not keep the answer true.
bool UtilityShrinkageUiMixin::conditions_on_their_way() const {
  return m_tabs.has_pending_rows() ||
         std::ranges::any_of(m_tabs_on_their_way,
                             [](const QPointer<QWidget>& page) { return page != nullptr; });
}

void UtilityShrinkageUiMixin::on_star_button_clicked(int stars) {
  // For the current level this returns early and leaves the buttons untouched, which is why the
  // loop below sets them again. With 3 active, clicking 3 unchecks it first, and the loop checks
  // it once more.
  set_star_count(stars);
  // A click on the current level would uncheck it: exactly one stays checked.
  for (const auto& [level, button] : m_star_buttons) {
    button->setChecked(level == m_star_count);
  }
}

// Switches the page to another level; the same level or one outside 2 to 5 changes nothing.
// m_star_count is set before the buttons, the stake label and the tabs are refreshed, since the
// rebuild reads it.
void UtilityShrinkageUiMixin::set_star_count(int stars) {
  if (stars == m_star_count || stars < 2 || stars > 5) {
    return;
  }
  // Stopped before anything changes, so that a calculation scheduled for the old level does not
  // start on the conditions of the new one.
  m_handlers.stop_calculation_timer();
  m_star_count = stars;
  for (const auto& [level, button] : m_star_buttons) {
    button->setChecked(level == stars);
  }
  m_handlers.update_stake_label();
  if (m_prize_number_input != nullptr) {
    m_prize_number_input->setMaxLength(stars);
    // A number typed for the old level has the wrong length for the new one, for example five
    // digits after a change to 3.
    m_prize_number_input->clear();
  }
  _rebuild_condition_tabs();
  m_handlers.mark_result_pending(
      QStringLiteral("已切换星级，请先选择缩水条件，再点击“执行缩水”。"));
  // _rebuild_condition_tabs returns before scheduling anything when the tabs do not exist yet;
  // this call does not depend on that.
  schedule_layout_update();
}

void UtilityShrinkageUiMixin::schedule_layout_update() {
  // A zero timer runs once control is back in the event loop, and with this object as its context
  // it is dropped if the object is destroyed first. Several calls give several runs, which is
  // harmless: a repeat at an unchanged width leaves the splitter sizes alone.
  QTimer::singleShot(0, this, [this] { _update_shrinkage_layout(); });
}

// Chooses the splitter's direction and sizes from the page width and passes the resulting width on
// to the condition tabs. Below 720 the two panes are stacked, from 720 on they stand side by side.
void UtilityShrinkageUiMixin::_update_shrinkage_layout() {
  // A page made but not yet shown has no width of its own.
  if (m_page == nullptr || m_splitter == nullptr || m_page->isHidden()) {
    return;
  }
  const int width = std::max(0, m_page->width());
  const bool vertical = width < 720;
  const Qt::Orientation wanted = vertical ? Qt::Vertical : Qt::Horizontal;
  bool switched = false;
  if (m_splitter->orientation() != wanted) {
    m_splitter->setOrientation(wanted);
    switched = true;
    if (vertical) {
      // Set only at the moment of stacking, so later resizes keep the user's division. A height of
      // 800 is split into 496 and 304; at 600 the shares are 372 and 228, and the second is raised
      // to its floor of 260.
      const int height = std::max(560, m_splitter->height());
      m_splitter->setSizes({std::max(360, static_cast<int>(height * 0.62)),
                            std::max(260, static_cast<int>(height * 0.38))});
    }
  }
  const int target = width >= 1100 ? 330 : 300;
  // Sizes are set only when the direction or the target changes, so a handle the user has dragged
  // stays put through ordinary resizes. A width of 1200 gives 870 and 330, 1000 gives 700 and 300,
  // and the narrowest side-by-side width, 720, gives exactly 420 and 300.
  if (!vertical && (switched || target != m_result_target_width)) {
    m_splitter->setSizes({std::max(420, width - target), target});
  }
  m_result_target_width = target;
  // Worked out from the target and not from the handle's position: stacked, the conditions get the
  // whole width; side by side, what the result panel's target leaves. Passed on at every run, also
  // when the splitter was left alone, because the page width may have changed.
  const int condition_width = vertical ? width : std::max(0, width - target);
  m_tabs.apply_condition_width(condition_width);
}
