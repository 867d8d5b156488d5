#include "界面模块/主窗口/开奖数据自动同步Mixin.h"

#include "fakes/fake_central_service.h"
#include "support/test_runtime.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/开奖同步节奏计算.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/主窗口/状态栏文字记录.h"
#include "界面模块/图表分析/图表分析模块.h"
#include "界面模块/通用组件/开奖数据表格.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/数据库管理器.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace 开奖数据自动同步测试_文件 {

const QString k波场 = QStringLiteral("trx_ffc");

// The loopback central service with the newest draws of one lottery, and
// the settings that make the window talk to it.
class 同步仿真环境 {
 public:
  同步仿真环境()
      : fake(中央数据服务仿真::证书模式::明文HTTP),
        // Each test starts from an empty database, also when several run in one process.
        database("VELQUA_DATA_PLATFORM_DB_PATH",
                 test_runtime::fresh_dir(QStringLiteral("sync")) + "/lottery_data.sqlite3"),
        url("VELQUA_CENTRAL_API_URL", fake.地址()),
        key("VELQUA_CENTRAL_API_KEY", QStringLiteral("test-key")),
        no_public("VELQUA_DISABLE_TRX_CLIENT_FAST_LANE", QStringLiteral("yes")) {}

  // `count` consecutive issues ending one before the theoretical current one.
  void 发布历史(int count) {
    QString issue = realtime_draw_schedule::read_realtime_draw_state(k波场, 60).expected_issue;
    QStringList issues;
    for (int i = 0; i < count; ++i) {
      issue = issue_sequence::increment_issue_number(k波场, issue, -1);
      issues.prepend(issue);
    }
    for (const QString& each : issues) {
      发布(each);
    }
    最新 = issues.back();
  }
  // The next draw after the newest one published.
  QString 发布下一期() {
    最新 = issue_sequence::increment_issue_number(k波场, 最新, 1);
    发布(最新);
    return 最新;
  }

  中央数据服务仿真 fake;
  QString 最新;

 private:
  void 发布(const QString& issue) {
    const QString tail = issue.right(5);
    QStringList digits;
    for (const QChar c : tail) {
      digits << QString(c);
    }
    fake.添加记录(k波场.toStdString(), issue.toStdString(), digits.join(',').toStdString());
  }

  ScopedEnv database;
  ScopedEnv url;
  ScopedEnv key;
  ScopedEnv no_public;
};

MainWindow::可替换部件 测试部件() {
  MainWindow::可替换部件 parts;
  parts.窗口控制.结束程序 = [] {};
  parts.窗口控制.读取关闭记忆 = [] { return QStringLiteral("exit"); };
  return parts;
}

bool 顶部栏显示期号(MainWindow& window, const QString& issue) {
  const QString wanted = QStringLiteral("第%1期").arg(issue);
  for (const QLabel* label : window.顶部栏()->findChildren<QLabel*>()) {
    if (label->text().contains(wanted)) {
      return true;
    }
  }
  return false;
}

// Chooses the lottery and waits until its history is prepared and the sync
// has nothing running.
void 选彩并等待准备完成(MainWindow& window) {
  window.switch_lottery(k波场);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto state = window.彩种切换().彩种历史数据准备状态(k波场);
        return state && state->状态 == 历史准备阶段::已完成;
      },
      60000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.开奖数据自动同步().有运行中任务(); }, 30000));
}

// The whole chain as a user meets it: choose the lottery, the preparation
// fills by itself, the gate opens, and published draws reach the top bar.
TEST(开奖数据自动同步, 选彩后准备走完并且新开奖到达顶部栏) {
  同步仿真环境 env;
  env.发布历史(10000);
  MainWindow window(nullptr, nullptr, 测试部件());
  window.show();
  QList<int> progress;
  window.switch_lottery(k波场);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window.页面容器().数据准备对话框() != nullptr; }, 10000));
  QProgressBar* bar = window.页面容器().数据准备对话框()->progress_bar();
  progress << bar->value();
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { progress << value; });
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto state = window.彩种切换().彩种历史数据准备状态(k波场);
        return state && state->状态 != 历史准备阶段::准备中;
      },
      60000));
  EXPECT_EQ(window.彩种切换().彩种历史数据准备状态(k波场)->状态, 历史准备阶段::已完成)
      << window.彩种切换().彩种历史数据准备状态(k波场)->说明.toStdString();
  EXPECT_TRUE(window.彩种切换().彩种历史数据是否可用(k波场, 10000, 10000));
  EXPECT_LT(progress.front(), 100);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(window.数据管理器()->统计本地开奖记录数量(k波场), 10000);

  for (int i = 0; i < 3; ++i) {
    const QString issue = env.发布下一期();
    // The watchdog or the timer would ask on their own; the test does not wait for them.
    window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k波场, {}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return 顶部栏显示期号(window, issue); }, 10000)) << i;
  }
  // A high-frequency lottery keeps its 10000-draw window (trimmed after the
  // save, which may come after the top bar on a busy machine).
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window.数据管理器()->统计本地开奖记录数量(k波场) == 10000; }, 10000))
      << window.数据管理器()->统计本地开奖记录数量(k波场);
}

