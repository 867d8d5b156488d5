#pragma once

#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <functional>
#include <optional>
#include <vector>

// After a real order was sent, the platform's own order list is the only
// truth. This matches a query to a ledger record (also a merged order the
// platform split into child orders), combines the children into one fact and
// writes it back: status, order hint, settlement in the scheme's pricing
// unit, reviews. A confirmed "settled" or "cancelled" is never overwritten.
// Pure functions over records; the ledger runs them under its locks.

// Whether a record other than the one asked about owns the platform order
// digest (BettingExecutionLedgerRecord::order_digests); the ledger answers it
// from its index.
using LedgerDigestClaimed = std::function<bool(const QString& digest)>;
// The same answered from `ledger`, read once, for the record of `execution_id`.
LedgerDigestClaimed digests_claimed_in(const std::vector<BettingExecutionLedgerRecord>& ledger,
                                       const QString& execution_id);

// The orders of the query that belong to the record, in submit order where
// digests are known. A record that knows its digests takes exact digest
// matches only; one without digests falls back to the orders of its issue,
// game and rule that no other record owns (`claimed`): for a single order
// exactly one such candidate, for several at most as many as it owns.
std::vector<PlatformOrderRecordSnapshot> select_orders_for_ledger_record(
    const BettingExecutionLedgerRecord& record, const PlatformOrderQuerySnapshot& query,
    const LedgerDigestClaimed& claimed);
// The same with `record` one of `ledger`.
std::vector<PlatformOrderRecordSnapshot> select_orders_for_ledger_record(
    const BettingExecutionLedgerRecord& record, const PlatformOrderQuerySnapshot& query,
    const std::vector<BettingExecutionLedgerRecord>& ledger = {});
// The single order; none unless the selection gives exactly one.
std::optional<PlatformOrderRecordSnapshot> select_order_for_ledger_record(
    const BettingExecutionLedgerRecord& record, const PlatformOrderQuerySnapshot& query,
    const std::vector<BettingExecutionLedgerRecord>& ledger = {});

// Proof that the platform holds no order of `records` (the members of one
// write, none of which knows its order yet): the query answered with its
// order list, and every listed order of their issue and game is one another
// record of `ledger` owns. A failed or unreadable query, an answer without a
// list, or a listed order nobody owns proves nothing.
bool order_query_shows_no_order_of(const std::vector<BettingExecutionLedgerRecord>& records,
                                   const PlatformOrderQuerySnapshot& query,
                                   const std::vector<BettingExecutionLedgerRecord>& ledger);

// Child orders as one fact; none for no order.
std::optional<PlatformOrderRecordSnapshot> aggregate_query_orders(
    const std::vector<PlatformOrderRecordSnapshot>& orders);

// Settlement facts of the order, converted from the wallet into the pricing unit.
void apply_order_settlement_summary(BettingExecutionLedgerRecord& record,
                                    const PlatformOrderRecordSnapshot& order);

// Writes the query back into `record`; `claimed` tells the orders other
// records own. Returns the operation's message. `updated_at` is left to the caller.
QString apply_order_query_to_record(BettingExecutionLedgerRecord& record,
                                    const PlatformOrderQuerySnapshot& query,
                                    const LedgerDigestClaimed& claimed);
// The same with `record` one of `ledger`.
QString apply_order_query_to_record(BettingExecutionLedgerRecord& record,
                                    const PlatformOrderQuerySnapshot& query,
                                    const std::vector<BettingExecutionLedgerRecord>& ledger = {});

// A settlement mapping and at least one stored payout or profit.
bool has_stored_settlement_evidence(const BettingExecutionLedgerRecord& record);

struct SettlementQuarantineCounts {
  int digest_conflict_groups = 0;
  int digest_conflict_records = 0;
  int amount_mismatch_records = 0;
  int quarantined_records = 0;
  bool operator==(const SettlementQuarantineCounts&) const = default;
};
// Flags real records whose stored settlements contradict each other or the
// equation profit = payout − stake; changes no amount.
SettlementQuarantineCounts quarantine_inconsistent_settlements(
    std::vector<BettingExecutionLedgerRecord>& records);
