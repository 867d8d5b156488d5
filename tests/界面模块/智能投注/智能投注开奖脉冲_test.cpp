/*
 * Runs one polling round at a time against a fake platform server and checks what it leaves
 * behind: stored draws, the draw source override, page refreshes, settlement requests and engine
 * checks. The fixture logs an adapter in to the fake, scripts the server's answers through 平台开奖,
 * and wires draws, clock and pulse with hooks that read or record its own fields. Wall time,
 * monotonic time and delayed calls are simulated and move only when a test moves them, while the
 * requests themselves finish in the real event loop. A test therefore first releases a delayed
 * pulse, then waits for it to end, and only then looks at the results.
 */
#include "界面模块/智能投注/智能投注开奖脉冲.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "数据模块/betting_platforms/REST平台夹具.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/智能投注/平台访问替身.h"
#include "界面模块/智能投注/智能投注平台开奖.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注期号显示.h"
#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/数据库管理器.h"

#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>

namespace 智能投注开奖脉冲_test {

// What the host window was told.
struct 宿主记录 : PlatformDrawHost {
  void 清理彩种开奖缓存(const QString& code) override { cleared << code; }
  void 平台开奖已入库(const QString& code, const QString& latest, bool sound) override {
    refreshed << code + "|" + latest + (sound ? "|sound" : "");
  }
  QStringList cleared;
  QStringList refreshed;
};

// The platform's issue clock and draw log, answered by the fake: the issue
// and its remaining seconds as the test sets them, the newest draws first.
class 平台开奖 {
 public:
  // The handlers read the fields when a request arrives, not when they are installed, so a test
  // can change the issue or add draws between pulses. The mutex shared with the setters keeps an
  // answer from pairing a new issue with the old remaining seconds.
  void 安装(投注平台仿真& fake) {
    fake.设置处理器("/api/game/open_time", [this](const 投注平台仿真::收到的请求&) {
      std::lock_guard lock(m_mutex);
      return 投注平台仿真::应答{
          200,
          {{"code", 0},
           {"data",
            {{"id", 203}, {"bet_no", m_issue.toStdString()}, {"remain_seconds", m_remain}}}},
          {}};
    });
    fake.设置处理器("/api/game/open_logs", [this](const 投注平台仿真::收到的请求&) {
      std::lock_guard lock(m_mutex);
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      // Draws are appended in the order the test adds them, so the list is walked backwards: after
      // 718, 719 and 720 the answer begins with 720.
      for (auto it = m_draws.rbegin(); it != m_draws.rend(); ++it) {
        list.push_back({{"issue", it->first.toStdString()}, {"code", it->second.toStdString()}});
      }
      return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"list", list}}}}, {}};
    });
  }
  void 当前期(const QString& issue, int remain) {
    std::lock_guard lock(m_mutex);
    m_issue = issue;
    m_remain = remain;
  }
  void 开奖(const QString& issue, const QString& number) {
    std::lock_guard lock(m_mutex);
    m_draws.emplace_back(issue, number);
  }

 private:
  std::mutex m_mutex;
  QString m_issue;
  int m_remain = 0;
  std::vector<std::pair<QString, QString>> m_draws;
};

// The date is the Beijing day of the fixture's wall clock. The two must agree, because the tests
// measure how far a draw lies behind the schedule by its period on that day.
QString 期号(int period) {
  return issue_sequence::format_daily_period_issue(QDate(2026, 12, 17), period, 4);
}

class 开奖脉冲 : public REST平台夹具 {
 protected:
  // The order matters: the fake must accept logins before the adapter logs in, and draws, clock
  // and pulse are built in that order because each takes references to the ones before it.
  void SetUp() override {
    REST平台夹具::SetUp();
    platform_accepts_login();
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    access.adapter = std::make_shared<BlueprintPlatformAdapter>(dependencies);
    ASSERT_TRUE(login(*access.adapter).success);
    access.登录(QStringLiteral("blueprint"));
    feed.安装(fake);
    // A new database directory for each test lets 入库数 count only the draws that test stored.
    database = std::make_shared<数据库管理器>(
        std::nullopt, test_runtime::fresh_dir("draws") + QStringLiteral("/draws.db"));
    database->初始化数据库();
    SmartBettingDrawHooks draw_hooks;
    draw_hooks.宿主 = [this]() -> PlatformDrawHost* { return &host; };
    // The hooks capture the fixture and look at its fields on each call, so a test can switch the
    // lottery or the submitting flag without building the objects again.
    draw_hooks.当前彩种 = [this] { return lottery; };
    draw_hooks.引擎运行中 = [this] { return engine_running; };
    draw_hooks.立即开奖检查 = [this] { ++engine_checks; };
    draw_hooks.结算快窗 = [this](const QString& issue) { settlement << issue; };
    draw_hooks.写状态 = [this](const QString& text) { statuses << text; };
    draw_hooks.数据库 = [this] { return std::shared_ptr<const 数据库管理器>(database); };
    draws = std::make_unique<SmartBettingPlatformDraws>(&page, draw_hooks);
    clock = std::make_unique<SmartBettingPlatformIssue>(&page, access, *draws, &countdown,
                                                        SmartBettingIssueHooks{});
    clock->设置显示(&display);
    SmartBettingPulseHooks hooks;
    hooks.当前彩种 = [this] { return lottery; };
    hooks.平台写入忙 = [this] { return submitting; };
    pulse =
        std::make_unique<SmartBettingDrawPulse>(&page, access, *clock, *draws, &pulse_timer, hooks);
  }
  // The override is reached through free functions and outlives the fixture's objects, so it is
  // cleared here; left in place, it would show up as a takeover in the next test.
  void TearDown() override {
    pulse->停止();
    clear_draw_source_override();
  }

