/*
 * Runs the smart betting page against recorders that log its platform calls, record writes,
 * summary updates and dialogs, so tests can count what an event caused. Most tests fill in the
 * dependencies first, build the page with make(), then raise host signals or work the widgets and
 * read the counters. Page delays are stepped through the fixture's clock, while thread and window
 * work is waited for with qWaitFor. Two tests build the page without the fixture: one runs a real
 * engine on its thread, the other goes through the page registry. Tests that shut the page down
 * also wait for the engine thread count to reach zero, so that no thread outlives them.
 */
#include "界面模块/智能投注/智能投注模块.h"

#include "数据模块/betting_engine_run_fixture.h"
#include "数据模块/betting_platforms/execution_ledger_fixture.h"
#include "智能投注页面夹具.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/trimmed_double_spin_box.h"
#include "界面模块/智能投注/智能投注复盘页.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎事件.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注设置.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace 智能投注模块_test {

using namespace 智能投注页面夹具;

TEST_F(SmartBettingPage, 两段构建出三个页签和停着的计时器) {
  add_scheme(QStringLiteral("方案1"));
  SmartBettingModule& p = make();
  EXPECT_TRUE(p.is_initialized());
  EXPECT_EQ(p.module_name(), QStringLiteral("智能投注"));
  ASSERT_EQ(p.tabs()->count(), 3);
  EXPECT_EQ(p.tabs()->tabText(0), QStringLiteral("自动投注"));
  EXPECT_EQ(p.tabs()->tabText(1), QStringLiteral("方案设定"));
  EXPECT_EQ(p.tabs()->tabText(2), QStringLiteral("复盘验证"));
  // Intervals are in milliseconds, so 15000 is 15 seconds. Building the page has to set all of
  // these but start none, even with a scheme already stored.
  const std::pair<SmartBettingTimer, int> intervals[] = {
      {SmartBettingTimer::账户余额, 15000},  {SmartBettingTimer::余额事件, 600},
      {SmartBettingTimer::期号倒计时, 1000}, {SmartBettingTimer::开奖脉冲, 3000},
      {SmartBettingTimer::线路测速, 60000},  {SmartBettingTimer::订单状态, 12000},
      {SmartBettingTimer::资源监测, 30000}};
  for (const auto& [which, ms] : intervals) {
    QTimer* timer = p.timer(which);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    EXPECT_EQ(timer->interval(), ms) << timer->objectName().toStdString();
  }
  EXPECT_FALSE(p.styleSheet().isEmpty());
}

// The 复盘验证 tab is made when it is first shown, here by the record
// table's 复盘验证 button, and then shows the periods stored before.
TEST_F(SmartBettingPage, 复盘验证在首次显示时建成并读出保存的期数) {
  // Written before make(), because the page has to find the stored count in the settings file and
  // not be told it later.
  SmartBettingSettings(deps.settings_file).保存复盘验证期数(120);
  SmartBettingModule& p = make();
  p.resize(1280, 653);
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  // Null at this point shows that neither building nor showing the page makes the replay tab; only
  // the click below does.
  EXPECT_EQ(p.replay_tab(), nullptr);
  QPushButton* opener = nullptr;
  // The button is found by its caption. If the caption changes, opener stays null and the
  // assertion below ends the test before the click.
  for (auto* button : p.record_table().area()->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("复盘验证")) opener = button;
  }
  ASSERT_NE(opener, nullptr);
  opener->click();
  EXPECT_EQ(p.tabs()->currentIndex(), 2);
  SmartBettingReplayTab* replay = p.replay_tab();
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(p.tabs()->widget(2)->isAncestorOf(replay->tab()));
  EXPECT_EQ(replay->period_spin()->value(), 120);
  ASSERT_TRUE(QTest::qWaitFor([&] { return replay->tab()->isVisible(); }));
  // A tab made after the window is already laid out still has to fill its host widget, so the two
  // sizes are compared.
  EXPECT_EQ(replay->tab()->size(), p.tabs()->widget(2)->size());
  // Shown again: the same tab.
  p.tabs()->setCurrentIndex(0);
  p.tabs()->setCurrentIndex(2);
  // Comparing pointers shows that coming back reuses the tab, so whatever state it holds is not
  // lost to a rebuild.
  EXPECT_EQ(p.replay_tab(), replay);
}

