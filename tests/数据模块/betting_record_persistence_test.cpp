#include "数据模块/betting_record_persistence.h"

#include "common/json_file.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace betting_record_persistence_test {

using namespace betting_record_persistence;
using betting_engine_records::ContentStorage;
using betting_engine_records::DrawStatus;

Decimal d(const char* text) { return Decimal::parse(text); }

QString long_content(int numbers) {
  QStringList parts;
  for (int i = 0; i < numbers; ++i) parts << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
  return parts.join(' ');
}

BetRecord record_with(const QString& id, const QString& content,
                      DrawStatus status = DrawStatus::中) {
  BetRecord record;
  record.record_id = id;
  record.issue_number = QStringLiteral("20261213001");
  record.bet_amount = d("2.0");
  record.profit_loss = d("-2.000");
  record.bet_content = content;
  record.bet_count = 5;
  record.draw_status = status;
  return record;
}

void write_text(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(betting_record_persistence, 记录文件往返与详情文件) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("engine_records"));
  QString exactly_500 = QString(500, QLatin1Char('7'));
  const QString content_501 = QString(501, QLatin1Char('8'));
  std::vector<BetRecord> records{
      record_with(QStringLiteral("abc"), exactly_500),
      record_with(QStringLiteral("号码-1_x!"), content_501),
      record_with(QStringLiteral("!!!"), long_content(200), DrawStatus::未开奖)};
  records[1].decision_position_indices = {0, 2};
  records[1].bet_mode = betting_engine_records::BetMode::Real;
  ASSERT_TRUE(save_records_file(dir, records, QDateTime(QDate(2026, 12, 13), QTime(20, 57, 25))));

  EXPECT_EQ(records[0].bet_content_storage, ContentStorage::Inline);
  EXPECT_EQ(records[1].bet_content_file, "record_contents/号码-1_x.txt");
  EXPECT_NE(records[2].record_id, "!!!");  // nothing usable was left of the id
  EXPECT_EQ(records[2].record_id.size(), 12);

  const auto loaded = load_records(dir + "/records_latest.json", dir);
  ASSERT_EQ(loaded.size(), 3U);
  EXPECT_EQ(loaded[0].bet_content, exactly_500);
  EXPECT_EQ(loaded[1].bet_content, content_501);  // read back from its detail file
  EXPECT_EQ(loaded[1].bet_content_storage, ContentStorage::DetailFile);
  EXPECT_EQ(loaded[1].decision_position_indices, (std::vector<int>{0, 2}));
  EXPECT_TRUE(loaded[1].is_real_mode());
  EXPECT_EQ(loaded[1].bet_amount.to_string(), "2.0");
  EXPECT_EQ(loaded[2].draw_status, DrawStatus::未开奖);

  // Settled long contents keep only their preview in memory.
  EXPECT_EQ(release_settled_record_contents(records), 1);
  EXPECT_TRUE(records[1].bet_content.contains("共5注"));
  EXPECT_EQ(records[2].bet_content, long_content(200));  // pending: kept whole
}

TEST(betting_record_persistence, 不可读的元素与详情路径) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("engine_records_bad"));
  write_text(dir + "/outside.txt", "秘密");
  write_text(dir + "/record_contents/bad.txt", QByteArray("\xff\xfe", 2));
  const QByteArray file = R"({"records": [
    {"record_id": "a", "bet_count": "三"},
    {"record_id": "b", "bet_content": "预览", "bet_content_file": "../outside.txt"},
    {"record_id": "c", "bet_content": "预览", "bet_content_file": "/etc/hostname"},
    {"record_id": "d", "bet_content": "预览", "bet_content_file": "record_contents\\bad.txt"},
    {"record_id": "e", "mode": "real", "multiplier": 3, "consecutive_hit": 2,
     "decision_position_indices": [1, "-2", "x", 4.0]},
    7
  ]})";
  write_text(dir + "/records_latest.json", file);
  const auto loaded = load_records(dir + "/records_latest.json", dir);
  ASSERT_EQ(loaded.size(), 4U);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded[i].bet_content, "预览") << i;
  EXPECT_EQ(loaded[1].bet_content_storage, ContentStorage::DetailFile);
  const auto& old = loaded[3];
  EXPECT_TRUE(old.is_real_mode());
  EXPECT_EQ(old.strategy_multiplier, 3);
  EXPECT_EQ(old.max_consecutive_hit, 2);
  EXPECT_EQ(old.decision_position_indices, (std::vector<int>{1, 2}));
  EXPECT_TRUE(load_records(dir + "/missing.json", dir).empty());
  write_text(dir + "/broken.json", "{not json");
  EXPECT_TRUE(load_records(dir + "/broken.json", dir).empty());

  BetRecord outside = record_with("z", "1");
  outside.bet_content_file = QStringLiteral("../outside.txt");
  EXPECT_FALSE(delete_record_content_detail(dir, outside));
  EXPECT_TRUE(QFile::exists(dir + "/outside.txt"));
}

