#pragma once

#include "界面模块/智能投注/智能投注平台读取结果.h"

#include "common/后台任务.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class PlatformAdapter;
class PlatformRequestScheduler;
class SmartBettingPlatformAccess;
class 数据库管理器;
class SmartBettingPlatformDraws;
class SmartBettingPlatformIssue;

// While a platform login exists and a lottery is chosen, the platform's
// current issue and its ten newest draws are read every 3 s, every second
// around the close; the draws go into the local database in the same task.
// The tab's visibility does not matter: the platform serves the lottery's
// draws for the whole program. Pulses never overlap.
struct SmartBettingPulseHooks {
  std::function<QString()> 当前彩种;
  std::function<bool()> 释放中;
  // A submit job or an order-status query is outstanding: the pulse stands aside.
  std::function<bool()> 平台写入忙;
};

class SmartBettingDrawPulse {
 public:
  static constexpr int 常规间隔毫秒 = 3000;
  static constexpr int 快速间隔毫秒 = 1000;
  static constexpr double 快速窗口秒 = 12.0;
  static constexpr qint64 快速剩余秒 = 8;
  static constexpr double 读取超时秒 = 4.0;
  static constexpr double 排队超时秒 = 10.0;
  static constexpr int 开奖条数 = 10;

  SmartBettingDrawPulse(QObject* context, SmartBettingPlatformAccess& access,
                        SmartBettingPlatformIssue& issue, SmartBettingPlatformDraws& draws,
                        QTimer* pulse_timer, SmartBettingPulseHooks hooks);
  ~SmartBettingDrawPulse();
  SmartBettingDrawPulse(const SmartBettingDrawPulse&) = delete;
  SmartBettingDrawPulse& operator=(const SmartBettingDrawPulse&) = delete;

  bool 应运行() const;
  // Starts the timer when the pulse should run (an immediate pulse too when
  // asked), else stops it and ends the fast period.
  void 同步定时器(bool immediate = false, const QString& reason = {});
  void 开始脉冲(const QString& reason, std::optional<quint64> expected_generation = std::nullopt);
  void 脉冲完成(const SmartBettingPlatformReadResult& result);

  // The close of an issue: fast reads for at least 12 s, one at once.
  void 收盘快刷();
  void 延长快速期();
  void 结束快速期() { m_fast_until = 0; }
  bool 快速期中() const;
  double 快速期截止() const { return m_fast_until; }
  void 更新间隔(const std::optional<PlatformIssueSnapshot>& snapshot,
                const std::optional<PlatformDrawLogSyncResult>& sync);
  void 设置间隔(int interval_ms);

  bool 进行中() const { return m_in_flight; }
  quint64 当前请求() const { return m_active_request; }

  // Session transitions.
  void 登录后();
  void 登出后();
  void 代次已推进();
  // Logout, platform, lottery and line changes: countdown stopped, issue and
  // rule caches emptied, every takeover of the page released.
  void 清空执行快照缓存();
  void 停止();

  // One pulse's reads and the draw write, on a background task.
  static SmartBettingPlatformReadResult 执行脉冲(const SmartBettingPlatformReadResult& request,
                                                 std::shared_ptr<PlatformAdapter> adapter,
                                                 PlatformRequestScheduler* scheduler,
                                                 std::shared_ptr<const 数据库管理器> database,
                                                 const 取消令牌& cancel);

 private:
  QPointer<QObject> m_context;
  SmartBettingPlatformAccess& m_access;
  SmartBettingPlatformIssue& m_issue;
  SmartBettingPlatformDraws& m_draws;
  QPointer<QTimer> m_timer;
  QMetaObject::Connection m_tick;
  SmartBettingPulseHooks m_hooks;
  后台任务组 m_tasks;

  quint64 m_request_id = 0;
  quint64 m_active_request = 0;
  bool m_in_flight = false;
  double m_fast_until = 0;
};
using 智能投注开奖脉冲 = SmartBettingDrawPulse;
