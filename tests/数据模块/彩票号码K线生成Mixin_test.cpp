/*
 * Checks the groups of omission and frequency bars built for digits, digit sets, required digits,
 * categories and whole number packages. Draws are written oldest first, turned round for the
 * generator, and come back as bars that are oldest first again. An omission value is 0 on a hit
 * and otherwise grows by one per draw, starting from 1 if the first draw misses, so the expected
 * lists can be read straight against the draws.
 */
#include "数据模块/彩票K线生成器.h"

#include <gtest/gtest.h>

namespace {

// Draws given oldest first (as the tables read), returned newest first.
std::vector<开奖数据行> 新到旧(const std::vector<const char*>& numbers_oldest_first) {
  std::vector<开奖数据行> rows;
  int issue = 1;
  for (const char* numbers : numbers_oldest_first) {
    开奖数据行 row;
    row.期号 = QString::number(issue++);
    row.开奖号码 = QString::fromUtf8(numbers);
    // Inserting at the front leaves the last draw, which has the highest issue number, at index 0.
    rows.insert(rows.begin(), row);
  }
  return rows;
}

std::vector<double> 值(const 彩票K线列表& lines) {
  std::vector<double> out;
  for (const auto& line : lines) out.push_back(line.value);
  return out;
}

const 位置索引列表类型 全部 = std::nullopt;

TEST(号码K线组, 数字遗漏与频率) {
  彩票K线生成器 g;
  const auto rows = 新到旧({"5 1 2", "3 4 6", "1 2 3", "5 5 0"});
  const auto omission = g.生成号码K线组(rows, "x", "号码遗漏", {5});
  ASSERT_EQ(omission.size(), 1u);
  const auto& five = *omission.查找(5);
  // Digit 5 is in the first and last draws only, so the two between count 1 and 2.
  EXPECT_EQ(值(five), (std::vector<double>{0, 1, 2, 0}));
  const std::vector<std::pair<double, double>> expected = {{0, 0}, {0, 1}, {1, 2}, {2, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(five[i].open, expected[i].first);
    EXPECT_EQ(five[i].close, expected[i].second);
  }
  EXPECT_EQ(five[0].metric_name, "号码遗漏5");

  const auto frequency = g.生成号码K线组(新到旧({"1 1 2", "3 4 5"}), "x", "号码频率", {1});
  const auto& one = *frequency.查找(1);
  // Frequency counts repeats within a draw: "1 1 2" holds digit 1 twice.
  EXPECT_EQ(值(one), (std::vector<double>{2, 0}));
  EXPECT_EQ(one[1].open, 2.0);
  EXPECT_EQ(one[1].metric_name, "号码频率1");

  // No list, or an empty one, means every digit in order; bad digits drop out.
  EXPECT_EQ(g.生成号码K线组(rows, "x").键列表(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(g.生成号码K线组(rows, "x", "号码遗漏", {3, 12, -1, 3}).键列表(), std::vector<int>{3});
}

TEST(号码K线组, 位置决定看哪几位) {
  彩票K线生成器 g;
  const auto rows = 新到旧({"1 2 3", "3 2 1"});
  // Only index 2 exists on a three-digit draw.
  const auto three = g.生成号码K线组(rows, "x", "号码遗漏", {3}, std::vector<int>{2, 3, 4});
  // The first draw has its 3 at index 2 and hits. The second has it at index 0, which isn't looked
  // at, and misses.
  EXPECT_EQ(值(*three.查找(3)), (std::vector<double>{0, 1}));
  // An empty position list looks at no digit, so even draws that contain 3 miss.
  const auto none = g.生成号码K线组(rows, "x", "号码遗漏", {3}, std::vector<int>{});
  EXPECT_EQ(值(*none.查找(3)), (std::vector<double>{1, 2}));
}

TEST(号码K线组, 不支持的号码指标) {
  彩票K线生成器 g;
  try {
    g.生成号码K线组({}, "x", "号码热度");
    FAIL();
  } catch (const K线参数错误& e) {
    EXPECT_EQ(e.消息(), "不支持的号码指标: 号码热度");
  }
}

TEST(号码K线组, 空开奖列表给出每个清理后的标签) {
  彩票K线生成器 g;
  const std::vector<开奖数据行> none;
  const auto digits = g.生成号码K线组(none, "x");
  EXPECT_EQ(digits.size(), 10u);
  for (const auto& [digit, lines] : digits) EXPECT_TRUE(lines.empty());
  EXPECT_EQ(g.生成号码集合K线组(none, "x", {{"A", {1}}, {2, {3}}}).键列表(),
            (std::vector<QString>{"A", "2"}));
  EXPECT_EQ(g.生成必含号码K线组(none, "x", {{"B", {1, 2}}}).键列表(), std::vector<QString>{"B"});
  EXPECT_EQ(g.生成胆配K线组(none, "x", {{2, 3}}).键列表(), std::vector<QString>{"胆2配3"});
  // A blank label is replaced by one made from the digits, and an entry whose second list is empty
  // is left out.
  EXPECT_EQ(g.生成N胆配NK线组(none, "x", {{" ", {{2}, {3, 4, 5}}}, {"空", {{1}, {}}}}).键列表(),
            std::vector<QString>{"胆2配345"});
  EXPECT_EQ(g.生成分类K线组(none, "x", "三星形态", {"组三", "组六"}).键列表(),
            (std::vector<QString>{"组三", "组六"}));
  // Unlike the groups above, a package has no label to offer without draws, so the whole group is
  // empty.
  EXPECT_TRUE(g.生成组合号码包K线组(none, "x", {"123"}).empty());
}

TEST(号码K线组, 集合任一与必含全含) {
  彩票K线生成器 g;
  const auto rows = 新到旧({"2 3 9", "2 2 9", "0 0 0"});
  // One digit of the set is enough for a hit. 12 and -1 drop out, which leaves S with 3 alone and
  // 无 with nothing, so 无 misses every draw.
  const auto any = g.生成号码集合K线组(rows, "x", {{"S", {3, 12, -1}}, {"无", {12}}});
  EXPECT_EQ(值(*any.查找("S")), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(值(*any.查找("无")), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ((*any.查找("S"))[0].metric_name, "号码集合遗漏S");
  const auto all = g.生成必含号码K线组(rows, "x", {{"23", {2, 3}}});
  // All digits must be present, so "2 2 9" misses for lack of a 3.
  EXPECT_EQ(值(*all.查找("23")), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ((*all.查找("23"))[0].metric_name, "必含号码遗漏23");
  const auto one_position = g.生成必含号码K线组(rows, "x", {{"23", {2, 3}}}, std::vector<int>{0});
  // One position holds one digit, which can't be both 2 and 3.
  EXPECT_EQ(值(*one_position.查找("23")), (std::vector<double>{1, 2, 3}));
}

TEST(号码K线组, 胆配与N胆配N) {
  彩票K线生成器 g;
  const auto rows = 新到旧({"2 3 9", "2 2 9", "5 0 3"});
  // Digits may arrive as text or as a floating-point number. A pair of equal digits needs that
  // digit only once, so "2 3 9" and "2 2 9" both hit 9 with 9.
  const auto dan_pei = g.生成胆配K线组(rows, "x", {{2, 3}, {QString("9"), 9.0}});
  EXPECT_EQ(dan_pei.键列表(), (std::vector<QString>{"胆2配3", "胆9配9"}));
  EXPECT_EQ(值(*dan_pei.查找("胆2配3")), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(值(*dan_pei.查找("胆9配9")), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ((*dan_pei.查找("胆2配3"))[0].metric_name, "必含号码遗漏胆2配3");
  try {
    g.生成胆配K线组(rows, "x", {{10, 3}});
    FAIL();
  } catch (const K线参数错误& e) {
    EXPECT_EQ(e.消息(), "胆码必须在 0-9 之间");
  }

  const auto n = g.生成N胆配NK线组(
      rows, "x", {{"  ", {{2, 2, 11}, {3, 4, 5}}}, {"C", {{5}, {}}}, {"同", {{3}, {3}}}});
  EXPECT_EQ(n.键列表(), (std::vector<QString>{"胆2配345", "同"}));
  // The repeated 2 and the 11 reduce the first list to 2. A hit needs that 2 and at least one of
  // 3, 4, 5: "2 2 9" lacks the second part and "5 0 3" the first.
  EXPECT_EQ(值(*n.查找("胆2配345")), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(值(*n.查找("同")), (std::vector<double>{0, 1, 0}));  // one digit serves both groups
  EXPECT_EQ((*n.查找("同"))[0].metric_name, "N胆配N遗漏同");
}

TEST(号码K线组, 分类遗漏) {
  彩票K线生成器 g;
  const auto rows = 新到旧({"1 1 2", "1 2 3", "4 4 5"});
  const auto classes = g.生成分类K线组(rows, "x", "三星形态", {"组三", "组六", "豹子"});
  // "1 1 2" and "4 4 5" each hold a pair, while "1 2 3" between them has three different digits.
  EXPECT_EQ(值(*classes.查找("组三")), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(值(*classes.查找("组六")), (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(值(*classes.查找("豹子")), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ((*classes.查找("组三"))[0].metric_name, "三星形态组三");
  // Two positions can't form a run of four, so this label misses throughout.
  const auto never = g.生成分类K线组(rows, "x", "连号形态", {"4连"}, std::vector<int>{0, 1});
  EXPECT_EQ(值(*never.查找("4连")), (std::vector<double>{1, 2, 3}));
}

TEST(号码K线组, 组合号码包按位置有序匹配) {
  彩票K线生成器 g;
  const auto rows = 新到旧({"1 2 3", "3 2 1", "4 5 6"});
  // The dash is stripped, so the first two entries are the same number, and 45 is too short for a
  // three-digit draw. One number remains and serves as the label.
  const auto one = g.生成组合号码包K线组(rows, "x", {"12-3", "123", "45"});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.键列表(), std::vector<QString>{"123"});
  EXPECT_EQ(值(*one.查找("123")), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ((*one.查找("123"))[0].metric_name, "完整号码包1注");
  const auto two = g.生成组合号码包K线组(rows, "x", {"123", "456", "123"});
  EXPECT_EQ(two.键列表(), std::vector<QString>{"2注号码包"});
  // The repeated 123 counts once. The two numbers share one line, which hits when either matches:
  // the first draw on 123, the last on 456.
  EXPECT_EQ(值(*two.查找("2注号码包")), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ((*two.查找("2注号码包"))[0].metric_name, "完整号码包2注");
  // Positions [2, 0] read the units digit first.
  const auto flipped = g.生成组合号码包K线组(rows, "x", {"31"}, std::vector<int>{2, 0});
  // "1 2 3" reads as 31 and hits, while "3 2 1" reads as 13 and misses.
  EXPECT_EQ(值(*flipped.查找("31")), (std::vector<double>{0, 1, 2}));
  // No entry has the length of the draw, so no group is made.
  EXPECT_TRUE(g.生成组合号码包K线组(rows, "x", {"12"}).empty());
}

}  // namespace
