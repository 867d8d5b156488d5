/*
 * Edits a table of betting rounds, each with a multiplier and the rounds to go to after a hit or a
 * miss, and shows a risk summary for it. Cell edits, templates and buttons change the table model;
 * calculate() then reads the rules, runs the simulation and the graph analysis as a task on copied
 * inputs, and apply_result() shows the outcome. Filling the table from code mutes the cell
 * handler, so the caller starts the calculation itself when it wants one. prepare() needs both
 * panels built, as it uses the model, the table and the batch controls.
 */
#include "界面模块/实用工具/advanced_betting_mixin.h"

#include "界面模块/实用工具/advanced_rule_table_model.h"
#include "界面模块/实用工具/betting_strategy_save_prompt.h"
#include "界面模块/通用组件/calculator_format.h"
#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace advanced_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using advanced_betting::AdvancedRules;
using advanced_betting::AdvancedStop;
using advanced_betting::MAX_ADVANCED_RULE_COUNT;

// The order is tied to the indexes in template_rules(): 0 classic doubling, 1 one step back on a
// hit, 2 slow progression. A new name needs a case there.
const QStringList& template_names() {
  static const QStringList names{QStringLiteral("经典翻倍"), QStringLiteral("中奖回退一档"),
                                 QStringLiteral("缓慢递进")};
  return names;
}

QString joined(const QStringList& texts) { return texts.join(QStringLiteral("；")); }

// The all-miss path merged with the two-branch analysis: the all-miss path
// alone misses routes that mix hits and misses.
advanced_betting::AdvancedSimulationResult risk_summary(
    const advanced_betting::AdvancedRequest& request) {
  // The simulation goes first because its result is the base that the graph's figures are merged
  // into; rules it reports errors for are not analysed further.
  auto result = advanced_betting::simulate_advanced_betting(request);
  if (!result.errors.isEmpty()) return result;
  const auto graph = advanced_betting::analyze_advanced_betting_graph(request);
  if (graph.cycle_detected) {
    result.warnings << QStringLiteral("中挂混合路径在第 %1 局形成循环。").arg(graph.cycle_round);
  }
  // The larger figure of the two analyses wins: an all-miss peak of 300 and a mixed-route peak of
  // 450 give 450. The cycle fields, by contrast, are taken from the graph alone.
  result.peak_capital = std::max(result.peak_capital, graph.peak_capital);
  result.highest_multiplier = std::max(result.highest_multiplier, graph.highest_multiplier);
  result.cycle_detected = graph.cycle_detected;
  result.cycle_round = graph.cycle_round;
  // Without a positive step the graph met no capital stop, and whatever stop the simulation
  // reported stays. Otherwise the graph's code, round and amount replace it together, so that the
  // three describe the same stop.
  if (graph.first_capital_stop_step > 0) {
    result.stop_code = AdvancedStop::max_capital;
    result.stop_round = graph.first_capital_stop_round;
    result.stop_capital = graph.first_capital_stop;
  }
  return result;
}

}  // namespace
}  // namespace advanced_betting_mixin

using namespace advanced_betting_mixin;

AdvancedBettingCalculator::AdvancedBettingCalculator(UtilityBettingCommonMixin& common,
                                                     BettingStrategySavePrompt& save_prompt,
                                                     QObject* parent)
    : FixedTableBettingCalculator(common, parent), m_save_prompt(save_prompt) {}

AdvancedBettingCalculator::~AdvancedBettingCalculator() = default;

QWidget* AdvancedBettingCalculator::_create_advanced_betting_tab(QWidget* parent) {
  return build_tab({QStringLiteral("高级倍投（自定义跳转）"), QStringLiteral("高级倍投"), 440, 980},
                   parent);
}

// Fills in ten classic rounds without calculating: fill_rules() mutes the cell handler, and
// nothing here calls calculate().
void AdvancedBettingCalculator::prepare() {
  fill_rules(advanced_betting::build_classic_rules(10));
  _update_advanced_batch_button_texts();
}

