#pragma once

#include <cstdint>
#include <memory>
#include <string>

// An exclusive lock on a file's first byte between processes, dropped by the
// system when the process ends in any way (a crash leaves no stale lock
// behind). The lock belongs to the open file, so a second try in the same
// process is refused too.
namespace platform {

// A lock file held open, its byte locked and unlocked as often as needed
// without opening the file again.
class lock_file {
 public:
  ~lock_file();  // closes the file, dropping a lock still held
  lock_file(const lock_file&) = delete;
  lock_file& operator=(const lock_file&) = delete;

  // The file at `path` (created when missing) opened for locking; none when
  // it cannot be opened.
  static std::unique_ptr<lock_file> open(const std::string& path);

  enum class attempt {
    taken,
    busy,    // another holder has it
    failed,  // the system refused the call itself
  };
  attempt try_lock();
  void unlock();

  // Whether `path` still names the open file: false once the file was
  // deleted or another took its name, when its lock would guard nothing
  // another process opening `path` sees.
  bool still_named(const std::string& path) const;

 private:
  explicit lock_file(std::intptr_t handle) : m_handle(handle) {}
  std::intptr_t m_handle;
};

// One running program per runtime folder: the lock on a file in that folder,
// held while the object lives.
class instance_lock {
 public:
  ~instance_lock();
  instance_lock(const instance_lock&) = delete;
  instance_lock& operator=(const instance_lock&) = delete;

  // The lock on `path` (created when missing); none while another holder
  // has it, or when the file cannot be opened.
  static std::unique_ptr<instance_lock> try_acquire(const std::string& path);

 private:
  explicit instance_lock(std::unique_ptr<lock_file> file) : m_file(std::move(file)) {}
  std::unique_ptr<lock_file> m_file;
};

}  // namespace platform
