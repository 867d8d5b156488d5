#pragma once

#include "数据模块/betting_platforms/execution_booking.h"
#include "数据模块/betting_platforms/execution_requests.h"
#include "数据模块/betting_platforms/submit_failure_advice.h"

#include <QString>

#include <memory>
#include <optional>

// One scheme's bet for one issue as a platform execution. Prepare builds the
// preview locally, applies the real-money gates and stores a "prechecked" or
// "blocked" ledger record; submit sends a prepared real order at most once,
// in the platform's submit lane: final gates, issue re-check, the in-flight
// mark on disk, the write, the recorded outcome. A write without a usable
// answer is "sent, answer unknown", settled by the next order query. Refusals
// are results; the service keeps no state besides its ledger.

namespace betting_scheme {
struct BettingScheme;
}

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
  // The same road for one platform order of one or several prepared records
  // (a merged order): every member is checked, marked in flight and booked
  // together, each with its share of the order ids. Never from the GUI thread.
  RealOrderBatchResult submit_prechecked_real_batch(const RealOrderBatchRequest& batch);
  // The batch's job ended without a readable outcome after it may have sent:
  // every member is receipt ambiguous and waits for a person.
  RealOrderBatchResult book_unreadable_real_batch(const RealOrderBatchRequest& batch);
  BettingExecutionOrderRefreshResult refresh_real_order_status(
      const BettingExecutionLedgerRecord& record, const QString& line_id = {},
      double timeout_seconds = 8.0);
  BettingExecutionCancelResult cancel_confirmed_real_order(
      const std::optional<BettingExecutionLedgerRecord>& record,
      const RealOrderCancelRequest& request);

  // No refusal when the submit may go on.
  SubmitIssueCheck verify_real_submit_issue_before_submit(
      const PlatformAdapter& adapter, const BettingExecutionPrepareResult& prepared,
      const QString& line_id = {}, double timeout_seconds = 8.0,
      qint64 min_remaining_seconds = 5) const;
  // The first of the fifteen final gates that refuses, or "".
  static QString real_submit_block_reason(const BettingExecutionPrepareResult& prepared,
                                          const RealOrderSubmitRequest& request);
  // The same, with the kind of the gate that refused.
  static RealSubmitRefusal real_submit_refusal(const BettingExecutionPrepareResult& prepared,
                                               const RealOrderSubmitRequest& request);

 private:
  const PlatformAdapter* adapter_for(const QString& platform_id) const;
  PlatformRequestScheduler& scheduler() const;
  SubmitRecheckSleeper sleeper() const;

  std::shared_ptr<BettingExecutionLedger> m_ledger;
  BettingExecutionServiceDependencies m_dependencies;
};
