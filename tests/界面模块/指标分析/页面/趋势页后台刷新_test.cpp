// The trend page's background refresh over a real 10000-draw database: the
// GUI-thread figure for the report, and the background mode on a real
// display (run under xvfb-run with QT_QPA_PLATFORM=xcb; skipped offscreen).
#include "界面模块/指标分析/指标分析模块.h"

#include "数据模块/趋势刷新计算.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/选项卡/趋势输入选项卡组.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"
#include "界面模块/数据服务状态/ui_wait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace 趋势页后台刷新测试_文件 {

const QString k彩种 = QStringLiteral("trx_ffc");

bool 在界面线程() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// The page over `store`, shown at a desktop size, with a back-test in the
// refresh thread (the test binary is no back-test child).
class 后台刷新页面 {
 public:
  explicit 后台刷新页面(const 测试开奖库& store, 趋势刷新运行方式 mode = 趋势刷新运行方式::当前线程)
      : no_child("VELQUA_DISABLE_AI_BACKTEST_PROCESS", QStringLiteral("1")),
        page(BaseModule::create<指标分析模块>(nullptr, 依赖(store, mode, dialogs))) {
    QObject::connect(
        page.get(), &BaseModule::status_changed, page.get(),
        [this](const QString& text) {
          if (!在界面线程()) ++off_thread;
          statuses << text;
        },
        Qt::DirectConnection);
    page->resize(1600, 900);
    page->show();
    page->update_data({.lottery_type = k彩种, .lottery_name = "波场分分彩"});
  }
  ~后台刷新页面() { page->cleanup(); }
  static 趋势页面依赖 依赖(const 测试开奖库& store, 趋势刷新运行方式 mode,
                           std::shared_ptr<记录趋势对话框> dialogs) {
    趋势页面依赖 deps = 测试趋势页依赖(store.查询服务(), std::move(dialogs));
    deps.运行方式 = mode;
    return deps;
  }
  const QStringList& warnings() const { return dialogs->警告; }

  趋势数据生成控制Mixin& refresh() { return page->数据生成(); }
  bool 空闲() { return !refresh().运行中() && !refresh().防抖中() && !refresh().有待执行快照(); }
  // The last result applied in full (the quick one ends with the fusion note).
  bool 等待完整结果(int ms = 180000) {
    return wait_until(
        [&] {
          return 空闲() && !statuses.isEmpty() && statuses.last().contains("已生成") &&
                 !statuses.last().endsWith("，VelquaAI历史融合后台补齐中");
        },
        ms);
  }

  ScopedEnv no_child;
  std::shared_ptr<记录趋势对话框> dialogs = std::make_shared<记录趋势对话框>();
  std::unique_ptr<指标分析模块> page;
  QStringList statuses;
  int off_thread = 0;
};

// Draws after the seeded ones, one issue at a time.
class 新开奖 {
 public:
  新开奖(const 测试开奖库& store, int seeded, unsigned seed)
      : m_store(store), m_next(seeded + 1), m_draws(生成开奖号码(100, 5, seed)) {}
  // Returns the issue written.
  QString 写入一期() {
    m_store.写入(k彩种, {m_draws.at(m_used++)}, m_next);
    return QStringLiteral("20260101%1").arg(m_next++, 4, 10, QLatin1Char('0'));
  }

 private:
  const 测试开奖库& m_store;
  int m_next;
  int m_used = 0;
  QStringList m_draws;
};

// The GUI thread's event-loop gaps between 5 ms beats: wall time, and the
// CPU time the thread itself spent, which a loaded machine does not stretch.
class 界面节拍 {
 public:
  界面节拍() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 cpu = 线程CPU微秒();
      m_wall.push_back(m_beat.restart());
      m_cpu.push_back((cpu - m_last_cpu) / 1000);
      m_last_cpu = cpu;
    });
    重新计时();
    m_timer.start(5);
  }
  // After work of the test itself (writing draws), which is no page's block.
  void 重新计时() {
    m_beat.restart();
    m_last_cpu = 线程CPU微秒();
  }
  void 停止() { m_timer.stop(); }
  // "longest a ms, then b, c; n gaps >= 50 ms"
  static QString 描述(std::vector<qint64> gaps) {
    std::ranges::sort(gaps, std::greater<>());
    gaps.resize(std::max<std::size_t>(gaps.size(), 3));
    const auto over = std::ranges::count_if(gaps, [](qint64 g) { return g >= 50; });
    return QStringLiteral("longest %1 ms, then %2, %3; %4 gaps >= 50 ms")
        .arg(gaps[0])
        .arg(gaps[1])
        .arg(gaps[2])
        .arg(over);
  }
  std::vector<qint64> m_wall;
  std::vector<qint64> m_cpu;

 private:
  static qint64 线程CPU微秒() {
#if defined(__unix__)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
#else
    return 0;
#endif
  }
  QTimer m_timer;
  QElapsedTimer m_beat;
  qint64 m_last_cpu = 0;
};

