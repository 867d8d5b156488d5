// Statistics, sorting and dan-group computations that run on every page
// refresh, over a 10000-draw window of a five-digit lottery.
#include "数据模块/hot_cold_sorting_service.h"
#include "数据模块/omission_sorting_service.h"
#include "数据模块/冷热遗漏分析服务.h"
#include "数据模块/缓存工具.h"
#include "数据模块/胆组排序分析服务.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The same draws as 冷热遗漏_baseline.py: a 32-bit LCG, one digit per step.
std::vector<桌面开奖记录行> make_draws(int count) {
  // Fixed seed, so each run builds identical rows and timings stay comparable between runs.
  std::uint32_t state = 12345;
  std::vector<桌面开奖记录行> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    桌面开奖记录行 row;
    // Numbers fall as the index rises, so the newest draw comes first: with count 10000, row 0
    // gets 20240010000 and the last row 20240000001. The LL suffix keeps the sum in 64 bits.
    row.期号 = QString::number(20240000000LL + count - i);
    QStringList digits;
    for (int d = 0; d < 5; ++d) {
      // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed type would
      // overflow. The state carries over from row to row.
      state = state * 1103515245U + 12345U;
      // The digit comes from the upper 16 bits because the low bits of a power-of-two LCG repeat
      // quickly. The first step gives state 3554416254, shifted to 54236, so the first digit is 6.
      const int digit = static_cast<int>((state >> 16) % 10);
      digits.append(QString::number(digit));
      row.和值 += digit;
    }
    row.开奖号码 = digits.join(QLatin1Char(' '));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Built on the first call and returned by reference, so the benchmarks share one window without
// copying it.
const std::vector<桌面开奖记录行>& draws() {
  static const std::vector<桌面开奖记录行> rows = make_draws(10000);
  return rows;
}

const std::vector<宽松数值> kAllPositions = {0, 1, 2, 3, 4};

void BM_冷热分析(benchmark::State& state) {
  const 冷热遗漏分析服务 service;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        service.计算冷热分析(draws(), 10000, 0, kAllPositions, 5, 冷热排序方式::按热度));
  }
}
BENCHMARK(BM_冷热分析)->Unit(benchmark::kMicrosecond);

void BM_遗漏分析(benchmark::State& state) {
  const 冷热遗漏分析服务 service;
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.计算遗漏分析(draws(), 10000, 0, kAllPositions, 5));
  }
}
BENCHMARK(BM_遗漏分析)->Unit(benchmark::kMicrosecond);

// The pair the Python baseline times together.
void BM_冷热加遗漏分析(benchmark::State& state) {
  const 冷热遗漏分析服务 service;
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.计算冷热分析(draws(), 10000, 0, kAllPositions, 5));
    benchmark::DoNotOptimize(service.计算遗漏分析(draws(), 10000, 0, kAllPositions, 5));
  }
}
BENCHMARK(BM_冷热加遗漏分析)->Unit(benchmark::kMicrosecond);

void BM_冷热排序三星(benchmark::State& state) {
  const HotColdSortingService service;
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.calculate_hot_cold_sorting(draws(), 3, 5, 10000));
  }
}
BENCHMARK(BM_冷热排序三星)->Unit(benchmark::kMicrosecond);

void BM_遗漏排序三星(benchmark::State& state) {
  const OmissionSortingService service;
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.calculate_omission_sorting(draws(), 3, 5, 10000));
  }
}
BENCHMARK(BM_遗漏排序三星)->Unit(benchmark::kMicrosecond);

void BM_冷热三星按序号取号(benchmark::State& state) {
  const HotColdSortingService service;
  // Sorted once ahead of the loop, so only the selection by rank is timed.
  const auto result = service.calculate_hot_cold_sorting(draws(), 3, 5, 10000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        service.select_numbers_by_rank(result, QStringLiteral("0-99999999999"), {"前三", "任选"}));
  }
}
BENCHMARK(BM_冷热三星按序号取号)->Unit(benchmark::kMicrosecond);

void BM_胆组排序(benchmark::State& state) {
  const 胆组排序分析服务 service;
  // The request is built outside the timed loop; only the group size changes, taken from the
  // benchmark argument, 1 to 9.
  const 胆组排序请求 request{.星级 = 5,
                             .胆组大小 = static_cast<int>(state.range(0)),
                             .位置索引列表 = kAllPositions,
                             .统计期数 = 10000,
                             .显示期数 = 500,
                             .最近期数 = 50,
                             .延迟期数 = 0,
                             .号码位数 = 5,
                             .记重 = true,
                             .排序方式 = QStringLiteral("按连中最多排序"),
                             .显示组数 = 300};
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.计算胆组排序(draws(), request));
  }
}
BENCHMARK(BM_胆组排序)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

void BM_LRU读写(benchmark::State& state) {
  // Static, so the threads of a run contend for one cache, and its contents carry over into later
  // runs.
  static LRUCache<int, int> cache(12, 300);
  // Staggers the threads' starting keys: with four threads they begin at 0, 7, 14 and 21.
  int i = static_cast<int>(state.thread_index()) * 7;
  for (auto _ : state) {
    cache.put(i % 24, i);
    // Reads five keys ahead of the write, a key this thread last put 19 steps earlier: at i = 19
    // it writes key 19 and reads key 0.
    benchmark::DoNotOptimize(cache.get((i + 5) % 24));
    ++i;
  }
}
// Wall-clock time counts the time threads spend blocked on each other, which CPU time would leave
// out.
BENCHMARK(BM_LRU读写)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
