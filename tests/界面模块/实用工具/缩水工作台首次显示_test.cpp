// The shrinkage workbench's first shows as a user meets them, in a window
// styled as the main window: the GUI thread's longest turns. Measurements
// run by hand, not checks.
#include "support/界面心跳.h"
#include "大底号码文本.h"
#include "界面模块/主题配置.h"
#include "界面模块/实用工具/condition_widgets.h"
#include "界面模块/实用工具/实用工具模块.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace 缩水工作台首次显示_test {

struct 窗口 {
  QWidget window;
  实用工具模块* page = nullptr;
  explicit 窗口(QSize size) {
    window.setStyleSheet(主题配置::全局样式());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(&window);
    layout->addWidget(stack);
    page = BaseModule::create<实用工具模块>();
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    window.resize(size);
    window.show();
  }
};

}  // namespace 缩水工作台首次显示_test

using namespace 缩水工作台首次显示_test;

// Run with --gtest_also_run_disabled_tests, in an optimised build (rounds:
// VELQUA_ROUNDS, each a fresh page in a fresh window): the switch to 五星缩水, the first show of
// each of its condition tabs, and a paste of 30,000 numbers into a 大底 box and into 大底集合 A.
TEST(缩水工作台首次显示, DISABLED_五星切换页签首次显示与大底粘贴的界面线程耗时) {
  QApplication::clipboard()->setText(三万注大底());
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    for (int round = 0; round < 界面心跳::轮数(); ++round) {
      窗口 host(size);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
      界面心跳::记录().等待(300);
      UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
      std::cout << size.width() << "x" << size.height() << " round " << round << "\n";
      {
        界面心跳::记录 five;
        ui.star_buttons().at(5)->click();
        std::cout << "  五星 switch: " << five.等待(1000) << "\n";
      }
      QTabWidget* tabs = ui.condition_tabs();
      for (int tab = 1; tab < tabs->count(); ++tab) {
        界面心跳::记录 shown;
        tabs->setCurrentIndex(tab);
        std::cout << "  first show of " << tabs->tabText(tab).toStdString() << ": "
                  << shown.等待(600) << "\n";
      }
      tabs->setCurrentIndex(tabs->count() - 2);
      界面心跳::记录().等待(100);
      {
        界面心跳::记录 paste;
        ui.registry().big_condition_panels.front()->paste_button()->click();
        std::cout << "  paste 30000 into 大底号码1: " << paste.等待(1000) << "\n";
      }
      tabs->setCurrentIndex(tabs->count() - 1);
      界面心跳::记录().等待(100);
      {
        界面心跳::记录 paste;
        ui.registry().big_set_input_buttons.at(QStringLiteral("a")).paste->click();
        std::cout << "  paste 30000 into 大底集合A: " << paste.等待(1000) << "\n";
      }
      EXPECT_EQ(ui.registry().big_set_a->blockCount(), 30000);
    }
  }
}
