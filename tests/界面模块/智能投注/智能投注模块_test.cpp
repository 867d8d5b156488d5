#include "界面模块/智能投注/智能投注模块.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "数据模块/betting_engine_run_fixture.h"
#include "数据模块/betting_platforms/execution_ledger_fixture.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>

namespace 智能投注模块_test {

using betting_engine_records::BetRecord;
using betting_scheme::BettingScheme;

struct DialogRecorder : SmartBettingDialogs {
  QStringList warnings, infos, questions;
  bool answer = true;
  void 警告(QWidget*, const QString& title, const QString&) override { warnings << title; }
  void 信息(QWidget*, const QString& title, const QString& text) override {
    infos << title + QStringLiteral("|") + text;
  }
  bool 询问(QWidget*, const QString& title, const QString&) override {
    questions << title;
    return answer;
  }
};

struct PlatformRecorder : SmartBettingPlatformSession {
  bool logged_in = false;
  QStringList calls;
  bool 已登录() const override { return logged_in; }
  void 重置真实投注确认() override { calls << QStringLiteral("reset"); }
  void 安排只读刷新(bool summary) override {
    calls << (summary ? QStringLiteral("refresh+summary") : QStringLiteral("refresh"));
  }
  void 同步开奖脉冲(bool now, const QString& why) override {
    calls << QStringLiteral("pulse:%1:%2").arg(now).arg(why);
  }
};

struct RecordRecorder : SmartBettingRecordView {
  int added = 0, updated = 0, rebuilds = 0;
  bool throw_on_add = false;
  void 添加记录(const BetRecord&) override {
    if (throw_on_add) throw std::runtime_error("表格写入失败");
    ++added;
  }
  void 更新记录(const BetRecord&) override { ++updated; }
  void 重建(const std::vector<BetRecord>&) override { ++rebuilds; }
};

struct RuntimeRecorder : SmartBettingRuntimeView {
  std::map<QString, int> scheme_updates;
  int metrics = 0;
  void 更新指标(const betting_engine_records::EngineMetrics&) override { ++metrics; }
  void 更新方案运行态(const QString& id) override { ++scheme_updates[id]; }
};

class SmartBettingPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    deps.scheme_root = dir.filePath(QStringLiteral("schemes"));
    deps.strategy_root = dir.filePath(QStringLiteral("strategies"));
    deps.record_dir = dir.filePath(QStringLiteral("records"));
    deps.settings_file = dir.filePath(QStringLiteral("settings.ini"));
    deps.dialogs = dialogs;
    deps.platform = platform;
    deps.records = records;
    deps.runtime = runtime;
  }
  void TearDown() override {
    delete page;
    page = nullptr;
    // No engine thread outlives its test.
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }
  SmartBettingModule& make() {
    page = BaseModule::create<SmartBettingModule>(deps);
    return *page;
  }
  scheme_store::SchemeStore store() const { return scheme_store::SchemeStore(deps.scheme_root); }
  QString add_scheme(const QString& name, bool enabled = false) {
    BettingScheme scheme;
    scheme.scheme_name = name;
    scheme.enabled = enabled;
    auto s = store();
    return s.create_scheme(scheme);
  }
  QStringList names() const {
    QStringList list;
    for (const auto& s : store().list_schemes()) list << s.scheme_name;
    return list;
  }
  // The 方案设定 tab as the user meets it: shown, so its parts are made.
  SmartBettingStrategyTab& strategy() {
    page->tabs()->setCurrentWidget(page->tabs()->widget(1));
    return page->strategy_tab();
  }
  QTableWidget* table() {
    return strategy().list()->findChild<QTableWidget*>(QStringLiteral("schemeTable"));
  }
  QStringList statuses(const QSignalSpy& spy) const {
    QStringList list;
    for (const auto& args : spy) list << args.at(0).toString();
    return list;
  }

  时钟::测试定时器 time;
  QTemporaryDir dir;
  SmartBettingPageDependencies deps;
  std::shared_ptr<DialogRecorder> dialogs = std::make_shared<DialogRecorder>();
  std::shared_ptr<PlatformRecorder> platform = std::make_shared<PlatformRecorder>();
  std::shared_ptr<RecordRecorder> records = std::make_shared<RecordRecorder>();
  std::shared_ptr<RuntimeRecorder> runtime = std::make_shared<RuntimeRecorder>();
  SmartBettingModule* page = nullptr;
};

