#include "界面模块/计划追号/plan_tracking_view.h"

#include "界面模块/计划追号/plan_tracking_style.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/wrapped_height_label.h"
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

namespace plan_tracking_view {

constexpr const char* 页签编号属性 = "plan_tab_id";

QLabel* 标签(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* 次要按钮(const QString& text, const QString& tip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("secondaryActionButton"));
  button->setToolTip(tip);
  return button;
}

QComboBox* 下拉(const QStringList& items, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->addItems(items);
  return combo;
}

int 最小宽度(const QWidget* widget) {
  return std::max(widget->minimumSizeHint().width(), widget->minimumWidth());
}

// Arranges a part of the toolbar again whenever its host is resized, shown
// or asked for a new layout (a label's new text asks that of its parent).
class 宿主排布 : public QObject {
 public:
  explicit 宿主排布(QWidget* host) : QObject(host), m_host(host) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == m_host &&
        (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest)) {
      调整();
    }
    return false;
  }

 protected:
  virtual void 调整() = 0;

  QWidget* m_host;
};

// Puts a grid's field groups row by row into as many columns as the host's
// width allows (at most the designed number), so a narrow page wraps the
// toolbar onto more rows instead of cutting its right side off. The host's
// minimum width is that of one column, so the splitter can always narrow it.
class 自适应字段网格 : public 宿主排布 {
 public:
  struct 字段 {
    QWidget* widget;
    Qt::Alignment alignment = {};
  };

  // `stretch_item` is the item whose column takes the spare width; -1 gives
  // it to an empty column after the last.
  自适应字段网格(QWidget* host, QGridLayout* grid, std::vector<字段> items, int columns,
                 int stretch_item)
      : 宿主排布(host),
        m_grid(grid),
        m_items(std::move(items)),
        m_max_columns(columns),
        m_stretch_item(stretch_item) {
    host->installEventFilter(this);
    摆放(m_max_columns);
  }

  // The host width that holds every field in the designed rows.
  int 完整宽度() const { return 所需宽度(m_max_columns) + 边距(); }

 private:
  // Width the host's frame and layout margins take beside the grid.
  int 边距() const {
    const QMargins margins = m_host->layout()->contentsMargins();
    return m_host->width() - m_host->contentsRect().width() + margins.left() + margins.right();
  }

  int 所需宽度(int columns) const {
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (!m_items[i].widget->isHidden()) {
        int& width = widths[i % static_cast<std::size_t>(columns)];
        width = std::max(width, 最小宽度(m_items[i].widget));
      }
    }
    int total = m_grid->horizontalSpacing() * (columns - 1);
    for (int width : widths) {
      total += width;
    }
    return total;
  }

  void 调整() override {
    if (m_adjusting) {
      // A resize arrived while arranging (the new minimum can resize the
      // host at once): arrange again for the width it now has.
      m_again = true;
      return;
    }
    m_adjusting = true;
    do {
      m_again = false;
      const int margins = 边距();
      const int minimum = 所需宽度(1) + margins;
      if (m_host->minimumWidth() != minimum) {
        m_host->setMinimumWidth(minimum);
      }
      const int available = m_host->width() - margins;
      int columns = m_max_columns;
      while (columns > 1 && 所需宽度(columns) > available) {
        --columns;
      }
      if (columns != m_columns) {
        摆放(columns);
      }
    } while (m_again);
    m_adjusting = false;
  }

  void 摆放(int columns) {
    for (const 字段& item : m_items) {
      m_grid->removeWidget(item.widget);
    }
    for (int column = 0; column <= m_max_columns; ++column) {
      m_grid->setColumnStretch(column, 0);
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      const int index = static_cast<int>(i);
      m_grid->addWidget(m_items[i].widget, index / columns, index % columns, m_items[i].alignment);
    }
    m_grid->setColumnStretch(m_stretch_item >= 0 ? m_stretch_item % columns : columns, 1);
    m_columns = columns;
  }

  QGridLayout* m_grid;
  std::vector<字段> m_items;
  int m_max_columns;
  int m_stretch_item;
  int m_columns = 0;
  bool m_adjusting = false;
  bool m_again = false;
};

// A value of the information bar: wrapped, but at most two lines, the
// second ending in "…" when the text goes on; the whole text is its tooltip.
// Long quality summaries would otherwise make the page scroll.
class 两行值标签 : public QLabel {
 public:
  using QLabel::QLabel;

