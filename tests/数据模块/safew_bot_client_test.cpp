/*
 * Runs the bot client against a fake server and checks both directions of the exchange: the exact
 * request that travels, and the result or error that the caller gets back. The fixture owns the
 * server and an HTTP client that trusts its test certificate. A test may queue a reply or change
 * the server's state, makes a call, then reads the recorded request. Since the helper that reads
 * it expects exactly one, the record has to be cleared between calls. Errors are compared as a
 * pair of message and optional status code, where no status means that the failure carried no
 * usable code.
 */
#include "数据模块/safew_bot_client.h"

#include "fakes/SafeW机器人仿真.h"
#include "support/test_literals.h"
#include "support/test_runtime.h"
#include "网络数据平台/HTTP客户端.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace safew_bot_client_test {

using json = nlohmann::ordered_json;
using safew_bot_client::SafeWApiError;
using safew_bot_client::SafeWBotClient;
using 仿真 = SafeW机器人仿真;

// The colon matters: it has to be percent-escaped in the request path, and several cases compare
// the escaped form.
const QString token = QStringLiteral("123456:TEST-token");

// The certificate path override is global, so it is set only while the SSL context is built and
// removed straight after. Building the context after the reset would leave it without the test
// root, and requests to the fake server would fail.
std::shared_ptr<const HTTP客户端> test_ca_http() {
  ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径());
  auto context = 创建内置CA证书SSL上下文();
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
  return std::make_shared<const HTTP客户端>(context);
}

// Holds one fake server and one HTTP client per test, so queued replies, chats and limits do not
// leak from one test to the next.
class SafeW客户端 : public ::testing::Test {
 protected:
  // An empty root means the fixture's own server. Tests pass another root to reach a closed port,
  // an untrusted server or an untidy address.
  SafeWBotClient client(const QString& style = QStringLiteral("bot_token"), double timeout = 5.0,
                        const QString& root = {}) const {
    return SafeWBotClient(token, root.isEmpty() ? fake.地址() : root, style, timeout, http);
  }
  // Returns the single recorded request. If nothing was recorded, the size check fails the test
  // and an empty request is returned, so back() is never called on an empty log.
  仿真::收到的请求 only_request() const {
    const auto log = fake.请求记录();
    EXPECT_EQ(log.size(), 1u);
    return log.empty() ? 仿真::收到的请求{} : log.back();
  }
  // The error a call raised, with its status code.
  template <typename Call>
  static std::pair<QString, std::optional<qint64>> failure(Call&& call) {
    // Only SafeWApiError is turned into a pair; an exception of an unrelated type passes through
    // to the test. A call that raises nothing is recorded as a failure.
    try {
      call();
    } catch (const SafeWApiError& error) {
      return {error.消息(), error.status_code()};
    }
    ADD_FAILURE() << "no SafeWApiError";
    return {};
  }

  仿真 fake;
  std::shared_ptr<const HTTP客户端> http = test_ca_http();
};

TEST_F(SafeW客户端, 四个方法的请求格式) {
  fake.添加会话("-100200", "计划群");
  const SafeWBotClient bot = client();

  const auto me = bot.get_me();
  EXPECT_EQ(me.result["username"], "velqua_plan_bot");
  仿真::收到的请求 sent = only_request();
  EXPECT_EQ(sent.方法, "POST");
  EXPECT_EQ(sent.原始目标, "/bot123456%3ATEST-token/getMe");  // the colon travels escaped
  EXPECT_EQ(sent.请求头["accept"], "application/json");
  EXPECT_EQ(sent.请求头["user-agent"], "VelquaAI-SafeW-Bot/1.0");
  EXPECT_EQ(sent.请求头["content-type"], "application/json; charset=utf-8");
  EXPECT_EQ(sent.请求头.count("accept-encoding"), 0u);
  EXPECT_EQ(sent.正文, "{}");

  // Without clearing, the getMe request would still be in the record and only_request would count
  // two.
  fake.清空记录();
  // Both arguments carry surrounding whitespace on purpose. The expected body shows it removed,
  // while the space inside the text stays.
  const auto message = bot.send_message(QStringLiteral(" -100200 "), q("  第1期 计划 \n"));
  EXPECT_EQ(message.result["message_id"], 101);
  sent = only_request();
  EXPECT_EQ(sent.原始目标, "/bot123456%3ATEST-token/sendMessage");
  // Keys in order, the chat id as text, non-ASCII written as itself.
  EXPECT_EQ(sent.正文,
            "{\"chat_id\":\"-100200\",\"text\":\"第1期 计划\",\"disable_notification\":false}");

  fake.清空记录();
  // parse_mode is left out when not given, as in the previous call, and comes last when it is.
  bot.send_message(QStringLiteral("-100200"), q("x"), QStringLiteral("HTML"), true);
  EXPECT_EQ(only_request().正文,
            "{\"chat_id\":\"-100200\",\"text\":\"x\",\"disable_notification\":true,"
            "\"parse_mode\":\"HTML\"}");
}

