#include "界面模块/智能投注/智能投注平台会话.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_engine_fixture.h"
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

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace 智能投注平台会话_test {

using Json = nlohmann::ordered_json;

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
};

// A login answer the fake holds until the test lets it go.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool arrived = false;
  bool released = false;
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
    sources->adapter = [this](const QString& id) -> PlatformAdapter* {
      if (adapters_missing) return nullptr;
      if (id == QStringLiteral("blueprint")) return blueprint.get();
      if (id == QStringLiteral("huizhong")) return huizhong.get();
      return nullptr;
    };
    sources->readiness = [this](const QString& id, const QString& line) {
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
      if (!answer_challenge) return std::nullopt;
      // The real dialog, filled in as a user would.
      PlatformLoginVerificationDialog dialog(challenge);
      if (auto* questions = dialog.findChild<QComboBox*>()) questions->setCurrentIndex(1);
      dialog.findChild<QLineEdit*>()->setText(QStringLiteral("小明"));
      dialog.accept_if_valid();
      return dialog.values();
    };
    deps.scheme_root = dir.filePath(QStringLiteral("schemes"));
    deps.strategy_root = dir.filePath(QStringLiteral("strategies"));
    deps.record_dir = dir.filePath(QStringLiteral("records"));
    deps.settings_file = dir.filePath(QStringLiteral("settings.ini"));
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

  SmartBettingModule& make() {
    page = BaseModule::create<SmartBettingModule>(deps);
    spy = std::make_unique<QSignalSpy>(page, &BaseModule::status_changed);
    return *page;
  }
  SmartBettingPlatformPanel& panel() { return *page->platform_panel(); }
  SmartBettingPlatformConcern& session() {
    return dynamic_cast<SmartBettingPlatformConcern&>(page->平台会话());
  }
  void choose_platform(const QString& id) {
    QComboBox* combo = panel().platform_combo();
    combo->setCurrentIndex(combo->findData(id));
  }
  void type_login(const QString& account = QStringLiteral("player01"),
                  const QString& password = QStringLiteral("pw-Secret-77")) {
    panel().account_input()->setText(account);
    panel().password_input()->setText(password);
    panel().login_button()->click();
  }
  bool logged_in_page() { return panel().stack()->currentIndex() == 1; }
  void wait_idle() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return !session().登录进行中() && !session().测速进行中() && session().只读刷新数() == 0;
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
  int line_index(const QString& id) const { return id.mid(1).toInt(); }

  时钟::测试单调时钟 monotonic{[this] { return now; }};
  double now = 5000.0;
  QTemporaryDir dir;
  投注平台仿真 fake;
  PlatformSessionManager sessions;
  PlatformRequestScheduler scheduler;
  SmartBettingPlatformTaskPool pool{4};
  std::unique_ptr<BlueprintPlatformAdapter> blueprint;
  std::unique_ptr<HuizhongPlatformAdapter> huizhong;
  bool adapters_missing = false;
  bool answer_challenge = true;
  int challenges = 0;
  SmartBettingPageDependencies deps;
  std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
  std::shared_ptr<RealExecution> real = std::make_shared<RealExecution>();
  SmartBettingModule* page = nullptr;
  std::unique_ptr<QSignalSpy> spy;
};

