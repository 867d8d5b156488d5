/*
 * Checks a collector that logs in for a token, trades the token for a signing key, reads draws
 * with that key and converts them to records. Two local HTTP doubles play the main and the backup
 * line, so a test can fail either one and see where the request goes next. Reading and converting
 * are separate calls, and a read hands on the raw draws. Several tests also check that the
 * password and the key stay out of addresses and error text. The last test is separate and
 * compares the shared time formatting with Qt's own.
 */
#include "网络数据平台/采集来源/多趣统计采集器.h"

#include "采集测试工具.h"

#include <QtGlobal>

namespace 多趣统计采集器测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 公开开奖来源仿真;

// Shared by the simulated answers and the checks, so a test can look for this exact text wherever
// the key must not appear.
constexpr const char* kKey = "SignKey-7f3a9c";

// An empty gmt leaves gmtBetNo in the draw as an empty string, which makes the collector use betNo
// as the issue.
json draw(const std::string& bet_no, const std::string& gmt, const std::string& number,
          const std::string& time) {
  return {{"betNo", bet_no},  {"gmtBetNo", gmt},   {"openNumber", number},
          {"openTime", time}, {"block", 81234567}, {"hash", "0xabc"}};
}

json data_answer(json draws) { return {{"info", "success"}, {"data", std::move(draws)}}; }

class 多趣采集器测试 : public 采集来源测试 {
 protected:
  // Login falls back to these two variables, so values set on the machine would turn the
  // missing-account case into a real login attempt.
  void SetUp() override {
    采集来源测试::SetUp();
    qunsetenv("DUOQU_USERNAME");
    qunsetenv("DUOQU_PASSWORD");
  }
  多趣统计采集器 collector() const {
    多趣统计配置 config;
    config.主线路 = main.地址();
    config.备用线路 = backup.地址();
    config.请求超时秒 = 5;
    return 多趣统计采集器(config);
  }
  仿真 main, backup;
};

TEST_F(多趣采集器测试, 登录取密钥且密码只走请求体) {
  main.排队应答("/public/auth", 仿真::JSON应答({{"code", 200}, {"data", "tok-123456"}}));
  main.排队应答("/user/info", 仿真::JSON应答({{"code", 200}, {"data", {{"sign_key", kKey}}}}));
  const 多趣统计采集器 c = collector();
  const QString token = c.登录获取令牌(QStringLiteral("玩家"), QStringLiteral("pa55word!"));
  EXPECT_EQ(token, QStringLiteral("tok-123456"));
  EXPECT_EQ(c.获取接口密钥(token), QString::fromLatin1(kKey));
  const auto seen = main.请求记录();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].方法, "POST");
  EXPECT_EQ(json::parse(seen[0].正文), (json{{"username", "玩家"}, {"password", "pa55word!"}}));
  EXPECT_EQ(seen[0].请求头.at("content-type"), "application/json;charset=utf-8");
  EXPECT_FALSE(seen[0].请求头.contains("user-agent"));
  // The token is sent as it came, with no scheme word before it.
  EXPECT_EQ(seen[1].请求头.at("authorization"), "tok-123456");
  EXPECT_EQ(seen[1].正文, "{}");
}

TEST_F(多趣采集器测试, 登录与取密钥的失败) {
  const 多趣统计采集器 c = collector();
  // The password alone is not enough: the user name is empty and the environment has none, so the
  // call fails before any request.
  EXPECT_EQ(
      消息(捕获采集异常([&] { c.登录获取令牌({}, QStringLiteral("x")); })),
      QStringLiteral(
          "配置缺失：缺少多趣统计用户名或密码，请配置环境变量 DUOQU_USERNAME / DUOQU_PASSWORD"));
  EXPECT_TRUE(main.请求记录().empty());

  qputenv("DUOQU_USERNAME", "env-user");
  qputenv("DUOQU_PASSWORD", "env-secret-pw");
  // A code of 200 with an empty token is still a failed login. The call below passes no arguments,
  // so the account comes from the environment.
  main.排队应答("/public/auth", 仿真::JSON应答({{"code", 200}, {"data", ""}}));
  EXPECT_EQ(消息(捕获采集异常([&] { c.登录获取令牌(); })),
            QStringLiteral("登录失败：多趣统计登录失败：请检查账号密码"));
  EXPECT_EQ(json::parse(main.请求记录().back().正文)["username"], "env-user");
  // A server that echoes the password back never gets it into the text.
  main.排队应答("/public/auth",
                仿真::JSON应答({{"code", 401}, {"msg", "密码 env-secret-pw 错误"}}));
  const QString echoed = 消息(捕获采集异常([&] { c.登录获取令牌(); }));
  EXPECT_TRUE(echoed.startsWith(QStringLiteral("登录失败：多趣统计登录失败：密码 ")))
      << echoed.toStdString();
  EXPECT_FALSE(echoed.contains(QStringLiteral("env-secret-pw")));
  // The environment belongs to the whole process, so the account is removed again once the login
  // cases are done.
  qunsetenv("DUOQU_USERNAME");
  qunsetenv("DUOQU_PASSWORD");

  main.排队应答("/user/info", 仿真::JSON应答({{"code", 500}}));
  EXPECT_EQ(消息(捕获采集异常([&] { c.获取接口密钥(QStringLiteral("tok")); })),
            QStringLiteral("密钥失效：获取接口密钥失败：请重新登录"));
  // The status is good but the key is empty, which gets its own message about account rights and
  // not the one asking for a new login.
  main.排队应答("/user/info", 仿真::JSON应答({{"code", 200}, {"data", {{"sign_key", ""}}}}));
  EXPECT_EQ(消息(捕获采集异常([&] { c.获取接口密钥(QStringLiteral("tok")); })),
            QStringLiteral("密钥失效：用户信息中没有 sign_key，请检查账号权限"));
}

