// The pattern search: normalised patterns, the recent numbers and the
// packages that match them.
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include "界面模块/随机同屏/随机同屏搜索任务夹具.h"

namespace 随机同屏搜索任务测试 {

// ---- patterns ----

TEST(图形搜索, 规范化) {
  // The cap counts the characters left after normalising, not those typed.
  struct Case {
    QString text;
    int max;
    QString normalised;
  };
  // Separators, blanks and line breaks are dropped, while any other character becomes the wildcard
  // "?". So "1、0，x 1" loses its two commas and the space and keeps a place for x: "10?1". A cap of
  // 0 acts as 1, which is why "0101" still gives "0".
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
  // Rows run newest first but a pattern reads oldest first. Three characters take the newest three
  // draws 9, 8, 7 and return them as 7, 8, 9. The "?" still uses up a draw. Five characters
  // against four rows give an empty list, not a shorter one.
  const auto rows = 测试开奖行::列表({"00009", "00008", "00007", "00006"});
  EXPECT_EQ(build_recent_pattern_numbers("1?0", rows, {4}), (QStringList{"7", "8", "9"}));
  EXPECT_TRUE(build_recent_pattern_numbers("10101", rows, {4}).isEmpty());
  EXPECT_TRUE(build_recent_pattern_numbers("", rows, {4}).isEmpty());

  // The package hits 7 and 8 and misses 9, so the actual pattern is "110". Only places holding 0
  // or 1 and having a draw are counted: the first and the third. The fourth character has no draw
  // and drops out, leaving 2 of 2.
  const 图形匹配记录 score = score_pattern_match("1?01", {"7", "8", "9"}, {"7", "8"});
  EXPECT_EQ(score.实际图形, QStringLiteral("110"));
  EXPECT_EQ(score.指定位置数, 2);
  EXPECT_EQ(score.命中匹配数, 2);
  EXPECT_DOUBLE_EQ(score.匹配率, 100.0);
  // The 8 is hit where a 0 was asked, so 2 of 3 places agree, and the rate is rounded to three
  // decimals.
  const 图形匹配记录 third = score_pattern_match("100", {"7", "8", "9"}, {"7", "8"});
  EXPECT_DOUBLE_EQ(third.匹配率, 66.667);
  // With no place specified the rate is 0, not a division by zero.
  EXPECT_DOUBLE_EQ(score_pattern_match("???", {"7", "8", "9"}, {"7"}).匹配率, 0.0);
}

TEST(图形搜索, 首次尝试取最低的未开号码) {
  // Twenty 0s: the numbers drawn at 百十个 in the last 20 draws are avoided.
  const auto rows = 轮转开奖(30);
  const QString pattern(20, u'0');
  const QStringList recent = build_recent_pattern_numbers(pattern, rows, {2, 3, 4});
  const QSet<QString> drawn(recent.begin(), recent.end());
  QStringList lowest;
  // The rotating draws repeat after ten rows, so at most ten numbers are excluded and the loop
  // soon finds five. Padding to three digits makes the text comparable with the drawn numbers.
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

// Read oldest first, "01" asks for a miss on 17 and a hit on 42. The package therefore has to hold
// 42 and leave out 17, and the remaining places are free. Attempt 0 fills them with the lowest
// numbers, later attempts at random.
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
  // Ten bets at one star are the whole space, so three attempts give the same package and one is
  // kept. The 10000-bet call also repeats the whole space, yet keeps all three, because no
  // signatures are compared at that size.
  const auto small = select_pattern_matched_packages(1, 10, "1", {"5"}, 3, 0, random);
  EXPECT_EQ(small.first.size(), 1u);
  const auto large = select_pattern_matched_packages(4, 10000, "1", {"1234"}, 3, 0, random);
  EXPECT_EQ(large.first.size(), 3u);
  EXPECT_TRUE(select_pattern_matched_packages(1, 3, "", {"5"}, 1, 0, random).first.empty());
  EXPECT_FALSE(select_pattern_matched_packages(1, 3, "1", {}, 1, 0, random).second);
}

// Ten one-star bets hit every draw, so the actual pattern is "1111". Against "1100" two of the
// four places agree, which gives the 50.0% in the message.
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
  // "x?y" normalises to three wildcards, so nothing is specified and the search stops before it
  // counts places. That is why 指定位置数 is missing from the key set.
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
  // The blanks vanish, leaving five places of which four are specified. The actual pattern still
  // has five characters, one for each draw, the wildcard's included.
  const 随机搜索结果 single =
      generate_pattern_search_result(单位置(2, 30, 2, {3, 4}), rows, "0 0 1 ? 0", 60, random);
  ASSERT_TRUE(single.是否成功);
  EXPECT_EQ(键集合(single),
            公共键() + 键({"匹配率映射", "实际图形映射", "有效图形", "指定位置数", "最高匹配率"}));
  EXPECT_EQ(标签(*single.号码包映射), (QStringList{"图形1", "图形2"}));
  EXPECT_EQ(*single.有效图形, QStringLiteral("001?0"));
  EXPECT_EQ(*single.指定位置数, 4);
  EXPECT_EQ(single.实际图形映射->front().second.size(), 5);

  // A limit of three charts keeps the first three of the five positions. Three draws can use up at
  // most three of the ten digits, so a package of three that misses them all exists and 100% is
  // reachable.
  const 随机搜索结果 all =
      generate_pattern_search_result(全位置(3, 一星位置(), 3), rows, "000", 100, random);
  ASSERT_TRUE(all.是否成功);
  EXPECT_EQ(标签(*all.号码包映射), (QStringList{"万位图形", "千位图形", "百位图形"}));
  EXPECT_EQ(*all.当前位置名称, QStringLiteral("一星全位置图形"));
  EXPECT_DOUBLE_EQ(*all.最高匹配率, 100.0);
}

}  // namespace 随机同屏搜索任务测试
