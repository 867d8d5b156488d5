/*
 * Builds the themed pieces of status pages: a page frame with a scrolling column, titled cards,
 * badges, metric blocks and read-only tables. For tables, the shared column lists turn typed
 * records into rows of text, and every filled table ends in the one non-template fill function
 * here. Text from outside is cleaned as it enters a data cell or a plain-text label. Widgets made
 * without a parent belong to the caller until a layout or parent takes them.
 */
#include "界面模块/通用组件/数据状态表格.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "网络数据平台/中央数据服务状态.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace 数据状态表格 {

// The pointers in the returned frame are only handles: the button belongs to the page and the
// content widget to the scroll area, so they stay valid no longer than the page does.
页面框架 搭建页面框架(QWidget* page, QVBoxLayout* main_layout, const QString& title,
                      const QString& note) {
  页面框架 frame;
  page->setStyleSheet(主题配置::页面背景样式());
  main_layout->setContentsMargins(14, 12, 14, 12);
  main_layout->setSpacing(10);
  auto* top = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->setSpacing(4);
  auto* heading = new QLabel(title, page);
  heading->setStyleSheet(主题配置::标题文字样式(22) + QStringLiteral("padding-bottom: 2px;"));
  titles->addWidget(heading);
  auto* description = new QLabel(note, page);
  description->setWordWrap(true);
  description->setStyleSheet(主题配置::说明文字样式(13));
  titles->addWidget(description);
  top->addLayout(titles, 1);
  frame.刷新按钮 = new QPushButton(QStringLiteral("刷新状态"), page);
  frame.刷新按钮->setFixedWidth(118);
  frame.刷新按钮->setStyleSheet(主题配置::主按钮样式());
  top->addWidget(frame.刷新按钮, 0, Qt::AlignTop);
  main_layout->addLayout(top);
  auto* scroll = new QScrollArea(page);
  // The content widget follows the viewport's width; without this it would keep its own size and
  // wrapped text would not adapt.
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(主题配置::图表滚动区样式());
  frame.内容区 = new QWidget(scroll);
  frame.内容列 = new QVBoxLayout(frame.内容区);
  frame.内容列->setContentsMargins(0, 0, 0, 0);
  frame.内容列->setSpacing(12);
  // The content widget needs its layout before it is handed over: Qt does not show a scroll area's
  // widget whose layout is added afterwards.
  scroll->setWidget(frame.内容区);
  main_layout->addWidget(scroll, 1);
  return frame;
}

// Margins are read as left, top, right, bottom, and a missing entry counts as 0: {12, 8} gives 12
// on the left, 8 on top and none elsewhere. The card has no parent yet, and the returned column
// already holds the title, so content added to it lands below.
std::pair<QFrame*, QVBoxLayout*> 创建卡片(const QString& title, int title_size, QList<int> margins,
                                          int spacing) {
  auto* card = new QFrame();
  // Matched by property, not by class: a bare "QFrame" rule would also box
  // every label inside (QLabel is a QFrame).
  card->setProperty("statusCard", true);
  card->setStyleSheet(主题配置::面板样式(QStringLiteral("QFrame[statusCard=\"true\"]")));
  // Vertically the size hint is the lower limit, so a crowded page scrolls instead of squashing
  // its cards.
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(margins.value(0), margins.value(1), margins.value(2),
                             margins.value(3));
  column->setSpacing(spacing);
  auto* heading = new QLabel(title, card);
  heading->setObjectName(QStringLiteral("cardTitle"));
  heading->setStyleSheet(主题配置::标题文字样式(title_size));
  column->addWidget(heading);
  return {card, column};
}

// Lets the column template in the header translate codes without pulling the lottery configuration
// into every page that includes it.
QString 彩种名称文本(const QString& code) { return 获取彩种名称(code); }

QTableWidget* 创建表格(const QStringList& headers, bool stretch_all, QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setColumnCount(static_cast<int>(headers.size()));
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setAlternatingRowColors(true);
  table->verticalHeader()->setVisible(false);
  table->setStyleSheet(主题配置::开奖数据表格样式());
  if (stretch_all) {
    table->setWordWrap(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  } else {
    // Only the last column takes the spare width, so a long text belongs there.
    table->horizontalHeader()->setStretchLastSection(true);
  }
  return table;
}

// Both lists are built once, on the first call, and live until the program ends, so the reference
// may be kept. Create and fill a table with the same range: cells are placed by position, so full
// rows under the six brief headers would put the note under the time header and drop the time.
const std::vector<表格列<本地同步状态记录>>& 同步状态列(列范围 range) {
  using 列 = 表格列<本地同步状态记录>;
  static const auto columns = [](bool full) {
    std::vector<列> list = {
        {QStringLiteral("彩种"), &本地同步状态记录::彩种代码, 单元格显示::彩种名称},
        {QStringLiteral("本地最新期号"), &本地同步状态记录::最新本地期号},
        {QStringLiteral("服务器最新期号"), &本地同步状态记录::最新服务器期号},
        {QStringLiteral("本地记录数"), &本地同步状态记录::本地记录数},
        {QStringLiteral("状态"), &本地同步状态记录::最近同步状态}};
    if (full) {
      // Inserted before the time, so the time is the last column in both ranges.
      list.push_back({QStringLiteral("说明"), &本地同步状态记录::最近同步说明});
    }
    list.push_back({QStringLiteral("同步时间"), &本地同步状态记录::最近同步时间});
    return list;
  };
  static const std::vector<列> brief = columns(false);
  static const std::vector<列> full = columns(true);
  return range == 列范围::完整 ? full : brief;
}

// Works like the sync-state list, with eight columns in brief and nine in full; the error text
// stays last in both, where it gets the spare width of a table that stretches only its last
// column.
const std::vector<表格列<开奖数据下载记录项>>& 下载记录列(列范围 range) {
  using 列 = 表格列<开奖数据下载记录项>;
  static const auto columns = [](bool full) {
    std::vector<列> list = {
        {QStringLiteral("时间"), &开奖数据下载记录项::结束时间},
        {QStringLiteral("彩种"), &开奖数据下载记录项::彩种代码, 单元格显示::彩种名称},
        {QStringLiteral("模式"), &开奖数据下载记录项::下载模式},
        {QStringLiteral("状态"), &开奖数据下载记录项::运行状态},
        {QStringLiteral("新增"), &开奖数据下载记录项::新增条数},
        {QStringLiteral("相同"), &开奖数据下载记录项::相同条数},
        {QStringLiteral("冲突"), &开奖数据下载记录项::冲突条数}};
    if (full) {
      list.push_back({QStringLiteral("无效"), &开奖数据下载记录项::无效条数});
    }
    list.push_back({QStringLiteral("错误"), &开奖数据下载记录项::错误信息});
    return list;
  };
  static const std::vector<列> brief = columns(false);
  static const std::vector<列> full = columns(true);
  return range == 列范围::完整 ? full : brief;
}

namespace {
QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}
}  // namespace

