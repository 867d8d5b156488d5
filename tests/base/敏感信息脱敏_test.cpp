#include "common/敏感信息脱敏.h"

#include <gtest/gtest.h>

namespace {

struct 脱敏例 {
  const char* text;
  QStringList secrets;
  const char* expected;
};

TEST(脱敏文本Test, MasksWhatCouldLeak) {
  const 脱敏例 cases[] = {
      {"key SECRET-KEY-123 is not valid", {"SECRET-KEY-123"}, "key *** is not valid"},
      {"GET https://api.example.com/v1?key=abc123&x=1 failed",
       {},
       "GET https://api.example.com/v1?key=***&x=1 failed"},
      {"token=t0k3n; password: hunter2", {}, "token=***; password: ***"},
      {R"({"api_key": "zzz999"})", {}, R"({"api_key": "***"})"},
      {"https://bob:pw@host.example/x", {}, "https://***@host.example/x"},
      {"Authorization: Bearer eyJhbGciOi.x-y", {}, "Authorization: Bearer ***"},
      {"无法连接 https://data.example.cn:8443/api",
       {"https://data.example.cn:8443", "data.example.cn"},
       "无法连接 ***/api"},
      {"短的 ab 不遮", {"ab"}, "短的 ab 不遮"},
      {"普通文本", {}, "普通文本"},
      {R"({"password": ""})", {}, R"({"password": ""})"},
      {"tokens left: 3", {}, "tokens left: 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(脱敏文本(QString::fromUtf8(c.text), c.secrets), QString::fromUtf8(c.expected))
        << c.text;
  }
}

// Every written form of a secret a platform or a library may answer with:
// the canary never survives, the text around it does.
TEST(脱敏文本Test, MasksEveryFormOfASecretField) {
  struct 形式 {
    const char* text;
    const char* expected;
  };
  const 形式 forms[] = {
      {"TOKEN = 'Canary77'", "TOKEN = '***'"},
      {"{'token': 'Canary77'}", "{'token': '***'}"},
      {R"({\"token\":\"Canary77\"})", R"({\"token\":\"***\"})"},
      {R"({\"msg\":\"x\",\"password\":\"Zq9 Canary77\"})", R"({\"msg\":\"x\",\"password\":\"***\"})"},
      {R"({"password": "Zq9 Canary77"})", R"({"password": "***"})"},
      {R"({"password": "Zq9\"Canary77"})", R"({"password": "***"})"},
      {"令牌：Canary77，请重试", "令牌：***，请重试"},
      {"密码：Canary77", "密码：***"},
      {"密钥＝Canary77", "密钥＝***"},
      {"GET /cb?access_token%3DCanary77%26state%3D1", "GET /cb?access_token%3D***"},
      {"%22token%22%3A%22Canary77%22", "%22token%22%3A***"},
      {"Authorization: Basic dXNlcjpDYW5hcnk3Nw==", "Authorization: Basic ***"},
      {"authorization: Token Canary77\nnext", "authorization: Token ***\nnext"},
      {"Authorization: Canary77", "Authorization: ***"},
      {R"({"Authorization": "Basic Canary77"})", R"({"Authorization": "***"})"},
      {"Cookie: lang=zh; session=Canary77\nHost: x", "Cookie: ***\nHost: x"},
      {"Set-Cookie: sid=Canary77; Path=/; HttpOnly", "Set-Cookie: ***"},
      {R"({"Cookie": "a=1; b=Canary77", "x": 1})", R"({"Cookie": "***", "x": 1})"},
      {"session=Canary77&next=1", "session=***&next=1"},
      {"PHPSESSID=Canary77", "PHPSESSID=***"},
      {"session_id: Canary77", "session_id: ***"},
  };
  for (const auto& f : forms) {
    const QString masked = 脱敏文本(QString::fromUtf8(f.text));
    EXPECT_EQ(masked, QString::fromUtf8(f.expected)) << f.text;
    EXPECT_FALSE(masked.contains(QStringLiteral("Canary77"))) << f.text;
    EXPECT_FALSE(masked.contains(QStringLiteral("dXNlcjpDYW5hcnk3Nw"))) << f.text;
  }
}

}  // namespace
