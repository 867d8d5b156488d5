/*
 * Drives the issue clock with hand-built read results and checks the texts, the countdown timer,
 * the hook counters and the prizes it gives out. Time belongs to the tests: the countdown moves
 * when now changes and 倒计时一秒 is called, and the refresh after a close fires when delays is
 * advanced. Each fixture test starts logged in, because a rule catalogue answers just for the line
 * and account it was read with. Prizes come from that catalogue until payout observations of the
 * same account have been read and lower them.
 */
#include "界面模块/智能投注/智能投注平台期号.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "数据模块/betting_platforms/REST平台夹具.h"
#include "数据模块/betting_platforms/payout_observation_store.h"
#include "界面模块/智能投注/平台访问替身.h"
#include "界面模块/智能投注/智能投注平台开奖.h"
#include "界面模块/智能投注/智能投注期号显示.h"
#include "界面模块/智能投注/智能投注返奖观测.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace 智能投注平台期号_test {

// An empty remain or open means the platform did not tell. The platform and game ids match those
// in 结果 and catalog, so the clock can tie the three together.
PlatformIssueSnapshot issue(const QString& no, std::optional<qint64> remain,
                            std::optional<bool> open = true) {
  PlatformIssueSnapshot s;
  s.platform_id = QStringLiteral("blueprint");
  s.game_id = QStringLiteral("203");
  s.game_name = QStringLiteral("波场分分彩");
  s.issue_no = no;
  s.close_time_text = QStringLiteral("2026-12-17 12:00:50");
  s.remain_seconds = remain;
  s.sale_open = open;
  s.message = QStringLiteral("读取成功");
  return s;
}

// One rule with the given prize for a 2 yuan stake. The ratio reappears as the account mode in the
// prize's source text.
PlatformRuleCatalogSnapshot catalog(const char* prize, const QString& ratio = "1980") {
  PlatformRuleSnapshot rule;
  rule.rule_id = QStringLiteral("1078");
  rule.full_name = QStringLiteral("五星直选单式");
  rule.odds_text = QStringLiteral("90000");
  rule.base_prize_2yuan = Decimal::parse(prize);
  PlatformRuleCatalogSnapshot c;
  c.platform_id = QStringLiteral("blueprint");
  c.game_id = QStringLiteral("203");
  c.ratio_key = ratio;
  c.rules_by_id = {{rule.rule_id, rule}};
  return c;
}

// The issue clock over the face's stand-in, on virtual time: the monotonic
// clock and the delayed calls are the test's.
class 平台期号 : public REST平台夹具 {
 protected:
  // Order matters: the adapter and the login exist before the clock is built, and the draws before
  // the clock that takes a reference to them.
  void SetUp() override {
    REST平台夹具::SetUp();
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    access.adapter = std::make_shared<BlueprintPlatformAdapter>(dependencies);
    access.登录(QStringLiteral("blueprint"));
    draws = std::make_unique<SmartBettingPlatformDraws>(&page, SmartBettingDrawHooks{});
    SmartBettingIssueHooks hooks;
    // The first hook is a question the clock asks, the other two only count calls, so a test can
    // tell how often the clock acted.
    hooks.收盘可快刷 = [this] { return tab_active; };
    hooks.收盘快刷 = [this] { ++fast_pulses; };
    hooks.新期号已显示 = [this] { ++resumed; };
    hooks.返奖观测 = observations;
    clock = std::make_unique<SmartBettingPlatformIssue>(&page, access, *draws, &timer, hooks);
    clock->设置显示(&display);
  }

  // A result without a snapshot stands for a read that gave no issue; the caller then sets the
  // error type or the skip reason.
  SmartBettingPlatformReadResult 结果(std::optional<PlatformIssueSnapshot> snapshot) const {
    SmartBettingPlatformReadResult r;
    r.platform_id = QStringLiteral("blueprint");
    r.line_id = QStringLiteral("l0");
    r.lottery_code = QStringLiteral("trx_ffc");
    r.game_id = QStringLiteral("203");
    r.issue_snapshot = std::move(snapshot);
    return r;
  }

