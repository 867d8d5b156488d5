/*
 * Checks the last step of saving a file: a finished temporary is flushed, then moved onto the
 * target's name. Success must leave the new content and no temporary; failure must leave the old
 * content and give a reason. The Windows part provokes a failure with an open handle and then
 * repeats the same call without it.
 */
#include "platform/file_replace.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;
using platform_test_support::read_all;
using platform_test_support::write_all;

TEST(FileReplace, AFinishedTemporaryTakesTheTargetsPlace) {
  const platform_test_support::temp_folder folder("file-replace");
  // The u8 literals here and the plain strings given to folder.file() below name the same files,
  // since file() takes its argument as UTF-8.
  const fs::path target = folder.path() / u8"软件设置.json";
  const fs::path temporary = folder.path() / u8"软件设置.json.a1b2c3";
  write_all(target, "old");
  write_all(temporary, "new content");
  // Flushed before the move, so that the target's name does not come to stand for content that has
  // yet to reach the disk.
  ASSERT_TRUE(platform::flush_file_to_disk(folder.file("软件设置.json.a1b2c3")));
  std::string error;
  ASSERT_TRUE(platform::replace_file(folder.file("软件设置.json.a1b2c3"),
                                     folder.file("软件设置.json"), &error))
      << error;
  EXPECT_EQ(read_all(target), "new content");
  EXPECT_FALSE(fs::exists(temporary));

  // No target yet: the move still happens.
  write_all(temporary, "first");
  ASSERT_TRUE(platform::replace_file(folder.file("软件设置.json.a1b2c3"), folder.file("新.json")));
  EXPECT_EQ(read_all(folder.path() / u8"新.json"), "first");
}

TEST(FileReplace, AFailedReplaceLeavesTheTargetAndSaysWhy) {
  const platform_test_support::temp_folder folder("file-replace-fail");
  write_all(folder.path() / "target", "kept");
  std::string error;
  EXPECT_FALSE(platform::replace_file(folder.file("missing.tmp"), folder.file("target"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read_all(folder.path() / "target"), "kept");
  EXPECT_FALSE(platform::flush_file_to_disk(folder.file("missing.tmp")));
#ifdef _WIN32
  // A reader that does not share deletion holds the target: the replace
  // fails instead of leaving half a file.
  write_all(folder.path() / "next.tmp", "next");
  HANDLE reader =
      CreateFileW((folder.path() / "target").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(platform::replace_file(folder.file("next.tmp"), folder.file("target"), &error));
  CloseHandle(reader);
  EXPECT_EQ(read_all(folder.path() / "target"), "kept");
  // The same call works once the handle is closed, which also shows that the failed attempt left
  // next.tmp in place.
  EXPECT_TRUE(platform::replace_file(folder.file("next.tmp"), folder.file("target"), &error));
  EXPECT_EQ(read_all(folder.path() / "target"), "next");
#endif
}
