/*
 * Holds the ledger's records in memory as a copy of a snapshot file and, when enabled, a journal,
 * and carries changes back to those files. Work enters through `serialized`, which takes the
 * path's lock; `working` then reloads the copy if the files' signature has moved, replaying the
 * journal over the snapshot. Callers change records found by `find` or added by `append` and
 * report the ids to `commit`, which writes at once or leaves them to the outermost `batch`. A
 * journal write may go on to archive old closed records. A failed write drops the memory copy, so
 * the files decide again.
 */
#include "数据模块/betting_platforms/execution_ledger_store.h"

#include "common/json_compact.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/ledger_file_reading.h"
#include "数据模块/betting_platforms/ledger_record_writing.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <QSet>

#include <algorithm>
#include <map>

namespace execution_ledger_store_file {

using Record = BettingExecutionLedgerRecord;

constexpr const char* kLogger = "执行账本";
constexpr const char* kSnapshotSchema = "smart_betting_platform_execution_ledger.v2";
constexpr const char* kJournalSchema = "smart_betting_platform_execution_ledger.journal.v1";
constexpr const char* kArchiveSchema = "smart_betting_platform_execution_ledger.archive.v1";

// Dumps without line breaks, because a journal event must fit on one line; invalid UTF-8 is
// replaced instead of making the dump throw.
QByteArray compact(const PlatformJson& value) {
  return QByteArray::fromStdString(
      value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::string utf8(const QString& text) { return text.toStdString(); }

// A file of whole records: {"schema_version":…,"<stamp_key>":…,"records":[…]},
// written from the records themselves.
template <typename Records, typename Take>
QByteArray records_file(const char* schema, const char* stamp_key, const Records& records,
                        Take&& take) {
  std::string out = "{\"schema_version\":";
  json_compact::append_text(out, std::string_view(schema));
  out += ",\"";
  out += stamp_key;
  out += "\":";
  json_compact::append_text(out, 时钟::本地时间戳文本());
  out += ",\"records\":[";
  bool first = true;
  for (const auto& item : records) {
    if (!first) out += ',';
    first = false;
    // `take` turns an item into a record reference, so a list of records and a list of pointers
    // are both written without copying a record.
    ledger_record_writing::append_record(out, take(item));
  }
  out += "]}";
  return QByteArray::fromStdString(out);
}

// Records by id in ledger order: a known id is replaced in place, a new one
// goes to the end. Its positions become the store's index as they are.
class OrderedRecords {
 public:
  void upsert(Record record) {
    const auto found = m_position.constFind(record.execution_id);
    if (found != m_position.constEnd()) {
      m_records[*found] = std::move(record);
      return;
    }
    // The new position is the size before the push, and the id has to be read before the record is
    // moved from.
    m_position.insert(record.execution_id, m_records.size());
    m_records.push_back(std::move(record));
  }
  void reserve(std::size_t count) {
    m_records.reserve(count);
    m_position.reserve(qsizetype(count));
  }
  bool contains(const QString& id) const { return m_position.contains(id); }
  // Removal shifts what stands behind the record, so all positions are numbered again: with A, B,
  // C at 0, 1, 2, erasing A leaves B at 0 and C at 1. Each call walks the whole list.
  void erase(const QString& id) {
    std::erase_if(m_records, [&](const Record& r) { return r.execution_id == id; });
    m_position.clear();
    for (std::size_t i = 0; i < m_records.size(); ++i) m_position[m_records[i].execution_id] = i;
  }
  // This and `take_positions` empty the object, so they are its last use and belong together: the
  // positions are true for this list alone.
  std::vector<Record> take_records() { return std::move(m_records); }
  QHash<QString, std::size_t> take_positions() { return std::move(m_position); }

 private:
  std::vector<Record> m_records;
  QHash<QString, std::size_t> m_position;
};

// The array under `key` of every archive file matching `pattern`, in file-name
// order; unreadable files are skipped.
void for_each_archive_array(const QString& folder, const QString& pattern, const char* key,
                            const std::function<void(const PlatformJson&)>& take) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
    const auto parsed = ledger_file_reading::parse(read_ledger_file(dir.filePath(name)));
    if (!parsed || !parsed->is_object() || !parsed->contains(key) || !(*parsed)[key].is_array()) {
      continue;
    }
    // The parsed file lives for this round of the loop only, so `take` must copy what it wants to
    // keep.
    take((*parsed)[key]);
  }
}

}  // namespace execution_ledger_store_file

