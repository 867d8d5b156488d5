/*
 * Runs the trend refresh from a snapshot to a finished result, with made-up draws, a memory-only
 * run cache and a clock the test moves. A refresh can meet two stores: the finished-result cache,
 * valid for a limited time, and the run cache, which can still supply the back-test after that. On
 * a miss a quick partial result goes to the callback first, then progress, then the full result is
 * returned. The last suite reads a window from the database-backed source instead.
 */
#include "数据模块/趋势刷新计算.h"

#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "开奖记录读取源假件.h"
#include "网络数据平台/数据库管理器.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

class 趋势刷新计算 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The finished-result cache outlives a test, so it is emptied here and in TearDown; a leftover
    // entry would turn an expected 写入 into 命中.
    清空趋势刷新结果缓存();
    m_source->生成(QStringLiteral("trx_ffc"), 700);
    VelquaAI运行缓存配置 config;
    config.启用磁盘缓存 = false;
    m_cache = std::make_unique<VelquaAI运行缓存器>(config);
    m_env.读取源 = m_source;
    m_env.运行缓存 = m_cache.get();
  }
  void TearDown() override { 清空趋势刷新结果缓存(); }

  // Keys given in extra replace the base fields, so a test names just what it changes.
  static 趋势刷新快照 快照(json extra = json::object()) {
    json d{{"期数", 600},
           {"当前彩种代码", "trx_ffc"},
           {"当前位置名称", "万位"},
           {"当前位置索引列表", {0}},
           {"当前星级", 1},
           {"操作区已选择", true}};
    for (const auto& [k, v] : extra.items()) d[k] = v;
    return 趋势刷新快照从字典(d);
  }

  QDateTime m_now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
  // The clock reads m_now through this, so moving m_now moves the time; m_now is declared first
  // because members are initialised in declaration order.
  时钟::测试时钟 m_clock{std::function<QDateTime()>([this] { return m_now; })};
  std::shared_ptr<假开奖记录读取源> m_source = std::make_shared<假开奖记录读取源>();
  std::unique_ptr<VelquaAI运行缓存器> m_cache;
  // Holds a raw pointer to m_cache; declared later, it is destroyed before the cache it points to.
  趋势刷新环境 m_env;
};

TEST_F(趋势刷新计算, 普通结果含十张图和写入的回测) {
  const auto r = 生成趋势刷新结果(4, 快照(), 取消令牌::永不取消(), {}, m_env);
  ASSERT_FALSE(r.是否错误());
  EXPECT_EQ(r.任务编号, 4);
  EXPECT_EQ(r.开奖数据列表->size(), 600U);
  ASSERT_EQ(r.k线组->size(), 10U);
  EXPECT_EQ(r.图表口径->size(), 10U);
  EXPECT_EQ(r.理论周期映射.size(), 10U);
  // One position and one digit out of ten: a hit is expected every 10 draws.
  EXPECT_NEAR(r.理论周期映射.at(0), 10.0, 1e-9);
  EXPECT_EQ(r.单式注数映射.at(0), 1);
  EXPECT_EQ(r.回测缓存状态, QStringLiteral("写入"));
  EXPECT_EQ(r.回测缓存来源, QStringLiteral("本次完整计算"));
  EXPECT_EQ(r.回测执行方式, QStringLiteral("线程内"));
  EXPECT_EQ(r.结果缓存状态, QStringLiteral("写入"));
  EXPECT_EQ(r.缓存键摘要.size(), 64);
  ASSERT_TRUE(r.历史回测结果);
  ASSERT_TRUE(r.推荐结果);
  ASSERT_TRUE(r.推荐图表标签);
  EXPECT_EQ(图表标签文本(*r.推荐图表标签), 图表标签文本(r.推荐结果->图表标签));
  EXPECT_TRUE(r.推荐结果->关键数据.包含(QStringLiteral("历史融合状态")));
  EXPECT_TRUE(r.推荐结果->历史回测结果.has_value());
  EXPECT_TRUE(r.Kronos适配数据包组.empty());
}