TEST_F(PlatformSessionPage, 自动优选登录显示账户页面退出后清除会话与密码) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  // 自动优选, Blueprint's own five lines (no address yet) and the three configured.
  EXPECT_EQ(panel().line_combo()->count(), 9);
  EXPECT_EQ(panel().line_combo()->itemText(1), QStringLiteral("蓝图线路 1（未配置）"));
  EXPECT_EQ(panel().line_combo()->itemText(6), QStringLiteral("线路0"));
  const quint64 before = session().运行代次();
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();

  const SmartBettingPlatformSnapshot snapshot = session().当前快照();
  EXPECT_TRUE(snapshot.logged_in);
  EXPECT_EQ(snapshot.platform_id, QStringLiteral("blueprint"));
  EXPECT_FALSE(snapshot.line_id.isEmpty());  // the line the platform layer chose
  EXPECT_EQ(panel().line_combo()->currentData().toString(), snapshot.line_id);
  EXPECT_EQ(snapshot.account_fingerprint.size(), 16);
  EXPECT_EQ(snapshot.masked_account, QStringLiteral("pl***01"));
  EXPECT_GT(snapshot.generation, before);
  EXPECT_TRUE(session().仍然有效(snapshot));
  // The password input is empty once the login stands; the form never held it elsewhere.
  EXPECT_TRUE(panel().password_input()->text().isEmpty());
  EXPECT_EQ(panel().account_name_label()->text(), QStringLiteral("player01"));
  EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("1234.500"));
  EXPECT_EQ(panel().currency_combo()->count(), 2);
  ASSERT_NE(session().账户摘要(), nullptr);
  EXPECT_FALSE(panel().pricing_currency_combo()->isVisibleTo(&panel()));
  EXPECT_TRUE(page->timer(SmartBettingTimer::账户余额)->isActive());
  EXPECT_TRUE(page->timer(SmartBettingTimer::线路测速)->isActive());
  const auto logins = requests_at("/api/public/login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(Json::parse(logins[0].正文)["username"], "player01");
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint").authenticated);
  EXPECT_EQ(SmartBettingPlatformConcern::会话引用数(&sessions, QStringLiteral("blueprint")), 1);

  // Privacy.
  panel().hide_account_button()->click();
  EXPECT_EQ(panel().account_name_label()->text(), QStringLiteral("******"));
  EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("******"));
  panel().hide_account_button()->click();
  EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("1234.500"));

  const quint64 logged = session().运行代次();
  panel().logout_button()->click();
  EXPECT_FALSE(logged_in_page());
  EXPECT_FALSE(session().已登录());
  EXPECT_GT(session().运行代次(), logged);
  EXPECT_FALSE(session().仍然有效(snapshot));
  EXPECT_FALSE(page->timer(SmartBettingTimer::账户余额)->isActive());
  EXPECT_FALSE(page->timer(SmartBettingTimer::线路测速)->isActive());
  EXPECT_EQ(panel().issue_label()->text(), QStringLiteral("未登录"));
  // The platform's login is gone from the session table; nothing remembered, so the form is empty.
  EXPECT_FALSE(sessions.find_authenticated_session("blueprint").authenticated);
  EXPECT_EQ(SmartBettingPlatformConcern::会话引用数(&sessions, QStringLiteral("blueprint")), 0);
  EXPECT_TRUE(panel().account_input()->text().isEmpty());
  EXPECT_TRUE(statuses().contains(QStringLiteral("已退出平台登录，自动余额刷新已停止。")));
}

