// Each failure class of a real bet, driven through the real submit concern
// against the loopback platform, with the settlement concern's stop
// policies deciding: what the run did, what the ledger holds, and what the
// platform received (never the same order twice).
#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "界面模块/智能投注/智能投注停止策略.h"
#include "界面模块/智能投注/智能投注平台任务.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注真实执行.h"
#include "界面模块/智能投注/智能投注订单复核.h"
#include "界面模块/智能投注/智能投注订单结算.h"
#include "界面模块/智能投注/智能投注页面上下文.h"
#include "真实投注平台夹具.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>

namespace 真实执行策略_test {

using betting_engine_records::BetRecord;
using Json = nlohmann::ordered_json;

// Confirms a start with a ceiling of 500 without showing anything, so SetUp can reach a confirmed
// run unattended.
struct Dialogs : SmartBettingDialogs {
  QStringList warnings;
  void 警告(QWidget*, const QString& title, const QString& text) override {
    warnings << title + "|" + text;
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return false; }
  std::optional<Decimal> 确认真实启动(QWidget*, const SmartBettingRealStartSummary&) override {
    return Decimal(500);
  }
};

// Besides the account, this one serves the latest issue and its remaining seconds. Both are empty
// when no issue is set.
struct Access : SmartBettingPlatformAccess {
  SmartBettingPlatformSnapshot snapshot;
  std::shared_ptr<PlatformAdapter> adapter;
  PlatformRequestScheduler* scheduler = nullptr;
  std::shared_ptr<PlatformAccountSummary> summary;
  std::optional<PlatformIssueSnapshot> issue;
  SmartBettingPlatformSnapshot 当前快照() const override { return snapshot; }
  std::shared_ptr<PlatformAdapter> 适配器() const override { return adapter; }
  PlatformRequestScheduler& 请求调度() const override { return *scheduler; }
  std::shared_ptr<const PlatformAccountSummary> 账户摘要() const override { return summary; }
  QString 扣款钱包() const override { return QStringLiteral("CNY"); }
  QString 计价单位() const override { return {}; }
  std::optional<PlatformIssueSnapshot> 最新期号快照() const override { return issue; }
  std::optional<qint64> 当前期剩余秒() const override {
    return issue ? issue->remain_seconds : std::nullopt;
  }
};

// Returning true tells the caller that a line measurement has begun. None really runs, so it stays
// open until a test calls 线路测速结束.
struct Session : SmartBettingPlatformSession {
  Access access;
  int failovers = 0;
  SmartBettingPlatformAccess* 平台访问() override { return &access; }
  bool 已登录() const override { return access.snapshot.logged_in; }
  bool 开始故障换线测速() override {
    ++failovers;
    return true;
  }
};

// Keeps only the requests for new numbers, and its first multiple is 1, so the start costs each
// scheme a single unit.
struct Engine : SmartBettingRealEngine {
  std::atomic<bool> running{true};
  bool 运行中() const override { return running; }
  void 绑定执行(const QString&, const QString&, const QString&, const QString&) override {}
  void 改投期号(const QStringList&, const QString&, const QString&, bool,
                const std::set<QString>&) override {}
  void 重新出号(const QStringList& ids, const QString& issue) override {
    regenerated.push_back({ids, issue});
  }
  void 读取首期倍数(QObject*, const std::vector<betting_scheme::BettingScheme>& schemes,
                    std::function<void(std::vector<std::int64_t>)> done) override {
    done(std::vector<std::int64_t>(schemes.size(), 1));
  }
  void 读取记录副本(QObject*, std::function<void(std::vector<BetRecord>)> done) override {
    done({});
  }
  std::vector<std::pair<QStringList, QString>> regenerated;
};

struct Runtime : SmartBettingRuntimeView {
  std::vector<BettingExecutionLedgerSummary> summaries;
  void 更新真实执行指标(const BettingExecutionLedgerSummary& s) override { summaries.push_back(s); }
};

// Joins the two concerns under test, which reach each other through this page. `real` and
// `settlement` are plain pointers that the fixture sets after building each concern; they are
// dereferenced unchecked, so neither may be asked for earlier.
class Page : public SmartBettingPageContext {
 public:
  Page() : host(betting_engine_persistence::PersistenceOptions{}) {}
  QWidget* 页面() override { return &widget; }
  void 写状态(const QString& text) override { statuses << text; }
  SmartBettingDialogs& 对话框() override { return dialogs; }
  void 刷新方案列表() override {}
  void 设置方案配置锁定(bool) override {}
  bool 方案配置已锁定() const override { return false; }
  QString 方案名称(const QString&) const override { return {}; }
  void 回到模拟模式() override { ++to_simulation; }
  void 显示自动投注已关闭() override {}
  SmartBettingEngineHost& 引擎() override { return host; }
  SmartBettingPlatformSession& 平台会话() override { return session; }
  SmartBettingRecordView& 记录视图() override { return records; }
  SmartBettingRuntimeView& 运行视图() override { return runtime; }
  SmartBettingRealExecution& 真实执行() override { return *real; }
  SmartBettingOrderSettlement& 订单结算() override { return *settlement; }
  // Looks for a part of a status line, so a table row needs only the words that tell its outcome
  // apart.
  bool said(const QString& part) const {
    return std::any_of(statuses.begin(), statuses.end(),
                       [&](const QString& s) { return s.contains(part); });
  }

