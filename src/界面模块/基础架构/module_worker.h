#pragma once

#include "日志模块/日志工具.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <QWaitCondition>

#include <atomic>
#include <optional>

// Base of background work objects: progress, pause and stop. A worker is
// moved to its own QThread; the GUI thread calls pause/resume/stop, which
// meet the work only through flags under the worker's lock. Signals reach
// GUI receivers queued.
class ModuleWorker : public QObject {
  Q_OBJECT

 public:
  explicit ModuleWorker(const QString& name = QStringLiteral("基础工作线程"));
  ~ModuleWorker() override;

  QString worker_name;

  bool is_running() const { return m_running.load(); }
  bool is_paused() const { return m_paused.load(); }
  bool should_stop() const { return m_should_stop.load(); }

  // The thread body: runs do_work and reports finished, failed or stopped.
  virtual void run();
  virtual void set_work_data(const QVariantMap& data);
  virtual QVariantMap get_work_data() const;
  QVariantMap result_data() const;
  // percent = whole part of current / total × 100 (0 without a total); the
  // text is the description, or "进度 current/total".
  virtual void update_progress(int current_step, std::optional<int> total_steps = std::nullopt,
                               const QString& description = QString());
  virtual void pause();
  virtual void resume();
  virtual void stop();
  // For do_work's checkpoints: false at once when stopping; blocks while
  // paused; true when the work may go on.
  virtual bool check_pause_and_stop();
  virtual void emit_data(const QVariantMap& data);
  // Seconds: 0 before the first start; up to now while running.
  virtual double get_work_duration() const;
  // "current_step", "total_steps", "percentage", "is_running", "is_paused", "duration".
  virtual QVariantMap get_progress_info() const;
  virtual void cleanup();

  double start_time() const;
  double end_time() const;

 Q_SIGNALS:
  void work_started();
  void work_finished(const QVariantMap& result);
  void work_failed(const QString& message);
  void progress_updated(int percent, const QString& text);
  void status_updated(const QString& status);
  void data_ready(const QVariantMap& data);

 protected:
  // The work itself, on the worker's thread. No value means an empty result.
  virtual std::optional<QVariantMap> do_work() = 0;

  // "Worker." plus the class name of the concrete worker.
  日志器 logger() const;

 private:
  mutable QMutex m_mutex;
  QWaitCondition m_resume;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_paused{false};
  std::atomic<bool> m_should_stop{false};
  QVariantMap m_work_data;
  QVariantMap m_result_data;
  double m_start_time = 0.0;
  double m_end_time = 0.0;
  int m_total_steps = 0;
  int m_current_step = 0;
};

// Keeps the threads of background workers by name. It takes ownership of the
// workers it is given. Threads are never terminated: a thread that does not
// stop in time is left to finish on its own, without a parent, and then
// deletes itself and its worker.
class ThreadManager : public QObject {
  Q_OBJECT

 public:
  explicit ThreadManager(QObject* parent = nullptr);
  ~ThreadManager() override;

  // Moves the worker into a new thread that runs it when started and ends
  // its loop when the worker finishes or fails. Replaces an earlier pair.
  QThread* create_thread(const QString& name, ModuleWorker* worker);
  void start_thread(const QString& name);
  // Asks the worker to stop and the thread to quit, waits up to timeout_ms.
  // True when the thread has ended; false when it was left to finish alone.
  bool stop_thread(const QString& name, int timeout_ms = 3000);
  void cleanup_all();

  QThread* thread(const QString& name) const;
  ModuleWorker* worker(const QString& name) const;
  QStringList names() const;

 private:
  void release(const QString& name);

  QMap<QString, QPointer<QThread>> m_threads;
  QMap<QString, QPointer<ModuleWorker>> m_workers;
  日志器 m_logger;
};

// Lets a thread that is still running finish without a parent: it and its
// worker delete themselves when it ends. A finished thread and its worker
// are deleted at once. Never terminates.
void 释放工作线程(QThread* thread, QObject* worker);
