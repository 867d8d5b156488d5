/*
 * Creates, wires and refreshes the widget groups that recording calculators have in common, and
 * turns replay states into colours and labels. The functions keep no state: the add functions
 * return small structs of widget pointers, which the caller stores and passes back to the connect
 * and refresh functions. Connections copy those structs and the callbacks, so the caller's own
 * copies need not stay alive, but the widgets must. Where a refresh corrects a button itself, its
 * signals are blocked so that the correction does not count as a user change.
 */
#include "界面模块/实用工具/state_betting_widgets.h"

#include "界面模块/通用组件/calculator_format.h"
#include "界面模块/通用组件/form_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>

namespace state_betting_widgets {

using betting_replay_common::RiskState;
using betting_replay_common::RowState;

// Plain buttons take their caption at creation; coloured ones are created by result mark and get
// the caption afterwards. Only the coloured set has a tooltip on undo, since its wording names 中
// and 挂.
RecordButtons add_record_buttons(QBoxLayout* layout, QWidget* parent, const QString& hit_text,
                                 const QString& miss_text, bool coloured) {
  RecordButtons buttons;
  if (coloured) {
    buttons.hit =
        calculator_widgets::result_mark_button(calculator_widgets::ResultMark::Hit, parent);
    buttons.miss =
        calculator_widgets::result_mark_button(calculator_widgets::ResultMark::Miss, parent);
    buttons.hit->setText(hit_text);
    buttons.miss->setText(miss_text);
  } else {
    buttons.hit = calculator_widgets::light_button(hit_text, parent);
    buttons.miss = calculator_widgets::light_button(miss_text, parent);
  }
  buttons.undo = calculator_widgets::light_button(QStringLiteral("撤销"), parent);
  if (coloured) buttons.undo->setToolTip(QStringLiteral("撤销最近一次中或挂"));
  buttons.reset = calculator_widgets::light_button(QStringLiteral("重置"), parent);
  auto* row = new QHBoxLayout();
  for (QPushButton* button : {buttons.hit, buttons.miss, buttons.undo, buttons.reset}) {
    row->addWidget(button);
  }
  layout->addLayout(row);
  return buttons;
}

// The marks are fixed words and not the captions, so renamed buttons still record 中 or 挂. mark is
// copied into the lambdas because the reference ends with this call.
void connect_record_buttons(const RecordButtons& buttons, QObject* receiver,
                            const std::function<void(const QString&)>& mark,
                            const std::function<void()>& undo, const std::function<void()>& reset) {
  QObject::connect(buttons.hit, &QPushButton::clicked, receiver,
                   [mark] { mark(QStringLiteral("中")); });
  QObject::connect(buttons.miss, &QPushButton::clicked, receiver,
                   [mark] { mark(QStringLiteral("挂")); });
  QObject::connect(buttons.undo, &QPushButton::clicked, receiver, undo);
  QObject::connect(buttons.reset, &QPushButton::clicked, receiver, reset);
}

// Reads the widgets at the moment of the call, so a basis taken earlier does not follow later
// edits.
betting_replay_common::CalculatorBasis basis_of(const BettingParameterBlock& block) {
  return betting_replay_common::calculator_basis(
      betting_parameters::star_value(block.star_combo), block.bet_count_input->value(),
      block.stake_combo->currentText(), calculator_widgets::decimal_from_spin(block.bonus_input));
}

// common is captured by reference and has to outlive the receiver's connections; the block and the
// callback are copied.
void connect_parameter_block(UtilityBettingCommonMixin& common, const BettingParameterBlock& block,
                             QObject* receiver, const std::function<void()>& changed) {
  QObject::connect(block.bet_count_input, &QSpinBox::valueChanged, receiver, changed);
  QObject::connect(block.bonus_input, &QDoubleSpinBox::valueChanged, receiver, changed);
  QObject::connect(block.stake_combo, &QComboBox::currentIndexChanged, receiver, changed);
  QObject::connect(block.star_combo, &QComboBox::currentIndexChanged, receiver,
                   [&common, block, changed] {
                     // The bonus is matched to the new star before changed runs, or the
                     // recalculation would use the bonus of the previous star.
                     common._sync_bonus_input_for_star(block.star_combo, block.bonus_input);
                     changed();
                   });
}

TargetModeRadios add_target_mode_row(QBoxLayout* layout, QWidget* parent) {
  TargetModeRadios radios{new QRadioButton(QStringLiteral("自动目标"), parent),
                          new QRadioButton(QStringLiteral("自定义目标"), parent)};
  // Without a group of their own, these radios would be exclusive with other radio buttons under
  // the same parent. The group belongs to parent and needs no deletion.
  auto* group = new QButtonGroup(parent);
  group->addButton(radios.auto_radio);
  group->addButton(radios.custom_radio);
  radios.auto_radio->setChecked(true);
  layout->addLayout(calculator_widgets::target_mode_row(radios.auto_radio, radios.custom_radio));
  return radios;
}

// If neither radio is checked, auto is chosen. The blocker keeps toggled silent, which would
// otherwise run the changed callback from inside a refresh.
void keep_one_target_mode(const TargetModeRadios& radios) {
  if (!radios.auto_radio->isChecked() && !radios.custom_radio->isChecked()) {
    const QSignalBlocker quiet(radios.auto_radio);
    radios.auto_radio->setChecked(true);
  }
}

void connect_target_mode(const TargetModeRadios& radios, QObject* receiver,
                         const std::function<void()>& changed) {
  for (QRadioButton* radio : {radios.auto_radio, radios.custom_radio}) {
    // A switch toggles both radios, one off and one on. Reacting only to the checked one runs
    // changed once per switch.
    QObject::connect(radio, &QRadioButton::toggled, receiver, [changed](bool checked) {
      if (checked) changed();
    });
  }
}

// The period limit starts on and the capital limit off. The row counter moves the fields up when
// there is no stage field: the unreachable box sits in row 3 with stages and in row 2 without.
StopLines add_stop_lines(QBoxLayout* layout, QWidget* parent, const StopLineOptions& options) {
  form_widgets::add_section_title(layout, QStringLiteral("停止条件"));
  auto* grid = new QGridLayout();
  StopLines lines;
  int row = 0;
  if (options.with_stages) {
    lines.max_stages = calculator_widgets::wide_spin(1, 20, 6, parent);
    calculator_widgets::add_form_field(grid, row++, QStringLiteral("最大阶段"), lines.max_stages,
                                       QStringLiteral("层"));
  }
  lines.max_periods = new QCheckBox(options.periods_label, parent);
  lines.max_periods->setChecked(true);
  lines.max_periods_input =
      calculator_widgets::wide_spin(1, options.periods_maximum, options.periods_default, parent);
  lines.max_capital = new QCheckBox(QStringLiteral("最大本金"), parent);
  lines.max_capital_input = calculator_widgets::money_spin(0.001, 1000000000, 1000, parent);
  lines.unreachable = new QCheckBox(QStringLiteral("数学不可达时提前停止"), parent);
  lines.unreachable->setChecked(options.unreachable_checked);
  lines.unreachable->setToolTip(QStringLiteral("仅在启用") + options.periods_label +
                                QStringLiteral("后可用。"));
  calculator_widgets::add_checkbox_field(grid, row++, lines.max_periods, lines.max_periods_input,
                                         QStringLiteral("期"));
  calculator_widgets::add_checkbox_field(grid, row++, lines.max_capital, lines.max_capital_input,
                                         QStringLiteral("元"));
  grid->addWidget(lines.unreachable, row, 1, 1, 2);
  layout->addLayout(grid);
  // Matches the enabled states to the starting values before signals are connected. A preset
  // unreachable box survives this because the period limit is on.
  refresh_stop_lines(lines);
  return lines;
}

// A limit's input can be edited only while its checkbox is on; its number is kept while it is off.
void refresh_stop_lines(const StopLines& lines) {
  lines.max_periods_input->setEnabled(lines.max_periods->isChecked());
  lines.max_capital_input->setEnabled(lines.max_capital->isChecked());
  link_unreachable_checkbox(lines.max_periods, lines.unreachable);
}

void connect_stop_lines(const StopLines& lines, QObject* receiver,
                        const std::function<void()>& changed) {
  // The lines are refreshed before changed runs, so the callback never reads an unreachable box
  // that the period limit no longer allows.
  const auto refresh = [lines, changed] {
    refresh_stop_lines(lines);
    changed();
  };
  for (QCheckBox* box : {lines.max_periods, lines.max_capital, lines.unreachable}) {
    QObject::connect(box, &QCheckBox::toggled, receiver, refresh);
  }
  QObject::connect(lines.max_periods_input, &QSpinBox::valueChanged, receiver, refresh);
  QObject::connect(lines.max_capital_input, &QDoubleSpinBox::valueChanged, receiver, refresh);
  // The stage box exists only when the options asked for it.
  if (lines.max_stages != nullptr) {
    QObject::connect(lines.max_stages, &QSpinBox::valueChanged, receiver, refresh);
  }
}

// The outputs come back in the order of the given list, and callers write to them by that
// position. An empty list leaves just the title and the risk label.
FundingSection add_funding_section(QBoxLayout* layout, QWidget* parent,
                                   const std::vector<std::pair<QString, QString>>& outputs,
                                   const QString& start_text) {
  form_widgets::add_section_title(layout, QStringLiteral("资金评估"));
  auto* grid = new QGridLayout();
  FundingSection section;
  for (const auto& [label, suffix] : outputs) {
    auto* output = calculator_widgets::readonly_output(parent);
    // The number of outputs so far is the next free row, so this has to come before the push_back.
    calculator_widgets::add_form_field(grid, static_cast<int>(section.outputs.size()), label,
                                       output, suffix);
    section.outputs.push_back(output);
  }
  layout->addLayout(grid);
  section.label = calculator_widgets::risk_label(start_text, parent);
  layout->addWidget(section.label);
  return section;
}

// A missing amount gives an empty text, which keeps it apart from an amount of 0.
QString optional_amount(const std::optional<Decimal>& amount, bool is_signed) {
  if (!amount) return {};
  return is_signed ? 带符号金额文本(*amount) : 金额文本(*amount);
}

// The fourth number is the opacity out of 255, so the table shows through the tint. Pending and
// any value outside the enum share the last colour.
QColor row_background(RowState state) {
  switch (state) {
    case RowState::Hit:
      return QColor(255, 150, 105, 70);
    case RowState::Miss:
      return QColor(50, 220, 80, 60);
    case RowState::Pending:
      break;
  }
  return QColor(60, 170, 230, 45);
}

// Danger is the fallback, so a state not handled here is shown as the most serious one and not as
// harmless.
BettingRiskState risk_state(RiskState state) {
  switch (state) {
    case RiskState::Neutral:
      return BettingRiskState::neutral;
    case RiskState::Safe:
      return BettingRiskState::safe;
    case RiskState::Warning:
      return BettingRiskState::warning;
    case RiskState::Danger:
      break;
  }
  return BettingRiskState::danger;
}

void set_risk_label(QLabel* label, const betting_replay_common::FundingAssessment& assessment) {
  calculator_widgets::set_label_state(label, assessment.label, risk_state(assessment.state));
}

// Tooltips are paired with controls by index, and the list may be shorter: with three controls and
// one tooltip, the last two get an empty one when unlocked. Locking overwrites the tooltips, so
// the caller has to pass them again on the call that unlocks. The controls must not be null.
void lock_plan_controls(const std::vector<QWidget*>& controls, bool locked,
                        const QStringList& own_tooltips) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    controls[i]->setEnabled(!locked);
    const QString own = static_cast<qsizetype>(i) < own_tooltips.size()
                            ? own_tooltips[static_cast<qsizetype>(i)]
                            : QString();
    controls[i]->setToolTip(locked ? QStringLiteral("计划进行中，请先撤销全部记录或重置后修改。")
                                   : own);
  }
}

