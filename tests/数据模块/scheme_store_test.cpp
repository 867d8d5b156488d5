/*
 * Exercises the scheme store through real files. Tests that touch the disk ask for a fresh folder,
 * put schemes in through the store or write raw JSON beside them, then read back by id or by
 * listing. create_scheme sets the id and the update time on the object it is handed, so later
 * steps take the key from that same object. Failures are checked by the exact message of
 * SchemeStoreError, and the status test also reads the file itself, so that what the store does
 * while reading cannot hide what was written.
 */
#include "数据模块/scheme_store.h"

#include "support/test_runtime.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace scheme_store;
using betting_scheme::BettingScheme;
using betting_scheme::json;

// Builds a scheme in memory only; it has no file until create_scheme takes it. The creation time
// can be given so that the order of a listing does not depend on the clock.
BettingScheme named(const char* name, const char* created = "") {
  BettingScheme scheme;
  scheme.scheme_name = QString::fromUtf8(name);
  scheme.created_at = QString::fromUtf8(created);
  return scheme;
}

// ASSERT_TRUE ends only this helper when the file cannot be opened; the calling test runs on with
// the failure recorded. The bytes reach the disk when the QFile goes out of scope.
void write_text(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Keeps the order of the listing, since the sorting test compares the whole sequence.
QStringList names_of(const std::vector<BettingScheme>& schemes) {
  QStringList names;
  for (const auto& s : schemes) names << s.scheme_name;
  return names;
}

// A folder that does not exist counts as an empty store: listing and clearing must not throw, and
// numbering starts at 1.
TEST(scheme_store, 不存在的目录) {
  SchemeStore store(test_runtime::fresh_dir(QStringLiteral("schemes")) + QStringLiteral("/none"));
  EXPECT_TRUE(store.list_schemes().empty());
  EXPECT_EQ(store.clear_all_schemes(), 0);
  EXPECT_EQ(store.next_scheme_number(), 1);
}

TEST(scheme_store, 建立读取与排序) {
  SchemeStore store(test_runtime::fresh_dir(QStringLiteral("schemes")));
  // Four schemes share one creation time, so only the natural order of their names can separate
  // them: 1号, A号, 方案2, 方案10. Plain text order would put 方案10 before 方案2. The scheme without a time
  // comes last.
  BettingScheme a = named("方案10", "2026-01-01T00:00:00");
  BettingScheme b = named("方案2", "2026-01-01T00:00:00");
  BettingScheme c = named("无时间");
  BettingScheme d = named("1号", "2026-01-01T00:00:00");
  BettingScheme e = named("A号", "2026-01-01T00:00:00");
  for (BettingScheme* s : {&a, &b, &c, &d, &e}) store.create_scheme(*s);
  c.created_at.clear();
  // The listing reads files, so the time has to be cleared through the store as well; clearing the
  // local object changes nothing on disk.
  store.update_scheme(c.scheme_id, [](BettingScheme& scheme) { scheme.created_at.clear(); });
  EXPECT_EQ(names_of(store.list_schemes()),
            (QStringList{QStringLiteral("1号"), QStringLiteral("A号"), QStringLiteral("方案2"),
                         QStringLiteral("方案10"), QStringLiteral("无时间")}));
  EXPECT_EQ(a.scheme_id.size(), 32);
  EXPECT_EQ(a.created_at, QStringLiteral("2026-01-01T00:00:00"));
  EXPECT_EQ(a.updated_at.size(), 26);  // six digits of microseconds
  // Five schemes give 6. The number follows the count and not the names, or 方案10 would lead to 11.
  EXPECT_EQ(store.next_scheme_number(), 6);

  // a file round trip keeps everything, the decimal text included
  BettingScheme money = named("钱");
  // The trailing zero matters: 500.0 must come back as "500.0" and not "500", so the amount has to
  // travel as text and not as a floating point number.
  money.max_capital = Decimal::parse("500.0");
  money.betting_params = json{{"base_multiplier", 2}};
  store.create_scheme(money);
  const auto back = store.get_scheme(money.scheme_id);
  // Stops the test here when nothing was read, before the optional is dereferenced below.
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->to_dict(), money.to_dict());
  EXPECT_EQ(back->to_dict()["max_capital"], "500.0");
}

