/*
 * Computes a staking plan in waves, where the payout of a hit is rolled into the next period of
 * the wave, and offers it for display, copying and saving. An input change leads to
 * _calculate_push_betting, which derives the wave probability and target profit, builds m_plan and
 * then fills table, cards, risk label and status from it. The automatic target is itself taken
 * from a small trial plan of one wave. Copying reads the displayed table, whereas saving reads
 * m_plan, so both must be updated together. No results are recorded here: the plan depends on the
 * inputs alone.
 */
#include "界面模块/实用工具/push_betting_mixin.h"

#include "common/金额文本.h"
#include "数据模块/betting_core.h"
#include "数据模块/push_wave_betting.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/betting_strategy_save_prompt.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/通用组件/calculator_format.h"
#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace push_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using push_betting::PushStop;

// The combo box shows these texts and the code compares its current text with them, so label and
// comparison have to use the same constant.
const QString AUTOMATIC_SOURCE = QStringLiteral("按直选号码空间估算");
const QString CUSTOM_SOURCE = QStringLiteral("自定义命中率");

// Used for the table and as the first line of a copied plan. The 16 titles have to match the cells
// in _fill_push_betting_table and the widths in build_result_panel by position.
const QStringList& push_table_headers() {
  static const QStringList headers{
      QStringLiteral("序号"),     QStringLiteral("波数"),     QStringLiteral("推波期"),
      QStringLiteral("执行方式"), QStringLiteral("理论倍数"), QStringLiteral("执行档位"),
      QStringLiteral("实际倍数"), QStringLiteral("本期投入"), QStringLiteral("可滚入奖金"),
      QStringLiteral("补差金额"), QStringLiteral("累计流水"), QStringLiteral("本金占用"),
      QStringLiteral("中后奖金"), QStringLiteral("中后盈亏"), QStringLiteral("挂后盈亏"),
      QStringLiteral("方案说明")};
  return headers;
}

// The step to which the automatic target is rounded, six decimals. Parsed from text so that the
// decimal value is exact, and kept in a static so that this happens once.
const Decimal& payout_quantum() {
  static const Decimal value = Decimal::parse("0.000001");
  return value;
}

// A plan without rows, marked as invalid. It stands in wherever no real plan exists, so that
// readers of m_plan need no separate check for a missing one.
push_betting::PushBettingPlan invalid_plan() {
  push_betting::PushBettingPlan plan;
  plan.stop_code = PushStop::invalid;
  return plan;
}

// One wave of `periods` from one multiple at `base_cost`, no target, loss or
// capital stop yet: what the plan and its automatic target start from.
push_betting::PushPlanRequest one_wave_request(const BettingParameterBlock& block, int periods,
                                               const Decimal& base_cost) {
  // The values are assigned by position, so their order must follow the fields of PushPlanRequest.
  // The prize is normalised for the selected star first, and nullopt means that no capital limit
  // applies.
  return {betting_core::STAKE_OPTIONS(),
          betting_core::normalize_odds_prize_for_star(
              calculator_widgets::decimal_from_spin(block.bonus_input),
              betting_parameters::star_value(block.star_combo)),
          block.bet_count_input->value(),
          periods,
          1,
          base_cost,
          Decimal(0),
          Decimal(0),
          std::nullopt};
}

}  // namespace
}  // namespace push_betting_mixin

using namespace push_betting_mixin;

// Starting with the invalid plan makes saving before the first calculation end in the message
// about an empty plan. The save prompt is held by reference and must outlive this object.
PushBettingCalculator::PushBettingCalculator(UtilityBettingCommonMixin& common,
                                             BettingStrategySavePrompt& save_prompt,
                                             QObject* parent)
    : FixedTableBettingCalculator(common, parent),
      m_save_prompt(save_prompt),
      m_plan(invalid_plan()) {}

PushBettingCalculator::~PushBettingCalculator() = default;

QWidget* PushBettingCalculator::_create_push_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("推波倍投计算器"), QStringLiteral("推波倍投"), 450, 960},
                   parent);
}

