// The draw sync's rules driven on virtual time: every single shot of the sync
// goes through the injected delay, the monotonic clock and the performance
// guard read the same virtual clock, and the network tasks are scripted.
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"

#include "common/时钟工具.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/主窗口/状态栏文字记录.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/开奖数据下载任务参数.h"
#include "网络数据平台/数据模型.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace 开奖同步分阶段测试_文件 {

// A daily lottery: no watchdog runs beside the scripted tasks.
const QString k彩种 = QStringLiteral("fc3d");

// The sync's single shots on a clock the test moves.
class 虚拟时间 {
 public:
  虚拟时间() : m_clock([this] { return 秒(); }) {}
  开奖同步延时器 延时器() {
    return [this](int ms, std::function<void()> action) {
      m_shots.push_back({m_ms + std::max(0, ms), m_seq++, std::move(action)});
    };
  }
  double 秒() const { return 5000.0 + static_cast<double>(m_ms) / 1000.0; }
  qint64 毫秒() const { return m_ms; }
  // Runs every shot due within `ms`, each at its own time, in order.
  void 推进(qint64 ms) {
    const qint64 end = m_ms + ms;
    for (;;) {
      auto next = m_shots.end();
      for (auto it = m_shots.begin(); it != m_shots.end(); ++it) {
        if (it->due <= end && (next == m_shots.end() || it->due < next->due ||
                               (it->due == next->due && it->seq < next->seq))) {
          next = it;
        }
      }
      if (next == m_shots.end()) {
        break;
      }
      m_ms = next->due;
      std::function<void()> action = std::move(next->action);
      m_shots.erase(next);
      action();
      if (after_shot) {
        after_shot();
      }
    }
    m_ms = end;
  }
  std::function<void()> after_shot;

 private:
  struct 单次 {
    qint64 due;
    quint64 seq;
    std::function<void()> action;
  };
  std::vector<单次> m_shots;
  qint64 m_ms = 0;
  quint64 m_seq = 0;
  时钟::测试单调时钟 m_clock;
};

// Local draws: a count and the newest issue, settable by the test.
class 分阶段读取源 final : public 开奖记录读取源 {
 public:
  std::vector<标准开奖记录> 读取最新开奖记录(const QString& code, int) const override {
    std::lock_guard lock(mutex);
    if (newest.isEmpty()) {
      return {};
    }
    return {标准开奖记录(code, newest, QStringLiteral("1,2,3,4,5"), {}, {}, {}, {}, {}, {},
                         QStringLiteral("正式"), {})};
  }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int n) const override {
    return 读取最新开奖记录(code, n);
  }
  std::optional<qint64> 统计开奖记录数量(const QString&) const override {
    std::lock_guard lock(mutex);
    return count;
  }
  void 设置(const QString& issue, qint64 n = 10000) {
    std::lock_guard lock(mutex);
    newest = issue;
    count = n;
  }

  mutable std::mutex mutex;
  QString newest;
  qint64 count = 10000;
};

虚拟时间* g_time = nullptr;

class 分阶段页面 : public BaseModule {
 public:
  QList<qint64> times;
  QList<页面刷新上下文> updates;
  void update_data(const 页面刷新上下文& context) override {
    times << g_time->毫秒();
    updates << context;
  }

 protected:
  void init_ui() override {}
};

// Trend pages here show the issue the test puts on them.
class 分阶段开奖同步面 : public 主窗口开奖同步面 {
 public:
  using 主窗口开奖同步面::主窗口开奖同步面;
  QString 页面显示最新期号(BaseModule* page) const override {
    return page->property("shown_issue").toString();
  }
  // What the preparation dialog was given, in order.
  struct 准备显示 {
    int 进度;
    QString 文本;
    历史准备阶段 状态;
  };
  QList<准备显示> preparation;
  void 显示彩种数据准备状态(const QString& name, qint64 local, int target, int progress,
                            const QString& text, bool low, 历史准备阶段 state) override {
    preparation << 准备显示{progress, text, state};
    主窗口开奖同步面::显示彩种数据准备状态(name, local, target, progress, text, low, state);
  }
};

// A fast-lane result with the given status, counts and newest issue.
快车道结果 车道结果(const char* status, int added = 0, int same = 0, const char* latest = "") {
  快车道结果 result;
  result.运行状态 = QString::fromUtf8(status);
  result.新增条数 = added;
  result.相同条数 = same;
  result.最新本地期号 = QString::fromUtf8(latest);
  return result;
}

// What the fast lane's scripted task does: answer, fail or hang.
struct 快车道剧本 {
  std::mutex mutex;
  QList<std::function<快车道结果(const 取消令牌&)>> answers;
  std::atomic<int> started{0};
  快车道结果 下一个(const 取消令牌& token) {
    ++started;
    std::function<快车道结果(const 取消令牌&)> answer;
    {
      std::lock_guard lock(mutex);
      if (!answers.isEmpty()) {
        answer = answers.takeFirst();
      }
    }
    return answer ? answer(token) : 车道结果("无数据");
  }
  void 加入(std::function<快车道结果(const 取消令牌&)> answer) {
    std::lock_guard lock(mutex);
    answers << std::move(answer);
  }
};

