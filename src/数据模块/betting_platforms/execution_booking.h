#pragma once

#include "数据模块/betting_platforms/execution_requests.h"

#include <QString>

#include <vector>

// What the execution service writes to the ledger once it knows what became
// of a real order: a batch's members not sent, refused by the ledger, or
// booked with the answer of the write; an order query's outcome. The submit
// road decides when; these decide what each member's record says.

// What the ledger keeps of a submit answer: its redacted facts and, in the
// file's word, what became of the write.
PlatformJson submit_answer_summary(const PlatformOperationResult& answer);
// The orders the record waits for: at least one, else its count or digests.
qint64 ledger_expected_order_count(const BettingExecutionLedgerRecord& record);
// The record's own hint, else the first matched order's.
QString first_order_hint(const BettingExecutionLedgerRecord& record,
                         const std::vector<PlatformOrderRecordSnapshot>& orders);

BettingExecutionOrderRefreshResult order_refresh_result_of(
    const BettingExecutionLedgerRecord& record);
// `result` refused with the reason and message, returned.
BettingExecutionOrderRefreshResult order_refresh_refused(BettingExecutionOrderRefreshResult& result,
                                                         const QString& reason,
                                                         const QString& message);

// Books a prepared real record blocked before anything left for the
// platform: provably not sent, so the scheme may be prepared again. The
// ledger refuses it for a record that went out before.
BettingExecutionSubmitResult book_real_order_not_sent(
    BettingExecutionLedger& ledger, const BettingExecutionPrepareResult& prepared,
    const QString& reason, RealSubmitReasonKind kind = RealSubmitReasonKind::GateRefused,
    const PlatformJson& summary = PlatformJson::object());

// Books one order query's outcome for a record (the stored one when the
// ledger has it): a failure marks it pending or for review, an answer is
// written back and matched against the record's orders in the ledger as it
// stands. The refresh of the service and the page's batched scan both book
// through this.
BettingExecutionOrderRefreshResult book_real_order_query(BettingExecutionLedger& ledger,
                                                         const BettingExecutionLedgerRecord& record,
                                                         const RealOrderQueryAnswer& answer);

// The booking of one batch inside the submit lane: its members, the ledger,
// and what the write gave (kept in `out()`).
class RealBatchBooking {
 public:
  RealBatchBooking(BettingExecutionLedger& ledger, const RealOrderBatchRequest& batch);

  RealOrderBatchResult& out() { return m_out; }

  // Nothing left the machine: every member refused with the reason, booked
  // blocked (provably unsent) when `book`.
  RealOrderBatchResult not_sent(RealSubmitReasonKind kind, const QString& reason,
                                const PlatformJson& summary, bool book);
  // The adapter refused before its request left, right after the in-flight
  // marks: every member not sent, in the adapter's own words.
  RealOrderBatchResult adapter_not_sent(const PlatformOperationResult& answer);
  // The ledger refused: nothing was written, nothing sent; the members keep
  // their stored state.
  RealOrderBatchResult ledger_refused(const QString& reason);
  // Every member still stands "prechecked" in memory and on disk: read
  // inside the lease before anything is booked. "" when they do.
  QString state_reason();
  std::vector<BettingExecutionLedgerRecord> stored_members();
  // Books what the write gave (`out()`) for every member in one ledger batch.
  RealOrderBatchResult book_answer();

 private:
  BettingExecutionSubmitResult book_member(std::size_t index, qint64 order_start);

  BettingExecutionLedger& m_ledger;
  const RealOrderBatchRequest& m_batch;
  RealOrderBatchResult m_out;
};
