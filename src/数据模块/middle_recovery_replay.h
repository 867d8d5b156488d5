#pragma once

#include "数据模块/betting_core.h"
#include "数据模块/betting_replay_common.h"

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The 中挂倍投 tab's ledger: the recorded hits and misses and the target
// hits added by hand, replayed from an empty plan over all eight tiers, its
// stop, its texts and the funding assessment along the all-miss path. Smart
// betting's version, at the scheme's own tier, is
// middle_recovery_betting_calculator.
namespace middle_recovery_replay {

using betting_replay_common::BetResults;
using betting_replay_common::CalculatorBasis;
using betting_replay_common::FundingAssessment;
using betting_replay_common::RowState;
using betting_replay_common::StopDetail;
using betting_replay_common::StopMessage;
using betting_replay_common::WorstPath;

enum class TargetMode { Auto, Custom };

// Keyed by the number of results recorded when the entry was made: key k
// belongs to period k + 1.
using AdditionsByPeriod = std::map<std::int64_t, std::int64_t>;
using RatiosByPeriod = std::map<std::int64_t, Decimal>;

struct MiddleRecoverySettings {
  CalculatorBasis basis;
  TargetMode target_mode = TargetMode::Auto;
  Decimal ratio = Decimal(1);  // the spin box's, 1 is 100 %
  Decimal custom_target;       // 0.001
  std::optional<std::int64_t> max_periods = 20;
  std::optional<Decimal> max_capital;
  bool unreachable_stop = true;  // counts only with max_periods
  bool unreachable_enabled() const { return unreachable_stop && max_periods.has_value(); }
  Decimal single_profit() const { return basis.single_net(); }
  // The profit a plan of `target_hits` hits aims at, at `ratio`.
  Decimal target_profit_for(std::int64_t target_hits, const Decimal& ratio) const;
};

struct MiddleRecoveryPlan {
  BetResults results;
  AdditionsByPeriod additions;
  RatiosByPeriod ratios;
  // The ratio in force for period `period` (1-based).
  Decimal ratio_for(std::int64_t period, const Decimal& fallback) const;
  std::int64_t total_additions() const;
  std::int64_t pending_additions() const;
  // +1 or -1 under the pending key; a count of 0 is dropped.
  void adjust_pending_additions(std::int64_t delta);
  // Drops the last result with what was entered for the period after it.
  void undo_last();
};

// The hits still needed: max(0, T − h) once the profit target is met, else
// at least 1.
std::int64_t hits_still_needed(std::int64_t target_hits, std::int64_t hits, const Decimal& profit,
                               const Decimal& target_profit);

struct MiddleRecoveryRow {
  std::int64_t period = 0;
  RowState state = RowState::Pending;
  std::int64_t target_hits = 0;
  std::int64_t hits = 0;
  std::int64_t misses = 0;
  std::int64_t needed = 0;
  betting_core::BettingExecution execution;
  Decimal invested;
  Decimal occupation;
  Decimal payout;         // recorded rows only
  Decimal period_profit;  // recorded rows only
  Decimal cumulative_profit;
  std::int64_t additions = 0;
};

struct MiddleRecoveryReplay {
  std::vector<MiddleRecoveryRow> rows;
  BettingStop stop = BettingStop::None;
  StopDetail detail;
  std::int64_t hits = 0;
  std::int64_t misses = 0;
  std::int64_t target_hits = 1;  // with the pending period's additions unless stopped
  Decimal target_profit;         // for target_hits
  Decimal auto_target;           // 自动目标金额, whatever the mode
  std::int64_t remaining = 0;
  Decimal profit;
  Decimal invested;
  std::int64_t highest_multiple = 0;
  QString highest_tier;
  Decimal peak;
  bool can_add() const { return stop == BettingStop::None; }
};

std::optional<betting_core::BettingExecution> middle_recovery_execution(
    const MiddleRecoverySettings& settings, const Decimal& target_profit, std::int64_t target_hits,
    std::int64_t hits, const Decimal& profit);
MiddleRecoveryReplay replay(const MiddleRecoverySettings& settings, const MiddleRecoveryPlan& plan);

QString status_text(const MiddleRecoveryReplay& replay);
StopMessage stop_message(const MiddleRecoveryReplay& replay);

WorstPath simulate_worst_path(const MiddleRecoverySettings& settings, std::int64_t additions,
                              std::optional<std::int64_t> max_periods,
                              const std::optional<Decimal>& capital_limit);
FundingAssessment funding_assessment(const MiddleRecoverySettings& settings,
                                     const MiddleRecoveryPlan& plan);

}  // namespace middle_recovery_replay
