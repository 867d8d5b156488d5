/*
 * Keeps plan push's channel configuration, send records and send queue in one JSON document, with
 * the bot token held apart in a credential file. An operation on the document takes a Guard first,
 * then either reads a shared parsed copy or opens an Editing, changes its JSON and writes the
 * whole document back. An Editing ends in write_document when something changed and in
 * keep_unchanged when nothing did; both hand the parsed state to the cache, so the next operation
 * can skip the parse. Beside the JSON travels a trail of which entries still stand as written, and
 * each change to an entry has to be marked there. Queue items move from pending to sending by a
 * claim, and items stuck in sending or preparing are closed as failed before the next due one is
 * picked.
 */
#include "数据模块/mass_send_store.h"

#include "common/json_file.h"
#include "common/store_lock.h"
#include "common/utf8.h"
#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "platform/credential_store.h"
#include "数据模块/mass_send_document.h"
#include "数据模块/mass_send_document_cache.h"
#include "数据模块/mass_send_document_text.h"
#include "数据模块/mass_send_store_files.h"
#include "数据模块/plan_push_timing_log.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace mass_send_store_cpp {

using namespace mass_send_records;
using namespace mass_send_document;
using namespace mass_send_store_files;
using json = nlohmann::ordered_json;

constexpr const char* logger_name = "mass_send_store";

// An outside failure text enters the document without the token in any of
// its forms, whichever sender wrote it: the records centre, its CSV and the
// backup show only what the document holds.
QString without_token(const QString& credential_file, const QString& text) {
  // A blank text has nothing to mask, so records without a failure text cost no credential read.
  if (text.trimmed().isEmpty()) return text;
  platform::credential_read held = platform::read_credential(path_bytes(credential_file));
  // Without a held token there is nothing to look for, and the text passes unchanged; the buffer
  // is wiped on this path too.
  if (held.status != platform::credential_status::ok || held.secret.empty()) {
    platform::wipe_secret(held.secret);
    return text;
  }
  // Trimmed as load_safew_config trims it, so the text searched for is the token as senders
  // receive it.
  QString token = QString::fromStdString(held.secret).trimmed();
  platform::wipe_secret(held.secret);
  const QString kept = 脱敏文本(text, {token});
  // The QString is a copy of its own, which wiping the std::string does not reach. It is
  // overwritten after the masking call, when the temporary list that shared its data is gone.
  token.fill(QChar(u'\0'));
  return kept;
}

using mass_send_document_cache::parsed_documents;
using mass_send_document_cache::ParsedDocument;

}  // namespace mass_send_store_cpp

namespace mass_send_store {

using namespace mass_send_store_cpp;
using namespace mass_send_document_text;

// The document's store lock, its failures in plan push's words; a thread
// already inside an operation on the same document only counts one level deeper.
class MassSendStore::Guard {
 public:
  explicit Guard(const MassSendStore& store)
      : m_lock(lock_of(store)), m_scope(take(*m_lock, store.m_lock_timeout_seconds)) {}

 private:
  static std::shared_ptr<StorePathLock> lock_of(const MassSendStore& store) {
    // The folder first, so the document's key is its resolved path from the
    // first operation on.
    QDir().mkpath(QFileInfo(store.store_file()).absolutePath());
    return StorePathLock::for_path(store.store_file());
  }
  // Turns lock failures into MassSendStoreError, the one type the store's callers have to expect.
  // Only a busy lock gets the advice to retry; other failures carry the lock's own message.
  static StorePathLock::Scope take(StorePathLock& lock, double timeout) {
    try {
      return StorePathLock::Scope(lock, timeout);
    } catch (const StoreLockError& error) {
      if (error.kind() == StoreLockFailure::busy) {
        throw MassSendStoreError(QStringLiteral("群发数据正在被另一个软件进程使用，请稍后重试。"));
      }
      throw MassSendStoreError(QStringLiteral("群发数据无法保存：") + error.消息());
    }
  }

