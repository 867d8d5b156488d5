/*
 * Drives the draw scheduler against a fake page with hand-moved time, checking when tabs are
 * processed, how overlapping requests merge and what a failing tab does. The page records the
 * calls it receives and the tests read those records back. Two clocks are in play: the test timer
 * fires the delayed steps, while a plain seconds value feeds the monotonic clock behind the
 * timeout check, so advancing one leaves the other where it was.
 */
#include "界面模块/计划追号/plan_draw_schedule.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "日志模块/日志工具.h"

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <stdexcept>

namespace plan_draw_schedule_test {

class 假页面 : public 计划开奖处理调度::宿主 {
 public:
  QStringList tabs{"A", "B", "C"};
  QStringList processed;
  QString failing;
  int flushes = 0;
  int reloads = 0;
  bool active = true;
  QString issue = QStringLiteral("1001");
  QStringList reports;

  QStringList 页签编号列表() const override { return tabs; }
  bool 页签存在(const QString& id) const override { return tabs.contains(id); }
  // The id is recorded before the throw, so a failing tab still shows up in processed.
  void 静默处理页签(const QString& id) override {
    processed << id;
    if (id == failing) throw std::runtime_error("boom");
  }
  void 载入可见页签() override { ++reloads; }
  bool 页面活动() const override { return active; }
  void 刷新延后表格() override { ++flushes; }
  QString 彩种代码() const override { return QStringLiteral("demo"); }
  QString 最新期号() const override { return issue; }
  void 报告(const QString& text) override { reports << text; }
};

class 计划开奖处理调度Test : public ::testing::Test {
 protected:
  时钟::测试定时器 time;
  double seconds = 100.0;
  时钟::测试单调时钟 mono{[this] { return seconds; }};
  假页面 page;
  std::vector<std::pair<QString, nlohmann::ordered_json>> events;
  // Declared last and therefore destroyed first, while the page and the event list it refers to
  // still exist.
  计划开奖处理调度 schedule{page, [this](const QString& e, const nlohmann::ordered_json& f) {
                              events.emplace_back(e, f);
                            }};
};

TEST_F(计划开奖处理调度Test, 分帧处理三个页签约在180_300_420毫秒之后刷新表格) {
  schedule.请求分帧处理();
  struct 步 {
    int 推进;
    int 已处理;
    int 刷新;
  };
  // The advances add up to 179, 180, 299, 300, 420, 540, 659 and 660 ms: tabs run at 180, 300 and
  // 420, and the single flush follows 240 ms after the last tab.
  const 步 steps[] = {{179, 0, 0}, {1, 1, 0},   {119, 1, 0}, {1, 2, 0},
                      {120, 3, 0}, {120, 3, 0}, {119, 3, 0}, {1, 3, 1}};
  int at = 0;
  for (const auto& s : steps) {
    time.推进(s.推进);
    at += s.推进;
    EXPECT_EQ(page.processed.size(), s.已处理) << "t=" << at;
    EXPECT_EQ(page.flushes, s.刷新) << "t=" << at;
  }
  EXPECT_EQ(page.processed, (QStringList{"A", "B", "C"}));
  EXPECT_FALSE(schedule.正在处理());
}

TEST_F(计划开奖处理调度Test, 处理中的新请求不重启本轮结束后只再跑一轮) {
  schedule.请求分帧处理();
  // At 200 ms only A is done, so both requests below arrive mid-round; together they add one more
  // round, not two.
  time.推进(200);
  schedule.请求分帧处理();
  schedule.请求分帧处理();
  time.推进(5000);
  EXPECT_EQ(page.processed, (QStringList{"A", "B", "C", "A", "B", "C"}));
}

TEST_F(计划开奖处理调度Test, 超时的处理轮被下一次请求接管并告警) {
  auto logger = 获取日志器("计划追号");
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  logger->sinks().push_back(sink);
  schedule.请求分帧处理();
  seconds += 19.9;
  schedule.请求分帧处理();  // still fresh: only remembered
  EXPECT_FALSE(schedule.分帧处理超时());
  // Now 20.1 s after the round began; with the check at 19.9 s this brackets the time limit.
  seconds += 0.2;
  EXPECT_TRUE(schedule.分帧处理超时());
  schedule.请求分帧处理();
  // Detached before the assertions, since a fatal one returns at once and would leave the sink
  // attached.
  logger->sinks().pop_back();
  const auto lines = sink->last_formatted();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("计划追号补判队列超时未结束，已自动解锁重排"), std::string::npos);
  time.推进(5000);
  // The old pass's timers are ignored and the takeover clears the request
  // remembered meanwhile: each tab once.
  EXPECT_EQ(page.processed, (QStringList{"A", "B", "C"}));
}

TEST_F(计划开奖处理调度Test, 一页失败记录日志后继续关闭的页签跳过) {
  page.failing = QStringLiteral("A");
  schedule.请求分帧处理();
  time.推进(180);
  // B disappears after A has run, so the round has to look a tab up when its turn comes.
  page.tabs.removeAll(QStringLiteral("B"));
  time.推进(1000);
  EXPECT_EQ(page.processed, (QStringList{"A", "C"}));
  EXPECT_FALSE(schedule.正在处理());
}

TEST_F(计划开奖处理调度Test, 延后处理合并请求并遵守最短延迟) {
  struct 用例 {
    int 请求;
    int 实际;
  };
  // A request of 0 ends up at 2400 ms, while 250 and 350 are both raised to 800.
  for (const 用例 c : {用例{2400, 2400}, 用例{0, 2400}, 用例{250, 800}, 用例{350, 800}}) {
    page.processed.clear();
    events.clear();
    page.issue = QStringLiteral("1001");
    schedule.请求延后处理(c.请求);
    page.issue = QStringLiteral("1002");
    schedule.请求延后处理(c.请求);  // the earlier deadline holds
    time.推进(c.实际 - 1);
    EXPECT_EQ(events.size(), 1U) << c.请求;
    time.推进(1);
    ASSERT_EQ(events.size(), 2U) << c.请求;
    EXPECT_EQ(events[0].first, "draw_refresh_detected");
    EXPECT_EQ(events[0].second["delay_ms"], c.实际);
    EXPECT_EQ(events[1].first, "draw_processing_started");
    // The second request logs no detection of its own, yet its issue replaces 1001 in the pending
    // run.
    EXPECT_EQ(events[1].second["requested_issue"], "1002");
    time.推进(180);
    EXPECT_EQ(page.processed, QStringList{"A"}) << c.请求;
    // Lets the remaining tabs finish so that the next case starts from an idle scheduler.
    time.推进(5000);
  }
  EXPECT_TRUE(page.reports.contains(QStringLiteral("最新开奖已读取，计划判定稍后自动更新")));
}

TEST_F(计划开奖处理调度Test, 立即处理一页失败时结束本轮并交给调用方) {
  page.failing = QStringLiteral("B");
  EXPECT_THROW(schedule.立即处理(), std::runtime_error);
  EXPECT_EQ(page.processed, (QStringList{"A", "B"}));
  EXPECT_FALSE(schedule.正在处理());
  EXPECT_EQ(page.reloads, 1);
}

}  // namespace plan_draw_schedule_test
