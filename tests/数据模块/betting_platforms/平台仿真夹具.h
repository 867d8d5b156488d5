#pragma once

#include "common/json_file.h"
#include "fakes/投注平台仿真.h"
#include "support/test_runtime.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_line_config.h"

#include <gtest/gtest.h>

#include <memory>

// The platform fake's lines written into the user's line configuration, and
// an adapter built from it the way the program builds one.
class 平台仿真夹具 : public ::testing::Test {
 protected:
  explicit 平台仿真夹具(int lines = 3) : fake(lines) {}

  // Writes the configuration for `blueprint` with the fake's lines
  // ("l0", "l1", ...), line 0 the default, and builds the adapter.
  void configure(const std::vector<int>& without_api = {}) {
    PlatformJson list = PlatformJson::array();
    for (int i = 0; i < fake.线路数(); ++i) {
      const std::string address = fake.地址(i).toStdString();
      const bool api = std::find(without_api.begin(), without_api.end(), i) == without_api.end();
      list.push_back({{"line_id", "l" + std::to_string(i)},
                      {"display_name", "线路" + std::to_string(i)},
                      {"web_base_url", address + "/"},
                      {"api_base_url", api ? address + "/api/" : ""}});
    }
    PlatformJson config = PlatformJson::object();
    config["blueprint"] = {{"default_line_id", "l0"}, {"lines", list}};
    ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    adapter = std::make_unique<PlatformAdapter>(platform_profile("blueprint"), dependencies);
  }

  std::size_t requests_to(const std::string& path) const { return fake.请求次数(path); }
  // What the fake received at one path, in arrival order.
  std::vector<投注平台仿真::收到的请求> requests_at(const std::string& path) const {
    std::vector<投注平台仿真::收到的请求> out;
    for (const auto& request : fake.请求记录()) {
      if (request.路径 == path) {
        out.push_back(request);
      }
    }
    return out;
  }

  // The line file goes to a user-data folder of the test's own: the
  // adapters other tests build read none of these lines.
  ScopedEnv user_data{"VELQUA_USER_DATA_DIR",
                      test_runtime::fresh_dir(QStringLiteral("platform_fake"))};
  投注平台仿真 fake;
  PlatformSessionManager sessions;
  std::unique_ptr<PlatformAdapter> adapter;
};
