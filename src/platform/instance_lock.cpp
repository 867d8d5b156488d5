#include "platform/instance_lock.h"

#include <cstdint>

#ifdef _WIN32
#include "platform/platform_folders.h"

#include <windows.h>

#include <optional>
#include <tuple>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

#ifdef _WIN32

std::unique_ptr<lock_file> lock_file::open(const std::string& path) {
  // Open for everyone (a virus scanner or backup reading the file must not
  // look like a second holder); the exclusive byte-range lock on the first
  // byte is what counts, and it belongs to this handle.
  HANDLE handle = CreateFileW(wide_of(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  return std::unique_ptr<lock_file>(new lock_file(reinterpret_cast<std::intptr_t>(handle)));
}

lock_file::~lock_file() { CloseHandle(reinterpret_cast<HANDLE>(m_handle)); }

lock_file::attempt lock_file::try_lock() {
  OVERLAPPED at{};
  if (LockFileEx(reinterpret_cast<HANDLE>(m_handle),
                 LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return attempt::taken;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? attempt::busy : attempt::failed;
}

void lock_file::unlock() {
  OVERLAPPED at{};
  UnlockFileEx(reinterpret_cast<HANDLE>(m_handle), 0, 1, 0, &at);
}

namespace {

// Which file a handle has open: its volume and its index on that volume.
std::optional<std::tuple<DWORD, DWORD, DWORD>> identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return std::make_tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

}  // namespace

bool lock_file::still_named(const std::string& path) const {
  // The name opened without any access (nothing a holder's sharing refuses),
  // only to tell which file it gives; a deleted file still waiting for its
  // last handle cannot be opened at all.
  HANDLE named =
      CreateFileW(wide_of(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const auto current = identity_of(named);
  CloseHandle(named);
  const auto held = identity_of(reinterpret_cast<HANDLE>(m_handle));
  return held && current && *held == *current;
}

#else

namespace {

// Bound to the open file, not the process, where the system offers it.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

bool set_lock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, kSetLock, &lock) == 0;
}

}  // namespace

std::unique_ptr<lock_file> lock_file::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return nullptr;
  }
  return std::unique_ptr<lock_file>(new lock_file(fd));
}

lock_file::~lock_file() { ::close(static_cast<int>(m_handle)); }

lock_file::attempt lock_file::try_lock() {
  if (set_lock(static_cast<int>(m_handle), F_WRLCK)) return attempt::taken;
  return errno == EACCES || errno == EAGAIN ? attempt::busy : attempt::failed;
}

void lock_file::unlock() { (void)set_lock(static_cast<int>(m_handle), F_UNLCK); }

bool lock_file::still_named(const std::string& path) const {
  struct stat open_file {};
  struct stat named {};
  if (::fstat(static_cast<int>(m_handle), &open_file) != 0 || ::stat(path.c_str(), &named) != 0) {
    return false;
  }
  return open_file.st_nlink > 0 && open_file.st_dev == named.st_dev &&
         open_file.st_ino == named.st_ino;
}

#endif

std::unique_ptr<instance_lock> instance_lock::try_acquire(const std::string& path) {
  std::unique_ptr<lock_file> file = lock_file::open(path);
  if (!file || file->try_lock() != lock_file::attempt::taken) {
    return nullptr;
  }
  return std::unique_ptr<instance_lock>(new instance_lock(std::move(file)));
}

instance_lock::~instance_lock() = default;

}  // namespace platform
