/*
 * Pins the shared JSON file, clock, Python-style arithmetic and code-point helpers to expected
 * results, mostly literal ones. The JSON file cases work on real files in a folder from
 * test_runtime::fresh_dir, written raw with write_bytes or through json_file::write_atomic, then
 * read back raw or parsed. The clock cases that need a fixed or moving time install a 测试时钟 or
 * 测试定时器 as a local object, which the free functions in 时钟 then follow, so that object has to exist
 * before the calls it steers.
 */
#include "common/json_file.h"
#include "common/py_math.h"
#include "common/utf8.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "support/deep_json.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so only a non-empty
// expected value also proves that the file exists.
QByteArray read_bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
// calling test is marked failed but runs on. The parent folder must already exist, as QFile does
// not create it.
void write_bytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(json_file, 写入保留中文键序并缩进两格) {
  const QString path =
      test_runtime::fresh_dir(QStringLiteral("json")) + QStringLiteral("/sub/a.json");
  // ordered_json keeps insertion order, so "z" must come out before "a"; the sorting json type
  // would swap them.
  json_file::ordered_json value;
  value["z"] = 1;
  value["彩种"] = "腾讯分分彩";
  value["a"] = {true, nullptr};
  QString error;
  ASSERT_TRUE(json_file::write_atomic(path, value, &error)) << error.toStdString();
  // Comparing the raw text, not the parsed value, covers key order, the two-space indent,
  // unescaped Chinese and the absence of a final newline.
  EXPECT_EQ(
      QString::fromUtf8(read_bytes(path)),
      QStringLiteral(
          "{\n  \"z\": 1,\n  \"彩种\": \"腾讯分分彩\",\n  \"a\": [\n    true,\n    null\n  ]\n}"));
  EXPECT_EQ(json_file::read(path).值, value);
}

TEST(json_file, 缺失与损坏文件回落默认值) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("json"));
  const json_file::ordered_json defaults = {{"k", 1}};
  EXPECT_EQ(json_file::read(dir + QStringLiteral("/none.json")).状态, json_file::读取状态::缺失);
  EXPECT_EQ(json_file::read_or_default(dir + QStringLiteral("/none.json"), defaults, "测试"),
            defaults);

  const QString broken = dir + QStringLiteral("/broken.json");
  // The text stops after the colon: the file exists but does not parse, which has to be told apart
  // from a missing file although both fall back to the defaults.
  write_bytes(broken, "{\"k\": ");
  EXPECT_EQ(json_file::read(broken).状态, json_file::读取状态::损坏);
  EXPECT_EQ(json_file::read_or_default(broken, defaults, "测试"), defaults);

  const QString bom = dir + QStringLiteral("/bom.json");
  // The three leading bytes are the UTF-8 byte order mark, which the reader has to skip before
  // parsing.
  write_bytes(bom, "\xEF\xBB\xBF{\"k\": 2}");
  EXPECT_EQ(json_file::read(bom).值["k"], 2);
}

