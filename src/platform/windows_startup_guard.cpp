/*
 * Decides whether the program can start on this machine and reports the problem if it cannot.
 * detect_windows_startup_issue runs its checks in a fixed order and returns the first failure,
 * while exceptions come in through issue_from_startup_exception. Both routes meet in make_issue,
 * which ties an error code to its user message and details. present_startup_issue then appends a
 * JSON record to the log and shows the message with its code. The functions that write the log
 * report failure by an empty path, so a log that cannot be written does not keep the message from
 * the user.
 */
#include "platform/windows_startup_guard.h"

#include "build_config.h"
#include "platform/platform_folders.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>
#include <typeinfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#endif
#ifdef __GNUC__
#include <cxxabi.h>
#endif

namespace windows_startup_guard {

namespace {

namespace fs = std::filesystem;

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// An environment variable as a path; empty counts as unset.
std::optional<fs::path> environment_path(const char* name) {
  const std::optional<std::string> value = platform::environment_value(name);
  if (!value) {
    return std::nullopt;
  }
  // The char8_t string makes the path read the bytes as UTF-8; a plain std::string would be taken
  // in the ANSI code page on Windows.
  return fs::path(std::u8string(value->begin(), value->end()));
}

std::optional<fs::path> home_folder() {
#ifdef _WIN32
  return environment_path("USERPROFILE");
#else
  return environment_path("HOME");
#endif
}

// Puts a line break between pieces, so an empty piece makes a blank line: "a", "", "b" becomes
// "a\n\nb". Empty pieces at the very start add nothing, because the break depends on earlier
// output.
std::string joined(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    if (!out.empty()) {
      out += '\n';
    }
    out += line;
  }
  return out;
}

std::string headline(std::string_view text) {
  return std::string(APP_DISPLAY_NAME) + " " + std::string(text);
}

std::string required_line() {
  return "本软件需要 " + std::string(MIN_WINDOWS_LABEL) + " 或更高版本，或者 Windows 11。";
}

// Picks the user message by code; details go only into the issue's data. The version is used by
// VQ-START-1002 alone, and a code without its own branch, such as VQ-START-1099, gets the general
// text at the end.
StartupIssue make_issue(std::string code, nlohmann::json details,
                        const std::optional<WindowsVersion>& version = std::nullopt) {
  StartupIssue issue;
  issue.details = std::move(details);
  // This view points into code, so code may be moved from only after the last comparison.
  const std::string_view c = code;
  if (c == "VQ-START-1001") {
    issue.message =
        joined({headline("暂时无法在这台电脑上启动。"), "", "检测到当前系统不是 64 位 Windows。",
                required_line(), "", "请升级到受支持的 64 位 Windows 后重新安装。",
                "如需客服协助，请发送 winver 截图和本错误编号。"});
  } else if (c == "VQ-START-1002") {
    const std::string seen =
        "检测到 Windows " + (version ? version->display_text() : std::string()) + "。";
    issue.message = joined({headline("暂时无法在这台电脑上启动。"), "", seen, required_line(), "",
                            "请先通过 Windows 更新升级系统，再重新安装最新版。",
                            "如需客服协助，请发送 winver 截图和本错误编号。"});
  } else if (c == "VQ-START-1003") {
    issue.message =
        joined({headline("暂时无法启动。"), "", "当前 Windows 缺少图形界面所需的系统组件。",
                "请先完成 Windows 更新并重启电脑，然后重新打开软件。", "",
                "如果仍然失败，请把 winver 截图和本错误编号发给客服。"});
  } else if (c == "VQ-START-1004") {
    issue.message = joined({headline("的安装文件不完整，暂时无法启动。"), "",
                            "文件可能在下载、安装或安全软件检查时被移除。",
                            "请卸载当前版本，从Velqua AI 官网重新下载最新版并安装。", "",
                            "如果仍然失败，请把本错误编号发给客服。"});
  } else if (c == "VQ-START-1005") {
    issue.message = joined({headline("的图形界面组件没有成功加载。"), "",
                            "请先重启电脑；如果仍然失败，请从Velqua AI 官网重新下载安装最新版。",
                            "启动诊断记录已经自动保存，客服可据此继续排查。", "",
                            "请同时发送 winver 截图和本错误编号。"});
  } else {
    issue.message = joined({headline("在启动时遇到问题，暂时无法打开。"), "",
                            "请先重启电脑；如果仍然失败，请从Velqua AI 官网重新下载安装最新版。",
                            "启动诊断记录已经自动保存，请把本错误编号发给客服。"});
  }
  issue.code = std::move(code);
  return issue;
}

void replace_all(std::string& text, const std::string& from, std::string_view to) {
  // An empty search text matches everywhere, so the loop below would insert without end.
  if (from.empty()) {
    return;
  }
  // Each search resumes behind the inserted text, so a replacement that contains the search text
  // is not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The user's folders never reach the log: home first, so a local data folder
// inside it reads "%USERPROFILE%\…".
nlohmann::json redacted(const nlohmann::json& details) {
  const std::optional<fs::path> home = home_folder();
  const std::optional<fs::path> local = environment_path("LOCALAPPDATA");
  // Works on a copy; the caller's issue keeps its details as they were.
  nlohmann::json out = details;
  for (auto& [key, value] : out.items()) {
    // Only top-level strings are searched. Numbers and the list of missing files, which holds
    // paths relative to the program folder, pass through unchanged.
    if (!value.is_string()) {
      continue;
    }
    std::string text = value.get<std::string>();
    if (home) {
      replace_all(text, utf8_of(*home), "%USERPROFILE%");
    }
    if (local) {
      replace_all(text, utf8_of(*local), "%LOCALAPPDATA%");
    }
    value = text;
  }
  return out;
}

std::string local_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // The date, time and a numeric offset take 24 characters, so the buffer has room to spare.
  std::array<char, 40> buffer{};
  std::strftime(buffer.data(), buffer.size(), "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string text = buffer.data();
  // ISO 8601 writes the offset as +08:00.
  if (text.size() >= 5 && (text[text.size() - 5] == '+' || text[text.size() - 5] == '-')) {
    text.insert(text.size() - 2, ":");
  }
  return text;
}

std::string machine_name() {
#ifdef _WIN32
  if (const auto arch = environment_path("PROCESSOR_ARCHITECTURE")) {
    return utf8_of(*arch);
  }
  return "unknown";
#else
  utsname names{};
  return uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
#endif
}

// Fixed at build time: this names the compiler, not a library found on the user's machine. Clang
// is tested before GCC because it defines __GNUC__ as well.
std::string runtime_version() {
#if defined(_MSC_FULL_VER)
  return "MSVC " + std::to_string(_MSC_FULL_VER);
#elif defined(__clang__)
  return "clang " __clang_version__;
#elif defined(__GNUC__)
  return "GCC " __VERSION__;
#else
  return "unknown";
#endif
}

std::optional<fs::path> executable_folder() {
#ifdef _WIN32
  std::wstring buffer(32768, L'\0');
  const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A path that does not fit is cut and the buffer size is returned, so a size that reaches the
  // buffer's length counts as failure.
  if (size == 0 || size >= buffer.size()) {
    return std::nullopt;
  }
  buffer.resize(size);
  return fs::path(buffer).parent_path();
#else
  std::error_code error;
  // On Linux this link names the running binary, whatever the working folder or the way it was
  // started.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::nullopt;
  }
  return self.parent_path();
#endif
}

}  // namespace

