#pragma once

#include "数据模块/betting_platforms/platform_catalog.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台任务.h"
#include "界面模块/智能投注/智能投注平台任务池.h"
#include "界面模块/智能投注/智能投注平台线路.h"
#include "界面模块/智能投注/智能投注平台账户.h"
#include "界面模块/智能投注/智能投注登录验证.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

class QTimer;
class QWidget;
class SmartBettingPageContext;
class SmartBettingPlatformPanel;
class SmartBettingSettings;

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
};
// Every part left empty is the program's own.
SmartBettingPlatformSources complete_platform_sources(SmartBettingPlatformSources given = {});

// The page's timers the session drives.
struct SmartBettingPlatformTimers {
  QTimer* balance = nullptr;
  QTimer* balance_event = nullptr;
  QTimer* line_latency = nullptr;
  QTimer* order_status = nullptr;
};

// The page's platform session: the login with its second step and the
// remembered account, the lines with their measurement and the automatic
// move of a login to a clearly faster line, the account page (balance,
// wallets, pricing, privacy) and the runtime generation that voids every
// platform result started before a login, logout, platform change or line
// move. The platform tasks run on the shared task pool; results come back
// to the GUI thread and are applied only while their stamp is current.
class SmartBettingPlatformConcern : public QObject,
                                    public SmartBettingPlatformSession,
                                    public SmartBettingPlatformAccess {
 public:
  static constexpr int 自动切换所需样本 = 2;
  static constexpr qint64 自动切换最小提升毫秒 = 80;
  static constexpr double 自动切换最小提升比例 = 0.25;
  static constexpr double 自动切换冷却秒 = 180.0;
  static constexpr int 自动切换安全剩余秒 = 12;
  static constexpr int 余额合并延迟毫秒 = 600;
  static constexpr int 余额忙重试毫秒 = 250;
  static inline const QString 账号指纹密钥不可读提示 = QStringLiteral(
      "账号指纹密钥文件无法读取，系统已保留原文件，没有生成新密钥；本次运行的新记录按旧式指纹记账，"
      "已有真实订单仍会继续核对和结算。请检查该文件后重新启动软件。");
  static inline const QString 登录结果过期提示 =
      QStringLiteral("登录期间平台或线路已变化，本次旧登录结果已忽略，请重新登录。");

  SmartBettingPlatformConcern(SmartBettingPageContext& page, SmartBettingPlatformPanel& panel,
                              const SmartBettingSettings& settings,
                              SmartBettingPlatformTimers timers,
                              std::function<QString()> current_lottery,
                              SmartBettingPlatformSources sources = {});
  ~SmartBettingPlatformConcern() override;

  // SmartBettingPlatformSession.
  SmartBettingPlatformAccess* 平台访问() override { return this; }
  bool 已登录() const override;
  QString 选中平台() const override;
  void 清空执行快照缓存() override;
  void 安排只读刷新(bool 含账户摘要) override;
  void 工作页签活动变化(bool 在前台) override;
  void 推进运行代次() override;
  void 停止后台工作() override;
  void 请求线路故障切换(std::function<void(bool switched)> done) override;
  bool 开始故障换线测速() override;
  bool 线路测速进行中() const override { return 测速进行中(); }
  void 同步开奖脉冲(bool 立即, const QString& 原因) override {
    if (m_live.同步开奖脉冲) m_live.同步开奖脉冲(立即, 原因);
  }

  // The page's issue, draw and readiness side hears what the session does.
  struct LiveListener {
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
  void 设置实时监听(LiveListener listener) { m_live = std::move(listener); }

  // SmartBettingPlatformAccess.
  SmartBettingPlatformSnapshot 当前快照() const override;
  std::shared_ptr<PlatformAdapter> 适配器() const override;
  PlatformRequestScheduler& 请求调度() const override { return *m_sources.scheduler; }
  std::shared_ptr<const PlatformAccountSummary> 账户摘要() const override { return m_summary; }
  QString 扣款钱包() const override { return m_account.扣款钱包(); }
  QString 计价单位() const override { return m_account.计价单位(); }
  QString 登录账号() const override { return m_account_name; }
  std::optional<PlatformIssueSnapshot> 最新期号快照() const override;
  std::optional<qint64> 当前期剩余秒() const override;

  // What the panel's controls do.
  void 登录();
  void 退出登录();
  void 刷新线路列表(bool silent = false);
  void 选择最优线路();
  void 开始线路测速(SmartBettingLineReason reason, bool force_allow_session_switch = false);
  void 刷新余额(bool manual = false);
  bool 安排余额刷新(const QString& reason, int delay_ms = -1, bool manual = false);
  bool 开始只读刷新(bool manual, bool account, bool issue, bool rules, bool draws);
  void 切换账户可见();

  // Read-only state.
  quint64 运行代次() const { return m_generation; }
  const QString& 登录账户() const { return m_account_name; }
  const QString& 登录平台() const { return m_platform_id; }
  const QString& 登录线路() const { return m_line_id; }
  QString 选中线路() const;
  bool 线路由用户固定() const { return m_line_fixed_by_user; }
  const QString& 自动切换候选() const { return m_candidate.线路(); }
  int 候选连续次数() const { return m_candidate.连续次数(); }
  bool 自动切换安全() const;
  bool 登录进行中() const { return !m_login_tasks.empty(); }
  bool 测速进行中() const { return !m_line_tasks.empty(); }
  int 只读刷新数() const { return int(m_readonly_tasks.size()); }
  const std::optional<PlatformIssueSnapshot>& 缓存期号() const { return m_issue; }
  SmartBettingPlatformAccountView& 账户() { return m_account; }
  // The platform sessions of each (manager, platform) that pages hold.
  static int 会话引用数(PlatformSessionManager* sessions, const QString& platform_id);

 private:
  using ReadonlyKey = std::tuple<quint64, QString, QString, QString, bool, bool, bool, bool, bool>;
  struct PendingLogin {
    SmartBettingTaskStamp stamp;
    QString account;
    PlatformSecret password;
  };

  void 连接控件();
  void 载入记住的账号();
  void 记住账号切换(bool checked);
  void 保存记住的登录(const QString& platform, const QString& line, const QString& account);
  void 平台已变化();
  void 用户选择线路(int index);
  void 选中线路ById(const QString& line_id);
  void 更新线路提示(const QString& text);
  void 更新平台范围提示();
  static QString 平台范围提示(const QString& platform_id);

  void 发起登录(const QString& platform, const QString& line, const QString& account,
                PlatformSecret password, const LoginVerificationValues& answers);
  void 登录完成(SmartBettingLoginResult result);
  void 结束登录请求();
  void 设置登录反馈(const QString& message);
  // The line file's place and its button while the platform has no line with an address.
  void 更新线路配置提示(const PlatformAdapter* adapter);
  void 打开线路配置文件夹();
  void 显示已登录();
  void 显示已退出();
  void 持有会话(const QString& platform);
  void 释放会话();

  void 只读刷新完成(SmartBettingReadonlyResult result);
  bool 只读结果当前(const SmartBettingTaskStamp& stamp) const;
  bool 账户刷新进行中() const;
  void 余额刷新失败(const QString& platform, SmartBettingTaskFailure failure, bool manual);
  void 运行合并余额刷新();
  void 设置刷新按钮忙(bool busy);
  void 同步刷新按钮();

  void 测速完成(SmartBettingLineResult result);
  void 测速结束清理(quint64 request_id);
  void 应用已切换线路(const SmartBettingLineResult& result, bool keep_confirmation);
  void 记录自动切换样本(const SmartBettingLineResult& result);
  void 重置自动切换候选();
  void 故障切换结束(SmartBettingLineReason reason, bool switched);
  void 同步线路测速计时器();

  SmartBettingTaskEnvironment 环境(const QString& platform) const;
  QWidget* 页面() const;
  void 写状态(const QString& text) const;
  void 警告(const QString& title, const QString& text) const;

  SmartBettingPageContext& m_page;
  SmartBettingPlatformPanel& m_panel;
  const SmartBettingSettings& m_settings;
  SmartBettingPlatformTimers m_timers;
  std::function<QString()> m_current_lottery;
  SmartBettingPlatformSources m_sources;
  SmartBettingPlatformAccountView m_account;

  bool m_disposing = false;
  bool m_tab_active = true;
  quint64 m_generation = 0;
  QString m_account_name;
  QString m_platform_id;
  QString m_line_id;
  QString m_line_config_path;  // of the chosen platform's lines
  QString m_fingerprint;
  bool m_fingerprint_key_unreadable = false;
  bool m_key_unreadable_said = false;  // said once per page
  QString m_held_platform;             // the session this page holds in the manager
  std::shared_ptr<const PlatformAccountSummary> m_summary;
  LiveListener m_live;
  std::optional<PlatformIssueSnapshot> m_issue;
  std::optional<PlatformRuleCatalogSnapshot> m_rules;

  quint64 m_login_request = 0;
  std::map<quint64, SmartBettingPlatformTaskPool::任务句柄> m_login_tasks;
  std::optional<PendingLogin> m_pending_login;

  quint64 m_readonly_request = 0;
  std::map<quint64, std::pair<SmartBettingPlatformTaskPool::任务句柄, ReadonlyKey>>
      m_readonly_tasks;
  std::set<ReadonlyKey> m_readonly_keys;

  bool m_balance_pending = false;
  bool m_balance_manual_pending = false;
  QString m_balance_reason;
  quint64 m_balance_generation = 0;
  bool m_balance_paused_by_tab = false;

  quint64 m_line_request = 0;
  std::map<quint64, SmartBettingPlatformTaskPool::任务句柄> m_line_tasks;
  bool m_line_fixed_by_user = false;
  SmartBettingAutoLineCandidate m_candidate;
  std::optional<double> m_last_auto_switch;
  std::vector<std::function<void(bool)>> m_failover_waiters;
  // The measurement that ends: its reason word, whether the login moved.
  std::optional<std::pair<QString, bool>> m_line_end;
  bool m_failover_queued = false;
};
