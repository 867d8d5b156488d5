#pragma once

// The Blueprint platform on the loopback fake's one line, as a user would
// configure it (its line file in a folder of its own), logged in: the
// benchmarks that go through the adapter to the fake start from it.

#include "common/json_file.h"
#include "fakes/投注平台仿真.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

struct 仿真蓝图平台 {
  投注平台仿真 fake{1};
  QTemporaryDir dir;
  PlatformSessionManager sessions;
  std::unique_ptr<BlueprintPlatformAdapter> adapter;

  仿真蓝图平台() {
    const std::string address = fake.地址(0).toStdString();
    PlatformJson lines = PlatformJson::array();
    lines.push_back({{"line_id", "l0"},
                     {"display_name", "线路0"},
                     {"web_base_url", address + "/"},
                     {"api_base_url", address + "/api/"}});
    const QString config = QDir(dir.path()).filePath("lines.json");
    json_file::write_atomic(config, {{"blueprint", {{"default_line_id", "l0"}, {"lines", lines}}}});
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    adapter = std::make_unique<BlueprintPlatformAdapter>(dependencies, config);
    fake.设置应答("/api/public/login", {{"code", 0}, {"data", {{"token", "tok-0123456789"}}}});
    fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
    PlatformLoginRequest login;
    login.account_name = QStringLiteral("player01");
    login.password = PlatformSecret(QStringLiteral("pw-Secret-77"));
    login.line_id = QStringLiteral("l0");
    adapter->login(std::move(login));
  }
};
