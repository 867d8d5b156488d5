/*
 * Checks where the previous crash trace is moved and, on Windows, what a real crash writes. The
 * crash happens in a death test's child process, while the parent reads the files afterwards, so
 * both must use the same folder name.
 */
#include "platform/native_crash_trace.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

TEST(NativeCrashTrace, TheLastRunsTraceGoesBesideTheNewOne) {
  EXPECT_EQ(platform::上次崩溃诊断路径("/logs/native_crash_trace.log"),
            "/logs/native_crash_trace.previous.log");
  // Without an extension the addition goes at the end; with one, as above, it goes before it.
  EXPECT_EQ(platform::上次崩溃诊断路径("运行日志/trace"), "运行日志/trace.previous");
}

#ifdef _WIN32

namespace native_crash_trace_test {

// Enables the trace, starts a second, waiting thread and dies of an access
// violation no one handles.
[[noreturn]] void crash_with_trace(const std::string& trace) {
  // No error box, no debugger: the process just ends.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // Exit codes 2 and 3 mark the two ways of not crashing, a trace that could not be enabled and a
  // null write that went through; the death test accepts neither.
  if (!platform::启用原生崩溃诊断(trace)) {
    ExitProcess(2);
  }
  std::atomic<bool> started{false};
  // A second thread must be running before the crash, or the trace would have no other stack to
  // show.
  std::thread waiter([&started] {
    started = true;
    Sleep(INFINITE);
  });
  while (!started) Sleep(1);
  *static_cast<volatile int*>(nullptr) = 1;
  ExitProcess(3);
}

}  // namespace native_crash_trace_test

TEST(NativeCrashTraceDeathTest, AnUnhandledExceptionWritesEveryThreadsStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process runs this body again: one folder for both.
  const platform_test_support::temp_folder folder("velqua-crash-trace-test", false);
  const std::string trace = folder.file("native_crash_trace.log");
  // The child empties the folder and writes this text again before it crashes, so enabling the
  // trace finds an older log to move aside.
  platform_test_support::write_all(folder.path() / "native_crash_trace.log", "the last run");
  EXPECT_EXIT(
      native_crash_trace_test::crash_with_trace(trace),
      [](int code) { return code != 0 && code != 2 && code != 3; }, "");
  const std::string written =
      platform_test_support::read_all(folder.path() / "native_crash_trace.log");
  // Searching backwards from position 0 can only match at the start, so this asks for the first
  // line.
  EXPECT_EQ(written.rfind("Fatal exception 0xc0000005 (EXCEPTION_ACCESS_VIOLATION)\n", 0), 0u)
      << written;
  EXPECT_NE(written.find("Current thread "), std::string::npos);
  EXPECT_NE(written.find("\nThread "), std::string::npos);
  EXPECT_NE(written.find("platform_windows_test.exe+0x"), std::string::npos);
  EXPECT_EQ(platform_test_support::read_all(folder.path() / "native_crash_trace.previous.log"),
            "the last run");
}

#endif