// Not a check: the figure for the report (run with --gtest_also_run_disabled_tests,
// offscreen or under a real display). 50 refreshes of ten charts of 10000
// draws and 20 new draws, watched by the performance guard's heartbeat and
// by a 5 ms beat.
TEST(趋势页后台刷新, DISABLED_五十次刷新二十期新开奖的界面最长阻塞) {
  测试开奖库 store(QStringLiteral("trend_speed"));
  store.写入(k彩种, 生成开奖号码(10000, 5));
  后台刷新页面 p(store);
  p.refresh().设置后台模式(true);
  新开奖 draws(store, 10000, 99);
  p.page->顶部控制区().星级按钮(2)->click();
  QTest::qWait(500);  // the page's first layout and paint are not a refresh

  PerformanceGuardMixin guard;
  guard.init_performance_guard();
  界面节拍 beats;
  QElapsedTimer total;
  total.start();
  const QStringList& positions = 趋势位置::星级位置列表(2);
  const QStringList operations{"跨度", "和尾号码"};
  int new_draws = 0;
  for (int i = 0; i < 50; ++i) {
    // Even steps change the operation, odd ones the position; every fifth
    // step comes while the previous choice is still waiting or computing.
    if (i % 2 == 0) {
      p.page->部件().输入选项卡()->选择操作区项目(operations[(i / 2) % 2]);
    } else {
      点击位置列表项(p.page->顶部控制区().位置列表(), positions[(i / 2) % positions.size()]);
    }
    if (i % 5 == 3) continue;
    ASSERT_TRUE(p.等待完整结果()) << i << " " << p.statuses.last().toStdString();
    ASSERT_EQ(p.page->数据().出图结果().K线组()->size(), 10u);
    if (i % 5 == 1 || i % 5 == 4) {
      draws.写入一期();
      ++new_draws;
      beats.重新计时();
      p.page->update_data({.lottery_type = k彩种,
                           .reason = 页面刷新原因::实时开奖刷新,
                           .reuse_previous_backtest = true});
      ASSERT_TRUE(p.等待完整结果()) << "draw " << new_draws;
    }
  }
  beats.停止();
  EXPECT_EQ(new_draws, 20);
  EXPECT_EQ(p.off_thread, 0);

  double guard_longest = 0;
  for (const PerformanceTaskRecord& record : guard.get_recent_performance_tasks()) {
    guard_longest = std::max(guard_longest, record.duration_ms);
  }
  std::printf(
      "platform %s; %d computations in %.1f s; %zu beats; wall: %s; GUI-thread CPU: %s; guard "
      "records: %zu (longest %.1f ms)\n",
      qPrintable(QGuiApplication::platformName()), p.refresh().已启动计算数(),
      static_cast<double>(total.elapsed()) / 1000.0, beats.m_wall.size(),
      qPrintable(界面节拍::描述(beats.m_wall)), qPrintable(界面节拍::描述(beats.m_cpu)),
      guard.get_recent_performance_tasks().size(), guard_longest);
}

