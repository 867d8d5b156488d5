/*
 * Tests the trend chart picture of a plan in its two stages: preparing data from a payload, then
 * drawing the prepared data into a file. A fake computation replaces the real one and can record
 * the snapshot it receives, return an error or return any number of charts. The prepared data
 * feeds the subtitle, the file name and the drawing. As the name follows the drawn content, a
 * second render with equal data can return the existing file.
 */
#include "界面模块/计划追号/plan_kline_snapshot.h"

#include "support/test_literals.h"
#include "support/test_runtime.h"
#include "界面模块/计划追号/plan_render_support.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace plan_kline_snapshot_test {

using namespace plan_kline_snapshot;

// Builds bars that rise by one and fall back to zero on a hit. With digit 1 the first hit is at i
// = 7, since 7 * 7 + 1 = 50; that bar opens at 7 and closes at 0.
彩票K线列表 omission(int count, int digit) {
  彩票K线列表 bars;
  double value = 0;
  for (int i = 0; i < count; ++i) {
    彩票K线 bar;
    bar.issue = QString::number(20260001 + i);
    bar.metric_name = QStringLiteral("号码遗漏");
    // Opens at the previous bar's close, so value must not be updated until after this line.
    bar.open = value;
    value = (i * 7 + digit) % 10 == 0 ? 0 : value + 1;
    bar.value = bar.close = value;
    bar.high = std::max(bar.open, value);
    bar.low = std::min(bar.open, value);
    bars.push_back(bar);
  }
  return bars;
}

// A computation that answers like the trend one, with `charts` charts.
struct 假计算 {
  int charts = 2;
  QString error;
  // Pointers, because the computation is passed by value and its operator is const; the count and
  // the snapshot reach the test whichever copy is called.
  int* calls = nullptr;
  趋势刷新快照* seen = nullptr;
  趋势刷新结果 operator()(const 趋势刷新快照& snapshot) const {
    if (calls != nullptr) ++*calls;
    if (seen != nullptr) *seen = snapshot;
    趋势刷新结果 result;
    result.错误提示 = error;
    // On an error the result carries no charts and no rows, only the message.
    if (!error.isEmpty()) return result;
    auto group = std::make_shared<VelquaAIK线组>();
    for (int c = 0; c < charts; ++c) group->设置(VelquaAI图表标签(c), omission(300, c));
    result.k线组 = group;
    // The single row supplies the latest issue that the subtitle and file name tests expect.
    auto rows = std::make_shared<std::vector<开奖数据行>>(1);
    rows->front().期号 = QStringLiteral("20260624003");
    result.开奖数据列表 = rows;
    result.显示指标名称 = snapshot.显示指标名称;
    return result;
  }
};

计划K线载荷 payload() {
  计划K线载荷 p;
  // Padded and empty entries are intended: after trimming and dropping blanks two numbers remain,
  // 123 and 456.
  p.号码包列表 = {QStringLiteral(" 123 "), QString(), QStringLiteral("456")};
  p.位置索引列表 = {0, 1, 2};
  p.位置名称 = q("前三");
  p.彩种代码 = QStringLiteral("txffc");
  p.彩种名称 = q("腾讯分分彩");
  p.计划编号 = QStringLiteral("JH1");
  return p;
}

class 趋势K线快照 : public ::testing::Test {
 protected:
  QString folder = test_runtime::fresh_dir(QStringLiteral("plan_kline_snapshot"));
  std::shared_ptr<const 趋势K线参数配置> config =
      std::make_shared<const 趋势K线参数配置>(获取默认趋势K线参数配置());
  // Dereferences the result unchecked, so the payload needs at least one position and one number
  // that is not blank.
  计划K线预备数据 prepared(const 计划K线载荷& p = payload()) const {
    return *prepare_plan_kline_snapshot_data(p, 假计算{}, config);
  }
};

