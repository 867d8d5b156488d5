#pragma once

#include "界面模块/主窗口/主窗口上下文.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QStatusBar;
class QTimer;
class SmoothScrollingLabel;

// What the light high-memory cleanup did; a step that did not run stays unset.
struct 高内存清理摘要 {
  bool 趋势成品缓存已清空 = false;
  std::optional<int> 过期数据缓存项{};
  std::optional<int> 隐藏趋势页{};
  std::optional<int> gc回收对象数{};
};

// The scene a memory diagnosis writes to the log.
struct 内存诊断现场 {
  struct 缓存条数 {
    int 数据缓存 = 0;
    int 统计缓存 = 0;
    int 频率缓存 = 0;
    int 走势缓存 = 0;
  };
  struct 慢任务 {
    QString 名称{};
    double 耗时毫秒 = 0.0;
  };
  int 工作页签数 = 0;
  QStringList 工作页签{};
  QString 当前工作页{};
  int 线程数 = 0;
  int 子进程数 = 0;
  double 子进程内存MB = 0.0;
  // No value without the draw data service.
  std::optional<缓存条数> 数据缓存{};
  QList<慢任务> 最近慢任务{};  // the last five, oldest first
};

// The main window's status bar: the scrolling disclaimer, the memory label
// with its guard against growth (a diagnosis in the log from 800 MB, a light
// cleanup from 1000 MB), and the delayed start-up notices. GUI thread only.
class 状态栏控制Mixin {
 public:
  static constexpr double 内存诊断提示阈值MB = 800.0;
  static constexpr double 内存高水位清理阈值MB = 1000.0;
  static constexpr double 内存诊断最小间隔秒 = 60.0;
  static constexpr double 内存高水位清理最小间隔秒 = 90.0;

  static const QString 免责声明文本;
  static const QString 免责声明前缀;
  static const QString 免责声明滚动间隔文本;

  // What the concern asks of its surroundings; each has a default.
  struct 依赖 {
    // Resident size in MB; none when the system offers no reading.
    std::function<std::optional<double>()> 读取常驻内存MB;
    // Monotonic seconds.
    std::function<double()> 单调时钟;
    // Frees the heavy data of hidden trend tabs; answers how many.
    std::function<int(const QString& 原因)> 释放隐藏趋势页;
    // Empties the finished trend results (default: the trend refresh's cache).
    std::function<void()> 清空趋势成品缓存;
    // The first local data display once a lottery is chosen.
    std::function<void()> 首次数据显示;
    // Gives memory back to the system at once; answers what it reclaimed.
    std::function<int()> 完全回收;
  };

  状态栏控制Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 依赖 依赖项 = {});

  // Builds the status bar and starts its timers (once, from the constructor).
  void setup_timers(QStatusBar* 状态栏);
  void update_memory_usage();
  // The status bar shows no data-source label; kept for the local refresh.
  void update_local_data_status() {}
  void update_local_data_source_status() {}

  SmoothScrollingLabel* disclaimer_label() const { return m_disclaimer; }
  QLabel* memory_usage_label() const { return m_memory_label; }
  QTimer* disclaimer_timer() const { return m_disclaimer_timer; }
  QTimer* memory_timer() const { return m_memory_timer; }
  double 上次诊断时间() const { return m_last_diag_at; }
  double 上次清理时间() const { return m_last_cleanup_at; }
  // What the last high-memory cleanup did (none before the first).
  const std::optional<高内存清理摘要>& 上次清理摘要() const { return m_last_cleanup; }
  // The scene a diagnosis would log now.
  内存诊断现场 诊断现场() const { return _构建内存诊断现场(); }

 private:
  // 3 s after the start the memory tick begins; 1 s later the first data display.
  void _delayed_timer_setup();
  void _delayed_initial_update();
  void _记录高内存诊断(double 内存MB);
  高内存清理摘要 _执行高内存轻量清理();
  内存诊断现场 _构建内存诊断现场() const;

  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  依赖 m_deps;
  QStatusBar* m_bar = nullptr;
  SmoothScrollingLabel* m_disclaimer = nullptr;
  QLabel* m_memory_label = nullptr;
  QTimer* m_disclaimer_timer = nullptr;
  QTimer* m_memory_timer = nullptr;
  bool m_memory_hidden = false;
  double m_last_diag_at = 0.0;
  double m_last_cleanup_at = 0.0;
  std::optional<高内存清理摘要> m_last_cleanup;
};
