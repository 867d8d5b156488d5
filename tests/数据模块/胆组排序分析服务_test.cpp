/*
 * Feeds short draw lists, newest row first, through the group ranking service and checks the
 * columns, rows and texts it returns. A request picks the positions, group size and window
 * lengths. The service then judges each digit group against each draw, turns the hits into streaks
 * and recent counts, and orders the columns by the chosen sort. Many checks ask for ordering by
 * group number, because a column can then be found by a fixed index. Where the ranking itself is
 * under test, the sort is left at its default or set to longest miss.
 */
#include "数据模块/胆组排序分析服务.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace {

using 测试开奖行::列表;

// Read during this file's static initialisation, before or after the
// library's own statics: the names must already be there.
const QStringList g_names_at_start_up = 胆组排序分析服务::位置名称模板();
const QStringList g_positions_at_start_up = 胆组排序分析服务().生成位置名称列表(5);

// Only the copies taken during static initialisation are compared. Calling the service inside the
// test body would pass even if the names became ready too late for an early caller.
TEST(胆组排序, 启动期静态初始化时位置名称已就绪) {
  EXPECT_EQ(g_names_at_start_up, QStringList({"万位", "千位", "百位", "十位", "个位"}));
  EXPECT_EQ(g_positions_at_start_up, g_names_at_start_up);
}

TEST(胆组排序, 各胆组大小的列数与显示列数) {
  // The number of k-digit groups out of ten digits, C(10, k): k = 3 gives 10·9·8 / 6 = 120, and k
  // and 10 − k give the same count.
  const int expected[] = {10, 45, 120, 210, 252, 210, 120, 45, 10};
  const auto rows = 列表({"12345", "67890", "13579"});
  const 胆组排序分析服务 service;
  for (int k = 1; k <= 9; ++k) {
    const 胆组排序请求 cut_request{.星级 = 5,
                                   .胆组大小 = k,
                                   .位置索引列表 = {0, 1, 2, 3, 4},
                                   .统计期数 = 100,
                                   .显示期数 = 50,
                                   .最近期数 = 50};
    胆组排序请求 all_request = cut_request;
    all_request.延迟期数 = 0;
    all_request.号码位数 = 5;
    all_request.排序方式 = QStringLiteral("按序号排序");
    // 300 is above the largest count, 252, so no column is cut off in this request.
    all_request.显示组数 = 300;
    const auto all = service.计算胆组排序(rows, all_request);
    EXPECT_EQ(static_cast<int>(all.列明细列表.size()), expected[k - 1]) << k;
    EXPECT_EQ(all.列明细列表.back().胆组名称.size(), k);
    const auto cut = service.计算胆组排序(rows, cut_request);
    // With no group count in the request the result stops at 80 columns: k = 2 still shows all 45,
    // while k = 3 shows 80 of 120.
    EXPECT_EQ(static_cast<int>(cut.列明细列表.size()), std::min(80, expected[k - 1])) << k;
  }
  const auto three = service.计算胆组排序(rows, {.星级 = 5,
                                                 .胆组大小 = 3,
                                                 .位置索引列表 = {0},
                                                 .统计期数 = 100,
                                                 .显示期数 = 50,
                                                 .最近期数 = 50,
                                                 .延迟期数 = 0,
                                                 .号码位数 = 5,
                                                 .排序方式 = QStringLiteral("按序号排序")});
  EXPECT_EQ(three.列明细列表.front().胆组名称, QStringLiteral("012"));
  EXPECT_EQ(three.列明细列表.at(1).胆组名称, QStringLiteral("013"));
  // The sequence number starts at 1, so the column at index 1 carries 2.
  EXPECT_EQ(three.列明细列表.at(1).序号, 2);
}

