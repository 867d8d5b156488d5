// One direct-single order of 10,000 five-digit numbers made ready for the
// GraphQL platforms: the numbers split and checked, then compressed into the
// "betarr:" prefix tree, and the whole AddLotteryOrderInputObj built.
// Python baseline: GraphQL订单编码_baseline.py.

#include "数据模块/betting_platforms/graphql_orders.h"

#include <benchmark/benchmark.h>

namespace graphql_order_bench {

// 10,000 distinct five-digit numbers in a scattered order, blank-separated.
QString ten_thousand_numbers() {
  QStringList numbers;
  for (int i = 0; i < 10000; ++i) {
    numbers << QStringLiteral("%1").arg((i * 7919) % 100000, 5, 10, QLatin1Char('0'));
  }
  return numbers.join(QLatin1Char(' '));
}

void BM_EncodeDirectSingle10000(benchmark::State& state) {
  const QString numbers = ten_thousand_numbers();
  for (auto _ : state) {
    benchmark::DoNotOptimize(encode_graphql_bet_info(QStringLiteral("2"), numbers));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EncodeDirectSingle10000)->Unit(benchmark::kMillisecond);

void BM_CompressBetarr10000(benchmark::State& state) {
  const QStringList numbers = ten_thousand_numbers().split(QLatin1Char(' '));
  for (auto _ : state) {
    benchmark::DoNotOptimize(compress_betarr(numbers));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CompressBetarr10000)->Unit(benchmark::kMillisecond);

void BM_BuildOrder10000(benchmark::State& state) {
  PlatformOrderDraft draft;
  draft.game_id = QStringLiteral("376");
  PlatformOrderItemDraft item;
  item.rule_id = QStringLiteral("2");
  item.bet_number = ten_thousand_numbers();
  item.money_unit_label = QStringLiteral("2元");
  draft.items = {item};
  for (auto _ : state) {
    benchmark::DoNotOptimize(build_graphql_orders(QStringLiteral("ruifeng"), draft, "88123"));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_BuildOrder10000)->Unit(benchmark::kMillisecond);

}  // namespace graphql_order_bench
