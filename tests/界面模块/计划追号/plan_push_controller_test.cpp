// The manual road of plan push: the current plan to the SafeW chat after a
// confirmed preview, as the loopback Bot API receives it.
#include "界面模块/计划追号/plan_push_test_support.h"

#include "数据模块/plan_push_message.h"
#include "界面模块/计划追号/plan_push_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

namespace plan_push_controller_test {

using namespace plan_push_test_support;
using mass_send_records::RecordStatus;
using mass_send_records::SafeWChannelConfig;

// Drives a real PlanPushController through sends, media retries and settings changes, with a fake
// page, scripted dialog answers and a fake bot on the other side. A test saves a channel
// configuration, lets the controller refresh, triggers an action and waits until the controller is
// idle or a callback has delivered its result. It then compares what each side recorded: status
// lines on the page, questions put to the dialogs, requests at the bot and records in the store.
// These recordings build up within one test, so counts are running totals unless a test clears
// them.
class 手动发送 : public ::testing::Test {
 protected:
  // The tab with its plan is in place before the controller starts, so the first refresh already
  // has a current plan to look at.
  void SetUp() override {
    page.加页签(测试计划());
    start();
  }
  // Starting sets off background work, so the fixture waits for idle before a test acts. The 15000
  // ms is a ceiling, not a delay: the wait ends as soon as busy() turns false.
  void start() {
    controller = std::make_unique<PlanPushController>(page, widgets.faces(), channel.依赖(dialogs));
    controller->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 15000));
  }
  // The store is written first and the refresh follows, so button, status and hint are drawn from
  // the new settings. Without the wait a test could read the widgets of the previous
  // configuration.
  void configure(const SafeWChannelConfig& config) {
    channel.保存(config);
    controller->refresh_runtime_hint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 15000));
  }
  // Sends and waits until the road has ended.
  void send() {
    // The call returns while the work still runs in the background. busy() covers the whole road,
    // from the preview to the last answer, so requests and statuses are complete once it turns
    // false.
    controller->send_current_plan_to_safew();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 30000));
  }
  // Builds the expected text with the message builder and the template of the given configuration.
  // A comparison with it proves that the plan reaches the wire unchanged and trimmed; it does not
  // pin the wording itself.
  QString text_of(const SafeWChannelConfig& config) const {
    return plan_push_message::build_mass_send_preview(
               page.当前计划(), {}, plan_push_support::text_template(config), q("运行中"))
        .trimmed();
  }

  测试通道 channel;
  假页面 page;
  测试控件 widgets;
  // Shared with the controller's dependencies, so a test can change an answer after the controller
  // is built and read back what was asked.
  std::shared_ptr<应答对话框> dialogs = std::make_shared<应答对话框>();
  // Declared last and therefore destroyed first, while the page, the widgets and the channel it
  // was given still exist.
  std::unique_ptr<PlanPushController> controller;
};

TEST_F(手动发送, 文本和图片计划确认后按顺序发出) {
  SafeWChannelConfig config = channel.配置();
  config.image_enabled = true;
  configure(config);
  EXPECT_EQ(widgets.send->text(), q("发送计划"));
  EXPECT_TRUE(widgets.send->isEnabled());
  send();

  ASSERT_EQ(dialogs->sends.size(), 1u);
  EXPECT_EQ(dialogs->sends[0].send_summary, q("文本 + 图片计划"));
  EXPECT_EQ(dialogs->sends[0].target_name, q("测试计划群"));
  // The attachment list is optional, so its presence is asserted before it is read. Each entry is
  // a pair: the file path first, the label second.
  ASSERT_TRUE(dialogs->sends[0].image_attachments);
  ASSERT_EQ(dialogs->sends[0].image_attachments->size(), 1u);
  EXPECT_EQ(dialogs->sends[0].image_attachments->front().second, q("图片计划"));
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].接口方法, "sendMessage");
  EXPECT_EQ(文本字段(requests[0], "chat_id"), QStringLiteral("-1001"));
  EXPECT_EQ(文本字段(requests[0], "text"), text_of(config));
  EXPECT_EQ(requests[1].接口方法, "sendPhoto");
  EXPECT_EQ(文本字段(requests[1], "caption"), q("VelquaAI 图片计划卡片"));
  EXPECT_TRUE(page.statuses.contains(q("SafeW发送成功：文本、图片计划")));
  // The token stays on the wire: not in the document, not on the screen.
  QFile document(channel.store_file);
  // This has to be an assertion: a file that failed to open would read as empty, and the search
  // for the token below would pass without having looked at anything.
  ASSERT_TRUE(document.open(QIODevice::ReadOnly));
  EXPECT_FALSE(document.readAll().contains("TEST-token"));
  EXPECT_FALSE(page.statuses.join('|').contains(QStringLiteral("TEST-token")));
  EXPECT_FALSE(widgets.bar->toolTip().contains(QStringLiteral("TEST-token")));
}

