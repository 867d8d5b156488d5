// A real run through the whole page, as a user drives it: login on the
// loopback platform, the real-start confirmation with its loss ceiling,
// several issues drawn with wins and losses, every order settled by the
// platform's order list, and the page's real figures equal to what the
// platform's balance moved. The engine runs on its thread; every delay of
// the page's concerns is virtual time the test moves on.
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
  QStringList warnings;
  int confirmations = 0;
  void 警告(QWidget*, const QString& title, const QString& text) override {
    warnings << title + QStringLiteral("|") + text;
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return true; }
  std::optional<Decimal> 确认真实启动(QWidget* parent,
                                      const SmartBettingRealStartSummary& summary) override {
    ++confirmations;
    return SmartBettingDialogs::确认真实启动(parent, summary);
  }
};

// The platform's clock: the issue on sale and the draws so far.
struct PlatformIssues {
  std::mutex mutex;
  QString current;
  int remain_seconds = 50;
  std::vector<std::pair<QString, QString>> drawn;  // newest last
};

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
    ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    blueprint = std::make_unique<BlueprintPlatformAdapter>(dependencies);
    book = std::make_unique<投注平台订单簿>(fake, kStart);

    fake.设置应答("/api/public/login",
                  {{"code", 0}, {"msg", "登录成功"}, {"data", {{"token", "tok-0123456789"}}}});
    fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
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
      for (auto it = issues.drawn.rbegin(); it != issues.drawn.rend(); ++it) {
        list.push_back({{"issue", it->first.toStdString()}, {"code", it->second.toStdString()}});
      }
      return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"list", list}}}}, {}};
    });

    auto sources = std::make_shared<SmartBettingPlatformSources>();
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
    options.archive_terminal_records = false;
    ledger = std::make_shared<BettingExecutionLedger>(options);
    deps.execution_ledger = ledger;
    draws.写入(kLottery, 生成开奖号码(40, 5));
    set_current(issue(41));
  }

  void TearDown() override {
    if (page != nullptr) {
      page->cleanup();
      delete page;
      page = nullptr;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.运行数() == 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  }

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
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
      if (guard.elapsed() > limit_ms) return false;
      timer.推进(step_ms);
      // At most a real 5 ms per step: virtual time stays behind the engine's.
      if (QTest::qWaitFor(done, 5)) return true;
    }
    return true;
  }
  int step_ms = 100;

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
    scheme.bet_count = numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    scheme.betting_method = QStringLiteral("固定金额");
    scheme.number_change_rule = QStringLiteral("不换号");
    scheme.enabled = true;
    scheme.status = betting_scheme::SchemeStatus::Enabled;
    scheme_store::SchemeStore store(*deps.scheme_root);
    return store.create_scheme(scheme);
  }

  SmartBettingModule& open_page() {
    page = BaseModule::create<SmartBettingModule>(deps);
    page->resize(1280, 800);
    page->set_lottery_code(kLottery);
    auto service = draws.查询服务();
    page->set_draw_data_callback([service](const QString& code, int limit) {
      return service->读取最新数据(code, limit, false);
    });
    QObject::connect(page, &BaseModule::status_changed, page,
                     [this](const QString& text) { statuses << text; });
    page->show();
    return *page;
  }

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
      ASSERT_TRUE(pump([&] {
        return !session.登录部分().登录进行中() && !session.线路部分().测速进行中() &&
               session.刷新部分().只读刷新数() == 0 && session.账户摘要() != nullptr;
      }));
      timer.推进(1500);  // the settlement sees the login and starts its statistics
      // The login's observed payouts come in the background and price the schemes again.
      const auto observations = page->订单结算().返奖观测();
      ASSERT_NE(observations, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !observations->读取中(); }, 20000));
    }
  }

  // Chooses real betting, starts, and confirms the loss ceiling in the dialog.
  void start_real(const QString& ceiling) {
    SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
    if (panel.simulate_box()->isChecked()) panel.simulate_box()->click();
    ASSERT_FALSE(panel.simulate_box()->isChecked());
    QTimer answer;
    bool seen = false;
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
    EXPECT_TRUE(seen);
    EXPECT_TRUE(page->run_control().真实运行());
  }

  // A refused real start: no confirmation, no run, the switch off, the box
  // still cleared and nothing sent.
  void expect_refused_real_start(const QString& scheme_id) {
    SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
    EXPECT_FALSE(page->真实执行().确认的实时奖金(scheme_id));
    EXPECT_FALSE(page->真实执行().真实运行中());
    EXPECT_FALSE(page->自动投注运行中());
    EXPECT_FALSE(page->引擎().运行中());
    EXPECT_FALSE(panel.auto_bet_button()->isChecked());
    EXPECT_FALSE(panel.simulate_box()->isChecked());
    EXPECT_EQ(fake.请求次数("/api/bet/add"), 0u);
  }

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
      if (record.issue_no == of_issue && record.mode == LedgerMode::Real) out.push_back(record);
    }
    return out;
  }
  bool all_settled(const QString& of_issue, std::size_t count) const {
    const auto records = ledger_of(of_issue);
    return records.size() == count &&
           std::all_of(records.begin(), records.end(),
                       [](const auto& r) { return r.status == LedgerStatus::Settled; });
  }

  // The numbers each request detail of the issue's write bet, in order.
  std::vector<QStringList> bet_numbers_of(const QString& of_issue) const {
    std::vector<QStringList> out;
    for (const auto& request : fake.请求记录()) {
      if (request.路径 != "/api/bet/add") continue;
      const Json body = Json::parse(request.正文, nullptr, false);
      if (!body.is_object() || body.value("bet_no", std::string()) != of_issue.toStdString())
        continue;
      out.clear();
      for (const Json& row : body.value("bet_numbers", Json::array())) {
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
    const std::vector<QStringList> rows = bet_numbers_of(issue(n));
    ASSERT_FALSE(rows.empty());
    QString digits =
        hit && !rows.front().isEmpty() ? rows.front().front() : QStringLiteral("00000");
    const auto bet = [&](const QString& number) {
      return std::any_of(rows.begin(), rows.end(),
                         [&](const QStringList& row) { return row.contains(number); });
    };
    while (!hit && bet(digits))
      digits = QStringLiteral("%1").arg(digits.toInt() + 1, 5, 10, QLatin1Char('0'));
    const auto orders = orders_of(issue(n));
    ASSERT_EQ(orders.size(), rows.size());
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const bool won = rows[i].contains(digits);
      book->设置状态(orders[i].id, won ? 投注平台订单簿::状态::中奖 : 投注平台订单簿::状态::未中,
                     won ? orders[i].money * kOdds : Decimal(0));
    }
    QStringList spaced;
    for (const QChar c : digits) spaced << QString(c);
    {
      std::lock_guard lock(issues.mutex);
      if (listed) issues.drawn.push_back({issue(n), spaced.join(QLatin1Char(','))});
      issues.current = issue(n + 1);
    }
    if (listed) draws.写入(kLottery, {digits}, n);
    page->引擎().在引擎线程执行(
        [](BettingEngine& engine) { engine.trigger_immediate_draw_check(); });
  }

  Decimal metric(const QString& title) const {
    QLabel* label = page->auto_betting_panel()->metric_label(title);
    if (label == nullptr) return Decimal(-999999);
    QString text = label->text().trimmed();
    text.remove(QLatin1Char('+')).remove(QLatin1Char(','));
    return Decimal::try_parse(text).value_or(Decimal(-999999));
  }
  Decimal platform_bet_total() const {
    Decimal total(0);
    for (const auto& order : book->订单列表()) total += order.money;
    return total;
  }

  static inline const QString kLottery = QStringLiteral("trx_ffc");
  static inline const Decimal kStart = Decimal(1000);
  static inline const Decimal kOdds = Decimal::parse("9.5");

  // The line file goes to a user-data folder of the test's own.
  ScopedEnv user_data{"VELQUA_USER_DATA_DIR", test_runtime::fresh_dir(QStringLiteral("real_run"))};
  ScopedEnv regen{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  测试开奖库 draws{QStringLiteral("smart_real_run")};
  QTemporaryDir dir;
  时钟::测试定时器 timer;
  投注平台仿真 fake;
  PlatformSessionManager sessions;
  PlatformRequestScheduler scheduler;
  SmartBettingPlatformTaskPool pool{4};
  std::unique_ptr<BlueprintPlatformAdapter> blueprint;
  std::unique_ptr<投注平台订单簿> book;
  PlatformIssues issues;
  std::shared_ptr<BettingExecutionLedger> ledger;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  std::shared_ptr<Boxes> boxes = std::make_shared<Boxes>();
  SmartBettingModule* page = nullptr;
  QStringList statuses;
};

TEST_F(RealRunPage, OneSchemeOverSeveralIssuesSettlesEveryOrderAndTheTotalsMatchTheBalance) {
  add_scheme(QStringLiteral("五星实盘"), QStringLiteral("12345 54321 11111"));
  open_page();
  log_in();
  start_real(QStringLiteral("200"));
  EXPECT_EQ(boxes->confirmations, 1);

  // Wins and losses in turn.
  const std::vector<bool> outcomes = {true, false, true, false};
  const std::size_t lost = 2;
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    SCOPED_TRACE(k);
    const int n = 41 + int(k);
    ASSERT_TRUE(pump([&] { return !orders_of(issue(n)).empty(); }))
        << statuses.join("\n").toStdString();
    if (k == lost) {
      // The platform took the order but its answer never came: the run goes
      // on and the order is found by the read-only query, never sent again.
      fake.设置路径故障("/api/bet/add", 投注平台仿真::路径故障::无);
      EXPECT_TRUE(pump([&] {
        return statuses.contains(
            QStringLiteral("本期订单回执正在后台只读核对，同方案同一期不会重复发送；自动投注主循环"
                           "继续衔接后续新期。"));
      })) << statuses.join("\n").toStdString();
    }
    // The write's answer booked (or lost and found again by the order query).
    ASSERT_TRUE(pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 1 && records[0].has_order_reference();
    })) << statuses.join("\n").toStdString();
    // The next issue's write loses its answer.
    if (k + 1 == lost) fake.设置路径故障("/api/bet/add", 投注平台仿真::路径故障::断开);
    draw(n, outcomes[k]);
    ASSERT_TRUE(pump([&] { return all_settled(issue(n), 1); }))
        << statuses.join("\n").toStdString();
  }
  // Never the same order twice: one write per issue, one platform order each.
  EXPECT_EQ(fake.请求次数("/api/bet/add"), outcomes.size());
  for (int n = 41; n < 41 + int(outcomes.size()); ++n) EXPECT_EQ(orders_of(issue(n)).size(), 1u);

  const Decimal profit = book->余额() - kStart;
  ASSERT_TRUE(pump([&] {
    return metric(QStringLiteral("真实盈亏")) == profit &&
           metric(QStringLiteral("真实投注")) >= platform_bet_total();
  })) << metric(QStringLiteral("真实盈亏")).to_qstring().toStdString()
      << " vs " << profit.to_qstring().toStdString();
  EXPECT_NE(profit, Decimal(0));

  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
}

