/*
 * Checks plan generation and formula search on draw rows held newest first. Generation spends the
 * older rows as the statistics window, cuts the later draws into periods and adds one row for the
 * upcoming period; with too few rows it gives just a recommendation. The search scores digit
 * groups over the same kind of periods, then filters and ranks them. The expected figures follow
 * from row count, window and period length.
 */
#include "数据模块/计划追号服务.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace 计划追号服务_test {

TEST(计划追号服务, 递增期号) {
  struct 用例 {
    const char* issue;
    int step;
    const char* expected;
  };
  for (const 用例& c : std::vector<用例>{{"009", 1, "010"},
                                         {"099", 2, "101"},
                                         {"999", 1, "1000"},
                                         {" 20240101001 ", 3, "20240101004"},
                                         {"A12", 1, "待开奖"},
                                         {"", 1, "待开奖"}}) {
    // The result keeps the width of the input, as 009 to 010, and grows when the digits overflow,
    // as 999 to 1000; surrounding blanks are dropped.
    EXPECT_EQ(计划追号服务::_递增期号(c.issue, c.step), QString::fromUtf8(c.expected)) << c.issue;
  }
}

// Rows whose digit at the position follows the given texts, newest first.
std::vector<桌面开奖记录行> 位置序列(const QString& newest_first_digits) {
  // The wanted digit sits in the middle of five, matching the position index 2 that 参数 sets.
  QStringList rows;
  for (QChar ch : newest_first_digits)
    rows.append(QStringLiteral("00") + ch + QStringLiteral("00"));
  return 测试开奖行::列表(rows);
}

定位定胆计划参数 参数(int dan, int data, int period) {
  定位定胆计划参数 p;
  p.彩种名称 = QStringLiteral("测试彩");
  p.位置索引 = 2;
  p.位置名称 = QStringLiteral("百位");
  p.定码个数 = dan;
  p.数据期数 = data;
  p.计划周期 = period;
  return p;
}

TEST(计划追号服务, 四十期三十期数据三期周期) {
  计划追号服务 service;
  const auto rows = 测试开奖行::随机五位历史(40, 5);
  const auto result = service.生成定位定胆计划(rows, 参数(5, 30, 3));
  // 40 rows less the 30 of the window leave 10 draws: three blocks of 3, one block of 1, and the
  // current period make five entries.
  ASSERT_EQ(result.周期行列表.size(), 5U);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(result.周期行列表[static_cast<std::size_t>(i)].是否完成);
  const 计划周期行& partial = result.周期行列表[3];
  EXPECT_FALSE(partial.是否完成);
  EXPECT_EQ(partial.计划期间, partial.最终截止);  // a block of one draw
  EXPECT_EQ(partial.剩余期数, 2);
  EXPECT_EQ(partial.计划结果, partial.是否命中 ? u"中" : u"进行中");
  const 计划周期行& current = result.周期行列表[4];
  EXPECT_EQ(current.计划结果, u"进行中");
  EXPECT_EQ(current.剩余期数, 3);
  EXPECT_EQ(current.计划期间, 计划追号服务::_递增期号(rows.front().期号, 1) + " - " +
                                  计划追号服务::_递增期号(rows.front().期号, 3));
  EXPECT_EQ(result.统计摘要.已完成周期, 3);
  EXPECT_EQ(result.统计摘要.当前剩余期数, 3);
  EXPECT_EQ(result.起始期号, rows.back().期号);
  EXPECT_EQ(result.最新期号, rows.front().期号);
  EXPECT_EQ(result.计划名称, u"百位 定胆");
  EXPECT_EQ(result.风险提示, u"当前计划已生成，建议结合后续开奖继续观察表现。");
}

