#include "网络数据平台/中央记录应答解析.h"

#include "common/json_file.h"
#include "common/utf8.h"
#include "网络数据平台/记录文本块.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

using json = nlohmann::ordered_json;

namespace 中央记录应答 {

QString 值文本(const json& value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>()).trimmed();
  }
  if (value.is_null()) {
    return {};
  }
  if (value.is_boolean()) {
    return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
  }
  return QString::fromStdString(value.dump()).trimmed();
}

bool 属于彩种(const json& item, const QString& lottery) {
  const auto code = item.find("lottery_code");
  return code == item.end() || 值文本(*code) == lottery;
}

标准开奖记录 从对象生成记录(const json& item, const QString& lottery) {
  return 生成记录(
      [&](const char* key) -> std::optional<QString> {
        const auto it = item.find(key);
        return it == item.end() ? std::nullopt : std::optional<QString>(值文本(*it));
      },
      lottery);
}

namespace {

// Raised inside the reader for anything it does not take on.
struct 放弃 {};

namespace dom = simdjson::dom;
using 记录文本::记录文本块;

template <typename T>
T take(simdjson::simdjson_result<T> result) {
  T value;
  if (std::move(result).get(value) != simdjson::SUCCESS) {
    throw 放弃{};
  }
  return value;
}

// The value as the full parse holds it: non-negative integers unsigned,
// negative ones signed, later duplicate keys replacing earlier ones in place.
json to_json(dom::element value) {
  switch (value.type()) {
    case dom::element_type::OBJECT: {
      json out = json::object();
      const dom::object object = take(value.get_object());
      out.get_ref<json::object_t&>().reserve(object.size());
      for (dom::key_value_pair member : object) {
        out[std::string(member.key)] = to_json(member.value);
      }
      return out;
    }
    case dom::element_type::ARRAY: {
      json out = json::array();
      const dom::array array = take(value.get_array());
      out.get_ref<json::array_t&>().reserve(array.size());
      for (dom::element item : array) {
        out.push_back(to_json(item));
      }
      return out;
    }
    case dom::element_type::STRING:
      return std::string(take(value.get_string()));
    case dom::element_type::INT64: {
      const std::int64_t number = take(value.get_int64());
      return number < 0 ? json(number) : json(static_cast<std::uint64_t>(number));
    }
    case dom::element_type::UINT64:
      return take(value.get_uint64());
    case dom::element_type::DOUBLE:
      return take(value.get_double());
    case dom::element_type::BOOL:
      return take(value.get_bool());
    case dom::element_type::NULL_VALUE:
      return nullptr;
  }
  throw 放弃{};
}

// "-0" is a signed integer to the full parse and the plain zero to the fast
// one: text that may hold it (a "-0" outside the strings, not going on as a
// number) is left to the full parse. Dates inside strings ("2026-06-07") go
// on with a digit; a number starts at the text's start or after a bracket, a
// comma, a colon or a blank, so a "-0" after anything else ("scheme-0", an
// exponent's "e-0") is no integer of its own. The text before a candidate
// is read once for its strings, only when there is one.
void 拒绝负零(std::string_view text) {
  std::size_t read = 0;
  bool in_string = false;
  for (std::size_t at = text.find("-0"); at != std::string_view::npos;
       at = text.find("-0", at + 2)) {
    const char next = at + 2 < text.size() ? text[at + 2] : ' ';
    if ((next >= '0' && next <= '9') || next == '.' || next == 'e' || next == 'E') continue;
    if (at > 0) {
      const char before = text[at - 1];
      if (before != '[' && before != ',' && before != ':' && before != ' ' && before != '\t' &&
          before != '\r' && before != '\n') {
        continue;
      }
    }
    // From quote to quote: a quote after an odd run of backslashes is text.
    while (read < at) {
      const std::size_t quote = text.find('"', read);
      if (quote >= at) break;
      std::size_t backslashes = 0;
      while (in_string && text[quote - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) in_string = !in_string;
      read = quote + 1;
    }
    read = at;
    if (!in_string) throw 放弃{};
  }
}

namespace od = simdjson::ondemand;

// A member value as the full parse holds it, read whole so that nothing in it
// goes unchecked (on demand checks only what it reads); `depth` containers
// hold it, and the full parse's nesting limit holds here too. Integers keep
// the kind their text gives them: "-0" is the signed zero.
[[gnu::noinline]] json to_json(od::value value, int depth) {
  switch (take(value.type())) {
    case od::json_type::object: {
      if (depth >= json_file::最大嵌套深度) throw 放弃{};
      json out = json::object();
      for (auto result : take(value.get_object())) {
        od::field member = take(std::move(result));
        std::string key(take(member.unescaped_key()));
        out[std::move(key)] = to_json(member.value(), depth + 1);
      }
      return out;
    }
    case od::json_type::array: {
      if (depth >= json_file::最大嵌套深度) throw 放弃{};
      json out = json::array();
      for (auto result : take(value.get_array())) {
        out.push_back(to_json(take(std::move(result)), depth + 1));
      }
      return out;
    }
    case od::json_type::string:
      return std::string(take(value.get_string()));
    case od::json_type::number: {
      const std::string_view token = value.raw_json_token();
      if (token.find_first_of(".eE") != std::string_view::npos) return take(value.get_double());
      if (token.starts_with('-')) return take(value.get_int64());
      return take(value.get_uint64());
    }
    case od::json_type::boolean:
      return take(value.get_bool());
    case od::json_type::null:
      if (!take(value.is_null())) throw 放弃{};
      return nullptr;
  }
  throw 放弃{};
}

// The field text of a value other than a string, the same as 值文本 of its full parse.
[[gnu::noinline]] QString text_of(od::value value, int depth) {
  return 值文本(to_json(value, depth));
}

// Containers around a record's member values: the envelope, data, records, the record.
constexpr int kMemberDepth = 4;

constexpr std::array<std::string_view, 10> kFields = {
    "lottery_code", "issue",           "numbers",      "open_time", "source_name",
    "source_issue", "greenwich_issue", "block_number", "raw_hash",  "data_status"};
enum 字段 : std::size_t { 彩种, 期号, 号码, 时间, 来源, 来源期号, 格林期号, 区块, 哈希, 状态 };

using utf8::same_text;  // record keys and lottery codes are short

// The field each member position held in the record before: record lists
// repeat one key order, so a member's key is first compared with that one.
using 字段位置 = std::array<std::size_t, 16>;

// The lottery as the UTF-8 a record's lottery_code holds when it is the
// same text: none when trimming or a round trip could tell them apart.
std::optional<std::string> plain_utf8(const QString& lottery) {
  std::string utf8 = lottery.toStdString();
  if (lottery.trimmed() != lottery || QString::fromStdString(utf8) != lottery) return std::nullopt;
  return utf8;
}

// A key written as it reads (no escape) is the name when their bytes match up
// to the key's closing quote.
bool plain_key(od::raw_json_string key, std::string_view name) {
  const char* const raw = key.raw();
  return raw[name.size()] == '"' && same_text(std::string_view(raw, name.size()), name);
}

// Whether a text of the body holds a backslash. The parser's padding lies
// behind the body, so the last sixteen bytes read may run past the text.
bool has_backslash(std::string_view text) {
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\');
  for (std::size_t at = 0; at < text.size(); at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash)));
    if (text.size() - at < 16) found &= (1U << (text.size() - at)) - 1;
    if (found != 0) return true;
  }
  return false;