// A scripted answer that hangs until `release` is set, then gives `payload`.
std::function<快车道结果(const 取消令牌&)> 挂起直到(std::atomic<bool>& release,
                                                    快车道结果 payload) {
  return [&release, payload = std::move(payload)](const 取消令牌&) {
    while (!release.load()) {
      QThread::msleep(5);
    }
    return payload;
  };
}

class 开奖同步分阶段Test : public ::testing::Test {
 protected:
  void SetUp() override {
    g_time = &time;
    页面注册表::instance().reset_for_tests();
    for (const QString& name : 功能页面加载Mixin::功能页面顺序) {
      页面注册表::instance().注册(功能页面单元(name), name + QStringLiteral("模块"),
                                  页面工厂Of<分阶段页面>());
    }
    source = std::make_shared<分阶段读取源>();
    MainWindow::可替换部件 parts;
    parts.窗口控制.结束程序 = [] {};
    parts.窗口控制.读取关闭记忆 = [] { return QStringLiteral("exit"); };
    parts.开奖同步.延时器 = time.延时器();
    parts.开奖同步.中央服务已配置 = [this] { return central; };
    parts.开奖同步.历史样本准备最短展示毫秒 = hold_ms;
    parts.开奖同步.开奖最新同步执行 = [script = script](const 开奖数据下载任务参数&,
                                                        const 取消令牌& token) {
      return script->下一个(token);
    };
    parts.开奖同步.开奖自动同步执行 = [this](const 开奖数据下载任务参数& params,
                                             const 取消令牌& token) {
      return history(params, token);
    };
    parts.开奖同步面 = [this](窗口公共接口& w, 窗口部件接口& p, 主窗口开奖同步面::协作者 with) {
      auto made = std::make_unique<分阶段开奖同步面>(w, p, with);
      face = made.get();
      return made;
    };
    window = std::make_unique<MainWindow>(
        std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>(source, 彩票配置())),
        nullptr, std::move(parts));
    window->性能保护()->set_clock_for_tests([this] { return time.秒(); });
    status = std::make_unique<状态栏文字记录>(window->statusBar());
    sync().界面刷新().设置VelquaAI钩子({[this](const QString&) { ai_refreshes << time.毫秒(); },
                                        [this](const QString&) { baselines << time.毫秒(); }});
    window->show();
  }
  void TearDown() override {
    status.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    页面注册表::instance().reset_for_tests();
    g_time = nullptr;
  }
  开奖数据自动同步Mixin& sync() { return window->开奖数据自动同步(); }
  开奖界面刷新Mixin& refresh() { return sync().界面刷新(); }
  开奖最新快车道Mixin& lane() { return sync().快车道(); }
  工作页签控制Mixin& tabs() { return window->工作页签控制(); }
  分阶段页面* page(int position) { return dynamic_cast<分阶段页面*>(tabs().状态().页面(position)); }
  void waitReads() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window->有待完成读取() && 后台任务::活动任务数() == 0; }, 5000));
  }
  // The lottery chosen with its history in place; the switch's own fast-lane
  // check has answered.
  void chooseReady() {
    source->设置(QStringLiteral("2026300"));
    window->switch_lottery(k彩种);
    waitReads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
    if (window->页面容器().数据准备对话框() != nullptr) {
      window->页面容器().数据准备对话框()->hide();
    }
  }
  void open(int index) {
    tabs().on_tab_clicked(index);
    waitReads();
  }
  // The status texts shown since the last restart of the record.
  bool shown(const QString& text) { return status->显示过(text); }
  bool topShows(const QString& issue) {
    for (const QLabel* label : window->顶部栏()->findChildren<QLabel*>()) {
      if (label->text().contains(issue)) {
        return true;
      }
    }
    return false;
  }
  static 桌面开奖记录行 row(const QString& issue) {
    桌面开奖记录行 r;
    r.期号 = issue;
    r.开奖号码 = QStringLiteral("1 2 3 4 5");
    return r;
  }
  // Pumps the queued deliveries of finished tasks.
  void deliver() {
    waitReads();
    QCoreApplication::processEvents();
  }

  虚拟时间 time;
  std::shared_ptr<分阶段读取源> source;
  std::shared_ptr<快车道剧本> script = std::make_shared<快车道剧本>();
  std::function<开奖数据下载结果(const 开奖数据下载任务参数&, const 取消令牌&)> history =
      [](const 开奖数据下载任务参数&, const 取消令牌&) { return 开奖数据下载结果{}; };
  bool central = false;
  std::optional<int> hold_ms;
  std::unique_ptr<MainWindow> window;
  分阶段开奖同步面* face = nullptr;
  std::unique_ptr<状态栏文字记录> status;
  QList<qint64> ai_refreshes;
  QList<qint64> baselines;
};

