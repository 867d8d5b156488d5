#pragma once

#include <optional>
#include <string>

// Where the operating system keeps per-user and temporary data. Texts are
// UTF-8; on Windows they are read with the system's UTF-16 calls, so
// Chinese names and values survive whatever the ANSI code page is.
namespace platform {

// An environment variable with surrounding white space removed; empty counts as unset.
std::optional<std::string> environment_value(const char* name);

// The per-user local application data folder (%LOCALAPPDATA% on Windows).
// Elsewhere only the variable itself is honoured, so callers fall back to home.
std::optional<std::string> local_app_data_dir();

// The user's home folder: %USERPROFILE% on Windows (then the system's
// profile folder), $HOME elsewhere (then the root folder).
std::string home_dir();
// The folder for temporary files, without a trailing separator.
std::string temp_dir();

// The folder that holds the running executable; the current folder when the
// system cannot say.
std::string executable_dir();

// The system's message for an error code (GetLastError, an HRESULT; errno
// elsewhere), UTF-8, without a trailing line break; "error <code>" when the
// system has none.
std::string system_error_text(unsigned long code);

// UTF-8 and the system's wide text (UTF-16 on Windows).
std::wstring wide_of(const std::string& utf8);
std::string utf8_of(const std::wstring& wide);

}  // namespace platform
