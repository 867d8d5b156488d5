/*
 * Checks how differently shaped platform answers become one list of draw records. The parser looks
 * for rows inside nested envelopes, reads issue and number under several field names, and
 * normalises the number to comma-separated digits. It also keeps a redacted copy of the answer,
 * which must not contain the login token.
 */
#include "数据模块/betting_platforms/draw_log_parsing.h"

#include <gtest/gtest.h>

namespace {

PlatformJson json(const char* text) { return PlatformJson::parse(text); }

// Keeps the order of the records, so comparing the lists checks order as well as content.
QStringList issues_of(const PlatformDrawLogSnapshot& snapshot) {
  QStringList issues;
  for (const auto& record : snapshot.records) {
    issues << record.issue_no;
  }
  return issues;
}

// Rows nested under data five levels deep are not found, so the search has a depth limit. Entries
// that are not objects are skipped, and so are rows with an empty issue or a code without digits.
// A null code falls through to the next field name, which is why issue 3 is kept with number 5.
TEST(DrawLogParsingTest, RowsFoundThroughTheirEnvelopes) {
  const struct {
    const char* payload;
    QStringList issues;
  } cases[] = {
      {R"({"data": {"list": [{"issue": "1", "code": "1"}, {"issue": "2", "code": "2"},
          {"issue": "3", "code": "3"}, {"issue": "4", "code": "4"}, {"issue": "5", "code": "5"}]}})",
       {"1", "2", "3", "4", "5"}},
      // The first envelope key present wins even when its value holds no rows.
      {R"({"result": 1, "list": [{"issue": "1", "code": "1"}]})", {}},
      {R"({"total": 2, "rows2": [{"issue": "7", "code": "7"}, 3, {"issue": "8", "code": "8"}]})",
       {"7", "8"}},
      {R"({"issue": "9", "open_code": "1,2,3,4,5"})", {"9"}},
      {R"({"data": null, "records": [{"期号": "10", "开奖号码": "12345"}]})", {"10"}},
      {R"({"data": {"data": {"data": {"data": {"data": [{"issue": "1", "code": "1"}]}}}}})", {}},
      {R"([{"issue": "", "code": "1"}, {"issue": "2", "code": "abc"}, {"issue": "3", "code": null,
          "number": "5"}])",
       {"3"}},
      {R"("plain text")", {}},
      {"null", {}},
  };
  for (const auto& c : cases) {
    const auto snapshot =
        parse_draw_log_snapshot(json(c.payload), {"blueprint", "203", "波场分分彩"});
    EXPECT_EQ(issues_of(snapshot), c.issues) << c.payload;
    // Finding nothing is reported by message, not by an exception; even plain text and null give
    // an empty snapshot.
    EXPECT_EQ(snapshot.message, c.issues.isEmpty() ? QString("平台返回中未识别到开奖记录。")
                                                   : QString("已读取平台开奖日志。"))
        << c.payload;
  }
}

TEST(DrawLogParsingTest, NumbersBecomeCommaSeparatedDigits) {
  // Spaced, comma-separated and joined text, a bare integer and arrays of numbers or strings must
  // all give the same result.
  for (const char* number : {R"("3 5 0 1 9")", R"("3,5,0,1,9")", R"("35019")", R"([3, 5, 0, 1, 9])",
                             "35019", R"(["3", "5", "0", "1", "9"])"}) {
    EXPECT_EQ(draw_number_digits(json(number)), "3,5,0,1,9") << number;
  }
  // Text without any digit gives an empty string, which is how such rows can be told apart and
  // dropped.
  EXPECT_EQ(draw_number_digits(json(R"("开奖：")")), "");
}

TEST(DrawLogParsingTest, RecordFieldsAndRedaction) {
  // The token sits both in the row and at the top level, so the copy kept per record and the copy
  // of the whole answer are each tested. The issue also has spaces around it that must be trimmed.
  const auto snapshot = parse_draw_log_snapshot(
      json(R"({"data": [{"turnNum": " 20260712001 ", "openCode": "3 5 0 1 9",
          "openTime": "2026-07-12 10:00:00", "gameId": 376, "gameName": "波场分分彩",
          "token": "secret-token-value"}], "token": "secret-token-value"})"),
      {"ruifeng"});
  ASSERT_EQ(snapshot.records.size(), 1u);
  const PlatformDrawLogRecord& record = snapshot.records.front();
  EXPECT_EQ(record.issue_no, "20260712001");
  EXPECT_EQ(record.draw_number, "3,5,0,1,9");
  EXPECT_EQ(record.draw_time_text, "2026-07-12 10:00:00");
  EXPECT_EQ(record.game_id, "376");  // from the row when not asked for one
  EXPECT_EQ(record.game_name, "波场分分彩");
  EXPECT_EQ(record.source_endpoint, "/game/open_logs");
  EXPECT_EQ(snapshot.platform_id, "ruifeng");
  EXPECT_FALSE(QString::fromStdString(record.redacted_data.dump()).contains("secret-token-value"));
  EXPECT_FALSE(
      QString::fromStdString(snapshot.redacted_data.dump()).contains("secret-token-value"));
  // Redaction removes the secret but leaves the rest of the structure in place.
  EXPECT_TRUE(snapshot.redacted_data.contains("data"));

  const auto from_list = parse_draw_log_snapshot(json(R"([{"issue": "1", "code": "1"}])"));
  EXPECT_TRUE(from_list.redacted_data.empty());  // only a mapping answer is kept
}

}  // namespace
