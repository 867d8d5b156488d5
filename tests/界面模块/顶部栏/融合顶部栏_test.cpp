/*
 * Drives the top bar and its parts through real Qt widgets and checks what a user would see:
 * heights, enabled and checked states, label texts and whether pieces overlap. Recorder builds a
 * bar whose callbacks append strings to a log, so a test clicks a button and then compares the
 * log, order included. The bar only reports a click; the test plays the window's part and answers
 * with 设置工作页签. The layout tests show the bar at fixed widths, let pending events run, then map
 * child rectangles into one common widget before comparing them.
 */
#include "界面模块/顶部栏/融合顶部栏.h"
#include "support/界面观看.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The callbacks hold a pointer to this object, so it must outlive the bar. Each test declares its
// Recorder before the bar, or before the window that owns the bar, so that it is destroyed later.
struct Recorder {
  QStringList calls;
  // Passing false leaves the close-at, move and close callbacks unset, while the two click
  // callbacks of the tab bar stay connected.
  std::unique_ptr<融合顶部栏> build(bool with_work_callbacks = true) {
    auto log = [this](const QString& what) { return [this, what] { calls << what; }; };
    // Joins the prefix and the number it is called with: prefix "tab:" and index 11 give "tab:11".
    auto index = [this](const QString& what) {
      return [this, what](int i) { calls << what + QString::number(i); };
    };
    融合顶部栏::回调集 callbacks;
    callbacks.导航点击 = [this](const QString& text) { calls << QStringLiteral("nav:") + text; };
    callbacks.标签栏.标签点击 = index(QStringLiteral("tab:"));
    callbacks.标签栏.工作页点击 = index(QStringLiteral("work:"));
    if (with_work_callbacks) {
      callbacks.标签栏.工作页关闭指定 = index(QStringLiteral("closeat:"));
      callbacks.标签栏.左移 = log(QStringLiteral("left"));
      callbacks.标签栏.右移 = log(QStringLiteral("right"));
      callbacks.标签栏.关闭 = log(QStringLiteral("close"));
    }
    callbacks.最小化 = log(QStringLiteral("min"));
    callbacks.最大化 = log(QStringLiteral("max"));
    callbacks.关闭 = log(QStringLiteral("quit"));
    return std::make_unique<融合顶部栏>(QString(), std::move(callbacks));
  }
};

}  // namespace

TEST(TopBar, HeightFollowsTabBarAndWorkTabs) {
  Recorder r;
  auto bar = r.build();
  // Each further row adds 38 px: 35 for the title row alone, 73 with the fixed tabs, 111 with the
  // work tabs as well.
  EXPECT_EQ(bar->maximumHeight(), 35);
  // The bar is never shown in this test, so isVisible() would be false for everything.
  // isVisibleTo() asks whether the child would appear if the bar did.
  EXPECT_FALSE(bar->numbers_widget()->isVisibleTo(bar.get()));
  bar->设置标签栏可见(true);
  EXPECT_EQ(bar->maximumHeight(), 73);
  bar->top_tab_bar()->设置工作页签({QStringLiteral("趋势分析")}, 0);
  EXPECT_EQ(bar->maximumHeight(), 111);
  // An empty title list takes the work row away again, and -1 stands for no current tab.
  bar->top_tab_bar()->设置工作页签({}, -1);
  EXPECT_EQ(bar->maximumHeight(), 73);
  bar->设置标签栏可见(false);
  EXPECT_EQ(bar->maximumHeight(), 35);
  EXPECT_EQ(bar->tab_buttons().size(), 13);
  EXPECT_EQ(bar->tab_buttons()[1]->text(), QStringLiteral("趋势分析"));
}

