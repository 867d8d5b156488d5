// The fast lane of the draw sync: its failures, abandoned and queued tasks,
// the watchdog, the public sources' pause and the wait at exit.
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"

#include "界面模块/主窗口/开奖同步分阶段夹具.h"

namespace 开奖同步分阶段测试_文件 {

TEST_F(开奖同步分阶段Test, 快车道失败的提示) {
  chooseReady();
  script->加入(
      [](const 取消令牌&) -> 快车道结果 { throw std::runtime_error("中央数据服务连接超时"); });
  status->重新开始();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  EXPECT_TRUE(shown(QStringLiteral("福彩3D最新开奖暂未同步成功：中央数据服务连接超时")))
      << status->说明();
}

// Every channel failing (the service is down) comes back as a result, not an
// exception: the outage must still reach the status bar.
TEST_F(开奖同步分阶段Test, 所有通道失败的结果也提示) {
  chooseReady();
  QStringList shown;
  QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                   [&shown](const QString& text) { shown << text; });
  script->加入([](const 取消令牌&) {
    快车道结果 result = 车道结果("采集失败");
    result.说明 = QStringLiteral("server 通道失败");
    result.错误 = QStringLiteral("中央数据服务连接失败：Connection refused");
    return result;
  });
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  EXPECT_TRUE(shown.contains(
      QStringLiteral("福彩3D最新开奖暂未同步成功：中央数据服务连接失败：Connection refused")))
      << shown.join(QLatin1Char('|')).toStdString();
}

// Without a data service: the notice once per window, a dialog that says so
// instead of "wait", and the gate opens once public draws arrive.
TEST_F(开奖同步分阶段Test, 无数据服务时提示一次且开奖到达后重新判断门槛) {
  QStringList shown;
  QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                   [&shown](const QString& text) { shown << text; });
  const QString notice =
      QStringLiteral("官方开奖数据服务未启用，开奖数据暂不自动同步；可在系统设置中配置后再试");
  source->设置(QString(), 0);
  window->switch_lottery(k彩种);
  waitReads();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  EXPECT_EQ(shown.count(notice), 1);
  ASSERT_TRUE(window->彩种切换().彩种历史数据准备状态(k彩种).has_value());
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k彩种)->状态, 历史准备阶段::不足);
  DataPreparationDialog* dialog = window->页面容器().数据准备对话框();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->detail_text()->text().contains(QStringLiteral("官方开奖数据服务未配置")))
      << dialog->detail_text()->text().toStdString();
  EXPECT_FALSE(dialog->detail_text()->text().contains(QStringLiteral("等待自动同步")));

  // A public draw arrives through the fast lane: the state is read again.
  source->设置(QStringLiteral("2026300"), 1);
  script->加入([](const 取消令牌&) { return 车道结果("成功", 1, 0, "2026300"); });
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  time.推进(1000);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QCoreApplication::processEvents();
        const auto state = window->彩种切换().彩种历史数据准备状态(k彩种);
        return state && state->状态 == 历史准备阶段::已完成;
      },
      5000));

  // Picking a lottery again does not repeat the notice.
  window->switch_lottery(k彩种);
  waitReads();
  EXPECT_EQ(shown.count(notice), 1);
}

// A task still running after its allowed time is abandoned (the lane cools
// down for 1.2 s); when it later reports draws the database holds, the window
// refreshes and sounds the alert once.
TEST_F(开奖同步分阶段Test, 作废任务的迟到结果只在已入库时刷新) {
  chooseReady();
  open(0);
  std::atomic<bool> release{false};
  script->加入(挂起直到(release, 车道结果("成功", 2, 0, "2026302")));
  std::vector<int> plays;
  refresh().设置提示音工厂([&plays] {
    struct 计数 final : AlertSound {
      std::vector<int>& n;
      explicit 计数(std::vector<int>& v) : n(v) {}
      提示音结果 play_from_settings(const std::optional<软件设置>&, bool) override {
        n.push_back(1);
        return {true, {}};
      }
    };
    return std::make_unique<计数>(plays);
  });
  const int before = page(0)->updates.size();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 2; }, 5000));
  const int number = lane().任务序号();
  // A request while the task runs looks at its age: 2.4 s allowed.
  time.推进(2000);
  lane().启动彩种开奖最新同步(k彩种, {}, false);
  EXPECT_EQ(lane().任务序号(), number);
  EXPECT_EQ(lane().已作废任务数(), 0);
  EXPECT_TRUE(lane().运行中());
  time.推进(500);
  lane().启动彩种开奖最新同步(k彩种, {}, false);
  EXPECT_FALSE(lane().运行中());
  EXPECT_EQ(lane().任务序号(), number + 1);
  EXPECT_EQ(lane().已作废任务数(), 1);
  EXPECT_TRUE(lane().最新同步冷却中(k彩种));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  EXPECT_FALSE(lane().运行中());  // cooling down: nothing starts
  time.推进(1300);
  EXPECT_FALSE(lane().最新同步冷却中(k彩种));

  source->设置(QStringLiteral("2026302"));
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().有运行中任务(); }, 5000));
  deliver();
  time.推进(2000);
  EXPECT_EQ(page(0)->updates.size(), before + 1);
  EXPECT_EQ(plays.size(), 1U);
  EXPECT_TRUE(topShows(QStringLiteral("2026302")));
}

