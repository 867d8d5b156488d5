#include "界面模块/智能投注/智能投注真实就绪.h"
#include "数据模块/betting_platforms/REST平台夹具.h"
#include "数据模块/betting_platforms/page_feature_matrix.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "界面模块/智能投注/平台访问替身.h"
#include "界面模块/智能投注/智能投注平台开奖.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注缺彩种提示.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace 智能投注真实就绪_test {

// An account that can pay from a USDT wallet or a CNY one with id 15, and price in coin or in CNY.
// At 7.2 CNY to the USDT, an amount priced in CNY is divided by 7.2 for the USDT wallet. A null
// balance leaves the balances per currency empty.
PlatformAccountSummary huizhong_account(const char* usdt_balance = "120.5") {
  PlatformAccountSummary summary;
  summary.account_name = QStringLiteral("player01");
  summary.balance_text = QStringLiteral("800");
  summary.authenticated = true;
  summary.currency_options = {{"usdt", "USDT", "USDT", true, "app/base"},
                              {"15", "CNY", "CNY", false, "app/base"}};
  summary.pricing_options = {{"__coin_base__", "币本位", "", "", true, ""},
                             {"15", "人民币计价", "15", "CNY", false, ""}};
  summary.token_prices = {{"USDT", "7.2"}, {"15", "1"}, {"CNY", "1"}};
  if (usdt_balance != nullptr) summary.balances_by_currency = {{"usdt", usdt_balance}};
  // Has to come after the balance texts are set, because it works out the amounts from them.
  take_account_balance_amounts(summary);
  return summary;
}

// Members are destroyed in reverse order, so readiness goes first, then pricing, the clock and the
// draws, while the access object and the page they were built on still exist. Keep the declaration
// order in step with the build order in SetUp().
class 真实就绪 : public REST平台夹具 {
 protected:
  void SetUp() override {
    REST平台夹具::SetUp();
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    huizhong_adapter = std::make_shared<HuizhongPlatformAdapter>(dependencies);
    draws = std::make_unique<SmartBettingPlatformDraws>(&page, SmartBettingDrawHooks{});
    SmartBettingIssueHooks issue_hooks;
    // The hooks read the fixture's members when called, so a test can change the platform or the
    // lottery after SetUp() and the objects see the new value.
    issue_hooks.选中平台 = [this] { return selected; };
    clock =
        std::make_unique<SmartBettingPlatformIssue>(&page, access, *draws, nullptr, issue_hooks);
    // The pre-checks are handed the first multiples; working one out here
    // would run the engine's money management on the GUI thread.
    pricing = std::make_unique<SmartBettingSchemePricing>(
        access, *clock,
        SmartBettingPricingHooks{[this] { return selected; },
                                 [this](const betting_scheme::BettingScheme&) {
                                   // Counts the lookups so that a test can prove that the
                                   // pre-check made none.
                                   ++first_multiple_lookups;
                                   return qint64(1);
                                 }});
    SmartBettingReadinessHooks hooks;
    hooks.选中平台 = [this] { return selected; };
    hooks.当前彩种 = [this] { return lottery; };
    hooks.写状态 = [this](const QString& text) { statuses << text; };
    hooks.警告 = [this](const QString& title, const QString& text) {
      boxes << title + "\n" + text;
    };
    hooks.重置真实投注确认 = [this] { ++resets; };
    readiness = std::make_unique<SmartBettingRealReadiness>(access, *clock, *pricing, hooks);
  }

  // Sets platform, adapter, session, account summary and wallet together. Cases then take away or
  // replace one of these to reach a single check. A balance that is no number, such as 已登录, stands
  // for a login whose balance was not read.
  void 登录汇众(const char* balance = "120.5") {
    selected = QStringLiteral("huizhong");
    access.adapter = huizhong_adapter;
    access.登录(QStringLiteral("huizhong"));
    access.summary = std::make_shared<PlatformAccountSummary>(huizhong_account(balance));
    access.wallet = QStringLiteral("usdt");
  }

