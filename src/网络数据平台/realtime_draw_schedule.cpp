/*
 * Places a moment on a lottery's draw grid, which restarts at each Beijing midnight, and derives
 * the neighbouring draws, the issue expected, the hot and collect windows and a polling interval.
 * The text overload only parses the interval and hands over to the integer one. That one turns the
 * moment into wall-clock milliseconds, does all grid work on integers and converts back to
 * QDateTime for the result. Nothing is kept between calls; the clock is read only when the options
 * give no usable moment.
 */
#include "网络数据平台/realtime_draw_schedule.h"

#include "common/py_math.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace realtime_draw_schedule {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86400 * kMsPerSecond;
constexpr std::int64_t kBeijingOffsetMs = BEIJING_TZ_OFFSET_SECONDS * kMsPerSecond;
// Longest interval in seconds, five minutes, that still gets a schedule.
constexpr std::int64_t kMaxScheduledInterval = 300;

// Moments are kept as Beijing wall-clock milliseconds since 1970-01-01 00:00 (wall),
// so midnight and the grid are plain integer arithmetic, exact to the millisecond.
std::int64_t beijing_wall_ms(const RealtimeDrawOptions& options) {
  // The bound rejects NaN, infinities and values that are already milliseconds, about 1.7e12
  // today, and keeps the product well inside 64 bits. A rejected value falls through to
  // current_time and then to the clock.
  if (options.current_timestamp && std::abs(*options.current_timestamp) < 1e12) {
    return std::llround(*options.current_timestamp * 1000.0) + kBeijingOffsetMs;
  }
  if (options.current_time && options.current_time->isValid()) {
    const QDateTime& time = *options.current_time;
    if (time.timeSpec() == Qt::LocalTime) {
      // No zone given: the wall clock is Beijing time as it stands.
      return QDateTime(time.date(), time.time(), Qt::UTC).toMSecsSinceEpoch();
    }
    // Any other time spec names a real instant, so it is shifted to Beijing wall time.
    return time.toMSecsSinceEpoch() + kBeijingOffsetMs;
  }
  return 时钟::现在UTC().toMSecsSinceEpoch() + kBeijingOffsetMs;
}

// Undoes the shift of beijing_wall_ms and tags the result with the Beijing offset, so it prints
// the same wall clock on any machine.
QDateTime to_beijing_time(std::int64_t wall_ms) {
  return QDateTime::fromMSecsSinceEpoch(wall_ms - kBeijingOffsetMs, Qt::OffsetFromUTC,
                                        BEIJING_TZ_OFFSET_SECONDS);
}

QDate wall_date(std::int64_t day_index) { return QDate(1970, 1, 1).addDays(day_index); }

// The issue drawn at `previous_draw_ms`: a draw in the first interval after midnight
// closes the previous day as its last period.
QString expected_issue_for(const QString& code, std::int64_t interval_seconds,
                           std::int64_t previous_draw_ms) {
  // Without a daily rule the issue stays empty, but the caller still reports the draw times.
  const auto rule = issue_sequence::get_daily_period_issue_rule(code);
  if (!rule) {
    return {};
  }
  const std::int64_t whole_seconds = py_math::floor_div(previous_draw_ms, kMsPerSecond);
  // Floor division keeps seconds_of_day between 0 and 86399 even before 1970, where plain division
  // would round towards zero.
  std::int64_t day_index = py_math::floor_div(whole_seconds, 86400);
  const std::int64_t seconds_of_day = whole_seconds - day_index * 86400;
  std::int64_t period = 0;
  // With an interval of 300, a draw at 00:00:03 is 3 seconds into the day and becomes the last
  // period of the day before. One at 00:05:03 gives 303 / 300 = 1, the first period; the division
  // drops the three-second stamp.
  if (seconds_of_day < interval_seconds) {
    day_index -= 1;
    period = rule->periods_per_day;
  } else {
    period = seconds_of_day / interval_seconds;
  }
  // Guards against an interval that does not fit the rule: 30 seconds against 1440 periods a day
  // gives period 1500 at 12:30:00, so no issue is named.
  if (period < 1 || period > rule->periods_per_day) {
    return {};
  }
  return issue_sequence::format_daily_period_issue(wall_date(day_index), period,
                                                   rule->period_width);
}

// Polls fastest right after the draw: 1 second up to and including 5 seconds, 2 up to 20, then 3.
// Outside the collect window it returns 0.
std::int64_t suggested_interval(bool collect, double seconds_after) {
  if (!collect) {
    return 0;
  }
  if (seconds_after <= 5) {
    return 1;
  }
  return seconds_after <= 20 ? 2 : 3;
}

QString format_optional_time(const std::optional<QDateTime>& time) {
  return time ? 时钟::格式化(*time) : QString();
}

}  // namespace

int draw_second_for(const QString& lottery_code) {
  // These sources stamp a draw three seconds after its grid point.
  static constexpr std::u16string_view third_second_codes[] = {
      u"trx_30s",  u"trx_ffc", u"trx_3fc", u"trx_5fc",
      u"hash_ffc", u"bnb_ffc", u"bnb_3fc", u"bnb_5fc",
  };
  // A view into lottery_code, so trimming allocates nothing; the comparison below is
  // case-sensitive.
  const QStringView code = QStringView(lottery_code).trimmed();
  const std::u16string_view key(code.utf16(), static_cast<std::size_t>(code.size()));
  const bool third = std::find(std::begin(third_second_codes), std::end(third_second_codes), key) !=
                     std::end(third_second_codes);
  return std::clamp(third ? 3 : 0, 0, 59);
}