TEST_F(SmartBettingPage, 整轮停投值读取钳制并即时保存) {
  // Text that is no number and a missing value both fall back to 50000, while real numbers are
  // clamped to 0 through 999999999: -5 becomes 0 and 2000000000 becomes 999999999. Numeric text
  // such as "12000" counts as a number.
  const std::pair<QVariant, std::int64_t> cases[] = {{QVariant(QStringLiteral("abc")), 50000},
                                                     {QVariant(qlonglong(2000000000)), 999999999},
                                                     {QVariant(-5), 0},
                                                     {QVariant(), 50000},
                                                     {QVariant(QStringLiteral("12000")), 12000}};
  for (const auto& [stored, shown] : cases) {
    EXPECT_EQ(SmartBettingSettings::解析整轮停投值(stored), shown)
        << stored.toString().toStdString();
  }
  {
    // The inner scope destroys the QSettings object, which writes its values out before the page
    // is built and reads them.
    QSettings ini(deps.settings_file, QSettings::IniFormat);
    ini.setValue(SmartBettingSettings::ACCOUNT_PROFIT_STOP, QStringLiteral("x"));
    // Five billion does not fit in 32 bits. Seeing 999999999 in the input shows that the value is
    // clamped while still wide, not cut down to an int first.
    ini.setValue(SmartBettingSettings::ACCOUNT_LOSS_STOP, 5000000000LL);
  }
  SmartBettingModule& p = make();
  EXPECT_EQ(p.platform_panel()->profit_stop_input()->value(), 50000);
  EXPECT_EQ(p.platform_panel()->loss_stop_input()->value(), 999999999);
  // Changing the input is all that is done here; the new value must reach the settings without a
  // separate save step.
  p.platform_panel()->profit_stop_input()->setValue(12000);
  EXPECT_EQ(p.settings().整轮止盈(), 12000);
}

TEST_F(SmartBettingPage, 主机钩子按表处理彩种与刷新) {
  deps.real_execution = real;
  SmartBettingModule& p = make();
  strategy();
  p.set_lottery_code(QStringLiteral("cqssc"));
  const QString cq_name = p.current_lottery_name();
  EXPECT_FALSE(cq_name.isEmpty());
  // Without arguments only the scheme list is refreshed.
  add_scheme(QStringLiteral("甲"));
  // Cleared so that the list holds only the calls made by the update under test. The same is done
  // before the later steps that compare the whole list.
  platform->calls.clear();
  p.update_data();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; })) << table()->rowCount();
  EXPECT_TRUE(platform->calls.isEmpty());
  EXPECT_EQ(p.current_lottery_code(), QStringLiteral("cqssc"));

  // A realtime refresh of the same lottery while logged in asks the platform
  // nothing: the draw pulse keeps its own pace, whatever refreshes the page
  // (a platform draw written is such a refresh). No list refresh either.
  platform->logged_in = true;
  // This second scheme is a probe: a list refresh would raise the row count to 2, so a count still
  // at 1 shows that none ran.
  add_scheme(QStringLiteral("乙"));
  页面刷新上下文 realtime;
  realtime.lottery_type = QStringLiteral("cqssc");
  realtime.reason = 页面刷新原因::实时开奖刷新;
  for (int i = 0; i < 3; ++i) p.update_data(realtime);
  // Moving the clock by zero gives work queued without a delay its chance to run, so an unwanted
  // platform call could not hide behind a deferral.
  time.推进(0);
  EXPECT_TRUE(platform->calls.isEmpty()) << platform->calls.join(',').toStdString();
  EXPECT_EQ(table()->rowCount(), 1);

  // A new code without a name takes that code's name, not the previous one.
  页面刷新上下文 other;
  other.lottery_type = QStringLiteral("xjssc");
  p.update_data(other);
  EXPECT_TRUE(platform->calls.contains(QStringLiteral("reset")));
  // Another lottery is read from the platform at once.
  EXPECT_TRUE(platform->calls.contains(QStringLiteral("pulse:1:lottery_changed")));
  EXPECT_NE(p.current_lottery_name(), cq_name);
  // The lottery change does refresh the list, so the scheme added before the realtime updates now
  // appears beside the first one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();

  // Only a name: kept, and the list refreshed.
  页面刷新上下文 named;
  // The surrounding blanks are deliberate: the name is expected back trimmed.
  named.lottery_name = QStringLiteral(" 自定义 ");
  p.update_data(named);
  EXPECT_EQ(p.current_lottery_name(), QStringLiteral("自定义"));

  // A new code handed over while logged in also refreshes the summary.
  time.推进(0);
  platform->calls.clear();
  // The current code is xjssc from the update above, so cqssc counts as a real change here.
  p.set_lottery_code(QStringLiteral("cqssc"));
  time.推进(0);
  // The whole list is compared, which fixes the order as well: the reset comes before the refresh,
  // and nothing else is asked.
  EXPECT_EQ(platform->calls,
            (QStringList{QStringLiteral("reset"), QStringLiteral("refresh+summary")}));

  // A blank code: reset, stored empty, the name stays, no refresh.
  platform->calls.clear();
  const QString kept = p.current_lottery_name();
  p.set_lottery_code(QStringLiteral("  "));
  time.推进(0);
  EXPECT_EQ(platform->calls, QStringList{QStringLiteral("reset")});
  EXPECT_TRUE(p.current_lottery_code().isEmpty());
  EXPECT_EQ(p.current_lottery_name(), kept);

  // Registering the draw data callback must only store it; the flag would reveal a call made
  // during registration.
  bool called = false;
  p.set_draw_data_callback([&](const QString&, int) {
    called = true;
    return 开奖数据行列表{};
  });
  EXPECT_TRUE(p.has_draw_data_callback());
  EXPECT_FALSE(called);
}

