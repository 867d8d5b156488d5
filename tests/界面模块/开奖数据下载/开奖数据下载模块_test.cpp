/*
 * Drives the draw download page through its widgets and checks what it shows, what it asks of its
 * source and what it records. The fixture tests put a scratch database and a scripted source
 * behind a download service, hand that to the page and collect its message boxes in a vector. A
 * test clicks or calls the page, waits for a box and then reads the request or the table. Two
 * standalone tests build their own surroundings, one with a fake server that withholds its answer
 * and one with a second connection that holds the write lock. Downloads finish in the background,
 * so wait_until stands between an action and its outcome.
 */
#include "界面模块/开奖数据下载/开奖数据下载模块.h"
#include "网络数据平台/开奖同步审计库.h"

#include "../数据服务状态/ui_wait.h"
#include "common/后台任务.h"
#include "fakes/fake_central_service.h"
#include "fakes/scripted_draw_source.h"
#include "support/test_runtime.h"
#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <condition_variable>
#include <iostream>
#include <mutex>

namespace {

class 维护页 : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<数据库管理器>(std::nullopt,
                                        test_runtime::fresh_dir("maintenance") + "/d.sqlite3");
    // The schema exists before any page opens, as start-up makes it.
    db->确保数据库已初始化();
    source = std::make_shared<脚本来源>();
    service = std::make_shared<开奖数据下载服务>(db, source);
    page.reset(BaseModule::create<LotteryDownloadModule>(nullptr, service));
    // Boxes are collected instead of shown. The callback writes to boxes, which is declared after
    // page and so destroyed before it; cleanup() in TearDown runs while both still exist.
    page->设置消息框([this](QWidget*, const QString& title, const QString& message, 消息类型 kind) {
      boxes.push_back({title, message, 消息类型文本(kind)});
    });
    // Selected by the stored code, so the tests do not depend on the order of the list.
    page->彩种选择()->setCurrentIndex(page->彩种选择()->findData("pl3"));
  }
  void TearDown() override { page->cleanup(); }

  std::shared_ptr<数据库管理器> db;
  std::shared_ptr<脚本来源> source;
  std::shared_ptr<开奖数据下载服务> service;
  std::unique_ptr<LotteryDownloadModule> page;
  std::vector<std::array<QString, 3>> boxes;
};

