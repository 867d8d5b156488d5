#include "platform/platform_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

namespace platform {

std::optional<QString> environment_value(const char* name) {
  const char* raw = std::getenv(name);
  if (raw == nullptr) {
    return std::nullopt;
  }
  QString value = QString::fromUtf8(raw).trimmed();
  if (value.isEmpty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<QString> local_app_data_dir() { return environment_value("LOCALAPPDATA"); }

QString home_dir() { return QDir::homePath(); }

QString temp_dir() { return QDir::tempPath(); }

QString executable_dir() {
  // /proc/self/exe works before (and without) a QCoreApplication.
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString target = exe.symLinkTarget();
  if (!target.isEmpty()) {
    return QFileInfo(target).absolutePath();
  }
  return QDir::currentPath();
}

}  // namespace platform
