#pragma once

#include "common/错误类型.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The files under the execution ledger: the lock that serialises every
// change (a re-entrant lock per path inside one process, a byte lock on the
// ".lock" file between processes), the journal's append that reaches the disk
// before it returns, and the file signatures that tell a cache it is stale.

// Another process held the ledger past the deadline.
class LedgerBusyError : public 系统错误 {
 public:
  LedgerBusyError();
};

// A disk operation of the ledger failed (folder, write, sync or rename).
class LedgerWriteError : public 系统错误 {
 public:
  using 系统错误::系统错误;
};

// The resolved absolute path (links followed), case-folded; the absolute path
// when it cannot be resolved. Paths differing only in case or in relative
// form share one key.
QString ledger_path_key(const QString& path);

// The lock of one ledger path, shared by every ledger object of that path in
// this process and held across the whole read-modify-write.
class LedgerPathLock {
 public:
  // One per path key for the life of the process.
  static std::shared_ptr<LedgerPathLock> for_path(const QString& snapshot_path);

  // Takes the re-entrant lock, then the lock file's byte (polling every 20 ms
  // up to max(1, timeout) seconds on the monotonic clock). A thread already
  // inside only counts one level deeper. Throws LedgerBusyError.
  class Scope {
   public:
    Scope(LedgerPathLock& lock, double timeout_seconds);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LedgerPathLock& m_lock;
    std::unique_lock<std::recursive_mutex> m_guard;
  };

  ~LedgerPathLock();
  LedgerPathLock(const LedgerPathLock&) = delete;
  LedgerPathLock& operator=(const LedgerPathLock&) = delete;

  const QString& lock_file() const { return m_lock_file; }

 private:
  explicit LedgerPathLock(QString lock_file);
  struct FileLock;

  QString m_lock_file;
  std::recursive_mutex m_mutex;
  int m_depth = 0;  // guarded by m_mutex
  std::unique_ptr<FileLock> m_file_lock;
};

// (modification time in nanoseconds, size) of each file; (0, 0) when missing.
using LedgerFileSignature = std::vector<std::pair<std::int64_t, std::int64_t>>;
LedgerFileSignature ledger_file_signature(const std::vector<QString>& paths);

// Appends `lines` (each ended by a line feed) in one write and forces them to
// the disk. A last line cut short by an earlier crash is first ended when it
// is a whole event, else cut, so the new events never join it. Throws
// LedgerWriteError.
void append_journal_lines(const QString& journal_path, const QByteArray& lines);

// The whole file; empty when missing or unreadable.
QByteArray read_ledger_file(const QString& path);
// Through a temporary file that is forced to the disk, renamed over the
// target, and the folder synced. Throws LedgerWriteError.
void write_ledger_file_atomically(const QString& path, const QByteArray& bytes);
