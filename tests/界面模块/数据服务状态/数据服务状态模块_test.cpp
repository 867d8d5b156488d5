/*
 * Runs the data service status page over a temporary SQLite file and checks what it shows after
 * its background check reports back. Tests create the page, pump the event loop until a signal, a
 * stored state or a label text arrives, then read the widgets by object name. The fixture tests
 * share one database and one download service, and may hand the page a ready checker; the others
 * let the page find its settings in environment variables, which are therefore set before it is
 * created. Pages are shut down with cleanup() before they are deleted, including one whose check
 * is still waiting for the server.
 */
#include "界面模块/数据服务状态/数据服务状态模块.h"
#include "网络数据平台/开奖同步审计库.h"

#include "fakes/fake_central_service.h"
#include "fakes/scripted_draw_source.h"
#include "support/test_runtime.h"
#include "ui_wait.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A missing label reads as an empty string, so a wait on its text runs into its timeout and a
// comparison fails, instead of the test crashing on a null pointer.
QString label_text(QWidget* page, const char* name) {
  auto* label = page->findChild<QLabel*>(QString::fromUtf8(name));
  return label != nullptr ? label->text() : QString();
}

// GoogleTest builds a new fixture object for each test, so the database and service are made anew
// in SetUp. The tests that expect placeholder rows depend on starting without stored records.
class 状态页 : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<数据库管理器>(std::nullopt,
                                        test_runtime::fresh_dir("status-page") + "/d.sqlite3");
    db->确保数据库已初始化();
    service = std::make_shared<开奖数据下载服务>(db, std::make_shared<脚本来源>());
  }
  // The page has no parent, so the caller owns the raw pointer: tests put it in a unique_ptr or
  // delete it themselves. The service is shared, not handed over.
  DataServiceStatusModule* make(std::shared_ptr<const 中央数据服务状态检查器> checker) {
    return BaseModule::create<DataServiceStatusModule>(nullptr, std::move(checker), service);
  }
  std::shared_ptr<数据库管理器> db;
  std::shared_ptr<开奖数据下载服务> service;
};

TEST_F(状态页, 未启用时显示本地表格与提示) {
  auto checker = std::make_shared<const 中央数据服务状态检查器>(用户数据服务配置{});
  std::unique_ptr<DataServiceStatusModule> page(make(checker));
  // Attached before any events are processed. The first refresh starts from the event loop, so its
  // signal can't slip past the spy.
  QSignalSpy updated(page.get(), &BaseModule::data_updated);
  ASSERT_TRUE(wait_until([&] { return updated.count() == 1; }));
  EXPECT_EQ(updated.at(0).at(0).value<页面数据更新>().服务状态, QStringLiteral("未启用"));
  EXPECT_EQ(updated.at(0).at(0).value<页面数据更新>().模块, QStringLiteral("数据服务状态"));
  auto* badge = page->findChild<QLabel*>("stateBadge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text(), QStringLiteral("服务：未启用"));
  EXPECT_TRUE(badge->styleSheet().contains(主题配置::警告色));
  QStringList metrics;
  for (auto* value : page->findChildren<QLabel*>("metricValue")) {
    metrics << value->text();
  }
  // The first two values and the last are compared, which leaves the cards between them free to
  // change.
  EXPECT_EQ(metrics.mid(0, 2), (QStringList{"不可连接", "-"}));
  EXPECT_EQ(metrics.last(), QStringLiteral("不展示地址和密钥"));
  EXPECT_EQ(label_text(page.get(), "userHint"),
            QStringLiteral("当前版本尚未内置官方中央数据服务地址，自动下载暂不可用。"));
  auto* sync = page->findChild<QTableWidget*>("syncTable");
  ASSERT_NE(sync, nullptr);
  // An empty table still has one row, which carries the hint in its first cell.
  EXPECT_EQ(sync->rowCount(), 1);
  EXPECT_EQ(sync->item(0, 0)->text(),
            QStringLiteral("暂无本地同步状态。选择彩种后，软件会自动下载最近 10000 期。"));
  // The height grows with the row count: 62 plus 42 per row. The placeholder counts as a row,
  // giving 104 here; three records give 62 + 3 * 42 = 188 in the next test.
  EXPECT_EQ(sync->minimumHeight(), 62 + 42);
  EXPECT_EQ(page->findChild<QTableWidget*>("recordTable")->item(0, 0)->text(),
            QStringLiteral("暂无下载记录。"));
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("数据服务状态已刷新"));
  EXPECT_TRUE(page->框架().刷新按钮->isEnabled());
  page->cleanup();
}

