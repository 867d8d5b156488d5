#pragma once

#include <QString>

#include <optional>

// The ledger keeps its historical status words for the files it already
// wrote; these reduce them to eight facts about an order and the three
// behaviours that follow: the duplicate lock, a platform query still due,
// and whether the record is over.

// A ledger record's status; the file keeps its word ("draft", "prechecked", ...).
enum class LedgerStatus {
  Draft,
  Prechecked,
  Blocked,
  SubmitInFlight,
  Submitted,
  AcceptedWaitDraw,
  Confirmed,
  SettlementPending,
  ReceiptAmbiguous,
  Unknown,
  Failed,
  Settled,
  Cancelled,
};
QString ledger_status_word(LedgerStatus status);
// Trimmed and lower-cased first; nothing for a word outside the vocabulary.
std::optional<LedgerStatus> parse_ledger_status(const QString& word);
// True when the (trimmed, lower-cased) word is that status; for words that
// arrive as text, such as a record's query status.
bool is_ledger_status(const QString& word, LedgerStatus status);

// The open, terminal and confirmed terminal sets.
bool is_open_ledger_status(LedgerStatus status);
bool is_terminal_ledger_status(LedgerStatus status);
bool is_confirmed_terminal_ledger_status(LedgerStatus status);

// An order's state in a platform's order query, read once from the
// platform's own words; the query answer and the record's query status keep
// its word, which is the ledger status word of `ledger_status_of`.
enum class PlatformOrderStatus { Unknown, Submitted, Confirmed, Settled, Cancelled, Failed };
LedgerStatus ledger_status_of(PlatformOrderStatus status);
// "unknown", "submitted", "confirmed", "settled", "cancelled", "failed".
QString platform_order_status_word(PlatformOrderStatus status);
// Unknown, submitted and confirmed orders still stand; the rest are over.
bool is_open_order_status(PlatformOrderStatus status);
bool is_terminal_order_status(PlatformOrderStatus status);

enum class PlatformExecutionFactState {
  NotSent,
  SubmitInFlight,
  Accepted,
  SettlementPending,
  Settled,
  ReceiptAmbiguous,
  Failed,
  Cancelled,
};
QString execution_fact_state_word(PlatformExecutionFactState state);  // "not_sent", ...
std::optional<PlatformExecutionFactState> parse_execution_fact_state(const QString& word);

struct PlatformExecutionFact {
  PlatformExecutionFactState state = PlatformExecutionFactState::NotSent;
  bool holds_duplicate_lock = false;
  bool requires_platform_query = false;
  bool terminal = false;
  bool operator==(const PlatformExecutionFact&) const = default;
};

// The query status is the platform's last word as stored (ledger or
// normalised platform vocabulary); a word outside it says nothing.
PlatformExecutionFactState normalize_execution_fact_state(LedgerStatus status,
                                                          const QString& query_status = {});
PlatformExecutionFact build_execution_fact(LedgerStatus status, const QString& query_status = {});
