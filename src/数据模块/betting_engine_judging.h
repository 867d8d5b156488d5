#pragma once

#include "数据模块/betting_bet_queue.h"
#include "数据模块/betting_cycle_numbers.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_engine_run_view.h"
#include "数据模块/betting_real_settlement.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace betting_engine_record_book {
class EngineRecordBook;
}
namespace betting_engine_cycles {
class EngineCycles;
}
namespace betting_return_rules {
class ReturnStrategyRules;
}

// The judging of a draw against a scheme's undrawn bets: a real bet only
// once the platform's settlement agrees with the numbers (a disagreement
// stops the scheme for a manual check), the record's result, profit and
// notes, the chase's next step, the number refresh and the cycle boundary,
// then the issue's return strategies. Real bets of issues the poll no longer
// reads are settled by a slower recovery that fetches their draws.
namespace betting_engine_judging {

using betting_engine_records::BetRecord;
using betting_engine_records::SchemeRuntimeState;
using RecordPtr = std::shared_ptr<BetRecord>;
using SchemePtr = std::shared_ptr<betting_scheme::BettingScheme>;
using DrawRows = betting_cycle_numbers::DrawRows;
using DrawProvider = betting_cycle_numbers::DrawProvider;
using BetTasks = std::vector<std::pair<QString, QString>>;

inline constexpr double STALE_REAL_RECOVERY_INTERVAL_SECONDS = 15.0;
inline constexpr double STALE_REAL_DRAW_RETRY_SECONDS = 300.0;

class EngineDrawJudge {
 public:
  // The platform's settlement of a real record, as the platform side read it. May throw.
  using SettlementProvider =
      std::function<betting_real_settlement::SettlementReport(const BetRecord& record)>;
  using ConflictHandler = std::function<void(const BetRecord& record, const QString& reason)>;
  using ResolvedHandler = std::function<void(const BetRecord& record)>;

  struct Hooks : betting_engine_run_view::RunView {
    std::function<std::int64_t(std::int64_t strategy_multiplier)> execution_multiplier;
    std::function<void(const QString& scheme_id, SchemeRuntimeState& state, const QString& reason)>
        pause_scheme;
    std::function<void()> schedule_save;
    std::function<void(const BetTasks& tasks)> queue_bets;
    std::function<bool(const QString& scheme_id)> bet_scheduled;
    std::function<void()> return_runtime_changed;
    // A record got its result (once per record).
    std::function<void(const BetRecord& record)> judged;
    // A record changed otherwise: a cancellation, a wait, a conflict, a note.
    std::function<void(const BetRecord& record, const QString& message)> updated;
    std::function<void(const QString& scheme_id, const QString& reason)> cycle_reset;
  };

  EngineDrawJudge(betting_engine_record_book::EngineRecordBook& book,
                  betting_engine_cycles::EngineCycles& cycles,
                  betting_return_rules::ReturnStrategyRules& returns, Hooks hooks);

  void set_settlement_provider(SettlementProvider provider);
  void set_conflict_handler(ConflictHandler handler);
  void set_resolved_handler(ResolvedHandler handler);

  // Judges the scheme's undrawn records against the rows (newest first);
  // `latest_issue` is the newest drawn issue the poll read. The return
  // strategies of the issues it judged wait for apply_return_strategies().
  void judge_scheme(const QString& scheme_id, const DrawRows& rows, const QString& latest_issue);
  // The return strategies of every issue judged since the last call, once
  // each, oldest issue first: a caller judging many schemes calls it after
  // the last one, so an issue's records are gathered once, not per scheme.
  void apply_return_strategies();
  // Settles real records of issues older than the rows (at most every 15 s
  // unless forced) and queues the next bets of the schemes it freed.
  int recover_stale_real_pending(const QString& latest_issue, const DrawRows& recent_rows,
                                 bool force);
  // A record a stop detached, settled by the platform afterwards, takes its
  // issue's draw (false: no such record, drawn already, or not known yet).
  bool note_detached_record_draw(const QString& record_id);
  // Why the scheme's round cannot go on (empty when it can), with the amount
  // of the next bet when one is about to be placed.
  QString cycle_boundary_reason(const betting_scheme::BettingScheme& scheme,
                                const SchemeRuntimeState& state,
                                const std::optional<Decimal>& next_bet_amount) const;
  void forget_stale_retries() { m_stale_draw_retry.clear(); }

 private:
  QString decision_labels(const BetRecord& record, const betting_scheme::BettingScheme& scheme,
                          const SchemeRuntimeState& state) const;
  betting_real_settlement::RealSettlement settlement_for(const BetRecord& record);
  void handle_settlement_conflict(const RecordPtr& record, const QString& reason,
                                  const QString& draw_number);
  void check_risk_control(const QString& scheme_id);
  void apply_return_strategies_for_issue(const QString& issue, const QString& next_issue_base);

  betting_engine_record_book::EngineRecordBook& m_book;
  betting_engine_cycles::EngineCycles& m_cycles;
  betting_return_rules::ReturnStrategyRules& m_returns;
  Hooks m_hooks;
  SettlementProvider m_settlement_provider;
  ConflictHandler m_conflict_handler;
  ResolvedHandler m_resolved_handler;
  double m_last_stale_recovery = -1.0;
  std::map<betting_bet_queue::BetKey, double> m_stale_draw_retry;
  // Judged issues whose return strategies are still to run, with the base of their next issue.
  std::map<QString, QString> m_issues_to_evaluate;
};

}  // namespace betting_engine_judging