TEST_F(状态页, 表格行与最小高度) {
  // The three records differ just in the count of new draws, and each must still get a row of its
  // own.
  for (int i = 0; i < 3; ++i) {
    开奖同步审计库(*db).记录开奖数据下载({.彩种代码 = "pl3",
                                          .下载模式 = "最近期数",
                                          .请求条数 = 10,
                                          .新增条数 = i,
                                          .运行状态 = "成功"});
  }
  开奖同步审计库(*db).保存本地同步状态({.彩种代码 = "pl3",
                                        .最新本地期号 = "2026009",
                                        .最新服务器期号 = "2026010",
                                        .最新游标 = 5,
                                        .本地记录数 = 9,
                                        .最近同步状态 = "成功",
                                        .最近同步说明 = "好",
                                        .最近同步时间 = "2026-01-01 10:00:00"},
                                       true);
  auto checker = std::make_shared<const 中央数据服务状态检查器>(用户数据服务配置{});
  std::unique_ptr<DataServiceStatusModule> page(make(checker));
  ASSERT_TRUE(wait_until([&] { return page->最近状态().has_value(); }));
  auto* records = page->findChild<QTableWidget*>("recordTable");
  EXPECT_EQ(records->rowCount(), 3);
  EXPECT_EQ(records->minimumHeight(), 188);
  auto* sync = page->findChild<QTableWidget*>("syncTable");
  // The stored code pl3 is shown under its display name.
  EXPECT_EQ(sync->item(0, 0)->text(), QStringLiteral("体彩排列3"));
  // The server issue is stored one higher than the local one (2026010 against 2026009), so a
  // mix-up of the two columns would fail here.
  EXPECT_EQ(sync->item(0, 2)->text(), QStringLiteral("2026010"));
  page->cleanup();
}

TEST_F(状态页, 地址格式错误时显示检查失败卡片) {
  // Declared before the page, so the variables are in place when it is created without a checker
  // and are restored after it is destroyed.
  ScopedEnv url("VELQUA_CENTRAL_API_URL", "ftp://central.example");
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", "k");
  std::unique_ptr<DataServiceStatusModule> page(BaseModule::create<DataServiceStatusModule>());
  ASSERT_TRUE(wait_until([&] { return !label_text(page.get(), "errorText").isEmpty(); }));
  EXPECT_EQ(
      label_text(page.get(), "errorText"),
      QStringLiteral("检查数据服务状态失败：中央数据 API 地址必须以 http:// 或 https:// 开头"));
  // A failed check must give the button back, or the user could not try again.
  EXPECT_TRUE(page->框架().刷新按钮->isEnabled());
  page->cleanup();
}

TEST_F(状态页, 连点只检查一次且关闭立即返回) {
  ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  中央数据服务仿真 fake;
  // The delayed answer keeps the first check running while the test asks for more refreshes and
  // then closes the page.
  fake.排队应答("/health", 中央数据服务仿真::超时应答(1200));
  用户数据服务配置 config;
  config.服务器地址 = fake.地址();
  auto checker = std::make_shared<const 中央数据服务状态检查器>(config);
  // A QPointer, not a unique_ptr, because the test deletes the page itself inside the timed part.
  QPointer<DataServiceStatusModule> page(make(checker));
  QSignalSpy updated(page.data(), &BaseModule::data_updated);
  // Once the request has reached the server the check is certainly under way, so the two refreshes
  // below fall into it.
  ASSERT_TRUE(wait_until([&] { return fake.请求次数("/health") == 1; }));
  page->刷新状态();
  page->框架().刷新按钮->click();
  EXPECT_TRUE(page->检查进行中());
  QElapsedTimer timer;
  timer.start();
  page->cleanup();
  delete page.data();
  // The other side holds on for many seconds; a wait would show as such,
  // while a loaded CI machine may still be slow to paint.
  EXPECT_LT(timer.elapsed(), 2000);
  // The check ends by itself; nothing reaches the deleted page.
  wait_until([] { return 后台任务::活动任务数() == 0; }, 5000);
  // One more pass delivers whatever the finished task may have queued; without it the zero count
  // below could merely mean that nothing had been delivered yet.
  QApplication::processEvents();
  EXPECT_EQ(updated.count(), 0);
  // Three refreshes were asked for, the first by the page itself, yet the server saw a single
  // request.
  EXPECT_EQ(fake.请求次数("/health"), 1u);
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
}

// Another program holds the draw database's write lock: opening the page
// must not wait for it, and the page fills in once the lock is gone.
TEST(状态页写锁, 打开页面不等待写锁且放开后显示数据) {
  const QString path = test_runtime::fresh_dir("status-lock") + "/d.sqlite3";
  ScopedEnv db_path("VELQUA_DATA_PLATFORM_DB_PATH", path);
  // The tables must exist before the lock is taken, since creating them is itself a write.
  数据库管理器(std::nullopt, path).初始化数据库();
  auto holder = std::make_unique<sqlite::Connection>(path);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would put it off until the first write
  // and leave nothing to wait for.
  holder->exec("BEGIN IMMEDIATE");
  auto checker = std::make_shared<const 中央数据服务状态检查器>(用户数据服务配置{});
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<DataServiceStatusModule> page(
      BaseModule::create<DataServiceStatusModule>(nullptr, checker));
  page->show();
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();  // the first refresh starts from the event loop
  }
  // A read that waited for the lock would hold the GUI thread for the whole
  // 30 s lock wait; half of it still tells the two apart on a loaded machine.
  EXPECT_LT(timer.elapsed(), 15000);
  EXPECT_FALSE(page->最近状态().has_value());
  // Gives the lock back without having changed any data.
  holder->exec("ROLLBACK");
  holder.reset();
  ASSERT_TRUE(wait_until([&] { return page->最近状态().has_value(); }));
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("数据服务状态已刷新"));
  page->cleanup();
}

TEST(状态页注册, 页面注册表可按页面名找到) {
  注册数据服务状态页面();
  auto factory = 页面注册表::instance().查找("界面模块.数据服务状态", "数据服务状态");
  ASSERT_TRUE(factory);
  页面注册表::instance().移除("界面模块.数据服务状态", "数据服务状态模块");
}

}  // namespace
