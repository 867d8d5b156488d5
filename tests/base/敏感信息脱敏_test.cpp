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
      {R"({\"msg\":\"x\",\"password\":\"Zq9 Canary77\"})",
       R"({\"msg\":\"x\",\"password\":\"***\"})"},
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

// The names a payload masks are the names a provider text masks: each
// credential name and the forms it was seen written in.
TEST(脱敏文本Test, MasksTheValueAfterEveryCredentialName) {
  struct 形式 {
    const char* text;
    const char* expected;
  };
  const 形式 forms[] = {
      {"login failed sid=Canary77&next=1", "login failed sid=***&next=1"},
      {"jwt=Canary77 expired", "jwt=*** expired"},
      {R"({"jwt":"Canary77"})", R"({"jwt":"***"})"},
      {"bearer:Canary77", "bearer:***"},
      {"Bearer Canary77", "Bearer ***"},
      {"密码 Canary77 错误", "密码 *** 错误"},
      {"资金密码 Canary77", "资金密码 ***"},
      {"口令：Canary77", "口令：***"},
      {"口令: Canary77", "口令: ***"},
      {"ticket=Canary77", "ticket=***"},
      {"client_secret: Canary77", "client_secret: ***"},
      {"refresh_token=Canary77", "refresh_token=***"},
      {"signature=Canary77", "signature=***"},
      {"auth_id: Canary77", "auth_id: ***"},
      // the text around stays: a Chinese explanation after a blank, a
      // name that only begins like one
      {"会话 已过期，请重新登录", "会话 已过期，请重新登录"},
      {"密码错误", "密码错误"},
      {"tokens left: 3", "tokens left: 3"},
  };
  for (const auto& f : forms) {
    const QString masked = 脱敏文本(QString::fromUtf8(f.text));
    EXPECT_EQ(masked, QString::fromUtf8(f.expected)) << f.text;
  }
  for (const char* name : {"sid", "jwt", "bearer", "ticket", "口令", "密码"}) {
    EXPECT_TRUE(is_sensitive_key(QString::fromUtf8(name))) << name;
  }
}

// A secret the caller knows, in the forms a peer echoes it: the canary's
// letters never survive, the text around them does.
TEST(脱敏文本Test, MasksAKnownSecretInEveryForm) {
  const QString token = QStringLiteral("987654321:AAFakeCanary~Half0123456789abcdefXYZ_kq");
  const QString half = token.mid(token.indexOf(u':') + 1);
  struct 形式 {
    QString text;
    QString expected;
  };
  const 形式 forms[] = {
      {"refused " + token + " now", "refused *** now"},
      {"Unauthorized: " + half, "Unauthorized: ***"},
      {"bad token ..." + half.left(12) + "…", "bad token ...***…"},
      {"part " + half.mid(9, 14) + " seen", "part *** seen"},
      {"at /bot987654321%3aAAFakeCanary%7EHalf0123456789abcdefXYZ_kq/sendMessage",
       "at /bot***/sendMessage"},
      {"at /bot987654321%3AAAFakeCanary%7eHalf0123456789abcdefXYZ_kq/x", "at /bot***/x"},
      {R"({"d":"987654321\u003aAAFakeCanary\u007EHalf0123456789abcdefXYZ_kq"})", R"({"d":"***"})"},
      {R"(echo \u0041AFakeCanary~Half0123 end)", R"(echo *** end)"},
      {"AAFAKECANARY~HALF0123456789ABCDEFXYZ_KQ", "***"},
      // pieces below ten characters, and other long words, are no secret
      {"id 987654321 and AAFake ok", "id 987654321 and AAFake ok"},
      {"0123456780 abcdefghij", "0123456780 abcdefghij"},
  };
  for (const auto& f : forms) {
    const QString masked = 脱敏文本(f.text, {token});
    EXPECT_EQ(masked, f.expected) << f.text.toStdString();
    EXPECT_FALSE(masked.contains(QStringLiteral("Canary"), Qt::CaseInsensitive))
        << f.text.toStdString();
  }
}

}  // namespace

