#pragma once

#include "common/decimal.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// The state formulas of the target-hits and the Fibonacci multiplier methods,
// shared by the calculator, the scheme preview and the betting engine so that
// all of them advance the methods the same way.
namespace scientific_betting_core {

inline const QString TARGET_HITS_METHOD = QStringLiteral("目标命中倍投");
inline const QString LEGACY_TARGET_HITS_METHOD = QStringLiteral("M中N倍投");
inline const QString FIBONACCI_METHOD = QStringLiteral("斐波那契倍投");

struct TargetHitsConfig {
  Decimal base_cost;      // the whole order at multiple 1
  Decimal single_bonus;   // one hit's payout at multiple 1
  int target_hits = 1;    // 1..1000
  Decimal target_profit;  // >= 0
};

struct TargetHitsExecution {
  Decimal theoretical_multiplier;  // 0.001
  std::int64_t multiplier = 1;
  Decimal current_stake;  // 0.001
  Decimal payout;         // 0.001
  int remaining_hits = 0;
};

enum class FibonacciAction { 前进, 后退, 不动, 归零 };

// The method name with blanks trimmed; the older target-hits name is read as
// the current one.
QString normalize_scientific_method(const QString& value);
std::int64_t ceil_positive(const Decimal& value);

TargetHitsConfig build_target_hits_config(const nlohmann::ordered_json& params,
                                          const Decimal& base_cost, const Decimal& single_bonus);
std::optional<TargetHitsExecution> calculate_target_hits_execution(
    const TargetHitsConfig& config, std::int64_t hit_count, const Decimal& cumulative_profit,
    std::int64_t minimum_multiplier = 1);
bool target_hits_completed(const TargetHitsConfig& config, std::int64_t hit_count);

// 1, 1, 2, 3, 5, …; an index below 1 counts as 1.
std::int64_t fibonacci_value(std::int64_t index);
// "前进"/"后退"/"不动"/"归零" or the English aliases (any case); else `fallback`.
FibonacciAction normalize_fibonacci_action(const nlohmann::ordered_json& value,
                                           FibonacciAction fallback);
QString fibonacci_action_text(FibonacciAction action);
// Steps are read as an integer (0 or unreadable → 1) and clamped to 1..60.
std::int64_t next_fibonacci_index(std::int64_t current, FibonacciAction action,
                                  const nlohmann::ordered_json& steps);

}  // namespace scientific_betting_core
