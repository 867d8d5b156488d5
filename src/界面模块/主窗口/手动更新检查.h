#pragma once

#include "网络数据平台/软件更新客户端.h"

#include <QObject>
#include <QString>

// moc reads only ASCII type names in signals.
using SoftwareUpdateCheckResult = 软件更新检查结果;

// The client settings of a manual check: one attempt, 6 s.
软件更新客户端配置 手动更新检查客户端配置();

// One update check off the GUI thread; the signals arrive on the object's
// thread. `finished` follows either outcome.
class SoftwareUpdateCheckThread : public QObject {
  Q_OBJECT

 public:
  SoftwareUpdateCheckThread(const QString& current_version, const QString& platform_name,
                            QObject* parent = nullptr,
                            软件更新客户端配置 配置 = 手动更新检查客户端配置());

  void start();
  bool isRunning() const { return m_running; }
  const QString& current_version() const { return m_version; }
  const QString& platform_name() const { return m_platform; }

 Q_SIGNALS:
  void check_finished(const SoftwareUpdateCheckResult& result);
  void check_failed(const QString& message);
  void finished();

 private:
  QString m_version;
  QString m_platform;
  软件更新客户端配置 m_config;
  bool m_running = false;
};
