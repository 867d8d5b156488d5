/*
 * Walks the smart betting page through login and logout on the loopback blueprint platform and
 * checks that the panel, the session snapshot, the session table and the page's timers change
 * together. Both tests build the page, pick the platform, type a login and wait for the account
 * page before they look at logged-in state. The run generation ties them together: logging out
 * raises it and voids the snapshot taken before, and moving it by hand stops the draw pulse timer.
 */
#include "界面模块/智能投注/智能投注平台会话夹具.h"

namespace 智能投注平台会话_test {

using 智能投注平台会话夹具::Json;
using 智能投注平台会话夹具::PlatformSessionPage;

TEST_F(PlatformSessionPage, 自动优选登录显示账户页面退出后清除会话与密码) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  // 自动优选, Blueprint's own five lines (no address yet) and the three configured.
  EXPECT_EQ(panel().line_combo()->count(), 9);
  EXPECT_EQ(panel().line_combo()->itemText(1), QStringLiteral("蓝图线路 1（未配置）"));
  // Index 0 is 自动优选 and 1 to 5 are Blueprint's own lines, so the first configured line, i = 0 in
  // the fixture, sits at 6.
  EXPECT_EQ(panel().line_combo()->itemText(6), QStringLiteral("线路0"));
  const quint64 before = session().运行代次();
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  // The account page can be in front while reads still run; the balance and timer checks below
  // need login, line measurement and read-only refreshes finished.
  wait_idle();

  const SmartBettingPlatformSnapshot snapshot = session().当前快照();
  EXPECT_TRUE(snapshot.logged_in);
  EXPECT_EQ(snapshot.platform_id, QStringLiteral("blueprint"));
  EXPECT_FALSE(snapshot.line_id.isEmpty());  // the line the platform layer chose
  EXPECT_EQ(panel().line_combo()->currentData().toString(), snapshot.line_id);
  EXPECT_EQ(snapshot.account_fingerprint.size(), 16);
  // player01 keeps its first two and last two characters.
  EXPECT_EQ(snapshot.masked_account, QStringLiteral("pl***01"));
  EXPECT_GT(snapshot.generation, before);
  EXPECT_TRUE(session().仍然有效(snapshot));
  // The password input is empty once the login stands; the form never held it elsewhere.
  EXPECT_TRUE(panel().password_input()->text().isEmpty());
  EXPECT_EQ(panel().account_name_label()->text(), QStringLiteral("player01"));
  EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("1234.500"));
  EXPECT_EQ(panel().currency_combo()->count(), 2);
  ASSERT_NE(session().账户摘要(), nullptr);
  EXPECT_FALSE(panel().pricing_currency_combo()->isVisibleTo(&panel()));
  EXPECT_TRUE(page->timer(SmartBettingTimer::账户余额)->isActive());
  EXPECT_TRUE(page->timer(SmartBettingTimer::线路测速)->isActive());
  const auto logins = requests_at("/api/public/login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(Json::parse(logins[0].正文)["username"], "player01");
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint").authenticated);
  EXPECT_EQ(SmartBettingPlatformLogin::会话引用数(&sessions, QStringLiteral("blueprint")), 1);

  // Privacy.
  panel().hide_account_button()->click();
  EXPECT_EQ(panel().account_name_label()->text(), QStringLiteral("******"));
  EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("******"));
  panel().hide_account_button()->click();
  // Checked straight after the click, so the amount has to come back without another balance read.
  EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("1234.500"));

  // Read again just before logout, so the later comparison measures the logout alone and not the
  // generation moves of the login.
  const quint64 logged = session().运行代次();
  panel().logout_button()->click();
  // Nothing is waited for after the click: page, session, generation and timers must all have
  // changed by the time it returns.
  EXPECT_FALSE(logged_in_page());
  EXPECT_FALSE(session().已登录());
  EXPECT_GT(session().运行代次(), logged);
  EXPECT_FALSE(session().仍然有效(snapshot));
  EXPECT_FALSE(page->timer(SmartBettingTimer::账户余额)->isActive());
  EXPECT_FALSE(page->timer(SmartBettingTimer::线路测速)->isActive());
  EXPECT_EQ(panel().issue_label()->text(), QStringLiteral("未登录"));
  // The platform's login is gone from the session table; nothing remembered, so the form is empty.
  EXPECT_FALSE(sessions.find_authenticated_session("blueprint").authenticated);
  EXPECT_EQ(SmartBettingPlatformLogin::会话引用数(&sessions, QStringLiteral("blueprint")), 0);
  EXPECT_TRUE(panel().account_input()->text().isEmpty());
  EXPECT_TRUE(statuses().contains(QStringLiteral("已退出平台登录，自动余额刷新已停止。")));
}

TEST_F(PlatformSessionPage, 开奖脉冲定时器只由脉冲启停) {
  make();
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  QTimer* pulse = page->timer(SmartBettingTimer::开奖脉冲);
  choose_platform(QStringLiteral("blueprint"));
  // A lottery and a platform are not enough to start the pulse; it also takes a login.
  EXPECT_FALSE(pulse->isActive());
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  EXPECT_TRUE(pulse->isActive());
  // A generation move stops it; the next synchronisation starts it again.
  session().推进运行代次();
  EXPECT_FALSE(pulse->isActive());
  session().同步开奖脉冲(false, QStringLiteral("tab_active"));
  EXPECT_TRUE(pulse->isActive());
  panel().logout_button()->click();
  EXPECT_FALSE(pulse->isActive());
  EXPECT_EQ(panel().issue_label()->text(), QStringLiteral("未登录"));
  EXPECT_EQ(panel().issue_label()->toolTip(), QStringLiteral("登录平台后读取当前期号。"));
  EXPECT_EQ(panel().deadline_label()->text(), QStringLiteral("--"));
}

}  // namespace 智能投注平台会话_test
