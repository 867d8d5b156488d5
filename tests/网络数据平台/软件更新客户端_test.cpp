/*
 * Checks how the update client asks the central service for a newer version and how it reads the
 * reply. The fixture points certificate checking at the simulated service's root, queues scripted
 * answers, and builds clients whose pause callback only records the seconds. Tests queue the
 * answers first, run a check, then compare the result or error with the requests seen and the
 * pauses recorded. Together they fix the retry rule: timeouts and broken connections are tried
 * again, while HTTP error statuses and malformed replies are not.
 */
#include "网络数据平台/软件更新客户端.h"

#include "fakes/fake_central_service.h"
#include "网络数据平台/ssl_context_utils.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;
using 更新服务仿真 = 中央数据服务仿真;

class 更新检查 : public ::testing::Test {
 protected:
  void SetUp() override { ssl_context_utils::设置CA证书包路径覆盖(更新服务仿真::测试根证书路径()); }
  // The override is set outside the fixture object, so it has to be cleared here or it would carry
  // over into later tests.
  void TearDown() override { ssl_context_utils::设置CA证书包路径覆盖(std::nullopt); }

  软件更新客户端 client(const QString& address, int attempts = 1, double timeout = 5.0) {
    // The callback replaces real waiting, so retry tests do not sleep. It captures the fixture,
    // which therefore has to outlive the client.
    return 软件更新客户端({address, QStringLiteral("v1"), timeout, attempts},
                          [this](double seconds) { pauses.push_back(seconds); });
  }
  // Wraps the data in the success envelope; answers are queued, so several calls serve successive
  // requests.
  void answer(const json& data, int status = 200) {
    fake.排队应答(
        "/app/update/check",
        更新服务仿真::JSON应答(status, {{"success", true}, {"message", "ok"}, {"data", data}}));
  }
  // The message of the error a check raises, and whether it was a 服务请求错误.
  template <typename Error>
  QString failure(软件更新客户端& c) {
    try {
      c.检查软件更新(QStringLiteral("1.0.0"));
    } catch (const Error& error) {
      return error.消息();
    }
    // FAIL() cannot be used in a function that returns a value, so the failure is recorded and an
    // empty message returned. An error of another type is not caught and leaves the function.
    ADD_FAILURE() << "no error of the expected type";
    return {};
  }

  更新服务仿真 fake;
  std::vector<double> pauses;
};

}  // namespace

TEST_F(更新检查, 请求地址查询与结果字段) {
  answer({{"update_available", true},
          {"force_update", false},
          {"latest_version", "2.1.0"},
          {"download_url", "https://downloads.example/VelquaAI-2.1.0.exe"},
          {"sha256", "ABCDEF"},
          {"release_notes", {"修复问题", "  ", 3}}});
  // The extra slash must not show up as a double slash in the request target below.
  auto c = client(fake.地址() + "/");
  const 软件更新检查结果 result =
      c.检查软件更新(QStringLiteral(" 1.0.0 "), QStringLiteral(" Linux "));
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  // Both arguments are trimmed and the platform is lowered as well: " Linux " is sent as linux.
  EXPECT_EQ(seen[0].原始目标, "/api/v1/app/update/check?current_version=1.0.0&platform=linux");
  EXPECT_EQ(seen[0].请求头.at("accept-encoding"), "gzip");
  EXPECT_EQ(seen[0].请求头.count("x-api-key"), 0u);
  EXPECT_TRUE(result.update_available);
  EXPECT_FALSE(result.force_update);
  EXPECT_EQ(result.update_level, QStringLiteral("none"));
  EXPECT_EQ(result.current_version, QStringLiteral("1.0.0"));  // absent: the version asked about
  EXPECT_EQ(result.latest_version, QStringLiteral("2.1.0"));
  EXPECT_EQ(result.sha256, QStringLiteral("ABCDEF"));
  // The blank note is dropped and the number 3 is turned into text.
  EXPECT_EQ(result.release_notes, (QStringList{"修复问题", "3"}));
}

TEST_F(更新检查, 宽松字段与默认平台) {
  // Each field has the wrong type or no usable value, and the check must fall back to defaults
  // instead of failing.
  answer({{"update_available", "false"},
          {"force_update", 0},
          {"release_notes", "不是列表"},
          {"current_version", ""},
          {"update_level", nullptr}});
  auto c = client(fake.地址());
  const 软件更新检查结果 result = c.检查软件更新(QStringLiteral("1.0.0"), QString());
  EXPECT_FALSE(result.update_available);  // flags are JSON booleans; a text is not one
  EXPECT_FALSE(result.force_update);
  EXPECT_TRUE(result.release_notes.isEmpty());
  EXPECT_EQ(result.current_version, QStringLiteral("1.0.0"));
  EXPECT_EQ(result.update_level, QStringLiteral("none"));
  // An empty platform argument is sent as windows.
  EXPECT_EQ(fake.请求记录()[0].查询.at("platform"), "windows");
}

