/*
 * Pins how a bet record is turned into text and back: its table row, its dictionary and saved
 * forms, the preview for long contents, and the snapshot by which changes are noticed. Most tests
 * start from the one judged miss made below and change a few fields of that copy. The smaller
 * helpers around it, such as time and streak text, record ids, the range of direct candidates and
 * the status words, are called directly with edge cases. No engine runs here and no files are
 * written, so each test stands alone and their order does not matter.
 */
#include "数据模块/betting_engine_records.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace betting_engine_records_test {

using namespace betting_engine_records;

// Parsing from text keeps the written exponent, which a double would lose: "2.0" stays "2.0" in
// the dictionary, though it equals "2.000".
Decimal d(const char* text) { return Decimal::parse(text); }

BetRecord judged_miss() {
  BetRecord record;
  record.record_id = QStringLiteral("a1b2c3d4e5f6");
  record.issue_number = QStringLiteral("20261213-1001");
  record.bet_time = QStringLiteral("2026-12-13T20:57:25");
  record.scheme_name = QStringLiteral("方案一");
  record.play_name = QStringLiteral("后三直选");
  record.bet_count = 10;
  record.multiplier = 2;
  record.round_number = 3;
  record.bet_amount = d("2.0");
  record.bet_content = QStringLiteral("123 456");
  record.draw_status = DrawStatus::挂;
  record.draw_number = QStringLiteral("7 8 9");
  record.profit_loss = d("-2");
  // A tie at the third decimal place: the table expects "+0.000", so rounding half up, which gives
  // 0.001, would fail the row test.
  record.scheme_profit_loss = d("0.0005");
  record.consecutive_miss = 3;
  record.max_consecutive_miss = 2;
  record.consecutive_hit = 0;
  record.max_consecutive_hit = 4;
  record.remark = QStringLiteral("等待开奖");
  return record;
}

TEST(betting_engine_records, 表格行) {
  const QStringList row = judged_miss().to_table_row();
  ASSERT_EQ(row.size(), RECORD_TABLE_HEADERS().size());
  // The id is cut to six characters and the time loses its date. Amounts get three decimals, but a
  // plus sign appears on profits alone. The miss streak of 3 exceeds its stored maximum of 2 and
  // therefore shows as 3/3.
  const QStringList expected{"a1b2c3", "20:57:25", "20261213-1001", "方案一", "后三直选", "10",
                             "2",      "3",        "2.000",         "-2.000", "+0.000",   "3/3",
                             "0/4",    "123 456",  "7 8 9",         "挂",     "等待开奖"};
  EXPECT_EQ(row, expected);

  BetRecord pending = judged_miss();
  pending.draw_status = DrawStatus::未开奖;
  pending.draw_number.clear();
  const QStringList open = pending.to_table_row();
  // The copy still carries a profit of -2 from the judged record; the pending status must hide it,
  // along with the scheme total.
  EXPECT_EQ(open[9], "--");
  EXPECT_EQ(open[10], "--");
  EXPECT_EQ(open[14], "--");

  for (const DrawStatus ended : {DrawStatus::已撤单, DrawStatus::已退出}) {
    BetRecord record = pending;
    record.draw_status = ended;
    record.profit_loss = Decimal(0);
    // A withdrawn or abandoned bet is finished, so its zero profit is shown as a number and not as
    // the dashes of an open one.
    EXPECT_EQ(record.to_table_row()[9], "+0.000");
  }
}

TEST(betting_engine_records, 时间与连挂格式) {
  // The time is cut out by shape, not parsed: "2057xx25abc" after the T gives its first eight
  // characters. Text where no time is found comes back as it was, like the too short "20:5" with
  // its date and both spaces.
  const std::pair<const char*, const char*> times[] = {
      {"2026-12-13T20:57:25", "20:57:25"},
      {"2026-12-13 20:57:25.123456", "20:57:25"},
      {" 20:57 ", "20:57"},
      {"", ""},
      {"2026-12-13T2057xx25abc", "2057xx25"},
      {"昨天", "昨天"},
      {"20:57:25 2026-12-13", "20:57:25"},
      {"2026-12-13\t 08:01:02x  ", "08:01:02"},
      {"2026-12-13T20:57:25.5 周日", "20:57:25"},
      {"2026-12-13  20:5", "2026-12-13  20:5"},
  };
  for (const auto& [text, cell] : times) {
    EXPECT_EQ(table_time_text(QString::fromUtf8(text)), QString::fromUtf8(cell)) << text;
  }
  EXPECT_EQ(streak_text(3, 2), "3/3");
  // Negative counts are raised to zero before they are shown.
  EXPECT_EQ(streak_text(-1, -4), "0/0");
  EXPECT_EQ(streak_text(1, 5), "1/5");
}