  int heightForWidth(int width) const override {
    const QMargins margins = contentsMargins();
    return std::min(QLabel::heightForWidth(width),
                    两行高度(width) + margins.top() + margins.bottom());
  }

  QSize sizeHint() const override {
    const QSize size = QLabel::sizeHint();
    return {size.width(), std::min(size.height(), heightForWidth(size.width()))};
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
      return true;
    }
    return QLabel::event(event);
  }

  void paintEvent(QPaintEvent* /*event*/) override {
    const QRect area = contentsRect();
    const int limit = 两行高度(area.width());
    const auto 放得下 = [&](const QString& candidate) {
      return 文本高度(area.width(), candidate) <= limit;
    };
    QString shown = text();
    if (!放得下(shown)) {
      int low = 0;
      int high = static_cast<int>(shown.size());
      while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (放得下(text().left(middle) + u'…')) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      shown = text().left(low) + u'…';
    }
    QPainter painter(this);
    style()->drawItemText(&painter, area, static_cast<int>(alignment()) | Qt::TextWordWrap,
                          palette(), isEnabled(), shown, foregroundRole());
  }

 private:
  int 文本高度(int width, const QString& text) const {
    return fontMetrics()
        .boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text)
        .height();
  }
  // Two lines of the page's Chinese text, whose fallback font may be taller
  // than the label's own.
  int 两行高度(int width) const { return 文本高度(width, QStringLiteral("国\n国")); }
};

// The toolbar's summary row: the automatic-parameter line, the run state
// and the 更多设置 toggle side by side; where that would wrap the line into
// more than two lines (a tall narrow pill) and the toolbar's whole width
// needs fewer, the line takes a row of its own and the state and the
// toggle follow below it at the right.
class 摘要行布局 : public 宿主排布 {
 public:
  摘要行布局(QWidget* host, QGridLayout* grid, QLabel* line, QWidget* state, QWidget* toggle)
      : 宿主排布(host), m_grid(grid), m_line(line), m_state(state), m_toggle(toggle) {
    host->installEventFilter(this);
    摆放(false);
  }

 private:
  void 调整() override {
    const QMargins margins = m_host->layout()->contentsMargins();
    const int available = m_host->contentsRect().width() - margins.left() - margins.right();
    if (available <= 0) {
      return;
    }
    const int spacing = m_grid->horizontalSpacing();
    const auto 宽度 = [](const QWidget* widget) {
      return std::max(widget->sizeHint().width(), 最小宽度(widget));
    };
    const int beside = available - 宽度(m_state) - 宽度(m_toggle) - 2 * spacing;
    // Lines of the text at a width, from the label's height there.
    const int line = std::max(1, m_line->fontMetrics().lineSpacing());
    const int padding = m_line->heightForWidth(100000) - line;
    const auto 行数 = [&](int width) {
      return (m_line->heightForWidth(width) - padding + line / 2) / line;
    };
    const bool stacked = beside <= 0 || (行数(beside) > 2 && 行数(available) < 行数(beside));
    if (stacked != m_stacked) {
      摆放(stacked);
    }
  }

  void 摆放(bool stacked) {
    for (QWidget* widget : {static_cast<QWidget*>(m_line), m_state, m_toggle}) {
      m_grid->removeWidget(widget);
    }
    if (stacked) {
      m_grid->addWidget(m_line, 0, 0, 1, 3);
      m_grid->addWidget(m_state, 1, 1);
      m_grid->addWidget(m_toggle, 1, 2);
    } else {
      m_grid->addWidget(m_line, 0, 0);
      m_grid->addWidget(m_state, 0, 1);
      m_grid->addWidget(m_toggle, 0, 2);
    }
    m_grid->setColumnStretch(0, 1);
    m_stacked = stacked;
  }

  QGridLayout* m_grid;
  QLabel* m_line;
  QWidget* m_state;
  QWidget* m_toggle;
  bool m_stacked = false;
};

constexpr const char* 工具条网格名 = "planToolbarFieldGrid";

// The three columns. When the page is narrow the library and the result
// column give way, down to their minimum widths, before the work area's
// toolbar has to wrap; and the page's preferred height is the columns'
// minimum, so a tall number box never makes the page scroll on its own.
class 工作区分割器 : public QSplitter {
 public:
  工作区分割器() : QSplitter(Qt::Horizontal) {}

