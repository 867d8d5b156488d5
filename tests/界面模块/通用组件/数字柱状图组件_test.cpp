/*
 * Checks a bar chart mostly through its computed layout, so geometry is compared as numbers
 * without painting. The data set on the chart fixes the scale, and the layout for a given
 * rectangle then yields the plot area, grid labels, bars and reference line. Bar colours, the
 * paint path and the direction of the analysis panel are covered too.
 */
#include "界面模块/通用组件/数字柱状图组件.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QBoxLayout>
#include <QFrame>
#include <QImage>

#include <gtest/gtest.h>

namespace {

std::vector<柱状图项> 十项(double value) {
  std::vector<柱状图项> items;
  for (int i = 0; i < 10; ++i) items.push_back({QString::number(i), value, {}});
  return items;
}

}  // namespace

TEST(DigitBarChart, ZeroValuesScaleToOnePointTwelve) {
  DigitBarChart chart;
  chart.设置数据(十项(0.0), QStringLiteral("冷热"), QStringLiteral("次"));
  const 柱状图布局 layout = chart.计算布局(QRectF(0, 0, 800, 300));
  // With all values at 0 the top of the scale is taken as 1, then raised by 12%.
  EXPECT_DOUBLE_EQ(layout.刻度最大值, 1.12);
  // Six labels at fifths of 1.12: 0, 0.224, 0.448, 0.672, 0.896 and 1.12 round to 0, 0, 0, 1, 1,
  // 1.
  EXPECT_EQ(layout.网格标签, (std::vector<QString>{"0", "0", "0", "1", "1", "1"}));
  EXPECT_FALSE(layout.辅助线高度.has_value());
  ASSERT_EQ(layout.柱列表.size(), 10u);
  for (const auto& bar : layout.柱列表) {
    EXPECT_EQ(bar.矩形.height(), 0.0);
    EXPECT_EQ(bar.数值文本, QStringLiteral("0次"));
  }
  EXPECT_EQ(layout.图表区, QRectF(46, 60, 800 - 18 - 18 - 28 - 10, 300 - 18 - 16 - 42 - 34));
}

TEST(DigitBarChart, ReferenceLineAndBarGeometry) {
  DigitBarChart chart;
  auto items = 十项(5.0);
  items[2].数值 = 10.0;
  chart.设置数据(items, QStringLiteral("冷热"), {}, 20.0);
  const 柱状图布局 layout = chart.计算布局(QRectF(0, 0, 800, 300));
  const QRectF& area = layout.图表区;
  // The reference value 20 exceeds the tallest bar, 10, so it sets the scale.
  EXPECT_DOUBLE_EQ(layout.刻度最大值, 20.0 * 1.12);
  ASSERT_TRUE(layout.辅助线高度.has_value());
  EXPECT_NEAR(area.bottom() - *layout.辅助线高度, area.height() / 1.12, 1e-9);
  // Ten bars have eleven gaps: the area is 726 wide, so a gap is 8.712 and a bar about 63.02.
  const double gap = std::max(7.0, area.width() * 0.012);
  const double width = (area.width() - gap * 11) / 10;
  EXPECT_NEAR(layout.柱列表[2].矩形.left(), area.left() + gap + 2 * (width + gap), 1e-9);
  EXPECT_NEAR(layout.柱列表[2].矩形.height(), area.height() * 10 / 22.4, 1e-9);
  EXPECT_EQ(layout.柱列表[2].矩形.bottom(), area.bottom());

  // A reference value of 0 means no line.
  chart.设置数据(items, QStringLiteral("冷热"), {}, 0.0);
  EXPECT_FALSE(chart.计算布局(QRectF(0, 0, 800, 300)).辅助线高度.has_value());
  // Too narrow: bars keep a width of 16.
  for (const auto& bar : chart.计算布局(QRectF(0, 0, 200, 300)).柱列表) {
    // The area is 126 wide and the gaps take 77, which would leave 4.9 for a bar.
    EXPECT_EQ(bar.矩形.width(), 16.0);
  }
}

TEST(DigitBarChart, StateColoursAndPositionFallback) {
  // 明显偏热 contains 偏热 yet has its own colour, so the longer phrase has to win.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("偏热"), 主题配置::警告色},     {QStringLiteral("明显偏冷"), "#6f7dff"},
      {QStringLiteral("明显偏热"), 主题配置::错误色}, {QStringLiteral("刚开出"), 主题配置::成功色},
      {QStringLiteral("过高风险"), 主题配置::错误色}, {QStringLiteral("其他"), "#8fd14f"},
  };
  for (const auto& [state, colour] : cases) {
    EXPECT_EQ(DigitBarChart::状态颜色(state, 3), colour) << state.toStdString();
  }
  // Without a state the position picks the colour, and 13 gives the same one as 3.
  EXPECT_EQ(DigitBarChart::状态颜色({}, 13), QStringLiteral("#8fd14f"));
  DigitBarChart chart;
  chart.设置数据({{QString(), 2.0, {}}}, QStringLiteral("t"));
  // An empty caption falls back to the bar's position.
  EXPECT_EQ(chart.计算布局(QRectF(0, 0, 400, 300)).柱列表[0].号码文本, QStringLiteral("0"));
}

TEST(DigitBarChart, DefaultsAndPainting) {
  DigitBarChart chart;
  EXPECT_EQ(chart.objectName(), QStringLiteral("analysisPanel"));
  EXPECT_EQ(chart.minimumHeight(), 260);
  EXPECT_EQ(chart.标题(), QStringLiteral("数字分析"));
  EXPECT_EQ(chart.空数据文本(), QStringLiteral("暂无可分析数据"));
  chart.resize(600, 300);
  QImage image(chart.size(), QImage::Format_ARGB32);
  chart.render(&image);  // empty
  chart.设置数据(十项(3.0), QStringLiteral("t"), {}, 4.0);
  chart.render(&image);
  EXPECT_FALSE(image.isNull());
}

TEST(DigitAnalysisWidgets, PanelDirection) {
  QWidget parent;
  const std::pair<QString, QBoxLayout::Direction> cases[] = {
      {QStringLiteral("横向"), QBoxLayout::LeftToRight},
      {QStringLiteral("竖向"), QBoxLayout::TopToBottom},
      {QStringLiteral("斜向"), QBoxLayout::TopToBottom},
  };
  // An unknown direction falls back to vertical.
  for (const auto& [direction, expected] : cases) {
    auto [panel, layout] = 数字分析组件::创建面板(&parent, direction);
    EXPECT_EQ(panel->objectName(), QStringLiteral("analysisPanel"));
    EXPECT_EQ(layout->direction(), expected);
  }
}
