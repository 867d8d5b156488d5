/*
 * Drives the HTTP source of draw records against a local fake service that plays queued answers
 * and keeps the requests it received. A typical test builds a config for the fake, downloads
 * records or asks for the latest issue, then checks both the result and the requests behind it.
 * Covered this way are paging, cursors, shared answers, retries, timeouts and the wording and kind
 * of failures. Peers that break connections stand in for the fake where no HTTP answer should
 * arrive, and the configuration checks need no server at all.
 */
#include "网络数据平台/中央数据HTTP来源.h"

#include "common/时钟工具.h"
#include "fakes/fake_central_service.h"
#include "support/deep_json.h"
#include "support/test_runtime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <thread>

namespace 中央数据HTTP来源测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 中央数据服务仿真;

// The fake is a member, so every test starts with its own records, queue and request log. The CA
// override has to be in place before a source connects, or the fake's certificate would not
// verify, and it is cleared afterwards because it outlives the fixture.
class 中央来源 : public ::testing::Test {
 protected:
  void SetUp() override { ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径()); }
  void TearDown() override { ssl_context_utils::设置CA证书包路径覆盖(std::nullopt); }

  // The slash after the address is deliberate: the expected request targets still have a single
  // one. The key is the same text that a bad-answer case expects to find masked, and the short
  // interval keeps tests that retry with it quick.
  中央数据HTTP来源配置 config_for(const 仿真& fake) const {
    中央数据HTTP来源配置 config;
    config.服务器地址 = fake.地址() + "/";
    config.访问密钥 = "test-key";
    config.请求重试间隔秒 = 0.01;
    return config;
  }

  // Returns the service error's text, or a marker that matches no expected message, so a call that
  // wrongly succeeds fails the comparison with a readable value. Exceptions of another type pass
  // through and fail the test.
  static QString error_of(const std::function<void()>& action) {
    try {
      action();
    } catch (const 中央数据服务错误& error) {
      return error.消息();
    }
    return QStringLiteral("<no error>");
  }

  static json ok(json data) {
    return json{{"success", true}, {"message", "ok"}, {"data", std::move(data)}};
  }

  仿真 fake;
};

TEST_F(中央来源, 最近期数经环境变量地址下载并转换记录) {
  fake.设置压缩(true);
  fake.添加记录("hash_ffc", "202601010001", "1,2,3,4,5", "2026-01-01 00:01:00");
  // The extra fields replace the fake's defaults for this record. The expected result shows an
  // empty source_issue staying empty and a null source_name turning into 中央数据服务.
  fake.添加记录("hash_ffc", "202601010002", "6,7,8,9,0", "2026-01-01 00:02:00",
                {{"source_issue", ""}, {"data_status", "待确认"}, {"source_name", nullptr}});
  ScopedEnv url("VELQUA_CENTRAL_API_URL", fake.地址());
  // Both variables must be set before the source is constructed without a config. The spaces
  // around the key must be gone from the header checked below.
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", " env-key ");
  中央数据HTTP来源 source;
  const auto records = source.下载标准开奖记录({"hash_ffc", 开奖下载模式::最近期数, 50});
  ASSERT_EQ(records.size(), 2u);
  // Newest first, as the server sends them.
  EXPECT_EQ(records[0],
            标准开奖记录("hash_ffc", "202601010002", "6,7,8,9,0", "2026-01-01 00:02:00",
                         "中央数据服务", "", "", "", "", "待确认", "中央 HTTP API 下载"));
  EXPECT_EQ(records[1].来源期号, QStringLiteral("202601010001"));
  EXPECT_EQ(records[1].来源名称, QStringLiteral("中央采集"));
  EXPECT_EQ(records[1].数据状态, QStringLiteral("正式"));
  // These reads are answered from the download just made: the request log checked next still holds
  // a single entry.
  EXPECT_EQ(source.读取服务器当前最新期号("hash_ffc"), QStringLiteral("202601010002"));
  EXPECT_EQ(source.读取服务器最新游标(), 2);
  EXPECT_EQ(source.读取本次下载游标(), 2);
  EXPECT_EQ(source.本次是否还有更多(), false);

  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].原始目标, "/api/v1/records/recent?lottery_code=hash_ffc&limit=50&collect=0");
  EXPECT_EQ(seen[0].请求头.at("x-api-key"), "env-key");
  EXPECT_EQ(seen[0].请求头.count("authorization"), 0u);
  EXPECT_EQ(seen[0].请求头.at("accept-encoding"), "gzip");
}