TEST(scheme_store, 时间戳递增) {
  QString previous;
  // A tight loop can ask twice within one tick of the clock, yet each stamp must be greater than
  // the one before. The comparison is on text, which works because the stamps sort as strings; the
  // first round compares with an empty string.
  for (int i = 0; i < 50; ++i) {
    const QString now = store_timestamp();
    EXPECT_GT(now, previous);
    previous = now;
  }
}

TEST(scheme_store, 自然排序不会失败) {
  // Runs of digits compare by value, so 2 comes before 10, and a name that is the start of another
  // comes first. Leading zeros do not count: a01 and a1 are equal. Digits sort before letters from
  // either side.
  EXPECT_LT(natural_compare(QStringLiteral("方案2"), QStringLiteral("方案10")), 0);
  EXPECT_LT(natural_compare(QStringLiteral("方案"), QStringLiteral("方案1")), 0);
  EXPECT_EQ(natural_compare(QStringLiteral("a01"), QStringLiteral("a1")), 0);
  EXPECT_LT(natural_compare(QStringLiteral("9"), QStringLiteral("x")), 0);
  EXPECT_GT(natural_compare(QStringLiteral("x"), QStringLiteral("9")), 0);
  // These digit runs are too long for a 64-bit integer, so the comparison must not depend on
  // converting them to one.
  EXPECT_LT(natural_compare(QStringLiteral("a99999999999999999999999"),
                            QStringLiteral("a100000000000000000000000")),
            0);
}

TEST(scheme_store, 损坏文件跳过) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("schemes"));
  SchemeStore store(dir);
  BettingScheme good = named("好");
  store.create_scheme(good);
  // Four kinds of damage: text that is no JSON, JSON that is no object, a content member that is
  // no object, and a field whose value cannot be read as a number. Reading must pass over each
  // without throwing.
  write_text(dir + QStringLiteral("/broken.json"), "{not json");
  write_text(dir + QStringLiteral("/array.json"), "[1, 2]");
  write_text(dir + QStringLiteral("/nocontent.json"), R"({"content": 3})");
  write_text(dir + QStringLiteral("/badnumber.json"), R"({"content": {"max_period": "abc"}})");
  EXPECT_EQ(store.list_schemes().size(), 1u);
  // Only the one readable scheme counts towards the next number, so the result is 2 and not 6.
  EXPECT_EQ(store.next_scheme_number(), 2);
  EXPECT_FALSE(store.get_scheme(QStringLiteral("broken")).has_value());
  EXPECT_FALSE(store.get_scheme(QStringLiteral("badnumber")).has_value());
  // Clearing goes by files and not by readable schemes: the good one and the four damaged ones
  // make 5.
  EXPECT_EQ(store.clear_all_schemes(), 5);
}

