#pragma once

#include "界面模块/智能投注/智能投注平台读取结果.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QObject;
class PlatformDrawHost;
class 数据库管理器;

// What the platform's draws do once they reached the page: the takeover of
// the lottery's draw source, the host window's refresh with the alert, the
// settlement window and the engine's immediate draw check. Each page takes
// over under an owner of its own, so one page's release never drops another
// page's takeover.
struct SmartBettingDrawHooks {
  std::function<PlatformDrawHost*()> 宿主;  // none: no host window
  std::function<QString()> 当前彩种;
  std::function<bool()> 引擎运行中;
  std::function<void()> 立即开奖检查;
  std::function<void(const QString& latest_issue)> 结算快窗;
  std::function<void(const QString& text)> 写状态;
  // The local draw database; none: the default one.
  std::function<std::shared_ptr<const 数据库管理器>()> 数据库;
};

class SmartBettingPlatformDraws {
 public:
  static inline const QString 接管所有者前缀 = QStringLiteral("platform_login");
  static constexpr int 引擎检查延迟毫秒 = 80;
  static constexpr int 接管允许落后期数 = 2;

  SmartBettingPlatformDraws(QObject* context, SmartBettingDrawHooks hooks);
  ~SmartBettingPlatformDraws();

  // "platform_login:<n>", one per page.
  const QString& 所有者() const { return m_owner; }

  // Writes the draws into the local database. Database work: a background
  // task only. Throws what the database throws.
  static PlatformDrawLogSyncResult 同步到本地库(const PlatformDrawLogSnapshot& snapshot,
                                                const QString& lottery_code,
                                                const QString& platform_name,
                                                const QString& line_id,
                                                const 数据库管理器* database);
  std::shared_ptr<const 数据库管理器> 数据库() const;

  // The draw-log part of a read result, after the sync: takes the source
  // over on at least one valid draw (unless the platform lags the schedule),
  // releases it otherwise, and tells the host, the settlement and the engine.
  void 应用开奖结果(const SmartBettingPlatformReadResult& result, const QString& platform_name);

  void 接管(const QString& platform_id, const QString& platform_name, const QString& line_id,
            const QString& lottery_code, const QString& game_id);
  // Empty code: every lottery this page took over.
  void 释放(const QString& lottery_code = {});
  // Logout and generation moves: the engine may check the same issue again.
  void 忘记已检查期号() { m_last_engine_issue.clear(); }

 private:
  // True when the sync brought a disagreement not told before.
  bool 同步完成(const QString& lottery_code, const PlatformDrawLogSyncResult& result);
  bool 新的分歧(const QString& lottery_code, const PlatformDrawLogSyncResult& result);
  void 通知(const QString& lottery_code, const PlatformDrawLogSyncResult& result);
  void 通知宿主(const QString& lottery_code, const QString& latest_issue, bool play_sound);
  void 引擎检查(const QString& lottery_code, const QString& latest_issue);
  void 记录同步(const QString& lottery_code, const QString& platform_id,
                const PlatformDrawLogSyncResult& r, bool conflict_is_new);

  QPointer<QObject> m_context;
  SmartBettingDrawHooks m_hooks;
  QString m_owner;
  QString m_last_engine_issue;
  // The disagreement last told, per lottery: the same one is told once.
  std::map<QString, QString> m_told_conflicts;
  double m_last_log_monotonic = 0;
  bool m_logged_once = false;
  int m_suppressed = 0;
};
using 智能投注平台开奖 = SmartBettingPlatformDraws;
