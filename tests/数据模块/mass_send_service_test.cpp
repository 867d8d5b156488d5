/*
 * Checks how SafeW messages are sent and queued, from the saved settings to the stored record,
 * against a fake server run by the test itself. The fixture builds a store in a fresh folder, an
 * HTTP client and a service over both, then saves settings that point at the fake. Tests call the
 * service, mostly through a worker thread because sending refuses to run on the thread the tests
 * use, and compare three views afterwards: the returned result, what the store holds and how many
 * requests reached the fake.
 */
#include "数据模块/mass_send_service.h"

#include "fakes/SafeW机器人仿真.h"
#include "support/test_literals.h"
#include "support/test_runtime.h"
#include "网络数据平台/HTTP客户端.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace mass_send_service_test {

using namespace mass_send_records;
using namespace mass_send_service;
using json = nlohmann::ordered_json;
using 仿真 = SafeW机器人仿真;

// The service blocks on SafeW, so it runs off the GUI thread as in the program.
template <typename F>
auto off_gui(F&& call) {
  // The launch policy forces a new thread; a deferred call would run inside get() on the caller's
  // thread, which the service refuses. get() also waits, so references captured by the lambda stay
  // alive, and it rethrows the worker's exception here, where failure() can catch it.
  return std::async(std::launch::async, std::forward<F>(call)).get();
}