TEST(TopBar, ButtonsReportToCallbacks) {
  Recorder r;
  auto bar = r.build();
  bar->nav_buttons()[3]->click();
  bar->tab_buttons()[11]->click();
  // The middle tab of three is current so that both move buttons are enabled; click() on a
  // disabled button does nothing and its log entry would be missing.
  bar->top_tab_bar()->设置工作页签({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                   1);
  bar->top_tab_bar()->work_tab_buttons()[2]->click();
  bar->top_tab_bar()->左移按钮()->click();
  bar->top_tab_bar()->右移按钮()->click();
  bar->top_tab_bar()->关闭按钮()->click();
  EXPECT_EQ(r.calls, (QStringList{QStringLiteral("nav:返回大厅"), QStringLiteral("tab:11"),
                                  QStringLiteral("work:2"), QStringLiteral("left"),
                                  QStringLiteral("right"), QStringLiteral("close")}));
  // The click does not move the check: the window answers with 设置工作页签.
  EXPECT_TRUE(bar->top_tab_bar()->work_tab_buttons()[1]->isChecked());
  EXPECT_FALSE(bar->top_tab_bar()->work_tab_buttons()[2]->isChecked());
}

TEST(TopBar, FixedTabStaysUnlitWhenTheWindowRefusesTheClick) {
  // The window answers a refused click (no lottery, data not ready) without
  // touching the work tabs; the fixed tab must not stay highlighted.
  Recorder r;
  auto bar = r.build();
  bar->top_tab_bar()->设置工作页签({QStringLiteral("趋势分析")}, 0);
  // Recorder only logs and never answers with new work tabs, which is just what a refusal looks
  // like to the bar.
  bar->tab_buttons()[3]->click();
  EXPECT_EQ(r.calls, QStringList{QStringLiteral("tab:3")});
  for (QPushButton* button : bar->tab_buttons()) {
    EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
  }
  EXPECT_TRUE(bar->top_tab_bar()->work_tab_buttons()[0]->isChecked());
}

TEST(TopBar, AbsentWorkCallbacksDoNothing) {
  Recorder r;
  auto bar = r.build(false);
  // Two tabs with the first current should enable the right and close buttons, so the clicks below
  // get as far as the unset callbacks instead of stopping at a disabled button.
  bar->top_tab_bar()->设置工作页签({QStringLiteral("A"), QStringLiteral("B")}, 0);
  bar->top_tab_bar()->右移按钮()->click();
  bar->top_tab_bar()->关闭按钮()->click();
  EXPECT_TRUE(r.calls.isEmpty());
}

TEST(TopBar, WorkTabRowRebuildOnlyOnNewTitles) {
  Recorder r;
  auto bar = r.build();
  顶部标签栏* tabs = bar->top_tab_bar();
  tabs->tab_buttons()[4]->setChecked(true);
  tabs->设置工作页签({QStringLiteral("A"), QStringLiteral("B")}, 0);
  // A copy of the list of pointers. Comparing it later tells whether the same button objects are
  // still in use, which equal texts alone could not show.
  const auto first = tabs->work_tab_buttons();
  // Setting the work tabs also clears a highlight on the fixed tabs.
  EXPECT_FALSE(tabs->tab_buttons()[4]->isChecked());
  // Same titles, new current index: only the check may move from button 0 to button 1.
  tabs->设置工作页签({QStringLiteral("A"), QStringLiteral("B")}, 1);
  EXPECT_EQ(tabs->work_tab_buttons(), first);
  EXPECT_FALSE(first[0]->isChecked());
  EXPECT_TRUE(first[1]->isChecked());
  tabs->设置工作页签({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2);
  // After a rebuild the old buttons may be gone, so first[0] is compared as an address only and
  // must not be dereferenced from here on.
  EXPECT_NE(tabs->work_tab_buttons()[0], first[0]);
  EXPECT_EQ(tabs->work_tab_buttons().size(), 3);
}

TEST(TopBar, ControlButtonStates) {
  Recorder r;
  auto bar = r.build();
  顶部标签栏* tabs = bar->top_tab_bar();
  // The expected values follow from count and current: left needs current > 0, right needs a
  // current tab that is not the last, close needs a current tab, and the row needs at least one
  // tab. With count 3 and current 2, left is on and right is off.
  struct Case {
    int count;
    int current;
    bool left, right, close, row;
  };
  // One bar runs through all the cases, so each must overwrite the state left by the one before.
  // The last three share their titles and differ only in the current index, which covers updates
  // without new titles.
  for (const Case& c :
       {Case{0, -1, false, false, false, false}, Case{1, 0, false, false, true, true},
        Case{3, 0, false, true, true, true}, Case{3, 2, true, false, true, true},
        Case{3, 1, true, true, true, true}, Case{3, -1, false, false, false, true}}) {
    QStringList titles;
    for (int i = 0; i < c.count; ++i) {
      titles << QString::number(i);
    }
    tabs->设置工作页签(titles, c.current);
    EXPECT_EQ(tabs->左移按钮()->isEnabled(), c.left) << c.count << c.current;
    EXPECT_EQ(tabs->右移按钮()->isEnabled(), c.right) << c.count << c.current;
    EXPECT_EQ(tabs->关闭按钮()->isEnabled(), c.close) << c.count << c.current;
    EXPECT_EQ(tabs->工作页行()->isVisibleTo(tabs), c.row);
  }
}

TEST(DrawDisplay, BallsAndIssue) {
  开奖号码显示区 display(5);
  // Three digits leave the last two of the five balls hidden, and an issue of blanks gives an
  // empty label rather than "第期".
  display.更新开奖信息(QStringLiteral("波场分分彩"), QStringLiteral("123"), QStringLiteral("  "));
  EXPECT_TRUE(display.isVisibleTo(nullptr) || !display.isHidden());
  EXPECT_EQ(display.期号标签()->text(), QString());
  int shown = 0;
  for (QLabel* ball : display.number_labels()) {
    shown += ball->isHidden() ? 0 : 1;
  }
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(display.number_labels()[2]->text(), QStringLiteral("3"));
  // The blanks around the issue are trimmed before it is set between 第 and 期.
  display.更新开奖信息(QStringLiteral("波场分分彩"), QStringLiteral("12345"),
                       QStringLiteral(" 20260101001 "));
  EXPECT_EQ(display.期号标签()->text(), QStringLiteral("第20260101001期"));
  display.更新号码(QVariant(12));  // not text: unchanged
  EXPECT_EQ(display.number_labels()[4]->text(), QStringLiteral("5"));
  // An empty text, unlike the number above, is accepted as a value and hides every ball.
  display.更新号码(QString());
  for (QLabel* ball : display.number_labels()) {
    EXPECT_TRUE(ball->isHidden());
  }
  display.清空开奖信息();
  EXPECT_TRUE(display.isHidden());
  EXPECT_TRUE(display.彩种标签()->text().isEmpty());
}

TEST(WindowButtons, MaximiseStateAndReleaseRunsOnce) {
  Recorder r;
  auto bar = r.build();
  窗口控制按钮组* group = bar->window_buttons();
  // Setting the state changes only the button's face. It must not run the maximise callback, which
  // the exact log at the end of the test would reveal.
  group->设置最大化状态(true);
  EXPECT_EQ(group->max_btn()->text(), QStringLiteral("❐"));
  EXPECT_EQ(group->max_btn()->toolTip(), QStringLiteral("还原到普通窗口"));
  group->设置最大化状态(false);
  EXPECT_EQ(group->max_btn()->toolTip(), QStringLiteral("最大化"));
  bar->show();
  QTest::mouseClick(group->close_btn(), Qt::LeftButton);
  QTest::mouseClick(group->min_btn(), Qt::LeftButton);
  // Comparing the whole list, not just looking for the entries, catches a callback that runs twice
  // for one press and release.
  EXPECT_EQ(r.calls, (QStringList{QStringLiteral("quit"), QStringLiteral("min")}));
}

TEST(TitleRow, DoubleClickTogglesExceptOverWindowButtons) {
  Recorder r;
  auto bar = r.build();
  // Only the title row is visible, so the maximum height of 35 cuts the 111 down. The points at y
  // = 17 below are therefore halfway down the row.
  bar->resize(1400, 111);
  bar->show();
  QApplication::processEvents();
  int presses = 0;
  // Counts the presses that the row passes on as the start of a drag; the move handler has nothing
  // to do here.
  bar->设置拖拽事件([&](QMouseEvent*) { ++presses; }, [](QMouseEvent*) {});
  QTest::mouseDClick(bar->top_bar(), Qt::LeftButton, {}, QPoint(700, 17));
  EXPECT_EQ(r.calls, QStringList{QStringLiteral("max")});
  // A point inside the button group, in the row's coordinates. The events below go to the row
  // itself and not to a button, so the row has to work out what lies under the pointer.
  const QPoint over = bar->window_buttons()->mapTo(bar->top_bar(), QPoint(5, 5));
  QTest::mousePress(bar->top_bar(), Qt::LeftButton, {}, over);
  // Still zero after both the double click on the free part of the row and the press over the
  // window buttons: neither may start a drag.
  EXPECT_EQ(presses, 0);
  QTest::mouseRelease(bar->top_bar(), Qt::LeftButton, {}, over);
  QTest::mouseDClick(bar->top_bar(), Qt::LeftButton, {}, over);
  // The release over the minimise button runs it; the double click there does not toggle.
  EXPECT_EQ(r.calls.count(QStringLiteral("max")), 1);
  EXPECT_TRUE(r.calls.contains(QStringLiteral("min")));
  QTest::mousePress(bar->top_bar(), Qt::LeftButton, {}, QPoint(700, 17));
  EXPECT_GE(presses, 1);
  QTest::mouseRelease(bar->top_bar(), Qt::LeftButton, {}, QPoint(700, 17));
}

// Thirteen open work tabs at 1280 px: side by side, inside their row, clear
// of the move and close buttons; a cut label keeps its title as tooltip.
TEST(TopBar, ManyWorkTabsNarrowAndNeverOverlap) {
  Recorder r;
  auto bar = r.build();
  bar->设置标签栏可见(true);
  bar->resize(1280, bar->maximumHeight());
  顶部标签栏* tabs = bar->top_tab_bar();
  QStringList titles;
  for (const char* name :
       {"趋势分析", "冷热分析", "遗漏分析", "图表分析", "指标统计", "胆组排序", "冷热排序",
        "遗漏排序", "数据服务状态", "开奖数据下载", "黄金分割", "计划追号", "实用工具"}) {
    titles << QString::fromUtf8(name);
  }
  tabs->设置工作页签(titles, 12);
  // The work tabs have raised the maximum height since the first resize, so the bar is resized
  // again to make room for their row.
  bar->resize(1280, bar->maximumHeight());
  bar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
  QCoreApplication::processEvents();

  const QWidget* row = tabs->工作页行();
  // The viewport in the row's coordinates, the same system the tab rectangles are mapped to below.
  const QRect viewport(tabs->工作页滚动区()->viewport()->mapTo(row, QPoint(0, 0)),
                       tabs->工作页滚动区()->viewport()->size());
  const int buttons_left = tabs->左移按钮()->geometry().left();
  ASSERT_EQ(tabs->work_tab_buttons().size(), 13);
  // QRect::right() is the last pixel inside, so a strict comparison still lets neighbours touch: a
  // tab at 0 with width 80 ends at 79 and the next may start at 80. Starting from -1 allows the
  // first tab at 0.
  int previous_right = -1;
  for (int i = 0; i < 13; ++i) {
    QPushButton* button = tabs->work_tab_buttons()[i];
    const QRect rect(button->mapTo(row, QPoint(0, 0)), button->size());
    EXPECT_GE(rect.width(), 顶部标签栏::工作页最小宽度) << i;
    EXPECT_GT(rect.left(), previous_right) << i;
    previous_right = rect.right();
    EXPECT_TRUE(viewport.contains(rect)) << i;  // at 1280 px all thirteen fit
    EXPECT_LT(rect.right(), buttons_left) << i;
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), rect.width() - 16) << i;
    if (button->text() != titles[i]) {
      EXPECT_EQ(button->toolTip(), titles[i]);
    }
  }

  // Narrower than thirteen minimum tabs: the row scrolls and the current tab
  // stays in view.
  bar->resize(800, bar->maximumHeight());
  QCoreApplication::processEvents();
  QPushButton* current = tabs->work_tab_buttons()[12];
  const QRect shown(current->mapTo(tabs->工作页滚动区()->viewport(), QPoint(0, 0)),
                    current->size());
  EXPECT_TRUE(tabs->工作页滚动区()->viewport()->rect().contains(shown));
  // Mapping x = width gives the first pixel past the scroll area, so "less than left + 1" lets it
  // touch the move button but not cover it.
  EXPECT_LT(tabs->工作页滚动区()->mapTo(row, QPoint(tabs->工作页滚动区()->width(), 0)).x(),
            tabs->左移按钮()->geometry().left() + 1);
}

