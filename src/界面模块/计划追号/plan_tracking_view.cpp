/*
 * Builds the plan tracking page and writes results into it. build() makes the frame of the page
 * with an empty splitter, while the three columns, the content stack and the parameter toolbar are
 * made apart and held by the view; place_next_columns then puts them in over three turns, handing
 * ownership to the page. Clicks leave as signals, and data comes back through the display methods,
 * which need build() to have run. Size and layout events of the workspace, stack and table pass
 * through eventFilter, which queues the column fit and the fold fit for the next turn of the event
 * loop.
 */
#include "界面模块/计划追号/plan_tracking_view.h"

#include "数据模块/计划玩法模板.h"
#include "界面模块/主题配置.h"
#include "界面模块/计划追号/plan_parameter_form.h"
#include "界面模块/计划追号/plan_push_controller.h"
#include "界面模块/计划追号/plan_tracking_layouts.h"
#include "界面模块/计划追号/plan_tracking_style.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/wrapped_height_label.h"
#include "界面模块/通用组件/分份样式.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include "common/py_math.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace plan_tracking_view {

// Stored in column 0 of a library row as the integer value of 库项种类. A row without it reads as 0,
// which matches neither kind.
constexpr int 类型角色 = Qt::UserRole;
// What a library row is: only a template row opens a plan.
enum class 库项种类 { 大分类 = 1, 模板 = 2 };
// Holds the template number as a string, in column 0 of template rows alone; the click handler
// sends it with template_chosen.
constexpr int 编号角色 = Qt::UserRole + 1;

}  // namespace plan_tracking_view

using namespace plan_tracking_view;
using namespace plan_tracking_layouts;

// The page becomes the QObject parent, so the view is deleted with it. The page's panels are not
// made until build() is called.
PlanTrackingView::PlanTrackingView(QWidget* page, QString close_icon)
    : QObject(page), m_tab_strip(new PlanTabStrip(std::move(close_icon), this)) {}

// The parent passed in is the view the page is measured against, unless the workspace is moved
// under another widget later: fit_table_to_fold asks for the parent at the time it runs.
QWidget* PlanTrackingView::build(QWidget* parent) {
  auto* workspace = new QWidget(parent);
  m_workspace = workspace;
  workspace->installEventFilter(this);
  workspace->setObjectName(QStringLiteral("planTrackingWorkspace"));
  auto* layout = new QVBoxLayout(workspace);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  m_draw_panel = m_draw_strip.build();
  layout->addWidget(m_draw_panel);
  // The stretch of 1 gives the splitter the spare height, so the strip above and the bar below
  // keep their own.
  layout->addWidget(build_main_workspace(), 1);
  m_info_panel = m_info_bar.build();
  layout->addWidget(m_info_panel);
  return workspace;
}

QSplitter* PlanTrackingView::build_main_workspace() {
  m_splitter = new 工作区分割器();
  m_splitter->setObjectName(QStringLiteral("mainPlanSplitter"));
  m_splitter->setChildrenCollapsible(false);
  // A widget put into the page takes the page's style there, which costs as
  // much as making it: the columns are made apart and put in a share a turn
  // (the side columns; the work area with its table; its parameters) before
  // the page is first shown.
  m_unplaced_sides.emplace_back(build_plan_library_panel());
  // Also fills m_unplaced_stack and m_unplaced_holder, which the loop below reads, so it has to
  // run before that loop.
  m_unplaced_list.reset(build_plan_list_panel());
  m_unplaced_sides.emplace_back(build_result_panel());
  // Each widget made asked to be styled in the next pass of the event loop:
  // without the page about them they would be styled there for nothing.
  for (QWidget* part : std::initializer_list<QWidget*>{
           m_unplaced_sides.front().get(), m_unplaced_list.get(), m_unplaced_sides.back().get(),
           m_unplaced_stack.get(), m_unplaced_holder.get()}) {
    撤回样式请求(part);
  }
  return m_splitter;
}