// The address as the service prints it, with its API root, is the same service.
TEST_F(中央来源, 带接口根的地址按服务地址使用) {
  fake.添加记录("hash_ffc", "202601010001", "1,2,3,4,5", "2026-01-01 00:01:00");
  // The API root is recognised whatever its case and however many slashes follow it; without that
  // the path would appear twice in the targets.
  for (const QString& tail :
       {QStringLiteral("/api/v1/"), QStringLiteral("/api/v1"), QStringLiteral("/API/V1//")}) {
    中央数据HTTP来源配置 config = config_for(fake);
    config.服务器地址 = fake.地址() + tail;
    中央数据HTTP来源 source(config);
    EXPECT_EQ(source.下载标准开奖记录({"hash_ffc", 开奖下载模式::最近期数, 5}).size(), 1u)
        << tail.toStdString();
  }
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& request : seen) {
    EXPECT_EQ(request.原始目标, "/api/v1/records/recent?lottery_code=hash_ffc&limit=5&collect=0");
  }
}

TEST_F(中央来源, 令牌优先于密钥) {
  auto config = config_for(fake);
  // config_for() has set a key as well, so this shows that a token replaces the x-api-key header
  // instead of being sent beside it. Its padding is trimmed too.
  config.访问令牌 = " tok-1 ";
  中央数据HTTP来源 source(config);
  source.下载标准开奖记录({"x", 开奖下载模式::最近期数, 1});
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].请求头.at("authorization"), "Bearer tok-1");
  EXPECT_EQ(seen[0].请求头.count("x-api-key"), 0u);
}

TEST_F(中央来源, 期号范围按页下载) {
  fake.添加连续记录("pl3", 1, 2600);
  struct 用例 {
    int count;
    std::vector<std::string> limits;
    std::size_t records;
    bool more;
  };
  // Each page asks for no more than is still wanted: 2500 becomes 1000, 1000 and 500, leaving 100
  // of the 2600 records, hence more. 2600 ends with a page of 600 and nothing left. A count of 0
  // is raised to 1.
  for (const 用例& c :
       {用例{2500, {"1000", "1000", "500"}, 2500, true},
        用例{2600, {"1000", "1000", "600"}, 2600, false}, 用例{0, {"1"}, 1, true}}) {
    fake.清空请求记录();
    中央数据HTTP来源 source(config_for(fake));
    const auto records =
        source.下载标准开奖记录({"pl3", 开奖下载模式::期号范围, c.count, "1", "999999"});
    EXPECT_EQ(records.size(), c.records) << c.count;
    EXPECT_EQ(source.本次是否还有更多(), c.more) << c.count;
    const auto seen = fake.请求记录();
    ASSERT_EQ(seen.size(), c.limits.size()) << c.count;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].查询.at("limit"), c.limits[i]);
    }
    EXPECT_EQ(seen[0].原始目标.find("after_issue=") != std::string::npos, true);
    // The first page sends after_issue present but empty. Later pages continue behind the last
    // issue received, so the second one starts after 1000.
    EXPECT_EQ(seen[0].查询.at("after_issue"), "");
    if (seen.size() > 1) {
      EXPECT_EQ(seen[1].查询.at("after_issue"), "1000");
    }
    // The cursor is 2600 even when one record was asked for, so it cannot be worked out from the
    // records returned.
    EXPECT_EQ(source.读取本次下载游标(), 2600);
  }
}

TEST_F(中央来源, 无下一期号时从本页最后一期继续且空页仍有更多时停止) {
  fake.添加连续记录("pl3", 100, 30);
  fake.设置省略下一期号(true);
  auto config = config_for(fake);
  config.单页最大条数 = 10;
  {
    中央数据HTTP来源 source(config);
    EXPECT_EQ(source.下载标准开奖记录({"pl3", 开奖下载模式::期号范围, 25, "100", "200"}).size(),
              25u);
    const auto seen = fake.请求记录();
    ASSERT_EQ(seen.size(), 3u);
    // The source falls back on the last issue of the page: 100 to 109, then 110 to 119, then five
    // more from 120 to 124, which makes the 25 wanted.
    EXPECT_EQ(seen[1].查询.at("after_issue"), "109");
    EXPECT_EQ(seen[2].查询.at("after_issue"), "119");
    EXPECT_EQ(seen[2].查询.at("limit"), "5");
  }
  fake.清空请求记录();
  // The second page is empty yet claims that more follows. Asking on would repeat the same
  // request, so the download stops with the first ten records and still reports more, as the
  // server said.
  fake.设置空页仍有更多(true);
  中央数据HTTP来源 source(config);
  EXPECT_EQ(source.下载标准开奖记录({"pl3", 开奖下载模式::期号范围, 25, "100", "200"}).size(), 10u);
  EXPECT_EQ(fake.请求次数("/records/range"), 2u);
  EXPECT_EQ(source.本次是否还有更多(), true);
}

