/*
 * Collects the rules of a staged betting plan, replays the recorded hits and misses under them and
 * shows the table, stage progress, next stake and funding. Most inputs go through restart(), but
 * the hits added per stage only trigger a new calculation and stay editable during a plan.
 * Recording a result needs the progress of an up-to-date replay, so _mark_layered_state()
 * calculates both before and after it touches m_plan. m_replay is the shared result that the
 * table, the cards, the funding and the controls are drawn from.
 */
#include "界面模块/实用工具/layered_betting_mixin.h"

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

namespace layered_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using betting_replay_common::RowState;

// Kept as constants because each tooltip is needed twice: when the control is built and again in
// refresh_controls(), which passes it along when locking or unlocking.
const QString LAYERED_SOURCE_TOOLTIP =
    QStringLiteral("自动估算仅适用于直选且号码互不重复的方案；其他玩法请使用自定义命中率。");
const QString TARGET_STAGE_TOOLTIP = QStringLiteral("用于反推建议追期，不会自动修改“每组追期”。");

// fill_table() lists its 18 cells and build_result_panel() its 18 widths in this same order, so
// the three must change together.
const QStringList& layered_headers() {
  static const QStringList headers{
      QStringLiteral("总期次"),   QStringLiteral("状态"),     QStringLiteral("阶段"),
      QStringLiteral("组号"),     QStringLiteral("组内期"),   QStringLiteral("目标中次"),
      QStringLiteral("已中"),     QStringLiteral("剩余需中"), QStringLiteral("理论倍数"),
      QStringLiteral("执行档位"), QStringLiteral("实际倍数"), QStringLiteral("本期投入"),
      QStringLiteral("累计投入"), QStringLiteral("占用本金"), QStringLiteral("本期收益"),
      QStringLiteral("本期盈亏"), QStringLiteral("累计盈亏"), QStringLiteral("阶段动作")};
  return headers;
}

}  // namespace
}  // namespace layered_betting_mixin

using namespace layered_betting_mixin;

LayeredBettingCalculator::LayeredBettingCalculator(UtilityBettingCommonMixin& common,
                                                   QObject* parent)
    : StateBettingCalculator(common, parent) {}

LayeredBettingCalculator::~LayeredBettingCalculator() = default;

BettingStop LayeredBettingCalculator::layered_stop_code() const { return m_replay.stop; }

QWidget* LayeredBettingCalculator::_create_layered_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("层进倍投计算器"), QStringLiteral("层进倍投"), 470, 940},
                   parent);
}

QWidget* LayeredBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(460);
  add_unit_amounts(layout, panel, 108);

  form_widgets::add_section_title(layout, QStringLiteral("阶段规则"));
  auto* rules = new QGridLayout();
  m_stage_periods_input = calculator_widgets::wide_spin(1, 20, 3, panel);
  m_source_combo = new QComboBox(panel);
  // The position of each entry carries meaning: settings() and refresh_controls() take index 1 as
  // the custom rate. Reordering the entries would silently swap the two sources.
  m_source_combo->addItems({QStringLiteral("按直选号码空间估算"), QStringLiteral("自定义命中率")});
  m_source_combo->setToolTip(LAYERED_SOURCE_TOOLTIP);
  m_custom_rate_input = calculator_widgets::percent_spin(50, panel);
  // This target feeds only the suggested number of periods. The suggestion goes to a read-only
  // output and is not written back to m_stage_periods_input.
  m_target_stage_input = calculator_widgets::percent_spin(85, panel);
  m_target_stage_input->setToolTip(TARGET_STAGE_TOOLTIP);
  m_stage_probability_output = calculator_widgets::readonly_output(panel);
  m_recommended_output = calculator_widgets::readonly_output(panel);
  m_addition_input = calculator_widgets::wide_spin(1, 20, 4, panel);
  m_addition_input->setToolTip(
      QStringLiteral("当前组全部未中并升层时，为下一阶段增加的回补命中次数；通常建议 3 至 5 次。"));
  calculator_widgets::add_form_field(rules, 0, QStringLiteral("每组追期"), m_stage_periods_input,
                                     QStringLiteral("期"));
  calculator_widgets::add_form_field(rules, 1, QStringLiteral("概率来源"), m_source_combo);
  calculator_widgets::add_form_field(rules, 2, QStringLiteral("自定义命中率"), m_custom_rate_input,
                                     QStringLiteral("%"));
  calculator_widgets::add_form_field(rules, 3, QStringLiteral("目标阶段概率"), m_target_stage_input,
                                     QStringLiteral("%"));
  calculator_widgets::add_form_field(rules, 4, QStringLiteral("实际阶段概率"),
                                     m_stage_probability_output);
  calculator_widgets::add_form_field(rules, 5, QStringLiteral("建议追期"), m_recommended_output);
  calculator_widgets::add_form_field(rules, 6, QStringLiteral("下一层增加中次"), m_addition_input,
                                     QStringLiteral("次"));
  layout->addLayout(rules);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral("一组在设定追期内任意一期命中即算组成功；整组全部未中才进入下一阶段。目标阶段"
                     "概率只用于计算建议追期，是否采用由用户决定。"),
      panel));

  add_target_mode(layout, panel, QStringLiteral("收益目标"));
  add_ratio_target(layout, panel, 9.8);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral("完成条件 = 回补命中次数达标 + 累计盈利达到收益目标。"), panel));

  add_next_execution(layout, panel);
  m_buttons.undo->setToolTip({});
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral("点击“中/挂”推进；整组全挂自动升层，触发停止后重置开始新轮"), panel));

  add_stop_lines(layout, panel, {QStringLiteral("最大总期数"), 1000, 60, true, true});
  add_funding(layout, panel,
              {{QStringLiteral("全挂路径资金占用"), QStringLiteral("元")},
               {QStringLiteral("最高实际倍数"), {}}},
              QStringLiteral("资金和阶段风险会显示在这里。"));
  layout->addStretch(1);
  return panel;
}

