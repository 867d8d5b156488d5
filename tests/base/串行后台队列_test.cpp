/*
 * Checks that the queue runs tasks singly in the order they were added, and that waiting tasks can
 * be withdrawn or are dropped on closing. Promises hold the first task open while the rest are
 * queued, so the tests need no sleeps.
 */
#include "common/串行后台队列.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace 串行后台队列_test {

TEST(串行后台队列, 按加入顺序一个接一个执行) {
  串行后台队列 queue(QStringLiteral("serial-order"));
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::mutex lock;
  std::vector<int> order;
  int running = 0;
  int most_at_once = 0;
  std::promise<void> all_done;
  for (int i = 0; i < 5; ++i) {
    queue.加入([&, i](const 取消令牌&) {
      {
        std::lock_guard guard(lock);
        // Two overlapping tasks would raise this to 2.
        most_at_once = std::max(most_at_once, ++running);
      }
      if (i == 0) gate.wait();  // the others queue up behind the first
      {
        std::lock_guard guard(lock);
        --running;
        order.push_back(i);
      }
      // Last touch of the test's locals: once it is set the test may end.
      if (i == 4) all_done.set_value();
    });
  }
  release.set_value();
  all_done.get_future().wait();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(most_at_once, 1);
}

TEST(串行后台队列, 等待中的任务可撤回关闭后丢弃并拒绝新任务) {
  串行后台队列 queue(QStringLiteral("serial-withdraw"));
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::promise<void> first_done;
  queue.加入([&](const 取消令牌&) {
    started.set_value();
    gate.wait();
    first_done.set_value();
  });
  // Once the first task is running and stuck on the gate, the next two can only be waiting, so the
  // withdrawal is certain to find its task.
  started.get_future().wait();
  bool withdrawn_ran = false;
  bool dropped_ran = false;
  const auto withdrawn = queue.加入([&](const 取消令牌&) { withdrawn_ran = true; });
  queue.加入([&](const 取消令牌&) { dropped_ran = true; });
  EXPECT_TRUE(queue.撤回(withdrawn));
  EXPECT_FALSE(queue.撤回(withdrawn));
  queue.关闭();
  // A closed queue answers with id 0 instead of taking the task.
  EXPECT_EQ(queue.加入([](const 取消令牌&) {}), 0U);
  release.set_value();
  first_done.get_future().wait();
  EXPECT_FALSE(withdrawn_ran);
  EXPECT_FALSE(dropped_ran);
}

}  // namespace 串行后台队列_test
