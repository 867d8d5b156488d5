#pragma once

#include "common/取消令牌.h"
#include "common/后台任务.h"
#include "日志模块/日志工具.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <optional>

// Base of background work objects: progress, pause and stop. A worker's run
// executes as a background task (运行工作对象, ThreadManager); the GUI thread
// calls pause/resume/stop, which meet the work only through flags under the
// worker's lock and its cancel token. The worker object itself lives on the
// thread that made it, so its signals reach GUI receivers queued.
class ModuleWorker : public QObject {
  Q_OBJECT

 public:
  explicit ModuleWorker(const QString& name = QStringLiteral("基础工作线程"));
  ~ModuleWorker() override;

  QString worker_name;

  bool is_running() const { return m_running.load(); }
  bool is_paused() const { return m_paused.load(); }
  bool should_stop() const { return m_should_stop.load(); }
  // The token do_work hands down (HTTP client, database): stop() cancels
  // it, and so does cancelling the task that runs the worker.
  取消令牌 cancel_token() const;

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
  // Asks the work to stop: the flag, the token, a paused wait woken. Never waits.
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
  friend 取消令牌 运行工作对象(后台任务组&, const QString&, std::shared_ptr<ModuleWorker>);
  void 设置停止();

  mutable QMutex m_mutex;
  QWaitCondition m_resume;
  取消令牌 m_token;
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

// Runs worker->run() as a task of `tasks` under `kind`. The task and the
// worker share one cancel token: cancelling the task (the group's 取消,
// 取消全部 or its end) stops the worker, and stop() cancels the task. The
// worker stays alive until its run has returned, then goes with deleteLater.
取消令牌 运行工作对象(后台任务组& tasks, const QString& kind, std::shared_ptr<ModuleWorker> worker);

// Owns a worker given as a raw pointer; it is deleted on its own thread.
std::shared_ptr<ModuleWorker> 接管工作对象(ModuleWorker* worker);

// Keeps background workers by name and runs them through the one
// background-task mechanism. It takes ownership of the workers it is given.
// Nothing here waits: stopping asks the worker to stop and returns; a run
// still going ends by itself.
class ThreadManager : public QObject {
  Q_OBJECT

 public:
  explicit ThreadManager(QObject* parent = nullptr);
  ~ThreadManager() override;

  // Keeps the worker under the name, ready to run; replaces (and stops) an
  // earlier worker of that name.
  void create_thread(const QString& name, ModuleWorker* worker);
  void start_thread(const QString& name);
  // Asks the worker to stop and its task to end. True when nothing of that
  // name is running any more; false when the run is still ending by itself
  // (it is never waited for; timeout_ms is kept for callers).
  bool stop_thread(const QString& name, int timeout_ms = 3000);
  void cleanup_all();

  bool is_running(const QString& name) const;
  ModuleWorker* worker(const QString& name) const;
  QStringList names() const;

 private:
  QMap<QString, std::shared_ptr<ModuleWorker>> m_workers;
  后台任务组 m_tasks{this};
  日志器 m_logger;
};
