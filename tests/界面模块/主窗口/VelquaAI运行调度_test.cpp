/*
 * Drives the main window's AI run scheduler through draw checks, baselines, task queue and
 * shutdown, against a real draw database and real background reads. The fixture stores 300 draws,
 * then builds a scheduler on a recording window, a run cache and a prediction archive. A check
 * reads the draws, compares them with what the scheduler remembers and answers with a decision or
 * none; a decision comes with tasks in the cache's queue. Single shots that the fixture holds back
 * start those tasks, so a test fires them by hand. A first check must come before a change, since
 * it sets what later checks compare with.
 */
#include "界面模块/主窗口/VelquaAI运行调度Mixin.h"

#include "数据模块/VelquaAI运行缓存策略.h"
#include "数据模块/VelquaAI预测成绩档案.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/无开奖主窗口.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"
#include "网络数据平台/sqlite_db.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace VelquaAI运行调度测试_文件 {

const QString k彩种 = QStringLiteral("trx_ffc");

// The number is padded to four digits: 期号(7) gives "202601010007" and 期号(300) gives
// "202601010300". Up to 9999 the text order therefore equals the number order.
QString 期号(int n) { return QStringLiteral("20260101%1").arg(n, 4, 10, QLatin1Char('0')); }

// A page that only notes its refreshes.
class 记录页面 : public BaseModule {
 public:
  explicit 记录页面(QWidget* parent = nullptr) : BaseModule(parent) {
    set_module_name(QStringLiteral("记录页面"));
  }
  void update_data(const 页面刷新上下文& context) override { 刷新 << context; }
  QList<页面刷新上下文> 刷新;

 protected:
  void init_ui() override {}
};

// The trend page with its refresh replaced by a note, so the test decides
// its selection and nothing computes behind it.
class 记录趋势页 : public TrendAnalysisModule {
 public:
  using TrendAnalysisModule::TrendAnalysisModule;
  void update_data(const 页面刷新上下文& context) override { 刷新 << context; }
  QList<页面刷新上下文> 刷新;
};

struct 状态消息 {
  QString 文本;
  int 毫秒;
};

// The window as the scheduler sees it: its answers are fields a test can set, and the calls it
// receives are logged in lists. It is a QObject because it hands itself out as the receiver, and
// the scheduler's timers take it as their parent.
class 测试窗口 : public QObject, public AiSchedulingWindow {
 public:
  QObject* 同步接收者() override { return this; }
  std::shared_ptr<DataManager> 数据管理器() const override { return manager; }
  // Follows the manager, so a test that swaps the manager must also set the lottery on the new
  // one.
  QString 当前彩种代码() const override { return manager ? manager->current_lottery() : QString(); }
  bool 已选择彩种() const override { return chosen; }
  // The scheduler has to work with a null guard here.
  PerformanceGuardMixin* 性能保护() const override { return nullptr; }
  void 显示状态消息(const QString& text, int ms) override { messages.push_back({text, ms}); }
  BaseModule* VelquaAI当前页面() const override { return page; }
  QString 当前模块名称() const override { return module_name; }
  // Logs the question either way. False tells the scheduler that no staged refresh takes the draw
  // over, so it refreshes the page itself.
  bool 交给开奖分帧刷新(const QString& code) override {
    staged << code;
    return has_staged_refresh;
  }
  void 刷新顶部开奖显示(const QString& code) override { tops << code; }

  std::shared_ptr<DataManager> manager;
  bool chosen = true;
  BaseModule* page = nullptr;
  QString module_name;
  bool has_staged_refresh = false;
  QStringList staged;
  QStringList tops;
  std::vector<状态消息> messages;
};

// Single shots the test fires itself, in order.
struct 手动延时 {
  struct 动作 {
    int 毫秒;
    std::function<void()> 执行;
  };
  std::vector<动作> 待执行;
  std::vector<int> 已执行毫秒;

  // Queues the action instead of waiting and keeps the delay as a number to assert on. The
  // returned function captures this, so the object must outlive the scheduler that holds the
  // function.
  开奖同步延时器 延时器() {
    return [this](int ms, std::function<void()> action) {
      待执行.push_back({ms, std::move(action)});
    };
  }
  // The action is moved out and erased before it runs, because it may queue its successor: a
  // push_back during the call could reallocate the vector under the running action. Returns false
  // when nothing is queued.
  bool 执行一个() {
    if (待执行.empty()) return false;
    动作 next = std::move(待执行.front());
    待执行.erase(待执行.begin());
    已执行毫秒.push_back(next.毫秒);
    next.执行();
    return true;
  }
};