  // The feature's reason as the platform services give it, else the fallback.
  static QString 功能原因(const QString& platform, const QString& lottery, bool logged_in,
                          bool real_submit, PlatformPageFeature key, const char* fallback) {
    // Expected reasons are worked out from the same feature matrix that describes the page, so a
    // change to its wording does not break the tests. The fallback is returned when the feature is
    // missing or gives no reason.
    PlatformFeatureConditions conditions;
    conditions.platform_id = platform;
    conditions.lottery_code = lottery;
    conditions.logged_in = logged_in;
    conditions.cancel_verified = is_cancel_flow_verified(platform, lottery);
    conditions.real_mode_requested = true;
    for (const auto& feature : build_platform_page_feature_matrix(
             conditions, platform_catalog_facts(platform, lottery, real_submit))) {
      if (feature.feature_key == key) {
        return feature.blocked_reason.isEmpty() ? QString::fromUtf8(fallback)
                                                : feature.blocked_reason;
      }
    }
    return QString::fromUtf8(fallback);
  }

  QWidget page;
  平台访问替身 access;
  std::shared_ptr<HuizhongPlatformAdapter> huizhong_adapter;
  std::unique_ptr<SmartBettingPlatformDraws> draws;
  std::unique_ptr<SmartBettingPlatformIssue> clock;
  std::unique_ptr<SmartBettingSchemePricing> pricing;
  std::unique_ptr<SmartBettingRealReadiness> readiness;
  QString selected;
  QString lottery = QStringLiteral("trx_3fc");
  QStringList statuses;
  QStringList boxes;
  int resets = 0;
  int first_multiple_lookups = 0;
};

TEST_F(真实就绪, 可用性按顺序给出第一条原因) {
  struct 用例 {
    const char* name;
    std::function<void()> arrange;
    std::function<QString()> reason;
  };
  // Cases follow the order of the checks, and several would fail a later check as well. The second
  // one has a full login, yet the mock platform is refused first, which shows that the choice on
  // the page counts and not the login.
  const std::vector<用例> cases{
      {"no platform", [] {}, [] { return QStringLiteral("当前没有可真实投注的平台。"); }},
      {"mock chosen while logged in elsewhere",
       [this] {
         登录汇众();
         selected = QStringLiteral("mock");
       },
       [] { return QStringLiteral("当前没有可真实投注的平台。"); }},
      {"no lottery",
       [this] {
         selected = QStringLiteral("huizhong");
         lottery.clear();
       },
       [] { return QStringLiteral("当前还没有选择彩种。"); }},
      {"not logged in", [this] { selected = QStringLiteral("huizhong"); },
       [] {
         return 功能原因("huizhong", "trx_3fc", false, false, PlatformPageFeature::AccountSummary,
                         "请先登录平台后再选择真实投注。");
       }},
      {"lottery not mapped",
       [this] {
         登录汇众();
         lottery = QStringLiteral("nowhere");
       },
       [] {
         return 功能原因("huizhong", "nowhere", true, true, PlatformPageFeature::OrderDraft,
                         "当前平台没有该彩种映射。");
       }},
      {"gate closed",
       [this] {
         登录汇众();
         access.adapter.reset();  // no adapter: the real-submit switch reads off
       },
       [] {
         return 功能原因("huizhong", "trx_3fc", true, false, PlatformPageFeature::ImmediateBet,
                         "当前真实投注暂不可用。");
       }},
      {"available", [this] { 登录汇众(); }, [] { return QString(); }},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same state; without this the login of an earlier case would let a
    // later one, such as "not logged in", pass the check it is meant to fail.
    access.重置();
    selected.clear();
    lottery = QStringLiteral("trx_3fc");
    c.arrange();
    EXPECT_EQ(readiness->可用性阻止原因(), c.reason());
  }
  // The gate's reasons are what the feature says.
  EXPECT_FALSE(功能原因("huizhong", "trx_3fc", true, false, PlatformPageFeature::ImmediateBet, "")
                   .isEmpty());
}

