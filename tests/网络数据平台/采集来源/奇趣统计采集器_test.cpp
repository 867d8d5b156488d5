/*
 * Checks how online-user samples become draw records and how the collector picks a line to read
 * them from. Conversion tests hand JSON straight to 响应转记录 and compare issues, numbers, times and
 * failure texts, with no network in play. Reading tests point the collector at local fake servers
 * through config_of, queue answers there, then look at both the result and the requests received.
 * The line pool also draws on two environment variables, which the fixture clears around each
 * test.
 */
#include "网络数据平台/采集来源/奇趣统计采集器.h"

#include "采集测试工具.h"

#include <QtGlobal>

namespace 奇趣统计采集器测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 公开开奖来源仿真;

// Every built-in line points at `lines` in order; the rest stays unused.
奇趣统计配置 config_of(const QStringList& lines) {
  奇趣统计配置 config;
  config.主线路 = lines.value(0);
  config.备用线路 = lines.value(1);
  config.额外线路 = lines.mid(2);
  config.请求超时秒 = 5;
  return config;
}

class 奇趣采集器测试 : public 采集来源测试 {
 protected:
  void SetUp() override {
    采集来源测试::SetUp();
    // A line set on the machine would join the pool and could send test requests to an outside
    // server.
    qunsetenv("VELQUA_QIQU_LINES");
    qunsetenv("Velqua奇趣线路池");
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a value set by one test would reach the
    // next.
    qunsetenv("VELQUA_QIQU_LINES");
    qunsetenv("Velqua奇趣线路池");
    采集来源测试::TearDown();
  }
  仿真 fake;
};

TEST_F(奇趣采集器测试, 在线人数转五位号码) {
  EXPECT_EQ(奇趣采集::在线人数转号码(QStringLiteral("123456789"), 5), QStringLiteral("5,6,7,8,9"));
  EXPECT_EQ(奇趣采集::在线人数转号码(QStringLiteral("123,456,789"), 5),
            QStringLiteral("5,6,7,8,9"));
  // The expected digits match the digit sum followed by the count padded to four places: 9+8+7=24
  // gives 4, then 0987. The nine-digit input above fits as well: 1 to 9 add up to 45, so 5, then
  // 6789. With two places, 987 gives just its last two digits.
  EXPECT_EQ(奇趣采集::在线人数转号码(QStringLiteral("987"), 5), QStringLiteral("4,0,9,8,7"));
  EXPECT_EQ(奇趣采集::在线人数转号码(QStringLiteral("987"), 2), QStringLiteral("8,7"));
  EXPECT_EQ(消息(捕获采集异常([] { 奇趣采集::在线人数转号码(QStringLiteral("--"), 5); })),
            QStringLiteral("数据解析失败：奇趣统计记录缺少在线人数"));
}

