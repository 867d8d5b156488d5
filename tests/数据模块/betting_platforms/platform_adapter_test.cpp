/*
 * Drives the platform adapter against a simulated platform with three lines, and judges it by the
 * results it returns and by the requests the simulation recorded. A test sets how lines behave,
 * calls configure(), then measures latency or sends a read-only request. Such a request passes the
 * path checks, then goes to the named line, or in automatic mode to the session's line and the
 * reachable ones in turn until one gives an answer. Results carry the raw data beside a redacted
 * copy that also tells which lines were tried. Two tests write their own line file and build the
 * adapter themselves.
 */
#include "平台仿真夹具.h"

#include "common/时钟工具.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Mode = 投注平台仿真::线路模式;

class PlatformAdapterTest : public 平台仿真夹具 {
 protected:
  std::atomic<double> monotonic{1000.0};
  // The clock reads monotonic through the captured fixture, so monotonic has to be declared first:
  // it is then ready before the clock and destroyed after it. Tests move time by changing that
  // number instead of waiting.
  时钟::测试单调时钟 clock{[this] { return monotonic.load(); }};

  // An empty line id means automatic choice; a named one pins the request to that line.
  PlatformOperationResult read(const QString& path, const QString& line = {}) {
    PlatformReadonlyRequest request;
    request.endpoint = path;
    request.line_id = line;
    request.timeout_seconds = 8;  // a loaded machine may take long over a 4 MB answer
    return adapter->readonly_request(request);
  }
};

TEST_F(PlatformAdapterTest, ProbesSortReachableFirstAndTellTheDeadAndSlow) {
  fake.设置线路模式(1, Mode::不通);
  fake.设置线路模式(2, Mode::缓慢, 6000);  // past the probe time-out
  configure();
  LineLatencyRequest request;
  request.timeout_seconds = 3;
  const std::vector<PlatformLineLatency> lines = adapter->measure_line_latency(request);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].line_id, "l0");
  EXPECT_TRUE(lines[0].reachable);
  EXPECT_EQ(lines[0].status_code, 200);
  // value_or(0) makes a missing latency fail here instead of being dereferenced; a reachable line
  // must report at least 1 ms.
  EXPECT_GE(lines[0].latency_ms.value_or(0), 1);
  EXPECT_EQ(lines[0].message,
            QStringLiteral("线路0 当前可达，延迟约 %1 ms。").arg(*lines[0].latency_ms));
  for (const PlatformLineLatency& dead : {lines[1], lines[2]}) {
    EXPECT_FALSE(dead.reachable);
    EXPECT_FALSE(dead.latency_ms);
    EXPECT_EQ(dead.message, dead.line_name + " 当前网络不可达，请稍后重试或换线。");
  }
  // Unreachable lines sort by id.
  EXPECT_EQ(lines[1].line_id, "l1");
  EXPECT_TRUE(lines[1].error_type.contains("Connection")) << lines[1].error_type.toStdString();
  EXPECT_TRUE(lines[2].error_type.contains("Timeout")) << lines[2].error_type.toStdString();
  // The probe: POST "{}" to the API base's /app/base with the probe agent, no session.
  const auto seen = fake.请求记录();
  const auto probe =
      std::find_if(seen.begin(), seen.end(), [](const auto& r) { return r.线路 == 0; });
  ASSERT_NE(probe, seen.end());
  EXPECT_EQ(probe->方法, "POST");
  EXPECT_EQ(probe->路径, "/api/app/base");
  EXPECT_EQ(probe->正文, "{}");
  EXPECT_EQ(probe->请求头.at("user-agent"), "VelquaAI-RoderOzudivi-LineProbe/1.0");
  EXPECT_EQ(probe->请求头.count("authorization"), 0u);
}

