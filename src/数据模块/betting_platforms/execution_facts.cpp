/*
 * Turns status words into enum values and back, and reduces a record's ledger status plus the
 * platform's last query word to one fact. Two constant tables serve both directions of the
 * translation, so a word written from a table row reads back as the same value. Platform order
 * statuses are first mapped to ledger statuses and share their vocabulary. build_execution_fact
 * joins the pieces: it parses the query word, takes the state from normalize_execution_fact_state,
 * then derives the lock, query and terminal flags from state and status together.
 */
#include "数据模块/betting_platforms/execution_facts.h"

#include <algorithm>
#include <array>
#include <utility>

namespace execution_facts {

using Fact = PlatformExecutionFactState;

// Rows and array size must change together: with fewer rows than 13, the rest would be zero-filled
// pairs holding a null word, which the lookups would still walk over.
constexpr std::array<std::pair<LedgerStatus, const char*>, 13> kStatusWords{{
    {LedgerStatus::Draft, "draft"},
    {LedgerStatus::Prechecked, "prechecked"},
    {LedgerStatus::Blocked, "blocked"},
    {LedgerStatus::SubmitInFlight, "submit_in_flight"},
    {LedgerStatus::Submitted, "submitted"},
    {LedgerStatus::AcceptedWaitDraw, "accepted_wait_draw"},
    {LedgerStatus::Confirmed, "confirmed"},
    {LedgerStatus::SettlementPending, "settlement_pending"},
    {LedgerStatus::ReceiptAmbiguous, "receipt_ambiguous"},
    {LedgerStatus::Unknown, "unknown"},
    {LedgerStatus::Failed, "failed"},
    {LedgerStatus::Settled, "settled"},
    {LedgerStatus::Cancelled, "cancelled"},
}};

constexpr std::array<std::pair<Fact, const char*>, 8> kFactWords{{
    {Fact::NotSent, "not_sent"},
    {Fact::SubmitInFlight, "submit_in_flight"},
    {Fact::Accepted, "accepted"},
    {Fact::SettlementPending, "settlement_pending"},
    {Fact::Settled, "settled"},
    {Fact::ReceiptAmbiguous, "receipt_ambiguous"},
    {Fact::Failed, "failed"},
    {Fact::Cancelled, "cancelled"},
}};

// Several statuses fold into one fact, so the reduction loses detail: Draft and Blocked both give
// NotSent, though only Blocked is over. Callers needing that difference must look at the status
// too.
Fact fact_of(LedgerStatus status) {
  switch (status) {
    case LedgerStatus::Draft:
    case LedgerStatus::Prechecked:
    case LedgerStatus::Blocked:
      return Fact::NotSent;
    case LedgerStatus::SubmitInFlight:
      return Fact::SubmitInFlight;
    case LedgerStatus::Submitted:
    case LedgerStatus::Confirmed:
    case LedgerStatus::AcceptedWaitDraw:
      return Fact::Accepted;
    case LedgerStatus::SettlementPending:
      return Fact::SettlementPending;
    case LedgerStatus::ReceiptAmbiguous:
    case LedgerStatus::Unknown:
      return Fact::ReceiptAmbiguous;
    case LedgerStatus::Failed:
      return Fact::Failed;
    case LedgerStatus::Cancelled:
      return Fact::Cancelled;
    case LedgerStatus::Settled:
      return Fact::Settled;
  }
  // Reached only by a value outside the enumerators; it counts as ambiguous, which keeps a
  // platform query due instead of passing for unsent.
  return Fact::ReceiptAmbiguous;
}

bool in(LedgerStatus status, std::initializer_list<LedgerStatus> statuses) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

}  // namespace execution_facts

QString ledger_status_word(LedgerStatus status) {
  for (const auto& [value, word] : execution_facts::kStatusWords) {
    if (value == status) return QString::fromLatin1(word);
  }
  return {};
}

// An empty or unrecognised word gives nullopt, not LedgerStatus::Unknown, which is a real status
// with its own row and counts as open.
std::optional<LedgerStatus> parse_ledger_status(const QString& word) {
  const QString key = word.trimmed().toLower();
  for (const auto& [value, text] : execution_facts::kStatusWords) {
    if (key == QLatin1String(text)) return value;
  }
  return std::nullopt;
}

bool is_ledger_status(const QString& word, LedgerStatus status) {
  // An empty optional never equals a status, so an unreadable word is false here for every status.
  return parse_ledger_status(word) == status;
}

