/*
 * Exercises a file-backed store of betting strategies, along with the free functions that give it
 * content hashes and file names. The store cases work in a fresh directory, save through the
 * store, then look at the result through list_strategies, get_strategy or the files on disk. A
 * plain save creates version 1 and refuses a taken name, while a save with the last argument true
 * raises the version and leaves the replaced one as a snapshot under .versions. Several cases
 * plant files by hand to pin how the store treats documents it did not write.
 */
#include "数据模块/betting_strategy_store.h"

#include "common/时钟工具.h"
#include "support/test_runtime.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace betting_strategy_store;

// Gives the message of a BettingStrategyError, or an empty string when the action goes through, so
// a case that expects a text also fails if nothing was refused. Other exception types pass through
// to gtest.
QString refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const BettingStrategyError& error) {
    return error.消息();
  }
  return {};
}

// Builds a valid table that callers then spoil in one field. A hit goes back to round 1, a miss
// moves on one round, and std::min keeps the last round on itself: rules(3) has miss jumps 2, 3,
// 3. Round 1 has multiplier 0, a legal value in this kind of table.
json rules(int count) {
  json table = json::array();
  for (int i = 1; i <= count; ++i) {
    table.push_back({{"round_no", i},
                     {"multiplier", i == 1 ? 0 : i},
                     {"hit_jump", 1},
                     {"miss_jump", std::min(i + 1, count)}});
  }
  return table;
}

TEST(betting_strategy_store, 规范哈希) {
  const json content = {{"multipliers", {1, 2, 4}}};
  EXPECT_EQ(canonical_text(content), QStringLiteral(R"({"multipliers":[1,2,4]})"));
  // The hash is lower-case hex SHA-256 over the canonical text, so any change in spacing or key
  // order of that text would give stored content a different hash.
  EXPECT_EQ(content_hash(content),
            QString::fromLatin1(
                QCryptographicHash::hash(R"({"multipliers":[1,2,4]})", QCryptographicHash::Sha256)
                    .toHex()));
  // Keys come out sorted although "b" is given first. Chinese text stays as UTF-8, and only the
  // control characters are escaped.
  EXPECT_EQ(canonical_text(json{{"b", "中\n\x01"}, {"a", 1}}),
            QString::fromUtf8("{\"a\":1,\"b\":\"中\\n\\u0001\"}"));
}

TEST(betting_strategy_store, 文件名) {
  // A run of forbidden characters shrinks to one underscore and the dots at the end are dropped. A
  // name of nothing but dots leaves nothing over, so the next check gets the fallback name.
  EXPECT_EQ(safe_file_name(QStringLiteral("<>:..")), QStringLiteral("_"));
  EXPECT_EQ(safe_file_name(QStringLiteral("...")), QStringLiteral("未命名策略"));
  EXPECT_EQ(safe_file_name(QStringLiteral("a??b")), QStringLiteral("a_b"));
  const QString long_name = QString(100, QChar(0x7a33));  // 稳, one UTF-16 unit, three UTF-8 bytes
  EXPECT_EQ(safe_file_name(long_name).size(), 80);
  // The limit of 80 counts code points. These 90 characters take 180 UTF-16 units, so a cut at 80
  // units would leave only 40 of them.
  const QString wide = QString::fromStdU32String(std::u32string(90, U'\U0001F600'));
  EXPECT_EQ(safe_file_name(wide).toUcs4().size(), 80);
}