TEST_F(中央来源, 翻满页数上限仍有更多) {
  fake.添加连续记录("pl3", 1, 120);
  auto config = config_for(fake);
  // Twenty pages of five give 100 of the 120 records. The page limit, left at its default here,
  // ends the download long before the 10000 asked for.
  config.单页最大条数 = 5;
  中央数据HTTP来源 source(config);
  EXPECT_EQ(source.下载标准开奖记录({"pl3", 开奖下载模式::期号范围, 10000, "1", "1000"}).size(),
            100u);
  EXPECT_EQ(fake.请求次数("/records/range"), 20u);
  EXPECT_EQ(source.本次是否还有更多(), true);
}

TEST_F(中央来源, 增量同步的游标) {
  fake.添加连续记录("trx_ffc", 1, 5);
  中央数据HTTP来源 source(config_for(fake));
  // From cursor 1 with a limit of 3 come records 2, 3 and 4. The cursor moves to 4, and record 5
  // is still waiting, so there is more.
  auto records = source.下载标准开奖记录({"trx_ffc", 开奖下载模式::增量同步, 3, "", "", 1});
  EXPECT_EQ(records.size(), 3u);
  EXPECT_EQ(source.读取本次下载游标(), 4);
  EXPECT_EQ(source.本次是否还有更多(), true);
  EXPECT_EQ(fake.请求记录().back().原始目标,
            "/api/v1/records/incremental?lottery_code=trx_ffc&cursor=1&limit=3");
  // No next_cursor, or zero: the request's own cursor is kept.
  fake.排队应答("/records/incremental",
                仿真::JSON应答(200, ok({{"records", json::array()}, {"server_latest_cursor", 9}})));
  fake.排队应答(
      "/records/incremental",
      仿真::JSON应答(200,
                     ok({{"records", json::array()}, {"next_cursor", 0}, {"has_more", false}})));
  source.下载标准开奖记录({"trx_ffc", 开奖下载模式::增量同步, 3, "", "", 77});
  EXPECT_EQ(source.读取本次下载游标(), 77);
  EXPECT_EQ(source.读取服务器最新游标(), 9);
  // The second queued answer has a next_cursor of zero. Asking with 78 instead of 77 shows that
  // the value kept is this request's own and not the one left by the download before.
  source.下载标准开奖记录({"trx_ffc", 开奖下载模式::增量同步, 3, "", "", 78});
  EXPECT_EQ(source.读取本次下载游标(), 78);
}

TEST_F(中央来源, 超出范围的游标按无效处理并保留已有游标) {
  中央数据HTTP来源 source(config_for(fake));
  fake.排队应答("/records/incremental",
                仿真::JSON应答(200, ok({{"records", json::array()}, {"server_latest_cursor", 9}})));
  source.下载标准开奖记录({"trx_ffc", 开奖下载模式::增量同步, 3, "", "", 5});
  ASSERT_EQ(source.读取服务器最新游标(), 9);
  // None of these fits a signed 64-bit integer, whose maximum is about 9.22e18: 9.3e18 is just
  // above it, and the last one fits only an unsigned type. The body is put together as text so
  // that each number reaches the parser exactly as spelled.
  for (const char* huge : {"1e300", "-1e300", "9.3e18", "18446744073709551615"}) {
    fake.排队应答("/records/incremental",
                  {200,
                   std::string(R"({"success":true,"data":{"records":[],"next_cursor":)") + huge +
                       R"(,"server_latest_cursor":)" + huge + "}}",
                   "application/json"});
    source.下载标准开奖记录({"trx_ffc", 开奖下载模式::增量同步, 3, "", "", 77});
    // A rejected next_cursor falls back to the request's 77, while a rejected server_latest_cursor
    // leaves the 9 from the first download in place.
    EXPECT_EQ(source.读取本次下载游标(), 77) << huge;
    EXPECT_EQ(source.读取服务器最新游标(), 9) << huge;
  }
}

struct 坏应答用例 {
  const char* name;
  int status;
  std::string body;
  std::string type;
  const char* message;
  // Cases that name no kind expect a temporary failure, so a case for a lasting one has to say so.
  下载故障类别 kind = 下载故障类别::临时;
};

// Deriving from the fixture gives each case a new fake, so an answer queued for one cannot be
// played to another.
class 坏应答 : public 中央来源, public ::testing::WithParamInterface<坏应答用例> {};

TEST_P(坏应答, 给出系统自己的错误文本) {
  const 坏应答用例& c = GetParam();
  fake.排队应答("/records/recent", {c.status, c.body, c.type});
  // The retry count stays at its default, which lets the connection tests make three attempts. The
  // single request checked at the end therefore comes from the kind of failure and not from
  // retries being off.
  中央数据HTTP来源 source(config_for(fake));
  try {
    source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
    ADD_FAILURE() << "no error";
  } catch (const 中央数据服务错误& error) {
    EXPECT_EQ(error.消息(), QString::fromUtf8(c.message));
    EXPECT_EQ(error.故障类别(), c.kind);
  }
  EXPECT_EQ(fake.请求次数("/records/recent"), 1u);  // HTTP and format errors are never retried
}