namespace els = execution_ledger_store_file;

QString ExecutionLedgerStore::default_snapshot_path() {
  return QDir(project_paths::get_user_data_dir())
      .filePath(QStringLiteral("智能投注方案策略/平台执行账本/platform_execution_ledger.json"));
}

ExecutionLedgerStore::ExecutionLedgerStore(const BettingExecutionLedgerOptions& options) {
  // An explicit path, even one equal to the default, turns journal and archive off unless the
  // options switch them on.
  const bool default_path = !options.file_path.has_value();
  m_snapshot_path = default_path ? default_snapshot_path() : *options.file_path;
  const QFileInfo info(m_snapshot_path);
  // Only the last suffix is dropped: `a.b.json` gets the journal `a.b.journal.jsonl` beside it.
  m_journal_path = info.dir().filePath(info.completeBaseName() + QStringLiteral(".journal.jsonl"));
  m_archive_folder = info.dir().filePath(QStringLiteral("archive"));
  m_journal = options.incremental_journal.value_or(default_path);
  m_archive = options.archive_terminal_records.value_or(default_path);
  m_hot_limit = options.hot_record_limit <= 0 ? DEFAULT_LEDGER_HOT_RECORD_LIMIT
                                              : std::max(10, options.hot_record_limit);
  m_trigger_limit = options.compaction_trigger_limit <= 0 ? DEFAULT_LEDGER_COMPACTION_TRIGGER_LIMIT
                                                          : options.compaction_trigger_limit;
  // The gap of ten keeps compaction from running again after a few appends. A hot limit of 5 with
  // a trigger of 12 becomes 10 and 20; a hot limit of 2995 with the default trigger of 3000 gives
  // 3005.
  m_trigger_limit = std::max(m_trigger_limit, m_hot_limit + 10);
  m_lock_timeout = std::max(1.0, options.lock_timeout_seconds);
  m_lock = StorePathLock::for_path(m_snapshot_path);
}

StorePathLock::Scope ExecutionLedgerStore::lock() {
  try {
    return StorePathLock::Scope(*m_lock, m_lock_timeout);
  } catch (const StoreLockError& error) {
    // A busy lock gets its own error type, so callers can tell waiting in vain from a lock that
    // could not be set up.
    if (error.kind() == StoreLockFailure::busy) throw LedgerBusyError();
    throw LedgerWriteError(QStringLiteral("执行账本锁文件无法创建：%1").arg(error.消息()));
  }
}

// The journal's stamp comes last; `write_journal_delta` relies on that order when it renews that
// entry alone.
LedgerFileSignature ExecutionLedgerStore::signature() const {
  return m_journal ? ledger_file_signature({m_snapshot_path, m_journal_path})
                   : ledger_file_signature({m_snapshot_path});
}

// Drops the memory copy together with changes not yet written. The startup ids and the cached
// archive keys stay, as they do not describe the hot files.
void ExecutionLedgerStore::invalidate() {
  m_loaded = false;
  m_records.clear();
  m_index.clear();
  m_keys.reset();
  m_digests.reset();
  m_signature.clear();
  m_dirty.clear();
  m_deleted.clear();
}

