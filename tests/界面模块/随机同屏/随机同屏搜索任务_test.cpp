#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include "common/时钟工具.h"
#include "数据模块/开奖行工具.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <semaphore>
#include <thread>

namespace 随机同屏搜索任务测试 {

// Newest first: `count` draws whose digits walk through 0..9 at every place.
std::vector<开奖数据行> 轮转开奖(int count) {
  QStringList digits;
  for (int i = count - 1; i >= 0; --i) {
    QString row;
    for (int place = 0; place < 5; ++place) row.append(QChar(u'0' + (i * 3 + place * 7) % 10));
    digits.append(row);
  }
  return 测试开奖行::列表(digits);
}

const std::vector<同屏位置项>& 一星位置() {
  static const std::vector<同屏位置项> positions{{QStringLiteral("万位"), {0}},
                                                 {QStringLiteral("千位"), {1}},
                                                 {QStringLiteral("百位"), {2}},
                                                 {QStringLiteral("十位"), {3}},
                                                 {QStringLiteral("个位"), {4}}};
  return positions;
}

随机搜索公共参数 单位置(int star, int bets, int charts, std::vector<int> indexes) {
  随机搜索公共参数 p;
  p.星级 = star;
  p.注数 = bets;
  p.组数 = charts;
  p.单位置名称 = QStringLiteral("测试位");
  p.单位置索引列表 = std::move(indexes);
  return p;
}

随机搜索公共参数 全位置(int bets, std::vector<同屏位置项> positions, int max_charts = 10) {
  随机搜索公共参数 p;
  p.星级 = 1;
  p.注数 = bets;
  p.是否全位置同屏 = true;
  p.位置列表 = std::move(positions);
  p.最大同屏图数 = max_charts;
  return p;
}

QSet<QString> 键集合(const 随机搜索结果& r) {
  const QStringList keys = r.键列表();
  return {keys.begin(), keys.end()};
}

QSet<QString> 键(std::initializer_list<const char*> names) {
  QSet<QString> out;
  for (const char* name : names) out.insert(QString::fromUtf8(name));
  return out;
}

const QSet<QString>& 公共键() {
  static const QSet<QString> keys =
      键({"是否成功", "号码包映射", "位置映射", "当前位置名称", "当前位置索引列表"});
  return keys;
}

template <class V>
QStringList 标签(const 标签映射<V>& map) {
  QStringList out;
  for (const auto& entry : map) out.append(entry.first);
  return out;
}

// With the whole 1-star space as the package every draw hits, so the
// momentum only climbs: "K线阳线" holds on every bar and "K线阴线" on none.
指标搜索条件 条件(const char* id, int window = 1) {
  指标搜索条件 c;
  c.条件ID列表 = {QString::fromUtf8(id)};
  c.连续满足期数 = window;
  return c;
}

// ---- packages and series ----

TEST(随机号码包, 注数与星级按空间收紧) {
  随机数引擎 random(7);
  const QStringList all = 生成随机号码包(1, 50, random);
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 10);
  EXPECT_EQ(all.size(), 10);
  EXPECT_EQ(生成随机号码包(1, 0, random).size(), 1);
  const QStringList star0 = 生成随机号码包(0, 3, random);
  ASSERT_EQ(star0.size(), 3);
  for (const QString& n : star0) EXPECT_EQ(n.size(), 1);
  const QStringList three = 生成随机号码包(3, 400, random);
  EXPECT_EQ(QSet<QString>(three.begin(), three.end()).size(), 400);
  for (const QString& n : three) EXPECT_EQ(n.size(), 3) << n.toStdString();
  // Near the whole space the draw still gives distinct numbers.
  const QStringList most = 生成随机号码包(2, 99, random);
  EXPECT_EQ(QSet<QString>(most.begin(), most.end()).size(), 99);
}

TEST(随机号码包, 注入的种子给出同一序列) {
  随机数引擎 a(42);
  随机数引擎 b(42);
  EXPECT_EQ(生成随机号码包(4, 30, a), 生成随机号码包(4, 30, b));
}

TEST(随机号码包, 星级显示名称) {
  EXPECT_EQ(星级显示名称(1), QStringLiteral("一星"));
  EXPECT_EQ(星级显示名称(5), QStringLiteral("五星"));
  EXPECT_EQ(星级显示名称(7), QStringLiteral("7星"));
  EXPECT_EQ(星级显示名称(0), QStringLiteral("0星"));
}

TEST(随机号码包, 动能值与遗漏K线) {
  // Oldest first the 个 digits are 1, 2, 1, 5.
  const auto rows = 测试开奖行::列表({"00005", "00001", "00002", "00001"});
  // cycle 10 / 2 = 5: a hit climbs 4, a miss falls 1.
  EXPECT_EQ(生成随机号码包动能值列表(rows, {4}, {"1", "2", "1"}),
            (std::vector<double>{4, 8, 12, 11}));
  EXPECT_TRUE(生成随机号码包动能值列表(rows, {4}, {}).empty());
  EXPECT_TRUE(生成随机号码包动能值列表({}, {4}, {"1"}).empty());

  const 彩票K线列表 bars = 生成随机号码包K线列表(rows, {4}, {"1", "5"}, "cqssc");
  ASSERT_EQ(bars.size(), 4u);
  std::vector<double> omission;
  for (const auto& bar : bars) omission.push_back(bar.value);
  EXPECT_EQ(omission, (std::vector<double>{0, 1, 0, 0}));
  EXPECT_EQ(bars[0].metric_name, QStringLiteral("指标搜索2注"));
  EXPECT_EQ(bars[0].open, 0.0);
  EXPECT_EQ(bars[2].open, 1.0);
  EXPECT_EQ(bars[2].high, 1.0);
  EXPECT_EQ(bars[2].low, 0.0);
  EXPECT_EQ(bars[1].timestamp, bars[1].issue);  // no draw time
  EXPECT_EQ(bars[1].numbers, QStringLiteral("0 0 0 0 2"));
  EXPECT_EQ(bars[1].lottery_code, QStringLiteral("cqssc"));
  EXPECT_EQ(bars[3].volume, 1.0);
}