TEST_F(PlatformAdapterTest, AProbeReadsAHeadOnlyAndAnErrorStatusIsAnAnswer) {
  fake.设置线路模式(0, Mode::超大正文);
  configure({1});
  // A 404 still proves that the line was reached, which is all a probe asks. The status is passed
  // on for the caller to see.
  fake.设置应答("/", {{"code", 404}}, 404);
  LineLatencyRequest request;
  request.timeout_seconds = 3;
  const auto lines = adapter->measure_line_latency(request);
  ASSERT_EQ(lines.size(), 3u);
  // Reachable lines are ordered by measured latency, which varies from run to run, so they are
  // found by id and not by index. The lambda relies on the id being in the list.
  const auto find = [&](const char* id) {
    return *std::find_if(lines.begin(), lines.end(),
                         [&](const auto& l) { return l.line_id == id; });
  };
  EXPECT_TRUE(find("l0").reachable);  // 5 MB answer, only its head read
  EXPECT_EQ(find("l0").status_code, 200);
  const PlatformLineLatency web = find("l1");  // no API base: GET of the web front end
  EXPECT_TRUE(web.reachable);
  EXPECT_EQ(web.status_code, 404);
  const auto seen = fake.请求记录();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto& r) {
    return r.线路 == 1 && r.方法 == "GET" && r.路径 == "/";
  }));
}

TEST_F(PlatformAdapterTest, MeasurementsAreCachedForNinetySecondsPerLineAddresses) {
  configure();
  LineLatencyRequest request;
  adapter->measure_line_latency(request);
  // One probe per line gives 3. The later checks count in multiples of this: 3 after the cached
  // read, then 6, 9, 12 and 15.
  const std::size_t probes = requests_to("/api/app/base");
  EXPECT_EQ(probes, 3u);
  monotonic = monotonic + 90.0;  // age equal to the limit still counts
  std::vector<PlatformLineLatency> cached = adapter->measure_line_latency(request);
  EXPECT_EQ(requests_to("/api/app/base"), probes);
  cached[0].line_name = "changed";  // copies: the cache stays
  EXPECT_NE(adapter->measure_line_latency(request)[0].line_name, "changed");
  // The age is now 90.5 seconds, just over the limit, so all three lines are probed again.
  monotonic = monotonic + 0.5;
  adapter->measure_line_latency(request);
  EXPECT_EQ(requests_to("/api/app/base"), 2 * probes);

  // The clock stands still from here on, so the last measurement has age 0 and would answer any
  // ordinary request. Only the forced refresh, the zero lifetime and the cleared cache bring new
  // probes.
  request.force_refresh = true;
  adapter->measure_line_latency(request);
  EXPECT_EQ(requests_to("/api/app/base"), 3 * probes);

  // Resetting the request also drops force_refresh; otherwise the next probes would prove nothing
  // about the lifetime of 0.
  request = {};
  request.cache_ttl_seconds = 0;  // probes and stores nothing
  adapter->measure_line_latency(request);
  EXPECT_EQ(requests_to("/api/app/base"), 4 * probes);

  adapter->clear_line_latency_cache();
  request = {};
  adapter->measure_line_latency(request);
  EXPECT_EQ(requests_to("/api/app/base"), 5 * probes);
}

TEST_F(PlatformAdapterTest, BlockedAndUnlistedPathsSendNothing) {
  configure();
  // One path has no leading slash on purpose: it must be normalised before it is compared, or a
  // different spelling would miss the block list. The message shows the normalised form.
  for (const char* path :
       {"/bet/add", "/bet/reback", "/user/charge", "user/withdraw", "/user/wallet_bind",
        "/user/google_secret_bind", "/user/google_secret_unbind"}) {
    const PlatformOperationResult result = read(QString::fromLatin1(path));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message,
              QStringLiteral("已拦截高风险接口 %1，平台适配层不会调用真实投注或资金操作。")
                  .arg(normalize_endpoint(path)));
  }
  // A path that is neither blocked nor on the read-only list is refused too, with its own message.
  // A new endpoint therefore stays closed until it is listed.
  const PlatformOperationResult unlisted = read("/user/secret_export");
  EXPECT_EQ(unlisted.message, "接口 /user/secret_export 不在只读白名单内，已拒绝调用。");
  EXPECT_TRUE(fake.请求记录().empty());  // not even a probe
}