// The service's own failure texts, read with the words that decide a retry.
TEST(中央服务应答故障类别, 按服务文本判断是否临时) {
  struct 用例 {
    const char* text;
    下载故障类别 kind;
  };
  // Words for a lasting cause outrank those for a passing one: 授权失败：请求超时 mentions a timeout and is
  // still lasting. Text that has no word for a passing cause is lasting as well, blank text
  // included.
  const 用例 cases[] = {{"中央数据服务连接超时", 下载故障类别::临时},
                        {"SSL handshake failed", 下载故障类别::临时},
                        {"unexpected EOF", 下载故障类别::临时},
                        {"TLS alert", 下载故障类别::临时},
                        {"upstream timeout", 下载故障类别::临时},
                        {"网络握手中断", 下载故障类别::临时},
                        {"无法连接采集节点", 下载故障类别::临时},
                        {"授权失败：请求超时", 下载故障类别::持久},
                        {"密钥已过期，中央数据服务拒绝", 下载故障类别::持久},
                        {"账号已停用", 下载故障类别::持久},
                        {"接口不存在", 下载故障类别::持久},
                        {"", 下载故障类别::持久},
                        {"   ", 下载故障类别::持久},
                        {"号码格式错误", 下载故障类别::持久}};
  for (const 用例& c : cases) {
    EXPECT_EQ(中央服务应答故障类别(QString::fromUtf8(c.text)), c.kind) << c.text;
  }
}

