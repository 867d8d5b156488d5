/*
 * Runs the HTTP client against local fake servers and checks what reaches the wire and which error
 * comes back. Most tests queue answers on the fake by path, build a client that trusts the test
 * root certificate, run requests and then read the fake's request log. Failures arrive as two
 * exception types, one for the transport, with a kind that decides on retries, and one for the
 * body. The later part compares the client's gzip inflating with zlib's own result, over handmade
 * and randomly damaged bodies.
 */
#include "网络数据平台/HTTP客户端.h"

#include "fakes/fake_central_service.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace HTTP客户端测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 中央数据服务仿真;

// The root path override is in force only while the context is created; nullopt takes it off again
// so that contexts made later by other tests do not inherit the test root.
TLS上下文指针 test_ca_context() {
  ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径());
  auto context = 创建内置CA证书SSL上下文();
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
  return context;
}

HTTP请求 get(const QString& url, double timeout = 5.0) {
  HTTP请求 request;
  request.地址 = url;
  request.超时秒 = timeout;
  return request;
}

TEST(HTTP客户端, 查询按顺序表单编码) {
  // The order of the pairs is kept, a space becomes + and & becomes %26; non-ASCII text goes as
  // percent-encoded UTF-8, and an empty value still leaves its key and equals sign.
  EXPECT_EQ(HTTP客户端::编码查询({{"lottery_code", "a b&c"}, {"after_issue", ""}, {"名", "值"}}),
            QByteArray("lottery_code=a+b%26c&after_issue=&%E5%90%8D=%E5%80%BC"));
  EXPECT_TRUE(HTTP客户端::编码查询({}).isEmpty());
}

TEST(HTTP客户端, 本机地址判断) {
  EXPECT_TRUE(HTTP客户端::是否本机地址("http://127.0.0.1:9/x"));
  EXPECT_TRUE(HTTP客户端::是否本机地址("http://localhost:80"));
  EXPECT_TRUE(HTTP客户端::是否本机地址("http://[::1]:80"));
  // The host must match as a whole: this one merely begins with the loopback address.
  EXPECT_FALSE(HTTP客户端::是否本机地址("http://127.0.0.1.evil.example"));
  EXPECT_FALSE(HTTP客户端::是否本机地址("http://10.0.0.1"));
  EXPECT_FALSE(HTTP客户端::是否本机地址("http://example.com"));
}

TEST(HTTP客户端, 经测试根证书访问并解压gzip且记录请求头) {
  仿真 fake;
  fake.排队应答(
      "/health",
      仿真::JSON应答(200, json{{"success", true}, {"data", {{"api_version", "v9"}}}}, true));
  HTTP客户端 client(test_ca_context());
  HTTP请求 request = get(fake.地址() + "/api/v1/health");
  request.请求头 = {{"X-API-Key", "secret"}};
  request.携带凭证 = true;
  request.查询参数 = {{"k", "v w"}};
  const HTTP响应 response = client.执行(request);
  EXPECT_EQ(response.状态码, 200);
  EXPECT_TRUE(response.已解压);
  EXPECT_EQ(json::parse(response.正文.toStdString())["data"]["api_version"], "v9");
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].原始目标, "/api/v1/health?k=v+w");
  EXPECT_EQ(seen[0].请求头.at("x-api-key"), "secret");
  EXPECT_EQ(seen[0].请求头.at("accept-encoding"), "gzip");
}

TEST(HTTP客户端, HTTP错误状态作为响应返回且不重试) {
  仿真 fake;
  fake.排队应答("/x", {503, "<html>down</html>", "text/html"});
  HTTP客户端 client(test_ca_context());
  // Two retries are allowed, yet the request count stays at 1: an HTTP status is a finished
  // response, and only transport errors are candidates for another attempt.
  const HTTP响应 response = client.执行(get(fake.地址() + "/api/v1/x"), 重试策略{2, 0.01});
  EXPECT_EQ(response.状态码, 503);
  EXPECT_TRUE(response.是否错误状态());
  EXPECT_EQ(response.正文, QByteArray("<html>down</html>"));
  EXPECT_EQ(fake.请求次数("/x"), 1u);
}