// Turns the outcome of a call into text that can be compared with the exact message. A call that
// throws nothing gives "<no error>", so a missing refusal shows up as a mismatch.
template <typename F>
QString failure(F&& call) {
  try {
    off_gui(std::forward<F>(call));
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  return QStringLiteral("<no error>");
}

// GoogleTest builds a new fixture for each test, so the records and the count from sends() start
// at zero.
class 群发服务 : public ::testing::Test {
 protected:
  群发服务()
      : folder(test_runtime::fresh_dir(QStringLiteral("mass_send_service"))),
        store(std::make_shared<const mass_send_store::MassSendStore>(
            QDir(folder).filePath(QStringLiteral("safew_mass_send.json")))) {
    // The override has to be in force while the SSL context is built, since the client works with
    // that context. It is taken back right after, so that contexts made later in this process do
    // not pick up the test root.
    ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径());
    http = std::make_shared<const HTTP客户端>(创建内置CA证书SSL上下文());
    ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
    service = std::make_unique<MassSendService>(store, http);
    fake.添加会话("-100200", "计划群");
    // What the user types in the settings: the fake stands where SafeW would.
    SafeWChannelConfig config;
    config.bot_token = QStringLiteral("123456:TEST-token");
    config.api_root = fake.地址();
    // The id matches the chat registered with the fake above. Tasks from text_task() name no
    // target, so this setting decides where they go.
    config.target_chat_id = QStringLiteral("-100200");
    config.target_chat_name = q("计划群");
    store->save_safew_config(config);
  }

  // The plan id is fixed on purpose: the repeat protection works per plan and chat, so two tasks
  // built here differ for it by content alone.
  MassSendTask text_task(const char* content = "第1期 计划") const {
    MassSendTask task;
    task.plan_id = QStringLiteral("P1");
    task.content = q(content);
    return task;
  }
  // An earlier file of the same name is replaced. The QFile closes on return, so the bytes are
  // written out before the service opens the path.
  QString image(const char* name, const QByteArray& bytes) const {
    const QString path = QDir(folder).filePath(q(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  }
  // Counts message and photo requests that reached the fake, whether they succeeded or not, and
  // leaves out other API calls. Zero therefore shows that a task was stopped before the network.
  int sends() const {
    int count = 0;
    for (const auto& request : fake.请求记录()) {
      count += request.接口方法 == "sendMessage" || request.接口方法 == "sendPhoto" ? 1 : 0;
    }
    return count;
  }
  // Loads, changes and saves, so fields the callback leaves alone keep their values. Saving a
  // fresh SafeWChannelConfig instead would lose the token and the fake's address.
  void set(const std::function<void(SafeWChannelConfig&)>& change) const {
    SafeWChannelConfig config = store->load_safew_config();
    change(config);
    store->save_safew_config(config);
  }

  // Members are built in this order and destroyed in reverse: the store's path needs folder, the
  // service needs store and http, and the fake outlives everything that may still talk to it.
  仿真 fake;
  QString folder;
  std::shared_ptr<const mass_send_store::MassSendStore> store;
  std::shared_ptr<const HTTP客户端> http;
  std::unique_ptr<MassSendService> service;
};

TEST_F(群发服务, 文本发送与重复保护) {
  const MassSendResult sent = off_gui([&] { return service->send_safew_text(text_task()); });
  EXPECT_TRUE(sent.success);
  EXPECT_EQ(sent.message, q("SafeW 消息发送成功。"));
  EXPECT_EQ(sent.record.status, RecordStatus::Success);
  EXPECT_EQ(sent.record.safe_w_message_id, QStringLiteral("101"));
  EXPECT_EQ(sent.record.send_format, q("文本"));
  // For a text the whole content is kept here, whereas the photo test below expects the field to
  // be empty.
  EXPECT_EQ(sent.record.retry_content, q("第1期 计划"));
  EXPECT_EQ(sent.record.target_chat_name, q("计划群"));
  const auto request = fake.请求记录().back();
  EXPECT_EQ((*request.JSON)["text"], "第1期 计划");
  EXPECT_EQ((*request.JSON)["disable_notification"], false);

  // Spaces around the text do not make it new content. The refusal comes back as a result with a
  // skipped record, unlike the checks in 发送前的检查, which throw.
  const MassSendResult again =
      off_gui([&] { return service->send_safew_text(text_task("  第1期 计划 ")); });
  EXPECT_FALSE(again.success);
  EXPECT_EQ(again.message, q("同一计划已向该 SafeW 会话成功发送过相同内容。"));
  EXPECT_EQ(again.record.status, RecordStatus::Skipped);
  EXPECT_EQ(again.record.error_category, q("重复发送保护"));
  EXPECT_EQ(sends(), 1);
  // The third argument allows the repeat, and nullopt in second place keeps the stored settings.
  // The send count rises from 1 to 2.
  EXPECT_TRUE(
      off_gui([&] { return service->send_safew_text(text_task(), std::nullopt, true); }).success);
  EXPECT_EQ(sends(), 2);
}

// A photo counts as repeated by its bytes and its text, not by its file name. Four calls give
// three sends: the new image, the changed image, and the changed image again with another text.
TEST_F(群发服务, 图片按文件字节判重) {
  const QByteArray png = QByteArray("\x89PNG", 4) + QByteArray(100, 'a');
  MassSendTask task = text_task("第1期 图片计划");
  task.attachment_path = image("card.png", png);
  const MassSendResult first = off_gui([&] { return service->send_safew_photo(task); });
  ASSERT_TRUE(first.success) << first.message.toStdString();
  EXPECT_EQ(first.message, q("SafeW 图片发送成功。"));
  EXPECT_EQ(first.record.send_format, q("图片计划"));
  EXPECT_TRUE(first.record.retry_content.isEmpty());
  // The digest covers text and image together, so it is rebuilt from photo_record_content and not
  // from task.content alone.
  EXPECT_EQ(first.record.content_digest,
            build_content_digest(photo_record_content(task.content, task.attachment_path)));

  task.attachment_path = image("card-again.png", png);  // re-rendered, same bytes
  const MassSendResult same = off_gui([&] { return service->send_safew_photo(task); });
  EXPECT_FALSE(same.success);
  EXPECT_EQ(same.message, q("同一计划已向该 SafeW 会话成功发送过相同图片。"));

  task.attachment_path = image("card-changed.png", png + "b");
  EXPECT_TRUE(off_gui([&] { return service->send_safew_photo(task); }).success);
  // The image is the changed one that was just sent, so the new text alone makes this task new.
  // The text also settles the format, 趋势K线 here and 图片计划 before.
  task.content = q("第1期 趋势K线");
  const MassSendResult trend = off_gui([&] { return service->send_safew_photo(task); });
  EXPECT_TRUE(trend.success);
  EXPECT_EQ(trend.record.send_format, q("趋势K线"));
  EXPECT_EQ(sends(), 3);
}

// These refusals are exceptions thrown before a request is made and before a record is written, so
// the history stays empty.
TEST_F(群发服务, 发送前的检查) {
  MassSendTask task = text_task();
  // The task names a target itself, yet the second case must still fail: a chat id missing from
  // the settings is not made up for by the task's own.
  task.target_chat_id = QStringLiteral("-100200");
  struct Case {
    std::function<void(SafeWChannelConfig&)> change;
    MassSendTask task;
    const char* message;
  };
  MassSendTask empty = text_task("   ");
  MassSendTask missing = text_task();
  missing.attachment_path = QDir(folder).filePath(QStringLiteral("gone.png"));
  const Case cases[] = {
      {[](SafeWChannelConfig& c) { c.bot_token.clear(); }, task, "请先填写 SafeW Bot Token。"},
      {[](SafeWChannelConfig& c) { c.target_chat_id.clear(); }, task,
       "请先填写 SafeW 目标群或会话 chat_id。"},
      {[](SafeWChannelConfig& c) { c.send_paused = true; }, task,
       "SafeW 群发已全局暂停，请先在群发设置中关闭暂停开关。"},
      {[](SafeWChannelConfig&) {}, empty, "群发内容不能为空。"},
  };
  const SafeWChannelConfig good = store->load_safew_config();
  for (const Case& c : cases) {
    // A new copy of the good settings per case means one broken field at a time. The copy is
    // passed as an argument, so the stored settings stay valid for the missing picture checked
    // after the loop.
    SafeWChannelConfig config = good;
    c.change(config);
    EXPECT_EQ(failure([&] { return service->send_safew_text(c.task, config); }), q(c.message));
  }
  EXPECT_EQ(failure([&] { return service->send_safew_photo(missing); }),
            q("图片文件不存在，请重新打开群发设置生成预览。"));
  EXPECT_TRUE(store->list_records(10).empty());
  EXPECT_EQ(sends(), 0);
  // Called on the GUI thread it refuses instead of freezing the window.
  EXPECT_THROW(service->send_safew_text(text_task()), MassSendError);
  EXPECT_EQ(sends(), 0);
}

TEST_F(群发服务, 失败记录里没有令牌) {
  const std::string echoed = "bot 123456:TEST-token refused at " + fake.地址().toStdString() +
                             "/bot123456%3ATEST-token/sendMessage";
  // The status is 200 and the refusal sits in the body as ok false, so success cannot be judged by
  // the HTTP status alone. The description repeats the token plainly and with its colon as %3A.
  fake.排队应答({200, json{{"ok", false}, {"description", echoed}}.dump()});
  const MassSendResult result = off_gui([&] { return service->send_safew_text(text_task()); });
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.record.status, RecordStatus::Failed);
  EXPECT_FALSE(result.record.error_message.contains(QStringLiteral("TEST-token")))
      << result.record.error_message.toStdString();
  // Reads the raw file instead of asking the store, to see what was really written.
  QFile document(store->store_file());
  ASSERT_TRUE(document.open(QIODevice::ReadOnly));
  EXPECT_FALSE(document.readAll().contains("TEST-token"));
}

// Every form a SafeW error may echo the token in (whole, its secret half,
// a piece, percent- and JSON-escaped) stays out of the record, the document,
// its backup and what the records centre lists.
TEST_F(群发服务, 失败说明里的令牌各种写法都不落盘) {
  // The colon and the tilde are characters that the forms below can escape, and Canary in the
  // secret half is the word searched for afterwards.
  const std::string token = "987654321:AAFakeCanary~Half0123456789abcdefXYZ_kq";
  const std::string half = token.substr(token.find(':') + 1);
  fake.设置令牌段("bot" + token);
  set([&](SafeWChannelConfig& c) { c.bot_token = QString::fromStdString(token); });
  const std::string forms[] = {
      "Unauthorized: " + token,
      "Unauthorized: " + half,
      "token ..." + half.substr(0, 12) + "\xe2\x80\xa6",
      "part " + half.substr(9, 14),
      "at /bot987654321%3aAAFakeCanary%7EHalf0123456789abcdefXYZ_kq/sendMessage",
      "at /bot987654321%3AAAFakeCanary%7eHalf0123456789abcdefXYZ_kq/sendMessage",
      R"({"url":"bot987654321\u003aAAFakeCanary\u007eHalf0123456789abcdefXYZ_kq"})",
      "echo \\u0041AFakeCanary~Half0123",
  };
  int n = 0;
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    fake.排队应答({400, json{{"ok", false}, {"error_code", 400}, {"description", form}}.dump()});
    // The counter gives each form a text of its own, 第1期 to 第8期, and each attempt must leave one
    // record.
    const MassSendResult result = off_gui([&] {
      return service->send_safew_text(text_task(("第" + std::to_string(++n) + "期").c_str()));
    });
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(
        result.record.error_message.contains(QStringLiteral("Canary"), Qt::CaseInsensitive))
        << result.record.error_message.toStdString();
  }
  const auto records = store->list_records(100);
  EXPECT_EQ(records.size(), std::size(forms));
  for (const MassSendRecord& record : records) {
    // Masking may not simply empty the explanation; some text has to remain.
    EXPECT_FALSE(record.error_message.isEmpty());
    EXPECT_FALSE(record.error_message.contains(QStringLiteral("Canary"), Qt::CaseInsensitive))
        << record.error_message.toStdString();
  }
  // The backup holds an earlier document, so a token written once could survive there after the
  // main file was replaced.
  for (const QString& file : {store->store_file(), store->backup_file()}) {
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray held = bytes.readAll().toLower();
    EXPECT_FALSE(held.contains("canary")) << file.toStdString();
    EXPECT_FALSE(held.contains("0123456789abcdef")) << file.toStdString();
  }
}

