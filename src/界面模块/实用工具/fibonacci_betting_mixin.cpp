/*
 * Drives a calculator tab that plans stakes along a Fibonacci sequence and lets the user record
 * each period as hit (中) or miss (挂). The recorded marks in m_results are the only history kept;
 * m_plan is derived from them and the input widgets, and is rebuilt whole instead of being
 * patched. Input edits, marks, undo and reset lead to _calculate_fibonacci_betting, which builds
 * the plan and then refreshes the table, the next-period fields, the summary and the buttons from
 * it. The widgets must exist before their signals are connected, and the calculation does nothing
 * until the result panel is built.
 */
#include "界面模块/实用工具/fibonacci_betting_mixin.h"

#include "界面模块/主题配置.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/通用组件/calculator_format.h"
#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace fibonacci_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using fibonacci_betting::FibonacciStop;

// Stands in when an invalid plan carries no error message of its own. The summary and the blocked
// dialog both use it, so they word the same failure alike.
const QString INVALID_FALLBACK = QStringLiteral("当前参数无法生成斐波那契方案。");

// The Chinese text is only for display. The item data holds the action code, which goes into the
// plan request and through move_from_text, so the labels can be reworded freely but the codes
// cannot. An unknown code makes findData return -1, which leaves the combo with no selection.
QComboBox* action_combo(const QString& code, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->addItem(QStringLiteral("前进"), QStringLiteral("forward"));
  combo->addItem(QStringLiteral("后退"), QStringLiteral("backward"));
  combo->addItem(QStringLiteral("不动"), QStringLiteral("stay"));
  combo->addItem(QStringLiteral("归零"), QStringLiteral("reset"));
  combo->setCurrentIndex(combo->findData(code));
  return combo;
}

// True only for the two actions that need a step count. "stay" and "reset" give false, which
// refresh_rule_inputs uses to grey out the matching step field.
bool moves_by_steps(const QComboBox* combo) {
  using fibonacci_betting::FibonacciMove;
  const FibonacciMove move = fibonacci_betting::move_from_text(combo->currentData().toString());
  return move == FibonacciMove::forward || move == FibonacciMove::backward;
}

// Only amounts strictly below zero take the error colour, so breaking even at exactly 0 is shown
// in the success colour.
QColor profit_colour(const Decimal& amount) {
  return QColor(amount < Decimal(0) ? 主题配置::错误色 : 主题配置::成功色);
}

}  // namespace
}  // namespace fibonacci_betting_mixin

using namespace fibonacci_betting_mixin;

FibonacciBettingCalculator::FibonacciBettingCalculator(UtilityBettingCommonMixin& common,
                                                       QObject* parent)
    : FixedTableBettingCalculator(common, parent) {}

FibonacciBettingCalculator::~FibonacciBettingCalculator() = default;

QWidget* FibonacciBettingCalculator::_create_fibonacci_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("斐波那契倍投计算器"), QStringLiteral("斐波那契倍投"), 440, 960},
                   parent);
}

