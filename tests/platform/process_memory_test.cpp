/*
 * Checks the memory figures of the running process and of its children by counting the children,
 * starting one that cannot end by itself, and counting again.
 */
#include "platform/process_memory.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

TEST(ProcessMemory, ReadsItsOwnSizeAndItsChildren) {
  const std::optional<double> bytes = platform::process_resident_bytes();
  ASSERT_TRUE(bytes);
  EXPECT_GT(*bytes, 1024.0 * 1024.0);
  const int before = platform::child_processes().count;
#ifdef _WIN32
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(system) + L"\\cmd.exe\" /c exit 0";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  // Started suspended, the child cannot exit before it is counted; the command line is a writable
  // buffer because CreateProcessW may modify it.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, nullptr, &startup, &child));
  const platform::child_process_usage during = platform::child_processes();
  TerminateProcess(child.hProcess, 0);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
#else
  const pid_t child = fork();
  if (child == 0) {
    // The child sleeps until the kill below; _exit would end it without running the parent's exit
    // handlers.
    pause();
    _exit(0);
  }
  const platform::child_process_usage during = platform::child_processes();
  kill(child, SIGKILL);
  int status = 0;
  // Collects the ended child, which would otherwise remain as a zombie.
  waitpid(child, &status, 0);
#endif
  EXPECT_EQ(during.count, before + 1);
  EXPECT_GE(during.resident_mb, 0.0);
}
