#include "platform/instance_lock.h"

#include <cstdint>

#ifdef _WIN32
#include "platform/platform_folders.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32

std::unique_ptr<instance_lock> instance_lock::try_acquire(const std::string& path) {
  // Open for everyone (a virus scanner or backup reading the file must not
  // look like a second program); the exclusive byte-range lock on the first
  // byte is what counts. It belongs to this handle, so a second try in the
  // same process is refused too, and the system drops it with the process.
  HANDLE handle = CreateFileW(wide_of(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  OVERLAPPED at{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    CloseHandle(handle);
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
