// Window evaluation of the 12 default conditions, as a search worker judges
// each candidate package: time per package.
#include "数据模块/indicator_condition_search.h"
#include "数据模块/彩票K线生成器.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A draw hits when its digit is 0, 1 or 2, which sets the omission to 0; otherwise it grows by
// one. Digits 5, 7, 2, 4 give 1, 2, 0, 1. The 3.3 below is close to the 10 / 3 draws expected per
// hit.
彩票K线列表 动能柱(int count) {
  std::uint32_t state = 99;
  彩票K线列表 raw;
  double omission = 0;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    omission = (state >> 16) % 10 < 3 ? 0 : omission + 1;
    彩票K线 bar;
    bar.metric_name = "号码遗漏1";
    bar.value = bar.close = omission;
    raw.push_back(bar);
  }
  return 彩票K线生成器().生成理论周期动能K线列表(raw, 3.3);
}

void BM_默认条件窗口评估(benchmark::State& state) {
  const auto bars = 动能柱(static_cast<int>(state.range(0)));
  const int window = static_cast<int>(state.range(1));
  QStringList ids;
  // Bars, condition ids and settings are prepared before the loop, so only the evaluation is
  // timed.
  for (const auto& option : 获取随机同屏指标条件列表()) {
    if (option.default_on_select_all) ids.append(option.id);
  }
  const auto settings = 获取默认趋势K线参数配置();
  for (auto _ : state) {
    benchmark::DoNotOptimize(评估随机同屏指标连续条件详情(bars, ids, window, settings));
  }
}
BENCHMARK(BM_默认条件窗口评估)
    ->ArgsProduct({{400, 2000}, {1, 5, 20}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