TEST_F(SmartBettingPage, 两段构建出三个页签和停着的计时器) {
  add_scheme(QStringLiteral("方案1"));
  SmartBettingModule& p = make();
  EXPECT_TRUE(p.is_initialized());
  EXPECT_EQ(p.module_name(), QStringLiteral("智能投注"));
  ASSERT_EQ(p.tabs()->count(), 3);
  EXPECT_EQ(p.tabs()->tabText(0), QStringLiteral("自动投注"));
  EXPECT_EQ(p.tabs()->tabText(1), QStringLiteral("方案设定"));
  EXPECT_EQ(p.tabs()->tabText(2), QStringLiteral("复盘验证"));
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

// The 方案设定 tab's list and editor are made when the tab is first shown,
// and then show what was decided before: the stored schemes, the run lock.
// They are made and filled in the turn of the click and laid out and shown
// in the next one.
TEST_F(SmartBettingPage, 方案设定在首次显示时建成并补上列表和锁定) {
  add_scheme(QStringLiteral("方案1"));
  SmartBettingModule& p = make();
  p.resize(1280, 653);
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  EXPECT_EQ(p.strategy_tab().list(), nullptr);
  EXPECT_EQ(p.strategy_tab().editor(), nullptr);
  add_scheme(QStringLiteral("方案2"));
  p.设置方案配置锁定(true);
  p.update_data();
  p.tabs()->setCurrentIndex(1);
  SchemeListPanel* list = p.strategy_tab().list();
  SchemeEditor* editor = p.strategy_tab().editor();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();
  EXPECT_TRUE(list->configuration_locked());
  EXPECT_TRUE(editor->auto_betting_locked());
  EXPECT_FALSE(list->isVisible());
  time.推进(0);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(editor->isVisible());
  // Laid out in the room the tab gives them.
  EXPECT_GE(list->width(), list->minimumSizeHint().width());
  EXPECT_GT(editor->width(), 0);
  // Shown again: the same parts.
  p.tabs()->setCurrentIndex(0);
  p.tabs()->setCurrentIndex(1);
  EXPECT_EQ(p.strategy_tab().list(), list);
  EXPECT_EQ(p.strategy_tab().editor(), editor);
}

// The 复盘验证 tab is made when it is first shown, here by the record
// table's 复盘验证 button, and then shows the periods stored before.
TEST_F(SmartBettingPage, 复盘验证在首次显示时建成并读出保存的期数) {
  SmartBettingSettings(deps.settings_file).保存复盘验证期数(120);
  SmartBettingModule& p = make();
  p.resize(1280, 653);
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  EXPECT_EQ(p.replay_tab(), nullptr);
  QPushButton* opener = nullptr;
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
  EXPECT_EQ(replay->tab()->size(), p.tabs()->widget(2)->size());
  // Shown again: the same tab.
  p.tabs()->setCurrentIndex(0);
  p.tabs()->setCurrentIndex(2);
  EXPECT_EQ(p.replay_tab(), replay);
}

// A scheme folder read that the test holds: the rows are read, then the
// read waits until let go. Let go on the way out whatever the test did.
struct HeldSchemeRead {
  std::atomic<bool> hold{false};
  std::atomic<int> read{0};
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  ~HeldSchemeRead() { let_go(); }
  void let_go() {
    if (!released.exchange(true)) gate.set_value();
  }
  std::atomic<bool> released{false};
};

SmartBettingStrategyTab::SchemeListRead held_read(const std::shared_ptr<HeldSchemeRead>& held) {
  return [held](const QString& root) {
    auto rows = scheme_store::SchemeStore(root).list_schemes();
    if (held->hold) {
      held->read += 1;
      held->opened.wait();
    }
    return rows;
  };
}

// The scheme folder is read off the GUI thread: while the read hangs the
// page answers events and keeps its rows; the rows come when it ends.
TEST_F(SmartBettingPage, 方案列表在读取未完成时页面照常响应) {
  auto held = std::make_shared<HeldSchemeRead>();
  held->hold = true;
  deps.list_schemes = held_read(held);
  add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  p.tabs()->setCurrentIndex(1);
  ASSERT_NE(p.strategy_tab().list(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->read == 1; }));
  bool handled = false;
  QMetaObject::invokeMethod(
      &p, [&] { handled = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }));
  EXPECT_EQ(table()->rowCount(), 0);
  held->let_go();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; })) << table()->rowCount();
  EXPECT_EQ(table()->item(0, SchemeListPanel::_NAME_COL)->text(), QStringLiteral("甲"));
}

