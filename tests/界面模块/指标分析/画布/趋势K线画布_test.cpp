#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/指标分析/画布/趋势K线画布测试数据.h"

#include "数据模块/彩票K线生成器.h"
#include "界面模块/主题配置.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace 画布测试;

QImage 渲染(号码K线宫格图& canvas, int width = 1248, int height = 700) {
  canvas.resize(width, height);
  EXPECT_TRUE(等待画面(canvas));
  QImage image(width, height, QImage::Format_ARGB32);
  canvas.render(&image);
  return image;
}

// The canvas's charts painted straight from its state on this thread, every
// series and shape computed on the way: what a prepared paint must match.
QImage 直接绘制(号码K线宫格图& canvas) {
  auto copy = canvas.状态().绘制副本();
  趋势K线画面 scene(*copy);
  QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  scene.绘制(painter, canvas.size(),
             {canvas.palette().color(canvas.foregroundRole()),
              canvas.palette().brush(canvas.backgroundRole()), canvas.font()});
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QImage 立即渲染(号码K线宫格图& canvas) {
  QImage image(canvas.size(), QImage::Format_ARGB32);
  canvas.render(&image);
  return image;
}

std::shared_ptr<画布K线组> 种子组(int 图数, int 数量, unsigned seed) {
  auto group = std::make_shared<画布K线组>();
  for (int i = 0; i < 图数; ++i)
    group->设置(图表标签(i), 遗漏K线(数量, seed + static_cast<unsigned>(i)));
  return group;
}

// The cells of the grid at a canvas size.
std::vector<QRectF> 单元格(号码K线宫格图& canvas, int width, int height) {
  canvas.resize(width, height);
  std::vector<QRectF> cells;
  for (const auto& area : canvas.图表区域列表()) cells.push_back(area.单元);
  return cells;
}

class 画布 : public ::testing::Test {
 protected:
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  趋势K线画布状态& state = canvas.状态();
};

TEST_F(画布, GridCellsFollowTheLayoutTable) {
  struct Case {
    int charts;
    int cells;
    double width;
    double height;
  };
  for (const Case& c : {Case{0, 10, 1000 / 5.0, 600 / 2.0}, Case{12, 10, 200, 300},
                        Case{7, 7, 250, 300}, Case{9, 9, 1000 / 3.0, 200}, Case{1, 1, 1000, 600}}) {
    canvas.设置数据(数字组(c.charts, 40), "排列五", "号码遗漏", 40);
    const auto cells = 单元格(canvas, 1000, 600);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.cells)) << c.charts;
    EXPECT_DOUBLE_EQ(cells.back().width(), c.width) << c.charts;
    EXPECT_DOUBLE_EQ(cells.back().height(), c.height) << c.charts;
  }
  // Seven charts: the last of the two rows of four stays empty.
  canvas.设置数据(数字组(7, 40), "排列五", "号码遗漏", 40);
  const auto cells = 单元格(canvas, 1000, 600);
  EXPECT_EQ(cells[6].topLeft(), QPointF(500, 300));
  EXPECT_EQ(计算等分行列(0), std::make_pair(1, 1));
  EXPECT_EQ(计算等分行列(6), std::make_pair(2, 3));
}

TEST_F(画布, TheWindowCountsDrawsPerAggregationStepAndNeverFallsBelowThirty) {
  canvas.设置数据(数字组(2, 5000), "排列五", "号码遗漏", 5000);
  canvas.设置K线聚合期数(3);
  EXPECT_EQ(canvas._当前显示数量(), 1200);
  const auto window = canvas.显示窗口(0);
  EXPECT_EQ(window.size(), 1200);
  EXPECT_EQ(canvas.绘图K线(0)->size(), 400U);

  canvas.设置K线聚合期数(1);
  canvas.设置数据(数字组(1, 20), "排列五", "号码遗漏", 20);
  EXPECT_EQ(canvas._当前显示数量(), 30);
  EXPECT_EQ(canvas.显示窗口(0).size(), 20);
}

TEST_F(画布, AggregationDropsAZoomAndADataSetKeepsIt) {
  canvas.设置数据(数字组(1, 3000), "排列五", "号码遗漏", 3000);
  state._显示数量覆盖 = 900;
  canvas.设置数据(数字组(1, 3000), "排列五", "号码遗漏", 3000);
  EXPECT_EQ(canvas._当前显示数量(), 900);
  canvas.设置K线聚合期数(2);
  EXPECT_EQ(canvas._当前显示数量(), 800);
}

TEST_F(画布, TheMomentumStartsAtZeroAtTheFirstDrawOfEveryView) {
  canvas.设置数据(数字组(1, 1000), "排列五", "号码遗漏", 1000);
  canvas.设置理论周期映射({{0, 10.0}});
  const auto newest = canvas.绘图K线(0);
  state._显示结束偏移 = 10;
  const auto window = canvas.显示窗口(0);
  EXPECT_EQ(window.终点, 990);
  const auto dragged = canvas.绘图K线(0);
  EXPECT_EQ(dragged->front().open, 0.0);
  EXPECT_EQ(newest->front().open, 0.0);
  // The same draw sits at another level once the walk starts elsewhere.
  const auto expected = 彩票K线生成器().生成理论周期动能K线列表(
      彩票K线列表(window.片段().begin(), window.片段().end()), 10.0);
  EXPECT_EQ(*dragged, expected);
}

