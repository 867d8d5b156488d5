/*
 * Builds a page with a navigation column beside a stack that holds one empty place per tool, and
 * fills each place only when it is needed. The shrinkage tool comes in two steps, _make_tool and
 * then _finish_shrinkage_tool, driven by showing the page, by a direct request, or in small
 * portions while the page is still hidden. Betting calculators are built one tab at a time inside
 * their own tool. The sets of built tools and calculators and the finished flag let these paths
 * overlap without building anything twice. Refresh data goes to m_logic, which is tied to the
 * widgets in m_ui.
 */
#include "界面模块/实用工具/实用工具模块.h"

#include "common/utf8.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/实用工具/probability_tool_mixin.h"
#include "界面模块/实用工具/state_betting_mixin.h"
#include "界面模块/实用工具/static_betting_mixin.h"
#include "界面模块/实用工具/utility_tool_styles.h"
#include "界面模块/通用组件/下一轮执行.h"
#include "界面模块/通用组件/分份样式.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace 实用工具模块_local {

QLabel* named_label(const QString& text, const QString& object_name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(object_name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace 实用工具模块_local

using namespace 实用工具模块_local;

// m_ui is constructed from m_logic, so m_logic starts with a null pointer in its place and is
// given m_ui by attach() once both exist.
UtilityToolsModule::UtilityToolsModule(QWidget* parent,
                                       UtilityShrinkageLogicMixin::ShrinkageEngine engine)
    : BaseModule(parent),
      m_logic([this](const QString& text) { update_status(text); }, nullptr, std::move(engine)),
      m_ui(m_logic) {
  m_logic.attach(&m_ui);
}

// Defaulted here, where the types behind the unique_ptr members are complete, as deleting them
// requires.
UtilityToolsModule::~UtilityToolsModule() = default;

void UtilityToolsModule::init_ui() {
  set_module_name(QStringLiteral("实用工具"));
  status_label()->hide();
  progress_bar()->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式() +
                build_utility_tools_stylesheet());

  // The calculators' frame and state exist before the first tab is built.
  m_betting_common = std::make_unique<UtilityBettingCommonMixin>(
      this, [this](const QString& text) { update_status(text); });
  // This part and the two after it are constructed on the same *m_betting_common, so that object
  // has to be created first.
  m_static_betting = std::make_unique<UtilityStaticBettingMixin>(*m_betting_common);
  m_state_betting = std::make_unique<UtilityStateBettingMixin>(*m_betting_common);
  m_probability_tool = std::make_unique<UtilityProbabilityToolMixin>(*m_betting_common);

  m_tool_stack = new QStackedWidget(this);
  m_tool_stack->setObjectName(QStringLiteral("toolStack"));
  auto* center = new QWidget(this);
  center->setObjectName(QStringLiteral("utilityCenterPage"));
  auto* row = new QHBoxLayout(center);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(10);
  row->addWidget(_create_tool_navigation());
  row->addWidget(m_tool_stack, 1);
  main_layout->addWidget(center, 1);

  // Only the frame is built here: a work tab is made outside the window
  // and then put into its page stack, which styles every widget of the page
  // again. The tools come when shown, styled once where they stay.
  for (const QString& key : {kShrinkage, kProbability, kBetting}) {
    _add_tool_page(key);
  }
  // Needs the stack indexes from the loop above, since a key without one is ignored. While the
  // page is not yet visible this only selects the place and checks the button; no tool is built.
  _switch_tool(kShrinkage);
}

void UtilityToolsModule::showEvent(QShowEvent* event) {
  BaseModule::showEvent(event);
  // The frame paints first; the tool on show follows in the next turn.
  QTimer::singleShot(0, this, [this] {
    // The tool is read when the timer fires, so a switch made in between builds the newer choice.
    // With `this` as the timer's context, the call is dropped if the page is destroyed first.
    _make_tool(m_current_tool);
    // The shrinkage tool is made in this turn and shown, filled and painted
    // in the next: its making and its first layout never hold one turn.
    if (m_current_tool == kShrinkage) {
      // Showing the page again queues this again, which does no harm because a finished tool
      // returns at once.
      下一轮执行(this, [this] { _finish_shrinkage_tool(); });
    }
  });
}

bool UtilityToolsModule::有待准备() const {
  // isHidden() is about the page's own hidden state: a page that merely sits inside a hidden
  // parent does not count as hidden.
  return m_preparation != Preparation::done && isHidden() && parentWidget() != nullptr;
}

// Each call does one portion of work and moves through make, finish, style, conditions, lay_out
// and done. Style and conditions can take several calls, the other steps take one. The caller is
// expected to come back while 有待准备() holds.
void UtilityToolsModule::准备下一份() {
  QWidget* holder = parentWidget();
  if (holder == nullptr || !isHidden() || m_current_tool != kShrinkage) {
    // Once the page is shown or another tool is chosen, the remaining portions are given up. If
    // the page is shown after the make step, for example, showEvent does the finishing instead.
    m_preparation = Preparation::done;
    return;
  }
  switch (m_preparation) {
    case Preparation::make:
      _make_tool(kShrinkage);
      m_preparation = Preparation::finish;
      return;
    case Preparation::finish:
      _finish_shrinkage_tool();
      // Created only after the finish step, when the shrinkage page has been made and shown in its
      // place.
      m_styling = std::make_unique<分份样式>(this);
      m_preparation = Preparation::style;
      return;
    case Preparation::style:
      m_styling->下一份(分份样式::每份控件数);
      if (m_styling->已完成()) {
        m_styling.reset();
        m_preparation = Preparation::conditions;
      }
      return;
    case Preparation::conditions:
      // The condition tab and its rows come in turns of their own.
      if (!m_ui.conditions_on_their_way()) {
        // Until the conditions have arrived a call does nothing and the state stays here, so the
        // layout below measures the page with its rows in place.
        m_preparation = Preparation::lay_out;
      }
      return;
    case Preparation::lay_out: {
      // Laid out hidden at the size its holder gives it, the responsive
      // rules applied at that width, and laid out again after them.
      按容器尺寸布局(this, *holder);
      m_ui._update_shrinkage_layout();
      布局隐藏控件(this);
      m_preparation = Preparation::done;
      return;
    }
    case Preparation::done:
      return;
  }
}

// Does both shrinkage steps in one call, for callers that need the tool complete on return;
// showEvent spreads them over two turns.
void UtilityToolsModule::_ensure_tool_built(const QString& key) {
  _make_tool(key);
  if (key == kShrinkage) {
    _finish_shrinkage_tool();
  }
}

void UtilityToolsModule::_finish_shrinkage_tool() {
  // Finishing before _make_tool has run is a no-op and does not set the flag, so a later call can
  // still finish the tool.
  if (m_shrinkage_page == nullptr || m_shrinkage_finished) {
    return;
  }
  // Set before the steps below, so a call that arrives while they run returns at once.
  m_shrinkage_finished = true;
  m_shrinkage_page->show();
  m_ui._rebuild_condition_tabs();
  _show_first_results();
  m_ui.schedule_layout_update();
}

void UtilityToolsModule::_show_first_results() {
  // The pending mark goes in before calculate_now(), so the first calculation already runs with it
  // set.
  m_logic._mark_shrinkage_result_pending(
      QStringLiteral("请先选择缩水条件，再点击“执行缩水”。当前不会自动生成基础全包。"));
  m_logic.calculate_now();
}

void UtilityToolsModule::_make_tool(const QString& key) {
  const auto holder = m_tool_holders.find(key);
  if (holder == m_tool_holders.end() || m_built_tools.contains(key)) {
    return;
  }
  // Recorded before the widgets are created, so a nested request for the same key cannot build a
  // second page.
  m_built_tools.insert(key);
  QWidget* place = holder->second;
  if (key == kShrinkage) {
    // Hidden until finished: its conditions come when it is shown.
    m_shrinkage_page = m_ui._create_shrinkage_tool_page(place);
    m_shrinkage_page->hide();
    place->layout()->addWidget(m_shrinkage_page);
  } else if (key == kProbability) {
    QWidget* page = m_probability_tool->_create_probability_tool_page();
    place->layout()->addWidget(page);
    m_probability_tool->_calculate_probability();
  } else if (key == kBetting) {
    place->layout()->addWidget(_create_betting_tool_page(place));
    // The place is visible here when betting is the tool on show as the page appears. When it is
    // being switched to, the stack still shows another tool, and _switch_tool queues the
    // calculator instead.
    if (place->isVisible()) {
      _ensure_betting_calculator_built(m_betting_tabs->currentIndex());
    }
  }
}

QFrame* UtilityToolsModule::_create_tool_navigation() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("toolNavPanel"));
  panel->setMinimumWidth(168);
  panel->setMaximumWidth(196);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  layout->addWidget(named_label(QStringLiteral("实用工具"), QStringLiteral("toolNavTitle"), panel));
  layout->addWidget(
      named_label(QStringLiteral("分析、概率、倍投"), QStringLiteral("toolNavMeta"), panel));
  layout->addSpacing(4);
  for (const auto& tool : TOOL_DEFINITIONS) {
    const QString key = utf8::to_qstring(tool.key);
    auto* button = new QPushButton(
        utf8::to_qstring(tool.title) + u'\n' + utf8::to_qstring(tool.subtitle), panel);
    button->setObjectName(QStringLiteral("toolNavButton"));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    // The key is captured by value because the loop variable is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, key] { _switch_tool(key); });
    m_tool_nav_buttons.emplace(key, button);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  return panel;
}

