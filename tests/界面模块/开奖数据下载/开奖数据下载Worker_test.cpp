/*
 * Drives the download worker through its signals and through direct calls, and checks what it
 * reports and what reaches the database. Most tests hand a heap-allocated worker to a helper that
 * runs it on a separate thread and returns the collected progress, result or failure text. The
 * fixture puts a real service and a new SQLite file behind the worker, with a scripted source in
 * place of the network. One test leaves the service out, so that the worker picks its own, and
 * points it at a local fake server.
 */
#include "界面模块/开奖数据下载/开奖数据下载Worker.h"

#include "fakes/fake_central_service.h"
#include "fakes/scripted_draw_source.h"
#include "support/test_runtime.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/数据库管理器.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Runs a worker on its own thread the way the pages do and waits for it.
struct 运行结果 {
  std::vector<std::pair<int, QString>> progress;
  std::optional<开奖数据下载任务结果> finished;
  std::optional<QString> failed;
};

// Takes ownership of the worker, which must come from new and have no parent, since moveToThread
// refuses an object with a parent. With while_running given, that callback runs on the calling
// thread while the worker is busy.
运行结果 run_on_thread(开奖数据下载Worker* worker,
                       const std::function<void()>& while_running = {}) {
  运行结果 out;
  QThread thread;
  worker->moveToThread(&thread);
  QObject::connect(&thread, &QThread::started, worker, &开奖数据下载Worker::run);
  // Direct connections run these lambdas on the emitting thread, so out is filled without a lock;
  // the caller reads it only after the wait.
  QObject::connect(
      worker, &开奖数据下载Worker::jin_du_bian_hua, worker,
      [&](int p, const QString& text) { out.progress.emplace_back(p, text); },
      Qt::DirectConnection);
  QObject::connect(
      worker, &开奖数据下载Worker::xia_zai_wan_cheng, worker,
      [&](const 开奖数据下载任务结果& m) {
        out.finished = m;
        // The thread's event loop outlives run(), so without this quit the wait below would last
        // its full ten seconds.
        thread.quit();
      },
      Qt::DirectConnection);
  QObject::connect(
      worker, &开奖数据下载Worker::xia_zai_shi_bai, worker,
      [&](const QString& m) {
        out.failed = m;
        thread.quit();
      },
      Qt::DirectConnection);
  thread.start();
  if (while_running) {
    while_running();
    // A stopped worker emits nothing: the caller ends the thread itself.
    thread.quit();
  }
  thread.wait(10000);
  // Comes after the wait because the worker's code runs on that thread until it ends.
  delete worker;
  return out;
}

class 下载Worker : public ::testing::Test {
 protected:
  // Each test gets its own database, but several runs within one test share it, so rows stored by
  // an earlier run are still there for the next.
  void SetUp() override {
    db = std::make_shared<数据库管理器>(std::nullopt,
                                        test_runtime::fresh_dir("worker") + "/d.sqlite3");
    source = std::make_shared<脚本来源>();
    service = std::make_shared<开奖数据下载服务>(db, source);
  }
  std::shared_ptr<数据库管理器> db;
  std::shared_ptr<脚本来源> source;
  std::shared_ptr<开奖数据下载服务> service;
};