TEST_F(画布, PointerToBarRoundsHalvesToTheEvenBar) {
  const QRectF plot(100, 50, 500, 300);
  struct Case {
    double x;
    int index;
  };
  for (const Case& c :
       {Case{112.5, 2}, Case{122.5, 4}, Case{60, 0}, Case{700, 100}, Case{117.5, 4}}) {
    EXPECT_EQ(鼠标所在K线索引(QPointF(c.x, 60), plot, 101), c.index) << c.x;
  }
  EXPECT_FALSE(鼠标所在K线索引(QPointF(1, 1), QRectF(0, 0, 0, 10), 5));
}

TEST_F(画布, TheDataBoxKeepsToTheTopRightAndIsCutToItsCell) {
  EXPECT_EQ(数据浮窗矩形(QRectF(0, 0, 760, 560), 132, 106), QRectF(622, 34, 132, 106));
  const QRectF small = 数据浮窗矩形(QRectF(0, 0, 200, 100), 118, 88);
  EXPECT_DOUBLE_EQ(small.height(), 60);
  EXPECT_DOUBLE_EQ(small.top(), 34);
}

TEST_F(画布, DataBoxOfAMergedBarNamesItsNewestDraw) {
  canvas.设置数据(数字组(1, 300), "排列五", "号码遗漏", 300);
  canvas.设置K线聚合期数(3);
  const auto bars = canvas.绘图K线(0);
  const K线窗口 drawn{bars, 0, 0, static_cast<int>(bars->size())};
  const QStringList lines = 生成数据浮窗文本(1, drawn);
  const auto& raw = *state.图表K线(0);
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], QStringLiteral("期号：") + raw[5].issue);
  EXPECT_EQ(lines[1], QStringLiteral("开奖号：") + raw[5].numbers);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("开：")));
  EXPECT_TRUE(生成数据浮窗文本(static_cast<int>(bars->size()), drawn).isEmpty());
}

TEST_F(画布, MainReadoutShowsTheFirstEnabledLineAndDashesBeforeItsWindow) {
  canvas.设置数据(数字组(1, 60), "排列五", "号码遗漏", 60);
  const auto closes = std::make_shared<const std::vector<double>>(std::vector<double>(40, 1.5));
  canvas.设置主图均线指标("ma");
  state.可改配置().BOLL.启用 = false;
  const int firstPeriod = [&] {
    for (const auto& line : state.配置().MA均线列表) {
      if (line.启用) return line.周期;
    }
    return 0;
  }();
  ASSERT_GT(firstPeriod, 1);
  EXPECT_EQ(生成主图指标摘要内容(state, closes, 0), QStringLiteral("MA%1:--").arg(firstPeriod));
  EXPECT_EQ(生成主图指标摘要内容(state, closes, 39), QStringLiteral("MA%1:1.50").arg(firstPeriod));
  for (auto& line : state.可改配置().MA均线列表) line.启用 = false;
  EXPECT_TRUE(生成主图指标摘要内容(state, closes, 39).isEmpty());
  canvas.设置主图均线指标("BBI");
  auto& bbi = state.可改配置().BBI;
  bbi.周期1 = 3;
  bbi.周期2 = 6;
  bbi.周期3 = 12;
  bbi.周期4 = 24;
  EXPECT_EQ(生成主图指标摘要内容(state, closes, 39), QStringLiteral("BBI(3,6,12,24):1.50"));
}

TEST_F(画布, TheoryCycleOfAListComesFromItsChartOrFromItsHits) {
  auto frequency = 遗漏K线(20, 1, 10, QStringLiteral("号码频率"));
  for (std::size_t i = 0; i < frequency.size(); ++i)
    frequency[i].value = frequency[i].close = i % 4 == 0;
  auto omission = 遗漏K线(20, 1);
  for (std::size_t i = 0; i < omission.size(); ++i)
    omission[i].value = omission[i].close = i % 5 == 0 ? 0 : 1;
  EXPECT_DOUBLE_EQ(图表理论周期(state, std::span<const 彩票K线>(frequency)), 4.0);
  EXPECT_DOUBLE_EQ(图表理论周期(state, std::span<const 彩票K线>(omission)), 5.0);
  auto group = std::make_shared<画布K线组>();
  group->设置(3, omission);
  canvas.设置完整数据上下文(group, "排列五", "号码遗漏", 20, {{3, 7.5}}, "", {});
  const auto& held = *state.图表K线(3);
  EXPECT_DOUBLE_EQ(图表理论周期(state, std::span<const 彩票K线>(held).subspan(4, 6)), 7.5);
  EXPECT_TRUE(K线列表包含片段(omission, std::span<const 彩票K线>(omission).subspan(2, 3)));
  EXPECT_FALSE(K线列表包含片段(omission, {}));
}