// Enqueuing sends nothing and works here without off_gui(). An equal task still waiting is
// answered with the existing item, and cancelling that item makes room for a new one.
TEST_F(群发服务, 入队去重) {
  set([](SafeWChannelConfig& c) { c.send_paused = true; });  // the pause does not block enqueuing
  const MassSendQueueItem first = service->enqueue_safew_task(text_task());
  EXPECT_EQ(first.status, QueueStatus::Pending);
  EXPECT_EQ(service->enqueue_safew_task(text_task()).queue_id, first.queue_id);
  store->cancel_queue_item(first.queue_id);
  const MassSendQueueItem second = service->enqueue_safew_task(text_task());
  EXPECT_NE(second.queue_id, first.queue_id);

  MassSendTask photo = text_task("第1期 图片计划");
  photo.attachment_path = image("queued.png", "bytes");
  EnqueueOptions options;
  options.plan_issue = QStringLiteral("202606240106");
  const MassSendQueueItem queued = service->enqueue_safew_task(photo, std::nullopt, options);
  EXPECT_EQ(queued.send_format, q("图片计划"));
  // The item points into the store's own folder, not at queued.png, so it does not depend on the
  // original file staying there until it is sent.
  EXPECT_TRUE(queued.attachment_path.startsWith(store->attachments_dir()));
  EXPECT_EQ(queued.plan_start_issue, QStringLiteral("202606240106"));
  EXPECT_EQ(service->enqueue_safew_task(photo, std::nullopt, options).queue_id, queued.queue_id);
  EXPECT_EQ(sends(), 0);
}

