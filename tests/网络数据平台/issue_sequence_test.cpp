/*
 * Pins down how issue numbers are looked up, parsed, formatted, advanced, compared and scanned for
 * gaps, under daily, yearly, minute and plain-number conventions chosen by lottery code. Fixed
 * tables run through parameterised tests. Wider sweeps build their own expectation by arithmetic
 * or a second comparison and check the functions against it. Several checks feed one function's
 * output into another, such as advancing an issue and then parsing and comparing the result, so a
 * change to one convention can fail tests of several functions. The tests share no mutable state
 * and can run in any order.
 */
#include "网络数据平台/issue_sequence.h"

#include "common/错误类型.h"
#include "support/test_literals.h"

#include <QSet>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace issue_sequence;

namespace {

TEST(IssueRules, RuleLookupsTrimCodesAndCoverEveryFamily) {
  // A rule holds the periods in a day and the digits used to write a period: one draw per 30
  // seconds gives 86400 / 30 = 2880, which needs 4 digits, while one per 3 minutes gives 1440 / 3
  // = 480, which fits in 3.
  EXPECT_EQ(get_daily_period_issue_rule(q("trx_30s")), (DailyPeriodRule{2880, 4}));
  EXPECT_EQ(get_daily_period_issue_rule(q("  trx_ffc ")), (DailyPeriodRule{1440, 4}));
  EXPECT_EQ(get_daily_period_issue_rule(q("bnb_eth_3fc")), (DailyPeriodRule{480, 3}));
  EXPECT_EQ(get_daily_period_issue_rule(q("hanoi_5fc")), (DailyPeriodRule{288, 3}));
  // The ending of a code does not decide its rule: this one ends like hanoi_5fc yet has no daily
  // rule. Later tests rely on that and use it as the plain-number lottery.
  EXPECT_FALSE(get_daily_period_issue_rule(q("tw_5fc")));
  EXPECT_FALSE(get_daily_period_issue_rule(QString()));
  EXPECT_FALSE(is_daily_period_lottery_code(q("pl3")));
  EXPECT_TRUE(is_yearly_period_lottery_code(q(" fc3d")));
  EXPECT_FALSE(is_yearly_period_lottery_code(q("trx_ffc")));
  // Having a minute interval does not exclude having a daily rule: qiqu_qq_3fc has both, while
  // trx_ffc has only the daily one.
  EXPECT_EQ(get_minute_issue_interval(q("qiqu_qq_3fc")), 3);
  EXPECT_EQ(get_minute_issue_interval(q("qiqu_tx_5fc")), 5);
  EXPECT_FALSE(get_minute_issue_interval(q("trx_ffc")));
  EXPECT_TRUE(is_qiqu_lottery_code(q("qiqu_tx_ffc")));
  EXPECT_FALSE(is_qiqu_lottery_code(q("hash_ffc")));
}

// Every listed code finds its own rule, and no code one character away from
// a listed one finds any: the lookup compares the whole code, not a hash of it.
TEST(IssueRules, RuleLookupsFindExactlyTheListedCodes) {
  // The width follows from the count: 1440 and 2880 periods take four digits, 480 and 288 take
  // three. A code given a new rule has to be added here too, or its absence goes unnoticed.
  const std::vector<std::pair<const char*, DailyPeriodRule>> daily = {
      {"trx_30s", {2880, 4}},     {"qiqu_tx_ffc", {1440, 4}}, {"qiqu_qq_ffc", {1440, 4}},
      {"eth_ffc", {1440, 4}},     {"trx_ffc", {1440, 4}},     {"bnb_ffc", {1440, 4}},
      {"new_eth_ffc", {1440, 4}}, {"hash_ffc", {1440, 4}},    {"bnb_btc_ffc", {1440, 4}},
      {"bnb_eth_ffc", {1440, 4}}, {"hanoi_ffc", {1440, 4}},   {"qiqu_tx_3fc", {480, 3}},
      {"qiqu_qq_3fc", {480, 3}},  {"eth_3fc", {480, 3}},      {"trx_3fc", {480, 3}},
      {"bnb_3fc", {480, 3}},      {"hash_3fc", {480, 3}},     {"bnb_btc_3fc", {480, 3}},
      {"bnb_eth_3fc", {480, 3}},  {"qiqu_tx_5fc", {288, 3}},  {"qiqu_qq_5fc", {288, 3}},
      {"eth_5fc", {288, 3}},      {"trx_5fc", {288, 3}},      {"bnb_5fc", {288, 3}},
      {"hash_5fc", {288, 3}},     {"bnb_btc_5fc", {288, 3}},  {"bnb_eth_5fc", {288, 3}},
      {"hanoi_5fc", {288, 3}}};
  const std::vector<std::pair<const char*, int>> minute = {{"qiqu_tx_ffc", 1}, {"qiqu_qq_ffc", 1},
                                                           {"qiqu_tx_3fc", 3}, {"qiqu_qq_3fc", 3},
                                                           {"qiqu_tx_5fc", 5}, {"qiqu_qq_5fc", 5}};
  // Filled from the daily table alone, which is enough for both lookups below because the six
  // minute codes are also daily codes.
  QSet<QString> listed;
  for (const auto& [code, rule] : daily) {
    EXPECT_EQ(get_daily_period_issue_rule(q(code)), rule) << code;
    listed << q(code);
  }
  for (const auto& [code, interval] : minute) {
    EXPECT_EQ(get_minute_issue_interval(q(code)), interval) << code;
  }
  for (const auto& [code, rule] : daily) {
    const QString name = q(code);
    // Near misses by length, by case and by a character outside ASCII, plus a 17-character text
    // longer than the listed codes.
    QStringList near = {name.chopped(1), name + u'x',       name.toUpper(),
                        name.mid(1),     QString(17, u'a'), name + QChar(0x00E9)};
    for (qsizetype i = 0; i < name.size(); ++i) {
      QString changed = name;
      // Raises one character at a time to its successor, so trx_ffc yields urx_ffc, tsx_ffc and so
      // on. A result that happened to be a listed code would be skipped below, since it rightly
      // has a rule.
      changed[i] = QChar(changed[i].unicode() + 1);
      near << changed;
    }
    for (const QString& other : near) {
      if (listed.contains(other)) continue;
      EXPECT_FALSE(get_daily_period_issue_rule(other)) << other.toStdString();
      EXPECT_FALSE(get_minute_issue_interval(other)) << other.toStdString();
    }
  }
}

// Spaces around a code or an issue change nothing: every kind the text may
// carry, against the same text without them.
TEST(IssueRules, SpacesAroundCodesAndIssuesChangeNothing) {
  const char* const codes[] = {"trx_ffc", "trx_3fc", "tw_5fc", "pl3"};
  const char* const issues[] = {"202606181440", "20260618480", "0099", "A009",
                                "12",           "x",           "B1",   "123456789012345678901",
                                "2026001",      "20260618１",  "0012"};
  // Covers ASCII blanks as well as the no-break, ideographic and em spaces, so trimming must go by
  // Unicode white space and not just by ASCII.
  const QString spaces[] = {q(" "),
                            q("\t"),
                            q("\n"),
                            QString(QChar(0x00A0)),
                            QString(QChar(0x3000)),
                            QString(QChar(0x2003))};
  for (const char* code : codes) {
    for (const char* text : issues) {
      // The expected value is the same function's answer for the bare text, so this proves only
      // that spaces are ignored, not that the answer is right. That lets malformed issues such as
      // "x" or one ending in a full-width digit take part: they must fail the same way with and
      // without spaces.
      const QString issue = q(text);
      for (const QString& space : spaces) {
        // The space is printed as its code number, 9 for a tab, because the character itself would
        // be invisible in a failure message.
        SCOPED_TRACE(std::string(code) + " [" + text + "] " + std::to_string(space[0].unicode()));
        const QString code_spaced = space + q(code) + space;
        for (const QString& spaced : {space + issue, issue + space, space + issue + space}) {
          EXPECT_EQ(increment_issue_number(q(code), spaced),
                    increment_issue_number(q(code), issue));
          EXPECT_EQ(increment_issue_number(code_spaced, issue),
                    increment_issue_number(q(code), issue));
          EXPECT_EQ(parse_daily_period_issue(q(code), spaced),
                    parse_daily_period_issue(q(code), issue));
          for (const char* other : issues) {
            EXPECT_EQ(is_issue_at_or_after(q(code), spaced, q(other)),
                      is_issue_at_or_after(q(code), issue, q(other)));
            EXPECT_EQ(is_issue_at_or_after(q(code), q(other), spaced),
                      is_issue_at_or_after(q(code), q(other), issue));
          }
        }
      }
    }
  }
}

// One character that is no ASCII digit, anywhere after the first, makes a
// run of digits text: it is compared by code point ("1…" before "9") and no
// number is counted on from it.
TEST(IssueRules, OneNonDigitAnywhereMakesAnIssueText) {
  // The slash and colon sit directly beside the ASCII digits. 0x0130, 0x1030 and 0x3039 have a low
  // byte equal to that of an ASCII digit, so code that cuts a character to 8 bits would accept
  // them. 0x0660 and 0xFF10 are digits in Unicode but not in ASCII.
  const char16_t others[] = {u'/',   u':',   u'a',   0x0130,       0x0660,
                             0x1030, 0x3039, 0xFF10, 0x0039 + 0x10};
  // Length starts at 2 because the leading 1 is never replaced: it is what places the altered text
  // before "9".
  for (qsizetype length = 2; length <= 13; ++length) {
    const QString digits = QString(u'1') + QString(length - 1, u'5');
    // As a number 15 is above 9, so the untouched run compares as later; the same run with one
    // foreign character must compare as earlier. The flip shows which of the two comparisons was
    // used.
    EXPECT_TRUE(is_issue_at_or_after(q("tw_5fc"), digits, q("9")));
    for (qsizetype at = 1; at < length; ++at) {
      for (const char16_t other : others) {
        QString issue = digits;
        issue[at] = QChar(other);
        SCOPED_TRACE(issue.toStdString());
        EXPECT_FALSE(is_issue_at_or_after(q("tw_5fc"), issue, q("9")));
        // QString treats a null and an empty string as equal here, so either one passes as "no
        // issue".
        EXPECT_EQ(increment_issue_number(q("tw_5fc"), issue), QString());
      }
    }
  }
}

// One row of the daily parsing table. The period is read only when valid is true, so the 0 in
// rejected rows is a filler.
struct DailyParseCase {
  const char* code;
  const char* issue;
  bool valid;
  int period;
};

class DailyParse : public ::testing::TestWithParam<DailyParseCase> {};

TEST_P(DailyParse, AcceptsOnlyRealDatesAndPeriodsInsideTheDay) {
  const auto& c = GetParam();
  const auto parsed = parse_daily_period_issue(q(c.code), q(c.issue));
  // Has to be an ASSERT: it ends the test before the optional is dereferenced below when a row
  // expected to parse does not.
  ASSERT_EQ(parsed.has_value(), c.valid) << c.code << " " << c.issue;
  if (c.valid) {
    EXPECT_EQ(parsed->period, c.period);
    // Parsing and formatting must be inverse, zero padding included. The input is trimmed first
    // because one row carries spaces around its issue.
    EXPECT_EQ(format_daily_period_issue(*parsed), q(c.issue).trimmed());
  }
}

// An issue is eight date digits plus a period of exactly the code's width. trx_3fc therefore takes
// 11 digits and rejects 202606180480, although 480 is within its range. Periods run from 1 to the
// day's count, so 0000 and 1441 fail for trx_ffc. The date must exist: 29 February passes in 2024
// and fails in 2023.
INSTANTIATE_TEST_SUITE_P(Families, DailyParse,
                         ::testing::Values(DailyParseCase{"trx_ffc", "202606181440", true, 1440},
                                           DailyParseCase{"trx_ffc", " 202606180001 ", true, 1},
                                           DailyParseCase{"trx_ffc", "202606181441", false, 0},
                                           DailyParseCase{"trx_ffc", "202606180000", false, 0},
                                           DailyParseCase{"trx_ffc", "20260618144", false, 0},
                                           DailyParseCase{"trx_ffc", "202602301000", false, 0},
                                           DailyParseCase{"trx_ffc", "2026061814a0", false, 0},
                                           DailyParseCase{"trx_ffc", "２０２６０６１８１４４０",
                                                          false, 0},
                                           DailyParseCase{"trx_30s", "202606182880", true, 2880},
                                           DailyParseCase{"trx_30s", "202606182881", false, 0},
                                           DailyParseCase{"trx_3fc", "20260618480", true, 480},
                                           DailyParseCase{"trx_3fc", "20260618481", false, 0},
                                           DailyParseCase{"trx_3fc", "202606180480", false, 0},
                                           DailyParseCase{"hash_5fc", "20240229288", true, 288},
                                           DailyParseCase{"hash_5fc", "20230229100", false, 0},
                                           DailyParseCase{"tw_5fc", "20260618100", false, 0}));

TEST(IssueRules, YearlyParseNeedsSevenDigitsFromYear2000) {
  EXPECT_EQ(parse_yearly_period_issue(q("pl3"), q(" 2026001 ")), (YearlyPeriodIssue{2026, 1, 3}));
  // No limit is set by the length of a year: any three-digit period from 1 up is in range, even
  // 999.
  EXPECT_EQ(parse_yearly_period_issue(q("fc3d"), q("2026999")), (YearlyPeriodIssue{2026, 999, 3}));
  // Three separate reasons to reject: period 0, a year before 2000, and eight digits instead of
  // seven. The last line has a well-formed issue but a code that is not yearly.
  EXPECT_FALSE(parse_yearly_period_issue(q("pl5"), q("2026000")));
  EXPECT_FALSE(parse_yearly_period_issue(q("pl5"), q("1999100")));
  EXPECT_FALSE(parse_yearly_period_issue(q("pl5"), q("20260010")));
  EXPECT_FALSE(parse_yearly_period_issue(q("trx_ffc"), q("2026001")));
}

TEST(IssueRules, MinuteStampsParseAndFormat) {
  EXPECT_EQ(parse_minute_issue(q(" 202606071746 ")), beijing(2026, 6, 7, 17, 46));
  // Hour 24 and minute 60 are refused, not carried into the next day or hour.
  EXPECT_FALSE(parse_minute_issue(q("202606072400")));
  EXPECT_FALSE(parse_minute_issue(q("202606071760")));
  EXPECT_FALSE(parse_minute_issue(q("202602301000")));
  EXPECT_FALSE(parse_minute_issue(q("20260607174")));
  // Seconds are dropped, not rounded: 00:05:59 still belongs to minute 0005.
  EXPECT_EQ(format_minute_issue(beijing(2026, 6, 7, 0, 5, 59)), q("202606070005"));
}

TEST(IssueRules, FormattingFromADateNeedsPeriodAndWidth) {
  EXPECT_EQ(format_daily_period_issue(QDate(2026, 6, 18), 7, 3), q("20260618007"));
  EXPECT_EQ(format_daily_period_issue(QDate(2026, 6, 18), 7, 4), q("202606180007"));
  try {
    // The width may be left out in the call but is needed at run time, so its absence has to
    // surface as an exception. If nothing is thrown, FAIL on the next line is reached; an
    // exception of another type escapes the catch and fails the test as well.
    format_daily_period_issue(QDate(2026, 6, 18), 7);
    FAIL() << "expected an error";
  } catch (const 无效值错误& error) {
    EXPECT_EQ(error.消息(), q("period and period_width are required when formatting from date"));
  }
}

// A time stamp and the daily issue it should become; an empty issue means the stamp yields none.
struct QiquCase {
  const char* code;
  QDateTime stamp;
  const char* issue;
};

class QiquStamp : public ::testing::TestWithParam<QiquCase> {};

TEST_P(QiquStamp, BecomesTheDailyPeriodIssue) {
  const auto& c = GetParam();
  EXPECT_EQ(format_qiqu_daily_period_issue(q(c.code), c.stamp), q(c.issue));
}

// The period is the minutes since midnight divided by the code's interval: 17:46 is 17 * 60 + 46 =
// 1066, so period 1066 for one minute, while 17:45 is 1065 / 5 = 213. A stamp off the interval
// gives no issue, as 1066 divides by neither 3 nor 5. Midnight closes the previous day, so 1 March
// 00:00 is period 1440 of 28 February. Seconds are ignored, and a code outside the family gives an
// empty text.
INSTANTIATE_TEST_SUITE_P(
    SixCodes, QiquStamp,
    ::testing::Values(QiquCase{"qiqu_tx_ffc", beijing(2026, 6, 7, 17, 46), "202606071066"},
                      QiquCase{"qiqu_qq_ffc", beijing(2026, 6, 7, 0, 1, 30), "202606070001"},
                      QiquCase{"qiqu_tx_ffc", beijing(2026, 3, 1, 0, 0), "202602281440"},
                      QiquCase{"qiqu_tx_3fc", beijing(2026, 6, 7, 0, 3), "20260607001"},
                      QiquCase{"qiqu_qq_3fc", beijing(2026, 6, 7, 17, 46), ""},
                      QiquCase{"qiqu_qq_3fc", beijing(2026, 6, 7, 23, 57), "20260607479"},
                      QiquCase{"qiqu_tx_5fc", beijing(2026, 6, 7, 17, 46), ""},
                      QiquCase{"qiqu_tx_5fc", beijing(2026, 6, 7, 17, 45), "20260607213"},
                      QiquCase{"qiqu_qq_5fc", beijing(2026, 1, 1, 0, 0), "20251231288"},
                      QiquCase{"trx_ffc", beijing(2026, 6, 7, 17, 46), ""}));

TEST(IssueRules, DrawTimeOfADailyIssue) {
  // A period is stamped with its end, counted from the issue's midnight: period 1 of 30 seconds
  // falls at 00:00:30, and period 2880 at 86400 seconds, which is 00:00 of the following day. This
  // mirrors the midnight rule in the QiquStamp cases, and period 1066 leads back to 17:46.
  EXPECT_EQ(daily_period_issue_to_display_datetime(q("trx_30s"), q("202606180001")),
            beijing(2026, 6, 18, 0, 0, 30));
  EXPECT_EQ(daily_period_issue_to_display_datetime(q("trx_30s"), q("202606182880")),
            beijing(2026, 6, 19, 0, 0));
  EXPECT_EQ(daily_period_issue_to_display_datetime(q("qiqu_tx_ffc"), q("202606071066")),
            beijing(2026, 6, 7, 17, 46));
  EXPECT_EQ(daily_period_issue_to_display_datetime(q("bnb_5fc"), q("20261231288")),
            beijing(2027, 1, 1, 0, 0));
  // No value comes back for a code without a daily rule or for a text that is no daily issue.
  EXPECT_FALSE(daily_period_issue_to_display_datetime(q("tw_5fc"), q("20260618001")));
  EXPECT_FALSE(daily_period_issue_to_display_datetime(q("trx_ffc"), q("bad")));
}

// One advance and its result. An empty expected text means that no issue can be counted on; the
// step may be zero or negative.
struct AdvanceCase {
  const char* code;
  const char* issue;
  std::int64_t step;
  const char* expected;
};

class Advance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(Advance, IncrementIssueNumber) {
  const auto& c = GetParam();
  EXPECT_EQ(increment_issue_number(q(c.code), q(c.issue), c.step), q(c.expected))
      << c.code << " " << c.issue << " + " << c.step;
}

// Daily steps carry over midnight: 2879 of 2880 plus 2 is period 1 of the next day, and 480 of 480
// plus 481 uses up one whole day and lands on period 1 of the day after. Plain numbers keep their
// zeros (0010 - 3 is 0007), grow when they must (999 to 1000) and give nothing below zero (0002 -
// 3). The 30-digit row exceeds 64 bits, so the sum cannot go through a built-in integer.
INSTANTIATE_TEST_SUITE_P(
    Families, Advance,
    ::testing::Values(
        // daily, 4-digit periods
        AdvanceCase{"trx_ffc", "202606181440", 1, "202606190001"},
        AdvanceCase{"trx_ffc", " 202606180001 ", 1, "202606180002"},
        AdvanceCase{"trx_ffc", "202612311440", 1, "202701010001"},
        AdvanceCase{"trx_ffc", "202602281440", 1440, "202603011440"},
        AdvanceCase{"trx_30s", "202606182879", 2, "202606190001"},
        AdvanceCase{"trx_ffc", "202606180005", 0, "202606180005"},
        // daily, 3-digit periods
        AdvanceCase{"trx_3fc", "20260618480", 1, "20260619001"},
        AdvanceCase{"trx_3fc", "20260618480", 481, "20260620001"},
        AdvanceCase{"hash_5fc", "20240228288", 1, "20240229001"},
        // yearly issues count on as numbers and do not restart at a new year
        AdvanceCase{"pl3", "2026001", 1, "2026002"}, AdvanceCase{"fc3d", "2026999", 1, "2027000"},
        // plain numbers
        AdvanceCase{"tw_5fc", "0099", 1, "0100"}, AdvanceCase{"tw_5fc", "999", 1, "1000"},
        AdvanceCase{"tw_5fc", "A009", 1, "A010"}, AdvanceCase{"tw_5fc", "A9B", 1, ""},
        AdvanceCase{"tw_5fc", "ABC", 1, ""}, AdvanceCase{"tw_5fc", "   ", 1, ""},
        AdvanceCase{"tw_5fc", "0010", -3, "0007"}, AdvanceCase{"tw_5fc", "0002", -3, ""},
        AdvanceCase{"unknown", "123456789012345678901234567890", 1,
                    "123456789012345678901234567891"},
        AdvanceCase{"unknown", "99999999999999999999", 1, "100000000000000000000"},
        // an overflowing daily text is no daily issue; the plain rule applies
        AdvanceCase{"trx_ffc", "202606181441", 1, "202606181442"}));

TEST(IssueRules, DailyAdvanceGoesBackOnlyWithinItsDay) {
  EXPECT_EQ(increment_daily_period_issue(q("trx_ffc"), q("202606180005"), -2), q("202606180003"));
  // Period 1 minus 1 would be the last period of the day before, but stepping back never leaves
  // the day, so the result is empty.
  EXPECT_EQ(increment_daily_period_issue(q("trx_ffc"), q("202606180001"), -1), QString());
  EXPECT_EQ(increment_daily_period_issue(q("trx_ffc"), q("202606180001")), q("202606180002"));
  // Unlike increment_issue_number, which turns this 0099 into 0100, the daily function has no
  // plain-number fallback.
  EXPECT_EQ(increment_daily_period_issue(q("tw_5fc"), q("0099")), QString());
  // The next day would need a five-digit year, which the eight-digit date cannot hold. The largest
  // 64-bit step below must end the same way and not wrap round to some valid-looking date.
  EXPECT_EQ(increment_daily_period_issue(q("trx_ffc"), q("999912311440"), 1), QString());
  EXPECT_EQ(increment_daily_period_issue(q("trx_ffc"), q("202606180001"), INT64_MAX), QString());
}

// Advancing an issue gives the issue its ordinal moves to, on either side
// of a day's, a month's, a year's and a leap day's end, for every period
// length; what the day-by-day count gives back compares at or after the
// start exactly when the step is not negative.
TEST(IssueRules, AdvanceAgreesWithTheCalendarCount) {
  const char* const codes[] = {"trx_ffc", "trx_3fc", "trx_30s", "hash_5fc"};
  const char* const days[] = {"20260618", "20260630", "20261231", "20240228",
                              "20240229", "20230228", "99991231", "00010101"};
  for (const char* code : codes) {
    // Dereferenced unchecked, so a code added to the list above must have a daily rule.
    const DailyPeriodRule rule = *get_daily_period_issue_rule(q(code));
    const std::int64_t last = rule.periods_per_day;
    for (const char* day : days) {
      // The first two, the middle and the last two periods, so that small steps cross the day's
      // edge from either side.
      for (const std::int64_t period :
           {std::int64_t{1}, std::int64_t{2}, last / 2, last - 1, last}) {
        QString issue = q(day);
        // Pads to the code's width: period 1 becomes 0001 for trx_ffc and 001 for trx_3fc.
        issue += QString::number(period).rightJustified(rule.period_width, u'0');
        const auto start = parse_daily_period_issue(q(code), issue);
        ASSERT_TRUE(start) << issue.toStdString();
        for (const std::int64_t step :
             {std::int64_t{-2}, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{2},
              last - 1, last, last + 1}) {
          SCOPED_TRACE(std::string(code) + " " + issue.toStdString() + " + " +
                       std::to_string(step));
          const QString moved = increment_issue_number(q(code), issue, step);
          // Zero-based place counted from the start of the issue's own day. Period 1 with step -1
          // gives -1, before the day; period 1440 of 1440 with step 1 gives 1440, the first place
          // of the next day.
          const std::int64_t position = period - 1 + step;
          const auto parsed = parse_daily_period_issue(q(code), moved);
          if (position < 0 || (QString(day) == "99991231" && position >= last)) {
            // before the day's first period, or past the last four-digit
            // year: no daily issue comes out
            EXPECT_FALSE(parsed);
            continue;
          }
          ASSERT_TRUE(parsed) << moved.toStdString();
          // Measured in ordinals, which run on over day ends, so the expectation needs no calendar
          // arithmetic of its own for months or leap years.
          EXPECT_EQ(parsed->ordinal(), start->ordinal() + step);
          EXPECT_EQ(moved, increment_daily_period_issue(q(code), issue, step));
          // Asked both ways round because step 0 must be true in both directions, while any other
          // step is true in exactly one.
          EXPECT_EQ(is_issue_at_or_after(q(code), moved, issue), step >= 0);
          EXPECT_EQ(is_issue_at_or_after(q(code), issue, moved), step <= 0);
        }
      }
    }
  }
}

TEST(IssueRules, OverflowRepair) {
  // Surplus periods are carried into later days: 1441 - 1440 leaves period 1 of the next day, and
  // 962 - 2 * 480 leaves period 2 two days on.
  EXPECT_EQ(normalize_overflow_daily_period_issue(q("trx_ffc"), q("202606181441")),
            q("202606190001"));
  EXPECT_EQ(normalize_overflow_daily_period_issue(q("trx_3fc"), q(" 20260618962 ")),
            q("20260620002"));
  // An empty result means there is nothing to carry: the period is already in range, is 0, stands
  // after a date that does not exist, or the code has no daily rule.
  EXPECT_EQ(normalize_overflow_daily_period_issue(q("trx_ffc"), q("202606181440")), QString());
  EXPECT_EQ(normalize_overflow_daily_period_issue(q("trx_ffc"), q("202606180000")), QString());
  EXPECT_EQ(normalize_overflow_daily_period_issue(q("trx_ffc"), q("202602301441")), QString());
  EXPECT_EQ(normalize_overflow_daily_period_issue(q("tw_5fc"), q("202606181441")), QString());
}

TEST(IssueRules, RangeBoundaryCheck) {
  // One bad end is enough, whichever it is: the first call has period 1441 as start, the second
  // has period 0 as end.
  EXPECT_TRUE(
      daily_period_issue_has_invalid_boundary(q("trx_ffc"), q("202606181441"), q("202606180001")));
  EXPECT_TRUE(
      daily_period_issue_has_invalid_boundary(q("trx_ffc"), q("202606180001"), q("202606180000")));
  EXPECT_FALSE(
      daily_period_issue_has_invalid_boundary(q("trx_ffc"), q("202606180001"), q("202606181440")));
  // Ends of another shape are not this check's business.
  EXPECT_FALSE(daily_period_issue_has_invalid_boundary(q("trx_ffc"), q("12"), q("abc")));
  // 30 February is no date, so the text does not count as a daily issue with a wrong period, even
  // though 1441 is out of range.
  EXPECT_FALSE(daily_period_issue_has_invalid_boundary(q("trx_ffc"), q("202602301441"), q("")));
  EXPECT_FALSE(daily_period_issue_has_invalid_boundary(q("tw_5fc"), q("202606181441"), q("")));
}

// Plain numbers of every length compare by the first digit that differs,
// wherever it stands, leading zeros aside; one non-digit anywhere in the
// expected issue makes both texts, compared by code point.
TEST(IssueRules, PlainNumbersCompareByTheirFirstDifferingDigit) {
  const QString code = q("tw_5fc");
  for (qsizetype length = 1; length <= 13; ++length) {
    const QString base(length, u'5');
    SCOPED_TRACE(base.toStdString());
    EXPECT_TRUE(is_issue_at_or_after(code, base, base));
    // A zero added in front changes the length but not the value, so comparing by length alone
    // would go wrong here.
    EXPECT_TRUE(is_issue_at_or_after(code, u'0' + base, base));
    EXPECT_TRUE(is_issue_at_or_after(code, base, q("000") + base));
    for (qsizetype at = 0; at < length; ++at) {
      // Both neighbours of 5 and both extremes. None equals 5, so the two texts always differ and
      // the second expectation can be the plain negation of the first.
      for (const char16_t digit : {u'4', u'6', u'0', u'9'}) {
        QString other = base;
        other[at] = QChar(digit);
        SCOPED_TRACE(other.toStdString());
        const bool higher = digit > u'5';
        EXPECT_EQ(is_issue_at_or_after(code, other, base), higher);
        EXPECT_EQ(is_issue_at_or_after(code, base, other), !higher);
      }
      // by code point "6" follows "5…" and comes before ":…"
      QString text = base;
      text[at] = u':';
      SCOPED_TRACE(text.toStdString());
      // The colon directly follows 9 in code order. At place 0 the text starts with it and sorts
      // after "6"; at a later place the text starts with 5 and sorts before.
      EXPECT_EQ(is_issue_at_or_after(code, q("6"), text), at != 0);
      EXPECT_EQ(is_issue_at_or_after(code, text, q("6")), at == 0);
    }
  }
}

// Texts of one length drawn from digits, other characters, both halves of
// surrogate pairs (paired and alone) and the characters that sort past
// them by code unit but not by code point: each pair, differing in one or
// two places, compares as digit runs compare when both are digits and else
// by code point.
TEST(IssueRules, TextsOfOneLengthCompareAsDigitsOrCodePoints) {
  // 0xD83D followed by 0xDE00 is U+1F600, which sorts after U+FFFD as a code point, although its
  // first unit 0xD83D is below 0xE000. Comparing 16-bit units would get such pairs backwards.
  const char16_t alphabet[] = {u'0',   u'1',   u'5',   u'9',   u'a',   u':',  0x0660,
                               0xD83D, 0xDE00, 0xDFFF, 0xE000, 0xFFFD, 0xFF10};
  // Accepts only ASCII 0 to 9; QChar's own digit test would also let in 0x0660 and 0xFF10 from the
  // alphabet.
  const auto digits = [](const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  // The reference order: below, at or above zero as a sorts before, with or after b. Its digit
  // branch holds only for texts of one length, which the loop below guarantees by making b a copy
  // of a.
  const auto expected_order = [&](const QString& a, const QString& b) {
    if (digits(a) && digits(b)) {
      return a.compare(b);  // one length: as their code units
    }
    // toUcs4 joins a surrogate pair into one code point and turns a lone half into U+FFFD, so a
    // lone half and a real U+FFFD count as equal.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()) ? -1
                                                                                : (x == y ? 0 : 1);
  };
  // A fixed seed gives the same texts on each run, so a failing pair can be reproduced.
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  const auto next = [&seed](std::uint64_t below) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // Takes the upper bits because the low bits of such a generator repeat in short cycles. The
    // result lies from 0 to below - 1, so below must not be 0.
    return static_cast<qsizetype>((seed >> 33) % below);
  };
  const auto drawn = [&] { return QChar(alphabet[next(std::size(alphabet))]); };
  for (int i = 0; i < 20000; ++i) {
    const qsizetype length = 1 + next(9);
    QString a;
    for (qsizetype k = 0; k < length; ++k) {
      // mostly digits, so that many pairs are digit runs
      a += next(3) == 0 ? drawn() : QChar(static_cast<char16_t>(u'0' + next(10)));
    }
    QString b = a;
    // Both changes may hit the same place, or draw the character already there, so a and b can
    // also come out equal; then both questions below must be answered with true.
    for (int changes = 1 + static_cast<int>(next(2)); changes > 0; --changes) {
      b[next(length)] = next(2) == 0 ? drawn() : QChar(static_cast<char16_t>(u'0' + next(10)));
    }
    SCOPED_TRACE(a.toStdString() + " vs " + b.toStdString());
    // A daily issue of trx_ffc has 12 characters and these texts have at most 9, so its daily rule
    // never applies and both codes must give the same order.
    for (const char* code : {"tw_5fc", "trx_ffc"}) {
      // ASSERT stops at the first wrong pair and keeps one fault from printing thousands of
      // failures.
      ASSERT_EQ(is_issue_at_or_after(q(code), a, b), expected_order(a, b) >= 0);
      ASSERT_EQ(is_issue_at_or_after(q(code), b, a), expected_order(b, a) >= 0);
    }
  }
}

// One comparison; at_or_after is true when actual is the same issue as expected or a later one.
struct CompareCase {
  const char* code;
  const char* actual;
  const char* expected;
  bool at_or_after;
};

class Compare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Compare, IsIssueAtOrAfter) {
  const auto& c = GetParam();
  EXPECT_EQ(is_issue_at_or_after(q(c.code), q(c.actual), q(c.expected)), c.at_or_after)
      << c.code << " " << c.actual << " vs " << c.expected;
}