// A refresh read before the user's save brings the rows of before; they must
// not replace the saved name, nor the selection.
TEST_F(SmartBettingPage, 编辑前开始的方案刷新不覆盖编辑) {
  auto held = std::make_shared<HeldSchemeRead>();
  deps.list_schemes = held_read(held);
  const QString a = add_scheme(QStringLiteral("甲"));
  add_scheme(QStringLiteral("乙"));
  SmartBettingModule& p = make();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();
  held->hold = true;
  p.update_data();
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->read == 1; }));
  // Meanwhile the list keeps its rows.
  EXPECT_EQ(table()->rowCount(), 2);
  BettingScheme scheme = *store().get_scheme(a);
  scheme.scheme_name = QStringLiteral("改名");
  strategy().on_save(scheme);
  const auto shown = [&] {
    QStringList names;
    for (int row = 0; row < table()->rowCount(); ++row)
      names << table()->item(row, SchemeListPanel::_NAME_COL)->text();
    return names;
  };
  // At once, without waiting for any read.
  EXPECT_TRUE(shown().contains(QStringLiteral("改名"))) << shown().join(',').toStdString();
  EXPECT_EQ(strategy().list()->get_selected_scheme_id(), a);
  held->let_go();
  // The held read has ended and handed on what it would show.
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown().contains(QStringLiteral("改名"))) << shown().join(',').toStdString();
  EXPECT_FALSE(shown().contains(QStringLiteral("甲"))) << shown().join(',').toStdString();
  EXPECT_EQ(strategy().list()->get_selected_scheme_id(), a);
}

TEST_F(SmartBettingPage, 整轮停投值读取钳制并即时保存) {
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
    QSettings ini(deps.settings_file, QSettings::IniFormat);
    ini.setValue(SmartBettingSettings::ACCOUNT_PROFIT_STOP, QStringLiteral("x"));
    ini.setValue(SmartBettingSettings::ACCOUNT_LOSS_STOP, 5000000000LL);
  }
  SmartBettingModule& p = make();
  EXPECT_EQ(p.platform_panel()->profit_stop_input()->value(), 50000);
  EXPECT_EQ(p.platform_panel()->loss_stop_input()->value(), 999999999);
  p.platform_panel()->profit_stop_input()->setValue(12000);
  EXPECT_EQ(p.settings().整轮止盈(), 12000);
}

