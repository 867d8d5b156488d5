#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

#include <time.h>

#include <string>
#include <vector>

// For measurements run by hand, never for checks: the GUI thread's turns as
// the gaps between 1 ms beats of a timer on it, each with its wall time and
// the thread's own CPU time (on a loaded machine most of a long gap's wall
// time is waiting for a core; its CPU time holds).
namespace 界面心跳 {

// A measurement's rounds: VELQUA_ROUNDS when set, else `otherwise`.
inline int 轮数(int otherwise = 3) {
  const int rounds = qEnvironmentVariableIntValue("VELQUA_ROUNDS");
  return rounds > 0 ? rounds : otherwise;
}

// The calling thread's CPU time (user and kernel) in milliseconds.
inline double 线程CPU毫秒() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

class 记录 {
 public:
  struct 间隔 {
    qint64 wall = 0;
    double cpu = 0;
  };

  记录() {
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { 记一拍(); });
    m_since_tick.start();
    m_ticker.start();
  }

  // Runs the event loop `ms` more, then sums up:
  // "longest 48 ms (cpu 40), most cpu 41 ms (wall 45); 3 gaps >= 16 ms cpu, 1 >= 50 ms"
  std::string 等待(int ms) {
    QTest::qWait(ms);
    记一拍();
    m_ticker.stop();
    间隔 longest, busiest;
    int over16 = 0;
    int over50 = 0;
    for (const 间隔& gap : m_gaps) {
      if (gap.wall > longest.wall) longest = gap;
      if (gap.cpu > busiest.cpu) busiest = gap;
      if (gap.cpu >= 16.0) ++over16;
      if (gap.wall >= 50) ++over50;
    }
    return QStringLiteral(
               "longest %1 ms (cpu %2), most cpu %3 ms (wall %4); %5 gaps >= 16 ms cpu, %6 >= "
               "50 ms wall")
        .arg(longest.wall)
        .arg(longest.cpu, 0, 'f', 1)
        .arg(busiest.cpu, 0, 'f', 1)
        .arg(busiest.wall)
        .arg(over16)
        .arg(over50)
        .toStdString();
  }

 private:
  void 记一拍() {
    const double cpu = 线程CPU毫秒();
    m_gaps.push_back({m_since_tick.restart(), cpu - m_last_cpu});
    m_last_cpu = cpu;
  }

  QElapsedTimer m_since_tick;
  QTimer m_ticker;
  double m_last_cpu = 线程CPU毫秒();
  std::vector<间隔> m_gaps;
};

}  // namespace 界面心跳