TEST_F(PlatformAdapterTest, AReadOnlyRequestOnANamedLine) {
  configure();
  fake.设置应答("/api/app/base", {{"code", 0}, {"msg", ""}, {"data", {{"uid", 5}, {"name", "x"}}}});
  // The path is trimmed, gets its leading slash and loses its query, so \" app/base?x=1\" becomes
  // /app/base before the lists are consulted.
  const PlatformOperationResult result = read(" app/base?x=1", "l1");
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.endpoint, "/app/base");
  EXPECT_EQ(result.message, "只读接口请求完成。");
  // The raw answer keeps the uid for the program's own use; the redacted copy masks it and adds
  // the facts about the line.
  EXPECT_EQ(result.data["data"]["uid"], 5);
  EXPECT_EQ(result.redacted_data["data"]["uid"], "<已脱敏>");
  EXPECT_EQ(result.redacted_data["line_id"], "l1");
  EXPECT_EQ(result.redacted_data["auto_line"], false);
  EXPECT_EQ(result.redacted_data["attempted_lines"], PlatformJson::array({"线路1"}));
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 1u);  // a named line is not probed
  EXPECT_EQ(seen[0].线路, 1);
  EXPECT_EQ(seen[0].请求头.at("user-agent"), "VelquaAI-RoderOzudivi-Readonly/1.0");
  EXPECT_EQ(seen[0].请求头.at("content-type"), "application/json");
  EXPECT_EQ(seen[0].请求头.count("origin"), 0u);
  EXPECT_EQ(seen[0].请求头.count("accept-encoding"), 0u);
  EXPECT_EQ(seen[0].正文, "{}");
}

TEST_F(PlatformAdapterTest, AutomaticModeMovesOnOnlyForLineFailures) {
  fake.设置线路模式(0, Mode::服务错误);  // answers probes with 502 too: reachable
  configure();
  PlatformSessionSave save;  // the session's line goes first
  save.line_id = "l0";
  save.headers = {{"Authorization", "Bearer live-token-0"}};
  sessions.save_session("blueprint", save);
  const PlatformOperationResult moved = read("/game/open_time");
  EXPECT_TRUE(moved.success);
  EXPECT_EQ(moved.redacted_data["auto_line"], true);
  EXPECT_EQ(moved.redacted_data["attempted_lines"].size(), 2u);
  const auto issue = requests_at("/api/game/open_time");
  ASSERT_EQ(issue.size(), 2u);
  EXPECT_EQ(issue[0].线路, 0);
  EXPECT_EQ(issue[0].请求头.at("authorization"), "Bearer live-token-0");
  EXPECT_EQ(issue[1].请求头.count("authorization"), 0u);  // not on another line
  sessions.clear_all();
  EXPECT_TRUE(moved.message.endsWith(
      QStringLiteral(" 已自动选择线路：%1。")
          .arg(QString::fromStdString(moved.redacted_data["line_name"].get<std::string>()))));

  // HTTP 200 with code 401: a business answer, not retried on another line.
  fake.设置线路模式(0, Mode::正常);
  adapter->clear_line_latency_cache();
  fake.设置应答("/api/user/info", {{"code", 401}, {"msg", "请登录"}});
  fake.清空请求记录();
  const PlatformOperationResult login = read("/user/info");
  EXPECT_FALSE(login.success);
  EXPECT_EQ(login.message, "平台要求登录后才能读取该接口。");
  EXPECT_EQ(requests_to("/api/user/info"), 1u);
  // A business failure with its message, and one without.
  fake.设置应答("/api/user/info", {{"code", 7}, {"msg", "参数错误"}});
  EXPECT_EQ(read("/user/info").message, "参数错误");
  // A code of false is not the number 0 and counts as a failure. With no msg in the answer, the
  // text shows the code itself.
  fake.设置应答("/api/user/info", {{"code", false}});
  EXPECT_EQ(read("/user/info").message, "平台返回业务码 false。");
}