TEST_F(画布, TitleObjectTextsFollowTheTitleRules) {
  struct Case {
    图表标签 label;
    画布图表口径 scope;
    QString text;
  };
  const auto 口径 = [](auto fill) {
    画布图表口径 scope;
    fill(scope);
    return scope;
  };
  const std::vector<Case> cases{
      {"3反集", 口径([](auto& c) {
         c.子标签 = "3反集";
         c.对象类型 = "反集";
       }),
       "反集:3"},
      {"120注号码包", {}, "号码包:120注号码包"},
      {7, {}, "胆码:7"},
      {"35", {}, "号码包:35"},
      {"大小", {}, "条件:大小"},
      {"大", 口径([](auto& c) {
         c.分类名称 = "大";
         c.分类标签 = "大";
       }),
       "条件:大"},
      {"x", 口径([](auto& c) {
         c.分类名称 = "形态";
         c.子标签 = "组三";
       }),
       "形态:组三"},
      {"p", 口径([](auto& c) {
         c.条件包条件 = nlohmann::ordered_json::array({1});
         c.子标签 = "A";
       }),
       "条件包:A"},
      {"g", 口径([](auto& c) {
         c.号码集合 = {1, 2};
         c.显示对象类型 = " 组合 ";
         c.显示标签 = " 12 ";
       }),
       "组合:12"},
      {"k", 口径([](auto& c) { c.号码包列表 = {"01"}; }), "号码包:k"},
      {"z", 口径([](auto& c) { c.子标签 = "0"; }), "胆码:0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(生成标题对象文本(c.label, c.scope), c.text) << c.text.toStdString();
  }
}

TEST_F(画布, TitleCycleTextIsInfiniteMissingOrEstimated) {
  auto lines = 遗漏K线(12, 1);
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i].value = lines[i].close = i % 4 == 0 ? 0 : 1;
  auto group = std::make_shared<画布K线组>();
  group->设置(1, lines);
  group->设置(2, 彩票K线列表{});
  group->设置(3, lines);
  canvas.设置完整数据上下文(group, "排列五", "号码遗漏", 12,
                            {{3, std::numeric_limits<double>::infinity()}}, "万位", {{1, 10}});
  EXPECT_TRUE(canvas.图表标题文本(1).contains("理论周期:4.000"));
  EXPECT_TRUE(canvas.图表标题文本(2).contains("理论周期:--"));
  EXPECT_TRUE(canvas.图表标题文本(3).contains("理论周期:无穷"));
  EXPECT_EQ(canvas.图表标题文本(1),
            "频率K线  单期  位置:万位\n胆码:1  注数:10  理论周期:4.000  当前遗漏:3期");
}

TEST_F(画布, EmptyGroupShowsTenPlaceholderTitles) {
  EXPECT_EQ(canvas.图表标题文本(0),
            "频率K线  单期  位置:--\n胆码:0  注数:--  理论周期:--  当前遗漏:0期");
  EXPECT_EQ(单元格(canvas, 1000, 600).size(), 10U);
}

TEST_F(画布, ARecommendedChartIsTaggedAndOnlyHighlightedAmongOthers) {
  canvas.设置完整数据上下文(数字组(1, 80), "排列五", "号码遗漏", 80, {}, "", {}, 图表标签("0"));
  EXPECT_TRUE(canvas.图表标题文本(0).contains("  [VelquaAI推荐]"));
  QImage alone = 渲染(canvas);
  EXPECT_NE(alone.pixelColor(2, 350), QColor("#ffd166"));

  canvas.设置完整数据上下文(数字组(2, 80), "排列五", "号码遗漏", 80, {}, "", {}, 图表标签("1"));
  QImage pair = 渲染(canvas);
  EXPECT_EQ(pair.pixelColor(624 + 3, 350), QColor("#ffd166"));  // the bar down the left edge
  EXPECT_NE(pair.pixelColor(3, 350), QColor("#ffd166"));
}

TEST_F(画布, SelectionIgnoresUnknownLabelsAndFocusFallsBackToTheGrid) {
  canvas.设置数据(数字组(3, 40), "排列五", "号码遗漏", 40);
  canvas.设置选中图表标签(图表标签(1));
  canvas.设置选中图表标签(图表标签(9));
  EXPECT_EQ(state.选中图表标签, 图表标签(1));
  state.聚焦图表标签 = 图表标签(2);
  EXPECT_EQ(单元格(canvas, 800, 600).size(), 1U);
  canvas.设置数据(数字组(2, 40), "排列五", "号码遗漏", 40);
  EXPECT_FALSE(state.聚焦图表标签);
  EXPECT_EQ(单元格(canvas, 800, 600).size(), 2U);
  EXPECT_EQ(state.选中图表标签, 图表标签(1));
}

TEST_F(画布, ARepaintWithUnchangedDataComputesNothing) {
  for (const 趋势图形模式 mode : {趋势图形模式::K线图, 趋势图形模式::遗漏图}) {
    canvas.设置显示模式(mode);
    canvas.设置数据(数字组(10, 10000), "排列五", "号码遗漏", 10000);
    渲染(canvas);
    const long long indicators = canvas.缓存统计().指标计算次数;
    const long long texts = canvas.缓存统计().读数文本计算次数;
    const long long shapes = canvas.缓存统计().几何计算次数;
    渲染(canvas);
    EXPECT_EQ(canvas.缓存统计().指标计算次数, indicators) << 趋势图形模式文字(mode).toStdString();
    EXPECT_EQ(canvas.缓存统计().读数文本计算次数, texts) << 趋势图形模式文字(mode).toStdString();
    EXPECT_EQ(canvas.缓存统计().几何计算次数, shapes) << 趋势图形模式文字(mode).toStdString();
  }
}

