// The collectors read a body straight into records (正文转记录); the result
// must be exactly what the full parse and 响应转记录 give: every field, every
// payload byte, every failure kind and text, on plain and awkward bodies.
#include "网络数据平台/采集来源/多趣统计采集器.h"
#include "网络数据平台/采集来源/奇趣统计采集器.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include "采集测试工具.h"
#include "采集结果文本.h"

#include <functional>
#include <string>
#include <vector>

namespace 采集正文直读测试_文件 {

using json = nlohmann::ordered_json;
using 读法 = std::function<std::vector<标准开奖记录>()>;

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
  for (const 用例& c : cases) {
    const QByteArray body = QByteArray::fromStdString(c.正文);
    const auto expected = 采集结果文本([&] { return full(采集公共::解析JSON(body)); });
    const auto got = 采集结果文本([&] { return straight(采集公共::JSON正文(body)); });
    EXPECT_EQ(got, expected) << c.说明;
    if (!taken) continue;
    bool straight_read = false;
    try {
      straight_read = taken(采集公共::JSON正文(body));
    } catch (const json::parse_error&) {
    }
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
  const auto entry = [](const std::string& members) {
    return R"({"state":0,"message":"查询成功","result":[)" + members + "]}";
  };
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
       entry(R"j({"code":"6","red":"666","date":"2026-06-0７ 21:15:00 (五)"})j"), false},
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
  比较(
      cases, [&](const json& value) { return collector.响应转记录(value); },
      [&](const 采集公共::JSON正文& body) { return collector.正文转记录(body); },
      [&](const 采集公共::JSON正文& body) {
        return collector.快速转记录(body, QStringLiteral("fc3d")).has_value();
      });
}

TEST(采集正文直读, 奇趣与完整读法逐字节相同) {
  const 奇趣统计采集器 collector;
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
  EXPECT_EQ(
      采集结果文本(
          [&] { return collector.正文转记录(QStringLiteral("qiqu_x"), 采集公共::JSON正文("[]")); }),
      采集结果文本([&] { return collector.响应转记录(QStringLiteral("qiqu_x"), json::array()); }));
}

TEST(采集正文直读, 多趣与完整读法逐字节相同) {
  const 多趣统计采集器 collector;
  const auto draw = [](const std::string& bet, const std::string& gmt, const std::string& number) {
    return R"({"betNo":")" + bet + R"(","gmtBetNo":")" + gmt + R"(","openNumber":")" + number +
           R"(","openTime":"2026-06-07 00:01:00","block":81234567,"hash":"0xab"})";
  };
  const std::string two = draw("50000000", "202606070001", "1,2,3,4,5") + "," +
                          draw("50000001", "202606070002", " 6 7 8 9 0 ");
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
  };
  // pl3 takes the first three of five digits; a game of no table takes any count.
  for (const char* code : {"trx_ffc", "pl3", "no_such_game"}) {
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

TEST(采集正文直读, 正文的完整值与解析JSON相同) {
  for (const std::string& text :
       {std::string(R"({"a":1,"a":2,"b":[-0,0.5,18446744073709551615]})"), "{" + kAwkward + "}",
        std::string("[1,2]"), std::string("\"text\""), std::string("  null ")}) {
    const QByteArray body = QByteArray::fromStdString(text);
    const 采集公共::JSON正文 read(body);
    EXPECT_EQ(read.值().dump(), 采集公共::解析JSON(body).dump()) << text;
    EXPECT_EQ(read.是对象(), text.find('{') == 0) << text;
    EXPECT_EQ(read.是数组(), text.find('[') == 0) << text;
  }
  EXPECT_THROW(采集公共::JSON正文("{"), json::parse_error);
  EXPECT_THROW(采集公共::JSON正文(""), json::parse_error);
}

}  // namespace 采集正文直读测试_文件
