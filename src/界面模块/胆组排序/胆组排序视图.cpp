/*
 * Builds the widget tree of a page for sorting number groups and turns the state of those widgets
 * into plain values. The constructor creates a control strip of fixed height with the result
 * matrix below it, and the getters then read the current choice from the widgets on each call, so
 * no second copy of the settings exists. Two parts are filled in later from outside: the position
 * list and the row of hit-count buttons. Choices travel through Qt::UserRole data, map keys and
 * button order, so builder and reader must agree on them. Widgets belong to their Qt parents; the
 * raw pointers kept here do not own them.
 */
#include "界面模块/胆组排序/胆组排序视图.h"

#include "界面模块/主题配置.h"
#include "界面模块/胆组排序/胆组并组出号.h"
#include "界面模块/通用组件/号码排序页组件.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace 胆组排序视图_detail {

// One radio button of the sort choice: its caption, the option string handed out by 排序方式 and shown
// as tooltip, and its cell in the grid.
struct 排序按钮定义 {
  const char16_t* 文本;
  const char16_t* 选项;
  int 行;
  int 列;
};
// Order matters: the index becomes the button id in the group, and the first entry is the one
// checked at start. Columns begin at 1 because column 0 of the grid holds the caption label.
constexpr std::array<排序按钮定义, 4> k排序按钮{{{u"连中最多", u"按连中最多排序", 0, 1},
                                                 {u"最近中出最多", u"按最近中出最多排序", 0, 2},
                                                 {u"连挂最多", u"按连挂最多排序", 1, 1},
                                                 {u"最近挂出最多", u"按最近挂出最多排序", 1, 2}}};

// Reserves the measured text width plus 8 pixels as minimum, so a crowded row cannot squeeze the
// caption. The minimum is computed once from the text given here; a longer text set later does not
// raise it.
QLabel* 胆组标签(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("danPlainLabel"));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
  return label;
}

// The range has to be set before the value: a fresh QSpinBox accepts 0 to 99, so a start value of
// 100 would be cut to 99 if it came first.
QSpinBox* 胆组数字框(int low, int high, int value, int width, const QString& tip, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(low, high);
  box->setValue(value);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignCenter);
  box->setFixedSize(width, 18);
  box->setToolTip(tip);
  return box;
}

// The object name selects the danNarrowButton rules in 页面样式, which remove the padding; that leaves
// room for a caption in a button only 30 pixels wide.
QPushButton* 胆组窄按钮(const QString& text, int width, int height, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("danNarrowButton"));
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// Returns the frame and passes its layout back through the out parameter, which must not be null.
// The frame owns the layout. Of the fixed height of 114, the margins take 4 + 4, leaving 106
// pixels for the rows of the caller.
QFrame* 胆组小面板(int width, QWidget* parent, QVBoxLayout** layout, int spacing) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("danSmallPanel"));
  frame->setFixedSize(width, 114);
  *layout = new QVBoxLayout(frame);
  (*layout)->setContentsMargins(7, 4, 7, 4);
  (*layout)->setSpacing(spacing);
  return frame;
}

// Has the same height of 114 as the small panels, so lists and panels line up in the strip. Single
// selection matters because the getters read only the current item.
QListWidget* 胆组选项列表(int width, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("danOptionList"));
  list->setFixedSize(width, 114);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}
}  // namespace 胆组排序视图_detail

using namespace 胆组排序视图_detail;