// One pass: the top bar once the 35 ms merge is over, the tab in front 90 ms
// later, the background plan tab 140 ms after that, the step that finds no
// page left 220 ms on, the AI baseline 360 ms after it; the hidden trend tab
// only owes a refresh.
TEST_F(开奖同步分阶段Test, 一轮刷新的顺序与间隔) {
  chooseReady();
  open(10);  // 计划追号
  open(1);   // 指标分析
  open(0);   // 图表分析, in front
  const int plan_before = page(0)->updates.size();
  const int trend_before = page(1)->updates.size();
  const int front_before = page(2)->updates.size();
  qint64 top_at = -1;
  time.after_shot = [&] {
    if (top_at < 0 && topShows(QStringLiteral("2026301"))) {
      top_at = time.毫秒();
    }
  };
  status->重新开始();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  EXPECT_TRUE(shown(QStringLiteral("新期开奖已入库，正在平滑刷新当前页面..."))) << status->说明();
  EXPECT_TRUE(window->性能保护()->is_draw_refresh_busy_window());
  time.推进(2000);

  EXPECT_EQ(top_at, 35);
  ASSERT_EQ(page(2)->updates.size(), front_before + 1);
  EXPECT_EQ(page(2)->times.last(), 125);
  EXPECT_TRUE(page(2)->updates.last().realtime_draw_refresh());
  // The plan tab is updated in the background although the busy window is open.
  ASSERT_EQ(page(0)->updates.size(), plan_before + 1);
  EXPECT_EQ(page(0)->times.last(), 265);
  EXPECT_TRUE(page(0)->updates.last().defer_plan_processing);
  EXPECT_FALSE(page(0)->工作页签().欠开奖刷新);
  EXPECT_EQ(baselines, QList<qint64>{845});
  EXPECT_TRUE(ai_refreshes.isEmpty());  // the tab in front took the refresh itself
  EXPECT_EQ(page(1)->updates.size(), trend_before);
  EXPECT_TRUE(page(1)->工作页签().欠开奖刷新);
  EXPECT_EQ(page(1)->工作页签().欠刷新彩种, k彩种);
}

// Requests 10 ms apart merge into one pass; a request during a pass starts a
// new one whose number makes the old pass's later stages drop themselves.
TEST_F(开奖同步分阶段Test, 合并请求并让旧一轮作废) {
  chooseReady();
  open(10);
  open(0);
  const int plan_before = page(0)->updates.size();
  const int front_before = page(1)->updates.size();
  const int passes = refresh().刷新序号();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  time.推进(10);
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026302")));
  time.推进(190);  // t=200: the first pass has done its tab in front (at 135)
  EXPECT_EQ(refresh().刷新序号(), passes + 1);
  EXPECT_EQ(page(1)->times.mid(front_before), QList<qint64>{135});
  EXPECT_TRUE(topShows(QStringLiteral("2026302")));
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026303")));
  time.推进(3000);
  EXPECT_EQ(refresh().刷新序号(), passes + 2);
  EXPECT_EQ(page(1)->times.mid(front_before), (QList<qint64>{135, 325}));
  // The first pass's plan step (due at 275) was stale; only the second ran.
  EXPECT_EQ(page(0)->times.mid(plan_before), QList<qint64>{465});
  EXPECT_EQ(baselines.size(), 1);
}

TEST_F(开奖同步分阶段Test, 非当前彩种只清缓存而隐藏窗口一次刷完) {
  chooseReady();
  open(10);
  open(0);
  const int requests = refresh().刷新请求序号();
  refresh()._刷新开奖自动同步后的当前页面(QStringLiteral("pl3"), false, std::nullopt);
  EXPECT_EQ(refresh().刷新请求序号(), requests);
  EXPECT_FALSE(window->性能保护()->is_draw_refresh_busy_window());

  // In the notification area: all at once, no busy window, no notice.
  const int plan_before = page(0)->updates.size();
  const int front_before = page(1)->updates.size();
  window->hide();
  window->statusBar()->clearMessage();
  status->重新开始();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  EXPECT_EQ(refresh().刷新请求序号(), requests);
  EXPECT_FALSE(window->性能保护()->is_draw_refresh_busy_window());
  EXPECT_EQ(status->文字(), QStringList{QString()}) << status->说明();
  EXPECT_EQ(page(1)->updates.size(), front_before + 1);
  EXPECT_EQ(page(0)->updates.size(), plan_before + 1);
  EXPECT_EQ(baselines, QList<qint64>{time.毫秒()});
}

// A lottery switch during a pass ends it at its next stage.
TEST_F(开奖同步分阶段Test, 切换彩种让进行中的一轮停下) {
  chooseReady();
  open(0);
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  time.推进(100);
  window->switch_lottery(QStringLiteral("pl3"));
  waitReads();
  time.推进(2000);
  EXPECT_TRUE(baselines.isEmpty());
}

