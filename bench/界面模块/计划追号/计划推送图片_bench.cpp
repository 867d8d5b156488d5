// Speed of the plan push images, each made in a background task, never on
// the GUI thread: drawing the image card, preparing a K-line snapshot of ten
// charts of 10000 draws (the trend computation and the conversion to the
// canvas's form), painting it from that prepared record, and painting it with
// its PNG saved.
#include "界面模块/计划追号/plan_image_card.h"
#include "界面模块/计划追号/plan_kline_snapshot.h"

#include "../../数据模块/十图万期K线.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace 计划推送图片_bench {

using namespace plan_kline_snapshot;

标准计划单 plan() {
  标准计划单 value;
  value.彩种名称 = QStringLiteral("腾讯分分彩");
  value.位置名称 = QStringLiteral("万位");
  value.起始期号 = QStringLiteral("20260624-0106");
  value.截止期号 = QStringLiteral("20260624-0108");
  value.计划周期 = 3;
  for (int i = 0; i < 35; ++i) value.推荐号码列表 << QString::number(100 + i);
  return value;
}

趋势刷新结果 ten_charts(const 趋势刷新快照&) {
  趋势刷新结果 result;
  result.k线组 = std::shared_ptr<const VelquaAIK线组>(&十图万期(), [](const VelquaAIK线组*) {});
  auto rows = std::make_shared<std::vector<开奖数据行>>(10000);
  rows->front().期号 = QStringLiteral("20260624003");
  result.开奖数据列表 = rows;
  return result;
}

计划K线载荷 payload() {
  计划K线载荷 p;
  for (int d = 0; d < 10; ++d) p.号码包列表 << QString::number(d);
  p.位置索引列表 = {0};
  p.位置名称 = QStringLiteral("万位");
  p.彩种名称 = QStringLiteral("腾讯分分彩");
  return p;
}

void BM_图片计划卡片绘制(benchmark::State& state) {
  const 标准计划单 value = plan();
  plan_image_card::卡片输入 input;
  input.plan = &value;
  input.history_rows.resize(5);
  for (auto _ : state) benchmark::DoNotOptimize(plan_image_card::render_plan_image_card(input));
}
BENCHMARK(BM_图片计划卡片绘制)->Unit(benchmark::kMillisecond);

void BM_趋势K线快照预备(benchmark::State& state) {
  const auto config = std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置());
  for (auto _ : state) {
    benchmark::DoNotOptimize(prepare_plan_kline_snapshot_data(payload(), ten_charts, config));
  }
}
BENCHMARK(BM_趋势K线快照预备)->Unit(benchmark::kMillisecond);

void BM_趋势K线快照绘制(benchmark::State& state) {
  const auto config = std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置());
  const 计划K线预备数据 prepared = *prepare_plan_kline_snapshot_data(payload(), ten_charts, config);
  for (auto _ : state) benchmark::DoNotOptimize(render_plan_kline_image(prepared, {}));
}
BENCHMARK(BM_趋势K线快照绘制)->Unit(benchmark::kMillisecond);

// Painting and the PNG written through its temporary file; a new nickname
// each time, so the cache never answers.
void BM_趋势K线快照绘制并保存(benchmark::State& state) {
  const auto config = std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置());
  const 计划K线预备数据 prepared = *prepare_plan_kline_snapshot_data(payload(), ten_charts, config);
  const QTemporaryDir folder;
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(render_prepared_plan_kline_snapshot(
        prepared, QStringLiteral("bench%1").arg(n++), folder.path()));
  }
}
BENCHMARK(BM_趋势K线快照绘制并保存)->Unit(benchmark::kMillisecond);

}  // namespace 计划推送图片_bench

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