  QSize sizeHint() const override {
    return {QSplitter::sizeHint().width(), minimumSizeHint().height()};
  }

  // Moves width from the side columns to the work area until its toolbar
  // holds one row, or the side columns are at their minimum.
  void 让出宽度() {
    QList<int> sizes = this->sizes();
    if (sizes.size() != 3) {
      return;
    }
    QWidget* work = widget(1);
    const auto* toolbar = work->findChild<QFrame*>(QStringLiteral("parameterToolbar"));
    const auto* grid = toolbar == nullptr
                           ? nullptr
                           : static_cast<const 自适应字段网格*>(toolbar->findChild<QObject*>(
                                 QString::fromLatin1(工具条网格名), Qt::FindDirectChildrenOnly));
    if (grid == nullptr || toolbar->isHidden()) {
      return;
    }
    int deficit = grid->完整宽度() + work->width() - toolbar->width() - sizes[1];
    bool changed = false;
    for (int side : {2, 0}) {
      const int spare = sizes[side] - 最小宽度(widget(side));
      const int taken = std::clamp(deficit, 0, std::max(0, spare));
      if (taken > 0) {
        sizes[side] -= taken;
        sizes[1] += taken;
        deficit -= taken;
        changed = true;
      }
    }
    if (changed) {
      setSizes(sizes);
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QSplitter::resizeEvent(event);
    让出宽度();
  }
};

}  // namespace plan_tracking_view

using namespace plan_tracking_view;

PlanTrackingView::PlanTrackingView(QWidget* page, QString close_icon)
    : QObject(page), m_page(page), m_close_icon(std::move(close_icon)) {}

QWidget* PlanTrackingView::build() {
  auto* workspace = new QWidget(m_page);
  m_workspace = workspace;
  workspace->installEventFilter(this);
  workspace->setObjectName(QStringLiteral("planTrackingWorkspace"));
  auto* layout = new QVBoxLayout(workspace);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  layout->addWidget(build_top_draw_panel());
  layout->addWidget(build_main_workspace(), 1);
  layout->addWidget(build_bottom_info_bar());
  return workspace;
}

QFrame* PlanTrackingView::build_top_info_card(const QString& title, QLabel* value) {
  auto* card = new QFrame();
  card->setObjectName(QStringLiteral("drawInfoCard"));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(12, 7, 12, 7);
  layout->setSpacing(3);
  layout->addWidget(标签(title, QStringLiteral("cardCaption"), card));
  value->setObjectName(QStringLiteral("drawInfoValue"));
  value->setWordWrap(true);
  layout->addWidget(value);
  return card;
}

QFrame* PlanTrackingView::build_info_card(const QString& title, QLabel* value) {
  auto* card = new QFrame();
  card->setObjectName(QStringLiteral("infoCard"));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(10, 6, 10, 6);
  layout->setSpacing(3);
  layout->addWidget(标签(title, QStringLiteral("cardCaption"), card));
  value->setObjectName(QStringLiteral("infoValue"));
  value->setWordWrap(true);
  layout->addWidget(value);
  return card;
}

QFrame* PlanTrackingView::build_top_draw_panel() {
  auto* panel = new QFrame();
  panel->setObjectName(QStringLiteral("topDrawPanel"));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(10);
  m_lottery = new QLabel(QStringLiteral("待加载"));
  m_issue = new QLabel(QStringLiteral("待更新"));
  m_draw = new QLabel(QStringLiteral("待更新"));
  m_ai_state = new QLabel(QStringLiteral("等待分析"));
  layout->addWidget(build_top_info_card(QStringLiteral("当前彩种"), m_lottery), 1);
  layout->addWidget(build_top_info_card(QStringLiteral("最新期号"), m_issue), 1);
  layout->addWidget(build_top_info_card(QStringLiteral("开奖号码"), m_draw), 2);
  layout->addWidget(build_top_info_card(QStringLiteral("AI状态"), m_ai_state), 1);
  return panel;
}

