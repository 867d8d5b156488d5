// The plan page's road through new draws: the staged schedule, the trace,
// the outside-tool files and the hand-offs, seen from the page's face with
// a real draw database that the tests append draws to.
#include "界面模块/计划追号/计划视图探针.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划页面开奖计划.h"

#include "common/json_file.h"
#include "common/延后执行.h"
#include "support/test_runtime.h"
#include "数据模块/scheme_store.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/智能投注刷新接口.h"
#include "界面模块/计划追号/计划后台生成流程.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划页签测试操作.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "网络数据平台/数据库管理器.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <stdexcept>

namespace plan_draw_page_test {

struct 计时记录 {
  QString 事件;
  nlohmann::ordered_json 字段;
};

class 计划页面开奖 : public ::testing::Test {
 protected:
  void SetUp() override { manager.初始化数据库(); }
  void TearDown() override {
    if (page != nullptr) {
      page->cleanup();
      delete page;
    }
  }

  void 创建() {
    page = BaseModule::create<计划追号模块>(nullptr, dir.filePath(QStringLiteral("report.json")));
    QObject::connect(page, &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
    page->设置运行缓存目录(缓存目录());
    page->交接().设置方案存储目录(dir.filePath(QStringLiteral("schemes")));
    const auto timing = [this](const QString& event, const nlohmann::ordered_json& fields) {
      events.push_back({event, fields});
    };
    page->开奖判定().设置计时事件(timing);
    page->设置开奖数据服务(std::make_shared<const 桌面开奖查询服务>(创建本地开奖记录读取源()));
    page->设置生成流程(std::make_unique<计划后台生成流程>(
        [this](const 计划生成请求& request) {
          ++generated;
          return std::vector<标准计划单>{三星计划(request.参数.彩种代码, request.基准期号)};
        },
        timing));
  }
  QString 缓存目录() const { return dir.filePath(QStringLiteral("cache")); }

  void 开奖(const QString& code, const QString& issue, const QString& digits) {
    manager.批量保存开奖记录({标准开奖记录(code, issue, digits, QString(), "多趣统计")});
  }
  // Asks the page to read again and waits until it holds `latest`.
  void 刷新(const 页面刷新上下文& context, const QString& latest) {
    page->update_data(context);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->最新期号() == latest; }, 30000))
        << latest.toStdString();
  }
  页面刷新上下文 彩种(const QString& code) {
    return {.lottery_type = code, .lottery_name = 名称(code)};
  }
  QString 新页签(const QString& code, const QString& latest) {
    const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
    EXPECT_TRUE(page->应用生成结果(id, {三星计划(code, latest)}));
    return id;
  }
  const 计划页签& 页签(int index) const { return *page->页签集合().按索引(index); }
  QStringList 事件名() const {
    QStringList names;
    for (const auto& e : events) names << e.事件;
    return names;
  }
  nlohmann::ordered_json 留痕() const {
    return json_file::read(QDir(缓存目录()).filePath(QStringLiteral("计划追号_自动留痕.json"))).值;
  }
  QByteArray 读(const QString& name) const {
    QFile file(QDir(缓存目录()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // The outside-tool files are written by the trace worker: waits until
  // every write asked for has reported back.
  void 等外接取号写完() const {
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->交接().外接取号缓存待写入数() == 0; }, 30000));
  }

  QTemporaryDir dir;
  // Each test starts from an empty database, also when several run in one process.
  ScopedEnv database{"VELQUA_DATA_PLATFORM_DB_PATH",
                     dir.filePath(QStringLiteral("lottery_data.sqlite3"))};
  时钟::测试定时器 time;
  数据库管理器 manager;
  计划追号模块* page = nullptr;
  QStringList statuses;
  std::vector<计时记录> events;
  std::atomic<int> generated{0};
};