TEST(scheme_store, 更新复制删除与错误) {
  SchemeStore store(test_runtime::fresh_dir(QStringLiteral("schemes")));
  BettingScheme source = named("原方案");
  source.enabled = true;
  source.status = betting_scheme::SchemeStatus::Enabled;
  source.stop_loss = Decimal::parse("88.80");
  store.create_scheme(source);
  const QString before = store.get_scheme(source.scheme_id)->updated_at;
  // The callback tries to change the id along with the name. The store must keep the id it was
  // called with, or the scheme would move to another file and leave the old one behind.
  store.update_scheme(source.scheme_id, [](BettingScheme& scheme) {
    scheme.scheme_name = QStringLiteral("改名");
    scheme.scheme_id = QStringLiteral("其他编号");  // the id stays
    scheme.plan_period = 0;                         // read with the file's limits
  });
  const auto updated = store.get_scheme(source.scheme_id);
  EXPECT_EQ(updated->scheme_name, QStringLiteral("改名"));
  EXPECT_EQ(updated->scheme_id, source.scheme_id);
  EXPECT_FALSE(store.get_scheme(QStringLiteral("其他编号")).has_value());
  // The expected value comes from from_dict itself, so the test holds whatever limit applies to
  // plan_period.
  EXPECT_EQ(updated->plan_period, BettingScheme::from_dict(json{{"plan_period", 0}}).plan_period);
  // A text comparison; it holds even for two writes in quick succession because the stamps
  // strictly increase.
  EXPECT_GT(updated->updated_at, before);

  const QString copy_id =
      store.duplicate_scheme(source.scheme_id, QStringLiteral("副本")).scheme_id;
  const auto copy = store.get_scheme(copy_id);
  ASSERT_TRUE(copy.has_value());
  EXPECT_NE(copy_id, source.scheme_id);
  EXPECT_EQ(copy->scheme_name, QStringLiteral("副本"));
  // The source is enabled, but a copy starts disabled and unconfigured, so that duplicating a
  // scheme never starts a second one. The money settings are carried over, down to the last zero
  // of 88.80.
  EXPECT_FALSE(copy->enabled);
  EXPECT_EQ(copy->status, betting_scheme::SchemeStatus::Unconfigured);
  EXPECT_EQ(copy->stop_loss.to_string(), "88.80");
  EXPECT_FALSE(copy->created_at.isEmpty());

  try {
    // The callback is empty, so the missing id must be found before it would be called.
    // ADD_FAILURE marks the test failed when nothing is thrown.
    store.update_scheme(QStringLiteral("missing"), {});
    ADD_FAILURE();
  } catch (const SchemeStoreError& error) {
    EXPECT_EQ(error.消息(), QStringLiteral("方案 missing 不存在，无法更新。"));
  }
  try {
    store.duplicate_scheme(QStringLiteral("missing"), QStringLiteral("x"));
    ADD_FAILURE();
  } catch (const SchemeStoreError& error) {
    EXPECT_EQ(error.消息(), QStringLiteral("方案 missing 不存在，无法复制。"));
  }
  // The batch is not undone when one id fails: the existing scheme comes first and stays paused
  // although the call throws for the second id.
  EXPECT_THROW(store.batch_update_status({source.scheme_id, QStringLiteral("missing")},
                                         betting_scheme::SchemeStatus::Paused),
               SchemeStoreError);
  EXPECT_EQ(store.get_scheme(source.scheme_id)->status, betting_scheme::SchemeStatus::Paused);
  store.delete_scheme(copy_id);
  // Deleting an id that is already gone must pass quietly; an exception here would fail the test.
  store.delete_scheme(copy_id);
  EXPECT_FALSE(store.get_scheme(copy_id).has_value());
}

