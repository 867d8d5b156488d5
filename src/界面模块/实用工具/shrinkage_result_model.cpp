/*
 * Feeds a two-column table from a list of number strings: the first column counts the rows from 1,
 * the second shows the string itself. set_numbers swaps the list and fixes the row count between a
 * model reset's begin and end, and the other methods bound their row by that count before they
 * index the list.
 */
#include "界面模块/实用工具/shrinkage_result_model.h"

#include "界面模块/主题配置.h"

#include <QColor>

#include <algorithm>

ShrinkageResultModel::ShrinkageResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ShrinkageResultModel::set_numbers(const QStringList& numbers) {
  beginResetModel();
  m_numbers = numbers;
  // The cap comes before the cast, so the value fits an int: 100000 numbers give 5000 rows, 12
  // give 12.
  m_rows = static_cast<int>(std::min<qsizetype>(numbers.size(), kMaxRows));
  endResetModel();
}

QString ShrinkageResultModel::number(int row) const {
  return row >= 0 && row < m_rows ? m_numbers[row] : QString();
}

int ShrinkageResultModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a flat table have no children.
  return parent.isValid() ? 0 : m_rows;
}

int ShrinkageResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant ShrinkageResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows) {
    return {};
  }
  switch (role) {
    case Qt::DisplayRole:
      return index.column() == 0 ? QString::number(index.row() + 1) : m_numbers[index.row()];
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ForegroundRole:
      return index.column() == 1 ? QVariant(QColor(主题配置::主色浅)) : QVariant();
    default:
      return {};
  }
}

QVariant ShrinkageResultModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return section == 0 ? QStringLiteral("序号") : QStringLiteral("号码");
}
