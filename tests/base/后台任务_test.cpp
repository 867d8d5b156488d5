/*
 * Exercises cancellation tokens, single background tasks, task groups that replace an older task
 * of the same kind, and the parallel loop. Work runs on other threads while results, failures and
 * progress come back through the receiver's event loop, which the tests pump in 等待直到. Tasks borrow
 * the test's locals by reference: what a worker writes is atomic, what a callback writes is plain
 * because it runs on the test's thread. Tests that expect silence pump events once more at the
 * end, to catch a late delivery.
 */
#include "common/后台任务.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Runs the event loop until `done` holds or two seconds pass.
template <typename Pred>
bool 等待直到(Pred done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 2000) {
    // Callbacks queued to this thread run inside this call; without it a result would never
    // arrive.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return done();
}

TEST(取消令牌Test, ActionsRunOnceAndNotAfterTheirHandleIsGone) {
  取消令牌 token;
  int kept = 0;
  int dropped = 0;
  auto keep = token.在取消时([&] { ++kept; });
  {
    // This handle dies at the end of the block and takes its action with it, while keep outlives
    // the request, so its action runs, once despite two requests.
    auto gone = token.在取消时([&] { ++dropped; });
  }
  token.请求取消();
  token.请求取消();
  EXPECT_TRUE(token.已取消());
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(dropped, 0);
  int late = 0;
  auto after = token.在取消时([&] { ++late; });
  EXPECT_EQ(late, 1) << "registering on a cancelled token acts at once";
  EXPECT_FALSE(取消令牌::永不取消().已取消());
}

TEST(后台任务Test, ResultComesBackOnTheReceiversThread) {
  QObject receiver;
  std::atomic<QThread*> task_thread{nullptr};
  QThread* callback_thread = nullptr;
  int value = 0;
  后台任务::运行(
      &receiver,
      [&](const 取消令牌&) {
        task_thread = QThread::currentThread();
        return 42;
      },
      [&](int result) {
        callback_thread = QThread::currentThread();
        value = result;
      });
  ASSERT_TRUE(等待直到([&] { return value != 0; }));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(callback_thread, QThread::currentThread());
  EXPECT_NE(task_thread.load(), QThread::currentThread());
}