// Thirteen work tabs opened one by one at the 1000 px minimum, as a user
// does: the newest (current) tab stays in view; the row shows its scroll
// arrows and moves by wheel and arrows, as a tab bar does; at 1280 px all
// thirteen fit and the arrows go.
TEST(TopBar, ThirteenWorkTabsAtTheMinimumScrollByWheelAndArrows) {
  Recorder r;
  // Inside a window of the minimum width, as the main window holds it.
  QWidget window;
  // The bar leaves its unique_ptr because the window becomes its owner on setParent and deletes
  // it. Keeping both owners would be wrong here, as the window is destroyed after anything
  // declared below it.
  融合顶部栏* bar = r.build().release();
  bar->setParent(&window);
  bar->设置标签栏可见(true);
  // The window has no layout, so the bar does not follow its size and needs its geometry set by
  // hand.
  const auto width_to = [&](int width) {
    window.resize(width, bar->maximumHeight());
    bar->setGeometry(0, 0, width, bar->maximumHeight());
    QCoreApplication::processEvents();
  };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  width_to(1000);
  // setGeometry() cannot go below a widget's minimum width, so this also proves that the bar can
  // be as narrow as 1000 px.
  ASSERT_EQ(bar->width(), 1000);
  顶部标签栏* tabs = bar->top_tab_bar();
  QStringList titles;
  // True only if the whole button lies inside the viewport; a tab cut at the edge does not count.
  const auto in_view = [&](int index) {
    QWidget* viewport = tabs->工作页滚动区()->viewport();
    QPushButton* button = tabs->work_tab_buttons()[index];
    return viewport->rect().contains(QRect(button->mapTo(viewport, QPoint(0, 0)), button->size()));
  };
  for (int i = 0; i < 13; ++i) {
    titles << QStringLiteral("趋势分析%1").arg(i + 1);
    tabs->设置工作页签(titles, i);
    // Each new title rebuilds the row. The pending layout work must run before the new tab has its
    // final place and can be checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(in_view(i)) << "tab " << i;
  }
  QScrollBar* scroll = tabs->工作页滚动区()->horizontalScrollBar();
  ASSERT_GT(scroll->maximum(), 0);
  EXPECT_TRUE(tabs->向左滚动按钮()->isVisible());
  EXPECT_TRUE(tabs->向右滚动按钮()->isVisible());
  EXPECT_TRUE(tabs->向左滚动按钮()->isEnabled());
  // The last tab is current, so the row stands at its right end and only the left arrow has
  // somewhere to go.
  EXPECT_FALSE(tabs->向右滚动按钮()->isEnabled());
  // Arrows and row stay clear of the move buttons.
  const QWidget* row = tabs->工作页行();
  EXPECT_LT(tabs->向右滚动按钮()->mapTo(row, QPoint(tabs->向右滚动按钮()->width(), 0)).x(),
            tabs->左移按钮()->geometry().left() + 1);
  EXPECT_LT(tabs->工作页滚动区()->mapTo(row, QPoint(tabs->工作页滚动区()->width(), 0)).x(),
            tabs->向左滚动按钮()->mapTo(row, QPoint(0, 0)).x() + 1);

  // Choosing the first tab brings it back into view.
  tabs->设置工作页签(titles, 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(in_view(0));
  EXPECT_EQ(scroll->value(), 0);

  // The wheel, turned towards the user, moves the row on; away, back.
  QWidget* viewport = tabs->工作页滚动区()->viewport();
  const auto wheel = [&](int delta) {
    // A delta of 120 is one notch of an ordinary wheel. sendEvent() delivers it at once, so the
    // scroll value can be read right after the call.
    const QPointF at(20, 10);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
  };
  wheel(-120);
  const int after_wheel = scroll->value();
  EXPECT_GT(after_wheel, 0);
  wheel(120);
  EXPECT_EQ(scroll->value(), 0);
  EXPECT_FALSE(tabs->向左滚动按钮()->isEnabled());
  tabs->向右滚动按钮()->click();
  // From the same start, one click on the arrow goes as far as one notch of the wheel.
  EXPECT_EQ(scroll->value(), after_wheel);
  // More clicks than the row should need. Once the end is reached the value must stay at the
  // maximum, however many clicks follow.
  for (int i = 0; i < 20; ++i) tabs->向右滚动按钮()->click();
  EXPECT_EQ(scroll->value(), scroll->maximum());
  EXPECT_TRUE(in_view(12));
  tabs->向左滚动按钮()->click();
  EXPECT_LT(scroll->value(), scroll->maximum());

  width_to(1280);
  EXPECT_EQ(scroll->maximum(), 0);
  EXPECT_FALSE(tabs->向左滚动按钮()->isVisible());
  EXPECT_FALSE(tabs->向右滚动按钮()->isVisible());
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(in_view(i)) << i;
}

// Not a check: a picture of the top bar with thirteen work tabs at 1000 px
// (run with --gtest_also_run_disabled_tests and VELQUA_SHOT_DIR set).
TEST(TopBar, DISABLED_ThirteenWorkTabsPicture) {
  const QString dir = qEnvironmentVariable("VELQUA_SHOT_DIR");
  // The variable is read first, so without it the test skips before any widget is made.
  if (dir.isEmpty()) GTEST_SKIP() << "VELQUA_SHOT_DIR not set";
  Recorder r;
  QWidget window;
  融合顶部栏* bar = r.build().release();
  bar->setParent(&window);
  bar->设置标签栏可见(true);
  window.resize(1000, bar->maximumHeight());
  bar->setGeometry(0, 0, 1000, bar->maximumHeight());
  window.show();
  QStringList titles;
  for (const char* name :
       {"趋势分析", "冷热分析", "遗漏分析", "图表分析", "指标统计", "胆组排序", "冷热排序",
        "遗漏排序", "数据服务状态", "开奖数据下载", "黄金分割", "计划追号", "实用工具"}) {
    titles << QString::fromUtf8(name);
    bar->top_tab_bar()->设置工作页签(titles, static_cast<int>(titles.size()) - 1);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(界面观看::准备截图(window));
  // save() creates no directories, so the one named by the variable must already exist.
  bar->grab().save(dir + QStringLiteral("/tabs-1000.png"));
}

// The thirteen fixed tabs at the 1000 px minimum and at 1280 px: every label
// whole inside its button's padding, the buttons side by side inside the bar.
// Below the minimum a label gives way to "…" and keeps its name as tooltip.
TEST(TopBar, FixedTabLabelsFitTheirTabs) {
  // Inside a window, as in the main window: a top-level bar would grow to
  // its minimum instead.
  QWidget window;
  Recorder r;
  auto bar = r.build();
  // The unique_ptr keeps the bar although the window is its parent. This works because bar is
  // declared after window: it is destroyed first and takes itself off the window's list of
  // children. In the opposite order it would be deleted twice.
  bar->setParent(&window);
  bar->设置标签栏可见(true);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  struct Case {
    int width;
    bool whole;
  };
  // At 800 px "whole" is false for all thirteen tabs, so every label must be shortened there, not
  // just the longest ones.
  for (const Case c : {Case{1000, true}, Case{1280, true}, Case{800, false}}) {
    SCOPED_TRACE(c.width);
    window.resize(c.width, 200);
    bar->setGeometry(0, 0, c.width, bar->maximumHeight());
    QCoreApplication::processEvents();
    const QWidget* tab_bar = bar->top_tab_bar();
    const QStringList& names = bar->top_tab_bar()->标签名称列表();
    int previous_right = -1;
    for (int i = 0; i < names.size(); ++i) {
      QPushButton* button = bar->tab_buttons()[i];
      const QRect rect(button->mapTo(tab_bar, QPoint(0, 0)), button->size());
      EXPECT_TRUE(tab_bar->rect().contains(rect)) << i;
      EXPECT_GT(rect.left(), previous_right) << i;
      previous_right = rect.right();
      // The room for the text comes from the style, which knows the button's border and padding;
      // the button's plain width would be too generous.
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect text_room =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), text_room.width()) << i;
      if (c.whole) {
        EXPECT_EQ(button->text(), names[i]);
      } else {
        EXPECT_NE(button->text(), names[i]);
        EXPECT_EQ(button->toolTip(), names[i]);
      }
    }
  }
}