TEST_F(RealRunPage, ARealRunBetsOnTheLoginsLivePrizeNeverTheSavedOne) {
  const QString id = add_scheme(QStringLiteral("旧奖金方案"), QStringLiteral("12345"));
  // An earlier login's or a catalogue's prize.
  scheme_store::SchemeStore(*deps.scheme_root)
      .update_scheme(
          id, [](betting_scheme::BettingScheme& scheme) { scheme.odds_prize = Decimal(1700); });
  open_page();
  log_in();
  auto saved = scheme_store::SchemeStore(*deps.scheme_root).get_scheme(id);
  ASSERT_TRUE(saved);
  const auto live = page->platform_live()->计价().执行方案(QStringLiteral("blueprint"), *saved);
  ASSERT_TRUE(live.reason.isEmpty()) << live.reason.toStdString();
  ASSERT_NE(live.scheme.odds_prize, Decimal(1700));

  start_real(QStringLiteral("200"));
  const auto prize = page->真实执行().确认的实时奖金(id);
  ASSERT_TRUE(prize);
  EXPECT_EQ(*prize, live.scheme.odds_prize);
  // The stored scheme keeps what the user saved.
  EXPECT_EQ(scheme_store::SchemeStore(*deps.scheme_root).get_scheme(id)->odds_prize, Decimal(1700));

  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
  EXPECT_FALSE(page->真实执行().确认的实时奖金(id));
}

