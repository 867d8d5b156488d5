/*
 * Runs one betting calculator tab in which the user records hits and misses one by one. The
 * recorded sequence is the only state of a run: each operation edits it and then calls the
 * refresh, which reads the input widgets into a settings object, replays the whole sequence and
 * writes the outcome to the outputs, cards, ledger and buttons. Nothing is carried over from an
 * earlier replay, so undo is simply a shorter sequence. The tab has to be built before results are
 * recorded, because the settings come from its widgets.
 */
#include "界面模块/实用工具/target_hits_betting_mixin.h"

#include "数据模块/target_hits_replay.h"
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
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace target_hits_betting_mixin {
namespace {

using Common = UtilityBettingCommonMixin;
using betting_replay_common::BetResult;

// The order of these eight names is the order of the cells written by the refresh and of the
// widths in build_result_panel, so a column has to be added, moved or dropped in all three places.
const QStringList& target_hits_headers() {
  static const QStringList headers{QStringLiteral("期次"),         QStringLiteral("结果"),
                                   QStringLiteral("执行倍数"),     QStringLiteral("本期投入"),
                                   QStringLiteral("命中返奖"),     QStringLiteral("本期公式盈亏"),
                                   QStringLiteral("累计公式盈亏"), QStringLiteral("剩余目标命中")};
  return headers;
}

}  // namespace
}  // namespace target_hits_betting_mixin

using namespace target_hits_betting_mixin;

TargetHitsBettingCalculator::TargetHitsBettingCalculator(UtilityBettingCommonMixin& common,
                                                         QObject* parent)
    : QObject(parent), m_common(common) {}

TargetHitsBettingCalculator::~TargetHitsBettingCalculator() = default;

QWidget* TargetHitsBettingCalculator::_create_target_hits_betting_tab(QWidget* parent) {
  const auto tab = m_common._begin_calculator_tab(QStringLiteral("目标命中倍投计算器"),
                                                  QStringLiteral("目标命中倍投"), parent);
  QWidget* input = build_input_panel(tab.splitter);
  QWidget* result = build_result_panel(tab.splitter);
  m_common._finish_calculator_tab(tab, input, result);
  // Set once both panels are in the splitter, since the sizes apply to the widgets it already
  // holds; 390 stays above the input panel's minimum of 380.
  tab.splitter->setSizes({390, 920});
  // Connected only after both panels exist and hold their start values, so building the tab
  // triggers no refresh; the explicit call below then fills the outputs once.
  connect_inputs();
  _refresh_target_hits_betting();
  return tab.page;
}