TEST_F(趋势K线快照, 没有号码或位置时不计算) {
  int calls = 0;
  计划K线载荷 no_positions = payload();
  no_positions.位置索引列表.clear();
  EXPECT_FALSE(
      prepare_plan_kline_snapshot_data(no_positions, 假计算{2, {}, &calls, nullptr}, config));
  计划K线载荷 no_numbers = payload();
  // Only spaces, which must count the same as having no numbers.
  no_numbers.号码包列表 = {QStringLiteral("  ")};
  EXPECT_FALSE(
      prepare_plan_kline_snapshot_data(no_numbers, 假计算{2, {}, &calls, nullptr}, config));
  // Both payloads have to be turned away before the computation runs, not after it.
  EXPECT_EQ(calls, 0);
}

TEST_F(趋势K线快照, 计算的错误原样报出) {
  const auto failure = [&](假计算 compute) {
    try {
      prepare_plan_kline_snapshot_data(payload(), compute, config);
    } catch (const plan_render_support::PlanRenderError& error) {
      return error.消息();
    }
    // Returned when nothing is thrown, so the comparison fails with a readable text.
    return QStringLiteral("<no error>");
  };
  EXPECT_EQ(failure({2, q("可用历史数据不足，暂时无法生成趋势图"), nullptr, nullptr}),
            q("可用历史数据不足，暂时无法生成趋势图"));
  // Zero charts without an error message: the group exists but is empty, and preparation has to
  // report that itself.
  EXPECT_EQ(failure({0, {}, nullptr, nullptr}),
            q("趋势 K 线图没有生成有效图组，请检查当前计划号码和位置。"));
}

TEST_F(趋势K线快照, 交给趋势计算的快照) {
  趋势刷新快照 seen;
  auto settings = std::make_shared<趋势K线参数配置>(获取默认趋势K线参数配置());
  // Set to a chosen value, so the period count checked below must come from these settings.
  settings->K线图.最大统计期数 = 3000;
  计划K线载荷 p = payload();
  // One empty set is added, which must still arrive as one entry in the per-position list.
  p.按位置胆码列表.push_back({});
  const auto data = prepare_plan_kline_snapshot_data(p, 假计算{2, {}, nullptr, &seen}, settings);
  ASSERT_TRUE(data);
  EXPECT_EQ(seen.期数, 3000);
  EXPECT_EQ(seen.计算指标名称, q("号码遗漏"));
  EXPECT_EQ(seen.显示指标名称, q("计划追号出图"));
  EXPECT_EQ(seen.星级, 3);
  EXPECT_TRUE(seen.选择.操作区已选择);
  EXPECT_EQ(seen.选择.号码包列表, (QStringList{QStringLiteral("123"), QStringLiteral("456")}));
  EXPECT_EQ(seen.选择.号码包对象类型, q("计划结果号码包"));
  EXPECT_EQ(seen.选择.按位置号码集合列表.size(), 1u);
  EXPECT_EQ(data->latest_issue, QStringLiteral("20260624003"));
  EXPECT_EQ(data->charts->size(), 2u);
}

TEST_F(趋势K线快照, 副标题) {
  计划K线载荷 dan = payload();
  dan.图表显示标签 = q("胆码3胆码7");
  dan.图表显示对象类型 = q("万位定位胆");
  dan.计划期间 = QStringLiteral("0106-0108");
  // The object type takes the place of the position name, the label is added with the count in 胆,
  // and the plan's period replaces its id at the end.
  EXPECT_EQ(snapshot_subtitle(prepared(dan)),
            q("腾讯分分彩 万位定位胆 胆码3胆码7 · 2 胆 · 最新期 20260624003 · 0106-0108"));
  计划K线载荷 many = payload();
  many.号码包列表.clear();
  for (int i = 0; i < 25; ++i) many.号码包列表 << QString::number(100 + i);
  // With neither a period nor an id the last part disappears, along with its separator.
  many.计划编号.clear();
  EXPECT_EQ(snapshot_subtitle(prepared(many)), q("腾讯分分彩 前三 · 25 注 · 最新期 20260624003"));
  EXPECT_EQ(snapshot_subtitle(prepared()), q("腾讯分分彩 前三 · 2 注 · 最新期 20260624003 · JH1"));
}

