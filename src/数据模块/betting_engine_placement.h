#pragma once

#include "数据模块/betting_cycle_numbers.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_engine_run_view.h"
#include "数据模块/betting_engine_settings.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QObject;

namespace betting_bet_queue {
class BetQueue;
}
namespace betting_engine_record_book {
class EngineRecordBook;
}
namespace betting_engine_cycles {
class EngineCycles;
}
namespace betting_engine_judging {
class EngineDrawJudge;
}

// The placement of the betting engine's bets: the issue a bet goes to (a
// real run asks the platform's current issue), the bet delay, the executed
// multiple after the global correction, the record itself, and taking back
// real records that were never sent: a record bound to a platform execution
// may have sent a write request, so it is withdrawn only with the ledger's
// proof that none went out.
namespace betting_engine_placement {

using betting_engine_records::BetRecord;
using betting_engine_records::SchemeRuntimeState;
using RecordPtr = std::shared_ptr<BetRecord>;
using SchemePtr = std::shared_ptr<betting_scheme::BettingScheme>;
using DrawProvider = betting_cycle_numbers::DrawProvider;
using IssueProvider = std::function<QString(const QString& lottery_code)>;

class EnginePlacement {
 public:
  struct Hooks : betting_engine_run_view::RunView {
    // The scheme's state, made when the run has none for it yet.
    std::function<SchemeRuntimeState&(const SchemePtr& scheme)> adopt;
    std::function<void(const QString& reason)> pause_real_submissions;
    std::function<void(const QString& scheme_id, SchemeRuntimeState& state, const QString& reason)>
        pause_scheme;
    std::function<void()> metrics_changed;
    std::function<void(int delay_ms)> schedule_save;
    // A withdrawn record's detail file goes; with no real record open the run's checkpoint too.
    std::function<void(BetRecord& record)> discard_content;
    std::function<void()> delete_checkpoint;
    std::function<void(const BetRecord& record)> placed;
  };

  EnginePlacement(QObject* context, betting_engine_record_book::EngineRecordBook& book,
                  betting_engine_cycles::EngineCycles& cycles,
                  betting_engine_judging::EngineDrawJudge& judge,
                  betting_bet_queue::BetQueue& queue, Hooks hooks);

  void set_correction(const betting_engine_settings::MultiplierCorrection& correction);
  const betting_engine_settings::MultiplierCorrection& correction() const { return m_correction; }
  std::int64_t execution_multiplier(std::int64_t strategy_multiplier) const {
    return m_correction.execution_multiplier(strategy_multiplier);
  }
  // Whole seconds, held within 0..MAX_BET_DELAY_SECONDS.
  void set_delay(int seconds);
  // The platform's current issue for a real run; none for a simulated one.
  void set_issue_provider(IssueProvider provider) { m_issue_provider = std::move(provider); }

  // One bet now; the record or none.
  RecordPtr place_now(const SchemePtr& scheme, const QString& issue_number);
  // Now, or after the bet delay (then none).
  RecordPtr schedule_or_place(const SchemePtr& scheme, const QString& issue_number);

  bool bind_execution(const RecordPtr& record, const QString& execution_id,
                      const QString& platform_id, const QString& account_fingerprint);
  int discard_unsubmitted(const std::vector<RecordPtr>& records, const QString& reason,
                          const std::set<QString>& proof_no_write_execution_ids);
  int retarget_unsubmitted(const std::vector<RecordPtr>& records, const QString& issue_number,
                           const QString& reason, bool queue_retry, int retry_delay_ms,
                           const std::set<QString>& proof_no_write_execution_ids);

 private:
  void run_delayed(const QString& scheme_id, const QString& issue_number);
  QString resolve_issue(const QString& issue_number, const QString& scheme_name);
  bool issue_drawn(const QString& issue_number);
  bool may_withdraw(const RecordPtr& record, const std::set<QString>& proof) const;
  void withdraw(const RecordPtr& record);

  QObject* m_context;
  betting_engine_record_book::EngineRecordBook& m_book;
  betting_engine_cycles::EngineCycles& m_cycles;
  betting_engine_judging::EngineDrawJudge& m_judge;
  betting_bet_queue::BetQueue& m_queue;
  Hooks m_hooks;
  betting_engine_settings::MultiplierCorrection m_correction;
  int m_delay_seconds = 0;
  IssueProvider m_issue_provider;
};

}  // namespace betting_engine_placement