TEST_F(RealRunPage, TwoSchemesOfAnIssueGoAsOneMergedOrderAndSettleApart) {
  add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  add_scheme(QStringLiteral("乙方案"), QStringLiteral("11111 22222 33333"));
  open_page();
  log_in();
  start_real(QStringLiteral("300"));
  step_ms = 5;

  const std::vector<bool> outcomes = {true, false};
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    SCOPED_TRACE(k);
    const int n = 41 + int(k);
    // One write for both schemes; the platform keeps one order per scheme's detail.
    ASSERT_TRUE(pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 2 && std::all_of(records.begin(), records.end(), [](const auto& r) {
               return r.has_order_reference();
             });
    })) << statuses.join("\n").toStdString();
    EXPECT_EQ(orders_of(issue(n)).size(), 2u);
    draw(n, outcomes[k]);
    ASSERT_TRUE(pump([&] { return all_settled(issue(n), 2); }))
        << statuses.join("\n").toStdString();
  }
  EXPECT_EQ(fake.请求次数("/api/bet/add"), outcomes.size());
  const Decimal profit = book->余额() - kStart;
  ASSERT_TRUE(pump([&] {
    return metric(QStringLiteral("真实盈亏")) == profit &&
           metric(QStringLiteral("真实投注")) == platform_bet_total();
  })) << metric(QStringLiteral("真实盈亏")).to_qstring().toStdString()
      << " vs " << profit.to_qstring().toStdString();
  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
}

