/*
 * Tests how the main window closes, hides to the notification area, exits, maximises and wakes up,
 * and the geometry functions behind it. The geometry tests call plain functions and need no
 * window. The others build a window whose question, stored choice, prompts and exit steps are
 * fixture lambdas. A close request uses the remembered choice or asks, and then hides the window,
 * is refused, or starts the exit; a running auto-betting page in the page stack refuses it. The
 * program's end is counted only on a later turn of the event loop, so tests process events before
 * they check quits.
 */
#include "界面模块/主窗口/窗口控制Mixin.h"

#include "common/延后执行.h"

#include "无开奖主窗口.h"
#include "状态栏文字记录.h"

#include "support/test_runtime.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/software_update_helper.h"
#include "界面模块/顶部栏/窗口控制按钮组.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Found by the close guard through the page stack, so a test has to add it there. It starts as
// running, and a test clears the flag to let the exit through.
class BettingPage final : public QWidget, public 自动投注运行状态 {
 public:
  bool running = true;
  bool 自动投注运行中() const override { return running; }
};

struct ControlPrompt {
  QString title, text, kind;
};

class WindowControlTest : public ::testing::Test {
 protected:
  // May be called again within a test: the window is replaced, but remembered, asked and the other
  // fields stay, much like a program started again with its stored settings. The tray flag is
  // captured by value because the lambda is called after build() has returned.
  void build(bool tray) {
    页面注册表::instance().reset_for_tests();
    窗口控制Mixin::依赖 deps;
    deps.询问关闭方式 = [this](QWidget*, bool tray_available) {
      // One entry for each question, holding what the dialog was told about the notification area.
      // An empty list means that nothing was asked.
      asked << tray_available;
      return answer;
    };
    deps.读取关闭记忆 = [this] { return remembered; };
    // Stores the action for the next close request and logs it as "action/flag"; the flag prints
    // as 1 or 0.
    deps.保存关闭记忆 = [this](const QString& action, bool do_not_prompt) {
      saved << QStringLiteral("%1/%2").arg(action).arg(do_not_prompt);
      remembered = action;
      return true;
    };
    deps.清除关闭记忆 = [this] {
      remembered.clear();
      return true;
    };
    deps.通知栏可用 = [tray] { return tray; };
    deps.提示 = [this](QWidget*, const QString& title, const QString& text, const QString& kind) {
      prompts.push_back({title, text, kind});
    };
    deps.结束程序 = [this] { ++quits; };
    // This lambda and the next write to one list, so a test can check their order as well as that
    // they ran.
    deps.关闭常驻回测进程 = [this] { exit_steps << QStringLiteral("回测进程"); };
    deps.清理运行缓存 = [this] { exit_steps << QStringLiteral("运行缓存"); };
    window = 创建无开奖主窗口({{}, deps, {}, {}, {}, {}, {}});
    window->show();
  }
  void TearDown() override {
    // Destroyed here because its lambdas refer to fields declared after it, which would otherwise
    // go first.
    window.reset();
    页面注册表::instance().reset_for_tests();
  }
  窗口控制Mixin& control() { return window->窗口控制(); }
  // A close request as the close button makes it; true when it was accepted.
  bool requestClose() {
    // A new QCloseEvent counts as accepted until someone ignores it, so isAccepted() alone would
    // not prove that the handler agreed. The return value is asked for as well.
    QCloseEvent event;
    return control().处理关闭事件(&event) && event.isAccepted();
  }

  // "退出程序" of the notification area's menu.
  void exitFromTray() {
    QMenu* menu = control().系统托盘菜单();
    ASSERT_NE(menu, nullptr);
    // Looks the entry up by its text, so a new order of the menu does not matter here. A missing
    // entry is reported without ending the test.
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("退出程序")) {
        action->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no exit entry in the tray menu";
  }

  std::unique_ptr<MainWindow> window;
  CloseConfirmationResult answer;
  QString remembered;
  QList<bool> asked;
  QStringList saved;
  QStringList exit_steps;
  std::vector<ControlPrompt> prompts;
  int quits = 0;
};

}  // namespace

