/*
 * Tests the canvas from its data to its pixels: grid layout, the window of visible draws, titles,
 * readouts, axis ranges, and what a repaint computes again. A test sets data and settings on the
 * canvas and then reads the resulting view, or paints it into an image and looks at single pixels.
 * Painting first waits until the view is prepared, so the counters read afterwards include that
 * work. The cache tests compare those counters before and after a second paint. Most other tests
 * use small, seeded or hand-made series whose results can be worked out by hand.
 */
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/指标分析/画布/趋势K线画布测试夹具.h"

namespace {

using namespace 画布测试;

TEST_F(画布, GridCellsFollowTheLayoutTable) {
  struct Case {
    int charts;
    int cells;
    double width;
    double height;
  };
  // No charts still give ten placeholder cells, and twelve charts are cut to ten, both as five
  // columns by two rows. Nine charts make three by three, so a cell is a third of 1000 wide and
  // 200 high.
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
  // The seventh cell is the third in the second row: two widths of 250 across and one height of
  // 300 down.
  EXPECT_EQ(cells[6].topLeft(), QPointF(500, 300));
  EXPECT_EQ(计算等分行列(0), std::make_pair(1, 1));
  EXPECT_EQ(计算等分行列(6), std::make_pair(2, 3));
}

TEST_F(画布, TheWindowCountsDrawsPerAggregationStepAndNeverFallsBelowThirty) {
  canvas.设置数据(数字组(2, 5000), "排列五", "号码遗漏", 5000);
  canvas.设置K线聚合期数(3);
  // The default is 400 bars, so a step of 3 draws per bar shows 400 × 3 = 1200 draws.
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 1200);
  const auto window = canvas.画面().显示窗口(0);
  EXPECT_EQ(window.size(), 1200);
  EXPECT_EQ(canvas.画面().绘图K线(0)->size(), 400U);

  canvas.设置K线聚合期数(1);
  canvas.设置数据(数字组(1, 20), "排列五", "号码遗漏", 20);
  // The display count stops at 30 even with 20 draws loaded, while the window itself covers only
  // the draws that exist.
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 30);
  EXPECT_EQ(canvas.画面().显示窗口(0).size(), 20);
}

TEST_F(画布, AggregationDropsAZoomAndADataSetKeepsIt) {
  canvas.设置数据(数字组(1, 3000), "排列五", "号码遗漏", 3000);
  canvas.设置显示数量(900);
  canvas.设置数据(数字组(1, 3000), "排列五", "号码遗漏", 3000);
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 900);
  canvas.设置K线聚合期数(2);
  // The zoom to 900 is gone and the default is back: 400 bars of 2 draws each.
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 800);
}

TEST_F(画布, TheMomentumStartsAtZeroAtTheFirstDrawOfEveryView) {
  canvas.设置数据(数字组(1, 1000), "排列五", "号码遗漏", 1000);
  canvas.设置理论周期映射({{0, 10.0}});
  const auto newest = canvas.画面().绘图K线(0);
  // Moves the end of the view back 10 draws, from 1000 to 990, so another draw becomes the first
  // one shown.
  canvas.设置显示结束偏移(10);
  const auto window = canvas.画面().显示窗口(0);
  EXPECT_EQ(window.终点, 990);
  const auto dragged = canvas.画面().绘图K线(0);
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
  // With 101 bars over 500 pixels, neighbours are 5 apart. 112.5 is 12.5 past the left edge, or
  // 2.5 bars, and rounds to 2, while 117.5 is 3.5 bars and rounds to 4. Positions outside the plot
  // are clamped to the first or last bar.
  for (const Case& c :
       {Case{112.5, 2}, Case{122.5, 4}, Case{60, 0}, Case{700, 100}, Case{117.5, 4}}) {
    EXPECT_EQ(鼠标所在K线索引(QPointF(c.x, 60), plot, 101), c.index) << c.x;
  }
  // A plot without width has no bar to point at, so no index is returned.
  EXPECT_FALSE(鼠标所在K线索引(QPointF(1, 1), QRectF(0, 0, 0, 10), 5));
}