// A draw stored by another path reaches the top bar through the fast lane's
// "same" result; the trend tab in front is refreshed 1200 ms later, or not
// at all when the user went to another tab meanwhile.
TEST_F(开奖同步分阶段Test, 落后的当前趋势页延迟补刷新) {
  chooseReady();
  open(0);
  open(1);  // 指标分析 in front, showing an older issue
  page(1)->setProperty("shown_issue", QStringLiteral("2026300"));
  const int before = page(1)->updates.size();
  source->设置(QStringLiteral("2026301"));
  script->加入([](const 取消令牌&) { return 车道结果("已是最新", 0, 1, "2026301"); });
  status->重新开始();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  EXPECT_TRUE(topShows(QStringLiteral("2026301")));
  EXPECT_TRUE(shown(QStringLiteral("福彩3D开奖已入库，正在刷新当前趋势分析"))) << status->说明();
  time.推进(1199);
  EXPECT_EQ(page(1)->updates.size(), before);
  time.推进(1);
  deliver();  // the check re-reads the newest stored draw
  time.推进(200);
  ASSERT_EQ(page(1)->updates.size(), before + 1);
  EXPECT_TRUE(page(1)->updates.last().realtime_draw_refresh());

  // Again, but the user goes to another tab before the refresh is due.
  page(1)->setProperty("shown_issue", QStringLiteral("2026301"));
  source->设置(QStringLiteral("2026302"));
  script->加入([](const 取消令牌&) { return 车道结果("已是最新", 0, 1, "2026302"); });
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  tabs().on_work_tab_clicked(0);
  time.推进(3000);
  deliver();
  time.推进(1000);
  EXPECT_EQ(page(1)->updates.size(), before + 1);
}

TEST_F(开奖同步分阶段Test, 快车道失败的提示) {
  chooseReady();
  script->加入(
      [](const 取消令牌&) -> 快车道结果 { throw std::runtime_error("中央数据服务连接超时"); });
  status->重新开始();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  EXPECT_TRUE(shown(QStringLiteral("福彩3D最新开奖暂未同步成功：中央数据服务连接超时")))
      << status->说明();
}

// Every channel failing (the service is down) comes back as a result, not an
// exception: the outage must still reach the status bar.
TEST_F(开奖同步分阶段Test, 所有通道失败的结果也提示) {
  chooseReady();
  QStringList shown;
  QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                   [&shown](const QString& text) { shown << text; });
  script->加入([](const 取消令牌&) {
    快车道结果 result = 车道结果("采集失败");
    result.说明 = QStringLiteral("server 通道失败");
    result.错误 = QStringLiteral("中央数据服务连接失败：Connection refused");
    return result;
  });
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  EXPECT_TRUE(shown.contains(
      QStringLiteral("福彩3D最新开奖暂未同步成功：中央数据服务连接失败：Connection refused")))
      << shown.join(QLatin1Char('|')).toStdString();
}

// A hidden classic tab (not trend-based) also owes the new draws and pays
// when it is shown again, although its lottery did not change.
TEST_F(开奖同步分阶段Test, 隐藏的经典页签再显示时补上新开奖) {
  chooseReady();
  open(8);  // 冷热分析
  open(0);  // 图表分析, in front
  const int hidden_before = page(0)->updates.size();
  refresh()._刷新开奖自动同步后的当前页面(k彩种, false, row(QStringLiteral("2026301")));
  time.推进(3000);
  deliver();
  EXPECT_EQ(page(0)->updates.size(), hidden_before);
  EXPECT_TRUE(page(0)->工作页签().欠开奖刷新);
  tabs().on_work_tab_clicked(0);
  time.推进(3000);
  deliver();
  ASSERT_EQ(page(0)->updates.size(), hidden_before + 1);
  EXPECT_TRUE(page(0)->updates.last().realtime_draw_refresh());
  EXPECT_FALSE(page(0)->工作页签().欠开奖刷新);
}

// Without a data service: the notice once per window, a dialog that says so
// instead of "wait", and the gate opens once public draws arrive.
TEST_F(开奖同步分阶段Test, 无数据服务时提示一次且开奖到达后重新判断门槛) {
  QStringList shown;
  QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                   [&shown](const QString& text) { shown << text; });
  const QString notice =
      QStringLiteral("官方开奖数据服务未启用，开奖数据暂不自动同步；可在系统设置中配置后再试");
  source->设置(QString(), 0);
  window->switch_lottery(k彩种);
  waitReads();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  EXPECT_EQ(shown.count(notice), 1);
  ASSERT_TRUE(window->彩种切换().彩种历史数据准备状态(k彩种).has_value());
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k彩种)->状态, 历史准备阶段::不足);
  DataPreparationDialog* dialog = window->页面容器().数据准备对话框();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->detail_text()->text().contains(QStringLiteral("官方开奖数据服务未配置")))
      << dialog->detail_text()->text().toStdString();
  EXPECT_FALSE(dialog->detail_text()->text().contains(QStringLiteral("等待自动同步")));

  // A public draw arrives through the fast lane: the state is read again.
  source->设置(QStringLiteral("2026300"), 1);
  script->加入([](const 取消令牌&) { return 车道结果("成功", 1, 0, "2026300"); });
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  deliver();
  time.推进(1000);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        QCoreApplication::processEvents();
        const auto state = window->彩种切换().彩种历史数据准备状态(k彩种);
        return state && state->状态 == 历史准备阶段::已完成;
      },
      5000));

  // Picking a lottery again does not repeat the notice.
  window->switch_lottery(k彩种);
  waitReads();
  EXPECT_EQ(shown.count(notice), 1);
}

