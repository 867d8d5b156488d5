#include "界面模块/指标分析/页面/趋势图形模式控制.h"

#include "界面模块/主题配置.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace 趋势图形模式控制测试_文件 {

// Where the button's text goes once the style's padding and border are off.
QRect 文字区域(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

}  // namespace 趋势图形模式控制测试_文件

using namespace 趋势图形模式控制测试_文件;

// The vertical "K线图" and "遗漏图" buttons in a window styled as the main
// window, at both window sizes: each glyph has its whole width and the three
// lines their height (the window's button padding used to leave 8 px).
TEST(趋势图形模式按钮, 竖排文字在窗口样式下不被挤压) {
  测试开奖库 store(QStringLiteral("trend_mode_buttons"));
  QWidget window;
  window.setStyleSheet(主题配置::全局样式());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = BaseModule::create<指标分析模块>(nullptr, 测试趋势页依赖(store.查询服务()));
  layout->addWidget(page);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const QSize size : {QSize(1000, 700 - 35 - 76 - 36), QSize(1280, 800 - 35 - 76 - 36)}) {
    SCOPED_TRACE(size.width());
    window.resize(size);
    QApplication::processEvents();
    for (QPushButton* button :
         {page->图形工作区().图形模式().K线图按钮(), page->图形工作区().图形模式().遗漏图按钮()}) {
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->isVisible());
      const QRect text = 文字区域(button);
      const QFontMetrics metrics(button->font());
      int widest = 0;
      for (const QString& line : button->text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
      }
      EXPECT_GE(text.width(), widest) << button->text().toStdString();
      EXPECT_GE(text.height(), 3 * metrics.height()) << button->text().toStdString();
    }
  }
  page->cleanup();
}
