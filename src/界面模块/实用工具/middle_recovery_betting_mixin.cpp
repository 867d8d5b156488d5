#include "界面模块/实用工具/middle_recovery_betting_mixin.h"

#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/shrinkage_logic_mixin.h"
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
using betting_replay_common::CalculatorStop;
using betting_replay_common::grid_amount_text;
using betting_replay_common::RowState;
using betting_replay_common::signed_amount_text;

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
    : QObject(parent), m_common(common) {}

MiddleRecoveryBettingCalculator::~MiddleRecoveryBettingCalculator() = default;

QString MiddleRecoveryBettingCalculator::middle_recovery_stop_code() const {
  return betting_replay_common::calculator_stop_text(m_replay.stop);
}

QWidget* MiddleRecoveryBettingCalculator::_create_middle_recovery_betting_tab() {
  QWidget* input = build_input_panel();
  QWidget* result = build_result_panel();
  const auto frame = m_common._create_calculator_tab(
      QStringLiteral("中挂倍投计算器"), QStringLiteral("中挂倍投"), input, result, 440, 900);
  connect_inputs();
  _calculate_middle_recovery_betting();
  return frame.page;
}

QWidget* MiddleRecoveryBettingCalculator::build_input_panel() {
  auto [panel, layout] = Common::_calculator_panel(7);
  panel->setMinimumWidth(430);
  Common::_add_section_title(layout, QStringLiteral("方案参数"));
  auto* params = new QGridLayout();
  m_block = Common::_add_parameter_block(params, 0, panel);
  layout->addLayout(params);
  const auto amounts = Common::_create_output_row(
      {QStringLiteral("命中返奖（元）"), QStringLiteral("单倍投入（元）"),
       QStringLiteral("单倍盈利（元）")},
      105, panel);
  m_amounts = amounts.outputs;
  layout->addLayout(amounts.grid);

  Common::_add_section_title(layout, QStringLiteral("回补目标"));
  const auto radios = state_betting_widgets::add_target_mode_row(layout, panel);
  m_auto_radio = radios.auto_radio;
  m_custom_radio = radios.custom_radio;
  auto* target = new QGridLayout();
  m_ratio_input = Common::_percent_spin(100, panel);
  m_ratio_input->setRange(0, 100);
  m_ratio_input->setSingleStep(5);
  m_auto_target_output = Common::_readonly_calculator_output(panel);
  m_custom_target_input = Common::_money_spin(0, 1000000000, 9.8, panel);
  Common::_add_hit_rate_form_field(target, 0, QStringLiteral("自动目标比例"), m_ratio_input,
                                   QStringLiteral("%"));
  Common::_add_hit_rate_form_field(target, 1, QStringLiteral("自动目标金额"), m_auto_target_output,
                                   QStringLiteral("元"));
  Common::_add_hit_rate_form_field(target, 2, QStringLiteral("自定义金额"), m_custom_target_input,
                                   QStringLiteral("元"));
  layout->addLayout(target);
  layout->addWidget(state_betting_widgets::hint_label(
      QStringLiteral(
          "完成条件 = 命中目标达标 + 累计盈利达到收益目标；自动目标按目标中次和比例计算。"),
      panel));
  const auto progress = Common::_create_output_row(
      {QStringLiteral("目标中次"), QStringLiteral("手动增次"), QStringLiteral("剩余需中")}, 105,
      panel);
  m_progress = progress.outputs;
  layout->addLayout(progress.grid);
  auto* additions = new QHBoxLayout();
  m_add_button = Common::_light_button(QStringLiteral("增加 1 次"), panel);
  m_add_button->setToolTip(QStringLiteral("把本轮目标中次增加 1 次，用更长战线降低下一期倍数压力"));
  m_remove_button = Common::_light_button(QStringLiteral("撤销本期增次"), panel);
  m_remove_button->setToolTip(QStringLiteral("只撤销当前待开奖期之前增加的次数"));
  additions->addWidget(m_add_button);
  additions->addWidget(m_remove_button);
  additions->addStretch(1);
  layout->addLayout(additions);

  Common::_add_section_title(layout, QStringLiteral("下一期执行"));
  m_next = Common::_create_next_execution_grid();
  layout->addLayout(m_next.grid);
  const auto buttons = state_betting_widgets::add_record_buttons(layout, panel);
  m_hit_button = buttons.hit;
  m_miss_button = buttons.miss;
  m_undo_button = buttons.undo;
  m_reset_button = buttons.reset;
  layout->addWidget(state_betting_widgets::hint_label(
      QStringLiteral("点击“中/挂”推进下一期；倍数过高时可增加回补次数"), panel));

  const auto stops = state_betting_widgets::add_stop_lines(
      layout, panel, {QStringLiteral("最大期数"), 500, 20, false, true});
  m_max_periods_checkbox = stops.max_periods;
  m_max_periods_input = stops.max_periods_input;
  m_max_capital_checkbox = stops.max_capital;
  m_max_capital_input = stops.max_capital_input;
  m_unreachable_checkbox = stops.unreachable;
  const auto funding = state_betting_widgets::add_funding_section(
      layout, panel,
      {{QStringLiteral("最坏资金占用"), QStringLiteral("元")},
       {QStringLiteral("最高实际倍数"), {}}},
      QStringLiteral("资金评估会显示在这里。"));
  m_worst_capital_output = funding.outputs[0];
  m_highest_output = funding.outputs[1];
  m_funding_label = funding.label;
  layout->addStretch(1);
  refresh_mode_controls();
  return panel;
}