// 200 draws appear on the server at once: the fast lane stores the newest
// window it may fetch, and the history channel fills the older part of the
// gap in the same cycle, so the local window has no hole.
TEST(开奖数据自动同步, 二百期同时发布后本地窗口没有缺口) {
  同步仿真环境 env;
  env.发布历史(10000);
  MainWindow window(nullptr, nullptr, 测试部件());
  window.show();
  ASSERT_NO_FATAL_FAILURE(选彩并等待准备完成(window));
  QStringList published;
  for (int i = 0; i < 200; ++i) {
    published << env.发布下一期();
  }
  window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k波场, {}, true);
  const 数据库管理器 database;
  const auto missing = [&] {
    int count = 0;
    for (const QString& issue : published) {
      if (!database.读取指定开奖记录(k波场, issue)) {
        ++count;
      }
    }
    return count;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return missing() == 0; }, 30000))
      << missing() << " of the 200 new draws are still missing";
}

// A chart page in front shows each new draw as the top bar does, and a page
// opened after a draw starts from the newest stored one.
TEST(开奖数据自动同步, 图表分析页与顶部栏同一期) {
  同步仿真环境 env;
  env.发布历史(10000);
  MainWindow window(nullptr, nullptr, 测试部件());
  window.show();
  ASSERT_NO_FATAL_FAILURE(选彩并等待准备完成(window));
  ASSERT_NE(window.页面容器().数据准备对话框(), nullptr);
  window.页面容器().数据准备对话框()->confirm_button()->click();
  const auto newest_row = [&](BaseModule* page) {
    auto* table = page != nullptr ? page->findChild<DrawDataTable*>() : nullptr;
    return table != nullptr && table->rowCount() > 0 && table->item(0, 0) != nullptr
               ? table->item(0, 0)->text()
               : QString();
  };
  QString issue = env.发布下一期();
  window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k波场, {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return 顶部栏显示期号(window, issue); }, 10000));
  window.工作页签控制().on_tab_clicked(0);
  BaseModule* chart = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (chart = window.工作页签控制().状态().页面(0)) != nullptr; }, 10000));
  ASSERT_EQ(chart->工作页签().模块名称, QStringLiteral("图表分析"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return newest_row(chart) == issue; }, 10000))
      << "opened on " << newest_row(chart).toStdString() << ", top bar " << issue.toStdString();
  auto* chart_page = dynamic_cast<图表分析模块*>(chart);
  ASSERT_NE(chart_page, nullptr);
  chart_page->选择分析项目(QStringLiteral("五星分析"), QStringLiteral("万千百十个综合分析"));
  const auto newest_trend_row = [&] {
    const QTableWidget* table = chart_page->五星指标数据表格();
    const int last = table->rowCount() - 1;
    return last >= 0 && table->item(last, 0) != nullptr ? table->item(last, 0)->toolTip()
                                                        : QString();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return newest_trend_row() == issue; }, 10000));
  for (int i = 0; i < 2; ++i) {
    issue = env.发布下一期();
    window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k波场, {}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return 顶部栏显示期号(window, issue); }, 10000)) << i;
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest_row(chart) == issue; }, 10000))
        << i << ": shows " << newest_row(chart).toStdString() << ", top bar "
        << issue.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest_trend_row() == issue; }, 10000))
        << i << ": trend table ends at " << newest_trend_row().toStdString();
  }
  // The newest row is on screen, not masked away below the whole rows.
  window.resize(1280, 800);
  const 走势折线表格* table = chart_page->五星指标数据表格();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->verticalScrollBar()->maximum() > 0; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect last = table->visualRect(table->model()->index(table->rowCount() - 1, 0));
        const QRegion mask = table->viewport()->mask();
        const QRect shown = mask.isEmpty() ? table->viewport()->rect() : mask.boundingRect();
        return shown.contains(last.adjusted(0, 0, 0, -1));
      },
      5000));
}

// Exit waits for a sync task that hangs on the server, but within bounds and
// without blocking: the close is refused with the notice, then retried.
TEST(开奖数据自动同步, 退出时等待卡住的同步任务但有上限) {
  同步仿真环境 env;
  for (int i = 0; i < 4; ++i) {
    env.fake.排队应答("/records/recent", 中央数据服务仿真::超时应答(4000));
  }
  MainWindow window(nullptr, nullptr, 测试部件());
  window.show();
  window.switch_lottery(k波场);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.开奖数据自动同步().有运行中任务(); }, 10000));
  window.标记为退出();
  状态栏文字记录 shown(window.statusBar());
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(window.close());
  EXPECT_LT(clock.elapsed(), 1000);  // the refusal itself never waits
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(shown.显示过(QStringLiteral("正在安全结束开奖数据同步，请稍等..."))) << shown.说明();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
  EXPECT_LT(clock.elapsed(), 4000);
}

