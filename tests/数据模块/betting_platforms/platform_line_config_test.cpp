/*
 * Tests how the line file in the user-data folder turns into platform profiles, and the fixed
 * tables of platforms and endpoints beside it. Each line test points the user-data variable at a
 * folder of its own, writes or removes the file there and then asks for a profile. The profile has
 * to be requested after the file is in place, since it reflects the content at that moment. Names
 * of platforms come from built-in data and survive a missing or broken file; addresses come from
 * the file.
 */
#include "数据模块/betting_platforms/platform_line_config.h"

#include "common/json_file.h"
#include "support/test_runtime.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(PlatformLineConfigTest, ProfilesTakeTheUsersLines) {
  // The user's line file, in a user-data folder of the test's own.
  const ScopedEnv user_data("VELQUA_USER_DATA_DIR", test_runtime::fresh_dir("line_config"));
  ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), PlatformJson::parse(R"({
        "huizhong": {"lines": [
          {"line_id": " h1 ", "web_base_url": "https://h.example/", "api_base_url": "https://h.example/api"},
          {"display_name": "没有编号"},
          {"line_id": "h2", "display_name": "汇众二线"}]}})")));
  // The platform id is trimmed and lower-cased, so \" HuiZhong \" finds the huizhong entry.
  const PlatformProfile profile = platform_profile(" HuiZhong ");
  EXPECT_EQ(profile.platform_id, "huizhong");
  EXPECT_EQ(profile.display_name, "汇众平台");
  EXPECT_EQ(profile.short_name, "汇众");
  ASSERT_EQ(profile.lines.size(), 2u);  // the line without an id is left out
  EXPECT_EQ(profile.lines[0].line_id, "h1");
  // A line without a display name shows its id, here h1 after trimming.
  EXPECT_EQ(profile.lines[0].display_name, "h1");
  EXPECT_EQ(profile.lines[1].display_name, "汇众二线");
  // The file names no default, so the first line kept becomes the default.
  EXPECT_EQ(profile.default_line_id, "h1");
  // teda has no entry in the file, which means no lines and no error.
  EXPECT_TRUE(platform_profile("teda").lines.empty());
}

TEST(PlatformLineConfigTest, AMissingOrCorruptFileGivesNoLines) {
  // The user's line file, in a user-data folder of the test's own.
  const ScopedEnv user_data("VELQUA_USER_DATA_DIR", test_runtime::fresh_dir("line_config"));
  // The file is removed explicitly, so the first check rests on a missing file and not on whatever
  // the folder holds.
  QFile::remove(platform_line_config_path());
  EXPECT_TRUE(platform_profile("blueprint").lines.empty());
  ASSERT_TRUE(json_file::write_bytes_atomic(platform_line_config_path(), "{broken"));
  const PlatformProfile profile = platform_profile("blueprint");
  // The name is still there with a broken file, so the platform can be shown although it has no
  // lines.
  EXPECT_EQ(profile.display_name, "蓝图平台");
  EXPECT_TRUE(profile.lines.empty());
  // An unknown platform gives a profile with an empty name and does not throw.
  EXPECT_EQ(platform_profile("nobody").display_name, "");
}

