#pragma once

// What the tests of the work pages' opens through the window share: the
// window opened and closed, a page opened by its entry, and recorders of
// the window's repaints while a page opens.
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

inline const QString k彩种 = QStringLiteral("trx_ffc");

// Rounds per measurement (VELQUA_ROUNDS, 3 by default); each is a fresh
// window, so each open is a first one.
inline int 轮数() {
  const int rounds = qEnvironmentVariableIntValue("VELQUA_ROUNDS");
  return rounds > 0 ? rounds : 3;
}

// Whether a measurement over several pages measures `kind`: all of them,
// or only the one VELQUA_PAGE names (its first open in the process is then
// a cold one).
inline bool 测量页面(功能页面种类 kind) {
  const QString only = qEnvironmentVariable("VELQUA_PAGE");
  return only.isEmpty() || only == 功能页面名称文字(kind);
}

// Once the window's reads are done, runs what it has posted.
inline bool 落定(MainWindow& window) {
  return QTest::qWaitFor([&] { return !window.有待完成读取(); }, 10000) && 已投递事件::运行至空();
}

// 替身 registers a test's stand-in pages before the window registers its own.
inline std::unique_ptr<MainWindow> 打开窗口(const std::function<void()>& 替身 = {}) {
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
inline void 关闭窗口(std::unique_ptr<MainWindow>& window) {
  for (int i = window->工作页签控制().状态().数量() - 1; i >= 0; --i) {
    if (BaseModule* page = window->工作页签控制().状态().页面(i)) page->cleanup();
  }
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a work page by its entry, as its click does; true once the page is
// the window's current one. Waited for without sleeping: the wait is part of
// a measured open.
inline bool 打开功能页(MainWindow& window, 功能页面种类 kind) {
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
