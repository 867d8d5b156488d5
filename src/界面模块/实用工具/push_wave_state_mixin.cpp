/*
 * Runs the staged push-wave tab: it builds the input and result panels, reads the widgets into one
 * settings value, and replays the recorded hits and misses under those settings. The records live
 * in m_plan, while m_replay holds the outcome of the latest replay and feeds the cards, table,
 * next execution, funding figures and button states. A click on hit or miss appends to m_plan and
 * replays again, so results are derived anew rather than patched. The panels must be built before
 * a calculation can show anything, and the controls must be refreshed after the replay because
 * they depend on its stop code.
 */
#include "界面模块/实用工具/push_wave_state_mixin.h"

#include "common/金额文本.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/state_betting_widgets.h"
#include "界面模块/通用组件/calculator_format.h"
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

namespace push_wave_state_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using betting_replay_common::RowState;
using push_wave_replay::MissStrategy;

// Shared by build_input_panel and refresh_controls, which hands the same text to
// lock_plan_controls so that the field's normal hint is known there too.
const QString CARRIED_TOOLTIP =
    QStringLiteral("更换计划后需要继续回补旧方案亏损时填写；新计划通常保持为 0。");
const QString PUSH_WAVE_SOURCE_TOOLTIP =
    QStringLiteral("自动估算仅适用于直选且号码互不重复的方案；其他玩法请使用自定义命中率。");

// The order of these 18 titles is a contract: the widths in build_result_panel and the cells in
// fill_table follow it by position. Adding or moving a column means changing all three together.
// The list is built on the first call and returned by reference afterwards.
const QStringList& push_wave_headers() {
  static const QStringList headers{
      QStringLiteral("总期次"),   QStringLiteral("状态"),       QStringLiteral("阶段"),
      QStringLiteral("推波期"),   QStringLiteral("连续中"),     QStringLiteral("执行方式"),
      QStringLiteral("理论倍数"), QStringLiteral("执行档位"),   QStringLiteral("实际倍数"),
      QStringLiteral("本期投入"), QStringLiteral("可滚入奖金"), QStringLiteral("滚入余量"),
      QStringLiteral("累计投入"), QStringLiteral("本金占用"),   QStringLiteral("本期奖金"),
      QStringLiteral("本期盈亏"), QStringLiteral("累计盈亏"),   QStringLiteral("阶段动作")};
  return headers;
}

}  // namespace
}  // namespace push_wave_state_mixin

using namespace push_wave_state_mixin;

PushWaveBettingCalculator::PushWaveBettingCalculator(UtilityBettingCommonMixin& common,
                                                     QObject* parent)
    : StateBettingCalculator(common, parent) {}

PushWaveBettingCalculator::~PushWaveBettingCalculator() = default;

// Reports the stop found by the latest replay; it doesn't recalculate, so the answer is as current
// as the last _calculate_push_wave_betting call.
BettingStop PushWaveBettingCalculator::push_wave_stop_code() const { return m_replay.stop; }

QWidget* PushWaveBettingCalculator::_create_push_wave_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("层进推波计算器"), QStringLiteral("层进推波"), 480, 930},
                   parent);
}