namespace {

using ordered_json = nlohmann::ordered_json;

TEST(PayloadRedactionTest, KeysDecideBySubstringAfterTrimAndLowerCase) {
  const struct {
    const char* key;
    bool sensitive;
  } cases[] = {
      {"monkey", true},     {"keys", true},    {"api_key", true},     {"guid", true},
      {"valid_time", true}, {"bet_uid", true}, {"Session-Id", true},  {"  TOKEN ", true},
      {"jwt", true},        {"sid", true},     {"auth_code", true},   {"pwd", true},
      {"passwd", true},     {"pass", true},    {"ticket", true},      {"sign", true},
      {"credential", true}, {"bearer", true},  {"refresh_id", true},  {"密码", true},
      {"issue", false},     {"code", false},   {"list", false},       {"", false},
      {"   ", false},       {"12", false},     {"\tUSER_ID\n", true}, {"\vSIDE\f", true},
      {"Money", true},      {"bet_no", false}, {"mode", false},       {"\r\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_sensitive_key(QString::fromUtf8(c.key)), c.sensitive) << c.key;
    // A payload's key decides alike.
    const ordered_json out = redact_payload(ordered_json{{c.key, "v"}});
    EXPECT_EQ(out.at(c.key), c.sensitive ? "<已脱敏>" : "v") << c.key;
  }
}

TEST(PayloadRedactionTest, RedactValueKeepsAbsenceApart) {
  EXPECT_EQ(redact_value(nullptr), QString());
  EXPECT_EQ(redact_value(""), QString());
  for (const ordered_json& value : {ordered_json(0), ordered_json(false), ordered_json::object(),
                                    ordered_json::array(), ordered_json("x")}) {
    EXPECT_EQ(redact_value(value), QStringLiteral("<已脱敏>")) << value.dump();
  }
}

// A payload redacted both ways: kept by the caller (a new tree) and given
// up (in place); the two must agree.
ordered_json redacted(const ordered_json& input, const QStringList& secrets = {}) {
  const ordered_json kept = redact_payload(input, secrets);
  ordered_json owned = input;
  const ordered_json given_up = redact_payload(std::move(owned), secrets);
  EXPECT_EQ(given_up.dump(), kept.dump()) << input.dump();
  return kept;
}

TEST(PayloadRedactionTest, KeepsShapeAndOrderAndReplacesNamedValues) {
  const ordered_json input = ordered_json::parse(R"({
    "code": 0,
    "data": {"uid": 77, "list": [{"money": "2.00", "issue": "20240101"},
                                 {"money": 0, "issue": "20240102"}],
             "profile": {"token": {"nested": "x"}, "name": "n"}},
    "12": "twelve"})");
  const ordered_json copy = input;
  const ordered_json out = redacted(input);
  EXPECT_EQ(input, copy);  // the kept one never changes
  EXPECT_EQ(
      out.dump(),
      R"({"code":0,"data":{"uid":"<已脱敏>","list":[{"money":"<已脱敏>","issue":"20240101"},)"
      R"({"money":"<已脱敏>","issue":"20240102"}],"profile":{"token":"<已脱敏>","name":"n"}},)"
      R"("12":"twelve"})");
}

TEST(PayloadRedactionTest, TextsStayUnlessTheyEchoALiveSecret) {
  EXPECT_EQ(redacted("eyJhbGciOiJIUzI1NiJ9.bare"), "eyJhbGciOiJIUzI1NiJ9.bare");
  const ordered_json input = {{"note", "live-session-value"},
                              {"other", "plain"},
                              {"raw_text", "<p>token=abc123 live-session-value</p>"}};
  const ordered_json out = redacted(input, {"live-session-value"});
  EXPECT_EQ(out["note"], "<已脱敏>");
  EXPECT_EQ(out["other"], "plain");
  // A non-JSON body is masked as text: known secrets and token=-like fields.
  EXPECT_EQ(out["raw_text"], "<p>token=*** ***</p>");
}

TEST(PayloadRedactionTest, KeysInAnyScriptAndSpacingDecideAsText) {
  // Keys outside ASCII are decided on their Unicode lower case and trim.
  const struct {
    const char* key;
    bool masked;
  } cases[] = {
      {"\u212Aey", true},           // KELVIN SIGN lower-cases to k
      {"\u3000Token\u00a0", true},  // ideographic and no-break blanks around
      {"用户密码", true},          {"会话_id", true}, {"ACCOUNT_NO", true},
      {"\u3000", false},           {"名称", false},   {"\t\n", false},
  };
  for (const auto& c : cases) {
    const ordered_json out = redacted({{c.key, "v"}});
    EXPECT_EQ(out.at(c.key), c.masked ? "<已脱敏>" : "v") << c.key;
  }
}

TEST(PayloadRedactionTest, ALiveSecretIsMaskedBehindAnyBlanksAndAtAnyDepth) {
  const QStringList secrets = {"live-session-value", "会话-秘密-值", "ab"};
  const struct {
    const char* value;  // JSON
    const char* expected;
  } cases[] = {
      {R"(" live-session-value\t\r\n")", R"("<已脱敏>")"},
      {R"("\u3000live-session-value\u00a0")", R"("<已脱敏>")"},
      {R"("\u2003会话-秘密-值 ")", R"("<已脱敏>")"},
      {R"({"deep": [["live-session-value", "other"]]})", R"({"deep":[["<已脱敏>","other"]]})"},
      {R"("live-session-value2")", R"("live-session-value2")"},
      {R"("ab")", R"("ab")"},  // too short to be taken as a secret
      {R"("")", R"("")"},
      {R"({"raw_text": {"token": "x", "n": "live-session-value"}})",
       R"({"raw_text":{"token":"<已脱敏>","n":"<已脱敏>"}})"},
      {R"({"raw_text": 5})", R"({"raw_text":5})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redacted(ordered_json::parse(c.value), secrets).dump(), c.expected) << c.value;
  }
}

TEST(PayloadRedactionTest, EveryShapeComesOutAlikeKeptAndGivenUp) {
  // The kept copy is built value by value; each shape it builds must match
  // the walk in place and leave its source as it was.
  const QStringList secrets = {"live-session-value"};
  const struct {
    const char* value;  // JSON
    const char* expected;
  } cases[] = {
      {R"([])", R"([])"},
      {R"({})", R"({})"},
      {R"(null)", R"(null)"},
      {R"(7)", R"(7)"},
      {R"([1, "live-session-value", null, true, [[]], {}])", R"([1,"<已脱敏>",null,true,[[]],{}])"},
      {R"({"token": null, "pwd": "", "sid": 0, "auth": false, "key": [1], "uid": {"a": 1}})",
       R"({"token":"","pwd":"","sid":"<已脱敏>","auth":"<已脱敏>","key":"<已脱敏>","uid":"<已脱敏>"})"},
      {R"({"a": {"b": [{"c": [{"money": 1, "d": "live-session-value"}]}]}})",
       R"({"a":{"b":[{"c":[{"money":"<已脱敏>","d":"<已脱敏>"}]}]}})"},
      {R"({"raw_text": "sid=abc123 live-session-value", "token": "t"})",
       R"({"raw_text":"sid=*** ***","token":"<已脱敏>"})"},
      // past the sixteen keys whose order is remembered
      {R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,)"
       R"("k10":10,"k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"n16":16,"token17":17})",
       R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,)"
       R"("k10":10,"k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"n16":16,"token17":"<已脱敏>"})"},
      {R"([{"n": 1, "x": "y"}, {"x": "y", "n": 1}, {"money": 2}])",
       R"([{"n":1,"x":"y"},{"x":"y","n":1},{"money":"<已脱敏>"}])"},
  };
  for (const auto& c : cases) {
    const ordered_json input = ordered_json::parse(c.value);
    const ordered_json copy = input;
    EXPECT_EQ(redacted(input, secrets).dump(), c.expected) << c.value;
    EXPECT_EQ(input, copy) << c.value;
  }
}

TEST(PayloadRedactionTest, EveryRowOfALongAnswerIsDecidedByItsOwnKeys) {
  // Hundreds of distinct keys, and pairs alike in length, start and end:
  // a key is never taken for another one.
  ordered_json rows = ordered_json::array();
  for (int i = 0; i < 600; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({{"f" + n, n},
                    {"pwd" + n, n},
                    {"zzzzzzzzAxxxxxz", n},
                    {"zzzzzzzzAtokenz", n},
                    {"zzzzzzzzAxxxxxz" + n, n}});
  }
  const ordered_json out = redacted({{"list", rows}}).at("list");
  ASSERT_EQ(out.size(), rows.size());
  for (int i = 0; i < 600; ++i) {
    const std::string n = std::to_string(i);
    const ordered_json expected = {{"f" + n, n},
                                   {"pwd" + n, "<已脱敏>"},
                                   {"zzzzzzzzAxxxxxz", n},
                                   {"zzzzzzzzAtokenz", "<已脱敏>"},
                                   {"zzzzzzzzAxxxxxz" + n, n}};
    ASSERT_EQ(out[std::size_t(i)], expected) << i;
  }
}

}  // namespace
