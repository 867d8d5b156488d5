/*
 * Turns a lottery's draw frequency and a point in time into waiting times for the latest-draw
 * check. The hot-window test is the base: the check interval depends on it, and the minimum gap
 * between requests uses both.
 */
#include "界面模块/主窗口/开奖同步节奏计算.h"

#include "界面模块/主窗口/开奖同步窗口.h"
#include "网络数据平台/realtime_draw_schedule.h"

#include <algorithm>
#include <cmath>

namespace 开奖同步节奏计算 {

bool 是否处于开奖热窗口(const QString& 彩种代码, std::optional<double> 时间) {
  const int frequency = 开奖同步::读取彩种开奖频率秒(彩种代码);
  if (frequency <= 0 || frequency > 300) {
    return false;
  }
  const double now = 时间.value_or(realtime_draw_schedule::current_timestamp());
  realtime_draw_schedule::RealtimeDrawOptions options;
  options.current_timestamp = now;
  options.hot_before_seconds = 开奖热窗口提前秒;
  options.hot_after_seconds = 开奖热窗口延后秒;
  const auto state = realtime_draw_schedule::read_realtime_draw_state(彩种代码, frequency, options);
  if (state.has_schedule) {
    return state.is_hot_window;
  }
  // Without a schedule, draws are taken to fall on multiples of the frequency in Unix time. At 300
  // s, position 20 is hot (20 <= 35), 298 is hot (2 <= 3) and 100 is not.
  const double position = std::fmod(now, static_cast<double>(frequency));
  return position <= 开奖热窗口延后秒 || (position > 0 && frequency - position <= 开奖热窗口提前秒);
}

int 实时同步间隔毫秒(const QString& 彩种代码, std::optional<double> 时间) {
  const int frequency = 开奖同步::读取彩种开奖频率秒(彩种代码);
  if (frequency <= 0) {
    return 实时检查间隔毫秒;
  }
  if (frequency > 300) {
    return 实时低频检查间隔毫秒;
  }
  return 是否处于开奖热窗口(彩种代码, 时间) ? 实时最小检查间隔毫秒 : 实时高频常规检查间隔毫秒;
}

int 最新同步最小间隔秒(const QString& 彩种代码, std::optional<double> 时间) {
  if (是否处于开奖热窗口(彩种代码, 时间)) {
    return 1;
  }
  const int seconds = 实时同步间隔毫秒(彩种代码, 时间) / 1000;
  // A gap of 80% lets a slightly early check through: 3 s gives 2.4, cut to 2; 300 s gives 240.
  return std::max(1, static_cast<int>(0.8 * seconds));
}

}  // namespace 开奖同步节奏计算