TEST_F(画布, ARefreshWithTheSameDrawsComputesNothing) {
  canvas.设置完整数据上下文(数字组(10, 3000), "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(3));
  渲染(canvas);
  const long long indicators = canvas.缓存统计().指标计算次数;
  const long long texts = canvas.缓存统计().读数文本计算次数;
  const long long shapes = canvas.缓存统计().几何计算次数;
  // A fresh group with equal content, as a new-draw check without news brings.
  canvas.设置完整数据上下文(数字组(10, 3000), "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(3));
  渲染(canvas);
  EXPECT_EQ(canvas.缓存统计().指标计算次数, indicators);
  EXPECT_EQ(canvas.缓存统计().读数文本计算次数, texts);
  EXPECT_EQ(canvas.缓存统计().几何计算次数, shapes);

  // One new draw: the charts are computed again.
  auto changed = 数字组(10, 3000);
  changed->设置(图表标签(4), 遗漏K线(3001, 104));
  canvas.设置完整数据上下文(changed, "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(3));
  渲染(canvas);
  EXPECT_GT(canvas.缓存统计().指标计算次数, indicators);
  // A new recommendation changes the titles only.
  const long long afterChange = canvas.缓存统计().指标计算次数;
  canvas.设置完整数据上下文(changed, "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(5));
  渲染(canvas);
  EXPECT_EQ(canvas.缓存统计().指标计算次数, afterChange);
  EXPECT_GT(canvas.缓存统计().读数文本计算次数, texts);
}

TEST_F(画布, DraggingBackAndForthOverTenChartsFindsBothViewsAgain) {
  canvas.设置数据(数字组(10, 3000), "排列五", "号码遗漏", 3000);
  for (int offset : {0, 3}) {
    state._显示结束偏移 = offset;
    渲染(canvas);
  }
  const long long indicators = canvas.缓存统计().指标计算次数;
  const long long shapes = canvas.缓存统计().几何计算次数;
  for (int offset : {0, 3, 0}) {
    state._显示结束偏移 = offset;
    渲染(canvas);
  }
  EXPECT_EQ(canvas.缓存统计().指标计算次数, indicators);
  EXPECT_EQ(canvas.缓存统计().几何计算次数, shapes);
}

TEST_F(画布, ACrosshairMoveInSingleViewOnlyAddsTheNewReadouts) {
  canvas.设置数据(数字组(1, 2000), "排列五", "号码遗漏", 2000);
  state._十字光标启用 = true;
  state._鼠标位置 = QPointF(500, 300);
  渲染(canvas);
  const long long indicators = canvas.缓存统计().指标计算次数;
  state._鼠标位置 = QPointF(520, 300);
  渲染(canvas);
  EXPECT_EQ(canvas.缓存统计().指标计算次数, indicators);
}

TEST_F(画布, KLineAxisAlwaysHoldsZeroAndWidensAFlatRange) {
  canvas.设置理论周期映射({{1, 10.0}, {3, 0.5}});
  using R = std::pair<double, double>;
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(1), 0, 0), R(-10, 10));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(2), 0, 0), R(-2, 2));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(3), 0, 0), R(-1, 1));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(2), 0, 50), R(-4, 54));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(2), -3, 2), R(-4, 3));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(2), std::nan(""), 2), R(-1, 1));
}

TEST_F(画布, ScaleTextsDropTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c :
       {Case{123.4, "123"}, Case{12.0, "12"}, Case{12.25, "12.2"}, Case{3.10, "3.1"},
        Case{0.0, "0"}, Case{-0.004, "-0"}, Case{39.5, "39.5"}, Case{-4, "-4"}}) {
    EXPECT_EQ(格式化刻度值(c.value), QString::fromUtf8(c.text)) << c.value;
  }
}

TEST_F(画布, OmissionDotsThinOutOnANarrowPlot) {
  std::vector<double> values(400, 3.0);
  values[7] = 0.0;
  values[100] = 9.0;
  const auto dots = 计算遗漏图重要圆点索引列表(values, 6);
  EXPECT_EQ(dots.front(), 0);
  EXPECT_NE(std::find(dots.begin(), dots.end(), 7), dots.end());
  EXPECT_NE(std::find(dots.begin(), dots.end(), 100), dots.end());
  EXPECT_EQ(dots.back(), 399);
  EXPECT_EQ(std::find(dots.begin(), dots.end(), 5), dots.end());
  const auto labels = 计算遗漏图底部开奖索引列表(120, 10);
  EXPECT_EQ(labels, (std::vector<int>{0, 12, 24, 36, 48, 60, 72, 84, 96, 108, 119}));
}