TEST(json_file, 写入失败时旧文件保持不变) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("json"));
  // A folder where the file should be: the replacement cannot land.
  const QString target = dir + QStringLiteral("/target.json");
  write_bytes(target, "{\"old\": true}");
  const QString blocked = dir + QStringLiteral("/blocker/x.json");
  // With a regular file named "blocker", no folder of that name can be made for x.json, so the
  // write fails whatever rights the test runs with.
  write_bytes(dir + QStringLiteral("/blocker"), "file, not a folder");
  QString error;
  EXPECT_FALSE(json_file::write_atomic(blocked, {{"new", 1}}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(read_bytes(target), QByteArray("{\"old\": true}"));
}

TEST(json_file, 替换失败时不留临时文件且保留权限) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("json_replace"));
  // A folder in the target's place: the move over it fails.
  const QString occupied = dir + QStringLiteral("/occupied.json");
  // The inner folder keeps occupied.json from being empty, so a plain directory removal could not
  // clear the way for the move either.
  ASSERT_TRUE(QDir().mkpath(occupied + QStringLiteral("/inside")));
  QString error;
  EXPECT_FALSE(json_file::write_atomic(occupied, {{"new", 1}}, &error));
  EXPECT_FALSE(error.isEmpty());
  // QDir::Files leaves out the occupied.json folder, and QDir::Hidden adds dot files, so an empty
  // list means no temporary was left under either kind of name.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList());
  // A replaced file keeps the permissions it had.
  const QString kept = dir + QStringLiteral("/kept.json");
  ASSERT_TRUE(json_file::write_atomic(kept, {{"v", 1}}));
  const auto owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  ASSERT_TRUE(QFile::setPermissions(kept, owner_only));
  ASSERT_TRUE(json_file::write_atomic(kept, {{"v", 2}}, &error)) << error.toStdString();
  EXPECT_EQ(json_file::read(kept).值, json_file::ordered_json({{"v", 2}}));
  // The mask drops bits such as ReadUser that Qt may report as well, and keeps ReadOther so that a
  // replacement readable by everyone fails the comparison.
  EXPECT_EQ(QFile::permissions(kept) & (owner_only | QFileDevice::ReadOther), owner_only);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.json"}));
}

TEST(json_file, 嵌套过深的文本按损坏处理) {
  // 256 levels in all (the object and 255 arrays) still read; one more does not.
  const auto parsed = json_file::parse(deep_json(255));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)["b"], 1);
  EXPECT_FALSE(json_file::parse(deep_json(256)).has_value());
  // The brackets balance, so depth alone is the reason for refusing this text.
  EXPECT_FALSE(json_file::parse(QByteArray(300, '[') + QByteArray(300, ']')).has_value());
  // brackets and escaped quotes inside strings are not nesting: 256 levels
  // with the innermost object's strings full of them still read
  const QByteArray brackets = QByteArray(R"({"s": "[[{{\"[", "t": ["\\"], "u": "]}]"})");
  // This sits exactly on the limit: the outer object is 1 level, the 253 arrays make 254, the
  // inner object 255 and its "t" array 256. Counting even one opening bracket from a string would
  // push it over.
  const QByteArray inside = QByteArray("{\"a\": ") + QByteArray(253, '[') + brackets +
                            QByteArray(253, ']') + QByteArray(", \"b\": 1}");
  const auto read_inside = json_file::parse(inside);
  ASSERT_TRUE(read_inside.has_value());
  const auto* innermost = &(*read_inside)["a"];
  // Each array holds one element, so 253 steps to index 0 end at the inner object.
  for (int i = 0; i < 253; ++i) innermost = &(*innermost)[0];
  EXPECT_EQ((*innermost)["s"], "[[{{\"[");
  EXPECT_EQ((*innermost)["t"][0], "\\");
  // a quote escaped at the end of a string ends nothing: the text is broken
  EXPECT_FALSE(json_file::parse(QByteArray(R"(["a\"])")).has_value());
  // a long list of objects reads whole, each in its place
  QByteArray list = "[";
  // There are 20000 opening braces but the depth never passes 2, so a depth count that did not
  // fall at each closing brace would refuse this list.
  for (int i = 0; i < 20000; ++i)
    list += (i > 0 ? ",{\"i\":" : "{\"i\":") + QByteArray::number(i) + "}";
  list += "]";
  const auto many = json_file::parse(list);
  ASSERT_TRUE(many.has_value());
  ASSERT_EQ(many->size(), 20000U);
  EXPECT_EQ((*many)[19999]["i"], 19999);

  // 60000 levels used to overflow the stack of every reader.
  const QString path =
      test_runtime::fresh_dir(QStringLiteral("json")) + QStringLiteral("/deep.json");
  write_bytes(path, deep_json(60000));
  EXPECT_EQ(json_file::read(path).状态, json_file::读取状态::损坏);
  EXPECT_EQ(json_file::read_or_default(path, {{"k", 1}}, "测试"),
            json_file::ordered_json({{"k", 1}}));
}

TEST(json_file, 整数只取范围内的值) {
  struct Case {
    const char* text;
    std::optional<qint64> expected;
  };
  // Fractions are cut towards zero, so -12.9 gives -12. 18446744073709551615 is parsed as unsigned
  // and would turn into -1 in a bare cast, hence no value. Among the doubles, -9.2e18 still lies
  // above the minimum of about -9.223e18, while 9.3e18 is past the maximum. Strings, booleans and
  // null are not converted.
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"18446744073709551615", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"12.9", 12},
      {"-12.9", -12},
      {"1e300", std::nullopt},
      {"-1e300", std::nullopt},
      {"9.3e18", std::nullopt},
      {"-9.2e18", static_cast<qint64>(-9.2e18)},
      {"\"12\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_file::integer(json_file::ordered_json::parse(c.text)), c.expected) << c.text;
  }
}

TEST(json_file, 启动时删除写入中断留下的旧临时文件) {
  const QString dir = test_runtime::fresh_dir(QStringLiteral("leftovers"));
  const QString target = dir + QStringLiteral("/settings.json");
  write_bytes(target, "{}");
  const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-600);
  // Writes a half-finished file and, when stale, dates it 600 seconds back. The time can be set
  // only on an open file, and ReadWrite opens it without truncating the content.
  auto make = [&](const QString& name, bool stale) {
    const QString path = dir + QLatin1Char('/') + name;
    write_bytes(path, "{\"half");
    if (stale) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
  };
  make(QStringLiteral("settings.json.aB3xY9"), true);
  make(QStringLiteral("settings.json.Qw12Er"), true);
  make(QStringLiteral("settings.json.young1"), false);  // maybe another instance's write
  make(QStringLiteral("settings.json.backup1"), true);  // not a temporary's name
  make(QStringLiteral("other.json.aB3xY9"), true);      // another file's
  // Only the first two names pass both tests. "young1" also has six characters after the dot, so
  // its age alone saves it, while "backup1" is old but has seven.
  EXPECT_EQ(json_file::remove_stale_temporaries(target), 2);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
            QStringList({QStringLiteral("other.json.aB3xY9"), QStringLiteral("settings.json"),
                         QStringLiteral("settings.json.backup1"),
                         QStringLiteral("settings.json.young1")}));
  // A folder that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(json_file::remove_stale_temporaries(dir + QStringLiteral("/missing/x.json")), 0);
}