const char* kJson = "application/json";
// A message in a readable JSON object wins over the text for the status, as in json_404; without
// one the status decides, as in 401. An array is reported as such even with status 500, while a
// 500 body nested too deeply to parse falls back to the status text. An explicit null lottery_code
// counts as another lottery. The last two cases show the configured key, a host and a token value
// in an address each replaced by ***.
INSTANTIATE_TEST_SUITE_P(
    , 坏应答,
    ::testing::Values(
        坏应答用例{"not_json", 200, "<html>oops</html>", "text/html",
                   "中央数据服务返回内容不是合法 JSON"},
        坏应答用例{"array", 200, "[1,2]", kJson, "中央数据服务返回 JSON 顶层不是对象"},
        坏应答用例{"fail_no_message", 200, R"({"success":false})", kJson, "中央数据服务返回失败"},
        坏应答用例{"fail_message", 200, R"({"success":false,"message":"彩种未开放"})", kJson,
                   "彩种未开放", 下载故障类别::持久},
        坏应答用例{"no_data", 200, R"({"success":true,"data":[]})", kJson,
                   "中央数据服务返回内容缺少 data 对象"},
        坏应答用例{"records_not_list", 200, R"({"success":true,"data":{"records":{}}})", kJson,
                   "中央数据服务返回的 records 不是列表"},
        坏应答用例{"record_not_object", 200, R"({"success":true,"data":{"records":[1]}})", kJson,
                   "中央数据服务返回了格式不正确的开奖记录"},
        坏应答用例{
            "other_lottery", 200,
            R"({"success":true,"data":{"records":[{"issue":"1","numbers":"1,2,3"},{"lottery_code":"fc3d","issue":"2"}]}})",
            kJson, "中央数据服务返回了其他彩种的开奖记录"},
        坏应答用例{"null_lottery", 200,
                   R"({"success":true,"data":{"records":[{"lottery_code":null,"issue":"2"}]}})",
                   kJson, "中央数据服务返回了其他彩种的开奖记录"},
        坏应答用例{"json_404", 404, R"({"success":false,"message":"彩种接口已下线"})", kJson,
                   "彩种接口已下线", 下载故障类别::持久},
        坏应答用例{"plain_404", 404, "", "text/plain", "中央数据服务接口不存在，请检查服务器版本",
                   下载故障类别::持久},
        坏应答用例{"html_503", 503, "<html>maintenance</html>", "text/html",
                   "中央数据服务暂时不可用，请稍后重试"},
        坏应答用例{"array_500", 500, "[]", kJson, "中央数据服务返回 JSON 顶层不是对象"},
        坏应答用例{"429", 429, "", "text/plain", "中央数据服务请求过于频繁，请稍后重试"},
        坏应答用例{"401", 401, "{}", kJson,
                   "中央数据服务拒绝了当前配置的访问凭证，请检查 API 密钥或访问令牌",
                   下载故障类别::持久},
        坏应答用例{"403", 403, "denied", "text/plain",
                   "中央数据服务拒绝了当前配置的访问凭证，请检查 API 密钥或访问令牌",
                   下载故障类别::持久},
        坏应答用例{"redirect", 302, "", "text/plain", "中央数据服务请求失败，HTTP 状态码 302"},
        坏应答用例{"418", 418, "", "text/plain", "中央数据服务请求失败，HTTP 状态码 418"},
        坏应答用例{"bad_utf8", 200, "{\"success\":true,\"data\":{\"x\":\"\xff\xfe\"}}", kJson,
                   "中央数据服务返回内容不是合法 JSON"},
        坏应答用例{"deep_nesting", 200, deep_json(60000).toStdString(), kJson,
                   "中央数据服务返回内容不是合法 JSON"},
        坏应答用例{"deep_nesting_500", 500, deep_json(60000).toStdString(), kJson,
                   "中央数据服务暂时不可用，请稍后重试"},
        坏应答用例{"key_in_401", 401, R"({"success":false,"message":"key test-key is not valid"})",
                   kJson, "key *** is not valid", 下载故障类别::持久},
        坏应答用例{"key_in_failure", 200,
                   R"({"success":false,"message":"denied for https://127.0.0.1/x?token=abc123"})",
                   kJson, "denied for https://***/x?token=***", 下载故障类别::持久}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(中央来源, 压缩正文损坏按不合法JSON失败) {
  // The body is neither compressed data nor JSON, and the caller gets the JSON message with no
  // separate text for a failed unpacking.
  fake.排队应答("/records/recent", {200, "not gzip", kJson, true, 0, true});
  中央数据HTTP来源 source(config_for(fake));
  EXPECT_EQ(error_of([&] {
              source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
            }),
            QStringLiteral("中央数据服务返回内容不是合法 JSON"));
}

// Refused for its size, an answer was cut off on the way: not a JSON problem.
TEST_F(中央来源, 超大解压正文按网络中断失败) {
  // 129 MiB of one repeated character packs into a small body, so it is the unpacked size that
  // gets refused. Level 1 keeps the packing quick.
  const QByteArray zeros(129 * 1024 * 1024, '0');
  uLongf packed_size = compressBound(static_cast<uLong>(zeros.size()));
  std::string packed(packed_size, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                      reinterpret_cast<const Bytef*>(zeros.constData()),
                      static_cast<uLong>(zeros.size()), 1),
            Z_OK);
  // compressBound() gives the worst case, and compress2() writes the real length back into
  // packed_size. Without the cut the body would end in unused zero bytes.
  packed.resize(packed_size);
  // Only one such answer is queued. A retry would get the fake's ordinary answer and succeed, so
  // the expected error also shows that this failure is not retried.
  fake.排队应答("/records/recent", {200, packed, kJson, true, 0, true});
  中央数据HTTP来源 source(config_for(fake));
  EXPECT_EQ(error_of([&] {
              source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
            }),
            QStringLiteral("中央数据服务连接被网络中断，请稍后重试"));
}

// Plain http has no TLS handshake to blame for an empty reply.
TEST_F(中央来源, 明文HTTP空应答按网络中断失败) {
  中断连接服务器 peer(中断连接服务器::方式::关闭);
  auto config = config_for(fake);
  // The retry test further down gets the handshake message from the same kind of closing peer;
  // here the address is plain http, so the general network text is expected.
  config.服务器地址 = peer.地址("http");
  config.请求重试次数 = 0;
  中央数据HTTP来源 source(config);
  EXPECT_EQ(error_of([&] {
              source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
            }),
            QStringLiteral("中央数据服务连接被网络中断，请稍后重试"));
}

TEST_F(中央来源, 超时两次后按间隔重试成功而快车道首次即失败) {
  fake.添加记录("pl3", "1", "1,2,3");
  auto config = config_for(fake);
  // Two attempts hang for 0.8 s each, and the waits after them are 0.6 s and then twice that, 1.2
  // s. The third attempt can therefore not finish before 3.4 s.
  config.请求超时秒 = 0.8;
  config.请求重试间隔秒 = 0.6;
  fake.排队应答("/records/recent", 仿真::挂起应答());
  fake.排队应答("/records/recent", 仿真::挂起应答());
  中央数据HTTP来源 source(config);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5}).size(), 1u);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.8 * 2 + 0.6 + 1.2);
  EXPECT_EQ(fake.请求次数("/records/recent"), 3u);

  fake.清空请求记录();
  fake.排队应答("/records/recent", 仿真::挂起应答());
  // With no retries the one hanging answer is final: a single request goes out and the timeout
  // text reaches the caller.
  config.请求重试次数 = 0;
  中央数据HTTP来源 fast(config);
  EXPECT_EQ(error_of([&] {
              fast.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
            }),
            QStringLiteral("连接中央数据服务超时，请稍后重试"));
  EXPECT_EQ(fake.请求次数("/records/recent"), 1u);
}

