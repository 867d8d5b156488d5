#include "platform/instance_lock.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// A lock file held open: its byte taken and dropped again and again, refused
// to a second holder meanwhile, and told apart from a file that took its name.
TEST(LockFile, TakenAgainOnTheOpenFileAndToldApartOnceItsNameIsGone) {
  const platform_test_support::temp_folder folder("lock-file");
  const std::string path = folder.file("存储.json.lock");
  auto held = platform::lock_file::open(path);
  ASSERT_NE(held, nullptr);
  auto other = platform::lock_file::open(path);
  ASSERT_NE(other, nullptr);
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(held->try_lock(), platform::lock_file::attempt::taken);
    EXPECT_EQ(other->try_lock(), platform::lock_file::attempt::busy);
    EXPECT_EQ(platform::instance_lock::try_acquire(path), nullptr);
    held->unlock();
  }
  EXPECT_TRUE(held->still_named(path));
  other.reset();

  const std::filesystem::path named = folder.path() / u8"存储.json.lock";
  std::error_code error;
  ASSERT_TRUE(std::filesystem::remove(named, error)) << error.message();
  // Where a deleted file keeps its name until its last handle closes, the
  // name gives nothing another holder could open meanwhile.
  if (!std::filesystem::exists(named)) {
    EXPECT_FALSE(held->still_named(path));
  }
#ifdef _WIN32
  held.reset();
#endif
  // Made again by someone else: the name now gives another file.
  std::ofstream(named) << "";
  if (held) {
    EXPECT_FALSE(held->still_named(path));
  }
  auto fresh = platform::lock_file::open(path);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->still_named(path));
}