QWidget* TargetHitsBettingCalculator::build_input_panel(QWidget* parent) {
  auto [panel, layout] = calculator_widgets::calculator_panel(7, parent);
  panel->setMinimumWidth(380);
  form_widgets::add_section_title(layout, QStringLiteral("固定计算口径"));
  auto* basis = new QGridLayout();
  m_block.star_combo = betting_parameters::star_combo(panel);
  m_block.bet_count_input = calculator_widgets::wide_spin(1, 100000, 5, panel);
  m_block.stake_combo = betting_parameters::stake_combo(panel);
  // The lower bound of 0.001 keeps the odds above zero, whereas the target profit further down may
  // be zero.
  m_block.bonus_input = calculator_widgets::money_spin(0.001, 1000000000, 19.8, panel);
  calculator_widgets::add_form_field(basis, 0, QStringLiteral("星级"), m_block.star_combo);
  calculator_widgets::add_form_field(basis, 1, QStringLiteral("固定投注注数"),
                                     m_block.bet_count_input, QStringLiteral("注"));
  calculator_widgets::add_form_field(basis, 2, QStringLiteral("固定金额档位"), m_block.stake_combo);
  calculator_widgets::add_form_field(basis, 3, QStringLiteral("赔率"), m_block.bonus_input);
  layout->addLayout(basis);
  const auto amounts = calculator_widgets::output_row(
      {QStringLiteral("单倍投入"), QStringLiteral("命中返奖")}, 126, panel);
  // The outputs come back in the order of the labels passed in, so index 0 is the stake and index
  // 1 the payout.
  m_base_cost_output = amounts.outputs[0];
  m_single_bonus_output = amounts.outputs[1];
  layout->addLayout(amounts.grid);

  form_widgets::add_section_title(layout, QStringLiteral("本轮目标"));
  auto* target = new QGridLayout();
  m_target_input = calculator_widgets::wide_spin(1, 1000, 2, panel);
  m_profit_input = calculator_widgets::money_spin(0, 1000000000, 0, panel);
  calculator_widgets::add_form_field(target, 0, QStringLiteral("累计目标命中"), m_target_input,
                                     QStringLiteral("次"));
  calculator_widgets::add_form_field(target, 1, QStringLiteral("目标盈利"), m_profit_input,
                                     QStringLiteral("元"));
  layout->addLayout(target);
  layout->addWidget(calculator_widgets::hint_label(
      QStringLiteral("命中可以出现在未来任意期，不要求连续，也不设置计划总期。"
                     "下一期倍数只把当前收益缺口分摊到剩余目标命中次数。"),
      panel));

  form_widgets::add_section_title(layout, QStringLiteral("下一期执行"));
  m_next = calculator_widgets::next_execution_grid();
  layout->addLayout(m_next.grid);
  // The helper adds the row to the layout itself and returns the four buttons; the last argument
  // turns off the usual hit and miss colours. Their clicks are wired in connect_inputs.
  const auto buttons = state_betting_widgets::add_record_buttons(
      layout, panel, QStringLiteral("本期中"), QStringLiteral("本期挂"), false);
  m_hit_button = buttons.hit;
  m_miss_button = buttons.miss;
  m_undo_button = buttons.undo;
  m_reset_button = buttons.reset;

  form_widgets::add_section_title(layout, QStringLiteral("资金停止线"));
  auto* stops = new QGridLayout();
  m_max_capital_checkbox = new QCheckBox(QStringLiteral("最大本金"), panel);
  m_max_capital_input = calculator_widgets::money_spin(0.001, 1000000000, 1000, panel);
  calculator_widgets::add_checkbox_field(stops, 0, m_max_capital_checkbox, m_max_capital_input,
                                         QStringLiteral("元"));
  layout->addLayout(stops);
  m_risk_label = new QLabel(panel);
  // The style sheet finds the label by this name, which gives it the bordered box; renaming it
  // loses that look.
  m_risk_label->setObjectName(QStringLiteral("fundingRiskLabel"));
  m_risk_label->setWordWrap(true);
  // Plain text keeps Qt from reading the risk text as markup.
  m_risk_label->setTextFormat(Qt::PlainText);
  layout->addWidget(m_risk_label);
  layout->addStretch(1);
  return panel;
}

QWidget* TargetHitsBettingCalculator::build_result_panel(QWidget* parent) {
  // The four titles become card(0) to card(3), which the refresh fills by index. The eight widths
  // belong to the eight headers by position.
  return m_result_panel.build({QStringLiteral("本轮状态与事件账本"),
                               {QStringLiteral("目标命中"), QStringLiteral("已中 / 已挂"),
                                QStringLiteral("剩余命中"), QStringLiteral("公式累计盈亏")},
                               target_hits_headers(),
                               {64, 64, 82, 96, 96, 110, 110, 110},
                               QString()},
                              this, parent);
}

void TargetHitsBettingCalculator::connect_inputs() {
  // Each connection names this object as context, so Qt drops it when the calculator is destroyed,
  // even if the widgets live longer.
  const auto refresh = [this] { _refresh_target_hits_betting(); };
  for (QSpinBox* spin : {m_block.bet_count_input, m_target_input}) {
    connect(spin, &QSpinBox::valueChanged, this, refresh);
  }
  for (QDoubleSpinBox* spin : {m_block.bonus_input, m_profit_input, m_max_capital_input}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, refresh);
  }
  connect(m_block.stake_combo, &QComboBox::currentIndexChanged, this, refresh);
  connect(m_max_capital_checkbox, &QCheckBox::toggled, this, refresh);
  connect(m_block.star_combo, &QComboBox::currentIndexChanged, this, [this] {
    // The prize is brought in line with the new star level before the replay reads it. The refresh
    // below is still needed, because a prize that happens to stay the same emits no valueChanged.
    m_common._sync_bonus_input_for_star(m_block.star_combo, m_block.bonus_input);
    _refresh_target_hits_betting();
  });
  connect(m_hit_button, &QPushButton::clicked, this,
          [this] { _append_target_hits_result(BetResult::Hit); });
  connect(m_miss_button, &QPushButton::clicked, this,
          [this] { _append_target_hits_result(BetResult::Miss); });
  connect(m_undo_button, &QPushButton::clicked, this, [this] { _undo_target_hits_result(); });
  connect(m_reset_button, &QPushButton::clicked, this, [this] { _reset_target_hits_results(); });
}