TEST_F(中央来源, 一千期起用历史超时) {
  auto config = config_for(fake);
  config.请求超时秒 = 0.3;
  config.历史请求超时秒 = 5.0;
  config.请求重试次数 = 0;
  fake.排队应答("/records/recent", 仿真::超时应答(700));  // within the history timeout only
  fake.排队应答("/records/recent", 仿真::挂起应答());
  中央数据HTTP来源 source(config);
  // 1000 and 999 sit on either side of the switch. The first outlasts an answer delayed by 0.7 s
  // under the 5 s limit; the second gets the ordinary 0.3 s and times out on the hanging answer.
  EXPECT_NO_THROW(source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 1000}));
  EXPECT_EQ(error_of([&] {
              source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 999});
            }),
            QStringLiteral("连接中央数据服务超时，请稍后重试"));
}

TEST(中央来源证书, 主机名不符与未知根证书都失败且不重试) {
  // This test does not use the fixture because each round needs a fake with a different
  // certificate, so it sets the override and clears it by hand. The root stays the right one for
  // the fake in the wrong-host round, which leaves the name as the reason for failure.
  ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径());
  for (auto mode : {仿真::证书模式::错误主机, 仿真::证书模式::未知根证书}) {
    仿真 fake(mode);
    中央数据HTTP来源配置 config;
    config.服务器地址 = fake.地址();
    config.访问密钥 = "k";
    config.请求重试间隔秒 = 0.01;
    中央数据HTTP来源 source(config);
    try {
      source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
      ADD_FAILURE();
    } catch (const 中央数据服务错误& error) {
      EXPECT_EQ(error.消息(),
                QStringLiteral("中央数据服务证书校验失败，请检查本机时间或网络代理设置"));
    }
    // Verification fails during the handshake, before any HTTP is sent, so neither fake sees a
    // request or the key in its header.
    EXPECT_EQ(fake.请求次数("/records/recent"), 0u);
  }
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
}

TEST_F(中央来源, 连接重置与握手中断重试后给出分类文本) {
  for (auto [how, text] :
       {std::pair{中断连接服务器::方式::重置, "中央数据服务连接被网络中断，请稍后重试"},
        std::pair{中断连接服务器::方式::关闭,
                  "中央数据服务网络握手中断，已自动重试仍未成功，请稍后重试"}}) {
    中断连接服务器 peer(how);
    auto config = config_for(fake);
    config.服务器地址 = peer.地址();
    中央数据HTTP来源 source(config);
    EXPECT_EQ(error_of([&] {
                source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
              }),
              QString::fromUtf8(text));
    // Three connections are the first attempt and the two retries allowed by default.
    EXPECT_EQ(peer.连接次数(), 3);
  }
  auto config = config_for(fake);
  // Nothing is expected to listen on this port, so the connection is refused outright, which has
  // its own message. Only the key and the interval are still used from the fixture's config.
  config.服务器地址 = "https://127.0.0.1:9";
  config.请求重试次数 = 0;
  中央数据HTTP来源 refused(config);
  EXPECT_EQ(error_of([&] {
              refused.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 5});
            }),
            QStringLiteral("无法连接中央数据服务，请检查服务器地址或网络"));
}

TEST_F(中央来源, 最新期号检测) {
  // The clock reads now by reference, so moving the variable ages the shared answer without any
  // real waiting.
  QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
  时钟::测试时钟 clock([&] { return now; });
  fake.添加记录("pl3", "2026001", "1,2,3");
  中央数据HTTP来源 source(config_for(fake));
  // A blank lottery code returns an empty issue and sends nothing, while a padded one is trimmed
  // before it goes into the address.
  EXPECT_EQ(source.读取服务器最新期号("  "), QString());
  EXPECT_EQ(fake.请求记录().size(), 0u);
  EXPECT_EQ(source.读取服务器最新期号(" pl3 "), QStringLiteral("2026001"));
  EXPECT_EQ(fake.请求记录().back().原始目标,
            "/api/v1/records/recent?lottery_code=pl3&limit=1&collect=0");
  const json diagnostics = *source.读取最近服务器记录诊断();
  EXPECT_EQ(diagnostics["record_count"], 1);
  EXPECT_EQ(diagnostics["record_issue"], "2026001");
  EXPECT_EQ(diagnostics["record_source_name"], "中央采集");
  // Within 0.4 s the same read shares the exchange; later it asks again.
  EXPECT_EQ(source.读取服务器最新期号("pl3"), QStringLiteral("2026001"));
  EXPECT_EQ(fake.请求次数("/records/recent"), 1u);
  // The limit is inclusive: at exactly 400 ms the answer is still shared, at 401 ms it is not. The
  // reads in between do not renew it, since the age counts from the exchange itself.
  now = now.addMSecs(400);
  source.读取服务器最新期号("pl3");
  EXPECT_EQ(fake.请求次数("/records/recent"), 1u);
  now = now.addMSecs(1);
  source.读取服务器最新期号("pl3");
  EXPECT_EQ(fake.请求次数("/records/recent"), 2u);
}

