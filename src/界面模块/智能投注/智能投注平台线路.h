#pragma once

#include <QString>

#include <optional>

// The rule of the automatic line move: a clearly faster line must win two
// counting measurements in a row, and the moment must not touch an order.

// The faster line the counting measurements saw and how many in a row (0..2).
class SmartBettingAutoLineCandidate {
 public:
  static constexpr int 所需样本 = 2;

  // A counting sample names `best`; a sample that does not count forgets.
  void 记录(const QString& best_line_id);
  void 重置();
  const QString& 线路() const { return m_line; }
  int 连续次数() const { return m_streak; }
  // The line a periodic measurement may move to now; empty: none yet.
  QString 期望线路() const;

 private:
  QString m_line;
  int m_streak = 0;
};

// What the safety test looks at, gathered by the session at that moment.
struct SmartBettingAutoLineSafety {
  bool disposing = false;
  bool line_fixed_by_user = false;
  bool submit_in_flight = false;           // a submit task or merged bets waiting
  bool order_query_in_flight = false;      // an order-status task
  std::optional<double> last_auto_switch;  // monotonic seconds
  double now = 0.0;
  bool real_run = false;
  // During a real run: the cached issue of the logged-in platform.
  bool issue_of_logged_platform = false;
  std::optional<bool> sale_open;
  std::optional<qint64> remain_seconds;
  int submit_guard_seconds = 3;
};

inline constexpr double kAutoLineCooldownSeconds = 180.0;
inline constexpr int kAutoLineSafeRemainSeconds = 12;

bool smart_betting_auto_line_switch_is_safe(const SmartBettingAutoLineSafety& safety);