TEST(随机号码包, 绘图K线按周期转动能并合并) {
  const auto rows = 测试开奖行::列表({"00001", "00003", "00001", "00002", "00001"});
  const 彩票K线列表 omission = 生成随机号码包K线列表(rows, {4}, {"1"});
  // cycle 10: hits climb 9, misses fall 1: closes 9, 8, 17, 16, 25.
  const 彩票K线列表 single = 生成指标搜索绘图K线列表(omission, {4}, {"1"});
  ASSERT_EQ(single.size(), 5u);
  EXPECT_DOUBLE_EQ(single[4].close, 25.0);
  EXPECT_DOUBLE_EQ(single[2].open, 8.0);
  // Two draws per bar: the leading bar alone, so the newest closes a pair.
  const 彩票K线列表 back = 生成指标搜索绘图K线列表(omission, {4}, {"1"}, 2);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_DOUBLE_EQ(back[0].close, 9.0);
  EXPECT_DOUBLE_EQ(back[1].close, 17.0);
  趋势K线参数配置 front = 获取默认趋势K线参数配置();
  front.K线图.多周期对齐方式 = QStringLiteral("前对齐");
  const 彩票K线列表 ahead = 生成指标搜索绘图K线列表(omission, {4}, {"1"}, 2, front);
  ASSERT_EQ(ahead.size(), 3u);
  EXPECT_DOUBLE_EQ(ahead[0].close, 8.0);
  EXPECT_DOUBLE_EQ(ahead[2].close, 25.0);
  EXPECT_TRUE(生成指标搜索绘图K线列表({}, {4}, {"1"}).empty());
}

// ---- V shape ----

