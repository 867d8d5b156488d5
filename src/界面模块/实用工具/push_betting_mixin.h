#pragma once

#include "数据模块/push_betting.h"

#include "界面模块/实用工具/fixed_table_calculator.h"

#include <QObject>
#include <QString>

#include <optional>

class BettingStrategySavePrompt;

// The 推波倍投 tab: the static table of the push method. Each wave rolls
// every payout into the next period; each is assumed to miss on its last
// period, so the next wave must win back everything lost and still reach
// the target. The table can be copied as text and saved as a strategy.
class PushBettingCalculator : public FixedTableBettingCalculator {
  Q_OBJECT

 public:
  PushBettingCalculator(UtilityBettingCommonMixin& common, BettingStrategySavePrompt& save_prompt,
                        QObject* parent = nullptr);
  ~PushBettingCalculator() override;

  QWidget* _create_push_betting_tab(QWidget* parent = nullptr);

  void _calculate_push_betting();
  void _copy_push_betting_plan();
  void _save_push_strategy_to_smart_betting();
  void _reset_push_betting();
  void _handle_push_betting_star_changed();
  void _handle_push_betting_profit_mode_changed(bool checked);
  // The net profit of the first wave pushed to its end at one multiple, at least 0.
  Decimal _push_betting_auto_profit() const;

  const push_betting::PushBettingPlan& push_betting_current_plan() const { return m_plan; }
  QSpinBox* push_betting_periods_input() const { return m_periods_input; }
  QSpinBox* push_betting_wave_count_input() const { return m_wave_count_input; }
  QDoubleSpinBox* push_betting_initial_loss_input() const { return m_initial_loss_input; }
  QComboBox* push_betting_probability_source_combo() const { return m_probability_source_combo; }
  QDoubleSpinBox* push_betting_custom_rate_input() const { return m_custom_rate_input; }
  QLineEdit* push_betting_wave_probability_output() const { return m_wave_probability_output; }
  QRadioButton* push_betting_auto_target_radio() const { return m_auto_target_radio; }
  QRadioButton* push_betting_custom_target_radio() const { return m_custom_target_radio; }
  QDoubleSpinBox* push_betting_auto_ratio_input() const { return m_auto_ratio_input; }
  QLineEdit* push_betting_auto_amount_output() const { return m_auto_amount_output; }
  QDoubleSpinBox* push_betting_custom_amount_input() const { return m_custom_amount_input; }
  QPushButton* push_betting_calculate_button() const { return m_calculate_button; }
  QPushButton* push_betting_copy_button() const { return m_copy_button; }
  QPushButton* push_betting_save_button() const { return m_save_button; }
  QPushButton* push_betting_reset_button() const { return m_reset_button; }
  QLabel* push_betting_risk_label() const { return m_risk_label; }
  int recompute_count() const { return m_recompute_count; }

 private:
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  void recalculate() override { _calculate_push_betting(); }
  void refresh_enabled_states();
  Decimal hit_probability() const;
  void _fill_push_betting_table();
  void _update_push_betting_summary();

  BettingStrategySavePrompt& m_save_prompt;
  push_betting::PushBettingPlan m_plan;
  Decimal m_wave_probability;
  Decimal m_target_profit;
  int m_recompute_count = 0;

  QSpinBox* m_periods_input = nullptr;
  QSpinBox* m_wave_count_input = nullptr;
  QDoubleSpinBox* m_initial_loss_input = nullptr;
  QComboBox* m_probability_source_combo = nullptr;
  QDoubleSpinBox* m_custom_rate_input = nullptr;
  QLineEdit* m_wave_probability_output = nullptr;
  QRadioButton* m_auto_target_radio = nullptr;
  QRadioButton* m_custom_target_radio = nullptr;
  QDoubleSpinBox* m_auto_ratio_input = nullptr;
  QLineEdit* m_auto_amount_output = nullptr;
  QDoubleSpinBox* m_custom_amount_input = nullptr;
  QPushButton* m_calculate_button = nullptr;
  QPushButton* m_copy_button = nullptr;
  QPushButton* m_save_button = nullptr;
  QPushButton* m_reset_button = nullptr;
  QLabel* m_risk_label = nullptr;
};

using 推波倍投计算器 = PushBettingCalculator;
