/*
 * Builds the tab, feeds the recorded hits and misses to the replay and shows what comes back. User
 * actions change m_plan, then _calculate_middle_recovery_betting reads the inputs, replays the
 * plan into m_replay and refreshes outputs, table and buttons from it. Marking a result or
 * adjusting additions recalculates twice: first to learn whether the plan has stopped, then to
 * show the change. Because the buttons and the next mark depend on m_replay.stop, a change to the
 * plan must always be followed by a recalculation.
 */
#include "界面模块/实用工具/middle_recovery_betting_mixin.h"

#include "common/金额文本.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/state_betting_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace middle_recovery_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using betting_replay_common::RowState;

// The order is a contract with fill_table and with the widths in build_result_panel: each of the
// 16 titles needs the cell and the width at the same position.
const QStringList& middle_recovery_headers() {
  static const QStringList headers{
      QStringLiteral("期次"),     QStringLiteral("状态"),     QStringLiteral("目标中次"),
      QStringLiteral("已中"),     QStringLiteral("已挂"),     QStringLiteral("剩余需中"),
      QStringLiteral("理论倍数"), QStringLiteral("执行档位"), QStringLiteral("实际倍数"),
      QStringLiteral("本期投入"), QStringLiteral("累计投入"), QStringLiteral("占用本金"),
      QStringLiteral("本期收益"), QStringLiteral("本期盈亏"), QStringLiteral("累计盈亏"),
      QStringLiteral("本期增次")};
  return headers;
}

}  // namespace
}  // namespace middle_recovery_betting_mixin

using namespace middle_recovery_betting_mixin;

MiddleRecoveryBettingCalculator::MiddleRecoveryBettingCalculator(UtilityBettingCommonMixin& common,
                                                                 QObject* parent)
    : StateBettingCalculator(common, parent) {}

MiddleRecoveryBettingCalculator::~MiddleRecoveryBettingCalculator() = default;

BettingStop MiddleRecoveryBettingCalculator::middle_recovery_stop_code() const {
  return m_replay.stop;
}

QWidget* MiddleRecoveryBettingCalculator::_create_middle_recovery_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("中挂倍投计算器"), QStringLiteral("中挂倍投"), 440, 900},
                   parent);
}

// Creates the inputs from top to bottom without connecting them; the signals are attached in
// connect_inputs, so setting ranges and defaults here starts no recalculation through this class's
// handlers.
QWidget* MiddleRecoveryBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(430);
  add_unit_amounts(layout, panel, 105);

  add_target_mode(layout, panel, QStringLiteral("回补目标"));
  add_ratio_target(layout, panel, 9.8);
  // The range and step are set after add_ratio_target, because m_ratio_input is used through the
  // member that call leaves behind.
  m_ratio_input->setRange(0, 100);
  m_ratio_input->setSingleStep(5);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral(
          "完成条件 = 命中目标达标 + 累计盈利达到收益目标；自动目标按目标中次和比例计算。"),
      panel));
  const auto progress = calculator_widgets::output_row(
      {QStringLiteral("目标中次"), QStringLiteral("手动增次"), QStringLiteral("剩余需中")}, 105,
      panel);
  // The outputs keep the order of the labels above, and the recalculation writes to them by index
  // 0, 1 and 2.
  m_progress = progress.outputs;
  layout->addLayout(progress.grid);
  auto* additions = new QHBoxLayout();
  m_add_button = calculator_widgets::light_button(QStringLiteral("增加 1 次"), panel);
  m_add_button->setToolTip(QStringLiteral("把本轮目标中次增加 1 次，用更长战线降低下一期倍数压力"));
  m_remove_button = calculator_widgets::light_button(QStringLiteral("撤销本期增次"), panel);
  m_remove_button->setToolTip(QStringLiteral("只撤销当前待开奖期之前增加的次数"));
  additions->addWidget(m_add_button);
  additions->addWidget(m_remove_button);
  additions->addStretch(1);
  layout->addLayout(additions);

  add_next_execution(layout, panel);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral("点击“中/挂”推进下一期；倍数过高时可增加回补次数"), panel));

  add_stop_lines(layout, panel, {QStringLiteral("最大期数"), 500, 20, false, true});
  add_worst_path_funding(layout, panel);
  layout->addStretch(1);
  // Brings the target inputs in line with the selected mode before the panel is first shown, as no
  // recalculation has run yet.
  refresh_mode_controls();
  return panel;
}