TEST_F(计划页面开奖, 新开奖延后2400毫秒后分帧判定各页签并从最早一期判起) {
  开奖(k三分, "202607010100", "1,1,1,1,1");
  创建();
  for (int i = 0; i < 3; ++i) 新页签(k三分, QStringLiteral("202607010100"));
  刷新(彩种(k三分), QStringLiteral("202607010100"));
  events.clear();

  // Two draws at once: a miss on round 1, then a hit on round 2.
  开奖(k三分, "202607010101", "0,0,0,0,0");
  开奖(k三分, "202607010102", "9,9,3,4,5");
  刷新({.reason = 页面刷新原因::实时开奖刷新, .defer_plan_processing = true},
       QStringLiteral("202607010102"));
  EXPECT_TRUE(statuses.contains(u"最新开奖已读取，计划判定稍后自动更新"));

  const auto 已判定 = [&] {
    int judged = 0;
    for (int i = 0; i < 3; ++i) judged += 页签(i).计划周期统计历史列表.empty() ? 0 : 1;
    return judged;
  };
  struct 步 {
    int 推进;
    int 已判定;
  };
  // 2400 ms deferred, then tabs at +180, +300 and +420.
  const 步 steps[] = {{2399, 0}, {1, 0}, {179, 0}, {1, 1}, {119, 1}, {1, 2}, {119, 2}, {1, 3}};
  int at = 0;
  for (const 步& s : steps) {
    time.推进(s.推进);
    at += s.推进;
    EXPECT_EQ(已判定(), s.已判定) << "t=" << at;
  }
  for (int i = 0; i < 3; ++i) {
    const 计划周期记录& row = 页签(i).计划周期统计历史列表.front();
    EXPECT_TRUE(row.是否命中);
    EXPECT_EQ(row.命中期次, 2);
    ASSERT_GE(row.复核明细列表.size(), 2U);
    EXPECT_EQ(row.复核明细列表[0].计划期号, u"202607010101");
    EXPECT_FALSE(row.复核明细列表[0].是否命中);
    EXPECT_TRUE(row.复核明细列表[1].是否命中);
  }

  ASSERT_GE(events.size(), 2U);
  EXPECT_EQ(events[0].事件, u"draw_refresh_detected");
  EXPECT_EQ(events[0].字段["delay_ms"], 2400);
  EXPECT_EQ(events[0].字段["issue"], "202607010102");
  EXPECT_EQ(events[1].事件, u"draw_processing_started");
  EXPECT_EQ(events[1].字段["requested_issue"], "202607010102");
  EXPECT_EQ(事件名().count(u"plan_generation_started"), 3);

  // The next plans come back through the 80 ms queue, based on the hit issue.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(80);
        for (int i = 0; i < 3; ++i) {
          if (!页签(i).有计划()) return false;
        }
        return true;
      },
      30000));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(页签(i).当前计划单->最新期号, u"202607010102");
  EXPECT_EQ(事件名().count(u"plan_generation_finished"), 3);

  // Trace, newest first: each tab's first plan, its hit, its next plan.
  // Trace entries gather for a moment of virtual time before their write.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(100);
        return 留痕().size() == 9;
      },
      30000));
  int hits = 0;
  for (const auto& entry : 留痕()) hits += entry["事件"] == "本轮命中" ? 1 : 0;
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(留痕()[0]["事件"], "自动生成计划");
}

