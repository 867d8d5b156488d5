/*
 * Runs AI back-tests in child processes and compares their answers with the result computed in
 * this process. A seeded draw history goes into the test database first, and both sides work on
 * the same window of it. Tests reach a child through the fixture's own pool, through the
 * process-wide run functions, or by writing frames straight to its standard input. Environment
 * variables choose the fault a child shows; a child receives them when it starts, so they must be
 * set before that. Time-outs, cancels, deaths and unreadable messages must each end in a
 * particular exception text.
 */
#include "数据模块/ai_backtest_process.h"

#include "runtime_paths.h"
#include "support/test_runtime.h"
#include "数据模块/ai_backtest_child.h"
#include "数据模块/ai_backtest_process_codec.h"
#include "数据模块/趋势刷新计算.h"
#include "网络数据平台/数据库管理器.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>

namespace {

using json = nlohmann::ordered_json;
constexpr const char* kCode = "bnb_5fc";

// The draws the children read from this test process's own database.
void 准备开奖库() {
  // The static's initializer runs on the first call only, so every SetUp may call this while the
  // 1200 draws are stored once per process.
  static const bool done = [] {
    数据库管理器 manager;
    manager.初始化数据库();
    std::vector<标准开奖记录> records;
    unsigned state = 777;
    for (int i = 0; i < 1200; ++i) {
      QStringList digits;
      for (int d = 0; d < 5; ++d) {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same digits on
        // every run. The upper bits are used because the low bits of such a generator repeat
        // quickly.
        state = state * 1103515245u + 12345u;
        digits.append(QString::number((state >> 16) % 10));
      }
      records.emplace_back(QString::fromLatin1(kCode), QString::number(20250101000LL + i),
                           digits.join(QLatin1Char(',')), QString(), QStringLiteral("多趣统计"));
    }
    manager.批量保存开奖记录(records);
    return true;
  }();
  (void)done;
}

趋势刷新快照 快照() {
  // A window of 1100 fits inside the 1200 stored draws, so it is filled completely; the health
  // check later expects exactly 1100 cached rows.
  return 趋势刷新快照从字典(json{{"期数", 1100},
                                 {"当前彩种代码", kCode},
                                 {"当前位置名称", "万位"},
                                 {"当前位置索引列表", {0}},
                                 {"当前星级", 1},
                                 {"操作区已选择", true}});
}

AIBacktestSnapshotProcessRequest 请求() {
  AIBacktestSnapshotProcessRequest request;
  request.trend_snapshot = 快照();
  return request;
}

// The same back-test computed in this process.
const VelquaAI历史回测结果& 线程内结果() {
  // Computed on first use and kept for the whole process, so the draws must already be stored, as
  // SetUp ensures. An earlier call would freeze a result made without them.
  static const VelquaAI历史回测结果 result =
      ai_backtest_snapshot_worker::_run_ai_history_backtest_from_snapshot_with_cache(请求(),
                                                                                     nullptr)
          .result;
  return result;
}

// gtest builds a new fixture for each test, so m_pool and its child's caches do not carry over.
// The program path and the shared pool are process-wide, so TearDown has to reset them.
class 回测子进程 : public ::testing::Test {
 protected:
  void SetUp() override {
    准备开奖库();
    设置回测子进程程序(QStringLiteral(VELQUA_BACKTEST_TEST_CHILD));
  }
  void TearDown() override {
    shutdown_ai_backtest_snapshot_process_pool();
    设置回测子进程程序({});
  }
  AIBacktestSnapshotProcessPool m_pool{QStringLiteral(VELQUA_BACKTEST_TEST_CHILD)};
};

// Returns the text of the E that work throws, or a marker that equals no expected message when
// nothing is thrown. Any unrelated exception passes through and fails the test, so callers check
// type and text together.
template <class E>
QString 错误消息(const std::function<void()>& work) {
  try {
    work();
  } catch (const E& error) {
    return error.消息();
  }
  return QStringLiteral("（没有异常）");
}

TEST(回测子进程开关, 取值与优先级) {
  struct 情形 {
    const char* enable;
    const char* disable;
    bool enabled;
  };
  // An enabling value is trimmed and compared without regard to case, and "2" does not count as
  // yes. In the last row both variables are set and the disabling one wins.
  for (const 情形& c :
       {情形{"1", "", true}, 情形{" TRUE ", "", true}, 情形{"On", "", true}, 情形{"yes", "", true},
        情形{"2", "", false}, 情形{"", "", false}, 情形{"1", "yes", false}}) {
    SCOPED_TRACE(std::string(c.enable) + "/" + c.disable);
    ScopedEnv enable("VELQUA_ENABLE_AI_BACKTEST_PROCESS", QString::fromLatin1(c.enable));
    ScopedEnv disable("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QString::fromLatin1(c.disable));
    EXPECT_EQ(is_ai_backtest_process_enabled(), c.enabled);
  }
  ScopedEnv disable("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QStringLiteral("yes"));
  set_ai_backtest_child_host(true);
  EXPECT_FALSE(should_use_ai_backtest_process_by_default());
  set_ai_backtest_child_host(false);
  EXPECT_EQ(错误消息<AIBacktestProcessError>(
                [] { run_ai_history_backtest_snapshot_in_process(请求(), 20.0, {}, 0.05, true); }),
            QStringLiteral("独立进程回测已被环境变量关闭"));
  EXPECT_FALSE(prewarm_ai_backtest_snapshot_process_pool(false, 5.0, true));
  EXPECT_EQ(check_ai_backtest_snapshot_process_pool_health(3.0, true)["message"],
            "独立进程回测未启用");
}

TEST(回测子进程开关, 不作子进程的程序默认不用子进程) {
  ScopedEnv disable("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QString());
  ScopedEnv enable("VELQUA_ENABLE_AI_BACKTEST_PROCESS", QString());
  runtime_paths::set_packaged_override_for_tests(false);
  // A test binary cannot serve the child mode: only on request.
  set_ai_backtest_child_host(false);
  EXPECT_FALSE(should_use_ai_backtest_process_by_default());
  set_ai_backtest_child_host(true);
  EXPECT_TRUE(should_use_ai_backtest_process_by_default());
  // The packaged child is the whole program again: only on request.
  runtime_paths::set_packaged_override_for_tests(true);
  EXPECT_FALSE(should_use_ai_backtest_process_by_default());
  set_ai_backtest_child_host(false);
  {
    // The explicit request outweighs two obstacles at once: the packaged state is still on and the
    // host flag is off.
    ScopedEnv asked("VELQUA_ENABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
    EXPECT_TRUE(should_use_ai_backtest_process_by_default());
  }
  runtime_paths::set_packaged_override_for_tests(std::nullopt);
}

TEST_F(回测子进程, 常驻进程结果与线程内一致且第二次命中缓存) {
  // Both runs go to one child: the first fills the draw and K-line caches, the second must find
  // them. The equal process_id shows that no new child was started in between.
  const auto first = m_pool.run(请求());
  EXPECT_EQ(first.execution_mode, QStringLiteral("常驻进程"));
  EXPECT_GT(first.process_id, 0);
  EXPECT_EQ(first.result, 线程内结果());
  ASSERT_TRUE(first.result.当前规则推荐结果 && 线程内结果().当前规则推荐结果);
  EXPECT_EQ(*first.result.当前规则推荐结果, *线程内结果().当前规则推荐结果);
  EXPECT_EQ(first.cache_summary["draw_cache"], "写入");
  const auto second = m_pool.run(请求());
  EXPECT_EQ(second.cache_summary["draw_cache"], "命中");
  EXPECT_EQ(second.cache_summary["kline_cache"], "命中");
  EXPECT_EQ(second.process_id, first.process_id);
  EXPECT_EQ(second.result, first.result);
  const json health = m_pool.health_check();
  EXPECT_EQ(health["status"], "healthy");
  EXPECT_EQ(health["message"], "常驻回测进程正常");
  EXPECT_EQ(health["process_id"], first.process_id);
  EXPECT_EQ(health["cache_summary"]["draw_rows"], 1100);
}

// Random same-screen and golden-section charts: the child must chart the
// very packages the page handed over, in their order.
TEST_F(回测子进程, 随机同屏与黄金分割的号码包在子进程中不丢) {
  struct 情形 {
    const char* name;
    json snapshot;
  };
  // ordered_json keeps keys as written, so R2 stays before R1 and G2 before G1; a transfer that
  // sorted them would change the package order.
  const 情形 cases[] = {
      {"随机同屏", json{{"当前趋势类型", "随机同屏"},
                        {"当前随机对象类型", "随机号码包"},
                        {"当前随机号码包映射", {{"R2", {"1", "3", "5"}}, {"R1", {"2", "4"}}}},
                        {"当前随机V字评分映射", {{"R1", 87.4}}}}},
      {"黄金分割", json{{"当前趋势类型", "黄金分割"},
                        {"当前黄金总空间注数", 10},
                        {"当前黄金号码包映射", {{"G2", {"3", "7"}}, {"G1", {"1", "2", "9"}}}},
                        {"当前黄金图表条件映射", {{"G1", {{"当前图注数", 3}}}}}}},
  };
  for (const 情形& c : cases) {
    SCOPED_TRACE(c.name);
    json d{{"期数", 1100},           {"当前彩种代码", kCode},
           {"当前位置名称", "万位"}, {"当前位置索引列表", {0}},
           {"当前星级", 1},          {"操作区已选择", true}};
    for (const auto& [key, value] : c.snapshot.items()) d[key] = value;
    AIBacktestSnapshotProcessRequest request;
    request.trend_snapshot = 趋势刷新快照从字典(d);
    const VelquaAI历史回测结果 in_thread =
        ai_backtest_snapshot_worker::_run_ai_history_backtest_from_snapshot_with_cache(request,
                                                                                       nullptr)
            .result;
    // Equality alone would also hold if both sides had dropped the packages, so the two candidates
    // are asserted first.
    ASSERT_EQ(in_thread.候选成绩列表.size(), 2U);
    const auto child = m_pool.run(request);
    EXPECT_EQ(child.execution_mode, QStringLiteral("常驻进程"));
    EXPECT_EQ(child.result, in_thread);
  }
}

TEST_F(回测子进程, 预热回复被下一次运行丢弃) {
  // A prewarm reply can still be waiting when the run starts. The run must skip it and return the
  // answer to its own task, and prewarming must still work afterwards.
  EXPECT_TRUE(m_pool.prewarm());
  EXPECT_TRUE(m_pool.prewarm());
  const auto run = m_pool.run(请求());
  EXPECT_EQ(run.result, 线程内结果());
  EXPECT_TRUE(m_pool.prewarm(true, 5.0));
}

TEST_F(回测子进程, 超时结束子进程且下一次从空缓存开始) {
  {
    ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("silent"));
    // The limit passed is 0.2 seconds but the message reports 1.0, so a shorter limit is raised to
    // one second.
    EXPECT_EQ(错误消息<AIBacktestProcessError>([&] { m_pool.run(请求(), 0.2, {}, 0.0); }),
              QStringLiteral("常驻回测进程超过 1.0 秒，已切回旧路径"));
  }
  EXPECT_EQ(m_pool.process_id(), 0);
  const auto next = m_pool.run(请求());
  EXPECT_EQ(next.cache_summary["draw_cache"], "写入");
  EXPECT_EQ(next.cache_summary["kline_cache"], "写入");
}

TEST_F(回测子进程, 取消在等待中结束子进程) {
  ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("silent"));
  // A cancel that is already true at the first check stops the request before a child is started,
  // hence the different message.
  EXPECT_EQ(
      错误消息<AIBacktestProcessCancelled>([&] { m_pool.run(请求(), 20, [] { return true; }); }),
      QStringLiteral("回测快照请求启动前已取消"));
  // The first check comes before the start, every later one while the
  // silent child's reply is awaited: the cancel comes at the second.
  int checks = 0;
  EXPECT_EQ(错误消息<AIBacktestProcessCancelled>(
                [&] { m_pool.run(请求(), 20, [&] { return ++checks == 2; }); }),
            QStringLiteral("回测快照请求已被新的操作替代"));
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(m_pool.process_id(), 0);
}

TEST_F(回测子进程, 子进程死亡与坏消息报错) {
  struct 情形 {
    const char* fault;
    const char* message;
  };
  // For exit7 just the common prefix of the pool's messages is compared, while garbage must yield
  // the text for an unreadable message.
  for (const 情形& c :
       {情形{"exit7", "常驻回测进程"}, 情形{"garbage", "常驻回测进程返回的消息无法识别"}}) {
    SCOPED_TRACE(c.fault);
    ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QString::fromLatin1(c.fault));
    const QString message = 错误消息<AIBacktestProcessError>([&] { m_pool.run(请求(), 10); });
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
  }
  // Killed while working: the reply never comes.
  const QString pid_file =
      test_runtime::fresh_dir(QStringLiteral("child_pid")) + QStringLiteral("/pid");
  ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("silent"));
  ScopedEnv pid_env("VELQUA_TEST_CHILD_PID_FILE", pid_file);
  // The cancel check is asked on every turn of the wait for the reply: the
  // child is killed from there once it has said who it is.
  long long killed = 0;
  const auto kill_once_started = [&] {
    if (killed == 0) {
      QFile file(pid_file);
      if (file.open(QIODevice::ReadOnly)) {
        // The file may exist before its content does, and empty text converts to 0. Requiring a
        // positive number also matters because kill treats 0 and negative values as process
        // groups.
        if (const long long pid = file.readAll().trimmed().toLongLong(); pid > 0) {
          ::kill(static_cast<pid_t>(pid), SIGKILL);
          killed = pid;
        }
      }
    }
    // The answer is always no, so the run has to end through the child's death and not through a
    // cancel.
    return false;
  };
  const QString message =
      错误消息<AIBacktestProcessError>([&] { m_pool.run(请求(), 60, kill_once_started); });
  // Confirms that the signal was sent, so the message below belongs to that death; a child ended
  // by a signal is reported with -1.
  EXPECT_GT(killed, 0);
  EXPECT_EQ(message, QStringLiteral("常驻回测进程没有返回结果，退出码 -1"));
}

// Both faults go first through the pool and then through single-use processes, whose messages
// start differently: 常驻回测进程 for the pool, 独立进程 for the other.
TEST_F(回测子进程, 嵌套过深的回复与超长错误文本) {
  {
    ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("deep"));
    const QString message = 错误消息<AIBacktestProcessError>([&] { m_pool.run(请求(), 60); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("常驻回测进程返回的消息无法识别")))
        << message.toStdString();
    EXPECT_EQ(m_pool.process_id(), 0);
  }
  {
    ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("long_error"));
    const QString message = 错误消息<AIBacktestProcessError>([&] { m_pool.run(请求(), 60); });
    // The beginning of the child's error text survives while its length stays below 10000, so one
    // reply cannot carry unbounded text to the caller.
    EXPECT_TRUE(message.startsWith(QStringLiteral("xxxx"))) << message.left(40).toStdString();
    EXPECT_LT(message.size(), 10000);
  }
  ScopedEnv enable("VELQUA_ENABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
  ScopedEnv pool("VELQUA_DISABLE_AI_BACKTEST_PROCESS_POOL", QStringLiteral("true"));
  for (const char* c : {"deep", "long_error"}) {
    ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QString::fromLatin1(c));
    const QString message = 错误消息<AIBacktestProcessError>(
        [] { run_ai_history_backtest_snapshot_in_process(请求(), 60); });
    EXPECT_LT(message.size(), 10000) << c;
    if (QByteArray(c) == "deep") {
      EXPECT_TRUE(message.startsWith(QStringLiteral("独立进程返回的消息无法识别")))
          << message.toStdString();
    }
  }
}