  double now = 1000.0;
  // Reads now through the fixture at each call, so a plain assignment in a test moves the clock.
  时钟::测试单调时钟 monotonic{[this] { return now; }};
  时钟::测试定时器 delays;
  QWidget page;
  QTimer timer;
  SmartBettingIssueDisplay display;
  平台访问替身 access;
  PayoutObservationStore payouts{test_runtime::fresh_dir("payouts") + "/payout.json",
                                 test_runtime::fresh_dir("fpkey") + "/key"};
  std::shared_ptr<SmartBettingPayoutObservations> observations =
      std::make_shared<SmartBettingPayoutObservations>(&page, [this] {
        // The deleter does nothing because the fixture owns the store as a member; a normal shared
        // pointer would delete it a second time.
        return std::shared_ptr<PayoutObservationStore>(&payouts, [](auto*) {});
      });
  int observation_reads = 0;
  // Observations are read asynchronously, so a prize checked before this returns could still come
  // from the old copy. The wait runs the event loop and gives up after 10 s.
  void 等读完() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !observations->读取中(); }, 10000));
  }
  std::unique_ptr<SmartBettingPlatformDraws> draws;
  // Declared after the page, timer, display, access and draws it was given, so it is destroyed
  // before them.
  std::unique_ptr<SmartBettingPlatformIssue> clock;
  bool tab_active = true;
  int fast_pulses = 0;
  int resumed = 0;
};

TEST(平台期号文本, 剩余时间) {
  struct 用例 {
    std::optional<qint64> remain;
    std::optional<bool> open;
    const char* issue;
    const char* text;
  };
  // 125 s splits into 2 minutes and 5 seconds. From 3600 s on, whole hours are shown rounded down,
  // so 7199 s is still one hour. Negative time reads as 0 seconds, a closed sale wins over 30
  // remaining seconds, and with no seconds known the issue number decides between 已读取 and the
  // dashes.
  for (const 用例& c : {用例{125, true, "1", "2分05秒"}, 用例{60, true, "1", "1分00秒"},
                        用例{59, true, "1", "59秒"}, 用例{3600, true, "1", "约 1 小时"},
                        用例{7199, true, "1", "约 1 小时"}, 用例{-4, true, "1", "0秒"},
                        用例{30, false, "1", "已封盘"}, 用例{std::nullopt, true, "1", "已读取"},
                        用例{std::nullopt, std::nullopt, "", "--"}}) {
    EXPECT_EQ(SmartBettingPlatformIssue::剩余时间文本(issue(c.issue, c.remain, c.open)),
              QString::fromUtf8(c.text));
  }
}

TEST_F(平台期号, 本地倒计时到封盘只快刷一次) {
  clock->应用读取结果(结果(issue("202612170720", 125)));
  EXPECT_EQ(display.期号文本(), "202612170720");
  EXPECT_EQ(display.封盘文本(), "2分05秒");
  EXPECT_EQ(display.提示文本(),
            "平台彩种：波场分分彩\n当前期号：202612170720\n封盘时间：2026-12-17 "
            "12:00:50\n状态：读取成功");
  EXPECT_TRUE(timer.isActive());
  now += 1.6;  // whole seconds only
  clock->倒计时一秒();
  EXPECT_EQ(display.封盘文本(), "2分04秒");
  // 125.6 s have now passed since the read, more than the 125 s it reported, so this tick closes
  // the issue and stops the timer.
  now += 124;
  clock->倒计时一秒();
  EXPECT_EQ(display.封盘文本(), "已封盘");
  EXPECT_EQ(display.期号文本(), "已封盘");
  EXPECT_FALSE(timer.isActive());
  // The cached snapshot follows the countdown down to 0, not just the labels.
  EXPECT_EQ(clock->缓存快照()->remain_seconds, 0);
  // The key joins platform, game and issue, which is what makes one close distinguishable from the
  // next.
  EXPECT_EQ(clock->收盘刷新键(), "blueprint|203|202612170720");
  // The quick refresh waits 1200 after the close: nothing at 1199, one pulse at the next step.
  delays.推进(1199);
  EXPECT_EQ(fast_pulses, 0);
  delays.推进(1);
  EXPECT_EQ(fast_pulses, 1);
  // The same close seen again (another tick) is not handled twice.
  clock->倒计时一秒();
  delays.推进(5000);
  EXPECT_EQ(fast_pulses, 1);
}

// The conditions are checked when the delay ends, not only when it is started, so a change halfway
// through cancels the refresh.
TEST_F(平台期号, 收盘刷新的条件) {
  struct 用例 {
    const char* name;
    std::function<void()> meanwhile;
    int pulses;
  };
  const std::vector<用例> cases{
      {"nothing changed", [] {}, 1},
      {"a newer snapshot", [this] { clock->应用读取结果(结果(issue("202612170721", 60))); }, 0},
      {"generation moved", [this] { access.登录(QStringLiteral("blueprint")); }, 0},
      {"tab behind, no run", [this] { tab_active = false; }, 0},
      {"logged out", [this] { access.snapshot.logged_in = false; }, 0},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what the previous case changed: a new login generation, the tab in front and the
    // counter at zero.
    access.登录(QStringLiteral("blueprint"));
    tab_active = true;
    fast_pulses = 0;
    clock->应用读取结果(结果(issue("202612170720", 1)));
    now += 1;
    clock->倒计时一秒();
    // Half of the 1200 delay passes, the case makes its change, and the other half runs out
    // afterwards.
    delays.推进(600);
    c.meanwhile();
    delays.推进(600);
    EXPECT_EQ(fast_pulses, c.pulses);
  }
}