#else
  return text.find('\\') != std::string_view::npos;
#endif
}

// A string value's text as the body holds it, between its quotes (escapes
// and all); none when its token does not read as one string.
std::optional<std::string_view> raw_text(od::value& value) {
  std::string_view token = value.raw_json_token();  // the string and the blanks after it
  while (token.size() > 1 && token.back() != '"') token.remove_suffix(1);
  if (token.size() < 2 || token.front() != '"') return std::nullopt;
  return token.substr(1, token.size() - 2);
}

// A string value: its bytes in the body where it holds no escape (the
// parser checked them already: UTF-8, no control character), else unescaped.
std::string_view string_of(od::value& value) {
  if (const std::optional<std::string_view> text = raw_text(value); text && !has_backslash(*text)) {
    (void)take(value.get_raw_json_string());
    return *text;
  }
  return take(value.get_string());
}

// Whether a record's lottery_code is the lottery, as the full parse reads it.
bool same_lottery(od::value value, const QString& lottery,
                  const std::optional<std::string>& lottery_utf8) {
  if (take(value.type()) != od::json_type::string) return text_of(value, kMemberDepth) == lottery;
  const std::string_view text = string_of(value);
  if (lottery_utf8 && same_text(text, *lottery_utf8)) return true;
  return 记录文本::decoded_apart(text, true) == lottery;
}

