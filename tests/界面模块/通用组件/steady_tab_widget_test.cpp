#include "界面模块/通用组件/steady_tab_widget.h"

#include "support/已投递事件.h"
#include "support/重绘计数.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace steady_tab_widget_test_文件 {

// A window holding a tab widget of two tabs, the first a column of labels.
template <typename Tabs>
struct 页签窗口 {
  QWidget window;
  Tabs* tabs = new Tabs(&window);
  QLabel* label = nullptr;

  页签窗口() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(tabs);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    label = new QLabel(QStringLiteral("短"), page);
    column->addWidget(label);
    column->addStretch(1);
    tabs->addTab(page, QStringLiteral("一"));
    tabs->addTab(new QWidget, QStringLiteral("二"));
    window.resize(420, 300);
    window.show();
  }
};

}  // namespace steady_tab_widget_test_文件

using namespace steady_tab_widget_test_文件;

// A page's part that changes size sends a layout request up to the tab
// widget: with its bar and pages where they were, it paints only the part.
TEST(SteadyTabWidget, 页面内尺寸变化不整块重绘) {
  页签窗口<SteadyTabWidget> shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  ASSERT_TRUE(已投递事件::运行至空());
  重绘计数 whole(*shown.tabs);
  shown.label->setText(QStringLiteral("长得多的一行说明文字"));
  ASSERT_TRUE(已投递事件::运行至空());
  EXPECT_EQ(whole.整块次数(), 0);
}

// Where the places do change, or the pages ask for more room, it lays out
// as QTabWidget does: the same bar and page places, and the window hears of
// the larger minimum.
TEST(SteadyTabWidget, 位置变化时与QTabWidget排得一样) {
  页签窗口<SteadyTabWidget> steady;
  页签窗口<QTabWidget> plain;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&steady.window));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.window));
  const auto same = [&](const char* step) {
    ASSERT_TRUE(已投递事件::运行至空());
    SCOPED_TRACE(step);
    EXPECT_EQ(steady.tabs->tabBar()->geometry(), plain.tabs->tabBar()->geometry());
    EXPECT_EQ(steady.tabs->currentWidget()->geometry(), plain.tabs->currentWidget()->geometry());
    EXPECT_EQ(steady.tabs->currentWidget()->parentWidget()->geometry(),
              plain.tabs->currentWidget()->parentWidget()->geometry());
    EXPECT_EQ(steady.window.minimumSizeHint(), plain.window.minimumSizeHint());
  };
  same("shown");
  const QRect bar = steady.tabs->tabBar()->geometry();
  for (auto* tabs : {static_cast<QTabWidget*>(steady.tabs), plain.tabs})
    tabs->setTabText(1, QStringLiteral("一个长得多的页签名称"));
  same("a longer tab");
  EXPECT_NE(steady.tabs->tabBar()->geometry(), bar);
  for (QLabel* label : {steady.label, plain.label}) label->setMinimumHeight(520);
  same("a taller part");
  EXPECT_GE(steady.window.minimumSizeHint().height(), 520);
  steady.tabs->setDocumentMode(true);
  plain.tabs->setDocumentMode(true);
  same("document mode");
}
