#include "platform/instance_lock.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32

std::unique_ptr<instance_lock> instance_lock::try_acquire(const std::string& path) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), size);
  // No sharing: a second open fails while the first handle is alive.
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  return std::unique_ptr<instance_lock>(new instance_lock(reinterpret_cast<std::intptr_t>(handle)));
}

instance_lock::~instance_lock() { CloseHandle(reinterpret_cast<HANDLE>(m_handle)); }

#else

std::unique_ptr<instance_lock> instance_lock::try_acquire(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return nullptr;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  // Bound to this open file, not the process: a second try in the same
  // process is refused too.
  const int command = F_OFD_SETLK;
#else
  const int command = F_SETLK;
#endif
  if (::fcntl(fd, command, &lock) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<instance_lock>(new instance_lock(fd));
}

instance_lock::~instance_lock() { ::close(static_cast<int>(m_handle)); }

#endif

}  // namespace platform
