// What a 50000-number plan costs the GUI thread when it reaches the plan
// page (one event-loop turn): applied to the tab in front, whose result
// panel, review table and information bar show it, and to a tab behind it.
// Five tabs hold such plans; the display is built beforehand, as the
// generation worker does.
#include "数据模块/计划号码池生成器.h"
#include "界面模块/计划追号/计划出号展示.h"
#include "界面模块/计划追号/计划追号模块.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace 计划追号_bench {

标准计划单 五万号计划(int serial) {
  标准计划单 plan;
  plan.计划编号 = QStringLiteral("bench-%1").arg(serial);
  plan.彩种代码 = QStringLiteral("hash_3fc");
  plan.彩种名称 = QStringLiteral("哈希3分彩");
  plan.玩法类型 = QStringLiteral("直选大底");
  plan.玩法名称 = QStringLiteral("直选大底");
  plan.模板编号 = QStringLiteral("直选大底");
  plan.星级 = QStringLiteral("五星");
  plan.位置索引列表 = {0, 1, 2, 3, 4};
  plan.位置名称 = QStringLiteral("五星全位");
  for (int i = 49999; i >= 0; --i) {
    plan.推荐号码列表 << QStringLiteral("%1").arg(i * 2 + serial % 2, 5, 10, QLatin1Char(u'0'));
  }
  plan.推荐号码文本 = plan.推荐号码列表.join(u' ');
  plan.计划周期 = 3;
  plan.最新期号 = QStringLiteral("202609010100");
  plan.起始期号 = QStringLiteral("202609010101");
  plan.截止期号 = QStringLiteral("202609010103");
  plan.输出注数 = 50000;
  plan.计划状态 = QStringLiteral("正式候选");
  return plan;
}

QString 新建页签(计划追号模块& page) {
  page.页签控制().handle_template_chosen(QStringLiteral("直选大底"));
  const 计划页签* tab = page.页签集合().按索引(page.页签集合().数量() - 1);
  return tab == nullptr ? QString() : tab->页签编号;
}

// The page at the size a 1280×800 window leaves it, five tabs with a plan
// each, the first in front.
struct 五页签页面 {
  QTemporaryDir dir;
  std::unique_ptr<计划追号模块> page;
  计划号码池生成器 pool;
  QStringList ids;
  int serial = 0;

  五页签页面()
      : page(BaseModule::create<计划追号模块>(nullptr,
                                              dir.filePath(QStringLiteral("report.json")))) {
    page->设置运行缓存目录(dir.filePath(QStringLiteral("cache")));
    page->resize(1280, 653);
    page->show();
    for (int i = 0; i < 5; ++i) {
      ids << 新建页签(*page);
      应用(ids.back());
    }
    page->视图().页签栏().选中页签(0);
  }
  ~五页签页面() { page->cleanup(); }

  // A new plan of its own numbers, with its display built beforehand.
  std::pair<标准计划单, std::shared_ptr<const 计划出号展示>> 下一个计划() {
    标准计划单 plan = 五万号计划(++serial);
    auto display = 准备计划出号展示(plan, pool);
    return {std::move(plan), std::move(display)};
  }
  void 应用(const QString& id) {
    auto [plan, display] = 下一个计划();
    page->应用生成结果(id, {std::move(plan)}, std::move(display));
  }
};

void 应用计划(benchmark::State& state, bool in_front) {
  五页签页面 fixture;
  const QString target = in_front ? fixture.ids.front() : fixture.ids.back();
  for (auto _ : state) {
    state.PauseTiming();
    auto [plan, display] = fixture.下一个计划();
    // The previous plan's number box fill and frees finish first.
    for (int pass = 0; pass < 40; ++pass) QApplication::processEvents();
    state.ResumeTiming();
    fixture.page->应用生成结果(target, {std::move(plan)}, std::move(display));
  }
}

// The turns after the plan reached the tab in front (the number box takes
// the package in slices, the cache files and frees go to the workers): the
// longest single turn of the event loop, in ms.
void BM_五万号计划到前台页签后的最长一轮(benchmark::State& state) {
  五页签页面 fixture;
  for (int pass = 0; pass < 40; ++pass) QApplication::processEvents();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.应用(fixture.ids.front());
    state.ResumeTiming();
    for (int pass = 0; pass < 40; ++pass) {
      QElapsedTimer turn;
      turn.start();
      QApplication::processEvents();
      longest = std::max(longest, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_五万号计划到前台页签后的最长一轮)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_五万号计划应用到前台页签(benchmark::State& state) { 应用计划(state, true); }
BENCHMARK(BM_五万号计划应用到前台页签)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_五万号计划应用到后台页签(benchmark::State& state) { 应用计划(state, false); }
BENCHMARK(BM_五万号计划应用到后台页签)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace 计划追号_bench
