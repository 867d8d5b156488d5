/*
 * Prices whole-number stake multipliers in decimal amounts and measures how much capital a run of
 * straight misses ties up. execution_for_raw turns a raw multiplier into stake and payout.
 * simulate_all_miss_path asks one callback for each period's stake, books it as lost and stops at
 * a limit, on a missing stake or when the other callback says so. The remaining helpers read
 * parameters and turn limits that are not positive into absent ones.
 */
#include "数据模块/scheme_multiplier_rules.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_math.h"
#include "数据模块/betting_values.h"

#include <algorithm>

namespace scheme_multiplier_rules {

namespace {

// Without a period limit the walk ends after this many periods.
constexpr std::int64_t kUnlimitedWalk = 500;

}  // namespace

QString cycle_stop_text(CycleStop stop) {
  switch (stop) {
    case CycleStop::None:
      return {};
    case CycleStop::Success:
      return QStringLiteral("success");
    case CycleStop::MaxPeriods:
      return QStringLiteral("max_periods");
    case CycleStop::Unreachable:
      return QStringLiteral("unreachable");
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn when
  // a new one is not handled.
  return {};
}

std::optional<SchemeExecution> execution_for_raw(const Decimal& base_cost,
                                                 const Decimal& single_bonus, const Decimal& raw,
                                                 std::int64_t minimum_multiplier) {
  if (raw <= Decimal(0)) return std::nullopt;
  const auto ceiling = betting_math::ceiling_int(raw);
  if (!ceiling) return std::nullopt;
  try {
    SchemeExecution execution;
    // The largest of the three wins: a ceiling of 3 with minimum 1 gives 3, with minimum 5 gives
    // 5. Stake and payout use this whole number, while theoretical_multiplier keeps the raw one,
    // rounded.
    execution.multiplier = std::max({std::int64_t{1}, minimum_multiplier, *ceiling});
    execution.theoretical_multiplier = raw.quantize(betting_core::MILLI());
    execution.current_stake =
        (base_cost * Decimal(execution.multiplier)).quantize(betting_core::MILLI());
    execution.payout =
        (single_bonus * Decimal(execution.multiplier)).quantize(betting_core::MILLI());
    return execution;
  } catch (const DecimalError&) {
    // an amount beyond the 28 digits cannot be staked
    return std::nullopt;
  }
}

// Example: start profit 0, stakes 10, 20, 40, capital limit 50. Occupied capital runs 10, 30, 70;
// the third stake breaks the limit, so two periods are executed, the peak is 30 and next_stake is
// 40.
WorstPath simulate_all_miss_path(
    const AllMissLimits& limits, const Decimal& start_profit,
    const std::function<std::optional<SchemeExecution>(std::int64_t, const Decimal&)>&
        execution_for,
    const std::function<bool(std::int64_t, std::int64_t, const Decimal&)>& unreachable_after) {
  WorstPath path;
  std::int64_t completed = limits.start_completed;
  // Without a limit, a start of 120 walks up to 620. If the start already meets max_periods, the
  // loop never runs.
  const std::int64_t limit =
      limits.max_periods.value_or(std::max(completed + kUnlimitedWalk, kUnlimitedWalk));
  Decimal profit = start_profit;
  Decimal peak;
  Decimal next_stake;
  bool stopped = false;
  while (completed < limit) {
    const auto execution = execution_for(path.executed_periods, profit);
    if (!execution) {
      path.stop_code = BettingStop::Invalid;
      stopped = true;
      break;
    }
    // Set before the capital check, so after a MaxCapital stop it shows the stake that did not
    // fit.
    next_stake = execution->current_stake;
    // Only a loss adds to the stake; earlier winnings do not lower it. Profit 30 with stake 10
    // occupies 10.
    const Decimal occupied = std::max(Decimal(0), -profit) + execution->current_stake;
    if (limits.max_capital && occupied > *limits.max_capital) {
      path.stop_code = BettingStop::MaxCapital;
      stopped = true;
      break;
    }
    peak = std::max(peak, occupied);
    path.highest_multiplier = std::max(path.highest_multiplier, execution->multiplier);
    profit -= execution->current_stake;
    ++completed;
    ++path.executed_periods;
    // Comes before the unreachable test, so MaxPeriods is reported when both apply.
    if (limits.max_periods && completed >= *limits.max_periods) {
      path.stop_code = BettingStop::MaxPeriods;
      stopped = true;
      break;
    }
    if (unreachable_after(completed, path.executed_periods, profit)) {
      path.stop_code = BettingStop::Unreachable;
      stopped = true;
      break;
    }
  }
  if (!stopped && !limits.max_periods) path.stop_code = BettingStop::SimulationLimit;
  path.peak_capital = to_milli(peak);
  path.next_stake = to_milli(next_stake);
  return path;
}

Decimal to_milli(const Decimal& value) {
  try {
    return value.quantize(betting_core::MILLI());
  } catch (const DecimalError&) {
    // An amount that cannot be rounded is returned as it is, whereas execution_for_raw gives up on
    // it.
    return value;
  }
}

Decimal non_negative_profit(const nlohmann::ordered_json& params,
                            std::initializer_list<const char*> keys) {
  const auto value = betting_values::to_decimal(betting_values::first_truthy(params, keys));
  // Missing, unreadable and negative values all become 0.
  return std::max(value.value_or(Decimal(0)), Decimal(0));
}

std::int64_t integer_param(const nlohmann::ordered_json& params,
                           std::initializer_list<const char*> keys, std::int64_t fallback) {
  return betting_values::to_integer(betting_values::first_truthy(params, keys)).value_or(fallback);
}

// Zero or less means no limit, so 0 as max_periods would give the walk its built-in bound.
std::optional<std::int64_t> positive_limit(std::optional<std::int64_t> value) {
  if (value && *value > 0) return value;
  return std::nullopt;
}

std::optional<Decimal> positive_capital(const std::optional<Decimal>& value) {
  if (value && *value > Decimal(0)) return value;
  return std::nullopt;
}

bool is_custom_target_mode(const QString& mode) {
  const QString text = mode.trimmed();
  return text == QStringLiteral("自定义") || text == QStringLiteral("自定义目标") ||
         text == QStringLiteral("自定义收益目标") || text == QLatin1String("custom");
}

}  // namespace scheme_multiplier_rules
