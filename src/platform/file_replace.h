#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The last step of a store's save: a finished temporary file takes the
// target's place in one step, so a reader sees the old or the new content,
// never a mix, and a crash leaves one of the two whole.
namespace platform {

// Writes the file's content through to the disk (paths are UTF-8); false
// when the file cannot be opened or the system refuses.
bool flush_file_to_disk(const std::string& path);
// The same through a descriptor already open for writing (a C library file
// descriptor); false when the system refuses.
bool flush_descriptor_to_disk(int descriptor);

// A file's last write time (nanoseconds, on a clock of the system's own)
// and size, read in one call where the system has one; none when the file
// cannot be read.
struct 文件戳 {
  std::int64_t 修改时间;
  std::int64_t 大小;
};
std::optional<文件戳> file_stamp(const std::string& path);

// Moves `from` over `to`, replacing an existing target; on Windows with
// MoveFileExW (replace existing, write-through), elsewhere rename() and a
// sync of the folder. False with the system's text in `error` when it
// failed; the target is then unchanged.
bool replace_file(const std::string& from, const std::string& to, std::string* error = nullptr);

}  // namespace platform
