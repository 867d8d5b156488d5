#include "platform/thread_list.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

TEST(ThreadList, SeesANamedThreadOfThisProcess) {
  std::atomic<bool> go_on{false};
  std::unique_ptr<QThread> thread(QThread::create([&] {
    while (!go_on) QThread::msleep(1);
  }));
  thread->setObjectName(QStringLiteral("guard-probe"));
  thread->start();
  // The name reaches the system once the thread runs.
  std::vector<QString> names;
  for (int i = 0; i < 200; ++i) {
    names = platform::live_thread_names();
    if (std::find(names.begin(), names.end(), QStringLiteral("guard-probe")) != names.end()) break;
    QThread::msleep(5);
  }
  go_on = true;
  thread->wait();
#ifndef _WIN32
  EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("guard-probe")), names.end());
#endif
  EXPECT_GE(names.size(), 2u);
}