// Creates the inputs with the same defaults that _reset_push_betting restores; a default changed
// here has to be changed there as well. Signals are attached later, in connect_inputs.
QWidget* PushBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(440);
  // A wave has at least 2 periods, since with a single one there would be no following period for
  // the payout to roll into.
  m_periods_input = calculator_widgets::wide_spin(2, 10, 2, panel);
  m_wave_count_input = calculator_widgets::wide_spin(1, 200, 10, panel);
  m_initial_loss_input = calculator_widgets::money_spin(0, 1000000000, 0, panel);
  m_initial_loss_input->setToolTip(
      QStringLiteral("需要把其它方案的旧亏损一起纳入本次推波计划时填写。"));
  calculator_widgets::add_form_field(params, 4, QStringLiteral("推波期数"), m_periods_input,
                                     QStringLiteral("期"));
  calculator_widgets::add_form_field(params, 5, QStringLiteral("计划波数"), m_wave_count_input,
                                     QStringLiteral("波"));
  calculator_widgets::add_form_field(params, 6, QStringLiteral("带入前期亏损"),
                                     m_initial_loss_input, QStringLiteral("元"));
  add_amount_outputs(layout, panel);

  form_widgets::add_section_title(layout, QStringLiteral("概率与收益"));
  auto* probability = new QGridLayout();
  m_probability_source_combo = new QComboBox(panel);
  m_probability_source_combo->addItems({AUTOMATIC_SOURCE, CUSTOM_SOURCE});
  m_custom_rate_input = calculator_widgets::percent_spin(50, panel);
  m_wave_probability_output = calculator_widgets::readonly_output(panel);
  calculator_widgets::add_form_field(probability, 0, QStringLiteral("概率来源"),
                                     m_probability_source_combo);
  calculator_widgets::add_form_field(probability, 1, QStringLiteral("自定义命中率"),
                                     m_custom_rate_input, QStringLiteral("%"));
  calculator_widgets::add_form_field(probability, 2, QStringLiteral("完整推波概率"),
                                     m_wave_probability_output);
  layout->addLayout(probability);
  m_auto_target_radio = new QRadioButton(QStringLiteral("自动目标"), panel);
  m_custom_target_radio = new QRadioButton(QStringLiteral("自定义目标"), panel);
  // Checked before the signals are connected, so this does not start a calculation.
  m_auto_target_radio->setChecked(true);
  layout->addLayout(
      calculator_widgets::target_mode_row(m_auto_target_radio, m_custom_target_radio));
  auto* targets = new QGridLayout();
  // A share of the automatic profit in percent, where 100 takes it whole. It has no effect while
  // the custom target is selected.
  m_auto_ratio_input = calculator_widgets::percent_spin(100, panel);
  m_auto_amount_output = calculator_widgets::readonly_output(panel);
  m_custom_amount_input = calculator_widgets::money_spin(0, 1000000000, 1, panel);
  calculator_widgets::add_form_field(targets, 0, QStringLiteral("自动目标比例"), m_auto_ratio_input,
                                     QStringLiteral("%"));
  calculator_widgets::add_form_field(targets, 1, QStringLiteral("自动目标金额"),
                                     m_auto_amount_output, QStringLiteral("元"));
  calculator_widgets::add_form_field(targets, 2, QStringLiteral("自定义金额"),
                                     m_custom_amount_input, QStringLiteral("元"));
  layout->addLayout(targets);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral(
          "每波默认按最后一期挂计算下一波压力；自动目标为第一波按当前档位完整推满后的净盈利。"),
      panel));

  add_capital_stop_section(layout, panel);
  auto* buttons = new QGridLayout();
  m_calculate_button = calculator_widgets::light_button(QStringLiteral("生成/刷新方案"), panel);
  m_copy_button = calculator_widgets::light_button(QStringLiteral("复制方案"), panel);
  m_save_button = calculator_widgets::light_button(QStringLiteral("保存到智能投注方案策略"), panel);
  m_save_button->setToolTip(
      QStringLiteral("只保存推波倍投执行行和折算倍数，不保存星级、金额和启用状态"));
  m_reset_button = calculator_widgets::light_button(QStringLiteral("恢复默认"), panel);
  buttons->addWidget(m_calculate_button, 0, 0);
  buttons->addWidget(m_copy_button, 0, 1);
  buttons->addWidget(m_save_button, 1, 0);
  buttons->addWidget(m_reset_button, 1, 1);
  layout->addLayout(buttons);
  // Starts with a neutral text; each calculation that gets past the panel check replaces both its
  // text and its state.
  m_risk_label =
      calculator_widgets::risk_label(QStringLiteral("推波概率和资金风险会显示在这里。"), panel);
  layout->addWidget(m_risk_label);
  layout->addStretch(1);
  return panel;
}

