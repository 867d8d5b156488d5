#include "界面模块/智能投注/智能投注平台开奖.h"

#include "界面模块/基础架构/页面交接接口.h"

#include <QObject>

#include <gtest/gtest.h>

namespace 智能投注平台开奖_test {

struct Host : PlatformDrawHost {
  QStringList refreshed;
  void 清理彩种开奖缓存(const QString&) override {}
  void 平台开奖已入库(const QString& lottery, const QString& issue, bool) override {
    refreshed << lottery + QLatin1Char('|') + issue;
  }
};

SmartBettingPlatformReadResult synced(int added, int conflicts, const char* latest) {
  SmartBettingPlatformReadResult result;
  result.platform_id = QStringLiteral("blueprint");
  result.lottery_code = QStringLiteral("trx_ffc");
  result.draw_log_snapshot = PlatformDrawLogSnapshot{};
  PlatformDrawLogSyncResult sync;
  sync.added_count = added;
  sync.conflict_count = conflicts;
  sync.latest_issue = QString::fromUtf8(latest);
  sync.message = QStringLiteral("入库：新增%1条，冲突%2条").arg(added).arg(conflicts);
  result.draw_sync = sync;
  return result;
}

// A platform whose digits disagree with the stored draws reports the same
// disagreement on every sync. It is told once, and refreshes nothing: a
// refresh would read the platform again, and again.
TEST(PlatformDraws, AStoredDisagreementIsToldOnceAndRefreshesNothing) {
  QObject context;
  Host host;
  QStringList told;
  SmartBettingDrawHooks hooks;
  hooks.宿主 = [&]() -> PlatformDrawHost* { return &host; };
  hooks.写状态 = [&](const QString& text) { told << text; };
  SmartBettingPlatformDraws draws(&context, hooks);

  for (int i = 0; i < 5; ++i) draws.应用开奖结果(synced(0, 2, "20260101-0040"), "蓝图");
  EXPECT_TRUE(host.refreshed.isEmpty()) << host.refreshed.join(',').toStdString();
  EXPECT_EQ(told, QStringList{QStringLiteral("入库：新增0条，冲突2条")});

  // A new draw refreshes the host; a disagreement that changed is told again.
  draws.应用开奖结果(synced(1, 2, "20260101-0041"), "蓝图");
  EXPECT_EQ(host.refreshed, QStringList{QStringLiteral("trx_ffc|20260101-0041")});
  draws.应用开奖结果(synced(0, 3, "20260101-0041"), "蓝图");
  draws.应用开奖结果(synced(0, 3, "20260101-0041"), "蓝图");
  EXPECT_EQ(told.count(QStringLiteral("入库：新增0条，冲突3条")), 1);
  EXPECT_EQ(host.refreshed.size(), 1);
}

}  // namespace 智能投注平台开奖_test
