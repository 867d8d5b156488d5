/*
 * Turns the plan inputs and a hand-kept list of hits and misses into the table, cards, funding
 * note and next stake of a calculator tab. Marking a result appends it to m_sequence, and
 * _calculate_hit_rate_betting() then rebuilds m_replay from the whole list, so no running totals
 * have to be kept in step. The table, the buttons and the check for a stop read m_replay, so the
 * replay has to come before them. The bet, target mode and expected rate controls are locked while
 * results exist.
 */
#include "界面模块/实用工具/hit_rate_betting_mixin.h"

#include "common/金额文本.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/state_betting_widgets.h"
#include "界面模块/通用组件/form_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace hit_rate_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using betting_replay_common::BetResult;
using betting_replay_common::percent_digits;
using betting_replay_common::RowState;

// The order is a contract: fill_table() supplies 16 cells and build_result_panel() 16 widths by
// position, so a column added or moved here must change in both places too.
const QStringList& hit_rate_headers() {
  static const QStringList headers{
      QStringLiteral("期次"),     QStringLiteral("等开"),     QStringLiteral("中"),
      QStringLiteral("挂"),       QStringLiteral("理论倍数"), QStringLiteral("执行档位"),
      QStringLiteral("实际倍数"), QStringLiteral("本期投入"), QStringLiteral("累计投入"),
      QStringLiteral("占用本金"), QStringLiteral("本期收益"), QStringLiteral("本期盈亏"),
      QStringLiteral("累计盈亏"), QStringLiteral("收益率"),   QStringLiteral("命中率"),
      QStringLiteral("达标需中")};
  return headers;
}

QString rate_text(std::int64_t hits, std::int64_t completed) {
  // Before the first completed period the rate is shown as zero, which also keeps a zero divisor
  // out of the next line. With 3 hits in 8 completed periods, percent_digits gets 0.375.
  if (completed <= 0) return QStringLiteral("0.00%");
  return percent_digits(Decimal(hits) / Decimal(completed)) + u'%';
}

QString yield_text(const Decimal& profit, const Decimal& invested) {
  // Blank rather than zero while nothing is invested, as there is no base to divide by. A profit
  // of 5 on 20 invested gives 0.25, and a loss of 5 gives -0.25.
  if (invested <= Decimal(0)) return {};
  return percent_digits(profit / invested) + u'%';
}

// The columns 等开, 中 and 挂 call this with a different state each, so a row is ticked in no more
// than one of them.
QString mark(RowState state, RowState column) {
  return state == column ? QStringLiteral("√") : QString();
}

}  // namespace
}  // namespace hit_rate_betting_mixin

using namespace hit_rate_betting_mixin;

HitRateBettingCalculator::HitRateBettingCalculator(UtilityBettingCommonMixin& common,
                                                   QObject* parent)
    : StateBettingCalculator(common, parent) {}

HitRateBettingCalculator::~HitRateBettingCalculator() = default;

BettingStop HitRateBettingCalculator::hit_rate_stop_code() const { return m_replay.stop; }

QWidget* HitRateBettingCalculator::_create_hit_rate_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("命中率倍投计算器"), QStringLiteral("命中率倍投"), 430, 860},
                   parent);
}

QWidget* HitRateBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(420);
  m_single_bonus_output = calculator_widgets::readonly_output(panel);
  calculator_widgets::add_form_field(params, 4, QStringLiteral("命中返奖"), m_single_bonus_output,
                                     QStringLiteral("元"));

  add_target_mode(layout, panel, QStringLiteral("收益目标"));
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral("完成条件 = 命中率达标 + 累计盈利达到目标；自动目标按当前单倍盈利计算。"),
      panel));
  auto* target = new QGridLayout();
  m_auto_target_output = calculator_widgets::readonly_output(panel);
  m_custom_target_input = calculator_widgets::money_spin(0, 100000000, 0.1, panel);
  m_expected_input = calculator_widgets::percent_spin(50, panel);
  calculator_widgets::add_form_field(target, 0, QStringLiteral("自动目标金额"),
                                     m_auto_target_output, QStringLiteral("元"));
  calculator_widgets::add_form_field(target, 1, QStringLiteral("自定义金额"), m_custom_target_input,
                                     QStringLiteral("元"));
  calculator_widgets::add_form_field(target, 2, QStringLiteral("期望命中率"), m_expected_input,
                                     QStringLiteral("%"));
  layout->addLayout(target);

  add_next_execution(layout, panel);
  auto* press = form_widgets::small_label(QStringLiteral("点击“中/挂”推进下一期"), panel);
  press->setObjectName(QStringLiteral("hintLabel"));
  layout->addWidget(press);

  add_stop_lines(layout, panel, {QStringLiteral("最大期数"), 500, 20, false, false});
  add_worst_path_funding(layout, panel);
  layout->addStretch(1);
  // Runs last because it dereferences the target radios and the custom amount input, which have to
  // exist by then. It gives the custom amount its right enabled state before any radio is toggled.
  refresh_mode_controls();
  return panel;
}

