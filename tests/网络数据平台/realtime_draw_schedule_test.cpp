/*
 * Checks how a moment is placed on a lottery's draw grid: the previous and next draw, the issue
 * expected, the hot and collect windows and the suggested polling interval. Where the moment
 * matters it is passed through the options or set by the test clock, so those results don't depend
 * on when or where the tests run. The parameterised cases concentrate on midnight, where a draw
 * can belong to the issue day before its calendar date.
 */
#include "网络数据平台/realtime_draw_schedule.h"

#include "common/时钟工具.h"
#include "support/test_literals.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace realtime_draw_schedule;

namespace {

// Sets the moment and leaves the window bounds at their defaults.
RealtimeDrawOptions at(const QDateTime& time) {
  RealtimeDrawOptions options;
  options.current_time = time;
  return options;
}

TEST(RealtimeDrawSchedule, WorkedExampleBeforeAndAfterTheDraw) {
  // trx_ffc draws at second 3 of each minute, so 10:00:02 still belongs to the 9:59:03 draw, 59
  // seconds old. That is number 9 * 60 + 59 = 599 of the day. The spaces around the code are
  // trimmed.
  const auto before =
      read_realtime_draw_state(q(" trx_ffc "), 60, at(beijing(2026, 6, 18, 10, 0, 2)));
  EXPECT_EQ(before.lottery_code, q("trx_ffc"));
  EXPECT_TRUE(before.has_schedule);
  EXPECT_EQ(before.previous_draw_time, beijing(2026, 6, 18, 9, 59, 3));
  EXPECT_EQ(before.next_draw_time, beijing(2026, 6, 18, 10, 0, 3));
  EXPECT_DOUBLE_EQ(before.seconds_after_draw, 59.0);
  EXPECT_DOUBLE_EQ(before.seconds_until_next_draw, 1.0);
  // Hot because the next draw is 1 second away, but 59 seconds is too late to collect the last
  // one, so the suggested interval is 0.
  EXPECT_TRUE(before.is_hot_window);
  EXPECT_FALSE(before.is_collect_window);
  EXPECT_EQ(before.suggested_min_interval_seconds, 0);
  EXPECT_EQ(before.expected_issue, q("202606180599"));
  EXPECT_EQ(before.status, q("开奖前准备窗口"));

  // Two seconds later the 10:00:03 draw has passed: the expected issue moves on to 600 and the
  // collect window opens with the shortest interval.
  const auto after = read_realtime_draw_state(q("trx_ffc"), 60, at(beijing(2026, 6, 18, 10, 0, 4)));
  EXPECT_EQ(after.previous_draw_time, beijing(2026, 6, 18, 10, 0, 3));
  EXPECT_EQ(after.expected_issue, q("202606180600"));
  EXPECT_TRUE(after.is_hot_window);
  EXPECT_TRUE(after.is_collect_window);
  EXPECT_EQ(after.suggested_min_interval_seconds, 1);
  EXPECT_EQ(after.status, q("开奖后追新窗口，等待 202606180600 入库"));
}

TEST(RealtimeDrawSchedule, NoScheduleOutsideOneToThreeHundredSeconds) {
  for (const std::int64_t interval :
       {std::int64_t(0), std::int64_t(-5), std::int64_t(301), std::int64_t(86400)}) {
    const auto state =
        read_realtime_draw_state(q("pl3"), interval, at(beijing(2026, 6, 18, 10, 0, 0)));
    EXPECT_FALSE(state.has_schedule) << interval;
    // An interval outside 1 to 300 is still reported back, so 301 stays 301, but a negative one
    // becomes 0.
    EXPECT_EQ(state.interval_seconds, std::max<std::int64_t>(0, interval));
    EXPECT_EQ(state.status, q("非高频彩或未配置开奖间隔"));
    EXPECT_FALSE(state.previous_draw_time);
    EXPECT_TRUE(state.expected_issue.isEmpty());
  }
  // The text overload turns input that is no number into interval 0, which means no schedule. " 60
  // " is trimmed and accepted.
  const auto text = read_realtime_draw_state(q("trx_ffc"), q("abc"));
  EXPECT_FALSE(text.has_schedule);
  EXPECT_EQ(text.interval_seconds, 0);
  EXPECT_TRUE(read_realtime_draw_state(q("trx_ffc"), q(" 60 ")).has_schedule);
  // 300 is the last interval that still has a schedule; 301 was refused above.
  EXPECT_TRUE(read_realtime_draw_state(q("trx_5fc"), 300).has_schedule);
  EXPECT_TRUE(read_realtime_draw_state(q("tw_5fc"), 300).has_schedule);
}

struct MomentCase {
  const char* code;
  int interval;
  QDateTime moment;
  // The next draw has no field of its own, because the test derives it as this time plus the
  // interval.
  QDateTime previous;
  const char* expected_issue;
  bool hot;
  bool collect;
  const char* status;
};

class ScheduleMoment : public ::testing::TestWithParam<MomentCase> {};

TEST_P(ScheduleMoment, GridIssueAndWindows) {
  const auto& c = GetParam();
  const auto state = read_realtime_draw_state(q(c.code), c.interval, at(c.moment));
  // Stops here on failure, since the remaining fields carry no draw times without a schedule.
  ASSERT_TRUE(state.has_schedule);
  EXPECT_EQ(state.previous_draw_time, c.previous) << c.code;
  EXPECT_EQ(state.next_draw_time, c.previous.addSecs(c.interval));
  EXPECT_EQ(state.expected_issue, q(c.expected_issue));
  EXPECT_EQ(state.is_hot_window, c.hot);
  EXPECT_EQ(state.is_collect_window, c.collect);
  EXPECT_EQ(state.status, q(c.status));
}

// A one-minute lottery has 1440 draws a day, numbered from 00:01:03, so the draw at 00:00:03 on
// the 18th is 1440 of the 17th. At 00:01:40 the last draw is 37 seconds old and the next 23 away,
// which falls in neither window. The 30-second lottery starts at 00:00:33 and the three-minute one
// closes the day with number 480.
INSTANTIATE_TEST_SUITE_P(
    Midnight, ScheduleMoment,
    ::testing::Values(
        // The draw three seconds after midnight still belongs to the day before.
        MomentCase{"trx_ffc", 60, beijing(2026, 6, 18, 0, 0, 1), beijing(2026, 6, 17, 23, 59, 3),
                   "202606171439", true, false, "开奖前准备窗口"},
        MomentCase{"trx_ffc", 60, beijing(2026, 6, 18, 0, 0, 3), beijing(2026, 6, 18, 0, 0, 3),
                   "202606171440", true, true, "开奖后追新窗口，等待 202606171440 入库"},
        MomentCase{"trx_ffc", 60, beijing(2026, 1, 1, 0, 0, 30), beijing(2026, 1, 1, 0, 0, 3),
                   "202512311440", false, true, "开奖后追新窗口，等待 202512311440 入库"},
        MomentCase{"trx_ffc", 60, beijing(2026, 6, 18, 0, 1, 40), beijing(2026, 6, 18, 0, 1, 3),
                   "202606180001", false, false, "等待下一期开奖"},
        MomentCase{"trx_30s", 30, beijing(2026, 6, 18, 0, 0, 40), beijing(2026, 6, 18, 0, 0, 33),
                   "202606180001", true, true, "开奖后追新窗口，等待 202606180001 入库"},
        MomentCase{"trx_30s", 30, beijing(2026, 6, 18, 0, 0, 2), beijing(2026, 6, 17, 23, 59, 33),
                   "202606172879", true, true, "开奖后追新窗口，等待 202606172879 入库"},
        // Second 0 draws: the midnight draw closes the day.
        MomentCase{"hash_3fc", 180, beijing(2026, 6, 18, 0, 0, 0), beijing(2026, 6, 18, 0, 0, 0),
                   "20260617480", true, true, "开奖后追新窗口，等待 20260617480 入库"},
        MomentCase{"hash_3fc", 180, beijing(2026, 6, 17, 23, 59, 58),
                   beijing(2026, 6, 17, 23, 57, 0), "20260617479", true, false, "开奖前准备窗口"},
        MomentCase{"qiqu_tx_5fc", 300, beijing(2026, 6, 18, 17, 45, 10),
                   beijing(2026, 6, 18, 17, 45, 0), "20260618213", true, true,
                   "开奖后追新窗口，等待 20260618213 入库"},
        MomentCase{"tw_5fc", 300, beijing(2026, 6, 18, 0, 0, 10), beijing(2026, 6, 18, 0, 0, 0), "",
                   true, true, "开奖后追新窗口"},
        MomentCase{"tw_5fc", 300, beijing(2026, 6, 18, 0, 2, 0), beijing(2026, 6, 18, 0, 0, 0), "",
                   false, false, "等待下一期开奖"},
        // The interval passed in wins over the rule's own: 60 s grid for a 3-minute rule.
        MomentCase{"trx_3fc", 60, beijing(2026, 6, 18, 0, 10, 30), beijing(2026, 6, 18, 0, 10, 3),
                   "20260618010", false, true, "开奖后追新窗口，等待 20260618010 入库"},
        // …and a period past the rule's day gives no expected issue.
        MomentCase{"trx_3fc", 60, beijing(2026, 6, 18, 12, 0, 30), beijing(2026, 6, 18, 12, 0, 3),
                   "", false, true, "开奖后追新窗口"}));

TEST(RealtimeDrawSchedule, ThirtySecondLotteryIsNeverInPreDrawWindow) {
  // With the default bounds its collect window covers the whole interval.
  for (int second = 0; second < 60; ++second) {
    const auto state =
        read_realtime_draw_state(q("trx_30s"), 30, at(beijing(2026, 6, 18, 12, 0, second, 500)));
    // At 2.5 seconds the next draw is half a second away, yet the status must still be the
    // collecting one, which takes precedence over the pre-draw status.
    EXPECT_NE(state.status, q("开奖前准备窗口")) << second;
  }
}

TEST(RealtimeDrawSchedule, SuggestedIntervalGrowsThroughTheCollectWindow) {
  RealtimeDrawOptions options;
  // Widened so that all three interval steps fit inside the collect window.
  options.collect_after_seconds = 45;
  options.hot_after_seconds = 35;
  const struct {
    int second;
    // Measured from the draw at second 3: up to 5 seconds gives 1, up to 20 gives 2, up to 45
    // gives 3, and 46 is past the window and gives 0. The seconds chosen sit on both sides of each
    // edge.
    std::int64_t suggested;
  } cases[] = {{3, 1}, {8, 1}, {9, 2}, {23, 2}, {24, 3}, {48, 3}, {49, 0}};
  for (const auto& c : cases) {
    options.current_time = beijing(2026, 6, 18, 12, 0, c.second);
    const auto state = read_realtime_draw_state(q("trx_ffc"), 60, options);
    EXPECT_EQ(state.suggested_min_interval_seconds, c.suggested) << c.second;
  }
}

TEST(RealtimeDrawSchedule, ZonedTimesAreConvertedAndTimestampsWin) {
  // 02:00:02 UTC is 10:00:02 in Beijing.
  const QDateTime utc(QDate(2026, 6, 18), QTime(2, 0, 2), Qt::UTC);
  EXPECT_EQ(read_realtime_draw_state(q("trx_ffc"), 60, at(utc)).expected_issue, q("202606180599"));
  // New York is four hours behind UTC in June, so 22:00:04 on the 17th is 02:00:04 UTC and
  // 10:00:04 in Beijing on the 18th.
  const QDateTime new_york(QDate(2026, 6, 17), QTime(22, 0, 4), QTimeZone("America/New_York"));
  EXPECT_EQ(read_realtime_draw_state(q("trx_ffc"), 60, at(new_york)).expected_issue,
            q("202606180600"));
  // A local-time value is Beijing wall clock whatever the machine's zone.
  const QDateTime wall(QDate(2026, 6, 18), QTime(10, 0, 2), Qt::LocalTime);
  EXPECT_EQ(read_realtime_draw_state(q("trx_ffc"), 60, at(wall)).previous_draw_time,
            beijing(2026, 6, 18, 9, 59, 3));

  // Both values are set and disagree: the time says 10:00:02, the timestamp 10:00:04.25. The
  // expected issue 600 and the 1.25 seconds since 10:00:03 show that the timestamp is used.
  RealtimeDrawOptions options = at(utc);
  options.current_timestamp =
      static_cast<double>(beijing(2026, 6, 18, 10, 0, 4).toSecsSinceEpoch()) + 0.25;
  const auto state = read_realtime_draw_state(q("trx_ffc"), 60, options);
  EXPECT_EQ(state.expected_issue, q("202606180600"));
  EXPECT_DOUBLE_EQ(state.seconds_after_draw, 1.25);
  EXPECT_DOUBLE_EQ(state.seconds_until_next_draw, 58.75);
}

TEST(RealtimeDrawSchedule, DefaultsToTheInjectableClock) {
  // The test clock has to stay alive for the whole test, since both calls below read it. It is
  // given in UTC to show that the default path converts to Beijing time too.
  const 时钟::测试时钟 clock(beijing(2026, 6, 18, 10, 0, 2).toUTC());
  const auto state = read_realtime_draw_state(q("trx_ffc"), 60);
  EXPECT_EQ(state.expected_issue, q("202606180599"));
  EXPECT_DOUBLE_EQ(current_timestamp(),
                   static_cast<double>(beijing(2026, 6, 18, 10, 0, 2).toSecsSinceEpoch()));
}

TEST(RealtimeDrawSchedule, ApiDictKeysInOrder) {
  RealtimeDrawOptions options;
  // The extra 0.1234 seconds exercises the rounding to three decimals: 1.1234 becomes 1.123, and
  // 60 - 1.1234 = 58.8766 becomes 58.877.
  options.current_timestamp =
      static_cast<double>(beijing(2026, 6, 18, 10, 0, 4).toMSecsSinceEpoch()) / 1000.0 + 0.1234;
  const auto dict = read_realtime_draw_state(q("trx_ffc"), 60, options).to_api_dict();
  // Compares the serialized text, so the order of the keys is part of the contract and not just
  // their values.
  EXPECT_EQ(dict.dump(),
            "{\"lottery_code\":\"trx_ffc\",\"interval_seconds\":60,\"has_schedule\":true,"
            "\"expected_issue\":\"202606180600\",\"previous_draw_time\":\"2026-06-18 10:00:03\","
            "\"next_draw_time\":\"2026-06-18 10:01:03\",\"seconds_after_draw\":1.123,"
            "\"seconds_until_next_draw\":58.877,\"is_hot_window\":true,\"is_collect_window\":true,"
            "\"suggested_min_interval_seconds\":1,"
            "\"status\":\"开奖后追新窗口，等待 202606180600 入库\"}");
  // A state that was never filled in still has every draw-time key checked here; an unset time is
  // written as empty text, not null.
  const auto none = RealtimeDrawState{}.to_api_dict();
  EXPECT_EQ(none["previous_draw_time"], "");
  EXPECT_EQ(none["status"], "无时间表");
}

TEST(RealtimeDrawSchedule, ComparisonIsOfferedBesideTheSchedule) {
  // 1440 is the last issue of the 18th and 0001 the first of the 19th, so the comparison must hold
  // across the change of date.
  EXPECT_TRUE(realtime_draw_schedule::is_issue_at_or_after(q("trx_ffc"), q("202606190001"),
                                                           q("202606181440")));
}

}  // namespace
