/*
 * Runs one manual update check as a background task and reports the outcome through signals. A
 * result leads to check_finished, an exception to check_failed, and finished comes last in both
 * cases. m_running is cleared before the first signal, so a listener that asks isRunning() already
 * gets false.
 */
#include "界面模块/主窗口/手动更新检查.h"

#include "common/后台任务.h"
#include "common/用户提示转换器.h"
#include "日志模块/日志工具.h"

#include <exception>

软件更新客户端配置 手动更新检查客户端配置() {
  软件更新客户端配置 config;
  config.请求超时秒 = 6.0;
  config.最大重试次数 = 1;
  return config;
}

SoftwareUpdateCheckThread::SoftwareUpdateCheckThread(const QString& current_version,
                                                     const QString& platform_name, QObject* parent,
                                                     软件更新客户端配置 配置)
    : QObject(parent),
      m_version(current_version.trimmed()),
      m_platform(platform_name.trimmed().toLower()),
      m_config(std::move(配置)) {
  // A blank platform name is treated as windows.
  if (m_platform.isEmpty()) {
    m_platform = QStringLiteral("windows");
  }
}

void SoftwareUpdateCheckThread::start() {
  m_running = true;
  后台任务::运行(
      this,
      [config = m_config, version = m_version, platform = m_platform](const 取消令牌&) {
        // Uses the captured copies, not the members, because it runs off the object's thread.
        return 软件更新客户端(config).检查软件更新(version, platform);
      },
      [this](软件更新检查结果 result) {
        m_running = false;
        Q_EMIT check_finished(result);
        Q_EMIT finished();
      },
      [this](std::exception_ptr error) {
        m_running = false;
        QString why;
        // An exception_ptr gives up its text only when rethrown; the second catch covers types
        // outside std::exception.
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          why = QString::fromUtf8(e.what());
        } catch (...) {
          why = QStringLiteral("未知错误");
        }
        获取日志器("主窗口.软件更新")->warn("手动软件更新检查失败：{}", why);
        Q_EMIT check_failed(生成操作失败提示(QStringLiteral("检查软件更新"), error));
        Q_EMIT finished();
      });
}