TEST(betting_engine_records, 字典与持久化) {
  BetRecord record = judged_miss();
  record.bet_mode = bet_mode_from_text(QStringLiteral("  REAL "));
  record.decision_position_indices = {2, 3, 4};
  const auto data = record.to_dict();
  // The number of keys and the first and last key are fixed here, so a field added to the record
  // must be added to this count too.
  ASSERT_EQ(data.size(), 34U);
  EXPECT_EQ(data.begin().key(), "record_id");
  EXPECT_EQ((--data.end()).key(), "remark");
  EXPECT_EQ(data["bet_amount"], "2.0");
  EXPECT_EQ(data["profit_loss"], "-2");
  EXPECT_EQ(data["bet_mode"], "real");
  EXPECT_EQ(data["draw_status"], "挂");
  EXPECT_EQ(data["decision_position_indices"], nlohmann::ordered_json::array({2, 3, 4}));
  EXPECT_EQ(data["hidden_from_display"], false);
  // Case and outer spaces are ignored, but the whole word has to match; anything else falls back
  // to simulation, never to real betting by a prefix.
  EXPECT_EQ(bet_mode_from_text(QStringLiteral("realistic")), BetMode::Simulation);

  QStringList numbers;
  for (int i = 0; i < 120; ++i) numbers << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
  record.bet_content = numbers.join(' ');
  record.bet_count = 120;
  const QString preview =
      "000 001 002 003 004 005 006 007 ... 共120注，完整号码已单独保存，"
      "详情请在当前记录中查看";

  const auto inline_form = record.to_persistence_dict();
  EXPECT_EQ(inline_form["bet_content"], record.bet_content.toStdString());
  EXPECT_EQ(inline_form["bet_content_storage"], "inline");
  // The length counts characters, separators included: 120 numbers of 3 digits and 119 spaces make
  // 479.
  EXPECT_EQ(inline_form["bet_content_length"], record.bet_content.size());
  EXPECT_EQ((--inline_form.end()).key(), "bet_content_length");

  const QString file = BET_CONTENT_DETAIL_DIR_NAME + "/a1b2c3d4e5f6.txt";
  const auto moved = record.to_persistence_dict(file);
  EXPECT_EQ(moved["bet_content"], preview.toStdString());
  EXPECT_EQ(moved["bet_content_file"], file.toStdString());
  EXPECT_EQ(moved["bet_content_storage"], "detail_file");

  // Once released from memory the record holds the preview and its file.
  record.bet_content = preview;
  // Saving again without a path must keep pointing at the file. Written as inline, the preview
  // would pass for the numbers themselves.
  record.bet_content_file = file;
  record.bet_content_storage = ContentStorage::DetailFile;
  const auto kept = record.to_persistence_dict();
  EXPECT_EQ(kept["bet_content_file"], file.toStdString());
  EXPECT_EQ(kept["bet_content_storage"], "detail_file");
}

TEST(betting_engine_records, 内容预览) {
  // The larger of the given count and the numbers found is reported: 3 against 5 gives 5, and
  // below 9 against 1 gives 9. Blank content gives no preview, whatever the count.
  EXPECT_EQ(BetRecord::content_preview(QStringLiteral("1 2  3\t4\n5"), 3),
            "1 2 3 4 5 ... 共5注，完整号码已单独保存，详情请在当前记录中查看");
  EXPECT_EQ(BetRecord::content_preview(QStringLiteral(" \n "), 7), "");
  EXPECT_EQ(BetRecord::content_preview(QStringLiteral("1"), 9),
            "1 ... 共9注，完整号码已单独保存，详情请在当前记录中查看");
}

TEST(betting_engine_records, 记录编号与快照) {
  const QString id = new_record_id();
  EXPECT_EQ(id.size(), 12);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{12}$").match(id).hasMatch());
  EXPECT_NE(new_record_id(), id);

  BetRecord record = judged_miss();
  record.lottery_code = QStringLiteral(" cqssc ");
  record.issue_number = QStringLiteral(" 001 ");
  const auto snapshot = RecordMetricsSnapshot::of(record);
  EXPECT_EQ(snapshot.issue_key, IssueKey("cqssc", "001"));
  EXPECT_EQ(snapshot.issue_number, "001");
  BetRecord same = record;
  // The snapshot compares amounts by value and leaves the remark out, so neither change here
  // counts as one; a new draw status does.
  same.bet_amount = d("2.000");  // equal value, other exponent
  same.remark = QStringLiteral("另一条备注");
  EXPECT_EQ(RecordMetricsSnapshot::of(same), snapshot);
  same.draw_status = DrawStatus::中;
  EXPECT_NE(RecordMetricsSnapshot::of(same), snapshot);
}

TEST(betting_engine_records, 直选候选区间) {
  const DirectCandidateRange two(2);
  EXPECT_EQ(two.size(), 100);
  EXPECT_EQ(two[7], "07");
  EXPECT_EQ(two[-1], "99");
  EXPECT_THROW((void)two[100], std::out_of_range);
  // Negative indices count from the end, so -100 is the lowest valid one. A slice clamps its
  // bounds instead of throwing: -3 to 200 becomes 97 to 100, end excluded.
  EXPECT_THROW((void)two[-101], std::out_of_range);
  EXPECT_EQ(two.slice(-3, 200), QStringList({"97", "98", "99"}));
  EXPECT_TRUE(two.slice(5, 2).isEmpty());
  QStringList all;
  for (const QString& entry : two) all << entry;
  EXPECT_EQ(all.size(), 100);
  EXPECT_EQ(all.front(), "00");
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

  // Null and 0 both fall back to one digit, hence 10 candidates; a digit count given as text is
  // read as a number.
  EXPECT_EQ(DirectCandidateRange(nlohmann::ordered_json()).size(), 10);
  EXPECT_EQ(DirectCandidateRange(0).size(), 10);
  EXPECT_EQ(DirectCandidateRange("3")[998], "998");
  EXPECT_TRUE(static_cast<bool>(DirectCandidateRange(5)));
}

TEST(betting_engine_records, 状态文本) {
  for (const DrawStatus status : {DrawStatus::未开奖, DrawStatus::中, DrawStatus::挂,
                                  DrawStatus::已撤单, DrawStatus::已退出}) {
    EXPECT_EQ(draw_status_from_text(" " + draw_status_text(status)), status);
  }
  EXPECT_FALSE(draw_status_from_text(QStringLiteral("开奖中")).has_value());
  EXPECT_EQ(engine_status_text(EngineMetrics{}.status), "无");
  EXPECT_EQ(SchemeRuntimeState{}.star_level, 3);
}

}  // namespace betting_engine_records_test
