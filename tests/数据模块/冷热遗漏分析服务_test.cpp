/*
 * Checks the hot-cold and omission analyses of single digits over chosen positions. Rows go in
 * newest first, a delay skips the newest ones and a period count limits the rest, and the service
 * then rates the digits 0 to 9 and writes a summary. Hot-cold levels compare a count with its
 * theoretical count, while omission levels compare the draws since a digit last came with limits
 * that depend on the number of positions. The last test covers the words used for sorting and
 * levels.
 */
#include "数据模块/冷热遗漏分析服务.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace {

using 测试开奖行::列表;

// `total` single-digit draws in which 0 occurs `zeros` times (the newest ones).
std::vector<桌面开奖记录行> single_position(int total, int zeros) {
  QStringList digits;
  for (int i = 0; i < total; ++i) {
    // The filler runs through 1 to 9 and never gives 0, so the count of 0 is exactly `zeros`.
    digits.append(i < zeros ? QStringLiteral("0") : QString::number(1 + i % 9));
  }
  return 列表(digits);
}

QString level_of_zero(const 冷热分析结果& result) {
  for (const 冷热数字明细& detail : result.明细列表) {
    if (detail.号码 == 0) {
      return 冷热级别文字(detail.冷热等级);
    }
  }
  return {};
}

TEST(冷热分析, 单位置等级阈值) {
  struct Case {
    int periods;
    int count;
    const char* level;
  };
  // The theoretical count is a tenth of the draws, and the limits sit 8% and 16% away from it,
  // both inclusive. For 1000 draws that gives 108 and 116 above, 92 and 84 below. For 50 draws one
  // occurrence more or less is already 20%, so the milder levels cannot appear.
  const Case cases[] = {
      {100, 12, "明显偏热"}, {100, 11, "偏热"},   {100, 10, "正常"},   {100, 9, "偏冷"},
      {100, 8, "明显偏冷"},  {50, 6, "明显偏热"}, {50, 5, "正常"},     {50, 4, "明显偏冷"},
      {1000, 107, "正常"},   {1000, 108, "偏热"}, {1000, 115, "偏热"}, {1000, 116, "明显偏热"},
      {1000, 93, "正常"},    {1000, 92, "偏冷"},  {1000, 85, "偏冷"},  {1000, 84, "明显偏冷"},
  };
  const 冷热遗漏分析服务 service;
  for (const Case& item : cases) {
    const auto rows = single_position(item.periods, item.count);
    const auto result = service.计算冷热分析(rows, item.periods, 0, {0}, 1);
    EXPECT_EQ(level_of_zero(result), QString::fromUtf8(item.level))
        << item.periods << " draws, " << item.count << " times";
  }
}

TEST(冷热分析, 三位置等级阈值) {
  const 冷热遗漏分析服务 service;
  auto level_for = [&](int zeros) {
    QStringList digits;
    for (int i = 0; i < 100; ++i) {
      // Each chosen row holds one 0 among its three positions, so the count of 0 equals the number
      // of such rows.
      digits.append(i < zeros ? QStringLiteral("012") : QStringLiteral("123"));
    }
    return level_of_zero(service.计算冷热分析(列表(digits), 100, 0, {0, 1, 2}, 3));
  };
  for (int count = 20; count <= 40; ++count) {
    // Three positions over 100 draws give a theoretical count of 30. The 8% limits are 27.6 and
    // 32.4, the 16% limits 25.2 and 34.8, which puts the whole-number steps at 27, 33, 25 and 35.
    const char* expected = count <= 25   ? "明显偏冷"
                           : count <= 27 ? "偏冷"
                           : count <= 32 ? "正常"
                           : count <= 34 ? "偏热"
                                         : "明显偏热";
    EXPECT_EQ(level_for(count), QString::fromUtf8(expected)) << count;
  }
}

