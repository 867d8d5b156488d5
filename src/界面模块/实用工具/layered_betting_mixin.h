/*
 * Holds the recorded results in a plan and what was worked out from them in a replay, while the
 * base class reaches both through the private overrides. Undoing and clearing change the plan
 * alone, so the replay and the widgets are out of date until a recalculation follows. The widget
 * pointers start as null, so an accessor called before the tab is created returns null.
 */
#pragma once

#include "数据模块/layered_replay.h"
#include "界面模块/实用工具/state_betting_calculator.h"

#include <QObject>

#include <vector>

// The 层进倍投 tab: groups of periods within stages, a fully missed group
// raising the stage; hits and misses recorded by hand and replayed from a
// fresh progress on every change.
class LayeredBettingCalculator : public StateBettingCalculator {
  Q_OBJECT

 public:
  explicit LayeredBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~LayeredBettingCalculator() override;

  QWidget* _create_layered_betting_tab(QWidget* parent = nullptr);
  void _mark_layered_state(const QString& state);
  void _undo_layered_state();
  void _reset_layered_states();
  void _calculate_layered_betting();

  const layered_replay::LayeredPlan& layered_plan() const { return m_plan; }
  const layered_replay::LayeredReplay& layered_last_replay() const { return m_replay; }
  BettingStop layered_stop_code() const;
  QSpinBox* layered_stage_periods_input() const { return m_stage_periods_input; }
  QSpinBox* layered_addition_input() const { return m_addition_input; }
  QLineEdit* layered_stage_probability_output() const { return m_stage_probability_output; }
  QLineEdit* layered_recommended_output() const { return m_recommended_output; }
  QLineEdit* layered_auto_target_output() const { return m_auto_target_output; }

 private:
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  void recalculate() override { _calculate_layered_betting(); }
  // Asks the plan and not the replay, so the answer also holds between a change of the plan and
  // the next recalculation.
  bool has_records() const override { return !m_plan.results.empty(); }
  void drop_last_record() override { m_plan.undo_last(); }
  // Assigning an empty plan drops everything stored in it at once, not just the list of results.
  void clear_records() override { m_plan = {}; }
  layered_replay::LayeredSettings settings() const;
  void refresh_controls();
  void fill_table();

  layered_replay::LayeredPlan m_plan;
  layered_replay::LayeredReplay m_replay;
  QSpinBox* m_stage_periods_input = nullptr;
  QComboBox* m_source_combo = nullptr;
  QDoubleSpinBox* m_custom_rate_input = nullptr;
  QDoubleSpinBox* m_target_stage_input = nullptr;
  QLineEdit* m_stage_probability_output = nullptr;
  QLineEdit* m_recommended_output = nullptr;
  QSpinBox* m_addition_input = nullptr;
};
