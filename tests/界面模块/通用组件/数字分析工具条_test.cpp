#include "界面模块/通用组件/数字分析工具条.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A page styled as the hot/cold and omission pages are.
struct 工具条页面 {
  QWidget page;
  数字分析工具条 bar;
  QMap<int, QPushButton*> positions;

  工具条页面() {
    page.setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式());
    auto* layout = new QVBoxLayout(&page);
    bar = 创建数字分析工具条(&page, {30, 50, 100, 300, 500}, {QStringLiteral("按号码排序")});
    layout->addWidget(bar.框);
    重建位置分段按钮(bar.位置区, positions,
                     {QStringLiteral("万位"), QStringLiteral("千位"), QStringLiteral("百位")},
                     [] {});
    page.resize(1400, 200);
    page.show();
    QApplication::processEvents();
  }
};

}  // namespace

TEST(DigitAnalysisToolbar, PresetButtonsShowTheirWholeNumber) {
  工具条页面 p;
  for (QPushButton* button : p.bar.期数预设按钮列表) {
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
  }
}

// The checked position is drawn on the primary colour; a transparent
// background on the container used to override it, leaving dark text on dark.
TEST(DigitAnalysisToolbar, CheckedPositionIsFilledWithThePrimaryColour) {
  工具条页面 p;
  QPushButton* checked = p.positions.value(0);
  ASSERT_NE(checked, nullptr);
  ASSERT_TRUE(checked->isChecked());
  const QImage image = checked->grab().toImage();
  const QColor centre = image.pixelColor(4, image.height() / 2);
  EXPECT_EQ(centre.name(), 主题配置::主色);
  const QColor unchecked = p.positions.value(1)->grab().toImage().pixelColor(4, image.height() / 2);
  EXPECT_NE(unchecked.name(), 主题配置::主色);
}