TEST_F(画布, OmissionTitleCountsTheStatisticsWindow) {
  state.可改配置().K线图.最大统计期数 = 3000;
  canvas.设置显示模式(趋势图形模式::遗漏图);
  canvas.设置数据(数字组(1, 5000), "排列五", "号码遗漏", 5000);
  // The newest 120 draws of a statistics window of the newest 3000.
  const auto window = canvas.显示窗口(0);
  EXPECT_EQ(window.size(), 120);
  EXPECT_EQ(window.终点, 5000);
  const QString title = canvas.图表标题文本(0);
  EXPECT_TRUE(title.startsWith("【号码遗漏0】 遗漏图(统计:3000  显示:120  平均:"))
      << title.toStdString();
}

TEST_F(画布, OneStatisticsDrawLeavesOnlyTheBackground) {
  state.可改配置().K线图.最大统计期数 = 1;
  canvas.设置显示模式(趋势图形模式::遗漏图);
  canvas.设置数据(数字组(1, 50), "排列五", "号码遗漏", 50);
  const QImage image = 渲染(canvas, 800, 600);
  EXPECT_EQ(image.pixelColor(400, 300), QColor(主题配置::背景色));
}

TEST_F(画布, ShortChartsShowThePlaceholderInBothModes) {
  auto group = std::make_shared<画布K线组>();
  group->设置(0, 遗漏K线(1));
  group->设置(1, 遗漏K线(1));
  for (const 趋势图形模式 mode : {趋势图形模式::K线图, 趋势图形模式::遗漏图}) {
    canvas.设置显示模式(mode);
    canvas.设置数据(group, "排列五", "号码遗漏", 1);
    const QImage image = 渲染(canvas);
    // Grey placeholder text somewhere in the middle of the first cell.
    bool grey = false;
    for (int x = 250; x < 374 && !grey; ++x) {
      for (int y = 330; y < 370 && !grey; ++y) grey = image.pixelColor(x, y) == QColor("#6f7f8f");
    }
    EXPECT_TRUE(grey) << 趋势图形模式文字(mode).toStdString();
  }
}

}  // namespace

namespace {

// Ten charts of 10000 bars take tens of milliseconds to free: the canvas
// hands the lists it lets go of, and their cached shapes, to the pool.
TEST_F(画布, ReplacedListsAreFreedOffTheGuiThread) {
  std::atomic<QThread*> freed{nullptr};
  canvas.设置数据(std::shared_ptr<const 画布K线组>(new 画布K线组(*数字组(2, 40)),
                                                   [&freed](const 画布K线组* group) {
                                                     freed = QThread::currentThread();
                                                     delete group;
                                                   }),
                  "排列五", "号码遗漏", 40);
  渲染(canvas);  // the caches now hold the lists too
  canvas.设置数据(数字组(3, 40), "排列五", "号码遗漏", 40);
  ASSERT_TRUE(QTest::qWaitFor([&] { return freed.load() != nullptr; }, 10000));
  EXPECT_NE(freed.load(), QThread::currentThread());
}

// Four charts of 2000 draws, all shown: more than a paint computes at once.
TEST_F(画布, NewDataKeepsThePreviousFrameUntilPreparedAndThenOnlyDraws) {
  state._显示数量覆盖 = 2000;
  canvas.设置数据(数字组(4, 2000), "排列五", "号码遗漏", 2000);
  const QImage before = 渲染(canvas);
  canvas.设置数据(种子组(4, 2000, 500), "排列五", "号码遗漏", 2000);
  EXPECT_FALSE(canvas.画面已就绪());
  EXPECT_EQ(立即渲染(canvas), before);  // neither blank nor half computed

  QSignalSpy prepared(&canvas, &NumberKLineGridChart::prepared);
  const long long indicators = canvas.缓存统计().指标计算次数;
  ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.画面已就绪(); }, 60000));
  EXPECT_EQ(prepared.count(), 1);
  EXPECT_GT(canvas.缓存统计().指标计算次数, indicators);  // counted when the caches arrived
  const long long computed = canvas.缓存统计().指标计算次数;
  const long long shapes = canvas.缓存统计().几何计算次数;
  const QImage after = 立即渲染(canvas);
  EXPECT_EQ(canvas.缓存统计().指标计算次数, computed);
  EXPECT_EQ(canvas.缓存统计().几何计算次数, shapes);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, 直接绘制(canvas));
}

TEST_F(画布, AFirstDataSetShowsTheBareBackgroundUntilPrepared) {
  state._显示数量覆盖 = 2000;
  canvas.设置数据(数字组(4, 2000), "排列五", "号码遗漏", 2000);
  canvas.resize(800, 600);
  QImage background(800, 600, QImage::Format_ARGB32);
  background.fill(QColor(state.配置().K线图.底色));
  EXPECT_EQ(立即渲染(canvas), background);
  ASSERT_TRUE(等待画面(canvas));
  EXPECT_NE(立即渲染(canvas), background);
}

