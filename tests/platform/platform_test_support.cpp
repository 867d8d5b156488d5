/*
 * Support code for the platform tests: temporary folders, environment variables and whole-file
 * reads and writes. The folder and environment objects change the system in their constructor and
 * undo it in their destructor, so a test that stops early at a failed assertion still cleans up.
 * Names come in as UTF-8 and go through u8string.
 */
#include "platform_test_support.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform_test_support {

namespace fs = std::filesystem;

// File-local helpers.

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}
#endif

std::optional<std::string> current_value(const std::string& name) {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(wide(name).c_str());
  if (value == nullptr) return std::nullopt;
  return utf8_of(fs::path(value));
#else
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied at once, since a later change of the environment may invalidate what getenv points at.
  return std::string(value);
#endif
}

void set_value(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // An empty value removes the variable.
  _wputenv_s(wide(name).c_str(), value ? wide(*value).c_str() : L"");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

long long process_id() {
#ifdef _WIN32
  return static_cast<long long>(GetCurrentProcessId());
#else
  return static_cast<long long>(getpid());
#endif
}

temp_folder::temp_folder(const std::string& name, bool unique) {
  static std::atomic<int> counter{0};
  std::string leaf = name;
  if (unique) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Process id, clock and counter are added in turn, as in name-4711-98765-0. The id separates
    // test programs running side by side, the counter two folders made within one clock tick.
    for (const long long part :
         {process_id(), static_cast<long long>(stamp), static_cast<long long>(counter++)}) {
      leaf += '-';
      leaf += std::to_string(part);
    }
  }
  m_path = fs::temp_directory_path() / fs::path(std::u8string(leaf.begin(), leaf.end()));
  if (!unique) {
    std::error_code error;
    fs::remove_all(m_path, error);
  }
  // Unlike the clearing above, this throws on failure, so no test starts without its folder.
  fs::create_directories(m_path);
}

temp_folder::~temp_folder() {
  // With an error code remove_all does not throw on a file system error, which a destructor must
  // not let out; a folder that cannot be removed just stays.
  std::error_code error;
  fs::remove_all(m_path, error);
}

std::string temp_folder::file(const std::string& name) const {
  return utf8_of(m_path / fs::path(std::u8string(name.begin(), name.end())));
}

scoped_environment::scoped_environment(const std::string& name,
                                       const std::optional<std::string>& value)
    : m_name(name), m_old(current_value(name)) {
  // The old value was read in the initialiser list, before this line replaces it.
  set_value(name, value);
}

scoped_environment::~scoped_environment() { set_value(m_name, m_old); }

bool under_wine() {
#ifdef _WIN32
  // Only wine's ntdll exports this function.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string read_all(const fs::path& path) {
  // Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as empty text,
  // not as an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_all(const fs::path& path, const std::string& content) {
  // The stream is a temporary, closed at the end of this statement, so the content can be read
  // back as soon as the function returns.
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace platform_test_support
