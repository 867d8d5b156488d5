#pragma once

// The check the packaged program runs before it loads its interface
// library: a 64-bit process on a supported Windows, the system ICU library
// and the package's own interface files. It uses only the C++ library and
// the operating system, never Qt, so that it works exactly where Qt fails.
// Off Windows it finds no issue unless a caller supplies the facts.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace windows_startup_guard {

inline constexpr std::string_view APP_DISPLAY_NAME = "VelquaAI数字分析系统";
inline constexpr int MIN_WINDOWS_BUILD = 17763;
inline constexpr std::string_view MIN_WINDOWS_LABEL = "64 位 Windows 10 1809（内部版本 17763）";

struct WindowsVersion {
  int major = 0;
  int minor = 0;
  int build = 0;

  // "10.0（内部版本 17763）"
  std::string display_text() const;
  bool operator==(const WindowsVersion&) const = default;
};

struct StartupIssue {
  std::string code;
  std::string message;
  // Diagnostic values; nlohmann::json keeps its keys sorted, as the log wants.
  nlohmann::json details = nlohmann::json::object();
};

// The package files the interface needs, relative to the package folder.
const std::vector<std::string>& REQUIRED_PACKAGED_QT_FILES();

// Loads a system library by name; throws std::system_error with the
// loader's text when it cannot.
using SystemDllLoader = std::function<void(const std::string& name)>;

struct DetectionInputs {
  std::optional<WindowsVersion> version;  // instead of the system's
  std::optional<int> process_bits;        // instead of the pointer width
  std::optional<std::filesystem::path> bundle_root;
  SystemDllLoader system_dll_loader;  // instead of the system-folder loader
  bool check_packaged_runtime = true;
};

std::optional<WindowsVersion> read_windows_version();
// Loads (and frees) a library from the system folder only, never from the
// program's folder or the search path; throws std::system_error with the
// loader's code when it cannot (always off Windows).
void load_from_system_folder(const std::string& name);
bool is_supported_windows_version(const WindowsVersion& version);
std::vector<std::string> find_missing_packaged_qt_files(const std::filesystem::path& bundle_root);
std::optional<StartupIssue> detect_windows_startup_issue(const DetectionInputs& inputs = {});

// A failure while loading the application, classified by its type name and message.
StartupIssue issue_from_startup_exception(std::string_view type_name, std::string_view message);
StartupIssue issue_from_startup_exception(const std::exception& error);

// Appends the issue's diagnostic line; no path: the per-user diagnostic log.
// Gives the path written, or no value when it could not be written.
std::optional<std::filesystem::path> write_startup_log(
    const StartupIssue& issue, const std::optional<std::filesystem::path>& log_path = std::nullopt);
// The per-user diagnostic log, or no value when no folder is known.
std::optional<std::filesystem::path> default_startup_log_path();
// What the native box shows: title, text (the system's wide text) and the
// MessageBoxW style.
struct NativeBox {
  std::wstring title;
  std::wstring text;
  unsigned style = 0;
};
// MB_OK | MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND | MB_TOPMOST: an
// error box above every window, even with no window of this program yet.
inline constexpr unsigned MB_STYLE_ERROR_TOPMOST = 0x0 | 0x10 | 0x1000 | 0x10000 | 0x40000;
// Shows the box instead of the system (tests).
using NativeBoxPresenter = std::function<void(const NativeBox& box)>;
NativeBox native_box(const StartupIssue& issue);

// Writes the line, then shows the issue in a native box (standard error
// where there is none, unless a presenter is given); gives the log path.
std::optional<std::filesystem::path> present_startup_issue(
    const StartupIssue& issue, const NativeBoxPresenter& presenter = {});

// Whether this is the packaged build (the guard runs only there).
bool packaged_build();

// The box text: the message, an empty line and the error number.
std::string box_text(const StartupIssue& issue);
std::string box_title();

}  // namespace windows_startup_guard
