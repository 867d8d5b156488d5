/*
 * Stops a page's worker thread by request with a bounded wait, or detaches it, cutting the
 * worker's signals to the page before forgetting both pointers.
 */
#include "界面模块/基础架构/页面任务线程.h"

#include "界面模块/基础架构/module_worker.h"

bool 页面任务线程::请求停止(int 等待毫秒) {
  QThread* thread = m_thread.data();
  if (thread == nullptr) {
    m_worker = nullptr;
    return true;
  }
  if (!thread->isRunning()) {
    return true;
  }
  thread->requestInterruption();
  // quit() ends the event loop only; a slot still running has to notice the interruption itself.
  thread->quit();
  if (等待毫秒 > 0) {
    thread->wait(等待毫秒);
  }
  return !thread->isRunning();
}

void 页面任务线程::脱离() {
  QThread* thread = m_thread.data();
  if (thread == nullptr || !thread->isRunning()) {
    return;
  }
  if (m_worker) {
    m_worker->disconnect(m_page);
  }
  // Already wired to delete itself and its worker when it ends.
  释放工作线程(thread, nullptr);
  m_thread = nullptr;
  m_worker = nullptr;
}
