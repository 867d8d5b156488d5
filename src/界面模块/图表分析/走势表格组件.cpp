/*
 * Provides the trend tables and the way their cells are drawn. The cell setter stores the hit
 * style and colours as item data, and the delegate reads them back while painting: an item without
 * a hit style gets the standard painting, the others become a ball or a rounded highlight. The
 * polyline table lets its cells paint first and then draws the lines over them. Both creation
 * functions go through one style function that installs the delegate, so hit marks depend on a
 * table having been set up there.
 */
#include "界面模块/图表分析/走势表格组件.h"

#include "界面模块/主题配置.h"
#include "界面模块/图表分析/走势分析规则.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// One font per kind: tables of 500 rows set tens of thousands of cells.
const QFont& 单元格字体(int point_size, bool bold) {
  static const QFont fonts[4] = {[] {
                                   QFont f(主题配置::字体族, 9);
                                   return f;
                                 }(),
                                 [] {
                                   QFont f(主题配置::字体族, 9);
                                   f.setBold(true);
                                   return f;
                                 }(),
                                 [] {
                                   QFont f(主题配置::字体族, 10);
                                   return f;
                                 }(),
                                 [] {
                                   QFont f(主题配置::字体族, 10);
                                   f.setBold(true);
                                   return f;
                                 }()};
  // The index is 2 for 10 point plus 1 for bold, so 10 point bold is entry 3. A size other than 10
  // gets the 9 point fonts.
  return fonts[(point_size == 10 ? 2 : 0) + (bold ? 1 : 0)];
}

// Colour texts parsed once: a 500-draw table sets tens of thousands of them (GUI thread only).
const QColor& 解析颜色(const QString& text) {
  // The returned reference points into this hash, and adding another colour can move the entries,
  // so use it before the next call.
  static QHash<QString, QColor> parsed;
  auto it = parsed.constFind(text);
  if (it == parsed.constEnd()) {
    it = parsed.insert(text, QColor(text));
  }
  return *it;
}

// An item without the requested role yields an empty text and so the fallback colour.
QColor 颜色(const QVariant& value, const QString& fallback) {
  const QString text = value.toString();
  return QColor(text.isEmpty() ? fallback : text);
}

// Qt reads "rgba(r, g, b, a)" only as a style-sheet text, so the two outline colours are spelt
// here.
const QColor& 圆球边框() {
  static const QColor c(232, 243, 255, 180);
  return c;
}
const QColor& 高亮边框() {
  static const QColor c(255, 255, 255, 100);
  return c;
}

}  // namespace

void TrendPolylineTable::设置折线数据(折线数据列表 data) {
  m_lines = std::move(data);
  // The lines are not item data, so replacing them would not repaint the table by itself.
  viewport()->update();
}

void TrendPolylineTable::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  if (m_lines.empty()) {
    return;
  }
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  for (const auto& [points, colour] : m_lines) {
    if (points.size() < 2) {
      continue;
    }
    painter.setPen(QPen(QColor(colour), 2));
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& [row, column] : points) {
      // visualRect() is relative to the viewport and includes the scroll offset, so the points are
      // worked out again at every paint and the lines move with the cells.
      line << QRectF(visualRect(model()->index(row, column))).center();
    }
    painter.drawPolyline(line);
  }
}

int TrendHitCellDelegate::圆球直径(int width, int height) {
  // The lower bound wins over the margin: a 40 x 26 cell gives min(24, 34, 20) = 20, while a 40 x
  // 20 cell gives 14, raised to 18.
  return std::max(18, std::min({24, width - 6, height - 6}));
}

void TrendHitCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  using namespace 走势表格角色;
  const QString style = index.data(命中类型角色).toString();
  if (style.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The view uses one painter for many cells, so font, pen and brush have to be restored
  // afterwards.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Hit cells skip the base painting, so the partition background is filled here and the selection
  // look is not drawn for them.
  painter->fillRect(option.rect, 颜色(index.data(基础背景色角色), 走势图配色::分区开奖数据));
  const QString text = index.data(Qt::DisplayRole).toString();
  QFont font(主题配置::字体族);
  font.setBold(true);
  if (style == 命中样式圆球) {
    const int d = 圆球直径(option.rect.width(), option.rect.height());
    const QPoint centre = option.rect.center();
    const QRect ball(centre.x() - d / 2, centre.y() - d / 2, d, d);
    painter->setPen(QPen(圆球边框(), 1));
    painter->setBrush(颜色(index.data(圆点色角色), 走势图配色::命中默认));
    painter->drawEllipse(ball);
    font.setPointSize(11);
    painter->setFont(font);
    painter->setPen(QColor(走势图配色::单元格命中前景色));
    painter->drawText(ball, Qt::AlignCenter, text);
  } else {
    // Styles other than the ball are drawn here. The 2 px pen reaches 1 px beyond the rectangle's
    // edge, and the 1 px inset keeps it within the cell.
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    painter->setPen(QPen(高亮边框(), 2));
    painter->setBrush(颜色(index.data(命中背景色角色), 走势图配色::命中默认));
    painter->drawRoundedRect(cell, 4, 4);
    font.setPointSize(12);
    painter->setFont(font);
    painter->setPen(QColor(走势图配色::单元格命中前景色));
    painter->drawText(cell, Qt::AlignCenter, text);
  }
  painter->restore();
}

void 配置走势表格基础样式(QTableWidget* 表格) {
  表格->horizontalHeader()->hide();
  表格->verticalHeader()->hide();
  表格->setShowGrid(true);
  表格->setAlternatingRowColors(false);
  表格->setEditTriggers(QAbstractItemView::NoEditTriggers);
  表格->setSelectionBehavior(QAbstractItemView::SelectRows);
  表格->setSelectionMode(QAbstractItemView::SingleSelection);
  表格->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  表格->setStyleSheet(主题配置::走势表格样式());
  表格->setFrameShape(QFrame::NoFrame);
  // setItemDelegate() does not take ownership; the table frees the delegate as its parent.
  表格->setItemDelegate(new 走势命中单元格委托(表格));
  enable_whole_row_display(表格);
}

QTableWidget* 创建走势子表格(QWidget* parent) {
  auto* table = new QTableWidget(parent);
  配置走势表格基础样式(table);
  return table;
}

走势折线表格* 创建走势折线表格(QWidget* parent) {
  auto* table = new 走势折线表格(parent);
  配置走势表格基础样式(table);
  return table;
}

void 设置走势单元格(QTableWidget* 表格, int 行号, int 列号, const QString& 文本,
                    const QString& 背景色, const QString& 前景色, bool 加粗, bool 是否命中,
                    const QString& 圆点色, const QString& 命中样式, const QString& 提示文本) {
  using namespace 走势表格角色;
  auto* item = new QTableWidgetItem(文本);
  item->setTextAlignment(Qt::AlignCenter);
  const bool ball = 命中样式 == 命中样式圆球;
  // A highlight derives its fill from the dot colour. A ball keeps the dot colour itself, and its
  // cell keeps the partition background around it.
  const QString fill = 是否命中 && !ball ? 走势分析规则::获取整格高亮色(圆点色) : 圆点色;
  item->setBackground(解析颜色(是否命中 && !ball ? fill : 背景色));
  item->setForeground(解析颜色(是否命中 ? 走势图配色::单元格命中前景色 : 前景色));
  const bool bold = 加粗 || 是否命中;
  item->setFont(单元格字体(bold ? 10 : 9, bold));
  item->setToolTip(提示文本.isEmpty() ? 文本 : 提示文本);
  item->setData(基础背景色角色, 背景色);
  // The delegate takes a non-empty style as the hit mark, so these roles stay unset on a miss.
  if (是否命中) {
    item->setData(命中类型角色, 命中样式);
    item->setData(圆点色角色, 圆点色);
    item->setData(命中背景色角色, fill);
  }
  // The table takes ownership of the item and deletes the one that was in this cell.
  表格->setItem(行号, 列号, item);
}