QWidget* AdvancedBettingCalculator::build_input_panel() {
  const auto [panel, layout, params] = begin_input_panel(430);
  add_capital_stop(params, 4, panel);
  add_amount_outputs(layout, panel);

  form_widgets::add_section_title(layout, QStringLiteral("规则模板"));
  auto* template_row = new QHBoxLayout();
  auto* template_label = form_widgets::small_label(QStringLiteral("模板"), panel);
  // Both row labels are 108 wide and right-aligned, so that the template and batch fields start in
  // one column.
  template_label->setFixedWidth(108);
  template_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_template_combo = new QComboBox(panel);
  m_template_combo->addItems(template_names());
  m_template_combo->setFixedWidth(174);
  m_apply_template_button = calculator_widgets::light_button(QStringLiteral("应用模板"), panel);
  template_row->addWidget(template_label);
  template_row->addWidget(m_template_combo);
  template_row->addWidget(m_apply_template_button);
  template_row->addStretch(1);
  layout->addLayout(template_row);

  auto* batch_row = new QHBoxLayout();
  auto* batch_label = form_widgets::small_label(QStringLiteral("增删局数"), panel);
  batch_label->setFixedWidth(108);
  batch_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_batch_count_input = calculator_widgets::wide_spin(1, 100, 1, panel);
  m_batch_count_input->setFixedWidth(64);
  m_add_button = calculator_widgets::light_button(QStringLiteral("新增 1 局"), panel);
  m_delete_button = calculator_widgets::light_button(QStringLiteral("删除 1 局"), panel);
  batch_row->addWidget(batch_label);
  batch_row->addWidget(m_batch_count_input);
  batch_row->addWidget(m_add_button);
  batch_row->addWidget(m_delete_button);
  batch_row->addStretch(1);
  layout->addLayout(batch_row);

  auto* actions = new QHBoxLayout();
  m_calculate_button = calculator_widgets::light_button(QStringLiteral("生成倍投"), panel);
  m_reset_button = calculator_widgets::light_button(QStringLiteral("重置规则"), panel);
  actions->addWidget(m_calculate_button);
  actions->addWidget(m_reset_button);
  layout->addLayout(actions);
  m_save_button = calculator_widgets::light_button(QStringLiteral("保存到智能投注方案策略"), panel);
  m_save_button->setToolTip(QStringLiteral("只保存高级倍投规则表，不保存星级、金额和启用状态"));
  layout->addWidget(m_save_button);
  m_risk_label = calculator_widgets::risk_label(
      QStringLiteral("自定义每一局的倍数、中后跳转和挂后跳转。"), panel);
  layout->addWidget(m_risk_label);
  layout->addStretch(1);
  return panel;
}

QWidget* AdvancedBettingCalculator::build_result_panel() {
  CalculatorResultPanel::Shape shape;
  shape.title = QStringLiteral("高级倍投规则与风险摘要");
  shape.cards = {QStringLiteral("规则局数"), QStringLiteral("最高倍数"), QStringLiteral("最高本金"),
                 QStringLiteral("循环风险")};
  shape.status_text = QStringLiteral("高级倍投风险摘要会显示在这里。");
  shape.status_look = CalculatorResultPanel::StatusLook::risk;
  // The editable rule table stands where the other calculators show their plan.
  return build_result(shape, [this](QWidget* panel) {
    // setModel() takes no ownership, so the model is given the calculator as its parent.
    m_rule_model = new AdvancedRuleTableModel(this);
    m_rule_table = new QTableView(panel);
    m_rule_table->setObjectName(QStringLiteral("calculatorResultTable"));
    m_rule_table->setModel(m_rule_model);
    m_rule_table->verticalHeader()->setVisible(false);
    m_rule_table->verticalHeader()->setDefaultSectionSize(36);
    m_rule_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_rule_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_rule_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_rule_table->setWordWrap(false);
    // A single click only selects; editing starts with a double click, the platform's edit key or
    // typing.
    m_rule_table->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    m_rule_table->setMinimumHeight(220);
    enable_whole_row_display(m_rule_table, 36);
    return m_rule_table;
  });
}

