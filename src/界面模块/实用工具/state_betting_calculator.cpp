/*
 * Builds the shared sections of a recording calculator, wires their signals and reads their
 * widgets back as settings. The add methods come first: they create the widgets and keep the
 * pointers that the connect, refresh and getter methods use unchecked. After that a user action
 * ends in recalculate, which starts from an emptied, shortened or unchanged record depending on
 * what was touched. The record itself belongs to the derived class and is reached here only
 * through its virtual methods.
 */
#include "界面模块/实用工具/state_betting_calculator.h"

#include "数据模块/betting_replay_common.h"
#include "界面模块/通用组件/form_widgets.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace state_betting_calculator {
namespace {

using Common = UtilityBettingCommonMixin;

}  // namespace
}  // namespace state_betting_calculator

using namespace state_betting_calculator;

// Creates no widgets; the section members stay unfilled until the add methods run.
StateBettingCalculator::StateBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent)
    : BettingCalculatorTab(common, parent) {}

StateBettingCalculator::~StateBettingCalculator() = default;

// The order of the captions fixes the indexes 0, 1 and 2 that show_unit_amounts writes to.
void StateBettingCalculator::add_unit_amounts(QVBoxLayout* layout, QWidget* panel, int width) {
  const auto amounts = calculator_widgets::output_row(
      {QStringLiteral("命中返奖（元）"), QStringLiteral("单倍投入（元）"),
       QStringLiteral("单倍盈利（元）")},
      width, panel);
  m_amounts = amounts.outputs;
  layout->addLayout(amounts.grid);
}

void StateBettingCalculator::add_target_mode(QVBoxLayout* layout, QWidget* panel,
                                             const QString& title) {
  form_widgets::add_section_title(layout, title);
  m_target_mode = state_betting_widgets::add_target_mode_row(layout, panel);
}

// The ratio is typed in percent and starts at 100; target_ratio turns it into a fraction. The
// custom amount may range from 0 to 1000000000.
void StateBettingCalculator::add_ratio_target(QVBoxLayout* layout, QWidget* panel,
                                              double custom_default) {
  auto* target = new QGridLayout();
  m_ratio_input = calculator_widgets::percent_spin(100, panel);
  m_auto_target_output = calculator_widgets::readonly_output(panel);
  m_custom_target_input = calculator_widgets::money_spin(0, 1000000000, custom_default, panel);
  calculator_widgets::add_form_field(target, 0, QStringLiteral("自动目标比例"), m_ratio_input,
                                     QStringLiteral("%"));
  calculator_widgets::add_form_field(target, 1, QStringLiteral("自动目标金额"),
                                     m_auto_target_output, QStringLiteral("元"));
  calculator_widgets::add_form_field(target, 2, QStringLiteral("自定义金额"), m_custom_target_input,
                                     QStringLiteral("元"));
  layout->addLayout(target);
}

// hit_text and miss_text change the captions only. The mark callback still receives 中 or 挂, so the
// record does not depend on the wording.
void StateBettingCalculator::add_next_execution(QVBoxLayout* layout, QWidget* panel,
                                                const QString& hit_text, const QString& miss_text,
                                                bool coloured) {
  form_widgets::add_section_title(layout, QStringLiteral("下一期执行"));
  m_next = calculator_widgets::next_execution_grid();
  layout->addLayout(m_next.grid);
  m_buttons =
      state_betting_widgets::add_record_buttons(layout, panel, hit_text, miss_text, coloured);
}

// Options without stages leave max_stages null, and stage_limit must then not be called.
void StateBettingCalculator::add_stop_lines(QVBoxLayout* layout, QWidget* panel,
                                            const state_betting_widgets::StopLineOptions& options) {
  m_stops = state_betting_widgets::add_stop_lines(layout, panel, options);
}

void StateBettingCalculator::add_funding(QVBoxLayout* layout, QWidget* panel,
                                         const std::vector<std::pair<QString, QString>>& outputs,
                                         const QString& start_text) {
  m_funding = state_betting_widgets::add_funding_section(layout, panel, outputs, start_text);
}

// show_funding writes by position, so the capital has to stay first and the multiple second.
void StateBettingCalculator::add_worst_path_funding(QVBoxLayout* layout, QWidget* panel) {
  add_funding(layout, panel,
              {{QStringLiteral("最坏资金占用"), QStringLiteral("元")},
               {QStringLiteral("最高实际倍数"), {}}},
              QStringLiteral("资金评估会显示在这里。"));
}

// Needs at least two outputs in the order set by add_worst_path_funding; a calculator with another
// list has to fill its outputs itself.
void StateBettingCalculator::show_funding(
    const betting_replay_common::FundingAssessment& assessment) {
  m_funding.outputs[0]->setText(assessment.worst_capital);
  m_funding.outputs[1]->setText(assessment.highest_multiple);
  state_betting_widgets::set_risk_label(m_funding.label, assessment);
}