// The four cards are filled by index 0 to 3 in _calculate_hit_rate_betting(), so their titles must
// keep this order.
QWidget* HitRateBettingCalculator::build_result_panel() {
  return build_result({QStringLiteral("中挂推演结果"),
                       {QStringLiteral("预计命中"), QStringLiteral("单倍投入"),
                        QStringLiteral("最高倍数"), QStringLiteral("资金峰值")},
                       hit_rate_headers(),
                       {60, 54, 54, 54, 82, 74, 78, 88, 88, 88, 88, 88, 88, 78, 78, 78},
                       QStringLiteral("命中率倍投结果会显示在这里。")});
}

void HitRateBettingCalculator::connect_inputs() {
  const auto changed = [this] { restart(); };
  state_betting_widgets::connect_parameter_block(m_common, m_block, this, changed);
  for (QDoubleSpinBox* spin : {m_custom_target_input, m_expected_input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, changed);
  }
  // Switching the mode also decides whether the custom amount can be edited, so that is settled
  // before the restart.
  connect_target_mode([this] {
    refresh_mode_controls();
    restart();
  });
  connect_stops_and_records([this](const QString& state) { _mark_hit_rate_betting_state(state); },
                            [this] { _reset_hit_rate_betting_states(); });
}

// Reads the inputs afresh on each call, so a calculation doesn't depend on settings cached
// earlier. The expected rate is entered in percent but replayed as a fraction: 50 becomes 0.5.
hit_rate_replay::HitRateSettings HitRateBettingCalculator::settings() const {
  hit_rate_replay::HitRateSettings settings;
  settings.basis = state_betting_widgets::basis_of(m_block);
  settings.target_mode = custom_target_mode() ? hit_rate_replay::TargetMode::Custom
                                              : hit_rate_replay::TargetMode::Auto;
  settings.custom_target = custom_target();
  settings.expected_rate = calculator_widgets::decimal_from_spin(m_expected_input) / Decimal(100);
  settings.max_periods = period_limit();
  settings.max_capital = capital_limit();
  settings.unreachable_stop = unreachable_stop();
  return settings;
}

void HitRateBettingCalculator::refresh_mode_controls() {
  state_betting_widgets::keep_one_target_mode(m_target_mode);
  // The custom amount can be edited only in custom mode and only while nothing is recorded, the
  // same rule that refresh_runtime_controls() applies after each calculation.
  m_custom_target_input->setEnabled(m_target_mode.custom_radio->isChecked() && m_sequence.empty());
}

// Takes one result in five steps: parse, replay, check for a stop, append, replay again. Text that
// is not a result is dropped without a message, while a result that comes after a stop is refused
// with one.
void HitRateBettingCalculator::_mark_hit_rate_betting_state(const QString& state) {
  const auto result = betting_replay_common::bet_result_from_text(state);
  if (!result) return;
  // Brings m_replay up to date with the present inputs, since the check below must not judge by an
  // older replay.
  _calculate_hit_rate_betting();
  // Invalid settings are a stop as well, so nothing can be recorded under them.
  if (m_replay.stop != BettingStop::None) {
    state_betting_widgets::show_stop_message(m_common, m_result_panel.status_label(),
                                             hit_rate_replay::stop_message(m_replay));
    return;
  }
  m_sequence.push_back(*result);
  _calculate_hit_rate_betting();
}

void HitRateBettingCalculator::_undo_hit_rate_state() { undo_record(); }

void HitRateBettingCalculator::_reset_hit_rate_betting_states() {
  reset_records(QStringLiteral("命中率倍投"),
                QStringLiteral("已重置中挂推演，请从第一期重新标记。"));
}

