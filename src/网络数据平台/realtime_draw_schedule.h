#pragma once

#include "common/时钟工具.h"
#include "网络数据平台/issue_sequence.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// Where a high-frequency lottery stands on its Beijing-time draw grid at one moment:
// the last and next theoretical draws, the issue that should be the newest by now,
// and the hot and collect windows. Collectors and the desktop sync share this one
// computation so they agree on the expected issue. Pure; any thread may call it.
namespace realtime_draw_schedule {

using issue_sequence::is_issue_at_or_after;

// Beijing time is UTC+8 without daylight saving; state times carry that offset.
inline constexpr int BEIJING_TZ_OFFSET_SECONDS = 时钟::北京时区偏移秒;

inline const QString kNoScheduleStatus = QStringLiteral("无时间表");

struct RealtimeDrawState {
  QString lottery_code;
  std::int64_t interval_seconds = 0;
  bool has_schedule = false;
  QString expected_issue;
  std::optional<QDateTime> previous_draw_time;
  std::optional<QDateTime> next_draw_time;
  double seconds_after_draw = 0.0;
  double seconds_until_next_draw = 0.0;
  bool is_hot_window = false;
  bool is_collect_window = false;
  std::int64_t suggested_min_interval_seconds = 0;
  QString status = kNoScheduleStatus;

  // Plain mapping for collectors' diagnostics; they add keys of their own.
  nlohmann::ordered_json to_api_dict() const;
  bool operator==(const RealtimeDrawState&) const = default;
};

struct RealtimeDrawOptions {
  // A time with a zone (UTC, an offset, a QTimeZone) is converted to Beijing time;
  // a local-time value counts as Beijing wall-clock time as it stands.
  std::optional<QDateTime> current_time;
  // Unix seconds; wins over current_time. Neither given: now (时钟, replaceable in tests).
  std::optional<double> current_timestamp;
  double hot_before_seconds = 3;
  double hot_after_seconds = 20;
  double collect_after_seconds = 30;
};

// Seconds after each grid point at which the lottery draws (0 to 59).
int draw_second_for(const QString& lottery_code);

RealtimeDrawState read_realtime_draw_state(const QString& lottery_code,
                                           std::int64_t interval_seconds,
                                           const RealtimeDrawOptions& options = {});
// The interval as configuration text: not a number counts as 0 (no schedule).
RealtimeDrawState read_realtime_draw_state(const QString& lottery_code,
                                           const QString& interval_seconds,
                                           const RealtimeDrawOptions& options = {});

// Current Unix time in seconds.
double current_timestamp();

}  // namespace realtime_draw_schedule
