/*
 * Drives the bet queue on a simulated clock and checks when tasks are placed, which are refused
 * and what a stop or a new run does to waiting work. The fixture supplies the queue's hooks from
 * plain members, so a case changes the running flag, generation or blocked set and then advances
 * the timer to see the effect. Nothing is placed inside the queue call itself; tasks leave in
 * batches of three, 35 milliseconds apart.
 */
#include "数据模块/betting_bet_queue.h"

#include "common/延后执行.h"

#include <QObject>

#include <gtest/gtest.h>

namespace betting_bet_queue_test {

using namespace betting_bet_queue;

struct QueueFixture {
  时钟::测试定时器 timer;
  QObject context;
  bool running = true;
  long long generation = 1;
  std::set<BetKey> recorded;
  std::set<QString> blocked;
  std::vector<BetTask> placed;
  int drained = 0;
  // Declared last so that the members its hooks reach through this are built before the queue and
  // destroyed after it.
  BetQueue queue{&context, BetQueue::Hooks{
                               [this] { return running; },
                               [this] { return generation; },
                               [this](const BetKey& key) { return recorded.count(key) > 0; },
                               [this](const QString& id) { return blocked.count(id) == 0; },
                               [this](const BetTask& task) {
                                 // Placing also records the key, which is how a later request for
                                 // the same scheme and issue comes to be refused.
                                 placed.push_back(task);
                                 recorded.insert(task.key);
                               },
                               [this] { ++drained; },
                           }};

  std::vector<std::pair<QString, QString>> schemes(int count, const QString& issue) {
    std::vector<std::pair<QString, QString>> tasks;
    for (int i = 0; i < count; ++i) tasks.emplace_back(QStringLiteral("s%1").arg(i), issue);
    return tasks;
  }
};

TEST(betting_bet_queue, 每批三个间隔35毫秒) {
  QueueFixture f;
  f.queue.queue(f.schemes(7, "100"));
  EXPECT_TRUE(f.placed.empty());  // after the current event
  // Each pair is the time to advance and the total placed so far: the second batch is still absent
  // at 34 ms and arrives at 35, the last single task at 70.
  const std::vector<std::pair<int, std::size_t>> steps = {{0, 3}, {34, 3}, {1, 6}, {35, 7}};
  for (const auto& [advance, expected] : steps) {
    f.timer.推进(advance);
    EXPECT_EQ(f.placed.size(), expected) << advance;
  }
  EXPECT_EQ(f.drained, 1);
  EXPECT_FALSE(f.queue.processing());
  EXPECT_EQ(f.placed[6].scheme_id, QStringLiteral("s6"));
}

TEST(betting_bet_queue, 同一键只有一个任务) {
  QueueFixture f;
  f.recorded.insert({"s9", "100"});
  // One of these four survives: the issue is trimmed to 100, s9 is already recorded, and an empty
  // scheme id or issue is dropped.
  f.queue.queue({{"s1", " 100 "}, {"s9", "100"}, {"", "100"}, {"s2", ""}});
  f.queue.queue({{"s1", "100"}});
  EXPECT_EQ(f.queue.queued_count(), 1);
  f.timer.推进(100);
  ASSERT_EQ(f.placed.size(), 1U);
  EXPECT_EQ(f.placed[0].issue_number, QStringLiteral("100"));
  f.queue.queue({{"s1", "100"}});
  f.timer.推进(100);
  EXPECT_EQ(f.placed.size(), 1U);
}

TEST(betting_bet_queue, 跳过的任务也占批次名额) {
  QueueFixture f;
  // The three blocked schemes use up the whole first batch, so s3 has to wait for the next one at
  // 35 ms.
  f.blocked = {"s0", "s1", "s2"};
  f.queue.queue(f.schemes(4, "100"));
  f.timer.推进(0);
  EXPECT_TRUE(f.placed.empty());
  f.timer.推进(35);
  ASSERT_EQ(f.placed.size(), 1U);
  EXPECT_EQ(f.placed[0].scheme_id, QStringLiteral("s3"));
}

TEST(betting_bet_queue, 停止或换代后旧任务不再下注) {
  struct Case {
    const char* name;
    std::function<void(QueueFixture&)> interrupt;
  };
  const std::vector<Case> cases = {
      {"清空队列", [](QueueFixture& f) { f.queue.clear(); }},
      {"引擎停止", [](QueueFixture& f) { f.running = false; }},
      {"换代", [](QueueFixture& f) { ++f.generation; }},
  };
  for (const Case& c : cases) {
    QueueFixture f;
    f.queue.queue(f.schemes(7, "100"));
    f.timer.推进(0);
    // The first batch has placed three of seven tasks by now, so any count above 3 afterwards
    // would mean that old work outlived the interruption.
    c.interrupt(f);
    f.timer.推进(1000);
    EXPECT_EQ(f.placed.size(), 3U) << c.name;
    // A new run queues afresh and runs its own single batch chain.
    f.running = true;
    f.queue.queue({{"new", "101"}});
    f.timer.推进(1000);
    EXPECT_EQ(f.placed.back().scheme_id, QStringLiteral("new")) << c.name;
  }
}

TEST(betting_bet_queue, 延时下注占键并按代触发) {
  QueueFixture f;
  int fired = 0;
  ASSERT_TRUE(f.queue.schedule_delayed({"s1", "100"}, 10000, [&] { ++fired; }));
  EXPECT_FALSE(f.queue.schedule_delayed({"s1", "100"}, 10000, [&] { ++fired; }));
  EXPECT_TRUE(f.queue.has_scheduled("s1"));
  // A delayed bet holds its key, so the ordinary queue must not take the same scheme and issue as
  // well.
  f.queue.queue({{"s1", "100"}});
  EXPECT_EQ(f.queue.queued_count(), 0);
  f.timer.推进(9999);
  EXPECT_EQ(fired, 0);
  f.timer.推进(1);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(f.queue.is_scheduled({"s1", "100"}));

  ASSERT_TRUE(f.queue.schedule_delayed({"s1", "101"}, 500, [&] { ++fired; }));
  ++f.generation;
  f.queue.forget_scheduled();
  // The key can be taken again once forgotten, although the 500 ms timer still exists. That timer
  // belongs to the old generation and adds nothing at 600 ms; the new one adds 10 at 800, giving
  // 11.
  ASSERT_TRUE(f.queue.schedule_delayed({"s1", "101"}, 800, [&] { fired += 10; }));
  f.timer.推进(600);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(f.queue.is_scheduled({"s1", "101"}));  // the old timer left the new key alone
  f.timer.推进(200);
  EXPECT_EQ(fired, 11);
}

}  // namespace betting_bet_queue_test
