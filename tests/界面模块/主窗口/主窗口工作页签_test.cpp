// The main window's work tabs: where their pages are built, how they open,
// move and close, what they hand over and when they refresh.
#include "界面模块/主窗口/主窗口.h"

#include "界面模块/主窗口/主窗口夹具.h"

#include <QTimer>

namespace 主窗口_test {

// A page made for a work tab builds its widgets inside the window's page
// stack, where it stays, so its widgets are styled once; a page it makes
// itself meanwhile is built where that page puts it.
TEST_F(MainWindowTest, AWorkPageIsBuiltInsideThePageStack) {
  chooseReady();
  FakePage::make_inner = true;
  click(0);
  ASSERT_NE(page(0), nullptr);
  QWidget* stack = page(0)->parentWidget();
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(page(0)->built_in, stack);
  ASSERT_NE(page(0)->inner, nullptr);
  EXPECT_EQ(page(0)->inner_built_in, nullptr);
  // The next page made outside a work tab is built on its own.
  std::unique_ptr<FakePage> loose(BaseModule::create<FakePage>());
  EXPECT_EQ(loose->built_in, nullptr);
}

TEST_F(MainWindowTest, TabsOpenMoveAndCloseWithTheirOwnPages) {
  chooseReady();
  click(0);
  click(1);
  click(0);
  ASSERT_EQ(openTabs(), (QList<int>{0, 1, 0}));
  EXPECT_NE(page(0), page(2));
  EXPECT_EQ(state().当前位置(), 2);
  EXPECT_EQ(header()->top_tab_bar()->工作页签列表(),
            (QStringList{QStringLiteral("图表分析"), QStringLiteral("趋势分析"),
                         QStringLiteral("图表分析")}));
  EXPECT_EQ(window->模块管理器()->current_module(), QStringLiteral("图表分析"));

  tabs().move_current_work_tab_right();  // last: nothing
  EXPECT_EQ(state().当前位置(), 2);
  tabs().move_current_work_tab_left();
  EXPECT_EQ(openTabs(), (QList<int>{0, 0, 1}));
  EXPECT_EQ(state().当前位置(), 1);

  FakePage* shown = page(1);
  QPointer<BaseModule> closed(page(0));
  tabs().close_work_tab_at(0);  // left of the current one
  settle();
  EXPECT_EQ(state().当前位置(), 0);
  EXPECT_EQ(window->开奖同步面().当前工作页签页面(), shown);
  EXPECT_EQ(closed, nullptr);
  EXPECT_EQ(g_released, 1);

  tabs().on_work_tab_clicked(1);
  tabs().close_current_work_tab();  // current and last: the new last shows
  settle();
  EXPECT_EQ(state().当前位置(), 0);
  EXPECT_EQ(window->页面栈()->currentWidget(), shown);
  tabs().close_current_work_tab();
  settle();
  EXPECT_EQ(state().当前位置(), -1);
  EXPECT_EQ(window->页面栈()->currentIndex(), 1);
  EXPECT_EQ(state().当前页面控件(), nullptr);
  EXPECT_FALSE(window->模块管理器()->current_module().has_value());
  EXPECT_TRUE(header()->top_tab_bar()->工作页签列表().isEmpty());
}

TEST_F(MainWindowTest, OpeningByNameAndBadNames) {
  chooseReady();
  status->重新开始();
  tabs().打开指定功能工作页签(QStringLiteral("开奖数据下载"));
  EXPECT_TRUE(shown(功能页面加载Mixin::开奖数据下载提示)) << status->说明();
  status->重新开始();
  tabs().打开指定功能工作页签(QStringLiteral("不存在"));
  EXPECT_TRUE(shown(QStringLiteral("不存在页面暂时不可用"))) << status->说明();
  EXPECT_TRUE(openTabs().isEmpty());
  tabs().打开指定功能工作页签(QStringLiteral("趋势分析"));
  waitReads();
  EXPECT_EQ(openTabs(), QList<int>{1});
}

TEST_F(MainWindowTest, PayloadsReachTheReceivingPage) {
  chooseReady();
  趋势出图数据 payload;
  payload.来源 = QStringLiteral("胆组排序");
  payload.位置索引列表 = {2, 3, 4};
  tabs().打开趋势分析并接收胆组位置(payload);
  waitReads();
  ASSERT_EQ(openTabs(), QList<int>{1});
  ASSERT_EQ(page(0)->payloads.size(), 1);
  EXPECT_EQ(page(0)->payloads[0].来源, payload.来源);
  EXPECT_EQ(page(0)->payloads[0].位置索引列表, payload.位置索引列表);

  click(0);
  // Three in a row, before the gate has answered for the first: one tab.
  for (int i = 0; i < 3; ++i) {
    趋势出图数据 plan;
    plan.位置索引列表 = {i};
    tabs().打开计划趋势分析并接收计划结果(plan);
  }
  waitReads();
  EXPECT_EQ(openTabs(), (QList<int>{1, 0, 1}));
  FakePage* plan_tab = page(2);
  ASSERT_EQ(plan_tab->payloads.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(plan_tab->payloads[i].位置索引列表, std::vector<int>{i}) << "in the order sent";
  }
  EXPECT_TRUE(plan_tab->工作页签().计划结果趋势页签);
  tabs().close_work_tab_at(2);
  settle();
  click(4);
  tabs().打开计划趋势分析并接收计划结果(趋势出图数据{});
  waitReads();
  EXPECT_EQ(openTabs(), (QList<int>{1, 0, 4, 1}));

  画布黄金分割数据 chart;
  chart.号码列表 = QStringList{QStringLiteral("12")};
  tabs().打开黄金分割并接收画布数据(chart);
  waitReads();
  EXPECT_EQ(openTabs().last(), 3);
  ASSERT_EQ(page(4)->golden_payloads.size(), 1);
  EXPECT_EQ(page(4)->golden_payloads[0].号码列表, chart.号码列表);
}

// The calculator's opener hears once, after the tab's page has arrived,
// that a page which is no utility page showed no calculator.
TEST_F(MainWindowTest, ACalculatorOpenOnAPageWithoutItIsToldSoOnce) {
  chooseReady();
  status->重新开始();
  QList<bool> told;
  window->打开投注计算器(QStringLiteral("普通倍投"), [&told](bool opened) { told << opened; });
  EXPECT_TRUE(told.isEmpty()) << "the tab's page is not there yet";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
  waitReads();
  settle();
  EXPECT_EQ(told, QList<bool>{false});
  EXPECT_EQ(openTabs(),
            QList<int>{int(功能页面加载Mixin::功能页面顺序.indexOf(QStringLiteral("实用工具")))});
  EXPECT_TRUE(shown(QStringLiteral("实用工具页面暂时无法打开倍投计算器"))) << status->说明();
}

TEST_F(MainWindowTest, ReloadOnlyOnContextChangeOrDebt) {
  chooseReady();
  click(0);
  click(4);
  for (int i = 0; i < 3; ++i) {
    tabs().on_work_tab_clicked(0);
    tabs().on_work_tab_clicked(1);
  }
  EXPECT_EQ(page(0)->updates.size(), 1);
  EXPECT_EQ(page(1)->updates.size(), 1);
  EXPECT_EQ(page(0)->updates[0].lottery_name, QStringLiteral("波场分分彩"));

  // A debt forces one real-time reload on the next showing.
  window->开奖同步面().标记页签待开奖刷新(page(0));
  tabs().on_work_tab_clicked(0);
  ASSERT_EQ(page(0)->updates.size(), 2);
  EXPECT_TRUE(page(0)->updates[1].realtime_draw_refresh());
  EXPECT_FALSE(page(0)->updates[1].reuse_previous_backtest);
  tabs().on_work_tab_clicked(1);
  tabs().on_work_tab_clicked(0);
  EXPECT_EQ(page(0)->updates.size(), 2);

  // A debt of another lottery is dropped; the page loads normally.
  tabs().数据同步()._mark_work_tab_pending_draw_refresh(
      page(1), 页面刷新上下文{.lottery_type = QStringLiteral("hash_ffc")});
  tabs().数据同步()._清除工作页签页面同步标记();
  tabs().on_work_tab_clicked(1);
  ASSERT_EQ(page(1)->updates.size(), 2);
  EXPECT_FALSE(page(1)->updates[1].realtime_draw_refresh());
  EXPECT_FALSE(page(1)->工作页签().欠开奖刷新);
}

TEST_F(MainWindowTest, BusyWindowDefersAndRetries) {
  chooseReady();
  click(0);
  click(10);  // a plan tracking tab
  window->性能保护()->mark_draw_refresh_busy_window(2.0);
  tabs().数据同步()._清除工作页签页面同步标记();
  status->重新开始();
  tabs().on_work_tab_clicked(0);
  EXPECT_EQ(page(0)->updates.size(), 1);
  EXPECT_TRUE(shown(QStringLiteral("新期开奖正在刷新，当前页签稍后自动补最新数据")))
      << status->说明();
  EXPECT_TRUE(page(0)->工作页签().欠开奖刷新);
  now += 3.0;  // the window closes before the 900 ms retry
  ASSERT_TRUE(QTest::qWaitFor([&] { return page(0)->updates.size() == 2; }, 3000));
  EXPECT_TRUE(page(0)->updates[1].realtime_draw_refresh());
  EXPECT_FALSE(page(0)->工作页签().欠开奖刷新);

  // Background plan tabs are told to defer their plan work.
  EXPECT_EQ(tabs().数据同步()._刷新打开中的计划追号页签(page(0)), 1);
  EXPECT_TRUE(page(1)->updates.last().defer_plan_processing);
}

TEST_F(MainWindowTest, ATabClosedBeforeItsRetryIsLeftAlone) {
  chooseReady();
  click(0);
  click(4);
  时钟::测试定时器 timer;
  window->性能保护()->mark_draw_refresh_busy_window(2.0);
  tabs().数据同步()._清除工作页签页面同步标记();
  tabs().on_work_tab_clicked(0);
  QPointer<BaseModule> deferred(page(0));
  tabs().close_work_tab_at(0);
  settle();
  EXPECT_EQ(deferred, nullptr);
  now += 3.0;
  const int waiting = timer.待执行数();
  ASSERT_GE(waiting, 1);
  timer.推进(工作页签数据同步Mixin::延迟同步重试毫秒);  // the retry fires on a freed page
  EXPECT_LT(timer.待执行数(), waiting);
  settle();
  EXPECT_EQ(openTabs(), QList<int>{4});
}

TEST_F(MainWindowTest, HiddenTrendTabsFreeTheirData) {
  chooseReady();
  click(1);
  click(2);
  click(0);
  // The status bar's memory reading passes the high-water mark.
  memory_mb = 状态栏控制Mixin::内存高水位清理阈值MB + 1;
  window->状态栏控制().update_memory_usage();
  EXPECT_EQ(g_released, 2);
  tabs().on_work_tab_clicked(0);
  EXPECT_TRUE(page(0)->updates.last().realtime_draw_refresh());
}

TEST(NavigationPayload, PositionsAreHandedOverTenThousandBased) {
  // A three-digit lottery's service position 0 is 百, handed over as 2.
  EXPECT_EQ(交接位置索引列表({0, 1, 2}, 3), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(交接位置索引列表({0, 4}, 5), (std::vector<int>{0, 4}));
  EXPECT_EQ(交接位置索引列表({3, -1}, 3), std::vector<int>{});
}

TEST_F(MainWindowTest, DrawDisplayAndTabMenuClose) {
  chooseReady();
  window->顶部栏控制().update_lottery_info(QStringLiteral("波场分分彩"),
                                           QStringLiteral("202612150001"), QStringLiteral("12345"));
  EXPECT_FALSE(header()->numbers_widget()->isHidden());
  EXPECT_EQ(header()->numbers_widget()->期号标签()->text(), QStringLiteral("第202612150001期"));
  click(0);
  click(4);
  click(5);
  tabs().on_work_tab_clicked(0);
  // Right-click the third tab and choose "关闭": that tab closes, whatever is current.
  // Choose the entry once the menu is up; never leave the menu open.
  auto* chooser = new QTimer(window.get());
  int tries = 0;
  QObject::connect(chooser, &QTimer::timeout, [chooser, &tries] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(widget);
      if (menu != nullptr && menu->isVisible()) {
        chooser->stop();
        menu->actions().first()->trigger();
        menu->close();
        return;
      }
    }
    if (++tries > 50) {
      chooser->stop();
    }
  });
  chooser->start(20);
  QPushButton* third = header()->top_tab_bar()->work_tab_buttons()[2];
  Q_EMIT third->customContextMenuRequested(QPoint(5, 5));
  settle();
  EXPECT_EQ(openTabs(), (QList<int>{0, 4}));
  EXPECT_EQ(state().当前位置(), 0);
}

