// Speed of the rule scorer on the largest group a refresh sees: ten charts of
// 10000 bars. The Python baseline beside this file times one dimension
// (多周期一致性) on the same hit sequences.
#include "platform/process_memory.h"
#include "十图万期K线.h"
#include "数据模块/VelquaAI规则评分器.h"
#include "数据模块/VelquaAI规则评分维度.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

VelquaAI评分参数 周期参数(double period) {
  VelquaAI评分参数 args;
  for (int c = 0; c < 10; ++c) args.理论周期映射[c] = period;
  return args;
}

double 参数周期(std::int64_t arg) { return arg == 10 ? 1.0 / (1.0 - 0.9) : double(arg); }

// The first call of the process, on its own: the group and the scorer are
// ready, so what it costs beyond a steady call is the process's first touch
// of the memory the call needs (a few hundred page faults since the scoring
// windows are views; the copies they were cost ~12k). Registered first so
// that it runs first.
void BM_生成推荐结果_进程首次调用(benchmark::State& state) {
  platform::keep_freed_heap_for_reuse();  // as main sets it
  const auto& group = 十图万期();
  const auto args = 周期参数(参数周期(state.range(0)));
  VelquaAI规则评分器 scorer({}, std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置()));
  for (auto _ : state) benchmark::DoNotOptimize(scorer.生成推荐结果(group, args));
}
BENCHMARK(BM_生成推荐结果_进程首次调用)
    ->Arg(1000)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// Steady state: warm-up calls first, so the figure is what every later
// refresh pays. Arg 10: the one-digit chart (windows 60/180/480); arg 1000:
// a rare target, whose windows reach 6000/10000/10000 and whose indicator
// periods reach 5000.
void BM_生成推荐结果_十图万期(benchmark::State& state) {
  platform::keep_freed_heap_for_reuse();  // as main sets it
  const auto& group = 十图万期();
  const auto args = 周期参数(参数周期(state.range(0)));
  VelquaAI规则评分器 scorer({}, std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置()));
  for (auto _ : state) benchmark::DoNotOptimize(scorer.生成推荐结果(group, args));
}
BENCHMARK(BM_生成推荐结果_十图万期)
    ->Arg(10)
    ->Arg(1000)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);

// The baseline's formula: 多周期一致性 on ten 10000-issue hit sequences.
void BM_多周期一致性_十图(benchmark::State& state) {
  std::vector<std::vector<char>> hits;
  for (const auto& [label, bars] : 十图万期()) {
    auto& h = hits.emplace_back();
    for (const auto& bar : bars) h.push_back(bar.value == 0.0);
  }
  const double period = double(state.range(0));
  for (auto _ : state) {
    for (const auto& h : hits) {
      benchmark::DoNotOptimize(VelquaAI规则维度::评分多周期一致性(h, period));
    }
  }
}
BENCHMARK(BM_多周期一致性_十图)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