// A task still running after its allowed time is abandoned (the lane cools
// down for 1.2 s); when it later reports draws the database holds, the window
// refreshes and sounds the alert once.
TEST_F(开奖同步分阶段Test, 作废任务的迟到结果只在已入库时刷新) {
  chooseReady();
  open(0);
  std::atomic<bool> release{false};
  script->加入(挂起直到(release, 车道结果("成功", 2, 0, "2026302")));
  std::vector<int> plays;
  refresh().设置提示音工厂([&plays] {
    struct 计数 final : AlertSound {
      std::vector<int>& n;
      explicit 计数(std::vector<int>& v) : n(v) {}
      提示音结果 play_from_settings(const std::optional<软件设置>&, bool) override {
        n.push_back(1);
        return {true, {}};
      }
    };
    return std::make_unique<计数>(plays);
  });
  const int before = page(0)->updates.size();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 2; }, 5000));
  const int number = lane().任务序号();
  // A request while the task runs looks at its age: 2.4 s allowed.
  time.推进(2000);
  lane().启动彩种开奖最新同步(k彩种, {}, false);
  EXPECT_EQ(lane().任务序号(), number);
  EXPECT_EQ(lane().已作废任务数(), 0);
  EXPECT_TRUE(lane().运行中());
  time.推进(500);
  lane().启动彩种开奖最新同步(k彩种, {}, false);
  EXPECT_FALSE(lane().运行中());
  EXPECT_EQ(lane().任务序号(), number + 1);
  EXPECT_EQ(lane().已作废任务数(), 1);
  EXPECT_TRUE(lane().最新同步冷却中(k彩种));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  EXPECT_FALSE(lane().运行中());  // cooling down: nothing starts
  time.推进(1300);
  EXPECT_FALSE(lane().最新同步冷却中(k彩种));

  source->设置(QStringLiteral("2026302"));
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().有运行中任务(); }, 5000));
  deliver();
  time.推进(2000);
  EXPECT_EQ(page(0)->updates.size(), before + 1);
  EXPECT_EQ(plays.size(), 1U);
  EXPECT_TRUE(topShows(QStringLiteral("2026302")));
}

// A forced request while a task of the lottery runs waits as the one pending
// request and starts 30 ms after that task ends; an unforced one is dropped.
TEST_F(开奖同步分阶段Test, 运行中的强制请求排队而普通请求丢弃) {
  chooseReady();
  std::atomic<bool> release{false};
  script->加入(挂起直到(release, 车道结果("无数据")));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 2; }, 5000));
  lane().启动彩种开奖最新同步(k彩种, {}, false);
  EXPECT_FALSE(lane().有待启动任务());
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  EXPECT_TRUE(lane().有待启动任务());
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  time.推进(29);
  EXPECT_EQ(script->started.load(), 2);
  time.推进(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 3; }, 5000));
}

TEST_F(开奖同步分阶段Test, 未知彩种的切换失败) {
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
    }
  });
  closer.start(20);
  status->重新开始();
  window->switch_lottery(QStringLiteral("no_such_lottery"));
  EXPECT_TRUE(status->显示过([](const QString& text) {
    return text.startsWith(QStringLiteral("切换彩种失败："));
  })) << status->说明();
  EXPECT_FALSE(window->已选择彩种());
}

// Plain-number issues: no watchdog beside the scripted history channel.
const QString k台湾 = QStringLiteral("tw_5fc");

struct 历史剧本 {
  std::mutex mutex;
  QStringList sources;  // 任务来源 of each history-channel task, in order
  std::function<开奖数据下载结果(const 开奖数据下载任务参数&)> answer;
};

class 开奖历史通道Test : public 开奖同步分阶段Test {
 protected:
  void SetUp() override {
    central = true;
    history = [plan = plan](const 开奖数据下载任务参数& params, const 取消令牌&) {
      {
        std::lock_guard lock(plan->mutex);
        plan->sources << params.任务来源;
      }
      if (params.请求.下载模式 == 开奖下载模式::服务器最新检测) {
        开奖数据下载结果 none;
        none.运行状态 = 下载运行状态::已是最新;
        return none;
      }
      return plan->answer(params);
    };
    开奖同步分阶段Test::SetUp();
  }
  int historyTasks() {
    std::lock_guard lock(plan->mutex);
    return static_cast<int>(plan->sources.count(QStringLiteral("彩种切换自动同步")));
  }
  // Runs the channel: deliveries and due shots, until it is idle.
  void settle(qint64 ms) {
    for (qint64 step = 0; step < ms; step += 100) {
      deliver();
      time.推进(100);
    }
    deliver();
  }
  QString state() {
    const auto record = window->彩种切换().彩种历史数据准备状态(k台湾);
    return record ? 历史准备阶段文本(record->状态) : QString();
  }
  static 开奖数据下载结果 已是最新() {
    开奖数据下载结果 r;
    r.运行状态 = 下载运行状态::已是最新;
    return r;
  }
  // A forced history request for 台湾5分彩 with 5000 draws stored, marked "首个".
  void 首个历史请求() {
    source->设置(QStringLiteral("115000001"), 5000);
    sync().启动彩种开奖自动同步(k台湾, {}, true, 10000, QStringLiteral("最近期数"),
                                QStringLiteral("首个"));
  }