TEST_F(RealRunPage, TheWholeRunLossStopEndsARealRunAndNothingNewLeaves) {
  add_scheme(QStringLiteral("止损方案"), QStringLiteral("12345 54321 11111"));
  open_page();
  log_in();
  page->platform_panel()->loss_stop_input()->setValue(1.0);
  start_real(QStringLiteral("200"));
  ASSERT_TRUE(pump([&] {
    const auto records = ledger_of(issue(41));
    return records.size() == 1 && records[0].has_order_reference();
  })) << statuses.join("\n").toStdString();
  draw(41, false);
  ASSERT_TRUE(pump([&] { return all_settled(issue(41), 1); }));
  // The settled loss reaches the figures and stops the run: no order for the next issue.
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); })) << statuses.join("\n").toStdString();
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const QString& s) {
    return s.contains(QStringLiteral("真实止损触发"));
  })) << statuses.join("\n").toStdString();
  timer.推进(5000);
  // The engine's thread has gone through what it had queued, and every
  // platform request started meanwhile has answered.
  auto turned = std::make_shared<std::atomic<bool>>(false);
  page->引擎().在引擎线程执行([turned](BettingEngine&) { turned->store(true); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return turned->load() && pool.运行数() == 0; }, 20000));
  QCoreApplication::processEvents();
  EXPECT_LE(fake.请求次数("/api/bet/add"), 2u);
  EXPECT_TRUE(orders_of(issue(43)).empty());
}

// A stop leaves the run's open order behind and the platform settles it
// afterwards: its row shows the issue's draw, once the draw database has it,
// and the scheme's profit after it, counted on from the issue the run judged
// before, as a row the run settled would.
TEST_F(RealRunPage, AnOrderSettledAfterTheStopShowsItsDrawAndTheSchemesProfit) {
  add_scheme(QStringLiteral("停后结算"), QStringLiteral("12345 54321 11111"));
  open_page();
  log_in();
  start_real(QStringLiteral("200"));
  const auto booked = [&](int n) {
    return pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 1 && records[0].has_order_reference();
    });
  };
  ASSERT_TRUE(booked(41)) << statuses.join("\n").toStdString();
  draw(41, false);
  ASSERT_TRUE(pump([&] { return all_settled(issue(41), 1); }));
  ASSERT_TRUE(booked(42)) << statuses.join("\n").toStdString();
  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
  const std::vector<QStringList> bet = bet_numbers_of(issue(42));
  ASSERT_FALSE(bet.empty());
  ASSERT_FALSE(bet.front().isEmpty());
  // The platform settles the order before any draw list has the draw.
  draw(42, true, false);

  QTableWidget* table = page->record_table().table();
  const auto cell = [&](const QString& of_issue, const QString& header) {
    int column = -1;
    for (int c = 0; c < table->columnCount(); ++c) {
      if (table->horizontalHeaderItem(c)->text() == header) column = c;
    }
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->item(row, 2) != nullptr && table->item(row, 2)->text() == of_issue)
        return table->item(row, column) != nullptr ? table->item(row, column)->text() : QString();
    }
    return QString();
  };
  const auto money = [](const QString& text) {
    return Decimal::try_parse(QString(text).remove(QLatin1Char('+'))).value_or(Decimal(-999999));
  };
  const auto lost = orders_of(issue(41));
  const auto order = orders_of(issue(42));
  ASSERT_EQ(lost.size(), 1u);
  ASSERT_EQ(order.size(), 1u);
  const Decimal before = -lost[0].money;
  const Decimal settled = order[0].money * kOdds - order[0].money;
  ASSERT_TRUE(pump([&] {
    return cell(issue(42), QStringLiteral("开奖状态")) == QStringLiteral("停止后已结算") &&
           money(cell(issue(42), QStringLiteral("方案盈亏"))) == before + settled;
  })) << cell(issue(42), QStringLiteral("方案盈亏")).toStdString();
  EXPECT_EQ(money(cell(issue(42), QStringLiteral("盈亏"))), settled);
  EXPECT_EQ(money(cell(issue(41), QStringLiteral("方案盈亏"))), before);
  EXPECT_EQ(cell(issue(41), QStringLiteral("开奖状态")), QStringLiteral("挂"));
  EXPECT_EQ(cell(issue(42), QStringLiteral("开奖号码")), QStringLiteral("--"));

  // The draw reaches the database and the window tells the page.
  draws.写入(kLottery, {bet.front().front()}, 42);
  page->update_data({kLottery, {}, 页面刷新原因::实时开奖刷新});
  ASSERT_TRUE(
      pump([&] { return cell(issue(42), QStringLiteral("开奖号码")) != QStringLiteral("--"); }));
  // The draw as the local draw database holds it, as on the row judged in the run.
  EXPECT_EQ(cell(issue(42), QStringLiteral("开奖号码")).remove(QRegularExpression("[^0-9]")),
            bet.front().front());
  EXPECT_EQ(money(cell(issue(42), QStringLiteral("方案盈亏"))), before + settled);
}