PlanTrackingView::~PlanTrackingView() {
  // A part never put in dies here, among this view's members, while its
  // widgets still have the view as their event filter: none is watched then.
  m_workspace = nullptr;
  m_stack = nullptr;
  m_plan_table = nullptr;
  // Parts already put in were released to the page, so their pointers are null here and the resets
  // do nothing for them.
  m_unplaced_holder.reset();
  m_unplaced_stack.reset();
  m_unplaced_list.reset();
  m_unplaced_sides.clear();
}

// The holder is the last thing place_next_columns gives up, so its presence means at least one
// turn is left. It is false before build() too, as the holder is made there.
bool PlanTrackingView::has_unplaced_columns() const { return m_unplaced_holder != nullptr; }

// Does one of three turns per call and tells by what is still held which one is next; once nothing
// is held, a call does nothing. The order is fixed: the work area goes between side columns
// already present, and the toolbar is placed relative to a stack already in the layout.
void PlanTrackingView::place_next_columns() {
  if (!m_unplaced_sides.empty()) {
    for (std::unique_ptr<QFrame>& column : m_unplaced_sides) {
      // The splitter takes ownership of the released column. The library panel lands at index 0
      // and the result panel at index 1, until the work area moves the latter to 2.
      m_splitter->addWidget(column.release());
    }
    // The released entries are still in the vector as null pointers; without clearing it, empty()
    // would stay false and the next call would add null widgets.
    m_unplaced_sides.clear();
  } else if (m_unplaced_list) {
    m_splitter->insertWidget(1, m_unplaced_list.release());
    // Stretch factors go by index, so they wait until the three columns stand in their final
    // places. Only the middle one takes extra width when the window grows.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    // The sizes add up to 1520 and act as proportions: in a splitter of another width the
    // difference is shared out by weight, within the minimum and maximum widths of the columns.
    m_splitter->setSizes({290, 850, 380});
    // Between the tabs and the stretch beneath.
    m_list_layout->insertWidget(m_list_layout->count() - 1, m_unplaced_stack.release(), 1);
  } else if (m_unplaced_holder) {
    // Beneath the title row and the tabs. It keeps the visibility it was
    // given meanwhile.
    m_list_layout->insertWidget(m_list_layout->indexOf(m_stack), m_form->toolbar());
    // The toolbar has just been given a new parent by the layout. Resetting the holder before that
    // would delete the toolbar along with it.
    m_unplaced_holder.reset();
  }
}

// Share 0 is the strip and the bar; share n from 1 up is splitter column n - 1, so with the
// columns placed share 2 is the work area. After the first turn alone the splitter counts two
// widgets, and share 3 gives an empty list.
std::vector<QWidget*> PlanTrackingView::prepaint_parts(std::size_t share) const {
  if (share == 0) {
    return {m_draw_panel, m_info_panel};
  }
  if (share < PREPAINT_SHARES && static_cast<int>(share) <= m_splitter->count()) {
    return {m_splitter->widget(static_cast<int>(share) - 1)};
  }
  return {};
}

// Ends after at most three rounds, because the last turn resets the holder that the condition
// tests.
void PlanTrackingView::place_all_columns() {
  while (has_unplaced_columns()) {
    place_next_columns();
  }
}

QFrame* PlanTrackingView::build_plan_library_panel() {
  auto* panel = new QFrame();
  panel->setObjectName(QStringLiteral("planPanel"));
  // Narrower than the designed 260 at the minimum window: the work area
  // between needs the width for its fields and the review table's result.
  panel->setMinimumWidth(190);
  panel->setMaximumWidth(390);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  auto* title_row = new QHBoxLayout();
  title_row->addWidget(标签(QStringLiteral("玩法模板"), QStringLiteral("panelTitle"), panel));
  title_row->addStretch(1);
  m_library_badge = 标签(QStringLiteral("加载中"), QStringLiteral("panelBadge"), panel);
  title_row->addWidget(m_library_badge);
  layout->addLayout(title_row);
  m_tree = new QTreeWidget(panel);
  m_tree->setObjectName(QStringLiteral("planLibraryTree"));
  m_tree->setColumnCount(2);
  m_tree->setHeaderLabels({QStringLiteral("计划方式"), QStringLiteral("类型")});
  m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // Otherwise the type column would take the spare width instead of the name column set to stretch
  // above.
  m_tree->header()->setStretchLastSection(false);
  m_tree->setRootIsDecorated(true);
  m_tree->setAlternatingRowColors(true);
  // Lets the tree take one row's height for the rest instead of measuring each row, which holds
  // because the rows are of one kind.
  m_tree->setUniformRowHeights(true);
  // Clicking a category emits nothing, since its kind is 大分类.
  connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    if (item != nullptr && item->data(0, 类型角色).toInt() == int(库项种类::模板)) {
      Q_EMIT template_chosen(item->data(0, 编号角色).toString());
    }
  });
  layout->addWidget(m_tree, 1);
  return panel;
}