// The table must already have its columns, because their count decides how many cells are written:
// a shorter row is padded with empty cells and surplus texts are dropped. The result is 0 when
// only the placeholder row shows, so callers can tell it from real data.
int 填充表格(QTableWidget* table, const std::vector<QStringList>& rows, const QString& empty_text) {
  table->clearContents();
  // Removes earlier rows, a placeholder included, so that each insert below appends at the end.
  table->setRowCount(0);
  int filled = 0;
  for (const QStringList& row : rows) {
    table->insertRow(filled);
    for (int c = 0; c < table->columnCount(); ++c) {
      // Server and error texts are outside input: one plain line, cut.
      table->setItem(filled, c, cell(净化外部文本(row.value(c), 300)));
    }
    ++filled;
  }
  if (filled == 0) {
    table->setRowCount(1);
    table->setItem(0, 0, cell(empty_text));
    // The remaining cells get empty items too, so the placeholder row has the same alignment and
    // flags across its width.
    for (int c = 1; c < table->columnCount(); ++c) {
      table->setItem(0, c, cell(QString()));
    }
  }
  // Row heights are measured from the cell contents, so this has to follow the filling.
  table->resizeRowsToContents();
  // Only whole rows show; the guard is installed once and re-applied per fill.
  enable_whole_row_display(table)->apply();
  return filled;
}

QLabel* 创建状态徽标(const QString& title, const QString& state, const QString& background) {
  // Only a truly empty state becomes "-"; one made of blanks is shown as it is, unlike in a metric
  // block.
  const QString shown = state.isEmpty() ? QStringLiteral("-") : state;
  auto* badge = new QLabel(title + QStringLiteral("：") + shown);
  badge->setObjectName(QStringLiteral("stateBadge"));
  badge->setTextFormat(Qt::PlainText);
  // The background goes into the style sheet unchanged, so it must be a colour that style sheets
  // accept. Each arg call fills the lowest markers left: the two strings take %1 and %2, then the
  // radius takes %3.
  badge->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: 7px 12px; "
                     "font-size: 13px; font-weight: bold; }")
          .arg(主题配置::文本色, background)
          .arg(主题配置::圆角小));
  return badge;
}

QFrame* 创建指标块(const QString& title, const QString& value, int value_size) {
  auto* block = new QFrame();
  block->setObjectName(QStringLiteral("metricBlock"));
  // Selected by object name, so the border does not also appear around the labels inside, which
  // are frames themselves.
  block->setStyleSheet(
      QStringLiteral(
          "QFrame#metricBlock { background: %1; border: 1px solid %2; border-radius: %3px; }")
          .arg(主题配置::输入框色, 主题配置::边框色)
          .arg(主题配置::圆角小));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(10, 8, 10, 8);
  column->setSpacing(4);
  auto* heading = new QLabel(title, block);
  heading->setStyleSheet(主题配置::说明文字样式(12));
  column->addWidget(heading);
  // Trimming only decides whether the value counts as empty; the untrimmed value is what goes on
  // to the label, which cleans and cuts it.
  auto* shown = 创建纯文本标签(value.trimmed().isEmpty() ? QStringLiteral("-") : value,
                               主题配置::标题文字样式(value_size), block);
  shown->setObjectName(QStringLiteral("metricValue"));
  column->addWidget(shown);
  return block;
}

// Empties the layout but keeps it, so it can be filled again; null is ignored.
void 清空布局(QLayout* layout) {
  if (layout == nullptr) {
    return;
  }
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QLayout* nested = item->layout()) {
      // Deleting a nested layout does not delete the widgets it manages, so they must be taken out
      // first.
      清空布局(nested);
    }
    if (QWidget* widget = item->widget()) {
      // Deletion waits for the event loop; hidden at once, the old widget cannot show through the
      // new content meanwhile. The delay also lets a button inside the layout trigger the clearing
      // from its own click.
      widget->hide();
      widget->deleteLater();
    }
    // The taken item is ours to free. For a nested layout the item is the layout itself; for a
    // widget it is just the wrapper.
    delete item;
  }
}

// The format is fixed to plain text, so tags in the text show literally instead of being rendered.
QLabel* 创建纯文本标签(const QString& text, const QString& style, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(净化外部文本(text, 500));
  label->setWordWrap(true);
  label->setStyleSheet(style);
  return label;
}

}  // namespace 数据状态表格