void ExecutionLedgerStore::read_from_disk() {
  // Taken before the files are read: should one change during the read, the stored signature is
  // the older one and the next comparison forces a new read.
  const LedgerFileSignature current = signature();
  els::OrderedRecords records;
  const ReadAheadBytes snapshot = read_ledger_file_read_ahead(m_snapshot_path);
  ledger_file_reading::SharedTexts texts;
  if (!snapshot.bytes().isEmpty() && !ledger_file_reading::for_each_snapshot_record(
                                         snapshot, texts,
                                         [&](Record&& record) {
                                           if (!record.execution_id.isEmpty())
                                             records.upsert(std::move(record));
                                         },
                                         [&](std::size_t count) { records.reserve(count); })) {
    获取日志器(els::kLogger)
        ->warn("执行账本快照无法读取，按空账本继续并重放日志：{}", m_snapshot_path);
  }
  // Ids whose latest journal event so far is a delete. Their records stay in the list until the
  // end of the replay or until the id is written again.
  std::set<QString> deleted;
  if (m_journal) {
    const ReadAheadBytes journal = read_ledger_file_read_ahead(m_journal_path);
    int skipped = 0;
    ledger_file_reading::for_each_journal_event(
        journal, texts, [&](std::optional<ledger_file_reading::JournalEvent>&& event) {
          if (!event) {
            ++skipped;
            return;
          }
          if (event->operation == ledger_file_reading::JournalOperation::Delete) {
            // A delete without an id gives an empty text, which matches nothing, since records
            // with an empty id are not kept.
            const QString id =
                event->execution_id ? json_value_text(*event->execution_id).trimmed() : QString();
            if (records.contains(id)) deleted.insert(id);
            return;
          }
          if (!event->record) {
            ++skipped;
            return;
          }
          Record record = std::move(*event->record);
          if (record.execution_id.isEmpty()) {
            ++skipped;
            return;
          }
          // Deleted earlier in the journal: it comes back at the end.
          if (deleted.erase(record.execution_id) > 0) records.erase(record.execution_id);
          // A known id keeps its place and a new one goes last. With A, B in the snapshot, the
          // events delete A, upsert A end as B, A; an upsert of A alone leaves A, B.
          records.upsert(std::move(record));
        });
    if (skipped > 0) {
      获取日志器(els::kLogger)->warn("执行账本日志有 {} 行无法读取，已跳过。", skipped);
    }
  }
  for (const QString& id : deleted) records.erase(id);
  // Clears the lazily made key and digest indexes too; they hold positions in the old list and
  // would point at wrong records in the new one.
  invalidate();
  m_records = records.take_records();
  m_index = records.take_positions();
  m_signature = current;
  m_loaded = true;
  // Filled by this object's first load only. `safe_to_archive` asks for membership, so a record
  // added later stays hot for as long as this object lives.
  if (!m_startup_ids) {
    m_startup_ids.emplace();
    m_startup_ids->reserve(qsizetype(m_records.size()));
    for (const Record& record : m_records) m_startup_ids->insert(record.execution_id);
  }
}

std::vector<ExecutionLedgerStore::Record>& ExecutionLedgerStore::working() {
  // Inside a batch the list is the batch's; otherwise the files decide.
  if (m_batch_depth > 0 && m_loaded) return m_records;
  // One comparison per hold is enough under the lock. After `invalidate` m_loaded is false, so a
  // failed write still leads to a fresh read within the same hold.
  if (m_loaded && m_checked_in_hold) return m_records;
  if (!m_loaded || signature() != m_signature) read_from_disk();
  // Outside a hold the flag stays false, so the next call compares the signature again.
  m_checked_in_hold = m_hold_depth > 0;
  return m_records;
}

// Needed after positions moved in bulk. The id index is rebuilt at once, the key and digest
// indexes on their next lookup.
void ExecutionLedgerStore::reindex() {
  m_keys.reset();
  m_digests.reset();
  m_index.clear();
  m_index.reserve(qsizetype(m_records.size()));
  for (std::size_t i = 0; i < m_records.size(); ++i) m_index.insert(m_records[i].execution_id, i);
}

ExecutionLedgerStore::Record* ExecutionLedgerStore::find(const QString& execution_id) {
  // Must come before the index lookup, because it may reload both the list and the index. The
  // returned pointer lasts until the list grows, is replaced or is compacted.
  std::vector<Record>& records = working();
  const auto at = m_index.constFind(execution_id);
  if (at == m_index.constEnd()) return nullptr;
  return &records[*at];
}

std::size_t ExecutionLedgerStore::KeyHash::operator()(
    const LedgerDuplicateKey& key) const noexcept {
  return qHashRange(key.begin(), key.end());
}