  QWidget widget;
  QStringList statuses;
  Dialogs dialogs;
  SmartBettingEngineHost host;
  Session session;
  SmartBettingRecordView records;
  Runtime runtime;
  SmartBettingRealExecution* real = nullptr;
  SmartBettingOrderSettlement* settlement = nullptr;
  // Counts returns to simulation. A row that stops the run expects exactly one, so a stop handled
  // twice would show.
  int to_simulation = 0;
};

// Runs the real executor and the real settlement concern against each other on virtual time. The
// members are public because the table's lambdas live outside the class and change the fixture
// through them.
class RealPolicyTest : public 真实投注平台夹具 {
 public:
  // Leaves a confirmed real run of scheme s1, so a test begins with its first bet. The settlement
  // concern is built before the executor, and each is put into the page as soon as it exists.
  void SetUp() override {
    真实投注平台夹具::SetUp();
    Access& access = page.session.access;
    access.snapshot = {"blueprint", "l0", "fp-1", "pl***01", 7, true, {}};
    access.adapter = std::shared_ptr<PlatformAdapter>(blueprint.get(), [](PlatformAdapter*) {});
    access.scheduler = &scheduler;
    auto summary = std::make_shared<PlatformAccountSummary>();
    summary->currency = "CNY";
    summary->balance_text = "1000";
    summary->currency_options = {{"CNY", "人民币", "CNY", true, {}}};
    take_account_balance_amounts(*summary);
    summary->authenticated = true;
    access.summary = summary;
    PlatformIssueSnapshot issue;
    issue.platform_id = "blueprint";
    issue.game_id = "203";
    issue.issue_no = kIssue;
    issue.remain_seconds = 40;
    issue.sale_open = true;
    access.issue = issue;

    SmartBettingSettlementDependencies settlement;
    settlement.ledger = ledger;
    settlement.payout_observation_file = QDir(dir.path()).filePath("payout_observations.json");
    settlement.settings_file = QDir(dir.path()).filePath("settings.ini");
    // The concern exists before the executor and outlives it in TearDown, so it must be able to
    // ask this while there is none.
    settlement.真实运行中 = [this] { return executor != nullptr && executor->真实运行中(); };
    settlement.工作页签在前 = [] { return true; };
    settlement.释放中 = [] { return false; };
    settlement.方案金额模式 = [](const QString&) { return QStringLiteral("2元"); };
    concern = std::make_unique<SmartBettingSettlementConcern>(page, settlement);
    page.settlement = concern.get();

    SmartBettingRealExecutionDependencies real;
    real.ledger = ledger;
    real.scheme = [](const QString& id) -> std::optional<betting_scheme::BettingScheme> {
      return scheme(id);
    };
    real.lottery_code = [] { return QStringLiteral("trx_ffc"); };
    real.engine = engine;
    real.sleep = [](double) {};
    // The page's readiness decides the start; its rows are tested through the page.
    real.start_check = [](const QString&, const std::vector<betting_scheme::BettingScheme>&,
                          const std::vector<std::int64_t>&) { return RealStartBlock{}; };
    executor = std::make_unique<SmartBettingRealExecutor>(page, real);
    page.real = executor.get();
    concern->运行状态变化(false);
    settle();
    std::optional<bool> confirmed;
    executor->请求真实启动({"s1"}, [&](bool ok) { confirmed = ok; });
    settle();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs on a start
    // that was never confirmed.
    ASSERT_TRUE(confirmed.value_or(false));
    // What the start itself may have asked of the platform is dropped, so the request counts
    // belong to the test's bets.
    fake.清空请求记录();
  }
  // The executor goes before the concern. settle() then drains what is left without it, while the
  // page and the timer, both fixture members, are still alive.
  void TearDown() override {
    executor.reset();
    concern.reset();
    settle();
    真实投注平台夹具::TearDown();
  }

