/*
 * Declares the calculator that turns a plan of results, ratio changes and manual additions into a
 * replay and shows it. The public methods change the plan or recompute from it, and the private
 * overrides let the base class do the same without knowing the plan's type. The accessors expose
 * the live widgets and the last replay, which is as recent as the last recalculation.
 */
#pragma once

#include "数据模块/middle_recovery_replay.h"
#include "界面模块/实用工具/state_betting_calculator.h"

#include <QObject>

#include <vector>

// The 中挂倍投 tab: a miss's loss spread over several later hits, with
// target hits added by hand before a pending period; replayed from an empty
// plan on every change.
class MiddleRecoveryBettingCalculator : public StateBettingCalculator {
  Q_OBJECT

 public:
  explicit MiddleRecoveryBettingCalculator(UtilityBettingCommonMixin& common,
                                           QObject* parent = nullptr);
  ~MiddleRecoveryBettingCalculator() override;

  QWidget* _create_middle_recovery_betting_tab(QWidget* parent = nullptr);
  void _mark_middle_recovery_state(const QString& state);
  void _adjust_middle_recovery_additions(int delta);
  void _undo_middle_recovery_state();
  void _reset_middle_recovery_states();
  void _calculate_middle_recovery_betting();

  const middle_recovery_replay::MiddleRecoveryPlan& middle_recovery_plan() const { return m_plan; }
  // Returns a reference to the member, so a caller that keeps it sees the content change with the
  // next recalculation.
  const middle_recovery_replay::MiddleRecoveryReplay& middle_recovery_last_replay() const {
    return m_replay;
  }
  BettingStop middle_recovery_stop_code() const;
  QDoubleSpinBox* middle_recovery_ratio_input() const { return m_ratio_input; }
  QLineEdit* middle_recovery_auto_target_output() const { return m_auto_target_output; }
  QDoubleSpinBox* middle_recovery_custom_target_input() const { return m_custom_target_input; }
  QPushButton* middle_recovery_add_button() const { return m_add_button; }
  QPushButton* middle_recovery_remove_addition_button() const { return m_remove_button; }
  const std::vector<QLineEdit*>& middle_recovery_progress_outputs() const { return m_progress; }

 private:
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  void recalculate() override { _calculate_middle_recovery_betting(); }
  bool has_records() const override { return !m_plan.results.empty(); }
  void drop_last_record() override { m_plan.undo_last(); }
  // Drops the ratio changes and the additions together with the results; ratios are keyed by
  // result count and would otherwise apply to the new run.
  void clear_records() override { m_plan = {}; }
  middle_recovery_replay::MiddleRecoverySettings settings() const;
  void ratio_changed();
  void refresh_mode_controls();
  void refresh_runtime_controls();
  void fill_table();

  middle_recovery_replay::MiddleRecoveryPlan m_plan;
  middle_recovery_replay::MiddleRecoveryReplay m_replay;
  std::vector<QLineEdit*> m_progress;  // 目标中次, 手动增次, 剩余需中
  // Null until build_input_panel creates the button, like the one below.
  QPushButton* m_add_button = nullptr;
  QPushButton* m_remove_button = nullptr;
};