QWidget* PushWaveBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(470);
  m_carried_loss_input = calculator_widgets::money_spin(0, 1000000000, 0, panel);
  m_carried_loss_input->setToolTip(CARRIED_TOOLTIP);
  calculator_widgets::add_form_field(params, 4, QStringLiteral("带入前期亏损"),
                                     m_carried_loss_input, QStringLiteral("元"));
  add_unit_amounts(layout, panel, 105);

  form_widgets::add_section_title(layout, QStringLiteral("推波规则"));
  auto* rules = new QGridLayout();
  m_periods_input = calculator_widgets::wide_spin(2, 10, 3, panel);
  m_source_combo = new QComboBox(panel);
  // settings() tells the two sources apart by index, not by text: index 1 is the custom rate, so
  // the item order must stay as it is.
  m_source_combo->addItems({QStringLiteral("按直选号码空间估算"), QStringLiteral("自定义命中率")});
  m_source_combo->setToolTip(PUSH_WAVE_SOURCE_TOOLTIP);
  m_custom_rate_input = calculator_widgets::percent_spin(50, panel);
  m_strategy_combo = new QComboBox(panel);
  // The order matters here as well: settings() reads index 1 as StayOnStage and any other index as
  // RaiseStage.
  m_strategy_combo->addItems({push_wave_replay::miss_strategy_text(MissStrategy::RaiseStage),
                              push_wave_replay::miss_strategy_text(MissStrategy::StayOnStage)});
  m_strategy_combo->setToolTip(
      QStringLiteral("自动升层用于标准层进推波；当前层踏步可减缓资金增长，并按期次快照记录。"));
  // The outputs are appended, and later code addresses them by index: 0 is the single-period hit
  // rate, 1 the full-wave probability, 2 the expected number of attempts. These indexes hold as
  // long as the panel is built once per calculator.
  for (int i = 0; i < 3; ++i) m_probability.push_back(calculator_widgets::readonly_output(panel));
  calculator_widgets::add_form_field(rules, 0, QStringLiteral("推波期数"), m_periods_input,
                                     QStringLiteral("期"));
  calculator_widgets::add_form_field(rules, 1, QStringLiteral("概率来源"), m_source_combo);
  calculator_widgets::add_form_field(rules, 2, QStringLiteral("自定义命中率"), m_custom_rate_input,
                                     QStringLiteral("%"));
  calculator_widgets::add_form_field(rules, 3, QStringLiteral("单期命中率"), m_probability[0]);
  calculator_widgets::add_form_field(rules, 4, QStringLiteral("完整推波概率"), m_probability[1]);
  calculator_widgets::add_form_field(rules, 5, QStringLiteral("理论平均尝试"), m_probability[2],
                                     QStringLiteral("轮"));
  calculator_widgets::add_form_field(rules, 6, QStringLiteral("本次挂后策略"), m_strategy_combo);
  layout->addLayout(rules);
  m_probability_label =
      calculator_widgets::risk_label(QStringLiteral("完整推波概率和风险提示会显示在这里。"), panel);
  layout->addWidget(m_probability_label);

  add_target_mode(layout, panel, QStringLiteral("收益目标"));
  add_ratio_target(layout, panel, 10);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral("自动目标按第一阶段 1 倍完整推波后的净盈利计算；带入亏损会另外回补。"),
      panel));

  add_next_execution(layout, panel);
  m_buttons.undo->setToolTip({});
  layout->addWidget(calculator_widgets::hint_label(QStringLiteral("点击“中/挂”推进下一期"), panel));

  add_stop_lines(layout, panel, {QStringLiteral("最大总期数"), 1000, 60, true, true});
  // The third funding output, the highest rollover, is filled by _calculate_push_wave_betting
  // through m_funding.outputs[2], so its place in this list must not move.
  add_funding(layout, panel,
              {{QStringLiteral("失败路径本金占用"), QStringLiteral("元")},
               {QStringLiteral("最高实际倍数"), {}},
               {QStringLiteral("最高奖金滚入"), QStringLiteral("元")}},
              QStringLiteral("资金和阶段风险会显示在这里。"));
  layout->addStretch(1);
  return panel;
}

// The four cards are filled by index in _calculate_push_wave_betting: stage, wave progress,
// full-wave probability and current profit, in the order given here.
QWidget* PushWaveBettingCalculator::build_result_panel() {
  return build_result({QStringLiteral("层进推波推演"),
                       {QStringLiteral("当前阶段"), QStringLiteral("推波进度"),
                        QStringLiteral("完整推波概率"), QStringLiteral("当前盈亏")},
                       push_wave_headers(),
                       {68, 64, 64, 64, 64, 80, 88, 78, 82, 92, 92, 88, 92, 92, 92, 92, 92, 126},
                       QStringLiteral("层进推波结果会显示在这里。")});
}