  // Declaration order matters: the scope is built from the lock, and it is destroyed first, while
  // the lock object is still alive.
  std::shared_ptr<StorePathLock> m_lock;
  StorePathLock::Scope m_scope;
};

MassSendStore::MassSendStore(const QString& store_file, double lock_timeout_seconds)
    : m_store_file(store_file.trimmed().isEmpty() ? default_store_file() : store_file),
      m_lock_timeout_seconds(std::max(1.0, lock_timeout_seconds)) {}

QString MassSendStore::default_store_file() {
  return QDir(plan_push_timing_log::默认目录()).filePath(QStringLiteral("safew_mass_send.json"));
}

// The log and the attachments folder are derived from the document's own folder, so a store opened
// on another file keeps its side files apart as well.
QString MassSendStore::timing_log_file() const {
  return QFileInfo(m_store_file)
      .absoluteDir()
      .filePath(QStringLiteral("safew_mass_send_timing.jsonl"));
}

QString MassSendStore::attachments_dir() const {
  return QFileInfo(m_store_file).absoluteDir().filePath(QStringLiteral("attachments"));
}

// One read-change-write in progress. It is valid only under the Guard it was opened under, and it
// is spent once write_document or keep_unchanged has moved `parsed` away: document() must not be
// called after that.
struct MassSendStore::Editing {
  std::shared_ptr<ParsedDocument> parsed;
  // Whether the file could be read and whether it held a token; the two decide if and how a backup
  // is made.
  Previous previous;
  bool from_file = false;  // `parsed` is what the file's bytes hold
  // For each record now in the JSON, the index of the stored text it still equals. Whoever
  // changes, adds or removes entries must keep this list in step.
  Origins records;
  // The same for the queue, with the settled state of each entry beside it.
  QueueTrail queue;
  json& document() const { return parsed->document; }
};

// The caller must hold a Guard. A missing file reads as an empty document and is not created.
std::shared_ptr<const json> MassSendStore::read_document() const {
  if (!QFileInfo::exists(m_store_file)) return std::make_shared<const json>(empty_document());
  const QString key = case_folded_key(m_store_file);
  std::optional<QByteArray> bytes = read_bytes(m_store_file);
  // The file is read every time and the cache is asked with those bytes as well as the path, so a
  // hit saves the parse and not the read.
  if (bytes) {
    if (std::shared_ptr<const ParsedDocument> kept = parsed_documents().find(key, *bytes)) {
      // The returned pointer points at the JSON but shares ownership of the whole ParsedDocument,
      // so the document lives as long as the caller holds it.
      return {kept, &kept->document};
    }
  }
  Loaded loaded = load_document(std::move(bytes), m_store_file, backup_file());
  // Only a document parsed from the file itself is kept; content obtained another way must not be
  // filed as what the file's bytes hold.
  if (loaded.from_file) parsed_documents().keep(key, loaded.parsed);
  return {loaded.parsed, &loaded.parsed->document};
}

// Opens an edit, under a Guard held by the caller. Everything here is taken down before the caller
// changes the JSON, because the origins compare the document with its stored texts as they were
// read.
MassSendStore::Editing MassSendStore::edit_document() const {
  Editing editing;
  std::optional<QByteArray> bytes;
  if (QFileInfo::exists(m_store_file)) bytes = read_bytes(m_store_file);
  if (bytes) {
    // Set only when the bytes were really read. A missing or unreadable file leaves it false, and
    // write_document then makes no backup.
    editing.previous.read = true;
    editing.parsed = parsed_documents().take(case_folded_key(m_store_file), *bytes);
  }
  if (editing.parsed) {
    editing.from_file = true;
  } else {
    // A file that exists but gave no bytes still goes through load_document, which is also given
    // the backup's path; only a missing file starts from an empty document.
    Loaded loaded = QFileInfo::exists(m_store_file)
                        ? load_document(std::move(bytes), m_store_file, backup_file())
                        : Loaded{std::make_shared<ParsedDocument>(
                                     ParsedDocument{{}, empty_document(), false, {}, {}, {}}),
                                 false};
    editing.parsed = std::move(loaded.parsed);
    editing.from_file = loaded.from_file;
  }
  // Copied out now because write_document clears the flag on the parsed document, while the backup
  // depends on what the old file held.
  editing.previous.held_token = editing.parsed->held_token;
  editing.records =
      unchanged(editing.parsed->record_texts, array_or_empty(editing.document(), "records").size());
  editing.queue.origins =
      unchanged(editing.parsed->queue_texts, array_or_empty(editing.document(), "queue").size());
  // What was settled holds for the entries only while they stand as written.
  const Origins& origins = editing.queue.origins;
  // Origins 0, 1, 2 mean that each entry stands where it was, so the settled list moves over. With
  // 0, 2 the check fails at index 1 and the whole list is left behind.
  bool as_written = true;
  for (std::size_t i = 0; i < origins.size() && as_written; ++i) {
    as_written = origins[i] == static_cast<std::ptrdiff_t>(i);
  }
  if (as_written) editing.queue.settled = std::move(editing.parsed->queue_settled);
  // One slot for each entry in either case, so the list can be indexed like the queue.
  editing.queue.settled.resize(origins.size());
  return editing;
}

// Ends an edit that changed nothing, without touching the file or its backup. Calling it after a
// change to the JSON would cache content that the file does not hold.
void MassSendStore::keep_unchanged(Editing& editing) const {
  if (editing.from_file) {
    // edit_document moved the settled list out of the parsed document; it goes back before the
    // document returns to the cache.
    editing.parsed->queue_settled = std::move(editing.queue.settled);
    parsed_documents().keep(case_folded_key(m_store_file), std::move(editing.parsed));
  }
}

// Ends an edit by saving the whole document. The order is credential, file, cache: a failure
// throws before the later steps, so the cache does not receive a document that was not saved.
void MassSendStore::write_document(Editing& editing) const {
  json& document = editing.document();
  const Previous& previous = editing.previous;
  QDir().mkpath(QFileInfo(m_store_file).absolutePath());
  // Filled in only when absent, so created_at keeps its first value through later writes.
  if (!document.contains("schema_version")) document["schema_version"] = MASS_SEND_SCHEMA_VERSION;
  if (!document.contains("created_at")) document["created_at"] = now_text().toStdString();
  // A token an older version kept here moves to the credential file first.
  if (const QString token = legacy_token(document); !token.isEmpty()) {
    // A token already in the credential file wins over the one in the document, which is copied
    // only when no usable one is held. If that copy fails, the throw comes before the blanking
    // below, and the document on disk still has the token.
    const platform::credential_read held = platform::read_credential(path_bytes(credential_file()));
    if (held.status != platform::credential_status::ok || held.secret.empty()) {
      std::string secret = token.toStdString();
      std::string error;
      const bool kept = platform::write_credential(path_bytes(credential_file()), secret, &error);
      platform::wipe_secret(secret);
      if (!kept) {
        throw MassSendStoreError(QStringLiteral("SafeW Bot Token 无法安全保存：") +
                                 QString::fromStdString(error));
      }
    }
    std::string held_secret = held.secret;
    platform::wipe_secret(held_secret);
  }
  // Only now, with the token held elsewhere or none present, may the document lose it.
  blank_token(document);
  // This needs the old entry texts in `parsed` together with the origins, so those texts are
  // replaced only after the write has succeeded.
  WrittenText written =
      written_text(document, *editing.parsed, editing.records, editing.queue.origins);
  // A reference into `written`; it must not be used once the bytes are moved into the cache entry
  // below.
  const QByteArray& bytes = written.bytes;

  // The backup is the document file as it was read under this same lock,
  // made once the new bytes are on the disk: a write that failed before
  // leaves the document and its backup as they were.
  json_file::写入方式 how;
  // With no file read there is no hook, so an existing backup is left alone when the document was
  // missing or unreadable.
  if (previous.read) {
    how.替换之前 = [this, &previous] { keep_backup(previous.held_token); };
  }
  QString error;
  if (!json_file::write_bytes_atomic(m_store_file, bytes, &error, how)) {
    throw MassSendStoreError(QStringLiteral("群发数据无法保存：") + error);
  }
  const QString key = case_folded_key(m_store_file);
  // What was written is what the next operation would parse back.
  editing.parsed->bytes = std::move(written.bytes);
  // blank_token has run on what was written, so the next backup may take the file as it stands.
  editing.parsed->held_token = false;
  editing.parsed->record_texts = std::move(written.record_texts);
  editing.parsed->queue_texts = std::move(written.queue_texts);
  editing.parsed->queue_settled = std::move(editing.queue.settled);
  parsed_documents().keep(key, std::move(editing.parsed));
}

// Best effort: a backup that cannot be made raises nothing here, and the save goes on.
void MassSendStore::keep_backup(bool held_token) const {
  const json_file::写入方式 unsynced{json_file::落盘方式::不同步, {}};
  const auto write_backup = [&](const QByteArray& bytes) {
    // The times are copied only after a successful write, so an older backup left in place keeps
    // its own.
    if (json_file::write_bytes_atomic(backup_file(), bytes, nullptr, unsynced)) {
      copy_times(m_store_file, backup_file());
    }
  };
  if (held_token) {
    // The backup never keeps a token either.
    if (const std::optional<QByteArray> old_bytes = read_bytes(m_store_file)) {
      // The old file is parsed afresh, since the edited document already holds the new content. If
      // it does not parse to an object no backup is written, because its raw bytes could still
      // contain the token.
      if (std::optional<json> old = json_file::parse(*old_bytes); old && old->is_object()) {
        blank_token(*old);
        write_backup(QByteArray::fromStdString(json_file::dump(*old)));
      }
    }
  } else if (!link_backup(m_store_file, backup_file())) {
    if (const std::optional<QByteArray> old_bytes = read_bytes(m_store_file)) {
      write_backup(*old_bytes);
    }
  }
}

// Opens an edit although it is a load, because a token found in the document has to be moved out
// and the document rewritten.
SafeWChannelConfig MassSendStore::load_safew_config() const {
  const Guard guard(*this);
  Editing editing = edit_document();
  const json& document = editing.document();
  // A missing configuration, or one that is not an object, is read as an empty object.
  const json stored = document.contains("safew_config") && document["safew_config"].is_object()
                          ? document["safew_config"]
                          : json::object();
  SafeWChannelConfig config = config_from_json(stored);
  // Whatever the document says, the token comes from the credential file first and from the
  // document only if that gives none.
  config.bot_token.clear();
  platform::credential_read held = platform::read_credential(path_bytes(credential_file()));
  if (held.status == platform::credential_status::ok) {
    config.bot_token = QString::fromStdString(held.secret).trimmed();
  } else if (held.status == platform::credential_status::unreadable) {
    获取日志器(logger_name)->warn("SafeW Bot Token 无法读取，按未配置处理。");
  }
  platform::wipe_secret(held.secret);
  // Read before write_document, which blanks the token in the document.
  if (const QString legacy = legacy_token(document); !legacy.isEmpty()) {
    if (config.bot_token.isEmpty()) config.bot_token = legacy;
    write_document(editing);  // moves the token out of the document and its backup
  } else {
    keep_unchanged(editing);
  }
  return config;
}

// Saves the token and the rest of the configuration in their two places and returns the normalized
// form, token included.
SafeWChannelConfig MassSendStore::save_safew_config(const SafeWChannelConfig& config) const {
  const SafeWChannelConfig normalized = normalize_config(config);
  const Guard guard(*this);
  Editing editing = edit_document();
  json& document = editing.document();
  const std::string credential = path_bytes(credential_file());
  // An empty token removes the held credential, so a caller that changes only the chat must pass
  // the current token back in.
  if (normalized.bot_token.isEmpty()) {
    platform::remove_credential(credential);
  } else {
    std::string secret = normalized.bot_token.toStdString();
    std::string error;
    const bool kept = platform::write_credential(credential, secret, &error);
    platform::wipe_secret(secret);
    // The credential comes before the document: if it cannot be kept, the throw leaves the stored
    // configuration as it was.
    if (!kept) {
      throw MassSendStoreError(QStringLiteral("SafeW Bot Token 无法安全保存：") +
                               QString::fromStdString(error));
    }
  }
  json stored = config_to_json(normalized);
  // The key stays but its value is blank, so the token does not reach the file through this path.
  stored["bot_token"] = "";
  document["safew_config"] = std::move(stored);
  touch(document);
  write_document(editing);
  return normalized;
}

// Appends without looking for an equal record_id; finish_record is the call that replaces one.
MassSendRecord MassSendStore::append_record(const MassSendRecord& record) const {
  return store_record(record, false);
}

// Newest first, walking back from the end of the array. A limit of 0 or less still lists one
// record, and entries that do not read are skipped without counting towards it.
std::vector<MassSendRecord> MassSendStore::list_records(int limit) const {
  const Guard guard(*this);
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  const json& records = array_or_empty(document, "records");
  std::vector<MassSendRecord> listed;
  const std::size_t wanted = static_cast<std::size_t>(std::max(1, limit));
  // The decrement sits in the condition because the index is unsigned: three records are visited
  // as 2, 1, 0, and the loop ends before it could wrap.
  for (std::size_t i = records.size(); i-- > 0 && listed.size() < wanted;) {
    if (!records[i].is_object()) continue;
    try {
      listed.push_back(record_from_json(records[i]));
    } catch (const MassSendStoreError&) {
    }
  }
  return listed;
}

// True only for a recorded success with the same plan, chat and digest. Records pushed out by the
// size limit no longer count, and a send still open is has_unknown_outcome's question.
bool MassSendStore::has_success_record(const QString& plan_id, const QString& target_chat_id,
                                       const QString& content) const {
  const QString digest = build_content_digest(content);
  const QString plan = plan_id.trimmed();
  const QString chat = target_chat_id.trimmed();
  const Guard guard(*this);
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  const json& records = array_or_empty(document, "records");
  return std::any_of(records.begin(), records.end(), [&](const json& entry) {
    return text_of(entry, "status").trimmed() == QLatin1String("success") &&
           text_of(entry, "plan_id").trimmed() == plan &&
           text_of(entry, "target_chat_id").trimmed() == chat &&
           text_of(entry, "content_digest").trimmed() == digest;
  });
}

MassSendRecord MassSendStore::finish_record(const MassSendRecord& record) const {
  // Pushed out by newer records meanwhile, it is appended: the outcome still counts.
  return store_record(record, true);
}

// Common path of append_record and finish_record. The failure text is masked before the lock is
// taken, so the credential read does not hold up other operations.
MassSendRecord MassSendStore::store_record(const MassSendRecord& record, bool in_place) const {
  MassSendRecord normalized = normalize_record(record);
  normalized.error_message = without_token(credential_file(), normalized.error_message);
  const Guard guard(*this);
  Editing editing = edit_document();
  json& document = editing.document();
  json& records = array_of(document, "records");
  const auto stored = in_place ? std::find_if(records.begin(), records.end(),
                                              [&](const json& entry) {
                                                return text_of(entry, "record_id").trimmed() ==
                                                       normalized.record_id;
                                              })
                               : records.end();
  // Taken as an index before push_back, which may invalidate the iterator. For an append it equals
  // the old size, which is the new entry's index: with five records it is 5.
  const auto at = static_cast<std::size_t>(stored - records.begin());
  if (stored != records.end()) {
    *stored = record_to_json(normalized);
  } else {
    records.push_back(record_to_json(normalized));
  }
  // Marks the entry as changed, so the text stored for it earlier is not taken as still valid.
  rewritten(editing.records, at);
  if (records.size() > static_cast<std::size_t>(MAX_MASS_SEND_RECORDS)) {
    // The oldest records stand at the front and go first: one record over the limit removes index
    // 0. The origins lose the same number from the front, or each would describe its neighbour;
    // the minimum covers a shorter origins list.
    const auto gone = static_cast<std::ptrdiff_t>(records.size() - MAX_MASS_SEND_RECORDS);
    records.erase(records.begin(), records.begin() + gone);
    editing.records.erase(
        editing.records.begin(),
        editing.records.begin() + std::min<std::ptrdiff_t>(gone, std::ssize(editing.records)));
  }
  touch(document);
  write_document(editing);
  return normalized;
}

// Tells whether a send of this plan to this chat may have arrived without an answer on record.
// With a newest text record of success over an older one still sending, the text is settled; a
// newest image record of unknown still gives true.
bool MassSendStore::has_unknown_outcome(const QString& plan_id,
                                        const QString& target_chat_id) const {
  const QString plan = plan_id.trimmed();
  const QString chat = target_chat_id.trimmed();
  const Guard guard(*this);
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  const json& records = array_or_empty(document, "records");
  // The newest record of each format decides: a later answered send of the
  // same format settles what an earlier one left open.
  std::set<QString> decided;
  for (std::size_t i = records.size(); i-- > 0;) {
    const json& entry = records[i];
    // The insert must stay last in this condition: it runs only for the right plan and chat, so a
    // record of another chat cannot mark a format as decided.
    if (text_of(entry, "plan_id").trimmed() != plan ||
        text_of(entry, "target_chat_id").trimmed() != chat ||
        !decided.insert(text_of(entry, "send_format").trimmed()).second) {
      continue;
    }
    // A status that does not read still decides its format, and counts as neither sending nor
    // unknown.
    const std::optional<RecordStatus> status = record_status_from_text(text_of(entry, "status"));
    if (status == RecordStatus::Sending || status == RecordStatus::Unknown) return true;
  }
  return false;
}

int MassSendStore::count_retry_records(const QString& source_record_id) const {
  const QString id = source_record_id.trimmed();
  // A blank id would otherwise match the records whose retry field is empty, which are those that
  // are no retry.
  if (id.isEmpty()) return 0;
  const Guard guard(*this);
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  const json& records = array_or_empty(document, "records");
  return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const json& entry) {
    return text_of(entry, "retry_of_record_id").trimmed() == id;
  }));
}

}  // namespace mass_send_store

