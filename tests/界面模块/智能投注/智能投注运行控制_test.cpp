#include "界面模块/智能投注/智能投注运行控制.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_engine_run_fixture.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_return_rules.h"
#include "数据模块/计划智能投注交接.h"
#include "智能投注页面夹具.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注回头设置.h"
#include "界面模块/智能投注/智能投注复盘页.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>

namespace 智能投注运行控制_test {

using betting_engine_records::BetRecord;
using betting_scheme::BettingScheme;

// Records the dialogs without opening them, since a modal window would hold the test until someone
// closed it. A question adds its title but not its text, so after one the two lists no longer
// match index by index.
struct Boxes : SmartBettingDialogs {
  QStringList titles, texts;
  // The reply to each question; true lets the asked action go ahead.
  bool answer = true;
  void 警告(QWidget*, const QString& title, const QString& text) override {
    titles << title;
    texts << text;
  }
  void 信息(QWidget*, const QString& title, const QString& text) override {
    titles << title;
    texts << text;
  }
  bool 询问(QWidget*, const QString& title, const QString&) override {
    titles << title;
    return answer;
  }
};

// Takes the place of the real-betting side and notes what the page asks and reports. `confirmed`
// stands for a user's confirmation that is still in force, so tests can see whether the page
// withdraws it.
struct RealSide : SmartBettingRealExecution {
  QStringList asked;
  std::vector<BetRecord> placed;
  // Reasons of ended runs, simulated ones included.
  QStringList stops;
  bool approve = false;
  bool confirmed = false;
  bool check_throws = false;
  // Returning false lets the page leave simulation mode; throwing imitates a check that breaks
  // halfway through the mode switch.
  bool 不可用时保持模拟(bool) override {
    if (check_throws) throw std::runtime_error("功能表读取失败");
    return false;
  }
  // Answers at once, so the page's continuation runs inside this call. `confirmed` is set before
  // `done`, because a start that fails in the continuation may withdraw it, and setting it
  // afterwards would undo that. `asked` is replaced on each request, so it holds the last one
  // only.
  void 请求真实启动(const QStringList& ids, std::function<void(bool)> done) override {
    asked = ids;
    confirmed = approve;
    done(approve);
  }
  // Returns whether a confirmation was standing and clears it in the same step, so a second call
  // in a row returns false.
  bool 重置真实投注确认() override { return std::exchange(confirmed, false); }
  void 真实投注已下单(const BetRecord& record) override { placed.push_back(record); }
  void 运行已停止(const QString& reason) override { stops << reason; }
};

// The page over a seeded draw database, with a real engine on its thread:
// no virtual time here, the engine's own timers run.
class SmartBettingRunPage : public ::testing::Test {
 protected:
  // The page gets the same recorder objects that the tests read through `boxes` and `real`. Forty
  // draws of five digits are seeded, which is why the issue counter starts at 40 and the first
  // added draw is number 41.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    deps.dialogs = boxes;
    deps.real_execution = real;
    draws.写入(kLottery, 生成开奖号码(40, 5));
  }
  // The page goes first, while the database and the temporary directory it works on still exist.
  // Waiting for the engine thread count to reach zero keeps a thread that is still ending from
  // running on into the next test.
  void TearDown() override {
    delete page;
    page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }
  // Builds the page and keeps it in `page`, which TearDown deletes; a second call in one test
  // would lose the first page. With `with_reader` false the page has no way to read draws, which
  // the refusal tests rely on.
  SmartBettingModule& make(bool with_reader = true) {
    page = BaseModule::create<SmartBettingModule>(deps);
    page->resize(1280, 800);
    page->set_lottery_code(kLottery);
    if (with_reader) {
      // The callback captures its own copy of the service handle, so reading still works after
      // this function has returned.
      auto service = draws.查询服务();
      page->set_draw_data_callback([service](const QString& code, int limit) {
        return service->读取最新数据(code, limit, false);
      });
    }
    // Connected last, so `statuses` holds only what the page says after its setup.
    QObject::connect(page, &BaseModule::status_changed, page,
                     [this](const QString& text) { statuses << text; });
    return *page;
  }
  // Saves a two-star scheme that is ready to run and returns its id. `tweak` runs after the
  // defaults and just before the save, so a test can override any field, including the ones that
  // make the scheme eligible.
  QString add_scheme(const QString& name, const QString& numbers = QStringLiteral("12 34"),
                     const std::function<void(BettingScheme&)>& tweak = {}) {
    BettingScheme scheme;
    scheme.amount_mode = QStringLiteral("2元");
    scheme.scheme_name = name;
    scheme.lottery_code = kLottery;
    scheme.template_id = QStringLiteral("直选大底");
    scheme.star_level = 2;
    // Positions 0 and 1 are the first two digits of a draw, so the number 12 wins on 12999 and
    // loses on 99912. The helpers that build draws depend on this.
    scheme.position_index_list = {0, 1};
    scheme.recommended_numbers = numbers;
    scheme.execution_numbers = numbers;
    // Matches the two numbers in the default list; a tweak or a longer list has to keep the two in
    // step.
    scheme.bet_count = 2;
    scheme.betting_method = QStringLiteral("固定金额");
    scheme.number_change_rule = QStringLiteral("中后换号");
    scheme.enabled = true;
    // Both the flag and the status are needed: a scheme with the flag alone is not counted as
    // enabled, as the first test shows.
    scheme.status = betting_scheme::SchemeStatus::Enabled;
    if (tweak) tweak(scheme);
    scheme_store::SchemeStore store(*deps.scheme_root);
    return store.create_scheme(scheme);
  }
  QPushButton* button() const { return page->auto_betting_panel()->auto_bet_button(); }
  QTableWidget* table() const { return page->record_table().table(); }
  bool said(const QString& text) const { return statuses.contains(text); }
  // For messages that end in an amount or a text the test does not spell out.
  bool said_prefix(const QString& prefix) const {
    return std::any_of(statuses.begin(), statuses.end(),
                       [&](const QString& s) { return s.startsWith(prefix); });
  }
  void click_start() { button()->click(); }
  bool wait_running() {
    return QTest::qWaitFor([&] { return page->自动投注运行中(); }, 30000);
  }
  // A new draw in the database and an engine check soon after.
  void next_draw(const QString& digits) {
    draws.写入(kLottery, {digits}, ++m_next_issue);
    page->引擎().在引擎线程执行(
        [](BettingEngine& engine) { engine.trigger_immediate_draw_check(); });
  }
  // A draw that hits the row's first number, and one that hits none of them.
  QString hit_of(int row) const {
    return cell(row, QStringLiteral("投注内容")).split(QLatin1Char(' ')).front() +
           QStringLiteral("999");
  }
  // Tries 00 to 99 and takes the first pair the row did not bet: for "12 34" that is 00, giving
  // 00999. The padding matters, since 5 has to be compared as 05. Returns an empty string if all
  // hundred pairs were bet.
  QString miss_of(int row) const {
    const QStringList numbers = cell(row, QStringLiteral("投注内容")).split(QLatin1Char(' '));
    for (int pair = 0; pair < 100; ++pair) {
      const QString head = QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
      if (!numbers.contains(head)) return head + QStringLiteral("999");
    }
    return {};
  }
  // Rows move down as new bets arrive at the top, so a bet that must be found again is looked up
  // by its issue. Returns -1 while it is not in the table.
  int row_of(const QString& issue) const {
    for (int row = 0; row < table()->rowCount(); ++row) {
      if (cell(row, QStringLiteral("期数")) == issue) return row;
    }
    return -1;
  }
  // Finds the column by its header text, so the tests do not depend on column order, and reads the
  // value under UserRole, not the displayed text. An unknown header or a missing item gives an
  // empty string, which a wait simply treats as not there yet.
  QString cell(int row, const QString& header) const {
    for (int c = 0; c < table()->columnCount(); ++c) {
      if (table()->horizontalHeaderItem(c)->text() == header) {
        const auto* item = table()->item(row, c);
        return item == nullptr ? QString() : item->data(Qt::UserRole).toString();
      }
    }
    return {};
  }

