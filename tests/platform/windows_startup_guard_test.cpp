/*
 * Tests a startup check that turns facts about the machine into at most one issue with a code, and
 * what is then done with that issue. Several tests take passing facts from inputs_for, spoil one
 * or two and compare the code and details that come back. Others build an issue from a load
 * failure, then write it to a log whose folder is steered through environment variables and read
 * the JSON lines back. The tests for Windows alone also query the real version and loader, and
 * swap the message box for a collector.
 */
#include "platform/windows_startup_guard.h"

#include "platform/child_process_guard.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace windows_startup_guard;
namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
using 临时环境变量 = platform_test_support::scoped_environment;

#ifdef _WIN32
constexpr const char* kHomeVariable = "USERPROFILE";
constexpr const char* kTempVariable = "TMP";
#else
constexpr const char* kHomeVariable = "HOME";
constexpr const char* kTempVariable = "TMPDIR";
#endif

// A loader reports failure by throwing, so an empty one stands for a component that loaded.
void loads_fine(const std::string&) {}

DetectionInputs inputs_for(WindowsVersion version) {
  DetectionInputs inputs;
  inputs.version = version;
  inputs.process_bits = 64;
  inputs.system_dll_loader = loads_fine;
  // The package folder is checked on its own test.
  inputs.check_packaged_runtime = false;
  return inputs;
}

// One element per log record, without the newline; a file that cannot be opened gives an empty
// list.
std::vector<std::string> read_lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(启动检查, 版本门槛) {
  struct Case {
    WindowsVersion version;
    std::optional<std::string> code;
  };
  // Build 17763 is the lowest accepted under 10.0. Version 11.0 passes even with build 1, so a
  // higher major number outweighs the build.
  const Case cases[] = {
      {{10, 0, 17763}, std::nullopt},
      {{10, 0, 17762}, "VQ-START-1002"},
      {{6, 3, 9600}, "VQ-START-1002"},
      {{11, 0, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto issue = detect_windows_startup_issue(inputs_for(c.version));
    EXPECT_EQ(issue ? std::optional(issue->code) : std::nullopt, c.code)
        << c.version.display_text();
  }
  const auto old = detect_windows_startup_issue(inputs_for({10, 0, 17762}));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->details["windows_build"], 17762);
  EXPECT_NE(old->message.find("检测到 Windows 10.0（内部版本 17762）。"), std::string::npos);
  EXPECT_EQ(old->message.rfind("VelquaAI数字分析系统 暂时无法在这台电脑上启动。", 0), 0u);
}

TEST(启动检查, 位宽先于版本且无输入时在本机不报问题) {
  // Version 6.1 would give 1002 by itself, so the 1001 below shows that the width is judged first.
  DetectionInputs inputs = inputs_for({6, 1, 7601});
  inputs.process_bits = 32;
  const auto issue = detect_windows_startup_issue(inputs);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->code, "VQ-START-1001");
  EXPECT_EQ(issue->details["process_bits"], 32);
#ifndef _WIN32
  // Off Windows nothing is checked unless the facts are given.
  EXPECT_FALSE(detect_windows_startup_issue());
#endif
}

TEST(启动检查, 系统组件无法加载) {
  DetectionInputs inputs = inputs_for({10, 0, 19045});
  // Plays a failed load and also checks which component is asked for.
  inputs.system_dll_loader = [](const std::string& name) {
    EXPECT_EQ(name, "icuuc.dll");
    throw std::system_error(126, std::system_category(), "找不到指定的模块");
  };
  const auto issue = detect_windows_startup_issue(inputs);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->code, "VQ-START-1003");
  EXPECT_EQ(issue->details["missing_system_component"], "icuuc.dll");
  EXPECT_NE(issue->details["loader_error"].get<std::string>().find("找不到指定的模块"),
            std::string::npos);
}

TEST(启动检查, 安装文件缺失只报缺的那些) {
  const platform_test_support::temp_folder dir("startup-guard-bundle");
  const fs::path& root = dir.path();
  // All required files but one are written, so the report must name that one and not the whole
  // list.
  for (const std::string& relative : REQUIRED_PACKAGED_QT_FILES()) {
    if (relative != "platforms/qwindows.dll") {
      fs::create_directories((root / relative).parent_path());
      std::ofstream(root / relative) << "x";
    }
  }
  DetectionInputs inputs = inputs_for({10, 0, 22631});
  inputs.bundle_root = root;
  inputs.check_packaged_runtime = true;
  const auto issue = detect_windows_startup_issue(inputs);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->code, "VQ-START-1004");
  EXPECT_EQ(issue->details["missing_packaged_files"],
            nlohmann::json::array({"platforms/qwindows.dll"}));
  inputs.check_packaged_runtime = false;
  EXPECT_FALSE(detect_windows_startup_issue(inputs));
  // With no folder at all, every required file is reported, in the order of the required list.
  EXPECT_EQ(find_missing_packaged_qt_files(root / "nowhere"), REQUIRED_PACKAGED_QT_FILES());
}