// Period 2880 is the last of its day, so it comes before the next day's 0001. Plain numbers ignore
// leading zeros: 0012 equals 12, and 11 is below it. Once a letter is involved the text order
// decides, so A10 comes before A9 because 1 is below 9. An empty or blank text on either side
// gives false, which means false does not prove that actual is earlier.
INSTANTIATE_TEST_SUITE_P(
    Families, Compare,
    ::testing::Values(
        CompareCase{"trx_ffc", "202606190001", "202606181440", true},
        CompareCase{"trx_ffc", "202606181440", "202606190001", false},
        CompareCase{"trx_ffc", " 202606180007 ", "202606180007", true},
        CompareCase{"trx_3fc", "20260619001", "20260618480", true},
        CompareCase{"trx_30s", "202606182880", "202606190001", false},
        CompareCase{"tw_5fc", "0012", "12", true}, CompareCase{"tw_5fc", "11", "0012", false},
        CompareCase{"tw_5fc", "100", "99", true}, CompareCase{"pl3", "2027001", "2026999", true},
        // runs of one length, leading zeros and all
        CompareCase{"tw_5fc", "0012", "0011", true}, CompareCase{"tw_5fc", "0099", "0100", false},
        CompareCase{"tw_5fc", "0100", "0099", true}, CompareCase{"tw_5fc", "0000", "0000", true},
        CompareCase{"unknown", "123456789012345678901", "99999999999999999999", true},
        CompareCase{"tw_5fc", "A10", "A9", false}, CompareCase{"tw_5fc", "B1", "A9", true},
        CompareCase{"tw_5fc", "", "1", false}, CompareCase{"tw_5fc", "1", "  ", false},
        // a daily lottery's text that is no daily issue on either side is
        // compared as a number
        CompareCase{"trx_ffc", "202606180001", "99", true},
        CompareCase{"trx_ffc", "99", "202606180001", false},
        CompareCase{"trx_ffc", "202606181441", "202606181440", true},
        CompareCase{"trx_ffc", "202606181440", "202606181441", false}));