QWidget* MiddleRecoveryBettingCalculator::build_result_panel() {
  return build_result({QStringLiteral("中挂回补推演"),
                       {QStringLiteral("目标中次"), QStringLiteral("已中 / 已挂"),
                        QStringLiteral("剩余需中"), QStringLiteral("资金峰值")},
                       middle_recovery_headers(),
                       {60, 60, 76, 60, 60, 76, 82, 74, 78, 88, 88, 88, 88, 88, 88, 76},
                       QStringLiteral("中挂倍投结果会显示在这里。")});
}

void MiddleRecoveryBettingCalculator::connect_inputs() {
  // A change in the parameter block goes through restart(), unlike a change of ratio or custom
  // target, which keeps the recorded results and just replays them.
  state_betting_widgets::connect_parameter_block(m_common, m_block, this, [this] { restart(); });
  connect_target_mode([this] {
    // The inputs are switched to the new mode before the restart, so they match the radio buttons
    // whatever the restart goes on to do.
    refresh_mode_controls();
    restart();
  });
  connect(m_ratio_input, &QDoubleSpinBox::valueChanged, this, [this] { ratio_changed(); });
  connect(m_custom_target_input, &QDoubleSpinBox::valueChanged, this,
          [this] { _calculate_middle_recovery_betting(); });
  connect(m_add_button, &QPushButton::clicked, this,
          [this] { _adjust_middle_recovery_additions(1); });
  connect(m_remove_button, &QPushButton::clicked, this,
          [this] { _adjust_middle_recovery_additions(-1); });
  connect_stops_and_records([this](const QString& state) { _mark_middle_recovery_state(state); },
                            [this] { _reset_middle_recovery_states(); });
}

// Takes a snapshot of the inputs for one calculation. The ratio changes made between periods are
// not in here; they live in the plan, which is passed to the replay beside these settings.
middle_recovery_replay::MiddleRecoverySettings MiddleRecoveryBettingCalculator::settings() const {
  middle_recovery_replay::MiddleRecoverySettings settings;
  settings.basis = state_betting_widgets::basis_of(m_block);
  settings.target_mode = custom_target_mode() ? middle_recovery_replay::TargetMode::Custom
                                              : middle_recovery_replay::TargetMode::Auto;
  settings.ratio = target_ratio();
  settings.custom_target = custom_target();
  settings.max_periods = period_limit();
  settings.max_capital = capital_limit();
  settings.unreachable_stop = unreachable_stop();
  return settings;
}

// Stores a ratio change at the point in the plan where it was made, so that a replay can tell it
// from the ratios used before.
void MiddleRecoveryBettingCalculator::ratio_changed() {
  // Without a result panel there is nothing to show, and a value set while the tab is being built
  // must not end up in the plan as a change.
  if (!m_result_panel.built()) return;
  // The key is the number of results recorded so far. With 3 results the ratio is stored under 3;
  // changing it again before the next mark overwrites that entry, while a change after the fourth
  // result gets key 4 and leaves entry 3 alone.
  m_plan.ratios[static_cast<std::int64_t>(m_plan.results.size())] = target_ratio();
  _calculate_middle_recovery_betting();
}

void MiddleRecoveryBettingCalculator::refresh_mode_controls() {
  refresh_target_inputs(!m_plan.results.empty());
}

// Records one hit or miss, given as text. Text that is not recognised is ignored, and a stopped
// plan takes no further result.
void MiddleRecoveryBettingCalculator::_mark_middle_recovery_state(const QString& state) {
  const auto result = betting_replay_common::bet_result_from_text(state);
  if (!result) return;
  // Replays first, so that the stop check below judges the current inputs and not the replay left
  // by an earlier call.
  _calculate_middle_recovery_betting();
  if (m_replay.stop != BettingStop::None) {
    state_betting_widgets::show_stop_message(m_common, m_result_panel.status_label(),
                                             middle_recovery_replay::stop_message(m_replay));
    return;
  }
  // The replay reads results in the order they were added, so a new one goes at the end; the
  // second recalculation then moves the tab on to the next pending period.
  m_plan.results.push_back(*result);
  _calculate_middle_recovery_betting();
}

// Changes the additions of the pending period by delta, +1 or -1 from the buttons. As with
// marking, the stop is checked on a fresh replay, because a stopped plan has no next period to
// adjust.
void MiddleRecoveryBettingCalculator::_adjust_middle_recovery_additions(int delta) {
  _calculate_middle_recovery_betting();
  if (m_replay.stop != BettingStop::None) {
    state_betting_widgets::show_stop_message(m_common, m_result_panel.status_label(),
                                             middle_recovery_replay::stop_message(m_replay));
    return;
  }
  m_plan.adjust_pending_additions(delta);
  _calculate_middle_recovery_betting();
}

