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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(脱敏文本(QString::fromUtf8(c.text), c.secrets), QString::fromUtf8(c.expected))
        << c.text;
  }
}

}  // namespace
