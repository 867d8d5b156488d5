/*
 * Runs the latest-draw workers on the test thread and checks the signals they emit, the result
 * they choose and the rows they leave in the database. The fixture gives the client and server
 * channels one shared database, scripted data and a fixed wall clock, while a monotonic clock that
 * moves on at each read ends waits without real sleeping. Race channels run as background tasks
 * that can outlive `run()`, so tests hold them at a gate and wait for the busy count to fall to
 * zero before judging what was stored. The rule tests near the end call the decision functions
 * directly, without the fixture.
 */
#include "网络数据平台/latest_draw_fast_lane_worker.h"
#include "网络数据平台/开奖同步审计库.h"

#include "common/后台任务.h"
#include "common/时钟工具.h"
#include "fakes/fake_central_service.h"
#include "fakes/scripted_draw_source.h"
#include "support/test_runtime.h"
#include "客户端采集测试工具.h"
#include "开奖库测试工具.h"
#include "网络数据平台/client_draw_collection_service.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/采集异常.h"

#include <condition_variable>
#include <thread>

namespace latest_draw_fast_lane_worker测试_文件 {

using json = nlohmann::ordered_json;
using 开奖快车道::通道;

// A gate a background thread waits at until the test opens it.
struct 闸门 {
  std::mutex mutex;
  std::condition_variable cv;
  // Guarded by `mutex` and never set back to false, so a thread that arrives after the opening
  // passes straight through.
  bool open = false;
  void 等待() {
    std::unique_lock lock(mutex);
    // The predicate covers both a spurious wake-up and a gate opened before this thread began to
    // wait.
    cv.wait(lock, [&] { return open; });
  }
  void 打开() {
    {
      // The lock ends before the notify, so woken waiters don't at once block on the mutex.
      // Opening twice is harmless, which lets TearDown open the gate whatever the test did.
      std::lock_guard lock(mutex);
      open = true;
    }
    cv.notify_all();
  }
};

// What one run emitted.
struct 运行记录 {
  // Percent and text in the order they were emitted; several tests compare the whole sequence.
  std::vector<std::pair<int, QString>> 进度;
  std::vector<快车道结果> 完成;
  std::vector<QString> 失败;
};

template <typename Worker>
运行记录 运行(Worker& worker) {
  运行记录 seen;
  // These connections have no context object, so each slot runs directly in the thread that emits.
  // The slots write into the local record by reference, so the worker must emit nothing more once
  // this function has returned.
  QObject::connect(&worker, &Worker::jin_du_bian_hua, [&](int percent, const QString& text) {
    seen.进度.emplace_back(percent, text);
  });
  QObject::connect(&worker, &Worker::xia_zai_wan_cheng,
                   [&](const 快车道结果& result) { seen.完成.push_back(result); });
  QObject::connect(&worker, &Worker::xia_zai_shi_bai,
                   [&](const QString& message) { seen.失败.push_back(message); });
  // Calls `run()` directly instead of starting a thread, so everything it emits is in the record
  // on the next line.
  worker.run();
  return seen;
}

std::vector<int> 百分比(const 运行记录& seen) {
  std::vector<int> percents;
  for (const auto& [percent, text] : seen.进度) percents.push_back(percent);
  return percents;
}

class 快车道测试 : public 开奖库测试 {
 protected:
  void SetUp() override {
    // The base fixture comes first because `path`, used below, belongs to it. The cooldowns are
    // static state shared by the whole process, so a source that failed in an earlier test could
    // otherwise still be held back here.
    开奖库测试::SetUp();
    ClientDrawCollectionService::reset_public_source_cooldowns();
    database = std::make_shared<const 数据库管理器>(std::nullopt, path);
    client = std::make_shared<ClientDrawCollectionService>(database, 采集.工厂());
    source = std::make_shared<脚本来源>();
    server = std::make_shared<开奖数据下载服务>(database, source);
  }
  void TearDown() override {
    // Race threads may still be finishing their network call; let them end
    // before the fixture they use goes away.
    gate.打开();
    // This loop has no time limit, so the gate has to be opened first: a channel still waiting
    // there would keep the count above zero for ever.
    while (开奖快车道::busy_race_threads() > 0) {
      std::this_thread::yield();
    }
    ClientDrawCollectionService::reset_public_source_cooldowns();
    开奖库测试::TearDown();
  }

