#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

// One cell of a calculator's result table: its text and, when set, its own
// text colour.
struct BettingTableCell {
  QString text;
  QColor foreground;  // invalid: the table's colour
};

struct BettingTableRow {
  std::vector<BettingTableCell> cells;
  QColor background;  // invalid: the table's colour
};

// The read-only, centred result table of a calculator. A computation hands
// over all rows at once, so a long table is one reset, not a row per signal.
class BettingTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit BettingTableModel(QStringList headers, QObject* parent = nullptr);

  void set_rows(std::vector<BettingTableRow> rows);
  const std::vector<BettingTableRow>& rows() const { return m_rows; }
  // The text of a cell; empty outside the table.
  QString text(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QStringList m_headers;
  std::vector<BettingTableRow> m_rows;
};
