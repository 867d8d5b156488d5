#include "数据模块/betting_platforms/ledger_file_reading.h"

#include "common/json_file.h"
#include "网络数据平台/中央记录应答解析.h"

#include <simdjson.h>

namespace ledger_file_reading {

namespace {

namespace dom = simdjson::dom;

// Whether the fast parser reads the whole text the same as the full parse
// would, as an object; `list` is then its "records" list, if it has one.
bool fast_records(const QByteArray& text, dom::parser& parser,
                  const simdjson::padded_string& padded, std::optional<dom::array>& list) {
  const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
  if (快速JSON::可能有负零(view)) return false;
  dom::element root;
  dom::object object;
  if (parser.parse(padded).get(root) != simdjson::SUCCESS ||
      root.get_object().get(object) != simdjson::SUCCESS) {
    return false;
  }
  for (const dom::key_value_pair member : object) {
    if (member.key != "records") continue;
    // A later "records" replaces an earlier one, as in the full parse.
    dom::array array;
    list.reset();
    if (member.value.get_array().get(array) == simdjson::SUCCESS) list = array;
  }
  return true;
}

}  // namespace

std::optional<PlatformJson> parse(const QByteArray& text) {
  if (auto fast = 快速JSON::解析(std::string_view(text.constData(), std::size_t(text.size())))) {
    return fast;
  }
  return json_file::parse(text);
}

bool for_each_snapshot_record(const QByteArray& text,
                              const std::function<void(PlatformJson&&)>& take) {
  if (dom::parser* parser = 快速JSON::线程解析器()) {
    const simdjson::padded_string padded(text.constData(), static_cast<std::size_t>(text.size()));
    if (std::optional<dom::array> list; fast_records(text, *parser, padded, list)) {
      if (list) {
        for (const dom::element item : *list) {
          if (item.is_object()) take(快速JSON::从快速值(item));
        }
      }
      return true;
    }
  }
  auto parsed = json_file::parse(text);
  if (!parsed || !parsed->is_object()) return false;
  if (parsed->contains("records") && (*parsed)["records"].is_array()) {
    for (PlatformJson& item : (*parsed)["records"]) {
      if (item.is_object()) take(std::move(item));
    }
  }
  return true;
}

}  // namespace ledger_file_reading
