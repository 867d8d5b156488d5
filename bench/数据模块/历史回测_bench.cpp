// Speed of the history back-test on the largest group a refresh sees: ten
// digit charts of 10000 draws, 400 cut points, lengths 1, 3, 5 and the main
// length 10. The Python baseline beside this file times the per-cut
// statistics alone on the same draws, as BM_单图复核_十图万期 does; the whole
// back-test also holds the one rule-scoring pass (BM_生成推荐结果_十图万期/10).
#include "十图万期K线.h"
#include "数据模块/VelquaAI历史回测器.h"

#include <benchmark/benchmark.h>

namespace {

// Arg 10000: the refresh's scoring window; arg 30: the smallest window, so
// that the figure is nearly the review alone, the part the baseline times.
void BM_回测当前图组_十图万期(benchmark::State& state) {
  const auto& group = 十图万期();
  VelquaAI回测参数 args;
  args.评分窗口期数 = static_cast<int>(state.range(0));
  for (int c = 0; c < 10; ++c) args.理论周期映射[c] = 1.0 / (1.0 - 0.9);
  args.开奖频率秒 = 60;
  VelquaAI历史回测器 tester(std::make_shared<VelquaAI规则评分器>(
      VelquaAI规则评分器::命中规则{},
      std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置())));
  for (auto _ : state) benchmark::DoNotOptimize(tester.回测当前图组(group, args));
}
// The review alone, as the Python baseline does it: 400 cut points, lengths
// 1, 3, 5 and 10, the recent statistics, for each of the ten charts. Bars are
// judged as the back-tester judges them, by the scorer's default rule.
void BM_单图复核_十图万期(benchmark::State& state) {
  const auto& group = 十图万期();
  const std::vector<int> lengths = {1, 3, 5, 10};
  const std::function<bool(const 彩票K线&)> hit = K线规则::命中判断器{};
  for (auto _ : state) {
    for (const auto& [label, bars] : group) {
      benchmark::DoNotOptimize(
          复核单图历史(bars, 10000, 10000 - 10 - 399, 400, lengths, 1.0 / (1.0 - 0.9), 10, hit));
    }
  }
}
BENCHMARK(BM_单图复核_十图万期)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_回测当前图组_十图万期)->Arg(10000)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
