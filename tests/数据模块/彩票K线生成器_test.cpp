/*
 * Checks how draw rows become metric bars, how omission bars become a momentum walk and how bars
 * are merged into coarser ones. Rows come in newest first, while bars run oldest first. Tables pin
 * the rules of the walk and of the grouping; the tail, combined and input-consuming forms are then
 * compared with the plain ones, so a change to a rule must reach those forms too.
 */
#include "数据模块/彩票K线生成器.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sum and span are worked out from the digits, with the spaces skipped: "1 2 3" gives sum 6 and
// span 2. The text must hold at least one digit, because otherwise lo and hi keep their start
// values 9 and 0.
开奖数据行 行(const char* issue, const char* numbers, const char* time = "") {
  开奖数据行 row;
  row.期号 = QString::fromUtf8(issue);
  row.开奖号码 = QString::fromUtf8(numbers);
  row.开奖时间 = QString::fromUtf8(time);
  int sum = 0, lo = 9, hi = 0;
  for (QChar c : row.开奖号码) {
    if (!c.isDigit()) continue;
    const int d = c.unicode() - u'0';
    sum += d;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  row.和值 = sum;
  row.跨度 = hi - lo;
  return row;
}

// Raw omission bars from values, oldest first.
彩票K线列表 遗漏K线(const std::vector<double>& values, const char* metric = "号码遗漏1") {
  彩票K线列表 out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    彩票K线 line;
    line.issue = QString::number(i);
    line.timestamp = line.issue;
    line.metric_name = QString::fromUtf8(metric);
    line.value = line.close = values[i];
    // A bar opens at the value before it and the first bar at its own, so the values 1, 2, 0 open
    // at 1, 1, 2.
    line.open = i == 0 ? values[i] : values[i - 1];
    line.high = std::max(line.open, line.close);
    line.low = std::min(line.open, line.close);
    out.push_back(line);
  }
  return out;
}

TEST(彩票K线生成器, 指标K线由新到旧的行变为由旧到新的K线) {
  彩票K线生成器 generator;
  // Newest first: 003, 002, 001.
  const std::vector<开奖数据行> rows = {行("003", "9 9 9", "2024-01-01 10:02:00"),
                                        行("002", "1 2 3", ""),
                                        行("001", "5 0 0", "2024-01-01 10:00:00")};
  const auto sums = generator.生成K线列表(rows, "cqssc", "和值");
  ASSERT_EQ(sums.size(), 3u);
  EXPECT_EQ(sums[0].issue, "001");
  EXPECT_EQ(sums[1].timestamp, "002");  // no draw time: the issue
  EXPECT_EQ(sums[2].timestamp, "2024-01-01 10:02:00");
  // The oldest bar has no earlier value to open at, so it opens at its own close.
  EXPECT_EQ(sums[0].open, sums[0].close);
  EXPECT_EQ(sums[1].open, 5.0);
  EXPECT_EQ(sums[1].close, 6.0);
  // The bar opens at the previous sum 6 and closes at 9 + 9 + 9 = 27, which makes these its low
  // and high.
  EXPECT_EQ(sums[2].high, 27.0);
  EXPECT_EQ(sums[2].low, 6.0);
  EXPECT_EQ(sums[2].numbers, "9 9 9");
  EXPECT_EQ(sums[2].lottery_code, "cqssc");
  EXPECT_EQ(sums[2].metric_name, "和值");
  EXPECT_EQ(sums[2].volume, 1.0);
  EXPECT_EQ(sums[2].amount, 0.0);

  const auto tails = generator.生成K线列表(rows, "cqssc", "和尾");
  // The last digit of the sum 27.
  EXPECT_EQ(tails[2].value, 7.0);
  const auto amplitude = generator.生成K线列表(rows, "cqssc", "振幅");
  // The sums 5, 6, 27 move by 1 and then 21; the first bar has nothing to compare with and gets 0.
  EXPECT_EQ(amplitude[0].value, 0.0);
  EXPECT_EQ(amplitude[1].value, 1.0);
  EXPECT_EQ(amplitude[2].value, 21.0);
  const auto spans = generator.生成K线列表(rows, "cqssc", "跨度");
  EXPECT_EQ(spans[0].value, 5.0);
  EXPECT_TRUE(generator.生成K线列表({}, "cqssc").empty());
}

