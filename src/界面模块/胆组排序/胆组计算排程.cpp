/*
 * A generation counter and two flags around one single-shot timer decide when a computation may
 * start and whether its result still counts.
 */
#include "界面模块/胆组排序/胆组计算排程.h"

#include <QTimer>

胆组计算排程::胆组计算排程(int 防抖毫秒, QObject* owner, std::function<void()> 到时)
    : m_delay(防抖毫秒), m_timer(new QTimer(owner)) {
  m_timer->setSingleShot(true);
  QObject::connect(m_timer, &QTimer::timeout, owner, std::move(到时));
}

void 胆组计算排程::作废() {
  ++m_generation;
  m_pending = false;
  m_timer->stop();
}

void 胆组计算排程::排队(bool 立即) {
  m_pending = true;
  m_timer->start(立即 ? 0 : m_delay);
}

void 胆组计算排程::放弃() { m_pending = false; }

int 胆组计算排程::开始() {
  m_pending = false;
  m_running = true;
  return m_generation;
}

bool 胆组计算排程::结束(int 代次) {
  m_running = false;
  if (m_pending) {
    // The timer may already have fired during the run, so the waiting request needs a new timeout
    // to get started.
    m_timer->start(0);
  }
  return 代次 == m_generation;
}

bool 胆组计算排程::防抖中() const { return m_timer->isActive(); }

int 胆组计算排程::防抖剩余毫秒() const { return m_timer->remainingTime(); }