TEST_F(SafeW客户端, 最近消息的参数收在范围内) {
  struct Case {
    std::optional<qint64> offset;
    qint64 limit;
    qint64 timeout;
    const char* body;
  };
  // The limit is held between 1 and 100 and the time-out at 0 or more, so 0 becomes 1, 500 becomes
  // 100 and -3 becomes 0. An offset is sent only when given, and a negative one passes unchanged.
  const Case cases[] = {
      {std::nullopt, 100, 0, "{\"limit\":100,\"timeout\":0}"},
      {std::nullopt, 0, -3, "{\"limit\":1,\"timeout\":0}"},
      {-30, 500, 5, "{\"limit\":100,\"timeout\":5,\"offset\":-30}"},
  };
  fake.添加更新(
      {{"update_id", 7}, {"message", {{"chat", {{"id", -100200}, {"title", "计划群"}}}}}});
  const SafeWBotClient bot = client();
  for (const Case& c : cases) {
    fake.清空记录();
    const auto updates = bot.get_updates(c.offset, c.limit, c.timeout);
    EXPECT_TRUE(updates.result.is_array());
    EXPECT_EQ(only_request().正文, c.body);
  }
}

TEST_F(SafeW客户端, 令牌段随兼容模式) {
  struct Case {
    QString token;
    QString style;
    std::string segment;  // as the fake accepts it
    std::string target;   // as it travels
  };
  // The bot_token style adds the prefix "bot" unless the token already has it, so the first two
  // rows give the same path. The token style uses the token as it stands. An empty style does the
  // same, after the token is trimmed.
  const Case cases[] = {
      {token, QStringLiteral("bot_token"), "bot123456:TEST-token", "/bot123456%3ATEST-token/getMe"},
      {QStringLiteral("bot123456:TEST-token"), QStringLiteral("bot_token"), "bot123456:TEST-token",
       "/bot123456%3ATEST-token/getMe"},
      {QStringLiteral("bot123456:TEST-token"), QStringLiteral("token"), "bot123456:TEST-token",
       "/bot123456%3ATEST-token/getMe"},
      {QStringLiteral(" 123456:TEST-token "), QString(), "123456:TEST-token",
       "/123456%3ATEST-token/getMe"},
  };
  for (const Case& c : cases) {
    fake.清空记录();
    // The server has to be told which segment to accept before the call, since the last row uses
    // one without the prefix.
    fake.设置令牌段(c.segment);
    SafeWBotClient(c.token, fake.地址(), c.style, 5.0, http).get_me();
    EXPECT_EQ(only_request().原始目标, c.target) << c.style.toStdString();
  }
}

TEST_F(SafeW客户端, 接口地址去空白和末尾斜杠) {
  const SafeWBotClient bot = client(QStringLiteral("bot_token"), 5.0,
                                    QStringLiteral("  ") + fake.地址() + QStringLiteral("///  "));
  EXPECT_EQ(bot.api_root(), fake.地址());
  bot.get_me();
  EXPECT_EQ(only_request().原始目标, "/bot123456%3ATEST-token/getMe");

  // A blank root falls back to the default address. This client and the next are only asked for
  // their settings, so no request leaves the test.
  const SafeWBotClient fallback(token, QStringLiteral("   "));
  EXPECT_EQ(fallback.api_root(), QString::fromLatin1(safew_bot_client::DEFAULT_SAFEW_API_ROOT));
  EXPECT_TRUE(fallback.api_root().startsWith(QLatin1String("https://")));
  // A time-out below one second is raised to one: 0.2 becomes 1.0.
  const SafeWBotClient slow(token, fake.地址(), QStringLiteral("token"), 0.2);
  EXPECT_EQ(slow.timeout_seconds(), 1.0);
}