TEST_F(更新检查, 错误状态只试一次并带状态与代码) {
  fake.排队应答("/app/update/check", 更新服务仿真::脚本应答{503, ""});
  // Three attempts are allowed, so the single request counted below shows that a 503 is not
  // retried.
  auto c = client(fake.地址(), 3);
  try {
    c.检查软件更新(QStringLiteral("1.0.0"));
    FAIL();
  } catch (const 服务请求错误& error) {
    EXPECT_EQ(error.http_status(), 503);
    EXPECT_EQ(error.消息(), QStringLiteral("官方数据服务暂时不可用，请稍后重试"));
  }
  EXPECT_EQ(fake.请求次数("/app/update/check"), 1u);
  fake.排队应答("/app/update/check",
                更新服务仿真::JSON应答(
                    403, {{"success", false}, {"message", "版本过旧"}, {"code", " E42 "}}));
  try {
    c.检查软件更新(QStringLiteral("1.0.0"));
    FAIL();
  } catch (const 服务请求错误& error) {
    EXPECT_EQ(error.http_status(), 403);
    // The code arrives as " E42 " and is trimmed; the server's own message replaces the general
    // one when the body has it.
    EXPECT_EQ(error.response_code(), QStringLiteral("E42"));
    EXPECT_EQ(error.消息(), QStringLiteral("版本过旧"));
  }
}

TEST_F(更新检查, 格式错误的应答不重试) {
  struct Case {
    更新服务仿真::脚本应答 reply;
    QString message;
  };
  // All of these come with status 200, so the fault lies in the body: not an object, broken JSON,
  // success false with and without a message, and data that is no object.
  const Case cases[] = {
      {更新服务仿真::脚本应答{200, "[]"}, QStringLiteral("官方数据服务返回 JSON 顶层不是对象")},
      {更新服务仿真::脚本应答{200, "{broken"}, QStringLiteral("官方数据服务返回内容不是合法 JSON")},
      {更新服务仿真::JSON应答(200, {{"success", false}}), QStringLiteral("软件版本检查失败")},
      {更新服务仿真::JSON应答(200, {{"success", false}, {"message", "维护中"}}),
       QStringLiteral("维护中")},
      {更新服务仿真::JSON应答(200, {{"success", true}, {"data", "x"}}),
       QStringLiteral("官方数据服务返回的软件版本信息格式不正确")},
  };
  auto c = client(fake.地址(), 3);
  for (const Case& item : cases) {
    // Clearing the log makes the count below apply to this case alone.
    fake.清空请求记录();
    fake.排队应答("/app/update/check", item.reply);
    EXPECT_EQ(failure<无效值错误>(c), item.message);
    EXPECT_EQ(fake.请求次数("/app/update/check"), 1u);
  }
  EXPECT_TRUE(pauses.empty());
}

TEST_F(更新检查, 超时重试两次后成功) {
  fake.排队应答("/app/update/check", 更新服务仿真::挂起应答());
  fake.排队应答("/app/update/check", 更新服务仿真::挂起应答());
  answer({{"update_available", false}});
  // Each hanging answer uses up the 0.3 second timeout, about 0.6 seconds in all; the two pauses
  // of 0.8 are recorded, not waited for.
  auto c = client(fake.地址(), 3, 0.3);
  const 软件更新检查结果 result = c.检查软件更新(QStringLiteral("1.0.0"));
  EXPECT_FALSE(result.update_available);
  EXPECT_EQ(pauses, (std::vector<double>{0.8, 0.8}));
}

TEST_F(更新检查, 最后一次超时给出超时提示) {
  fake.排队应答("/app/update/check", 更新服务仿真::挂起应答());
  auto c = client(fake.地址(), 1, 0.3);
  EXPECT_EQ(failure<无效值错误>(c), QStringLiteral("连接官方数据服务超时，请稍后重试"));
  // No pause follows the last attempt, since nothing is left to wait for.
  EXPECT_TRUE(pauses.empty());
}

TEST_F(更新检查, 连接故障按类别给出用户提示) {
  中断连接服务器 reset(中断连接服务器::方式::重置);
  auto c = client(reset.地址(), 2);
  EXPECT_EQ(failure<无效值错误>(c),
            QStringLiteral("官方数据服务连接被中断，请关闭代理/VPN/加速器后重试，或稍后再试"));
  EXPECT_EQ(pauses.size(), 1u);  // a reset is transient: one retry
  EXPECT_EQ(reset.连接次数(), 2);
  更新服务仿真 wrong_host(更新服务仿真::证书模式::错误主机);
  pauses.clear();
  auto tls = client(wrong_host.地址(), 1);
  // Only the start of the message is fixed here; the text after it is left open.
  EXPECT_TRUE(failure<无效值错误>(tls).startsWith(QStringLiteral("官方数据服务证书校验失败")));
}

TEST(更新检查配置, 无地址或非法参数时拒绝构造) {
  // Once blanks and the slash are removed nothing is left of this address, so it counts as
  // missing. A zero timeout and zero attempts are refused in the same way.
  EXPECT_THROW(软件更新客户端({QStringLiteral("  / "), "v1", 4.0, 1}), 无效值错误);
  EXPECT_THROW(软件更新客户端({QStringLiteral("https://x.example"), "v1", 0.0, 1}), 无效值错误);
  EXPECT_THROW(软件更新客户端({QStringLiteral("https://x.example"), "v1", 4.0, 0}), 无效值错误);
  EXPECT_EQ(软件更新客户端({QStringLiteral("https://x.example/"), "v1", 4.0, 1}).服务器地址(),
            QStringLiteral("https://x.example"));
}