TEST_F(真实就绪, 不可用时只提示不改模拟) {
  selected = QStringLiteral("mock");
  // True means that real betting is unavailable and the caller has to stop. The second argument
  // asks for the message box; the reset and the status line checked below come with this call too.
  EXPECT_TRUE(readiness->不可用时保持模拟({}, true));
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(statuses.back(),
            "真实投注未启动：当前没有可真实投注的平台。；当前只可以进行模拟投注。");
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes.back(),
            "真实投注未启动\n当前真实投注预审未通过，真实投注未启动。当前只可以进行模拟投注。\n\n"
            "系统不会自动改为模拟投注。如需模拟，请主动勾选“模拟投注”，再点击“开启自动投注”。\n\n"
            "具体原因：当前没有可真实投注的平台。");
  // Without the box the answer is still true, and the count of boxes stays at one.
  EXPECT_FALSE(readiness->不可用时保持模拟({}, false) == false);
  EXPECT_EQ(boxes.size(), 1);
}

// The summary is chosen by the topic of the block, not by its text. Amount and balance have a
// sentence of their own, and other blocks share the general one.
TEST(真实就绪提示, 摘要) {
  struct 用例 {
    RealBlockTopic topic;
    const char* summary;
  };
  for (const 用例& c :
       {用例{RealBlockTopic::金额, "当前方案订单金额低于平台最低投注额，真实投注未启动。"},
        用例{RealBlockTopic::余额, "当前扣款钱包余额条件未通过，真实投注未启动。"},
        用例{RealBlockTopic::其他, "当前真实投注预审未通过，真实投注未启动。"}}) {
    EXPECT_EQ(SmartBettingRealReadiness::提示摘要(c.topic), QString::fromUtf8(c.summary))
        << c.summary;
  }
}

// Logged out, the account feature's reason names the balance among what a
// login reads; the prompt is no balance refusal for that.
TEST_F(真实就绪, 未登录的提示不说余额条件) {
  selected = QStringLiteral("huizhong");
  const QString reason = readiness->可用性阻止原因();
  // The test proves something only if the reason really mentions the balance, so this is asserted
  // before the prompt is checked.
  ASSERT_TRUE(reason.contains(QStringLiteral("余额"))) << reason.toStdString();
  EXPECT_TRUE(readiness->不可用时保持模拟(lottery, true));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.back().startsWith(
      QStringLiteral("真实投注未启动\n当前真实投注预审未通过，真实投注未启动。")))
      << boxes.back().toStdString();
  EXPECT_TRUE(boxes.back().endsWith(QStringLiteral("具体原因：") + reason));
}

