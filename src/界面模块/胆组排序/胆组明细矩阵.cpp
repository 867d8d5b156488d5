/*
 * Shows a sort result as a table with a two-line header, one column per number group, one row per
 * draw and four statistics rows at the bottom. A result first updates a few hidden summary labels,
 * then fills the table, and last trims the table height to whole rows. The header paints its own
 * texts and highlight, so these are set beside the table's normal labels and must be reset
 * whenever the columns change. An empty result leaves the display untouched; showing the empty
 * state is a separate call.
 */
#include "界面模块/胆组排序/胆组明细矩阵.h"

#include "界面模块/主题配置.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace 胆组明细矩阵_detail {

// The order must match the stats array in 填充表格, which places its values by the same index. The
// number of names also decides how many rows are added below the draws.
const QStringList k统计行名称{QStringLiteral("连中数量"), QStringLiteral("连挂数量"),
                              QStringLiteral("最近中数量"), QStringLiteral("最近挂数量")};

// The item is created without an owner; the table takes it over when the caller passes it to
// setItem.
QTableWidgetItem* 胆组单元格(const QString& text, const QColor& background,
                             const QColor& foreground) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setBackground(background);
  item->setForeground(foreground);
  return item;
}

}  // namespace 胆组明细矩阵_detail

using namespace 胆组明细矩阵_detail;

// A header created by hand is not clickable by default, unlike the one QTableWidget makes for
// itself, so this is switched on explicitly. The fixed height keeps room for both text lines.
DanGroupHeader::DanGroupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setDefaultAlignment(Qt::AlignCenter);
  setSectionsClickable(true);
  setMinimumHeight(表头高度);
  setFixedHeight(表头高度);
}

// Repaints through the viewport, since that is the widget on which a QHeaderView draws its
// sections.
void DanGroupHeader::设置表头文本(const QStringList& 顶部, const QStringList& 底部) {
  m_top = 顶部;
  m_bottom = 底部;
  viewport()->update();
}

// Pass -1 for no highlight; no painted section has a negative index.
void DanGroupHeader::设置选中逻辑列(int logical_index) {
  m_selected = logical_index;
  viewport()->update();
}

QSize DanGroupHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(表头高度);
  return size;
}

// Replaces the standard painting completely, so the model's header labels do not appear on screen.
// For a section at top 0 with height 60 the middle is 30: the upper text gets y 4 with height 24,
// the lower one y 34 with height 23. The max calls keep both areas at least one pixel high. A
// column without a text gets an empty string.
void DanGroupHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) {
    return;
  }
  const QString top = logicalIndex < m_top.size() ? m_top[logicalIndex] : QString();
  const QString bottom = logicalIndex < m_bottom.size() ? m_bottom[logicalIndex] : QString();
  const int mid = rect.top() + rect.height() / 2;
  const QRect top_area(rect.left() + 1, rect.top() + 4, rect.width() - 2,
                       std::max(1, mid - rect.top() - 6));
  const QRect bottom_area(rect.left() + 1, mid + 4, rect.width() - 2,
                          std::max(1, rect.bottom() - mid - 6));
  const bool highlighted = logicalIndex == m_selected;
  // The painter is shared with the sections drawn next, so the bold font and the pens must be
  // undone at the end.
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

胆组明细矩阵::胆组明细矩阵(QWidget& 页面, QWidget& 内容, QVBoxLayout& 内容布局) {
  m_range = new QLabel(QStringLiteral("等待读取当前彩种数据"), &页面);
  m_summary = new QLabel(QStringLiteral("暂无数据"), &页面);
  m_best_hit = new QLabel(QStringLiteral("-"), &页面);
  m_best_miss = new QLabel(QStringLiteral("-"), &页面);
  m_group_count = new QLabel(QStringLiteral("-"), &页面);
  // The labels are in no layout and remain hidden; they merely hold the summary texts as they are
  // updated.
  for (QLabel* label : {m_range, m_summary, m_best_hit, m_best_miss, m_group_count}) {
    label->hide();
  }

  auto* matrix = new QFrame(&内容);
  matrix->setObjectName(QStringLiteral("胆组排序矩阵区"));
  auto* matrix_layout = new QVBoxLayout(matrix);
  matrix_layout->setContentsMargins(12, 8, 12, 12);
  matrix_layout->setSpacing(0);
  m_table = new QTableWidget(0, 1, matrix);
  m_header = new DanGroupHeader(m_table);
  m_table->setHorizontalHeader(m_header);
  m_table->verticalHeader()->hide();
  m_table->setAlternatingRowColors(false);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_table->setWordWrap(false);
  m_table->setTextElideMode(Qt::ElideNone);
  m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  m_header->setSectionResizeMode(QHeaderView::Interactive);
  m_table->verticalHeader()->setDefaultSectionSize(32);
  m_header->setToolTip(QStringLiteral("双击胆组列的表头序号，可整列选中并加入并组序号框。"));
  matrix_layout->addWidget(m_table, 1);
  内容布局.addWidget(matrix, 1);
  // Needs both the table and the header, so it has to stay behind their creation.
  设置双层表头({QStringLiteral("序号")}, {QStringLiteral("期号/胆码")});
}

