/*
 * Checks the policy that turns newly arrived draws into background tasks, the priority queue those
 * tasks wait in, and the record kept of finished ones. The cache object first evaluates the
 * conditions into a decision, and a second call on the same object turns that decision into queued
 * tasks. A smaller priority number is taken first, and equal numbers leave in the order of their
 * last addition. The queue is also tested alone for replacement, removal and eviction when full.
 */
#include "数据模块/VelquaAI后台任务队列.h"

#include "common/时钟工具.h"
#include "数据模块/VelquaAI运行缓存策略.h"

#include <gtest/gtest.h>

namespace VelquaAI后台任务队列测试_文件 {

using json = nlohmann::ordered_json;

// The creation time is the same by default, so order depends on priority and addition unless a
// test sets it.
VelquaAI后台任务 任务(const QString& key, int priority, double created = 100.0) {
  VelquaAI后台任务 t;
  t.任务键 = key;
  t.任务类型 = QStringLiteral("完整回测");
  t.后台优先级 = priority;
  t.创建时间 = created;
  return t;
}

// Taking removes the tasks, so the queue is empty afterwards and size checks have to come first.
QStringList 取出全部键(VelquaAI后台任务队列& queue) {
  QStringList keys;
  while (auto t = queue.取出下一个任务()) keys << t->任务键;
  return keys;
}

VelquaAI运行缓存配置 内存配置() {
  VelquaAI运行缓存配置 c;
  // Without the disk cache each test starts from an empty state and leaves no files behind.
  c.启用磁盘缓存 = false;
  return c;
}

struct 决策用例 {
  // Also used as the name of the generated test, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  long long n;
  VelquaAI新开奖处理条件 cond;
  QStringList types;  // tasks the decision creates, in order
  int priority;
  QStringList reasons;
  QString summary;
};

const QString k新增59 = QStringLiteral("新增开奖 59 期，只先增量更新当前页和预测成绩。");
// One summary is shown even when several tasks are created: the candidate-weight text wins over
// the backtest text, and this one is used when neither of those tasks is there.
const QString k摘要增量 = QStringLiteral("已进入增量更新流程，当前页优先刷新。");
const QString k摘要候选 = QStringLiteral("后台将生成 V2.1 候选权重报告，正式权重暂不自动替换。");
const QString k摘要回测 = QStringLiteral("后台将刷新完整回测缓存，主界面先使用当前正式权重。");

class 新开奖决策 : public ::testing::TestWithParam<决策用例> {};

TEST_P(新开奖决策, 按期数和条件给出任务优先级原因与摘要) {
  const 决策用例& c = GetParam();
  VelquaAI运行缓存器 cache(内存配置());
  const auto d = cache.评估新开奖处理策略(c.n, c.cond);
  EXPECT_FALSE(d.启动应阻塞主界面);
  // A negative count is treated as 0, so the rows for 0 and -4 expect the same outcome.
  EXPECT_EQ(d.新增期数, std::max(0LL, c.n));
  EXPECT_EQ(d.后台优先级, c.priority);
  EXPECT_EQ(d.触发原因列表, c.reasons);
  EXPECT_EQ(d.建议用户提示, c.summary);
  const auto tasks = cache.根据决策加入后台任务(d, QStringLiteral("cqssc"), QStringLiteral("p"),
                                                QStringLiteral("2026001"));
  QStringList types;
  for (const auto& t : tasks) types << t.任务类型;
  EXPECT_EQ(types, c.types);
  // Each created task keeps its own place in the queue; two with the same key would replace one
  // another and make it shorter.
  EXPECT_EQ(cache.后台任务队列().size(), c.types.size());
}

// The defaults describe an ordinary update: a cache exists and nothing else is flagged. The values
// are handed on by position, so their order must follow that of the condition type.
VelquaAI新开奖处理条件 条件(bool cache = true, bool weights = false, bool corrected = false,
                            bool forced = false, bool weak = false) {
  return {cache, weights, corrected, forced, weak};
}

// The rows step over the limits 60, 240 and 1440; each limit keeps the tasks of the lower ones and
// makes the priority number smaller. A poor record counts only from 60 draws on, which is why
// weak59 equals n59 while weak60 jumps to priority 2. With no new draws, corrected data still
// updates the page, whereas a forced run with changed weights goes straight to the backtest and
// the weight candidates.
INSTANTIATE_TEST_SUITE_P(
    表, 新开奖决策,
    ::testing::Values(
        决策用例{"none",
                 0,
                 条件(),
                 {},
                 5,
                 {QStringLiteral("数据和权重版本未变化，直接读取缓存。")},
                 QStringLiteral("缓存可用，软件可直接进入主界面。")},
        决策用例{"negative",
                 -4,
                 条件(),
                 {},
                 5,
                 {QStringLiteral("数据和权重版本未变化，直接读取缓存。")},
                 QStringLiteral("缓存可用，软件可直接进入主界面。")},
        决策用例{"n59", 59, 条件(), {QStringLiteral("当前页增量更新")}, 5, {k新增59}, k摘要增量},
        决策用例{"n60",
                 60,
                 条件(),
                 {QStringLiteral("当前页增量更新"), QStringLiteral("轻量评估")},
                 4,
                 {QStringLiteral("新增开奖 60 期，只先增量更新当前页和预测成绩。"),
                  QStringLiteral("新增达到 60 期，触发轻量评估。")},
                 k摘要增量},
        决策用例{"n240",
                 240,
                 条件(),
                 {QStringLiteral("当前页增量更新"), QStringLiteral("轻量评估"),
                  QStringLiteral("重点玩法优化")},
                 3,
                 {QStringLiteral("新增开奖 240 期，只先增量更新当前页和预测成绩。"),
                  QStringLiteral("新增达到 60 期，触发轻量评估。"),
                  QStringLiteral("新增达到 240 期，触发重点玩法优化。")},
                 k摘要增量},
        决策用例{"n1440",
                 1440,
                 条件(),
                 {QStringLiteral("当前页增量更新"), QStringLiteral("轻量评估"),
                  QStringLiteral("重点玩法优化"), QStringLiteral("完整回测"),
                  QStringLiteral("权重候选优化")},
                 2,
                 {QStringLiteral("新增开奖 1440 期，只先增量更新当前页和预测成绩。"),
                  QStringLiteral("新增达到 60 期，触发轻量评估。"),
                  QStringLiteral("新增达到 240 期，触发重点玩法优化。"),
                  QStringLiteral("新增达到 1440 期，触发后台完整回测。"),
                  QStringLiteral("新增达到 1440 期，触发权重候选优化。")},
                 k摘要候选},
        决策用例{"corrected",
                 0,
                 条件(true, false, true),
                 {QStringLiteral("当前页增量更新"), QStringLiteral("完整回测"),
                  QStringLiteral("权重候选优化")},
                 1,
                 {QStringLiteral("历史数据被修正，需要后台重建缓存。")},
                 k摘要候选},
        决策用例{"no_cache",
                 10,
                 条件(false),
                 {QStringLiteral("当前页增量更新"), QStringLiteral("完整回测")},
                 2,
                 {QStringLiteral("新增开奖 10 期，只先增量更新当前页和预测成绩。"),
                  QStringLiteral("没有可用缓存，需要后台建立完整回测缓存。")},
                 k摘要回测},
        决策用例{"weak59",
                 59,
                 条件(true, false, false, false, true),
                 {QStringLiteral("当前页增量更新")},
                 5,
                 {k新增59},
                 k摘要增量},
        决策用例{"weak60",
                 60,
                 条件(true, false, false, false, true),
                 {QStringLiteral("当前页增量更新"), QStringLiteral("轻量评估"),
                  QStringLiteral("重点玩法优化"), QStringLiteral("权重候选优化")},
                 2,
                 {QStringLiteral("新增开奖 60 期，只先增量更新当前页和预测成绩。"),
                  QStringLiteral("新增达到 60 期，触发轻量评估。"),
                  QStringLiteral("单期回测持续低于理论基准，触发候选权重复核。")},
                 k摘要候选},
        决策用例{"weights_forced",
                 0,
                 条件(true, true, false, true),
                 {QStringLiteral("完整回测"), QStringLiteral("权重候选优化")},
                 1,
                 {QStringLiteral("权重版本变化，需要后台重新生成回测和候选报告。"),
                  QStringLiteral("用户手动要求重算，进入后台完整复核。")},
                 k摘要候选}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(后台任务入队, 每个任务带固定优先级和同一份载荷) {
  // The clock stands at a half second, so the creation time below shows that milliseconds survive
  // as the fraction .5.
  时钟::测试时钟 clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC));
  VelquaAI运行缓存器 cache(内存配置());
  const auto d = cache.评估新开奖处理策略(0, 条件(true, false, true));
  VelquaAI后台任务载荷 extra;
  extra.数据["历史数据修正"] = true;
  // The decision itself has 0 new draws, so the 99 in the payload proves that the extra data
  // overrides it.
  extra.数据["新增期数"] = 99;  // a member of the same name wins
  extra.快照 = std::make_shared<const 趋势刷新快照>();
  const auto tasks = cache.根据决策加入后台任务(
      d, QStringLiteral("cqssc"), QStringLiteral("三星|后三|频率K线|直选"), {}, extra);
  ASSERT_EQ(tasks.size(), 3u);
  const std::vector<int> priorities = {tasks[0].后台优先级, tasks[1].后台优先级,
                                       tasks[2].后台优先级};
  // The decision as a whole has priority 1, but each task type keeps its own: 1 for the page
  // update and 2 for the other two.
  EXPECT_EQ(priorities, (std::vector<int>{1, 2, 2}));
  // The key joins lottery code, page key and task type, so the same kind of work for the same page
  // replaces its earlier request.
  EXPECT_EQ(tasks[1].任务键, QStringLiteral("cqssc|三星|后三|频率K线|直选|完整回测"));
  for (const auto& t : tasks) {
    EXPECT_EQ(t.最新期号, QStringLiteral("--"));
    EXPECT_EQ(t.载荷.数据, (json{{"新增期数", 99}, {"历史数据修正", true}}));
    // Comparing the shared pointers shows that the tasks refer to one snapshot and do not each
    // hold a copy.
    EXPECT_EQ(t.载荷.快照, extra.快照);
    EXPECT_EQ(t.触发原因列表, d.触发原因列表);
    EXPECT_DOUBLE_EQ(t.创建时间, 1'700'000'000.5);
  }
  // The page-update task runs first, then the two of priority 2 in addition order.
  QStringList order;
  while (auto t = cache.后台任务队列().取出下一个任务()) order << t->任务类型;
  EXPECT_EQ(order, (QStringList{"当前页增量更新", "完整回测", "权重候选优化"}));
}

TEST(后台任务队列, 替换的任务排到同优先级已有任务之后) {
  VelquaAI后台任务队列 queue;
  queue.添加任务(任务("A", 2));
  queue.添加任务(任务("B", 2));
  // The key is already waiting, so the count stays at 2. Its time of 50 is earlier than B's 100,
  // which makes listing order and taking order differ.
  queue.添加任务(任务("A", 2, 50.0));
  EXPECT_EQ(queue.size(), 2);
  // The listing sorts by creation time; taking follows the last addition.
  EXPECT_EQ(queue.查看任务列表().front().任务键, QStringLiteral("A"));
  EXPECT_EQ(取出全部键(queue), (QStringList{"B", "A"}));
  EXPECT_FALSE(queue.取出下一个任务());
}

TEST(后台任务队列, 移除和替换留下的旧堆项不会再被取出) {
  VelquaAI后台任务队列 queue;
  queue.添加任务(任务("A", 3));
  queue.添加任务(任务("B", 1));
  queue.添加任务(任务("C", 0));  // waits as priority 1
  queue.移除任务("B");
  // Removing a key that is not waiting has no effect.
  queue.移除任务("不存在");
  // A now waits with priority 5, but its first heap entry still says 3. That old entry must be
  // skipped, or A would come out twice or too early.
  queue.添加任务(任务("A", 5));
  EXPECT_EQ(queue.查看任务列表().front().后台优先级, 1);
  EXPECT_EQ(取出全部键(queue), (QStringList{"C", "A"}));
  queue.添加任务(任务("D", 1));
  // Clearing has to cover the heap as well, or D's entry could still be taken from a queue of size
  // 0.
  queue.清理();
  EXPECT_EQ(queue.size(), 0);
  EXPECT_FALSE(queue.取出下一个任务());
}

TEST(后台任务队列, 满时淘汰优先级数字最大且最早的任务) {
  VelquaAI后台任务队列 queue;
  // Fills the queue to its limit of 200, so each new key after this forces one task out.
  for (int i = 0; i < 200; ++i) {
    // Priority 4 for keys 10, 11 and 12; key 12 is the oldest of them, 10 and 11 tie.
    const int priority = (i >= 10 && i <= 12) ? 4 : 2;
    const double created = i == 12 ? 1.0 : (i == 10 || i == 11 ? 5.0 : 10.0);
    queue.添加任务(任务(QString::number(i), priority, created));
  }
  // Its new priority of 1 also puts key 7 at the front, which the last check relies on.
  queue.添加任务(任务("7", 1));  // waiting key: replaces, evicts nothing
  EXPECT_EQ(queue.size(), 200);
  auto 等待键 = [&queue] {
    QStringList keys;
    for (const auto& t : queue.查看任务列表()) keys << t.任务键;
    return keys;
  };
  // The task to evict is chosen among those already waiting. new1 has the largest number of all
  // and would otherwise be thrown out itself.
  queue.添加任务(任务("new1", 5));  // evicts 12, the oldest of priority 4
  EXPECT_EQ(queue.size(), 200);
  EXPECT_TRUE(等待键().contains("new1"));
  EXPECT_FALSE(等待键().contains("12"));
  queue.添加任务(任务("new2", 3));  // evicts new1, the largest number
  EXPECT_FALSE(等待键().contains("new1"));
  // With new1 gone, 10 and 11 are the only tasks left at priority 4, both created at 5.0.
  queue.添加任务(任务("new3", 3));  // 10 and 11 tie on time: the first in map order goes
  EXPECT_FALSE(等待键().contains("10"));
  EXPECT_TRUE(等待键().contains("11"));
  EXPECT_EQ(queue.size(), 200);
  EXPECT_EQ(取出全部键(queue).front(), QStringLiteral("7"));
}

TEST(后台任务执行记录, 只保留最新的记录并规整字段) {
  VelquaAI运行缓存器 cache(内存配置());
  // One record more than the default limit of 50, so the oldest, key 0, is dropped and key 1
  // becomes the first.
  for (int i = 0; i < 51; ++i) {
    VelquaAI后台任务执行结果 r;
    r.任务键 = QString::number(i);
    r.状态 = QStringLiteral("已完成");
    r.最新期号 = {};
    r.耗时秒 = 1.23456;
    r.详情 = json{{"回测缓存状态", "命中"}};
    cache.记录后台任务执行结果(r);
  }
  auto records = cache.读取后台任务执行记录列表();
  ASSERT_EQ(records.size(), 50u);
  EXPECT_EQ(records.front().任务键, QStringLiteral("1"));
  EXPECT_EQ(records.back().任务键, QStringLiteral("50"));
  EXPECT_EQ(records.back().最新期号, QStringLiteral("--"));
  // Durations are rounded to three decimals, so 1.23456 is stored as 1.235.
  EXPECT_DOUBLE_EQ(records.back().耗时秒, 1.235);
  EXPECT_EQ(records.back().详情, (json{{"回测缓存状态", "命中"}}));
  cache.记录后台任务执行结果({}, 0);  // at least one is kept
  EXPECT_EQ(cache.读取后台任务执行记录列表().size(), 1u);
  cache.清理后台任务执行记录();
  EXPECT_TRUE(cache.读取后台任务执行记录列表().empty());
}

}  // namespace VelquaAI后台任务队列测试_文件