TEST_F(SmartBettingPage, 主机钩子按表处理彩种与刷新) {
  SmartBettingModule& p = make();
  strategy();
  p.set_lottery_code(QStringLiteral("cqssc"));
  const QString cq_name = p.current_lottery_name();
  EXPECT_FALSE(cq_name.isEmpty());
  // Without arguments only the scheme list is refreshed.
  add_scheme(QStringLiteral("甲"));
  platform->calls.clear();
  p.update_data();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; })) << table()->rowCount();
  EXPECT_TRUE(platform->calls.isEmpty());
  EXPECT_EQ(p.current_lottery_code(), QStringLiteral("cqssc"));

  // A realtime refresh of the same lottery while logged in asks the platform
  // nothing: the draw pulse keeps its own pace, whatever refreshes the page
  // (a platform draw written is such a refresh). No list refresh either.
  platform->logged_in = true;
  add_scheme(QStringLiteral("乙"));
  页面刷新上下文 realtime;
  realtime.lottery_type = QStringLiteral("cqssc");
  realtime.reason = 页面刷新原因::实时开奖刷新;
  for (int i = 0; i < 3; ++i) p.update_data(realtime);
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 2; })) << table()->rowCount();

  // Only a name: kept, and the list refreshed.
  页面刷新上下文 named;
  named.lottery_name = QStringLiteral(" 自定义 ");
  p.update_data(named);
  EXPECT_EQ(p.current_lottery_name(), QStringLiteral("自定义"));

  // A new code handed over while logged in also refreshes the summary.
  time.推进(0);
  platform->calls.clear();
  p.set_lottery_code(QStringLiteral("cqssc"));
  time.推进(0);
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

  bool called = false;
  p.set_draw_data_callback([&](const QString&, int) {
    called = true;
    return 开奖数据行列表{};
  });
  EXPECT_TRUE(p.has_draw_data_callback());
  EXPECT_FALSE(called);
}

TEST_F(SmartBettingPage, 复制取最小未用编号并选中) {
  const std::vector<std::pair<QStringList, QString>> cases = {
      {{}, QStringLiteral("方案1")},
      {{QStringLiteral("方案1"), QStringLiteral("方案2"), QStringLiteral("方案3"),
        QStringLiteral("方案4")},
       QStringLiteral("方案5")},
      {{QStringLiteral("方案1"), QStringLiteral("方案3"), QStringLiteral("万位")},
       QStringLiteral("方案2")},
  };
  for (const auto& [existing, expected] : cases) {
    std::vector<BettingScheme> schemes;
    for (const QString& name : existing) {
      BettingScheme s;
      s.scheme_name = name;
      schemes.push_back(s);
    }
    EXPECT_EQ(SmartBettingStrategyTab::copy_name(schemes), expected);
  }
  QString first;
  for (int i = 1; i <= 4; ++i) {
    const QString id = add_scheme(QStringLiteral("方案%1").arg(i));
    if (i == 1) first = id;
  }
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  strategy().on_copy(first);
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("已复制方案，新方案名称：方案5")));
  const auto copies = store().list_schemes();
  ASSERT_EQ(copies.size(), 5U);
  const auto copy = std::find_if(copies.begin(), copies.end(), [](const auto& s) {
    return s.scheme_name == QStringLiteral("方案5");
  });
  ASSERT_NE(copy, copies.end());
  EXPECT_FALSE(copy->enabled);
  EXPECT_EQ(strategy().list()->get_selected_scheme_id(), copy->scheme_id);
}

TEST_F(SmartBettingPage, 删除和清空先询问) {
  const QString a = add_scheme(QStringLiteral("甲"));
  add_scheme(QStringLiteral("乙"));
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  dialogs->answer = false;
  strategy().on_delete(a);
  strategy().on_clear();
  EXPECT_EQ(dialogs->questions,
            (QStringList{QStringLiteral("删除方案"), QStringLiteral("清空方案")}));
  EXPECT_EQ(names().size(), 2);
  dialogs->answer = true;
  strategy().on_delete(a);
  EXPECT_EQ(names(), QStringList{QStringLiteral("乙")});
  EXPECT_EQ(table()->rowCount(), 1);
  strategy().on_clear();
  EXPECT_TRUE(names().isEmpty());
  EXPECT_EQ(table()->rowCount(), 0);
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("已删除方案")));
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("已清空全部方案，共删除 1 个")));
}

