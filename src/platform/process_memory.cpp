/*
 * Measures the resident memory of this process and of its descendants, and tunes the heap
 * allocator. The Windows and Linux walks work alike: one pass over the system's process list fills
 * a map from parent to child, then a stack of pending ids is worked off, each id pushing its own
 * children. A process whose memory cannot be read still counts, with nothing added to the total.
 * On other systems both readings report nothing.
 */
#include "platform/process_memory.h"

#include <map>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// windows.h first: psapi and tlhelp32 need its types.
#include <psapi.h>
#include <tlhelp32.h>
#elif defined(__linux__)
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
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
  // Keyed by parent because the system lists each process with its parent, while the walk needs
  // the opposite direction.
  std::multimap<DWORD, DWORD> children;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
    children.emplace(entry.th32ParentProcessID, entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  std::vector<DWORD> pending;
  auto add_children_of = [&](DWORD parent) {
    const auto [from, to] = children.equal_range(parent);
    for (auto it = from; it != to; ++it) {
      // A reused id may name a process as its own ancestor: never twice.
      if (it->second != parent && it->second != GetCurrentProcessId()) {
        pending.push_back(it->second);
      }
    }
    // Dropping the entries just used lets each be pushed at most once, so a cycle made by reused
    // ids still ends.
    children.erase(from, to);
  };
  add_children_of(GetCurrentProcessId());
  while (!pending.empty()) {
    const DWORD pid = pending.back();
    pending.pop_back();
    ++usage.count;
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
      PROCESS_MEMORY_COUNTERS counters{};
      if (GetProcessMemoryInfo(process, &counters, sizeof(counters))) {
        usage.resident_mb += static_cast<double>(counters.WorkingSetSize) / 1024.0 / 1024.0;
      }
      CloseHandle(process);
    }
    // Looks in the map, not at the process, so grandchildren are found even when opening their
    // parent failed.
    add_children_of(pid);
  }
  return usage;
}

#elif defined(__linux__)

namespace process_memory {

// Resident pages of /proc/<pid>/statm, in bytes.
std::optional<double> statm_resident_bytes(const std::string& pid) {
  std::ifstream statm("/proc/" + pid + "/statm");
  double size = 0.0;
  double pages = 0.0;
  // Both fields count pages; the first is read only to reach the second. With pages of 4096 bytes,
  // 2560 resident pages give 10485760 bytes. A process that has already exited fails the read and
  // yields no value.
  if (!(statm >> size >> pages)) {
    return std::nullopt;
  }
  return pages * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The parent id from /proc/<pid>/stat; the command name may hold blanks
// and brackets, so the fields are read after its last ')'.
long parent_of(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::stringstream text;
  text << stat.rdbuf();
  const std::string all = text.str();
  // For "42 (a) b) S 7" the text after the last ')' is " S 7", so the parent is 7. An unreadable
  // file leaves no ')' and gives -1.
  const std::size_t end = all.rfind(')');
  if (end == std::string::npos) {
    return -1;
  }
  std::istringstream fields(all.substr(end + 1));
  std::string state;
  long parent = -1;
  fields >> state >> parent;
  return fields ? parent : -1;
}

}  // namespace process_memory

std::optional<double> process_resident_bytes() {
  return process_memory::statm_resident_bytes("self");
}

child_process_usage child_processes() {
  namespace fs = std::filesystem;
  child_process_usage usage;
  std::multimap<long, std::string> children;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Process folders have names of digits only, which std::stol in the walk below relies on.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
      // A process with an unknown parent is filed under -1, an id the walk does not look up, so it
      // stays out of the count.
      children.emplace(process_memory::parent_of(name), name);
    }
  }
  std::vector<std::string> pending;
  auto add_children_of = [&](long parent) {
    const auto [from, to] = children.equal_range(parent);
    for (auto it = from; it != to; ++it) pending.push_back(it->second);
    children.erase(from, to);
  };
  add_children_of(static_cast<long>(getpid()));
  while (!pending.empty()) {
    const std::string pid = pending.back();
    pending.pop_back();
    ++usage.count;
    usage.resident_mb += process_memory::statm_resident_bytes(pid).value_or(0.0) / 1024.0 / 1024.0;
    add_children_of(std::stol(pid));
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
  // Up to 128 MB of free memory at the top of the heap stays with the process before glibc trims
  // it.
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

}  // namespace platform
