// The trend page's first open as a user meets it: the GUI thread's longest
// block when the window opens "趋势分析" over a 10000-draw database.
#include "界面模块/指标分析/指标分析模块.h"

#include "support/界面心跳.h"
#include "support/界面观看.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/主题配置.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace 指标分析模块首次打开测试_文件 {

const QString k彩种 = QStringLiteral("trx_ffc");

// The GUI thread's own CPU time (user and kernel) in milliseconds: under a
// loaded machine a turn's wall time says little, its CPU time holds. The
// thread clock is the scheduler's exact figure; getrusage(RUSAGE_THREAD)
// reports the same time in whole ticks.
double 界面线程CPU毫秒() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The gaps between 1 ms beats of the GUI thread since it was made: each gap
// is one or more event-loop turns, with the wall and CPU time they took.
struct 心跳 {
  struct 间隔 {
    qint64 wall = 0;
    double cpu = 0;
  };
  QElapsedTimer since_tick;
  QTimer ticker;
  double last_cpu = 界面线程CPU毫秒();
  std::vector<间隔> gaps;
  心跳() {
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [this] { 记一拍(); });
    since_tick.start();
    ticker.start();
  }
  void 记一拍() {
    const double cpu = 界面线程CPU毫秒();
    gaps.push_back({since_tick.restart(), cpu - last_cpu});
    last_cpu = cpu;
  }
  // "longest 48 ms (cpu 40), most cpu 41 ms (wall 45); 3 gaps >= 25 ms cpu"
  std::string 等待(int ms) {
    QElapsedTimer waited;
    waited.start();
    界面心跳::等到([&] { return waited.elapsed() >= ms; });
    记一拍();
    间隔 longest, busiest;
    int over = 0;
    for (const 间隔& gap : gaps) {
      if (gap.wall > longest.wall) longest = gap;
      if (gap.cpu > busiest.cpu) busiest = gap;
      if (gap.cpu >= 25.0) ++over;
    }
    return QStringLiteral("longest %1 ms (cpu %2), most cpu %3 ms (wall %4); %5 gaps >= 25 ms cpu")
        .arg(longest.wall)
        .arg(longest.cpu, 0, 'f', 1)
        .arg(busiest.cpu, 0, 'f', 1)
        .arg(busiest.wall)
        .arg(over)
        .toStdString();
  }
};

// With VELQUA_PERF_MARKS set, the monotonic time of a moment, to cut a
// profile taken with `perf record -k CLOCK_MONOTONIC` to the open.
void 标记(const char* 名称) {
  if (!qEnvironmentVariableIsSet("VELQUA_PERF_MARKS")) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::cout << "mark " << 名称 << " " << now.tv_sec << "." << std::setfill('0') << std::setw(9)
            << now.tv_nsec << "\n";
}

// Rounds per measurement (VELQUA_ROUNDS, 4 by default); the first is the
// one a user meets, the later ones show what stays once caches are warm.
int 轮数() {
  const int rounds = qEnvironmentVariableIntValue("VELQUA_ROUNDS");
  return rounds > 0 ? rounds : 4;
}

}  // namespace 指标分析模块首次打开测试_文件

using namespace 指标分析模块首次打开测试_文件;

// A measurement, not a check (run with --gtest_also_run_disabled_tests): the
// window opens the page through its fixed entry, as a click does (built
// parentless, put into the page stack, shown, given its lottery), and the
// first star click fills the grid. Each round is a fresh window.
TEST(趋势页首次打开, DISABLED_主窗口打开趋势分析的界面线程耗时) {
  ScopedEnv no_child("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
  测试开奖库 store(QStringLiteral("trend_first_open"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (int round = 0; round < 轮数(); ++round) {
    页面注册表::instance().reset_for_tests();
    auto window = std::make_unique<MainWindow>(
        std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>()));
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->switch_lottery(k彩种);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->有待完成读取(); }, 10000));
    if (QWidget* dialog = window->页面容器().数据准备对话框()) dialog->hide();
    QTest::qWait(300);

    心跳 open;
    QElapsedTimer timer;
    timer.start();
    标记("open");
    window->工作页签控制().on_tab_clicked(1);
    ASSERT_TRUE(界面心跳::等到(
        [&] {
          return dynamic_cast<指标分析模块*>(window->开奖同步面().当前工作页签页面()) != nullptr;
        },
        10000));
    const qint64 opened = timer.elapsed();
    const std::string open_gap = open.等待(1500);
    标记("opened");
    auto* page = dynamic_cast<指标分析模块*>(window->开奖同步面().当前工作页签页面());

    心跳 star;
    timer.restart();
    标记("star");
    page->顶部控制区().星级按钮(2)->click();
    const qint64 star_click = timer.elapsed();
    const std::string star_gap = star.等待(2500);
    标记("starred");

    std::cout << "round " << round << ": open " << opened << " ms, " << open_gap
              << "\n         first 二星 click " << star_click << " ms, " << star_gap << "\n";
    page->cleanup();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  页面注册表::instance().reset_for_tests();
}

