#pragma once

#include "common/decimal.h"

class QBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;
class QWidget;

// 单倍投入, 命中返奖 and 单倍盈利 of the common parameter block.
struct BettingUnitAmounts {
  Decimal base_cost;      // tier unit stake × bets, 0.001
  Decimal single_bonus;   // one-multiple payout at the tier, 0.001
  Decimal single_profit;  // single_bonus − base_cost, may be negative
};

// The first four controls of every calculator's parameter block.
struct BettingParameterBlock {
  QComboBox* star_combo = nullptr;
  QSpinBox* bet_count_input = nullptr;
  QComboBox* stake_combo = nullptr;
  QDoubleSpinBox* bonus_input = nullptr;
};

// 命中返奖（元）, 单倍投入（元）, 单倍盈利（元） in one row.
struct BettingAmountOutputs {
  QLineEdit* single_bonus = nullptr;
  QLineEdit* base_cost = nullptr;
  QLineEdit* single_profit = nullptr;
};

// The calculators' star level, stake tier and prize controls and the unit
// amounts they give.
namespace betting_parameters {

// 一星 … 五星, the star count as item data.
QComboBox* star_combo(QWidget* parent = nullptr);
// The stake tiers in their order.
QComboBox* stake_combo(QWidget* parent = nullptr);
// 1 … 5: item data, else the text (一星 … / "N星" / "N"), else 1.
int star_value(const QComboBox* combo);
// The tier's unit stake; 2 for a name that is no tier.
Decimal unit_stake(const QComboBox* combo);
// 星级, 投注注数 (1–100000, 5), 金额档位 and 平台赔率奖金 (19.8) in rows
// first_row … first_row + 3 of the grid.
BettingParameterBlock add_parameter_block(QGridLayout* grid, int first_row, QWidget* parent);
// The three derived-amount outputs (105 wide) added to the layout.
BettingAmountOutputs add_amount_outputs(QBoxLayout* layout, QWidget* parent);
// The derived amounts of the common parameter block.
BettingUnitAmounts unit_amounts(const QComboBox* star_combo, const QSpinBox* bet_count,
                                const QComboBox* stake_combo, const QDoubleSpinBox* prize_input);
// Shows the amounts; `clamp_profit` shows a negative single profit as 0.
void show_unit_amounts(const BettingAmountOutputs& outputs, const BettingUnitAmounts& amounts,
                       bool clamp_profit);

}  // namespace betting_parameters
