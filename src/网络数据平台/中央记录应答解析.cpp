#include "网络数据平台/中央记录应答解析.h"

#include "common/json_file.h"

#include <simdjson.h>

#include <array>
#include <string_view>

using json = nlohmann::ordered_json;
namespace od = simdjson::ondemand;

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

template <typename T>
T take(simdjson::simdjson_result<T> result) {
  T value;
  if (std::move(result).get(value) != simdjson::SUCCESS) {
    throw 放弃{};
  }
  return value;
}

std::string_view trim_token(std::string_view token) {
  while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' ||
                            token.back() == '\t')) {
    token.remove_suffix(1);
  }
  return token;
}

// Parses raw JSON text strictly, as the full parse would.
json strict(std::string_view text) {
  std::optional<json> parsed = json_file::parse(text);
  if (!parsed) {
    throw 放弃{};
  }
  return std::move(*parsed);
}

std::string_view raw_of(od::value& value) {
  switch (take(value.type())) {
    case od::json_type::object:
      return take(take(value.get_object()).raw_json());
    case od::json_type::array:
      return take(take(value.get_array()).raw_json());
    default:
      return trim_token(value.raw_json_token());
  }
}

// The field text of a value, the same as 值文本 of its full parse.
QString text_of(od::value& value) {
  switch (take(value.type())) {
    case od::json_type::string: {
      const std::string_view text = take(value.get_string());
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    }
    case od::json_type::null:
      if (!take(value.is_null())) {
        throw 放弃{};
      }
      return {};
    case od::json_type::boolean:
      return take(value.get_bool()) ? QStringLiteral("True") : QStringLiteral("False");
    case od::json_type::number: {
      const std::string_view token = trim_token(value.raw_json_token());
      // Plain integers read as they are written; any other number as the full parse prints it.
      const bool plain = !token.empty() && token.size() <= 18 &&
                         token.find_first_of(".eE") == std::string_view::npos &&
                         !(token.size() > 1 && token.substr(0, 2) == "-0") &&
                         !(token.size() > 1 && token.front() == '0');
      if (plain) {
        (void)take(value.get_int64());  // validates the digits
        return QString::fromLatin1(token.data(), static_cast<qsizetype>(token.size()));
      }
      return 值文本(strict(token));
    }
    default:
      return 值文本(strict(raw_of(value)));
  }
}

constexpr std::array<std::string_view, 10> kFields = {
    "lottery_code", "issue",           "numbers",      "open_time", "source_name",
    "source_issue", "greenwich_issue", "block_number", "raw_hash",  "data_status"};

标准开奖记录 read_record(od::object item, const QString& lottery) {
  std::array<std::optional<QString>, kFields.size()> values;
  for (auto member : item) {
    od::field field = take(std::move(member));
    const std::string_view key = take(field.unescaped_key());
    od::value value = field.value();
    std::size_t index = 0;
    while (index < kFields.size() && kFields[index] != key) {
      ++index;
    }
    if (index == kFields.size()) {
      (void)strict(raw_of(value));  // unread members must still be valid JSON
      continue;
    }
    values[index] = text_of(value);
  }
  if (values[0] && *values[0] != lottery) {
    throw 放弃{};  // the full parse words the refusal
  }
  return 生成记录(
      [&](const char* key) -> std::optional<QString> {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
          if (kFields[i] == key) {
            return values[i];
          }
        }
        return std::nullopt;
      },
      lottery);
}

void read_records(od::array records, const QString& lottery, 快速结果& out) {
  bool first = true;
  for (auto element : records) {
    od::value item = take(std::move(element));
    if (take(item.type()) != od::json_type::object) {
      throw 放弃{};
    }
    if (first) {
      // The first record also stays as JSON for the latest issue the payload names.
      const json parsed = strict(take(take(item.get_object()).raw_json()));
      out.数据["records"] = json::array({parsed});
      out.记录.push_back(生成记录(
          [&](const char* key) -> std::optional<QString> {
            auto it = parsed.find(key);
            return it == parsed.end() ? std::nullopt : std::optional<QString>(值文本(*it));
          },
          lottery));
      if (auto code = parsed.find("lottery_code");
          code != parsed.end() && 值文本(*code) != lottery) {
        throw 放弃{};
      }
      first = false;
      continue;
    }
    out.记录.push_back(read_record(take(item.get_object()), lottery));
  }
  if (first) {
    out.数据["records"] = json::array();
  }
  out.记录数 = static_cast<qint64>(out.记录.size());
}

快速结果 read_envelope(const QByteArray& body, const QString& lottery) {
  thread_local od::parser parser;
  const simdjson::padded_string padded(body.constData(), static_cast<std::size_t>(body.size()));
  // On demand checks only what it visits and can take a broken body for a
  // whole one: the full validation comes first, so what the full parse
  // refuses is refused here too.
  thread_local simdjson::dom::parser validator;
  simdjson::dom::element whole;
  if (validator.parse(padded).get(whole) != simdjson::SUCCESS) {
    throw 放弃{};
  }
  od::document doc = take(parser.iterate(padded));
  od::object top = take(doc.get_object());
  快速结果 out;
  bool success = false, has_data = false, has_records = false;
  for (auto member : top) {
    od::field field = take(std::move(member));
    const std::string_view key = take(field.unescaped_key());
    od::value value = field.value();
    if (key == "success") {
      if (take(value.type()) != od::json_type::boolean) {
        throw 放弃{};
      }
      success = take(value.get_bool());
    } else if (key == "data") {
      if (has_data || take(value.type()) != od::json_type::object) {
        throw 放弃{};
      }
      has_data = true;
      for (auto data_member : take(value.get_object())) {
        od::field data_field = take(std::move(data_member));
        const std::string_view data_key = take(data_field.unescaped_key());
        od::value data_value = data_field.value();
        if (data_key == "records") {
          if (has_records || take(data_value.type()) != od::json_type::array) {
            throw 放弃{};
          }
          has_records = true;
          read_records(take(data_value.get_array()), lottery, out);
        } else {
          out.数据[std::string(data_key)] = strict(raw_of(data_value));
        }
      }
    } else {
      (void)strict(raw_of(value));
    }
  }
  const char* rest = nullptr;
  if (doc.current_location().get(rest) == simdjson::SUCCESS) {
    throw 放弃{};  // something follows the top-level object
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
