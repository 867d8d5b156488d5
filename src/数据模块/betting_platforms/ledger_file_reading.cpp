#include "数据模块/betting_platforms/ledger_file_reading.h"

#include "common/json_file.h"
#include "网络数据平台/中央记录应答解析.h"

#include <simdjson.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ledger_file_reading {

// A text per slot, by the hash of its bytes; a text of other bytes takes the
// slot over. Texts that repeat from record to record keep finding theirs.
struct SharedTexts::Table {
  struct Slot {
    std::string bytes;
    QString text;
  };
  static constexpr std::size_t kSlots = 1024;  // a power of two
  std::vector<Slot> slots = std::vector<Slot>(kSlots);
};

SharedTexts::SharedTexts() : m_table(std::make_unique<Table>()) {}
SharedTexts::~SharedTexts() = default;

QString SharedTexts::of(std::string_view utf8) {
  // Long texts seldom repeat.
  constexpr std::size_t kLongest = 128;
  if (utf8.empty() || utf8.size() > kLongest) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  }
  Table::Slot& slot = m_table->slots[std::hash<std::string_view>{}(utf8) & (Table::kSlots - 1)];
  if (slot.bytes != utf8) {
    slot.bytes.assign(utf8);
    slot.text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  }
  return slot.text;
}

namespace {

namespace dom = simdjson::dom;

static_assert(ReadAheadBytes::kReadAhead >= qsizetype(simdjson::SIMDJSON_PADDING));

// Whether the fast parser reads the whole text the same as the full parse
// would, as an object; `list` is then its "records" list, if it has one.
bool fast_records(const ReadAheadBytes& text, dom::parser& parser,
                  std::optional<simdjson::padded_string>& padded, std::optional<dom::array>& list) {
  const std::string_view view(text.bytes().constData(),
                              static_cast<std::size_t>(text.bytes().size()));
  if (快速JSON::可能有负零(view)) return false;
  // Read in place when the text has the parser's padding past its end, else
  // from a padded copy.
  const bool in_place = text.read_ahead();
  if (!in_place) padded.emplace(view.data(), view.size());
  dom::element root;
  dom::object object;
  const auto parsed =
      in_place ? parser.parse(view.data(), view.size(), false) : parser.parse(*padded);
  if (parsed.get(root) != simdjson::SUCCESS || root.get_object().get(object) != simdjson::SUCCESS) {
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

// The members of a record as the parser holds them, in the written order;
// each is looked up from the last one found, as the record asks for them
// in nearly that order.
class ParsedMembers : public LedgerRecordMembers {
 public:
  ParsedMembers(const std::vector<dom::element>& members, SharedTexts& texts)
      : m_members(members), m_texts(texts) {}
  bool is_null(LedgerMemberName key) override {
    const dom::element* found = find(key);
    return found == nullptr || found->is_null();
  }
  PlatformJson value(LedgerMemberName key) override {
    const dom::element* found = find(key);
    return found == nullptr ? PlatformJson() : 快速JSON::从快速值(*found);
  }
  QString text(LedgerMemberName key) override {
    const dom::element* found = find(key);
    return found == nullptr ? QString() : text_of(*found);
  }
  void items(LedgerMemberName key, const std::function<void(const QString*)>& take) override {
    const dom::element* found = find(key);
    dom::array list;
    if (found != nullptr && found->get_array().get(list) == simdjson::SUCCESS) {
      each_item(
          list, [this](const dom::element& item) { return text_of(item); }, take);
    }
  }

 private:
  // A text straight from its bytes (they are valid UTF-8, or the fast parser
  // would have refused the file); other kinds as the full conversion gives them.
  QString text_of(const dom::element& value) {
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) return m_texts.of(text);
    return json_value_text(快速JSON::从快速值(value));
  }
  const dom::element* find(LedgerMemberName key) {
    const std::vector<std::string>& keys = written_keys();
    // Record after record the reader asks with the same literals: a name
    // found at a place once is known there by its address.
    thread_local std::vector<const char*> known(keys.size());
    for (std::size_t seen = 0, at = m_next; seen < keys.size();
         ++seen, at = (at + 1) % keys.size()) {
      if (known[at] == key.text()) return &m_members[m_next = at];
    }
    for (std::size_t seen = 0; seen < keys.size(); ++seen, m_next = (m_next + 1) % keys.size()) {
      if (keys[m_next] == key.text()) {
        known[m_next] = key.text();
        return &m_members[m_next];
      }
    }
    return nullptr;
  }

  const std::vector<dom::element>& m_members;
  SharedTexts& m_texts;
  std::size_t m_next = 0;
};

// A record read straight from the parsed text when it holds exactly the
// members this version writes, in their order (so no key repeats): each
// member converted as the full conversion converts it, without building the
// record's JSON object. Anything else goes through that object.
BettingExecutionLedgerRecord record_of(const dom::element& item, const dom::object& object,
                                       SharedTexts& texts) {
  const std::vector<std::string>& keys = written_keys();
  // One list for every record this thread reads.
  thread_local std::vector<dom::element> members;
  members.clear();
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
  ParsedMembers reader(members, texts);
  return BettingExecutionLedgerRecord::from_members(reader);
}

}  // namespace

std::optional<PlatformJson> parse(const QByteArray& text) {
  if (auto fast = 快速JSON::解析(std::string_view(text.constData(), std::size_t(text.size())))) {
    return fast;
  }
  return json_file::parse(text);
}

bool for_each_snapshot_record(const ReadAheadBytes& text, SharedTexts& texts,
                              const std::function<void(BettingExecutionLedgerRecord&&)>& take,
                              const std::function<void(std::size_t)>& expect) {
  if (dom::parser* parser = 快速JSON::线程解析器()) {
    std::optional<simdjson::padded_string> padded;
    if (std::optional<dom::array> list; fast_records(text, *parser, padded, list)) {
      if (list) {
        if (expect) expect(list->size());
        for (const dom::element item : *list) {
          dom::object object;
          if (item.get_object().get(object) == simdjson::SUCCESS)
            take(record_of(item, object, texts));
        }
      }
      return true;
    }
  }
  auto parsed = json_file::parse(text.bytes());
  if (!parsed || !parsed->is_object()) return false;
  if (parsed->contains("records") && (*parsed)["records"].is_array()) {
    if (expect) expect((*parsed)["records"].size());
    for (PlatformJson& item : (*parsed)["records"]) {
      if (item.is_object()) take(BettingExecutionLedgerRecord::from_dict(std::move(item)));
    }
  }
  return true;
}

namespace {

// A line the store's line reader calls blank, as QByteArray::trimmed sees it.
bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  });
}

