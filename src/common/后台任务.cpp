#include "common/后台任务.h"

#include "platform/thread_priority.h"
#include "日志模块/日志工具.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

namespace 后台任务 {
namespace {

// Network tasks mostly wait, so the pool is wider than the core count. It is
// never destroyed: a task still running at exit must not make exit wait.
QThreadPool& 线程池() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();
    p->setMaxThreadCount(std::max(8, QThread::idealThreadCount() * 2));
    p->setExpiryTimeout(30000);
    return p;
  }();
  return *pool;
}

struct 在途表 {
  QMutex mutex;
  std::list<取消令牌> tokens;
  std::atomic<int> active{0};
};

在途表& 在途() {
  static 在途表* table = new 在途表();
  return *table;
}

}  // namespace

namespace detail {

QObject* 投递锚点(QObject* receiver) {
  if (receiver == nullptr) return nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && receiver->thread() == app->thread()) return app;
  // A receiver on a worker thread of its own is still posted to directly.
  return receiver;
}

void 提交(std::function<void()> work, const 取消令牌& token) {
  在途表& table = 在途();
  std::list<取消令牌>::iterator where;
  {
    QMutexLocker lock(&table.mutex);
    where = table.tokens.insert(table.tokens.end(), token);
  }
  table.active.fetch_add(1);
  线程池().start([work = std::move(work), where]() mutable {
    work();
    在途表& t = 在途();
    {
      QMutexLocker lock(&t.mutex);
      t.tokens.erase(where);
    }
    t.active.fetch_sub(1);
  });
}

void 记录未处理失败(std::exception_ptr error) {
  try {
    if (error) {
      std::rethrow_exception(error);
    }
  } catch (const std::exception& e) {
    获取日志器("后台任务")->error("后台任务失败: {}", e.what());
  } catch (...) {
    获取日志器("后台任务")->error("后台任务失败: 未知错误");
  }
}

}  // namespace detail

void 取消全部并等待(int 毫秒) {
  {
    QMutexLocker lock(&在途().mutex);
    for (const 取消令牌& token : 在途().tokens) {
      token.请求取消();
    }
  }
  线程池().waitForDone(毫秒);
}

int 活动任务数() { return 在途().active.load(); }

int 并行宽度() { return std::max(1, QThread::idealThreadCount()); }

void 并行执行(int 数量, const std::function<void(int)>& 工作, const 取消令牌& cancel,
              int 最大宽度) {
  if (数量 <= 0) {
    return;
  }
  // Shared with the helpers: one that starts after every item was taken
  // touches nothing else, so the caller may return while it is still queued.
  struct 进度 {
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    int done = 0;
    std::exception_ptr error;
  };
  auto state = std::make_shared<进度>();
  const auto take = [state, 数量, &工作, &cancel] {
    for (int i = state->next.fetch_add(1); i < 数量; i = state->next.fetch_add(1)) {
      std::exception_ptr error;
      if (!state->stop.load() && !cancel.已取消()) {
        try {
          工作(i);
        } catch (...) {
          error = std::current_exception();
          state->stop.store(true);
        }
      }
      std::lock_guard lock(state->mutex);
      if (error && !state->error) {
        state->error = error;
      }
      if (++state->done == 数量) {
        state->ended.notify_all();
      }
    }
  };
  // A helper that never gets a pool thread costs nothing: the caller takes
  // its items, and it waits only for items a running helper already holds.
  // Helpers give way to the interface as much as the caller does.
  const bool lowered = platform::current_thread_niceness() > 0;
  const int helpers = std::min(数量, 最大宽度 > 0 ? 最大宽度 : 并行宽度()) - 1;
  for (int h = 0; h < helpers; ++h) {
    detail::提交(
        [state, 数量, lowered, take_items = std::function<void()>(take)] {
          if (state->next.load() >= 数量) {
            return;
          }
          std::optional<platform::lowered_thread_priority> yielding;
          if (lowered) {
            yielding.emplace();
          }
          take_items();
        },
        cancel);
  }
  take();
  std::unique_lock lock(state->mutex);
  state->ended.wait(lock, [&] { return state->done == 数量; });
  if (state->error) {
    std::rethrow_exception(state->error);
  }
  if (cancel.已取消()) {
    throw 任务已取消();
  }
}

QString 失败文本(const std::exception_ptr& error, const QString& 默认) {
  QString text;
  try {
    if (error) {
      std::rethrow_exception(error);
    }
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what()).trimmed();
  } catch (...) {
  }
  return text.isEmpty() ? 默认 : text;
}

任务进度::任务进度(QObject* context, 取消令牌 token, 显示函数 show)
    : m_context(context),
      m_token(std::move(token)),
      m_show(show ? std::make_shared<const 显示函数>(std::move(show)) : nullptr) {}

void 任务进度::operator()(int percent, const QString& text) const {
  if (!m_show || m_token.已取消()) {
    return;
  }
  m_context([token = m_token, show = m_show, percent, text] {
    if (!token.已取消()) {
      (*show)(percent, text);
    }
  });
}

}  // namespace 后台任务

void 后台任务组::取消(const QString& kind) {
  auto it = std::remove_if(m_running.begin(), m_running.end(), [&](const 条目& entry) {
    if (entry.kind != kind) {
      return false;
    }
    entry.token.请求取消();
    return true;
  });
  m_running.erase(it, m_running.end());
}

void 后台任务组::取消全部() {
  for (const 条目& entry : m_running) {
    entry.token.请求取消();
  }
  m_running.clear();
}

bool 后台任务组::有任务(const QString& kind) const {
  return std::any_of(m_running.begin(), m_running.end(),
                     [&](const 条目& entry) { return entry.kind == kind; });
}

void 后台任务组::结束(quint64 id) {
  m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                 [id](const 条目& entry) { return entry.id == id; }),
                  m_running.end());
}