QSplitter* PlanTrackingView::build_main_workspace() {
  m_splitter = new 工作区分割器();
  m_splitter->setObjectName(QStringLiteral("mainPlanSplitter"));
  m_splitter->setChildrenCollapsible(false);
  m_splitter->addWidget(build_plan_library_panel());
  m_splitter->addWidget(build_plan_list_panel());
  m_splitter->addWidget(build_result_panel());
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setStretchFactor(2, 0);
  m_splitter->setSizes({290, 850, 380});
  return m_splitter;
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
  m_tree->header()->setStretchLastSection(false);
  m_tree->setRootIsDecorated(true);
  m_tree->setAlternatingRowColors(true);
  m_tree->setUniformRowHeights(true);
  layout->addWidget(m_tree, 1);
  return panel;
}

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

  m_tabs = new QTabWidget(panel);
  m_tabs->setObjectName(QStringLiteral("planWorkTabs"));
  m_tabs->setDocumentMode(true);
  m_tabs->setMovable(true);
  m_tabs->setTabsClosable(true);
  m_tabs->setMinimumHeight(40);
  m_tabs->setMaximumHeight(42);
  m_tab_bar = m_tabs->tabBar();
  m_tab_bar->setContextMenuPolicy(Qt::CustomContextMenu);
  m_tab_bar->installEventFilter(this);
  layout->addWidget(m_tabs);

  layout->addWidget(build_parameter_toolbar());

  m_stack = new QStackedWidget(panel);
  m_stack->setObjectName(QStringLiteral("planContentStack"));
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
  connect(rows_bar, &QScrollBar::valueChanged, this,
          [this, rows_bar](int value) { m_table_follows_end = value == rows_bar->maximum(); });
  connect(rows_bar, &QScrollBar::rangeChanged, this, [this, rows_bar](int, int maximum) {
    if (m_table_follows_end) {
      rows_bar->setValue(maximum);
    }
  });
  m_stack->addWidget(m_plan_table);
  layout->addWidget(m_stack, 1);
  // Takes what the review table leaves when it ends at the page's fold.
  layout->addStretch(0);
  m_stack->installEventFilter(this);

  show_plan_empty_state(QStringLiteral("选择玩法模板后，系统会自动生成并跟踪计划。"));
  set_plan_configuration_visible(false);
  return panel;
}

QFrame* PlanTrackingView::build_empty_state_panel() {
  m_empty_panel = new QFrame();
  m_empty_panel->setObjectName(QStringLiteral("emptyStatePanel"));
  auto* layout = new QVBoxLayout(m_empty_panel);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(8);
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

QWidget* PlanTrackingView::build_field_group(const QString& title, QWidget* control,
                                             QWidget* action) {
  auto* group = new QWidget();
  group->setObjectName(QStringLiteral("fieldGroup"));
  group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (control->maximumWidth() < 160000) {
    group->setMaximumWidth(control->maximumWidth() + 4);
  }
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* label = 标签(title, QStringLiteral("parameterLabel"), group);
  if (action != nullptr) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(label);
    row->addWidget(action);
    row->addStretch(1);
    layout->addLayout(row);
  } else {
    layout->addWidget(label);
  }
  layout->addWidget(control);
  return group;
}

