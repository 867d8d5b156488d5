/*
 * Checks the background generation queue from request to applied result. A real worker thread
 * calls the fake generator and leaves results pending; advancing the test timer then hands them
 * over on the test's thread, one per 80 ms step, as applied plans or reported failures. Tests
 * therefore wait for the pending count first and move the timer afterwards, because advancing it
 * earlier could find nothing to deliver. Log lines captured by a ring buffer sink show which
 * results were dropped as stale.
 */
#include "界面模块/计划追号/plan_generation_queue.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "日志模块/日志工具.h"

#include <QTest>

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <future>
#include <mutex>
#include <stdexcept>

namespace plan_generation_queue_test {

标准计划单 计划(const QString& id) {
  标准计划单 plan;
  plan.计划编号 = id;
  return plan;
}

计划生成请求 请求(const QString& tab, const QString& base) {
  计划生成请求 r;
  r.页签编号 = tab;
  r.基准期号 = base;
  r.参数.彩种代码 = QStringLiteral("demo");
  return r;
}

// The worker's generation: the request's base issue names the plan; "fail"
// throws, "empty" returns nothing, "hold" waits until released.
struct 假生成 {
  std::shared_future<void> gate;
  std::mutex lock;
  int calls = 0;
  std::vector<标准计划单> operator()(const 计划生成请求& r) {
    {
      // The lock covers the counter only. Holding it during the gate wait would block the
      // stale-result test, which reads calls under this lock before it opens the gate.
      std::lock_guard guard(lock);
      ++calls;
    }
    if (r.基准期号 == u"hold") gate.wait();
    if (r.基准期号 == u"fail") throw std::runtime_error("模型不可用");
    if (r.基准期号 == u"empty") return {};
    标准计划单 plan = 计划(r.页签编号 + QStringLiteral("-") + r.基准期号);
    // Deliberately unsorted, with 01 ahead of 1, so the display order has to come from the queue's
    // own sorting.
    if (r.基准期号 == u"labels") plan.推荐号码列表 = {"10", "2", "01", "1"};
    return {plan};
  }
};

class 计划后台生成队列Test : public ::testing::Test {
 protected:
  计划后台生成队列Test()
      : logger(获取日志器("计划追号")),
        sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(32)) {
    logger->sinks().push_back(sink);
  }
  ~计划后台生成队列Test() override { logger->sinks().pop_back(); }