class VelquaAI运行调度 : public ::testing::Test {
 protected:
  // The cache and archive directories are fresh, so no earlier run's reports or records show up.
  // The stored issues run from 期号(1) to 期号(300), which makes 期号(300) the first baseline.
  void SetUp() override {
    VelquaAI运行缓存配置 config;
    config.磁盘缓存目录 = test_runtime::fresh_dir(QStringLiteral("ai_backtest"));
    config.候选报告缓存目录 = test_runtime::fresh_dir(QStringLiteral("ai_reports"));
    cache = std::make_unique<VelquaAI运行缓存器>(config);
    archive = std::make_unique<VelquaAI预测成绩档案>(test_runtime::fresh_dir("ai_archive"));
    service = std::make_shared<桌面开奖查询服务>();
    window.manager = std::make_shared<DataManager>(service);
    window.manager->set_current_lottery(k彩种);
    store.写入(k彩种, 生成开奖号码(300, 5));
    新建调度();
  }
  // The scheduler goes first because it reaches the trend page through window.page. The page is
  // null in tests that do not call 趋势页().
  void TearDown() override {
    scheduler.reset();
    if (trend) trend->cleanup();
  }

  // Replaces the scheduler but keeps the cache, the archive and the database. Baseline and
  // fingerprints live in the old scheduler and are lost with it, while queued tasks stay in the
  // cache.
  void 新建调度() {
    VelquaAI运行调度依赖 deps;
    deps.延时器 = delays.延时器();
    deps.运行缓存 = cache.get();
    deps.预测成绩档案 = archive.get();
    deps.执行环境.趋势.读取源 = service->开奖数据服务();
    scheduler = std::make_unique<VelquaAI运行调度Mixin>(window, std::move(deps));
    scheduler->初始化VelquaAI运行调度();
  }

  // Runs one check to its answer (the reads are real background tasks).
  std::optional<VelquaAI新开奖处理决策> 检查(bool refresh = false) {
    bool answered = false;
    std::optional<VelquaAI新开奖处理决策> decision;
    scheduler->检查当前彩种VelquaAI新开奖(refresh, [&](const auto& d) {
      answered = true;
      decision = d;
    });
    // qWaitFor keeps the event loop turning, which delivers the background answer to this thread.
    // An answer without a decision ends the wait too; if no answer comes, the expectation fails
    // here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    return decision;
  }
  void 等待基线(const QString& issue) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return scheduler->基线期号(k彩种) == issue; }, 10000));
  }
  // Uses a connection of its own to the store's file, so an edit becomes known to the scheduler
  // only through its next read.
  void 执行SQL(const std::string& sql) {
    sqlite::Connection connection(store.path);
    connection.exec(sql);
  }
  // Changes the digits but neither the issue nor the number of rows: the newest issue stays the
  // same, and only a row fingerprint can reveal the change.
  void 改号码(int n, const QString& digits) {
    执行SQL("UPDATE 标准开奖记录 SET 开奖号码 = '" + digits.toStdString() + "' WHERE 期号 = '" +
            期号(n).toStdString() + "'");
  }
  void 删除(int n) {
    执行SQL("DELETE FROM 标准开奖记录 WHERE 期号 = '" + 期号(n).toStdString() + "'");
  }
  QStringList 队列类型() const {
    QStringList types;
    for (const auto& task : cache->后台任务队列().查看任务列表()) types << task.任务类型;
    return types;
  }
  // Reads the first queued task only. An empty queue and a task without affected issues both give
  // an empty list, so the rule test asserts a filled queue before it compares.
  QStringList 受影响期号() const {
    const auto tasks = cache->后台任务队列().查看任务列表();
    QStringList out;
    if (tasks.empty()) return out;
    for (const auto& issue : tasks.front().载荷.数据.at("受影响期号列表")) {
      out << QString::fromStdString(issue.get<std::string>());
    }
    return out;
  }
  // Returns a trend page in the state a task snapshot needs: lottery loaded, operation area
  // chosen, history length 220. The fixture owns the page and window.page points at it, so the
  // scheduler treats it as the current one.
  记录趋势页& 趋势页() {
    trend.reset(BaseModule::create<记录趋势页>(nullptr, 测试趋势页依赖(service)));
    // The page's own refresh: the recording override only notes the window's.
    trend->TrendAnalysisModule::update_data({.lottery_type = k彩种});
    趋势页面选择& s = trend->数据().选择();
    s.设置星级(1);
    s.设置位置(QStringLiteral("万位"), {0});
    s.设置操作区已选择(true);
    // The toolbar takes the history length from its record.
    auto settings = std::make_shared<趋势K线参数配置>(*trend->数据().K线参数配置());
    // The change goes into a copy of the settings, so the object the page already holds is not
    // altered behind its back.
    settings->K线图.最大统计期数 = 220;
    trend->图形工作区().指标工具条().采用K线参数配置(settings);
    window.page = trend.get();
    return *trend;
  }
  // Fires the queued single shots until the executor is idle and the queue empty.
  void 执行全部后台任务() {
    // A shot can start a task and a finished task can queue the next shot, so both are looked at
    // again in each round. The limit of 50 ends the loop should they keep feeding each other.
    for (int guard = 0; guard < 50; ++guard) {
      if (scheduler->后台任务运行中()) {
        // Background AI runs at a lowered priority, so a busy machine can hold
        // it back a long time; this bound only catches a task that never ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scheduler->后台任务运行中(); }, 240000));
      }
      // The condition itself fires a shot. The loop is left only when there was none to fire and
      // nothing is running.
      if (!delays.执行一个() && !scheduler->后台任务运行中()) return;
    }
  }

  测试开奖库 store{QStringLiteral("ai_schedule")};
  std::shared_ptr<桌面开奖查询服务> service;
  std::unique_ptr<VelquaAI运行缓存器> cache;
  std::unique_ptr<VelquaAI预测成绩档案> archive;
  测试窗口 window;
  手动延时 delays;
  std::unique_ptr<记录趋势页> trend;
  std::unique_ptr<VelquaAI运行调度Mixin> scheduler;
};