// Reads ride the connection the client keeps alive (still verified TLS);
// every other request, above all a write libcurl would resend on a dead kept
// connection, has one of its own. A body over libcurl's threshold goes
// without "Expect: 100-continue", which would hold it up to a second.
TEST(HTTP客户端, 只有可重复发送的请求共用保持的连接) {
  仿真 fake;
  HTTP客户端 client(test_ca_context());
  HTTP请求 read = get(fake.地址() + "/api/v1/health");
  read.可重复发送 = true;
  HTTP请求 write = get(fake.地址() + "/api/v1/health");
  write.方法 = 请求方法::POST;
  write.内容类型 = "application/json";
  write.请求体 = QByteArray(2 * 1024 * 1024, 'x');
  const HTTP客户端 copy = client;
  const HTTP客户端 other(test_ca_context());
  // The log index follows this order: 0 and 1 are reads, 2 and 3 writes, 4 a read through the
  // copy, 5 a read through a separate client. The calls run one after another, and the port tells
  // which connection carried each.
  for (const auto& [who, request] :
       std::vector<std::pair<const HTTP客户端*, const HTTP请求*>>{{&client, &read},
                                                                  {&client, &read},
                                                                  {&client, &write},
                                                                  {&client, &write},
                                                                  {&copy, &read},
                                                                  {&other, &read}}) {
    EXPECT_EQ(who->执行(*request).状态码, 200);
  }
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[1].连接端口, seen[0].连接端口);
  EXPECT_EQ(seen[4].连接端口, seen[0].连接端口);  // a copy shares the connections
  std::set<int> ports;
  for (const std::size_t i : {0, 2, 3, 5}) ports.insert(seen[i].连接端口);
  EXPECT_EQ(ports.size(), 4u);
  for (const std::size_t i : {2, 3}) {
    EXPECT_EQ(seen[i].请求头.count("expect"), 0u);
    EXPECT_EQ(seen[i].请求头.at("content-length"), std::to_string(write.请求体.size()));
  }
}

// Pairs a server certificate with the client's trust; the last case has a valid certificate but a
// client without the test root, so trust alone makes it fail.
struct 证书失败用例 {
  const char* name;
  仿真::证书模式 mode;
  bool trust_test_ca;
};

class 证书失败 : public ::testing::TestWithParam<证书失败用例> {};

