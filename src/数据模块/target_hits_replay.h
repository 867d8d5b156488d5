#pragma once

#include "数据模块/betting_replay_common.h"
#include "数据模块/scientific_betting_core.h"

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The 目标命中倍投 tab's ledger: the recorded hits and misses replayed from
// scratch at the chosen tier through the same execution core smart betting
// applies to schemes of this method.
namespace target_hits_replay {

using betting_replay_common::BetResult;
using betting_replay_common::BetResults;

struct TargetHitsSettings {
  std::int64_t star_level = 1;
  std::int64_t bet_count = 5;
  QString stake_name = QStringLiteral("2元");
  Decimal odds;  // as entered
  int target_hits = 2;
  Decimal target_profit;
  std::optional<Decimal> max_capital;  // none: the box is not ticked
};

// Base cost to 0.001, the bonus of one multiple to 0.000001.
scientific_betting_core::TargetHitsConfig target_hits_config(const TargetHitsSettings& settings);

struct TargetHitsRow {
  std::int64_t period = 0;
  BetResult result = BetResult::Miss;
  std::int64_t multiplier = 1;
  Decimal stake;
  Decimal payout;  // 0 for a miss
  Decimal period_profit;
  Decimal cumulative_profit;
  std::int64_t remaining_hits = 0;
};

struct TargetHitsReplay {
  scientific_betting_core::TargetHitsConfig config;
  std::vector<TargetHitsRow> rows;  // ends early where no execution exists
  Decimal profit;
  std::int64_t hits = 0;
  std::int64_t misses = 0;
  bool completed = false;
  std::optional<scientific_betting_core::TargetHitsExecution> next;
  Decimal next_occupation;
  bool blocked = false;  // the next period would exceed the maximum capital
  std::int64_t remaining_hits() const;
  bool can_record() const { return next.has_value() && !blocked && !completed; }
};

TargetHitsReplay replay(const TargetHitsSettings& settings, const BetResults& results);
// The risk line: the next period's occupation, and the block; empty without
// a next period.
QString risk_text(const TargetHitsReplay& replay);
QString status_text(const TargetHitsReplay& replay);

}  // namespace target_hits_replay
