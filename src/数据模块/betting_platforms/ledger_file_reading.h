#pragma once

#include "数据模块/betting_platforms/ledger_files.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_platforms/platform_records.h"

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// The ledger's files read into exactly the values json_file::parse gives:
// the fast parser takes the text it reads the same, the full parse the rest.
namespace ledger_file_reading {

// The texts of one load's records: a text met again (a platform, a rule, a
// time, a note repeated from record to record) is mostly the string read
// before, shared. One per load and thread; of a fixed size.
class SharedTexts {
 public:
  SharedTexts();
  ~SharedTexts();
  SharedTexts(const SharedTexts&) = delete;
  SharedTexts& operator=(const SharedTexts&) = delete;
  // QString::fromUtf8 of `utf8`.
  QString of(std::string_view utf8);

 private:
  struct Table;
  std::unique_ptr<Table> m_table;
};

// One file or journal line; no value for bad JSON or too deep nesting.
std::optional<PlatformJson> parse(const QByteArray& text);

// Hands each object of the snapshot's "records" list to `take` in order, read
// by BettingExecutionLedgerRecord::from_dict (anything else in the list is
// skipped, a missing list is empty); false when the text is no JSON object.
// `take` runs while this thread's fast parser holds the text, so it parses
// nothing itself. `expect`, when given, first hears the list's length. A
// text with its read-ahead is parsed without a copy.
bool for_each_snapshot_record(const ReadAheadBytes& text, SharedTexts& texts,
                              const std::function<void(BettingExecutionLedgerRecord&&)>& take,
                              const std::function<void(std::size_t)>& expect = {});

// What a journal line does, by its "operation" word.
enum class JournalOperation { Upsert, Delete };
// The word a line is written with.
const char* journal_operation_word(JournalOperation operation);
// The word as read: "delete" in any case with blanks around deletes; any
// other word, or none, stores the line's record.
JournalOperation journal_operation_of(const PlatformJson& word);

// One line of the journal: the members its replay looks at (a repeated key
// the later one), and its "record" read as a snapshot's record when it is an
// object.
struct JournalEvent {
  JournalOperation operation = JournalOperation::Upsert;
  std::optional<PlatformJson> execution_id;
  std::optional<BettingExecutionLedgerRecord> record;
};
// Each line of the journal in order, blank ones skipped: its event, or none
// for a line that is no JSON object. A text with its read-ahead is parsed
// line by line in place, without a copy.
void for_each_journal_event(const ReadAheadBytes& journal, SharedTexts& texts,
                            const std::function<void(std::optional<JournalEvent>&&)>& take);

}  // namespace ledger_file_reading