TEST(V字评分, 曲线形状) {
  struct Case {
    std::vector<double> values;
    double score;
  };
  const std::vector<Case> cases{
      {{0, -1, -2, -3, -2, -1}, 209.697}, {{0, -1, -2, -3, -4, -5}, 0.0},  // only falls
      {{0, 1, 2, 3, 4, 5}, 0.0},                                           // only rises
      {{0, -1, -2, -3, -2, -3}, 0.0},                                      // ends at its low
      {{0, -1, -2, -1, 0}, 0.0},                                           // too short
      {{4, 4, 4, 4, 4, 4, 4}, 0.0},                                        // flat
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(计算V字形态评分(c.values), c.score);
  // Only the hits and misses inside the last 13 values count.
  std::vector<double> shifted{50, 40, 30};
  for (double v : {0.0, -1.0, -2.0, -3.0, -2.0, -1.0}) shifted.push_back(v + 100);
  std::vector<double> tail(20, 7.0);
  for (double v : {0.0, -1.0, -2.0, -3.0, -2.0, -1.0}) tail.push_back(v);
  EXPECT_DOUBLE_EQ(计算V字形态评分(tail),
                   计算V字形态评分({7, 7, 7, 7, 7, 7, 7, 0, -1, -2, -3, -2, -1}));
}

TEST(V字评分, 方向顺度) {
  EXPECT_DOUBLE_EQ(计算方向顺度({1}, "下降"), 0.0);
  EXPECT_DOUBLE_EQ(计算方向顺度({3, 2, 2, 4}, "下降"), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(计算方向顺度({3, 2, 2, 4}, "上升"), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(计算方向顺度({1, 2, 3}, "任意"), 1.0);
}

TEST(V字评分, 候选数量表) {
  struct Case {
    int need, bets, count;
  };
  for (const Case& c : std::vector<Case>{{1, 5, 12},
                                         {0, 0, 12},
                                         {10, 5, 50},
                                         {10, 50, 50},
                                         {10, 500, 44},
                                         {10, 5000, 32},
                                         {10, 30000, 24},
                                         {10, 50000, 24},
                                         {70, 50, 70}}) {
    EXPECT_EQ(计算V字候选数量(c.need, c.bets), c.count) << c.need << " " << c.bets;
  }
}

TEST(V字评分, 挑选保留最高分且同分按生成顺序) {
  const auto rows = 轮转开奖(40);
  随机数引擎 random(3);
  const auto picked = 挑选V字候选号码包(2, rows, {3, 4}, 20, 4, random);
  ASSERT_EQ(picked.size(), 4u);
  for (std::size_t i = 1; i < picked.size(); ++i) {
    EXPECT_GE(picked[i - 1].first, picked[i].first);
  }
  for (const auto& [score, package] : picked) {
    EXPECT_EQ(package.size(), 20);
    EXPECT_DOUBLE_EQ(score, 计算V字形态评分(生成随机号码包动能值列表(rows, {3, 4}, package)));
  }
  // With no rows every score is 0: the first candidates made stay.
  随机数引擎 a(9);
  随机数引擎 b(9);
  const auto none = 挑选V字候选号码包(2, {}, {3, 4}, 5, 2, a);
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0].second, 生成随机号码包(2, 5, b));
  EXPECT_EQ(none[1].second, 生成随机号码包(2, 5, b));
}

TEST(V字结果, 单位置与全位置的标签和键) {
  const auto rows = 轮转开奖(30);
  随机数引擎 random(5);
  const 随机搜索结果 single = 生成V字随机号码包结果(单位置(1, 3, 3, {4}), rows, random);
  EXPECT_TRUE(single.是否成功);
  EXPECT_EQ(键集合(single), 公共键() + 键({"评分映射", "最高分"}));
  EXPECT_EQ(标签(*single.号码包映射), (QStringList{"V字1", "V字2", "V字3"}));
  double best = 0.0;
  for (const auto& [label, score] : *single.评分映射) best = std::max(best, score);
  EXPECT_DOUBLE_EQ(*single.最高分, best);
  EXPECT_EQ(*single.当前位置名称, QStringLiteral("测试位"));

  const 随机搜索结果 all = 生成V字随机号码包结果(全位置(3, 一星位置(), 2), rows, random);
  EXPECT_EQ(标签(*all.号码包映射), (QStringList{"万位V字", "千位V字"}));
  EXPECT_EQ(*all.当前位置名称, QStringLiteral("一星全位置V字"));
  EXPECT_EQ(all.位置映射->at(1).second.位置索引列表, std::vector<int>{1});
}

// ---- plain ----

TEST(普通结果, 标签位置与空位置列表) {
  随机数引擎 random(1);
  const 随机搜索结果 single = 生成普通随机号码包结果(单位置(2, 7, 0, {3, 4}), random);
  EXPECT_EQ(键集合(single), 公共键());
  EXPECT_EQ(标签(*single.号码包映射), QStringList{"随机1"});  // 组数 0 counts as 1
  EXPECT_EQ(single.号码包映射->front().second.size(), 7);
  EXPECT_EQ(*single.当前位置索引列表, (std::vector<int>{3, 4}));

  // Two charts, but the index list names every position of the list.
  const 随机搜索结果 all = 生成普通随机号码包结果(全位置(4, 一星位置(), 2), random);
  EXPECT_TRUE(all.是否成功);
  EXPECT_EQ(标签(*all.号码包映射), (QStringList{"万位", "千位"}));
  EXPECT_EQ(*all.当前位置名称, QStringLiteral("一星全位置"));
  EXPECT_EQ(*all.当前位置索引列表, (std::vector<int>{0, 1, 2, 3, 4}));

  const 随机搜索结果 empty = 生成普通随机号码包结果(全位置(4, {}), random);
  EXPECT_FALSE(empty.是否成功);
  EXPECT_EQ(键集合(empty), 公共键());
  EXPECT_TRUE(empty.号码包映射->empty());
  EXPECT_FALSE(生成V字随机号码包结果(全位置(4, {}), 轮转开奖(20), random).是否成功);
}

// ---- patterns ----

TEST(图形搜索, 规范化) {
  struct Case {
    QString text;
    int max;
    QString normalised;
  };
  const std::vector<Case> cases{
      {QStringLiteral("1、0，x 1"), 120, QStringLiteral("10?1")},
      {QString(130, u'0'), 120, QString(120, u'0')},
      {QStringLiteral("1,0/1;0\\1|0\t1\n0\r1；0"), 120, QStringLiteral("1010101010")},
      {QStringLiteral("abc"), 120, QStringLiteral("???")},
      {QStringLiteral("0101"), 0, QStringLiteral("0")},
      {QString(), 120, QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_pattern_text(c.text, c.max), c.normalised);
}

TEST(图形搜索, 最近号码与匹配记录) {
  const auto rows = 测试开奖行::列表({"00009", "00008", "00007", "00006"});
  EXPECT_EQ(build_recent_pattern_numbers("1?0", rows, {4}), (QStringList{"7", "8", "9"}));
  EXPECT_TRUE(build_recent_pattern_numbers("10101", rows, {4}).isEmpty());
  EXPECT_TRUE(build_recent_pattern_numbers("", rows, {4}).isEmpty());

  const 图形匹配记录 score = score_pattern_match("1?01", {"7", "8", "9"}, {"7", "8"});
  EXPECT_EQ(score.实际图形, QStringLiteral("110"));
  EXPECT_EQ(score.指定位置数, 2);
  EXPECT_EQ(score.命中匹配数, 2);
  EXPECT_DOUBLE_EQ(score.匹配率, 100.0);
  const 图形匹配记录 third = score_pattern_match("100", {"7", "8", "9"}, {"7", "8"});
  EXPECT_DOUBLE_EQ(third.匹配率, 66.667);
  EXPECT_DOUBLE_EQ(score_pattern_match("???", {"7", "8", "9"}, {"7"}).匹配率, 0.0);
}

TEST(图形搜索, 首次尝试取最低的未开号码) {
  // Twenty 0s: the numbers drawn at 百十个 in the last 20 draws are avoided.
  const auto rows = 轮转开奖(30);
  const QString pattern(20, u'0');
  const QStringList recent = build_recent_pattern_numbers(pattern, rows, {2, 3, 4});
  const QSet<QString> drawn(recent.begin(), recent.end());
  QStringList lowest;
  for (int n = 0; lowest.size() < 5; ++n) {
    const QString text = QString::number(n).rightJustified(3, u'0');
    if (!drawn.contains(text)) lowest.append(text);
  }
  随机数引擎 random(11);
  const auto [items, best] = select_pattern_matched_packages(3, 5, pattern, recent, 1, 100, random);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].号码包列表, lowest);
  EXPECT_DOUBLE_EQ(items[0].匹配率, 100.0);
  EXPECT_EQ(items[0].实际图形, QString(20, u'0'));
  ASSERT_TRUE(best);
  EXPECT_EQ(best->号码包列表, lowest);
}

