/*
 * Drives SmartBettingRealExecutor through a real start and real bets, with fakes for the dialogs,
 * account access, engine, records and settlement around a simulated platform and a ledger on disk.
 * A test usually confirms a start, hands bets over with 真实投注已下单, waits until the executor is idle,
 * then compares three witnesses: the write requests the platform received, the ledger read back
 * from disk, and what the fakes recorded. The fixture shares the session and engine with the
 * executor, so a test changes the login, line, wallet or running state simply by editing the
 * fakes' fields. Grouping tests put timers on virtual time and must advance it themselves before
 * waiting for idle.
 */
#include "界面模块/智能投注/智能投注真实执行.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注真实启动确认.h"
#include "界面模块/智能投注/智能投注页面上下文.h"
#include "真实投注平台夹具.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <future>
#include <map>
#include <utility>

namespace {

using betting_engine_records::BetRecord;

// Answers without showing a window: the ceiling dialog returns `answer` and yes/no questions are
// declined. Warnings are kept as "title|text", so a test can count refusals that came before any
// ceiling dialog.
class RecordingDialogs : public SmartBettingDialogs {
 public:
  void 警告(QWidget*, const QString& title, const QString& text) override {
    warnings.push_back(title + "|" + text);
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return false; }
  // The summary is stored before while_asked runs, so a start voided from inside the dialog still
  // counts as one dialog shown. The answer is returned even then, which leaves it to the executor
  // to notice that the start was voided meanwhile.
  std::optional<Decimal> 确认真实启动(QWidget*, const SmartBettingRealStartSummary& s) override {
    summaries.push_back(s);
    if (while_asked) while_asked();  // what happens while the dialog is open
    return answer;
  }
  std::function<void()> while_asked;
  std::vector<QString> warnings;
  std::vector<SmartBettingRealStartSummary> summaries;
  // A value is the loss ceiling the user typed; an empty optional is a cancelled dialog. The
  // default 500 is what 亏损上限 must return after a plain confirm().
  std::optional<Decimal> answer = Decimal(500);
};

// Returns its public fields unchanged, so an edit in the middle of a test is what the executor
// reads next. That is how the line switch and wallet cases are made.
class FakeAccess : public SmartBettingPlatformAccess {
 public:
  SmartBettingPlatformSnapshot 当前快照() const override { return snapshot; }
  std::shared_ptr<PlatformAdapter> 适配器() const override { return adapter; }
  // Dereferences the raw pointer without a check, so `scheduler` has to be set before the executor
  // first asks for it; SetUp does so.
  PlatformRequestScheduler& 请求调度() const override { return *scheduler; }
  std::shared_ptr<const PlatformAccountSummary> 账户摘要() const override { return summary; }
  QString 扣款钱包() const override { return wallet; }
  QString 计价单位() const override { return {}; }

  SmartBettingPlatformSnapshot snapshot;
  QString wallet = QStringLiteral("CNY");
  std::shared_ptr<PlatformAdapter> adapter;
  PlatformRequestScheduler* scheduler = nullptr;
  std::shared_ptr<PlatformAccountSummary> summary;
};

class FakeSession : public SmartBettingPlatformSession {
 public:
  SmartBettingPlatformAccess* 平台访问() override { return &access; }
  bool 已登录() const override { return access.snapshot.logged_in; }
  // Only counted: one accepted order is expected to ask for exactly one read-only refresh.
  void 安排只读刷新(bool) override { ++refreshes; }
  FakeAccess access;
  int refreshes = 0;
};

// Keeps the row updates in arrival order, so a test can see that the prepared record reached the
// view before the accepted one.
class FakeRecords : public SmartBettingRecordView {
 public:
  void 更新执行记录(const BettingExecutionLedgerRecord& record) override { rows.push_back(record); }
  void 重建(const std::vector<BetRecord>&) override { ++rebuilds; }
  std::vector<BettingExecutionLedgerRecord> rows;
  int rebuilds = 0;
};

// Places no bets of its own. It notes what the executor asks of it, and `running` is set by the
// test, because whether an engine runs decides if a voided confirmation ends the real run at once.
class FakeEngine : public SmartBettingRealEngine {
 public:
  bool 运行中() const override { return running; }
  bool running = true;
  void 绑定执行(const QString& record_id, const QString& execution_id, const QString&,
                const QString&) override {
    bound[record_id] = execution_id;
  }
  void 改投期号(const QStringList& ids, const QString& issue, const QString& reason, bool again,
                const std::set<QString>&) override {
    moves.push_back({ids, issue, reason, again});
  }
  void 重新出号(const QStringList& ids, const QString& issue) override {
    regenerated.push_back({ids, issue});
  }
  // Reports a first multiple of 2 for each scheme, so an estimate that ignored multiples would
  // come out at half. With hold_multiples set, the answer is parked in held_multiples. The
  // callback and the scheme count are captured by value, since the `schemes` reference need not
  // outlive this call.
  void 读取首期倍数(QObject*, const std::vector<betting_scheme::BettingScheme>& schemes,
                    std::function<void(std::vector<std::int64_t>)> done) override {
    if (hold_multiples) {
      held_multiples = [done, n = schemes.size()] { done(std::vector<std::int64_t>(n, 2)); };
      return;
    }
    done(std::vector<std::int64_t>(schemes.size(), 2));
  }
  bool hold_multiples = false;
  std::function<void()> held_multiples;
  void 读取记录副本(QObject*, std::function<void(std::vector<BetRecord>)> done) override {
    done({});
  }