TEST_P(证书失败, 证书或主机名不符时失败且不重试) {
  仿真 fake(GetParam().mode);
  HTTP客户端 client(GetParam().trust_test_ca ? test_ca_context()
                                             : std::make_shared<TLS客户端上下文>());
  try {
    client.执行(get(fake.地址() + "/api/v1/health"), 重试策略{2, 0.01});
    FAIL() << "expected a certificate failure";
  } catch (const 网络请求错误& error) {
    EXPECT_EQ(error.类别(), 网络故障类别::证书失败);
    EXPECT_TRUE(error.原因文本().contains("certificate verify failed"))
        << error.原因文本().toStdString();
    EXPECT_FALSE(error.原因文本().contains("127.0.0.1"));
    EXPECT_FALSE(error.可重试());
  }
  // The handshake fails before any HTTP is sent, so the fake has no request to record.
  EXPECT_EQ(fake.请求次数("/health"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    , 证书失败,
    ::testing::Values(证书失败用例{"wrong_host", 仿真::证书模式::错误主机, true},
                      证书失败用例{"unknown_ca", 仿真::证书模式::未知根证书, true},
                      证书失败用例{"test_ca_not_in_system_store", 仿真::证书模式::正常, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HTTP客户端, 超时后按间隔重试再成功) {
  仿真 fake;
  fake.排队应答("/slow", 仿真::挂起应答());
  fake.排队应答("/slow", 仿真::JSON应答(200, json{{"success", true}}));
  HTTP客户端 client(test_ca_context());
  const auto start = std::chrono::steady_clock::now();
  // The time-out counts for each attempt, not for the whole call: the first attempt uses up its
  // 1.0 s, and the retry starts with a new one.
  const HTTP响应 response = client.执行(get(fake.地址() + "/api/v1/slow", 1.0), 重试策略{1, 0.2});
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(response.状态码, 200);
  EXPECT_EQ(fake.请求次数("/slow"), 2u);
  EXPECT_GE(elapsed, 1.2);  // 1.0 s time-out plus the 0.2 s wait
}

TEST(HTTP客户端, 超时归类为超时) {
  仿真 fake;
  fake.排队应答("/slow", 仿真::挂起应答());
  HTTP客户端 client(test_ca_context());
  try {
    client.执行(get(fake.地址() + "/api/v1/slow", 0.2));
    FAIL();
  } catch (const 网络请求错误& error) {
    EXPECT_EQ(error.类别(), 网络故障类别::超时);
    EXPECT_TRUE(error.原因文本().contains("timed out"));
    EXPECT_TRUE(error.可重试());
  }
}

TEST(HTTP客户端, 连接被重置或握手中断) {
  {
    中断连接服务器 peer(中断连接服务器::方式::重置);
    HTTP客户端 client(test_ca_context());
    try {
      // One retry makes two connections in all, which the server counts even though neither
      // completes a request.
      client.执行(get(peer.地址() + "/x"), 重试策略{1, 0.01});
      FAIL();
    } catch (const 网络请求错误& error) {
      EXPECT_EQ(error.类别(), 网络故障类别::连接重置) << error.原因文本().toStdString();
      EXPECT_TRUE(error.原因文本().contains("connection reset"));
    }
    EXPECT_EQ(peer.连接次数(), 2);  // retried once
  }
  {
    中断连接服务器 peer(中断连接服务器::方式::关闭);
    HTTP客户端 client(test_ca_context());
    try {
      client.执行(get(peer.地址() + "/x"));
      FAIL();
    } catch (const 网络请求错误& error) {
      EXPECT_EQ(error.类别(), 网络故障类别::TLS中断) << error.原因文本().toStdString();
    }
  }
}

TEST(HTTP客户端, 连接被拒绝) {
  // The client needs no test root since the address is plain HTTP; the test relies on nothing
  // listening on port 9 of this machine.
  HTTP客户端 client;
  try {
    client.执行(get("http://127.0.0.1:9/x", 2.0));
    FAIL();
  } catch (const 网络请求错误& error) {
    EXPECT_EQ(error.类别(), 网络故障类别::连接失败);
    EXPECT_FALSE(error.原因文本().contains("127.0.0.1"));
  }
}

TEST(HTTP客户端, 凭证不走非本机明文HTTP) {
  HTTP客户端 client;
  // The name lies under the reserved .example domain and does not resolve, so the kind checked
  // below shows that the request is refused for its plain HTTP and not for a failed connection.
  HTTP请求 request = get("http://central.example/api/v1/health");
  request.请求头 = {{"X-API-Key", "secret"}};
  request.携带凭证 = true;
  try {
    client.执行(request, 重试策略{2, 0.01});
    FAIL();
  } catch (const 网络请求错误& error) {
    EXPECT_EQ(error.类别(), 网络故障类别::不安全请求);
    EXPECT_FALSE(error.可重试());
  }
}

// Gives the kind of body error, or nullopt when the request succeeds; a transport error is not
// caught here and fails the calling test.
std::optional<响应正文错误::类型> body_error_of(const HTTP客户端& client, const HTTP请求& request) {
  try {
    client.执行(request);
  } catch (const 响应正文错误& error) {
    return error.种类();
  }
  return std::nullopt;
}

TEST(HTTP客户端, 带凭证的请求从不跟随重定向) {
  仿真 fake;
  const std::string target = (fake.地址() + "/api/v1/elsewhere").toStdString();
  // One redirect is queued for each of the two runs: with credentials the 302 itself is the
  // result, without them the client goes on to the target.
  for (int i = 0; i < 2; ++i) {
    仿真::脚本应答 moved{302, "", "text/plain"};
    moved.响应头 = {{"Location", target}};
    fake.排队应答("/moved", moved);
  }
  fake.排队应答("/elsewhere", 仿真::JSON应答(200, json{{"success", true}}));
  HTTP客户端 client(test_ca_context());
  HTTP请求 request = get(fake.地址() + "/api/v1/moved");
  request.跟随重定向 = true;
  request.携带凭证 = true;
  request.请求头 = {{"X-API-Key", "secret"}};
  EXPECT_EQ(client.执行(request).状态码, 302);
  EXPECT_EQ(fake.请求次数("/elsewhere"), 0u);
  request.携带凭证 = false;
  request.请求头.clear();
  EXPECT_EQ(client.执行(request).状态码, 200);
  EXPECT_EQ(fake.请求次数("/elsewhere"), 1u);
}

TEST(HTTP客户端, 压缩与解压正文都有上限) {
  仿真 fake;
  const std::string big(200000, 'a');
  // Two answers are gzipped and the middle one is not. 200000 equal letters shrink to a few
  // hundred bytes, well below the later limit of 1000, so the transfer limit can only be hit by
  // sending them uncompressed; the limit on inflated size is hit by the gzipped one at 100000.
  fake.排队应答("/big", {200, big, "text/plain", true});
  fake.排队应答("/big", {200, big, "text/plain", false});
  fake.排队应答("/big", {200, big, "text/plain", true});
  HTTP客户端 client(test_ca_context());
  HTTP请求 request = get(fake.地址() + "/api/v1/big");
  request.解压正文上限字节 = 100000;
  EXPECT_EQ(body_error_of(client, request), 响应正文错误::类型::解压正文过大);
  request.解压正文上限字节 = 1000000;
  request.压缩正文上限字节 = 1000;
  EXPECT_EQ(body_error_of(client, request), 响应正文错误::类型::压缩正文过大);
  request.压缩正文上限字节 = 1000000;
  EXPECT_EQ(client.执行(request).正文.size(), 200000);
}

TEST(HTTP客户端, 损坏的gzip正文失败) {
  仿真 fake;
  fake.排队应答("/bad", {200, "not gzip at all", "application/json", true, 0, true});
  HTTP客户端 client(test_ca_context());
  try {
    client.执行(get(fake.地址() + "/api/v1/bad"));
    FAIL();
  } catch (const 响应正文错误& error) {
    EXPECT_EQ(error.种类(), 响应正文错误::类型::解压失败);
  }
}

TEST(HTTP客户端, 取消标志中止请求) {
  仿真 fake;
  // The answer never comes and the client's own time-out is far: only the
  // cancel ends the request, as cancelled.
  fake.排队应答("/slow", 仿真::挂起应答());
  HTTP客户端 client(test_ca_context());
  std::atomic<bool> cancel{false};
  HTTP请求 request = get(fake.地址() + "/api/v1/slow", 10.0);
  request.取消标志 = &cancel;
  // Cancelled while the request is in flight: once the fake has it.
  std::thread stopper([&] {
    while (fake.请求次数("/slow") == 0) std::this_thread::yield();
    cancel = true;
  });
  try {
    // Retries are allowed here, so the single request counted at the end shows that a cancel also
    // stops further attempts.
    client.执行(request, 重试策略{2, 0.5});
    FAIL();
  } catch (const 网络请求错误& error) {
    EXPECT_EQ(error.类别(), 网络故障类别::已取消);
  }
  stopper.join();
  EXPECT_EQ(fake.请求次数("/slow"), 1u);
}

}  // namespace HTTP客户端测试_文件

namespace HTTP客户端测试_文件 {

TEST(HTTP客户端, 是否重试只看故障类别不看原因文字) {
  // A time-out while resolving names a host name in its reason: still retried.
  EXPECT_TRUE(
      网络请求错误(网络故障类别::超时, QStringLiteral("timed out (hostname lookup)")).可重试());
  EXPECT_TRUE(网络请求错误(网络故障类别::连接重置, QStringLiteral("connection reset")).可重试());
  EXPECT_FALSE(网络请求错误(网络故障类别::证书失败, QStringLiteral("certificate")).可重试());
  EXPECT_FALSE(网络请求错误(网络故障类别::不安全请求, QStringLiteral("plain http")).可重试());
  EXPECT_FALSE(网络请求错误(网络故障类别::已取消, QStringLiteral("cancelled")).可重试());
}

}  // namespace HTTP客户端测试_文件

namespace HTTP客户端测试_解压 {

// zlib inflating with its own CRC and length checks, in the steps the client
// takes: the inflated text, or the client's failure text.
QString zlib_outcome(const QByteArray& body, qint64 limit, QByteArray& out) {
  z_stream stream{};
  // 15 is the largest window, and adding 32 makes zlib detect gzip or zlib format from the header.
  inflateInit2(&stream, 15 + 32);
  // One byte beyond the limit makes an oversized body visible: it fills limit + 1 bytes, and
  // produced exceeds the limit without the rest being inflated.
  out = QByteArray(static_cast<qsizetype>(limit + 1), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
  stream.avail_in = static_cast<uInt>(body.size());
  qint64 produced = 0;
  QString failure;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(out.size() - produced);
    const uInt room = stream.avail_out;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const qint64 step = room - stream.avail_out;
    // This check comes before the limit check, so damage found in the same call wins over an
    // oversized output.
    if (status != Z_OK && status != Z_STREAM_END) {
      failure = QStringLiteral("gzip data corrupt");
      break;
    }
    produced += step;
    if (produced > limit) {
      failure = QStringLiteral("inflated body over limit");
      break;
    }
    if (status == Z_STREAM_END) break;
    // Reached when the input ran out without output, as with a bare 10-byte header. If the input
    // ends after some output, the next call can do nothing, returns Z_BUF_ERROR and counts as
    // corrupt above.
    if (step == 0 && stream.avail_in == 0) {
      failure = QStringLiteral("gzip data truncated");
      break;
    }
  }
  inflateEnd(&stream);
  out.truncate(static_cast<qsizetype>(produced));
  return failure;
}

QString client_outcome(const QByteArray& body, qint64 limit, QByteArray& out) {
  try {
    out = HTTP客户端::解压gzip(body, limit);
    return {};
  } catch (const 响应正文错误& error) {
    out.clear();
    return QString::fromUtf8(error.what());
  }
}

struct 头 {
  bool name = false;
  bool header_crc = false;
  bool extra_and_comment = false;
  bool zlib_format = false;
};

// gzip with the header fields asked for, or the zlib format.
QByteArray compress(const QByteArray& text, 头 head = {}) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, head.zlib_format ? 15 : 15 + 16, 8,
               Z_DEFAULT_STRATEGY);
  gz_header header{};
  char file_name[] = "records.json";
  char comment[] = "draws";
  // A well-formed extra subfield: two id bytes, the length 3 with its low byte first, and three
  // data bytes, 7 in all.
  unsigned char extra[] = {'V', 'q', 3, 0, 1, 2, 3};
  if (!head.zlib_format) {
    header.name = head.name ? reinterpret_cast<Bytef*>(file_name) : Z_NULL;
    header.hcrc = head.header_crc ? 1 : 0;
    if (head.extra_and_comment) {
      header.extra = extra;
      header.extra_len = sizeof extra;
      header.comment = reinterpret_cast<Bytef*>(comment);
    }
    // zlib keeps the pointer and reads the fields while deflating, so header and the arrays it
    // points to must outlive the deflate call; setting it is valid only for gzip and before the
    // first deflate.
    deflateSetHeader(&stream, &header);
  }
  // The bound is taken after the header is set, and with the spare bytes there is room for a
  // single Z_FINISH call to complete the stream.
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, text.size()) + 64), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.truncate(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return out;
}

// Gzip stores its trailer numbers this way: 259 becomes 03 01 00 00.
QByteArray little_endian(quint32 value) {
  QByteArray out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

// The body with its trailer's length replaced.
QByteArray stating_length(QByteArray body, quint32 length) {
  // The last four bytes of a gzip member are its uncompressed length. The body is taken by value,
  // so the caller's copy stays intact, and it needs at least four bytes.
  return body.replace(body.size() - 4, 4, little_endian(length));
}

void expect_same(const QByteArray& body, qint64 limit, const std::string& label) {
  QByteArray expected, got;
  const QString expected_failure = zlib_outcome(body, limit, expected);
  EXPECT_EQ(client_outcome(body, limit, got), expected_failure) << label;
  if (expected_failure.isEmpty()) {
    EXPECT_EQ(got, expected) << label;
  }
}

// A plain gzip member is inflated whole in room sized by its trailer's
// length, anything else as before: every body, intact or damaged anywhere,
// with a true or false length, inflates or fails as with zlib's own checks.
TEST(HTTP客户端, 解压gzip与zlib自身校验的结果相同) {
  QByteArray text;
  for (int i = 0; i < 300; ++i)
    text += "{\"issue\":\"2026" + QByteArray::number(i * 7919 % 1000) + "\"},";
  const QByteArray plain = compress(text);
  const qint64 size = text.size();
  const auto length = static_cast<quint32>(size);
  const QByteArray extra_and_comment = compress(text, {.extra_and_comment = true});
  struct Case {
    std::string label;
    QByteArray body;
    qint64 limit;
  };
  // zlib stops at the end of the first member: with trailing bytes or a second member it returns
  // the first text alone, and the last four bytes of the body are then not that member's length. A
  // member with a wrong length fails as corrupt even when its CRC is right.
  std::vector<Case> cases = {
      {"plain", plain, 1 << 20},
      {"file name", compress(text, {.name = true}), 1 << 20},
      {"header crc", compress(text, {.name = true, .header_crc = true}), 1 << 20},
      {"extra field and comment", extra_and_comment, 1 << 20},
      {"zlib format", compress(text, {.zlib_format = true}), 1 << 20},
      {"empty text", compress({}), 1 << 20},
      {"empty text, no room", compress({}), 0},
      {"exactly at the limit", plain, size},
      {"one byte over the limit", plain, size - 1},
      {"length one short", stating_length(plain, length - 1), 1 << 20},
      {"length one long", stating_length(plain, length + 1), 1 << 20},
      {"length zero", stating_length(plain, 0), 1 << 20},
      {"length under the limit, body over it", stating_length(plain, length - 10), size - 1},
      {"length over the limit, body under it", stating_length(plain, 1 << 21), 1 << 20},
      {"length past what the bytes can hold", stating_length(compress({}), 30000), 1 << 20},
      {"trailing bytes", plain + "garbage", 1 << 20},
      {"trailing bytes reading as the length", plain + little_endian(length), 1 << 20},
      {"trailing bytes reading as a shorter length", plain + little_endian(length - 1), 1 << 20},
      {"two members", plain + compress("second"), 1 << 20},
      {"a short member before a long one", compress("first") + plain, 1 << 20},
      {"reserved header flag", QByteArray(plain).replace(3, 1, "\x20"), 1 << 20},
      {"not deflate", QByteArray(plain).replace(2, 1, "\x07"), 1 << 20},
      {"not gzip", "not gzip at all", 1 << 20},
      {"empty", {}, 1 << 20},
  };
  for (int cut = 1; cut <= 12; ++cut) {
    cases.push_back({"cut " + std::to_string(cut), plain.left(plain.size() - cut), 1 << 20});
  }
  cases.push_back({"cut to the header", plain.left(10), 1 << 20});
  for (int at : {12, 16, 20, 24}) {  // inside the extra field, the comment, just after
    // The fixed header ends at 10, the extra length at 12, the 7 extra bytes at 19, and the
    // comment with its zero byte at 25. The eight bytes appended keep a true length at the end
    // while the header is incomplete.
    cases.push_back({"extra and comment cut to " + std::to_string(at),
                     extra_and_comment.left(at) + plain.right(8), 1 << 20});
  }
  const QByteArray header_crc = compress(text, {.name = true, .header_crc = true});
  for (int at : {4, 5, 9, 12}) {  // flags, time, system, name: the header CRC catches them
    QByteArray broken = header_crc;
    broken[at] = static_cast<char>(broken[at] ^ 0x01);
    cases.push_back({"header byte " + std::to_string(at), broken, 1 << 20});
  }
  for (qsizetype from_end = 1; from_end <= 8; ++from_end) {  // CRC, then length
    QByteArray broken = plain;
    broken[plain.size() - from_end] = static_cast<char>(broken[plain.size() - from_end] ^ 0x10);
    cases.push_back({"trailer byte " + std::to_string(from_end), broken, 1 << 20});
    // With a limit of size - 1 the zlib buffer holds exactly size bytes, so the trailer is still
    // read and the damage is reported as corrupt, not as over the limit.
    cases.push_back({"trailer byte over the limit " + std::to_string(from_end), broken, size - 1});
  }
  for (const Case& c : cases) expect_same(c.body, c.limit, c.label);

  // The fixed seed repeats the same bodies on every run. Each base gets 1500 rounds, and since 3
  // and 5 share no factor, each also gets 300 of them with the limit one byte short.
  std::mt19937 random(96);
  const QByteArray bodies[] = {plain, header_crc, extra_and_comment};
  for (int round = 0; round < 4500; ++round) {
    QByteArray broken = bodies[round % 3];
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes; ++i) {
      const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(broken.size()));
      broken[at] = static_cast<char>(broken[at] ^ (1 << (random() % 8)));
    }
    const qint64 limit = round % 5 == 0 ? size - 1 : 1 << 20;
    expect_same(broken, limit, "mutation round " + std::to_string(round));
  }
}

