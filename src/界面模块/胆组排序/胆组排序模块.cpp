#include "界面模块/胆组排序/胆组排序模块.h"

#include "common/软件设置.h"
#include "数据模块/号码排序公共.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/出号框工具.h"
#include "界面模块/通用组件/出号框操作.h"
#include "界面模块/通用组件/号码排序页组件.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/通用组件/彩种上下文.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "网络数据平台/默认彩种配置.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <set>

namespace {

const QString k分析任务 = QStringLiteral("dan-group-analysis");
const QString k出号任务 = QStringLiteral("dan-group-five-star-output");
const QString k等待上下文 = QStringLiteral("当前彩种数据同步后显示胆组排序。");
const QString k无位置 = QStringLiteral("请先选择一个分析位置。");
const QStringList k统计行名称{QStringLiteral("连中数量"), QStringLiteral("连挂数量"),
                              QStringLiteral("最近中数量"), QStringLiteral("最近挂数量")};

struct 排序按钮定义 {
  const char16_t* 文本;
  const char16_t* 选项;
  int 行;
  int 列;
};
constexpr std::array<排序按钮定义, 4> k排序按钮{{{u"连中最多", u"按连中最多排序", 0, 1},
                                                 {u"最近中出最多", u"按最近中出最多排序", 0, 2},
                                                 {u"连挂最多", u"按连挂最多排序", 1, 1},
                                                 {u"最近挂出最多", u"按最近挂出最多排序", 1, 2}}};

QLabel* 胆组标签(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("danPlainLabel"));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
  return label;
}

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

QPushButton* 胆组窄按钮(const QString& text, int width, int height, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("danNarrowButton"));
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QFrame* 胆组小面板(int width, QWidget* parent, QVBoxLayout** layout, int spacing) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("danSmallPanel"));
  frame->setFixedSize(width, 114);
  *layout = new QVBoxLayout(frame);
  (*layout)->setContentsMargins(7, 4, 7, 4);
  (*layout)->setSpacing(spacing);
  return frame;
}

QListWidget* 胆组选项列表(int width, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("danOptionList"));
  list->setFixedSize(width, 114);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}

QTableWidgetItem* 胆组单元格(const QString& text, const QColor& background,
                             const QColor& foreground) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setBackground(background);
  item->setForeground(foreground);
  return item;
}

// A group's digits as a 10-bit mask.
int 胆组数字掩码(const std::vector<int>& digits) {
  int mask = 0;
  for (int d : digits) {
    if (d >= 0 && d <= 9) {
      mask |= 1 << d;
    }
  }
  return mask;
}

}  // namespace

QStringList calculate_combined_group_numbers(int star,
                                             const std::vector<std::vector<int>>& group_digits,
                                             const std::vector<int>& hit_counts,
                                             const std::vector<int>& matched_group_counts,
                                             bool count_repeated_digits) {
  const int s = std::clamp(star, 1, 5);
  std::vector<int> masks;
  masks.reserve(group_digits.size());
  for (const std::vector<int>& group : group_digits) {
    masks.push_back(胆组数字掩码(group));
  }
  // Counts above 5 digits can never occur; the sets are small bit tables.
  std::array<bool, 6> hit{};
  for (int count : hit_counts) {
    if (count >= 0 && count <= 5) {
      hit[static_cast<std::size_t>(count)] = true;
    }
  }
  const std::set<int> matched(matched_group_counts.begin(), matched_group_counts.end());
  QStringList out;
  if (matched.empty()) {
    return out;
  }
  int limit = 1;
  for (int i = 0; i < s; ++i) {
    limit *= 10;
  }
  std::array<int, 5> digits{};
  for (int value = 0; value < limit; ++value) {
    int rest = value;
    int seen = 0;
    for (int i = s - 1; i >= 0; --i) {
      digits[static_cast<std::size_t>(i)] = rest % 10;
      rest /= 10;
      seen |= 1 << digits[static_cast<std::size_t>(i)];
    }
    int matching = 0;
    for (int mask : masks) {
      int count = 0;
      if (count_repeated_digits) {
        for (int i = 0; i < s; ++i) {
          count += (mask >> digits[static_cast<std::size_t>(i)]) & 1;
        }
      } else {
        count = __builtin_popcount(static_cast<unsigned>(mask & seen));
      }
      matching += hit[static_cast<std::size_t>(count)] ? 1 : 0;
    }
    if (matched.count(matching) > 0) {
      out << QStringLiteral("%1").arg(value, s, 10, QLatin1Char('0'));
    }
  }
  return out;
}

DanGroupHeader::DanGroupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setDefaultAlignment(Qt::AlignCenter);
  setSectionsClickable(true);
  setMinimumHeight(表头高度);
  setFixedHeight(表头高度);
}

void DanGroupHeader::设置表头文本(const QStringList& 顶部, const QStringList& 底部) {
  顶部文本列表 = 顶部;
  底部文本列表 = 底部;
  viewport()->update();
}

void DanGroupHeader::设置选中逻辑列(int logical_index) {
  选中逻辑列 = logical_index;
  viewport()->update();
}

QSize DanGroupHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(表头高度);
  return size;
}

void DanGroupHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) {
    return;
  }
  const QString top = logicalIndex < 顶部文本列表.size() ? 顶部文本列表[logicalIndex] : QString();
  const QString bottom =
      logicalIndex < 底部文本列表.size() ? 底部文本列表[logicalIndex] : QString();
  const int mid = rect.top() + rect.height() / 2;
  const QRect top_area(rect.left() + 1, rect.top() + 4, rect.width() - 2,
                       std::max(1, mid - rect.top() - 6));
  const QRect bottom_area(rect.left() + 1, mid + 4, rect.width() - 2,
                          std::max(1, rect.bottom() - mid - 6));
  const bool highlighted = logicalIndex == 选中逻辑列;
  painter->save();
  painter->fillRect(rect, QColor(highlighted ? 主题配置::按钮选中色 : 主题配置::顶部栏色));
  painter->setPen(QColor(highlighted ? 主题配置::主色 : 主题配置::边框色));
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  painter->drawLine(rect.left(), mid, rect.right(), mid);
  QFont font = painter->font();
  font.setBold(true);
  painter->setFont(font);
  painter->setPen(QColor(主题配置::主色浅));
  painter->drawText(top_area, Qt::AlignCenter, top);
  painter->setPen(QColor(主题配置::文本色));
  painter->drawText(bottom_area, Qt::AlignCenter, bottom);
  painter->restore();
}

