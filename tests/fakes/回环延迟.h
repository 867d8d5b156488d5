#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A fake's answer delays: each lasts its time, or ends at once when the fake
// stops, so that stopping never waits a delay out.
class 回环延迟 {
 public:
  void 等待(int ms) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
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