// Creates the widgets that connect_inputs and the calculation later dereference, so it has to run
// before both. The period count goes into row 4 of the grid that begin_input_panel hands back, so
// that number must stay clear of the rows already used there.
QWidget* FibonacciBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(430);
  // The upper bound is the same constant that caps the recorded results, so a value set by
  // extend_periods_past_results is not clamped by the spin box.
  m_periods_input = calculator_widgets::wide_spin(1, MAX_PLAN_PERIODS, 12, panel);
  calculator_widgets::add_form_field(params, 4, QStringLiteral("计划期数"), m_periods_input,
                                     QStringLiteral("期"));
  add_amount_outputs(layout, panel);

  form_widgets::add_section_title(layout, QStringLiteral("斐波序列"));
  auto* sequence = new QGridLayout();
  // The two spins range over 1 to 60 independently of each other, and the request passes both
  // values on as entered.
  m_start_index_input = calculator_widgets::wide_spin(1, 60, 1, panel);
  m_max_index_input = calculator_widgets::wide_spin(1, 60, 20, panel);
  calculator_widgets::add_form_field(sequence, 0, QStringLiteral("起始序号"), m_start_index_input,
                                     QStringLiteral("格"));
  calculator_widgets::add_form_field(sequence, 1, QStringLiteral("最大序列位"), m_max_index_input,
                                     QStringLiteral("格"));
  layout->addLayout(sequence);

  form_widgets::add_section_title(layout, QStringLiteral("下一期执行"));
  const auto next = calculator_widgets::output_row(
      {QStringLiteral("下期序列"), QStringLiteral("下期倍数"), QStringLiteral("本期投入")}, 105,
      panel);
  // The outputs come back in caption order: sequence position, multiplier, stake. Reordering the
  // captions above means reordering these three assignments.
  m_next_index_output = next.outputs[0];
  m_next_multiplier_output = next.outputs[1];
  m_next_invest_output = next.outputs[2];
  layout->addLayout(next.grid);
  auto* buttons = new QHBoxLayout();
  m_hit_button = calculator_widgets::result_mark_button(calculator_widgets::ResultMark::Hit, panel);
  m_miss_button =
      calculator_widgets::result_mark_button(calculator_widgets::ResultMark::Miss, panel);
  m_undo_button = calculator_widgets::light_button(QStringLiteral("撤销"), panel);
  m_undo_button->setToolTip(QStringLiteral("撤销最近一次中或挂"));
  m_reset_button = calculator_widgets::light_button(QStringLiteral("重置"), panel);
  m_reset_button->setToolTip(QStringLiteral("清空当前已记录的中挂结果"));
  for (QPushButton* button : {m_hit_button, m_miss_button, m_undo_button, m_reset_button}) {
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral(
          "默认按未来连续挂测算；点击“中/挂”后，已发生期数显示真实结果，后续继续显示“测挂”。"),
      panel));

  form_widgets::add_section_title(layout, QStringLiteral("进退规则"));
  auto* rules = new QGridLayout();
  // The defaults go two places back after a hit and one forward after a miss: from position 5 a
  // miss leads to 6 and a hit to 3.
  m_hit_action_combo = action_combo(QStringLiteral("backward"), panel);
  m_hit_steps_input = calculator_widgets::wide_spin(0, 60, 2, panel);
  m_miss_action_combo = action_combo(QStringLiteral("forward"), panel);
  m_miss_steps_input = calculator_widgets::wide_spin(0, 60, 1, panel);
  calculator_widgets::add_form_field(rules, 0, QStringLiteral("中后动作"), m_hit_action_combo);
  calculator_widgets::add_form_field(rules, 1, QStringLiteral("中后步数"), m_hit_steps_input,
                                     QStringLiteral("格"));
  calculator_widgets::add_form_field(rules, 2, QStringLiteral("挂后动作"), m_miss_action_combo);
  calculator_widgets::add_form_field(rules, 3, QStringLiteral("挂后步数"), m_miss_steps_input,
                                     QStringLiteral("格"));
  layout->addLayout(rules);

  add_capital_stop_section(layout, panel);
  m_risk_label = calculator_widgets::risk_label(
      QStringLiteral("斐波那契倍投按中后和挂后的进退规则移动序列位置，仅用于资金压力测算。"),
      panel);
  layout->addWidget(m_risk_label);
  layout->addStretch(1);
  return panel;
}

// The order here is a contract with the methods that fill the panel.
// _update_fibonacci_betting_summary addresses the four cards by index 0 to 3, and fill_table
// writes its ten cells in the order of the ten headers, each of which also has its width in the
// list below them.
QWidget* FibonacciBettingCalculator::build_result_panel() {
  return build_result(
      {QStringLiteral("斐波那契方案"),
       {QStringLiteral("最高本金占用"), QStringLiteral("最高倍数"), QStringLiteral("末期累计盈亏"),
        QStringLiteral("停止状态")},
       {QStringLiteral("期号"), QStringLiteral("结果"), QStringLiteral("序列位"),
        QStringLiteral("倍数"), QStringLiteral("当期投入"), QStringLiteral("本金占用"),
        QStringLiteral("命中奖金"), QStringLiteral("本期盈亏"), QStringLiteral("累计盈亏"),
        QStringLiteral("下期序列")},
       {64, 64, 72, 72, 96, 96, 96, 96, 96, 82},
       QStringLiteral("斐波那契倍投方案会显示在这里。"),
       460});
}