// An item without a schedule is due at once. Processing sends it, closes it and puts the id of the
// send record into it, which joins the queue to the history.
TEST_F(群发服务, 处理到期项) {
  const MassSendQueueItem item = service->enqueue_safew_task(text_task());
  const MassSendQueueProcessResult done =
      off_gui([&] { return service->process_due_safew_queue_item(); });
  ASSERT_TRUE(done.processed);
  ASSERT_TRUE(done.send_result && done.queue_item);
  EXPECT_TRUE(done.send_result->success);
  EXPECT_EQ(done.queue_item->status, QueueStatus::Success);
  EXPECT_EQ(done.queue_item->attempt_count, 1);
  EXPECT_EQ(done.queue_item->sent_record_id, done.send_result->record.record_id);
  EXPECT_EQ(sends(), 1);
  // Nothing due is a normal answer with processed false, not an exception, and it adds no line to
  // the log checked below.
  const MassSendQueueProcessResult none =
      off_gui([&] { return service->process_due_safew_queue_item(); });
  EXPECT_FALSE(none.processed);
  EXPECT_EQ(none.message, q("当前没有到期的 SafeW 队列任务。"));

  QFile log(store->timing_log_file());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QStringList events;
  // The log has one JSON object per line. The newline after the last one leaves an empty piece,
  // which json::parse would reject.
  for (const QByteArray& line : log.readAll().split('\n')) {
    if (!line.isEmpty())
      events << QString::fromStdString(json::parse(line.toStdString())["event"].get<std::string>());
  }
  EXPECT_EQ(events, (QStringList{"queue_enqueued", "queue_send_started", "queue_send_finished"}));
  EXPECT_EQ(item.queue_id, done.queue_item->queue_id);
}

