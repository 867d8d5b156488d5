#pragma once

#include "数据模块/betting_core.h"
#include "数据模块/betting_replay_common.h"
#include "数据模块/layered_betting.h"

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The 层进倍投 tab's ledger: the recorded hits and misses replayed from a
// fresh progress over all eight tiers, with the stage addition each recorded
// stage rise was made with, its stop, its texts and the funding assessment
// along the path on which every further period misses.
namespace layered_replay {

using betting_replay_common::BetResult;
using betting_replay_common::BetResults;
using betting_replay_common::CalculatorBasis;
using betting_replay_common::FundingAssessment;
using betting_replay_common::RowState;
using betting_replay_common::StopDetail;
using layered_betting::LayeredProgress;

enum class ProbabilitySource { NumberSpace, Custom };
enum class TargetMode { Auto, Custom };

struct LayeredSettings {
  CalculatorBasis basis;
  std::int64_t stage_periods = 3;  // 每组追期
  ProbabilitySource probability_source = ProbabilitySource::NumberSpace;
  Decimal custom_rate = Decimal::parse("0.5");
  Decimal target_stage_probability = Decimal::parse("0.85");
  std::int64_t stage_addition = 4;  // 下一层增加中次, for rises still to come
  TargetMode target_mode = TargetMode::Auto;
  Decimal ratio = Decimal(1);
  Decimal custom_target = Decimal::parse("9.8");
  std::int64_t max_stages = 6;
  bool max_periods_enabled = true;
  std::int64_t max_periods = 60;  // also bounds the simulation when not ticked
  std::optional<Decimal> max_capital;
  bool unreachable_stop = true;  // counts only with 最大总期数

  Decimal single_profit() const { return basis.single_net(); }
  Decimal hit_probability() const;
  Decimal stage_probability() const;
  std::optional<std::int64_t> recommended_periods() const;
  Decimal target_profit(const LayeredProgress& progress) const;
  // max(0, single profit) × max(1, target hits) × ratio, whatever the mode.
  Decimal auto_target(const LayeredProgress& progress) const;
};

// The recorded results and, for each miss that closed a group, the stage
// addition in force when it was recorded (keyed by its 1-based period).
struct LayeredPlan {
  BetResults results;
  std::map<std::int64_t, std::int64_t> additions;
  // Records a result after a replay that found no stop; `progress` is where
  // that replay ended.
  void record(BetResult result, const LayeredSettings& settings, const LayeredProgress& progress);
  void undo_last();
};

std::int64_t hits_needed(const LayeredProgress& progress, const Decimal& profit,
                         const Decimal& target_profit);

struct LayeredRow {
  std::int64_t period = 0;
  RowState state = RowState::Pending;
  std::int64_t stage = 1;  // before the result
  std::int64_t group = 1;
  std::int64_t group_period = 1;
  std::int64_t target_hits = 1;  // after the result
  std::int64_t hit_count = 0;
  std::int64_t remaining_hits = 0;
  betting_core::BettingExecution execution;
  Decimal cumulative_invest;
  Decimal capital_occupation;
  std::optional<Decimal> current_prize;  // none in the pending row
  std::optional<Decimal> current_profit;
  std::optional<Decimal> cumulative_profit;
  QString action;
};

struct LayeredReplay {
  std::vector<LayeredRow> rows;
  BettingStop stop = BettingStop::None;
  StopDetail detail;
  LayeredProgress progress;
  Decimal profit;
  Decimal invested;  // of the recorded periods
  Decimal target_profit;
  Decimal peak;
  std::int64_t highest_multiple = 0;
  QString highest_tier;
};

std::optional<betting_core::BettingExecution> layered_execution(const LayeredSettings& settings,
                                                                const LayeredProgress& progress,
                                                                const Decimal& profit);
LayeredReplay replay(const LayeredSettings& settings, const LayeredPlan& plan);
QString status_text(const LayeredSettings& settings, const LayeredReplay& replay);

struct LayeredWorstPath {
  Decimal peak;  // with the recorded periods' peak
  std::int64_t highest_multiple = 0;
  QString highest_tier;
  Decimal next_stake;
  BettingStop stop = BettingStop::None;
  bool simulation_limit = false;
  std::int64_t simulated = 0;
  std::int64_t final_stage = 1;
};
// Every further period misses, from where the replay ended.
LayeredWorstPath simulate_all_miss_path(const LayeredSettings& settings,
                                        const LayeredReplay& replay,
                                        const std::optional<Decimal>& capital_limit);
FundingAssessment funding_assessment(const LayeredSettings& settings, const LayeredReplay& replay);

}  // namespace layered_replay
