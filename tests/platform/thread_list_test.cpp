/*
 * Starts a named thread, holds it alive with two flags while the process's live thread names are
 * collected, and checks that the list includes it.
 */
#include "platform/thread_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

TEST(ThreadList, SeesANamedThreadOfThisProcess) {
  std::atomic<bool> named{false};
  std::atomic<bool> go_on{false};
  std::thread thread([&] {
#ifndef _WIN32
    pthread_setname_np(pthread_self(), "guard-probe");
#endif
    // Raised after naming, so the list cannot be taken before the name is in place.
    named = true;
    while (!go_on) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!named) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::vector<std::string> names = platform::live_thread_names();
  go_on = true;
  thread.join();
  // The probe and the thread running the test.
  EXPECT_GE(names.size(), 2u);
#ifdef _WIN32
  // Windows threads are listed by id.
  const std::string self = "线程 " + std::to_string(GetCurrentThreadId());
  EXPECT_NE(std::find(names.begin(), names.end(), self), names.end());
#else
  EXPECT_NE(std::find(names.begin(), names.end(), "guard-probe"), names.end());
#endif
}