// Builds a record whose id is the scheme followed by the round, and whose issue number ends in the
// round padded to three digits. For example, bet("a", 3) gives the id a3, the issue 20260101003
// and a stake of 2.
BetRecord bet(const QString& scheme, int round) {
  BetRecord record;
  record.record_id = scheme + QString::number(round);
  record.scheme_id = scheme;
  record.scheme_name = scheme;
  record.round_number = round;
  record.issue_number = QStringLiteral("20260101%1").arg(round, 3, 10, QLatin1Char('0'));
  record.bet_amount = Decimal(2);
  return record;
}

TEST_F(SmartBettingPage, 后台事件合并后只写回一次) {
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  SmartBettingEngineHost& host = p.引擎();
  p.set_work_tab_active(false);
  // Odd rounds go to scheme a and even ones to b, so each gets five bets, along with ten metrics
  // updates in all.
  for (int i = 1; i <= 10; ++i) {
    Q_EMIT host.bet_placed(bet(i % 2 ? QStringLiteral("a") : QStringLiteral("b"), i));
    Q_EMIT host.metrics_updated({});
  }
  Q_EMIT host.scheme_paused(QStringLiteral("a"), QStringLiteral("金额越界"));
  Q_EMIT host.scheme_cycle_reset(QStringLiteral("b"), QStringLiteral("本轮结束"));
  QCoreApplication::processEvents();
  // This is far longer than the 120 needed after activation, so the zero counts show that updates
  // are held back while the tab is inactive, not just waiting for their delay.
  time.推进(1000);
  EXPECT_EQ(records->added, 0);
  EXPECT_EQ(runtime->metrics, 0);
  EXPECT_TRUE(dialogs->warnings.isEmpty());
  EXPECT_TRUE(p.engine_events().延后刷新().有待写回());

  p.set_work_tab_active(true);
  // The write-back is due exactly 120 after activation: nothing at 119, everything one step later.
  // The status spy is cleared in between so that it holds only what the write-back says.
  time.推进(119);
  EXPECT_EQ(runtime->metrics, 0);
  status.clear();
  time.推进(1);
  EXPECT_EQ(runtime->metrics, 1);
  // Five bets per scheme collapse into a single update for that scheme.
  EXPECT_EQ(runtime->scheme_updates[QStringLiteral("a")], 1);
  EXPECT_EQ(runtime->scheme_updates[QStringLiteral("b")], 1);
  // The pause warning wins over the later status; never a dialog behind.
  EXPECT_EQ(statuses(status), QStringList{QStringLiteral("方案「a」已暂停：金额越界")});
  EXPECT_TRUE(dialogs->warnings.isEmpty());
  // Ten held bets lead to one rebuild of the record table and no single adds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return records->rebuilds == 1; }, 20000));
  EXPECT_EQ(records->added, 0);
  EXPECT_FALSE(p.engine_events().延后刷新().有待写回());
}

// The work tab is never made active again and the clock is never moved, so show() by itself has to
// flush the held update, and do so before it returns.
TEST_F(SmartBettingPage, 显示时立即补刷) {
  SmartBettingModule& p = make();
  p.resize(1280, 800);
  p.set_work_tab_active(false);
  Q_EMIT p.引擎().metrics_updated({});
  QCoreApplication::processEvents();
  EXPECT_EQ(runtime->metrics, 0);
  p.show();
  EXPECT_EQ(runtime->metrics, 1);
}

