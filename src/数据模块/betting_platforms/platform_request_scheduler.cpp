/*
 * Lets one request at a time run against each platform and decides who goes next. A call to lease
 * queues a waiter and blocks until that waiter is the best choice and the platform's pause has
 * passed; destroying the returned Lease calls release, which sets the next pause and wakes the
 * waiters. Queues and statistics are shared under m_mutex, while a thread-local list of held
 * leases lets a nested call join its outer one. The recorded submit durations feed the recommended
 * guard time.
 */
#include "数据模块/betting_platforms/platform_request_scheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>

namespace platform_request_scheduler_detail {

// Times are in seconds, and a lower priority number goes first. held_after_submit marks the lanes
// that also sit out the extra pause following a submit.
struct LaneRow {
  PlatformRequestLane lane;
  const char* word;
  int priority;
  double minimum_gap;
  double maximum_wait;  // < 0: never promoted
  bool held_after_submit;
};

constexpr LaneRow kLanes[] = {
    {PlatformRequestLane::Submit, "submit", 0, 0.05, -1.0, false},
    {PlatformRequestLane::Settlement, "settlement", 10, 0.08, 1.5, false},
    {PlatformRequestLane::Issue, "issue", 20, 0.05, 2.5, true},
    {PlatformRequestLane::Readonly, "readonly", 30, 0.12, 5.0, true},
    {PlatformRequestLane::Maintenance, "maintenance", 40, 0.15, 15.0, true},
};

const LaneRow& row(PlatformRequestLane lane) {
  for (const LaneRow& r : kLanes) {
    if (r.lane == lane) {
      return r;
    }
  }
  // Index 3 is the readonly row, the same fallback parse_platform_request_lane uses, so reordering
  // kLanes would change it.
  return kLanes[3];
}

// Blank ids share one queue under "unknown", so they still exclude one another.
QString platform_key(const QString& platform_id) {
  const QString key = platform_id.trimmed();
  return key.isEmpty() ? QStringLiteral("unknown") : key;
}

// A steady clock does not jump when the system time is changed, so deadlines and pauses keep their
// length.
class SteadyClock final : public SchedulerClock {
 public:
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // May return early, on a notification or spuriously; lease therefore checks everything again
  // after each wait.
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
            double seconds) const override {
    condition.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)));
  }
};

// Leases this thread holds, to let a nested one join its outer lease.
struct HeldLease {
  const PlatformRequestScheduler* scheduler;
  QString platform;
};
// Being per thread, the list needs no lock, but a lease must be destroyed on the thread that took
// it. Otherwise the entry stays behind, and later leases of the taking thread on that platform
// would count as nested without owning anything.
thread_local std::vector<HeldLease> t_held;

bool holds(const PlatformRequestScheduler* scheduler, const QString& platform) {
  return std::any_of(t_held.begin(), t_held.end(), [&](const HeldLease& held) {
    return held.scheduler == scheduler && held.platform == platform;
  });
}

void forget(const PlatformRequestScheduler* scheduler, const QString& platform) {
  for (auto it = t_held.rbegin(); it != t_held.rend(); ++it) {
    if (it->scheduler == scheduler && it->platform == platform) {
      // The base of a reverse iterator lies one past its element, so the base of the next one is
      // the element itself.
      t_held.erase(std::next(it).base());
      return;
    }
  }
}

}  // namespace platform_request_scheduler_detail

namespace prs = platform_request_scheduler_detail;

QString platform_request_lane_word(PlatformRequestLane lane) {
  return QString::fromLatin1(prs::row(lane).word);
}

PlatformRequestLane parse_platform_request_lane(const QString& text) {
  const QString wanted = text.trimmed().toLower();
  for (const prs::LaneRow& r : prs::kLanes) {
    if (wanted == QLatin1String(r.word)) {
      return r.lane;
    }
  }
  return PlatformRequestLane::Readonly;
}

PlatformRequestQueueTimeout::PlatformRequestQueueTimeout()
    : 系统错误(QStringLiteral("平台请求队列繁忙，本次后台任务等待超时。")) {}