TEST_F(回测子进程, 发送失败结束子进程) {
  AIBacktestSnapshotProcessRequest huge = 请求();
  // Each "8" takes one byte in UTF-8, so the label alone is as long as the largest allowed frame,
  // and the JSON around it pushes the message over the limit.
  huge.trend_snapshot.选择.号码包显示标签 =
      QString(static_cast<qsizetype>(回测传输::帧上限字节), u'8');
  const QString message = 错误消息<AIBacktestProcessError>([&] { m_pool.run(huge); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("常驻回测进程接收任务失败：回测进程消息超过上限")))
      << message.toStdString();
  EXPECT_EQ(m_pool.run(请求()).result, 线程内结果());
}

TEST_F(回测子进程, 关闭常驻池时每次运行一个独立进程) {
  ScopedEnv enable("VELQUA_ENABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
  ScopedEnv pool("VELQUA_DISABLE_AI_BACKTEST_PROCESS_POOL", QStringLiteral("true"));
  const auto first = run_ai_history_backtest_snapshot_in_process(请求());
  const auto second = run_ai_history_backtest_snapshot_in_process(请求());
  EXPECT_EQ(first.execution_mode, QStringLiteral("独立进程"));
  EXPECT_TRUE(first.cache_summary.empty());
  EXPECT_NE(first.process_id, second.process_id);
  EXPECT_EQ(first.result, 线程内结果());
  EXPECT_EQ(check_ai_backtest_snapshot_process_pool_health()["message"], "常驻进程池已关闭");
  ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("exit7"));
  EXPECT_EQ(
      错误消息<AIBacktestProcessError>([] { run_ai_history_backtest_snapshot_in_process(请求()); }),
      QStringLiteral("独立进程没有返回快照回测结果，退出码 7"));
}