// Finds the best hit and miss columns by comparing pairs: the streak decides first and the recent
// count breaks ties, so (5, 4) beats (5, 2). The comparison is strict, so on a full tie the
// earlier column stays.
void 胆组明细矩阵::显示分析结果(const 胆组排序结果& 结果) {
  if (结果.列明细列表.empty()) {
    return;  // the page shows the empty state
  }
  m_range->setText(QStringLiteral("统计数据：从 %1 到 %2，共 %3 期；位置：%4")
                       .arg(结果.起始期号, 结果.结束期号)
                       .arg(结果.实际期数)
                       .arg(结果.位置文本));
  m_summary->setText(结果.摘要);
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
  m_best_hit->setText(QStringLiteral("%1 / %2").arg(best_hit->胆组名称).arg(best_hit->连中数量));
  m_best_miss->setText(QStringLiteral("%1 / %2").arg(best_miss->胆组名称).arg(best_miss->连挂数量));
  m_group_count->setText(QString::number(结果.列明细列表.size()));
  填充表格(结果);
}

void 胆组明细矩阵::显示空状态(const QString& 文本) {
  m_range->setText(文本);
  m_summary->setText(文本);
  for (QLabel* label : {m_best_hit, m_best_miss, m_group_count}) {
    label->setText(QStringLiteral("-"));
  }
  m_header->设置选中逻辑列(-1);
  // Removes items and header labels but keeps the table dimensions, which is why both counts are
  // set right after it.
  m_table->clear();
  m_table->setRowCount(0);
  m_table->setColumnCount(1);
  设置双层表头({QStringLiteral("序号")}, {QStringLiteral("期号/胆码")});
}

// Feeds the painted header and also the model labels. The latter join both lines, for example 3
// and 01 05 to 3/01 05; if one part is empty, its slash is dropped. Set the column count first,
// because labels are applied only to columns that exist.
void 胆组明细矩阵::设置双层表头(const QStringList& 顶部, const QStringList& 底部) {
  m_header->设置表头文本(顶部, 底部);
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
  m_table->setHorizontalHeaderLabels(labels);
}