TEST(betting_record_persistence, 长判定内容另存详情文件) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("engine_records_decision"));
  std::vector<BetRecord> records{record_with(QStringLiteral("lab"), QStringLiteral("1 2")),
                                 record_with(QStringLiteral("short"), QStringLiteral("3"))};
  records[0].decision_content = long_content(200);
  records[1].decision_content = QString(500, QLatin1Char('5'));
  ASSERT_TRUE(save_records_file(dir, records, QDateTime(QDate(2026, 12, 16), QTime(7, 0))));

  QFile detail(dir + "/record_contents/lab.decision.txt");
  ASSERT_TRUE(detail.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(detail.readAll()), long_content(200));
  auto raw = json_file::read(dir + "/records_latest.json").值["records"];
  EXPECT_EQ(raw[0]["decision_content_file"], "record_contents/lab.decision.txt");
  EXPECT_EQ(raw[0]["decision_content"],
            BetRecord::content_preview(long_content(200), 5).toStdString());
  EXPECT_FALSE(raw[1].contains("decision_content_file"));
  EXPECT_EQ(raw[1]["decision_content"].get<std::string>().size(), 500U);

  const auto loaded = load_records(dir + "/records_latest.json", dir);
  ASSERT_EQ(loaded.size(), 2U);
  EXPECT_EQ(loaded[0].decision_content, long_content(200));
  EXPECT_EQ(loaded[1].decision_content, records[1].decision_content);

  // A reference leading out of the folder gives the stored preview.
  write_text(dir + "/outside.txt", "秘密");
  write_text(dir + "/records_latest.json", R"({"records": [
    {"record_id": "a", "decision_content": "预览", "decision_content_file": "../outside.txt"},
    {"record_id": "b", "decision_content": "预览", "decision_content_file": "/etc/hostname"},
    {"record_id": "c", "decision_content": "预览", "decision_content_file": "record_contents/none"}
  ]})");
  for (const BetRecord& record : load_records(dir + "/records_latest.json", dir)) {
    EXPECT_EQ(record.decision_content, "预览") << record.record_id.toStdString();
  }
}

TEST(betting_record_persistence, 归档旧账本) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("engine_records_archive"));
  const QDateTime now(QDate(2026, 12, 13), QTime(20, 57, 25));
  write_text(dir + "/records_latest.json", "{}");
  EXPECT_EQ(archive_latest_record_file(dir, now), dir + "/records_history_20261213_205725.json");
  write_text(dir + "/records_latest.json", "{}");
  EXPECT_EQ(archive_latest_record_file(dir, now), dir + "/records_history_20261213_205725_1.json");
  EXPECT_FALSE(archive_latest_record_file(dir, now).has_value());  // nothing left to move
  EXPECT_EQ(find_latest_record_file(dir).has_value(), true);
  EXPECT_FALSE(find_latest_record_file(dir + "/nowhere").has_value());

  // A session archives the earlier session's file once, on its first save.
  write_text(dir + "/records_latest.json", R"({"records": [{"record_id": "old"}]})");
  std::vector<BetRecord> session{record_with("new", "1")};
  bool archive_pending = true;
  ASSERT_TRUE(save_session_records(dir, session, now, archive_pending));
  EXPECT_FALSE(archive_pending);
  EXPECT_EQ(load_records(dir + "/records_history_20261213_205725_2.json", dir).front().record_id,
            "old");
  ASSERT_TRUE(save_session_records(dir, session, now, archive_pending));
  EXPECT_FALSE(QFile::exists(dir + "/records_history_20261213_205725_3.json"));
  EXPECT_EQ(load_records(dir + "/records_latest.json", dir).front().record_id, "new");
}

TEST(betting_record_persistence, 运行检查点与指纹) {
  SchemeRuntimeState state;
  state.current_round = 4;
  state.cycle_profit = d("-1.200");
  state.advanced_rules = {{1, 0, 1, 2}, {2, 3, 1, 1}};
  state.push_static_rows = {{1, 1, 1, 2}};
  state.position_indices = {2, 3, 4};
  state.pending_number_refresh = true;
  const auto stored = runtime_state_to_dict(state);
  EXPECT_FALSE(stored.contains("pending_number_refresh"));
  EXPECT_EQ(stored["cycle_profit"], "-1.200");

  SchemeRuntimeState fresh;
  auto changed = stored;
  changed["current_multiplier"] = "很多";
  changed["unknown"] = 1;
  restore_runtime_state_values(fresh, changed);
  EXPECT_EQ(fresh.current_round, 4);
  EXPECT_EQ(fresh.current_multiplier, 1);
  EXPECT_EQ(fresh.cycle_profit.to_string(), "-1.200");
  EXPECT_EQ(fresh.advanced_rules, state.advanced_rules);
  EXPECT_EQ(fresh.position_indices, state.position_indices);
  EXPECT_FALSE(fresh.pending_number_refresh);

  BettingScheme scheme;
  scheme.scheme_id = QStringLiteral("s1");
  const QString fingerprint = scheme_runtime_fingerprint(scheme);
  EXPECT_EQ(fingerprint.size(), 64);
  scheme.scheme_name = QStringLiteral("改名");
  EXPECT_EQ(scheme_runtime_fingerprint(scheme), fingerprint);
  scheme.stop_loss = Decimal(301);
  EXPECT_NE(scheme_runtime_fingerprint(scheme), fingerprint);

  const QString dir = test_runtime::fresh_dir(QStringLiteral("engine_checkpoint"));
  EXPECT_FALSE(load_runtime_checkpoint(dir).has_value());
  RuntimeCheckpoint checkpoint{
      QStringLiteral("cqssc"),
      true,
      {{"s1", {{"fingerprint", fingerprint.toStdString()}, {"state", stored}}}}};
  ASSERT_TRUE(save_runtime_checkpoint(dir, checkpoint, QDateTime::currentDateTime()));
  const auto back = load_runtime_checkpoint(dir);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->lottery_code, "cqssc");
  EXPECT_EQ(back->schemes["s1"]["state"], stored);
  EXPECT_TRUE(delete_runtime_checkpoint(dir));
  EXPECT_FALSE(QFile::exists(dir + "/runtime_state_latest.json"));

  write_text(dir + "/runtime_state_latest.json", R"({"format": "other"})");
  EXPECT_FALSE(load_runtime_checkpoint(dir).has_value());
  EXPECT_TRUE(QFile::exists(dir + "/runtime_state_latest.json"));  // left in place
}

}  // namespace betting_record_persistence_test