TEST_F(手动发送, 文本失败时图片不再发送) {
  SafeWChannelConfig config = channel.配置();
  config.image_enabled = true;
  configure(config);
  // One scripted answer is queued and the first request takes it. That request is the text, so the
  // card, though switched on, must not follow.
  channel.fake.排队应答({500, R"({"ok":false,"error_code":500,"description":"boom"})"});
  send();
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].接口方法, "sendMessage");
  ASSERT_FALSE(page.statuses.isEmpty());
  // Only the last status counts, and only up to the colon after the format name; the error detail
  // behind it is left free.
  EXPECT_TRUE(page.statuses.back().startsWith(q("SafeW部分发送失败：文本：")))
      << page.statuses.back().toStdString();
}

// SafeW took the text and hung up without a reply: the message may be in
// the chat. It was on disk as sending before it left, stays "unknown", and
// the next send of the plan asks before anything goes out again.
TEST_F(手动发送, 回复丢失时记为结果未知且再次发送先询问) {
  SafeWChannelConfig config = channel.配置();
  config.image_enabled = true;
  configure(config);
  // Filled by the hook below while send() is still waiting, so it holds the state at the moment
  // the bot had the request but the sender had no outcome yet.
  std::vector<mass_send_records::MassSendRecord> on_disk_when_received;
  SafeW机器人仿真::脚本应答 hang_up;
  hang_up.收下后断开 = true;
  hang_up.收到时 = [&] {
    // A second store object opened on the same file reads what has really been written, not what
    // channel.store may hold in memory.
    on_disk_when_received = mass_send_store::MassSendStore(channel.store_file).list_records(5);
  };
  channel.fake.排队应答(hang_up);
  send();

  ASSERT_EQ(channel.发送请求().size(), 1u) << "the images wait for the text's outcome";
  ASSERT_EQ(on_disk_when_received.size(), 1u);
  EXPECT_EQ(on_disk_when_received[0].status, RecordStatus::Sending);
  const auto records = channel.store.list_records(5);
  ASSERT_EQ(records.size(), 1u);
  // The same record id before and after, with one record in the list, shows that the outcome
  // updates the sending record instead of adding another.
  EXPECT_EQ(records[0].record_id, on_disk_when_received[0].record_id) << "finished in place";
  EXPECT_EQ(records[0].status, RecordStatus::Unknown);
  EXPECT_EQ(mass_send_records::record_status_label(records[0].status), q("已发送，结果未知"));
  EXPECT_FALSE(records[0].retry_content.isEmpty());
  const QString shown = page.statuses.join('|');
  EXPECT_TRUE(shown.contains(q("SafeW已发送，结果未知：文本"))) << shown.toStdString();
  // The lost reply is reported in the user's terms; the English wording of the transport error
  // must reach neither the screen nor the stored record.
  EXPECT_FALSE(shown.contains(QStringLiteral("connection"))) << shown.toStdString();
  EXPECT_FALSE(records[0].error_message.contains(QStringLiteral("connection")));

  // Declined: nothing more reaches SafeW.
  send();
  ASSERT_EQ(dialogs->again_questions.size(), 1);
  EXPECT_EQ(dialogs->again_questions[0], q("上次发送结果未知，可能已经发出，确定再次发送？"));
  EXPECT_EQ(dialogs->sends.size(), 1u) << "asked before the preview";
  EXPECT_EQ(channel.发送请求().size(), 1u);

  // Accepted: sent once more, and then the plan is settled.
  dialogs->again_answer = true;
  // The total goes from 1 to 3: the text goes out a second time, and the card, held back while the
  // text's outcome was unknown, goes out for the first time.
  send();
  EXPECT_EQ(dialogs->again_questions.size(), 2);
  ASSERT_EQ(channel.发送请求().size(), 3u);
  EXPECT_EQ(channel.发送请求()[1].接口方法, "sendMessage");
  EXPECT_EQ(channel.发送请求()[2].接口方法, "sendPhoto");
  // Both formats now have a known success, so there is no question to ask and nothing new to send:
  // questions stay at 2 and requests at 3.
  send();
  EXPECT_EQ(dialogs->again_questions.size(), 2) << "the answered send settled the plan";
  EXPECT_EQ(channel.发送请求().size(), 3u) << "duplicates skipped";
}

