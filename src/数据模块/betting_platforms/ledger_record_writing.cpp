#include "数据模块/betting_platforms/ledger_record_writing.h"

#include <charconv>

namespace ledger_record_writing {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// One ASCII character inside a JSON string, escaped as the dump escapes it,
// at `at` (room for six bytes); returns the end.
char* put_ascii(char* at, char c) {
  const auto pair = [&](char second) {
    at[0] = '\\';
    at[1] = second;
    return at + 2;
  };
  switch (c) {
    case '"':
      return pair('"');
    case '\\':
      return pair('\\');
    case '\b':
      return pair('b');
    case '\t':
      return pair('t');
    case '\n':
      return pair('n');
    case '\f':
      return pair('f');
    case '\r':
      return pair('r');
    default:
      break;
  }
  if (static_cast<unsigned char>(c) < 0x20) {
    at[0] = '\\';
    at[1] = 'u';
    at[2] = '0';
    at[3] = '0';
    at[4] = kHex[(c >> 4) & 0xF];
    at[5] = kHex[c & 0xF];
    return at + 6;
  }
  *at = c;
  return at + 1;
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence starting at `at` (a lead byte
// of 0x80 or more), 0 when it is not one: overlong forms, surrogates and
// code points past U+10FFFF are not.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && continuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !continuation(byte(1)) || !continuation(byte(2))) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) > 0x9F) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !continuation(byte(1)) || !continuation(byte(2)) || !continuation(byte(3))) {
      return 0;
    }
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;
    return 4;
  }
  return 0;
}

// Text that is not well-formed goes through the dump itself, which replaces
// what it cannot read.
void append_dumped(std::string& out, const PlatformJson& value) {
  out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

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
      if (key == member) {
        written();
        done = true;
      } else {
        append_value(out, item);
      }
    }
  }
  if (!done) {
    append_key(out, first, member);
    written();
  }
  out += '}';
}

}  // namespace

void append_text(std::string& out, std::string_view utf8) {
  const std::size_t start = out.size();
  // At most six bytes for each byte, and the quotes.
  out.resize(start + utf8.size() * 6 + 2);
  char* end = out.data() + start;
  *end++ = '"';
  for (std::size_t at = 0; at < utf8.size();) {
    const char c = utf8[at];
    if (static_cast<unsigned char>(c) < 0x80) {
      end = put_ascii(end, c);
      ++at;
      continue;
    }
    const std::size_t length = sequence_length(utf8, at);
    if (length == 0) {
      out.resize(start);
      append_dumped(out, PlatformJson(std::string(utf8)));
      return;
    }
    for (std::size_t i = 0; i < length; ++i) *end++ = utf8[at + i];
    at += length;
  }
  *end++ = '"';
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_text(std::string& out, const QString& text) {
  const std::size_t start = out.size();
  const QChar* units = text.constData();
  const qsizetype size = text.size();
  // At most six bytes for each unit, and the quotes.
  out.resize(start + static_cast<std::size_t>(size) * 6 + 2);
  char* end = out.data() + start;
  *end++ = '"';
  for (qsizetype at = 0; at < size; ++at) {
    const char32_t unit = units[at].unicode();
    if (unit < 0x80) {
      end = put_ascii(end, static_cast<char>(unit));
    } else if (unit < 0x800) {
      *end++ = static_cast<char>(0xC0 | (unit >> 6));
      *end++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      *end++ = static_cast<char>(0xE0 | (unit >> 12));
      *end++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      *end++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0xDC00 && at + 1 < size && units[at + 1].isLowSurrogate()) {
      const char32_t point = 0x10000 + ((unit - 0xD800) << 10) + (units[at + 1].unicode() - 0xDC00);
      *end++ = static_cast<char>(0xF0 | (point >> 18));
      *end++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      *end++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      *end++ = static_cast<char>(0x80 | (point & 0x3F));
      ++at;
    } else {
      // A lone surrogate: the text as its UTF-8 conversion spells it.
      out.resize(start);
      append_text(out, std::string_view(text.toStdString()));
      return;
    }
  }
  *end++ = '"';
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_value(std::string& out, const PlatformJson& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      out += "null";
      return;
    case nlohmann::json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case nlohmann::json::value_t::number_integer:
      append_integer(out, value.get<std::int64_t>());
      return;
    case nlohmann::json::value_t::number_unsigned:
      append_integer(out, value.get<std::uint64_t>());
      return;
    case nlohmann::json::value_t::string:
      append_text(out, std::string_view(value.get_ref<const std::string&>()));
      return;
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const PlatformJson& item : value) {
        if (!first) out += ',';
        first = false;
        append_value(out, item);
      }
      out += ']';
      return;
    }
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.get_ref<const PlatformJson::object_t&>()) {
        if (!first) out += ',';
        first = false;
        append_text(out, std::string_view(key));
        out += ':';
        append_value(out, item);
      }
      out += '}';
      return;
    }
    default:
      // Floats (the dump's own shortest form) and the kinds no file holds.
      append_dumped(out, value);
      return;
  }
}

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
  const bool mark = r.request_state != SubmitRequestState::None;
  const bool attempt = r.submit_stage != SubmitStage::Unsaid;
  const auto write_mark = [&] { append_text(out, submit_request_state_word(r.request_state)); };
  const auto write_attempt = [&] { out += r.submit_stage == SubmitStage::Sent ? "true" : "false"; };
  bool first_entry = true;
  bool mark_written = false;
  bool attempt_written = false;
  if (r.redacted_platform_summary.is_object()) {
    for (const auto& [key, value] :
         r.redacted_platform_summary.get_ref<const PlatformJson::object_t&>()) {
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