TEST_F(画布, TheDataBoxKeepsToTheTopRightAndIsCutToItsCell) {
  // The box keeps 6 pixels to the right edge, 760 - 132 - 6 = 622, and starts 34 below the top.
  EXPECT_EQ(数据浮窗矩形(QRectF(0, 0, 760, 560), 132, 106), QRectF(622, 34, 132, 106));
  const QRectF small = 数据浮窗矩形(QRectF(0, 0, 200, 100), 118, 88);
  // Of the 100 pixels, 34 go above and 6 below, which leaves 60 for a box that asked for 88.
  EXPECT_DOUBLE_EQ(small.height(), 60);
  EXPECT_DOUBLE_EQ(small.top(), 34);
}

TEST_F(画布, DataBoxOfAMergedBarNamesItsNewestDraw) {
  canvas.设置数据(数字组(1, 300), "排列五", "号码遗漏", 300);
  canvas.设置K线聚合期数(3);
  const auto bars = canvas.画面().绘图K线(0);
  const K线窗口 drawn{bars, 0, 0, static_cast<int>(bars->size())};
  const QStringList lines = 生成数据浮窗文本(1, drawn);
  const auto& raw = *state.图表K线(0);
  ASSERT_EQ(lines.size(), 6);
  // Bar 1 merges draws 3, 4 and 5, and the box names the last of them.
  EXPECT_EQ(lines[0], QStringLiteral("期号：") + raw[5].issue);
  EXPECT_EQ(lines[1], QStringLiteral("开奖号：") + raw[5].numbers);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("开：")));
  // An index one past the last bar gives no lines at all.
  EXPECT_TRUE(生成数据浮窗文本(static_cast<int>(bars->size()), drawn).isEmpty());
}

TEST_F(画布, MainReadoutShowsTheFirstEnabledLineAndDashesBeforeItsWindow) {
  canvas.设置数据(数字组(1, 60), "排列五", "号码遗漏", 60);
  const auto closes = std::make_shared<const std::vector<double>>(std::vector<double>(40, 1.5));
  canvas.设置主图均线指标("ma");
  // Switched off so that the readout holds nothing but the moving average.
  canvas.修改K线参数配置([](趋势K线参数配置& config) { config.BOLL.启用 = false; });
  // Looks the period up in the settings, so the expected text does not depend on which default
  // line is enabled first.
  const int firstPeriod = [&] {
    for (const auto& line : state.配置().MA均线列表) {
      if (line.启用) return line.周期;
    }
    return 0;
  }();
  ASSERT_GT(firstPeriod, 1);
  // One close cannot fill a window of more than one draw, hence the dashes.
  EXPECT_EQ(生成主图指标摘要内容(state, closes, 0), QStringLiteral("MA%1:--").arg(firstPeriod));
  EXPECT_EQ(生成主图指标摘要内容(state, closes, 39), QStringLiteral("MA%1:1.50").arg(firstPeriod));
  canvas.修改K线参数配置([](趋势K线参数配置& config) {
    for (auto& line : config.MA均线列表) line.启用 = false;
  });
  EXPECT_TRUE(生成主图指标摘要内容(state, closes, 39).isEmpty());
  canvas.设置主图均线指标("BBI");
  canvas.修改K线参数配置([](趋势K线参数配置& config) {
    config.BBI.周期1 = 3;
    config.BBI.周期2 = 6;
    config.BBI.周期3 = 12;
    config.BBI.周期4 = 24;
  });
  EXPECT_EQ(生成主图指标摘要内容(state, closes, 39), QStringLiteral("BBI(3,6,12,24):1.50"));
}

