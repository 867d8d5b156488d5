/*
 * Checks the wire side of the platform client: how request bodies are written, how replies are
 * read, and how one HTTP exchange behaves. The encoding tests compare the project's own writer
 * with the JSON library, and the parsing tests then feed the small lookup helpers that pick codes,
 * data and tokens out of a reply. The last three tests send real requests to a local fake server,
 * whose request log shows what was actually transmitted. Each of them creates its own fake, so no
 * state passes between tests.
 */
#include "数据模块/betting_platforms/platform_transport.h"

#include "fakes/投注平台仿真.h"

#include <gtest/gtest.h>

namespace {

// The library's compact dump puts no blank after a comma or colon, so the expected text, with both
// blanks, can't come from a plain dump() call.
TEST(PlatformTransportTest, JsonBodiesKeepNonAsciiAndTheBlanks) {
  const PlatformJson payload = PlatformJson::parse(R"({"a": 1, "名": ["x", {"b": null}]})");
  EXPECT_EQ(encode_platform_json(payload), QByteArray(R"({"a": 1, "名": ["x", {"b": null}]})"));
  EXPECT_EQ(encode_platform_json(PlatformJson::object()), QByteArray("{}"));
}

// Every text, as a key and as a value, comes out as the JSON library writes
// it: escapes, control characters, non-ASCII kept, invalid bytes replaced,
// and long texts with nothing to escape.
TEST(PlatformTransportTest, TextsAreWrittenAsTheLibraryWritesThem) {
  // The two-byte entry is a Chinese character cut short and the one after it is never valid UTF-8,
  // so both need replacing. The 20000 digits end in a newline, so a writer that copies long runs
  // in bulk must still notice the escape at the very end.
  std::vector<std::string> texts = {
      "",     "12345,54321", "名字",     "a\"b",     "a\\b",
      "\x7f", "😀x",          "\xe5\x90", "\xff\xfe", std::string(20000, '7') + "\n"};
  // Each byte alone and at every place of a word and of the tail after the words.
  for (int byte = 0; byte < 256; ++byte) {
    texts.push_back(std::string(1, static_cast<char>(byte)));
    for (std::size_t at = 0; at < 21; ++at) {
      // The literal has 23 characters and is cut to 21. With eight-byte words that makes two full
      // words and a tail of five, so the changed byte visits both kinds of place: 256 values at 21
      // positions give 5376 texts.
      std::string text = "09,87,65,43,21,09,87,65";
      text.resize(21);
      text[at] = static_cast<char>(byte);
      texts.push_back(text);
    }
  }
  // The reference writer: no indentation, non-ASCII left as it is, and invalid bytes replaced.
  // Without the replace handler the library would throw on inputs such as a lone 0xff.
  const auto library = [](const std::string& text) {
    return PlatformJson(text).dump(-1, ' ', false, PlatformJson::error_handler_t::replace);
  };
  for (const std::string& text : texts) {
    // The text is printed with its unprintable bytes escaped, so a failure among thousands of
    // inputs can be traced to one of them.
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(encode_platform_json(PlatformJson(text)).toStdString(), library(text));
    EXPECT_EQ(encode_platform_json(PlatformJson::object({{text, text}})).toStdString(),
              "{" + library(text) + ": " + library(text) + "}");
    // The number after the text shows that writing resumes correctly once a string is closed.
    EXPECT_EQ(encode_platform_json(PlatformJson::array({text, 1})).toStdString(),
              "[" + library(text) + ", 1]");
  }
}

// A body ends in one of three ways: blank becomes an empty object, JSON is returned as parsed, and
// anything else is wrapped under raw_text and cut, so callers get JSON to look into even for an
// HTML error page.
TEST(PlatformTransportTest, BodiesParseTheOneWay) {
  EXPECT_EQ(parse_platform_body("  \n"), PlatformJson::object());
  EXPECT_EQ(parse_platform_body(R"({"code":0})"), (PlatformJson{{"code", 0}}));
  // 606 bytes of ASCII, so the cut keeps the six of the tag and 494 of the filler.
  const QByteArray html = "<html>" + QByteArray(600, 'x');
  const PlatformJson parsed = parse_platform_body(html);
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed["raw_text"].get<std::string>(), html.left(500).toStdString());
  // 500 characters, not bytes: Chinese and characters beyond the BMP stay whole.
  const QString wide = QString(600, QChar(u'汉'));
  EXPECT_EQ(QString::fromStdString(parse_platform_body(wide.toUtf8())["raw_text"]).size(), 500);
  // Each emoji takes two UTF-16 units, so the kept text has a QString size of 1000. Counting
  // through toUcs4() gives the 500 characters that are meant.
  const QString emoji = QString::fromUtf8("😀").repeated(600);
  EXPECT_EQ(QString::fromStdString(parse_platform_body(emoji.toUtf8())["raw_text"]).toUcs4().size(),
            500);
}

