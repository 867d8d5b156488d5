#pragma once

#include "common/取消令牌.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The one way pages and window concerns run work off the GUI thread.
//
//   后台任务::运行(this, [](const 取消令牌& token) { return read(token); },
//                  [this](结果 r) { show(r); });
//
// The task runs on a shared pool and gets a cancel token to hand down (HTTP
// client, database, loops). Its result comes back by value to the callback,
// on the thread of `context`, and is dropped when `context` is gone or the
// token was cancelled. A task that throws reaches the failure callback with
// the exception (cancellation excepted: that is silent). Nothing here waits.
namespace 后台任务 {

using 失败回调 = std::function<void(std::exception_ptr)>;

namespace detail {
// Queues `work` on the pool; it is told about every token in flight so the
// process can cancel them all on its way out.
void 提交(std::function<void()> work, const 取消令牌& token);
// Logs a task failure nobody asked to hear about.
void 记录未处理失败(std::exception_ptr error);
// Where a pool thread posts what belongs to `receiver`: an object of the
// receiver's thread that outlives it (the application for the GUI thread).
// The pool thread then never touches the receiver itself; a QPointer read
// there could race the receiver's deletion on its own thread.
QObject* 投递锚点(QObject* receiver);
}  // namespace detail

// A receiver as seen from a pool thread: made on the receiver's thread, then
// called from any thread to run a function there while the receiver lives.
class 投递目标 {
 public:
  投递目标() = default;
  explicit 投递目标(QObject* receiver)
      : m_receiver(receiver), m_anchor(detail::投递锚点(receiver)) {}

