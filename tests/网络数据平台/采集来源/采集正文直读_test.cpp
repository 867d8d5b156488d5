// The collectors read a body straight into records (正文转记录); the result
// must be exactly what the full parse and 响应转记录 give: every field, every
// payload byte, every failure kind and text, on plain and awkward bodies.
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/采集来源/多趣统计采集器.h"
#include "网络数据平台/采集来源/奇趣统计采集器.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include "采集测试工具.h"
#include "采集结果文本.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace 采集正文直读测试_文件 {

using json = nlohmann::ordered_json;
using 读法 = std::function<std::vector<标准开奖记录>()>;

// One body with a label that is printed when a comparison fails, so the failing row of a long
// table can be found.
struct 用例 {
  const char* 说明;
  std::string 正文;
  // Whether the straight reading takes it on (else it is left to the full path).
  bool 直读;
};

using 直读法 = std::function<bool(const 采集公共::JSON正文&)>;

// Both paths on every body; with `taken`, the straight reading taken exactly
// where expected.
template <typename Full, typename Straight>
void 比较(const std::vector<用例>& cases, Full full, Straight straight, const 直读法& taken = {}) {
  // Each body goes through both paths, and the full path sets the expected result. The
  // expectations are not written out by hand, so a change to the full path's rules moves both
  // sides of the comparison.
  for (const 用例& c : cases) {
    const QByteArray body = QByteArray::fromStdString(c.正文);
    // Parsing happens inside the lambda, so a body that fails to parse also ends as a text, and
    // failures are compared in the same way as records.
    const auto expected = 采集结果文本([&] { return full(采集公共::解析JSON(body)); });
    const auto got = 采集结果文本([&] { return straight(采集公共::JSON正文(body)); });
    EXPECT_EQ(got, expected) << c.说明;
    // Without a taken function only the results are compared, and the 直读 column is ignored.
    if (!taken) continue;
    bool straight_read = false;
    // Building JSON正文 throws on text that isn't JSON, which counts as not taken. Another kind of
    // exception is not caught here and fails the test.
    try {
      straight_read = taken(采集公共::JSON正文(body));
    } catch (const json::parse_error&) {
    }
    // Equal results alone would not show a straight reading that always gives up, because the
    // fallback gives the same records. This check fails in both directions: a body declined
    // without need, and one taken that should have been left.
    EXPECT_EQ(straight_read, c.直读) << c.说明;
  }
}

// Texts every JSON reader meets: escapes, numbers of every kind, blanks.
const std::string kAwkward =
    R"("esc":"a\"b\\c\/d\n\t\u0001\u00e9\ud83d\ude00","big":18446744073709551615,)"
    R"("neg":-9223372036854775808,"float":1.0,"exp":1e2,"tiny":-0.0,"t":true,"n":null,)"
    R"("nested":[1,"x",{"y":[]}])";