TEST_F(奇趣采集器测试, 转换按间隔筛选并按期号倒序) {
  const 奇趣统计采集器 c;
  // A three-minute game keeps samples whose minute of the day divides by three: 17:45 is minute
  // 1065, issue 355, and 17:48 is minute 1068, issue 356. 17:46 is off that grid; the unreadable
  // time and the bare string are skipped without failing the rest.
  const json answer{{"rows",
                     {json{{"onlinetime", "2026-06-07 17:45:00"}, {"onlinenumber", 123456789}},
                      json{{"onlinetime", "2026-06-07 17:46:00"}, {"onlinenumber", 1}},
                      json{{"time", "2026/06/07 17:48"}, {"onlinenumber", "987"}},
                      json{{"onlinetime", "yesterday"}, {"onlinenumber", 5}}, json("skip")}}};
  const auto records = c.响应转记录(QStringLiteral("qiqu_tx_3fc"), answer);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].期号, QStringLiteral("20260607356"));
  EXPECT_EQ(records[0].开奖号码, QStringLiteral("4,0,9,8,7"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07 17:48:00"));
  EXPECT_EQ(records[1].期号, QStringLiteral("20260607355"));
  EXPECT_EQ(records[1].来源期号, QStringLiteral("202606071745"));
  EXPECT_EQ(records[1].来源名称, QStringLiteral("奇趣腾讯统计"));
  EXPECT_EQ(
      records[1].来源载荷,
      QStringLiteral(
          R"({"响应记录":{"onlinetime":"2026-06-07 17:45:00","onlinenumber":123456789},)"
          R"("规则":{"彩种代码":"qiqu_tx_3fc","来源名称":"奇趣腾讯统计","接口路径":)"
          R"("/api/tencent/onlineim","采样间隔分钟":3,"号码位数":5,"来源说明":"腾讯在线人数"}})"));

  const auto midnight = c.响应转记录(
      QStringLiteral("qiqu_qq_5fc"),
      json::array({json{{"onlinetime", "2026-06-08 00:00:00"}, {"onlinenumber", 100}}}));
  // Midnight closes the day before: minute 1440 divided by five is issue 288 of June 7, not issue
  // 0 of June 8.
  EXPECT_EQ(midnight[0].期号, QStringLiteral("20260607288"));
  const auto seconds = c.响应转记录(
      QStringLiteral("qiqu_qq_ffc"),
      json{{"data", {json{{"onlinetime", "2026-06-07 17:46:30"}, {"onlinenumber", 100}}}}});
  EXPECT_EQ(seconds[0].期号, QStringLiteral("202606071066"));
  EXPECT_EQ(seconds[0].开奖时间, QStringLiteral("2026-06-07 17:46:30"));
}

TEST_F(奇趣采集器测试, 转换的失败与条数) {
  const 奇趣统计采集器 c;
  const QString code = QStringLiteral("qiqu_qq_ffc");
  EXPECT_EQ(消息(捕获采集异常([&] {
              c.响应转记录(code, json{{"msg", "ok"}});
            })),
            QStringLiteral("返回格式错误：奇趣统计返回内容不是可识别的开奖记录列表"));
  EXPECT_EQ(消息(捕获采集异常([&] { c.响应转记录(code, json::array()); })),
            QStringLiteral("空数据：奇趣统计返回成功，但没有在线人数记录"));
  EXPECT_EQ(消息(捕获采集异常([&] {
              c.响应转记录(code, json::array({json{{"onlinetime", "bad"}, {"onlinenumber", 1}}}));
            })),
            QStringLiteral("数据解析失败：奇趣统计返回内容中没有符合当前彩种间隔的开奖记录"));
  // A well-timed sample with no count gets its own failure text, apart from the one for a list
  // where no sample fits the interval.
  EXPECT_EQ(消息(捕获采集异常([&] {
              c.响应转记录(code, json::array({json{{"onlinetime", "2026-06-07 10:00:00"}}}));
            })),
            QStringLiteral("数据解析失败：奇趣统计记录缺少在线人数"));
  // The code is judged before the body, or this empty list would be reported as empty data.
  EXPECT_EQ(消息(捕获采集异常([&] { c.响应转记录(QStringLiteral("qiqu_xx"), json::array()); })),
            QStringLiteral("配置缺失：尚未配置奇趣统计彩种规则：qiqu_xx"));

  json many = json::array();
  for (int i = 0; i < 400; ++i) {
    const QDateTime t = QDateTime(QDate(2026, 6, 7), QTime(0, 1), Qt::UTC).addSecs(60LL * i);
    many.push_back(
        {{"onlinetime", t.toString("yyyy-MM-dd HH:mm:ss").toStdString()}, {"onlinenumber", i}});
  }
  // The asked count is held between 1 and 300. The 400 samples run minute by minute from 00:01 to
  // 06:40, so the cut to 300 starts at issue 400, the newest.
  EXPECT_EQ(c.响应转记录(code, many, 0).size(), 1u);
  const auto capped = c.响应转记录(code, many, 1000);
  EXPECT_EQ(capped.size(), 300u);
  EXPECT_EQ(capped.front().期号, QStringLiteral("202606070400"));
}

TEST_F(奇趣采集器测试, 线路池合并环境线路并跳过明文线路) {
  qputenv("Velqua奇趣线路池", "https://x.example");  // only when the first variable is empty
  qputenv("VELQUA_QIQU_LINES", " https://c.example/ ;https://a.example,http://plain.example,");
  const 奇趣统计采集器 c(
      config_of({QStringLiteral("https://a.example/"), QStringLiteral("https://b.example")}));
  EXPECT_EQ(c.线路池(),
            (QStringList{QStringLiteral("https://a.example"), QStringLiteral("https://b.example"),
                         QStringLiteral("https://c.example")}));
  // The collector already exists here, so the changed pool shows that the environment is read at
  // each 线路池 call.
  qunsetenv("VELQUA_QIQU_LINES");
  const QStringList built_in = 奇趣统计配置().额外线路;
  EXPECT_EQ(c.线路池().last(), QStringLiteral("https://x.example"));
  EXPECT_TRUE(std::all_of(built_in.begin(), built_in.end(), [](const QString& line) {
    return line.startsWith(QStringLiteral("https://"));
  }));
}

TEST_F(奇趣采集器测试, 首条可用线路给出结果) {
  仿真 second;
  fake.排队应答("/api/tencent/online", {503, "busy", "text/plain"});
  second.排队应答("/api/tencent/online",
                  仿真::JSON应答(json::array(
                      {json{{"onlinetime", "2026-06-07 10:00:00"}, {"onlinenumber", 7}}})));
  const 奇趣统计采集器 c(config_of({fake.地址(), second.地址()}));
  const auto records = c.读取最新开奖(QStringLiteral("qiqu_qq_ffc"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].开奖号码, QStringLiteral("7,0,0,0,7"));
  const auto seen = second.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].请求头.at("user-agent"), "VelquaLotteryCollector/1.0");
  EXPECT_FALSE(seen[0].请求头.contains("accept-encoding"));
}

