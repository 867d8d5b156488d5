/*
 * Tests the two official-source collectors, sports and welfare, from request to record. Reading
 * tests run against a local fake server and check the exact query, headers, page limits, redirects
 * and error kinds. Conversion tests pass JSON to 响应转记录 and check which entries are kept, which
 * fallback members are used and how each failure is worded. The last test covers the shared
 * helpers for draw times and domain names on their own.
 */
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include "采集测试工具.h"

namespace 官方福体彩采集器测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 公开开奖来源仿真;

constexpr const char* kSportsPath = "/gateway/lottery/getDigitalDrawInfoV1.qry";
constexpr const char* kWelfarePath = "/cwl_admin/front/cwlkj/search/kjxx/findDrawNotice";

// Wraps one draw in a successful envelope. The key picks the game, "plw" for pl5 and "pls" for
// pl3, and the double braces make value an object with that single key rather than an array.
json sports_answer(const char* key, json draw) {
  return json{{"success", true}, {"errorCode", "0"}, {"value", {{key, std::move(draw)}}}};
}

// Each call of sports() or welfare() builds a new collector aimed at the fake server, so
// collectors share nothing but the answers queued in fake and the requests it recorded.
class 官方采集器测试 : public 采集来源测试 {
 protected:
  体彩官方采集器 sports() const {
    体彩官方配置 config;
    config.接口地址 = fake.地址() + kSportsPath;
    config.请求超时秒 = 5;
    return 体彩官方采集器(config);
  }
  福彩3D官方采集器 welfare() const {
    福彩3D官方配置 config;
    config.接口地址 = fake.地址() + kWelfarePath;
    config.请求超时秒 = 5;
    return 福彩3D官方采集器(config);
  }
  仿真 fake;
};

