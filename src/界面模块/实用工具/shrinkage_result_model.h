#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// The shrinkage result table (序号, 号码) over the numbers on show: the list
// is shared, not copied, and cells are made only when the view asks for
// them, so showing a result of 100000 numbers costs what the visible rows cost.
class ShrinkageResultModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 5000;

  explicit ShrinkageResultModel(QObject* parent = nullptr);

  // The first kMaxRows numbers become the rows.
  void set_numbers(const QStringList& numbers);
  void clear() { set_numbers({}); }
  // The number of a row; empty outside the table.
  QString number(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QStringList m_numbers;
  int m_rows = 0;
};