TEST_F(SafeW客户端, 图片以多部分表单上传) {
  fake.添加会话("-100200", "计划群");
  const QString folder = test_runtime::fresh_dir(QStringLiteral("safew_photo"));
  // The quote in the name would end the quoted file name in the form header early, so the upload
  // is expected to carry an underscore instead.
  const QString path = QDir(folder).filePath(q("计划\"卡片.png"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, '\x07');
  file.write(png);
  file.close();

  const SafeWBotClient bot = client();
  const auto sent_photo = bot.send_photo_file(QStringLiteral("-100200"), path, q(" 第1期 "));
  EXPECT_TRUE(sent_photo.result.contains("photo"));
  仿真::收到的请求 sent = only_request();
  EXPECT_EQ(sent.原始目标, "/bot123456%3ATEST-token/sendPhoto");
  const QString type = QString::fromStdString(sent.请求头["content-type"]);
  // The boundary ends in 32 hex digits that are not known beforehand, so it is matched by pattern.
  EXPECT_TRUE(QRegularExpression(
                  QStringLiteral("^multipart/form-data; boundary=----VelquaAISafeW[0-9a-f]{32}$"))
                  .match(type)
                  .hasMatch())
      << type.toStdString();
  // Indexed by name, so the checks do not depend on the order in which the parts were sent.
  std::map<std::string, 仿真::表单部分> parts;
  for (const auto& part : sent.表单) parts[part.名称] = part;
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts["chat_id"].内容, "-100200");
  EXPECT_EQ(parts["caption"].内容, "第1期");
  EXPECT_EQ(parts["photo"].文件名, "计划_卡片.png");
  EXPECT_EQ(parts["photo"].内容类型, "image/png");
  EXPECT_EQ(parts["photo"].内容, png.toStdString());

  // A blank caption sends no caption part; an unknown extension its generic type.
  fake.清空记录();
  const QString other = QDir(folder).filePath(QStringLiteral("snapshot.zzq"));
  // The bytes are the same PNG data, so the generic type shows that the content type follows the
  // file extension and not the content.
  ASSERT_TRUE(QFile::copy(path, other));
  bot.send_photo_file(QStringLiteral("-100200"), other, QStringLiteral("   "));
  sent = only_request();
  ASSERT_EQ(sent.表单.size(), 2u);
  for (const auto& part : sent.表单) {
    EXPECT_NE(part.名称, "caption");
    if (part.名称 == "photo") {
      EXPECT_EQ(part.内容类型, "application/octet-stream");
    }
  }
}

// Only the last path component is kept, and a quote, carriage return or line feed each becomes one
// underscore. In the first example the quote gives one and the CR LF pair two. A raw line break
// would otherwise start a new header line.
TEST(SafeW客户端文件名, 换行和引号不进表单头) {
  EXPECT_EQ(safew_bot_client::multipart_file_name(q("/tmp/a\"b\r\nc.png")), q("a_b__c.png"));
  EXPECT_EQ(safew_bot_client::multipart_file_name(q("目录/趋势K线.jpg")), q("趋势K线.jpg"));
}

TEST_F(SafeW客户端, 每类失败的提示和状态码) {
  // One server reply and what the caller must see. The status is empty when the reply offers no
  // usable code.
  struct Case {
    const char* name;
    int http_status;
    std::string body;
    std::string type;
    const char* message;
    std::optional<qint64> status;
  };
  const std::string html = "<html><body>502 Bad Gateway</body></html>";
  // With HTTP 200 the status comes from error_code, which may be text such as "429" but must be
  // positive, so -1 gives none. With an HTTP error it is the HTTP status. Codes such as 403, 404,
  // 429 and 502 have fixed messages, and 403 ignores the server's description. Otherwise the
  // description or message is quoted, and a general hint is used if neither can be read.
  const Case cases[] = {
      {"ok false 429 as text", 200,
       R"({"ok":false,"error_code":"429","description":"Too Many Requests"})", "application/json",
       "SafeW 发送过快，已经触发频率限制，请稍后再试或调大发送间隔。", 429},
      {"negative code", 200, R"({"ok":false,"error_code":-1,"description":"群已解散"})",
       "application/json", "SafeW 返回失败：群已解散", std::nullopt},
      {"ok false bare", 200, R"({"ok":0})", "application/json",
       "SafeW 接口调用失败，请检查 Bot Token、chat_id 和网络状态。", std::nullopt},
      {"http 403", 403, R"({"description":"whatever"})", "application/json",
       "SafeW 机器人令牌无效或没有权限，请重新检查 Bot Token。", 403},
      {"http 400 message", 400, R"({"message":"bad chat"})", "application/json",
       "SafeW 返回失败：bad chat", 400},
      {"http 404", 404, "", "text/plain",
       "SafeW 接口地址或目标会话不存在，请检查接口兼容模式和 chat_id。", 404},
      {"http 502 html", 502, html, "text/html", "SafeW 服务暂时异常，请稍后重试。", 502},
      {"http 418 unreadable", 418, "\xff\xfe", "text/plain",
       "SafeW 接口调用失败，请检查 Bot Token、chat_id 和网络状态。", 418},
      {"array", 200, "[1,2]", "application/json", "SafeW 返回格式异常，结果不是对象。",
       std::nullopt},
      {"not json", 200, "ok", "text/plain", "SafeW 返回内容不是有效 JSON，暂时无法识别结果。",
       std::nullopt},
      {"bad utf-8", 200, "{\"ok\":true,\"description\":\"\xff\"}", "application/json",
       "SafeW 返回内容不是有效 JSON，暂时无法识别结果。", std::nullopt},
  };
  const SafeWBotClient bot = client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A queued reply answers the next request, so each row is queued just before its call.
    fake.排队应答({c.http_status, c.body, c.type});
    const auto [message, status] = failure([&] { bot.get_me(); });
    EXPECT_EQ(message, q(c.message));
    EXPECT_EQ(status, c.status);
  }
}