TEST_F(平台期号, 没有剩余时间或已封盘不倒计时) {
  clock->应用读取结果(结果(issue("202612170720", std::nullopt)));
  EXPECT_EQ(display.封盘文本(), "已读取");
  EXPECT_FALSE(timer.isActive());
  // 20 seconds are left, but the platform says the sale is closed, and that alone keeps the timer
  // off.
  clock->应用读取结果(结果(issue("202612170720", 20, false)));
  EXPECT_EQ(display.期号文本(), "已封盘");
  EXPECT_FALSE(timer.isActive());
  // The platform's own failure comes as a snapshot without an issue.
  PlatformIssueSnapshot failed = issue("", std::nullopt, std::nullopt);
  // The message ends up as the last line of the tooltip, so the platform's own reason stays
  // readable.
  failed.message = QStringLiteral("平台维护中");
  clock->应用读取结果(结果(failed));
  EXPECT_EQ(display.期号文本(), "未读取");
  EXPECT_TRUE(display.提示文本().endsWith("状态：平台维护中"));
}

// A failed read keeps the last good issue only when the cache belongs to the same game; otherwise
// the failure itself is shown and the cache is dropped.
TEST_F(平台期号, 读取失败与跳过的显示) {
  SmartBettingPlatformReadResult failed = 结果(std::nullopt);
  failed.issue_error_type = QStringLiteral("timeout");
  clock->应用读取结果(failed);
  EXPECT_EQ(display.期号文本(), "读取失败");
  EXPECT_EQ(display.提示文本(), "读取平台当前期号失败，请稍后刷新。");

  clock->应用读取结果(结果(issue("202612170720", 30)));
  // The hook for a newly shown issue must not fire for a kept one, so the count is taken before
  // the failure.
  const int resumed_before = resumed;
  clock->应用读取结果(failed);
  EXPECT_EQ(display.期号文本(), "202612170720");
  EXPECT_EQ(display.封盘文本(), "30秒");
  EXPECT_EQ(display.提示文本(),
            "本次读取平台当前期号失败，暂时保留上次成功读取的期号缓存。\n平台彩种：波场分分彩\n"
            "缓存期号：202612170720\n封盘时间：2026-12-17 12:00:50\n"
            "失败原因：网络波动或平台暂时无响应。");
  // The countdown goes on from the kept issue, as its remaining time is still known.
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(resumed, resumed_before);

  // Another game's failure finds no matching cache.
  failed.game_id = QStringLiteral("204");
  clock->应用读取结果(failed);
  EXPECT_EQ(display.期号文本(), "读取失败");
  EXPECT_FALSE(clock->缓存快照().has_value());

  SmartBettingPlatformReadResult skipped = 结果(std::nullopt);
  // A skipped read is not an error: each reason has its own label and tooltip.
  skipped.issue_skip = PlatformIssueSkip::无映射;
  clock->应用读取结果(skipped);
  EXPECT_EQ(display.期号文本(), "仅模拟");
  EXPECT_FALSE(display.提示文本().isEmpty());
  skipped.issue_skip = PlatformIssueSkip::未选彩种;
  clock->应用读取结果(skipped);
  EXPECT_EQ(display.期号文本(), "未选彩种");
  EXPECT_EQ(display.提示文本(), "切换到具体彩种后，系统会读取平台当前期号。");
}

TEST_F(平台期号, 玩法目录只属于读取它的账号) {
  SmartBettingPlatformReadResult r = 结果(issue("202612170720", 30));
  r.rule_catalog = catalog("1960");
  clock->应用读取结果(r);
  // The catalogue's rule 1078 is matched to the scheme and gives both the prize and the text that
  // explains it.
  const PlatformSchemePrize mine = clock->方案平台奖金(five_star_scheme());
  EXPECT_EQ(mine.prize, Decimal::parse("1960"));
  EXPECT_EQ(mine.source_text,
            "已按当前登录平台玩法规则校准 2 元一倍返奖：规则 五星直选单式，赔率 90000，账号模式 "
            "1980。");

  // Same platform and line but another account fingerprint, then the same account on another line:
  // both get 0, meaning no platform prize.
  access.登录(QStringLiteral("blueprint"), QStringLiteral("l0"), QStringLiteral("fp-other"));
  EXPECT_EQ(clock->方案平台奖金(five_star_scheme()).prize, Decimal(0));
  access.登录(QStringLiteral("blueprint"), QStringLiteral("l1"));
  EXPECT_EQ(clock->方案平台奖金(five_star_scheme()).prize, Decimal(0));

  // A catalog read with a failed issue read is not kept.
  access.登录(QStringLiteral("blueprint"));
  SmartBettingPlatformReadResult failed = 结果(std::nullopt);
  failed.issue_error_type = QStringLiteral("timeout");
  failed.rule_catalog = catalog("1900");
  clock->应用读取结果(failed);
  // Back on the first login the kept catalogue answers again with 1960, not with the 1900 that
  // came along with the failed read.
  EXPECT_EQ(clock->方案平台奖金(five_star_scheme()).prize, Decimal::parse("1960"));

  betting_scheme::BettingScheme unmapped = five_star_scheme();
  unmapped.lottery_code = QStringLiteral("nowhere");
  EXPECT_EQ(clock->方案平台奖金(unmapped).prize, Decimal(0));
}

