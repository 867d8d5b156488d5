/*
 * Turns the inputs of one tab into a table of stakes per period and reports on it. Signals from
 * the inputs lead to _calculate_regular_betting, which packs the form into a request, stores the
 * plan it gets back in m_plan, then fills the table and the summary from it. Copying and saving
 * read that stored plan instead of the form, so they act on what the table shows. Slots that can
 * fire while the tab is still being built return early until the result panel exists.
 */
#include "界面模块/实用工具/regular_betting_mixin.h"

#include "界面模块/主题配置.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/betting_strategy_save_prompt.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/通用组件/calculator_format.h"
#include "界面模块/通用组件/form_widgets.h"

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

namespace regular_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using regular_betting::RegularTargetMode;

// Ten doubling steps, one for each of the ten default periods. Their sum is 1023, so a losing run
// through period 10 costs 1023 times the base stake. The input panel and the reset both take the
// text from here.
const QString DEFAULT_CUSTOM_MULTIPLIERS = QStringLiteral("1,2,4,8,16,32,64,128,256,512");
// Shown unchanged in the last column of each table row, whatever the target mode.
const QString ROW_NOTE = QStringLiteral("命中本期即可覆盖前期连续挂投入");

// Nine titles whose order must match the nine cells built in fill_table and the nine widths in
// build_result_panel. A column added in one place has to be added in the other two. The list is
// built once, on the first call, and returned by reference.
const QStringList& regular_table_headers() {
  static const QStringList headers{
      QStringLiteral("期号"),     QStringLiteral("倍数"),     QStringLiteral("当期投入"),
      QStringLiteral("累计投入"), QStringLiteral("命中奖金"), QStringLiteral("命中利润"),
      QStringLiteral("收益率"),   QStringLiteral("目标"),     QStringLiteral("说明")};
  return headers;
}

// Picks the target wording from what the row carries, not from the radio buttons. A rate is tested
// first and turned back into percent, so 0.01 is shown as 1 percent; next comes a profit above
// zero, shown in 元. A row with neither reads 自由.
QString target_text(const regular_betting::RegularBettingRow& row) {
  if (row.target_rate) {
    return calculator_format::percent_text(*row.target_rate * Decimal(100));
  }
  if (row.target_profit > Decimal(0)) {
    return 金额文本(row.target_profit) + QStringLiteral(" 元");
  }
  return QStringLiteral("自由");
}

}  // namespace
}  // namespace regular_betting_mixin

using namespace regular_betting_mixin;

// The save prompt is kept as a reference, so it has to outlive this calculator.
RegularBettingCalculator::RegularBettingCalculator(UtilityBettingCommonMixin& common,
                                                   BettingStrategySavePrompt& save_prompt,
                                                   QObject* parent)
    : FixedTableBettingCalculator(common, parent), m_save_prompt(save_prompt) {}

RegularBettingCalculator::~RegularBettingCalculator() = default;

QWidget* RegularBettingCalculator::_create_regular_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("普通倍投计算器"), QStringLiteral("普通倍投"), 440, 960},
                   parent);
}