// Returns the column without its content stack and toolbar, which are left in m_unplaced_stack and
// m_unplaced_holder. In the end the layout reads: title row, tabs, toolbar, stack, stretch.
QFrame* PlanTrackingView::build_plan_list_panel() {
  auto* panel = new QFrame();
  panel->setObjectName(QStringLiteral("planPanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(9);
  auto* title_row = new QHBoxLayout();
  title_row->addWidget(标签(QStringLiteral("计划工作区"), QStringLiteral("panelTitle"), panel));
  m_list_hint = 标签(QStringLiteral("等待选择玩法模板"), QStringLiteral("panelHint"), panel);
  title_row->addWidget(m_list_hint);
  title_row->addStretch(1);
  layout->addLayout(title_row);

  layout->addWidget(m_tab_strip->build(panel));

  m_form = new PlanParameterForm(this);
  // Put in after the column, in a turn of its own; meanwhile in a holder
  // never shown, so that showing the toolbar never makes it a window.
  m_unplaced_holder = std::make_unique<QWidget>();
  m_form->build()->setParent(m_unplaced_holder.get());

  m_stack = new QStackedWidget();
  m_unplaced_stack.reset(m_stack);
  m_stack->setObjectName(QStringLiteral("planContentStack"));
  // Added first, so it is the stack's current page until show_plan_table is called.
  m_stack->addWidget(build_empty_state_panel());
  m_plan_table = new QTableWidget(0, 5, panel);
  m_plan_table->setObjectName(QStringLiteral("planTable"));
  m_plan_table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("计划期间"),
                                           QStringLiteral("最终截止"), QStringLiteral("计划结果"),
                                           QStringLiteral("当前推荐号")});
  m_plan_table->verticalHeader()->hide();
  // The rows are as high as the whole-row cut counts them; the style's
  // default would leave a part row showing.
  m_plan_table->verticalHeader()->setMinimumSectionSize(36);
  m_plan_table->verticalHeader()->setDefaultSectionSize(36);
  // Keeps rows from being dragged to another height. The 36 set here, the 36 given to
  // enable_whole_row_display and the default size read by fit_table_to_fold must stay the same
  // number.
  m_plan_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_plan_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_plan_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_plan_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_plan_table->setContextMenuPolicy(Qt::CustomContextMenu);
  m_plan_table->setAlternatingRowColors(true);
  m_plan_table->setWordWrap(false);
  m_plan_table->setGridStyle(Qt::SolidLine);
  if (QTableWidgetItem* first = m_plan_table->horizontalHeaderItem(0)) {
    first->setToolTip(QStringLiteral("点击序号表头可全选当前计划复盘表"));
  }
  configure_plan_table_columns(m_plan_table);
  enable_whole_row_display(m_plan_table, 36);
  // A table scrolled to its newest row stays there when its view gets
  // shorter (the fold fit, a wrapped toolbar), so the running cycle is not
  // pushed out of sight.
  QScrollBar* rows_bar = m_plan_table->verticalScrollBar();
  // Remembers whether the table was at its end before the range changes. Take a bar at 20 of 20: a
  // shorter view raises the maximum to 24, the handler below moves the value to 24, and the flag
  // stays true. Had the user scrolled up to 5, the flag would be false and the position left
  // alone.
  connect(rows_bar, &QScrollBar::valueChanged, this,
          [this, rows_bar](int value) { m_table_follows_end = value == rows_bar->maximum(); });
  connect(rows_bar, &QScrollBar::rangeChanged, this, [this, rows_bar](int, int maximum) {
    if (m_table_follows_end) {
      rows_bar->setValue(maximum);
    }
  });
  m_stack->addWidget(m_plan_table);
  // The stack goes in before it: it takes what the review table leaves when
  // it ends at the page's fold.
  layout->addStretch(0);
  m_list_layout = layout;
  // The room for the table depends on where the stack begins, so its moves matter as well as its
  // size; a toolbar growing by a line pushes it down.
  m_stack->installEventFilter(this);

  show_plan_empty_state(QStringLiteral("选择玩法模板后，系统会自动生成并跟踪计划。"));
  // Must come after the tab strip, the form and the hint label are made, since it writes to them.
  // Passing false keeps it from touching the splitter.
  set_plan_configuration_visible(false);
  return panel;
}