  std::shared_ptr<历史剧本> plan = std::make_shared<历史剧本>();
};

// While "准备中" a temporary error is retried twice, 2500 ms apart; the third
// failure ends in "失败" with the text the user sees. Other errors fail at once.
TEST_F(开奖历史通道Test, 临时网络错误重试两次后失败) {
  struct 用例 {
    const char* error;
    int attempts;
  };
  for (const 用例 c : {用例{"中央数据服务连接超时", 3}, 用例{"授权失败：请求超时", 1}}) {
    plan->answer =
        [error = QString::fromUtf8(c.error)](const 开奖数据下载任务参数&) -> 开奖数据下载结果 {
      // As the central source raises the service's own failure text.
      throw 中央数据服务错误(error, 中央服务应答故障类别(error));
    };
    {
      std::lock_guard lock(plan->mutex);
      plan->sources.clear();
    }
    source->设置(QStringLiteral("115000001"), 5000);
    status->重新开始();
    window->switch_lottery(k台湾);
    settle(2000);
    EXPECT_EQ(historyTasks(), 1) << c.error;
    settle(6000);
    EXPECT_EQ(historyTasks(), c.attempts) << c.error;
    EXPECT_EQ(state(), QStringLiteral("失败")) << c.error;
    EXPECT_TRUE(shown(QStringLiteral("台湾5分彩历史开奖数据未准备完成：") + c.error))
        << c.error << " " << status->说明();
    EXPECT_FALSE(window->彩种切换().彩种历史数据是否可用(k台湾, 10000, 5000));
  }
}

// "不足" is not a dead end: the window asks again, twice, on its own.
TEST_F(开奖历史通道Test, 不足时自动再请求) {
  plan->answer = [](const 开奖数据下载任务参数&) {
    开奖数据下载结果 r;
    r.运行状态 = 下载运行状态::部分成功;
    r.请求条数 = 10000;
    r.返回条数 = 5000;
    r.新增条数 = 0;
    return r;
  };
  source->设置(QStringLiteral("115000001"), 5000);
  window->switch_lottery(k台湾);
  settle(1000);
  EXPECT_EQ(state(), QStringLiteral("不足"));
  EXPECT_EQ(historyTasks(), 1);
  settle(8000);
  EXPECT_EQ(historyTasks(), 3);
  EXPECT_EQ(state(), QStringLiteral("不足"));
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k台湾)->说明,
            QStringLiteral("台湾5分彩历史开奖数据未通过权威复核：服务器本次返回5000期，目标最近"
                           "10000期；本地旧历史不会作为完成依据"));
}

// While the stored issue lags the expected one, the watchdog forces a fetch
// at most every 2 s inside the hot window and every 8 s outside it.
TEST_F(开奖同步分阶段Test, 看门狗强制检查的间隔) {
  const QString code = QStringLiteral("trx_ffc");
  const auto now = realtime_draw_schedule::read_realtime_draw_state(code, 60);
  ASSERT_TRUE(now.previous_draw_time.has_value());
  const QDateTime draw = *now.previous_draw_time;
  struct 用例 {
    int seconds_after_draw;
    int forced_in_17s;
  };
  for (const 用例 c : {用例{50, 3}, 用例{10, 9}}) {
    时钟::测试时钟 wall(draw.addSecs(c.seconds_after_draw));
    const auto state = realtime_draw_schedule::read_realtime_draw_state(code, 60);
    source->设置(issue_sequence::increment_issue_number(code, state.expected_issue, -1));
    window->switch_lottery(code);
    waitReads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
    lane().实时定时器()->stop();  // only the watchdog asks here
    const int before = script->started.load();
    for (int ms = 0; ms < 17000; ms += 100) {
      time.推进(100);
      deliver();
      // A forced fetch ends before the virtual clock moves on, however slow
      // the machine: the count is the watchdog's, not the scheduler's.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
    }
    EXPECT_EQ(script->started.load() - before, c.forced_in_17s) << c.seconds_after_draw;
    window->return_to_hall();
    time.推进(10000);
    deliver();
  }
}

// The public sources asked for a pause (no central service): the fast lane
// asks nothing for the time they gave, at least 10 s, then goes on.
TEST_F(开奖同步分阶段Test, 公开源冷却期间快车道暂停) {
  chooseReady();
  script->加入([](const 取消令牌&) {
    快车道结果 result = 车道结果("等待公开源冷却");
    开奖快车道::开奖时间状态 state;
    state.理论期号 = QStringLiteral("2026301");
    state.公开源冷却 = true;
    state.公开源冷却剩余秒 = 4;
    result.开奖时间 = state;
    return result;
  });
  const int before = script->started.load();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  deliver();
  EXPECT_TRUE(lane().最新同步冷却中(k彩种));
  for (int i = 0; i < 3; ++i) {
    time.推进(3000);
    lane().启动彩种开奖最新同步(k彩种, {}, true);
    EXPECT_FALSE(lane().运行中()) << i;
  }
  EXPECT_EQ(script->started.load(), before + 1);
  time.推进(1500);  // 10.5 s: the 4 s asked for count as 10
  EXPECT_FALSE(lane().最新同步冷却中(k彩种));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == before + 2; }, 5000));
}