struct PlatformRequestScheduler::Waiter {
  PlatformRequestLane lane;
  // Drawn from one counter for the whole scheduler: it identifies the waiter and settles ties in
  // order of arrival.
  qint64 sequence;
  double queued_at;
};

struct PlatformRequestScheduler::PlatformState {
  bool active = false;
  std::optional<PlatformRequestLane> active_lane;
  // Holds back every lane, while general_deferred_until adds to it only for lanes marked
  // held_after_submit.
  double next_allowed_at = 0.0;
  double general_deferred_until = 0.0;
  std::vector<Waiter> waiters;
  std::map<PlatformRequestLane, std::deque<double>> durations;
  double last_queue_wait_seconds = 0.0;
  qint64 maximum_queue_depth = 0;
  qint64 completed_count = 0;
  qint64 starvation_promotion_count = 0;
};

PlatformRequestScheduler::PlatformRequestScheduler(PlatformRequestSchedulerSettings settings,
                                                   std::shared_ptr<const SchedulerClock> clock)
    : m_settings(std::move(settings)),
      m_clock(clock ? std::move(clock) : std::make_shared<const prs::SteadyClock>()) {
  // Negative settings become zero. A maximum wait of zero makes a background lane's waiter due the
  // moment it is queued.
  m_settings.post_submit_general_defer_seconds =
      std::max(0.0, m_settings.post_submit_general_defer_seconds);
  for (auto& [lane, seconds] : m_settings.maximum_wait_seconds) {
    seconds = std::max(0.0, seconds);
  }
}

// Defined here because PlatformState and Waiter are complete only in this file, and destroying the
// states needs their full types.
PlatformRequestScheduler::~PlatformRequestScheduler() = default;

double PlatformRequestScheduler::maximum_wait(PlatformRequestLane lane) const {
  for (const auto& [overridden, seconds] : m_settings.maximum_wait_seconds) {
    if (overridden == lane) {
      return seconds;
    }
  }
  return prs::row(lane).maximum_wait;
}

