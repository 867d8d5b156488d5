// The execution ledger's files (the input up to the first NUL byte is the
// snapshot, the rest the journal): opening never fails, a snapshot alone
// loads what its plain parse gives, every loaded record
// comes back from its dictionary form unchanged, and what is saved again is
// what a reopened ledger loads.

#include "数据模块/betting_platforms/execution_ledger.h"
#include "common/json_file.h"
#include "fuzz/support/fuzz_support.h"

#include <QDir>

#include <map>

namespace execution_ledger_fuzz {

BettingExecutionLedgerOptions options(const QString& folder) {
  BettingExecutionLedgerOptions result;
  result.file_path = QDir(folder).filePath(QStringLiteral("platform_execution_ledger.json"));
  result.incremental_journal = true;
  result.archive_terminal_records = false;
  result.lock_timeout_seconds = 1.0;
  return result;
}

// The snapshot's records as the plain parse and from_dict give them, a
// repeated id replacing the earlier record in place.
std::vector<BettingExecutionLedgerRecord> plain_records(const QByteArray& snapshot) {
  std::vector<BettingExecutionLedgerRecord> out;
  const auto parsed = json_file::parse(snapshot);
  if (!parsed || !parsed->is_object() || !parsed->contains("records")) return out;
  const PlatformJson& list = (*parsed)["records"];
  if (!list.is_array()) return out;
  std::map<QString, std::size_t> at;
  for (const PlatformJson& item : list) {
    if (!item.is_object()) continue;
    BettingExecutionLedgerRecord record = BettingExecutionLedgerRecord::from_dict(item);
    if (record.execution_id.isEmpty()) continue;
    if (const auto found = at.find(record.execution_id); found != at.end()) {
      out[found->second] = std::move(record);
    } else {
      at.emplace(record.execution_id, out.size());
      out.push_back(std::move(record));
    }
  }
  return out;
}

}  // namespace execution_ledger_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  using execution_ledger_fuzz::options;
  static const QString folder = prepare() + QStringLiteral("/ledger");
  QDir(folder).removeRecursively();
  require(QDir().mkpath(folder), "cannot make the ledger folder");
  const QByteArray input = bytes(data, size);
  const qsizetype split = input.indexOf('\0');
  BettingExecutionLedger ledger(options(folder));
  write_file(ledger.snapshot_path(), split < 0 ? input : input.left(split));
  write_file(ledger.journal_path(), split < 0 ? QByteArray() : input.mid(split + 1));

  const std::vector<BettingExecutionLedgerRecord> records = ledger.load_records();
  if (split < 0) {
    require(records == execution_ledger_fuzz::plain_records(input),
            "the snapshot loads other records than its plain parse gives");
  }
  for (const BettingExecutionLedgerRecord& record : records) {
    require(!record.execution_id.isEmpty(), "a record without an execution id");
    require(BettingExecutionLedgerRecord::from_dict(record.to_dict()) == record,
            "a record changes through its dictionary form");
  }
  ledger.save_records(records);
  BettingExecutionLedger reopened(options(folder));
  require(reopened.load_records() == records, "a reopened ledger loads other records");
  return 0;
}