// A change while a view is being prepared makes that preparation stale: its
// caches are dropped and the canvas ends as one that saw only the change.
TEST_F(画布, AChangeWhilePreparingDropsTheStaleResult) {
  struct Case {
    const char* name;
    std::function<void(号码K线宫格图&)> change;
  };
  const auto newData = [](号码K线宫格图& c) {
    c.设置数据(种子组(4, 2000, 900), "排列五", "号码遗漏", 2000);
  };
  const auto newSettings = [](号码K线宫格图& c) {
    auto config = 默认配置();
    config->BOLL.周期 += 3;
    config->MACD.快线周期 += 2;
    c.设置K线参数配置(config);
  };
  for (const Case& c : {Case{"new data", newData}, Case{"new settings", newSettings}}) {
    号码K线宫格图 changed{nullptr, false, 默认配置()};
    号码K线宫格图 alone{nullptr, false, 默认配置()};
    for (号码K线宫格图* one : {&changed, &alone}) {
      one->resize(1248, 700);
      one->状态()._显示数量覆盖 = 2000;
      one->设置数据(数字组(4, 2000), "排列五", "号码遗漏", 2000);
    }
    changed.预备画面();
    c.change(changed);
    c.change(alone);
    ASSERT_TRUE(等待画面(changed)) << c.name;
    ASSERT_TRUE(等待画面(alone)) << c.name;
    EXPECT_EQ(changed.缓存统计().指标条目数, alone.缓存统计().指标条目数) << c.name;
    EXPECT_EQ(changed.缓存统计().几何条目数, alone.缓存统计().几何条目数) << c.name;
    EXPECT_EQ(立即渲染(changed), 直接绘制(changed)) << c.name;
  }
}

TEST_F(画布, SmallViewsOfPaintedDataComputeAtOnceAndLargeOnesArePrepared) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool ready;
  };
  const std::vector<Case> cases = {
      {"pan", [&] { state._显示结束偏移 = 3; }, true},
      {"focus", [&] { state.聚焦图表标签 = 图表标签(2); }, true},
      {"back to the grid", [&] { canvas.清除图表聚焦(); }, true},
      {"all draws", [&] { state._显示数量覆盖 = 3000; }, false},
      {"default zoom", [&] { state._显示数量覆盖.reset(); }, true},
      {"wider MA", [&] { canvas.设置主图均线指标("MA"); }, true},
      {"new data", [&] { canvas.设置数据(种子组(10, 3000, 40), "排列五", "号码遗漏", 3000); },
       false},
  };
  canvas.设置数据(数字组(10, 3000), "排列五", "号码遗漏", 3000);
  渲染(canvas);
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(canvas.画面已就绪(), c.ready) << c.name;
    渲染(canvas);
    EXPECT_EQ(立即渲染(canvas), 直接绘制(canvas)) << c.name;
  }
}

// The texts the canvas's charts paint, as its paint draws them.
std::unique_ptr<文字记录设备> 绘制文字(号码K线宫格图& canvas) {
  auto device = std::make_unique<文字记录设备>(canvas.size());
  auto copy = canvas.状态().绘制副本();
  趋势K线画面 scene(*copy);
  QPainter painter(device.get());
  scene.绘制(painter, canvas.size(),
             {canvas.palette().color(canvas.foregroundRole()),
              canvas.palette().brush(canvas.backgroundRole()), canvas.font()});
  return device;
}

QString 两位(const std::optional<double>& value) {
  return 趋势K线读数显示Mixin::_格式化数值(value);
}

