#pragma once

#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台会话上下文.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

class QTimer;
class SmartBettingPageContext;
class SmartBettingPlatformPanel;
class SmartBettingSettings;

// The session's login: the form and its second step in the background,
// the remembered account, and the login's hold on its platform's session
// in the session table, which several tabs may share. A login result is
// applied only while the platform, line and generation it started with
// hold; the password leaves the form once and is zeroed after use.
class SmartBettingPlatformLogin : public QObject {
 public:
  static inline const QString 账号指纹密钥不可读提示 = QStringLiteral(
      "账号指纹密钥文件无法读取，系统已保留原文件，没有生成新密钥；本次运行的新记录按旧式指纹记账，"
      "已有真实订单仍会继续核对和结算。请检查该文件后重新启动软件。");
  static inline const QString 登录结果过期提示 =
      QStringLiteral("登录期间平台或线路已变化，本次旧登录结果已忽略，请重新登录。");

  // Puts the remembered account in the form.
  SmartBettingPlatformLogin(SmartBettingPageContext& page, SmartBettingPlatformPanel& panel,
                            const SmartBettingSettings& settings,
                            const SmartBettingPlatformSources& sources,
                            SmartBettingPlatformSessionState& state,
                            SmartBettingPlatformLineFace& lines,
                            SmartBettingPlatformRefreshFace& refresh, QTimer* order_status);
  ~SmartBettingPlatformLogin() override;

  // The panel's login controls.
  void 连接控件();
  void 登录();
  void 退出登录();
  void 停止();
  // The login moved to `line_id` of its platform; the remembered line follows.
  void 迁移线路(const QString& line_id);

  bool 已登录() const { return !m_account_name.isEmpty() && !m_platform.isEmpty(); }
  bool 登录进行中() const { return !m_tasks.empty(); }
  const QString& 登录账户() const { return m_account_name; }
  const QString& 登录平台() const { return m_platform; }
  const QString& 登录线路() const { return m_line; }
  // The login's part of the platform snapshot (only while logged in).
  void 填写快照(SmartBettingPlatformSnapshot& snapshot) const;
  // The platform sessions of each (manager, platform) that pages hold.
  static int 会话引用数(PlatformSessionManager* sessions, const QString& platform_id);

 private:
  struct PendingLogin {
    SmartBettingTaskStamp stamp;
    QString account;
    PlatformSecret password;
  };

  void 载入记住的账号();
  void 记住账号切换(bool checked);
  void 保存记住的登录(const QString& platform, const QString& line, const QString& account);
  void 发起登录(const QString& platform, const QString& line, const QString& account,
                PlatformSecret password, const LoginVerificationValues& answers);
  void 登录完成(SmartBettingLoginResult result);
  void 结束登录请求();
  // The form stays locked while a login runs in the background.
  void 锁定表单(bool locked);
  void 显示已登录();
  void 显示已退出();
  void 持有会话(const QString& platform);
  void 释放会话();
  void 警告(const QString& title, const QString& text) const;

  SmartBettingPageContext& m_page;
  SmartBettingPlatformPanel& m_panel;
  const SmartBettingSettings& m_settings;
  const SmartBettingPlatformSources& m_sources;
  SmartBettingPlatformSessionState& m_state;
  SmartBettingPlatformLineFace& m_lines;
  SmartBettingPlatformRefreshFace& m_refresh;
  QTimer* m_order_status_timer;

  QString m_account_name;
  QString m_platform;
  QString m_line;
  QString m_fingerprint;
  bool m_fingerprint_key_unreadable = false;
  bool m_key_unreadable_said = false;  // said once per page
  QString m_held_platform;             // the session this page holds in the manager

  quint64 m_request = 0;
  std::map<quint64, SmartBettingPlatformTaskPool::任务句柄> m_tasks;
  std::optional<PendingLogin> m_pending;
};