TEST(图形搜索, 后续尝试在最后一桶里随机选) {
  // One "1" place: the drawn number is the only one with delta 1; the other
  // four come from the 99 numbers of delta 0.
  const auto rows = 测试开奖行::列表({"00042", "00017"});
  const QStringList recent = build_recent_pattern_numbers("01", rows, {3, 4});
  ASSERT_EQ(recent, (QStringList{"17", "42"}));
  随机数引擎 random(2);
  const auto [items, best] = select_pattern_matched_packages(2, 5, "01", recent, 3, 0, random);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].号码包列表, (QStringList{"42", "00", "01", "02", "03"}));
  QSet<QString> packages;
  for (const auto& item : items) {
    EXPECT_EQ(item.号码包列表.front(), QStringLiteral("42"));
    EXPECT_FALSE(item.号码包列表.contains(QStringLiteral("17")));
    EXPECT_DOUBLE_EQ(item.匹配率, 100.0);
    packages.insert(item.号码包列表.join(u','));
  }
  EXPECT_EQ(packages.size(), 3);  // random picks from attempt 1 on
}

TEST(图形搜索, 签名去重只在两千注以下) {
  const auto rows = 轮转开奖(10);
  // The whole space every time: one signature.
  随机数引擎 random(4);
  const auto small = select_pattern_matched_packages(1, 10, "1", {"5"}, 3, 0, random);
  EXPECT_EQ(small.first.size(), 1u);
  const auto large = select_pattern_matched_packages(4, 10000, "1", {"1234"}, 3, 0, random);
  EXPECT_EQ(large.first.size(), 3u);
  EXPECT_TRUE(select_pattern_matched_packages(1, 3, "", {"5"}, 1, 0, random).first.empty());
  EXPECT_FALSE(select_pattern_matched_packages(1, 3, "1", {}, 1, 0, random).second);
}

TEST(图形结果, 全空间的一星包碰到0位就达不到100) {
  const auto rows = 轮转开奖(12);
  随机数引擎 random(8);
  const 随机搜索结果 r =
      generate_pattern_search_result(单位置(1, 10, 1, {4}), rows, "1100", 100, random);
  EXPECT_FALSE(r.是否成功);
  EXPECT_EQ(*r.错误信息, QStringLiteral("没有找到达到 100% 的图形，当前最高约 50.0%"));
  EXPECT_EQ(键集合(r), 键({"是否成功", "错误信息", "有效图形", "最高匹配率", "指定位置数"}));
  EXPECT_DOUBLE_EQ(*r.最高匹配率, 50.0);
  EXPECT_EQ(*r.指定位置数, 4);
}

TEST(图形结果, 输入错误) {
  const auto rows = 轮转开奖(4);
  随机数引擎 random(8);
  const 随机搜索结果 wild =
      generate_pattern_search_result(单位置(1, 3, 1, {4}), rows, "x?y", 50, random);
  EXPECT_EQ(*wild.错误信息, QStringLiteral("请输入至少一个 0 或 1，1 表示命中，0 表示未中"));
  EXPECT_EQ(*wild.有效图形, QStringLiteral("???"));
  EXPECT_EQ(键集合(wild), 键({"是否成功", "错误信息", "有效图形", "最高匹配率"}));
  EXPECT_DOUBLE_EQ(*wild.最高匹配率, 0.0);
  const 随机搜索结果 longer =
      generate_pattern_search_result(单位置(1, 3, 1, {4}), rows, "10101", 50, random);
  EXPECT_EQ(*longer.错误信息, QStringLiteral("历史数据不足，需要最近 5 期才能搜索"));
  EXPECT_EQ(键集合(longer), 键({"是否成功", "错误信息", "有效图形", "最高匹配率"}));
}

TEST(图形结果, 成功记录的键与标签) {
  const auto rows = 轮转开奖(30);
  随机数引擎 random(6);
  const 随机搜索结果 single =
      generate_pattern_search_result(单位置(2, 30, 2, {3, 4}), rows, "0 0 1 ? 0", 60, random);
  ASSERT_TRUE(single.是否成功);
  EXPECT_EQ(键集合(single),
            公共键() + 键({"匹配率映射", "实际图形映射", "有效图形", "指定位置数", "最高匹配率"}));
  EXPECT_EQ(标签(*single.号码包映射), (QStringList{"图形1", "图形2"}));
  EXPECT_EQ(*single.有效图形, QStringLiteral("001?0"));
  EXPECT_EQ(*single.指定位置数, 4);
  EXPECT_EQ(single.实际图形映射->front().second.size(), 5);

  const 随机搜索结果 all =
      generate_pattern_search_result(全位置(3, 一星位置(), 3), rows, "000", 100, random);
  ASSERT_TRUE(all.是否成功);
  EXPECT_EQ(标签(*all.号码包映射), (QStringList{"万位图形", "千位图形", "百位图形"}));
  EXPECT_EQ(*all.当前位置名称, QStringLiteral("一星全位置图形"));
  EXPECT_DOUBLE_EQ(*all.最高匹配率, 100.0);
}

// ---- indicator ----