// Rebuilds everything the tab shows from the current inputs and m_sequence. It changes no records,
// so it can be called again at no cost to the plan.
void HitRateBettingCalculator::_calculate_hit_rate_betting() {
  // Cards, table and status label belong to the result panel, so a call that comes before it is
  // built has to end here.
  if (!m_result_panel.built()) return;
  const auto current = settings();
  m_single_bonus_output->setText(金额文本(current.basis.single_bonus));
  // Only the text is clamped: a net of -0.2 per unit is shown as a target of 0, while the settings
  // passed to the replay keep the real figure.
  m_auto_target_output->setText(金额文本(std::max(Decimal(0), current.basis.single_net())));
  m_result_panel.card(0)->setText(percent_digits(current.expected_rate) + u'%');
  m_result_panel.card(1)->setText(千分位金额文本(current.basis.base_cost) + QStringLiteral(" 元"));

  // The funding assessment depends on the settings alone, not on the recorded results, so it can
  // be shown before the replay.
  const auto funding = hit_rate_replay::funding_assessment(current);
  show_funding(funding);

  m_replay = hit_rate_replay::replay(current, m_sequence);
  const bool invalid = m_replay.stop == BettingStop::Invalid;
  // A dash stands for both an invalid plan and a replay without any multiple. The funding peak
  // below is dashed only for an invalid plan, so a valid plan with a highest multiple of 0 still
  // shows its peak.
  m_result_panel.card(2)->setText(
      invalid || m_replay.highest_multiple == 0
          ? QStringLiteral("-")
          : QStringLiteral("%1 倍 · %2").arg(m_replay.highest_multiple).arg(m_replay.highest_tier));
  m_result_panel.card(3)->setText(invalid ? QStringLiteral("-")
                                          : 千分位金额文本(m_replay.peak) + QStringLiteral(" 元"));
  // From here on the steps read m_replay, so they have to stay below its assignment.
  fill_table();
  state_betting_widgets::show_next_execution(m_next, m_replay.rows);
  refresh_runtime_controls();
  m_result_panel.status_label()->setText(hit_rate_replay::status_text(current, m_replay));
}

void HitRateBettingCalculator::fill_table() {
  std::vector<BettingTableRow> rows;
  for (const auto& row : m_replay.rows) {
    // A pending period has a stake but no outcome yet. Its payout, profits, yield and hit rate
    // stay blank, while the invested total, the occupied capital and the hits still needed are
    // shown.
    const bool pending = row.state == RowState::Pending;
    const QString theoretical = 千分位金额文本(row.execution.theoretical_multiplier);
    rows.push_back(state_betting_widgets::table_row(
        row.state,
        {QString::number(row.period), mark(row.state, RowState::Pending),
         mark(row.state, RowState::Hit), mark(row.state, RowState::Miss), theoretical,
         row.execution.stake_name, QString::number(row.execution.integer_multiplier),
         金额文本(row.execution.current_stake), 金额文本(row.invested), 金额文本(row.occupation),
         pending ? QString() : 金额文本(row.payout),
         pending ? QString() : 带符号金额文本(row.period_profit),
         pending ? QString() : 带符号金额文本(row.cumulative_profit),
         pending ? QString() : yield_text(row.cumulative_profit, row.invested),
         pending ? QString() : rate_text(row.hits, row.completed), QString::number(row.needed)}));
  }
  m_result_panel.set_rows(std::move(rows));
}

// Follows each replay: the first recorded result locks the plan controls, and a plan without
// records unlocks them.
void HitRateBettingCalculator::refresh_runtime_controls() {
  const bool recorded = !m_sequence.empty();
  state_betting_widgets::lock_plan_controls(
      {m_block.star_combo, m_block.bet_count_input, m_block.stake_combo, m_block.bonus_input,
       m_target_mode.auto_radio, m_target_mode.custom_radio, m_expected_input},
      recorded);
  // Handled apart from the list above because it depends on the target mode as well as on the
  // records; in that list it would follow the records alone.
  m_custom_target_input->setEnabled(!recorded && m_target_mode.custom_radio->isChecked());
  // The two flags are independent: a stopped plan can still hold records, and an open one can have
  // none.
  refresh_record_buttons(m_replay.stop == BettingStop::None, recorded);
}