QWidget* PushBettingCalculator::build_result_panel() {
  return build_result({QStringLiteral("推波倍投方案"),
                       {QStringLiteral("完整推波概率"), QStringLiteral("已生成波数"),
                        QStringLiteral("最高本金占用"), QStringLiteral("最高实际倍数")},
                       push_table_headers(),
                       {64, 64, 72, 88, 88, 88, 82, 96, 96, 96, 96, 96, 96, 96, 96, 200},
                       QStringLiteral("推波倍投方案会显示在这里。"),
                       430});
}

// Sends nearly all inputs straight to a recalculation, which reads every value anew, so it does
// not matter which input fired. A new input has to be listed here, or the plan will not follow it.
void PushBettingCalculator::connect_inputs() {
  const auto recompute = [this] { _calculate_push_betting(); };
  for (QSpinBox* spin : {m_block.bet_count_input, m_periods_input, m_wave_count_input}) {
    connect(spin, &QSpinBox::valueChanged, this, recompute);
  }
  for (QDoubleSpinBox* spin : {m_block.bonus_input, m_initial_loss_input, m_custom_rate_input,
                               m_auto_ratio_input, m_custom_amount_input, m_capital.input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, recompute);
  }
  for (QComboBox* combo : {m_block.stake_combo, m_probability_source_combo}) {
    connect(combo, &QComboBox::currentIndexChanged, this, recompute);
  }
  // Switching the limit on or off changes the plan and also enables or greys out the amount, which
  // the recalculation takes care of.
  connect(m_capital.checkbox, &QCheckBox::toggled, this, recompute);
  connect(m_calculate_button, &QPushButton::clicked, this, recompute);
  // The star has its own handler instead of the plain recalculation, because it goes through
  // star_changed() of the base class.
  connect(m_block.star_combo, &QComboBox::currentIndexChanged, this,
          [this] { _handle_push_betting_star_changed(); });
  // Both buttons are connected, and each switch fires twice: once for the one being unchecked and
  // once for the one being checked.
  for (QRadioButton* radio : {m_auto_target_radio, m_custom_target_radio}) {
    connect(radio, &QRadioButton::toggled, this,
            [this](bool checked) { _handle_push_betting_profit_mode_changed(checked); });
  }
  connect(m_copy_button, &QPushButton::clicked, this, [this] { _copy_push_betting_plan(); });
  connect(m_save_button, &QPushButton::clicked, this,
          [this] { _save_push_strategy_to_smart_betting(); });
  connect(m_reset_button, &QPushButton::clicked, this, [this] { _reset_push_betting(); });
}

void PushBettingCalculator::_handle_push_betting_star_changed() { star_changed(); }

void PushBettingCalculator::_handle_push_betting_profit_mode_changed(bool checked) {
  // Both radios toggle on a switch; only the one that became checked recomputes.
  if (checked) {
    _calculate_push_betting();
  }
}

// Enables just those inputs that affect the current result. Called from the recalculation, so the
// state follows whichever combo, radio button or checkbox was changed.
void PushBettingCalculator::refresh_enabled_states() {
  m_auto_ratio_input->setEnabled(m_auto_target_radio->isChecked());
  m_custom_amount_input->setEnabled(m_custom_target_radio->isChecked());
  m_custom_rate_input->setEnabled(m_probability_source_combo->currentText() == CUSTOM_SOURCE);
  m_capital.input->setEnabled(m_capital.checkbox->isChecked());
}

