#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// One step of a scheme's money-management method after a judged bet: whether
// the betting round is over and, when it is not, the strategy multiple the
// next bet takes (left in the state's `current_multiplier`). The judging step
// has already booked the result's counters and strategy profit.
namespace betting_multiplier_advance {

using betting_engine_records::PushStaticRow;
using betting_engine_records::SchemeRuntimeState;
using betting_scheme::BettingScheme;

inline constexpr std::int64_t kMaxStrategyMultiplier = 99'999;

// The multiple for the current state. A calculator method whose calculator
// gives no answer bets nothing: the multiple is 1 and the reason tells the
// round boundary why the round cannot go on.
struct StrategyMultiplier {
  std::int64_t multiplier = 1;
  QString boundary_reason;
  bool executable() const { return boundary_reason.isEmpty(); }
};

struct StrategyStep {
  bool round_over = false;
  // Not empty when the next multiple could not be computed: the round ends
  // at the boundary with this reason instead of betting at 1×.
  QString boundary_reason;
};

// The reason a calculator method's round cannot go on when its calculator
// has no answer; empty for the other methods.
QString calculator_unavailable_reason(const QString& method);

StrategyMultiplier calculate_next_multiplier(const BettingScheme& scheme,
                                             const SchemeRuntimeState& state);

std::int64_t multiplier_from_table(const SchemeRuntimeState& state);
std::int64_t multiplier_advanced(const SchemeRuntimeState& state);
// No value when the calculator has no answer; else held to 1..99999.
std::optional<std::int64_t> multiplier_hit_rate(const BettingScheme& scheme,
                                                const SchemeRuntimeState& state);
std::optional<std::int64_t> multiplier_middle_recovery(const BettingScheme& scheme,
                                                       const SchemeRuntimeState& state);
std::optional<std::int64_t> multiplier_target_hits(const BettingScheme& scheme,
                                                   const SchemeRuntimeState& state);
std::optional<std::int64_t> multiplier_layered(const BettingScheme& scheme,
                                               const SchemeRuntimeState& state);
std::optional<std::int64_t> multiplier_push_wave(const BettingScheme& scheme,
                                                 const SchemeRuntimeState& state);

// Whether the round can no longer reach its goal (asked only for schemes
// with math_stop). `execution_multiple` gives the multiple actually bet for
// a strategy multiple (the engine's global correction).
bool is_mathematically_unreachable(
    const BettingScheme& scheme, const SchemeRuntimeState& state,
    const std::function<std::int64_t(std::int64_t)>& execution_multiple);

// `payout`: the strategy payout of the judged record (only 层进推波 reads it).
StrategyStep advance_strategy_on_hit(const BettingScheme& scheme, SchemeRuntimeState& state,
                                     const std::optional<Decimal>& payout = std::nullopt);
StrategyStep advance_strategy_on_miss(const BettingScheme& scheme, SchemeRuntimeState& state);

StrategyStep advance_layered_after_result(const BettingScheme& scheme, SchemeRuntimeState& state,
                                          bool is_hit);
StrategyStep advance_push_wave_after_hit(const BettingScheme& scheme, SchemeRuntimeState& state,
                                         const std::optional<Decimal>& payout);
StrategyStep advance_push_wave_after_miss(const BettingScheme& scheme, SchemeRuntimeState& state);

// The push row of `current_round`, or none.
std::optional<PushStaticRow> push_static_current_row(const SchemeRuntimeState& state);
// Makes row `sequence` current; false when there is no such row.
bool set_push_static_row(SchemeRuntimeState& state, std::int64_t sequence);
// True when the round is over.
bool advance_push_static_on_hit(SchemeRuntimeState& state);
bool advance_push_static_on_miss(SchemeRuntimeState& state);

}  // namespace betting_multiplier_advance