  static inline const QString kLottery = QStringLiteral("trx_ffc");
  // Set while the fixture is constructed, hence before any page or engine exists, and held until
  // the fixture is destroyed.
  ScopedEnv regen{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  测试开奖库 draws{QStringLiteral("smart_run")};
  int m_next_issue = 40;
  // Has to stay declared before `deps`, whose initializer uses it: members are built in
  // declaration order.
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  std::shared_ptr<Boxes> boxes = std::make_shared<Boxes>();
  std::shared_ptr<RealSide> real = std::make_shared<RealSide>();
  // Owned by the fixture and deleted in TearDown; null until make() is called.
  SmartBettingModule* page = nullptr;
  QStringList statuses;
};

// The scheme is saved by hand here because add_scheme would also set the status that makes it
// eligible.
TEST_F(SmartBettingRunPage, 没有启用方案时拒绝并关掉开关) {
  BettingScheme waiting;
  waiting.scheme_name = QStringLiteral("未就绪");
  waiting.enabled = true;  // status 待配置
  scheme_store::SchemeStore(*deps.scheme_root).create_scheme(waiting);
  make();
  click_start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes->titles.isEmpty(); }, 20000));
  ASSERT_EQ(boxes->titles, QStringList{QStringLiteral("没有可投注的方案")});
  EXPECT_EQ(boxes->texts.front(), QStringLiteral("当前没有已启用的投注方案。\n\n请先在「方案设定」"
                                                 "页面创建并启用方案，然后再开启自动投注。"));
  EXPECT_FALSE(button()->isChecked());
  EXPECT_EQ(button()->text(), QStringLiteral("开启自动投注"));
}

// A start reads the scheme files on the pool: while the read hangs the page
// answers and nothing starts; then the run starts with the schemes it read.
TEST_F(SmartBettingRunPage, 启动等方案读完后按读到的方案开启) {
  auto held = std::make_shared<智能投注页面夹具::HeldSchemeRead>();
  // The hold is set and the held read installed before the page is built, so the first read of the
  // schemes already blocks.
  held->hold = true;
  deps.list_schemes = 智能投注页面夹具::held_read(held);
  add_scheme(QStringLiteral("甲"));
  // The flag is off although the status is enabled, so this scheme must be left out of the run.
  add_scheme(QStringLiteral("乙"), QStringLiteral("56 78"),
             [](BettingScheme& s) { s.enabled = false; });
  SmartBettingModule& p = make();
  click_start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->read >= 1; }))
      << statuses.join(QLatin1Char('\n')).toStdString() << boxes->titles.join(',').toStdString();
  // A queued call runs only when the GUI thread gets back to its event loop. Its arrival while the
  // read is still held proves the page is not blocked; a direct call would prove nothing.
  bool handled = false;
  QMetaObject::invokeMethod(
      &p, [&] { handled = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }));
  // In between, the switch already shows on and the phase is starting, but no run exists yet.
  EXPECT_EQ(p.run_control().phase(), SmartBettingRunControl::Phase::启动中);
  EXPECT_TRUE(button()->isChecked());
  EXPECT_FALSE(p.自动投注运行中());
  held->let_go();
  ASSERT_TRUE(wait_running()) << statuses.join(QLatin1Char('\n')).toStdString();
  // One row, not two: the disabled scheme placed no bet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; }, 30000));
  EXPECT_EQ(cell(0, QStringLiteral("方案")), QStringLiteral("甲"));
  EXPECT_TRUE(said_prefix(
      QStringLiteral("模拟投注已开启，各方案在上期结算后独立推进倍投；已启用方案 1 个")));
  button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.自动投注运行中(); }, 30000));
}

