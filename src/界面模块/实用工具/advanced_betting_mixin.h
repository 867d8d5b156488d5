#pragma once

#include "common/后台任务.h"
#include "数据模块/advanced_betting.h"
#include "界面模块/实用工具/fixed_table_calculator.h"

#include <QObject>
#include <QString>

#include <optional>

class AdvancedRuleTableModel;
class BettingStrategySavePrompt;

// The 高级倍投 tab: a rule table of rounds, each with a multiple and the
// round after a hit and after a miss. Every change checks the table and
// merges the all-miss path with the two-branch analysis into one risk
// summary; the table can be saved as a strategy.
class AdvancedBettingCalculator : public FixedTableBettingCalculator {
  Q_OBJECT

 public:
  AdvancedBettingCalculator(UtilityBettingCommonMixin& common,
                            BettingStrategySavePrompt& save_prompt, QObject* parent = nullptr);
  ~AdvancedBettingCalculator() override;

  QWidget* _create_advanced_betting_tab(QWidget* parent = nullptr);

  // Checks the table at once and runs the risk summary (path and branch
  // analysis) in the background; a newer change drops an older result. The
  // status of the action that asked for it follows the summary.
  void _calculate_advanced_betting();
  // True while a summary is being computed.
  bool advanced_calculating() const { return m_tasks.有任务(); }
  void _apply_advanced_template();
  void _add_advanced_rule();
  void _delete_advanced_rule();
  void _reset_advanced_betting_rules();
  void _save_advanced_strategy_to_smart_betting();
  void _handle_advanced_star_changed();
  void _handle_advanced_rule_cell_changed();
  void _update_advanced_batch_button_texts();

  // The merged analysis of the last computation; nothing while the table
  // has unreadable cells.
  const std::optional<advanced_betting::AdvancedSimulationResult>& advanced_current_result() const {
    return m_result;
  }
  AdvancedRuleTableModel* advanced_rule_model() const { return m_rule_model; }
  QTableView* advanced_rule_table() const { return m_rule_table; }
  QComboBox* advanced_template_combo() const { return m_template_combo; }
  QPushButton* advanced_apply_template_button() const { return m_apply_template_button; }
  QSpinBox* advanced_batch_count_input() const { return m_batch_count_input; }
  QPushButton* advanced_add_button() const { return m_add_button; }
  QPushButton* advanced_delete_button() const { return m_delete_button; }
  QPushButton* advanced_calculate_button() const { return m_calculate_button; }
  QPushButton* advanced_reset_button() const { return m_reset_button; }
  QPushButton* advanced_save_button() const { return m_save_button; }
  QLabel* advanced_risk_label() const { return m_risk_label; }

 private:
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  void recalculate() override { _calculate_advanced_betting(); }
  // The classic rules of 10 rounds and the batch buttons' texts.
  void prepare() override;
  void fill_rules(const advanced_betting::AdvancedRules& rules);
  advanced_betting::AdvancedRules template_rules(int count) const;
  void show_status(const QString& text, BettingRiskState state);
  struct ActionStatus {
    QString text;
    BettingRiskState state = BettingRiskState::safe;
  };
  void calculate(std::optional<ActionStatus> then);
  void apply_result(advanced_betting::AdvancedSimulationResult result, int rule_count,
                    std::optional<Decimal> max_capital, const std::optional<ActionStatus>& then);

  BettingStrategySavePrompt& m_save_prompt;
  std::optional<advanced_betting::AdvancedSimulationResult> m_result;
  后台任务组 m_tasks{this};
  // Set while the tab writes the table itself, so its own writes do not recompute.
  bool advanced_rule_table_updating = false;

  QComboBox* m_template_combo = nullptr;
  QPushButton* m_apply_template_button = nullptr;
  QSpinBox* m_batch_count_input = nullptr;
  QPushButton* m_add_button = nullptr;
  QPushButton* m_delete_button = nullptr;
  QPushButton* m_calculate_button = nullptr;
  QPushButton* m_reset_button = nullptr;
  QPushButton* m_save_button = nullptr;
  QLabel* m_risk_label = nullptr;
  AdvancedRuleTableModel* m_rule_model = nullptr;
  QTableView* m_rule_table = nullptr;
};