  // Due virtual-time work and background results until nothing is left to do now.
  void settle() {
    QElapsedTimer guard;
    guard.start();
    for (;;) {
      timer.推进(0);
      QCoreApplication::processEvents();
      if (后台任务::活动任务数() == 0 && (executor == nullptr || executor->空闲())) {
        QCoreApplication::processEvents();
        timer.推进(0);
        if (后台任务::活动任务数() == 0) break;
      }
      ASSERT_LT(guard.elapsed(), 30000) << "background work never ended";
    }
  }
  // Moves in steps of at most 50 ms and settles after each, so a timer armed by a background
  // result starts close to its proper moment. 120 ms, for instance, becomes 50, 50 and 20; one big
  // jump would pass by timers not armed yet.
  void advance(int ms) {
    for (int left = ms; left > 0; left -= std::min(left, 50)) {
      timer.推进(std::min(left, 50));
      settle();
    }
  }

  static BetRecord bet(const QString& scheme_id, std::int64_t multiple = 1) {
    static int next = 0;
    BetRecord record;
    record.record_id = QStringLiteral("policy-%1").arg(++next);
    record.scheme_id = scheme_id;
    record.scheme_name = QStringLiteral("方案") + scheme_id;
    record.lottery_code = "trx_ffc";
    record.issue_number = kIssue;
    record.bet_count = 3;
    record.multiplier = multiple;
    // Scales with the multiple: 1 gives 6 and 1000 gives 6000, which is beyond the wallet's 1000.
    record.bet_amount = Decimal(6) * Decimal(multiple);
    record.bet_content = "12345 54321 11111";
    record.bet_mode = betting_engine_records::BetMode::Real;
    return record;
  }
  // The open-time answers in turn (the last one repeats): the prepare's
  // read first, then the re-check inside the submit lane.
  void issue_answers(std::vector<Json> answers) {
    // The counter is shared, so copies of the handler go on from the same position. With two
    // answers, calls 0, 1 and 2 return the first, the second and the second again. The list must
    // not be empty, since the last index is size() - 1.
    auto calls = std::make_shared<std::atomic<std::size_t>>(0);
    fake.设置处理器("/api/game/open_time", [answers, calls](const 投注平台仿真::收到的请求&) {
      const std::size_t n = std::min(calls->fetch_add(1), answers.size() - 1);
      return 投注平台仿真::应答{200, answers[n], {}};
    });
  }
  void write_refused(const char* text) {
    fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", text}, {"data", Json::object()}});
  }
  // Breaks the connection on the write path. The request still counts as one write, so the order
  // may exist although no answer came back.
  void write_answer_lost() { fake.设置路径故障("/api/bet/add", 投注平台仿真::路径故障::断开); }
  static Json open(int remain) {
    return {{"code", 0},
            {"data", {{"game_id", 203}, {"bet_no", kIssue}, {"remain_seconds", remain}}}};
  }
  // A successful reply without an issue in it, which is a different case from a failed request.
  static Json no_issue() { return {{"code", 0}, {"data", Json::object()}}; }
  std::vector<BettingExecutionLedgerRecord> ledger_records() const {
    BettingExecutionLedger reader(ledger_fixture::journal_options(dir.path()));
    return reader.load_records();
  }