// The replay reads the enabled schemes on the pool too: the page answers
// while the read hangs, and the replay runs over what it read.
TEST_F(SmartBettingRunPage, 复盘等方案读完后在后台运行) {
  auto held = std::make_shared<智能投注页面夹具::HeldSchemeRead>();
  held->hold = true;
  deps.list_schemes = 智能投注页面夹具::held_read(held);
  add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  p.tabs()->setCurrentIndex(2);
  SmartBettingReplayTab* replay = p.replay_tab();
  ASSERT_NE(replay, nullptr);
  // The read is still held when this click returns, so the replay has to count as running before
  // it has any schemes to work on.
  replay->start_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->read >= 1; }));
  bool handled = false;
  QMetaObject::invokeMethod(
      &p, [&] { handled = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }));
  EXPECT_TRUE(replay->running());
  held->let_go();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !replay->running(); }, 30000));
  ASSERT_TRUE(replay->last_result().has_value());
  EXPECT_EQ(replay->last_result()->summary.scheme_count, 1);
}

TEST_F(SmartBettingRunPage, 彩种不兼容与缺少开奖读取都拒绝) {
  BettingScheme wide;
  {
    const QString id = add_scheme(QStringLiteral("宽"));
    scheme_store::SchemeStore store(*deps.scheme_root);
    // Starts from a scheme that is valid as saved, so the star level set below is the only thing
    // that rules it out. This is a copy: the one on disk stays valid for the second half of the
    // test.
    wide = *store.get_scheme(id);
  }
  // Bound to a three-digit lottery of the catalogue, a five-star scheme cannot run.
  wide.star_level = 5;
  // With the scheme's own code cleared, the lottery comes from the argument alone.
  wide.lottery_code.clear();
  const auto binding = SmartBettingRunControl::bind_schemes({wide}, QStringLiteral("pl3"));
  EXPECT_TRUE(binding.copies.empty());
  EXPECT_TRUE(binding.error.contains(QStringLiteral("需要 5 位号码")))
      << binding.error.toStdString();
  // An empty lottery code has to give an error too, not an empty success.
  EXPECT_FALSE(SmartBettingRunControl::bind_schemes({wide}, QString()).error.isEmpty());

  // The saved scheme is fine and enabled, so the refusal that follows can only come from the
  // absent draw reader.
  make(false);
  click_start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes->titles.isEmpty(); }, 20000));
  EXPECT_EQ(boxes->titles, QStringList{QStringLiteral("开奖数据不可用")});
  EXPECT_FALSE(button()->isChecked());
  EXPECT_FALSE(page->自动投注运行中());
}

TEST_F(SmartBettingRunPage, 预审问题只列八条其余计数) {
  // Each scheme has two bad values, so ten of them yield more problems than the dialog has room
  // for.
  for (int i = 0; i < 10; ++i) {
    add_scheme(QStringLiteral("坏%1").arg(i), QStringLiteral("12 34"), [](BettingScheme& s) {
      s.odds_prize = Decimal(0);
      s.plan_period = 0;
    });
  }
  make();
  click_start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes->titles.isEmpty(); }, 20000))
      << statuses.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(boxes->titles.front(), QStringLiteral("方案预审未通过"));
  const QStringList lines = boxes->texts.front().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], QStringLiteral("智能投注启动前发现以下问题，请先在「方案设定」里修正："));
  EXPECT_TRUE(lines[10].startsWith(QStringLiteral("• 还有 ")));
  EXPECT_TRUE(lines[10].endsWith(QStringLiteral(" 个问题未显示")));
  EXPECT_FALSE(button()->isChecked());
}

TEST_F(SmartBettingRunPage, 真实启动由真实侧确认被拒则不启动) {
  add_scheme(QStringLiteral("甲"));
  make();
  // The box starts checked, so one click selects real betting. `approve` is still false, so the
  // real side will turn the request down.
  page->auto_betting_panel()->simulate_box()->click();
  EXPECT_FALSE(page->auto_betting_panel()->simulate_box()->isChecked());
  click_start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !real->asked.isEmpty(); }, 20000));
  EXPECT_EQ(real->asked.size(), 1);
  EXPECT_FALSE(button()->isChecked());
  EXPECT_FALSE(page->自动投注运行中());
  EXPECT_TRUE(real->placed.empty());
}

// A check of real betting that fails while the box is cleared leaves no
// confirmation and says that no real order comes of it; nothing starts.
TEST_F(SmartBettingRunPage, 模式切换检查异常时不留确认并说明) {
  make();
  // A confirmation is planted beforehand, so that its absence after the failed check shows the
  // page withdrew it.
  real->confirmed = true;
  real->check_throws = true;
  QCheckBox* box = page->auto_betting_panel()->simulate_box();
  ASSERT_TRUE(box->isChecked());
  box->click();
  // The box stays cleared even though the check failed; what prevents a real run is the missing
  // confirmation and the switch being off.
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(real->confirmed);
  EXPECT_TRUE(
      said(QStringLiteral("真实投注模式切换失败，真实投注未启动；当前只可以进行模拟投注。")));
  EXPECT_FALSE(said(QStringLiteral("已选择真实投注。")));
  ASSERT_EQ(boxes->titles, QStringList{QStringLiteral("真实投注未启动")});
  EXPECT_TRUE(boxes->texts.front().endsWith(QStringLiteral(
      "具体原因：系统在检查真实投注条件时遇到异常，不会因此提交真实平台订单。请刷新平"
      "台账号和玩法规则后再试。")))
      << boxes->texts.front().toStdString();
  EXPECT_FALSE(button()->isChecked());
  EXPECT_FALSE(page->自动投注运行中());
  EXPECT_TRUE(real->asked.isEmpty());
}