TEST_F(PlatformAdapterTest, EveryLineFailingGivesTheAttemptedLines) {
  fake.设置线路模式(0, Mode::服务错误);
  fake.设置线路模式(1, Mode::服务错误);
  fake.设置线路模式(2, Mode::不通);
  configure();
  const PlatformOperationResult result = read("/game/open_logs");
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(result.message.startsWith(
      "自动优选线路均无法完成平台只读请求，请稍后重试或手动切换线路。 已尝试：线路"));
  EXPECT_TRUE(result.message.contains("bad gateway"));
  ASSERT_EQ(result.redacted_data.size(), 1u);
  const PlatformJson attempted = result.redacted_data["attempted_lines"];
  ASSERT_EQ(attempted.size(), 2u);
  // Which of the two goes first depends on measured latency, so the test accepts either order but
  // not the same line twice.
  EXPECT_NE(attempted[0], attempted[1]);
  for (const PlatformJson& name : attempted) {
    EXPECT_TRUE(name == "线路0" || name == "线路1") << name.dump();
  }

  fake.设置线路模式(0, Mode::不通);
  fake.设置线路模式(1, Mode::不通);
  configure();
  // With no reachable line nothing was attempted, so the message differs from the one above and
  // lists no lines.
  EXPECT_EQ(read("/game/open_logs").message,
            "自动优选没有找到当前网络可用线路，不能发起只读请求。");
  // A named line without an API base fails with a third message: changing the network would not
  // help, as it has no address to send to.
  configure({1});
  EXPECT_EQ(read("/game/open_logs", "l1").message,
            "当前线路没有可用 API 地址，只能完成线路展示，不能发起只读请求。");
}

TEST_F(PlatformAdapterTest, BadBodiesAreAnswersOrLineFailures) {
  fake.设置线路模式(0, Mode::非JSON);
  fake.设置线路模式(1, Mode::超大正文);
  configure();
  const PlatformOperationResult html = read("/app/base", "l0");
  ASSERT_TRUE(html.data.contains("raw_text"));
  EXPECT_EQ(html.data.size(), 1u);
  // A body that is not JSON is kept under raw_text and cut to 500 characters. The text is
  // converted first because std::string counts bytes, and a Chinese character takes three in
  // UTF-8.
  EXPECT_EQ(QString::fromStdString(html.data["raw_text"].get<std::string>()).size(), 500);
  const PlatformOperationResult huge = read("/app/base", "l1");
  EXPECT_FALSE(huge.success);
  EXPECT_EQ(huge.status_code, 0);  // a line failure: automatic mode moves on
  EXPECT_EQ(huge.message, "平台只读请求失败：BodyTooLarge");
}

TEST_F(PlatformAdapterTest, TheSessionLineGoesFirstEvenWhenItsProbeMissed) {
  fake.设置线路模式(2, Mode::缓慢, 3500);  // past the 3 s probe, inside the 8 s request
  configure();
  PlatformSessionSave save;
  save.line_id = "l2";
  save.headers = {
      {"Authorization", "Bearer live-token-1"}, {"Cookie", "sid=s3cr3t"}, {"X-Other", "kept-out"}};
  sessions.save_session("blueprint", save);
  // The echoed value equals the one in the saved cookie, under a key whose name gives no hint of a
  // secret.
  fake.设置应答("/api/user/money", {{"code", 0}, {"data", {{"echo", "s3cr3t"}}}});
  PlatformReadonlyRequest request;
  request.endpoint = "/user/money";
  const PlatformOperationResult result = adapter->readonly_request(request);
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.redacted_data["line_id"], "l2");
  const auto money = requests_at("/api/user/money");
  ASSERT_EQ(money.size(), 1u);
  EXPECT_EQ(money[0].线路, 2);
  EXPECT_EQ(money[0].请求头.at("authorization"), "Bearer live-token-1");
  EXPECT_EQ(money[0].请求头.at("cookie"), "sid=s3cr3t");
  // Only the authorization and cookie headers of the session travel; X-Other was saved with them
  // but is not sent.
  EXPECT_EQ(money[0].请求头.count("x-other"), 0u);
  // A live session value echoed under a harmless key is masked in the copy.
  EXPECT_EQ(result.redacted_data["data"]["echo"], "<已脱敏>");
}

