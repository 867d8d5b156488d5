/*
 * Tests the status bar of the main window: the scrolling disclaimer, the memory label, the
 * diagnosis and cleanup at high memory, and the delayed start. The fixture feeds the bar a memory
 * reading and a clock from its own fields and counts the cleanup calls, so a test changes memory
 * or now and calls update_memory_usage() itself. Two times are in play: now, in seconds, drives
 * the intervals between diagnoses and cleanups, while the virtual timer, in milliseconds, drives
 * the delayed start. The last test paints a shown window and looks at its pixels.
 */
#include "界面模块/主窗口/状态栏控制Mixin.h"

#include "common/延后执行.h"

#include "无开奖主窗口.h"
#include "状态栏文字记录.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/平滑滚动文本标签.h"

#include <QImage>
#include <QLabel>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override { build(); }
  // A fresh window over the fixture's dependencies.
  void build() {
    // A test may call build() again in the middle, so the old parts go first: the text record
    // before the window whose bar it watches, and the window before the registry is reset.
    shown.reset();
    window.reset();
    页面注册表::instance().reset_for_tests();
    状态栏控制Mixin::依赖 deps;
    // Gives the three outcomes the label must tell apart: an exception, an empty optional for a
    // system without a reading, and a size in MB. The exception wins over whatever memory holds.
    deps.读取常驻内存MB = [this]() -> std::optional<double> {
      if (throws) {
        throw std::runtime_error("读不到");
      }
      return memory;
    };
    deps.单调时钟 = [this] { return now; };
    // The fixed results, 2 here and 7 from the full reclaim below, are the numbers the cleanup
    // summary must carry.
    deps.释放隐藏趋势页 = [this](const QString& reason) {
      reasons << reason;
      return 2;
    };
    deps.完全回收 = [this] {
      ++reclaims;
      return 7;
    };
    deps.首次数据显示 = [this] { ++first_displays; };
    window = 创建无开奖主窗口({deps, {}, {}, {}, {}, {}, {}});
    shown = std::make_unique<状态栏文字记录>(window->statusBar());
  }
  void TearDown() override {
    shown.reset();
    window.reset();
    页面注册表::instance().reset_for_tests();
  }
  状态栏控制Mixin& status() { return window->状态栏控制(); }
  QString label() { return status().memory_usage_label()->text(); }

  // The window's delayed start runs in virtual time.
  时钟::测试定时器 timer;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<状态栏文字记录> shown;
  std::optional<double> memory = 100.0;
  bool throws = false;
  double now = 5000.0;
  QStringList reasons;
  int reclaims = 0;
  int first_displays = 0;
};

}  // namespace

TEST_F(StatusBarTest, BuildsTheBarWithDisclaimerAndMemoryLabel) {
  EXPECT_EQ(window->statusBar()->height(), 36);
  EXPECT_TRUE(shown->显示过(QStringLiteral("请选择彩种开始分析"))) << shown->说明();
  SmoothScrollingLabel* disclaimer = status().disclaimer_label();
  ASSERT_NE(disclaimer, nullptr);
  EXPECT_EQ(disclaimer->text(), QStringLiteral("免责提示：  ") + 状态栏控制Mixin::免责声明文本);
  EXPECT_EQ(disclaimer->toolTip(), 状态栏控制Mixin::免责声明文本);
  EXPECT_TRUE(状态栏控制Mixin::免责声明文本.startsWith(QStringLiteral("本软件所有开奖数据均来自")));
  EXPECT_TRUE(状态栏控制Mixin::免责声明文本.endsWith(QStringLiteral("个人决策风险。")));
  EXPECT_EQ(状态栏控制Mixin::免责声明滚动间隔文本.size(), 65);
  EXPECT_EQ(label(), QStringLiteral("内存: 正在检测..."));
  EXPECT_EQ(status().disclaimer_timer()->interval(), 120);
  EXPECT_TRUE(status().disclaimer_timer()->isActive());
  EXPECT_FALSE(status().memory_timer()->isActive());  // starts 3 s after construction
}