// The cards are addressed by index in _calculate_layered_betting(): stage, group and period, hits
// against target, then stage probability.
QWidget* LayeredBettingCalculator::build_result_panel() {
  return build_result({QStringLiteral("层进倍投推演"),
                       {QStringLiteral("当前阶段"), QStringLiteral("组号 / 组内期"),
                        QStringLiteral("已中 / 目标"), QStringLiteral("阶段成功概率")},
                       layered_headers(),
                       {68, 68, 68, 68, 72, 82, 68, 86, 88, 78, 82, 92, 92, 92, 92, 92, 92, 126},
                       QStringLiteral("层进倍投结果会显示在这里。")});
}

void LayeredBettingCalculator::connect_inputs() {
  const auto changed = [this] { restart(); };
  state_betting_widgets::connect_parameter_block(m_common, m_block, this, changed);
  connect(m_stage_periods_input, &QSpinBox::valueChanged, this, changed);
  for (QDoubleSpinBox* spin :
       {m_custom_rate_input, m_target_stage_input, m_ratio_input, m_custom_target_input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, changed);
  }
  connect(m_source_combo, &QComboBox::currentIndexChanged, this, changed);
  connect_target_mode(changed);
  // Unlike the inputs above, this one bypasses restart() and only recalculates, because it may be
  // changed in the middle of a plan that already has records.
  connect(m_addition_input, &QSpinBox::valueChanged, this,
          [this] { _calculate_layered_betting(); });
  connect_stops_and_records([this](const QString& state) { _mark_layered_state(state); },
                            [this] { _reset_layered_states(); });
}

// Gathers the inputs into one value for the replay. read_staged_settings() fills its share first
// and the fields specific to this tab follow.
layered_replay::LayeredSettings LayeredBettingCalculator::settings() const {
  layered_replay::LayeredSettings settings;
  read_staged_settings(settings);
  settings.stage_periods = m_stage_periods_input->value();
  // Index 1 is the custom entry of the combo box; any other index, including -1 for no selection,
  // falls back to the number space estimate.
  settings.probability_source = m_source_combo->currentIndex() == 1
                                    ? layered_replay::ProbabilitySource::Custom
                                    : layered_replay::ProbabilitySource::NumberSpace;
  // Percentages are entered as whole figures and used as fractions, here and for the target below:
  // 85 becomes 0.85.
  settings.custom_rate = calculator_widgets::decimal_from_spin(m_custom_rate_input) / Decimal(100);
  settings.target_stage_probability =
      calculator_widgets::decimal_from_spin(m_target_stage_input) / Decimal(100);
  settings.stage_addition = m_addition_input->value();
  return settings;
}

// Records one result if the text is a valid one and the plan is still open. A stopped plan ignores
// the call without a message.
void LayeredBettingCalculator::_mark_layered_state(const QString& state) {
  const auto result = betting_replay_common::bet_result_from_text(state);
  if (!result) return;
  // Refreshes m_replay first, because both the stop check and the progress handed to record() are
  // taken from it.
  _calculate_layered_betting();
  if (m_replay.stop != BettingStop::None) return;
  // The result is recorded together with the settings in force and the progress reached before it,
  // so this must happen before the second calculation replaces m_replay.
  m_plan.record(*result, settings(), m_replay.progress);
  _calculate_layered_betting();
}

void LayeredBettingCalculator::_undo_layered_state() { undo_record(); }

void LayeredBettingCalculator::_reset_layered_states() {
  reset_records(QStringLiteral("层进倍投"),
                QStringLiteral("已重置层进倍投，请从第一阶段第一组重新开始。"));
}

