/*
 * Builds the controls in which the user sets star level, bet count, stake tier and prize, and
 * turns their values into cost, payout and profit for one multiple. add_parameter_block() and
 * add_amount_outputs() make the widgets; unit_amounts() reads the inputs back through star_value()
 * and unit_stake() and computes in Decimal; show_unit_amounts() writes the result into the output
 * fields. Nothing here connects a signal, so the caller decides when the amounts are computed
 * again.
 */
#include "界面模块/实用工具/betting_parameter_block.h"

#include "common/utf8.h"
#include "common/金额文本.h"
#include "数据模块/betting_core.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"
#include "界面模块/通用组件/calculator_widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace betting_parameter_block_cpp {
namespace {

// Parsed from text, once on first use, so the rounding step is exactly 0.001 and not a binary
// approximation of it.
const Decimal& grid_quantum() {
  static const Decimal value = Decimal::parse("0.001");
  return value;
}

}  // namespace
}  // namespace betting_parameter_block_cpp

using namespace betting_parameter_block_cpp;

namespace betting_parameters {

QComboBox* star_combo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (const auto& option : 实用工具词汇::STAR_COMBO_OPTIONS) {
    combo->addItem(utf8::to_qstring(option.text), option.stars);
  }
  combo->setCurrentIndex(0);
  return combo;
}

QComboBox* stake_combo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (const auto& option : 实用工具词汇::STAKE_OPTIONS) {
    combo->addItem(utf8::to_qstring(option.text));
  }
  combo->setCurrentIndex(0);
  return combo;
}

int star_value(const QComboBox* combo) {
  if (combo == nullptr) {
    return 1;
  }
  bool ok = false;
  const int data = combo->currentData().toInt(&ok);
  // Item data wins over the text. A number out of range is pulled in: 7 becomes 5 and 0 becomes 1.
  if (ok) {
    return std::clamp(data, 1, 5);
  }
  const QString text = combo->currentText().trimmed();
  if (const auto value = 实用工具词汇::star_text_to_value(text.toStdString())) {
    return *value;
  }
  // Last resort for text the vocabulary does not know: the 星 is dropped and the rest read as a
  // number, so "9星" reaching this point gives 5 through the clamp, and text without a number gives
  // 1.
  QString digits = text;
  digits.remove(QStringLiteral("星"));
  const int parsed = digits.trimmed().toInt(&ok);
  return ok ? std::clamp(parsed, 1, 5) : 1;
}

Decimal unit_stake(const QComboBox* combo) {
  const QString name = combo != nullptr ? combo->currentText() : QString();
  return Decimal::parse(std::string(实用工具词汇::unit_stake(name.trimmed().toStdString())));
}

BettingParameterBlock add_parameter_block(QGridLayout* grid, int first_row, QWidget* parent) {
  using namespace calculator_widgets;
  // The block fills four grid rows, so the caller's next free row is first_row + 4.
  BettingParameterBlock block;
  block.star_combo = star_combo(parent);
  block.bet_count_input = wide_spin(1, 100000, 5, parent);
  block.stake_combo = stake_combo(parent);
  block.bonus_input = money_spin(0.001, 1000000000, 19.8, parent);
  add_form_field(grid, first_row, QStringLiteral("星级"), block.star_combo);
  add_form_field(grid, first_row + 1, QStringLiteral("投注注数"), block.bet_count_input,
                 QStringLiteral("注"));
  add_form_field(grid, first_row + 2, QStringLiteral("金额档位"), block.stake_combo);
  add_form_field(grid, first_row + 3, QStringLiteral("平台赔率奖金"), block.bonus_input);
  return block;
}

BettingAmountOutputs add_amount_outputs(QBoxLayout* layout, QWidget* parent) {
  const auto row = calculator_widgets::output_row(
      {QStringLiteral("命中返奖（元）"), QStringLiteral("单倍投入（元）"),
       QStringLiteral("单倍盈利（元）")},
      105, parent);
  layout->addLayout(row.grid);
  // The indexes follow the order of the labels above, which is also the field order of
  // BettingAmountOutputs; change all three together.
  return {row.outputs[0], row.outputs[1], row.outputs[2]};
}

BettingUnitAmounts unit_amounts(const QComboBox* star_combo, const QSpinBox* bet_count,
                                const QComboBox* stake_combo, const QDoubleSpinBox* prize_input) {
  const Decimal stake = unit_stake(stake_combo);
  BettingUnitAmounts amounts;
  // With a unit stake of 2 and 5 bets this is 10.000. The combos may be null, but bet_count may
  // not.
  amounts.base_cost = (stake * Decimal(bet_count->value())).quantize(grid_quantum());
  amounts.single_bonus =
      betting_core::payout_from_star_and_unit_stake(
          calculator_widgets::decimal_from_spin(prize_input), star_value(star_combo), stake)
          .quantize(grid_quantum());
  // Taken from the two rounded amounts, so payout, cost and profit agree to the last of the three
  // decimals.
  amounts.single_profit = amounts.single_bonus - amounts.base_cost;
  return amounts;
}

void show_unit_amounts(const BettingAmountOutputs& outputs, const BettingUnitAmounts& amounts,
                       bool clamp_profit) {
  outputs.single_bonus->setText(金额文本(amounts.single_bonus));
  outputs.base_cost->setText(金额文本(amounts.base_cost));
  // The clamp touches the shown text only; amounts keeps its negative profit for further
  // computing.
  outputs.single_profit->setText(
      金额文本(clamp_profit ? std::max(amounts.single_profit, Decimal(0)) : amounts.single_profit));
}

}  // namespace betting_parameters
