/*
 * Checks the indicator panes below the main chart: which ones the settings select, how they share
 * their area, what they paint and what stays cached. The fixture loads one chart of 600 bars. The
 * painting tests call the pane painter directly on a plain image and compare pixels; the others go
 * through the canvas and read its state, regions or counters.
 */
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/指标分析/画布/趋势K线画布测试数据.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace 画布测试;

class 副图 : public ::testing::Test {
 protected:
  void SetUp() override { canvas.设置数据(数字组(1, 600), "排列五", "号码遗漏", 600); }
  K线列表指针 绘图列表() { return canvas.画面().绘图K线(0); }
  // Every call starts from the same black image, so two results are equal only if the painting
  // matches pixel for pixel.
  QImage 画单个(const QString& name) {
    QImage image(400, 120, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    canvas.画面().副图绘制()._绘制单个副图指标(painter, QRectF(40, 0, 360, 120), 绘图列表(), name,
                                               std::nullopt, {});
    return image;
  }

  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  const 趋势K线画布状态& state = canvas.状态();
};

TEST_F(副图, ThePaneListFollowsTheSwitches) {
  struct Case {
    bool macd;
    const char* technical;
    bool enabled;
    QStringList expected;
  };
  // MACD comes first and has its own switch. The technical pane is added only when its name is a
  // known one and its indicator is on, so "VOL" and an empty name add nothing.
  for (const Case& c : {Case{true, "KDJ", true, {"MACD", "KDJ"}}, Case{false, "RSI", true, {"RSI"}},
                        Case{true, "KDJ", false, {"MACD"}}, Case{true, "VOL", true, {"MACD"}},
                        Case{false, "", true, {}}}) {
    canvas.修改K线参数配置([&](趋势K线参数配置& config) {
      config.MACD.启用 = c.macd;
      config.KDJ.启用 = config.RSI.启用 = c.enabled;
      config.技术副图指标 = QString::fromUtf8(c.technical);
    });
    EXPECT_EQ(当前副图指标列表(state.配置(), state.技术副图指标), c.expected) << c.technical;
    // The canvas sized the area for the same panes.
    EXPECT_EQ(canvas.图表区域列表().front().副图.size(),
              static_cast<std::size_t>(c.expected.size()))
        << c.technical;
  }
}

// Two panes share 210 px less the 10 px gap: 100 each, at 400 to 500 and 510 to 610. QRectF's
// bottom is top plus height, so the gap is exact. A single pane has no gap and keeps all 210.
TEST_F(副图, TwoPanesAreEqualAndTenPixelsApartAndOneFillsTheArea) {
  const QRectF area(8, 400, 900, 210);
  const auto two = 副图绘图区列表(area, 2, false);
  ASSERT_EQ(two.size(), 2U);
  EXPECT_DOUBLE_EQ(two[0].height(), 100);
  EXPECT_DOUBLE_EQ(two[1].top() - two[0].bottom(), 10);
  EXPECT_DOUBLE_EQ(two[1].bottom(), area.bottom());
  // The grid's scale column: the same left edge as the main plot.
  EXPECT_DOUBLE_EQ(two[0].left(), area.left() + 28);
  EXPECT_DOUBLE_EQ(two[0].width(), area.width() - 28);
  const auto one = 副图绘图区列表(area, 1, false);
  ASSERT_EQ(one.size(), 1U);
  EXPECT_DOUBLE_EQ(one[0].height(), area.height());
  EXPECT_EQ(副图内部间距(1), 0.0);
  EXPECT_EQ(当前副图高度权重列表(2), (std::vector<double>{18.0, 18.0}));
}

// The painter falls back to MACD for a name that the pane list would leave out.
TEST_F(副图, AnUnknownPaneNameDrawsMacd) {
  EXPECT_EQ(画单个(QStringLiteral("VOL")), 画单个("MACD"));
}

TEST_F(副图, ASwitchedOffIndicatorSaysSoAndMacdDrawsNothing) {
  EXPECT_EQ(副图关闭提示文本(QStringLiteral("KDJ")), QStringLiteral("KDJ 已在参数设置中关闭"));
  QImage blank(400, 120, QImage::Format_ARGB32);
  blank.fill(Qt::black);
  canvas.修改K线参数配置([](趋势K线参数配置& config) { config.MACD.启用 = false; });
  EXPECT_EQ(画单个("MACD"), blank);
  canvas.修改K线参数配置([](趋势K线参数配置& config) { config.KDJ.启用 = false; });
  // The KDJ pane differs from the blank image because the painter puts something there even when
  // the indicator is off.
  EXPECT_NE(画单个("KDJ"), blank);
}

TEST_F(副图, LinesAndBarsStayInsideTheirPane) {
  for (const char* name : {"MACD", "KDJ", "RSI", "CCI", "ADX", "BIAS"}) {
    // The image is taller than the pane, which spans rows 40 to 120, so anything drawn too far has
    // somewhere to show. Rows 37 and 123 leave 3 px for the antialiased pen.
    QImage image(400, 160, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    canvas.画面().副图绘制()._绘制单个副图指标(painter, QRectF(40, 40, 360, 80), 绘图列表(),
                                               QString::fromUtf8(name), std::nullopt, {});
    painter.end();
    // Over the plot's columns nothing lies more than a pen's width outside it.
    for (int y : {0, 10, 20, 30, 37, 123, 130, 150, 159}) {
      for (int x = 40; x < 400; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << name << y;
    }
  }
}

TEST_F(副图, PanesRecomputeNothingWhenTheCrosshairMoves) {
  for (const char* name : {"KDJ", "RSI", "CCI", "BIAS"}) {
    canvas.设置副图指标(QString::fromUtf8(name));
    canvas.设置十字光标(QPointF(300, 500));
    canvas.resize(1000, 700);
    ASSERT_TRUE(等待画面(canvas));
    QImage image(1000, 700, QImage::Format_ARGB32);
    // The first render fills the caches. The counters are then noted and compared, since they keep
    // counting across the indicators of this loop.
    canvas.render(&image);
    const long long indicators = canvas.画面().缓存统计().指标计算次数;
    const long long shapes = canvas.画面().缓存统计().几何计算次数;
    // Only the crosshair's x changes, so the second render has the same bars, size and settings as
    // the first.
    canvas.设置十字光标(QPointF(600, 500));
    canvas.render(&image);
    EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, indicators) << name;
    EXPECT_EQ(canvas.画面().缓存统计().几何计算次数, shapes) << name;
  }
}

}  // namespace
