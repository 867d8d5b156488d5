#pragma once

#include "数据模块/layered_replay.h"
#include "界面模块/实用工具/betting_common_mixin.h"

#include <QObject>

#include <vector>

class BettingTableModel;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QWidget;

// The 层进倍投 tab: groups of periods within stages, a fully missed group
// raising the stage; hits and misses recorded by hand and replayed from a
// fresh progress on every change.
class LayeredBettingCalculator : public QObject {
  Q_OBJECT

 public:
  explicit LayeredBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~LayeredBettingCalculator() override;

  QWidget* _create_layered_betting_tab();
  void _mark_layered_state(const QString& state);
  void _undo_layered_state();
  void _reset_layered_states();
  void _calculate_layered_betting();

  const layered_replay::LayeredPlan& layered_plan() const { return m_plan; }
  const layered_replay::LayeredReplay& layered_last_replay() const { return m_replay; }
  QString layered_stop_code() const;
  QComboBox* layered_star_combo() const { return m_block.star_combo; }
  QSpinBox* layered_bet_count_input() const { return m_block.bet_count_input; }
  QDoubleSpinBox* layered_bonus_input() const { return m_block.bonus_input; }
  QSpinBox* layered_stage_periods_input() const { return m_stage_periods_input; }
  QSpinBox* layered_addition_input() const { return m_addition_input; }
  QLineEdit* layered_stage_probability_output() const { return m_stage_probability_output; }
  QLineEdit* layered_recommended_output() const { return m_recommended_output; }
  QLineEdit* layered_auto_target_output() const { return m_auto_target_output; }
  QCheckBox* layered_max_periods_checkbox() const { return m_max_periods_checkbox; }
  QSpinBox* layered_max_periods_input() const { return m_max_periods_input; }
  QCheckBox* layered_max_capital_checkbox() const { return m_max_capital_checkbox; }
  QDoubleSpinBox* layered_max_capital_input() const { return m_max_capital_input; }
  QCheckBox* layered_unreachable_checkbox() const { return m_unreachable_checkbox; }
  const NextExecutionGrid& layered_next_execution() const { return m_next; }
  QPushButton* layered_hit_button() const { return m_hit_button; }
  QPushButton* layered_miss_button() const { return m_miss_button; }
  QPushButton* layered_undo_button() const { return m_undo_button; }
  QLineEdit* layered_worst_capital_output() const { return m_worst_capital_output; }
  QLineEdit* layered_highest_multiple_output() const { return m_highest_output; }
  QLabel* layered_funding_label() const { return m_funding_label; }
  QLabel* layered_status_label() const { return m_status_label; }
  const std::vector<QLabel*>& layered_cards() const { return m_cards; }
  BettingTableModel* layered_result_model() const { return m_model; }

 private:
  QWidget* build_input_panel();
  QWidget* build_result_panel();
  void connect_inputs();
  layered_replay::LayeredSettings settings() const;
  void setting_changed();
  void stop_condition_changed();
  void refresh_controls();
  void fill_table();

  UtilityBettingCommonMixin& m_common;
  layered_replay::LayeredPlan m_plan;
  layered_replay::LayeredReplay m_replay;
  BettingParameterBlock m_block;
  std::vector<QLineEdit*> m_amounts;
  QSpinBox* m_stage_periods_input = nullptr;
  QComboBox* m_source_combo = nullptr;
  QDoubleSpinBox* m_custom_rate_input = nullptr;
  QDoubleSpinBox* m_target_stage_input = nullptr;
  QLineEdit* m_stage_probability_output = nullptr;
  QLineEdit* m_recommended_output = nullptr;
  QSpinBox* m_addition_input = nullptr;
  QRadioButton* m_auto_radio = nullptr;
  QRadioButton* m_custom_radio = nullptr;
  QDoubleSpinBox* m_ratio_input = nullptr;
  QLineEdit* m_auto_target_output = nullptr;
  QDoubleSpinBox* m_custom_target_input = nullptr;
  QSpinBox* m_max_stages_input = nullptr;
  QCheckBox* m_max_periods_checkbox = nullptr;
  QSpinBox* m_max_periods_input = nullptr;
  QCheckBox* m_max_capital_checkbox = nullptr;
  QDoubleSpinBox* m_max_capital_input = nullptr;
  QCheckBox* m_unreachable_checkbox = nullptr;
  NextExecutionGrid m_next;
  QPushButton* m_hit_button = nullptr;
  QPushButton* m_miss_button = nullptr;
  QPushButton* m_undo_button = nullptr;
  QPushButton* m_reset_button = nullptr;
  QLineEdit* m_worst_capital_output = nullptr;
  QLineEdit* m_highest_output = nullptr;
  QLabel* m_funding_label = nullptr;
  std::vector<QLabel*> m_cards;
  BettingTableModel* m_model = nullptr;
  QTableView* m_table = nullptr;
  QLabel* m_status_label = nullptr;
};
