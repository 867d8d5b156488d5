#include "网络数据平台/中央记录应答解析.h"

#include "common/json_file.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <string_view>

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

namespace {

// Raised inside the reader for anything it does not take on.
struct 放弃 {};

namespace dom = simdjson::dom;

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
// one: text that may hold it (a "-0" not going on as a number) is left to
// the full parse. Dates inside strings ("2026-06-07") go on with a digit.
void 拒绝负零(std::string_view text) {
  for (std::size_t at = text.find("-0"); at != std::string_view::npos;
       at = text.find("-0", at + 2)) {
    const char next = at + 2 < text.size() ? text[at + 2] : ' ';
    if (!(next >= '0' && next <= '9') && next != '.' && next != 'e' && next != 'E') {
      throw 放弃{};
    }
  }
}

// The field text of a value, the same as 值文本 of its full parse.
// QString::fromUtf8(text).trimmed(), plain ASCII widened directly (Qt's
// blanks below 128 are the space and \t to \r).
QString trimmed_text(std::string_view text) {
  if (!std::all_of(text.begin(), text.end(),
                   [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; })) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
  }
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  char16_t* to = reinterpret_cast<char16_t*>(out.data());
  for (const char c : text) *to++ = static_cast<char16_t>(c);
  return out;
}

QString text_of(dom::element value) {
  switch (value.type()) {
    case dom::element_type::STRING:
      return trimmed_text(take(value.get_string()));
    case dom::element_type::NULL_VALUE:
      return {};
    case dom::element_type::BOOL:
      return take(value.get_bool()) ? QStringLiteral("True") : QStringLiteral("False");
    case dom::element_type::INT64:
      return QString::number(take(value.get_int64()));
    case dom::element_type::UINT64:
      return QString::number(take(value.get_uint64()));
    default:
      return 值文本(to_json(value));
  }
}

constexpr std::array<std::string_view, 10> kFields = {
    "lottery_code", "issue",           "numbers",      "open_time", "source_name",
    "source_issue", "greenwich_issue", "block_number", "raw_hash",  "data_status"};

// Record lists repeat most field texts (lottery, source, status, often the
// time): a text equal to the one before shares its string instead of a new one.
class 字段文本缓存 {
 public:
  QString text(std::size_t field, dom::element value) {
    if (value.type() != dom::element_type::STRING) {
      return text_of(value);
    }
    const std::string_view raw = take(value.get_string());
    auto& [last_raw, last_text] = m_last[field];
    if (!last_text.isNull() && raw == last_raw) {
      return last_text;
    }
    last_raw = raw;
    last_text = text_of(value);
    return last_text;
  }

 private:
  std::array<std::pair<std::string_view, QString>, kFields.size()> m_last;
};

// The field each member position held in the record before: record lists
// repeat one key order, so a member's key is first compared with that one.
using 字段位置 = std::array<std::size_t, 16>;

标准开奖记录 read_record(dom::object item, const QString& lottery, 字段文本缓存& cache,
                         字段位置& expected) {
  std::array<std::optional<QString>, kFields.size()> values;
  std::size_t position = 0;
  for (dom::key_value_pair member : item) {
    std::size_t index = position < expected.size() ? expected[position] : kFields.size();
    if (index >= kFields.size() || kFields[index] != member.key) {
      index = 0;
      while (index < kFields.size() && kFields[index] != member.key) {
        ++index;
      }
      if (position < expected.size()) expected[position] = index;
    }
    ++position;
    if (index < kFields.size()) {
      values[index] = cache.text(index, member.value);
    }
  }
  if (values[0] && *values[0] != lottery) {
    throw 放弃{};  // the full parse words the refusal
  }
  // 生成记录 on the array by position, the texts moved rather than copied.
  const auto field = [&](std::size_t index, const QString& fallback = {}) -> QString {
    std::optional<QString>& value = values[index];
    return value && !value->isEmpty() ? std::move(*value) : fallback;
  };
  QString issue = field(1);
  QString source_issue = values[5] ? field(5) : issue;
  QString numbers = field(2);
  QString open_time = field(3);
  QString source = field(4, 默认来源名称文本());
  QString greenwich = field(6);
  QString block = field(7);
  QString hash = field(8);
  QString status = field(9, QStringLiteral("正式"));
  return 标准开奖记录(lottery, std::move(issue), std::move(numbers), std::move(open_time),
                      std::move(source), std::move(source_issue), std::move(greenwich),
                      std::move(block), std::move(hash), std::move(status), 载荷说明文本());
}

void read_records(dom::array records, const QString& lottery, 快速结果& out) {
  字段文本缓存 cache;
  字段位置 expected;
  expected.fill(kFields.size());
  out.记录.reserve(records.size());
  out.数据["records"] = json::array();
  for (dom::element item : records) {
    if (item.type() != dom::element_type::OBJECT) {
      throw 放弃{};
    }
    if (out.记录.empty()) {
      // The first record also stays as JSON for the latest issue the payload names.
      out.数据["records"].push_back(to_json(item));
    }
    out.记录.push_back(read_record(take(item.get_object()), lottery, cache, expected));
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
  拒绝负零(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
  const simdjson::padded_string padded(body.constData(), static_cast<std::size_t>(body.size()));
  // The whole body is validated here (trailing text included), so what the
  // full parse refuses is refused too.
  const dom::element whole = take(thread_parser().parse(padded));
  快速结果 out;
  bool success = false, has_data = false, has_records = false;
  for (dom::key_value_pair member : dom::object(take(whole.get_object()))) {
    if (member.key == "success") {
      success = take(member.value.get_bool());
    } else if (member.key == "data") {
      if (has_data) {
        throw 放弃{};
      }
      has_data = true;
      for (dom::key_value_pair data_member : dom::object(take(member.value.get_object()))) {
        if (data_member.key == "records") {
          if (has_records) {
            throw 放弃{};
          }
          has_records = true;
          read_records(take(data_member.value.get_array()), lottery, out);
        } else {
          out.数据[std::string(data_member.key)] = to_json(data_member.value);
        }
      }
    }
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