  struct Move {
    QStringList ids;
    QString issue;
    QString reason;
    bool again;
  };
  std::map<QString, QString> bound;
  std::vector<Move> moves;
  std::vector<std::pair<QStringList, QString>> regenerated;
};

// What the stop policies were handed: the kind of each refusal.
class RecordingSettlement : public SmartBettingOrderSettlement {
 public:
  // The submit result wins when both are given, then the prepare result, then None when neither
  // is. Returning false reports that no policy acted, so in these tests a run ends only when the
  // test ends it.
  bool 执行失败策略(const BetRecord&, const BettingExecutionPrepareResult* prepared,
                    const BettingExecutionSubmitResult* submitted) override {
    kinds.push_back(submitted != nullptr ? submitted->reason_kind
                                         : (prepared != nullptr ? prepared->reason_kind
                                                                : RealSubmitReasonKind::None));
    return false;
  }
  std::vector<RealSubmitReasonKind> kinds;
};

// Wires the fakes to the executor under test. The session is shared with the fixture, which edits
// it after the page is built, while the host, runtime view and 真实执行 object are default ones that
// the tests do not inspect.
class FakePage : public SmartBettingPageContext {
 public:
  explicit FakePage(std::shared_ptr<FakeSession> session) : m_session(std::move(session)) {}
  QWidget* 页面() override { return &m_widget; }
  void 写状态(const QString& text) override { statuses.push_back(text); }
  SmartBettingDialogs& 对话框() override { return dialogs; }
  void 刷新方案列表() override {}
  void 设置方案配置锁定(bool) override {}
  bool 方案配置已锁定() const override { return false; }
  QString 方案名称(const QString&) const override { return {}; }
  void 回到模拟模式() override {}
  void 显示自动投注已关闭() override {}
  SmartBettingEngineHost& 引擎() override { return m_host; }
  SmartBettingPlatformSession& 平台会话() override { return *m_session; }
  SmartBettingRecordView& 记录视图() override { return records; }
  SmartBettingRuntimeView& 运行视图() override { return m_runtime; }
  SmartBettingRealExecution& 真实执行() override { return m_real; }
  SmartBettingOrderSettlement& 订单结算() override { return settlement; }

  // Matches a whole status line, so the expected texts have to carry the exact issue and counts.
  bool said(const QString& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }

  RecordingDialogs dialogs;
  FakeRecords records;
  std::vector<QString> statuses;
  RecordingSettlement settlement;

