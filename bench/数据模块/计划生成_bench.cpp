// End-to-end plan generation (`按模板生成AI计划`) on 1000 draws: three-star
// 不定位胆 with half the pool (5 of 10 dan digits), five-star 直选大底 with
// half the pool (50000 numbers) and five-star 大小形态 with its default
// count, each in the full mode (reference 1000, formula portfolio, five
// period candidates) and the light real-time mode. The runtime annealing
// shadow is measured on its own and checked against its budget. The Python
// baseline beside this file runs the same steps without the formula
// portfolio.
#include "common/时钟工具.h"
#include "数据模块/计划追号AI融合服务.h"

#include "基准开奖行.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<桌面开奖记录行> 开奖(int total) { return 基准开奖行(total); }

struct 场景 {
  const char* name;
  int star;
  int count;  // 0: the template's default
};
constexpr 场景 kScenes[] = {{"不定位胆胆码", 3, 5}, {"直选大底", 5, 50000}, {"大小形态", 5, 0}};

模板计划生成参数 请求(const 场景& scene, bool light) {
  模板计划生成参数 r;
  r.彩种代码 = QStringLiteral("BENCH");
  r.模板 = *查找计划玩法模板(QString::fromUtf8(scene.name));
  r.星级 = scene.star;
  for (int p = 5 - scene.star; p < 5; ++p) r.位置索引列表.push_back(p);
  if (scene.count > 0) {
    r.出号数量模式 = 出号数量方式::手动设置;
    r.手动出号数量 = QString::number(scene.count);
  }
  r.参考期数 = 1000;
  r.推荐计划周期 = 5;
  r.实时轻量 = light;
  return r;
}

// Arguments: scene, light (0/1).
void BM_按模板生成AI计划(benchmark::State& state) {
  const auto rows = 开奖(1000);
  const 场景& scene = kScenes[state.range(0)];
  const auto request = 请求(scene, state.range(1) != 0);
  std::size_t sheets = 0;
  for (auto _ : state) {
    计划追号AI融合服务 service;  // a fresh service per generation, as the page's worker does
    sheets = service.按模板生成AI计划(rows, request).size();
    benchmark::DoNotOptimize(sheets);
  }
  state.SetLabel(std::string(scene.name) + (state.range(1) ? " light" : " full") + " sheets " +
                 std::to_string(sheets));
}
BENCHMARK(BM_按模板生成AI计划)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The shadow alone (pool of 10, 1000 draws): its reported time stays
// within the budget plus the one profile that may start just before the
// end; a run that breaks that bound is reported as an error.
void BM_运行态退火影子(benchmark::State& state) {
  const auto rows = 开奖(1000);
  auto request = 请求(kScenes[0], false);
  request.运行态退火模式 = QStringLiteral("影子");
  request.周期方式 = 计划周期方式::手动设置;
  double worst = 0.0;
  double budget = 0.0;
  for (auto _ : state) {
    计划追号AI融合服务 service;
    const auto sheets = service.按模板生成AI计划(rows, request);
    const auto& shadow = sheets.front().运行态退火影子;
    budget = shadow.value("time_budget_ms", 0.0);
    const double elapsed = shadow.value("elapsed_ms", 0.0);
    const auto tried = shadow.value("tried_profiles", nlohmann::ordered_json::array()).size();
    worst = std::max(worst, elapsed);
    // Each profile may overrun by its own length only once the budget is
    // spent: the elapsed time per tried profile bounds the overrun.
    const double per_profile = tried > 0 ? elapsed / static_cast<double>(tried) : 0.0;
    if (elapsed > budget + per_profile + 1.0) state.SkipWithError("shadow overran its budget");
  }
  state.counters["shadow_ms"] = worst;
  state.counters["budget_ms"] = budget;
}
BENCHMARK(BM_运行态退火影子)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