// A key file that holds no key is never replaced: the run fingerprints in
// the older form, every stored record still counts as the login's, and the
// page says so once.
TEST_F(PlatformSessionPage, 无法读取的指纹密钥文件保留原样且记录仍然匹配) {
  const QString key_file = dir.filePath(QStringLiteral("fingerprint.key"));
  {
    QFile file(key_file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("damaged\n");
  }
  const QByteArray before = [&] {
    QFile file(key_file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  make();
  choose_platform(QStringLiteral("blueprint"));
  for (int login = 0; login < 2; ++login) {
    type_login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
    wait_idle();
    const SmartBettingPlatformSnapshot snapshot = session().当前快照();
    EXPECT_TRUE(snapshot.fingerprint_key_unreadable);
    EXPECT_EQ(snapshot.account_fingerprint, legacy_account_fingerprint("player01"));
    // A record fingerprinted with the key the file held is still this login's.
    BettingExecutionLedgerRecord keyed;
    keyed.account_fingerprint = QStringLiteral("0123456789abcdef");
    EXPECT_TRUE(record_of_account(keyed, snapshot.account_fingerprint,
                                  snapshot.legacy_account_fingerprint,
                                  snapshot.fingerprint_key_unreadable));
    EXPECT_FALSE(record_of_account(keyed, snapshot.account_fingerprint,
                                   snapshot.legacy_account_fingerprint, false));
    panel().logout_button()->click();
  }
  QFile file(key_file);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(statuses().count(SmartBettingPlatformConcern::账号指纹密钥不可读提示), 1);
}

#ifndef _WIN32
// The key file is read off the GUI thread: a key file that answers only
// when written to (a pipe) keeps the login waiting, never the page. The
// writer hands the page an event first and writes only once the page ran
// it (or gives up, so a page that blocks is a failure, not a hang).
TEST_F(PlatformSessionPage, 指纹密钥在后台读取页面不等待) {
  const QString key_file = dir.filePath(QStringLiteral("fingerprint.key"));
  const QByteArray path = QFile::encodeName(key_file);
  ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
  std::mutex mutex;
  std::condition_variable changed;
  bool page_ran = false;
  bool page_ran_while_reading = false;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    int fd = -1;
    // A writer opens without waiting only once the reader holds the pipe.
    while (!stop && (fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) < 0) {
      std::this_thread::yield();
    }
    if (fd < 0) return;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          std::lock_guard lock(mutex);
          page_ran = true;
          changed.notify_all();
        },
        Qt::QueuedConnection);
    {
      std::unique_lock lock(mutex);
      page_ran_while_reading =
          changed.wait_for(lock, std::chrono::seconds(60), [&] { return page_ran; });
    }
    const char damaged[] = "damaged\n";
    EXPECT_EQ(::write(fd, damaged, sizeof damaged - 1), ssize_t(sizeof damaged - 1));
    ::close(fd);
  });
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  const bool logged = QTest::qWaitFor([&] { return logged_in_page(); }, 60000);
  stop = true;
  writer.join();
  ASSERT_TRUE(logged);
  wait_idle();
  EXPECT_TRUE(page_ran_while_reading) << "the page waited on the key file";
  // The pipe held no key: kept, the older form, said once.
  const SmartBettingPlatformSnapshot snapshot = session().当前快照();
  EXPECT_TRUE(snapshot.fingerprint_key_unreadable);
  EXPECT_EQ(snapshot.account_fingerprint, legacy_account_fingerprint("player01"));
  struct stat kept {};
  ASSERT_EQ(::stat(path.constData(), &kept), 0);
  EXPECT_TRUE(S_ISFIFO(kept.st_mode)) << "the key file was replaced";
  EXPECT_EQ(statuses().count(SmartBettingPlatformConcern::账号指纹密钥不可读提示), 1);
}
#endif

// The account page shows the balance of the wallet the order debits, read
// by the order's own rule, for every wallet the user picks.
TEST_F(PlatformSessionPage, 账户页显示订单实际扣款钱包的余额) {
  const struct {
    const char* money;     // the balance answer's data
    const char* shown[2];  // CNY, then USDT picked
  } rows[] = {
      // Per wallet, as the platform names them.
      {R"({"money": "1,234.5", "usdt_money": "2.25"})", {"1234.500", "2.250"}},
      // One balance, no currency named: the account's own wallet's; the
      // other wallet's was not returned.
      {R"({"balance": "88"})", {"88.000", "未返回"}},
  };
  make();
  choose_platform(QStringLiteral("blueprint"));
  for (const auto& row : rows) {
    fake.设置应答("/api/user/money", {{"code", 0}, {"data", Json::parse(row.money)}});
    type_login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
    wait_idle();
    ASSERT_EQ(panel().currency_combo()->count(), 2) << row.money;
    for (int pick = 0; pick < 2; ++pick) {
      panel().currency_combo()->setCurrentIndex(pick);
      const PlatformWalletContext debited = debit_wallet_of(session());
      EXPECT_EQ(panel().account_balance_label()->text(),
                debited.amount ? 金额文本(*debited.amount) : debited.balance)
          << row.money << " " << pick;
      EXPECT_EQ(panel().account_balance_label()->text(), QString::fromUtf8(row.shown[pick]))
          << row.money << " " << pick;
    }
    panel().logout_button()->click();
  }
}

TEST_F(PlatformSessionPage, 异地验证经对话框回答后登录成功) {
  fake.设置处理器("/api/public/login", [](const 投注平台仿真::收到的请求& request) {
    const auto body = Json::parse(request.正文);
    if (body.value("valid", "") == "2##小明") {
      return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"token", "tok-after-answer"}}}}, {}};
    }
    return 投注平台仿真::应答{200, {{"code", 1001}, {"msg", "异地登录，请回答密保问题"}}, {}};
  });
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  EXPECT_EQ(challenges, 1);
  const auto logins = requests_at("/api/public/login");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(Json::parse(logins[1].正文)["valid"], "2##小明");
  EXPECT_EQ(Json::parse(logins[1].正文)["password"], "pw-Secret-77");
}