TEST_F(手动发送, 重复文本跳过而新图片照发) {
  SafeWChannelConfig config = channel.配置();
  configure(config);
  send();
  EXPECT_TRUE(page.statuses.contains(q("SafeW发送成功：文本")));
  // Only the image switch changes and the text stays the same. Duplicates are judged per format,
  // so the text is skipped while the card, never sent before, goes out.
  config.image_enabled = true;
  configure(config);
  send();
  EXPECT_TRUE(page.statuses.contains(q("SafeW发送成功：图片计划，已跳过重复：文本")));
  // Traced over the three sends: text alone gives 1 request, card alone makes it 2, and the last
  // adds none because both formats are known.
  send();
  EXPECT_TRUE(page.statuses.contains(q("SafeW发送已跳过：文本、图片计划此前已发送过")));
  EXPECT_EQ(channel.发送请求().size(), 2u) << "one text and one photo reached SafeW";
}

TEST_F(手动发送, 仅趋势K线时后台准备后再发送) {
  SafeWChannelConfig config = channel.配置();
  config.text_enabled = false;
  config.trend_enabled = true;
  configure(config);
  send();
  ASSERT_EQ(dialogs->sends.size(), 1u);
  EXPECT_EQ(dialogs->sends[0].send_summary, q("趋势K线"));
  // The list is present but empty, because the K-line picture does not exist yet when the user is
  // asked.
  EXPECT_TRUE(dialogs->sends[0].image_attachments->empty()) << "no preview before the preparation";
  EXPECT_TRUE(page.statuses.contains(
      q("正在后台准备当前计划趋势K线的趋势K线图，完成后自动发送到 SafeW：测试计划群")));
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].接口方法, "sendPhoto");
  EXPECT_EQ(文本字段(requests[0], "caption"), q("VelquaAI 趋势K线图"));
  EXPECT_TRUE(page.statuses.contains(q("SafeW发送成功：趋势K线")));
}

// The K-line is drawn only after the confirmation, yet it is sent too: the
// preview counts and names it beside the card.
TEST_F(手动发送, 确认框说出全部要发的图片) {
  SafeWChannelConfig config = channel.配置();
  config.image_enabled = true;
  config.trend_enabled = true;
  configure(config);
  send();
  ASSERT_EQ(dialogs->sends.size(), 1u);
  // The real dialog is built from the recorded request and never shown; its labels are enough to
  // check the wording. The recorded request comes from the controller, so this covers both the
  // data and its display.
  const SafeWSendConfirmDialog dialog(dialogs->sends[0]);
  QStringList texts;
  for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(q("附带图片：确认后会发送 2 张图片（图片计划、趋势K线图）。")))
      << texts.join('|').toStdString();
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 3u);
  // Three requests in all: one text and two photos, matching the 2 pictures the dialog announced.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const auto& r) { return r.接口方法 == "sendPhoto"; }),
            2);
}

TEST_F(手动发送, 发送记录打不开时说明原因) {
  controller->open_mass_send_records();
  EXPECT_TRUE(page.statuses.contains(q("已查看 SafeW 发送记录，共 0 条")));
  // From here the fake dialog reports a failure to open, and its text must appear behind the fixed
  // prefix so the user learns the cause.
  dialogs->records_failure = q("群发记录文件被占用");
  controller->open_mass_send_records();
  EXPECT_TRUE(page.statuses.contains(q("SafeW发送记录打开失败：群发记录文件被占用")))
      << page.statuses.join('|').toStdString();
}