TEST_F(SmartBettingPage, 方案存储失败显示原因且列表不变) {
  const QString a = add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->rowCount() == 1; })) << table()->rowCount();
  strategy().on_copy(QStringLiteral("不存在的方案"));
  ASSERT_FALSE(status.isEmpty());
  EXPECT_TRUE(status.last().at(0).toString().startsWith(QStringLiteral("复制方案失败：")))
      << status.last().at(0).toString().toStdString();
  EXPECT_EQ(names(), QStringList{QStringLiteral("甲")});

  // The folder turns into a file: writing fails, nothing leaves the handler.
  QDir(*deps.scheme_root).removeRecursively();
  {
    QFile blocker(*deps.scheme_root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  BettingScheme scheme;
  scheme.scheme_id = a;
  scheme.scheme_name = QStringLiteral("改名");
  strategy().on_save(scheme);
  EXPECT_TRUE(status.last().at(0).toString().startsWith(QStringLiteral("保存方案失败：")))
      << status.last().at(0).toString().toStdString();
  EXPECT_EQ(table()->rowCount(), 1);
  EXPECT_EQ(table()->item(0, SchemeListPanel::_NAME_COL)->text(), QStringLiteral("甲"));
}

TEST_F(SmartBettingPage, 保存启用与运行锁) {
  const QString a = add_scheme(QStringLiteral("甲"));
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  BettingScheme fresh;
  fresh.scheme_name = QStringLiteral("新方案");
  strategy().on_save(fresh);
  EXPECT_TRUE(statuses(status).contains(QStringLiteral("方案「新方案」已保存")));
  ASSERT_EQ(names().size(), 2);
  const QString selected = strategy().list()->get_selected_scheme_id();
  EXPECT_EQ(store().get_scheme(selected)->scheme_name, QStringLiteral("新方案"));

  strategy().on_enabled_changed(a, true);
  EXPECT_TRUE(store().get_scheme(a)->enabled);
  EXPECT_EQ(store().get_scheme(a)->status, QStringLiteral("已启用"));

  p.设置方案配置锁定(true);
  EXPECT_TRUE(strategy().list()->configuration_locked());
  EXPECT_TRUE(strategy().editor()->auto_betting_locked());
  strategy().on_enabled_changed(a, false);
  strategy().on_edit_requested(a);
  strategy().on_copy(a);
  strategy().on_delete(a);
  EXPECT_EQ(dialogs->warnings.size(), 4);
  EXPECT_EQ(dialogs->warnings.first(), QStringLiteral("方案设定已锁定"));
  EXPECT_TRUE(dialogs->questions.isEmpty());
  EXPECT_TRUE(store().get_scheme(a)->enabled);
  EXPECT_FALSE(strategy().editor()->is_editing());
  // A preview still works while locked.
  strategy().on_selected(a);
  EXPECT_EQ(strategy().editor()->current_scheme()->scheme_id, a);
  // The list refresh keeps the lock.
  p.刷新方案列表();
  EXPECT_TRUE(strategy().list()->configuration_locked());
  // A missing scheme: select, edit and cancel do nothing.
  p.设置方案配置锁定(false);
  strategy().on_selected(QStringLiteral("gone"));
  strategy().on_edit_requested(QStringLiteral("gone"));
  EXPECT_EQ(strategy().editor()->current_scheme()->scheme_id, a);
  EXPECT_FALSE(strategy().editor()->is_editing());
}

TEST_F(SmartBettingPage, 计算器跳转无窗口时提示) {
  make();
  strategy().open_betting_calculator(QStringLiteral(" 普通倍投 "));
  ASSERT_EQ(dialogs->infos.size(), 1);
  EXPECT_EQ(
      dialogs->infos[0],
      QStringLiteral("需要先保存固定策略|请打开「实用工具 / 倍投计算器 / 普通倍投」，生成并保存策略"
                     "后，回到智能投注方案设定中点击「刷新策略」再选择。"));
}

// A top-level window that opens the calculator, as the main window does.
struct CalculatorWindow : QWidget, BettingCalculatorOpener {
  QStringList opened;
  bool answer = true;
  bool 打开投注计算器(const QString& method) override {
    opened << method;
    return answer;
  }
};

TEST_F(SmartBettingPage, 计算器跳转经窗口打开) {
  CalculatorWindow window;
  SmartBettingModule& p = make();
  p.setParent(&window);
  QSignalSpy status(&p, &BaseModule::status_changed);
  strategy().open_betting_calculator(QStringLiteral("推波倍投"));
  EXPECT_EQ(window.opened, QStringList{QStringLiteral("推波倍投")});
  EXPECT_TRUE(
      statuses(status).contains(QStringLiteral("已跳转到实用工具 / 倍投计算器 / 推波倍投")));
  EXPECT_TRUE(dialogs->infos.isEmpty());
  window.answer = false;
  strategy().open_betting_calculator(QStringLiteral("推波倍投"));
  EXPECT_EQ(dialogs->infos.size(), 1);
  p.setParent(nullptr);
}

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
  for (int i = 1; i <= 10; ++i) {
    Q_EMIT host.bet_placed(bet(i % 2 ? QStringLiteral("a") : QStringLiteral("b"), i));
    Q_EMIT host.metrics_updated({});
  }
  Q_EMIT host.scheme_paused(QStringLiteral("a"), QStringLiteral("金额越界"));
  Q_EMIT host.scheme_cycle_reset(QStringLiteral("b"), QStringLiteral("本轮结束"));
  QCoreApplication::processEvents();
  time.推进(1000);
  EXPECT_EQ(records->added, 0);
  EXPECT_EQ(runtime->metrics, 0);
  EXPECT_TRUE(dialogs->warnings.isEmpty());
  EXPECT_TRUE(p.engine_events().延后刷新().有待写回());

  p.set_work_tab_active(true);
  time.推进(119);
  EXPECT_EQ(runtime->metrics, 0);
  status.clear();
  time.推进(1);
  EXPECT_EQ(runtime->metrics, 1);
  EXPECT_EQ(runtime->scheme_updates[QStringLiteral("a")], 1);
  EXPECT_EQ(runtime->scheme_updates[QStringLiteral("b")], 1);
  // The pause warning wins over the later status; never a dialog behind.
  EXPECT_EQ(statuses(status), QStringList{QStringLiteral("方案「a」已暂停：金额越界")});
  EXPECT_TRUE(dialogs->warnings.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return records->rebuilds == 1; }, 20000));
  EXPECT_EQ(records->added, 0);
  EXPECT_FALSE(p.engine_events().延后刷新().有待写回());
}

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
  Q_EMIT p.引擎().bet_placed(bet(QStringLiteral("a"), 3));
  EXPECT_EQ(records->added, 1);
  EXPECT_TRUE(
      statuses(status).contains(QStringLiteral("方案「a」第 3 轮投注 2.000 元，期号 20260101003")));
  // Not a run: the pause is shown as a box too.
  Q_EMIT p.引擎().scheme_paused(QStringLiteral("a"), QStringLiteral("原因"));
  EXPECT_EQ(dialogs->warnings, QStringList{QStringLiteral("方案已暂停")});
  // A judgement of a record this session never placed is ignored.
  BetRecord late = bet(QStringLiteral("x"), 1);
  late.record_id = QStringLiteral("earlier-session");
  Q_EMIT p.引擎().draw_judged(late);
  EXPECT_EQ(records->updated, 0);
}

