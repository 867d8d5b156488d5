/*
 * Pins down how a typed digit condition becomes a filtered, heat-ranked list of numbers. Text is
 * parsed into digits and an optional hit range, checked against the number length k, and then
 * handed with a heat table to the generator, which returns the n best numbers. Heat tables are
 * indexed by place first and digit second, and equal scores fall back to ascending order.
 */
#include "界面模块/黄金分割/黄金大底搜索任务.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

黄金热度表 无热度(int k) { return 黄金热度表(static_cast<size_t>(k), std::array<int, 10>{}); }

TEST(黄金大底搜索, 胆码语法) {
  struct 用例 {
    QString 文本;
    QStringList 胆码;
    std::optional<int> 最少;
    std::optional<int> 最多;
    bool 范围;
  };
  // The digits after the equals sign give the lowest and highest hit count in either order, so 23
  // and 32 both mean 2 to 3. Before the sign, non-digits are dropped and repeats kept; in 1=2=3
  // only the first sign splits, leaving 2 and 3 as counts.
  const std::vector<用例> cases{
      {QStringLiteral("123=23"), {"1", "2", "3"}, 2, 3, true},
      {QStringLiteral("123=32"), {"1", "2", "3"}, 2, 3, true},
      {QStringLiteral(" 123＝2 "), {"1", "2", "3"}, 2, 2, true},
      {QStringLiteral("123=0"), {"1", "2", "3"}, 0, 0, true},
      {QStringLiteral("1a1b="), {"1", "1"}, std::nullopt, std::nullopt, true},
      {QStringLiteral("=23"), {}, 2, 3, true},
      {QStringLiteral("12"), {"1", "2"}, std::nullopt, std::nullopt, false},
      {QStringLiteral("1=2=3"), {"1"}, 2, 3, true},
  };
  for (const 用例& c : cases) {
    const 黄金胆码条件 d = 解析黄金胆码条件(c.文本);
    EXPECT_EQ(d.胆码列表, c.胆码) << c.文本.toStdString();
    EXPECT_EQ(d.最少命中, c.最少) << c.文本.toStdString();
    EXPECT_EQ(d.最多命中, c.最多) << c.文本.toStdString();
    EXPECT_EQ(d.有命中范围, c.范围) << c.文本.toStdString();
  }
}

TEST(黄金大底搜索, 胆码校验文本) {
  // The middle value is k. 123=34 fails at k = 2 because its lowest count, 3, exceeds the two
  // places available.
  const std::vector<std::tuple<QString, int, QString>> cases{
      {QStringLiteral("=23"), 2, QStringLiteral("请先输入胆码，例如 123=23")},
      {QString(), 3, QStringLiteral("请先输入胆码，例如 123=23")},
      {QStringLiteral("123="), 2, QStringLiteral("请在等号后填写命中个数，例如 123=23")},
      {QStringLiteral("123=34"), 2,
       QStringLiteral("当前2星最多只能命中2位，请调整等号后的命中个数")},
      {QStringLiteral("1234"), 3,
       QStringLiteral("当前3星最多只能同时包含3个不同胆码，请减少胆码或使用 123=23")},
      {QStringLiteral("123=23"), 2, QString()},
      {QStringLiteral("123＝29"), 2, QString()},  // a most count above k is accepted
      {QStringLiteral("1122"), 2, QString()},     // repeats count once
  };
  for (const auto& [text, k, expected] : cases) {
    EXPECT_EQ(校验黄金胆码条件(解析黄金胆码条件(text), k), expected) << text.toStdString();
  }
}

TEST(黄金大底搜索, 默认注数) {
  EXPECT_EQ(计算黄金默认搜索注数(2), 80);
  EXPECT_EQ(计算黄金默认搜索注数(3), 800);
  EXPECT_EQ(计算黄金默认搜索注数(4), 8000);
  EXPECT_EQ(计算黄金默认搜索注数(5), 80000);
  EXPECT_EQ(计算黄金默认搜索注数(0), 8);
}