TEST(json_file, 非法UTF8不会抛出) {
  // The byte 0xff never occurs in valid UTF-8, and the JSON library's dump throws on it by
  // default, so the wrapper must handle such text differently.
  json_file::ordered_json value = std::string("bad \xff byte");
  EXPECT_NO_THROW(json_file::dump(value));
}

TEST(时钟, 北京时间与机器时区无关) {
  // 16:00:30 UTC plus 8 hours is 00:00:30 on the next day, so the date has to change along with
  // the hour.
  const QDateTime instant = QDateTime(QDate(2026, 12, 14), QTime(16, 0, 30), Qt::UTC);
  时钟::测试时钟 clock(instant);
  EXPECT_EQ(时钟::北京时间文本(), QStringLiteral("2026-12-15 00:00:30"));
  EXPECT_EQ(时钟::北京时间().offsetFromUtc(), 8 * 3600);
  EXPECT_EQ(时钟::现在UTC(), instant);
}

TEST(时钟, 本地时间戳与格式化器逐字相同) {
  const QDateTime local(QDate(2026, 3, 29), QTime(1, 59, 59, 999));
  // The expected text comes from Qt itself, so the test holds in any machine time zone. The March
  // and October times lie around the European clock changes, which matter only on machines in such
  // zones; the years 1, 999 and 12345 try the year's width, and the last entry is an invalid time.
  for (const QDateTime& instant :
       {local, local.addMSecs(1), local.addSecs(3600), QDateTime(QDate(2026, 10, 25), QTime(2, 30)),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 500), Qt::UTC),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 8 * 3600),
        QDateTime(QDate(999, 7, 8), QTime(9, 10, 11)), QDateTime(QDate(1, 1, 1), QTime(0, 0, 1)),
        QDateTime(QDate(12345, 1, 1), QTime(0, 0)), QDateTime()}) {
    const QString expected = instant.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    EXPECT_EQ(时钟::本地时间戳文本(instant), expected)
        << instant.toString(Qt::ISODateWithMs).toStdString();
  }
  // Milliseconds are dropped, not rounded: 2.800 seconds stays at 02.
  EXPECT_EQ(时钟::本地时间戳文本(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 2, 800))),
            QStringLiteral("2026-01-01T12:00:02"));
}

