/*
 * Checks a collector of block-hash lottery draws against a local HTTP double, so each test sets
 * the server's answer and can read back the request that was sent. Reading and converting are
 * separate steps: the read calls map the lottery code to the server's own code, send the request
 * and return the parsed body, and response_to_records then judges the status, the row list and
 * each row. Tests of the second step build their JSON by hand. The last test covers the free
 * function that works out a period number from a draw time.
 */
#include "网络数据平台/采集来源/qqtj_tron_collector.h"

#include "网络数据平台/采集来源/采集测试工具.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace qqtj_tron_collector测试_文件 {

class 全球统计采集 : public 采集来源测试 {
 protected:
  // Each call builds a new collector on the fixture's server, so nothing held in a collector
  // carries over from one request to the next.
  QqtjTronCollector collector() const { return QqtjTronCollector({仿真.地址(), 5.0}); }

  公开开奖来源仿真 仿真;
};

// A null issue or hash leaves its key out of the row, which is how the tests ask for a derived
// issue number or for a row with no hash to compare.
json row(const char* issue, const char* time, const char* result, const char* hash) {
  json r{{"cycleNo", 1066}, {"drawTime", time}, {"drawResult", result}, {"block", 21321}};
  if (issue != nullptr) r["issue"] = issue;
  if (hash != nullptr) r["hash"] = hash;
  return r;
}

TEST_F(全球统计采集, 最新开奖请求地址条数和请求头) {
  仿真.设置处理("/api/trial/draw-result", [](const auto&) {
    return 公开开奖来源仿真::JSON应答(json{{"code", 0}, {"data", json::array()}});
  });
  // The code is trimmed before it is mapped, and the count is held between 1 and 30: 0 is sent as
  // rows=1, and the 50 below as rows=30.
  const 采集响应 read = collector().read_latest_draw_response(QStringLiteral(" hash_5fc "), 0);
  EXPECT_EQ(read.请求地址,
            仿真.地址() + QStringLiteral("/api/trial/draw-result?code=trxbh5fc&rows=1"));
  collector().read_latest_draw_response(QStringLiteral("trx_ffc"), 50);
  const auto seen = 仿真.请求记录();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].查询值("rows"), "30");
  EXPECT_EQ(seen[1].请求头.at("referer"),
            (仿真.地址() + QStringLiteral("/statistics/tronbhffc")).toStdString());
  EXPECT_EQ(seen[1].请求头.at("accept-language"), "zh-CN,zh;q=0.9");
  EXPECT_EQ(seen[1].请求头.at("user-agent"), 采集公共::浏览器用户代理);
}

TEST_F(全球统计采集, 历史请求按给定时间原样发送且两端必填) {
  仿真.设置处理("/api/trial/draw-result-by-datetime", [](const auto&) {
    return 公开开奖来源仿真::JSON应答(json{{"code", 0}, {"data", json::array()}});
  });
  // Both times are trimmed and then form-encoded, a space as + and a colon as %3A. The
  // out-of-range 0 and 500 come out as page=1 and rows=100.
  const 采集响应 read = collector().read_history_draw_response(
      QStringLiteral("bnb_ffc"), QStringLiteral(" 2026-06-07 17:00:00 "),
      QStringLiteral("2026-06-07 18:00:00"), 0, 500);
  EXPECT_EQ(read.请求地址,
            仿真.地址() +
                QStringLiteral(
                    "/api/trial/draw-result-by-datetime?code=bscbhffc&rows=100&"
                    "start_time=2026-06-07+17%3A00%3A00&end_time=2026-06-07+18%3A00%3A00&page=1"));
  // A start time of blanks is empty after trimming and counts as missing, even though the end time
  // is given.
  const 采集异常 error = 捕获采集异常([&] {
    collector().read_history_draw_response(QStringLiteral("bnb_ffc"), QStringLiteral(" "),
                                           QStringLiteral("x"));
  });
  EXPECT_EQ(error.错误类型(), QStringLiteral("配置缺失"));
  EXPECT_EQ(error.用户提示(), QStringLiteral("全球统计历史接口必须提供 start_time 和 end_time"));
}

TEST_F(全球统计采集, 彩种代码检查先于请求) {
  struct {
    const char* 代码;
    const char* 类型;
    const char* 提示;
  } cases[] = {{"", "配置缺失", "彩种代码不能为空"},
               {"pl3", "来源未实现", "全球统计 TRON 区块接口不支持彩种：pl3"}};
  for (const auto& c : cases) {
    const 采集异常 error =
        捕获采集异常([&] { collector().read_latest_draw_response(QString::fromLatin1(c.代码)); });
    EXPECT_EQ(error.错误类型(), QString::fromUtf8(c.类型));
    EXPECT_EQ(error.用户提示(), QString::fromUtf8(c.提示));
  }
  // Both codes must fail before anything is sent, so the server has seen no request.
  EXPECT_TRUE(仿真.请求记录().empty());
  EXPECT_EQ(collector().get_source_name(QStringLiteral("bnb_ffc")),
            QStringLiteral("全球统计BNB区块"));
  EXPECT_EQ(collector().get_source_name(QStringLiteral("hash_3fc")),
            QStringLiteral("全球统计TRX哈希"));
  EXPECT_EQ(collector().get_source_name(QStringLiteral("trx_30s")),
            QStringLiteral("全球统计TRON区块"));
}

