/*
 * Checks how exceptions of many types are turned into one collection error with a kind, a text for
 * the user and the original cause. Most tests throw nothing: convert wraps an exception object and
 * passes it to 转换为采集异常, then kind and text are compared. The last test covers the next step, in
 * which the errors of several lines are merged into a single kind by rank.
 */
#include "网络数据平台/采集异常.h"

#include "support/deep_json.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/collection_errors.h"
#include "网络数据平台/采集来源/采集公共.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <system_error>

namespace {

// E is deduced from the argument, so the stored exception keeps its exact type. Taking a base
// class here would slice it, and the conversion could no longer tell the types apart.
template <typename E>
采集异常 convert(E error, 采集错误种类 default_kind = 采集错误种类::未知异常) {
  return 转换为采集异常(std::make_exception_ptr(std::move(error)), default_kind);
}

struct 状态用例 {
  long status;
  const char* kind;
  const char* text;
};

class 状态转换 : public ::testing::TestWithParam<状态用例> {};

TEST_P(状态转换, 按状态码给出类型和提示) {
  const 采集异常 error = convert(HTTP状态错误(GetParam().status));
  EXPECT_EQ(error.错误类型(), QString::fromUtf8(GetParam().kind));
  EXPECT_EQ(error.用户提示(), QString::fromUtf8(GetParam().text));
  EXPECT_TRUE(error.原始异常() != nullptr);
}

// 429 and 401/403 have texts of their own. 500 and 599 mark both ends of the server range, and the
// other codes, an unfollowed 302 among them, count as network failures with the code in the text.
INSTANTIATE_TEST_SUITE_P(
    表, 状态转换,
    ::testing::Values(状态用例{429, "接口限流", "数据来源提示请求过于频繁，请降低采集频率"},
                      状态用例{401, "密钥失效", "数据来源拒绝访问，请检查账号、token 或接口密钥"},
                      状态用例{403, "密钥失效", "数据来源拒绝访问，请检查账号、token 或接口密钥"},
                      状态用例{500, "来源服务异常", "数据来源服务器异常，HTTP 状态码 500"},
                      状态用例{599, "来源服务异常", "数据来源服务器异常，HTTP 状态码 599"},
                      状态用例{404, "网络异常", "请求数据来源失败，HTTP 状态码 404"},
                      状态用例{302, "网络异常", "请求数据来源失败，HTTP 状态码 302"}));

TEST(转换为采集异常, 超时从不算网络异常) {
  const QString timeout_text = QStringLiteral("请求数据来源超时，请稍后重试或检查网络");
  const 采集异常 a = convert(网络请求错误(网络故障类别::超时, QStringLiteral("operation")));
  EXPECT_EQ(a.错误类型(), QStringLiteral("网络超时"));
  EXPECT_EQ(a.用户提示(), timeout_text);
  // A connection failure whose reason says it timed out, in any case.
  const 采集异常 b =
      convert(网络请求错误(网络故障类别::连接失败, QStringLiteral("Connect TIMED OUT after 5 s")));
  EXPECT_EQ(b.错误类型(), QStringLiteral("网络超时"));
  EXPECT_EQ(b.用户提示(), timeout_text);
}

TEST(转换为采集异常, 连接失败带原因且原因经过脱敏) {
  const 采集异常 refused =
      convert(网络请求错误(网络故障类别::连接失败, QStringLiteral("connection refused")));
  EXPECT_EQ(QString::fromUtf8(refused.what()),
            QStringLiteral("网络异常：无法连接数据来源：connection refused"));
  // The third argument lists secrets to be masked, since the reason of a failure can quote a key.
  const 采集异常 secret =
      转换为采集异常(std::make_exception_ptr(
                         网络请求错误(网络故障类别::其他, QStringLiteral("bad key S3cretKey9"))),
                     采集错误种类::未知异常, {QStringLiteral("S3cretKey9")});
  EXPECT_FALSE(QString::fromUtf8(secret.what()).contains(QStringLiteral("S3cretKey9")));
}

TEST(转换为采集异常, 坏正文与嵌套过深的正文都是返回格式错误) {
  // 60000 levels must be refused as a format error instead of exhausting the stack, while the 200
  // levels below still parse. The nesting limit lies somewhere between the two.
  for (const QByteArray& body : {QByteArray("{broken"), deep_json(60000)}) {
    try {
      (void)采集公共::解析JSON(body);
      ADD_FAILURE() << body.left(20).toStdString();
    } catch (...) {
      EXPECT_EQ(QString::fromUtf8(转换为采集异常(std::current_exception()).what()),
                QStringLiteral("返回格式错误：数据来源返回内容不是合法 JSON，暂时不能解析"));
    }
  }
  EXPECT_EQ(采集公共::解析JSON(deep_json(200))["b"], 1);
}

TEST(转换为采集异常, JSON与输入输出与其他错误) {
  try {
    const auto parsed = nlohmann::json::parse("{broken");
    (void)parsed;
    FAIL();
  } catch (...) {
    const 采集异常 error = 转换为采集异常(std::current_exception());
    EXPECT_EQ(QString::fromUtf8(error.what()),
              QStringLiteral("返回格式错误：数据来源返回内容不是合法 JSON，暂时不能解析"));
  }
  const 采集异常 io = convert(std::system_error(std::make_error_code(std::errc::broken_pipe)));
  EXPECT_EQ(io.错误类型(), QStringLiteral("网络异常"));
  // Only the start is compared, because the system's wording of the error differs between
  // platforms.
  EXPECT_TRUE(io.用户提示().startsWith(QStringLiteral("网络请求失败：")));
  const 采集异常 body =
      convert(响应正文错误(响应正文错误::类型::解压失败, QStringLiteral("bad gzip")));
  EXPECT_EQ(body.用户提示(), QStringLiteral("网络请求失败：bad gzip"));

  // An exception of no known type takes the caller's default kind and its own text; with an empty
  // text, a general sentence is used so that the user still sees a reason.
  const 采集异常 other = convert(std::runtime_error("出了点事"), 采集错误种类::客户端采集失败);
  EXPECT_EQ(QString::fromUtf8(other.what()), QStringLiteral("客户端采集失败：出了点事"));
  const 采集异常 empty = convert(std::runtime_error(""));
  EXPECT_EQ(QString::fromUtf8(empty.what()), QStringLiteral("未知异常：采集过程出现未知问题"));
}

TEST(转换为采集异常, 已是采集异常原样返回) {
  const auto cause = std::make_exception_ptr(HTTP状态错误(500));
  const 采集异常 original(采集错误种类::空数据, QStringLiteral("没有"), cause);
  const 采集异常 again = convert_to_collection_error(std::make_exception_ptr(original));
  EXPECT_EQ(again.错误类型(), QStringLiteral("空数据"));
  EXPECT_EQ(again.用户提示(), QStringLiteral("没有"));
  // Comparing the pointers shows that the cause is the same object, and that the error was not
  // wrapped a second time with itself as the cause.
  EXPECT_TRUE(again.原始异常() == cause);
  EXPECT_EQ(QString::fromUtf8(again.what()), QStringLiteral("空数据：没有"));
}

std::vector<采集异常> errors(std::initializer_list<采集错误种类> kinds) {
  std::vector<采集异常> out;
  for (const 采集错误种类 kind : kinds) out.emplace_back(kind, QStringLiteral("x"));
  return out;
}

TEST(合并线路错误类型, 按优先级且同级取前) {
  using enum 采集错误种类;
  // with_key tells whether the lines use a key. Without one, 密钥失效 loses even to 返回格式错误; with one,
  // it beats 网络超时. The winner can stand in either place, so rank decides and not position, and an
  // empty list gives 未知异常.
  const auto merged = [](std::initializer_list<采集错误种类> kinds, bool with_key) {
    return 采集错误种类文本(合并线路错误类型(errors(kinds), with_key));
  };
  EXPECT_EQ(merged({网络超时, 接口限流}, false), QStringLiteral("接口限流"));
  EXPECT_EQ(merged({数据解析失败, 网络异常}, false), QStringLiteral("网络异常"));
  EXPECT_EQ(merged({空数据, 登录失败}, false), QStringLiteral("空数据"));
  EXPECT_EQ(merged({返回格式错误, 密钥失效}, false), QStringLiteral("返回格式错误"));
  EXPECT_EQ(merged({网络超时, 密钥失效}, true), QStringLiteral("密钥失效"));
  EXPECT_EQ(merged({网络异常, 网络异常}, true), QStringLiteral("网络异常"));
  EXPECT_EQ(merged({}, true), QStringLiteral("未知异常"));
}

}  // namespace
