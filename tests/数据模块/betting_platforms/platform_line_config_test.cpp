#include "数据模块/betting_platforms/platform_line_config.h"

#include "common/json_file.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(PlatformLineConfigTest, ProfilesTakeTheUsersLines) {
  ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), PlatformJson::parse(R"({
        "huizhong": {"lines": [
          {"line_id": " h1 ", "web_base_url": "https://h.example/", "api_base_url": "https://h.example/api"},
          {"display_name": "没有编号"},
          {"line_id": "h2", "display_name": "汇众二线"}]}})")));
  const PlatformProfile profile = platform_profile(" HuiZhong ");
  EXPECT_EQ(profile.platform_id, "huizhong");
  EXPECT_EQ(profile.display_name, "汇众平台");
  EXPECT_EQ(profile.short_name, "汇众");
  ASSERT_EQ(profile.lines.size(), 2u);  // the line without an id is left out
  EXPECT_EQ(profile.lines[0].line_id, "h1");
  EXPECT_EQ(profile.lines[0].display_name, "h1");
  EXPECT_EQ(profile.lines[1].display_name, "汇众二线");
  EXPECT_EQ(profile.default_line_id, "h1");
  EXPECT_TRUE(platform_profile("teda").lines.empty());
}

TEST(PlatformLineConfigTest, AMissingOrCorruptFileGivesNoLines) {
  QFile::remove(platform_line_config_path());
  EXPECT_TRUE(platform_profile("blueprint").lines.empty());
  ASSERT_TRUE(json_file::write_bytes_atomic(platform_line_config_path(), "{broken"));
  const PlatformProfile profile = platform_profile("blueprint");
  EXPECT_EQ(profile.display_name, "蓝图平台");
  EXPECT_TRUE(profile.lines.empty());
  EXPECT_EQ(platform_profile("nobody").display_name, "");
}

TEST(PlatformServicesTest, TheFivePlatformsAndTheirWire) {
  QStringList ids;
  for (const PlatformService& service : betting_platform_services()) {
    ids << service.platform_id + "/" + platform_protocol_word(service.protocol);
  }
  EXPECT_EQ(ids.join(','),
            "blueprint/rest,huizhong/rest,ruifeng/graphql,yida/graphql,teda/graphql");
  EXPECT_EQ(readonly_endpoints().size(), 10);
  EXPECT_EQ(blocked_endpoints().size(), 7);
  EXPECT_EQ(login_readiness_endpoints().join(','),
            "/app/base,/game/rules,/game/open_time,/game/open_logs,/user/info,/user/money");
  for (const QString& path : blocked_endpoints()) {
    EXPECT_FALSE(readonly_endpoints().contains(path)) << path.toStdString();
  }
  EXPECT_EQ(platform_user_agent(PlatformRequestRole::Submit), "VelquaAI-RoderOzudivi-Submit/1.0");
  EXPECT_EQ(platform_user_agent(PlatformRequestRole::SessionCheck),
            "VelquaAI-RoderOzudivi-SessionCheck/1.0");
}

}  // namespace