ExecutionLedgerStore::KeyIndex& ExecutionLedgerStore::key_index() {
  const std::vector<Record>& records = working();
  if (!m_keys) {
    m_keys.emplace();
    m_keys->reserve(records.size());
    // Walking upwards leaves the positions under a key ascending, which gives `with_key` its
    // ledger order.
    for (std::size_t i = 0; i < records.size(); ++i)
      (*m_keys)[records[i].duplicate_key()].push_back(i);
  }
  return *m_keys;
}

// The pointers lead into m_records, so an `append` or a `commit` can leave them dangling.
std::vector<ExecutionLedgerStore::Record*> ExecutionLedgerStore::with_key(
    const LedgerDuplicateKey& key) {
  const KeyIndex& keys = key_index();
  std::vector<Record*> out;
  const auto found = keys.find(key);
  if (found == keys.end()) return out;
  out.reserve(found->second.size());
  for (const std::size_t at : found->second) out.push_back(&m_records[at]);
  return out;
}

namespace execution_ledger_store_file {

// The platform order digests the record owns, each once.
QSet<QString> digests_of(const Record& record) {
  const QStringList digests = record.order_digests();
  return QSet<QString>(digests.begin(), digests.end());
}

}  // namespace execution_ledger_store_file

void ExecutionLedgerStore::index_digests(const Record& record, std::size_t at) {
  for (const QString& digest : els::digests_of(record)) {
    std::vector<std::size_t>& positions = (*m_digests)[digest];
    // Inserted in sorted place, as a changed record may stand anywhere in the ledger: 5 put into
    // 2, 7 gives 2, 5, 7. For an appended record this is the end.
    positions.insert(std::lower_bound(positions.begin(), positions.end(), at), at);
  }
}

ExecutionLedgerStore::DigestIndex& ExecutionLedgerStore::digest_index() {
  const std::vector<Record>& records = working();
  if (!m_digests) {
    m_digests.emplace();
    for (std::size_t i = 0; i < records.size(); ++i) index_digests(records[i], i);
  }
  return *m_digests;
}

bool ExecutionLedgerStore::digest_owned_elsewhere(const QString& digest,
                                                  const QString& execution_id) {
  // Records without a platform order have no digest to clash over, so an empty one is owned by
  // nobody.
  if (digest.isEmpty()) return false;
  const DigestIndex& digests = digest_index();
  const auto found = digests.constFind(digest);
  if (found == digests.constEnd()) return false;
  return std::any_of(found->begin(), found->end(),
                     [&](std::size_t at) { return m_records[at].execution_id != execution_id; });
}

void ExecutionLedgerStore::record_changed(const QString& execution_id, const Record& before) {
  const auto at = m_index.constFind(execution_id);
  if (at == m_index.constEnd()) return;
  const Record& record = m_records[*at];
  // No change of ours moves a key; should one, the index is made again.
  if (record.duplicate_key() != before.duplicate_key()) m_keys.reset();
  // An index not made yet needs no repair; its first build reads the records as they then stand.
  if (!m_digests) return;
  const QSet<QString> old_digests = els::digests_of(before);
  if (old_digests == els::digests_of(record)) return;
  // The position is taken out of all old digests and then put under all new ones. For a record at
  // 4 going from a, b to b, c, the 4 leaves a and b and enters b and c, so it is not listed twice
  // under b.
  for (const QString& digest : old_digests) {
    const auto found = m_digests->find(digest);
    if (found == m_digests->end()) continue;
    std::erase(*found, *at);
    if (found->empty()) m_digests->erase(found);
  }
  index_digests(record, *at);
}

void ExecutionLedgerStore::append(Record record) {
  std::vector<Record>& records = working();
  // The indexes are filled before the push, while the record is still whole; the move leaves its
  // id and key unusable.
  const std::size_t at = records.size();
  if (m_keys) (*m_keys)[record.duplicate_key()].push_back(at);
  if (m_digests) index_digests(record, at);
  m_index.insert(record.execution_id, at);
  records.push_back(std::move(record));
}

// Treat pointers from `find` and `with_key` as dead after this call: the write may compact the
// list, and a failed write clears it.
void ExecutionLedgerStore::commit(const std::vector<QString>& changed) {
  m_dirty.insert(changed.begin(), changed.end());
  if (m_batch_depth > 0) return;
  flush();
}