// Where each field's text goes in the record (the lottery is checked, not taken).
constexpr std::array<QString 标准开奖记录::*, kFields.size()> kTargets = {nullptr,
                                                                          &标准开奖记录::期号,
                                                                          &标准开奖记录::开奖号码,
                                                                          &标准开奖记录::开奖时间,
                                                                          &标准开奖记录::来源名称,
                                                                          &标准开奖记录::来源期号,
                                                                          &标准开奖记录::格林期号,
                                                                          &标准开奖记录::区块编号,
                                                                          &标准开奖记录::原始哈希,
                                                                          &标准开奖记录::数据状态};

const QString& 正式文本() {
  static const QString text = QStringLiteral("正式");
  return text;
}

// Texts that recur on every record of an answer and across answers (lottery
// codes, source names, statuses), kept once for the program's life like the
// static defaults: their copies count no references, so ten thousand records
// neither count nor let go of them. Bounded: a text past 32 units or past the
// room left is not kept, and the caller keeps its own copy.
class 常驻文本表 {
 public:
  static 常驻文本表& instance() {
    static 常驻文本表* const table = new 常驻文本表;  // never freed: its texts outlive every record
    return *table;
  }
  // The kept text equal to `text`; null when it cannot be kept.
  QString find_or_add(QStringView text) {
    if (text.isEmpty() || text.size() > kLongest) return {};
    const std::u16string_view units(text.utf16(), static_cast<std::size_t>(text.size()));
    const std::lock_guard guard(m_lock);
    // By hash: an answer with a new text on every record must not scan them all.
    if (const auto found = m_texts.find(units); found != m_texts.end()) return found->second;
    if (m_used + units.size() + 1 > m_units.size()) return {};
    char16_t* const at = m_units.data() + m_used;
    std::copy_n(units.data(), units.size(), at);
    at[units.size()] = u'\0';
    m_used += units.size() + 1;
    const QString kept = QString::fromRawData(reinterpret_cast<const QChar*>(at), text.size());
    m_texts.emplace(std::u16string_view(at, units.size()), kept);
    return kept;
  }

 private:
  static constexpr qsizetype kLongest = 32;
  std::mutex m_lock;
  std::array<char16_t, 8192> m_units{};
  std::size_t m_used = 0;
  // Keyed by views into m_units, which never moves.
  std::unordered_map<std::u16string_view, QString> m_texts;
};

// The last text a record field of recurring texts held in the answer, by its
// bytes in the body: the next record with the same bytes takes the same text.
struct 重复文本 {
  std::string_view raw;
  QString text;
  bool known = false;
};
struct 重复字段 {
  bool lottery_kept = false;  // the lottery's text is a kept one
  重复文本 source;
  重复文本 status;
  重复文本* of(std::size_t index) {
    return index == 来源 ? &source : index == 状态 ? &status : nullptr;
  }
};