TEST(时钟, 本地时间戳跟随测试时钟) {
  QDateTime now(QDate(2026, 6, 5), QTime(12, 30, 0, 400));
  // The clock calls this lambda, which holds now by reference, so each later assignment to now
  // moves the time without a new clock.
  时钟::测试时钟 clock([&] { return now; });
  EXPECT_EQ(时钟::本地时间戳文本(), QStringLiteral("2026-06-05T12:30:00"));
  // 400 ms plus 500 ms stays within the second; the next 100 ms reaches 1000 and must change the
  // text.
  now = now.addMSecs(500);
  EXPECT_EQ(时钟::本地时间戳文本(), QStringLiteral("2026-06-05T12:30:00"));
  now = now.addMSecs(100);
  EXPECT_EQ(时钟::本地时间戳文本(), QStringLiteral("2026-06-05T12:30:01"));
  now = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));  // the clock set back
  EXPECT_EQ(时钟::本地时间戳文本(), QStringLiteral("2025-01-02T03:04:05"));
  now = QDateTime();
  EXPECT_EQ(时钟::本地时间戳文本(), QString());
}

TEST(时钟, 解析北京时间) {
  const auto parsed = 时钟::解析北京时间(QStringLiteral(" 2026-01-02 03:04:05 "));
  ASSERT_TRUE(parsed.has_value());
  // 03:04:05 at UTC+8 is 19:04:05 UTC on the day before. The blanks around the input are accepted,
  // whereas a date alone, month 13 or a "T" separator is refused below.
  EXPECT_EQ(parsed->toUTC(), QDateTime(QDate(2026, 1, 1), QTime(19, 4, 5), Qt::UTC));
  for (const char* bad : {"", "2026-01-02", "2026-13-02 03:04:05", "2026-01-02T03:04:05", "abc"}) {
    EXPECT_FALSE(时钟::解析北京时间(QString::fromUtf8(bad)).has_value()) << bad;
  }
}

TEST(py_math, 向下取整的除法与取模) {
  struct Case {
    std::int64_t a, b, div, mod;
  };
  // The quotient rounds down and the remainder takes the divisor's sign: -7 / 3 gives -3, and -7 -
  // 3 * -3 leaves 2, where C++ operators give -2 and -1.
  for (const Case& c : {Case{7, 3, 2, 1}, Case{-7, 3, -3, 2}, Case{7, -3, -3, -2},
                        Case{-7, -3, 2, -1}, Case{-6, 3, -2, 0}}) {
    EXPECT_EQ(py_math::floor_div(c.a, c.b), c.div) << c.a << "/" << c.b;
    EXPECT_EQ(py_math::floor_mod(c.a, c.b), c.mod) << c.a << "%" << c.b;
  }
  EXPECT_DOUBLE_EQ(py_math::floor_mod(-1.5, 10.0), 8.5);
}

