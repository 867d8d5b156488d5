#pragma once

#include "common/取消令牌.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_platforms/payout_observation_store.h"
#include "数据模块/betting_platforms/real_execution_summary.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class PlatformAdapter;
class PlatformRequestScheduler;

// One read-only pass over the open real orders of the logged-in account: the
// scan of the ledger, one order query per (game, issue) on the platform's
// settlement lane, and the write-back of every answer into the ledger in one
// batch. It runs on the background pool; the page applies the outcome to the
// table, the stop policies and the timers on the GUI thread. Nothing here
// submits or cancels.

inline constexpr int ORDER_STATUS_REFRESH_LIMIT = 24;
inline constexpr double ORDER_STATUS_QUERY_TIMEOUT_SECONDS = 8.0;
// An order with a reference that no query settled within this time goes to
// manual review, so it stops holding a place in the scan.
inline constexpr qint64 ORDER_UNRESOLVED_REVIEW_SECONDS = 24 * 3600;

// The record's last change (updated_at, else created_at) read as local time.
std::optional<QDateTime> record_last_change_time(const BettingExecutionLedgerRecord& record);
// A real order whose write may have gone out but left no reference, changed
// within the last 24 hours.
bool record_needs_receipt_recovery(const BettingExecutionLedgerRecord& record,
                                   const QDateTime& now);
// Settled, but its payout and profit are missing or masked.
bool record_needs_amount_requery(const BettingExecutionLedgerRecord& record);
// An order with a reference, not settled with amounts, cancelled or failed,
// created more than 24 hours ago and not yet under review. Such orders are
// left out of every scan: a backlog never starves the new orders.
bool record_unresolved_too_long(const BettingExecutionLedgerRecord& record, const QDateTime& now);

struct OpenRecordScope {
  QString platform_id;
  QString account_fingerprint;  // only this account's records
  QString issue;                // empty: every issue
  int limit = ORDER_STATUS_REFRESH_LIMIT;
  QDateTime now;
  QString legacy_account_fingerprint;       // the same account's records of the older form
  bool fingerprint_key_unreadable = false;  // the account's keyed form is unknown
};
// The record belongs to the account of the fingerprint or its older form
// (an empty fingerprint: any account).
bool record_of_account(const BettingExecutionLedgerRecord& record, const QString& fingerprint,
                       const QString& legacy_fingerprint, bool keyed_form_unknown = false);
// The open records of the account, newest first, at most `limit`.
std::vector<BettingExecutionLedgerRecord> open_records_for_refresh(
    const std::vector<BettingExecutionLedgerRecord>& records, const OpenRecordScope& scope);

struct OrderStatusEntry {
  BettingExecutionLedgerRecord record;  // as it was when the job began
  LedgerStatus old_status = LedgerStatus::Draft;
  OrderQueryFailure failure = OrderQueryFailure::None;
  QString error_type;
  BettingExecutionOrderRefreshResult result;
  bool in_current_session = false;
  bool payout_observed = false;
};

// What a payout observation needs of the login; run on the job's thread.
struct PayoutObservationContext {
  // The store, opened on first use off the GUI thread; none: nothing is observed.
  std::function<std::shared_ptr<PayoutObservationStore>()> store;
  QString account;  // the login's account text
  QString account_mode;
  // Called on the job's thread: it must own what it reads.
  std::function<QString(const QString& scheme_id)> amount_mode_of;
  std::set<QString> already_observed;
};

struct OrderStatusJobInput {
  std::shared_ptr<BettingExecutionLedger> ledger;
  std::shared_ptr<PlatformAdapter> adapter;  // none: every entry fails as AdapterMissing
  PlatformRequestScheduler* scheduler = nullptr;
  QString platform_id;
  QString line_id;
  QString account_fingerprint;
  QString legacy_account_fingerprint;
  bool fingerprint_key_unreadable = false;
  QString target_issue;
  // One given record instead of a scan (the detail dialog's refresh).
  std::optional<BettingExecutionLedgerRecord> single_record;
  int limit = ORDER_STATUS_REFRESH_LIMIT;
  double timeout_seconds = ORDER_STATUS_QUERY_TIMEOUT_SECONDS;
  std::function<bool(const BettingExecutionLedgerRecord&)> in_current_session;
  PayoutObservationContext payout;
  // The real figures after the write-back (called on the job's thread).
  std::function<BettingExecutionLedgerSummary()> summarize;
};

struct OrderStatusJobResult {
  std::vector<OrderStatusEntry> entries;
  int queries_sent = 0;
  int moved_to_review = 0;
  // The account's open records after the write-back (for the timer and the windows).
  std::vector<BettingExecutionLedgerRecord> open_after;
  std::set<QString> open_issues_after;
  std::optional<BettingExecutionLedgerSummary> summary;
  QString ledger_error;
  // The login's payout observations as the store holds them after this job
  // recorded one: the page corrects its prize with the settlement itself,
  // never a moment later.
  struct ObservedPayouts {
    QString platform_id;
    QString account;
    std::vector<PayoutObservation> observations;
  };
  std::optional<ObservedPayouts> observations;
};

// Never from the GUI thread: it reads and writes the ledger and waits for the lane.
OrderStatusJobResult run_order_status_job(const OrderStatusJobInput& input,
                                          const 取消令牌& cancel = 取消令牌::永不取消());

// The scan alone: the account's open records now (a read of the ledger).
std::vector<BettingExecutionLedgerRecord> scan_open_records(BettingExecutionLedger& ledger,
                                                            const OpenRecordScope& scope);

// A single-bet hit of the current account: its unit stake and single-win
// payout go to the store. True when recorded.
bool record_payout_observation(const BettingExecutionLedgerRecord& record,
                               const PayoutObservationContext& context, bool in_current_session);

Q_DECLARE_METATYPE(OrderStatusJobResult)