  // Declared ahead of the page, engine and concerns. Members are destroyed in reverse order, so
  // the virtual clock outlives whatever may still have a timer on it.
  时钟::测试定时器 timer;
  Page page;
  std::shared_ptr<Engine> engine = std::make_shared<Engine>();
  std::unique_ptr<SmartBettingSettlementConcern> concern;
  std::unique_ptr<SmartBettingRealExecutor> executor;
};

enum class Run { Stops, GoesOn };
struct Case {
  const char* name;
  std::function<void(RealPolicyTest&)> arrange;
  // Passed to bet(); 1000 makes the order exceed the wallet, and the other rows use 1.
  std::int64_t multiple;
  Run run;
  // Writes the platform received, checked after the bet and again after the later order check, so
  // a resend in between fails the row.
  std::size_t writes;
  LedgerStatus ledger_status;  // of the one record
  const char* status;          // a part of a status line
  int failovers;
  // Whether the scheme must be waiting in 顺延方案 for the next issue.
  bool deferred;
  bool rechecked;  // an order query follows in 1500 ms
};
// GoogleTest finds this by argument lookup and prints the row's name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Builds the arrangement for a refusal with this message. Only the pointer is captured, so the
// text must outlive the table; the string literals used here do.
std::function<void(RealPolicyTest&)> platform_says(const char* text) {
  return [text](RealPolicyTest& t) { t.write_refused(text); };
}

// The refused rows all get the same reply code and differ only in the message, so the text alone
// decides between stopping, changing the line and isolating the failure. Rows with 0 writes end as
// Blocked, those with 1 write as Failed or, when no answer came, as ReceiptAmbiguous.
const Case kCases[] = {
    {"platform says the balance is short", platform_says("余额不足"), 1, Run::Stops, 1,
     LedgerStatus::Failed, "实际扣款钱包余额不足，自动投注已停止", 0, false, false},
    {"prepare finds the wallet short", [](RealPolicyTest&) {}, 1000, Run::Stops, 0,
     LedgerStatus::Blocked, "实际扣款钱包余额不足，自动投注已停止", 0, false, false},
    {"re-check reads no issue: retry the current issue",
     [](RealPolicyTest& t) {
       // The prepare reads 40 s and passes; the re-check in the submit lane then gets no issue.
       // The bet is blocked unsent, but the run goes on and no scheme is put off.
       t.issue_answers({RealPolicyTest::open(40), RealPolicyTest::no_issue()});
     },
     1, Run::GoesOn, 0, LedgerStatus::Blocked, "正在自动重试当前期", 0, false, false},
    {"re-check finds the issue closing: the scheme waits for the next",
     [](RealPolicyTest& t) {
       // 40 s at the prepare, 2 s at the re-check: the issue closed in while the bet was on its
       // way, so it is not sent and the scheme waits.
       t.issue_answers({RealPolicyTest::open(40), RealPolicyTest::open(2)});
     },
     1, Run::GoesOn, 0, LedgerStatus::Blocked, "当前期已不可安全提交", 0, true, false},
    {"the login moved to another line since the confirmation",
     [](RealPolicyTest& t) { t.page.session.access.snapshot.line_id = "l1"; }, 1, Run::Stops, 0,
     LedgerStatus::Blocked, "自动投注已停止：真实投注确认后的登录线路已变化", 0, false, false},
    {"platform refuses the play", platform_says("玩法不存在"), 1, Run::Stops, 1,
     LedgerStatus::Failed, "自动投注已停止：平台拒绝本单：玩法", 0, false, false},
    {"the answer is lost: receipt ambiguous, checked read-only",
     [](RealPolicyTest& t) { t.write_answer_lost(); }, 1, Run::GoesOn, 1,
     LedgerStatus::ReceiptAmbiguous, "本期订单回执正在后台只读核对", 0, false, true},
    {"a network-like refusal fails the line over", platform_says("SSL握手失败"), 1, Run::GoesOn, 1,
     LedgerStatus::Failed, "检测到平台线路异常", 1, false, true},
    {"anything else is isolated", platform_says("神秘错误9527"), 1, Run::GoesOn, 1,
     LedgerStatus::Failed, "本期订单回执正在后台只读核对", 0, false, true},
};

class RealPolicyTable : public RealPolicyTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RealPolicyTable, EveryFailureClassDoesWhatItsRowSays) {
  const Case& c = GetParam();
  // Applied after SetUp has confirmed the start, so the change meets a run that is already under
  // way.
  c.arrange(*this);
  executor->真实投注已下单(bet("s1", c.multiple));
  settle();
  EXPECT_EQ(writes(), c.writes);
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, c.ledger_status);
  EXPECT_TRUE(page.said(QString::fromUtf8(c.status))) << page.statuses.join("\n").toStdString();
  // A run that stops loses its confirmation and sends the page back to simulation; one that goes
  // on keeps the first and does not cause the second.
  EXPECT_EQ(executor->已确认(), c.run == Run::GoesOn);
  EXPECT_EQ(page.to_simulation, c.run == Run::Stops ? 1 : 0);
  EXPECT_EQ(page.session.failovers, c.failovers);
  EXPECT_EQ(executor->顺延方案().count("s1") > 0, c.deferred);
  // The read-only check comes 1500 ms later (the platform is asked only for
  // an order still open), and nothing is sent again.
  const std::size_t queries = fake.请求次数("/api/log/bets");
  // Both counts are taken before time moves on, so what is compared below comes from the delayed
  // check alone.
  const quint64 jobs = concern->订单复核().已完成任务数();
  advance(1600);
  if (c.rechecked) {
    EXPECT_GT(concern->订单复核().已完成任务数(), jobs);
  }
  // A check job may run without asking the platform. The failed rows marked as rechecked finish a
  // job but add no query, because only the ambiguous order is still open.
  EXPECT_EQ(fake.请求次数("/api/log/bets") > queries,
            c.ledger_status == LedgerStatus::ReceiptAmbiguous);
  EXPECT_EQ(writes(), c.writes);
}

