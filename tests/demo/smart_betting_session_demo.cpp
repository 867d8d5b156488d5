// Shows the smart betting page logged in to the loopback platform fake, for
// looking at the account page on a real display:
//   smart_betting_session_demo [width] [height] [blueprint|huizhong]
// The fake's three lines are written into a line configuration in a
// temporary folder; the page logs in with "自动优选" as a user would.
#include "common/json_file.h"
#include "demo_window_size.h"
#include "fakes/投注平台仿真.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/huizhong_adapter.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/智能投注/智能投注平台会话.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Sets up the fake's answers and the line configuration first, then the adapters and the page, and
// logs in last, since the login click makes use of all of it. Locals are destroyed in reverse
// order, so the fake outlives the sessions and adapters declared after it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // At most the screen's free area, as the main window opens.
  const QRect window_area = demo_window_size::窗口区域(args);
  const int width = window_area.width();
  const int height = window_area.height();
  // huizhong is used unless a third argument names another platform; the first two arguments are
  // the size, so the platform can't be given alone.
  const QString platform = args.size() > 3 ? args[3] : QStringLiteral("huizhong");

  QTemporaryDir dir;
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  投注平台仿真 fake(3);
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  // With three lines the ids run l0, l1, l2 while the shown names run 线路1 to 线路3; default_line_id
  // below relies on l0 being there.
  for (int i = 0; i < fake.线路数(); ++i) {
    const std::string address = fake.地址(i).toStdString();
    lines.push_back({{"line_id", "l" + std::to_string(i)},
                     {"display_name", "线路" + std::to_string(i + 1)},
                     {"web_base_url", address + "/"},
                     {"api_base_url", address + "/api/"}});
  }
  nlohmann::ordered_json config = nlohmann::ordered_json::object();
  // Both platforms get the same lines, so one fake serves whichever is chosen.
  config["blueprint"] = {{"default_line_id", "l0"}, {"lines", lines}};
  config["huizhong"] = {{"default_line_id", "l0"}, {"lines", lines}};
  json_file::write_atomic(platform_line_config_path(), config);
  fake.设置应答("/api/public/login",
                {{"code", 0}, {"msg", "登录成功"}, {"data", {{"token", "tok-demo-0123456789"}}}});
  fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
  // One amount is a JSON number and the other a string, so the page is fed both forms. Token ids
  // 16 and 15 link this answer to the names and prices given below.
  fake.设置应答("/api/user/money", nlohmann::ordered_json::parse(R"({"code": 0, "data": [
      {"token_id": 16, "token_name": "USDT", "money": 12.5},
      {"token_id": 15, "token_name": "CNY", "money": "8868.5"}]})"));
  fake.设置应答("/api/app/base", nlohmann::ordered_json::parse(R"({"code": 0, "data": {"tokens": [
      {"id": 16, "name": "USDT", "code": "USDT"}, {"id": 15, "name": "人民币", "code": "CNY"}]}})"));
  fake.设置应答("/api/app/tokens_price",
                nlohmann::ordered_json::parse(R"({"code": 0, "data": {"16": "7.2", "15": 1}})"));

  // The current issue closes in 95 s; the newest draws of 波场分分彩.
  fake.设置应答(
      "/api/game/open_time",
      {{"code", 0}, {"data", {{"id", 203}, {"bet_no", "202612170721"}, {"remain_seconds", 95}}}});
  fake.设置应答("/api/game/open_logs",
                nlohmann::ordered_json::parse(R"({"code": 0, "data": {"list": [
      {"issue": "202612170720", "code": "3,5,0,1,9"}, {"issue": "202612170719", "code": "1,2,3,4,5"}]}})"));

  PlatformSessionManager sessions;
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  BlueprintPlatformAdapter blueprint(dependencies);
  HuizhongPlatformAdapter huizhong(dependencies);
  auto sources = std::make_shared<SmartBettingPlatformSources>();
  // The page reaches the adapters through this function as plain pointers to locals of main, so
  // they must live until the page is deleted. An unknown id gives null, which readiness below
  // turns into a default result.
  sources->adapter = [&](const QString& id) -> PlatformAdapter* {
    if (id == QStringLiteral("blueprint")) return &blueprint;
    if (id == QStringLiteral("huizhong")) return &huizhong;
    return nullptr;
  };
  sources->readiness = [&](const QString& id, const QString& line) {
    return sources->adapter(id) != nullptr ? sources->adapter(id)->get_login_readiness(line)
                                           : PlatformLoginReadiness{};
  };
  sources->sessions = &sessions;
  sources->fingerprint_key_file = dir.filePath(QStringLiteral("fingerprint.key"));

  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  deps.platform_sources = sources;
  auto* page = BaseModule::create<SmartBettingModule>(deps);
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  SmartBettingPlatformPanel* panel = page->platform_panel();
  // findData gives -1 for a platform that isn't in the box, and the box then has no selection.
  panel->platform_combo()->setCurrentIndex(panel->platform_combo()->findData(platform));
  panel->account_input()->setText(QStringLiteral("player01"));
  panel->password_input()->setText(QStringLiteral("pw-demo"));
  panel->login_button()->click();
  page->resize(width, height - 147);
  page->move(window_area.topLeft());
  page->show();
  const int code = app.exec();
  // The page is cleaned up and deleted by hand before main returns, while the sessions, adapters
  // and fake it uses still exist.
  page->cleanup();
  delete page;
  return code;
}