TEST(启动检查, 加载失败的归类) {
  struct Case {
    const char* type;
    const char* message;
    const char* code;
  };
  // The second message varies the case and the third has no "load failed" in it, yet both give
  // 1005; the last has no sign of a library and falls to the general 1099.
  const Case cases[] = {
      {"ImportError", "DLL load failed while importing QtWidgets", "VQ-START-1005"},
      {"std::runtime_error", "dll LOAD Failed: 找不到模块", "VQ-START-1005"},
      {"std::runtime_error", "cannot open Qt6Gui.dll", "VQ-START-1005"},
      {"AttributeError", "module has no attribute 'MainWindow'", "VQ-START-1099"},
  };
  for (const Case& c : cases) {
    const StartupIssue issue = issue_from_startup_exception(c.type, c.message);
    EXPECT_EQ(issue.code, c.code) << c.message;
    EXPECT_EQ(issue.details["exception_type"], c.type);
    EXPECT_EQ(issue.details["exception_message"], c.message);
  }
  const StartupIssue from_error = issue_from_startup_exception(std::runtime_error("boom"));
  EXPECT_EQ(from_error.details["exception_type"], "std::runtime_error");
  // The tail is 28 bytes in UTF-8: five full-width characters at 3 bytes each make 15, and the
  // code adds 13.
  EXPECT_EQ(box_text(from_error).substr(box_text(from_error).size() - 28),
            "错误编号：VQ-START-1099");
  EXPECT_EQ(box_title(), "VelquaAI数字分析系统 - 启动检查");
}

TEST(启动检查, 诊断记录追加到临时目录且隐去用户目录) {
  const platform_test_support::temp_folder dir("startup-guard-log");
  const std::string folder = platform_test_support::utf8_of(dir.path());
  const std::string home = folder + "/home/张三";
  const std::string local = home + "/AppData/Local";
  临时环境变量 home_var(kHomeVariable, home);
  // Without a local data folder the log falls back to the temp folder. local_set below is
  // destroyed before this object, so the variable goes first back to unset and then to its value
  // from before the test.
  临时环境变量 local_var("LOCALAPPDATA", std::nullopt);
  临时环境变量 temp_var(kTempVariable, folder);

  // The home path stands inside the message, not at its start, so the replacement has to search
  // the text.
  StartupIssue issue = issue_from_startup_exception("OSError", "cannot read " + home + "/x.dll");
  issue.details["count"] = 3;
  const auto first = write_startup_log(issue);
  const auto second = write_startup_log(issue);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, dir.path() / "VelquaAI" / "logs" / "startup_error.log");
  EXPECT_EQ(second, first);
  const std::vector<std::string> lines = read_lines(*first);
  ASSERT_EQ(lines.size(), 2u);
  const nlohmann::json record = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(record["error_code"], "VQ-START-1099");
  // The placeholder is the same on all platforms, though the home is read from HOME outside
  // Windows.
  EXPECT_EQ(record["details"]["exception_message"], "cannot read %USERPROFILE%/x.dll");
  EXPECT_EQ(record["details"]["count"], 3);
#ifdef _WIN32
  EXPECT_EQ(record["windows_version"], read_windows_version()->display_text());
#else
  EXPECT_EQ(record["windows_version"], "unknown");
#endif
  EXPECT_EQ(record["process_bits"], 64);
  for (const char* key : {"frozen", "machine", "runtime_version", "time"}) {
    EXPECT_TRUE(record.contains(key)) << key;
  }
  // Keys are written sorted and Chinese text is kept as it is.
  EXPECT_LT(lines[0].find("\"details\""), lines[0].find("\"error_code\""));
  EXPECT_EQ(lines[0].find("\\u"), std::string::npos);

  // A local data folder inside home reads as a home-relative path.
  临时环境变量 local_set("LOCALAPPDATA", local);
  StartupIssue inside = issue_from_startup_exception("OSError", local + "/VelquaAI");
  const auto path = write_startup_log(inside);
  ASSERT_TRUE(path);
  // Going through u8string makes the bytes read as UTF-8; a plain narrow string would be taken in
  // the system code page on Windows, which may not hold the name.
  EXPECT_EQ(*path, fs::path(std::u8string(local.begin(), local.end())) / "VelquaAI" / "logs" /
                       "startup_error.log");
  // at(0) throws on an empty log, which fails the test instead of reading past the end.
  const nlohmann::json written = nlohmann::json::parse(read_lines(*path).at(0));
  EXPECT_EQ(written["details"]["exception_message"], "%USERPROFILE%/AppData/Local/VelquaAI");
}

