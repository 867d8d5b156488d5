#include "主程序.h"

#include "common/后台任务.h"
#include "common/时钟工具.h"
#include "common/错误类型.h"
#include "platform/native_crash_trace.h"
#include "platform/process_memory.h"
#include "platform/taskbar_identity.h"
#include "platform/windows_startup_guard.h"
#include "runtime_paths.h"
#include "应用版本.h"
#include "数据模块/ai_backtest_child.h"
#include "数据模块/ai_backtest_process.h"
#include "数据模块/plan_annealing_calibration.h"
#include "数据模块/runtime_cache_cleanup.h"
#include "数据模块/script_package_builder.h"
#include "数据模块/数据管理器.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/单实例守护.h"
#include "界面模块/主窗口/启动升级检查.h"
#include "界面模块/主窗口/开奖数据库准备.h"
#include "界面模块/启动动画/启动动画.h"
#include "界面模块/欢迎页/欢迎页视图.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>

#include <cstdio>
#include <memory>

namespace 主程序_内部 {

// A later start: the running program shows its window, this one ends; when
// it cannot be reached the user is told it already runs.
int 交给已运行实例(int argc, char** argv, 单实例守护& guard) {
  QApplication app(argc, argv);
  guard.唤醒已运行实例([](bool woken) {
    if (!woken) {
      show_styled_message(nullptr, QStringLiteral("程序已在运行"), 单实例守护::已在运行提示,
                          QStringLiteral("info"));
    }
    std::printf("%s\n", 单实例守护::已在运行提示.toUtf8().constData());
    std::fflush(stdout);
    // The answer may come before the event loop runs (a local socket can
    // connect at once); an exit asked for then would be lost.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
  return QApplication::exec();
}

// Logs once how long the start took to a painted lobby: from the start of
// 启动应用 to the end of the lobby's first paint (the splash's wait
// included), and that paint's own length.
class 大厅首次绘制计时 : public QObject {
 public:
  大厅首次绘制计时(QWidget* lobby, double started, double window_built_ms, 日志器 log)
      : QObject(lobby),
        m_started(started),
        m_window_built_ms(window_built_ms),
        m_log(std::move(log)) {
    lobby->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_painting) {
      m_painting = true;
      const double paint_started = 时钟::单调秒();
      // Posted during the paint: runs once the whole window has painted.
      QMetaObject::invokeMethod(
          this,
          [this, paint_started] {
            const double now = 时钟::单调秒();
            m_log->info("启动到大厅绘制完成 {:.0f}ms（主窗口构造 {:.0f}ms，大厅首次绘制 {:.0f}ms）",
                        (now - m_started) * 1000.0, m_window_built_ms,
                        (now - paint_started) * 1000.0);
            deleteLater();
          },
          Qt::QueuedConnection);
      watched->removeEventFilter(this);
    }
    return false;
  }

 private:
  double m_started;
  double m_window_built_ms;
  日志器 m_log;
  bool m_painting = false;
};

}  // namespace 主程序_内部

int 启动应用(int argc, char** argv) {
  const double started = 时钟::单调秒();
  // Before the log or any cache is touched: they belong to the running one.
  单实例守护 guard(runtime_paths::get_app_data_root());
  if (guard.取得锁() == 单实例守护::启动结果::已在运行) {
    return 主程序_内部::交给已运行实例(argc, argv, guard);
  }
  QString log_file;
  try {
    log_file = 配置日志系统();
  } catch (const std::exception& error) {
    // A windowed program must not wait for console input: report and leave.
    std::printf("日志系统启动失败：%s\n", error.what());
    std::fflush(stdout);
    return 1;
  }
  const 日志器 log = 获取日志器("主程序");
  log->info("VelquaAI数字分析系统 {} 启动，数据目录：{}", 当前软件版本,
            runtime_paths::get_app_data_root());

  const QString crash_trace =
      QFileInfo(log_file).absoluteDir().filePath(QStringLiteral("native_crash_trace.log"));
  if (platform::启用原生崩溃诊断(crash_trace.toStdString())) {
    log->info("原生崩溃线程栈诊断已启用：{}", crash_trace);
  } else {
    log->debug("原生崩溃线程栈诊断启用失败");
  }

  // Caches the program can rebuild are trimmed before any window exists.
  cleanup_runtime_cache_safely(QStringLiteral("启动"), log);
  // The taskbar groups this program's windows under its own id (Windows only).
  if (const std::optional<std::string> failure =
          platform::set_taskbar_app_id(std::string(platform::APP_USER_MODEL_ID))) {
    log->warn("设置 Windows 任务栏应用标识失败：{}", *failure);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VelquaAI数字分析系统"));
  QApplication::setApplicationVersion(当前软件版本);
  // Hiding to the notification area keeps the program running; only the
  // window's exit paths end it.
  QApplication::setQuitOnLastWindowClosed(false);
  if (const QIcon icon(QStringLiteral(":/icons/应用图标_醒目版.ico")); !icon.isNull()) {
    QApplication::setWindowIcon(icon);
    log->info("已设置应用图标：{}", QStringLiteral(":/icons/应用图标_醒目版.ico"));
  }

  QObject::connect(&app, &QCoreApplication::aboutToQuit, [log] {
    // The resident back-test child goes before the runtime cache is cleaned.
    try {
      shutdown_ai_backtest_snapshot_process_pool();
    } catch (const std::exception& error) {
      log->debug("退出时关闭常驻回测进程失败：{}", error.what());
    }
    try {
      cleanup_runtime_cache_on_exit_once(log);
    } catch (const std::exception& error) {
      log->debug("退出时清理运行缓存失败：{}", error.what());
    }
  });

  // The draw database is created or upgraded once, on a background task; the
  // window's reads wait for it there, never on the GUI thread. A failure is
  // logged and the next read tries again.
  auto draw_source = std::make_shared<延迟开奖记录读取源>();
  后台任务::运行(
      &app,
      [draw_source](const 取消令牌&) {
        数据库管理器().确保数据库已初始化();
        draw_source->准备();
      },
      [log] { log->info("开奖数据库已就绪"); },
      [log](std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& failure) {
          log->error("开奖数据库初始化失败：{}", failure.what());
        }
      });

  if (!启动前检查软件更新()) {
    log->info("启动阶段已进入升级流程，旧版本不继续打开");
    return 0;
  }

  const double building = 时钟::单调秒();
  MainWindow window(创建延迟数据管理器(draw_source));
  if (QWidget* lobby = window.页面容器().welcome_page()) {
    new 主程序_内部::大厅首次绘制计时(lobby, started, (时钟::单调秒() - building) * 1000.0, log);
  }
  guard.设置唤醒动作([&window] { window.窗口控制()._唤起主窗口(); });
  guard.开始监听();
  // The splash shows the window maximised when its three seconds are up;
  // meanwhile the AI scheduling reads every lottery's newest issue.
  const auto show_window = [held = QPointer<MainWindow>(&window)] {
    if (held) {
      held->窗口控制().显示默认最大化窗口();
      held->raise();
      held->activateWindow();
    }
  };
  SplashAnimation splash(show_window, [&window](std::function<void(const QString&)> caption) {
    window.VelquaAI运行调度().开始VelquaAI启动预热(std::move(caption));
  });
  splash.show();
  const int code = QApplication::exec();
  // The loop has ended: ask the tasks still running to stop, briefly.
  后台任务::取消全部并等待(100);
  log->info("程序退出，退出码 {}", code);
  return code;
}

int main(int argc, char** argv) {
  platform::keep_freed_heap_for_reuse();
  // The back-test child is this program started again: it never gets as far
  // as the application object.
  if (const auto child_code = 运行回测子进程模式(argc, argv)) return *child_code;
  // The offline plan calibration runs on the terminal, without a window.
  if (const auto calibration_code = 运行计划校准命令(argc, argv)) return *calibration_code;
  // So does the script author's packaging.
  if (const auto package_code = script_package_builder::run_command(argc, argv)) {
    return *package_code;
  }
  // So the window may hand its back-tests to a resident copy of itself.
  set_ai_backtest_child_host(true);
  if (!windows_startup_guard::packaged_build()) {
    return 启动应用(argc, argv);
  }
  // The packaged program checks its machine first and turns a failed start
  // into a coded message the user can act on.
  if (const auto issue = windows_startup_guard::detect_windows_startup_issue()) {
    windows_startup_guard::present_startup_issue(*issue);
    return 1;
  }
  try {
    return 启动应用(argc, argv);
  } catch (const std::exception& error) {
    windows_startup_guard::present_startup_issue(
        windows_startup_guard::issue_from_startup_exception(error));
    return 1;
  }
}
