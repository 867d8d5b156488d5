#pragma once

#include "common/错误类型.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The files under the execution ledger: the errors of its store (every
// change runs under the one store lock, common/store_lock.h), the journal's
// append that reaches the disk before it returns, and the file signatures
// that tell a cache it is stale.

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

// A file's bytes that may hold `kReadAhead` zero bytes past their end, for a
// parser that reads ahead to read them in place. Only the read below makes
// one, and its bytes are never changed, so what it says stays true.
class ReadAheadBytes {
 public:
  static constexpr qsizetype kReadAhead = 64;
  ReadAheadBytes() = default;
  const QByteArray& bytes() const { return m_bytes; }
  // Whether `kReadAhead` zero bytes follow bytes()'s end (not when the file
  // grew while it was read).
  bool read_ahead() const { return m_read_ahead; }

 private:
  friend ReadAheadBytes read_ledger_file_read_ahead(const QString& path);
  QByteArray m_bytes;
  bool m_read_ahead = false;
};
// read_ledger_file with the read-ahead allocated when it can be.
ReadAheadBytes read_ledger_file_read_ahead(const QString& path);
// Through a temporary file that is forced to the disk, renamed over the
// target, and the folder synced. Throws LedgerWriteError.
void write_ledger_file_atomically(const QString& path, const QByteArray& bytes);