void AdvancedBettingCalculator::connect_inputs() {
  // The lambda takes no arguments, so this one slot fits signals carrying an int, a double or a
  // bool; Qt drops the surplus argument.
  const auto recompute = [this] { _calculate_advanced_betting(); };
  connect(m_block.bet_count_input, &QSpinBox::valueChanged, this, recompute);
  for (QDoubleSpinBox* spin : {m_block.bonus_input, m_capital.input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, recompute);
  }
  connect(m_block.stake_combo, &QComboBox::currentIndexChanged, this, recompute);
  connect(m_capital.checkbox, &QCheckBox::toggled, this, recompute);
  connect(m_calculate_button, &QPushButton::clicked, this, recompute);
  connect(m_block.star_combo, &QComboBox::currentIndexChanged, this,
          [this] { _handle_advanced_star_changed(); });
  connect(m_rule_model, &QAbstractItemModel::dataChanged, this,
          [this] { _handle_advanced_rule_cell_changed(); });
  // The batch size only changes the button texts; rules change when a button is clicked.
  connect(m_batch_count_input, &QSpinBox::valueChanged, this,
          [this] { _update_advanced_batch_button_texts(); });
  connect(m_apply_template_button, &QPushButton::clicked, this,
          [this] { _apply_advanced_template(); });
  connect(m_add_button, &QPushButton::clicked, this, [this] { _add_advanced_rule(); });
  connect(m_delete_button, &QPushButton::clicked, this, [this] { _delete_advanced_rule(); });
  connect(m_reset_button, &QPushButton::clicked, this, [this] { _reset_advanced_betting_rules(); });
  connect(m_save_button, &QPushButton::clicked, this,
          [this] { _save_advanced_strategy_to_smart_betting(); });
}

// Replaces the whole table. The flag is up just around set_rules(), which is enough because direct
// connections deliver its signals before it returns. The button texts depend on the new row count,
// so they are refreshed last. Callers that need a new summary call calculate() afterwards.
void AdvancedBettingCalculator::fill_rules(const AdvancedRules& rules) {
  advanced_rule_table_updating = true;
  m_rule_model->set_rules(rules);
  advanced_rule_table_updating = false;
  // The number of rows may have changed, so the row display is applied afresh.
  enable_whole_row_display(m_rule_table)->apply();
  _update_advanced_batch_button_texts();
}

// Index 0 and an empty selection (-1) both end in the default case, classic doubling.
AdvancedRules AdvancedBettingCalculator::template_rules(int count) const {
  switch (m_template_combo->currentIndex()) {
    case 1:
      return advanced_betting::build_step_back_rules(count);
    case 2:
      return advanced_betting::build_flat_step_rules(count);
    default:
      return advanced_betting::build_classic_rules(count);
  }
}

// Writes to the panel's status label and the shared status line. A calculation finishing later
// overwrites that label, which is why actions that recalculate hand their text to calculate()
// instead of calling this directly.
void AdvancedBettingCalculator::show_status(const QString& text, BettingRiskState state) {
  calculator_widgets::set_label_state(m_result_panel.status_label(), text, state);
  m_common.update_status(text);
}

void AdvancedBettingCalculator::_handle_advanced_star_changed() { star_changed(); }

// While fill_rules() swaps the rules, a dataChanged signal must not start a calculation of its
// own; cell edits arrive with the flag down and do.
void AdvancedBettingCalculator::_handle_advanced_rule_cell_changed() {
  if (!advanced_rule_table_updating) {
    _calculate_advanced_betting();
  }
}

// No action text is passed, so the summary itself stays in the status label.
void AdvancedBettingCalculator::_calculate_advanced_betting() { calculate(std::nullopt); }

