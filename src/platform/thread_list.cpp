/*
 * Lists the threads of this process, from a Toolhelp snapshot on Windows and from /proc/self/task
 * on Linux. Windows entries are built from the thread id, while Linux gives the kernel's name for
 * the thread and falls back to the id when that name is blank.
 */
#include "platform/thread_list.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: tlhelp32 needs its types.
#include <tlhelp32.h>
#elif defined(__linux__)
#include <filesystem>
#include <fstream>
#include <system_error>
#endif

namespace platform {

namespace thread_list {
std::string unnamed(const std::string& id) { return "线程 " + id; }
}  // namespace thread_list

#ifdef _WIN32

std::vector<std::string> live_thread_names() {
  std::vector<std::string> names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return names;
  }
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  const DWORD self = GetCurrentProcessId();
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry)) {
    // A thread snapshot covers the whole system whatever process id is passed, hence this filter.
    if (entry.th32OwnerProcessID == self) {
      names.push_back(thread_list::unnamed(std::to_string(entry.th32ThreadID)));
    }
  }
  CloseHandle(snapshot);
  return names;
}

#elif defined(__linux__)

std::vector<std::string> live_thread_names() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error)) {
    const std::string id = it->path().filename().string();
    std::string name;
    // A thread may end between the listing and this read; the name then stays empty and the id is
    // used.
    std::ifstream comm(it->path() / "comm");
    std::getline(comm, name);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\n')) name.pop_back();
    names.push_back(name.empty() ? thread_list::unnamed(id) : name);
  }
  return names;
}

#else

std::vector<std::string> live_thread_names() { return {}; }

#endif

}  // namespace platform