TEST_F(真实就绪, 启动预审按顺序给出第一条原因) {
  // The cached issue and catalog have to carry the game id that the platform maps to this lottery.
  // An empty id would make the cases below meaningless, so the test stops here.
  const QString game = get_platform_capability("huizhong", "trx_3fc").platform_game_id;
  ASSERT_FALSE(game.isEmpty());
  betting_scheme::BettingScheme scheme = five_star_scheme("2角");
  scheme.lottery_code = QStringLiteral("trx_3fc");
  scheme.scheme_name = QStringLiteral("甲方案");
  // Feeds the clock a read result as if it had been made under the given account. Sale is open
  // with 90 seconds left, so the issue itself blocks nothing.
  const auto 缓存期号与目录 = [&](const QString& account) {
    SmartBettingPlatformReadResult r;
    r.platform_id = QStringLiteral("huizhong");
    r.line_id = QStringLiteral("l0");
    r.lottery_code = QStringLiteral("trx_3fc");
    r.game_id = game;
    PlatformIssueSnapshot issue;
    issue.platform_id = r.platform_id;
    issue.game_id = game;
    issue.issue_no = QStringLiteral("20261217-240");
    issue.remain_seconds = 90;
    issue.sale_open = true;
    r.issue_snapshot = issue;
    PlatformRuleCatalogSnapshot catalog;
    catalog.platform_id = r.platform_id;
    catalog.game_id = game;
    // The catalog is not empty, yet holds no rule for the scheme's play. That gets past the play
    // rules item of the checklist and still leaves no live prize for the last case.
    catalog.rules_by_id = {{"other", PlatformRuleSnapshot{}}};
    r.rule_catalog = catalog;
    // The clock takes the account from the access snapshot when it applies a result, so the
    // fingerprint is swapped for that one call and put back afterwards. Left swapped, the later
    // checks would run as the other account.
    const QString real = access.snapshot.account_fingerprint;
    access.snapshot.account_fingerprint = account;
    clock->应用读取结果(r);
    access.snapshot.account_fingerprint = real;
  };
  struct 用例 {
    const char* name;
    std::function<void()> arrange;
    std::function<QString()> reason;
  };
  // Reasons are functions because some are read from the readiness report, which has to be built
  // after arrange() has set the state. The lambdas that change the scheme hold it by reference, so
  // the loop has to put its lottery back.
  const std::vector<用例> cases{
      {"mock", [this] { selected = QStringLiteral("mock"); },
       [] { return QStringLiteral("请先选择并登录真实平台，才能开启真实投注。"); }},
      {"not logged in", [this] { selected = QStringLiteral("huizhong"); },
       [] { return QStringLiteral("请先完成当前平台登录，再开启真实投注。"); }},
      {"no line",
       [this] {
         登录汇众();
         access.snapshot.line_id.clear();
       },
       [] { return QStringLiteral("当前平台登录线路未确认，请重新登录平台后再开启真实投注。"); }},
      {"no lottery",
       [this] {
         登录汇众();
         lottery.clear();
       },
       [] { return QStringLiteral("当前还没有选择彩种，不能开启真实投注。"); }},
      {"wallet balance unknown", [this] { 登录汇众("已登录"); },
       [] { return QStringLiteral("USDT余额尚未读取成功，请先刷新账号余额后再开启真实投注。"); }},
      // A text that is no number gave no amount: no balance either.
      {"wallet balance in words", [this] { 登录汇众("约 120 USDT"); },
       [] { return QStringLiteral("USDT余额尚未读取成功，请先刷新账号余额后再开启真实投注。"); }},
      {"no issue yet: the checklist's first blocker", [this] { 登录汇众(); },
       [this] {
         const auto report = readiness->就绪报告(QStringLiteral("trx_3fc"));
         const auto first = report.blocking_items().front();
         EXPECT_TRUE(first.title.contains(QStringLiteral("期号"))) << first.title.toStdString();
         return QStringLiteral("真实执行验收清单未通过：%1 - %2").arg(first.title, first.message);
       }},
      {"scheme of a lottery without an issue",
       [&, this] {
         登录汇众();
         缓存期号与目录(access.snapshot.account_fingerprint);
         // The run's lottery stays trx_3fc, whose issue is cached, so the checklist passes. The
         // check made for each scheme then finds no issue for trx_5fc.
         scheme.lottery_code = QStringLiteral("trx_5fc");
       },
       [] { return QStringLiteral("请先刷新平台当前期号，确认封盘剩余时间后再开启真实投注。"); }},
      {"catalog of another account: the checklist's play rules fail first",
       [&, this] {
         登录汇众();
         缓存期号与目录(QStringLiteral("fp-other"));
       },
       [this] {
         // The issue item no longer leads the blockers, though it was stored under the same
         // foreign fingerprint; the play rules do.
         const auto first = readiness->就绪报告(QStringLiteral("trx_3fc")).blocking_items().front();
         EXPECT_EQ(first.title, "玩法规则");
         return QStringLiteral("真实执行验收清单未通过：%1 - %2").arg(first.title, first.message);
       }},
      {"no live prize",
       [&, this] {
         登录汇众();
         缓存期号与目录(access.snapshot.account_fingerprint);
       },
       [] {
         return QStringLiteral(
             "方案“甲方案”尚未读取到当前登录账号的实时玩法奖金，请刷新平台账号和玩法规则后再开启"
             "真实投注。");
       }},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.name);
    access.重置();
    // An issue or catalog cached by an earlier case would otherwise carry a later one past the
    // checklist.
    clock->清空();
    selected.clear();
    lottery = QStringLiteral("trx_3fc");
    scheme.lottery_code = QStringLiteral("trx_3fc");
    c.arrange();
    // The 3 is the first multiple of the one scheme, handed in by the caller in the same order as
    // the schemes.
    EXPECT_EQ(readiness->启动阻止原因(lottery, {scheme}, {3}).reason, c.reason());
  }
  // The multiples were handed in, so the pricing hook must not have been asked for one in any case
  // above.
  EXPECT_EQ(first_multiple_lookups, 0);
}