QSpinBox* PlanTrackingView::build_number_input(int minimum, int maximum, int value, int width,
                                               QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(minimum, maximum);
  box->setValue(value);
  box->setMinimumWidth(width);
  box->setMaximumWidth(width + 24);
  box->setMinimumHeight(36);
  box->setAccelerated(true);
  box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

void PlanTrackingView::set_spin_box_locked(QSpinBox* box, bool locked) {
  if (box == nullptr) {
    return;
  }
  box->setReadOnly(locked);
  box->setButtonSymbols(locked ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
  box->setProperty("locked", locked ? QStringLiteral("true") : QStringLiteral("false"));
  box->style()->unpolish(box);
  box->style()->polish(box);
  box->update();
}

QFrame* PlanTrackingView::build_parameter_toolbar() {
  m_toolbar = new QFrame();
  m_toolbar->setObjectName(QStringLiteral("parameterToolbar"));
  auto* layout = new QVBoxLayout(m_toolbar);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(8);

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  m_star = 下拉({QStringLiteral("一星"), QStringLiteral("二星"), QStringLiteral("三星"),
                 QStringLiteral("四星"), QStringLiteral("五星")},
                m_toolbar);
  m_star->setToolTip(QStringLiteral("选择计划分析星级"));
  m_star_group = build_field_group(QStringLiteral("星级"), m_star);
  m_position = new QComboBox(m_toolbar);
  m_position->setMinimumWidth(126);
  m_position->setMinimumContentsLength(6);
  m_position->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_position->setToolTip(QStringLiteral("选择参与计划分析的位置组合"));
  QWidget* position_group = build_field_group(QStringLiteral("位置"), m_position);
  m_template = new QComboBox(m_toolbar);
  // At least as wide as its longest template name, so the chosen one is
  // never cut: the toolbar wraps its fields instead.
  m_template->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  const auto fit_template_names = [this] {
    m_template->setMinimumWidth(m_template->sizeHint().width());
  };
  connect(m_template->model(), &QAbstractItemModel::rowsInserted, m_template, fit_template_names);
  connect(m_template->model(), &QAbstractItemModel::modelReset, m_template, fit_template_names);
  m_template->setToolTip(QStringLiteral("选择号码或趋势玩法模板"));
  QWidget* template_group = build_field_group(QStringLiteral("玩法模板"), m_template);
  m_risk =
      下拉({QStringLiteral("均衡"), QStringLiteral("稳健"), QStringLiteral("进取")}, m_toolbar);
  m_risk->setToolTip(QStringLiteral("只修正 AI 推荐计划周期；分析窗口由参数策略控制"));
  m_risk_help = new QPushButton(QStringLiteral("?"), m_toolbar);
  m_risk_help->setObjectName(QStringLiteral("helpIconButton"));
  m_risk_help->setAccessibleName(QStringLiteral("风险模式说明"));
  m_risk_help->setToolTip(QStringLiteral("查看稳健、均衡、进取三种风险模式说明"));
  m_risk_help->setFixedSize(22, 22);
  QWidget* risk_group = build_field_group(QStringLiteral("风险模式"), m_risk, m_risk_help);
  layout->addLayout(grid);
  auto* fields = new 自适应字段网格(
      m_toolbar, grid, {{m_star_group}, {position_group}, {template_group}, {risk_group}}, 4, 2);
  fields->setObjectName(QString::fromLatin1(工具条网格名));

  auto* summary = new QGridLayout();
  summary->setHorizontalSpacing(8);
  summary->setVerticalSpacing(6);
  m_range = new WrappedHeightLabel(QStringLiteral("自动计算：等待分析"), m_toolbar);
  m_range->setObjectName(QStringLiteral("planMetricPill"));
  // The automatic-parameter line and the run state can be long; they wrap
  // rather than widen the column.
  m_range->setWordWrap(true);
  m_status_pill = new WrappedHeightLabel(QStringLiteral("自动追踪"), m_toolbar);
  m_status_pill->setObjectName(QStringLiteral("planMetricPill"));
  m_status_pill->setWordWrap(true);
  m_advanced_toggle = new QToolButton(m_toolbar);
  m_advanced_toggle->setObjectName(QStringLiteral("advancedToggleButton"));
  m_advanced_toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_advanced_toggle->setText(QStringLiteral("更多设置"));
  m_advanced_toggle->setMinimumWidth(92);
  m_advanced_toggle->setCheckable(true);
  m_advanced_toggle->setToolTip(QStringLiteral("展开分析策略、出号数量和计划周期设置"));
  connect(m_advanced_toggle, &QToolButton::toggled, this,
          &PlanTrackingView::set_advanced_parameters_visible);
  // The spare width goes to the automatic-parameter line, which would
  // otherwise wrap into a narrow column of short lines.
  new 摘要行布局(m_toolbar, summary, m_range, m_status_pill, m_advanced_toggle);
  layout->addLayout(summary);

  m_advanced = new QFrame(m_toolbar);
  m_advanced->setObjectName(QStringLiteral("advancedParameters"));
  auto* advanced = new QGridLayout(m_advanced);
  advanced->setContentsMargins(0, 8, 0, 0);
  advanced->setHorizontalSpacing(8);
  advanced->setVerticalSpacing(7);
  m_strategy =
      下拉({QStringLiteral("多窗均衡"), QStringLiteral("长期稳态"), QStringLiteral("近期响应")},
           m_advanced);
  m_strategy->setMinimumHeight(36);
  m_strategy->setMaximumWidth(148);
  m_strategy->setToolTip(
      QStringLiteral("选择候选评分使用的历史窗口和权重；与风险模式、目标覆盖率相互独立"));
  QWidget* strategy_group = build_field_group(QStringLiteral("参数策略"), m_strategy);
  m_output_mode = 下拉({QStringLiteral("AI推荐数量"), QStringLiteral("手动设置")}, m_advanced);
  m_output_mode->setMinimumHeight(36);
  m_output_mode->setMaximumWidth(142);
  QWidget* output_mode_group = build_field_group(QStringLiteral("出号模式"), m_output_mode);
  m_ratio = build_number_input(10, 80, 50, 96, m_advanced);
  m_ratio->setToolTip(QStringLiteral("目标单式覆盖比例；不定位胆会先换算成展开后的单式比例"));
  QWidget* ratio_group = build_field_group(QStringLiteral("目标覆盖率%"), m_ratio);
  m_output_count = build_number_input(1, 200000, 5, 112, m_advanced);
  QWidget* output_count_group = build_field_group(QStringLiteral("输出数量"), m_output_count);
  m_period_mode = 下拉({QStringLiteral("AI推荐周期"), QStringLiteral("手动设置")}, m_advanced);
  m_period_mode->setMinimumHeight(36);
  m_period_mode->setMaximumWidth(176);
  QWidget* period_mode_group = build_field_group(QStringLiteral("周期模式"), m_period_mode);
  m_period = build_number_input(1, 30, 3, 96, m_advanced);
  set_spin_box_locked(m_period, true);
  QWidget* period_group = build_field_group(QStringLiteral("计划期数"), m_period);
  m_reset_ai = 次要按钮(QStringLiteral("恢复AI推荐"),
                        QStringLiteral("恢复多窗均衡、AI出号数量和AI计划周期"), m_advanced);
  m_reset_ai->setMinimumHeight(34);
  new 自适应字段网格(m_advanced, advanced,
                     {{strategy_group},
                      {output_mode_group},
                      {ratio_group},
                      {output_count_group},
                      {period_mode_group},
                      {period_group},
                      {m_reset_ai, Qt::AlignBottom}},
                     4, -1);
  m_advanced->hide();
  layout->addWidget(m_advanced);

  // Held values only, placed in no layout.
  m_reference = build_number_input(8, 1000, 80, 112, m_toolbar);
  m_reference->hide();
  m_candidates = build_number_input(1, 20, 8, 96, m_toolbar);
  m_candidates->hide();
  m_source_hint = 标签(QString(), QStringLiteral("parameterSourceHint"), m_toolbar);
  m_source_hint->hide();
  return m_toolbar;
}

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
  m_trend->setEnabled(false);
  m_trend->setToolTip(QStringLiteral("用当前计划结果打开或切换唯一的趋势分析页签"));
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
  m_numbers->setTabChangesFocus(true);
  m_numbers->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_numbers->setToolTip(QStringLiteral("可选中复制当前页号码；完整号码包请使用“复制号码”"));
  m_numbers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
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
    widget->hide();
  }
  layout->addLayout(page_row);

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

QFrame* PlanTrackingView::build_bottom_info_bar() {
  auto* bar = new QFrame();
  bar->setObjectName(QStringLiteral("bottomInfoBar"));
  auto* grid = new QGridLayout(bar);
  grid->setContentsMargins(12, 9, 12, 8);
  grid->setHorizontalSpacing(9);
  grid->setVerticalSpacing(6);
  m_info = new 两行值标签(QStringLiteral("等待选择计划"));
  m_state = new 两行值标签(
      QStringLiteral("已完成0个周期，正确率0.00%，错误0个，最大连对0个，当前连对0个，"
                     "最大连错0个，当前连错0个"));
  m_forecast = new 两行值标签(QStringLiteral("-"));
  m_risk_text = new 两行值标签(QStringLiteral("等待生成计划后显示当前方案风险。"));
  const std::vector<std::tuple<QString, QLabel*, int>> cards = {
      {QStringLiteral("当前计划信息"), m_info, 3},
      {QStringLiteral("当前计划状态"), m_state, 5},
      {QStringLiteral("当前预测周期"), m_forecast, 2},
      {QStringLiteral("当前方案风险"), m_risk_text, 4}};
  for (int column = 0; column < static_cast<int>(cards.size()); ++column) {
    const auto& [title, value, stretch] = cards[static_cast<std::size_t>(column)];
    grid->addWidget(build_info_card(title, value), 0, column);
    grid->setColumnStretch(column, stretch);
  }
  m_disclaimer = 标签(底部固定风险提示, QStringLiteral("fixedDisclaimer"), bar);
  m_disclaimer->setWordWrap(true);
  grid->addWidget(m_disclaimer, 1, 0, 1, 4);
  return bar;
}

void PlanTrackingView::set_plan_configuration_visible(bool visible) {
  m_tabs->setVisible(visible);
  m_toolbar->setVisible(visible);
  if (visible) {
    static_cast<工作区分割器*>(m_splitter)->让出宽度();
  }
  if (!visible) {
    m_list_hint->setText(QStringLiteral("等待选择玩法模板"));
    const QSignalBlocker blocker(m_advanced_toggle);
    m_advanced_toggle->setChecked(false);
    set_advanced_parameters_visible(false);
  }
}

void PlanTrackingView::set_advanced_parameters_visible(bool visible) {
  m_advanced->setVisible(visible);
  m_advanced_toggle->setText(visible ? QStringLiteral("收起设置") : QStringLiteral("更多设置"));
  m_advanced_toggle->setToolTip(visible ? QStringLiteral("收起分析策略、出号数量和计划周期设置")
                                        : QStringLiteral("展开分析策略、出号数量和计划周期设置"));
}

void PlanTrackingView::show_plan_empty_state(const QString& message) {
  m_empty_text->setText(message);
  m_stack->setCurrentWidget(m_empty_panel);
}

void PlanTrackingView::show_plan_table() {
  m_stack->setCurrentWidget(m_plan_table);
  schedule_responsive_table_fit();
}

QWidget* PlanTrackingView::create_tab_page(const QString& tab_id) const {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("planTabPage"));
  page->setProperty(页签编号属性, tab_id);
  return page;
}