void load_from_system_folder(const std::string& name) {
#ifdef _WIN32
  const std::wstring wide = fs::path(std::u8string(name.begin(), name.end())).wstring();
  // The flag limits the search to the system folder, so a copy lying beside the program does not
  // satisfy the check.
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "LoadLibraryExW");
  }
  // Loading was the whole test, so the reference is given back at once.
  FreeLibrary(module);
#else
  (void)name;
  // Detection off Windows with a supplied version but no loader of its own therefore ends in
  // VQ-START-1003, provided the earlier checks pass.
  throw std::system_error(std::make_error_code(std::errc::function_not_supported),
                          "no Windows system loader");
#endif
}

std::string WindowsVersion::display_text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "（内部版本 " +
         std::to_string(build) + "）";
}

const std::vector<std::string>& REQUIRED_PACKAGED_QT_FILES() {
  static const std::vector<std::string> files = {"styles/qwindowsvistastyle.dll", "Qt6Core.dll",
                                                 "Qt6Gui.dll", "Qt6Widgets.dll",
                                                 "platforms/qwindows.dll"};
  return files;
}

std::optional<WindowsVersion> read_windows_version() {
#ifdef _WIN32
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  // ntdll is mapped into every Windows process, so a plain handle lookup is enough and nothing has
  // to be released.
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    auto query = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // Zero is the success status of this call; any other result falls through to GetVersionExW.
    if (query != nullptr && query(&info) == 0) {
      return WindowsVersion{static_cast<int>(info.dwMajorVersion),
                            static_cast<int>(info.dwMinorVersion),
                            static_cast<int>(info.dwBuildNumber)};
    }
  }
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // Only where RtlGetVersion is missing; this one may answer a compatibility version.
  if (GetVersionExW(&info)) {
    return WindowsVersion{static_cast<int>(info.dwMajorVersion),
                          static_cast<int>(info.dwMinorVersion),
                          static_cast<int>(info.dwBuildNumber)};
  }
  return std::nullopt;