TEST(彩票K线生成器, 不支持的指标即使空列表也报错) {
  彩票K线生成器 generator;
  for (const char* name : {"均值", ""}) {
    try {
      // There are no rows, so the error has to come from a check of the name made before the empty
      // list can return early.
      generator.生成K线列表({}, "x", QString::fromUtf8(name));
      FAIL() << "no error";
    } catch (const K线参数错误& error) {
      EXPECT_EQ(error.消息(), QStringLiteral("不支持的指标: ") + QString::fromUtf8(name));
    }
  }
}

TEST(彩票K线生成器, 命中判断与历史周期) {
  彩票K线 omission;
  omission.metric_name = "号码遗漏3";
  omission.value = omission.close = 0;
  // The metric name decides how a value is read: an omission of 0 is a hit, whereas a frequency is
  // a hit when it is above 0.
  EXPECT_TRUE(K线规则::判断K线是否命中(omission));
  omission.value = omission.close = 3;
  EXPECT_FALSE(K线规则::判断K线是否命中(omission));
  彩票K线 frequency;
  frequency.metric_name = "号码频率3";
  frequency.value = frequency.close = 2;
  EXPECT_TRUE(K线规则::判断K线是否命中(frequency));
  frequency.value = frequency.close = 0;
  EXPECT_FALSE(K线规则::判断K线是否命中(frequency));

  彩票K线生成器 generator;
  EXPECT_TRUE(std::isinf(generator.估算历史理论周期({})));
  // No hit means no finite estimate of the cycle, the same answer as for no bars.
  EXPECT_TRUE(std::isinf(generator.估算历史理论周期(遗漏K线({1, 2, 3}))));
  // 8 bars with 2 zeros give 8 / 2 = 4.
  EXPECT_DOUBLE_EQ(generator.估算历史理论周期(遗漏K线({1, 0, 1, 2, 0, 1, 2, 3})), 4.0);
}

TEST(彩票K线生成器, 位置数量) {
  // A list with entries decides the count by itself. An empty or absent list falls back to the
  // digits of the draw, and with neither the count is 1.
  EXPECT_EQ(K线规则::计算位置数量(std::vector<int>{2, 3, 4}), 3);
  EXPECT_EQ(K线规则::计算位置数量(std::vector<int>{}, "1 2 3 4 5"), 5);
  EXPECT_EQ(K线规则::计算位置数量(std::nullopt, "1 2 3"), 3);
  EXPECT_EQ(K线规则::计算位置数量(), 1);
}