QFrame* PlanTrackingView::build_empty_state_panel() {
  m_empty_panel = new QFrame();
  m_empty_panel->setObjectName(QStringLiteral("emptyStatePanel"));
  auto* layout = new QVBoxLayout(m_empty_panel);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(8);
  // This stretch and the equal one at the end keep the two labels centred in height.
  layout->addStretch(1);
  auto* title =
      标签(QStringLiteral("等待生成计划"), QStringLiteral("emptyStateTitle"), m_empty_panel);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  m_empty_text = 标签(QString(), QStringLiteral("emptyStateText"), m_empty_panel);
  m_empty_text->setAlignment(Qt::AlignCenter);
  m_empty_text->setWordWrap(true);
  layout->addWidget(m_empty_text);
  layout->addStretch(1);
  return m_empty_panel;
}

// Connects just the trend, copy and add buttons to signals. The send, records, settings and resume
// buttons are handed out through 群发控件.
QFrame* PlanTrackingView::build_result_panel() {
  auto* panel = new QFrame();
  panel->setObjectName(QStringLiteral("numberPanel"));
  panel->setMinimumWidth(320);
  panel->setMaximumWidth(460);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(9);

  auto* title_row = new QHBoxLayout();
  title_row->addWidget(标签(QStringLiteral("当前计划结果"), QStringLiteral("panelTitle"), panel));
  title_row->addStretch(1);
  m_trend = new QPushButton(QStringLiteral("图"), panel);
  m_trend->setObjectName(QStringLiteral("planTrendChartButton"));
  m_trend->setAccessibleName(QStringLiteral("当前计划结果趋势分析按钮"));
  m_trend->setMinimumSize(34, 26);
  // Stays off until 设置出号操作 reports that there is something to chart.
  m_trend->setEnabled(false);
  m_trend->setToolTip(QStringLiteral("用当前计划结果打开或切换唯一的趋势分析页签"));
  connect(m_trend, &QPushButton::clicked, this, &PlanTrackingView::trend_chart_requested);
  title_row->addWidget(m_trend);
  m_group_count = new WrappedHeightLabel(QStringLiteral("组号：--"), panel);
  m_group_count->setObjectName(QStringLiteral("panelBadge"));
  title_row->addWidget(m_group_count);
  m_output_state = new WrappedHeightLabel(QStringLiteral("等待生成"), panel);
  m_output_state->setObjectName(QStringLiteral("panelBadge"));
  title_row->addWidget(m_output_state);
  // Long counts and run states ("周期结束，自动换计划") wrap inside their
  // badges so the column keeps its narrowest width.
  for (QLabel* badge : {m_group_count, m_output_state}) {
    badge->setWordWrap(true);
    badge->setAlignment(Qt::AlignCenter);
  }
  layout->addLayout(title_row);

  m_output_title = 标签(QStringLiteral("当前激活页签号码"), QStringLiteral("panelHint"), panel);
  layout->addWidget(m_output_title);

  m_numbers = new ExternalNumberTextEdit(panel);
  m_numbers->setObjectName(QStringLiteral("externalNumberHandleBox"));
  m_numbers->setAccessibleName(QStringLiteral("计划追号外接取号号码区"));
  m_numbers->setReadOnly(true);
  m_numbers->setAcceptRichText(false);
  m_numbers->setPlaceholderText(QStringLiteral("等待生成计划号码"));
  m_numbers->setMinimumHeight(150);
  m_numbers->setLineWrapMode(QTextEdit::WidgetWidth);
  // Tab moves on to the next widget instead of being kept by the text box.
  m_numbers->setTabChangesFocus(true);
  m_numbers->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_numbers->setToolTip(QStringLiteral("可选中复制当前页号码；完整号码包请使用“复制号码”"));
  m_numbers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The box is read-only, so of its entries just copy and select all can become enabled.
  install_chinese_text_context_menu(m_numbers);
  layout->addWidget(m_numbers, 1);

  auto* page_row = new QHBoxLayout();
  page_row->setContentsMargins(0, 0, 0, 0);
  page_row->setSpacing(6);
  page_row->addStretch(1);
  m_prev_page = new QPushButton(QStringLiteral("<"), panel);
  m_prev_page->setObjectName(QStringLiteral("numberPageButton"));
  m_prev_page->setToolTip(QStringLiteral("查看上一页预览号码"));
  m_prev_page->setFixedWidth(34);
  m_page_label = 标签(QStringLiteral("1 / 1"), QStringLiteral("externalNumberPageLabel"), panel);
  m_page_label->setAlignment(Qt::AlignCenter);
  m_page_label->setMinimumWidth(46);
  m_next_page = new QPushButton(QStringLiteral(">"), panel);
  m_next_page->setObjectName(QStringLiteral("numberPageButton"));
  m_next_page->setToolTip(QStringLiteral("查看下一页预览号码"));
  m_next_page->setFixedWidth(34);
  for (QWidget* widget : {static_cast<QWidget*>(m_prev_page), static_cast<QWidget*>(m_page_label),
                          static_cast<QWidget*>(m_next_page)}) {
    page_row->addWidget(widget);
    // Hidden widgets take no room in the layout, and 显示号码 hides these three again on each call
    // because the whole package is shown at once.
    widget->hide();
  }
  layout->addLayout(page_row);

  // Five rows are made here and 显示指标行 fills them by index without adding more.
  m_stats = new QTableWidget(5, 2, panel);
  m_stats->setObjectName(QStringLiteral("numberStatsTable"));
  m_stats->setHorizontalHeaderLabels({QStringLiteral("计划指标"), QStringLiteral("当前值")});
  m_stats->verticalHeader()->hide();
  m_stats->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_stats->setSelectionMode(QAbstractItemView::NoSelection);
  m_stats->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_stats->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  configure_digit_detail_table(m_stats, 5, 26, 32);
  layout->addWidget(m_stats);

  m_safew_bar = new QFrame(panel);
  m_safew_bar->setObjectName(QStringLiteral("massSendRuntimeBar"));
  m_safew_bar->setAccessibleName(QStringLiteral("SafeW群发运行状态"));
  auto* bar = new QHBoxLayout(m_safew_bar);
  bar->setContentsMargins(8, 6, 8, 6);
  bar->setSpacing(8);
  m_safew_state =
      标签(QStringLiteral("手动确认"), QStringLiteral("massSendRuntimeStatus"), m_safew_bar);
  m_safew_state->setAlignment(Qt::AlignCenter);
  m_safew_state->setMinimumWidth(70);
  bar->addWidget(m_safew_state);
  m_safew_detail = 标签(QStringLiteral("SafeW 自动群发关闭"),
                        QStringLiteral("massSendRuntimeDetail"), m_safew_bar);
  m_safew_detail->setWordWrap(true);
  bar->addWidget(m_safew_detail, 1);
  m_safew_resume = new QPushButton(QStringLiteral("恢复队列"), m_safew_bar);
  m_safew_resume->setObjectName(QStringLiteral("runtimeResumeButton"));
  m_safew_resume->setToolTip(QStringLiteral("确认本次软件运行继续处理上次保留的 SafeW 自动队列"));
  m_safew_resume->hide();
  bar->addWidget(m_safew_resume);
  layout->addWidget(m_safew_bar);

  auto* actions = new QGridLayout();
  actions->setHorizontalSpacing(7);
  actions->setVerticalSpacing(7);
  m_copy = 次要按钮(QStringLiteral("复制号码"),
                    QStringLiteral("复制右侧完整纯号码包，不包含期号、标题和说明"), panel);
  m_add = 次要按钮(QStringLiteral("添加至智能投注"),
                   QStringLiteral("把当前计划添加至智能投注，创建为方案"), panel);
  m_send = 次要按钮(QStringLiteral("发送计划"),
                    QStringLiteral("手动确认后，把当前计划发送到已绑定的 SafeW 群"), panel);
  m_records = 次要按钮(QStringLiteral("发送记录"),
                       QStringLiteral("查看 SafeW 文本、图片计划和趋势K线发送记录"), panel);
  m_mass_settings =
      次要按钮(QStringLiteral("群发设置"),
               QStringLiteral("设置 SafeW 目标群、群发格式、文本模板和自动群发开关"), panel);
  connect(m_copy, &QPushButton::clicked, this, &PlanTrackingView::copy_numbers_requested);
  connect(m_add, &QPushButton::clicked, this, &PlanTrackingView::add_to_smart_betting_requested);
  // Enabled by plan push once it knows whether there is a plan to send.
  m_send->setEnabled(false);
  actions->addWidget(m_copy, 0, 0);
  actions->addWidget(m_add, 0, 1, 1, 2);
  actions->addWidget(m_send, 1, 0);
  actions->addWidget(m_records, 1, 1);
  actions->addWidget(m_mass_settings, 1, 2);
  for (int column = 0; column < 3; ++column) {
    actions->setColumnStretch(column, 1);
  }
  layout->addLayout(actions);
  return panel;
}

