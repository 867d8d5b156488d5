// Speed of the K-line engine on the sizes a refresh sees: up to 10000 draws
// per chart, ten charts, indicators over the visible bars.
#include "platform/process_memory.h"
#include "数据模块/彩票K线生成器.h"
#include "数据模块/技术指标计算器.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Deterministic five-digit draws, newest first (the same generator as the
// Python baseline beside this file).
std::vector<开奖数据行> 模拟开奖(int count) {
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 10);
  };
  std::vector<开奖数据行> rows(static_cast<std::size_t>(count));
  for (int i = count - 1; i >= 0; --i) {
    开奖数据行& row = rows[static_cast<std::size_t>(i)];
    QStringList digits;
    int sum = 0, lo = 9, hi = 0;
    for (int p = 0; p < 5; ++p) {
      const int d = next();
      digits << QString::number(d);
      sum += d;
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    row.期号 = QString::number(20240000 + (count - i));
    row.开奖号码 = digits.join(u' ');
    row.和值 = sum;
    row.跨度 = hi - lo;
  }
  return rows;
}

// The program's allocator setting (main makes it first): the lists one run
// frees serve the next instead of being faulted in again.
void 按程序设置内存() {
  static const bool done = (platform::keep_freed_heap_for_reuse(), true);
  (void)done;
}

const std::vector<开奖数据行>& 万期() {
  按程序设置内存();
  static const auto rows = 模拟开奖(10000);
  return rows;
}

彩票K线列表 动能K线(int count) {
  彩票K线生成器 g;
  const auto groups = g.生成号码K线组(万期(), "bench", "号码遗漏", {3});
  auto bars = g.生成理论周期动能K线列表(*groups.查找(3), 10.0);
  bars.resize(static_cast<std::size_t>(count));
  return bars;
}

void BM_号码K线组_十个数字(benchmark::State& state) {
  彩票K线生成器 g;
  for (auto _ : state) benchmark::DoNotOptimize(g.生成号码K线组(万期(), "bench"));
}
BENCHMARK(BM_号码K线组_十个数字)->Unit(benchmark::kMillisecond);

void BM_分类K线组(benchmark::State& state) {
  彩票K线生成器 g;
  const std::vector<int> positions = {2, 3, 4};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        g.生成分类K线组(万期(), "bench", "三星形态", {"豹子", "组三", "组六"}, positions));
    benchmark::DoNotOptimize(
        g.生成分类K线组(万期(), "bench", "和值大小", {"大", "小", "单", "双"}, positions));
    benchmark::DoNotOptimize(
        g.生成分类K线组(万期(), "bench", "连号形态", {"无连", "2连", "3连"}, positions));
  }
}
BENCHMARK(BM_分类K线组)->Unit(benchmark::kMillisecond);

void BM_集合与必含与N胆配N(benchmark::State& state) {
  彩票K线生成器 g;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        g.生成号码集合K线组(万期(), "bench", {{"A", {1, 2}}, {"B", {3, 4, 5}}}));
    benchmark::DoNotOptimize(g.生成必含号码K线组(万期(), "bench", {{"C", {1, 2}}}));
    benchmark::DoNotOptimize(g.生成N胆配NK线组(万期(), "bench", {{"", {{2}, {3, 4, 5}}}}));
    benchmark::DoNotOptimize(
        g.生成组合号码包K线组(万期(), "bench", {"123", "456"}, std::vector<int>{2, 3, 4}));
  }
}
BENCHMARK(BM_集合与必含与N胆配N)->Unit(benchmark::kMillisecond);

void BM_动能与聚合(benchmark::State& state) {
  彩票K线生成器 g;
  const auto raw = *g.生成号码K线组(万期(), "bench", "号码遗漏", {3}).查找(3);
  const long long n = state.range(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.生成理论周期动能聚合K线列表(raw, 2.441943, n, "后对齐"));
  }
}
BENCHMARK(BM_动能与聚合)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_分类理论周期_五位(benchmark::State& state) {
  彩票K线生成器 g;
  const std::vector<int> five = {0, 1, 2, 3, 4};
  for (auto _ : state) {
    分类理论周期表::重置();  // measure the walk, not the table look-up
    benchmark::DoNotOptimize(g.计算分类理论周期("五星组选", "组选120", five));
  }
}
BENCHMARK(BM_分类理论周期_五位)->Unit(benchmark::kMillisecond);

void BM_分类理论周期_查表(benchmark::State& state) {
  彩票K线生成器 g;
  const std::vector<int> five = {0, 1, 2, 3, 4};
  g.计算分类理论周期("五星组选", "组选120", five);
  for (auto _ : state) benchmark::DoNotOptimize(g.计算分类理论周期("五星组选", "组选120", five));
}
BENCHMARK(BM_分类理论周期_查表);

// All eleven indicators over 4000 bars: default periods (range 0) or every
// period 300 (range 1).
void BM_十一个指标(benchmark::State& state) {
  using T = 技术指标计算器;
  const auto bars = 动能K线(4000);
  const auto closes = T::收盘价(bars);
  const bool wide = state.range(0) == 1;
  auto p = [&](int normal) { return wide ? 300 : normal; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(T::移动平均(closes, p(5)));
    benchmark::DoNotOptimize(T::ema(closes, p(12)));
    benchmark::DoNotOptimize(T::计算BOLL(closes, p(20), 2.0));
    benchmark::DoNotOptimize(T::计算BBI(closes, {p(3), p(5), p(10), p(20)}));
    benchmark::DoNotOptimize(T::计算MACD(closes, p(8), p(21), p(5)));
    benchmark::DoNotOptimize(T::计算KDJ(bars, p(9), p(3), p(3)));
    benchmark::DoNotOptimize(T::计算ADX(bars, p(14)));
    benchmark::DoNotOptimize(T::计算RSI(closes, p(6)));
    benchmark::DoNotOptimize(T::计算CCI(bars, p(14)));
    benchmark::DoNotOptimize(T::计算BIAS(closes, p(10)));
    benchmark::DoNotOptimize(T::计算SAR(bars, p(4)));
  }
}
BENCHMARK(BM_十一个指标)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The pipeline of the Python baseline: ten digit omission series over 10000
// draws, momentum with the digit cycle (as a search worker converts a
// candidate it has just built), then MACD(8, 21, 5) and BOLL(20, 2).
void BM_K线加MACD与BOLL(benchmark::State& state) {
  using T = 技术指标计算器;
  彩票K线生成器 g;
  for (auto _ : state) {
    auto groups = g.生成号码K线组(万期(), "bench");
    const double cycle = g.计算号码理论周期(std::nullopt, 万期().front().开奖号码);
    for (int digit : groups.键列表()) {
      const auto closes = T::收盘价(g.生成理论周期动能聚合K线列表(groups.取出(digit), cycle, 1));
      benchmark::DoNotOptimize(T::计算MACD(closes, 8, 21, 5));
      benchmark::DoNotOptimize(T::计算BOLL(closes, 20, 2.0));
    }
  }
}
BENCHMARK(BM_K线加MACD与BOLL)->Unit(benchmark::kMillisecond);

}  // namespace
