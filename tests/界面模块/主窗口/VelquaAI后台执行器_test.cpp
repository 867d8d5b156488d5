/*
 * Runs background tasks through the executor with generated draws, a fresh run cache and a fresh
 * archive. A task passes from its snapshot through the trend computation to a backtest or a
 * candidate report, and comes back as one result with a state, a user text and details. Skipped
 * work, failures and stops asked for through the run cache are reported as results; a cancelled
 * token is reported as an exception. The trend result cache is shared by the whole process, so it
 * is emptied around each test and wherever a later run has to compute again.
 */
#include "界面模块/主窗口/VelquaAI后台执行器.h"

#include "common/时钟工具.h"
#include "platform/thread_priority.h"
#include "support/test_runtime.h"
#include "数据模块/开奖记录读取源假件.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <stdexcept>

namespace {

using json = nlohmann::ordered_json;

// Fails every window read while `坏` is set, as a locked database would.
class 可失败读取源 : public 假开奖记录读取源 {
 public:
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int limit) const override {
    if (坏) throw std::runtime_error("磁盘读取错误");
    return 假开奖记录读取源::读取历史窗口开奖记录(code, limit);
  }
  // Off at first, so the fixture's draws can be read until a test turns it on.
  std::atomic<bool> 坏 = false;
};

// Asks the run cache to stop its running task while the draws are read, as
// a user pressing "取消执行" early would.
class 停止读取源 : public 假开奖记录读取源 {
 public:
  // Only a reference is kept, so the cache must outlive this source.
  explicit 停止读取源(VelquaAI运行缓存器& cache) : m_cache(cache) {}
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int limit) const override {
    // The request comes first and the draws are still returned as usual, so the stop has to be
    // noticed by the computation and cannot be mistaken for a failed read.
    m_cache.请求取消运行中后台任务();
    return 假开奖记录读取源::读取历史窗口开奖记录(code, limit);
  }

 private:
  VelquaAI运行缓存器& m_cache;
};

class VelquaAI后台执行 : public ::testing::Test {
 protected:
  // The 260 draws cover the 220 periods the snapshot asks for. New directories for every test mean
  // that the first backtest or report is written and never found from an earlier test.
  void SetUp() override {
    清空趋势刷新结果缓存();
    m_source->生成(QStringLiteral("trx_ffc"), 260);
    VelquaAI运行缓存配置 config;
    config.磁盘缓存目录 = test_runtime::fresh_dir(QStringLiteral("backtest"));
    config.候选报告缓存目录 = test_runtime::fresh_dir(QStringLiteral("reports"));
    m_cache = std::make_unique<VelquaAI运行缓存器>(config);
    m_archive = std::make_unique<VelquaAI预测成绩档案>(test_runtime::fresh_dir("archive"));
    m_env.趋势.读取源 = m_source;
    // The environment gets plain pointers. The fixture owns both objects and declares them before
    // m_env, so they are destroyed after it.
    m_env.趋势.运行缓存 = m_cache.get();
    m_env.预测成绩档案 = m_archive.get();
  }
  void TearDown() override { 清空趋势刷新结果缓存(); }

  // The key is made from lottery, play and type, so two calls with the same type describe the same
  // task. Without the snapshot the task has nothing to compute from.
  VelquaAI后台任务 任务(const QString& type, bool with_snapshot = true) const {
    VelquaAI后台任务 t;
    t.任务类型 = type;
    t.彩种代码 = QStringLiteral("trx_ffc");
    t.玩法标识 = QStringLiteral("1|万位|频率K线|定位胆");
    t.任务键 = 生成后台任务键(t.彩种代码, t.玩法标识, type);
    t.最新期号 = {};
    if (with_snapshot) {
      t.载荷.快照 =
          std::make_shared<const 趋势刷新快照>(趋势刷新快照从字典(json{{"期数", 220},
                                                                       {"当前彩种代码", "trx_ffc"},
                                                                       {"当前位置名称", "万位"},
                                                                       {"当前位置索引列表", {0}},
                                                                       {"当前星级", 1},
                                                                       {"操作区已选择", true}}));
    }
    return t;
  }

  // Declared before the clock, whose callback reads it each time it is asked.
  QDateTime m_now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
  时钟::测试时钟 m_clock{std::function<QDateTime()>([this] { return m_now; })};
  std::shared_ptr<可失败读取源> m_source = std::make_shared<可失败读取源>();
  std::unique_ptr<VelquaAI运行缓存器> m_cache;
  std::unique_ptr<VelquaAI预测成绩档案> m_archive;
  VelquaAI后台执行环境 m_env;
};