TEST(黄金大底搜索, 无热度时取最小的号码升序) {
  const QStringList out = 生成黄金大底搜索号码包(2, 80, 无热度(2));
  ASSERT_EQ(out.size(), 80);
  EXPECT_EQ(out.front(), QStringLiteral("00"));
  EXPECT_EQ(out.back(), QStringLiteral("79"));
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
}

TEST(黄金大底搜索, 注数超出空间时取全部且最热在前) {
  // A number scores the sum of its digits' heat by place: 730 gets 5 + 2 + 0 = 7 and 700 gets 5,
  // so the 73x block leads.
  黄金热度表 heat = 无热度(3);
  heat[0][7] = 5;
  heat[1][3] = 2;
  const QStringList out = 生成黄金大底搜索号码包(3, 5000, heat);
  ASSERT_EQ(out.size(), 1000);
  EXPECT_EQ(out.front(), QStringLiteral("730"));
  // Equal scores in ascending order: after 730..739 come 700..709 (score 5).
  EXPECT_EQ(out.mid(0, 10).last(), QStringLiteral("739"));
  EXPECT_EQ(out[10], QStringLiteral("700"));
}

TEST(黄金大底搜索, 有界堆与完整排序一致) {
  std::mt19937 random(11);
  黄金热度表 heat = 无热度(4);
  // Sums of four scores from 0 to 5 give at most 21 different totals for 10000 numbers, so ties
  // are plentiful and the tie order is tested too.
  for (auto& place : heat) {
    for (int& v : place) v = static_cast<int>(random() % 6);
  }
  QStringList all;
  for (int i = 0; i < 10000; ++i) all << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
  const QStringList reference = 按黄金热度排序号码(all, heat);
  for (int n : {1, 37, 800, 9999}) {
    EXPECT_EQ(生成黄金大底搜索号码包(4, n, heat), reference.mid(0, n)) << n;
  }
}

TEST(黄金大底搜索, 胆码过滤) {
  // The count of 100000 exceeds the whole number space here, so the filter alone decides the size.
  auto dan = [](const QString& text, int k) {
    const 黄金胆码条件 d = 解析黄金胆码条件(text);
    return 生成黄金大底搜索号码包(k, 100000, 无热度(k), true, d.胆码列表, d.最少命中, d.最多命中);
  };
  EXPECT_EQ(dan(QStringLiteral("123=23"), 2),
            (QStringList{"11", "12", "13", "21", "22", "23", "31", "32", "33"}));
  const QStringList both = dan(QStringLiteral("12"), 3);
  EXPECT_TRUE(std::all_of(both.begin(), both.end(), [](const QString& n) {
    return n.contains(QLatin1Char('1')) && n.contains(QLatin1Char('2'));
  }));
  EXPECT_EQ(both.size(), 1000 - 729 - 729 + 512);  // has a 1 and has a 2
  // 112 has three hits against {1, 2}: in for =3, out for =2.
  EXPECT_TRUE(dan(QStringLiteral("12=3"), 3).contains(QStringLiteral("112")));
  EXPECT_FALSE(dan(QStringLiteral("12=2"), 3).contains(QStringLiteral("112")));
  // Both places hit one of the ten digits, so there are always 2 hits and never exactly 1.
  EXPECT_TRUE(dan(QStringLiteral("0123456789=1"), 2).isEmpty());
  EXPECT_EQ(dan(QStringLiteral("123=0"), 2).size(), 49);
}

TEST(黄金大底搜索, 热度表按位置计数) {
  std::vector<开奖数据行> rows(3);
  rows[0].开奖号码 = QStringLiteral("1 2 3 4 5");
  rows[1].开奖号码 = QStringLiteral("1 9 3 4 0");
  rows[2].开奖号码 = QStringLiteral("7 2 3 4 5");
  // Picks the first and fifth drawn values: the second place of the table sees 5, 0, 5, so digit 5
  // counts 2.
  const 黄金热度表 heat = 计算黄金数字热度(rows, {0, 4}, 2);
  ASSERT_EQ(heat.size(), 2u);
  EXPECT_EQ(heat[0][1], 2);
  EXPECT_EQ(heat[0][7], 1);
  EXPECT_EQ(heat[1][5], 2);
  EXPECT_EQ(heat[1][0], 1);
}

}  // namespace