// Builds the form from top to bottom and fills the member pointers that connect_inputs and the
// calculation use without a null check. The starting values written here are repeated as literals
// in _reset_regular_betting, so a changed default has to be changed in both.
QWidget* RegularBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(430);
  m_periods_input = calculator_widgets::wide_spin(1, 500, 10, panel);
  calculator_widgets::add_form_field(params, 4, QStringLiteral("计划期数"), m_periods_input,
                                     QStringLiteral("期"));
  add_amount_outputs(layout, panel);

  form_widgets::add_section_title(layout, QStringLiteral("倍投目标"));
  auto* modes = new QGridLayout();
  m_fixed_radio = new QRadioButton(QStringLiteral("固定利润"), panel);
  m_rate_radio = new QRadioButton(QStringLiteral("收益率"), panel);
  m_ladder_radio = new QRadioButton(QStringLiteral("阶梯利润"), panel);
  m_custom_radio = new QRadioButton(QStringLiteral("自由倍数"), panel);
  // The four radios share the panel as parent, which makes Qt treat them as one exclusive group:
  // checking one unchecks the others. The rate is also what regular_target_mode falls back to, so
  // the start state and the fallback agree.
  m_rate_radio->setChecked(true);
  modes->addWidget(m_fixed_radio, 0, 0);
  modes->addWidget(m_rate_radio, 0, 1);
  modes->addWidget(m_ladder_radio, 1, 0);
  modes->addWidget(m_custom_radio, 1, 1);
  layout->addLayout(modes);

  auto* targets = new QGridLayout();
  m_fixed_profit_input = calculator_widgets::money_spin(0, 1000000000, 1, panel);
  m_profit_rate_input = calculator_widgets::percent_spin(1, panel);
  m_ladder_start_input = calculator_widgets::money_spin(0, 1000000000, 1, panel);
  m_ladder_step_input = calculator_widgets::money_spin(0, 1000000000, 1, panel);
  // Free text, read by parse_multiplier_sequence on each calculation. No validator is set here, so
  // half-typed sequences reach the parser too.
  m_custom_input = new QLineEdit(DEFAULT_CUSTOM_MULTIPLIERS, panel);
  m_custom_input->setPlaceholderText(QStringLiteral("例如 1,2,4,8,17"));
  calculator_widgets::add_form_field(targets, 0, QStringLiteral("固定利润"), m_fixed_profit_input,
                                     QStringLiteral("元"));
  calculator_widgets::add_form_field(targets, 1, QStringLiteral("目标收益率"), m_profit_rate_input,
                                     QStringLiteral("%"));
  calculator_widgets::add_form_field(targets, 2, QStringLiteral("阶梯起步"), m_ladder_start_input,
                                     QStringLiteral("元"));
  calculator_widgets::add_form_field(targets, 3, QStringLiteral("每期递增"), m_ladder_step_input,
                                     QStringLiteral("元"));
  calculator_widgets::add_form_field(targets, 4, QStringLiteral("自由倍数"), m_custom_input);
  layout->addLayout(targets);

  add_capital_stop_section(layout, panel);

  auto* buttons = new QHBoxLayout();
  m_calculate_button = calculator_widgets::light_button(QStringLiteral("生成/刷新方案"), panel);
  m_copy_button = calculator_widgets::light_button(QStringLiteral("复制倍数"), panel);
  m_reset_button = calculator_widgets::light_button(QStringLiteral("恢复默认"), panel);
  buttons->addWidget(m_calculate_button);
  buttons->addWidget(m_copy_button);
  buttons->addWidget(m_reset_button);
  layout->addLayout(buttons);
  m_save_button = calculator_widgets::light_button(QStringLiteral("保存到智能投注方案策略"), panel);
  m_save_button->setToolTip(QStringLiteral("只保存普通倍投倍数序列，不保存星级、金额和启用状态"));
  layout->addWidget(m_save_button);
  m_risk_label = calculator_widgets::risk_label(
      QStringLiteral("普通倍投按连续挂到当前期后命中一次来计算利润和收益率。"), panel);
  layout->addWidget(m_risk_label);
  layout->addStretch(1);
  return panel;
}

// The four card titles are addressed by index in _update_regular_betting_summary: 0 peak capital,
// 1 highest multiple, 2 profit at the last period, 3 lowest rate. Reordering them means changing
// those indexes as well.
QWidget* RegularBettingCalculator::build_result_panel() {
  return build_result({QStringLiteral("普通倍投方案"),
                       {QStringLiteral("最高本金占用"), QStringLiteral("最高倍数"),
                        QStringLiteral("末期命中利润"), QStringLiteral("最低收益率")},
                       regular_table_headers(),
                       {64, 72, 96, 96, 96, 96, 82, 110, 190},
                       QStringLiteral("普通倍投方案会显示在这里。"),
                       460});
}