// A forced request while a task of the lottery runs waits as the one pending
// request and starts 30 ms after that task ends; an unforced one is dropped.
TEST_F(开奖同步分阶段Test, 运行中的强制请求排队而普通请求丢弃) {
  chooseReady();
  std::atomic<bool> release{false};
  script->加入(挂起直到(release, 车道结果("无数据")));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 2; }, 5000));
  lane().启动彩种开奖最新同步(k彩种, {}, false);
  EXPECT_FALSE(lane().有待启动任务());
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  EXPECT_TRUE(lane().有待启动任务());
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  time.推进(29);
  EXPECT_EQ(script->started.load(), 2);
  time.推进(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 3; }, 5000));
}

// While the stored issue lags the expected one, the watchdog forces a fetch
// at most every 2 s inside the hot window and every 8 s outside it.
TEST_F(开奖同步分阶段Test, 看门狗强制检查的间隔) {
  const QString code = QStringLiteral("trx_ffc");
  const auto now = realtime_draw_schedule::read_realtime_draw_state(code, 60);
  ASSERT_TRUE(now.previous_draw_time.has_value());
  const QDateTime draw = *now.previous_draw_time;
  struct 用例 {
    int seconds_after_draw;
    int forced_in_17s;
  };
  for (const 用例 c : {用例{50, 3}, 用例{10, 9}}) {
    时钟::测试时钟 wall(draw.addSecs(c.seconds_after_draw));
    const auto state = realtime_draw_schedule::read_realtime_draw_state(code, 60);
    source->设置(issue_sequence::increment_issue_number(code, state.expected_issue, -1));
    window->switch_lottery(code);
    waitReads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
    lane().实时定时器()->stop();  // only the watchdog asks here
    const int before = script->started.load();
    for (int ms = 0; ms < 17000; ms += 100) {
      time.推进(100);
      deliver();
      // A forced fetch ends before the virtual clock moves on, however slow
      // the machine: the count is the watchdog's, not the scheduler's.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
    }
    EXPECT_EQ(script->started.load() - before, c.forced_in_17s) << c.seconds_after_draw;
    window->return_to_hall();
    time.推进(10000);
    deliver();
  }
}

// The public sources asked for a pause (no central service): the fast lane
// asks nothing for the time they gave, at least 10 s, then goes on.
TEST_F(开奖同步分阶段Test, 公开源冷却期间快车道暂停) {
  chooseReady();
  script->加入([](const 取消令牌&) {
    快车道结果 result = 车道结果("等待公开源冷却");
    开奖快车道::开奖时间状态 state;
    state.理论期号 = QStringLiteral("2026301");
    state.公开源冷却 = true;
    state.公开源冷却剩余秒 = 4;
    result.开奖时间 = state;
    return result;
  });
  const int before = script->started.load();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  deliver();
  EXPECT_TRUE(lane().最新同步冷却中(k彩种));
  for (int i = 0; i < 3; ++i) {
    time.推进(3000);
    lane().启动彩种开奖最新同步(k彩种, {}, true);
    EXPECT_FALSE(lane().运行中()) << i;
  }
  EXPECT_EQ(script->started.load(), before + 1);
  time.推进(1500);  // 10.5 s: the 4 s asked for count as 10
  EXPECT_FALSE(lane().最新同步冷却中(k彩种));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == before + 2; }, 5000));
}

// New draws that are still behind the expected issue: the message says how
// far the window got and what it chases, and it asks again 250 ms later.
TEST_F(开奖同步分阶段Test, 追新时提示已到哪一期并再次检查) {
  chooseReady();
  快车道结果 behind = 车道结果("成功", 1, 0, "2026301");
  开奖快车道::开奖时间状态 state;
  state.理论期号 = QStringLiteral("2026303");
  state.开奖后秒 = 5;
  state.采集窗口 = true;
  behind.开奖时间 = state;
  script->加入([behind](const 取消令牌&) { return behind; });
  source->设置(QStringLiteral("2026301"));
  status->重新开始();
  const int before = script->started.load();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  deliver();
  EXPECT_TRUE(shown(QStringLiteral("福彩3D开奖已更新：新增1条，已到2026301，继续追2026303")))
      << status->说明();
  time.推进(200);
  EXPECT_EQ(script->started.load(), before + 1);
  time.推进(100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == before + 2; }, 5000));
}

// Exit waits for an abandoned fast-lane task too: the close is refused and
// retried every 250 ms while it runs, and goes through once it has ended.
TEST_F(开奖同步分阶段Test, 退出也等待已作废的快车道任务) {
  chooseReady();
  std::atomic<bool> release{false};
  script->加入(挂起直到(release, 车道结果("无数据")));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 2; }, 5000));
  time.推进(2500);
  lane().启动彩种开奖最新同步(k彩种, {}, false);  // past its time: the task is let go
  ASSERT_EQ(lane().已作废任务数(), 1);
  window->标记为退出();
  status->重新开始();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(shown(QStringLiteral("正在安全结束开奖数据同步，请稍等..."))) << status->说明();
  time.推进(250);
  EXPECT_TRUE(window->isVisible());
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().有运行中任务(); }, 5000));
  time.推进(250);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace 开奖同步分阶段测试_文件
