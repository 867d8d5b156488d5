#pragma once

#include <string>

// The last step of a store's save: a finished temporary file takes the
// target's place in one step, so a reader sees the old or the new content,
// never a mix, and a crash leaves one of the two whole.
namespace platform {

// Writes the file's content through to the disk (paths are UTF-8); false
// when the file cannot be opened or the system refuses.
bool flush_file_to_disk(const std::string& path);

// Moves `from` over `to`, replacing an existing target; on Windows with
// MoveFileExW (replace existing, write-through), elsewhere rename() and a
// sync of the folder. False with the system's text in `error` when it
// failed; the target is then unchanged.
bool replace_file(const std::string& from, const std::string& to, std::string* error = nullptr);

}  // namespace platform