// Builds an expected gap. Start and end are the first and last missing issues, not the present
// ones around the gap.
MissingIssueSegment segment(const char* code, const char* start, const char* end,
                            std::int64_t count, QStringList samples) {
  return {q(code), q(start), q(end), count, samples};
}

TEST(IssueGaps, DailyGapsAcrossMidnight) {
  // The input is out of order and holds a duplicate and a text that is no issue; none of these may
  // create a gap or hide one. Between 1439 and the next day's 0002 two issues are missing, 1440
  // and 0001. The result carries the code without its spaces.
  const auto gaps = detect_daily_period_issue_segments(
      q(" trx_ffc "), {q("202606190002"), q("202606181439"), q("202606181439"), q("junk")});
  ASSERT_TRUE(gaps);
  // Must be an ASSERT, since front() on an empty vector is undefined.
  ASSERT_EQ(gaps->size(), 1u);
  EXPECT_EQ(gaps->front(), segment("trx_ffc", "202606181440", "202606190001", 2,
                                   {q("202606181440"), q("202606190001")}));
}

TEST(IssueGaps, DailySamplesAreCapped) {
  // The limit cuts only the samples: 002 to 009 still counts 8 missing issues but lists three. It
  // applies to each gap separately, so the second one still gets its sample.
  const auto gaps = detect_daily_period_issue_segments(
      q("trx_3fc"), {q("20260618001"), q("20260618010"), q("20260618012")}, 3);
  ASSERT_TRUE(gaps);
  ASSERT_EQ(gaps->size(), 2u);
  EXPECT_EQ((*gaps)[0], segment("trx_3fc", "20260618002", "20260618009", 8,
                                {q("20260618002"), q("20260618003"), q("20260618004")}));
  EXPECT_EQ((*gaps)[1], segment("trx_3fc", "20260618011", "20260618011", 1, {q("20260618011")}));

  // A negative limit acts as zero: no samples, with the count unaffected.
  const auto none =
      detect_daily_period_issue_segments(q("trx_3fc"), {q("20260618001"), q("20260618010")}, -1);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->front().missing_samples.isEmpty());
  EXPECT_EQ(none->front().missing_count, 8);
}