TEST(VelquaAI开奖行指纹, 五个值以单元分隔符连接后取SHA256) {
  桌面开奖记录行 row{QStringLiteral("202601010001"), QStringLiteral("1 2 3 4 5"),
                     QStringLiteral("2026-01-01 00:01:00"), 15, 4};
  // The literals are split after each \x1F because a hex escape swallows all hex digits that
  // follow it: written in one piece, \x1F1 would be a single escape instead of a separator and a
  // 1.
  const QString expected =
      QString::fromLatin1(QCryptographicHash::hash(QStringLiteral("202601010001\x1F"
                                                                  "1 2 3 4 5\x1F"
                                                                  "2026-01-01 00:01:00\x1F"
                                                                  "15\x1F"
                                                                  "4")
                                                       .toUtf8(),
                                                   QCryptographicHash::Sha256)
                              .toHex());
  EXPECT_EQ(生成开奖行指纹(row), expected);
  // SHA-256 yields 32 bytes, written as two hex digits each.
  EXPECT_EQ(expected.size(), 64);
  // A lone surrogate has no UTF-8 form: it is dropped, so the text hashes as without it.
  桌面开奖记录行 odd = row;
  odd.开奖时间 += QChar(0xD800);
  EXPECT_EQ(生成开奖行指纹(odd), expected);
  // With the surrogate still in place a changed digit must alter the hash, so the dropping affects
  // nothing but the surrogate.
  odd.开奖号码 = QStringLiteral("1 2 3 4 6");
  EXPECT_NE(生成开奖行指纹(odd), expected);
}

TEST_F(VelquaAI运行调度, 设置后两个定时器都停着) {
  ASSERT_NE(scheduler->开奖检查定时器(), nullptr);
  ASSERT_NE(scheduler->后台任务定时器(), nullptr);
  EXPECT_EQ(scheduler->开奖检查定时器()->interval(), 60000);
  EXPECT_EQ(scheduler->后台任务定时器()->interval(), 3000);
  EXPECT_FALSE(scheduler->开奖检查定时器()->isActive());
  EXPECT_FALSE(scheduler->后台任务定时器()->isActive());
  EXPECT_EQ(scheduler->开奖检查定时器()->parent(), &window);
  QTimer* before = scheduler->开奖检查定时器();
  // A repeated setup keeps the existing timer, so a pointer taken after the first one stays good.
  scheduler->初始化VelquaAI运行调度();
  EXPECT_EQ(scheduler->开奖检查定时器(), before);
}

TEST_F(VelquaAI运行调度, 选彩前检查不读取) {
  window.chosen = false;
  // The check still answers, with no decision, and leaves neither a baseline nor fingerprints
  // behind.
  EXPECT_FALSE(检查().has_value());
  EXPECT_FALSE(scheduler->基线期号(k彩种));
  EXPECT_FALSE(scheduler->有行指纹(k彩种));
}

