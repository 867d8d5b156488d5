#pragma once

#include <QString>
#include <QStringList>

#include <array>

struct BettingExecutionLedgerRecord;
enum class LedgerStatus;

// What a real bet's ledger record adds to its row: the placed count,
// multiple and amount, a status label until the local draw judges it, and
// one "平台状态：" part at the end of the remark. Texts only; the table
// applies them.
namespace smart_betting_execution_overlay {

// The 开奖状态 label of a ledger status; empty where the cell stays as it is.
QString status_label(const BettingExecutionLedgerRecord& record);
// The words shown for a ledger status.
QString ledger_status_text(LedgerStatus status);
// The same for a status word as stored, such as a query status ("未知状态：x"
// for one it does not know).
QString ledger_status_text(const QString& status, const QString& empty_text = QStringLiteral("--"));
// The record's own status; a foreign word it keeps is shown as it was stored.
QString record_status_text(const BettingExecutionLedgerRecord& record);
// The query status when there is one, else the record's own status.
QString platform_status_text(const BettingExecutionLedgerRecord& record);
// The ledger's settlement message, else "返奖 x，盈亏 y", else a settled note.
QString settlement_summary(const BettingExecutionLedgerRecord& record);
// Blanks collapsed, repeats dropped, failures first, at most `max_count`
// messages and `max_length` characters, joined by "；".
QString compact_detail_messages(const QStringList& messages, int max_count = 6,
                                int max_length = 360);
// The remark's parts without any earlier platform part, then `part`.
QString replace_platform_status_remark(const QString& remark, const QString& part);

// 10, 10.0 and 10.000 give one key; commas dropped; text that is no number as cleaned.
QString decimal_match_key(const QString& text);
// Empty for 0 or empty.
QString integer_match_key(const QString& text);
// (scheme id, scheme name, issue, amount, bet count, multiple); the summary
// key leaves the last three empty.
using MatchKey = std::array<QString, 6>;
MatchKey record_key(const QString& scheme_id, const QString& scheme_name, const QString& issue,
                    const QString& amount, const QString& bet_count, const QString& multiple);
MatchKey summary_key(const MatchKey& full);
MatchKey ledger_key(const BettingExecutionLedgerRecord& record);

// The amount the platform really took, in the scheme's pricing unit; empty when unknown.
QString actual_pricing_amount_text(const BettingExecutionLedgerRecord& record);
// Commas dropped, three decimals half-even; a text that is no number as cleaned.
QString format_amount_for_table(const QString& text);
QString amount_tooltip(const BettingExecutionLedgerRecord& record);
// Decimal equality; trimmed text equality when either is no number.
bool decimal_text_equal(const QString& a, const QString& b);

// The remark's platform part for an engine row: status word, "可撤", the
// settlement summary and, for failures, the folded precheck messages.
QString row_platform_part(const BettingExecutionLedgerRecord& record);

}  // namespace smart_betting_execution_overlay