// A real start the user confirmed that cannot go on (no draws to read) ends
// with no confirmation left standing for a later run to inherit.
TEST_F(SmartBettingRunPage, 确认后未能启动的真实运行不留确认) {
  add_scheme(QStringLiteral("甲"));
  real->approve = true;
  make(false);
  page->auto_betting_panel()->simulate_box()->click();
  click_start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes->titles.isEmpty(); }, 20000));
  EXPECT_EQ(boxes->titles, QStringList{QStringLiteral("开奖数据不可用")});
  EXPECT_EQ(real->asked.size(), 1);
  // The recorder set this to true when it approved the request, so false here means the page
  // withdrew the confirmation after the start fell through.
  EXPECT_FALSE(real->confirmed);
  EXPECT_FALSE(button()->isChecked());
  EXPECT_FALSE(page->自动投注运行中());
}

// A simulated run: bets become rows of 17 columns, the next draw judges
// them, the money grid follows, and the whole-run loss stop ends the run.
TEST_F(SmartBettingRunPage, 模拟运行出行判定并按整轮止损停止) {
  add_scheme(QStringLiteral("甲"));
  add_scheme(QStringLiteral("乙"), QStringLiteral("56 78"));
  SmartBettingModule& p = make();
  // One yuan is below the combined stake of the two bets, so a single losing draw is enough to
  // reach the stop.
  p.platform_panel()->loss_stop_input()->setValue(1);
  click_start();
  ASSERT_TRUE(wait_running());
  EXPECT_EQ(button()->text(), QStringLiteral("关闭模拟投注"));
  EXPECT_TRUE(said_prefix(
      QStringLiteral("模拟投注已开启，各方案在上期结算后独立推进倍投；已启用方案 2 个")));
  // During a run the scheme settings are locked and the records cannot be cleared; both are
  // checked to be free again once it has stopped.
  EXPECT_TRUE(p.方案配置已锁定());
  EXPECT_FALSE(p.record_table().clear_button()->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; }, 30000));
  EXPECT_EQ(table()->columnCount(), 17);
  EXPECT_EQ(cell(0, QStringLiteral("开奖状态")), QStringLiteral("未开奖"));
  EXPECT_EQ(cell(0, QStringLiteral("盈亏")), QStringLiteral("--"));
  EXPECT_EQ(table()->item(0, 0)->data(SmartBettingRecordTable::RECORD_ID_ROLE).toString().size(),
            12);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return p.auto_betting_panel()->metric_label(QStringLiteral("投注状态"))->text() ==
               QStringLiteral("模拟｜等待开奖（2笔）");
      },
      20000));

  // A draw neither scheme's numbers hit: two misses, a loss of both amounts.
  QStringList taken;
  Decimal loss;
  // Numbers and stakes are read from the rows as bet, so the expected loss does not rest on the
  // settings the schemes were saved with.
  for (int row = 0; row < 2; ++row) {
    taken += cell(row, QStringLiteral("投注内容")).split(QLatin1Char(' '));
    loss += Decimal::parse(cell(row, QStringLiteral("投注金额")));
  }
  // A smaller loss would not reach the limit of 1.00, and the wait for the stop would run out
  // without a clear reason.
  ASSERT_GE(loss, Decimal(1));
  ASSERT_EQ(table()->rowCount(), 2);
  QString miss;
  // One draw settles both bets, so the pair has to be missing from both rows; avoiding one row's
  // numbers could still let the other scheme win.
  for (int pair = 0; pair < 100 && miss.isEmpty(); ++pair) {
    const QString head = QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
    if (!taken.contains(head)) miss = head + QStringLiteral("999");
  }
  next_draw(miss);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.自动投注运行中(); }, 30000));
  // The judged bets, and the next issue's bets that the stop retired.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // New rows go in at the top. The two judged bets, rows 0 and 1 before the draw, are now
        // rows 2 and 3, and the next issue's bets have taken their places.
        return table()->rowCount() == 4 &&
               cell(3, QStringLiteral("开奖状态")) == QStringLiteral("挂") &&
               cell(2, QStringLiteral("开奖状态")) == QStringLiteral("挂") &&
               cell(0, QStringLiteral("开奖状态")) == QStringLiteral("已退出");
      },
      20000))
      << statuses.join(QLatin1Char('\n')).toStdString();
  // Separators are removed because the table may space the digits out: 0 0 9 9 9 and 00999 are the
  // same draw.
  EXPECT_EQ(cell(3, QStringLiteral("开奖号码")).remove(QLatin1Char(' ')).remove(QLatin1Char(',')),
            miss);
  EXPECT_EQ(Decimal::parse(cell(3, QStringLiteral("盈亏"))),
            -Decimal::parse(cell(3, QStringLiteral("投注金额"))));
  // The retired bet was already the second round: the miss had moved the chase on before the stop
  // ended the run.
  EXPECT_EQ(cell(1, QStringLiteral("轮次")), QStringLiteral("2"));
  // The sign is part of the text: a loss of 8 reads -8.00, in the stop message and in the profit
  // label alike.
  const QString lost = (-loss).quantize(Decimal::parse("0.01")).to_qstring();
  EXPECT_TRUE(said(QStringLiteral("自动投注已停止：模拟止损触发：本地模拟盈亏 %1 "
                                  "元，已达到亏损上限 1.00 元。 来源：运行指标刷新。")
                       .arg(lost)))
      << statuses.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return p.auto_betting_panel()->metric_label(QStringLiteral("模拟盈亏"))->text() == lost;
      },
      20000));
  // All four rows are added up, so the retired bets still count towards the simulated stake.
  Decimal placed;
  for (int row = 0; row < table()->rowCount(); ++row) {
    placed += Decimal::parse(cell(row, QStringLiteral("投注金额")));
  }
  EXPECT_EQ(p.auto_betting_panel()->metric_label(QStringLiteral("模拟投注"))->text(),
            placed.quantize(Decimal::parse("0.01")).to_qstring());
  EXPECT_EQ(p.auto_betting_panel()->metric_label(QStringLiteral("投注状态"))->text(),
            QStringLiteral("已停止｜等待重新开启"));
  EXPECT_FALSE(button()->isChecked());
  EXPECT_FALSE(p.方案配置已锁定());
  EXPECT_TRUE(p.record_table().clear_button()->isEnabled());
  // A simulated run passes no order to the real side, yet its end is still reported there.
  EXPECT_TRUE(real->placed.empty());
  EXPECT_FALSE(real->stops.isEmpty());
}