// Three draws at once, the first a hit: the next plan is made from the
// draws as they stood at that issue and its rounds follow it, so the two
// later draws are judged against it instead of being skipped.
TEST_F(计划页面开奖, 三期同时开出首期命中时下一计划从命中期之后开始并补判后两期) {
  开奖(k三分, "202607010100", "1,1,1,1,1");
  创建();
  std::mutex lock;
  std::vector<计划生成请求> requests;
  page->设置生成流程(std::make_unique<计划后台生成流程>(
      [&](const 计划生成请求& request) {
        std::lock_guard guard(lock);
        requests.push_back(request);
        return std::vector<标准计划单>{三星计划(request.参数.彩种代码, request.基准期号)};
      },
      [](const QString&, const nlohmann::ordered_json&) {}));
  新页签(k三分, QStringLiteral("202607010100"));
  刷新(彩种(k三分), QStringLiteral("202607010100"));
  const QString first_plan = 页签(0).当前计划单->计划编号;

  开奖(k三分, "202607010101", "9,9,3,4,5");
  开奖(k三分, "202607010102", "0,0,0,0,0");
  开奖(k三分, "202607010103", "1,1,1,1,1");
  刷新({}, QStringLiteral("202607010103"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(80);
        return 页签(0).有计划() && 页签(0).当前计划单->计划编号 != first_plan;
      },
      30000));
  {
    std::lock_guard guard(lock);
    ASSERT_EQ(requests.size(), 1U);
    const 计划生成请求& request = requests.front();
    EXPECT_EQ(request.基准期号, u"202607010101");
    ASSERT_FALSE(request.数据列表.empty());
    EXPECT_EQ(request.数据列表.front().期号, u"202607010101");
    EXPECT_TRUE(request.参数.实时轻量) << "the regeneration after a draw runs light";
  }
  const 计划页签& tab = 页签(0);
  EXPECT_EQ(tab.当前计划单->最新期号, u"202607010101");
  ASSERT_EQ(tab.追号轮次列表.size(), 3U);
  EXPECT_EQ(tab.追号轮次列表[0].计划期号, u"202607010102");
  EXPECT_FALSE(tab.已判定期号列表.contains(u"202607010101"))
      << "the issues judged against the old plan were dropped with it";

  // The catch-up after the new plan judges 102 and 103 against it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(120);
        return 页签(0).已判定期号列表.contains(u"202607010103");
      },
      30000));
  EXPECT_EQ(页签(0).追号轮次列表[0].命中结果, 轮次命中结果::未中);
  EXPECT_EQ(页签(0).追号轮次列表[1].命中结果, 轮次命中结果::未中);
  EXPECT_EQ(页签(0).追号轮次列表[2].追号状态, 轮次追号状态::进行中);
  ASSERT_EQ(页签(0).计划周期统计历史列表.size(), 1U);
  EXPECT_EQ(页签(0).计划周期统计历史列表.front().命中期次, 1);
}

TEST_F(计划页面开奖, 外接取号文件随当前计划变化且只在内容变化时重写) {
  创建();
  等外接取号写完();
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.txt")), QByteArray());
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.json")), QByteArray(R"({"状态":"无计划"})"));

  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  const 标准计划单 plan = 三星计划(k三分, QStringLiteral("202607010100"),
                                   {QStringLiteral("678"), QStringLiteral("345")});
  ASSERT_TRUE(page->应用生成结果(id, {plan}));
  等外接取号写完();
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.txt")), QByteArray("345 678"));
  const auto structured = json_file::parse(读(QStringLiteral("计划追号_当前推荐号.json")));
  ASSERT_TRUE(structured);
  EXPECT_EQ((*structured)["计划编号"], plan.计划编号.toStdString());
  EXPECT_EQ((*structured)["外接取号文本"], "345 678");
  EXPECT_EQ((*structured)["追号轮次列表"].size(), 3U);

  // The same plan again changes nothing, so nothing is written.
  QFile::remove(QDir(缓存目录()).filePath(QStringLiteral("计划追号_当前推荐号.txt")));
  ASSERT_TRUE(page->应用生成结果(id, {plan}));
  等外接取号写完();
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.txt")), QByteArray("<missing>"));

  // Closing the last tab leaves the no-plan state.
  计划页签测试操作::关闭页签(*page, id);
  等外接取号写完();
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.txt")), QByteArray());
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.json")), QByteArray(R"({"状态":"无计划"})"));
}