TEST_F(中央来源, 下载取走共享应答的记录后再下载重新请求) {
  // The clock is never moved in this test, so the second request must come from the records having
  // been taken and not from the answer growing old.
  QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
  时钟::测试时钟 clock([&] { return now; });
  fake.添加记录("pl3", "2026001", "1,2,3");
  中央数据HTTP来源 source(config_for(fake));
  // The same lottery and a limit of 1 match what the latest-issue read asks for, which is what
  // lets the two share an answer.
  const 开奖数据下载请求 one{"pl3", 开奖下载模式::最近期数, 1};
  // A detection and the download after it share one exchange.
  EXPECT_EQ(source.读取服务器最新期号("pl3"), QStringLiteral("2026001"));
  const auto first = source.下载标准开奖记录(one);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].开奖号码, QStringLiteral("1,2,3"));
  EXPECT_EQ(fake.请求次数("/records/recent"), 1u);
  // The records went to that download: the next one in the window asks again
  // and gets them whole, while a status read still shares the answer.
  EXPECT_EQ(source.下载标准开奖记录(one), first);
  EXPECT_EQ(fake.请求次数("/records/recent"), 2u);
  EXPECT_EQ(source.读取服务器最新期号("pl3"), QStringLiteral("2026001"));
  // The diagnostics still count one record although the download has taken the records away.
  EXPECT_EQ(source.读取最近服务器记录诊断()->at("record_count"), 1);
  EXPECT_EQ(fake.请求次数("/records/recent"), 2u);
}

TEST_F(中央来源, 最近记录与状态接口都失败时抛出最近记录的失败) {
  fake.排队应答("/records/recent", {503, "", "text/plain"});
  // With the default order the recent records are read first and the state endpoint is the
  // fallback. When both fail, the first failure is the one reported, so the text queued here must
  // not show up.
  fake.排队应答("/state",
                仿真::JSON应答(404, json{{"success", false}, {"message", "状态接口未部署"}}));
  auto config = config_for(fake);
  config.请求重试次数 = 0;
  中央数据HTTP来源 source(config);
  EXPECT_EQ(error_of([&] { source.读取服务器最新期号("pl3"); }),
            QStringLiteral("中央数据服务暂时不可用，请稍后重试"));
  EXPECT_EQ(fake.请求次数("/state"), 1u);
}

TEST_F(中央来源, 状态接口是否需要强核对) {
  fake.添加记录("pl3", "2026009", "1,2,3");
  auto config = config_for(fake);
  // Turns the order round: the state endpoint is asked first, and collect=1 in its target asks for
  // collection on demand.
  config.状态检测优先使用最近记录 = false;
  config.状态检测是否触发按需采集 = true;
  struct 用例 {
    json state;
    std::size_t recent_reads;
    const char* answer;
  };
  const json schedule = {{"status", "等待开奖"}};
  // The state's issue 2026010 stands when a collection result is filled in or collect_requested is
  // false. If neither holds, if the result is an empty object after a request, or if the issue
  // itself is empty, the recent records are read as well and their 2026009 is the answer.
  for (const 用例& c : {
           用例{{{"server_latest_issue", "2026010"},
                 {"on_demand_collect", {{"status", "已采集"}}},
                 {"draw_schedule", schedule}},
                0,
                "2026010"},
           用例{{{"server_latest_issue", "2026010"}, {"collect_requested", false}}, 0, "2026010"},
           用例{{{"server_latest_issue", "2026010"}}, 1, "2026009"},
           用例{{{"server_latest_issue", "2026010"},
                 {"collect_requested", true},
                 {"on_demand_collect", json::object()}},
                1,
                "2026009"},
           用例{{{"server_latest_issue", ""}, {"collect_requested", false}}, 1, "2026009"},
       }) {
    fake.清空请求记录();
    json data = c.state;
    data["lottery_code"] = "pl3";
    fake.排队应答("/state", 仿真::JSON应答(200, ok(data)));
    中央数据HTTP来源 source(config);
    EXPECT_EQ(source.读取服务器最新期号("pl3"), QString::fromUtf8(c.answer)) << c.state.dump();
    EXPECT_EQ(fake.请求次数("/records/recent"), c.recent_reads) << c.state.dump();
    EXPECT_EQ(fake.请求记录().front().原始目标, "/api/v1/state?lottery_code=pl3&collect=1");
    if (c.recent_reads == 0) {
      // No record was read on this path, so the diagnostics exist but count zero.
      EXPECT_EQ((*source.读取最近服务器记录诊断())["record_count"], 0);
    }
  }
}

