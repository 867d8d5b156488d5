// The lobby's paints at a maximised 1920×1017: the first one of a new lobby
// (styles, layout and every panel with its shadow) and a repaint of one
// already shown, as a hover or a window raise asks for.
#include "界面模块/欢迎页/欢迎页视图.h"

#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int k宽 = 1920;
constexpr int k高 = 1017;

void BM_大厅首次绘制(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto view = std::make_unique<欢迎页视图>();
    view->resize(k宽, k高);
    state.ResumeTiming();
    benchmark::DoNotOptimize(view->grab());
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_大厅首次绘制)->Unit(benchmark::kMillisecond);

void BM_大厅重绘(benchmark::State& state) {
  欢迎页视图 view;
  view.resize(k宽, k高);
  view.grab();
  for (auto _ : state) benchmark::DoNotOptimize(view.grab());
}
BENCHMARK(BM_大厅重绘)->Unit(benchmark::kMillisecond);

}  // namespace