TEST_F(SmartBettingPage, 前台事件直接写入) {
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  // With the tab in the foreground the record is added before the emit returns; no clock step or
  // event loop is needed.
  Q_EMIT p.引擎().bet_placed(bet(QStringLiteral("a"), 3));
  EXPECT_EQ(records->added, 1);
  EXPECT_TRUE(
      statuses(status).contains(QStringLiteral("方案「a」第 3 轮投注 2.000 元，期号 20260101003")));
  // Not a run: the pause is shown as a box too.
  Q_EMIT p.引擎().scheme_paused(QStringLiteral("a"), QStringLiteral("原因"));
  EXPECT_EQ(dialogs->warnings, QStringList{QStringLiteral("方案已暂停")});
  // A judgement of a record this session never placed is ignored.
  BetRecord late = bet(QStringLiteral("x"), 1);
  // The id matches no bet placed on this page, so the judgement finds no row and the update count
  // stays at zero.
  late.record_id = QStringLiteral("earlier-session");
  Q_EMIT p.引擎().draw_judged(late);
  EXPECT_EQ(records->updated, 0);
}

TEST_F(SmartBettingPage, 处理异常安全停机) {
  deps.real_execution = real;
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  // Makes the recorder fail on the next add, which sends the new-bet handler into its error path.
  records->throw_on_add = true;
  // Switched on beforehand, so the unchecked state and the restored caption below are the work of
  // the safety stop and not the initial state.
  p.auto_betting_panel()->auto_bet_button()->setChecked(true);
  Q_EMIT p.引擎().bet_placed(bet(QStringLiteral("a"), 1));
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.last().at(0).toString(),
            QStringLiteral("新增投注记录异常，自动投注已安全停止；不会自动重复提交。"));
  EXPECT_FALSE(p.auto_betting_panel()->auto_bet_button()->isChecked());
  EXPECT_EQ(p.auto_betting_panel()->auto_bet_button()->text(), QStringLiteral("开启自动投注"));
  EXPECT_TRUE(platform->calls.contains(QStringLiteral("reset")));
}

// Cleanup has to tolerate being repeated, and closing after it as well, since a page can be shut
// down by more than one route. The host is released by the first call, but its thread may take
// longer to end, hence the wait.
TEST_F(SmartBettingPage, 关闭只停机保存一次) {
  SmartBettingModule& p = make();
  p.cleanup();
  EXPECT_TRUE(p.disposing());
  EXPECT_TRUE(p.引擎().已释放());
  p.cleanup();
  p.close();
  EXPECT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}

// A real engine on its thread: the new-bet handler fails, the guard stops the
// run, the page reports the stop and then its own text as the last word.
TEST(SmartBettingRun, 处理异常时停止运行且提示为最后一条) {
  using namespace betting_engine_run_fixture;
  ScopedEnv regen{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  deps.dialogs = std::make_shared<DialogRecorder>();
  auto records = std::make_shared<RecordRecorder>();
  records->throw_on_add = true;
  deps.records = records;
  DrawSource draws;
  for (int i = 0; i < 40; ++i) {
    // Gives forty distinct five-digit draws in a fixed order, so the run is repeatable: i = 1
    // gives 07919, and i = 13 gives 102947, which wraps to 02947.
    draws.add(QStringLiteral("%1").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0')));
  }
  auto* page = BaseModule::create<SmartBettingModule>(deps);
  QSignalSpy status(page, &BaseModule::status_changed);
  const std::vector<SchemePtr> schemes{hand_made(QStringLiteral("h"), QStringLiteral("56 78"))};
  bool started = false;
  page->引擎().启动(
      page,
      [schemes, &draws](BettingEngine& engine) {
        return engine.start(schemes, QStringLiteral("test"), true, draws.provider());
      },
      [&](bool ok) { started = ok; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, 20000));
  const QString guard = QStringLiteral("新增投注记录异常，自动投注已安全停止；不会自动重复提交。");
  // Both conditions are needed. The run can end before the last text arrives, and the engine's own
  // stop message may be the latest one for a moment.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !page->自动投注运行中() && !status.isEmpty() && status.last().at(0) == guard; },
      30000));
  QStringList texts;
  for (const auto& args : status) texts << args.at(0).toString();
  // The stop message is searched for in the full list because the guard text has already replaced
  // it as the last status.
  EXPECT_TRUE(texts.contains(QStringLiteral("自动投注已停止：新增投注记录异常，系统已安全停止")))
      << texts.join(QLatin1Char('\n')).toStdString();
  delete page;
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}