// Returns the chance of a hit in one period as a fraction: a custom entry of 50 becomes 0.5. For
// the automatic source it is worked out from the star and the bet count.
Decimal PushBettingCalculator::hit_probability() const {
  if (m_probability_source_combo->currentText() == CUSTOM_SOURCE) {
    return calculator_widgets::decimal_from_spin(m_custom_rate_input) / Decimal(100);
  }
  return betting_core::automatic_hit_probability(betting_parameters::star_value(m_block.star_combo),
                                                 m_block.bet_count_input->value());
}

// Builds a trial plan of one wave with zero target, no earlier loss and no capital limit, and
// takes the profit of a hit in its last row. That is what a fully pushed wave earns with the
// current stake, independent of the wave count and of the target it is used to compute.
Decimal PushBettingCalculator::_push_betting_auto_profit() const {
  const auto amounts = betting_parameters::unit_amounts(m_block.star_combo, m_block.bet_count_input,
                                                        m_block.stake_combo, m_block.bonus_input);
  const auto plan = push_betting::build_push_betting_plan(
      one_wave_request(m_block, m_periods_input->value(), amounts.base_cost));
  // An empty trial plan has no last row to read; 0 makes the caller treat the inputs as unusable.
  if (plan.rows.empty()) {
    return Decimal(0);
  }
  // A loss is reported as 0, so the caller sees no negative target and needs just one check for
  // both cases.
  return std::max(plan.rows.back().hit_profit, Decimal(0));
}