TEST(彩票K线生成器, 理论周期动能按表) {
  struct 用例 {
    // Omission values, oldest first; 0 marks a hit.
    std::vector<double> values;
    std::optional<double> cycle;
    // Open and close of each resulting bar.
    std::vector<std::pair<double, double>> expected;
  };
  // With cycle 1 the climb of cycle - 1 would be 0, which would leave a hit flat; the walk uses
  // this tiny rise instead.
  const double hit1 = 0.000001;
  // The walk starts at 0 and a bar opens where the last one closed. In the first case two misses
  // lead to -1 and -2, then the hit adds 10 - 1 = 9 and closes at 7.
  const std::vector<用例> cases = {
      {{1, 2, 0}, 10.0, {{0, -1}, {-1, -2}, {-2, 7}}},
      // No or zero cycle: 8 bars with 2 hits estimate 4, a hit climbs 3.
      {{1, 0, 1, 2, 0, 1, 2, 3},
       std::nullopt,
       {{0, -1}, {-1, 2}, {2, 1}, {1, 0}, {0, 3}, {3, 2}, {2, 1}, {1, 0}}},
      {{1, 0, 1, 2, 0, 1, 2, 3},
       0.0,
       {{0, -1}, {-1, 2}, {2, 1}, {1, 0}, {0, 3}, {3, 2}, {2, 1}, {1, 0}}},
      {{0, 1}, 1.0, {{0, hit1}, {hit1, hit1 - 1}}},
      // Never hits: the estimate is infinite and every bar falls by one.
      {{1, 2, 3}, std::nullopt, {{0, -1}, {-1, -2}, {-2, -3}}},
      {{1, 2, 3}, std::numeric_limits<double>::infinity(), {{0, -1}, {-1, -2}, {-2, -3}}},
  };
  彩票K线生成器 generator;
  for (const auto& c : cases) {
    const auto bars = generator.生成理论周期动能K线列表(遗漏K线(c.values), c.cycle);
    ASSERT_EQ(bars.size(), c.expected.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      EXPECT_NEAR(bars[i].open, c.expected[i].first, 1e-12) << i;
      EXPECT_NEAR(bars[i].close, c.expected[i].second, 1e-12) << i;
      EXPECT_EQ(bars[i].high, std::max(bars[i].open, bars[i].close));
      EXPECT_EQ(bars[i].low, std::min(bars[i].open, bars[i].close));
      // Only the prices are replaced by the walk; the value still holds the raw omission.
      EXPECT_EQ(bars[i].value, c.values[i]);
    }
  }
  EXPECT_TRUE(generator.生成理论周期动能K线列表({}, 10.0).empty());
}

TEST(彩票K线生成器, 尾部动能延续完整走势) {
  彩票K线生成器 generator;
  const auto raw = 遗漏K线({1, 2, 0});
  const auto full = generator.生成理论周期动能K线列表(raw, 10.0);
  // A length of zero or below gives no bars, while one above the bar count, or none at all, gives
  // the whole walk.
  EXPECT_TRUE(generator.生成理论周期动能尾部K线列表(raw, 10.0, 0).empty());
  EXPECT_TRUE(generator.生成理论周期动能尾部K线列表(raw, 10.0, -3).empty());
  EXPECT_EQ(generator.生成理论周期动能尾部K线列表(raw, 10.0, 5), full);
  EXPECT_EQ(generator.生成理论周期动能尾部K线列表(raw, 10.0, std::nullopt), full);
  const auto tail = generator.生成理论周期动能尾部K线列表(raw, 10.0, 2);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0], full[1]);
  EXPECT_EQ(tail[1], full[2]);
  // The miss before the tail still counts, so the tail opens at -1 and not at the 0 of a fresh
  // walk.
  EXPECT_EQ(tail[0].open, -1.0);
}