// This set and the terminal one are listed by hand; they don't overlap and together cover all 13
// statuses. A new status belongs to neither until it is added to one.
bool is_open_ledger_status(LedgerStatus status) {
  using S = LedgerStatus;
  return execution_facts::in(
      status, {S::Draft, S::Unknown, S::Confirmed, S::Submitted, S::Prechecked, S::SubmitInFlight,
               S::ReceiptAmbiguous, S::AcceptedWaitDraw, S::SettlementPending});
}

bool is_terminal_ledger_status(LedgerStatus status) {
  using S = LedgerStatus;
  return execution_facts::in(status, {S::Failed, S::Blocked, S::Settled, S::Cancelled});
}

bool is_confirmed_terminal_ledger_status(LedgerStatus status) {
  return execution_facts::in(status, {LedgerStatus::Cancelled, LedgerStatus::Settled});
}

LedgerStatus ledger_status_of(PlatformOrderStatus status) {
  switch (status) {
    case PlatformOrderStatus::Submitted:
      return LedgerStatus::Submitted;
    case PlatformOrderStatus::Confirmed:
      return LedgerStatus::Confirmed;
    case PlatformOrderStatus::Settled:
      return LedgerStatus::Settled;
    case PlatformOrderStatus::Cancelled:
      return LedgerStatus::Cancelled;
    case PlatformOrderStatus::Failed:
      return LedgerStatus::Failed;
    case PlatformOrderStatus::Unknown:
      break;
  }
  return LedgerStatus::Unknown;
}

QString platform_order_status_word(PlatformOrderStatus status) {
  return ledger_status_word(ledger_status_of(status));
}

bool is_open_order_status(PlatformOrderStatus status) {
  return status == PlatformOrderStatus::Unknown || status == PlatformOrderStatus::Submitted ||
         status == PlatformOrderStatus::Confirmed;
}

// Defined as the complement, so an enumerator added later counts as terminal unless
// is_open_order_status names it.
bool is_terminal_order_status(PlatformOrderStatus status) { return !is_open_order_status(status); }

QString execution_fact_state_word(PlatformExecutionFactState state) {
  for (const auto& [value, word] : execution_facts::kFactWords) {
    if (value == state) return QString::fromLatin1(word);
  }
  return {};
}

std::optional<PlatformExecutionFactState> parse_execution_fact_state(const QString& word) {
  const QString key = word.trimmed().toLower();
  for (const auto& [value, text] : execution_facts::kFactWords) {
    if (key == QLatin1String(text)) return value;
  }
  return std::nullopt;
}

PlatformExecutionFactState normalize_execution_fact_state(LedgerStatus status,
                                                          const QString& query_status) {
  using execution_facts::Fact;
  const std::optional<LedgerStatus> query = parse_ledger_status(query_status);
  if (query) {
    const Fact query_fact = execution_facts::fact_of(*query);
    // Only settled or cancelled from the platform overrides the ledger. Submitted with query
    // "settled" gives Settled, while Submitted with query "failed" stays Accepted.
    if (query_fact == Fact::Settled || query_fact == Fact::Cancelled) return query_fact;
  }
  return execution_facts::fact_of(status);
}

PlatformExecutionFact build_execution_fact(LedgerStatus status, const QString& query_status) {
  using execution_facts::Fact;
  const std::optional<LedgerStatus> query = parse_ledger_status(query_status);
  PlatformExecutionFact fact;
  fact.state = normalize_execution_fact_state(status, query_status);
  // Either side being open is enough to hold the lock: a Settled record whose query word is
  // "submitted" still holds it.
  fact.holds_duplicate_lock =
      is_open_ledger_status(status) || (query && is_open_ledger_status(*query));
  fact.requires_platform_query =
      fact.state == Fact::SubmitInFlight || fact.state == Fact::Accepted ||
      fact.state == Fact::SettlementPending || fact.state == Fact::ReceiptAmbiguous;
  // The status is checked as well as the state because Blocked reduces to NotSent, which alone
  // would not look finished.
  fact.terminal = is_terminal_ledger_status(status) || fact.state == Fact::Settled ||
                  fact.state == Fact::Cancelled || fact.state == Fact::Failed;
  // A failed or blocked record gives up its lock even if the query word is open: Failed with
  // "unknown" ends unlocked. Settled and Cancelled keep what was computed above, so
  // AcceptedWaitDraw with query "settled" is terminal yet holds the lock while its ledger status
  // stays open.
  if (fact.terminal && fact.state != Fact::Settled && fact.state != Fact::Cancelled) {
    fact.holds_duplicate_lock = false;
  }
  return fact;
}