// `in_place`: the bytes past the line's end, up to the parser's padding, may be read.
std::optional<JournalEvent> read_journal_event(std::string_view line, bool in_place,
                                               SharedTexts& texts) {
  dom::parser* parser = 快速JSON::线程解析器();
  if (parser != nullptr && !快速JSON::可能有负零(line)) {
    std::optional<simdjson::padded_string> padded;
    if (!in_place) padded.emplace(line.data(), line.size());
    dom::element root;
    dom::object object;
    const auto parsed =
        in_place ? parser->parse(line.data(), line.size(), false) : parser->parse(*padded);
    if (parsed.get(root) == simdjson::SUCCESS &&
        root.get_object().get(object) == simdjson::SUCCESS) {
      JournalEvent event;
      std::optional<dom::element> record;
      for (const dom::key_value_pair member : object) {
        if (member.key == "operation") {
          event.operation = journal_operation_of(快速JSON::从快速值(member.value));
        } else if (member.key == "execution_id") {
          event.execution_id = 快速JSON::从快速值(member.value);
        } else if (member.key == "record") {
          record = member.value;
        }
      }
      if (dom::object fields; record && record->get_object().get(fields) == simdjson::SUCCESS) {
        event.record = record_of(*record, fields, texts);
      }
      return event;
    }
  }
  auto parsed = json_file::parse(line);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  JournalEvent event;
  if (const auto found = parsed->find("operation"); found != parsed->end()) {
    event.operation = journal_operation_of(*found);
  }
  if (const auto found = parsed->find("execution_id"); found != parsed->end()) {
    event.execution_id = std::move(*found);
  }
  if (const auto found = parsed->find("record"); found != parsed->end() && found->is_object()) {
    event.record = BettingExecutionLedgerRecord::from_dict(std::move(*found));
  }
  return event;
}

}  // namespace

const char* journal_operation_word(JournalOperation operation) {
  return operation == JournalOperation::Delete ? "delete" : "upsert";
}

JournalOperation journal_operation_of(const PlatformJson& word) {
  // Read as the writer spells it, in any case and with blanks around.
  const QString read = json_value_text(word).trimmed();
  return read.compare(QLatin1String(journal_operation_word(JournalOperation::Delete)),
                      Qt::CaseInsensitive) == 0
             ? JournalOperation::Delete
             : JournalOperation::Upsert;
}

void for_each_journal_event(const ReadAheadBytes& journal, SharedTexts& texts,
                            const std::function<void(std::optional<JournalEvent>&&)>& take) {
  const std::string_view all(journal.bytes().constData(),
                             static_cast<std::size_t>(journal.bytes().size()));
  // Every line but the last has the rest of the text past it, the last the read-ahead.
  for (std::size_t from = 0; from <= all.size();) {
    std::size_t end = all.find('\n', from);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(from, end - from);
    from = end + 1;
    if (blank(line)) continue;
    take(read_journal_event(line, journal.read_ahead(), texts));
  }
}

}  // namespace ledger_file_reading
