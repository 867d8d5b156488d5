/*
 * Gives a save its last steps: flush the finished file, then move it over the target, with the
 * system's error text on failure. The flush must come before replace_file, which moves the name
 * but does not sync the file's content itself. file_stamp reads time and size, from which a change
 * to a file can be noticed.
 */
#include "platform/file_replace.h"

#include "platform/platform_folders.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace platform {

namespace file_replace {

#ifndef _WIN32
// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", the current folder.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
#endif

}  // namespace file_replace

bool flush_file_to_disk(const std::string& path) {
#ifdef _WIN32
  // FlushFileBuffers needs write access; the wide sharing lets the open succeed while others have
  // the file open.
  HANDLE file = CreateFileW(wide_of(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != 0;
  CloseHandle(file);
  return flushed;
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // fsync works on a read-only descriptor and covers data written through other descriptors of the
  // file.
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
#endif
}

bool flush_descriptor_to_disk(int descriptor) {
#ifdef _WIN32
  return _commit(descriptor) == 0;
#else
  return ::fsync(descriptor) == 0;
#endif
}

std::optional<文件戳> file_stamp(const std::string& path) {
#ifdef _WIN32
  std::error_code error;
  const std::filesystem::path file(wide_of(path));
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto time = std::filesystem::last_write_time(file, error);
  // If only the time cannot be read, the stamp still holds the size, with 0 as its time.
  const std::int64_t nanoseconds =
      error ? 0
            : std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  return 文件戳{nanoseconds, static_cast<std::int64_t>(size)};
#else
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // Seconds and the nanosecond rest become one number: 2 s and 5 ns give 2000000005.
  return 文件戳{
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
      static_cast<std::int64_t>(status.st_size)};
#endif
}

bool replace_file(const std::string& from, const std::string& to, std::string* error) {
#ifdef _WIN32
  if (MoveFileExW(wide_of(from).c_str(), wide_of(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  if (error != nullptr) *error = system_error_text(GetLastError());
  return false;
#else
  // rename swaps the name in one step, but fails when the two paths lie on different file systems.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    if (error != nullptr) *error = system_error_text(static_cast<unsigned long>(errno));
    return false;
  }
  // The new name itself reaches the disk with its folder.
  const int folder =
      ::open(file_replace::folder_of(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The folder sync is best effort: the target is already replaced, so a failure here does not
  // turn the result into false.
  if (folder >= 0) {
    (void)::fsync(folder);
    ::close(folder);
  }
  return true;
#endif
}

}  // namespace platform
