/*
 * Masks the part of a table's viewport that would show a partial row, and sizes small tables to a
 * fixed number of rows. enable_whole_row_display attaches one guard per table; scroll bar signals
 * call its apply() at once, while resize, show and layout events reach it through a zero-delay
 * timer. apply() measures the rows and passes the top and bottom cuts to the mask.
 * configure_digit_detail_table works without the guard, fixing the table's height by arithmetic.
 */
#include "界面模块/通用组件/table_view_utils.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegion>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>

WholeRowDisplayGuard::WholeRowDisplayGuard(QTableView* table, std::optional<int> row_height)
    : QObject(table),
      m_table(table),
      m_viewport(table->viewport()),
      m_table_object(table),
      m_viewport_object(table->viewport()),
      m_row_height(row_height) {
  setObjectName(QStringLiteral("wholeRowDisplayGuard"));
}

// A positive height from the constructor wins; otherwise the first row with a height above 0
// stands for all, since hidden rows report 0. Call it only while m_table is alive, as apply()
// ensures.
int WholeRowDisplayGuard::行高() const {
  if (m_row_height && *m_row_height > 0) {
    return *m_row_height;
  }
  const int rows = m_table->model() != nullptr ? m_table->model()->rowCount() : 0;
  for (int row = 0; row < rows; ++row) {
    const int height = m_table->rowHeight(row);
    if (height > 0) {
      return height;
    }
  }
  return m_table->verticalHeader()->defaultSectionSize();
}

void WholeRowDisplayGuard::设置裁剪(int top, int bottom) {
  m_top_margin = top;
  m_bottom_margin = bottom;
  if (m_viewport == nullptr) {
    return;
  }
  if (top <= 0 && bottom <= 0) {
    m_viewport->clearMask();
    return;
  }
  m_viewport->setMask(QRegion(0, top, m_viewport->width(), m_viewport->height() - top - bottom));
}

void WholeRowDisplayGuard::apply() {
  if (m_applying || m_table == nullptr) {
    return;
  }
  // Changing the scroll mode below can move the scroll bar, whose signals call apply() again; the
  // flag turns such nested calls away, so each way out must reset it.
  m_applying = true;
  const int rows = m_table->model() != nullptr ? m_table->model()->rowCount() : 0;
  if (rows <= 0) {
    设置裁剪(0, 0);
    m_applying = false;
    return;
  }
  m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  设置裁剪(0, 0);
  const int row_height = 行高();
  const int height = m_viewport != nullptr ? m_viewport->height() : 0;
  // A viewport shorter than one row would have its whole height as remainder and be masked
  // entirely, so it stays uncut.
  if (row_height > 0 && height > row_height) {
    // Scrolled to the end, the view puts the last row at the bottom edge and
    // cuts the first one instead: the cut then belongs at the top, or the
    // newest row of a table that ends with it would be masked away.
    int top = 0;
    const int first = m_table->rowAt(0);
    if (first >= 0) {
      const int position = m_table->rowViewportPosition(first);
      if (position < 0) {
        top = std::clamp(position + m_table->rowHeight(first), 0, height);
      }
    }
    // With a height of 100 and rows of 28, an unscrolled view gets top 0 and bottom 16. Scrolled
    // to the end, the first row sits at -12, so top is 16 and the remaining 84 leaves bottom 0.
    设置裁剪(top, (height - top) % row_height);
  }
  m_applying = false;
}

bool WholeRowDisplayGuard::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if ((watched == m_table_object || watched == m_viewport_object) &&
      (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest)) {
    // The table lays itself out after the filter has seen the event: apply
    // once more when that is done.
    if (!m_applying && !m_deferred) {
      // A burst of events shares one pending timer; the flag drops before apply() so that later
      // events can schedule again.
      m_deferred = true;
      QTimer::singleShot(0, this, [this] {
        m_deferred = false;
        apply();
      });
    }
  }
  return false;
}

WholeRowDisplayGuard* enable_whole_row_display(QTableView* table, std::optional<int> row_height) {
  if (table == nullptr) {
    return nullptr;
  }
  // The lookup relies on the object name set in the constructor; changing only one of them would
  // add a second guard on each call.
  auto* guard = table->findChild<WholeRowDisplayGuard*>(QStringLiteral("wholeRowDisplayGuard"),
                                                        Qt::FindDirectChildrenOnly);
  if (guard == nullptr) {
    guard = new WholeRowDisplayGuard(table, row_height);
    table->installEventFilter(guard);
    table->viewport()->installEventFilter(guard);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The cut follows the scroll position (see apply()).
    QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, guard,
                     [guard] { guard->apply(); });
    QObject::connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, guard,
                     [guard] { guard->apply(); });
  }
  guard->apply();
  return guard;
}

void configure_digit_detail_table(QTableView* table, int visible_rows, int row_height,
                                  int header_height) {
  if (table == nullptr) {
    return;
  }
  visible_rows = std::max(1, visible_rows);
  row_height = std::max(20, row_height);
  header_height = std::max(28, header_height);
  QHeaderView* vertical = table->verticalHeader();
  vertical->setMinimumSectionSize(row_height);
  vertical->setDefaultSectionSize(row_height);
  vertical->setSectionResizeMode(QHeaderView::Fixed);
  table->horizontalHeader()->setFixedHeight(header_height);
  table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The defaults with a frame width of 1 give 34 + 10 * 28 + 2 + 2 = 318.
  const int height =
      header_height + visible_rows * row_height + std::max(0, table->frameWidth()) * 2 + 2;
  table->setMinimumHeight(height);
  table->setMaximumHeight(height);
}
