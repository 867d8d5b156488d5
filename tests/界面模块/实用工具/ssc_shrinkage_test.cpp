/*
 * Feeds criteria to the shrinkage engine and compares the numbers, counts, warning and reduction
 * rate that come back with lists worked out by hand. Many tests keep to positions 3 and 4, so the
 * whole space is 00 to 99 and an expected list is easy to recheck. One helper builds such criteria
 * and another turns a thrown input error into its text, so messages compare as plain strings. The
 * later tests call the text parsers, range limits and digit features directly, without a run. No
 * state passes from one test to the next.
 */
#include "界面模块/实用工具/ssc_shrinkage.h"
#include "界面模块/实用工具/ssc_shrinkage_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace ssc_shrinkage;

namespace ssc_shrinkage_test {

// Order and duplicates go through untouched, because settling both is the engine's job and a test
// has to be able to hand it {4, 3, 4}.
SscShrinkageCriteria positions(std::vector<int> selected) {
  SscShrinkageCriteria criteria;
  criteria.selected_positions = std::move(selected);
  return criteria;
}

// Catches ShrinkageInputError alone; an exception of another type leaves the helper and fails the
// calling test instead of passing for a user message.
std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const ShrinkageInputError& error) {
    return error.what();
  }
  // A call that does not throw gives this marker, so a missing error shows up as a readable
  // mismatch.
  return "(no error)";
}

}  // namespace ssc_shrinkage_test

using namespace ssc_shrinkage_test;