TEST_F(PlatformSessionPage, 取消验证和无输入项的验证都不建立登录) {
  fake.设置应答("/api/public/login", {{"code", 1001}, {"msg", "异地登录，请回答密保问题"}});
  answer_challenge = false;
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session().登录进行中(); }, 20000));
  EXPECT_EQ(challenges, 1);
  EXPECT_FALSE(session().已登录());
  EXPECT_TRUE(statuses().contains(QStringLiteral("已取消平台登录验证，未发送二次验证信息。")));
  EXPECT_TRUE(panel().login_button()->isEnabled());
  EXPECT_EQ(requests_at("/api/public/login").size(), 1u);
}

TEST_F(PlatformSessionPage, 登录期间换平台的旧结果被丢弃) {
  auto hold = std::make_shared<Hold>();
  fake.设置处理器("/api/public/login", [hold](const 投注平台仿真::收到的请求&) {
    hold->wait();
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"token", "tok-0123456789"}}}}, {}};
  });
  make();
  choose_platform(QStringLiteral("blueprint"));
  panel().line_combo()->setCurrentIndex(panel().line_combo()->findData(QStringLiteral("l0")));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return hold->has_arrived(); }, 20000));
  EXPECT_EQ(panel().login_button()->text(), QStringLiteral("正在登录…"));
  choose_platform(QStringLiteral("huizhong"));  // the generation moves on
  hold->release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session().登录进行中(); }, 20000));
  EXPECT_FALSE(session().已登录());
  EXPECT_FALSE(logged_in_page());
  EXPECT_TRUE(statuses().contains(SmartBettingPlatformConcern::登录结果过期提示));
  EXPECT_TRUE(panel().login_button()->isEnabled());
}

// A fresh install: Blueprint's own lines stand named but not configured,
// the page says which file holds the addresses and where, and its button
// shows that folder.
TEST_F(PlatformSessionPage, 没有线路地址时说明线路文件并可打开其文件夹) {
  QFile::remove(platform_line_config_path());
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  blueprint = std::make_unique<BlueprintPlatformAdapter>(dependencies);
  auto sources = std::make_shared<SmartBettingPlatformSources>(*deps.platform_sources);
  QStringList opened;
  sources->open_folder = [&opened](const QString& folder) { opened << folder; };
  deps.platform_sources = sources;
  make();
  choose_platform(QStringLiteral("blueprint"));
  QComboBox* lines = panel().line_combo();
  QStringList names;
  for (int i = 1; i < lines->count(); ++i) names << lines->itemText(i);
  EXPECT_EQ(names,
            (QStringList{"蓝图线路 1（未配置）", "蓝图线路 2（未配置）", "蓝图线路 3（未配置）",
                         "蓝图线路 4（未配置）", "蓝图主入口（未配置）"}));
  const QString folder = platform_line_config_folder(platform_line_config_path());
  const QString feedback = panel().login_feedback_label()->text();
  EXPECT_TRUE(feedback.contains(QStringLiteral("智能投注方案策略/平台线路.json")))
      << feedback.toStdString();
  EXPECT_TRUE(feedback.contains(folder)) << feedback.toStdString();
  ASSERT_TRUE(panel().line_config_button()->isVisibleTo(&panel()));
  panel().line_config_button()->click();
  EXPECT_EQ(opened, QStringList{folder});
  EXPECT_TRUE(QDir(folder).exists());

  // A login says the same and sends nothing.
  type_login();
  EXPECT_TRUE(panel().login_feedback_label()->text().contains(
      QStringLiteral("智能投注方案策略/平台线路.json")));
  EXPECT_TRUE(requests_at("/api/public/login").empty());

  // A platform whose lines have addresses hides the button again.
  choose_platform(QStringLiteral("huizhong"));
  EXPECT_FALSE(panel().line_config_button()->isVisibleTo(&panel()));
}

