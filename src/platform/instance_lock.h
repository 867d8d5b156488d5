#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One running program per runtime folder: an exclusive lock on a file in
// that folder, held while the object lives and dropped by the system when
// the process ends in any way (a crash leaves no stale lock behind).
namespace platform {

class instance_lock {
 public:
  ~instance_lock();
  instance_lock(const instance_lock&) = delete;
  instance_lock& operator=(const instance_lock&) = delete;

  // The lock on `path` (created when missing); none while another holder
  // has it, or when the file cannot be opened.
  static std::unique_ptr<instance_lock> try_acquire(const std::string& path);

 private:
  explicit instance_lock(std::intptr_t handle) : m_handle(handle) {}
  std::intptr_t m_handle;
};

}  // namespace platform