TEST_F(画布, TheoryCycleOfAListComesFromItsChartOrFromItsHits) {
  auto frequency = 遗漏K线(20, 1, 10, QStringLiteral("号码频率"));
  // What counts as a hit depends on the metric: 1 for a frequency, 0 for an omission. Here 5 hits
  // in 20 draws give a cycle of 4, and below 4 hits give 5.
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
  // A piece taken from the chart's own list is traced back to chart 3, so the 7.5 set for it is
  // used instead of an estimate.
  EXPECT_DOUBLE_EQ(图表理论周期(state, std::span<const 彩票K线>(held).subspan(4, 6)), 7.5);
  EXPECT_TRUE(K线列表包含片段(omission, std::span<const 彩票K线>(omission).subspan(2, 3)));
  // An empty piece belongs to no list.
  EXPECT_FALSE(K线列表包含片段(omission, {}));
}

TEST_F(画布, TitleObjectTextsFollowTheTitleRules) {
  struct Case {
    图表标签 label;
    画布图表口径 scope;
    QString text;
  };
  // Lets each row below set only the fields it needs on a default scope.
  const auto 口径 = [](auto fill) {
    画布图表口径 scope;
    fill(scope);
    return scope;
  };
  // Rows with a default scope are judged by the label alone: a single digit is 胆码, several digits
  // or a package name are 号码包, and other text is 条件.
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
  // Hits at 0, 4 and 8 give 12 / 3 = 4 draws per hit. After the last hit come draws 9 to 11, so
  // the title counts an omission of 3 although the last value is only 1.
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i].value = lines[i].close = i % 4 == 0 ? 0 : 1;
  auto group = std::make_shared<画布K线组>();
  group->设置(1, lines);
  group->设置(2, 彩票K线列表{});
  group->设置(3, lines);
  // Chart 3 holds the same bars as chart 1, but the cycle set for it wins over the estimate and is
  // shown as infinite.
  canvas.设置完整数据上下文(group, "排列五", "号码遗漏", 12,
                            {{3, std::numeric_limits<double>::infinity()}}, "万位", {{1, 10}});
  EXPECT_TRUE(canvas.画面().图表标题文本(1).contains("理论周期:4.000"));
  EXPECT_TRUE(canvas.画面().图表标题文本(2).contains("理论周期:--"));
  EXPECT_TRUE(canvas.画面().图表标题文本(3).contains("理论周期:无穷"));
  EXPECT_EQ(canvas.画面().图表标题文本(1),
            "频率K线  单期  位置:万位\n胆码:1  注数:10  理论周期:4.000  当前遗漏:3期");
}

TEST_F(画布, EmptyGroupShowsTenPlaceholderTitles) {
  EXPECT_EQ(canvas.画面().图表标题文本(0),
            "频率K线  单期  位置:--\n胆码:0  注数:--  理论周期:--  当前遗漏:0期");
  EXPECT_EQ(单元格(canvas, 1000, 600).size(), 10U);
}

TEST_F(画布, ARecommendedChartIsTaggedAndOnlyHighlightedAmongOthers) {
  canvas.设置完整数据上下文(数字组(1, 80), "排列五", "号码遗漏", 80, {}, "", {}, 图表标签("0"));
  EXPECT_TRUE(canvas.画面().图表标题文本(0).contains("  [VelquaAI推荐]"));
  QImage alone = 渲染(canvas);
  // A chart alone on the canvas gets the tag in its title but no highlight, as there is nothing to
  // set it apart from.
  EXPECT_NE(alone.pixelColor(2, 350), QColor("#ffd166"));

  canvas.设置完整数据上下文(数字组(2, 80), "排列五", "号码遗漏", 80, {}, "", {}, 图表标签("1"));
  QImage pair = 渲染(canvas);
  // Two charts share the 1248 pixels, so the second cell starts at 624.
  EXPECT_EQ(pair.pixelColor(624 + 3, 350), QColor("#ffd166"));  // the bar down the left edge
  EXPECT_NE(pair.pixelColor(3, 350), QColor("#ffd166"));
}