// A balance answer that does not read (an HTML page, a JSON text that is no
// object) shows "读取失败", never a logged-in word in its place.
TEST_F(PlatformSessionPage, 读不出的余额应答显示读取失败) {
  struct Case {
    const char* name;
    std::function<void(投注平台仿真&)> answer;
  };
  const Case cases[] = {
      {"html page",
       [](投注平台仿真& f) {
         f.设置路径故障("/api/user/money", 投注平台仿真::路径故障::HTML页面);
       }},
      {"json text", [](投注平台仿真& f) { f.设置应答("/api/user/money", Json("<html>")); }},
      {"no data", [](投注平台仿真& f) { f.设置应答("/api/user/money", Json::object()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.设置路径故障("/api/user/money", 投注平台仿真::路径故障::无);
    c.answer(fake);
    make();
    choose_platform(QStringLiteral("blueprint"));
    type_login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
    wait_idle();
    EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("读取失败"));
    panel().logout_button()->click();
    delete page;
    page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.运行数() == 0; }, 20000));
  }
}

TEST_F(PlatformSessionPage, 表单与读取的错误输入) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login(QStringLiteral("   "));
  EXPECT_EQ(panel().login_feedback_label()->text(), QStringLiteral("请输入平台账号后再登录。"));
  type_login(QStringLiteral("player01"), QString());
  EXPECT_EQ(panel().login_feedback_label()->text(), QStringLiteral("请输入平台密码后再登录。"));
  EXPECT_FALSE(session().登录进行中());
  EXPECT_TRUE(requests_at("/api/public/login").empty());

  // A challenge without inputs is a failed login, never a dialog.
  fake.设置应答("/api/public/login", {{"code", 1001}, {"msg", "登录成功"}});
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session().登录进行中(); }, 20000));
  EXPECT_EQ(challenges, 0);
  EXPECT_FALSE(session().已登录());

  // Logged in, the adapter goes missing: the balance reads "读取失败".
  platform_accepts_login();
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  adapters_missing = true;
  panel().account_balance_refresh_button()->click();
  wait_idle();
  EXPECT_EQ(panel().account_balance_label()->text(), QStringLiteral("读取失败"));
  EXPECT_TRUE(statuses().contains(QStringLiteral("当前平台适配器不存在，无法刷新账号余额。")));
  // The issue rows are the issue clock's to write: it says why.
  EXPECT_EQ(panel().issue_label()->text(), QStringLiteral("读取失败"));
  EXPECT_EQ(panel().issue_label()->toolTip(),
            QStringLiteral("当前平台适配器不存在，不能读取期号。"));
  EXPECT_EQ(panel().deadline_label()->text(), QStringLiteral("--"));
  EXPECT_EQ(panel().deadline_label()->toolTip(), panel().issue_label()->toolTip());
}

TEST_F(PlatformSessionPage, 开奖脉冲定时器只由脉冲启停) {
  make();
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  QTimer* pulse = page->timer(SmartBettingTimer::开奖脉冲);
  choose_platform(QStringLiteral("blueprint"));
  EXPECT_FALSE(pulse->isActive());
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  EXPECT_TRUE(pulse->isActive());
  // A generation move stops it; the next synchronisation starts it again.
  session().推进运行代次();
  EXPECT_FALSE(pulse->isActive());
  session().同步开奖脉冲(false, QStringLiteral("tab_active"));
  EXPECT_TRUE(pulse->isActive());
  panel().logout_button()->click();
  EXPECT_FALSE(pulse->isActive());
  EXPECT_EQ(panel().issue_label()->text(), QStringLiteral("未登录"));
  EXPECT_EQ(panel().issue_label()->toolTip(), QStringLiteral("登录平台后读取当前期号。"));
  EXPECT_EQ(panel().deadline_label()->text(), QStringLiteral("--"));
}

