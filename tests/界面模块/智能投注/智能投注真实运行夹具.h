/*
 * Wires a SmartBettingModule to a fake platform server, an order book holding the balance, a
 * ledger file in a temporary folder and a local draw database. SetUp prepares the platform's
 * answers and the page's dependencies; a test then calls open_page, log_in and start_real in that
 * order, as each works on what the one before left. From there pump moves time until a condition
 * holds, and draw decides an issue from the numbers the platform received, settles its orders and
 * puts the next issue on sale. Tests compare two sides: orders_of reads the platform's book,
 * ledger_of the page's own records.
 */
#pragma once

// The whole betting page on the loopback platform, driven as a user drives a
// real run: login, the real-start confirmation, issues drawn and orders
// settled; every delay of the page's concerns is virtual time the test
// moves on.
#include "common/json_file.h"
#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "fakes/投注平台仿真.h"
#include "fakes/投注平台订单簿.h"
#include "support/test_runtime.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/scheme_store.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/智能投注/智能投注平台会话.h"
#include "界面模块/智能投注/智能投注平台实时.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注真实启动确认.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注订单结算.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注运行控制.h"
#include "界面模块/智能投注/智能投注返奖观测.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace 智能投注真实运行_test {

using Json = nlohmann::ordered_json;

// Boxes are recorded; the real-start confirmation is the product's own dialog.
struct Boxes : SmartBettingDialogs {
  // Each entry is "title|text", so a test can search either part.
  QStringList warnings;
  int confirmations = 0;
  void 警告(QWidget*, const QString& title, const QString& text) override {
    warnings << title + QStringLiteral("|") + text;
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  // Yes to every question, so no prompt holds a test up.
  bool 询问(QWidget*, const QString&, const QString&) override { return true; }
  // Counts the call, then shows the real dialog through the base class. The test has to answer it
  // from the event loop, as start_real does with a timer.
  std::optional<Decimal> 确认真实启动(QWidget* parent,
                                      const SmartBettingRealStartSummary& summary) override {
    ++confirmations;
    return SmartBettingDialogs::确认真实启动(parent, summary);
  }
};

// The platform's clock: the issue on sale and the draws so far.
struct PlatformIssues {
  // Guards the fields below: the open_time and open_logs handlers read them while the test body
  // changes them through set_current and draw.
  std::mutex mutex;
  QString current;
  // Nothing here counts this down: every read answers 50, so a smaller figure on the page comes
  // from the page's own clock.
  int remain_seconds = 50;
  std::vector<std::pair<QString, QString>> drawn;  // newest last
};

// The page's dependencies hold raw pointers to members of this fixture and lambdas that capture
// it, so the page and its background work must end before the members go.
class RealRunPage : public ::testing::Test {
 protected:
  RealRunPage() : fake(1) {}

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Json lines = Json::array();
    lines.push_back({{"line_id", "l0"},
                     {"display_name", "线路0"},
                     {"web_base_url", fake.地址(0).toStdString() + "/"},
                     {"api_base_url", fake.地址(0).toStdString() + "/api/"}});
    Json config = Json::object();
    config["blueprint"] = {{"default_line_id", "l0"}, {"lines", lines}};
    // On disk before the adapter is built below, so the adapter can find line l0 pointing at the
    // fake server.
    ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    blueprint = std::make_unique<BlueprintPlatformAdapter>(dependencies);
    book = std::make_unique<投注平台订单簿>(fake, kStart);