// The page writes the no-plan pair when its folder is set (as when it
// opens): the write is queued for the trace worker and the files appear
// while this (GUI) thread runs no event, so no disk work ran on it.
TEST_F(计划页面开奖, 外接取号文件在后台写入) {
  创建();
  等外接取号写完();
  const QString folder = dir.filePath(QStringLiteral("other"));
  page->设置运行缓存目录(folder);
  EXPECT_EQ(page->交接().外接取号缓存待写入数(), 1);
  const QString json = QDir(folder).filePath(QStringLiteral("计划追号_当前推荐号.json"));
  EXPECT_TRUE(test_runtime::不处理事件等到(folder, [&] { return QFile::exists(json); }));
  等外接取号写完();
  QFile file(json);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray(R"({"状态":"无计划"})"));
}

TEST_F(计划页面开奖, 缓存目录不可写时报告失败并在下次写入时重试) {
  创建();
  // A file where the folder's parent should be: nothing can be created below it.
  const QString blocker = dir.filePath(QStringLiteral("blocked"));
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString folder = QDir(blocker).filePath(QStringLiteral("cache"));
  statuses.clear();
  page->设置运行缓存目录(folder);
  等外接取号写完();
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_TRUE(statuses.last().startsWith(u"外接取号缓存写入失败："))
      << statuses.last().toStdString();
  EXPECT_GT(statuses.last().size(), QStringLiteral("外接取号缓存写入失败：").size());

  ASSERT_TRUE(QFile::remove(blocker));
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  计划页签测试操作::关闭页签(*page, id);  // the same no-plan content as the failed write
  等外接取号写完();
  QFile text(QDir(folder).filePath(QStringLiteral("计划追号_当前推荐号.json")));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_EQ(text.readAll(), QByteArray(R"({"状态":"无计划"})"));
}

TEST_F(计划页面开奖, 损坏的留痕文件备份一次后重建) {
  QDir().mkpath(缓存目录());
  const QString path = QDir(缓存目录()).filePath(QStringLiteral("计划追号_自动留痕.json"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json");
  }
  创建();
  新页签(k三分, QStringLiteral("202607010100"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(100);
        return 留痕().size() == 1;
      },
      30000));
  EXPECT_EQ(留痕()[0]["事件"], "自动生成计划");
  QFile backup(path + QStringLiteral(".corrupt"));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), QByteArray("not json"));
}

TEST_F(计划页面开奖, 添加至智能投注命名后建待配置方案拒绝重复取消不保存) {
  创建();
  std::optional<QString> answer = QStringLiteral("我的方案");
  QStringList offered;
  page->交接().设置方案命名([&](const QString& name) {
    offered << name;
    return answer;
  });
  const scheme_store::SchemeStore store(dir.filePath(QStringLiteral("schemes")));
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  const 标准计划单 plan = 三星计划(k三分, QStringLiteral("202607010100"));
  ASSERT_TRUE(page->应用生成结果(id, {plan}));
  QPushButton* add = PlanTrackingViewProbe(page->视图()).加入返奖按钮();
  ASSERT_TRUE(add->isEnabled());

  add->click();
  ASSERT_EQ(store.list_schemes().size(), 1U);
  const auto scheme = store.list_schemes().front();
  EXPECT_EQ(scheme.scheme_name, u"我的方案");
  EXPECT_EQ(scheme.status, betting_scheme::SchemeStatus::Unconfigured);
  EXPECT_EQ(scheme.source_plan_id, plan.计划编号);
  EXPECT_EQ(offered, QStringList{QStringLiteral("方案1")});
  EXPECT_TRUE(statuses.contains(QStringLiteral("计划单已添加至智能投注")));
  // No smart betting page is open: the page says where the scheme went.
  EXPECT_EQ(statuses.last(), QStringLiteral("方案“我的方案”已存入智能投注方案库（%1），"
                                            "打开智能投注即可配置")
                                 .arg(QDir::toNativeSeparators(store.root())));
  EXPECT_FALSE(add->isEnabled());

  // The same plan unmarked (as regenerated with the same id): the store refuses it.
  ASSERT_TRUE(page->应用生成结果(id, {plan}));
  page->交接().add_current_plan_to_reward();
  EXPECT_EQ(statuses.last(), u"添加至智能投注失败：该计划已添加至智能投注，请勿重复添加");
  EXPECT_EQ(store.list_schemes().size(), 1U);

  // A cancelled naming stores nothing and says nothing.
  ASSERT_TRUE(page->应用生成结果(id, {三星计划(k三分, QStringLiteral("202607010100"))}));
  answer.reset();
  statuses.clear();
  page->交接().add_current_plan_to_reward();
  EXPECT_EQ(store.list_schemes().size(), 1U);
  EXPECT_TRUE(statuses.isEmpty());
  EXPECT_EQ(offered.last(), u"方案2");
}