// New draws that are still behind the expected issue: the message says how
// far the window got and what it chases, and it asks again 250 ms later.
TEST_F(开奖同步分阶段Test, 追新时提示已到哪一期并再次检查) {
  chooseReady();
  快车道结果 behind = 车道结果("成功", 1, 0, "2026301");
  开奖快车道::开奖时间状态 state;
  state.理论期号 = QStringLiteral("2026303");
  state.开奖后秒 = 5;
  state.采集窗口 = true;
  behind.开奖时间 = state;
  script->加入([behind](const 取消令牌&) { return behind; });
  source->设置(QStringLiteral("2026301"));
  status->重新开始();
  const int before = script->started.load();
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
  deliver();
  EXPECT_TRUE(shown(QStringLiteral("福彩3D开奖已更新：新增1条，已到2026301，继续追2026303")))
      << status->说明();
  time.推进(200);
  EXPECT_EQ(script->started.load(), before + 1);
  time.推进(100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == before + 2; }, 5000));
}

// Exit waits for an abandoned fast-lane task too: the close is refused and
// retried every 250 ms while it runs, and goes through once it has ended.
TEST_F(开奖同步分阶段Test, 退出也等待已作废的快车道任务) {
  chooseReady();
  std::atomic<bool> release{false};
  script->加入(挂起直到(release, 车道结果("无数据")));
  lane().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return script->started.load() == 2; }, 5000));
  time.推进(2500);
  lane().启动彩种开奖最新同步(k彩种, {}, false);  // past its time: the task is let go
  ASSERT_EQ(lane().已作废任务数(), 1);
  window->标记为退出();
  status->重新开始();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(shown(QStringLiteral("正在安全结束开奖数据同步，请稍等..."))) << status->说明();
  time.推进(250);
  EXPECT_TRUE(window->isVisible());
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().有运行中任务(); }, 5000));
  time.推进(250);
  EXPECT_FALSE(window->isVisible());
}

// Tasks asked for while one runs wait in order: a newest-draw check goes
// first, a history request replaces the other waiting requests, and a second
// small request for a lottery already waiting is dropped.
TEST_F(开奖历史通道Test, 运行中请求的排队顺序) {
  std::atomic<bool> release{false};
  plan->answer = [&release](const 开奖数据下载任务参数&) {
    while (!release.load()) {
      QThread::msleep(5);
    }
    return 已是最新();
  };
  首个历史请求();
  ASSERT_TRUE(sync().有运行中任务());
  status->重新开始();
  const QString fc3d = QStringLiteral("fc3d");
  const QString pl3 = QStringLiteral("pl3");
  sync().启动彩种开奖自动同步(fc3d, {}, true, 50, QStringLiteral("最近期数"),
                              QStringLiteral("小1"));
  sync().启动彩种开奖自动同步(fc3d, {}, true, 30, QStringLiteral("最近期数"),
                              QStringLiteral("小2"));
  sync().启动彩种开奖自动同步(pl3, {}, true, 50, QStringLiteral("服务器最新检测"),
                              QStringLiteral("最新"));
  EXPECT_TRUE(status->显示过([](const QString& text) {
    return text.startsWith(QStringLiteral("台湾5分彩正在同步，稍后优先检测")) &&
           text.endsWith(QStringLiteral("最新开奖"));
  })) << status->说明();
  EXPECT_EQ(sync().待启动任务数(), 2);
  sync().启动彩种开奖自动同步(fc3d, {}, true, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("历史"));
  EXPECT_EQ(sync().待启动任务数(), 2);  // the newest-draw check and the history request
  sync().启动彩种开奖自动同步(k台湾, {}, true, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("重复"));
  EXPECT_TRUE(shown(QStringLiteral("台湾5分彩历史样本正在同步中，已避免重复请求服务器")))
      << status->说明();
  release = true;
  settle(2000);
  QStringList order;
  {
    std::lock_guard lock(plan->mutex);
    for (const QString& each : plan->sources) {
      if (each == QStringLiteral("首个") || each == QStringLiteral("小1") ||
          each == QStringLiteral("小2") || each == QStringLiteral("最新") ||
          each == QStringLiteral("历史") || each == QStringLiteral("重复")) {
        order << each;
      }
    }
  }
  EXPECT_EQ(order,
            (QStringList{QStringLiteral("首个"), QStringLiteral("最新"), QStringLiteral("历史")}));
}

