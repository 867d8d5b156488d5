#pragma once

#include "数据模块/betting_platforms/ledger_record.h"

#include <QString>

#include <string>
#include <string_view>

// The ledger's files written straight from the typed records into one
// buffer, without a JSON tree per record: the bytes are those of the
// record's to_dict() dumped compact (no blanks, UTF-8 kept as it is, the
// control characters escaped, invalid UTF-8 replaced), which stored files
// and older builds read.
namespace ledger_record_writing {

// A JSON string of `text`.
void append_text(std::string& out, const QString& text);
void append_text(std::string& out, std::string_view utf8);
// Any value of a record's summary.
void append_value(std::string& out, const PlatformJson& value);
// The record's persisted form: its 36 fields in order.
void append_record(std::string& out, const BettingExecutionLedgerRecord& record);

}  // namespace ledger_record_writing
