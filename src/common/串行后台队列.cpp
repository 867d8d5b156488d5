/*
 * Runs queued jobs one at a time on the shared pool. Adding a job submits a drain task only when
 * none is under way, and that task takes jobs from the front until the queue is empty or closed.
 * The drain holds the state by shared pointer, so it can outlive the queue object.
 */
#include "common/串行后台队列.h"

#include "common/后台任务.h"

#include <algorithm>
#include <utility>

struct 串行后台队列::状态 {
  struct 条目 {
    编号 id;
    std::function<void(const 取消令牌&)> job;
  };
  std::mutex lock;
  std::deque<条目> waiting;
  // True from the submission of a drain until it finds nothing left; both changes happen under the
  // lock, so an added job is either seen by the current drain or starts a new one.
  bool draining = false;
  bool closed = false;
  编号 next_id = 1;
  取消令牌 token;
};

namespace 串行后台队列_cpp {

// Runs the waiting jobs one by one until none is left; the queue's state is
// shared so a queue destroyed meanwhile leaves nothing dangling.
void 排空(const std::shared_ptr<串行后台队列::状态>& state) {
  for (;;) {
    std::function<void(const 取消令牌&)> job;
    {
      std::lock_guard guard(state->lock);
      if (state->waiting.empty() || state->closed) {
        state->draining = false;
        return;
      }
      job = std::move(state->waiting.front().job);
      state->waiting.pop_front();
    }
    // The lock is released by now, so a job may itself add to, withdraw from or close this queue.
    try {
      job(state->token);
    } catch (const 任务已取消&) {
    } catch (...) {
      后台任务::detail::记录未处理失败(std::current_exception());
    }
  }
}

}  // namespace 串行后台队列_cpp

串行后台队列::串行后台队列(QString name)
    : m_name(std::move(name)), m_state(std::make_shared<状态>()) {}

串行后台队列::~串行后台队列() { 关闭(); }

串行后台队列::编号 串行后台队列::加入(std::function<void(const 取消令牌&)> job) {
  编号 id = 0;
  bool start = false;
  {
    std::lock_guard guard(m_state->lock);
    if (m_state->closed) return 0;
    id = m_state->next_id++;
    m_state->waiting.push_back({id, std::move(job)});
    start = !std::exchange(m_state->draining, true);
  }
  if (start) {
    后台任务::运行(
        nullptr, [state = m_state](const 取消令牌&) { 串行后台队列_cpp::排空(state); }, [] {}, {},
        m_state->token);
  }
  return id;
}

bool 串行后台队列::撤回(编号 id) {
  std::lock_guard guard(m_state->lock);
  auto& waiting = m_state->waiting;
  const auto found =
      std::find_if(waiting.begin(), waiting.end(), [id](const auto& e) { return e.id == id; });
  if (found == waiting.end()) return false;
  waiting.erase(found);
  return true;
}

void 串行后台队列::关闭() {
  std::lock_guard guard(m_state->lock);
  m_state->closed = true;
  m_state->waiting.clear();
  // Actions registered on the token run right here with the non-recursive lock held, so they must
  // not call back into this queue.
  m_state->token.请求取消();
}

bool 串行后台队列::已关闭() const {
  std::lock_guard guard(m_state->lock);
  return m_state->closed;
}
