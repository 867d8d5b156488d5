#pragma once

#include "common/错误类型.h"

#include <QString>

#include <memory>
#include <mutex>

// The one lock of every store that others may change beside it (the
// execution ledger, plan push's document, …): a re-entrant lock per path
// inside one process and an exclusive byte lock on "<file>.lock" between
// processes, held across a whole read-modify-write.

// Why the lock was not taken. The store words it in its own terms.
enum class StoreLockFailure {
  busy,        // another process held it past the deadline
  unwritable,  // the lock file cannot be made, or the system refuses its lock
};

class StoreLockError : public 系统错误 {
 public:
  StoreLockError(StoreLockFailure kind, const QString& detail);
  StoreLockFailure kind() const noexcept { return m_kind; }

 private:
  StoreLockFailure m_kind;
};

// The resolved absolute path (links followed), case-folded; the absolute path
// when it cannot be resolved. Paths differing only in case or in relative
// form share one key.
QString store_path_key(const QString& path);

class StorePathLock {
 public:
  // One per path key for the life of the process, shared by every store
  // object of that file.
  static std::shared_ptr<StorePathLock> for_path(const QString& store_file);

  // Takes the re-entrant lock, then the lock file's byte (polling every 20 ms
  // up to max(1, timeout) seconds on the monotonic clock). A thread already
  // inside only counts one level deeper. The lock file stays open between
  // scopes. Throws StoreLockError.
  class Scope {
   public:
    Scope(StorePathLock& lock, double timeout_seconds);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    StorePathLock& m_lock;
    std::unique_lock<std::recursive_mutex> m_guard;
  };

  ~StorePathLock();
  StorePathLock(const StorePathLock&) = delete;
  StorePathLock& operator=(const StorePathLock&) = delete;

  const QString& lock_file() const { return m_lock_file; }

 private:
  explicit StorePathLock(QString lock_file);
  struct FileLock;

  QString m_lock_file;
  std::recursive_mutex m_mutex;
  int m_depth = 0;                        // guarded by m_mutex
  std::unique_ptr<FileLock> m_file_lock;  // its file guarded by m_mutex
};