void FibonacciBettingCalculator::connect_inputs() {
  // Takes no arguments, so one lambda serves the int, double and bool signals alike.
  const auto recompute = [this] { _calculate_fibonacci_betting(); };
  for (QSpinBox* spin : {m_block.bet_count_input, m_periods_input, m_start_index_input,
                         m_max_index_input, m_hit_steps_input, m_miss_steps_input}) {
    connect(spin, &QSpinBox::valueChanged, this, recompute);
  }
  for (QDoubleSpinBox* spin : {m_block.bonus_input, m_capital.input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, recompute);
  }
  for (QComboBox* combo : {m_block.stake_combo, m_hit_action_combo, m_miss_action_combo}) {
    connect(combo, &QComboBox::currentIndexChanged, this, recompute);
  }
  connect(m_capital.checkbox, &QCheckBox::toggled, this, recompute);
  // The star combo does not share the plain recompute; its change goes through the base class's
  // star_changed instead.
  connect(m_block.star_combo, &QComboBox::currentIndexChanged, this,
          [this] { _handle_fibonacci_star_changed(); });
  connect(m_hit_button, &QPushButton::clicked, this,
          [this] { _mark_fibonacci_result(QStringLiteral("中")); });
  connect(m_miss_button, &QPushButton::clicked, this,
          [this] { _mark_fibonacci_result(QStringLiteral("挂")); });
  connect(m_undo_button, &QPushButton::clicked, this, [this] { _undo_fibonacci_result(); });
  connect(m_reset_button, &QPushButton::clicked, this, [this] { _reset_fibonacci_results(); });
}

void FibonacciBettingCalculator::_handle_fibonacci_star_changed() { star_changed(); }

// Greys out fields that the current choice makes irrelevant. A disabled spin box keeps its number,
// so switching from "stay" back to "forward" brings the earlier step count back.
void FibonacciBettingCalculator::refresh_rule_inputs() {
  m_hit_steps_input->setEnabled(moves_by_steps(m_hit_action_combo));
  m_miss_steps_input->setEnabled(moves_by_steps(m_miss_action_combo));
  m_capital.input->setEnabled(m_capital.checkbox->isChecked());
}

// The single place where m_plan is replaced. The steps after the build all read the new plan, so
// they must follow it, and the buttons must be updated here because a changed input can block or
// unblock marking.
void FibonacciBettingCalculator::_calculate_fibonacci_betting() {
  // Without the result panel there is no table, card or status label to write to, so an early
  // signal is dropped.
  if (!m_result_panel.built()) {
    return;
  }
  const auto amounts = show_unit_amounts(false);
  refresh_rule_inputs();

  fibonacci_betting::FibonacciPlanRequest request;
  request.base_cost = amounts.base_cost;
  request.single_bonus = amounts.single_bonus;
  request.periods = m_periods_input->value();
  request.start_index = m_start_index_input->value();
  request.max_sequence_index = m_max_index_input->value();
  // The whole history is sent each time, so changing a rule or the start position replays the
  // periods already recorded under the new settings.
  request.results = m_results;
  request.hit_action = m_hit_action_combo->currentData().toString();
  request.hit_steps = m_hit_steps_input->value();
  request.miss_action = m_miss_action_combo->currentData().toString();
  request.miss_steps = m_miss_steps_input->value();
  request.max_capital = capital_limit();
  m_plan = fibonacci_betting::build_fibonacci_betting_plan(request);
  fill_table();
  update_next_execution();
  _update_fibonacci_betting_summary();
  update_buttons();
}