 private:
  std::shared_ptr<FakeSession> m_session;
  QWidget m_widget;
  SmartBettingEngineHost m_host{betting_engine_persistence::PersistenceOptions{}};
  SmartBettingRuntimeView m_runtime;
  SmartBettingRealExecution m_real;
};

// Builds a logged-in session with 1000 CNY, three schemes and an executor writing to the fixture's
// ledger. confirm() starts a real run, bet() makes a record for it and settle() waits for the work
// to finish.
class RealExecutorTest : public 真实投注平台夹具 {
 protected:
  void SetUp() override {
    真实投注平台夹具::SetUp();
    session = std::make_shared<FakeSession>();
    FakeAccess& access = session->access;
    // Tests refer back to these values: "l0" is the line shown as 线路0, "pl***01" is the masked
    // account in the summary, and the 7 is the login generation that the line switch test raises
    // to 8.
    access.snapshot = {"blueprint", "l0", "fp-1", "pl***01", 7, true, {}};
    // The deleter does nothing because the base fixture owns `blueprint`. The shared pointer only
    // lends it, so no copy may be used after the base TearDown.
    access.adapter = std::shared_ptr<PlatformAdapter>(blueprint.get(), [](PlatformAdapter*) {});
    access.scheduler = &scheduler;
    auto summary = std::make_shared<PlatformAccountSummary>();
    summary->currency = "CNY";
    summary->balance_text = "1000";
    summary->currency_options = {{"CNY", "人民币", "CNY", true, {}}};
    // Derives the numeric balances from the texts, so it has to follow the balance and currency
    // fields. A text changed afterwards would leave the old amounts in place.
    take_account_balance_amounts(*summary);
    summary->authenticated = true;
    access.summary = summary;
    page = std::make_unique<FakePage>(session);
    engine = std::make_shared<FakeEngine>();
    for (const char* id : {"s1", "s2", "s3"}) schemes[id] = scheme(id);
    // Last, because make_executor binds *page and copies the ledger and engine pointers as they
    // are now.
    executor = make_executor();
  }
  // The account snapshot as the adapter leaves it after reading `text`.
  void reads_balance(const QString& text) {
    // Replaces the summary with a changed copy instead of editing it in place, so a reader that
    // already holds the old pointer keeps a consistent snapshot.
    auto summary = std::make_shared<PlatformAccountSummary>(*session->access.summary);
    summary->balance_text = text;
    take_account_balance_amounts(*summary);
    session->access.summary = summary;
  }
  void TearDown() override {
    // The executor goes first because it was built on *page. Jobs may still be running after that,
    // so they are waited out before the page and then the base fixture are taken down.
    executor.reset();
    // No job may outlive the adapter and the fake it talks to.
    EXPECT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 30000));
    page.reset();
    真实投注平台夹具::TearDown();
  }

  // Called again by the restart test: the new executor gets the same ledger, engine and page but
  // none of the old one's memory of what it sent.
  std::unique_ptr<SmartBettingRealExecutor> make_executor() {
    SmartBettingRealExecutionDependencies dependencies;
    dependencies.ledger = ledger;
    // Looks the id up at call time, so a scheme erased or added after the executor was built is
    // seen. An unknown id yields nullopt, which is how a deleted scheme appears.
    dependencies.scheme =
        [this](const QString& id) -> std::optional<betting_scheme::BettingScheme> {
      const auto found = schemes.find(id);
      if (found == schemes.end()) return std::nullopt;
      return found->second;
    };
    dependencies.lottery_code = [] { return QStringLiteral("trx_ffc"); };
    dependencies.engine = engine;
    // Any pause the executor takes through this hook costs no test time.
    dependencies.sleep = [](double) {};
    // Collects the real-run marker in order: true when a confirmed run begins, false when it ends.
    // A confirmed and stopped run therefore reads {true, false}.
    dependencies.run_marker = [this](bool running) { markers.push_back(running); };
    // The page's readiness decides the start; its rows are tested through the page.
    dependencies.start_check = [this](const QString& lottery,
                                      const std::vector<betting_scheme::BettingScheme>& checked,
                                      const std::vector<std::int64_t>& multiples) {
      // The arguments are copied before answering, so a test can check what the page was asked.
      // The default precheck_answer lets the start through; one with a message refuses it.
      prechecks.push_back({lottery, checked, multiples});
      return precheck_answer;
    };
    return std::make_unique<SmartBettingRealExecutor>(*page, dependencies);
  }

  // The schemes are read in the background; the answer comes back here.
  bool confirm(const QStringList& ids) {
    // The optional tells "not answered yet" from "answered no". If nothing comes within 30 s the
    // expectation fails and the result reads as false.
    std::optional<bool> answer;
    executor->请求真实启动(ids, [&](bool ok) { answer = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    return answer.value_or(false);
  }

  // The counter gives each call a new record_id, so two calls with the same scheme describe the
  // same bet under different records. bet_amount stays 30 even when a test raises the multiplier,
  // so the balance refusals here follow from the multiplier.
  static BetRecord bet(const QString& scheme_id, const QString& issue = kIssue) {
    static int next = 0;
    BetRecord record;
    record.record_id = QStringLiteral("rec-%1").arg(++next);
    record.scheme_id = scheme_id;
    record.scheme_name = QStringLiteral("方案") + scheme_id;
    record.lottery_code = "trx_ffc";
    record.issue_number = issue;
    record.bet_count = 3;
    record.multiplier = 1;
    record.bet_amount = Decimal(30);
    record.bet_content = "12345 54321 11111";
    record.bet_mode = betting_engine_records::BetMode::Real;
    return record;
  }

  // Waits in real time and does not move a 时钟::测试定时器. A test that uses one must first advance it
  // far enough for the waiting group to go.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return executor->空闲(); }, 30000));
  }

  // Opens a second ledger on the same directory, so the tests see what was written to disk rather
  // than what the executor or its ledger object holds in memory.
  std::vector<BettingExecutionLedgerRecord> ledger_records() const {
    BettingExecutionLedger reader(ledger_fixture::journal_options(dir.path()));
    return reader.load_records();
  }

  std::shared_ptr<FakeSession> session;
  std::unique_ptr<FakePage> page;
  std::shared_ptr<FakeEngine> engine;
  std::map<QString, betting_scheme::BettingScheme> schemes;
  std::unique_ptr<SmartBettingRealExecutor> executor;
  std::vector<bool> markers;
  struct Precheck {
    QString lottery;
    std::vector<betting_scheme::BettingScheme> schemes;
    std::vector<std::int64_t> multiples;
  };
  std::vector<Precheck> prechecks;
  RealStartBlock precheck_answer;
};