TEST_F(VelquaAI运行调度, 首次检查只记录基线) {
  // With nothing to compare against, the 300 stored draws count as known and not as new.
  EXPECT_FALSE(检查().has_value());
  EXPECT_EQ(scheduler->基线期号(k彩种), 期号(300));
  EXPECT_TRUE(scheduler->有行指纹(k彩种));
  EXPECT_EQ(cache->后台任务队列().size(), 0);
  EXPECT_FALSE(检查().has_value());  // nothing changed since
}

TEST_F(VelquaAI运行调度, 预热逐个彩种记录基线后启动检查) {
  store.写入(QStringLiteral("pl3"), 生成开奖号码(5, 3));
  QStringList statuses;
  int done = 0;
  scheduler->开始VelquaAI启动预热([&](const QString& t) { statuses << t; }, [&] { ++done; });
  EXPECT_TRUE(scheduler->预热运行中());
  // If this start took effect as well, done would not end at 1, as its callback adds 10.
  scheduler->开始VelquaAI启动预热([&](const QString& t) { statuses << t; }, [&] { done += 10; });
  ASSERT_EQ(delays.待执行.size(), 1u);  // the second start is ignored
  EXPECT_EQ(delays.待执行.front().毫秒, 0);
  const int lotteries = static_cast<int>(window.manager->lottery_configs().size());
  // The warm-up takes one 0 ms shot and then one 20 ms shot per lottery, so lotteries + 5 rounds
  // leave some room. The loop stops as soon as the end callback has run.
  for (int step = 0; step < lotteries + 5 && done == 0; ++step) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delays.待执行.empty() || done > 0; }, 10000)) << step;
    delays.执行一个();
  }
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(scheduler->预热运行中());
  EXPECT_TRUE(scheduler->预热已完成());
  EXPECT_TRUE(scheduler->开奖检查定时器()->isActive());
  EXPECT_EQ(scheduler->基线期号(k彩种), 期号(300));
  EXPECT_EQ(scheduler->基线期号(QStringLiteral("pl3")), 期号(5));
  EXPECT_FALSE(scheduler->有行指纹(k彩种));
  ASSERT_GE(statuses.size(), 3);
  EXPECT_EQ(statuses.front(), QStringLiteral("正在读取历史缓存和最新期号..."));
  EXPECT_EQ(statuses[1], QStringLiteral("正在检查%1最新数据...")
                             .arg(彩种显示名称(QString::fromStdString(
                                 window.manager->lottery_configs().begin().key()))));
  EXPECT_EQ(statuses.back(), QStringLiteral("VelquaAI缓存已就绪，正在进入主界面..."));
  // One text at the start, one for each lottery and one at the end.
  EXPECT_EQ(statuses.size(), lotteries + 2);
  // One lottery per step, 20 ms apart.
  EXPECT_EQ(std::count(delays.已执行毫秒.begin(), delays.已执行毫秒.end(), 20), lotteries);

  // After the warm-up's baseline (no fingerprints) an older row's change goes unseen.
  改号码(290, QStringLiteral("9,9,9,9,9"));
  EXPECT_FALSE(检查().has_value());
  改号码(291, QStringLiteral("9,9,9,9,9"));
  const auto decision = 检查();  // now fingerprints are there
  ASSERT_TRUE(decision);
  // Issue 290 is not listed, because the check before had already stored fingerprints with its
  // changed digits.
  EXPECT_EQ(受影响期号(), QStringList{期号(291)});
}