TEST(彩票K线生成器, 聚合分组按对齐方式) {
  彩票K线生成器 generator;
  std::vector<double> values;
  for (int i = 0; i < 10; ++i) values.push_back(i);
  const auto raw = 遗漏K线(values);
  struct 用例 {
    std::size_t count;
    const char* mode;
    std::vector<std::pair<int, int>> groups;  // first and last index
  };
  // Ten bars in threes leave one over. 后对齐 and 当前期对齐 put it in front, so the newest group is full;
  // 前对齐 and an unknown mode leave it at the end. Nine bars divide evenly, so the mode makes no
  // difference.
  const std::vector<用例> cases = {
      {10, "后对齐", {{0, 0}, {1, 3}, {4, 6}, {7, 9}}},
      {10, "当前期对齐", {{0, 0}, {1, 3}, {4, 6}, {7, 9}}},
      {10, "前对齐", {{0, 2}, {3, 5}, {6, 8}, {9, 9}}},
      {10, "其他", {{0, 2}, {3, 5}, {6, 8}, {9, 9}}},
      {9, "后对齐", {{0, 2}, {3, 5}, {6, 8}}},
      {9, "前对齐", {{0, 2}, {3, 5}, {6, 8}}},
  };
  for (const auto& c : cases) {
    const 彩票K线列表 input(raw.begin(), raw.begin() + static_cast<long>(c.count));
    const auto bars = generator.聚合K线列表(input, 3, QString::fromUtf8(c.mode));
    ASSERT_EQ(bars.size(), c.groups.size()) << c.mode;
    for (std::size_t g = 0; g < bars.size(); ++g) {
      const auto [first, last] = c.groups[g];
      // A merged bar opens with its first bar and takes close, issue and value from its last.
      EXPECT_EQ(bars[g].open, input[first].open);
      EXPECT_EQ(bars[g].close, input[last].close);
      EXPECT_EQ(bars[g].issue, input[last].issue);
      EXPECT_EQ(bars[g].value, input[last].value);
      // Volume comes to the number of merged bars, so the group 4 to 6 has 3.
      EXPECT_EQ(bars[g].volume, last - first + 1.0);
      EXPECT_EQ(bars[g].amount, 0.0);
      double high = input[first].high, low = input[first].low;
      for (int i = first; i <= last; ++i) {
        high = std::max(high, input[i].high);
        low = std::min(low, input[i].low);
      }
      EXPECT_EQ(bars[g].high, high);
      EXPECT_EQ(bars[g].low, low);
    }
  }
  // Group sizes of 1 or less hand the bars back unchanged, and so does a single bar below.
  for (long long n : {1LL, 0LL, -4LL}) EXPECT_EQ(generator.聚合K线列表(raw, n), raw);
  const 彩票K线列表 one(raw.begin(), raw.begin() + 1);
  EXPECT_EQ(generator.聚合K线列表(one, 3), one);
}

TEST(彩票K线生成器, 动能聚合等于动能后聚合) {
  彩票K线生成器 generator;
  const auto raw = 遗漏K线({1, 2, 0, 1, 0, 1, 2});
  // Seven bars cover no merging at size 1, one bar left over at size 3 and two at size 5.
  for (long long n : {1LL, 3LL, 5LL}) {
    for (const char* mode : {"后对齐", "前对齐", "当前期对齐"}) {
      EXPECT_EQ(generator.生成理论周期动能聚合K线列表(raw, 4.0, n, QString::fromUtf8(mode)),
                generator.聚合K线列表(generator.生成理论周期动能K线列表(raw, 4.0), n,
                                      QString::fromUtf8(mode)));
    }
  }
}

TEST(彩票K线生成器, 消耗输入的转换与只读转换结果相同) {
  彩票K线生成器 generator;
  const auto raw = 遗漏K线({1, 2, 0, 1, 0, 1, 2});
  for (long long n : {1LL, 3LL}) {
    // The call may use up what it is given, so it gets a copy and raw stays intact for the
    // comparison.
    auto copy = raw;
    EXPECT_EQ(generator.生成理论周期动能聚合K线列表(std::move(copy), 4.0, n, "前对齐"),
              generator.生成理论周期动能聚合K线列表(raw, 4.0, n, "前对齐"));
    // After a move the contents of copy can't be relied on, so it is filled again.
    copy = raw;
    EXPECT_EQ(generator.聚合K线列表(std::move(copy), n), generator.聚合K线列表(raw, n));
  }
  auto copy = raw;
  EXPECT_EQ(generator.生成理论周期动能尾部K线列表(std::move(copy), std::nullopt, 3),
            generator.生成理论周期动能尾部K线列表(raw, std::nullopt, 3));
}

TEST(彩票K线生成器, 转字典十二个字段按顺序) {
  彩票K线 line;
  line.issue = "001";
  line.value = 2.5;
  const auto dict = line.转字典();
  std::vector<std::string> keys;
  for (const auto& item : dict.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "issue", "lottery_code", "metric_name",
                                            "numbers", "value", "open", "high", "low", "close",
                                            "volume", "amount"}));
  EXPECT_EQ(dict["value"], 2.5);
  // Nothing set the volume, so this is the default of a new bar.
  EXPECT_EQ(dict["volume"], 1.0);
}

}  // namespace
