/*
 * Puts a real main window under test while its edges are replaced: the page registry hands out
 * fake pages, the draw source answers from a map, and the memory reading and the guard's clock
 * come from fixture fields. A test first makes a lottery ready, then clicks entries through the
 * tab control, waits for the window's background reads, and looks at what the fake pages noted.
 * Setup registers the pages before building the window, and teardown takes things apart in the
 * reverse order.
 */
#pragma once

// A main window whose pages are all one fake page, over draw counts the test
// sets, with its status texts recorded.
#include "界面模块/主窗口/主窗口.h"

#include "界面模块/主窗口/状态栏文字记录.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/基础架构/工作页签资源接口.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/用户提示转换器.h"
#include "support/test_runtime.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/导航菜单动作.h"
#include "界面模块/主窗口/开奖提示音.h"
#include "界面模块/主窗口/开奖数据库准备.h"
#include "界面模块/主窗口/系统设置对话框.h"
#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <QPointer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace 主窗口_test {

// Local draw counts per lottery, settable by the test.
class CountingSource final : public 开奖记录读取源 {
 public:
  // Keyed by lottery code. A code that was never set counts as 0 draws, not as an unknown count.
  QMap<QString, qint64> counts;
  std::vector<标准开奖记录> 读取最新开奖记录(const QString&, int) const override { return {}; }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString&, int) const override { return {}; }
  std::optional<qint64> 统计开奖记录数量(const QString& code) const override {
    return counts.value(code, 0);
  }
};

// Kept outside the page so a test can still read it after the page that added to it has been
// deleted; SetUp puts it back to 0.
inline int g_released = 0;

class FakePage : public BaseModule,
                 public 工作页签资源接口,
                 public 胆组排序出图接收者,
                 public 计划追号出图接收者,
                 public 画布黄金分割接收者 {
 public:
  QList<页面刷新上下文> updates;
  QList<趋势出图数据> payloads;
  QList<画布黄金分割数据> golden_payloads;
  // When false, a plan payload is refused and leaves no trace in payloads.
  bool takes_plan = true;
  void update_data(const 页面刷新上下文& context) override { updates << context; }
  bool 接收胆组排序出图数据(const 趋势出图数据& payload) override {
    payloads << payload;
    return true;
  }
  bool 接收计划追号出图数据(const 趋势出图数据& payload) override {
    if (!takes_plan) {
      return false;
    }
    payloads << payload;
    return true;
  }
  bool 接收画布黄金分割数据(const 画布黄金分割数据& payload) override {
    golden_payloads << payload;
    return true;
  }
  void 释放工作页签重型数据() override { ++g_released; }
  // Where the page stood when it built its widgets; a page the page makes
  // meanwhile, and where that one stood.
  QPointer<QWidget> built_in;
  QPointer<FakePage> inner;
  QPointer<QWidget> inner_built_in;
  // Static because init_ui() reads it before the test has a pointer to the page being made.
  static inline bool make_inner = false;

 protected:
  void init_ui() override {
    built_in = parentWidget();
    if (!make_inner) return;
    // Cleared before the inner page is made, since that page runs this same function and would
    // otherwise make another one, without end.
    make_inner = false;
    inner = BaseModule::create<FakePage>();
    inner_built_in = inner->built_in;
    inner->setParent(this);
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry outlives a single test, so it is emptied here and again in TearDown.
    页面注册表::instance().reset_for_tests();
    for (const QString& name : 功能页面加载Mixin::功能页面顺序) {
      页面注册表::instance().注册(功能页面单元(name), name + QStringLiteral("模块"),
                                  页面工厂Of<FakePage>());
    }
    g_released = 0;
    source = std::make_shared<CountingSource>();
    auto manager =
        std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>(source, 彩票配置()));
    MainWindow::可替换部件 parts;
    // Reads the field at the time of the call, so a test can raise memory_mb after the window is
    // built.
    parts.状态栏.读取常驻内存MB = [this] { return std::optional<double>(memory_mb); };
    window = std::make_unique<MainWindow>(std::move(manager), nullptr, std::move(parts));
    // Time stands still until a test moves now: a busy window of 2.0 opened at 1000.0 is over once
    // now is 1003.0.
    window->性能保护()->set_clock_for_tests([this] { return now; });
    status = std::make_unique<状态栏文字记录>(window->statusBar());
  }
  void TearDown() override {
    // The recorder was built on the window's status bar, so it goes before the window does.
    status.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    页面注册表::instance().reset_for_tests();
  }
  void chooseReady(const QString& code = QStringLiteral("trx_ffc")) {
    // Set before the switch, so the reads that the switch starts already find 10000 draws.
    source->counts[code] = 10000;
    window->switch_lottery(code);
    waitReads();
    dialog()->hide();
  }
  // The window's reads run off the GUI thread; this waits for their answers.
  void waitReads() {
    // Waiting runs the event loop, which lets the answers arrive. A timeout fails the test but
    // returns only from this helper, so the caller's next lines still run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->有待完成读取(); }, 5000));
  }
  工作页签控制Mixin& tabs() { return window->工作页签控制(); }
  const 工作页签状态& state() { return tabs().状态(); }
  const QList<int>& openTabs() { return state().页面索引列表(); }
  DataPreparationDialog* dialog() { return window->页面容器().数据准备对话框(); }
  融合顶部栏* header() { return window->顶部栏(); }
  // A fixed entry clicked, the gate's answer awaited.
  void click(int index) {
    tabs().on_tab_clicked(index);
    waitReads();
  }
  // Takes a place among the open tabs, not the entry index that click() takes; gives null if the
  // page there is no FakePage.
  FakePage* page(int position) { return dynamic_cast<FakePage*>(tabs().状态().页面(position)); }
  // The status texts shown since the last restart of the record.
  bool shown(const QString& text) { return status->显示过(text); }
  bool shownStarting(const QString& prefix) {
    return status->显示过([&](const QString& text) { return text.startsWith(prefix); });
  }
  bool shownContaining(const QString& part) {
    return status->显示过([&](const QString& text) { return text.contains(part); });
  }
  static void settle() {
    QCoreApplication::processEvents();
    // Deferred deletions are sent explicitly, because processEvents() alone may leave them
    // pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Shared with the window's query service, so counts changed later are seen by later reads.
  std::shared_ptr<CountingSource> source;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<状态栏文字记录> status;
  double now = 1000.0;
  double memory_mb = 300.0;  // what the status bar reads as the process's size
};

// Records what it was asked to play.
class 记录提示音 final : public AlertSound {
 public:
  explicit 记录提示音(std::vector<std::pair<QString, bool>>& calls) : m_calls(calls) {}
  提示音结果 play_from_settings(const std::optional<软件设置>& settings,
                                bool allow_fallback) override {
    // Missing settings are noted as an empty type.
    m_calls.emplace_back(settings ? settings->开奖提示类型 : QString(), allow_fallback);
    return {true, QStringLiteral("已播放")};
  }

 private:
  // Belongs to the caller and must outlive this object.
  std::vector<std::pair<QString, bool>>& m_calls;
};

}  // namespace 主窗口_test
