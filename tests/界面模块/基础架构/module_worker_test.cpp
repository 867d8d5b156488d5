/*
 * Runs a scripted worker through ThreadManager and through a task group, and checks progress
 * texts, results, pause, stop, failure and lifetime. StepWorker does the work on another thread
 * and publishes its step count, while the test steers it and waits with waitUntil, which keeps the
 * event loop turning. Flags that choose the worker's behaviour are set before the start.
 */
#include "界面模块/基础架构/module_worker.h"

#include "test_pages.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

// do_work can end in four ways: it throws, returns a map after one long sleep, returns a map at
// step 5, or returns nullopt when told to stop.
class StepWorker : public ModuleWorker {
 public:
  // Atomic because the test reads it while the run writes it; fail is a plain bool and must
  // therefore be set before the thread starts.
  std::atomic<int> steps{0};
  std::atomic<bool> ignore_stop{false};
  std::atomic<int> busy_ms{0};
  bool fail = false;

 protected:
  std::optional<QVariantMap> do_work() override {
    if (fail) {
      throw std::runtime_error("计算出错");
    }
    // This branch does not call check_pause_and_stop, so a stop request cannot shorten it.
    if (busy_ms > 0) {
      QThread::msleep(static_cast<unsigned long>(busy_ms.load()));
      return QVariantMap{{"done", true}};
    }
    for (int i = 1; i <= 1000000; ++i) {
      // The one point in a step where a pause or a stop takes effect. False ends the run without a
      // result.
      if (!check_pause_and_stop()) {
        return std::nullopt;
      }
      steps = i;
      if (i == 5 && get_work_data().value("finish_early").toBool()) {
        return QVariantMap{{"steps", i}};
      }
      QThread::msleep(1);
    }
    return std::nullopt;
  }
};

// The total is remembered between calls. With no total the percentage is 0 instead of a division
// by zero; 1 of 3 gives 33, and 2 with the kept total of 3 gives 66, cut off and not rounded to
// 67.
TEST(ModuleWorker, ProgressTextsAndPercent) {
  StepWorker worker;
  QSignalSpy progress(&worker, &ModuleWorker::progress_updated);
  worker.update_progress(5);
  worker.update_progress(1, 3);
  worker.update_progress(2, std::nullopt, QStringLiteral("正在计算"));
  ASSERT_EQ(progress.count(), 3);
  EXPECT_EQ(progress.at(0).at(0).toInt(), 0);
  EXPECT_EQ(progress.at(0).at(1).toString(), QStringLiteral("进度 5/0"));
  EXPECT_EQ(progress.at(1).at(0).toInt(), 33);
  EXPECT_EQ(progress.at(1).at(1).toString(), QStringLiteral("进度 1/3"));
  EXPECT_EQ(progress.at(2).at(0).toInt(), 66);
  EXPECT_EQ(progress.at(2).at(1).toString(), QStringLiteral("正在计算"));
  EXPECT_EQ(worker.get_progress_info().value("total_steps").toInt(), 3);
  // The worker was not started, so there is no duration to report.
  EXPECT_EQ(worker.get_work_duration(), 0.0);
}

TEST(ModuleWorker, RunsInItsThreadAndReportsTheResult) {
  ThreadManager manager;
  // The test does not delete the worker: it passes to the manager with create_thread.
  auto* worker = new StepWorker();
  worker->set_work_data({{"finish_early", true}});
  QSignalSpy finished(worker, &ModuleWorker::work_finished);
  manager.create_thread(QStringLiteral("计算"), worker);
  manager.start_thread(QStringLiteral("计算"));
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_EQ(finished.at(0).at(0).toMap().value("steps").toInt(), 5);
  // The thread may end a little after its result arrives, so its end is awaited separately.
  EXPECT_TRUE(waitUntil([&] { return !manager.is_running(QStringLiteral("计算")); }));
  EXPECT_FALSE(worker->is_running());
  EXPECT_GT(worker->get_work_duration(), 0.0);
}

