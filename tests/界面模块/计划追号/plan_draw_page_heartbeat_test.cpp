// A measurement of the plan page, run by hand: its GUI thread while new
// draws reach tabs whose plans are large packages.
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划页面开奖计划.h"

#include "support/test_runtime.h"
#include "界面模块/计划追号/计划后台生成流程.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划页签测试操作.h"
#include "网络数据平台/数据库管理器.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <vector>

namespace plan_draw_page_heartbeat_test {

using plan_draw_page_test::k三分;
using plan_draw_page_test::三星计划;

// The page's heartbeat while 50 new draws reach 5 tabs whose plans hold
// 50000 numbers each, in real time: the longest stretch the GUI thread was
// not back in its event loop, and the GUI thread's own CPU time within it
// (on a loaded machine most of a long stretch is waiting for a core). The
// draws are stored from another thread, as the sync does. A measurement,
// run by hand.
TEST(计划页面心跳, DISABLED_五个页签五十期新开奖的最长阻塞) {
  QTemporaryDir dir;
  const ScopedEnv database("VELQUA_DATA_PLATFORM_DB_PATH",
                           dir.filePath(QStringLiteral("lottery_data.sqlite3")));
  数据库管理器 manager;
  manager.初始化数据库();
  QString issue = QStringLiteral("202609010100");
  const auto draw = [&](int n) {
    issue = 递增计划期号(issue, 1, k三分);
    const QString digits = QStringLiteral("%1").arg(n * 7919 % 100000, 5, 10, QLatin1Char('0'));
    QStringList parts;
    for (QChar c : digits) parts << QString(c);
    manager.批量保存开奖记录({标准开奖记录(k三分, issue, parts.join(u','), QString(), "多趣统计")});
  };
  draw(0);
  QStringList labels;
  for (int i = 0; i < 50000; ++i)
    labels << QStringLiteral("%1").arg(i * 2, 5, 10, QLatin1Char('0'));
  const auto big = [&](const QString& latest) {
    标准计划单 plan = 三星计划(k三分, latest, labels);
    plan.星级 = QStringLiteral("五星");
    plan.位置索引列表 = {0, 1, 2, 3, 4};
    plan.位置名称 = QStringLiteral("五星全位");
    return plan;
  };
  auto* page = BaseModule::create<计划追号模块>(nullptr, dir.filePath(QStringLiteral("r.json")));
  page->resize(1280, 800);
  page->show();
  page->设置运行缓存目录(dir.filePath(QStringLiteral("cache")));
  page->开奖判定().设置计时事件([](const QString&, const nlohmann::ordered_json&) {});
  page->设置开奖数据服务(std::make_shared<const 桌面开奖查询服务>(创建本地开奖记录读取源()));
  page->设置生成流程(std::make_unique<计划后台生成流程>(
      [&](const 计划生成请求& request) { return std::vector<标准计划单>{big(request.基准期号)}; },
      [](const QString&, const nlohmann::ordered_json&) {}));
  for (int i = 0; i < 5; ++i) {
    const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 5);
    page->应用生成结果(id, {big(issue)});
  }
  page->update_data({.lottery_type = k三分});
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->最新期号() == issue; }, 30000));

  // The GUI thread's own time, user and kernel apart: under memory
  // pressure the kernel's page reclaim runs on the thread's account too.
  struct 线程时间 {
    double user = 0, kernel = 0;
  };
  const auto thread_time = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return 线程时间{ms(usage.ru_utime), ms(usage.ru_stime)};
  };
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.elapsed();
  线程时间 last_time = thread_time();
  qint64 longest = 0;
  线程时间 longest_time;
  // The costliest gaps, with their monotonic bounds to find them in a
  // profile recorded with `perf record -k mono`.
  struct 间隔 {
    double cpu = 0;
    qint64 wall = 0;
    timespec from{}, to{};
  };
  std::vector<间隔> costly;
  // On a virtual machine the thread's time also counts the host's steal,
  // so a profile's samples per gap are the truer figure: every gap of 8 ms
  // or more goes to this file when asked for, with the draw it fell in.
  const QByteArray gaps_path = qgetenv("VELQUA_HEARTBEAT_GAPS");
  FILE* gaps = gaps_path.isEmpty() ? nullptr : std::fopen(gaps_path.constData(), "w");
  timespec last_mono{};
  clock_gettime(CLOCK_MONOTONIC, &last_mono);
  int drawing = 0;  // the draw whose processing the gaps fall in
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    const 线程时间 time = thread_time();
    timespec mono{};
    clock_gettime(CLOCK_MONOTONIC, &mono);
    longest = std::max(longest, now - last);
    const 线程时间 spent{time.user - last_time.user, time.kernel - last_time.kernel};
    if (spent.user + spent.kernel > longest_time.user + longest_time.kernel) longest_time = spent;
    if (gaps != nullptr && now - last >= 8) {
      std::fprintf(gaps, "%ld.%09ld %ld.%09ld %.1f %d\n", static_cast<long>(last_mono.tv_sec),
                   last_mono.tv_nsec, static_cast<long>(mono.tv_sec), mono.tv_nsec,
                   spent.user + spent.kernel, drawing);
    }
    costly.push_back({spent.user + spent.kernel, now - last, last_mono, mono});
    std::sort(costly.begin(), costly.end(),
              [](const 间隔& a, const 间隔& b) { return a.cpu > b.cpu; });
    if (costly.size() > 8) costly.pop_back();
    last = now;
    last_time = time;
    last_mono = mono;
  });
  beat.start();
  for (int n = 1; n <= 50; ++n) {
    drawing = n;
    auto stored = std::async(std::launch::async, [&] { draw(n); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return stored.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        30000));
    page->update_data({.reason = 页面刷新原因::实时开奖刷新, .defer_plan_processing = true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->最新期号() == issue; }, 30000));
    // Deferred 2400 ms, then one tab every 120 ms.
    QTest::qWait(3300);
  }
  beat.stop();
  if (gaps != nullptr) std::fclose(gaps);
  std::printf(
      "longest GUI block over 50 draws, 5 tabs: %lld ms wall; most GUI-thread CPU between two "
      "beats: %.1f ms user + %.1f ms kernel\n",
      static_cast<long long>(longest), longest_time.user, longest_time.kernel);
  const auto seconds = [](const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  for (const 间隔& gap : costly) {
    std::printf("  gap %.1f ms GUI CPU, %lld ms wall, monotonic %.6f..%.6f\n", gap.cpu,
                static_cast<long long>(gap.wall), seconds(gap.from), seconds(gap.to));
  }
  page->cleanup();
  delete page;
}

}  // namespace plan_draw_page_heartbeat_test