TEST_F(RealRunPage, TheSessionAnswersTheIssueThePageShowsWithItsCountdown) {
  double now = 1000.0;
  时钟::测试单调时钟 monotonic([&] { return now; });
  open_page();
  log_in();
  auto& session = dynamic_cast<SmartBettingPlatformConcern&>(page->平台会话());
  ASSERT_TRUE(pump([&] {
    const auto shown = session.最新期号快照();
    return shown && shown->issue_no == issue(41);
  }));
  EXPECT_EQ(session.最新期号快照()->platform_id, QStringLiteral("blueprint"));
  ASSERT_EQ(session.当前期剩余秒(), std::optional<qint64>(50));
  // The page's countdown, not the last read, tells what is left now.
  now += 7;
  EXPECT_EQ(session.当前期剩余秒(), std::optional<qint64>(43));
  session.登录部分().退出登录();
  EXPECT_FALSE(session.最新期号快照().has_value());
  EXPECT_FALSE(session.当前期剩余秒().has_value());
}

// The plays the plan page makes by default, run for real: a one-star direct
// play on 万 (five numbers) and a 定位胆 on all five positions (one dan
// code), both at 2角. Each goes out with the bets its numbers make, five
// each, and the money those bets cost.
TEST_F(RealRunPage, ThePlanPagesDefaultPlaysGoOutWithTheirBetsAndMoney) {
  fake.设置应答("/api/game/rules", Json::parse(R"({"code": 0, "data": {"1": {"groups": [
      {"id": 1044, "full_name": "一星定位胆", "peilv": "19.8", "discount": "1"},
      {"id": 1078, "full_name": "五星直选单式", "peilv": "90000", "discount": "1"}]}}})"));
  const struct Play {
    const char* name;
    const char* template_id;
    const char* play_name;
    std::vector<int> positions;
    const char* numbers;
    std::int64_t output_count;
    // The digits per position the platform is sent: 5 on 万, or 1 on each.
    std::vector<int> digits;
  } plays[] = {
      {"一星直选大底", "直选大底", "直选大底", {0}, "0 3 5 7 9", 5, {5, 0, 0, 0, 0}},
      {"五位定位胆", "定位胆胆码", "定位胆", {0, 1, 2, 3, 4}, "胆码0", 1, {1, 1, 1, 1, 1}},
  };
  scheme_store::SchemeStore store(*deps.scheme_root);
  for (const Play& play : plays) {
    betting_scheme::BettingScheme scheme;
    scheme.amount_mode = QStringLiteral("2角");
    scheme.scheme_name = QString::fromUtf8(play.name);
    scheme.lottery_code = kLottery;
    scheme.template_id = QString::fromUtf8(play.template_id);
    scheme.play_name = QString::fromUtf8(play.play_name);
    scheme.star_level = 1;
    scheme.position_index_list = play.positions;
    scheme.recommended_numbers = QString::fromUtf8(play.numbers);
    scheme.execution_numbers = QString::fromUtf8(play.numbers);
    scheme.output_count = play.output_count;
    scheme.bet_count = 5;
    scheme.betting_method = QStringLiteral("固定金额");
    scheme.number_change_rule = QStringLiteral("不换号");
    scheme.enabled = true;
    scheme.status = betting_scheme::SchemeStatus::Enabled;
    store.create_scheme(scheme);
  }
  open_page();
  log_in();
  start_real(QStringLiteral("200"));

  // The first issue's write, as the platform received it.
  Json body;
  ASSERT_TRUE(pump([&] {
    for (const auto& request : fake.请求记录()) {
      if (request.路径 != "/api/bet/add") continue;
      body = Json::parse(request.正文, nullptr, false);
      if (body.is_object() && body.value("bet_no", std::string()) == issue(41).toStdString())
        return true;
    }
    return false;
  })) << statuses.join("\n").toStdString()
      << boxes->warnings.join("\n").toStdString();
  const auto money_of = [](const Json& value) {
    return Decimal::try_parse(
               QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()))
        .value_or(Decimal(-1));
  };
  const auto digits_of = [](const Json& row) {
    std::vector<int> counts;
    for (const QString& group :
         QString::fromStdString(row.value("bet_number", std::string())).split(QLatin1Char(',')))
      counts.push_back(int(group.size()));
    return counts;
  };
  const Json rows = body.value("bet_numbers", Json::array());
  ASSERT_EQ(rows.size(), std::size(plays)) << body.dump();
  for (const Play& play : plays) {
    SCOPED_TRACE(play.name);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const Json& r) { return digits_of(r) == play.digits; });
    ASSERT_NE(row, rows.end()) << body.dump();
    EXPECT_EQ(row->value("zhushu", 0), 5);
    EXPECT_EQ(money_of(row->value("money", Json())), Decimal(1));  // 5 × 0.2
    EXPECT_EQ(row->value("rulesName", std::string()), "一星定位胆");
  }
  EXPECT_EQ(body.value("allzhushu", 0), 10);
  EXPECT_EQ(money_of(body.value("allbetmoney", Json())), Decimal(2));

  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
}