// A file's status word becomes the status where the file is read and goes
// back as it was: an old file's word, a word of another version (kept byte
// for byte, blanks included), a missing or empty one (read as "待配置", as
// ever). A change of another field keeps the word; which schemes a run takes
// follows the status.
TEST(scheme_store, 状态字读入后原样写回) {
  using betting_scheme::SchemeStatus;
  struct Case {
    const char* id;
    json stored;  // null: no "status" member
    SchemeStatus status;
    const char* written;
    bool taken;
  };
  // The leading blank makes " 已启用" an unknown word, since words are matched without trimming. The
  // number 7 is unknown too and comes back as the text "7".
  const Case cases[] = {{"unconfigured", "待配置", SchemeStatus::Unconfigured, "待配置", false},
                        {"saved", "已保存", SchemeStatus::Saved, "已保存", true},
                        {"enabled", "已启用", SchemeStatus::Enabled, "已启用", true},
                        {"paused", "已暂停", SchemeStatus::Paused, "已暂停", false},
                        {"foreign", "已归档", SchemeStatus::Unknown, "已归档", false},
                        {"blank", " 已启用", SchemeStatus::Unknown, " 已启用", false},
                        {"number", 7, SchemeStatus::Unknown, "7", false},
                        {"missing", nullptr, SchemeStatus::Unconfigured, "待配置", false},
                        {"empty", "", SchemeStatus::Unconfigured, "待配置", false}};
  const QString dir = test_runtime::fresh_dir(QStringLiteral("schemes"));
  SchemeStore store(dir);
  for (const Case& c : cases) {
    // Enabled is true in every file, so the difference in what taken_by_runs returns can only come
    // from the status.
    json content = {{"scheme_id", c.id}, {"scheme_name", c.id}, {"enabled", true}};
    if (!c.stored.is_null()) content["status"] = c.stored;
    const json file = {{"schema_version", 1}, {"scheme_id", c.id}, {"content", content}};
    write_text(store.file_path(QString::fromUtf8(c.id)), QByteArray::fromStdString(file.dump()));
  }
  // Reads the raw file and not the store, since a word changed on the way in would look right
  // through get_scheme.
  const auto stored_word = [&](const char* id) {
    QFile file(store.file_path(QString::fromUtf8(id)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return json::parse(file.readAll().toStdString())["content"]["status"];
  };
  for (const Case& c : cases) {
    const QString id = QString::fromUtf8(c.id);
    const auto read = store.get_scheme(id);
    ASSERT_TRUE(read.has_value()) << c.id;
    EXPECT_EQ(read->status, c.status) << c.id;
    EXPECT_EQ(read->status_word(), QString::fromUtf8(c.written)) << c.id;
    EXPECT_EQ(read->taken_by_runs(), c.taken) << c.id;
    // Only the name changes, but the whole file is written again; that is when a foreign word
    // could be lost.
    store.update_scheme(id, [](BettingScheme& scheme) { scheme.scheme_name += "改"; });
    EXPECT_EQ(stored_word(c.id), c.written) << c.id;
  }
  // A status set by a caller replaces a word of another version.
  store.batch_update_status({QStringLiteral("foreign")}, SchemeStatus::Paused);
  EXPECT_EQ(stored_word("foreign"), "已暂停");
  // Blank and number remain unknown once foreign has been paused; paused and foreign make up the
  // two in the next line.
  EXPECT_EQ(store.list_schemes(SchemeStatus::Unknown).size(), 2u);
  EXPECT_EQ(store.list_schemes(SchemeStatus::Paused).size(), 2u);
}

TEST(scheme_store, 导出与导入) {
  SchemeStore store(test_runtime::fresh_dir(QStringLiteral("schemes")));
  BettingScheme scheme = named("导出");
  store.create_scheme(scheme);
  // An id without a scheme is left out of the export and raises no error, so one entry remains of
  // two ids.
  const QString text = store.export_schemes({scheme.scheme_id, QStringLiteral("missing")});
  const auto exported = json::parse(text.toStdString());
  EXPECT_EQ(exported["schema_version"], 1);
  EXPECT_EQ(exported["schemes"].size(), 1u);

  const QStringList ids = store.import_schemes(QStringLiteral(
      R"({"schemes": [{"scheme_name": "进", "enabled": true, "status": "已启用"}, 5]})"));
  // The bare 5 in the list is skipped, so only the object yields an id. The imported scheme
  // arrives enabled in the text but is stored disabled and unconfigured.
  ASSERT_EQ(ids.size(), 1);
  const auto imported = store.get_scheme(ids[0]);
  EXPECT_FALSE(imported->enabled);
  EXPECT_EQ(imported->status, betting_scheme::SchemeStatus::Unconfigured);

  // Returns the text of the store's refusal, or an empty string when the import was accepted.
  const auto message = [&](const QString& input) {
    try {
      store.import_schemes(input);
    } catch (const SchemeStoreError& error) {
      return error.消息();
    }
    return QString();
  };
  // Only the start is compared, because the rest of the message depends on the parser's own
  // wording.
  EXPECT_TRUE(message(QStringLiteral("not json")).startsWith(QStringLiteral("导入数据格式错误：")));
  EXPECT_EQ(message(QStringLiteral("[1]")), QStringLiteral("导入数据格式不正确。"));
  EXPECT_EQ(message(QStringLiteral(R"({"schemes": 1})")),
            QStringLiteral("导入数据中没有方案列表。"));
}

}  // namespace
