/*
 * Runs 中央数据服务状态检查器 against a fake service and checks the status, version and hint it reports. The
 * fixture points the CA bundle override at the fake's root certificate, so HTTPS to it verifies. A
 * test then queues an answer if it needs one and calls 检查(). Failures come back as a result to
 * compare, not as an exception.
 */
#include "网络数据平台/central_data_status.h"

#include "fakes/fake_central_service.h"
#include "网络数据平台/ssl_context_utils.h"

#include <gtest/gtest.h>

namespace 中央数据服务状态测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 中央数据服务仿真;

class 状态检查 : public ::testing::Test {
 protected:
  void SetUp() override { ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径()); }
  // The override outlives the fixture object, so it is cleared here or later tests would inherit
  // it.
  void TearDown() override { ssl_context_utils::设置CA证书包路径覆盖(std::nullopt); }

  // The key is filled in so that tests can show it stays out of the request headers and the hint.
  用户数据服务配置 config_for(const QString& address) {
    用户数据服务配置 config;
    config.服务器地址 = address;
    config.访问密钥 = "secret-key";
    config.配置来源 = "开发环境变量";
    config.请求超时秒 = 5;
    return config;
  }

  // GoogleTest builds a new fixture for each test, so request counts and queued answers start
  // empty.
  仿真 fake;
};

TEST_F(状态检查, 没有地址时未启用且不发请求) {
  const auto result = 中央数据服务状态检查器(用户数据服务配置{}).检查();
  EXPECT_EQ(result.服务状态, QStringLiteral("未启用"));
  EXPECT_FALSE(result.是否可连接);
  EXPECT_EQ(result.API版本, QStringLiteral("-"));
  EXPECT_EQ(result.用户提示,
            QStringLiteral("当前版本尚未内置官方中央数据服务地址，自动下载暂不可用。"));
  EXPECT_EQ(result.配置来源, QStringLiteral("未配置"));
  EXPECT_FALSE(result.最近检查时间.isEmpty());
}

TEST_F(状态检查, 健康接口正常且不带凭证) {
  fake.设置压缩(true);
  fake.设置API版本("v3");
  // The two extra slashes must not reach the request: the target below is exactly /api/v1/health.
  auto result = 中央数据服务状态检查器(config_for(fake.地址() + "//")).检查();
  EXPECT_EQ(result.服务状态, QStringLiteral("正常"));
  EXPECT_TRUE(result.是否可连接);
  EXPECT_EQ(result.API版本, QStringLiteral("v3"));
  EXPECT_EQ(result.用户提示, QStringLiteral("官方数据服务连接正常"));
  EXPECT_EQ(result.配置来源, QStringLiteral("开发环境变量"));
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].原始目标, "/api/v1/health");
  EXPECT_EQ(seen[0].请求头.count("x-api-key"), 0u);
  EXPECT_EQ(seen[0].请求头.count("authorization"), 0u);
  EXPECT_EQ(seen[0].请求头.at("accept-encoding"), "gzip");

  // An empty version from the service is reported as v1.
  fake.设置API版本("");
  result = 中央数据服务状态检查器(config_for(fake.地址())).检查();
  EXPECT_EQ(result.API版本, QStringLiteral("v1"));
  const json mapping = result.转字典();
  EXPECT_EQ(mapping["服务状态"], "正常");
  EXPECT_EQ(mapping.size(), 6u);
}

// One failing answer and the exact hint expected for it; name becomes the test's suffix, so it
// must be unique in the suite.
struct 失败用例 {
  const char* name;
  int status;
  std::string body;
  const char* hint;
};

class 健康失败 : public 状态检查, public ::testing::WithParamInterface<失败用例> {};

TEST_P(健康失败, 连接失败并给出提示) {
  fake.排队应答("/health", {GetParam().status, GetParam().body, "application/json"});
  const auto result = 中央数据服务状态检查器(config_for(fake.地址())).检查();
  EXPECT_EQ(result.服务状态, QStringLiteral("连接失败"));
  EXPECT_FALSE(result.是否可连接);
  EXPECT_EQ(result.API版本, QStringLiteral("-"));
  EXPECT_EQ(result.用户提示, QString::fromUtf8(GetParam().hint));
  // Exactly one request, so even a 503 or 429 is not retried.
  EXPECT_EQ(fake.请求次数("/health"), 1u);
}

