/*
 * Keeps start closures in a first-in, first-out queue and releases them while fewer than the limit
 * are running. A submitted task enters through 排队 and may start before that call returns; its end
 * reaches 结束一个, which frees the slot and starts the next in line. The queue and the counters have
 * no lock, so these calls belong on the GUI thread.
 */
#include "界面模块/智能投注/智能投注平台任务池.h"

#include <algorithm>

SmartBettingPlatformTaskPool& SmartBettingPlatformTaskPool::共享() {
  // Never destroyed: a task still running at exit must find its pool.
  static auto* pool = new SmartBettingPlatformTaskPool(默认并发);
  return *pool;
}

SmartBettingPlatformTaskPool::SmartBettingPlatformTaskPool(int limit)
    : m_limit(std::max(1, limit)),
      m_anchor(std::make_unique<QObject>()),
      m_self(std::make_shared<SmartBettingPlatformTaskPool*>(this)) {}

// Results of tasks still running go to the anchor, which goes with the pool:
// they are dropped.
SmartBettingPlatformTaskPool::~SmartBettingPlatformTaskPool() = default;

bool SmartBettingPlatformTaskPool::任务句柄::取消() const {
  // The handle holds only a weak pointer, so cancelling after the pool is gone, or on a default
  // handle, answers false.
  const auto pool = m_pool.lock();
  return pool != nullptr && *pool != nullptr && (*pool)->移除等待(m_id);
}

SmartBettingPlatformTaskPool::任务句柄 SmartBettingPlatformTaskPool::排队(
    std::function<void()> start) {
  const quint64 id = m_next_id++;
  m_waiting.push_back({id, std::move(start)});
  启动等待的();
  return 任务句柄(m_self, id);
}

bool SmartBettingPlatformTaskPool::移除等待(quint64 id) {
  const auto it = std::find_if(m_waiting.begin(), m_waiting.end(),
                               [id](const 条目& entry) { return entry.id == id; });
  if (it == m_waiting.end()) return false;
  m_waiting.erase(it);
  return true;
}

void SmartBettingPlatformTaskPool::启动等待的() {
  while (m_running < m_limit && !m_waiting.empty()) {
    // The entry leaves the queue and takes its slot before start() runs, so a nested call finds
    // the counts already correct.
    条目 next = std::move(m_waiting.front());
    m_waiting.pop_front();
    ++m_running;
    next.start();
  }
}

void SmartBettingPlatformTaskPool::结束一个() {
  m_running = std::max(0, m_running - 1);
  启动等待的();
}