// Call after add_stop_lines and add_next_execution, since the widget pointers are used at once.
// With this as the receiver, the connections end when the calculator is destroyed.
void StateBettingCalculator::connect_stops_and_records(
    const std::function<void(const QString&)>& mark, const std::function<void()>& reset) {
  state_betting_widgets::connect_stop_lines(m_stops, this, [this] { stop_condition_changed(); });
  state_betting_widgets::connect_record_buttons(
      m_buttons, this, mark, [this] { undo_record(); }, reset);
}

void StateBettingCalculator::connect_target_mode(const std::function<void()>& changed) {
  state_betting_widgets::connect_target_mode(m_target_mode, this, changed);
}

// Setting signals may arrive while the tab is still being put together, when there is nothing to
// show a result in; the guard drops them. The record is cleared first so that recalculate sees
// none, and the user is not asked, unlike in reset_records.
void StateBettingCalculator::restart() {
  if (!m_result_panel.built()) return;
  clear_records();
  recalculate();
}

// Has the same guard as restart, because a stop line can also change before the result panel is
// built.
void StateBettingCalculator::stop_condition_changed() {
  if (!m_result_panel.built()) return;
  recalculate();
}

// Does nothing without a record. The message is set after recalculate so that it is the text left
// in the status line.
void StateBettingCalculator::undo_record() {
  if (!has_records()) return;
  drop_last_record();
  recalculate();
  m_result_panel.status_label()->setText(
      QStringLiteral("已撤销最近一期结果，请重新选择“中”或“挂”。"));
}

// A refusal leaves the record, the result and the status line untouched. With no record the
// question is skipped, yet the result is still recalculated and done_text shown.
void StateBettingCalculator::reset_records(const QString& calculator_name,
                                           const QString& done_text) {
  if (has_records() && !m_common._confirm_betting_reset(calculator_name)) return;
  clear_records();
  recalculate();
  m_result_panel.status_label()->setText(done_text);
}

// With a bonus of 17 and a cost of 20, a profit of -3 is shown as 0. Only the display is clamped;
// the caller's value stays negative.
void StateBettingCalculator::show_unit_amounts(const Decimal& single_bonus,
                                               const Decimal& base_cost,
                                               const Decimal& single_profit) {
  m_amounts[0]->setText(金额文本(single_bonus));
  m_amounts[1]->setText(金额文本(base_cost));
  m_amounts[2]->setText(金额文本(std::max(Decimal(0), single_profit)));
}

// Reset stays enabled even with no record and a closed plan, so there is always a way to start
// again.
void StateBettingCalculator::refresh_record_buttons(bool open, bool recorded) {
  m_buttons.hit->setEnabled(open);
  m_buttons.miss->setEnabled(open);
  m_buttons.undo->setEnabled(recorded);
  m_buttons.reset->setEnabled(true);
}

// One radio is made sure of first, so before the first record exactly one of the two inputs is
// enabled. Once something is recorded both are locked, which keeps the target fixed for the
// running plan.
void StateBettingCalculator::refresh_target_inputs(bool recorded) {
  state_betting_widgets::keep_one_target_mode(m_target_mode);
  m_ratio_input->setEnabled(!recorded && m_target_mode.auto_radio->isChecked());
  m_custom_target_input->setEnabled(!recorded && m_target_mode.custom_radio->isChecked());
}

bool StateBettingCalculator::custom_target_mode() const {
  return m_target_mode.custom_radio->isChecked();
}

// An input of 50 gives 0.5.
Decimal StateBettingCalculator::target_ratio() const {
  return calculator_widgets::decimal_from_spin(m_ratio_input) / Decimal(100);
}

Decimal StateBettingCalculator::custom_target() const {
  return calculator_widgets::decimal_from_spin(m_custom_target_input);
}

// Empty means no limit. period_limit_value returns the number in the box even when the limit is
// switched off, so read it together with period_limit_enabled.
std::optional<int> StateBettingCalculator::period_limit() const {
  if (!period_limit_enabled()) return std::nullopt;
  return period_limit_value();
}

bool StateBettingCalculator::period_limit_enabled() const {
  return m_stops.max_periods->isChecked();
}

int StateBettingCalculator::period_limit_value() const {
  return m_stops.max_periods_input->value();
}

// The amount in the box counts only while its checkbox is on; otherwise the capital is unlimited.
std::optional<Decimal> StateBettingCalculator::capital_limit() const {
  if (!m_stops.max_capital->isChecked()) return std::nullopt;
  return calculator_widgets::decimal_from_spin(m_stops.max_capital_input);
}

// refresh_stop_lines clears this box when the period limit is off, so once the stop lines are
// connected true implies a period limit.
bool StateBettingCalculator::unreachable_stop() const { return m_stops.unreachable->isChecked(); }

// Valid only if the stop lines were added with stages, as the spin box does not exist otherwise.
int StateBettingCalculator::stage_limit() const { return m_stops.max_stages->value(); }
