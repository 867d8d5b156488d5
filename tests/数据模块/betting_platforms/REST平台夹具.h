#pragma once

#include "common/json_file.h"
#include "fakes/投注平台仿真.h"
#include "support/test_runtime.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/huizhong_adapter.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_scheme.h"

#include <gtest/gtest.h>

#include <memory>

// Both REST platforms configured with the fake's lines ("l0", "l1", ...,
// line 0 the default; API under "/api"), the way a user sets them, and their
// adapters built over a session manager of the test's own.
class REST平台夹具 : public ::testing::Test {
 protected:
  explicit REST平台夹具(int lines = 2) : fake(lines) {}

  void SetUp() override { configure(); }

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
    config["huizhong"] = {{"default_line_id", "l0"}, {"lines", list}};
    ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    blueprint = std::make_unique<BlueprintPlatformAdapter>(dependencies);
    huizhong = std::make_unique<HuizhongPlatformAdapter>(dependencies);
  }

  // A login answer with a token and a session check that passes.
  void platform_accepts_login() {
    fake.设置应答("/api/public/login",
                  {{"code", 0}, {"msg", "登录成功"}, {"data", {{"token", "tok-0123456789"}}}});
    fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
  }

  PlatformOperationResult login(const PlatformAdapter& adapter, const QString& line = "l0",
                                std::vector<std::pair<QString, QString>> answers = {}) {
    PlatformLoginRequest request;
    request.account_name = QStringLiteral(" player01 ");
    request.password = PlatformSecret(QStringLiteral("pw-Secret-77"));
    request.line_id = line;
    for (const auto& [key, value] : answers) {
      request.verification_values.emplace_back(key, PlatformSecret(value));
    }
    return adapter.login(std::move(request));
  }

  std::vector<投注平台仿真::收到的请求> requests_at(const std::string& path) const {
    std::vector<投注平台仿真::收到的请求> out;
    for (const auto& request : fake.请求记录()) {
      if (request.路径 == path) {
        out.push_back(request);
      }
    }
    return out;
  }
  PlatformJson body_of(const 投注平台仿真::收到的请求& request) const {
    return PlatformJson::parse(request.正文);
  }
  // Everything the fake received, for looking for a text that must not be there.
  std::string all_traffic() const {
    std::string out;
    for (const auto& request : fake.请求记录()) {
      out += request.路径 + "\n" + request.正文 + "\n";
    }
    return out;
  }

  // The line file goes to a user-data folder of the test's own: the
  // adapters other tests build read none of these lines.
  ScopedEnv user_data{"VELQUA_USER_DATA_DIR",
                      test_runtime::fresh_dir(QStringLiteral("rest_platforms"))};
  投注平台仿真 fake;
  PlatformSessionManager sessions;
  std::unique_ptr<BlueprintPlatformAdapter> blueprint;
  std::unique_ptr<HuizhongPlatformAdapter> huizhong;
};

// A five-star direct single scheme on 波场分分彩 (game 203, rule 1078).
inline betting_scheme::BettingScheme five_star_scheme(const QString& amount_mode = "自定义金额",
                                                      const char* custom_amount = "10") {
  betting_scheme::BettingScheme scheme;
  scheme.lottery_code = QStringLiteral("trx_ffc");
  scheme.play_name = QStringLiteral("五星直选单式");
  scheme.star_level = 5;
  scheme.bet_count = 3;
  scheme.execution_numbers = QStringLiteral("12345 54321 11111");
  scheme.amount_mode = amount_mode;
  scheme.custom_amount = Decimal::parse(custom_amount);
  return scheme;
}