// Of the four tasks here two reach the fake: the one with the unreadable expiry and, once the
// pause is lifted, the one scheduled an hour ahead.
TEST_F(群发服务, 过期和暂停与立即发送) {
  EnqueueOptions expired;
  expired.expires_at = time_text(QDateTime::currentDateTime().addSecs(-1));
  service->enqueue_safew_task(text_task("旧计划"), std::nullopt, expired);
  const MassSendQueueProcessResult skipped =
      off_gui([&] { return service->process_due_safew_queue_item(); });
  EXPECT_TRUE(skipped.processed);
  EXPECT_EQ(skipped.queue_item->status, QueueStatus::Skipped);
  EXPECT_EQ(skipped.queue_item->error_category, q("计划已过期"));
  EXPECT_EQ(skipped.send_result->record.status, RecordStatus::Skipped);
  EXPECT_EQ(sends(), 0);

  EnqueueOptions odd;
  // An expiry that cannot be read as a time counts as none, so the item goes out instead of being
  // dropped.
  odd.expires_at = QStringLiteral("soon");
  service->enqueue_safew_task(text_task("不会过期"), std::nullopt, odd);
  EXPECT_TRUE(
      off_gui([&] { return service->process_due_safew_queue_item(); }).send_result->success);

  EnqueueOptions later;
  later.scheduled_at = time_text(QDateTime::currentDateTime().addSecs(3600));
  const MassSendQueueItem ahead =
      service->enqueue_safew_task(text_task("一小时后"), std::nullopt, later);
  EnqueueOptions preparing;
  preparing.status = QueueStatus::Preparing;
  const MassSendQueueItem waiting =
      service->enqueue_safew_task(text_task("素材"), std::nullopt, preparing);

  set([](SafeWChannelConfig& c) { c.send_paused = true; });
  // A pause leaves the item pending, so it can still go out later; closing it here would lose the
  // message.
  const MassSendQueueProcessResult paused =
      off_gui([&] { return service->process_safew_queue_item(ahead.queue_id); });
  EXPECT_FALSE(paused.processed);
  EXPECT_EQ(paused.message, q("SafeW 群发已暂停，队列保持待发送。"));
  EXPECT_EQ(store->get_queue_item(ahead.queue_id)->status, QueueStatus::Pending);
  set([](SafeWChannelConfig& c) { c.send_paused = false; });

  const MassSendQueueProcessResult refused =
      off_gui([&] { return service->process_safew_queue_item(waiting.queue_id); });
  EXPECT_FALSE(refused.processed);
  EXPECT_EQ(refused.message, q("只有待发送队列任务可以立即发送。"));
  EXPECT_EQ(refused.queue_item->status, QueueStatus::Preparing);
  // Sending by id does not wait for scheduled_at, so the item goes out although it is due in an
  // hour.
  EXPECT_TRUE(off_gui([&] {
                return service->process_safew_queue_item(ahead.queue_id);
              }).send_result->success);
  EXPECT_EQ(sends(), 2);
}

TEST_F(群发服务, 令牌被拒的队列项失败并链接记录) {
  // The fake now expects another token than the settings hold. The item still counts as processed,
  // because the attempt was made and closed it as failed with a link to the newest record.
  fake.设置令牌段("bot999:other");
  const MassSendQueueItem item = service->enqueue_safew_task(text_task());
  const MassSendQueueProcessResult result =
      off_gui([&] { return service->process_safew_queue_item(item.queue_id); });
  EXPECT_TRUE(result.processed);
  EXPECT_EQ(result.queue_item->status, QueueStatus::Failed);
  EXPECT_EQ(result.queue_item->error_category, q("Bot Token无效"));
  EXPECT_EQ(result.queue_item->attempt_count, 1);
  EXPECT_EQ(store->list_records(1).front().record_id, result.queue_item->sent_record_id);
}