TEST_F(奇趣采集器测试, 所有线路失败时合并类型并列出每条线路) {
  仿真 limited;
  fake.排队应答("/api/tencent/onlineim", 仿真::挂起应答());
  limited.排队应答("/api/tencent/onlineim", {429, "", "text/plain"});
  const QString closed = QStringLiteral("https://127.0.0.1:1");
  奇趣统计配置 config = config_of({fake.地址(), limited.地址(), closed});
  config.请求超时秒 = 1.5;  // the other lines still answer in time on a loaded machine
  const 采集异常 error =
      捕获采集异常([&] { 奇趣统计采集器(config).读取最新开奖响应(QStringLiteral("qiqu_tx_ffc")); });
  EXPECT_EQ(error.错误类型(), QStringLiteral("接口限流"));
  const QString expected = QStringLiteral("奇趣统计所有线路均不可用：") + fake.地址() +

                           QStringLiteral("=网络超时：请求数据来源超时，请稍后重试或检查网络；") +
                           limited.地址() +
                           QStringLiteral("=接口限流：数据来源提示请求过于频繁，请降低采集频率；") +
                           closed + QStringLiteral("=网络异常：无法连接数据来源：");
  EXPECT_TRUE(error.用户提示().startsWith(expected)) << error.用户提示().toStdString();
  ASSERT_TRUE(error.原始异常() != nullptr);
  // Of the three lines only the closed one fails this way, so the kept cause is the last failure.
  EXPECT_EQ(转换为采集异常(error.原始异常()).错误类型(), QStringLiteral("网络异常"));
}

TEST_F(奇趣采集器测试, 已取消的任务不再请求任何线路) {
  const 取消令牌 token;
  // Cancelled before the call, so the token has to be looked at ahead of the first request.
  token.请求取消();
  const 奇趣统计采集器 c(config_of({fake.地址()}));
  EXPECT_THROW(c.读取最新开奖响应(QStringLiteral("qiqu_qq_ffc"), 30, token), 任务已取消);
  EXPECT_TRUE(fake.请求记录().empty());
}

}  // namespace 奇趣统计采集器测试_文件
