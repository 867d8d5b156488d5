/*
 * Runs named work objects as background tasks that can be paused and stopped cooperatively.
 * ThreadManager looks up a worker and hands it to 运行工作对象, whose task installs the cancel token and
 * calls run(), which calls do_work() and turns its outcome into signals. Controls from other
 * threads set flags under m_mutex, and the work sees them only when it calls
 * check_pause_and_stop(). The mutex is not recursive, so signals are emitted and other locking
 * methods called after it is released. create_thread must come before start_thread for a name.
 */
#include "界面模块/基础架构/module_worker.h"

#include <QDateTime>
#include <QMutexLocker>

#include <exception>

namespace {

// Wall-clock seconds with a millisecond fraction, so 1500 ms gives 1.5; no real reading is 0.0,
// which lets the time fields use 0.0 for "not set".
double 现在秒() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

}  // namespace

ModuleWorker::ModuleWorker(const QString& name) : worker_name(name) {}

ModuleWorker::~ModuleWorker() = default;

日志器 ModuleWorker::logger() const {
  return 获取日志器(QStringLiteral("Worker.") + QString::fromLatin1(metaObject()->className()));
}

void ModuleWorker::run() {
  {
    QMutexLocker lock(&m_mutex);
    m_running = true;
    // A task cancelled before it got here still stops at the first checkpoint.
    m_should_stop = m_token.已取消();
    m_start_time = 现在秒();
    // Clearing the previous end makes get_work_duration() measure up to now again when a worker is
    // run a second time.
    m_end_time = 0.0;
  }
  logger()->info("工作线程开始: {}", worker_name);
  Q_EMIT work_started();
  Q_EMIT status_updated(QStringLiteral("工作开始"));
  try {
    std::optional<QVariantMap> result = do_work();
    // do_work() returns normally after a stop too, so the flag decides the outcome: a stopped run
    // drops its result and emits no work_finished.
    if (m_should_stop) {
      logger()->info("工作线程被用户停止");
      Q_EMIT status_updated(QStringLiteral("工作已停止"));
    } else {
      QVariantMap finished;
      {
        QMutexLocker lock(&m_mutex);
        m_end_time = 现在秒();
        m_result_data = result.value_or(QVariantMap());
        // Copied out so that the signal below carries the result without the lock, which
        // get_work_duration() also needs to take.
        finished = m_result_data;
      }
      logger()->info("工作线程完成: {}, 耗时: {:.2f}秒", worker_name, get_work_duration());
      Q_EMIT work_finished(finished);
      Q_EMIT status_updated(QStringLiteral("工作完成"));
    }
  } catch (const std::exception& error) {
    {
      QMutexLocker lock(&m_mutex);
      m_end_time = 现在秒();
    }
    const QString message = QStringLiteral("工作线程出错: ") + QString::fromUtf8(error.what());
    logger()->error("{}", message);
    Q_EMIT work_failed(message);
    Q_EMIT status_updated(QStringLiteral("工作失败"));
  } catch (...) {
    {
      QMutexLocker lock(&m_mutex);
      m_end_time = 现在秒();
    }
    const QString message = QStringLiteral("工作线程出错: 未知错误");
    logger()->error("{}", message);
    Q_EMIT work_failed(message);
    Q_EMIT status_updated(QStringLiteral("工作失败"));
  }
  // The running flag drops only after the closing signals, so a directly connected receiver still
  // sees is_running() as true.
  QMutexLocker lock(&m_mutex);
  m_running = false;
  m_paused = false;
}

void ModuleWorker::set_work_data(const QVariantMap& data) {
  QMutexLocker lock(&m_mutex);
  m_work_data = data;
}

QVariantMap ModuleWorker::get_work_data() const {
  QMutexLocker lock(&m_mutex);
  return m_work_data;
}

QVariantMap ModuleWorker::result_data() const {
  QMutexLocker lock(&m_mutex);
  return m_result_data;
}