// Blueprint's own lines stand on a fresh install, named, without addresses;
// a user's file gives them addresses (the main entry never an API one).
TEST(PlatformLineConfigTest, BlueprintHasItsOwnNamedLines) {
  // The user's line file, in a user-data folder of the test's own.
  const ScopedEnv user_data("VELQUA_USER_DATA_DIR", test_runtime::fresh_dir("line_config"));
  struct Case {
    const char* name;
    const char* config;  // nullptr: no file
    QStringList names;
    QString default_line;
    // One entry per line, in the order of names. An empty text means that the line has no API
    // address; for the main entry that holds even when the file supplies one, as the second case
    // shows.
    QStringList api;  // per line
  };
  // These five come first and in this order, whatever the file says. The file fills in addresses
  // by line id: an entry \"2\" lands on the second line and adds no sixth.
  const QStringList own = {"蓝图线路 1", "蓝图线路 2", "蓝图线路 3", "蓝图线路 4", "蓝图主入口"};
  const Case cases[] = {
      {"fresh install", nullptr, own, "2", {"", "", "", "", ""}},
      {"addresses for line 2 and the main entry",
       R"({"blueprint": {"lines": [
            {"line_id": "2", "web_base_url": "https://b2.example/", "api_base_url": "https://b2.example/api"},
            {"line_id": "main", "web_base_url": "https://b.example/", "api_base_url": "https://b.example/api"}]}})",
       own,
       "2",
       {"", "https://b2.example/api", "", "", ""}},
      {"a default that names a line",
       R"({"blueprint": {"default_line_id": "3", "lines": [{"line_id": "3", "api_base_url": "https://b3.example"}]}})",
       own,
       "3",
       {"", "", "https://b3.example", "", ""}},
      {"a default that names no line",
       R"({"blueprint": {"default_line_id": "gone"}})",
       own,
       "2",
       {"", "", "", "", ""}},
      {"a line of the user's own comes after",
       R"({"blueprint": {"lines": [{"line_id": "mine", "api_base_url": "https://m.example"}]}})",
       own + QStringList{"mine"},
       "2",
       {"", "", "", "", "", "https://m.example"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file, or the one from the case before would answer for a case
    // that has none.
    QFile::remove(platform_line_config_path());
    if (c.config != nullptr) {
      ASSERT_TRUE(json_file::write_bytes_atomic(platform_line_config_path(), c.config));
    }
    // This is the call that knows blueprint's own lines. platform_profile(\"blueprint\") gives
    // none without a file, as the test above shows.
    const PlatformProfile profile = blueprint_profile();
    QStringList names, api;
    for (const PlatformLine& line : profile.lines) {
      names << line.display_name;
      api << line.api_base_url;
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(api, c.api);
    EXPECT_EQ(profile.default_line_id, c.default_line);
  }
  QFile::remove(platform_line_config_path());
}

// Without a line address the readiness says which file to fill and where it is.
TEST(PlatformLineConfigTest, ReadinessNamesTheLineFileAndItsFolder) {
  // The user's line file, in a user-data folder of the test's own.
  const ScopedEnv user_data("VELQUA_USER_DATA_DIR", test_runtime::fresh_dir("line_config"));
  QFile::remove(platform_line_config_path());
  const BlueprintPlatformAdapter blueprint;
  // The empty request asks for readiness without naming anything, so the answer rests on the
  // missing addresses alone.
  const PlatformLoginReadiness readiness = blueprint.get_login_readiness({});
  EXPECT_FALSE(readiness.can_attempt_real_login);
  // The steps are joined into one text because the file name and the folder may stand in different
  // steps.
  const QString steps = readiness.next_actions.join(QStringLiteral("；"));
  EXPECT_TRUE(steps.contains(QStringLiteral("智能投注方案策略/平台线路.json")))
      << steps.toStdString();
  EXPECT_TRUE(steps.contains(platform_line_config_folder(platform_line_config_path())))
      << steps.toStdString();
}

TEST(PlatformServicesTest, TheFivePlatformsAndTheirWire) {
  QStringList ids;
  for (const PlatformService& service : betting_platform_services()) {
    ids << service.platform_id + "/" + platform_protocol_word(service.protocol);
  }
  // The joined text pins the order of the platforms as well as the protocol of each.
  EXPECT_EQ(ids.join(','),
            "blueprint/rest,huizhong/rest,ruifeng/graphql,yida/graphql,teda/graphql");
  EXPECT_EQ(readonly_endpoints().size(), 10);
  EXPECT_EQ(blocked_endpoints().size(), 7);
  EXPECT_EQ(login_readiness_endpoints().join(','),
            "/app/base,/game/rules,/game/open_time,/game/open_logs,/user/info,/user/money");
  // No path may be both readable and blocked. An overlap would make the outcome of a request
  // depend on which list is asked first.
  for (const QString& path : blocked_endpoints()) {
    EXPECT_FALSE(readonly_endpoints().contains(path)) << path.toStdString();
  }
  // Each role has its own agent text, so the platform's records can tell a submission from a
  // session check.
  EXPECT_EQ(platform_user_agent(PlatformRequestRole::Submit), "VelquaAI-RoderOzudivi-Submit/1.0");
  EXPECT_EQ(platform_user_agent(PlatformRequestRole::SessionCheck),
            "VelquaAI-RoderOzudivi-SessionCheck/1.0");
}

}  // namespace
