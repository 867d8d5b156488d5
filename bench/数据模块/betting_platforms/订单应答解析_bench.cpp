// An order query's 1 MB answer read into order summaries: the body parsed,
// then each row's id, issue, game, rule, status, amounts and cancel
// permission found by the names the platforms use for them. No network: the
// reading alone, which the order query over loopback
// (平台脱敏与测速_bench.cpp) includes.
// Python baseline: 订单应答解析_baseline.py.

#include "订单应答样本.h"

#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_transport.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray order_answer_text() {
  return QByteArray::fromStdString(订单应答样本::order_answer().dump());
}

void BM_ReadOrderAnswer1MB(benchmark::State& state) {
  const QByteArray body = order_answer_text();
  qsizetype orders = 0;
  for (auto _ : state) {
    const PlatformOrderQuerySnapshot snapshot =
        parse_order_query_snapshot(parse_platform_body(body), QStringLiteral("blueprint"));
    orders = snapshot.records.size();
    benchmark::DoNotOptimize(snapshot.records.data());
  }
  state.counters["orders"] = double(orders);
  state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ReadOrderAnswer1MB)->Unit(benchmark::kMillisecond);

// The summaries alone, from the answer already parsed.
void BM_SummariseOrderAnswer1MB(benchmark::State& state) {
  const PlatformJson answer = parse_platform_body(order_answer_text());
  for (auto _ : state) {
    const PlatformOrderQuerySnapshot snapshot =
        parse_order_query_snapshot(answer, QStringLiteral("blueprint"));
    benchmark::DoNotOptimize(snapshot.records.data());
  }
}
BENCHMARK(BM_SummariseOrderAnswer1MB)->Unit(benchmark::kMillisecond);

}  // namespace