void RegularBettingCalculator::connect_inputs() {
  // Qt lets a slot take fewer arguments than its signal sends, so this one lambda serves spin
  // boxes, combo box, text field, check box and button alike.
  const auto recompute = [this] { _calculate_regular_betting(); };
  for (QSpinBox* spin : {m_block.bet_count_input, m_periods_input}) {
    connect(spin, &QSpinBox::valueChanged, this, recompute);
  }
  for (QDoubleSpinBox* spin : {m_block.bonus_input, m_fixed_profit_input, m_profit_rate_input,
                               m_ladder_start_input, m_ladder_step_input, m_capital.input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, recompute);
  }
  connect(m_block.stake_combo, &QComboBox::currentIndexChanged, this, recompute);
  connect(m_custom_input, &QLineEdit::textChanged, this, recompute);
  connect(m_capital.checkbox, &QCheckBox::toggled, this, recompute);
  connect(m_calculate_button, &QPushButton::clicked, this, recompute);
  // The star level takes its own route through star_changed instead of the plain recompute used
  // for the other inputs.
  connect(m_block.star_combo, &QComboBox::currentIndexChanged, this,
          [this] { _handle_regular_star_changed(); });
  // Switching the mode toggles two radios, the one left and the one chosen, so the handler runs
  // twice. Both runs rebuild the plan from the current inputs, and the last one stands.
  for (QRadioButton* radio : {m_fixed_radio, m_rate_radio, m_ladder_radio, m_custom_radio}) {
    connect(radio, &QRadioButton::toggled, this, [this] { _handle_regular_mode_changed(); });
  }
  connect(m_copy_button, &QPushButton::clicked, this, [this] { _copy_regular_betting_plan(); });
  connect(m_save_button, &QPushButton::clicked, this,
          [this] { _save_regular_strategy_to_smart_betting(); });
  connect(m_reset_button, &QPushButton::clicked, this, [this] { _reset_regular_betting(); });
}

// The null checks let this be called before the input panel exists; it then answers profit_rate.
// The rate radio is not tested because that mode is the fallback for anything the other three
// don't claim.
RegularTargetMode RegularBettingCalculator::regular_target_mode() const {
  if (m_fixed_radio != nullptr && m_fixed_radio->isChecked()) {
    return RegularTargetMode::fixed_profit;
  }
  if (m_ladder_radio != nullptr && m_ladder_radio->isChecked()) {
    return RegularTargetMode::ladder_profit;
  }
  if (m_custom_radio != nullptr && m_custom_radio->isChecked()) {
    return RegularTargetMode::custom;
  }
  return RegularTargetMode::profit_rate;
}

// Leaves enabled just the fields the chosen mode uses: the ladder has two, the other modes one.
// Disabled fields keep their values, so going back to a mode restores what was typed. The capital
// field follows its check box, independent of the mode.
void RegularBettingCalculator::refresh_target_inputs() {
  const RegularTargetMode mode = regular_target_mode();
  m_fixed_profit_input->setEnabled(mode == RegularTargetMode::fixed_profit);
  m_profit_rate_input->setEnabled(mode == RegularTargetMode::profit_rate);
  m_ladder_start_input->setEnabled(mode == RegularTargetMode::ladder_profit);
  m_ladder_step_input->setEnabled(mode == RegularTargetMode::ladder_profit);
  m_custom_input->setEnabled(mode == RegularTargetMode::custom);
  m_capital.input->setEnabled(m_capital.checkbox->isChecked());
}

void RegularBettingCalculator::_handle_regular_star_changed() { star_changed(); }

void RegularBettingCalculator::_handle_regular_mode_changed() {
  // A radio can toggle during construction, before the result panel exists; there is nothing to
  // draw into yet.
  if (!m_result_panel.built()) {
    return;
  }
  refresh_target_inputs();
  _calculate_regular_betting();
}

// The one path from form to result. The order matters: the amounts are read first because the
// request needs them, m_plan is assigned next, and fill_table and the summary then dereference it
// without checking.
void RegularBettingCalculator::_calculate_regular_betting() {
  if (!m_result_panel.built()) {
    return;
  }
  const auto amounts = show_unit_amounts(false);
  refresh_target_inputs();

  // The values of all target modes are copied in, including those of disabled fields; target_mode
  // tells the plan builder which one counts.
  regular_betting::RegularPlanRequest request;
  request.base_cost = amounts.base_cost;
  request.single_bonus = amounts.single_bonus;
  request.periods = m_periods_input->value();
  request.target_mode = regular_target_mode();
  request.fixed_profit = calculator_widgets::decimal_from_spin(m_fixed_profit_input);
  // The field holds percent while the request takes a fraction: 1 in the field becomes 0.01.
  // target_text multiplies by 100 again for display.
  request.profit_rate = calculator_widgets::decimal_from_spin(m_profit_rate_input) / Decimal(100);
  request.ladder_start_profit = calculator_widgets::decimal_from_spin(m_ladder_start_input);
  request.ladder_step_profit = calculator_widgets::decimal_from_spin(m_ladder_step_input);
  request.custom_multipliers = regular_betting::parse_multiplier_sequence(m_custom_input->text());
  request.max_capital = capital_limit();
  m_plan = regular_betting::build_regular_betting_plan(request);
  fill_table();
  _update_regular_betting_summary();
}

