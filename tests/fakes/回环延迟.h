#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A fake's answer delays: each lasts its time, or ends at once when the fake
// stops, so that stopping never waits a delay out. An answer held 直到停止
// never comes while the client waits: only its own timeout ends the request,
// however slowly a loaded machine runs either side.
class 回环延迟 {
 public:
  static constexpr int 直到停止 = -1;
  void 等待(int ms) {
    std::unique_lock lock(m_mutex);
    const auto stopping = [this] { return m_stopping; };
    if (ms == 直到停止) {
      m_wake.wait(lock, stopping);
    } else {
      m_wake.wait_for(lock, std::chrono::milliseconds(ms), stopping);
    }
  }
  void 停止() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
};
