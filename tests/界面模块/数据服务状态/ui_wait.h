#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the event loop until done() holds or the time is up; returns done().
inline bool wait_until(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}
