/*
 * Pins down the LRU cache with expiry that sits behind the query results. An entry's age runs from
 * its last put, while its place in the eviction order is renewed by both put and get. The tests
 * move a fake clock instead of waiting, then check the default clock and concurrent use.
 */
#include "数据模块/缓存工具.h"

#include "common/时钟工具.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// function() captures this, so the clock must outlive the cache and stay in place; the tests
// declare it first for that reason.
struct FakeClock {
  double now = 1000.0;
  LRUCache<int, QString>::时钟函数 function() {
    return [this] { return now; };
  }
};

TEST(LRUCache, 恰好到期仍可读取且读取不续期) {
  FakeClock clock;
  LRUCache<int, QString> cache(8, 120, clock.function());
  cache.put(1, QStringLiteral("a"));
  clock.now += 100;
  EXPECT_EQ(cache.get(1), QStringLiteral("a"));
  clock.now += 20;  // exactly the age since the store
  EXPECT_EQ(cache.get(1), QStringLiteral("a"));
  EXPECT_FALSE(cache.is_expired(1));
  clock.now += 0.001;
  EXPECT_TRUE(cache.is_expired(1));
  EXPECT_EQ(cache.size(), 1U) << "is_expired removes nothing";
  EXPECT_EQ(cache.get(1), std::nullopt);
  EXPECT_EQ(cache.size(), 0U) << "an expired read removes the entry";
}

TEST(LRUCache, 满时按最近最少使用淘汰且读取会保护条目) {
  FakeClock clock;
  LRUCache<int, QString> cache(3, 300, clock.function());
  cache.put(1, "a");
  cache.put(2, "b");
  cache.put(3, "c");
  ASSERT_TRUE(cache.get(1));  // 2 is now the least recently used
  cache.put(4, "d");
  // keys() runs from least to most recently used, so the front is the next to be evicted.
  EXPECT_EQ(cache.keys(), (std::vector<int>{3, 1, 4}));
  cache.put(5, "e");
  EXPECT_EQ(cache.keys(), (std::vector<int>{1, 4, 5}));
}

TEST(LRUCache, 已有键重新存入不淘汰其它条目并刷新存入时间) {
  FakeClock clock;
  LRUCache<int, QString> cache(2, 10, clock.function());
  cache.put(1, "a");
  cache.put(2, "b");
  clock.now += 8;
  // Storing an existing key needs no new slot, so 2 stays although the cache is full.
  cache.put(1, "A");
  EXPECT_EQ(cache.keys(), (std::vector<int>{2, 1}));
  clock.now += 5;  // 2 is 13 s old, 1 only 5 s
  EXPECT_EQ(cache.get(1), QStringLiteral("A"));
  EXPECT_EQ(cache.get(2), std::nullopt);
}

TEST(LRUCache, 满时淘汰不论是否过期且容量至少为一) {
  FakeClock clock;
  LRUCache<int, QString> cache(0, 300, clock.function());
  // A capacity of 0 is raised to 1, so the newest entry can always be held.
  EXPECT_EQ(cache.capacity(), 1);
  cache.put(1, "a");
  cache.put(2, "b");
  EXPECT_EQ(cache.keys(), (std::vector<int>{2}));
}

TEST(LRUCache, 成员测试清除过期条目但不改变顺序) {
  FakeClock clock;
  LRUCache<int, QString> cache(3, 10, clock.function());
  cache.put(1, "a");
  clock.now += 5;
  cache.put(2, "b");
  cache.put(3, "c");
  EXPECT_TRUE(cache.contains(1));
  EXPECT_EQ(cache.keys(), (std::vector<int>{1, 2, 3})) << "membership leaves recency alone";
  clock.now += 6;
  // 1 is 11 s old and is removed by the test itself; 2 and 3 are only 6 s old.
  EXPECT_FALSE(cache.contains(1));
  EXPECT_EQ(cache.size(), 2U);
  EXPECT_FALSE(cache.contains(9));
}

TEST(LRUCache, 清理过期返回删除数且移除缺失键不报错) {
  FakeClock clock;
  LRUCache<int, QString> cache(5, 10, clock.function());
  cache.put(1, "a");
  cache.put(2, "b");
  clock.now += 11;
  cache.put(3, "c");
  // Entries 1 and 2 are 11 s old against a limit of 10; 3 was stored after the jump.
  EXPECT_EQ(cache.prune_expired(), 2);
  EXPECT_EQ(cache.keys(), (std::vector<int>{3}));
  cache.remove(42);
  cache.remove(3);
  EXPECT_EQ(cache.size(), 0U);
  cache.put(4, "d");
  cache.clear();
  EXPECT_EQ(cache.size(), 0U);
}

TEST(LRUCache, 默认时钟跟随程序测试时钟) {
  const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
  QDateTime now = start;
  // The lambda holds now by reference, so each assignment below moves the cache's time.
  时钟::测试时钟 test_clock([&now] { return now; });
  LRUCache<int, int> cache;
  EXPECT_EQ(cache.capacity(), 10);
  EXPECT_EQ(cache.expire_time(), 300);
  cache.put(1, 7);
  now = start.addSecs(300);
  EXPECT_EQ(cache.get(1), 7);
  now = start.addSecs(301);
  EXPECT_EQ(cache.get(1), std::nullopt);
}

TEST(LRUCache, 多线程并发读写保持容量) {
  LRUCache<int, int> cache(16, 300);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 2000; ++i) {
        // 64 possible keys compete for 16 slots, which keeps eviction running in all four threads.
        cache.put((t * 7919 + i) % 64, i);
        (void)cache.get(i % 64);
        (void)cache.keys();
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_LE(cache.size(), 16U);
  EXPECT_EQ(cache.keys().size(), cache.size());
}

}  // namespace