// Blocks the calling thread until the platform is granted, or throws PlatformRequestQueueTimeout.
// A nested call returns at once and its lane has no effect on the queue.
PlatformRequestScheduler::Lease PlatformRequestScheduler::lease(const QString& platform_id,
                                                                PlatformRequestLane lane,
                                                                double timeout_seconds) {
  const QString platform = prs::platform_key(platform_id);
  if (prs::holds(this, platform)) {
    // The outer lease of this thread already owns the platform: waiting for
    // it to end would only end in a queue time-out.
    return Lease(this, platform, lane, m_clock->now(), true);
  }
  // Zero or a negative timeout means 20 seconds; a positive one below 0.1 is raised to 0.1.
  double timeout = timeout_seconds > 0.0 ? timeout_seconds : 20.0;
  timeout = std::max(0.1, timeout);

  std::unique_lock lock(m_mutex);
  const double deadline = m_clock->now() + timeout;
  // The state lives behind a pointer, so the reference taken below stays good while the wait
  // releases the mutex and other threads add platforms.
  std::unique_ptr<PlatformState>& slot = m_platforms[platform];
  if (!slot) {
    slot = std::make_unique<PlatformState>();
  }
  PlatformState& state = *slot;
  const qint64 sequence = ++m_sequence;
  state.waiters.push_back({lane, sequence, m_clock->now()});
  state.maximum_queue_depth = std::max<qint64>(state.maximum_queue_depth, state.waiters.size());

  // Example with a 2 second deferral: after a submit ending at 100.0, submits and settlements may
  // start at 100.05, the other lanes at 102.0.
  auto ready_time = [&](const Waiter& w) {
    return prs::row(w.lane).held_after_submit
               ? std::max(state.next_allowed_at, state.general_deferred_until)
               : state.next_allowed_at;
  };
  using Key = std::tuple<int, double, qint64>;
  // The smaller key wins: submits first, then overdue waiters by due time, then the rest by
  // priority and arrival. A readonly request queued at 10.0 is due at 15.0, so at 15.2 its key {1,
  // 15.0} beats {2, 10} of a settlement queued at 15.0.
  auto key = [&](const Waiter& w, double now) -> Key {
    // Must come before the due test: the submit lane's table value of -1 would otherwise make it
    // look overdue at once.
    if (w.lane == PlatformRequestLane::Submit) {
      return {0, 0.0, w.sequence};
    }
    const double due = w.queued_at + maximum_wait(w.lane);
    if (due <= now) {
      return {1, due, w.sequence};
    }
    return {2, double(prs::row(w.lane).priority), w.sequence};
  };

  // Each waiting thread makes the same choice over the shared list, and only the one that finds
  // its own sequence chosen goes on.
  for (;;) {
    const double now = m_clock->now();
    const Waiter* best = nullptr;
    bool any_ready = false;
    for (const Waiter& w : state.waiters) {
      any_ready = any_ready || ready_time(w) <= now;
    }
    double earliest_ready = 0.0;
    bool first = true;
    for (const Waiter& w : state.waiters) {
      const double ready = ready_time(w);
      earliest_ready = first ? ready : std::min(earliest_ready, ready);
      first = false;
      // Once some waiter may start, those still held are passed over, so an issue request deferred
      // after a submit does not block a settlement that is ready.
      if (any_ready && ready > now) {
        continue;
      }
      if (best == nullptr || key(w, now) < key(*best, now)) {
        best = &w;
      }
    }
    if (!state.active && best != nullptr && best->sequence == sequence &&
        now >= ready_time(*best)) {
      // Read before the erase, after which best would point at another element or past the end.
      const double waited = std::max(0.0, now - best->queued_at);
      state.waiters.erase(state.waiters.begin() + (best - state.waiters.data()));
      state.active = true;
      state.active_lane = lane;
      state.last_queue_wait_seconds = waited;
      // Counts grants that came at or after the lane's maximum wait. Submit is excluded because
      // its limit of -1 would count every grant.
      if (lane != PlatformRequestLane::Submit && waited >= maximum_wait(lane)) {
        ++state.starvation_promotion_count;
      }
      break;
    }
    // Tested after the grant, so a waiter eligible right at its deadline still gets the platform.
    if (now >= deadline) {
      // The entry has to go before the throw: left in the list it could remain the best choice
      // with no thread behind it and block the queue. The others are woken to choose again.
      std::erase_if(state.waiters, [&](const Waiter& w) { return w.sequence == sequence; });
      m_condition.notify_all();
      throw PlatformRequestQueueTimeout();
    }
    // Sleeps until the deadline or the first ready time, whichever is sooner: at 100.02 with a
    // ready time of 100.05 that is 0.03 seconds. While another lease is active, its release ends
    // the sleep early.
    double wait = deadline - now;
    if (earliest_ready > now) {
      wait = std::min(wait, earliest_ready - now);
    }
    m_clock->wait(lock, m_condition, wait);
  }
  lock.unlock();
  prs::t_held.push_back({this, platform});
  // The start is taken after the grant, so recorded durations leave out the time spent in the
  // queue.
  return Lease(this, platform, lane, m_clock->now(), false);
}

void PlatformRequestScheduler::release(const QString& platform, PlatformRequestLane lane,
                                       double started) {
  prs::forget(this, platform);
  std::lock_guard lock(m_mutex);
  PlatformState& state = *m_platforms[platform];
  const double end = m_clock->now();
  std::deque<double>& ring = state.durations[lane];
  ring.push_back(std::max(0.0, end - started));
  // Keeps the latest 64 durations per lane, so old timings drop out of the recommendation.
  while (ring.size() > 64) {
    ring.pop_front();
  }
  ++state.completed_count;
  state.active = false;
  state.active_lane.reset();
  // The gap counts from the end of the request, not from its start.
  state.next_allowed_at = end + prs::row(lane).minimum_gap;
  if (lane == PlatformRequestLane::Submit) {
    // The maximum keeps an already longer deferral from being shortened.
    state.general_deferred_until =
        std::max(state.general_deferred_until, end + m_settings.post_submit_general_defer_seconds);
  }
  // Wakes all, because waiters of different platforms and lanes share one condition and a single
  // wake-up could reach a thread that may not proceed.
  m_condition.notify_all();
}