void ExecutionLedgerStore::flush() {
  // A batch that changed nothing touches no file. Deletions alone are enough to cause a write.
  if (m_dirty.empty() && m_deleted.empty()) return;
  try {
    if (m_journal) {
      write_journal_delta();
    } else {
      write_full_snapshot();
    }
  } catch (...) {
    // The next read comes from the disk.
    invalidate();
    throw;
  }
}

void ExecutionLedgerStore::write_journal_delta() {
  // Only the changed records, in ledger order: a new one replays at the end.
  std::vector<std::size_t> positions;
  positions.reserve(m_dirty.size());
  for (const QString& id : m_dirty) {
    if (const auto at = m_index.constFind(id); at != m_index.constEnd()) positions.push_back(*at);
  }
  // m_dirty is ordered by id, not by place. Were new records written in id order, a replay would
  // append them in an order other than the one in memory.
  std::sort(positions.begin(), positions.end());
  std::string lines;
  for (const std::size_t at : positions) {
    const Record& record = m_records[at];
    // A replay skips a record without an id, so its line would be of no use.
    if (record.execution_id.isEmpty()) continue;
    lines += "{\"schema_version\":\"";
    lines += els::kJournalSchema;
    lines += "\",\"operation\":\"";
    lines +=
        ledger_file_reading::journal_operation_word(ledger_file_reading::JournalOperation::Upsert);
    lines += "\",\"execution_id\":";
    json_compact::append_text(lines, record.execution_id);
    lines += ",\"record\":";
    ledger_record_writing::append_record(lines, record);
    lines += "}\n";
  }
  // Deletes follow the upserts, so an id found in both would end up deleted on replay; `save_all`
  // takes ids it writes again out of m_deleted.
  for (const QString& id : m_deleted) {
    lines +=
        els::compact(PlatformJson{{"schema_version", els::kJournalSchema},
                                  {"operation", ledger_file_reading::journal_operation_word(
                                                    ledger_file_reading::JournalOperation::Delete)},
                                  {"execution_id", els::utf8(id)}})
            .toStdString();
    lines += '\n';
  }
  // All lines go out in one append, so a batch costs a single journal write.
  if (!lines.empty()) append_journal_lines(m_journal_path, QByteArray::fromStdString(lines));
  m_dirty.clear();
  m_deleted.clear();
  // Nobody else writes while the lock is held and the snapshot was not
  // written: only the journal's stamp moved.
  if (m_signature.size() == 2) {
    m_signature.back() = ledger_file_signature({m_journal_path}).front();
  } else {
    m_signature = signature();
  }
  compact_if_needed();
}

void ExecutionLedgerStore::write_full_snapshot() {
  // Forced to the disk before the rename: the journal may be emptied next.
  write_ledger_file_atomically(
      m_snapshot_path,
      els::records_file(els::kSnapshotSchema, "updated_at", m_records,
                        [](const Record& record) -> const Record& { return record; }));
  m_dirty.clear();
  m_deleted.clear();
  m_signature = signature();
}

// Decides whether a record is finished enough to leave the hot list. It must have been there at
// the first load and must not await manual review.
bool ExecutionLedgerStore::safe_to_archive(const Record& record) const {
  if (!m_startup_ids || !m_startup_ids->contains(record.execution_id)) return false;
  if (record.manual_review_required()) return false;
  // A record that is not real may go once it is closed, or already as Submitted, even if that
  // status counts as open.
  if (!record.is_real()) {
    return !record.is_open() || record.status == LedgerStatus::Submitted;
  }
  // A real record needs a confirmed final status or proof that nothing was sent to the platform;
  // in any other state it stays hot, however old it is.
  const std::optional<LedgerStatus> latest = record.latest_status();
  return (latest && is_confirmed_terminal_ledger_status(*latest)) ||
         record_confirms_platform_write_not_sent(record);
}