TEST(采集正文直读, 福彩与完整读法逐字节相同) {
  const 福彩3D官方采集器 collector;
  // The text goes between the brackets of result, so it may hold several entries separated by
  // commas, and also things that are no entry, such as a bare "x".
  const auto entry = [](const std::string& members) {
    return R"({"state":0,"message":"查询成功","result":[)" + members + "]}";
  };
  // Rows marked true stay with the straight reading even when some entries are dropped: "1 2" has
  // too few digits, yet its neighbours still make records. Rows marked false go to the full path,
  // because the answer ends in a failure, as with a refusal or an empty list, or because the text
  // needs the full parser. With a repeated key, for instance, the full parse keeps the last value,
  // so "code":"1" followed by "code":"2" means 2.
  const std::vector<用例> cases{
      {"plain", entry(R"j({"name":"3d","code":"2026150","date":"2026-06-07(五)","red":"3,8,1"})j"),
       true},
      {"awkward members ride in the payload",
       entry(R"({"code":" 2026150 ","red":"3 8 1 9",)" + kAwkward + "}"), true},
      {"blank space around", "  \n" + entry(R"({"code":"1","red":"123"})") + " \t", true},
      {"fallback keys, skipped entries",
       entry(R"("x",{"code":"1","openCode":"12"},{"issue":" \u3000","expect":2026149,)"
             R"("number":"0 4 7 9","drawTime":" 2026-06-06 21:15:00 "},)"
             R"({"code":"3","red":"","openNumber":555,"drawDate":"2026/06/05"},)"
             R"({"code":"4","red":"\u00a0","drawCode":"987","openTime":20260605})"),
       true},
      {"times of every form",
       entry(R"({"code":"1","red":"111","date":"2026-06-07 21:15:00.0"},)"
             R"({"code":"3","red":"333","date":"2026-06-07T21:15:00"},)"
             R"({"code":"5","red":"555","date":"2026-06-07 25:61:00 extra text"},)"
             R"({"code":"7","red":"777","date":"\u3000 2026-06-07 \u3000"},)"
             R"({"code":"8","red":"888","date":"1899-12-31"},)"
             R"({"code":"9","red":"999","date":"  "},)"
             R"({"code":"2","red":"222","date":"2026-02-30 21:15:00"},)"
             R"({"code":"4","red":"444","date":"２０２６-06-07"})"),
       true},
      // A time that reads as no date leaves the record invalid.
      {"a wide digit inside",
       entry(R"j({"code":"6","red":"666","date":"2026-06-0７ 21:15:00 (五)"})j"), true},
      {"non-ASCII and escaped texts, wide blanks trimmed",
       entry(R"j({"code":"\u00a0期2026150\u3000","red":"红3蓝8 1","date":"2026-06-07(五)",)j"
             R"("memo":"开奖\"公告\"\\"},{"code":"\ufeff2026149","red":"4\t5\n6"},)"
             R"({"code":"\u3000\u2029","issue":" 2026148 ","red":"789"},)"
             R"({"code":"2026147","red":" \u3000 ","redCode":"３２1","number":"654"},)"
             R"({"code":"2026146","red":"𝟘12０34"})"),
       true},
      // The first filled number member decides: too few digits there drops
      // the entry rather than trying the next key.
      {"a draw with too few digits",
       entry(R"({"code":"1","red":"1 2","redCode":"456"},{"code":"2","red":"1２3"},)"
             R"({"code":"3","red":"","redCode":null,"number":"0,0,9"})"),
       true},
      {"numbers given as JSON numbers",
       entry(R"({"code":2026150,"red":381},{"code":-7,"red":18446744073709551615},)"
             R"({"code":1.5,"red":12.5},{"code":true,"red":"123","date":20260607},)"
             R"({"code":false,"red":false,"openCode":"456"},{"code":null,"issue":[],)"
             R"("expect":9223372036854775807,"red":-123,"date":1.0},{"code":"9","red":12})"),
       true},
      {"dates with and without the weekday",
       entry(R"({"code":"1","red":"111","date":"2026-06-07"},)"
             R"j({"code":"2","red":"222","date":"2026-06-07(星期日)"},)j"
             R"j({"code":"3","red":"333","date":"2026-06-07 21:15:00(日)"},)j"
             R"j({"code":"4","red":"444","date":"2026-06-07(日) 21:15:00"},)j"
             R"({"code":"5","red":"555","date":" \t2026-06-07 21:15:00\n "},)"
             R"({"code":"6","red":"666","date":"","openTime":"2026-06-06 20:00:00"},)"
             R"({"code":"7","red":"777","date":null,"drawTime":" ","drawDate":"2026-06-05"},)"
             R"({"code":"8","red":"888","date":"2026-6-7"},)"
             R"({"code":"9","red":"999","date":"2026-06-07 21:15"},)"
             R"({"code":"10","red":"000","date":"2024-02-29 23:59:59.999"},)"
             R"({"code":"11","red":"101","date":"五 2026-06-07"},)"
             R"({"code":"12","red":"121","date":"2026-06-07\u3000"},)"
             R"j({"code":"13","red":"131","date":"2024-02-29(四)"},)j"
             R"j({"code":"14","red":"141","date":"2100-02-29(一)"},)j"
             R"j({"code":"15","red":"151","date":"2000-02-29(二)"},)j"
             R"j({"code":"16","red":"161","date":"2026-04-31(五)"},)j"
             R"j({"code":"17","red":"171","date":"2026-00-10(六)"},)j"
             R"j({"code":"18","red":"181","date":"2026-13-01(日)"},)j"
             R"j({"code":"19","red":"191","date":"2026-06-00(一)"},)j"
             R"j({"code":"20","red":"201","date":"2999-12-31(二)"},)j"
             R"j({"code":"21","red":"211","date":"3000-01-01(三)"},)j"
             R"j({"code":"22","red":"221","date":"2026-06+07(四)"})j"),
       true},
      {"state as text or float", R"({"state":"0","result":[{"code":"1","red":"123"}]})", true},
      {"state zero float", R"({"state":-0.0,"result":[{"code":"1","red":"123"}]})", true},
      {"no state", R"({"result":[{"code":"1","red":"123"}]})", true},
      {"refused", R"({"state":1,"message":"维护中","result":[]})", false},
      {"refused without text", R"({"state":true})", false},
      {"state -0 is left to the full parse", R"({"state":-0,"result":[{"code":"1","red":"123"}]})",
       false},
      {"empty list", R"({"state":0,"result":[]})", false},
      {"no usable entry", entry(R"({"code":"1"},{"code":"2","red":"12"})"), false},
      {"repeated key in an entry", entry(R"({"code":"1","red":"123","code":"2"})"), false},
      {"repeated key outside", R"({"result":[],"result":[{"code":"1","red":"123"}]})", false},
      {"not an object", R"([{"code":"1","red":"123"}])", false},
      {"broken text", entry(R"({"code":"1","red":"123"})").substr(0, 40), false},
      {"trailing text", entry(R"({"code":"1","red":"123"})") + "x", false},
      {"invalid UTF-8", entry("{\"code\":\"1\",\"red\":\"123\",\"x\":\"\xff\"}"), false},
      {"number past 64 bits", entry(R"({"code":123456789012345678901234,"red":"123"})"), false},
      {"deep nesting",
       entry(R"({"code":"1","red":"123","x":)" + std::string(300, '[') + std::string(300, ']') +
             "}"),
       false},
  };
  // The three functions in order: the full path on parsed JSON, the public entry that falls back
  // when it has to, and the straight reading alone, whose empty optional means it declined.
  比较(
      cases, [&](const json& value) { return collector.响应转记录(value); },
      [&](const 采集公共::JSON正文& body) { return collector.正文转记录(body); },
      [&](const 采集公共::JSON正文& body) {
        return collector.快速转记录(body, QStringLiteral("fc3d")).has_value();
      });
}