TEST_F(真实就绪, 汇众换算因子) {
  登录汇众();
  struct 用例 {
    const char* platform;
    const char* wallet;
    const char* pricing;
    bool prices;
    std::optional<Decimal> factor;
    const char* reason;
  };
  const Decimal seventh = Decimal(1) / Decimal::parse("7.2");
  // The factor turns an amount in the pricing unit into the wallet's currency. It is 1 on the
  // other platform, with coin pricing and with no pricing chosen. CNY pricing paid in USDT gives 1
  // / 7.2, and needs both a wallet named outright and the token prices; "default" is not a choice
  // of wallet.
  const std::vector<用例> cases{
      {"blueprint", "", "15", false, Decimal(1), ""},
      {"huizhong", "usdt", "__coin_base__", true, Decimal(1), ""},
      {"huizhong", "usdt", "", true, Decimal(1), ""},
      {"huizhong", "usdt", "15", true, seventh, ""},
      {"huizhong", "", "15", true, std::nullopt, "请先明确选择汇众实际扣款钱包。"},
      {"huizhong", "default", "15", true, std::nullopt, "请先明确选择汇众实际扣款钱包。"},
      {"huizhong", "usdt", "15", false, std::nullopt,
       "汇众实时汇率尚未读取完整，请刷新账号后再开启真实投注。"},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.wallet + " " + c.pricing);
    access.wallet = QString::fromUtf8(c.wallet);
    access.pricing = QString::fromUtf8(c.pricing);
    PlatformAccountSummary summary = huizhong_account();
    if (!c.prices) summary.token_prices.clear();
    access.summary = std::make_shared<PlatformAccountSummary>(summary);
    const PlatformAmountFactor factor = pricing->换算因子(QString::fromUtf8(c.platform));
    EXPECT_EQ(factor.reason, QString::fromUtf8(c.reason));
    // A failed conversion gives the factor 0 along with its reason, so callers have to look at the
    // reason before they multiply.
    EXPECT_EQ(factor.factor, c.factor.value_or(Decimal(0)));
  }
  // Pins the precision of the division: the endless row of eights is rounded up in its last digit.
  EXPECT_EQ(seventh.to_qstring(), "0.1388888888888888888888888889");
}

TEST_F(真实就绪, 计价单位最低额只在汇众且非自定义金额) {
  登录汇众();
  const QString game = get_platform_capability("huizhong", "trx_ffc").platform_game_id;
  PlatformIssueSnapshot issue;
  issue.platform_id = QStringLiteral("huizhong");
  issue.game_id = game;
  issue.issue_no = QStringLiteral("202612170720");
  issue.remain_seconds = 40;
  issue.sale_open = true;
  // Four stars at 1 厘: 0.002 in the pricing unit, below the play's minimum.
  betting_scheme::BettingScheme tiny = five_star_scheme("1厘");
  tiny.play_name = QStringLiteral("四星直选单式");
  tiny.star_level = 4;
  tiny.bet_count = 2;
  tiny.execution_numbers = QStringLiteral("1234 4321");
  const QString reason =
      pricing->计价最低额阻止原因("huizhong", tiny, *huizhong_adapter, issue, std::nullopt, 1);
  EXPECT_TRUE(reason.contains(QStringLiteral("最低"))) << reason.toStdString();
  // The same scheme and issue pass under the other platform's id, so the minimum in the pricing
  // unit depends on the platform.
  EXPECT_EQ(
      pricing->计价最低额阻止原因("blueprint", tiny, *huizhong_adapter, issue, std::nullopt, 1),
      "");
  // 0.001 is even less than the amount refused above, but a custom amount is exempt from this
  // check.
  EXPECT_EQ(pricing->计价最低额阻止原因("huizhong", five_star_scheme("自定义金额", "0.001"),
                                        *huizhong_adapter, issue, std::nullopt, 1),
            "");
}