// 生成记录 by position, each text decoded from the body straight into its
// field as its member is read: an absent or empty field keeps its default,
// and a later duplicate key replaces an earlier one, as in the full parse.
// `lottery_here` is the lottery's text on the block, shared by its records.
[[gnu::flatten]] void read_record(od::object item, const QString& lottery,
                                  const std::optional<std::string>& lottery_utf8,
                                  字段位置& expected, 记录文本块& block, QString& lottery_here,
                                  重复字段& repeated, qsizetype wanted, 标准开奖记录& record) {
  if (repeated.lottery_kept) {
    记录文本块::set_new(record.彩种代码, lottery_here);  // a kept text: nothing to count
  } else {
    block.reserve(lottery.size() + 1, wanted);
    if (!block.holds(lottery_here)) lottery_here = block.copy_in(lottery);
    block.put_copy(lottery_here, record.彩种代码);
  }
  记录文本块::set_new(record.来源名称, 默认来源名称文本());
  记录文本块::set_new(record.来源载荷, 载荷说明文本());
  unsigned seen = 0;
  bool lottery_ok = true;
  std::size_t position = 0;
  for (auto result : item) {
    od::field member = take(std::move(result));
    std::size_t index = position < expected.size() ? expected[position] : kFields.size();
    if (index >= kFields.size() || !plain_key(member.key(), kFields[index])) {
      const std::string_view key = take(member.unescaped_key());
      index = 0;
      while (index < kFields.size() && kFields[index] != key) {
        ++index;
      }
      if (position < expected.size()) expected[position] = index;
    }
    ++position;
    od::value value = member.value();
    if (index >= kFields.size()) {
      (void)to_json(value, kMemberDepth);  // unread members must still be valid JSON
      continue;
    }
    if (index == 彩种) {
      lottery_ok = same_lottery(value, lottery, lottery_utf8);
      seen |= 1U << 彩种;
      continue;
    }
    QString& to = record.*kTargets[index];
    if (const unsigned bit = 1U << index; (seen & bit) != 0) {
      to = index == 来源 ? 默认来源名称文本() : index == 状态 ? 正式文本() : QString();
    } else {
      seen |= bit;
    }
    if (take(value.type()) != od::json_type::string) {
      if (QString text = text_of(value, kMemberDepth); !text.isEmpty()) to = std::move(text);
      continue;
    }
    const std::optional<std::string_view> raw = raw_text(value);
    重复文本* const last = repeated.of(index);
    if (raw && last != nullptr && last->known && same_text(*raw, last->raw)) {
      // The text of the record before (a kept one, or on a block).
      block.put_copy(last->text, to);
      (void)take(value.get_raw_json_string());
      continue;
    }
    if (raw && ((index == 来源 && same_text(*raw, 默认来源名称)) ||
                (index == 状态 && same_text(*raw, "正式")))) {
      // The default holds this text already (a static one, shared for free).
      (void)take(value.get_raw_json_string());
      continue;
    }
    // Unescaped texts are no longer than the body's.
    block.reserve(static_cast<qsizetype>(raw ? raw->size() : 0) + 1, wanted);
    if (raw && block.put_raw(*raw, to)) {
      (void)take(value.get_raw_json_string());
      if (last != nullptr) {
        if (QString kept = 常驻文本表::instance().find_or_add(to); !kept.isNull()) {
          to = std::move(kept);
        }
        *last = {*raw, to, true};
      }
    } else {
      const std::string_view text = take(value.get_string());
      block.reserve(static_cast<qsizetype>(text.size()) + 1, wanted);
      block.put(text, to);
    }
  }
  if ((seen & (1U << 彩种)) != 0 && !lottery_ok) {
    throw 放弃{};  // the full parse words the refusal
  }
  if ((seen & (1U << 来源期号)) == 0) {
    block.put_copy(record.期号, record.来源期号);
  }
}

void read_records(od::array records, std::string_view body, const QString& lottery, 快速结果& out) {
  字段位置 expected;
  expected.fill(kFields.size());
  const std::optional<std::string> lottery_utf8 = plain_utf8(lottery);
  记录文本块 block;
  重复字段 repeated;
  QString lottery_here = 常驻文本表::instance().find_or_add(lottery);
  repeated.lottery_kept = !lottery_here.isNull();
  out.数据["records"] = json::array();
  // The records to come as the first record's length tells them, for one
  // reservation (growing once more if later records are shorter); a record
  // needs no more UTF-16 units than its bytes.
  const char* first = nullptr;
  qsizetype expected_count = 1;
  qsizetype record_bytes = 1;
  for (auto result : records) {
    od::value item = take(std::move(result));
    if (out.记录.empty()) {
      // The first record also stays as JSON for the latest issue the payload
      // names, and is read from it as the full parse reads every record.
      first = item.raw_json_token().data();
      json record = to_json(item, kMemberDepth - 1);
      if (!record.is_object() || !属于彩种(record, lottery)) throw 放弃{};
      out.记录.push_back(从对象生成记录(record, lottery));
      out.数据["records"].push_back(std::move(record));
      continue;
    }
    if (out.记录.size() == 1) {
      record_bytes = std::max<qsizetype>(item.raw_json_token().data() - first, 1);
      expected_count = 1 + static_cast<qsizetype>(body.data() + body.size() - first) / record_bytes;
      out.记录.reserve(static_cast<std::size_t>(expected_count));
    }
    if (take(item.type()) != od::json_type::object) {
      throw 放弃{};
    }
    const auto records_to_come =
        std::max<qsizetype>(expected_count - static_cast<qsizetype>(out.记录.size()), 1);
    read_record(take(item.get_object()), lottery, lottery_utf8, expected, block, lottery_here,
                repeated, record_bytes * records_to_come, out.记录.emplace_back());
  }
  out.记录数 = static_cast<qint64>(out.记录.size());
}

