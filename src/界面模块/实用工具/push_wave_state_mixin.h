#pragma once

#include "数据模块/push_wave_replay.h"
#include "界面模块/实用工具/state_betting_calculator.h"

#include <QObject>

#include <vector>

// The 层进推波 tab: waves whose winnings roll into the next period, a miss
// raising the stage (or staying on it); hits and misses recorded by hand and
// replayed from the first period on every change.
class PushWaveBettingCalculator : public StateBettingCalculator {
  Q_OBJECT

 public:
  explicit PushWaveBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~PushWaveBettingCalculator() override;

  QWidget* _create_push_wave_betting_tab(QWidget* parent = nullptr);
  void _mark_push_wave_state(const QString& state);
  void _undo_push_wave_state();
  void _reset_push_wave_states();
  void _calculate_push_wave_betting();

  const push_wave_replay::PushWavePlan& push_wave_plan() const { return m_plan; }
  const push_wave_replay::PushWaveReplay& push_wave_last_replay() const { return m_replay; }
  BettingStop push_wave_stop_code() const;
  QSpinBox* push_wave_periods_input() const { return m_periods_input; }
  QComboBox* push_wave_strategy_combo() const { return m_strategy_combo; }
  QLineEdit* push_wave_auto_target_output() const { return m_auto_target_output; }
  const std::vector<QLineEdit*>& push_wave_probability_outputs() const { return m_probability; }
  QLabel* push_wave_probability_label() const { return m_probability_label; }

 private:
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  void recalculate() override { _calculate_push_wave_betting(); }
  bool has_records() const override { return !m_plan.results.empty(); }
  void drop_last_record() override { m_plan.undo_last(); }
  void clear_records() override { m_plan = {}; }
  push_wave_replay::PushWaveSettings settings() const;
  void refresh_controls();
  void fill_table();

  push_wave_replay::PushWavePlan m_plan;
  push_wave_replay::PushWaveReplay m_replay;
  QDoubleSpinBox* m_carried_loss_input = nullptr;
  QSpinBox* m_periods_input = nullptr;
  QComboBox* m_source_combo = nullptr;
  QDoubleSpinBox* m_custom_rate_input = nullptr;
  std::vector<QLineEdit*> m_probability;  // 单期命中率, 完整推波概率, 理论平均尝试
  QComboBox* m_strategy_combo = nullptr;
  QLabel* m_probability_label = nullptr;
  // m_funding: 失败路径本金占用, 最高实际倍数, 最高奖金滚入
};
