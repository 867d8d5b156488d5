/*
 * Runs the real smart betting page, adapters, session table and task pool against a local fake, so
 * tests can click through logins, balance reads and line changes without a network. SetUp writes
 * the line config, builds the adapters and fills the page's dependencies; a test then calls make,
 * choose_platform and type_login and waits for the result. The page gets callbacks and plain
 * pointers into the fixture, so TearDown deletes it and lets background work end before the
 * members go. Test flags and canned answers steer what the page meets.
 */
#pragma once

#include "数据模块/betting_engine.h"
#include "数据模块/betting_engine_fixture.h"
#include "界面模块/智能投注/智能投注平台会话.h"
#include "界面模块/智能投注/智能投注平台实时.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注开奖脉冲.h"
#include "界面模块/智能投注/智能投注方案计价.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "common/金额文本.h"
#include "fakes/投注平台仿真.h"
#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/huizhong_adapter.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注订单复核任务.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// The smart betting page on the loopback platform fake with three lines,
// the test's own session table, scheduler and task pool, and a login that
// the platform accepts. The session and each of its parts are reached
// through the page.
namespace 智能投注平台会话夹具 {

using Json = nlohmann::ordered_json;

// Stands in for modal boxes, which would block a test: warnings are kept as "title|text" and every
// question is answered yes.
struct Dialogs : SmartBettingDialogs {
  QStringList warnings;
  void 警告(QWidget*, const QString& title, const QString& text) override {
    warnings << title + QStringLiteral("|") + text;
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return true; }
};

struct RealExecution : SmartBettingRealExecution {
  bool submitting = false;
  bool real_run = false;
  bool 有在途提交() const override { return submitting; }
  bool 真实运行中() const override { return real_run; }
  bool confirmed = false;
  int resets = 0;
  bool 重置真实投注确认() override {
    ++resets;
    // Returns whether a confirmation was standing and clears it, so a second call returns false
    // while resets still counts it. That separates being asked to void from having voided
    // something.
    return std::exchange(confirmed, false);
  }
};

// A login answer the fake holds until the test lets it go.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool arrived = false;
  bool released = false;
  // Blocks the calling thread until release. The flag is tested under the lock, so a release that
  // came first is not lost; there is no timeout, so the test has to release.
  void wait() {
    std::unique_lock lock(mutex);
    arrived = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  }
  bool has_arrived() {
    std::lock_guard lock(mutex);
    return arrived;
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

class PlatformSessionPage : public ::testing::Test {
 protected:
  PlatformSessionPage() : fake(3) {}

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Json lines = Json::array();
    for (int i = 0; i < fake.线路数(); ++i) {
      // For i = 0 this gives line l0 named 线路0, with the fake's first address as web root and the
      // same address plus /api/ as API root.
      const std::string address = fake.地址(i).toStdString();
      lines.push_back({{"line_id", "l" + std::to_string(i)},
                       {"display_name", "线路" + std::to_string(i)},
                       {"web_base_url", address + "/"},
                       {"api_base_url", address + "/api/"}});
    }
    Json config = Json::object();
    config["blueprint"] = {{"default_line_id", "l0"}, {"lines", lines}};
    config["huizhong"] = {{"default_line_id", "l0"}, {"lines", lines}};
    ASSERT_TRUE(json_file::write_atomic(platform_line_config_path(), config));
    PlatformAdapterDependencies dependencies;
    dependencies.sessions = &sessions;
    blueprint = std::make_unique<BlueprintPlatformAdapter>(dependencies);
    huizhong = std::make_unique<HuizhongPlatformAdapter>(dependencies);

    auto sources = std::make_shared<SmartBettingPlatformSources>();
    // Looked up on each call, so a test can flip adapters_missing while the page lives. The
    // pointers stay owned by the fixture.
    sources->adapter = [this](const QString& id) -> PlatformAdapter* {
      if (adapters_missing) return nullptr;
      if (id == QStringLiteral("blueprint")) return blueprint.get();
      if (id == QStringLiteral("huizhong")) return huizhong.get();
      return nullptr;
    };
    sources->readiness = [this](const QString& id, const QString& line) {
      // Any id other than huizhong is answered by blueprint, and adapters_missing has no effect
      // here. The cast gives both branches one pointer type.
      PlatformAdapter* adapter = id == QStringLiteral("huizhong")
                                     ? static_cast<PlatformAdapter*>(huizhong.get())
                                     : blueprint.get();
      return adapter->get_login_readiness(line);
    };
    sources->sessions = &sessions;
    sources->scheduler = &scheduler;
    sources->pool = &pool;
    sources->fingerprint_key_file = dir.filePath(QStringLiteral("fingerprint.key"));
    sources->verify =
        [this](QWidget*,
               const PlatformLoginChallenge& challenge) -> std::optional<LoginVerificationValues> {
      ++challenges;
      // No values means the user gave no answer; the challenge has been counted by then.
      if (!answer_challenge) return std::nullopt;
      // The real dialog, filled in as a user would.
      PlatformLoginVerificationDialog dialog(challenge);
      // Not every challenge offers a choice of questions, hence the null check; index 1 picks the
      // second. The dialog is never run modally, so nothing blocks.
      if (auto* questions = dialog.findChild<QComboBox*>()) questions->setCurrentIndex(1);
      dialog.findChild<QLineEdit*>()->setText(QStringLiteral("小明"));
      dialog.accept_if_valid();
      return dialog.values();
    };
    deps.dialogs = dialogs;
    deps.real_execution = real;
    deps.platform_sources = sources;
    platform_accepts_login();
    fake.设置应答("/api/user/money",
                  {{"code", 0}, {"data", {{"money", "1,234.5"}, {"usdt_money", "2.25"}}}});
    fake.设置应答("/api/app/base", Json::parse(R"({"code": 0, "data": {"tokens":
        {"15": "CNY", "16": "USDT"}}})"));
  }

