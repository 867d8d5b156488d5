#include "platform/windows_startup_guard.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace {

using namespace windows_startup_guard;
namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class 临时环境变量 {
 public:
  临时环境变量(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      m_old = old;
    }
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~临时环境变量() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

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
  DetectionInputs inputs = inputs_for({6, 1, 7601});
  inputs.process_bits = 32;
  const auto issue = detect_windows_startup_issue(inputs);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->code, "VQ-START-1001");
  EXPECT_EQ(issue->details["process_bits"], 32);
  EXPECT_FALSE(detect_windows_startup_issue());
}

TEST(启动检查, 系统组件无法加载) {
  DetectionInputs inputs = inputs_for({10, 0, 19045});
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
  QTemporaryDir dir;
  const fs::path root = dir.path().toStdString();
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
  EXPECT_EQ(find_missing_packaged_qt_files(root / "nowhere"), REQUIRED_PACKAGED_QT_FILES());
}

TEST(启动检查, 加载失败的归类) {
  struct Case {
    const char* type;
    const char* message;
    const char* code;
  };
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
  EXPECT_EQ(box_text(from_error).substr(box_text(from_error).size() - 28),
            "错误编号：VQ-START-1099");
  EXPECT_EQ(box_title(), "VelquaAI数字分析系统 - 启动检查");
}

TEST(启动检查, 诊断记录追加到临时目录且隐去用户目录) {
  QTemporaryDir dir;
  const std::string home = dir.path().toStdString() + "/home/张三";
  const std::string local = home + "/AppData/Local";
  临时环境变量 home_var("HOME", home);
  临时环境变量 local_var("LOCALAPPDATA", std::nullopt);
  临时环境变量 temp_var("TMPDIR", dir.path().toStdString());

  StartupIssue issue = issue_from_startup_exception("OSError", "cannot read " + home + "/x.dll");
  issue.details["count"] = 3;
  const auto first = write_startup_log(issue);
  const auto second = write_startup_log(issue);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, fs::path(dir.path().toStdString()) / "VelquaAI" / "logs" / "startup_error.log");
  EXPECT_EQ(second, first);
  const std::vector<std::string> lines = read_lines(*first);
  ASSERT_EQ(lines.size(), 2u);
  const nlohmann::json record = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(record["error_code"], "VQ-START-1099");
  EXPECT_EQ(record["details"]["exception_message"], "cannot read %USERPROFILE%/x.dll");
  EXPECT_EQ(record["details"]["count"], 3);
  EXPECT_EQ(record["windows_version"], "unknown");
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
  EXPECT_EQ(*path, fs::path(local) / "VelquaAI" / "logs" / "startup_error.log");
  const nlohmann::json written = nlohmann::json::parse(read_lines(*path).at(0));
  EXPECT_EQ(written["details"]["exception_message"], "%USERPROFILE%/AppData/Local/VelquaAI");
}

TEST(启动检查, 写不了的记录不算失败也不写) {
  QTemporaryDir dir;
  const fs::path blocker = fs::path(dir.path().toStdString()) / "file";
  std::ofstream(blocker) << "x";
  const StartupIssue issue = issue_from_startup_exception("E", "m");
  EXPECT_FALSE(write_startup_log(issue, blocker / "logs" / "startup_error.log"));
}

}  // namespace
