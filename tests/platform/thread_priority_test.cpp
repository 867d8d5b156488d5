#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace {

TEST(ThreadPriority, LowersAThreadStartedWithoutAPriority) {
  int before = 0, during = 0;
  std::thread worker([&] {
    before = platform::current_thread_niceness();
    const platform::lowered_thread_priority lowered;
    during = platform::current_thread_niceness();
  });
  worker.join();
  if (before >= 19) GTEST_SKIP() << "already at the lowest priority";
#if defined(__linux__) || defined(_WIN32)
  EXPECT_GT(during, before);
#else
  EXPECT_EQ(during, before);
#endif
}

#if defined(__linux__)
// In a child process: raised to niceness 5 at least, a worker started by it
// and lowered ends ten steps below the process and comes back.
int lowered_in_a_nice_process() {
  if (getpriority(PRIO_PROCESS, 0) < 5) (void)setpriority(PRIO_PROCESS, 0, 5);
  const int process = getpriority(PRIO_PROCESS, 0);
  int before = 0, during = 0, after = 0;
  std::thread worker([&] {
    before = platform::current_thread_niceness();
    {
      const platform::lowered_thread_priority lowered;
      during = platform::current_thread_niceness();
    }
    after = platform::current_thread_niceness();
  });
  worker.join();
  const bool ok =
      process >= 5 && before == process && during == std::min(19, process + 10) && after >= before;
  return ok ? 0 : 1;
}

// A program started with `nice`: the pool still goes below the interface.
// In a child process, so this test's own niceness stays as it was.
TEST(ThreadPriority, LowersBelowAProcessStartedNice) {
  if (getpriority(PRIO_PROCESS, 0) >= 18) GTEST_SKIP() << "already at the lowest priority";
  EXPECT_EXIT(std::_Exit(lowered_in_a_nice_process()), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