  void TearDown() override {
    // The page goes first so it starts no more work; then pool tasks and engine threads must end,
    // since they may still use members destroyed after this. Deleting null is harmless when a test
    // already removed its page.
    delete page;
    page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.运行数() == 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }

  void platform_accepts_login() {
    fake.设置应答("/api/public/login",
                  {{"code", 0}, {"msg", "登录成功"}, {"data", {{"token", "tok-0123456789"}}}});
    fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
  }

  // Changes to deps belong before this call. The spy is attached after creation, so statuses()
  // lacks anything emitted during construction. Delete the old page before calling again, as page
  // is simply overwritten.
  SmartBettingModule& make() {
    page = BaseModule::create<SmartBettingModule>(deps);
    spy = std::make_unique<QSignalSpy>(page, &BaseModule::status_changed);
    return *page;
  }
  SmartBettingPlatformPanel& panel() { return *page->platform_panel(); }
  SmartBettingPlatformConcern& session() {
    return dynamic_cast<SmartBettingPlatformConcern&>(page->平台会话());
  }
  SmartBettingPlatformLogin& login() { return session().登录部分(); }
  SmartBettingPlatformLineChoice& lines() { return session().线路部分(); }
  SmartBettingPlatformRefresh& refresh() { return session().刷新部分(); }
  void choose_platform(const QString& id) {
    QComboBox* combo = panel().platform_combo();
    // An id not in the list gives -1, which clears the selection.
    combo->setCurrentIndex(combo->findData(id));
  }
  void type_login(const QString& account = QStringLiteral("player01"),
                  const QString& password = QStringLiteral("pw-Secret-77")) {
    panel().account_input()->setText(account);
    panel().password_input()->setText(password);
    // The click only starts the login; callers wait for logged_in_page and then wait_idle.
    panel().login_button()->click();
  }
  bool logged_in_page() { return panel().stack()->currentIndex() == 1; }
  void wait_idle() {
    // A timeout here fails the test but returns only from this helper, so the caller's next lines
    // still run.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return !login().登录进行中() && !lines().测速进行中() && refresh().只读刷新数() == 0;
        },
        20000));
  }
  bool any_status(const std::function<bool(const QString&)>& test) const {
    const QStringList all = statuses();
    return std::any_of(all.begin(), all.end(), test);
  }
  QStringList statuses() const {
    QStringList out;
    for (const auto& args : *spy) out << args.at(0).toString();
    return out;
  }
  std::vector<投注平台仿真::收到的请求> requests_at(const std::string& path) const {
    std::vector<投注平台仿真::收到的请求> out;
    for (const auto& r : fake.请求记录()) {
      if (r.路径 == path) out.push_back(r);
    }
    return out;
  }
  // "l2" gives 2; text that is no number after the first character gives 0, the same as "l0".
  int line_index(const QString& id) const { return id.mid(1).toInt(); }

  // Reads now at each call, so a test moves this clock by assigning now.
  时钟::测试单调时钟 monotonic{[this] { return now; }};
  double now = 5000.0;
  QTemporaryDir dir;
  投注平台仿真 fake;
  // Declared before the adapters that point to it, so it is destroyed after them.
  PlatformSessionManager sessions;
  PlatformRequestScheduler scheduler;
  SmartBettingPlatformTaskPool pool{4};
  std::unique_ptr<BlueprintPlatformAdapter> blueprint;
  std::unique_ptr<HuizhongPlatformAdapter> huizhong;
  bool adapters_missing = false;
  bool answer_challenge = true;
  int challenges = 0;
  // Needs dir, which must therefore stay declared above it.
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
  std::shared_ptr<RealExecution> real = std::make_shared<RealExecution>();
  SmartBettingModule* page = nullptr;
  std::unique_ptr<QSignalSpy> spy;
};

}  // namespace 智能投注平台会话夹具