TEST_F(多趣采集器测试, 登录密码不走明文) {
  多趣统计配置 config;
  config.主线路 = QStringLiteral("http://api.example.com");
  // The line is configured with plain http, so login must refuse with a configuration error, and
  // the error text must not repeat the password.
  const 采集异常 error = 捕获采集异常([&] {
    多趣统计采集器(config).登录获取令牌(QStringLiteral("u"), QStringLiteral("p-secret"));
  });
  EXPECT_EQ(error.错误类型(), QStringLiteral("配置缺失"));
  EXPECT_FALSE(消息(error).contains(QStringLiteral("p-secret")));
}

TEST_F(多趣采集器测试, 最新开奖读取掩码密钥并换备用线路) {
  // A 429 from the main line sends the same request to the backup, and the address returned is the
  // one that answered.
  main.排队应答("/data", {429, "", "text/plain"});
  backup.排队应答("/data", 仿真::JSON应答(data_answer(json::array(
                               {draw("20260607999", "202606071066", "1,2,3,4,5", "x")}))));
  const 采集响应 read =
      collector().读取最新开奖响应(QStringLiteral("trx_ffc"), QString::fromLatin1(kKey), 99);
  // The limit of 99 is lowered to 30. The key is masked only in the address handed back; the check
  // below shows that the server received the real one.
  EXPECT_EQ(read.请求地址, backup.地址() + QStringLiteral("/data?code=trx_ffc&limit=30&key=***"));
  EXPECT_EQ(main.请求记录().at(0).原始目标, std::string("/data?code=trx_ffc&limit=30&key=") + kKey);
  EXPECT_EQ(backup.请求记录().at(0).请求头.at("content-type"), "application/json;charset=utf-8");

  const auto records = collector().响应转记录(QStringLiteral("trx_ffc"), read.响应);
  ASSERT_EQ(records.size(), 1u);
  // gmtBetNo wins over betNo as the issue, and betNo is kept as the source issue. The open time
  // "x" cannot be read, so the time comes from the period number: 1066 minutes is 17:46.
  EXPECT_EQ(records[0].期号, QStringLiteral("202606071066"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07 17:46:00"));
  EXPECT_EQ(records[0].来源期号, QStringLiteral("20260607999"));
  EXPECT_EQ(records[0].格林期号, QStringLiteral("202606071066"));
  EXPECT_EQ(records[0].区块编号, QStringLiteral("81234567"));
  EXPECT_EQ(records[0].原始哈希, QStringLiteral("0xabc"));
  EXPECT_EQ(records[0].来源名称, QStringLiteral("多趣统计"));
  // The payload holds the record's own draw and the answer's id, never the whole answer.
  const json payload = json::parse(records[0].来源载荷.toStdString());
  EXPECT_EQ(payload["记录"], read.响应["data"][0]);
  EXPECT_EQ(payload["请求编号"].get<std::string>().size(), 16u);
  EXPECT_FALSE(payload.contains("响应"));
}

TEST_F(多趣采集器测试, 两条线路都失败时合并且不露密钥) {
  // The main line returns the key in its body, so the exact text expected below also proves that
  // the body is not quoted. The combined error takes the type of the main line, here the rate
  // limit.
  main.排队应答("/data", {429, kKey, "text/plain"});
  backup.排队应答("/data", 仿真::挂起应答());
  多趣统计配置 config;
  config.主线路 = main.地址();
  config.备用线路 = backup.地址();
  config.请求超时秒 = 1.5;  // the main line still answers in time on a loaded machine
  const 采集异常 error = 捕获采集异常([&] {
    多趣统计采集器(config).读取最新开奖响应(QStringLiteral("fc3d"), QString::fromLatin1(kKey));
  });
  EXPECT_EQ(消息(error),
            QStringLiteral(
                "接口限流：主线路和备用线路均不可用：主线路=接口限流：数据来源提示请求过于频繁，"
                "请降低采集频率；备用线路=网络超时：请求数据来源超时，请稍后重试或检查网络"));

  main.排队应答("/data", {500, "", "text/plain"});
  backup.排队应答("/data", {502, "", "text/plain"});
  EXPECT_EQ(
      捕获采集异常([&] { collector().读取最新开奖响应(QStringLiteral("fc3d"), "k"); }).用户提示(),
      QStringLiteral(
          "主线路和备用线路均不可用：主线路=来源服务异常：数据来源服务器异常，HTTP 状态码 500；"
          "备用线路=来源服务异常：数据来源服务器异常，HTTP 状态码 502"));
}

TEST_F(多趣采集器测试, 日期读取试遍参数后报告历史接口未生效) {
  // Answers every variant with a draw from the next day, as a server that ignores the date
  // parameter would.
  main.设置处理("/data", [](const 仿真::收到的请求&) {
    return 仿真::JSON应答(
        data_answer(json::array({draw("x", "202606080001", "1,2,3,4,5", "2026-06-08 00:01:00")})));
  });
  const 采集异常 error = 捕获采集异常([&] {
    collector().读取指定日期开奖响应(QStringLiteral("trx_ffc"), "k", QStringLiteral("2026-06-07"));
  });
  EXPECT_EQ(
      消息(error),
      QStringLiteral("历史接口未生效：请求日期 2026-06-07，但数据来源返回了其他日期的开奖记录。"
                     "多趣历史日期参数可能未生效：目标日期=2026-06-07，实际返回日期=2026-06-08"));
  const auto seen = main.请求记录();
  // Each try changes the query: seen[2] drops the limit, seen[3] calls the parameter day, and
  // seen[4] begins again with the date written as 20260607. After eight tries without a draw of
  // the wanted day the read gives up.
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].原始目标, "/data?code=trx_ffc&date=2026-06-07&limit=300&key=k");
  EXPECT_EQ(seen[2].原始目标, "/data?code=trx_ffc&date=2026-06-07&key=k");
  EXPECT_EQ(seen[3].原始目标, "/data?code=trx_ffc&day=2026-06-07&limit=300&key=k");
  EXPECT_EQ(seen[4].原始目标, "/data?code=trx_ffc&date=20260607&limit=300&key=k");
  EXPECT_EQ(seen[5].原始目标, "/data?code=trx_ffc&date=20260607&limit=1000&key=k");
  // The main line did answer, so draws from the wrong day are no reason to switch to the backup.
  EXPECT_TRUE(backup.请求记录().empty());
}