TEST_F(中央来源, 诊断对象缺席时保留上一次) {
  fake.添加记录("pl3", "1", "1,2,3");
  fake.设置附加数据("/records/recent",
                    {{"draw_schedule", {{"status", "开奖后追新窗口"}}},
                     {"data_quality", {{"status", "正常"}, {"risk_level", "normal"}}}});
  中央数据HTTP来源 source(config_for(fake));
  source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 1});
  // This answer has no draw_schedule, so the earlier one is kept. data_quality is present with the
  // wrong type, which empties it instead of keeping the old value. A result that was never sent
  // reads as an empty object.
  fake.设置附加数据("/records/recent", {{"data_quality", "not an object"}});
  source.下载标准开奖记录({"pl3", 开奖下载模式::最近期数, 2});
  EXPECT_EQ((*source.读取最近开奖时间状态())["status"], "开奖后追新窗口");
  EXPECT_TRUE(source.读取最近数据质量诊断()->empty());
  EXPECT_TRUE(source.读取最近按需采集结果()->empty());
}

TEST_F(中央来源, 不支持的下载模式) {
  // The mode exists in the enum but is not one a download accepts; the error text includes its
  // name.
  中央数据HTTP来源 source(config_for(fake));
  EXPECT_EQ(error_of([&] {
              source.下载标准开奖记录({"pl3", 开奖下载模式::服务器最新检测, 1});
            }),
            QStringLiteral("不支持的下载模式：服务器最新检测"));
}

TEST(中央来源配置, 构造时按顺序检查配置) {
  struct 用例 {
    std::function<void(中央数据HTTP来源配置&)> change;
    const char* message;
  };
  // Each change breaks a valid config. Two of them break two things at once to pin the order of
  // the checks: a bad scheme is reported before a missing key, and a non-ASCII key before a
  // non-ASCII token. The token is checked even when the key is fine.
  const std::vector<用例> cases = {
      {[](auto& c) { c.服务器地址 = "  "; }, "官方中央数据服务暂未启用，当前无法下载开奖数据"},
      {[](auto& c) {
         c.服务器地址 = "ftp://x";
         c.访问密钥 = "";
       },
       "中央数据 API 地址必须以 http:// 或 https:// 开头"},
      {[](auto& c) { c.服务器地址 = "http://central.example"; },
       "中央数据 API 地址必须使用 https://，只有本机测试地址可以使用 http://"},
      {[](auto& c) { c.访问密钥 = " "; },
       "未配置中央数据服务下载凭证，请设置 API 访问密钥或访问令牌"},
      {[](auto& c) {
         c.访问密钥 = "密钥";
         c.访问令牌 = "令牌";
       },
       "中央数据 API 访问密钥只能使用英文、数字和 ASCII 符号"},
      {[](auto& c) { c.访问令牌 = "令牌"; }, "用户访问令牌只能使用英文、数字和 ASCII 符号"},
      {[](auto& c) { c.请求超时秒 = 0; }, "中央数据 API 请求超时时间必须大于 0"},
      {[](auto& c) { c.历史请求超时秒 = -1; }, "中央数据 API 历史请求超时时间必须大于 0"},
      {[](auto& c) { c.请求重试次数 = -1; }, "中央数据 API 请求重试次数不能小于 0"},
      {[](auto& c) { c.请求重试间隔秒 = -0.1; }, "中央数据 API 请求重试间隔不能小于 0"},
      {[](auto& c) { c.单页最大条数 = 0; }, "中央数据 API 单页最大条数必须大于 0"},
      {[](auto& c) { c.最大自动翻页次数 = 0; }, "中央数据 API 最大自动翻页次数必须大于 0"},
  };
  for (const 用例& c : cases) {
    中央数据HTTP来源配置 config;
    config.服务器地址 = "https://central.example";
    config.访问密钥 = "k";
    c.change(config);
    try {
      中央数据HTTP来源 source(config);
      ADD_FAILURE() << c.message;
    } catch (const 中央数据服务错误& error) {
      EXPECT_EQ(error.消息(), QString::fromUtf8(c.message));
    }
  }
  // Plain http is accepted for loopback addresses only, with or without a port and with the IPv6
  // form in brackets. The last address shows that the scheme is compared without regard to case.
  // Only construction is tested, so no server has to answer.
  for (const char* address : {"http://127.0.0.1:8080", "http://localhost", "http://[::1]:81",
                              "HTTPS://central.example"}) {
    中央数据HTTP来源配置 config;
    config.服务器地址 = address;
    config.访问密钥 = "k";
    EXPECT_NO_THROW(中央数据HTTP来源 source(config)) << address;
  }
}

}  // namespace 中央数据HTTP来源测试_文件
