// Speed of the rule scorer on the largest group a refresh sees: ten charts of
// 10000 bars. The Python baseline beside this file times one dimension
// (多周期一致性) on the same hit sequences.
#include "数据模块/VelquaAI规则评分器.h"
#include "数据模块/VelquaAI规则评分维度.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// One digit per issue from the baseline's generator; chart c is the omission
// series of digit c, oldest first.
const VelquaAIK线组& 十图万期() {
  static const VelquaAIK线组 group = [] {
    std::uint32_t state = 12345;
    std::vector<int> digits;
    for (int i = 0; i < 10000; ++i) {
      state = state * 1103515245u + 12345u;
      digits.push_back(static_cast<int>((state >> 16) % 10));
    }
    VelquaAIK线组 out;
    for (int c = 0; c < 10; ++c) {
      彩票K线列表 bars;
      double value = 0.0;
      for (std::size_t i = 0; i < digits.size(); ++i) {
        彩票K线 bar;
        bar.issue = QString::number(20240001 + i);
        bar.metric_name = QStringLiteral("号码遗漏");
        bar.open = value;
        value = digits[i] == c ? 0.0 : value + 1.0;
        bar.value = bar.close = value;
        bar.high = std::max(bar.open, value);
        bar.low = std::min(bar.open, value);
        bars.push_back(bar);
      }
      out.设置(c, std::move(bars));
    }
    return out;
  }();
  return group;
}

VelquaAI评分参数 周期参数(double period) {
  VelquaAI评分参数 args;
  for (int c = 0; c < 10; ++c) args.理论周期映射[c] = period;
  return args;
}

// Arg 10: the one-digit chart (windows 60/180/480); arg 1000: a rare target,
// whose windows reach 6000/10000/10000 and whose indicator periods reach 5000.
void BM_生成推荐结果_十图万期(benchmark::State& state) {
  const auto& group = 十图万期();
  const double period = state.range(0) == 10 ? 1.0 / (1.0 - 0.9) : double(state.range(0));
  const auto args = 周期参数(period);
  VelquaAI规则评分器 scorer({}, std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置()));
  for (auto _ : state) benchmark::DoNotOptimize(scorer.生成推荐结果(group, args));
}
BENCHMARK(BM_生成推荐结果_十图万期)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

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
