#pragma once

#include "common/取消令牌.h"
#include "数据模块/betting_cycle_numbers.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_engine_run_view.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

class QObject;

// The number cycles of the betting engine's schemes: a scheme's numbers for
// its current cycle, a new cycle (its round and streaks started over), and
// the regeneration of numbers on the background tasks, its result coming
// back to the engine's thread (held by the engine while a poll runs). A plan
// scheme never bets old numbers: when its regeneration gives none it retries
// with a growing delay. The offline replay regenerates at once.
namespace betting_engine_cycles {

using betting_engine_records::SchemeRuntimeState;
using SchemePtr = std::shared_ptr<betting_scheme::BettingScheme>;
using DrawRows = betting_cycle_numbers::DrawRows;
using DrawProvider = betting_cycle_numbers::DrawProvider;

// A background regeneration's answer for a scheme; `token` names the request.
struct CycleNumbersResult {
  QString scheme_id;
  QString token;
  QString new_numbers;
  QString generation_error;
  QString target_issue;
  QString execution_numbers;
  std::int64_t execution_count = 0;
};

class EngineCycles {
 public:
  struct Hooks : betting_engine_run_view::RunView {
    std::function<bool()> replay;
    // A background result arrived on the engine's thread.
    std::function<void(const CycleNumbersResult&)> deliver;
    // The scheme's new numbers are in place; `target` is the issue they were made for.
    std::function<void(const SchemePtr& scheme, SchemeRuntimeState& state, const QString& target)>
        numbers_applied;
    std::function<void()> metrics_changed;
    std::function<void(const QString& scheme_id, const QString& reason)> cycle_reset;
  };

  // Timers and background callbacks run in `context`'s thread and end with it.
  EngineCycles(QObject* context, Hooks hooks);
  ~EngineCycles();
  EngineCycles(const EngineCycles&) = delete;
  EngineCycles& operator=(const EngineCycles&) = delete;

  betting_cycle_numbers::CycleNumberGenerator& numbers() const { return *m_numbers; }
  // The scheme's state before its first bet, its execution numbers written.
  SchemeRuntimeState init_state(betting_scheme::BettingScheme& scheme);

  // The rows each lottery gave at start; they serve a scheme's first full regeneration only.
  void begin_run();
  void keep_startup_rows(const QString& lottery, std::shared_ptr<const DrawRows> rows);
  std::shared_ptr<const DrawRows> startup_rows(const QString& lottery) const;
  void forget_startup_rows() { m_startup_snapshots.clear(); }
  // Running regenerations are let go; later ones get a live token.
  void cancel_regeneration();

  void apply_numbers(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
                     const QString& numbers, const QString& execution_text = {},
                     std::int64_t execution_count = 0);
  // A new betting round within the cycle.
  void reset_round(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state);
  void start_new_cycle(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
                       bool async_regenerate, const QString& next_issue);
  void refresh_numbers(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
                       const QString& next_issue);
  // A new cycle for a reason (logged, reported as a cycle reset).
  void restart(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
               const QString& reason, bool async_regenerate, const QString& next_issue);
  void schedule_regeneration(const betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
                             const QString& next_issue, bool realtime);
  // A delivered result: applied when it still answers the scheme's request.
  void apply_result(const CycleNumbersResult& result);
  // The replay's numbers at once; false when a plan scheme got none.
  bool regenerate_for_replay(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state);

 private:
  void reset_cycle_runtime(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
                           bool preserve_pending);
  betting_cycle_numbers::RegenerationInput regeneration_input(
      const betting_scheme::BettingScheme& scheme, const SchemeRuntimeState& state, bool realtime);
  QString regenerate_now(const betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
                         bool realtime);
  void queue_retry(const betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state,
                   const QString& next_issue, const QString& reason);
  void submit(const std::shared_ptr<const betting_scheme::BettingScheme>& copy,
              const betting_cycle_numbers::RegenerationInput& input, const CycleNumbersResult& base,
              const QString& fallback, long long generation, const 取消令牌& cancel);

  QObject* m_context;
  Hooks m_hooks;
  std::map<QString, std::shared_ptr<const DrawRows>> m_startup_snapshots;
  std::set<QString> m_snapshot_served;  // schemes whose first full regeneration had them
  // Shared with the regeneration tasks (which may outlive a run).
  std::shared_ptr<betting_cycle_numbers::CycleNumberGenerator> m_numbers;
  取消令牌 m_token;
};

}  // namespace betting_engine_cycles