// Follows an observed payout from the store to the prize: recorded, read into the page's copy,
// used for the matching stake and account only.
TEST_F(平台期号, 实际返奖观测校准奖金) {
  observations->设置变化处理([this] { ++observation_reads; });
  SmartBettingPlatformReadResult r = 结果(issue("202612170720", 30));
  r.rule_catalog = catalog("1960");
  clock->应用读取结果(r);
  等读完();
  const betting_scheme::BettingScheme scheme = five_star_scheme("自定义金额", "10");
  PlatformSchemePrize before = clock->方案平台奖金(scheme);
  ASSERT_EQ(before.prize, Decimal::parse("1960"));
  PayoutObservationKey key;
  key.platform_id = QStringLiteral("blueprint");
  key.account = QStringLiteral("player01");
  key.game_id = QStringLiteral("203");
  key.rule_id = QStringLiteral("1078");
  key.amount_mode = scheme.amount_mode;
  // The observation is kept per unit stake in a custom amount mode.
  PlatformPreviewRequest preview;
  preview.game_id = QStringLiteral("203");
  // The stake comes from the adapter's own order preview, so the key is spelled the way the
  // adapter spells the amount.
  const QString stake =
      access.adapter->build_order_preview(scheme, preview).items.front().unit_stake.to_qstring();
  key.unit_stake = stake;
  // The first payout is a range of 970 to 975 times the stake, the second exactly 975 times.
  // Together they count as two observations.
  payouts.record(key, stake, (Decimal::parse(stake) * Decimal(970)).to_qstring(),
                 (Decimal::parse(stake) * Decimal(975)).to_qstring());
  payouts.record(key, stake, (Decimal::parse(stake) * Decimal(975)).to_qstring());
  // The page answers from its copy: nothing changes until the copy is read again.
  EXPECT_EQ(clock->方案平台奖金(scheme).prize, Decimal(1960));
  const int reads = observation_reads;
  observations->重新读取();
  等读完();
  EXPECT_EQ(observation_reads, reads + 1);
  const PlatformSchemePrize after = clock->方案平台奖金(scheme);
  const auto seen = payouts.get(key);
  ASSERT_TRUE(seen.has_value());
  // The lowest payout seen is 970 per yuan staked, and the prize is stated for 2 yuan: 970 × 2 =
  // 1940.
  EXPECT_EQ(after.prize, Decimal(1940));
  EXPECT_TRUE(after.source_text.endsWith(
      QStringLiteral("（已按当前账号实际返奖观测校准 2 次，单注 %1~%2 元）")
          .arg(seen->per_win_min().to_qstring(), seen->per_win_max().to_qstring())))
      << after.source_text.toStdString();
  // Another stake of the custom amount has no observation of its own.
  EXPECT_EQ(clock->方案平台奖金(five_star_scheme("自定义金额", "20")).prize, Decimal(1960));
  // The same read again changes nothing and refreshes nothing.
  observations->重新读取();
  等读完();
  // The change handler runs only when the copy really differs, which spares the page a needless
  // refresh.
  EXPECT_EQ(observation_reads, reads + 1);

  // Another account on the same platform and game: its own (empty) observations.
  access.account = QStringLiteral("player02");
  EXPECT_EQ(clock->方案平台奖金(scheme).prize, Decimal(1960)) << "never another login's copy";
  // Applying a result under the new account starts a read of that account's observations, and
  // finding none leaves the catalogue's 1960.
  clock->应用读取结果(r);
  等读完();
  EXPECT_EQ(clock->方案平台奖金(scheme).prize, Decimal(1960));
  access.account = QStringLiteral("player01");
  clock->应用读取结果(r);
  等读完();
  // The first account's observations were only out of use, so its 1940 returns after its own read.
  EXPECT_EQ(clock->方案平台奖金(scheme).prize, Decimal(1940));
}

}  // namespace 智能投注平台期号_test