TEST(py_math, 舍入按二进制值并且平局取偶) {
  struct Case {
    double value;
    int digits;
    double rounded;
    const char* text;
  };
  // 2.675 is stored as 2.67499999...: it rounds down, as round() does.
  for (const Case& c : {Case{0.5, 0, 0.0, "0"}, Case{1.5, 0, 2.0, "2"}, Case{2.5, 0, 2.0, "2"},
                        Case{2.675, 2, 2.67, "2.67"}, Case{0.125, 2, 0.12, "0.12"},
                        Case{-0.5, 0, -0.0, "-0"}, Case{5.0, 2, 5.0, "5.00"}}) {
    // This comparison treats -0.0 and 0.0 as equal, so only the "-0" text below checks the sign of
    // zero.
    EXPECT_DOUBLE_EQ(py_math::round_half_even(c.value, c.digits), c.rounded) << c.value;
    EXPECT_EQ(py_math::format_fixed(c.value, c.digits), QString::fromUtf8(c.text)) << c.value;
  }
}

TEST(py_math, 百分比与带符号格式同Python) {
  struct Case {
    double value;
    int digits;
    bool plus;
    const char* percent;
    const char* fixed;
  };
  // "{:.0%}" multiplies the binary value by 100 first: 0.285 gives 28.4999...
  for (const Case& c : {Case{0.125, 0, false, "12%", "0"}, Case{0.0, 0, true, "+0%", "+0"},
                        Case{-0.004, 0, true, "-0%", "-0"}, Case{0.005, 0, false, "0%", "0"},
                        Case{0.285, 0, false, "28%", "0"}, Case{-0.05, 1, true, "-5.0%", "-0.1"},
                        Case{0.25, 1, true, "+25.0%", "+0.2"}}) {
    // 0.125 becomes exactly 12.5, a tie that goes to the even 12.
    EXPECT_EQ(py_math::format_percent(c.value, c.digits, c.plus), QString::fromUtf8(c.percent))
        << c.value;
    // The same digits apply without the factor of 100: 0.25 at one digit is a tie and gives 0.2,
    // while -0.05 is stored slightly beyond -0.05 and gives -0.1.
    EXPECT_EQ(py_math::format_fixed(c.value, c.digits, c.plus), QString::fromUtf8(c.fixed))
        << c.value;
  }
  EXPECT_EQ(py_math::format_signed(0), "+0");
  EXPECT_EQ(py_math::format_signed(3), "+3");
  EXPECT_EQ(py_math::format_signed(-2), "-2");
}

TEST(utf8, 按码点计数与截取) {
  // The emoji takes two UTF-16 units, so the QString has size 5 but 4 code points; cutting after 3
  // must not split that pair.
  const QString text =
      QStringLiteral("a中") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
  EXPECT_EQ(utf8::code_point_count(text), 4);
  EXPECT_EQ(utf8::left_code_points(text, 3),
            QStringLiteral("a中") + QString::fromUcs4(U"\U0001F600"));
  EXPECT_EQ(utf8::left_code_points(text, 10), text);
}

TEST(时钟, 测试定时器按虚拟时间依次执行且丢弃已销毁接收者的任务) {
  时钟::测试定时器 timer;
  QStringList order;
  QObject alive;
  auto gone = std::make_unique<QObject>();
  时钟::延后执行(&alive, 300, [&] { order << "b"; });
  时钟::延后执行(&alive, 100, [&] {
    order << "a";
    时钟::延后执行(&alive, 100, [&] { order << "a2"; });  // due at 200
  });
  时钟::延后执行(gone.get(), 150, [&] { order << "gone"; });
  // The receiver dies before time moves, so its task, due at 150, must neither run nor count as
  // pending.
  gone.reset();
  // Time passes through 100 and 200 within this one step: "a2" counts its delay from the moment
  // "a" runs, not from the end of the step at 250, and so still runs here.
  timer.推进(250);
  EXPECT_EQ(order, (QStringList{"a", "a2"}));
  EXPECT_EQ(timer.待执行数(), 1);
  // This lands exactly on 300, and a task due at that very moment runs.
  timer.推进(50);
  EXPECT_EQ(order, (QStringList{"a", "a2", "b"}));
  EXPECT_EQ(timer.待执行数(), 0);
}

}  // namespace
