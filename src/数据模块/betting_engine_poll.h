#pragma once

#include "数据模块/betting_cycle_numbers.h"
#include "数据模块/betting_engine_cycles.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_engine_run_view.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;

namespace betting_bet_queue {
class BetQueue;
}
namespace betting_engine_metrics {
class EngineMetricsIndex;
}
namespace betting_engine_record_book {
class EngineRecordBook;
}
namespace betting_engine_judging {
class EngineDrawJudge;
}

// The betting engine's poll of the local draws, every 5 s while a run goes
// and at once (debounced) when the page hears of a new draw: the undrawn
// issues corrected, old real bets recovered, each active scheme judged, the
// next issue's bets queued, the metrics updated once at the end. A poll
// never runs inside another (a provider's nested event loop): a regeneration
// result or a queued bet arriving meanwhile waits for its end, and a stop
// lets the run's state go only then.
namespace betting_engine_poll {

using betting_engine_records::BetRecord;
using betting_engine_records::SchemeRuntimeState;
using SchemePtr = std::shared_ptr<betting_scheme::BettingScheme>;
using DrawRows = betting_cycle_numbers::DrawRows;
using DrawProvider = betting_cycle_numbers::DrawProvider;
using CycleNumbersResult = betting_engine_cycles::CycleNumbersResult;

inline constexpr int POLL_INTERVAL_MS = 5000;

class EnginePoll {
 public:
  struct Hooks : betting_engine_run_view::RunView {
    std::function<void(const DrawRows& rows)> note_draw_times;
    std::function<void(bool force)> update_metrics;
    std::function<void()> schedule_save;
    std::function<void(const BetRecord& record, const QString& message)> updated;
    // The stopped run's states may go now.
    std::function<void()> release_run_state;
    // A regeneration result that waited for the poll's end.
    std::function<void(const CycleNumbersResult& result)> deliver;
  };

  EnginePoll(QObject* context, betting_engine_record_book::EngineRecordBook& book,
             betting_engine_judging::EngineDrawJudge& judge, betting_bet_queue::BetQueue& queue,
             betting_engine_metrics::EngineMetricsIndex& metrics_index, Hooks hooks);

  bool polling() const { return m_polling; }
  // A run began: the poll timer runs, the error count starts over.
  void start_run();
  // The run stopped: timers of before do nothing. True when a poll is still
  // running; it lets the run's state go when it ends.
  bool stop_run();
  // What waited for a poll is dropped (the run's state went).
  void forget_held();
  void reset_errors() { m_consecutive_errors = 0; }
  void trigger_immediate();
  void poll();
  // True when the poll runs and holds the result or bet for its end.
  bool hold_result(const CycleNumbersResult& result);
  bool hold_bet(const QString& scheme_id, const QString& issue_number);

 private:
  struct Timing;
  void arm_timer();
  void run_immediate_later(int delay_ms);
  void run_steps(const DrawRows& rows, Timing& timing);
  void count_error(const char* repeated_error);
  void finish();
  bool keep_if_cached(const QString& scheme_id, SchemeRuntimeState& state);
  int correct_pending_daily_period_issues();

  QObject* m_context;
  betting_engine_record_book::EngineRecordBook& m_book;
  betting_engine_judging::EngineDrawJudge& m_judge;
  betting_bet_queue::BetQueue& m_queue;
  betting_engine_metrics::EngineMetricsIndex& m_metrics_index;
  Hooks m_hooks;

  bool m_polling = false;
  bool m_release_after = false;
  std::vector<CycleNumbersResult> m_held_results;
  std::vector<std::pair<QString, QString>> m_held_bets;
  bool m_immediate_pending = false;
  long long m_epoch = 0;
  double m_last_finished = -1.0;
  int m_consecutive_errors = 0;
};

}  // namespace betting_engine_poll