// The confirmed ceiling bounds the run, not each order: two losing issues of
// 2 each fit a ceiling of 5, the third (4 lost + 2) would pass it. That order
// never leaves; its record is withdrawn and the run stops, saying why.
TEST_F(RealRunPage, TheCeilingBoundsTheRunAndTheRefusedBetStopsItWithTheReason) {
  add_scheme(QStringLiteral("上限方案"), QStringLiteral("12345"));
  open_page();
  log_in();
  start_real(QStringLiteral("5"));
  for (int n = 41; n <= 42; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 1 && records[0].has_order_reference();
    })) << statuses.join("\n").toStdString();
    draw(n, false);
    ASSERT_TRUE(pump([&] { return all_settled(issue(n), 1); }))
        << statuses.join("\n").toStdString();
  }
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); })) << statuses.join("\n").toStdString();
  EXPECT_EQ(fake.请求次数("/api/bet/add"), 2u);
  EXPECT_TRUE(orders_of(issue(43)).empty());
  // The third issue's record proves nothing was sent.
  const auto refused = ledger_of(issue(43));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].status, LedgerStatus::Blocked);
  EXPECT_FALSE(refused[0].has_order_reference());
  // The reason reaches the status line and a prompt, never the isolation text.
  const auto names_ceiling = [](const QString& text) {
    return text.contains(QStringLiteral("亏损上限 5"));
  };
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), names_ceiling))
      << statuses.join("\n").toStdString();
  ASSERT_TRUE(pump([&] {
    return std::any_of(boxes->warnings.begin(), boxes->warnings.end(), names_ceiling);
  })) << boxes->warnings.join("\n").toStdString();
  EXPECT_FALSE(statuses.contains(
      QStringLiteral("本期订单回执正在后台只读核对，同方案同一期不会重复发送；自动投注主循环"
                     "继续衔接后续新期。")));
  EXPECT_FALSE(page->run_control().真实运行());
}

// The start dialog offers a ceiling the schemes' own progression can run
// under (the whole-run 止损 here, not the first issue's 2) and says that it
// bounds the whole run.
TEST_F(RealRunPage, TheStartDialogPrefillsTheWholeRunStopAsTheCeiling) {
  add_scheme(QStringLiteral("倍投方案"), QStringLiteral("12345"));
  open_page();
  log_in();
  page->platform_panel()->loss_stop_input()->setValue(50.0);
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  if (panel.simulate_box()->isChecked()) panel.simulate_box()->click();
  QString prefilled;
  QStringList words;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<SmartBettingRealStartDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !prefilled.isEmpty()) return;
    prefilled = dialog->ceiling_field()->text();
    for (const QLabel* label : dialog->findChildren<QLabel*>()) words << label->text();
    dialog->reject();
  });
  answer.start(20);
  panel.auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !prefilled.isEmpty(); }));
  ASSERT_TRUE(pump([&] { return QApplication::activeModalWidget() == nullptr; }));
  EXPECT_EQ(prefilled, QStringLiteral("50.000"));
  EXPECT_TRUE(words.join('\n').contains(QStringLiteral("亏损上限约束整轮真实投注")))
      << words.join('\n').toStdString();
  EXPECT_FALSE(page->自动投注运行中());
  EXPECT_EQ(fake.请求次数("/api/bet/add"), 0u);
}

// The login fields go away after a login; their focus stays on the panel and
// never lands on a money field whose text the next key would replace.
TEST_F(RealRunPage, NoMoneyFieldTakesTheFocusAfterALogin) {
  open_page();
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page));
  SmartBettingPlatformPanel& panel = *page->platform_panel();
  panel.password_input()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.password_input()->hasFocus(); }, 2000));
  log_in();
  const QWidget* focused = QApplication::focusWidget();
  for (const QWidget* money :
       std::initializer_list<const QWidget*>{panel.profit_stop_input(), panel.loss_stop_input()}) {
    EXPECT_FALSE(focused != nullptr && (focused == money || money->isAncestorOf(focused)))
        << focused->metaObject()->className();
  }
  EXPECT_FALSE(focused != nullptr && qobject_cast<const QAbstractSpinBox*>(focused) != nullptr);
}

// What a real start the pre-check refuses is set up with, the reason it is
// refused with (its beginning) and the prompt's first sentence.
struct RefusedStart {
  enum class Fault { 未读期号, 期号已封盘, 注数超限, 金额低于最低 };
  const char* name;
  Fault fault;
  const char* reason;
  const char* summary;  // the prompt's first sentence
};

