#pragma once

#include "数据模块/betting_platforms/ledger_files.h"
#include "数据模块/betting_platforms/ledger_record.h"

#include "common/store_lock.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

inline constexpr int DEFAULT_LEDGER_HOT_RECORD_LIMIT = 2500;
inline constexpr int DEFAULT_LEDGER_COMPACTION_TRIGGER_LIMIT = 3000;

struct BettingExecutionLedgerOptions {
  std::optional<QString> file_path;              // none: the default snapshot path
  std::optional<bool> incremental_journal;       // none: on for the default path only
  std::optional<bool> archive_terminal_records;  // none: on for the default path only
  int hot_record_limit = 0;                      // 0: 2500; at least 10
  int compaction_trigger_limit = 0;              // 0: 3000; at least the hot limit + 10
  double lock_timeout_seconds = 15.0;            // at least 1
};

// Where the execution ledger keeps its records: the hot records (a snapshot
// and, for the default ledger, a journal of changes that reaches the disk
// before a change returns), batches that write once at their end, and the
// compaction that moves old closed records into immutable archive batches
// with the duplicate keys of archived real orders. Every read-modify-write
// runs inside `serialized` (the one store lock of the snapshot's path), so
// threads, ledger objects of one file and second running copies never
// interleave.
class ExecutionLedgerStore {
 public:
  using Record = BettingExecutionLedgerRecord;

  explicit ExecutionLedgerStore(const BettingExecutionLedgerOptions& options);
  ExecutionLedgerStore(const ExecutionLedgerStore&) = delete;
  ExecutionLedgerStore& operator=(const ExecutionLedgerStore&) = delete;

  static QString default_snapshot_path();

  const QString& snapshot_path() const { return m_snapshot_path; }
  const QString& journal_path() const { return m_journal_path; }
  const QString& archive_folder() const { return m_archive_folder; }

  template <typename F>
  auto serialized(F&& body) {
    const StorePathLock::Scope scope = lock();
    const Hold hold(*this);
    return body();
  }
  // The file's store lock taken; its failures in the ledger's words.
  StorePathLock::Scope lock();
  // Inside `serialized`: the hot records, read again when the files changed.
  // A caller may change records in place; it adds or drops them only
  // through `append` and `save_all`, so the index stays true.
  std::vector<Record>& working();
  // Inside `serialized`: the hot record of the id through the index; null when none.
  Record* find(const QString& execution_id);
  // Inside `serialized`: the hot records of the duplicate key, in ledger order.
  std::vector<Record*> with_key(const LedgerDuplicateKey& key);
  // Inside `serialized`: whether a hot record other than `execution_id` holds
  // the platform order digest (its own or one of its list).
  bool digest_owned_elsewhere(const QString& digest, const QString& execution_id);
  // Inside `serialized`: the record of the id was changed in place; `before`
  // is how it stood (its key and order digests are what the indexes knew).
  void record_changed(const QString& execution_id, const Record& before);
  // Inside `serialized`: a record of a new id at the end of the hot records.
  void append(Record record);
  // Inside `serialized`: the changed ids are written now, or at the end of the open batch.
  void commit(const std::vector<QString>& changed);

  // The hot records replaced: changed ones written, missing ones deleted.
  void save_all(const std::vector<Record>& records);
  std::vector<Record> load_archived();
  // Archived records first, each id once (a hot record wins).
  std::vector<Record> load_all();
  // Changes inside `body` are written once, at the end of the outermost
  // batch; a batch that throws writes nothing.
  void batch(const std::function<void()>& body);
  const std::set<LedgerDuplicateKey>& archived_duplicate_keys();

 private:
  // While the lock is held nobody else writes the files: the first read of
  // a hold compares their signature, the later ones trust it.
  class Hold {
   public:
    explicit Hold(ExecutionLedgerStore& store) : m_store(store) { ++store.m_hold_depth; }
    ~Hold() {
      if (--m_store.m_hold_depth == 0) m_store.m_checked_in_hold = false;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    ExecutionLedgerStore& m_store;
  };

  void read_from_disk();
  void flush();
  void invalidate();
  void write_journal_delta();
  void write_full_snapshot();
  void compact_if_needed();
  bool safe_to_archive(const Record& record) const;
  LedgerFileSignature signature() const;
  void reindex();
  struct KeyHash {
    std::size_t operator()(const LedgerDuplicateKey& key) const noexcept;
  };
  using KeyIndex = std::unordered_map<LedgerDuplicateKey, std::vector<std::size_t>, KeyHash>;
  KeyIndex& key_index();
  using DigestIndex = QHash<QString, std::vector<std::size_t>>;
  DigestIndex& digest_index();
  void index_digests(const Record& record, std::size_t at);

  QString m_snapshot_path;
  QString m_journal_path;
  QString m_archive_folder;
  bool m_journal = false;
  bool m_archive = false;
  int m_hot_limit = DEFAULT_LEDGER_HOT_RECORD_LIMIT;
  int m_trigger_limit = DEFAULT_LEDGER_COMPACTION_TRIGGER_LIMIT;
  double m_lock_timeout = 15.0;
  std::shared_ptr<StorePathLock> m_lock;

  int m_batch_depth = 0;
  int m_hold_depth = 0;            // `serialized` scopes open
  bool m_checked_in_hold = false;  // the signature was compared in this hold
  bool m_loaded = false;
  std::vector<Record> m_records;
  QHash<QString, std::size_t> m_index;  // execution id: position in m_records
  // Duplicate key: positions in m_records, ascending. Made on the first
  // lookup after the positions moved (a load, a rollback, a save or a
  // compaction, a key changed), kept by appends in between.
  std::optional<KeyIndex> m_keys;
  // Platform order digest: positions of the records holding it, ascending;
  // made and dropped with the key index, moved by the changes in between.
  std::optional<DigestIndex> m_digests;
  LedgerFileSignature m_signature;  // of the files m_records stands for
  std::set<QString> m_dirty;        // changed since the last write
  std::set<QString> m_deleted;
  std::optional<std::set<LedgerDuplicateKey>> m_archived_keys;
  std::optional<QSet<QString>> m_startup_ids;
};