// A window with one smart betting page open: it is told, and the page
// does not repeat where the scheme went.
class 投注窗口 : public QWidget, public SmartBettingRefresher {
 public:
  int 刷新智能投注方案() override {
    ++次数;
    return 1;
  }
  int 次数 = 0;
};

TEST_F(计划页面开奖, 添加至智能投注请窗口刷新智能投注页面) {
  创建();
  page->交接().设置方案命名(
      [](const QString&) { return std::optional<QString>(QStringLiteral("甲")); });
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  ASSERT_TRUE(page->应用生成结果(id, {三星计划(k三分, QStringLiteral("202607010100"))}));
  投注窗口 window;
  page->setParent(&window);
  page->交接().add_current_plan_to_reward();
  page->setParent(nullptr);
  EXPECT_EQ(window.次数, 1);
  EXPECT_EQ(statuses.last(), u"计划单已添加至智能投注");
}

class 趋势窗口 : public QWidget, public PlanChartOpener {
 public:
  void 打开计划趋势分析并接收计划结果(const 趋势出图数据& payload) override { 收到 << payload; }
  QList<趋势出图数据> 收到;
};

TEST_F(计划页面开奖, 图按钮把当前计划的趋势数据包交给窗口) {
  创建();
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  ASSERT_TRUE(page->应用生成结果(
      id, {三星计划(k三分, QStringLiteral("202607010100"),
                    {QStringLiteral("345"), QStringLiteral("012"), QStringLiteral("345")})}));

  page->交接().open_current_plan_trend_chart();
  EXPECT_EQ(statuses.last(), u"当前窗口暂时无法打开趋势分析图");

  趋势窗口 window;
  page->setParent(&window);
  PlanTrackingViewProbe(page->视图()).趋势分析按钮()->click();
  page->setParent(nullptr);
  ASSERT_EQ(window.收到.size(), 1);
  const 趋势出图数据& payload = window.收到.front();
  EXPECT_EQ(payload.来源, u"计划追号");
  EXPECT_EQ(payload.星级, 3);
  EXPECT_EQ(payload.号码包列表, (QStringList{QStringLiteral("012"), QStringLiteral("345")}));
  EXPECT_EQ(payload.位置索引列表, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(payload.彩种代码, k三分);
  EXPECT_EQ(statuses.last(), u"已用当前计划结果打开趋势分析：百十个，共2组");
}

TEST_F(计划页面开奖, 切换彩种后计划暂停不按其他彩种开奖判定切回后继续) {
  开奖(k三分, "202608010100", "1,1,1,1,1");
  开奖(k分分, "202608010100", "1,1,1,1,1");
  创建();
  新页签(k三分, QStringLiteral("202608010100"));
  刷新(彩种(k三分), QStringLiteral("202608010100"));

  // The other lottery draws the plan's next issue with the plan's numbers.
  开奖(k分分, "202608010101", "9,9,3,4,5");
  刷新(彩种(k分分), QStringLiteral("202608010101"));
  EXPECT_EQ(页签(0).追号轮次列表.front().命中结果, 轮次命中结果::待开奖);
  EXPECT_TRUE(页签(0).计划周期统计历史列表.empty());
  EXPECT_EQ(PlanTrackingViewProbe(page->视图()).方案状态标签()->text(), u"已暂停（哈希3分彩计划）");
  EXPECT_TRUE(statuses.contains(u"当前计划属于哈希3分彩，已暂停判定；切回哈希3分彩后继续跟踪"));

  开奖(k三分, "202608010101", "0,0,0,0,0");
  开奖(k三分, "202608010102", "1,1,1,1,1");
  刷新(彩种(k三分), QStringLiteral("202608010102"));
  EXPECT_EQ(页签(0).追号轮次列表[0].命中结果, 轮次命中结果::未中);
  EXPECT_EQ(页签(0).追号轮次列表[1].命中结果, 轮次命中结果::未中);
  EXPECT_NE(PlanTrackingViewProbe(page->视图()).方案状态标签()->text(), u"已暂停（哈希3分彩计划）");
}

TEST_F(计划页面开奖, 读取开奖为空时提示且不处理) {
  创建();
  新页签(k三分, QStringLiteral("202607010100"));
  page->update_data(彩种(k三分));
  ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(u"暂无本地开奖数据"); }, 30000));
  time.推进(5000);
  EXPECT_EQ(generated, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(计划页面开奖, 大号码包的外接取号文件在后台写入且后写的内容不被先写的覆盖) {
  创建();
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 5);
  ASSERT_TRUE(page->应用生成结果(id, {五星计划(QStringLiteral("202607010100"), 2000)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->交接().外接取号缓存待写入数() == 0; }, 30000));
  const QByteArray text = 读(QStringLiteral("计划追号_当前推荐号.txt"));
  EXPECT_TRUE(text.startsWith("00000 00002 00004 ")) << text.left(20).toStdString();
  EXPECT_EQ(text.size(), 2000 * 6 - 1);
  const auto structured = json_file::parse(读(QStringLiteral("计划追号_当前推荐号.json")));
  ASSERT_TRUE(structured);
  EXPECT_EQ((*structured)["展示号码列表"].size(), 2000U);
  EXPECT_EQ((*structured)["方案状态"], "运行中");
  EXPECT_EQ(PlanTrackingViewProbe(page->视图()).推荐号文本框()->toPlainText().size(), 2000 * 6 - 1);

  // A second large plan, then the tab closed at once: the no-plan state is
  // written after it, never before.
  ASSERT_TRUE(page->应用生成结果(id, {五星计划(QStringLiteral("202607010101"), 1500)}));
  计划页签测试操作::关闭页签(*page, id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->交接().外接取号缓存待写入数() == 0; }, 30000));
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.txt")), QByteArray());
  EXPECT_EQ(读(QStringLiteral("计划追号_当前推荐号.json")), QByteArray(R"({"状态":"无计划"})"));
}