TEST_F(PlatformSessionPage, 真实运行时自动切换看倒计时后的剩余秒数) {
  fake.设置应答(
      "/api/game/open_time",
      {{"code", 0}, {"data", {{"id", 203}, {"bet_no", "202612170721"}, {"remain_seconds", 100}}}});
  make();
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  SmartBettingPlatformLive* live = page->platform_live();
  ASSERT_TRUE(QTest::qWaitFor([&] { return live->期号().缓存快照().has_value(); }, 20000));
  // No fresh read from here on: only the countdown moves the issue.
  page->timer(SmartBettingTimer::开奖脉冲)->stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !live->脉冲().进行中(); }, 20000));

  // A run going, taken for a real one.
  real->real_run = true;
  std::optional<bool> started;
  page->引擎().启动(
      page,
      [](BettingEngine& engine) {
        auto scheme = std::make_shared<betting_scheme::BettingScheme>(
            betting_engine_fixture::fixed_scheme(QStringLiteral("s1")));
        scheme->lottery_code = QStringLiteral("trx_ffc");
        return engine.start({scheme}, QStringLiteral("trx_ffc"), true,
                            [](const QString&, int) { return BettingEngine::DrawRows{}; });
      },
      [&](bool ok) { started = ok; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
  ASSERT_TRUE(*started);
  EXPECT_TRUE(session().自动切换安全());  // 100 s left

  // 95 s later the countdown says 5 s, though the last full read said 100.
  now += 95.0;
  live->期号().倒计时一秒();
  ASSERT_EQ(live->期号().缓存快照()->remain_seconds, 5);
  EXPECT_EQ(session().缓存期号()->remain_seconds, 100);
  EXPECT_FALSE(session().自动切换安全());
  page->引擎().停止(QStringLiteral("测试结束"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->引擎().运行中(); }, 20000));
}

TEST_F(PlatformSessionPage, 两次一致的测速且安全时才自动切换线路) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  const QString first = session().登录线路();
  // The logged-in line stops answering, and so does one of the others: one
  // candidate is left, whatever the probes' timing.
  const int spare = (line_index(first) + 2) % 3;
  fake.设置线路模式(line_index(first), 投注平台仿真::线路模式::断线);
  fake.设置线路模式(spare, 投注平台仿真::线路模式::断线);

  session().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), first);  // one sample moves nothing
  EXPECT_EQ(session().候选连续次数(), 1);
  const QString candidate = session().自动切换候选();
  EXPECT_EQ(candidate, QStringLiteral("l%1").arg((line_index(first) + 1) % 3));

  // A submit in flight: the next sample counts but nothing moves.
  real->submitting = true;
  session().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), first);
  EXPECT_EQ(session().候选连续次数(), 2);
  EXPECT_TRUE(requests_at("/api/user/money").size() >= 1u);

  real->submitting = false;
  const quint64 generation = session().运行代次();
  session().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), candidate);
  EXPECT_EQ(panel().line_combo()->currentData().toString(), candidate);
  EXPECT_GT(session().运行代次(), generation);
  EXPECT_EQ(session().候选连续次数(), 0);
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint", candidate).authenticated);
  EXPECT_TRUE(any_status(
      [](const QString& s) { return s.startsWith(QStringLiteral("已安全切换到最优线路：")); }));

  // Within 180 s of that move no other automatic move is tried.
  fake.设置线路模式(line_index(candidate), 投注平台仿真::线路模式::断线);
  fake.设置线路模式(line_index(first), 投注平台仿真::线路模式::正常);
  for (int i = 0; i < 3; ++i) {
    session().开始线路测速(SmartBettingLineReason::周期);
    wait_idle();
  }
  EXPECT_EQ(session().登录线路(), candidate);
  now += 181.0;
  session().开始线路测速(SmartBettingLineReason::周期);
  wait_idle();
  EXPECT_EQ(session().登录线路(), first);
}

TEST_F(PlatformSessionPage, 记住账号只存平台线路和账号名) {
  make();
  choose_platform(QStringLiteral("huizhong"));
  panel().remember_account_box()->setChecked(true);
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  {
    QSettings ini(deps.settings_file, QSettings::IniFormat);
    EXPECT_TRUE(ini.value(QStringLiteral("platform_login_remember_account")).toBool());
    EXPECT_EQ(ini.value(QStringLiteral("platform_login_last_platform")).toString(), "huizhong");
    EXPECT_EQ(ini.value(QStringLiteral("platform_login_last_line")).toString(),
              session().登录线路());
    EXPECT_EQ(ini.value(QStringLiteral("platform_login_last_account")).toString(), "player01");
  }
  QFile file(deps.settings_file);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray stored = file.readAll();
  EXPECT_FALSE(stored.contains("pw-Secret-77"));
  EXPECT_FALSE(stored.contains("tok-0123456789"));
  // Huizhong shows its pricing choice.
  EXPECT_TRUE(panel().pricing_currency_combo()->isVisibleTo(&panel()));

  panel().logout_button()->click();
  // Remembered: the account stays, the password never does.
  EXPECT_EQ(panel().account_input()->text(), QStringLiteral("player01"));
  EXPECT_TRUE(panel().password_input()->text().isEmpty());
  delete page;
  page = nullptr;

  make();
  EXPECT_EQ(session().选中平台(), QStringLiteral("huizhong"));
  EXPECT_EQ(panel().account_input()->text(), QStringLiteral("player01"));
  EXPECT_TRUE(panel().remember_account_box()->isChecked());
  panel().remember_account_box()->setChecked(false);
  QSettings ini(deps.settings_file, QSettings::IniFormat);
  EXPECT_FALSE(ini.value(QStringLiteral("platform_login_remember_account")).toBool());
  EXPECT_FALSE(ini.contains(QStringLiteral("platform_login_last_account")));
}