QString PlanTrackingView::tab_id_at(int index) const {
  const QWidget* page = m_tabs->widget(index);
  return page == nullptr ? QString() : page->property(页签编号属性).toString();
}

void PlanTrackingView::install_plan_tab_close_button(int index) {
  if (index < 0 || index >= m_tab_bar->count()) {
    return;
  }
  auto* button = new QToolButton(m_tab_bar);
  button->setObjectName(QStringLiteral("planTabCloseButton"));
  if (QFile::exists(m_close_icon)) {
    button->setIcon(QIcon(m_close_icon));
  }
  button->setIconSize(QSize(14, 14));
  button->setToolTip(QStringLiteral("关闭当前计划"));
  button->setAccessibleName(QStringLiteral("关闭当前计划"));
  button->setCursor(Qt::PointingHandCursor);
  button->setAutoRaise(true);
  button->setFixedSize(22, 22);
  button->setProperty(页签编号属性, tab_id_at(index));
  connect(button, &QToolButton::clicked, this,
          [this, button] { close_plan_tab_from_button(button); });
  if (QWidget* left = m_tab_bar->tabButton(index, QTabBar::LeftSide)) {
    m_tab_bar->setTabButton(index, QTabBar::LeftSide, nullptr);
    left->deleteLater();
  }
  if (QWidget* old = m_tab_bar->tabButton(index, QTabBar::RightSide)) {
    m_tab_bar->setTabButton(index, QTabBar::RightSide, nullptr);
    old->deleteLater();
  }
  m_tab_bar->setTabButton(index, QTabBar::RightSide, button);
}