void ModuleWorker::update_progress(int current_step, std::optional<int> total_steps,
                                   const QString& description) {
  int percent = 0;
  int total = 0;
  {
    QMutexLocker lock(&m_mutex);
    // Without a total the one from an earlier call stays in force, so later calls may pass only
    // the step.
    if (total_steps) {
      m_total_steps = *total_steps;
    }
    m_current_step = current_step;
    total = m_total_steps;
    if (total > 0) {
      // Dividing as double before the cast keeps the fraction until the end: step 2 of 3 gives
      // 66.67 and is cut to 66, where integer division would give 0.
      percent = static_cast<int>(static_cast<double>(current_step) / total * 100.0);
    }
  }
  const QString text = description.isEmpty()
                           ? QStringLiteral("进度 %1/%2").arg(current_step).arg(total)
                           : description;
  Q_EMIT progress_updated(percent, text);
}

void ModuleWorker::pause() {
  {
    QMutexLocker lock(&m_mutex);
    m_paused = true;
  }
  Q_EMIT status_updated(QStringLiteral("工作已暂停"));
}

void ModuleWorker::resume() {
  {
    QMutexLocker lock(&m_mutex);
    m_paused = false;
    m_resume.wakeAll();
  }
  Q_EMIT status_updated(QStringLiteral("工作已恢复"));
}

// Clearing the pause and waking the waiter lets a paused run reach its stop check instead of
// sleeping on. It takes the lock itself, so callers must not hold it.
void ModuleWorker::设置停止() {
  QMutexLocker lock(&m_mutex);
  m_should_stop = true;
  m_paused = false;
  m_resume.wakeAll();
}

void ModuleWorker::stop() {
  设置停止();
  // Outside the lock: the token runs its registered actions right here.
  cancel_token().请求取消();
  Q_EMIT status_updated(QStringLiteral("正在停止工作"));
}

// Returns the token by value, so the caller can cancel it after the lock is released; the cancel
// action set in 运行工作对象 locks the same mutex.
取消令牌 ModuleWorker::cancel_token() const {
  QMutexLocker lock(&m_mutex);
  return m_token;
}

bool ModuleWorker::check_pause_and_stop() {
  QMutexLocker lock(&m_mutex);
  if (m_should_stop) {
    return false;
  }
  // wait() releases the mutex while sleeping, which is what lets resume() or a stop get in. The
  // loop tests both flags again after each wake, since a wake-up alone does not prove the pause is
  // over.
  while (m_paused && !m_should_stop) {
    m_resume.wait(&m_mutex);
  }
  return !m_should_stop;
}

void ModuleWorker::emit_data(const QVariantMap& data) { Q_EMIT data_ready(data); }

double ModuleWorker::start_time() const {
  QMutexLocker lock(&m_mutex);
  return m_start_time;
}

double ModuleWorker::end_time() const {
  QMutexLocker lock(&m_mutex);
  return m_end_time;
}

double ModuleWorker::get_work_duration() const {
  QMutexLocker lock(&m_mutex);
  if (m_start_time == 0.0) {
    return 0.0;
  }
  const double end = m_end_time != 0.0 ? m_end_time : 现在秒();
  return end - m_start_time;
}

QVariantMap ModuleWorker::get_progress_info() const {
  int current = 0;
  int total = 0;
  {
    QMutexLocker lock(&m_mutex);
    current = m_current_step;
    total = m_total_steps;
  }
  // Unlike the signal's percent this keeps the fraction, so step 1 of 3 reads 33.33; a total of 0
  // gives 0 instead of a division by zero.
  const double percentage = total > 0 ? static_cast<double>(current) / total * 100.0 : 0.0;
  return {
      {QStringLiteral("current_step"), current},  {QStringLiteral("total_steps"), total},
      {QStringLiteral("percentage"), percentage}, {QStringLiteral("is_running"), is_running()},
      {QStringLiteral("is_paused"), is_paused()}, {QStringLiteral("duration"), get_work_duration()},
  };
}

