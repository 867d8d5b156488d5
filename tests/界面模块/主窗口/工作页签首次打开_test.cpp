// The work pages' opens as a user meets them through the window, and the
// first shows of the tabs inside them: the GUI thread's longest block.
#include "工作页签首次打开夹具.h"

using namespace 工作页签首次打开测试_文件;

// A measurement, not a check (run with --gtest_also_run_disabled_tests, in
// an optimised build): the window opens "智能投注" as its entry's click
// does, then the page's "方案设定" and "复盘验证" tabs are shown the first time.
TEST(工作页签首次打开, DISABLED_智能投注打开与页签首次显示的界面线程耗时) {
  测试开奖库 store(QStringLiteral("smart_betting_first_open"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (int round = 0; round < 轮数(); ++round) {
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    const int entry = static_cast<int>(功能页面种类::智能投注);

    界面心跳::记录 open;
    QElapsedTimer timer;
    timer.start();
    window->工作页签控制().on_tab_clicked(entry);
    ASSERT_TRUE(界面心跳::等到(
        [&] {
          return dynamic_cast<SmartBettingModule*>(window->开奖同步面().当前工作页签页面()) !=
                 nullptr;
        },
        10000));
    const qint64 opened = timer.elapsed();
    const std::string open_gap = open.等待(1500);
    auto* page = dynamic_cast<SmartBettingModule*>(window->开奖同步面().当前工作页签页面());

    std::cout << "round " << round << ": open 智能投注 " << opened << " ms, " << open_gap << "\n";
    for (int tab : {1, 2, 0}) {
      界面心跳::记录 shown;
      page->tabs()->setCurrentIndex(tab);
      std::cout << "         first show of " << page->tabs()->tabText(tab).toStdString() << ": "
                << shown.等待(800) << "\n";
      // Pictures of each tab for a comparison by hand, when asked for.
      const QString shots = qEnvironmentVariable("VELQUA_SHOTS");
      if (!shots.isEmpty() && round == 0) {
        for (const QSize size : {QSize(1000, 700), QSize(1280, 800)}) {
          window->resize(size);
          ASSERT_TRUE(界面心跳::等到([&] { return window->size() == size; }, 10000));
          界面心跳::记录().等待(300);
          window->grab().save(QStringLiteral("%1/智能投注-%2-%3x%4.png")
                                  .arg(shots, page->tabs()->tabText(tab))
                                  .arg(size.width())
                                  .arg(size.height()));
        }
      }
    }
    // The entry clicked again while another page is in front: the open page
    // comes forward, no second one is made.
    ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
    ASSERT_TRUE(落定(*window));
    界面心跳::记录 again;
    window->工作页签控制().on_tab_clicked(entry);
    ASSERT_TRUE(
        界面心跳::等到([&] { return window->开奖同步面().当前工作页签页面() == page; }, 10000));
    const std::string again_gap = again.等待(800);
    int betting_tabs = 0;
    for (int i = 0; i < window->工作页签控制().状态().数量(); ++i) {
      if (window->工作页签控制().状态().页面索引(i) == entry) ++betting_tabs;
    }
    std::cout << "         entry clicked again over 实用工具 (" << betting_tabs
              << " 智能投注 tab): " << again_gap << "\n";
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// The same for the other pages a user opens by their entry: the first open
// through the window; on the plan page also its first two plan tabs opened
// from the template library and the switch back to the first.
TEST(工作页签首次打开, DISABLED_功能页首次打开的界面线程耗时) {
  测试开奖库 store(QStringLiteral("work_page_first_open"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (const 功能页面种类 kind : {功能页面种类::实用工具, 功能页面种类::脚本分析,
                                  功能页面种类::指标分析, 功能页面种类::计划追号}) {
    if (!测量页面(kind)) continue;
    for (int round = 0; round < 轮数(); ++round) {
      std::unique_ptr<MainWindow> window = 打开窗口();
      ASSERT_NE(window, nullptr);
      界面心跳::记录 open;
      ASSERT_TRUE(打开功能页(*window, kind));
      std::cout << "round " << round << ": open " << 功能页面名称文字(kind).toStdString() << " "
                << open.等待(1500) << "\n";
      if (auto* plans = dynamic_cast<计划追号模块*>(window->开奖同步面().当前工作页签页面())) {
        for (const char* 模板 : {"直选大底", "定位胆胆码"}) {
          界面心跳::记录 opened;
          计划页签测试操作::新建页签(*plans, QString::fromUtf8(模板), 3);
          std::cout << "         new plan tab " << 模板 << ": " << opened.等待(1500) << "\n";
        }
        界面心跳::记录 back;
        plans->视图().页签栏().选中页签(1);
        std::cout << "         back to the first plan tab: " << back.等待(800) << "\n";
      }
      window->开奖同步面().当前工作页签页面()->cleanup();
      window.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  页面注册表::instance().reset_for_tests();
}

// How often the window's backing store is repainted while a work page opens
// through its entry and when its tab is chosen again after another page's,
// what each repaint costs (wall, CPU, blocked: Qt's parallel fills wait on
// their helpers) and which widgets painted the page's area in it. A
// measurement, not a check.
TEST(工作页签首次打开, DISABLED_页面切换的窗口重绘) {
  测试开奖库 store(QStringLiteral("work_page_repaints"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (const 功能页面种类 kind :
       {功能页面种类::计划追号, 功能页面种类::实用工具, 功能页面种类::脚本分析,
        功能页面种类::指标分析, 功能页面种类::智能投注}) {
    if (!测量页面(kind)) continue;
    for (int round = 0; round < 轮数(); ++round) {
      std::unique_ptr<MainWindow> window = 打开窗口();
      ASSERT_NE(window, nullptr);
      QStackedWidget* stack = window->页面栈();
      // Until the page on screen has painted and what it read meanwhile is shown.
      const auto settle = [&](大面积重绘计数& painted) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted.页面已绘制(); }, 10000));
        EXPECT_TRUE(落定(*window));
      };
      const auto current = [&] { return window->开奖同步面().当前工作页签页面(); };
      const auto open = [&](功能页面种类 which) {
        界面重绘记录::记录 paints(*window, *stack);
        BaseModule* before = current();
        大面积重绘计数 painted(*window, *stack, [&]() -> QWidget* {
          return current() != before ? current() : nullptr;
        });
        EXPECT_TRUE(打开功能页(*window, which));
        settle(painted);
        return paints.总结();
      };
      // Laid out at `size` before the picture is taken.
      const auto resize_to = [&](QSize size) {
        window->resize(size);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, 10000));
        QCoreApplication::sendPostedEvents();
      };
      std::cout << "round " << round << ": open " << 功能页面名称文字(kind).toStdString() << " "
                << open(kind) << "\n";
      // Pictures of the page for a comparison by hand, when asked for.
      const QString shots = qEnvironmentVariable("VELQUA_SHOTS");
      if (!shots.isEmpty() && round == 0) {
        for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
          resize_to(size);
          window->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                                  .arg(shots, 功能页面名称文字(kind))
                                  .arg(size.width())
                                  .arg(size.height()));
        }
        resize_to(QSize(1280, 800));
      }
      const 功能页面种类 other = kind == 功能页面种类::实用工具 || kind == 功能页面种类::计划追号
                                     ? 功能页面种类::脚本分析
                                     : 功能页面种类::实用工具;
      std::cout << "         then " << 功能页面名称文字(other).toStdString() << ": " << open(other)
                << "\n";
      界面重绘记录::记录 back(*window, *stack);
      BaseModule* first = window->工作页签控制().状态().页面(0);
      大面积重绘计数 painted_back(
          *window, *stack, [&]() -> QWidget* { return current() == first ? first : nullptr; });
      window->工作页签控制().on_work_tab_clicked(0);
      settle(painted_back);
      std::cout << "         back to it: " << back.总结() << "\n";
      关闭窗口(window);
    }
  }
  页面注册表::instance().reset_for_tests();
}

// A work page's first open paints the window once, with the page in its
// final place: the first tab (the tab row appears above it) and the next
// one (it goes beneath the page on screen until it is shown).
TEST(工作页签首次打开, 首次打开只重绘窗口一次) {
  测试开奖库 store(QStringLiteral("work_page_single_repaint"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  const std::pair<功能页面种类, 功能页面种类> cases[] = {
      {功能页面种类::计划追号, 功能页面种类::脚本分析},
      {功能页面种类::指标分析, 功能页面种类::智能投注},
  };
  for (const auto& [first, second] : cases) {
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    for (const 功能页面种类 kind : {first, second}) {
      SCOPED_TRACE(功能页面名称文字(kind).toStdString());
      BaseModule* before = window->开奖同步面().当前工作页签页面();
      大面积重绘计数 paints(*window, *window->页面栈(), [&]() -> QWidget* {
        BaseModule* now = window->开奖同步面().当前工作页签页面();
        return now != before ? now : nullptr;
      });
      window->工作页签控制().on_tab_clicked(static_cast<int>(kind));
      ASSERT_TRUE(QTest::qWaitFor([&] { return paints.页面已绘制(); }, 10000));
      EXPECT_EQ(paints.次数(), 1);
      // Nothing of this open is left for the next one's count.
      ASSERT_TRUE(落定(*window));
    }
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// "计划追号", laid out and painted ahead beneath the page on screen, paints
// first in its final place when its entry opens it: its workspace is where
// it stays once the window has settled, the page's scroll bar already there.
TEST(工作页签首次打开, 计划追号首次绘制时布局已定) {
  测试开奖库 store(QStringLiteral("plan_first_paint_final"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  // The workspace's place when it first paints on screen.
  struct 首次绘制 : QObject {
    QRect place;
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (event->type() == QEvent::Paint && place.isNull() && widget != nullptr &&
          widget->isVisible() && widget->objectName() == QStringLiteral("planTrackingWorkspace"))
        place = widget->geometry();
      return false;
    }
  } first;
  QCoreApplication::instance()->installEventFilter(&first);
  ASSERT_TRUE(打开功能页(*window, 功能页面种类::计划追号));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !first.place.isNull(); }, 10000));
  ASSERT_TRUE(落定(*window));
  QCoreApplication::instance()->removeEventFilter(&first);
  const auto* workspace = window->开奖同步面().当前工作页签页面()->findChild<QWidget*>(
      QStringLiteral("planTrackingWorkspace"));
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(first.place, workspace->geometry());
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// The betting entry clicked again while its page is prepared (styled a
// share a turn before its show) gives one tab, and the page is shown in it.
TEST(工作页签首次打开, 智能投注准备途中再点入口仍是一个页签) {
  测试开奖库 store(QStringLiteral("smart_betting_clicked_while_prepared"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  const int entry = static_cast<int>(功能页面种类::智能投注);
  window->工作页签控制().on_tab_clicked(entry);
  QPointer<SmartBettingModule> made;
  bool clicked_while_prepared = false;
  // Looked for between the turns, not after a wait that could take them all.
  ASSERT_TRUE(界面心跳::等到(
      [&] {
        for (int i = 0; made == nullptr && i < window->页面栈()->count(); ++i) {
          made = dynamic_cast<SmartBettingModule*>(window->页面栈()->widget(i));
          if (made != nullptr && made->有待准备()) {
            clicked_while_prepared = true;
            window->工作页签控制().on_tab_clicked(entry);
          }
        }
        return made != nullptr && window->开奖同步面().当前工作页签页面() == made;
      },
      10000));
  EXPECT_TRUE(clicked_while_prepared);
  ASSERT_TRUE(落定(*window));
  int betting_tabs = 0;
  for (int i = 0; i < window->工作页签控制().状态().数量(); ++i) {
    if (window->工作页签控制().状态().页面索引(i) == entry) ++betting_tabs;
  }
  EXPECT_EQ(betting_tabs, 1);
  EXPECT_EQ(window->开奖同步面().当前工作页签页面(), made);
  EXPECT_TRUE(made->isVisible());
  EXPECT_FALSE(made->有待准备());
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// A work page opened beside others paints with the tab row it belongs to:
// at its first paint every work tab's button, the new one included, is on
// screen in its place, none left for a later repaint of its own.
TEST(工作页签首次打开, 新页面首次绘制时工作页签按钮已就位) {
  测试开奖库 store(QStringLiteral("work_tab_buttons_with_page"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  顶部标签栏& tabs = *window->顶部栏()->top_tab_bar();
  int opened = 0;
  for (const 功能页面种类 kind :
       {功能页面种类::计划追号, 功能页面种类::脚本分析, 功能页面种类::指标分析}) {
    SCOPED_TRACE(功能页面名称文字(kind).toStdString());
    BaseModule* before = window->开奖同步面().当前工作页签页面();
    首次绘制时的页签行 row(*window, tabs, [&]() -> QWidget* {
      BaseModule* now = window->开奖同步面().当前工作页签页面();
      return now != before ? now : nullptr;
    });
    window->工作页签控制().on_tab_clicked(static_cast<int>(kind));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row.已绘制(); }, 10000));
    ++opened;
    EXPECT_EQ(row.按钮().join(u',').toStdString(),
              QStringList(opened, QStringLiteral("shown placed")).join(u',').toStdString());
    ASSERT_TRUE(落定(*window));
  }
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}