  // The issue the draw grid expects at the fixed test time.
  QString 理论期号(const QString& code) const {
    // No time is passed, so the schedule reads the fixture's clock. For trx_ffc, which draws at
    // second 3 of each minute, 12:00:20 gives 202606070720: the 12:00:03 draw is number 12 * 60 =
    // 720 of the day. The interval is 60 for whatever code is passed.
    return realtime_draw_schedule::read_realtime_draw_state(code, 60, {}).expected_issue;
  }
  开奖数据下载任务参数 参数(const QString& code) const {
    开奖数据下载任务参数 params;
    params.请求.彩种代码 = code;
    params.请求.下载模式 = 开奖下载模式::服务器最新检测;
    // The single-channel path hands this 5 on to the client source, while a race asks it for 1
    // draw. Tests tell the two paths apart by that number.
    params.请求.期数 = 5;
    params.任务来源 = QStringLiteral("快车道测试");
    return params;
  }
  LatestDrawFastLaneWorker worker(const QString& code, bool central = true) {
    // Returned as a prvalue, so the worker is built in the caller's variable; a QObject can be
    // neither copied nor moved. Both services are passed ready-made and their factories stay
    // empty.
    return LatestDrawFastLaneWorker(参数(code), client, {}, server, {},
                                    [central] { return central; });
  }
  // The server answers one new draw (its latest issue).
  void 服务器给出(const QString& code, const QString& issue) {
    source->条目 = {标准开奖记录(code, issue, QStringLiteral("1,2,3,4,5"), QString(),
                                 QStringLiteral("中央数据服务"))};
    source->最新期号 = issue;
  }
  // Waits (without a timed sleep) until the server channel's run wrote its sync state.
  void 等服务器写完(const QString& code) const {
    // Ends when the sync state for this code is no longer empty. There is no limit, so call it
    // only where a server run is sure to write one.
    while (开奖同步审计库(*manager).读取本地同步状态(code).empty()) {
      std::this_thread::yield();
    }
  }

  // Draw time: 20 s after the 12:00 draw, inside the hot and collect windows.
  时钟::测试时钟 clock{QDateTime(QDate(2026, 6, 7), QTime(12, 0, 20), Qt::OffsetFromUTC, 8 * 3600)};
  // Every read of the monotonic clock moves it on by a step, so waits end
  // after a few reads; a step of 0 stops time.
  std::atomic<double> 单调{1000.0};
  // With the default step, the 4.8 s race limit of trx_ffc is used up after about ten reads,
  // counting reads from whichever thread makes them.
  std::atomic<double> 步长{0.5};
  // Declared after the two atomics its lambda uses, so it is destroyed before them.
  时钟::测试单调时钟 单调时钟{[this] {
    double now = 单调.load();
    // A failed exchange reloads `now`, so concurrent readers each take their own step: starting at
    // 1000.0, two of them get 1000.0 and 1000.5.
    while (!单调.compare_exchange_weak(now, now + 步长.load())) {
    }
    return now;
  }};
  std::shared_ptr<const 数据库管理器> database;
  // Declared before the client that is built from its factory, so it outlives that client during
  // destruction.
  脚本采集 采集;
  std::shared_ptr<ClientDrawCollectionService> client;
  std::shared_ptr<脚本来源> source;
  std::shared_ptr<开奖数据下载服务> server;
  闸门 gate;
};

// Two spaces count as an empty code. The check comes before the first progress signal, so not even
// 8 percent is reported.
TEST_F(快车道测试, 空代码只发失败信号) {
  LatestDrawFastLaneWorker w = worker(QStringLiteral("  "));
  const 运行记录 seen = 运行(w);
  EXPECT_TRUE(seen.进度.empty());
  EXPECT_TRUE(seen.完成.empty());
  EXPECT_EQ(seen.失败, std::vector<QString>{QStringLiteral("彩种代码为空，不能同步最新开奖")});
}

// This code does not race: the client is asked first, and the server is needed only if the client
// does not bring the expected issue.
TEST_F(快车道测试, 奇趣彩种客户端先到理论期就不问服务器) {
  const QString code = QStringLiteral("qiqu_tx_ffc");
  const QString expected = 理论期号(code);
  采集.读取 = [&](const QString& c, int) { return 读数({记录(expected, "1,2,3,4,5", c)}); };
  LatestDrawFastLaneWorker w = worker(code);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.来源通道, 通道::客户端);
  EXPECT_EQ(payload.任务来源, QStringLiteral("快车道测试"));
  EXPECT_EQ(payload.下载模式, QStringLiteral("客户端本地采集"));
  EXPECT_EQ(payload.新增条数, 1);
  ASSERT_EQ(payload.尝试.size(), 1u);
  EXPECT_EQ(payload.尝试[0].来源通道, 通道::客户端);
  EXPECT_EQ(payload.尝试[0].最新本地期号, expected);
  // 35 belongs to the client step. The fallback values 55 and 25 do not appear because the server
  // was never asked.
  EXPECT_EQ(百分比(seen), (std::vector<int>{8, 35, 100}));
  EXPECT_TRUE(source->收到请求.empty());
  EXPECT_EQ(采集.条数(), std::vector<int>{5});
}