TEST_F(全球统计采集, 拒绝访问限流和坏正文) {
  auto read = [&] { collector().read_latest_draw_response(QStringLiteral("trx_ffc")); };
  仿真.排队应答("/api/trial/draw-result", {403, "{}"});
  const 采集异常 denied = 捕获采集异常(read);
  EXPECT_EQ(denied.错误类型(), QStringLiteral("来源拒绝访问"));
  EXPECT_EQ(denied.用户提示(),
            QStringLiteral("全球统计接口拒绝本机访问，HTTP 403，请在正式服务器直连烟测"));
  仿真.排队应答("/api/trial/draw-result", {429, "{}"});
  EXPECT_EQ(捕获采集异常(read).错误类型(), QStringLiteral("接口限流"));
  // The first body is valid JSON but an array, the second is no JSON at all; both end in the same
  // error because only an object is accepted.
  for (const char* body : {"[1,2]", "<html>busy</html>"}) {
    仿真.排队应答("/api/trial/draw-result", {200, body});
    const 采集异常 error = 捕获采集异常(read);
    EXPECT_EQ(error.错误类型(), QStringLiteral("返回格式错误"));
    EXPECT_EQ(error.用户提示(), QStringLiteral("全球统计接口返回内容不是 JSON 对象"));
  }
  // A declared charset other than UTF-8 is honoured.
  仿真.排队应答("/api/trial/draw-result", {200, std::string("{\"code\":1,\"msg\":\"\xc3\xa9\"}"),
                                           "application/json; charset=iso-8859-1"});
  // The body holds the bytes C3 A9. Read as ISO-8859-1 they are two characters, which take four
  // bytes in UTF-8. The code of 1 does not stop the read, since the status is judged only in
  // response_to_records.
  const auto answer = collector().read_latest_draw_response(QStringLiteral("trx_ffc")).响应;
  EXPECT_EQ(answer["msg"], "\xc3\x83\xc2\xa9");
}

