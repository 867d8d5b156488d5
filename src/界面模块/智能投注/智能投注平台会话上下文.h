#pragma once

#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/platform_market_records.h"
#include "界面模块/智能投注/智能投注平台任务.h"
#include "界面模块/智能投注/智能投注平台任务池.h"
#include "界面模块/智能投注/智能投注登录验证.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;
class SmartBettingPlatformAccountView;

// The platform session is made of three parts, the login, the line choice
// and the read-only refresh of the account and issue, each owning its
// state. A part reaches the others only through the faces below: the
// session as a whole answers the first, the line choice and the refresh
// the other two.

// What the session reaches outside the page; tests give their own adapters,
// session table, scheduler, pool and verification answers.
struct SmartBettingPlatformSources {
  std::function<PlatformAdapter*(const QString& platform_id)> adapter;
  std::function<PlatformLoginReadiness(const QString& platform_id, const QString& line_id)>
      readiness;
  std::function<PlatformCapabilityRecord(const QString& platform_id, const QString& lottery)>
      capability;
  PlatformSessionManager* sessions = nullptr;
  PlatformRequestScheduler* scheduler = nullptr;
  SmartBettingPlatformTaskPool* pool = nullptr;
  // The second login step; none: the user cancelled.
  std::function<std::optional<LoginVerificationValues>(QWidget* parent,
                                                       const PlatformLoginChallenge& challenge)>
      verify;
  QString fingerprint_key_file;  // empty: the user data folder's
  // Shows a folder to the user (the line file's); the desktop's file manager.
  std::function<void(const QString& folder)> open_folder;

  // What a platform task of `platform` runs with.
  SmartBettingTaskEnvironment 环境(const QString& platform) const {
    return {adapter(platform), scheduler};
  }
  // The platform's game id and name of `lottery`, as its tasks ask for it.
  std::pair<QString, QString> 平台游戏(const QString& platform, const QString& lottery) const {
    const PlatformCapabilityRecord record = capability(platform, lottery);
    return {record.platform_game_id.trimmed(), record.platform_game_name.trimmed().isEmpty()
                                                   ? record.display_name
                                                   : record.platform_game_name};
  }
};

// The page's issue, draw and readiness side hears what the session does.
struct SmartBettingPlatformLiveListener {
  std::function<void(bool immediate, const QString& reason)> 同步开奖脉冲;
  std::function<void()> 代次已推进;
  std::function<void()> 已退出;
  std::function<void(const SmartBettingReadonlyResult& result)> 只读结果;
  std::function<void()> 平台已变化;
  // The issue the page shows (its countdown's seconds left); none: the
  // session's own last read is answered.
  std::function<std::optional<PlatformIssueSnapshot>()> 期号快照;
  std::function<std::optional<qint64>()> 剩余秒;
};

// The session as every part sees it: the login, the runtime generation
// that voids every platform result started before it moved, and the page's
// side that hears the session.
class SmartBettingPlatformSessionState {
 public:
  virtual ~SmartBettingPlatformSessionState() = default;
  virtual bool 已登录() const = 0;
  virtual const QString& 登录平台() const = 0;
  virtual const QString& 登录线路() const = 0;
  virtual const QString& 登录账户() const = 0;
  // The platform chosen in the platform combo (empty: none).
  virtual QString 选中平台() const = 0;
  // The page's lottery, trimmed.
  virtual QString 当前彩种() const = 0;
  virtual quint64 运行代次() const = 0;
  virtual void 推进运行代次() = 0;
  // The page is closing: nothing new starts.
  virtual bool 释放中() const = 0;
  // The login moved to another line of its platform (a line switch).
  virtual void 迁移登录线路(const QString& line_id) = 0;
  virtual void 同步开奖脉冲(bool 立即, const QString& 原因) = 0;
  virtual const SmartBettingPlatformLiveListener& 实时监听() const = 0;
};

// The line choice, as the login uses it.
class SmartBettingPlatformLineFace {
 public:
  virtual ~SmartBettingPlatformLineFace() = default;
  // The line chosen in the line combo (empty: automatic).
  virtual QString 选中线路() const = 0;
  virtual void 选中线路ById(const QString& line_id) = 0;
  virtual void 刷新线路列表(bool silent) = 0;
  virtual void 更新平台范围提示() = 0;
  // The periodic measurement runs while a login stands.
  virtual void 同步线路测速计时器() = 0;
};

// The account page and the read-only refresh, as the login and the line
// choice use them.
class SmartBettingPlatformRefreshFace {
 public:
  virtual ~SmartBettingPlatformRefreshFace() = default;
  virtual SmartBettingPlatformAccountView& 账户() = 0;
  // A background read of what is asked; false when none started.
  virtual bool 开始只读刷新(bool manual, bool account, bool issue, bool rules, bool draws) = 0;
  // The issue and rule catalogue the last read gave are forgotten.
  virtual void 清空执行快照缓存() = 0;
  virtual const std::optional<PlatformIssueSnapshot>& 缓存期号() const = 0;
  // A login stands: the periodic balance read starts (once the tab is in front).
  virtual void 登录已建立() = 0;
  // The login ended: every account figure and the periodic balance read stop.
  virtual void 登录已结束() = 0;
  // Another platform was chosen: the wallet and pricing picks and the caches go.
  virtual void 平台已变化() = 0;
};
