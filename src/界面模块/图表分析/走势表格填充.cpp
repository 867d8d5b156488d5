/*
 * Writes a finished table model into three stacked tables: header, data and summary. The tables
 * are first emptied and resized to the same columns and widths, then filled, and finally brought
 * to one horizontal position so their columns line up. Painting of the data table is held back
 * until its cells and trend lines are in place.
 */
#include "界面模块/图表分析/走势表格填充.h"

#include "界面模块/通用组件/table_view_utils.h"

#include <QAbstractItemModel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

void 重置走势子表格(const 走势表格部件& 部件, const 走势表格模型& 模型) {
  const int columns = static_cast<int>(模型.列宽.size());
  // Listed in the order of the loop below: header, data, summary.
  const int rows[] = {2, static_cast<int>(模型.数据行.size()), 3};
  int i = 0;
  for (QTableWidget* part : {部件.表头, static_cast<QTableWidget*>(部件.数据), 部件.汇总}) {
    part->clearSpans();
    // Going through zero rows discards the old items, so no cell of the previous model survives.
    part->setRowCount(0);
    part->setColumnCount(columns);
    part->setRowCount(rows[i++]);
    for (int c = 0; c < columns; ++c) {
      part->setColumnWidth(c, 模型.列宽[static_cast<std::size_t>(c)]);
    }
  }
}

void 填充走势表头(QTableWidget* 表头, const 走势分区列表& 分区列表) {
  using C = 走势图配色;
  int start = 0;
  for (const 走势分区& p : 分区列表) {
    const int width = static_cast<int>(p.列名.size());
    设置走势单元格(表头, 0, start, p.分区名称, C::表头背景色, C::表头前景色, true);
    // Qt refuses a span of a single cell with a warning.
    if (width > 1) {
      表头->setSpan(0, start, 1, width);
    }
    for (int c = 0; c < width; ++c) {
      设置走势单元格(表头, 1, start + c, p.列名[c], C::表头列背景色, C::表头列前景色, true);
    }
    start += width;
  }
  表头->setRowHeight(0, 31);
  表头->setRowHeight(1, 27);
}

}  // namespace

void 填充走势表格(const 走势表格部件& 部件, const 走势表格模型& 模型) {
  QTableWidget* header = 部件.表头;
  走势折线表格* data = 部件.数据;
  QTableWidget* summary = 部件.汇总;
  data->setUpdatesEnabled(false);
  重置走势子表格(部件, 模型);
  填充走势表头(header, 模型.分区列表);
  auto fill = [](QTableWidget* table, int r, const std::vector<走势单元格>& cells) {
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      const 走势单元格& cell = cells[static_cast<std::size_t>(c)];
      // Cells that are not hits get the default hit colour in place of their own dot colour.
      设置走势单元格(table, r, c, cell.文本, cell.背景色, cell.前景色, cell.加粗, cell.命中,
                     cell.命中 ? cell.圆点色 : 走势图配色::命中默认,
                     cell.圆球 ? 命中样式圆球 : 命中样式高亮, cell.提示);
    }
  };
  for (int r = 0; r < static_cast<int>(模型.数据行.size()); ++r) {
    data->setRowHeight(r, 38);
  }
  {
    // Nothing is on screen while the items go in: a change signal per cell
    // would only make the view recompute rectangles it repaints below anyway.
    const QSignalBlocker quiet(data->model());
    for (int r = 0; r < static_cast<int>(模型.数据行.size()); ++r) {
      fill(data, r, 模型.数据行[static_cast<std::size_t>(r)]);
    }
  }
  data->viewport()->update();
  for (int r = 0; r < static_cast<int>(模型.汇总行.size()); ++r) {
    summary->setRowHeight(r, 26);
    fill(summary, r, 模型.汇总行[static_cast<std::size_t>(r)]);
    // The first two columns become one cell that shows the text of column 0.
    summary->setSpan(r, 0, 1, 2);
  }
  for (QTableWidget* part : {header, static_cast<QTableWidget*>(data), summary}) {
    enable_whole_row_display(part)->apply();
  }
  const int scroll = data->horizontalScrollBar()->value();
  header->horizontalScrollBar()->setValue(scroll);
  summary->horizontalScrollBar()->setValue(scroll);
  折线数据列表 lines;
  for (const 走势折线& line : 模型.折线列表) {
    lines.emplace_back(line.点, line.颜色);
  }
  data->设置折线数据(std::move(lines));
  // Re-enabling updates repaints the table, now with the new lines.
  data->setUpdatesEnabled(true);
  data->scrollToBottom();
}
