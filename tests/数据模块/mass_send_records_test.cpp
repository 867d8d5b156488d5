/*
 * Pins down the stored vocabulary of mass sending: status words, failure categories, content
 * digests and previews, channel settings and timestamps. Records and queue items pass through a
 * normalizing step that trims text, clamps numbers and fills gaps, and through JSON in both
 * directions; a normalized value must come back unchanged. Most odd input is mended with a
 * default, but an unknown status or an address without a scheme raises a store error. Expected
 * texts are literal because they are saved or shown to users.
 */
#include "数据模块/mass_send_records.h"

#include "common/时钟工具.h"
#include "support/test_literals.h"

#include <gtest/gtest.h>

namespace mass_send_records_test {

using namespace mass_send_records;

TEST(群发词汇, 状态和格式的词往返) {
  for (QueueStatus status :
       {QueueStatus::Pending, QueueStatus::Preparing, QueueStatus::Sending, QueueStatus::Success,
        QueueStatus::Failed, QueueStatus::Skipped, QueueStatus::Cancelled}) {
    // The leading blank checks that stored words are trimmed before they are matched.
    EXPECT_EQ(queue_status_from_text(QStringLiteral(" ") + queue_status_text(status)), status);
  }
  EXPECT_EQ(queue_status_label(QueueStatus::Preparing), q("准备素材"));
  EXPECT_EQ(queue_status_label(QueueStatus::Cancelled), q("已取消"));
  EXPECT_FALSE(queue_status_from_text(QStringLiteral("done")));
  // Cancelling exists for queue items but not for records, so the same word is unknown here.
  EXPECT_FALSE(record_status_from_text(QStringLiteral("cancelled")));
  EXPECT_EQ(record_status_from_text(QStringLiteral("pending")), RecordStatus::Pending);
  EXPECT_EQ(send_format_from_text(q("趋势K线")), SendFormat::TrendKline);
  EXPECT_EQ(send_format_text(SendFormat::ImagePlan), q("图片计划"));
}

TEST(群发词汇, 失败分类) {
  struct Case {
    const char* message;
    MassSendStage stage;
    const char* category;
  };
  // The stage is weighed before the wording. A skipped send counts as duplicate protection unless
  // the message speaks of expiry or interruption, so 网络超时 is not a network failure there. An
  // unknown answer has one fixed category, and a sent or open one has none. Within ended sends
  // order matters too: the first message mentions both a bad token and missing permission, and the
  // token wins.
  const Case cases[] = {
      {"SafeW 机器人令牌无效或没有权限，请重新检查 Bot Token。", MassSendStage::ended,
       "Bot Token无效"},
      {"SafeW 接口地址或目标会话不存在，请检查接口兼容模式和 chat_id。", MassSendStage::ended,
       "目标会话错误"},
      {"无法连接 SafeW，请检查网络、代理或 SafeW 服务状态。", MassSendStage::ended, "网络连接异常"},
      {"SafeW 发送过快，已经触发频率限制，请稍后再试或调大发送间隔。", MassSendStage::ended,
       "未归类失败"},
      {"", MassSendStage::skipped, "重复发送保护"},
      {"计划已过期，跳过", MassSendStage::skipped, "计划已过期"},
      {"上次发送中断，请人工确认", MassSendStage::skipped, "发送中断"},
      {"网络超时", MassSendStage::skipped, "重复发送保护"},
      {"Forbidden: bot was kicked", MassSendStage::ended, "机器人权限不足"},
      {"sendPhoto failed", MassSendStage::ended, "图片上传失败"},
      {"Connection reset by peer", MassSendStage::ended, "网络连接异常"},
      {"群发已全局暂停", MassSendStage::ended, "群发已暂停"},
      {"", MassSendStage::answer_unknown, "发送结果未知"},
      {"超时", MassSendStage::answer_unknown, "发送结果未知"},
      {"超时", MassSendStage::sent, ""},
      {"超时", MassSendStage::open, ""},
      {"", MassSendStage::ended, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_mass_send_error(q(c.message), c.stage).category, q(c.category)) << c.message;
  }
  // Comparing with an empty diagnosis also covers the hint, which must not appear after a
  // successful send.
  EXPECT_EQ(classify_mass_send_error(q("超时"), MassSendStage::sent), MassSendErrorDiagnosis{});
  EXPECT_EQ(classify_mass_send_error(q("超时"), MassSendStage::ended).hint,
            q("请检查网络、SafeW 接口地址和代理环境，稍后再试。"));
}

// A stored record or queue item without a category gets the one its status
// and message give, every status of each.
TEST(群发词汇, 读入的记录按状态补全失败分类) {
  const QString timeout = q("连接 SafeW 超时");
  const std::pair<RecordStatus, const char*> records[] = {
      {RecordStatus::Success, ""},
      {RecordStatus::Failed, "网络连接异常"},
      {RecordStatus::Skipped, "重复发送保护"},
      {RecordStatus::Pending, ""},
      {RecordStatus::Sending, ""},
      {RecordStatus::Unknown, "发送结果未知"},
  };
  for (const auto& [status, category] : records) {
    // The category stays unset, so whatever comes back was derived while writing or reading.
    MassSendRecord record;
    record.status = status;
    record.error_message = timeout;
    EXPECT_EQ(record_from_json(record_to_json(record)).error_category, q(category))
        << record_status_text(status).toStdString();
  }
  const std::pair<QueueStatus, const char*> queue[] = {
      {QueueStatus::Pending, ""},
      {QueueStatus::Preparing, ""},
      {QueueStatus::Sending, ""},
      {QueueStatus::Success, ""},
      {QueueStatus::Failed, "网络连接异常"},
      {QueueStatus::Skipped, "重复发送保护"},
      {QueueStatus::Cancelled, "网络连接异常"},
  };
  for (const auto& [status, category] : queue) {
    MassSendQueueItem item;
    item.content = q("计划");
    item.status = status;
    item.error_message = timeout;
    EXPECT_EQ(queue_item_from_json(queue_item_to_json(item)).error_category, q(category))
        << queue_status_text(status).toStdString();
  }
}

TEST(群发词汇, 摘要和预览) {
  // Empty content still has a full digest and not an empty string.
  EXPECT_EQ(build_content_digest(QString()),
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
  // Runs of blanks, tabs and line breaks become one space, and the ends are trimmed.
  EXPECT_EQ(build_content_preview(q("  第1期\n\n 计划\t 中  ")), q("第1期 计划 中"));
  const QString long_text(1000, QLatin1Char('x'));
  // The three dots count towards the limit: 237 + 3 = 240.
  EXPECT_EQ(build_content_preview(long_text, 240), QString(237, QLatin1Char('x')) + "...");
  // Counted in code points, so a character outside the BMP is one.
  const QString emoji = QString::fromUcs4(U"😀😀😀😀😀");
  // One emoji plus three dots fills the limit of 4. In a QString an emoji takes two units, so
  // cutting by units could split one in half.
  EXPECT_EQ(build_content_preview(emoji, 4), QString::fromUcs4(U"😀") + "...");
}

TEST(群发词汇, 配置的保存形式) {
  SafeWChannelConfig config;
  config.bot_token = QStringLiteral("  123:abc ");
  config.api_root = QStringLiteral(" https://safew.example/api// ");
  config.interval_ms = 50;
  config.max_retry_count = 99;
  config.publish_delay_sec = 9000;
  config.nickname = QStringLiteral("   ");
  config.separator = QString();
  config.text_trend_enabled = true;
  const SafeWChannelConfig saved = normalize_config(config);
  EXPECT_EQ(saved.bot_token, QStringLiteral("123:abc"));
  // Trailing slashes are removed along with the blanks, so a path can be appended with a single
  // one.
  EXPECT_EQ(saved.api_root, QStringLiteral("https://safew.example/api"));
  // Numbers outside their range move to the nearest bound: 50 up to 100, 99 down to 20, 9000 down
  // to 3600.
  EXPECT_EQ(saved.interval_ms, 100);
  EXPECT_EQ(saved.max_retry_count, 20);
  EXPECT_EQ(saved.publish_delay_sec, 3600);
  EXPECT_EQ(saved.nickname, QString());
  // The two trend switches are kept equal; setting the text one turned on both.
  EXPECT_TRUE(saved.trend_enabled && saved.text_trend_enabled);
  const SafeWChannelConfig read = config_from_json(config_to_json(saved));
  // A blank nickname is saved as empty and replaced by the default on reading, whereas an empty
  // separator is a valid choice and survives.
  EXPECT_EQ(read.nickname, QStringLiteral("VelquaAI"));
  EXPECT_EQ(read.separator, QString());

  config.api_root = QStringLiteral("safew.example");
  try {
    normalize_config(config);
    // Reached just when the bad address was accepted without an exception.
    ADD_FAILURE();
  } catch (const MassSendStoreError& error) {
    EXPECT_EQ(error.消息(), q("SafeW 接口地址必须以 http:// 或 https:// 开头。"));
  }
}

TEST(群发词汇, 配置映射的读法) {
  using json = nlohmann::ordered_json;
  struct Case {
    json mapping;
    bool trend;
  };
  // An explicit trend_enabled decides, even when false; text_trend_enabled is consulted where it
  // is absent. The number 1 counts as true.
  const Case cases[] = {
      {{{"trend_enabled", false}, {"text_trend_enabled", true}}, false},
      {{{"text_trend_enabled", true}}, true},
      {{{"trend_enabled", 1}}, true},
      {json::object(), false},
  };
  for (const Case& c : cases) {
    const SafeWChannelConfig read = config_from_json(c.mapping);
    EXPECT_EQ(read.trend_enabled, c.trend) << c.mapping.dump();
    EXPECT_EQ(read.text_trend_enabled, c.trend);
  }
  // Values of the wrong type are converted where possible: 7.9 is cut to 7, "12" is parsed, a
  // numeric chat id becomes text and "yes" is true. "abc" gives the default of 800, and a null
  // separator becomes one space, unlike the empty string.
  const SafeWChannelConfig read = config_from_json({{"interval_ms", "abc"},
                                                    {"max_retry_count", 7.9},
                                                    {"publish_delay_sec", "12"},
                                                    {"separator", nullptr},
                                                    {"target_chat_id", -100200},
                                                    {"send_paused", "yes"}});
  EXPECT_EQ(read.interval_ms, 800);
  EXPECT_EQ(read.max_retry_count, 7);
  EXPECT_EQ(read.publish_delay_sec, 12);
  EXPECT_EQ(read.separator, QStringLiteral(" "));
  EXPECT_EQ(read.target_chat_id, QStringLiteral("-100200"));
  EXPECT_TRUE(read.send_paused);
  EXPECT_EQ(read.token_path_style, QStringLiteral("bot_token"));
  EXPECT_EQ(read.api_root, QString::fromLatin1(safew_bot_client::DEFAULT_SAFEW_API_ROOT));
}

TEST(群发词汇, 记录和队列项的规范化) {
  MassSendRecord record;
  record.content_preview = q("  第1期\n计划 ");
  record.status = RecordStatus::Failed;
  record.error_message = q("连接 SafeW 超时，请稍后重试。");
  record.retry_index = 5000;
  record.retry_content = QString(MAX_RETRY_CONTENT_LENGTH + 1, QLatin1Char('x'));
  const MassSendRecord normalized = normalize_record(record);
  // A missing id is generated as 32 characters.
  EXPECT_EQ(normalized.record_id.size(), 32);
  EXPECT_EQ(normalized.channel, QStringLiteral("safew"));
  EXPECT_EQ(normalized.content_preview, q("第1期 计划"));
  // With no digest supplied, it is computed from the cleaned preview and not from the raw text.
  EXPECT_EQ(normalized.content_digest, build_content_digest(q("第1期 计划")));
  EXPECT_EQ(normalized.error_category, q("网络连接异常"));
  EXPECT_EQ(normalized.retry_index, 999);
  // Overlong retry text is dropped as a whole, since a shortened copy would resend something other
  // than the original.
  EXPECT_TRUE(normalized.retry_content.isEmpty());  // longer than SafeW takes in one message
  EXPECT_EQ(record_from_json(record_to_json(normalized)), normalized);

  MassSendQueueItem item;
  item.content = q("计划");
  item.created_at = QStringLiteral("2026-01-01T12:00:00");
  item.plan_issue = QStringLiteral("20260101-001");
  const MassSendQueueItem queued = normalize_queue_item(item);
  EXPECT_EQ(queued.send_format, q("文本"));
  // The creation time stands in for absent schedule and update times, and the plan's issue for an
  // absent first issue.
  EXPECT_EQ(queued.scheduled_at, item.created_at);
  EXPECT_EQ(queued.updated_at, item.created_at);
  EXPECT_EQ(queued.plan_start_issue, item.plan_issue);
  EXPECT_EQ(queued.content_digest, build_content_digest(q("计划")));
  EXPECT_EQ(queue_item_from_json(queue_item_to_json(queued)), queued);
  // A missing status means pending; an unrecognized one, as below, is an error and is not quietly
  // queued again.
  EXPECT_EQ(queue_item_from_json({{"content", "x"}}).status, QueueStatus::Pending);

  const std::pair<nlohmann::ordered_json, const char*> bad[] = {
      {{{"status", "done"}}, "群发队列状态无法识别。"},
  };
  for (const auto& [mapping, message] : bad) {
    try {
      queue_item_from_json(mapping);
      ADD_FAILURE();
    } catch (const MassSendStoreError& error) {
      EXPECT_EQ(error.消息(), q(message));
    }
  }
  try {
    // Valid for a queue item, but a record must refuse it.
    record_from_json({{"status", "cancelled"}});
    ADD_FAILURE();
  } catch (const MassSendStoreError& error) {
    EXPECT_EQ(error.消息(), q("群发记录状态无法识别。"));
  }
}

TEST(群发词汇, 时间文本) {
  EXPECT_TRUE(parse_time(QStringLiteral("2026-01-01T12:00:02")));
  EXPECT_TRUE(parse_time(QStringLiteral("2026-01-01T12:00:02.800")));
  EXPECT_FALSE(parse_time(QStringLiteral("yesterday")));
  EXPECT_FALSE(parse_time(QString()));
  // Fractions are cut off and not rounded: 2.8 seconds stay 02.
  EXPECT_EQ(time_text(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 2, 800))),
            QStringLiteral("2026-01-01T12:00:02"));

  // The test clock must exist before the calls below, because they read the current time without
  // being handed one. Its 999 milliseconds would expose rounding up to second 10.
  const 时钟::测试时钟 clock(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 999)));
  EXPECT_EQ(normalize_record(MassSendRecord{}).created_at, QStringLiteral("2026-05-06T07:08:09"));
  EXPECT_EQ(normalize_queue_item(MassSendQueueItem{}).updated_at,
            QStringLiteral("2026-05-06T07:08:09"));
}

}  // namespace mass_send_records_test
