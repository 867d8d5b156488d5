// The work pages' opens as a user meets them through the window, and the
// first shows of the tabs inside them: the GUI thread's longest block.
#include "support/已投递事件.h"
#include "support/界面心跳.h"
#include "support/界面重绘记录.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/功能页面种类.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/实用工具/实用工具模块.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/计划追号/计划视图探针.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划页签测试操作.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "界面模块/顶部栏/顶部标签栏.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace 工作页签首次打开测试_文件 {

const QString k彩种 = QStringLiteral("trx_ffc");

// Rounds per measurement (VELQUA_ROUNDS, 3 by default); each is a fresh
// window, so each open is a first one.
int 轮数() {
  const int rounds = qEnvironmentVariableIntValue("VELQUA_ROUNDS");
  return rounds > 0 ? rounds : 3;
}

// Whether a measurement over several pages measures `kind`: all of them,
// or only the one VELQUA_PAGE names (its first open in the process is then
// a cold one).
bool 测量页面(功能页面种类 kind) {
  const QString only = qEnvironmentVariable("VELQUA_PAGE");
  return only.isEmpty() || only == 功能页面名称文字(kind);
}

// Once the window's reads are done, runs what it has posted.
bool 落定(MainWindow& window) {
  return QTest::qWaitFor([&] { return !window.有待完成读取(); }, 10000) && 已投递事件::运行至空();
}

// 替身 registers a test's stand-in pages before the window registers its own.
std::unique_ptr<MainWindow> 打开窗口(const std::function<void()>& 替身 = {}) {
  页面注册表::instance().reset_for_tests();
  if (替身) 替身();
  auto window = std::make_unique<MainWindow>(
      std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>()));
  window->resize(1280, 800);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  window->switch_lottery(k彩种);
  if (!QTest::qWaitFor([&] { return !window->有待完成读取(); }, 10000)) return nullptr;
  if (QWidget* dialog = window->页面容器().数据准备对话框()) dialog->hide();
  if (!落定(*window)) return nullptr;
  return window;
}

