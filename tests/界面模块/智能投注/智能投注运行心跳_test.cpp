// The smart betting page's GUI-thread heartbeat through a long simulated run:
// a measurement run by hand, not a check.
#include "support/test_runtime.h"
#include "support/界面心跳.h"
#include "数据模块/scheme_store.h"
#include "数据模块/开奖数据行.h"
#include "界面模块/智能投注/五十方案运行夹具.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注订单结算夹具.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace 智能投注运行心跳_test {

using betting_scheme::BettingScheme;

// Not a check: the figures for a report, in an optimised test build (run
// with --gtest_also_run_disabled_tests). 50 schemes over 200 draws, the
// draws from memory and polled at once after each, the page in front at
// 1280×800: the longest gap between two 5 ms beats of a timer on the GUI
// thread, and the most GUI-thread CPU within one gap (on a loaded machine
// most of a long gap is waiting for a core).
TEST(SmartBettingRunHeartbeat, DISABLED_五十方案二百期的界面最长阻塞) {
  ScopedEnv regen{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  constexpr int kSchemes = 50;
  constexpr int kDraws = 200;
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  deps.dialogs = std::make_shared<订单结算夹具::Dialogs>();
  {
    scheme_store::SchemeStore store(*deps.scheme_root);
    for (int i = 0; i < kSchemes; ++i) {
      BettingScheme s = 五十方案运行夹具::方案(i, QStringLiteral("heartbeat"));
      store.create_scheme(s);
    }
  }

  五十方案运行夹具::内存开奖 draws(100000, 60);
  std::unique_ptr<SmartBettingModule> page(BaseModule::create<SmartBettingModule>(deps));
  page->resize(1280, 800 - 147);
  page->show();
  page->set_lottery_code(QStringLiteral("heartbeat"));
  page->set_draw_data_callback(draws.读取());
  std::size_t placed = 0;
  std::size_t judged = 0;
  QObject::connect(&page->引擎(), &SmartBettingEngineHost::bet_placed, page.get(),
                   [&](const auto&) { ++placed; });
  QObject::connect(&page->引擎(), &SmartBettingEngineHost::draw_judged, page.get(),
                   [&](const auto&) { ++judged; });
  page->platform_panel()->profit_stop_input()->setValue(0);
  page->platform_panel()->loss_stop_input()->setValue(0);
  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return placed == kSchemes && page->自动投注运行中(); }, 60000));

  const auto thread_ms = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  };
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.elapsed();
  double last_cpu = thread_ms();
  qint64 longest = 0;
  double longest_cpu = 0;
  int blocks = 0;
  int heavy = 0;
  const double started_cpu = last_cpu;
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    const double cpu = thread_ms();
    longest = std::max(longest, now - last);
    longest_cpu = std::max(longest_cpu, cpu - last_cpu);
    if (now - last >= 50) ++blocks;
    if (cpu - last_cpu >= 12) ++heavy;
    last = now;
    last_cpu = cpu;
  });
  beat.start();
  // The same run on a 1 ms heartbeat, with where the longest gap's time went.
  界面心跳::记录 heartbeat;
  for (int draw = 1; draw <= kDraws; ++draw) {
    draws.新开一期();
    page->引擎().在引擎线程执行([](BettingEngine& engine) { engine.poll_draws(); });
    const auto d = static_cast<std::size_t>(draw);
    ASSERT_TRUE(界面心跳::等到([&] {
      return judged >= kSchemes * d && placed >= kSchemes * (d + 1);
    })) << draw;
  }
  const std::string summary = heartbeat.等待(300);
  beat.stop();
  std::printf(
      "50 schemes, 200 draws: longest GUI-thread gap between 5 ms beats %lld ms, gaps >= 50 ms "
      "%d, most GUI-thread CPU within one gap %.1f ms, gaps with >= 12 ms of it %d, GUI-thread "
      "CPU in all %.0f ms, table rows %d\n",
      static_cast<long long>(longest), blocks, longest_cpu, heavy, thread_ms() - started_cpu,
      page->record_table().table()->rowCount());
  std::printf("1 ms heartbeat: %s\n", summary.c_str());
  page->cleanup();
  page.reset();
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}

}  // namespace 智能投注运行心跳_test