TEST_F(SmartBettingRunPage, 手动关闭与清空) {
  add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  click_start();
  ASSERT_TRUE(wait_running());
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; }, 30000));
  button()->click();
  // The message and the switch change within the click itself, while the engine stops on its own
  // thread; hence the waits that follow.
  EXPECT_TRUE(said(QStringLiteral("自动投注已关闭。")));
  EXPECT_FALSE(button()->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.自动投注运行中(); }, 20000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return said(QStringLiteral("自动投注已停止：用户手动停止")); }, 20000));
  boxes->answer = true;
  // Clearing asks first and goes on only because `answer` is true. It comes after the wait for the
  // stop, since clearing is disabled while a run is on.
  p.record_table().confirm_clear();
  EXPECT_TRUE(boxes->titles.contains(QStringLiteral("确认清空投注记录")));
  EXPECT_EQ(table()->rowCount(), 0);
  EXPECT_TRUE(said_prefix(QStringLiteral("已清空投注记录和运行统计")));
}

// A scheme made from a plan as the plan page adds it ("添加至智能投注"),
// enabled and run in simulation for three draws: every row, the scheme's
// running profit and the money grid against a computation by hand from the
// draw database.
TEST_F(SmartBettingRunPage, 计划方案模拟三期与开奖库手算一致) {
  SmartBettingModule& p = make();
  标准计划单 plan;
  plan.计划编号 = QStringLiteral("JH-e2e");
  plan.彩种代码 = kLottery;
  plan.模板编号 = QStringLiteral("直选大底");
  plan.星级 = QStringLiteral("二星");
  plan.位置索引列表 = {0, 1};
  plan.推荐号码列表 = {QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("56")};
  plan.推荐号码文本 = QStringLiteral("12 34 56");
  plan.计划周期 = 3;
  scheme_store::SchemeStore store(*deps.scheme_root);
  const auto added = 添加计划至智能投注(plan, plan.推荐号码列表, store,
                                        [](const QString&) { return QStringLiteral("计划方案"); });
  ASSERT_EQ(added.结论, 智能投注添加结论::已添加) << added.错误.toStdString();
  // The scheme was saved behind the page's back, after the page was built, so the page has to
  // reload before the scheme can be enabled there.
  p.update_data();
  p.tabs()->setCurrentIndex(1);
  p.strategy_tab().on_enabled_changed(added.方案编号, true);
  // Read again after enabling, so the hand computation uses the settings as stored when the run
  // starts.
  const BettingScheme scheme = *store.get_scheme(added.方案编号);
  click_start();
  ASSERT_TRUE(wait_running()) << statuses.join(QLatin1Char('\n')).toStdString()
                              << boxes->texts.join(QLatin1Char('\n')).toStdString();

  // Hit, miss, miss: each draw chosen from the pending bet's own numbers.
  for (int round = 0; round < 3; ++round) {
    // Each round adds one bet at the top, so this count means the previous draw is settled and row
    // 0 holds the bet now waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == round + 1; }, 30000)) << round;
    const QStringList numbers = cell(0, QStringLiteral("投注内容")).split(QLatin1Char(' '));
    QString digits;
    if (round == 0) {
      digits = numbers.front() + QStringLiteral("999");
    } else {
      for (int pair = 0; pair < 100 && digits.isEmpty(); ++pair) {
        const QString head = QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
        if (!numbers.contains(head)) digits = head + QStringLiteral("999");
      }
    }
    next_draw(digits);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // Counted from the bottom, where a bet keeps its place whether or not the next one has
          // arrived. In round 1 the judged bet is row 0 of two rows, or row 1 of three; both come
          // out of this expression.
          const int judged_row = table()->rowCount() - 1 - round;
          return judged_row >= 0 &&
                 cell(judged_row, QStringLiteral("开奖状态")) != QStringLiteral("未开奖");
        },
        30000))
        << round;
  }
  // Three judged bets and a fourth that is still waiting.
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 4; }, 30000));

  // By hand, oldest row first, from the database's draws.
  auto service = draws.查询服务();
  const auto rows = service->读取最新数据(kLottery, 100, false);
  std::map<QString, QString> drawn;
  // Draws are keyed by issue and stripped to bare digits, so both the table's cell and the bet
  // numbers can be compared with them directly.
  for (const auto& row : *rows) {
    drawn[row.期号] = QString(row.开奖号码).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
  }
  // The stake of one number at multiple 1. A row's amount is this times the count times the
  // multiple: 2 yuan, 3 numbers and multiple 2 make 12.
  const Decimal unit = betting_core::amount_unit_stake(
      scheme.amount_mode, scheme.custom_amount, scheme.formula_bet_count(), Decimal::parse("0.2"));
  Decimal running;
  // The oldest row is last, so walking upwards adds the profits in the order they arose. Row 0 is
  // the waiting bet and has no result yet.
  for (int row = table()->rowCount() - 1; row >= 1; --row) {
    SCOPED_TRACE(row);
    const QString issue = cell(row, QStringLiteral("期数"));
    ASSERT_TRUE(drawn.count(issue));
    const QString digits = drawn[issue];
    EXPECT_EQ(
        cell(row, QStringLiteral("开奖号码")).remove(QLatin1Char(' ')).remove(QLatin1Char(',')),
        digits);
    // Only the first two digits matter, as the plan covers positions 0 and 1.
    const bool hit =
        cell(row, QStringLiteral("投注内容")).split(QLatin1Char(' ')).contains(digits.left(2));
    EXPECT_EQ(cell(row, QStringLiteral("开奖状态")),
              hit ? QStringLiteral("中") : QStringLiteral("挂"));
    const Decimal amount = Decimal::parse(cell(row, QStringLiteral("投注金额")));
    const auto multiple = cell(row, QStringLiteral("倍数")).toLongLong();
    const auto count = cell(row, QStringLiteral("注数")).toLongLong();
    EXPECT_EQ(amount, unit * Decimal(count) * Decimal(multiple));
    // A direct two-star bet pays the odds per 2 yuan, times the multiple.
    const Decimal profit = hit ? (scheme.odds_prize * unit / Decimal(2) * Decimal(multiple))
                                         .quantize(Decimal::parse("0.001")) -
                                     amount
                               : -amount;
    // The win is rounded to three decimals before the stake is taken off. With odds of 190, a unit
    // of 2, three numbers and multiple 1, a hit gives 190 - 6 = 184 and a miss gives -6.
    EXPECT_EQ(Decimal::parse(cell(row, QStringLiteral("盈亏"))), profit);
    running += profit;
    EXPECT_EQ(Decimal::parse(cell(row, QStringLiteral("方案盈亏"))), running);
    // The oldest row has no bet before it, so the round is checked from the second bet on. With
    // hit, miss, miss, the second bet is back at round 1 and the third is at round 2.
    if (row < table()->rowCount() - 1) {
      // After a miss the chase moves on a round; after a hit it starts again.
      const int before = row + 1;
      const bool previous_hit = cell(before, QStringLiteral("开奖状态")) == QStringLiteral("中");
      EXPECT_EQ(cell(row, QStringLiteral("轮次")).toInt(),
                previous_hit ? 1 : cell(before, QStringLiteral("轮次")).toInt() + 1);
    }
  }
  const QString total = running.quantize(Decimal::parse("0.01")).to_qstring();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The label puts a plus before zero and gains, while a loss already carries its minus: 184
        // reads +184.00.
        return p.auto_betting_panel()->metric_label(QStringLiteral("模拟盈亏"))->text() ==
               (running >= Decimal(0) ? QStringLiteral("+") : QString()) + total;
      },
      20000))
      << p.auto_betting_panel()->metric_label(QStringLiteral("模拟盈亏"))->text().toStdString();
  // The waiting bet is counted as well.
  EXPECT_EQ(p.auto_betting_panel()->metric_label(QStringLiteral("投注记录"))->text(),
            QStringLiteral("4"));
  button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.自动投注运行中(); }, 20000));
}

