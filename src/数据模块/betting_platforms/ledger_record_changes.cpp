/*
 * Applies the smaller changes to a ledger record in place: a note, a status, and two entries of
 * its summary, "manual_review" and "last_order_query". Both entries are reached through
 * ledger_summary_entry, which first gives the record its own tree, so copies made earlier keep
 * their old summary. Each write replaces the whole entry, and the texts put in are cut to fixed
 * lengths or bounded by the caller. The order query entry copies the order hint and settlement
 * fields from the record, so those must be set before it is written.
 */
#include "数据模块/betting_platforms/ledger_record_changes.h"

#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"

#include <cstddef>
#include <utility>

namespace ledger_record_changes {

std::string utf8(const QString& text) { return text.toStdString(); }

// A mapping of the members in their order (each key once), built without
// the temporary pairs of an initializer list: every change builds these.
template <std::size_t N, typename... Values>
PlatformJson mapping(const char* const (&keys)[N], Values&&... values) {
  static_assert(N == sizeof...(Values), "one value for each key");
  PlatformJson out = PlatformJson::object();
  auto& members = out.get_ref<PlatformJson::object_t&>();
  // emplace_back appends without looking for an equal key, so the caller must pass distinct keys.
  members.reserve(N);
  // The comma fold runs left to right, which pairs the first key with the first value and so on.
  const char* const* key = keys;
  (members.emplace_back(*key++, PlatformJson(std::forward<Values>(values))), ...);
  return out;
}

}  // namespace ledger_record_changes

QString ledger_collapse_whitespace(const QString& text) {
  // The blanks of "\s" (ASCII space, tab, line breaks, vertical tab, form
  // feed); the trim at the ends takes every Unicode blank.
  const auto blank = [](QChar c) {
    const char16_t unit = c.unicode();
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
  };
  const qsizetype size = text.size();
  // Stops at the first blank that needs work: a tab or line break, or a space with another blank
  // after it. "a  b" stops at 1; a single space at the very end passes, as the trim removes it.
  qsizetype at = 0;
  // Most texts have only single spaces: nothing to collapse.
  while (at < size &&
         (!blank(text[at]) || (text[at] == u' ' && (at + 1 == size || !blank(text[at + 1]))))) {
    ++at;
  }
  if (at == size) return text.trimmed();
  QString out = text.left(at);
  out.reserve(size);
  while (at < size) {
    if (!blank(text[at])) {
      out += text[at++];
      continue;
    }
    // One space stands for the whole run: "a \t b" becomes "a b".
    out += u' ';
    while (at < size && blank(text[at])) ++at;
  }
  return out.trimmed();
}

QString ledger_kept_text(const QString& text) { return ledger_collapse_whitespace(脱敏文本(text)); }

void ledger_append_note(BettingExecutionLedgerRecord& record, const LedgerKeptText& message,
                        qsizetype max_length) {
  const QString& note = message.text();
  if (note.isEmpty()) return;
  QStringList& notes = record.precheck_messages;
  // Cut before the comparison below, so two notes that differ only beyond max_length count as one.
  notes << note.left(max_length);
  // Compared in place: a record keeps few notes.
  QStringList kept;
  kept.reserve(notes.size());
  // The first occurrence keeps its place: adding "a" to "a", "b" leaves the list as it was, and
  // "a" does not move to the end.
  for (const QString& existing : std::as_const(notes)) {
    QString collapsed = ledger_collapse_whitespace(existing);
    if (!kept.contains(collapsed)) kept << std::move(collapsed);
  }
  notes = std::move(kept);
}

void ledger_set_status(BettingExecutionLedgerRecord& record, LedgerStatus status) {
  record.set_status(status);
  // Overwrites whatever the platform's query last said, so that latest_status() and the status
  // agree.
  record.query_status = ledger_status_word(status);
}

PlatformJson& ledger_summary_entry(BettingExecutionLedgerRecord& record, const char* key) {
  PlatformJson& summary = record.redacted_platform_summary.edit();
  // A summary that is no object is dropped here, since a member cannot be added to it by key.
  if (!summary.is_object()) summary = PlatformJson::object();
  // Creates the member as null when it is absent; the next line turns that into an empty object.
  PlatformJson& entry = summary[key];
  if (!entry.is_object()) entry = PlatformJson::object();
  return entry;
}

void ledger_set_manual_review(BettingExecutionLedgerRecord& record, bool required,
                              const LedgerKeptText& reason, const QString& source,
                              const QString& action_hint) {
  using ledger_record_changes::mapping;
  using ledger_record_changes::utf8;
  const QString& clean_reason = reason.text();
  const QString clean_hint = ledger_collapse_whitespace(action_hint);
  QString clean_source = source.trimmed().left(48);
  if (clean_source.isEmpty()) clean_source = QStringLiteral("manual_review");
  PlatformJson& previous = ledger_summary_entry(record, "manual_review");
  // Read before the entry is replaced, because the clearing branch carries it over as
  // "last_reason". The contains() check keeps the lookup from adding the key.
  const QString previous_reason =
      previous.contains("reason") ? json_value_text(previous["reason"]) : QString();
  if (required) {
    const QString kept =
        (clean_reason.isEmpty() ? QStringLiteral("平台订单状态暂不明确。") : clean_reason)
            .left(160);
    previous =
        mapping({"required", "reason", "source", "action_hint", "updated_at"}, true, utf8(kept),
                utf8(clean_source),
                utf8((clean_hint.isEmpty() ? QStringLiteral("请人工复核平台订单状态后再继续。")
                                           : clean_hint)
                         .left(180)),
                utf8(时钟::本地时间戳文本()));
    ledger_append_note(record, QStringLiteral("需要人工复核：") + kept.left(160));
    return;
  }
  // Clearing empties "reason" and keeps the old one: an entry with reason "X" ends with reason ""
  // and last_reason "X". The caller's reason is used only when none was stored. Notes added
  // earlier stay in the record.
  previous = mapping(
      {"required", "reason", "source", "action_hint", "resolved_at", "last_reason"}, false, "",
      utf8(clean_source),
      utf8((clean_hint.isEmpty() ? QStringLiteral("平台订单状态已明确。") : clean_hint).left(180)),
      utf8(时钟::本地时间戳文本()),
      utf8((previous_reason.isEmpty() ? clean_reason : previous_reason).left(160)));
}

void ledger_set_last_order_query(BettingExecutionLedgerRecord& record, bool matched,
                                 LedgerStatus status, bool can_cancel,
                                 const LedgerKeptText& message) {
  using ledger_record_changes::mapping;
  using ledger_record_changes::utf8;
  // The status given goes into the entry only; the record's own status is left to the caller.
  PlatformJson entry =
      mapping({"matched", "status", "can_cancel", "message", "platform_order_hint", "updated_at"},
              matched, utf8(ledger_status_word(status)), can_cancel, utf8(message.text().left(160)),
              utf8(record.platform_order_hint), utf8(时钟::本地时间戳文本()));
  // A settlement message alone adds no settlement part; an outcome, payout or profit is needed.
  if (!record.settlement_outcome_word().isEmpty() || !record.settlement_payout_text.isEmpty() ||
      !record.settlement_profit_text.isEmpty()) {
    entry["settlement"] =
        mapping({"outcome", "payout", "profit", "message"}, utf8(record.settlement_outcome_word()),
                utf8(record.settlement_payout_text), utf8(record.settlement_profit_text),
                utf8(record.settlement_message));
  }
  ledger_summary_entry(record, "last_order_query") = std::move(entry);
}
