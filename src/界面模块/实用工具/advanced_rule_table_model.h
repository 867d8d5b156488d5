#pragma once

#include "数据模块/advanced_betting.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The editable rule table of the advanced calculator: 局数 (fixed), 倍数,
// 中后跳转, 挂后跳转. Cells keep the text the user typed, so an unreadable
// entry stays visible until it is corrected.
class AdvancedRuleTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { RoundColumn = 0, MultiplierColumn, HitJumpColumn, MissJumpColumn };

  explicit AdvancedRuleTableModel(QObject* parent = nullptr);

  // Replaces every row; round numbers follow the row order.
  void set_rules(const advanced_betting::AdvancedRules& rules);
  QString cell(int row, int column) const;

  // The rules of the rows that read as whole numbers, and one error per row
  // that does not ("第 <n> 局存在非数字内容，请填写整数。").
  struct ReadResult {
    advanced_betting::AdvancedRules rules;
    QStringList errors;
  };
  ReadResult read_rules() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<std::array<QString, 3>> m_cells;  // 倍数, 中后跳转, 挂后跳转
};
