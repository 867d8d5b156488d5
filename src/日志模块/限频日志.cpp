/*
 * Decides under the lock whether a warning is due, then writes it after the lock is released, so
 * slow log output does not hold up other callers.
 */
#include "日志模块/限频日志.h"

#include "common/时钟工具.h"

namespace 限频日志_内部 {

// A kind that has been quiet this long is forgotten, so the table stays small.
constexpr int 遗忘倍数 = 10;

}  // namespace 限频日志_内部

bool 限频日志::警告(const 日志器& logger, const std::string& 文本) {
  if (!logger) {
    return false;
  }
  const double now = 时钟::单调秒();
  int left_out = 0;
  {
    const std::lock_guard lock(m_mutex);
    for (auto it = m_seen.begin(); it != m_seen.end();) {
      // Kinds with left-out repeats are kept however old, since their count is still to be
      // reported.
      const bool stale = now - it->second.上次写入 >= m_interval * 限频日志_内部::遗忘倍数 &&
                         it->second.略去次数 == 0;
      it = stale ? m_seen.erase(it) : std::next(it);
    }
    const std::string key = logger->name() + '\n' + 文本;
    const auto found = m_seen.find(key);
    // At 60 s: written at 0, counted at 20 and 40, written at 60 with 2 left out.
    if (found != m_seen.end() && now - found->second.上次写入 < m_interval) {
      ++found->second.略去次数;
      return false;
    }
    if (found != m_seen.end()) {
      left_out = found->second.略去次数;
    }
    m_seen[key] = 记录{now, 0};
  }
  if (left_out > 0) {
    logger->warn("{}（此前{}秒内同样的警告另有{}次未重复记录）", 文本, static_cast<int>(m_interval),
                 left_out);
  } else {
    logger->warn("{}", 文本);
  }
  return true;
}
