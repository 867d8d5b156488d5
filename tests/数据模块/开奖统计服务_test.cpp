/*
 * Checks the digit ratios and the statistics built on them. Rows arrive newest first and keep that
 * order in the basic statistics and the sum trend, while the chart data is turned to oldest first.
 * The remaining tests cover cleaning of periods and number texts and the conversion between two
 * position numberings.
 */
#include "数据模块/开奖统计服务.h"
#include "数据模块/号码属性计算.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace {

using 测试开奖行::列表;

TEST(号码属性计算, 比值文本按两类计数) {
  const std::vector<int> mixed = {1, 6, 7, 0, 9};
  EXPECT_EQ(计算大小比(mixed), QStringLiteral("3:2"));
  EXPECT_EQ(计算奇偶比(mixed), QStringLiteral("3:2"));
  // 1 counts as prime here, so 1 and 4 give 1:1.
  EXPECT_EQ(计算质合比(std::vector<int>{1, 4}), QStringLiteral("1:1"));
  EXPECT_EQ(计算质合比(QStringList{"1", "4"}), QStringLiteral("1:1"));
  EXPECT_EQ(计算阴阳比(QStringLiteral("1 2 3")), QStringLiteral("1:2"));
  EXPECT_EQ(计算曲直比(QStringLiteral("0,3,1")), QStringLiteral("2:1"));
}

TEST(号码属性计算, 空或不可读输入给出零比) {
  EXPECT_EQ(计算大小比(std::vector<int>{}), QStringLiteral("0:0"));
  // One unreadable entry voids the whole list, so the result is 0:0 and not 1:0.
  EXPECT_EQ(计算奇偶比(QStringList{"1", "x"}), QStringLiteral("0:0"));
  EXPECT_EQ(计算阴阳比(QString()), QStringLiteral("0:0"));
  EXPECT_EQ(计算曲直比(QStringLiteral(" , ")), QStringLiteral("0:0"));
}

TEST(开奖统计服务, 规范化期数) {
  struct Case {
    宽松数值 value;
    std::optional<int> fallback;
    std::optional<int> maximum;
    int expected;
  };
  // Each case gives value, fallback, maximum and result. Zero, negative and unreadable values take
  // the fallback, or 50 without one. Fractions are cut off, so 3.7 gives 3, and 40 is held to the
  // maximum of 25.
  const Case cases[] = {
      {{}, {}, {}, 50},           {0, {}, {}, 50},          {-3, {}, {}, 50},
      {"30", {}, {}, 30},         {" 30 ", {}, {}, 30},     {"abc", {}, {}, 50},
      {3.7, {}, {}, 3},           {40, 20, 25, 25},         {"", 20, {}, 20},
      {std::nan(""), {}, {}, 50}, {"1e3", {}, 10000, 1000},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(开奖统计服务::规范化期数(item.value, item.fallback, item.maximum), item.expected);
  }
  EXPECT_EQ(开奖统计服务::规范化退期期数(-4), 0);
  EXPECT_EQ(开奖统计服务::规范化退期期数("x"), 0);
  EXPECT_EQ(开奖统计服务::规范化退期期数(), 0);
  EXPECT_EQ(开奖统计服务::规范化退期期数("7"), 7);
}

TEST(开奖统计服务, 清理号码文本只留数字) {
  EXPECT_EQ(开奖统计服务::清理号码文本(QStringLiteral("1,2, 3|4-5")), QStringLiteral("12345"));
  EXPECT_EQ(开奖统计服务::清理号码文本(QString()), QString());
}

TEST(开奖统计服务, 基础统计的振幅取下一较旧一期) {
  // Sums 10, 15, 12, newest first, with a row without digits between them.
  auto rows = 列表({"13420", "55500", "33330"});
  rows.insert(rows.begin() + 1, 测试开奖行::行("x", ""));
  const auto stats = 开奖统计服务().计算基础统计(rows);
  ASSERT_EQ(stats.size(), 3U);
  EXPECT_EQ(stats[0].sum, 10);
  // The amplitude is the distance to the next older sum, |10 - 15| = 5. The row without digits is
  // skipped, and the oldest row has nothing to compare with, so it gets 0.
  EXPECT_EQ(stats[0].amplitude, 5);
  EXPECT_EQ(stats[1].amplitude, 3);
  EXPECT_EQ(stats[2].amplitude, 0);
  EXPECT_EQ(stats[0].numbers, QStringLiteral("1 3 4 2 0"));
  EXPECT_EQ(stats[0].span, 4);
  EXPECT_EQ(stats[0].big_small, QStringLiteral("0:5"));
  EXPECT_EQ(stats[0].odd_even, QStringLiteral("2:3"));
  EXPECT_EQ(stats[0].prime_composite, QStringLiteral("3:2"));
  EXPECT_EQ(stats[0].yin_yang, QStringLiteral("3:2"));
}

TEST(开奖统计服务, 频率和值走势与图表数据) {
  const auto rows = 列表({"12345", "11111", "90000"});
  const 号码频率列表 frequency = 开奖统计服务().统计号码频率(rows);
  EXPECT_EQ(frequency, (号码频率列表{4, 6, 1, 1, 1, 1, 0, 0, 0, 1}));
  EXPECT_EQ(开奖统计服务().统计号码频率({}), 号码频率列表{});
  const auto trend = 开奖统计服务().计算和值走势(rows);
  EXPECT_EQ(trend.front(), std::pair(QStringLiteral("1003"), 15));
  const auto chart = 开奖统计服务().获取走势图数据(rows);
  ASSERT_EQ(chart.size(), 3U);
  EXPECT_EQ(chart.front().first, QStringLiteral("1001"));
  EXPECT_EQ(chart.back(), std::pair(QStringLiteral("1003"), QStringLiteral("1 2 3 4 5")));
}

TEST(开奖统计服务, 服务位置与交接位置互换) {
  // Three digits: service 0 is 百, hand-off 2 is 百.
  EXPECT_EQ(服务位置转交接位置(0, 3), 2);
  EXPECT_EQ(服务位置转交接位置(2, 3), 4);
  EXPECT_EQ(服务位置转交接位置(3, 3), -1);
  EXPECT_EQ(交接位置转服务位置(2, 3), 0);
  // Hand-off 1 lies before the first of three digits, so it has no service position and gives -1.
  EXPECT_EQ(交接位置转服务位置(1, 3), -1);
  EXPECT_EQ(交接位置转服务位置(5, 5), -1);
  for (int position = 0; position < 5; ++position) {
    EXPECT_EQ(交接位置转服务位置(服务位置转交接位置(position, 5), 5), position);
  }
}

}  // namespace
