#pragma once

#include "数据模块/betting_platforms/ledger_record.h"

#include <QString>

// The summary entries every ledger operation maintains: the record's notes,
// its manual review entry and the entry of its last order query. Texts from
// platforms and callers are bounded here before they are kept.

// Runs of blanks and line breaks become one blank, ends trimmed.
QString ledger_collapse_whitespace(const QString& text);
// A platform's or a caller's text as the ledger keeps it: through the one
// redaction step, then collapsed. Notes, review reasons and query messages
// all pass it.
QString ledger_kept_text(const QString& text);

// A text that has passed ledger_kept_text. An operation that keeps one text
// as its note, its review reason and its query message redacts it once and
// hands this to each; a plain QString is redacted where it is kept.
class LedgerKeptText {
 public:
  explicit LedgerKeptText(const QString& text) : m_text(ledger_kept_text(text)) {}
  const QString& text() const { return m_text; }

 private:
  QString m_text;
};

// Redacted and collapsed, cut to `max_length` and appended; then every note is collapsed
// again and repeats dropped (the first stays). An empty note adds nothing.
void ledger_append_note(BettingExecutionLedgerRecord& record, const LedgerKeptText& message,
                        qsizetype max_length = 180);
inline void ledger_append_note(BettingExecutionLedgerRecord& record, const QString& message,
                               qsizetype max_length = 180) {
  ledger_append_note(record, LedgerKeptText(message), max_length);
}

// Replaces the whole review entry; a required review also adds the note
// "需要人工复核：" + reason.
void ledger_set_manual_review(BettingExecutionLedgerRecord& record, bool required,
                              const LedgerKeptText& reason, const QString& source,
                              const QString& action_hint);
inline void ledger_set_manual_review(BettingExecutionLedgerRecord& record, bool required,
                                     const QString& reason, const QString& source,
                                     const QString& action_hint) {
  ledger_set_manual_review(record, required, LedgerKeptText(reason), source, action_hint);
}

void ledger_set_last_order_query(BettingExecutionLedgerRecord& record, bool matched,
                                 LedgerStatus status, bool can_cancel,
                                 const LedgerKeptText& message);
inline void ledger_set_last_order_query(BettingExecutionLedgerRecord& record, bool matched,
                                        LedgerStatus status, bool can_cancel,
                                        const QString& message) {
  ledger_set_last_order_query(record, matched, status, can_cancel, LedgerKeptText(message));
}

// Status and query status both become `status`: the ledger's own step, no platform word.
void ledger_set_status(BettingExecutionLedgerRecord& record, LedgerStatus status);

// A mapping of the summary, created when missing or not a mapping.
PlatformJson& ledger_summary_entry(BettingExecutionLedgerRecord& record, const char* key);