TEST(WindowGeometry, NormalGeometryFitsTheAvailableArea) {
  const QRect area(0, 0, 1366, 728);
  const QSize minimum(1000, 632);
  struct Case {
    QRect in, out;
  };
  // The largest normal size here is 1366 - 96 = 1270 by 728 - 96 = 632. Centring halves what is
  // left: a width of 1100 starts at (1366 - 1100) / 2 = 133. A window that keeps its size is only
  // pushed back inside: x = 600 becomes 1366 - 1100 = 266, and y = -40 becomes 0.
  const Case cases[] = {
      // Larger than the screen: area minus 96 each way, centred.
      {QRect(10, 10, 1920, 1080), QRect(48, 48, 1270, 632)},
      // Fits: the position stays, moved inside the area.
      {QRect(100, 50, 1100, 632), QRect(100, 50, 1100, 632)},
      {QRect(600, -40, 1100, 632), QRect(266, 0, 1100, 632)},
      // Taller than the area allows: the size changes, so it is centred.
      {QRect(100, 50, 1100, 700), QRect(133, 48, 1100, 632)},
      // Below the minimum: grown to it and centred.
      {QRect(0, 0, 400, 300), QRect(183, 48, 1000, 632)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(规范普通窗口几何(c.in, area, minimum), c.out) << c.in.width();
  }
  // An empty rectangle comes back empty instead of being grown to the minimum size.
  EXPECT_EQ(规范普通窗口几何(QRect(), area, minimum), QRect());
}

TEST(WindowGeometry, NearlyCoveringTheScreenCountsAsMaximised) {
  const QRect screen(0, 0, 1920, 1080);
  const QRect area(0, 0, 1920, 1040);
  // 10 px short of the area in each direction still counts, and so does a frame that reaches past
  // the screen on all sides. 1400 x 900 is clearly smaller, and an empty rectangle never counts.
  EXPECT_TRUE(几何接近屏幕最大化(QRect(4, 4, 1910, 1030), area, screen));
  EXPECT_TRUE(几何接近屏幕最大化(QRect(-20, -20, 1960, 1120), area, screen));
  EXPECT_FALSE(几何接近屏幕最大化(QRect(0, 0, 1400, 900), area, screen));
  EXPECT_FALSE(几何接近屏幕最大化(QRect(), area, screen));
}

TEST(WindowGeometry, EdgeHitTestCornersFirstNothingOverTheButtons) {
  const QRect frame(100, 100, 800, 600);  // right edge 900, bottom 700
  const QRect buttons(760, 100, 140, 36);
  struct Case {
    QPoint p;
    std::optional<int> hit;
  };
  // An edge catches points up to 8 px to either side: around the left edge at 100, x = 92 and 108
  // hit while 91 and 109 miss. The right and bottom edges are left + width and top + height, 900
  // and 700, whereas QRect::right() would give 899. The point (899, 101) would be the top right
  // corner, but the window buttons win there.
  const Case cases[] = {
      {{100, 100}, kHtTopLeft},    {{93, 95}, kHtTopLeft},     {{900, 700}, kHtBottomRight},
      {{100, 700}, kHtBottomLeft}, {{108, 400}, kHtLeft},      {{92, 400}, kHtLeft},
      {{905, 400}, kHtRight},      {{500, 104}, kHtTop},       {{500, 707}, kHtBottom},
      {{500, 400}, std::nullopt},  {{109, 400}, std::nullopt}, {{91, 400}, std::nullopt},
      {{899, 101}, std::nullopt},  // over the window buttons (and their 2 px margin)
      {{500, 690}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(边缘命中测试(c.p, frame, buttons), c.hit) << c.p.x() << "," << c.p.y();
  }
}

TEST_F(WindowControlTest, CancellingTheQuestionKeepsTheWindowAndStoresNothing) {
  build(true);
  // No action in the answer is how a cancelled question looks, as opposed to a choice to hide or
  // to exit.
  answer = {std::nullopt, false};
  EXPECT_FALSE(requestClose());
  EXPECT_EQ(asked, QList<bool>{true});
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(control().正在关闭程序());
}

TEST_F(WindowControlTest, ExitRememberedThenTheNextCloseExitsAtOnce) {
  build(true);
  // The second value is the tick for not being asked again. It is what makes the choice get
  // stored, and it appears as the 1 in "直接退出/1".
  answer = {CLOSE_ACTION_EXIT, true};
  EXPECT_TRUE(requestClose());
  EXPECT_EQ(saved, QStringList{QStringLiteral("直接退出/1")});
  EXPECT_TRUE(control().正在关闭程序());
  EXPECT_TRUE(control().正在从通知栏退出());
  EXPECT_TRUE(control().恢复关闭询问动作()->isEnabled());
  QCoreApplication::processEvents();
  EXPECT_EQ(quits, 1);  // the event loop ends on the next turn
  // A fresh window with that memory does not ask.
  asked.clear();
  build(true);
  EXPECT_TRUE(requestClose());
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(WindowControlTest, HidingToTheTrayKeepsRunningAndWithoutTrayAsksAgain) {
  build(true);
  // Set after the window was built, which works because the stored choice is read at each close
  // request.
  remembered = CLOSE_ACTION_TRAY;
  // Hiding also refuses the close event, so false here does not mean that nothing happened: the
  // window is gone from view and the program runs on.
  EXPECT_FALSE(requestClose());
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(control().正在关闭程序());
  ASSERT_NE(control().系统托盘图标(), nullptr);
  // "恢复关闭询问" forgets the choice.
  QAction* restore = control().恢复关闭询问动作();
  Q_EMIT control().系统托盘菜单()->aboutToShow();  // the entry follows the memory of the moment
  ASSERT_TRUE(restore->isEnabled());
  restore->trigger();
  EXPECT_TRUE(remembered.isEmpty());
  EXPECT_FALSE(restore->isEnabled());
  // No notification area: a remembered hide counts as none, and the dialog
  // is told hiding is not available.
  build(false);
  EXPECT_EQ(control().系统托盘图标(), nullptr);
  // The restore entry has just cleared the choice, so it is set again for the window without a
  // notification area.
  remembered = CLOSE_ACTION_TRAY;
  answer = {CLOSE_ACTION_EXIT, false};
  EXPECT_TRUE(requestClose());
  EXPECT_EQ(asked, QList<bool>{false});
}

TEST_F(WindowControlTest, TrayMenuEntriesInOrder) {
  build(true);
  QStringList entries;
  for (QAction* action : control().系统托盘菜单()->actions()) {
    entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  EXPECT_EQ(entries, (QStringList{"显示主窗口", "-", "恢复关闭询问", "-", "退出程序"}));
  EXPECT_FALSE(control().恢复关闭询问动作()->isEnabled());  // nothing remembered
  EXPECT_EQ(control().系统托盘图标()->toolTip(), QStringLiteral("VelquaAI数字分析系统"));
}

TEST_F(WindowControlTest, RunningAutoBettingRefusesEveryExitPath) {
  build(true);
  // addWidget() hands the page to the stack, which deletes it with the window. The plain pointer
  // is kept only to change running later.
  auto* betting = new BettingPage;
  window->页面栈()->addWidget(betting);
  // With this choice a close request would normally exit without a question, so the refusal shows
  // that the stored choice does not get past the guard.
  remembered = CLOSE_ACTION_EXIT;
  状态栏文字记录 shown(window->statusBar());
  EXPECT_FALSE(requestClose());
  exitFromTray();
  // One prompt comes from the close request and one from the tray menu.
  EXPECT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].title, QStringLiteral("自动投注正在运行"));
  EXPECT_EQ(prompts[0].kind, QStringLiteral("warning"));
  EXPECT_TRUE(
      prompts[0].text.startsWith(QStringLiteral("当前自动投注正在运行中，不能直接关闭软件。\n\n")));
  EXPECT_TRUE(shown.显示过(QStringLiteral("自动投注运行中，请先关闭自动投注后再退出软件")))
      << shown.说明();
  EXPECT_FALSE(control().正在关闭程序());
  QCoreApplication::processEvents();
  EXPECT_EQ(quits, 0);
  // Once the engine stops, the menu's exit ends the program without asking.
  betting->running = false;
  exitFromTray();
  QCoreApplication::processEvents();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(WindowControlTest, TrayExitStopsTheBacktestChildBeforeCleaningTheCache) {
  build(true);
  exitFromTray();
  QCoreApplication::processEvents();
  // Comparing the whole list checks the order and also that each step ran exactly once.
  EXPECT_EQ(exit_steps, (QStringList{"回测进程", "运行缓存"}));
  EXPECT_EQ(quits, 1);
}

TEST_F(WindowControlTest, MaximiseAndRestoreKeepANormalGeometryThatFits) {
  // Has to exist before the window schedules anything, so that the later re-applications of the
  // geometry run only when the test advances the time.
  时钟::测试定时器 timer;
  build(false);
  window->showNormal();
  QCoreApplication::processEvents();
  const QRect area = window->screen()->availableGeometry();
  // 400 px larger than the screen area both ways, so the restore cannot simply return to this
  // geometry and has to shrink it.
  window->setGeometry(QRect(area.topLeft(), area.size() + QSize(400, 400)));  // too large
  control().toggle_maximize();
  QCoreApplication::processEvents();
  EXPECT_TRUE(control().窗口已最大化());
  EXPECT_EQ(window->顶部栏()->window_buttons()->max_btn()->toolTip(),
            QStringLiteral("还原到普通窗口"));
  control().toggle_maximize();
  const QRect restored = window->geometry();
  // On a small screen the window's minimum size can exceed the area less 96, and then the minimum
  // wins. The check therefore allows the larger of the two.
  EXPECT_LE(restored.width(), std::max(window->minimumWidth(), area.width() - 96));
  EXPECT_LE(restored.height(), std::max(window->minimumHeight(), area.height() - 96));
  // A window manager that maximises again right after the restore is undone
  // by each of the two later re-applications, at 0 and at 40 ms.
  for (const int step : {0, 40}) {
    // Maximised again before each step, so each re-application has something to undo. Advancing by
    // 0 runs the first and advancing by 40 the second.
    window->showMaximized();
    timer.推进(step);
    EXPECT_FALSE(window->isMaximized()) << step;
    EXPECT_EQ(window->geometry(), restored) << step;
    EXPECT_FALSE(control().窗口最大化状态()) << step;
    EXPECT_EQ(window->顶部栏()->window_buttons()->max_btn()->toolTip(), QStringLiteral("最大化"))
        << step;
  }
}

// A second start wakes the window: a maximised window, minimised or hidden
// meanwhile, comes back maximised; a normal one normal.
TEST_F(WindowControlTest, ASecondStartKeepsTheMaximisedState) {
  build(true);
  window->showNormal();
  QCoreApplication::processEvents();
  control().toggle_maximize();
  QCoreApplication::processEvents();
  ASSERT_TRUE(control().窗口已最大化());
  // The first round minimises the window and the second hides it. The second relies on the first
  // having brought the window back maximised.
  for (const bool hide : {false, true}) {
    if (hide) {
      window->hide();
    } else {
      window->showMinimized();
    }
    QCoreApplication::processEvents();
    control()._唤起主窗口();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible()) << hide;
    EXPECT_FALSE(window->isMinimized()) << hide;
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized)) << hide;
    EXPECT_TRUE(control().窗口最大化状态()) << hide;
    EXPECT_EQ(window->顶部栏()->window_buttons()->max_btn()->toolTip(),
              QStringLiteral("还原到普通窗口"));
  }
  // Back to normal size for the opposite case: waking the window must not maximise one that was
  // normal before.
  control().toggle_maximize();
  QCoreApplication::processEvents();
  window->showMinimized();
  QCoreApplication::processEvents();
  control()._唤起主窗口();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->isMinimized());
  EXPECT_FALSE(window->windowState().testFlag(Qt::WindowMaximized));
  EXPECT_FALSE(control().窗口最大化状态());
}