namespace mass_send_store_cpp {

// A missing time counts as stale, so an item without a readable time cannot stay stuck. The bound
// is inclusive: with 30 seconds, 30000 ms is stale and 29999 ms is not. Widening before the
// multiplication keeps it from overflowing an int.
bool stale(const std::optional<QDateTime>& reference, const QDateTime& now, int seconds) {
  return !reference || reference->msecsTo(now) >= static_cast<qint64>(seconds) * 1000;
}

// The second text is used when the first does not parse, not only when it is empty.
std::optional<QDateTime> first_time(const QString& first, const QString& second) {
  if (std::optional<QDateTime> time = parse_time(first)) return time;
  return parse_time(second);
}

// Marks failed the queue items in `status` whose time (`since`) is at least
// `threshold` seconds old, `close` giving the failure's texts; entries that do
// not read as items are left as they are. Returns how many were closed.
int close_stale_items(
    json& document, QueueTrail& trail, QueueStatus status, const QDateTime& now, int threshold,
    const std::function<std::optional<QDateTime>(const MassSendQueueItem&)>& since,
    const std::function<void(MassSendQueueItem&)>& close) {
  // Checked first because indexing a missing key on a mutable document would insert it.
  if (!document.contains("queue") || !document["queue"].is_array()) return 0;
  int closed = 0;
  json& queue = document["queue"];
  for (std::size_t i = 0; i < queue.size(); ++i) {
    json& entry = queue[i];
    // The raw status is compared first, so only entries in the wanted status are parsed in full.
    if (queue_status_from_text(text_of(entry, "status")) != status) continue;
    try {
      MassSendQueueItem item = queue_item_from_json(entry);
      if (!stale(since(item), now, threshold)) continue;
      item.status = QueueStatus::Failed;
      item.finished_at = time_text(now);
      close(item);
      entry = queue_item_to_json(item);
      // Goes with the assignment above: an entry changed without this mark would still be taken as
      // standing as written.
      rewritten(trail, i);
      ++closed;
    } catch (const MassSendStoreError&) {
    }
  }
  return closed;
}

}  // namespace mass_send_store_cpp