// Closes the window and every work page it holds.
void 关闭窗口(std::unique_ptr<MainWindow>& window) {
  for (int i = window->工作页签控制().状态().数量() - 1; i >= 0; --i) {
    if (BaseModule* page = window->工作页签控制().状态().页面(i)) page->cleanup();
  }
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a work page by its entry, as its click does; true once the page is
// the window's current one. Waited for without sleeping: the wait is part of
// a measured open.
bool 打开功能页(MainWindow& window, 功能页面种类 kind) {
  BaseModule* before = window.开奖同步面().当前工作页签页面();
  window.工作页签控制().on_tab_clicked(static_cast<int>(kind));
  return 界面心跳::等到(
      [&] {
        BaseModule* now = window.开奖同步面().当前工作页签页面();
        return now != nullptr && now != before;
      },
      10000);
}

// Counts the window's repaints that cover a quarter of the page area or
// more, up to the first one in which the page given by 新页面 paints.
class 大面积重绘计数 : public QObject {
 public:
  大面积重绘计数(QWidget& window, QWidget& area, std::function<QWidget*()> 新页面)
      : m_window(&window), m_area(&area), m_page(std::move(新页面)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~大面积重绘计数() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool 页面已绘制() const { return m_page_painted; }
  int 次数() const { return m_big; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // One repaint paints the opaque parts it has to first and the window's
    // area after them: the one in which the page painted ends at the next.
    if (event->type() == QEvent::UpdateRequest && watched == m_window && m_page_painted)
      m_page_repaint_done = true;
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != m_window) return false;
    if (widget == m_window) {
      double pixels = 0;
      for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
        pixels += static_cast<double>(rect.width()) * rect.height();
      if (pixels >= 0.25 * m_area->width() * m_area->height() && !m_page_repaint_done) ++m_big;
      return false;
    }
    QWidget* page = m_page();
    if (page != nullptr && (widget == page || page->isAncestorOf(widget))) m_page_painted = true;
    return false;
  }

 private:
  QWidget* m_window;
  QWidget* m_area;
  std::function<QWidget*()> m_page;
  bool m_page_painted = false;
  bool m_page_repaint_done = false;
  int m_big = 0;
};

// Counts the window's repaints that paint all of the widget of that object
// name, by itself and the widgets in it together (a widget's own paint
// leaves out what its opaque children cover).
class 整片重绘计数 : public QObject {
 public:
  整片重绘计数(QWidget& window, QString area) : m_window(&window), m_name(std::move(area)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~整片重绘计数() override { QCoreApplication::instance()->removeEventFilter(this); }

  int 次数() const { return m_whole; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest && watched == m_window && !m_inside) {
      m_inside = true;
      m_painted = {};
      watched->event(event);
      m_inside = false;
      if (m_area != nullptr && !m_area->rect().isEmpty() &&
          QRegion(m_area->rect()).subtracted(m_painted).isEmpty())
        ++m_whole;
      return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_inside || event->type() != QEvent::Paint || widget == nullptr) return false;
    if (m_area == nullptr && widget->objectName() == m_name) m_area = widget;
    if (m_area != nullptr && (widget == m_area || m_area->isAncestorOf(widget)))
      m_painted += static_cast<QPaintEvent*>(event)->region().translated(
          widget->mapTo(m_area, QPoint(0, 0)));
    return false;
  }

 private:
  QWidget* m_window;
  QString m_name;
  QPointer<QWidget> m_area;
  bool m_inside = false;
  QRegion m_painted;
  int m_whole = 0;
};

// For each repaint of the window in which the page given by 页面 paints:
// the share of the page's area that the window itself filled beneath it, and
// the most paints one widget of the page had in it.
class 页面下方绘制 : public QObject {
 public:
  struct 重绘 {
    double beneath = 0;
    int most_paints = 0;
  };
  页面下方绘制(QWidget& window, std::function<QWidget*()> 页面)
      : m_window(&window), m_page(std::move(页面)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~页面下方绘制() override { QCoreApplication::instance()->removeEventFilter(this); }

  const std::vector<重绘>& 记录() const { return m_repaints; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest && watched == m_window && !m_inside) {
      m_inside = true;
      m_beneath = 0;
      m_paints.clear();
      watched->event(event);
      m_inside = false;
      QWidget* page = m_page();
      if (!m_paints.empty() && page != nullptr) {
        int most = 0;
        for (const auto& [widget, paints] : m_paints) most = std::max(most, paints);
        m_repaints.push_back({m_beneath / (double(page->width()) * page->height()), most});
      }
      return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* page = m_page();
    if (!m_inside || event->type() != QEvent::Paint || widget == nullptr || page == nullptr)
      return false;
    if (widget == m_window) {
      const QRect area(page->mapTo(m_window, QPoint(0, 0)), page->size());
      for (const QRect& rect : static_cast<QPaintEvent*>(event)->region() & area)
        m_beneath += double(rect.width()) * rect.height();
    } else if (widget == page || page->isAncestorOf(widget)) {
      ++m_paints[widget];
    }
    return false;
  }

 private:
  QWidget* m_window;
  std::function<QWidget*()> m_page;
  bool m_inside = false;
  double m_beneath = 0;
  std::map<QWidget*, int> m_paints;
  std::vector<重绘> m_repaints;
};

// At the first paint of a widget of the page given by 新页面, what each
// button of the work-tab row is then: shown and given its place in the row.
class 首次绘制时的页签行 : public QObject {
 public:
  首次绘制时的页签行(QWidget& window, 顶部标签栏& tabs, std::function<QWidget*()> 新页面)
      : m_window(&window), m_tabs(&tabs), m_page(std::move(新页面)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~首次绘制时的页签行() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool 已绘制() const { return m_taken; }
  // One entry a button: "shown placed" for one on screen in its place.
  const QStringList& 按钮() const { return m_buttons; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_taken || event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* page = m_page();
    if (widget == nullptr || widget->window() != m_window || page == nullptr ||
        (widget != page && !page->isAncestorOf(widget)))
      return false;
    m_taken = true;
    const QRect row = m_tabs->工作页滚动区()->widget()->rect();
    for (QPushButton* button : m_tabs->work_tab_buttons()) {
      const bool placed = button->width() > 0 && row.contains(button->geometry());
      m_buttons << QStringLiteral("%1 %2").arg(
          button->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
          placed ? QStringLiteral("placed") : QStringLiteral("unplaced"));
    }
    return false;
  }

 private:
  QWidget* m_window;
  顶部标签栏* m_tabs;
  std::function<QWidget*()> m_page;
  bool m_taken = false;
  QStringList m_buttons;
};

}  // namespace 工作页签首次打开测试_文件

using namespace 工作页签首次打开测试_文件;

// A measurement, not a check (run with --gtest_also_run_disabled_tests, in
// an optimised build): the window opens "智能投注" as its entry's click
// does, then the page's "方案设定" and "复盘验证" tabs are shown the first time.
TEST(工作页签首次打开, DISABLED_智能投注打开与页签首次显示的界面线程耗时) {
  测试开奖库 store(QStringLiteral("smart_betting_first_open"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (int round = 0; round < 轮数(); ++round) {
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    const int entry = static_cast<int>(功能页面种类::智能投注);

    界面心跳::记录 open;
    QElapsedTimer timer;
    timer.start();
    window->工作页签控制().on_tab_clicked(entry);
    ASSERT_TRUE(界面心跳::等到(
        [&] {
          return dynamic_cast<SmartBettingModule*>(window->开奖同步面().当前工作页签页面()) !=
                 nullptr;
        },
        10000));
    const qint64 opened = timer.elapsed();
    const std::string open_gap = open.等待(1500);
    auto* page = dynamic_cast<SmartBettingModule*>(window->开奖同步面().当前工作页签页面());

    std::cout << "round " << round << ": open 智能投注 " << opened << " ms, " << open_gap << "\n";
    for (int tab : {1, 2, 0}) {
      界面心跳::记录 shown;
      page->tabs()->setCurrentIndex(tab);
      std::cout << "         first show of " << page->tabs()->tabText(tab).toStdString() << ": "
                << shown.等待(800) << "\n";
      // Pictures of each tab for a comparison by hand, when asked for.
      const QString shots = qEnvironmentVariable("VELQUA_SHOTS");
      if (!shots.isEmpty() && round == 0) {
        for (const QSize size : {QSize(1000, 700), QSize(1280, 800)}) {
          window->resize(size);
          ASSERT_TRUE(界面心跳::等到([&] { return window->size() == size; }, 10000));
          界面心跳::记录().等待(300);
          window->grab().save(QStringLiteral("%1/智能投注-%2-%3x%4.png")
                                  .arg(shots, page->tabs()->tabText(tab))
                                  .arg(size.width())
                                  .arg(size.height()));
        }
      }
    }
    // The entry clicked again while another page is in front: the open page
    // comes forward, no second one is made.
    ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
    ASSERT_TRUE(落定(*window));
    界面心跳::记录 again;
    window->工作页签控制().on_tab_clicked(entry);
    ASSERT_TRUE(
        界面心跳::等到([&] { return window->开奖同步面().当前工作页签页面() == page; }, 10000));
    const std::string again_gap = again.等待(800);
    int betting_tabs = 0;
    for (int i = 0; i < window->工作页签控制().状态().数量(); ++i) {
      if (window->工作页签控制().状态().页面索引(i) == entry) ++betting_tabs;
    }
    std::cout << "         entry clicked again over 实用工具 (" << betting_tabs
              << " 智能投注 tab): " << again_gap << "\n";
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// The same for the other pages a user opens by their entry: the first open
// through the window; on the plan page also its first two plan tabs opened
// from the template library and the switch back to the first.
TEST(工作页签首次打开, DISABLED_功能页首次打开的界面线程耗时) {
  测试开奖库 store(QStringLiteral("work_page_first_open"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (const 功能页面种类 kind : {功能页面种类::实用工具, 功能页面种类::脚本分析,
                                  功能页面种类::指标分析, 功能页面种类::计划追号}) {
    if (!测量页面(kind)) continue;
    for (int round = 0; round < 轮数(); ++round) {
      std::unique_ptr<MainWindow> window = 打开窗口();
      ASSERT_NE(window, nullptr);
      界面心跳::记录 open;
      ASSERT_TRUE(打开功能页(*window, kind));
      std::cout << "round " << round << ": open " << 功能页面名称文字(kind).toStdString() << " "
                << open.等待(1500) << "\n";
      if (auto* plans = dynamic_cast<计划追号模块*>(window->开奖同步面().当前工作页签页面())) {
        for (const char* 模板 : {"直选大底", "定位胆胆码"}) {
          界面心跳::记录 opened;
          计划页签测试操作::新建页签(*plans, QString::fromUtf8(模板), 3);
          std::cout << "         new plan tab " << 模板 << ": " << opened.等待(1500) << "\n";
        }
        界面心跳::记录 back;
        plans->视图().页签栏().选中页签(1);
        std::cout << "         back to the first plan tab: " << back.等待(800) << "\n";
      }
      window->开奖同步面().当前工作页签页面()->cleanup();
      window.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  页面注册表::instance().reset_for_tests();
}

// How often the window's backing store is repainted while a work page opens
// through its entry and when its tab is chosen again after another page's,
// what each repaint costs (wall, CPU, blocked: Qt's parallel fills wait on
// their helpers) and which widgets painted the page's area in it. A
// measurement, not a check.
TEST(工作页签首次打开, DISABLED_页面切换的窗口重绘) {
  测试开奖库 store(QStringLiteral("work_page_repaints"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  for (const 功能页面种类 kind :
       {功能页面种类::计划追号, 功能页面种类::实用工具, 功能页面种类::脚本分析,
        功能页面种类::指标分析, 功能页面种类::智能投注}) {
    if (!测量页面(kind)) continue;
    for (int round = 0; round < 轮数(); ++round) {
      std::unique_ptr<MainWindow> window = 打开窗口();
      ASSERT_NE(window, nullptr);
      QStackedWidget* stack = window->页面栈();
      // Until the page on screen has painted and what it read meanwhile is shown.
      const auto settle = [&](大面积重绘计数& painted) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted.页面已绘制(); }, 10000));
        EXPECT_TRUE(落定(*window));
      };
      const auto current = [&] { return window->开奖同步面().当前工作页签页面(); };
      const auto open = [&](功能页面种类 which) {
        界面重绘记录::记录 paints(*window, *stack);
        BaseModule* before = current();
        大面积重绘计数 painted(*window, *stack, [&]() -> QWidget* {
          return current() != before ? current() : nullptr;
        });
        EXPECT_TRUE(打开功能页(*window, which));
        settle(painted);
        return paints.总结();
      };
      // Laid out at `size` before the picture is taken.
      const auto resize_to = [&](QSize size) {
        window->resize(size);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, 10000));
        QCoreApplication::sendPostedEvents();
      };
      std::cout << "round " << round << ": open " << 功能页面名称文字(kind).toStdString() << " "
                << open(kind) << "\n";
      // Pictures of the page for a comparison by hand, when asked for.
      const QString shots = qEnvironmentVariable("VELQUA_SHOTS");
      if (!shots.isEmpty() && round == 0) {
        for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
          resize_to(size);
          window->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                                  .arg(shots, 功能页面名称文字(kind))
                                  .arg(size.width())
                                  .arg(size.height()));
        }
        resize_to(QSize(1280, 800));
      }
      const 功能页面种类 other = kind == 功能页面种类::实用工具 || kind == 功能页面种类::计划追号
                                     ? 功能页面种类::脚本分析
                                     : 功能页面种类::实用工具;
      std::cout << "         then " << 功能页面名称文字(other).toStdString() << ": " << open(other)
                << "\n";
      界面重绘记录::记录 back(*window, *stack);
      BaseModule* first = window->工作页签控制().状态().页面(0);
      大面积重绘计数 painted_back(
          *window, *stack, [&]() -> QWidget* { return current() == first ? first : nullptr; });
      window->工作页签控制().on_work_tab_clicked(0);
      settle(painted_back);
      std::cout << "         back to it: " << back.总结() << "\n";
      关闭窗口(window);
    }
  }
  页面注册表::instance().reset_for_tests();
}

// A work page's first open paints the window once, with the page in its
// final place: the first tab (the tab row appears above it) and the next
// one (it goes beneath the page on screen until it is shown).
TEST(工作页签首次打开, 首次打开只重绘窗口一次) {
  测试开奖库 store(QStringLiteral("work_page_single_repaint"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  const std::pair<功能页面种类, 功能页面种类> cases[] = {
      {功能页面种类::计划追号, 功能页面种类::脚本分析},
      {功能页面种类::指标分析, 功能页面种类::智能投注},
  };
  for (const auto& [first, second] : cases) {
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    for (const 功能页面种类 kind : {first, second}) {
      SCOPED_TRACE(功能页面名称文字(kind).toStdString());
      BaseModule* before = window->开奖同步面().当前工作页签页面();
      大面积重绘计数 paints(*window, *window->页面栈(), [&]() -> QWidget* {
        BaseModule* now = window->开奖同步面().当前工作页签页面();
        return now != before ? now : nullptr;
      });
      window->工作页签控制().on_tab_clicked(static_cast<int>(kind));
      ASSERT_TRUE(QTest::qWaitFor([&] { return paints.页面已绘制(); }, 10000));
      EXPECT_EQ(paints.次数(), 1);
      // Nothing of this open is left for the next one's count.
      ASSERT_TRUE(落定(*window));
    }
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// "计划追号", laid out and painted ahead beneath the page on screen, paints
// first in its final place when its entry opens it: its workspace is where
// it stays once the window has settled, the page's scroll bar already there.
TEST(工作页签首次打开, 计划追号首次绘制时布局已定) {
  测试开奖库 store(QStringLiteral("plan_first_paint_final"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  // The workspace's place when it first paints on screen.
  struct 首次绘制 : QObject {
    QRect place;
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (event->type() == QEvent::Paint && place.isNull() && widget != nullptr &&
          widget->isVisible() && widget->objectName() == QStringLiteral("planTrackingWorkspace"))
        place = widget->geometry();
      return false;
    }
  } first;
  QCoreApplication::instance()->installEventFilter(&first);
  ASSERT_TRUE(打开功能页(*window, 功能页面种类::计划追号));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !first.place.isNull(); }, 10000));
  ASSERT_TRUE(落定(*window));
  QCoreApplication::instance()->removeEventFilter(&first);
  const auto* workspace = window->开奖同步面().当前工作页签页面()->findChild<QWidget*>(
      QStringLiteral("planTrackingWorkspace"));
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(first.place, workspace->geometry());
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// The betting entry clicked again while its page is prepared (styled a
// share a turn before its show) gives one tab, and the page is shown in it.
TEST(工作页签首次打开, 智能投注准备途中再点入口仍是一个页签) {
  测试开奖库 store(QStringLiteral("smart_betting_clicked_while_prepared"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  const int entry = static_cast<int>(功能页面种类::智能投注);
  window->工作页签控制().on_tab_clicked(entry);
  QPointer<SmartBettingModule> made;
  bool clicked_while_prepared = false;
  // Looked for between the turns, not after a wait that could take them all.
  ASSERT_TRUE(界面心跳::等到(
      [&] {
        for (int i = 0; made == nullptr && i < window->页面栈()->count(); ++i) {
          made = dynamic_cast<SmartBettingModule*>(window->页面栈()->widget(i));
          if (made != nullptr && made->有待准备()) {
            clicked_while_prepared = true;
            window->工作页签控制().on_tab_clicked(entry);
          }
        }
        return made != nullptr && window->开奖同步面().当前工作页签页面() == made;
      },
      10000));
  EXPECT_TRUE(clicked_while_prepared);
  ASSERT_TRUE(落定(*window));
  int betting_tabs = 0;
  for (int i = 0; i < window->工作页签控制().状态().数量(); ++i) {
    if (window->工作页签控制().状态().页面索引(i) == entry) ++betting_tabs;
  }
  EXPECT_EQ(betting_tabs, 1);
  EXPECT_EQ(window->开奖同步面().当前工作页签页面(), made);
  EXPECT_TRUE(made->isVisible());
  EXPECT_FALSE(made->有待准备());
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// The boxes of the betting page, recorded: a modal box would wait forever.
struct 记录提示框 : SmartBettingDialogs {
  QStringList titles;
  void 警告(QWidget*, const QString& title, const QString&) override { titles << title; }
  void 信息(QWidget*, const QString& title, const QString&) override { titles << title; }
};

// The betting page's calculator button opens a utility tab on that
// calculator: the window hands the method over once the new tab's page has
// arrived, and the betting page then tells of the jump, no box saying the
// calculator could not open.
TEST(工作页签首次打开, 方案设定的计算器按钮打开实用工具的该计算器) {
  测试开奖库 store(QStringLiteral("betting_calculator_jump"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  auto boxes = std::make_shared<记录提示框>();
  QTemporaryDir folders;
  ASSERT_TRUE(folders.isValid());
  std::unique_ptr<MainWindow> window = 打开窗口([&] {
    SmartBettingPageDependencies deps;
    deps.scheme_root = folders.filePath(QStringLiteral("schemes"));
    deps.strategy_root = folders.filePath(QStringLiteral("strategies"));
    deps.dialogs = boxes;
    页面注册表::instance().注册(
        QStringLiteral("界面模块.智能投注"), SmartBettingModule::模块标题,
        [deps] { return static_cast<BaseModule*>(BaseModule::create<SmartBettingModule>(deps)); });
  });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(打开功能页(*window, 功能页面种类::智能投注));
  auto* betting = dynamic_cast<SmartBettingModule*>(window->开奖同步面().当前工作页签页面());
  ASSERT_NE(betting, nullptr);
  betting->tabs()->setCurrentWidget(betting->tabs()->widget(1));
  SchemeEditor* editor = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (editor = betting->strategy_tab().editor()) != nullptr; }, 10000));
  ASSERT_TRUE(落定(*window));
  // A scheme of that method being edited: its button is there and enabled.
  const QString method = QStringLiteral("推波倍投");
  betting_scheme::BettingScheme scheme;
  scheme.scheme_name = QStringLiteral("方案1");
  scheme.betting_method = method;
  editor->load_scheme(scheme);
  editor->enter_edit_mode();
  QPushButton* button = nullptr;
  for (QPushButton* candidate : editor->findChildren<QPushButton*>()) {
    if (candidate->text() == QStringLiteral("去%1计算器设置").arg(method)) button = candidate;
  }
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  QStringList statuses;
  QObject::connect(betting, &BaseModule::status_changed,
                   [&statuses](const QString& text) { statuses << text; });
  button->click();
  实用工具模块* tools = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        tools = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面());
        return tools != nullptr && tools->current_tool() == QStringLiteral("betting");
      },
      10000))
      << boxes->titles.join(u',').toStdString();
  ASSERT_TRUE(落定(*window));
  EXPECT_EQ(tools->betting_tabs()->tabText(tools->betting_tabs()->currentIndex()), method);
  EXPECT_TRUE(statuses.contains(QStringLiteral("已跳转到实用工具 / 倍投计算器 / ") + method))
      << statuses.join(u',').toStdString();
  EXPECT_TRUE(boxes->titles.isEmpty()) << boxes->titles.join(u',').toStdString();
  EXPECT_EQ(window->工作页签控制().状态().页面索引列表(),
            (QList<int>{static_cast<int>(功能页面种类::智能投注),
                        static_cast<int>(功能页面种类::实用工具)}));
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// A work page opened beside others paints with the tab row it belongs to:
// at its first paint every work tab's button, the new one included, is on
// screen in its place, none left for a later repaint of its own.
TEST(工作页签首次打开, 新页面首次绘制时工作页签按钮已就位) {
  测试开奖库 store(QStringLiteral("work_tab_buttons_with_page"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  顶部标签栏& tabs = *window->顶部栏()->top_tab_bar();
  int opened = 0;
  for (const 功能页面种类 kind :
       {功能页面种类::计划追号, 功能页面种类::脚本分析, 功能页面种类::指标分析}) {
    SCOPED_TRACE(功能页面名称文字(kind).toStdString());
    BaseModule* before = window->开奖同步面().当前工作页签页面();
    首次绘制时的页签行 row(*window, tabs, [&]() -> QWidget* {
      BaseModule* now = window->开奖同步面().当前工作页签页面();
      return now != before ? now : nullptr;
    });
    window->工作页签控制().on_tab_clicked(static_cast<int>(kind));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row.已绘制(); }, 10000));
    ++opened;
    EXPECT_EQ(row.按钮().join(u',').toStdString(),
              QStringList(opened, QStringLiteral("shown placed")).join(u',').toStdString());
    ASSERT_TRUE(落定(*window));
  }
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// "实用工具" paints its tool area once when the page first opens, with the
// workbench and its first condition tab in it, and its condition tabs once:
// neither an empty tool stack painted first, nor the condition pages laid
// out after the show painting the whole tab area again.
TEST(工作页签首次打开, 实用工具首次打开只整片绘制一次) {
  for (const char* area : {"toolStack", "conditionTabs"}) {
    SCOPED_TRACE(area);
    测试开奖库 store(QStringLiteral("utility_area_painted_once"));
    store.写入(k彩种, 生成开奖号码(10000, 5));
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    整片重绘计数 paints(*window, QString::fromLatin1(area));
    ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
    auto* page = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.次数() > 0; }, 10000));
    UtilityShrinkageUiMixin& ui = page->shrinkage_ui();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.conditions_on_their_way(); }, 10000));
    ASSERT_TRUE(落定(*window));
    EXPECT_EQ(paints.次数(), 1);
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// "实用工具"'s workbench, made and laid out beneath the page on screen, is at
// its first paint as it stays once the window has settled, at both window
// sizes: its splitter, its basic tab fitted to the width, and its results
// reading as not yet run (the window's refresh at the show comes after they
// were first set).
TEST(工作页签首次打开, 实用工具首次绘制即是最终状态) {
  struct 状态 {
    QList<int> sizes;
    Qt::Orientation orientation = Qt::Vertical;
    bool compact = false;
    QString detail;
    QString filtered;
  };
  const auto 读取 = [](UtilityShrinkageUiMixin& ui) {
    return 状态{ui.shrinkage_splitter()->sizes(), ui.shrinkage_splitter()->orientation(),
                ui.condition_tabs_builder().basic_columns_compact(), ui.detail_label()->text(),
                ui.filtered_count_label()->text()};
  };
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    测试开奖库 store(QStringLiteral("utility_first_paint_final"));
    store.写入(k彩种, 生成开奖号码(10000, 5));
    std::unique_ptr<MainWindow> window = 打开窗口();
    ASSERT_NE(window, nullptr);
    window->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, 10000));
    ASSERT_TRUE(落定(*window));
    struct 首次绘制 : QObject {
      std::function<void()> take;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && take &&
            watched->objectName() == QStringLiteral("shrinkagePage"))
          std::exchange(take, nullptr)();
        return false;
      }
    } first;
    std::optional<状态> at_first_paint;
    first.take = [&] {
      if (auto* page = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面()))
        at_first_paint = 读取(page->shrinkage_ui());
    };
    QCoreApplication::instance()->installEventFilter(&first);
    ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
    ASSERT_TRUE(QTest::qWaitFor([&] { return at_first_paint.has_value(); }, 10000));
    auto* page = dynamic_cast<实用工具模块*>(window->开奖同步面().当前工作页签页面());
    ASSERT_NE(page, nullptr);
    UtilityShrinkageUiMixin& ui = page->shrinkage_ui();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.conditions_on_their_way(); }, 10000));
    ASSERT_TRUE(落定(*window));
    QCoreApplication::instance()->removeEventFilter(&first);
    const 状态 settled = 读取(ui);
    EXPECT_EQ(at_first_paint->sizes, settled.sizes);
    EXPECT_EQ(at_first_paint->orientation, settled.orientation);
    EXPECT_EQ(at_first_paint->compact, settled.compact);
    EXPECT_EQ(at_first_paint->detail, settled.detail);
    EXPECT_EQ(settled.orientation, Qt::Horizontal);
    EXPECT_TRUE(settled.compact);
    EXPECT_EQ(settled.filtered, QStringLiteral("待执行"));
    EXPECT_TRUE(settled.detail.startsWith(QStringLiteral("请先选择缩水条件，再点击“执行缩水”。")))
        << settled.detail.toStdString();
    关闭窗口(window);
  }
  页面注册表::instance().reset_for_tests();
}