// A new result replaces the shown one: the page and the canvas let go of the
// old K-lines on the pool, since freeing ten charts of 10000 bars blocks the
// GUI thread for tens of milliseconds.
TEST(趋势页后台刷新, 换下的K线组在后台线程释放) {
  struct 计数 {
    std::atomic<int> 界面线程{0};
    std::atomic<int> 后台线程{0};
  };
  const auto freed = std::make_shared<计数>();
  测试开奖库 store(QStringLiteral("trend_release"));
  store.写入(k彩种, 生成开奖号码(300, 5, 7));
  后台刷新页面 p(store);
  p.refresh().设置计算函数([freed](long long number, const 趋势刷新快照& snap,
                                   const 取消令牌& cancel, const 趋势刷新回调& cb) {
    趋势刷新结果 result = 生成趋势刷新结果(number, snap, cancel, cb);
    if (result.k线组) {
      result.k线组 = std::shared_ptr<const VelquaAIK线组>(
          new VelquaAIK线组(*result.k线组), [freed](const VelquaAIK线组* group) {
            ++(在界面线程() ? freed->界面线程 : freed->后台线程);
            delete group;
          });
    }
    return result;
  });
  p.page->顶部控制区().星级按钮(2)->click();
  p.page->部件().输入选项卡()->选择操作区项目("跨度");
  ASSERT_TRUE(p.等待完整结果(60000));
  p.page->部件().输入选项卡()->选择操作区项目("和尾号码");
  ASSERT_TRUE(p.等待完整结果(60000));
  ASSERT_TRUE(wait_until([&] { return freed->后台线程 > 0; }, 10000));
  EXPECT_EQ(freed->界面线程, 0);
}

// Qt's own complaints about objects used from a thread not their own.
std::mutex g_线程警告锁;
QStringList g_线程警告;
QtMessageHandler g_原处理器 = nullptr;

void 记录线程警告(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("thread", Qt::CaseInsensitive) ||
      message.contains("not safe", Qt::CaseInsensitive)) {
    std::lock_guard lock(g_线程警告锁);
    g_线程警告 << message;
  }
  if (g_原处理器 != nullptr) g_原处理器(type, context, message);
}