TEST_F(快车道测试, 客户端失败后启用服务器兜底并成功) {
  const QString code = QStringLiteral("qiqu_tx_ffc");
  // The return type is spelled out because a lambda that only throws would be deduced as returning
  // void, which does not fit a function that returns a reading.
  采集.读取 = [](const QString&, int) -> 客户端采集读数 { throw std::runtime_error(""); };
  服务器给出(code, 理论期号(code));
  LatestDrawFastLaneWorker w = worker(code);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.来源通道, 通道::服务器);
  EXPECT_EQ(payload.下载模式, QStringLiteral("服务器最新检测"));
  EXPECT_EQ(payload.新增条数, 1);
  ASSERT_EQ(payload.尝试.size(), 2u);
  EXPECT_EQ(payload.尝试[0].运行状态, QStringLiteral("采集失败"));
  EXPECT_EQ(payload.尝试[1].运行状态, QStringLiteral("成功"));
  // Progress may fall: 55 announces the fallback, then the server channel reports its own 25. Code
  // that shows it must not assume rising numbers.
  EXPECT_EQ(百分比(seen), (std::vector<int>{8, 35, 55, 25, 100}));
  // The failed client attempt stays in the attempt list, but its error is not carried into the
  // server's winning result.
  EXPECT_TRUE(payload.错误.isEmpty());
}

TEST_F(快车道测试, 未配置中央服务的链上彩种不连任何来源) {
  int factory_calls = 0;
  // Both services are null and the factories count their calls, so the test can prove that nothing
  // is built when neither channel applies.
  LatestDrawFastLaneWorker w(
      参数(QStringLiteral("trx_3fc")), nullptr,
      [&] {
        ++factory_calls;
        return client;
      },
      nullptr,
      [&] {
        ++factory_calls;
        return server;
      },
      [] { return false; });
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  const 快车道结果& payload = seen.完成[0];
  // With no channel to ask, the worker still emits one finished result, marked as no data and
  // waiting for the server source, instead of a failure.
  EXPECT_EQ(payload.来源通道, 通道::无);
  EXPECT_TRUE(payload.尝试.empty());
  EXPECT_EQ(payload.运行状态, QStringLiteral("无数据"));
  EXPECT_EQ(payload.下载模式, QStringLiteral("服务器最新检测"));
  EXPECT_EQ(payload.采集状态, QStringLiteral("等待服务器开奖源"));
  EXPECT_EQ(payload.任务来源, QStringLiteral("快车道测试"));
  EXPECT_EQ(factory_calls, 0);
  EXPECT_EQ(采集.调用次数, 0);
}

TEST_F(快车道测试, 抢跑都未按时回答时返回等待结果_超时后的客户端预览不写入) {
  const QString code = QStringLiteral("trx_ffc");
  const QString expected = 理论期号(code);
  // The gate holds the client here and the server in the hook below, so neither can answer before
  // the stepping clock passes the limit.
  采集.读取 = [&](const QString& c, int) {
    gate.等待();
    return 读数({记录(expected, "1,2,3,4,5", c)});
  };
  服务器给出(code, expected);
  source->下载前 = [&] { gate.等待(); };
  LatestDrawFastLaneWorker w = worker(code);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.运行状态, QStringLiteral("无数据"));
  // A race asks for one draw, not the 5 in the parameters.
  EXPECT_EQ(payload.请求条数, 1);
  EXPECT_TRUE(payload.并行抢跑);
  // Channels that had not answered when the wait ended are named here, and their attempts are not
  // waited for any longer.
  EXPECT_EQ(payload.未等待通道, (std::vector<通道>{通道::客户端, 通道::服务器}));
  EXPECT_EQ(payload.等待超时秒, 4.8);
  EXPECT_EQ(payload.说明, QStringLiteral("链上开奖源本轮短等未返回，继续短追当前期。"));
  ASSERT_TRUE(payload.开奖时间);
  EXPECT_EQ(payload.开奖时间->状态, QStringLiteral("等待开奖源更新 ") + expected);
  EXPECT_EQ(百分比(seen), (std::vector<int>{8, 18, 100}));

  // Emptied while the server thread is still held at the gate, so its late run has no draw to
  // store. A row counted below could then come only from the late client, whose preview must be
  // dropped.
  source->条目.clear();
  gate.打开();
  // The callbacks use locals of this test by reference, so the threads must end before it returns.
  // The row count below also means nothing until they have.
  while (开奖快车道::busy_race_threads() > 0) {
    std::this_thread::yield();
  }
  EXPECT_EQ(采集.条数(), std::vector<int>{1});
  EXPECT_EQ(manager->统计开奖记录数量(code), 0);
}