void ExecutionLedgerStore::compact_if_needed() {
  std::vector<Record>& records = m_records;
  // With the default limits 3000 records do nothing, while 3001 start a compaction that aims to
  // move 501 and leave 2500.
  if (!m_archive || static_cast<int>(records.size()) <= m_trigger_limit) return;
  const int to_archive = static_cast<int>(records.size()) - m_hot_limit;
  std::vector<const Record*> archivable;
  for (const Record& record : records) {
    if (safe_to_archive(record)) archivable.push_back(&record);
  }
  if (to_archive <= 0 || archivable.empty()) return;
  // Oldest first by creation stamp, or by update stamp when that is empty. Stamps are compared as
  // text, and the id settles ties.
  const auto age = [](const Record* r) {
    return std::make_pair(!r->created_at.isEmpty() ? r->created_at : r->updated_at,
                          r->execution_id);
  };
  std::stable_sort(archivable.begin(), archivable.end(),
                   [&](const Record* a, const Record* b) { return age(a) < age(b); });
  // The hot limit is a goal, not a promise: if 501 should go but 300 may, 300 go and 2701 stay.
  if (static_cast<int>(archivable.size()) > to_archive) archivable.resize(to_archive);

  std::set<QString> taken;
  QStringList ids;
  std::set<LedgerDuplicateKey> keys;
  for (const Record* record : archivable) {
    taken.insert(record->execution_id);
    ids << record->execution_id;
    // Keys are kept for real orders that may have reached the platform. A local record or one
    // proven unsent leaves no key that could mark a later bet as a duplicate.
    if (record->is_real() && !record_confirms_platform_write_not_sent(*record)) {
      keys.insert(record->duplicate_key());
    }
  }
  // Sorted so that the digest depends on which records are in the batch and not on their age
  // order. It also tells apart two batches stamped with the same second.
  ids.sort();
  const QString digest = QString::fromLatin1(
      QCryptographicHash::hash(ids.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256)
          .toHex()
          .left(16));
  const QString stem = QStringLiteral("platform_execution_ledger_archive_") +
                       时钟::本地时间().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                       QLatin1Char('_') + digest;
  const QDir folder(m_archive_folder);
  PlatformJson key_items = PlatformJson::array();
  for (const LedgerDuplicateKey& key : keys) {
    PlatformJson item = PlatformJson::array();
    for (const QString& part : key) item.push_back(els::utf8(part));
    key_items.push_back(std::move(item));
  }
  // Both archive files are written before the hot files shrink. If a step in between fails, the
  // records exist in both places instead of nowhere, and `load_all` lets the hot one win.
  write_ledger_file_atomically(
      folder.filePath(stem + QStringLiteral(".records.json")),
      els::records_file(els::kArchiveSchema, "archived_at", archivable,
                        [](const Record* record) -> const Record& { return *record; }));
  write_ledger_file_atomically(folder.filePath(stem + QStringLiteral(".keys.json")),
                               els::compact(PlatformJson{{"schema_version", els::kArchiveSchema},
                                                         {"duplicate_keys", key_items}}));
  // If the cache is not filled yet nothing is lost: its first read finds the keys file just
  // written.
  if (m_archived_keys) m_archived_keys->insert(keys.begin(), keys.end());

  // This ends the life of the pointers in `archivable`, so the archive files had to be written
  // from them earlier.
  std::erase_if(records, [&](const Record& r) { return taken.count(r.execution_id) > 0; });
  reindex();
  // The new snapshot is on the disk before the journal is emptied.
  write_full_snapshot();
  // Emptied first, the journal would take with it changes the old snapshot did not have. If this
  // step fails, the old lines merely bring archived records back into the hot list on replay.
  if (m_journal) write_ledger_file_atomically(m_journal_path, QByteArray());
  for (const QString& id : taken) m_startup_ids->remove(id);
  // The signature taken by `write_full_snapshot` still described the full journal; kept, it would
  // cause a needless reload.
  m_signature = signature();
}