TEST(冷热分析, 统计与摘要) {
  // 1 twice on 万 (newest two), 3 on 百 and 千.
  const auto rows = 列表({"12345", "13579", "24680"});
  const 冷热遗漏分析服务 service;
  const auto result = service.计算冷热分析(rows, 3, 0, {0, 1, 2}, 5, 冷热排序方式::按热度);
  EXPECT_EQ(result.实际期数, 3);
  // 3 draws times 3 positions times 0.1.
  EXPECT_DOUBLE_EQ(result.理论次数, 0.9);
  // The newest row comes first but has the highest issue, so the start issue belongs to the last
  // row in the window.
  EXPECT_EQ(result.起始期号, QStringLiteral("1001"));
  EXPECT_EQ(result.结束期号, QStringLiteral("1003"));
  EXPECT_EQ(result.位置文本, QStringLiteral("万位、千位、百位"));
  EXPECT_EQ(result.明细列表.front().号码, 1);
  EXPECT_EQ(result.明细列表.front().出现次数, 2);
  EXPECT_EQ(result.明细列表.front().出现期数, 2);
  // 1, 2 and 3 each occur twice in the first three positions and tie in ascending order. Of the
  // absent digits 0, 7, 8 and 9, only the lowest three are listed.
  EXPECT_EQ(result.热号列表, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(result.冷号列表, (std::vector<int>{0, 7, 8}));
  const auto& zero = *std::find_if(result.明细列表.begin(), result.明细列表.end(),
                                   [](const 冷热数字明细& d) { return d.号码 == 0; });
  // A digit absent from the window gets the window length as its current omission.
  EXPECT_EQ(zero.当前遗漏, 3);
  EXPECT_EQ(result.摘要,
            QStringLiteral("近3期万位、千位、百位中，1、2、3偏热，0、7、8偏冷；冷热差距较平稳。"));
}

TEST(冷热分析, 次数排序同数时大号在前号码排序小号在前) {
  const auto rows = 列表({"7", "3", "7", "3", "1", "2", "4", "5", "6", "8"});
  const 冷热遗漏分析服务 service;
  const auto by_count = service.计算冷热分析(rows, 10, 0, {0}, 1, 冷热排序方式::按出现次数);
  // 7 and 3 both occur twice. The count order puts the higher digit first, while the default order
  // lists the same pair ascending.
  EXPECT_EQ(by_count.热号列表.at(0), 7);
  EXPECT_EQ(by_count.热号列表.at(1), 3);
  const auto by_number = service.计算冷热分析(rows, 10, 0, {0}, 1);
  EXPECT_EQ(by_number.热号列表.at(0), 3);
  EXPECT_EQ(by_number.热号列表.at(1), 7);
  const auto by_cold = service.计算冷热分析(rows, 10, 0, {0}, 1, 冷热排序方式::按冷度);
  EXPECT_EQ(by_cold.明细列表.front().号码, 9) << "equal deviations: higher digit first";
  EXPECT_EQ(by_cold.明细列表.at(1).号码, 0);
}

TEST(冷热分析, 位置去重和越界以及空窗口) {
  const auto rows = 列表({"12345", "67890"});
  const 冷热遗漏分析服务 service;
  // The given order is kept, while the repeated 0, the out-of-range 9 and the unreadable text are
  // dropped.
  const auto result = service.计算冷热分析(rows, 10, 0, {4, 0, 0, 9, "x"}, 5);
  EXPECT_EQ(result.位置文本, QStringLiteral("个位、万位"));
  const auto none = service.计算冷热分析(rows, 10, 0, {}, 5);
  EXPECT_EQ(none.位置文本, QStringLiteral("未选择位置"));
  EXPECT_EQ(none.摘要, QStringLiteral("暂无可分析的真实开奖数据。"));
  EXPECT_TRUE(none.明细列表.empty());
  // The delay skips more rows than exist, which leaves an empty window and not an error.
  const auto delayed = service.计算遗漏分析(rows, 10, 5, {0}, 5);
  EXPECT_EQ(delayed.摘要, QStringLiteral("暂无可分析的真实开奖数据。"));
  EXPECT_EQ(delayed.实际期数, 0);
  EXPECT_EQ(delayed.理论周期, 0.0);
  EXPECT_TRUE(delayed.起始期号.isEmpty());
  const auto empty = service.计算冷热分析({}, "abc", "x", {0});
  EXPECT_EQ(empty.摘要, QStringLiteral("暂无可分析的真实开奖数据。"));
}

TEST(冷热分析, 三位彩种位置名与窗口延迟) {
  const auto rows = 列表({"123", "456", "789", "012"});
  const 冷热遗漏分析服务 service;
  EXPECT_EQ(service.生成位置名称列表(3),
            (QStringList{QStringLiteral("百位"), QStringLiteral("十位"), QStringLiteral("个位")}));
  EXPECT_EQ(service.生成位置名称列表({}), QStringList{QStringLiteral("个位")});
  // No position count is passed, so it follows from the three-digit rows and position 0 is 百位. The
  // delay skips issue 1004, leaving 1003 and 1002.
  const auto result = service.计算冷热分析(rows, 2, 1, {0});
  EXPECT_EQ(result.位置文本, QStringLiteral("百位"));
  EXPECT_EQ(result.实际期数, 2);
  EXPECT_EQ(result.结束期号, QStringLiteral("1003"));
  EXPECT_EQ(result.起始期号, QStringLiteral("1002"));
}

TEST(遗漏分析, 等级按位置数首次到达) {
  struct Case {
    int positions;
    int watch;
    int high;
    int risk;
  };
  // The more positions are watched, the sooner a digit should return, so the limits fall from 12,
  // 21 and 31 to 3, 5 and 8.
  const Case cases[] = {{1, 12, 21, 31}, {2, 7, 11, 16}, {3, 5, 8, 12}, {4, 4, 6, 9}, {5, 3, 5, 8}};
  const 冷热遗漏分析服务 service;
  for (const Case& item : cases) {
    std::vector<宽松数值> positions;
    for (int i = 0; i < item.positions; ++i) {
      positions.emplace_back(i);
    }
    auto level_at = [&](int omission) {
      QStringList digits;
      for (int i = 0; i < omission; ++i) {
        // Rows of 1 come first and a single row of 0 ends the window, so the omission of 0 equals
        // the number of rows before it. Sorting by number puts 0 at the front.
        digits.append(QString(item.positions, QLatin1Char('1')));
      }
      digits.append(QString(item.positions, QLatin1Char('0')));
      const auto result = service.计算遗漏分析(列表(digits), omission + 1, 0, positions,
                                               item.positions, 遗漏排序方式::按号码);
      EXPECT_EQ(result.明细列表.front().当前遗漏, omission);
      return 遗漏级别文字(result.明细列表.front().遗漏等级);
    };
    const int k = item.positions;
    EXPECT_EQ(level_at(0), QStringLiteral("刚开出")) << k;
    EXPECT_EQ(level_at(item.watch - 1), QStringLiteral("正常")) << k;
    EXPECT_EQ(level_at(item.watch), QStringLiteral("可关注")) << k;
    EXPECT_EQ(level_at(item.high - 1), QStringLiteral("可关注")) << k;
    EXPECT_EQ(level_at(item.high), QStringLiteral("高位")) << k;
    EXPECT_EQ(level_at(item.risk - 1), QStringLiteral("高位")) << k;
    EXPECT_EQ(level_at(item.risk), QStringLiteral("过高风险")) << k;
  }
}

TEST(遗漏分析, 理论周期按双精度计算) {
  const auto rows = 列表({"12345"});
  const 冷热遗漏分析服务 service;
  // In double arithmetic 1 - 0.9 is slightly below 0.1, so the cycle comes out just above 10. An
  // exact decimal result would fail here.
  EXPECT_GT(service.计算遗漏分析(rows, 1, 0, {0}).理论周期, 10.0);
  EXPECT_DOUBLE_EQ(service.计算遗漏分析(rows, 1, 0, {0}).理论周期, 1.0 / (1.0 - 0.9));
  EXPECT_NEAR(service.计算遗漏分析(rows, 1, 0, {0, 1, 2, 3, 4}).理论周期, 2.442, 0.001);
}

TEST(遗漏分析, 从未出现的号码和最大遗漏含两端) {
  QStringList digits;
  for (int i = 0; i < 40; ++i) {
    digits.append(QStringLiteral("1"));
  }
  const 冷热遗漏分析服务 service;
  const auto result = service.计算遗漏分析(列表(digits), 40, 0, {0}, 1, 遗漏排序方式::按号码);
  const 遗漏数字明细& zero = result.明细列表.front();
  EXPECT_EQ(zero.当前遗漏, 40);
  EXPECT_EQ(zero.最大遗漏, 40);
  EXPECT_EQ(zero.出现期数, 0);
  // With no occurrence to divide by, the average is the full 40 misses.
  EXPECT_DOUBLE_EQ(zero.平均遗漏, 40.0);

  // 7 newest at age 2, and the run of 3 misses at the old end: 7 x x 7 x x x (oldest last).
  const auto runs = service.计算遗漏分析(列表({"1", "1", "7", "1", "1", "7", "1", "1", "1"}), 9, 0,
                                         {0}, 1, 遗漏排序方式::按号码);
  const 遗漏数字明细& seven = runs.明细列表.at(7);
  EXPECT_EQ(seven.当前遗漏, 2);
  EXPECT_EQ(seven.最大遗漏, 3);
  EXPECT_EQ(seven.出现期数, 2);
  // The two occurrences leave 9 - 2 = 7 missed draws, and 7 / 2 = 3.5. The open runs at both ends
  // count too.
  EXPECT_DOUBLE_EQ(seven.平均遗漏, 3.5);
}

TEST(遗漏分析, 排序高位列表与摘要) {
  // 0 absent 35 draws, 9 absent 25: one position, so 0 is risk and 9 high.
  QStringList digits;
  for (int i = 0; i < 36; ++i) {
    digits.append(i == 35   ? QStringLiteral("0")
                  : i == 25 ? QStringLiteral("9")
                            : QString::number(1 + i % 8));
  }
  const 冷热遗漏分析服务 service;
  const auto result = service.计算遗漏分析(列表(digits), 36, 0, {0}, 1);
  EXPECT_EQ(result.明细列表.front().号码, 0);
  EXPECT_EQ(result.明细列表.at(1).号码, 9);
  // The high list includes the risk digits: 35 passes the risk limit of 31, and 25 passes only the
  // high limit of 21.
  EXPECT_EQ(result.高位号码列表, (std::vector<int>{0, 9}));
  EXPECT_EQ(result.风险号码列表, (std::vector<int>{0}));
  EXPECT_EQ(
      result.摘要,
      QStringLiteral("近36期个位中，0当前遗漏35期，遗漏已过高，适合标记风险，不建议单独追看。"));
  const auto by_longest =
      service.计算遗漏分析(列表(digits), 36, 0, {0}, 1, 遗漏排序方式::按最大遗漏);
  EXPECT_EQ(by_longest.明细列表.front().号码, 0);
}

// The sort boxes list these words and a page hands its box's text back; an
// unknown word keeps the digit order.
TEST(冷热遗漏文字, 排序词与等级词) {
  EXPECT_EQ(冷热排序方式文字列表(),
            (QStringList{"按号码排序", "按热度排序", "按冷度排序", "按出现次数排序"}));
  EXPECT_EQ(遗漏排序方式文字列表(),
            (QStringList{"按遗漏排序", "按风险排序", "按最大遗漏排序", "按号码排序"}));
  for (const QString& word : 冷热排序方式文字列表()) {
    EXPECT_EQ(冷热排序方式文字(解析冷热排序方式(word)), word);
  }
  for (const QString& word : 遗漏排序方式文字列表()) {
    EXPECT_EQ(遗漏排序方式文字(解析遗漏排序方式(word)), word);
  }
  // This word belongs to the omission list, so the hot-cold parser treats it as unknown.
  EXPECT_EQ(解析冷热排序方式("按遗漏排序"), 冷热排序方式::按号码);
  EXPECT_EQ(解析遗漏排序方式(""), 遗漏排序方式::按号码);
  EXPECT_EQ(冷热级别文字(冷热级别::明显偏冷), "明显偏冷");
  EXPECT_EQ(遗漏级别文字(遗漏级别::过高风险), "过高风险");
}

}  // namespace