// The collector serves other codes and sources by name; a blank one makes
// every record invalid, which only the full path words.
TEST(采集正文直读, 福彩各彩种与来源名同完整读法) {
  const std::string body =
      R"j({"state":0,"result":[{"code":"2026150","red":"3,8,1","date":"2026-06-07(五)"}]})j";
  // The third name consists of blanks only, as U+3000 is a space to Qt's trimmed(), while the
  // second is valid once its blanks are cut.
  for (const QString& source :
       {QStringLiteral("福彩官方数据"), QStringLiteral(" 地方 "), QStringLiteral(" \u3000")}) {
    福彩3D官方配置 config;
    config.来源名称 = source;
    // The source name is part of the configuration, so each name needs its own collector; the code
    // is passed with each call.
    const 福彩3D官方采集器 collector(config);
    for (const QString& code : {QStringLiteral("fc3d"), QStringLiteral(" ssq "),
                                QStringLiteral("kl8"), QString(), QStringLiteral(" \t")}) {
      // Blanks around a code do no harm, but a code or name that is empty after trimming does. Of
      // the 15 pairs, three codes with two names, six in all, are expected to be read straight.
      const bool valid = !code.trimmed().isEmpty() && !source.trimmed().isEmpty();
      比较(
          {{"code and source", body, valid}},
          [&](const json& value) { return collector.响应转记录(value, code); },
          [&](const 采集公共::JSON正文& read) { return collector.正文转记录(read, code); },
          [&](const 采集公共::JSON正文& read) {
            return collector.快速转记录(read, code).has_value();
          });
    }
  }
}

