/*
 * Serializes one ledger record as JSON text appended to the caller's buffer, with no tree built in
 * between. Small helpers write comma, key and value for a field, and one `first` flag shared by
 * them places the commas, so the order of the calls is the order of the fields. The last field,
 * the platform summary, is copied entry by entry while two typed states of the record are merged
 * into the entries that carry them. The buffer is appended to and not cleared, so text already in
 * it stays in front.
 */
#include "数据模块/betting_platforms/ledger_record_writing.h"

#include "common/json_compact.h"

#include <charconv>

namespace ledger_record_writing {

namespace {

using json_compact::append_text;
using json_compact::append_value;

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  // The longest 64-bit value takes 20 characters, sign included, so to_chars cannot run out of
  // room and its error code needs no look.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// `first` belongs to one object and drops to false at its first key, which gives {"a":1,"b":2} its
// single comma. The key is copied unescaped, so it must be a plain literal without quotes or
// backslashes; keys that come from data go through append_text.
void append_key(std::string& out, bool& first, const char* key) {
  if (!first) out += ',';
  first = false;
  out += '"';
  out += key;
  out += "\":";
}

void append_texts(std::string& out, const QStringList& texts) {
  out += '[';
  bool first = true;
  for (const QString& text : texts) {
    if (!first) out += ',';
    first = false;
    append_text(out, text);
  }
  out += ']';
}

// `value` as an object with `member` set to `written`: in its place when the
// object has it, else at its end; a value that is no object becomes one.
template <typename Write>
void append_with_member(std::string& out, const PlatformJson& value, const char* member,
                        Write&& written) {
  out += '{';
  bool first = true;
  bool done = false;
  if (value.is_object()) {
    for (const auto& [key, item] : value.get_ref<const PlatformJson::object_t&>()) {
      if (!first) out += ',';
      first = false;
      append_text(out, key);
      out += ':';
      // The stored value under this key is dropped for the typed one, so the key appears once and
      // keeps its position.
      if (key == member) {
        written();
        done = true;
      } else {
        append_value(out, item);
      }
    }
  }
  // {"a":1} with member "m" becomes {"a":1,"m":...}. A value that is no object skipped the loop,
  // `first` is still true, and the result is {"m":...}.
  if (!done) {
    append_key(out, first, member);
    written();
  }
  out += '}';
}

}  // namespace

// Has to stay in step with the record's to_dict(): a field added, renamed or moved in one must
// change in the other, or the bytes differ.
void append_record(std::string& out, const BettingExecutionLedgerRecord& r) {
  bool first = true;
  const auto text = [&](const char* key, const QString& value) {
    append_key(out, first, key);
    append_text(out, value);
  };
  const auto integer = [&](const char* key, qint64 value) {
    append_key(out, first, key);
    append_integer(out, value);
  };
  const auto truth = [&](const char* key, bool value) {
    append_key(out, first, key);
    out += value ? "true" : "false";
  };
  const auto texts = [&](const char* key, const QStringList& values) {
    append_key(out, first, key);
    append_texts(out, values);
  };
  out += '{';
  text("execution_id", r.execution_id);
  text("scheme_id", r.scheme_id);
  text("scheme_name", r.scheme_name);
  text("lottery_code", r.lottery_code);
  text("platform_id", r.platform_id);
  text("platform_name", r.platform_name);
  text("game_id", r.game_id);
  text("game_name", r.game_name);
  text("rule_id", r.rule_id);
  text("rule_name", r.rule_name);
  text("issue_no", r.issue_no);
  text("mode", ledger_mode_word(r.mode));
  text("account_mode", r.account_mode);
  text("account_fingerprint", r.account_fingerprint.left(64));
  text("status", r.status_word());
  integer("zhushu", r.zhushu);
  text("amount_text", r.amount_text);
  integer("multiple", r.multiple);
  truth("precheck_ok", r.precheck_ok);
  texts("precheck_messages", r.precheck_messages);
  texts("precheck_block_codes", r.precheck_block_codes);
  texts("precheck_warning_codes", r.precheck_warning_codes);
  text("platform_order_hint", r.platform_order_hint);
  text("platform_order_digest", r.platform_order_digest);
  integer("platform_order_count", r.platform_order_count);
  texts("platform_order_hints", r.platform_order_hints);
  texts("platform_order_digests", r.platform_order_digests);
  text("query_status", r.query_status);
  truth("can_cancel", r.can_cancel);
  text("settlement_outcome", r.settlement_outcome_word());
  text("settlement_payout_text", r.settlement_payout_text);
  text("settlement_profit_text", r.settlement_profit_text);
  text("settlement_message", r.settlement_message);
  text("created_at", r.created_at);
  text("updated_at", r.updated_at);

  // The summary with the two typed states put back where the file keeps
  // them: in their entry, or a new entry at the end.
  append_key(out, first, "redacted_platform_summary");
  out += '{';
  // None and Unsaid mean there is nothing to put back: an entry in the summary is then copied as
  // it stands, and none is created.
  const bool mark = r.request_state != SubmitRequestState::None;
  const bool attempt = r.submit_stage != SubmitStage::Unsaid;
  const auto write_mark = [&] { append_text(out, submit_request_state_word(r.request_state)); };
  const auto write_attempt = [&] { out += r.submit_stage == SubmitStage::Sent ? "true" : "false"; };
  bool first_entry = true;
  bool mark_written = false;
  bool attempt_written = false;
  // A summary that is not an object contributes nothing; the field still comes out as an object,
  // {} when neither state is set.
  if (r.redacted_platform_summary->is_object()) {
    for (const auto& [key, value] :
         r.redacted_platform_summary->get_ref<const PlatformJson::object_t&>()) {
      if (!first_entry) out += ',';
      first_entry = false;
      append_text(out, std::string_view(key));
      out += ':';
      if (mark && key == "submit_in_flight") {
        append_with_member(out, value, "request_state", write_mark);
        mark_written = true;
      } else if (attempt && key == "last_submit_attempt") {
        append_with_member(out, value, "request_sent", write_attempt);
        attempt_written = true;
      } else {
        append_value(out, value);
      }
    }
  }
  // The loop met no such entry, so one is made from a null value and holds the typed member alone.
  // `first_entry` is still true after an empty summary, which keeps a stray comma out.
  if (mark && !mark_written) {
    append_key(out, first_entry, "submit_in_flight");
    append_with_member(out, PlatformJson(), "request_state", write_mark);
  }
  if (attempt && !attempt_written) {
    append_key(out, first_entry, "last_submit_attempt");
    append_with_member(out, PlatformJson(), "request_sent", write_attempt);
  }
  out += "}}";
}

}  // namespace ledger_record_writing
