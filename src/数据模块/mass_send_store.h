#pragma once

#include "数据模块/mass_send_document.h"
#include "数据模块/mass_send_records.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What plan push remembers between runs, in one JSON document per user
// ("计划群发/safew_mass_send.json" of the user data folder): the SafeW
// channel configuration, the send records and the automatic queue; beside it
// the timing log, private copies of queued images and the bot token's
// credential file. Every operation is one whole read-modify-write under the
// one store lock of the document (common/store_lock.h), so threads of this
// program and a second running copy never interleave. The document is
// replaced in one step, its previous version kept as ".bak".
// Constructing a store touches no file. Any thread but the GUI thread.
namespace mass_send_store {

using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;
using mass_send_records::MassSendStoreError;
using mass_send_records::QueueStatus;
using mass_send_records::SafeWChannelConfig;
using json = nlohmann::ordered_json;

inline constexpr double DEFAULT_LOCK_TIMEOUT_SECONDS = 15.0;

using mass_send_document::QueueItemPatch;

class MassSendStore {
 public:
  // No path: the default document. `lock_timeout_seconds` (at least 1)
  // bounds the wait for another program's lock.
  explicit MassSendStore(const QString& store_file = {},
                         double lock_timeout_seconds = DEFAULT_LOCK_TIMEOUT_SECONDS);

  static QString default_store_file();
  const QString& store_file() const { return m_store_file; }
  QString backup_file() const { return m_store_file + QStringLiteral(".bak"); }
  QString lock_file() const { return m_store_file + QStringLiteral(".lock"); }
  QString credential_file() const { return m_store_file + QStringLiteral(".credential"); }
  QString timing_log_file() const;
  QString attachments_dir() const;

  // Configuration. The token comes from, and goes to, the credential file
  // only; a token an older version left in the document moves there.
  SafeWChannelConfig load_safew_config() const;
  SafeWChannelConfig save_safew_config(const SafeWChannelConfig& config) const;

  // Records: appended, the newest 500 kept.
  MassSendRecord append_record(const MassSendRecord& record) const;
  // Newest first, at most max(1, limit); entries that cannot be read are left out.
  std::vector<MassSendRecord> list_records(int limit = 100) const;
  bool has_success_record(const QString& plan_id, const QString& target_chat_id,
                          const QString& content) const;
  int count_retry_records(const QString& source_record_id) const;
  // The outcome of a record appended as sending, in its place (appended
  // again when newer records have pushed it out).
  MassSendRecord finish_record(const MassSendRecord& record) const;
  // A send of this plan to this chat is still sending or its answer was lost
  // (the newest record of some format says so): it may already be there.
  bool has_unknown_outcome(const QString& plan_id, const QString& target_chat_id) const;

  // Queue.
  MassSendQueueItem append_queue_item(const MassSendQueueItem& item) const;
  std::vector<MassSendQueueItem> list_queue(
      int limit = 100, const std::optional<std::vector<QueueStatus>>& statuses = std::nullopt,
      bool newest_first = true) const;
  std::optional<MassSendQueueItem> get_queue_item(const QString& queue_id) const;
  std::optional<MassSendQueueItem> find_queue_item(
      const QString& plan_id, const QString& target_chat_id, const QString& content_digest,
      const QString& send_format,
      const std::optional<std::vector<QueueStatus>>& statuses = std::nullopt) const;
  std::optional<MassSendQueueItem> next_due_queue_item(
      const std::optional<QDateTime>& current_time = std::nullopt) const;
  // Merges the patch over the stored item. With `only_from`, nothing changes
  // and nothing comes back unless the stored status is one of them (a cancel
  // or another sender got there first).
  std::optional<MassSendQueueItem> update_queue_item(
      const QString& queue_id, const QueueItemPatch& patch,
      const std::vector<QueueStatus>& only_from = {}) const;
  // One step: a pending item becomes sending (started now, one more attempt,
  // error fields emptied); nothing when it is no longer pending, so two
  // senders never send one item twice.
  std::optional<MassSendQueueItem> claim_queue_item(const QString& queue_id) const;
  MassSendQueueItem cancel_queue_item(const QString& queue_id) const;
  int recover_stale_sending_items(
      const std::optional<QDateTime>& current_time = std::nullopt,
      int timeout_seconds = mass_send_records::MASS_SEND_SENDING_STALE_SECONDS) const;
  int recover_stale_preparing_items(
      const std::optional<QDateTime>& current_time = std::nullopt,
      int timeout_seconds = mass_send_records::MASS_SEND_PREPARING_STALE_SECONDS) const;

  // Attachments and the timing log.
  QString prepare_queue_attachment(const QString& source_path, const QString& plan_id,
                                   const QString& send_format, const QString& content_digest) const;
  int cleanup_queue_attachments(
      int keep_count = mass_send_records::MASS_SEND_ATTACHMENT_KEEP_COUNT) const;
  // Fields in order; never a token or chat content. File errors lose the event.
  void append_timing_event(const QString& event, const json& fields = json::object()) const;

 private:
  class Guard;
  // What a write needs to know of the document file as it was read under
  // the same lock, so that it need not read and parse the file once more.
  struct Previous {
    bool read = false;        // it was there and read: it becomes the backup
    bool held_token = false;  // a token an older version left in it
  };
  // The document as the file holds it, shared with the cache: not copied.
  std::shared_ptr<const json> read_document() const;
  // The document an operation changes in place, out of the cache until it is
  // written (or kept unchanged), and what changed in its arrays since read.
  struct Editing;
  Editing edit_document() const;
  void keep_unchanged(Editing& editing) const;
  void write_document(Editing& editing) const;
  // The document file as it stands becomes the backup (without the token an
  // older version left in it); a fallback, never synced.
  void keep_backup(bool held_token) const;
  // Replaces the stored record of the same id when in_place finds one, else
  // appends it; the oldest records go beyond MAX_MASS_SEND_RECORDS.
  MassSendRecord store_record(const MassSendRecord& record, bool in_place) const;
  // Closes the stale items in `status` under the lock (trimming the queue
  // after when asked); see close_stale_items.
  int recover_stale_items(
      QueueStatus status, const std::optional<QDateTime>& current_time, int threshold,
      const std::function<std::optional<QDateTime>(const MassSendQueueItem&)>& since,
      const std::function<void(MassSendQueueItem&)>& close, bool trim) const;

  QString m_store_file;
  double m_lock_timeout_seconds;
};

// "A/B C" -> "A-B-C": letters and digits of any script, "-" and "_" kept.
QString safe_name_part(const QString& text);

}  // namespace mass_send_store