TEST_F(趋势刷新计算, 数据不足给出错误形式) {
  m_source->生成(QStringLiteral("trx_ffc"), 1);
  const auto r = 生成趋势刷新结果(2, 快照(), 取消令牌::永不取消(), {}, m_env);
  EXPECT_EQ(r.错误提示, QStringLiteral("可用历史数据不足，暂时无法生成趋势图"));
  m_source->生成(QStringLiteral("trx_ffc"), 6);
  // Six draws less five rolled back leave one, as few as in the first case, but the message now
  // names the roll-back.
  const auto rolled =
      生成趋势刷新结果(3, 快照({{"当前退期期数", 5}}), 取消令牌::永不取消(), {}, m_env);
  EXPECT_EQ(rolled.错误提示, QStringLiteral("退期 5 期后可用历史数据不足，请减少退期期数"));
  EXPECT_EQ(rolled.退期期数, 5);
  EXPECT_EQ(rolled.任务编号, 3);
  EXPECT_FALSE(rolled.k线组);
}

TEST_F(趋势刷新计算, 一百二十秒内同样请求命中成品缓存) {
  生成趋势刷新结果(0, 快照(), 取消令牌::永不取消(), {}, m_env);
  m_now = m_now.addSecs(10);
  auto again = 快照();
  // Neither the realtime flag nor the task type belongs to the cache key, and the hit carries the
  // new task number rather than the stored 0.
  again.实时开奖刷新 = true;
  again.后台任务类型 = QStringLiteral("完整回测");
  const auto hit = 生成趋势刷新结果(7, again, 取消令牌::永不取消(), {}, m_env);
  EXPECT_EQ(hit.任务编号, 7);
  EXPECT_EQ(hit.结果缓存状态, QStringLiteral("命中"));
  EXPECT_EQ(hit.回测缓存状态, QStringLiteral("命中"));

  auto full = 快照();
  full.完整回测 = true;
  EXPECT_EQ(生成趋势刷新结果(8, full, 取消令牌::永不取消(), {}, m_env).结果缓存状态,
            QStringLiteral("写入"));

  // The full entry was stored at second 10, so second 131 is past its 120 seconds.
  m_now = m_now.addSecs(121);
  const auto expired = 生成趋势刷新结果(9, full, 取消令牌::永不取消(), {}, m_env);
  EXPECT_EQ(expired.结果缓存状态, QStringLiteral("写入"));
  // The run cache still holds the back-test.
  EXPECT_EQ(expired.回测缓存状态, QStringLiteral("命中"));
  EXPECT_EQ(expired.回测缓存来源, QStringLiteral("正式缓存"));
  EXPECT_EQ(expired.回测执行方式, QStringLiteral("缓存命中"));
}

TEST_F(趋势刷新计算, 快速阶段先回传部分结果) {
  std::vector<QString> stages;
  趋势刷新回调 callbacks;
  callbacks.部分结果 = [&](const 趋势刷新结果& partial) {
    EXPECT_EQ(partial.结果阶段, QStringLiteral("快速推荐"));
    EXPECT_EQ(partial.回测缓存状态, QStringLiteral("后台计算中"));
    EXPECT_EQ(partial.结果缓存状态, QStringLiteral("未写入"));
    EXPECT_FALSE(partial.历史回测结果);
    EXPECT_TRUE(partial.推荐结果);
    stages.push_back(QStringLiteral("快速"));
    throw std::runtime_error("页面已关闭");  // logged and ignored
  };
  callbacks.进度 = [&](const QString& text) { stages.push_back(text); };
  const auto r = 生成趋势刷新结果(1, 快照(), 取消令牌::永不取消(), callbacks, m_env);
  EXPECT_EQ(stages, (std::vector<QString>{QStringLiteral("快速"),
                                          QStringLiteral("VelquaAI引擎正在首次建立历史成绩")}));
  EXPECT_TRUE(r.结果阶段.isEmpty());
  EXPECT_EQ(r.结果缓存状态, QStringLiteral("写入"));
}

TEST_F(趋势刷新计算, 取消时抛出且不留缓存) {
  取消令牌 cancel;
  趋势刷新回调 callbacks;
  // Cancelling from inside the callback stops the run after the quick stage, before either cache
  // is written; the same request then shows 写入 for both.
  callbacks.部分结果 = [&](const 趋势刷新结果&) { cancel.请求取消(); };
  EXPECT_THROW(生成趋势刷新结果(1, 快照(), cancel, callbacks, m_env), TrendRefreshCancelled);
  const auto r = 生成趋势刷新结果(2, 快照(), 取消令牌::永不取消(), {}, m_env);
  EXPECT_EQ(r.结果缓存状态, QStringLiteral("写入"));
  EXPECT_EQ(r.回测缓存状态, QStringLiteral("写入"));

  取消令牌 early;
  early.请求取消();
  try {
    生成趋势刷新结果(3, 快照(), early, {}, m_env);
    FAIL();
  } catch (const TrendRefreshCancelled& e) {
    EXPECT_EQ(e.消息(), QStringLiteral("趋势刷新任务已取消"));
  }
}

