/*
 * Runs the login part of the betting page against a simulated platform: the tests fill in the
 * panel, wait on the event loop, then compare the session, the labels, the status messages and the
 * requests the platform received. A login runs in the background, so each test waits for it to end
 * before checking. Several tests change the world midway, with another platform chosen, an adapter
 * gone or a second page on the same session store, to show which results still count. The
 * fingerprint key and the settings are real files in the test's own directory.
 */
#include "界面模块/智能投注/智能投注平台会话夹具.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace 智能投注平台登录_test {

using 智能投注平台会话夹具::Hold;
using 智能投注平台会话夹具::Json;
using 智能投注平台会话夹具::PlatformSessionPage;

// A key file that holds no key is never replaced: the run fingerprints in
// the older form, every stored record still counts as the login's, and the
// page says so once.
TEST_F(PlatformSessionPage, 无法读取的指纹密钥文件保留原样且记录仍然匹配) {
  const QString key_file = dir.filePath(QStringLiteral("fingerprint.key"));
  {
    // The inner scope closes the file, so its bytes are on disk before the page is made and reads
    // it.
    QFile file(key_file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("damaged\n");
  }
  // Read back from disk instead of assumed, so the final comparison is between two reads of the
  // same file.
  const QByteArray before = [&] {
    QFile file(key_file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  make();
  choose_platform(QStringLiteral("blueprint"));
  // Logging in twice is what gives the single notice at the end its meaning: a notice sent per
  // login would count two.
  for (int login = 0; login < 2; ++login) {
    type_login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
    wait_idle();
    const SmartBettingPlatformSnapshot snapshot = session().当前快照();
    EXPECT_TRUE(snapshot.fingerprint_key_unreadable);
    // Without a readable key the fingerprint falls back to the older form, which depends on the
    // account name and not on the file.
    EXPECT_EQ(snapshot.account_fingerprint, legacy_account_fingerprint("player01"));
    // A record fingerprinted with the key the file held is still this login's.
    BettingExecutionLedgerRecord keyed;
    keyed.account_fingerprint = QStringLiteral("0123456789abcdef");
    // The two calls differ only in the last argument. The record's fingerprint equals neither form
    // of the login's, so it is accepted solely because the key is unreadable.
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
  EXPECT_EQ(statuses().count(SmartBettingPlatformLogin::账号指纹密钥不可读提示), 1);
}

#ifndef _WIN32
// The key file is read off the GUI thread: a key file that answers only
// when written to (a pipe) keeps the login waiting, never the page. The
// writer hands the page an event first and writes only once the page ran
// it (or gives up, so a page that blocks is a failure, not a hang).
TEST_F(PlatformSessionPage, 指纹密钥在后台读取页面不等待) {
  const QString key_file = dir.filePath(QStringLiteral("fingerprint.key"));
  const QByteArray path = QFile::encodeName(key_file);
  // The pipe has to exist before the page is made, since it takes the place of the key file.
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
    // Still no descriptor here means stop was set before a reader ever opened the pipe, so there
    // is nothing to write.
    if (fd < 0) return;
    // Queued to the application's thread, so it runs only if that thread's event loop is turning
    // while the key read is still waiting.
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
      // The predicate also covers the page having run before the wait began. After 60 s without it
      // the result is false and the writer goes on.
      page_ran_while_reading =
          changed.wait_for(lock, std::chrono::seconds(60), [&] { return page_ran; });
    }
    const char damaged[] = "damaged\n";
    // One byte less than the array, to leave out the terminating zero.
    EXPECT_EQ(::write(fd, damaged, sizeof damaged - 1), ssize_t(sizeof damaged - 1));
    ::close(fd);
  });
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  const bool logged = QTest::qWaitFor([&] { return logged_in_page(); }, 60000);
  // Stop and join come before the assertion. A failed ASSERT returns from the test, and destroying
  // a thread that is still joinable ends the whole program. Stop also frees a writer that never
  // found a reader.
  stop = true;
  writer.join();
  ASSERT_TRUE(logged);
  wait_idle();
  // Read without the lock because the writer has been joined.
  EXPECT_TRUE(page_ran_while_reading) << "the page waited on the key file";
  // The pipe held no key: kept, the older form, said once.
  const SmartBettingPlatformSnapshot snapshot = session().当前快照();
  EXPECT_TRUE(snapshot.fingerprint_key_unreadable);
  EXPECT_EQ(snapshot.account_fingerprint, legacy_account_fingerprint("player01"));
  // The file type is checked instead of the content: a replacement would have left a regular file
  // in place of the pipe.
  struct stat kept {};
  ASSERT_EQ(::stat(path.constData(), &kept), 0);
  EXPECT_TRUE(S_ISFIFO(kept.st_mode)) << "the key file was replaced";
  EXPECT_EQ(statuses().count(SmartBettingPlatformLogin::账号指纹密钥不可读提示), 1);
}
#endif

// A login that is challenged goes out twice: once plain, then again with the dialog's answer in
// the valid field.
TEST_F(PlatformSessionPage, 异地验证经对话框回答后登录成功) {
  // The reply depends only on the request body. The first request has no matching answer and gets
  // code 1001 with the question; the second one carries it and gets a token.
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
  // The second request repeats the password, so it is a complete login on its own.
  EXPECT_EQ(Json::parse(logins[1].正文)["password"], "pw-Secret-77");
}

TEST_F(PlatformSessionPage, 取消验证和无输入项的验证都不建立登录) {
  fake.设置应答("/api/public/login", {{"code", 1001}, {"msg", "异地登录，请回答密保问题"}});
  // Makes the fixture's dialog come back cancelled.
  answer_challenge = false;
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  // Waits for the login to end, not for the logged-in page, which never comes here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !login().登录进行中(); }, 20000));
  EXPECT_EQ(challenges, 1);
  EXPECT_FALSE(session().已登录());
  EXPECT_TRUE(statuses().contains(QStringLiteral("已取消平台登录验证，未发送二次验证信息。")));
  EXPECT_TRUE(panel().login_button()->isEnabled());
  // Only the first request was sent; cancelling sends nothing more.
  EXPECT_EQ(requests_at("/api/public/login").size(), 1u);
}

TEST_F(PlatformSessionPage, 登录期间换平台的旧结果被丢弃) {
  // Shared with the handler, so the hold lives as long as either of them needs it.
  auto hold = std::make_shared<Hold>();
  fake.设置处理器("/api/public/login", [hold](const 投注平台仿真::收到的请求&) {
    hold->wait();
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"token", "tok-0123456789"}}}}, {}};
  });
  make();
  choose_platform(QStringLiteral("blueprint"));
  // The line is looked up by its id, because the list also holds an entry for automatic choice.
  panel().line_combo()->setCurrentIndex(panel().line_combo()->findData(QStringLiteral("l0")));
  type_login();
  // The request has reached the platform and is held there, so the change of platform surely falls
  // within the login.
  ASSERT_TRUE(QTest::qWaitFor([&] { return hold->has_arrived(); }, 20000));
  EXPECT_EQ(panel().login_button()->text(), QStringLiteral("正在登录…"));
  choose_platform(QStringLiteral("huizhong"));  // the generation moves on
  hold->release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !login().登录进行中(); }, 20000));
  // The platform did answer with a token, yet the result belongs to an older generation and sets
  // up no session.
  EXPECT_FALSE(session().已登录());
  EXPECT_FALSE(logged_in_page());
  EXPECT_TRUE(statuses().contains(SmartBettingPlatformLogin::登录结果过期提示));
  // A dropped result must still end the login state, or the user could not try again.
  EXPECT_TRUE(panel().login_button()->isEnabled());
}

