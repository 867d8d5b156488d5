#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/submit_issue_recheck.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the execution service is asked and what it answers: the prepare, the
// real submit (one order, or several schemes' bets of one issue merged into
// one platform order), the refresh and the cancel. Records only; the
// service and the submit road act on them.

class PlatformAdapter;
class PlatformRequestScheduler;

// Why a real submit ended where it did. Whoever writes a reason sets its
// kind; retries, stops and line moves switch on the kind, never on the text.
enum class RealSubmitReasonKind {
  None,             // sent and accepted
  GateRefused,      // a final gate or check refused before the in-flight mark: provably not sent
  BalanceShort,     // the read balance does not cover the order: not sent
  ContextChanged,   // the confirmed line or wallet no longer holds, or no balance read: not sent
  PassingNotSent,   // not sent for a passing cause (busy lane, issue closed or moved on)
  IssueClosing,     // not sent: the issue is inside its closing safety window
  IssueUnread,      // not sent: the platform's current issue could not be read (the line?)
  RunStopped,       // the run stopped before the write: not sent
  LedgerRefused,    // the ledger refused the in-flight mark: the record went out before
  AdapterNotSent,   // the adapter refused before its request left: not sent
  PlatformRefused,  // the platform answered with a refusal
  AnswerUnknown,    // the write may have been taken: only an order query can tell
  ManualReview,     // accepted, but the receipt does not add up: a person decides
};
// The kinds whose record provably never reached the platform.
bool real_submit_reason_not_sent(RealSubmitReasonKind kind);
// Not sent for a cause that passes: the bet may go again.
bool real_submit_reason_passing(RealSubmitReasonKind kind);
// The kind of an issue re-check's refusal (None: it let the submit go on).
RealSubmitReasonKind real_submit_reason_of(SubmitIssueRefusal refusal);

// A refusal with the kind its writer knew.
struct RealSubmitRefusal {
  QString reason;  // "": no refusal
  RealSubmitReasonKind kind = RealSubmitReasonKind::None;
  bool refused() const { return !reason.isEmpty(); }
};

struct BettingExecutionPrepareResult {
  bool success = false;
  QString mode;
  QString message;
  QString platform_id;
  QString lottery_code;
  std::optional<PlatformOrderPreviewSnapshot> preview;
  std::optional<BettingExecutionLedgerWriteResult> ledger_write;
  std::optional<BettingExecutionLedgerRecord> record;
  bool safe_to_continue_simulation = true;
  bool safe_to_submit_real = false;
  QString blocked_reason;
  // Why a real prepare was refused (None: it was not); set with the reasons.
  RealSubmitReasonKind reason_kind = RealSubmitReasonKind::None;
  QStringList feature_messages;
  QString line_id;
  QString currency_key;
  QString currency_label;
  bool currency_balance_known = false;
};

// What every operation on one record answers: the submit, the refresh and
// the cancel each hold it and add their own.
struct RealOrderRecordResult {
  bool success = false;
  QString message;
  QString platform_id;
  QString execution_id;
  std::optional<BettingExecutionLedgerRecord> record;
  QString platform_order_hint;
  QString blocked_reason;
};

struct BettingExecutionSubmitResult : RealOrderRecordResult {
  std::optional<PlatformOperationResult> submit_result;
  std::optional<PlatformOrderQuerySnapshot> query_snapshot;
  std::optional<BettingExecutionLedgerWriteResult> ledger_write;
  std::optional<BettingExecutionLedgerWriteResult> query_write;
  RealSubmitReasonKind reason_kind = RealSubmitReasonKind::None;
  // The one safe retry after a confirmed temporary refusal was sent.
  bool retried = false;
};

// Why an order query gave no answer; a query that raised (QueryError)
// leaves the line suspect.
enum class OrderQueryFailure { None, AdapterMissing, QueryError, InvalidAnswer };

struct BettingExecutionOrderRefreshResult : RealOrderRecordResult {
  std::optional<PlatformOrderQuerySnapshot> query_snapshot;
  std::optional<BettingExecutionLedgerWriteResult> query_write;
  bool matched = false;
  OrderQueryFailure failure = OrderQueryFailure::None;
};

struct BettingExecutionCancelResult : RealOrderRecordResult {
  std::optional<PlatformOrderQuerySnapshot> pre_query_snapshot;
  std::optional<PlatformOrderQuerySnapshot> post_query_snapshot;
  std::optional<PlatformOperationResult> cancel_result;
  std::optional<BettingExecutionLedgerWriteResult> pre_query_write;
  std::optional<BettingExecutionLedgerWriteResult> post_query_write;
  std::optional<BettingExecutionLedgerWriteResult> cancel_write;
  bool confirmed_cancelled = false;
};