DanGroupSortingModule::DanGroupSortingModule(QWidget* parent,
                                             std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : BaseModule(parent),
      当前彩种代码(默认彩种代码()),
      当前彩种名称(默认彩种名称()),
      分析服务(std::make_shared<const 胆组排序分析服务>()),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  module_name = QStringLiteral("胆组排序");
}

QString DanGroupSortingModule::_页面样式() const {
  using T = 主题配置;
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

void DanGroupSortingModule::init_ui() {
  status_label->hide();
  progress_bar->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式() +
                主题配置::输入框样式() + _页面样式());

  // Hidden summaries: kept current for callers, never placed.
  范围标签 = new QLabel(QStringLiteral("等待读取当前彩种数据"), this);
  摘要标签 = new QLabel(QStringLiteral("暂无数据"), this);
  连中标签 = new QLabel(QStringLiteral("-"), this);
  连挂标签 = new QLabel(QStringLiteral("-"), this);
  组数标签 = new QLabel(QStringLiteral("-"), this);
  for (QLabel* label : {范围标签, 摘要标签, 连中标签, 连挂标签, 组数标签}) {
    label->hide();
  }

  _分析防抖定时器 = new QTimer(this);
  _分析防抖定时器->setSingleShot(true);
  connect(_分析防抖定时器, &QTimer::timeout, this, [this] { start_analysis_worker(); });
  _出号防抖定时器 = new QTimer(this);
  _出号防抖定时器->setSingleShot(true);
  connect(_出号防抖定时器, &QTimer::timeout, this, [this] { start_output_worker(); });

  auto* content = new QWidget(this);
  content->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* content_layout = new QVBoxLayout(content);
  content_layout->setContentsMargins(0, 0, 0, 0);
  content_layout->setSpacing(0);

  auto* console = new QFrame(content);
  console->setObjectName(QStringLiteral("胆组排序顶部控制区"));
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
  星级按钮组 = new QButtonGroup(this);
  星级按钮组->setExclusive(true);
  for (auto it = 星级名称.constBegin(); it != 星级名称.constEnd(); ++it) {
    auto* button = new QPushButton(it.value(), star_column);
    button->setObjectName(QStringLiteral("danStarButton"));
    button->setCheckable(true);
    button->setFixedSize(44, 23);
    button->setCursor(Qt::PointingHandCursor);
    const int level = it.key();
    connect(button, &QPushButton::clicked, this, [this, level] { change_star_level(level); });
    星级按钮组->addButton(button, level);
    星级按钮映射.insert(level, button);
    star_layout->addWidget(button);
  }
  星级按钮映射.value(1)->setChecked(true);
  star_layout->addStretch(1);
  selector_layout->addWidget(star_column);
  位置列表控件 = 胆组选项列表(78, selector);
  connect(位置列表控件, &QListWidget::itemClicked, this, [this] { change_position_option(); });
  selector_layout->addWidget(位置列表控件);
  console_layout->addWidget(selector);

  auto* scroll = new QScrollArea(console);
  scroll->setObjectName(QStringLiteral("胆组排序参数滚动区"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(122);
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

  胆码数量列表控件 = 胆组选项列表(82, params);
  for (int n = 1; n <= 9; ++n) {
    auto* item = new QListWidgetItem(QStringLiteral("%1个胆码").arg(n), 胆码数量列表控件);
    item->setData(Qt::UserRole, n);
  }
  胆码数量列表控件->setCurrentRow(0);
  connect(胆码数量列表控件, &QListWidget::itemClicked, this, [this] { refresh_analysis(); });
  params_layout->addWidget(胆码数量列表控件);

  // Settings panel.
  QVBoxLayout* settings = nullptr;
  QFrame* settings_panel = 胆组小面板(530, params, &settings, 2);
  auto* first_row = new QHBoxLayout();
  first_row->setSpacing(5);
  first_row->addWidget(胆组标签(QStringLiteral("胆码中出个数（不选默认非0）"), settings_panel));
  m_hit_count_layout = new QHBoxLayout();
  m_hit_count_layout->setContentsMargins(0, 0, 0, 0);
  m_hit_count_layout->setSpacing(3);
  first_row->addLayout(m_hit_count_layout);
  记重复选框 = new QCheckBox(QStringLiteral("记重"), settings_panel);
  记重复选框->setChecked(true);
  记重复选框->setMinimumWidth(52);
  记重复选框->setToolTip(QStringLiteral("开启后，同一个数字在多个位置出现会重复计数。"));
  first_row->addWidget(记重复选框);
  first_row->addStretch(1);
  自动排序复选框 = new QCheckBox(QStringLiteral("开奖自动排序"), settings_panel);
  自动排序复选框->setChecked(true);
  自动排序复选框->setMinimumWidth(106);
  自动排序复选框->setToolTip(
      QStringLiteral("开启后，开奖数据刷新或参数变化时按选中规则自动排序；关闭后按胆组序号显示。"));
  first_row->addWidget(自动排序复选框, 0, Qt::AlignRight | Qt::AlignTop);
  settings->addLayout(first_row);

  auto* second_row = new QHBoxLayout();
  second_row->setSpacing(10);
  auto* left_column = new QVBoxLayout();
  left_column->setSpacing(1);
  auto* period_row = new QHBoxLayout();
  period_row->setSpacing(6);
  统计期数输入 =
      胆组数字框(1, 10000, 100, 46, QStringLiteral("参与统计和排序的最近期数。"), settings_panel);
  显示期数输入 =
      胆组数字框(1, 500, 50, 40, QStringLiteral("表格中实际显示多少期开奖记录。"), settings_panel);
  延迟期数输入 =
      胆组数字框(0, 10000, 0, 38, QStringLiteral("跳过最新多少期后再分析，常用于复盘旧数据。"),
                 settings_panel);
  period_row->addWidget(胆组标签(QStringLiteral("最近期数"), settings_panel));
  period_row->addWidget(统计期数输入);
  period_row->addWidget(胆组标签(QStringLiteral("显示期数"), settings_panel));
  period_row->addWidget(显示期数输入);
  period_row->addWidget(胆组标签(QStringLiteral("退期"), settings_panel));
  period_row->addWidget(延迟期数输入);
  period_row->addStretch(1);
  left_column->addLayout(period_row);
  最近期数输入 = new QSpinBox(this);
  最近期数输入->setRange(1, 5000);
  最近期数输入->setValue(50);
  显示组数输入 = new QSpinBox(this);
  显示组数输入->setRange(1, 300);
  显示组数输入->setValue(80);
  for (QSpinBox* hidden : {最近期数输入, 显示组数输入}) {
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
  排序按钮组 = new QButtonGroup(this);
  排序按钮组->setExclusive(true);
  for (std::size_t i = 0; i < k排序按钮.size(); ++i) {
    const 排序按钮定义& def = k排序按钮[i];
    const QString option = QString::fromUtf16(def.选项);
    auto* button = new QRadioButton(QString::fromUtf16(def.文本), settings_panel);
    button->setFixedSize(102, 18);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(option);
    排序按钮组->addButton(button, static_cast<int>(i));
    排序按钮映射.emplace_back(option, button);
    sort_grid->addWidget(button, def.行, def.列);
    connect(button, &QRadioButton::toggled, this, [this] { refresh_analysis(); });
  }
  {
    const QSignalBlocker block(排序按钮映射.front().second);
    排序按钮映射.front().second->setChecked(true);
  }
  left_column->addLayout(sort_grid);
  second_row->addLayout(left_column);
  second_row->addStretch(1);
  auto* action_column = new QVBoxLayout();
  action_column->addStretch(1);
  刷新按钮 = new QPushButton(QStringLiteral("开始排序"), settings_panel);
  刷新按钮->setObjectName(QStringLiteral("lightToolButton"));
  刷新按钮->setFixedSize(88, 32);
  刷新按钮->setCursor(Qt::PointingHandCursor);
  action_column->addWidget(刷新按钮, 0, Qt::AlignRight | Qt::AlignBottom);
  second_row->addLayout(action_column);
  settings->addLayout(second_row);
  params_layout->addWidget(settings_panel);

  // Merge index panel.
  QVBoxLayout* merge = nullptr;
  QFrame* merge_panel = 胆组小面板(290, params, &merge, 3);
  merge->addWidget(胆组标签(QStringLiteral("选择要并组的序号（双击表头序号加入）："), merge_panel));
  auto* index_row = new QHBoxLayout();
  index_row->setSpacing(5);
  序号输入框 = new QLineEdit(merge_panel);
  序号输入框->setObjectName(QStringLiteral("danIndexEdit"));
  序号输入框->setFixedSize(190, 24);
  {
    const QString separator = _读取序号显示分隔符();
    序号输入框->setPlaceholderText(
        QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.join(separator));
  }
  序号输入框->setToolTip(
      QStringLiteral("可手动输入序号，也可双击下方表格表头里的胆组序号自动加入。"));
  清空序号按钮 = 胆组窄按钮(QStringLiteral("清"), 30, 24, merge_panel);
  index_row->addWidget(序号输入框);
  index_row->addWidget(清空序号按钮);
  index_row->addStretch(1);
  merge->addLayout(index_row);
  merge->addWidget(胆组标签(QStringLiteral("中出几组（空值为全部组都中）："), merge_panel));
  auto* matched_row = new QHBoxLayout();
  matched_row->setSpacing(5);
  中出几组输入框 = new QLineEdit(merge_panel);
  中出几组输入框->setObjectName(QStringLiteral("danIndexEdit"));
  中出几组输入框->setFixedSize(190, 24);
  中出几组输入框->setPlaceholderText(QStringLiteral("空=全部"));
  清空中组按钮 = 胆组窄按钮(QStringLiteral("清"), 30, 24, merge_panel);
  matched_row->addWidget(中出几组输入框);
  matched_row->addWidget(清空中组按钮);
  matched_row->addStretch(1);
  merge->addLayout(matched_row);
  params_layout->addWidget(merge_panel);

  // Automatic display panel.
  QVBoxLayout* output = nullptr;
  QFrame* output_panel = 胆组小面板(160, params, &output, 3);
  自动显示号码复选框 = new QCheckBox(QStringLiteral("自动显示号码"), output_panel);
  自动显示号码复选框->setChecked(true);
  自动显示号码复选框->setMinimumWidth(112);
  output->addWidget(自动显示号码复选框);
  提取结果框 = new ExternalNumberTextEdit(output_panel);
  提取结果框->setObjectName(QStringLiteral("externalNumberHandleBox"));
  提取结果框->setAccessibleName(QStringLiteral("胆组排序外接取号号码区"));
  提取结果框->setPlaceholderText(QStringLiteral("出号结果"));
  提取结果框->setAcceptRichText(false);
  提取结果框->setLineWrapMode(QTextEdit::NoWrap);
  提取结果框->setFixedSize(142, 52);
  output->addWidget(提取结果框);
  auto* output_row = new QHBoxLayout();
  output_row->setSpacing(4);
  提取注数标签 = 胆组标签(QStringLiteral("0注"), output_panel);
  提取注数标签->setMinimumWidth(0);
  提取注数标签->setFixedWidth(30);
  复制输出按钮 = 胆组窄按钮(QStringLiteral("拷"), 30, 23, output_panel);
  清空输出按钮 = 胆组窄按钮(QStringLiteral("清"), 30, 23, output_panel);
  出图按钮 = 胆组窄按钮(QStringLiteral("图"), 30, 23, output_panel);
  output_row->addWidget(提取注数标签);
  output_row->addWidget(复制输出按钮);
  output_row->addWidget(清空输出按钮);
  output_row->addWidget(出图按钮);
  output->addLayout(output_row);
  params_layout->addWidget(output_panel);
  params->adjustSize();
  scroll->setWidget(params);
  console_layout->addWidget(scroll, 1);
  content_layout->addWidget(console);

  auto* matrix = new QFrame(content);
  matrix->setObjectName(QStringLiteral("胆组排序矩阵区"));
  auto* matrix_layout = new QVBoxLayout(matrix);
  matrix_layout->setContentsMargins(12, 8, 12, 12);
  matrix_layout->setSpacing(0);
  明细表格 = new QTableWidget(0, 1, matrix);
  双层表头 = new DanGroupHeader(明细表格);
  明细表格->setHorizontalHeader(双层表头);
  明细表格->verticalHeader()->hide();
  明细表格->setAlternatingRowColors(false);
  明细表格->setEditTriggers(QAbstractItemView::NoEditTriggers);
  明细表格->setSelectionMode(QAbstractItemView::ExtendedSelection);
  明细表格->setSelectionBehavior(QAbstractItemView::SelectItems);
  明细表格->setWordWrap(false);
  明细表格->setTextElideMode(Qt::ElideNone);
  明细表格->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  明细表格->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  双层表头->setSectionResizeMode(QHeaderView::Interactive);
  明细表格->verticalHeader()->setDefaultSectionSize(32);
  双层表头->setToolTip(QStringLiteral("双击胆组列的表头序号，可整列选中并加入并组序号框。"));
  connect(双层表头, &QHeaderView::sectionDoubleClicked, this,
          [this](int column) { handle_table_header_double_clicked(column); });
  matrix_layout->addWidget(明细表格, 1);
  content_layout->addWidget(matrix, 1);
  main_layout->addWidget(content, 1);
  _设置双层表头({QStringLiteral("序号")}, {QStringLiteral("期号/胆码")});

  connect(统计期数输入, &QSpinBox::valueChanged, this, [this] { refresh_analysis(); });
  connect(显示期数输入, &QSpinBox::valueChanged, this, [this] { refresh_analysis(); });
  connect(延迟期数输入, &QSpinBox::valueChanged, this, [this] { refresh_analysis(); });
  connect(记重复选框, &QCheckBox::stateChanged, this, [this] { refresh_analysis(); });
  connect(自动排序复选框, &QCheckBox::stateChanged, this, [this] { refresh_analysis(); });
  // "开始排序" skips the debounce.
  connect(刷新按钮, &QPushButton::clicked, this, [this] { _刷新分析(true); });
  connect(序号输入框, &QLineEdit::textChanged, this, [this] { update_auto_output(); });
  connect(中出几组输入框, &QLineEdit::textChanged, this, [this] { update_auto_output(); });
  connect(清空序号按钮, &QPushButton::clicked, 序号输入框, &QLineEdit::clear);
  connect(清空中组按钮, &QPushButton::clicked, 中出几组输入框, &QLineEdit::clear);
  connect(自动显示号码复选框, &QCheckBox::stateChanged, this, [this] { update_auto_output(); });
  connect(复制输出按钮, &QPushButton::clicked, this, [this] { copy_output(); });
  connect(清空输出按钮, &QPushButton::clicked, this, [this] { clear_output(); });
  connect(出图按钮, &QPushButton::clicked, this, [this] { open_trend_chart(); });

  _重建星级按钮状态();
  _重建位置按钮();
  _重建中出个数按钮();
  _显示空状态(k等待上下文);
}

int DanGroupSortingModule::_号码位数() const { return 获取彩种号码位数(当前彩种代码); }

int DanGroupSortingModule::_读取星级() const { return 读取选中星级(星级按钮映射, 1); }

int DanGroupSortingModule::_读取胆码数量() const {
  const QListWidgetItem* item = 胆码数量列表控件->currentItem();
  bool ok = false;
  const int n = item == nullptr ? 1 : item->data(Qt::UserRole).toInt(&ok);
  return ok && n >= 1 ? n : 1;
}

std::vector<int> DanGroupSortingModule::_读取位置索引列表() const {
  std::vector<int> out;
  const QListWidgetItem* item = 位置列表控件->currentItem();
  if (item == nullptr) {
    return out;
  }
  for (const QVariant& index : item->data(Qt::UserRole).toList()) {
    out.push_back(index.toInt());
  }
  return out;
}

std::vector<int> DanGroupSortingModule::_读取中出个数列表() const {
  std::vector<int> out;
  int highest = 0;
  for (auto it = 中出个数按钮映射.constBegin(); it != 中出个数按钮映射.constEnd(); ++it) {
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

QString DanGroupSortingModule::_读取排序方式() const {
  for (const auto& [option, button] : 排序按钮映射) {
    if (button->isChecked()) {
      return option;
    }
  }
  return 胆组排序分析服务::排序选项.front();
}

void DanGroupSortingModule::_重建星级按钮状态() {
  const int digits = _号码位数();
  for (auto it = 星级按钮映射.constBegin(); it != 星级按钮映射.constEnd(); ++it) {
    it.value()->setEnabled(it.key() <= digits);
  }
  if (_读取星级() > digits) {
    星级按钮映射.value(std::clamp(digits, 1, 5))->setChecked(true);
  }
}

void DanGroupSortingModule::_重建位置按钮() {
  位置列表控件->clear();
  for (const auto& [name, indexes] : 分析服务->生成星级位置选项(_号码位数(), _读取星级())) {
    auto* item = new QListWidgetItem(name, 位置列表控件);
    QVariantList list;
    for (int index : indexes) {
      list << index;
    }
    item->setData(Qt::UserRole, list);
  }
  if (位置列表控件->count() > 0) {
    位置列表控件->setCurrentRow(0);
  }
}

void DanGroupSortingModule::_重建中出个数按钮() {
  for (QPushButton* button : std::as_const(中出个数按钮映射)) {
    delete button;
  }
  中出个数按钮映射.clear();
  const int star = _读取星级();
  const int top = std::max(1, std::min(star, _号码位数()));
  QWidget* parent = 记重复选框->parentWidget();
  for (int count = 0; count <= top; ++count) {
    auto* button = new QPushButton(QString::number(count), parent);
    button->setObjectName(QStringLiteral("hitCountButton"));
    button->setCheckable(true);
    button->setFixedSize(28, 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("选择当前%1星里命中 %2 个位置。").arg(top).arg(count));
    connect(button, &QPushButton::clicked, this, [this] { refresh_analysis(); });
    m_hit_count_layout->addWidget(button);
    中出个数按钮映射.insert(count, button);
  }
}

void DanGroupSortingModule::change_star_level(int star_level) {
  if (QPushButton* button = 星级按钮映射.value(star_level);
      button != nullptr && button->isEnabled()) {
    button->setChecked(true);
  }
  _重建位置按钮();
  _重建中出个数按钮();
  refresh_analysis();
}

void DanGroupSortingModule::change_position_option() {
  _重建中出个数按钮();
  refresh_analysis();
}

void DanGroupSortingModule::refresh_analysis() { _刷新分析(false); }

bool DanGroupSortingModule::计算中() const {
  return _分析存在待处理请求 || _分析线程运行中 || _出号存在待处理请求 || _出号线程运行中;
}

void DanGroupSortingModule::_刷新分析(bool 立即) {
  if (统计期数输入 == nullptr) {
    return;  // still being built
  }
  ++_分析请求代次;
  _分析存在待处理请求 = false;
  _分析防抖定时器->stop();
  if (!已接收彩种上下文) {
    _显示空状态(k等待上下文);
    return;
  }
  if (_读取位置索引列表().empty()) {
    _显示空状态(k无位置);
    return;
  }
  _分析存在待处理请求 = true;
  _分析防抖定时器->start(立即 ? 0 : 分析防抖毫秒);
  update_status(QStringLiteral("胆组排序正在准备最新计算…"));
}

胆组分析请求 DanGroupSortingModule::_读取分析请求() const {
  胆组分析请求 request;
  request.lottery_code = 当前彩种代码;
  request.statistics_periods = 统计期数输入->value();
  request.delay_periods = 延迟期数输入->value();
  request.history_limit = std::min(10000, request.statistics_periods + request.delay_periods);
  request.star = _读取星级();
  request.group_size = _读取胆码数量();
  request.positions = _读取位置索引列表();
  request.display_periods = 显示期数输入->value();
  request.recent_periods = 最近期数输入->value();
  request.number_digits = _号码位数();
  request.hit_counts = _读取中出个数列表();
  request.count_repeated = 记重复选框->isChecked();
  request.sort_mode = 自动排序复选框->isChecked() ? _读取排序方式() : QStringLiteral("按序号排序");
  request.display_groups = 显示组数输入->value();
  return request;
}

void DanGroupSortingModule::start_analysis_worker() {
  if (!_分析存在待处理请求 || _分析线程运行中) {
    return;  // a running worker's end starts the waiting request
  }
  if (!已接收彩种上下文) {
    return;
  }
  if (_读取位置索引列表().empty()) {
    _分析存在待处理请求 = false;
    _显示空状态(k无位置);
    return;
  }
  const 胆组分析请求 request = _读取分析请求();
  const int generation = _分析请求代次;
  _分析存在待处理请求 = false;
  _分析线程运行中 = true;
  worker_thread.启动(
      k分析任务,
      [service = m_service, analysis = 分析服务, request](const 取消令牌&) {
        const 开奖数据行列表 rows =
            service->读取趋势历史数据(request.lottery_code, request.history_limit, 0, false);
        const std::vector<宽松数值> positions(request.positions.begin(), request.positions.end());
        const std::vector<宽松数值> hits(request.hit_counts.begin(), request.hit_counts.end());
        return analysis->计算胆组排序(*rows, request.star, request.group_size, positions,
                                      request.statistics_periods, request.display_periods,
                                      request.recent_periods, request.delay_periods,
                                      request.number_digits, hits, request.count_repeated,
                                      request.sort_mode, request.display_groups);
      },
      [this, generation](胆组排序结果 result) { _处理分析结果(generation, std::move(result), {}); },
      [this, generation](std::exception_ptr error) {
        _处理分析结果(generation, std::nullopt,
                      后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void DanGroupSortingModule::_处理分析结果(int 代次, std::optional<胆组排序结果> 结果,
                                          const QString& 错误) {
  // Every message ends the running worker, a stale one too.
  _分析线程运行中 = false;
  if (代次 == _分析请求代次) {
    if (!错误.isEmpty() || !结果) {
      _显示空状态(QStringLiteral("胆组排序刷新失败：") + 错误);
    } else {
      最近分析结果 = std::move(*结果);
      _显示分析结果(*最近分析结果);
      update_status(QStringLiteral("胆组排序已刷新"));
    }
  }
  if (_分析存在待处理请求) {
    _分析防抖定时器->start(0);
  }
}

void DanGroupSortingModule::_显示分析结果(const 胆组排序结果& 结果) {
  if (结果.列明细列表.empty()) {
    _显示空状态(结果.摘要);
    return;
  }
  范围标签->setText(QStringLiteral("统计数据：从 %1 到 %2，共 %3 期；位置：%4")
                        .arg(结果.起始期号, 结果.结束期号)
                        .arg(结果.实际期数)
                        .arg(结果.位置文本));
  摘要标签->setText(结果.摘要);
  const 胆组列明细* best_hit = &结果.列明细列表.front();
  const 胆组列明细* best_miss = best_hit;
  for (const 胆组列明细& column : 结果.列明细列表) {
    if (std::pair(column.连中数量, column.最近中数量) >
        std::pair(best_hit->连中数量, best_hit->最近中数量)) {
      best_hit = &column;
    }
    if (std::pair(column.连挂数量, column.最近挂数量) >
        std::pair(best_miss->连挂数量, best_miss->最近挂数量)) {
      best_miss = &column;
    }
  }
  连中标签->setText(QStringLiteral("%1 / %2").arg(best_hit->胆组名称).arg(best_hit->连中数量));
  连挂标签->setText(QStringLiteral("%1 / %2").arg(best_miss->胆组名称).arg(best_miss->连挂数量));
  组数标签->setText(QString::number(结果.列明细列表.size()));
  _填充表格(结果);
  update_auto_output();
}

void DanGroupSortingModule::_显示空状态(const QString& 文本) {
  最近分析结果.reset();
  范围标签->setText(文本);
  摘要标签->setText(文本);
  for (QLabel* label : {连中标签, 连挂标签, 组数标签}) {
    label->setText(QStringLiteral("-"));
  }
  双层表头->设置选中逻辑列(-1);
  明细表格->clear();
  明细表格->setRowCount(0);
  明细表格->setColumnCount(1);
  _设置双层表头({QStringLiteral("序号")}, {QStringLiteral("期号/胆码")});
  update_status(文本);
}

void DanGroupSortingModule::_设置双层表头(const QStringList& 顶部, const QStringList& 底部) {
  双层表头->设置表头文本(顶部, 底部);
  QStringList labels;
  for (qsizetype i = 0; i < std::max(顶部.size(), 底部.size()); ++i) {
    QString label = 顶部.value(i) + QLatin1Char('/') + 底部.value(i);
    if (label.startsWith(QLatin1Char('/'))) {
      label.remove(0, 1);
    } else if (label.endsWith(QLatin1Char('/'))) {
      label.chop(1);
    }
    labels << label;
  }
  明细表格->setHorizontalHeaderLabels(labels);
}

void DanGroupSortingModule::_填充表格(const 胆组排序结果& 结果) {
  const auto& columns = 结果.列明细列表;
  const int draws = static_cast<int>(结果.行记录列表.size());
  明细表格->setUpdatesEnabled(false);
  {
    const QSignalBlocker block(明细表格);
    双层表头->设置选中逻辑列(-1);
    明细表格->clear();
    明细表格->setRowCount(draws + static_cast<int>(k统计行名称.size()));
    明细表格->setColumnCount(1 + static_cast<int>(columns.size()));
    QStringList top{QStringLiteral("序号")};
    QStringList bottom{QStringLiteral("期号/胆码")};
    for (const 胆组列明细& column : columns) {
      top << QString::number(column.序号);
      bottom << column.胆组名称;
    }
    _设置双层表头(top, bottom);

    const QFontMetrics metrics(明细表格->font());
    int widest = metrics.horizontalAdvance(QStringLiteral("期号/胆码"));
    const QColor stat_background(统计行背景);
    // Oldest shown draw on top, the newest just above the statistics rows.
    for (int r = 0; r < draws; ++r) {
      const 胆组行记录& row = 结果.行记录列表[static_cast<std::size_t>(draws - 1 - r)];
      QString digits = row.开奖号码;
      digits.remove(QRegularExpression(QStringLiteral("\\s")));
      const QString text = digits.isEmpty() ? row.期号 : row.期号 + QLatin1Char('-') + digits;
      widest = std::max(widest, metrics.horizontalAdvance(text));
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignCenter);
      明细表格->setItem(r, 0, item);
    }
    const QColor hit_bg(中单元格背景), hit_fg(中单元格前景), miss_bg(挂单元格背景),
        miss_fg(挂单元格前景);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const 胆组列明细& column = columns[c];
      const int col = static_cast<int>(c) + 1;
      for (int r = 0; r < draws; ++r) {
        const std::size_t i = static_cast<std::size_t>(draws - 1 - r);
        const QString text = i < static_cast<std::size_t>(column.单元格文本列表.size())
                                 ? column.单元格文本列表[static_cast<qsizetype>(i)]
                                 : QString();
        const bool hit = i < column.命中列表.size() && column.命中列表[i];
        明细表格->setItem(r, col, 胆组单元格(text, hit ? hit_bg : miss_bg, hit ? hit_fg : miss_fg));
      }
      const std::array<int, 4> stats{column.连中数量, column.连挂数量, column.最近中数量,
                                     column.最近挂数量};
      for (std::size_t s = 0; s < stats.size(); ++s) {
        明细表格->setItem(
            draws + static_cast<int>(s), col,
            胆组单元格(QString::number(stats[s]), stat_background, QColor(主题配置::文本色)));
      }
    }
    for (int s = 0; s < k统计行名称.size(); ++s) {
      widest = std::max(widest, metrics.horizontalAdvance(k统计行名称[s]));
      明细表格->setItem(draws + s, 0,
                        胆组单元格(k统计行名称[s], stat_background, QColor(主题配置::主色浅)));
    }
    明细表格->setColumnWidth(0, std::max(176, std::min(320, widest + 24)));
    for (int col = 1; col < 明细表格->columnCount(); ++col) {
      明细表格->setColumnWidth(col, 72);
    }
    for (int r = 0; r < 明细表格->rowCount(); ++r) {
      明细表格->setRowHeight(r, 32);
    }
  }
  明细表格->setUpdatesEnabled(true);
  _应用表格整行显示边距();
  明细表格->scrollToBottom();
  明细表格->viewport()->update();
}

void DanGroupSortingModule::_应用表格整行显示边距() {
  if (_正在应用表格整行边距 || 明细表格 == nullptr || 明细表格->rowCount() == 0) {
    return;
  }
  QWidget* parent = 明细表格->parentWidget();
  if (parent == nullptr || parent->layout() == nullptr) {
    return;
  }
  _正在应用表格整行边距 = true;
  const QMargins margins = parent->layout()->contentsMargins();
  const int available = parent->height() - margins.top() - margins.bottom();
  if (available > 120) {
    int row_height = 明细表格->rowHeight(0);
    if (row_height <= 0) {
      row_height = 明细表格->verticalHeader()->defaultSectionSize();
    }
    if (row_height <= 0) {
      row_height = 32;
    }
    row_height = std::max(1, row_height);
    const int chrome = std::max(0, 明细表格->height() - 明细表格->viewport()->height());
    const int usable = std::max(row_height, available - chrome);
    const int visible = std::max(1, std::min(明细表格->rowCount(), usable / row_height));
    const int target = chrome + visible * row_height;
    if (target > 0) {
      明细表格->setFixedHeight(std::min(available, target));
    }
  }
  _正在应用表格整行边距 = false;
}

void DanGroupSortingModule::resizeEvent(QResizeEvent* event) {
  BaseModule::resizeEvent(event);
  if (明细表格 != nullptr) {
    // After the layout has given the matrix area its new size.
    QTimer::singleShot(0, this, [this] { _应用表格整行显示边距(); });
  }
}

void DanGroupSortingModule::handle_table_header_double_clicked(int column) {
  if (column <= 0 || !最近分析结果 || column > static_cast<int>(最近分析结果->列明细列表.size())) {
    return;
  }
  _加入并组序号(最近分析结果->列明细列表[static_cast<std::size_t>(column - 1)].序号);
  _选中胆组整列(column);
}

void DanGroupSortingModule::_选中胆组整列(int 列号) {
  明细表格->clearSelection();
  const QTableWidgetSelectionRange range(0, 列号, 明细表格->rowCount() - 1, 列号);
  明细表格->setRangeSelected(range, true);
  if (QItemSelectionModel* selection = 明细表格->selectionModel()) {
    selection->setCurrentIndex(明细表格->model()->index(0, 列号), QItemSelectionModel::NoUpdate);
  }
  双层表头->设置选中逻辑列(列号);
  明细表格->setFocus();
  明细表格->viewport()->update();
}

std::vector<int> DanGroupSortingModule::_解析序号输入(const QString& 文本, int 上限) {
  QString text = 文本;
  // The user's own separator reads back as one, whatever it is.
  const QString separator = _读取序号显示分隔符();
  if (!separator.trimmed().isEmpty()) {
    text.replace(separator, QStringLiteral(" "));
  }
  std::vector<int> out;
  for (long long value :
       号码排序::expand_intervals(号码排序::parse_intervals(text), std::max(0, 上限))) {
    out.push_back(static_cast<int>(value));
  }
  return out;
}

QString DanGroupSortingModule::_读取序号显示分隔符() {
  const QString separator = 读取单式大底分隔符();
  if (separator.trimmed().isEmpty() || separator.contains(QLatin1Char('\n')) ||
      separator.contains(QLatin1Char('\r')) || separator.contains(QLatin1Char('\t'))) {
    return QStringLiteral(" ");
  }
  return separator;
}

QString DanGroupSortingModule::_格式化序号列表文本(std::vector<int> 序号列表) {
  std::sort(序号列表.begin(), 序号列表.end());
  序号列表.erase(std::unique(序号列表.begin(), 序号列表.end()), 序号列表.end());
  QStringList parts;
  for (int index : 序号列表) {
    parts << QString::number(index);
  }
  return parts.join(_读取序号显示分隔符());
}

void DanGroupSortingModule::_加入并组序号(int 序号) {
  std::vector<int> indexes = _解析序号输入(序号输入框->text());
  const bool added = std::find(indexes.begin(), indexes.end(), 序号) == indexes.end();
  if (added) {
    indexes.push_back(序号);
  }
  const QString text = _格式化序号列表文本(indexes);
  if (text != 序号输入框->text()) {
    序号输入框->setText(text);  // the change requests an output
  } else {
    update_auto_output();
  }
  序号输入框->setFocus();
  序号输入框->setCursorPosition(static_cast<int>(text.size()));
  update_status(added ? QStringLiteral("已加入第%1组，当前序号：%2").arg(序号).arg(text)
                      : QStringLiteral("第%1组已在序号框中，当前序号：%2").arg(序号).arg(text));
}

std::vector<const 胆组列明细*> DanGroupSortingModule::_读取选中列明细() const {
  std::vector<const 胆组列明细*> out;
  if (!最近分析结果) {
    return out;
  }
  for (int index : _解析序号输入(序号输入框->text())) {
    for (const 胆组列明细& column : 最近分析结果->列明细列表) {
      if (column.序号 == index) {
        out.push_back(&column);
        break;
      }
    }
  }
  return out;
}

std::vector<int> DanGroupSortingModule::_读取命中组数列表(int 选中组数) const {
  const QString text = 中出几组输入框->text().trimmed();
  if (text.isEmpty()) {
    return {选中组数};
  }
  std::vector<int> counts = _解析序号输入(text, 选中组数);
  std::sort(counts.begin(), counts.end());
  return counts;
}

QString DanGroupSortingModule::_格式化出号号码文本(const QStringList& 号码列表) {
  return 格式化号码行(号码列表, 20);
}

void DanGroupSortingModule::_更新出号注数(int 注数) {
  提取注数标签->setText(QString::number(std::max(0, 注数)) + QStringLiteral("注"));
}

void DanGroupSortingModule::_设置出号结果(const QStringList& 号码列表) {
  最近出号号码列表 = 设置出号框号码(*提取结果框, *提取注数标签, 号码列表, 20);
}

void DanGroupSortingModule::update_auto_output() {
  if (自动显示号码复选框 == nullptr || _出号防抖定时器 == nullptr) {
    return;
  }
  ++_出号请求代次;
  if (!自动显示号码复选框->isChecked()) {
    _出号存在待处理请求 = false;
    _出号防抖定时器->stop();
    return;
  }
  _出号存在待处理请求 = true;
  _出号防抖定时器->start(出号防抖毫秒);
  update_status(QStringLiteral("正在准备最新自动出号…"));
}

void DanGroupSortingModule::start_output_worker() {
  if (!_出号存在待处理请求 || _出号线程运行中 || !最近分析结果) {
    return;  // waits for the running worker or the next matrix result
  }
  const int star = static_cast<int>(_读取位置索引列表().size());
  const std::vector<const 胆组列明细*> picked = _读取选中列明细();
  if (star == 0 || picked.empty()) {
    _出号存在待处理请求 = false;
    _设置出号结果({});
    update_status(QStringLiteral("请先输入或双击选择并组序号"));
    return;
  }
  const std::vector<int> matched = _读取命中组数列表(static_cast<int>(picked.size()));
  if (matched.empty()) {
    _出号存在待处理请求 = false;
    _设置出号结果({});
    update_status(QStringLiteral("命中几组不能超过已选并组数量"));
    return;
  }
  std::vector<std::vector<int>> groups;
  for (const 胆组列明细* column : picked) {
    groups.push_back(column->胆组数字);
  }
  const std::vector<int> hits = _读取中出个数列表();
  const bool repeated = 记重复选框->isChecked();
  const int generation = _出号请求代次;
  _出号存在待处理请求 = false;
  _出号线程运行中 = true;
  worker_thread.启动(
      k出号任务,
      [star, groups, hits, matched, repeated](const 取消令牌&) {
        QStringList numbers =
            calculate_combined_group_numbers(star, groups, hits, matched, repeated);
        QStringList condition;
        for (int count : matched) {
          condition << QString::number(count);
        }
        const QString status = QStringLiteral("已按%1个并组自动出号：命中%2组，共%3注")
                                   .arg(groups.size())
                                   .arg(condition.join(QLatin1Char(',')))
                                   .arg(numbers.size());
        return std::pair<QStringList, QString>(std::move(numbers), status);
      },
      [this, generation](std::pair<QStringList, QString> result) {
        _处理出号结果(generation, std::move(result), {});
      },
      [this, generation](std::exception_ptr error) {
        _处理出号结果(generation, std::nullopt,
                      后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void DanGroupSortingModule::_处理出号结果(int 代次,
                                          std::optional<std::pair<QStringList, QString>> 结果,
                                          const QString& 错误) {
  _出号线程运行中 = false;
  if (代次 == _出号请求代次) {
    if (!错误.isEmpty() || !结果) {
      update_status(QStringLiteral("自动出号失败：") + 错误);
    } else {
      _设置出号结果(结果->first);
      if (!结果->second.isEmpty()) {
        update_status(结果->second);
      }
    }
  }
  if (_出号存在待处理请求) {
    _出号防抖定时器->start(0);
  }
}

void DanGroupSortingModule::copy_output() {
  复制出号框文本(*this, *提取结果框, QStringLiteral("暂无可复制的出号结果"),
                 QStringLiteral("出号结果已复制"));
}

void DanGroupSortingModule::clear_output() {
  最近出号号码列表.clear();
  提取结果框->clear();
  _更新出号注数(0);
  update_status(QStringLiteral("已清空出号框"));
}

QString DanGroupSortingModule::_生成趋势分析位置名称(const std::vector<int>& 位置索引列表) {
  // The trend page names positions by index, whatever this lottery calls them.
  QString names;
  int kept = 0;
  for (int index : 位置索引列表) {
    if (index >= 0 && index < 号码排序::POSITION_NAMES.size()) {
      names += 号码排序::POSITION_NAMES[index];
      ++kept;
    }
  }
  return kept == 1 ? names + QStringLiteral("位") : names;
}

void DanGroupSortingModule::open_trend_chart() {
  const std::vector<int> positions = _读取位置索引列表();
  if (positions.empty()) {
    update_status(QStringLiteral("请先选择一个分析位置，再点击图"));
    return;
  }
  const QString position = _生成趋势分析位置名称(positions);
  if (position.isEmpty()) {
    update_status(QStringLiteral("当前分析位置暂时无法出图"));
    return;
  }
  打开号码包趋势图(*this, 提取结果框->toPlainText(),
                   {QStringLiteral("胆组排序"), static_cast<int>(positions.size()), position,
                    positions, QStringLiteral("出号框只支持纯号码列表，不能带组号、冒号或说明文字"),
                    当前彩种代码, 当前彩种名称});
}

void DanGroupSortingModule::copy_detail() {
  if (明细表格->rowCount() == 0) {
    update_status(QStringLiteral("暂无可复制的胆组排序表格"));
    return;
  }
  QApplication::clipboard()->setText(表格制表文本(*明细表格));
  update_status(QStringLiteral("胆组排序表格已复制"));
}

void DanGroupSortingModule::update_data(const QVariantMap& context) {
  const auto read =
      读取页面彩种上下文(*this, context, 已接收彩种上下文, 当前彩种代码, 当前彩种名称, {});
  if (!read) {
    _显示空状态(k等待上下文);
    return;
  }
  当前彩种代码 = read->代码;
  当前彩种名称 = read->名称;
  if (read->彩种变化) {
    _重建星级按钮状态();
    _重建位置按钮();
    _重建中出个数按钮();
  }
  _刷新分析(false);
}

void 注册胆组排序页面() {
  注册页面类(QStringLiteral("界面模块.胆组排序"), QStringLiteral("胆组排序"),
             页面工厂Of<胆组排序模块>());
}