AIBacktestProcessRequest 完整数据请求() {
  AIBacktestProcessRequest request;
  彩票K线列表 bars;
  for (int i = 0; i < 300; ++i) {
    彩票K线 bar;
    bar.issue = QString::number(20250001 + i);
    bar.metric_name = QStringLiteral("号码遗漏");
    // Value and close are 0 whenever i ends in 9, since 9 * 7 = 63 ends in 3. That makes 30 zeros
    // in 300 bars, one in ten, like the theoretical period of 10.0 below. The other bars hold 1 to
    // 4.
    bar.value = bar.close = (i * 7) % 10 == 3 ? 0 : 1 + i % 4;
    bars.push_back(bar);
  }
  request.kline_group.设置(1, bars);
  std::reverse(bars.begin(), bars.end());
  request.kline_group.设置(2, bars);
  request.theoretical_period_map = {{1, 10.0}, {2, 10.0}};
  request.lottery_code = QString::fromLatin1(kCode);
  return request;
}

TEST_F(回测子进程, 完整数据独立进程与进程内结果一致) {
  const AIBacktestProcessRequest request = 完整数据请求();
  const auto answer = run_ai_history_backtest_in_process(request, 20, {}, 0.05, true);
  EXPECT_EQ(answer.execution_mode, QStringLiteral("独立进程"));
  EXPECT_GT(answer.process_id, 0);
  EXPECT_TRUE(answer.cache_summary.empty());
  EXPECT_EQ(answer.result, ai_backtest_full_data::_run_ai_history_backtest(request));
  EXPECT_EQ(answer.result.状态, QStringLiteral("已完成"));

  EXPECT_EQ(错误消息<AIBacktestProcessCancelled>([&] {
              run_ai_history_backtest_in_process(
                  request, 20, [] { return true; }, 0.05, true);
            }),
            QStringLiteral("回测请求启动前已取消"));
  {
    ScopedEnv disable("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
    EXPECT_EQ(错误消息<AIBacktestProcessError>(
                  [&] { run_ai_history_backtest_in_process(request, 20, {}, 0.05, true); }),
              QStringLiteral("独立进程回测已被环境变量关闭"));
  }
  {
    ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("exit7"));
    EXPECT_EQ(错误消息<AIBacktestProcessError>(
                  [&] { run_ai_history_backtest_in_process(request, 20, {}, 0.05, true); }),
              QStringLiteral("独立进程没有返回回测结果，退出码 7"));
  }
  ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QStringLiteral("hang"));
  EXPECT_EQ(错误消息<AIBacktestProcessError>(
                [&] { run_ai_history_backtest_in_process(request, 0.2, {}, 0.05, true); }),
            QStringLiteral("独立进程回测超过 1.0 秒，已切回旧路径"));
  // The first three checks answer no and the fourth yes. The first comes before the start, so the
  // cancel falls into the wait and gives the message for a replaced request. The hanging child
  // cannot finish earlier.
  std::atomic<int> asked = 0;
  EXPECT_EQ(错误消息<AIBacktestProcessCancelled>([&] {
              run_ai_history_backtest_in_process(
                  request, 20, [&] { return ++asked > 3; }, 0.01, true);
            }),
            QStringLiteral("回测请求已被新的操作替代"));
}