  // One pulse, run to its end.
  void 脉冲() {
    pulse->开始脉冲(QStringLiteral("test"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pulse->进行中(); }, 10000));
    // One more turn of the event loop delivers what the finished pulse may have queued before the
    // test checks its effects.
    QCoreApplication::processEvents();
  }
  qint64 入库数() const { return database->统计开奖记录数量(QStringLiteral("trx_ffc")); }

  // Beijing 2026-12-17 12:00:30: the schedule expects period 720.
  时钟::测试时钟 wall{QDateTime(QDate(2026, 12, 17), QTime(4, 0, 30), Qt::UTC)};
  // Monotonic seconds. The end of the fast period is compared with this value, so a test lets time
  // pass by adding to it.
  double now = 5000.0;
  时钟::测试单调时钟 monotonic{[this] { return now; }};
  时钟::测试定时器 delays;
  QWidget page;
  QTimer countdown;
  QTimer pulse_timer;
  SmartBettingIssueDisplay display;
  平台访问替身 access;
  平台开奖 feed;
  宿主记录 host;
  std::shared_ptr<数据库管理器> database;
  // Members are destroyed in reverse order of declaration, so the pulse goes before the clock and
  // the draws it refers to.
  std::unique_ptr<SmartBettingPlatformDraws> draws;
  std::unique_ptr<SmartBettingPlatformIssue> clock;
  std::unique_ptr<SmartBettingDrawPulse> pulse;
  QString lottery = QStringLiteral("trx_ffc");
  bool engine_running = true;
  bool submitting = false;
  int engine_checks = 0;
  QStringList settlement;
  QStringList statuses;
};

TEST_F(开奖脉冲, 平台开奖入库并接管开奖源) {
  feed.当前期(期号(721), 30);
  feed.开奖(期号(718), "1,2,3,4,5");
  feed.开奖(期号(719), "2,3,4,5,6");
  feed.开奖(期号(720), "3,4,5,6,7");
  // Passing true also asks for a pulse at once. It waits in the simulated delays until 推进(0)
  // releases it, separately from the 3000 ms timer.
  pulse->同步定时器(true, QStringLiteral("login"));
  EXPECT_TRUE(pulse_timer.isActive());
  EXPECT_EQ(pulse_timer.interval(), 3000);
  delays.推进(0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !pulse->进行中(); }, 10000));
  QCoreApplication::processEvents();

  EXPECT_EQ(入库数(), 3);
  const auto stored = database->读取最新开奖记录(QStringLiteral("trx_ffc"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->开奖号码, "3,4,5,6,7");
  const auto takeover = get_draw_source_override(QStringLiteral("trx_ffc"));
  ASSERT_TRUE(takeover.has_value());
  EXPECT_EQ(takeover->owner, draws->所有者());
  EXPECT_TRUE(takeover->owner.startsWith("platform_login:"));
  EXPECT_EQ(takeover->game_id, "203");
  EXPECT_EQ(host.cleared, QStringList{"trx_ffc"});
  // Three draws came in together, but the host is told once, with the latest issue and a sound;
  // settlement likewise gets only 720.
  EXPECT_EQ(host.refreshed, QStringList{"trx_ffc|" + 期号(720) + "|sound"});
  EXPECT_EQ(settlement, QStringList{期号(720)});
  EXPECT_EQ(statuses.size(), 1);
  // The engine check is a delayed call, so it is counted after the simulated delays move on.
  delays.推进(80);
  EXPECT_EQ(engine_checks, 1);
  // The display follows the issue now open for bets, 721, not the newest drawn one, 720.
  EXPECT_EQ(display.期号文本(), 期号(721));

  const auto open_logs = requests_at("/api/game/open_logs");
  ASSERT_EQ(open_logs.size(), 1u);
  EXPECT_EQ(body_of(open_logs.back()),
            PlatformJson({{"game_id", 203}, {"page", 1}, {"limit", 10}}));

  // Nothing new: no refresh, no sound, no second check.
  脉冲();
  EXPECT_EQ(host.refreshed.size(), 1);
  delays.推进(80);
  EXPECT_EQ(engine_checks, 1);
}