// The first task has a snapshot and is skipped for its type; the second has a type that computes
// but no snapshot.
TEST_F(VelquaAI后台执行, 不计算的任务直接跳过并带回任务字段) {
  struct 用例 {
    VelquaAI后台任务 task;
    QString hint;
    json details;
  };
  const 用例 cases[] = {
      {任务(QStringLiteral("当前页增量更新")),
       QStringLiteral("当前页已经由主界面优先刷新，后台不重复执行。"), json::object()},
      {任务(QStringLiteral("完整回测"), false),
       QStringLiteral("该任务缺少当前图组快照，等用户打开对应玩法后由页面刷新重新生成。"),
       json{{"原因", "缺少趋势刷新快照"}}},
  };
  for (const auto& c : cases) {
    const auto r = 执行VelquaAI后台任务(c.task, m_env);
    EXPECT_EQ(r.状态, QStringLiteral("已跳过"));
    EXPECT_EQ(r.用户提示, c.hint);
    EXPECT_EQ(r.详情, c.details);
    EXPECT_EQ(r.任务键, c.task.任务键);
    EXPECT_EQ(r.玩法标识, c.task.玩法标识);
    // The task carries no issue number, which the result shows as "--".
    EXPECT_EQ(r.最新期号, QStringLiteral("--"));
  }
  // Both tasks must be turned away before any draws are read.
  EXPECT_EQ(m_source->窗口读取次数, 0);
}

TEST_F(VelquaAI后台执行, 数据不足和读取异常都成为失败结果) {
  // Replaces the fixture's draws with a single one, too few for a trend chart.
  m_source->生成(QStringLiteral("trx_ffc"), 1);
  const auto short_history = 执行VelquaAI后台任务(任务(QStringLiteral("轻量评估")), m_env);
  EXPECT_EQ(short_history.状态, QStringLiteral("失败"));
  EXPECT_EQ(short_history.用户提示, QStringLiteral("可用历史数据不足，暂时无法生成趋势图"));
  // A shortage of data is told to the user as it is, and the details repeat the same text. An
  // exception, further down, gets a general user text and leaves its own words to the details.
  EXPECT_EQ(short_history.详情, (json{{"错误提示", "可用历史数据不足，暂时无法生成趋势图"}}));

  m_source->坏 = true;
  double t = 10.0;
  // Each reading moves the clock on by 0.25 s, so the elapsed time is above zero however fast the
  // task fails.
  时钟::测试单调时钟 mono([&t] { return t += 0.25; });
  const auto broken = 执行VelquaAI后台任务(任务(QStringLiteral("完整回测")), m_env);
  EXPECT_EQ(broken.状态, QStringLiteral("失败"));
  EXPECT_EQ(broken.用户提示,
            QStringLiteral("VelquaAI后台任务失败，已跳过本次任务，不影响当前界面使用。"));
  EXPECT_TRUE(
      QString::fromStdString(broken.详情["错误"].get<std::string>()).contains("磁盘读取错误"));
  EXPECT_GT(broken.耗时秒, 0.0);
}

TEST_F(VelquaAI后台执行, 完整回测第二次命中回测缓存) {
  const auto first = 执行VelquaAI后台任务(任务(QStringLiteral("完整回测")), m_env);
  ASSERT_EQ(first.状态, QStringLiteral("已完成")) << first.用户提示.toStdString();
  EXPECT_EQ(first.详情["回测缓存状态"], "写入");
  EXPECT_EQ(first.详情["图组数量"], 10);
  EXPECT_EQ(first.用户提示, QStringLiteral("VelquaAI完整回测完成，回测缓存写入。"));
  // With the trend results gone, the second run has to compute its charts again, and the hit can
  // only come from the backtest cache.
  清空趋势刷新结果缓存();
  const auto again = 执行VelquaAI后台任务(任务(QStringLiteral("完整回测")), m_env);
  EXPECT_EQ(again.详情["回测缓存状态"], "命中");
  清空趋势刷新结果缓存();
  // Another task type finds the same entry, so a stored backtest is not tied to the type that
  // wrote it.
  const auto light = 执行VelquaAI后台任务(任务(QStringLiteral("重点玩法优化")), m_env);
  EXPECT_EQ(light.状态, QStringLiteral("已完成"));
  EXPECT_EQ(light.用户提示, QStringLiteral("VelquaAI重点玩法优化完成，回测缓存命中。"));
}

