#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// For measurements run by hand, never for checks: the GUI thread's turns as
// the gaps between 1 ms beats of a timer on it, each with its wall time and
// the thread's own CPU time (on a loaded machine most of a long gap's wall
// time is waiting for a core; its CPU time holds). The longest gap also says
// where its wall time beyond the CPU went: how often the thread blocked (a
// lock, a read, a join), how often it was preempted and how long it queued
// for a core, and its page faults.
namespace 界面心跳 {

// A measurement's rounds: VELQUA_ROUNDS when set, else `otherwise`.
inline int 轮数(int otherwise = 3) {
  const int rounds = qEnvironmentVariableIntValue("VELQUA_ROUNDS");
  return rounds > 0 ? rounds : otherwise;
}

// Runs the event loop until `done` holds or `timeout_ms` has passed, and
// says whether it holds. Not QTest::qWaitFor: that sleeps 10 ms between its
// passes over the events, and the sleep (and the wait for a core after it)
// would count in a measured gap as the page's.
inline bool 等到(const std::function<bool()>& done, int timeout_ms = 60000) {
  QElapsedTimer since;
  since.start();
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || since.elapsed() > timeout_ms) loop.quit();
  });
  check.start();
  if (!done()) loop.exec();
  return done();
}

// The calling thread's time queued for a core, in milliseconds (0 where the
// kernel keeps no scheduler statistics).
inline double 线程排队毫秒() {
  double queued_ns = 0;
  if (std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r")) {
    double ran_ns = 0;
    if (std::fscanf(file, "%lf %lf", &ran_ns, &queued_ns) != 2) queued_ns = 0;
    std::fclose(file);
  }
  return queued_ns / 1e6;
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
    double queued = 0;
    long blocked = 0;
    long preempted = 0;
    long faults = 0;
    long disk_faults = 0;
  };

  记录() {
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { 记一拍(); });
    m_since_tick.start();
    m_ticker.start();
  }

  // Runs the event loop `ms` more, then sums up:
  // "longest 48 ms (cpu 40), most cpu 41 ms (wall 45); 3 gaps >= 16 ms cpu, 1 >= 50 ms wall;
  // longest: blocked 0, preempted 2, queued 6.1 ms, 12 page faults (0 from disk)"
  std::string 等待(int ms) {
    // An event loop of its own, not QTest::qWait: that sleeps up to 10 ms
    // between its passes over the events, and the sleep would count in a gap
    // as if the page had held the thread.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
               "50 ms wall; longest: blocked %7, preempted %8, queued %9 ms, %10 page faults (%11 "
               "from disk)")
               .arg(longest.wall)
               .arg(longest.cpu, 0, 'f', 1)
               .arg(busiest.cpu, 0, 'f', 1)
               .arg(busiest.wall)
               .arg(over16)
               .arg(over50)
               .arg(longest.blocked)
               .arg(longest.preempted)
               .arg(longest.queued, 0, 'f', 1)
               .arg(longest.faults)
               .arg(longest.disk_faults)
               .toStdString() +
           每段();
  }

 private:
  // With VELQUA_GAPS=N, every gap of N ms CPU or more in order, as
  // "; turns: 21/18.0 9/7.2" (wall/cpu): a split shows as turns apart.
  std::string 每段() const {
    const int least = qEnvironmentVariableIntValue("VELQUA_GAPS");
    if (least <= 0) return {};
    QString text = QStringLiteral("; turns:");
    for (const 间隔& gap : m_gaps) {
      if (gap.cpu >= least) text += QStringLiteral(" %1/%2").arg(gap.wall).arg(gap.cpu, 0, 'f', 1);
    }
    return text.toStdString();
  }

  static rusage 线程用量() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
  }

  void 记一拍() {
    const double cpu = 线程CPU毫秒();
    const double queued = 线程排队毫秒();
    const rusage usage = 线程用量();
    m_gaps.push_back(
        {m_since_tick.restart(), cpu - m_last_cpu, queued - m_last_queued,
         usage.ru_nvcsw - m_last_usage.ru_nvcsw, usage.ru_nivcsw - m_last_usage.ru_nivcsw,
         usage.ru_minflt + usage.ru_majflt - m_last_usage.ru_minflt - m_last_usage.ru_majflt,
         usage.ru_majflt - m_last_usage.ru_majflt});
    m_last_cpu = cpu;
    m_last_queued = queued;
    m_last_usage = usage;
  }

  QElapsedTimer m_since_tick;
  QTimer m_ticker;
  double m_last_cpu = 线程CPU毫秒();
  double m_last_queued = 线程排队毫秒();
  rusage m_last_usage = 线程用量();
  std::vector<间隔> m_gaps;
};

}  // namespace 界面心跳