TEST_F(PlatformSessionPage, 表单与读取的错误输入) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  // Blanks alone count as no account. The account is checked before the password, and both before
  // anything is sent.
  type_login(QStringLiteral("   "));
  EXPECT_EQ(panel().login_feedback_label()->text(), QStringLiteral("请输入平台账号后再登录。"));
  type_login(QStringLiteral("player01"), QString());
  EXPECT_EQ(panel().login_feedback_label()->text(), QStringLiteral("请输入平台密码后再登录。"));
  EXPECT_FALSE(login().登录进行中());
  EXPECT_TRUE(requests_at("/api/public/login").empty());

  // A challenge without inputs is a failed login, never a dialog.
  fake.设置应答("/api/public/login", {{"code", 1001}, {"msg", "登录成功"}});
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !login().登录进行中(); }, 20000));
  EXPECT_EQ(challenges, 0);
  EXPECT_FALSE(session().已登录());

  // Logged in, the adapter goes missing: the balance reads "读取失败".
  platform_accepts_login();
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  // Set only after the login, which itself needs the adapter.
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
  // Both rows carry the same reason, so either one explains the missing issue.
  EXPECT_EQ(panel().deadline_label()->toolTip(), panel().issue_label()->toolTip());
}

TEST_F(PlatformSessionPage, 记住账号只存平台线路和账号名) {
  make();
  choose_platform(QStringLiteral("huizhong"));
  panel().remember_account_box()->setChecked(true);
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  {
    // Opened in its own scope so that this reader is gone before the file is read as raw bytes.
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
  // Searching the raw bytes finds the password or token under whatever key it might have been
  // written.
  EXPECT_FALSE(stored.contains("pw-Secret-77"));
  EXPECT_FALSE(stored.contains("tok-0123456789"));
  // Huizhong shows its pricing choice.
  EXPECT_TRUE(panel().pricing_currency_combo()->isVisibleTo(&panel()));

  panel().logout_button()->click();
  // Remembered: the account stays, the password never does.
  EXPECT_EQ(panel().account_input()->text(), QStringLiteral("player01"));
  EXPECT_TRUE(panel().password_input()->text().isEmpty());
  // The next page must start from the settings file alone, so the old one is destroyed first and
  // the pointer cleared.
  delete page;
  page = nullptr;

  make();
  EXPECT_EQ(session().选中平台(), QStringLiteral("huizhong"));
  EXPECT_EQ(panel().account_input()->text(), QStringLiteral("player01"));
  EXPECT_TRUE(panel().remember_account_box()->isChecked());
  // Unticking takes effect at once, without a login or logout: the flag turns false and the
  // account name is removed.
  panel().remember_account_box()->setChecked(false);
  QSettings ini(deps.settings_file, QSettings::IniFormat);
  EXPECT_FALSE(ini.value(QStringLiteral("platform_login_remember_account")).toBool());
  EXPECT_FALSE(ini.contains(QStringLiteral("platform_login_last_account")));
}

// Pages logged in to one platform share its session in the store, and a count of users decides
// when it ends: 2 after both logins, 1 after a logout, 0 after the other page is deleted.
TEST_F(PlatformSessionPage, 两个页签登录同一平台时退出一个不结束另一个的会话) {
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  SmartBettingModule* first = page;
  // Clearing the pointer leaves the first page alive and lets the fixture's helpers act on the
  // second. The test now has to delete the first itself.
  page = nullptr;
  make();
  choose_platform(QStringLiteral("blueprint"));
  type_login();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged_in_page(); }, 20000));
  wait_idle();
  EXPECT_EQ(SmartBettingPlatformLogin::会话引用数(&sessions, QStringLiteral("blueprint")), 2);
  panel().logout_button()->click();
  EXPECT_EQ(SmartBettingPlatformLogin::会话引用数(&sessions, QStringLiteral("blueprint")), 1);
  EXPECT_TRUE(sessions.find_authenticated_session("blueprint").authenticated);
  // Deleting a page that is still logged in gives up its share like a logout, and as the last user
  // it ends the session.
  delete first;
  EXPECT_EQ(SmartBettingPlatformLogin::会话引用数(&sessions, QStringLiteral("blueprint")), 0);
  EXPECT_FALSE(sessions.find_authenticated_session("blueprint").authenticated);
}

}  // namespace 智能投注平台登录_test
