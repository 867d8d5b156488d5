#include "platform/process_memory.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#ifdef _WIN32
#include <windows.h>
// windows.h first: psapi and tlhelp32 need its types.
#include <psapi.h>
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

#ifdef _WIN32

std::optional<double> process_resident_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
    return std::nullopt;
  }
  return static_cast<double>(counters.WorkingSetSize);
}

child_process_usage child_processes() {
  child_process_usage usage;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return usage;
  }
  QMultiMap<DWORD, DWORD> children;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
    children.insert(entry.th32ParentProcessID, entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  QList<DWORD> pending = children.values(GetCurrentProcessId());
  while (!pending.isEmpty()) {
    const DWORD pid = pending.takeLast();
    ++usage.count;
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
      PROCESS_MEMORY_COUNTERS counters{};
      if (GetProcessMemoryInfo(process, &counters, sizeof(counters))) {
        usage.resident_mb += static_cast<double>(counters.WorkingSetSize) / 1024.0 / 1024.0;
      }
      CloseHandle(process);
    }
    pending.append(children.values(pid));
  }
  return usage;
}

#elif defined(__linux__)

namespace {

// Resident pages of /proc/<pid>/statm, in bytes.
std::optional<double> statm_resident_bytes(const QString& pid) {
  QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
  if (!statm.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QList<QByteArray> fields = statm.readAll().split(' ');
  bool ok = false;
  const double pages = fields.size() > 1 ? fields[1].toDouble(&ok) : 0.0;
  if (!ok) {
    return std::nullopt;
  }
  return pages * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The parent id from /proc/<pid>/stat; the command name may hold blanks
// and brackets, so the fields are read after its last ')'.
QString parent_of(const QString& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray text = stat.readAll();
  const qsizetype end = text.lastIndexOf(')');
  if (end < 0) {
    return {};
  }
  const QList<QByteArray> fields = text.mid(end + 2).split(' ');
  return fields.size() > 1 ? QString::fromLatin1(fields[1]) : QString();
}

}  // namespace

std::optional<double> process_resident_bytes() {
  return statm_resident_bytes(QStringLiteral("self"));
}

child_process_usage child_processes() {
  child_process_usage usage;
  QMultiMap<QString, QString> children;
  const QStringList entries =
      QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool numeric = false;
    entry.toLongLong(&numeric);
    if (numeric) {
      children.insert(parent_of(entry), entry);
    }
  }
  QStringList pending = children.values(QString::number(getpid()));
  while (!pending.isEmpty()) {
    const QString pid = pending.takeLast();
    ++usage.count;
    usage.resident_mb += statm_resident_bytes(pid).value_or(0.0) / 1024.0 / 1024.0;
    pending.append(children.values(pid));
  }
  return usage;
}

#else

std::optional<double> process_resident_bytes() { return std::nullopt; }
child_process_usage child_processes() { return {}; }

#endif

void keep_freed_heap_for_reuse() {
#if defined(__GLIBC__)
  // A fixed threshold also stops glibc from raising it step by step.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

}  // namespace platform