TEST_F(快车道测试, 抢跑通道是后台任务池的任务_退出时被取消并收尾) {
  // The task count covers the whole process, so leftovers from earlier tests would spoil the exact
  // 2 expected below.
  while (后台任务::活动任务数() > 0) {
    std::this_thread::yield();  // tasks of earlier tests ending
  }
  const QString code = QStringLiteral("trx_ffc");
  const QString expected = 理论期号(code);
  采集.读取 = [&](const QString& c, int) {
    gate.等待();
    return 读数({记录(expected, "1,2,3,4,5", c)});
  };
  服务器给出(code, expected);
  source->下载前 = [&] { gate.等待(); };
  LatestDrawFastLaneWorker w = worker(code);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  // Both channels still wait: the pool counts them, so exit can cancel them.
  EXPECT_EQ(后台任务::活动任务数(), 2);
  EXPECT_FALSE(w.is_stop_requested());
  // With a wait of 0 this passes on the cancel request without waiting for the channels, which are
  // still held at the gate. The worker must already see the stop.
  后台任务::取消全部并等待(0);
  EXPECT_TRUE(w.is_stop_requested());
  gate.打开();
  // Now that the gate is open the channels can finish, and this second call waits for them to
  // leave the pool.
  后台任务::取消全部并等待(60000);
  EXPECT_EQ(后台任务::活动任务数(), 0);
  EXPECT_EQ(开奖快车道::busy_race_threads(), 0);
}

TEST_F(快车道测试, 服务器先给出仍早于理论期的新期不算赢_等客户端带来理论期) {
  const QString code = QStringLiteral("trx_ffc");
  const QString expected = 理论期号(code);
  // Two issues before the expected one, so the server does report a new draw, but not the one the
  // race is for.
  const QString older = issue_sequence::increment_issue_number(code, expected, -2);
  // With time stopped the wait limit can't be reached, so the result depends on the answers and
  // not on thread timing.
  步长 = 0;  // the race waits for both channels
  服务器给出(code, older);
  source->开奖时间状态 =
      json{{"expected_issue", expected.toStdString()}, {"expected_issue_ready", false}};
  采集.读取 = [&](const QString& c, int) {
    // Holds the client back until the server's run is on record, which forces the order this test
    // needs: an early but older server answer, then the expected issue.
    等服务器写完(c);
    return 读数({记录(expected, "5,4,3,2,1", c)});
  };
  LatestDrawFastLaneWorker w = worker(code);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.来源通道, 通道::客户端);
  EXPECT_EQ(payload.最新本地期号, expected);
  EXPECT_TRUE(payload.并行抢跑);
  ASSERT_EQ(payload.尝试.size(), 2u);
  // The server was made to finish first, so it is attempt 0. Its older draw is kept as an attempt
  // without ending the race.
  EXPECT_EQ(payload.尝试[0].来源通道, 通道::服务器);
  EXPECT_EQ(payload.尝试[0].最新本地期号, older);
  EXPECT_TRUE(payload.未等待通道.empty());
  EXPECT_EQ(manager->读取指定开奖记录(code, expected)->开奖号码, QStringLiteral("5,4,3,2,1"));
}

