// Every work page, as the program builds it: a wheel over a combo or spin
// box the user has not clicked into scrolls the page around it and changes
// nothing.
#include "界面模块/冷热分析/冷热分析模块.h"
#include "界面模块/冷热排序/冷热排序模块.h"
#include "界面模块/图表分析/图表分析模块.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/基础架构/滚轮需聚焦.h"
#include "界面模块/实用工具/实用工具模块.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/指标统计/指标统计模块.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/缩水工具/缩水工具模块.h"
#include "界面模块/胆组排序/胆组排序模块.h"
#include "界面模块/脚本分析/脚本分析模块.h"
#include "界面模块/计划追号/计划追号页面注册.h"
#include "界面模块/遗漏分析/遗漏分析模块.h"
#include "界面模块/遗漏排序/omission_sorting_module.h"
#include "界面模块/随机同屏/随机同屏模块.h"
#include "界面模块/黄金分割/黄金分割模块.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace 滚轮需聚焦_页面_test {

// One notch of -120 at the middle of the widget, delivered synchronously, so value and scroll bar
// can be compared right after the call.
void wheel_down(QWidget* target) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

// The scroll area a control sits in on its page; none outside one (a list
// view's own popup is not a page).
QAbstractScrollArea* page_scroll_area(QWidget* control, QWidget* page) {
  // Climbs from the control's parent up to and including the page itself. For a page without a
  // parent the bound is null, so both conditions end the loop at the same place.
  for (QWidget* w = control->parentWidget(); w != nullptr && w != page->parentWidget();
       w = w->parentWidget()) {
    // The innermost area wins, as it is the first to be offered a wheel turn that the control lets
    // go.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
  }
  return nullptr;
}

// Combos are compared by index and spin boxes by their shown text, which works for every spin box
// type without knowing its number type.
QString value_of(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control))
    return QString::number(combo->currentIndex());
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return spin->text();
  return {};
}

// Unit and name are the two keys for the registry lookup; the function puts the page's factory
// there first.
struct PageCase {
  const char* unit;
  const char* name;
  void (*register_page)();
};

const PageCase kPages[] = {
    {"界面模块.图表分析", "图表分析", 注册图表分析页面},
    {"界面模块.冷热分析", "冷热分析", 注册冷热分析页面},
    {"界面模块.冷热排序", "冷热排序", 注册冷热排序页面},
    {"界面模块.遗漏分析", "遗漏分析", 注册遗漏分析页面},
    {"界面模块.遗漏排序", "遗漏排序", 注册遗漏排序页面},
    {"界面模块.胆组排序", "胆组排序", 注册胆组排序页面},
    {"界面模块.计划追号", "计划追号", 注册计划追号页面},
    {"界面模块.指标统计", "指标统计", 注册指标统计页面},
    {"界面模块.指标分析", "指标分析", 注册指标分析页面},
    {"界面模块.随机同屏", "随机同屏", 注册随机同屏页面},
    {"界面模块.黄金分割", "黄金分割", 注册黄金分割页面},
    {"界面模块.实用工具", "实用工具", 注册实用工具页面},
    {"界面模块.智能投注", "智能投注", 注册智能投注页面},
    {"界面模块.缩水工具", "缩水工具", 注册缩水工具页面},
    {"界面模块.脚本分析", "脚本分析", 注册脚本分析页面},
};

class WheelOnEveryPage : public ::testing::TestWithParam<PageCase> {};

// Builds one real page and sends a wheel turn to each visible combo and spin box in a scroll area,
// on the page as it opens and then tab by tab.
TEST_P(WheelOnEveryPage, AnUnfocusedControlInAScrollAreaKeepsItsValue) {
  const PageCase& c = GetParam();
  启用滚轮需聚焦();
  c.register_page();
  // The lookup gives an optional, so a page that registers under other keys fails here with its
  // name instead of crashing at the call below.
  const std::optional<页面工厂> factory =
      页面注册表::instance().查找(QString::fromUtf8(c.unit), QString::fromUtf8(c.name));
  ASSERT_TRUE(factory.has_value()) << c.name;
  std::unique_ptr<BaseModule> page((*factory)());
  ASSERT_NE(page, nullptr);
  // A fixed size gives each page the same room, so whether its areas need to scroll does not
  // depend on its own preferred size.
  page->resize(1000, 553);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  // Keeps the focus off the controls; one that has it anyway is skipped below, as it is allowed to
  // take the wheel.
  page->setFocus();

  int checked = 0;
  // Controls already tested, so that one visible under several tabs is turned and counted once.
  std::set<QWidget*> seen;
  const auto check_visible_controls = [&] {
    for (QWidget* control : page->findChildren<QWidget*>()) {
      if (qobject_cast<QComboBox*>(control) == nullptr &&
          qobject_cast<QAbstractSpinBox*>(control) == nullptr) {
        continue;
      }
      // Comes before the entry into seen: a control hidden now stays unmarked and is still tested
      // when its tab comes to the front.
      if (!control->isVisible() || !control->isEnabled() || control->hasFocus()) continue;
      QAbstractScrollArea* area = page_scroll_area(control, page.get());
      if (area == nullptr || !seen.insert(control).second) continue;
      const QString before = value_of(control);
      QScrollBar* bar = area->verticalScrollBar();
      const int scrolled_before = bar->value();
      // Read before the turn. A hidden bar, or one already at its maximum, cannot move, so
      // scrolling is only demanded where it is possible.
      const bool can_scroll = bar->isVisible() && scrolled_before < bar->maximum();
      // The wheel usually lands on a spin box's editor.
      QWidget* target = control;
      // A combo that cannot be edited has no line edit, so the turn then goes to the control
      // itself.
      if (auto* editor = control->findChild<QLineEdit*>();
          editor != nullptr && editor->isVisible()) {
        target = editor;
      }
      wheel_down(target);
      EXPECT_EQ(value_of(control), before) << c.name << ": " << control->metaObject()->className()
                                           << " " << control->objectName().toStdString();
      if (can_scroll) {
        EXPECT_GT(bar->value(), scrolled_before)
            << c.name << ": the page did not scroll under " << control->metaObject()->className();
        // Put back so that the next control in the same area starts from the same position and the
        // bar does not run to its end.
        bar->setValue(scrolled_before);
      }
      ++checked;
    }
  };
  check_visible_controls();
  // Every tab of the page in turn: a control on a tab not in front is checked there.
  for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      // A tab widget that is itself hidden is passed over, as its controls would not be visible
      // either.
      if (!tabs->isVisible() || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      // Lets the tab change take effect in layout and visibility before the controls are looked
      // at.
      QApplication::processEvents();
      check_visible_controls();
    }
  }
  // Recorded and not asserted: a page without a matching control passes with a count of 0, and the
  // number shows it in the report.
  RecordProperty("checked_controls", checked);
}

// gtest allows only ASCII letters, digits and underscores in these names, so the index is used
// instead of the Chinese page name, for example page0 for 图表分析.
INSTANTIATE_TEST_SUITE_P(Pages, WheelOnEveryPage, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           return "page" + std::to_string(info.index);
                         });

}  // namespace 滚轮需聚焦_页面_test