// The newest-draw summary of a chart: its newest draw, momentum and cycle,
// then the newest main and sub-chart readouts, painted below the fixed
// readout inside the plot; the sub-chart part follows the chosen indicator.
TEST(画布读数, TheNewestDrawSummaryIsPaintedWithTheChosenSubChartReadout) {
  号码K线宫格图 canvas{nullptr, true, 默认配置()};
  auto group = std::make_shared<画布K线组>();
  group->设置(图表标签(3), 遗漏K线(200, 11));
  canvas.设置完整数据上下文(group, "排列五", "号码遗漏", 200, {{图表标签(3), 10.0}}, "万位", {});
  canvas.resize(1900, 700);
  canvas.设置主图均线指标("MA");
  const auto& newest = group->查找(图表标签(3))->back();
  const auto bars = canvas.绘图K线(图表标签(3));
  ASSERT_TRUE(bars && !bars->empty());
  auto& indicators = canvas.指标计算();
  const auto closes = indicators._获取收盘价列表(bars);
  const long long last = static_cast<long long>(bars->size()) - 1;
  const auto& config = canvas.状态().配置();
  const auto macd = indicators._计算MACD(closes, config.MACD.快线周期, config.MACD.慢线周期,
                                         config.MACD.信号周期);

  const QString head =
      QStringLiteral("期号:%1  号码:%2  原始:%3  收:%4  周期:10.000  动能:+9.000/-1")
          .arg(newest.issue, newest.numbers, 两位(newest.close), 两位(bars->back().close));
  const QString macdText = QStringLiteral("MACD DIF:%1 DEA:%2 BAR:%3")
                               .arg(两位(std::get<0>(*macd)[last]), 两位(std::get<1>(*macd)[last]),
                                    两位(std::get<2>(*macd)[last]));
  struct Case {
    const char* indicator;
    QString fragment;
  };
  const auto rsi = [&](int period) { return 两位((*indicators._计算RSI(closes, period))[last]); };
  const auto bias = [&](int period) { return 两位((*indicators._计算BIAS(closes, period))[last]); };
  const auto kdj = indicators._计算KDJ(bars);
  const auto adx = indicators._计算ADX(bars, config.ADX.周期);
  const std::vector<Case> cases = {
      {"ADX", QStringLiteral("ADX:%1 Up:%2 Dn:%3")
                  .arg(两位(std::get<0>(*adx)[last]), 两位(std::get<1>(*adx)[last]),
                       两位(std::get<2>(*adx)[last]))},
      {"KDJ", QStringLiteral("KDJ K:%1 D:%2 J:%3")
                  .arg(两位(std::get<0>(*kdj)[last]), 两位(std::get<1>(*kdj)[last]),
                       两位(std::get<2>(*kdj)[last]))},
      {"RSI", QStringLiteral("RSI %1/%2/%3")
                  .arg(rsi(config.RSI.周期1), rsi(config.RSI.周期2), rsi(config.RSI.周期3))},
      {"CCI", QStringLiteral("CCI:") + 两位((*indicators._计算CCI(bars, config.CCI.周期))[last])},
      {"BIAS",
       QStringLiteral("BIAS %1/%2/%3")
           .arg(bias(config.BIAS.短周期), bias(config.BIAS.中周期), bias(config.BIAS.长周期))},
  };
  for (const Case& c : cases) {
    canvas.设置副图指标(c.indicator);
    const auto texts = 绘制文字(canvas);
    const auto summary = texts->查找(QStringLiteral("期号:"));
    ASSERT_TRUE(summary) << c.indicator;
    EXPECT_TRUE(summary->文本.startsWith(head)) << summary->文本.toStdString();
    EXPECT_TRUE(summary->文本.contains(QStringLiteral("  MA"))) << summary->文本.toStdString();
    EXPECT_TRUE(summary->文本.contains(QStringLiteral("  BOLL中:")));
    EXPECT_TRUE(
        summary->文本.endsWith(QStringLiteral("  ") + macdText + QStringLiteral("  ") + c.fragment))
        << c.indicator << ": " << summary->文本.toStdString();
    // Inside the main plot, below its fixed readout line.
    const auto areas = canvas.图表区域列表();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_TRUE(areas[0].主图.contains(summary->位置)) << c.indicator;
    const QRegularExpression fixedReadout(QStringLiteral("^MA\\d+:"));
    const auto fixed = std::ranges::find_if(
        texts->文字列表(), [&](const auto& t) { return fixedReadout.match(t.文本).hasMatch(); });
    ASSERT_NE(fixed, texts->文字列表().end());
    EXPECT_GT(summary->位置.y(), fixed->位置.y());
  }
}

// A cycle longer than the draws shown says the sample is short; the
// omission chart paints no summary of momentum.
TEST(画布读数, ACycleLongerThanTheWindowSaysTheSampleIsShort) {
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  auto group = std::make_shared<画布K线组>();
  group->设置(图表标签(0), 遗漏K线(40, 5));
  group->设置(图表标签(1), 遗漏K线(40, 6));
  canvas.设置完整数据上下文(group, "排列五", "号码遗漏", 40,
                            {{图表标签(0), 50.0}, {图表标签(1), 2.0}}, "万位", {});
  canvas.resize(1900, 700);
  const auto texts = 绘制文字(canvas);
  std::vector<QString> summaries;
  for (const auto& t : texts->文字列表())
    if (t.文本.startsWith(QStringLiteral("期号:"))) summaries.push_back(t.文本);
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_TRUE(summaries[0].contains(QStringLiteral("周期:50.000  动能:+49.000/-1  样本不足")))
      << summaries[0].toStdString();
  EXPECT_FALSE(summaries[1].contains(QStringLiteral("样本不足"))) << summaries[1].toStdString();

  canvas.设置显示模式(趋势图形模式::遗漏图);
  EXPECT_FALSE(绘制文字(canvas)->查找(QStringLiteral("期号:")));
}

