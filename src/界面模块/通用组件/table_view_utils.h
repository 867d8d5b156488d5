#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QTableView;
class QWidget;

// Keeps a table from showing a cut-off row: the table scrolls by whole rows
// and the height left over beside the whole rows is cut off, below them, or
// above them once the view is scrolled to its end.
//
// The leftover is cut with a mask on the viewport rather than a viewport
// margin: QTableView rewrites its viewport margins on every geometry update
// (for its headers), so a bottom margin would not survive the next resize.
class WholeRowDisplayGuard : public QObject {
  Q_OBJECT

 public:
  WholeRowDisplayGuard(QTableView* table, std::optional<int> row_height = std::nullopt);

  // Recomputes the cut-off now.
  void apply();
  // The heights cut off at the bottom and the top of the viewport (0 for none).
  int bottom_margin() const { return m_bottom_margin; }
  int top_margin() const { return m_top_margin; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int 行高() const;
  void 设置裁剪(int top, int bottom);

  QPointer<QTableView> m_table;
  QPointer<QWidget> m_viewport;
  // The same two for identity only: the filter sees events while they are
  // being destroyed, when reading the typed pointers would downcast an object
  // that is no longer a table.
  const QObject* m_table_object;
  const QObject* m_viewport_object;
  std::optional<int> m_row_height;
  bool m_applying = false;
  bool m_deferred = false;
  int m_bottom_margin = 0;
  int m_top_margin = 0;
};

// The table's guard, created and installed on first use; a row height given
// to a table that already has a guard is ignored. Applies it and returns it.
WholeRowDisplayGuard* enable_whole_row_display(QTableView* table,
                                               std::optional<int> row_height = std::nullopt);

// Fixes a table to show exactly its rows (the ten digits by default) without
// scrolling.
void configure_digit_detail_table(QTableView* table, int visible_rows = 10, int row_height = 28,
                                  int header_height = 34);