TEST_F(手动发送, 上一条未完成时再点只提示) {
  configure(channel.配置());
  controller->send_current_plan_to_safew();
  // No wait lies between the two calls, so this one meets the first still in progress. It is
  // dropped, not queued: one request and one preview remain at the end.
  controller->send_current_plan_to_safew();
  EXPECT_TRUE(page.statuses.contains(q("SafeW正在后台发送上一条计划，请稍候")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 30000));
  EXPECT_EQ(channel.发送请求().size(), 1u);
  EXPECT_EQ(dialogs->sends.size(), 1u);
}

// One reason to refuse a send. arrange may alter the configuration, the page or the dialog
// answers, and it runs before the configuration is saved; message is the status expected
// afterwards.
struct 拒绝情形 {
  const char* name;
  std::function<void(SafeWChannelConfig&, 假页面&, 应答对话框&)> arrange;
  const char* message;
};

TEST_F(手动发送, 拒绝时只有提示不发任何请求) {
  const std::vector<拒绝情形> cases = {
      {"no plan", [](SafeWChannelConfig&, 假页面& p, 应答对话框&) { p.tabs[0].当前计划单.reset(); },
       "当前没有可发送到 SafeW 的计划单"},
      {"paused", [](SafeWChannelConfig& c, 假页面&, 应答对话框&) { c.send_paused = true; },
       "SafeW群发已全局暂停，请先在群发设置中关闭暂停开关"},
      {"no format", [](SafeWChannelConfig& c, 假页面&, 应答对话框&) { c.text_enabled = false; },
       "请先在群发设置里选择至少一种发送格式"},
      {"no token", [](SafeWChannelConfig& c, 假页面&, 应答对话框&) { c.bot_token.clear(); },
       "请先在群发设置里填写 SafeW Bot Token 和目标 chat_id"},
      {"declined", [](SafeWChannelConfig&, 假页面&, 应答对话框& d) { d.send_answer = false; },
       "SafeW发送已取消"},
      {"trend payload",
       [](SafeWChannelConfig& c, 假页面& p, 应答对话框&) {
         // The trend format has to be on as well, otherwise the page's trend error would have no
         // bearing on the send.
         c.trend_enabled = true;
         p.trend_error = q("当前计划没有有效位置，暂时无法出趋势图");
       },
       "当前计划没有有效位置，暂时无法出趋势图"},
  };
  for (const 拒绝情形& one : cases) {
    SCOPED_TRACE(one.name);
    // Puts back the plan, the trend error and the dialog answer, which an earlier case may have
    // changed. The configuration needs no reset because each case starts from a new one.
    page.tabs[0].当前计划单 = 测试计划();
    page.trend_error.clear();
    dialogs->send_answer = true;
    SafeWChannelConfig config = channel.配置();
    one.arrange(config, page, *dialogs);
    configure(config);
    // Cleared after configuring, so only a status raised by the send itself can satisfy the check.
    page.statuses.clear();
    send();
    EXPECT_TRUE(page.statuses.contains(q(one.message))) << page.statuses.join('|').toStdString();
    // The fake bot is shared by all cases, so a request let through by one case would also fail
    // the cases after it.
    EXPECT_TRUE(channel.发送请求().empty());
  }
}

TEST_F(手动发送, 按钮和运行提示随设置变化) {
  SafeWChannelConfig config = channel.配置();
  config.send_paused = true;
  configure(config);
  EXPECT_EQ(widgets.send->text(), q("已暂停"));
  EXPECT_FALSE(widgets.send->isEnabled());
  EXPECT_EQ(widgets.status->text(), q("已暂停"));
  EXPECT_EQ(widgets.bar->property("state").toString(), QStringLiteral("paused"));

  // Automatic sending on in the tab without a token.
  config = channel.配置();
  config.bot_token.clear();
  // Set before configure(), whose refresh reads the tab. The switch stays on for the last part of
  // the test, which relies on it.
  page.tabs[0].群发设置.auto_send_enabled = true;
  configure(config);
  EXPECT_EQ(widgets.send->text(), q("待配置"));
  EXPECT_FALSE(widgets.send->isEnabled());
  EXPECT_EQ(widgets.status->text(), q("待配置"));
  EXPECT_EQ(widgets.detail->text(), q("缺少 Bot Token 或目标群"));

  // With the channel set, a fresh run is locked until confirmed.
  configure(channel.配置(true));
  // The button stays enabled here, unlike in the paused and unconfigured states, because it is the
  // way to confirm the run.
  EXPECT_EQ(widgets.send->text(), q("恢复自动"));
  EXPECT_TRUE(widgets.send->isEnabled());
  EXPECT_EQ(widgets.status->text(), q("待确认"));
  EXPECT_FALSE(widgets.resume->isHidden());
}