// With status 200 the body decides the hint. Otherwise the status does, though a 429 shows its own
// message, trimmed, while a 404 ignores it.
INSTANTIATE_TEST_SUITE_P(
    , 健康失败,
    ::testing::Values(
        失败用例{"fail_no_message", 200, R"({"success":false})", "官方数据服务健康检查失败"},
        失败用例{"fail_message", 200, R"({"success":false,"message":"维护中"})", "维护中"},
        失败用例{"data_not_object", 200, R"({"success":true,"data":1})",
                 "官方数据服务健康检查返回格式不正确"},
        失败用例{"not_json", 200, "<html/>", "官方数据服务返回内容不是合法 JSON"},
        失败用例{"array", 200, "[]", "官方数据服务返回 JSON 顶层不是对象"},
        失败用例{"404_message_ignored", 404, R"({"message":"别的"})",
                 "官方数据服务接口不存在，请等待软件更新"},
        失败用例{"503", 503, "<html>down</html>", "官方数据服务暂时不可用，请稍后重试"},
        失败用例{"429", 429, "", "官方数据服务请求过于频繁，请稍后重试"},
        失败用例{"429_message", 429, R"({"message":"  请一分钟后再试  "})", "请一分钟后再试"},
        失败用例{"401", 401, "", "官方数据服务拒绝了本次访问，请稍后重试或等待软件更新"},
        失败用例{"418", 418, "", "官方数据服务请求失败，HTTP 状态码 418"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(状态检查, 超时与连接失败不泄露地址) {
  fake.排队应答("/health", 仿真::挂起应答());
  auto config = config_for(fake.地址());
  // Keeps the wait on the hung answer short; config_for would allow 5 seconds.
  config.请求超时秒 = 0.3;
  EXPECT_EQ(中央数据服务状态检查器(config).检查().用户提示,
            QStringLiteral("连接官方数据服务超时，请稍后重试"));

  const auto refused = 中央数据服务状态检查器(config_for("https://127.0.0.1:9")).检查();
  EXPECT_EQ(refused.服务状态, QStringLiteral("连接失败"));
  // Only the prefix is fixed, since the error detail follows the colon.
  EXPECT_TRUE(refused.用户提示.startsWith(QStringLiteral("无法连接官方数据服务，请检查网络：")))
      << refused.用户提示.toStdString();
  EXPECT_FALSE(refused.用户提示.contains(QStringLiteral("127.0.0.1")));

  // A server message naming the address or the key is shown redacted and cut.
  fake.排队应答(
      "/health",
      {429,
       json{{"message", fake.地址().toStdString() + " secret-key " + std::string(600, 'x')}}.dump(),
       "application/json"});
  const auto redacted = 中央数据服务状态检查器(config_for(fake.地址())).检查();
  EXPECT_FALSE(redacted.用户提示.contains(QStringLiteral("127.0.0.1")));
  EXPECT_FALSE(redacted.用户提示.contains(QStringLiteral("secret-key")));
  // 200 characters kept plus the ellipsis.
  EXPECT_LE(redacted.用户提示.size(), 201);
}

TEST_F(状态检查, 未知根证书的服务连接失败) {
  仿真 stranger(仿真::证书模式::未知根证书);
  const auto result = 中央数据服务状态检查器(config_for(stranger.地址())).检查();
  EXPECT_EQ(result.服务状态, QStringLiteral("连接失败"));
  EXPECT_TRUE(result.用户提示.contains(QStringLiteral("certificate verify failed")));
  // The handshake fails on the unknown root, before any HTTP request is sent.
  EXPECT_EQ(stranger.请求次数("/health"), 0u);
}

TEST(净化外部文本, 控制字符与空白折叠并截断) {
  EXPECT_EQ(净化外部文本(QStringLiteral("  a\n\tb\u200b c  ")), QStringLiteral("a b c"));
  // The limit counts kept characters only: limit 4 gives four x's and an ellipsis, five in all.
  EXPECT_EQ(净化外部文本(QString(10, QLatin1Char('x')), 4), QStringLiteral("xxxx…"));
}

}  // namespace 中央数据服务状态测试_文件
