#include "common/取消令牌.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <map>
#include <utility>

struct 取消令牌::登记::状态 {
  std::atomic<bool> cancelled{false};
  // Guards the actions and serialises running them against unregistering,
  // so an action never runs after its handle is gone. Recursive: an action
  // may drop its own handle.
  QRecursiveMutex mutex;
  std::map<quint64, std::function<void()>> actions;
  quint64 next_id = 1;
};

取消令牌::取消令牌() : m_state(std::make_shared<登记::状态>()) {}

void 取消令牌::请求取消() const {
  QMutexLocker lock(&m_state->mutex);
  if (m_state->cancelled.exchange(true)) {
    return;
  }
  for (auto& [id, action] : m_state->actions) {
    if (action) {
      action();
    }
  }
}

bool 取消令牌::已取消() const noexcept { return m_state->cancelled.load(); }

const std::atomic<bool>* 取消令牌::标志() const noexcept { return &m_state->cancelled; }

取消令牌::登记 取消令牌::在取消时(std::function<void()> action) const {
  登记 handle;
  QMutexLocker lock(&m_state->mutex);
  if (m_state->cancelled.load()) {
    if (action) {
      action();
    }
    return handle;
  }
  handle.m_state = m_state;
  handle.m_id = m_state->next_id++;
  m_state->actions.emplace(handle.m_id, std::move(action));
  return handle;
}

const 取消令牌& 取消令牌::永不取消() {
  // Never destroyed: work still winding down during exit may poll it.
  static const 取消令牌* token = new 取消令牌();
  return *token;
}

取消令牌::登记::登记(登记&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

取消令牌::登记& 取消令牌::登记::operator=(登记&& other) noexcept {
  if (this != &other) {
    撤销();
    m_state = std::move(other.m_state);
    m_id = std::exchange(other.m_id, 0);
  }
  return *this;
}

取消令牌::登记::~登记() { 撤销(); }

void 取消令牌::登记::撤销() noexcept {
  if (!m_state) {
    return;
  }
  QMutexLocker lock(&m_state->mutex);
  m_state->actions.erase(m_id);
  lock.unlock();
  m_state.reset();
}
