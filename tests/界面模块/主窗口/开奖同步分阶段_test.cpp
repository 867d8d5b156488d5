// The passes a sync makes after new draws: the order and spacing of its
// stages, merged and abandoned passes, and the tabs that owe a refresh.
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"

#include "界面模块/主窗口/开奖同步分阶段夹具.h"

namespace 开奖同步分阶段测试_文件 {

// One pass: the top bar once the 35 ms merge is over, the tab in front 90 ms
// later, the background plan tab 140 ms after that, the step that finds no
// page left 220 ms on, the AI baseline 360 ms after it; the hidden trend tab
// only owes a refresh.
TEST_F(开奖同步分阶段Test, 一轮刷新的顺序与间隔) {
  chooseReady();
  open(10);  // 计划追号
  open(1);   // 指标分析
  open(0);   // 图表分析, in front
  const int plan_before = page(0)->updates.size();
  const int trend_before = page(1)->updates.size();
  const int front_before = page(2)->updates.size();
  qint64 top_at = -1;
  time.after_shot = [&] {
    if (top_at < 0 && topShows(QStringLiteral("2026301"))) {
      top_at = time.毫秒();
    }
  };
  status->重新开始();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  EXPECT_TRUE(shown(QStringLiteral("新期开奖已入库，正在平滑刷新当前页面..."))) << status->说明();
  EXPECT_TRUE(window->性能保护()->is_draw_refresh_busy_window());
  time.推进(2000);

  EXPECT_EQ(top_at, 35);
  ASSERT_EQ(page(2)->updates.size(), front_before + 1);
  EXPECT_EQ(page(2)->times.last(), 125);
  EXPECT_TRUE(page(2)->updates.last().realtime_draw_refresh());
  // The plan tab is updated in the background although the busy window is open.
  ASSERT_EQ(page(0)->updates.size(), plan_before + 1);
  EXPECT_EQ(page(0)->times.last(), 265);
  EXPECT_TRUE(page(0)->updates.last().defer_plan_processing);
  EXPECT_FALSE(page(0)->工作页签().欠开奖刷新);
  EXPECT_EQ(baselines, QList<qint64>{845});
  EXPECT_TRUE(ai_refreshes.isEmpty());  // the tab in front took the refresh itself
  EXPECT_EQ(page(1)->updates.size(), trend_before);
  EXPECT_TRUE(page(1)->工作页签().欠开奖刷新);
  EXPECT_EQ(page(1)->工作页签().欠刷新彩种, k彩种);
}

// Requests 10 ms apart merge into one pass; a request during a pass starts a
// new one whose number makes the old pass's later stages drop themselves.
TEST_F(开奖同步分阶段Test, 合并请求并让旧一轮作废) {
  chooseReady();
  open(10);
  open(0);
  const int plan_before = page(0)->updates.size();
  const int front_before = page(1)->updates.size();
  const int passes = refresh().刷新序号();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  time.推进(10);
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026302")));
  time.推进(190);  // t=200: the first pass has done its tab in front (at 135)
  EXPECT_EQ(refresh().刷新序号(), passes + 1);
  EXPECT_EQ(page(1)->times.mid(front_before), QList<qint64>{135});
  EXPECT_TRUE(topShows(QStringLiteral("2026302")));
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026303")));
  time.推进(3000);
  EXPECT_EQ(refresh().刷新序号(), passes + 2);
  EXPECT_EQ(page(1)->times.mid(front_before), (QList<qint64>{135, 325}));
  // The first pass's plan step (due at 275) was stale; only the second ran.
  EXPECT_EQ(page(0)->times.mid(plan_before), QList<qint64>{465});
  EXPECT_EQ(baselines.size(), 1);
}

TEST_F(开奖同步分阶段Test, 非当前彩种只清缓存而隐藏窗口一次刷完) {
  chooseReady();
  open(10);
  open(0);
  const int requests = refresh().刷新请求序号();
  refresh()._刷新开奖自动同步后的当前页面(QStringLiteral("pl3"), false, std::nullopt);
  EXPECT_EQ(refresh().刷新请求序号(), requests);
  EXPECT_FALSE(window->性能保护()->is_draw_refresh_busy_window());

  // In the notification area: all at once, no busy window, no notice.
  const int plan_before = page(0)->updates.size();
  const int front_before = page(1)->updates.size();
  window->hide();
  window->statusBar()->clearMessage();
  status->重新开始();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  EXPECT_EQ(refresh().刷新请求序号(), requests);
  EXPECT_FALSE(window->性能保护()->is_draw_refresh_busy_window());
  EXPECT_EQ(status->文字(), QStringList{QString()}) << status->说明();
  EXPECT_EQ(page(1)->updates.size(), front_before + 1);
  EXPECT_EQ(page(0)->updates.size(), plan_before + 1);
  EXPECT_EQ(baselines, QList<qint64>{time.毫秒()});
}

// A lottery switch during a pass ends it at its next stage.
TEST_F(开奖同步分阶段Test, 切换彩种让进行中的一轮停下) {
  chooseReady();
  open(0);
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  time.推进(100);
  window->switch_lottery(QStringLiteral("pl3"));
  waitReads();
  time.推进(2000);
  EXPECT_TRUE(baselines.isEmpty());
}

// A draw stored by another path reaches the top bar through the fast lane's
// "same" result; the trend tab in front is refreshed 1200 ms later, or not
// at all when the user went to another tab meanwhile.
TEST_F(开奖同步分阶段Test, 落后的当前趋势页延迟补刷新) {
  chooseReady();
  open(0);
  open(1);  // 指标分析 in front, showing an older issue
  page(1)->setProperty("shown_issue", QStringLiteral("2026300"));
  const int before = page(1)->updates.size();
  source->设置(QStringLiteral("2026301"));
  script->加入([](const 取消令牌&) { return 车道结果("已是最新", 0, 1, "2026301"); });
  status->重新开始();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  EXPECT_TRUE(topShows(QStringLiteral("2026301")));
  EXPECT_TRUE(shown(QStringLiteral("福彩3D开奖已入库，正在刷新当前趋势分析"))) << status->说明();
  time.推进(1199);
  EXPECT_EQ(page(1)->updates.size(), before);
  time.推进(1);
  deliver();  // the check re-reads the newest stored draw
  time.推进(200);
  ASSERT_EQ(page(1)->updates.size(), before + 1);
  EXPECT_TRUE(page(1)->updates.last().realtime_draw_refresh());

  // Again, but the user goes to another tab before the refresh is due.
  page(1)->setProperty("shown_issue", QStringLiteral("2026301"));
  source->设置(QStringLiteral("2026302"));
  script->加入([](const 取消令牌&) { return 车道结果("已是最新", 0, 1, "2026302"); });
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  tabs().on_work_tab_clicked(0);
  time.推进(3000);
  deliver();
  time.推进(1000);
  EXPECT_EQ(page(1)->updates.size(), before + 1);
}

// A hidden classic tab (not trend-based) also owes the new draws and pays
// when it is shown again, although its lottery did not change.
TEST_F(开奖同步分阶段Test, 隐藏的经典页签再显示时补上新开奖) {
  chooseReady();
  open(8);  // 冷热分析
  open(0);  // 图表分析, in front
  const int hidden_before = page(0)->updates.size();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  time.推进(3000);
  deliver();
  EXPECT_EQ(page(0)->updates.size(), hidden_before);
  EXPECT_TRUE(page(0)->工作页签().欠开奖刷新);
  tabs().on_work_tab_clicked(0);
  time.推进(3000);
  deliver();
  ASSERT_EQ(page(0)->updates.size(), hidden_before + 1);
  EXPECT_TRUE(page(0)->updates.last().realtime_draw_refresh());
  EXPECT_FALSE(page(0)->工作页签().欠开奖刷新);
}

TEST_F(开奖同步分阶段Test, 未知彩种的切换失败) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
    }
  });
  closer.start(20);
  status->重新开始();
  window->switch_lottery(QStringLiteral("no_such_lottery"));
  EXPECT_TRUE(status->显示过([](const QString& text) {
    return text.startsWith(QStringLiteral("切换彩种失败："));
  })) << status->说明();
  EXPECT_FALSE(window->已选择彩种());
}

}  // namespace 开奖同步分阶段测试_文件