// Every page opens a tab of its own, but the betting page holds a login, a
// real run and the one ledger: its entry brings the open one forward.
TEST_F(MainWindowTest, TheBettingEntryBringsTheOpenBettingPageForward) {
  chooseReady();
  const int betting = int(功能页面加载Mixin::功能页面顺序.indexOf(QStringLiteral("智能投注")));
  ASSERT_GE(betting, 0);
  click(betting);
  ASSERT_EQ(openTabs(), QList<int>{betting});
  FakePage* first = page(0);
  click(0);
  click(betting);
  EXPECT_EQ(openTabs(), (QList<int>{betting, 0}));
  EXPECT_EQ(state().当前位置(), 0);
  EXPECT_EQ(window->开奖同步面().当前工作页签页面(), first);
  // Other pages keep their own tab per click.
  click(0);
  EXPECT_EQ(openTabs(), (QList<int>{betting, 0, 0}));
}

// A page is made in one turn and handed to its tab in the next: two clicks
// on the betting entry before it arrives give one page, shown and current.
TEST_F(MainWindowTest, TwoQuickOpensOfTheBettingPageGiveOneShownPage) {
  chooseReady();
  window->resize(1000, 700);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const int betting = int(功能页面加载Mixin::功能页面顺序.indexOf(QStringLiteral("智能投注")));
  const int stacked = window->页面栈()->count();
  tabs().on_tab_clicked(betting);
  tabs().on_tab_clicked(betting);
  waitReads();
  ASSERT_EQ(openTabs(), QList<int>{betting});
  EXPECT_EQ(window->页面栈()->count(), stacked + 1);
  EXPECT_EQ(state().当前位置(), 0);
  EXPECT_EQ(window->页面栈()->currentWidget(), page(0));
  EXPECT_EQ(window->开奖同步面().当前工作页签页面(), page(0));
  EXPECT_TRUE(page(0)->isVisible());
  EXPECT_EQ(header()->top_tab_bar()->工作页签列表(), QStringList{QStringLiteral("智能投注")});
  EXPECT_EQ(window->模块管理器()->current_module(), QStringLiteral("智能投注"));
}

