#pragma once

// Scheduling priority of the calling thread, for long background work that
// must give way to the interface thread. Pool threads start with the
// process's priority, so the scope changes the thread itself rather than
// asking Qt, which only knows priorities it was given at start.
namespace platform {

// The calling thread's niceness: larger is lower priority (Linux nice value;
// on Windows the negated thread priority; 0 elsewhere).
int current_thread_niceness();

// Lowers the calling thread's priority below the process's own (on Linux ten
// steps below the main thread's niceness, so a program started with `nice`
// still keeps its interface ahead) for the scope's length and puts it
// back at the end where the system allows raising it again (an unprivileged
// Linux thread may stay lowered, which only ever favours the interface).
class lowered_thread_priority {
 public:
  lowered_thread_priority();
  ~lowered_thread_priority();
  lowered_thread_priority(const lowered_thread_priority&) = delete;
  lowered_thread_priority& operator=(const lowered_thread_priority&) = delete;

 private:
  int m_previous = 0;
  bool m_changed = false;
};

}  // namespace platform
