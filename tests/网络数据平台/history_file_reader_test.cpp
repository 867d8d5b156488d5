/*
 * Checks how an imported history file becomes draws. Bytes are decoded to text, the suffix in the
 * context picks whitespace fields or a delimited table, and lines are split into issue, numbers
 * and time. Numbers are reduced to single digits, and a missing time is worked out from the issue
 * where possible. A bad line does not stop the import: it adds a numbered problem and reading goes
 * on.
 */
#include "网络数据平台/history_file_reader.h"

#include "support/test_literals.h"

#include <gtest/gtest.h>

using namespace history_file;

namespace {

TEST(HistoryFileDecoding, Utf8WithAndWithoutBomThenGb18030) {
  const QByteArray utf8 = QByteArray("期号,号码\n");
  EXPECT_EQ(decode_history_bytes(utf8), q("期号,号码\n"));
  EXPECT_EQ(decode_history_bytes(QByteArray("\xEF\xBB\xBF") + utf8), q("期号,号码\n"));
  // "期号,开奖号码,开奖时间\n" in GB18030 is not valid UTF-8.
  const QByteArray gb = QByteArray::fromHex("c6dabac52cbfaabdb1bac5c2eb2cbfaabdb1cab1bce40a");
  EXPECT_EQ(decode_history_bytes(gb), q("期号,开奖号码,开奖时间\n"));
  // A lone lead byte at the end fits neither.
  EXPECT_FALSE(decode_history_bytes(QByteArray("202606010001,12345\n\x81", 20)));
  EXPECT_FALSE(decode_history_bytes(QByteArray("\xFF\xFF\xFF", 3)));
  // Empty input decodes successfully to an empty string, unlike undecodable bytes, which give no
  // value at all.
  EXPECT_EQ(decode_history_bytes(QByteArray()), QString());
}

// fallback is the delimiter of the file's own kind, used when the text does not settle the matter.
// In the row of 1, a tab and 1,2,3, a tab gives two fields on both lines and a comma three, so
// both are consistent and fallback decides.
struct SniffCase {
  const char* text;
  char fallback;
  char expected;
};

class Sniff : public ::testing::TestWithParam<SniffCase> {};

TEST_P(Sniff, PicksTheConsistentDelimiter) {
  const auto& c = GetParam();
  EXPECT_EQ(sniff_delimiter(q(c.text), QLatin1Char(c.fallback)), QLatin1Char(c.expected)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, Sniff,
                         ::testing::Values(SniffCase{"a,b,c\n1,2,3\n", '\t', ','},
                                           SniffCase{"a;b;c\n1;2;3\n", ',', ';'},
                                           SniffCase{"a\tb\n1\t2\n", ',', '\t'},
                                           // quoted commas do not count
                                           SniffCase{"1;\"1,2,3,4,5\"\n2;\"1,2,3\"\n", ',', ';'},
                                           // both split evenly: the file's own kind wins
                                           SniffCase{"1\t1,2,3\n2\t4,5,6\n", '\t', '\t'},
                                           SniffCase{"1\t1,2,3\n2\t4,5,6\n", ',', ','},
                                           // nothing to split on
                                           SniffCase{"202606010001\n202606010002\n", '\t', '\t'},
                                           SniffCase{"", ',', ','}));

// A blank line comes back as an empty row, a line break inside quotes stays in its field, and
// CRLF, a lone CR and the end of the text all end a row, which makes four rows here.
TEST(HistoryFileTable, QuotedFieldsAndLineEnds) {
  const auto rows = read_table_rows(q("a,\"1,2\",\"say \"\"hi\"\"\"\r\n\r\nb,\"two\nlines\",x\rc"),
                                    QLatin1Char(','));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (QStringList{q("a"), q("1,2"), q("say \"hi\"")}));
  EXPECT_TRUE(rows[1].isEmpty());
  EXPECT_EQ(rows[2], (QStringList{q("b"), q("two\nlines"), q("x")}));
  EXPECT_EQ(rows[3], (QStringList{q("c")}));
  EXPECT_EQ(read_table_rows(q("a,,\n"), QLatin1Char(',')).front(),
            (QStringList{q("a"), q(""), q("")}));
}

// digits is the required length, with 0 accepting any. On failure joined is empty and problem
// holds the message.
struct NumberCase {
  const char* text;
  int digits;
  const char* joined;
  const char* problem;
};

class DrawnNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DrawnNumbers, DigitsAndProblems) {
  const auto& c = GetParam();
  const auto number = parse_drawn_number(q(c.text), c.digits);
  EXPECT_EQ(number.digits, q(c.joined)) << c.text;
  EXPECT_EQ(number.problem, q(c.problem)) << c.text;
}

// Separators are dropped and digits taken one by one, so 10,2,3 yields four digits, not three
// numbers. Full-width separators are accepted, but full-width digits are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnNumbers,
    ::testing::Values(
        NumberCase{"12345", 5, "1,2,3,4,5", ""}, NumberCase{" 1,2；3|4 - 5 ", 5, "1,2,3,4,5", ""},
        NumberCase{"1，2;3 4\t5", 0, "1,2,3,4,5", ""}, NumberCase{"10,2,3", 0, "1,0,2,3", ""},
        NumberCase{"  ", 5, "", "开奖号码不能为空"}, NumberCase{",,-", 5, "", "开奖号码不能为空"},
        NumberCase{"1,2,a", 3, "", "开奖号码包含无法识别的字符：1,2,a"},
        NumberCase{"１２３", 3, "", "开奖号码包含无法识别的字符：１２３"},
        NumberCase{"123", 5, "", "开奖号码位数应为 5 位，实际为 3 位"}));