// Assembles one style sheet from five pieces, each with its own numbering from %1. A single
// multi-argument arg call takes at most nine strings, so %10 and above are filled by a chained
// second call, which works on the lowest placeholders still left. When adding a colour, keep the
// argument order in step with the numbers of that piece only. The # selectors must match the
// setObjectName texts in this class exactly; a mismatch raises no error and merely leaves the
// widget unstyled.
QString 胆组排序视图::页面样式() {
  using T = 主题配置;
  // Converted to text up front because the multi-argument form of arg accepts strings only, not a
  // mix of strings and numbers.
  const QString radius = QString::number(T::圆角小);
  return QStringLiteral(
             "QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: %4px; "
             "font-size: 13px; padding: 3px 6px; }"
             "QPlainTextEdit, QTextEdit { color: %1; background: %2; border: 1px solid %3; "
             "border-radius: %4px; font-size: 13px; padding: 4px 6px; }"
             "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: %5; }"
             "QTableWidget::item:selected { color: %1; background: %6; }"
             "QFrame#胆组排序顶部控制区 { background: %7; border: none; "
             "border-bottom: 1px solid %3; }"
             "QFrame#胆组排序顶部控制区 QLabel { color: %8; background: transparent; "
             "font-size: 12px; }"
             "QFrame#胆组排序顶部选择区 { background: %9; border: 1px solid %3; "
             "border-top-left-radius: %4px; border-bottom-left-radius: %4px; }"
             "QFrame#danSmallPanel { background: %9; border: 1px solid %3; border-radius: 3px; }"
             "QFrame#胆组排序矩阵区 { background: %10; border: none; }")
             .arg(T::文本色, T::输入框色, T::边框色, radius, T::主色, T::按钮选中色, T::面板色,
                  T::次要文本色, T::顶部栏色)
             .arg(T::背景色) +
         QStringLiteral(
             "QPushButton#danStarButton { color: %1; background: %2; border: 1px solid %3; "
             "border-radius: %4px; font-size: 12px; font-weight: bold; }"
             "QPushButton#danStarButton:hover { color: %5; border-color: %6; }"
             "QPushButton#danStarButton:checked { color: %5; background: %7; border-color: %8; }"
             "QPushButton#danStarButton:disabled { color: %1; background: %9; "
             "border-color: %3; }"
             "QListWidget#danOptionList { color: %5; background: %10; border: 1px solid %3; "
             "border-radius: %4px; font-size: 12px; font-weight: bold; outline: none; }"
             "QListWidget#danOptionList::item { padding-left: 4px; }"
             "QListWidget#danOptionList::item:hover { background: %11; }"
             "QListWidget#danOptionList::item:selected { color: %5; background: %7; }")
             .arg(T::次要文本色, T::按钮默认色, T::边框色, radius, T::文本色, T::主色,
                  T::按钮选中色, T::按钮选中边框色, T::面板色)
             .arg(T::输入框色, T::面板浅色) +
         QStringLiteral(
             "QScrollBar:vertical { width: 8px; background: %1; border: none; }"
             "QScrollBar::handle:vertical { background: %2; min-height: 20px; "
             "border-radius: 4px; }"
             "QScrollArea#胆组排序参数滚动区 { background: transparent; border: none; }"
             "QScrollArea#胆组排序参数滚动区 > QWidget > QWidget { background: transparent; }"
             "QScrollArea#胆组排序参数滚动区 QScrollBar:horizontal { height: 8px; "
             "background: %1; border: none; }"
             "QScrollArea#胆组排序参数滚动区 QScrollBar::handle:horizontal { background: %2; "
             "min-width: 28px; border-radius: 4px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
             "QSpinBox { color: %3; background: %4; border: 1px solid %2; border-radius: 4px; "
             "font-size: 12px; padding: 0 3px; selection-background-color: %5; }"
             "QSpinBox:focus { border-color: %6; background: %7; }")
             .arg(T::面板色, T::边框亮色, T::文本色, T::输入框色, T::主色深, T::主色,
                  T::按钮默认色) +
         QStringLiteral(
             "QCheckBox, QRadioButton { color: %1; background: transparent; font-size: 12px; "
             "spacing: 4px; }"
             "QCheckBox:hover, QCheckBox:checked, QRadioButton:hover, QRadioButton:checked { "
             "color: %2; }"
             "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px; "
             "border: 1px solid %3; background: %4; }"
             "QCheckBox::indicator:checked { border: 2px solid %5; background: %6; "
             "image: url(%7); }"
             "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 6px; "
             "border: 1px solid %3; background: %4; }"
             "QRadioButton::indicator:checked { border: 2px solid %5; background: %8; }"
             "QPushButton#hitCountButton { color: %1; background: %8; border: 1px solid %3; "
             "border-radius: %9px; font-size: 12px; font-weight: bold; padding: 0; }"
             "QPushButton#hitCountButton:hover { color: %2; background: %10; border-color: %11; }"
             "QPushButton#hitCountButton:checked { color: %2; background: %6; "
             "border: 2px solid %5; background-image: url(%7); "
             "background-position: top right; background-repeat: no-repeat; }"
             "QPushButton#hitCountButton:checked:hover { background-color: %12; "
             "border-color: %5; }")
             .arg(T::次要文本色, T::文本色, T::边框亮色, T::输入框色, T::主色浅, T::按钮选中色,
                  T::勾选图标, T::按钮默认色, radius)
             .arg(T::按钮悬停色, T::主色, T::面板浅色) +
         QStringLiteral(
             "QPushButton#lightToolButton { color: %1; background: %2; border: 1px solid %3; "
             "border-radius: 4px; font-size: 12px; font-weight: bold; padding: 0; margin: 0; }"
             "QPushButton#lightToolButton:hover { color: %4; background: %5; border-color: %6; }"
             "QPushButton#lightToolButton:pressed { color: %4; background: %6; "
             "border-color: %5; }"
             "QPushButton#danNarrowButton { color: %7; background: %8; border: 1px solid %3; "
             "border-radius: 4px; font-size: 12px; font-weight: bold; padding: 0; margin: 0; }"
             "QPushButton#danNarrowButton:hover { color: %1; background: %9; border-color: %5; }"
             "QPushButton#danNarrowButton:pressed { color: %4; background: %5; "
             "border-color: %6; }"
             "QLineEdit#danIndexEdit { font-size: 12px; padding: 2px 6px; border-color: %3; "
             "selection-background-color: %2; }"
             "QLineEdit#danIndexEdit:focus { border-color: %5; background: %8; }"
             "QTextEdit#externalNumberHandleBox { font-size: 12px; border-color: %3; "
             "selection-background-color: %2; }"
             "QTextEdit#externalNumberHandleBox:focus { border-color: %5; background: %8; }"
             "QTableWidget { gridline-color: %10; border: none; }")
             .arg(T::文本色, T::主色深, T::边框亮色, T::背景色, T::主色, T::主色浅, T::次要文本色,
                  T::按钮默认色, T::按钮悬停色)
             .arg(T::边框色);
}