// `then` is the message of the action that led here, such as the number of rounds added. It
// travels with the task and is shown after the result, on the error paths too, so that the summary
// does not overwrite it.
void AdvancedBettingCalculator::calculate(std::optional<ActionStatus> then) {
  // Guards a call made before build_result_panel() has created the model and the table.
  if (m_rule_model == nullptr || m_rule_table == nullptr) {
    return;
  }
  // The amounts and the enabled state of the limit field are handled before the rules are read, so
  // a faulty table does not hold them back.
  const auto amounts = show_unit_amounts(true);
  m_capital.input->setEnabled(m_capital.checkbox->isChecked());

  const auto read = m_rule_model->read_rules();
  // Drops the old result at once: until apply_result() runs there is none, rather than one that
  // belongs to earlier rules.
  m_result.reset();
  if (!read.errors.isEmpty()) {
    // A task still pending from before the edit would otherwise replace the error display with a
    // summary of the earlier rules.
    m_tasks.取消全部();
    m_result_panel.card(0)->setText(QString::number(read.rules.size()));
    m_result_panel.card(1)->setText(QStringLiteral("-"));
    m_result_panel.card(2)->setText(QStringLiteral("0.000 元"));
    m_result_panel.card(3)->setText(QStringLiteral("规则错误"));
    calculator_widgets::set_label_state(m_risk_label, joined(read.errors),
                                        BettingRiskState::danger);
    calculator_widgets::set_label_state(
        m_result_panel.status_label(),
        QStringLiteral("规则表存在无法识别的内容，后台风险摘要已暂停。"), BettingRiskState::danger);
    if (then) show_status(then->text, then->state);
    return;
  }
  const std::optional<Decimal> max_capital = capital_limit();
  // One step is asked for per rule: a table of 10 rounds is analysed with 10 steps.
  const int steps = static_cast<int>(read.rules.size());
  // The request refers to its rules: the task keeps its own copy.
  m_tasks.启动(
      QStringLiteral("risk_summary"),
      [rules = read.rules, base_cost = amounts.base_cost, bonus = amounts.single_bonus, steps,
       max_capital](const 取消令牌&) {
        return risk_summary({rules, base_cost, bonus, steps, max_capital});
      },
      [this, steps, max_capital, then](advanced_betting::AdvancedSimulationResult result) {
        apply_result(std::move(result), steps, max_capital, then);
      });
}