// The fingerprint rules, after a first check stored fingerprints and the baseline.
TEST_F(VelquaAI运行调度, 新开奖与历史修正按行指纹判断) {
  // 改动 is applied between the first check and the second; the fields after it are what the second
  // check must report. 受影响 is compared including its order.
  struct 情形 {
    const char* 名称;
    std::function<void(测试开奖库&)> 改动;
    bool 有决策;
    long long 新增期数;
    bool 修正;
    QStringList 受影响;
  };
  // The expected values follow from a window of 256 rows. With 200 missing, the window from 300
  // reaches back to 44; once 200 arrives it ends at 45, so 44 leaves, 200 enters and both are
  // listed. Three plain new draws push 45 to 47 out as well, yet that is no correction. After 300
  // new draws the baseline lies outside the window, and the count stops at 256.
  const std::vector<情形> cases = {
      {"无变化", [](测试开奖库&) {}, false, 0, false, {}},
      {"三期新开奖",
       [](测试开奖库& s) {
         s.写入(k彩种, {"11111", "22222", "33333"}, 301);
       },
       true,
       3,
       false,
       {}},
      {"最新不变旧行号码变化",
       [this](测试开奖库&) { 改号码(250, QStringLiteral("9,9,9,9,9")); },
       true,
       0,
       true,
       {期号(250)}},
      {"最新不变插入缺失期号",
       [this](测试开奖库& s) {
         删除(200);
         // The scheduler that saw all 300 rows would report the deletion itself, so a new one
         // takes the gap as its starting point.
         新建调度();
         // The fresh scheduler's first check sees the gap; then the issue arrives late.
         EXPECT_FALSE(检查().has_value());
         s.写入(k彩种, {"12345"}, 200);
       },
       true,
       0,
       true,
       {期号(44), 期号(200)}},
      {"基线期号消失", [this](测试开奖库&) { 删除(300); }, true, 0, true, {期号(300)}},
      {"超过255期新开奖不是修正",
       [](测试开奖库& s) { s.写入(k彩种, 生成开奖号码(300, 5, 11), 301); },
       true,
       256,
       false,
       {}},
  };
  for (const 情形& c : cases) {
    SCOPED_TRACE(c.名称);
    // Rows, queue and scheduler are all renewed, so nothing a case has changed or registered
    // reaches the next one.
    执行SQL("DELETE FROM 标准开奖记录");
    store.写入(k彩种, 生成开奖号码(300, 5));
    cache->后台任务队列().清理();
    新建调度();
    EXPECT_FALSE(检查().has_value());
    c.改动(store);
    const auto decision = 检查();
    ASSERT_EQ(decision.has_value(), c.有决策);
    if (!decision) continue;
    EXPECT_EQ(decision->新增期数, c.新增期数);
    // A correction must ask for both the full backtest and the weight optimisation. For plain new
    // draws the last operand makes the left side false, so their two flags are not judged here.
    EXPECT_EQ(decision->需要完整回测 && decision->需要权重优化 && c.修正, c.修正);
    const auto tasks = cache->后台任务队列().查看任务列表();
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(tasks.front().载荷.数据.at("历史数据修正").get<bool>(), c.修正);
    EXPECT_EQ(受影响期号(), c.受影响);
  }
}

TEST_F(VelquaAI运行调度, 修正任务与状态文本) {
  EXPECT_FALSE(检查().has_value());
  改号码(250, QStringLiteral("9,9,9,9,9"));
  window.messages.clear();
  const auto decision = 检查(false);
  ASSERT_TRUE(decision);
  EXPECT_TRUE(decision->需要完整回测);
  EXPECT_EQ(decision->新增期数, 0);
  // The order matters: the executor begins with the page update at the front.
  EXPECT_EQ(队列类型(), (QStringList{QStringLiteral("当前页增量更新"), QStringLiteral("完整回测"),
                                     QStringLiteral("权重候选优化")}));
  ASSERT_FALSE(window.messages.empty());
  EXPECT_EQ(window.messages.back().文本,
            QStringLiteral("检测到历史开奖修正 1 期，已登记更新任务，后台待处理3项"));
  EXPECT_EQ(window.messages.back().毫秒, 5000);
  // The newest issue is the same after a correction, so the baseline stays and no draw counts as
  // new.
  EXPECT_EQ(scheduler->基线期号(k彩种), 期号(300));
  EXPECT_TRUE(scheduler->后台任务定时器()->isActive());
}

TEST_F(VelquaAI运行调度, 修正标记观察过该期的预测成绩) {
  auto observed = VelquaAI预测成绩档案::创建预测记录({
      .彩种代码 = k彩种,
      .彩种名称 = QStringLiteral("波场分分彩"),
      .玩法标识 = QStringLiteral("1|万位|号码遗漏|定位胆"),
      .最新期号 = 期号(240),
      .推荐图表标签 = QStringLiteral("大"),
      .推荐目标 = QStringLiteral("大"),
      .位置名称 = QStringLiteral("万位"),
      .走势名称 = QStringLiteral("号码遗漏"),
      .综合评分 = 60,
      .风险等级 = QStringLiteral("中"),
      .理论周期 = 2,
      .当前遗漏 = 1,
      .注数 = 5,
      .命中判断口径 = QStringLiteral("遗漏"),
  });
  // The prediction was made at 240 and has observed 241 to 243, so a corrected 242 concerns it.
  observed.已观察期号列表 = {期号(241), 期号(242), 期号(243)};
  observed.命中结果映射 = {{QStringLiteral("1"), true},
                           {QStringLiteral("3"), false},
                           {QStringLiteral("5"), std::nullopt}};
  archive->登记预测(observed);
  // A copy carries the first record's key, so it is given another one. Having observed only 101,
  // it must come through the correction unchanged and is not counted in the status text.
  auto untouched = observed;
  untouched.最新期号 = 期号(100);
  untouched.记录键 = QStringLiteral("other");
  untouched.已观察期号列表 = {期号(101)};
  archive->登记预测(untouched);

  EXPECT_FALSE(检查().has_value());
  改号码(242, QStringLiteral("9,9,9,9,9"));
  window.messages.clear();
  ASSERT_TRUE(检查(false));
  EXPECT_EQ(window.messages.back().文本,
            QStringLiteral("检测到历史开奖修正 1 期，已登记更新任务，已标记1条预测成绩重算，"
                           "后台待处理3项"));
  // Counts the meetings with the concerned record, so the loop below cannot pass without having
  // checked it.
  int reset = 0;
  for (const auto& r : archive->读取预测记录列表(10)) {
    if (r.最新期号 == 期号(240)) {
      EXPECT_EQ(r.结果(QStringLiteral("1")), true);
      EXPECT_FALSE(r.结果(QStringLiteral("3")));
      ++reset;
    } else {
      EXPECT_EQ(r.结果(QStringLiteral("1")), true);
    }
  }
  EXPECT_EQ(reset, 1);
}