TEST(指标搜索, 尝试预算表) {
  struct Case {
    int need, bets, budget;
  };
  for (const Case& c : std::vector<Case>{{1, 5, 80},
                                         {0, 0, 80},
                                         {10, 5, 720},
                                         {1, 500, 80},
                                         {10, 500, 420},
                                         {10, 5000, 260},
                                         {10, 30000, 180},
                                         {3, 30000, 80},
                                         {5, 499, 400}}) {
    EXPECT_EQ(计算指标搜索最大尝试次数(c.need, c.bets), c.budget) << c.need << " " << c.bets;
  }
}

TEST(指标搜索, 窗口放大尝试次数) {
  // Never met: every attempt of the budget is made.
  struct Case {
    int window, attempts;
  };
  const auto rows = 轮转开奖(200);
  for (const Case& c : std::vector<Case>{{0, 80}, {1, 80}, {2, 92}, {8, 160}, {25, 160}}) {
    随机数引擎 random(1);
    const 随机搜索结果 r = generate_indicator_search_result(
        单位置(1, 10, 1, {4}), rows, 条件("kline_bear", c.window), {}, {}, random);
    EXPECT_FALSE(r.是否成功);
    EXPECT_EQ(*r.搜索尝试次数, c.attempts) << c.window;
    EXPECT_EQ(*r.连续满足期数, std::clamp(c.window, 1, 20));
    EXPECT_EQ(*r.错误信息, QStringLiteral("没有找到符合") +
                               QString::number(std::clamp(c.window, 1, 20)) +
                               QStringLiteral("根确认窗口的图，当前条件可能过于严格"));
    EXPECT_EQ(键集合(r), 键({"是否成功", "错误信息", "条件名称列表", "条件ID列表", "条件摘要",
                             "连续满足期数", "K线聚合期数", "搜索尝试次数", "是否取消"}));
  }
}

TEST(指标搜索, 通过数达到候选上限就停) {
  const auto rows = 轮转开奖(60);
  struct Case {
    int charts, attempts;
  };
  for (const Case& c : std::vector<Case>{{1, 5}, {3, 12}}) {
    随机数引擎 random(1);
    const 随机搜索结果 r = generate_indicator_search_result(单位置(1, 10, c.charts, {4}), rows,
                                                            条件("kline_bull"), {}, {}, random);
    ASSERT_TRUE(r.是否成功);
    EXPECT_EQ(*r.搜索尝试次数, c.attempts);
    EXPECT_EQ(static_cast<int>(r.号码包映射->size()), c.charts);
    EXPECT_EQ(*r.目标组数, c.charts);
  }
}

TEST(指标搜索, 成功记录) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  指标搜索条件 c = 条件("kline_bull");
  c.条件ID列表.prepend(QStringLiteral("  "));
  c.K线聚合期数 = 0;
  const 随机搜索结果 r =
      generate_indicator_search_result(单位置(1, 10, 2, {4}), rows, c, {}, {}, random);
  ASSERT_TRUE(r.是否成功);
  EXPECT_EQ(键集合(r),
            公共键() + 键({"条件名称列表", "条件ID列表", "条件摘要", "连续满足期数", "K线聚合期数",
                           "条件摘要映射", "指标强度评分映射", "指标趋势标签映射", "最高强度评分",
                           "搜索尝试次数", "是否取消", "目标组数"}));
  EXPECT_EQ(标签(*r.号码包映射), (QStringList{"指标1", "指标2"}));
  EXPECT_EQ(*r.条件ID列表, QStringList{"kline_bull"});
  EXPECT_EQ(*r.条件名称列表, QStringList{"K线阳线"});
  EXPECT_EQ(*r.条件摘要, QStringLiteral("K线阳线"));
  EXPECT_EQ(*r.K线聚合期数, 1);
  EXPECT_FALSE(*r.是否取消);
  EXPECT_EQ(r.条件摘要映射->front().second, QStringLiteral("K线阳线"));
  EXPECT_GT(*r.最高强度评分, 0.0);
  EXPECT_DOUBLE_EQ(*r.最高强度评分, r.指标强度评分映射->front().second);
  EXPECT_EQ(r.指标趋势标签映射->size(), 2u);
}

TEST(指标搜索, 全位置覆盖每个位置) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  const 随机搜索结果 r = generate_indicator_search_result(全位置(10, 一星位置()), rows,
                                                          条件("kline_bull"), {}, {}, random);
  ASSERT_TRUE(r.是否成功);
  EXPECT_EQ(标签(*r.号码包映射),
            (QStringList{"万位指标", "千位指标", "百位指标", "十位指标", "个位指标"}));
  EXPECT_EQ(*r.目标组数, 5);
  EXPECT_EQ(*r.当前位置名称, QStringLiteral("一星全位置指标"));
  EXPECT_EQ(*r.搜索尝试次数, 25);  // five passing candidates per position
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r.位置映射->at(i).second.位置索引列表, std::vector<int>{static_cast<int>(i)});
  }
  const 随机搜索结果 none =
      generate_indicator_search_result(全位置(10, {}), rows, 条件("kline_bull"), {}, {}, random);
  EXPECT_FALSE(none.是否成功);
}