TEST(后台任务Test, GoneReceiverGetsNothing) {
  auto receiver = std::make_unique<QObject>();
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
  bool called = false;
  后台任务::运行(
      receiver.get(),
      [&](const 取消令牌&) {
        while (!release) QThread::msleep(1);
        finished = true;
        return 1;
      },
      [&](int) { called = true; });
  // The receiver goes while the task is still held back, so the result is certain to be produced
  // after its end.
  receiver.reset();
  release = true;
  ASSERT_TRUE(等待直到([&] { return finished.load(); }));
  // finished is set before the task returns, so the task count must drop too before the last pump
  // can show whether a callback was still queued.
  等待直到([] { return 后台任务::活动任务数() == 0; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

TEST(后台任务Test, FailureReachesTheFailureCallbackAndCancellationIsSilent) {
  QObject receiver;
  QString message;
  bool cancelled_reported = false;
  后台任务::运行(
      &receiver, [](const 取消令牌&) -> int { throw std::runtime_error("坏了"); }, [](int) {},
      [&](std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          message = QString::fromUtf8(e.what());
        }
      });
  // 任务已取消 marks a cancelled task, not a failed one, so the failure callback stays unused.
  后台任务::运行(
      &receiver, [](const 取消令牌&) -> int { throw 任务已取消(); }, [](int) {},
      [&](std::exception_ptr) { cancelled_reported = true; });
  ASSERT_TRUE(等待直到([&] { return !message.isEmpty(); }));
  EXPECT_EQ(message, QStringLiteral("坏了"));
  等待直到([] { return 后台任务::活动任务数() == 0; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(cancelled_reported);
}

TEST(后台任务组Test, NewTaskOfAKindMakesTheOldOneStale) {
  QObject receiver;
  后台任务组 tasks(&receiver);
  std::atomic<bool> release{false};
  std::atomic<bool> first_saw_cancel{false};
  std::atomic<bool> first_started{false};
  QList<int> delivered;
  tasks.启动(
      QStringLiteral("读取"),
      [&](const 取消令牌& token) {
        first_started = true;
        while (!release) QThread::msleep(1);
        // Read only after release, which is set after the replacement, so the cancellation must be
        // visible by now.
        first_saw_cancel = token.已取消();
        return 1;
      },
      [&](int v) { delivered << v; });
  // A task replaced before it had begun might never run, and first_saw_cancel would stay false.
  ASSERT_TRUE(等待直到([&] { return first_started.load(); }));
  tasks.启动(
      QStringLiteral("读取"), [](const 取消令牌&) { return 2; }, [&](int v) { delivered << v; });
  release = true;
  ASSERT_TRUE(等待直到([&] { return !tasks.有任务(QStringLiteral("读取")); }));
  等待直到([] { return 后台任务::活动任务数() == 0; });
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, QList<int>{2});
  EXPECT_TRUE(first_saw_cancel.load());
}

TEST(后台任务组Test, CancelAllReturnsAtOnceAndTheTaskSeesIt) {
  QObject receiver;
  std::atomic<bool> saw_cancel{false};
  std::atomic<bool> started{false};
  bool called = false;
  {
    后台任务组 tasks(&receiver);
    tasks.启动(
        QStringLiteral("下载"),
        [&](const 取消令牌& token) {
          started = true;
          // A slow transfer that only ends when asked to.
          for (int i = 0; i < 20000 && !token.已取消(); ++i) QThread::msleep(1);
          saw_cancel = token.已取消();
          return 0;
        },
        [&](int) { called = true; });
    ASSERT_TRUE(等待直到([&] { return started.load(); }));
    QElapsedTimer timer;
    timer.start();
    tasks.取消全部();
    // The transfer runs for 20 s unless cancelled; half of that still tells
    // a wait apart on a loaded machine.
    EXPECT_LT(timer.elapsed(), 10000);
  }
  // The group is gone by now, yet the task winds down by itself; saw_cancel would stay false if
  // the loop merely ran out.
  ASSERT_TRUE(等待直到([&] { return saw_cancel.load(); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

TEST(后台任务组Test, ProgressReachesTheReceiverUntilTheTaskIsReplaced) {
  QObject receiver;
  后台任务组 tasks(&receiver);
  std::atomic<bool> release{false};
  std::atomic<bool> reported_late{false};
  QStringList shown;
  auto show = [&](int percent, const QString& text) {
    shown << QStringLiteral("%1 %2").arg(percent).arg(text);
  };
  tasks.启动带进度(
      QStringLiteral("检查"),
      [&](const 取消令牌&, const 后台任务::任务进度& progress) {
        progress(15, QStringLiteral("旧"));
        while (!release) QThread::msleep(1);
        progress(60, QStringLiteral("旧迟到"));  // after its replacement: dropped
        reported_late = true;
        return 1;
      },
      show, [](int) {});
  // The first report has to be shown before the replacement, or it could be dropped as stale as
  // well.
  ASSERT_TRUE(等待直到([&] { return shown.size() == 1; }));
  tasks.启动带进度(
      QStringLiteral("检查"),
      [](const 取消令牌&, const 后台任务::任务进度& progress) {
        progress(100, QStringLiteral("新"));
        return 2;
      },
      show, [](int) {});
  ASSERT_TRUE(等待直到([&] { return !tasks.有任务(QStringLiteral("检查")); }));
  // Released only after the new task has finished, so the 60 percent report surely comes from a
  // replaced one.
  release = true;
  ASSERT_TRUE(等待直到([&] { return reported_late.load(); }));
  等待直到([] { return 后台任务::活动任务数() == 0; });
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("15 旧"), QStringLiteral("100 新")}));
}

}  // namespace

namespace {

// Exit handlers registered before the token's first use run after the
// destructors of statics made later; a task winding down at exit may poll it.
void poll_never_cancelled_at_exit() {
  // Status 0 means the token is still uncancelled with a non-null flag, otherwise 3. _Exit is used
  // because calling exit again from an exit handler is undefined.
  std::_Exit(取消令牌::永不取消().已取消() || 取消令牌::永不取消().标志() == nullptr ? 3 : 0);
}

TEST(后台任务并行Test, EveryItemRunsOnceAndTheFirstErrorGoesOn) {
  for (const int count : {0, 1, 7, 200}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    后台任务::并行执行(count, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1) << count;
  }
  std::atomic<int> ran{0};
  EXPECT_THROW(后台任务::并行执行(50,
                                  [&](int i) {
                                    ran.fetch_add(1);
                                    if (i == 3) throw std::runtime_error("item 3");
                                  }),
               std::runtime_error);
  // Other items may already have run when item 3 throws, so only the upper bound holds.
  EXPECT_LE(ran.load(), 50);
}

TEST(后台任务并行Test, AWidthBoundsHowManyItemsRunAtOnce) {
  // Items that mostly wait: each holds on until three run together (or a
  // while has passed), so a fourth at once would show.
  std::atomic<int> active{0};
  std::atomic<int> most{0};
  std::atomic<int> done{0};
  后台任务::并行执行(
      12,
      [&](int) {
        const int now = active.fetch_add(1) + 1;
        // Raises most to now without losing a higher value from another thread: a failed exchange
        // reloads seen. With now 3 and seen 2 it stores 3; if another thread stored 3 first, the
        // loop stops.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        QElapsedTimer waited;
        waited.start();
        while (most.load() < 3 && waited.elapsed() < 200) {
          QThread::yieldCurrentThread();
        }
        active.fetch_sub(1);
        done.fetch_add(1);
      },
      取消令牌::永不取消(), 3);
  EXPECT_EQ(done.load(), 12);
  EXPECT_LE(most.load(), 3);
}

TEST(后台任务并行Test, CancelledTokenSkipsTheRestAndEndsCancelled) {
  // Already cancelled: nothing runs.
  {
    取消令牌 token;
    token.请求取消();
    std::atomic<int> ran{0};
    EXPECT_THROW(后台任务::并行执行(
                     1000, [&](int) { ran.fetch_add(1); }, token),
                 任务已取消);
    EXPECT_EQ(ran.load(), 0);
  }
  // Cancelled midway: once the request is visible each runner may finish at
  // most the one item it had already checked, however the threads are
  // scheduled.
  取消令牌 token;
  std::atomic<bool> cancelled{false};
  std::atomic<int> after{0};
  EXPECT_THROW(后台任务::并行执行(
                   1000,
                   [&](int i) {
                     if (cancelled.load()) after.fetch_add(1);
                     if (i == 500) {
                       // The request comes before the flag, so an item that sees the flag began
                       // after the cancellation. In the opposite order, items started in between
                       // would be counted although the token was not yet cancelled.
                       token.请求取消();
                       cancelled.store(true);
                     }
                   },
                   token),
               任务已取消);
  EXPECT_LE(after.load(), 后台任务::并行宽度());
}

TEST(取消令牌DeathTest, TheNeverCancelledTokenOutlivesStaticDestruction) {
  // This style runs the binary anew for the child, so earlier tests have not used the token there
  // and the handler really is registered first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit handlers and static destructors run in reverse order, so the handler, registered before
  // the token's first use, comes after the destructors of statics made by that use. It replaces
  // status 7 with its own; ending with 7 would mean it never took over.
  EXPECT_EXIT(
      {
        std::atexit(poll_never_cancelled_at_exit);
        EXPECT_FALSE(取消令牌::永不取消().已取消());
        std::exit(7);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
