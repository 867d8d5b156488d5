#pragma once

#include "数据模块/betting_core.h"

#include "common/decimal.h"

#include <QStringList>

#include <cstdint>

// The M-of-N plan (M中N: at least M hits within N periods) of the betting
// calculators: hit probabilities, the plan's progress and its conservative
// future paths. Nothing here depends on amounts.
namespace mn_betting {

struct MnProgress {
  std::int64_t total_periods = 1;  // N
  std::int64_t target_hits = 1;    // M, 1..N
  std::int64_t completed_periods = 0;
  std::int64_t hit_count = 0;
  std::int64_t miss_count = 0;
  std::int64_t remaining_periods = 1;
  std::int64_t remaining_hits = 1;
  bool success = false;
  bool exhausted = false;
  bool unreachable = false;
};

struct MnFuturePaths {
  QStringList completion;  // the latest possible completion ("挂"… then "中"…)
  QStringList failure;     // the earliest path after which the plan is unreachable
};

// min(1, plan count / 10^stars), the stars held to 1..5: the automatic hit
// rate of the calculator tabs, kept with the shared money core.
using betting_core::automatic_hit_probability;
// P(at least `required_hits` hits in `trials`), held to 0..1.
Decimal binomial_at_least_probability(std::int64_t trials, std::int64_t required_hits,
                                      const Decimal& hit_probability);
MnProgress evaluate_mn_progress(std::int64_t total_periods, std::int64_t target_hits,
                                std::int64_t completed_periods, std::int64_t hit_count);
// Periods to add to N so that a raised target stays reachable.
std::int64_t required_period_extension(std::int64_t total_periods, std::int64_t target_hits,
                                       std::int64_t completed_periods, std::int64_t hit_count);
Decimal current_success_probability(const MnProgress& progress, const Decimal& hit_probability);
MnFuturePaths conservative_future_paths(const MnProgress& progress);

}  // namespace mn_betting