void ModuleWorker::cleanup() {
  {
    QMutexLocker lock(&m_mutex);
    m_work_data.clear();
    m_result_data.clear();
    m_running = false;
    m_paused = false;
    m_should_stop = false;
    // run() copies the token's cancelled state into the stop flag, so keeping a cancelled token
    // would make a directly repeated run start out stopped.
    m_token = 取消令牌();
    m_resume.wakeAll();
  }
  logger()->info("工作线程资源清理完成: {}", worker_name);
}

std::shared_ptr<ModuleWorker> 接管工作对象(ModuleWorker* worker) {
  // The last reference may be dropped on the task's thread, so deletion is posted to the event
  // loop of the thread the object belongs to.
  return std::shared_ptr<ModuleWorker>(worker, [](ModuleWorker* w) { w->deleteLater(); });
}

取消令牌 运行工作对象(后台任务组& tasks, const QString& kind,
                      std::shared_ptr<ModuleWorker> worker) {
  return tasks.启动(
      kind,
      [worker](const 取消令牌& cancel) {
        {
          QMutexLocker lock(&worker->m_mutex);
          // Must precede run(), which reads this token at its start and whose do_work() may pass
          // it on.
          worker->m_token = cancel;
        }
        // Cancelling the task stops the work at its next checkpoint and
        // wakes a paused wait.
        const auto stop_on_cancel = cancel.在取消时([w = worker.get()] { w->设置停止(); });
        worker->run();
      },
      [] {});
}

ThreadManager::ThreadManager(QObject* parent)
    : QObject(parent), m_logger(获取日志器("ThreadManager")) {}

ThreadManager::~ThreadManager() { cleanup_all(); }

void ThreadManager::create_thread(const QString& name, ModuleWorker* worker) {
  if (m_workers.contains(name)) {
    stop_thread(name);
  }
  // A QObject parent would delete the worker as well, in conflict with the shared pointer that
  // takes it over next.
  worker->setParent(nullptr);
  m_workers.insert(name, 接管工作对象(worker));
  m_logger->info("工作线程已创建: {}", name);
}

void ThreadManager::start_thread(const QString& name) {
  const std::shared_ptr<ModuleWorker> worker = m_workers.value(name);
  if (!worker) {
    m_logger->error("工作线程不存在: {}", name);
    return;
  }
  // The running flag is set only once run() begins, so the task group is asked too; otherwise a
  // second start in that gap could launch the same worker twice.
  if (m_tasks.有任务(name) || worker->is_running()) {
    m_logger->warn("工作线程已在运行: {}", name);
    return;
  }
  运行工作对象(m_tasks, name, worker);
  m_logger->info("工作线程已启动: {}", name);
}

bool ThreadManager::stop_thread(const QString& name, int) {
  const std::shared_ptr<ModuleWorker> worker = m_workers.value(name);
  if (worker) {
    worker->stop();
  }
  m_tasks.取消(name);
  // An unknown name counts as ended, so stopping it returns true.
  const bool ended = !worker || !worker->is_running();
  if (!ended) {
    m_logger->info("工作线程正在自行结束: {}", name);
  }
  m_logger->info("工作线程已停止: {}", name);
  return ended;
}

void ThreadManager::cleanup_all() {
  const QStringList all = m_workers.keys();
  for (const QString& name : all) {
    stop_thread(name);
  }
  // Drops only the map's references; a run still going holds its own through the task's lambda.
  m_workers.clear();
  m_logger->info("所有工作线程已清理");
}

bool ThreadManager::is_running(const QString& name) const {
  const std::shared_ptr<ModuleWorker> worker = m_workers.value(name);
  return m_tasks.有任务(name) || (worker && worker->is_running());
}

// The pointer is borrowed, null for an unknown name, and may dangle once the name is replaced or
// cleanup_all() runs.
ModuleWorker* ThreadManager::worker(const QString& name) const {
  return m_workers.value(name).get();
}

QStringList ThreadManager::names() const { return m_workers.keys(); }
