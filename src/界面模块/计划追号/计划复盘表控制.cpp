/*
 * Fills a five-column table with one row per cycle, archived ones first and the running one last,
 * and reacts to selecting, right-clicking and copying its rows. A refresh builds a new set of
 * cells for each row and swaps in the ones that differ from those on screen. The last column also
 * carries the uncut numbers and the run note as item data, which the selection and copy handlers
 * read back, so the table itself is their source. Those handlers address cells by column number
 * and depend on the column order set during the refresh.
 */
#include "界面模块/计划追号/计划复盘表控制.h"

#include "界面模块/主题配置.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划结果显示.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>

namespace 计划复盘表控制_cpp {

namespace 显示 = 计划结果显示;

// Base of the item data on column 4: +2 holds the uncut numbers, +3 the run note.
constexpr int 行角色 = Qt::UserRole;

// Keeps a copied cell inside its tab-separated field. Each character is replaced on its own, so a
// CR LF pair becomes two spaces.
QString 单行(QString text) {
  text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
  return text;
}

// Whether two cells show and carry the same.
bool 相同单元格(const QTableWidgetItem& a, const QTableWidgetItem& b) {
  if (a.flags() != b.flags()) return false;
  // These roles, with the flags above, cover everything a refresh sets on a cell. A further role
  // must be listed here too, or a change in it alone would be thrown away as unchanged.
  for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::ForegroundRole),
                         int(Qt::TextAlignmentRole), 行角色 + 2, 行角色 + 3}) {
    if (a.data(role) != b.data(role)) return false;
  }
  return true;
}

// A cell that changed replaces the old one; an unchanged cell keeps its
// item, so archived rows are not repainted on every draw.
void 放入单元格(QTableWidget& table, int row, int column, QTableWidgetItem* item) {
  const QTableWidgetItem* old = table.item(row, column);
  if (old != nullptr && 相同单元格(*old, *item)) {
    // The table never took this item, so it has to be freed here; setItem below takes ownership
    // and deletes the item it replaces.
    delete item;
    return;
  }
  table.setItem(row, column, item);
}

}  // namespace 计划复盘表控制_cpp

using namespace 计划复盘表控制_cpp;

计划复盘表控制::计划复盘表控制(计划页面数据接口& 数据, 计划页面部件接口& 部件,
                               计划页面协作接口& 协作, QTableWidget& table)
    : m_数据(数据), m_部件(部件), m_协作(协作), m_table(table) {}

QTableWidgetItem* 计划复盘表控制::表格项(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setForeground(QColor(主题配置::文本色));
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// Call once: a second call would connect every handler again and each would run twice per signal.
void 计划复盘表控制::连接控件() {
  QTableWidget* table = &m_table;
  connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &计划复盘表控制::handle_plan_table_header_clicked);
  connect(table, &QTableWidget::itemSelectionChanged, this,
          &计划复盘表控制::handle_plan_selection_changed);
  connect(table, &QWidget::customContextMenuRequested, this, &计划复盘表控制::右键菜单);
}

void 计划复盘表控制::右键菜单(const QPoint& pos) {
  QTableWidget* table = &m_table;
  const int row = table->rowAt(pos.y());
  // A right click outside the selection moves it to that row, while one inside keeps a multi-row
  // selection for copying. Below the last row rowAt gives -1 and the selection stays as it is.
  if (row >= 0 && !table->selectionModel()->isRowSelected(row, QModelIndex())) {
    table->clearSelection();
    table->selectRow(row);
  }
  if (table->selectionModel()->selectedRows().isEmpty()) {
    return;
  }
  auto* menu = new QMenu(table);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(QStringLiteral("复制")), &QAction::triggered, this,
          &计划复盘表控制::copy_selected_plan_table_rows);
  // popup returns at once, so the menu must live on the heap and delete itself on closing. The
  // position is in viewport coordinates, hence the mapping through the viewport.
  menu->popup(table->viewport()->mapToGlobal(pos));
}

