#include "界面模块/智能投注/智能投注平台实时.h"
#include "common/延后执行.h"
#include "界面模块/智能投注/平台访问替身.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注开奖脉冲.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注期号显示.h"
#include "界面模块/智能投注/智能投注模块.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace 智能投注平台实时_test {

// A session concern that offers its face.
struct 有访问的会话 : SmartBettingPlatformSession {
  SmartBettingPlatformAccess* 平台访问() override { return &access; }
  bool 已登录() const override { return access.snapshot.logged_in; }
  QString 选中平台() const override { return access.snapshot.platform_id; }
  平台访问替身 access;
};

class 平台实时页面 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    deps.scheme_root = dir.filePath(QStringLiteral("schemes"));
    deps.strategy_root = dir.filePath(QStringLiteral("strategies"));
    deps.record_dir = dir.filePath(QStringLiteral("records"));
    deps.settings_file = dir.filePath(QStringLiteral("settings.ini"));
    deps.platform = session;
  }
  void TearDown() override {
    delete page;
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }

  时钟::测试定时器 time;
  QTemporaryDir dir;
  SmartBettingPageDependencies deps;
  std::shared_ptr<有访问的会话> session = std::make_shared<有访问的会话>();
  SmartBettingModule* page = nullptr;
};

TEST_F(平台实时页面, 页面用会话的访问面建起期号和脉冲) {
  page = BaseModule::create<SmartBettingModule>(deps);
  SmartBettingPlatformLive* live = page->platform_live();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->期号显示()->期号文本(), "未登录");

  // A lottery change empties the issue cache and stops the countdown.
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  PlatformIssueSnapshot snapshot;
  snapshot.issue_no = QStringLiteral("202612170720");
  snapshot.remain_seconds = 30;
  snapshot.sale_open = true;
  live->期号().缓存快照({"blueprint", "l0", "203"}, snapshot);
  EXPECT_TRUE(page->timer(SmartBettingTimer::期号倒计时)->isActive());
  page->set_lottery_code(QStringLiteral("trx_3fc"));
  EXPECT_FALSE(live->期号().缓存快照().has_value());
  EXPECT_FALSE(page->timer(SmartBettingTimer::期号倒计时)->isActive());

  // Logged in on a real platform: the pulse timer runs, the tab need not be in front.
  session->access.登录(QStringLiteral("blueprint"));
  page->set_work_tab_active(false);
  live->脉冲().同步定时器();
  EXPECT_TRUE(page->timer(SmartBettingTimer::开奖脉冲)->isActive());
  session->access.登出();
  live->脉冲().登出后();
  EXPECT_FALSE(page->timer(SmartBettingTimer::开奖脉冲)->isActive());
  EXPECT_EQ(live->期号显示()->期号文本(), "未登录");
}

}  // namespace 智能投注平台实时_test