TEST(开奖数据自动同步, 快车道节奏随开奖时间表) {
  const auto state = realtime_draw_schedule::read_realtime_draw_state(k波场, 60);
  ASSERT_TRUE(state.previous_draw_time.has_value());
  const double draw = static_cast<double>(state.previous_draw_time->toSecsSinceEpoch());
  struct 用例 {
    QString code;
    double offset;
    int interval;
    int minimum;
  };
  const 用例 cases[] = {
      {k波场, 10, 1000, 1},                       // inside the 35 s after the draw
      {k波场, 40, 3000, 2},                       // outside, 20 s before the next
      {k波场, 58, 1000, 1},                       // 2 s before the next draw
      {QStringLiteral("fc3d"), 40, 300000, 240},  // daily
  };
  for (const 用例& c : cases) {
    EXPECT_EQ(开奖同步节奏计算::实时同步间隔毫秒(c.code, draw + c.offset), c.interval)
        << c.code.toStdString() << " +" << c.offset;
    EXPECT_EQ(开奖同步节奏计算::最新同步最小间隔秒(c.code, draw + c.offset), c.minimum)
        << c.code.toStdString() << " +" << c.offset;
  }
}

// The retry is decided on the kind of the failure the download raised; its
// text is only shown.
TEST(开奖数据自动同步, 临时网络错误的判断) {
  struct 用例 {
    const char* name;
    std::exception_ptr error;
    bool temporary;
  };
  const 用例 cases[] = {
      {"central temporary",
       std::make_exception_ptr(中央数据服务错误(QStringLiteral("连接中央数据服务超时，请稍后重试"),
                                                下载故障类别::临时)),
       true},
      {"central refused",
       std::make_exception_ptr(
           中央数据服务错误(QStringLiteral("授权失败：请求超时"), 下载故障类别::持久)),
       false},
      {"download refusal",
       std::make_exception_ptr(开奖数据下载错误(QStringLiteral("下载期数必须大于 0"))), false},
      {"network time-out",
       std::make_exception_ptr(网络请求错误(网络故障类别::超时, QStringLiteral("timed out"))),
       true},
      {"certificate",
       std::make_exception_ptr(
           网络请求错误(网络故障类别::证书失败, QStringLiteral("certificate verify failed"))),
       false},
      // A local fault is never retried, whatever its words.
      {"local text", std::make_exception_ptr(std::runtime_error("ssl timeout eof")), false},
      {"none", std::exception_ptr(), false},
  };
  for (const 用例& c : cases) {
    const 开奖同步::同步任务失败 failure =
        开奖同步::读取同步任务失败(c.error, QStringLiteral("开奖记录同步失败"));
    EXPECT_EQ(failure.临时, c.temporary) << c.name;
  }
  EXPECT_EQ(开奖同步::读取同步任务失败({}, QStringLiteral("开奖记录同步失败")).文本,
            QStringLiteral("开奖记录同步失败"));
  EXPECT_EQ(开奖同步::读取同步任务失败(
                std::make_exception_ptr(中央数据服务错误(QStringLiteral(" 中央数据服务暂时不可用 "),
                                                         下载故障类别::临时)),
                {})
                .文本,
            QStringLiteral("中央数据服务暂时不可用"));
}

// Not a check: the figure for the report (run with --gtest_also_run_disabled_tests).
TEST(开奖数据自动同步, DISABLED_二百期新开奖的界面最长阻塞) {
  同步仿真环境 env;
  env.发布历史(10000);
  MainWindow window(nullptr, nullptr, 测试部件());
  window.show();
  ASSERT_NO_FATAL_FAILURE(选彩并等待准备完成(window));
  const double guard_before = window.性能保护()->longest_heartbeat_block_ms();
  window.性能保护()->reset_longest_heartbeat_block();
  QElapsedTimer beat;
  beat.start();
  qint64 longest = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout,
                   [&] { longest = std::max(longest, beat.restart()); });
  heartbeat.start(5);
  for (int i = 0; i < 200; ++i) {
    const QString issue = env.发布下一期();
    window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k波场, {}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return 顶部栏显示期号(window, issue); }, 10000)) << i;
  }
  double guard_longest = 0;
  for (const PerformanceTaskRecord& record : window.性能保护()->get_recent_performance_tasks()) {
    guard_longest = std::max(guard_longest, record.duration_ms);
  }
  std::printf(
      "longest GUI-thread gap between 5 ms beats: %lld ms; guard heartbeat block: %.1f ms "
      "(during the preparation %.1f ms); longest guard record: %.1f ms\n",
      static_cast<long long>(longest), window.性能保护()->longest_heartbeat_block_ms(),
      guard_before, guard_longest);
}

}  // namespace 开奖数据自动同步测试_文件
