#pragma once

#include "common/后台任务.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// The page's short platform tasks (login, read-only refresh, line
// measurement, and the order and submit tasks built on it) share one pool
// for the whole process: at most four run at once over every page, the rest
// wait first in, first out. A waiting task can be cancelled and then never
// runs; a running one runs to its end and its result is dropped by whoever
// asked. This is a limiter on the one background mechanism
// (后台任务::运行), with no thread of its own; it lives on the GUI thread.
class SmartBettingPlatformTaskPool {
 public:
  static constexpr int 默认并发 = 4;

  // The process-wide pool, made on first use on the GUI thread and never destroyed.
  static SmartBettingPlatformTaskPool& 共享();

  explicit SmartBettingPlatformTaskPool(int limit = 默认并发);
  ~SmartBettingPlatformTaskPool();
  SmartBettingPlatformTaskPool(const SmartBettingPlatformTaskPool&) = delete;
  SmartBettingPlatformTaskPool& operator=(const SmartBettingPlatformTaskPool&) = delete;

  // What the caller keeps under its request id.
  class 任务句柄 {
   public:
    任务句柄() = default;
    // True when the task was still waiting: it will never run. A running or
    // finished task is not touched.
    bool 取消() const;
    bool 有效() const { return m_id != 0; }

   private:
    friend class SmartBettingPlatformTaskPool;
    任务句柄(std::weak_ptr<SmartBettingPlatformTaskPool*> pool, quint64 id)
        : m_pool(std::move(pool)), m_id(id) {}
    std::weak_ptr<SmartBettingPlatformTaskPool*> m_pool;
    quint64 m_id = 0;
  };

  // Queues `work` (runs on a pool thread; it catches its own failures and
  // answers a result in every case) and hands the result to `done` on the
  // GUI thread while `receiver` lives. A work that throws anyway answers
  // `failed(error)` instead.
  template <typename Result>
  任务句柄 提交(QObject* receiver, std::function<Result()> work, std::function<void(Result)> done,
                std::function<Result(std::exception_ptr)> failed) {
    QPointer<QObject> guard(receiver);
    auto start = [this, guard, work = std::move(work), done = std::move(done),
                  failed = std::move(failed)]() mutable {
      后台任务::运行(
          m_anchor.get(),
          [work = std::move(work), failed](const 取消令牌&) {
            try {
              return work();
            } catch (...) {
              return failed(std::current_exception());
            }
          },
          [this, guard, done = std::move(done)](Result result) mutable {
            结束一个();
            if (guard != nullptr) done(std::move(result));
          },
          [this](std::exception_ptr) { 结束一个(); });
    };
    return 排队(std::move(start));
  }

  int 运行数() const { return m_running; }
  int 等待数() const { return int(m_waiting.size()); }
  int 并发上限() const { return m_limit; }

 private:
  struct 条目 {
    quint64 id;
    std::function<void()> start;
  };
  任务句柄 排队(std::function<void()> start);
  bool 移除等待(quint64 id);
  void 启动等待的();
  void 结束一个();

  int m_limit;
  int m_running = 0;
  quint64 m_next_id = 1;
  std::deque<条目> m_waiting;
  // The receiver of every finished task: it outlives the pages.
  std::unique_ptr<QObject> m_anchor;
  std::shared_ptr<SmartBettingPlatformTaskPool*> m_self;
};
using 智能投注平台任务池 = SmartBettingPlatformTaskPool;
