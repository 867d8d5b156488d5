/*
 * Routes the program's log through one shared distributor: each logger handed out by name writes
 * to it, and configuration hangs a stderr output and a rotating file on it. Loggers can therefore
 * be taken first and configured later; until then their lines reach no output. One mutex guards
 * the logger table, the level and the attached flags. Configuration also redirects Qt's own
 * messages here, under the logger named Qt.
 */
#include "日志模块/日志工具.h"

#include "common/错误类型.h"
#include "runtime_paths.h"
#include "日志模块/轮转文件输出.h"

#include <QDir>
#include <QtGlobal>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <map>
#include <mutex>

namespace {

constexpr const char* kLinePattern = "%Y-%m-%d %H:%M:%S [%*] %n: %v";

class level_name_flag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&,
              spdlog::memory_buf_t& dest) override {
    const std::string_view name = 日志级别名称(msg.level);
    dest.append(name.data(), name.data() + name.size());
  }
  // pattern_formatter copies itself by cloning its custom flags, so a copied formatter keeps these
  // level names.
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<level_name_flag>();
  }
};

std::unique_ptr<spdlog::formatter> make_line_formatter() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  // The flag is registered before the pattern is set, because set_pattern compiles the pattern at
  // once and would not know %* otherwise.
  formatter->add_flag<level_name_flag>('*').set_pattern(kLinePattern);
  return formatter;
}

// Every named logger writes into this one distributor, so loggers created
// before configuration pick up the outputs attached later.
struct log_state {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> root =
      std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::map<std::string, 日志器, std::less<>> loggers;
  spdlog::level::level_enum level = spdlog::level::info;
  bool console_attached = false;
  bool file_attached = false;
};

log_state& state() {
  static log_state* instance = new log_state();  // outlives static destructors that log
  return *instance;
}

void qt_message_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  static const 日志器 qt_logger = 获取日志器(std::string_view("Qt"));
  switch (type) {
    case QtDebugMsg:
      // The text is passed as an argument, not as the format, so braces in a Qt message are
      // printed as they are.
      qt_logger->debug("{}", message);
      break;
    case QtInfoMsg:
      qt_logger->info("{}", message);
      break;
    case QtWarningMsg:
      qt_logger->warn("{}", message);
      break;
    case QtCriticalMsg:
      qt_logger->error("{}", message);
      break;
    case QtFatalMsg:
      qt_logger->critical("{}", message);
      // abort runs no destructors, so buffered lines must go out first.
      qt_logger->flush();
      std::abort();
  }
}

}  // namespace

std::string_view 日志级别名称(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug:
      return "DEBUG";
    case spdlog::level::info:
      return "INFO";
    case spdlog::level::warn:
      return "WARNING";
    case spdlog::level::err:
      return "ERROR";
    case spdlog::level::critical:
      return "CRITICAL";
    default:
      return "NOTSET";
  }
}

日志器 获取日志器(std::string_view name) {
  if (name.empty()) {
    name = 默认日志器名称;
  }
  log_state& s = state();
  // Held from lookup to insertion, so two threads asking for one new name get the same logger.
  std::lock_guard lock(s.mutex);
  if (auto found = s.loggers.find(name); found != s.loggers.end()) {
    return found->second;
  }
  auto logger = std::make_shared<spdlog::logger>(std::string(name), s.root);
  // Takes the level of the latest configuration, or info before one.
  logger->set_level(s.level);
  logger->flush_on(spdlog::level::warn);
  s.loggers.emplace(std::string(name), logger);
  return logger;
}

// The temporary string lives until the call returns, and the table stores its own copy of the
// name.
日志器 获取日志器(const QString& name) { return 获取日志器(std::string_view(name.toStdString())); }

QString 日志文件名() {
  return runtime_paths::is_packaged_app() ? QStringLiteral("velqua-ai.log")
                                          : QStringLiteral("VelquaAI数字分析系统.log");
}

QString 配置日志系统(const std::optional<QString>& log_dir, spdlog::level::level_enum level) {
  const QString folder = log_dir.value_or(runtime_paths::get_runtime_log_dir());
  if (!QDir().mkpath(folder)) {
    throw 权限错误(QStringLiteral("无法创建日志目录：%1").arg(folder));
  }
  const QString file_path = QDir(folder).absoluteFilePath(日志文件名());

  log_state& s = state();
  {
    // The block ends before the logging below: 获取日志器 locks the same non-recursive mutex and would
    // deadlock inside it.
    std::lock_guard lock(s.mutex);
    s.level = level;
    s.root->set_level(level);
    for (auto& [_, logger] : s.loggers) {
      logger->set_level(level);
    }
    if (!s.console_attached) {
      auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
      console->set_formatter(make_line_formatter());
      console->set_level(level);
      s.root->add_sink(console);
      // Set before the file is tried: if opening it throws, a later call adds only the file and
      // console lines are not doubled.
      s.console_attached = true;
    }
    if (!s.file_attached) {
      std::shared_ptr<轮转文件输出> file;
      try {
        file = std::make_shared<轮转文件输出>(file_path, 日志文件上限字节, 日志备份数量);
      } catch (const spdlog::spdlog_ex& error) {
        throw 权限错误(QStringLiteral("无法打开日志文件：%1（%2）")
                           .arg(file_path, QString::fromUtf8(error.what())));
      }
      file->set_formatter(make_line_formatter());
      file->set_level(level);
      s.root->add_sink(file);
      s.file_attached = true;
    }
  }
  qInstallMessageHandler(qt_message_handler);
  获取日志器(std::string_view("日志模块.日志工具"))
      ->info("日志系统已启动，日志文件：{}", file_path);
  return file_path;
}