INSTANTIATE_TEST_SUITE_P(FailureClasses, RealPolicyTable, ::testing::ValuesIn(kCases));

TEST_F(RealPolicyTest, ASecondFailureOfTheSameKindNeverFailsOverTwice) {
  fake.设置应答("/api/bet/add", {{"code", 1}, {"msg", "SSL握手失败"}, {"data", Json::object()}});
  executor->真实投注已下单(bet("s1"));
  settle();
  EXPECT_EQ(page.session.failovers, 1);
  // Another failure while the measurement still runs: no second one.
  BetRecord next = bet("s1");
  // A bet for a new issue, with the platform's answer moved along to match; otherwise the prepare
  // would find that the issue differs and never reach the refusal.
  next.issue_number = "20261217102";
  issue_answers(
      {{{"code", 0},
        {"data", {{"game_id", 203}, {"bet_no", "20261217102"}, {"remain_seconds", 40}}}}});
  executor->真实投注已下单(next);
  settle();
  EXPECT_EQ(page.session.failovers, 1);
  // The fake session began a measurement that nothing has ended yet, and this is what holds back a
  // second one.
  EXPECT_TRUE(concern->停止策略().换线进行中());
  // The measurement ends: the open orders are checked read-only 500 ms later.
  advance(2000);
  const quint64 jobs = concern->订单复核().已完成任务数();
  // Ends the measurement without a line to switch to, which the status line checked below reports.
  concern->线路测速结束(SmartBettingLineReason::故障切换, false);
  EXPECT_FALSE(concern->停止策略().换线进行中());
  EXPECT_TRUE(page.said(QStringLiteral("暂未找到可安全切换的备用线路")));
  advance(600);
  EXPECT_GT(concern->订单复核().已完成任务数(), jobs);
  // One write for each of the two issues: neither the failover nor the order check sent anything
  // again.
  EXPECT_EQ(writes(), 2u);
}

