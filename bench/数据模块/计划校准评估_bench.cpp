// One evaluation of the offline calibration's play evaluator: 120 validation
// draws of three-star 不定位胆 with two dan digits, each a full candidate
// selection with its nested walk-forward over a 290-draw window, on 1000
// draws and with no caches (the first evaluation of a run). The Python
// baseline beside this file replays the same walk with the generic
// selection alone.
#include "数据模块/plan_annealing_play_evaluator.h"

#include "基准开奖行.h"

#include <benchmark/benchmark.h>

namespace 计划校准评估_bench {

std::vector<桌面开奖记录行> 开奖(int total) { return 基准开奖行(total); }

void 单次评估(benchmark::State& bench_state) {
  const auto rows = 开奖(1000);
  const auto plan_template = *查找计划玩法模板(QStringLiteral("不定位胆胆码"), 3);
  PlanAnnealingPlayContext context;
  context.star = 3;
  context.positions = {2, 3, 4};
  context.output_count = 2;
  const PlanAnnealingState state{
      290, 120, 60, QStringLiteral("多窗均衡"), 2, QStringLiteral("正式评分"), 0};
  PlanAnnealingEvaluation last;
  for (auto _ : bench_state) {
    PlanAnnealingPlayEvaluator evaluator;
    last = evaluator.evaluate_records(rows, plan_template, context, state);
    benchmark::DoNotOptimize(last);
  }
  bench_state.counters["hit_rate"] = last.hit_rate;
  bench_state.counters["score"] = last.score;
}
BENCHMARK(单次评估)->Unit(benchmark::kMillisecond);

}  // namespace 计划校准评估_bench
