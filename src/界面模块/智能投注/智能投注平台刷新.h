#pragma once

#include "界面模块/智能投注/智能投注平台会话上下文.h"
#include "界面模块/智能投注/智能投注平台账户.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

class QTimer;
class SmartBettingPageContext;
class SmartBettingPlatformPanel;

// The session's read-only side: the account page (balance, wallets,
// pricing, privacy), the background reads of the account, issue, rule
// catalogue and draws, the merged balance refresh that gives way to the
// money path, and the issue and rules the last read gave. A read is
// applied only while the login and generation it started with hold.
class SmartBettingPlatformRefresh : public QObject, public SmartBettingPlatformRefreshFace {
 public:
  static constexpr int 余额合并延迟毫秒 = 600;
  static constexpr int 余额忙重试毫秒 = 250;

  SmartBettingPlatformRefresh(SmartBettingPageContext& page, SmartBettingPlatformPanel& panel,
                              const SmartBettingPlatformSources& sources,
                              SmartBettingPlatformSessionState& state, QTimer* balance,
                              QTimer* balance_event);

  // SmartBettingPlatformRefreshFace.
  SmartBettingPlatformAccountView& 账户() override { return m_account; }
  bool 开始只读刷新(bool manual, bool account, bool issue, bool rules, bool draws) override;
  void 清空执行快照缓存() override;
  const std::optional<PlatformIssueSnapshot>& 缓存期号() const override { return m_issue; }
  void 登录已建立() override;
  void 登录已结束() override;
  void 平台已变化() override;

  // The panel's account controls and the balance timers.
  void 连接控件();
  void 刷新余额(bool manual = false);
  bool 安排余额刷新(const QString& reason, int delay_ms = -1, bool manual = false);
  void 切换账户可见();

  // The work tab came to the front or left it: the periodic read pauses meanwhile.
  void 工作页签活动变化(bool 在前台);
  // The generation moved: a merged refresh waiting is void.
  void 代次已推进();
  void 停止();

  const SmartBettingPlatformAccountView& 账户() const { return m_account; }
  std::shared_ptr<const PlatformAccountSummary> 账户摘要() const { return m_summary; }
  int 只读刷新数() const { return int(m_tasks.size()); }

 private:
  // A wallet or pricing picked during a confirmed real run voids the confirmation.
  void 确认随选择失效(const QString& status);
  using ReadonlyKey = std::tuple<quint64, QString, QString, QString, bool, bool, bool, bool, bool>;

  void 只读刷新完成(SmartBettingReadonlyResult result);
  bool 只读结果当前(const SmartBettingTaskStamp& stamp) const;
  bool 账户刷新进行中() const;
  void 余额刷新失败(const QString& platform, SmartBettingTaskFailure failure, bool manual);
  void 运行合并余额刷新();
  void 设置刷新按钮忙(bool busy);
  void 同步刷新按钮();

  SmartBettingPageContext& m_page;
  SmartBettingPlatformPanel& m_panel;
  const SmartBettingPlatformSources& m_sources;
  SmartBettingPlatformSessionState& m_state;
  QTimer* m_balance_timer;
  QTimer* m_balance_event_timer;
  SmartBettingPlatformAccountView m_account;

  bool m_tab_active = true;
  std::shared_ptr<const PlatformAccountSummary> m_summary;
  std::optional<PlatformIssueSnapshot> m_issue;
  std::optional<PlatformRuleCatalogSnapshot> m_rules;

  quint64 m_request = 0;
  std::map<quint64, std::pair<SmartBettingPlatformTaskPool::任务句柄, ReadonlyKey>> m_tasks;
  std::set<ReadonlyKey> m_keys;

  bool m_balance_pending = false;
  bool m_balance_manual_pending = false;
  QString m_balance_reason;
  quint64 m_balance_generation = 0;
  bool m_balance_paused_by_tab = false;
};