TEST(胆组排序, 单元格连续计数从最旧显示行开始) {
  // Newest first: hit, hit, miss, hit for group {1} on 万.
  const auto rows = 列表({"1", "1", "2", "1", "2", "2"});
  const 胆组排序分析服务 service;
  const auto result = service.计算胆组排序(rows, {.星级 = 1,
                                                  .胆组大小 = 1,
                                                  .位置索引列表 = {0},
                                                  .统计期数 = 100,
                                                  .显示期数 = 4,
                                                  .最近期数 = 50,
                                                  .延迟期数 = 0,
                                                  .号码位数 = 1,
                                                  .排序方式 = QStringLiteral("按序号排序")});
  // Single-digit groups ordered by number put group {1} at index 1 and group {2} at index 2.
  const 胆组列明细& one = result.列明细列表.at(1);
  // The four displayed draws are 1, 1, 2, 1, newest first. Counting starts at the oldest of them
  // and goes up: hit 1, miss 1, hit 1, hit 2.
  EXPECT_EQ(one.单元格文本列表, (QStringList{"中2", "中1", "挂1", "中1"}));
  EXPECT_EQ(one.命中列表, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(one.连中数量, 2);
  EXPECT_EQ(one.连挂数量, 0);
  EXPECT_EQ(one.最大连中, 2);
  // The two misses in a row are the oldest two draws, which lie outside the four displayed rows,
  // so the longest streaks are taken over all six draws.
  EXPECT_EQ(one.最大连挂, 2);
  EXPECT_EQ(one.最近中数量, 3);
  EXPECT_EQ(one.最近挂数量, 3) << "a short window counts over the whole window";
  const 胆组列明细& two = result.列明细列表.at(2);
  // For group {2} the two newest draws, both 1, are misses, and the hit before them ends the
  // count.
  EXPECT_EQ(two.连挂数量, 2);
  EXPECT_EQ(two.连中数量, 0);
  EXPECT_EQ(result.行记录列表.size(), 4U);
  // Six rows are numbered 1001 to 1006 from oldest to newest, so the first record holds the latest
  // issue.
  EXPECT_EQ(result.行记录列表.front(), (胆组行记录{QStringLiteral("1006"), QStringLiteral("1")}));
  EXPECT_EQ(result.实际期数, 6);
  EXPECT_EQ(result.起始期号, QStringLiteral("1001"));
}

TEST(胆组排序, 记重与中出个数) {
  const auto rows = 列表({"11234"});
  const 胆组排序分析服务 service;
  const 胆组排序请求 three_positions{.星级 = 3,
                                     .胆组大小 = 1,
                                     .位置索引列表 = {0, 1, 2},
                                     .统计期数 = 10,
                                     .显示期数 = 10,
                                     .最近期数 = 10};
  auto with_counts = [&](std::vector<宽松数值> counts) {
    胆组排序请求 request = three_positions;
    request.延迟期数 = 0;
    request.号码位数 = 5;
    request.中出个数列表 = std::move(counts);
    return request;
  };
  // Ordering by group number keeps group {1} at index 1 whether it hits or not; a ranking by
  // results could move it and the check would read another group.
  auto group_one_hits = [&](bool weighted, std::vector<宽松数值> counts) {
    胆组排序请求 request = with_counts(std::move(counts));
    request.记重 = weighted;
    request.排序方式 = QStringLiteral("按序号排序");
    const auto result = service.计算胆组排序(rows, request);
    return result.列明细列表.at(1).命中列表.front();
  };
  // The first three digits of 11234 are 1, 1, 2. Weighted, group {1} scores 2 because both
  // positions count; unweighted, the repeated digit counts once and the score is 1.
  EXPECT_TRUE(group_one_hits(true, {2}));
  EXPECT_FALSE(group_one_hits(false, {2}));
  EXPECT_TRUE(group_one_hits(false, {1}));

  const auto defaults = service.计算胆组排序(rows, three_positions);
  EXPECT_EQ(defaults.中出个数文本, QStringLiteral("默认全部非0：1、2、3个位置"));
  // Accepted counts are sorted and made unique. 9 cannot occur with three positions and "x" is no
  // number, so both are dropped and 2 and 3 remain.
  const auto chosen = service.计算胆组排序(rows, with_counts({3, 2, 2, 9, "x"}));
  EXPECT_EQ(chosen.中出个数文本, QStringLiteral("2、3个位置"));
  胆组排序请求 zero_request = with_counts({0});
  zero_request.排序方式 = QStringLiteral("按序号排序");
  // An explicit 0 is kept as an accepted count, unlike the default, which takes the nonzero ones.
  // Group {0} has no digit in 1, 1, 2 and hits; group {1} does and misses.
  const auto zero = service.计算胆组排序(rows, zero_request);
  EXPECT_EQ(zero.中出个数文本, QStringLiteral("0个位置"));
  EXPECT_TRUE(zero.列明细列表.at(0).命中列表.front()) << "no group digit drawn: a hit with 0";
  EXPECT_FALSE(zero.列明细列表.at(1).命中列表.front());
}

TEST(胆组排序, 排序同键按胆组序号且摘要) {
  // Newest first 3, 1, 3, 5, recent window 2: {3} leads, {1} has a recent hit, the rest tie.
  const auto rows = 列表({"3", "1", "3", "5"});
  const 胆组排序分析服务 service;
  胆组排序请求 request{.星级 = 1,
                       .胆组大小 = 1,
                       .位置索引列表 = {0},
                       .统计期数 = 10,
                       .显示期数 = 10,
                       .最近期数 = 2,
                       .延迟期数 = 0,
                       .号码位数 = 1};
  const auto result = service.计算胆组排序(rows, request);
  EXPECT_EQ(result.列明细列表.front().胆组名称, QStringLiteral("3"));
  EXPECT_EQ(result.列明细列表.at(1).胆组名称, QStringLiteral("1"));
  EXPECT_EQ(result.列明细列表.at(2).胆组名称, QStringLiteral("0")) << "ties: lower group first";
  EXPECT_EQ(result.列明细列表.at(3).胆组名称, QStringLiteral("2"));
  // Index 0 of a one-digit draw is named 个位, as names are aligned to the last digit. Seven groups
  // share the four-draw miss streak, and the text names the lowest, 0.
  EXPECT_EQ(result.摘要, QStringLiteral("近4期个位，1个胆一组，按默认全部非0：1个位置判定；"
                                        "当前连中最高为3的1期，连挂最高为0的4期。"));
  request.排序方式 = QStringLiteral("按连挂最多排序");
  const auto by_misses = service.计算胆组排序(rows, request);
  EXPECT_EQ(by_misses.列明细列表.front().胆组名称, QStringLiteral("0"));
  // Groups 0, 2, 4, 6, 7, 8 and 9 never hit and tie at four misses, filling indexes 0 to 6 in
  // group order. Group 5 hit in the oldest draw, so it has three misses and comes next.
  EXPECT_EQ(by_misses.列明细列表.at(6).胆组名称, QStringLiteral("9"));
  EXPECT_EQ(by_misses.列明细列表.at(7).胆组名称, QStringLiteral("5"));
  EXPECT_EQ(by_misses.列明细列表.front().序号, 1);
}

TEST(胆组排序, 星级位置选项) {
  const 胆组排序分析服务 service;
  // Two of five positions give C(5, 2) = 10 choices in ascending index order, from {0, 1} to {3,
  // 4}.
  const auto five_two = service.生成星级位置选项(5, 2);
  ASSERT_EQ(five_two.size(), 10U);
  EXPECT_EQ(five_two.front().first, QStringLiteral("万千"));
  EXPECT_EQ(five_two.back().first, QStringLiteral("十个"));
  const auto all = service.生成星级位置选项(5, 5);
  ASSERT_EQ(all.size(), 1U);
  EXPECT_EQ(all.front().first, QStringLiteral("5星全位"));
  EXPECT_EQ(all.front().second, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(service.生成星级位置选项(3, 3).front().first, QStringLiteral("3星全位"));
  // The three-position choices run 012, 013, 014, 023, 024, 034, 123, 124, 134, 234, so index 8 is
  // {1, 3, 4}.
  EXPECT_EQ(service.生成星级位置选项(5, 3).at(8).first, QStringLiteral("千十个"));
}

TEST(胆组排序, 空窗口或位置全越界给出空结果) {
  const 胆组排序分析服务 service;
  const auto empty = service.计算胆组排序({}, {.星级 = 1,
                                               .胆组大小 = 2,
                                               .位置索引列表 = {0},
                                               .统计期数 = 100,
                                               .显示期数 = 50,
                                               .最近期数 = 50});
  EXPECT_EQ(empty.摘要, QStringLiteral("暂无可分析的真实开奖数据。"));
  // The requested group size is still reported when there are no draws to analyse.
  EXPECT_EQ(empty.胆组大小, 2);
  const auto rows = 列表({"123"});
  // A three-digit draw has positions 0 to 2, so 3 and 4 are both discarded and nothing is left to
  // judge. The star level of 0 is raised to 1, and the default count text lists no numbers.
  const auto outside = service.计算胆组排序(rows, {.星级 = 0,
                                                   .胆组大小 = 0,
                                                   .位置索引列表 = {3, 4},
                                                   .统计期数 = 100,
                                                   .显示期数 = 50,
                                                   .最近期数 = 50,
                                                   .延迟期数 = 0,
                                                   .号码位数 = 3});
  EXPECT_EQ(outside.摘要, QStringLiteral("暂无可分析的真实开奖数据。"));
  EXPECT_EQ(outside.位置文本, QStringLiteral("未选择位置"));
  EXPECT_EQ(outside.中出个数文本, QStringLiteral("默认全部非0：个位置"));
  EXPECT_EQ(outside.星级, 1);
  EXPECT_TRUE(outside.列明细列表.empty());
  EXPECT_EQ(outside.实际期数, 0);
}

}  // namespace
