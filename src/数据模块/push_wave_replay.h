#pragma once

#include "数据模块/betting_core.h"
#include "数据模块/betting_replay_common.h"
#include "数据模块/push_wave_betting.h"

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// The 层进推波 tab's ledger: the recorded hits and misses replayed from the
// first period over all eight tiers (a wave's start, then its winnings
// rolled over), with the miss strategy each recorded miss was made under,
// its stop, its texts and the funding assessment along the conservative
// path on which every wave misses its last period.
namespace push_wave_replay {

using betting_replay_common::BetResult;
using betting_replay_common::BetResults;
using betting_replay_common::CalculatorBasis;
using betting_replay_common::FundingAssessment;
using betting_replay_common::RowState;
using betting_replay_common::StopDetail;
using push_wave_betting::PushWaveProgress;

enum class ProbabilitySource { NumberSpace, Custom };
enum class TargetMode { Auto, Custom };
enum class MissStrategy { RaiseStage, StayOnStage };
// "挂后自动升层", "挂后当前层踏步".
QString miss_strategy_text(MissStrategy strategy);
enum class ExecutionMode { StageStart, Rollover };
// "阶段起步", "奖金滚入".
QString execution_mode_text(ExecutionMode mode);

struct PushWaveSettings {
  CalculatorBasis basis;
  Decimal carried_loss;           // 带入前期亏损, >= 0
  std::int64_t push_periods = 3;  // N, 2..10
  ProbabilitySource probability_source = ProbabilitySource::NumberSpace;
  Decimal custom_rate = Decimal::parse("0.5");
  MissStrategy miss_strategy = MissStrategy::RaiseStage;  // for misses still to come
  TargetMode target_mode = TargetMode::Auto;
  Decimal ratio = Decimal(1);
  Decimal custom_target = Decimal(10);
  std::int64_t max_stages = 6;
  bool max_periods_enabled = true;
  std::int64_t max_periods = 60;  // also bounds the failure path when not ticked
  std::optional<Decimal> max_capital;
  bool unreachable_stop = true;  // counts only with 最大总期数

  Decimal hit_probability() const;
  Decimal full_wave_probability() const;
  // The net profit of a fully hit first wave at one multiple of the chosen
  // tier; 0 when there is none.
  Decimal auto_profit() const;
  Decimal auto_target() const;  // auto profit × ratio, 0.000001
  Decimal target_profit() const;
};

// The recorded results and the periods whose miss stayed on its stage.
struct PushWavePlan {
  BetResults results;
  std::set<std::int64_t> stay_periods;
  void record(BetResult result, MissStrategy strategy);
  void undo_last();
};

struct PushWaveRow {
  std::int64_t period = 0;
  RowState state = RowState::Pending;
  std::int64_t stage = 1;  // before the period
  std::int64_t wave_period = 1;
  std::int64_t consecutive_hits = 0;
  ExecutionMode mode = ExecutionMode::StageStart;
  betting_core::BettingExecution execution;
  std::optional<Decimal> available_rollover;  // rollover rows only
  std::optional<Decimal> rollover_left;
  Decimal cumulative_invest;
  Decimal capital_occupation;
  std::optional<Decimal> prize;  // recorded rows only
  std::optional<Decimal> period_profit;
  std::optional<Decimal> cumulative_profit;
  QString action;
};

struct PushWaveReplay {
  std::vector<PushWaveRow> rows;
  BettingStop stop = BettingStop::None;
  StopDetail detail;  // max_capital: net_loss holds the cumulative result
  bool unprofitable = false;
  PushWaveProgress progress;
  Decimal profit;  // the cumulative result
  Decimal invested;
  Decimal rollover;  // the amount the pending period may roll over
  Decimal peak;
  std::int64_t highest_multiple = 0;
  QString highest_tier;
  Decimal highest_rollover;
};

PushWaveReplay replay(const PushWaveSettings& settings, const PushWavePlan& plan);
QString status_text(const PushWaveSettings& settings, const PushWaveReplay& replay);

struct FailurePath {
  Decimal peak;
  std::int64_t highest_multiple = 0;
  QString highest_tier;
  Decimal highest_rollover;
  Decimal next_stake;
  BettingStop stop = BettingStop::None;
  bool simulation_limit = false;
  std::int64_t simulated = 0;
  std::int64_t final_stage = 1;
};
// Every wave hits until its last period and misses that one, from where the
// replay ended (the pending period first).
FailurePath simulate_failure_path(const PushWaveSettings& settings, const PushWaveReplay& replay,
                                  const std::optional<Decimal>& capital_limit);

struct PushWaveFunding {
  FundingAssessment assessment;
  QString highest_rollover;  // 最高奖金滚入
};
PushWaveFunding funding_assessment(const PushWaveSettings& settings, const PushWaveReplay& replay);

}  // namespace push_wave_replay
