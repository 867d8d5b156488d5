// The execution ledger on 1,000, 10,000 and 100,000 hot records: one append
// (duplicate check and a journal line forced to the disk, never a rewrite of
// the snapshot), one batch of 20 order-sync updates written as one journal
// append, and a reload of snapshot and journal by a new ledger object.
// 执行账本_baseline.py does the same on the same file format. The floor is
// the append's file work alone in plain POSIX calls: open, look at the last
// byte, write one line, fsync, close.

#include "数据模块/betting_platforms/execution_ledger.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <map>
#include <memory>
#include <string>

namespace {

BettingExecutionLedgerRecord hot_record(int i,
                                        LedgerStatus status = LedgerStatus::AcceptedWaitDraw) {
  BettingExecutionLedgerRecord r;
  r.execution_id = QStringLiteral("exec_20260101000000_%1").arg(i, 8, 16, QLatin1Char('0'));
  r.scheme_id = QStringLiteral("scheme-%1").arg(i % 40);
  r.scheme_name = QStringLiteral("方案%1").arg(i % 40);
  r.platform_id = "blueprint";
  r.platform_name = "蓝图平台";
  r.game_id = "g1";
  r.rule_id = "r1";
  r.issue_no = QString::number(20260101000 + i);
  r.mode = LedgerMode::Real;
  r.status = status;
  r.query_status = ledger_status_word(status);
  r.zhushu = 10;
  r.amount_text = "2";
  r.platform_order_digest = "0123456789abcdef";
  r.platform_order_hint = "ab***yz";
  r.precheck_messages = {"订单草稿预审通过。", "平台写请求即将发起，回执返回前订单状态未知。"};
  r.created_at = r.updated_at = "2026-01-01T10:00:00";
  r.redacted_platform_summary = {
      {"issue_ready", true},
      {"submit_in_flight", {{"request_state", "returned_success"}}},
      {"manual_review", {{"required", false}, {"source", "submit_attempt"}}}};
  return r;
}

struct Ledger {
  QTemporaryDir dir;
  std::unique_ptr<BettingExecutionLedger> ledger;
  explicit Ledger(int hot) {
    BettingExecutionLedgerOptions options;
    options.file_path = QDir(dir.path()).filePath("platform_execution_ledger.json");
    options.incremental_journal = true;
    options.archive_terminal_records = false;
    // The snapshot as compaction leaves it, then a journal of changes.
    BettingExecutionLedgerOptions full = options;
    full.incremental_journal = false;
    std::vector<BettingExecutionLedgerRecord> records;
    for (int i = 0; i < hot; ++i) records.push_back(hot_record(i));
    BettingExecutionLedger(full).save_records(records);
    ledger = std::make_unique<BettingExecutionLedger>(options);
    ledger->load_records();
  }
};

// One ledger of each size for the whole run: Google Benchmark calls a
// benchmark several times while it settles the iteration count, and a
// ledger of 100,000 records takes seconds to make.
Ledger& ledger_of(const char* name, int hot) {
  static std::map<std::pair<std::string, int>, std::unique_ptr<Ledger>> made;
  auto& slot = made[{name, hot}];
  if (!slot) slot = std::make_unique<Ledger>(hot);
  return *slot;
}

void ledger_sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void BM_LedgerAppend(benchmark::State& state) {
  const int hot = int(state.range(0));
  Ledger& fixture = ledger_of("append", hot);
  static std::map<int, int> next;
  if (next[hot] == 0) {
    // The first append after a load makes the key index: not measured.
    next[hot] = hot;
    fixture.ledger->append_record(hot_record(next[hot]++, LedgerStatus::Prechecked));
  }
  for (auto _ : state) {
    auto result = fixture.ledger->append_record(hot_record(next[hot]++, LedgerStatus::Prechecked));
    if (!result.success) state.SkipWithError("append refused");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LedgerAppend)->Apply(ledger_sizes);

#ifndef _WIN32
// The file work of one append and nothing else.
void BM_JournalAppendFloor(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("floor.journal.jsonl").toStdString();
  // A line as long as an append writes.
  std::string line(1400, 'x');
  line.back() = '\n';
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    struct stat info {};
    ::fstat(fd, &info);
    char last = 0;
    if (info.st_size > 0) benchmark::DoNotOptimize(::pread(fd, &last, 1, info.st_size - 1));
    benchmark::DoNotOptimize(::pwrite(fd, line.data(), line.size(), info.st_size));
    ::fsync(fd);
    ::close(fd);
  }
}
BENCHMARK(BM_JournalAppendFloor)->Unit(benchmark::kMillisecond);
#endif

void BM_LedgerBatchUpdate(benchmark::State& state) {
  const int hot = int(state.range(0));
  Ledger& fixture = ledger_of("batch", hot);
  static std::map<int, int> rounds;
  int& round = rounds[hot];
  for (auto _ : state) {
    fixture.ledger->batch_update([&] {
      for (int i = 0; i < 20; ++i) {
        fixture.ledger->mark_order_sync_pending(hot_record((round * 20 + i) % hot).execution_id,
                                                QStringLiteral("同步 %1").arg(round));
      }
    });
    ++round;
  }
}
BENCHMARK(BM_LedgerBatchUpdate)->Apply(ledger_sizes);

void BM_LedgerReload(benchmark::State& state) {
  const int hot = int(state.range(0));
  Ledger& fixture = ledger_of("reload", hot);
  static std::map<int, bool> synced;
  for (int i = 0; !synced[hot] && i < 100; ++i) {
    fixture.ledger->mark_order_sync_pending(hot_record(i).execution_id, QStringLiteral("同步"));
  }
  synced[hot] = true;
  BettingExecutionLedgerOptions options;
  options.file_path = fixture.ledger->snapshot_path();
  options.incremental_journal = true;
  for (auto _ : state) {
    BettingExecutionLedger fresh(options);
    benchmark::DoNotOptimize(fresh.load_records());
  }
}
BENCHMARK(BM_LedgerReload)->Apply(ledger_sizes);

}  // namespace
