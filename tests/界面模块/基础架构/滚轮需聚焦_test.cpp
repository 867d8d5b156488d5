/*
 * Checks that a wheel turn over a combo or spin box without focus scrolls the surrounding page and
 * leaves the value alone, while a focused control, or one outside a scroll area, takes the wheel
 * itself. Page builds a small window with both kinds of place, kControls says how to reach and
 * read each control, and wheel_down sends the event straight to a widget. Focus decides the
 * result, so the tests set it before each turn.
 */
#include "界面模块/基础架构/滚轮需聚焦.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace 滚轮需聚焦_test {

// Sends one notch downwards: -120 is the standard angle step of a wheel. sendEvent works
// synchronously, so the effect can be checked on the next line.
void wheel_down(QWidget* target) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

// A tall scrolling page with one control of each kind, and one control
// outside any scroll area.
struct Page {
  QWidget window;
  QScrollArea* area = nullptr;
  QComboBox* combo = nullptr;
  QSpinBox* spin = nullptr;
  QDoubleSpinBox* money = nullptr;
  QComboBox* outside = nullptr;

  Page() {
    启用滚轮需聚焦();
    auto* layout = new QVBoxLayout(&window);
    outside = new QComboBox(&window);
    // The current index starts at 0, so one notch down that gets through shows as index 1.
    outside->addItems({"甲", "乙", "丙"});
    layout->addWidget(outside);
    area = new QScrollArea(&window);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    combo = new QComboBox(content);
    combo->addItems({"中挂倍投", "目标命中倍投", "层进推波"});
    spin = new QSpinBox(content);
    spin->setRange(0, 100);
    money = new QDoubleSpinBox(content);
    money->setRange(0, 1000);
    column->addWidget(combo);
    column->addWidget(spin);
    column->addWidget(money);
    // 2000 pixels of space in a 300 pixel window make sure that the scroll bar has somewhere to
    // go.
    column->addSpacing(2000);
    area->setWidget(content);
    layout->addWidget(area);
    window.resize(300, 300);
    window.show();
  }
};

// Holds functions instead of widgets, because a new Page is built for each case and its widgets do
// not exist yet when the table is made.
struct Control {
  const char* name;
  std::function<QWidget*(Page&)> widget;
  std::function<double(Page&)> value;
};

const Control kControls[] = {
    {"combo", [](Page& p) { return p.combo; }, [](Page& p) { return p.combo->currentIndex(); }},
    {"spin", [](Page& p) { return p.spin; }, [](Page& p) { return p.spin->value(); }},
    // The wheel usually lands on a spin box's editor.
    {"spin editor", [](Page& p) { return p.money->findChild<QLineEdit*>(); },
     [](Page& p) { return p.money->value(); }},
};

TEST(WheelNeedsFocus, OverAnUnfocusedControlTheWheelScrollsThePageAndChangesNothing) {
  for (const Control& control : kControls) {
    SCOPED_TRACE(control.name);
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
    // Puts the focus on the window itself, since Qt may have given it to one of the controls.
    page.window.setFocus();
    QWidget* target = control.widget(page);
    ASSERT_NE(target, nullptr);
    const double before = control.value(page);
    wheel_down(target);
    EXPECT_EQ(control.value(page), before);
    // The bar starts at 0, so any higher value means that the turn was passed on to the scroll
    // area.
    EXPECT_GT(page.area->verticalScrollBar()->value(), 0);
  }
}

TEST(WheelNeedsFocus, AFocusedControlOrOneOutsideAScrollAreaTakesTheWheel) {
  Page page;
  page.window.activateWindow();
  // A widget only gets keyboard focus in an active window, so activation comes before setFocus on
  // the combo.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
  // The wheel gives such a control no focus; a click or the tab key does.
  EXPECT_EQ(page.combo->focusPolicy(), Qt::StrongFocus);
  page.combo->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.combo->hasFocus(); }, 2000));
  wheel_down(page.combo);
  // Index 0 became 1 and the bar stayed at 0: the combo used the turn up and the page did not move
  // as well.
  EXPECT_EQ(page.combo->currentIndex(), 1);
  EXPECT_EQ(page.area->verticalScrollBar()->value(), 0);

  // With the focus taken away from the controls, the outer combo reacts only because no scroll
  // area surrounds it.
  page.window.setFocus();
  wheel_down(page.outside);
  EXPECT_EQ(page.outside->currentIndex(), 1);
}

TEST(WheelNeedsFocus, InstallingTwiceKeepsOneFilter) {
  启用滚轮需聚焦();
  启用滚轮需聚焦();
  int filters = 0;
  // The filter is found as a direct child of the application object by its object name; a second
  // installation would show up as a count of 2.
  for (QObject* child : qApp->children()) {
    if (child->objectName() == QStringLiteral("velqua.wheelNeedsFocus")) ++filters;
  }
  EXPECT_EQ(filters, 1);
}

}  // namespace 滚轮需聚焦_test
