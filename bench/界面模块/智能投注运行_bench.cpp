// What a simulated run costs the GUI thread on the smart betting page: 50
// hand-made schemes (two-star direct, fixed amount) over 200 draws, the
// engine on its own thread as the page runs it, every bet and judgement
// written into the record table, the money grid and the scheme list. The
// counter gui_longest_block_ms is the longest gap a 1 ms heartbeat timer on
// the GUI thread saw, gui_blocks_50ms how many gaps reached 50 ms (on a
// loaded machine the scheduler alone makes some), table_rows the rows shown
// at the end (the display limit holds them at 100).
#include "common/金额文本.h"
#include "数据模块/scheme_store.h"
#include "界面模块/智能投注/五十方案运行夹具.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

namespace 智能投注运行_bench {

using betting_scheme::BettingScheme;

struct QuietBoxes : SmartBettingDialogs {
  void 警告(QWidget*, const QString&, const QString&) override {}
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return true; }
};

bool run_until(const std::function<bool()>& done) {
  QElapsedTimer guard;
  guard.start();
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || guard.elapsed() > 60000) loop.quit();
  });
  check.start();
  if (!done()) loop.exec();
  return done();
}

void BM_页面模拟50方案200期(benchmark::State& state) {
  qputenv("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", "0");
  constexpr int kSchemes = 50;
  constexpr int kDraws = 200;
  qint64 longest = 0;
  int blocks = 0;
  int table_rows = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
    deps.dialogs = std::make_shared<QuietBoxes>();
    {
      scheme_store::SchemeStore store(*deps.scheme_root);
      for (int i = 0; i < kSchemes; ++i) {
        BettingScheme s = 五十方案运行夹具::方案(i, QStringLiteral("bench"));
        store.create_scheme(s);
      }
    }
    auto lock = std::make_shared<std::mutex>();
    auto rows = std::make_shared<std::vector<桌面开奖记录行>>();
    int next = 100000;
    for (int i = 0; i < 60; ++i) rows->insert(rows->begin(), 五十方案运行夹具::开奖行(next++));
    std::unique_ptr<SmartBettingModule> page(BaseModule::create<SmartBettingModule>(deps));
    page->resize(1280, 800);
    page->show();
    page->set_lottery_code(QStringLiteral("bench"));
    page->set_draw_data_callback([lock, rows](const QString&, int limit) {
      std::lock_guard guard(*lock);
      return std::make_shared<const std::vector<桌面开奖记录行>>(
          rows->begin(), rows->begin() + std::min<std::size_t>(rows->size(), limit));
    });
    QStringList said;
    QObject::connect(page.get(), &BaseModule::status_changed, page.get(),
                     [&](const QString& text) { said << text; });
    std::size_t placed = 0;
    std::size_t judged = 0;
    QObject::connect(&page->引擎(), &SmartBettingEngineHost::bet_placed, page.get(),
                     [&](const auto&) { ++placed; });
    QObject::connect(&page->引擎(), &SmartBettingEngineHost::draw_judged, page.get(),
                     [&](const auto&) { ++judged; });
    // The whole-run stop off: the run goes the whole 200 draws.
    page->platform_panel()->profit_stop_input()->setValue(0);
    page->platform_panel()->loss_stop_input()->setValue(0);
    page->auto_betting_panel()->auto_bet_button()->click();
    bool complete = run_until([&] { return placed == kSchemes && page->自动投注运行中(); });
    QElapsedTimer clock;
    clock.start();
    qint64 last_beat = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, now - last_beat);
      if (now - last_beat >= 50) ++blocks;
      last_beat = now;
    });
    heartbeat.start();
    int reached = 0;
    for (int draw = 1; complete && draw <= kDraws; ++draw) {
      reached = draw;
      {
        std::lock_guard guard(*lock);
        rows->insert(rows->begin(), 五十方案运行夹具::开奖行(next++));
        rows->pop_back();
      }
      page->引擎().在引擎线程执行([](BettingEngine& engine) { engine.poll_draws(); });
      const auto d = static_cast<std::size_t>(draw);
      complete = run_until([&] { return judged >= kSchemes * d && placed >= kSchemes * (d + 1); });
    }
    // The merged writes after the last draw.
    QElapsedTimer settle;
    settle.start();
    run_until([&] { return settle.elapsed() > 300; });
    heartbeat.stop();
    table_rows = page->record_table().table()->rowCount();
    page->cleanup();
    page.reset();
    run_until([] { return SmartBettingEngineHost::活动线程数() == 0; });
    if (!complete) {
      const std::string why =
          "the run did not keep up with the draws: draw " + std::to_string(reached) + " placed " +
          std::to_string(placed) + " judged " + std::to_string(judged) + " said " +
          said.mid(std::max<qsizetype>(0, said.size() - 3)).join(" | ").toStdString();
      state.SkipWithError(why.c_str());
      break;
    }
  }
  state.counters["gui_longest_block_ms"] = static_cast<double>(longest);
  state.counters["gui_blocks_50ms"] = blocks;
  state.counters["table_rows"] = table_rows;
}
BENCHMARK(BM_页面模拟50方案200期)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace 智能投注运行_bench