// Runs in a fixed order: probability and target first, then the outputs that are valid for any
// input, then the plan and what is shown of it. Each way out leaves table, cards, risk label and
// status describing the same inputs.
void PushBettingCalculator::_calculate_push_betting() {
  // Inputs may change while the tab is being put together; without this check the code below would
  // write to cards and labels that do not exist yet.
  if (!m_result_panel.built()) {
    return;
  }
  // Counted after the check above, so calls that did nothing are left out.
  ++m_recompute_count;
  const auto amounts = betting_parameters::unit_amounts(m_block.star_combo, m_block.bet_count_input,
                                                        m_block.stake_combo, m_block.bonus_input);
  m_wave_probability =
      push_wave_betting::push_wave_success_probability(hit_probability(), m_periods_input->value());
  const Decimal auto_profit = _push_betting_auto_profit();
  // The ratio is applied to the profit and the result rounded to the quantum. A profit of 80 with
  // a ratio of 50 gives 80 * 50 / 100 = 40.
  const Decimal auto_amount =
      (auto_profit * calculator_widgets::decimal_from_spin(m_auto_ratio_input) / Decimal(100))
          .quantize(payout_quantum());
  // The automatic amount is computed even in custom mode, because its output field keeps showing
  // it for comparison.
  m_target_profit = m_custom_target_radio->isChecked()
                        ? calculator_widgets::decimal_from_spin(m_custom_amount_input)
                        : auto_amount;
  betting_parameters::show_unit_amounts(m_amount_outputs, amounts, true);
  m_auto_amount_output->setText(金额文本(auto_amount));
  m_wave_probability_output->setText(
      calculator_format::probability_text(m_wave_probability.to_double()));
  refresh_enabled_states();

  // Two ways to have no plan: one unit earns nothing, or the trial wave ends without profit. The
  // test uses the raw automatic profit and not the target, so a ratio of 0 or a custom amount does
  // not lead here.
  if (amounts.single_profit <= Decimal(0) || auto_profit <= Decimal(0)) {
    // Replaces the previous plan before the summary is written. Otherwise the cards, and a later
    // save, would still use rows that belong to earlier inputs.
    m_plan = invalid_plan();
    m_result_panel.set_rows({});
    _update_push_betting_summary();
    calculator_widgets::set_label_state(
        m_risk_label,
        QStringLiteral("当前奖金不足以形成有效推波，请检查星级、注数、档位和平台赔率奖金。"),
        BettingRiskState::danger);
    m_result_panel.status_label()->setText(
        QStringLiteral("单倍奖金必须大于单倍投入，且奖金需要能够继续滚入下一期。"));
    // The table is empty, so there is nothing to copy. A later calculation that yields rows
    // enables the button again.
    m_copy_button->setEnabled(false);
    return;
  }

  // Empty when no limit is set. The same value goes into the request and into the stop message
  // below.
  const std::optional<Decimal> max_capital = capital_limit();
  // Starts from the same request as the trial plan, so both share prize, bet count, periods and
  // base cost; just the fields set below differ.
  auto request = one_wave_request(m_block, m_periods_input->value(), amounts.base_cost);
  request.wave_count = m_wave_count_input->value();
  request.target_profit = m_target_profit;
  request.initial_loss = calculator_widgets::decimal_from_spin(m_initial_loss_input);
  request.max_capital = max_capital;
  m_plan = push_betting::build_push_betting_plan(request);
  // Filled before the stop codes are examined, so the waves built ahead of a stop stay visible,
  // can be copied and can be saved.
  _fill_push_betting_table();
  _update_push_betting_summary();
  m_copy_button->setEnabled(!m_plan.rows.empty());

  const QString peak = 金额文本(m_plan.peak_capital);
  // A capital stop arises from the limit in the request, so max_capital holds a value here and may
  // be dereferenced.
  if (m_plan.stop_code == PushStop::max_capital) {
    const QString message = QStringLiteral(
                                "资金停止：第 %1 波第 %2 期需要占用本金 %3 元，超过最大本金 %4 "
                                "元；已安全生成前 %5 波。")
                                .arg(m_plan.stop_wave)
                                .arg(m_plan.stop_period)
                                .arg(金额文本(m_plan.stop_capital))
                                .arg(金额文本(*max_capital))
                                .arg(m_plan.generated_waves);
    calculator_widgets::set_label_state(m_risk_label, message, BettingRiskState::danger);
    m_result_panel.status_label()->setText(message);
    return;
  }
  // This code can also come with rows, when earlier waves worked and a later one did not. The
  // message therefore names the wave, and the rows remain in the table.
  if (m_plan.stop_code == PushStop::invalid) {
    const QString message =
        QStringLiteral("第 %1 波无法生成满足收益目标的整数倍方案，请减少波数、推波期数或收益目标。")
            .arg(m_plan.stop_wave);
    calculator_widgets::set_label_state(m_risk_label, message, BettingRiskState::danger);
    m_result_panel.status_label()->setText(message);
    return;
  }
  // Reached when the plan was built without one of the stops above; the text is used for both the
  // risk label and the status line.
  const QString summary =
      QStringLiteral("已生成 %1 波、共 %2 期；按每波最后一期挂的保守口径，最高本金占用 %3 元。")
          .arg(m_plan.generated_waves)
          .arg(m_plan.rows.size())
          .arg(peak);
  // The comparison is strict: a wave probability of 0.19 turns the label to danger, exactly 0.2
  // leaves it at warning. A complete plan is never shown in a milder state than warning.
  const bool unlikely = m_wave_probability < Decimal::parse("0.2");
  calculator_widgets::set_label_state(
      m_risk_label,
      summary + (unlikely ? QStringLiteral("完整推波概率偏低，请优先降低推波期数或提高方案命中率。")
                          : QStringLiteral("概率仅为理论值，历史表现不代表未来结果。")),
      unlikely ? BettingRiskState::danger : BettingRiskState::warning);
  m_result_panel.status_label()->setText(
      summary + QStringLiteral("每一波完整推满并命中时，累计盈亏不低于 %1 元。")
                    .arg(金额文本(m_target_profit)));
}