#else
  return std::nullopt;
#endif
}

bool is_supported_windows_version(const WindowsVersion& version) {
  // Windows 11 still reports major version 10, so it passes by its higher build number. 6.1 fails
  // whatever its build, and a major version above 10 passes without a look at the build.
  return version.major > 10 || (version.major == 10 && version.build >= MIN_WINDOWS_BUILD);
}

std::vector<std::string> find_missing_packaged_qt_files(const fs::path& bundle_root) {
  std::vector<std::string> missing;
  for (const std::string& relative : REQUIRED_PACKAGED_QT_FILES()) {
    std::error_code error;
    // With the error_code overload, a path that cannot be examined counts as missing instead of
    // throwing.
    if (!fs::is_regular_file(
            bundle_root / fs::path(std::u8string(relative.begin(), relative.end())), error)) {
      missing.push_back(relative);
    }
  }
  return missing;
}

// Runs from the most basic condition to the most specific: process width, Windows version, system
// component, packaged files. The inputs can replace what would be read from the machine, so each
// check can be driven with chosen values.
std::optional<StartupIssue> detect_windows_startup_issue(const DetectionInputs& inputs) {
#ifndef _WIN32
  // Off Windows the checks run only when the caller supplies a version; an ordinary start there
  // reports no issue.
  if (!inputs.version) {
    return std::nullopt;
  }
#endif
  // Pointers of 8 bytes give 64; a 32-bit build gives 32 and stops with VQ-START-1001.
  const int bits = inputs.process_bits.value_or(static_cast<int>(sizeof(void*) * 8));
  if (bits != 64) {
    return make_issue("VQ-START-1001", {{"process_bits", bits}});
  }
  const std::optional<WindowsVersion> version =
      inputs.version ? inputs.version : read_windows_version();
  // A version that could not be read is not treated as an issue, and the remaining checks go on.
  if (version && !is_supported_windows_version(*version)) {
    return make_issue("VQ-START-1002",
                      {{"windows_major", version->major},
                       {"windows_minor", version->minor},
                       {"windows_build", version->build}},
                      version);
  }
  // Either loader signals failure by throwing, and the exception's text is kept in the details for
  // the log.
  try {
    if (inputs.system_dll_loader) {
      inputs.system_dll_loader("icuuc.dll");
    } else {
      load_from_system_folder("icuuc.dll");
    }
  } catch (const std::exception& error) {
    return make_issue("VQ-START-1003",
                      {{"missing_system_component", "icuuc.dll"}, {"loader_error", error.what()}});
  }
  std::optional<fs::path> root = inputs.bundle_root;
  // A supplied root wins, and a packaged build falls back to its own folder. Otherwise the root
  // stays empty and the file check is skipped.
  if (!root && VELQUA_PACKAGED_BUILD) {
    root = executable_folder();
  }
  if (inputs.check_packaged_runtime && root) {
    if (std::vector<std::string> missing = find_missing_packaged_qt_files(*root);
        !missing.empty()) {
      return make_issue("VQ-START-1004", {{"missing_packaged_files", missing}});
    }
  }
  return std::nullopt;
}

