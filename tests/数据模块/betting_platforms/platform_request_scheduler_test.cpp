/*
 * Tests the scheduler that lets one request at a time run on a platform and decides which waiting
 * request goes next. Most scenarios hold a lease on the test thread, queue others on their own
 * threads, then move a virtual clock and see who starts. Time stands still between those moves, so
 * due times, pauses between leases and time-outs can be hit exactly. A request must be seen in the
 * queue before the clock moves on, as its waiting time counts from its arrival. The remaining
 * tests cover nested leases, failing operations, the submit guard and snapshots.
 */
#include "数据模块/betting_platforms/platform_request_scheduler.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// Virtual time: it moves only when the test moves it. Waiters re-check
// often; each wait notes the time it was asked at, so a test can tell that
// a waiter has looked at the new time and still not started.
class 虚拟时钟 final : public SchedulerClock {
 public:
  double now() const override { return m_now.load(); }
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
            double) const override {
    // Counts a wait only if the time has reached the last mark, so a waiter's look at the clock
    // can be told from looks before the move.
    if (m_now.load() >= m_mark.load()) {
      m_waits_since_mark.fetch_add(1);
    }
    // The requested duration is ignored, since virtual time doesn't pass by itself. set() wakes
    // nobody, so this short real wait, which releases the lock, is what makes a waiter look at the
    // clock again.
    condition.wait_for(lock, std::chrono::milliseconds(1));
  }
  void set(double t) {
    m_now.store(t);
    m_mark.store(t);
    // The count is cleared last, so waits counted while the time and the mark were being changed
    // are dropped.
    m_waits_since_mark.store(0);
  }
  int waits_since_set() const { return m_waits_since_mark.load(); }

 private:
  std::atomic<double> m_now{0.0};
  std::atomic<double> m_mark{0.0};
  mutable std::atomic<int> m_waits_since_mark{0};
};

// One request on its own thread: it takes a lease and holds it until the
// test lets it go.
struct 排队请求 {
  std::thread thread;
  std::atomic<bool> started{false};
  std::atomic<bool> failed{false};
  std::atomic<double> started_at{-1.0};
  std::promise<void> release;
  QString error;

  // Lets a request that the test didn't finish end by itself. Destroying a joinable thread would
  // terminate the program, and joining before the release would block for good, as the thread
  // waits on the promise while holding its lease. A request that timed out no longer waits, so it
  // needs no release. The join comes before the members go, because the thread uses them through a
  // plain pointer.
  ~排队请求() {
    if (thread.joinable()) {
      if (!failed.load()) {
        try {
          release.set_value();
        } catch (...) {
        }
      }
      thread.join();
    }
  }
};

class PlatformRequestSchedulerTest : public ::testing::Test {
 protected:
  // Declared before the scheduler because members are initialised in this order and the scheduler
  // takes the clock.
  std::shared_ptr<虚拟时钟> clock = std::make_shared<虚拟时钟>();
  PlatformRequestScheduler scheduler{{}, clock};
  std::mutex order_mutex;
  std::vector<QString> order;

  // Starts a request on a new thread and returns once it has its lease or stands in the queue.
  // Calls made one after another therefore arrive in that order, at the virtual time of the call.
  std::unique_ptr<排队请求> queue(const QString& name, PlatformRequestLane lane,
                                  double timeout = 60.0) {
    auto request = std::make_unique<排队请求>();
    // Read before the thread starts; read later, it might already include this request, and the
    // wait below would look for one more.
    const qint64 depth = scheduler.snapshot("bp").queue_depth;
    排队请求* r = request.get();
    // A future can only be moved, so it is taken here and moved into the thread's lambda, which
    // must be mutable to own it.
    std::future<void> released = r->release.get_future();
    r->thread =
        std::thread([this, r, name, lane, timeout, released = std::move(released)]() mutable {
          try {
            auto lease = scheduler.lease("bp", lane, timeout);
            r->started_at.store(clock->now());
            {
              std::lock_guard lock(order_mutex);
              order.push_back(name);
            }
            // Set after the name is in the order list, so a test that has seen this flag can read
            // that entry without taking the mutex.
            r->started.store(true);
            released.wait();
          } catch (const PlatformRequestQueueTimeout& e) {
            r->error = QString::fromUtf8(e.what());
            r->failed.store(true);
          }
        });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return r->started.load() || scheduler.snapshot("bp").queue_depth > depth; }, 10000));
    return request;
  }

  // The lease is a local of the request's thread, so after the join it has been given back and the
  // platform is free again.
  void finish(排队请求& request) {
    request.release.set_value();
    request.thread.join();
  }

  // The waiters have looked at the current time at least twice.
  bool settled() {
    // One count isn't enough: a waiter may have decided on the old time and entered its wait just
    // after the reset. With a single waiter, as in the tests that use this, the second count
    // follows a look at the new time.
    return QTest::qWaitFor([&] { return clock->waits_since_set() >= 2; }, 10000);
  }
};