TEST_F(画布, SelectionIgnoresUnknownLabelsAndFocusFallsBackToTheGrid) {
  canvas.设置数据(数字组(3, 40), "排列五", "号码遗漏", 40);
  canvas.设置选中图表标签(图表标签(1));
  // No chart has label 9, so the earlier selection stays.
  canvas.设置选中图表标签(图表标签(9));
  EXPECT_EQ(state.选中图表标签, 图表标签(1));
  canvas.设置聚焦图表标签(图表标签(2));
  EXPECT_EQ(单元格(canvas, 800, 600).size(), 1U);
  // The new data has only charts 0 and 1. The focused chart 2 is gone, so focus is cleared and the
  // grid returns, while the selected chart 1 still exists and stays selected.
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
    const long long indicators = canvas.画面().缓存统计().指标计算次数;
    const long long texts = canvas.画面().缓存统计().读数文本计算次数;
    const long long shapes = canvas.画面().缓存统计().几何计算次数;
    // Nothing changed since the first paint, so indicators, readout texts and shapes must all come
    // from the caches.
    渲染(canvas);
    EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, indicators)
        << 趋势图形模式文字(mode).toStdString();
    EXPECT_EQ(canvas.画面().缓存统计().读数文本计算次数, texts)
        << 趋势图形模式文字(mode).toStdString();
    EXPECT_EQ(canvas.画面().缓存统计().几何计算次数, shapes)
        << 趋势图形模式文字(mode).toStdString();
  }
}

TEST_F(画布, ARefreshWithTheSameDrawsComputesNothing) {
  canvas.设置完整数据上下文(数字组(10, 3000), "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(3));
  渲染(canvas);
  const long long indicators = canvas.画面().缓存统计().指标计算次数;
  const long long texts = canvas.画面().缓存统计().读数文本计算次数;
  const long long shapes = canvas.画面().缓存统计().几何计算次数;
  // A fresh group with equal content, as a new-draw check without news brings.
  canvas.设置完整数据上下文(数字组(10, 3000), "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(3));
  渲染(canvas);
  EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, indicators);
  EXPECT_EQ(canvas.画面().缓存统计().读数文本计算次数, texts);
  EXPECT_EQ(canvas.画面().缓存统计().几何计算次数, shapes);

  // One new draw: the charts are computed again.
  auto changed = 数字组(10, 3000);
  // Seed 104 is the one this chart was built with, so its first 3000 draws are the same and
  // exactly one is added.
  changed->设置(图表标签(4), 遗漏K线(3001, 104));
  canvas.设置完整数据上下文(changed, "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(3));
  渲染(canvas);
  EXPECT_GT(canvas.画面().缓存统计().指标计算次数, indicators);
  // A new recommendation changes the titles only.
  const long long afterChange = canvas.画面().缓存统计().指标计算次数;
  canvas.设置完整数据上下文(changed, "排列五", "号码遗漏", 3000, {{0, 10.0}}, "万位", {},
                            图表标签(5));
  渲染(canvas);
  EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, afterChange);
  EXPECT_GT(canvas.画面().缓存统计().读数文本计算次数, texts);
}

TEST_F(画布, DraggingBackAndForthOverTenChartsFindsBothViewsAgain) {
  canvas.设置数据(数字组(10, 3000), "排列五", "号码遗漏", 3000);
  for (int offset : {0, 3}) {
    canvas.设置显示结束偏移(offset);
    渲染(canvas);
  }
  const long long indicators = canvas.画面().缓存统计().指标计算次数;
  const long long shapes = canvas.画面().缓存统计().几何计算次数;
  // Both views were painted once already. Going back and forth computes nothing only if the caches
  // hold ten charts at two offsets at the same time.
  for (int offset : {0, 3, 0}) {
    canvas.设置显示结束偏移(offset);
    渲染(canvas);
  }
  EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, indicators);
  EXPECT_EQ(canvas.画面().缓存统计().几何计算次数, shapes);
}

