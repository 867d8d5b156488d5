// redact_payload on a 1 MB order answer (kept, and given up), the order
// query that reads such an answer from the loopback platform fake, a
// read-only request of it keeping the redacted copy beside the answer or
// instead of it, and ten lines probed at once against the fake (one of them
// slow): the measurement should take about as long as the slowest line, not
// the sum.
// Python baseline: 平台脱敏与测速_baseline.py.

#include "仿真蓝图平台.h"
#include "订单应答样本.h"

#include "common/json_file.h"
#include "common/敏感信息脱敏.h"
#include "fakes/投注平台仿真.h"
#include "数据模块/betting_platforms/platform_adapter.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RedactOrderAnswer1MB(benchmark::State& state) {
  const PlatformJson answer = 订单应答样本::order_answer();
  const QStringList secrets = {"Bearer live-token-123", "sid=abc999"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(redact_payload(answer, secrets));
  }
  state.SetBytesProcessed(state.iterations() * qint64(answer.dump().size()));
}
BENCHMARK(BM_RedactOrderAnswer1MB)->Unit(benchmark::kMillisecond);

// An answer the caller gives up (as the read-only request does with its
// body), redacted in place. The copy it starts from is made and freed with
// the clock stopped.
void BM_RedactOwnedOrderAnswer1MB(benchmark::State& state) {
  const PlatformJson answer = 订单应答样本::order_answer();
  const QStringList secrets = {"Bearer live-token-123", "sid=abc999"};
  for (auto _ : state) {
    state.PauseTiming();
    PlatformJson owned = answer;
    state.ResumeTiming();
    PlatformJson redacted = redact_payload(std::move(owned), secrets);
    benchmark::DoNotOptimize(redacted);
    state.PauseTiming();
    redacted = nullptr;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * qint64(answer.dump().size()));
}
BENCHMARK(BM_RedactOwnedOrderAnswer1MB)->Unit(benchmark::kMillisecond);

// The floor under any redaction that returns a new tree: copying the answer
// and freeing the copy.
void BM_CopyOrderAnswer1MB(benchmark::State& state) {
  const PlatformJson answer = 订单应答样本::order_answer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlatformJson(answer));
  }
}
BENCHMARK(BM_CopyOrderAnswer1MB)->Unit(benchmark::kMillisecond);

// The order query of a logged-in account whose platform answers with the
// 1 MB order list, over loopback: the request, the answer read and parsed,
// and the orders taken from it. The list is only parsed, so the read keeps
// no redacted copy of it.
void BM_QueryOrders1MBAnswer(benchmark::State& state) {
  仿真蓝图平台 platform;
  platform.fake.设置应答("/api/log/bets", 订单应答样本::order_answer());
  PlatformOrderQuery query;
  query.line_id = QStringLiteral("l0");
  qsizetype orders = 0;
  for (auto _ : state) {
    const PlatformOrderQuerySnapshot snapshot = platform.adapter->query_orders(query);
    orders = snapshot.records.size();
    benchmark::DoNotOptimize(snapshot.records.data());
  }
  state.counters["orders"] = double(orders);
}
BENCHMARK(BM_QueryOrders1MBAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

// A read-only request of the 1 MB answer over loopback, its redacted copy
// kept beside the answer (instead:0) or taken instead of the answer
// (instead:1, as the current issue, the draw log and the rule catalog take
// theirs): the difference is the copy the kept one makes.
void BM_ReadonlyRead1MBAnswer(benchmark::State& state) {
  仿真蓝图平台 platform;
  platform.fake.设置应答("/api/log/bets", 订单应答样本::order_answer());
  PlatformReadonlyRequest request;
  request.endpoint = QStringLiteral("/log/bets");
  request.line_id = QStringLiteral("l0");
  request.redacted_copy =
      state.range(0) == 0 ? ReadonlyRedactedCopy::Always : ReadonlyRedactedCopy::Instead;
  for (auto _ : state) {
    const PlatformOperationResult result = platform.adapter->readonly_request(request);
    benchmark::DoNotOptimize(result.redacted_data.size());
  }
}
BENCHMARK(BM_ReadonlyRead1MBAnswer)
    ->ArgName("instead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Ten lines, line 0 answering after 200 ms: wall time ≈ 200 ms, not 10 × it.
void BM_ProbeTenLinesAtOnce(benchmark::State& state) {
  投注平台仿真 fake(10);
  fake.设置线路模式(0, 投注平台仿真::线路模式::缓慢, 200);
  PlatformProfile profile;
  profile.platform_id = "blueprint";
  for (int i = 0; i < fake.线路数(); ++i) {
    profile.lines.push_back({QStringLiteral("l%1").arg(i),
                             QStringLiteral("线路%1").arg(i),
                             fake.地址(i) + "/",
                             fake.地址(i) + "/api",
                             {}});
  }
  PlatformAdapter adapter(profile);
  LineLatencyRequest request;
  request.force_refresh = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(adapter.measure_line_latency(request));
  }
}
BENCHMARK(BM_ProbeTenLinesAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
