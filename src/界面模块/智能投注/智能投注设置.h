#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

class QSettings;

// The page's remembered options: Qt settings of VelquaAI / RoderOzudivi in
// the native format. Each operation opens the store for itself and writes at
// once. Never a password or token.
class SmartBettingSettings {
 public:
  static inline const QString 组织 = QStringLiteral("VelquaAI");
  static inline const QString 应用 = QStringLiteral("RoderOzudivi");

  static inline const QString ACCOUNT_PROFIT_STOP = QStringLiteral("account_profit_stop");
  static inline const QString ACCOUNT_LOSS_STOP = QStringLiteral("account_loss_stop");
  static inline const QString REPLAY_VALIDATION_PERIOD_SETTING =
      QStringLiteral("replay_validation_periods");
  static inline const QString REAL_EXECUTION_METRICS_CLEARED_AT_SETTING =
      QStringLiteral("real_execution_metrics_cleared_at");
  static inline const QString PLATFORM_LOGIN_REMEMBER_ACCOUNT_SETTING =
      QStringLiteral("platform_login_remember_account");
  static inline const QString PLATFORM_LOGIN_LAST_PLATFORM_SETTING =
      QStringLiteral("platform_login_last_platform");
  static inline const QString PLATFORM_LOGIN_LAST_LINE_SETTING =
      QStringLiteral("platform_login_last_line");
  static inline const QString PLATFORM_LOGIN_LAST_ACCOUNT_SETTING =
      QStringLiteral("platform_login_last_account");
  // Set while a real run is on; still set at a start: the last run ended unexpectedly.
  static inline const QString REAL_RUN_ACTIVE_SETTING = QStringLiteral("real_run_active");
  static constexpr std::int64_t 整轮停投默认值 = 50000;
  static constexpr std::int64_t 整轮停投上限 = 999999999;

  // An empty file means the native store; a test gives a file of its own.
  explicit SmartBettingSettings(QString file = {});

  std::int64_t 整轮止盈() const { return 读取整轮停投(ACCOUNT_PROFIT_STOP); }
  std::int64_t 整轮止损() const { return 读取整轮停投(ACCOUNT_LOSS_STOP); }
  void 保存整轮止盈(std::int64_t value) const { 写入(ACCOUNT_PROFIT_STOP, value); }
  void 保存整轮止损(std::int64_t value) const { 写入(ACCOUNT_LOSS_STOP, value); }
  // The replay tab's last period count as stored (read by the tab's rule).
  QVariant 复盘验证期数() const;
  void 保存复盘验证期数(std::int64_t periods) const {
    写入(REPLAY_VALIDATION_PERIOD_SETTING, periods);
  }
  // Empty when never cleared.
  QString 真实统计清零时间() const;

  // The remembered login: platform, line and account name, never more.
  struct RememberedLogin {
    bool remember = false;
    QString platform_id;
    QString line_id;  // empty: automatic line choice
    QString account;
  };
  RememberedLogin 记住的登录() const;
  void 保存记住标记() const;
  void 保存记住的登录(const QString& platform_id, const QString& line_id,
                      const QString& account) const;
  void 清除记住的登录() const;
  // Other remembered view options, by key; written at once.
  QVariant 值(const QString& key, const QVariant& fallback = {}) const;
  void 设置值(const QString& key, const QVariant& value) const;
  void 移除(const QString& key) const;

  // A stored stop: a whole number clamped to 0..999999999; anything that
  // does not read as one gives 50000.
  static std::int64_t 解析整轮停投值(const QVariant& stored);

 private:
  std::int64_t 读取整轮停投(const QString& key) const;
  void 写入(const QString& key, std::int64_t value) const;
  std::unique_ptr<QSettings> open() const;

  QString m_file;
};
using 智能投注设置 = SmartBettingSettings;