// Deflate bits, first bit lowest; Huffman codes go most significant bit first.
struct 比特流 {
  QByteArray bytes;
  int used = 0;
  void put(unsigned value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1U);
  }
  void code(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1U);
  }
  // Starts a new byte when the last one is full and fills it from the low end: put(1, 1) and then
  // put(1, 2) leave 011 in the lowest bits, a byte value of 3.
  void bit(unsigned value) {
    if (used % 8 == 0) bytes += '\0';
    bytes[bytes.size() - 1] = static_cast<char>(bytes.back() | (value << (used % 8)));
    ++used;
  }
  // A literal/length symbol of the fixed code.
  void fixed(unsigned symbol) {
    if (symbol < 144)
      code(0x30 + symbol, 8);
    else if (symbol < 256)
      code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
      code(symbol - 256, 7);
    else
      code(0xC0 + symbol - 280, 8);
  }
};

// zlib refuses the two length codes deflate reserves, which libdeflate reads
// as the longest length: such a member inflates only when its CRC and length
// are those of what it then inflates to, and fails as with zlib otherwise.
TEST(HTTP客户端, 解压gzip读保留长度码只在CRC与长度相符时) {
  for (unsigned reserved : {286U, 287U}) {
    比特流 stream;
    stream.put(1, 1);  // the last block
    stream.put(1, 2);  // fixed codes
    stream.fixed('a');
    stream.fixed(reserved);
    stream.code(0, 5);  // distance 1
    stream.fixed(256);
    // One literal plus a copy of 258, the longest length, from distance 1 gives 259 letters.
    const QByteArray read(259, 'a');
    const QByteArray head("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    const auto crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(read.constData()), static_cast<uInt>(read.size())));
    const QByteArray consistent = head + stream.bytes + little_endian(crc) + little_endian(259);
    QByteArray expected, got;
    ASSERT_EQ(zlib_outcome(consistent, 1 << 20, expected), QStringLiteral("gzip data corrupt"));
    EXPECT_EQ(client_outcome(consistent, 1 << 20, got), QString()) << reserved;
    EXPECT_EQ(got, read) << reserved;
    // 258 in place of 259: one false trailer field is enough to bring back zlib's failure.
    expect_same(stating_length(consistent, 258), 1 << 20, "length short");
    expect_same(head + stream.bytes + little_endian(crc ^ 1) + little_endian(259), 1 << 20,
                "crc wrong");
    // One byte under the 259 needed, so the client must fail even with a true CRC and length, and
    // with zlib's text for corrupt data.
    expect_same(consistent, 258, "over the limit");
  }
}

}  // namespace HTTP客户端测试_解压
