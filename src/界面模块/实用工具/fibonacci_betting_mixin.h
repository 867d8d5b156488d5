#pragma once

#include "数据模块/fibonacci_betting.h"

#include "界面模块/实用工具/fixed_table_calculator.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The 斐波那契倍投 tab: multiples walk a Fibonacci sequence, forward or back
// after each hit and miss. Results are recorded by hand; every later period
// is shown as an assumed miss, and every change replays the recorded
// results from period 1.
class FibonacciBettingCalculator : public FixedTableBettingCalculator {
  Q_OBJECT

 public:
  // No plan shows more periods than this.
  static constexpr int MAX_PLAN_PERIODS = 500;

  explicit FibonacciBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~FibonacciBettingCalculator() override;

  QWidget* _create_fibonacci_betting_tab(QWidget* parent = nullptr);

  // "中" or "挂"; anything else is ignored.
  void _mark_fibonacci_result(const QString& state);

  const QStringList& fibonacci_results_state() const { return m_results; }
  const std::optional<fibonacci_betting::FibonacciBettingPlan>& fibonacci_current_plan() const {
    return m_plan;
  }
  QSpinBox* fibonacci_periods_input() const { return m_periods_input; }
  QSpinBox* fibonacci_start_index_input() const { return m_start_index_input; }
  QSpinBox* fibonacci_max_index_input() const { return m_max_index_input; }
  QLineEdit* fibonacci_next_index_output() const { return m_next_index_output; }
  QLineEdit* fibonacci_next_multiplier_output() const { return m_next_multiplier_output; }
  QLineEdit* fibonacci_next_invest_output() const { return m_next_invest_output; }
  QPushButton* fibonacci_hit_button() const { return m_hit_button; }
  QPushButton* fibonacci_miss_button() const { return m_miss_button; }
  QPushButton* fibonacci_undo_button() const { return m_undo_button; }
  QPushButton* fibonacci_reset_button() const { return m_reset_button; }
  QComboBox* fibonacci_hit_action_combo() const { return m_hit_action_combo; }
  QSpinBox* fibonacci_hit_steps_input() const { return m_hit_steps_input; }
  QComboBox* fibonacci_miss_action_combo() const { return m_miss_action_combo; }
  QSpinBox* fibonacci_miss_steps_input() const { return m_miss_steps_input; }
  QLabel* fibonacci_risk_label() const { return m_risk_label; }

 private:
  void _calculate_fibonacci_betting();
  void _undo_fibonacci_result();
  void _reset_fibonacci_results();
  void _handle_fibonacci_star_changed();
  bool _fibonacci_plan_blocks_next() const;
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  void recalculate() override { _calculate_fibonacci_betting(); }
  void refresh_rule_inputs();
  void fill_table();
  void update_next_execution();
  void _update_fibonacci_betting_summary();
  void update_buttons();
  // The refusal of a blocked plan: box title and text.
  std::pair<QString, QString> blocked_message() const;
  // Raises 计划期数 so that a pending period follows the recorded ones.
  void extend_periods_past_results();

  QStringList m_results;
  std::optional<fibonacci_betting::FibonacciBettingPlan> m_plan;

  QSpinBox* m_periods_input = nullptr;
  QSpinBox* m_start_index_input = nullptr;
  QSpinBox* m_max_index_input = nullptr;
  QLineEdit* m_next_index_output = nullptr;
  QLineEdit* m_next_multiplier_output = nullptr;
  QLineEdit* m_next_invest_output = nullptr;
  QPushButton* m_hit_button = nullptr;
  QPushButton* m_miss_button = nullptr;
  QPushButton* m_undo_button = nullptr;
  QPushButton* m_reset_button = nullptr;
  QComboBox* m_hit_action_combo = nullptr;
  QSpinBox* m_hit_steps_input = nullptr;
  QComboBox* m_miss_action_combo = nullptr;
  QSpinBox* m_miss_steps_input = nullptr;
  QLabel* m_risk_label = nullptr;
};

using 斐波那契倍投计算器 = FibonacciBettingCalculator;
