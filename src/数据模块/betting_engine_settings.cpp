/*
 * Turns loosely typed page values and environment text into bounded numbers. Input that cannot be
 * read falls back to a default and the result is then held to its range, so callers get a usable
 * value and no error to handle. JSON values pass through whole_number, environment texts through
 * read_seconds. A correction is normalised once in from_values; execution_multiplier then applies
 * it and adjustment_text describes what it changed.
 */
#include "数据模块/betting_engine_settings.h"

#include "数据模块/betting_values.h"

#include <algorithm>
#include <cmath>

namespace betting_engine_settings {

namespace betting_engine_settings_detail {

std::optional<double> read_seconds(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) {
    return std::nullopt;
  }
  bool ok = false;
  const double value = text->trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Strings are read as a double and cut towards zero, so "2.9" gives 2 and " 3 " gives 3; other
// JSON kinds are left to to_integer.
std::int64_t whole_number(const json& value, std::int64_t fallback) {
  if (value.is_string()) {
    bool ok = false;
    const double number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? static_cast<std::int64_t>(number) : fallback;
  }
  return betting_values::to_integer(value).value_or(fallback);
}

}  // namespace betting_engine_settings_detail

namespace detail = betting_engine_settings_detail;

MultiplierCorrection MultiplierCorrection::from_values(bool enabled, const QString& mode,
                                                       const json& factor) {
  MultiplierCorrection correction;
  correction.enabled = enabled;
  const QString trimmed = mode.trimmed();
  correction.mode = (trimmed == QStringLiteral("除") || trimmed == QStringLiteral("/") ||
                     trimmed == QStringLiteral("÷"))
                        ? CorrectionMode::Divide
                        : CorrectionMode::Multiply;
  // The floor of 1 keeps Divide from dividing by zero: a factor of "0" or "-3" becomes 1, which
  // execution_multiplier treats as no correction.
  correction.factor = std::max<std::int64_t>(1, detail::whole_number(factor, 1));
  return correction;
}

std::int64_t MultiplierCorrection::execution_multiplier(const json& strategy_multiplier) const {
  std::int64_t multiple = detail::whole_number(strategy_multiplier, 1);
  return execution_multiplier(multiple == 0 ? 1 : multiple);
}

std::int64_t MultiplierCorrection::execution_multiplier(std::int64_t strategy_multiplier) const {
  const std::int64_t multiple = std::max<std::int64_t>(1, strategy_multiplier);
  if (!enabled || factor == 1) {
    return multiple;
  }
  if (mode == CorrectionMode::Divide) {
    // Integer division cuts, so 5 / 2 executes 2; the floor turns 1 / 3 = 0 into 1, so dividing
    // never yields an empty bet.
    return std::max<std::int64_t>(1, multiple / factor);
  }
  return multiple * factor;
}

QString MultiplierCorrection::mode_text() const {
  return mode == CorrectionMode::Divide ? QStringLiteral("÷") : QStringLiteral("×");
}

QString MultiplierCorrection::adjustment_text(std::int64_t strategy_multiplier,
                                              std::int64_t execution_multiplier) const {
  // An enabled correction can still leave the multiple as it was: dividing strategy 1 by 3
  // executes 1, and no note is due then.
  if (!enabled || factor <= 1 || strategy_multiplier == execution_multiplier) {
    return {};
  }
  return mode_text() + QString::number(factor);
}

int bet_delay_seconds(const json& value) {
  const std::int64_t seconds = detail::whole_number(value, 0);
  // The clamp comes before the cast so that a large 64-bit value cannot wrap in an int: 500 gives
  // 120, -5 gives 0.
  return static_cast<int>(std::clamp<std::int64_t>(seconds, 0, MAX_BET_DELAY_SECONDS));
}

double regeneration_delay_seconds(const std::optional<QString>& text) {
  return std::clamp(detail::read_seconds(text).value_or(0.35), 0.0, 2.0);
}

double regeneration_switch_interval_seconds(const std::optional<QString>& text) {
  return std::clamp(detail::read_seconds(text).value_or(0.001), 0.0005, 0.01);
}

int regeneration_retry_delay_ms(int retry_count) {
  // Bounding the exponent keeps the shift valid for long failure runs. Retry 1 gives 500 * 1,
  // retry 4 gives 500 * 8 = 4000, and from retry 5 on 500 * 16 = 8000 is cut to 5000.
  const int exponent = std::clamp(retry_count - 1, 0, 4);
  return std::min(5000, 500 * (1 << exponent));
}

}  // namespace betting_engine_settings