// Follows one start from the schemes to the summary, the ceiling and the pre-check, then shows
// that cancelling a later start leaves nothing confirmed.
TEST_F(RealExecutorTest, TheConfirmationNamesTheRunAndBindsTheCeilingTheUserConfirmed) {
  ASSERT_TRUE(confirm({"s1", "s2"}));
  ASSERT_EQ(page->dialogs.summaries.size(), 1u);
  const SmartBettingRealStartSummary& s = page->dialogs.summaries.front();
  EXPECT_EQ(s.platform_name, blueprint->display_name());
  EXPECT_EQ(s.masked_account, "pl***01");
  EXPECT_EQ(s.line_name, "线路0");
  EXPECT_EQ(s.wallet_label, "人民币");
  EXPECT_EQ(s.wallet_balance_text, "1000");
  EXPECT_EQ(s.pricing_label, "币本位");
  EXPECT_EQ(s.scheme_count, 2);
  EXPECT_FALSE(s.lottery_name.isEmpty());
  // What the platform's own draft would debit, both schemes at their first multiple of 2.
  OrderPreviewRequest at_two;
  at_two.multiple = 2;
  const Decimal one =
      build_order_preview_snapshot(*blueprint, scheme("s1"), at_two).draft.allbetmoney;
  // Without this, a draft costing 0 would make the sum below hold for any number of schemes or
  // multiples.
  EXPECT_GT(one, Decimal(0));
  EXPECT_EQ(s.estimated_first_issue_debit, one + one);
  EXPECT_TRUE(executor->已确认());
  EXPECT_EQ(executor->亏损上限(), Decimal(500));
  // Confirming a start is a local matter: the summary came from the account snapshot and the
  // drafts, and the platform got no request.
  EXPECT_TRUE(fake.请求记录().empty());
  // The pre-check saw the run's lottery, the copies and their first multiples.
  ASSERT_EQ(prechecks.size(), 1u);
  EXPECT_EQ(prechecks.front().lottery, "trx_ffc");
  ASSERT_EQ(prechecks.front().schemes.size(), 2u);
  EXPECT_EQ(prechecks.front().schemes[1].scheme_id, "s2");
  EXPECT_EQ(prechecks.front().multiples, (std::vector<std::int64_t>{2, 2}));

  // An empty answer is the user closing the dialog. The confirmation from the first start does not
  // survive it either.
  page->dialogs.answer.reset();
  EXPECT_FALSE(confirm({"s1"}));
  EXPECT_FALSE(executor->已确认());
}

// A lottery, platform, wallet or pricing change during a run voids the
// confirmation: the run is still a real one, and its next bet is refused
// unsent, as a changed context the stop policies end the run on.
TEST_F(RealExecutorTest, AVoidedConfirmationRefusesTheNextBetUnsentAndTheRunStopsOnIt) {
  ASSERT_TRUE(confirm({"s1"}));
  EXPECT_TRUE(executor->重置真实投注确认());
  // The return value says whether a confirmation was there to void, so the second call in a row
  // returns false.
  EXPECT_FALSE(executor->重置真实投注确认()) << "nothing left to void";
  EXPECT_FALSE(executor->已确认());
  EXPECT_FALSE(executor->亏损上限());
  // Still a real run because the fake engine reports running. Were it to count as ended here, the
  // next bet would slip past the refusal checked below.
  EXPECT_TRUE(executor->真实运行中());
  EXPECT_EQ(markers, std::vector<bool>{true}) << "the run has not ended yet";

  executor->真实投注已下单(bet("s1"));
  settle();
  EXPECT_EQ(writes(), 0u);
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, LedgerStatus::Blocked);
  EXPECT_TRUE(records[0].precheck_messages.join("").contains("真实投注确认已失效"))
      << records[0].precheck_messages.join("|").toStdString();
  // The ledger entry has to prove that no attempt was made, beyond merely carrying the status
  // Blocked.
  EXPECT_TRUE(record_blocked_before_any_attempt(records[0]));
  EXPECT_EQ(page->settlement.kinds,
            std::vector<RealSubmitReasonKind>{RealSubmitReasonKind::ContextChanged});

  // The fake settlement only records the refusal, so the test plays the policies' part and stops
  // the run. Only now does the false marker appear.
  executor->运行已停止("stopped by the policies");
  EXPECT_EQ(markers, (std::vector<bool>{true, false}));
}

// A start the user confirmed whose engine never ran (refused after the
// dialog): voiding the confirmation ends the real run, so a simulation
// started next is not taken for it.
TEST_F(RealExecutorTest, AConfirmationVoidedWithNoEngineRunningEndsTheRealRun) {
  // Set before the confirmation, so the executor holds a confirmed start for which no engine ever
  // runs.
  engine->running = false;
  ASSERT_TRUE(confirm({"s1"}));
  EXPECT_TRUE(executor->重置真实投注确认());
  EXPECT_EQ(markers, (std::vector<bool>{true, false}));
  engine->running = true;  // the simulation the user starts next
  // A running engine is not enough to make a run real. If the voided start had left its mark, this
  // simulation's bets would be treated as real ones.
  EXPECT_FALSE(executor->真实运行中());
  executor->真实投注已下单(bet("s1"));
  settle();
  EXPECT_EQ(writes(), 0u);
  EXPECT_TRUE(page->settlement.kinds.empty()) << "no real run to stop";
}