TEST(指标搜索, 输入错误) {
  const auto rows = 轮转开奖(141);
  const auto input_keys = 键({"是否成功", "错误信息", "条件名称列表", "条件ID列表", "条件摘要",
                              "连续满足期数", "K线聚合期数"});
  随机数引擎 random(1);
  for (const QStringList& ids : {QStringList{}, QStringList{"", "  "}, QStringList{"nope"}}) {
    指标搜索条件 c;
    c.条件ID列表 = ids;
    const 随机搜索结果 r =
        generate_indicator_search_result(单位置(1, 3, 1, {4}), rows, c, {}, {}, random);
    EXPECT_EQ(*r.错误信息, QStringLiteral("请至少勾选一个有效的指标条件"));
    EXPECT_TRUE(r.条件名称列表->isEmpty());
    EXPECT_EQ(*r.条件摘要, QStringLiteral("无指标条件"));
    EXPECT_EQ(键集合(r), input_keys);
  }
  EXPECT_EQ(生成普通随机号码包结果(单位置(1, 3, 1, {4}), random).键列表().size(), 5);

  指标搜索条件 conflict;
  conflict.条件ID列表 = {"kline_bull", "kline_bear"};
  const 随机搜索结果 pair =
      generate_indicator_search_result(单位置(1, 3, 1, {4}), rows, conflict, {}, {}, random);
  EXPECT_EQ(*pair.错误信息,
            QStringLiteral("“K线阳线”与“K线阴线”不能在同一期同时成立，请保留其中一个"));

  // 141 draws in 3-draw bars: about 47 bars.
  指标搜索条件 macd = 条件("macd_dif_above_dea", 20);
  macd.K线聚合期数 = 3;
  macd.K线参数配置 = 获取默认趋势K线参数配置();
  macd.K线参数配置->MACD.慢线周期 = 40;
  const int minimum = 计算指标条件最少K线根数(macd.条件ID列表, 20, macd.K线参数配置);
  ASSERT_GT(minimum, 47);
  const 随机搜索结果 short_bars =
      generate_indicator_search_result(单位置(1, 3, 1, {4}), rows, macd, {}, {}, random);
  EXPECT_EQ(*short_bars.错误信息, QStringLiteral("当前3期K线只有约47根，所选指标至少需要") +
                                      QString::number(minimum) +
                                      QStringLiteral("根；请减小K线周期或增加历史期数"));
  EXPECT_EQ(*short_bars.最少K线根数, minimum);
  EXPECT_EQ(键集合(short_bars), input_keys + 键({"最少K线根数"}));
}

TEST(指标搜索, 开始前取消) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  const 随机搜索结果 r = generate_indicator_search_result(
      单位置(1, 10, 1, {4}), rows, 条件("kline_bull"), [] { return true; }, {}, random);
  EXPECT_FALSE(r.是否成功);
  EXPECT_EQ(*r.错误信息,
            QStringLiteral("指标搜索已停止，没有找到符合1根确认窗口的图，当前条件可能过于严格"));
  EXPECT_EQ(*r.搜索尝试次数, 0);
  EXPECT_TRUE(*r.是否取消);
}

TEST(指标搜索, 中途取消保留已找到的图) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  bool stop = false;
  const 随机搜索结果 r = generate_indicator_search_result(
      全位置(10, 一星位置()), rows, 条件("kline_bull"), [&] { return stop; },
      [&](const 指标搜索进度& p) { stop = stop || p.已找到 >= 1; }, random);
  EXPECT_TRUE(r.是否成功);
  EXPECT_TRUE(*r.是否取消);
  EXPECT_EQ(标签(*r.号码包映射), QStringList{"万位指标"});
}

TEST(指标搜索, 进度在每个位置开始和每15次尝试时报告) {
  const 时钟::测试单调时钟 frozen([] { return 5.0; });
  const auto rows = 轮转开奖(200);
  随机数引擎 random(1);
  std::vector<int> attempts;
  std::vector<QString> positions;
  const auto two = std::vector<同屏位置项>(一星位置().begin(), 一星位置().begin() + 2);
  const 随机搜索结果 r = generate_indicator_search_result(
      全位置(10, two), rows, 条件("kline_bear"), {},
      [&](const 指标搜索进度& p) {
        attempts.push_back(p.尝试次数);
        positions.push_back(p.当前位置);
        EXPECT_EQ(p.目标数量, 2);
        EXPECT_EQ(p.已找到, 0);
        EXPECT_EQ(p.条件摘要, QStringLiteral("K线阴线"));
        throw std::runtime_error("display gone");  // ignored by the search
      },
      random);
  EXPECT_EQ(attempts, (std::vector<int>{0, 15, 30, 45, 60, 75, 80, 90, 105, 120, 135, 150}));
  EXPECT_EQ(positions[5], QStringLiteral("万位"));
  EXPECT_EQ(positions[6], QStringLiteral("千位"));
  EXPECT_EQ(*r.搜索尝试次数, 160);
}

TEST(指标搜索, 慢的候选之间按时间补报进度) {
  // Each candidate takes 0.2 s on this clock: every one is reported.
  double now = 0.0;
  const 时钟::测试单调时钟 clock([&now] { return now; });
  随机数引擎 random(1);
  std::vector<int> attempts;
  generate_indicator_search_result(
      单位置(1, 10, 1, {4}), 轮转开奖(100), 条件("kline_bear"),
      [&now] {
        now += 0.2;
        return false;
      },
      [&](const 指标搜索进度& p) { attempts.push_back(p.尝试次数); }, random);
  std::vector<int> expected(81);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(attempts, expected);
}

TEST(指标搜索, 每找到一个候选和每张图都报告) {
  const 时钟::测试单调时钟 frozen([] { return 5.0; });
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  std::vector<int> found;
  generate_indicator_search_result(
      单位置(1, 10, 2, {4}), rows, 条件("kline_bull"), {},
      [&](const 指标搜索进度& p) { found.push_back(p.已找到); }, random);
  // Start, eight passing candidates (counted up to the target), two charts.
  EXPECT_EQ(found, (std::vector<int>{0, 1, 2, 2, 2, 2, 2, 2, 2, 1, 2}));
}