QWidget* MiddleRecoveryBettingCalculator::build_result_panel() {
  const auto result = state_betting_widgets::build_result_panel(
      QStringLiteral("中挂回补推演"),
      {QStringLiteral("目标中次"), QStringLiteral("已中 / 已挂"), QStringLiteral("剩余需中"),
       QStringLiteral("资金峰值")},
      middle_recovery_headers(), {60, 60, 76, 60, 60, 76, 82, 74, 78, 88, 88, 88, 88, 88, 88, 76},
      QStringLiteral("中挂倍投结果会显示在这里。"), this);
  m_cards = result.cards;
  m_model = result.model;
  m_table = result.table;
  m_status_label = result.status;
  return result.panel;
}

void MiddleRecoveryBettingCalculator::connect_inputs() {
  state_betting_widgets::connect_parameter_block(m_common, m_block, this,
                                                 [this] { setting_changed(); });
  state_betting_widgets::connect_target_mode({m_auto_radio, m_custom_radio}, this, [this] {
    refresh_mode_controls();
    setting_changed();
  });
  connect(m_ratio_input, &QDoubleSpinBox::valueChanged, this, [this] { ratio_changed(); });
  connect(m_custom_target_input, &QDoubleSpinBox::valueChanged, this,
          [this] { _calculate_middle_recovery_betting(); });
  state_betting_widgets::connect_stop_lines(
      {nullptr, m_max_periods_checkbox, m_max_periods_input, m_max_capital_checkbox,
       m_max_capital_input, m_unreachable_checkbox},
      this, [this] { stop_condition_changed(); });
  connect(m_add_button, &QPushButton::clicked, this,
          [this] { _adjust_middle_recovery_additions(1); });
  connect(m_remove_button, &QPushButton::clicked, this,
          [this] { _adjust_middle_recovery_additions(-1); });
  state_betting_widgets::connect_record_buttons(
      {m_hit_button, m_miss_button, m_undo_button, m_reset_button}, this,
      [this](const QString& state) { _mark_middle_recovery_state(state); },
      [this] { _undo_middle_recovery_state(); }, [this] { _reset_middle_recovery_states(); });
}

middle_recovery_replay::MiddleRecoverySettings MiddleRecoveryBettingCalculator::settings() const {
  middle_recovery_replay::MiddleRecoverySettings settings;
  settings.basis = state_betting_widgets::basis_of(m_block);
  settings.target_mode = m_custom_radio->isChecked() ? middle_recovery_replay::TargetMode::Custom
                                                     : middle_recovery_replay::TargetMode::Auto;
  settings.ratio = Common::_decimal_from_spin(m_ratio_input) / Decimal(100);
  settings.custom_target = Common::_decimal_from_spin(m_custom_target_input);
  settings.max_periods.reset();
  if (m_max_periods_checkbox->isChecked()) settings.max_periods = m_max_periods_input->value();
  if (m_max_capital_checkbox->isChecked()) {
    settings.max_capital = Common::_decimal_from_spin(m_max_capital_input);
  }
  settings.unreachable_stop = m_unreachable_checkbox->isChecked();
  return settings;
}

void MiddleRecoveryBettingCalculator::setting_changed() {
  if (m_table == nullptr) return;
  m_plan = {};
  _calculate_middle_recovery_betting();
}

void MiddleRecoveryBettingCalculator::ratio_changed() {
  if (m_table == nullptr) return;
  m_plan.ratios[static_cast<std::int64_t>(m_plan.results.size())] =
      Common::_decimal_from_spin(m_ratio_input) / Decimal(100);
  _calculate_middle_recovery_betting();
}

void MiddleRecoveryBettingCalculator::stop_condition_changed() {
  if (m_table == nullptr) return;
  _calculate_middle_recovery_betting();
}

void MiddleRecoveryBettingCalculator::refresh_mode_controls() {
  state_betting_widgets::keep_one_target_mode({m_auto_radio, m_custom_radio});
  const bool fresh = m_plan.results.empty();
  m_ratio_input->setEnabled(fresh && m_auto_radio->isChecked());
  m_custom_target_input->setEnabled(fresh && m_custom_radio->isChecked());
}

void MiddleRecoveryBettingCalculator::_mark_middle_recovery_state(const QString& state) {
  const auto result = betting_replay_common::bet_result_from_text(state);
  if (!result) return;
  _calculate_middle_recovery_betting();
  if (m_replay.stop != CalculatorStop::None) {
    state_betting_widgets::show_stop_message(m_common, m_status_label,
                                             middle_recovery_replay::stop_message(m_replay));
    return;
  }
  m_plan.results.push_back(*result);
  _calculate_middle_recovery_betting();
}

