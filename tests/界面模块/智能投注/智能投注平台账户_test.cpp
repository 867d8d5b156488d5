#include "界面模块/智能投注/智能投注平台账户.h"

#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注设置.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace 智能投注平台账户_test {

// Platforms send a balance as "1000", "1000.000" or "1,000.5"; the account
// page shows each in the one money format, and a word stays as it came.
TEST(PlatformAccountBalance, EveryPlatformsBalanceReadsInTheOneMoneyFormat) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SmartBettingSettings settings(dir.filePath(QStringLiteral("settings.ini")));
  SmartBettingPlatformPanel panel(settings);
  SmartBettingPlatformAccountView view(panel);
  view.设置可见(true);
  const struct {
    const char* sent;
    const char* shown;
  } rows[] = {
      {"1000", "1000.000"},
      {"1000.000", "1000.000"},
      {"1,000.5", "1000.500"},
      {" 0.1234 ", "0.123"},
      {"-12.5", "-12.500"},
      {"读取失败", "读取失败"},
      {"", "--"},
  };
  for (const auto& row : rows) {
    view.设置余额显示(QString::fromUtf8(row.sent));
    EXPECT_EQ(panel.account_balance_label()->text(), QString::fromUtf8(row.shown)) << row.sent;
  }
}

}  // namespace 智能投注平台账户_test
