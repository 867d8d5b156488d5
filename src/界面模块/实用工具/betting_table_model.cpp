/*
 * Serves a calculator's finished rows to a Qt table view. The headers are fixed at construction
 * and set the column count, while set_rows() swaps in the whole content and the view then reads it
 * back through data(). Rows may hold fewer cells than there are headers; the cells they lack read
 * as empty.
 */
#include "界面模块/实用工具/betting_table_model.h"

#include <QBrush>

#include <utility>

BettingTableModel::BettingTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

void BettingTableModel::set_rows(std::vector<BettingTableRow> rows) {
  // The rows must change between the two reset calls: views drop their indexes and selection here
  // and read the new row count after the end.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

QString BettingTableModel::text(int row, int column) const {
  // The negative checks come before the casts to size_t, which would turn -1 into a huge index.
  if (row < 0 || row >= rowCount() || column < 0) {
    return {};
  }
  const auto& cells = m_rows[static_cast<std::size_t>(row)].cells;
  return static_cast<std::size_t>(column) < cells.size()
             ? cells[static_cast<std::size_t>(column)].text
             : QString();
}

int BettingTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int BettingTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant BettingTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  const auto& row = m_rows[static_cast<std::size_t>(index.row())];
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:  // a cell narrowed by hand is still read whole
      return column < row.cells.size() ? QVariant(row.cells[column].text) : QVariant();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ForegroundRole:
      // An invalid colour returns no value, which leaves the choice to the view's palette or
      // style.
      if (column < row.cells.size() && row.cells[column].foreground.isValid()) {
        return QBrush(row.cells[column].foreground);
      }
      return {};
    case Qt::BackgroundRole:
      return row.background.isValid() ? QVariant(QBrush(row.background)) : QVariant();
    default:
      return {};
  }
}

QVariant BettingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A narrow column wraps or shortens its title; the tip always has it whole.
  if (role != Qt::DisplayRole && !(role == Qt::ToolTipRole && orientation == Qt::Horizontal)) {
    return {};
  }
  if (orientation == Qt::Horizontal) {
    return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
  }
  // Vertical headers number the rows from one, so section 0 shows 1.
  return section + 1;
}
