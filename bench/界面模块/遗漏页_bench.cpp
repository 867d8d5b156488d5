// What one keystroke in the omission pages used to cost on the GUI thread
// (now in the background): the omission analysis of a 100-draw window read
// from 10000 rows, and the three-star omission sort of all 1000 numbers over
// 10000 draws. The dan-group merge output of a five-star space is beside it.
#include "数据模块/omission_sorting_service.h"
#include "数据模块/冷热遗漏分析服务.h"
#include "界面模块/胆组排序/胆组排序模块.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const std::vector<桌面开奖记录行>& 万期开奖() {
  static const std::vector<桌面开奖记录行> rows = [] {
    std::vector<桌面开奖记录行> out;
    std::mt19937 random(23);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 10000; ++i) {
      QStringList digits;
      for (int d = 0; d < 5; ++d) {
        digits << QString::number(digit(random));
      }
      out.push_back({QString::number(202612150000LL + 10000 - i), digits.join(' '), {}, 0, 0});
    }
    return out;
  }();
  return rows;
}

void BM_遗漏分析每次输入(benchmark::State& state) {
  const 冷热遗漏分析服务 service;
  const std::vector<宽松数值> positions{0, 1, 2, 3, 4};
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.计算遗漏分析(万期开奖(), 100, 0, positions, 5));
  }
}
BENCHMARK(BM_遗漏分析每次输入)->Unit(benchmark::kMicrosecond);

void BM_遗漏排序三星万期(benchmark::State& state) {
  const OmissionSortingService service;
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.calculate_omission_sorting(万期开奖(), 3, 5, 10000));
  }
}
BENCHMARK(BM_遗漏排序三星万期)->Unit(benchmark::kMillisecond);

void BM_胆组五星并组出号(benchmark::State& state) {
  const std::vector<std::vector<int>> groups{{0, 1, 2}, {3, 4, 5}, {6, 7}, {8, 9}, {1, 5, 9}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculate_combined_group_numbers(5, groups, {1, 2}, {3, 4, 5}, true));
  }
}
BENCHMARK(BM_胆组五星并组出号)->Unit(benchmark::kMillisecond);

}  // namespace