TEST(HistoryFileTimes, DerivedFromTheIssue) {
  // The tail counts draws from midnight: 0001 at one minute each is 00:01, while 1440, like 480
  // draws of three minutes, lands on 00:00 of the next day.
  EXPECT_EQ(derive_draw_time(q("trx_ffc"), q("202606010001")), q("2026-06-01 00:01:00"));
  EXPECT_EQ(derive_draw_time(q("trx_ffc"), q("202606011440")), q("2026-06-02 00:00:00"));
  EXPECT_EQ(derive_draw_time(q("trx_3fc"), q("20260601480")), q("2026-06-02 00:00:00"));
  // Not a daily issue of the lottery: a clock stamp when it reads as one.
  EXPECT_EQ(derive_draw_time(q("tw_5fc"), q("202606011746")), q("2026-06-01 17:46:00"));
  EXPECT_EQ(derive_draw_time(q("tw_5fc"), q("20260601174659")), q("2026-06-01 17:46:59"));
  // Minute 60 is no valid clock time, so the result is empty and is not rolled over to 18:00.
  EXPECT_EQ(derive_draw_time(q("tw_5fc"), q("202606011760")), QString());
  EXPECT_EQ(derive_draw_time(q("tw_5fc"), q("115012345")), QString());
  EXPECT_EQ(derive_draw_time(q("pl3"), q("2026001")), QString());
}

HistoryParseContext context(const char* suffix, int digits = 5, const char* code = "trx_ffc") {
  return {q(code), q(suffix), digits};
}

TEST(HistoryFileText, FieldsLinesAndProblems) {
  const QString text =
      q("期号 号码 时间\n"
        "\n"
        "202606010001 12345\n"
        "  202606010002   1,2,3,4,5   2026-06-01 00:02:00  \n"
        "202606010003 1 2 3 4 5\n"
        "202606010004\n"
        "202606010005 12345 2026/06/01\n"
        "202606010006 12345 2026-06-01\r\n"
        "ISSUE numbers\n");
  const auto parsed = parse_history_text(text, context(".txt"));
  EXPECT_EQ(parsed.total_rows, 6);
  ASSERT_EQ(parsed.rows.size(), 3u);
  EXPECT_EQ(parsed.rows[0].line_number, 3);
  EXPECT_EQ(parsed.rows[0].numbers, q("1,2,3,4,5"));
  EXPECT_EQ(parsed.rows[0].draw_time, q("2026-06-01 00:01:00"));
  EXPECT_EQ(parsed.rows[1].issue, q("202606010002"));
  EXPECT_EQ(parsed.rows[1].draw_time, q("2026-06-01 00:02:00"));
  EXPECT_EQ(parsed.rows[2].draw_time, q("2026-06-01"));
  EXPECT_EQ(parsed.problems.kept(), (QStringList{q("第 5 行：开奖号码位数应为 5 位，实际为 1 位"),
                                                 q("第 6 行：缺少期号或开奖号码"),
                                                 q("第 7 行：开奖时间格式不正确：2026/06/01")}));
}

TEST(HistoryFileTable, HeaderRowsAreReadByName) {
  const QString text =
      q("\n"
        "Open_Time, 开奖号码 ,期号\n"
        "2026-06-01 00:01:00,\"1,2,3,4,5\",202606010001\n"
        ",,\n"
        "2026-06-01 00:02:00,12345\n"
        "2026-06-01 00:03:00,12345,  \n"
        ",54321,202606010004\n");
  // Header names match regardless of case and padding, and they set the column order. Unlike plain
  // text, rows without content are dropped before numbering: the header is 1, so the first draw is
  // 2 although it stands on the third line.
  const auto parsed = parse_history_text(text, context(".csv"));
  EXPECT_EQ(parsed.total_rows, 4);
  ASSERT_EQ(parsed.rows.size(), 2u);
  EXPECT_EQ(parsed.rows[0].line_number, 2);
  EXPECT_EQ(parsed.rows[0].issue, q("202606010001"));
  EXPECT_EQ(parsed.rows[0].numbers, q("1,2,3,4,5"));
  EXPECT_EQ(parsed.rows[1].line_number, 5);
  // The time cell is empty here, so the time is derived from issue 0004.
  EXPECT_EQ(parsed.rows[1].draw_time, q("2026-06-01 00:04:00"));
  EXPECT_EQ(parsed.problems.kept(),
            (QStringList{q("第 3 行：缺少期号或开奖号码"), q("第 4 行：期号不能为空")}));
}

TEST(HistoryFileTable, WithoutHeaderEveryRowIsADraw) {
  const auto parsed = parse_history_text(q("202606010001\t12345\n202606010002\n"), context(".tsv"));
  EXPECT_EQ(parsed.total_rows, 2);
  ASSERT_EQ(parsed.rows.size(), 1u);
  EXPECT_EQ(parsed.rows[0].line_number, 1);
  EXPECT_EQ(parsed.problems.kept(), QStringList{q("第 2 行：缺少期号或开奖号码")});
}

TEST(HistoryFileProblems, KeepsAHundredAndCountsAll) {
  QString text;
  for (int i = 1; i <= 150; ++i) {
    text += QStringLiteral("%1 abc\n").arg(i);
  }
  const auto parsed = parse_history_text(text, context(".txt", 0, "tw_5fc"));
  EXPECT_EQ(parsed.total_rows, 150);
  EXPECT_TRUE(parsed.rows.empty());
  // Messages stop at the first 100 while the count goes on to 150, so the size of kept() is not
  // the number of bad lines.
  EXPECT_EQ(parsed.problems.count(), 150);
  ASSERT_EQ(parsed.problems.kept().size(), 100);
  EXPECT_EQ(parsed.problems.kept().back(), q("第 100 行：开奖号码包含无法识别的字符：abc"));
}

}  // namespace