void MiddleRecoveryBettingCalculator::_undo_middle_recovery_state() { undo_record(); }

void MiddleRecoveryBettingCalculator::_reset_middle_recovery_states() {
  reset_records(QStringLiteral("中挂倍投"), QStringLiteral("已重置中挂回补，请从第一期重新标记。"));
}

// The single path by which the tab is brought up to date. It is skipped until the result panel
// exists, since the cards and the status label are written without further checks.
void MiddleRecoveryBettingCalculator::_calculate_middle_recovery_betting() {
  if (!m_result_panel.built()) return;
  const auto current = settings();
  show_unit_amounts(current.basis.single_bonus, current.basis.base_cost, current.single_profit());
  refresh_mode_controls();
  // Works from the settings and the plan, not from m_replay, so it can run ahead of the replay.
  const auto funding = middle_recovery_replay::funding_assessment(current, m_plan);
  show_funding(funding);

  m_replay = middle_recovery_replay::replay(current, m_plan);
  m_auto_target_output->setText(金额文本(m_replay.auto_target));
  // A single profit of exactly 0 counts as unprofitable too: no number of hits could then recover
  // a loss, so cards and progress show dashes in place of figures.
  const bool unprofitable = current.single_profit() <= Decimal(0);
  if (unprofitable) {
    m_result_panel.set_all_cards(QStringLiteral("-"));
    for (QLineEdit* output : m_progress) output->setText(QStringLiteral("-"));
  } else {
    m_result_panel.card(0)->setText(QStringLiteral("%1 次").arg(m_replay.target_hits));
    m_result_panel.card(1)->setText(
        QStringLiteral("%1 / %2").arg(m_replay.hits).arg(m_replay.misses));
    m_result_panel.card(2)->setText(QStringLiteral("%1 次").arg(m_replay.remaining));
    m_result_panel.card(3)->setText(千分位金额文本(m_replay.peak) + QStringLiteral(" 元"));
    m_progress[0]->setText(QString::number(m_replay.target_hits));
    m_progress[1]->setText(QString::number(m_plan.total_additions()));
    m_progress[2]->setText(QString::number(m_replay.remaining));
  }
  fill_table();
  state_betting_widgets::show_next_execution(m_next, m_replay.rows);
  // Must come after m_replay is replaced, because the buttons are enabled by its stop code.
  refresh_runtime_controls();
  m_result_panel.status_label()->setText(middle_recovery_replay::status_text(m_replay));
}

// Turns each replay row into one table row, in the column order of the headers. A pending period
// has no result yet, so its payout and profit cells stay empty instead of showing a misleading 0.
void MiddleRecoveryBettingCalculator::fill_table() {
  std::vector<BettingTableRow> rows;
  for (const auto& row : m_replay.rows) {
    const bool pending = row.state == RowState::Pending;
    rows.push_back(state_betting_widgets::table_row(
        row.state,
        {QString::number(row.period), betting_replay_common::row_state_text(row.state),
         QString::number(row.target_hits), QString::number(row.hits), QString::number(row.misses),
         QString::number(row.needed), 千分位金额文本(row.execution.theoretical_multiplier),
         row.execution.stake_name, QString::number(row.execution.integer_multiplier),
         金额文本(row.execution.current_stake), 金额文本(row.invested), 金额文本(row.occupation),
         pending ? QString() : 金额文本(row.payout),
         pending ? QString() : 带符号金额文本(row.period_profit),
         pending ? QString() : 带符号金额文本(row.cumulative_profit),
         row.additions > 0 ? QString::number(row.additions) : QString()}));
  }
  m_result_panel.set_rows(std::move(rows));
}

// Locks the basis of the plan once a result is recorded, since another star, stake or target mode
// would give the earlier periods a different meaning. The ratio is not in the locked list, as it
// may change between periods.
void MiddleRecoveryBettingCalculator::refresh_runtime_controls() {
  const bool recorded = !m_plan.results.empty();
  state_betting_widgets::lock_plan_controls(
      {m_block.star_combo, m_block.bet_count_input, m_block.stake_combo, m_block.bonus_input,
       m_target_mode.auto_radio, m_target_mode.custom_radio},
      recorded);
  refresh_mode_controls();
  const bool open = m_replay.stop == BettingStop::None;
  refresh_record_buttons(open, recorded);
  m_add_button->setEnabled(open);
  // Additions can be taken back just for the pending period; those made before an already marked
  // period are part of the record.
  m_remove_button->setEnabled(open && m_plan.pending_additions() > 0);
}