// The title row with a draw shown, at the 1000 px minimum and at 1280 px:
// the draw's name, issue, caption and balls, the clock and the window
// buttons are whole, side by side inside the row. When the row is short the
// title gives way, elided with the whole title as tooltip.
TEST(TitleRow, DrawStaysWholeAndTheTitleGivesWay) {
  struct Case {
    int width;
    const char* lottery;
    bool title_whole;
  };
  // The long name has to fit at 1000 px at the title's expense. At 1280 px only the long name is
  // tried, being the harder case for a whole title.
  for (const Case c : {Case{1000, "波场分分彩", false}, Case{1000, "奇趣腾讯分分彩", false},
                       Case{1280, "奇趣腾讯分分彩", true}}) {
    SCOPED_TRACE(c.width);
    SCOPED_TRACE(c.lottery);
    QWidget window;  // inside a window, as in the main window
    Recorder r;
    auto bar = r.build();
    bar->setParent(&window);
    bar->设置标签栏可见(true);
    bar->numbers_widget()->更新开奖信息(QString::fromUtf8(c.lottery), QStringLiteral("12345"),
                                        QStringLiteral("202612170167"));
    bar->显示时间(QStringLiteral("18:47:35"));
    window.resize(c.width, bar->maximumHeight());
    bar->setGeometry(0, 0, c.width, bar->maximumHeight());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    QWidget* row = bar->top_bar();
    开奖号码显示区* draw = bar->numbers_widget();
    QLabel* title = bar->title_label();
    // The list must follow the row from left to right, since the loop below expects each part to
    // start after the one before it ends. A change to the order in the row needs the same change
    // here.
    QList<QWidget*> parts{bar->icon_button(), title};
    for (QPushButton* button : bar->nav_buttons()) parts << button;
    parts << draw->彩种标签() << draw->期号标签() << draw->标题标签();
    for (QLabel* ball : draw->number_labels()) parts << ball;
    // Takes every label placed directly in the row. The title and the draw's labels are listed
    // above, so they must sit deeper, or they would come up twice and fail the order check. A new
    // label added straight to the row would land here too.
    for (QLabel* label : row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      parts << label;  // the clock
    }
    parts << bar->window_buttons()->min_btn() << bar->window_buttons()->max_btn()
          << bar->window_buttons()->close_btn();
    int previous_right = -1;
    for (QWidget* part : parts) {
      const QRect rect(part->mapTo(row, QPoint(0, 0)), part->size());
      EXPECT_TRUE(row->rect().contains(rect)) << part->metaObject()->className();
      EXPECT_GT(rect.left(), previous_right) << part->metaObject()->className();
      previous_right = rect.right();
      // Buttons are checked for position only. The title is left out because it may be elided; the
      // text it then shows is measured after the loop.
      if (auto* label = qobject_cast<QLabel*>(part); label != nullptr && part != title) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << label->text().toStdString();
      }
    }
    EXPECT_EQ(draw->彩种标签()->text(), QString::fromUtf8(c.lottery));
    EXPECT_EQ(draw->期号标签()->text(), QStringLiteral("第202612170167期"));
    // Even the shortened title must fit its label, so the text is really elided and not just
    // clipped at the edge.
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());
    const QString full = QStringLiteral("VelquaAI数字分析系统");
    if (c.title_whole) {
      EXPECT_EQ(title->text(), full);
    } else {
      EXPECT_NE(title->text(), full);
      EXPECT_EQ(title->toolTip(), full);
    }
  }
}
