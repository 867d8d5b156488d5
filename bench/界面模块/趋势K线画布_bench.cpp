// Offscreen paints of the trend K-line canvas: a 10-chart grid over
// 10000-draw lists at the size the plan push renders (1248 x 700). New data
// is prepared on the pool; 绘制() waits for it, so the benches that hand the
// canvas new data measure until its frame is drawn.
#include "platform/process_memory.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>

#include <benchmark/benchmark.h>

#include <random>

namespace {

彩票K线列表 遗漏序列(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> draw(0, 9);
  彩票K线列表 lines;
  lines.reserve(static_cast<std::size_t>(count));
  double miss = 0.0;
  double previous = 0.0;
  for (int i = 0; i < count; ++i) {
    miss = draw(random) == 0 ? 0.0 : miss + 1;
    彩票K线 line;
    line.issue = QString::number(20260000000LL + i);
    line.timestamp = line.issue;
    line.lottery_code = QStringLiteral("trx_ffc");
    line.metric_name = QStringLiteral("号码遗漏");
    line.numbers = QStringLiteral("1 2 3 4 5");
    line.value = line.close = miss;
    line.open = i == 0 ? miss : previous;
    line.high = std::max(line.open, line.close);
    line.low = std::min(line.open, line.close);
    previous = miss;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::shared_ptr<const 画布K线组> 新十图组(unsigned seed) {
  auto made = std::make_shared<画布K线组>();
  for (int i = 0; i < 10; ++i)
    made->设置(图表标签(i), 遗漏序列(10000, seed + static_cast<unsigned>(i)));
  return made;
}

std::shared_ptr<const 画布K线组> 十图组() {
  static const auto group = 新十图组(11U);
  return group;
}

struct 画布夹具 {
  explicit 画布夹具(趋势图形模式 模式, bool 聚焦 = false,
                    std::optional<int> 显示数量 = std::nullopt)
      : canvas(nullptr, false, std::make_shared<趋势K线参数配置>(获取默认趋势K线参数配置())),
        image(1248, 700, QImage::Format_ARGB32_Premultiplied) {
    platform::keep_freed_heap_for_reuse();  // as main sets it
    canvas.resize(1248, 700);
    canvas.设置显示模式(模式);
    canvas.设置显示数量(显示数量);
    if (聚焦) canvas.设置聚焦图表标签(图表标签(0));
    加载();
  }
  void 加载(std::shared_ptr<const 画布K线组> group = 十图组()) {
    图表映射<double> cycles;
    for (int i = 0; i < 10; ++i) cycles.emplace(i, 10.0);
    const auto focus = canvas.状态().聚焦图表标签;
    canvas.设置完整数据上下文(std::move(group), "排列五", "号码遗漏", 10000, cycles, "万位", {},
                              图表标签(3));
    canvas.设置聚焦图表标签(focus);
  }
  void 等待就绪() {
    canvas.预备画面();
    while (!canvas.画面已就绪()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  void 绘制() {
    等待就绪();
    canvas.render(&image);
  }

  号码K线宫格图 canvas;
  QImage image;
};

void 模式参数(benchmark::internal::Benchmark* bench) {
  bench->Arg(0)->Arg(1)->ArgNames({"遗漏图"})->Unit(benchmark::kMillisecond);
}

趋势图形模式 模式(const benchmark::State& state) {
  return state.range(0) ? 趋势图形模式::遗漏图 : 趋势图形模式::K线图;
}

// A refresh result with new draws arrives: new data version, every cache
// emptied (the canvas lets go of the old lists first).
void BM_首次绘制(benchmark::State& state) {
  画布夹具 f(模式(state));
  for (auto _ : state) {
    f.canvas.清空画布();
    f.加载();
    f.绘制();
  }
}
BENCHMARK(BM_首次绘制)->Apply(模式参数);

// A new draw on the GUI thread: the canvas takes the next group (built by
// the worker, off the clock here) in place of the painted one, which nobody
// else holds, and paints it. Freeing the old lists and their cached shapes
// belongs to the pool, not to this thread.
void BM_新开奖换组(benchmark::State& state) {
  画布夹具 f(模式(state));
  f.绘制();
  unsigned seed = 100;
  for (auto _ : state) {
    state.PauseTiming();
    auto next = 新十图组(seed += 10);
    state.ResumeTiming();
    f.加载(std::move(next));
    f.绘制();
  }
}
BENCHMARK(BM_新开奖换组)->Apply(模式参数);

// A refresh that brings the same draws again (a new-draw check that found
// nothing): the cached lines and shapes are found again.
void BM_相同数据刷新(benchmark::State& state) {
  画布夹具 f(模式(state));
  f.绘制();
  for (auto _ : state) {
    f.加载();
    f.绘制();
  }
}
BENCHMARK(BM_相同数据刷新)->Apply(模式参数);

void BM_重复绘制(benchmark::State& state) {
  画布夹具 f(模式(state));
  f.绘制();
  for (auto _ : state) f.绘制();
}
BENCHMARK(BM_重复绘制)->Apply(模式参数);

// One step of a drag: the view moves one draw into history and back.
void BM_拖动一步(benchmark::State& state) {
  画布夹具 f(模式(state));
  f.绘制();
  int step = 0;
  for (auto _ : state) {
    f.canvas.设置显示结束偏移((++step % 2) * 3);
    f.绘制();
  }
}
BENCHMARK(BM_拖动一步)->Apply(模式参数);

// The crosshair moves by a few pixels over the grid, and in the focused chart.
void BM_十字光标移动(benchmark::State& state) {
  画布夹具 f(趋势图形模式::K线图, state.range(0) == 1);
  f.canvas.设置十字光标(QPointF(600, 200));
  f.绘制();
  int step = 0;
  for (auto _ : state) {
    f.canvas.设置十字光标(QPointF(400 + (++step % 200) * 3, 200));
    f.绘制();
  }
}
BENCHMARK(BM_十字光标移动)->Arg(0)->Arg(1)->ArgNames({"单图"})->Unit(benchmark::kMillisecond);

// Zoomed all the way out: ten charts of 10000 bars each.
void BM_全量首次绘制(benchmark::State& state) {
  画布夹具 f(趋势图形模式::K线图, false, 10000);
  for (auto _ : state) {
    f.canvas.清空画布();
    f.canvas.设置显示数量(10000);
    f.加载();
    f.绘制();
  }
}
BENCHMARK(BM_全量首次绘制)->Unit(benchmark::kMillisecond);

void BM_全量相同数据刷新(benchmark::State& state) {
  画布夹具 f(趋势图形模式::K线图, false, 10000);
  f.绘制();
  for (auto _ : state) {
    f.加载();
    f.绘制();
  }
}
BENCHMARK(BM_全量相同数据刷新)->Unit(benchmark::kMillisecond);

// Zoomed all the way out, new draws arrive: each iteration hands the canvas
// a new group (built off the clock) and times one part of what follows.
enum class 计时段 {
  // From handing over the group to the prepared caches (the pool's work; the
  // GUI thread only copies the view and waits here).
  后台预备,
  // The GUI thread's part: taking the group and the paint that still shows
  // the previous frame.
  交付,
  // The first paint once the prepared caches arrived.
  就绪后绘制,
};

void 全量新数据(benchmark::State& state, 计时段 part) {
  画布夹具 f(趋势图形模式::K线图, false, 10000);
  f.绘制();
  unsigned seed = 100;
  for (auto _ : state) {
    state.PauseTiming();
    auto next = 新十图组(seed += 10);
    if (part != 计时段::就绪后绘制) state.ResumeTiming();
    f.加载(std::move(next));
    if (part == 计时段::交付) {
      f.canvas.render(&f.image);
      state.PauseTiming();
    }
    f.等待就绪();
    if (part != 计时段::后台预备) state.ResumeTiming();
    if (part == 计时段::就绪后绘制) f.canvas.render(&f.image);
  }
}

void BM_全量新数据后台预备(benchmark::State& state) { 全量新数据(state, 计时段::后台预备); }
BENCHMARK(BM_全量新数据后台预备)->Unit(benchmark::kMillisecond);
void BM_全量新数据交付(benchmark::State& state) { 全量新数据(state, 计时段::交付); }
BENCHMARK(BM_全量新数据交付)->Unit(benchmark::kMillisecond);
void BM_全量新数据就绪后绘制(benchmark::State& state) { 全量新数据(state, 计时段::就绪后绘制); }
BENCHMARK(BM_全量新数据就绪后绘制)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Paints need a GUI application; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