TEST_F(多趣采集器测试, 日期读取筛出目标日期或返回首个空答复) {
  // The first try gets an empty list, so the read goes on to the second, which has draws from two
  // days under data.list. Only the draw of 2026-06-07 is kept, and the result is put back as a
  // plain list in data.
  main.排队应答("/data", 仿真::JSON应答(data_answer(json::array())));
  main.排队应答(
      "/data", 仿真::JSON应答({{"info", "success"},
                               {"data",
                                {{"list",
                                  {draw("1", "202606071066", "12345", "2026-06-07 17:46:00"),
                                   draw("2", "202606080001", "12345", "2026-06-08 00:01:00")}}}}}));
  const 采集响应 read = collector().读取指定日期开奖响应(
      QStringLiteral("trx_ffc"), QString::fromLatin1(kKey), QStringLiteral("20260607"));
  ASSERT_EQ(read.响应["data"].size(), 1u);
  EXPECT_EQ(read.响应["data"][0]["betNo"], "1");
  EXPECT_FALSE(read.请求地址.contains(QString::fromLatin1(kKey)));

  main.设置处理("/data",
                [](const 仿真::收到的请求&) { return 仿真::JSON应答(data_answer(json::array())); });
  const 多趣统计采集器 c = collector();
  // When every try comes back empty, the first answer is returned with its own address and nothing
  // is thrown. The empty list becomes an error only in 响应转记录.
  const 采集响应 empty =
      c.读取指定日期开奖响应(QStringLiteral("fc3d"), "k", QStringLiteral("2026-06-07"));
  EXPECT_EQ(empty.请求地址,
            main.地址() + QStringLiteral("/data?code=fc3d&date=2026-06-07&limit=300&key=***"));
  EXPECT_EQ(消息(捕获采集异常([&] { c.响应转记录(QStringLiteral("fc3d"), empty.响应); })),
            QStringLiteral("空数据：数据来源返回成功，但没有开奖记录"));
}

