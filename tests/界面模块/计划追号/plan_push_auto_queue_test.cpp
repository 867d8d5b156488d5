// The automatic road of plan push on virtual time: due times, order, the
// skip of expired items, the once-per-run confirmation and the pause.
#include "界面模块/计划追号/plan_push_test_support.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "common/错误类型.h"
#include "界面模块/计划追号/plan_push_support.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace plan_push_auto_queue_test {

using namespace plan_push_test_support;
using mass_send_records::MassSendQueueItem;
using mass_send_records::QueueStatus;
using mass_send_records::SafeWChannelConfig;

class 自动队列 : public ::testing::Test {
 protected:
  void SetUp() override {
    tab = page.加页签(测试计划());
    page.tabs[0].群发设置.auto_send_enabled = true;
  }
  void start(plan_kline_snapshot::趋势计算 trend = 假趋势计算) {
    计划群发依赖 deps = channel.依赖(dialogs);
    deps.trend = std::move(trend);
    controller = std::make_unique<PlanPushController>(page, widgets.faces(), deps);
    controller->start();
    settle();
  }
  // Lets every background step finish.
  void settle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 30000));
  }
  // Moves both clocks on and runs what falls due.
  void advance(int ms) {
    offset_ms += ms;
    timers.推进(ms);
    settle();
  }
  std::vector<MassSendQueueItem> queue(std::optional<QueueStatus> status = std::nullopt) {
    std::vector<MassSendQueueItem> items = channel.store.list_queue(100, std::nullopt, false);
    if (status) {
      std::erase_if(items, [&](const MassSendQueueItem& item) { return item.status != *status; });
    }
    return items;
  }
  QDateTime now() const { return start_instant.addMSecs(offset_ms); }

  const QDateTime start_instant = QDateTime(QDate(2026, 6, 24), QTime(14, 0, 0), Qt::UTC);
  qint64 offset_ms = 0;
  时钟::测试时钟 clock{[this] { return now(); }};
  时钟::测试定时器 timers;
  测试通道 channel;
  假页面 page;
  测试控件 widgets;
  QString tab;
  std::shared_ptr<应答对话框> dialogs = std::make_shared<应答对话框>();
  std::unique_ptr<PlanPushController> controller;
};

TEST_F(自动队列, 三种格式按延时和间隔依次发送) {
  SafeWChannelConfig config = channel.配置(true);
  config.image_enabled = config.trend_enabled = true;
  channel.保存(config);
  start();
  controller->set_session_confirmed(true);
  controller->auto_queue().enqueue(tab);
  settle();

  std::vector<MassSendQueueItem> items = queue();
  ASSERT_EQ(items.size(), 3u);
  const QDateTime local = start_instant.toLocalTime();
  const QStringList formats{q("文本"), q("图片计划"), q("趋势K线")};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[static_cast<std::size_t>(i)].send_format, formats[i]);
    EXPECT_EQ(items[static_cast<std::size_t>(i)].scheduled_at,
              plan_push_support::time_text_ms(local.addMSecs(2000 + 800 * i)));
    EXPECT_EQ(items[static_cast<std::size_t>(i)].status, QueueStatus::Pending)
        << "images painted and ready: " << i;
    EXPECT_EQ(items[static_cast<std::size_t>(i)].expires_at,
              mass_send_records::time_text(local.addSecs(58)));
  }
  EXPECT_FALSE(items[1].attachment_path.isEmpty());
  EXPECT_TRUE(items[1].payload_json.isEmpty());
  EXPECT_TRUE(page.statuses.contains(q("SafeW自动队列已加入 3 个任务，图片素材正在后台准备")));
  EXPECT_TRUE(page.statuses.contains(q("SafeW自动队列素材准备完成：就绪 2")));
  EXPECT_TRUE(channel.发送请求().empty()) << "nothing is due before +2.0 s";
  EXPECT_TRUE(controller->auto_queue().timer_running());
  EXPECT_EQ(controller->auto_queue().timer_delay_ms(), 2000);

  advance(2000);
  ASSERT_EQ(channel.发送请求().size(), 1u);
  EXPECT_EQ(channel.发送请求()[0].接口方法, "sendMessage");
  EXPECT_EQ(controller->auto_queue().timer_delay_ms(), 800);
  advance(800);
  advance(800);
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(文本字段(requests[1], "caption"), q("VelquaAI 图片计划卡片"));
  EXPECT_EQ(文本字段(requests[2], "caption"), q("VelquaAI 趋势K线图"));
  EXPECT_EQ(queue(QueueStatus::Success).size(), 3u);
  EXPECT_FALSE(controller->auto_queue().timer_running()) << "nothing left to look at";

  // The same plan again finds its items and sends nothing twice.
  page.statuses.clear();
  controller->auto_queue().enqueue(tab);
  settle();
  advance(5000);
  EXPECT_TRUE(page.statuses.contains(q("SafeW自动队列已加入 3 个任务")));
  EXPECT_EQ(channel.发送请求().size(), 3u);
  EXPECT_EQ(queue().size(), 3u);
}

