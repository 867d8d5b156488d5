#pragma once

#include "common/decimal.h"
#include "数据模块/betting_stop.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

// What the multiplier methods that bet at the scheme's own stake tier have in
// common: one period's execution made from an exact multiple, and the
// all-miss path that estimates the capital a cycle may tie up.
namespace scheme_multiplier_rules {

struct SchemeExecution {
  Decimal theoretical_multiplier;  // 0.001
  std::int64_t multiplier = 1;
  Decimal current_stake;  // base cost x multiple, 0.001
  Decimal payout;         // bonus x multiple, 0.001
};

// How a settled result ends a cycle (or does not).
enum class CycleStop { None, Success, MaxPeriods, Unreachable };
// "", "success", "max_periods", "unreachable".
QString cycle_stop_text(CycleStop stop);

struct WorstPath {
  Decimal peak_capital;  // 0.001
  std::int64_t highest_multiplier = 0;
  std::int64_t executed_periods = 0;
  Decimal next_stake;  // 0.001; the stake of the last execution computed
  BettingStop stop_code = BettingStop::None;
};

// The execution for an exact multiple `raw`: nothing when raw is not above 0
// or its multiple does not fit; else multiple = max(1, minimum, ceiling raw).
std::optional<SchemeExecution> execution_for_raw(const Decimal& base_cost,
                                                 const Decimal& single_bonus, const Decimal& raw,
                                                 std::int64_t minimum_multiplier);

// The all-miss walk from `start_completed` settled periods: without a period
// limit it stops after 500 periods ("simulation_limit"). `execution_for`
// gives the next execution after `executed` further misses with profit
// `profit`; `unreachable_after` tells, after a counted miss, whether the goal
// can no longer be reached.
struct AllMissLimits {
  std::int64_t start_completed = 0;
  std::optional<std::int64_t> max_periods;
  std::optional<Decimal> max_capital;
};
WorstPath simulate_all_miss_path(
    const AllMissLimits& limits, const Decimal& start_profit,
    const std::function<std::optional<SchemeExecution>(std::int64_t executed,
                                                       const Decimal& profit)>& execution_for,
    const std::function<bool(std::int64_t completed, std::int64_t executed, const Decimal& profit)>&
        unreachable_after);

// `value` quantized to 0.001, or unchanged when it has too many digits for
// that (such an amount then fails where it is staked, not where it is read).
Decimal to_milli(const Decimal& value);

// Parameter reading shared by the methods' configurations.
// The decimal of the first non-empty key, at least 0; 0 when unreadable.
Decimal non_negative_profit(const nlohmann::ordered_json& params,
                            std::initializer_list<const char*> keys);
// The integer of the first non-empty key, else `fallback` (also when it does
// not read as an integer).
std::int64_t integer_param(const nlohmann::ordered_json& params,
                           std::initializer_list<const char*> keys, std::int64_t fallback);
// A positive limit, else none.
std::optional<std::int64_t> positive_limit(std::optional<std::int64_t> value);
std::optional<Decimal> positive_capital(const std::optional<Decimal>& value);
// "自定义", "自定义目标", "自定义收益目标" or "custom" (trimmed).
bool is_custom_target_mode(const QString& mode);

}  // namespace scheme_multiplier_rules