// Needs m_plan to be set, which its caller does just before. The whole row list is rebuilt and
// handed over in one call, so no row of an earlier plan remains.
void RegularBettingCalculator::fill_table() {
  std::vector<BettingTableRow> rows;
  rows.reserve(m_plan->rows.size());
  const QColor gain(主题配置::成功色);
  const QColor loss(主题配置::错误色);
  for (const auto& row : m_plan->rows) {
    BettingTableRow cells;
    // The order of these cells follows regular_table_headers. Only the profit carries a colour;
    // the other cells pass an empty one.
    cells.cells = {
        {QString::number(row.period), {}},
        {calculator_format::whole_text(row.multiplier), {}},
        {金额文本(row.current_stake), {}},
        {金额文本(row.cumulative_stake), {}},
        {金额文本(row.payout), {}},
        {带符号金额文本(row.hit_profit),
         row.hit_profit.is_negative() && !row.hit_profit.is_zero() ? loss : gain},
        {calculator_format::percent_text(row.profit_rate), {}},
        {target_text(row), {}},
        {ROW_NOTE, {}},
    };
    rows.push_back(std::move(cells));
  }
  m_result_panel.set_rows(std::move(rows));
}

// Fills the cards first and then settles on one message. A stop outranks the warnings, and a
// losing row outranks a high multiple, so one plan that meets several conditions shows the
// gravest. Because the cards come first, rows that exist are still summed up when the plan
// stopped.
void RegularBettingCalculator::_update_regular_betting_summary() {
  const auto& plan = *m_plan;
  const bool has_rows = !plan.rows.empty();
  const QString peak = 金额文本(plan.peak_capital);
  m_result_panel.card(0)->setText(has_rows ? peak + QStringLiteral(" 元") : QStringLiteral("-"));
  // Tests the multiple itself, unlike the other cards, which test for rows.
  m_result_panel.card(1)->setText(plan.highest_multiplier.is_zero()
                                      ? QStringLiteral("-")
                                      : calculator_format::whole_text(plan.highest_multiplier));
  m_result_panel.card(2)->setText(has_rows ? 带符号金额文本(plan.rows.back().hit_profit) +
                                                 QStringLiteral(" 元")
                                           : QStringLiteral("-"));
  m_result_panel.card(3)->setText(
      has_rows ? calculator_format::percent_text(plan.lowest_profit_rate) : QStringLiteral("-"));

  // The plan brings its own wording for rejected input; it goes to both the risk label and the
  // status line, and the normal summary below is skipped.
  if (plan.stop_code == regular_betting::RegularStop::invalid) {
    calculator_widgets::set_label_state(m_risk_label, plan.error_message, BettingRiskState::danger);
    m_result_panel.status_label()->setText(plan.error_message);
    return;
  }
  // Names the period that could not be staked and the total it would have needed, both taken from
  // the plan's stop fields and not from the last row.
  if (plan.stop_code == regular_betting::RegularStop::max_capital) {
    const QString message =
        QStringLiteral("第 %1 期投注前需要累计投入 %2 元，已超过最大本金停止线。")
            .arg(plan.stop_period)
            .arg(金额文本(plan.stop_capital));
    calculator_widgets::set_label_state(m_risk_label, message, BettingRiskState::danger);
    m_result_panel.status_label()->setText(message);
    return;
  }
  // One row that loses money even on a hit is enough. A profit of exactly 0 does not count as
  // losing, which agrees with the colour rule in fill_table.
  const bool losing = std::any_of(plan.rows.begin(), plan.rows.end(),
                                  [](const auto& row) { return row.hit_profit < Decimal(0); });
  if (losing) {
    calculator_widgets::set_label_state(
        m_risk_label,
        QStringLiteral("当前倍数序列存在命中后仍亏损的期次，请检查自由倍数或奖金口径。"),
        BettingRiskState::warning);
  } else if (plan.highest_multiplier >= Decimal(1000)) {
    calculator_widgets::set_label_state(
        m_risk_label,
        QStringLiteral("后段倍数已经很高，实际投注可能受到平台限额和本金承受能力限制。"),
        BettingRiskState::warning);
  } else {
    calculator_widgets::set_label_state(
        m_risk_label,
        QStringLiteral("方案已生成。普通倍投只做连续挂压力测算，不代表未来一定回本。"),
        BettingRiskState::safe);
  }
  m_result_panel.status_label()->setText(
      QStringLiteral("已生成 %1 期普通倍投表，最高本金占用 %2 元。")
          .arg(plan.rows.size())
          .arg(peak));
}