// Inputs that shape the plan go through restart(), since results recorded under other parameters
// would no longer describe the same sequence.
void PushWaveBettingCalculator::connect_inputs() {
  const auto changed = [this] { restart(); };
  state_betting_widgets::connect_parameter_block(m_common, m_block, this, changed);
  connect(m_periods_input, &QSpinBox::valueChanged, this, changed);
  for (QDoubleSpinBox* spin :
       {m_carried_loss_input, m_custom_rate_input, m_ratio_input, m_custom_target_input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, changed);
  }
  connect(m_source_combo, &QComboBox::currentIndexChanged, this, changed);
  connect_target_mode(changed);
  // Recalculates without restart(), so the recorded periods survive a change of strategy. Each
  // result is recorded together with the strategy in force at that moment, which lets the user
  // switch between periods.
  connect(m_strategy_combo, &QComboBox::currentIndexChanged, this,
          [this] { _calculate_push_wave_betting(); });
  connect_stops_and_records([this](const QString& state) { _mark_push_wave_state(state); },
                            [this] { _reset_push_wave_states(); });
}

// Takes a fresh snapshot of the widgets on every call and caches nothing, so callers needing
// consistent values should hold on to one result, as _calculate_push_wave_betting does with
// current.
push_wave_replay::PushWaveSettings PushWaveBettingCalculator::settings() const {
  push_wave_replay::PushWaveSettings settings;
  read_staged_settings(settings);
  settings.carried_loss = calculator_widgets::decimal_from_spin(m_carried_loss_input);
  settings.push_periods = m_periods_input->value();
  settings.probability_source = m_source_combo->currentIndex() == 1
                                    ? push_wave_replay::ProbabilitySource::Custom
                                    : push_wave_replay::ProbabilitySource::NumberSpace;
  // The spin box holds a percentage while the replay settings take a fraction: the initial 50
  // becomes 0.5.
  settings.custom_rate = calculator_widgets::decimal_from_spin(m_custom_rate_input) / Decimal(100);
  settings.miss_strategy =
      m_strategy_combo->currentIndex() == 1 ? MissStrategy::StayOnStage : MissStrategy::RaiseStage;
  return settings;
}

// Text that isn't a known bet result is ignored and leaves the plan untouched.
void PushWaveBettingCalculator::_mark_push_wave_state(const QString& state) {
  const auto result = betting_replay_common::bet_result_from_text(state);
  if (!result) return;
  // Replays first so that the stop check below judges the current inputs and records, not an older
  // outcome. Once a stop is reached, no further result is added.
  _calculate_push_wave_betting();
  if (m_replay.stop != BettingStop::None) return;
  m_plan.record(*result, settings().miss_strategy);
  _calculate_push_wave_betting();
}

void PushWaveBettingCalculator::_undo_push_wave_state() { undo_record(); }

void PushWaveBettingCalculator::_reset_push_wave_states() {
  reset_records(QStringLiteral("层进推波"),
                QStringLiteral("已重置层进推波，请从第一阶段第一期重新开始。"));
}

// Does nothing until the result panel exists, because the cards and table it writes to are created
// there. One settings snapshot serves the whole pass, so every figure shown comes from the same
// inputs.
void PushWaveBettingCalculator::_calculate_push_wave_betting() {
  if (!m_result_panel.built()) return;
  const auto current = settings();
  show_unit_amounts(current.basis.single_bonus, current.basis.base_cost,
                    current.basis.single_net());
  m_auto_target_output->setText(金额文本(current.auto_target()));
  const Decimal full = current.full_wave_probability();
  const QString full_text = calculator_format::probability_text(full.to_double());
  // The expected number of attempts may have no value; a dash then stands in for it in both the
  // output field and the risk label.
  const auto attempts = push_wave_betting::expected_wave_attempts(full);
  const QString attempts_text = attempts ? 千分位金额文本(*attempts) : QStringLiteral("-");
  m_probability[0]->setText(
      calculator_format::probability_text(current.hit_probability().to_double()));
  m_probability[1]->setText(full_text);
  m_probability[2]->setText(attempts_text);
  // Both bounds are strict: a full-wave probability of 0.125 is danger, exactly 0.2 is already
  // warning, and exactly 0.4 is safe.
  const BettingRiskState probability_state = full < Decimal::parse("0.2") ? BettingRiskState::danger
                                             : full < Decimal::parse("0.4")
                                                 ? BettingRiskState::warning
                                                 : BettingRiskState::safe;
  calculator_widgets::set_label_state(
      m_probability_label,
      QStringLiteral("完整推波理论成功概率 %1，理论平均约需尝试 %2 轮；历史表现不代表未来结果。")
          .arg(full_text, attempts_text),
      probability_state);

  // Everything below reads m_replay, so the replay has to come before the cards, table, funding
  // and controls are updated.
  m_replay = push_wave_replay::replay(current, m_plan);
  // An unprofitable plan has its cards replaced by dashes, so figures from an earlier calculation
  // don't linger. The table, funding and status text are still refreshed afterwards.
  if (m_replay.unprofitable) {
    m_result_panel.set_all_cards(QStringLiteral("-"));
  } else {
    m_result_panel.card(0)->setText(QStringLiteral("第 %1 层").arg(m_replay.progress.stage));
    m_result_panel.card(1)->setText(
        QStringLiteral("%1 / %2").arg(m_replay.progress.wave_period).arg(current.push_periods));
    m_result_panel.card(2)->setText(full_text);
    m_result_panel.card(3)->setText(带符号金额文本(m_replay.profit) + QStringLiteral(" 元"));
  }
  fill_table();
  state_betting_widgets::show_next_execution(m_next, m_replay.rows);
  const auto funding = push_wave_replay::funding_assessment(current, m_replay);
  show_funding(funding.assessment);
  // show_funding receives only the general assessment; the rollover figure is particular to this
  // calculator and is written to its own slot.
  m_funding.outputs[2]->setText(funding.highest_rollover);
  refresh_controls();
  m_result_panel.status_label()->setText(push_wave_replay::status_text(current, m_replay));
}