TEST_F(VelquaAI运行调度, 三期新开奖刷新当前页并移除页面更新任务) {
  记录趋势页& page = 趋势页();
  EXPECT_FALSE(检查().has_value());
  store.写入(k彩种, {"11111", "22222", "33333"}, 301);
  window.messages.clear();
  const auto decision = 检查(true);
  ASSERT_TRUE(decision);
  EXPECT_EQ(decision->新增期数, 3);
  // The staged refresh is asked first; without it the page is refreshed here.
  EXPECT_EQ(window.staged, QStringList{k彩种});
  EXPECT_EQ(window.tops, QStringList{k彩种});
  ASSERT_EQ(page.刷新.size(), 1);
  EXPECT_EQ(page.刷新.front().lottery_type, k彩种);
  EXPECT_EQ(page.刷新.front().lottery_name, 彩种显示名称(k彩种));
  EXPECT_TRUE(page.刷新.front().realtime_draw_refresh());
  EXPECT_FALSE(page.刷新.front().reuse_previous_backtest);
  EXPECT_EQ(page.工作页签().已同步彩种上下文, (QStringList{k彩种, 彩种显示名称(k彩种)}));
  // The page has just been refreshed, so its queued update is taken out again; other tasks may
  // remain.
  EXPECT_FALSE(队列类型().contains(QStringLiteral("当前页增量更新")));
  ASSERT_FALSE(window.messages.empty());
  const QString expected = QStringLiteral("检测到3期新开奖，当前页已优先更新");
  EXPECT_TRUE(window.messages.back().文本.startsWith(expected))
      << window.messages.back().文本.toStdString();
  // Remaining tasks add a tail to the text, so it equals the bare form exactly when the queue is
  // empty.
  EXPECT_EQ(window.messages.back().文本 == expected, 队列类型().isEmpty());
  EXPECT_EQ(scheduler->基线期号(k彩种), 期号(303));

  // With the draw sync's staged refresh, the page is left to it.
  window.has_staged_refresh = true;
  store.写入(k彩种, {"44444"}, 304);
  ASSERT_TRUE(检查(true));
  // Both counts stay at one from the first part: the page and the top display are left to the
  // staged refresh.
  EXPECT_EQ(page.刷新.size(), 1);
  EXPECT_EQ(window.tops.size(), 1);
}

TEST_F(VelquaAI运行调度, 基线记录后下一次检查不再报新开奖) {
  EXPECT_FALSE(检查().has_value());
  store.写入(k彩种, {"11111"}, 301);
  scheduler->记录当前彩种VelquaAI基线();  // the draw sync handled it
  // The baseline is read in the background, so the test waits for 301 before it relies on it.
  等待基线(期号(301));
  EXPECT_FALSE(scheduler->有行指纹(k彩种));
  改号码(250, QStringLiteral("9,9,9,9,9"));  // unseen: no fingerprints to compare
  EXPECT_FALSE(检查().has_value());
  store.写入(k彩种, {"22222"}, 302);
  const auto decision = 检查();
  ASSERT_TRUE(decision);
  // Counted from the recorded 301, issue 302 is one new draw; from the first check's 300 it would
  // be two.
  EXPECT_EQ(decision->新增期数, 1);
}

