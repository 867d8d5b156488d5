#pragma once

#include "common/decimal.h"

#include <QString>

#include <cstdint>
#include <optional>

// The stage arithmetic of the 层进倍投 calculator: the chance that a stage
// of n periods hits at least once, the stage length a target chance needs,
// and the progress through stages and groups.
namespace layered_betting {

struct LayeredProgress {
  std::int64_t stage = 1;
  std::int64_t group = 1;         // group within the stage
  std::int64_t group_period = 1;  // period within the group
  std::int64_t target_hits = 1;   // successful groups required
  std::int64_t hit_count = 0;     // successful groups so far
  std::int64_t miss_count = 0;    // missed periods so far
  std::int64_t completed_periods = 0;
  friend bool operator==(const LayeredProgress&, const LayeredProgress&) = default;
};

struct LayeredTransition {
  LayeredProgress progress;
  QString action;
  bool stage_limit_reached = false;
};

// 1 - (1 - p)^n, p held to 0..1 and n at least 1.
Decimal stage_success_probability(const Decimal& hit_probability, std::int64_t stage_periods);
// The least n with 1 - (1 - p)^n >= target (in double precision); nothing
// when no length reaches the target.
std::optional<std::int64_t> recommended_stage_periods(double hit_probability,
                                                      double target_probability);
// Outcomes are "中" and "挂"; any other text changes nothing.
LayeredTransition advance_layered_progress(const LayeredProgress& progress, const QString& outcome,
                                           std::int64_t stage_periods,
                                           std::int64_t next_stage_add_hits,
                                           std::int64_t max_stages);

}  // namespace layered_betting