void UtilityToolsModule::_add_tool_page(const QString& key) {
  auto* place = new QWidget(m_tool_stack);
  auto* layout = new QVBoxLayout(place);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_tool_holders[key] = place;
  // The place keeps this index for good: tools are added inside it later, so filling one never
  // shifts the others.
  m_tool_page_indexes[key] = m_tool_stack->addWidget(place);
}

void UtilityToolsModule::_switch_tool(const QString& key) {
  const auto index = m_tool_page_indexes.find(key);
  if (index == m_tool_page_indexes.end()) {
    return;
  }
  // On a hidden page only the choice is recorded; showEvent later makes whatever m_current_tool
  // names.
  if (isVisible()) {
    _ensure_tool_built(key);
  }
  m_tool_stack->setCurrentIndex(index->second);
  if (key == kBetting && m_betting_tabs != nullptr) {
    // Made once its place is shown, as every later calculator is: made
    // first, the showing would style its hidden panels in this turn too.
    // The click shows the tool's frame; the calculator comes in the next
    // turn, and its styling in the one after.
    下一轮执行(m_betting_tabs, [this] {
      // Another tool may have been chosen before this turn comes. The calculator then stays
      // unbuilt, and switching back queues it again.
      if (m_current_tool == kBetting) {
        _ensure_betting_calculator_built(m_betting_tabs->currentIndex());
      }
    });
  }
  // A click toggles a checkable button by itself. Setting all of them here leaves just the current
  // tool's button checked, even when that button is clicked a second time. setChecked() does not
  // emit clicked, so this does not call back into _switch_tool.
  for (const auto& [tool, button] : m_tool_nav_buttons) {
    button->setChecked(tool == key);
  }
  m_current_tool = key;
  update_status(QStringLiteral("已切换到") + _tool_title(key));
  if (key == kShrinkage) {
    m_ui.schedule_layout_update();
  }
}