// Rebuilds the table from scratch: 50 draws and 80 groups give 54 rows and 81 columns, the first
// column being the captions. Painting is off and the table's signals are blocked meanwhile, so
// many cell changes cause neither flicker nor a flood of notifications.
void 胆组明细矩阵::填充表格(const 胆组排序结果& 结果) {
  const auto& columns = 结果.列明细列表;
  const int draws = static_cast<int>(结果.行记录列表.size());
  m_table->setUpdatesEnabled(false);
  {
    const QSignalBlocker block(m_table);
    m_header->设置选中逻辑列(-1);
    m_table->clear();
    m_table->setRowCount(draws + static_cast<int>(k统计行名称.size()));
    m_table->setColumnCount(1 + static_cast<int>(columns.size()));
    QStringList top{QStringLiteral("序号")};
    QStringList bottom{QStringLiteral("期号/胆码")};
    for (const 胆组列明细& column : columns) {
      top << QString::number(column.序号);
      bottom << column.胆组名称;
    }
    设置双层表头(top, bottom);

    const QFontMetrics metrics(m_table->font());
    int widest = metrics.horizontalAdvance(QStringLiteral("期号/胆码"));
    const QColor stat_background(统计行背景);
    // Oldest shown draw on top, the newest just above the statistics rows.
    for (int r = 0; r < draws; ++r) {
      const 胆组行记录& row = 结果.行记录列表[static_cast<std::size_t>(draws - 1 - r)];
      QString digits = row.开奖号码;
      digits.remove(QRegularExpression(QStringLiteral("\\s")));
      // A draw without digits shows its period alone, without a trailing hyphen.
      const QString text = digits.isEmpty() ? row.期号 : row.期号 + QLatin1Char('-') + digits;
      widest = std::max(widest, metrics.horizontalAdvance(text));
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignCenter);
      m_table->setItem(r, 0, item);
    }
    const QColor hit_bg(中单元格背景), hit_fg(中单元格前景), miss_bg(挂单元格背景),
        miss_fg(挂单元格前景);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const 胆组列明细& column = columns[c];
      const int col = static_cast<int>(c) + 1;
      for (int r = 0; r < draws; ++r) {
        // Turns the table row back into the data index: with 50 draws, row 0 reads entry 49 and
        // row 49 reads entry 0. Text and hit lists use the same index; where one is too short, the
        // cell is empty or coloured as a miss.
        const std::size_t i = static_cast<std::size_t>(draws - 1 - r);
        const QString text = i < static_cast<std::size_t>(column.单元格文本列表.size())
                                 ? column.单元格文本列表[static_cast<qsizetype>(i)]
                                 : QString();
        const bool hit = i < column.命中列表.size() && column.命中列表[i];
        m_table->setItem(r, col, 胆组单元格(text, hit ? hit_bg : miss_bg, hit ? hit_fg : miss_fg));
      }
      const std::array<int, 4> stats{column.连中数量, column.连挂数量, column.最近中数量,
                                     column.最近挂数量};
      for (std::size_t s = 0; s < stats.size(); ++s) {
        m_table->setItem(
            draws + static_cast<int>(s), col,
            胆组单元格(QString::number(stats[s]), stat_background, QColor(主题配置::文本色)));
      }
    }
    for (int s = 0; s < k统计行名称.size(); ++s) {
      widest = std::max(widest, metrics.horizontalAdvance(k统计行名称[s]));
      m_table->setItem(draws + s, 0,
                       胆组单元格(k统计行名称[s], stat_background, QColor(主题配置::主色浅)));
    }
    // Keeps the first column between 176 and 320 pixels: a widest text of 150 gives 176, one of
    // 200 gives 224 and one of 310 gives 320.
    m_table->setColumnWidth(0, std::max(176, std::min(320, widest + 24)));
    for (int col = 1; col < m_table->columnCount(); ++col) {
      m_table->setColumnWidth(col, 72);
    }
    for (int r = 0; r < m_table->rowCount(); ++r) {
      m_table->setRowHeight(r, 32);
    }
  }
  m_table->setUpdatesEnabled(true);
  // Runs after the rows have their final count and height, as both enter the calculation.
  // Scrolling to the bottom then brings the newest draws and the statistics into view.
  应用整行显示高度();
  m_table->scrollToBottom();
  m_table->viewport()->update();
}

// Sizes the table so that no row is cut at the lower edge. With 500 pixels available, 62 for
// header, frame and scroll bar, and rows of 32, 438 / 32 gives 13 rows and a height of 62 + 416 =
// 478. The space is measured on the parent, because the table's own height is fixed here and could
// not show that the window grew.
void 胆组明细矩阵::应用整行显示高度() {
  if (m_cutting_rows || m_table == nullptr || m_table->rowCount() == 0) {
    return;
  }
  QWidget* parent = m_table->parentWidget();
  if (parent == nullptr || parent->layout() == nullptr) {
    return;
  }
  // Setting a fixed height can set off a new layout pass; should that lead back here, the flag
  // ends the nested call at once.
  m_cutting_rows = true;
  const QMargins margins = parent->layout()->contentsMargins();
  const int available = parent->height() - margins.top() - margins.bottom();
  // With 120 pixels or less the table keeps its present height.
  if (available > 120) {
    int row_height = m_table->rowHeight(0);
    if (row_height <= 0) {
      row_height = m_table->verticalHeader()->defaultSectionSize();
    }
    if (row_height <= 0) {
      row_height = 32;
    }
    row_height = std::max(1, row_height);
    const int chrome = std::max(0, m_table->height() - m_table->viewport()->height());
    const int usable = std::max(row_height, available - chrome);
    const int visible = std::max(1, std::min(m_table->rowCount(), usable / row_height));
    const int target = chrome + visible * row_height;
    if (target > 0) {
      m_table->setFixedHeight(std::min(available, target));
    }
  }
  m_cutting_rows = false;
}

// Selects all rows of the column, statistics included, and highlights its header. It expects a
// filled table and a valid column index.
void 胆组明细矩阵::选中整列(int 列号) {
  m_table->clearSelection();
  const QTableWidgetSelectionRange range(0, 列号, m_table->rowCount() - 1, 列号);
  m_table->setRangeSelected(range, true);
  if (QItemSelectionModel* selection = m_table->selectionModel()) {
    // Moves the current cell to the top of the column; NoUpdate keeps the selection just made from
    // being replaced.
    selection->setCurrentIndex(m_table->model()->index(0, 列号), QItemSelectionModel::NoUpdate);
  }
  m_header->设置选中逻辑列(列号);
  m_table->setFocus();
  m_table->viewport()->update();
}
