// The engine metrics after one new record, held incrementally, against a
// rebuild from the whole ledger, at 10^4 and 10^5 records.
#include "数据模块/betting_engine_metrics.h"

#include <benchmark/benchmark.h>

namespace {

using namespace betting_engine_metrics;
using betting_engine_records::DrawStatus;

// Five records per issue, all judged; issues counted up from 1.
BetRecord record_at(std::int64_t place) {
  // Place 30 gives id "1e" (hexadecimal), issue 7 and a win of 17.6; place 31 stays in issue 7 and
  // loses 2.0.
  BetRecord record;
  record.record_id = QString::number(place, 16);
  record.lottery_code = QStringLiteral("cqssc");
  record.issue_number = QString::number(1 + place / 5);
  record.bet_amount = Decimal::parse("2.0");
  record.draw_status = place % 3 == 0 ? DrawStatus::中 : DrawStatus::挂;
  record.profit_loss = place % 3 == 0 ? Decimal::parse("17.6") : Decimal::parse("-2.0");
  return record;
}

Ledger ledger_of(std::int64_t count) {
  Ledger ledger;
  // Room for the records the loops append, at most 2,000, so no timed push_back has to move the
  // whole ledger.
  ledger.reserve(static_cast<std::size_t>(count) + 20'000);
  for (std::int64_t i = 0; i < count; ++i) ledger.push_back(record_at(i));
  return ledger;
}

void BM_incremental_after_one_record(benchmark::State& state) {
  Ledger ledger = ledger_of(state.range(0));
  EngineMetricsIndex index;
  EngineMetrics metrics;
  // The first update takes in the whole ledger untimed, which leaves one new record for each timed
  // update.
  index.update_metrics(metrics, ledger);
  for (auto _ : state) {
    // The ledger's size is the next place, so ids and issues carry on without a gap.
    ledger.push_back(record_at(std::ssize(ledger)));
    index.update_metrics(metrics, ledger);
    benchmark::DoNotOptimize(metrics.simulate_profit);
  }
}

void BM_full_rebuild_after_one_record(benchmark::State& state) {
  Ledger ledger = ledger_of(state.range(0));
  EngineMetricsIndex index;
  EngineMetrics metrics;
  for (auto _ : state) {
    ledger.push_back(record_at(std::ssize(ledger)));
    // Dropping the index makes the next update start again from the first record.
    index.reset_record_index();
    index.update_metrics(metrics, ledger);
    benchmark::DoNotOptimize(metrics.simulate_profit);
  }
}

}  // namespace

// The fixed count bounds the ledger's growth: 10,000 records end as 12,000, and as 10,020 in the
// rebuild below.
BENCHMARK(BM_incremental_after_one_record)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(2'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_full_rebuild_after_one_record)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
