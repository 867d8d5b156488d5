#include "platform/thread_priority.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace platform {

#ifdef _WIN32

int current_thread_niceness() { return -GetThreadPriority(GetCurrentThread()); }

lowered_thread_priority::lowered_thread_priority() {
  m_previous = GetThreadPriority(GetCurrentThread());
  if (m_previous != THREAD_PRIORITY_ERROR_RETURN && m_previous > THREAD_PRIORITY_BELOW_NORMAL) {
    m_changed = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL) != 0;
  }
}

lowered_thread_priority::~lowered_thread_priority() {
  if (m_changed) SetThreadPriority(GetCurrentThread(), m_previous);
}

#elif defined(__linux__)

namespace thread_priority {
// Ten steps below normal: well behind the interface, still scheduled.
constexpr int kLowered = 10;

id_t this_thread() { return static_cast<id_t>(syscall(SYS_gettid)); }
}  // namespace thread_priority

int current_thread_niceness() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread_priority::this_thread());
  return errno == 0 ? nice : 0;
}

lowered_thread_priority::lowered_thread_priority() {
  const id_t self = thread_priority::this_thread();
  errno = 0;
  m_previous = getpriority(PRIO_PROCESS, self);
  if (errno != 0 || m_previous >= thread_priority::kLowered) return;
  m_changed = setpriority(PRIO_PROCESS, self, thread_priority::kLowered) == 0;
}

lowered_thread_priority::~lowered_thread_priority() {
  if (m_changed) (void)setpriority(PRIO_PROCESS, thread_priority::this_thread(), m_previous);
}

#else

int current_thread_niceness() { return 0; }
lowered_thread_priority::lowered_thread_priority() = default;
lowered_thread_priority::~lowered_thread_priority() = default;

#endif

}  // namespace platform