TEST_F(真实就绪, 真实方案只用当前账号的实时奖金) {
  登录汇众();
  betting_scheme::BettingScheme scheme = five_star_scheme("2角");
  scheme.scheme_id = QStringLiteral("s-1");
  // A prize saved in the scheme does not replace the live one: calibration still refuses and
  // returns no copies. The test sets no scheme name, and the message uses the id s-1.
  scheme.odds_prize = Decimal(1999);
  const auto [copies, reason] = pricing->校准真实方案("huizhong", {scheme});
  EXPECT_TRUE(copies.empty());
  EXPECT_EQ(
      reason,
      "方案“s-1”尚未读取到当前登录账号的实时玩法奖金，请刷新平台账号和玩法规则后再开启真实投注。");
  // No engine: the first multiple is 1, and the first amounts follow it.
  EXPECT_EQ(pricing->首期倍数(scheme), 1);
  const Decimal pricing_unit = pricing->首期金额({scheme});
  EXPECT_GT(pricing_unit, Decimal(0));
  // Pricing changes from coin to CNY while the wallet stays USDT, so the wallet amount is the
  // amount in the pricing unit divided by 7.2; 72 CNY would take about 10 USDT.
  access.pricing = QStringLiteral("15");
  EXPECT_EQ(pricing->首期钱包金额({scheme}), pricing_unit * (Decimal(1) / Decimal::parse("7.2")));
}

// A prompt is used up when it is shown, not when it is due. The hooks hold the locals by
// reference, so each change below reaches the same prompt object.
TEST(缺彩种提示, 每个平台和彩种只提示一次) {
  QString platform = QStringLiteral("huizhong");
  QString lottery = QStringLiteral("nowhere");
  bool visible = false;
  QStringList boxes;
  SmartBettingMissingLotteryHooks hooks;
  hooks.选中平台 = [&] { return platform; };
  hooks.当前彩种 = [&] { return lottery; };
  hooks.彩种名称 = [](const QString& code) { return code + "名"; };
  hooks.页面可见 = [&] { return visible; };
  hooks.警告 = [&](const QString& title, const QString& text) { boxes << title + "|" + text; };
  SmartBettingMissingLotteryPrompt prompt(hooks);
  EXPECT_FALSE(prompt.需要时提示());  // hidden: nothing, and not spent
  visible = true;
  EXPECT_TRUE(prompt.需要时提示());
  EXPECT_FALSE(prompt.需要时提示());
  lottery = QStringLiteral("elsewhere");
  EXPECT_TRUE(prompt.需要时提示());
  lottery = QStringLiteral("nowhere");
  // What was shown is remembered for every lottery so far, not just for the latest, so going back
  // to an earlier one stays quiet.
  EXPECT_FALSE(prompt.需要时提示());  // seen before, even after another one
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes.front().startsWith("当前平台没有该彩种|"));
  EXPECT_TRUE(boxes.front().contains("当前不能使用“nowhere名”。"));
  // The platform does map this lottery, so there is nothing to prompt even on its first visit.
  lottery = QStringLiteral("trx_3fc");
  EXPECT_FALSE(prompt.需要时提示());
}

}  // namespace 智能投注真实就绪_test