// The automatic road paints the card and the K-line of a plan in its
// preparation task: both PNGs appear while this (GUI) thread runs no event.
TEST_F(自动队列, 图片素材在后台绘制并保存) {
  SafeWChannelConfig config = channel.配置(true);
  config.image_enabled = config.trend_enabled = true;
  channel.保存(config);
  闸门趋势计算 gate;
  start(gate.compute());
  controller->set_session_confirmed(true);
  const QString folder = channel.依赖(dialogs).image_folder;
  QDir(folder).removeRecursively();
  controller->auto_queue().enqueue(tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered->load(); }, 30000));
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
  gate.放行();
  EXPECT_EQ(界面线程不动时出现的图片(folder, 2).size(), 2);
  settle();
  EXPECT_EQ(queue(QueueStatus::Pending).size(), 3u) << "images painted and ready";
}

TEST_F(自动队列, 过期任务跳过不补发) {
  page.interval = 20;
  channel.保存(channel.配置(true));
  start();
  controller->set_session_confirmed(true);
  controller->auto_queue().enqueue(tab);
  settle();
  ASSERT_EQ(queue().size(), 1u);
  EXPECT_EQ(queue()[0].expires_at,
            mass_send_records::time_text(start_instant.toLocalTime().addSecs(19)));
  // The computer slept: the timer fires long after the item expired.
  offset_ms += 30000;
  advance(2000);
  EXPECT_EQ(queue(QueueStatus::Skipped).size(), 1u);
  EXPECT_TRUE(channel.发送请求().empty());
  EXPECT_TRUE(page.statuses.contains(q("SafeW自动队列已处理：跳过 1")));
}

TEST_F(自动队列, 重启后需本次确认才发送) {
  channel.保存(channel.配置(true));
  // Three items kept from the last run, two of them overdue.
  for (int seconds : {-10, -5, 60}) {
    MassSendQueueItem item;
    item.plan_id = QStringLiteral("JH-OLD");
    item.target_chat_id = QStringLiteral("-1001");
    item.send_format = q("文本");
    item.content = q("旧计划 %1").arg(seconds);
    item.content_digest = mass_send_records::build_content_digest(item.content);
    item.status = QueueStatus::Pending;
    item.scheduled_at =
        plan_push_support::time_text_ms(start_instant.toLocalTime().addSecs(seconds));
    channel.store.append_queue_item(item);
  }
  page.tabs[0].群发设置.auto_send_enabled = false;  // tabs come back manual
  start();
  EXPECT_EQ(widgets.status->text(), q("队列待确认"));
  EXPECT_EQ(widgets.detail->text(), q("SafeW 已恢复 3 条队列 · 确认后继续处理"));
  EXPECT_FALSE(widgets.resume->isHidden());
  EXPECT_EQ(widgets.send->text(), q("发送计划")) << "the fresh tab is manual";
  advance(30000);
  EXPECT_TRUE(channel.发送请求().empty()) << "locked until confirmed";

  dialogs->resume_answer = false;
  widgets.resume->click();
  settle();
  EXPECT_TRUE(page.statuses.contains(q("已暂不恢复 SafeW 自动群发，待发送队列保持不动")));
  EXPECT_FALSE(controller->session_confirmed());
  EXPECT_EQ(queue(QueueStatus::Pending).size(), 3u);

  dialogs->resume_answer = true;
  widgets.resume->click();
  settle();
  ASSERT_EQ(dialogs->resumes.size(), 2u);
  EXPECT_EQ(dialogs->resumes[1], std::make_pair(3, 2));
  EXPECT_TRUE(page.statuses.contains(q("本次运行已恢复 SafeW 自动群发；2 条到期任务将按队列发送")));
  advance(200);
  advance(200);
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(文本字段(requests[0], "text"), q("旧计划 -10"));
  EXPECT_EQ(文本字段(requests[1], "text"), q("旧计划 -5"));
}

// A pass asked for while one is sending is not lost: the running pass may
// have looked at the queue before the card was ready, so the next one runs
// as soon as it ends instead of waiting for a timer nobody may arm.
TEST_F(自动队列, 发送途中要求的处理在其后进行) {
  SafeWChannelConfig config = channel.配置(true);
  config.image_enabled = true;
  channel.保存(config);
  start();
  controller->set_session_confirmed(true);
  controller->auto_queue().enqueue(tab);
  settle();
  ASSERT_EQ(queue(QueueStatus::Pending).size(), 2u) << "text and card ready";
  // SafeW holds the text's answer until the test lets it go.
  auto arrived = std::make_shared<std::atomic<bool>>(false);
  std::promise<void> release;
  SafeW机器人仿真::脚本应答 held;
  held.正文 = R"({"ok":true,"result":{"message_id":1,"chat":{"id":"-1001","type":"supergroup"},)"
              R"("date":1767240000}})";
  held.收到时 = [arrived, go = release.get_future().share()] {
    arrived->store(true);
    go.wait();
  };
  channel.fake.排队应答(held);
  offset_ms += 2000;
  timers.推进(2000);  // the text falls due and the worker takes it
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived->load(); }, 30000));
  // The card falls due while the text is on its way, and a pass is asked for.
  offset_ms += 800;
  controller->auto_queue().process(1);
  release.set_value();
  settle();
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 2u) << "the card went without a timer";
  EXPECT_EQ(requests[1].接口方法, "sendPhoto");
}

