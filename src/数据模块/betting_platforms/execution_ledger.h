#pragma once

#include "数据模块/betting_platforms/execution_ledger_store.h"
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

// The durable audit of every smart-betting execution and the last guard
// against sending one order twice: its operations (drafts, in-flight marks,
// submit and cancel attempts, order queries, reviews) over the records its
// store keeps (ExecutionLedgerStore: journal, snapshot, batches, archive).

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
  const QString& snapshot_path() const;
  const QString& journal_path() const;
  const QString& archive_folder() const;

  // Storage. Errors of the store (LedgerBusyError, LedgerWriteError) pass on.
  std::vector<Record> load_records();
  // Runs `body` over the records as they stand, under the store's lock and
  // without a copy; `body` keeps no reference past its return.
  void read_records(const std::function<void(const std::vector<Record>&)>& body);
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
  WriteResult update_status(const QString& execution_id, LedgerStatus status,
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
  std::optional<Record> find_latest_record_by_summary(const LedgerSummaryLookup& lookup);

 private:
  template <typename F>
  auto serialized(F&& body);
  // Inside `serialized`: the store's hot records, and their write.
  std::vector<Record>& working();
  void commit(const std::vector<QString>& changed);
  // Inside `serialized`: what holds back a second submission of `record`.
  std::optional<Record> duplicate_of(const Record& record);
  // Finds the record, applies `change` (which returns the result) and saves
  // when the result says so.
  WriteResult change_record(const QString& execution_id,
                            const std::function<WriteResult(Record&, bool& write)>& change);

  std::unique_ptr<ExecutionLedgerStore> m_store;
};
