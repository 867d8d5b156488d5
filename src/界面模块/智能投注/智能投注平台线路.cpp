/*
 * Counts how many samples in a row named the same faster line, and tests the conditions under
 * which an automatic move may happen now.
 */
#include "界面模块/智能投注/智能投注平台线路.h"

#include <algorithm>

void SmartBettingAutoLineCandidate::记录(const QString& best_line_id) {
  if (best_line_id.isEmpty()) {
    重置();
    return;
  }
  if (best_line_id == m_line) {
    m_streak = std::min(所需样本, m_streak + 1);
  } else {
    m_line = best_line_id;
    m_streak = 1;
  }
}

void SmartBettingAutoLineCandidate::重置() {
  m_line.clear();
  m_streak = 0;
}

QString SmartBettingAutoLineCandidate::期望线路() const {
  return m_streak >= 所需样本 - 1 ? m_line : QString();
}

bool smart_betting_auto_line_switch_is_safe(const SmartBettingAutoLineSafety& s) {
  if (s.disposing || s.line_fixed_by_user || s.submit_in_flight || s.order_query_in_flight) {
    return false;
  }
  if (s.last_auto_switch && s.now - *s.last_auto_switch < kAutoLineCooldownSeconds) return false;
  if (!s.real_run) return true;
  if (!s.issue_of_logged_platform || !s.remain_seconds) return false;
  if (s.sale_open && !*s.sale_open) return false;
  // With a guard of 3 seconds the limit is max(12, 8) = 12, so 13 must remain; a guard of 10
  // raises it to 15.
  return *s.remain_seconds > std::max(kAutoLineSafeRemainSeconds, s.submit_guard_seconds + 5);
}
