#include "界面模块/基础架构/module_worker.h"

#include <QDateTime>
#include <QMutexLocker>

#include <exception>

namespace {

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
    m_should_stop = false;
    m_start_time = 现在秒();
    m_end_time = 0.0;
  }
  logger()->info("工作线程开始: {}", worker_name);
  Q_EMIT work_started();
  Q_EMIT status_updated(QStringLiteral("工作开始"));
  try {
    std::optional<QVariantMap> result = do_work();
    if (m_should_stop) {
      logger()->info("工作线程被用户停止");
      Q_EMIT status_updated(QStringLiteral("工作已停止"));
    } else {
      QVariantMap finished;
      {
        QMutexLocker lock(&m_mutex);
        m_end_time = 现在秒();
        m_result_data = result.value_or(QVariantMap());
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
    if (total_steps) {
      m_total_steps = *total_steps;
    }
    m_current_step = current_step;
    total = m_total_steps;
    if (total > 0) {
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

void ModuleWorker::stop() {
  {
    QMutexLocker lock(&m_mutex);
    m_should_stop = true;
    m_paused = false;
    m_resume.wakeAll();
  }
  Q_EMIT status_updated(QStringLiteral("正在停止工作"));
}

bool ModuleWorker::check_pause_and_stop() {
  QMutexLocker lock(&m_mutex);
  if (m_should_stop) {
    return false;
  }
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
    m_resume.wakeAll();
  }
  logger()->info("工作线程资源清理完成: {}", worker_name);
}

void 释放工作线程(QThread* thread, QObject* worker) {
  if (thread == nullptr) {
    delete worker;
    return;
  }
  if (thread->isRunning()) {
    // A destroyed running QThread aborts the program, and a terminated one may
    // die holding a lock: let it end by itself and clean up after it.
    thread->setParent(nullptr);
    if (worker != nullptr) {
      QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    }
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return;
  }
  delete worker;
  delete thread;
}

ThreadManager::ThreadManager(QObject* parent)
    : QObject(parent), m_logger(获取日志器("ThreadManager")) {}

ThreadManager::~ThreadManager() { cleanup_all(); }

QThread* ThreadManager::create_thread(const QString& name, ModuleWorker* worker) {
  if (m_threads.contains(name)) {
    release(name);
  }
  auto* thread = new QThread(this);
  thread->setObjectName(name);
  worker->setParent(nullptr);
  worker->moveToThread(thread);
  connect(thread, &QThread::started, worker, &ModuleWorker::run);
  connect(worker, &ModuleWorker::work_finished, thread, &QThread::quit);
  connect(worker, &ModuleWorker::work_failed, thread, &QThread::quit);
  connect(thread, &QThread::finished, this,
          [logger = m_logger, name] { logger->info("工作线程已结束: {}", name); });
  m_threads.insert(name, thread);
  m_workers.insert(name, worker);
  m_logger->info("工作线程已创建: {}", name);
  return thread;
}

void ThreadManager::start_thread(const QString& name) {
  QThread* thread = m_threads.value(name);
  if (thread == nullptr) {
    m_logger->error("工作线程不存在: {}", name);
    return;
  }
  if (thread->isRunning()) {
    m_logger->warn("工作线程已在运行: {}", name);
    return;
  }
  thread->start();
  m_logger->info("工作线程已启动: {}", name);
}

bool ThreadManager::stop_thread(const QString& name, int timeout_ms) {
  QThread* thread = m_threads.value(name);
  if (ModuleWorker* worker = m_workers.value(name)) {
    worker->stop();
  }
  bool ended = true;
  if (thread != nullptr && thread->isRunning()) {
    thread->requestInterruption();
    thread->quit();
    ended = thread->wait(QDeadlineTimer(timeout_ms));
    if (!ended) {
      // Never terminated: it is handed over to finish by itself.
      m_logger->warn("工作线程未能在 {}ms 内结束，已交由其自行结束: {}", timeout_ms, name);
      release(name);
    }
  }
  m_logger->info("工作线程已停止: {}", name);
  return ended;
}

void ThreadManager::release(const QString& name) {
  QPointer<QThread> thread = m_threads.take(name);
  QPointer<ModuleWorker> worker = m_workers.take(name);
  if (thread != nullptr && thread->isRunning() && worker != nullptr) {
    worker->stop();
  }
  释放工作线程(thread.data(), worker.data());
}

void ThreadManager::cleanup_all() {
  const QStringList all = m_threads.keys();
  for (const QString& name : all) {
    stop_thread(name);
    release(name);
  }
  m_threads.clear();
  m_workers.clear();
  m_logger->info("所有工作线程已清理");
}

QThread* ThreadManager::thread(const QString& name) const { return m_threads.value(name); }

ModuleWorker* ThreadManager::worker(const QString& name) const { return m_workers.value(name); }

QStringList ThreadManager::names() const { return m_threads.keys(); }
