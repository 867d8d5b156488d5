#pragma once

#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_store.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class HTTP客户端;

// Every SafeW action of plan push: testing the bot, listing recent chats,
// sending one plan text or image, queueing a send and working the queue.
// It decides whether a send may happen (channel set, pause off), whether it
// would repeat a success (content digest; for images the file's bytes) and
// whether a queued item is too old, and writes every outcome to the store.
// Each operation builds its own client from the channel configuration; no
// store lock is held while SafeW answers. Blocking: never on the GUI thread
// (such a call is refused), always through the background-task mechanism.
namespace mass_send_service {

using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;
using mass_send_records::QueueStatus;
using mass_send_records::SafeWChannelConfig;

// A refusal of the service's own, with the kind its record is filed under.
class MassSendError : public 无效值错误 {
 public:
  explicit MassSendError(const QString& message,
                         mass_send_records::MassSendErrorKind kind =
                             mass_send_records::MassSendErrorKind::unclassified)
      : 无效值错误(message), m_kind(kind) {}
  mass_send_records::MassSendErrorKind kind() const { return m_kind; }

 private:
  mass_send_records::MassSendErrorKind m_kind;
};

struct MassSendTask {
  QString plan_id;
  QString content;         // the message text, or the caption of an image
  QString target_chat_id;  // empty: the configuration's chat
  QString target_chat_name;
  QString channel = QStringLiteral("safew");
  QString attachment_path;  // an image; empty for a text
  QString retry_of_record_id;
  qint64 retry_index = 0;
};

struct MassSendResult {
  bool success = false;
  QString message;
  MassSendRecord record;
};

struct MassSendQueueProcessResult {
  bool processed = false;
  QString message;
  std::optional<MassSendQueueItem> queue_item;
  std::optional<MassSendResult> send_result;
};

struct SafeWRecentChat {
  QString chat_id;
  QString title;
  QString chat_type;
  QString chat_type_name;  // 私聊, 群聊, 频道 or 会话
  // "群聊 · 计划群 · -100200"
  QString display_label() const;
};

struct EnqueueOptions {
  QString send_format;  // empty: from the task
  QString scheduled_at;
  QString expires_at;
  QString lottery_code;
  QString lottery_name;
  QString plan_issue;
  QString plan_start_issue;
  QString plan_end_issue;
  QueueStatus status = QueueStatus::Pending;
  QString payload_json;
  QString content_digest;  // empty: from the content (and the image's bytes)
};

// "文本" without an attachment, "趋势K线" when the caption names it, else "图片计划".
QString task_send_format(const MassSendTask& task);
// The caption, "文件大小：<bytes>" and "文件摘要：<sha-256 of the bytes>".
QString photo_record_content(const QString& caption, const QString& path);

class MassSendService {
 public:
  // No store: the default document. `http` carries the TLS trust of the
  // program's one HTTP client; `cancel` aborts a request under way.
  explicit MassSendService(std::shared_ptr<const mass_send_store::MassSendStore> store = {},
                           std::shared_ptr<const HTTP客户端> http = {},
                           const std::atomic<bool>* cancel = nullptr);

  const mass_send_store::MassSendStore& store() const { return *m_store; }

  // "SafeW 机器人连接成功：<name>"; nothing is recorded.
  QString test_safew_connection(
      const std::optional<SafeWChannelConfig>& config = std::nullopt) const;
  // Newest first, one per chat; nothing is recorded.
  std::vector<SafeWRecentChat> fetch_safew_recent_chats(
      const std::optional<SafeWChannelConfig>& config = std::nullopt, int limit = 30) const;
  MassSendResult send_safew_text(const MassSendTask& task,
                                 const std::optional<SafeWChannelConfig>& config = std::nullopt,
                                 bool allow_duplicate = false) const;
  MassSendResult send_safew_photo(const MassSendTask& task,
                                  const std::optional<SafeWChannelConfig>& config = std::nullopt,
                                  bool allow_duplicate = false) const;
  // The new item, or the equal one already pending, preparing, sending or sent.
  MassSendQueueItem enqueue_safew_task(
      const MassSendTask& task, const std::optional<SafeWChannelConfig>& config = std::nullopt,
      const EnqueueOptions& options = {}) const;
  MassSendQueueProcessResult process_due_safew_queue_item(
      const std::optional<SafeWChannelConfig>& config = std::nullopt) const;
  MassSendQueueProcessResult process_safew_queue_item(
      const QString& queue_id,
      const std::optional<SafeWChannelConfig>& config = std::nullopt) const;

 private:
  SafeWChannelConfig config_or_stored(const std::optional<SafeWChannelConfig>& config) const;
  MassSendResult send(const MassSendTask& task, const SafeWChannelConfig& config,
                      bool allow_duplicate, bool photo) const;
  // A failed or skipped send is filed under its kind; a success has none.
  MassSendRecord write_record(const MassSendTask& task, mass_send_records::RecordStatus status,
                              const QString& error_message,
                              std::optional<mass_send_records::MassSendErrorKind> kind,
                              const QString& sent_at = {}, const QString& message_id = {}) const;
  MassSendQueueProcessResult handle_item(const MassSendQueueItem& item,
                                         const SafeWChannelConfig& config) const;

  std::shared_ptr<const mass_send_store::MassSendStore> m_store;
  std::shared_ptr<const HTTP客户端> m_http;
  const std::atomic<bool>* m_cancel;
};

}  // namespace mass_send_service
