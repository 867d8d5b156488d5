/*
 * Checks how candidate labels, draws and straight numbers relate for each candidate type. The
 * generator lists the labels of a type, reads the labels a draw hits at given positions, and
 * expands chosen labels into the straight numbers they cover; free functions give the theoretical
 * probability of each label. The same rules are reached by different routes, so several tests
 * compare a quick result with a slow walk over all numbers of a star level. A generator object
 * also keeps an expansion between calls, so some tests repeat a request on the same object.
 */
#include "数据模块/计划号码池生成器.h"

#include <gtest/gtest.h>

namespace {

计划玩法模板 类型(const char* candidate_type) {
  计划玩法模板 t;
  t.模板编号 = QString::fromUtf8(candidate_type);
  t.候选类型 = QString::fromUtf8(candidate_type);
  return t;
}

TEST(计划号码池生成器, 号码池大小) {
  const 计划号码池生成器 pools;
  struct Case {
    const char* type;
    std::vector<qsizetype> sizes;  // star 1..5
  };
  // The sizes follow simple counts for n stars: unordered combinations are C(n + 9, n), so 55 for
  // two; sums run from 0 to 9n, so 19 for two; two-way shapes are 2 to the power n; 012 splits are
  // C(n + 2, 2), so 10 for three.
  const Case cases[] = {
      {"单码", {10, 10, 10, 10, 10}},
      {"不定位胆胆码", {10, 10, 10, 10, 10}},
      {"直选组合", {10, 100, 1000, 10000, 100000}},
      {"组选组合", {10, 55, 220, 715, 2002}},
      {"和值大小", {2, 2, 2, 2, 2}},
      {"和值", {10, 19, 28, 37, 46}},
      {"大小形态", {2, 4, 8, 16, 32}},
      {"曲直形态", {2, 4, 8, 16, 32}},
      {"二星形态", {3, 3, 3, 3, 3}},
      {"组选形态", {0, 0, 0, 5, 7}},
      {"012路个数", {3, 6, 10, 15, 21}},
      {"未知类型", {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (int star = 1; star <= 5; ++star) {
      const auto expected = c.sizes[static_cast<std::size_t>(star - 1)];
      EXPECT_EQ(pools.号码池大小(类型(c.type), star), expected) << c.type << star;
      // The size is checked for each case, but the pools of 10000 and 100000 numbers are not built
      // in this loop.
      if (expected <= 3000) {
        EXPECT_EQ(pools.生成号码池(类型(c.type), star).size(), expected);
      }
    }
  }
  EXPECT_EQ(pools.生成号码池(类型("大小形态"), 2), (QStringList{"大大", "大小", "小大", "小小"}));
  EXPECT_EQ(pools.生成号码池(类型("012路个数"), 1), (QStringList{"0:0:1", "0:1:0", "1:0:0"}));
  // The first ten entries are 00 to 09. "10" is the same unordered pair as "01", so 11 follows 09.
  EXPECT_EQ(pools.生成号码池(类型("组选组合"), 2).mid(9, 3), (QStringList{"09", "11", "12"}));
  EXPECT_EQ(pools.生成号码池(类型("定位胆胆码"), 1).front(), "胆码0");
}

TEST(计划号码池生成器, 直选全集不落地也可索引) {
  const 计划号码::直选号码全集 all(5);
  EXPECT_EQ(all.size(), 100000);
  EXPECT_EQ(all[0], "00000");
  // The index is the number itself, padded with zeros to the star level.
  EXPECT_EQ(all[4321], "04321");
  EXPECT_EQ(all[99999], "99999");
  EXPECT_EQ(计划号码池生成器().生成号码池(类型("直选组合"), 5), all.全部());
}

TEST(计划号码池生成器, 开奖命中标签) {
  const 计划号码池生成器 pools;
  struct Case {
    const char* type;
    const char* draw;
    std::vector<int> positions;
    const char* label;
  };
  // Two-digit sums split after 9: 5 + 5 = 10 is big and 4 + 5 = 9 is small. Straight labels follow
  // the order of the positions, so {4, 0} reads 5 then 1, while unordered ones sort their digits.
  // In the 012 case, 0, 1, 4, 2 leave remainders 0, 1, 1, 2 and give 1:2:1.
  const Case cases[] = {
      {"和值大小", "0,7,5,1,2", {1, 2}, "大"},
      {"和值大小", "0,7,5,1,2", {3, 4}, "小"},
      {"和值大小", "5 5", {0, 1}, "大"},
      {"和值大小", "4 5", {0, 1}, "小"},
      {"和值大小", "99919", {0, 1, 2}, "大"},
      {"和值单双", "12", {0, 1}, "单"},
      {"直选组合", "1 2 3 4 5", {4, 0}, "51"},
      {"组选组合", "31", {0, 1}, "13"},
      {"不定位胆胆码", "3 8 3", {0, 1, 2}, "胆码3"},
      {"组选形态", "1122", {0, 1, 2, 3}, "组选6"},
      {"组选形态", "1122", {0, 1, 2}, ""},
      {"组选形态", "11112", {0, 1, 2, 3, 4}, "组选5"},
      {"二星形态", "44", {0, 1}, "对子"},
      {"二星形态", "27", {0, 1}, "上山"},
      {"二星形态", "72", {0, 1}, "下山"},
      {"三星形态", "121", {0, 1, 2}, "组三"},
      {"大小形态", "5 4", {0, 1}, "大小"},
      {"质合形态", "1 0", {0, 1}, "质合"},
      {"阴阳形态", "3 5", {0, 1}, "阴阳"},
      {"曲直形态", "8 1", {0, 1}, "曲直"},
      {"012路个数", "0 1 4 2", {0, 1, 2, 3}, "1:2:1"},
      {"跨度", "2 9 5", {0, 1, 2}, "7"},
      {"和尾", "9 9", {0, 1}, "8"},
      {"未知类型", "12", {0, 1}, ""},
      {"和值大小", "0,7", {1, 2}, ""},  // short draw
      {"直选组合", "", {0}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pools.计算开奖命中标签(类型(c.type), QString::fromUtf8(c.draw), c.positions),
              QString::fromUtf8(c.label))
        << c.type << " " << c.draw;
  }
  // The list has one label for each distinct digit, so the repeated 3 appears once.
  EXPECT_EQ(pools.计算开奖命中标签列表(类型("不定位胆胆码"), "3 8 3", {0, 1, 2}),
            (QStringList{"胆码3", "胆码8"}));
  EXPECT_EQ(pools.计算开奖命中标签列表(类型("定位胆胆码"), "5 5", {0, 1}), (QStringList{"胆码5"}));
  // every dan digit, and digits other than ASCII ones read for their value;
  // a label the caller changes is its own
  QStringList all = pools.计算开奖命中标签列表(类型("不定位胆胆码"), "9081726354",
                                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_EQ(all.size(), 10);
  for (int d = 0; d < 10; ++d) EXPECT_EQ(all[d], QStringLiteral("胆码%1").arg(d));
  all[3].append(u'x');
  EXPECT_EQ(pools.计算开奖命中标签列表(类型("不定位胆胆码"), "３ ٨ 3", {0, 1, 2}),
            (QStringList{"胆码3", "胆码8"}));
  // The single label is the lowest digit's, not the first drawn: 7 comes first here, yet 5 is
  // returned.
  EXPECT_EQ(pools.计算开奖命中标签(类型("定位胆胆码"), "７ 5", {0, 1}), "胆码5");
  for (const char* type : {"不定位胆胆码", "直选组合", "和值大小", "大小形态", "组选形态"}) {
    // Position 2 does not exist in a two-digit draw, and the whole result is empty instead of
    // being judged on the two digits present.
    EXPECT_TRUE(pools.计算开奖命中标签列表(类型(type), "12", {0, 1, 2}).isEmpty()) << type;
  }
}

TEST(计划号码池生成器, 单式注数) {
  计划号码池生成器 pools;
  // Numbers holding at least one chosen digit are all numbers minus those avoiding them: 100 − 81
  // = 19 for one digit, 1000 − 512 = 488 for two of ten at three stars.
  EXPECT_EQ(计划号码池生成器::计算不定位胆胆码展开注数(2, 1), 19);
  EXPECT_EQ(计划号码池生成器::计算不定位胆胆码展开注数(3, 2), 488);
  EXPECT_EQ(计划号码池生成器::计算不定位胆胆码展开注数(4, 10), 10000);
  EXPECT_EQ(计划号码池生成器::计算不定位胆胆码展开注数(3, 0), 0);
  // A star level of 0 is counted as 1.
  EXPECT_EQ(计划号码池生成器::计算直选单式总数(0), 10);
  EXPECT_EQ(pools.计算推荐标签单式注数(类型("不定位胆胆码"), 3, {"胆码1", "胆码1", "胆码2"}), 488);
  // Only "01" counts, and once: "1" is too short for two stars and "ab" has no digits.
  EXPECT_EQ(pools.计算推荐标签单式注数(类型("直选组合"), 2, {"01", "1", "ab", "01"}), 1);
  EXPECT_EQ(pools.计算推荐标签单式注数(类型("定位胆胆码"), 1, {"胆码3", "胆码x", " ", "胆码3"}), 1);
  // Sums 0 to 9 of two digits can be formed in 1 + 2 + … + 10 = 55 ways.
  EXPECT_EQ(pools.计算推荐标签单式注数(类型("和值大小"), 2, {"小"}), 55);
  EXPECT_EQ(pools.计算推荐标签单式注数(类型("和值大小"), 2, {}), 0);
}

TEST(计划号码池生成器, 展开与一项缓存) {
  计划号码池生成器 pools;
  // This type is not turned into straight numbers; its labels come back sorted.
  EXPECT_EQ(pools.展开推荐标签为直选号码(类型("定位胆胆码"), 1, {"胆码7", "胆码2", "胆码x"}),
            (QStringList{"胆码2", "胆码7", "胆码x"}));
  auto dan = pools.展开推荐标签为直选号码(类型("不定位胆胆码"), 2, {"胆码0"});
  ASSERT_EQ(dan.size(), 19);
  EXPECT_EQ(dan.front(), "00");
  EXPECT_EQ(dan.back(), "90");
  // The returned list is changed on purpose: the next calls for the same label must still give 19
  // numbers starting with 00, so a caller's edits may not reach the kept expansion.
  dan[0] = "changed";
  dan.append("extra");
  EXPECT_EQ(pools.展开推荐标签为直选号码(类型("不定位胆胆码"), 2, {" 胆码0 ", "胆码0"}).size(), 19);
  EXPECT_EQ(pools.展开推荐标签为直选号码(类型("不定位胆胆码"), 2, {"胆码0"}).front(), "00");

  const auto both = pools.展开推荐标签为直选号码(类型("和值大小"), 2, {"大", "小"});
  EXPECT_EQ(both.size(), 100);
  // The order in which labels are chosen does not affect the result or its order.
  EXPECT_EQ(pools.展开推荐标签为直选号码(类型("和值大小"), 2, {"小", "大"}), both);
  const auto small = pools.展开推荐标签为直选号码(类型("和值大小"), 2, {"小"});
  EXPECT_EQ(small.size(), 55);
  EXPECT_TRUE(small.contains("90"));
  EXPECT_FALSE(small.contains("91"));
  EXPECT_EQ(pools.展开推荐标签为直选号码(类型("直选组合"), 2, {"10", "01", "1", "ab"}),
            (QStringList{"01", "10"}));
  // Five big digits in the first place and five small in the second give 5 · 5 = 25.
  EXPECT_EQ(pools.展开推荐标签为直选号码(类型("大小形态"), 2, {"大小"}).size(), 25);
  EXPECT_EQ(pools.展开推荐标签为直选号码(类型("组选形态"), 4, {"豹子"}).size(), 10);
  EXPECT_TRUE(pools.展开推荐标签为直选号码(类型("不定位胆胆码"), 2, {"胆码12"}).isEmpty());
}

// Every fast expansion agrees with reading each number as a draw.
TEST(计划号码池生成器, 展开等于逐号判定) {
  计划号码池生成器 pools;
  const struct {
    const char* type;
    int star;
    QStringList labels;
  } cases[] = {
      {"和值大小", 3, {"大"}},
      {"和值单双", 3, {"单"}},
      {"和值", 3, {"7", "20"}},
      {"和尾", 3, {"0"}},
      {"奇偶形态", 3, {"奇偶奇", "偶偶偶"}},
      {"质合形态", 3, {"合质质"}},
      {"跨度", 3, {"0", "9"}},
      {"三星形态", 3, {"组三"}},
      {"不定位胆胆码", 3, {"胆码4", "胆码9"}},
  };
  for (const auto& c : cases) {
    const auto t = 类型(c.type);
    QStringList expected;
    // Numbers are walked in ascending order, so the comparison below also fixes the order of the
    // expansion.
    for (const QString& number : 计划号码::直选号码全集(c.star).全部()) {
      std::vector<int> positions;
      for (int i = 0; i < c.star; ++i) positions.push_back(i);
      for (const QString& label : pools.计算开奖命中标签列表(t, number, positions)) {
        if (c.labels.contains(label)) {
          expected.append(number);
          // A number may hit two chosen labels, as 494 does with 胆码4 and 胆码9, but must be listed
          // once.
          break;
        }
      }
    }
    EXPECT_EQ(pools.展开推荐标签为直选号码(t, c.star, c.labels), expected) << c.type;
  }
}

}  // namespace

namespace {

TEST(计划号码池生成器, 理论概率枚举) {
  const auto sums = 计划号码::枚举理论概率映射("和值大小", 2, {"大", "小"});
  EXPECT_DOUBLE_EQ(sums.value("大"), 0.45);
  EXPECT_DOUBLE_EQ(sums.value("小"), 0.55);
  const auto dan = 计划号码::枚举理论概率映射("不定位胆胆码", 3, {"胆码0", "胆码9"});
  // One fixed digit appears in 1 − 0.9³ = 0.271 of three-digit numbers.
  EXPECT_DOUBLE_EQ(dan.value("胆码9"), 0.271);
  EXPECT_DOUBLE_EQ(计划号码::枚举理论概率映射("组选形态", 4, {"豹子"}).value("豹子"), 0.001);
  EXPECT_DOUBLE_EQ(计划号码::枚举理论概率映射("大小形态", 2, {"大小", "x"}).value("x"), 0.0);
  // The counted shortcuts agree with reading every number as a draw.
  const std::pair<const char*, int> cases[] = {{"和值", 3},      {"和尾", 3},     {"和值单双", 3},
                                               {"质合形态", 3},  {"阴阳形态", 3}, {"012路个数", 1},
                                               {"012路个数", 3}, {"012路个数", 5}};
  for (const auto& [type, star] : cases) {
    const QStringList pool = 计划号码::号码池(type, star);
    const auto fast = 计划号码::枚举理论概率映射(type, star, pool);
    const QStringList numbers = 计划号码::直选号码全集(star).全部();
    QHash<QString, double> slow;
    for (const QString& number : numbers) {
      std::vector<int> digits;
      for (QChar ch : number) digits.push_back(ch.digitValue());
      // Each number adds an equal share, 0.001 at three stars. Repeated adding gathers rounding
      // error, hence the tolerance in the comparison.
      slow[计划号码::命中标签(type, digits)] += 1.0 / static_cast<double>(numbers.size());
    }
    for (const QString& label : pool)
      EXPECT_NEAR(fast.value(label), slow.value(label), 1e-9) << type << " " << star;
  }
}

// A 012路 label counts only when it is written exactly as a draw's label is:
// the same split spelled otherwise, or a split of another star level, is no
// label of the space.
TEST(计划号码池生成器, 理论概率枚举_012路只认本星级的标签) {
  const QStringList others = {"01:1:1", "1:1:01",  "+1:1:1", "1:1:1:", ":1:1:1", "1:1",   "1::2",
                              " 1:1:1", "1：1：1", "٣:0:0",  "2:0:0",  "4:0:0",  "0:0:4", "3:0",
                              "",       "1:1:1 ",  "0:0:3x", "10:0:0", "3:0:0:0"};
  QStringList pool = 计划号码::号码池("012路个数", 3);
  pool += others;
  const auto probabilities = 计划号码::枚举理论概率映射("012路个数", 3, pool);
  // Equal sizes, together with the −1.0 fallback below, show that each rejected label is present
  // with probability 0 and not just absent from the map.
  EXPECT_EQ(probabilities.size(), pool.size());
  for (const QString& label : others)
    EXPECT_EQ(probabilities.value(label, -1.0), 0.0) << label.toStdString();
  // 3 digits from 0369 and none elsewhere, one from each class in any order
  EXPECT_DOUBLE_EQ(probabilities.value("3:0:0"), 0.064);
  // Six orders times 4 · 3 · 3 digit choices give 216 of 1000 numbers.
  EXPECT_DOUBLE_EQ(probabilities.value("1:1:1"), 6 * 4 * 3 * 3 / 1000.0);
  // The digit with remainder 2 can take three places, and each place has three digits: 81 of 1000.
  EXPECT_DOUBLE_EQ(probabilities.value("0:2:1"), 3 * 3 * 3 * 3 / 1000.0);
}

}  // namespace