struct PlatformExecutionPrepareRequest {
  QString platform_id;
  QString mode = QStringLiteral("simulation");
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  qint64 multiple = 1;
  QString expected_issue_no;  // wins over the snapshot's issue
  qint64 min_remaining_seconds = 5;
  bool logged_in = false;
  bool order_query_ready = true;
  bool real_mode_confirmed = false;
  QString real_session_block_reason;
  QString line_id;
  QString account_mode;
  QString account_fingerprint;
  QString currency_key;
  QString currency_label;
  std::optional<Decimal> currency_balance;  // the account snapshot's; none: not read
  PlatformJson amount_factor = 1;           // pricing to wallet
  QString pricing_key;
  QString pricing_label;
  QString pricing_amount_text;
  std::optional<bool> enforce_amount_constraints;  // none: on in real mode only
};

struct RealOrderSubmitRequest {
  bool confirmed_by_user = false;
  std::optional<Decimal> confirmed_max_loss;
  // What the run has at risk besides this order; the ceiling bounds the run.
  RunLossExposure run_exposure;
  QString line_id;
  QString current_currency_key;
  QString current_currency_label;
  std::optional<Decimal> current_currency_balance;  // the account snapshot's; none: not read
  double timeout_seconds = 8.0;
  bool query_after_submit = false;
  qint64 min_remaining_seconds = 5;
  // After a confirmed temporary refusal: one more write of the same record,
  // only when a fresh order query finds no order of it and the issue
  // re-check passes again.
  bool safe_retry_once = false;
};

struct RealOrderCancelRequest {
  bool confirmed_by_user = false;
  QString line_id;
  double timeout_seconds = 8.0;
  bool query_before_cancel = true;
  bool query_after_cancel = true;
};

struct BettingExecutionServiceDependencies {
  // none: the process-wide registry
  std::function<const PlatformAdapter*(const QString& platform_id)> find_adapter;
  PlatformRequestScheduler* scheduler = nullptr;  // none: the process-wide one
  SubmitRecheckSleeper sleep;                     // none: this thread sleeps
  double submit_queue_timeout_seconds = 20.0;
};

// Why an order query answered nothing usable.

// One order query's outcome for a record: the answer, or why there is none.
struct RealOrderQueryAnswer {
  OrderQueryFailure failure = OrderQueryFailure::None;
  QString error_type;
  std::optional<PlatformOrderQuerySnapshot> snapshot;  // with OrderQueryFailure::None
};

// One scheme's bet inside a real order: its prepared record and how many of
// the order's request details (and so platform order ids) it owns.
struct RealOrderBatchMember {
  BettingExecutionPrepareResult prepared;
  qint64 order_count = 1;
};

struct RealOrderBatchRequest {
  std::vector<RealOrderBatchMember> members;  // the lead first
  // The order that goes out: the lead's preview, or the merged one.
  PlatformOrderPreviewSnapshot order;
  RealOrderSubmitRequest submit;
  // The run's earlier orders: read from the ledger inside the submit lane,
  // they fill `submit.run_exposure`, so the ceiling bounds the whole run.
  QStringList run_execution_ids;
  // A final gate's refusal books the members blocked, provably not sent;
  // false: it writes nothing and the records stay prechecked.
  bool book_gate_refusals = true;
  // The scheduler's recommended submit guard as the issue's safety window
  // instead of `submit.min_remaining_seconds`.
  bool guard_from_scheduler = false;
  // An accepted answer must name one order id per request detail, else the
  // members wait for a person (always so for a merged order).
  bool require_order_ids = false;
  // Cleared when the run stops: a batch still waiting for the lane sends nothing.
  std::shared_ptr<const std::atomic<bool>> run_live;
  double queue_timeout_seconds = 0;  // 0: the service's

  qint64 expected_order_count() const;
};

// What became of the write.
enum class RealSubmitStage {
  NotSent,        // refused before the in-flight mark
  LedgerRefused,  // the in-flight mark was refused: nothing written, nothing sent
  Sent,           // the write went out (its answer may be lost)
};

struct RealOrderBatchResult {
  RealSubmitStage stage = RealSubmitStage::NotSent;
  RealSubmitReasonKind reason_kind = RealSubmitReasonKind::None;
  QString blocked_reason;
  // Not sent for a passing cause: the schemes bet again on the next issue.
  bool transient_not_sent = false;
  // Every member's result, already booked in the ledger, in member order.
  std::vector<BettingExecutionSubmitResult> members;
  std::optional<PlatformOperationResult> submit_result;  // the last answer
  std::optional<PlatformOperationResult> initial_submit_result;
  // The write raised or its answer never came: sent, answer unknown.
  QString submit_error_type;
  bool order_id_count_mismatch = false;
  qint64 expected_order_count = 1;
  int submit_guard_seconds = 0;
  bool safe_retry_considered = false;
  bool safe_retry_performed = false;
};