// Turns the rows of m_plan into table rows, one cell per header and in the same order. The table
// is replaced as a whole, so rows of an earlier, longer plan cannot remain.
void PushBettingCalculator::_fill_push_betting_table() {
  // Used to recognise the last period of a wave. The value agrees with m_plan because the
  // calculation reads the same input just before calling this.
  const int push_periods = m_periods_input->value();
  // The low alpha of 42 out of 255 lets the table's own background show through, so the tint suits
  // light and dark themes alike.
  const QColor odd_wave(60, 170, 230, 42);
  const QColor even_wave(125, 105, 225, 42);
  std::vector<BettingTableRow> rows;
  rows.reserve(m_plan.rows.size());
  for (const auto& row : m_plan.rows) {
    // The first period of a wave has no payout behind it, so its rollover and top-up cells stay
    // empty and its mode is the start mode.
    const bool first = row.wave_period == 1;
    // The part of the stake that the rolled-in payout does not cover. A stake of 300 with 200
    // available needs 100 more; a stake of 180 with 200 available needs 0, not -20.
    const Decimal top_up = std::max(row.current_stake - row.available_rollover, Decimal(0));
    BettingTableRow cells;
    cells.cells = {
        {QString::number(row.sequence), {}},
        {QString::number(row.wave), {}},
        {QString::number(row.wave_period), {}},
        {first ? push_betting::START_MODE : push_betting::ROLLOVER_MODE, {}},
        {千分位金额文本(row.theoretical_multiplier), {}},
        {row.stake_name, {}},
        {QString::number(row.integer_multiplier), {}},
        {金额文本(row.current_stake), {}},
        {first ? QString() : 金额文本(row.available_rollover), {}},
        {first ? QString() : 金额文本(top_up), {}},
        {金额文本(row.cumulative_turnover), {}},
        {金额文本(row.capital_occupation), {}},
        {金额文本(row.payout), {}},
        {带符号金额文本(row.hit_profit), {}},
        {带符号金额文本(row.miss_profit), {}},
        {row.wave_period == push_periods ? QStringLiteral("本波完成；若挂则进入下一波")
                                         : QStringLiteral("命中后奖金滚入下一期"),
         {}},
    };
    // The colour changes with each wave and not with each row, so the periods of one wave read as
    // a block: waves 1 and 3 share one tint, wave 2 has the other.
    cells.background = row.wave % 2 == 1 ? odd_wave : even_wave;
    rows.push_back(std::move(cells));
  }
  m_result_panel.set_rows(std::move(rows));
  enable_whole_row_display(m_result_panel.table())->apply();
}

// Writes the cards from m_wave_probability and m_plan, so both must be set before the call.
// Generated waves are shown against the requested number: a plan stopped after 4 of 10 waves reads
// 4 / 10.
void PushBettingCalculator::_update_push_betting_summary() {
  m_result_panel.card(0)->setText(
      calculator_format::probability_text(m_wave_probability.to_double()));
  m_result_panel.card(1)->setText(
      QStringLiteral("%1 / %2").arg(m_plan.generated_waves).arg(m_wave_count_input->value()));
  m_result_panel.card(2)->setText(金额文本(m_plan.peak_capital) + QStringLiteral(" 元"));
  // A highest multiplier of 0 means that no stake was placed, and a dash says this better than a 0
  // with a stake name beside it.
  m_result_panel.card(3)->setText(
      m_plan.highest_multiplier == 0
          ? QStringLiteral("-")
          : QStringLiteral("%1（%2）").arg(m_plan.highest_multiplier).arg(m_plan.highest_stake));
}

// Copies the text of the table model, so the clipboard holds the same rounding and empty cells as
// the screen. Tabs between cells and line feeds between rows are what spreadsheets split on when
// pasting.
void PushBettingCalculator::_copy_push_betting_plan() {
  QStringList lines{push_table_headers().join(u'\t')};
  for (const auto& row : m_result_panel.model()->rows()) {
    QStringList cells;
    for (const auto& cell : row.cells) {
      cells << cell.text;
    }
    lines << cells.join(u'\t');
  }
  QGuiApplication::clipboard()->setText(lines.join(u'\n'));
  show_status(QStringLiteral("已复制 %1 行推波方案，可直接粘贴到表格软件。")
                  .arg(m_result_panel.model()->rowCount()));
}