// Tabs reset while a page is on its way to its tab take it with them: reset
// in the turn that made it, or in the turn after, the one that styles it.
TEST_F(MainWindowTest, APageOnItsWayGoesWithTheTabs) {
  for (const bool in_styling_turn : {false, true}) {
    SCOPED_TRACE(in_styling_turn);
    chooseReady();
    const int stacked = window->页面栈()->count();
    tabs().on_tab_clicked(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->页面栈()->count() > stacked; }, 5000));
    QPointer<QWidget> made(window->页面栈()->widget(stacked));
    bool reset_on_the_way = false;
    const auto reset = [&] {
      reset_on_the_way = openTabs().isEmpty() && made != nullptr;
      tabs().return_to_hall();
    };
    if (in_styling_turn) {
      // Queued behind the styling turn the making queued.
      QTimer::singleShot(0, window.get(), reset);
    } else {
      reset();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return made == nullptr; }, 5000));
    EXPECT_TRUE(reset_on_the_way);
    waitReads();
    settle();
    EXPECT_TRUE(openTabs().isEmpty());
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(window->页面栈()->count(), stacked);
    EXPECT_EQ(window->页面栈()->currentIndex(), 0);
    EXPECT_TRUE(header()->top_tab_bar()->工作页签列表().isEmpty());
  }
}

// The window's destruction takes its pages with it at once, the one on
// screen and one closed just before whose deferred deletion was still to
// come, and leaves what the rest of the program left for deferred deletion
// to the event loop.
TEST_F(MainWindowTest, TheWindowsEndDeletesItsPagesAndNothingElse) {
  chooseReady();
  click(0);
  click(1);
  QPointer<BaseModule> closed(page(0));
  QPointer<BaseModule> open(page(1));
  tabs().close_work_tab_at(0);
  ASSERT_NE(closed, nullptr);
  QPointer<QObject> elsewhere(new QObject);
  elsewhere->deleteLater();
  status.reset();
  window.reset();
  EXPECT_EQ(closed, nullptr);
  EXPECT_EQ(open, nullptr);
  EXPECT_NE(elsewhere, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(elsewhere, nullptr);
}

}  // namespace 主窗口_test