// Reads the keys files on the first call and answers from memory afterwards; compaction adds its
// own keys to the filled set.
const std::set<LedgerDuplicateKey>& ExecutionLedgerStore::archived_duplicate_keys() {
  if (m_archived_keys) return *m_archived_keys;
  m_archived_keys.emplace();
  els::for_each_archive_array(m_archive_folder, QStringLiteral("*.keys.json"), "duplicate_keys",
                              [&](const PlatformJson& keys) {
                                for (const PlatformJson& item : keys) {
                                  // A duplicate key has six parts; an item of another shape is
                                  // passed over and the rest of the file still counts.
                                  if (!item.is_array() || item.size() != 6) continue;
                                  LedgerDuplicateKey key;
                                  for (std::size_t i = 0; i < 6; ++i)
                                    key[i] = json_value_text(item[i]);
                                  // The mode as a record's key spells it, whatever the case kept.
                                  key[5] = ledger_mode_word(parse_ledger_mode(key[5]));
                                  m_archived_keys->insert(key);
                                }
                              });
  return *m_archived_keys;
}

// Works out the difference between the hot records and the given list. With A, B, C in memory and
// A, a changed B and D given, B and D are written and C is deleted.
void ExecutionLedgerStore::save_all(const std::vector<Record>& records) {
  serialized([&] {
    std::vector<Record>& current = working();
    std::map<QString, const Record*> before;
    // These pointers lead into the current list, so the comparison must be finished before that
    // list is replaced below.
    for (const Record& record : current) before.emplace(record.execution_id, &record);
    std::vector<QString> changed;
    std::set<QString> kept;
    for (const Record& record : records) {
      if (record.execution_id.isEmpty()) continue;
      kept.insert(record.execution_id);
      const auto found = before.find(record.execution_id);
      if (found == before.end() || !(*found->second == record))
        changed.push_back(record.execution_id);
    }
    for (const auto& [id, record] : before) {
      if (kept.count(id) == 0) m_deleted.insert(id);
    }
    // Within a batch an earlier save may have marked an id as deleted that this one brings back.
    // Left marked, its delete line would follow its upsert and remove it on the next load.
    for (const QString& id : changed) m_deleted.erase(id);
    current = records;
    reindex();
    // Also needed when `changed` is empty, since the call carries the deletions to the disk.
    commit(changed);
  });
}

std::vector<ExecutionLedgerStore::Record> ExecutionLedgerStore::load_archived() {
  return serialized([&] {
    // File names begin with the time of archiving, so an id found in two batches normally ends
    // with the later record, in the place of the first.
    els::OrderedRecords records;
    els::for_each_archive_array(m_archive_folder, QStringLiteral("*.records.json"), "records",
                                [&](const PlatformJson& items) {
                                  for (const PlatformJson& item : items) {
                                    if (!item.is_object()) continue;
                                    Record record = Record::from_dict(item);
                                    if (!record.execution_id.isEmpty())
                                      records.upsert(std::move(record));
                                  }
                                });
    return records.take_records();
  });
}

std::vector<ExecutionLedgerStore::Record> ExecutionLedgerStore::load_all() {
  return serialized([&] {
    // `load_archived` opens a second `serialized` scope inside this one, so the store lock must
    // allow its own thread to enter again.
    std::vector<Record> all = load_archived();
    const std::vector<Record>& hot = working();
    std::set<QString> hot_ids;
    for (const Record& record : hot) hot_ids.insert(record.execution_id);
    std::erase_if(all, [&](const Record& r) { return hot_ids.count(r.execution_id) > 0; });
    all.insert(all.end(), hot.begin(), hot.end());
    return all;
  });
}

void ExecutionLedgerStore::batch(const std::function<void()>& body) {
  serialized([&] {
    if (m_batch_depth > 0) {
      // A nested scope joins the outer one; only the outermost writes.
      ++m_batch_depth;
      try {
        body();
      } catch (...) {
        // Only the depth is undone here; the changes are rolled back by the outermost scope if the
        // error reaches it.
        --m_batch_depth;
        throw;
      }
      --m_batch_depth;
      return;
    }
    // Loads the list before the batch opens. From then on `working` returns this list without
    // looking at the files, as a reload would discard the batch's unwritten changes.
    working();
    m_batch_depth = 1;
    try {
      body();
    } catch (...) {
      // Nothing of the batch is written; the next read comes from the disk.
      m_batch_depth = 0;
      // Clears the changed and deleted ids along with the records, so a later write cannot pick up
      // parts of the failed batch.
      invalidate();
      throw;
    }
    m_batch_depth = 0;
    // Stands outside the try block because `flush` drops the memory copy itself when writing
    // fails.
    flush();
  });
}
