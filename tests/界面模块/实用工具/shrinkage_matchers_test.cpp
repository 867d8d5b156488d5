/*
 * Pins the pure functions that turn a digit sequence into condition values and decide whether it
 * meets a condition. The lists a condition row offers come first, then the labels and texts
 * derived from a sequence, which must use the same wording to be found in those lists. Later tests
 * pass sets, index pairs and parsed number texts to the match functions, where
 * ConditionMode::exclude reverses what include gives. No state is shared between the tests;
 * wherever a whole vector is compared, its order is pinned too.
 */
#include "界面模块/实用工具/shrinkage_matchers.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace shrinkage_matchers;
using ssc_shrinkage::DigitSequence;

namespace shrinkage_matchers_test {

// Copies the views into owning strings so that a result can be compared with a vector of strings;
// the order is kept, so such a comparison also pins the order of the labels.
std::vector<std::string> texts(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

// Searches by content, for cases where one label matters and the others may vary.
bool has(const std::vector<std::string_view>& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace shrinkage_matchers_test

using namespace shrinkage_matchers_test;

TEST(缩水条件匹配, 条件行的取值列表) {
  // Two places use an order of their own, with 11 before 10 and 22 before 20, while three places
  // simply count up in base 3. Sorting the list would break this expectation.
  EXPECT_EQ(road_patterns(2),
            (std::vector<std::string>{"00", "01", "02", "11", "10", "12", "22", "20", "21"}));
  const auto three = road_patterns(3);
  ASSERT_EQ(three.size(), 27u);
  EXPECT_EQ((std::vector<std::string>(three.begin(), three.begin() + 4)),
            (std::vector<std::string>{"000", "001", "002", "010"}));
  EXPECT_EQ(road_patterns(5).size(), 243u);
  // The wording depends on the length: two and three digits use words, four digits use counts.
  // There is no value for a run of one; it falls under "不连" or "0连号".
  EXPECT_EQ(consecutive_values(2), (std::vector<std::string>{"不连", "连号"}));
  EXPECT_EQ(consecutive_values(3), (std::vector<std::string>{"不连", "二连", "三连"}));
  EXPECT_EQ(consecutive_values(4), (std::vector<std::string>{"0连号", "2连号", "3连号", "4连号"}));
  // The two sides add up to the number of digits, so n digits give n + 1 ratios.
  EXPECT_EQ(ratio_values(3), (std::vector<std::string>{"0:3", "1:2", "2:1", "3:0"}));
  EXPECT_EQ(binary_patterns(BinaryKind::big_small, 2),
            (std::vector<std::string>{"大大", "大小", "小大", "小小"}));
  EXPECT_EQ(binary_patterns(BinaryKind::curve_straight, 2),
            (std::vector<std::string>{"曲曲", "曲直", "直曲", "直直"}));
  const auto five = binary_patterns(BinaryKind::odd_even, 5);
  ASSERT_EQ(five.size(), 32u);
  // The last place changes fastest: index 1 is 00001 in binary, so just the fifth character
  // differs from the first entry. Five places give 2^5 = 32 patterns.
  EXPECT_EQ(five[1], "奇奇奇奇偶");
}

TEST(缩水条件匹配, 类型标签) {
  // The expected pattern depends on how often digits occur, not on where they stand: 2,1,2 is
  // "AAB", and 5,1,5,1,2 has counts 2, 2 and 1, hence "AABBC". A single digit has no pattern and
  // yields an empty label.
  struct Case {
    DigitSequence sequence;
    std::string_view pattern;
  };
  const std::vector<Case> cases{
      {{3, 3}, "AA"},
      {{3, 4}, "AB"},
      {{2, 2, 2}, "AAA"},
      {{2, 1, 2}, "AAB"},
      {{1, 2, 3}, "ABC"},
      {{1, 1, 1, 1}, "AAAA"},
      {{1, 1, 2, 1}, "AAAB"},
      {{1, 2, 2, 1}, "AABB"},
      {{1, 2, 3, 1}, "AABC"},
      {{1, 2, 3, 4}, "ABCD"},
      {{5, 5, 5, 5, 5}, "AAAAA"},
      {{5, 5, 1, 5, 5}, "AAAAB"},
      {{5, 1, 5, 1, 5}, "AAABB"},
      {{5, 1, 5, 2, 5}, "AAABC"},
      {{5, 1, 5, 1, 2}, "AABBC"},
      {{5, 1, 5, 3, 2}, "AABCD"},
      {{5, 1, 4, 3, 2}, "ABCDE"},
      {{7}, ""},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(shape_pattern_label(test.sequence), test.pattern) << test.sequence.text();
  }
  // One sequence carries several names at once, so rows with different wordings can look it up.
  EXPECT_EQ(shape_labels({1, 1, 2}), (std::vector<std::string>{"重号", "组三", "一对", "AAB"}));
}

TEST(缩水条件匹配, 连号标签不跨九零) {
  // The longest run is 1,2,3. Both the word and the count are returned, which lets the same result
  // serve the lists for three and for four digits.
  EXPECT_EQ(texts(consecutive_labels({1, 2, 3, 5})),
            (std::vector<std::string>{"三连", "连号", "3连号"}));
  // 9 and 0 are not neighbours: the run is 0,1,2 with length 3. Wrapping round would make it 4 and
  // give "4连号".
  EXPECT_EQ(texts(consecutive_labels({9, 0, 1, 2})),
            (std::vector<std::string>{"三连", "连号", "3连号"}));
  EXPECT_EQ(texts(consecutive_labels({1, 2})), (std::vector<std::string>{"二连", "2连号", "连号"}));
  EXPECT_EQ(texts(consecutive_labels({1, 3, 1})), (std::vector<std::string>{"不连", "0连号"}));
  // Digit order does not matter for a run. The count label goes up to 5, while the word label
  // stays at "三连".
  EXPECT_EQ(texts(consecutive_labels({4, 3, 2, 1, 0})),
            (std::vector<std::string>{"三连", "连号", "5连号"}));
}

TEST(缩水条件匹配, 形态标签) {
  // The steps go up, down, up, down, giving a peak at 3 and a valley at 2. N is expected but W is
  // not, although the last four digits fall, rise and fall just as 5,1,4,2 does below.
  const auto five = form_labels({1, 3, 2, 4, 0});
  EXPECT_TRUE(has(five, "凸形号"));
  EXPECT_TRUE(has(five, "凹形号"));
  EXPECT_TRUE(has(five, "N形号"));
  EXPECT_FALSE(has(five, "W形号"));
  EXPECT_EQ(texts(form_labels({2, 1, 3})), (std::vector<std::string>{"凹形号"}));
  EXPECT_EQ(texts(form_labels({1, 2, 3})), (std::vector<std::string>{"上山号"}));
  EXPECT_EQ(texts(form_labels({5, 3, 0})), (std::vector<std::string>{"下山号"}));
  EXPECT_TRUE(has(form_labels({5, 1, 4, 2}), "W形号"));
  // A repeated digit leaves this sequence without a form, and two digits are too few for one;
  // two-digit shapes have their own function, tested below.
  EXPECT_TRUE(form_labels({1, 1, 2}).empty());
  EXPECT_TRUE(form_labels({1, 2}).empty());
  EXPECT_EQ(two_star_shape_label({3, 3}), "对子");
  EXPECT_EQ(two_star_shape_label({3, 4}), "上山号");
  EXPECT_EQ(two_star_shape_label({4, 3}), "下山号");
}

TEST(缩水条件匹配, 属性排列与中间号码) {
  // A road is the digit modulo 3: 0, 4 and 8 give 0, 1 and 2.
  EXPECT_EQ(road_pattern_text({0, 4, 8}), "012");
  EXPECT_EQ(binary_pattern_text(BinaryKind::big_small, {5, 4}), "大小");
  EXPECT_EQ(binary_pattern_text(BinaryKind::prime_composite, {1, 9}), "质合");  // 1 is prime here
  EXPECT_EQ(binary_pattern_text(BinaryKind::yin_yang, {0, 1}), "阴阳");
  EXPECT_EQ(binary_pattern_text(BinaryKind::curve_straight, {8, 7}), "曲直");
  // The samples sit at a boundary: 3 still counts as middle and 2 as small.
  EXPECT_EQ(size_level_pattern_text({7, 3, 2}), "大中小");
  // Sorted, the digits are 1,3,5,9; dropping the smallest and the largest leaves 3 and 5. With two
  // digits nothing is dropped, and they come back in ascending order.
  EXPECT_EQ(middle_digits({5, 1, 9, 3}), (std::vector<int>{3, 5}));
  EXPECT_EQ(middle_digits({5, 1}), (std::vector<int>{1, 5}));
}

TEST(缩水条件匹配, 胆组记重与不记重) {
  // With the flag true, matching positions are counted, so both 1s and the 2 give 3. With false,
  // distinct digits are counted, giving 2.
  EXPECT_EQ(dan_group_hit_count({1, 1, 2}, digit_set({1, 2}), true), 3);
  EXPECT_EQ(dan_group_hit_count({1, 1, 2}, digit_set({1, 2}), false), 2);
  EXPECT_EQ(dan_group_hit_count({5, 5}, digit_set({5, 6, 7, 8, 9}), false), 1);
  EXPECT_EQ(dan_group_hit_count({5, 5}, digit_set({5, 6, 7, 8, 9}), true), 2);
}

TEST(缩水条件匹配, 两码指标) {
  struct Case {
    PairMetric metric;
    int left;
    int right;
    int value;
  };
  // The diff is left minus right taken modulo 10, so 3 - 5 = -2 becomes 8, the same as 9 - 1. The
  // span of 3 and 8 is the plain distance 5, and the tails keep the last digit: 15 gives 5 and 56
  // gives 6.
  const std::vector<Case> cases{
      {PairMetric::span, 3, 8, 5}, {PairMetric::sum, 7, 8, 15}, {PairMetric::sum_tail, 7, 8, 5},
      {PairMetric::diff, 3, 5, 8}, {PairMetric::diff, 9, 1, 8}, {PairMetric::product_tail, 7, 8, 6},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(pair_metric_value(test.left, test.right, test.metric), test.value);
  }
  EXPECT_EQ(pair_metric_from_text("product_tail"), PairMetric::product_tail);
  try {
    pair_metric_from_text("ratio");
    // Reached when nothing is thrown. The message must also name the rejected text.
    FAIL();
  } catch (const ssc_shrinkage::ShrinkageInputError& error) {
    EXPECT_STREQ(error.what(), "未知的两码指标类型：ratio");
  }
}

TEST(缩水条件匹配, 两码位置) {
  using Pairs = std::vector<std::pair<int, int>>;
  // Pairs are indices into the sequence, counted from the left.
  EXPECT_EQ(resolve_pairs("任意两码", 3), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
  // An unknown name still yields the pair of a two-digit sequence, whereas a known name whose
  // place does not exist at this length yields none, as "百十" does for two digits below.
  EXPECT_EQ(resolve_pairs("未知", 2), (Pairs{{0, 1}}));
  EXPECT_EQ(resolve_pairs("百十", 3), (Pairs{{0, 1}}));
  // Place names are anchored at the right: with five digits the tens and ones are indices 3 and 4.
  EXPECT_EQ(resolve_pairs("十个", 5), (Pairs{{3, 4}}));
  EXPECT_TRUE(resolve_pairs("百十", 2).empty());
  // No pair: nothing under 定码, everything under 杀码.
  EXPECT_FALSE(
      pair_metric_match({3, 5}, {}, PairMetric::diff, digit_set({8}), ConditionMode::include));
  EXPECT_TRUE(
      pair_metric_match({3, 5}, {}, PairMetric::diff, digit_set({8}), ConditionMode::exclude));
  // 百十差 8: 35x, 91x, 80x.
  const auto bai_shi = resolve_pairs("百十", 3);
  for (DigitSequence s : {DigitSequence{3, 5, 0}, DigitSequence{9, 1, 7}, DigitSequence{8, 0, 4}}) {
    EXPECT_TRUE(
        pair_metric_match(s, bai_shi, PairMetric::diff, digit_set({8}), ConditionMode::include))
        << s.text();
  }
  // Order counts: 5 - 3 is 2, so swapping the digits of a matching pair loses the match.
  EXPECT_FALSE(pair_metric_match({5, 3, 0}, bai_shi, PairMetric::diff, digit_set({8}),
                                 ConditionMode::include));
}

TEST(缩水条件匹配, 位置数值) {
  const auto values = digit_set({0});
  EXPECT_TRUE(position_value_match({4, 9, 7}, {1}, values, PositionMetric::span,
                                   ConditionMode::include));  // one position: span 0
  // Positions 1 and 2 hold 9 and 1; their sum 10 ends in 0. The same hit makes the exclude case
  // below false.
  EXPECT_TRUE(position_value_match({4, 9, 1}, {1, 2}, values, PositionMetric::sum_tail,
                                   ConditionMode::include));
  EXPECT_FALSE(position_value_match({4, 9, 1}, {1, 2}, values, PositionMetric::sum_tail,
                                    ConditionMode::exclude));
}

TEST(缩水条件匹配, 号码文本) {
  // A run of digits is cut into pieces of the width from the left, and the leftover 5 is dropped.
  EXPECT_EQ(parse_combo_text("12345", 2, false), (std::vector<std::string>{"12", "34"}));
  // The 9 and the 1 are too short and are not joined across the space. 21, 12 and the front of 211
  // all sort to 12, which is kept once.
  EXPECT_EQ(parse_combo_text("21,12 9 1\n211", 2, true), (std::vector<std::string>{"12"}));
  EXPECT_EQ(parse_combo_text("21,12 9 1\n211", 2, false), (std::vector<std::string>{"21", "12"}));
  EXPECT_EQ(parse_combo_text("一二三", 2, false), (std::vector<std::string>{}));
  EXPECT_EQ(parse_combo_text("123 456", 3, false), (std::vector<std::string>{"123", "456"}));
  // Longer than the value table: the same first-kept order.
  EXPECT_EQ(parse_combo_text("1234567 7654321 1234567", 7, false),
            (std::vector<std::string>{"1234567", "7654321"}));
  EXPECT_TRUE(has_combo_text("a 1 23", 2));
  EXPECT_FALSE(has_combo_text("1 2 3,4", 2));
  // A width of zero finds nothing, even in text with digits.
  EXPECT_FALSE(has_combo_text("12", 0));
}

// A 大底 of tens of thousands of numbers, each given twice and in a shuffled
// order: every number once, in the order of its first occurrence.
TEST(缩水条件匹配, 大底去重保留首次出现顺序) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 30000; ++i) {
    // The largest product, 29999 * 7919 = 237562081, fits in a 32-bit int.
    const int value = (i * 7919) % 100000;  // 7919 is prime to 10^5: all distinct
    char buffer[8];
    // Padding keeps leading zeros, so 7919 becomes "07919"; five characters and the terminator fit
    // the buffer.
    std::snprintf(buffer, sizeof buffer, "%05d", value);
    expected.emplace_back(buffer);
    text += buffer;
    text += i % 2 == 0 ? ' ' : '\n';
  }
  const std::string twice = text + "," + text;
  EXPECT_EQ(parse_combo_text(twice, 5, false), expected);
  // 组选: sorted digits de-duplicate among themselves
  const auto sorted = parse_combo_text("54321 12345 11111 13245", 5, true);
  EXPECT_EQ(sorted, (std::vector<std::string>{"12345", "11111"}));
}

TEST(缩水条件匹配, 拼接与大底) {
  const ComboSet combos(parse_combo_text("12", 2, true), 2);
  const std::vector<std::vector<int>> groups{{0, 1}, {0, 2}, {1, 2}};
  const std::vector<int> counts{1, 2, 3};
  // The groups pick 25, 21 and 51 from 2,5,1. Sorted, 21 equals the stored 12, one hit, and 1 is
  // an accepted count. Unsorted there are 0 hits, which is not accepted.
  EXPECT_TRUE(join_combo_match({2, 5, 1}, groups, combos, counts, true, ConditionMode::include));
  EXPECT_FALSE(join_combo_match({2, 5, 1}, groups, combos, counts, false, ConditionMode::include));
  EXPECT_FALSE(join_combo_match({3, 4, 5}, groups, combos, counts, true, ConditionMode::include));
  EXPECT_TRUE(join_combo_match({3, 4, 5}, groups, combos, counts, true, ConditionMode::exclude));
  // The text is cut into 12 and 34, so 45 is no entry although it appears in the text. With the
  // sorting flag, 43 is looked up as 34.
  const ComboSet base(parse_combo_text("12345", 2, false), 2);
  EXPECT_TRUE(combo_match({3, 4}, base, false, ConditionMode::include));
  EXPECT_FALSE(combo_match({4, 3}, base, false, ConditionMode::include));
  EXPECT_TRUE(combo_match({4, 3}, base, true, ConditionMode::include));
  EXPECT_FALSE(combo_match({4, 5}, base, false, ConditionMode::include));
}
