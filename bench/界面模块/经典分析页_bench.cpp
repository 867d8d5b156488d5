// The classic analysis pages' heavy steps: the five-star trend tables over
// 500 draws (the background model and the GUI fill) and a hot/cold sort of
// the 1000 three-digit numbers (the background count and the GUI re-sort
// and table fill of one header click).
#include "数据模块/hot_cold_sorting_service.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/冷热排序/冷热排序模块.h"
#include "界面模块/图表分析/走势表格填充.h"
#include "界面模块/图表分析/走势表格模型.h"
#include "界面模块/图表分析/走势表格组件.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Newest first, as the draw store hands them out.
const std::vector<桌面开奖记录行>& 开奖行(int count) {
  static std::map<int, std::vector<桌面开奖记录行>> cache;
  auto& rows = cache[count];
  if (rows.empty()) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < count; ++i) {
      QStringList digits;
      for (int d = 0; d < 5; ++d) {
        digits << QString::number(digit(random));
      }
      rows.push_back({QString::number(202612150000LL + count - i), digits.join(' '), {}, 0, 0});
    }
  }
  return rows;
}

const QString k五星 = QStringLiteral("万千百十个");
const std::vector<int> k五位{0, 1, 2, 3, 4};

走势表格模型 模型(int kind) {
  const auto& rows = 开奖行(501);
  if (kind == 2) {
    return 构建走势表格模型(走势数据整理::整理形态显示数据(rows, k五位, 500),
                            走势数据整理::生成形态走势分区列表(k五星, 5), k五星);
  }
  auto prepared = 走势数据整理::整理指标显示数据(rows, k五位, 500);
  return 构建走势表格模型(prepared,
                          kind == 0 ? 走势数据整理::生成综合走势分区列表(k五星, 5)
                                    : 走势数据整理::生成指标走势分区列表(k五星, 5),
                          k五星);
}

void 种类参数(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Arg(2)->ArgNames({"综合0指标1形态2"})->Unit(benchmark::kMillisecond);
}

// Off the GUI thread: rows prepared, statistics counted, cells and polylines worked out.
void BM_五星走势模型500期(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(模型(static_cast<int>(state.range(0))));
  }
}
BENCHMARK(BM_五星走势模型500期)->Apply(种类参数);

// On the GUI thread: the model turned into the three parts' items.
void BM_五星走势表格填充500期(benchmark::State& state) {
  const 走势表格模型 model = 模型(static_cast<int>(state.range(0)));
  std::unique_ptr<QTableWidget> header(创建走势子表格());
  std::unique_ptr<走势折线表格> data(创建走势折线表格());
  std::unique_ptr<QTableWidget> summary(创建走势子表格());
  data->resize(1400, 700);
  for (auto _ : state) {
    填充走势表格({header.get(), data.get(), summary.get()}, model);
  }
}
BENCHMARK(BM_五星走势表格填充500期)->Apply(种类参数);

const std::vector<桌面开奖记录行>& 万期() { return 开奖行(10000); }

// Off the GUI thread: every three-digit number counted per position option over 10000 draws.
void BM_冷热排序计数1000号码(benchmark::State& state) {
  const HotColdSortingService service;
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.calculate_hot_cold_sorting(万期(), 3, 5, 10000));
  }
  state.SetLabel("三星, 10 个位置口径, 10000 期");
}
BENCHMARK(BM_冷热排序计数1000号码)->Unit(benchmark::kMillisecond);

// On the GUI thread: a header click re-sorts the 1000 numbers (as the table does).
void BM_冷热排序1000号码排序(benchmark::State& state) {
  const HotColdSortingService service;
  const HotColdSortingResult result = service.calculate_hot_cold_sorting(万期(), 3, 5, 10000);
  bool descending = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        service.sort_details(result.detail_list, QStringLiteral("前三"), descending));
    descending = !descending;
  }
}
BENCHMARK(BM_冷热排序1000号码排序)->Unit(benchmark::kMicrosecond);

// The draws of the rows above as a draw store would give them.
class 内存读取源 final : public 开奖记录读取源 {
 public:
  std::vector<标准开奖记录> 读取最新开奖记录(const QString& code, int limit) const override {
    std::vector<标准开奖记录> out;
    const auto& rows = 万期();
    for (int i = 0; i < std::min<int>(limit, static_cast<int>(rows.size())); ++i) {
      标准开奖记录 record;
      record.彩种代码 = code;
      record.期号 = rows[static_cast<std::size_t>(i)].期号;
      record.开奖号码 = rows[static_cast<std::size_t>(i)].开奖号码;
      out.push_back(std::move(record));
    }
    return out;
  }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int limit) const override {
    return 读取最新开奖记录(code, limit);
  }
};

// On the GUI thread: one header click of the page, re-sorting the 1000
// numbers and refilling the 13-column table.
void BM_冷热排序页表头点击1000号码(benchmark::State& state) {
  auto service = std::make_shared<const 桌面开奖查询服务>(std::make_shared<内存读取源>(),
                                                          nlohmann::ordered_json::object());
  std::unique_ptr<冷热排序模块> page(BaseModule::create<冷热排序模块>(nullptr, service));
  page->resize(1400, 900);
  page->update_data({.lottery_type = QStringLiteral("trx_ffc")});
  QElapsedTimer timer;
  timer.start();
  while (page->刷新中() && timer.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (!page->最近分析结果() || page->排序表格()->rowCount() != 1000) {
    state.SkipWithError("no sorting result");
    return;
  }
  for (auto _ : state) {
    page->handle_header_clicked(2);
  }
  page->cleanup();
}
BENCHMARK(BM_冷热排序页表头点击1000号码)->Unit(benchmark::kMillisecond);

}  // namespace
