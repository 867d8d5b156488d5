#pragma once

#include <QString>

#include <optional>
#include <utility>

// How far back a selection rule is checked walk-forward: the window length
// by draw frequency, path and strategy, a caller's cap on it, and the name
// the check is shown under.
class PlanValidationWindow {
 public:
  static int limit(bool direct, int frequency_seconds, const QString& analysis_strategy);
  static int apply_limit_override(int limit, std::optional<int> override_limit, bool direct);
  static bool is_high_frequency(int frequency_seconds);
  static QString name(const QString& base_name, int frequency_seconds);
  static std::optional<std::pair<int, int>> formula_bounds(
      int total_periods, int frequency_seconds, const QString& analysis_strategy,
      std::optional<int> validation_limit_override);
};
