// The smart betting page's open and its tabs' first shows as the window
// makes them (the page built inside a page stack styled as the main
// window, then prepared a share a turn, styled, then shown, each in a
// turn): the GUI thread's longest turns. A measurement run by hand.
#include "support/界面心跳.h"
#include "数据模块/scheme_store.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/智能投注/五十方案运行夹具.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注订单结算夹具.h"
#include "界面模块/智能投注/智能投注页面目录.h"
#include "界面模块/通用组件/下一轮执行.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

// Run with --gtest_also_run_disabled_tests, in an optimised build: 20 stored
// schemes; each round (VELQUA_ROUNDS, 3 by default) a fresh window and page,
// so each show is a first one.
TEST(智能投注首次显示, DISABLED_打开与各页签首次显示的界面线程耗时) {
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  deps.dialogs = std::make_shared<订单结算夹具::Dialogs>();
  {
    scheme_store::SchemeStore store(*deps.scheme_root);
    for (int i = 0; i < 20; ++i) {
      betting_scheme::BettingScheme scheme = 五十方案运行夹具::方案(i, QStringLiteral("x"));
      store.create_scheme(scheme);
    }
  }
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    for (int round = 0; round < 界面心跳::轮数(); ++round) {
      QWidget window;
      window.setStyleSheet(主题配置::全局样式());
      auto* layout = new QVBoxLayout(&window);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* stack = new QStackedWidget(&window);
      stack->addWidget(new QWidget());
      layout->addWidget(stack);
      window.resize(size.width(), size.height() - 147);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      界面心跳::记录().等待(200);

      SmartBettingModule* page = nullptr;
      界面心跳::记录 open;
      // As the window hands a page on: made in a turn, given a turn a share
      // of its preparation, styled in one and shown in the last, each turn
      // started from inside the one before.
      std::function<void()> prepare = [&] {
        下一轮执行(&window, [&] {
          if (page->有待准备()) {
            page->准备下一份();
            prepare();
            return;
          }
          page->ensurePolished();
          下一轮执行(&window, [&] { stack->setCurrentWidget(page); });
        });
      };
      下一轮执行(&window, [&] {
        {
          const 页面构造所在 place(stack);
          page = BaseModule::create<SmartBettingModule>(deps);
        }
        stack->addWidget(page);
        prepare();
      });
      const std::string opened = open.等待(1500);
      ASSERT_NE(page, nullptr);
      std::cout << size.width() << "x" << size.height() << " round " << round << ": open " << opened
                << "\n";
      for (int tab : {1, 2, 0}) {
        界面心跳::记录 shown;
        page->tabs()->setCurrentIndex(tab);
        std::cout << "  first show of " << page->tabs()->tabText(tab).toStdString() << ": "
                  << shown.等待(800) << "\n";
      }
      page->cleanup();
      delete page;
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}