  bool 日志含有(const char* text) {
    for (const auto& line : sink->last_formatted()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The worker is a real thread: wait (without timing) until it delivered.
  void 等待结果(int count) {
    // A fatal assertion leaves only this helper, so the calling test carries on after a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.待处理结果数() >= count; }, 10000));
  }

  时钟::测试定时器 time;
  日志器 logger;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
  std::promise<void> release;
  // Must come after release, whose future is taken here; a promise hands out its future only once.
  std::shared_ptr<假生成> fake = [this] {
    auto f = std::make_shared<假生成>();
    f->gate = release.get_future().share();
    return f;
  }();
  QStringList applied;
  std::vector<std::shared_ptr<const 计划出号展示>> displays;
  QStringList failures;
  QStringList events;
  // The last member, so it is destroyed before the lists its callbacks write to. The generator
  // lambda holds its own shared pointer to the fake.
  计划后台生成队列 queue{
      {[this](const QString& tab, std::vector<标准计划单> plans,
              std::shared_ptr<const 计划出号展示> display) {
         applied << tab + QStringLiteral(":") + plans.front().计划编号;
         displays.push_back(std::move(display));
       },
       [this](const QString& tab, const QString& error) { failures << tab + ":" + error; }},
      [f = fake](const 计划生成请求& r) { return (*f)(r); },
      [this](const QString& e, const nlohmann::ordered_json&) { events << e; }};
};

TEST_F(计划后台生成队列Test, 结果每80毫秒取一个且只应用最新版本) {
  queue.启动(请求("A", "1"));
  queue.启动(请求("B", "1"));
  等待结果(2);
  time.推进(79);
  EXPECT_TRUE(applied.isEmpty());
  time.推进(1);
  EXPECT_EQ(applied, QStringList{"A:A-1"});
  time.推进(80);
  EXPECT_EQ(applied, (QStringList{"A:A-1", "B:B-1"}));
  EXPECT_EQ(events.count("plan_generation_finished"), 2);
}

TEST_F(计划后台生成队列Test, 正式计划的展示与结果一起在后台排好) {
  queue.启动(请求("A", "labels"));
  等待结果(1);
  time.推进(80);
  ASSERT_EQ(displays.size(), 1U);
  ASSERT_NE(displays.front(), nullptr);
  const 计划出号展示& display = *displays.front();
  EXPECT_EQ(display.计划编号, u"A-labels");
  // Ordered by number, with 1 before 01 although the input has them the other way round; a stable
  // sort on the value alone would give 01 first.
  EXPECT_EQ(display.推荐号码文本, u"1 01 2 10");
  EXPECT_EQ(display.展示号码文本, u"1 01 2 10");
  标准计划单 plan = 计划(QStringLiteral("A-labels"));
  plan.推荐号码列表 = {"10", "2", "01", "1"};
  EXPECT_TRUE(display.适用于(plan));
  display.整理(plan);
  EXPECT_TRUE(display.适用于(plan)) << "also once the labels are in display order";
  plan.推荐号码列表.append("3");
  EXPECT_FALSE(display.适用于(plan));
}

TEST_F(计划后台生成队列Test, 运行中的旧请求结果作为过期丢弃排队中的被撤回) {
  queue.启动(请求("A", "hold"));  // running: its result will be stale
  // Waits until the worker is inside the first request. If that were still queued, the next
  // request could withdraw it and the two results awaited below would never arrive.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard guard(fake->lock);
        return fake->calls == 1;
      },
      10000));
  queue.启动(请求("A", "2"));  // queued behind it, then replaced
  queue.启动(请求("A", "3"));
  release.set_value();
  // The two results are version 1, released from the gate, and version 3; version 2 never ran.
  等待结果(2);
  time.推进(400);
  EXPECT_EQ(applied, QStringList{"A:A-3"});
  EXPECT_EQ(fake->calls, 2) << "the queued request was withdrawn";
  EXPECT_TRUE(日志含有("已丢弃过期计划后台生成结果：页签=A，请求版本=1，当前版本=3"));
}

TEST_F(计划后台生成队列Test, 界面线程生成使后台结果过期) {
  queue.启动(请求("A", "1"));
  等待结果(1);
  // The result is already pending here, so staleness must be judged at delivery and not when
  // generation ends.
  queue.作废(QStringLiteral("A"));
  time.推进(400);
  EXPECT_TRUE(applied.isEmpty());
  EXPECT_TRUE(日志含有("已丢弃过期计划后台生成结果"));
}

TEST_F(计划后台生成队列Test, 失败或空结果报告失败并按退避在后续开奖重试) {
  // The failure count carries over from one pass to the next: a throw and an empty result each add
  // one.
  for (const char* base : {"fail", "empty"}) {
    failures.clear();
    queue.启动(请求("A", base));
    等待结果(1);
    time.推进(80);
    ASSERT_EQ(failures.size(), 1) << base;
    EXPECT_TRUE(queue.等待重试("A"));
  }
  EXPECT_TRUE(failures.front().startsWith("A:"));
  EXPECT_TRUE(日志含有("后台计划生成失败："));
  // Two failures so far: the retry waits two draws, then four after the next.
  EXPECT_FALSE(queue.新开奖重试("A"));
  EXPECT_TRUE(queue.新开奖重试("A"));
  等待结果(1);
  time.推进(80);
  // One failure from the empty pass, since the list was cleared before it, plus one from the
  // retry.
  EXPECT_EQ(failures.size(), 2);
  int draws = 0;
  while (!queue.新开奖重试("A")) ++draws;
  // Three refusals and then a start, so the third failure in a row waits four draws.
  EXPECT_EQ(draws, 3);
  EXPECT_FALSE(queue.新开奖重试("B")) << "a tab without failure never retries";
}

TEST_F(计划后台生成队列Test, 关闭后的请求作为失败结果进入队列且不再应用) {
  // Closing comes first, so the request below must end without a plan or a failure reaching the
  // callbacks.
  queue.关闭();
  queue.启动(请求("A", "1"));
  time.推进(400);
  EXPECT_TRUE(applied.isEmpty());
  EXPECT_TRUE(failures.isEmpty());
}

}  // namespace plan_generation_queue_test
