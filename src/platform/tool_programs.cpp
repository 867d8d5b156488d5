/*
 * Starts a calculator or text editor as a separate program. Windows hands the first candidate name
 * straight to CreateProcessW; elsewhere the candidates are looked up on PATH in order and the
 * first hit is launched through a double fork. A failed start carries the system's error text,
 * while a search without a hit returns not_found with none.
 */
#include "platform/tool_programs.h"

#include "platform/platform_folders.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace platform {

namespace tool_programs {

#ifndef _WIN32

// The first executable of that name on PATH; empty when there is none.
std::string find_on_path(const std::string& name) {
  const std::optional<std::string> path = environment_value("PATH");
  if (!path) return {};
  std::size_t start = 0;
  // The equality lets the piece after a trailing ':' be examined; start then becomes size + 1 and
  // the loop ends. "/a::/b" splits into "/a", "" and "/b", and the empty piece is skipped.
  while (start <= path->size()) {
    std::size_t end = path->find(':', start);
    if (end == std::string::npos) end = path->size();
    const std::string folder = path->substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + name;
      struct stat info {};
      // The file type is tested too because a searchable folder also passes the X_OK check.
      if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

// Double fork: the tool is nobody's child here, so it leaves no zombie and
// outlives this program. The exec failure comes back through a pipe closed
// on exec.
tool_launch start_detached(const std::string& program) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    return {tool_launch::outcome::failed, system_error_text(static_cast<unsigned long>(errno))};
  }
  const pid_t middle = ::fork();
  if (middle < 0) {
    // Saved first, since the close calls may overwrite errno.
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {tool_launch::outcome::failed, system_error_text(static_cast<unsigned long>(error))};
  }
  if (middle == 0) {
    // Only async-signal-safe calls from here on.
    ::close(report[0]);
    ::setsid();
    // The middle process exits at once, which hands the tool to the system's reaper.
    const pid_t tool = ::fork();
    if (tool > 0) {
      ::_exit(0);
    }
    if (tool == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execv(program.c_str(), argv);
    }
    // Reached when the second fork failed or execv returned; errno names the cause in both cases.
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  // Reaps the middle process, which would otherwise remain a zombie. The wait is short because
  // that process exits right after its fork.
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  // Blocks until the tool's exec succeeds or fails. This process must have closed its own write
  // end by now, or end of file would not arrive.
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // A whole int is the errno sent by the child; zero bytes mean that exec closed the pipe, so the
  // tool is running.
  if (got == static_cast<ssize_t>(sizeof error)) {
    return {tool_launch::outcome::failed, system_error_text(static_cast<unsigned long>(error))};
  }
  return {tool_launch::outcome::started, {}};
}

#endif

}  // namespace tool_programs

std::vector<std::string> tool_program_candidates(tool_program program) {
#ifdef _WIN32
  return {program == tool_program::calculator ? "calc.exe" : "notepad.exe"};
#else
  if (program == tool_program::calculator) {
    return {"gnome-calculator", "kcalc", "xcalc"};
  }
  return {"gedit", "nano"};
#endif
}

tool_launch start_tool_program(tool_program program) {
  const std::vector<std::string> candidates = tool_program_candidates(program);
#ifdef _WIN32
  // CreateProcessW may write into the command line, so it needs a mutable buffer.
  std::wstring command = wide_of(candidates.front());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  // The system folder's tool, found by the usual search of a bare name.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &started)) {
    return {tool_launch::outcome::failed, system_error_text(GetLastError())};
  }
  // Closing the handles does not end the tool; it only gives up this program's hold on it.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return {tool_launch::outcome::started, {}};
#else
  for (const std::string& name : candidates) {
    const std::string found = tool_programs::find_on_path(name);
    if (!found.empty()) {
      // A program that is found but fails to start ends the search; later candidates are not
      // tried.
      return tool_programs::start_detached(found);
    }
  }
  return {tool_launch::outcome::not_found, {}};
#endif
}

}  // namespace platform
