/*
 * Passes requests about placed bets to the betting engine through its host, which runs each
 * closure on the engine's thread. Changes name records by id, and the lookup happens inside the
 * closure, so no record pointer crosses threads. Reads come back through a callback tied to a
 * context object.
 */
#include "界面模块/智能投注/智能投注真实执行引擎.h"

#include "界面模块/智能投注/智能投注引擎宿主.h"

namespace 智能投注真实执行引擎_文件 {

// The result follows the engine's record order, not that of `ids`; an id the engine does not hold
// is skipped without an error.
std::vector<BettingEngine::RecordPtr> records_named(const BettingEngine& engine,
                                                    const QStringList& ids) {
  std::vector<BettingEngine::RecordPtr> found;
  for (const BettingEngine::RecordPtr& record : engine.get_bet_records()) {
    if (record && ids.contains(record->record_id)) found.push_back(record);
  }
  return found;
}

}  // namespace 智能投注真实执行引擎_文件

bool SmartBettingHostRealEngine::运行中() const { return m_host.运行中(); }

void SmartBettingHostRealEngine::绑定执行(const QString& record_id, const QString& execution_id,
                                          const QString& platform_id,
                                          const QString& account_fingerprint) {
  // `[=]` copies the reference parameters, because the closure may run after the caller's strings
  // are gone.
  m_host.在引擎线程执行([=](BettingEngine& engine) {
    for (const auto& record : 智能投注真实执行引擎_文件::records_named(engine, {record_id})) {
      engine.bind_platform_execution(record, execution_id, platform_id, account_fingerprint);
    }
  });
}

void SmartBettingHostRealEngine::改投期号(const QStringList& record_ids, const QString& issue,
                                          const QString& reason, bool queue_again,
                                          const std::set<QString>& proof_no_write) {
  m_host.在引擎线程执行([=](BettingEngine& engine) {
    // Looked up only now, so the engine gets the records it holds when the closure runs.
    engine.retarget_unsubmitted_real_records(
        智能投注真实执行引擎_文件::records_named(engine, record_ids), issue, reason, queue_again, 0,
        proof_no_write);
  });
}

void SmartBettingHostRealEngine::重新出号(const QStringList& scheme_ids, const QString& issue) {
  m_host.在引擎线程执行([=](BettingEngine& engine) {
    engine.regenerate_and_queue_schemes_for_issue(scheme_ids, issue);
  });
}

void SmartBettingHostRealEngine::读取首期倍数(
    QObject* context, const std::vector<betting_scheme::BettingScheme>& schemes,
    std::function<void(std::vector<std::int64_t>)> done) {
  m_host.读取<std::vector<std::int64_t>>(
      context,
      [schemes](BettingEngine& engine) {
        std::vector<std::int64_t> multiples;
        for (const betting_scheme::BettingScheme& scheme : schemes) {
          // One multiple per scheme in the order given, so the caller can pair them by index.
          multiples.push_back(engine.preview_first_multiple(scheme).executed_multiplier);
        }
        return multiples;
      },
      std::move(done));
}

void SmartBettingHostRealEngine::读取记录副本(
    QObject* context, std::function<void(std::vector<betting_engine_records::BetRecord>)> done) {
  m_host.读取记录副本(context, std::move(done));
}