// A start voided while it is under way (a stop, a switch to simulation, a
// lottery or wallet change while the first multiples are read or while the
// ceiling dialog is open) ends unconfirmed and answers no, so the switch is
// free again: nothing is bound, no real run is marked, nothing is sent.
TEST_F(RealExecutorTest, AStartVoidedWhileUnderWayEndsUnconfirmedAndAnswersNo) {
  enum class When { reading_multiples, dialog_open };
  struct Case {
    const char* name;
    When when;
    bool stopped;  // the engine's stop rather than a reset of the confirmation
    // Dialogs expected to have opened: 0 when the start is voided while the multiples are read,
    // since that step comes before the dialog, and 1 when it is voided from inside the dialog.
    std::size_t dialogs;
  };
  for (const Case& c : {Case{"reset while multiples read", When::reading_multiples, false, 0},
                        Case{"stop while multiples read", When::reading_multiples, true, 0},
                        Case{"reset while the dialog is open", When::dialog_open, false, 1},
                        Case{"stop while the dialog is open", When::dialog_open, true, 1}}) {
    SCOPED_TRACE(c.name);
    // The four cases share one page and executor, so what the previous case recorded is dropped
    // first.
    page->dialogs.summaries.clear();
    markers.clear();
    const auto void_it = [&] {
      if (c.stopped) {
        executor->运行已停止(QStringLiteral("用户手动停止"));
      } else {
        executor->重置真实投注确认();
      }
    };
    engine->hold_multiples = c.when == When::reading_multiples;
    // The empty function also removes the hook of an earlier case; a hook left behind would void a
    // start that this case means to void elsewhere.
    page->dialogs.while_asked = c.when == When::dialog_open ? void_it : std::function<void()>();
    std::optional<bool> answer;
    executor->请求真实启动({"s1"}, [&](bool ok) { answer = ok; });
    if (c.when == When::reading_multiples) {
      // The schemes are read in the background before the engine is asked, so the start has to be
      // let run until it hangs on the multiples.
      ASSERT_TRUE(QTest::qWaitFor([&] { return engine->held_multiples != nullptr; }, 30000));
      void_it();
      // Delivers the multiples after the start was voided, which is the late answer that must not
      // open a dialog. The slot is emptied before the call, so the next case waits for its own
      // callback and not for this one.
      std::exchange(engine->held_multiples, nullptr)();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(page->dialogs.summaries.size(), c.dialogs);
    EXPECT_FALSE(executor->已确认());
    EXPECT_FALSE(executor->真实运行中());
    EXPECT_TRUE(markers.empty()) << "no real run was marked";
    executor->真实投注已下单(bet("s1"));
    settle();
    EXPECT_EQ(writes(), 0u);
  }
  // A start left alone still confirms.
  engine->hold_multiples = false;
  page->dialogs.while_asked = nullptr;
  EXPECT_TRUE(confirm({"s1"}));
}

// Two wallets: the picked one holds 80, the other 1000. The wallet is picked
// by its id, by its code in another case, or not at all (the account's own).
struct PickedWallet {
  const char* picked;
  const char* account_currency;
};

class RealExecutorWalletTest : public RealExecutorTest,
                               public testing::WithParamInterface<PickedWallet> {};

// Shows that the gates, the confirmation and the order agree on one wallet: an order it cannot
// cover is refused, and a smaller one is sent.
TEST_P(RealExecutorWalletTest, TheGatesTheConfirmationAndTheOrderDebitTheOneWalletTheAccountPicks) {
  session->access.wallet = GetParam().picked;
  auto summary = std::make_shared<PlatformAccountSummary>(*session->access.summary);
  summary->currency = GetParam().account_currency;
  summary->currency_options = {{"1", "人民币", "CNY", false, {}},
                               {"2", "泰达币", "USDT", false, {}}};
  // balance_text still says 1000 from the copied summary, so a displayed balance of 80 can only
  // have come from the picked wallet's own entry.
  summary->balances_by_currency = {{"CNY", "1000"}, {"USDT", "80"}};
  take_account_balance_amounts(*summary);
  session->access.summary = summary;
  // What the readiness gates and the huizhong factor read.
  const PlatformWalletContext gates = debit_wallet_of(session->access);
  EXPECT_EQ(gates.label, "泰达币");
  EXPECT_EQ(gates.amount, Decimal(80));

  ASSERT_TRUE(confirm({"s1", "s2"}));
  ASSERT_EQ(page->dialogs.summaries.size(), 1u);
  EXPECT_EQ(page->dialogs.summaries.front().wallet_label, gates.label);
  EXPECT_EQ(page->dialogs.summaries.front().wallet_balance_text, "80");

  // An order above 80 but within 1000 is refused by the picked wallet's balance.
  const Decimal unit = build_order_preview_snapshot(*blueprint, scheme("s2"), OrderPreviewRequest{})
                           .draft.allbetmoney;
  ASSERT_GT(unit, Decimal(0));
  // Finds the smallest multiple that costs more than 80. If one unit cost 6, then 13 units would
  // be 78 and 14 would be 84, so the loop would stop at 14.
  std::int64_t multiple = 1;
  while (unit * Decimal(multiple) <= Decimal(80)) ++multiple;
  // The order must fit the other wallet, or its refusal would not show which balance was checked.
  ASSERT_LT(unit * Decimal(multiple), Decimal(1000));
  BetRecord dear = bet("s2");
  dear.multiplier = multiple;
  executor->真实投注已下单(dear);
  settle();
  EXPECT_EQ(writes(), 0u);
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, LedgerStatus::Blocked);
  const QStringList& said = records[0].precheck_messages;
  // The message begins with the wallet's label, which names the wallet that fell short.
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const QString& m) {
    return m.startsWith("泰达币余额不足");
  })) << said.join('\n').toStdString();

  // One within 80 goes, and the submit's wallet is the same one.
  executor->真实投注已下单(bet("s1"));
  settle();
  // One write in total: the refused order added none, and this one went through on the picked
  // wallet.
  EXPECT_EQ(writes(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Picks, RealExecutorWalletTest,
                         testing::Values(PickedWallet{"2", "CNY"}, PickedWallet{"usdt", "CNY"},
                                         PickedWallet{"", "USDT"}));

// Each case spoils one precondition and expects the same outcome: one warning, no ceiling dialog
// and no confirmation.
TEST_F(RealExecutorTest, AStartIsRefusedBeforeAnyDialogWhenTheSessionCannotBet) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"logged out", [&] { session->access.snapshot.logged_in = false; }},
      {"local platform", [&] { session->access.snapshot.platform_id = "mock"; }},
      {"no adapter", [&] { session->access.adapter.reset(); }},
      {"balance unread", [&] { reads_balance("读取失败"); }},
      // A number inside the platform's words is no balance the snapshot read.
      {"balance in words", [&] { reads_balance("约 1000 元"); }},
      {"scheme gone", [&] { schemes.erase("s2"); }},
      {"start pre-check refuses",
       [&] {
         // SetUp does not reset precheck_answer, so this case has to stay last. Placed earlier, it
         // would refuse the cases after it for the wrong reason.
         precheck_answer = {QStringLiteral("订单预审未通过。"), RealBlockTopic::其他};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run again for each case to undo the previous change: it builds a new session and summary and
    // puts s1 to s3 back, including an erased s2.
    SetUp();
    c.change();
    EXPECT_FALSE(confirm({"s1", "s2"}));
    EXPECT_TRUE(page->dialogs.summaries.empty());
    EXPECT_EQ(page->dialogs.warnings.size(), 1u);
    EXPECT_FALSE(executor->已确认());
  }
}

