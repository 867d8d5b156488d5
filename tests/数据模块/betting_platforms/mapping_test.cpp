/*
 * Checks how the text of bet numbers is normalised, how many bets it stands for, and which format
 * and rule key a play gets. Each bet format has a normaliser and a counter with rules of their
 * own, so most tests run both over the same table of inputs. Format detection weighs the play's
 * name against the shape of the numbers. The rule key for direct single bets follows from star
 * count, positions and names.
 */
#include "数据模块/betting_platforms/mapping.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

TEST(BetNumberFormatsTest, PlainAndPositionSingle) {
  // Full-width and ASCII separators are treated alike, and each becomes one space.
  EXPECT_EQ(normalize_bet_number_text("1，2；3|4"), "1 2 3 4");
  EXPECT_EQ(normalize_bet_number_text("  "), "");
  // written into a buffer of the text's size: every length it can come out at
  for (const auto& [text, expected] :
       std::initializer_list<std::pair<QString, QString>>{{"", ""},
                                                          {"7", "7"},
                                                          {"12 34", "12 34"},
                                                          {",,12,,34,,", "12 34"},
                                                          {"\t12\r\n", "12"},
                                                          {"12；", "12"},
                                                          {"  万12 |  ", "万12"}}) {
    EXPECT_EQ(normalize_bet_number_text(text), expected) << text.toStdString();
  }
  // Positions are sorted, repeats removed and values outside 0 to 4 dropped, so {4, 1, 1, 9}
  // becomes 1 and 4, written 千个.
  EXPECT_EQ(normalize_position_single_bet_number_text("12,34", {4, 1, 1, 9}), "千个|12 34");
  // With no valid position left the result is empty, and the numbers are not returned without
  // their prefix.
  EXPECT_EQ(normalize_position_single_bet_number_text("12", {7}), "");
  EXPECT_EQ(normalize_position_single_bet_number_text(" ", {0}), "");
}