TEST(PlatformRequestLaneTest, WordsAndParsing) {
  // Case and surrounding blanks don't matter, and an unknown word falls back to the read-only
  // lane.
  EXPECT_EQ(parse_platform_request_lane("  SuBmIt "), PlatformRequestLane::Submit);
  EXPECT_EQ(parse_platform_request_lane("settlement"), PlatformRequestLane::Settlement);
  EXPECT_EQ(parse_platform_request_lane("nonsense"), PlatformRequestLane::Readonly);
  EXPECT_EQ(platform_request_lane_word(PlatformRequestLane::Maintenance), "maintenance");
  EXPECT_EQ(platform_request_lane_word(PlatformRequestLane::Issue), "issue");
}

TEST_F(PlatformRequestSchedulerTest, SubmitFirstThenOverdueThenPriority) {
  // Kept in an optional so that reset() can end the lease at a chosen moment.
  auto held = std::make_optional(scheduler.lease("bp", PlatformRequestLane::Maintenance));
  EXPECT_EQ(scheduler.snapshot("bp").active_lane, "maintenance");
  auto readonly = queue("readonly", PlatformRequestLane::Readonly);
  auto settlement = queue("settlement", PlatformRequestLane::Settlement);
  auto submit = queue("submit", PlatformRequestLane::Submit);
  EXPECT_EQ(scheduler.snapshot("bp").queue_depth, 3);
  clock->set(0.5);
  held.reset();
  clock->set(1.0);  // past the maintenance gap; nobody overdue yet
  ASSERT_TRUE(QTest::qWaitFor([&] { return submit->started.load(); }, 10000));
  finish(*submit);
  clock->set(2.0);  // settlement (due 1.5) is overdue, read-only (due 5) not
  ASSERT_TRUE(QTest::qWaitFor([&] { return settlement->started.load(); }, 10000));
  finish(*settlement);
  clock->set(3.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return readonly->started.load(); }, 10000));
  finish(*readonly);
  EXPECT_EQ(order, (std::vector<QString>{"submit", "settlement", "readonly"}));
  const PlatformRequestSchedulerSnapshot snapshot = scheduler.snapshot("bp");
  // The held maintenance lease and the three queued requests make four; the queue depth of three
  // doesn't include the lease that was running.
  EXPECT_EQ(snapshot.completed_count, 4);
  EXPECT_EQ(snapshot.maximum_queue_depth, 3);
  EXPECT_EQ(snapshot.starvation_promotion_count, 1);  // the settlement waited past 1.5 s
}

TEST_F(PlatformRequestSchedulerTest, OverdueReadonlyGoesAheadOfALaterSettlement) {
  auto held = std::make_optional(scheduler.lease("bp", PlatformRequestLane::Maintenance));
  auto readonly = queue("readonly", PlatformRequestLane::Readonly);  // due at 5
  clock->set(5.5);
  auto settlement = queue("settlement", PlatformRequestLane::Settlement);  // due at 7
  clock->set(6.0);
  held.reset();
  clock->set(6.2);  // past the maintenance gap
  ASSERT_TRUE(QTest::qWaitFor([&] { return readonly->started.load(); }, 10000));
  // The read-only request still holds its lease here, so the settlement can't have started and the
  // snapshot describes the read-only start.
  EXPECT_FALSE(settlement->started.load());
  EXPECT_EQ(scheduler.snapshot("bp").starvation_promotion_count, 1);
  // Queued at 0 and started at 6.2, which gives 6200 ms.
  EXPECT_EQ(scheduler.snapshot("bp").last_queue_wait_ms, 6200);
  finish(*readonly);
  clock->set(6.5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settlement->started.load(); }, 10000));
  // The settlement isn't finished by hand; its destructor releases and joins it.
  EXPECT_EQ(order, (std::vector<QString>{"readonly", "settlement"}));
}

TEST_F(PlatformRequestSchedulerTest, GeneralLanesWaitLongerAfterASubmit) {
  // Offsets from the end of the submit: settlement 0.05 s, the others 0.12 s.
  const struct {
    PlatformRequestLane lane;
    double not_yet;
    double starts_at;
  } cases[] = {
      {PlatformRequestLane::Readonly, 0.11, 0.125},
      {PlatformRequestLane::Settlement, 0.045, 0.055},
      {PlatformRequestLane::Maintenance, 0.115, 0.125},
  };
  double base = 10.0;
  for (const auto& c : cases) {
    clock->set(base);
    auto held = std::make_optional(scheduler.lease("bp", PlatformRequestLane::Submit));
    auto waiter = queue("w", c.lane);
    held.reset();
    clock->set(base + c.not_yet);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(waiter->started.load()) << platform_request_lane_word(c.lane).toStdString();
    clock->set(base + c.starts_at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiter->started.load(); }, 10000));
    EXPECT_DOUBLE_EQ(waiter->started_at.load(), base + c.starts_at);
    finish(*waiter);
    // The next case starts far enough away that the pause after this one can't affect it.
    base += 100.0;
  }
}