// An unforced history request within 600 s of the last one for the lottery
// fetches nothing; a high-frequency lottery below the target then waits for
// the server check, saying so. After 600 s it fetches again.
TEST_F(开奖历史通道Test, 历史请求六百秒内不重复) {
  plan->answer = [](const 开奖数据下载任务参数&) { return 已是最新(); };
  首个历史请求();
  settle(1000);
  const auto tasks = [&] {
    std::lock_guard lock(plan->mutex);
    return static_cast<int>(plan->sources.count(QStringLiteral("再次")));
  };
  status->重新开始();
  time.推进(100000);  // 100 s later
  sync().启动彩种开奖自动同步(k台湾, {}, false, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("再次"));
  settle(500);
  EXPECT_EQ(tasks(), 0);
  const QString waiting = QStringLiteral(
      "台湾5分彩高频彩历史开奖等待服务器复核：本地已有5000期，仍必须完成最近10000期服务器校验后"
      "才能分析");
  EXPECT_TRUE(shown(waiting)) << status->说明();
  ASSERT_TRUE(window->彩种切换().彩种历史数据准备状态(k台湾));
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k台湾)->状态, 历史准备阶段::不足);
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k台湾)->说明, waiting);
  time.推进(500000);
  sync().启动彩种开奖自动同步(k台湾, {}, false, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("再次"));
  settle(500);
  EXPECT_EQ(tasks(), 1);
}

// With the full window stored, the switch first fills the newest gap: the
// lottery is ready at once, and the whole window is then checked against the
// server in the background while the user may already analyse.
TEST_F(开奖历史通道Test, 本地窗口已满时先补缺再后台复核) {
  std::atomic<bool> hold_check{true};
  plan->answer = [&hold_check](const 开奖数据下载任务参数& params) {
    if (params.任务来源 == QStringLiteral("彩种切换后台复核")) {
      while (hold_check.load()) {
        QThread::msleep(5);
      }
    }
    return 已是最新();
  };
  source->设置(QStringLiteral("115000001"), 10000);
  status->重新开始();
  window->switch_lottery(k台湾);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QCoreApplication::processEvents();
        time.推进(100);
        std::lock_guard lock(plan->mutex);
        return plan->sources.contains(QStringLiteral("彩种切换后台复核"));
      },
      10000));
  EXPECT_EQ(state(), QStringLiteral("已完成"));
  EXPECT_TRUE(window->彩种切换().彩种历史数据是否可用(k台湾, 10000, 10000));
  EXPECT_TRUE(
      shown(QStringLiteral("台湾5分彩最新开奖缺口已补齐，本地历史样本已就绪；确认后即可进入"
                           "分析，后台继续复核完整历史窗口")))
      << status->说明();
  ASSERT_NE(window->页面容器().数据准备对话框(), nullptr);
  EXPECT_EQ(window->页面容器().数据准备对话框()->progress_bar()->value(), 100);
  hold_check = false;
  settle(1000);
  std::lock_guard lock(plan->mutex);
  EXPECT_EQ(plan->sources,
            (QStringList{QStringLiteral("彩种切换加载补缺"), QStringLiteral("彩种切换后台复核")}));
}

namespace {

class 准备最短展示Test : public 开奖同步分阶段Test {
 protected:
  void SetUp() override {
    hold_ms = 3000;
    开奖同步分阶段Test::SetUp();
  }
  分阶段开奖同步面::准备显示 last() const { return face->preparation.back(); }
  bool finishShown() const {
    for (const auto& shown : face->preparation) {
      if (shown.状态 == 历史准备阶段::已完成) {
        return true;
      }
    }
    return false;
  }
};

}  // namespace

// With a minimum display time, a preparation that finishes at once keeps
// "准备中" on screen until the time is up and then shows its finish once; a
// restarted preparation drops the older finish; a forced finish is never held.
TEST_F(准备最短展示Test, 完成状态至少停留最短展示时间) {
  const QString name = 彩种显示名称(k台湾);
  const QString done = QStringLiteral("完成说明");
  source->设置(QStringLiteral("115000001"), 5000);
  sync().标记彩种历史数据准备中(k台湾, name, 5000);
  time.推进(1000);
  face->preparation.clear();
  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成);
  ASSERT_FALSE(face->preparation.isEmpty());
  EXPECT_EQ(last().状态, 历史准备阶段::准备中);
  EXPECT_EQ(last().进度, 99);
  EXPECT_EQ(last().文本, QStringLiteral("正在加载Velqua AI 分析引擎，历史开奖样本即将准备完成..."));
  // Asked again within the same start: still held, and finished only once.
  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成);
  time.推进(1999);
  EXPECT_FALSE(finishShown());
  time.推进(1);
  EXPECT_EQ(last().状态, 历史准备阶段::已完成);
  EXPECT_EQ(last().进度, 100);
  EXPECT_EQ(last().文本, done);
  time.推进(5000);
  int finishes = 0;
  for (const auto& shown : face->preparation) {
    finishes += shown.状态 == 历史准备阶段::已完成 ? 1 : 0;
  }
  EXPECT_EQ(finishes, 1);

  sync().标记彩种历史数据准备中(k台湾, name, 5000);
  time.推进(500);
  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成);
  time.推进(1000);
  sync().标记彩种历史数据准备中(k台湾, name, 5000);
  face->preparation.clear();
  time.推进(2500);
  EXPECT_FALSE(finishShown());

  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成, true);
  EXPECT_EQ(last().状态, 历史准备阶段::已完成);
}

}  // namespace 开奖同步分阶段测试_文件
