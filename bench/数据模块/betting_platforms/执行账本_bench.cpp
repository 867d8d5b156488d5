// The execution ledger on 1,000, 10,000 and 100,000 hot records: one append
// (duplicate check and a journal line forced to the disk, never a rewrite of
// the snapshot), one batch of 20 order-sync updates written as one journal
// append, and a reload of snapshot and journal by a new ledger object.
// 执行账本_baseline.py does the same on the same file format. The floor is
// the journal append's file work alone in plain POSIX calls (open, look at
// the last byte, write the lines, fsync, close) for the bytes of one append
// and of one batch.

#include "数据模块/betting_platforms/execution_ledger.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <memory>
#include <string>
#include <utility>

namespace {

QString hot_id(int i) {
  return QStringLiteral("exec_20260101000000_%1").arg(i, 8, 16, QLatin1Char('0'));
}

BettingExecutionLedgerRecord hot_record(int i,
                                        LedgerStatus status = LedgerStatus::AcceptedWaitDraw) {
  BettingExecutionLedgerRecord r;
  r.execution_id = hot_id(i);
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
  int next = 0;         // the next record appended
  int round = 0;        // batches run
  bool synced = false;  // the reload's journal written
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

// One ledger per benchmark and size, kept while that benchmark runs: Google
// Benchmark calls it several times while it settles the iteration count, and
// a ledger of 100,000 records takes seconds to make. Only one lives at a
// time, so no benchmark runs beside another's heap.
Ledger& ledger_of(const char* name, int hot) {
  static std::pair<std::string, int> made_for;
  static std::unique_ptr<Ledger> made;
  if (!made || made_for != std::pair<std::string, int>(name, hot)) {
    made.reset();
    made = std::make_unique<Ledger>(hot);
    made_for = {name, hot};
  }
  return *made;
}

void ledger_sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void BM_LedgerAppend(benchmark::State& state) {
  const int hot = int(state.range(0));
  Ledger& fixture = ledger_of("append", hot);
  if (fixture.next == 0) {
    // The first append after a load makes the key index: not measured.
    fixture.next = hot;
    fixture.ledger->append_record(hot_record(fixture.next++, LedgerStatus::Prechecked));
  }
  for (auto _ : state) {
    auto result =
        fixture.ledger->append_record(hot_record(fixture.next++, LedgerStatus::Prechecked));
    if (!result.success) state.SkipWithError("append refused");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LedgerAppend)->Apply(ledger_sizes);

#ifndef _WIN32
// The file work of one journal append and nothing else, for the bytes one
// append (one record) or one batch of 20 (20 updated records) writes.
void BM_JournalAppendFloor(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("floor.journal.jsonl").toStdString();
  std::string lines(std::size_t(state.range(0)), 'x');
  lines.back() = '\n';
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    struct stat info {};
    ::fstat(fd, &info);
    char last = 0;
    if (info.st_size > 0) benchmark::DoNotOptimize(::pread(fd, &last, 1, info.st_size - 1));
    benchmark::DoNotOptimize(::pwrite(fd, lines.data(), lines.size(), info.st_size));
    ::fsync(fd);
    ::close(fd);
  }
}
BENCHMARK(BM_JournalAppendFloor)->Arg(1262)->Arg(33260)->Unit(benchmark::kMillisecond);
#endif

void BM_LedgerBatchUpdate(benchmark::State& state) {
  const int hot = int(state.range(0));
  Ledger& fixture = ledger_of("batch", hot);
  int& round = fixture.round;
  for (auto _ : state) {
    fixture.ledger->batch_update([&] {
      for (int i = 0; i < 20; ++i) {
        // Each pass over the ledger gives another of five reasons: every
        // update changes its record, and the notes stop growing however
        // many rounds run, as in the baseline.
        const int n = round * 20 + i;
        fixture.ledger->mark_order_sync_pending(hot_id(n % hot),
                                                QStringLiteral("同步 %1").arg(n / hot % 5));
      }
    });
    ++round;
  }
}
BENCHMARK(BM_LedgerBatchUpdate)->Apply(ledger_sizes);

void BM_LedgerReload(benchmark::State& state) {
  const int hot = int(state.range(0));
  Ledger& fixture = ledger_of("reload", hot);
  for (int i = 0; !fixture.synced && i < 100; ++i) {
    fixture.ledger->mark_order_sync_pending(hot_id(i), QStringLiteral("同步"));
  }
  fixture.synced = true;
  BettingExecutionLedgerOptions options;
  options.file_path = fixture.ledger->snapshot_path();
  options.incremental_journal = true;
  for (auto _ : state) {
    // A new ledger's first read, as the program's callers read it (no copy),
    // and the records let go with the ledger, as the baseline's list is.
    BettingExecutionLedger fresh(options);
    fresh.read_records([](const std::vector<BettingExecutionLedgerRecord>& records) {
      benchmark::DoNotOptimize(records.data());
    });
  }
}
BENCHMARK(BM_LedgerReload)->Apply(ledger_sizes);

}  // namespace