TEST_F(官方采集器测试, 排列五读取并转成一条核验过的记录) {
  fake.排队应答(kSportsPath,
                仿真::JSON应答(sports_answer("plw", {{"lotteryDrawNum", " 26150 "},
                                                     {"lotteryDrawResult", "1 2 3 4 5"},
                                                     {"lotteryDrawTime", "2026-06-07 21:25:00"}})));
  const 采集响应 read = sports().读取体彩最新响应(QStringLiteral("pl5"));
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  // The raw target is compared, not the decoded query, because the comma has to go out as %2C.
  EXPECT_EQ(seen[0].原始目标, std::string(kSportsPath) + "?param=350133%2C0&isVerify=1");
  EXPECT_EQ(seen[0].请求头.at("accept"), "application/json,text/plain,*/*");
  EXPECT_EQ(seen[0].请求头.at("accept-language"), "zh-CN,zh;q=0.9");
  EXPECT_EQ(seen[0].请求头.at("cache-control"), "no-cache");
  EXPECT_EQ(seen[0].请求头.at("referer"), "https://m.sporttery.cn/kj/kjlb.html");
  EXPECT_TRUE(QString::fromStdString(seen[0].请求头.at("user-agent"))
                  .endsWith(QStringLiteral("VelquaLotteryCollector/1.0")));
  EXPECT_EQ(read.请求地址, fake.地址() + kSportsPath + "?param=350133%2C0&isVerify=1");

  const auto records = sports().响应转记录(read.响应, QStringLiteral("pl5"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].期号, QStringLiteral("26150"));
  EXPECT_EQ(records[0].来源期号, QStringLiteral("26150"));
  EXPECT_EQ(records[0].开奖号码, QStringLiteral("1,2,3,4,5"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07 21:25:00"));
  EXPECT_EQ(records[0].来源名称, QStringLiteral("体彩官方数据"));
  EXPECT_EQ(records[0].数据状态, QStringLiteral("正式"));
  // The payload keeps the draw as received, blanks around the issue included, while the record's
  // own issue is trimmed.
  EXPECT_EQ(
      records[0].来源载荷,
      QStringLiteral(R"({"响应记录":{"lotteryDrawNum":" 26150 ","lotteryDrawResult":"1 2 3 4 5",)"
                     R"("lotteryDrawTime":"2026-06-07 21:25:00"},"接口":"sporttery_plw"})"));
}

TEST_F(官方采集器测试, 体彩转换的失败与边界) {
  const 体彩官方采集器 c = sports();
  // An empty lotteryDrawResult sends the reader on to lotteryUnsortDrawresult, where "9 0 1" keeps
  // its order as 9,0,1.
  const json pl3_draw{{"lotteryDrawNum", "26150"},
                      {"lotteryDrawResult", ""},
                      {"lotteryUnsortDrawresult", "9 0 1"},
                      {"lotteryDrawTime", "2026-06-07"}};
  const auto pl3 = c.响应转记录(sports_answer("pls", pl3_draw), QStringLiteral("pl3"));
  EXPECT_EQ(pl3[0].开奖号码, QStringLiteral("9,0,1"));
  EXPECT_EQ(pl3[0].开奖时间, QStringLiteral("2026-06-07"));

  json missing_code = sports_answer("pls", pl3_draw);
  missing_code.erase("errorCode");
  EXPECT_EQ(c.响应转记录(missing_code, QStringLiteral("pl3")).size(), 1u);

  struct 用例 {
    json answer;
    const char* code;
    const char* message;
  };
  json failed = sports_answer("pls", pl3_draw);
  failed["errorCode"] = "1";
  failed["errorMessage"] = "系统繁忙";
  json text_true = sports_answer("pls", pl3_draw);
  text_true["success"] = "true";
  // Each row stops at a different check. Success must be a JSON true, so the text "true" is
  // refused, and a draw that is an empty object counts as no data. Four digits are too few for
  // pl5, so the message shows the number as "-", just as it does for a missing issue.
  const std::vector<用例> cases{
      {json::array(), "pl3", "返回格式错误：体彩官方接口返回内容不是对象"},
      {failed, "pl3", "来源返回失败：系统繁忙"},
      {text_true, "pl3", "来源返回失败：体彩官方接口未返回成功状态"},
      {json{{"success", true}, {"value", nullptr}}, "pl3",
       "返回格式错误：体彩官方接口没有返回 value 对象"},
      {sports_answer("plw", json::object()), "pl5", "空数据：体彩官方接口没有返回 pl5 开奖记录"},
      {sports_answer("plw", {{"lotteryDrawNum", "26150"}, {"lotteryDrawResult", "1 2 3 4"}}), "pl5",
       "数据解析失败：体彩官方记录字段不完整：期号=26150，号码=-"},
      {sports_answer("pls", {{"lotteryDrawResult", "1 2 3"}}), "pl3",
       "数据解析失败：体彩官方记录字段不完整：期号=-，号码=1,2,3"},
      {sports_answer("pls", pl3_draw), "dlt", "来源未实现：dlt 暂未接入体彩官方自动采集器"},
  };
  for (const 用例& item : cases) {
    EXPECT_EQ(消息(捕获采集异常([&] { c.响应转记录(item.answer, QString::fromUtf8(item.code)); })),
              QString::fromUtf8(item.message))
        << item.answer.dump();
  }
}

TEST_F(官方采集器测试, 未接入的彩种在请求前失败) {
  const 采集异常 error = 捕获采集异常([&] { sports().读取体彩最新响应(QStringLiteral("ssq")); });
  EXPECT_EQ(error.错误类型(), QStringLiteral("来源未实现"));
  // No request may go out for a game the collector does not serve.
  EXPECT_TRUE(fake.请求记录().empty());
}

TEST_F(官方采集器测试, 福彩页查询按顺序并限制每页条数) {
  fake.设置处理(kWelfarePath, [](const 仿真::收到的请求&) {
    return 仿真::JSON应答({{"state", 0}, {"result", json::array()}});
  });
  // Page number and size are raised to at least 1, and the size is cut to 100: (0, 0) asks for
  // page 1 with 1 entry, (2, 500) for page 2 with 100.
  welfare().读取福彩3D页响应(0, 0);
  welfare().读取福彩3D页响应(2, 500);
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].原始目标, std::string(kWelfarePath) +
                                  "?name=3d&issueCount=&issueStart=&issueEnd=&dayStart=&dayEnd="
                                  "&pageNo=1&pageSize=1&week=&systemType=PC");
  EXPECT_EQ(seen[1].查询值("pageNo"), "2");
  EXPECT_EQ(seen[1].查询值("pageSize"), "100");
  EXPECT_EQ(seen[0].请求头.at("referer"), "https://www.cwl.gov.cn/");
}

