/*
 * Appends and flushes each line, counting bytes itself to know when to rotate; the base sink's
 * mutex covers the count and the renames.
 */
#include "日志模块/轮转文件输出.h"

#include <QFile>

轮转文件输出::轮转文件输出(QString path, std::size_t max_bytes, std::size_t backups)
    : m_path(std::move(path)), m_max_bytes(max_bytes), m_backups(backups) {
  m_file.open(m_path.toStdString(), false);
  m_size = m_file.size();
}

QString 轮转文件输出::backup_name(std::size_t index) const {
  return m_path + QLatin1Char('.') + QString::number(index);
}

void 轮转文件输出::sink_it_(const spdlog::details::log_msg& msg) {
  spdlog::memory_buf_t line;
  formatter_->format(msg, line);
  // With a limit of 100, 90 bytes held and a 10-byte line rotate first; an empty file takes a line
  // of any length.
  if (m_size > 0 && m_size + line.size() >= m_max_bytes) {
    rotate();
  }
  m_file.write(line);
  m_size += line.size();
  m_file.flush();
}

void 轮转文件输出::flush_() { m_file.flush(); }

void 轮转文件输出::rotate() {
  m_file.close();
  if (m_backups > 0) {
    QFile::remove(backup_name(m_backups));
    // Highest number first to vacate each target name, as QFile::rename does not overwrite.
    for (std::size_t i = m_backups; i > 1; --i) {
      if (QFile::exists(backup_name(i - 1))) {
        QFile::rename(backup_name(i - 1), backup_name(i));
      }
    }
    QFile::rename(m_path, backup_name(1));
  } else {
    QFile::remove(m_path);
  }
  m_file.open(m_path.toStdString(), true);
  m_size = 0;
}
