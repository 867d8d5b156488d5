/*
 * Reads simdjson elements into the same texts that 采集公共 gets from the full JSON value, and writes
 * them back as compact JSON. Objects are opened through 对象, which throws 放弃 on a repeated key so
 * that the full parse can take over; lookups and text helpers then work on the opened object. The
 * writer 紧凑写出 keeps its string longer than its content and counts the written bytes in m_used, so
 * the string's size is not the length of the text while writing.
 */
#include "网络数据平台/采集来源/采集快速读取.h"

#include "common/json_compact.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace 采集公共 {

namespace 快速 {

namespace {

// Keys are short: compared inline rather than through memcmp.
bool 同键(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

dom::object 对象(dom::element 值) {
  const dom::object object = 取(值.get_object());
  // A repeated key is one member to the full parse: left to it. Objects of
  // answers are small; the keys are compared pairwise, length first. The
  // room is left uncleared: clearing it cost more than the comparisons.
  struct 键 {
    const char* data;
    std::size_t size;
  };
  constexpr std::size_t kRoom = 24;
  // Only entries below count are ever read. They point at the document's own key bytes and copy
  // nothing.
  键 keys[kRoom];
  std::size_t count = 0;
  for (dom::key_value_pair member : object) {
    // The 25th key ends the pairwise way, which costs at most 276 comparisons for 24 keys. All
    // keys are then collected afresh and sorted, so that equal ones become neighbours.
    if (count == kRoom) {
      std::vector<std::string_view> all;
      for (dom::key_value_pair each : object) all.push_back(each.key);
      std::sort(all.begin(), all.end());
      if (std::adjacent_find(all.begin(), all.end()) != all.end()) throw 放弃{};
      return object;
    }
    const std::string_view key = member.key;
    for (std::size_t i = 0; i < count; ++i) {
      if (同键(std::string_view(keys[i].data, keys[i].size), key)) throw 放弃{};
    }
    keys[count++] = {key.data(), key.size()};
  }
  return object;
}

std::optional<dom::element> 成员(dom::object 对象, std::string_view 键) {
  for (dom::key_value_pair member : 对象) {
    // The first match is the only one provided the object came through 对象; nothing here notices a
    // repeat.
    if (同键(member.key, 键)) return member.value;
  }
  return std::nullopt;
}

QString 值文本(dom::element 值) {
  switch (值.type()) {
    case dom::element_type::STRING: {
      const std::string_view text = 取(值.get_string());
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case dom::element_type::INT64:
      return QString::number(取(值.get_int64()));
    case dom::element_type::UINT64:
      return QString::number(取(值.get_uint64()));
    case dom::element_type::DOUBLE:
      // Goes through the JSON library's dump so the digits match those of the full value's 值文本.
      return QString::fromStdString(json(取(值.get_double())).dump());
    case dom::element_type::BOOL:
      return 取(值.get_bool()) ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return {};
  }
}

QString 成员文本(dom::object 对象, std::string_view 键) {
  const std::optional<dom::element> value = 成员(对象, 键);
  return value ? 值文本(*value) : QString();
}

QString 首个非空成员(dom::object 对象, std::initializer_list<std::string_view> 键列表) {
  const std::optional<dom::element> value = 首个非空值(对象, 键列表);
  return value ? 值文本(*value).trimmed() : QString();
}

namespace {

// Qt's blanks below 128: the space and \t to \r.
bool ASCII空白(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether 值文本 of the value is empty once trimmed, without building it
// where the bytes decide.
bool 修剪后为空(dom::element value) {
  switch (value.type()) {
    case dom::element_type::STRING: {
      const std::string_view text = 取(value.get_string());
      bool wide = false;
      for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
          // Bytes from 0x80 up may belong to a blank Qt trims, such as U+3000, so they decide
          // nothing alone. One ASCII non-blank settles the answer at once; otherwise Qt's trimming
          // has the last word.
          wide = true;
        } else if (!ASCII空白(c)) {
          return false;
        }
      }
      return !wide || 值文本(value).trimmed().isEmpty();
    }
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
    case dom::element_type::BOOL:
      // Numbers and booleans have text even when 0 or false, so they count as present.
      return false;
    default:
      return true;
  }
}

}  // namespace

std::optional<dom::element> 首个非空值(dom::object 对象,
                                       std::initializer_list<std::string_view> 键列表) {
  for (const std::string_view key : 键列表) {
    const std::optional<dom::element> value = 成员(对象, key);
    if (value && !修剪后为空(*value)) {
      // The element is returned untrimmed; trimming its text is left to the caller.
      return value;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> ASCII修剪(std::string_view 文本) {
  while (!文本.empty() && ASCII空白(文本.front())) 文本.remove_prefix(1);
  while (!文本.empty() && ASCII空白(文本.back())) 文本.remove_suffix(1);
  // A non-ASCII character at either end might be a blank to Qt, so no value is given and the
  // caller has to trim another way. Inside the text such characters do no harm: " 1中2 " gives
  // "1中2".
  if (!文本.empty() && (static_cast<unsigned char>(文本.front()) >= 0x80 ||
                        static_cast<unsigned char>(文本.back()) >= 0x80)) {
    return std::nullopt;
  }
  return 文本;
}

// With size and capacity 1000, 990 bytes used and 100 wanted, the choice is among 1000, 2000 and
// 1602, so the string grows to 2000. Resizing can move the buffer, so earlier pointers into it
// must not be kept.
void 紧凑写出::扩(std::size_t n) {
  // Room reserved ahead is taken whole, so it is cleared only once.
  m_out.resize(std::max({m_out.capacity(), m_out.size() * 2, m_used + n + 512}));
}

void 紧凑写出::段(std::string_view text) { std::memcpy(留(text.size()), text.data(), text.size()); }

void 紧凑写出::检查串(std::string_view text) {
  // The fast parser's strings are valid UTF-8, written as they are.
  bool escape = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    escape |= (byte < 0x20) | (byte == '"') | (byte == '\\');
  }
  if (escape) {
    // Texts that need escapes go through the string writer.
    m_out.resize(m_used);
    json_compact::append_text(m_out, text, json::error_handler_t::strict);
    m_used = m_out.size();
    return;
  }
  char* at = 留(text.size() + 2);
  at[0] = '"';
  复制(at + 1, text.data(), text.size());
  at[text.size() + 1] = '"';
}

void 紧凑写出::对象(dom::object object) {
  对象(object, [](std::string_view, dom::element) {});
}

void 紧凑写出::值(dom::element value) {
  switch (value.type()) {
    case dom::element_type::OBJECT:
      // The qualified name picks the key-checking function, not this class's method. It can throw
      // 放弃 with part of the text already written, and that output must then be discarded.
      对象(快速::对象(value));
      return;
    case dom::element_type::ARRAY: {
      字('[');
      bool first = true;
      for (dom::element item : 取(value.get_array())) {
        if (!first) 字(',');
        first = false;
        值(item);
      }
      字(']');
      return;
    }
    case dom::element_type::STRING:
      串(取(value.get_string()));
      return;
    case dom::element_type::INT64:
    case dom::element_type::UINT64: {
      constexpr std::size_t kRoom = 24;
      char* at = 留(kRoom);
      const auto written = value.type() == dom::element_type::UINT64
                               ? std::to_chars(at, at + kRoom, 取(value.get_uint64()))
                               : std::to_chars(at, at + kRoom, 取(value.get_int64()));
      // Gives back the room not used: 42 takes 2 of the 24 bytes, so m_used drops by 22. The
      // longest 64-bit integers need 20 characters, so to_chars cannot run out of room.
      m_used -= static_cast<std::size_t>(at + kRoom - written.ptr);
      return;
    }
    case dom::element_type::DOUBLE:
      段(json(取(value.get_double())).dump());
      return;
    case dom::element_type::BOOL:
      段(取(value.get_bool()) ? "true" : "false");
      return;
    case dom::element_type::NULL_VALUE:
      段("null");
      return;
  }
}

void 写紧凑字符串(std::string& out, std::string_view 文本) { 紧凑写出(out).串(文本); }

// Expects an object whose keys the caller has already had compared by 快速::对象; 写紧凑值 does that
// itself for an element.
void 写紧凑对象(std::string& out, dom::object 对象) { 紧凑写出(out).对象(对象); }

void 写紧凑值(std::string& out, dom::element 值) { 紧凑写出(out).值(值); }

}  // namespace 快速

}  // namespace 采集公共
