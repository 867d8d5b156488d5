#include "界面模块/智能投注/智能投注平台会话夹具.h"

namespace 智能投注平台刷新_test {

using 智能投注平台会话夹具::Json;
using 智能投注平台会话夹具::PlatformSessionPage;

// The account page shows the balance of the wallet the order debits, read
// by the order's own rule, for every wallet the user picks.
TEST_F(PlatformSessionPage, 账户页显示订单实际扣款钱包的余额) {
  const struct {
    const char* money;     // the balance answer's data
    const char* shown[2];  // CNY, then USDT picked
  } rows[] = {
      // Per wallet, as the platform names them.
      {R"({"money": "1,234.5", "usdt_money": "2.25"})", {"1234.500", "2.250"}},
      // One balance, no currency named: the account's own wallet's; the
      // other wallet's was not returned.
      {R"({"balance": "88"})", {"88.000", "未返回"}},
  };
  make();
  choose_platform(QStringLiteral("blueprint"));
  for (const auto& row : rows) {
    fake.设置应答("/api/user/money", {{"code", 0}, {"data", Json::parse(row.money)}});
    type_login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
    wait_idle();
    ASSERT_EQ(panel().currency_combo()->count(), 2) << row.money;
    for (int pick = 0; pick < 2; ++pick) {
      panel().currency_combo()->setCurrentIndex(pick);
      const PlatformWalletContext debited = debit_wallet_of(session());
      EXPECT_EQ(panel().account_balance_label()->text(),
                debited.amount ? 金额文本(*debited.amount) : debited.balance)
          << row.money << " " << pick;
      EXPECT_EQ(panel().account_balance_label()->text(), QString::fromUtf8(row.shown[pick]))
          << row.money << " " << pick;
    }
    panel().logout_button()->click();
  }
}

// A wallet or pricing the user picks during a confirmed real run voids the
// confirmation and says so once; outside a real run a pick voids nothing.
TEST_F(PlatformSessionPage, 真实运行中改选钱包使确认失效) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  ASSERT_EQ(panel().currency_combo()->count(), 2);
  const QString said = QStringLiteral(
      "检测到扣款钱包变化，本轮真实投注确认已失效；继续前请重新点击开启自动投注确认。");
  const auto times_said = [&] { return statuses().count(said); };

  real->confirmed = true;
  panel().currency_combo()->setCurrentIndex(1 - panel().currency_combo()->currentIndex());
  EXPECT_EQ(real->resets, 0) << "no real run: nothing to void";
  EXPECT_TRUE(real->confirmed);
  EXPECT_EQ(times_said(), 0);

  real->real_run = true;
  panel().currency_combo()->setCurrentIndex(1 - panel().currency_combo()->currentIndex());
  EXPECT_FALSE(real->confirmed);
  EXPECT_EQ(times_said(), 1);
  // Voided already: a second pick says nothing more.
  panel().currency_combo()->setCurrentIndex(1 - panel().currency_combo()->currentIndex());
  EXPECT_EQ(times_said(), 1);
}

// A balance answer that does not read (an HTML page, a JSON text that is no
// object) shows "读取失败", never a logged-in word in its place.
TEST_F(PlatformSessionPage, 读不出的余额应答显示读取失败) {
  struct Case {
    const char* name;
    std::function<void(投注平台仿真&)> answer;
  };
  const Case cases[] = {
      {"html page",
       [](投注平台仿真& f) {
         f.设置路径故障("/api/user/money", 投注平台仿真::路径故障::HTML页面);
       }},
      {"json text", [](投注平台仿真& f) { f.设置应答("/api/user/money", Json("<html>")); }},
      {"no data", [](投注平台仿真& f) { f.设置应答("/api/user/money", Json::object()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.设置路径故障("/api/user/money", 投注平台仿真::路径故障::无);
    c.answer(fake);
    make();
    choose_platform(QStringLiteral("blueprint"));
    type_login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
    wait_idle();
    EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("读取失败"));
    panel().logout_button()->click();
    delete page;
    page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.运行数() == 0; }, 20000));
  }
}

TEST_F(PlatformSessionPage, 合并余额刷新与测速中的故障切换请求) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  const std::size_t reads = requests_at("/api/user/money").size();
  EXPECT_TRUE(refresh().安排余额刷新(QStringLiteral("真实订单提交完成")));
  EXPECT_TRUE(refresh().安排余额刷新(QStringLiteral("平台订单结算完成")));
  QTimer* merged = page->timer(SmartBettingTimer::余额事件);
  EXPECT_TRUE(merged->isActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !merged->isActive(); }, 20000));
  wait_idle();
  EXPECT_EQ(requests_at("/api/user/money").size(), reads + 1);  // one read for both

  // A merged refresh scheduled before a new generation is dropped.
  EXPECT_TRUE(refresh().安排余额刷新(QStringLiteral("真实订单提交完成")));
  session().推进运行代次();
  EXPECT_FALSE(merged->isActive());

  // A failover asked while a measurement runs waits for it and then runs once.
  int answers = 0;
  lines().开始线路测速(SmartBettingLineReason::手动);
  ASSERT_TRUE(lines().测速进行中());
  session().请求线路故障切换([&](bool) { ++answers; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 20000));
  wait_idle();
  EXPECT_EQ(answers, 1);
}

}  // namespace 智能投注平台刷新_test
