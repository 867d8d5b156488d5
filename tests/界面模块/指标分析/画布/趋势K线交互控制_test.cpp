/*
 * Sends mouse and wheel events to a real canvas and checks the selection, focus, drag offset, zoom
 * and context menu that result. Tests with charts lay them out and render once before the first
 * mouse event, and again when the layout changes. Events are delivered synchronously, so the
 * assertions read the canvas state straight after them, while clicks and menu choices are
 * collected from its signals.
 */
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/指标分析/画布/趋势K线画布测试数据.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace 画布测试;

class 画布交互 : public ::testing::Test {
 protected:
  // The image has the canvas's size, so the cells lie where the events will point. A failed ASSERT
  // leaves only this helper. Calling it again within a test loads new data into the same canvas.
  void 加载(int 图数, int 数量, int width = 1000, int height = 600) {
    canvas.设置数据(数字组(图数, 数量), "排列五", "号码遗漏", 数量);
    canvas.resize(width, height);
    ASSERT_TRUE(等待画面(canvas));
    QImage image(width, height, QImage::Format_ARGB32);
    canvas.render(&image);  // fills the cell list the mouse searches
  }
  // `button` is the one that changed and `held` those still down afterwards: a move has no button
  // but the left one held, a release the reverse.
  void 发送(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, canvas.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
  }
  // 120 is one wheel notch; a positive delta zooms in and a negative one out.
  void 滚动(int delta) {
    const QPointF at(300, 300);
    QWheelEvent event(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &event);
  }
  // What Qt delivers for a double click.
  void 双击(QPointF at) {
    发送(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    发送(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // The second press arrives as this event, after the first press and release have already made
    // a complete click.
    发送(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    发送(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  QPoint 格中心(int index) const {
    return canvas.图表区域列表()[static_cast<std::size_t>(index)].单元.center().toPoint();
  }

  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  // Bound to the canvas's own state, so it must be declared after the canvas, and it shows every
  // later change.
  const 趋势K线画布状态& state = canvas.状态();
  std::vector<QString> clicked;
};

// The limit holds for each axis on its own: (4, -4) is about 5.7 px away and still selects, while
// (5, 0) does not.
TEST_F(画布交互, AClickWithinFourPixelsSelectsTheChartAndFivePixelsDoesNot) {
  加载(10, 300);
  QObject::connect(&canvas, &号码K线宫格图::chartClicked,
                   [this](const 图表标签& label) { clicked.push_back(label.文本()); });
  const QPoint third = 格中心(2);
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, third);
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, third + QPoint(5, 0));
  EXPECT_TRUE(clicked.empty());
  EXPECT_FALSE(state.选中图表标签.has_value());

  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, third);
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, third + QPoint(4, -4));
  EXPECT_EQ(clicked, std::vector<QString>{QStringLiteral("2")});
  EXPECT_TRUE(标签文本相同(state.选中图表标签, 图表标签(2)));
}

// On the 1000 by 600 canvas 45 percent is the point (450, 270), wherever the click was. The click
// signal comes twice, once for each half of the double click.
TEST_F(画布交互, ADoubleClickSelectsThenFocusesWithTheCrosshairAtFortyFivePercent) {
  加载(10, 300);
  QObject::connect(&canvas, &号码K线宫格图::chartClicked,
                   [this](const 图表标签& label) { clicked.push_back(label.文本()); });
  双击(格中心(4));
  EXPECT_EQ(clicked, (std::vector<QString>{QStringLiteral("4"), QStringLiteral("4")}));
  ASSERT_TRUE(state.聚焦图表标签.has_value());
  EXPECT_EQ(state.聚焦图表标签->文本(), QStringLiteral("4"));
  EXPECT_TRUE(state._十字光标启用);
  EXPECT_EQ(state._鼠标位置, QPointF(450, 270));

  // In single-chart view a double click switches the crosshair.
  ASSERT_TRUE(等待画面(canvas));
  // Focusing changed the layout, so the canvas is drawn again before the next mouse event.
  QImage image(1000, 600, QImage::Format_ARGB32);
  canvas.render(&image);
  双击(QPointF(200, 200));
  EXPECT_FALSE(state._十字光标启用);
  EXPECT_FALSE(state._鼠标位置.has_value());
  // Switching off cleared the mouse position; switching on again takes the clicked point, not the
  // 45 percent one.
  双击(QPointF(210, 220));
  EXPECT_TRUE(state._十字光标启用);
  EXPECT_EQ(state._鼠标位置, QPointF(210, 220));
}

TEST_F(画布交互, ADoubleClickOnAPlaceholderDoesNothing) {
  加载(3, 300);
  // A copy of the group is changed, not the one the canvas holds. The emptied chart keeps its
  // label and so its cell, which the double click can hit.
  auto group = std::make_shared<画布K线组>(*state.k线组);
  group->设置(图表标签(1), 彩票K线列表{});
  canvas.设置数据(group, "排列五", "号码遗漏", 300);
  ASSERT_TRUE(等待画面(canvas));
  QImage image(1000, 600, QImage::Format_ARGB32);
  canvas.render(&image);
  双击(格中心(1));
  EXPECT_FALSE(state.聚焦图表标签.has_value());
  EXPECT_FALSE(state._十字光标启用);
}

TEST_F(画布交互, DraggingMovesWholeBarsRoundingHalvesToEven) {
  // 1000 px and 400 draws in view: 2.5 px per draw.
  struct Case {
    double dx;
    int offset;
  };
  // 25 px is 10 draws. 3.75 px is 1.5 and 6.25 px is 2.5, and both round to 2, where rounding
  // halves up would give 3 for the second. -25 px would be -10 and stops at 0, the newest draw.
  for (const Case& c : {Case{25, 10}, Case{3.75, 2}, Case{6.25, 2}, Case{-25, 0}}) {
    // Loaded afresh for each case, as the expected offsets count from 0.
    加载(1, 3000);
    ASSERT_EQ(canvas.画面().显示范围()._当前显示数量(), 400);
    const QPointF start(500, 300);
    发送(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    发送(QEvent::MouseMove, start + QPointF(c.dx, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(state._显示结束偏移, c.offset) << c.dx;
    发送(QEvent::MouseButtonRelease, start + QPointF(c.dx, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(state._拖动起点.has_value());
  }
}

TEST_F(画布交互, ADragThatReturnsToItsStartCountsAsAClick) {
  加载(10, 3000);
  QObject::connect(&canvas, &号码K线宫格图::chartClicked,
                   [this](const 图表标签& label) { clicked.push_back(label.文本()); });
  const QPointF start = 格中心(0);
  发送(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // 60 px is 24 draws, far beyond the click limit. The release is judged by where the drag ends,
  // not by how far it went in between.
  发送(QEvent::MouseMove, start + QPointF(60, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_GT(state._显示结束偏移, 0);
  // 1 px is 0.4 of a draw: back at the starting offset.
  发送(QEvent::MouseMove, start + QPointF(1, 0), Qt::NoButton, Qt::LeftButton);
  发送(QEvent::MouseButtonRelease, start + QPointF(1, 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicked, std::vector<QString>{QStringLiteral("0")});
}

// One notch in takes 400 to 340, a factor of 0.85. One notch out gives 473, about 1.18 times, so
// the two are not exact inverses. At the ends 30 would become 25.5 and stays 30, and 2900 would
// pass 3400 and stops at the 3000 draws there are.
TEST_F(画布交互, TheWheelZoomsByFactorsWithinThirtyAndTheAvailableCount) {
  加载(1, 3000);
  滚动(120);
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 340);
  canvas.设置显示数量(400);
  滚动(-120);
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 473);
  canvas.设置显示数量(30);
  滚动(120);
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 30);
  canvas.设置显示数量(2900);
  滚动(-120);
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 3000);

  // With only 20 draws the two limits conflict and the lower one wins: the count becomes 30.
  加载(1, 20);
  滚动(-120);
  EXPECT_EQ(state._显示数量覆盖, 30);
}

TEST_F(画布交互, TheWheelIgnoresACanvasWithoutData) {
  canvas.设置数据(nullptr, "排列五", "号码遗漏", 0);
  滚动(120);
  EXPECT_FALSE(state._显示数量覆盖.has_value());
}

// Opens the menu with a right click and hands it to `act` while it runs.
void 右键(号码K线宫格图& canvas, QPoint at, const std::function<void(QMenu*)>& act) {
  // Queued before the press, because a menu running its own event loop holds the press until it
  // closes. The timer fires inside that loop and closes the menu. `act` gets null when no popup is
  // active and must check for it.
  QTimer::singleShot(0, [act] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    act(menu);
    if (menu) menu->close();
  });
  QTest::mousePress(&canvas, Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(&canvas, Qt::RightButton, Qt::NoModifier, at);
}

// Separators become "|", so one list comparison covers both the entries and their grouping.
QStringList 菜单项(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
  return texts;
}

// The chart the menu opened by a right click at `at` names to its
// "统计分析" entry; nothing when no menu opens.
std::optional<QString> 菜单所指图表(号码K线宫格图& canvas, QPoint at) {
  std::optional<QString> chart;
  const QMetaObject::Connection noted =
      QObject::connect(&canvas, &号码K线宫格图::chartActionTriggered,
                       [&](const QString&, const 图表标签& label) { chart = label.文本(); });
  右键(canvas, at, [](QMenu* menu) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("统计分析")) action->trigger();
    }
  });
  // The slot writes to a local variable by reference, so it must be disconnected before that
  // variable goes out of scope.
  QObject::disconnect(noted);
  return chart;
}

TEST_F(画布交互, TheChartMenuHonoursTheHiddenSetAndReportsTheChosenAction) {
  加载(10, 300);
  canvas.设置右键菜单隐藏动作({QStringLiteral("黄金分割")});
  std::vector<std::pair<QString, QString>> chosen;
  QObject::connect(&canvas, &号码K线宫格图::chartActionTriggered,
                   [&](const QString& action, const 图表标签& label) {
                     chosen.emplace_back(action, label.文本());
                   });
  QStringList texts;
  bool planDisabled = false;
  右键(canvas, 格中心(5), [&](QMenu* menu) {
    ASSERT_NE(menu, nullptr);
    texts = 菜单项(menu);
    planDisabled = !menu->actions().back()->isEnabled();
    // Index 4 counts the separator: three entries, "|" at 3, then "统计分析".
    menu->actions()[4]->trigger();
  });
  EXPECT_EQ(texts, (QStringList{"提取号码（直选）", "提取号码（组选）", "反集", "|", "统计分析",
                                "计划发布"}));
  EXPECT_TRUE(planDisabled);
  ASSERT_EQ(chosen.size(), 1U);
  EXPECT_EQ(chosen[0], std::make_pair(QStringLiteral("统计分析"), QStringLiteral("5")));
}

// The corner point (5, 5) is enough here: a single chart owns the whole canvas, bars or not. With
// chart 1 focused, the same point names chart 1 although the group has two.
TEST_F(画布交互, AOneChartGroupGetsTheMenuEvenWithoutBars) {
  auto group = std::make_shared<画布K线组>();
  group->设置(图表标签(QStringLiteral("组")), 彩票K线列表{});
  canvas.设置数据(group, "排列五", "号码遗漏", 0);
  canvas.resize(1000, 600);
  ASSERT_TRUE(等待画面(canvas));
  QImage image(1000, 600, QImage::Format_ARGB32);
  canvas.render(&image);
  const auto chart = 菜单所指图表(canvas, QPoint(5, 5));
  ASSERT_TRUE(chart.has_value());
  EXPECT_EQ(*chart, QStringLiteral("组"));

  加载(2, 300);
  canvas.设置聚焦图表标签(图表标签(1));
  EXPECT_EQ(菜单所指图表(canvas, QPoint(5, 5)), QStringLiteral("1"));
}

}  // namespace
