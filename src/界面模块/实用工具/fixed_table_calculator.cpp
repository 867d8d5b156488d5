/*
 * Builds and reads the widgets shared by calculators whose table follows from their settings
 * alone. A subclass calls the add functions while it lays out its panel, and show_unit_amounts()
 * and capital_limit() later work on the widgets stored there. That order matters: capital_limit()
 * dereferences the checkbox, which is null until add_capital_stop() has run. A change of star
 * level ends in recalculate(), which the subclass supplies.
 */
#include "界面模块/实用工具/fixed_table_calculator.h"

#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/通用组件/form_widgets.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

FixedTableBettingCalculator::FixedTableBettingCalculator(UtilityBettingCommonMixin& common,
                                                         QObject* parent)
    : BettingCalculatorTab(common, parent) {}

FixedTableBettingCalculator::~FixedTableBettingCalculator() = default;

void FixedTableBettingCalculator::add_amount_outputs(QVBoxLayout* layout, QWidget* panel) {
  m_amount_outputs = betting_parameters::add_amount_outputs(layout, panel);
}

void FixedTableBettingCalculator::add_capital_stop(QGridLayout* grid, int row, QWidget* panel) {
  m_capital.checkbox = new QCheckBox(QStringLiteral("最大本金"), panel);
  m_capital.input = calculator_widgets::money_spin(0.001, 1000000000, 1000, panel);
  calculator_widgets::add_checkbox_field(grid, row, m_capital.checkbox, m_capital.input,
                                         QStringLiteral("元"));
}

void FixedTableBettingCalculator::add_capital_stop_section(QVBoxLayout* layout, QWidget* panel) {
  form_widgets::add_section_title(layout, QStringLiteral("资金停止"));
  auto* stops = new QGridLayout();
  add_capital_stop(stops, 0, panel);
  layout->addLayout(stops);
}

// clamp_profit goes to the display alone; the caller gets the amounts as computed from the
// parameter block, so its table isn't affected by the flag.
BettingUnitAmounts FixedTableBettingCalculator::show_unit_amounts(bool clamp_profit) {
  const auto amounts = betting_parameters::unit_amounts(m_block.star_combo, m_block.bet_count_input,
                                                        m_block.stake_combo, m_block.bonus_input);
  betting_parameters::show_unit_amounts(m_amount_outputs, amounts, clamp_profit);
  return amounts;
}

std::optional<Decimal> FixedTableBettingCalculator::capital_limit() const {
  // No value means no limit, whatever amount the input still holds.
  if (!m_capital.checkbox->isChecked()) {
    return std::nullopt;
  }
  return calculator_widgets::decimal_from_spin(m_capital.input);
}

void FixedTableBettingCalculator::star_changed() {
  // The prize must be brought in line with the new star level first, or the table would be worked
  // out with the old level's prize.
  m_common._sync_bonus_input_for_star(m_block.star_combo, m_block.bonus_input);
  recalculate();
}