TEST(IssueGaps, DailyWithoutRuleOrEnoughIssues) {
  // The two outcomes differ: no value means the code has no daily rule, while an empty list, as
  // for the single issue below, means the rule applied and found no gap.
  EXPECT_FALSE(detect_daily_period_issue_segments(q("tw_5fc"), {q("1"), q("3")}));
  const auto one = detect_daily_period_issue_segments(q("trx_ffc"), {q("202606180001")});
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->empty());
}

TEST(IssueGaps, YearlyGapsStayInsideAYear) {
  // From 2025358 to 2026001 nothing is reported, although many numbers lie between them; only
  // issues of the same year are compared.
  const auto across = detect_yearly_period_issue_segments(q("pl3"), {q("2026001"), q("2025358")});
  ASSERT_TRUE(across);
  EXPECT_TRUE(across->empty());

  const auto inside = detect_yearly_period_issue_segments(q("pl3"), {q("2026005"), q("2026001")});
  ASSERT_TRUE(inside);
  ASSERT_EQ(inside->size(), 1u);
  EXPECT_EQ(inside->front(),
            segment("pl3", "2026002", "2026004", 3, {q("2026002"), q("2026003"), q("2026004")}));

  // For a yearly code, a list in which nothing parses as a yearly issue gives no value instead of
  // an empty list.
  EXPECT_FALSE(detect_yearly_period_issue_segments(q("pl3"), {q("abc"), q("12")}));
  EXPECT_FALSE(detect_yearly_period_issue_segments(q("trx_ffc"), {q("2026001")}));
}

