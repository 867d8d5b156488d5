#pragma once

// The page's seven timers; all made stopped by the interface set-up.
enum class SmartBettingTimer {
  账户余额,
  余额事件,
  期号倒计时,
  开奖脉冲,
  线路测速,
  订单状态,
  资源监测,
};
inline constexpr int SMART_BETTING_TIMER_COUNT = 7;