// Shows real results for the recorded periods and an assumed miss for those after them. The
// assumed rows differ in three ways: the text 测挂, the secondary text colour and a tinted
// background.
void FibonacciBettingCalculator::fill_table() {
  const int recorded = m_plan->actual_result_count;
  // The alpha of 28 out of 255 is about 11 percent, a faint tint that leaves the text readable.
  const QColor assumed_background(60, 170, 230, 28);
  std::vector<BettingTableRow> rows;
  rows.reserve(m_plan->rows.size());
  for (std::size_t i = 0; i < m_plan->rows.size(); ++i) {
    const auto& row = m_plan->rows[i];
    // Rows are counted from zero: with 2 recorded results, indexes 0 and 1 show their real outcome
    // and index 2 is the first assumed miss.
    const bool is_recorded = static_cast<int>(i) < recorded;
    const QString result = is_recorded ? row.result : QStringLiteral("测挂");
    const QColor result_colour(!is_recorded                         ? 主题配置::次要文本色
                               : row.result == QStringLiteral("中") ? 主题配置::成功色
                                                                    : 主题配置::错误色);
    BettingTableRow cells;
    cells.cells = {
        {QString::number(row.period), {}},
        {result, result_colour},
        {QString::number(row.sequence_index), {}},
        {QString::number(row.multiplier), {}},
        {金额文本(row.current_stake), {}},
        {金额文本(row.capital_needed), {}},
        {金额文本(row.payout), {}},
        {带符号金额文本(row.period_profit), profit_colour(row.period_profit)},
        {带符号金额文本(row.cumulative_profit), profit_colour(row.cumulative_profit)},
        {QString::number(row.next_sequence_index), {}},
    };
    if (!is_recorded) {
      cells.background = assumed_background;
    }
    rows.push_back(std::move(cells));
  }
  m_result_panel.set_rows(std::move(rows));
  // Comes after set_rows so that it applies to the new rows.
  enable_whole_row_display(m_result_panel.table())->apply();
}

void FibonacciBettingCalculator::update_next_execution() {
  const auto* next = m_plan->next_row();
  // No pending period exists when the plan has stopped or its periods are used up. The dashes
  // overwrite the values of the previous plan, which would otherwise stay visible.
  if (next == nullptr) {
    for (QLineEdit* output :
         {m_next_index_output, m_next_multiplier_output, m_next_invest_output}) {
      output->setText(QStringLiteral("-"));
    }
    return;
  }
  m_next_index_output->setText(QString::number(next->sequence_index));
  m_next_multiplier_output->setText(QString::number(next->multiplier));
  m_next_invest_output->setText(金额文本(next->current_stake) + QStringLiteral(" 元"));
}