TEST_F(VelquaAI后台执行, 权重候选优化写入报告再次执行时命中并重新评估) {
  const auto first = 执行VelquaAI后台任务(任务(QStringLiteral("权重候选优化")), m_env);
  ASSERT_EQ(first.状态, QStringLiteral("已完成")) << first.用户提示.toStdString();
  EXPECT_EQ(first.详情["候选报告缓存状态"], "写入");
  // The archive is new and empty, so there are no real results to evaluate and the advice rests on
  // the backtest.
  EXPECT_EQ(first.详情["真实成绩综合状态"], "暂无样本");
  EXPECT_EQ(first.详情["候选验收建议"],
            "真实成绩样本仍在积累，V2.1候选报告先按历史回测观察，不自动替换权重。");
  const QString status = QString::fromStdString(first.详情["权重优化状态"].get<std::string>());
  EXPECT_EQ(first.用户提示, QStringLiteral("VelquaAI权重候选优化完成：") + status);
  auto summaries = m_cache->读取候选报告缓存摘要列表(10);
  ASSERT_EQ(summaries.size(), 1u);

  // The evaluator breaks: the report still completes, with the failure texts.
  m_env.真实成绩评估 = [](const auto&, const auto&, const auto&) -> VelquaAI真实成绩评估报告 {
    throw std::runtime_error("评估器故障");
  };
  清空趋势刷新结果缓存();
  const auto again = 执行VelquaAI后台任务(任务(QStringLiteral("权重候选优化")), m_env);
  EXPECT_EQ(again.状态, QStringLiteral("已完成"));
  EXPECT_EQ(again.详情["候选报告缓存状态"], "命中");
  // The stored report kept its earlier evaluation; only absent members are filled in.
  EXPECT_EQ(again.详情["真实成绩综合状态"], "暂无样本");
  summaries = m_cache->读取候选报告缓存摘要列表(10);
  // The second run used the stored report and did not add another.
  ASSERT_EQ(summaries.size(), 1u);
  const json& full = summaries[0]["完整报告"];
  // These two fields come from the cache, next to the report's own content.
  EXPECT_TRUE(full.contains("_缓存创建时间"));
  EXPECT_TRUE(full.contains("_缓存键"));
  EXPECT_EQ(full["当前权重版本"], "V2.0");
}

TEST_F(VelquaAI后台执行, 池线程上的任务以较低优先级运行) {
  int before = 0, during = 0;
  // The evaluator runs in the middle of the task and on its thread, so it can read the priority
  // the task really has. A higher niceness means a lower priority.
  m_env.真实成绩评估 = [&](const auto&, const auto&, const auto&) {
    during = platform::current_thread_niceness();
    return VelquaAI真实成绩评估报告{};
  };
  VelquaAI后台任务执行结果 r;
  QThreadPool pool;
  pool.start([&] {
    before = platform::current_thread_niceness();
    r = 执行VelquaAI后台任务(任务(QStringLiteral("权重候选优化")), m_env);
  });
  // The values are written on the pool thread and may be read only after this wait.
  pool.waitForDone();
  ASSERT_EQ(r.状态, QStringLiteral("已完成")) << r.用户提示.toStdString();
  // 19 is the highest niceness, so a thread that starts there cannot go any lower.
  if (before >= 19) GTEST_SKIP() << "already at the lowest priority";
  EXPECT_GT(during, before);
}

TEST_F(VelquaAI后台执行, 评估失败时报告带评估失败文字且任务完成) {
  // Unlike the run above that found a stored report, nothing is cached here, so the failure texts
  // themselves end up in the report.
  m_env.真实成绩评估 = [](const auto&, const auto&, const auto&) -> VelquaAI真实成绩评估报告 {
    throw std::runtime_error("评估器故障");
  };
  const auto r = 执行VelquaAI后台任务(任务(QStringLiteral("权重候选优化")), m_env);
  EXPECT_EQ(r.状态, QStringLiteral("已完成"));
  EXPECT_EQ(r.详情["真实成绩综合状态"], "评估失败");
  EXPECT_EQ(r.详情["真实成绩有效样本数"], 0);
  EXPECT_EQ(r.详情["候选验收建议"], "真实成绩评估暂不可用，候选报告仅按历史回测观察。");
}

