/*
 * Covers how issue numbers are counted on, across a day or a year, and how a pending bet with an
 * impossible number is repaired. The lottery code selects the rollover rule, and a schedule hint
 * supplies the date that yearly numbering needs. A repair runs in two steps:
 * pending_issue_correction only proposes a new number, then apply_issue_correction writes it to
 * the record and the runtime state and leaves a note in the remark.
 */
#include "数据模块/betting_issue_numbering.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace betting_issue_numbering_test {

using namespace betting_issue_numbering;
using betting_engine_records::DrawStatus;

TEST(betting_issue_numbering, 下一期) {
  struct Case {
    const char* code;
    const char* issue;
    const char* next;
  };
  // Without a daily rule the trailing digits are counted up, keeping a prefix such as Q and the
  // zero padding; 999 simply grows to 1000. Text without digits, or with a dash inside, gives an
  // empty result. With a rule, the last period of a day moves to period 1 of the next date:
  // trx_5fc goes from 288 to 001.
  const Case cases[] = {
      {"", "2026001", "2026002"},
      {"", "Q2026001", "Q2026002"},
      {"", "20260615001", "20260615002"},
      {"", "999", "1000"},
      {"", "099", "100"},
      {"", " 41 ", "42"},
      {"", "", ""},
      {"", "第期", ""},
      {"", "2026-001", ""},
      {"trx_ffc", "202606161440", "202606170001"},
      {"trx_ffc", "202606160007", "202606160008"},
      {"trx_5fc", "20260616288", "20260617001"},
      {"trx_ffc", "202606161441", "202606161442"},  // already off the rule: counted on
      {"fc3d", "2026120", "2026121"},               // no schedule given
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_issue_number(QString::fromUtf8(c.issue), QString::fromUtf8(c.code)),
              QString::fromUtf8(c.next))
        << c.code << " " << c.issue;
  }
  EXPECT_EQ(next_daily_period_issue("trx_ffc", "202606161440"), "202606170001");
  // Unlike next_issue_number, this function does not fall back to plain counting when the code has
  // no daily rule.
  EXPECT_EQ(next_daily_period_issue("", "202606161440"), "");
}

TEST(betting_issue_numbering, 按年编号的跨年) {
  const QTimeZone beijing(8 * 3600);
  const auto drawn = [&](int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(21, 15), beijing);
  };
  struct Case {
    const char* code;
    const char* issue;
    IssueScheduleHint hint;
    const char* next;
  };
  // Either half of the hint can settle the year: the time of the last draw, or the date of the
  // next one. 2026358 drawn on December 31 leads to 2027001, while 2026357 drawn on December 30
  // just becomes 2026358.
  const Case cases[] = {
      // The last draw of the year: the next one is the new year's first.
      {"fc3d", "2026358", {drawn(2026, 12, 31), {}}, "2027001"},
      {"pl3", "2026357", {drawn(2026, 12, 30), {}}, "2026358"},
      {"pl5", "2026358", {{}, QDate(2027, 1, 1)}, "2027001"},
      {"pl5", "2026200", {{}, QDate(2026, 7, 20)}, "2026201"},
      // Not a yearly game: the hint changes nothing.
      {"", "2026358", {drawn(2026, 12, 31), {}}, "2026359"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_issue_number(QString::fromUtf8(c.issue), QString::fromUtf8(c.code), c.hint),
              QString::fromUtf8(c.next))
        << c.code << " " << c.issue;
  }
}

TEST(betting_issue_numbering, 最新开奖期号) {
  // The blank issue in the first row must be skipped, and the number of the second row comes back
  // trimmed.
  std::vector<桌面开奖记录行> rows(3);
  rows[0].期号 = QStringLiteral("  ");
  rows[1].期号 = QStringLiteral(" 2026120 ");
  rows[1].开奖时间 = QStringLiteral("2026-05-01 21:15:00");
  rows[2].期号 = QStringLiteral("2026119");
  EXPECT_EQ(latest_draw_issue(rows), "2026120");
  EXPECT_EQ(latest_draw(rows)->开奖时间, "2026-05-01 21:15:00");
  EXPECT_EQ(latest_draw_issue({}), "");
}

TEST(betting_issue_numbering, 备注) {
  EXPECT_EQ(append_remark_note(" 等待开奖 ", " 已投注 "), "等待开奖；已投注");
  EXPECT_EQ(append_remark_note("", "已投注"), "已投注");
  EXPECT_EQ(append_remark_note("等待开奖", " "), "等待开奖");
  // Adding a note that the remark already holds changes nothing, so a repeated pass does not pile
  // up copies.
  EXPECT_EQ(append_remark_note("等待开奖；已投注", "已投注"), "等待开奖；已投注");
  const QString once = append_issue_correction_note("等待开奖", "202606161441", "202606170001");
  EXPECT_EQ(once, "等待开奖；跨天期号已自动修正：202606161441→202606170001");
  EXPECT_EQ(append_issue_correction_note(once, "202606161441", "202606170001"), once);
  EXPECT_EQ(extract_issue_correction_note(once), "跨天期号已自动修正：202606161441→202606170001");
  EXPECT_EQ(extract_issue_correction_note("等待开奖；已投注"), "");
}

TEST(betting_issue_numbering, 修正越界的未开奖期号) {
  BetRecord record;
  record.lottery_code = QStringLiteral("trx_ffc");
  record.issue_number = QStringLiteral("202606161441");
  record.remark = QStringLiteral("等待开奖");
  SchemeRuntimeState state;
  state.last_bet_issue = record.issue_number;

  // The empty second argument leaves the choice of rule to the record's own lottery code.
  const auto correction = pending_issue_correction(record, {});
  ASSERT_TRUE(correction.has_value());
  EXPECT_EQ(correction->new_issue, "202606170001");
  EXPECT_EQ(correction->message(), "投注期号已从 202606161441 自动修正为 202606170001");
  apply_issue_correction(record, &state, *correction);
  EXPECT_EQ(record.issue_number, "202606170001");
  EXPECT_EQ(state.last_bet_issue, "202606170001");
  EXPECT_EQ(record.remark, "等待开奖；跨天期号已自动修正：202606161441→202606170001");
  // The corrected number fits the rule, so a second check proposes nothing and the repair can be
  // repeated.
  EXPECT_FALSE(pending_issue_correction(record, {}).has_value());

  BetRecord judged = record;
  judged.issue_number = QStringLiteral("202606161441");
  // Once a draw result is set, the issue number is left alone even though 1441 lies past the day's
  // last period.
  judged.draw_status = DrawStatus::中;
  EXPECT_FALSE(pending_issue_correction(judged, {}).has_value());
  // The running lottery's rule wins over the record's own code.
  BetRecord other = record;
  other.issue_number = QStringLiteral("20260616289");
  other.lottery_code = QStringLiteral("unknown");
  EXPECT_EQ(pending_issue_correction(other, QStringLiteral("trx_5fc"))->new_issue, "20260617001");
}

}  // namespace betting_issue_numbering_test