TEST_F(开奖脉冲, 封盘前后快刷至少十二秒且新开奖立即结束) {
  feed.当前期(期号(721), 8);
  feed.开奖(期号(720), "3,4,5,6,7");
  pulse->同步定时器();
  脉冲();  // the draw is new here: the fast period ends at once
  EXPECT_EQ(pulse_timer.interval(), 3000);
  脉冲();  // 8 s left, nothing new
  EXPECT_EQ(pulse_timer.interval(), 1000);
  // The clock still stands at 5000, so the fast period lasts until at least 5012.
  EXPECT_GE(pulse->快速期截止(), now + 12.0);
  now += 5;
  // With 50 s left the issue gives no reason of its own for fast polling; the 1000 ms interval at
  // 5005 comes only from the running period.
  feed.当前期(期号(722), 50);
  脉冲();
  EXPECT_EQ(pulse_timer.interval(), 1000);
  // This brings the clock to 5012.5, past the twelve seconds, and the next pulse goes back to 3000
  // ms.
  now += 7.5;
  脉冲();
  EXPECT_EQ(pulse_timer.interval(), 3000);

  // The close of the countdown asks for the same, with a pulse at once.
  pulse->收盘快刷();
  EXPECT_GE(pulse->快速期截止(), now + 12.0);
  delays.推进(0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !pulse->进行中(); }, 10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(pulse_timer.interval(), 1000);
  // A new draw ends the fast period early: the clock is still 5012.5, while the period would have
  // run to at least 5024.5.
  feed.开奖(期号(721), "4,5,6,7,8");
  脉冲();
  EXPECT_EQ(pulse_timer.interval(), 3000);
  EXPECT_FALSE(pulse->快速期中());
}

TEST_F(开奖脉冲, 提交期间和过期结果都不动) {
  feed.当前期(期号(721), 30);
  submitting = true;
  // A pulse asked for while a platform write is busy is dropped before any request goes out.
  pulse->开始脉冲(QStringLiteral("timer"));
  EXPECT_FALSE(pulse->进行中());
  EXPECT_EQ(requests_at("/api/game/open_time").size(), 0u);
  submitting = false;

  SmartBettingPlatformReadResult stale;
  stale.platform_id = QStringLiteral("blueprint");
  stale.line_id = QStringLiteral("l0");
  stale.lottery_code = QStringLiteral("trx_ffc");
  // The result keeps the line and generation from before the switch below, so it no longer matches
  // the current login and its issue must not reach the clock.
  stale.generation = access.snapshot.generation;
  stale.game_id = QStringLiteral("203");
  PlatformIssueSnapshot snapshot;
  snapshot.issue_no = 期号(721);
  stale.issue_snapshot = snapshot;
  access.登录(QStringLiteral("blueprint"), QStringLiteral("l1"));  // a line switch meanwhile
  pulse->脉冲完成(stale);
  EXPECT_FALSE(clock->缓存快照().has_value());

  access.登出();
  // Without a login the timer stays off, even when a pulse at once is asked for.
  pulse->同步定时器(true);
  EXPECT_FALSE(pulse_timer.isActive());
}

TEST_F(开奖脉冲, 无有效开奖或落后时间表不接管) {
  // The takeover is set by hand first, so the check below proves that the pulse withdraws an
  // existing override rather than merely not adding one.
  draws->接管(QStringLiteral("blueprint"), QStringLiteral("蓝图"), QStringLiteral("l0"),
              QStringLiteral("trx_ffc"), QStringLiteral("203"));
  feed.当前期(期号(721), 30);
  feed.开奖(期号(720), "3,4,5");  // three digits: not this lottery's draw
  脉冲();
  EXPECT_FALSE(get_draw_source_override(QStringLiteral("trx_ffc")).has_value());
  EXPECT_EQ(入库数(), 0);

  draws->接管(QStringLiteral("blueprint"), QStringLiteral("蓝图"), QStringLiteral("l0"),
              QStringLiteral("trx_ffc"), QStringLiteral("203"));
  // The malformed 720 is still in the feed and must not count as fresh. Period 716 is valid and
  // gets stored, but against the expected 720 it is too old to be the source.
  feed.开奖(期号(716), "3,4,5,6,7");  // four periods behind the schedule
  脉冲();
  EXPECT_EQ(入库数(), 1);
  EXPECT_FALSE(get_draw_source_override(QStringLiteral("trx_ffc")).has_value());

  feed.开奖(期号(718), "3,4,5,6,8");  // two behind: still the source
  脉冲();
  EXPECT_TRUE(get_draw_source_override(QStringLiteral("trx_ffc")).has_value());
}