target_hits_replay::TargetHitsSettings TargetHitsBettingCalculator::settings() const {
  target_hits_replay::TargetHitsSettings settings;
  settings.star_level = betting_parameters::star_value(m_block.star_combo);
  settings.bet_count = m_block.bet_count_input->value();
  settings.stake_name = m_block.stake_combo->currentText();
  settings.odds = calculator_widgets::decimal_from_spin(m_block.bonus_input);
  settings.target_hits = m_target_input->value();
  settings.target_profit = calculator_widgets::decimal_from_spin(m_profit_input);
  // An unticked box leaves max_capital as the settings object starts out, so the number still
  // standing in the input has no effect.
  if (m_max_capital_checkbox->isChecked()) {
    settings.max_capital = calculator_widgets::decimal_from_spin(m_max_capital_input);
  }
  return settings;
}

// Replays the sequence as it stands before adding to it. With a target of 2 and hit, miss, hit
// recorded, the replay is already complete and a fourth result is dropped without a refresh.
void TargetHitsBettingCalculator::_append_target_hits_result(BetResult result) {
  // the buttons are off once the target is reached; a stray call records nothing
  if (target_hits_replay::replay(settings(), m_sequence).completed) return;
  m_sequence.push_back(result);
  _refresh_target_hits_betting();
}

void TargetHitsBettingCalculator::_undo_target_hits_result() {
  // Calling pop_back on an empty vector is undefined, so undo with nothing recorded only
  // refreshes.
  if (!m_sequence.empty()) m_sequence.pop_back();
  _refresh_target_hits_betting();
}

void TargetHitsBettingCalculator::_reset_target_hits_results() {
  m_sequence.clear();
  _refresh_target_hits_betting();
}

void TargetHitsBettingCalculator::_refresh_target_hits_betting() {
  // The outputs and cards written below exist only once the tab is built, so an earlier call does
  // nothing.
  if (!m_result_panel.built()) return;
  const auto result = target_hits_replay::replay(settings(), m_sequence);
  m_base_cost_output->setText(金额文本(result.config.base_cost));
  m_single_bonus_output->setText(金额文本(result.config.single_bonus));
  m_result_panel.card(0)->setText(QStringLiteral("%1 次").arg(result.config.target_hits));
  // Hits come first, so one hit and two misses read "1 / 2".
  m_result_panel.card(1)->setText(QStringLiteral("%1 / %2").arg(result.hits).arg(result.misses));
  m_result_panel.card(2)->setText(QStringLiteral("%1 次").arg(result.remaining_hits()));
  m_result_panel.card(3)->setText(金额文本(result.profit) + QStringLiteral(" 元"));

  std::vector<BettingTableRow> rows;
  for (const auto& row : result.rows) {
    BettingTableRow table_row;
    // One text per column in the order of target_hits_headers; the second member of each cell is
    // left at its default.
    for (const QString& text :
         {QString::number(row.period), betting_replay_common::bet_result_text(row.result),
          QString::number(row.multiplier), 金额文本(row.stake), 金额文本(row.payout),
          金额文本(row.period_profit), 金额文本(row.cumulative_profit),
          QString::number(row.remaining_hits)}) {
      table_row.cells.push_back({text, {}});
    }
    rows.push_back(std::move(table_row));
  }
  m_result_panel.set_rows(std::move(rows));

  // There is no next step to show when the replay yields none, so all three fields turn to dashes
  // instead of keeping the previous values.
  if (result.next) {
    // The tier name is taken from the combo box, which is locked once a result is recorded and so
    // still matches the ledger.
    m_next.stake_output->setText(m_block.stake_combo->currentText());
    m_next.multiplier_output->setText(QStringLiteral("%1 倍").arg(result.next->multiplier));
    m_next.invest_output->setText(金额文本(result.next->current_stake) + QStringLiteral(" 元"));
  } else {
    for (QLineEdit* output :
         {m_next.stake_output, m_next.multiplier_output, m_next.invest_output}) {
      output->setText(QStringLiteral("-"));
    }
  }
  m_risk_label->setText(target_hits_replay::risk_text(result));

  const bool recorded = !m_sequence.empty();
  // These inputs feed every replay, so changing one in the middle of a run would recalculate the
  // rows already recorded. They unlock when undo or reset empties the sequence. The capital limit
  // is left out of the list and can be changed during a run, taking effect at the next replay.
  for (QWidget* control : std::initializer_list<QWidget*>{
           m_block.star_combo, m_block.bet_count_input, m_block.stake_combo, m_block.bonus_input,
           m_target_input, m_profit_input}) {
    control->setEnabled(!recorded);
  }
  // Whether another result may be recorded is decided by the replay, while undo depends only on
  // the sequence holding something.
  m_hit_button->setEnabled(result.can_record());
  m_miss_button->setEnabled(result.can_record());
  m_undo_button->setEnabled(recorded);
  m_reset_button->setEnabled(true);
  m_result_panel.status_label()->setText(target_hits_replay::status_text(result));
}