class RealStartRefused : public RealRunPage, public ::testing::WithParamInterface<RefusedStart> {
 protected:
  void arrange(RefusedStart::Fault fault) {
    using F = RefusedStart::Fault;
    scheme_store::SchemeStore store(*deps.scheme_root);
    const QString id = store.list_schemes().front().scheme_id;
    switch (fault) {
      case F::未读期号:
        fake.设置处理器("/api/game/open_time", [](const 投注平台仿真::收到的请求&) {
          return 投注平台仿真::应答{200, {{"code", 500}, {"msg", "维护中"}}, {}};
        });
        break;
      case F::期号已封盘: {
        std::lock_guard lock(issues.mutex);
        issues.remain_seconds = 0;
        break;
      }
      case F::注数超限:
        store.update_scheme(id, [](betting_scheme::BettingScheme& s) {
          s.bet_count = REAL_EXECUTION_MAX_BET_COUNT + 1;
        });
        break;
      case F::金额低于最低:
        // One four-star bet of 1 yuan; the platform takes 2 at least.
        fake.设置应答("/api/game/rules", Json::parse(R"({"code": 0, "data": {"1": {"groups": [
            {"id": 1078, "full_name": "五星直选单式", "peilv": "90000", "discount": "1"},
            {"id": 1065, "full_name": "四星直选单式", "peilv": "9000", "discount": "1"}]}}})"));
        store.update_scheme(id, [](betting_scheme::BettingScheme& s) {
          s.play_name = QStringLiteral("四星直选单式");
          s.star_level = 4;
          s.position_index_list = {1, 2, 3, 4};
          s.recommended_numbers = QStringLiteral("1234");
          s.execution_numbers = QStringLiteral("1234");
          s.bet_count = 1;
          s.amount_mode = QStringLiteral("1元");
        });
        break;
    }
  }
};

// A start the pre-check refuses asks for no ceiling, binds no confirmation,
// starts no engine and sends nothing; the page says why and the switch is off.
TEST_P(RealStartRefused, NoDialogNoConfirmationNothingSent) {
  const QString id = add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  arrange(GetParam().fault);
  open_page();
  log_in();
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  if (panel.simulate_box()->isChecked()) panel.simulate_box()->click();
  ASSERT_FALSE(panel.simulate_box()->isChecked());
  statuses.clear();
  boxes->warnings.clear();
  // A ceiling dialog, should one be asked, is declined: no run starts from it.
  QTimer decline;
  QObject::connect(&decline, &QTimer::timeout, [] {
    if (auto* dialog =
            qobject_cast<SmartBettingRealStartDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  decline.start(20);
  panel.auto_bet_button()->click();
  ASSERT_TRUE(pump([&] {
    return page->run_control().phase() == SmartBettingRunControl::Phase::空闲 &&
           QApplication::activeModalWidget() == nullptr;
  })) << statuses.join("\n").toStdString();

  const QString reason = QString::fromUtf8(GetParam().reason);
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const QString& s) {
    return s.startsWith(QStringLiteral("真实投注未开启：") + reason);
  })) << statuses.join("\n").toStdString();
  EXPECT_EQ(boxes->confirmations, 0);
  ASSERT_EQ(boxes->warnings.size(), 1) << boxes->warnings.join("\n").toStdString();
  EXPECT_TRUE(boxes->warnings.front().startsWith(QStringLiteral("真实投注未启动|") +
                                                 QString::fromUtf8(GetParam().summary)))
      << boxes->warnings.front().toStdString();
  EXPECT_TRUE(boxes->warnings.front().contains(QStringLiteral("具体原因：") + reason))
      << boxes->warnings.front().toStdString();
  expect_refused_real_start(id);
}

constexpr const char* kPrecheckSummary = "当前真实投注预审未通过，真实投注未启动。";

INSTANTIATE_TEST_SUITE_P(
    PreCheck, RealStartRefused,
    ::testing::Values(RefusedStart{"no_issue_read", RefusedStart::Fault::未读期号,
                                   "真实执行验收清单未通过：当前期号 - ", kPrecheckSummary},
                      RefusedStart{"issue_closed_for_sale", RefusedStart::Fault::期号已封盘,
                                   "真实执行验收清单未通过：当前期号 - ", kPrecheckSummary},
                      RefusedStart{
                          "preview_fails", RefusedStart::Fault::注数超限,
                          "方案“甲方案”真实投注预审未通过：当前注数 100001 注已超过 10 万注上限",
                          kPrecheckSummary},
                      RefusedStart{"amount_below_minimum", RefusedStart::Fault::金额低于最低,
                                   "方案“甲方案”真实投注预审未通过：四星直选单式 本单金额 1 "
                                   "低于平台已观察最低投注额 2",
                                   "当前方案订单金额低于平台最低投注额，真实投注未启动。"}),
    [](const ::testing::TestParamInfo<RefusedStart>& info) {
      return std::string(info.param.name);
    });