TEST_F(SmartBettingPage, 处理异常安全停机) {
  SmartBettingModule& p = make();
  QSignalSpy status(&p, &BaseModule::status_changed);
  records->throw_on_add = true;
  p.auto_betting_panel()->auto_bet_button()->setChecked(true);
  Q_EMIT p.引擎().bet_placed(bet(QStringLiteral("a"), 1));
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.last().at(0).toString(),
            QStringLiteral("新增投注记录异常，自动投注已安全停止；不会自动重复提交。"));
  EXPECT_FALSE(p.auto_betting_panel()->auto_bet_button()->isChecked());
  EXPECT_EQ(p.auto_betting_panel()->auto_bet_button()->text(), QStringLiteral("开启自动投注"));
  EXPECT_TRUE(platform->calls.contains(QStringLiteral("reset")));
}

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
  SmartBettingPageDependencies deps;
  deps.scheme_root = dir.filePath(QStringLiteral("schemes"));
  deps.strategy_root = dir.filePath(QStringLiteral("strategies"));
  deps.record_dir = dir.filePath(QStringLiteral("records"));
  deps.settings_file = dir.filePath(QStringLiteral("settings.ini"));
  deps.dialogs = std::make_shared<DialogRecorder>();
  auto records = std::make_shared<RecordRecorder>();
  records->throw_on_add = true;
  deps.records = records;
  DrawSource draws;
  for (int i = 0; i < 40; ++i) {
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
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !page->自动投注运行中() && !status.isEmpty() && status.last().at(0) == guard; },
      30000));
  QStringList texts;
  for (const auto& args : status) texts << args.at(0).toString();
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
    QFile file(latest);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"records": [{"record_id": "keep-me"}]})");
  }
  make().cleanup();
  delete page;
  page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  bool kept = false;
  QDirIterator files(deps.record_dir, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains("keep-me")) kept = true;
  }
  EXPECT_TRUE(kept);
}