// The installer hand-off asks the same guard as every exit path.
TEST_F(WindowControlTest, InstallerHandOffIsRefusedWhileAutoBettingRuns) {
  build(false);
  window->页面栈()->addWidget(new BettingPage);
  // The file exists, though empty, so the refusal comes from the running auto-betting and not from
  // a missing installer.
  const QString installer = test_runtime::fresh_dir("handoff-betting") + "/setup.exe";
  QFile file(installer);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(launch_update_installer(window.get(), installer));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].title, QStringLiteral("自动投注正在运行"));
  EXPECT_FALSE(control().正在关闭程序());
}

namespace {

// The darkest text pixel of a menu entry, as grey level (0 black, 255 white).
int 最深灰度(const QImage& image, const QRect& row) {
  // Starts at white, so a row without pixels gives 255 and any darker pixel replaces it.
  int darkest = 255;
  for (int y = row.top(); y <= row.bottom(); ++y) {
    for (int x = row.left(); x <= row.right(); ++x) {
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
  }
  return darkest;
}

}  // namespace

// "恢复关闭询问" with nothing remembered does nothing, and must look so.
TEST_F(WindowControlTest, DisabledTrayEntryIsDrawnMuted) {
  build(true);
  QMenu* menu = control().系统托盘菜单();
  QAction* restore = control().恢复关闭询问动作();
  ASSERT_FALSE(restore->isEnabled());
  QAction* show = menu->actions().first();
  // Style and size have to be applied before the grab, because both the picture and the entries'
  // rectangles depend on them.
  menu->ensurePolished();
  menu->adjustSize();
  const QImage image = menu->grab().toImage();
  const int muted = 最深灰度(image, menu->actionGeometry(restore));
  const int normal = 最深灰度(image, menu->actionGeometry(show));
  // The darkest pixel of an entry is taken as its text. If the normal entry reaches 30, the
  // disabled one must stay above 90.
  EXPECT_GT(muted - normal, 60) << muted << " " << normal;
}
