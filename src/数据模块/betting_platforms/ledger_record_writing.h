#pragma once

#include "数据模块/betting_platforms/ledger_record.h"

#include <string>

// The ledger's files written straight from the typed records into one
// buffer, without a JSON tree per record: the bytes are those of the
// record's to_dict() dumped compact (json_compact's writing), which stored
// files and older builds read.
namespace ledger_record_writing {

// The record's persisted form: its 36 fields in order.
void append_record(std::string& out, const BettingExecutionLedgerRecord& record);

}  // namespace ledger_record_writing