// A successful reply is normalised: a missing result reads as null, a null description as an empty
// string, and the text "12" as the number 12. The raw object keeps the server's own form, so
// error_code is still text there.
TEST_F(SafeW客户端, 成功应答的信封字段) {
  fake.排队应答({200, R"({"ok":true,"description":null,"error_code":"12"})"});
  const auto reply = client().get_me();
  EXPECT_TRUE(reply.result.is_null());
  EXPECT_TRUE(reply.description.isEmpty());
  EXPECT_EQ(reply.error_code, 12);
  EXPECT_EQ(reply.raw["error_code"], "12");
}

TEST_F(SafeW客户端, 仿真服务的拒绝) {
  fake.添加会话("-100200", "计划群");
  fake.添加会话("-100300", "旧群");
  // The chat still exists but the bot is no longer in it, which gives 403 and not the 400 of an
  // unknown chat.
  fake.移出机器人("-100300");
  const SafeWBotClient bot = client();
  using R = std::pair<QString, std::optional<qint64>>;
  EXPECT_EQ(failure([&] { bot.send_message(QStringLiteral("-999"), q("x")); }),
            R(q("SafeW 返回失败：Bad Request: chat not found"), 400));
  EXPECT_EQ(failure([&] { bot.send_message(QStringLiteral("-100300"), q("x")); }),
            R(q("SafeW 机器人令牌无效或没有权限，请重新检查 Bot Token。"), 403));
  fake.设置频率限制(5);
  EXPECT_EQ(failure([&] { bot.send_message(QStringLiteral("-100200"), q("x")); }),
            R(q("SafeW 发送过快，已经触发频率限制，请稍后再试或调大发送间隔。"), 429));
  // The limit is lifted again so that the photo upload below reaches the size check instead of
  // being refused with 429.
  fake.设置频率限制(0);

  const QString path = test_runtime::fresh_dir(QStringLiteral("safew_big")) + "/big.png";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  // The file has 4096 bytes against a limit of 1024. The refusal comes from the server, so its
  // description is quoted in the message.
  fake.设置图片上限(1024);
  EXPECT_EQ(failure([&] { bot.send_photo_file(QStringLiteral("-100200"), path); }),
            R(q("SafeW 返回失败：Bad Request: PHOTO_TOO_LARGE"), 400));

  const SafeWBotClient wrong(QStringLiteral("999:nope"), fake.地址(), QStringLiteral("bot_token"),
                             5.0, http);
  EXPECT_EQ(failure([&] { wrong.get_me(); }).second, 401);
}

