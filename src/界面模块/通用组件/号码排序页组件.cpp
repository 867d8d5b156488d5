/*
 * Creates the widgets the sorting pages are made of and later fills or resets them. The builders
 * hand out raw pointers to widgets owned by their Qt parents, so callers keep the pointers but
 * delete nothing. 创建号码排序左栏 has to come first, since 添加出号区 appends to the column it returns. The
 * table starts bare and then switches between 填充号码排序表格 and 显示号码排序空表. Nothing is remembered here
 * between calls.
 */
#include "界面模块/通用组件/号码排序页组件.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/出号框工具.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// Returns the frame and, through `layout`, the box layout installed on it. The frame still has to
// be placed in an outer layout by the caller.
QFrame* 创建排序内框(QWidget* parent, QVBoxLayout** layout) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("innerPanel"));
  *layout = new QVBoxLayout(frame);
  (*layout)->setContentsMargins(10, 8, 10, 8);
  (*layout)->setSpacing(8);
  return frame;
}

QPushButton* 创建轻量按钮(const QString& text, QWidget* parent, bool 手形光标) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("lightToolButton"));
  if (手形光标) {
    button->setCursor(Qt::PointingHandCursor);
  }
  return button;
}

号码排序左栏 创建号码排序左栏(QWidget* parent, const 号码排序页外观& 外观) {
  号码排序左栏 out;
  out.框 = new QFrame(parent);
  out.框->setObjectName(外观.左栏名);
  out.框->setFixedWidth(330);
  out.列 = new QVBoxLayout(out.框);
  out.列->setContentsMargins(10, 10, 10, 10);
  out.列->setSpacing(10);
  auto* title = new QLabel(外观.标题, out.框);
  title->setObjectName(QStringLiteral("panelTitle"));
  out.列->addWidget(title);

  QVBoxLayout* positions = nullptr;
  QFrame* panel = 创建排序内框(out.框, &positions);
  auto* head = new QHBoxLayout();
  // Without a value the layout keeps the spacing given by the widget style.
  if (外观.位置头间距) {
    head->setSpacing(*外观.位置头间距);
  }
  auto* section = new QLabel(QStringLiteral("位置选择"), panel);
  section->setObjectName(QStringLiteral("sectionLabel"));
  head->addWidget(section);
  head->addStretch(1);
  out.全选按钮 = new QPushButton(QStringLiteral("全选"), panel);
  out.全清按钮 = new QPushButton(QStringLiteral("全清"), panel);
  for (QPushButton* button : {out.全选按钮, out.全清按钮}) {
    button->setObjectName(QStringLiteral("compactButton"));
    button->setFixedSize(46, 24);
    if (外观.手形光标) {
      button->setCursor(Qt::PointingHandCursor);
    }
    head->addWidget(button);
  }
  positions->addLayout(head);
  // Left empty here; the page puts its position boxes into it through the returned pointer.
  out.位置网格 = new QGridLayout();
  out.位置网格->setHorizontalSpacing(8);
  out.位置网格->setVerticalSpacing(6);
  positions->addLayout(out.位置网格);
  out.任选复选框 = new QCheckBox(QStringLiteral("任选"), panel);
  // Set before anyone can connect to the box, so the initial state triggers no handler.
  out.任选复选框->setChecked(外观.任选选中);
  out.任选复选框->setToolTip(外观.任选提示);
  positions->addWidget(out.任选复选框);
  out.列->addWidget(panel);
  return out;
}

出号动作行 创建出号动作行(QWidget* parent, const 号码排序页外观& 外观) {
  出号动作行 out;
  out.行 = new QHBoxLayout();
  out.行->setSpacing(8);
  out.生成按钮 = 创建轻量按钮(QStringLiteral("号码生成"), parent, 外观.手形光标);
  out.生成按钮->setFixedHeight(32);
  out.自动生成复选框 = new QCheckBox(QStringLiteral("开奖后自动生成号码"), parent);
  out.数量标签 = new QLabel(QStringLiteral("0注"), parent);
  out.数量标签->setObjectName(QStringLiteral("countLabel"));
  // A fixed width keeps the row from shifting as the count gains digits.
  out.数量标签->setFixedWidth(52);
  out.数量标签->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  out.行->addWidget(out.生成按钮);
  out.行->addWidget(out.自动生成复选框, 1);
  out.行->addWidget(out.数量标签);
  return out;
}