void MiddleRecoveryBettingCalculator::_adjust_middle_recovery_additions(int delta) {
  _calculate_middle_recovery_betting();
  if (m_replay.stop != CalculatorStop::None) {
    state_betting_widgets::show_stop_message(m_common, m_status_label,
                                             middle_recovery_replay::stop_message(m_replay));
    return;
  }
  m_plan.adjust_pending_additions(delta);
  _calculate_middle_recovery_betting();
}

void MiddleRecoveryBettingCalculator::_undo_middle_recovery_state() {
  if (m_plan.results.empty()) return;
  m_plan.undo_last();
  _calculate_middle_recovery_betting();
  m_status_label->setText(QStringLiteral("已撤销最近一期结果，请重新选择“中”或“挂”。"));
}

void MiddleRecoveryBettingCalculator::_reset_middle_recovery_states() {
  if (!m_plan.results.empty() && !m_common._confirm_betting_reset(QStringLiteral("中挂倍投"))) {
    return;
  }
  m_plan = {};
  _calculate_middle_recovery_betting();
  m_status_label->setText(QStringLiteral("已重置中挂回补，请从第一期重新标记。"));
}

void MiddleRecoveryBettingCalculator::_calculate_middle_recovery_betting() {
  if (m_table == nullptr) return;
  const auto current = settings();
  m_amounts[0]->setText(grid_amount_text(current.basis.single_bonus));
  m_amounts[1]->setText(grid_amount_text(current.basis.base_cost));
  m_amounts[2]->setText(grid_amount_text(std::max(Decimal(0), current.single_profit())));
  refresh_mode_controls();
  const auto funding = middle_recovery_replay::funding_assessment(current, m_plan);
  m_worst_capital_output->setText(funding.worst_capital);
  m_highest_output->setText(funding.highest_multiple);
  state_betting_widgets::set_risk_label(m_funding_label, funding);

  m_replay = middle_recovery_replay::replay(current, m_plan);
  m_auto_target_output->setText(grid_amount_text(m_replay.auto_target));
  const bool unprofitable = current.single_profit() <= Decimal(0);
  if (unprofitable) {
    for (QLabel* card : m_cards) card->setText(QStringLiteral("-"));
    for (QLineEdit* output : m_progress) output->setText(QStringLiteral("-"));
  } else {
    m_cards[0]->setText(QStringLiteral("%1 次").arg(m_replay.target_hits));
    m_cards[1]->setText(QStringLiteral("%1 / %2").arg(m_replay.hits).arg(m_replay.misses));
    m_cards[2]->setText(QStringLiteral("%1 次").arg(m_replay.remaining));
    m_cards[3]->setText(UtilityShrinkageLogicMixin::_format_amount(m_replay.peak) +
                        QStringLiteral(" 元"));
    m_progress[0]->setText(QString::number(m_replay.target_hits));
    m_progress[1]->setText(QString::number(m_plan.total_additions()));
    m_progress[2]->setText(QString::number(m_replay.remaining));
  }
  fill_table();
  state_betting_widgets::show_next_execution(m_next, m_replay.rows);
  refresh_runtime_controls();
  m_status_label->setText(middle_recovery_replay::status_text(m_replay));
}

void MiddleRecoveryBettingCalculator::fill_table() {
  std::vector<BettingTableRow> rows;
  for (const auto& row : m_replay.rows) {
    const bool pending = row.state == RowState::Pending;
    rows.push_back(state_betting_widgets::table_row(
        row.state,
        {QString::number(row.period), betting_replay_common::row_state_text(row.state),
         QString::number(row.target_hits), QString::number(row.hits), QString::number(row.misses),
         QString::number(row.needed),
         UtilityShrinkageLogicMixin::_format_amount(row.execution.theoretical_multiplier),
         row.execution.stake_name, QString::number(row.execution.integer_multiplier),
         grid_amount_text(row.execution.current_stake), grid_amount_text(row.invested),
         grid_amount_text(row.occupation), pending ? QString() : grid_amount_text(row.payout),
         pending ? QString() : signed_amount_text(row.period_profit),
         pending ? QString() : signed_amount_text(row.cumulative_profit),
         row.additions > 0 ? QString::number(row.additions) : QString()}));
  }
  m_model->set_rows(std::move(rows));
}

void MiddleRecoveryBettingCalculator::refresh_runtime_controls() {
  const bool recorded = !m_plan.results.empty();
  state_betting_widgets::lock_plan_controls(
      {m_block.star_combo, m_block.bet_count_input, m_block.stake_combo, m_block.bonus_input,
       m_auto_radio, m_custom_radio},
      recorded);
  refresh_mode_controls();
  const bool open = m_replay.stop == CalculatorStop::None;
  m_hit_button->setEnabled(open);
  m_miss_button->setEnabled(open);
  m_add_button->setEnabled(open);
  m_remove_button->setEnabled(open && m_plan.pending_additions() > 0);
  m_undo_button->setEnabled(recorded);
  m_reset_button->setEnabled(true);
}