TEST(betting_strategy_store, 保存覆盖与版本) {
  const QString root = test_runtime::fresh_dir(QStringLiteral("strategies"));
  BettingStrategyStore store(root);
  // The name is trimmed before use: both the stored name and the file name lack the outer spaces.
  const auto first = store.save_regular_strategy(QStringLiteral(" 稳健 "), json{1, 2, 4});
  EXPECT_EQ(first.strategy_name, QStringLiteral("稳健"));
  EXPECT_EQ(QFileInfo(first.file_path).fileName(), QStringLiteral("稳健.json"));
  EXPECT_EQ(QFileInfo(first.file_path).dir().dirName(), QStringLiteral("普通倍投"));
  EXPECT_TRUE(store.strategy_exists(QStringLiteral("稳健"), REGULAR_STRATEGY_TYPE));
  // Braces around a single value build a one-element array, so json{1} is a valid sequence of one
  // multiplier and the refusal comes from the name alone.
  EXPECT_EQ(refusal([&] { store.save_regular_strategy(QStringLiteral("稳健"), json{1}); }),
            QStringLiteral("已存在同名普通倍投策略。"));
  EXPECT_THROW(store.save_regular_strategy(QStringLiteral("稳健"), json{1}),
               StrategyAlreadyExistsError);

  const json v1 = store.list_strategies().front();
  EXPECT_EQ(v1["version"], 1);
  const std::string id = v1["strategy_id"];
  // Two overwrites follow the first save, so {1, 2, 4} is version 1, {1, 3} is version 2 and {1,
  // 3, 9} is version 3.
  store.save_regular_strategy(QStringLiteral("稳健"), json{1, 3}, true);
  store.save_regular_strategy(QStringLiteral("稳健"), json{1, 3, 9}, true);
  // Snapshots are filed by strategy type and id, not by name. Only replaced versions are expected
  // here, since version 3 is the current file.
  const QString versions =
      root + QStringLiteral("/.versions/regular_multiplier_sequence/") + QString::fromStdString(id);
  EXPECT_TRUE(QFileInfo::exists(versions + QStringLiteral("/v1.json")));
  EXPECT_TRUE(QFileInfo::exists(versions + QStringLiteral("/v2.json")));
  const json current = store.list_strategies().front();
  EXPECT_EQ(current["version"], 3);
  // Overwriting keeps the identity: the id and the creation time must survive, or references to
  // older versions would lose their strategy.
  EXPECT_EQ(current["strategy_id"], id);
  EXPECT_EQ(current["created_at"], v1["created_at"]);

  const auto old = store.get_strategy(QString::fromStdString(id), 1);
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ((*old)["version"], 1);
  EXPECT_EQ((*old)["content"]["multipliers"], json({1, 2, 4}));
  // Version 0 means that no version is asked for, so the hash alone picks the snapshot. The
  // upper-case form must match too, although content_hash gives lower case.
  const auto by_hash = store.get_strategy(QString::fromStdString(id), 0,
                                          content_hash(json{{"multipliers", {1, 3}}}).toUpper());
  ASSERT_TRUE(by_hash.has_value());
  EXPECT_EQ((*by_hash)["version"], 2);
  // A hash that matches no version gives nothing; the lookup does not fall back to the current
  // version.
  EXPECT_FALSE(store.get_strategy(QString::fromStdString(id), 0, QStringLiteral("00")).has_value());
  // When both are given, both must hold. Version 2 exists and so does this hash, but the hash
  // belongs to version 1.
  EXPECT_FALSE(store
                   .get_strategy(QString::fromStdString(id), 2,
                                 content_hash(json{{"multipliers", {1, 2, 4}}}))
                   .has_value());
  EXPECT_EQ((*store.get_strategy(QString::fromStdString(id)))["version"], 3);
  EXPECT_FALSE(store.get_strategy(QStringLiteral("  ")).has_value());
}

TEST(betting_strategy_store, 保存时刻取自时钟且改版保留创建时刻) {
  const QString root = test_runtime::fresh_dir(QStringLiteral("strategies"));
  BettingStrategyStore store(root);
  QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
  // The clock reads now by reference at each call, so changing the variable moves the store's
  // time. The object has to stay alive across both saves.
  const 时钟::测试时钟 clock([&] { return now; });
  store.save_regular_strategy(QStringLiteral("稳健"), json{1, 2});
  // Adding 61 seconds to 05:06:07.890 gives 05:07:08.890. The expected texts end in :07 and :08,
  // so the milliseconds are cut off, not rounded.
  now = now.addSecs(61);
  store.save_regular_strategy(QStringLiteral("稳健"), json{1, 3}, true);
  const json current = store.list_strategies().front();
  EXPECT_EQ(current["created_at"], "2026-03-04T05:06:07");
  EXPECT_EQ(current["updated_at"], "2026-03-04T05:07:08");
}

