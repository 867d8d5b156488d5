/*
 * Lowers the calling thread's scheduling priority for a scope. The constructor stores the old
 * value and sets m_changed only if the system accepted the lower one; the destructor restores only
 * in that case. Both act on whichever thread runs them, so the object must be destroyed on the
 * thread that made it.
 */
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
  // A thread already this low is left alone, so a nested scope changes nothing and restores
  // nothing.
  if (m_previous != THREAD_PRIORITY_ERROR_RETURN && m_previous > THREAD_PRIORITY_BELOW_NORMAL) {
    m_changed = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL) != 0;
  }
}

lowered_thread_priority::~lowered_thread_priority() {
  if (m_changed) SetThreadPriority(GetCurrentThread(), m_previous);
}

#elif defined(__linux__)

namespace thread_priority {
// Ten steps below the process (its main thread, where the interface runs):
// well behind the interface, still scheduled. A program started with `nice`
// keeps that distance; 19 is the lowest there is.
constexpr int kSteps = 10;
constexpr int kLowest = 19;

// Linux keeps niceness per thread, and PRIO_PROCESS with a thread id addresses that one thread.
id_t this_thread() { return static_cast<id_t>(syscall(SYS_gettid)); }

int lowered_niceness() {
  // -1 is a valid niceness, so only errno, cleared beforehand, tells a failure apart.
  errno = 0;
  const int process = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  // A process at 0 gives 10; one at 12 would give 22 and is capped at 19.
  return std::min(kLowest, (errno == 0 ? process : 0) + kSteps);
}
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
  if (errno != 0) return;
  const int lowered = thread_priority::lowered_niceness();
  if (m_previous >= lowered) return;
  m_changed = setpriority(PRIO_PROCESS, self, lowered) == 0;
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
