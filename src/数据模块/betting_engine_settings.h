#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

// The settings the smart betting page gives the betting engine: the global
// multiple correction, the bet delay, and the pacing of background number
// regeneration read from the environment.
namespace betting_engine_settings {

using json = nlohmann::ordered_json;

enum class CorrectionMode { Multiply, Divide };

struct MultiplierCorrection {
  bool enabled = false;
  CorrectionMode mode = CorrectionMode::Multiply;
  std::int64_t factor = 1;

  // "除", "/" and "÷" divide; any other text multiplies. The factor is read
  // as a whole number (missing: 1, fractions cut) and at least 1.
  static MultiplierCorrection from_values(bool enabled, const QString& mode, const json& factor);

  // The executed multiple of a strategy multiple (missing or 0 read as 1).
  std::int64_t execution_multiplier(const json& strategy_multiplier) const;
  std::int64_t execution_multiplier(std::int64_t strategy_multiplier) const;
  // "×2" when the correction changed the multiple, else empty.
  QString adjustment_text(std::int64_t strategy_multiplier,
                          std::int64_t execution_multiplier) const;
  QString mode_text() const;
};

inline constexpr int MAX_BET_DELAY_SECONDS = 120;
// Whole seconds 0..120; fractions cut, unreadable values 0.
int bet_delay_seconds(const json& value);

// Seconds before a background regeneration computes: 0.35 when unset or
// unreadable, within 0..2.
double regeneration_delay_seconds(const std::optional<QString>& text);
// The scheduling hint while it computes: 0.001 when unset or unreadable,
// within 0.0005..0.01. This runtime preempts threads itself, so the engine
// only reads it for the log.
double regeneration_switch_interval_seconds(const std::optional<QString>& text);

// The retry delay after the n-th failed regeneration in a row: 500, 1000,
// 2000, 4000, then 5000 ms.
int regeneration_retry_delay_ms(int retry_count);

}  // namespace betting_engine_settings