// Draws of a fixed linear congruential walk, newest first: long enough for
// every line the conditions read.
std::vector<开奖数据行> 固定开奖(int count) {
  QStringList digits;
  std::uint32_t state = 12345;
  for (int i = 0; i < count; ++i) {
    QString row;
    for (int place = 0; place < 5; ++place) {
      state = state * 1103515245u + 12345u;
      row.append(QChar(u'0' + static_cast<int>((state >> 16) % 10)));
    }
    digits.prepend(row);
  }
  return 测试开奖行::列表(digits);
}

QString 结果摘要(const 随机搜索结果& r) {
  QStringList parts{QString::number(r.搜索尝试次数.value_or(-1))};
  if (r.号码包映射) {
    for (std::size_t i = 0; i < r.号码包映射->size(); ++i) {
      parts << (*r.号码包映射)[i].second.join(u',')
            << QString::number((*r.指标强度评分映射)[i].second, 'f', 3)
            << (*r.指标趋势标签映射)[i].second;
    }
  }
  return parts.join(u'|');
}

// Seeded searches over 600 draws with lines of every family (averages with
// their crosses, bands, MACD, KDJ, RSI, ADX, CCI, BIAS) and windows of 1 to
// 3 bars: the packages found, their scores and trend labels, and the attempts
// are pinned, so a faster evaluation must judge every candidate the same.
TEST(指标搜索, 固定种子的搜索结果不变) {
  const auto rows = 固定开奖(600);
  struct 用例 {
    QStringList ids;
    int window;
    QString expected;
  };
  const std::vector<用例> cases{
      {{"ma_golden_cross", "ema_above", "macd_dif_above_dea"},
       2,
       "276"
       "|19,36,73,35,46,85,38,72,18,62|81.480|趋势共振↑·状态连续2期·事件近2期出现"
       "|62,97,79,01,42,90,71,64,94,19|79.781|趋势共振↑·状态连续2期·事件近2期出现"
       "|29,19,02,05,28,09,39,21,64,63|79.059|趋势共振↑·状态连续2期·事件近2期出现"},
      {{"kdj_k_above_d", "boll_above_middle", "rsi_strong", "adx_up_above_dn", "cci_above_zero",
        "bias_positive"},
       3,
       "233"
       "|75,79,81,16,95,56,60,93,80,39|100.000|趋势共振↑·连续3期"
       "|57,88,63,80,90,73,60,84,69,08|100.000|趋势共振↑·连续3期"
       "|04,89,34,65,90,14,49,99,15,83|100.000|趋势共振↑·连续3期"},
      {{"kline_bull", "ema_golden_cross", "boll_opening", "macd_red_bar_expand"},
       1,
       "240"
       "|18,72,81,32,73,62,76,01,94,33|81.979|趋势共振↑"
       "|92,51,76,43,18,15,97,87,72,28|78.721|趋势共振↑"
       "|84,81,02,58,18,70,89,98,95,17|78.126|趋势共振↑"},
      {{"sar_below_kline", "kline_above_bbi", "kdj_above_middle", "adx_rising"},
       2,
       "84"
       "|11,37,87,04,51,23,42,84,69,14|100.000|强趋势↑·连续2期"
       "|81,64,54,58,21,33,66,39,32,04|100.000|强趋势↑·连续2期"
       "|79,00,91,48,81,04,12,44,39,49|100.000|强趋势↑·连续2期"},
  };
  for (const 用例& c : cases) {
    随机数引擎 random(7);
    指标搜索条件 conditions;
    conditions.条件ID列表 = c.ids;
    conditions.连续满足期数 = c.window;
    const 随机搜索结果 r = generate_indicator_search_result(单位置(2, 10, 3, {0, 1}), rows,
                                                            conditions, {}, {}, random);
    EXPECT_EQ(结果摘要(r), c.expected) << c.ids.join(u',').toStdString();
  }
}

// ---- workers ----

class 失败的搜索 : public RandomSearchWorker {
 public:
  失败的搜索() : RandomSearchWorker(5, {}, nullptr) {}
  QString 失败文本() const override { return QStringLiteral("失败了"); }

 protected:
  随机搜索结果 搜索(随机数引擎&) override { throw std::runtime_error("boom"); }
};

struct 信号记录 {
  std::vector<随机搜索结果> 完成;
  QStringList 失败;
  void 连接(RandomSearchWorker& worker, Qt::ConnectionType type = Qt::DirectConnection) {
    QObject::connect(
        &worker, &RandomSearchWorker::sou_suo_wan_cheng, &worker,
        [this](const 随机搜索结果& r) { 完成.push_back(r); }, type);
    QObject::connect(
        &worker, &RandomSearchWorker::sou_suo_shi_bai, &worker,
        [this](const QString& text) { 失败.append(text); }, type);
  }
};

TEST(搜索Worker, 运行以一个信号结束并补上任务字段) {
  // 注数 as the page gave it, not the clamped package size.
  SuiJiPuTongSouSuoWorker worker(17, 单位置(1, 99999, 2, {4}));
  信号记录 seen;
  seen.连接(worker);
  worker.run();
  ASSERT_EQ(seen.完成.size(), 1u);
  EXPECT_TRUE(seen.失败.isEmpty());
  const 随机搜索结果& r = seen.完成.front();
  EXPECT_EQ(*r.任务编号, 17);
  EXPECT_EQ(*r.注数, 99999);
  EXPECT_GE(*r.耗时秒, 0.0);
  EXPECT_EQ(r.号码包映射->front().second.size(), 10);
  EXPECT_EQ(键集合(r), 公共键() + 键({"任务编号", "注数", "耗时秒"}));

  失败的搜索 failing;
  信号记录 failed;
  failed.连接(failing);
  failing.run();
  EXPECT_TRUE(failed.完成.empty());
  EXPECT_EQ(failed.失败, QStringList{"失败了"});
}

