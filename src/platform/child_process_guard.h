#pragma once

#include <QString>

#include <optional>

// What a child process of this program expects of the system: to end with
// its parent, to tell whether a process still lives, and to wait on its
// standard input without blocking forever.
namespace platform {

// Linux: the kernel sends SIGKILL to this process when its parent thread
// ends. Windows: a kill-on-close Job Object holds the parent's children
// (the parent calls it once; not provided yet, answers false). Elsewhere
// nothing, false.
bool end_with_parent();

// The current process id.
long long current_process_id();

// True while a process of that id exists (a permission refusal counts as
// alive, so does any unexpected error); ids of 0 or below are not examined
// and read as alive.
bool process_is_alive(long long pid);

// Waits up to `timeout_ms` for standard input to be readable (data or end
// of file). True when readable, false on time-out.
bool wait_stdin_readable(int timeout_ms);

// Reads up to `size` bytes from standard input; 0 at end of file, none on
// an error.
std::optional<long long> read_stdin(char* buffer, long long size);

// Writes everything to the given descriptor; false when the pipe is gone.
bool write_all(int fd, const char* data, long long size);

// Moves standard output to a private descriptor (returned) and points the
// old one at standard error, so stray prints never mix with the frames.
int take_stdout_for_frames();

}  // namespace platform

namespace platform {
// The path of the running program's executable, without asking Qt.
QString current_executable_path();
}  // namespace platform
