#pragma once

#include "数据模块/betting_platforms/graphql_platform_adapter.h"
#include "数据模块/betting_platforms/platform_line_config.h"

#include <QString>

// The three GraphQL platforms: 瑞丰 (ruifeng), 益达 (yida) and 泰达 (teda).
// Their line ids and names are fixed; the line addresses are the user's line
// configuration. The public app key their web front end sends comes from a
// built-in resource and may be replaced by an "app_key" in the platform's
// entry of the line configuration; it is never logged.

// The built-in keys (a read-only resource of this library).
inline constexpr const char* kGraphqlPlatformKeysResource =
    ":/betting_platforms/graphql_platforms.json";

PlatformProfile graphql_platform_profile(
    const QString& platform_id, const QString& line_config_path = platform_line_config_path());
// The configured key, else the built-in one; empty for an unknown platform.
QString graphql_platform_app_key(const QString& platform_id,
                                 const QString& line_config_path = platform_line_config_path());

class RuifengPlatformAdapter : public GraphqlLotteryPlatformAdapter {
 public:
  explicit RuifengPlatformAdapter(PlatformAdapterDependencies dependencies = {},
                                  const QString& line_config_path = platform_line_config_path());
};

class YidaPlatformAdapter : public GraphqlLotteryPlatformAdapter {
 public:
  explicit YidaPlatformAdapter(PlatformAdapterDependencies dependencies = {},
                               const QString& line_config_path = platform_line_config_path());
};

class TedaPlatformAdapter : public GraphqlLotteryPlatformAdapter {
 public:
  explicit TedaPlatformAdapter(PlatformAdapterDependencies dependencies = {},
                               const QString& line_config_path = platform_line_config_path());
};
