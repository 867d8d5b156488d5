/*
 * Checks how captured browser traffic is reduced to a summary that can be stored. Request paths
 * are first normalised and then classified, payloads and headers are reduced to their field names,
 * and a snapshot gathers the results into lists, a message and next actions. The central rule is
 * that names survive and values don't, which is tested on the final serialised text.
 */
#include "数据模块/betting_platforms/readonly_observation.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadonlyObservation, PathsAreNormalisedAndClassified) {
  // Scheme, host, query and trailing slash go, but the /api prefix stays. A lone slash is kept,
  // and empty input stays empty instead of turning into the root path.
  EXPECT_EQ(normalize_observed_endpoint(" https://site.example/api/user/info/?x=1 "),
            "/api/user/info");
  EXPECT_EQ(normalize_observed_endpoint("user/info/?t=2"), "/user/info");
  EXPECT_EQ(normalize_observed_endpoint("/"), "/");
  EXPECT_EQ(normalize_observed_endpoint(""), "");
  EXPECT_EQ(classify_observed_endpoint("/user/withdraw"), ObservationClass::BlockedHighRisk);
  // The risky word is recognised in the middle of a path too, not just at its end.
  EXPECT_EQ(classify_observed_endpoint("/x/withdraw/list"), ObservationClass::BlockedHighRisk);
  EXPECT_EQ(classify_observed_endpoint("/public/login"), ObservationClass::LoginCandidate);
  EXPECT_EQ(classify_observed_endpoint("/user/info"), ObservationClass::KnownReadonly);
  EXPECT_EQ(classify_observed_endpoint("/news/list"), ObservationClass::Unknown);
}

TEST(ReadonlyObservation, OnlyNamesAreKeptNeverValues) {
  EXPECT_EQ(collect_payload_field_names("a=1&b="), (QStringList{"a", "b"}));
  // Names are collected through nested objects and arrays into one flat list in order of
  // appearance.
  EXPECT_EQ(collect_payload_field_names(R"({"x": {"y": [{"z": 1}]}})"),
            (QStringList{"x", "y", "z"}));
  EXPECT_TRUE(collect_payload_field_names("just text").isEmpty());
  EXPECT_EQ(collect_header_names(PlatformJson::parse(R"([{"name": "Cookie"}, {"key": "X-A"}])")),
            (QStringList{"Cookie", "X-A"}));
  // The status isn't a number and no method is given, so the defaults 0 and GET are expected in
  // place of an error.
  const PlatformObservedEndpoint observed =
      build_observed_endpoint({{"url", "https://site.example/api/public/login?from=web"},
                               {"status", "abc"},
                               {"postData", "username=player&password=hunter2"},
                               {"headers", {{"Authorization", "Bearer secret-token"}}}});
  EXPECT_EQ(observed.method, "GET");
  EXPECT_EQ(observed.status_code, 0);
  EXPECT_TRUE(observed.sensitive_field_names.contains("password"));
  EXPECT_TRUE(observed.warnings.contains("仅保留敏感字段名，不保存字段值。"));

  // The last two entries are two spellings of one path and must merge into a single read-only
  // endpoint. The withdrawal path decides the message, although a login request was captured as
  // well.
  const PlatformReadonlyObservationSnapshot snapshot = build_readonly_observation_snapshot(
      "blueprint",
      {{{"url", "/api/public/login"}, {"postData", "username=player&password=hunter2"}},
       {{"path", "/user/withdraw"}, {"method", "post"}},
       {{"path", "/user/info/"}},
       {{"path", "/user/info?x=1"}}},
      "2026-12-17T03:00:00+00:00");
  EXPECT_EQ(snapshot.readonly_endpoints, (QStringList{"/user/info"}));
  EXPECT_EQ(snapshot.high_risk_endpoints, (QStringList{"/user/withdraw"}));
  EXPECT_EQ(snapshot.message, "观察结果包含高风险接口线索，不能推进真实登录就绪。");
  EXPECT_TRUE(snapshot.manual_review_required);
  EXPECT_FALSE(snapshot.can_promote_login_ready);
  // The whole dump is searched, so a value leaking into any field, nested ones included, fails the
  // test.
  const std::string stored = observation_snapshot_to_safe_dict(snapshot).dump();
  EXPECT_EQ(stored.find("hunter2"), std::string::npos);
  EXPECT_EQ(stored.find("player"), std::string::npos);
}

TEST(ReadonlyObservation, AnEmptyCaptureAsksForObservations) {
  const PlatformReadonlyObservationSnapshot snapshot = build_readonly_observation_snapshot("x", {});
  EXPECT_EQ(snapshot.next_actions,
            (QStringList{"先在浏览器网络面板观察登录、会话刷新和只读接口请求。",
                         "继续寻找登录、验证码和会话刷新相关接口路径。"}));
  EXPECT_EQ(snapshot.message, "尚未发现可复核的登录候选接口。");
  // No time was passed in, so the snapshot fills in its own; either spelling of UTC is accepted.
  EXPECT_TRUE(snapshot.generated_at.endsWith("Z") || snapshot.generated_at.contains("+00:00"));
}

}  // namespace