TEST(PlatformTransportTest, EndpointsCodesAndLookups) {
  // Blanks are trimmed, the query is dropped and the missing leading slash is added.
  EXPECT_EQ(normalize_endpoint(" app/base?x=1&y=2 "), "/app/base");
  EXPECT_EQ(normalize_endpoint("/game/rules"), "/game/rules");

  // The optional separates a reply without a code from one whose code is null; both count as
  // success. Booleans are judged by their own meaning: false fails although the number 0 passes.
  const struct {
    std::optional<PlatformJson> code;
    bool success;
  } codes[] = {
      {std::nullopt, true},        {PlatformJson(nullptr), true}, {PlatformJson(0), true},
      {PlatformJson(200), true},   {PlatformJson("0"), true},     {PlatformJson("200"), true},
      {PlatformJson(true), true},  {PlatformJson(false), false},  {PlatformJson(1), false},
      {PlatformJson("ok"), false}, {PlatformJson(401), false}};
  for (const auto& c : codes) {
    EXPECT_EQ(is_success_code(c.code), c.success) << (c.code ? c.code->dump() : "absent");
  }
  EXPECT_EQ(extract_business_code({{"msg", "x"}, {"statusCode", 3}}), PlatformJson(3));
  // A null under one name doesn't end the search, so the 1 under the next name wins. The null is
  // returned when nothing better turns up, and nullopt is kept for a payload with no code at all.
  EXPECT_EQ(extract_business_code({{"status", nullptr}, {"code", 1}}), PlatformJson(1));
  EXPECT_EQ(extract_business_code({{"status", nullptr}}), PlatformJson(nullptr));
  EXPECT_EQ(extract_business_code(PlatformJson::array()), std::nullopt);

  // An explicit null under data is handed back as null, while a payload that isn't an object is
  // itself taken as the data.
  EXPECT_EQ(payload_data({{"data", nullptr}}), PlatformJson(nullptr));
  EXPECT_EQ(payload_data(PlatformJson::array({1})), PlatformJson::array({1}));
  // The names are tried in the order given: z is absent, a is blank, and b is a number that comes
  // back as text, so c is not reached.
  EXPECT_EQ(first_text_value({{"a", "  "}, {"b", 5}, {"c", "x"}}, {"z", "a", "b", "c"}), "5");
  const PlatformJson nested = PlatformJson::parse(
      R"({"list": [{"other": 1}, {"Token-Value": {"k": 1}}], "token_value": "late"})");
  // The list stands earlier and has the same name in another spelling, but its value is an object;
  // the plain text is what comes back.
  EXPECT_EQ(find_nested_value(nested, {"token_value"}), PlatformJson::parse(R"("late")"));
  // Case and the hyphen or underscore don't matter when names are compared, and a null counts as
  // found, unlike the nullopt for a missing name.
  EXPECT_EQ(
      find_nested_value(PlatformJson::parse(R"({"a": [{"Token-Value": null}]})"), {"token_value"}),
      PlatformJson(nullptr));
  EXPECT_EQ(find_nested_value(nested, {"missing"}), std::nullopt);
}

TEST(PlatformTransportTest, EverySetCookieIsKeptJoined) {
  投注平台仿真 fake(1);
  fake.设置响应头("/public/login", {{"Set-Cookie", "sid=abc; Path=/; HttpOnly"},
                                    {"Set-Cookie", "route=r7; Secure"},
                                    {"X-Request", "1"},
                                    {"X-Request", "2"}});
  PlatformHttpRequest request;
  request.url = fake.地址(0) + "/public/login";
  request.body = encode_platform_json({{"username", "u"}});
  request.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
  request.role = PlatformRequestRole::Login;
  request.carries_credentials = true;
  const PlatformHttpAnswer answer = send_platform_request(HTTP客户端(), request);
  EXPECT_EQ(answer.status_code, 200);
  // The attributes after each cookie's first pair are dropped and the pairs are joined with "; ",
  // the form a Cookie request header takes.
  EXPECT_EQ(answer.header("Set-Cookie"), "sid=abc; route=r7");
  EXPECT_EQ(answer.header("x-request"), "2");  // of other repeated headers the last
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  // The request sets no user agent, so this one was added while sending; it carries the Login
  // role.
  EXPECT_EQ(seen[0].请求头.at("user-agent"), "VelquaAI-RoderOzudivi-Login/1.0");
  EXPECT_EQ(seen[0].请求头.at("content-type"), "application/json;charset=UTF-8");
  EXPECT_EQ(seen[0].正文, R"({"username": "u"})");
}

TEST(PlatformTransportTest, ARedirectIsAnAnswerAndIsNotFollowed) {
  // Two lines are started so that the log could show a request arriving at a second one.
  投注平台仿真 fake(2);
  fake.设置线路模式(0, 投注平台仿真::线路模式::重定向);
  PlatformHttpRequest request;
  request.url = fake.地址(0) + "/bet/add";
  request.body = "{}";
  request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer t-1"}};
  request.role = PlatformRequestRole::Submit;
  request.carries_credentials = true;
  const PlatformHttpAnswer answer = send_platform_request(HTTP客户端(), request);
  EXPECT_EQ(answer.status_code, 302);
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);  // the other line never saw the token
  EXPECT_EQ(seen[0].线路, 0);
}

TEST(PlatformTransportTest, OverTheCapIsABodyFailureAndPlainHttpElsewhereIsRefused) {
  投注平台仿真 fake(1);
  fake.设置线路模式(0, 投注平台仿真::线路模式::超大正文);
  PlatformHttpRequest request;
  request.url = fake.地址(0) + "/user/info";
  EXPECT_THROW(send_platform_request(HTTP客户端(), request), 响应正文错误);

  // The .invalid domain is reserved and never resolves, so a request that did go out would fail
  // with a different category. Checking for the unsafe-request category therefore proves the
  // refusal came before any connection.
  request.url = "http://platform.invalid/user/info";
  request.carries_credentials = true;
  try {
    send_platform_request(HTTP客户端(), request);
    ADD_FAILURE() << "sent";
  } catch (const 网络请求错误& error) {
    EXPECT_EQ(error.类别(), 网络故障类别::不安全请求);
  }
  EXPECT_TRUE(platform_failure_word(网络故障类别::超时).contains("Timeout"));
  // Three different faults share one word, so code that looks for "Connection" in the text catches
  // each of them.
  for (网络故障类别 kind :
       {网络故障类别::连接失败, 网络故障类别::连接重置, 网络故障类别::TLS中断}) {
    EXPECT_TRUE(platform_failure_word(kind).contains("Connection"));
  }
}

}  // namespace