  template <typename F>
  void operator()(F function) const {
    QObject* target = m_anchor.data();
    if (target == nullptr) {
      return;
    }
    QMetaObject::invokeMethod(
        target,
        [receiver = m_receiver, function = std::move(function)]() mutable {
          if (receiver) {
            function();
          }
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<QObject> m_receiver;
  QPointer<QObject> m_anchor;
};

template <typename Task, typename Callback>
取消令牌 运行(QObject* context, Task task, Callback callback, 失败回调 on_failure = {},
              取消令牌 token = 取消令牌()) {
  using Result = std::invoke_result_t<Task&, const 取消令牌&>;
  投递目标 receiver(context);
  auto work = [receiver, token, task = std::move(task), callback = std::move(callback),
               on_failure = std::move(on_failure)]() mutable {
    if (token.已取消()) {
      return;
    }
    auto deliver = [receiver, token](auto&& finish) {
      if (token.已取消()) {
        return;
      }
      receiver([token, finish = std::forward<decltype(finish)>(finish)]() mutable {
        if (!token.已取消()) {
          finish();
        }
      });
    };
    try {
      if constexpr (std::is_void_v<Result>) {
        task(token);
        deliver([callback = std::move(callback)]() mutable { callback(); });
      } else {
        auto result = std::make_shared<Result>(task(token));
        deliver(
            [callback = std::move(callback), result]() mutable { callback(std::move(*result)); });
      }
    } catch (const 任务已取消&) {
    } catch (...) {
      std::exception_ptr error = std::current_exception();
      if (on_failure) {
        deliver([on_failure = std::move(on_failure), error]() { on_failure(error); });
      } else {
        detail::记录未处理失败(error);
      }
    }
  };
  detail::提交(std::move(work), token);
  return token;
}

// Progress from a running task to its receiver. Each report is queued to the
// receiver's thread and dropped once the task's token is cancelled or the
// receiver is gone, so a stale task never writes over a newer one's status.
class 任务进度 {
 public:
  using 显示函数 = std::function<void(int percent, const QString& text)>;

  // Reports nowhere (a task run without a receiver).
  任务进度() = default;
  任务进度(QObject* context, 取消令牌 token, 显示函数 show);

  void operator()(int percent, const QString& text) const;

 private:
  投递目标 m_context;
  取消令牌 m_token;
  std::shared_ptr<const 显示函数> m_show;
};

// The text of a task's failure (what() trimmed), or `默认` when it has none.
QString 失败文本(const std::exception_ptr& error, const QString& 默认);

// Runs `工作(0)` … `工作(数量 - 1)` on the shared pool, the calling thread
// taking items too, and returns once every item has ended. For long
// computation that a background task splits into independent items; never
// from the GUI thread (it waits). Items may run in any order and at once, so
// each writes only its own results. A cancelled token skips the items not
// yet begun and ends in 任务已取消; the first item that throws makes the
// others not yet begun be skipped and its exception goes on to the caller.
//
// `最大宽度` above 0 bounds how many items run at once for a kind of work
// that mostly waits (line probes: 6) instead of the core count.
void 并行执行(int 数量, const std::function<void(int)>& 工作,
              const 取消令牌& cancel = 取消令牌::永不取消(), int 最大宽度 = 0);
// How many items 并行执行 runs at once at most (the cores).
int 并行宽度();

// Cancels every task still running or queued and waits at most `毫秒` for
// them to end (process exit; the tasks that stay are left to the OS).
void 取消全部并等待(int 毫秒);
// Tasks queued or running now (tests, exit).
int 活动任务数();

}  // namespace 后台任务

// The tasks of one receiver (a page, a window concern), kept as a member of
// it. Starting a task of a kind makes the previous one of that kind stale:
// its token is cancelled and its result dropped. 取消全部() (or the group's
// end) cancels every task of the receiver and returns at once.
class 后台任务组 {
 public:
  explicit 后台任务组(QObject* context) : m_context(context) {}
  ~后台任务组() { 取消全部(); }
  后台任务组(const 后台任务组&) = delete;
  后台任务组& operator=(const 后台任务组&) = delete;

  template <typename Task, typename Callback>
  取消令牌 启动(const QString& kind, Task task, Callback callback,
                后台任务::失败回调 on_failure = {}) {
    return 以令牌启动(kind, 取消令牌(), std::move(task), std::move(callback),
                      std::move(on_failure));
  }

  // As 启动, for a task that reports progress: it is called with its token
  // and a 后台任务::任务进度 whose reports reach `on_progress` on the
  // receiver's thread while the task is current.
  template <typename Task, typename Callback>
  取消令牌 启动带进度(const QString& kind, Task task, 后台任务::任务进度::显示函数 on_progress,
                      Callback callback, 后台任务::失败回调 on_failure = {}) {
    取消令牌 token;
    后台任务::任务进度 progress(m_context, token, std::move(on_progress));
    return 以令牌启动(
        kind, token,
        [task = std::move(task), progress](const 取消令牌& t) mutable { return task(t, progress); },
        std::move(callback), std::move(on_failure));
  }

  void 取消(const QString& kind);
  void 取消全部();
  // True from the start of a task of this kind until its result (or
  // failure) was delivered, it was cancelled or replaced.
  bool 有任务(const QString& kind) const;
  bool 有任务() const { return !m_running.empty(); }

 private:
  template <typename Task, typename Callback>
  取消令牌 以令牌启动(const QString& kind, 取消令牌 token, Task task, Callback callback,
                      后台任务::失败回调 on_failure) {
    取消(kind);
    const quint64 id = m_next_id++;
    m_running.push_back({kind, token, id});
    using Result = std::invoke_result_t<Task&, const 取消令牌&>;
    auto done = [this, id, callback = std::move(callback)](auto&&... result) mutable {
      结束(id);
      callback(std::forward<decltype(result)>(result)...);
    };
    后台任务::失败回调 failed;
    if (on_failure) {
      failed = [this, id, on_failure = std::move(on_failure)](std::exception_ptr error) {
        结束(id);
        on_failure(error);
      };
    } else {
      failed = [this, id](std::exception_ptr error) {
        结束(id);
        后台任务::detail::记录未处理失败(error);
      };
    }
    if constexpr (std::is_void_v<Result>) {
      return 后台任务::运行(
          m_context, std::move(task), [done = std::move(done)]() mutable { done(); },
          std::move(failed), token);
    } else {
      return 后台任务::运行(
          m_context, std::move(task),
          [done = std::move(done)](Result result) mutable { done(std::move(result)); },
          std::move(failed), token);
    }
  }

  struct 条目 {
    QString kind;
    取消令牌 token;
    quint64 id;
  };
  void 结束(quint64 id);

  QObject* m_context;
  std::vector<条目> m_running;
  quint64 m_next_id = 1;
};
