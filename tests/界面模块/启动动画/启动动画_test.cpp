/*
 * Tests the splash screen and its particles. Particles are stepped or drawn on their own, while
 * the splash is driven by calling its spawn, update and finish steps directly instead of waiting
 * for its timers. Where a main window is needed, it is built hidden on a freshly reset page
 * registry and destroyed before the registry is reset again. The warm-up text and the deferred
 * deletion depend on the event loop, which the tests turn by hand.
 */
#include "界面模块/启动动画/启动动画.h"

#include "../主窗口/无开奖主窗口.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/基础架构/page_registry.h"

#include <QGraphicsSimpleTextItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

std::unique_ptr<MainWindow> hiddenWindow() {
  页面注册表::instance().reset_for_tests();
  return 创建无开奖主窗口();
}

}  // namespace

TEST(Particle, LivesAsLongAsItsFadeSpeedAllows) {
  struct Case {
    double fade;
    int ticks;
  };
  // A fade of 0.04 lasts 1 / 0.04 = 25 ticks. The count starts at 1 because the call that returns
  // false also moves the particle, so it ends at x = 3.0 * 25 = 75.
  for (const Case c : {Case{0.04, 25}, Case{0.02, 50}}) {
    Particle particle(5, Qt::red, 3.0, 0.0, c.fade);
    int ticks = 1;
    while (particle.update_position()) {
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks) << c.fade;
    EXPECT_NEAR(particle.pos().x(), 3.0 * c.ticks, 1e-9);  // angle 0: straight right
  }
}

TEST(Particle, DrawnValuesStayInTheirRanges) {
  // The fixed seed repeats the same draws on each run.
  std::mt19937 random(42);
  for (int i = 0; i < 500; ++i) {
    const Particle p(random);
    EXPECT_GE(p.size, 3);
    EXPECT_LE(p.size, 8);
    EXPECT_GE(p.speed, 2.0);
    EXPECT_LE(p.speed, 4.0);
    EXPECT_GE(p.fade_speed, 0.02);
    EXPECT_LE(p.fade_speed, 0.04);
    EXPECT_NE(std::find(Particle::颜色表().begin(), Particle::颜色表().end(), p.color),
              Particle::颜色表().end());
  }
}

TEST(SplashAnimation, StatusTextIsCentredAndWarmUpTextsReplaceIt) {
  auto window = hiddenWindow();
  SplashAnimation splash({}, [](std::function<void(const QString&)> status) {
    status(QStringLiteral("正在预热彩种最新期号..."));
  });
  EXPECT_EQ(splash.说明文字()->text(), QStringLiteral("初始化系统配置..."));
  // Half the text width to the left of 0 centres the text; a text of another width needs a new x,
  // so this is checked again after the change.
  EXPECT_NEAR(splash.说明文字()->pos().x(), -splash.说明文字()->boundingRect().width() / 2, 1e-9);
  EXPECT_EQ(splash.说明文字()->pos().y(), 100.0);
  QCoreApplication::processEvents();  // the warm-up starts on the next turn
  EXPECT_EQ(splash.说明文字()->text(), QStringLiteral("正在预热彩种最新期号..."));
  EXPECT_NEAR(splash.说明文字()->pos().x(), -splash.说明文字()->boundingRect().width() / 2, 1e-9);
  window.reset();
  页面注册表::instance().reset_for_tests();
}

TEST(SplashAnimation, EndShowsTheWindowMaximisedAndStopsEverything) {
  auto window = hiddenWindow();
  MainWindow* shown = window.get();
  int ends = 0;
  // The end action borrows the window by raw pointer, so the window must outlive
  // animation_finished().
  auto* splash = new SplashAnimation([shown, &ends] {
    ++ends;
    shown->窗口控制().显示默认最大化窗口();
  });
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->show();
  EXPECT_EQ(splash->size(), QSize(400, 400));
  splash->spawn_particles();
  EXPECT_EQ(splash->particles().size(), 8u);
  splash->update_particles();
  // Turns null once the splash is deleted, which tells hidden from destroyed without touching a
  // dangling pointer.
  QPointer<SplashAnimation> held(splash);
  splash->animation_finished();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->窗口控制().窗口最大化状态());
  ASSERT_FALSE(held.isNull());
  EXPECT_TRUE(held->particles().empty());
  EXPECT_FALSE(held->移动定时器()->isActive());
  EXPECT_FALSE(held->生成定时器()->isActive());
  EXPECT_FALSE(held->isVisible());
  QCoreApplication::processEvents();
  // processEvents() outside a running event loop leaves deferred deletions queued, so they are
  // sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(held.isNull());  // closed for good
  window.reset();
  页面注册表::instance().reset_for_tests();
}

TEST(SplashAnimation, WithoutAnEndActionItStillStopsEverything) {
  SplashAnimation splash({});
  splash.spawn_particles();
  splash.animation_finished();
  EXPECT_TRUE(splash.particles().empty());
  页面注册表::instance().reset_for_tests();
}