void 计划复盘表控制::刷新(const std::vector<计划周期记录>& archived) {
  if (m_数据.延后显示()) {
    m_协作.结果().标记表格待刷新();
    return;
  }
  // The running cycle follows the archived ones.
  std::vector<计划周期记录> rows = archived;
  if (const 计划页签* tab = m_数据.当前页签数据(); tab != nullptr && tab->当前计划单) {
    rows.push_back(生成当前周期展示行(*tab->当前计划单, tab->追号轮次列表,
                                      m_协作.结果().取号文本(*tab->当前计划单)));
  }
  PlanTrackingView& v = m_部件.视图();
  QTableWidget* table = &m_table;
  const int previous = table->rowCount();
  {
    // Shrinking the table can drop selected rows; blocked signals keep the selection handler from
    // running on half-filled rows.
    const QSignalBlocker blocker(table);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      const 计划周期记录& record = rows[static_cast<std::size_t>(row)];
      auto* index = 表格项(QString::number(row + 1));
      auto* period = 表格项(record.计划期间.isEmpty() ? QStringLiteral("-") : record.计划期间);
      auto* deadline = 表格项(record.最终截止.isEmpty() ? QStringLiteral("-") : record.最终截止);
      // Read whole here when a narrow window shortens the column.
      deadline->setToolTip(record.最终截止);
      const QString result_text =
          record.计划结果.isEmpty() ? QStringLiteral("进行中") : record.计划结果;
      auto* result = 表格项(result_text);
      result->setForeground(QColor(显示::计划结果颜色(result_text)));
      result->setToolTip(record.命中规则);
      // The same text at three lengths: a limit of 160 for the cell, 600 for the tip, and uncut as
      // data for copying.
      auto* numbers = 表格项(显示::缩略文本(record.当前推荐号, 复盘单元格长度));
      numbers->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      numbers->setToolTip(显示::缩略文本(record.当前推荐号, 复盘提示长度));
      numbers->setData(行角色 + 2, record.当前推荐号);
      numbers->setData(行角色 + 3, record.运行说明);
      int column = 0;
      for (QTableWidgetItem* item : {index, period, deadline, result, numbers}) {
        放入单元格(*table, row, column++, item);
      }
    }
  }
  if (rows.empty()) {
    v.show_plan_empty_state(
        QStringLiteral("当前计划正在准备中，生成后会在这里显示周期和复盘结果。"));
    return;
  }
  v.show_plan_table();
  // Scrolls only when the row count changed, such as 7 to 8; a refresh that just updates cells
  // leaves the reader's position alone.
  if (previous != table->rowCount()) {
    table->scrollToBottom();
  }
}

void 计划复盘表控制::选中末行() {
  QTableWidget* table = &m_table;
  if (table->rowCount() > 0) {
    table->selectRow(table->rowCount() - 1);
  }
}

void 计划复盘表控制::handle_plan_selection_changed() {
  QTableWidget* table = &m_table;
  const QTableWidgetItem* item = table->currentItem();
  const int row = item == nullptr ? -1 : item->row();
  const std::optional<标准计划单>& current = m_协作.结果().当前计划();
  // The current item can outlive its selection, for example after a clear, so its row must also be
  // selected.
  if (row < 0 || !current || !table->selectionModel()->isRowSelected(row, {})) {
    return;
  }
  const QTableWidgetItem* result = table->item(row, 3);
  const QTableWidgetItem* deadline = table->item(row, 2);
  const QTableWidgetItem* numbers = table->item(row, 4);
  const 标准计划单& plan = *current;
  // The first non-empty text wins: the row's own note, then the current plan's risk hint, then its
  // analysis, then the fixed sentence below.
  QString risk = numbers == nullptr ? QString() : numbers->data(行角色 + 3).toString();
  if (risk.isEmpty()) risk = plan.风控提示;
  if (risk.isEmpty()) risk = plan.AI预测分析;
  m_部件.视图().信息栏().显示(
      {QStringLiteral("%1 / %2").arg(plan.彩种名称, plan.玩法名称),
       QStringLiteral("查看周期：") + (result == nullptr ? QStringLiteral("-") : result->text()),
       deadline == nullptr ? QStringLiteral("-") : deadline->text(),
       risk.isEmpty() ? QStringLiteral("当前方案暂无额外风险提示。") : risk});
}

void 计划复盘表控制::handle_plan_table_header_clicked(int logical_index) {
  if (logical_index != 0) {
    return;
  }
  QTableWidget* table = &m_table;
  if (table->rowCount() == 0) {
    m_部件.更新状态(QStringLiteral("当前计划复盘表没有可选择的内容"));
    return;
  }
  // Selecting all needs a current cell first, because the selection handler returns early without
  // one; the information bar then follows the first row.
  table->setCurrentCell(0, 0);
  table->selectAll();
  m_部件.更新状态(QStringLiteral("已全选计划复盘表，共 %1 行").arg(table->rowCount()));
}

void 计划复盘表控制::copy_selected_plan_table_rows() {
  QTableWidget* table = &m_table;
  QList<int> rows;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
    rows.append(index.row());
  }
  // The selection model promises no row order, so sorting makes the copy run from top to bottom as
  // on screen.
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty()) {
    m_部件.更新状态(QStringLiteral("请先选择要复制的计划复盘记录"));
    return;
  }
  QStringList lines;
  QStringList header;
  for (int column = 0; column < table->columnCount(); ++column) {
    header.append(table->horizontalHeaderItem(column)->text());
  }
  lines.append(header.join(u'\t'));
  for (int row : rows) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
      const QTableWidgetItem* item = table->item(row, column);
      QString text = item == nullptr ? QString() : item->text();
      if (column == 4 && item != nullptr) {
        // The cell shows shortened numbers, so the copy takes the full ones from the item data.
        text = item->data(行角色 + 2).toString();
      }
      cells.append(单行(text));
    }
    lines.append(cells.join(u'\t'));
  }
  QApplication::clipboard()->setText(lines.join(u'\n'));
  // Counts records without the header line: three chosen rows put four lines on the clipboard and
  // report 3.
  m_部件.更新状态(QStringLiteral("已复制计划复盘表，共 %1 行").arg(rows.size()));
}