TEST_F(VelquaAI运行调度, 玩法标识与快照) {
  // Without a page the module name serves as the key, and without a name the fixed text 主窗口 does.
  window.module_name = QStringLiteral("冷热分析");
  EXPECT_EQ(scheduler->当前玩法标识(), QStringLiteral("冷热分析"));
  window.module_name.clear();
  EXPECT_EQ(scheduler->当前玩法标识(), QStringLiteral("主窗口"));
  记录页面 plain;
  window.page = &plain;
  EXPECT_EQ(scheduler->当前玩法标识(), QStringLiteral("记录页面|0|--|记录页面"));
  // A page of another kind gives no snapshot, and neither does the trend page while its operation
  // area is not chosen, as the end of this test shows.
  EXPECT_EQ(scheduler->当前后台任务快照(), nullptr);

  记录趋势页& page = 趋势页();
  EXPECT_EQ(scheduler->当前玩法标识(), page._生成VelquaAI预测玩法标识());
  const auto snapshot = scheduler->当前后台任务快照();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->后台来源, QStringLiteral("主窗口运行调度"));
  // This is the length that 趋势页() put into the toolbar's record.
  EXPECT_EQ(snapshot->期数, 220);
  EXPECT_EQ(snapshot->计算指标名称, QStringLiteral("号码遗漏"));
  page.数据().选择().设置趋势类型(QStringLiteral("频率K线"));
  // The computation uses 号码频率 while the page shows 频率K线, so a snapshot carries the two names
  // separately.
  EXPECT_EQ(scheduler->当前后台任务快照()->计算指标名称, QStringLiteral("号码频率"));
  EXPECT_EQ(scheduler->当前后台任务快照()->显示指标名称, QStringLiteral("频率K线"));
  page.数据().选择().设置操作区已选择(false);
  EXPECT_EQ(scheduler->当前后台任务快照(), nullptr);
}

TEST_F(VelquaAI运行调度, 没有快照的任务被执行器跳过) {
  记录页面 plain;
  window.page = &plain;
  EXPECT_FALSE(检查().has_value());
  改号码(250, QStringLiteral("9,9,9,9,9"));
  ASSERT_TRUE(检查(false));
  ASSERT_EQ(cache->后台任务队列().size(), 3);
  window.messages.clear();
  // Three tasks but one shot: they run one after another, and the end of one queues the shot for
  // the next.
  ASSERT_EQ(delays.待执行.size(), 1u);
  EXPECT_EQ(delays.待执行.front().毫秒, 0);
  delays.执行一个();
  ASSERT_TRUE(scheduler->后台任务运行中());
  // Three tasks were queued and the running one has left the queue, hence two remaining.
  EXPECT_EQ(window.messages.front().文本,
            QStringLiteral("VelquaAI后台正在执行：当前页增量更新，剩余2项"));
  EXPECT_EQ(window.messages.front().毫秒, 3000);
  // The timer's tick while a task runs starts nothing more.
  ASSERT_TRUE(scheduler->后台任务定时器()->isActive());
  // Emits the timer's signal directly instead of waiting for its 3000 ms interval.
  QMetaObject::invokeMethod(scheduler->后台任务定时器(), "timeout");
  EXPECT_EQ(cache->后台任务队列().size(), 2);
  执行全部后台任务();
  EXPECT_EQ(cache->后台任务队列().size(), 0);
  // The timer's next tick finds the queue empty and stops it.
  ASSERT_TRUE(scheduler->后台任务定时器()->isActive());
  QMetaObject::invokeMethod(scheduler->后台任务定时器(), "timeout");
  EXPECT_FALSE(scheduler->后台任务定时器()->isActive());
  const auto records = cache->读取后台任务执行记录列表();
  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records) {
    EXPECT_EQ(r.状态, QStringLiteral("已跳过")) << r.任务类型.toStdString();
  }
  bool skipped_text = false;
  for (const auto& m : window.messages) {
    if (m.文本.startsWith(QStringLiteral("该任务缺少当前图组快照"))) {
      skipped_text = true;
      EXPECT_EQ(m.毫秒, 5000);
    }
  }
  EXPECT_TRUE(skipped_text);
  // Each next task followed 50 ms after the previous one ended.
  EXPECT_EQ(std::count(delays.已执行毫秒.begin(), delays.已执行毫秒.end(), 50), 2);
}

