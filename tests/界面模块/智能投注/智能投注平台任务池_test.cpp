/*
 * Checks the limit, order, cancelling and result delivery of SmartBettingPlatformTaskPool. Tasks
 * record their id in a shared Gate and then block until the test releases that id, so the test
 * decides which ones hold a slot. Results come back through the event loop into delivered, which
 * is why the tests wait with qWaitFor. TearDown releases all ids and waits for the pool to run dry
 * before the fixture's members go away.
 */
#include "界面模块/智能投注/智能投注平台任务池.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace 智能投注平台任务池_test {

// Tasks that hold their pool thread until the test lets them go.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> started;
  std::set<int> released;
  // Records the start before it blocks, so started keeps the order in which tasks got a thread. An
  // id released beforehand passes without waiting.
  void start_and_wait(int id) {
    std::unique_lock lock(mutex);
    started.push_back(id);
    changed.notify_all();
    changed.wait(lock, [&] { return released.count(id) > 0; });
  }
  void release(int id) {
    std::lock_guard lock(mutex);
    released.insert(id);
    // Wakes all waiters, since they share one condition and each must check its own id.
    changed.notify_all();
  }
  std::vector<int> started_ids() {
    std::lock_guard lock(mutex);
    return started;
  }
};

struct Result {
  int id = 0;
  QString error_type;
};

class PlatformTaskPool : public ::testing::Test {
 protected:
  // The task copies the shared Gate and does not touch the fixture from the pool thread. The last
  // callback turns an exception into a Result.
  SmartBettingPlatformTaskPool::任务句柄 submit(int id, QObject* receiver = nullptr) {
    return pool.提交<Result>(
        receiver != nullptr ? receiver : &receiver_,
        [gate = gate, id] {
          gate->start_and_wait(id);
          return Result{id, {}};
        },
        [this](Result r) { delivered.push_back(r.id); },
        [id](std::exception_ptr) {
          return Result{id, QStringLiteral("failed")};
        });
  }
  void release_all() {
    for (int i = 0; i < 100; ++i) gate->release(i);
  }
  void TearDown() override {
    release_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.运行数() == 0; }, 20000));
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  SmartBettingPlatformTaskPool pool{4};
  QObject receiver_;
  std::vector<int> delivered;
};

TEST_F(PlatformTaskPool, 四个同时运行第五个等到有一个结束且按先后顺序) {
  for (int i = 1; i <= 6; ++i) submit(i);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->started_ids().size() == 4u; }, 20000));
  EXPECT_EQ(pool.运行数(), 4);
  EXPECT_EQ(pool.等待数(), 2);
  std::vector<int> first = gate->started_ids();
  // The pool threads may start in any order, so the first four are compared as a sorted list.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4}));
  gate->release(2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->started_ids().size() == 5u; }, 20000));
  // First in, first out: the fifth, not the sixth.
  EXPECT_EQ(gate->started_ids().back(), 5);
  EXPECT_EQ(delivered, (std::vector<int>{2}));
  release_all();
  ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 6u; }, 20000));
  EXPECT_EQ(pool.等待数(), 0);
}

TEST_F(PlatformTaskPool, 等待中的任务可以取消且从不运行运行中的不受影响) {
  std::vector<SmartBettingPlatformTaskPool::任务句柄> handles;
  for (int i = 1; i <= 6; ++i) handles.push_back(submit(i));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->started_ids().size() == 4u; }, 20000));
  EXPECT_FALSE(handles[0].取消());  // running
  EXPECT_TRUE(handles[4].取消());   // waiting
  EXPECT_FALSE(handles[4].取消());  // already gone
  EXPECT_EQ(pool.等待数(), 1);
  release_all();
  // Six were submitted and one was cancelled while waiting, so five results arrive.
  ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 5u; }, 20000));
  const auto started = gate->started_ids();
  EXPECT_EQ(std::count(started.begin(), started.end(), 5), 0);
  EXPECT_EQ(std::count(delivered.begin(), delivered.end(), 5), 0);
}

TEST_F(PlatformTaskPool, 接收者已销毁时结果被丢弃且名额仍然释放) {
  auto* page = new QObject();
  submit(1, page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->started_ids().size() == 1u; }, 20000));
  // Destroys the receiver while its task is still blocked, so the result has nobody to go to when
  // it is ready.
  delete page;
  gate->release(1);
  // The slot is given back in the same turn that would have delivered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pool.运行数() == 0; }, 20000));
  EXPECT_TRUE(delivered.empty());
}

TEST_F(PlatformTaskPool, 抛出的任务以失败结果交回) {
  QString error;
  // The work throws at once, and the result made from the exception arrives through the same
  // callback as a normal one.
  pool.提交<Result>(
      &receiver_, []() -> Result { throw std::runtime_error("boom"); },
      [&](Result r) { error = r.error_type; },
      [](std::exception_ptr) {
        return Result{7, QStringLiteral("failed")};
      });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !error.isEmpty(); }, 20000));
  EXPECT_EQ(error, QStringLiteral("failed"));
  EXPECT_EQ(pool.运行数(), 0);
}

}  // namespace 智能投注平台任务池_test
