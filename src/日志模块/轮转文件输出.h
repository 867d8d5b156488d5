#pragma once

#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <QString>

#include <mutex>

// A size-rotated file: before a line that would bring the file to the limit
// or beyond, the file becomes "<name>.1", older backups move up to
// "<name>.<backups>" and the one beyond is deleted.
class 轮转文件输出 final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  轮转文件输出(QString path, std::size_t max_bytes, std::size_t backups);

  QString 文件路径() const { return m_path; }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  void rotate();
  QString backup_name(std::size_t index) const;

  QString m_path;
  std::size_t m_max_bytes;
  std::size_t m_backups;
  std::size_t m_size = 0;
  spdlog::details::file_helper m_file;
};
