#include "platform/thread_list.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <tlhelp32.h>
#include <windows.h>
#endif

namespace platform {

#ifdef _WIN32

std::vector<QString> live_thread_names() {
  std::vector<QString> names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return names;
  }
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  const DWORD self = GetCurrentProcessId();
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) {
      names.push_back(QStringLiteral("线程 %1").arg(entry.th32ThreadID));
    }
  }
  CloseHandle(snapshot);
  return names;
}

#elif defined(__linux__)

std::vector<QString> live_thread_names() {
  std::vector<QString> names;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& id : ids) {
    QFile comm(tasks.filePath(id) + QStringLiteral("/comm"));
    QString name;
    if (comm.open(QIODevice::ReadOnly)) {
      name = QString::fromUtf8(comm.readAll()).trimmed();
    }
    names.push_back(name.isEmpty() ? QStringLiteral("线程 %1").arg(id) : name);
  }
  return names;
}

#else

std::vector<QString> live_thread_names() { return {}; }

#endif

}  // namespace platform