void PlanTrackingView::close_plan_tab_from_button(QToolButton* button) {
  // Where the button sits now goes before the id it was given, which may be
  // stale after a move.
  for (int index = 0; index < m_tab_bar->count(); ++index) {
    if (m_tab_bar->tabButton(index, QTabBar::RightSide) == button) {
      Q_EMIT close_tab_requested(tab_id_at(index), index);
      return;
    }
  }
  Q_EMIT close_tab_requested(button->property(页签编号属性).toString(), -1);
}

bool PlanTrackingView::close_plan_tab_at_position(const QPoint& point) {
  const int index = m_tab_bar->tabAt(point);
  if (index < 0) {
    return false;
  }
  const QRect rect = m_tab_bar->tabRect(index);
  const QWidget* button = m_tab_bar->tabButton(index, QTabBar::RightSide);
  const bool on_button =
      button != nullptr && button->geometry().adjusted(-5, -5, 5, 5).contains(point);
  const bool on_edge = point.x() >= rect.right() - 33 && point.x() <= rect.right() &&
                       point.y() >= rect.top() && point.y() <= rect.bottom();
  if (!on_button && !on_edge) {
    return false;
  }
  Q_EMIT close_tab_requested(tab_id_at(index), index);
  return true;
}

void PlanTrackingView::configure_plan_table_columns(QTableWidget* table) {
  QVariantList ratios;
  for (int ratio : PLAN_TABLE_COLUMN_RATIOS) {
    ratios.append(ratio);
  }
  table->setProperty("responsiveColumnRatios", ratios);
  table->installEventFilter(this);
  table->viewport()->installEventFilter(this);
  QHeaderView* header = table->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setCascadingSectionResizes(false);
  header->setMinimumSectionSize(44);
  header->setSectionResizeMode(QHeaderView::Fixed);
  // A column wider than the view's rest scrolls into view whole, not by
  // whole columns.
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  fit_plan_table_columns(table);
}