// Logged in where real betting can go, the box only says the choice: each
// click neither starts nor stops a run and asks nothing.
TEST_F(RealRunPage, ModeBoxSaysTheChoiceAndStartsNothing) {
  add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  open_page();
  log_in();
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  ASSERT_TRUE(panel.simulate_box()->isChecked());
  statuses.clear();
  boxes->warnings.clear();
  const struct {
    bool ticked;
    const char* status;
  } clicks[] = {{false, "已选择真实投注。"}, {true, "已选择模拟投注。"}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.status);
    panel.simulate_box()->click();
    EXPECT_EQ(panel.simulate_box()->isChecked(), click.ticked);
    EXPECT_TRUE(statuses.contains(QString::fromUtf8(click.status)))
        << statuses.join("\n").toStdString();
    EXPECT_TRUE(boxes->warnings.isEmpty()) << boxes->warnings.join("\n").toStdString();
    EXPECT_EQ(page->run_control().phase(), SmartBettingRunControl::Phase::空闲);
    EXPECT_FALSE(panel.auto_bet_button()->isChecked());
    EXPECT_FALSE(page->真实执行().真实运行中());
  }
  EXPECT_EQ(boxes->confirmations, 0);
}

// A page on which real betting cannot go at all, and the reason it says so.
struct UnavailableReal {
  enum class Fault { 无平台, 本地平台, 无彩种, 未登录 };
  const char* name;
  Fault fault;
  const char* reason;
};

class RealUnavailable : public RealRunPage, public ::testing::WithParamInterface<UnavailableReal> {
 protected:
  void arrange(UnavailableReal::Fault fault) {
    using F = UnavailableReal::Fault;
    QComboBox* platforms = page->platform_panel()->platform_combo();
    platforms->setCurrentIndex(platforms->findData(QStringLiteral("blueprint")));
    switch (fault) {
      case F::无平台:
        platforms->setCurrentIndex(-1);
        break;
      case F::本地平台:
        platforms->addItem(QStringLiteral("本地"), LOCAL_PLATFORM_ID);
        platforms->setCurrentIndex(platforms->count() - 1);
        break;
      case F::无彩种:
        page->set_lottery_code(QString());
        break;
      case F::未登录:
        break;
    }
  }
  // The status and the one prompt of a page that keeps to simulation.
  void expect_kept_to_simulation(const QString& reason) {
    EXPECT_TRUE(statuses.contains(
        QStringLiteral("真实投注未启动：%1；当前只可以进行模拟投注。").arg(reason)))
        << statuses.join("\n").toStdString();
    ASSERT_EQ(boxes->warnings.size(), 1) << boxes->warnings.join("\n").toStdString();
    EXPECT_TRUE(boxes->warnings.front().startsWith(
        QStringLiteral("真实投注未启动|当前真实投注预审未通过，真实投注未启动。")))
        << boxes->warnings.front().toStdString();
    EXPECT_TRUE(boxes->warnings.front().endsWith(QStringLiteral("具体原因：") + reason))
        << boxes->warnings.front().toStdString();
  }
};

// Clearing the box says at once why real betting cannot go and leaves the
// user's choice standing; the start asked then is refused the same way,
// before anything is asked, confirmed, started or sent.
TEST_P(RealUnavailable, BoxAndStartKeepToSimulation) {
  const QString id = add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  open_page();
  arrange(GetParam().fault);
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  ASSERT_TRUE(panel.simulate_box()->isChecked());
  statuses.clear();
  boxes->warnings.clear();
  const QString reason = QString::fromUtf8(GetParam().reason);

  panel.simulate_box()->click();
  {
    SCOPED_TRACE("box cleared");
    expect_kept_to_simulation(reason);
    EXPECT_FALSE(statuses.contains(QStringLiteral("已选择真实投注。")));
    EXPECT_FALSE(panel.simulate_box()->isChecked());
    EXPECT_FALSE(page->自动投注运行中());
  }

  statuses.clear();
  boxes->warnings.clear();
  panel.auto_bet_button()->click();
  ASSERT_TRUE(pump([&] {
    return page->run_control().phase() == SmartBettingRunControl::Phase::空闲;
  })) << statuses.join("\n").toStdString();
  {
    SCOPED_TRACE("start");
    expect_kept_to_simulation(reason);
    EXPECT_EQ(boxes->confirmations, 0);
    expect_refused_real_start(id);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Availability, RealUnavailable,
    ::testing::Values(UnavailableReal{"no_platform", UnavailableReal::Fault::无平台,
                                      "当前没有可真实投注的平台。"},
                      UnavailableReal{"local_platform", UnavailableReal::Fault::本地平台,
                                      "当前没有可真实投注的平台。"},
                      UnavailableReal{"no_lottery", UnavailableReal::Fault::无彩种,
                                      "当前还没有选择彩种。"},
                      UnavailableReal{"logged_out", UnavailableReal::Fault::未登录,
                                      "登录平台后才能读取账号、余额、币种和平台当前期号。"}),
    [](const ::testing::TestParamInfo<UnavailableReal>& info) {
      return std::string(info.param.name);
    });

}  // namespace 智能投注真实运行_test
