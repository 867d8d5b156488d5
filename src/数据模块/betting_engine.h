#pragma once

// moc reads only the class below; the module headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "common/取消令牌.h"
#include "数据模块/betting_bet_queue.h"
#include "数据模块/betting_cycle_numbers.h"
#include "数据模块/betting_engine_cycles.h"
#include "数据模块/betting_engine_judging.h"
#include "数据模块/betting_engine_metrics.h"
#include "数据模块/betting_engine_persistence.h"
#include "数据模块/betting_engine_placement.h"
#include "数据模块/betting_engine_poll.h"
#include "数据模块/betting_engine_record_book.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_engine_run_view.h"
#include "数据模块/betting_engine_settings.h"
#include "数据模块/betting_engine_support.h"
#include "数据模块/betting_real_settlement.h"
#include "数据模块/betting_return_rules.h"
#include "数据模块/betting_scheme.h"
#else
namespace betting_engine_records {
struct BetRecord;
struct EngineMetrics;
}  // namespace betting_engine_records
namespace betting_return_rules {
struct RuleRuntimeView;
}  // namespace betting_return_rules
namespace betting_engine_persistence {
struct PersistenceOptions;
class EngineRecordPersistence;
}  // namespace betting_engine_persistence
#endif

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// The run loop of smart betting, widget-free. One run places a bet per
// scheme and issue, polls the local draws, judges the pending bets (a real
// bet only once the platform's settlement agrees), advances each scheme's
// chase and places the next bets through the spread-out queue. The engine
// lives on one thread (the page gives it its own worker thread); every call
// and every timer of it runs there, and only number regeneration runs on the
// background tasks, its result coming back queued. The engine holds the run
// (its schemes and their states), the poll and the record files; its parts
// are the record book, the number cycles, the judging and the placement.
class BettingEngine : public QObject {
  Q_OBJECT

 public:
  using BetRecord = betting_engine_records::BetRecord;
  using SchemeRuntimeState = betting_engine_records::SchemeRuntimeState;
  using EngineMetrics = betting_engine_records::EngineMetrics;
  using RecordPtr = std::shared_ptr<BetRecord>;
  using SchemePtr = std::shared_ptr<betting_scheme::BettingScheme>;
  using DrawRows = betting_cycle_numbers::DrawRows;
  using DrawProvider = betting_cycle_numbers::DrawProvider;
  using IssueProvider = std::function<QString(const QString& lottery_code)>;
  // The platform's settlement of a real record, as the platform side read it. May throw.
  using SettlementProvider = betting_engine_judging::EngineDrawJudge::SettlementProvider;
  using ConflictHandler = betting_engine_judging::EngineDrawJudge::ConflictHandler;
  using ResolvedHandler = betting_engine_judging::EngineDrawJudge::ResolvedHandler;

  static constexpr int POLL_DRAW_LIMIT = betting_engine_support::POLL_DRAW_LIMIT;
  static constexpr int POLL_INTERVAL_MS = betting_engine_poll::POLL_INTERVAL_MS;
  static constexpr double STALE_REAL_RECOVERY_INTERVAL_SECONDS =
      betting_engine_judging::STALE_REAL_RECOVERY_INTERVAL_SECONDS;
  static constexpr double STALE_REAL_DRAW_RETRY_SECONDS =
      betting_engine_judging::STALE_REAL_DRAW_RETRY_SECONDS;

  explicit BettingEngine(QObject* parent = nullptr);
  // With persistence on the session's records, their long contents and the
  // run's checkpoint are kept in the record folder (see EngineRecordPersistence).
  explicit BettingEngine(const betting_engine_persistence::PersistenceOptions& persistence,
                         QObject* parent = nullptr);
  ~BettingEngine() override;

  // Configuration.
  void configure_global_multiplier_adjustment(
      const betting_engine_settings::MultiplierCorrection& correction);
  std::int64_t calculate_execution_multiplier(std::int64_t strategy_multiplier) const;
  void configure_return_strategies(const betting_return_rules::RuleConfigs& configs);
  void configure_return_profit_value_provider(betting_return_rules::ProfitValueProvider provider);
  void configure_real_settlement_provider(SettlementProvider provider);
  void configure_real_settlement_conflict_handler(ConflictHandler handler);
  void configure_real_settlement_resolved_handler(ResolvedHandler handler);
  // Whole seconds, held within 0..MAX_BET_DELAY_SECONDS.
  void configure_bet_delay(int seconds);

