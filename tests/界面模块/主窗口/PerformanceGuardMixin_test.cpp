/*
 * Checks the guard that notices when the interface stalls and keeps records of slow work.
 * Heartbeats, timed tasks and direct reports all end in one list of recent records, while stage
 * notes and the draw refresh window add context to a heartbeat block. Most tests move a clock by
 * hand and call the heartbeat themselves, so gaps are exact. The last one lets the guard's own
 * timer run on an event loop, still with a hand-moved clock.
 */
#include "界面模块/主窗口/PerformanceGuardMixin.h"

#include <QTest>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

namespace {

// A guard on a hand-driven clock.
class GuardTest : public ::testing::Test {
 protected:
  // Both callbacks read or write fixture members, so a test moves time by adding to clock and
  // finds the notices in two lists with matching indexes.
  GuardTest() {
    guard.set_clock_for_tests([this] { return clock; });
    guard.set_status_notifier([this](const QString& text, int timeout) {
      notices << text;
      notice_timeouts << timeout;
    });
  }

  // In seconds, while durations and thresholds are in milliseconds.
  double clock = 1000.0;
  PerformanceGuardMixin guard;
  QStringList notices;
  QList<int> notice_timeouts;
};

TEST_F(GuardTest, HeartbeatBlocksByLength) {
  struct Case {
    double gap_ms;  // time between two heartbeats
    bool recorded;
    bool threads;
  };
  // The block is the whole gap: a 550 ms block must not read as 450 ms.
  const Case cases[] = {
      {450, false, false}, {550, true, false}, {700, true, false}, {1300, true, true}};
  // Starting the guard sets the time the first gap is measured from. Without it the first case
  // would not read as 450 ms.
  guard.init_performance_guard();
  for (const Case& c : cases) {
    // Records of earlier cases stay in the list, so each case is judged by growth and not by the
    // total.
    const std::size_t before = guard.get_recent_performance_tasks().size();
    clock += c.gap_ms / 1000.0;
    guard.performance_heartbeat_tick();
    const auto records = guard.get_recent_performance_tasks();
    ASSERT_EQ(records.size(), before + (c.recorded ? 1 : 0)) << c.gap_ms;
    if (!c.recorded) continue;
    const PerformanceTaskRecord& r = records.back();
    EXPECT_EQ(r.name, QStringLiteral("界面心跳阻塞"));
    EXPECT_NEAR(r.duration_ms, c.gap_ms, 1e-6);
    ASSERT_TRUE(r.heartbeat.has_value());
    EXPECT_EQ(r.heartbeat->阈值毫秒, 500);
    // The thread list is taken only for the longest case: 700 ms goes without it, 1300 ms has it.
    EXPECT_EQ(r.heartbeat->活动线程.has_value(), c.threads) << c.gap_ms;
    EXPECT_FALSE(r.heartbeat->最近阶段.has_value());
    EXPECT_FALSE(r.heartbeat->开奖刷新保护窗口);
  }
  const auto threads = guard.get_recent_performance_tasks().back().heartbeat->活动线程;
  ASSERT_TRUE(threads.has_value());
  EXPECT_GE(threads->线程数, 1);
  // At most 16 thread names are kept, however many threads run.
  EXPECT_LE(threads->线程名.size(), 16);
}

TEST_F(GuardTest, OnTimeHeartbeatsAreNoBlock) {
  guard.init_performance_guard();
  // The beat is due every 100 ms and may be up to half an interval late, so a gap of 149 ms is
  // still on time.
  for (const double gap_ms : {100.0, 100.0, 149.0, 100.0}) {
    clock += gap_ms / 1000.0;
    guard.performance_heartbeat_tick();
  }
  EXPECT_EQ(guard.longest_heartbeat_block_ms(), 0.0);
  clock += 0.151;  // more than half an interval late: held up for the whole gap
  guard.performance_heartbeat_tick();
  EXPECT_NEAR(guard.longest_heartbeat_block_ms(), 151.0, 1e-6);
  // 151 ms counts as the longest block but is far below the 500 ms needed for a record.
  EXPECT_TRUE(guard.get_recent_performance_tasks().empty());
}

TEST_F(GuardTest, BlockReportNamesTheStageAndTheBusyWindow) {
  guard.init_performance_guard();
  // The note holds for 3 seconds. The block comes after 0.7 and still finds it; at 3.7, further
  // down, it is gone.
  guard.mark_performance_context(QStringLiteral("刷新当前页"), {.彩种 = "cqssc"}, 3.0);
  guard.mark_draw_refresh_busy_window();
  clock += 0.7;
  guard.performance_heartbeat_tick();
  const auto records = guard.get_recent_performance_tasks();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_TRUE(records[0].heartbeat.has_value());
  const auto stage = records[0].heartbeat->最近阶段;
  ASSERT_TRUE(stage.has_value());
  EXPECT_EQ(stage->阶段, QStringLiteral("刷新当前页"));
  EXPECT_EQ(stage->详情.彩种, QStringLiteral("cqssc"));
  EXPECT_TRUE(records[0].heartbeat->开奖刷新保护窗口);
  // An expired note is dropped.
  clock += 3.0;
  EXPECT_FALSE(guard.current_performance_context().has_value());
}

// The log line names only the details that were given, as one JSON object.
TEST_F(GuardTest, SlowTaskLogShowsTheGivenDetails) {
  const auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  ring->set_pattern("%v");
  const auto logger = 获取日志器("主窗口.性能保护");
  // The guard writes through the logger of this name, so a sink added here receives its lines.
  logger->sinks().push_back(ring);
  struct Case {
    性能详情 details;
    const char* shown;
  };
  // Keys appear in the byte order of their names, not in the order they are set. A false value
  // that was given is shown; details that were not given are left out.
  const Case cases[] = {
      {{}, "{}"},
      {{.彩种 = "cqssc"}, R"({"彩种":"cqssc"})"},
      {{.模块 = "计划追号", .彩种 = "fc3d", .实时开奖刷新 = false},
       R"({"实时开奖刷新":false,"彩种":"fc3d","模块":"计划追号"})"},
      {{.彩种 = "pl3", .页面索引 = 1, .页面总数 = 3},
       R"({"彩种":"pl3","页面总数":3,"页面索引":1})"},
  };
  for (const Case& c : cases) {
    // 200 ms is over the threshold of 180, so each call writes a line, even though the clock
    // stands still between them.
    guard.record_performance_task(QStringLiteral("切换彩种"), 200, c.details, 180);
    const std::vector<std::string> lines = ring->last_formatted(1);
    ASSERT_EQ(lines.size(), 1u);
    const QString line = QString::fromStdString(lines[0]).trimmed();
    EXPECT_EQ(line, QStringLiteral("性能慢任务：切换彩种，耗时 200.0ms，详情=") +
                        QString::fromUtf8(c.shown));
  }
  // Takes the ring off again, since the logger is shared by name and not owned by this test.
  logger->sinks().pop_back();
}

TEST_F(GuardTest, BusyWindowIsNeverShortened) {
  // The later end wins: the second call would end at 0.5 s, but the window stays open until 2.0.
  // It is open at 1.9 and closed at 2.1.
  guard.mark_draw_refresh_busy_window(2.0);
  guard.mark_draw_refresh_busy_window(0.5);
  clock += 1.9;
  EXPECT_TRUE(guard.is_draw_refresh_busy_window());
  clock += 0.2;
  EXPECT_FALSE(guard.is_draw_refresh_busy_window());
  // A negative length must not open a window.
  guard.mark_draw_refresh_busy_window(-5);
  EXPECT_FALSE(guard.is_draw_refresh_busy_window());
}

TEST_F(GuardTest, NoticeAtMostOncePer20Seconds) {
  guard.record_performance_task(QStringLiteral("切换彩种"), 612.4, {}, 180);
  clock += 5;
  // Five seconds after the first notice this task is recorded but not announced.
  guard.record_performance_task(QStringLiteral("切换彩种"), 300, {}, 180);
  guard.record_performance_task(QStringLiteral("快"), 100, {}, 180);  // below threshold
  EXPECT_EQ(guard.get_recent_performance_tasks().size(), 2u);
  ASSERT_EQ(notices.size(), 1);
  // 612.4 ms is shown without its decimals.
  EXPECT_EQ(notices[0], QStringLiteral("检测到短暂卡顿：切换彩种 612ms，系统已记录用于优化"));
  EXPECT_EQ(notice_timeouts[0], 5000);
  // 5 + 15.1 = 20.1 seconds since the first notice, just past the pause.
  clock += 15.1;
  guard.record_performance_task(QStringLiteral("再次"), 200, {}, 180);
  EXPECT_EQ(notices.size(), 2);
}

TEST_F(GuardTest, KeepsTheLast80Records) {
  // Tasks 0 to 84 are recorded and the five oldest drop out, so the list starts at 5.
  for (int i = 0; i < 85; ++i) {
    guard.record_performance_task(QString::number(i), 200);
  }
  const auto records = guard.get_recent_performance_tasks();
  ASSERT_EQ(records.size(), 80u);
  EXPECT_EQ(records.front().name, QStringLiteral("5"));
  EXPECT_EQ(records.back().name, QStringLiteral("84"));
  // The creation time comes from the wall clock as seconds since 1970; the test clock, at 1000,
  // would fail this check.
  EXPECT_GT(records.back().created_at, 1.6e9);
}

TEST_F(GuardTest, MeasuredTaskIsRecordedAndItsErrorPassesOn) {
  // The measurement ends when the scope is destroyed, here while the exception unwinds, so the
  // failed task is recorded and the error still reaches the caller.
  EXPECT_THROW(
      {
        auto scope =
            guard.measure_performance_task(QStringLiteral("加载页面"), {.模块 = "图表"}, 100);
        clock += 0.25;
        throw std::runtime_error("失败");
      },
      std::runtime_error);
  auto records = guard.get_recent_performance_tasks();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(records[0].duration_ms, 250, 1e-6);
  EXPECT_EQ(records[0].details.模块, QStringLiteral("图表"));
  // The finishing time goes only into the stage note; the record already has its own duration.
  EXPECT_FALSE(records[0].details.完成耗时毫秒.has_value());
  const auto stage = guard.current_performance_context();
  ASSERT_TRUE(stage.has_value());
  ASSERT_TRUE(stage->详情.完成耗时毫秒.has_value());
  EXPECT_DOUBLE_EQ(*stage->详情.完成耗时毫秒, 250.0);
  {
    auto scope = guard.measure_performance_task(QStringLiteral("快任务"));
    clock += 0.1;  // under the default 180 ms
  }
  EXPECT_EQ(guard.get_recent_performance_tasks().size(), 1u);
}

// The heartbeat's own timer on a real event loop; the block is on the guard's
// clock, so nothing the machine does in between reads as one.
TEST(PerformanceGuardLive, HeartbeatRecordsABlockSeenByItsTimer) {
  // Declared before the guard, which reads it by reference, so it lives longer than the guard and
  // its timer.
  double clock = 1000.0;
  PerformanceGuardMixin guard;
  guard.set_clock_for_tests([&clock] { return clock; });
  guard.init_performance_guard();
  // Runs the event loop until the record count is exactly the given one, for at most 60 seconds.
  const auto records_seen = [&](std::size_t count) {
    return QTest::qWaitFor([&] { return guard.get_recent_performance_tasks().size() == count; },
                           60000);
  };
  // The clock moves only here and at the second step, so all other beats see no time pass and add
  // no record.
  clock += 0.6;
  ASSERT_TRUE(records_seen(1));
  guard.init_performance_guard();  // once only: the record stays, the heartbeat goes on
  EXPECT_EQ(guard.get_recent_performance_tasks().size(), 1u);
  clock += 1.2;
  ASSERT_TRUE(records_seen(2));
  const auto records = guard.get_recent_performance_tasks();
  for (const auto& [record, ms, threads] :
       {std::tuple{records[0], 600.0, false}, std::tuple{records[1], 1200.0, true}}) {
    EXPECT_EQ(record.name, QStringLiteral("界面心跳阻塞"));
    EXPECT_NEAR(record.duration_ms, ms, 1e-6);
    ASSERT_TRUE(record.heartbeat.has_value());
    EXPECT_EQ(record.heartbeat->阈值毫秒, 500);
    EXPECT_EQ(record.heartbeat->活动线程.has_value(), threads) << ms;
  }
}

}  // namespace