void PlanTrackingView::fit_plan_table_columns(QTableWidget* table) {
  if (table == nullptr) {
    return;
  }
  const QVariantList ratios = table->property("responsiveColumnRatios").toList();
  const int columns = table->columnCount();
  if (columns <= 1 || ratios.size() != columns - 1) {
    return;
  }
  std::vector<int> shares;
  int sum = 0;
  for (const QVariant& ratio : ratios) {
    shares.push_back(std::max(0, ratio.toInt()));
    sum += shares.back();
  }
  const int width = table->viewport()->width() - 1;
  if (sum <= 0 || width <= 0) {
    return;
  }
  QHeaderView* header = table->horizontalHeader();
  // The minimum section size would otherwise widen the narrow columns.
  header->setMinimumSectionSize(1);
  const int first = std::min(PLAN_TABLE_INDEX_WIDTH, width);
  const int rest = width - first;
  const int last = columns - 1;
  std::vector<int> widths(static_cast<std::size_t>(columns));
  widths[0] = std::max(1, first);
  int given = 0;
  for (int column = 1; column < last; ++column) {
    const int share = static_cast<int>(py_math::round_half_even(
        static_cast<double>(rest) * shares[static_cast<std::size_t>(column - 1)] / sum));
    widths[static_cast<std::size_t>(column)] = std::max(1, share);
    given += share;
  }
  widths[static_cast<std::size_t>(last)] = std::max(1, rest - given);
  // The period, deadline and result cells read whole: what they lack comes
  // out of the numbers column, which is shortened anyway (full text in its
  // tooltip), down to the width of its header; past that the table scrolls
  // sideways rather than cut an issue.
  if (table->rowCount() > 0) {
    std::vector<int> needs(widths.size(), 0);
    int others = widths[0];
    for (int column = 1; column < last; ++column) {
      const auto at = static_cast<std::size_t>(column);
      // The wider of its cells and its header; the section is set below.
      table->resizeColumnToContents(column);
      needs[at] = header->sectionSize(column);
      widths[at] = std::max(widths[at], needs[at]);
      others += widths[at];
    }
    const int numbers = header->sectionSizeHint(last);
    if (others + numbers > width) {
      // Short of room: each text column keeps only what it needs.
      for (int column = 1; column < last; ++column) {
        const auto at = static_cast<std::size_t>(column);
        others -= widths[at] - needs[at];
        widths[at] = needs[at];
      }
    }
    if (others > width && last > 2) {
      // Still short: the deadline gives way (its whole text is the cell's
      // tooltip) down to its header, so the result stays in view.
      auto& deadline = widths[2];
      const int floor = std::min(deadline, header->sectionSizeHint(2));
      const int given = std::min(deadline - floor, others - width);
      deadline -= given;
      others -= given;
    }
    widths[static_cast<std::size_t>(last)] = std::max(numbers, width - others);
  }
  for (int column = 0; column < columns; ++column) {
    header->resizeSection(column, widths[static_cast<std::size_t>(column)]);
  }
  header->viewport()->update();
}

void PlanTrackingView::schedule_responsive_table_fit() {
  if (m_fit_queued) {
    return;
  }
  m_fit_queued = true;
  QTimer::singleShot(0, this, [this] {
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
  const QWidget* view = m_workspace == nullptr ? nullptr : m_workspace->parentWidget();
  int cap = QWIDGETSIZE_MAX;
  if (view != nullptr && m_workspace->height() > view->height()) {
    const int room = view->height() - m_stack->mapTo(m_workspace, QPoint(0, 0)).y();
    cap = std::max(room, m_stack->minimumSizeHint().height());
  }
  if (m_stack->maximumHeight() != cap) {
    m_stack->setMaximumHeight(cap);
  }
}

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
  if (watched == m_tab_bar && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        close_plan_tab_at_position(mouse->position().toPoint())) {
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
