#pragma once

#include "日志模块/日志工具.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

// One slow task or heartbeat block.
struct PerformanceTaskRecord {
  QString name;
  double duration_ms = 0.0;
  QVariantMap details;
  double created_at = 0.0;  // wall clock, seconds since the epoch
};

class PerformanceGuardMixin;

// Times the code in its scope and records it on leaving, also when the code
// throws (the error passes on). Made by measure_performance_task.
class [[nodiscard]] PerformanceTaskScope {
 public:
  PerformanceTaskScope(PerformanceGuardMixin& guard, QString name, QVariantMap details,
                       std::optional<double> threshold_ms);
  ~PerformanceTaskScope();
  PerformanceTaskScope(const PerformanceTaskScope&) = delete;
  PerformanceTaskScope& operator=(const PerformanceTaskScope&) = delete;

 private:
  PerformanceGuardMixin& m_guard;
  QString m_name;
  QVariantMap m_details;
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
  void mark_performance_context(const QString& name, const QVariantMap& details = {},
                                double seconds = 3.0);
  // The stage note while it is valid: {"阶段", "详情"}.
  std::optional<QVariantMap> current_performance_context();
  PerformanceTaskScope measure_performance_task(const QString& name,
                                                const QVariantMap& details = {},
                                                std::optional<double> threshold_ms = std::nullopt);
  // Records the task when it reached the threshold: a record, a warning in the
  // log, and at most one status-bar notice per 20 s.
  void record_performance_task(const QString& name, double duration_ms,
                               const QVariantMap& details = {}, double threshold_ms = 0.0);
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
  QVariantMap thread_summary() const;

  struct StageNote {
    QString stage;
    QVariantMap details;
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

using PerformanceGuard = PerformanceGuardMixin;
