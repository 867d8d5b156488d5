#pragma once

#include "common/json_file.h"
#include "fakes/GraphQL平台仿真.h"
#include "support/test_runtime.h"
#include "数据模块/betting_platforms/graphql_platforms.h"
#include "数据模块/betting_platforms/platform_line_config.h"

#include <gtest/gtest.h>

#include <memory>

// The three GraphQL platforms on the fake, configured the way a user sets
// their lines: ruifeng's domestic line 1 on port 0 and line 2 on port 3,
// yida's domestic line 1 on port 1, teda's direct line 1 on port 2. The
// adapters share a session manager of the test's own.
class GraphQL平台夹具 : public ::testing::Test {
 protected:
  GraphQL平台夹具() : fake(4) {}

  void SetUp() override { configure(); }

  void configure(PlatformJson extra = PlatformJson::object()) {
    const auto line = [&](const char* id, int port) {
      const std::string address = fake.地址(port).toStdString();
      return PlatformJson{
          {"line_id", id}, {"web_base_url", address + "/"}, {"api_base_url", address}};
    };
    PlatformJson config = {
        {"ruifeng", {{"lines", {line("rf_domestic_01", 0), line("rf_domestic_02", 3)}}}},
        {"yida", {{"lines", {line("yd_domestic_01", 1)}}}},
        {"teda", {{"lines", {line("td_direct_01", 2)}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
      for (auto field = it.value().begin(); field != it.value().end(); ++field) {
        config[it.key()][field.key()] = field.value();
      }
    }
    ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    ruifeng = std::make_unique<RuifengPlatformAdapter>(dependencies);
    yida = std::make_unique<YidaPlatformAdapter>(dependencies);
    teda = std::make_unique<TedaPlatformAdapter>(dependencies);
  }

  PlatformOperationResult login(const GraphqlLotteryPlatformAdapter& adapter,
                                const QString& line = {},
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

  // Logs ruifeng in on its first line and forgets the traffic.
  void logged_in() {
    ASSERT_TRUE(login(*ruifeng, QStringLiteral("rf_domestic_01")).success);
    fake.清空请求记录();
  }

  std::size_t requests() const { return fake.请求记录().size(); }

  // The line file goes to a user-data folder of the test's own: the
  // adapters other tests build read none of these lines.
  ScopedEnv user_data{"VELQUA_USER_DATA_DIR",
                      test_runtime::fresh_dir(QStringLiteral("graphql_platforms"))};
  GraphQL平台仿真 fake;
  PlatformSessionManager sessions;
  std::unique_ptr<RuifengPlatformAdapter> ruifeng;
  std::unique_ptr<YidaPlatformAdapter> yida;
  std::unique_ptr<TedaPlatformAdapter> teda;
};