// A pause set in the records centre is the store's; a tab never lifts it.
TEST_F(手动发送, 暂停只来自存储而不来自页签) {
  SafeWChannelConfig config = channel.配置();
  configure(config);
  MassSendSettings chosen;
  chosen.channel = config;  // the tab saves its settings with pause off
  dialogs->settings_answer = chosen;
  controller->open_mass_send_settings();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 15000));
  // The tab now carries its own copy of the settings, with the pause off. This is the copy that
  // must not win over the store below.
  ASSERT_TRUE(page.tabs[0].群发设置.own.has_value());

  // Starts from what the store holds after the dialog, so the pause is the one value that changes.
  config = channel.store.load_safew_config();
  config.send_paused = true;  // the records centre pauses
  configure(config);
  send();
  EXPECT_TRUE(page.statuses.contains(q("SafeW群发已全局暂停，请先在群发设置中关闭暂停开关")));
  // Checked after the send, because a send that wrote the tab's settings back would clear the
  // pause without a word.
  EXPECT_TRUE(channel.store.load_safew_config().send_paused) << "still paused after the send";
  EXPECT_TRUE(channel.发送请求().empty());
}

struct 重发情形 {
  const char* name;
  QString send_format;
  QString plan_id;
  qint64 max_retry;
  const char* error;
};

TEST_F(手动发送, 图片重发的拒绝) {
  // Each case breaks a single condition and keeps the others valid, so the expected error can come
  // from one check alone. For example, the text record belongs to the current plan and has 3
  // retries allowed.
  const std::vector<重发情形> cases = {
      {"text record", q("文本"), QStringLiteral("JH-TEST-1"), 3,
       "当前记录不是图片计划或趋势K线，不能按图片重发。"},
      {"other plan", q("图片计划"), QStringLiteral("JH-OTHER"), 3,
       "选中记录不属于当前计划，请切换到对应计划页签后再重发。"},
      {"no retries", q("图片计划"), QStringLiteral("JH-TEST-1"), 0,
       "当前最多重试次数为 0，失败记录不会执行重试。"},
  };
  for (const 重发情形& one : cases) {
    SCOPED_TRACE(one.name);
    SafeWChannelConfig config = channel.配置();
    config.max_retry_count = one.max_retry;
    configure(config);
    mass_send_records::MassSendRecord record;
    record.record_id = QStringLiteral("R1");
    record.send_format = one.send_format;
    record.plan_id = one.plan_id;
    record.status = mass_send_records::RecordStatus::Failed;
    // Stays empty until the controller calls back, which makes it both the signal to wait for and
    // the result to check.
    std::optional<媒体重发结果> outcome;
    controller->retry_mass_send_media_record(record, QStringLiteral("R1"), 0,
                                             [&](媒体重发结果 r) { outcome = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
    EXPECT_EQ(outcome->outcome, 媒体重发结果::结果::失败);
    EXPECT_EQ(outcome->error, q(one.error));
  }
  EXPECT_TRUE(channel.发送请求().empty());
}

TEST_F(手动发送, 图片计划重发后台发送并计入重试) {
  configure(channel.配置());
  // No plan id is set. Unlike the record of another plan, which is refused, this one is accepted,
  // and the new record receives the id of the current plan.
  mass_send_records::MassSendRecord record;
  record.record_id = QStringLiteral("R9");
  record.send_format = q("图片计划");
  record.status = mass_send_records::RecordStatus::Failed;
  record.error_message = q("网络超时");
  std::optional<媒体重发结果> outcome;
  controller->retry_mass_send_media_record(record, QStringLiteral("R9"), 0,
                                           [&](媒体重发结果 r) { outcome = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
  ASSERT_EQ(outcome->outcome, 媒体重发结果::结果::已发送);
  EXPECT_TRUE(outcome->result->success);
  ASSERT_EQ(dialogs->sends.size(), 1u);
  EXPECT_TRUE(dialogs->sends[0].send_text.startsWith(q("即将重新生成并发送图片计划失败记录。")));
  EXPECT_TRUE(dialogs->sends[0].send_text.contains(q("失败原因：网络超时")));
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].接口方法, "sendPhoto");
  EXPECT_EQ(outcome->result->record.retry_of_record_id, QStringLiteral("R9"));
  // The retry was requested with a count of 0, so the new record is number 1 and points back to
  // the failed one by its id.
  EXPECT_EQ(outcome->result->record.retry_index, 1);
  EXPECT_EQ(outcome->result->record.plan_id, QStringLiteral("JH-TEST-1"));
}

// A picture of a media retry is painted and saved by the background task:
// the PNG appears while this (GUI) thread runs no event at all, so no
// callback on it can have made the file.
TEST_F(手动发送, 重发图片在后台绘制并保存) {
  configure(channel.配置());
  const QString folder = channel.依赖(dialogs).image_folder;
  for (const char* format : {"图片计划", "趋势K线"}) {
    // Each round starts without pictures, so a PNG found later was made by this retry and not by
    // the one before.
    QDir(folder).removeRecursively();
    dialogs->sends.clear();
    mass_send_records::MassSendRecord record;
    record.record_id = QStringLiteral("R-%1").arg(QString::fromUtf8(format));
    record.send_format = q(format);
    record.status = mass_send_records::RecordStatus::Failed;
    std::optional<媒体重发结果> outcome;
    controller->retry_mass_send_media_record(record, record.record_id, 0,
                                             [&](媒体重发结果 r) { outcome = r; });
    const QStringList pictures = 界面线程不动时出现的图片(folder, 1);
    ASSERT_EQ(pictures.size(), 1) << format;
    // The picture exists but the callback has not run, since this thread has processed no event
    // since the retry was requested.
    EXPECT_FALSE(outcome.has_value()) << format;
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000)) << format;
    EXPECT_EQ(outcome->outcome, 媒体重发结果::结果::已发送) << format;
    ASSERT_EQ(dialogs->sends.size(), 1u) << format;
    ASSERT_TRUE(dialogs->sends[0].image_attachments.has_value()) << format;
    ASSERT_EQ(dialogs->sends[0].image_attachments->size(), 1u) << format;
    // Ties the preview to the file seen on disk: the user confirms the picture that the background
    // task saved.
    EXPECT_EQ(QFileInfo(dialogs->sends[0].image_attachments->front().first).fileName(),
              pictures.front())
        << format;
  }
  // Requests are not cleared between the rounds, so one photo for each of the two formats gives 2.
  EXPECT_EQ(channel.发送请求().size(), 2u);
}

