#include "数据模块/betting_platforms/ledger_files.h"

#include "common/json_file.h"
#include "platform/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <limits>

LedgerBusyError::LedgerBusyError()
    : 系统错误(QStringLiteral("真实投注执行账本正在被另一个软件进程使用，请稍后重试。")) {}

LedgerFileSignature ledger_file_signature(const std::vector<QString>& paths) {
  LedgerFileSignature out;
  out.reserve(paths.size());
  for (const QString& path : paths) {
    const auto stamp = platform::file_stamp(path.toStdString());
    out.emplace_back(stamp ? stamp->修改时间 : 0, stamp ? stamp->大小 : 0);
  }
  return out;
}

QByteArray read_ledger_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

ReadAheadBytes read_ledger_file_read_ahead(const QString& path) {
  constexpr qsizetype spare = ReadAheadBytes::kReadAhead;
  ReadAheadBytes out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const qint64 size = file.size();
  if (size <= 0 || size > std::numeric_limits<qsizetype>::max() - spare) {
    out.m_bytes = file.readAll();
    return out;
  }
  QByteArray bytes(qsizetype(size) + spare, Qt::Uninitialized);
  const qint64 read = file.read(bytes.data(), size);
  if (read < 0) return out;
  // Zeroed, as whoever reads ahead looks at them.
  std::memset(bytes.data() + read, 0, std::size_t(spare));
  bytes.resize(qsizetype(read));
  out.m_read_ahead = true;
  // Grown since its size was taken: the rest as well, without spare bytes.
  if (read == size) {
    if (const QByteArray rest = file.readAll(); !rest.isEmpty()) {
      bytes += rest;
      out.m_read_ahead = false;
    }
  }
  out.m_bytes = std::move(bytes);
  return out;
}

void write_ledger_file_atomically(const QString& path, const QByteArray& bytes) {
  QString error;
  if (!json_file::write_bytes_atomic(path, bytes, &error)) {
    throw LedgerWriteError(QStringLiteral("执行账本文件写入失败：%1").arg(error));
  }
}

void append_journal_lines(const QString& journal_path, const QByteArray& lines) {
  const auto fail = [&](const QString& why) {
    throw LedgerWriteError(QStringLiteral("执行账本日志写入失败：%1（%2）").arg(journal_path, why));
  };
  QFile file(journal_path);
  // Unbuffered: the one byte looked at is one read, and the lines one write.
  const QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Unbuffered;
  // The folder is made only when the journal cannot be opened, not asked
  // for on every append.
  if (!file.open(mode)) {
    if (!QDir().mkpath(QFileInfo(journal_path).absolutePath()))
      fail(QStringLiteral("无法创建目录"));
    if (!file.open(mode)) fail(file.errorString());
  }
  qint64 end = file.size();
  if (end > 0) {
    file.seek(end - 1);
    if (file.read(1) != "\n") {
      // A crash cut the last write short. Its whole events stay; a torn
      // event would swallow the next one on replay, so it goes.
      file.seek(0);
      const QByteArray content = file.readAll();
      const qsizetype whole = content.lastIndexOf('\n') + 1;
      const auto tail = json_file::parse(content.mid(whole));
      if (tail && tail->is_object()) {
        file.seek(end);
        if (file.write("\n", 1) != 1) fail(file.errorString());
        ++end;
      } else if (!file.resize(whole)) {
        fail(file.errorString());
      } else {
        end = whole;
      }
    }
  }
  file.seek(end);
  if (file.write(lines) != lines.size() || !file.flush()) fail(file.errorString());
  const bool synced = json_file::sync_written_file(file, journal_path);
  file.close();
  if (!synced) fail(QStringLiteral("无法写入磁盘"));
}