TEST_F(计划页面开奖, 读取开奖失败时提示原因且不处理任何页签) {
  struct 失败的读取源 : 开奖记录读取源 {
    std::vector<标准开奖记录> 读取最新开奖记录(const QString&, int) const override {
      throw std::runtime_error("数据库已锁定");
    }
    std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString&, int) const override {
      throw std::runtime_error("数据库已锁定");
    }
  };
  创建();
  page->设置开奖数据服务(
      std::make_shared<const 桌面开奖查询服务>(std::make_shared<失败的读取源>()));
  新页签(k三分, QStringLiteral("202607010100"));
  const std::vector<追号轮次> rounds = 页签(0).追号轮次列表;
  events.clear();
  page->update_data({.reason = 页面刷新原因::实时开奖刷新, .defer_plan_processing = true});
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return statuses.contains(u"读取开奖数据失败：数据库已锁定"); }, 30000));
  time.推进(5000);
  EXPECT_TRUE(page->开奖记录列表().empty());
  EXPECT_TRUE(events.empty()) << "no deferred pass was scheduled";
  EXPECT_EQ(页签(0).追号轮次列表, rounds);
  EXPECT_EQ(generated, 0);
}

// A tab whose processing throws: the page shows why, the pass goes on to
// the next tab, and nothing reaches the event loop.
class 出错的生成流程 : public 计划生成流程 {
 public:
  explicit 出错的生成流程(QStringList& tried) : m_tried(tried) {}
  void 请求生成(PlanTrackingModule&, const QString& 页签编号,
                const std::optional<QString>&) override {
    m_tried << 页签编号;
    throw std::runtime_error("模拟页签故障");
  }
  void 停止() override {}

