#pragma once

#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "界面模块/智能投注/智能投注外围接口.h"

#include <memory>

// The session face as the session concern offers it, set by the test: who
// is logged in where, the adapter over the loopback fake, the account.
class 平台访问替身 : public SmartBettingPlatformAccess {
 public:
  SmartBettingPlatformSnapshot 当前快照() const override { return snapshot; }
  std::shared_ptr<PlatformAdapter> 适配器() const override { return adapter; }
  PlatformRequestScheduler& 请求调度() const override { return scheduler; }
  std::shared_ptr<const PlatformAccountSummary> 账户摘要() const override { return summary; }
  QString 扣款钱包() const override { return wallet; }
  QString 计价单位() const override { return pricing; }
  QString 登录账号() const override { return account; }

  void 登录(const QString& platform, const QString& line = QStringLiteral("l0"),
            const QString& fingerprint = QStringLiteral("fp-player01")) {
    snapshot.platform_id = platform;
    snapshot.line_id = line;
    snapshot.account_fingerprint = fingerprint;
    snapshot.masked_account = QStringLiteral("pl***01");
    snapshot.logged_in = true;
    ++snapshot.generation;
  }
  // Back to nobody logged in, nothing selected.
  void 重置() {
    snapshot = {};
    adapter.reset();
    summary.reset();
    wallet.clear();
    pricing.clear();
    account = QStringLiteral("player01");
  }
  void 登出() {
    snapshot.account_fingerprint.clear();
    snapshot.logged_in = false;
    ++snapshot.generation;
  }

  SmartBettingPlatformSnapshot snapshot;
  std::shared_ptr<PlatformAdapter> adapter;
  mutable PlatformRequestScheduler scheduler;
  std::shared_ptr<const PlatformAccountSummary> summary;
  QString wallet;
  QString pricing;
  QString account = QStringLiteral("player01");
};
