/*
 * Checks which labels a draw gets under a category name, first through the public entry with a
 * table of draws, then through the helpers for picking digits, single-digit attributes, runs and
 * group names. The entry first narrows the draw to the chosen positions, and the rules see only
 * the digits that are left. Position lists therefore matter in three ways: which digits they pick,
 * in which order, and whether they pick any.
 */
#include "数据模块/彩票分类规则计算器.h"

#include <gtest/gtest.h>

namespace {

struct 分类用例 {
  const char* 号码;
  const char* 分类名称;
  // nullopt means the whole draw, whereas an empty list means no digits and so no labels.
  位置索引列表类型 位置;
  std::vector<const char*> 期望;
};

// Turns the labels into the calculator's own result type, so the tables can list them in any
// order.
分类标签集合 集合(const std::vector<const char*>& labels) {
  分类标签集合 out;
  for (const char* label : labels) out.insert(QString::fromUtf8(label));
  return out;
}

TEST(彩票分类规则计算器, 当期分类集合按规则表) {
  // Positions 2, 3, 4 of "1 2 3 4 5" add up to 12, below the three-digit threshold 14: small and
  // even. All five add up to 15, below 23: small and odd. For "9 9 9" the sum 27 leaves remainder
  // 0 by three, while its last digit 7 leaves 1, hence the different 路 labels. Runs wrap from 9 to
  // 0, so "8 9 0 1 2" is a run of five. In the two-digit form swapping the positions swaps 9 and
  // 5, which turns 龙 into 虎.
  const std::vector<分类用例> cases = {
      {"1 2 3 4 5", "和值大小", std::vector<int>{2, 3, 4}, {"小", "双"}},
      {"1 2 3 4 5", "和值大小", std::nullopt, {"小", "单"}},
      {"1 2 3 4 5", "和值单双", std::nullopt, {"小", "单"}},
      {"9 9 9", "和值大小", std::nullopt, {"大", "单"}},
      // Big-sum thresholds 5, 10, 14, 19, 23 by digit count.
      {"5", "和值大小", std::nullopt, {"大", "单"}},
      {"4", "和值大小", std::nullopt, {"小", "双"}},
      {"1 9", "和值大小", std::nullopt, {"大", "双"}},
      {"0 9", "和值大小", std::nullopt, {"小", "单"}},
      {"5 5 4", "和值大小", std::nullopt, {"大", "双"}},
      {"5 5 3", "和值大小", std::nullopt, {"小", "单"}},
      {"9 9 1 0", "和值大小", std::nullopt, {"大", "单"}},
      {"9 9 0 0", "和值大小", std::nullopt, {"小", "双"}},
      {"9 9 5 0 0", "和值大小", std::nullopt, {"大", "单"}},
      {"9 9 4 0 0", "和值大小", std::nullopt, {"小", "双"}},
      {"9 9 9", "和尾号码", std::nullopt, {"7"}},
      {"9 9 9", "和尾大小", std::nullopt, {"大", "单", "质", "阴", "直"}},
      {"9 9 9", "和尾阴阳", std::nullopt, {"大", "单", "质", "阴", "直"}},
      {"9 9 9", "和值012路", std::nullopt, {"0路"}},
      {"9 9 9", "和尾012路", std::nullopt, {"1路"}},
      {"1 5 9", "跨度", std::nullopt, {"8"}},
      {"1 5 9", "跨度012路", std::nullopt, {"2路"}},
      {"0", "一星形态", std::nullopt, {"小", "双", "合", "阴", "曲"}},
      {"9", "大", std::nullopt, {"大", "单", "合", "阳", "曲"}},
      {"1 8", "单", std::nullopt, {"小", "单", "质", "阳", "直", "大", "双", "合", "曲"}},
      {"5 8 1", "大小比", std::nullopt, {"2大1小"}},
      {"1 3 4", "单双比", std::nullopt, {"2单1双"}},
      {"0 1 4", "质合比", std::nullopt, {"1质2合"}},
      {"0 3 5", "阴阳比", std::nullopt, {"2阴1阳"}},
      {"1 2 4", "曲直比", std::nullopt, {"0曲3直"}},
      {"9 0 1", "连号形态", std::nullopt, {"3连"}},
      {"1 3 5", "连号形态", std::nullopt, {"无连"}},
      {"2 2 3", "连号形态", std::nullopt, {"2连"}},
      {"8 9 0 1 2", "连号形态", std::nullopt, {"5连"}},
      {"1 1 1", "三星形态", std::nullopt, {"豹子"}},
      {"1 1 2", "三星形态", std::nullopt, {"组三"}},
      {"1 2 3", "三星形态", std::nullopt, {"组六"}},
      {"1 1 2 2", "三星形态", std::nullopt, {"组三"}},
      {"1 1 2 2", "四星组选", std::nullopt, {"组选6"}},
      {"1 1 1 2", "四星组选", std::nullopt, {"组选4"}},
      {"1 1 2 3", "四星组选", std::nullopt, {"组选12"}},
      {"1 1 1 2 2", "五星组选", std::nullopt, {"组选10"}},
      {"1 1 1 2 3", "五星组选", std::nullopt, {"组选20"}},
      {"1 1 2 2 3", "五星组选", std::nullopt, {"组选30"}},
      {"1 2 3 4 5", "五星组选", std::nullopt, {"组选120"}},
      {"1 2 3", "四星组选", std::nullopt, {""}},
      {"1 2 3 9 5",
       "二星形态",
       std::vector<int>{3, 4},
       {"大大", "单单", "合质", "阳阳", "曲直", "龙"}},
      {"1 2 3 9 5",
       "二星形态",
       std::vector<int>{4, 3},
       {"大大", "单单", "质合", "阳阳", "直曲", "虎"}},
      {"3 3", "二星形态", std::nullopt, {"小小", "单单", "质质", "阴阴", "曲曲", "和"}},
      {"3", "二星形态", std::nullopt, {}},
      {"1 2 3", "不存在的分类", std::nullopt, {}},
      {"1 2 3", "和值大小", std::vector<int>{}, {}},
      {"", "和值大小", std::nullopt, {}},
      {"1 2 3", "和值大小", std::vector<int>{7, -1}, {}},
  };
  彩票分类规则计算器 rules;
  for (const auto& c : cases) {
    EXPECT_EQ(
        rules.计算当期分类集合(QString::fromUtf8(c.号码), QString::fromUtf8(c.分类名称), c.位置),
        集合(c.期望))
        << c.号码 << " " << c.分类名称;
  }
}

TEST(彩票分类规则计算器, 按位置筛选号码按列表顺序并跳过越界) {
  // The list sets the order of the output: index 4 gives 5, then index 0 gives 1.
  EXPECT_EQ(彩票分类规则计算器::按位置筛选号码("1 2 3 4 5", std::vector<int>{4, 0}), "51");
  EXPECT_EQ(彩票分类规则计算器::按位置筛选号码("1 2 3 4 5", std::vector<int>{7}), "");
  EXPECT_EQ(彩票分类规则计算器::按位置筛选号码("1 2 3 4 5"), "12345");
  EXPECT_EQ(彩票分类规则计算器::按位置筛选号码("1 2 3 4 5", std::vector<int>{}), "");
  // Both -1 and 3 lie outside a three-digit draw and are dropped, which leaves index 2.
  EXPECT_EQ(彩票分类规则计算器::按位置筛选号码("1 2 3", std::vector<int>{-1, 2, 3}), "3");
}

TEST(彩票分类规则计算器, 单数字属性与辅助运算) {
  彩票分类规则计算器 rules;
  // The attribute table, digit by digit.
  const char* table[10][5] = {{"小", "双", "合", "阴", "曲"}, {"小", "单", "质", "阳", "直"},
                              {"小", "双", "质", "阳", "直"}, {"小", "单", "质", "阴", "曲"},
                              {"小", "双", "合", "阴", "直"}, {"大", "单", "质", "阳", "直"},
                              {"大", "双", "合", "阴", "曲"}, {"大", "单", "质", "阴", "直"},
                              {"大", "双", "合", "阳", "曲"}, {"大", "单", "合", "阳", "曲"}};
  // The row number is the digit. Digit 1 counts as 质 beside 2, 3, 5 and 7, which is why "0 1 4"
  // has the ratio 1质2合 in the table above.
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(rules.计算单数字属性集合(d),
              集合({table[d][0], table[d][1], table[d][2], table[d][3], table[d][4]}))
        << d;
  }
  EXPECT_EQ(rules.计算连号形态({}), "无连");
  EXPECT_EQ(rules.计算连号形态({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), "10连");
  EXPECT_EQ(rules.计算组选名称({1, 1, 1, 1, 1}, 5), "豹子");
  // The number of digits must match the size asked for; four digits get no name as a group of
  // five, nor as a group of three below.
  EXPECT_EQ(rules.计算组选名称({1, 1, 1, 1}, 5), "");
  EXPECT_EQ(rules.计算组选名称({1, 1, 1, 1}, 3), "");
  EXPECT_TRUE(rules.计算二星形态集合({1}, "1").isEmpty());
  // The labels of the digits are merged, so two zeros give the five labels of one zero.
  EXPECT_EQ(rules.计算号码属性分类集合({0, 0}, "00"), 集合({"小", "双", "合", "阴", "曲"}));
}

}  // namespace
