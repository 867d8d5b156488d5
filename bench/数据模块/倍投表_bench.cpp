// Speed of the multiplier tables: the full regular table of a fixed-profit
// target over the 500-period cap (three-star 2角: base 0.2, bonus 198, and
// one-star 2元: base 2, bonus 19.8, whose stakes grow to 24 digits), and the
// advanced worst-path search over every hit/miss mix of a 500-rule table for
// 500 steps: the step-back template (hits fall back one rule, so every step
// keeps up to 500 states, 150-digit multiples) and the classic one (hits end
// the cycle, one state a step), and building the classic 500-rule table
// itself. The Python baseline beside this file runs the
// same algorithms with the decimal module.
#include "数据模块/advanced_betting.h"
#include "数据模块/regular_betting.h"

#include <benchmark/benchmark.h>

namespace {

void BM_普通倍投整表(benchmark::State& state) {
  regular_betting::RegularPlanRequest request;
  const bool one_star = state.range(0) == 1;
  request.base_cost = one_star ? Decimal(2) : Decimal::parse("0.2");
  request.single_bonus = one_star ? Decimal::parse("19.8") : Decimal(198);
  request.periods = 500;
  request.target_mode = regular_betting::RegularTargetMode::fixed_profit;
  request.fixed_profit = Decimal(10);
  for (auto _ : state) {
    const auto plan = regular_betting::build_regular_betting_plan(request);
    if (plan.rows.size() != 500U) state.SkipWithError("table stopped early");
    benchmark::DoNotOptimize(plan.peak_capital);
  }
}
BENCHMARK(BM_普通倍投整表)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_高级倍投最坏路径(benchmark::State& state) {
  const auto rules = state.range(0) == 0 ? advanced_betting::build_step_back_rules(500)
                                         : advanced_betting::build_classic_rules(500);
  std::int64_t states = 0;
  for (auto _ : state) {
    const auto graph = advanced_betting::analyze_advanced_betting_graph(
        {rules, Decimal::parse("0.2"), Decimal(198), 500, std::nullopt});
    states = graph.analyzed_states;
    benchmark::DoNotOptimize(graph.peak_capital);
  }
  state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_高级倍投最坏路径)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Building the 500-rule classic table alone: multiples 1, 2, 4, … 2^499.
void BM_高级倍投经典表(benchmark::State& state) {
  for (auto _ : state) {
    const auto rules = advanced_betting::build_classic_rules(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(rules.back().multiplier);
  }
}
BENCHMARK(BM_高级倍投经典表)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