TEST_F(PlatformSessionPage, 两个页签登录同一平台时退出一个不结束另一个的会话) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  SmartBettingModule* first = page;
  page = nullptr;
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  EXPECT_EQ(SmartBettingPlatformConcern::会话引用数(&sessions, QStringLiteral("blueprint")), 2);
  panel().logout_button()->click();
  EXPECT_EQ(SmartBettingPlatformConcern::会话引用数(&sessions, QStringLiteral("blueprint")), 1);
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint").authenticated);
  delete first;
  EXPECT_EQ(SmartBettingPlatformConcern::会话引用数(&sessions, QStringLiteral("blueprint")), 0);
  EXPECT_FALSE(sessions.find_authenticated_session("blueprint").authenticated);
}

TEST_F(PlatformSessionPage, 选择平台时测速并预选最快线路没有可用线路时保持原线路) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  fake.设置线路模式(0, 投注平台仿真::线路模式::断线);
  fake.设置线路模式(2, 投注平台仿真::线路模式::断线);
  QComboBox* platforms = panel().platform_combo();
  Q_EMIT platforms->activated(platforms->currentIndex());
  EXPECT_FALSE(panel().best_line_button()->isEnabled());
  wait_idle();
  EXPECT_TRUE(panel().best_line_button()->isEnabled());
  EXPECT_EQ(panel().line_combo()->currentData().toString(), QStringLiteral("l1"));
  EXPECT_TRUE(
      panel().line_combo()->toolTip().startsWith(QStringLiteral("当前线路：线路1，延迟约 ")));
  EXPECT_TRUE(any_status([](const QString& s) {
    return s.startsWith(QStringLiteral("已测速并选择最优线路：线路1")) &&
           s.endsWith(QStringLiteral("；2 条线路暂不可达。"));
  }));
  EXPECT_FALSE(session().线路由用户固定());

  fake.设置线路模式(1, 投注平台仿真::线路模式::断线);
  panel().best_line_button()->click();
  wait_idle();
  EXPECT_TRUE(statuses().contains(
      QStringLiteral("当前网络没有检测到可用线路，已保持原线路，请稍后重试。")));
  EXPECT_EQ(panel().line_combo()->currentIndex(), 0);  // 自动优选
}

TEST_F(PlatformSessionPage, 合并余额刷新与测速中的故障切换请求) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  const std::size_t reads = requests_at("/api/user/money").size();
  EXPECT_TRUE(session().安排余额刷新(QStringLiteral("真实订单提交完成")));
  EXPECT_TRUE(session().安排余额刷新(QStringLiteral("平台订单结算完成")));
  QTimer* merged = page->timer(SmartBettingTimer::余额事件);
  EXPECT_TRUE(merged->isActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !merged->isActive(); }, 20000));
  wait_idle();
  EXPECT_EQ(requests_at("/api/user/money").size(), reads + 1);  // one read for both

  // A merged refresh scheduled before a new generation is dropped.
  EXPECT_TRUE(session().安排余额刷新(QStringLiteral("真实订单提交完成")));
  session().推进运行代次();
  EXPECT_FALSE(merged->isActive());

  // A failover asked while a measurement runs waits for it and then runs once.
  int answers = 0;
  session().开始线路测速(SmartBettingLineReason::手动);
  ASSERT_TRUE(session().测速进行中());
  session().请求线路故障切换([&](bool) { ++answers; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 20000));
  wait_idle();
  EXPECT_EQ(answers, 1);
}

}  // namespace 智能投注平台会话_test