TEST(ModuleWorker, PauseResumeAndStop) {
  ThreadManager manager;
  auto* worker = new StepWorker();
  QSignalSpy statuses(worker, &ModuleWorker::status_updated);
  QSignalSpy finished(worker, &ModuleWorker::work_finished);
  manager.create_thread(QStringLiteral("w"), worker);
  manager.start_thread(QStringLiteral("w"));
  // Wait until the loop is really stepping; a pause before that would prove nothing about
  // interrupting it.
  ASSERT_TRUE(waitUntil([&] { return worker->steps.load() > 2; }));
  worker->pause();
  QThread::msleep(20);
  const int paused_at = worker->steps.load();
  QThread::msleep(50);
  // One further step is allowed, as a step past its check when the pause came may still be counted
  // after the reading.
  EXPECT_LE(worker->steps.load(), paused_at + 1);
  EXPECT_TRUE(worker->is_paused());
  worker->resume();
  ASSERT_TRUE(waitUntil([&] { return worker->steps.load() > paused_at + 3; }));
  manager.stop_thread(QStringLiteral("w"));
  ASSERT_TRUE(waitUntil([&] { return !worker->is_running(); }));
  // Gives late status signals up to 500 ms to arrive. The result is ignored because the text
  // checks below decide.
  waitUntil([&] { return statuses.count() >= 5; }, 500);
  QStringList texts;
  for (const auto& args : statuses) texts << args.at(0).toString();
  EXPECT_TRUE(texts.contains(QStringLiteral("工作已暂停")));
  EXPECT_TRUE(texts.contains(QStringLiteral("工作已恢复")));
  EXPECT_TRUE(texts.contains(QStringLiteral("正在停止工作")));
  EXPECT_TRUE(texts.contains(QStringLiteral("工作已停止")));
  // A stopped run returns nullopt, which must not be announced as finished.
  EXPECT_EQ(finished.count(), 0);
  EXPECT_FALSE(worker->is_running());
  EXPECT_FALSE(worker->is_paused());
}

TEST(ModuleWorker, FailureIsReported) {
  ThreadManager manager;
  auto* worker = new StepWorker();
  worker->fail = true;
  QSignalSpy failed(worker, &ModuleWorker::work_failed);
  manager.create_thread(QStringLiteral("f"), worker);
  manager.start_thread(QStringLiteral("f"));
  ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
  // The exception does not leave the thread; its message arrives behind a fixed prefix.
  EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("工作线程出错: 计算出错"));
}

TEST(ThreadManager, StoppingNeverWaitsAndABusyRunEndsByItself) {
  auto manager = std::make_unique<ThreadManager>();
  auto* worker = new StepWorker();
  worker->busy_ms = 400;  // does not look at the stop flag
  // Watches the worker without owning it, to tell whether it is still alive once the manager is
  // gone.
  QPointer<StepWorker> watched = worker;
  manager->create_thread(QStringLiteral("慢"), worker);
  manager->start_thread(QStringLiteral("慢"));
  ASSERT_TRUE(waitUntil([&] { return worker->is_running(); }));
  QElapsedTimer timer;
  timer.start();
  // The run sleeps 400 ms and the limit is 50, so the stop reports false: requested, but not yet
  // ended.
  EXPECT_FALSE(manager->stop_thread(QStringLiteral("慢"), 50));
  EXPECT_TRUE(worker->cancel_token().已取消());
  // Destroying the manager must not wait for the run nor free its worker under it.
  manager.reset();
  // The other side holds on for many seconds; a wait would show as such,
  // while a loaded CI machine may still be slow to paint.
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_FALSE(watched.isNull());
  // The worker goes away after its run has ended. waitUntil also delivers deferred deletes,
  // without which this could wait in vain.
  EXPECT_TRUE(waitUntil([&] { return watched.isNull(); }, 3000));
}

// Cancelling the task that runs a worker (a page closing) stops the worker
// and wakes it from a pause.
TEST(ModuleWorker, CancellingItsTaskStopsAPausedWorker) {
  QObject receiver;
  后台任务组 tasks(&receiver);
  auto worker = 接管工作对象(new StepWorker());
  // The raw pointer is only for reading steps; the worker handle keeps the object alive.
  auto* step = static_cast<StepWorker*>(worker.get());
  运行工作对象(tasks, QStringLiteral("w"), worker);
  ASSERT_TRUE(waitUntil([&] { return step->steps.load() > 2; }));
  worker->pause();
  // The worker is paused at this point, so cancelling has to wake it as well, or it would not get
  // to see the request.
  tasks.取消全部();
  EXPECT_TRUE(waitUntil([&] { return !worker->is_running(); }));
  EXPECT_FALSE(worker->is_paused());
}

TEST(ThreadManager, StartUnknownAndReplace) {
  ThreadManager manager;
  manager.start_thread(QStringLiteral("无"));  // logged, nothing else
  auto* first = new StepWorker();
  first->set_work_data({{"finish_early", true}});
  manager.create_thread(QStringLiteral("同名"), first);
  auto* second = new StepWorker();
  // Reusing a name replaces the entry: the first worker was not started, and its pointer is not
  // used after this call.
  manager.create_thread(QStringLiteral("同名"), second);
  EXPECT_EQ(manager.worker(QStringLiteral("同名")), second);
  EXPECT_EQ(manager.names(), QStringList{QStringLiteral("同名")});
  manager.cleanup_all();
  EXPECT_TRUE(manager.names().isEmpty());
}

}  // namespace
