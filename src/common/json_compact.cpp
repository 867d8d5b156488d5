/*
 * Serialises values by appending to the caller's string, which is the only state a call changes. A
 * value is dispatched on its type, and arrays and objects recurse into their items, with keys and
 * strings sharing one text routine. UTF-8 text is first scanned whole: if nothing needs escaping
 * it is copied in one go, otherwise it is encoded through a raw pointer into space grown for the
 * worst case and trimmed afterwards. UTF-16 text takes the pointer route at once. Where the input
 * is malformed, the partial output is cut back to the call's starting length and the whole text is
 * converted another way.
 */
#include "common/json_compact.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace json_compact {

namespace {

using json = nlohmann::ordered_json;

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

// Most texts are plain: no byte to escape and none past ASCII. Eight bytes
// at a time, without an early exit.
bool plain(std::string_view text) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  // Sets bit 7 of a byte that is zero. The borrow from a zero byte may also mark a 0x01 above it,
  // but never without a real zero below, so "any byte marked" stays exact.
  const auto zero_byte = [](std::uint64_t word) { return (word - ones) & ~word; };
  std::uint64_t found = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    // Bit 7 of `word` itself marks bytes past ASCII, the subtraction marks those below 0x20, and
    // the XORs turn a quote or backslash into zero: 0x22 ^ 0x22 = 0, then 0 - 1 = 0xFF has bit 7
    // set.
    found |= word | ((word - 0x20 * ones) & ~word) | zero_byte(word ^ ('"' * ones)) |
             zero_byte(word ^ ('\\' * ones));
  }
  bool special = (found & highs) != 0;
  // The last zero to seven bytes, tested singly so that no load passes the end of the text.
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    special |= (byte < 0x20) | (byte >= 0x80) | (byte == '"') | (byte == '\\');
  }
  return !special;
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence starting at `at` (a lead byte
// of 0x80 or more), 0 when it is not one: overlong forms, surrogates and
// code points past U+10FFFF are not.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  // Leads start at 0xC2 because 0xC0 and 0xC1 could only write overlong ASCII. `left` is tested
  // first, so a sequence cut off by the end is never read past it.
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && continuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !continuation(byte(1)) || !continuation(byte(2))) return 0;
    // E0 A0 80 is U+0800, the first code point needing three bytes; ED 9F BF is U+D7FF, the last
    // before the surrogates.
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) > 0x9F) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !continuation(byte(1)) || !continuation(byte(2)) || !continuation(byte(3))) {
      return 0;
    }
    // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;
    return 4;
  }
  return 0;
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  // The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20 characters,
  // so to_chars cannot run out of room and its error code is not looked at.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

// `utf8` must not view `out` itself, since growing `out` may move its characters.
void append_text(std::string& out, std::string_view utf8, Handler handler) {
  if (plain(utf8)) {
    out += '"';
    out += utf8;
    out += '"';
    return;
  }
  const std::size_t start = out.size();
  // At most six bytes for each byte, and the quotes.
  out.resize(start + utf8.size() * 6 + 2);
  // Taken only after the resize, which may reallocate; `out` must not grow again while `end` is in
  // use.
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
    // One bad sequence discards everything written for this text, as the handler's rule is applied
    // by dump() to the whole. The cut comes first, so if a strict handler makes dump() throw,
    // `out` is left as this call found it.
    if (length == 0) {
      out.resize(start);
      out += json(std::string(utf8)).dump(-1, ' ', false, handler);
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
    // Widened to 32 bits so that the shifts for a surrogate pair below have room.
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
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, written F0
      // 9F 98 80.
      const char32_t point = 0x10000 + ((unit - 0xD800) << 10) + (units[at + 1].unicode() - 0xDC00);
      *end++ = static_cast<char>(0xF0 | (point >> 18));
      *end++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      *end++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      *end++ = static_cast<char>(0x80 | (point & 0x3F));
      // Steps over the low half, which would otherwise be met next as a lone surrogate.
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

// Recursion goes as deep as the value is nested, so the caller's values must have a bounded depth.
// If a strict handler throws inside a container, the part already appended stays in `out`.
void append_value(std::string& out, const json& value, Handler handler) {
  switch (value.type()) {
    case json::value_t::null:
      out += "null";
      return;
    case json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case json::value_t::number_integer:
      append_integer(out, value.get<std::int64_t>());
      return;
    // Kept apart from the signed case because values above 2^63 - 1 would come out negative
    // through int64.
    case json::value_t::number_unsigned:
      append_integer(out, value.get<std::uint64_t>());
      return;
    case json::value_t::string:
      append_text(out, std::string_view(value.get_ref<const std::string&>()), handler);
      return;
    case json::value_t::array: {
      out += '[';
      bool first = true;
      for (const json& item : value.get_ref<const json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        append_value(out, item, handler);
      }
      out += ']';
      return;
    }
    case json::value_t::object: {
      out += '{';
      bool first = true;
      // Members are written in the order the ordered object stores them, without sorting.
      for (const auto& [key, item] : value.get_ref<const json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        append_text(out, std::string_view(key), handler);
        out += ':';
        append_value(out, item, handler);
      }
      out += '}';
      return;
    }
    // dump() writes NaN and the infinities as null, since JSON has no number for them.
    default:
      // Floats (the dump's own shortest form), binary, discarded.
      out += value.dump(-1, ' ', false, handler);
      return;
  }
}

}  // namespace json_compact
