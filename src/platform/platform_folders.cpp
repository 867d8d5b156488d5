#include "platform/platform_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

// The raw value as the system holds it; nullopt when the variable is not set.
std::optional<QString> raw_environment_value(const char* name) {
#ifdef _WIN32
  // The narrow API sees the ANSI code page only; names and values may be Chinese.
  const std::wstring wide_name = QString::fromUtf8(name).toStdWString();
  const wchar_t* raw = _wgetenv(wide_name.c_str());
  if (raw == nullptr) {
    return std::nullopt;
  }
  return QString::fromWCharArray(raw);
#else
  const char* raw = std::getenv(name);
  if (raw == nullptr) {
    return std::nullopt;
  }
  return QString::fromUtf8(raw);
#endif
}

}  // namespace

std::optional<QString> environment_value(const char* name) {
  std::optional<QString> value = raw_environment_value(name);
  if (!value) {
    return std::nullopt;
  }
  *value = value->trimmed();
  if (value->isEmpty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<QString> local_app_data_dir() { return environment_value("LOCALAPPDATA"); }

QString home_dir() { return QDir::homePath(); }

QString temp_dir() { return QDir::tempPath(); }

QString executable_dir() {
  // Each branch works before (and without) a QCoreApplication where the system allows.
#if defined(_WIN32)
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      break;
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return QFileInfo(QString::fromStdWString(buffer)).absolutePath();
    }
    buffer.resize(buffer.size() * 2);
  }
#elif defined(__linux__)
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString target = exe.symLinkTarget();
  if (!target.isEmpty()) {
    return QFileInfo(target).absolutePath();
  }
#else
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationDirPath();
  }
#endif
  return QDir::currentPath();
}

}  // namespace platform