TEST_F(下载Worker, 固定进度后交出带任务来源的结果映射) {
  source->条目 = {
      标准开奖记录("pl3", "2026001", "1,2,3", "2026-01-01 10:00:00", "中央数据服务", "2026001")};
  source->开奖时间状态 =
      nlohmann::ordered_json{{"status", "开奖后追新窗口"}, {"expected_issue", "2026001"}};
  开奖数据下载任务参数 params;
  params.请求.彩种代码 = "pl3";
  params.请求.期数 = 30;
  params.任务来源 = "彩种切换自动同步";
  const auto out = run_on_thread(new 开奖数据下载Worker(params, service));
  ASSERT_TRUE(out.finished);
  EXPECT_FALSE(out.failed);
  // The third text takes its 30 from 期数; the percentages are fixed steps, not a measure of the
  // records received.
  const std::vector<std::pair<int, QString>> expected = {
      {5, "正在准备开奖记录同步任务..."},
      {18, "正在连接中央数据服务..."},
      {35, "正在同步最近 30 期开奖记录..."},
      {88, "开奖记录已写入本地数据库，正在整理同步状态..."},
      {100, "开奖记录同步完成"}};
  EXPECT_EQ(out.progress, expected);
  const 开奖数据下载任务结果& finished = *out.finished;
  EXPECT_EQ(finished.任务来源, QStringLiteral("彩种切换自动同步"));
  EXPECT_EQ(finished.结果.运行状态, 下载运行状态::成功);
  // One record came back into an empty database, so one is new, while 请求条数 keeps the 30 asked for.
  EXPECT_EQ(finished.结果.新增条数, 1);
  EXPECT_EQ(finished.结果.请求条数, 30);
  EXPECT_EQ(finished.结果.服务器采集状态["status"], "开奖后追新窗口");
}

TEST_F(下载Worker, 模式说明文本) {
  struct 用例 {
    QString mode;
    const char* text;
  };
  for (const 用例& c : {用例{"期号范围", "正在同步 2026001 至 2026009 的开奖记录..."},
                        用例{"增量同步", "正在从游标 77 增量同步开奖记录..."},
                        用例{"服务器最新检测", "正在检测服务器是否有新期开奖..."}}) {
    开奖数据下载任务参数 params{
        .请求 = {"pl3", 读取下载模式(c.mode), 10, "2026001", "2026009", 77}};
    const auto out = run_on_thread(new 开奖数据下载Worker(params, service));
    ASSERT_GE(out.progress.size(), 3u);
    // Index 2 is the step at 35 percent, whose text depends on the mode; the size check above
    // keeps the index in range.
    EXPECT_EQ(out.progress[2].second, QString::fromUtf8(c.text));
  }
}

TEST_F(下载Worker, 失败文本与空文本) {
  source->下载失败 = true;
  // An empty error text must still reach the user as a message, so the general one is expected.
  source->失败文本 = "";
  开奖数据下载任务参数 params;
  params.请求.彩种代码 = "pl3";
  auto out = run_on_thread(new 开奖数据下载Worker(params, service));
  EXPECT_EQ(out.failed, QStringLiteral("开奖记录同步失败"));
  EXPECT_FALSE(out.finished);

  // The minimum 0 passes no minimum: the replace wants the whole requested window.
  source->下载失败 = false;
  // One record against a requested window of 50 falls short, so the replace is refused.
  source->条目 = {标准开奖记录("pl3", "2026001", "1,2,3", "", "中央数据服务")};
  params.请求.期数 = 50;
  params.选项.完整窗口替换 = 完整窗口替换要求{};
  out = run_on_thread(new 开奖数据下载Worker(params, service));
  EXPECT_EQ(out.failed,
            QStringLiteral(
                "服务器本次只返回1期有效历史开奖记录，未达到本地替换要求50期，本地旧数据保持不变"));
  // An explicit minimum takes the place of the window size: one record meets a minimum of 1
  // although 50 were asked for.
  params.选项.完整窗口替换->最少条数 = 1;
  out = run_on_thread(new 开奖数据下载Worker(params, service));
  ASSERT_TRUE(out.finished);
  EXPECT_TRUE(out.finished->结果.是否完整窗口替换);
}