出号区 添加出号区(const 号码排序左栏& 左栏, const 号码排序页外观& 外观) {
  出号区 out;
  out.号码框 = new ExternalNumberTextEdit(左栏.框);
  out.号码框->setObjectName(QStringLiteral("externalNumberHandleBox"));
  out.号码框->setAccessibleName(外观.号码框名称);
  out.号码框->setPlaceholderText(QStringLiteral("生成后的号码会显示在这里"));
  out.号码框->setLineWrapMode(QTextEdit::NoWrap);
  out.号码框->setAcceptRichText(false);
  // Appended to the end of the left column, so panels meant to stand above it must be added
  // earlier. The stretch of 1 gives the box the column's spare height.
  左栏.列->addWidget(out.号码框, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  out.复制按钮 = 创建轻量按钮(QStringLiteral("复制号码"), 左栏.框, 外观.手形光标);
  out.清空按钮 = 创建轻量按钮(QStringLiteral("清空"), 左栏.框, 外观.手形光标);
  out.出图按钮 = 创建轻量按钮(QStringLiteral("图"), 左栏.框, 外观.手形光标);
  out.出图按钮->setToolTip(QStringLiteral("按出号框里的号码打开趋势分析图。"));
  for (QPushButton* button : {out.复制按钮, out.清空按钮, out.出图按钮}) {
    buttons->addWidget(button);
  }
  左栏.列->addLayout(buttons);
  return out;
}

// Fills 映射 with one button per level and returns a row that has no parent until the caller adds it
// to a layout. No button is checked here, so the caller must choose the initial one.
QHBoxLayout* 创建星级按钮行(QWidget* parent, const QMap<int, QString>& 星级名称,
                            QMap<int, QPushButton*>& 映射, bool 手形光标,
                            const std::function<void(int)>& 点击) {
  auto* stars = new QHBoxLayout();
  stars->setSpacing(12);
  auto* group = new QButtonGroup(parent);
  group->setExclusive(true);
  for (auto it = 星级名称.constBegin(); it != 星级名称.constEnd(); ++it) {
    auto* button = new QPushButton(it.value(), parent);
    button->setCheckable(true);
    button->setFixedSize(76, 30);
    if (手形光标) {
      button->setCursor(Qt::PointingHandCursor);
    }
    button->setStyleSheet(数字分析组件::排序星级按钮样式());
    const int level = it.key();
    // Listens to clicked rather than toggled, so checking a button from code does not call 点击.
    QObject::connect(button, &QPushButton::clicked, parent, [点击, level] { 点击(level); });
    group->addButton(button, level);
    映射.insert(level, button);
    stars->addWidget(button);
  }
  stars->addStretch(1);
  return stars;
}

// Walks the levels in ascending key order and gives 缺省 when nothing is checked or the map is
// empty.
int 读取选中星级(const QMap<int, QPushButton*>& 映射, int 缺省) {
  for (auto it = 映射.constBegin(); it != 映射.constEnd(); ++it) {
    if (it.value()->isChecked()) {
      return it.key();
    }
  }
  return 缺省;
}

QTableWidget* 创建号码排序表格(QWidget* parent, const QString& 名称, int 行高) {
  auto* table = new QTableWidget(0, 1, parent);
  table->setObjectName(名称);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setAlternatingRowColors(false);
  table->verticalHeader()->setDefaultSectionSize(行高);
  // The minimum is lowered as well, because a larger minimum from the style would override 行高.
  table->verticalHeader()->setMinimumSectionSize(行高);
  table->horizontalHeader()->setFixedHeight(30);
  table->horizontalHeader()->setSectionsClickable(true);
  table->horizontalHeader()->setSortIndicatorShown(true);
  table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  enable_whole_row_display(table, 行高);
  return table;
}

namespace {

QTableWidgetItem* 排序居中项(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

}  // namespace

// Rebuilds columns and rows from scratch and shows the rows in the order of 行列表, which the caller
// has already sorted. 号码 and 数值 are dereferenced, so every row must refer to data that exists
// during the call.
void 填充号码排序表格(QTableWidget& 表格, const 号码排序表格布局& 布局,
                      const std::vector<号码排序行>& 行列表) {
  const QStringList& headers = 布局.表头;
  // Painting stays off until all cells are set, so a long table is not redrawn piece by piece.
  表格.setUpdatesEnabled(false);
  表格.setRowCount(0);
  表格.setColumnCount(static_cast<int>(headers.size()));
  表格.setHorizontalHeaderLabels(headers);
  QHeaderView* header = 表格.horizontalHeader();
  // Interactive mode lets the widths set below take effect; stretched or content-sized sections
  // would ignore them.
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < headers.size(); ++c) {
    // Option columns grow with their header: three characters give 18 * 3 + 18 = 72, the minimum,
    // and four give 90. The first, second and last columns have their own widths.
    const int width = c == 0   ? 48
                      : c == 1 ? 布局.号码列宽
                      : c == headers.size() - 1
                          ? 72
                          : std::max(72, 18 * static_cast<int>(headers[c].size()) + 18);
    表格.setColumnWidth(c, width);
  }
  const int rows = static_cast<int>(行列表.size());
  // Three headers are not options: index, number and the closing 任选. Seven headers thus mean four
  // options.
  const int options = static_cast<int>(headers.size()) - 3;
  表格.setRowCount(rows);
  const QColor rank_background(QStringLiteral("#29331a"));
  const QColor rank_text(主题配置::强调色);
  const QColor number_text(主题配置::主色浅);
  for (int r = 0; r < rows; ++r) {
    const 号码排序行& row = 行列表[static_cast<std::size_t>(r)];
    表格.setRowHeight(r, 布局.行高);
    QTableWidgetItem* rank = 排序居中项(QString::number(r));
    rank->setBackground(rank_background);
    rank->setForeground(rank_text);
    表格.setItem(r, 0, rank);
    QTableWidgetItem* number = 排序居中项(*row.号码);
    number->setForeground(number_text);
    表格.setItem(r, 1, number);
    const std::vector<int>& values = *row.数值;
    // The loop runs one step past the options, and that last step writes 任选值. With four options, o
    // = 0 to 3 fill columns 2 to 5 and o = 4 fills column 6. An option missing from 数值 shows 0.
    for (int o = 0; o <= options; ++o) {
      const int value =
          o < options
              ? (o < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(o)] : 0)
              : row.任选值;
      QTableWidgetItem* item = 排序居中项(QString::number(value));
      item->setData(Qt::UserRole, value);
      表格.setItem(r, 2 + o, item);
    }
  }
  // Only places the arrow and does not emit sectionClicked, so the page's header handler is not
  // called. A negative 排序列 puts the arrow on column 0.
  header->setSortIndicator(std::max(0, 布局.排序列), 布局.顺序);
  表格.setUpdatesEnabled(true);
  enable_whole_row_display(&表格)->apply();
}