    fake.设置应答("/api/public/login",
                  {{"code", 0}, {"msg", "登录成功"}, {"data", {{"token", "tok-0123456789"}}}});
    fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
    // The balance is taken from the book at each request, so stakes and payouts show at the page's
    // next read.
    fake.设置处理器("/api/user/money", [this](const 投注平台仿真::收到的请求&) {
      const std::string money = book->余额().to_qstring().toStdString();
      return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"money", money}}}}, {}};
    });
    fake.设置应答("/api/app/base",
                  Json::parse(R"({"code": 0, "data": {"tokens": {"15": "CNY"}}})"));
    // The account's play prizes: a real run bets on these, never on a scheme's saved prize.
    fake.设置应答("/api/game/rules", Json::parse(R"({"code": 0, "data": {"1": {"groups": [
        {"id": 1078, "full_name": "五星直选单式", "peilv": "90000", "discount": "1"}]}}})"));
    fake.设置处理器("/api/game/open_time", [this](const 投注平台仿真::收到的请求&) {
      std::lock_guard lock(issues.mutex);
      return 投注平台仿真::应答{200,
                                {{"code", 0},
                                 {"data",
                                  {{"game_id", 203},
                                   {"bet_no", issues.current.toStdString()},
                                   {"remain_seconds", issues.remain_seconds}}}},
                                {}};
    });
    fake.设置处理器("/api/game/open_logs", [this](const 投注平台仿真::收到的请求&) {
      std::lock_guard lock(issues.mutex);
      Json list = Json::array();
      // Walks backwards because draw appends: the platform's list is answered newest first.
      for (auto it = issues.drawn.rbegin(); it != issues.drawn.rend(); ++it) {
        list.push_back({{"issue", it->first.toStdString()}, {"code", it->second.toStdString()}});
      }
      return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"list", list}}}}, {}};
    });

    auto sources = std::make_shared<SmartBettingPlatformSources>();
    // The adapter stays owned by the fixture; every other platform id gets null.
    sources->adapter = [this](const QString& id) -> PlatformAdapter* {
      return id == QStringLiteral("blueprint") ? blueprint.get() : nullptr;
    };
    sources->readiness = [this](const QString&, const QString& line) {
      return blueprint->get_login_readiness(line);
    };
    sources->sessions = &sessions;
    sources->scheduler = &scheduler;
    sources->pool = &pool;
    sources->fingerprint_key_file = dir.filePath(QStringLiteral("fingerprint.key"));
    deps.dialogs = boxes;
    deps.platform_sources = sources;
    BettingExecutionLedgerOptions options;
    options.file_path = QDir(dir.path()).filePath("platform_execution_ledger.json");
    options.incremental_journal = true;
    // Tests look for settled records after the run has moved on, so finished records stay in the
    // ledger.
    options.archive_terminal_records = false;
    ledger = std::make_shared<BettingExecutionLedger>(options);
    deps.execution_ledger = ledger;
    // Forty generated draws stand for issues before the run, which is why the tests begin with
    // issue 41.
    draws.写入(kLottery, 生成开奖号码(40, 5));
    set_current(issue(41));
  }

  void TearDown() override {
    // A fatal failure in SetUp skips the test body but still runs TearDown, so there may be no
    // page.
    if (page != nullptr) {
      page->cleanup();
      delete page;
      page = nullptr;
    }
    // Tasks and engine threads can outlive the page and still use the fake server, the sessions or
    // the ledger. Waiting for all three counts to reach zero keeps them from touching destroyed
    // members or running into the next test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.运行数() == 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  }

  // A fixed date and the number padded to four digits: 41 gives "202601010041".
  static QString issue(int n) {
    return QStringLiteral("20260101%1").arg(n, 4, 10, QLatin1Char('0'));
  }
  void set_current(const QString& value) {
    std::lock_guard lock(issues.mutex);
    issues.current = value;
  }

  // Moves virtual time on and lets the threads answer until `done` holds.
  // The engine's thread keeps real time: where the page's waits race it
  // (the merge window), virtual time goes no faster than real time.
  bool pump(const std::function<bool()>& done, int limit_ms = 60000) {
    // The limit is real time, not virtual, so a condition that never comes true fails the test
    // after a minute by default.
    QElapsedTimer guard;
    guard.start();
    // Checked before time moves, so a condition that already holds costs no virtual time. It is
    // evaluated many times over and should have no side effects.
    while (!done()) {
      if (guard.elapsed() > limit_ms) return false;
      timer.推进(step_ms);
      // At most a real 5 ms per step: virtual time stays behind the engine's.
      if (QTest::qWaitFor(done, 5)) return true;
    }
    return true;
  }
  // Virtual milliseconds per pump step. With 100 for about 5 real ones, virtual time runs up to
  // some twenty times as fast as real time; a test that depends on the merge window sets 5 to keep
  // the two level.
  int step_ms = 100;

  // Saves straight through a SchemeStore and returns the new scheme's id, without telling a page
  // that is already open.
  QString add_scheme(const QString& name, const QString& numbers) {
    betting_scheme::BettingScheme scheme;
    scheme.amount_mode = QStringLiteral("2元");
    scheme.scheme_name = name;
    scheme.lottery_code = kLottery;
    scheme.template_id = QStringLiteral("直选大底");
    scheme.play_name = QStringLiteral("五星直选单式");
    scheme.star_level = 5;
    scheme.position_index_list = {0, 1, 2, 3, 4};
    scheme.recommended_numbers = numbers;
    scheme.execution_numbers = numbers;
    // One bet per number: "12345 54321 11111" makes 3, which at 2元 each is an order of 6.
    scheme.bet_count = numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    scheme.betting_method = QStringLiteral("固定金额");
    scheme.number_change_rule = QStringLiteral("不换号");
    scheme.enabled = true;
    scheme.status = betting_scheme::SchemeStatus::Enabled;
    scheme_store::SchemeStore store(*deps.scheme_root);
    return store.create_scheme(scheme);
  }

  // The page is a raw pointer that TearDown deletes; a second call in one test would lose the
  // first page.
  SmartBettingModule& open_page() {
    page = BaseModule::create<SmartBettingModule>(deps);
    page->resize(1280, 800);
    page->set_lottery_code(kLottery);
    auto service = draws.查询服务();
    page->set_draw_data_callback([service](const QString& code, int limit) {
      return service->读取最新数据(code, limit, false);
    });
    // Messages sent before this point are not recorded. With the page as context, the connection
    // ends with it.
    QObject::connect(page, &BaseModule::status_changed, page,
                     [this](const QString& text) { statuses << text; });
    page->show();
    return *page;
  }

  // A failed ASSERT here, as in the other helpers, leaves only the helper; the test body goes on.
  void log_in() {
    SmartBettingPlatformPanel& panel = *page->platform_panel();
    panel.platform_combo()->setCurrentIndex(panel.platform_combo()->findData("blueprint"));
    panel.account_input()->setText(QStringLiteral("player01"));
    panel.password_input()->setText(QStringLiteral("pw-Secret-77"));
    {
      // The login's statistics start a little in the past: the run's first
      // order, seconds later, is surely after it.
      时钟::测试时钟 earlier([] { return QDateTime::currentDateTimeUtc().addSecs(-30); });
      panel.login_button()->click();
      ASSERT_TRUE(pump([&] { return panel.stack()->currentIndex() == 1; }));
      auto& session = dynamic_cast<SmartBettingPlatformConcern&>(page->平台会话());
      // All of these must hold in one check: no login, speed test or read-only refresh still
      // going, and an account summary present. A start made earlier would race them.
      ASSERT_TRUE(pump([&] {
        return !session.登录部分().登录进行中() && !session.线路部分().测速进行中() &&
               session.刷新部分().只读刷新数() == 0 && session.账户摘要() != nullptr;
      }));
      timer.推进(1500);  // the settlement sees the login and starts its statistics
      // The login's observed payouts come in the background and price the schemes again.
      const auto observations = page->订单结算().返奖观测();
      ASSERT_NE(observations, nullptr);
      // Waits in real time only, so virtual time stands still while the background read finishes.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !observations->读取中(); }, 20000));
    }
  }

  // Chooses real betting, starts, and confirms the loss ceiling in the dialog.
  void start_real(const QString& ceiling) {
    SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
    // A click toggles the box, so it is clicked only when checked.
    if (panel.simulate_box()->isChecked()) panel.simulate_box()->click();
    ASSERT_FALSE(panel.simulate_box()->isChecked());
    QTimer answer;
    bool seen = false;
    // The dialog is modal and can hold the test inside the click below, so a timer started
    // beforehand looks for it every 20 real milliseconds. The seen flag keeps a later tick from
    // confirming twice.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<SmartBettingRealStartDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || seen) return;
      seen = true;
      dialog->ceiling_field()->setText(ceiling);
      dialog->confirm_button()->click();
    });
    answer.start(20);
    panel.auto_bet_button()->click();
    ASSERT_TRUE(pump([&] {
      return page->自动投注运行中() &&
             page->run_control().phase() == SmartBettingRunControl::Phase::运行中;
    })) << statuses.join("\n").toStdString()
        << boxes->warnings.join("\n").toStdString();
    // Catches a real run that started without asking for the ceiling.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(page->run_control().真实运行());
  }

  // A refused real start: no confirmation, no run, the switch off, the box
  // still cleared and nothing sent.
  void expect_refused_real_start(const QString& scheme_id) {
    // Nothing here moves time on, so the refusal must have been dealt with before the call.
    SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
    EXPECT_FALSE(page->真实执行().确认的实时奖金(scheme_id));
    EXPECT_FALSE(page->真实执行().真实运行中());
    EXPECT_FALSE(page->自动投注运行中());
    EXPECT_FALSE(page->引擎().运行中());
    EXPECT_FALSE(panel.auto_bet_button()->isChecked());
    EXPECT_FALSE(panel.simulate_box()->isChecked());
    // Counts requests since the fixture was built, so this fits only a test that has sent no bet
    // before.
    EXPECT_EQ(fake.请求次数("/api/bet/add"), 0u);
  }

  // Keeps the book's order, which draw relies on to match orders with request details.
  std::vector<投注平台订单簿::订单> orders_of(const QString& of_issue) const {
    std::vector<投注平台订单簿::订单> out;
    for (const auto& order : book->订单列表()) {
      if (order.issue == of_issue.toStdString()) out.push_back(order);
    }
    return out;
  }
  std::vector<BettingExecutionLedgerRecord> ledger_of(const QString& of_issue) const {
    std::vector<BettingExecutionLedgerRecord> out;
    for (const auto& record : ledger->load_records()) {
      // Simulated records are left out.
      if (record.issue_no == of_issue && record.mode == LedgerMode::Real) out.push_back(record);
    }
    return out;
  }
  bool all_settled(const QString& of_issue, std::size_t count) const {
    const auto records = ledger_of(of_issue);
    // The exact count matters: all_of holds for an empty list, so without it an issue with no
    // records yet would pass as settled.
    return records.size() == count &&
           std::all_of(records.begin(), records.end(),
                       [](const auto& r) { return r.status == LedgerStatus::Settled; });
  }

  // The numbers each request detail of the issue's write bet, in order.
  std::vector<QStringList> bet_numbers_of(const QString& of_issue) const {
    std::vector<QStringList> out;
    for (const auto& request : fake.请求记录()) {
      if (request.路径 != "/api/bet/add") continue;
      // Parsing without exceptions turns a broken body into a non-object, which the next check
      // skips.
      const Json body = Json::parse(request.正文, nullptr, false);
      if (!body.is_object() || body.value("bet_no", std::string()) != of_issue.toStdString())
        continue;
      // A later write for the same issue replaces the earlier one's details instead of adding to
      // them.
      out.clear();
      for (const Json& row : body.value("bet_numbers", Json::array())) {
        // Splits on anything but digits: "12345 54321" gives two numbers.
        out.push_back(
            QString::fromStdString(row.value("bet_number", std::string()))
                .split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts));
      }
    }
    return out;
  }

  // The platform draws the issue: with `hit` the first scheme's first number
  // comes out, else a number nobody bet. Each order wins or loses by its own
  // numbers, the local draw database gets the same draw, and the next issue
  // goes on sale. Without `listed` only the orders are settled: neither the
  // platform's draw list nor the local draw database has the draw yet.
  void draw(int n, bool hit, bool listed = true) {
    // The issue's write must have reached the platform already, so tests wait for its orders or
    // ledger records first.
    const std::vector<QStringList> rows = bet_numbers_of(issue(n));
    ASSERT_FALSE(rows.empty());
    QString digits =
        hit && !rows.front().isEmpty() ? rows.front().front() : QStringLiteral("00000");
    const auto bet = [&](const QString& number) {
      return std::any_of(rows.begin(), rows.end(),
                         [&](const QStringList& row) { return row.contains(number); });
    };
    // For a loss, counts up from 00000 to the first number in no detail: if 00000 was bet, 00001
    // is drawn.
    while (!hit && bet(digits))
      digits = QStringLiteral("%1").arg(digits.toInt() + 1, 5, 10, QLatin1Char('0'));
    const auto orders = orders_of(issue(n));
    // Orders and details are paired by position below, so a differing count would settle orders by
    // the wrong numbers.
    ASSERT_EQ(orders.size(), rows.size());
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const bool won = rows[i].contains(digits);
      // The payout includes the stake: an order of 6 that wins gets 57 back, a profit of 51. The
      // prize in the game rules plays no part here.
      book->设置状态(orders[i].id, won ? 投注平台订单簿::状态::中奖 : 投注平台订单簿::状态::未中,
                     won ? orders[i].money * kOdds : Decimal(0));
    }
    QStringList spaced;
    for (const QChar c : digits) spaced << QString(c);
    {
      // The draw and the next issue change under one lock, so no answer shows an issue both drawn
      // and still on sale.
      std::lock_guard lock(issues.mutex);
      if (listed) issues.drawn.push_back({issue(n), spaced.join(QLatin1Char(','))});
      issues.current = issue(n + 1);
    }
    if (listed) draws.写入(kLottery, {digits}, n);
    // Comes after the database write, so the check the engine makes on its own thread can find the
    // draw.
    page->引擎().在引擎线程执行(
        [](BettingEngine& engine) { engine.trigger_immediate_draw_check(); });
  }

  // Reads the figure off the label as the user sees it: "+1,051" becomes 1051. A missing label or
  // text that is no number gives -999999, so a comparison fails instead of crashing.
  Decimal metric(const QString& title) const {
    QLabel* label = page->auto_betting_panel()->metric_label(title);
    if (label == nullptr) return Decimal(-999999);
    QString text = label->text().trimmed();
    text.remove(QLatin1Char('+')).remove(QLatin1Char(','));
    return Decimal::try_parse(text).value_or(Decimal(-999999));
  }
  // Stakes of all orders, whether won, lost or still open.
  Decimal platform_bet_total() const {
    Decimal total(0);
    for (const auto& order : book->订单列表()) total += order.money;
    return total;
  }

  static inline const QString kLottery = QStringLiteral("trx_ffc");
  // Opening balance; tests take the real profit as the book's balance minus this.
  static inline const Decimal kStart = Decimal(1000);
  static inline const Decimal kOdds = Decimal::parse("9.5");

  // The line file goes to a user-data folder of the test's own.
  ScopedEnv user_data{"VELQUA_USER_DATA_DIR", test_runtime::fresh_dir(QStringLiteral("real_run"))};
  // Environment settings are declared first, so they are in force while the members below are
  // built.
  ScopedEnv regen{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  测试开奖库 draws{QStringLiteral("smart_real_run")};
  QTemporaryDir dir;
  时钟::测试定时器 timer;
  投注平台仿真 fake;
  // Declared before the adapter that points to it, as the fake server is before the book, so each
  // outlives its user.
  PlatformSessionManager sessions;
  PlatformRequestScheduler scheduler;
  SmartBettingPlatformTaskPool pool{4};
  std::unique_ptr<BlueprintPlatformAdapter> blueprint;
  std::unique_ptr<投注平台订单簿> book;
  PlatformIssues issues;
  std::shared_ptr<BettingExecutionLedger> ledger;
  // Needs dir, declared above. SetUp adds the dialogs, platform sources and ledger before a page
  // is created from it.
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  std::shared_ptr<Boxes> boxes = std::make_shared<Boxes>();
  SmartBettingModule* page = nullptr;
  // Status lines in the order the page sent them; tests search them and print them when a wait
  // fails.
  QStringList statuses;
};

}  // namespace 智能投注真实运行_test