// Shows or hides the tabs and the parameter form together. Hiding also puts the waiting hint back;
// showing leaves the hint to whoever calls 显示列表提示.
void PlanTrackingView::set_plan_configuration_visible(bool visible) {
  m_tab_strip->set_visible(visible);
  m_form->设置可见(visible);
  if (visible) {
    // The cast holds because build_main_workspace makes the splitter as exactly this type; another
    // splitter class there would make the call undefined.
    static_cast<工作区分割器*>(m_splitter)->让出宽度();
  }
  if (!visible) {
    m_list_hint->setText(QStringLiteral("等待选择玩法模板"));
  }
}

void PlanTrackingView::show_plan_empty_state(const QString& message) {
  m_empty_text->setText(message);
  m_stack->setCurrentWidget(m_empty_panel);
}

// A page of the stack gets its size when it becomes current, so the columns are fitted again after
// the switch.
void PlanTrackingView::show_plan_table() {
  m_stack->setCurrentWidget(m_plan_table);
  schedule_responsive_table_fit();
}

// The pointers are borrowed: the widgets still belong to the page. They are matched to the struct
// by position, so this order must follow its fields.
计划群发控件 PlanTrackingView::群发控件() const {
  return {m_send,        m_records,      m_mass_settings, m_safew_bar,
          m_safew_state, m_safew_detail, m_safew_resume};
}