TEST_F(官方采集器测试, 福彩转换跳过不可用条目并保持来源顺序) {
  // Entry by entry: the weekday suffix is cut from the first date; the bare string and the draw
  // with only two digits are skipped; the next entry is read through issue, number and drawTime,
  // and "0 4 7 9" gives its first three digits; the slash date of the last one passes unchanged.
  // Three records remain, in source order.
  const json answer{
      {"state", "0"},
      {"result",
       {json{{"code", "2026150"}, {"red", "3,8,1"}, {"date", "2026-06-07(五)"}},
        json("not an entry"), json{{"code", "2026149"}, {"openCode", "12"}},
        json{{"issue", "2026149"}, {"number", "0 4 7 9"}, {"drawTime", "2026-06-06 21:15:00"}},
        json{{"code", "2026148"}, {"red", "5 5 5"}, {"drawDate", "2026/06/05"}}}}};
  const auto records = welfare().响应转记录(answer);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].期号, QStringLiteral("2026150"));
  EXPECT_EQ(records[0].开奖号码, QStringLiteral("3,8,1"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07"));
  EXPECT_EQ(records[1].开奖号码, QStringLiteral("0,4,7"));
  EXPECT_EQ(records[1].开奖时间, QStringLiteral("2026-06-06 21:15:00"));
  EXPECT_EQ(records[2].开奖时间, QStringLiteral("2026/06/05"));
  EXPECT_EQ(records[2].彩种代码, QStringLiteral("fc3d"));
  EXPECT_EQ(
      records[2].来源载荷,
      QStringLiteral(R"({"响应记录":{"code":"2026148","red":"5 5 5","drawDate":"2026/06/05"},)"
                     R"("接口":"cwl_fc3d"})"));

  const 福彩3D官方采集器 c = welfare();
  // A list whose entries are all unusable is a parsing failure, kept apart from the empty list
  // below, which is empty data.
  EXPECT_EQ(
      消息(捕获采集异常([&] {
        c.响应转记录(json{{"result", {json{{"code", "1"}}, json{{"code", "2"}, {"red", ""}}}}});
      })),
      QStringLiteral("数据解析失败：福彩官方接口返回内容中没有可用开奖记录"));
  EXPECT_EQ(消息(捕获采集异常([&] {
              // There is no result member here, so the state has to be checked first for the
              // source's own message to come through.
              c.响应转记录(json{{"state", 1}, {"message", "维护中"}});
            })),
            QStringLiteral("来源返回失败：维护中"));
  EXPECT_EQ(消息(捕获采集异常([&] {
              c.响应转记录(json{{"state", 0}, {"result", json::array()}});
            })),
            QStringLiteral("空数据：福彩官方接口没有返回开奖记录"));
}

TEST_F(官方采集器测试, 网页应答指明最终地址) {
  // The redirect stays on the same host and is followed, and the failure then names the address
  // that answered, /blocked, not the one asked for. Blanks ahead of the tag don't hide that the
  // body is a web page.
  fake.排队应答(kWelfarePath, 仿真::跳转应答(302, "/blocked"));
  fake.排队应答("/blocked", 仿真::HTML应答("  <html><body>验证</body></html>"));
  const 采集异常 error = 捕获采集异常([&] { welfare().读取福彩3D页响应(); });
  EXPECT_EQ(
      消息(error),
      QStringLiteral("返回格式错误：福彩官方接口返回网页而不是 JSON，可能被跳转或限制访问：") +
          fake.地址() + QStringLiteral("/blocked"));
  // An array is legal JSON, yet the read itself refuses it, before any conversion.
  fake.排队应答(kSportsPath, 仿真::JSON应答(json::array({1, 2})));
  EXPECT_EQ(消息(捕获采集异常([&] { sports().读取体彩最新响应(QStringLiteral("pl3")); })),
            QStringLiteral("返回格式错误：体彩官方接口返回内容不是 JSON 对象"));
}

TEST_F(官方采集器测试, 三次跳转照走第四次拒绝) {
  fake.排队应答(kSportsPath, 仿真::跳转应答(301, "/a"));
  fake.排队应答("/a", 仿真::跳转应答(302, "/b"));
  fake.排队应答("/b", 仿真::跳转应答(307, "/final"));
  // The draw lacks a result, which doesn't matter here: reading checks the shape of the answer and
  // leaves the draw's fields to 响应转记录.
  fake.排队应答("/final", 仿真::JSON应答(sports_answer("pls", {{"lotteryDrawNum", "1"}})));
  const 采集响应 read = sports().读取体彩最新响应(QStringLiteral("pl3"));
  EXPECT_EQ(read.请求地址, fake.地址() + QStringLiteral("/final"));

  // Now /b leads to /c instead of /final, which makes /c's redirect the fourth. It is refused
  // before its target is requested, so the single hit on /final counted below comes from the first
  // half.
  fake.排队应答(kSportsPath, 仿真::跳转应答(301, "/a"));
  fake.排队应答("/a", 仿真::跳转应答(302, "/b"));
  fake.排队应答("/b", 仿真::跳转应答(303, "/c"));
  fake.排队应答("/c", 仿真::跳转应答(308, "/final"));
  EXPECT_EQ(消息(捕获采集异常([&] { sports().读取体彩最新响应(QStringLiteral("pl3")); })),
            QStringLiteral("网络异常：体彩官方接口连续跳转次数过多，暂时不能安全采集"));
  EXPECT_EQ(fake.请求次数("/final"), 1u);
}

TEST_F(官方采集器测试, 跳转缺地址或去往别的站点都不跟随) {
  fake.排队应答(kWelfarePath, 仿真::跳转应答(302, ""));
  EXPECT_EQ(消息(捕获采集异常([&] { welfare().读取福彩3D页响应(); })),
            QStringLiteral("网络异常：福彩官方接口返回 HTTP 302 跳转，但没有给出跳转地址"));
  // Another host, or a step down to plain http, is never followed.
  for (const std::string target : {"https://localhost:9/x", "http://127.0.0.1:9/x"}) {
    fake.排队应答(kWelfarePath, 仿真::跳转应答(302, target));
    const 采集异常 error = 捕获采集异常([&] { welfare().读取福彩3D页响应(); });
    EXPECT_EQ(error.错误类型(), QStringLiteral("网络异常"));
    EXPECT_TRUE(error.用户提示().contains(QStringLiteral("跳转到其他站点或非 HTTPS 地址")));
  }
}

TEST_F(官方采集器测试, 错误状态与明文地址) {
  fake.排队应答(kSportsPath, {429, "slow down", "text/plain"});
  EXPECT_EQ(捕获采集异常([&] { sports().读取体彩最新响应(QStringLiteral("pl3")); }).错误类型(),
            QStringLiteral("接口限流"));
  体彩官方配置 plain;
  // A plain http address on an outside host is a configuration error, not a network one.
  plain.接口地址 = QStringLiteral("http://webapi.example.com") + kSportsPath;
  const 采集异常 error =
      捕获采集异常([&] { 体彩官方采集器(plain).读取体彩最新响应(QStringLiteral("pl3")); });
  EXPECT_EQ(error.错误类型(), QStringLiteral("配置缺失"));
}

TEST(官方采集规则, 时间规则与可注册域名) {
  // After trimming, a leading date and time or a leading date is kept and the rest dropped, such
  // as the weekday or ".0". A text in another form, like the slash date, comes back as it is.
  EXPECT_EQ(官方采集::规范开奖时间(QStringLiteral(" 2024-06-07(五) ")),
            QStringLiteral("2024-06-07"));
  EXPECT_EQ(官方采集::规范开奖时间(QStringLiteral("2024-06-07 21:15:00.0")),
            QStringLiteral("2024-06-07 21:15:00"));
  EXPECT_EQ(官方采集::规范开奖时间(QStringLiteral("2024/06/07")), QStringLiteral("2024/06/07"));
  EXPECT_EQ(官方采集::规范开奖时间(QStringLiteral("  ")), QString());
  // gov.cn counts as a suffix, so three labels stay here, while sporttery.cn keeps two. A numeric
  // address is returned whole, since its parts are not domain labels.
  EXPECT_EQ(官方采集::可注册域名(QStringLiteral("www.cwl.gov.cn")), QStringLiteral("cwl.gov.cn"));
  EXPECT_EQ(官方采集::可注册域名(QStringLiteral("webapi.sporttery.cn")),
            QStringLiteral("sporttery.cn"));
  EXPECT_EQ(官方采集::可注册域名(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
}

}  // namespace 官方福体彩采集器测试_文件
