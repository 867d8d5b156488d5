/*
 * Sets and reads the process's explicit taskbar id through the Windows shell, turning a refused
 * call into readable text and an absent id into an empty optional. Off Windows both functions do
 * nothing and report neither error nor id.
 */
#include "platform/taskbar_identity.h"

#include "platform/platform_folders.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
// windows.h first: shobjidl needs its types.
#include <shobjidl.h>
#endif

namespace platform {

#ifdef _WIN32

namespace taskbar_identity {

std::string error_text(HRESULT code) {
  // "0x", eight hex digits and the terminator take 11 of the 16 bytes.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(code));
  return system_error_text(static_cast<unsigned long>(code)) + " (" + hex + ")";
}

}  // namespace taskbar_identity

std::optional<std::string> set_taskbar_app_id(const std::string& id) {
  const HRESULT result = SetCurrentProcessExplicitAppUserModelID(wide_of(id).c_str());
  if (FAILED(result)) {
    return taskbar_identity::error_text(result);
  }
  return std::nullopt;
}

std::optional<std::string> taskbar_app_id() {
  PWSTR id = nullptr;
  if (FAILED(GetCurrentProcessExplicitAppUserModelID(&id)) || id == nullptr) {
    return std::nullopt;
  }
  std::string out = utf8_of(id);
  // The shell allocated the string for the caller, who must free it, here after the conversion has
  // read it.
  CoTaskMemFree(id);
  return out;
}

#else

std::optional<std::string> set_taskbar_app_id(const std::string&) { return std::nullopt; }
std::optional<std::string> taskbar_app_id() { return std::nullopt; }

#endif

}  // namespace platform
