/*
 * Ties a child process to its parent's life and moves raw bytes over the standard streams, with
 * one branch for Windows and one for other systems. The tie has two ends: on Windows the parent
 * puts the child into a job, on Linux the child asks for a signal itself. The stream functions
 * work on descriptors, past the C library's buffers, and retry calls that a signal interrupted.
 */
#include "platform/child_process_guard.h"

#include "platform/platform_folders.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#endif

namespace platform {

bool end_with_parent() {
#if defined(__linux__)
  // A forked child does not inherit this setting, so the process that is to end must make the call
  // itself.
  return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
#elif defined(_WIN32)
  // A null job handle asks about the job this process belongs to.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                 sizeof(limits), nullptr)) {
    return false;
  }
  return (limits.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) != 0;
#else
  return false;
#endif
}

bool end_with_this_process(long long child_pid) {
#if defined(_WIN32)
  // Built once, on the first call; a failure is kept too, so later calls return false without
  // another try.
  static const HANDLE job = [] {
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (made == nullptr) {
      return made;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                 sizeof(limits))) {
      CloseHandle(made);
      return static_cast<HANDLE>(nullptr);
    }
    // Never closed: the system closes it when this process ends, and that
    // ends the children in it.
    return made;
  }();
  if (job == nullptr || child_pid <= 0) {
    return false;
  }
  // AssignProcessToJobObject demands exactly these two rights on the child's handle.
  HANDLE child =
      OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child_pid));
  if (child == nullptr) {
    return false;
  }
  const bool held = AssignProcessToJobObject(job, child) != 0;
  // The child stays in the job after its handle is closed.
  CloseHandle(child);
  return held;
#else
  (void)child_pid;
  return true;
#endif
}

long long current_process_id() {
#if defined(_WIN32)
  return static_cast<long long>(GetCurrentProcessId());
#else
  return static_cast<long long>(getpid());
#endif
}

bool process_is_alive(long long pid) {
  if (pid <= 0) return true;
#if defined(_WIN32)
  constexpr DWORD kAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
  HANDLE handle = OpenProcess(kAccess, FALSE, static_cast<DWORD>(pid));
  if (!handle) return false;
  // A process handle is signalled once the process has ended, so a zero wait asks without
  // blocking.
  const DWORD answer = WaitForSingleObject(handle, 0);
  CloseHandle(handle);
  return answer != WAIT_OBJECT_0;
#else
  // Signal 0 delivers nothing and only checks the target; a refusal such as EPERM still proves
  // that the process exists.
  if (kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno != ESRCH;
#endif
}

bool wait_stdin_readable(int timeout_ms) {
#if defined(_WIN32)
  // Anonymous pipes cannot be polled; the caller reads and blocks.
  (void)timeout_ms;
  return true;
#else
  pollfd entry{0, POLLIN, 0};
  for (;;) {
    const int n = poll(&entry, 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    // An error other than an interruption also counts as readable, so the following read reports
    // it.
    return n != 0;
  }
#endif
}

std::optional<long long> read_stdin(char* buffer, long long size) {
  for (;;) {
#if defined(_WIN32)
    const int n = _read(0, buffer, static_cast<unsigned>(size));
#else
    const ssize_t n = ::read(0, buffer, static_cast<size_t>(size));
#endif
    if (n >= 0) return static_cast<long long>(n);
    if (errno == EINTR) continue;
    return std::nullopt;
  }
}

bool write_all(int fd, const char* data, long long size) {
  while (size > 0) {
#if defined(_WIN32)
    const int n = _write(fd, data, static_cast<unsigned>(size));
#else
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
#endif
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A pipe may take only part: of 10 bytes with 4 written, the next round sends the remaining 6.
    data += n;
    size -= n;
  }
  return true;
}

int take_stdout_for_frames() {
#if defined(_WIN32)
  // The copy must come first, because _dup2 closes the old descriptor 1.
  const int frames = _dup(1);
  _dup2(2, 1);
#else
  const int frames = dup(1);
  dup2(2, 1);
#endif
  return frames;
}

}  // namespace platform

namespace platform {
std::string current_executable_path() {
#if defined(_WIN32)
  std::wstring buffer(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A result equal to the buffer size means the path was cut off, so it becomes empty instead of a
  // wrong path.
  buffer.resize(n < buffer.size() ? n : 0);
  return utf8_of(buffer);
#else
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating zero, so the length comes from its result.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
#endif
}
}  // namespace platform
