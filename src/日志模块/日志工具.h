#pragma once

#include <QString>

#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <optional>
#include <string_view>

// One process-wide log: console plus a size-rotated UTF-8 file. Every unit
// logs through its own named logger; names appear between level and message.
using 日志器 = std::shared_ptr<spdlog::logger>;

inline constexpr std::size_t 日志文件上限字节 = 2097152;
inline constexpr std::size_t 日志备份数量 = 5;
inline constexpr const char* 默认日志器名称 = "VelquaAI数字分析系统";

// The logger of that name (empty: the application logger). Configures nothing.
日志器 获取日志器(std::string_view name = {});
日志器 获取日志器(const QString& name);
inline 日志器 获取日志器(const char* name) { return 获取日志器(std::string_view(name)); }

// Attaches the console and file outputs once per process and returns the log
// file path. Throws 系统错误 when the folder or the file cannot be opened.
QString 配置日志系统(const std::optional<QString>& log_dir = std::nullopt,
                     spdlog::level::level_enum level = spdlog::level::info);

// The system's level names ("INFO", "WARNING", ...).
std::string_view 日志级别名称(spdlog::level::level_enum level);

// The log file name of this build kind.
QString 日志文件名();

inline 日志器 get_logger(std::string_view name = {}) { return 获取日志器(name); }
inline QString configure_logging(const std::optional<QString>& log_dir = std::nullopt,
                                 spdlog::level::level_enum level = spdlog::level::info) {
  return 配置日志系统(log_dir, level);
}

template <>
struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const QString& text, FormatContext& ctx) const {
    const QByteArray bytes = text.toUtf8();
    return fmt::formatter<std::string_view>::format(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), ctx);
  }
};