TEST(搜索Worker, 失败文本与参数收紧) {
  EXPECT_EQ(SuiJiPuTongSouSuoWorker(1, {}).失败文本(),
            QStringLiteral("随机号码包生成失败，请调整参数后重试"));
  EXPECT_EQ(SuiJiVZiSouSuoWorker(1, {}, {}).失败文本(),
            QStringLiteral("V 字图筛选失败，请调整参数后重试"));
  EXPECT_EQ(SuiJiTuXingSouSuoWorker(1, {}, {}, "1", 50).失败文本(),
            QStringLiteral("图形搜索失败，请调整图形或匹配率后重试"));
  指标搜索条件 c = 条件("kline_bull", 25);
  c.K线聚合期数 = 0;
  SuiJiZhiBiaoSouSuoWorker indicator(1, {}, {}, c);
  EXPECT_EQ(indicator.失败文本(), QStringLiteral("指标搜索失败，请减少条件或调整参数后重试"));
  EXPECT_EQ(indicator.条件().连续满足期数, 20);
  EXPECT_EQ(indicator.条件().K线聚合期数, 1);
  EXPECT_EQ(SuiJiZhiBiaoSouSuoWorker(1, {}, {}, 条件("kline_bull", 0)).条件().连续满足期数, 1);
}

TEST(搜索Worker, 同一种子给出同一结果) {
  auto packages = [](std::uint64_t seed) {
    SuiJiTuXingSouSuoWorker worker(3, 单位置(2, 6, 2, {3, 4}), 轮转开奖(20), "0?0", 0);
    worker.设置随机种子(seed);
    信号记录 seen;
    seen.连接(worker);
    worker.run();
    return *seen.完成.at(0).号码包映射;
  };
  EXPECT_EQ(packages(21), packages(21));
}

TEST(搜索Worker, 指标Worker的进度带任务编号且失败记录也走完成信号) {
  SuiJiZhiBiaoSouSuoWorker worker(9, 单位置(1, 3, 1, {4}), 轮转开奖(10), 条件("nope"));
  信号记录 seen;
  seen.连接(worker);
  worker.run();
  ASSERT_EQ(seen.完成.size(), 1u);
  EXPECT_FALSE(seen.完成[0].是否成功);
  EXPECT_EQ(*seen.完成[0].任务编号, 9);

  SuiJiZhiBiaoSouSuoWorker busy(4, 单位置(1, 10, 1, {4}), 轮转开奖(60), 条件("kline_bull"));
  std::vector<指标搜索进度> progress;
  QObject::connect(&busy, &SuiJiZhiBiaoSouSuoWorker::jin_du_ti_shi, &busy,
                   [&](const 指标搜索进度& p) { progress.push_back(p); });
  busy.run();
  ASSERT_FALSE(progress.empty());
  for (const auto& p : progress) EXPECT_EQ(p.任务编号, 4);
}

TEST(搜索Worker, 其他线程的取消在运行中生效) {
  // The search thread stops at its first report until the cancel is set
  // from here; its event loop never runs meanwhile.
  SuiJiZhiBiaoSouSuoWorker worker(2, 单位置(1, 10, 1, {4}), 轮转开奖(200), 条件("kline_bear"));
  std::binary_semaphore reported(0);
  std::binary_semaphore cancelled(0);
  std::atomic<bool> first{true};
  QObject::connect(
      &worker, &SuiJiZhiBiaoSouSuoWorker::jin_du_ti_shi, &worker,
      [&](const 指标搜索进度&) {
        if (first.exchange(false)) {
          reported.release();
          cancelled.acquire();
        }
      },
      Qt::DirectConnection);
  信号记录 seen;
  seen.连接(worker);
  std::thread runner([&] { worker.run(); });
  reported.acquire();
  worker.request_cancel();
  cancelled.release();
  runner.join();
  ASSERT_EQ(seen.完成.size(), 1u);
  EXPECT_TRUE(seen.失败.isEmpty());
  EXPECT_TRUE(*seen.完成[0].是否取消);
  EXPECT_EQ(*seen.完成[0].搜索尝试次数, 0);
}

TEST(搜索Worker, 在后台运行时信号排队回到接收者线程) {
  auto worker = std::make_unique<SuiJiVZiSouSuoWorker>(6, 单位置(1, 3, 2, {4}), 轮转开奖(20));
  QObject receiver;
  std::vector<随机搜索结果> done;
  int failures = 0;
  bool on_receiver_thread = true;
  QObject::connect(
      worker.get(), &RandomSearchWorker::sou_suo_wan_cheng, &receiver, [&](const 随机搜索结果& r) {
        on_receiver_thread = on_receiver_thread && QThread::currentThread() == receiver.thread();
        done.push_back(r);
      });
  QObject::connect(worker.get(), &RandomSearchWorker::sou_suo_shi_bai, &receiver,
                   [&](const QString&) { ++failures; });
  QPointer<RandomSearchWorker> running = 在后台运行(std::move(worker));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !done.empty() && running.isNull(); }, 30000));
  QCoreApplication::processEvents();
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(on_receiver_thread);
  EXPECT_EQ(*done[0].任务编号, 6);
}

}  // namespace 随机同屏搜索任务测试