TEST(采集正文直读, 奇趣与完整读法逐字节相同) {
  const 奇趣统计采集器 collector;
  // The list may sit under data, rows or list, or be the whole body. A bad sample among good ones
  // is skipped and the straight reading goes on; a well-timed sample without a count, or a list
  // that leaves no record, ends in a failure and is marked false.
  const std::vector<用例> cases{
      {"plain",
       R"({"data":[{"onlinetime":"2026-06-07 17:46:00","onlinenumber":123456789},)"
       R"({"onlinetime":"2026-06-07 17:47:00","onlinenumber":"98,765,432"}]})",
       true},
      {"midnight, other forms, skipped samples",
       R"({"rows":[{"onlinetime":"2026-06-08 00:00:30","onlinenumber":7},)"
       R"({"time":" 2026/06/07 23:59 ","onlinenumber":"12a34"},"x",)"
       R"({"onlinetime":"2026-06-07T23:58:00","onlinenumber":1},)"
       R"({"onlinetime":"  ","datetime":"2026-06-07 23:57:00.5","onlinenumber":1},)"
       R"({"onlinetime":"\u3000 2026-06-07 23:56:00","onlinenumber":5},)"
       R"({"date":"2026-06-07 23:55:00","onlinenumber":5.5,)" +
           kAwkward + "}]}",
       true},
      {"a bare list", R"([{"onlinetime":"2026-06-07 17:46:00","onlinenumber":123}])", true},
      {"no online count", R"({"data":[{"onlinetime":"2026-06-07 17:46:00"}]})", false},
      {"no sample in time", R"({"data":[{"onlinetime":"soon","onlinenumber":1}]})", false},
      {"empty list", R"({"list":[]})", false},
      {"no list", R"({"data":{"rows":[]}})", false},
      {"repeated key",
       R"({"data":[{"onlinetime":"2026-06-07 17:46:00","onlinenumber":1,)"
       R"("onlinenumber":2}]})",
       false},
  };
  // The five-minute game keeps only samples on its grid; one kept record
  // is the newest-first cut.
  for (const char* code : {"qiqu_qq_ffc", "qiqu_tx_5fc"}) {
    for (const int count : {30, 1}) {
      const QString lottery = QString::fromUtf8(code);
      // The 直读 column is written for this one combination. In the five-minute game, 17:46 and
      // 17:47 are minutes 1066 and 1067, off the grid, so the plain body leaves no record and its
      // true would not hold.
      const bool first = lottery == QStringLiteral("qiqu_qq_ffc") && count == 30;
      比较(
          cases, [&](const json& value) { return collector.响应转记录(lottery, value, count); },
          [&](const 采集公共::JSON正文& body) {
            return collector.正文转记录(lottery, body, count);
          },
          first ? 直读法([&](const 采集公共::JSON正文& body) {
            return collector.快速转记录(lottery, body, count).has_value();
          })
                : 直读法());
    }
  }
  // An unknown code must fail with the same text on both paths, although one is given an unparsed
  // body and the other a parsed list.
  EXPECT_EQ(
      采集结果文本(
          [&] { return collector.正文转记录(QStringLiteral("qiqu_x"), 采集公共::JSON正文("[]")); }),
      采集结果文本([&] { return collector.响应转记录(QStringLiteral("qiqu_x"), json::array()); }));
}

