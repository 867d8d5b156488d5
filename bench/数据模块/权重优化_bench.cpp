// One weight optimisation over the largest group a refresh sees: ten digit
// charts of 10000 draws, the six built-in candidates, with the background
// task's settings (warm-up 80, window 400, observation 1). Arg 1 is the full
// back-test the weight-candidate task runs (every cut point), arg 0 the
// sampled run of at most 240 points. The second argument 1 scores the points
// in one pass on the calling thread, 0 on the pool (the product's way).
#include "十图万期K线.h"
#include "数据模块/VelquaAI权重优化器.h"

#include <benchmark/benchmark.h>

namespace {

void BM_优化当前图组_十图万期(benchmark::State& state) {
  const auto& group = 十图万期();
  VelquaAI权重优化参数 args;
  for (int c = 0; c < 10; ++c) args.理论周期映射[c] = 1.0 / (1.0 - 0.9);
  args.完整回测 = state.range(0) != 0;
  args.最多分段数 = static_cast<int>(state.range(1));
  const VelquaAI权重优化器 optimiser(
      {}, std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置()));
  for (auto _ : state) benchmark::DoNotOptimize(optimiser.优化当前图组(group, args));
}
BENCHMARK(BM_优化当前图组_十图万期)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_优化当前图组_十图万期)->Args({1, 0})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