TEST_F(开奖脉冲, 每个页面有自己的接管所有者) {
  SmartBettingPlatformDraws other(&page, {});
  EXPECT_NE(other.所有者(), draws->所有者());
  draws->接管(QStringLiteral("blueprint"), QStringLiteral("蓝图"), QStringLiteral("l0"),
              QStringLiteral("trx_ffc"), QStringLiteral("203"));
  other.接管(QStringLiteral("huizhong"), QStringLiteral("汇众"), QStringLiteral("l0"),
             QStringLiteral("trx_3fc"), QStringLiteral("204"));
  // Releasing without a lottery gives up what this owner holds, here trx_3fc, and leaves the first
  // page's trx_ffc alone.
  other.释放();
  EXPECT_TRUE(get_draw_source_override(QStringLiteral("trx_ffc")).has_value());
  EXPECT_FALSE(get_draw_source_override(QStringLiteral("trx_3fc")).has_value());
  // The other page taking the same lottery: this page's release leaves it.
  other.接管(QStringLiteral("huizhong"), QStringLiteral("汇众"), QStringLiteral("l0"),
             QStringLiteral("trx_ffc"), QStringLiteral("376"));
  // A release takes effect only while the override still names the caller as owner; the later
  // takeover has replaced that name.
  draws->释放(QStringLiteral("trx_ffc"));
  ASSERT_TRUE(get_draw_source_override(QStringLiteral("trx_ffc")).has_value());
  EXPECT_EQ(get_draw_source_override(QStringLiteral("trx_ffc"))->owner, other.所有者());
  draws->接管(QStringLiteral("mock"), {}, {}, QStringLiteral("trx_5fc"), QStringLiteral("1"));
  EXPECT_FALSE(get_draw_source_override(QStringLiteral("trx_5fc")).has_value());
}

// Results are built by hand and applied directly, without a pulse. A correction refreshes the host
// each time, without a sound, but the engine is checked once per issue.
TEST_F(开奖脉冲, 同一期修正两次只检查一次且冲突不刷新页面) {
  SmartBettingPlatformReadResult r;
  r.platform_id = QStringLiteral("blueprint");
  r.line_id = QStringLiteral("l0");
  r.lottery_code = QStringLiteral("trx_ffc");
  r.game_id = QStringLiteral("203");
  r.draw_log_snapshot = PlatformDrawLogSnapshot{};
  PlatformDrawLogSyncResult fixed;
  fixed.total_count = fixed.valid_count = fixed.fixed_count = 1;
  fixed.latest_issue = 期号(720);
  fixed.message = QStringLiteral("修正1条");
  r.draw_sync = fixed;
  draws->应用开奖结果(r, QStringLiteral("蓝图"));
  draws->应用开奖结果(r, QStringLiteral("蓝图"));
  delays.推进(100);
  EXPECT_EQ(engine_checks, 1);
  EXPECT_EQ(host.refreshed, (QStringList{"trx_ffc|" + 期号(720), "trx_ffc|" + 期号(720)}));

  PlatformDrawLogSyncResult conflict;
  conflict.total_count = conflict.valid_count = conflict.conflict_count = 1;
  conflict.latest_issue = 期号(720);
  conflict.message = QStringLiteral("冲突1条");
  r.draw_sync = conflict;
  // The records are emptied so that the checks below see only what the conflict caused.
  host.refreshed.clear();
  settlement.clear();
  draws->应用开奖结果(r, QStringLiteral("蓝图"));
  // The stored draws stay as they are: a disagreement is told, nothing refreshes.
  EXPECT_TRUE(host.refreshed.isEmpty());
  EXPECT_TRUE(settlement.isEmpty());
  EXPECT_EQ(statuses.back(), "冲突1条");

  // Another lottery shown by the host is the host's to skip; the engine
  // checks only the page's own lottery.
  lottery = QStringLiteral("trx_3fc");
  r.draw_sync = fixed;
  // A new issue, 721, rules out the once-per-issue rule as the reason: the count stays at 1 only
  // because the page now shows another lottery.
  r.draw_sync->latest_issue = 期号(721);
  draws->应用开奖结果(r, QStringLiteral("蓝图"));
  delays.推进(100);
  EXPECT_EQ(engine_checks, 1);
}

}  // namespace 智能投注开奖脉冲_test
