// Speed of one draw poll of the betting engine: 20, 100 and 500 hand-made
// schemes (two-star direct, fixed amount) each with a pending bet on the
// newest issue, the poll reading 60 draw rows, judging every scheme (checked
// each poll) and queueing the next bets; time_per_scheme shows whether the
// poll grows faster than the schemes. The queue's batches (3 bets per 35 ms) run in virtual time
// outside the measured part, as the engine's thread would between polls;
// BM_引擎投注轮次 times those batches alone, the poll untimed.
//
// Beside it, a 200-draw simulated run with the engine on a thread of its
// own, as the page runs it: the counter gui_longest_block_ms is the longest
// gap a 1 ms heartbeat timer on the caller's (GUI) thread saw, and
// gui_blocks_50ms how many gaps reached 50 ms (on a loaded machine the
// scheduler alone makes some). What the caller thread did in those gaps
// comes from the kernel's per-thread counters: *_cpu_ms is the time it ran,
// *_runqueue_ms the time it was ready but waited for a core. A gap that is
// mostly run-queue wait is the scheduler's, not work on the caller thread.
// A sampler thread looks at the caller thread whenever its heartbeat is
// 20 ms overdue: overdue_* count the samples that found it ready for a core
// (runnable), asleep in the event loop's wait, asleep on a lock (futex) or
// elsewhere.
#include "common/后台任务.h"
#include "common/延后执行.h"
#include "数据模块/betting_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