void RegularBettingCalculator::_copy_regular_betting_plan() {
  // The plan is unset before the first calculation and may have no rows after a rejected one; both
  // cases end here, and the clipboard keeps its content.
  if (!m_plan || m_plan->rows.empty()) {
    show_status(QStringLiteral("当前没有可复制的普通倍投倍数。"));
    return;
  }
  QStringList multiples;
  for (const auto& row : m_plan->rows) {
    multiples << calculator_format::whole_text(row.multiplier);
  }
  // Joined with plain commas, the same form as the default text of the free-multiple field, for
  // example 1,2,4,8.
  const QString text = multiples.join(u',');
  QGuiApplication::clipboard()->setText(text);
  show_status(QStringLiteral("已复制 %1 期普通倍投倍数：%2").arg(m_plan->rows.size()).arg(text));
}

// Saves the multiples of the plan on display, not the text of the free field, so it works the same
// in the four target modes. The name offered is built from the row count: ten rows give 普通倍投-10期.
void RegularBettingCalculator::_save_regular_strategy_to_smart_betting() {
  if (!m_plan || m_plan->rows.empty()) {
    show_status(QStringLiteral("当前没有可保存的普通倍投倍数。"));
    return;
  }
  betting_strategy_store::json multipliers = betting_strategy_store::json::array();
  for (const auto& row : m_plan->rows) {
    // A multiple that fits 64 bits is stored as a JSON number. One that does not, such as
    // 9223372036854775808, is stored as text so that its digits survive; a reader of the saved
    // strategy has to accept both kinds.
    if (const auto whole = row.multiplier.to_int64()) {
      multipliers.push_back(*whole);
    } else {
      multipliers.push_back(calculator_format::whole_text(row.multiplier).toStdString());
    }
  }
  const BettingStrategySavePrompt::StrategySaveTexts texts{
      QStringLiteral("普通倍投-%1期").arg(m_plan->rows.size()),
      betting_strategy_store::REGULAR_STRATEGY_TYPE, QStringLiteral("已取消保存普通倍投策略。"),
      QStringLiteral("保存普通倍投策略失败")};
  // The save callback refers to the local array by reference, so it may run only while save is
  // executing. The prompt supplies the final name and the overwrite choice, and this class passes
  // them on to the store.
  const auto saved = m_save_prompt.save(
      texts,
      [this, &multipliers](const QString& name, bool overwrite) {
        return m_common.betting_strategy_store().save_regular_strategy(name, multipliers,
                                                                       overwrite);
      },
      [this](const QString& text, BettingRiskState) { show_status(text); });
  // An empty result means nothing was saved. The cancel and failure wordings were handed over in
  // texts, so no second message is shown here.
  if (!saved) {
    return;
  }
  // The count comes from the content that was stored, so the message reports the saved strategy
  // and not the plan in memory.
  const auto& saved_multiples = saved->content["multipliers"];
  show_status(QStringLiteral("已保存普通倍投策略“%1”，共 %2 期倍数。")
                  .arg(saved->strategy_name)
                  .arg(saved_multiples.size()));
}

// Setting a widget to a new value fires its change signal, so the plan may be rebuilt several
// times on the way with a mix of old and new inputs. The explicit call at the end computes once
// more from the complete set of defaults, and also covers the case where nothing changed. The star
// combo is passed to the bonus helper but not set here.
void RegularBettingCalculator::_reset_regular_betting() {
  m_common._reset_bonus_input_for_star(m_block.star_combo, m_block.bonus_input);
  m_block.bet_count_input->setValue(5);
  m_block.stake_combo->setCurrentIndex(0);
  m_periods_input->setValue(10);
  m_rate_radio->setChecked(true);
  m_fixed_profit_input->setValue(1);
  m_profit_rate_input->setValue(1);
  m_ladder_start_input->setValue(1);
  m_ladder_step_input->setValue(1);
  m_custom_input->setText(DEFAULT_CUSTOM_MULTIPLIERS);
  m_capital.checkbox->setChecked(false);
  m_capital.input->setValue(1000);
  _calculate_regular_betting();
  show_status(QStringLiteral("已恢复普通倍投默认参数。"));
}