TEST(采集正文直读, 多趣与完整读法逐字节相同) {
  const 多趣统计采集器 collector;
  // Issue, second issue and number vary; the other members are fixed. The texts are pasted in
  // unescaped, so an argument can also put a raw control character into the body.
  const auto draw = [](const std::string& bet, const std::string& gmt, const std::string& number) {
    return R"({"betNo":")" + bet + R"(","gmtBetNo":")" + gmt + R"(","openNumber":")" + number +
           R"(","openTime":"2026-06-07 00:01:00","block":81234567,"hash":"0xab"})";
  };
  // Two draws a minute apart. The second number has blanks around and between its digits, so the
  // shared rows cover that form as well as commas.
  const std::string two = draw("50000000", "202606070001", "1,2,3,4,5") + "," +
                          draw("50000001", "202606070002", " 6 7 8 9 0 ");
  // An issue that names no real time, such as period 0000 or 1441 or February 29 of 2026, does not
  // stop the straight reading, so that row is true. A draw with too few digits does stop it, as
  // does a repeated key, even one inside a member that the records have no use for.
  const std::vector<用例> cases{
      {"plain", R"({"info":"success","data":[)" + two + "]}", true},
      {"list inside data, other members around",
       R"({"code":200,"info":" success ","data":{"total":2,"list":[)" + two + R"(,"x"],)" +
           kAwkward + R"(},"more":{"a":[1.5,2]}})",
       true},
      {"blank space everywhere", " { \"info\" : \"success\" , \"data\" : [ " + two + " ] } ", true},
      {"issue from betNo",
       R"({"info":"success","data":[{"betNo":"202606070003","openNumber":"12345"}]})", true},
      {"refused", R"({"info":"fail","data":[]})", false},
      {"no draws", R"({"info":"success","data":{"rows":[1,2]}})", false},
      {"a draw without digits",
       R"({"info":"success","data":[)" + draw("1", "202606070001", "待开奖") + "]}", false},
      {"a draw with too few digits",
       R"({"info":"success","data":[)" + draw("1", "202606070001", "1,2,3") + "]}", false},
      {"repeated key far from the draws",
       R"({"info":"success","x":{"a":1,"a":2},"data":[)" + two + "]}", false},
      // Texts past ASCII, trimmed by Qt's blanks, a byte order mark Qt's
      // decoder drops, written raw (no escape anywhere) or escaped.
      {"texts past ASCII, raw",
       "{\"info\":\"success\",\"data\":[{\"betNo\":\"\u3000 期50000000 \xc2\xa0\","
       "\"gmtBetNo\":\" 202606070002\u2003\",\"openNumber\":\"\u3000１2,3;4 5 6\u3000\","
       "\"openTime\":\"\xEF\xBB\xBF 2026年6月7日 \",\"block\":\" 区块 \",\"hash\":\"0x😀\"}]}",
       true},
      {"texts past ASCII, escaped",
       R"({"info":"success","data":[{"betNo":"\u00a0 50000000\u2028","gmtBetNo":"\ufeff202606070002",)"
       R"("openNumber":"\u0661 1,2,3,4,5","openTime":"\ufeff\t2026-06-07\n","block":"\"q\"",)"
       R"("hash":"\ud83d\ude00 \u0085"},{"be\u0074No":"5","gmtBetNo":"202606070003",)"
       R"("openNumber":"1\/2\/3\/4\/5"}]})",
       true},
      {"numbers as JSON numbers",
       R"({"info":"success","data":[{"betNo":50000000,"gmtBetNo":202606070004,)"
       R"("openNumber":12345,"openTime":20260607,"block":-5,"hash":18446744073709551615},)"
       R"({"betNo":202606070005,"gmtBetNo":null,"openNumber":"12345","block":1.5,"hash":true},)"
       R"({"betNo":"202606070006","gmtBetNo":[],"openNumber":1.2345e3,"block":false,)"
       R"("hash":{"a":1}}]})",
       true},
      {"the day's last draw and issues of no time",
       R"({"info":"success","data":[)" + draw("1", "202606071440", "12345") + "," +
           draw("2", "202612311440", "12345") + "," + draw("3", "202802281440", "12345") + "," +
           draw("4", "999912311440", "12345") + "," + draw("5", "202606070000", "12345") + "," +
           draw("6", "202606071441", "12345") + "," + draw("7", "202602290001", "12345") + "," +
           draw("8", "20260607001", "12345") + "," + draw("9", "２０２６06070001", "12345") + "," +
           draw("10", "000006070001", "12345") + "," + draw("11", "000101010001", "12345") + "]}",
       true},
      {"an issue blank to the end",
       R"({"info":"success","data":[{"betNo":" \u3000","gmtBetNo":"","openNumber":"12345"}]})",
       false},
      {"a raw control character",
       "{\"info\":\"success\",\"data\":[" + draw("1", "202606070001", "1,2,3,4,\t5") + "]}", false},
  };
  // pl3 takes the first three of five digits; a game of no table takes any
  // count; the other daily games cut the day into other periods.
  for (const char* code : {"trx_ffc", "pl3", "no_such_game", "trx_30s", "trx_3fc"}) {
    const QString lottery = QString::fromUtf8(code);
    比较(
        cases, [&](const json& value) { return collector.响应转记录(lottery, value); },
        [&](const 采集公共::JSON正文& body) { return collector.正文转记录(lottery, body); },
        lottery == QStringLiteral("trx_ffc") ? 直读法([&](const 采集公共::JSON正文& body) {
          return collector.快速转记录(lottery, body).has_value();
        })
                                             : 直读法());
  }
}