TEST_F(回测子进程, 趋势刷新在子进程回测失败时回到线程内) {
  清空趋势刷新结果缓存();
  ScopedEnv enable("VELQUA_ENABLE_AI_BACKTEST_PROCESS", QStringLiteral("1"));
  VelquaAI运行缓存配置 config;
  // With the disk cache off and the memory cache cleared for each case, neither case can return a
  // stored result instead of running the back-test.
  config.启用磁盘缓存 = false;
  // The answering child gets a time-out no loaded machine reaches; only the
  // silent one must run out of time.
  struct 情形 {
    const char* fault;
    const char* timeout;
    const char* mode;
  };
  for (const 情形& c : {情形{"", "120", "快照常驻进程"}, 情形{"silent", "1", "线程内"}}) {
    SCOPED_TRACE(c.fault);
    清空趋势刷新结果缓存();
    ScopedEnv fault("VELQUA_TEST_CHILD_FAULT", QString::fromLatin1(c.fault));
    ScopedEnv timeout("VELQUA_AI_BACKTEST_PROCESS_TIMEOUT", QString::fromLatin1(c.timeout));
    // A child kept from before would still have the earlier fault setting; the next one starts
    // with the current one.
    shutdown_ai_backtest_snapshot_process_pool();
    VelquaAI运行缓存器 cache(config);
    趋势刷新环境 env;
    env.运行缓存 = &cache;
    const auto r = 生成趋势刷新结果(1, 快照(), 取消令牌::永不取消(), {}, env);
    EXPECT_EQ(r.回测执行方式, QString::fromUtf8(c.mode));
    ASSERT_TRUE(r.历史回测结果);
    EXPECT_EQ(*r.历史回测结果, 线程内结果());
  }
  清空趋势刷新结果缓存();
}