TEST(IssueGaps, MinuteGapsWalkTheInterval) {
  // From 23:55 to 00:10 in steps of five minutes the missing stamps are 00:00 and 00:05 of the new
  // day; 00:10 to 00:15 is one step and no gap. The limit of 1 keeps one sample while the count
  // stays 2.
  const auto gaps = detect_minute_issue_segments(
      q("qiqu_tx_5fc"), {q("202606072355"), q("202606080010"), q("202606080015")}, 1);
  ASSERT_TRUE(gaps);
  ASSERT_EQ(gaps->size(), 1u);
  EXPECT_EQ(gaps->front(),
            segment("qiqu_tx_5fc", "202606080000", "202606080005", 2, {q("202606080000")}));
  // An off-grid stamp: missing stamps still stop before the newer one.
  const auto off_grid =
      detect_minute_issue_segments(q("qiqu_tx_5fc"), {q("202606080000"), q("202606080012")});
  ASSERT_TRUE(off_grid);
  EXPECT_EQ(off_grid->front(), segment("qiqu_tx_5fc", "202606080005", "202606080010", 2,
                                       {q("202606080005"), q("202606080010")}));
  EXPECT_FALSE(detect_minute_issue_segments(q("trx_ffc"), {q("202606080000")}));
}

TEST(IssueGaps, ConfiguredDetectionPicksTheLotterysConvention) {
  const auto yearly = detect_configured_issue_segments(q("fc3d"), {q("2026001"), q("2026003")});
  ASSERT_TRUE(yearly);
  EXPECT_EQ(yearly->front().start_issue, q("2026002"));
  // Daily before minute: 奇趣 codes store daily issues.
  const auto qiqu =
      detect_configured_issue_segments(q("qiqu_tx_ffc"), {q("202606071066"), q("202606071068")});
  ASSERT_TRUE(qiqu);
  EXPECT_EQ(qiqu->front().start_issue, q("202606071067"));
  // Yearly code with no yearly issues, plain lottery: treat as plain numbers.
  EXPECT_FALSE(detect_configured_issue_segments(q("pl5"), {q("1"), q("5")}));
  EXPECT_FALSE(detect_configured_issue_segments(q("tw_5fc"), {q("1"), q("5")}));
}

TEST(IssueRules, OrdinalsRunOnAcrossMidnight) {
  const auto last = parse_daily_period_issue(q("trx_ffc"), q("202606181440"));
  const auto first = parse_daily_period_issue(q("trx_ffc"), q("202606190001"));
  ASSERT_TRUE(last && first);
  // The last period of one day and the first of the next are neighbours, which is what lets gaps
  // and steps be computed by subtraction.
  EXPECT_EQ(first->ordinal() - last->ordinal(), 1);
  EXPECT_FALSE(parse_daily_period_issue(q("trx_ffc"), q("000001010001")));  // no year 0
  const auto year_one = parse_daily_period_issue(q("trx_ffc"), q("000101010001"));
  ASSERT_TRUE(year_one);
  // The first day counts as 1, not 0: one day of 1440 periods plus period 1 makes 1441.
  EXPECT_EQ(year_one->ordinal(), 1440 + 1);
}

}  // namespace