 private:
  QStringList& m_tried;
};

TEST_F(计划页面开奖, 单个页签处理出错在页面边界显示且不中断其他页签) {
  开奖(k三分, "202607010100", "1,1,1,1,1");
  创建();
  QStringList tried;
  page->设置生成流程(std::make_unique<出错的生成流程>(tried));
  const QString first = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  const QString second = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  // Staged: the tabs without plan are generated one per step.
  刷新({.lottery_type = k三分, .reason = 页面刷新原因::实时开奖刷新},
       QStringLiteral("202607010100"));
  time.推进(180 + 120 + 120);
  EXPECT_TRUE(tried.contains(first));
  EXPECT_TRUE(tried.contains(second));
  EXPECT_TRUE(statuses.contains(u"计划开奖判定失败：模拟页签故障"));
  // The automatic refresh of the visible tab runs from a timer slot.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return statuses.contains(u"计划生成失败：模拟页签故障"); }, 30000));
  EXPECT_EQ(page->页签集合().数量(), 2);
}

}  // namespace plan_draw_page_test

namespace plan_draw_page_test {

// A template clicked in the library: the plan made in the background for
// the visible tab fills the result panel and shows its running cycle in
// the review table, never the empty "waiting" panel.
TEST_F(计划页面开奖, 点击模板后生成的计划在结果区和复盘表中显示) {
  开奖(k三分, "202607010100", "1,1,1,1,1");
  创建();
  刷新(彩种(k三分), QStringLiteral("202607010100"));
  PlanTrackingViewProbe v(page->视图());
  QTreeWidgetItem* item = nullptr;
  for (int i = 0; i < v.项目树()->topLevelItemCount() && item == nullptr; ++i) {
    QTreeWidgetItem* category = v.项目树()->topLevelItem(i);
    for (int j = 0; j < category->childCount() && item == nullptr; ++j) {
      if (category->child(j)->text(0) == u"直选大底") item = category->child(j);
    }
  }
  ASSERT_NE(item, nullptr);
  Q_EMIT PlanTrackingViewProbe(page->视图()).项目树()->itemClicked(item, 0);
  ASSERT_EQ(page->页签集合().数量(), 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(80);
        return 页签(0).有计划();
      },
      30000));
  EXPECT_FALSE(v.推荐号文本框()->toPlainText().isEmpty());
  EXPECT_TRUE(v.复制号码按钮()->isEnabled());
  EXPECT_EQ(v.plan_content_stack()->currentWidget(), v.计划表格());
  ASSERT_EQ(v.计划表格()->rowCount(), 1);
  EXPECT_EQ(v.计划表格()->item(0, 3)->text(), u"进行中");
  EXPECT_EQ(v.计划表格()->item(0, 2)->text(), u"第1期 - 202607010101 进行中...");

  // A miss moves the running row to the second round; still one row.
  开奖(k三分, "202607010101", "0,0,0,0,0");
  刷新({}, QStringLiteral("202607010101"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(120);
        return 页签(0).已判定期号列表.contains(u"202607010101");
      },
      30000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        time.推进(120);
        const QTableWidgetItem* cell = v.计划表格()->item(0, 2);
        return cell != nullptr && cell->text() == u"第2期 - 202607010102 进行中...";
      },
      30000));
  EXPECT_EQ(v.计划表格()->rowCount(), 1);
}

}  // namespace plan_draw_page_test
