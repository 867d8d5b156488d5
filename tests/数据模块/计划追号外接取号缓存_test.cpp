/*
 * Drives the cache that leaves a number text and a JSON structure on disk for an outside reader.
 * Content is built first and handed to 写入, which compares it with what the cache object last
 * remembered and touches just the halves that differ. The background route splits that step in
 * three: register a request, execute it, report completion; there a reported success is what
 * updates the memory. The tests that write use fresh folders and read the files back.
 */
#include "数据模块/计划追号外接取号缓存.h"
#include "common/json_file.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

namespace 计划追号外接取号缓存_test {

// The marker tells a file that cannot be opened from one that is empty; the text file for no plan
// must exist with no bytes.
QByteArray 读(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void 写(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The plan's own list, 345 then 123, is what the content falls back to when a test passes no
// numbers.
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

TEST(计划追号外接取号缓存, 首次写两个文件之后只写变化的文件) {
  const QString dir = test_runtime::fresh_dir("external_cache");
  计划追号外接取号缓存 cache(dir);
  写(cache.文本路径(), "111 222");  // left by an earlier run
  // A new cache object remembers nothing, so the leftover text is replaced even though the new
  // text is empty.
  EXPECT_EQ(cache.写入(无计划外接取号内容()), 计划追号外接取号缓存::写入结果::已写入);
  EXPECT_EQ(读(cache.文本路径()), QByteArray());
  EXPECT_EQ(读(cache.结构路径()), QByteArray("{\"状态\":\"无计划\"}"));

  const auto plan = 计划();
  const auto running = 生成外接取号内容(plan, {"345", "123"}, {{"计划状态", "运行中"}});
  EXPECT_EQ(cache.写入(running), 计划追号外接取号缓存::写入结果::已写入);
  EXPECT_EQ(读(cache.文本路径()), QByteArray("345 123"));
  EXPECT_EQ(cache.写入(running), 计划追号外接取号缓存::写入结果::无变化);

  QFile::remove(cache.文本路径());  // unchanged numbers: the text file is not written again
  const auto hit = 生成外接取号内容(plan, {"345", "123"}, {{"计划状态", "本轮命中"}});
  EXPECT_EQ(cache.写入(hit), 计划追号外接取号缓存::写入结果::已写入);
  EXPECT_FALSE(QFile::exists(cache.文本路径()));
  const QByteArray structure = 读(cache.结构路径());
  EXPECT_TRUE(structure.startsWith("{\"计划状态\":\"本轮命中\",\"外接取号文本摘要\":\""))
      << structure.toStdString();
  EXPECT_TRUE(外接取号内容成对("345 123", structure));
}

// The pair on disk tells a reader whether its two halves belong together.
TEST(计划追号外接取号缓存, 结构数据以摘要认出它的号码文本) {
  const auto a = 生成外接取号内容(计划("JH-1"), {"345", "123"}, {{"计划编号", "JH-1"}});
  const auto b = 生成外接取号内容(计划("JH-2"), {"678"}, {{"计划编号", "JH-2"}});
  // One empty string is a given list and yields empty text, whereas an empty list takes the plan's
  // numbers.
  const auto empty = 生成外接取号内容(计划("JH-3"), {""}, {{"计划编号", "JH-3"}});
  const auto none = 无计划外接取号内容();
  EXPECT_EQ(none.结构, QByteArray("{\"状态\":\"无计划\"}"));
  struct 情形 {
    QByteArray text;
    QByteArray structure;
    bool paired;
  };
  const 情形 cases[] = {
      {a.文本, a.结构, true},
      {b.文本, b.结构, true},
      {a.文本, b.结构, false},
      {b.文本, a.结构, false},
      {none.文本, none.结构, true},
      {a.文本, none.结构, false},
      {none.文本, a.结构, false},
      {empty.文本, empty.结构, true},
      {none.文本, empty.结构, true},  // the same empty text either way
      {a.文本, "{\"计划编号\":\"JH-1\"}", false},
      {a.文本, "not json", false},
      {a.文本, QByteArray(), false},
  };
  for (const 情形& c : cases) {
    EXPECT_EQ(外接取号内容成对(c.text, c.structure), c.paired)
        << c.text.toStdString() << " | " << c.structure.toStdString();
  }
  // A digest the page itself handed in is replaced, never trusted.
  const auto forged = 生成外接取号内容(计划(), {"1"}, {{"外接取号文本摘要", "00"}, {"v", 1}});
  EXPECT_TRUE(外接取号内容成对("1", forged.结构));
}

TEST(计划追号外接取号缓存, 写入失败不记住内容下次重试) {
  const QString root = test_runtime::fresh_dir("external_cache_fail");
  const QString folder = root + "/cache";
  写(folder, "a file where the folder should be");
  计划追号外接取号缓存 cache(folder);
  const auto content = 生成外接取号内容(计划(), {}, {{"计划编号", "JH-1"}});
  QString error;
  EXPECT_EQ(cache.写入(content, &error), 计划追号外接取号缓存::写入结果::失败);
  EXPECT_FALSE(error.isEmpty());
  // Removing the blocking file lets the same cache object create the folder; had the failed call
  // remembered the content, the next one would answer 无变化.
  QFile::remove(folder);
  EXPECT_EQ(cache.写入(content), 计划追号外接取号缓存::写入结果::已写入);
  EXPECT_EQ(读(cache.文本路径()), QByteArray("345 123"));
}

TEST(计划追号外接取号缓存, 后台写入只有最新请求落盘且成功后才记住) {
  const QString dir = test_runtime::fresh_dir("external_cache_bg");
  计划追号外接取号缓存 cache(dir);
  const auto old_content = 生成外接取号内容(计划(), {"1"}, {{"v", 1}});
  const auto new_content = 生成外接取号内容(计划(), {"2"}, {{"v", 2}});
  // Registering again makes the earlier ticket stale, so the order of these two calls decides
  // which one may write.
  const auto stale = cache.登记后台写入();
  const auto latest = cache.登记后台写入();
  EXPECT_FALSE(cache.执行后台写入(stale, old_content));
  EXPECT_FALSE(QFile::exists(cache.文本路径()));
  EXPECT_TRUE(cache.执行后台写入(latest, new_content));
  EXPECT_EQ(读(cache.文本路径()), QByteArray("2"));
  cache.后台写入完成(old_content, false);  // a failed write is not remembered
  // The background run put the same bytes on disk, but no success was reported, so the memory is
  // still empty and 写入 writes again.
  EXPECT_EQ(cache.写入(new_content), 计划追号外接取号缓存::写入结果::已写入);
  cache.后台写入完成(new_content, true);
  EXPECT_EQ(cache.写入(new_content), 计划追号外接取号缓存::写入结果::无变化);
}

}  // namespace 计划追号外接取号缓存_test