TEST_F(快车道测试, 抢跑客户端报告的新开奖都已存入_即使早于理论期) {
  const QString code = QStringLiteral("trx_ffc");
  // One issue before the expected one: too old to count as an update, but still a new row for the
  // database.
  const QString older = issue_sequence::increment_issue_number(code, 理论期号(code), -1);
  采集.读取 = [&](const QString& c, int) { return 读数({记录(older, "1,1,1,1,1", c)}); };
  LatestDrawFastLaneWorker w = worker(code, false);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.来源通道, 通道::客户端);
  EXPECT_EQ(payload.新增条数, 1);
  // The reported number of new draws must match what is stored; a preview that is counted but
  // never written would fail here.
  EXPECT_EQ(manager->统计开奖记录数量(code), 1);
  EXPECT_EQ(开奖同步审计库(*manager).读取最近开奖数据下载记录(5).size(), 1u);
  EXPECT_TRUE(payload.未等待通道.empty());
}

TEST_F(快车道测试, 服务器热窗追问记下重试次数) {
  const QString code = QStringLiteral("hash_ffc");
  const QString expected = 理论期号(code);
  // Describes a draw 20 seconds old whose issue has not arrived, inside the collect window, with a
  // suggested pause of 1 second. These are the conditions under which the server channel asks
  // again.
  source->开奖时间状态 = json{{"expected_issue", expected.toStdString()},
                              {"expected_issue_ready", false},
                              {"is_collect_window", true},
                              {"seconds_after_draw", 20},
                              {"suggested_min_interval_seconds", 1}};
  source->最新期号 = QString();
  // hash_ffc does not race while the central service is configured.
  LatestDrawFastLaneWorker w = worker(code);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.来源通道, 通道::服务器);
  EXPECT_FALSE(payload.并行抢跑);
  const int retries = payload.服务器热窗重试次数;
  // The exact number depends on how often the stepping clock is read, so just the lower bound is
  // fixed.
  EXPECT_GE(retries, 1);
  // Every request of the chase is one download run with its audit row.
  EXPECT_EQ(static_cast<int>(开奖同步审计库(*manager).读取最近开奖数据下载记录(50).size()),
            retries + 1);
  const std::vector<int> percents = 百分比(seen);
  // The retries stay inside one server step, so 25 is reported once however many requests are
  // made.
  EXPECT_EQ(std::count(percents.begin(), percents.end(), 25), 1);
}

TEST_F(快车道测试, 停止请求后不发任何信号) {
  LatestDrawFastLaneWorker before = worker(QStringLiteral("qiqu_tx_ffc"));
  // The stop is set before `run()`, so not even the first progress signal may appear.
  before.request_stop();
  const 运行记录 quiet = 运行(before);
  EXPECT_TRUE(quiet.进度.empty() && quiet.完成.empty() && quiet.失败.empty());

  const QString code = QStringLiteral("trx_ffc");
  LatestDrawFastLaneWorker racing = worker(code, false);
  // Set after the worker exists because the callback stops that very worker. The stop arrives in
  // the middle of the race, after 8 and 18 were emitted, and must suppress the finished signal and
  // the write.
  采集.读取 = [&](const QString& c, int) {
    racing.request_stop();
    return 读数({记录(理论期号(c), "1,2,3,4,5", c)});
  };
  const 运行记录 stopped = 运行(racing);
  EXPECT_TRUE(stopped.完成.empty());
  EXPECT_TRUE(stopped.失败.empty());
  EXPECT_EQ(百分比(stopped), (std::vector<int>{8, 18}));
  // The channel may still be ending after `run()` returns, and it uses `racing` by reference.
  // Waiting keeps that reference valid and makes the row count final.
  while (开奖快车道::busy_race_threads() > 0) {
    std::this_thread::yield();
  }
  EXPECT_EQ(manager->统计开奖记录数量(code), 0);
}

TEST_F(快车道测试, 服务器通道经回环中央服务仿真取到新期) {
  // Set before any connection, so that TLS accepts the certificate of the loopback server.
  ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  中央数据服务仿真 fake;
  const QString code = QStringLiteral("qiqu_qq_ffc");
  const QString expected = 理论期号(code);
  fake.添加记录(code.toStdString(), expected.toStdString(), "3,1,4,1,5");
  ScopedEnv url("VELQUA_CENTRAL_API_URL", fake.地址());
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", QStringLiteral("test-key"));
  // A network failure on the client side forces the fallback to the server.
  采集.读取 = [](const QString&, int) -> 客户端采集读数 {
    throw 采集异常(采集错误种类::网络异常, QStringLiteral("连接被重置"));
  };
  // The server is null and a factory is given, so the real download service is built when the
  // worker needs it, with the address and key set above in place.
  LatestDrawFastLaneWorker w(参数(code), client, {}, nullptr,
                             [&] { return 创建最新开奖快车道下载服务(database); });
  const 运行记录 seen = 运行(w);
  // The override is process-wide and has no scope guard. It is cleared before the checks because a
  // failed ASSERT leaves the test at once.
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
  ASSERT_EQ(seen.完成.size(), 1u) << (seen.失败.empty() ? "" : seen.失败[0].toStdString());
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.来源通道, 通道::服务器);
  EXPECT_EQ(payload.新增条数, 1);
  EXPECT_EQ(manager->读取指定开奖记录(code, expected)->开奖号码, QStringLiteral("3,1,4,1,5"));
}