// A stop during the transfer cancels the run: no signal, nothing stored.
TEST_F(下载Worker, 停止后不再发任何信号也不写入) {
  source->条目 = {标准开奖记录("pl3", "2026001", "1,2,3", "", "中央数据服务")};
  std::mutex mutex;
  std::condition_variable gate;
  bool entered = false, released = false;
  // Runs inside the transfer and holds it there until the test sets released. The flags, not the
  // notifications, decide who goes on, so neither side can miss its turn.
  source->下载前 = [&] {
    std::unique_lock lock(mutex);
    entered = true;
    gate.notify_all();
    gate.wait(lock, [&] { return released; });
  };
  开奖数据下载任务参数 params;
  params.请求.彩种代码 = "pl3";
  auto* worker = new 开奖数据下载Worker(params, service);
  const auto out = run_on_thread(worker, [&] {
    std::unique_lock lock(mutex);
    gate.wait(lock, [&] { return entered; });
    // The stop is requested before released is set and while the mutex is held, so the transfer
    // can't resume without it.
    worker->request_stop();
    released = true;
    gate.notify_all();
  });
  EXPECT_FALSE(out.finished);
  EXPECT_FALSE(out.failed);
  // 35 is the step before the transfer; reaching 88 would mean the run had gone on after the stop.
  EXPECT_EQ(out.progress.back().first, 35);
  EXPECT_EQ(db->统计开奖记录数量("pl3"), 0);

  auto* early = new 开奖数据下载Worker(params, service);
  early->request_stop();
  QSignalSpy progress(early, &开奖数据下载Worker::jin_du_bian_hua);
  // Called directly on the test's thread; a stop requested beforehand suppresses even the first
  // progress step at 5.
  early->run();
  EXPECT_EQ(progress.count(), 0);
  delete early;
}

TEST(下载Worker默认服务, 服务器最新检测用检测服务其余用默认服务) {
  // The fake server's test root certificate has to be in place before the first run connects to
  // it.
  ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  中央数据服务仿真 fake;
  fake.添加连续记录("pl3", 2026001, 3);
  ScopedEnv url("VELQUA_CENTRAL_API_URL", fake.地址());
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", "k");
  开奖数据下载任务参数 params;
  params.请求.彩种代码 = "pl3";
  params.请求.下载模式 = 开奖下载模式::服务器最新检测;
  params.请求.期数 = 1;
  auto out = run_on_thread(new 开奖数据下载Worker(params));
  ASSERT_TRUE(out.finished) << out.failed.value_or("").toStdString();
  EXPECT_EQ(fake.请求记录().front().查询.at("collect"), "1");
  // Clears the first run's requests so that front() below is the second run's.
  fake.清空请求记录();
  params.请求.下载模式 = 开奖下载模式::最近期数;
  out = run_on_thread(new 开奖数据下载Worker(params));
  ASSERT_TRUE(out.finished);
  EXPECT_EQ(fake.请求记录().front().查询.at("collect"), "0");
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);

  ScopedEnv no_key("VELQUA_CENTRAL_API_KEY", QString());
  out = run_on_thread(new 开奖数据下载Worker(params));
  EXPECT_EQ(out.failed, QStringLiteral("官方中央数据服务暂未启用，当前无法下载开奖数据"));
}

// The token handed to a run stops it: cancelled before the call it reports
// nothing and asks nothing; cancelled during the call nothing comes back.
TEST_F(下载Worker, 令牌取消时不交出结果) {
  source->条目 = {标准开奖记录("pl3", "2026001", "1,2,3", "", "中央数据服务")};
  开奖数据下载任务参数 params;
  params.请求.彩种代码 = "pl3";
  开奖数据下载Worker worker(params, service);
  取消令牌 token;
  token.请求取消();
  std::vector<int> progress;
  EXPECT_THROW(worker.执行(token, [&](int p, const QString&) { progress.push_back(p); }),
               任务已取消);
  EXPECT_TRUE(progress.empty());
  EXPECT_TRUE(source->收到请求.empty());

  取消令牌 during;
  // The hook cancels from within the call on the same thread, so no gate is needed. The source
  // still has a record to give, and the zero count shows it wasn't stored.
  source->下载前 = [&] { during.请求取消(); };
  EXPECT_THROW(worker.执行(during, [](int, const QString&) {}), 任务已取消);
  EXPECT_EQ(db->统计开奖记录数量("pl3"), 0);
}

}  // namespace