// Fills the cards, then the two labels. Card and message follow the same precedence: errors,
// capital stop, cycle, nothing found. A table with both a cycle and a capital stop is thus
// reported as a capital stop. `max_capital` is the limit the task was started with, so the message
// names the value that was tested.
void AdvancedBettingCalculator::apply_result(advanced_betting::AdvancedSimulationResult result,
                                             int rule_count, std::optional<Decimal> max_capital,
                                             const std::optional<ActionStatus>& then) {
  m_result = result;
  m_result_panel.card(0)->setText(QString::number(rule_count));
  m_result_panel.card(1)->setText(result.highest_multiplier.is_zero()
                                      ? QStringLiteral("-")
                                      : calculator_format::whole_text(result.highest_multiplier));
  const QString peak = 金额文本(result.peak_capital);
  m_result_panel.card(2)->setText(peak + QStringLiteral(" 元"));
  const bool capital_stop = result.stop_code == AdvancedStop::max_capital;
  if (!result.errors.isEmpty()) {
    m_result_panel.card(3)->setText(QStringLiteral("规则错误"));
  } else if (capital_stop) {
    m_result_panel.card(3)->setText(QStringLiteral("资金停止"));
  } else if (result.cycle_detected) {
    m_result_panel.card(3)->setText(QStringLiteral("回到第 %1 局").arg(result.cycle_round));
  } else {
    m_result_panel.card(3)->setText(QStringLiteral("未触发"));
  }

  if (!result.errors.isEmpty()) {
    calculator_widgets::set_label_state(m_risk_label, joined(result.errors),
                                        BettingRiskState::danger);
    calculator_widgets::set_label_state(m_result_panel.status_label(), joined(result.errors),
                                        BettingRiskState::danger);
    if (then) show_status(then->text, then->state);
    return;
  }
  const QString summary =
      QStringLiteral("后台按中挂双分支压力测算 %1 期；最高本金占用 %2 元；最高倍数 %3 倍。")
          .arg(result.rows.size())
          .arg(peak)
          .arg(calculator_format::whole_text(result.highest_multiplier));
  QString message;
  BettingRiskState state = BettingRiskState::safe;
  // Dereferencing the limit below relies on the analysis reporting this stop only when a limit was
  // given.
  if (capital_stop) {
    message = QStringLiteral("资金停止：第 %1 局投注前需要本金 %2 元，超过最大本金 %3 元。")
                  .arg(result.stop_round)
                  .arg(金额文本(result.stop_capital))
                  .arg(金额文本(*max_capital));
    state = BettingRiskState::danger;
  } else {
    if (result.cycle_detected) {
      message =
          QStringLiteral(
              "检测到中挂混合路径循环，第 %1 局会再次出现；后台已截断风险测算，只保留摘要提示。")
              .arg(result.cycle_round);
      state = BettingRiskState::warning;
    } else {
      message = QStringLiteral("当前跳转规则可正常完成后台风险测算。");
    }
    // Warnings are added when there is no capital stop; the stop message stands alone.
    message += joined(result.warnings);
  }
  calculator_widgets::set_label_state(m_risk_label, message, state);
  calculator_widgets::set_label_state(m_result_panel.status_label(), summary + message, state);
  // The action's text and colour now replace the summary in the status label; the risk message
  // remains readable in m_risk_label.
  if (then) show_status(then->text, then->state);
}

// The add button promises what a click will really add: with a limit of 500, 498 rounds and a
// batch of 5 it offers 2, and at 500 it is disabled. It has to run after each change of the row
// count or of the batch size.
void AdvancedBettingCalculator::_update_advanced_batch_button_texts() {
  const int batch = m_batch_count_input->value();
  const int current = m_rule_model->rowCount();
  const int remaining = std::max(0, MAX_ADVANCED_RULE_COUNT - current);
  if (remaining == 0) {
    // The 500 in this and the other texts is written out, so a change of MAX_ADVANCED_RULE_COUNT
    // has to be carried into them.
    m_add_button->setText(QStringLiteral("已到 500 局上限"));
    m_add_button->setEnabled(false);
  } else {
    m_add_button->setText(QStringLiteral("新增 %1 局").arg(std::min(batch, remaining)));
    m_add_button->setEnabled(true);
  }
  m_add_button->setToolTip(QStringLiteral("高级倍投最多支持 500 局；当前 %1 局，还可新增 %2 局。")
                               .arg(current)
                               .arg(remaining));
  m_delete_button->setText(QStringLiteral("删除 %1 局").arg(batch));
}

void AdvancedBettingCalculator::_apply_advanced_template() {
  const int rows = m_rule_model->rowCount();
  // The template takes the table's present length: 25 rows stay 25, while an empty table gets ten.
  const int count = rows == 0 ? 10 : std::max(1, rows);
  fill_rules(template_rules(count));
  calculate(ActionStatus{QStringLiteral("已应用“%1”模板，并按当前 %2 局规则刷新风险摘要。")
                             .arg(m_template_combo->currentText())
                             .arg(count),
                         BettingRiskState::safe});
}

