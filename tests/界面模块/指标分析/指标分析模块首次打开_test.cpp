// The trend page's first open as a user meets it: the GUI thread's longest
// block when the window opens "趋势分析" over a 10000-draw database.
#include "界面模块/指标分析/指标分析模块.h"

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

#include <algorithm>
#include <iostream>

namespace 指标分析模块首次打开测试_文件 {

const QString k彩种 = QStringLiteral("trx_ffc");

// The longest gap between 1 ms beats of the GUI thread since it was made.
struct 心跳 {
  QElapsedTimer since_tick;
  QTimer ticker;
  qint64 longest = 0;
  心跳() {
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [this] { longest = std::max(longest, since_tick.restart()); });
    since_tick.start();
    ticker.start();
  }
  qint64 等待(int ms) {
    QTest::qWait(ms);
    return std::max(longest, since_tick.elapsed());
  }
};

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
  for (int round = 0; round < 4; ++round) {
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
    window->工作页签控制().on_tab_clicked(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<指标分析模块*>(window->当前工作页签页面()) != nullptr; }, 10000));
    const qint64 opened = timer.elapsed();
    const qint64 open_gap = open.等待(1500);
    auto* page = dynamic_cast<指标分析模块*>(window->当前工作页签页面());

    心跳 star;
    timer.restart();
    page->顶部控制区().星级按钮(2)->click();
    const qint64 star_click = timer.elapsed();
    const qint64 star_gap = star.等待(2500);

    std::cout << "round " << round << ": open " << opened << " ms, longest block of the open "
              << open_gap << " ms; first 二星 click " << star_click << " ms, longest " << star_gap
              << " ms\n";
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
  for (int round = 0; round < 4; ++round) {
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

    qint64 construct_ms = 0;
    qint64 insert_ms = 0;
    qint64 show_ms = 0;
    qint64 data_ms = 0;
    指标分析模块* page = nullptr;
    心跳 open;
    QTimer::singleShot(0, [&] {
      QElapsedTimer timer;
      timer.start();
      趋势页面依赖 deps = 测试趋势页依赖(store.查询服务());
      deps.运行方式 = 趋势刷新运行方式::后台任务;
      page = BaseModule::create<指标分析模块>(nullptr, deps);
      construct_ms = timer.restart();
      stack->addWidget(page);
      insert_ms = timer.restart();
      stack->setCurrentWidget(page);
      QApplication::sendPostedEvents();
      show_ms = timer.restart();
      page->update_data({.lottery_type = k彩种, .lottery_name = QStringLiteral("波场分分彩")});
      data_ms = timer.elapsed();
    });
    const qint64 open_gap = open.等待(1500);
    ASSERT_NE(page, nullptr);
    std::cout << "round " << round << ": construct " << construct_ms << " ms, insert " << insert_ms
              << " ms, show " << show_ms << " ms, first data " << data_ms
              << " ms, longest block of the open " << open_gap << " ms\n";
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
      [&] { return dynamic_cast<指标分析模块*>(window->当前工作页签页面()) != nullptr; }, 10000));
  auto* page = dynamic_cast<指标分析模块*>(window->当前工作页签页面());
  page->顶部控制区().星级按钮(2)->click();
  QTest::qWait(seconds * 1000 / 2);
  window->工作页签控制().on_tab_clicked(2);
  QTest::qWait(1500);
  // The box is modal: it is closed from a timer of the loop it runs.
  QTimer::singleShot(seconds * 1000, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible()) {
        dialog->reject();
      }
    }
  });
  if (auto* random = qobject_cast<QWidget*>(window->当前工作页签页面())) {
    for (QPushButton* button : random->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("图形搜索") && button->isVisible()) {
        QTimer::singleShot(0, button, &QPushButton::click);
        break;
      }
    }
  }
  QTest::qWait(seconds * 1000 + 500);
  page->cleanup();
  window.reset();
  页面注册表::instance().reset_for_tests();
}
