#pragma once

#include "日志模块/日志工具.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

// Keeps a warning that repeats (a service that stays down, asked every
// second) from flooding the log: the first line of a kind is written at
// once, repeats within the interval are only counted, and the next line
// written for that kind says how many were left out. Thread-safe; time is
// the program's monotonic clock, so tests move it.
class 限频日志 {
 public:
  static constexpr double 默认间隔秒 = 60.0;

  explicit 限频日志(double 间隔秒 = 默认间隔秒) : m_interval(间隔秒) {}

  // Writes the warning unless the same text of this logger went out less
  // than the interval ago. Answers whether it was written.
  bool 警告(const 日志器& logger, const std::string& 文本);

  template <typename... Args>
  bool 警告(const 日志器& logger, fmt::format_string<Args...> format, Args&&... args) {
    return 警告(logger, fmt::format(format, std::forward<Args>(args)...));
  }

 private:
  struct 记录 {
    double 上次写入 = 0;
    int 略去次数 = 0;
  };
  double m_interval;
  std::mutex m_mutex;
  std::map<std::string, 记录> m_seen;
};
