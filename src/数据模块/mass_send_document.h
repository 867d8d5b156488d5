#pragma once

#include "数据模块/mass_send_records.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The mass-send document as JSON, and the rules every store operation
// applies to it: reading entries leniently, trimming the queue to its
// limit, merging a change into one queue item. No file and no lock here;
// the store calls these under its locks.
namespace mass_send_document {

using json = nlohmann::ordered_json;
using mass_send_records::MassSendQueueItem;
using mass_send_records::QueueStatus;

// Fields an update sets; the rest of the stored item stays.
struct QueueItemPatch {
  std::optional<QueueStatus> status;
  std::optional<QString> content;
  std::optional<QString> scheduled_at;
  std::optional<QString> expires_at;
  std::optional<QString> started_at;
  std::optional<QString> finished_at;
  std::optional<QString> attachment_path;
  std::optional<QString> payload_json;
  std::optional<QString> prepared_at;
  std::optional<qint64> prepare_attempt_count;
  std::optional<qint64> attempt_count;
  std::optional<QString> sent_record_id;
  std::optional<QString> error_message;
  std::optional<QString> error_category;
  std::optional<QString> error_hint;
};
void apply(const QueueItemPatch& patch, MassSendQueueItem& item);

// A stored value as text: texts as they are, numbers and booleans as JSON
// writes them, null and absent as empty.
QString text_of(const json& mapping, const char* key);
// The stored status word; absent counts as "pending".
QString stored_status(const json& entry);
bool among(const QString& word, const std::optional<std::vector<QueueStatus>>& statuses);

// Schema 1, now, the default configuration without a token, no entries.
json empty_document();
// The array under `key`, or an empty one when it is missing or not an array.
const json& array_or_empty(const json& document, const char* key);
// The same, put in place so it can be appended to.
json& array_of(json& document, const char* key);
void touch(json& document);  // updated_at = now

// The token an older version kept in the document (trimmed), and its removal.
QString legacy_token(const json& document);
void blank_token(json& document);

// For each entry of an array after a change, its index before the change
// while it is left as it was, or -1 where it was written anew: the store
// writes again only the entries that changed.
using Origins = std::vector<std::ptrdiff_t>;
// -1 from now on for `index` (one past the end: an entry appended).
void rewritten(Origins& origins, std::size_t index);

// The status of each queue entry a trim left as it keeps it (filled in,
// compacted when finished), by index; none where that is not known. An
// entry unchanged since is taken at its word, not looked through again.
using Settled = std::vector<std::optional<QueueStatus>>;
// What the store follows of the queue through one operation, both by index
// as the queue now stands.
struct QueueTrail {
  Origins origins;
  Settled settled;
};
// Entry `index` written anew: no longer as last written, nor settled.
void rewritten(QueueTrail& trail, std::size_t index);

// Unreadable entries go, active ones all stay, terminal ones only as many of
// the newest as the limit leaves room for, compacted (content shortened,
// render snapshot dropped). `trail`, when given, follows the queue.
void trim_queue(json& document, QueueTrail* trail = nullptr);
// The newest queue entry with that (trimmed) id, or -1.
int index_of(const json& document, const QString& queue_id);

// Applies `change` to the newest entry with that id, stamps updated_at,
// normalises and trims. Nothing (and no change) when `only_from` is given
// and the stored status is not among them. Fails with the queue's
// "not found" texts and with "群发队列状态无法识别。".
std::optional<MassSendQueueItem> modify_item(json& document, const QString& queue_id,
                                             const std::vector<QueueStatus>& only_from,
                                             const std::function<void(MassSendQueueItem&)>& change,
                                             QueueTrail* trail = nullptr);

}  // namespace mass_send_document