// Builds from the outside in: content widget, control strip, star and position selector, scrolling
// parameter panels, then the matrix. Everything is parented below the page, so the page's
// destruction frees it. Default values are set here, before the caller can connect to any of these
// widgets, so they start no computation through such connections.
胆组排序视图::胆组排序视图(QWidget& 页面, QVBoxLayout& 布局) {
  auto* content = new QWidget(&页面);
  content->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* content_layout = new QVBoxLayout(content);
  content_layout->setContentsMargins(0, 0, 0, 0);
  content_layout->setSpacing(0);

  auto* console = new QFrame(content);
  console->setObjectName(QStringLiteral("胆组排序顶部控制区"));
  // The height is a sum: 5 + 5 pixels of margin leave 122 for the scroll area, which holds the 114
  // pixel panels plus the 8 pixel horizontal scroll bar set in the style sheet.
  console->setFixedHeight(132);
  auto* console_layout = new QHBoxLayout(console);
  console_layout->setContentsMargins(6, 5, 8, 5);
  console_layout->setSpacing(0);

  auto* selector = new QFrame(console);
  selector->setObjectName(QStringLiteral("胆组排序顶部选择区"));
  selector->setFixedWidth(142);
  auto* selector_layout = new QHBoxLayout(selector);
  selector_layout->setContentsMargins(6, 5, 6, 5);
  selector_layout->setSpacing(6);
  auto* star_column = new QWidget(selector);
  star_column->setFixedWidth(48);
  auto* star_layout = new QVBoxLayout(star_column);
  star_layout->setContentsMargins(0, 0, 0, 0);
  star_layout->setSpacing(3);
  // The exclusive group keeps one star button checked at a time; 限定星级 relies on this, since it
  // checks the new button without unchecking the old one.
  m_star_group = new QButtonGroup(&页面);
  m_star_group->setExclusive(true);
  // QMap iterates in ascending key order, so the buttons run from one star at the top to five at
  // the bottom. The key serves as group id and as map key, which lets later code compare it
  // directly with a digit count.
  for (auto it = 星级名称.constBegin(); it != 星级名称.constEnd(); ++it) {
    auto* button = new QPushButton(it.value(), star_column);
    button->setObjectName(QStringLiteral("danStarButton"));
    button->setCheckable(true);
    button->setFixedSize(44, 23);
    button->setCursor(Qt::PointingHandCursor);
    m_star_group->addButton(button, it.key());
    m_star_buttons.insert(it.key(), button);
    star_layout->addWidget(button);
  }
  m_star_buttons.value(1)->setChecked(true);
  star_layout->addStretch(1);
  selector_layout->addWidget(star_column);
  // Starts empty; 设置位置选项 fills it. Until then 位置索引列表 returns an empty list.
  m_positions = 胆组选项列表(78, selector);
  selector_layout->addWidget(m_positions);
  console_layout->addWidget(selector);

  auto* scroll = new QScrollArea(console);
  scroll->setObjectName(QStringLiteral("胆组排序参数滚动区"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(122);
  // The parameter strip keeps its natural width instead of being squeezed to the viewport: 4
  // margin + 82 + 530 + 290 + 160 + three gaps of 4 make 1078 pixels. In a narrower window the
  // horizontal scroll bar appears.
  scroll->setWidgetResizable(false);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* params = new QFrame(scroll);
  params->setObjectName(QStringLiteral("胆组排序顶部参数区"));
  params->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* params_layout = new QHBoxLayout(params);
  params_layout->setContentsMargins(4, 0, 0, 0);
  params_layout->setSpacing(4);
  params_layout->setAlignment(Qt::AlignTop);

  m_group_sizes = 胆组选项列表(82, params);
  for (int n = 1; n <= 9; ++n) {
    // Passing the list as parent appends the item and gives the list ownership. The number itself
    // goes into UserRole, so 胆码数量 never has to parse the caption.
    auto* item = new QListWidgetItem(QStringLiteral("%1个胆码").arg(n), m_group_sizes);
    item->setData(Qt::UserRole, n);
  }
  m_group_sizes->setCurrentRow(0);
  params_layout->addWidget(m_group_sizes);

  // Settings panel.
  QVBoxLayout* settings = nullptr;
  // The first row holds the hit counts and two switches; the second puts periods and sort choice
  // on the left and the start button at the lower right.
  QFrame* settings_panel = 胆组小面板(530, params, &settings, 2);
  auto* first_row = new QHBoxLayout();
  first_row->setSpacing(5);
  first_row->addWidget(胆组标签(QStringLiteral("胆码中出个数（不选默认非0）"), settings_panel));
  // Only an empty slot at this point. 重建中出个数按钮 puts the buttons in, because their number depends
  // on the value passed to it.
  m_hit_count_layout = new QHBoxLayout();
  m_hit_count_layout->setContentsMargins(0, 0, 0, 0);
  m_hit_count_layout->setSpacing(3);
  first_row->addLayout(m_hit_count_layout);
  m_count_repeated = new QCheckBox(QStringLiteral("记重"), settings_panel);
  m_count_repeated->setChecked(true);
  m_count_repeated->setMinimumWidth(52);
  m_count_repeated->setToolTip(QStringLiteral("开启后，同一个数字在多个位置出现会重复计数。"));
  first_row->addWidget(m_count_repeated);
  first_row->addStretch(1);
  m_auto_sort = new QCheckBox(QStringLiteral("开奖自动排序"), settings_panel);
  m_auto_sort->setChecked(true);
  m_auto_sort->setMinimumWidth(106);
  m_auto_sort->setToolTip(
      QStringLiteral("开启后，开奖数据刷新或参数变化时按选中规则自动排序；关闭后按胆组序号显示。"));
  first_row->addWidget(m_auto_sort, 0, Qt::AlignRight | Qt::AlignTop);
  settings->addLayout(first_row);

  auto* second_row = new QHBoxLayout();
  second_row->setSpacing(10);
  auto* left_column = new QVBoxLayout();
  left_column->setSpacing(1);
  auto* period_row = new QHBoxLayout();
  period_row->setSpacing(6);
  // These three limits are independent of each other: the view does not force the displayed
  // periods to stay within the analysed ones. Only the delay accepts 0, which means that no draw
  // is skipped.
  m_statistics_periods =
      胆组数字框(1, 10000, 100, 46, QStringLiteral("参与统计和排序的最近期数。"), settings_panel);
  m_display_periods =
      胆组数字框(1, 500, 50, 40, QStringLiteral("表格中实际显示多少期开奖记录。"), settings_panel);
  m_delay_periods =
      胆组数字框(0, 10000, 0, 38, QStringLiteral("跳过最新多少期后再分析，常用于复盘旧数据。"),
                 settings_panel);
  period_row->addWidget(胆组标签(QStringLiteral("最近期数"), settings_panel));
  period_row->addWidget(m_statistics_periods);
  period_row->addWidget(胆组标签(QStringLiteral("显示期数"), settings_panel));
  period_row->addWidget(m_display_periods);
  period_row->addWidget(胆组标签(QStringLiteral("退期"), settings_panel));
  period_row->addWidget(m_delay_periods);
  period_row->addStretch(1);
  left_column->addLayout(period_row);
  // These two inputs sit in no layout and stay hidden, so they only carry values for code that
  // uses their accessors. Without the hide call they would show up at the top left corner of the
  // page, as a child without a layout stays at position 0, 0.
  m_recent_periods = new QSpinBox(&页面);
  m_recent_periods->setRange(1, 5000);
  m_recent_periods->setValue(50);
  m_display_groups = new QSpinBox(&页面);
  m_display_groups->setRange(1, 300);
  m_display_groups->setValue(80);
  for (QSpinBox* hidden : {m_recent_periods, m_display_groups}) {
    hidden->setFixedSize(54, 24);
    hidden->setButtonSymbols(QAbstractSpinBox::NoButtons);
    hidden->hide();
  }

  auto* sort_grid = new QGridLayout();
  sort_grid->setContentsMargins(0, 8, 0, 0);
  sort_grid->setHorizontalSpacing(8);
  sort_grid->setVerticalSpacing(2);
  sort_grid->setColumnMinimumWidth(0, 58);
  sort_grid->setColumnMinimumWidth(1, 102);
  sort_grid->setColumnMinimumWidth(2, 102);
  sort_grid->setColumnStretch(3, 1);
  QLabel* sort_label = 胆组标签(QStringLiteral("排序方式"), settings_panel);
  sort_label->setFixedWidth(58);
  sort_grid->addWidget(sort_label, 0, 0);
  m_sort_group = new QButtonGroup(&页面);
  m_sort_group->setExclusive(true);
  // The buttons enter m_sort_buttons in table order, so the group id, the vector index and the
  // table index are the same number.
  for (std::size_t i = 0; i < k排序按钮.size(); ++i) {
    const 排序按钮定义& def = k排序按钮[i];
    const QString option = QString::fromUtf16(def.选项);
    auto* button = new QRadioButton(QString::fromUtf16(def.文本), settings_panel);
    button->setFixedSize(102, 18);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(option);
    m_sort_group->addButton(button, static_cast<int>(i));
    m_sort_buttons.emplace_back(option, button);
    sort_grid->addWidget(button, def.行, def.列);
  }
  {
    // Suppresses the signals of the button itself while the default is set; the checked state
    // still changes. The scope ends right after, so later clicks are reported normally.
    const QSignalBlocker block(m_sort_buttons.front().second);
    m_sort_buttons.front().second->setChecked(true);
  }
  left_column->addLayout(sort_grid);
  second_row->addLayout(left_column);
  second_row->addStretch(1);
  auto* action_column = new QVBoxLayout();
  action_column->addStretch(1);
  m_refresh = new QPushButton(QStringLiteral("开始排序"), settings_panel);
  m_refresh->setObjectName(QStringLiteral("lightToolButton"));
  m_refresh->setFixedSize(88, 32);
  m_refresh->setCursor(Qt::PointingHandCursor);
  action_column->addWidget(m_refresh, 0, Qt::AlignRight | Qt::AlignBottom);
  second_row->addLayout(action_column);
  settings->addLayout(second_row);
  params_layout->addWidget(settings_panel);

  // Merge index panel.
  QVBoxLayout* merge = nullptr;
  // Two inputs with a clear button each. The view attaches no behaviour to them; clearing and
  // interpreting the text is left to whoever uses the accessors.
  QFrame* merge_panel = 胆组小面板(290, params, &merge, 3);
  merge->addWidget(胆组标签(QStringLiteral("选择要并组的序号（双击表头序号加入）："), merge_panel));
  auto* index_row = new QHBoxLayout();
  index_row->setSpacing(5);
  m_indexes = new QLineEdit(merge_panel);
  m_indexes->setObjectName(QStringLiteral("danIndexEdit"));
  m_indexes->setFixedSize(190, 24);
  {
    // The example in the empty field uses the separator in force when the view is built: with a
    // comma it reads 1,2,3. Nothing in this class refreshes it afterwards.
    const QString separator = 胆组序号::读取序号显示分隔符();
    m_indexes->setPlaceholderText(
        QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.join(separator));
  }
  m_indexes->setToolTip(
      QStringLiteral("可手动输入序号，也可双击下方表格表头里的胆组序号自动加入。"));
  m_clear_indexes = 胆组窄按钮(QStringLiteral("清"), 30, 24, merge_panel);
  index_row->addWidget(m_indexes);
  index_row->addWidget(m_clear_indexes);
  index_row->addStretch(1);
  merge->addLayout(index_row);
  merge->addWidget(胆组标签(QStringLiteral("中出几组（空值为全部组都中）："), merge_panel));
  auto* matched_row = new QHBoxLayout();
  matched_row->setSpacing(5);
  m_matched = new QLineEdit(merge_panel);
  m_matched->setObjectName(QStringLiteral("danIndexEdit"));
  m_matched->setFixedSize(190, 24);
  m_matched->setPlaceholderText(QStringLiteral("空=全部"));
  m_clear_matched = 胆组窄按钮(QStringLiteral("清"), 30, 24, merge_panel);
  matched_row->addWidget(m_matched);
  matched_row->addWidget(m_clear_matched);
  matched_row->addStretch(1);
  merge->addLayout(matched_row);
  params_layout->addWidget(merge_panel);

  // Automatic display panel.
  QVBoxLayout* output = nullptr;
  QFrame* output_panel = 胆组小面板(160, params, &output, 3);
  m_auto_output = new QCheckBox(QStringLiteral("自动显示号码"), output_panel);
  m_auto_output->setChecked(true);
  m_auto_output->setMinimumWidth(112);
  output->addWidget(m_auto_output);
  // Pasted or dropped formatting is refused so the box holds plain text, and wrapping is off so a
  // long line scrolls sideways instead of being broken in two.
  m_output = new ExternalNumberTextEdit(output_panel);
  m_output->setObjectName(QStringLiteral("externalNumberHandleBox"));
  m_output->setAccessibleName(QStringLiteral("胆组排序外接取号号码区"));
  m_output->setPlaceholderText(QStringLiteral("出号结果"));
  m_output->setAcceptRichText(false);
  m_output->setLineWrapMode(QTextEdit::NoWrap);
  m_output->setFixedSize(142, 52);
  output->addWidget(m_output);
  auto* output_row = new QHBoxLayout();
  output_row->setSpacing(4);
  m_output_count = 胆组标签(QStringLiteral("0注"), output_panel);
  m_output_count->setMinimumWidth(0);
  // A fixed width replaces the text-based minimum from 胆组标签, so the row does not shift as the
  // count grows. Label and three buttons need 4 × 30 + 3 × 4 = 132 pixels, within the 146 left
  // inside the panel.
  m_output_count->setFixedWidth(30);
  m_copy_output = 胆组窄按钮(QStringLiteral("拷"), 30, 23, output_panel);
  m_clear_output = 胆组窄按钮(QStringLiteral("清"), 30, 23, output_panel);
  m_chart = 胆组窄按钮(QStringLiteral("图"), 30, 23, output_panel);
  output_row->addWidget(m_output_count);
  output_row->addWidget(m_copy_output);
  output_row->addWidget(m_clear_output);
  output_row->addWidget(m_chart);
  output->addLayout(output_row);
  params_layout->addWidget(output_panel);
  // Has to follow the last addWidget on the strip. The scroll area does not resize its widget
  // here, so a panel added later would not be counted in this size.
  params->adjustSize();
  scroll->setWidget(params);
  console_layout->addWidget(scroll, 1);
  content_layout->addWidget(console);

  // Must come after the control strip was added, because the matrix appends itself to the same
  // layout and would otherwise end up above it. The matrix object is owned by this view, while its
  // widgets belong to the page's widget tree.
  m_matrix = std::make_unique<胆组明细矩阵>(页面, *content, *content_layout);
  布局.addWidget(content, 1);
}

int 胆组排序视图::星级() const { return 读取选中星级(m_star_buttons, 1); }

// Disabling a button does not uncheck it, hence the second step. With 3 digits and five stars
// checked, buttons 4 and 5 are disabled, 5 > 3 holds, and button 3 gets checked. The clamp keeps
// the lookup on an existing key: for 0 digits all buttons are disabled and one star stays the
// choice.
void 胆组排序视图::限定星级(int 号码位数) {
  for (auto it = m_star_buttons.constBegin(); it != m_star_buttons.constEnd(); ++it) {
    it.value()->setEnabled(it.key() <= 号码位数);
  }
  if (星级() > 号码位数) {
    m_star_buttons.value(std::clamp(号码位数, 1, 5))->setChecked(true);
  }
}

// Replaces the whole list, so the earlier selection is lost and the first entry becomes current.
// Signals are not blocked, so a connected page hears of the new current row during this call. An
// empty option list leaves no current item.
void 胆组排序视图::设置位置选项(const std::vector<星级位置选项>& 选项列表) {
  m_positions->clear();
  for (const auto& [name, indexes] : 选项列表) {
    auto* item = new QListWidgetItem(name, m_positions);
    // The indexes are packed into one QVariantList because an item role holds a single QVariant;
    // 位置索引列表 unpacks them in the same order.
    QVariantList list;
    for (int index : indexes) {
      list << index;
    }
    item->setData(Qt::UserRole, list);
  }
  if (m_positions->count() > 0) {
    m_positions->setCurrentRow(0);
  }
}

// Falls back to 1 in each odd case: without a current item ok stays false, data that is no number
// makes toInt clear it, and values below 1 fail the range test.
int 胆组排序视图::胆码数量() const {
  const QListWidgetItem* item = m_group_sizes->currentItem();
  bool ok = false;
  const int n = item == nullptr ? 1 : item->data(Qt::UserRole).toInt(&ok);
  return ok && n >= 1 ? n : 1;
}

// Unpacks the index list stored by 设置位置选项. An empty result can mean that nothing is selected or
// that the selected option carries no indexes; callers cannot tell the two apart.
std::vector<int> 胆组排序视图::位置索引列表() const {
  std::vector<int> out;
  const QListWidgetItem* item = m_positions->currentItem();
  if (item == nullptr) {
    return out;
  }
  for (const QVariant& index : item->data(Qt::UserRole).toList()) {
    out.push_back(index.toInt());
  }
  return out;
}

// Results come out in ascending order because the map is sorted by key. With buttons 0 to 3 and
// none checked the answer is 1, 2, 3; zero is left out, as the caption on the panel says. Zero
// counts only when checked explicitly: 0 and 2 checked give 0, 2. Before the first rebuild there
// are no buttons and the list is empty.
std::vector<int> 胆组排序视图::中出个数列表() const {
  std::vector<int> out;
  int highest = 0;
  for (auto it = m_hit_count_buttons.constBegin(); it != m_hit_count_buttons.constEnd(); ++it) {
    // Taken over all buttons, checked or not, since the fallback below needs the upper end of the
    // full range.
    highest = std::max(highest, it.key());
    if (it.value()->isChecked()) {
      out.push_back(it.key());
    }
  }
  if (out.empty()) {
    for (int count = 1; count <= highest; ++count) {
      out.push_back(count);
    }
  }
  return out;
}

// Returns the option string, not the shorter caption on the button. The service's first option is
// used only if no button is checked, which the exclusive group with its preset default normally
// rules out.
QString 胆组排序视图::排序方式() const {
  for (const auto& [option, button] : m_sort_buttons) {
    if (button->isChecked()) {
      return option;
    }
  }
  return 胆组排序分析服务::排序选项.front();
}

// Throws the old buttons away together with their checked state and connections, so the caller has
// to connect the returned ones again. Deletion is immediate: do not call this from a slot
// triggered by one of these buttons, as the sender would vanish while still emitting.
std::vector<QPushButton*> 胆组排序视图::重建中出个数按钮(int 最高) {
  for (QPushButton* button : std::as_const(m_hit_count_buttons)) {
    delete button;
  }
  // Clears the map before new entries go in, so that no pointer to a deleted button stays behind.
  // Qt takes a deleted widget out of its layout by itself.
  m_hit_count_buttons.clear();
  // At least the buttons 0 and 1 are created, even for 0 or a negative argument; an argument of 3
  // yields four buttons, 0 to 3.
  const int top = std::max(1, 最高);
  std::vector<QPushButton*> out;
  // The settings panel is not kept as a member, so it is reached through the checkbox that sits on
  // it.
  QWidget* parent = m_count_repeated->parentWidget();
  for (int count = 0; count <= top; ++count) {
    auto* button = new QPushButton(QString::number(count), parent);
    button->setObjectName(QStringLiteral("hitCountButton"));
    button->setCheckable(true);
    button->setFixedSize(28, 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("选择当前%1星里命中 %2 个位置。").arg(top).arg(count));
    m_hit_count_layout->addWidget(button);
    m_hit_count_buttons.insert(count, button);
    out.push_back(button);
  }
  return out;
}
