/*
 * Compares hand-written fast paths with the library calls they stand in for: compact JSON writing
 * against nlohmann's dump(), and date reading and writing against Qt's format functions. Each test
 * runs both sides on the same inputs, chosen at the edges of what the fast path handles itself,
 * and asks for equal results, so the library remains the measure of what is right.
 */
#include "网络数据平台/采集来源/采集公共.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace 采集公共测试_文件 {

using json = nlohmann::ordered_json;

// The compact writer gives dump()'s bytes, and dump()'s failure, for every
// kind of value and string it meets in answers.
TEST(采集公共, 紧凑JSON与dump逐字节相同) {
  // 0xff and 0xfe never occur in UTF-8, and the last two bytes begin a three-byte character that
  // is cut short. The literal is split because a hex escape runs on through hex digits and would
  // swallow the "b".
  const std::string invalid =
      "a\xff\xfe"
      "b\xe4\xb8";
  const std::vector<json> values = {
      json::parse(R"({"a":1,"b":[true,false,null],"c":{"d":-5,"e":18446744073709551615}})"),
      json::parse(R"({"t":"quote \" slash \\ / tab \t nl \n cr \r ff \f bs \b"})"),
      json("\x01\x1f\x7f 中文 😀 \u00e9"),
      json::parse(R"([1.5, -0.0, 1e300, 0.1, 12345678901234567890.0])"),
      json::object(),
      json::array(),
      json(std::string("nul\0byte", 8)),
      json{{"键", "值"}, {"空", ""}},
      json(invalid),
      json{{invalid, json::array({invalid, 1})}},
  };
  for (const json& value : values) {
    // With these two handlers dump() doesn't throw on bad UTF-8, so the texts can be compared
    // directly.
    for (const auto handler : {json::error_handler_t::replace, json::error_handler_t::ignore}) {
      EXPECT_EQ(采集公共::紧凑JSON文本(value, handler), value.dump(-1, ' ', false, handler));
    }
    // The default handler throws on bad UTF-8, so either the text or the failure has to agree. If
    // dump() alone throws, the check that failure is empty reports it; if the compact writer alone
    // throws, its message is compared with an empty failure and differs.
    std::string expected, failure;
    try {
      expected = value.dump();
    } catch (const json::type_error& error) {
      failure = error.what();
    }
    try {
      EXPECT_EQ(采集公共::紧凑JSON文本(value), expected);
      EXPECT_TRUE(failure.empty()) << value.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const json::type_error& error) {
      EXPECT_EQ(error.what(), failure);
    }
  }
  const json draw = values[0], tag = "cwl_fc3d";
  EXPECT_EQ(采集公共::紧凑JSON对象({{"响应记录", &draw}, {"接口", &tag}}),
            QString::fromStdString(json{{"响应记录", draw}, {"接口", tag}}.dump(
                -1, ' ', false, json::error_handler_t::replace)));
}

// The official draw time read field by field says what Qt's format parse
// says, on plain times and on every text that parse must judge itself.
TEST(采集公共, 官方开奖时间与Qt格式解析一致) {
  // The reference reading: the first 19 characters as date and time, then the first 10 as a date,
  // else those 19 characters unjudged. "2026-02-29 10:00:00" fails both parses, as 2026 has no
  // such day, and comes back whole.
  const auto by_qt = [](const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return QString();
    const QString head = text.left(19);
    if (head.size() == 19 &&
        QDateTime::fromString(head, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) {
      return head;
    }
    const QString day = text.left(10);
    if (day.size() == 10 && QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid()) {
      return day;
    }
    return head;
  };
  for (const char* text : {"2026-06-07 21:15:00",
                           " 2026-06-07 21:15:00.123 ",
                           "2026-06-07(五)",
                           "2026-06-07",
                           "2026-02-29 10:00:00",
                           "2024-02-29 10:00:00",
                           "2026-06-07 24:00:00",
                           "2026-06-07 23:59:60",
                           "2026-06-07T21:15:00",
                           "2026-13-01",
                           "2026-6-7 1:2:3",
                           "0050-01-01 00:00:00",
                           "1899-12-31 23:00:00",
                           "3000-01-01",
                           "9999-12-31 23:59:59",
                           "２０２６-06-07 21:15:00",
                           "2026/06/05",
                           "",
                           "   ",
                           "abc"}) {
    const QString value = QString::fromUtf8(text);
    EXPECT_EQ(官方采集::规范开奖时间(value), by_qt(value)) << text;
  }
}

// Issue and source-issue digits written directly are Qt's format text, for
// the years written directly and past them.
TEST(采集公共, 数字日期与Qt格式一致) {
  for (const QDate& day : {QDate(2026, 6, 7), QDate(1, 1, 1), QDate(999, 12, 31),
                           QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 3, 4), QDate()}) {
    EXPECT_EQ(采集公共::数字日期文本(day), day.toString(QStringLiteral("yyyyMMdd")))
        << day.toJulianDay();
    for (const QTime& clock : {QTime(0, 0), QTime(23, 59, 59), QTime(9, 5)}) {
      // UTC has no daylight-saving gaps, so no clock time is shifted or missing on any of these
      // days.
      const QDateTime time(day, clock, Qt::UTC);
      EXPECT_EQ(采集公共::数字分钟文本(time), time.toString(QStringLiteral("yyyyMMddHHmm")));
    }
  }
}

}  // namespace 采集公共测试_文件