TEST(启动检查, 写不了的记录不算失败也不写) {
  const platform_test_support::temp_folder dir("startup-guard-blocked");
  // A plain file where a folder is needed stops the log's parent from being created, even for a
  // user whom permissions would not stop.
  const fs::path blocker = dir.path() / "file";
  std::ofstream(blocker) << "x";
  const StartupIssue issue = issue_from_startup_exception("E", "m");
  EXPECT_FALSE(write_startup_log(issue, blocker / "logs" / "startup_error.log"));
}

#ifdef _WIN32

TEST(启动检查, 系统版本来自RtlGetVersion且可注入) {
  // RtlGetVersion answers the true version, whatever compatibility the
  // program claims; a fresh wine prefix says Windows 7 SP1 (6.1.7601).
  const std::optional<WindowsVersion> version = read_windows_version();
  ASSERT_TRUE(version);
  EXPECT_GE(version->major, 6);
  EXPECT_GT(version->build, 0);
  // The version is left unset, so detection reads it from the running system.
  DetectionInputs inputs;
  inputs.system_dll_loader = loads_fine;
  inputs.check_packaged_runtime = false;
  const auto found = detect_windows_startup_issue(inputs);
  if (!is_supported_windows_version(*version)) {
    ASSERT_TRUE(found);
    EXPECT_EQ(found->code, "VQ-START-1002");
    EXPECT_EQ(found->details["windows_build"], version->build);
  } else {
    EXPECT_FALSE(found);
  }
  // A new enough version injected: the 64-bit test process passes the width check.
  inputs.version = WindowsVersion{10, 0, 19045};
  EXPECT_FALSE(detect_windows_startup_issue(inputs));
}

TEST(启动检查, 系统库只从系统目录加载) {
  EXPECT_NO_THROW(load_from_system_folder("user32.dll"));
  // A copy of a system library beside the program is not taken for it.
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::string exe = platform::current_executable_path();
  const fs::path beside =
      fs::path(std::u8string(exe.begin(), exe.end())).parent_path() / "velqua_only_beside.dll";
  // The copy is a valid library under a name the system folder is expected to lack, so only the
  // search location can make the load fail. Overwriting allows for a copy left by an interrupted
  // run.
  fs::copy_file(fs::path(system) / "version.dll", beside, fs::copy_options::overwrite_existing);
  try {
    load_from_system_folder("velqua_only_beside.dll");
    ADD_FAILURE() << "loaded from the program's folder";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ERROR_MOD_NOT_FOUND);
  }
  std::error_code ignored;
  fs::remove(beside, ignored);
}

TEST(启动检查, 原生提示框经由可替换的呈现者) {
  const platform_test_support::temp_folder dir("startup-guard-box");
  临时环境变量 local("LOCALAPPDATA", platform_test_support::utf8_of(dir.path()));
  const auto issue = detect_windows_startup_issue(inputs_for({6, 1, 7601}));
  ASSERT_TRUE(issue);
  std::vector<NativeBox> shown;
  // The collector replaces the real box, which is modal and would hold the test until someone
  // closed it.
  const auto log =
      present_startup_issue(*issue, [&](const NativeBox& box) { shown.push_back(box); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, L"VelquaAI数字分析系统 - 启动检查");
  EXPECT_EQ(shown[0].text.rfind(L"VelquaAI数字分析系统 暂时无法在这台电脑上启动。", 0), 0u);
  const std::wstring tail = L"\n\n错误编号：VQ-START-1002";
  // Guards the subtraction below, which would wrap around if the text were shorter than the tail.
  ASSERT_GT(shown[0].text.size(), tail.size());
  EXPECT_EQ(shown[0].text.substr(shown[0].text.size() - tail.size()), tail);
  EXPECT_EQ(shown[0].style, static_cast<unsigned>(MB_OK | MB_ICONERROR | MB_SYSTEMMODAL |
                                                  MB_SETFOREGROUND | MB_TOPMOST));
  ASSERT_TRUE(log);
  EXPECT_EQ(*log, dir.path() / "VelquaAI" / "logs" / "startup_error.log");
  EXPECT_EQ(read_lines(*log).size(), 1u);
}

#endif

}  // namespace