// Ten charts need two rows of cells that keep a 60 px plot and 42 px per
// pane; the canvas asks for that height, and at it every cell has them.
TEST(画布最小高度, TenChartsAskForTheHeightThatKeepsThePlotAndPaneFloors) {
  struct Case {
    const char* name;
    bool macd;
    bool adx;
    int height;  // the least canvas height for two rows
    int panes;
  };
  // Title band 46 + bottom 2 + plot 60, then gap 14 and 42 per pane (+10
  // between two panes).
  for (const Case& c :
       {Case{"MACD+ADX", true, true, 2 * 216, 2}, Case{"MACD", true, false, 2 * 164, 1},
        Case{"none", false, false, 2 * 108, 0}}) {
    SCOPED_TRACE(c.name);
    auto config = 默认配置();
    config->MACD.启用 = c.macd;
    config->ADX.启用 = c.adx;
    号码K线宫格图 canvas{nullptr, false, config};
    canvas.setMinimumSize(0, 0);
    canvas.设置K线参数配置(config);
    canvas.设置数据(数字组(10, 300), "排列五", "号码遗漏", 300);
    EXPECT_EQ(canvas.minimumSizeHint().height(), c.height);
    for (const int height : {c.height, c.height + 150}) {
      canvas.resize(960, height);
      const auto areas = canvas.图表区域列表();
      ASSERT_EQ(areas.size(), 10u);
      for (const auto& area : areas) {
        EXPECT_GE(area.主图.height(), 60.0 - 1e-9) << height;
        ASSERT_EQ(area.副图.size(), static_cast<std::size_t>(c.panes));
        for (const QRectF& pane : area.副图) {
          EXPECT_GE(pane.height(), 42.0 - 1e-9) << height;
          EXPECT_TRUE(area.单元.contains(pane)) << height;
        }
      }
    }
  }
  // One chart needs one row; the omission chart 180 px per row.
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  canvas.设置数据(数字组(3, 300), "排列五", "号码遗漏", 300);
  EXPECT_EQ(canvas.minimumSizeHint().height(), 216);
  canvas.设置显示模式(趋势图形模式::遗漏图);
  EXPECT_EQ(canvas.minimumSizeHint().height(), 180);
  canvas.设置数据(数字组(10, 300), "排列五", "号码遗漏", 300);
  EXPECT_EQ(canvas.minimumSizeHint().height(), 360);
}

// The readouts of the ten-chart grid at 1280×800 sit on a backing of the
// chart's ground: no coloured line or candle runs through their letters.
TEST(画布读数, ReadoutsOfTheGridStandOnTheirOwnGround) {
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  canvas.设置数据(数字组(10, 300), "排列五", "号码遗漏", 300);
  const QImage image = 渲染(canvas, 1248, 2 * 216);
  const auto texts = 绘制文字(canvas);
  QFont font(主题配置::字体族);
  font.setPointSize(7);
  const QFontMetricsF metrics(font);
  int checked = 0;
  for (const auto& t : texts->文字列表()) {
    if (!t.文本.startsWith(QStringLiteral("MACD(")) && !t.文本.startsWith(QStringLiteral("ADX(")))
      continue;
    const QRectF box(t.位置.x(), t.位置.y() - metrics.ascent(), metrics.horizontalAdvance(t.文本),
                     metrics.ascent());
    for (int y = static_cast<int>(std::ceil(box.top())) + 1; y < box.bottom() - 1; ++y) {
      for (int x = static_cast<int>(std::ceil(box.left())) + 1; x < box.right() - 1; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        const int spread = std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                           std::min({pixel.red(), pixel.green(), pixel.blue()});
        ASSERT_LE(spread, 30) << t.文本.toStdString() << " at " << x << "," << y;
      }
    }
    ++checked;
  }
  EXPECT_EQ(checked, 20);
}

// A new draw sets the same mode again and then the new data: the zoom and
// the user's view survive it; a real mode change, a new aggregation and new
// settings put the view back to the default.
TEST_F(画布, ANewDrawKeepsTheZoomAndOnlyARealChangeDropsIt) {
  const auto refresh = [&](int draws) {
    canvas.设置显示模式(趋势图形模式::K线图);
    canvas.设置完整数据上下文(数字组(10, draws), "排列五", "号码遗漏", draws, {}, "万位", {});
  };
  refresh(3000);
  state._显示数量覆盖 = 900;
  refresh(3001);
  EXPECT_EQ(canvas._当前显示数量(), 900);
  refresh(3002);
  EXPECT_EQ(canvas._当前显示数量(), 900);

  canvas.设置显示模式(趋势图形模式::遗漏图);
  EXPECT_FALSE(state._显示数量覆盖.has_value());
  state._显示数量覆盖 = 200;
  canvas.设置K线参数配置(默认配置());
  EXPECT_FALSE(state._显示数量覆盖.has_value());
  state._显示数量覆盖 = 200;
  canvas.设置K线聚合期数(2);
  EXPECT_FALSE(state._显示数量覆盖.has_value());
}

TEST(按像素列精简折线, KeepsTheFirstExtremesAndLastPointOfEachColumn) {
  struct Case {
    QPolygonF line;
    QPolygonF drawn;
  };
  const QPolygonF sparse{{0, 1}, {1.5, 2}, {3, 0}, {4.2, 5}};
  const std::vector<Case> cases = {
      // Column 0 holds five points, column 1 one, column 2 two.
      {{{0.1, 5}, {0.3, 1}, {0.5, 9}, {0.7, 4}, {0.9, 6}, {1.5, 3}, {2.2, 7}, {2.8, 2}},
       {{0.1, 5}, {0.3, 1}, {0.5, 9}, {0.9, 6}, {1.5, 3}, {2.2, 7}, {2.8, 2}}},
      // The greatest y comes before the least; a flat column keeps its ends.
      {{{0.0, 4}, {0.2, 8}, {0.4, 6}, {0.6, 0}, {1.0, 3}, {1.1, 3}, {1.2, 3}},
       {{0.0, 4}, {0.2, 8}, {0.6, 0}, {1.0, 3}, {1.2, 3}}},
      {sparse, sparse},
      {{{0, 1}, {0.5, 2}}, {{0, 1}, {0.5, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(按像素列精简折线(c.line), c.drawn) << c.line.size();
}

}  // namespace