// Rebuilds the tree from nothing, so selection and folded categories are lost. Categories go in
// first because templates look up their parent by name; if a name came twice, templates would hang
// under the later row.
void PlanTrackingView::显示计划库(const QStringList& categories,
                                  const std::vector<计划玩法模板>& templates) {
  m_tree->clear();
  QMap<QString, QTreeWidgetItem*> parents;
  for (const QString& category : categories) {
    auto* item = new QTreeWidgetItem(m_tree, {category, QStringLiteral("模板")});
    item->setData(0, 类型角色, int(库项种类::大分类));
    item->setForeground(1, QColor(主题配置::主色浅));
    parents.insert(category, item);
  }
  int placed = 0;
  for (const 计划玩法模板& t : templates) {
    QTreeWidgetItem* parent = parents.value(t.分类);
    // A template whose category is not listed is left out and not counted: of 10 templates with 2
    // such cases, the badge shows 8.
    if (parent == nullptr) {
      continue;
    }
    auto* child = new QTreeWidgetItem(
        parent, {t.名称, t.是否趋势模板 ? QStringLiteral("趋势") : QStringLiteral("号码")});
    child->setData(0, 类型角色, int(库项种类::模板));
    child->setData(0, 编号角色, t.模板编号);
    child->setToolTip(0, t.说明);
    child->setForeground(1, QColor(t.是否趋势模板 ? 主题配置::警告色 : 主题配置::成功色));
    ++placed;
  }
  // Runs after the rows are in, because it expands the items present at that moment.
  m_tree->expandAll();
  显示计划库数量(placed);
}