// 200 draws appear at once: the fast lane fetches the newest window it may
// (120) and says how many older issues are still missing, and the recent
// request the history channel then runs for that many leaves no hole.
TEST_F(快车道测试, 服务器一次多出二百期时报告窗口缺口且历史通道请求补齐) {
  ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  中央数据服务仿真 fake;
  const QString code = QStringLiteral("qiqu_qq_ffc");
  QString issue = issue_sequence::increment_issue_number(code, 理论期号(code), -200);
  // The local database and the server share this one issue, 200 before the expected one. It marks
  // where local history ends, and the loop below then publishes every issue up to the expected
  // one.
  manager->保存开奖记录(记录(issue, "1,1,1,1,1", code));
  fake.添加记录(code.toStdString(), issue.toStdString(), "1,1,1,1,1");
  QStringList published;
  for (int i = 0; i < 200; ++i) {
    issue = issue_sequence::increment_issue_number(code, issue, 1);
    published << issue;
    fake.添加记录(code.toStdString(), issue.toStdString(), "2,7,1,8,2");
  }
  ScopedEnv url("VELQUA_CENTRAL_API_URL", fake.地址());
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", QStringLiteral("test-key"));
  采集.读取 = [](const QString&, int) -> 客户端采集读数 {
    throw 采集异常(采集错误种类::网络异常, QStringLiteral("连接被重置"));
  };
  LatestDrawFastLaneWorker w(参数(code), client, {}, nullptr,
                             [&] { return 创建最新开奖快车道下载服务(database); });
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u) << (seen.失败.empty() ? "" : seen.失败[0].toStdString());
  const 快车道结果& payload = seen.完成[0];
  EXPECT_EQ(payload.新增条数, 120);
  // 200 published less the 120 fetched leaves 80 issues between the local history and the fetched
  // window.
  ASSERT_EQ(payload.最新窗口缺口期数, 80);
  const auto missing = [&] {
    int count = 0;
    for (const QString& each : published) {
      count += manager->读取指定开奖记录(code, each) ? 0 : 1;
    }
    return count;
  };
  EXPECT_EQ(missing(), 80);

  开奖数据下载请求 request;
  request.彩种代码 = code;
  request.下载模式 = 开奖下载模式::最近期数;
  // A recent request counts back from the newest issue, so it must also span the 120 already
  // stored to reach the 80 behind them: 80 + 120 = 200.
  request.期数 = payload.最新窗口缺口期数 + payload.新增条数;
  创建默认开奖数据下载服务(database)->下载开奖记录(request);
  // Kept until now because the second download also talks to the loopback server.
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
  EXPECT_EQ(missing(), 0);
}

TEST(快车道规则, 抢跑等待上限按彩种和环境变量) {
  struct 用例 {
    const char* code;
    const char* value;
    double limit;
  };
  // Values are clamped per code: for trx_ffc 30 becomes 6.0 and 0.1 becomes 0.6, and text that is
  // no number gives the default 4.8. For hash_ffc the cap is 2.0.
  const 用例 cases[] = {{"trx_ffc", "", 4.8},  {"trx_ffc", "30", 6.0},   {"trx_ffc", "0.1", 0.6},
                        {"trx_ffc", "x", 4.8}, {"hash_ffc", "", 1.6},    {"hash_ffc", "30", 2.0},
                        {"trx_3fc", "", 0.9},  {"trx_3fc", "1.25", 1.25}};
  for (const 用例& c : cases) {
    ScopedEnv env("VELQUA_CHAIN_FAST_LANE_MAX_WAIT_SECONDS", QString::fromLatin1(c.value));
    EXPECT_DOUBLE_EQ(开奖快车道::race_wait_limit(QString::fromLatin1(c.code)), c.limit)
        << c.code << " " << c.value;
  }
  ScopedEnv off("VELQUA_DISABLE_TRX_CLIENT_FAST_LANE", QStringLiteral("disable"));
  // With its client lane disabled, trx_ffc falls back to the 0.9 s that trx_3fc gets by default.
  EXPECT_DOUBLE_EQ(开奖快车道::race_wait_limit(QStringLiteral("trx_ffc")), 0.9);
}