TEST_F(维护页, 期号范围缺结束期号时提示且不写记录) {
  page->模式选择()->setCurrentText("期号范围");
  page->起始期号输入()->setText("2026001");
  page->开始按钮()->click();
  ASSERT_TRUE(wait_until([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes[0][0], QStringLiteral("开奖记录同步维护"));
  EXPECT_EQ(boxes[0][1],
            QStringLiteral("开奖记录同步失败：期号范围下载需要填写起始期号和结束期号"));
  EXPECT_EQ(boxes[0][2], QStringLiteral("warning"));
  // The refusal comes before anything is written, so the audit table stays empty.
  EXPECT_EQ(开奖同步审计库(*db).读取最近开奖数据下载记录().size(), 0u);
  EXPECT_TRUE(page->开始按钮()->isEnabled());
  // The page refreshes after a refused start too, and the start button is usable again by the time
  // the box appears.
  EXPECT_TRUE(wait_until(
      [&] { return page->status_label()->text() == QStringLiteral("开奖记录同步状态已刷新"); }));
}

TEST_F(维护页, 增量同步从同步状态的游标开始并提示还有更多) {
  // Seeds the cursor the next incremental request must carry: 1234 goes in here and comes back as
  // 起始游标 below.
  开奖同步审计库(*db).保存本地同步状态(
      {.彩种代码 = "pl3", .最新游标 = 1234, .最近同步状态 = "成功"}, true);
  source->条目 = {标准开奖记录("pl3", "2026001", "1,2,3", "", "中央数据服务")};
  source->还有更多 = true;
  page->模式选择()->setCurrentText("增量同步");
  page->开始下载();
  ASSERT_TRUE(wait_until([&] { return !boxes.empty(); }));
  ASSERT_EQ(source->收到请求.size(), 1u);
  EXPECT_EQ(source->收到请求[0].起始游标, 1234);
  EXPECT_EQ(boxes[0][2], QStringLiteral("information"));
  EXPECT_EQ(boxes[0][1],
            QStringLiteral("新增 1 条，相同 0 条，修正 0 条，冲突 0 条，无效 0 条，跳过 0 条"
                           "；服务器还有更多数据，可继续同步下一批"));
  // The record table is filled separately from the box, so its row is waited for. Column 2 holds
  // the mode.
  ASSERT_TRUE(wait_until([&] {
    return page->下载记录表()->rowCount() == 1 &&
           page->下载记录表()->item(0, 2)->text() == QStringLiteral("增量同步");
  }));

  // A lottery without a sync row starts at 0.
  boxes.clear();
  page->彩种选择()->setCurrentIndex(page->彩种选择()->findData("fc3d"));
  page->开始下载();
  ASSERT_TRUE(wait_until([&] { return !boxes.empty(); }));
  // The first request is still in the list, so the new one is read from the back.
  EXPECT_EQ(source->收到请求.back().起始游标, 0);
}

TEST_F(维护页, 同步进行中再点开始只提示) {
  std::mutex mutex;
  std::condition_variable gate;
  bool released = false;
  // Holds the download inside the source until the test lets go. The predicate keeps a release
  // from being lost if it comes before the download reaches the wait.
  source->下载前 = [&] {
    std::unique_lock lock(mutex);
    gate.wait(lock, [&] { return released; });
  };
  page->开始下载();
  page->开始下载();
  // The second call answers at once, so no wait is needed. The first download is stuck at the gate
  // and cannot have added a box of its own.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][1], QStringLiteral("当前已有同步任务正在进行，请稍等完成后再操作。"));
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  gate.notify_all();
  // The second box is the first download's result. Waiting for it also means the hook has finished
  // with mutex and gate before these locals go out of scope.
  ASSERT_TRUE(wait_until([&] { return boxes.size() == 2; }));
  EXPECT_EQ(source->收到请求.size(), 1u);
}

TEST_F(维护页, 未知彩种不改选择仍刷新) {
  const int before = page->彩种选择()->currentIndex();
  page->update_data({.lottery_type = "nope"});
  EXPECT_EQ(page->彩种选择()->currentIndex(), before);
  // Read straight after the call, before the event loop runs: the refresh has started although the
  // code matched no entry.
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("正在读取开奖记录同步状态..."));
  EXPECT_TRUE(wait_until(
      [&] { return page->status_label()->text() == QStringLiteral("开奖记录同步状态已刷新"); }));
  page->update_data({.lottery_type = "fc3d"});
  EXPECT_EQ(page->彩种选择()->currentData().toString(), QStringLiteral("fc3d"));
}

// Closing the page while the central service still holds its answer: the
// close returns at once, the transfer is aborted and the task ends long
// before the answer would have come, and nothing reaches the deleted page.
TEST(维护页关闭, 下载中关闭页面立即返回且传输被取消) {
  // The HTTPS client has to accept the fake server's certificate, so its root is set for the test
  // and taken back in the last line.
  ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  中央数据服务仿真 fake;
  fake.添加连续记录("pl3", 2026001, 3);
  // The answer is held back for 20 s, far beyond both time limits below, so a quick end can only
  // come from the abort.
  fake.排队应答("/records/recent", 中央数据服务仿真::超时应答(20000));
  中央数据HTTP来源配置 config;
  config.服务器地址 = fake.地址();
  config.访问密钥 = QStringLiteral("k");
  // Without retries the aborted request is not sent again, which would keep the task alive.
  config.请求重试次数 = 0;
  auto db = std::make_shared<数据库管理器>(std::nullopt,
                                           test_runtime::fresh_dir("close-mid") + "/d.sqlite3");
  auto service = std::make_shared<开奖数据下载服务>(db, std::make_shared<中央数据HTTP来源>(config));
  // QPointer does not own the page and turns null once the page is deleted; the test deletes it by
  // hand.
  QPointer<LotteryDownloadModule> page(BaseModule::create<LotteryDownloadModule>(nullptr, service));
  int boxes = 0;
  page->设置消息框([&boxes](QWidget*, const QString&, const QString&, 消息类型) { ++boxes; });
  page->彩种选择()->setCurrentIndex(page->彩种选择()->findData("pl3"));
  page->开始下载();
  // The request must have reached the server first, otherwise the close would not fall in the
  // middle of a transfer.
  ASSERT_TRUE(wait_until([&] { return fake.请求次数("/records/recent") == 1; }));

  QElapsedTimer timer;
  timer.start();
  page->cleanup();
  delete page.data();
  const qint64 close_ms = timer.elapsed();
  std::cout << "[ figure ] closing the page mid-download took " << close_ms << " ms\n";
  EXPECT_LT(close_ms, 1000);  // measured 0 ms; the margin is for loaded machines

  ASSERT_TRUE(wait_until([] { return 后台任务::活动任务数() == 0; }, 8000));
  const qint64 ended_ms = timer.elapsed();
  std::cout << "[ figure ] the cancelled download ended " << ended_ms << " ms after the close\n";
  EXPECT_LT(ended_ms, 8000);  // the fake would answer after 20 s
  // Delivers whatever is still queued for the GUI thread, so that a late callback would show up in
  // the count.
  QApplication::processEvents();
  EXPECT_EQ(boxes, 0);
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
}

// Another program holds the write lock: opening the page (default service)
// does not wait for it; the tables fill once the lock is gone.
TEST(维护页写锁, 打开页面不等待写锁且放开后显示数据) {
  const QString path = test_runtime::fresh_dir("maintenance-lock") + "/d.sqlite3";
  // The page is created without a service and finds its database through this variable, so it must
  // be set before the page exists.
  ScopedEnv db_path("VELQUA_DATA_PLATFORM_DB_PATH", path);
  {
    数据库管理器 setup(std::nullopt, path);
    setup.初始化数据库();
    开奖同步审计库(setup).保存本地同步状态(
        {.彩种代码 = "pl3", .最新游标 = 7, .最近同步状态 = "成功"}, true);
  }
  auto holder = std::make_unique<sqlite::Connection>(path);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write having to come first.
  holder->exec("BEGIN IMMEDIATE");
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<LotteryDownloadModule> page(BaseModule::create<LotteryDownloadModule>());
  page->show();
  QApplication::processEvents();
  // A read that waited for the lock would hold the GUI thread for the whole
  // 30 s lock wait; half of it still tells the two apart on a loaded machine.
  EXPECT_LT(timer.elapsed(), 15000);
  EXPECT_EQ(page->同步状态表()->rowCount(), 0);
  // Releases the lock without changing data; the single row that then appears is the one seeded
  // above.
  holder->exec("ROLLBACK");
  holder.reset();
  ASSERT_TRUE(wait_until([&] { return page->同步状态表()->rowCount() == 1; }, 20000));
  page->cleanup();
}

}  // namespace