PlatformRequestScheduler::Lease::Lease(PlatformRequestScheduler* owner, QString platform,
                                       PlatformRequestLane lane, double started, bool nested)
    : m_owner(owner),
      m_platform(std::move(platform)),
      m_lane(lane),
      m_started(started),
      m_nested(nested) {}

PlatformRequestScheduler::Lease::Lease(Lease&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)),
      m_platform(std::move(other.m_platform)),
      m_lane(other.m_lane),
      m_started(other.m_started),
      m_nested(other.m_nested) {}

PlatformRequestScheduler::Lease::~Lease() {
  // A nested lease releases nothing, since the outer one owns the platform; it must therefore not
  // outlive the outer one.
  if (m_owner != nullptr && !m_nested) {
    m_owner->release(m_platform, m_lane, m_started);
  }
}

int PlatformRequestScheduler::recommended_submit_guard_seconds(const QString& platform_id,
                                                               int fallback_seconds,
                                                               int minimum_seconds,
                                                               int maximum_seconds) const {
  std::vector<double> samples;
  {
    // The samples are copied under the lock and sorted outside it, so other threads are not held
    // up.
    std::lock_guard lock(m_mutex);
    const auto found = m_platforms.find(prs::platform_key(platform_id));
    if (found != m_platforms.end()) {
      const auto ring = found->second->durations.find(PlatformRequestLane::Submit);
      if (ring != found->second->durations.end()) {
        samples.assign(ring->second.begin(), ring->second.end());
      }
    }
  }
  int recommended = fallback_seconds;
  // With fewer than three submits on record the fallback is used, though still clamped to the
  // limits.
  if (samples.size() >= 3) {
    std::sort(samples.begin(), samples.end());
    const qint64 n = qint64(samples.size());
    // Takes the 95th percentile by rank. With 64 samples the index is ceil(60.8) - 1 = 60, so the
    // three slowest are ignored. With 1.0, 1.4 and 2.1 it is 2, and 2.1 + 0.8 rounds up to 3
    // seconds.
    const qint64 index = std::clamp<qint64>(qint64(std::ceil(double(n) * 0.95)) - 1, 0, n - 1);
    recommended = int(std::ceil(samples[std::size_t(index)] + 0.8));
  }
  // The upper limit is raised to the lower one if need be, because clamp is undefined when they
  // are reversed.
  return std::clamp(recommended, minimum_seconds, std::max(minimum_seconds, maximum_seconds));
}

PlatformRequestSchedulerSnapshot PlatformRequestScheduler::snapshot(
    const QString& platform_id) const {
  std::lock_guard lock(m_mutex);
  PlatformRequestSchedulerSnapshot snapshot;
  snapshot.platform_id = prs::platform_key(platform_id);
  // Looks up without inserting, so asking about an unused platform creates no state and returns a
  // snapshot with just the id set.
  const auto found = m_platforms.find(snapshot.platform_id);
  if (found == m_platforms.end()) {
    return snapshot;
  }
  const PlatformState& state = *found->second;
  const double now = m_clock->now();
  // Cuts off fractions of a millisecond and turns negative spans into 0.
  const auto ms = [](double seconds) { return std::max<qint64>(0, qint64(seconds * 1000.0)); };
  snapshot.active_lane =
      state.active_lane ? platform_request_lane_word(*state.active_lane) : QString();
  snapshot.queue_depth = qint64(state.waiters.size());
  snapshot.maximum_queue_depth = state.maximum_queue_depth;
  snapshot.completed_count = state.completed_count;
  snapshot.last_queue_wait_ms = ms(state.last_queue_wait_seconds);
  if (!state.waiters.empty()) {
    double oldest = state.waiters.front().queued_at;
    for (const Waiter& w : state.waiters) {
      oldest = std::min(oldest, w.queued_at);
    }
    snapshot.oldest_queue_wait_ms = ms(now - oldest);
  }
  snapshot.starvation_promotion_count = state.starvation_promotion_count;
  return snapshot;
}

// Requests exclude one another only within the same scheduler object, so callers that must not
// overlap on a platform have to share this one.
PlatformRequestScheduler& platform_request_scheduler() {
  static PlatformRequestScheduler scheduler;
  return scheduler;
}