TEST_F(自动队列, 未确认时新计划入队并准备但不发送) {
  SafeWChannelConfig config = channel.配置(true);
  config.image_enabled = true;
  channel.保存(config);
  start();
  controller->auto_queue().enqueue(tab);
  settle();
  EXPECT_EQ(queue(QueueStatus::Pending).size(), 2u) << "the card is prepared all the same";
  controller->auto_queue().process(1);  // as the queue timer would
  settle();
  advance(5000);
  EXPECT_TRUE(channel.发送请求().empty());
  EXPECT_TRUE(page.statuses.contains(q("SafeW自动群发等待本次启动确认，队列不会自行发送")));
}

TEST_F(自动队列, 暂停与无法出图时不入队) {
  SafeWChannelConfig config = channel.配置(true);
  config.send_paused = true;
  channel.保存(config);
  start();
  controller->set_session_confirmed(true);
  controller->auto_queue().enqueue(tab);
  settle();
  EXPECT_TRUE(page.statuses.contains(q("SafeW自动群发已暂停，当前计划不会入队")));
  EXPECT_EQ(widgets.status->text(), q("已暂停"));
  EXPECT_EQ(widgets.send->text(), q("已暂停"));

  config.send_paused = false;
  config.trend_enabled = true;
  channel.保存(config);
  controller->refresh_runtime_hint();
  settle();
  page.trend_error = q("当前计划没有有效位置，暂时无法出趋势图");
  controller->auto_queue().enqueue(tab);
  settle();
  EXPECT_TRUE(page.statuses.contains(page.trend_error));
  EXPECT_TRUE(queue().empty()) << "not even the text";

  // A start issue already drawn is never queued.
  page.trend_error.clear();
  page.latest = QStringLiteral("20260624-1001");
  page.draws.push_back({QStringLiteral("20260624-1001"), QStringLiteral("1 2 3 4 5"), {}, 0, 0});
  controller->auto_queue().enqueue(tab);
  settle();
  EXPECT_TRUE(
      page.statuses.contains(q("SafeW自动群发已跳过：20260624-1001期已经开奖，避免补发旧计划")));
  EXPECT_TRUE(queue().empty());
}

TEST_F(自动队列, 准备中被取消的素材保持取消) {
  SafeWChannelConfig config = channel.配置(true);
  config.image_enabled = config.trend_enabled = true;
  channel.保存(config);
  auto release = std::make_shared<std::atomic<bool>>(false);
  start([release](const 趋势刷新快照& snapshot) {
    while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 假趋势计算(snapshot);
  });
  controller->set_session_confirmed(true);
  // The K-line item is cancelled in the records centre while its data is prepared.
  controller->auto_queue().enqueue(tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return queue(QueueStatus::Preparing).size() == 2; }, 30000));
  for (const MassSendQueueItem& item : queue(QueueStatus::Preparing)) {
    if (item.send_format == q("趋势K线")) channel.store.cancel_queue_item(item.queue_id);
  }
  release->store(true);
  settle();
  EXPECT_TRUE(page.statuses.contains(q("SafeW自动队列素材准备完成：就绪 1，跳过 1")));
  EXPECT_EQ(queue(QueueStatus::Cancelled).size(), 1u);
}

// A media failure is filed as an image failure where it is caught, though
// its text names no kind of its own.
TEST_F(自动队列, 素材准备失败按图片故障记账) {
  SafeWChannelConfig config = channel.配置(true);
  config.trend_enabled = true;
  channel.保存(config);
  start([](const 趋势刷新快照&) -> 趋势刷新结果 { throw 无效值错误(q("趋势数据读取被拒绝")); });
  controller->set_session_confirmed(true);
  controller->auto_queue().enqueue(tab);
  settle();

  const std::vector<MassSendQueueItem> failed = queue(QueueStatus::Failed);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].send_format, q("趋势K线"));
  EXPECT_TRUE(failed[0].error_message.contains(q("趋势数据读取被拒绝")))
      << failed[0].error_message.toStdString();
  EXPECT_EQ(failed[0].error_category, q("图片文件异常"));
  EXPECT_EQ(failed[0].error_hint, q("请重新打开群发设置生成图片计划或趋势图后再发送。"));
}

}  // namespace plan_push_auto_queue_test
