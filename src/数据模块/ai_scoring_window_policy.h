#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <tuple>

// How many of a chart's newest issues the rule scorer reads at three depths.
struct AIScoringWindowProfile {
  QString mode;
  int frequency_seconds = 0;
  int available_periods = 0;
  int recent_periods = 0;
  int main_periods = 0;
  int long_periods = 0;
  bool is_high_frequency = false;
  double theoretical_period = 10.0;

  bool operator==(const AIScoringWindowProfile&) const = default;
  nlohmann::ordered_json to_dict() const;
  std::tuple<QString, QString, int, int, int, int> cache_signature() const;
};

// Windows stretch with the chart's hit probability, so that every layer holds
// enough expected hits. Stateless; safe from any thread.
class AIScoringWindowPolicy {
 public:
  static constexpr int HIGH_FREQUENCY_MAX_SECONDS = 300;
  static constexpr int MAX_HISTORY_PERIODS = 10000;

  // An explicit interval above 0, else the lottery configuration, else the
  // keywords of code and name, else 0.
  int resolve_frequency_seconds(const QString& lottery_code, const QString& lottery_name = {},
                                int frequency_seconds = 0) const;
  AIScoringWindowProfile build_profile(const QString& lottery_code, const QString& lottery_name,
                                       double theoretical_period, long long available_periods,
                                       int frequency_seconds = 0) const;

  static bool is_high_frequency(int frequency_seconds) {
    return frequency_seconds > 0 && frequency_seconds <= HIGH_FREQUENCY_MAX_SECONDS;
  }
};

using AI评分窗口策略 = AIScoringWindowPolicy;
