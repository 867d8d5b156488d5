#pragma once

#include "数据模块/betting_core.h"
#include "数据模块/betting_replay_common.h"

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The 命中率倍投 tab's ledger: the recorded hits and misses replayed from an
// empty plan over all eight tiers, its stop, its texts and the funding
// assessment along the path on which every period misses. Smart betting's
// version of the method, at the scheme's own tier, is
// hit_rate_betting_calculator.
namespace hit_rate_replay {

using betting_replay_common::BetResults;
using betting_replay_common::CalculatorBasis;
using betting_replay_common::FundingAssessment;
using betting_replay_common::RiskState;
using betting_replay_common::RowState;
using betting_replay_common::StopDetail;
using betting_replay_common::StopMessage;
using betting_replay_common::WorstPath;

enum class TargetMode { Auto, Custom };

struct HitRateSettings {
  CalculatorBasis basis;
  TargetMode target_mode = TargetMode::Auto;
  Decimal custom_target;                         // 0.001
  Decimal expected_rate;                         // 0.0001..1
  std::optional<std::int64_t> max_periods = 20;  // none: the box is not ticked
  std::optional<Decimal> max_capital;            // none: the box is not ticked
  bool unreachable_stop = false;                 // counts only with max_periods
  bool unreachable_enabled() const { return unreachable_stop && max_periods.has_value(); }
  // max(0, single net) in the automatic mode, else the custom amount.
  Decimal target_profit() const;
};

struct HitRateRow {
  std::int64_t period = 0;
  RowState state = RowState::Pending;
  betting_core::BettingExecution execution;
  Decimal invested;    // including this period
  Decimal occupation;  // capital tied up before this period
  // Recorded rows only: the period's payout (0 on a miss), its profit and
  // the totals after it.
  Decimal payout;
  Decimal period_profit;
  Decimal cumulative_profit;
  std::int64_t hits = 0;
  std::int64_t completed = 0;
  std::int64_t needed = 0;  // further consecutive hits to reach the rate
};

struct HitRateReplay {
  std::vector<HitRateRow> rows;  // the recorded periods, then the pending one
  BettingStop stop = BettingStop::None;
  StopDetail detail;
  std::int64_t hits = 0;
  std::int64_t completed = 0;
  Decimal invested;
  Decimal profit;
  std::int64_t highest_multiple = 0;
  QString highest_tier;
  Decimal peak;
};

// The further consecutive hits that lift `hits` of `completed` to the rate:
// 0 once it is reached, 1 before any result.
std::int64_t remaining_periods_to_expected_rate(std::int64_t hits, std::int64_t completed,
                                                const Decimal& expected_rate);
std::optional<betting_core::BettingExecution> hit_rate_execution(const HitRateSettings& settings,
                                                                 std::int64_t hits,
                                                                 std::int64_t completed,
                                                                 const Decimal& profit);
HitRateReplay replay(const HitRateSettings& settings, const BetResults& results);

// The status line under the table.
QString status_text(const HitRateSettings& settings, const HitRateReplay& replay);

// The box shown when 中 or 挂 finds the plan stopped.
StopMessage stop_message(const HitRateReplay& replay);

// The all-miss path, always from an empty plan, whatever has been recorded.
WorstPath simulate_worst_path(const HitRateSettings& settings,
                              std::optional<std::int64_t> max_periods,
                              const std::optional<Decimal>& capital_limit);

FundingAssessment funding_assessment(const HitRateSettings& settings);

}  // namespace hit_rate_replay