// Fills the four cards, then the risk label and the status line. A stop puts one message in both;
// without a stop, the risk label judges the height of the multiplier while the status line tells
// where the user stands.
void FibonacciBettingCalculator::_update_fibonacci_betting_summary() {
  const auto& plan = *m_plan;
  const bool has_rows = !plan.rows.empty();
  m_result_panel.card(0)->setText(has_rows ? 金额文本(plan.peak_capital) + QStringLiteral(" 元")
                                           : QStringLiteral("-"));
  m_result_panel.card(2)->setText(
      has_rows ? 带符号金额文本(plan.final_profit) + QStringLiteral(" 元") : QStringLiteral("-"));
  m_result_panel.card(1)->setText(plan.highest_multiplier == 0
                                      ? QStringLiteral("-")
                                      : QString::number(plan.highest_multiplier));
  const int recorded = plan.actual_result_count;
  const QString assumed_prefix = QStringLiteral("按后续测挂路径，");
  QString card;
  QString message;
  BettingRiskState state = BettingRiskState::safe;
  switch (plan.stop_code) {
    case FibonacciStop::invalid:
      card = QStringLiteral("参数错误");
      message = plan.error_message.isEmpty() ? INVALID_FALLBACK : plan.error_message;
      state = BettingRiskState::danger;
      break;
    case FibonacciStop::max_capital: {
      // The capital stop strikes before the bet of stop_period is placed, so the period right
      // after the recorded ones is already a real stop. With 3 recorded, a stop at period 4 is
      // real, while one at period 5 depends on an assumed miss in period 4 and is worded as a
      // forecast.
      const bool assumed = plan.stop_period > recorded + 1;
      card = assumed ? QStringLiteral("预计最大本金") : QStringLiteral("最大本金");
      message = (assumed ? assumed_prefix : QString()) +
                QStringLiteral("第 %1 期投注前需要本金占用 %2 元，已超过最大本金停止线。")
                    .arg(plan.stop_period)
                    .arg(金额文本(plan.stop_capital));
      state = BettingRiskState::danger;
      break;
    }
    case FibonacciStop::max_sequence: {
      // The sequence stop follows from the result of stop_period, hence no + 1 here: with 3
      // recorded, a stop at period 3 has really happened, and one at period 4 still rests on an
      // assumed miss.
      const bool assumed = plan.stop_period > recorded;
      card = assumed ? QStringLiteral("预计序列上限") : QStringLiteral("序列上限");
      message = (assumed ? assumed_prefix : QString()) +
                QStringLiteral("第 %1 期结果后将超过最大序列位 %2，系统会停止继续放大。")
                    .arg(plan.stop_period)
                    .arg(plan.stop_sequence_index);
      state = BettingRiskState::warning;
      break;
    }
    case FibonacciStop::none:
      card = QStringLiteral("未触发");
      break;
  }
  m_result_panel.card(3)->setText(card);
  // A stop outranks the multiplier warning and the progress texts, so the method ends here.
  if (plan.stop_code != FibonacciStop::none) {
    calculator_widgets::set_label_state(m_risk_label, message, state);
    m_result_panel.status_label()->setText(message);
    return;
  }
  // The bound is inclusive: 999 still shows the normal text and 1000 the warning. The highest
  // multiplier covers the plan and not just the next bet.
  if (plan.highest_multiplier >= 1000) {
    calculator_widgets::set_label_state(
        m_risk_label, QStringLiteral("斐波序列后段倍数已经很高，建议结合最大本金停止线谨慎观察。"),
        BettingRiskState::warning);
  } else {
    calculator_widgets::set_label_state(
        m_risk_label,
        QStringLiteral("资金表已自动刷新。斐波那契只会放慢倍数增长，不代表未来一定回本。"),
        BettingRiskState::safe);
  }
  const auto* next = plan.next_row();
  // Both counts must be empty, so a stored result that the plan has not counted does not bring
  // back the opening hint.
  if (recorded == 0 && m_results.isEmpty()) {
    m_result_panel.status_label()->setText(QStringLiteral(
        "当前第 1 期等开；可以直接点击“中/挂”推进，右侧后续期数默认按“测挂”展示连续挂压力。"));
  } else if (next != nullptr) {
    m_result_panel.status_label()->setText(
        QStringLiteral("已记录 %1 期结果；第 %2 期等开，序列位 %3、%4 倍，本期投入 %5 元。")
            .arg(recorded)
            .arg(next->period)
            .arg(next->sequence_index)
            .arg(next->multiplier)
            .arg(金额文本(next->current_stake)));
  } else {
    m_result_panel.status_label()->setText(
        QStringLiteral("已记录 %1 期结果，当前计划期数已用完；继续点击“中/挂”会自动追加下一期。")
            .arg(recorded));
  }
}

// Tells whether the plan itself forbids another mark. A stop that lies further along the assumed
// path does not block: with 3 results recorded and a stop forecast for period 8, period 4 is still
// pending and can be marked. Running out of periods without a stop does not block either, because
// marking extends the plan.
bool FibonacciBettingCalculator::_fibonacci_plan_blocks_next() const {
  if (!m_plan) {
    return true;
  }
  if (m_plan->stop_code == FibonacciStop::invalid) {
    return true;
  }
  return m_plan->stop_code != FibonacciStop::none && m_plan->next_row() == nullptr;
}

void FibonacciBettingCalculator::update_buttons() {
  // At the period cap no pending period can follow the recorded ones.
  const bool full = m_results.size() >= MAX_PLAN_PERIODS;
  const bool can_mark = !_fibonacci_plan_blocks_next() && !full;
  m_hit_button->setEnabled(can_mark);
  m_miss_button->setEnabled(can_mark);
  // Undo and reset depend on the history alone, so they stay usable when a stop disables marking
  // and offer a way out of it.
  m_undo_button->setEnabled(!m_results.isEmpty());
  m_reset_button->setEnabled(!m_results.isEmpty());
}

