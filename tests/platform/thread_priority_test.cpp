#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ThreadPriority, LowersAThreadStartedWithoutAPriority) {
  int before = 0, during = 0;
  std::thread worker([&] {
    before = platform::current_thread_niceness();
    const platform::lowered_thread_priority lowered;
    during = platform::current_thread_niceness();
  });
  worker.join();
#if defined(__linux__) || defined(_WIN32)
  EXPECT_GT(during, before);
#else
  EXPECT_EQ(during, before);
#endif
}

}  // namespace