namespace mass_send_store {

// Returns the item in the form it was stored in, which may differ from the one passed.
MassSendQueueItem MassSendStore::append_queue_item(const MassSendQueueItem& item) const {
  MassSendQueueItem normalized = normalize_queue_item(item);
  normalized.error_message = without_token(credential_file(), normalized.error_message);
  const Guard guard(*this);
  Editing editing = edit_document();
  json& document = editing.document();
  json& queue = array_of(document, "queue");
  queue.push_back(queue_item_to_json(normalized));
  // Marked before trimming, while the last index is still the new entry's; trim_queue gets the
  // trail too, so entries and origins stay in step.
  rewritten(editing.queue, queue.size() - 1);
  trim_queue(document, &editing.queue);
  touch(document);
  write_document(editing);
  return normalized;
}

// Lists in queue order or reversed. The status filter works on the raw entry, and as in
// list_records a limit under 1 becomes 1 and unreadable entries do not count.
std::vector<MassSendQueueItem> MassSendStore::list_queue(
    int limit, const std::optional<std::vector<QueueStatus>>& statuses, bool newest_first) const {
  const Guard guard(*this);
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  const json& queue = array_or_empty(document, "queue");
  const std::size_t wanted = static_cast<std::size_t>(std::max(1, limit));
  std::vector<MassSendQueueItem> listed;
  for (std::size_t n = 0; n < queue.size() && listed.size() < wanted; ++n) {
    // With three entries, n = 0, 1, 2 picks 2, 1, 0 when the newest come first.
    const json& entry = queue[newest_first ? queue.size() - 1 - n : n];
    if (!entry.is_object() || !among(stored_status(entry), statuses)) continue;
    try {
      listed.push_back(queue_item_from_json(entry));
    } catch (const MassSendStoreError&) {
    }
  }
  return listed;
}

// Gives nothing for a blank id, an unknown id and an entry that does not read alike.
std::optional<MassSendQueueItem> MassSendStore::get_queue_item(const QString& queue_id) const {
  const QString id = queue_id.trimmed();
  if (id.isEmpty()) return std::nullopt;
  const Guard guard(*this);
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  const int index = index_of(document, id);
  if (index < 0) return std::nullopt;
  try {
    return queue_item_from_json(document["queue"][static_cast<std::size_t>(index)]);
  } catch (const MassSendStoreError&) {
    return std::nullopt;
  }
}

// Searches from the newest item back for the same plan, chat, format and content, in one of the
// given statuses.
std::optional<MassSendQueueItem> MassSendStore::find_queue_item(
    const QString& plan_id, const QString& target_chat_id, const QString& content_digest,
    const QString& send_format, const std::optional<std::vector<QueueStatus>>& statuses) const {
  const QString plan = plan_id.trimmed();
  const QString chat = target_chat_id.trimmed();
  const QString digest = content_digest.trimmed();
  const QString format = send_format.trimmed();
  const Guard guard(*this);
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  const json& queue = array_or_empty(document, "queue");
  for (std::size_t i = queue.size(); i-- > 0;) {
    const json& entry = queue[i];
    if (!entry.is_object() || !among(stored_status(entry), statuses)) continue;
    if (text_of(entry, "plan_id").trimmed() != plan ||
        text_of(entry, "target_chat_id").trimmed() != chat ||
        text_of(entry, "send_format").trimmed() != format) {
      continue;
    }
    const QString stored_digest = text_of(entry, "content_digest").trimmed();
    if (!stored_digest.isEmpty() && stored_digest != digest) continue;
    // An entry stored without a digest is compared by the digest of its content text instead.
    if (stored_digest.isEmpty() && build_content_digest(text_of(entry, "content")) != digest) {
      continue;
    }
    try {
      return queue_item_from_json(entry);
    } catch (const MassSendStoreError&) {
      // The newest match decides even when it does not read; older equal items are not tried.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Only picks an item, leaving it pending. The caller still has to win it through claim_queue_item,
// since another worker may be given the same one.
std::optional<MassSendQueueItem> MassSendStore::next_due_queue_item(
    const std::optional<QDateTime>& current_time) const {
  const QDateTime now = current_time.value_or(时钟::本地时间());
  const Guard guard(*this);
  // Both recoveries run first and under the lock already held, which they and list_queue re-enter,
  // so no other process changes the queue between the cleanup and the pick.
  recover_stale_sending_items(now);
  recover_stale_preparing_items(now);
  std::vector<MassSendQueueItem> due;
  for (MassSendQueueItem& item :
       list_queue(500, std::vector<QueueStatus>{QueueStatus::Pending}, false)) {
    // Without a scheduled time the item is due from its creation. A time that does not parse
    // counts as due at once, so the item does not wait for ever.
    const std::optional<QDateTime> at =
        parse_time(item.scheduled_at.isEmpty() ? item.created_at : item.scheduled_at);
    if (!at || *at <= now) due.push_back(std::move(item));
  }
  auto key = [](const MassSendQueueItem& item) {
    return item.scheduled_at.isEmpty() ? item.created_at : item.scheduled_at;
  };
  // Compares the times as text, which follows the clock only while they share one sortable format.
  // The stable sort leaves equal times in queue order.
  std::stable_sort(due.begin(), due.end(),
                   [&](const auto& a, const auto& b) { return key(a) < key(b); });
  if (due.empty()) return std::nullopt;
  return due.front();
}

// Applies a patch, which `only_from` can make conditional on the item's present status. An empty
// result means nothing was changed or written.
std::optional<MassSendQueueItem> MassSendStore::update_queue_item(
    const QString& queue_id, const QueueItemPatch& patch,
    const std::vector<QueueStatus>& only_from) const {
  const QString id = queue_id.trimmed();
  if (id.isEmpty()) throw MassSendStoreError(QStringLiteral("队列任务编号不能为空。"));
  const Guard guard(*this);
  Editing editing = edit_document();
  // A copy, because the caller's patch is const and its failure text has to be masked first.
  QueueItemPatch kept = patch;
  if (kept.error_message) {
    kept.error_message = without_token(credential_file(), *kept.error_message);
  }
  std::optional<MassSendQueueItem> updated = modify_item(
      editing.document(), id, only_from, [&](MassSendQueueItem& item) { apply(kept, item); },
      &editing.queue);
  if (updated) {
    write_document(editing);
  } else {
    keep_unchanged(editing);
  }
  return updated;
}

// The step that makes a send exclusive. The check for pending and the change to sending happen
// under one lock, so of two workers the second finds the item in sending and gets nothing.
std::optional<MassSendQueueItem> MassSendStore::claim_queue_item(const QString& queue_id) const {
  const QString id = queue_id.trimmed();
  if (id.isEmpty()) throw MassSendStoreError(QStringLiteral("队列任务编号不能为空。"));
  const Guard guard(*this);
  Editing editing = edit_document();
  std::optional<MassSendQueueItem> claimed = modify_item(
      editing.document(), id, {QueueStatus::Pending},
      [](MassSendQueueItem& item) {
        item.status = QueueStatus::Sending;
        // recover_stale_sending_items measures from this time if the worker does not come back.
        item.started_at = now_text();
        // Counted at the claim and not at the end, so an interrupted attempt is included.
        item.attempt_count += 1;
        item.error_message.clear();
        item.error_category.clear();
        item.error_hint.clear();
      },
      &editing.queue);
  if (claimed) {
    write_document(editing);
  } else {
    keep_unchanged(editing);
  }
  return claimed;
}

MassSendQueueItem MassSendStore::cancel_queue_item(const QString& queue_id) const {
  // Held over both the check and the edit, so the status tested below is still the status when the
  // item is changed.
  const Guard guard(*this);
  const std::optional<MassSendQueueItem> current = get_queue_item(queue_id);
  if (!current) throw MassSendStoreError(QStringLiteral("没有找到对应的队列任务。"));
  // An item in sending is refused because its message may already be on the way.
  if (current->status != QueueStatus::Pending && current->status != QueueStatus::Preparing) {
    throw MassSendStoreError(QStringLiteral("只有待发送或准备素材中的队列任务可以取消。"));
  }
  Editing editing = edit_document();
  std::optional<MassSendQueueItem> cancelled = modify_item(
      editing.document(), queue_id.trimmed(), {QueueStatus::Pending, QueueStatus::Preparing},
      [](MassSendQueueItem& item) {
        item.status = QueueStatus::Cancelled;
        item.finished_at = now_text();
        item.error_message = QStringLiteral("用户已取消待发送任务。");
        item.error_category = QStringLiteral("用户取消");
        item.error_hint = QStringLiteral("如需重新发送，请重新生成计划或重新开启自动群发。");
      },
      &editing.queue);
  write_document(editing);
  // Holds a value because the item was found above under this same lock and the edit accepts the
  // same two statuses.
  return *cancelled;
}

// Shared by the two recoveries below, which supply the status, the time to measure from and the
// failure's texts.
int MassSendStore::recover_stale_items(
    QueueStatus status, const std::optional<QDateTime>& current_time, int threshold,
    const std::function<std::optional<QDateTime>(const MassSendQueueItem&)>& since,
    const std::function<void(MassSendQueueItem&)>& close, bool trim) const {
  const QDateTime now = current_time.value_or(时钟::本地时间());
  const Guard guard(*this);
  Editing editing = edit_document();
  json& document = editing.document();
  const int closed =
      close_stale_items(document, editing.queue, status, now, threshold, since, close);
  // With nothing closed the file is not rewritten, so next_due_queue_item can run this at every
  // call cheaply.
  if (closed > 0) {
    if (trim) trim_queue(document, &editing.queue);
    touch(document);
    write_document(editing);
  } else {
    keep_unchanged(editing);
  }
  return closed;
}

// Waits at least 30 seconds, so a timeout of 5 acts as 30. The item ends as failed and does not
// return to pending, because the message may have arrived and a second send would repeat it.
int MassSendStore::recover_stale_sending_items(const std::optional<QDateTime>& current_time,
                                               int timeout_seconds) const {
  return recover_stale_items(
      QueueStatus::Sending, current_time, std::max(30, timeout_seconds),
      [](const MassSendQueueItem& item) { return first_time(item.started_at, item.updated_at); },
      [](MassSendQueueItem& item) {
        item.error_message =
            QStringLiteral("上次发送中断，系统已停止自动重发，请人工确认后再处理。");
        item.error_category = QStringLiteral("发送中断");
        item.error_hint = QStringLiteral(
            "请到 SafeW 群发中心检查目标群是否已收到；确认未发送后再手动重发，避免重复刷屏。");
      },
      false);
}

// Waits at least 60 seconds, measured from updated_at, or from created_at when that does not
// parse.
int MassSendStore::recover_stale_preparing_items(const std::optional<QDateTime>& current_time,
                                                 int timeout_seconds) const {
  return recover_stale_items(
      QueueStatus::Preparing, current_time, std::max(60, timeout_seconds),
      [](const MassSendQueueItem& item) { return first_time(item.updated_at, item.created_at); },
      [](MassSendQueueItem& item) {
        // Capped, so 998 becomes 999 and 999 stays there.
        item.prepare_attempt_count = std::min<qint64>(999, item.prepare_attempt_count + 1);
        item.error_message =
            QStringLiteral("图片素材准备超时，系统已停止等待，请重新生成计划后再发送。");
        item.error_category = QStringLiteral("素材准备超时");
        item.error_hint = QStringLiteral(
            "请确认电脑没有休眠或被强制关闭；如目标群未收到图片，可在对应计划页重新生成图片后重发"
            "。");
      },
      true);
}

// Makes a text fit for use in a file name: letters and digits of all scripts stay, and each run of
// other characters becomes one hyphen. "A/B  计划#1" gives "A-B-计划-1"; a text with nothing to keep
// gives "item", so the part is not empty.
QString safe_name_part(const QString& text) {
  QString out;
  // Goes by code points, so a character stored as a surrogate pair is judged and kept whole.
  for (const char32_t c : text.trimmed().toUcs4()) {
    const bool kept = QChar::isLetterOrNumber(c) || c == U'-' || c == U'_';
    const QString piece = kept ? QString::fromUcs4(&c, 1) : QStringLiteral("-");
    if (piece == QLatin1String("-") && out.endsWith(QLatin1Char('-'))) continue;
    out += piece;
  }
  while (out.startsWith(QLatin1Char('-'))) out.remove(0, 1);
  while (out.endsWith(QLatin1Char('-'))) out.chop(1);
  out = utf8::left_code_points(out, 80);
  return out.isEmpty() ? QStringLiteral("item") : out;
}

// Copies the file into the store's own folder, so a queued item does not depend on the source
// staying where it is. The name is built from the arguments: plan p1, format photo and digest
// abcdef0123456789ff of a png give p1-photo-abcdef0123456789.png, and the same arguments lead to
// the same file again.
QString MassSendStore::prepare_queue_attachment(const QString& source_path, const QString& plan_id,
                                                const QString& send_format,
                                                const QString& content_digest) const {
  const QFileInfo source(source_path);
  if (!source.isFile())
    throw MassSendStoreError(QStringLiteral("群发附件文件不存在，请重新生成计划。"));
  const Guard guard(*this);
  const QString folder = attachments_dir();
  QDir().mkpath(folder);
  const QString plan =
      plan_id.trimmed().isEmpty() ? QStringLiteral("plan") : safe_name_part(plan_id);
  const QString format =
      send_format.trimmed().isEmpty() ? QStringLiteral("attachment") : safe_name_part(send_format);
  // The fallback is a digest of the path text, not of the file's bytes.
  const QString digest_text =
      content_digest.trimmed().isEmpty() ? build_content_digest(source_path) : content_digest;
  const QString digest = utf8::left_code_points(safe_name_part(digest_text), 16);
  const QString suffix =
      source.suffix().isEmpty() ? QStringLiteral(".bin") : QLatin1Char('.') + source.suffix();
  const QString target =
      QDir(folder).filePath(plan + QLatin1Char('-') + format + QLatin1Char('-') + digest + suffix);
  const QFileInfo target_info(target);
  // The source may already be the stored copy, as when an item is prepared again; canonical paths
  // see through links, and the file is not written over itself.
  if (target_info.exists() && target_info.canonicalFilePath() == source.canonicalFilePath()) {
    return target;
  }
  // The file can vanish after the first check, so a failed read gets the same message.
  const std::optional<QByteArray> bytes = read_bytes(source_path);
  if (!bytes) throw MassSendStoreError(QStringLiteral("群发附件文件不存在，请重新生成计划。"));
  QString error;
  if (!json_file::write_bytes_atomic(target, *bytes, &error)) {
    throw MassSendStoreError(QStringLiteral("群发附件无法保存：") + error);
  }
  // The copy carries the source's times, and cleanup_queue_attachments ranks files by them.
  copy_times(source_path, target);
  return target;
}

// Deletes stored attachments beyond the newest `keep_count`, leaving aside files that an open
// queue item still needs. With five files, two of them protected, and a count of 1, the newest of
// the other three stays and two are deleted.
int MassSendStore::cleanup_queue_attachments(int keep_count) const {
  const QString folder = attachments_dir();
  const Guard guard(*this);
  if (!QFileInfo(folder).isDir()) return 0;
  const std::shared_ptr<const json> held = read_document();
  const json& document = *held;
  std::set<QString> protected_paths;
  for (const json& entry : array_or_empty(document, "queue")) {
    const QString status = text_of(entry, "status").trimmed();
    const QString path = text_of(entry, "attachment_path").trimmed();
    if (!path.isEmpty() &&
        (status == QLatin1String("pending") || status == QLatin1String("sending") ||
         status == QLatin1String("preparing"))) {
      // Folded keys on both sides let a path match its file even if the two differ in letter case.
      protected_paths.insert(case_folded_key(path));
    }
  }
  QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
  // Newest first, with a file lacking a valid time counted as the oldest. Equal times fall back to
  // the name, so the choice does not depend on the listing's order.
  std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    const qint64 ta = a.lastModified().isValid() ? a.lastModified().toMSecsSinceEpoch() : 0;
    const qint64 tb = b.lastModified().isValid() ? b.lastModified().toMSecsSinceEpoch() : 0;
    if (ta != tb) return ta > tb;
    return a.fileName() > b.fileName();
  });
  int kept = 0;
  int deleted = 0;
  for (const QFileInfo& file : files) {
    // Skipped before counting, so protected files do not use up the allowance.
    if (protected_paths.count(case_folded_key(file.absoluteFilePath())) != 0) continue;
    // A negative count is read as 0, which keeps only the protected files.
    if (kept < std::max(0, keep_count)) {
      ++kept;
      continue;
    }
    // Counts only files that were really removed; one that cannot be deleted is passed over.
    deleted += QFile::remove(file.absoluteFilePath()) ? 1 : 0;
  }
  return deleted;
}

void MassSendStore::append_timing_event(const QString& event, const json& fields) const {
  // The log is written under the document's lock, so events from several threads or processes are
  // appended one at a time.
  const Guard guard(*this);
  plan_push_timing_log::append_timing_event(event, fields, QFileInfo(m_store_file).absolutePath());
}

}  // namespace mass_send_store