TEST_F(群发服务, 两个发送方抢同一项只发一次) {
  const MassSendQueueItem item = service->enqueue_safew_task(text_task());
  std::atomic<int> processed{0};
  // Each sender has its own service and store object, so the claim in the shared file has to
  // decide who sends. The loser reports processed false. Both run on threads of their own and need
  // no off_gui().
  auto sender = [&] {
    const MassSendService own(
        std::make_shared<const mass_send_store::MassSendStore>(store->store_file()), http);
    processed += own.process_safew_queue_item(item.queue_id).processed ? 1 : 0;
  };
  std::thread a(sender);
  std::thread b(sender);
  a.join();
  b.join();
  EXPECT_EQ(sends(), 1);
  EXPECT_EQ(processed.load(), 1);
  EXPECT_EQ(store->get_queue_item(item.queue_id)->status, QueueStatus::Success);
}

TEST_F(群发服务, 最近会话和连接测试) {
  fake.添加更新(
      {{"update_id", 1},
       {"message", {{"chat", {{"id", -100200}, {"title", "旧标题"}, {"type", "supergroup"}}}}}});
  fake.添加更新({{"update_id", 2},
                 {"message",
                  {{"chat",
                    {{"id", 42},
                     {"first_name", "A"},
                     {"last_name", "B"},
                     {"username", "u"},
                     {"type", "private"}}}}}});
  fake.添加更新(
      {{"update_id", 3},
       {"channel_post", {{"chat", {{"id", -100900}, {"title", "公告"}, {"type", "channel"}}}}}});
  fake.添加更新(
      {{"update_id", 4}, {"edited_message", {{"chat", {{"id", 43}, {"username", "v"}}}}}});
  fake.添加更新(
      {{"update_id", 5},
       {"message", {{"chat", {{"id", -100200}, {"title", "计划群"}, {"type", "supergroup"}}}}}});
  fake.添加更新({{"update_id", 6}, {"poll", {{"id", "x"}}}});
  const std::vector<SafeWRecentChat> chats =
      off_gui([&] { return service->fetch_safew_recent_chats(); });
  // Updates 5, 4, 3 and 2 give entries 0 to 3, newest first. Update 1 names the same chat as 5, so
  // its old title loses, and update 6 is a poll without a chat.
  ASSERT_EQ(chats.size(), 4u);
  EXPECT_EQ(chats[0].display_label(), q("群聊 · 计划群 · -100200"));
  // Without a title or a first and last name the username stands in, with an @. A chat without a
  // type is reported as unknown and shown as 会话.
  EXPECT_EQ(chats[1].title, QStringLiteral("@v"));
  EXPECT_EQ(chats[1].chat_type, QStringLiteral("unknown"));
  EXPECT_EQ(chats[1].chat_type_name, q("会话"));
  EXPECT_EQ(chats[2].chat_type_name, q("频道"));
  EXPECT_EQ(chats[3].title, QStringLiteral("A B (@u)"));
  EXPECT_EQ(chats[3].chat_type_name, q("私聊"));
  EXPECT_EQ((*fake.请求记录().back().JSON)["offset"], -30);

  // A queued reply takes the place of the fake's own answer. Here result is an object instead of a
  // list, which must give an error and not an empty list of chats.
  fake.排队应答({200, R"({"ok":true,"result":{"items":[]}})"});
  EXPECT_EQ(failure([&] { return service->fetch_safew_recent_chats(); }),
            q("SafeW 最近消息返回格式异常，暂时无法读取会话。"));

  // The name shown is the username, then the first name if that is blank, then a placeholder if
  // the result is no object. The three replies take these branches in turn.
  EXPECT_EQ(off_gui([&] { return service->test_safew_connection(); }),
            q("SafeW 机器人连接成功：velqua_plan_bot"));
  fake.排队应答({200, R"({"ok":true,"result":{"username":" ","first_name":"Bot"}})"});
  EXPECT_EQ(off_gui([&] { return service->test_safew_connection(); }),
            q("SafeW 机器人连接成功：Bot"));
  fake.排队应答({200, R"({"ok":true,"result":[1]})"});
  EXPECT_EQ(off_gui([&] { return service->test_safew_connection(); }),
            q("SafeW 机器人连接成功：未命名机器人"));
  EXPECT_TRUE(store->list_records(10).empty());
}

}  // namespace mass_send_service_test