// The window finds the page by its name and gets the real page, not the placeholder.
TEST(SmartBettingRegistration, 按页面名称找到智能投注页面) {
  页面注册表::instance().reset_for_tests();
  注册智能投注页面();
  const auto factory =
      页面注册表::instance().查找(QStringLiteral("界面模块.智能投注"), QStringLiteral("智能投注"));
  ASSERT_TRUE(factory.has_value());
  BaseModule* page = (*factory)();
  EXPECT_NE(dynamic_cast<SmartBettingModule*>(page), nullptr);
  EXPECT_NE(页面接口<开奖数据读取接收者>(page), nullptr);
  EXPECT_NE(页面接口<工作页签活动感知>(page), nullptr);
  EXPECT_NE(dynamic_cast<自动投注运行状态*>(page), nullptr);
  delete page;
  页面注册表::instance().reset_for_tests();
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}

TEST(SmartBettingLayout, 模式阈值) {
  const struct {
    int width, height;
    SmartBettingLayoutMode mode;
    int panel;
  } cases[] = {{1119, 819, SmartBettingLayoutMode::笔记本, 410},
               {1120, 819, SmartBettingLayoutMode::宽屏, 400},
               {1119, 820, SmartBettingLayoutMode::紧凑, 460},
               {1400, 900, SmartBettingLayoutMode::宽屏, 400}};
  for (const auto& c : cases) {
    EXPECT_EQ(smart_betting_layout_mode(c.width, c.height), c.mode) << c.width << "x" << c.height;
    EXPECT_EQ(SmartBettingAutoBettingPanel::top_panel_height(c.mode), c.panel);
  }
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(0), QStringLiteral("0"));
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(1.23456), QStringLiteral("1.235"));
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(500), QStringLiteral("500"));
}

// Everything of the dashboard's top area lies inside its panel and the page.
void expect_inside(QWidget* page, QWidget* outer) {
  const QRect bounds(outer->mapTo(page, QPoint(0, 0)), outer->size());
  EXPECT_TRUE(page->rect().contains(bounds)) << outer->objectName().toStdString();
  for (QWidget* child : outer->findChildren<QWidget*>()) {
    if (!child->isVisibleTo(page) || child->size().isEmpty()) continue;
    const QRect shown(child->mapTo(page, QPoint(0, 0)), child->size());
    EXPECT_TRUE(bounds.contains(shown))
        << outer->objectName().toStdString() << " cuts " << child->objectName().toStdString() << " "
        << child->metaObject()->className();
  }
}

TEST_F(SmartBettingPage, 最小窗口下无遮挡) {
  SmartBettingModule& p = make();
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    p.resize(size);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    time.推进(0);
    QCoreApplication::processEvents();
    // The page's own minimum never widens it past the window.
    EXPECT_EQ(p.size(), size);
    const auto expected = smart_betting_layout_mode(p.auto_betting_panel()->width(), p.height());
    EXPECT_EQ(p.auto_betting_panel()->layout_mode(), expected);
    EXPECT_EQ(p.auto_betting_panel()->height(),
              SmartBettingAutoBettingPanel::top_panel_height(expected));
    expect_inside(&p, p.auto_betting_panel());
    expect_inside(&p, p.platform_panel());
  }
  // Within one mode a resize never rebuilds the return grid.
  const int rebuilds = p.auto_betting_panel()->return_grid_rebuilds();
  p.resize(1010, 705);
  time.推进(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(p.auto_betting_panel()->return_grid_rebuilds(), rebuilds);
}

