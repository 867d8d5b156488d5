#include "platform/child_process_guard.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace child_process_guard_test {

#ifdef _WIN32
// A child that waits, suspended, until the test ends it.
PROCESS_INFORMATION start_suspended_child() {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(system) + L"\\cmd.exe\" /c exit 0";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &started)) {
    return {};
  }
  return started;
}
#endif

// The id of a process that has ended and been reaped.
long long id_of_an_ended_process() {
#ifdef _WIN32
  PROCESS_INFORMATION child = start_suspended_child();
  if (child.hProcess == nullptr) return 0;
  TerminateProcess(child.hProcess, 0);
  WaitForSingleObject(child.hProcess, INFINITE);
  const long long id = child.dwProcessId;
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return id;
#else
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
#endif
}

}  // namespace child_process_guard_test

TEST(ChildProcessGuard, TellsWhetherTheParentStillLives) {
#ifdef _WIN32
  EXPECT_EQ(platform::current_process_id(), static_cast<long long>(GetCurrentProcessId()));
#else
  EXPECT_EQ(platform::current_process_id(), static_cast<long long>(getpid()));
#endif
  EXPECT_TRUE(platform::process_is_alive(platform::current_process_id()));
  const long long ended = child_process_guard_test::id_of_an_ended_process();
  ASSERT_GT(ended, 0);
  EXPECT_FALSE(platform::process_is_alive(ended));
  // No parent given: not examined.
  EXPECT_TRUE(platform::process_is_alive(0));
  EXPECT_TRUE(platform::process_is_alive(-4));
}

TEST(ChildProcessGuard, KnowsItsOwnExecutable) {
  const std::string path = platform::current_executable_path();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::path(std::u8string(path.begin(), path.end()))));
}

TEST(ChildProcessGuard, ChildrenEndWithThisProcess) {
#ifdef _WIN32
  // The child sits in a kill-on-close job whose one handle this process
  // holds: the system ends it when that handle closes with us.
  PROCESS_INFORMATION child = child_process_guard_test::start_suspended_child();
  ASSERT_NE(child.hProcess, nullptr);
  BOOL in_job = TRUE;
  ASSERT_TRUE(IsProcessInJob(child.hProcess, nullptr, &in_job));
  EXPECT_FALSE(in_job);
  EXPECT_TRUE(platform::end_with_this_process(child.dwProcessId));
  ASSERT_TRUE(IsProcessInJob(child.hProcess, nullptr, &in_job));
  EXPECT_TRUE(in_job);
  TerminateProcess(child.hProcess, 0);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_FALSE(platform::end_with_this_process(0));
#else
  // The child arms its own signal; nothing to do here.
  EXPECT_TRUE(platform::end_with_this_process(1));
#endif
}

#ifdef _WIN32

namespace child_process_guard_test {

// In a child process of the test: start a child, hand it to the job, leave
// its id behind and end.
[[noreturn]] void start_a_child_and_end(const std::string& id_file) {
  PROCESS_INFORMATION child = start_suspended_child();
  if (child.hProcess == nullptr) ExitProcess(3);
  if (!platform::end_with_this_process(child.dwProcessId)) ExitProcess(2);
  platform_test_support::write_all(std::filesystem::u8path(id_file),
                                   std::to_string(child.dwProcessId));
  ExitProcess(0);
}

}  // namespace child_process_guard_test

TEST(ChildProcessGuardDeathTest, TheSystemEndsTheChildrenWithTheParent) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process runs this body again: one folder for both.
  const platform_test_support::temp_folder folder("velqua-job-object-test", false);
  const std::string id_file = folder.file("child.pid");
  EXPECT_EXIT(child_process_guard_test::start_a_child_and_end(id_file), testing::ExitedWithCode(0),
              "");
  const std::string id = platform_test_support::read_all(folder.path() / "child.pid");
  ASSERT_FALSE(id.empty());
  HANDLE grandchild =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, std::stoul(id));
  if (grandchild != nullptr) {
    // Ended by the system as the job's last handle closed; allow it a moment.
    EXPECT_EQ(WaitForSingleObject(grandchild, 30000), WAIT_OBJECT_0);
    CloseHandle(grandchild);
  }
  EXPECT_FALSE(platform::process_is_alive(std::stoll(id)));
}

#endif