TEST_F(StatusBarTest, MemoryLabelReadsTheSizeAndSaysWhenItIsHigh) {
  struct Case {
    std::optional<double> mb;
    bool throws;
    QString text;
  };
  // The size is shown with one decimal, so 512.04 becomes 512.0 and 812.43 becomes 812.4. The high
  // mark includes its limit: exactly 800.0 already counts. In the last row the 100.0 is never
  // returned, because the reading throws first.
  const Case cases[] = {
      {512.04, false, QStringLiteral("内存: 512.0MB")},
      {812.43, false, QStringLiteral("内存: 812.4MB 偏高")},
      {800.0, false, QStringLiteral("内存: 800.0MB 偏高")},
      {100.0, true, QStringLiteral("内存: 未知")},
  };
  for (const Case& c : cases) {
    memory = c.mb;
    throws = c.throws;
    status().update_memory_usage();
    EXPECT_EQ(label(), c.text);
  }
  // No reading on this system: the label goes for good.
  throws = false;
  // This step has to come last: once the label is hidden, even the later reading of 900 does not
  // bring it back, and no text could be checked any more.
  memory.reset();
  status().update_memory_usage();
  EXPECT_TRUE(status().memory_usage_label()->isHidden());
  memory = 900.0;
  status().update_memory_usage();
  EXPECT_TRUE(status().memory_usage_label()->isHidden());
}

// The steps run at 5000 (diagnosis), 5030 (too early), 5060 (diagnosis, and the first cleanup as
// 1000 MB is reached), 5149 (89 s after the cleanup, too early), 5150 (due, but the busy window
// holds it back) and 5152.5 (second cleanup). Both limits count when reached exactly.
TEST_F(StatusBarTest, DiagnosisOncePerMinuteCleanupOncePer90sNeverInTheBusyWindow) {
  memory = 950.0;
  status().update_memory_usage();
  EXPECT_EQ(status().上次诊断时间(), 5000.0);
  EXPECT_EQ(reclaims, 0);  // below 1000 MB nothing is cleaned
  now += 30;
  memory = 950.0;
  status().update_memory_usage();
  EXPECT_EQ(status().上次诊断时间(), 5000.0);
  now += 30;
  memory = 1000.0;
  status().update_memory_usage();
  EXPECT_EQ(status().上次诊断时间(), 5060.0);
  EXPECT_EQ(reclaims, 1);
  EXPECT_EQ(reasons, QStringList{QStringLiteral("主进程内存高水位")});
  now += 89;
  memory = 1200.0;
  status().update_memory_usage();
  EXPECT_EQ(reclaims, 1);
  now += 1;
  // New draws were just shown: the cleanup waits and the next tick tries again.
  window->性能保护()->set_clock_for_tests([this] { return now; });
  window->性能保护()->mark_draw_refresh_busy_window(2.0);
  memory = 1200.0;
  status().update_memory_usage();
  EXPECT_EQ(reclaims, 1);
  // A cleanup that was held back must not count as done. If it moved this time, the next try would
  // wait another 90 s instead of succeeding at 5152.5.
  EXPECT_EQ(status().上次清理时间(), 5060.0);
  now += 2.5;
  memory = 1200.0;
  status().update_memory_usage();
  EXPECT_EQ(reclaims, 2);
  EXPECT_EQ(status().上次清理时间(), now);
}

TEST_F(StatusBarTest, CleanupSummaryAndDiagnosisScene) {
  memory = 1200.0;  // the tick above the high-water mark cleans up
  status().update_memory_usage();
  // Checked with ASSERT because reading an empty optional on the next line would be undefined.
  ASSERT_TRUE(status().上次清理摘要().has_value());
  const 高内存清理摘要 summary = *status().上次清理摘要();
  EXPECT_EQ(summary.隐藏趋势页, 2);
  EXPECT_EQ(summary.gc回收对象数, 7);
  EXPECT_EQ(summary.过期数据缓存项, 0);
  // The finished trend result is emptied first, by default through the trend refresh.
  EXPECT_TRUE(summary.趋势成品缓存已清空);
  const 内存诊断现场 scene = status().诊断现场();
  EXPECT_EQ(scene.工作页签数, 0);
  EXPECT_TRUE(scene.当前工作页.isEmpty());
  // The number of threads differs between runs, so only a lower bound can be checked.
  EXPECT_GT(scene.线程数, 0);
  EXPECT_EQ(scene.子进程数, 0);
  EXPECT_TRUE(scene.数据缓存.has_value());
}