// Replays m_plan under the current inputs and redraws the whole tab. The records themselves are
// not changed, so repeated calls with the same inputs show the same plan.
void LayeredBettingCalculator::_calculate_layered_betting() {
  // Until the result panel exists there are no cards, table or status label to write to.
  if (!m_result_panel.built()) return;
  const auto current = settings();
  show_unit_amounts(current.basis.single_bonus, current.basis.base_cost, current.single_profit());
  // Converted to double for display only. The text is kept in a variable because it is shown
  // twice, in the rules section and on the last card.
  const QString stage_probability =
      calculator_format::probability_text(current.stage_probability().to_double());
  m_stage_probability_output->setText(stage_probability);
  // The value is absent when no number of periods reaches the target stage probability, so it must
  // be tested before it is dereferenced.
  const auto recommended = current.recommended_periods();
  m_recommended_output->setText(recommended ? QStringLiteral("%1 期").arg(*recommended)
                                            : QStringLiteral("无法达到"));

  m_replay = layered_replay::replay(current, m_plan);
  // Breaking even counts as unprofitable: a unit profit of exactly 0 can't recover a loss at any
  // multiple, so it is treated like a negative one.
  const bool unprofitable = current.single_profit() <= Decimal(0);
  const auto& progress = m_replay.progress;
  // Stage figures and an automatic target would mean nothing without a unit profit, so they are
  // dashed out. Table, funding, controls and status are still refreshed below, so nothing from an
  // earlier calculation stays on screen.
  if (unprofitable) {
    m_result_panel.set_all_cards(QStringLiteral("-"));
    m_auto_target_output->setText(QStringLiteral("-"));
  } else {
    m_auto_target_output->setText(金额文本(current.auto_target(progress)));
    m_result_panel.card(0)->setText(QStringLiteral("第 %1 层").arg(progress.stage));
    m_result_panel.card(1)->setText(
        QStringLiteral("%1 / %2").arg(progress.group).arg(progress.group_period));
    m_result_panel.card(2)->setText(
        QStringLiteral("%1 / %2").arg(progress.hit_count).arg(progress.target_hits));
    m_result_panel.card(3)->setText(stage_probability);
  }
  fill_table();
  state_betting_widgets::show_next_execution(m_next, m_replay.rows);
  // This assessment takes the replay as well as the settings, so it has to come after m_replay is
  // assigned.
  const auto funding = layered_replay::funding_assessment(current, m_replay);
  show_funding(funding);
  refresh_controls();
  m_result_panel.status_label()->setText(layered_replay::status_text(current, m_replay));
}

// Converts the replay rows into display rows one for one. Prize and profits go through
// optional_amount() because a row may not have them yet.
void LayeredBettingCalculator::fill_table() {
  std::vector<BettingTableRow> rows;
  for (const auto& row : m_replay.rows) {
    rows.push_back(state_betting_widgets::table_row(
        row.state,
        {QString::number(row.period), betting_replay_common::row_state_text(row.state),
         QString::number(row.stage), QString::number(row.group), QString::number(row.group_period),
         QString::number(row.target_hits), QString::number(row.hit_count),
         QString::number(row.remaining_hits), 千分位金额文本(row.execution.theoretical_multiplier),
         row.execution.stake_name, QString::number(row.execution.integer_multiplier),
         金额文本(row.execution.current_stake), 金额文本(row.cumulative_invest),
         金额文本(row.capital_occupation),
         state_betting_widgets::optional_amount(row.current_prize, false),
         state_betting_widgets::optional_amount(row.current_profit, true),
         state_betting_widgets::optional_amount(row.cumulative_profit, true), row.action}));
  }
  m_result_panel.set_rows(std::move(rows));
}

// Brings the controls in line with the last replay. Two separate facts drive it: whether results
// are recorded, which locks the plan, and whether the plan is still open, which decides if more
// can be recorded.
void LayeredBettingCalculator::refresh_controls() {
  const bool recorded = !m_plan.results.empty();
  // The tooltips match the controls by position: the sixth belongs to m_source_combo and the
  // eighth to m_target_stage_input. A control inserted ahead of them needs an entry in the second
  // list too.
  state_betting_widgets::lock_plan_controls(
      {m_block.star_combo, m_block.bet_count_input, m_block.stake_combo, m_block.bonus_input,
       m_stage_periods_input, m_source_combo, m_custom_rate_input, m_target_stage_input,
       m_target_mode.auto_radio, m_target_mode.custom_radio, m_stops.max_stages},
      recorded, {{}, {}, {}, {}, {}, LAYERED_SOURCE_TOOLTIP, {}, TARGET_STAGE_TOOLTIP});
  // Comes after the general lock so that it has the last word: without records the custom rate is
  // still of use only when the custom source is selected.
  m_custom_rate_input->setEnabled(!recorded && m_source_combo->currentIndex() == 1);
  refresh_target_inputs(recorded);
  const bool open = m_replay.stop == BettingStop::None;
  refresh_record_buttons(open, recorded);
  // Depends on the stop alone and not on the records, so the addition can be adjusted between
  // results until the plan ends.
  m_addition_input->setEnabled(open);
  state_betting_widgets::refresh_stop_lines(m_stops);
}