namespace 智能投注引擎_bench {

using betting_scheme::BettingScheme;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

BettingEngine::SchemePtr scheme(int index) {
  auto s = std::make_shared<BettingScheme>();
  s->scheme_id = QStringLiteral("s%1").arg(index);
  s->scheme_name = s->scheme_id;
  s->enabled = true;
  s->template_id = QStringLiteral("直选大底");
  s->star_level = 2;
  s->position_index_list = {0, 1};
  s->recommended_numbers = QStringLiteral("%1 %2")
                               .arg(index % 100, 2, 10, QLatin1Char('0'))
                               .arg((index * 7) % 100, 2, 10, QLatin1Char('0'));
  s->execution_numbers = s->recommended_numbers;
  s->bet_count = 2;
  s->betting_method = QStringLiteral("固定金额");
  return s;
}

桌面开奖记录行 row(int issue) {
  桌面开奖记录行 r;
  r.期号 = QString::number(issue);
  QStringList digits;
  for (int d = 0; d < 5; ++d) digits << QString::number((issue * (d + 3) + d) % 10);
  r.开奖号码 = digits.join(QLatin1Char(' '));
  return r;
}

// Runs the engine until `placed` reaches `wanted`: the queue's batches in
// virtual time, a batch interval a step, and the numbers made afresh on the
// background tasks in real time, whose results are waited for, not stepped
// past (under load they come late, never not at all). The bound is real time,
// far above any load; past it the answer says what is missing, else it is empty.
std::string drain(时钟::测试定时器& timer, const std::size_t& placed, std::size_t wanted) {
  constexpr qint64 kLimitMs = 300000;
  QElapsedTimer guard;
  guard.start();
  QTimer wake;  // the longest a wait for a background result sleeps
  wake.start(10);
  while (placed < wanted) {
    if (guard.elapsed() > kLimitMs) {
      return std::to_string(placed) + " of " + std::to_string(wanted) + " placed after " +
             std::to_string(kLimitMs / 1000) + " s, " + std::to_string(后台任务::活动任务数()) +
             " background tasks and " + std::to_string(timer.待执行数()) +
             " virtual-time tasks still waiting";
    }
    timer.推进(35);
    QCoreApplication::processEvents();
    if (placed < wanted && 后台任务::活动任务数() > 0)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return {};
}

// Rounds of one poll and the placements that follow it; `timed` says which
// half of a round the benchmark measures, the other half runs untimed.
enum class RoundPart { 轮询, 投注 };

void engine_rounds(benchmark::State& state, RoundPart timed) {
  application();
  qputenv("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", "0");
  时钟::测试定时器 timer;
  auto rows = std::make_shared<std::vector<桌面开奖记录行>>();
  int next = 100000;
  for (int i = 0; i < 60; ++i) rows->insert(rows->begin(), row(next++));
  BettingEngine engine;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<BettingEngine::SchemePtr> schemes;
  for (std::size_t i = 0; i < count; ++i) schemes.push_back(scheme(static_cast<int>(i)));
  // Every scheme has its bet on the next issue before a poll: each poll
  // judges all of them, never a part of them.
  std::size_t placed = 0;
  QObject::connect(&engine, &BettingEngine::bet_placed, [&placed](const auto&) { ++placed; });
  engine.start(schemes, QStringLiteral("bench"), true, [rows](const QString&, int limit) {
    return std::vector<桌面开奖记录行>(rows->begin(),
                                       rows->begin() + std::min<std::size_t>(rows->size(), limit));
  });
  if (const std::string missing = drain(timer, placed, count); !missing.empty()) {
    state.SkipWithError(("the first bets were not all placed: " + missing).c_str());
    return;
  }
  std::size_t judged = 0;
  QObject::connect(&engine, &BettingEngine::draw_judged, [&judged](const auto&) { ++judged; });
  const auto timing = [&state, timed](RoundPart part, bool on) {
    if (part != timed) return;
    if (on) {
      state.ResumeTiming();
    } else {
      state.PauseTiming();
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    rows->insert(rows->begin(), row(next++));
    rows->pop_back();
    const std::size_t judged_before = judged;
    placed = 0;
    timing(RoundPart::轮询, true);
    engine.poll_draws();
    timing(RoundPart::轮询, false);
    if (judged - judged_before != count) {
      state.SkipWithError("a poll did not judge every scheme");
      break;
    }
    timing(RoundPart::投注, true);
    const std::string missing = drain(timer, placed, count);
    timing(RoundPart::投注, false);
    if (!missing.empty()) {
      state.SkipWithError(("the next bets were not all placed: " + missing).c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.counters["judged_per_poll"] =
      benchmark::Counter(static_cast<double>(judged) / static_cast<double>(state.iterations()));
  state.counters["time_per_scheme"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  engine.stop();
}

void BM_引擎轮询(benchmark::State& state) { engine_rounds(state, RoundPart::轮询); }
BENCHMARK(BM_引擎轮询)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The placement round after a poll on its own: the queue's batches placing
// one bet per scheme (each bet adds a pending record and updates the
// metrics), the poll untimed.
void BM_引擎投注轮次(benchmark::State& state) { engine_rounds(state, RoundPart::投注); }
BENCHMARK(BM_引擎投注轮次)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Nanoseconds the calling thread ran and waited ready for a core
// (/proc/thread-self/schedstat); zeros where the kernel keeps no such count.
struct ThreadTimes {
  long long run_ns = 0;
  long long wait_ns = 0;
};
ThreadTimes thread_times() {
  ThreadTimes times;
  std::ifstream stat("/proc/thread-self/schedstat");
  stat >> times.run_ns >> times.wait_ns;
  return times;
}

// Where a thread of this process is now, from /proc: ready or running, asleep
// in a wait for events, asleep on a futex, or something else.
enum class ThreadPlace { Runnable, EventWait, Futex, Other };
ThreadPlace thread_place(long tid) {
  const std::string base = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stat_file(base + "/stat");
  std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return ThreadPlace::Other;
  if (stat[close + 2] == 'R') return ThreadPlace::Runnable;
  std::ifstream syscall_file(base + "/syscall");
  long number = -1;
  syscall_file >> number;
  if (number == SYS_futex) return ThreadPlace::Futex;
  if (number == SYS_poll || number == SYS_ppoll || number == SYS_epoll_wait ||
      number == SYS_epoll_pwait)
    return ThreadPlace::EventWait;
  return ThreadPlace::Other;
}

// Runs the caller's event loop until `done` holds or a minute passed.
bool run_until(const std::function<bool()>& done) {
  QElapsedTimer guard;
  guard.start();
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || guard.elapsed() > 60000) loop.quit();
  });
  check.start();
  if (!done()) loop.exec();
  return done();
}

void BM_工作线程模拟200期(benchmark::State& state) {
  application();
  qputenv("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", "0");
  const auto hand_made = static_cast<std::size_t>(state.range(0));
  constexpr std::size_t kPlanSchemes = 2;
  constexpr int kDraws = 200;
  qint64 longest = 0;
  double longest_cpu_ms = 0;
  double longest_wait_ms = 0;
  int blocks = 0;  // gaps of 50 ms or more
  double blocks_ms = 0;
  double blocks_cpu_ms = 0;
  double blocks_wait_ms = 0;
  double lock_wait_ms = 0;
  double caller_cpu_ms = 0;      // the caller thread's own run time over the draws
  std::array<int, 4> overdue{};  // samples by ThreadPlace
  for (auto _ : state) {
    std::mutex lock;
    std::vector<桌面开奖记录行> rows;
    int next = 100000;
    for (int i = 0; i < 60; ++i) rows.insert(rows.begin(), row(next++));
    std::vector<BettingEngine::SchemePtr> schemes;
    for (std::size_t i = 0; i < hand_made; ++i) schemes.push_back(scheme(static_cast<int>(i)));
    for (std::size_t i = 0; i < kPlanSchemes; ++i) {
      BettingEngine::SchemePtr plan = scheme(static_cast<int>(hand_made + i));
      plan->source_plan_id = QStringLiteral("plan");
      plan->output_count = 5;
      plan->reference_period_count = 30;
      plan->number_change_rule = QStringLiteral("中后换号");
      schemes.push_back(plan);
    }
    QThread worker;
    worker.start();
    auto* engine = new BettingEngine;
    engine->moveToThread(&worker);
    QObject caller;
    std::size_t placed = 0;
    std::size_t judged = 0;
    QObject::connect(engine, &BettingEngine::bet_placed, &caller, [&](const auto&) { ++placed; });
    QObject::connect(engine, &BettingEngine::draw_judged, &caller, [&](const auto&) { ++judged; });
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> last_beat = 0;
    ThreadTimes last_times;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      const ThreadTimes times = thread_times();
      const qint64 gap = now - last_beat;
      const double cpu_ms = static_cast<double>(times.run_ns - last_times.run_ns) / 1e6;
      const double wait_ms = static_cast<double>(times.wait_ns - last_times.wait_ns) / 1e6;
      if (gap > longest) {
        longest = gap;
        longest_cpu_ms = cpu_ms;
        longest_wait_ms = wait_ms;
      }
      if (gap >= 50) {
        ++blocks;
        blocks_ms += static_cast<double>(gap);
        blocks_cpu_ms += cpu_ms;
        blocks_wait_ms += wait_ms;
      }
      last_beat = now;
      last_times = times;
    });
    const long caller_tid = static_cast<long>(::syscall(SYS_gettid));
    std::atomic<bool> sampling = false;
    std::thread sampler;
    const BettingEngine::DrawProvider provider = [&rows, &lock](const QString&, int limit) {
      std::lock_guard guard(lock);
      return std::vector<桌面开奖记录行>(rows.begin(),
                                         rows.begin() + std::min<std::size_t>(rows.size(), limit));
    };
    QMetaObject::invokeMethod(engine, [engine, schemes, provider] {
      engine->start(schemes, QStringLiteral("bench"), true, provider);
    });
    const std::size_t count = schemes.size();
    bool complete = run_until([&] { return placed == count; });
    last_beat = clock.elapsed();
    last_times = thread_times();
    const ThreadTimes run_began = last_times;
    heartbeat.start();
    sampling = true;
    sampler = std::thread([&] {
      while (sampling) {
        if (clock.elapsed() - last_beat >= 20) {
          ++overdue[static_cast<std::size_t>(thread_place(caller_tid))];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    for (int draw = 1; complete && draw <= kDraws; ++draw) {
      {
        const qint64 asked = clock.nsecsElapsed();
        std::lock_guard guard(lock);
        lock_wait_ms =
            std::max(lock_wait_ms, static_cast<double>(clock.nsecsElapsed() - asked) / 1e6);
        rows.insert(rows.begin(), row(next++));
        rows.pop_back();
      }
      QMetaObject::invokeMethod(engine, [engine] { engine->poll_draws(); });
      const auto d = static_cast<std::size_t>(draw);
      complete = run_until([&] { return judged == count * d && placed == count * (d + 1); });
    }
    heartbeat.stop();
    sampling = false;
    sampler.join();
    caller_cpu_ms += static_cast<double>(thread_times().run_ns - run_began.run_ns) / 1e6;
    QMetaObject::invokeMethod(
        engine, [engine] { delete engine; }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
    if (!complete) {
      state.SkipWithError("the run did not keep up with the draws");
      break;
    }
  }
  state.counters["gui_longest_block_ms"] = static_cast<double>(longest);
  state.counters["gui_longest_block_cpu_ms"] = longest_cpu_ms;
  state.counters["gui_longest_block_runqueue_ms"] = longest_wait_ms;
  state.counters["gui_blocks_50ms"] = blocks;
  state.counters["gui_rows_lock_wait_max_ms"] = lock_wait_ms;
  state.counters["gui_cpu_ms_per_draw"] = caller_cpu_ms / kDraws;
  state.counters["overdue_runnable"] = overdue[static_cast<std::size_t>(ThreadPlace::Runnable)];
  state.counters["overdue_event_wait"] = overdue[static_cast<std::size_t>(ThreadPlace::EventWait)];
  state.counters["overdue_futex"] = overdue[static_cast<std::size_t>(ThreadPlace::Futex)];
  state.counters["overdue_other"] = overdue[static_cast<std::size_t>(ThreadPlace::Other)];
  state.counters["gui_blocks_50ms_total_ms"] = blocks_ms;
  state.counters["gui_blocks_50ms_cpu_ms"] = blocks_cpu_ms;
  state.counters["gui_blocks_50ms_runqueue_ms"] = blocks_wait_ms;
}
BENCHMARK(BM_工作线程模拟200期)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace 智能投注引擎_bench
