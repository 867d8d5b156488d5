#include "数据模块/betting_platforms/ledger_files.h"

#include "common/json_file.h"
#include "platform/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>

namespace ledger_files {

std::string native_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::filesystem::path fs_path(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

}  // namespace ledger_files

LedgerBusyError::LedgerBusyError()
    : 系统错误(QStringLiteral("真实投注执行账本正在被另一个软件进程使用，请稍后重试。")) {}

LedgerFileSignature ledger_file_signature(const std::vector<QString>& paths) {
  LedgerFileSignature out;
  for (const QString& path : paths) {
    std::error_code error;
    const auto fs = ledger_files::fs_path(path);
    const auto size = std::filesystem::file_size(fs, error);
    if (error) {
      out.emplace_back(0, 0);
      continue;
    }
    const auto time = std::filesystem::last_write_time(fs, error);
    const std::int64_t nanoseconds =
        error
            ? 0
            : std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    out.emplace_back(nanoseconds, static_cast<std::int64_t>(size));
  }
  return out;
}

QByteArray read_ledger_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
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
  // The folder is made only when the journal cannot be opened, not asked
  // for on every append.
  if (!file.open(QIODevice::ReadWrite)) {
    if (!QDir().mkpath(QFileInfo(journal_path).absolutePath()))
      fail(QStringLiteral("无法创建目录"));
    if (!file.open(QIODevice::ReadWrite)) fail(file.errorString());
  }
  const qint64 size = file.size();
  if (size > 0) {
    file.seek(size - 1);
    if (file.read(1) != "\n") {
      // A crash cut the last write short. Its whole events stay; a torn
      // event would swallow the next one on replay, so it goes.
      file.seek(0);
      const QByteArray content = file.readAll();
      const qsizetype end = content.lastIndexOf('\n') + 1;
      const auto tail = json_file::parse(content.mid(end));
      if (tail && tail->is_object()) {
        file.seek(size);
        if (file.write("\n", 1) != 1) fail(file.errorString());
      } else if (!file.resize(end)) {
        fail(file.errorString());
      }
    }
  }
  file.seek(file.size());
  if (file.write(lines) != lines.size() || !file.flush()) fail(file.errorString());
  file.close();
  if (!platform::flush_file_to_disk(ledger_files::native_path(journal_path))) {
    fail(QStringLiteral("无法写入磁盘"));
  }
}
