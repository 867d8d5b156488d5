#include "界面模块/智能投注/智能投注平台会话夹具.h"

namespace 智能投注平台线路选择_test {

using 智能投注平台会话夹具::PlatformSessionPage;

// A fresh install: Blueprint's own lines stand named but not configured,
// the page says which file holds the addresses and where, and its button
// shows that folder.
TEST_F(PlatformSessionPage, 没有线路地址时说明线路文件并可打开其文件夹) {
  QFile::remove(platform_line_config_path());
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  blueprint = std::make_unique<BlueprintPlatformAdapter>(dependencies);
  auto sources = std::make_shared<SmartBettingPlatformSources>(*deps.platform_sources);
  QStringList opened;
  sources->open_folder = [&opened](const QString& folder) { opened << folder; };
  deps.platform_sources = sources;
  make();
  choose_platform(QStringLiteral("blueprint"));
  QComboBox* lines = panel().line_combo();
  QStringList names;
  for (int i = 1; i < lines->count(); ++i) names << lines->itemText(i);
  EXPECT_EQ(names,
            (QStringList{"蓝图线路 1（未配置）", "蓝图线路 2（未配置）", "蓝图线路 3（未配置）",
                         "蓝图线路 4（未配置）", "蓝图主入口（未配置）"}));
  const QString folder = platform_line_config_folder(platform_line_config_path());
  const QString feedback = panel().login_feedback_label()->text();
  EXPECT_TRUE(feedback.contains(QStringLiteral("智能投注方案策略/平台线路.json")))
      << feedback.toStdString();
  EXPECT_TRUE(feedback.contains(folder)) << feedback.toStdString();
  ASSERT_TRUE(panel().line_config_button()->isVisibleTo(&panel()));
  panel().line_config_button()->click();
  EXPECT_EQ(opened, QStringList{folder});
  EXPECT_TRUE(QDir(folder).exists());

  // A login says the same and sends nothing.
  type_login();
  EXPECT_TRUE(panel().login_feedback_label()->text().contains(
      QStringLiteral("智能投注方案策略/平台线路.json")));
  EXPECT_TRUE(requests_at("/api/public/login").empty());

  // A platform whose lines have addresses hides the button again.
  choose_platform(QStringLiteral("huizhong"));
  EXPECT_FALSE(panel().line_config_button()->isVisibleTo(&panel()));
}

TEST_F(PlatformSessionPage, 真实运行时自动切换看倒计时后的剩余秒数) {
  fake.设置应答(
      "/api/game/open_time",
      {{"code", 0}, {"data", {{"id", 203}, {"bet_no", "202612170721"}, {"remain_seconds", 100}}}});
  make();
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  SmartBettingPlatformLive* live = page->platform_live();
  ASSERT_TRUE(QTest::qWaitFor([&] { return live->期号().缓存快照().has_value(); }, 20000));
  // No fresh read from here on: only the countdown moves the issue.
  page->timer(SmartBettingTimer::开奖脉冲)->stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !live->脉冲().进行中(); }, 20000));

  // A run going, taken for a real one.
  real->real_run = true;
  std::optional<bool> started;
  page->引擎().启动(
      page,
      [](BettingEngine& engine) {
        auto scheme = std::make_shared<betting_scheme::BettingScheme>(
            betting_engine_fixture::fixed_scheme(QStringLiteral("s1")));
        scheme->lottery_code = QStringLiteral("trx_ffc");
        return engine.start({scheme}, QStringLiteral("trx_ffc"), true,
                            [](const QString&, int) { return BettingEngine::DrawRows{}; });
      },
      [&](bool ok) { started = ok; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
  ASSERT_TRUE(*started);
  EXPECT_TRUE(lines().自动切换安全());  // 100 s left

  // 95 s later the countdown says 5 s, though the last full read said 100.
  now += 95.0;
  live->期号().倒计时一秒();
  ASSERT_EQ(live->期号().缓存快照()->remain_seconds, 5);
  EXPECT_EQ(refresh().缓存期号()->remain_seconds, 100);
  EXPECT_FALSE(lines().自动切换安全());
  page->引擎().停止(QStringLiteral("测试结束"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->引擎().运行中(); }, 20000));
}

TEST_F(PlatformSessionPage, 两次一致的测速且安全时才自动切换线路) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  const QString first = session().登录线路();
  // The logged-in line stops answering, and so does one of the others: one
  // candidate is left, whatever the probes' timing.
  const int spare = (line_index(first) + 2) % 3;
  fake.设置线路模式(line_index(first), 投注平台仿真::线路模式::断线);
  fake.设置线路模式(spare, 投注平台仿真::线路模式::断线);

  lines().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), first);  // one sample moves nothing
  EXPECT_EQ(lines().候选连续次数(), 1);
  const QString candidate = lines().自动切换候选();
  EXPECT_EQ(candidate, QStringLiteral("l%1").arg((line_index(first) + 1) % 3));

  // A submit in flight: the next sample counts but nothing moves.
  real->submitting = true;
  lines().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), first);
  EXPECT_EQ(lines().候选连续次数(), 2);
  EXPECT_TRUE(requests_at("/api/user/money").size() >= 1u);

  real->submitting = false;
  const quint64 generation = session().运行代次();
  lines().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), candidate);
  EXPECT_EQ(panel().line_combo()->currentData().toString(), candidate);
  EXPECT_GT(session().运行代次(), generation);
  EXPECT_EQ(lines().候选连续次数(), 0);
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint", candidate).authenticated);
  EXPECT_TRUE(any_status(
      [](const QString& s) { return s.startsWith(QStringLiteral("已安全切换到最优线路：")); }));

  // Within 180 s of that move no other automatic move is tried.
  fake.设置线路模式(line_index(candidate), 投注平台仿真::线路模式::断线);
  fake.设置线路模式(line_index(first), 投注平台仿真::线路模式::正常);
  for (int i = 0; i < 3; ++i) {
    lines().开始线路测速(SmartBettingLineReason::周期);
    wait_idle();
  }
  EXPECT_EQ(session().登录线路(), candidate);
  now += 181.0;
  lines().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), first);
}

TEST_F(PlatformSessionPage, 选择平台时测速并预选最快线路没有可用线路时保持原线路) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  fake.设置线路模式(0, 投注平台仿真::线路模式::断线);
  fake.设置线路模式(2, 投注平台仿真::线路模式::断线);
  QComboBox* platforms = panel().platform_combo();
  Q_EMIT platforms->activated(platforms->currentIndex());
  EXPECT_FALSE(panel().best_line_button()->isEnabled());
  wait_idle();
  EXPECT_TRUE(panel().best_line_button()->isEnabled());
  EXPECT_EQ(panel().line_combo()->currentData().toString(), QStringLiteral("l1"));
  EXPECT_TRUE(
      panel().line_combo()->toolTip().startsWith(QStringLiteral("当前线路：线路1，延迟约 ")));
  EXPECT_TRUE(any_status([](const QString& s) {
    return s.startsWith(QStringLiteral("已测速并选择最优线路：线路1")) &&
           s.endsWith(QStringLiteral("；2 条线路暂不可达。"));
  }));
  EXPECT_FALSE(lines().线路由用户固定());

  fake.设置线路模式(1, 投注平台仿真::线路模式::断线);
  panel().best_line_button()->click();
  wait_idle();
  EXPECT_TRUE(statuses().contains(
      QStringLiteral("当前网络没有检测到可用线路，已保持原线路，请稍后重试。")));
  EXPECT_EQ(panel().line_combo()->currentIndex(), 0);  // 自动优选
}

}  // namespace 智能投注平台线路选择_test
