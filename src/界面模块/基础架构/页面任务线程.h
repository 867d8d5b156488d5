#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

// The one background thread of a page: a worker moved to a thread the page
// owns, both deleted when the thread ends. A thread still running when the
// page goes is detached instead of destroyed: it loses its parent, its
// worker stops talking to the page, and it deletes itself when done.
class 页面任务线程 {
 public:
  explicit 页面任务线程(QObject* page) : m_page(page) {}
  ~页面任务线程() { 脱离(); }
  页面任务线程(const 页面任务线程&) = delete;
  页面任务线程& operator=(const 页面任务线程&) = delete;

  bool 运行中() const { return m_thread && m_thread->isRunning(); }

  // run is the worker's slot; each end signal quits the thread.
  template <typename Worker, typename... EndSignals>
  void 启动(Worker* worker, void (Worker::*run)(), EndSignals... ends) {
    auto* thread = new QThread(m_page);
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::started, worker, run);
    (QObject::connect(worker, ends, thread, &QThread::quit, Qt::DirectConnection), ...);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    m_worker = worker;
    thread->start();
  }

  // Asks the thread to end and waits up to the time given; true once it no longer runs.
  bool 请求停止(int 等待毫秒);
  void 脱离();

 private:
  QObject* m_page;
  QPointer<QThread> m_thread;
  QPointer<QObject> m_worker;
};