// A run of one scheme has a complete group with its first bet, so the order goes without any
// grouping wait and no virtual timer is needed.
TEST_F(RealExecutorTest, OneSchemesBetIsSentOnceAndItsRowWaitsForTheDraw) {
  ASSERT_TRUE(confirm({"s1"}));
  const BetRecord record = bet("s1");
  executor->真实投注已下单(record);
  settle();
  EXPECT_EQ(writes(), 1u);
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, LedgerStatus::AcceptedWaitDraw);
  // The engine's own record is tied to the ledger's execution id, which links the bet to the order
  // placed for it.
  EXPECT_EQ(engine->bound[record.record_id], records[0].execution_id);
  const auto result = executor->最近提交结果(record.record_id);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->success);
  EXPECT_TRUE(page->said("真实订单已提交，正在正常等待开奖。"));
  // The row saw the prepared record and then the accepted one.
  ASSERT_GE(page->records.rows.size(), 2u);
  EXPECT_EQ(page->records.rows.front().status, LedgerStatus::Prechecked);
  EXPECT_EQ(page->records.rows.back().status, LedgerStatus::AcceptedWaitDraw);
  EXPECT_EQ(session->refreshes, 1);
}

TEST_F(RealExecutorTest, BetsOfAllSchemesOfAnIssueGoAtOnceAsOneOrderSplitBackByOwnership) {
  // Created before the start so that the executor's timers run on virtual time from the outset.
  时钟::测试定时器 timer;
  ASSERT_TRUE(confirm({"s1", "s2"}));
  // One id per member, in the order of the combined order: a1 belongs to s1 and b1 to s2. The
  // digests checked below depend on that order.
  fake.设置应答("/api/bet/add", {{"code", 0}, {"data", {{"bet_ids", {"a1", "b1"}}}}});
  const BetRecord first = bet("s1");
  const BetRecord second = bet("s2");
  executor->真实投注已下单(first);
  timer.推进(500);
  // After 500 ms the first bet still waits for s2. Asking for the open time is part of the
  // prepare, so a count of 0 shows that the prepare has not begun.
  EXPECT_EQ(fake.请求次数("/api/game/open_time"), 0u);
  executor->真实投注已下单(second);
  // Runs what is due without letting time pass, so the group must have gone because it was
  // complete, not because a wait ran out.
  timer.推进(0);
  settle();
  EXPECT_EQ(writes(), 1u);
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 2u);
  std::map<QString, QStringList> digests;
  for (const auto& r : records) {
    EXPECT_EQ(r.status, LedgerStatus::AcceptedWaitDraw);
    digests[r.scheme_id] = r.platform_order_digests;
  }
  EXPECT_EQ(digests["s1"].front(), platform_order_id_digest("a1"));
  EXPECT_EQ(digests["s2"].front(), platform_order_id_digest("b1"));
  EXPECT_TRUE(page->said("合并投注已把 2 个方案作为 1 个平台订单提交并回写账本。"));
  // The 2600 ms limit armed for the group does nothing once it has gone.
  timer.推进(3000);
  settle();
  EXPECT_EQ(writes(), 1u);
}