// "智能投注" paints over nothing of the window's: at its first paint the
// window fills none of the page's area beneath it. Chosen again after
// another page, every widget of it still paints once in the repaint.
TEST(工作页签首次打开, 智能投注首次绘制时窗口不在其下填充) {
  测试开奖库 store(QStringLiteral("smart_betting_nothing_beneath"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  // The page on screen: "智能投注", then "实用工具", then "智能投注" again.
  std::optional<页面下方绘制> watching;
  watching.emplace(*window, [&]() -> QWidget* { return window->开奖同步面().当前工作页签页面(); });
  const 页面下方绘制& paints = *watching;
  ASSERT_TRUE(打开功能页(*window, 功能页面种类::智能投注));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.记录().empty(); }, 10000));
  ASSERT_TRUE(落定(*window));
  EXPECT_EQ(paints.记录().front().beneath, 0.0);
  EXPECT_EQ(paints.记录().front().most_paints, 1);

  ASSERT_TRUE(打开功能页(*window, 功能页面种类::实用工具));
  ASSERT_TRUE(落定(*window));
  const std::size_t before = paints.记录().size();
  window->工作页签控制().on_work_tab_clicked(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.记录().size() > before; }, 10000));
  ASSERT_TRUE(落定(*window));
  EXPECT_EQ(paints.记录().at(before).most_paints, 1);
  watching.reset();
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}