dom::parser& thread_parser() {
  // Stricter than the full parse's depth limit, so whatever this parser takes
  // the full parse takes too; the rest falls back to it.
  thread_local dom::parser parser = [] {
    dom::parser made;
    if (made.allocate(1 << 16, static_cast<std::size_t>(json_file::最大嵌套深度)) !=
        simdjson::SUCCESS) {
      throw 放弃{};
    }
    return made;
  }();
  return parser;
}

快速结果 read_envelope(const QByteArray& body, const QString& lottery) {
  // A body with room behind it (as the inflated ones have) is read in place.
  const auto size = static_cast<std::size_t>(body.size());
  std::optional<simdjson::padded_string> padded;
  if (body.capacity() - body.size() < static_cast<qsizetype>(simdjson::SIMDJSON_PADDING)) {
    padded.emplace(body.constData(), size);
  }
  const std::string_view text =
      padded ? std::string_view(padded->data(), size) : std::string_view(body.constData(), size);
  thread_local od::parser parser;
  od::document document =
      take(parser.iterate(text, padded ? padded->length() + simdjson::SIMDJSON_PADDING
                                       : static_cast<std::size_t>(body.capacity())));
  快速结果 out;
  bool success = false, has_data = false, has_records = false;
  for (auto result : take(document.get_object())) {
    od::field member = take(std::move(result));
    const std::string_view key = take(member.unescaped_key());
    od::value value = member.value();
    if (key == "success") {
      success = take(value.get_bool());
    } else if (key == "data") {
      if (has_data) {
        throw 放弃{};
      }
      has_data = true;
      for (auto data_result : take(value.get_object())) {
        od::field data_member = take(std::move(data_result));
        std::string data_key(take(data_member.unescaped_key()));
        od::value data_value = data_member.value();
        if (data_key == "records") {
          if (has_records) {
            throw 放弃{};
          }
          has_records = true;
          read_records(take(data_value.get_array()), text, lottery, out);
        } else {
          out.数据[std::move(data_key)] = to_json(data_value, 2);
        }
      }
    } else {
      (void)to_json(value, 1);  // the whole body is checked, as the full parse checks it
    }
  }
  // Nothing may follow the envelope.
  if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) {
    throw 放弃{};
  }
  if (!success || !has_data) {
    throw 放弃{};
  }
  return out;
}

}  // namespace

std::optional<快速结果> 快速解析(const QByteArray& body, const QString& lottery) {
  try {
    return read_envelope(body, lottery);
  } catch (const 放弃&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace 中央记录应答

namespace 快速JSON {

json 从快速值(const simdjson::dom::element& value) { return 中央记录应答::to_json(value); }

bool 可能有负零(std::string_view text) {
  try {
    中央记录应答::拒绝负零(text);
    return false;
  } catch (const 中央记录应答::放弃&) {
    return true;
  }
}

simdjson::dom::parser* 线程解析器() noexcept {
  try {
    return &中央记录应答::thread_parser();
  } catch (...) {
    return nullptr;
  }
}

std::optional<json> 解析(std::string_view text) {
  try {
    中央记录应答::拒绝负零(text);
    const simdjson::padded_string padded(text.data(), text.size());
    return 中央记录应答::to_json(中央记录应答::take(中央记录应答::thread_parser().parse(padded)));
  } catch (const 中央记录应答::放弃&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace 快速JSON