// Rebuilds all table rows from m_replay.rows, one per replayed period, with the cells in the order
// of push_wave_headers().
void PushWaveBettingCalculator::fill_table() {
  std::vector<BettingTableRow> rows;
  for (const auto& row : m_replay.rows) {
    rows.push_back(state_betting_widgets::table_row(
        row.state,
        {QString::number(row.period), betting_replay_common::row_state_text(row.state),
         QString::number(row.stage), QString::number(row.wave_period),
         QString::number(row.consecutive_hits), push_wave_replay::execution_mode_text(row.mode),
         千分位金额文本(row.execution.theoretical_multiplier), row.execution.stake_name,
         QString::number(row.execution.integer_multiplier), 金额文本(row.execution.current_stake),
         state_betting_widgets::optional_amount(row.available_rollover, false),
         state_betting_widgets::optional_amount(row.rollover_left, false),
         金额文本(row.cumulative_invest), 金额文本(row.capital_occupation),
         state_betting_widgets::optional_amount(row.prize, false),
         state_betting_widgets::optional_amount(row.period_profit, true),
         state_betting_widgets::optional_amount(row.cumulative_profit, true), row.action}));
  }
  m_result_panel.set_rows(std::move(rows));
}

// Works from two separate conditions: whether any result is recorded, which locks the plan's
// parameters, and whether the replay is still open, which governs recording and the strategy
// choice.
void PushWaveBettingCalculator::refresh_controls() {
  const bool recorded = !m_plan.results.empty();
  // The tooltips line up with the controls by position: the fifth belongs to the carried loss and
  // the seventh to the probability source. Inserting a control ahead of them means shifting the
  // tooltips too.
  state_betting_widgets::lock_plan_controls(
      {m_block.star_combo, m_block.bet_count_input, m_block.stake_combo, m_block.bonus_input,
       m_carried_loss_input, m_periods_input, m_source_combo, m_custom_rate_input,
       m_target_mode.auto_radio, m_target_mode.custom_radio, m_stops.max_stages},
      recorded, {{}, {}, {}, {}, CARRIED_TOOLTIP, {}, PUSH_WAVE_SOURCE_TOOLTIP});
  // Comes after the general lock because this field has a stricter condition: even with nothing
  // recorded it is enabled only while the custom source, index 1, is selected.
  m_custom_rate_input->setEnabled(!recorded && m_source_combo->currentIndex() == 1);
  refresh_target_inputs(recorded);
  const bool open = m_replay.stop == BettingStop::None;
  refresh_record_buttons(open, recorded);
  // The strategy is deliberately tied to the open state and not to the records, so it can still be
  // changed for the next period after results exist.
  m_strategy_combo->setEnabled(open);
  state_betting_widgets::refresh_stop_lines(m_stops);
}
