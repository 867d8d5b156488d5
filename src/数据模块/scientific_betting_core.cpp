/*
 * Computes single steps of two multiplier methods and keeps no state: the caller passes in the hit
 * count, profit or sequence position and stores what comes back. For target hits,
 * build_target_hits_config bounds the parameters and calculate_target_hits_execution spreads the
 * missing profit over the remaining hits. For Fibonacci, a word becomes an action,
 * next_fibonacci_index moves the position and fibonacci_value gives the number there.
 */
#include "数据模块/scientific_betting_core.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_values.h"

#include <algorithm>

namespace scientific_betting_core {

namespace {

const Decimal kMilli = Decimal::parse("0.001");

}  // namespace

QString normalize_scientific_method(const QString& value) {
  const QString text = value.trimmed();
  return text == LEGACY_TARGET_HITS_METHOD ? TARGET_HITS_METHOD : text;
}

std::int64_t ceil_positive(const Decimal& value) { return betting_core::ceil_decimal(value); }

TargetHitsConfig build_target_hits_config(const nlohmann::ordered_json& params,
                                          const Decimal& base_cost, const Decimal& single_bonus) {
  TargetHitsConfig config;
  config.base_cost = base_cost;
  config.single_bonus = single_bonus;
  const auto& target = betting_values::first_truthy(params, {"target_hits", "plan_target_hits"});
  // The clamp runs on 64 bits, before the narrowing to int: 5000 becomes 1000, and an unreadable
  // value counts as 1.
  config.target_hits = static_cast<int>(
      std::clamp<std::int64_t>(betting_values::to_integer(target).value_or(1), 1, 1000));
  const auto& profit =
      betting_values::first_truthy(params, {"target_profit", "custom_target_profit"});
  // A target of 0 means breaking even: after a loss, the execution still aims to win that loss
  // back.
  config.target_profit =
      std::max(betting_values::to_decimal(profit).value_or(Decimal(0)), Decimal(0));
  return config;
}

// Example: cost 10, bonus 30, target profit 100, one of three hits made, profit so far -30. Two
// hits remain, one hit nets 20 and 130 is missing, so 130 / 2 / 20 = 3.25 is rounded up to
// multiple 4, with stake 40 and payout 120.
std::optional<TargetHitsExecution> calculate_target_hits_execution(
    const TargetHitsConfig& config, std::int64_t hit_count, const Decimal& cumulative_profit,
    std::int64_t minimum_multiplier) {
  const std::int64_t remaining =
      std::max<std::int64_t>(0, config.target_hits - std::max<std::int64_t>(0, hit_count));
  const Decimal net = config.single_bonus - config.base_cost;
  // No execution once the hits are made, or when a hit earns nothing beyond its cost. This also
  // keeps both divisors below above zero.
  if (remaining == 0 || config.base_cost <= Decimal(0) || net <= Decimal(0)) return std::nullopt;
  const Decimal required = std::max(Decimal(0), config.target_profit - cumulative_profit);
  // At least 1, so a profit already past the target still bets the base stake while hits remain.
  const Decimal theoretical = std::max(Decimal(1), required / Decimal(remaining) / net);
  const std::int64_t minimum = minimum_multiplier == 0 ? 1 : minimum_multiplier;
  const std::int64_t multiple = std::max({std::int64_t{1}, minimum, ceil_positive(theoretical)});
  TargetHitsExecution execution;
  execution.theoretical_multiplier = theoretical.quantize(kMilli);
  execution.multiplier = multiple;
  execution.current_stake = (config.base_cost * Decimal(multiple)).quantize(kMilli);
  execution.payout = (config.single_bonus * Decimal(multiple)).quantize(kMilli);
  execution.remaining_hits = static_cast<int>(remaining);
  return execution;
}

// True exactly when calculate_target_hits_execution would find no remaining hits; a negative count
// is taken as 0 in both.
bool target_hits_completed(const TargetHitsConfig& config, std::int64_t hit_count) {
  return std::max<std::int64_t>(0, hit_count) >= config.target_hits;
}

std::int64_t fibonacci_value(std::int64_t index) {
  // The two starting values serve positions 1 and 2, for which the loop does not run. Position 5
  // runs it three times: 2, 3, 5.
  std::int64_t previous = 1;
  std::int64_t current = 1;
  // beyond position 92 the values leave 64 bits; callers cap the index at 60
  const std::int64_t target = std::min<std::int64_t>(std::max<std::int64_t>(index, 1), 92);
  for (std::int64_t i = 3; i <= target; ++i) {
    const std::int64_t next = previous + current;
    previous = current;
    current = next;
  }
  return current;
}

FibonacciAction normalize_fibonacci_action(const nlohmann::ordered_json& value,
                                           FibonacciAction fallback) {
  const QString text = betting_values::to_text(value).trimmed();
  const QString lower = text.toLower();
  if (text == QStringLiteral("前进") || lower == QLatin1String("advance"))
    return FibonacciAction::前进;
  if (text == QStringLiteral("后退") || lower == QLatin1String("retreat"))
    return FibonacciAction::后退;
  if (text == QStringLiteral("不动") || lower == QLatin1String("stay"))
    return FibonacciAction::不动;
  if (text == QStringLiteral("归零") || lower == QLatin1String("reset") ||
      lower == QLatin1String("reset_to_first")) {
    return FibonacciAction::归零;
  }
  return fallback;
}

QString fibonacci_action_text(FibonacciAction action) {
  switch (action) {
    case FibonacciAction::前进:
      return QStringLiteral("前进");
    case FibonacciAction::后退:
      return QStringLiteral("后退");
    case FibonacciAction::不动:
      return QStringLiteral("不动");
    case FibonacciAction::归零:
      return QStringLiteral("归零");
  }
  return QStringLiteral("不动");
}

std::int64_t next_fibonacci_index(std::int64_t current, FibonacciAction action,
                                  const nlohmann::ordered_json& steps) {
  const std::int64_t index = std::max<std::int64_t>(current, 1);
  std::int64_t count = betting_values::to_integer(steps).value_or(0);
  if (count == 0) count = 1;
  count = std::clamp<std::int64_t>(count, 1, 60);
  switch (action) {
    case FibonacciAction::前进:
      // Advancing has no upper limit here, while retreating stops at 1: from 7, two steps forward
      // give 9 and ten steps back give 1.
      return index + count;
    case FibonacciAction::后退:
      return std::max<std::int64_t>(1, index - count);
    case FibonacciAction::归零:
      return 1;
    case FibonacciAction::不动:
      return index;
  }
  return index;
}

}  // namespace scientific_betting_core