// The numbers of an order part at exactly the characters the platforms'
// lists use, whatever character stands between two numbers: checked over the
// whole basic plane against the list pattern itself.
TEST(BetNumberFormatsTest, NumbersPartAtTheListSeparatorsOnly) {
  // Without the Unicode option, \s matches only ASCII white space, so a character such as U+3000
  // stays part of the number.
  static const QRegularExpression separators(QStringLiteral("[\\s,，;；|]+"));
  for (char32_t code = 1; code < 0x10000; ++code) {
    // A lone surrogate is half of a pair and not a character, so this range is skipped.
    if (code >= 0xD800 && code < 0xE000) continue;
    // The character is doubled so that a run of separators has to shrink to one space, while any
    // other character has to survive twice.
    const QString text = QStringLiteral(" 12") + QChar(static_cast<char16_t>(code)) +
                         QChar(static_cast<char16_t>(code)) + QStringLiteral("34 5");
    const QString expected = text.split(separators, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    // An assertion stops at the first bad character instead of reporting thousands.
    ASSERT_EQ(normalize_bet_number_text(text), expected) << std::hex << static_cast<unsigned>(code);
  }
}

TEST(BetNumberFormatsTest, CompoundGroupsAndCounts) {
  // The count is the product of the group sizes after repeated digits and other characters are
  // removed: 123,45,6,7,89 gives 3 * 2 * 1 * 1 * 2 = 12. "1123 9a9b" shrinks to 123 and 9, so 3 *
  // 1 = 3. A number of groups other than the star count gives 0, and so does a group without
  // digits.
  const struct {
    const char* value;
    int stars;
    const char* normalized;
    qint64 count;
  } cases[] = {
      {"123,45,6,7,89", 5, "123 45 6 7 89", 12},
      {"12 3 45 6 789", 5, "12 3 45 6 789", 12},
      {"1123 9a9b", 2, "123 9", 3},
      {"1 2 3 4", 5, "1 2 3 4", 0},     // four tokens at five stars
      {"1 x 3 4 5", 0, "1  3 4 5", 0},  // a group without digits; 0 stars read as 5
      {"1223", -2, "123", 3},           // below one star: one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_compound_bet_number_text(c.value, c.stars), c.normalized) << c.value;
    EXPECT_EQ(calculate_compound_bet_count(c.value, c.stars), c.count) << c.value;
  }
}

TEST(BetNumberFormatsTest, PositionFixedGroupsAndCounts) {
  // Here the digits of all positions are added, not multiplied: "12 3" gives 2 + 1 = 3. Empty
  // places keep their commas, because a digit's position is known only from the commas before it.
  const struct {
    const char* value;
    PositionList positions;
    const char* normalized;
    qint64 count;
  } cases[] = {
      {"0-0-0-0-0", {}, "0,0,0,0,0", 5},
      {"1|2", {}, "1,2,,,", 2},
      {"1||3", {}, "1,,3,,", 2},
      {"12 3", {}, "12,3,,,", 3},
      {"01234", {}, "01234,,,,", 5},
      {"胆码3 胆码7", {0, 4}, "37,,,,37", 2},
      {"胆码3 胆码7", {}, "3,7,,,", 2},
      {"胆码12", {2}, ",,9,,", 2},  // counted without positions: the digits 1 and 2
      {"", {0}, "", 0},
      // What the normaliser wrote reads back onto the same positions.
      {"1,,,,2", {}, "1,,,,2", 2},
      {"37,,,,37", {0, 4}, "37,,,,37", 4},
      // Plain digits of a one-position play all stand on that position.
      {"0 3 5", {2}, ",,035,,", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_position_fixed_bet_number_text(c.value, c.positions), c.normalized)
        << c.value;
    // The counter sees the text but not the positions. "胆码3 胆码7" therefore counts 2, although its
    // normalised form puts both digits on two positions and counts 4.
    EXPECT_EQ(calculate_position_fixed_bet_count(c.value), c.count) << c.value;
  }
  EXPECT_EQ(calculate_position_fixed_bet_count("37,,,,37"), 4);  // normalised text counts the same
}

TEST(BetNumberFormatsTest, NotPositionFixedDigitsAndCombinations) {
  EXPECT_EQ(normalize_not_position_fixed_bet_number_text("3,3,5"), "35");
  // The repeated 3 counts once, which leaves 3 and 5: one pair here, two single digits in the next
  // check.
  EXPECT_EQ(calculate_not_position_fixed_bet_count("3,3,5", BetFormat::NotPositionFixed2), 1);
  EXPECT_EQ(calculate_not_position_fixed_bet_count("3,3,5", BetFormat::NotPositionFixed1), 2);
  EXPECT_EQ(calculate_not_position_fixed_bet_count("7", BetFormat::NotPositionFixed2), 0);
  // Five different digits make 5 * 4 / 2 = 10 pairs.
  EXPECT_EQ(calculate_not_position_fixed_bet_count("12345", BetFormat::NotPositionFixed2), 10);
  // Without a format each digit counts as one bet.
  EXPECT_EQ(calculate_not_position_fixed_bet_count("12345"), 5);
  EXPECT_EQ(calculate_not_position_fixed_bet_count("abc"), 0);
}

TEST(BetNumberFormatsTest, FormatDetection) {
  // A 定位胆 name decides even when the numbers look like single bets, as in 前三定位胆. A 复式 name gives
  // way when every part has as many digits as there are stars: "12 34" at two stars is single, "12
  // 345" is compound. A 一码不定位 play becomes the two-digit format when its text holds exactly two
  // digits, as in "1 a 2", but not with three, as in "12a 3". A name that says nothing leaves it
  // to the numbers, where every part must be plain ASCII digits of the right length.
  const struct {
    const char* play;
    const char* numbers;
    int stars;
    BetFormat format;
  } cases[] = {
      {"一星定位胆", "12345", 5, BetFormat::PositionFixed},
      {"五星一码不定位胆", "1 2", 5, BetFormat::NotPositionFixed2},
      {"五星一码不定位", "1 2 3", 5, BetFormat::NotPositionFixed1},
      {"五星二码不定位", "1 2 3", 5, BetFormat::NotPositionFixed2},
      {"后三直选", "123 456", 3, BetFormat::Single},
      {"前三定位胆", "123 456", 3, BetFormat::PositionFixed},
      {"任选", "1-2", 5, BetFormat::PositionFixed},
      {"直选复式", "12 345", 2, BetFormat::Compound},
      {"直选复式", "12 34", 2, BetFormat::Single},  // numbers that look single win
      {"直选单式", "1", 2, BetFormat::Single},
      {"随便", "1 22", 2, BetFormat::None},
      // The parts between any separators, each judged on its own digits.
      {"随便", " ,12；34; 56，\t", 2, BetFormat::Single},
      {"随便", "12 3a", 2, BetFormat::None},
      {"随便", "12 345", 2, BetFormat::None},
      {"随便", "１２ 34", 2, BetFormat::None},
      {"随便", "12\u300034", 2, BetFormat::None},
      {"随便", " , ", 2, BetFormat::None},
      {"随便", "", 2, BetFormat::None},
      {"五星一码不定位", "1 a 2", 5, BetFormat::NotPositionFixed2},
      {"五星一码不定位", "a;1;;1;", 5, BetFormat::NotPositionFixed2},
      {"五星一码不定位", "12a 3", 5, BetFormat::NotPositionFixed1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detect_bet_format(QString::fromUtf8(c.play), c.numbers, c.stars), c.format)
        << c.play << " " << c.numbers;
  }
  EXPECT_EQ(bet_format_word(BetFormat::NotPositionFixed2), "not_position_fixed_2");
  // Words are read without regard to case or outer spaces, and an unknown word gives None instead
  // of an error.
  EXPECT_EQ(parse_bet_format(" COMPOUND "), BetFormat::Compound);
  EXPECT_EQ(parse_bet_format("nothing"), BetFormat::None);
}

TEST(BetNumberFormatsTest, DirectSingleRuleKeys) {
  // Valid positions come first: {2, 3, 4} is 后三, a scattered set such as {0, 2, 4} gets the
  // free-choice key, and a set of the wrong size gives none. If no positions are given, the names
  // decide. In the {7} row positions were supplied but none is valid, so the two-star default is
  // used and the 后二 in the name is passed over. Four stars with a name that does not say which
  // positions gives none.
  const struct {
    int stars;
    const char* play;
    PositionList positions;
    const char* position_name;
    const char* key;  // "" for none
  } cases[] = {
      {5, "", {}, "", "single"},
      {1, "", {}, "", ""},
      {2, "后二直选单式", {}, "", "single_houer"},
      {2, "", {1, 3}, "", "single_ren2"},
      {2, "后二直选单式", {7}, "", "single_qianer"},  // supplied, normalises to nothing
      {2, "", {}, "", "single_qianer"},
      {3, "", {}, "中三", "single_zhongsan"},
      {3, "", {2, 3, 4}, "", "single_housan"},
      {3, "", {0, 2, 4}, "", "single_ren3"},
      {3, "", {0, 1}, "", ""},
      {4, "", {0, 1, 2, 3}, "", "single_ren4"},
      {4, "四星直选单式", {}, "", "single_housi"},
      {4, "", {}, "", "single_housi"},
      {4, "直选单式", {}, "", ""},
      {4, "", {}, "千百十个", "single_housi"},
  };
  for (const auto& c : cases) {
    const std::optional<QString> key = resolve_direct_single_rule_key(
        c.stars, QString::fromUtf8(c.play), c.positions, QString::fromUtf8(c.position_name));
    // A missing key is read as an empty string, which is how the table writes "none".
    EXPECT_EQ(key.value_or(QString()), QString::fromLatin1(c.key)) << c.stars << " " << c.play;
  }
}

}  // namespace