TEST(快车道规则, 哪些彩种抢跑) {
  using 开奖快车道::races;
  EXPECT_TRUE(races(QStringLiteral("trx_ffc"), true));
  EXPECT_FALSE(races(QStringLiteral("hash_ffc"), true));
  EXPECT_TRUE(races(QStringLiteral("hash_ffc"), false));
  EXPECT_FALSE(races(QStringLiteral("trx_3fc"), false));
  EXPECT_FALSE(races(QStringLiteral("qiqu_tx_ffc"), false));
  {
    ScopedEnv on("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE", QStringLiteral("开启"));
    // The enable switch makes hash_ffc race even with the central service configured. The disable
    // switch set next wins while both are present.
    EXPECT_TRUE(races(QStringLiteral("hash_ffc"), true));
    ScopedEnv off("VELQUA_DISABLE_QQTJ_HASH_FAST_SOURCE", QStringLiteral("禁用"));
    EXPECT_FALSE(races(QStringLiteral("hash_ffc"), false));
  }
  {
    ScopedEnv set_empty("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE", QString());
    // Without the variable the same call is true, as checked above. A variable that is present but
    // has no value therefore switches the race off.
    EXPECT_FALSE(races(QStringLiteral("hash_ffc"), false));
  }
  ScopedEnv off("VELQUA_DISABLE_TRX_CLIENT_FAST_LANE", QStringLiteral("yes"));
  EXPECT_FALSE(races(QStringLiteral("trx_ffc"), true));
  // The disable switch above is still in force, so this one overrides it for trx_ffc as well. It
  // does not reach pl3.
  ScopedEnv all("VELQUA_ENABLE_CLIENT_CHAIN_FAST_LANE", QStringLiteral("true"));
  EXPECT_TRUE(races(QStringLiteral("trx_3fc"), false));
  EXPECT_TRUE(races(QStringLiteral("trx_ffc"), true));
  EXPECT_FALSE(races(QStringLiteral("pl3"), true));
}

TEST(快车道规则, 没有更新时的结果选择) {
  const auto attempt = [](通道 channel, const char* status, int same) {
    快车道结果 result;
    result.来源通道 = channel;
    result.运行状态 = QString::fromUtf8(status);
    result.相同条数 = same;
    return result;
  };
  using 开奖快车道::select_final;
  EXPECT_EQ(
      select_final({attempt(通道::服务器, "已是最新", 1), attempt(通道::客户端, "采集失败", 0)}),
      attempt(通道::服务器, "已是最新", 1));
  // When both channels failed, the server's attempt is the one reported.
  EXPECT_EQ(select_final({attempt(通道::客户端, "采集失败", 0), attempt(通道::服务器, "失败", 0)}),
            attempt(通道::服务器, "失败", 0));
  // No data is preferred to a failure even though the failure was listed later, so the last
  // attempt does not simply win.
  EXPECT_EQ(
      select_final({attempt(通道::服务器, "无数据", 0), attempt(通道::客户端, "采集失败", 0)}),
      attempt(通道::服务器, "无数据", 0));
  // An empty list must give a ready-made result, since there is no attempt to pick from.
  const 快车道结果 none = select_final({});
  EXPECT_EQ(none.运行状态, QStringLiteral("无数据"));
  EXPECT_EQ(none.说明, QStringLiteral("当前彩种暂无可用开奖快车道结果"));
}