TEST_F(VelquaAI后台执行, 取消时在下一个样本前停下) {
  取消令牌 token;
  // Cancelled before the start. The caller's own token ends the task with an exception, not with a
  // result marked as cancelled.
  token.请求取消();
  EXPECT_THROW(执行VelquaAI后台任务(任务(QStringLiteral("权重候选优化")), m_env, token),
               任务已取消);
}

TEST_F(VelquaAI后台执行, 运行中任务带进度登记在运行缓存里并在结束后撤下) {
  std::vector<VelquaAI运行中后台任务> seen;
  std::vector<QString> texts;
  const auto r = 执行VelquaAI后台任务(任务(QStringLiteral("权重候选优化")), m_env,
                                      取消令牌::永不取消(), [&](int, const QString& text) {
                                        texts.push_back(text);
                                        if (auto running = m_cache->读取运行中后台任务())
                                          seen.push_back(*running);
                                      });
  ASSERT_EQ(r.状态, QStringLiteral("已完成")) << r.用户提示.toStdString();
  ASSERT_FALSE(seen.empty());
  // A running task was found at every progress call, so it is registered before the first one and
  // stays until after the last.
  EXPECT_EQ(seen.size(), texts.size());
  const VelquaAI运行中后台任务& last = seen.back();
  EXPECT_EQ(last.任务键, r.任务键);
  EXPECT_EQ(last.任务类型, QStringLiteral("权重候选优化"));
  EXPECT_EQ(last.彩种代码, QStringLiteral("trx_ffc"));
  EXPECT_GT(last.总数, 0);
  EXPECT_EQ(last.已完成, last.总数);
  EXPECT_EQ(last.进度说明, texts.back());
  EXPECT_EQ(
      last.进度说明,
      QStringLiteral("VelquaAI权重候选优化：已回测%1/%2个截止点").arg(last.总数).arg(last.总数));
  // Progress may stand still between two calls but never goes back.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].已完成, seen[i - 1].已完成);
  EXPECT_FALSE(m_cache->读取运行中后台任务());
}

TEST_F(VelquaAI后台执行, 运行缓存里的取消请求以已取消结束任务且不写报告) {
  bool asked = false;
  const auto r = 执行VelquaAI后台任务(任务(QStringLiteral("权重候选优化")), m_env,
                                      取消令牌::永不取消(), [&](int, const QString&) {
                                        // Asks once, at the first progress call. The token passed
                                        // in never cancels, so the stop can only come through the
                                        // run cache.
                                        if (!asked) asked = m_cache->请求取消运行中后台任务();
                                      });
  ASSERT_TRUE(asked);
  EXPECT_EQ(r.状态, QStringLiteral("已取消"));
  EXPECT_EQ(r.用户提示,
            QStringLiteral("VelquaAI后台任务已按要求取消：权重候选优化，本次未生成结果。"));
  EXPECT_EQ(r.任务类型, QStringLiteral("权重候选优化"));
  // A stopped run must not leave a partial report that a later run would take for a finished one.
  EXPECT_TRUE(m_cache->读取候选报告缓存摘要列表().empty());
  EXPECT_FALSE(m_cache->读取运行中后台任务());
}

TEST_F(VelquaAI后台执行, 重算图组时的取消请求同样以已取消结束) {
  // The stop arrives before the task's first step: the trend computation
  // sees it and the task ends without a result.
  m_env.真实成绩评估 = [](const auto&, const auto&, const auto&) -> VelquaAI真实成绩评估报告 {
    ADD_FAILURE() << "no evaluation after a stop";
    return {};
  };
  // Copied after the evaluator is set, so the copy carries the one that fails the test. The copy
  // also still points to m_cache, the same cache the source sends its request to.
  VelquaAI后台执行环境 env = m_env;
  auto source = std::make_shared<停止读取源>(*m_cache);
  source->生成(QStringLiteral("trx_ffc"), 260);
  env.趋势.读取源 = source;
  const auto r = 执行VelquaAI后台任务(任务(QStringLiteral("完整回测")), env);
  EXPECT_EQ(r.状态, QStringLiteral("已取消"));
  EXPECT_FALSE(m_cache->读取运行中后台任务());
}

}  // namespace