void PlanTrackingView::configure_plan_table_columns(QTableWidget* table) {
  QVariantList ratios;
  for (int ratio : PLAN_TABLE_COLUMN_RATIOS) {
    ratios.append(ratio);
  }
  table->setProperty("responsiveColumnRatios", ratios);
  table->installEventFilter(this);
  // The viewport is watched besides the table because a vertical scroll bar appearing narrows it
  // while the table's own size stays the same.
  table->viewport()->installEventFilter(this);
  QHeaderView* header = table->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setCascadingSectionResizes(false);
  header->setMinimumSectionSize(44);
  // The user cannot drag the columns; their widths come from the fit alone.
  header->setSectionResizeMode(QHeaderView::Fixed);
  // A column wider than the view's rest scrolls into view whole, not by
  // whole columns.
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  fit_plan_table_columns(table);
}

// The qualified name is needed: the member hides the free function of the same name, and an
// unqualified call would find the member.
void PlanTrackingView::fit_plan_table_columns(QTableWidget* table) {
  plan_tracking_layouts::fit_plan_table_columns(table, PLAN_TABLE_INDEX_WIDTH);
}

// Merges a burst of events into one fit on the next turn of the event loop. With this as the
// timer's context, a view deleted meanwhile gets no call.
void PlanTrackingView::schedule_responsive_table_fit() {
  if (m_fit_queued) {
    return;
  }
  m_fit_queued = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before fitting, so that size events caused by the fit can queue another.
    m_fit_queued = false;
    fit_plan_table_columns(m_plan_table);
  });
}

void PlanTrackingView::schedule_fold_fit() {
  if (m_fold_fit_queued) {
    return;
  }
  m_fold_fit_queued = true;
  QTimer::singleShot(0, this, [this] {
    m_fold_fit_queued = false;
    fit_table_to_fold();
  });
}

void PlanTrackingView::fit_table_to_fold() {
  // When the page is taller than its view, the review table ends at the
  // view's lower edge (with the page scrolled to its top): the edge would
  // otherwise cut a row through its middle. It keeps at least its minimum.
  // Never fewer than a few whole rows: a short window scrolls the page to
  // them rather than showing one row under a cut one.
  if (m_workspace == nullptr || !m_workspace->isAncestorOf(m_stack)) {
    return;  // not put in yet
  }
  const QScrollBar* bar = m_plan_table->horizontalScrollBar();
  // The lowest useful height: header, both frame edges, the horizontal bar if shown, and the least
  // rows. With a 34px header, a 1px frame, no bar and, say, three rows of 36, that is 34 + 2 + 108
  // = 144.
  const int least = m_plan_table->horizontalHeader()->sizeHint().height() +
                    2 * m_plan_table->frameWidth() +
                    (bar->isVisible() ? bar->sizeHint().height() : 0) +
                    PLAN_TABLE_LEAST_ROWS * m_plan_table->verticalHeader()->defaultSectionSize();
  // Written only on a change, since a new limit causes layout events that come back here through
  // eventFilter.
  if (m_stack->minimumHeight() != least) {
    m_stack->setMinimumHeight(least);
  }
  const QWidget* view = m_workspace == nullptr ? nullptr : m_workspace->parentWidget();
  // Means no limit, so a cap set earlier is lifted once the page fits its view.
  int cap = QWIDGETSIZE_MAX;
  if (view != nullptr && m_workspace->height() > view->height()) {
    // mapTo needs the workspace to be an ancestor of the stack, which the test at the top ensures.
    // The offset ignores scrolling: in a 700px view with the stack starting at 420, the room is
    // 280.
    const int room = view->height() - m_stack->mapTo(m_workspace, QPoint(0, 0)).y();
    // In a short window the room can be small or even negative; the maximum with least also keeps
    // the upper limit from falling below the minimum height set above.
    cap = std::max({room, least, m_stack->minimumSizeHint().height()});
  }
  if (m_stack->maximumHeight() != cap) {
    m_stack->setMaximumHeight(cap);
  }
}