// An empty position list means all five places, which the result reports back as 0 to 4. With
// nothing removed, index and value coincide: combination(7) is 7 padded to five places, 00007.
TEST(缩水引擎, 默认条件给出全部十万个五位号码且升序) {
  const SscShrinkageResult result = calculate_shrinkage(SscShrinkageCriteria{});
  EXPECT_EQ(result.original_count, 100000);
  EXPECT_EQ(result.filtered_count, 100000);
  ASSERT_EQ(result.numbers.size(), 100000u);
  EXPECT_TRUE(std::is_sorted(result.numbers.begin(), result.numbers.end()));
  EXPECT_EQ(result.combination(0), "00000");
  EXPECT_EQ(result.combination(99999), "99999");
  EXPECT_EQ(result.combination(7), "00007");
  EXPECT_DOUBLE_EQ(result.reduction_rate(), 0.0);
  EXPECT_EQ(result.warning, "");
  EXPECT_EQ(result.selected_positions, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The repeated 4 is dropped and the first occurrences keep their order, so position 4 gives the
// leading digit. Its only digit 7 joined with 1 and 2 from position 3 makes 71 and 72, not 17 and
// 27.
TEST(缩水引擎, 位置顺序就是号码的数字顺序) {
  SscShrinkageCriteria criteria = positions({4, 3, 4});
  criteria.position_digits = {{4, {7}}, {3, {1, 2}}};
  const SscShrinkageResult result = calculate_shrinkage(criteria);
  EXPECT_EQ(result.selected_positions, (std::vector<int>{4, 3}));
  EXPECT_EQ(result.combinations(), (std::vector<std::string>{"71", "72"}));

  // The tested path keeps the same order.
  criteria.sum_limit = RangeLimit{9, std::nullopt};
  // 71 sums to 8 and falls under the minimum of 9; 72 sums to exactly 9 and stays, since the bound
  // is inclusive.
  EXPECT_EQ(calculate_shrinkage(criteria).combinations(), (std::vector<std::string>{"72"}));
}

// Having no digit left for a position is a result with a warning, not an exception, so callers
// must look at the warning.
TEST(缩水引擎, 全部排除给出警告结果) {
  SscShrinkageCriteria criteria;
  criteria.excluded_digits = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const SscShrinkageResult result = calculate_shrinkage(criteria);
  EXPECT_EQ(result.original_count, 0);
  EXPECT_EQ(result.filtered_count, 0);
  EXPECT_TRUE(result.numbers.empty());
  EXPECT_EQ(result.warning, "至少有一个位置没有可用号码");
  // The original count is 0, so the rate has to be given as 0 instead of being divided out.
  EXPECT_DOUBLE_EQ(result.reduction_rate(), 0.0);
}

// Required and drag digits together form the pool of each position: {1, 2, 3} twice gives 9
// originals. The required 3 must then appear, which removes 11, 12, 21 and 22 and leaves five.
TEST(缩水引擎, 胆码与拖码限定每位可用号码) {
  SscShrinkageCriteria criteria = positions({3, 4});
  criteria.required_digits = {3};
  criteria.drag_digits = {1, 2};
  const SscShrinkageResult result = calculate_shrinkage(criteria);
  EXPECT_EQ(result.original_count, 9);
  EXPECT_EQ(result.combinations(), (std::vector<std::string>{"13", "23", "31", "32", "33"}));
  EXPECT_EQ(result.warning, "");
}

// Exclusion wins over the drag digits: 9 is in both sets and goes, leaving {1, 2} for each
// position and 2 x 2 = 4 numbers. The original count is taken after this narrowing, so it is 4 and
// not 100.
TEST(缩水引擎, 排除和拖码不妨碍快速路径) {
  SscShrinkageCriteria criteria = positions({3, 4});
  criteria.excluded_digits = {0, 9};
  criteria.drag_digits = {1, 2, 9};
  const SscShrinkageResult result = calculate_shrinkage(criteria);
  EXPECT_EQ(result.original_count, 4);
  EXPECT_EQ(result.combinations(), (std::vector<std::string>{"11", "12", "21", "22"}));
}

// Two places cannot hold three different required digits, so nothing passes. Required digits
// without drag digits do not narrow the pool, so the original count stays 100 and the rate is 1.0.
// The warning is kept for a position without digits and stays empty here.
TEST(缩水引擎, 胆码多于位数时没有号码也没有警告) {
  SscShrinkageCriteria criteria = positions({3, 4});
  criteria.required_digits = {1, 2, 3};
  const SscShrinkageResult result = calculate_shrinkage(criteria);
  EXPECT_EQ(result.original_count, 100);
  EXPECT_EQ(result.filtered_count, 0);
  EXPECT_EQ(result.warning, "");
  EXPECT_DOUBLE_EQ(result.reduction_rate(), 1.0);
}

TEST(缩水引擎, 容错区间只保留恰好失败一条的号码并且每条都求值) {
  SscShrinkageCriteria criteria = positions({3, 4});
  int calls = 0;
  const auto counted = [&calls](std::function<bool(const DigitSequence&)> test) {
    // The predicate is captured by value because the parameter ends when counted returns, while
    // the wrapper lives on in the criteria. The counter is captured by reference so that the three
    // wrappers add to one total.
    return [&calls, test](const DigitSequence& s) {
      ++calls;
      return test(s);
    };
  };
  criteria.condition_predicates = {
      counted([](const DigitSequence& s) { return s[0] == 1; }),
      counted([](const DigitSequence& s) { return s[1] == 1; }),
      counted([](const DigitSequence& s) { return s[0] + s[1] <= 2; }),
  };
  // The limit applies to the number of failed predicates, not passed ones. 01 fails only the first
  // and stays; 12 fails the second and also the third (1 + 2 = 3), so two failures remove it.
  criteria.tolerance_limit = RangeLimit{1, 1};
  const SscShrinkageResult result = calculate_shrinkage(criteria);
  EXPECT_EQ(calls, 300);  // no short-circuit: every predicate for every number
  const auto texts = result.combinations();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "11"), 0);  // passes all three
  // Counts the failures again without the engine, so a wrong number is named by itself before the
  // whole list is compared.
  for (const auto& text : texts) {
    const int a = text[0] - '0';
    const int b = text[1] - '0';
    const int failures = (a != 1) + (b != 1) + (a + b > 2);
    EXPECT_EQ(failures, 1) << text;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"01", "10"}));
}

// With no predicates the failure count would be 0 for every number, outside 1 to 2, and applying
// the limit would empty the result. It has to be skipped, so all 100 stay.
TEST(缩水引擎, 没有条件时容错不起作用) {
  SscShrinkageCriteria criteria = positions({3, 4});
  criteria.tolerance_limit = RangeLimit{1, 2};
  EXPECT_EQ(calculate_shrinkage(criteria).filtered_count, 100);
}

// The engine must not swallow or rewrap what a predicate throws; the caller sees the original
// type.
TEST(缩水引擎, 条件的错误传给调用者) {
  SscShrinkageCriteria criteria = positions({4});
  criteria.condition_predicates = {
      [](const DigitSequence&) -> bool { throw std::runtime_error("条件出错"); }};
  EXPECT_THROW(calculate_shrinkage(criteria), std::runtime_error);
}

