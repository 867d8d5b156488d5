/*
 * Keeps one list of recorded results as the source of truth and a replay derived from it. The
 * overrides of recalculate(), has_records(), drop_last_record() and clear_records() give the base
 * class its access to that list, so undo and reset need no knowledge of how results are stored.
 * After the list changes, the replay is out of date until _calculate_hit_rate_betting() has run.
 */
#pragma once

#include "数据模块/hit_rate_replay.h"
#include "界面模块/实用工具/state_betting_calculator.h"

#include <QObject>

#include <vector>

// The 命中率倍投 tab: hits and misses recorded by hand, replayed from an
// empty plan on every change, until the hit rate and the profit target are
// both reached or a stop line ends the plan.
class HitRateBettingCalculator : public StateBettingCalculator {
  Q_OBJECT

 public:
  explicit HitRateBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~HitRateBettingCalculator() override;

  QWidget* _create_hit_rate_betting_tab(QWidget* parent = nullptr);
  void _mark_hit_rate_betting_state(const QString& state);
  void _undo_hit_rate_state();
  void _reset_hit_rate_betting_states();
  void _calculate_hit_rate_betting();

  const hit_rate_replay::BetResults& hit_rate_state_sequence() const { return m_sequence; }
  BettingStop hit_rate_stop_code() const;
  const hit_rate_replay::HitRateReplay& hit_rate_last_replay() const { return m_replay; }
  QLineEdit* hit_rate_single_bonus_output() const { return m_single_bonus_output; }
  QLineEdit* hit_rate_auto_target_output() const { return m_auto_target_output; }
  QDoubleSpinBox* hit_rate_custom_target_input() const { return m_custom_target_input; }
  QDoubleSpinBox* hit_rate_expected_input() const { return m_expected_input; }

 private:
  QWidget* build_input_panel() override;
  QWidget* build_result_panel() override;
  void connect_inputs() override;
  void recalculate() override { _calculate_hit_rate_betting(); }
  bool has_records() const override { return !m_sequence.empty(); }
  // Needs at least one record, as pop_back() on an empty list is undefined; has_records() tells
  // whether there is one.
  void drop_last_record() override { m_sequence.pop_back(); }
  void clear_records() override { m_sequence.clear(); }
  hit_rate_replay::HitRateSettings settings() const;
  void refresh_mode_controls();
  void refresh_runtime_controls();
  void fill_table();

  hit_rate_replay::BetResults m_sequence;
  // Replaced as a whole by each calculation and not edited in place; references taken from
  // hit_rate_last_replay() see the new content.
  hit_rate_replay::HitRateReplay m_replay;
  QLineEdit* m_single_bonus_output = nullptr;
  QDoubleSpinBox* m_expected_input = nullptr;
};