// A manual send paints its card with the saving and its K-line after the
// confirmation, both in background tasks: each PNG appears while this (GUI)
// thread runs no event.
TEST_F(手动发送, 图片计划与趋势K线在后台绘制并保存) {
  闸门趋势计算 gate;
  计划群发依赖 deps = channel.依赖(dialogs);
  deps.trend = gate.compute();
  // Replaces the controller made in SetUp, since the gated trend calculation must be in the
  // dependencies when the controller is built.
  controller = std::make_unique<PlanPushController>(page, widgets.faces(), deps);
  controller->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 15000));
  SafeWChannelConfig config = channel.配置();
  config.image_enabled = true;
  config.trend_enabled = true;
  configure(config);
  QDir(deps.image_folder).removeRecursively();

  controller->send_current_plan_to_safew();
  // The K-line cannot appear yet because its calculation is held at the gate, so the single
  // picture is the card.
  EXPECT_EQ(界面线程不动时出现的图片(deps.image_folder, 1).size(), 1) << "the card";
  // Unlike the folder watch, this wait runs events, which lets the preview be answered and the
  // K-line work begin.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered->load(); }, 30000));
  EXPECT_EQ(dialogs->sends.size(), 1u) << "the K-line is drawn after the confirmation";
  gate.放行();
  // The folder was not emptied in between, so 2 means the card from before plus the K-line
  // released just now.
  EXPECT_EQ(界面线程不动时出现的图片(deps.image_folder, 2).size(), 2) << "the card and the K-line";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 30000));
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(文本字段(requests[1], "caption"), q("VelquaAI 图片计划卡片"));
  EXPECT_EQ(文本字段(requests[2], "caption"), q("VelquaAI 趋势K线图"));
}

}  // namespace plan_push_controller_test