// "清空重开" does what it says: at its loss amount the run stops, its records
// are cleared and it starts again from the first round.
TEST_F(SmartBettingRunPage, 清空重开到达亏损后清空并重新开启) {
  add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  SmartBettingAutoBettingPanel* panel = p.auto_betting_panel();
  panel->return_control(QStringLiteral("整体盈利回头"))->enable->click();
  panel->close_restart_box()->click();
  ASSERT_TRUE(panel->close_restart_box()->isChecked());
  // Again less than one stake, so the first miss is enough to set off the restart.
  panel->close_restart_loss_spin()->setValue(1);
  click_start();
  ASSERT_TRUE(wait_running());
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; }, 30000));
  // Kept because the table holds a single waiting row both before the draw and after the restart;
  // only a different issue tells the two apart.
  const QString first_issue = cell(0, QStringLiteral("期数"));
  const QStringList numbers = cell(0, QStringLiteral("投注内容")).split(QLatin1Char(' '));
  QString miss;
  for (int pair = 0; pair < 100 && miss.isEmpty(); ++pair) {
    const QString head = QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
    if (!numbers.contains(head)) miss = head + QStringLiteral("999");
  }
  next_draw(miss);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Everything is tested in one condition because the run passes through a stop and an empty
        // table on the way; only the settled state after the restart satisfies all of it.
        return said_prefix(QStringLiteral("清空重开：本地模拟盈亏 -")) && p.自动投注运行中() &&
               table()->rowCount() == 1 &&
               cell(0, QStringLiteral("开奖状态")) == QStringLiteral("未开奖") &&
               cell(0, QStringLiteral("期数")) != first_issue;
      },
      30000))
      << statuses.join(QLatin1Char('\n')).toStdString();
  // An ordinary miss would have gone on to round 2, so round 1 shows the chase really began
  // afresh.
  EXPECT_EQ(cell(0, QStringLiteral("轮次")), QStringLiteral("1"));
  EXPECT_TRUE(said_prefix(QStringLiteral("自动投注已停止：清空重开：")));
  EXPECT_TRUE(button()->isChecked());
  button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.自动投注运行中(); }, 20000));
}

