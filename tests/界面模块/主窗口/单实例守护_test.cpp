/*
 * Two guards made on one folder play the two starts of a program: the first takes the lock and
 * listens, the second finds the lock taken and wakes the first through the address both derive
 * from the folder. Each wake reports its outcome through a callback, so the tests turn the event
 * loop while they wait.
 */
#include "界面模块/主窗口/单实例守护.h"

#include "support/test_runtime.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

TEST(单实例守护, SecondStartOnTheSameFolderWakesTheFirst) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("single-instance"));
  单实例守护 first(folder);
  ASSERT_EQ(first.取得锁(), 单实例守护::启动结果::首个实例);
  int woken = 0;
  first.设置唤醒动作([&woken] { ++woken; });
  first.开始监听();

  单实例守护 second(folder);
  EXPECT_EQ(second.取得锁(), 单实例守护::启动结果::已在运行);
  EXPECT_EQ(second.唤醒地址(), first.唤醒地址());
  std::optional<bool> answer;
  second.唤醒已运行实例([&answer](bool got_through) { answer = got_through; });
  // The answer and the wake action reach different guards, so the wait needs both and assumes no
  // order.
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value() && woken == 1; }, 5000));
  EXPECT_EQ(answer, std::optional<bool>(true));

  // Another runtime folder is another program.
  单实例守护 elsewhere(test_runtime::fresh_dir(QStringLiteral("single-instance-other")));
  EXPECT_EQ(elsewhere.取得锁(), 单实例守护::启动结果::首个实例);
  EXPECT_NE(elsewhere.唤醒地址(), first.唤醒地址());
}

TEST(单实例守护, NobodyListeningIsReportedAsNotWoken) {
  单实例守护 lonely(test_runtime::fresh_dir(QStringLiteral("single-instance-lonely")));
  std::optional<bool> answer;
  lonely.唤醒已运行实例([&answer](bool got_through) { answer = got_through; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
  EXPECT_EQ(answer, std::optional<bool>(false));
}
