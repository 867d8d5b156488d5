#include "platform/instance_lock.h"

#include "support/test_runtime.h"

#include <gtest/gtest.h>

TEST(InstanceLock, OneHolderPerFileUntilReleased) {
  const std::string path =
      (test_runtime::fresh_dir(QStringLiteral("instance-lock")) + QStringLiteral("/实例.lock"))
          .toStdString();
  auto first = platform::instance_lock::try_acquire(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(platform::instance_lock::try_acquire(path), nullptr);
  first.reset();
  EXPECT_NE(platform::instance_lock::try_acquire(path), nullptr);
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileGivesNoLock) {
  const std::string path = (test_runtime::fresh_dir(QStringLiteral("instance-lock-missing")) +
                            QStringLiteral("/no/such/folder/实例.lock"))
                               .toStdString();
  EXPECT_EQ(platform::instance_lock::try_acquire(path), nullptr);
}
