#include "主程序.h"

#include "common/错误类型.h"
#include "runtime_paths.h"
#include "应用版本.h"
#include "数据模块/runtime_cache_cleanup.h"
#include "数据模块/数据管理器.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/主窗口.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <future>
#include <memory>

namespace {

// The main window's DataManager; making it creates or upgrades the draw
// database, so it is made beside the window's start on its own thread (a
// locked file may take the full lock wait). A failure is logged and the
// program goes on; the data services report it when they are used.
std::future<std::shared_ptr<DataManager>> 启动时创建数据管理器() {
  return std::async(std::launch::async, []() -> std::shared_ptr<DataManager> {
    const 日志器 log = 获取日志器("主程序");
    try {
      auto manager = std::make_shared<DataManager>();
      log->info("开奖数据库已就绪");
      return manager;
    } catch (const std::exception& error) {
      log->error("开奖数据库初始化失败：{}", error.what());
      return nullptr;
    }
  });
}

}  // namespace

int 启动应用(int argc, char** argv) {
  try {
    配置日志系统();
  } catch (const std::exception& error) {
    // A windowed program must not wait for console input: report and leave.
    std::printf("日志系统启动失败：%s\n", error.what());
    std::fflush(stdout);
    return 1;
  }
  const 日志器 log = 获取日志器("主程序");
  log->info("VelquaAI数字分析系统 {} 启动，数据目录：{}", 当前软件版本,
            runtime_paths::get_app_data_root());

  // Caches the program can rebuild are trimmed before any window exists.
  cleanup_runtime_cache_safely(QStringLiteral("启动"), log);
  std::future<std::shared_ptr<DataManager>> data_manager = 启动时创建数据管理器();

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VelquaAI数字分析系统"));
  QApplication::setApplicationVersion(当前软件版本);

  QObject::connect(&app, &QCoreApplication::aboutToQuit, [log] {
    try {
      cleanup_runtime_cache_on_exit_once(log);
    } catch (const std::exception& error) {
      log->debug("退出时清理运行缓存失败：{}", error.what());
    }
  });

  // Without a data manager (a failed start of the database) the window makes its own.
  MainWindow window(data_manager.get());
  window.显示默认最大化窗口();
  const int code = QApplication::exec();
  log->info("程序退出，退出码 {}", code);
  return code;
}

int main(int argc, char** argv) { return 启动应用(argc, argv); }