// Searches the type name and message together, with ASCII letters lowered. "Cannot load
// Qt6Gui.dll" contains "qt6" and gives VQ-START-1005, while "bad allocation" matches nothing and
// gives VQ-START-1099. The details keep the original spelling.
StartupIssue issue_from_startup_exception(std::string_view type_name, std::string_view message) {
  std::string text = std::string(type_name) + ": " + std::string(message);
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  const bool interface_library = text.find("qtwidgets") != std::string::npos ||
                                 text.find("qt6") != std::string::npos ||
                                 text.find("dll load failed") != std::string::npos ||
                                 text.find("dynamic link library") != std::string::npos;
  return make_issue(
      interface_library ? "VQ-START-1005" : "VQ-START-1099",
      {{"exception_type", std::string(type_name)}, {"exception_message", std::string(message)}});
}

StartupIssue issue_from_startup_exception(const std::exception& error) {
  // typeid on a reference to a polymorphic class yields the thrown object's actual type, not
  // std::exception.
  std::string name = typeid(error).name();
#ifdef __GNUC__
  int status = 0;
  // GCC and Clang return mangled names: "St13runtime_error" becomes "std::runtime_error". The
  // result is allocated with malloc, hence std::free, and if demangling fails the mangled name
  // stays.
  if (char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
    if (status == 0) {
      name = readable;
    }
    std::free(readable);
  }
#endif
  return issue_from_startup_exception(name, error.what());
}

std::optional<fs::path> default_startup_log_path() {
  std::optional<fs::path> base = environment_path("LOCALAPPDATA");
  // Without LOCALAPPDATA the log goes below the temporary folder; if that is unavailable too,
  // there is no path and nothing is logged.
  if (!base) {
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error || temp.empty()) {
      return std::nullopt;
    }
    base = temp;
  }
  return *base / "VelquaAI" / "logs" / "startup_error.log";
}

std::optional<fs::path> write_startup_log(const StartupIssue& issue,
                                          const std::optional<fs::path>& log_path) {
  const std::optional<fs::path> path = log_path ? log_path : default_startup_log_path();
  if (!path) {
    return std::nullopt;
  }
  const std::optional<WindowsVersion> version = read_windows_version();
  const nlohmann::json record = {
      {"details", redacted(issue.details)},
      {"error_code", issue.code},
      {"frozen", VELQUA_PACKAGED_BUILD != 0},
      {"machine", machine_name()},
      {"process_bits", static_cast<int>(sizeof(void*) * 8)},
      {"runtime_version", runtime_version()},
      {"time", local_time_text()},
      {"windows_version", version ? version->display_text() : std::string("unknown")}};
  std::error_code error;
  // Folders that already exist are no error here, so this runs before each write.
  fs::create_directories(path->parent_path(), error);
  if (error) {
    return std::nullopt;
  }
  // Append mode keeps the records of earlier failed starts, one JSON object per line.
  std::ofstream out(*path, std::ios::binary | std::ios::app);
  if (!out) {
    return std::nullopt;
  }
  // An indent of -1 keeps the record on one line. Exception text may not be valid UTF-8; the
  // replace handler substitutes the bad bytes where the default would throw.
  out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushing first makes a failed write, such as on a full disk, show in the stream's state before
  // success is reported.
  out.flush();
  if (!out) {
    return std::nullopt;
  }
  return path;
}

std::string box_text(const StartupIssue& issue) {
  return issue.message + "\n\n错误编号：" + issue.code;
}

bool packaged_build() { return VELQUA_PACKAGED_BUILD != 0; }

std::string box_title() { return std::string(APP_DISPLAY_NAME) + " - 启动检查"; }

NativeBox native_box(const StartupIssue& issue) {
  return {platform::wide_of(box_title()), platform::wide_of(box_text(issue)),
          MB_STYLE_ERROR_TOPMOST};
}

std::optional<fs::path> present_startup_issue(const StartupIssue& issue,
                                              const NativeBoxPresenter& presenter) {
  // Logged before the box opens, because MessageBoxW blocks until the user closes it; the record
  // exists even if the process is ended meanwhile.
  const std::optional<fs::path> written = write_startup_log(issue);
  // A supplied presenter replaces the system's own output entirely, on every platform.
  if (presenter) {
    presenter(native_box(issue));
    return written;
  }
#ifdef _WIN32
  const NativeBox box = native_box(issue);
  MessageBoxW(nullptr, box.text.c_str(), box.title.c_str(), box.style);
#else
  // No native box without the interface library here: standard error.
  std::fprintf(stderr, "%s\n%s\n", box_title().c_str(), box_text(issue).c_str());
#endif
  return written;
}

}  // namespace windows_startup_guard