// Just observes: false lets the watched widgets handle their events as usual. The null tests
// matter in the destructor, where the pointers are cleared before the parts die.
bool PlanTrackingView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != nullptr && (watched == m_workspace || watched == m_stack)) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest ||
        type == QEvent::Show) {
      schedule_fold_fit();
    }
    return false;
  }
  if (m_plan_table != nullptr && (watched == m_plan_table || watched == m_plan_table->viewport())) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) {
      schedule_responsive_table_fit();
    }
    return false;
  }
  return QObject::eventFilter(watched, event);
}

void PlanTrackingView::显示计划库数量(int templates) {
  m_library_badge->setText(QStringLiteral("%1模板").arg(templates));
}

void PlanTrackingView::显示列表提示(const QString& text) { m_list_hint->setText(text); }

void PlanTrackingView::显示方案状态(const QString& text) { m_form->显示方案状态(text); }

void PlanTrackingView::显示参数摘要(const QString& text) { m_form->显示参数摘要(text); }

void PlanTrackingView::显示出号状态(const QString& text) { m_output_state->setText(text); }

void PlanTrackingView::显示组号(const QString& text) { m_group_count->setText(text); }

void PlanTrackingView::显示出号标题(const QString& text) { m_output_title->setText(text); }

// Overwrites from the top row down. Fewer rows than before leave the old lines beneath as they
// were, and more than the table's five have no place.
void PlanTrackingView::显示指标行(const std::vector<std::pair<QString, QString>>& rows) {
  const auto cell = [](const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(QColor(主题配置::文本色));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
  };
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const auto& [name, value] = rows[static_cast<std::size_t>(row)];
    // The table owns the new item and deletes the one it replaces, which is why the lambda makes a
    // separate item per cell.
    m_stats->setItem(row, 0, cell(name));
    m_stats->setItem(row, 1, cell(value));
  }
}

// An empty add_tip keeps the tooltip last set on the add button. The send button is not governed
// here.
void PlanTrackingView::设置出号操作(bool copy, bool add, const QString& add_tip, bool chart) {
  m_copy->setEnabled(copy);
  m_add->setEnabled(add);
  if (!add_tip.isEmpty()) {
    m_add->setToolTip(add_tip);
  }
  m_trend->setEnabled(chart);
}

void PlanTrackingView::显示号码(const QString& text) {
  // Laying out a large package is the box's costly part: the same text
  // again (a tab reloaded, a plan marked) keeps the box as it is.
  const bool unchanged = !m_box_text.isEmpty() && m_box_text == text;
  // Stored even when empty. Showing A, A, empty, A therefore sets the box, keeps it, clears it and
  // sets it again; without the empty value the last call would take A as unchanged and leave the
  // box blank.
  m_box_text = text;
  for (QWidget* widget : {static_cast<QWidget*>(m_prev_page), static_cast<QWidget*>(m_page_label),
                          static_cast<QWidget*>(m_next_page)}) {
    widget->hide();
  }
  m_prev_page->setEnabled(false);
  m_next_page->setEnabled(false);
  if (text.isEmpty()) {
    m_numbers->clear();
    m_page_label->setText(QStringLiteral("0 / 0"));
    return;
  }
  // The whole package in one call: outside tools read the box as it stands.
  if (!unchanged) {
    m_numbers->setPlainText(text);
  }
  m_page_label->setText(QStringLiteral("1 / 1"));
}

// Reads the box itself, not m_box_text, so it gives the text as it is displayed.
QString PlanTrackingView::号码文本() const { return m_numbers->toPlainText(); }
