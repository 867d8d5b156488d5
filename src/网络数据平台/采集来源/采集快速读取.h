#pragma once

// Inside the collectors only (no public header includes simdjson): the rules
// of 采集公共 on the fast parser's values. A reader meets anything the full
// parse would hold differently (a repeated key, which it keeps once) by
// throwing 放弃; the collector then takes its full path, which also words
// every failure.

#include "网络数据平台/采集来源/采集公共.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace 采集公共::快速 {

namespace dom = simdjson::dom;

struct 放弃 {};

template <typename T>
T 取(simdjson::simdjson_result<T> result) {
  T value;
  if (std::move(result).get(value) != simdjson::SUCCESS) {
    throw 放弃{};
  }
  return value;
}

// The object, its keys checked to be distinct; 放弃 for a non-object.
dom::object 对象(dom::element 值);
// The member's value; no value when absent.
std::optional<dom::element> 成员(dom::object 对象, std::string_view 键);
// 采集公共::值文本 / 成员文本 / 首个非空成员 of the full parse's value.
QString 值文本(dom::element 值);
QString 成员文本(dom::object 对象, std::string_view 键);
QString 首个非空成员(dom::object 对象, std::initializer_list<std::string_view> 键列表);
// The value 首个非空成员 takes its text from; no value when it gives none.
std::optional<dom::element> 首个非空值(dom::object 对象,
                                       std::initializer_list<std::string_view> 键列表);
// The string with Qt's blanks trimmed when both its ends are ASCII after
// trimming the ASCII ones; no value otherwise (a Unicode blank may end it).
std::optional<std::string_view> ASCII修剪(std::string_view 文本);
// Appends 紧凑JSON文本 of the full parse's values to a string, through a
// pointer into room grown ahead, so the many short writes cost no call each.
// The string holds its exact text again once the writer is gone. Where the
// body held no backslash (JSON正文::无转义), no string of it needs an escape
// (the parser refuses raw control characters) and strings are copied as
// they are.
class 紧凑写出 {
 public:
  explicit 紧凑写出(std::string& out, bool 无转义 = false)
      : m_out(out), m_used(out.size()), m_plain(无转义) {}
  ~紧凑写出() { m_out.resize(m_used); }
  紧凑写出(const 紧凑写出&) = delete;
  紧凑写出& operator=(const 紧凑写出&) = delete;

  void 值(dom::element value);
  // An object 对象() has already checked; `each(key, value)` is told of
  // every member once it is written.
  void 对象(dom::object object);
  template <typename Each>
  void 对象(dom::object object, Each&& each) {
    字('{');
    bool first = true;
    for (dom::key_value_pair member : object) {
      if (!first) 字(',');
      first = false;
      串(member.key);
      字(':');
      值(member.value);
      each(member.key, member.value);
    }
    字('}');
  }
  void 串(std::string_view text) {
    if (!m_plain) return 检查串(text);
    char* at = 留(text.size() + 2);
    at[0] = '"';
    复制(at + 1, text.data(), text.size());
    at[text.size() + 1] = '"';
  }
  void 段(std::string_view raw);
  void 字(char c) { *留(1) = c; }
  std::size_t 位置() const { return m_used; }

 private:
  char* 留(std::size_t n) {
    if (m_out.size() - m_used < n) 扩(n);
    char* at = m_out.data() + m_used;
    m_used += n;
    return at;
  }
  void 扩(std::size_t n);
  // 串 of a text that may need escapes.
  void 检查串(std::string_view text);
  // Keys and most values are short: copied by two overlapping words rather
  // than through a call to memcpy.
  static void 复制(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, n);
    }
  }

  std::string& m_out;
  std::size_t m_used;
  bool m_plain;
};

// 紧凑JSON文本 of the full parse's value, appended; 写紧凑对象 for an object
// 对象() has already checked.
void 写紧凑值(std::string& out, dom::element 值);
void 写紧凑对象(std::string& out, dom::object 对象);
// A JSON string, as 紧凑JSON文本 writes it, appended.
void 写紧凑字符串(std::string& out, std::string_view 文本);

}  // namespace 采集公共::快速
