/*
 * Runs a SQLite statement wrapper against a real database file and compares what SELECT returns
 * with what was bound. Each test starts from its own directory and an empty table, then drives one
 * prepared insert through reset, bind and run. Reading back goes through a second statement,
 * stepped in key order.
 */
#include "网络数据平台/sqlite_db.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using sqlite::Connection;
using sqlite::Statement;

class 绑定测试 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    connection.emplace(dir.filePath(QStringLiteral("bind.sqlite3")));
    connection->exec("CREATE TABLE t (k INTEGER PRIMARY KEY, a TEXT, b TEXT)");
  }

  // Declared before the connection so that it is destroyed after it; the directory must outlive
  // the open database file.
  QTemporaryDir dir;
  std::optional<Connection> connection;
};

// Texts reach the file as the UTF-8 QString::toUtf8() makes, lone surrogates
// and all, whatever was bound to the statement before.
TEST_F(绑定测试, 文本按toUtf8的字节写入且复用缓冲不串值) {
  const QString lone_high = QString(QChar(0xD83D)) + QStringLiteral("尾");
  const QString lone_low = QStringLiteral("头") + QString(QChar(0xDE00));
  const QString cases[] = {QString(),
                           QStringLiteral(""),
                           QStringLiteral("trx_ffc"),
                           QStringLiteral("中央数据服务"),
                           QStringLiteral("😀表情"),
                           lone_high,
                           lone_low,
                           QString(QChar(0xD800)),
                           QString(5000, QChar(u'长')),
                           QStringLiteral("x")};
  Statement& insert = connection->prepare("INSERT INTO t (k, a, b) VALUES (?1, ?2, ?3)");
  int k = 0;
  for (const QString& text : cases) {
    insert.reset();
    // The null first case goes into b right after each text goes into a, so bytes left over from
    // parameter 2 would show up in b.
    insert.bind(1, ++k).bind(2, text).bind(3, cases[0]);
    insert.run();
  }
  Statement& read = connection->prepare("SELECT hex(a), typeof(a), hex(b) FROM t ORDER BY k");
  k = 0;
  for (const QString& text : cases) {
    ASSERT_TRUE(read.step());
    // hex() exposes the stored bytes, so nothing is hidden by decoding. The last case, one byte
    // long, follows 5000 characters of three bytes each, 15000 in all, and would reveal a stale
    // tail.
    EXPECT_EQ(read.text(0), QString::fromLatin1(text.toUtf8().toHex().toUpper())) << k;
    EXPECT_EQ(read.text(1), QStringLiteral("text")) << k;  // an empty QString is text, not NULL
    EXPECT_EQ(read.text(2), QString()) << k;
    ++k;
  }
  read.reset();
}

// A text over characters its owner rewrites between two binds is read
// afresh: the statement never takes the old bytes for the new text.
TEST_F(绑定测试, 原始数据文本改写后重新编码) {
  char16_t buffer[] = u"第1期";
  // fromRawData() does not copy: raw points into buffer, so the write to buffer[1] changes the
  // text at the same address and length.
  const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 3);
  Statement& insert = connection->prepare("INSERT INTO t (k, a) VALUES (?1, ?2)");
  insert.bind(1, 1).bind(2, raw);
  insert.run();
  buffer[1] = u'2';
  insert.reset();
  insert.bind(1, 2).bind(2, QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 3));
  insert.run();
  Statement& read = connection->prepare("SELECT a FROM t ORDER BY k");
  ASSERT_TRUE(read.step());
  EXPECT_EQ(read.text(0), QStringLiteral("第1期"));
  ASSERT_TRUE(read.step());
  EXPECT_EQ(read.text(0), QStringLiteral("第2期"));
  read.reset();
}

TEST_F(绑定测试, 超出范围的参数报存储错误) {
  Statement& insert = connection->prepare("INSERT INTO t (k, a) VALUES (?1, ?2)");
  // SQLite numbers parameters from 1, so with two of them both 3 and 0 are out of range.
  EXPECT_THROW(insert.bind(3, QStringLiteral("多余")), sqlite::存储错误);
  EXPECT_THROW(insert.bind(0, QStringLiteral("零")), sqlite::存储错误);
  insert.reset();
  insert.bind(1, 1).bind(2, QStringLiteral("好"));
  EXPECT_NO_THROW(insert.run());
}

}  // namespace
