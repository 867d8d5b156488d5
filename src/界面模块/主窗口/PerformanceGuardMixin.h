#pragma once

#include "日志模块/日志工具.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

// What a measured task or a stage note says about itself; the log shows the
// fields that are set.
struct 性能详情 {
  QString 模块{};
  QString 彩种{};
  std::optional<bool> 实时开奖刷新{};
  std::optional<int> 请求序号{};
  std::optional<int> 页面索引{};
  std::optional<int> 页面总数{};
  // Set on the stage note a measured task leaves behind.
  std::optional<double> 完成耗时毫秒{};
  friend bool operator==(const 性能详情&, const 性能详情&) = default;
};

// The current stage of the GUI thread's work.
struct 性能阶段 {
  QString 阶段{};
  性能详情 详情{};
};

struct 活动线程摘要 {
  int 线程数 = 0;
  QStringList 线程名{};  // the first 16, each cut to 80 characters
};

// What a heartbeat block adds to its record.
struct 心跳阻塞详情 {
  int 阈值毫秒 = 0;
  std::optional<性能阶段> 最近阶段{};
  bool 开奖刷新保护窗口 = false;
  // Only for blocks of a second or more.
  std::optional<活动线程摘要> 活动线程{};
};

// One slow task or heartbeat block.
struct PerformanceTaskRecord {
  QString name{};
  double duration_ms = 0.0;
  性能详情 details{};
  std::optional<心跳阻塞详情> heartbeat{};  // heartbeat blocks only
  double created_at = 0.0;                  // wall clock, seconds since the epoch
};

class PerformanceGuardMixin;

// Times the code in its scope and records it on leaving, also when the code
// throws (the error passes on). Made by measure_performance_task.
class [[nodiscard]] PerformanceTaskScope {
 public:
  PerformanceTaskScope(PerformanceGuardMixin& guard, QString name, 性能详情 details,
                       std::optional<double> threshold_ms);
  ~PerformanceTaskScope();
  PerformanceTaskScope(const PerformanceTaskScope&) = delete;
  PerformanceTaskScope& operator=(const PerformanceTaskScope&) = delete;

 private:
  PerformanceGuardMixin& m_guard;
  QString m_name;
  性能详情 m_details;
  std::optional<double> m_threshold_ms;
  double m_start;
};

// The main window's light watch over its own GUI thread: a 100 ms heartbeat
// that records event-loop blocks of 500 ms or more, slow-task records, a short
// stage note for block reports, and the draw-refresh busy window. Keeps the
// last 80 records in memory and writes only log lines. GUI thread only.
class PerformanceGuardMixin : public QObject {
  Q_OBJECT

 public:
  static constexpr int performance_heartbeat_interval_ms = 100;
  static constexpr int performance_heartbeat_warn_ms = 500;
  static constexpr int performance_slow_task_warn_ms = 180;
  static constexpr int performance_recent_task_limit = 80;

  // Shows a notice in the status bar (text, time-out in ms).
  using StatusNotifier = std::function<void(const QString& text, int timeout_ms)>;
  // Monotonic seconds.
  using Clock = std::function<double()>;

  explicit PerformanceGuardMixin(QObject* parent = nullptr);

  void set_status_notifier(StatusNotifier notifier);
  // Tests drive time themselves; the default is the steady clock.
  void set_clock_for_tests(Clock clock);

  // Starts the heartbeat; a second call does nothing.
  void init_performance_guard();
  // Notes the current stage for `seconds` (at least 0.1).
  void mark_performance_context(const QString& name, const 性能详情& details = {},
                                double seconds = 3.0);
  // The stage note while it is valid.
  std::optional<性能阶段> current_performance_context();
  PerformanceTaskScope measure_performance_task(const QString& name, const 性能详情& details = {},
                                                std::optional<double> threshold_ms = std::nullopt);
  // Records the task when it reached the threshold: a record, a warning in the
  // log, and at most one status-bar notice per 20 s.
  void record_performance_task(const QString& name, double duration_ms,
                               const 性能详情& details = {}, double threshold_ms = 0.0);
  // Oldest first.
  std::vector<PerformanceTaskRecord> get_recent_performance_tasks() const;
  // Opens or extends the window; a shorter mark never shortens it.
  void mark_draw_refresh_busy_window(double seconds = 2.0);
  bool is_draw_refresh_busy_window() const;

  // One heartbeat (the timer calls it every 100 ms). A heartbeat more than
  // half an interval late reports the whole time since the previous one as
  // the block; one on time reports none.
  void performance_heartbeat_tick();
  // The longest block any heartbeat has seen, reported or not (diagnostics).
  double longest_heartbeat_block_ms() const { return m_longest_block_ms; }
  void reset_longest_heartbeat_block() { m_longest_block_ms = 0.0; }
  double now() const;

 private:
  活动线程摘要 thread_summary() const;
  void 记录(PerformanceTaskRecord record, double threshold_ms);

  struct StageNote {
    性能阶段 stage;
    double expires_at = 0.0;
  };

  bool m_initialized = false;
  QTimer* m_heartbeat = nullptr;
  std::deque<PerformanceTaskRecord> m_records;
  double m_last_heartbeat = 0.0;
  double m_last_notice = 0.0;
  bool m_noticed = false;
  double m_busy_until = 0.0;
  double m_longest_block_ms = 0.0;
  std::optional<StageNote> m_stage;
  StatusNotifier m_notifier;
  Clock m_clock;
  日志器 m_logger;
};
