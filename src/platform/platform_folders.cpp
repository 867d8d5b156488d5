/*
 * Finds per-user, temporary and program folders and converts text between UTF-8 and the system's
 * wide form. The folder functions ask the environment or the system first; apart from
 * local_app_data_dir, which may return nothing, they end in a fixed or current folder, so their
 * callers get a path even when the lookup fails. Variables pass through environment_value, which
 * trims them and treats blank ones as unset. No state is kept between calls, and the folders
 * returned are not checked for existence.
 */
#include "platform/platform_folders.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
// windows.h first: shlobj needs its types.
#include <shlobj.h>
#endif

namespace platform {

namespace fs = std::filesystem;

namespace platform_folders {

// The raw value as the system holds it; nullopt when the variable is not set.
std::optional<std::string> raw_environment_value(const char* name) {
#ifdef _WIN32
  // The narrow API sees the ANSI code page only; names and values may be Chinese.
  const wchar_t* raw = _wgetenv(wide_of(name).c_str());
  if (raw == nullptr) {
    return std::nullopt;
  }
  // The runtime owns the string behind raw; the conversion makes a copy the caller can keep.
  return utf8_of(raw);
#else
  const char* raw = std::getenv(name);
  if (raw == nullptr) {
    return std::nullopt;
  }
  return std::string(raw);
#endif
}

// Only ASCII white space, whatever the locale. The bytes of a multi-byte UTF-8 character are all
// 0x80 or above, so trimming cannot cut into one.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Text of blanks alone gives an empty string: begin reaches end, and the second loop then stops at
// once.
std::string trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// u8string yields UTF-8 on every platform, where string() on Windows would use the ANSI code page.
// Its char8_t elements are copied one by one because std::string cannot take them directly.
std::string utf8_of_path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Roots keep their separator: "/" is protected by the size test and "C:\" by the drive test, since
// "C:" alone would mean the current folder of that drive. "/tmp//" becomes "/tmp".
std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') &&
         !(path.size() == 3 && path[1] == ':')) {
    path.pop_back();
  }
  return path;
}

std::string current_dir() {
  // With an error code the lookup does not throw when the current folder is gone; "." stands in
  // for it.
  std::error_code error;
  const fs::path here = fs::current_path(error);
  return error ? std::string(".") : utf8_of_path(here);
}

}  // namespace platform_folders

std::wstring wide_of(const std::string& utf8) {
#ifdef _WIN32
  // A length of 0 is an error for the conversion call, so empty text returns early. Otherwise the
  // first call measures and the second fills; the explicit length means no terminator is counted.
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  }
  return wide;
#else
  // wchar_t holds whole code points here; invalid bytes become U+FFFD.
  std::wstring wide;
  wide.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t code = lead;
    // The lead byte tells how many bytes follow and gives the top bits; each following byte adds 6
    // more. E4 B8 AD starts with 4, then becomes 0x138 and finally 0x4E2D.
    if ((lead & 0xe0) == 0xc0) {
      extra = 1;
      code = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
      extra = 2;
      code = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
      extra = 3;
      code = lead & 0x07;
    }
    // A stray following byte (0x80 to 0xBF) or a lead of 0xF8 and above has extra at 0 and fails
    // here. The next line rejects a sequence cut off by the end of the text before the loop can
    // read past it.
    bool valid = lead < 0x80 || extra > 0;
    valid = valid && i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xc0) == 0x80;
      code = (code << 6) | (next & 0x3f);
    }
    if (!valid) {
      wide += static_cast<wchar_t>(0xfffd);
      // Only one byte is skipped, so a good character right after a broken sequence survives: E4
      // 41 gives U+FFFD and then "A".
      ++i;
      continue;
    }
    wide += static_cast<wchar_t>(code);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return wide;
#endif
}

std::string utf8_of(const std::wstring& wide) {
#ifdef _WIN32
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
  }
  return out;
#else
  std::string out;
  out.reserve(wide.size());
  for (const wchar_t c : wide) {
    const auto code = static_cast<char32_t>(c);
    // The size of the code point picks 1 to 4 bytes, the reverse of the decoding in wide_of:
    // 0x4E2D falls in the three-byte range and gives E4 B8 AD.
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }
  return out;
#endif
}

std::string system_error_text(unsigned long code) {
#ifdef _WIN32
  wchar_t* text = nullptr;
  // With the allocate flag the system makes the buffer and stores its address in text, hence the
  // cast of a pointer to a pointer. Inserts are ignored because there are no arguments to fill
  // placeholders such as %1.
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = size > 0 && text != nullptr ? std::wstring(text, size) : std::wstring();
  // The message was copied above, so the system's buffer can go; after a failure text is still
  // null, which LocalFree accepts.
  LocalFree(text);
  std::string out = utf8_of(message);
#else
  std::string out = std::strerror(static_cast<int>(code));
#endif
  // Windows ends its messages with a line break. If nothing is left after trimming, the code
  // itself is shown, for example "error 5".
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) {
    out.pop_back();
  }
  return out.empty() ? "error " + std::to_string(code) : out;
}

// A variable that is set but blank gives nullopt too, so callers such as home_dir go on to their
// fallback instead of using an empty path.
std::optional<std::string> environment_value(const char* name) {
  const std::optional<std::string> raw = platform_folders::raw_environment_value(name);
  if (!raw) {
    return std::nullopt;
  }
  std::string value = platform_folders::trimmed(*raw);
  if (value.empty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> local_app_data_dir() { return environment_value("LOCALAPPDATA"); }

std::string home_dir() {
#ifdef _WIN32
  if (auto profile = environment_value("USERPROFILE")) {
    return platform_folders::without_trailing_separator(*profile);
  }
  PWSTR known = nullptr;
  std::string found;
  if (SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &known) == S_OK) {
    found = utf8_of(known);
  }
  // Freed whether or not the call succeeded; found already holds its own copy.
  CoTaskMemFree(known);
  return found.empty() ? platform_folders::current_dir() : found;
#else
  if (auto home = environment_value("HOME")) {
    return platform_folders::without_trailing_separator(*home);
  }
  return "/";
#endif
}

std::string temp_dir() {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH + 2];
  const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
  // On success the length leaves out the terminator, so at most MAX_PATH + 1 fits this buffer. A
  // larger result is the size that would be needed, and the buffer then holds no usable path.
  if (length > 0 && length <= MAX_PATH + 1) {
    return platform_folders::without_trailing_separator(utf8_of(std::wstring(buffer, length)));
  }
  return platform_folders::current_dir();
#else
  if (auto value = environment_value("TMPDIR")) {
    return platform_folders::without_trailing_separator(*value);
  }
  return "/tmp";
#endif
}

std::string executable_dir() {
  // Each branch works before (and without) any application object.
#if defined(_WIN32)
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      break;
    }
    // A path that does not fit is cut and the returned length equals the buffer size, so only a
    // smaller length proves the path whole. Otherwise the buffer doubles, from 260 to 520 and so
    // on, and the call is repeated.
    if (length < buffer.size()) {
      buffer.resize(length);
      return platform_folders::utf8_of_path(fs::path(buffer).parent_path());
    }
    buffer.resize(buffer.size() * 2);
  }
#elif defined(__linux__)
  std::error_code error;
  // On Linux this link points to the running program's file; a failed read sets error instead of
  // throwing and leads to the current folder.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error && !self.empty()) {
    return platform_folders::utf8_of_path(self.parent_path());
  }
#endif
  return platform_folders::current_dir();
}

}  // namespace platform