// Appends rounds that continue the all-miss path. The old last round is made to jump to the new
// one on a miss, and the new one doubles its multiplier and returns to round 1 either way. With 10
// rounds ending at 512, adding 2 sets round 10's miss jump to 11, makes round 11 with 1024 and a
// miss jump of 12, and round 12 with 2048 and both jumps at 1.
void AdvancedBettingCalculator::_add_advanced_rule() {
  auto read = m_rule_model->read_rules();
  // Only the rules are moved out; read.errors is still needed for the next check.
  AdvancedRules rules = std::move(read.rules);
  if (!read.errors.isEmpty() || rules.empty()) {
    // Rules that could not be read, or an empty table, offer no last round to continue from.
    // Classic rules of the same length, at least one, take their place and are then extended.
    rules = advanced_betting::build_classic_rules(std::max(1, m_rule_model->rowCount()));
  }
  if (static_cast<int>(rules.size()) >= MAX_ADVANCED_RULE_COUNT) {
    _update_advanced_batch_button_texts();
    show_status(QStringLiteral("高级倍投最多支持 500 局，当前已经达到上限。"),
                BettingRiskState::warning);
    return;
  }
  const int wanted = m_batch_count_input->value();
  // With a limit of 500, 497 rounds and a batch of 5 add 3, and the message below says why.
  const int added = std::min(wanted, MAX_ADVANCED_RULE_COUNT - static_cast<int>(rules.size()));
  for (int i = 0; i < added; ++i) {
    // This reference points into the vector and push_back() may reallocate it, so it is taken anew
    // in each pass and not used after the push.
    auto& last = rules.back();
    const int round = static_cast<int>(rules.size()) + 1;
    last.miss_jump = round;
    // Doubling outgrows the default 28 digits long before 500 rounds.
    DecimalContext wide(std::max<std::int64_t>(28, last.multiplier.adjusted() + 4));
    // adjusted() is the exponent of the leading digit: a 151-digit multiplier gives a precision of
    // 150 + 4 = 154, enough for the 152 digits its double can have. The lower bound of 1 lets a
    // last multiplier of 0 go on as 1 instead of staying at 0.
    const Decimal multiple = std::max(Decimal(1), wide.multiply(last.multiplier, Decimal(2)));
    rules.push_back({round, multiple, 1, 1});
  }
  fill_rules(rules);
  QString text = QStringLiteral("已新增 %1 局，当前共有 %2 局规则。").arg(added).arg(rules.size());
  const bool capped = added < wanted;
  if (capped) {
    text += QStringLiteral("为保持真实执行风控一致，最多保留 500 局。");
  }
  calculate(ActionStatus{text, capped ? BettingRiskState::warning : BettingRiskState::safe});
}

// Removes rounds from the end. Unlike adding, it refuses a table with errors rather than putting
// classic rules in its place, so the user's entries stay there to be corrected.
void AdvancedBettingCalculator::_delete_advanced_rule() {
  auto read = m_rule_model->read_rules();
  if (!read.errors.isEmpty()) {
    show_status(QStringLiteral("规则表存在无法识别的内容，请修正后再删除。"),
                BettingRiskState::danger);
    return;
  }
  AdvancedRules rules = std::move(read.rules);
  if (rules.size() <= 1) {
    show_status(QStringLiteral("至少需要保留 1 局规则。"), BettingRiskState::warning);
    return;
  }
  const int wanted = m_batch_count_input->value();
  // One round has to remain: with 10 rounds, a batch of 20 deletes 9, and the message then
  // mentions the limit.
  const int deleted = std::min(wanted, static_cast<int>(rules.size()) - 1);
  rules.resize(rules.size() - static_cast<std::size_t>(deleted));
  const int remaining = static_cast<int>(rules.size());
  // Jumps into the deleted rounds land on the last round kept.
  for (auto& rule : rules) {
    // Cutting 10 rounds to 6 turns a jump to 8 into 6 and leaves a jump to 3 alone.
    rule.hit_jump = std::clamp(rule.hit_jump, 1, remaining);
    rule.miss_jump = std::clamp(rule.miss_jump, 1, remaining);
  }
  // The new last round often pointed at the first deleted one, which the clamp turns into a jump
  // to itself: 7 becomes 6 in round 6. Going back to round 1 avoids repeating it after each miss.
  rules.back().miss_jump = 1;
  fill_rules(rules);
  QString text = QStringLiteral("已删除 %1 局，当前保留 %2 局规则。").arg(deleted).arg(remaining);
  const bool limited = deleted < wanted;
  if (limited) {
    text += QStringLiteral("为保证规则可用，系统至少保留 1 局。");
  }
  calculate(ActionStatus{text, limited ? BettingRiskState::warning : BettingRiskState::safe});
}

