/*
 * Works out how likely a stage is to hit, how long a stage must be, and where a bet result moves
 * the progress. The two probability functions run the same formula in opposite directions, one in
 * Decimal and one in double. The transition keeps nothing between calls: it changes a copy of the
 * given progress, so a caller must feed each returned progress into the next call.
 */
#include "数据模块/layered_betting.h"

#include "数据模块/betting_math.h"

#include <algorithm>
#include <cmath>

namespace layered_betting {

Decimal stage_success_probability(const Decimal& hit_probability, std::int64_t stage_periods) {
  const Decimal p = betting_math::clamp(hit_probability, Decimal(0), Decimal(1));
  const std::int64_t n = std::max<std::int64_t>(1, stage_periods);
  return Decimal(1) - betting_math::integer_power(Decimal(1) - p, n);
}

std::optional<std::int64_t> recommended_stage_periods(double hit_probability,
                                                      double target_probability) {
  const double p = std::clamp(hit_probability, 0.0, 1.0);
  const double target = std::clamp(target_probability, 0.0, 1.0);
  // The order of these exits matters: a zero target is met by one period even when p is 0, and a
  // certain hit meets a target of 1. Past them neither logarithm is taken of zero. For p 0.5 and
  // target 0.75 the quotient is 2.
  if (target <= 0.0) return 1;
  if (p <= 0.0) return std::nullopt;
  if (p >= 1.0) return 1;
  if (target >= 1.0) return std::nullopt;
  // the small subtraction keeps an exact quotient such as 2.0 from becoming 3
  const double n = std::ceil(std::log(1.0 - target) / std::log(1.0 - p) - 1e-12);
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(n));
}

LayeredTransition advance_layered_progress(const LayeredProgress& progress, const QString& outcome,
                                           std::int64_t stage_periods,
                                           std::int64_t next_stage_add_hits,
                                           std::int64_t max_stages) {
  LayeredTransition transition{progress, {}, false};
  const bool hit = outcome == QStringLiteral("中");
  if (!hit && outcome != QStringLiteral("挂")) return transition;
  const std::int64_t n = std::max<std::int64_t>(1, stage_periods);
  const std::int64_t added = std::max<std::int64_t>(1, next_stage_add_hits);
  const std::int64_t stages = std::max<std::int64_t>(1, max_stages);
  LayeredProgress& next = transition.progress;
  ++next.completed_periods;
  if (hit) {
    ++next.hit_count;
    ++next.group;
    next.group_period = 1;
    transition.action = QStringLiteral("命中，开始下一组");
    return transition;
  }
  ++next.miss_count;
  if (progress.group_period < n) {
    ++next.group_period;
    transition.action = QStringLiteral("本组继续");
  } else if (progress.stage >= stages) {
    // The period is pinned to the group's length, so a further miss lands in this branch again.
    next.group_period = n;
    transition.stage_limit_reached = true;
    transition.action = QStringLiteral("达到最大阶段");
  } else {
    next.stage = progress.stage + 1;
    next.group = 1;
    next.group_period = 1;
    // Hits carry over between stages, so the target is cumulative. Leaving stage 1 with 2 hits and
    // an addition of 1 gives 3; leaving stage 2 with a target of 3 gives 4, however many hits
    // there are.
    const std::int64_t raised = progress.stage == 1
                                    ? std::max<std::int64_t>(progress.hit_count, 0) + added
                                    : progress.target_hits + added;
    next.target_hits = std::max<std::int64_t>(1, raised);
    transition.action = QStringLiteral("升至第 %1 阶段").arg(next.stage);
  }
  return transition;
}

}  // namespace layered_betting