// Gives the dialog title and text for a refused mark. The stop code is looked at first; with no
// stop, the remaining reason is the period cap, which is why that case falls through to the final
// return.
std::pair<QString, QString> FibonacciBettingCalculator::blocked_message() const {
  switch (m_plan->stop_code) {
    case FibonacciStop::invalid:
      return {QStringLiteral("参数错误"),
              m_plan->error_message.isEmpty() ? INVALID_FALLBACK : m_plan->error_message};
    case FibonacciStop::max_capital:
      return {QStringLiteral("资金停止"),
              QStringLiteral("下一期投注前需要本金占用 %1 元，已超过最大本金停止线。")
                  .arg(金额文本(m_plan->stop_capital))};
    case FibonacciStop::max_sequence:
      return {QStringLiteral("序列停止"),
              QStringLiteral("当前结果已经触发最大序列位 %1，请重置或调整序列上限后再继续。")
                  .arg(m_plan->stop_sequence_index)};
    case FibonacciStop::none:
      break;
  }
  // QString::arg replaces every occurrence of %1, so the single argument fills both places.
  return {QStringLiteral("计划期数已满"),
          QStringLiteral("已记录 %1 期结果，计划期数最多 %1 期，请重置后再继续。")
              .arg(MAX_PLAN_PERIODS)};
}

// Keeps one open period after the recorded ones: 12 results in a 12-period plan raise the count to
// 13. At MAX_PLAN_PERIODS the count stays put. It never lowers the count, so periods added this
// way remain after an undo. A changed value also emits valueChanged, which recalculates through
// the connection made in connect_inputs.
void FibonacciBettingCalculator::extend_periods_past_results() {
  if (m_results.size() >= m_periods_input->value()) {
    m_periods_input->setValue(
        std::min<int>(static_cast<int>(m_results.size()) + 1, MAX_PLAN_PERIODS));
  }
}

// Works in two rounds: first it opens a pending period and refreshes the plan to decide whether a
// mark is allowed, then it stores the mark and does the same again to show the following period.
// Storing before the check would record a bet that the plan has already stopped.
void FibonacciBettingCalculator::_mark_fibonacci_result(const QString& state) {
  if (state != QStringLiteral("中") && state != QStringLiteral("挂")) {
    return;
  }
  extend_periods_past_results();
  // Called explicitly because setValue emits nothing when the count is unchanged, and the check
  // below needs a current plan.
  _calculate_fibonacci_betting();
  // The cap is tested separately, since a plan that has used up its periods without a stop does
  // not count as blocked.
  if (_fibonacci_plan_blocks_next() || m_results.size() >= MAX_PLAN_PERIODS) {
    const auto [title, text] = blocked_message();
    m_result_panel.status_label()->setText(calculator_format::safe_user_message(text));
    m_common._show_chinese_message(title, text, 消息类型::警告);
    return;
  }
  m_results.append(state);
  extend_periods_past_results();
  _calculate_fibonacci_betting();
}

void FibonacciBettingCalculator::_undo_fibonacci_result() {
  // removeLast requires a non-empty list.
  if (m_results.isEmpty()) {
    return;
  }
  m_results.removeLast();
  _calculate_fibonacci_betting();
  // Set after the recalculation, whose summary writes to the same label and would replace this
  // text.
  m_result_panel.status_label()->setText(
      QStringLiteral("已撤销最近一期结果，请重新选择“中”或“挂”。"));
}

void FibonacciBettingCalculator::_reset_fibonacci_results() {
  // Confirmation is asked only when there are marks to lose; with an empty history the
  // short-circuit skips the dialog. Declining leaves marks and plan untouched.
  if (!m_results.isEmpty() && !m_common._confirm_betting_reset(QStringLiteral("斐波那契倍投"))) {
    return;
  }
  // Clears only the marks. The inputs keep their values, including a period count that marking has
  // raised.
  m_results.clear();
  _calculate_fibonacci_betting();
  m_result_panel.status_label()->setText(
      QStringLiteral("已重置斐波那契推演，请从第一期重新标记。"));
}