nlohmann::ordered_json RealtimeDrawState::to_api_dict() const {
  nlohmann::ordered_json dict;
  dict["lottery_code"] = lottery_code.toStdString();
  dict["interval_seconds"] = interval_seconds;
  dict["has_schedule"] = has_schedule;
  dict["expected_issue"] = expected_issue.toStdString();
  dict["previous_draw_time"] = format_optional_time(previous_draw_time).toStdString();
  dict["next_draw_time"] = format_optional_time(next_draw_time).toStdString();
  // Three decimals match the millisecond resolution and hide binary fractions in the output.
  dict["seconds_after_draw"] = py_math::round_half_even(seconds_after_draw, 3);
  dict["seconds_until_next_draw"] = py_math::round_half_even(seconds_until_next_draw, 3);
  dict["is_hot_window"] = is_hot_window;
  dict["is_collect_window"] = is_collect_window;
  dict["suggested_min_interval_seconds"] = suggested_min_interval_seconds;
  dict["status"] = status.toStdString();
  return dict;
}

RealtimeDrawState read_realtime_draw_state(const QString& lottery_code,
                                           std::int64_t interval_seconds,
                                           const RealtimeDrawOptions& options) {
  RealtimeDrawState state;
  state.lottery_code = lottery_code.trimmed();
  // A negative interval counts as none and ends in the early return below, which also keeps zero
  // away from the divisions.
  state.interval_seconds = std::max<std::int64_t>(0, interval_seconds);
  if (state.interval_seconds == 0 || state.interval_seconds > kMaxScheduledInterval) {
    state.status = QStringLiteral("非高频彩或未配置开奖间隔");
    return state;
  }
  const std::int64_t interval_ms = state.interval_seconds * kMsPerSecond;
  const std::int64_t moment = beijing_wall_ms(options);
  const std::int64_t midnight = py_math::floor_div(moment, kMsPerDay) * kMsPerDay;
  // Integer division rounds down to the grid: at 10:07:12 with 300 seconds, the slot starts at
  // 10:05:00.
  const std::int64_t slot_start = (moment - midnight) / interval_ms * interval_ms;
  std::int64_t previous =
      midnight + slot_start + draw_second_for(state.lottery_code) * kMsPerSecond;
  // The slot has begun but its draw second may still lie ahead. For trx_5fc at 10:05:01 the draw
  // would be 10:05:03, so the previous one is 10:00:03. One step back is enough as long as the
  // draw second does not exceed the interval.
  if (previous > moment) {
    previous -= interval_ms;  // may reach back into the previous day
  }
  const std::int64_t next = previous + interval_ms;

  state.has_schedule = true;
  state.previous_draw_time = to_beijing_time(previous);
  state.next_draw_time = to_beijing_time(next);
  // Converted to double before dividing, so milliseconds survive as fractions. For trx_5fc at
  // 10:07:12, 129 seconds have passed and 171 remain.
  state.seconds_after_draw = static_cast<double>(moment - previous) / kMsPerSecond;
  state.seconds_until_next_draw = static_cast<double>(next - moment) / kMsPerSecond;
  // Hot on either side of a draw, both limits included.
  state.is_hot_window = state.seconds_after_draw <= options.hot_after_seconds ||
                        state.seconds_until_next_draw <= options.hot_before_seconds;
  state.is_collect_window =
      state.seconds_after_draw >= 0 && state.seconds_after_draw <= options.collect_after_seconds;
  // Takes the previous draw, not the next one: this is the issue that should be arriving now.
  state.expected_issue = expected_issue_for(state.lottery_code, state.interval_seconds, previous);
  state.suggested_min_interval_seconds =
      suggested_interval(state.is_collect_window, state.seconds_after_draw);

  // Tested first because the moments after a draw can be in both windows, and waiting for the
  // result matters more than preparing.
  if (state.is_collect_window) {
    state.status = state.expected_issue.isEmpty()
                       ? QStringLiteral("开奖后追新窗口")
                       : QStringLiteral("开奖后追新窗口，等待 %1 入库").arg(state.expected_issue);
  } else if (state.is_hot_window && state.seconds_until_next_draw > 0) {
    state.status = QStringLiteral("开奖前准备窗口");
  } else {
    state.status = QStringLiteral("等待下一期开奖");
  }
  return state;
}

RealtimeDrawState read_realtime_draw_state(const QString& lottery_code,
                                           const QString& interval_seconds,
                                           const RealtimeDrawOptions& options) {
  const QString text = interval_seconds.trimmed();
  bool ok = false;
  std::int64_t interval = text.toLongLong(&ok);
  // Falls back to a decimal reading, truncated: 60.0 gives 60 and 59.9 gives 59. Unreadable,
  // non-finite or huge values become 0, which yields a state without a schedule; the range check
  // also keeps the cast defined.
  if (!ok) {
    const double value = text.toDouble(&ok);
    interval =
        ok && std::isfinite(value) && std::abs(value) < 1e15 ? static_cast<std::int64_t>(value) : 0;
  }
  return read_realtime_draw_state(lottery_code, interval, options);
}

// Seconds with a millisecond fraction, the unit beijing_wall_ms expects in
// options.current_timestamp.
double current_timestamp() {
  return static_cast<double>(时钟::现在UTC().toMSecsSinceEpoch()) / kMsPerSecond;
}

}  // namespace realtime_draw_schedule
