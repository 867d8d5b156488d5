/*
 * Checks the lookups of environment values and standard folders, and the conversion between UTF-8
 * and wide text that they share on Windows. Variables are changed through scoped objects, which
 * put the old value back at the end of their block, so the order of the tests does not matter.
 * Paths travel as UTF-8 strings and are turned into filesystem paths through u8string, whatever
 * the system's code page.
 */
#include "platform/platform_folders.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
// windows.h first: shlobj needs its types.
#include <shlobj.h>
#endif

namespace fs = std::filesystem;
using platform_test_support::scoped_environment;

TEST(PlatformFolders, EnvironmentValuesByTheirUnicodeNames) {
  // Names and values may be Chinese: read by their UTF-16 names on Windows.
  const scoped_environment chinese("Velqua数据平台测试变量", "  D:\\数据\\开奖.sqlite3 \t");
  // Blanks and tabs around the value are dropped; a value of nothing else counts as not set, as
  // the next check shows.
  EXPECT_EQ(platform::environment_value("Velqua数据平台测试变量"), "D:\\数据\\开奖.sqlite3");
  const scoped_environment blank("VELQUA_PLATFORM_BLANK", "   ");
  EXPECT_EQ(platform::environment_value("VELQUA_PLATFORM_BLANK"), std::nullopt);
  const scoped_environment unset("VELQUA_PLATFORM_UNSET", std::nullopt);
  EXPECT_EQ(platform::environment_value("VELQUA_PLATFORM_UNSET"), std::nullopt);
}

TEST(PlatformFolders, LocalAppDataIsTheVariable) {
  {
    const scoped_environment local("LOCALAPPDATA", " C:\\Users\\张三\\AppData\\Local ");
    EXPECT_EQ(platform::local_app_data_dir(), "C:\\Users\\张三\\AppData\\Local");
  }
  {
    const scoped_environment local("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(platform::local_app_data_dir(), std::nullopt);
  }
#ifdef _WIN32
  // As the system sets it up: the known local application data folder.
  PWSTR known = nullptr;
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known), S_OK);
  const std::string expected = platform::utf8_of(known);
  // The shell allocates this string and leaves it to the caller to free, so it is copied first.
  CoTaskMemFree(known);
  const std::optional<std::string> local = platform::local_app_data_dir();
  ASSERT_TRUE(local);
  // Compared as paths, so that the two kinds of slash count as the same separator on Windows.
  EXPECT_EQ(fs::path(std::u8string(local->begin(), local->end())),
            fs::path(std::u8string(expected.begin(), expected.end())));
#endif
}

TEST(PlatformFolders, HomeTempAndExecutableFolders) {
#ifdef _WIN32
  const char* home_variable = "USERPROFILE";
#else
  const char* home_variable = "HOME";
#endif
  {
    const scoped_environment home(home_variable, "/家/用户/");
    // The closing slash is cut, so that a caller can add a separator and a name.
    EXPECT_EQ(platform::home_dir(), "/家/用户");
  }
  EXPECT_FALSE(platform::home_dir().empty());

  const std::string temp = platform::temp_dir();
  ASSERT_FALSE(temp.empty());
  EXPECT_NE(temp.back(), '/');
  EXPECT_NE(temp.back(), '\\');
  EXPECT_TRUE(fs::is_directory(fs::path(std::u8string(temp.begin(), temp.end()))));

  const std::string folder = platform::executable_dir();
  const fs::path exe_folder(std::u8string(folder.begin(), folder.end()));
  EXPECT_TRUE(fs::is_directory(exe_folder));
  bool holds_an_executable = false;
  // The folder is recognised by its content: an .exe file, or a name containing "test" where
  // programs have no extension.
  for (const auto& entry : fs::directory_iterator(exe_folder)) {
    holds_an_executable = holds_an_executable || entry.path().extension() == ".exe" ||
                          entry.path().filename().string().find("test") != std::string::npos;
  }
  EXPECT_TRUE(holds_an_executable);
}

TEST(PlatformFolders, WideTextRoundTrip) {
  // The last character lies outside the 16-bit range and takes a surrogate pair in UTF-16, two
  // wide units that must come back as one character.
  const std::string text = "开奖 01\tVelqua é 😀";
  EXPECT_EQ(platform::utf8_of(platform::wide_of(text)), text);
  EXPECT_EQ(platform::wide_of("号码"), L"号码");
  EXPECT_EQ(platform::wide_of(""), L"");
  EXPECT_EQ(platform::utf8_of(L""), "");
  // A broken byte is replaced, the rest kept.
  EXPECT_EQ(platform::wide_of("a\xff"
                              "b"),
            L"a\xfffd"
            L"b");
}