// 3 s after the start the memory tick begins, 1 s later the first data
// display runs, once, when a lottery has been chosen by then.
TEST_F(StatusBarTest, DelayedStartStartsTheMemoryTickThenTheFirstDisplayOnce) {
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen);
    first_displays = 0;
    // A new window starts the delay from zero, so each round again needs the full 3 s and 4 s.
    build();
    shown->重新开始();
    timer.推进(2999);
    EXPECT_FALSE(status().memory_timer()->isActive());
    EXPECT_FALSE(shown->显示过(QStringLiteral("本地开奖数据库已就绪")));
    timer.推进(1);
    EXPECT_TRUE(status().memory_timer()->isActive());
    EXPECT_EQ(status().memory_timer()->interval(), 10000);
    EXPECT_TRUE(shown->显示过(QStringLiteral("本地开奖数据库已就绪"))) << shown->说明();
    // Set after the 3 s step and before the display is due, which shows that the choice is read at
    // the fourth second and not when the delay begins.
    window->彩种切换().设置已选择彩种(chosen);
    timer.推进(999);
    EXPECT_EQ(first_displays, 0);
    timer.推进(1);
    EXPECT_EQ(first_displays, chosen ? 1 : 0);
    timer.推进(60000);
    EXPECT_EQ(first_displays, chosen ? 1 : 0);
  }
}

namespace {

// Distinct colours in a band of the grabbed bar: a painted text gives many.
int 色数(const QImage& image, const QRect& area) {
  QSet<QRgb> colours;
  // QRect::bottom() and right() still belong to the rectangle, hence the <= in both loops. An
  // empty area gives 0.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      colours.insert(image.pixel(x, y));
    }
  }
  return static_cast<int>(colours.size());
}

}  // namespace

TEST_F(StatusBarTest, TemporaryMessageIsReadableLeftOfTheMemoryLabel) {
  window->resize(1280, 800);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QStatusBar* bar = window->statusBar();
  const QString text = QStringLiteral("重庆时时彩最新开奖暂未同步成功：连接被拒绝");
  window->显示状态消息(text, 0);
  QCoreApplication::processEvents();

  // The scrolling disclaimer gives way while a message is shown.
  EXPECT_FALSE(status().disclaimer_label()->isVisible());
  QLabel* memory = status().memory_usage_label();
  ASSERT_TRUE(memory->isVisible());
  // The message may use the bar up to the memory label, so the label's left edge is the width it
  // has.
  const int message_width = memory->geometry().left();
  EXPECT_GE(message_width, bar->fontMetrics().horizontalAdvance(text) + 8);
  EXPECT_GE(message_width, bar->width() / 2);

  const QImage image = bar->grab().toImage();
  // Cut off before the memory label, so that its text cannot add colours to the count. The band
  // also leaves out 4 px at the top and bottom, where a border could add some.
  const int text_right =
      std::min(message_width - 1, 4 + bar->fontMetrics().horizontalAdvance(text));
  const QRect painted(4, 4, text_right - 4, bar->height() - 8);
  EXPECT_GT(色数(image, painted), 3);

  // Once the message is gone the disclaimer scrolls there again.
  bar->clearMessage();
  QCoreApplication::processEvents();
  EXPECT_TRUE(status().disclaimer_label()->isVisible());
  EXPECT_GT(status().disclaimer_label()->width(), 0);
  EXPECT_GT(色数(bar->grab().toImage(), painted), 3);
}