  // Run control.
  bool start(const std::vector<SchemePtr>& schemes, const QString& lottery_code,
             bool is_simulate = true, DrawProvider get_latest_draw = {}, int bet_delay_seconds = 0,
             IssueProvider get_current_bet_issue = {});
  void stop(const QString& reason = QStringLiteral("用户手动停止"));
  void emergency_stop();
  bool is_running() const { return m_running; }
  QString real_submission_pause_reason() const { return m_real_pause_reason.trimmed(); }
  bool pause_real_submissions(const QString& reason);
  // Lifts the pause; a real run goes back to "真实投注中".
  void clear_real_submission_pause();
  void trigger_immediate_draw_check();
  // A real record detached by the end of its run whose order the platform
  // settled afterwards: it takes its issue's draw from the run's draw
  // provider, as a judged record does, and goes out updated. False when it
  // is no such record, has its draw already, or the draw is not known yet.
  bool note_detached_record_draw(const QString& record_id);
  // The poll (the poll timer's target).
  void poll_draws();

  // Queries, on the engine's thread: the records are the engine's own.
  const EngineMetrics& get_metrics() const { return m_metrics; }
  std::vector<RecordPtr> get_bet_records(const QString& scheme_id = {}) const;
  std::vector<RecordPtr> get_pending_real_records() const;
  const SchemeRuntimeState* get_scheme_state(const QString& scheme_id) const;
  bool is_record_visible(const RecordPtr& record) const;
  bool contains_bet_record(const RecordPtr& record) const { return is_record_visible(record); }
  // A session keeps no background pending records.
  int get_background_pending_real_record_count() const { return 0; }
  // What a start would bet first for the scheme (on a copy of it): the
  // strategy multiple, the executed one after the global correction, and the
  // reason when the round could not run at all.
  struct FirstMultiplePreview {
    std::int64_t strategy_multiplier = 1;
    std::int64_t executed_multiplier = 1;
    QString boundary_reason;
  };
  FirstMultiplePreview preview_first_multiple(const betting_scheme::BettingScheme& scheme) const;
  betting_return_rules::RuntimeView get_return_strategy_runtime() const;

  // Record operations. A record bound to a platform execution may have sent a
  // write request: it is withdrawn only with the ledger's proof that none went out.
  bool bind_platform_execution(const RecordPtr& record, const QString& execution_id,
                               const QString& platform_id, const QString& account_fingerprint = {});
  int discard_unsubmitted_real_records(const std::vector<RecordPtr>& records,
                                       const QString& reason = QStringLiteral("真实提交前安全阻断"),
                                       const std::set<QString>& proof_no_write_execution_ids = {});
  int retarget_unsubmitted_real_records(
      const std::vector<RecordPtr>& records, const QString& issue_number,
      const QString& reason = QStringLiteral("平台当前期号已变化"), bool queue_retry = true,
      int retry_delay_ms = 0, const std::set<QString>& proof_no_write_execution_ids = {});
  int regenerate_and_queue_schemes_for_issue(const QStringList& scheme_ids,
                                             const QString& issue_number);
  bool pause_scheme_for_external_reason(const QString& scheme_id, const QString& reason);
  QStringList validate_schemes_for_start(
      const std::vector<betting_scheme::BettingScheme>& schemes) const;

  // Clearing and resetting. Clearing empties a stopped engine's session (its
  // records, their detail files, the indexes, states and metrics) and frees
  // every scheme-and-issue key; resetting rebuilds runtime states, also while
  // running.
  void clear_records(bool emit_updates = true);
  bool reset_scheme(const QString& scheme_id, const SchemePtr& scheme);
  void reset_all_schemes(const std::vector<SchemePtr>& schemes);

  // Record files. Saving writes the records now (and the checkpoint while a
  // run goes); loading a file leaves the session alone; restoring takes the
  // latest file's settled, visible records into the session.
  bool save_records();
  std::vector<BetRecord> load_records(const QString& file_path) const;
  int restore_latest_records_into_current_session();
  QString record_dir() const;

