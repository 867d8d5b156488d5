/*
 * Derives three window lengths, recent, main and long, from a chart's theoretical period. The
 * period becomes a hit probability, the probability picks a tier, and each window is sized to hold
 * a set number of expected hits. The results are then put in order and cut to the history at hand.
 * The draw frequency is resolved along the way and stored in the profile, but it does not change
 * the window lengths.
 */
#include "数据模块/ai_scoring_window_policy.h"

#include "common/py_math.h"
#include "common/utf8.h"
#include "数据模块/彩票开奖配置.h"

#include <algorithm>
#include <cmath>

namespace {

// 0 stands for "unknown" here, whether the lottery has no entry or its interval is not positive,
// so the caller goes on to the keywords.
int 配置频率(const QString& code) {
  const auto* entry = 查找彩票配置(code);
  return entry && entry->开奖频率秒 > 0 ? entry->开奖频率秒 : 0;
}

// Integer ceiling for non-negative x: 41 gives 50, while 40 stays 40.
long long 向上取十(long long x) { return (x + 9) / 10 * 10; }

// ⌈k / p⌉ at least `floor`, rounded up to a multiple of 10.
long long 目标(double k, double p, long long floor) {
  // k is the number of hits to expect in the window, so k / p is the issues needed: 18 hits at p =
  // 0.1 take 180 issues. `floor` applies before the rounding to tens.
  return 向上取十(std::max(floor, static_cast<long long>(std::ceil(k / p))));
}

}  // namespace

nlohmann::ordered_json AIScoringWindowProfile::to_dict() const {
  nlohmann::ordered_json out;
  out["mode"] = utf8::from_qstring(mode);
  out["frequency_seconds"] = frequency_seconds;
  out["available_periods"] = available_periods;
  out["recent_periods"] = recent_periods;
  out["main_periods"] = main_periods;
  out["long_periods"] = long_periods;
  out["is_high_frequency"] = is_high_frequency;
  out["theoretical_period"] = theoretical_period;
  return out;
}

// Leaves out the available count and the theoretical period: profiles that end up with equal
// windows, mode and frequency share one signature.
std::tuple<QString, QString, int, int, int, int> AIScoringWindowProfile::cache_signature() const {
  return {QStringLiteral("科学三窗口V2"),
          mode,
          frequency_seconds,
          recent_periods,
          main_periods,
          long_periods};
}

int AIScoringWindowPolicy::resolve_frequency_seconds(const QString& code, const QString& name,
                                                     int seconds) const {
  if (seconds > 0) return seconds;
  if (const int configured = 配置频率(code); configured > 0) return configured;
  const QString text = (code + u' ' + name).toLower();
  // The five-minute words must be tried first: "5minute" contains both "5min" and "minute" and
  // would otherwise count as 60 seconds.
  for (const char* word : {"五分彩", "五分", "5分钟", "5min"}) {
    if (text.contains(QString::fromUtf8(word))) return 300;
  }
  for (const char* word : {"分分彩", "一分", "1分钟", "1min", "minute", "ffc"}) {
    if (text.contains(QString::fromUtf8(word))) return 60;
  }
  return 0;
}

AIScoringWindowProfile AIScoringWindowPolicy::build_profile(const QString& code,
                                                            const QString& name, double period,
                                                            long long available,
                                                            int seconds) const {
  AIScoringWindowProfile profile;
  profile.mode = QStringLiteral("按玩法理论概率动态");
  profile.available_periods =
      static_cast<int>(std::clamp<long long>(available, 0, MAX_HISTORY_PERIODS));
  // An unusable period falls back to 10, and one below 1 is lifted just above 1, which keeps the
  // division below defined.
  const double normalised =
      !std::isfinite(period) || period <= 0 ? 10.0 : std::max(1.000001, period);
  profile.theoretical_period = normalised;
  profile.frequency_seconds = resolve_frequency_seconds(code, name, seconds);
  profile.is_high_frequency = is_high_frequency(profile.frequency_seconds);

  // A one-digit chart's period is 10.000000000000002 in doubles; a period
  // within floating error of a whole number counts as that number here, or
  // every ceiling below would step one window too far.
  const double p = std::clamp(1.0 / py_math::round_half_even(normalised, 9), 0.000001, 0.999999);
  // With period 10, p is 0.1 and the third tier gives 60, 180 and 480 issues; with period 2, p is
  // 0.5 and the first gives 20, 50 and 120.
  long long recent = 0, main = 0, longest = 0;
  if (p >= 0.48) {
    recent = 目标(8, p, 20), main = 目标(24, p, 50), longest = 目标(60, p, 120);
  } else if (p >= 0.18) {
    recent = 目标(8, p, 20), main = 目标(24, p, 60), longest = 目标(72, p, 180);
  } else if (p >= 0.06) {
    recent = 目标(6, p, 60), main = 目标(18, p, 180), longest = 目标(48, p, 480);
  } else {
    recent = 目标(6, p, 120), main = 目标(18, p, 360), longest = 目标(48, p, 960);
  }
  recent = std::clamp<long long>(recent, 8, MAX_HISTORY_PERIODS);
  main = std::clamp<long long>(main, 20, MAX_HISTORY_PERIODS);
  longest = std::clamp<long long>(longest, 60, MAX_HISTORY_PERIODS);
  // Restores recent ≤ main ≤ long after the separate clamps, working down from the longest.
  longest = std::min<long long>(MAX_HISTORY_PERIODS, std::max({longest, main, recent}));
  main = std::min(longest, std::max(main, recent));
  recent = std::min(main, recent);
  // Short history may make windows equal: 60/180/480 with 100 issues available becomes 60/100/100,
  // and no history gives three zeros.
  profile.recent_periods = static_cast<int>(std::min<long long>(recent, profile.available_periods));
  profile.main_periods = static_cast<int>(std::min<long long>(main, profile.available_periods));
  profile.long_periods = static_cast<int>(std::min<long long>(longest, profile.available_periods));
  return profile;
}