TEST_F(PlatformRequestSchedulerTest, AWaiterPastItsTimeGivesUpWithNothingRun) {
  // A time-out of 0 means 20 s, one below 0.1 s means 0.1 s.
  const struct {
    double given;
    double still_waiting;
    double gives_up;
  } cases[] = {{1.0, 0.9, 1.0}, {0.01, 0.09, 0.1}, {0.0, 19.9, 20.0}};
  double base = 0.0;
  for (const auto& c : cases) {
    clock->set(base);
    // This lease is held until the waiter has given up, so the submit can't start and the time-out
    // is its only way out.
    auto held = std::make_optional(scheduler.lease("bp", PlatformRequestLane::Maintenance));
    std::atomic<bool> ran{false};
    std::atomic<bool> timed_out{false};
    QString message;
    std::thread waiter([&] {
      try {
        scheduler.run(
            "bp", PlatformRequestLane::Submit, [&] { ran.store(true); }, c.given);
      } catch (const PlatformRequestQueueTimeout& e) {
        message = QString::fromUtf8(e.what());
        timed_out.store(true);
      }
    });
    // The waiter must be queued before the clock moves, or its time-out would count from a later
    // moment than base.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.snapshot("bp").queue_depth == 1; }, 10000));
    clock->set(base + c.still_waiting);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(timed_out.load()) << c.given;
    clock->set(base + c.gives_up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timed_out.load(); }, 10000)) << c.given;
    // The join comes before the checks and before the captured locals go out of scope.
    waiter.join();
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(message, "平台请求队列繁忙，本次后台任务等待超时。");
    // A waiter that gives up must also leave the queue.
    EXPECT_EQ(scheduler.snapshot("bp").queue_depth, 0);
    held.reset();
    base += 100.0;
  }
}

TEST_F(PlatformRequestSchedulerTest, ANestedLeaseOnTheSameThreadJoinsTheOuterOne) {
  // Without joining the outer lease, the inner run would wait for a lease its own thread holds,
  // and its 0.5 s would never pass, because nobody moves the clock. The pair counts as one
  // completed request.
  const int value = scheduler.run("bp", PlatformRequestLane::Readonly, [&] {
    return scheduler.run(
        "bp", PlatformRequestLane::Submit, [] { return 7; }, 0.5);
  });
  EXPECT_EQ(value, 7);
  EXPECT_EQ(scheduler.snapshot("bp").completed_count, 1);
  EXPECT_EQ(scheduler.snapshot("bp").active_lane, "");
}

TEST_F(PlatformRequestSchedulerTest, AFailingOperationReleasesItsLease) {
  EXPECT_THROW(scheduler.run("bp", PlatformRequestLane::Issue,
                             []() -> int { throw std::runtime_error("boom"); }),
               std::runtime_error);
  const PlatformRequestSchedulerSnapshot snapshot = scheduler.snapshot("bp");
  EXPECT_EQ(snapshot.completed_count, 1);
  EXPECT_EQ(snapshot.active_lane, "");
  // Time moves on first, so that a pause after the failed lease can't block the next run, which
  // waits on the only thread that could move the clock.
  clock->set(1.0);
  EXPECT_EQ(scheduler.run("bp", PlatformRequestLane::Issue, [] { return 1; }), 1);
}

TEST_F(PlatformRequestSchedulerTest, SubmitGuardFromRecentSubmitDurations) {
  // Two samples give 3, the same as a platform never seen. Three samples of 0.1 s give 2, while a
  // single 12 s submit among short ones gives 8.
  const struct {
    std::vector<double> durations;
    int guard;
  } cases[] = {{{1.0, 1.2, 5.0}, 6}, {{0.1, 0.1, 0.1}, 2}, {{1.0, 1.0}, 3}, {{12.0, 0.1, 0.1}, 8}};
  int platform = 0;
  for (const auto& c : cases) {
    const QString id = QStringLiteral("p%1").arg(platform++);
    double t = 1000.0 * platform;
    for (double d : c.durations) {
      clock->set(t);
      {
        auto lease = scheduler.lease(id, PlatformRequestLane::Submit);
        // The clock moves while the lease is held, so the scheduler sees a submit of d seconds. In
        // the first case the leases start at 1000, 1002 and 1004.2, one second after the end of
        // the one before.
        clock->set(t + d);
      }
      t += d + 1.0;
    }
    EXPECT_EQ(scheduler.recommended_submit_guard_seconds(id), c.guard) << id.toStdString();
  }
  EXPECT_EQ(scheduler.recommended_submit_guard_seconds("never-seen"), 3);
}

TEST_F(PlatformRequestSchedulerTest, SnapshotsOfUnknownAndBlankPlatforms) {
  const PlatformRequestSchedulerSnapshot unseen = scheduler.snapshot("nobody");
  PlatformRequestSchedulerSnapshot expected;
  expected.platform_id = "nobody";
  EXPECT_EQ(unseen, expected);
  { auto lease = scheduler.lease("  ", PlatformRequestLane::Readonly); }
  // Blank ids share one entry named unknown: the lease taken under two spaces is found again under
  // the empty id.
  EXPECT_EQ(scheduler.snapshot("").platform_id, "unknown");
  EXPECT_EQ(scheduler.snapshot("").completed_count, 1);
}

}  // namespace