  // Offline replay steps a simulated run itself, on the calling thread: no
  // timer runs, numbers are made at once and metrics wait for the end. A plan
  // scheme without fresh numbers bets nothing for the issue (counted).
  bool begin_replay(const std::vector<SchemePtr>& schemes, const QString& lottery_code,
                    DrawProvider visible_draws);
  int place_replay_bets(const QString& issue_number);
  void judge_replay_draw(const 桌面开奖记录行& row);
  void end_replay();
  int replay_skipped_bets() const { return m_replay_skipped_bets; }

  // One bet now (no delay); the record or none.
  RecordPtr place_bet_for_scheme(const SchemePtr& scheme, const QString& issue_number);

 Q_SIGNALS:
  // Records go out as copies: a receiver on another thread (the page) keeps
  // what it was given while the engine goes on changing its own record.
  // record_id names the engine's record in later calls. draw_judged goes
  // once per record, when it gets its result; every other change to a record
  // (a settlement wait, a corrected issue, a return strategy's note on a
  // judged record) is record_updated.
  void bet_placed(const BettingEngine::BetRecord& record);
  void draw_judged(const BettingEngine::BetRecord& record);
  void scheme_cycle_reset(const QString& scheme_id, const QString& reason);
  void scheme_paused(const QString& scheme_id, const QString& reason);
  void metrics_updated(const betting_engine_records::EngineMetrics& metrics);
  void return_strategy_updated(const betting_return_rules::RuntimeView& runtime);
  void engine_stopped(const QString& reason);
  void record_updated(const BettingEngine::BetRecord& record, const QString& message);

 private:
  using CycleNumbersResult = betting_engine_cycles::CycleNumbersResult;

  // What the engine's parts read of the run.
  betting_engine_run_view::RunView run_view();

  // Lifecycle.
  void detach_previous_run_pending_records();
  // The session's records, their indexes, the states and the metrics index.
  void drop_session_records();
  void update_metrics(bool force = false);
  void emit_return_runtime();
  QString next_issue_after(const QString& issue, const QString& lottery = {}) const;
  void note_draw_times(const DrawRows& rows);

  // Record files.
  void schedule_records_save(int delay_ms = betting_engine_persistence::DEFAULT_SAVE_DELAY_MS);
  bool load_latest_records_into_memory(bool on_request);
  void replace_loaded_records(std::vector<RecordPtr> records);
  std::set<QString> restore_runtime_checkpoint();

  // The run's schemes.
  SchemePtr cached_scheme(const QString& scheme_id) const;
  SchemeRuntimeState* state_of(const QString& scheme_id);
  SchemeRuntimeState& adopt_scheme_state(const SchemePtr& scheme);
  bool scheme_may_bet(const QString& scheme_id);
  void pause_scheme(const QString& scheme_id, SchemeRuntimeState& state, const QString& reason);

  // Poll.
  void release_run_state();
  void dispatch_cycle_numbers_ready(const CycleNumbersResult& result);

  // Run.
  bool m_running = false;
  bool m_is_simulate = true;
  QString m_lottery;
  DrawProvider m_get_latest_draw;
  long long m_generation = 0;
  std::vector<QString> m_state_order;
  std::map<QString, SchemeRuntimeState> m_states;
  std::map<QString, SchemePtr> m_scheme_cache;
  std::map<QString, QDateTime> m_draw_times;  // Beijing draw time of recently read issues
  QString m_real_pause_reason;

  betting_engine_record_book::EngineRecordBook m_book;
  betting_bet_queue::BetQueue m_queue;
  EngineMetrics m_metrics;
  betting_engine_metrics::EngineMetricsIndex m_metrics_index;
  betting_return_rules::ReturnStrategyRules m_returns;
  betting_engine_cycles::EngineCycles m_cycles;
  betting_engine_judging::EngineDrawJudge m_judge;
  betting_engine_placement::EnginePlacement m_placement;

  betting_engine_poll::EnginePoll m_poll;

  std::unique_ptr<betting_engine_persistence::EngineRecordPersistence> m_persistence;
  bool m_replay = false;
  int m_replay_skipped_bets = 0;
};