TEST_F(多趣采集器测试, 号码规则与不成开奖的行) {
  const 多趣统计采集器 c = collector();
  // pl3 needs three numbers and takes the first three of the five.
  const auto pl3 = c.响应转记录(
      QStringLiteral("pl3"),
      data_answer(json::array({draw("2026150", "", "1,2,3,4,5", "2026-06-07 21:25:00")})));
  EXPECT_EQ(pl3[0].开奖号码, QStringLiteral("1,2,3"));
  EXPECT_EQ(pl3[0].期号, QStringLiteral("2026150"));
  EXPECT_EQ(pl3[0].开奖时间, QStringLiteral("2026-06-07 21:25:00"));
  // A code with no rule of its own is not held to a number count; the numbers are only rewritten
  // with commas.
  const auto other = c.响应转记录(QStringLiteral("xyz_game"),
                                  data_answer(json::array({draw("9", "", "7 8", "t")})));
  EXPECT_EQ(other[0].开奖号码, QStringLiteral("7,8"));

  struct 用例 {
    const char* code;
    json answer;
    const char* message;
  };
  // Too few numbers are refused, not padded, and text without digits is quoted after trimming. An
  // answer counts as successful only if it says so: data without info fails just like an array.
  const std::vector<用例> cases{
      {"pl5", data_answer(json::array({draw("2026150", "", "1,2,3", "2026-06-07")})),
       "数据解析失败：体彩排列5需要5位开奖号码，但多趣返回3位：1,2,3"},
      {"fc3d", data_answer(json::array({draw("2026150", "", " 待开奖 ", "2026-06-07")})),
       "数据解析失败：开奖记录字段不完整：开奖号码没有数字：待开奖"},
      {"fc3d", json{{"info", "fail"}}, "来源返回失败：读取开奖失败：fail"},
      {"fc3d", json{{"data", json::array()}}, "来源返回失败：来源未返回成功状态"},
      {"fc3d", json::array(), "来源返回失败：来源未返回成功状态"},
  };
  for (const 用例& item : cases) {
    EXPECT_EQ(消息(捕获采集异常([&] { c.响应转记录(QString::fromUtf8(item.code), item.answer); })),
              QString::fromUtf8(item.message));
  }
}

TEST(多趣脱敏地址, 任意大小写的key都被掩码) {
  // The name is matched whole and without regard to case, so KEY and Key are masked but keys is
  // not. The names keep their spelling and the fragment stays.
  EXPECT_EQ(多趣统计采集器::脱敏地址(QStringLiteral("https://h/data?code=a&KEY=s3&Key=x&keys=v#f")),
            QStringLiteral("https://h/data?code=a&KEY=***&Key=***&keys=v#f"));
  EXPECT_EQ(多趣统计采集器::脱敏地址(QStringLiteral("https://h/data")),
            QStringLiteral("https://h/data"));
}

}  // namespace 多趣统计采集器测试_文件

// The draw times are written field by field: the same text as Qt's format,
// from the first year to the last, in UTC and local time; the rest is Qt's.
TEST(采集公共时间文本, 与Qt格式化相同) {
  // Chosen for the edges: 999 milliseconds must not round up to the next second, years 1 and 999
  // need leading zeros, and year 10000, a negative year and an invalid value fall outside
  // four-digit years. The expected text is taken from Qt at run time, so the local-time case holds
  // in any zone.
  const QDateTime cases[] = {
      QDateTime(QDate(2026, 6, 7), QTime(0, 0), Qt::UTC),
      QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
      QDateTime(QDate(2024, 2, 29), QTime(9, 5, 7), Qt::LocalTime),
      QDateTime(QDate(1, 1, 1), QTime(1, 2, 3), Qt::UTC),
      QDateTime(QDate(999, 3, 4), QTime(12, 0), Qt::UTC),
      QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC),
      QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
      QDateTime(QDate(-5, 1, 1), QTime(0, 0), Qt::UTC),
      QDateTime(),
  };
  for (const QDateTime& value : cases) {
    EXPECT_EQ(采集公共::标准时间文本(value), value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        << value.toString(Qt::ISODate).toStdString();
  }
}