TEST_F(VelquaAI运行调度, 权重候选优化写出V21候选报告) {
  // With this page current the weight optimisation has a snapshot and is really computed, so it
  // can end as completed instead of skipped.
  趋势页();
  EXPECT_FALSE(检查().has_value());
  改号码(250, QStringLiteral("9,9,9,9,9"));
  ASSERT_TRUE(检查(false));
  window.messages.clear();
  执行全部后台任务();
  const auto records = cache->读取后台任务执行记录列表();
  ASSERT_EQ(records.size(), 3u);
  const auto optimised = std::find_if(records.begin(), records.end(), [](const auto& r) {
    return r.任务类型 == QStringLiteral("权重候选优化");
  });
  ASSERT_NE(optimised, records.end());
  EXPECT_EQ(optimised->状态, QStringLiteral("已完成")) << optimised->用户提示.toStdString();
  EXPECT_TRUE(optimised->用户提示.startsWith(QStringLiteral("VelquaAI权重候选优化完成：")));
  const auto reports = cache->读取候选报告缓存摘要列表();
  ASSERT_FALSE(reports.empty());
  bool shown = false;
  for (const auto& m : window.messages) {
    if (m.文本.startsWith(QStringLiteral("VelquaAI权重候选优化完成："))) {
      shown = true;
      EXPECT_EQ(m.毫秒, 3000);
    }
  }
  EXPECT_TRUE(shown);
}

TEST_F(VelquaAI运行调度, 读取失败记日志并当作没有数据) {
  // Throws from the latest read and from the history read, so neither way leads to data.
  class 坏读取源 : public 开奖记录读取源 {
   public:
    std::vector<标准开奖记录> 读取最新开奖记录(const QString&, int) const override {
      throw std::runtime_error("database is locked");
    }
    std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString&, int) const override {
      throw std::runtime_error("database is locked");
    }
  };
  // Takes the baseline from the working source first; the later expectations then show that a
  // failed read does not overwrite it.
  EXPECT_FALSE(检查().has_value());
  window.manager = std::make_shared<DataManager>(
      std::make_shared<桌面开奖查询服务>(std::make_shared<坏读取源>()));
  window.manager->set_current_lottery(k彩种);
  EXPECT_FALSE(检查().has_value());
  EXPECT_EQ(scheduler->基线期号(k彩种), 期号(300));
  scheduler->记录当前彩种VelquaAI基线();
  // A failed read changes nothing that could be waited for. The test therefore waits until no task
  // is active and delivers what was posted before it looks at the baseline.
  ASSERT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(scheduler->基线期号(k彩种), 期号(300));
}

TEST_F(VelquaAI运行调度, 退出时取消正在运行的任务且不等待) {
  趋势页();
  EXPECT_FALSE(检查().has_value());
  改号码(250, QStringLiteral("9,9,9,9,9"));
  ASSERT_TRUE(检查(false));
  // With the first two tasks removed, the shot starts 权重候选优化, so that is the one the stop has to
  // interrupt.
  cache->后台任务队列().移除任务(
      生成后台任务键(k彩种, scheduler->当前玩法标识(), QStringLiteral("当前页增量更新")));
  cache->后台任务队列().移除任务(
      生成后台任务键(k彩种, scheduler->当前玩法标识(), QStringLiteral("完整回测")));
  delays.执行一个();
  ASSERT_TRUE(scheduler->后台任务运行中());
  QElapsedTimer clock;
  clock.start();
  scheduler->停止VelquaAI后台任务();
  // The stop returns while the computation may still be winding down. The scheduler reports idle
  // at once, whereas the count of active tasks reaches zero later.
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(scheduler->后台任务运行中());
  EXPECT_FALSE(scheduler->后台任务定时器()->isActive());
  // The computation and the optimiser see the token and end soon after.
  EXPECT_TRUE(QTest::qWaitFor([] { return 后台任务::活动任务数() == 0; }, 20000));
  // Whatever the ended tasks posted back is delivered now.
  QCoreApplication::processEvents();
  // An interrupted task leaves no execution record, even once its late answer has been delivered.
  EXPECT_TRUE(cache->读取后台任务执行记录列表().empty());
}

TEST(VelquaAI运行调度主窗口, 主窗口持有调度且定时器未启动) {
  // Uses the real window, which has set its scheduler up by the end of construction. The check
  // timer starts at the end of the warm-up, which has not been asked for here.
  auto window = 创建无开奖主窗口();
  VelquaAI运行调度Mixin& scheduler = window->VelquaAI运行调度();
  EXPECT_TRUE(scheduler.已初始化());
  ASSERT_NE(scheduler.开奖检查定时器(), nullptr);
  EXPECT_EQ(scheduler.开奖检查定时器()->parent(), window.get());
  EXPECT_FALSE(scheduler.开奖检查定时器()->isActive());
  EXPECT_FALSE(scheduler.后台任务定时器()->isActive());
  EXPECT_EQ(scheduler.当前玩法标识(), QStringLiteral("主窗口"));
}

}  // namespace VelquaAI运行调度测试_文件
