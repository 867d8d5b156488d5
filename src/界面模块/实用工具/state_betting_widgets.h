#pragma once

#include "数据模块/betting_core.h"
#include "数据模块/betting_replay_common.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/betting_table_model.h"

#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;
class QTableView;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces the recording calculators share on screen: the 中/挂/撤销/重置
// row, the row colours, the lock while a plan runs, the unreachable stop
// line that only counts with a period limit, and the hand-over of replay
// texts to the shared label and next-execution helpers.
namespace state_betting_widgets {

struct RecordButtons {
  QPushButton* hit = nullptr;
  QPushButton* miss = nullptr;
  QPushButton* undo = nullptr;
  QPushButton* reset = nullptr;
};
// 中 and 挂 in their colours, 撤销 (with its tooltip) and 重置, in a row
// added to `layout`; `hit_text` and `miss_text` rename the first two.
RecordButtons add_record_buttons(QBoxLayout* layout, QWidget* parent,
                                 const QString& hit_text = QStringLiteral("中"),
                                 const QString& miss_text = QStringLiteral("挂"),
                                 bool coloured = true);

// Wires 中, 挂, 撤销 and 重置 to the calculator's operations.
void connect_record_buttons(const RecordButtons& buttons, QObject* receiver,
                            const std::function<void(const QString&)>& mark,
                            const std::function<void()>& undo, const std::function<void()>& reset);

// The basis of one multiple from the common parameter block.
betting_replay_common::CalculatorBasis basis_of(const BettingParameterBlock& block);
// A change of 投注注数, 平台赔率奖金 or 金额档位 runs `changed`; a change of
// 星级 swaps the prize through the per-star memory first.
void connect_parameter_block(UtilityBettingCommonMixin& common, const BettingParameterBlock& block,
                             QObject* receiver, const std::function<void()>& changed);

struct TargetModeRadios {
  QRadioButton* auto_radio = nullptr;
  QRadioButton* custom_radio = nullptr;
};
// 自动目标 (checked) and 自定义目标, exclusive, in a target-mode row.
TargetModeRadios add_target_mode_row(QBoxLayout* layout, QWidget* parent);
// With neither checked, 自动目标 is checked again without a signal.
void keep_one_target_mode(const TargetModeRadios& radios);
// `changed` runs when a radio becomes checked (never on unchecking).
void connect_target_mode(const TargetModeRadios& radios, QObject* receiver,
                         const std::function<void()>& changed);

struct StopLines {
  QSpinBox* max_stages = nullptr;  // only when asked for
  QCheckBox* max_periods = nullptr;
  QSpinBox* max_periods_input = nullptr;
  QCheckBox* max_capital = nullptr;
  QDoubleSpinBox* max_capital_input = nullptr;
  QCheckBox* unreachable = nullptr;
};
struct StopLineOptions {
  QString periods_label;  // 最大期数 or 最大总期数
  int periods_maximum = 500;
  int periods_default = 20;
  bool with_stages = false;  // 最大阶段 1–20, 6 first
  bool unreachable_checked = false;
};
// The 停止条件 section: the period limit (ticked), the capital limit (not
// ticked, 1000), 数学不可达时提前停止.
StopLines add_stop_lines(QBoxLayout* layout, QWidget* parent, const StopLineOptions& options);
// Each amount only while its box is ticked, and the unreachable rule.
void refresh_stop_lines(const StopLines& lines);
// Any change of a stop line refreshes them, then runs `changed`.
void connect_stop_lines(const StopLines& lines, QObject* receiver,
                        const std::function<void()>& changed);

// The 资金评估 section: read-only outputs under their labels, then the
// funding label with its start text.
struct FundingSection {
  std::vector<QLineEdit*> outputs;
  QLabel* label = nullptr;
};
FundingSection add_funding_section(QBoxLayout* layout, QWidget* parent,
                                   const std::vector<std::pair<QString, QString>>& outputs,
                                   const QString& start_text);

// An optional amount as three decimals (signed when asked), empty when absent.
QString optional_amount(const std::optional<Decimal>& amount, bool is_signed);

// The background of a row in the given state.
QColor row_background(betting_replay_common::RowState state);
BettingRiskState risk_state(betting_replay_common::RiskState state);
void set_risk_label(QLabel* label, const betting_replay_common::FundingAssessment& assessment);

// Locks (or unlocks) the controls that shape a running plan; locked ones
// say why in their tooltip, unlocked ones get `own_tooltips` back (matched
// by position, empty when shorter).
void lock_plan_controls(const std::vector<QWidget*>& controls, bool locked,
                        const QStringList& own_tooltips = {});

// 数学不可达时提前停止 is enabled only while the period limit is ticked;
// unticking the limit unticks it without a signal of its own.
void link_unreachable_checkbox(QCheckBox* limit, QCheckBox* unreachable);

// Shows the last pending row of `rows` (or dashes) in the next-execution grid.
template <class Row>
void show_next_execution(const NextExecutionGrid& grid, const std::vector<Row>& rows) {
  std::vector<NextExecutionRow> next;
  next.reserve(rows.size());
  for (const Row& row : rows) {
    next.push_back({row.state == betting_replay_common::RowState::Pending, row.execution.stake_name,
                    row.execution.integer_multiplier, row.execution.current_stake});
  }
  calculator_widgets::show_next_execution(grid, next);
}

// One table row in the colours of its state.
BettingTableRow table_row(betting_replay_common::RowState state, const QStringList& texts);

// Shows a stop's box through the shared message path and the status line.
void show_stop_message(UtilityBettingCommonMixin& common, QLabel* status,
                       const betting_replay_common::StopMessage& message);

}  // namespace state_betting_widgets
