// The execution ledger on 3,000 hot records: one append (duplicate check and
// a journal line forced to the disk, never a rewrite of the snapshot), one
// batch of 20 order-sync updates written as one journal append, and a reload
// of snapshot and journal by a new ledger object. 执行账本_baseline.py does
// the same on the same file format.

#include "数据模块/betting_platforms/execution_ledger.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kHot = 3000;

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
  Ledger() {
    BettingExecutionLedgerOptions options;
    options.file_path = QDir(dir.path()).filePath("platform_execution_ledger.json");
    options.incremental_journal = true;
    options.archive_terminal_records = false;
    // The snapshot as compaction leaves it, then a journal of changes.
    BettingExecutionLedgerOptions full = options;
    full.incremental_journal = false;
    std::vector<BettingExecutionLedgerRecord> records;
    for (int i = 0; i < kHot; ++i) records.push_back(hot_record(i));
    BettingExecutionLedger(full).save_records(records);
    ledger = std::make_unique<BettingExecutionLedger>(options);
    ledger->load_records();
  }
};

void BM_LedgerAppend(benchmark::State& state) {
  Ledger fixture;
  int next = kHot;
  for (auto _ : state) {
    auto result = fixture.ledger->append_record(hot_record(next++, LedgerStatus::Prechecked));
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LedgerAppend)->Unit(benchmark::kMillisecond);

void BM_LedgerBatchUpdate(benchmark::State& state) {
  Ledger fixture;
  int round = 0;
  for (auto _ : state) {
    fixture.ledger->batch_update([&] {
      for (int i = 0; i < 20; ++i) {
        fixture.ledger->mark_order_sync_pending(hot_record((round * 20 + i) % kHot).execution_id,
                                                QStringLiteral("同步 %1").arg(round));
      }
    });
    ++round;
  }
}
BENCHMARK(BM_LedgerBatchUpdate)->Unit(benchmark::kMillisecond);

void BM_LedgerReload(benchmark::State& state) {
  Ledger fixture;
  for (int i = 0; i < 100; ++i) {
    fixture.ledger->mark_order_sync_pending(hot_record(i).execution_id, QStringLiteral("同步"));
  }
  BettingExecutionLedgerOptions options;
  options.file_path = fixture.ledger->snapshot_path();
  options.incremental_journal = true;
  for (auto _ : state) {
    BettingExecutionLedger fresh(options);
    benchmark::DoNotOptimize(fresh.load_records());
  }
}
BENCHMARK(BM_LedgerReload)->Unit(benchmark::kMillisecond);

}  // namespace