// Talking to the child directly, as a broken parent would.
class 子进程坏输入 : public ::testing::Test {
 protected:
  void 启动(long long parent = QCoreApplication::applicationPid()) {
    m_child.setProgram(QStringLiteral(VELQUA_BACKTEST_TEST_CHILD));
    m_child.setArguments({QString::fromLatin1(常驻回测子进程参数), QString::number(parent)});
    // Standard output carries the reply frames, so the child's error text is sent to the test's
    // own error stream and stays out of them.
    m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_child.start();
    ASSERT_TRUE(m_child.waitForStarted(5000));
  }
  // Waits up to 100 rounds of at most 100 ms, about ten seconds, for one whole frame. The reader
  // lives across the rounds, so a frame can arrive in pieces; a null value means none came.
  json 回复() {
    回测传输::帧读取器 reader;
    for (int i = 0; i < 100; ++i) {
      reader.追加(m_child.readAllStandardOutput().constData(), m_child.bytesAvailable());
      if (auto frame = reader.下一帧()) return *frame;
      m_child.waitForReadyRead(100);
      const QByteArray data = m_child.readAllStandardOutput();
      reader.追加(data.constData(), data.size());
      if (auto frame = reader.下一帧()) return *frame;
    }
    return json();
  }
  void TearDown() override {
    m_child.kill();
    m_child.waitForFinished(2000);
  }
  QProcess m_child;
};

