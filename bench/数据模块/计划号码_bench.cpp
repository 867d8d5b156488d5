// Speed of the plan vocabulary on the five-star space: expanding dan and
// sum-size labels into their 100000 straight numbers, and enumerating the
// theoretical probabilities of a pool over the whole space. The Python
// baseline beside this file does the same in plain Python.
#include "数据模块/计划号码池生成器.h"

#include <benchmark/benchmark.h>

namespace {

计划玩法模板 模板(const char* id) { return *查找计划玩法模板(QString::fromUtf8(id)); }

// A fresh generator each time: the one-entry cache would otherwise answer.
void BM_五星不定位胆展开(benchmark::State& state) {
  const auto t = 模板("不定位胆胆码");
  for (auto _ : state) {
    计划号码池生成器 pools;
    benchmark::DoNotOptimize(pools.展开推荐标签为直选号码(t, 5, {"胆码3", "胆码7"}));
  }
}
BENCHMARK(BM_五星不定位胆展开)->Unit(benchmark::kMillisecond);

void BM_五星和值大小展开(benchmark::State& state) {
  const auto t = 模板("和值大小");
  for (auto _ : state) {
    计划号码池生成器 pools;
    benchmark::DoNotOptimize(pools.展开推荐标签为直选号码(t, 5, {"大"}));
  }
}
BENCHMARK(BM_五星和值大小展开)->Unit(benchmark::kMillisecond);

void BM_五星大小形态展开(benchmark::State& state) {
  const auto t = 模板("大小形态");
  for (auto _ : state) {
    计划号码池生成器 pools;
    benchmark::DoNotOptimize(pools.展开推荐标签为直选号码(t, 5, {"大小大小大", "小小小小小"}));
  }
}
BENCHMARK(BM_五星大小形态展开)->Unit(benchmark::kMillisecond);

// Argument: 0 和值大小, 1 大小形态, 2 组选形态, 3 012路个数.
void BM_五星理论概率枚举(benchmark::State& state) {
  static const char* types[] = {"和值大小", "大小形态", "组选形态", "012路个数"};
  const QString type = QString::fromUtf8(types[state.range(0)]);
  const QStringList pool = 计划号码::号码池(type, 5);
  for (auto _ : state) benchmark::DoNotOptimize(计划号码::枚举理论概率映射(type, 5, pool));
  state.SetLabel(types[state.range(0)]);
}
BENCHMARK(BM_五星理论概率枚举)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
