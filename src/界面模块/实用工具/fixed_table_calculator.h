#pragma once

#include "common/decimal.h"
#include "界面模块/实用工具/betting_calculator_tab.h"

#include <QObject>
#include <QString>

#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QVBoxLayout;
class QWidget;

// What a calculator that shows a table worked out from its settings alone
// (regular, Fibonacci, push, advanced) shares with the others of its kind:
// the derived amounts, the 最大本金 stop and a change of star level. Each
// adds only its own settings and table; its tab is described by a
// `TabShape` and a `ResultShape`.
class FixedTableBettingCalculator : public BettingCalculatorTab {
  Q_OBJECT

 public:
  // 最大本金: the box that turns the stop on and its amount.
  struct CapitalStop {
    QCheckBox* checkbox = nullptr;
    QDoubleSpinBox* input = nullptr;
  };

  ~FixedTableBettingCalculator() override;

  const BettingAmountOutputs& amount_outputs() const { return m_amount_outputs; }
  const CapitalStop& capital_stop() const { return m_capital; }

 protected:
  explicit FixedTableBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent);

  // 命中返奖 / 单倍投入 / 单倍盈利 under the parameters.
  void add_amount_outputs(QVBoxLayout* layout, QWidget* panel);
  // 最大本金 (1000 元, off) in row `row` of the grid.
  void add_capital_stop(QGridLayout* grid, int row, QWidget* panel);
  // 资金停止 with 最大本金 in a grid of its own.
  void add_capital_stop_section(QVBoxLayout* layout, QWidget* panel);

  // The amounts of the parameter block, shown in the outputs.
  BettingUnitAmounts show_unit_amounts(bool clamp_profit);
  // 最大本金 when checked.
  std::optional<Decimal> capital_limit() const;
  // The star level changed: its remembered prize, then the table again.
  void star_changed();

  BettingAmountOutputs m_amount_outputs;
  CapitalStop m_capital;
};