// The message names the offending value and not the first one given: {2, 5} reports 5, {3, 12}
// reports 12. Digits listed per position are checked like the global ones.
TEST(缩水引擎, 越界的数字和位置报用户文字) {
  SscShrinkageCriteria digits;
  digits.required_digits = {10};
  EXPECT_EQ(error_of([&] { calculate_shrinkage(digits); }), "号码数字只能是 0-9，当前为 10");
  SscShrinkageCriteria position = positions({2, 5});
  EXPECT_EQ(error_of([&] { calculate_shrinkage(position); }), "时时彩位置只能是 0-4，当前为 5");
  SscShrinkageCriteria position_digits = positions({4});
  position_digits.position_digits = {{4, {-1}}};
  EXPECT_EQ(error_of([&] { calculate_shrinkage(position_digits); }),
            "号码数字只能是 0-9，当前为 -1");
  EXPECT_EQ(error_of([] { normalize_digits({3, 12}); }), "号码数字只能是 0-9，当前为 12");
  // Valid input comes back sorted and without repeats.
  EXPECT_EQ(normalize_digits({5, 1, 5, 0}), (Digits{0, 1, 5}));
}

// Each case sets its own condition on fresh criteria, often with fixed digits per position, so
// that the few numbers kept can be checked by hand.
TEST(缩水引擎, 结构化条件逐项过滤) {
  struct Case {
    const char* name;
    std::function<void(SscShrinkageCriteria&)> set;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases{
      {"和值",
       [](auto& c) {
         // Only a minimum is set: 8 + 9 = 17 just reaches it and 9 + 9 = 18 passes.
         c.sum_limit = {17, std::nullopt};
       },
       {"89", "98", "99"}},
      {"跨度",
       [](auto& c) {
         c.span_limit = {9, 9};
       },
       {"09", "90"}},
      {"和尾",
       [](auto& c) {
         // With the leading digit held at 9, only 9 + 9 = 18 ends in 8.
         c.sum_tail_digits = {8};
         c.position_digits = {{3, {9}}};
       },
       {"99"}},
      {"对子",
       [](auto& c) {
         c.repeat_count_limit = {1, 1};
         c.position_digits = {{3, {4}}};
       },
       {"44"}},
      {"形态",
       [](auto& c) {
         // The same shape is given twice, once looked up by name and once as the enum value, and
         // must act as one condition.
         c.shape_types = {*shape_name_from_text("对子"), ShapeName::pair};
         c.position_digits = {{3, {2}}};
       },
       {"22"}},
      {"分组",
       [](auto& c) {
         // 95 has both digits in the group and meets {2, 2}; 90 has one and goes. The rule without
         // digits must not remove anything.
         c.group_rules = {{"大", {5, 6, 7, 8, 9}, {2, 2}}, {"空", {}, {0, 0}}};
         c.position_digits = {{3, {9}}, {4, {0, 5}}};
       },
       {"95"}},
      {"质数数学",
       [](auto& c) {
         // The candidates are 11, 13, 21 and 23. In math mode 1 is not a prime, so only 23 holds
         // two.
         c.prime_mode = prime_mode_from_text("math");
         c.prime_count_limit = {2, 2};
         c.position_digits = {{3, {1, 2}}, {4, {1, 3}}};
       },
       {"23"}},
      {"质数未知模式按彩票",
       [](auto& c) {
         // An unknown mode name falls back to the lottery reading, where 1 counts as a prime, and
         // all four candidates pass.
         c.prime_mode = prime_mode_from_text("其他");
         c.prime_count_limit = {2, 2};
         c.position_digits = {{3, {1, 2}}, {4, {1, 3}}};
       },
       {"11", "13", "21", "23"}},
      {"0路",
       [](auto& c) {
         // 0 and 9 are both divisible by 3, so 09 counts two; 19 counts only one.
         c.road0_count_limit = {2, 2};
         c.position_digits = {{3, {0, 1}}, {4, {9}}};
       },
       {"09"}},
  };
  for (const auto& test : cases) {
    SscShrinkageCriteria criteria = positions({3, 4});
    test.set(criteria);
    EXPECT_EQ(calculate_shrinkage(criteria).combinations(), test.kept) << test.name;
  }
}

TEST(缩水引擎, 数字文本) {
  struct Case {
    const char* text;
    PrimeMode mode;
    Digits digits;
  };
  // Several words in one text are united: 大 gives 5 to 9 and 0路 gives 0, 3, 6, 9. A reversed range
  // such as 7-3 is accepted, but in 1~2到5 no range is expanded and just the written digits count.
  // In either mode 质 and 合 split the ten digits between them, with 1 changing sides. Text without
  // a known word or digit gives an empty set, not an error.
  const std::vector<Case> cases{
      {"大 0路", PrimeMode::lottery, {0, 3, 5, 6, 7, 8, 9}},
      {"7-3", PrimeMode::lottery, {3, 4, 5, 6, 7}},
      {"2 至 4", PrimeMode::lottery, {2, 3, 4}},
      {"1~2到5", PrimeMode::lottery, {1, 2, 5}},
      {"质", PrimeMode::lottery, {1, 2, 3, 5, 7}},
      {"质", PrimeMode::math, {2, 3, 5, 7}},
      {"合", PrimeMode::math, {0, 1, 4, 6, 8, 9}},
      {"合", PrimeMode::lottery, {0, 4, 6, 8, 9}},
      {"0123", PrimeMode::lottery, {0, 1, 2, 3}},
      {"0 1 2 3", PrimeMode::lottery, {0, 1, 2, 3}},
      {"0,1,2,3", PrimeMode::lottery, {0, 1, 2, 3}},
      {"1路", PrimeMode::lottery, {1, 4, 7}},
      {"二路小", PrimeMode::lottery, {0, 1, 2, 3, 4, 5, 8}},
      {"全部", PrimeMode::lottery, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"单双", PrimeMode::lottery, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"abc！", PrimeMode::lottery, {}},
      {"", PrimeMode::lottery, {}},
      {"   ", PrimeMode::lottery, {}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(parse_digit_text(test.text, test.mode), test.digits) << test.text;
  }
  EXPECT_EQ(prime_mode_from_text("math"), PrimeMode::math);
  EXPECT_EQ(prime_mode_from_text("其他"), PrimeMode::lottery);
}

TEST(缩水引擎, 范围文本) {
  struct Case {
    const char* text;
    RangeLimit limit;
  };
  // Reversed ends are swapped, so 8-3 equals 3-8, and a single number sets both ends. A leading
  // minus is read by context: -8 means no minimum and a maximum of 8, while in -3,-1 the comma
  // separates and both minus signs belong to the numbers.
  const std::vector<Case> cases{
      {"", {}},
      {"  ", {}},
      {"5", {5, 5}},
      {"8-3", {3, 8}},
      {"-8", {std::nullopt, 8}},
      {"3-", {3, std::nullopt}},
      {"3，8", {3, 8}},
      {"3至8", {3, 8}},
      {"3 到 8", {3, 8}},
      {"3～8", {3, 8}},
      {"8,3", {3, 8}},
      {"-3,-1", {-3, -1}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(parse_range_text(test.text), test.limit) << test.text;
  }
  // The full-width ～ separates a range but the ASCII ~ does not. The field name passed in starts
  // the message; without one the default 范围 is used.
  for (const char* bad : {"abc", "3~8", "3-x", "1.5", "3,8,"}) {
    EXPECT_EQ(error_of([&] { parse_range_text(bad, "和值"); }), "和值请输入整数或范围，例如 3-8")
        << bad;
  }
  EXPECT_EQ(error_of([] { parse_range_text("x"); }), "范围请输入整数或范围，例如 3-8");
}

// Both ends are inclusive and a missing end is open, so a limit with neither end contains even
// -100 and counts as not enabled.
TEST(缩水引擎, 区间限制) {
  EXPECT_FALSE(RangeLimit{}.is_enabled());
  EXPECT_TRUE(RangeLimit{}.contains(-100));
  EXPECT_TRUE((RangeLimit{std::nullopt, 3}).is_enabled());
  EXPECT_TRUE((RangeLimit{2, 3}).contains(2));
  EXPECT_TRUE((RangeLimit{2, 3}).contains(3));
  EXPECT_FALSE((RangeLimit{2, 3}).contains(4));
  EXPECT_FALSE((RangeLimit{2, std::nullopt}).contains(1));
  // A group rule needs both digits and a limit; lacking either one it is off.
  EXPECT_FALSE((DigitGroupRule{"空", {}, {1, 1}}).is_enabled());
  EXPECT_FALSE((DigitGroupRule{"开放", {1}, {}}).is_enabled());
}

TEST(缩水引擎, 号码特征) {
  struct Case {
    DigitSequence sequence;
    int ac;
    int pairs;
    int run;
  };
  // The ac figure is the number of distinct absolute differences minus (length - 1): {0, 3, 9} has
  // 3, 6 and 9, so 3 - 2 = 1. Pairs and runs do not wrap, so {8, 9, 0, 1} has the pairs 8-9 and
  // 0-1 and a longest run of 2. Empty and one-digit sequences must give 0 for ac, not a negative
  // value.
  const std::vector<Case> cases{
      {{1, 2, 3}, 0, 2, 3},       {{0, 3, 9}, 1, 0, 1}, {{0, 1, 3, 7, 9}, 4, 1, 2},
      {{1, 1, 2, 5, 9}, 2, 1, 2},  // the repeated 1 adds the difference 0
      {{8, 9, 0, 1}, 1, 2, 2},    {{}, 0, 0, 0},        {{7}, 0, 0, 1},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(calculate_ac_value(test.sequence), test.ac) << test.sequence.text();
    EXPECT_EQ(count_consecutive_pairs(test.sequence), test.pairs) << test.sequence.text();
    EXPECT_EQ(max_consecutive_run(test.sequence), test.run) << test.sequence.text();
  }
}

// Digit order does not matter, a repeated digit rules a straight out, and 9 next to 0 counts as
// adjacent for three digits only. The half straight needs one adjacent pair and excludes full
// straights, which is why 9, 0, 1 is refused there.
TEST(缩水引擎, 顺子只在三数字时看九零相接) {
  EXPECT_TRUE(is_three_digit_straight({8, 9, 0}));
  EXPECT_TRUE(is_three_digit_straight({9, 0, 1}));
  EXPECT_TRUE(is_three_digit_straight({3, 1, 2}));
  EXPECT_FALSE(is_three_digit_straight({1, 2, 2}));
  EXPECT_FALSE(is_three_digit_straight({1, 2, 3, 4}));
  EXPECT_TRUE(is_three_digit_half_straight({0, 5, 9}));
  EXPECT_TRUE(is_three_digit_half_straight({1, 2, 5}));
  EXPECT_FALSE(is_three_digit_half_straight({9, 0, 1}));
  EXPECT_FALSE(is_three_digit_half_straight({1, 3, 5}));
}

TEST(缩水引擎, 形态名称) {
  struct Case {
    DigitSequence sequence;
    std::vector<std::string> names;
  };
  // 含连号 on four or five digits takes a run of three without wrapping: {1, 2, 3, 5} has it, {8, 9,
  // 0, 1} does not. Repeats do not break the run, so {1, 1, 2, 2, 3} carries it beside 两对. The
  // order of the names is part of the expectation.
  const std::vector<Case> cases{
      {{9, 0, 1}, {"全不同", "组六", "顺子"}},
      {{1, 2, 5}, {"全不同", "组六", "半顺"}},
      {{0, 5, 9}, {"全不同", "组六", "半顺"}},
      {{1, 3, 5}, {"全不同", "组六", "杂六"}},
      {{4, 4, 4}, {"重号", "豹子", "三同"}},
      {{4, 1, 4}, {"重号", "组三", "一对"}},
      {{1, 1, 1, 2, 2}, {"重号", "三带二"}},
      {{1, 2, 3, 5}, {"全不同", "含连号"}},
      {{8, 9, 0, 1}, {"全不同"}},
      {{3, 3}, {"重号", "对子"}},
      {{3, 4}, {"全不同", "不重"}},
      {{6, 6, 6, 6}, {"重号", "四同"}},
      {{6, 6, 6, 6, 6}, {"重号", "五同"}},
      {{6, 6, 6, 6, 1}, {"重号", "四同"}},
      {{6, 6, 6, 1, 2}, {"重号", "三同"}},
      {{6, 6, 1, 1, 2}, {"重号", "两对"}},
      {{1, 1, 2, 2, 3}, {"重号", "两对", "含连号"}},
      {{6, 6, 1, 3, 9}, {"重号", "一对"}},
      {{2, 3, 4, 5, 6}, {"全不同", "含连号"}},
      {{7}, {"全不同", "含连号", "1同"}},
      {{}, {}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(sequence_shape_names(test.sequence).names(), test.names) << test.sequence.text();
  }
}

// Checks one sequence without generating the space. Once drag digits are set, every digit must
// come from them: {4, 1} passes before that and fails after, while {4, 4} still passes.
TEST(缩水引擎, 单个号码的检验按顺序) {
  SscShrinkageCriteria criteria = positions({3, 4});
  criteria.excluded_digits = {5};
  EXPECT_FALSE(sequence_matches({5, 1}, criteria));
  EXPECT_TRUE(sequence_matches({4, 1}, criteria));
  criteria.drag_digits = {4};
  EXPECT_FALSE(sequence_matches({4, 1}, criteria));
  EXPECT_TRUE(sequence_matches({4, 4}, criteria));
}

// The width comes from the caller, since the value 0 alone cannot tell that two places are meant.
TEST(缩水引擎, 文本只渲染整数结果) {
  EXPECT_EQ(number_text(7, 3), "007");
  EXPECT_EQ(number_text(12345, 5), "12345");
  EXPECT_EQ(number_text(0, 2), "00");
}