// "爆底清空重开" at the end of a chase: the miss that exhausts it stops the
// run, clears the records and starts again at round 1 on a new issue; the
// misses before it change nothing. A one-issue chase runs out at its first miss.
struct BurstCase {
  // UTF-8 text, turned into a QString when the scheme is built.
  const char* rule;
  // How many rounds the chase lasts, and so how many misses the test has to feed.
  int periods;
};
class SmartBettingBurstRestart : public SmartBettingRunPage,
                                 public ::testing::WithParamInterface<BurstCase> {};

TEST_P(SmartBettingBurstRestart, 追完仍未命中时清空并重新开启) {
  const BurstCase c = GetParam();
  add_scheme(QStringLiteral("甲"), QStringLiteral("12 34"), [&](BettingScheme& s) {
    s.number_change_rule = QString::fromUtf8(c.rule);
    // Both lengths take the same value, so the number change and the plan run out at the same
    // miss.
    s.number_change_periods = c.periods;
    s.plan_period = c.periods;
  });
  SmartBettingModule& p = make();
  p.auto_betting_panel()->burst_restart_box()->click();
  ASSERT_TRUE(p.auto_betting_panel()->burst_restart_box()->isChecked());
  click_start();
  ASSERT_TRUE(wait_running());
  QStringList drawn;
  // With two periods: one row at round 1, a miss, then two rows with the new bet at round 2, and
  // the second miss ends the chase. With one period the loop runs once.
  for (int round = 1; round <= c.periods; ++round) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return table()->rowCount() == round &&
                 cell(0, QStringLiteral("开奖状态")) == QStringLiteral("未开奖");
        },
        30000))
        << round << statuses.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(cell(0, QStringLiteral("轮次")), QString::number(round));
    // Checked before each miss is fed, so a restart that came too early would be caught here.
    EXPECT_FALSE(said_prefix(QStringLiteral("爆底清空重开：")));
    drawn << cell(0, QStringLiteral("期数"));
    next_draw(miss_of(0));
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The waiting bet has to be on an issue outside `drawn`, which shows it belongs to the new
        // run and not to one of the rounds just played.
        return said(QStringLiteral("爆底清空重开：方案「甲」本轮追完仍未命中；"
                                   "已清空投注记录并重新开启模拟投注。")) &&
               p.自动投注运行中() && table()->rowCount() == 1 &&
               cell(0, QStringLiteral("开奖状态")) == QStringLiteral("未开奖") &&
               !drawn.contains(cell(0, QStringLiteral("期数")));
      },
      30000))
      << statuses.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(cell(0, QStringLiteral("轮次")), QStringLiteral("1"));
  EXPECT_TRUE(said_prefix(QStringLiteral("自动投注已停止：爆底清空重开：")));
  EXPECT_TRUE(button()->isChecked());
  EXPECT_EQ(button()->text(), QStringLiteral("关闭模拟投注"));
  button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.自动投注运行中(); }, 20000));
}

INSTANTIATE_TEST_SUITE_P(追号期数, SmartBettingBurstRestart,
                         ::testing::Values(BurstCase{"中后换号", 2}, BurstCase{"挂后换号", 1}));

