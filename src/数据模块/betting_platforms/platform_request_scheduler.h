#pragma once

#include "common/错误类型.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// Per platform one request at a time: a real submit first, then settlement,
// issue, read-only and maintenance requests, each kind keeping a gap after
// the previous one, overdue waiters promoted, general refreshes held back a
// moment after a submit. No thread of its own: each caller waits in its own
// thread. It keeps lane names, waits and durations only.

enum class PlatformRequestLane { Submit, Settlement, Issue, Readonly, Maintenance };
QString platform_request_lane_word(PlatformRequestLane lane);
// Trimmed and lower-cased; a text that names no lane is the read-only lane.
PlatformRequestLane parse_platform_request_lane(const QString& text);

struct PlatformRequestSchedulerSnapshot {
  QString platform_id;
  QString active_lane;
  qint64 queue_depth = 0;
  qint64 maximum_queue_depth = 0;
  qint64 completed_count = 0;
  qint64 last_queue_wait_ms = 0;
  qint64 oldest_queue_wait_ms = 0;
  qint64 starvation_promotion_count = 0;
  bool operator==(const PlatformRequestSchedulerSnapshot&) const = default;
};

// A request gave up waiting for its turn; nothing was sent.
class PlatformRequestQueueTimeout : public 系统错误 {
 public:
  PlatformRequestQueueTimeout();
};

// Monotonic seconds and the wait on the scheduler's condition; tests give a
// virtual clock whose waits return at once.
class SchedulerClock {
 public:
  virtual ~SchedulerClock() = default;
  virtual double now() const = 0;
  virtual void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                    double seconds) const = 0;
};

struct PlatformRequestSchedulerSettings {
  double post_submit_general_defer_seconds = 0.12;
  std::vector<std::pair<PlatformRequestLane, double>> maximum_wait_seconds;
};

class PlatformRequestScheduler {
 public:
  explicit PlatformRequestScheduler(PlatformRequestSchedulerSettings settings = {},
                                    std::shared_ptr<const SchedulerClock> clock = nullptr);
  ~PlatformRequestScheduler();
  PlatformRequestScheduler(const PlatformRequestScheduler&) = delete;
  PlatformRequestScheduler& operator=(const PlatformRequestScheduler&) = delete;

  // Held while the request runs; the destructor releases it, also when the
  // body threw. A lease asked for inside another lease of the same platform
  // on the same thread joins the outer one instead of waiting for it.
  class Lease {
   public:
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    ~Lease();

   private:
    friend class PlatformRequestScheduler;
    Lease(PlatformRequestScheduler* owner, QString platform, PlatformRequestLane lane,
          double started, bool nested);
    PlatformRequestScheduler* m_owner;
    QString m_platform;
    PlatformRequestLane m_lane;
    double m_started;
    bool m_nested;
  };

  // Blocks until the request may run; throws PlatformRequestQueueTimeout.
  [[nodiscard]] Lease lease(const QString& platform_id, PlatformRequestLane lane,
                            double timeout_seconds = 20.0);

  template <typename Operation>
  auto run(const QString& platform_id, PlatformRequestLane lane, Operation operation,
           double timeout_seconds = 20.0) {
    Lease held = lease(platform_id, lane, timeout_seconds);
    return operation();
  }

  int recommended_submit_guard_seconds(const QString& platform_id, int fallback_seconds = 3,
                                       int minimum_seconds = 2, int maximum_seconds = 8) const;
  PlatformRequestSchedulerSnapshot snapshot(const QString& platform_id) const;

  struct PlatformState;
  struct Waiter;

 private:
  void release(const QString& platform, PlatformRequestLane lane, double started);
  double maximum_wait(PlatformRequestLane lane) const;

  PlatformRequestSchedulerSettings m_settings;
  std::shared_ptr<const SchedulerClock> m_clock;
  mutable std::mutex m_mutex;
  std::condition_variable m_condition;
  std::map<QString, std::unique_ptr<PlatformState>> m_platforms;
  qint64 m_sequence = 0;
};

// The process-wide scheduler every platform action of the page runs through.
PlatformRequestScheduler& platform_request_scheduler();