TEST(betting_strategy_store, 旧格式无版本号) {
  const QString root = test_runtime::fresh_dir(QStringLiteral("strategies"));
  QDir().mkpath(root + QStringLiteral("/普通倍投"));
  QFile file(root + QStringLiteral("/普通倍投/老.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // This document has neither a version nor a content hash, and it still has to load.
  file.write(R"({"strategy_id": "abc", "strategy_name": "老", "content": {"multipliers": [1]}})");
  file.close();
  BettingStrategyStore store(root);
  // A missing version reads as 1, which is why the overwrite below produces version 2 and a
  // v1.json snapshot.
  EXPECT_EQ((*store.get_strategy(QStringLiteral("abc")))["version"], 1);
  store.save_regular_strategy(QStringLiteral("老"), json{2}, true);
  // "abc" is not of the store's own form: the saved file gets a new id, and
  // the old version's snapshot lies under it.
  QFile saved(root + QStringLiteral("/普通倍投/老.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string id = json::parse(saved.readAll().toStdString())["strategy_id"];
  EXPECT_EQ(id.size(), 32U);
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/.versions/regular_multiplier_sequence/") +
                                QString::fromStdString(id) + QStringLiteral("/v1.json")));
  EXPECT_EQ((*store.get_strategy(QString::fromStdString(id)))["version"], 2);
  // Once the file is saved under its new id, the old id finds nothing.
  EXPECT_FALSE(store.get_strategy(QStringLiteral("abc")).has_value());
}

TEST(betting_strategy_store, 外来编号不能把版本写到库外) {
  const QString base = test_runtime::fresh_dir(QStringLiteral("strategies_escape"));
  // The store sits several levels below base so that an escaping path still lands inside the
  // walked tree. From .versions/regular_multiplier_sequence, "../../../x" climbs to the folder c
  // and would create x right beside the store.
  const QString root = base + QStringLiteral("/a/b/c/store");
  QDir().mkpath(root + QStringLiteral("/普通倍投"));
  QFile file(root + QStringLiteral("/普通倍投/外.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"strategy_id": "../../../x", "version": 1, "strategy_name": "外",
                 "content": {"multipliers": [1]}})");
  file.close();
  BettingStrategyStore store(root);
  store.save_regular_strategy(QStringLiteral("外"), json{3}, true);
  // Nothing beside the store: every file written lies inside it.
  QDirIterator all(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  // The walk needs QDir::Hidden, because on Unix the dot folder .versions would otherwise be left
  // out and its files never checked.
  while (all.hasNext()) {
    const QString path = all.next();
    EXPECT_TRUE(path.startsWith(root + QLatin1Char('/'))) << path.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/.versions/x")));
  // An id from a scheme never names a folder outside either.
  EXPECT_FALSE(store.get_strategy(QStringLiteral("../../../x")).has_value());
  EXPECT_FALSE(store.get_strategy(QStringLiteral("../普通倍投")).has_value());
}

TEST(betting_strategy_store, 拒绝的内容) {
  BettingStrategyStore store(test_runtime::fresh_dir(QStringLiteral("strategies")));
  const QString name = QStringLiteral("表");
  // Each case pairs a save with its exact message. The lambdas hold store and name by reference
  // and run only in the loop below.
  struct Case {
    std::function<void()> save;
    QString message;
  };
  const Case cases[] = {
      {[&] { store.save_regular_strategy(QStringLiteral("  "), json{1}); },
       QStringLiteral("策略名称不能为空。")},
      {[&] { store.save_regular_strategy(name, json::array()); },
       QStringLiteral("普通倍投没有可保存的倍数序列。")},
      {[&] {
         store.save_regular_strategy(name, json{1, "x"});
       },
       QStringLiteral("第 2 期倍数不是整数。")},
      {[&] {
         store.save_regular_strategy(name, json{1, 0});
       },
       QStringLiteral("第 2 期倍数必须大于 0。")},
      {[&] { store.save_advanced_strategy(name, rules(501)); },
       QStringLiteral("高级倍投最多支持 500 局，当前共有 501 局。")},
      {[&] { store.save_advanced_strategy(name, json::array()); },
       QStringLiteral("高级倍投没有可保存的规则表。")},
      {[&] {
         // With three rounds the legal targets are 1 to 3, so 4 is the first value past the end.
         json table = rules(3);
         table[2]["miss_jump"] = 4;
         store.save_advanced_strategy(name, table);
       },
       QStringLiteral("第 3 局挂后跳转超出 1-3 范围。")},
      {[&] {
         // Round numbers must follow the row order without gaps, so the second row may only carry
         // 2.
         json table = rules(3);
         table[1]["round_no"] = 5;
         store.save_advanced_strategy(name, table);
       },
       QStringLiteral("第 2 行局号应为 2。")},
      {[&] {
         // Zero is allowed here, unlike in a regular sequence, which makes -1 the nearest refused
         // value.
         json table = rules(3);
         table[1]["multiplier"] = -1;
         store.save_advanced_strategy(name, table);
       },
       QStringLiteral("第 2 局倍数不能小于 0；0 表示观望不下注。")},
      {[&] {
         store.save_advanced_strategy(name, json{{{"round_no", 1}}});
       },
       QStringLiteral("第 1 局规则字段无法识别。")},
      {[&] { store.save_push_strategy(name, json::array()); },
       QStringLiteral("推波倍投没有可保存的执行表。")},
      {[&] {
         store.save_push_strategy(
             name, json{{{"sequence", 1}, {"wave", 0}, {"wave_period", 1}, {"multiplier", 1}}});
       },
       QStringLiteral("第 1 行波数必须大于 0。")},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.save), c.message);
  // Not even a folder for the strategy type may appear, so a refusal has to come before the store
  // creates directories.
  EXPECT_TRUE(QDir(store.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
      << "nothing written by a refusal";

  const auto advanced = store.save_advanced_strategy(name, rules(3));
  EXPECT_EQ(advanced.content["rules"][0]["multiplier"], 0);
  // Optional source fields are tolerant where required ones are strict: a blank execution mode, a
  // zero and a text that is no number are dropped from the row, and the save goes through.
  const auto push = store.save_push_strategy(name, json{{{"sequence", 1},
                                                         {"wave", 1},
                                                         {"wave_period", 1},
                                                         {"multiplier", 3},
                                                         {"execution_mode", " "},
                                                         {"source_stake_name", "2角"},
                                                         {"source_integer_multiplier", 0}},
                                                        {{"sequence", 2},
                                                         {"wave", 1},
                                                         {"wave_period", 2},
                                                         {"multiplier", 5},
                                                         {"source_integer_multiplier", "abc"}}});
  // The multiplier list is derived from the rows, in row order.
  EXPECT_EQ(push.content["multipliers"], json({3, 5}));
  EXPECT_FALSE(push.content["rows"][0].contains("execution_mode"));
  EXPECT_FALSE(push.content["rows"][0].contains("source_integer_multiplier"));
  EXPECT_EQ(push.content["rows"][0]["source_stake_name"], "2角");
  EXPECT_FALSE(push.content["rows"][1].contains("source_integer_multiplier"));
  // Both saves used the same name. Names need to be unique only within one strategy type, so two
  // entries are listed.
  EXPECT_EQ(store.list_strategies().size(), 2u);
}

TEST(betting_strategy_store, 损坏文件跳过) {
  const QString root = test_runtime::fresh_dir(QStringLiteral("strategies"));
  BettingStrategyStore store(root);
  store.save_regular_strategy(QStringLiteral("好"), json{1});
  QFile file(root + QStringLiteral("/普通倍投/坏.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Text that cannot be parsed must not make the whole listing fail; the good strategy is still
  // returned.
  file.write("[oops");
  file.close();
  EXPECT_EQ(store.list_strategies().size(), 1u);
}

// Saved tables are kept parsed while their file's time and size hold: a file
// rewritten outside the store is read again whichever of the two moved.
TEST(betting_strategy_store, 库外改写的文件按时间或大小再读) {
  const QString root = test_runtime::fresh_dir(QStringLiteral("strategies"));
  BettingStrategyStore store(root);
  const auto saved = store.save_regular_strategy(QStringLiteral("稳"), json{1, 2, 4});
  const std::string id = store.list_strategies().front()["strategy_id"];
  // Reads go through the one store object, since a new store would have no parsed table to reuse
  // and would prove nothing.
  const auto multipliers = [&] {
    const auto found = store.get_strategy(QString::fromStdString(id));
    return found ? (*found)["content"]["multipliers"] : json();
  };
  ASSERT_EQ(multipliers(), json({1, 2, 4}));
  // Changes the file as an outside program would, with a content hash that matches the new
  // content. A failed ASSERT leaves only this lambda, and the test then goes on to its next check.
  const auto rewrite = [&](const json& values, const QDateTime& time) {
    QFile file(saved.file_path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    json document = json::parse(file.readAll().toStdString());
    document["content"]["multipliers"] = values;
    document["content_hash"] = content_hash(document["content"]).toStdString();
    const std::string text = document.dump(2);
    // The old text has to go first, or a shorter new text would leave its tail behind.
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())),
              static_cast<qint64>(text.size()));
    file.close();
    // The time is set through a second handle after the first is closed, because flushing the
    // written data would move the modification time again.
    QFile touched(saved.file_path);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(time, QFileDevice::FileModificationTime));
  };
  const QDateTime written = QFileInfo(saved.file_path).fileTime(QFileDevice::FileModificationTime);
  // Same size, later time.
  rewrite(json{1, 2, 5}, written.addSecs(5));
  EXPECT_EQ(multipliers(), json({1, 2, 5}));
  // Other size, the same time as the read before.
  rewrite(json{1, 2, 50}, written.addSecs(5));
  // Going from 5 to 50 adds one character while the time stays at five seconds after the save, so
  // only the size can reveal this change.
  EXPECT_EQ(multipliers(), json({1, 2, 50}));
}

}  // namespace