// Leaves one column headed 暂无数据. The fill function sets its own columns again, so the two can
// follow each other in any order.
void 显示号码排序空表(QTableWidget& 表格) {
  表格.setRowCount(0);
  表格.setColumnCount(1);
  表格.setHorizontalHeaderLabels({QStringLiteral("暂无数据")});
  enable_whole_row_display(&表格)->apply();
}

void 设置全部位置(const 位置复选框列表& 复选框, QCheckBox* 任选, bool 选中) {
  for (const auto& [name, box] : 复选框) {
    // Blocked signals keep toggled handlers from running once per box, so the caller must do any
    // follow-up itself after the call. Each blocker ends with its loop pass.
    const QSignalBlocker block(box);
    box->setChecked(选中);
  }
  const QSignalBlocker block(任选);
  任选->setChecked(选中);
}

// Prefers the option named by the sort column, then the first checked box that matches an option,
// then the first option. A sort column such as 号码 that names no option thus falls through to the
// boxes, and only an empty option list gives nullopt.
std::optional<号码排序::PositionOption> 读取出图位置选项(
    const std::vector<号码排序::PositionOption>& 选项列表, const QString& 排序列名,
    const 位置复选框列表& 复选框) {
  for (const 号码排序::PositionOption& option : 选项列表) {
    if (option.name == 排序列名) {
      return option;
    }
  }
  for (const auto& [name, box] : 复选框) {
    if (!box->isChecked()) {
      continue;
    }
    for (const 号码排序::PositionOption& option : 选项列表) {
      if (option.name == name) {
        return option;
      }
    }
  }
  if (!选项列表.empty()) {
    return 选项列表.front();
  }
  return std::nullopt;
}

// Box, label and return value all come from the same distinct list: "12", "34", "12" shows "12
// 34", reads 2注 and returns two numbers. 每行 must be above zero for 格式化号码行.
QStringList 设置出号框号码(QTextEdit& 号码框, QLabel& 数量标签, const QStringList& 号码列表,
                           int 每行) {
  QStringList unique = 去除重复号码(号码列表);
  号码框.setUpdatesEnabled(false);
  号码框.setPlainText(格式化号码行(unique, 每行));
  号码框.setUpdatesEnabled(true);
  数量标签.setText(QString::number(unique.size()) + QStringLiteral("注"));
  return unique;
}
