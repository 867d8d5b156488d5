#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// A request to stop, shared between whoever starts a task and the task
// itself. The task hands it down: the HTTP client aborts its transfer
// (progress callback), the database interrupts its statement
// (sqlite3_interrupt), loops check 已取消(). Copies share one state.
class 取消令牌 {
 public:
  取消令牌();

  void 请求取消() const;
  bool 已取消() const noexcept;
  // The raw flag, for layers that only poll (the HTTP client).
  const std::atomic<bool>* 标志() const noexcept;

  // Runs `action` once when cancellation is requested (at once when it
  // already was) while the returned handle lives. Dropping the handle
  // unregisters the action; after that it never runs, so the action may
  // capture things the handle's owner frees right after.
  class 登记 {
   public:
    登记() = default;
    登记(登记&&) noexcept;
    登记& operator=(登记&&) noexcept;
    登记(const 登记&) = delete;
    登记& operator=(const 登记&) = delete;
    ~登记();

    // Unregisters now; the action never runs afterwards.
    void 撤销() noexcept;

   private:
    friend class 取消令牌;
    struct 状态;
    std::shared_ptr<状态> m_state;
    quint64 m_id = 0;
  };
  [[nodiscard]] 登记 在取消时(std::function<void()> action) const;

  // A token that nobody cancels, for callers without one.
  static const 取消令牌& 永不取消();

 private:
  std::shared_ptr<登记::状态> m_state;
};

// Thrown by long work that notices the request to stop.
class 任务已取消 : public std::exception {
 public:
  const char* what() const noexcept override { return "task cancelled"; }
};