// The unreachable check depends on the period limit, so switching the limit off also clears the
// box. Switching it on again enables the box but does not restore the tick.
void link_unreachable_checkbox(QCheckBox* limit, QCheckBox* unreachable) {
  if (!limit->isChecked() && unreachable->isChecked()) {
    // Clearing the box would otherwise fire toggled and run the stop-line callback a second time
    // for one click.
    const QSignalBlocker quiet(unreachable);
    unreachable->setChecked(false);
  }
  unreachable->setEnabled(limit->isChecked());
}

// Makes one cell per text, in order, with the second cell member left at its default; the state
// colours the row as a whole.
BettingTableRow table_row(RowState state, const QStringList& texts) {
  BettingTableRow row;
  row.background = row_background(state);
  row.cells.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) row.cells.push_back({text, {}});
  return row;
}

// Only the text goes through safe_user_message; the title is passed on as it is. The status line
// is set first, so it already holds the message when the message call starts.
void show_stop_message(UtilityBettingCommonMixin& common, QLabel* status,
                       const betting_replay_common::StopMessage& message) {
  const QString text = calculator_format::safe_user_message(message.text);
  status->setText(text);
  common._show_chinese_message(message.title, text,
                               message.warning ? 消息类型::警告 : 消息类型::信息);
}

}  // namespace state_betting_widgets
