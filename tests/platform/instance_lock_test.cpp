#include "platform/instance_lock.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

TEST(InstanceLock, OneHolderPerFileUntilReleased) {
  const platform_test_support::temp_folder folder("instance-lock");
  const std::string path = folder.file("实例.lock");
  auto first = platform::instance_lock::try_acquire(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(platform::instance_lock::try_acquire(path), nullptr);
  first.reset();
  EXPECT_NE(platform::instance_lock::try_acquire(path), nullptr);
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileGivesNoLock) {
  const platform_test_support::temp_folder folder("instance-lock-missing");
  EXPECT_EQ(platform::instance_lock::try_acquire(folder.file("no/such/folder/实例.lock")), nullptr);
}

TEST(InstanceLock, AReaderOfTheFileIsNoSecondProgram) {
  const platform_test_support::temp_folder folder("instance-lock-reader");
  const std::string path = folder.file("实例.lock");
  {
    // Someone (a scanner, a backup) has the file open while the program starts.
    std::ofstream(folder.path() / u8"实例.lock") << "";
    std::ifstream reader(folder.path() / u8"实例.lock");
    ASSERT_TRUE(reader.is_open());
    auto lock = platform::instance_lock::try_acquire(path);
    EXPECT_NE(lock, nullptr);
  }
#ifdef _WIN32
  // The lock is a byte-range lock: the file stays open to others, its first
  // byte is what a second program cannot lock.
  auto lock = platform::instance_lock::try_acquire(path);
  ASSERT_NE(lock, nullptr);
  HANDLE other =
      CreateFileW((folder.path() / u8"实例.lock").wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  EXPECT_FALSE(
      LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  lock.reset();
  EXPECT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  EXPECT_EQ(platform::instance_lock::try_acquire(path), nullptr);
  CloseHandle(other);
  EXPECT_NE(platform::instance_lock::try_acquire(path), nullptr);
#endif
}