TEST_F(SafeW客户端, 本地检查不发请求) {
  const QString missing = test_runtime::fresh_dir(QStringLiteral("safew_missing")) + "/none.png";
  using R = std::pair<QString, std::optional<qint64>>;
  const SafeWBotClient bot = client();
  // Each call must fail before anything is sent, so none has a status and the server's request
  // count stays 0. The row with both a blank chat and a missing file fixes the order: the chat is
  // checked first. A folder is treated like a missing file.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { SafeWBotClient(QStringLiteral("  "), fake.地址()); }, "SafeW Bot Token 不能为空。"},
      {[&] { SafeWBotClient(token, fake.地址(), QStringLiteral("bearer")); },
       "SafeW 接口兼容模式无法识别。"},
      {[&] { bot.request(QStringLiteral(" "), json::object()); }, "SafeW 接口方法不能为空。"},
      {[&] { bot.send_message(QStringLiteral("-1"), QStringLiteral(" \n ")); },
       "发送内容不能为空。"},
      {[&] { bot.send_message(QStringLiteral(" "), q("x")); }, "SafeW 目标会话不能为空。"},
      {[&] { bot.send_photo_file(QStringLiteral(" "), missing); }, "SafeW 目标会话不能为空。"},
      {[&] { bot.send_photo_file(QStringLiteral("-1"), missing); },
       "要发送的趋势图文件不存在，请重新生成后再试。"},
      {[&] { bot.send_photo_file(QStringLiteral("-1"), test_runtime::root()); },
       "要发送的趋势图文件不存在，请重新生成后再试。"},
      {[&] { SafeWBotClient(token, QStringLiteral("api.safew.example")).get_me(); },
       "SafeW 接口地址必须以 http:// 或 https:// 开头。"},
      {[&] { SafeWBotClient(token, QStringLiteral("http://api.safew.example")).get_me(); },
       "SafeW 接口地址必须使用 https://，http:// 只能连接本机。"},
  };
  for (const auto& [call, message] : cases) {
    EXPECT_EQ(failure(call), R(q(message), std::nullopt));
  }
  EXPECT_EQ(fake.请求次数(), 0);
}

TEST_F(SafeW客户端, 连接失败和超时) {
  using R = std::pair<QString, std::optional<qint64>>;
  const R unreachable(q("无法连接 SafeW，请检查网络、代理或 SafeW 服务状态。"), std::nullopt);

  // Nobody listens on the port any more.
  QString closed_root;
  {
    仿真 gone;
    // The server is destroyed at the end of this block, which frees its port; only the address is
    // kept.
    closed_root = gone.地址();
  }
  EXPECT_EQ(failure([&] { client(QStringLiteral("bot_token"), 5.0, closed_root).get_me(); }),
            unreachable);

  // A certificate no trusted root signed.
  仿真 untrusted(仿真::传输::未知根证书);
  EXPECT_EQ(failure([&] { client(QStringLiteral("bot_token"), 5.0, untrusted.地址()).get_me(); }),
            unreachable);
  // The handshake fails before any HTTP is exchanged, so the server never sees the request or the
  // token in its path.
  EXPECT_EQ(untrusted.请求次数(), 0);

  // The answer is late: the time-out bounds the whole call.
  fake.排队应答({200, R"({"ok":true,"result":{}})", "application/json", 4000});
  EXPECT_EQ(failure([&] { client(QStringLiteral("bot_token"), 1.0).get_me(); }),
            R(q("连接 SafeW 超时，请稍后重试。"), std::nullopt));
}

// A reply cut off in the middle of its body is not translated into SafeWApiError. The caller gets
// the HTTP layer's own exception, so code that handles only the client's error type will not catch
// it.
TEST_F(SafeW客户端, 中途断开的应答原样交给调用方) {
  fake.排队应答({200, std::string(R"({"ok":true,"result":")") + std::string(2000, 'a') + "\"}",
                 "application/json", 0, true});
  EXPECT_THROW(client().get_me(), 网络请求错误);
}

TEST_F(SafeW客户端, 提示里没有令牌) {
  // The server repeats the token in both forms, plain and percent-escaped, since redacting only
  // one would leave the other in the message.
  const std::string echoed = "token 123456:TEST-token refused at " + fake.地址().toStdString() +
                             "/bot123456%3ATEST-token/getMe";
  fake.排队应答({200, json{{"ok", false}, {"description", echoed}}.dump()});
  fake.排队应答({400, json{{"description", echoed}}.dump()});
  const SafeWBotClient bot = client();
  // The two queued replies are used in order: first a refusal inside HTTP 200, then an HTTP 400.
  // Both build the message from the description, so both need the redaction.
  for (int i = 0; i < 2; ++i) {
    const QString message = failure([&] { bot.get_me(); }).first;
    EXPECT_TRUE(message.startsWith(q("SafeW 返回失败："))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("TEST-token"))) << message.toStdString();
    // The number before the colon is part of the token and has to disappear too.
    EXPECT_FALSE(message.contains(QStringLiteral("123456"))) << message.toStdString();
  }
  // The method URL contains the token in its path, so it must be redacted before it is shown or
  // logged.
  EXPECT_FALSE(bot.redact(bot.method_url(QStringLiteral("sendMessage")))
                   .contains(QStringLiteral("TEST-token")));
}

}  // namespace safew_bot_client_test