// Every daily game's issues over a grid of dates and periods, valid and not
// (leap days, the last period that opens the next day, year 1 and 9999):
// the straight reading writes each draw's time as the full path's time
// functions do.
TEST(采集正文直读, 多趣每个日期与期的开奖时间与完整读法相同) {
  const 多趣统计采集器 collector;
  for (const char* code : {"trx_30s", "trx_ffc", "trx_3fc", "trx_5fc"}) {
    const QString lottery = QString::fromUtf8(code);
    const auto rule = issue_sequence::get_daily_period_issue_rule(lottery);
    // The loops below read periods_per_day and period_width through rule, so a game without a rule
    // has to stop the test here.
    ASSERT_TRUE(rule) << code;
    std::string body = R"({"info":"success","data":[)";
    int count = 0;
    // The years cover the leap rule from both sides: 2000 and 400 are leap years, while 1900, 2100
    // and 100 are not. Year 9999 adds the case where a draw on December 31 opens in year 10000.
    for (const int year : {1, 4, 100, 400, 1900, 2000, 2024, 2026, 2100, 9999}) {
      for (const int month : {0, 1, 2, 3, 12, 13}) {
        // Together with months 0 and 13, days 0 and 32 give dates that never exist, and 29 to 31
        // exist only in some months.
        for (const int day : {0, 1, 28, 29, 30, 31, 32}) {
          // Periods 0 and periods_per_day + 1 lie just outside the day. Period periods_per_day is
          // the last valid one and opens at midnight, which already belongs to the next date.
          for (const int period : {0, 1, 2, 7, rule->periods_per_day - 1, rule->periods_per_day,
                                   rule->periods_per_day + 1}) {
            // Holds eight date digits, the period padded to the game's width and the closing null.
            // snprintf would cut a longer text short instead of writing past the end.
            char issue[24];
            std::snprintf(issue, sizeof issue, "%04d%02d%02d%0*d", year, month, day,
                          rule->period_width, period);
            // count supplies the comma before each draw but the first, and ends as the number of
            // draws: 10 years × 6 months × 7 days × 7 periods = 2940 for each game.
            body += (count++ > 0 ? R"(,{"gmtBetNo":")" : R"({"gmtBetNo":")") + std::string(issue) +
                    R"(","openNumber":"12345","openTime":"x"})";
          }
        }
      }
    }
    body += "]}";
    const QByteArray bytes = QByteArray::fromStdString(body);
    const 采集公共::JSON正文 read(bytes);
    // Without this check a declined body would fall back to the full path, and the comparison
    // below would set that path against itself and prove nothing.
    ASSERT_TRUE(collector.快速转记录(lottery, read).has_value()) << code;
    const auto got = 采集结果文本([&] { return collector.正文转记录(lottery, read); });
    const auto expected =
        采集结果文本([&] { return collector.响应转记录(lottery, 采集公共::解析JSON(bytes)); });
    // Every draw must give one text, impossible dates included. The assertion stops the test
    // before the loop if some are missing, since the index would then pair different draws.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(count)) << code;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Comparing draw by draw makes a failure show the one issue that differs instead of
      // thousands of lines.
      EXPECT_EQ(got[i], expected[i]) << code;
    }
  }
}

TEST(采集正文直读, 正文的完整值与解析JSON相同) {
  for (const std::string& text :
       {std::string(R"({"a":1,"a":2,"b":[-0,0.5,18446744073709551615]})"), "{" + kAwkward + "}",
        std::string("[1,2]"), std::string("\"text\""), std::string("  null ")}) {
    const QByteArray body = QByteArray::fromStdString(text);
    const 采集公共::JSON正文 read(body);
    // The first body repeats a key and holds -0 and the largest unsigned 64-bit number, so both
    // readers must settle duplicates and number types in the same way. Comparing the dumped text
    // also checks the order of members.
    EXPECT_EQ(read.值().dump(), 采集公共::解析JSON(body).dump()) << text;
    // The expectation looks at the first character alone: a bracket further in, as in the nested
    // member, does not make an object an array, and the padded null is neither.
    EXPECT_EQ(read.是对象(), text.find('{') == 0) << text;
    EXPECT_EQ(read.是数组(), text.find('[') == 0) << text;
  }
  // An unfinished or empty body already throws when JSON正文 is built, without a call to 值(), so a
  // constructed value holds text that has passed the JSON check.
  EXPECT_THROW(采集公共::JSON正文("{"), json::parse_error);
  EXPECT_THROW(采集公共::JSON正文(""), json::parse_error);
}

}  // namespace 采集正文直读测试_文件