void AdvancedBettingCalculator::_reset_advanced_betting_rules() {
  {
    // The blockers keep these four changes from each starting handlers; the single calculate()
    // below covers them. What the muted signals would have done still happens: fill_rules()
    // refreshes the button texts, and calculate() sets the enabled state of the limit field.
    const QSignalBlocker template_blocker(m_template_combo);
    const QSignalBlocker batch_blocker(m_batch_count_input);
    const QSignalBlocker box_blocker(m_capital.checkbox);
    const QSignalBlocker amount_blocker(m_capital.input);
    m_template_combo->setCurrentIndex(0);
    m_batch_count_input->setValue(1);
    m_capital.checkbox->setChecked(false);
    m_capital.input->setValue(1000);
  }
  fill_rules(advanced_betting::build_classic_rules(10));
  calculate(ActionStatus{QStringLiteral("已重置为经典翻倍 10 局规则，基础金额参数保持不变。"),
                         BettingRiskState::safe});
}

// Saves the rules as they stand in the table, not m_result, so no finished calculation is needed.
// A table with errors or without rules is turned away before the prompt appears.
void AdvancedBettingCalculator::_save_advanced_strategy_to_smart_betting() {
  const auto read = m_rule_model->read_rules();
  if (!read.errors.isEmpty()) {
    show_status(QStringLiteral("保存高级倍投策略失败：") + joined(read.errors),
                BettingRiskState::danger);
    return;
  }
  if (read.rules.empty()) {
    show_status(QStringLiteral("当前没有可保存的高级倍投规则。"), BettingRiskState::warning);
    return;
  }
  betting_strategy_store::json rules = betting_strategy_store::json::array();
  for (const auto& rule : read.rules) {
    betting_strategy_store::json multiple;
    // A multiplier beyond 64 bits, such as 9223372036854775808 (2 to the 63rd), is stored as text
    // to keep its digits. Whoever reads the strategy has to accept both a number and a string
    // here.
    if (const auto whole = rule.multiplier.to_int64()) {
      multiple = *whole;
    } else {
      multiple = calculator_format::whole_text(rule.multiplier).toStdString();
    }
    rules.push_back({{"round_no", rule.round_no},
                     {"multiplier", multiple},
                     {"hit_jump", rule.hit_jump},
                     {"miss_jump", rule.miss_jump}});
  }
  const BettingStrategySavePrompt::StrategySaveTexts texts{
      QStringLiteral("高级倍投-%1局").arg(read.rules.size()),
      betting_strategy_store::ADVANCED_STRATEGY_TYPE, QStringLiteral("已取消保存高级倍投策略。"),
      QStringLiteral("保存高级倍投策略失败")};
  // The callback holds `rules` by reference, so save() has to be done with it by the time it
  // returns.
  const auto saved = m_save_prompt.save(
      texts,
      [this, &rules](const QString& name, bool overwrite) {
        return m_common.betting_strategy_store().save_advanced_strategy(name, rules, overwrite);
      },
      [this](const QString& text, BettingRiskState state) { show_status(text, state); });
  // No message is added here: the prompt was given the cancel and failure texts along with the
  // status callback.
  if (!saved) {
    return;
  }
  // Name and count are taken from the strategy that came back, not from the table.
  show_status(QStringLiteral("已保存高级倍投策略“%1”，共 %2 局规则。")
                  .arg(saved->strategy_name)
                  .arg(saved->content["rules"].size()),
              BettingRiskState::safe);
}