TEST_F(趋势K线快照, 文件名随画出的内容变) {
  const 计划K线预备数据 data = prepared();
  const QString base = plan_kline_file_name(data, {});
  EXPECT_TRUE(base.startsWith(QStringLiteral("plan-kline-20260624003-")));
  // The nickname is trimmed, and this one then equals the default used for an empty nickname, so
  // the picture is the same.
  EXPECT_EQ(plan_kline_file_name(data, q(" VelquaAI ")), base);
  EXPECT_NE(plan_kline_file_name(data, q("小助手")), base);
  计划K线预备数据 other_settings = data;
  // Copied before editing because the configuration is shared with data, whose name is the one
  // compared against.
  auto changed = std::make_shared<趋势K线参数配置>(*data.config);
  changed->K线图.底色 = QStringLiteral("#101010");
  other_settings.config = changed;
  EXPECT_NE(plan_kline_file_name(other_settings, {}), base);
  计划K线预备数据 newer = data;
  newer.latest_issue = QStringLiteral("20260624004");
  EXPECT_NE(plan_kline_file_name(newer, {}), base);
  // Both dots and the slash become underscores, so the issue cannot lead out of the folder.
  newer.latest_issue = QStringLiteral("../x");
  EXPECT_TRUE(plan_kline_file_name(newer, {}).startsWith(QStringLiteral("plan-kline-___x-")));
}

TEST_F(趋势K线快照, 画出并复用) {
  const 计划K线预备数据 data = prepared();
  const std::optional<QString> path = render_prepared_plan_kline_snapshot(data, {}, folder);
  ASSERT_TRUE(path);
  const QImage image(*path);
  EXPECT_EQ(image.size(), QSize(EXPORT_WIDTH, EXPORT_HEIGHT));
  // The canvas area is painted, not left at its fill.
  const QImage canvas = image.copy(36, 132, CANVAS_WIDTH, CANVAS_HEIGHT);
  int painted = 0;
  // Samples every seventh pixel both ways and compares it with one near the canvas corner, at (4,
  // 4) inside it; a canvas of one flat colour would count zero.
  for (int y = 0; y < canvas.height(); y += 7)
    for (int x = 0; x < canvas.width(); x += 7)
      painted += canvas.pixel(x, y) != image.pixel(40, 136);
  EXPECT_GT(painted, 100);
  // The same data gives the same path, and the folder still holds a single file afterwards.
  EXPECT_EQ(render_prepared_plan_kline_snapshot(data, {}, folder), path);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

  计划K线预备数据 empty = data;
  // An empty chart group yields no path instead of a blank picture.
  empty.charts = std::make_shared<const 画布K线组>();
  EXPECT_FALSE(render_prepared_plan_kline_snapshot(empty, {}, folder));
}

// The title (36,36,820,36) keeps its descenders: nothing of it reaches
// the box's last rows or the band above the subtitle (from y 78).
TEST_F(趋势K线快照, 标题在自己的框里不被截断) {
  const 计划K线预备数据 data = prepared();
  for (const QString& nickname : {QString(), q("qgjpy QGJPY"),
                                  q("VelquaAI 计划分析助手 qgjpy 超长昵称超长昵称超长昵称超长")}) {
    SCOPED_TRACE(nickname.toStdString());
    const std::optional<QString> path = render_prepared_plan_kline_snapshot(data, nickname, folder);
    ASSERT_TRUE(path);
    const QImage image(*path);
    int inside = 0;
    int edge = 0;
    for (int y = 36; y < 78; ++y) {
      for (int x = 36; x < 880; ++x) {
        if (qGray(image.pixel(x, y)) <= 80) continue;
        // The box spans rows 36 to 71 and columns 36 to 855, so edge counts its last row, the gap
        // down to row 77 and the columns to its right.
        ++(y >= 71 || x >= 856 ? edge : inside);
      }
    }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(edge, 0);
  }
}

TEST_F(趋势K线快照, 写不进去时报出路径) {
  // Used as the folder below although it is a regular file, so the save must fail and the message
  // must name this path.
  const QString blocked = QDir(folder).filePath(QStringLiteral("blocked"));
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  try {
    render_prepared_plan_kline_snapshot(prepared(), {}, blocked);
    FAIL() << "no error";
  } catch (const plan_render_support::PlanRenderError& error) {
    EXPECT_TRUE(error.消息().startsWith(q("趋势 K 线图保存失败：") + blocked));
  }
}

}  // namespace plan_kline_snapshot_test
