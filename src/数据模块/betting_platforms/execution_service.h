#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/submit_failure_advice.h"
#include "数据模块/betting_platforms/submit_issue_recheck.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One scheme's bet for one issue as a platform execution. Prepare builds the
// preview locally, applies the real-money gates and stores a "prechecked" or
// "blocked" ledger record; submit sends a prepared real order at most once,
// in the platform's submit lane: final gates, issue re-check, the in-flight
// mark on disk, the write, the recorded outcome. A write without a usable
// answer is "sent, answer unknown", settled by the next order query. Refusals
// are results; the service keeps no state besides its ledger.

class PlatformAdapter;
class PlatformRequestScheduler;
namespace betting_scheme {
struct BettingScheme;
}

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
  QStringList feature_messages;
  QString line_id;
  QString currency_key;
  QString currency_label;
  bool currency_balance_known = false;
};

struct BettingExecutionSubmitResult {
  bool success = false;
  QString message;
  QString platform_id;
  QString execution_id;
  std::optional<PlatformOperationResult> submit_result;
  std::optional<PlatformOrderQuerySnapshot> query_snapshot;
  std::optional<BettingExecutionLedgerWriteResult> ledger_write;
  std::optional<BettingExecutionLedgerWriteResult> query_write;
  std::optional<BettingExecutionLedgerRecord> record;
  QString platform_order_hint;
  QString blocked_reason;
  // The one safe retry after a confirmed temporary refusal was sent.
  bool retried = false;
};

struct BettingExecutionOrderRefreshResult {
  bool success = false;
  QString message;
  QString platform_id;
  QString execution_id;
  std::optional<PlatformOrderQuerySnapshot> query_snapshot;
  std::optional<BettingExecutionLedgerWriteResult> query_write;
  std::optional<BettingExecutionLedgerRecord> record;
  QString platform_order_hint;
  bool matched = false;
  QString blocked_reason;
};

struct BettingExecutionCancelResult {
  bool success = false;
  QString message;
  QString platform_id;
  QString execution_id;
  std::optional<PlatformOrderQuerySnapshot> pre_query_snapshot;
  std::optional<PlatformOrderQuerySnapshot> post_query_snapshot;
  std::optional<PlatformOperationResult> cancel_result;
  std::optional<BettingExecutionLedgerWriteResult> pre_query_write;
  std::optional<BettingExecutionLedgerWriteResult> post_query_write;
  std::optional<BettingExecutionLedgerWriteResult> cancel_write;
  std::optional<BettingExecutionLedgerRecord> record;
  QString platform_order_hint;
  bool confirmed_cancelled = false;
  QString blocked_reason;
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
  QString currency_balance_text;
  PlatformJson amount_factor = 1;  // pricing to wallet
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
  QString current_currency_balance_text;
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

class BettingExecutionService {
 public:
  explicit BettingExecutionService(std::shared_ptr<BettingExecutionLedger> ledger = nullptr,
                                   BettingExecutionServiceDependencies dependencies = {});

  BettingExecutionLedger& ledger() const { return *m_ledger; }

  BettingExecutionPrepareResult prepare_platform_execution(
      const betting_scheme::BettingScheme& scheme, const PlatformExecutionPrepareRequest& request);

  // Never from the GUI thread: it waits for the submit lane and sleeps
  // between issue reads.
  BettingExecutionSubmitResult submit_prechecked_real_order(
      const BettingExecutionPrepareResult& prepared, const RealOrderSubmitRequest& request);
  BettingExecutionOrderRefreshResult refresh_real_order_status(
      const BettingExecutionLedgerRecord& record, const QString& line_id = {},
      double timeout_seconds = 8.0);
  BettingExecutionCancelResult cancel_confirmed_real_order(
      const std::optional<BettingExecutionLedgerRecord>& record,
      const RealOrderCancelRequest& request);

  // "" when the submit may go on.
  QString verify_real_submit_issue_before_submit(const PlatformAdapter& adapter,
                                                 const BettingExecutionPrepareResult& prepared,
                                                 const QString& line_id = {},
                                                 double timeout_seconds = 8.0,
                                                 qint64 min_remaining_seconds = 5) const;
  // The first of the fifteen final gates that refuses, or "".
  static QString real_submit_block_reason(const BettingExecutionPrepareResult& prepared,
                                          const RealOrderSubmitRequest& request);

 private:
  const PlatformAdapter* adapter_for(const QString& platform_id) const;
  PlatformRequestScheduler& scheduler() const;
  BettingExecutionSubmitResult submit_in_lease(const PlatformAdapter& adapter,
                                               const BettingExecutionPrepareResult& prepared,
                                               const RealOrderSubmitRequest& request,
                                               BettingExecutionSubmitResult result);

  std::shared_ptr<BettingExecutionLedger> m_ledger;
  BettingExecutionServiceDependencies m_dependencies;
};
