#include "界面模块/通用组件/下一轮执行.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The work waits for a later pass of the event loop: delivering the posted
// events (where a zero-time single shot would run) does not run it.
TEST(下一轮执行, 不在投递事件的同一轮执行) {
  QObject context;
  int ran = 0;
  下一轮执行(&context, [&] { ++ran; });
  EXPECT_EQ(ran, 0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ran, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran == 1; }, 5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 1);
}

TEST(下一轮执行, 上下文已不在时不执行) {
  auto context = std::make_unique<QObject>();
  bool ran = false;
  下一轮执行(context.get(), [&] { ran = true; });
  context.reset();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}