TEST_F(RealPolicyTest, ADeferredSchemeBetsAgainOnTheNextReadyIssue) {
  // Open at the prepare and closing at the re-check, which puts the scheme into the waiting set
  // without a write.
  issue_answers({open(40), open(2)});
  executor->真实投注已下单(bet("s1"));
  settle();
  ASSERT_EQ(executor->顺延方案(), std::set<QString>{"s1"});
  PlatformIssueSnapshot next = *page.session.access.issue;
  executor->平台期号已更新(next);  // still the closing issue: nothing
  EXPECT_TRUE(engine->regenerated.empty());
  next.issue_no = "20261217102";
  next.remain_seconds = 50;
  executor->平台期号已更新(next);
  ASSERT_EQ(engine->regenerated.size(), 1u);
  EXPECT_EQ(engine->regenerated[0].second, "20261217102");
  // The fake engine only notes the request for new numbers and places no bet, so nothing has been
  // sent at this point.
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RealPolicyTest, WriteBackReachesTheRealMetricsAndOrderQueriesWaitForTheSubmit) {
  executor->真实投注已下单(bet("s1"));
  settle();
  ASSERT_EQ(writes(), 1u);
  // The summary travelled from the ledger write-back to the page's runtime view, where the real
  // metrics are shown.
  ASSERT_FALSE(page.runtime.summaries.empty());
  // While the job was registered the order loop held back; it is free now.
  EXPECT_FALSE(executor->提交任务进行中());
  EXPECT_FALSE(executor->有在途提交());
}

// Another job holds the platform's submit lane while the run stops, or while
// a wallet, pricing, line or platform change voids its confirmation: what
// waits for the lane was confirmed under the old context and goes nowhere.
struct WaitingBetCase {
  const char* name;
  std::function<void(SmartBettingRealExecutor&)> act;
};

class RealPolicyWaitingBetTest : public RealPolicyTest,
                                 public ::testing::WithParamInterface<WaitingBetCase> {};

TEST_P(RealPolicyWaitingBetTest, NothingThatStillWaitsForTheSubmitLaneIsSent) {
  std::optional<PlatformRequestScheduler::Lease> held;
  // Takes the platform's submit lane before the bet is placed, so the executor's job has to queue
  // behind it.
  held.emplace(scheduler.lease("blueprint", PlatformRequestLane::Submit, 5.0));
  executor->真实投注已下单(bet("s1"));
  // settle() cannot serve here: the job cannot finish while the lane is held, so it would run into
  // its time limit. Advancing by 0 ms on each poll still lets the bet leave the virtual timer
  // queue.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        timer.推进(0);
        return executor->提交任务进行中();
      },
      30000));
  // The order matters: the run is ended or voided first and the lane released after, so the
  // waiting job gets its turn only when its confirmation no longer holds.
  GetParam().act(*executor);
  held.reset();
  settle();
  EXPECT_EQ(writes(), 0u);
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, LedgerStatus::Blocked);
  EXPECT_TRUE(record_confirms_platform_write_not_sent(records[0]));
  // Both ways of ending the run leave the same reason in the record, which tells this block apart
  // from one made by a balance or issue check.
  EXPECT_NE(records[0].redacted_platform_summary.dump().find("run_stopped"), std::string::npos)
      << records[0].redacted_platform_summary.dump();
}

INSTANTIATE_TEST_SUITE_P(
    WaitingBets, RealPolicyWaitingBetTest,
    ::testing::Values(WaitingBetCase{"RunStopped",
                                     [](SmartBettingRealExecutor& executor) {
                                       executor.运行已停止(QStringLiteral("真实止损触发"));
                                     }},
                      WaitingBetCase{"ConfirmationVoided",
                                     [](SmartBettingRealExecutor& executor) {
                                       // True shows that there was a confirmation to void; without
                                       // one the case would prove nothing about the waiting bet.
                                       ASSERT_TRUE(executor.重置真实投注确认());
                                     }}),
    [](const ::testing::TestParamInfo<WaitingBetCase>& info) { return info.param.name; });

}  // namespace 真实执行策略_test