// Each return rule's label counts its own triggers: a losing issue moves
// the loss rule only, a winning one the profit rule and "方案中几回头"; an
// amount rule's next level moves on by its threshold from what it saw.
TEST_F(SmartBettingRunPage, 回头标签各自计数触发) {
  namespace rules = betting_return_rules;
  add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  SmartBettingAutoBettingPanel* panel = p.auto_betting_panel();
  const auto label = [&](const QString& name) {
    return panel->return_control(name)->runtime->text();
  };
  const auto next = [](const Decimal& level) {
    return SmartBettingReturnSettings::format_number_short(level);
  };
  // This rule is on from the start, so it is left alone; clicking it, as is done for the other
  // two, would switch it off.
  ASSERT_TRUE(panel->return_control(rules::OVERALL_PROFIT)->enable->isChecked());
  panel->return_control(rules::OVERALL_LOSS)->enable->click();
  panel->return_control(rules::OVERALL_LOSS)->threshold->setValue(1);
  panel->return_control(rules::SCHEME_HIT_COUNT)->enable->click();
  const QString profit_before = QStringLiteral("次数 0 / 下次 0.01");
  const QString hits_before = QStringLiteral("次数 0 / 本期 0/1");
  EXPECT_EQ(label(rules::OVERALL_PROFIT), profit_before);
  EXPECT_EQ(label(rules::OVERALL_LOSS), QStringLiteral("次数 0 / 下次 1"));
  EXPECT_EQ(label(rules::SCHEME_HIT_COUNT), hits_before);
  click_start();
  ASSERT_TRUE(wait_running());

  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; }, 30000));
  const Decimal stake = Decimal::parse(cell(0, QStringLiteral("投注金额")));
  ASSERT_GE(stake, Decimal(1));
  next_draw(miss_of(0));
  // The next level is the loss seen plus the threshold, not the old level plus the threshold:
  // after losing a stake of 4 with a threshold of 1 it is 5, not 2.
  const QString loss_after = QStringLiteral("次数 1 / 下次 ") + next(stake + Decimal(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return label(rules::OVERALL_LOSS) == loss_after; }, 30000))
      << label(rules::OVERALL_LOSS).toStdString();
  EXPECT_EQ(label(rules::OVERALL_PROFIT), profit_before);
  EXPECT_EQ(label(rules::SCHEME_HIT_COUNT), hits_before);

  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The second bet has to be in the table before its numbers can be used to build a winning
        // draw.
        return table()->rowCount() == 2 &&
               cell(0, QStringLiteral("开奖状态")) == QStringLiteral("未开奖");
      },
      30000));
  // The next bet will push this one down, so it is followed by its issue and not by row number.
  const QString issue = cell(0, QStringLiteral("期数"));
  next_draw(hit_of(0));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const int row = row_of(issue);
        return row >= 0 && cell(row, QStringLiteral("开奖状态")) == QStringLiteral("中");
      },
      30000));
  // The scheme's running total, with the earlier loss already taken off. It has to be above zero,
  // or the overall profit rule would have nothing to react to.
  const Decimal overall = Decimal::parse(cell(row_of(issue), QStringLiteral("方案盈亏")));
  ASSERT_GT(overall, Decimal(0));
  // The same reckoning from the profit side with its threshold of 0.01: a total of 182 gives
  // 182.01.
  const QString profit_after =
      QStringLiteral("次数 1 / 下次 ") + next(overall + Decimal::parse("0.01"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return label(rules::OVERALL_PROFIT) == profit_after &&
               label(rules::SCHEME_HIT_COUNT) == QStringLiteral("次数 1 / 本期 1/1");
      },
      30000))
      << label(rules::OVERALL_PROFIT).toStdString() << " | "
      << label(rules::SCHEME_HIT_COUNT).toStdString();
  // A win leaves the loss rule's count and its next level as they were.
  EXPECT_EQ(label(rules::OVERALL_LOSS), loss_after);
  button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.自动投注运行中(); }, 20000));
}

// A scheme that cannot be bound to the page's lottery is refused before the
// engine and the real side are asked, in either mode: its text, the switch off.
TEST_F(SmartBettingRunPage, 方案绑定失败时提示并关掉开关) {
  const auto lottery = get_standard_lottery(kLottery);
  ASSERT_TRUE(lottery);
  add_scheme(QStringLiteral("越位"), QStringLiteral("12 34"), [&](BettingScheme& s) {
    // Positions count from 0, so the digit count itself is one past the end: with five digits, 0
    // to 4 exist and 5 does not.
    s.position_index_list = {0, lottery->digit_count};
  });
  const QString text =
      QStringLiteral("方案“越位”包含超出%1号码位数的位置，请重新选择位置后再开启自动投注。")
          .arg(lottery->display_name);
  SmartBettingModule& p = make();
  // The same fault in both modes: the text is identical and only the dialog's title differs.
  const struct {
    bool simulate;
    QString title;
  } cases[] = {{true, QStringLiteral("方案与当前彩种不兼容")},
               {false, QStringLiteral("真实投注暂不可用")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    // Emptied for each case, or the first case's title would end the second wait before the page
    // had answered.
    boxes->titles.clear();
    boxes->texts.clear();
    // A click toggles the box, so it is clicked only when the mode is not already the wanted one.
    if (p.auto_betting_panel()->simulate_box()->isChecked() != c.simulate) {
      p.auto_betting_panel()->simulate_box()->click();
    }
    click_start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes->titles.isEmpty(); }, 20000));
    ASSERT_EQ(boxes->titles, QStringList{c.title});
    EXPECT_EQ(boxes->texts, QStringList{text});
    EXPECT_TRUE(said(QStringLiteral("自动投注未开启：") + text));
    EXPECT_FALSE(button()->isChecked());
    EXPECT_EQ(button()->text(), QStringLiteral("开启自动投注"));
    EXPECT_FALSE(p.自动投注运行中());
    EXPECT_TRUE(real->asked.isEmpty());
  }
  EXPECT_EQ(table()->rowCount(), 0);
}

// An engine that refuses the start (here one already running, started
// behind the page's back) shows its text and leaves the switch off.
TEST_F(SmartBettingRunPage, 引擎拒绝启动时提示并关掉开关) {
  const QString id = add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  const auto scheme =
      std::make_shared<BettingScheme>(*scheme_store::SchemeStore(*deps.scheme_root).get_scheme(id));
  // Written on the engine's thread and read on this one, hence atomic; shared, so that it still
  // exists whenever the posted call runs.
  auto started = std::make_shared<std::atomic<bool>>(false);
  p.引擎().在引擎线程执行([scheme, started](BettingEngine& engine) {
    *started = engine.start({scheme}, kLottery, true,
                            [](const QString&, int) { return BettingEngine::DrawRows{}; });
  });
  // The engine has to be running before the page tries, or the page's own start could come first
  // and succeed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return started->load(); }, 20000));
  click_start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return boxes->titles.contains(QStringLiteral("启动失败")); }, 30000))
      << boxes->titles.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(boxes->texts.contains(QStringLiteral("投注引擎启动失败，请检查方案配置是否正确。")));
  EXPECT_FALSE(button()->isChecked());
  EXPECT_EQ(button()->text(), QStringLiteral("开启自动投注"));
  // The refused start must not leave the settings locked. The engine started above is still
  // running at this point; TearDown ends it by deleting the page and waiting for its thread.
  EXPECT_FALSE(p.方案配置已锁定());
}

}  // namespace 智能投注运行控制_test
