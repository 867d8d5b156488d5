/*
 * Declares the calculator behind one tab, built on a base class that calls the private build and
 * connect overrides and asks for a fresh calculation through recalculate. The object keeps the
 * last plan next to the widgets it was computed from; the public accessors hand out both.
 */
#pragma once

#include "数据模块/regular_betting.h"

#include "界面模块/实用工具/fixed_table_calculator.h"

#include <QObject>
#include <QString>

#include <optional>

class BettingStrategySavePrompt;

// The 普通倍投 tab: the static pressure table of the doubling-up method.
// Every input change rebuilds the whole table from period 1; the table can
// be copied as a multiple sequence and its multiples saved as a strategy.
class RegularBettingCalculator : public FixedTableBettingCalculator {
  Q_OBJECT

 public:
  // Both references are held for the life of the object, so the things they refer to must live
  // longer.
  RegularBettingCalculator(UtilityBettingCommonMixin& common,
                           BettingStrategySavePrompt& save_prompt, QObject* parent = nullptr);
  ~RegularBettingCalculator() override;

  // Builds the tab and computes it once.
  QWidget* _create_regular_betting_tab(QWidget* parent = nullptr);

  // Does nothing until the result panel is built. Afterwards it replaces the stored plan, so
  // anything read from the old one is out of date.
  void _calculate_regular_betting();
  void _copy_regular_betting_plan();
  void _save_regular_strategy_to_smart_betting();
  void _reset_regular_betting();
  void _handle_regular_star_changed();
  void _handle_regular_mode_changed();
  // "fixed_profit", "profit_rate" (also when nothing is checked), "ladder_profit", "custom".
  regular_betting::RegularTargetMode regular_target_mode() const;

  // Empty until the first calculation. The reference stays valid but its content changes with the
  // next input, so copy the plan to keep it.
  const std::optional<regular_betting::RegularBettingPlan>& regular_current_plan() const {
    return m_plan;
  }
  // This and the widget accessors after it return null until build_input_panel has run.
  QSpinBox* regular_periods_input() const { return m_periods_input; }
  QRadioButton* regular_fixed_profit_radio() const { return m_fixed_radio; }
  QRadioButton* regular_profit_rate_radio() const { return m_rate_radio; }
  QRadioButton* regular_ladder_profit_radio() const { return m_ladder_radio; }
  QRadioButton* regular_custom_radio() const { return m_custom_radio; }
  QDoubleSpinBox* regular_fixed_profit_input() const { return m_fixed_profit_input; }
  QDoubleSpinBox* regular_profit_rate_input() const { return m_profit_rate_input; }
  QDoubleSpinBox* regular_ladder_start_input() const { return m_ladder_start_input; }
  QDoubleSpinBox* regular_ladder_step_input() const { return m_ladder_step_input; }
  QLineEdit* regular_custom_multipliers_input() const { return m_custom_input; }
  QPushButton* regular_calculate_button() const { return m_calculate_button; }
  QPushButton* regular_copy_button() const { return m_copy_button; }
  QPushButton* regular_reset_button() const { return m_reset_button; }
  QPushButton* regular_save_button() const { return m_save_button; }
  QLabel* regular_risk_label() const { return m_risk_label; }

 private:
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  // The hook through which the base class triggers the same calculation as the inputs do.
  void recalculate() override { _calculate_regular_betting(); }
  // This helper uses the input widgets unchecked; the two after it also need m_plan to be set.
  void refresh_target_inputs();
  void fill_table();
  void _update_regular_betting_summary();

  BettingStrategySavePrompt& m_save_prompt;
  // Assigned by the calculation and not emptied again; a rejected request shows up as a stop code
  // inside the plan.
  std::optional<regular_betting::RegularBettingPlan> m_plan;

  // The widgets below are created with the input panel as their parent, so Qt deletes them with it
  // and this class must not.
  QSpinBox* m_periods_input = nullptr;
  QRadioButton* m_fixed_radio = nullptr;
  QRadioButton* m_rate_radio = nullptr;
  QRadioButton* m_ladder_radio = nullptr;
  QRadioButton* m_custom_radio = nullptr;
  QDoubleSpinBox* m_fixed_profit_input = nullptr;
  QDoubleSpinBox* m_profit_rate_input = nullptr;
  QDoubleSpinBox* m_ladder_start_input = nullptr;
  QDoubleSpinBox* m_ladder_step_input = nullptr;
  QLineEdit* m_custom_input = nullptr;
  QPushButton* m_calculate_button = nullptr;
  QPushButton* m_copy_button = nullptr;
  QPushButton* m_reset_button = nullptr;
  QPushButton* m_save_button = nullptr;
  QLabel* m_risk_label = nullptr;
};

using 普通倍投计算器 = RegularBettingCalculator;
