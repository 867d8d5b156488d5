#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Runs the GUI thread's posted events and its timers already due until a
// pass delivers none: a layout request goes up one widget per pass, the
// repaints it leads to are posted too, and a turn of a first show may wait
// on a zero timer. False when the passes never run dry.
namespace 已投递事件 {

class 事件计数 : public QObject {
 public:
  事件计数() { QCoreApplication::instance()->installEventFilter(this); }
  ~事件计数() override { QCoreApplication::instance()->removeEventFilter(this); }
  int 次数() const { return m_events; }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    ++m_events;
    return false;
  }

 private:
  int m_events = 0;
};

inline bool 运行至空() {
  for (int pass = 0; pass < 1000; ++pass) {
    事件计数 delivered;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (delivered.次数() == 0) return true;
  }
  return false;
}

}  // namespace 已投递事件
