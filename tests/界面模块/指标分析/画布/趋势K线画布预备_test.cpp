// The canvas paints new data and large views on the pool and keeps its
// readouts and floors.
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/指标分析/画布/趋势K线画布测试夹具.h"

namespace {

using namespace 画布测试;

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
  canvas.设置显示数量(2000);
  canvas.设置数据(数字组(4, 2000), "排列五", "号码遗漏", 2000);
  const QImage before = 渲染(canvas);
  canvas.设置数据(种子组(4, 2000, 500), "排列五", "号码遗漏", 2000);
  EXPECT_FALSE(canvas.画面已就绪());
  EXPECT_EQ(立即渲染(canvas), before);  // neither blank nor half computed

  QSignalSpy prepared(&canvas, &NumberKLineGridChart::prepared);
  const long long indicators = canvas.画面().缓存统计().指标计算次数;
  ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.画面已就绪(); }, 60000));
  EXPECT_EQ(prepared.count(), 1);
  EXPECT_GT(canvas.画面().缓存统计().指标计算次数, indicators);  // counted when the caches arrived
  const long long computed = canvas.画面().缓存统计().指标计算次数;
  const long long shapes = canvas.画面().缓存统计().几何计算次数;
  const QImage after = 立即渲染(canvas);
  EXPECT_EQ(canvas.画面().缓存统计().指标计算次数, computed);
  EXPECT_EQ(canvas.画面().缓存统计().几何计算次数, shapes);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, 直接绘制(canvas));
}

TEST_F(画布, AFirstDataSetShowsTheBareBackgroundUntilPrepared) {
  canvas.设置显示数量(2000);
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
      one->设置显示数量(2000);
      one->设置数据(数字组(4, 2000), "排列五", "号码遗漏", 2000);
    }
    changed.预备画面();
    c.change(changed);
    c.change(alone);
    ASSERT_TRUE(等待画面(changed)) << c.name;
    ASSERT_TRUE(等待画面(alone)) << c.name;
    EXPECT_EQ(changed.画面().缓存统计().指标条目数, alone.画面().缓存统计().指标条目数) << c.name;
    EXPECT_EQ(changed.画面().缓存统计().几何条目数, alone.画面().缓存统计().几何条目数) << c.name;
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
      {"pan", [&] { canvas.设置显示结束偏移(3); }, true},
      {"focus", [&] { canvas.设置聚焦图表标签(图表标签(2)); }, true},
      {"back to the grid", [&] { canvas.清除图表聚焦(); }, true},
      {"all draws", [&] { canvas.设置显示数量(3000); }, false},
      {"default zoom", [&] { canvas.设置显示数量(std::nullopt); }, true},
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
  const auto bars = canvas.画面().绘图K线(图表标签(3));
  ASSERT_TRUE(bars && !bars->empty());
  auto& indicators = canvas.画面().指标计算();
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
  canvas.设置显示数量(900);
  refresh(3001);
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 900);
  refresh(3002);
  EXPECT_EQ(canvas.画面().显示范围()._当前显示数量(), 900);

  canvas.设置显示模式(趋势图形模式::遗漏图);
  EXPECT_FALSE(state._显示数量覆盖.has_value());
  canvas.设置显示数量(200);
  canvas.设置K线参数配置(默认配置());
  EXPECT_FALSE(state._显示数量覆盖.has_value());
  canvas.设置显示数量(200);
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