TEST(计划追号服务, 公式排序) {
  // Newest first at the hundreds: 1 and 2 twice (2 longer ago), 3 once in
  // the newest row, the other digits never.
  const auto rows = 位置序列(QStringLiteral("31122"));
  struct 用例 {
    const char* formula;
    QStringList expected;
  };
  计划追号服务 service;
  for (const 用例& c : std::vector<用例>{{"默认公式", {"1", "2", "3"}},
                                         {"冷号优先", {"0", "4", "5"}},
                                         {"遗漏优先", {"7", "8", "9"}}}) {
    // Ties decide the expected lists: the cold formula takes the lowest of the seven unseen
    // digits, the omission formula the highest.
    auto p = 参数(3, 5, 1);
    p.公式名称 = QString::fromUtf8(c.formula);
    // Five rows are fewer than the data count + 1: the recommendation of the
    // whole window, with the sample-shortage texts.
    const auto result = service.生成定位定胆计划(rows, p);
    EXPECT_EQ(result.当前推荐号列表, c.expected) << c.formula;
    EXPECT_TRUE(result.周期行列表.empty());
    EXPECT_EQ(result.观察摘要,
              QStringLiteral("测试彩 百位 已生成当前推荐号：") + c.expected.join(u' ') + u'。');
  }
}

TEST(计划追号服务, 自定义号码只取数字项) {
  计划追号服务 service;
  auto p = 参数(5, 30, 3);
  p.自定义号码 = QStringList{"7", "3", "x", "3"};
  const auto result = service.生成定位定胆计划(测试开奖行::随机五位历史(50, 8), p);
  // Digits are sorted and made unique and x is dropped; the two left replace the five that the
  // parameters ask for.
  EXPECT_EQ(result.当前推荐号列表, (QStringList{"3", "7"}));
}

TEST(计划追号服务, 够不到位置的行被丢弃) {
  计划追号服务 service;
  const auto rows = 测试开奖行::列表({"12345", "12", "67890"});
  const auto result = service.生成定位定胆计划(rows, 参数(2, 5, 3));
  // With two usable rows no period can be formed, so the start issue is the one after the newest
  // draw.
  EXPECT_EQ(result.起始期号, 计划追号服务::_递增期号(rows.front().期号, 1));
  EXPECT_EQ(result.当前推荐号列表, (QStringList{"3", "8"}));
}

TEST(计划追号服务, 公式搜索) {
  计划追号服务 service;
  定位定胆公式搜索参数 p;
  p.位置索引 = 2;
  p.数据期数 = 30;
  p.计划周期 = 3;
  // 32 rows are one short of the window of 30 plus a full period of 3.
  EXPECT_TRUE(service.搜索定位定胆公式(测试开奖行::随机五位历史(32, 1), p).first.empty());

  p.搜索数量 = 500;
  const auto [all, counts] = service.搜索定位定胆公式(测试开奖行::随机五位历史(120, 1), p);
  ASSERT_EQ(all.size(), 252U);  // every 5-of-10 group, once
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_GE(all[i - 1].准确率, all[i].准确率);
  }
  EXPECT_EQ(all.front().序号, 1);
  // 120 rows less 30 leave 90 draws, which is 30 periods of 3 with no remainder, so the next
  // period has its 3 draws left.
  EXPECT_EQ(all.front().已完成周期, 30);
  EXPECT_EQ(all.front().剩余期数, 3);
  ASSERT_EQ(counts.size(), 10U);
  EXPECT_EQ(counts.front().second, 126);  // each digit is in half of the groups

  p.搜索数量 = 30;
  p.最高当前连挂 = 0;
  p.最低准确率 = 0.9;
  const auto [filtered, filtered_counts] =
      service.搜索定位定胆公式(测试开奖行::随机五位历史(120, 1), p);
  ASSERT_LE(filtered.size(), 30U);
  for (const auto& row : filtered) {
    EXPECT_EQ(row.当前连挂, 0);
    EXPECT_GE(row.准确率, 0.9);
  }
  p.最少剩余期数 = 4;  // above the plan period: nothing survives
  EXPECT_TRUE(service.搜索定位定胆公式(测试开奖行::随机五位历史(120, 1), p).first.empty());
}

}  // namespace 计划追号服务_test