TEST_F(画布, ACrosshairMoveInSingleViewOnlyAddsTheNewReadouts) {
  canvas.设置数据(数字组(1, 2000), "排列五", "号码遗漏", 2000);
  canvas.设置十字光标(QPointF(500, 300));
  渲染(canvas);
  const long long indicators = canvas.画面().缓存统计().指标计算次数;
  // The move may need readouts for another bar, but the series behind them are unchanged, so no
  // indicator is computed.
  canvas.设置十字光标(QPointF(520, 300));
  渲染(canvas);
  EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, indicators);
}

TEST_F(画布, KLineAxisAlwaysHoldsZeroAndWidensAFlatRange) {
  canvas.设置理论周期映射({{1, 10.0}, {3, 0.5}});
  using R = std::pair<double, double>;
  // A flat range is widened by the theory cycle, here 10. Without a cycle it is widened by 2, and
  // a cycle below 1 still gives 1.
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(1), 0, 0), R(-10, 10));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(2), 0, 0), R(-2, 2));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(3), 0, 0), R(-1, 1));
  // The margin grows with the range: 0 to 50 gets 4 at each end, and -3 to 2 gets 1.
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(2), 0, 50), R(-4, 54));
  EXPECT_EQ(扩展主图刻度范围(state.理论周期(2), -3, 2), R(-4, 3));
  // A NaN bound does not reach the axis; a fixed range of -1 to 1 takes its place.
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
  // A hit and a peak in an otherwise level series: both must keep their dots, as must the two
  // ends, while the ordinary draw 5 loses its dot.
  values[7] = 0.0;
  values[100] = 9.0;
  const auto dots = 计算遗漏图重要圆点索引列表(values, 6);
  EXPECT_EQ(dots.front(), 0);
  EXPECT_NE(std::find(dots.begin(), dots.end(), 7), dots.end());
  EXPECT_NE(std::find(dots.begin(), dots.end(), 100), dots.end());
  EXPECT_EQ(dots.back(), 399);
  EXPECT_EQ(std::find(dots.begin(), dots.end(), 5), dots.end());
  const auto labels = 计算遗漏图底部开奖索引列表(120, 10);
  // 120 draws with 10 labels give a step of 12, and the last draw, 119, is added although it is
  // off that step.
  EXPECT_EQ(labels, (std::vector<int>{0, 12, 24, 36, 48, 60, 72, 84, 96, 108, 119}));
}

TEST_F(画布, OmissionTitleCountsTheStatisticsWindow) {
  canvas.修改K线参数配置([](趋势K线参数配置& config) { config.K线图.最大统计期数 = 3000; });
  canvas.设置显示模式(趋势图形模式::遗漏图);
  canvas.设置数据(数字组(1, 5000), "排列五", "号码遗漏", 5000);
  // The newest 120 draws of a statistics window of the newest 3000.
  const auto window = canvas.画面().显示窗口(0);
  EXPECT_EQ(window.size(), 120);
  EXPECT_EQ(window.终点, 5000);
  const QString title = canvas.画面().图表标题文本(0);
  EXPECT_TRUE(title.startsWith("【号码遗漏0】 遗漏图(统计:3000  显示:120  平均:"))
      << title.toStdString();
}

TEST_F(画布, OneStatisticsDrawLeavesOnlyTheBackground) {
  // One draw is not enough for a line, so the pixel in the middle must still have the background
  // colour.
  canvas.修改K线参数配置([](趋势K线参数配置& config) { config.K线图.最大统计期数 = 1; });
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
    // The middle of the first cell is at x 312 and y 350. A whole patch around it is searched,
    // since the exact pixels of the letters depend on the font.
    for (int x = 250; x < 374 && !grey; ++x) {
      for (int y = 330; y < 370 && !grey; ++y) grey = image.pixelColor(x, y) == QColor("#6f7f8f");
    }
    EXPECT_TRUE(grey) << 趋势图形模式文字(mode).toStdString();
  }
}

}  // namespace