// A group is not all or nothing: the member that fails its prepare is blocked in the ledger, and
// the rest is still submitted, here as a single order.
TEST_F(RealExecutorTest, OfTwoMembersOneRefusedAtPrepareTheOtherGoesAlone) {
  时钟::测试定时器 timer;
  ASSERT_TRUE(confirm({"s1", "s2"}));
  BetRecord broken = bet("s2");
  broken.multiplier = 1000;  // far above the wallet's balance
  executor->真实投注已下单(bet("s1"));
  executor->真实投注已下单(broken);
  timer.推进(0);
  settle();
  EXPECT_EQ(writes(), 1u);
  std::map<QString, LedgerStatus> status;
  for (const auto& r : ledger_records()) status[r.scheme_id] = r.status;
  EXPECT_EQ(status["s1"], LedgerStatus::AcceptedWaitDraw);
  EXPECT_EQ(status["s2"], LedgerStatus::Blocked);
}

TEST_F(RealExecutorTest, AnIncompleteGroupWaitsForQuietAndNeverLongerThanTheLimit) {
  时钟::测试定时器 timer;
  // A fourth scheme that never bets keeps the group incomplete throughout, so only the two time
  // limits can release it.
  schemes["s4"] = scheme("s4");
  ASSERT_TRUE(confirm({"s1", "s2", "s3", "s4"}));
  fake.设置应答("/api/bet/add", {{"code", 0}, {"data", {{"bet_ids", {"a1", "b1"}}}}});
  executor->真实投注已下单(bet("s1"));
  timer.推进(1100);
  executor->真实投注已下单(bet("s2"));
  // The second bet restarted the quiet wait. This is 1199 ms after it and 2299 ms after the first
  // bet, so neither the 1200 ms wait nor the 2600 ms limit has been reached.
  timer.推进(1199);
  EXPECT_FALSE(executor->空闲());
  EXPECT_EQ(fake.请求次数("/api/game/open_time"), 0u);
  timer.推进(1);  // 1200 ms after the last bet
  settle();
  EXPECT_EQ(writes(), 1u);

  // Bets keep arriving within the quiet wait: the limit ends it 2600 ms after the first.
  fake.清空请求记录();
  // Bets at 0, 1000 and 2000 ms. Quiet alone would last until 3200 ms, but the limit counts from
  // the first bet: 2000 + 599 = 2599 ms is still too early, and one more millisecond releases the
  // group.
  executor->真实投注已下单(bet("s1", "20261217102"));
  timer.推进(1000);
  executor->真实投注已下单(bet("s2", "20261217102"));
  timer.推进(1000);
  executor->真实投注已下单(bet("s3", "20261217102"));
  timer.推进(599);
  EXPECT_EQ(fake.请求次数("/api/game/open_time"), 0u);
  timer.推进(1);
  settle();
  EXPECT_GE(fake.请求次数("/api/game/open_time"), 1u);
}

// The bet is still waiting for s2 when its run stops. The second run has the same schemes, so an
// old timer that survived would send the old bet under the new confirmation.
TEST_F(RealExecutorTest, ARunStoppedAndStartedAgainVoidsTheOldRunsTimers) {
  时钟::测试定时器 timer;
  ASSERT_TRUE(confirm({"s1", "s2"}));
  executor->真实投注已下单(bet("s1"));
  executor->运行已停止("用户手动停止");
  ASSERT_TRUE(confirm({"s1", "s2"}));
  // Beyond both the 1200 ms and the 2600 ms wait, so a timer left over from the first run would
  // have fired by now.
  timer.推进(3000);
  settle();
  EXPECT_TRUE(fake.请求记录().empty());
  EXPECT_TRUE(ledger_records().empty());
}

TEST_F(RealExecutorTest, ABetOfAnIssueThePlatformHasLeftIsQueuedAgainOnTheNewIssue) {
  ASSERT_TRUE(confirm({"s1"}));
  // The platform is already selling 20261217102 while bet() makes its record for kIssue,
  // 20261217101.
  issue_answer("20261217102", 40);
  const BetRecord record = bet("s1");
  executor->真实投注已下单(record);
  settle();
  ASSERT_EQ(engine->moves.size(), 1u);
  EXPECT_EQ(engine->moves[0].ids, QStringList{record.record_id});
  EXPECT_EQ(engine->moves[0].issue, "20261217102");
  // True asks the engine to queue the bet again at once. A closing issue passes false instead, and
  // its scheme waits for the next issue.
  EXPECT_TRUE(engine->moves[0].again);
  EXPECT_TRUE(page->said("平台已进入 20261217102 期，1 个旧期草稿已自动重新排队。"));
  // The move happens before anything is booked, so the old issue leaves no blocked record behind.
  EXPECT_TRUE(ledger_records().empty());
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RealExecutorTest, ABetOfAClosingIssueWaitsAndItsSchemeResumesOnTheNextIssue) {
  ASSERT_TRUE(confirm({"s1"}));
  // One bet on each side of the guard: the first is put off and the second is sent, which accounts
  // for one move and one write below.
  for (const int remain : {3, 4}) {
    SCOPED_TRACE(remain);
    issue_answer(kIssue, remain);
    executor->真实投注已下单(bet("s1"));
    settle();
  }
  // 3 s left with a guard of 3 s is closing; 4 s is not.
  ASSERT_EQ(engine->moves.size(), 1u);
  EXPECT_FALSE(engine->moves[0].again);
  EXPECT_TRUE(page->said("20261217101 期已临近封盘，1 个方案将等待下一期自动恢复。"));
  EXPECT_EQ(executor->顺延方案(), std::set<QString>{"s1"});
  EXPECT_EQ(writes(), 1u);

  PlatformIssueSnapshot same;
  same.issue_no = kIssue;
  same.sale_open = true;
  // A fresh snapshot of the same issue must not wake the scheme, or it would bet again into the
  // issue that is closing.
  executor->平台期号已更新(same);
  EXPECT_TRUE(engine->regenerated.empty());
  PlatformIssueSnapshot next = same;
  next.issue_no = "20261217102";
  next.remain_seconds = 50;
  executor->平台期号已更新(next);
  ASSERT_EQ(engine->regenerated.size(), 1u);
  EXPECT_EQ(engine->regenerated[0].first, QStringList{"s1"});
  EXPECT_EQ(engine->regenerated[0].second, "20261217102");
  // The scheme leaves the set once it has been asked for a new bet, so a further snapshot of this
  // issue has nothing to resume.
  EXPECT_TRUE(executor->顺延方案().empty());
}

