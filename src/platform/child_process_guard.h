#pragma once

#include <optional>
#include <string>

// What a child process of this program expects of the system: to end with
// its parent, to tell whether a process still lives, and to wait on its
// standard input without blocking forever.
namespace platform {

// Linux: the kernel sends SIGKILL to this process when its parent thread
// ends. Windows: true when this process already sits in a kill-on-close Job
// Object (its parent's end_with_this_process). Elsewhere nothing, false.
bool end_with_parent();

// Windows: puts the started child into this process's kill-on-close Job
// Object, whose one handle only this process holds, so the system ends the
// child when this process ends in any way (a crash or a kill included).
// Only the children handed here: tools and installers this program starts
// live on. False when the system refused. Elsewhere true: the child arms
// its own signal (end_with_parent).
bool end_with_this_process(long long child_pid);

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
// The path of the running program's executable (UTF-8), empty when the
// system cannot say.
std::string current_executable_path();
}  // namespace platform