TEST_F(全球统计采集, 行转记录并用哈希核对号码) {
  // The first row has no issue, so it comes from the draw time: 17 * 60 + 46 = 1066. Its hash has
  // the digits 000040568, whose last five match the result. The second row has slashes, no seconds
  // and spaces between the numbers, all of which are normalised, and no hash to compare.
  const json response{
      {"code", 0},
      {"data",
       {{"list", json::array({row(nullptr, "2026-06-07 17:46:03", "4,0,5,6,8", "0000ab4c0d5e6f8"),
                              row("202606071065", "2026/06/07 17:45", "1 2 3 4 5", nullptr)})}}}};
  const auto records = collector().response_to_records(QStringLiteral("trx_ffc"), response);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].期号, QStringLiteral("202606071066"));
  EXPECT_EQ(records[0].来源期号, QStringLiteral("202606071066"));
  EXPECT_EQ(records[0].开奖号码, QStringLiteral("4,0,5,6,8"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07 17:46:03"));
  EXPECT_EQ(records[0].来源名称, QStringLiteral("全球统计TRON区块"));
  EXPECT_EQ(records[0].区块编号, QStringLiteral("21321"));
  EXPECT_EQ(records[0].原始哈希, QStringLiteral("0000ab4c0d5e6f8"));
  // The payload is compared as text, so key order counts; ordered_json keeps it. Keys the row
  // lacks appear as null, or as an empty object for context.
  EXPECT_EQ(records[0].来源载荷,
            QStringLiteral(
                R"({"source_name":"全球统计TRON区块","api_code":"tronbhffc","cycleNo":1066,)"
                R"("drawTime":"2026-06-07 17:46:03","startTime":null,"endTime":null,"context":{},)"
                R"("response_code":0})"));
  EXPECT_EQ(records[1].开奖时间, QStringLiteral("2026-06-07 17:45:00"));
  EXPECT_EQ(records[1].原始哈希, QString());
}

TEST_F(全球统计采集, 坏行使整次转换失败) {
  struct 用例 {
    const char* 名称;
    json 行;
    const char* 提示;
  };
  // The first hash yields 2,3,4,5,6 and not the stated 1,2,3,4,5; the third holds only four
  // digits. The off-rule issue has 13 digits where 12 are expected. In the last case "soon" gives
  // no time, and cycleNo is not used instead, so the message ends with an empty issue.
  const 用例 cases[] = {
      {"digits differ from the hash", row("202606071066", "", "1,2,3,4,5", "a1b2c3d4e5f6"),
       "全球统计 trx_ffc 202606071066 返回号码与区块哈希换算不一致"},
      {"four digits", row("202606071066", "", "1,2,3,4", nullptr),
       "全球统计 trx_ffc 需要 5 位开奖号，但返回：1,2,3,4"},
      {"hash too short", row("202606071066", "", "1,2,3,4,5", "abcd1234"),
       "全球统计区块哈希中的数字不足，无法换算开奖号码"},
      {"issue off the rule", row("2026060710661", "", "1,2,3,4,5", nullptr),
       "全球统计返回的期号格式不符合 trx_ffc 规则：2026060710661"},
      {"neither issue nor time", row(nullptr, "soon", "1,2,3,4,5", nullptr),
       "全球统计返回的期号格式不符合 trx_ffc 规则："},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(c.名称);
    // A good row comes first, so the error shows that one bad row discards the whole answer and
    // not just itself.
    const json response{
        {"data", json::array({row("202606071067", "", "0,0,0,0,1", nullptr), c.行})}};
    const 采集异常 error =
        捕获采集异常([&] { collector().response_to_records(QStringLiteral("trx_ffc"), response); });
    EXPECT_EQ(error.错误类型(), QStringLiteral("数据解析失败"));
    EXPECT_EQ(error.用户提示(), QString::fromUtf8(c.提示));
  }
  // The hash may sit in the row's context.
  json in_context = row("202606071066", "", "1,2,3,4,5", nullptr);
  // This hash ends in the digits 5,4,3,2,1, so a mismatch is reported only if the hash in the
  // context is really read.
  in_context["context"] = json{{"hash", "ff9f8f7f6f5f4f3f2f1"}};
  EXPECT_EQ(捕获采集异常([&] {
              collector().response_to_records(QStringLiteral("trx_ffc"),
                                              json{{"data", json::array({in_context})}});
            }).用户提示(),
            QStringLiteral("全球统计 trx_ffc 202606071066 返回号码与区块哈希换算不一致"));
}

TEST_F(全球统计采集, 应答状态与条数) {
  const 采集异常 failed = 捕获采集异常([&] {
    collector().response_to_records(QStringLiteral("trx_ffc"),
                                    json{{"code", 1}, {"msg", "维护中"}});
  });
  EXPECT_EQ(failed.错误类型(), QStringLiteral("来源返回失败"));
  EXPECT_EQ(failed.用户提示(), QStringLiteral("全球统计接口返回失败：维护中"));
  // The list may also sit under data.rows. An empty one is an error at this step, although reading
  // lets it through.
  const 采集异常 empty = 捕获采集异常([&] {
    collector().response_to_records(QStringLiteral("trx_ffc"),
                                    json{{"data", {{"rows", json::array()}}}});
  });
  EXPECT_EQ(empty.错误类型(), QStringLiteral("空数据"));
  json rows = json::array();
  // Gives issues 202606070001 to 202606070040. The temporary string behind c_str() lives until the
  // whole statement ends, and row() has copied the text by then.
  for (int p = 1; p <= 40; ++p) {
    rows.push_back(
        row(QStringLiteral("20260607%1").arg(p, 4, 10, QLatin1Char('0')).toStdString().c_str(), "",
            "1,2,3,4,5", nullptr));
  }
  // The limit of 30 belongs to the request: a conversion asked for 50 returns all 40 rows. A limit
  // of 0 still gives one record.
  EXPECT_EQ(
      collector().response_to_records(QStringLiteral("trx_ffc"), json{{"data", rows}}, 50).size(),
      40u);
  EXPECT_EQ(
      collector().response_to_records(QStringLiteral("trx_ffc"), json{{"data", rows}}, 0).size(),
      1u);
}

TEST(全球统计期号, 按秒精度取不晚于开奖时间的期) {
  using qqtj_tron::issue_of_draw_time;
  EXPECT_EQ(issue_of_draw_time(QStringLiteral("trx_ffc"), QStringLiteral("2026-06-07 17:46:03")),
            QStringLiteral("202606071066"));
  // Period 1 of the new day is drawn at 00:01, so half a minute after midnight the latest period
  // is the last one of the day before, 1440.
  EXPECT_EQ(issue_of_draw_time(QStringLiteral("trx_ffc"), QStringLiteral("2026-06-08 00:00:30")),
            QStringLiteral("202606071440"));
  // 17:49 is minute 1069, and 1069 / 5 rounds down to 213. Five-minute periods are written with
  // three digits, one-minute periods with four.
  EXPECT_EQ(issue_of_draw_time(QStringLiteral("trx_5fc"), QStringLiteral("2026/06/07 17:49")),
            QStringLiteral("20260607213"));
  // An unsupported code or an unreadable time gives an empty string and no exception.
  EXPECT_EQ(issue_of_draw_time(QStringLiteral("pl3"), QStringLiteral("2026-06-07 17:46:03")),
            QString());
  EXPECT_EQ(issue_of_draw_time(QStringLiteral("trx_ffc"), QStringLiteral("later")), QString());
}

}  // namespace qqtj_tron_collector测试_文件