// The same open split into its steps in a window styled as the main window:
// building the page parentless, putting it into the stack, its first show
// and its first data.
TEST(趋势页首次打开, DISABLED_构造插入显示与首次数据的界面线程耗时) {
  ScopedEnv no_child("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
  测试开奖库 store(QStringLiteral("trend_first_open_steps"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (int round = 0; round < 轮数(); ++round) {
    QWidget window;
    window.setStyleSheet(主题配置::全局样式());
    auto* layout = new QVBoxLayout(&window);
    auto* stack = new QStackedWidget(&window);
    stack->addWidget(new QWidget());
    layout->addWidget(stack);
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);

    // Wall and GUI-thread CPU of each step.
    struct 步 {
      const char* name;
      qint64 wall = 0;
      double cpu = 0;
    };
    std::vector<步> steps;
    指标分析模块* page = nullptr;
    心跳 open;
    QTimer::singleShot(0, [&] {
      QElapsedTimer timer;
      double cpu = 界面线程CPU毫秒();
      const auto done = [&](const char* name) {
        const double now = 界面线程CPU毫秒();
        steps.push_back({name, timer.restart(), now - cpu});
        cpu = now;
      };
      timer.start();
      趋势页面依赖 deps = 测试趋势页依赖(store.查询服务());
      deps.运行方式 = 趋势刷新运行方式::后台任务;
      page = BaseModule::create<指标分析模块>(nullptr, deps);
      done("construct");
      stack->addWidget(page);
      done("insert");
      stack->setCurrentWidget(page);
      QApplication::sendPostedEvents();
      done("show");
      page->update_data({.lottery_type = k彩种, .lottery_name = QStringLiteral("波场分分彩")});
      done("first data");
      window.repaint();
      done("first paint");
    });
    const std::string open_gap = open.等待(1500);
    ASSERT_NE(page, nullptr);
    std::cout << "round " << round << ":";
    for (const 步& step : steps) {
      std::cout << " " << step.name << " " << step.wall << " ms (cpu "
                << QString::number(step.cpu, 'f', 1).toStdString() << "),";
    }
    std::cout << "\n         " << open_gap << "\n";
    page->cleanup();
  }
}

// Not a check: the window as a user sees it, for a screenshot under a real
// display (run with --gtest_also_run_disabled_tests and VELQUA_SHOT_SECONDS):
// the trend page with two-star charts, then the random page's 图形搜索 box
// over it. The window is maximised on the screen it gets.
TEST(趋势页首次打开, DISABLED_主窗口画面) {
  const int seconds = qEnvironmentVariableIntValue("VELQUA_SHOT_SECONDS");
  if (seconds <= 0) GTEST_SKIP() << "VELQUA_SHOT_SECONDS not set";
  ScopedEnv no_child("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
  测试开奖库 store(QStringLiteral("trend_picture"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  页面注册表::instance().reset_for_tests();
  auto window = std::make_unique<MainWindow>(
      std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>()));
  window->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->switch_lottery(k彩种);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->有待完成读取(); }, 10000));
  if (QWidget* dialog = window->页面容器().数据准备对话框()) dialog->hide();
  window->工作页签控制().on_tab_clicked(1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return dynamic_cast<指标分析模块*>(window->开奖同步面().当前工作页签页面()) != nullptr;
      },
      10000));
  auto* page = dynamic_cast<指标分析模块*>(window->开奖同步面().当前工作页签页面());
  page->顶部控制区().星级按钮(2)->click();
  界面观看::保持显示(*window, seconds * 1000 / 2);
  window->工作页签控制().on_tab_clicked(2);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->开奖同步面().当前工作页签页面() != page; }, 10000));
  ASSERT_TRUE(界面观看::准备截图(*window));
  // The box is modal: it is closed from a timer of the loop it runs.
  QTimer::singleShot(seconds * 1000, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible()) {
        dialog->reject();
      }
    }
  });
  if (auto* random = qobject_cast<QWidget*>(window->开奖同步面().当前工作页签页面())) {
    for (QPushButton* button : random->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("图形搜索") && button->isVisible()) {
        QTimer::singleShot(0, button, &QPushButton::click);
        break;
      }
    }
  }
  界面观看::保持显示(*window, seconds * 1000 + 500);
  page->cleanup();
  window.reset();
  页面注册表::instance().reset_for_tests();
}