// The records of an earlier session survive a page that opens and closes.
TEST_F(SmartBettingPage, 关闭页面不删除投注记录) {
  QDir().mkpath(deps.record_dir);
  const QString latest = QDir(deps.record_dir).filePath(QStringLiteral("records_latest.json"));
  {
    // The file is closed at the end of this scope, so its content is on disk before the page opens
    // the same directory.
    QFile file(latest);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"records": [{"record_id": "keep-me"}]})");
  }
  make().cleanup();
  delete page;
  // The page was deleted by hand, so the fixture's pointer is cleared and not left dangling.
  page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  bool kept = false;
  // Searches all subdirectories too: the record may be moved to another file, as long as its
  // content still exists somewhere under the record directory.
  QDirIterator files(deps.record_dir, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains("keep-me")) kept = true;
  }
  EXPECT_TRUE(kept);
}

// The window finds the page by its name and gets the real page, not the placeholder.
TEST(SmartBettingRegistration, 按页面名称找到智能投注页面) {
  // The registry is shared by the whole process. It is emptied before and after, so pages
  // registered elsewhere cannot satisfy the lookup and this one does not leak into other tests.
  页面注册表::instance().reset_for_tests();
  注册智能投注页面();
  const auto factory =
      页面注册表::instance().查找(QStringLiteral("界面模块.智能投注"), QStringLiteral("智能投注"));
  ASSERT_TRUE(factory.has_value());
  // The factory hands back a bare pointer, and the test deletes it below.
  BaseModule* page = (*factory)();
  EXPECT_NE(dynamic_cast<SmartBettingModule*>(page), nullptr);
  EXPECT_NE(页面接口<开奖数据读取接收者>(page), nullptr);
  EXPECT_NE(页面接口<工作页签活动感知>(page), nullptr);
  EXPECT_NE(dynamic_cast<自动投注运行状态*>(page), nullptr);
  delete page;
  页面注册表::instance().reset_for_tests();
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}

namespace wheel {

// Sends one downward wheel notch to the middle of the widget. Qt counts angles in eighths of a
// degree, so -120 is a usual 15 degree step. The event goes straight to the widget and is handled
// before the call returns, whether or not the widget has focus.
void wheel_down(QWidget* target) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

}  // namespace wheel