TEST_F(子进程坏输入, 未知命令得到错误回复后继续服务) {
  启动();
  m_child.write(回测传输::封帧(json{{"command", "dance"}, {"task_id", "dance-1"}}));
  const json reply = 回复();
  EXPECT_EQ(reply["status"], "error");
  EXPECT_EQ(reply["task_id"], "dance-1");
  EXPECT_EQ(reply["payload"]["message"], "常驻回测进程收到无法识别的任务");
  m_child.write(回测传输::封帧(json{{"command", "run"}, {"task_id", "run-2"}, {"request", 5}}));
  EXPECT_EQ(回复()["payload"]["message"], "常驻回测进程收到无法识别的任务");
  m_child.write(回测传输::封帧(json{{"command", "stop"}, {"task_id", "stop-3"}}));
  ASSERT_TRUE(m_child.waitForFinished(5000));
  EXPECT_EQ(m_child.exitCode(), 0);
}

TEST_F(子进程坏输入, 截断或超长的消息报错后干净退出) {
  struct 情形 {
    QByteArray bytes;
    const char* message;
  };
  // The explicit lengths are needed because the first literal begins with zero bytes. Its prefix
  // announces 0x100 = 256 bytes and five follow; the second announces 0x7fffffff = 2147483647
  // bytes, which is refused from the prefix alone.
  for (const 情形& c :
       {情形{QByteArray("\x00\x00\x01\x00{\"com", 9), "回测进程消息不完整，连接已断开"},
        情形{QByteArray("\x7f\xff\xff\xff", 4), "回测进程消息超过上限：2147483647 字节"}}) {
    SCOPED_TRACE(c.message);
    启动();
    m_child.write(c.bytes);
    // Closing the input marks the end of the stream; without it the child would keep waiting for
    // the other 251 bytes of the first message.
    m_child.closeWriteChannel();
    const json reply = 回复();
    EXPECT_EQ(reply["status"], "error");
    EXPECT_EQ(reply["payload"]["message"], c.message);
    ASSERT_TRUE(m_child.waitForFinished(5000));
    // The child reports first and then leaves by itself with code 3, not by a crash. It must be
    // gone before the next round starts m_child again.
    EXPECT_EQ(m_child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_child.exitCode(), 3);
  }
}

TEST_F(子进程坏输入, 父进程消失后子进程结束) {
  QProcess parent;
  parent.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(parent.waitForStarted(5000));
  启动(parent.processId());
  parent.kill();
  // Waiting also collects the killed process; until then it would remain as a zombie whose process
  // number still exists.
  parent.waitForFinished(2000);
  // The child's input is still open here, so it has to notice the vanished parent by its process
  // number, not by an end of input.
  ASSERT_TRUE(m_child.waitForFinished(5000));
  EXPECT_EQ(m_child.exitCode(), 0);
}

}  // namespace
