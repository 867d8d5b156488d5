/*
 * Feeds raw JSON answers through parse_current_issue_snapshot and checks the issue, countdown,
 * sale state and message that come out. The cases cover choosing the asked game's element from a
 * list, falling back from an unusable field to another, and unwrapping nested objects. Account
 * fields such as balance and uid must come out masked in redacted_data. Cases share no state,
 * since each parse call builds its own request.
 */
#include "数据模块/betting_platforms/issue_snapshot_parsing.h"

#include <gtest/gtest.h>

namespace {

// Left out, game_id names no game, and the parser then takes the first element of a list.
PlatformIssueSnapshot parse(const char* json, const QString& game_id = {}) {
  IssueSnapshotRequest request;
  request.platform_id = "blueprint";
  request.game_id = game_id;
  return parse_current_issue_snapshot(PlatformJson::parse(json), request);
}

TEST(IssueSnapshotParsingTest, TheGamesElementOfAListAndNeverAnotherGames) {
  const char* answer = R"({"code": 0, "data": {"list": [
      {"game_id": 101, "bet_no": "20260301-0001", "remain_seconds": 30, "uid": 9},
      {"game_id": 203, "bet_no": "20260301-0452", "close_time": "2026-03-01 07:32:00",
       "server_time": "2026-03-01 07:31:20", "countdown": 40, "balance": "88.00"}]}})";
  const PlatformIssueSnapshot second = parse(answer, "203");
  EXPECT_EQ(second.issue_no, "20260301-0452");
  EXPECT_EQ(second.close_time_text, "2026-03-01 07:32:00");
  EXPECT_EQ(second.server_time_text, "2026-03-01 07:31:20");
  // The seconds come from countdown here; with no sale field in the element, the positive 40 is
  // what makes sale_open true.
  EXPECT_EQ(second.remain_seconds, 40);
  EXPECT_EQ(second.sale_open, true);
  EXPECT_EQ(second.message, "已读取平台当前期号。");
  EXPECT_EQ(second.redacted_data["balance"], "<已脱敏>");
  EXPECT_TRUE(second.ready_for_preview());

  const PlatformIssueSnapshot none = parse(answer, "999");
  EXPECT_EQ(none.issue_no, "");
  EXPECT_FALSE(none.ready_for_preview());
  EXPECT_EQ(none.message, "平台返回中未识别当前可投注期号。");
  EXPECT_EQ(none.redacted_data, PlatformJson::object());

  // One object is taken as the asked game's unless it names another game.
  const char* single = R"({"data": {"game_id": 204, "bet_no": "20260301-0453"}})";
  EXPECT_EQ(parse(single, "204").issue_no, "20260301-0453");
  EXPECT_EQ(parse(single, "203").issue_no, "");
  // A bare id is not read as the game's id: 88 differs from 203, yet the issue is accepted.
  EXPECT_EQ(parse(R"({"data": {"id": 88, "bet_no": "20260301-0454"}})", "203").issue_no,
            "20260301-0454");
  // A present null is no answer.
  EXPECT_EQ(parse(R"({"data": {"bet_no": null, "issue": "9", "game_name": null}})", "203").issue_no,
            "9");

  const PlatformIssueSnapshot first = parse(answer);
  EXPECT_EQ(first.issue_no, "20260301-0001");
  EXPECT_EQ(first.game_id, "101");
  EXPECT_EQ(first.redacted_data["uid"], "<已脱敏>");
}

TEST(IssueSnapshotParsingTest, CountdownsAndSaleStates) {
  // A readable sale field beats the countdown: is_close 1 with 30 seconds left is closed. An
  // unreadable one such as maybe is passed over for the countdown, and with neither the state
  // stays unset. Fractions are cut toward zero: 35.9 gives 35 and -2.5 gives -2.
  const struct {
    const char* json;
    std::optional<qint64> remain;
    std::optional<bool> open;
  } cases[] = {
      {R"({"issue": "1", "remain_seconds": "35.9"})", 35, true},
      {R"({"issue": "1", "remain_seconds": "0"})", 0, false},
      {R"({"issue": "1", "remain_seconds": "-2.5"})", -2, false},
      {R"({"issue": "1", "remain_seconds": "soon", "countdown": 20})", 20, true},
      {R"({"issue": "1", "remain_seconds": true})", 1, true},
      {R"({"issue": "1", "isOpen": "maybe", "countdown": 0})", 0, false},
      {R"({"issue": "1", "isOpen": "maybe"})", std::nullopt, std::nullopt},
      {R"({"issue": "1", "is_close": 1, "countdown": 30})", 30, false},
      {R"({"issue": "1", "status": "Selling"})", std::nullopt, true},
      {R"({"issue": "1", "status": "封盘", "countdown": 30})", 30, false},
      {R"({"issue": "1", "sale_open": null, "status": "stop"})", std::nullopt, false},
      {R"({"issue": "1", "open": 0, "countdown": 30})", 30, false},
  };
  for (const auto& c : cases) {
    const PlatformIssueSnapshot snapshot = parse(c.json);
    EXPECT_EQ(snapshot.remain_seconds, c.remain) << c.json;
    EXPECT_EQ(snapshot.sale_open, c.open) << c.json;
  }
}

TEST(IssueSnapshotParsingTest, OddPayloadsGiveAnEmptyIssue) {
  for (const char* json :
       {R"("plain text")", R"([1, 2, "x"])", R"({"data": null})", "null",
        R"({"data": {"result": {"info": {"body": {"rows": {"expect": "7"}}}}}})"}) {
    const PlatformIssueSnapshot snapshot = parse(json);
    EXPECT_EQ(snapshot.issue_no, "") << json;
    EXPECT_EQ(snapshot.message, "平台返回中未识别当前可投注期号。") << json;
  }
  // Four levels are unwrapped: the fifth holds the issue in an object of its own.
  EXPECT_EQ(parse(R"({"data": {"result": {"info": {"expect": "7"}}}})").issue_no, "7");
  // The outer object is read when data holds no object, and the issue is trimmed.
  EXPECT_EQ(parse(R"({"data": "", "issueNo": " 8 "})").issue_no, "8");
}

}  // namespace
