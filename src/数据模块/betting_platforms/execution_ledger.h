#pragma once

#include "数据模块/betting_platforms/ledger_files.h"
#include "数据模块/betting_platforms/ledger_order_query.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// The durable audit of every smart-betting execution and the last guard
// against sending one order twice. The default ledger appends each change to
// a journal that reaches the disk before the call returns; a snapshot and
// immutable archive batches (with the duplicate keys of archived real orders)
// are written only when the hot records are compacted. Every read-modify-write
// holds the path's re-entrant lock and the ".lock" file's byte, so threads,
// ledger objects of one file and second running copies never interleave.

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

struct BettingExecutionLedgerWriteResult {
  bool success = false;
  QString message;
  std::optional<BettingExecutionLedgerRecord> record;
  std::optional<BettingExecutionLedgerRecord> duplicate_record;
};

struct SubmitAttempt {
  bool success = false;
  QString message;
  QString platform_order_id;       // memory only: digests and hints are kept
  QStringList platform_order_ids;  // memory only
  std::optional<PlatformJson> redacted_summary;
  std::optional<qint64> platform_order_count_override;
  bool request_sent = true;
  bool response_received = true;
  bool order_acceptance_ambiguous = false;
  bool allow_in_flight_clear = false;
};

struct LedgerSummaryLookup {
  QString platform_id;
  QString scheme_id;
  QString scheme_name;
  QString issue_no;
  QString amount_text;
  std::optional<qint64> zhushu;
  std::optional<qint64> multiple;
  QString mode;
  QString created_after;  // ISO text; unreadable: no condition
  QString created_near;
  double created_tolerance_seconds = 5.0;
  bool require_unique = false;
};

class BettingExecutionLedger {
 public:
  using Record = BettingExecutionLedgerRecord;
  using WriteResult = BettingExecutionLedgerWriteResult;

  // Reads nothing.
  explicit BettingExecutionLedger(BettingExecutionLedgerOptions options = {});
  ~BettingExecutionLedger();
  BettingExecutionLedger(const BettingExecutionLedger&) = delete;
  BettingExecutionLedger& operator=(const BettingExecutionLedger&) = delete;

  static QString default_snapshot_path();
  const QString& snapshot_path() const { return m_snapshot_path; }
  const QString& journal_path() const { return m_journal_path; }
  const QString& archive_folder() const { return m_archive_folder; }

  // Storage. Errors of the store (LedgerBusyError, LedgerWriteError) pass on.
  std::vector<Record> load_records();
  void save_records(const std::vector<Record>& records);
  std::vector<Record> load_archived_records();
  std::vector<Record> load_all_records();
  // Runs `body` as one read and at most one write; nested scopes of the same
  // thread join the outer one. An error leaves the files as they were.
  void batch_update(const std::function<void()>& body);

  // Submission side.
  WriteResult append_record(const Record& record, bool reject_duplicate_open = true);
  WriteResult record_local_bet(const betting_engine_records::BetRecord& bet,
                               const QString& platform_id = QStringLiteral("mock"),
                               const QString& platform_name = QStringLiteral("本地模拟"));
  WriteResult mark_submit_in_flight(const QString& execution_id);
  WriteResult mark_submit_batch_in_flight(const QStringList& execution_ids);
  WriteResult record_submit_attempt(const QString& execution_id, const SubmitAttempt& attempt);
  WriteResult mark_order_sync_pending(const QString& execution_id, const QString& reason,
                                      const QString& source = QStringLiteral("order_sync_pending"));
  WriteResult record_cancel_attempt(const QString& execution_id, bool success,
                                    const QString& message = {},
                                    const std::optional<PlatformJson>& redacted_summary = {});
  WriteResult update_status(const QString& execution_id, const QString& status,
                            const QString& message = {});
  WriteResult mark_manual_review_required(
      const QString& execution_id, const QString& reason,
      const QString& source = QStringLiteral("manual_review"),
      const QString& action_hint =
          QStringLiteral("请在订单详情中只读刷新状态，确认平台最终状态后再继续。"));
  WriteResult mark_manual_review_resolved(
      const QString& execution_id,
      const QString& reason = QStringLiteral("号码、开奖号与平台结算已重新校验一致。"));

  // Order queries and stored settlements.
  WriteResult update_order_query(const QString& execution_id,
                                 const PlatformOrderQuerySnapshot& query);
  WriteResult restore_settled_status_from_existing_summary(
      const QString& execution_id,
      const QString& reason = QStringLiteral("根据账本原有返奖和盈亏摘要恢复已确认结算终态。"));
  SettlementQuarantineCounts quarantine_inconsistent_historical_settlements();

  // Lookups (through the serialised load).
  std::optional<Record> get_record(const QString& execution_id);
  std::optional<Record> find_submission_duplicate(const Record& record);
  std::optional<Record> find_submission_duplicate(const Record& record,
                                                  const std::vector<Record>& records);
  std::optional<Record> find_latest_record_by_summary(const LedgerSummaryLookup& lookup);

 private:
  template <typename F>
  auto serialized(F&& body);
  // The hot records, read when the files changed (under the locks).
  std::vector<Record>& working();
  void read_from_disk();
  // The changed ids are written now, or at the end of the open batch.
  void commit(const std::vector<QString>& changed);
  void flush();
  void invalidate();
  void write_journal_delta();
  void write_full_snapshot();
  void compact_if_needed();
  bool safe_to_archive(const Record& record) const;
  const std::set<LedgerDuplicateKey>& archived_duplicate_keys();
  LedgerFileSignature signature() const;
  // Finds the record, applies `change` (which returns the result) and saves
  // when the result says so.
  WriteResult change_record(const QString& execution_id,
                            const std::function<WriteResult(Record&, bool& write)>& change);

  QString m_snapshot_path;
  QString m_journal_path;
  QString m_archive_folder;
  bool m_journal = false;
  bool m_archive = false;
  int m_hot_limit = DEFAULT_LEDGER_HOT_RECORD_LIMIT;
  int m_trigger_limit = DEFAULT_LEDGER_COMPACTION_TRIGGER_LIMIT;
  double m_lock_timeout = 15.0;
  std::shared_ptr<LedgerPathLock> m_lock;

  int m_batch_depth = 0;
  bool m_loaded = false;
  std::vector<Record> m_records;
  LedgerFileSignature m_signature;  // of the files m_records stands for
  std::set<QString> m_dirty;        // changed since the last write
  std::set<QString> m_deleted;
  std::optional<std::set<LedgerDuplicateKey>> m_archived_keys;
  std::optional<std::set<QString>> m_startup_ids;
};