TEST_F(RealExecutorTest, ABetWhoseSchemeIsGoneIsBlockedProvablyUnsent) {
  ASSERT_TRUE(confirm({"s1"}));
  // A bet of a scheme neither the run nor the store knows any more.
  executor->真实投注已下单(bet("s9"));
  settle();
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, LedgerStatus::Blocked);
  EXPECT_TRUE(records[0].precheck_messages.join("").contains(kSchemeGoneReason));
  // Beyond the status, the record must show that no write reached the platform; a bet whose fate
  // was unknown could not claim that.
  EXPECT_TRUE(record_confirms_platform_write_not_sent(records[0]));
  EXPECT_EQ(writes(), 0u);
}

TEST_F(RealExecutorTest, TheSameOrderIsNeverSentTwiceAcrossAnswersLostAClosedPageAndARestart) {
  ASSERT_TRUE(confirm({"s1"}));
  // The platform holds the answer until the page is gone.
  std::promise<void> answered;
  // Shared because the handler captures it by value: a lambda that holds a plain std::future
  // cannot be copied.
  std::shared_future<void> release = answered.get_future().share();
  fake.设置处理器("/api/bet/add", [release](const 投注平台仿真::收到的请求&) {
    release.wait();
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"bet_id", "880001"}}}}, {}};
  });
  const BetRecord record = bet("s1");
  executor->真实投注已下单(record);
  // The request has to reach the platform before the page goes, so that the order is out and its
  // answer still open when the executor is destroyed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes() == 1u; }, 30000));
  executor.reset();  // the page closes mid-run
  answered.set_value();
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 30000));
  auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  // The job booked the answer itself: the order is the record's, page or no page.
  EXPECT_EQ(records[0].status, LedgerStatus::AcceptedWaitDraw);
  EXPECT_EQ(records[0].platform_order_digest, platform_order_id_digest("880001"));

  // After a restart the engine places the same bet again: the ledger refuses it.
  executor = make_executor();
  ASSERT_TRUE(confirm({"s1"}));
  // A different id from the first order's, so a second order, if one were sent, would get an
  // answer of its own.
  fake.设置应答("/api/bet/add", {{"code", 0}, {"data", {{"bet_id", "880002"}}}});
  executor->真实投注已下单(record);
  settle();
  // The same scheme, issue and numbers under a new record_id. Its refusal shows that the ledger
  // recognises the order by more than the record's id.
  BetRecord again = bet("s1");
  executor->真实投注已下单(again);
  settle();
  EXPECT_EQ(writes(), 1u);
  records = ledger_records();
  EXPECT_EQ(std::count_if(records.begin(), records.end(),
                          [](const auto& r) { return r.status == LedgerStatus::AcceptedWaitDraw; }),
            1);
}

// The page leaves a result of an earlier login or line to the order scan,
// but its order ids are on the record already.
TEST_F(RealExecutorTest, AResultThatArrivesAfterALineSwitchKeepsItsOrderIdsOnTheRecord) {
  ASSERT_TRUE(confirm({"s1"}));
  std::promise<void> answered;
  std::shared_future<void> release = answered.get_future().share();
  fake.设置处理器("/api/bet/add", [release](const 投注平台仿真::收到的请求&) {
    release.wait();
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"bet_id", "880001"}}}}, {}};
  });
  executor->真实投注已下单(bet("s1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes() == 1u; }, 30000));
  // Changed only once the request is at the platform: the order left under the old line and
  // generation, and its answer arrives under the new ones.
  session->access.snapshot.line_id = "l1";
  session->access.snapshot.generation = 8;
  answered.set_value();
  settle();
  const auto records = ledger_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, LedgerStatus::AcceptedWaitDraw);
  EXPECT_EQ(records[0].platform_order_digest, platform_order_id_digest("880001"));
  EXPECT_EQ(writes(), 1u);
}

}  // namespace
