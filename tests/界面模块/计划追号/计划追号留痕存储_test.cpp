/*
 * Tests how trace entries are kept as a JSON array on disk, newest first and capped at 120, and
 * how a background writer feeds such a file. Each test works on a path in a directory from
 * fresh_dir, builds its input from one fixed plan, and judges the result by reading the file back
 * and parsing it rather than by asking the store. The store tests keep one store object alive
 * across several writes, because what it does next depends on whether the file is still the one it
 * last wrote.
 */
#include "界面模块/计划追号/计划追号留痕存储.h"
#include "common/json_file.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

namespace 计划追号留痕存储_test {

// A file that can't be opened yields "<missing>", which is not JSON, so it can't be mistaken for
// an empty file and parsing it fails.
QByteArray 读(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Changes the file behind the store's back. The bytes are flushed when the local QFile is
// destroyed, so the store sees them once this returns. A failed ASSERT leaves only this helper,
// not the calling test.
void 写(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The cycle of 3 is what gives an entry its three tracking rounds, which the first test counts.
标准计划单 计划(const QString& id = QStringLiteral("JH-1")) {
  标准计划单 plan;
  plan.计划编号 = id;
  plan.彩种代码 = QStringLiteral("demo");
  plan.模板编号 = QStringLiteral("直选大底");
  plan.推荐号码列表 = {QStringLiteral("345"), QStringLiteral("123")};
  plan.推荐号码文本 = QStringLiteral("345 123");
  plan.计划周期 = 3;
  return plan;
}

// The time is fixed so that its serialized form, 2026-06-18T09:05:07, can be matched byte for
// byte; the single-digit hour, minute and second show the zero padding.
计划追号留痕存储::条目 条目(const QString& event) {
  计划追号留痕存储::条目 entry;
  entry.事件 = event;
  entry.记录时间 = QDateTime(QDate(2026, 6, 18), QTime(9, 5, 7));
  entry.计划单 = 计划();
  entry.追号轮次列表 = 生成追号轮次(entry.计划单, QStringLiteral("demo"));
  return entry;
}

TEST(计划追号留痕存储, 新条目在前只留一百二十条且紧凑保留中文) {
  const QString path = test_runtime::fresh_dir("trace_keep") + "/计划追号_自动留痕.json";
  计划追号留痕存储 store(path);
  // One write more than the cap: events "0" to "120" go in, "0" drops off, and "1" is left as the
  // oldest.
  for (int i = 0; i < 121; ++i) ASSERT_TRUE(store.写入(条目(QString::number(i))));
  const QByteArray text = 读(path);
  EXPECT_FALSE(text.contains(", ")) << "compact";
  EXPECT_TRUE(text.contains("\"事件\":\"120\",\"记录时间\":\"2026-06-18T09:05:07\",\"计划单\":"));
  const auto list = json_file::parse(text);
  ASSERT_TRUE(list && list->is_array());
  EXPECT_EQ(list->size(), 120U);
  EXPECT_EQ((*list)[0]["事件"], "120");
  EXPECT_EQ(list->back()["事件"], "1");
  EXPECT_EQ((*list)[0]["追号轮次列表"].size(), 3U);
}

// Entries that queued up behind a running write go out in one replacement:
// newest first, the 120 cap counted over the batch and the kept entries,
// whether the kept ones are carried over as bytes or read again.
TEST(计划追号留痕存储, 一次写入多条按到达顺序新条目在前) {
  struct 用例 {
    int 已有;
    int 本批;
    bool 别处改过;
  };
  // With 118 kept and 3 new, the file holds 新2, 新1, 新0, then 旧117 down to 旧1; only 旧0 is lost.
  // With 125 new, the batch alone fills the cap: 新124 down to 新5 stay, and no old entry does.
  for (const 用例 c : {用例{0, 3, false}, 用例{118, 3, false}, 用例{118, 3, true},
                       用例{5, 125, false}, 用例{2, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.已有 << "+" << c.本批 << (c.别处改过 ? " outside" : ""));
    const QString path = test_runtime::fresh_dir("trace_batch") + "/计划追号_自动留痕.json";
    计划追号留痕存储 store(path);
    for (int i = 0; i < c.已有; ++i) ASSERT_TRUE(store.写入(条目("旧" + QString::number(i))));
    // A trailing space leaves the JSON valid with the same entries but makes the file differ from
    // what the store wrote.
    if (c.别处改过) 写(path, 读(path) + " ");
    std::vector<std::shared_ptr<const 计划追号留痕存储::条目>> batch;
    for (int i = 0; i < c.本批; ++i) {
      batch.push_back(std::make_shared<计划追号留痕存储::条目>(条目("新" + QString::number(i))));
    }
    ASSERT_TRUE(store.写入(batch));
    const auto list = json_file::parse(读(path));
    ASSERT_TRUE(list && list->is_array());
    std::vector<std::string> expected;
    for (int i = c.本批 - 1; i >= 0 && expected.size() < 120; --i) {
      expected.push_back("新" + std::to_string(i));
    }
    for (int i = c.已有 - 1; i >= 0 && expected.size() < 120; --i) {
      expected.push_back("旧" + std::to_string(i));
    }
    std::vector<std::string> events;
    for (const auto& item : *list) events.push_back(item["事件"].get<std::string>());
    EXPECT_EQ(events, expected);
    // The next single write still carries the batch over intact.
    ASSERT_TRUE(store.写入(条目("再")));
    const auto again = json_file::parse(读(path));
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[0]["事件"], "再");
    // Three entries become four, while a full file stays at 120.
    EXPECT_EQ(again->size(), std::min<std::size_t>(120, expected.size() + 1));
    if (!expected.empty()) {
      EXPECT_EQ((*again)[1]["事件"], expected.front());
    }
  }
}

// The entries this store wrote are carried over as bytes; a file changed
// by someone else in between is read again, whatever its length.
TEST(计划追号留痕存储, 别处改过的文件重新读取) {
  const QString path = test_runtime::fresh_dir("trace_outside") + "/计划追号_自动留痕.json";
  计划追号留痕存储 store(path);
  ASSERT_TRUE(store.写入(条目("甲")));
  ASSERT_TRUE(store.写入(条目("乙")));
  struct 用例 {
    QByteArray 别处写入;  // empty: an empty array as long as the file it replaces
    std::vector<std::string> 期望事件;
  };
  const 用例 cases[] = {
      {"[{\"事件\":\"外\"}]", {"丙", "外"}},
      {"[]", {"丙"}},
      {QByteArray(), {"丙"}},
  };
  for (const auto& c : cases) {
    // Two brackets around size - 2 spaces make an empty array of exactly the old length, so the
    // length alone can't reveal the change.
    const QByteArray same_length = QByteArray(读(path).size() - 2, ' ').prepend('[').append(']');
    写(path, c.别处写入.isEmpty() ? same_length : c.别处写入);
    {
      // Another writer's time, whatever the clock's granularity.
      QFile file(path);
      // ReadWrite opens the file without truncating it, so only the modification time changes.
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                   QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(store.写入(条目("丙")));
    const auto list = json_file::parse(读(path));
    ASSERT_TRUE(list && list->is_array());
    std::vector<std::string> events;
    for (const auto& item : *list) events.push_back(item["事件"].get<std::string>());
    EXPECT_EQ(events, c.期望事件) << c.别处写入.left(40).toStdString();
    ASSERT_TRUE(store.写入(条目("丁")));
    const auto again = json_file::parse(读(path));
    ASSERT_TRUE(again && again->size() == c.期望事件.size() + 1);
    EXPECT_EQ((*again)[0]["事件"], "丁");
    EXPECT_EQ((*again)[1]["事件"], "丙");
  }
}

TEST(计划追号留痕存储, 损坏文件只备份一次其他JSON值直接替换) {
  const QString dir = test_runtime::fresh_dir("trace_corrupt");
  const QString path = dir + "/计划追号_自动留痕.json";
  计划追号留痕存储 store(path);
  struct 用例 {
    QByteArray 原文;
    QByteArray 期望备份;
  };
  // The cases run in order on one path and share its .corrupt file. The third is valid JSON but
  // not an array: it is replaced without a backup, so the copy from the first case is still there.
  const 用例 cases[] = {{"not json {", "not json {"},
                        {"second broken", "not json {"},  // the first copy survives
                        {"{\"a\":1}", "not json {"}};
  for (const auto& c : cases) {
    写(path, c.原文);
    ASSERT_TRUE(store.写入(条目("本轮命中")));
    const auto list = json_file::parse(读(path));
    ASSERT_TRUE(list && list->is_array()) << c.原文.toStdString();
    EXPECT_EQ(list->size(), 1U);
    EXPECT_EQ(读(path + ".corrupt"), c.期望备份);
  }
}

TEST(计划追号留痕存储, 写入替换整个文件而不是原地改写) {
  const QString dir = test_runtime::fresh_dir("trace_atomic");
  const QString path = dir + "/计划追号_自动留痕.json";
  计划追号留痕存储 store(path);
  ASSERT_TRUE(store.写入(条目("自动生成计划")));
  const QByteArray before = 读(path);
  // A second name of the old file keeps the old text only when the writer
  // replaced the file instead of rewriting it in place.
  const QString link = dir + "/link.json";
  // A hard link keeps pointing at the old file's data after the path is given a new file.
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
  ASSERT_TRUE(store.写入(条目("本轮命中")));
  EXPECT_EQ(读(link), before);
  EXPECT_NE(读(path), before);
}

TEST(计划追号留痕写入器, 后台按顺序写入关闭后丢弃且无计划不写) {
  const QString path = test_runtime::fresh_dir("trace_writer") + "/计划追号_自动留痕.json";
  计划追号留痕写入器 writer(path);
  const auto plan = 计划();
  writer.写入(QStringLiteral("自动生成计划"), nullptr, {});
  // The surrounding spaces are expected to be gone from the stored event.
  writer.写入(QStringLiteral(" 自动生成计划 "), &plan, {});
  writer.写入(QStringLiteral("本轮命中"), &plan, {});
  // Writing happens in the background, so the file is polled for up to ten seconds; until it
  // exists, the parse fails and the wait goes on.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto list = json_file::parse(读(path));
        return list && list->size() == 2U;
      },
      10000));
  const auto list = *json_file::parse(读(path));
  EXPECT_EQ(list[0]["事件"], "本轮命中");
  EXPECT_EQ(list[1]["事件"], "自动生成计划");
  EXPECT_EQ(list[1]["计划单"]["计划编号"], "JH-1");
  writer.关闭();
  writer.写入(QStringLiteral("周期结束未中"), &plan, {});
  EXPECT_EQ(json_file::parse(读(path))->size(), 2U);
}

}  // namespace 计划追号留痕存储_test