// "计划追号" opened through its entry with a plan tab made while the page is
// on its way: the template names are filled in before the page's style gives
// the box its font, and the box's least width still shows the longest of
// them whole in the font it has on screen.
TEST(工作页签首次打开, 计划追号玩法模板下拉容下最长的模板名) {
  测试开奖库 store(QStringLiteral("plan_template_names_whole"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  std::unique_ptr<MainWindow> window = 打开窗口();
  ASSERT_NE(window, nullptr);
  window->工作页签控制().on_tab_clicked(static_cast<int>(功能页面种类::计划追号));
  // One pass of the event loop at a time: the page is taken in the pass that
  // makes it, before the turns that prepare it.
  计划追号模块* plans = nullptr;
  QElapsedTimer waited;
  waited.start();
  while ((plans = window->findChild<计划追号模块*>()) == nullptr && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_NE(plans, nullptr);
  ASSERT_FALSE(plans->isVisible());
  ASSERT_FALSE(计划页签测试操作::新建页签(*plans, QStringLiteral("直选大底"), 3).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->开奖同步面().当前工作页签页面() == plans && plans->isVisible(); },
      10000));
  ASSERT_TRUE(落定(*window));

  const QComboBox* box = PlanTrackingViewProbe(plans->视图()).玩法模板下拉();
  ASSERT_GT(box->count(), 0);
  EXPECT_GE(模板名余量(box), 0) << box->font().toString().toStdString();
  关闭窗口(window);
  页面注册表::instance().reset_for_tests();
}
