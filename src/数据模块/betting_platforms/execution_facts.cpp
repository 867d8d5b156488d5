#include "数据模块/betting_platforms/execution_facts.h"

#include <array>
#include <utility>

namespace execution_facts {

using Fact = PlatformExecutionFactState;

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
  return Fact::ReceiptAmbiguous;
}

// The fact of a word; none for a word outside the table (the empty word is not_sent).
std::optional<Fact> fact_of_word(const QString& word) {
  if (word.isEmpty()) return Fact::NotSent;
  const auto status = parse_ledger_status(word);
  if (!status) return std::nullopt;
  return fact_of(*status);
}

bool in(const QString& word, std::initializer_list<LedgerStatus> statuses) {
  for (const LedgerStatus status : statuses) {
    if (word == ledger_status_word(status)) return true;
  }
  return false;
}

}  // namespace execution_facts

QString ledger_status_word(LedgerStatus status) {
  for (const auto& [value, word] : execution_facts::kStatusWords) {
    if (value == status) return QString::fromLatin1(word);
  }
  return {};
}

std::optional<LedgerStatus> parse_ledger_status(const QString& word) {
  const QString key = word.trimmed().toLower();
  for (const auto& [value, text] : execution_facts::kStatusWords) {
    if (key == QLatin1String(text)) return value;
  }
  return std::nullopt;
}

bool is_ledger_status(const QString& word, LedgerStatus status) {
  return parse_ledger_status(word) == status;
}

bool is_open_ledger_status_word(const QString& word) {
  using S = LedgerStatus;
  return execution_facts::in(
      word, {S::Draft, S::Unknown, S::Confirmed, S::Submitted, S::Prechecked, S::SubmitInFlight,
             S::ReceiptAmbiguous, S::AcceptedWaitDraw, S::SettlementPending});
}

bool is_terminal_ledger_status_word(const QString& word) {
  using S = LedgerStatus;
  return execution_facts::in(word, {S::Failed, S::Blocked, S::Settled, S::Cancelled});
}

bool is_confirmed_terminal_ledger_status_word(const QString& word) {
  return execution_facts::in(word, {LedgerStatus::Cancelled, LedgerStatus::Settled});
}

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

PlatformExecutionFactState normalize_execution_fact_state(const QString& status,
                                                          const QString& query_status) {
  using execution_facts::Fact;
  const QString status_word = status.trimmed().toLower();
  const QString query_word = query_status.trimmed().toLower();
  const auto query_fact = execution_facts::fact_of_word(query_word);
  if (!query_word.isEmpty() && query_fact &&
      (*query_fact == Fact::Settled || *query_fact == Fact::Cancelled)) {
    return *query_fact;
  }
  if (!status_word.isEmpty()) {
    return execution_facts::fact_of_word(status_word).value_or(Fact::ReceiptAmbiguous);
  }
  return query_fact.value_or(Fact::NotSent);
}

PlatformExecutionFact build_execution_fact(const QString& status, const QString& query_status) {
  using execution_facts::Fact;
  const QString status_word = status.trimmed().toLower();
  const QString query_word = query_status.trimmed().toLower();
  PlatformExecutionFact fact;
  fact.state = normalize_execution_fact_state(status_word, query_word);
  fact.holds_duplicate_lock =
      is_open_ledger_status_word(status_word) || is_open_ledger_status_word(query_word);
  fact.requires_platform_query =
      fact.state == Fact::SubmitInFlight || fact.state == Fact::Accepted ||
      fact.state == Fact::SettlementPending || fact.state == Fact::ReceiptAmbiguous;
  fact.terminal = is_terminal_ledger_status_word(status_word) || fact.state == Fact::Settled ||
                  fact.state == Fact::Cancelled || fact.state == Fact::Failed;
  if (fact.terminal && fact.state != Fact::Settled && fact.state != Fact::Cancelled) {
    fact.holds_duplicate_lock = false;
  }
  return fact;
}