// On a real display the page computes in the background: a burst of choices
// runs once after the debounce, a choice during a computation parks and
// cancels it, the cancelled run never applies, the newest choice shows its
// quick recommendation first and its full one after, and a new draw skips
// the debounce and reuses the back-test. Widgets change on the GUI thread only.
TEST(趋势页后台刷新, 真实平台先快后全且旧结果丢弃) {
  const QString platform = QGuiApplication::platformName();
  if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal")) {
    GTEST_SKIP() << "needs a real display: xvfb-run with QT_QPA_PLATFORM=xcb";
  }
  {
    std::lock_guard lock(g_线程警告锁);
    g_线程警告.clear();
  }
  g_原处理器 = qInstallMessageHandler(记录线程警告);
  // Draws of their own: no back-test cached by another test matches them.
  测试开奖库 store(QStringLiteral("trend_xcb"));
  store.写入(k彩种, 生成开奖号码(10000, 5, 31));
  后台刷新页面 p(store, 趋势刷新运行方式::后台任务);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p.page.get()));
  ASSERT_TRUE(p.refresh().后台模式());
  新开奖 draws(store, 10000, 41);

  struct 记录 {
    趋势刷新快照 snapshot;
    bool gui_thread;
  };
  std::mutex mutex;
  std::vector<记录> runs;
  std::atomic<bool> hold_first{true};
  std::atomic<int> cancelled{0};
  std::atomic<int> callbacks_on_gui{0};
  p.refresh().设置计算函数([&](long long number, const 趋势刷新快照& snap, const 取消令牌& cancel,
                               const 趋势刷新回调& cb) {
    {
      std::lock_guard lock(mutex);
      runs.push_back({snap, 在界面线程()});
    }
    if (number == 1) {
      while (hold_first && !cancel.已取消())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (cancel.已取消()) {
        ++cancelled;
        throw TrendRefreshCancelled();
      }
    }
    趋势刷新回调 watched;
    watched.进度 = [&, inner = cb.进度](const QString& text) {
      if (在界面线程()) ++callbacks_on_gui;
      if (inner) inner(text);
    };
    watched.部分结果 = [&, inner = cb.部分结果](const 趋势刷新结果& partial) {
      if (在界面线程()) ++callbacks_on_gui;
      if (inner) inner(partial);
    };
    return 生成趋势刷新结果(number, snap, cancel, watched);
  });
  const auto run_count = [&] {
    std::lock_guard lock(mutex);
    return runs.size();
  };

  // Three choices within the debounce: one computation, for the last.
  p.page->顶部控制区().星级按钮(2)->click();
  p.page->部件().输入选项卡()->选择操作区项目("和尾号码");
  p.page->部件().输入选项卡()->选择操作区项目("跨度");
  EXPECT_TRUE(p.refresh().防抖中());
  EXPECT_EQ(p.statuses.last(), "已记录最新玩法，正在准备生成趋势图...");
  EXPECT_EQ(run_count(), 0u);
  ASSERT_TRUE(wait_until([&] { return run_count() == 1; }, 2000));
  EXPECT_EQ(runs[0].snapshot.选择.趋势类型, "跨度");
  EXPECT_EQ(runs[0].snapshot.任务编号, 1);

  // Two choices during that computation: it is cancelled, the last one parks.
  p.page->部件().输入选项卡()->选择操作区项目("和尾号码");
  EXPECT_EQ(p.statuses.last(), "趋势图正在后台生成，已取消旧计算，正在切换到最新操作...");
  点击位置列表项(p.page->顶部控制区().位置列表(), "千百");
  EXPECT_TRUE(p.refresh().有待执行快照());
  const qsizetype quick_from = p.statuses.size();
  ASSERT_TRUE(p.等待完整结果());
  EXPECT_EQ(cancelled, 1);
  ASSERT_EQ(run_count(), 2u);
  EXPECT_EQ(runs[1].snapshot.任务编号, 2);
  EXPECT_EQ(runs[1].snapshot.位置名称, "千百");
  EXPECT_EQ(runs[1].snapshot.选择.分类名称, "和尾号码");
  // Nothing of the cancelled run reached the page.
  EXPECT_FALSE(p.statuses.join('\n').contains("跨度已生成"));
  const QStringList shown = p.statuses.mid(quick_from);
  const auto quick = std::ranges::find_if(
      shown, [](const QString& s) { return s.endsWith("，VelquaAI历史融合后台补齐中"); });
  ASSERT_NE(quick, shown.end()) << shown.join('\n').toStdString();
  EXPECT_TRUE(quick->startsWith("波场分分彩千百频率K线已生成，当前10图"));
  // The quick result once, then the full one.
  EXPECT_EQ(std::ranges::count_if(
                shown, [](const QString& s) { return s.endsWith("，VelquaAI历史融合后台补齐中"); }),
            1);
  EXPECT_TRUE(p.statuses.last().startsWith("波场分分彩千百频率K线已生成，当前10图"));
  const 趋势出图结果& s = p.page->数据().出图结果();
  ASSERT_TRUE(s.推荐结果());
  ASSERT_TRUE(s.历史回测结果());
  EXPECT_TRUE(p.page->部件().画布()->isVisible());
  EXPECT_TRUE(p.page->摘要检查().推荐依据按钮()->isEnabled());
  EXPECT_EQ(p.page->摘要检查().摘要标签()->text(), s.推荐结果()->生成摘要文本());

  // A new draw: no debounce, the previous back-test is reused, the newest issue shows.
  const auto held = s.历史回测结果();
  const QString issue = draws.写入一期();
  p.page->update_data({.lottery_type = k彩种,
                       .reason = 页面刷新原因::实时开奖刷新,
                       .reuse_previous_backtest = true});
  EXPECT_FALSE(p.refresh().防抖中());
  EXPECT_TRUE(p.refresh().运行中());
  ASSERT_TRUE(p.等待完整结果());
  ASSERT_EQ(run_count(), 3u);
  EXPECT_TRUE(runs[2].snapshot.实时开奖刷新);
  EXPECT_EQ(runs[2].snapshot.复用上一期历史回测, held);
  EXPECT_EQ(p.refresh().最近诊断().回测执行方式, "上一期复用");
  ASSERT_FALSE(s.K线组()->empty());
  EXPECT_EQ(s.K线组()->begin()->second.back().issue, issue);

  for (const 记录& run : runs) EXPECT_FALSE(run.gui_thread);
  EXPECT_EQ(callbacks_on_gui, 0);
  EXPECT_EQ(p.off_thread, 0);
  EXPECT_TRUE(p.warnings().isEmpty()) << p.warnings().join('\n').toStdString();
  qInstallMessageHandler(g_原处理器);
  std::lock_guard lock(g_线程警告锁);
  EXPECT_TRUE(g_线程警告.isEmpty()) << g_线程警告.join('\n').toStdString();
}

}  // namespace 趋势页后台刷新测试_文件