TEST_F(趋势刷新计算, 实时刷新复用上一期回测) {
  const auto first = 生成趋势刷新结果(1, 快照(), 取消令牌::永不取消(), {}, m_env);
  m_source->生成(QStringLiteral("trx_ffc"), 701);  // a new draw: new keys
  auto realtime = 快照();
  realtime.实时开奖刷新 = true;
  realtime.复用上一期历史回测 = first.历史回测结果;
  // The new draw would miss both caches, so the back-test handed in is what spares the
  // computation.
  const auto r = 生成趋势刷新结果(2, realtime, 取消令牌::永不取消(), {}, m_env);
  EXPECT_EQ(r.回测缓存状态, QStringLiteral("命中"));
  EXPECT_EQ(r.回测缓存来源, QStringLiteral("实时刷新复用上一期"));
  EXPECT_EQ(r.回测执行方式, QStringLiteral("上一期复用"));
  EXPECT_EQ(r.历史回测结果, first.历史回测结果);
}

TEST_F(趋势刷新计算, 退期平移窗口而不缩小) {
  const auto r = 生成趋势刷新结果(1, 快照({{"当前退期期数", 50}}), 取消令牌::永不取消(), {}, m_env);
  ASSERT_FALSE(r.是否错误());
  EXPECT_EQ(r.开奖数据列表->size(), 600U);
  // The front row is the newest draw left, 20240101650; the full 600 are still returned because
  // 700 were stored.
  EXPECT_EQ(r.开奖数据列表->front().期号, QString::number(20240101000LL + 700 - 50));
}

TEST(回测进程超时, 非数字按八秒) {
  {
    ScopedEnv env("VELQUA_AI_BACKTEST_PROCESS_TIMEOUT", QStringLiteral("abc"));
    EXPECT_EQ(读取回测进程超时秒(), 8.0);
  }
  {
    ScopedEnv env("VELQUA_AI_BACKTEST_PROCESS_TIMEOUT", QStringLiteral(" 2.5 "));
    EXPECT_EQ(读取回测进程超时秒(), 2.5);
  }
  ScopedEnv env("VELQUA_AI_BACKTEST_PROCESS_TIMEOUT", QString());
  EXPECT_EQ(读取回测进程超时秒(), 8.0);
}

}  // namespace

namespace {

TEST(本地开奖读取源, 退期后仍读满一万期) {
  // The default database of this test process; no other test draws bnb_3fc.
  数据库管理器 manager;
  manager.初始化数据库();
  std::vector<标准开奖记录> records;
  for (int i = 0; i < 10010; ++i) {
    // Zero padding keeps issue text in draw order: record 1439 ends day 01 as 1440, and record
    // 1440 opens day 02 as 0001.
    const QString issue = QStringLiteral("202606%1%2")
                              .arg(1 + i / 1440, 2, 10, QLatin1Char('0'))
                              .arg(1 + i % 1440, 4, 10, QLatin1Char('0'));
    records.emplace_back(QStringLiteral("bnb_3fc"), issue, QStringLiteral("1,2,3,4,5"), QString(),
                         QStringLiteral("多趣统计"));
  }
  manager.批量保存开奖记录(records);
  const auto source = 创建本地开奖记录读取源();
  const auto window = source->读取退期窗口开奖记录(QStringLiteral("bnb_3fc"), 10000, 5);
  ASSERT_EQ(window.size(), 10000U);
  // Skipping the newest 5 of 10010 leaves records 10004 down to 5, exactly 10000 rows.
  EXPECT_EQ(window.front().期号, records[10010 - 1 - 5].期号);
  EXPECT_EQ(window.back().期号, records[5].期号);
  EXPECT_TRUE(source->读取退期窗口开奖记录(QStringLiteral("bnb_3fc"), 10000, 20000).empty());
}

}  // namespace