// Scrolling the dashboard or the scheme editor over a money setting moves
// the page and leaves the setting alone: the debit wallet, the whole-run
// stops, the 倍投方式.
TEST_F(SmartBettingPage, 滚轮经过未聚焦的金额设置只滚动页面) {
  const QString id = add_scheme(QStringLiteral("方案1"));
  SmartBettingModule& p = make();
  p.resize(1000, 700);
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  SmartBettingPlatformPanel& panel = *p.platform_panel();
  // With a second entry below the selected one, a wheel notch has somewhere to go. A combo box
  // with a single entry would pass this test without proving anything.
  panel.currency_combo()->addItems({QStringLiteral("人民币"), QStringLiteral("POP积分")});
  panel.currency_combo()->setCurrentIndex(0);
  panel.currency_combo()->setEnabled(true);  // as during a logged-in run
  SchemeEditor* editor = strategy().editor();
  ASSERT_NE(editor, nullptr);
  time.推进(0);
  QCoreApplication::processEvents();
  strategy().on_edit_requested(id);  // the editor's fields take input
  ASSERT_TRUE(editor->is_editing());
  ASSERT_GT(editor->method_combo()->count(), 1);
  const struct {
    const char* name;
    int tab;
    QWidget* control;
    // A function and not a stored string, so the same entry can be read before and after the wheel
    // event.
    std::function<QString()> value;
  } cases[] = {
      {"扣款钱包", 0, panel.currency_combo(),
       [&] { return panel.currency_combo()->currentText(); }},
      {"整轮止损", 0, panel.loss_stop_input(), [&] { return panel.loss_stop_input()->text(); }},
      {"整轮止盈", 0, panel.profit_stop_input(), [&] { return panel.profit_stop_input()->text(); }},
      {"倍投方式", 1, editor->method_combo(),
       [&] { return editor->method_combo()->currentText(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.tabs()->setCurrentIndex(c.tab);
    // Takes the focus away from the control, because the rule applies to settings the user has not
    // clicked into.
    p.setFocus();
    ASSERT_TRUE(c.control->isEnabled());
    const QString before = c.value();
    wheel::wheel_down(c.control);
    EXPECT_EQ(c.value(), before);
    // WheelFocus is Qt's default for combo and spin boxes. It would let the first notch give the
    // control focus, and the next one could then change the value.
    EXPECT_NE(c.control->focusPolicy(), Qt::WheelFocus);
  }
}

// 清空重开 and 爆底清空重开 cannot clear real orders: in real betting they are
// off with the reason in their tooltips, and a ticked one is switched off
// rather than standing in for the return rules it replaced.
TEST_F(SmartBettingPage, 真实投注下清空重开不可用并说明原因) {
  SmartBettingModule& p = make();
  SmartBettingAutoBettingPanel& panel = *p.auto_betting_panel();
  for (const auto& [name, controls] : panel.return_controls()) {
    // Clicked rather than set, so the panel's handlers run as they would for a user. The return
    // rules have to be off before the restart option is picked in their place.
    if (controls.enable->isChecked()) controls.enable->click();
  }
  ASSERT_TRUE(panel.close_restart_box()->isEnabled());
  panel.close_restart_box()->click();
  ASSERT_TRUE(panel.close_restart_box()->isChecked());

  // The box starts ticked, so this click switches the panel from simulated to real betting; the
  // assertion below confirms it.
  panel.simulate_box()->click();
  ASSERT_FALSE(panel.simulate_box()->isChecked());
  for (QCheckBox* box : {panel.close_restart_box(), panel.burst_restart_box()}) {
    SCOPED_TRACE(box->text().toStdString());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->toolTip().startsWith(QStringLiteral("真实投注不支持清空重开")))
        << box->toolTip().toStdString();
  }
  EXPECT_FALSE(panel.close_restart_profit_spin()->isEnabled());

  // Going back to simulation makes both options available again. Whether the earlier tick returns
  // is left open here.
  panel.simulate_box()->click();
  EXPECT_TRUE(panel.close_restart_box()->isEnabled());
  EXPECT_TRUE(panel.burst_restart_box()->isEnabled());
}

// A real run that a crash ended is told once at the next start, with the
// orders it left open and their states.
TEST_F(SmartBettingPage, 上次真实投注意外中断时开页说明一次) {
  // A crashed run leaves two traces: an open order in the ledger and the active flag in the
  // settings. Both are put in place before the page is built.
  auto ledger = std::make_shared<BettingExecutionLedger>(
      ledger_fixture::journal_options(dir.filePath(QStringLiteral("ledger"))));
  BettingExecutionLedgerRecord open =
      ledger_fixture::record("e1", "real", LedgerStatus::AcceptedWaitDraw, "20260101041");
  open.platform_order_hint = QStringLiteral("880001");
  ledger->save_records({open});
  deps.execution_ledger = ledger;
  SmartBettingSettings(deps.settings_file)
      .设置值(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING, true);
  SmartBettingModule& p = make();
  QStringList said;
  // Connected after make() has returned, so the message has to come from later work. That is why
  // the test waits for it and does not look at once.
  QObject::connect(&p, &BaseModule::status_changed, &p, [&](const QString& text) { said << text; });
  const auto told = [&] {
    return std::count_if(said.begin(), said.end(), [](const QString& text) {
      return text.startsWith(QStringLiteral("上次真实投注意外中断"));
    });
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return told() > 0; }, 10000)) << said.join('\n').toStdString();
  const auto line = std::find_if(said.begin(), said.end(), [](const QString& text) {
    return text.startsWith(QStringLiteral("上次真实投注意外中断"));
  });
  EXPECT_TRUE(line->contains(QStringLiteral("1 笔"))) << line->toStdString();
  // The scheme name, the issue and the readable state must appear together; AcceptedWaitDraw is
  // shown as 待开奖.
  EXPECT_TRUE(line->contains(QStringLiteral("方案一 20260101041期（待开奖）")))
      << line->toStdString();
  // Read back through a fresh settings object. With the flag cleared, the next start has no
  // interrupted run to report; a missing key counts as cleared too, because the default is false.
  EXPECT_FALSE(SmartBettingSettings(deps.settings_file)
                   .值(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING, false)
                   .toBool());
}

}  // namespace 智能投注模块_test