// In the main window the page gets the window less 147 px (top bar, work
// tabs, status bar). At both window sizes the record table keeps its header
// and several whole rows below the top panels, which scroll in their pane
// when they do not fit; a dragged handle is kept; the run status stays
// inside its panel and ends in "…" when it is too long, the whole stage in
// the tooltip and in text().
TEST_F(SmartBettingPage, 两种窗口尺寸下记录表保有整行) {
  SmartBettingModule& p = make();
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  QTableWidget* records = p.record_table().table();
  QLabel* status = p.auto_betting_panel()->metric_label(QStringLiteral("投注状态"));
  const QString long_status = QStringLiteral(
      "真实｜核对回执（12笔）｜平台回执尚未完全确认，只读查单恢复中，禁止重复发送同一期订单");
  status->setText(long_status);
  for (const QSize window : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(window.width());
    p.resize(window.width(), window.height() - 147);
    time.推进(0);
    QCoreApplication::processEvents();
    const int rows =
        records->viewport()->height() / records->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, SmartBettingModule::记录表保底行数)
        << records->viewport()->height() << " area " << p.record_table().area()->height()
        << " table " << records->height() << " header " << records->horizontalHeader()->height()
        << " split " << p.dashboard_splitter()->sizes().value(0) << "/"
        << p.dashboard_splitter()->sizes().value(1) << " footer "
        << p.record_table().footer_height();
    EXPECT_TRUE(records->horizontalHeader()->isVisible());
    // The top panels lie in their pane, which scrolls to show the rest.
    QScrollArea* top = p.top_scroll_area();
    EXPECT_LT(top->viewport()->height(), p.auto_betting_panel()->height());
    EXPECT_TRUE(top->verticalScrollBar()->isVisible());
    EXPECT_GE(top->height(), top->minimumHeight());
    // The start switch is in sight at the top of the pane.
    QPushButton* start = p.auto_betting_panel()->auto_bet_button();
    const QRect start_rect(start->mapTo(top->viewport(), QPoint(0, 0)), start->size());
    EXPECT_TRUE(top->viewport()->rect().contains(start_rect));
    const QRect status_rect(status->mapTo(p.auto_betting_panel(), QPoint(0, 0)), status->size());
    EXPECT_TRUE(p.auto_betting_panel()->rect().contains(status_rect));
    EXPECT_LT(status->width(), status->fontMetrics().horizontalAdvance(long_status));
    EXPECT_EQ(status->text(), long_status);
  }
  // The user's drag is kept through a resize, within what the pane may take.
  QSplitter* split = p.dashboard_splitter();
  const int total = split->sizes().value(0) + split->sizes().value(1);
  split->setSizes({80, total - 80});
  Q_EMIT split->splitterMoved(80, 1);
  p.resize(1010, 560);
  time.推进(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(split->sizes().value(0), 80);
}

namespace wheel {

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
    p.setFocus();
    ASSERT_TRUE(c.control->isEnabled());
    const QString before = c.value();
    wheel::wheel_down(c.control);
    EXPECT_EQ(c.value(), before);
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
    if (controls.enable->isChecked()) controls.enable->click();
  }
  ASSERT_TRUE(panel.close_restart_box()->isEnabled());
  panel.close_restart_box()->click();
  ASSERT_TRUE(panel.close_restart_box()->isChecked());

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

  panel.simulate_box()->click();
  EXPECT_TRUE(panel.close_restart_box()->isEnabled());
  EXPECT_TRUE(panel.burst_restart_box()->isEnabled());
}

// A real run that a crash ended is told once at the next start, with the
// orders it left open and their states.
TEST_F(SmartBettingPage, 上次真实投注意外中断时开页说明一次) {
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
  EXPECT_TRUE(line->contains(QStringLiteral("方案一 20260101041期（待开奖）")))
      << line->toStdString();
  EXPECT_FALSE(SmartBettingSettings(deps.settings_file)
                   .值(SmartBettingSettings::REAL_RUN_ACTIVE_SETTING, false)
                   .toBool());
}

}  // namespace 智能投注模块_test