TEST(快车道规则, 只有到达理论期的改动才算更新) {
  const auto payload = [](int added, int same, const char* latest,
                          std::optional<开奖快车道::开奖时间状态> state) {
    快车道结果 result;
    result.彩种代码 = QStringLiteral("trx_ffc");
    result.新增条数 = added;
    result.相同条数 = same;
    result.最新本地期号 = QString::fromUtf8(latest);
    result.开奖时间 = std::move(state);
    return result;
  };
  开奖快车道::开奖时间状态 waiting;
  waiting.理论期号 = QStringLiteral("202606070720");
  using 开奖快车道::brings_update;
  // An update needs at least one added draw and a latest issue at or past the expected one: 0720
  // and 0721 pass, 0719 does not, and three unchanged draws do not either.
  EXPECT_TRUE(brings_update(payload(1, 0, "202606070720", waiting), {}));
  EXPECT_TRUE(brings_update(payload(1, 0, "202606070721", waiting), {}));
  EXPECT_FALSE(brings_update(payload(1, 0, "202606070719", waiting), {}));
  EXPECT_FALSE(brings_update(payload(0, 3, "202606070720", waiting), {}));
  EXPECT_FALSE(brings_update(payload(1, 0, "", waiting), {}));
  // Without a draw-time state there is no expected issue to compare with, so one added draw is
  // enough.
  EXPECT_TRUE(brings_update(payload(1, 0, "", std::nullopt), {}));
  const 快车道结果 failed = 开奖快车道::failed_payload(通道::客户端, QStringLiteral("trx_ffc"),
                                                       QString(200, QLatin1Char('x')));
  // Long error text is cut, here from 200 characters to 160.
  EXPECT_EQ(failed.说明.size(), 160);
  EXPECT_EQ(开奖快车道::failed_payload(通道::服务器, QString(), {}).说明,
            QStringLiteral("server 通道暂时不可用"));
}

// The central service's draw-time mapping is read once where the result
// arrives: loose values are read as what they mean, an empty mapping is none.
TEST(快车道规则, 服务器结果的开奖时间状态读成类型) {
  开奖数据下载结果 server;
  server.彩种代码 = QStringLiteral("trx_ffc");
  server.运行状态 = 下载运行状态::已是最新;
  server.相同条数 = 1;
  server.服务器采集 =
      开奖快车道::读取服务器采集摘要(json{{"status", "等待开奖源更新"},
                                          {"draw_schedule",
                                           {{"expected_issue", " 202606070720 "},
                                            {"expected_issue_ready", "yes"},
                                            {"is_collect_window", true},
                                            {"seconds_after_draw", "20.5"},
                                            {"suggested_min_interval_seconds", "x"},
                                            {"server_latest_issue", 202606070719}}}});
  const 快车道结果 result = 开奖快车道::from_server(server);
  EXPECT_EQ(result.运行状态, QStringLiteral("已是最新"));
  EXPECT_EQ(result.采集状态, QStringLiteral("等待开奖源更新"));
  ASSERT_TRUE(result.开奖时间);
  EXPECT_EQ(result.开奖时间->理论期号, QStringLiteral("202606070720"));
  // The text "yes" does not count as true here; the flag has to be a real boolean, like the
  // collect window's.
  EXPECT_FALSE(result.开奖时间->理论期已入库);
  EXPECT_TRUE(result.开奖时间->采集窗口);
  EXPECT_EQ(result.开奖时间->开奖后秒, 20.5);
  // Unlike "20.5", which is read as a number, "x" leaves the value unset, so callers can tell
  // unknown from 0.
  EXPECT_FALSE(result.开奖时间->建议最小间隔秒);
  // The issue arrived as a JSON number and is turned into text, the form issues have everywhere
  // else.
  EXPECT_EQ(result.开奖时间->服务器最新期号, QStringLiteral("202606070719"));

  server.服务器采集 = 开奖快车道::读取服务器采集摘要(json{{"draw_schedule", json::object()}});
  EXPECT_FALSE(开奖快车道::from_server(server).开奖时间);
  ClientDrawCollectionResult client;
  client.status = QStringLiteral("等待公开源冷却");
  EXPECT_FALSE(开奖快车道::from_client(client).开奖时间);
  EXPECT_EQ(开奖快车道::from_client(client).下载模式, QStringLiteral("客户端本地采集"));
}

TEST_F(快车道测试, 单通道客户端采集工作者) {
  采集.读取 = [](const QString& c, int) { return 读数({记录("2026150", "1,2,3", c)}); };
  开奖数据下载任务参数 params = 参数(QStringLiteral("fc3d"));
  // This worker runs the client channel alone. It emits the same signals with the same payload
  // type, so the same helper records it.
  ClientDrawCollectionWorker w(params, client);
  const 运行记录 seen = 运行(w);
  ASSERT_EQ(seen.完成.size(), 1u);
  EXPECT_EQ(seen.完成[0].任务来源, QStringLiteral("快车道测试"));
  EXPECT_EQ(seen.完成[0].新增条数, 1);
  EXPECT_EQ(百分比(seen), (std::vector<int>{8, 35, 100}));
}

}  // namespace latest_draw_fast_lane_worker测试_文件
