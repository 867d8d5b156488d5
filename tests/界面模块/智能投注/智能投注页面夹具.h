#pragma once

// The smart betting page over its own folders, with the faces it speaks to
// recorded: boxes, the platform session, the record and runtime views.
#include "common/延后执行.h"
#include "数据模块/scheme_store.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>

namespace 智能投注页面夹具 {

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
  void 安排只读刷新(bool summary) override {
    calls << (summary ? QStringLiteral("refresh+summary") : QStringLiteral("refresh"));
  }
  void 同步开奖脉冲(bool now, const QString& why) override {
    calls << QStringLiteral("pulse:%1:%2").arg(now).arg(why);
  }
};

// Writes its resets into the platform's list, so that one list shows the order.
struct RealRecorder : SmartBettingRealExecution {
  explicit RealRecorder(QStringList& log) : calls(log) {}
  QStringList& calls;
  bool 重置真实投注确认() override {
    calls << QStringLiteral("reset");
    return false;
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
  // The 方案设定 tab as the user meets it: shown, so its parts are made
  // (the editor a turn after the list).
  SmartBettingStrategyTab& strategy() {
    page->tabs()->setCurrentWidget(page->tabs()->widget(1));
    if (page->strategy_tab().editor() == nullptr) time.推进(0);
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
  SmartBettingPageDependencies deps = deps_in(dir);
  std::shared_ptr<DialogRecorder> dialogs = std::make_shared<DialogRecorder>();
  std::shared_ptr<PlatformRecorder> platform = std::make_shared<PlatformRecorder>();
  // Not given to the page unless a test does: the page makes its own executor.
  std::shared_ptr<RealRecorder> real = std::make_shared<RealRecorder>(platform->calls);
  std::shared_ptr<RecordRecorder> records = std::make_shared<RecordRecorder>();
  std::shared_ptr<RuntimeRecorder> runtime = std::make_shared<RuntimeRecorder>();
  SmartBettingModule* page = nullptr;
};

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

inline SmartBettingStrategyTab::SchemeListRead held_read(
    const std::shared_ptr<HeldSchemeRead>& held) {
  return [held](const QString& root) {
    auto rows = scheme_store::SchemeStore(root).list_schemes();
    if (held->hold) {
      held->read += 1;
      held->opened.wait();
    }
    return rows;
  };
}

}  // namespace 智能投注页面夹具