TEST_F(PlatformAdapterTest, CredentialsNeverGoOverPlainHttpToAnotherHost) {
  // The host uses the reserved .invalid ending, which does not resolve. A request that did go out
  // would end in a network error and not in the refusal expected below.
  const PlatformJson config = PlatformJson::parse(R"({"blueprint": {"lines": [
      {"line_id": "far", "display_name": "远端线路", "api_base_url": "http://platform.invalid/api"}]}})");
  ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  // The adapter takes its lines from the profile at construction, so it has to be built after the
  // file is written.
  adapter = std::make_unique<PlatformAdapter>(platform_profile("blueprint"), dependencies);
  PlatformSessionSave save;
  save.line_id = "far";
  save.headers = {{"Authorization", "Bearer live-token-2"}};
  sessions.save_session("blueprint", save);
  const QString refusal = "远端线路 不是 HTTPS 地址，平台凭据只经过验证的 HTTPS 连接发送。";
  const PlatformOperationResult result = read("/user/info", "far");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message, refusal);
  // The probe and the automatic choice say why too: the address must change,
  // a retry or another moment does not help.
  const std::vector<PlatformLineLatency> probed = adapter->measure_line_latency();
  ASSERT_EQ(probed.size(), 1u);
  EXPECT_FALSE(probed[0].reachable);
  EXPECT_EQ(probed[0].message, refusal);
  EXPECT_TRUE(read("/user/info").message.startsWith(refusal));
  // An empty result means no objection: HTTPS passes for any host, and plain HTTP passes for the
  // simulation because it runs on this machine.
  EXPECT_EQ(credential_line_refusal("https://platform.invalid", "x"), std::nullopt);
  EXPECT_EQ(credential_line_refusal(fake.地址(0), "x"), std::nullopt);  // this machine
}

TEST_F(PlatformAdapterTest, ALineWithoutAnAddressIsNotProbed) {
  const PlatformJson config = PlatformJson::parse(
      R"({"blueprint": {"lines": [{"line_id": "bare", "display_name": "空线路"}]}})");
  ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  adapter = std::make_unique<PlatformAdapter>(platform_profile("blueprint"), dependencies);
  const std::vector<PlatformLineLatency> lines = adapter->measure_line_latency();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FALSE(lines[0].reachable);
  // This type keeps a line that lacks an address apart from one that was tried and did not answer.
  EXPECT_EQ(lines[0].error_type, "missing_url");
  EXPECT_EQ(lines[0].message, "线路缺少可测速地址。");
  EXPECT_EQ(read("/app/base").message, "自动优选没有找到当前网络可用线路，不能发起只读请求。");
}

TEST_F(PlatformAdapterTest, AnHttpRefusalIsAnAnswerOfItsLine) {
  configure();
  // Unlike the 502 above, a 401 or 403 comes from a platform that was reached and said no, so
  // another line would not change it. The platform's own msg is shown.
  for (const int status : {401, 403}) {
    fake.设置应答("/api/user/info", {{"msg", "forbidden"}}, status);
    fake.清空请求记录();
    const PlatformOperationResult result = read("/user/info");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.status_code, status);
    EXPECT_EQ(result.message, "forbidden");
    EXPECT_EQ(requests_to("/api/user/info"), 1u) << status;  // not tried on another line
  }
  // With an empty object there is no msg to show, so the text falls back to the HTTP status.
  fake.设置应答("/api/user/info", PlatformJson::object(), 404);
  EXPECT_EQ(read("/user/info").message, "平台返回 HTTP 404。");
}

TEST_F(PlatformAdapterTest, BestLineIsTheFirstReachable) {
  fake.设置线路模式(0, Mode::不通);
  fake.设置线路模式(2, Mode::不通);
  configure();
  ASSERT_TRUE(adapter->select_best_line());
  EXPECT_EQ(adapter->select_best_line()->line_id, "l1");
  EXPECT_EQ(adapter->select_best_line("l0")->line_id, "l0");  // a named line as it is
}

}  // namespace