// Converts the plan to JSON rows and hands them to the save prompt, which takes the name and calls
// back to store them. A plan cut short by a stop is saved with the rows it has.
void PushBettingCalculator::_save_push_strategy_to_smart_betting() {
  if (m_plan.rows.empty()) {
    show_status(QStringLiteral("当前没有可保存的推波倍投执行表。"));
    return;
  }
  // Computed again from the inputs, as the plan does not carry it here. Since input changes
  // rebuild the plan at once, this cost belongs to the same inputs as the rows.
  const Decimal base_cost =
      betting_parameters::unit_amounts(m_block.star_combo, m_block.bet_count_input,
                                       m_block.stake_combo, m_block.bonus_input)
          .base_cost;
  betting_strategy_store::json rows = betting_strategy_store::json::array();
  for (const auto& row : m_plan.rows) {
    // Expresses the stake as a multiple of the base cost of the selected stake, whatever stake
    // name the row itself uses. A stake of 30 at a base cost of 10 gives 3. The result is never
    // below 1, and a base cost or stake of 0 also gives 1, which keeps the division from running
    // on zero.
    std::int64_t multiple = 1;
    if (base_cost > Decimal(0) && row.current_stake > Decimal(0)) {
      multiple =
          std::max<std::int64_t>(1, calculator_format::ceil_whole(row.current_stake / base_cost));
    }
    // Both the converted multiplier and the row's own stake name and multiplier are stored, so the
    // original choice can still be read from a saved strategy. The texts are converted to UTF-8
    // strings, a type the JSON library accepts.
    rows.push_back({{"sequence", row.sequence},
                    {"wave", row.wave},
                    {"wave_period", row.wave_period},
                    {"multiplier", multiple},
                    {"execution_mode", row.execution_mode.toStdString()},
                    {"source_stake_name", row.stake_name.toStdString()},
                    {"source_integer_multiplier", row.integer_multiplier}});
  }
  const BettingStrategySavePrompt::StrategySaveTexts texts{
      QStringLiteral("推波倍投-%1波%2期").arg(m_plan.generated_waves).arg(m_plan.rows.size()),
      betting_strategy_store::PUSH_STRATEGY_TYPE, QStringLiteral("已取消保存推波倍投策略。"),
      QStringLiteral("保存推波倍投策略失败")};
  // The first callback does the storing and is told whether to overwrite; it captures rows by
  // reference, so it must not be called after this method has returned. The second passes the
  // prompt's messages to the status line and drops their risk state.
  const auto saved = m_save_prompt.save(
      texts,
      [this, &rows](const QString& name, bool overwrite) {
        return m_common.betting_strategy_store().save_push_strategy(name, rows, overwrite);
      },
      [this](const QString& text, BettingRiskState) { show_status(text); });
  // Nothing was stored. The method ends without a message of its own, so that what the prompt has
  // reported stays visible.
  if (!saved) {
    return;
  }
  // Name and row count come from the saved strategy and not from the local values, so the message
  // tells what is really in the store.
  show_status(QStringLiteral("已保存推波倍投策略“%1”，共 %2 期执行行。")
                  .arg(saved->strategy_name)
                  .arg(saved->content["rows"].size()));
}

// Restores the defaults but keeps the selected star; the prize is reset to match that star. Each
// setter that changes a value also triggers a recalculation through its signal.
void PushBettingCalculator::_reset_push_betting() {
  m_common._reset_bonus_input_for_star(m_block.star_combo, m_block.bonus_input);
  m_block.bet_count_input->setValue(5);
  m_block.stake_combo->setCurrentIndex(0);
  m_periods_input->setValue(2);
  m_wave_count_input->setValue(10);
  m_initial_loss_input->setValue(0);
  m_probability_source_combo->setCurrentIndex(0);
  m_custom_rate_input->setValue(50);
  m_auto_target_radio->setChecked(true);
  m_auto_ratio_input->setValue(100);
  m_custom_amount_input->setValue(1);
  // The limit is switched off, yet its amount is reset as well, so that ticking the box later
  // starts from 1000 and not from a forgotten entry.
  m_capital.checkbox->setChecked(false);
  m_capital.input->setValue(1000);
  // Needed because Qt sends no change signal for a value that is already set: with all inputs at
  // their defaults, nothing above would have recalculated.
  _calculate_push_betting();
  // Comes last, since the recalculation writes its own text to the status label.
  show_status(QStringLiteral("已恢复推波倍投默认参数。"));
}