QString UtilityToolsModule::_tool_title(const QString& key) {
  for (const auto& tool : TOOL_DEFINITIONS) {
    if (utf8::to_qstring(tool.key) == key) {
      return utf8::to_qstring(tool.title);
    }
  }
  return QStringLiteral("实用工具");
}

QWidget* UtilityToolsModule::_create_betting_tool_page(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("calculatorPage"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(m_betting_common->_create_tool_header(
      QStringLiteral("倍投计算器"), QStringLiteral("按方案类型拆分参数和投入表。"),
      QStringLiteral("倍投计算器")));
  m_betting_tabs = new QTabWidget(page);
  m_betting_tabs->setObjectName(QStringLiteral("bettingTabs"));
  m_betting_tabs->setAttribute(Qt::WA_StyledBackground, true);
  m_betting_tabs->setStyleSheet(build_condition_tab_stylesheet());
  // Nine tabs are wider than a narrow window: they keep their names and the
  // row scrolls by its arrows.
  m_betting_tabs->tabBar()->setUsesScrollButtons(true);
  m_betting_tabs->tabBar()->setElideMode(Qt::ElideNone);
  m_betting_tabs->tabBar()->setExpanding(false);
  // Each calculator is built when its tab is first shown: opening the tool
  // builds one of the nine, once the tool is shown.
  for (const BettingCalculatorKind kind : BETTING_CALCULATOR_KINDS) {
    auto* place = new QWidget(m_betting_tabs);
    auto* place_layout = new QVBoxLayout(place);
    place_layout->setContentsMargins(0, 0, 0, 0);
    place_layout->setSpacing(0);
    m_betting_tabs->addTab(place, betting_calculator_title(kind));
  }
  // Connected after the loop on purpose: adding the first tab makes it current and emits
  // currentChanged(0), which would build that calculator before the tool is shown.
  connect(m_betting_tabs, &QTabWidget::currentChanged, this,
          [this](int index) { _ensure_betting_calculator_built(index); });
  layout->addWidget(m_betting_tabs, 1);
  return page;
}

void UtilityToolsModule::_ensure_betting_calculator_built(int index) {
  // The insert is tested last, so an index out of range, such as -1 for no current tab, is never
  // recorded. For a valid index, say 3, the first call inserts it and builds; the second finds it
  // there and returns.
  if (m_betting_tabs == nullptr || index < 0 ||
      index >= static_cast<int>(BETTING_CALCULATOR_KINDS.size()) ||
      !m_built_calculators.insert(index).second) {
    return;
  }
  QWidget* place = m_betting_tabs->widget(index);
  // Tabs were added in the order of BETTING_CALCULATOR_KINDS, so the tab index picks the kind
  // directly. Changing one order without the other would put a calculator under the wrong title.
  place->layout()->addWidget(_create_betting_calculator_tab(
      BETTING_CALCULATOR_KINDS[static_cast<std::size_t>(index)], place));
}

void UtilityToolsModule::_ensure_all_betting_calculators_built() {
  _ensure_tool_built(kBetting);
  for (int i = 0; i < static_cast<int>(BETTING_CALCULATOR_KINDS.size()); ++i) {
    _ensure_betting_calculator_built(i);
  }
}

// The caller gets the tab widget with its current calculator in place; the other tabs may still be
// empty.
QTabWidget* UtilityToolsModule::betting_tabs() {
  _ensure_tool_built(kBetting);
  if (m_betting_tabs != nullptr) {
    _ensure_betting_calculator_built(m_betting_tabs->currentIndex());
  }
  return m_betting_tabs;
}

bool UtilityToolsModule::is_betting_calculator_built(BettingCalculatorKind kind) const {
  // The set holds tab indexes, so betting_calculator_index() has to agree with the tab order.
  return m_built_calculators.contains(betting_calculator_index(kind));
}

QWidget* UtilityToolsModule::_create_betting_calculator_tab(BettingCalculatorKind kind,
                                                            QWidget* parent) {
  // Which part builds which calculator: the fixed tables, or the ones that
  // follow recorded hits and misses.
  const std::array<std::pair<BettingCalculatorKind, BettingTabBuilder*>, 9> builders{{
      {BettingCalculatorKind::regular, m_static_betting.get()},
      {BettingCalculatorKind::fibonacci, m_static_betting.get()},
      {BettingCalculatorKind::hit_rate, m_state_betting.get()},
      {BettingCalculatorKind::middle_recovery, m_state_betting.get()},
      {BettingCalculatorKind::target_hits, m_state_betting.get()},
      {BettingCalculatorKind::layered, m_state_betting.get()},
      {BettingCalculatorKind::push, m_static_betting.get()},
      {BettingCalculatorKind::push_wave, m_state_betting.get()},
      {BettingCalculatorKind::advanced, m_static_betting.get()},
  }};
  // The result is dereferenced directly, so every kind needs a row in the table above; a new
  // calculator must be added there too.
  const auto found = std::find_if(builders.begin(), builders.end(),
                                  [kind](const auto& entry) { return entry.first == kind; });
  return found->second->create_tab(kind, parent);
}

bool UtilityToolsModule::open_betting_calculator(const QString& tab_name) {
  // Built before the switch, and even on a hidden page, because the tab widget must exist for the
  // tab to be selected.
  _ensure_tool_built(kBetting);
  if (m_betting_tabs == nullptr) {
    return false;
  }
  _switch_tool(kBetting);
  QString name = tab_name.trimmed();
  if (const std::optional<BettingCalculatorKind> kind = betting_calculator_from_title(name)) {
    name = betting_calculator_title(*kind);
    // Changing the tab emits currentChanged, which builds its calculator. If that tab is already
    // current there is no signal, and the call queued by _switch_tool builds it.
    m_betting_tabs->setCurrentIndex(betting_calculator_index(*kind));
  }
  // A name that matches no calculator leaves the current tab alone, yet still appears in the
  // status text and the result is true. An empty name opens the tool as it stands.
  update_status(name.isEmpty() ? QStringLiteral("已打开倍投计算器")
                               : QStringLiteral("已打开倍投计算器 / ") + name);
  return true;
}

void UtilityToolsModule::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  m_logic.update_data(context);
}

void UtilityToolsModule::resizeEvent(QResizeEvent* event) {
  BaseModule::resizeEvent(event);
  // Without a splitter there is no shrinkage layout to adapt, so resizes before that tool is made
  // queue nothing.
  if (m_ui.shrinkage_splitter() != nullptr) {
    m_ui.schedule_layout_update();
  }
}

void 注册实用工具页面() {
  注册页面类(QStringLiteral("界面模块.实用工具"), QStringLiteral("实用工具"),
             页面工厂Of<实用工具模块>());
}
