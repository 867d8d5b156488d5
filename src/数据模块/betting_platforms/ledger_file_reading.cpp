#include "数据模块/betting_platforms/ledger_file_reading.h"

#include "common/json_file.h"
#include "网络数据平台/中央记录应答解析.h"

#include <simdjson.h>

#include <string>
#include <vector>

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

// The members of a record as this version writes them: to_dict's keys in
// its order.
const std::vector<std::string>& written_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    const PlatformJson dict = BettingExecutionLedgerRecord{}.to_dict();
    for (auto it = dict.begin(); it != dict.end(); ++it) out.push_back(it.key());
    return out;
  }();
  return keys;
}

// A record read straight from the parsed text when it holds exactly the
// members this version writes, in their order (so no key repeats): each
// member converted as the full conversion converts it, without building the
// record's JSON object. Anything else goes through that object.
BettingExecutionLedgerRecord record_of(const dom::element& item, const dom::object& object) {
  const std::vector<std::string>& keys = written_keys();
  std::vector<dom::element> members;
  members.reserve(keys.size());
  for (const dom::key_value_pair member : object) {
    if (members.size() == keys.size() || member.key != keys[members.size()]) {
      return BettingExecutionLedgerRecord::from_dict(快速JSON::从快速值(item));
    }
    members.push_back(member.value);
  }
  if (members.size() != keys.size()) {
    return BettingExecutionLedgerRecord::from_dict(快速JSON::从快速值(item));
  }
  std::size_t next = 0;
  return BettingExecutionLedgerRecord::from_members([&](const char* key) -> PlatformJson {
    // Asked in nearly the written order: found at or just after the last one.
    for (std::size_t seen = 0; seen < keys.size(); ++seen, next = (next + 1) % keys.size()) {
      if (keys[next] == key) return 快速JSON::从快速值(members[next]);
    }
    return nullptr;
  });
}

}  // namespace

std::optional<PlatformJson> parse(const QByteArray& text) {
  if (auto fast = 快速JSON::解析(std::string_view(text.constData(), std::size_t(text.size())))) {
    return fast;
  }
  return json_file::parse(text);
}

bool for_each_snapshot_record(const QByteArray& text,
                              const std::function<void(BettingExecutionLedgerRecord&&)>& take) {
  if (dom::parser* parser = 快速JSON::线程解析器()) {
    const simdjson::padded_string padded(text.constData(), static_cast<std::size_t>(text.size()));
    if (std::optional<dom::array> list; fast_records(text, *parser, padded, list)) {
      if (list) {
        for (const dom::element item : *list) {
          dom::object object;
          if (item.get_object().get(object) == simdjson::SUCCESS) take(record_of(item, object));
        }
      }
      return true;
    }
  }
  auto parsed = json_file::parse(text);
  if (!parsed || !parsed->is_object()) return false;
  if (parsed->contains("records") && (*parsed)["records"].is_array()) {
    for (PlatformJson& item : (*parsed)["records"]) {
      if (item.is_object()) take(BettingExecutionLedgerRecord::from_dict(std::move(item)));
    }
  }
  return true;
}

}  // namespace ledger_file_reading
