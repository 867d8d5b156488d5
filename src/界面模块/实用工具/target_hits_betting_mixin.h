/*
 * Declares a calculator that owns a sequence of results and points to the widgets showing what
 * follows from it. The public operations change the sequence and redraw, and the accessors expose
 * the widgets and the sequence for reading.
 */
#pragma once

#include "数据模块/betting_replay_common.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/calculator_result_panel.h"

#include <QObject>

namespace target_hits_replay {
// A forward declaration is enough for settings(), which is only declared here; its definition
// needs the full type.
struct TargetHitsSettings;
}

// The 目标命中倍投 tab: a ledger of hits and misses at one fixed tier,
// replayed from scratch on every change until the cumulative hits reach
// the target.
class TargetHitsBettingCalculator : public QObject {
  Q_OBJECT

 public:
  // Keeps a reference to `common`, which therefore has to outlive the calculator.
  explicit TargetHitsBettingCalculator(UtilityBettingCommonMixin& common,
                                       QObject* parent = nullptr);
  ~TargetHitsBettingCalculator() override;

  // Creates the widgets; until then the widget accessors that return pointers give null.
  QWidget* _create_target_hits_betting_tab(QWidget* parent = nullptr);
  // Needs the tab, because the settings are read from its widgets before the result is stored.
  void _append_target_hits_result(betting_replay_common::BetResult result);
  void _undo_target_hits_result();
  void _reset_target_hits_results();
  void _refresh_target_hits_betting();

  const betting_replay_common::BetResults& target_hits_state_sequence() const { return m_sequence; }
  const BettingParameterBlock& parameters() const { return m_block; }
  const CalculatorResultPanel& result_panel() const { return m_result_panel; }
  QLineEdit* target_hits_base_cost_output() const { return m_base_cost_output; }
  QLineEdit* target_hits_single_bonus_output() const { return m_single_bonus_output; }
  QSpinBox* target_hits_target_input() const { return m_target_input; }
  QDoubleSpinBox* target_hits_profit_input() const { return m_profit_input; }
  QCheckBox* target_hits_max_capital_checkbox() const { return m_max_capital_checkbox; }
  QDoubleSpinBox* target_hits_max_capital_input() const { return m_max_capital_input; }
  const NextExecutionGrid& target_hits_next_execution() const { return m_next; }
  QPushButton* target_hits_hit_button() const { return m_hit_button; }
  QPushButton* target_hits_miss_button() const { return m_miss_button; }
  QPushButton* target_hits_undo_button() const { return m_undo_button; }
  QPushButton* target_hits_reset_button() const { return m_reset_button; }
  QLabel* target_hits_risk_label() const { return m_risk_label; }

 private:
  QWidget* build_input_panel(QWidget* parent);
  QWidget* build_result_panel(QWidget* parent);
  void connect_inputs();
  // A fresh snapshot of the inputs on each call; nothing caches it.
  target_hits_replay::TargetHitsSettings settings() const;

  UtilityBettingCommonMixin& m_common;
  // Oldest result first; undo removes from the end.
  betting_replay_common::BetResults m_sequence;
  // Its controls are locked while the sequence is not empty.
  BettingParameterBlock m_block;
  QLineEdit* m_base_cost_output = nullptr;
  QLineEdit* m_single_bonus_output = nullptr;
  QSpinBox* m_target_input = nullptr;
  QDoubleSpinBox* m_profit_input = nullptr;
  QCheckBox* m_max_capital_checkbox = nullptr;
  QDoubleSpinBox* m_max_capital_input = nullptr;
  NextExecutionGrid m_next;
  QPushButton* m_hit_button = nullptr;
  QPushButton* m_miss_button = nullptr;
  QPushButton* m_undo_button = nullptr;
  QPushButton* m_reset_button = nullptr;
  QLabel* m_risk_label = nullptr;
  // Doubles as the sign that the tab is built, which the refresh checks first.
  CalculatorResultPanel m_result_panel;
};
