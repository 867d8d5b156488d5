/*
 * Runs the betting schemes of one session: it takes a start request, keeps each scheme's runtime
 * state, and connects the parts that make numbers, queue and place bets, poll draws, judge them
 * and save records. Those parts do not hold the engine's data but reach it through hooks that read
 * the live members. In a normal run numbers are made first, their arrival places the bet, a later
 * poll judges it, and the judging queues the next one. Stopping or restarting detaches open
 * records before the states are dropped. The offline replay drives the same parts step by step,
 * without polling.
 */
#include "数据模块/betting_engine.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_issue_numbering.h"
#include "数据模块/betting_record_persistence.h"
#include "数据模块/betting_start_checks.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_strategy_preparation.h"

#include <algorithm>
#include <exception>
#include <utility>

using betting_scheme::BettingScheme;

namespace betting_engine_file {

// Upper bound for the remembered draw times, which would otherwise grow with every poll of a long
// session.
constexpr std::size_t kDrawTimeLimit = 500;

}  // namespace betting_engine_file

namespace engine_support = betting_engine_support;

BettingEngine::BettingEngine(QObject* parent)
    : BettingEngine(betting_engine_persistence::PersistenceOptions{}, parent) {}

// Every hook captures the engine and looks a member up when it is called, so a part sees the
// present run and not the values at construction. The hooks are also the only way the parts emit
// the engine's signals or pause a scheme, which keeps those effects in one place.
BettingEngine::BettingEngine(const betting_engine_persistence::PersistenceOptions& persistence,
                             QObject* parent)
    : QObject(parent),
      m_queue(this,
              betting_bet_queue::BetQueue::Hooks{
                  [this] { return m_running; },
                  [this] { return m_generation; },
                  [this](const betting_bet_queue::BetKey& key) { return m_book.recorded(key); },
                  [this](const QString& scheme_id) { return scheme_may_bet(scheme_id); },
                  [this](const betting_bet_queue::BetTask& task) {
                    // A batch that falls due in a nested event loop of a
                    // poll bets once the poll is done.
                    if (m_poll.hold_bet(task.scheme_id, task.issue_number)) return;
                    // The task carries only the scheme's id. A scheme that has left the cache by
                    // the time its batch falls due is passed over.
                    if (SchemePtr scheme = cached_scheme(task.scheme_id)) {
                      m_placement.schedule_or_place(scheme, task.issue_number);
                    }
                  },
                  [this] { update_metrics(); },
              }),
      m_cycles(
          this,
          betting_engine_cycles::EngineCycles::Hooks{
              run_view(),
              [this] { return m_replay; },
              [this](const CycleNumbersResult& result) { dispatch_cycle_numbers_ready(result); },
              [this](const SchemePtr& scheme, SchemeRuntimeState& state, const QString& target) {
                const QString id = scheme->scheme_id.trimmed();
                // Numbers may arrive after the scheme was paused, stopped or given another bet.
                // All of these are checked again, since a second record or batch for the same
                // scheme would bet twice. An empty target means the issue is not known yet, so the
                // numbers are kept and only the metrics are refreshed.
                if (m_running && state.is_active && !target.isEmpty() && !m_book.has_pending(id) &&
                    !m_queue.has_scheduled(id)) {
                  m_placement.schedule_or_place(scheme, target);
                } else {
                  update_metrics();
                }
              },
              [this] { update_metrics(); },
              [this](const QString& id, const QString& reason) {
                Q_EMIT scheme_cycle_reset(id, reason);
              },
          }),
      m_judge(
          m_book, m_cycles, m_returns,
          betting_engine_judging::EngineDrawJudge::Hooks{
              run_view(),
              [this](std::int64_t strategy) { return calculate_execution_multiplier(strategy); },
              [this](const QString& id, SchemeRuntimeState& state, const QString& reason) {
                pause_scheme(id, state, reason);
              },
              [this] { schedule_records_save(); },
              [this](const betting_engine_judging::BetTasks& tasks) { m_queue.queue(tasks); },
              [this](const QString& id) { return m_queue.has_scheduled(id); },
              [this] { emit_return_runtime(); },
              [this](const BetRecord& record) {
                // Every result raises the run's longest streaks, also while the
                // metrics are held back: a streak that ends inside is kept.
                SchemeRuntimeState streaks;
                streaks.consecutive_hit = record.consecutive_hit;
                streaks.consecutive_miss = record.consecutive_miss;
                m_metrics_index.record_session_streak(streaks);
                Q_EMIT draw_judged(record);
              },
              [this](const BetRecord& record, const QString& message) {
                Q_EMIT record_updated(record, message);
              },
              [this](const QString& id, const QString& reason) {
                Q_EMIT scheme_cycle_reset(id, reason);
              },
          }),
      m_placement(
          this, m_book, m_cycles, m_judge, m_queue,
          betting_engine_placement::EnginePlacement::Hooks{
              run_view(),
              [this](const SchemePtr& scheme) -> SchemeRuntimeState& {
                return adopt_scheme_state(scheme);
              },
              [this](const QString& reason) { pause_real_submissions(reason); },
              [this](const QString& id, SchemeRuntimeState& state, const QString& reason) {
                pause_scheme(id, state, reason);
              },
              [this] { update_metrics(); },
              [this](int delay_ms) { schedule_records_save(delay_ms); },
              [this](BetRecord& record) { m_persistence->delete_discarded_content_file(record); },
              [this] { m_persistence->delete_checkpoint(); },
              [this](const BetRecord& record) { Q_EMIT bet_placed(record); },
          }),
      m_poll(this, m_book, m_judge, m_queue, m_metrics_index,
             betting_engine_poll::EnginePoll::Hooks{
                 run_view(),
                 [this](const DrawRows& rows) { note_draw_times(rows); },
                 [this](bool force) { update_metrics(force); },
                 [this] { schedule_records_save(); },
                 [this](const BetRecord& record, const QString& message) {
                   Q_EMIT record_updated(record, message);
                 },
                 [this] { release_run_state(); },
                 [this](const CycleNumbersResult& result) { dispatch_cycle_numbers_ready(result); },
             }),
      m_persistence(std::make_unique<betting_engine_persistence::EngineRecordPersistence>(
          this, persistence, [this] { save_records(); })) {
  // Loading fills the book and the metrics index and goes through the persistence object, so it
  // waits until all of them exist.
  if (m_persistence->restore_records_on_start()) load_latest_records_into_memory(false);
}

// Regeneration runs on background tasks, so it is cancelled before the members go away.
BettingEngine::~BettingEngine() { m_cycles.cancel_regeneration(); }

// Gives the parts one set of getters onto the running engine. The state comes as a pointer into
// the engine's map, so changes through it are real and it must not be kept past a release of the
// run. The order comes as a copy, so a part can walk it while the engine changes its own.
betting_engine_run_view::RunView BettingEngine::run_view() {
  return {
      [this] { return m_running; },
      [this] { return m_is_simulate; },
      [this] { return m_generation; },
      [this] { return m_lottery; },
      [this] { return m_get_latest_draw; },
      [this](const QString& id) { return cached_scheme(id); },
      [this](const QString& id) { return state_of(id); },
      [this] { return m_state_order; },
      [this](const QString& issue) { return next_issue_after(issue); },
  };
}

// ---- configuration -------------------------------------------------------

void BettingEngine::configure_global_multiplier_adjustment(
    const betting_engine_settings::MultiplierCorrection& correction) {
  m_placement.set_correction(correction);
}

// Asks the placement for the corrected multiple, so judging, the preview and the placed bet all
// use the same correction.
std::int64_t BettingEngine::calculate_execution_multiplier(std::int64_t strategy_multiplier) const {
  return m_placement.execution_multiplier(strategy_multiplier);
}

void BettingEngine::configure_return_strategies(const betting_return_rules::RuleConfigs& configs) {
  m_returns.configure(configs);
  emit_return_runtime();
}

void BettingEngine::configure_return_profit_value_provider(
    betting_return_rules::ProfitValueProvider provider) {
  m_returns.set_profit_value_provider(std::move(provider));
}

void BettingEngine::configure_real_settlement_provider(SettlementProvider provider) {
  m_judge.set_settlement_provider(std::move(provider));
}

void BettingEngine::configure_real_settlement_conflict_handler(ConflictHandler handler) {
  m_judge.set_conflict_handler(std::move(handler));
}

void BettingEngine::configure_real_settlement_resolved_handler(ResolvedHandler handler) {
  m_judge.set_resolved_handler(std::move(handler));
}

void BettingEngine::configure_bet_delay(int seconds) { m_placement.set_delay(seconds); }

// Lists the schemes of the scheme cache, not of the states. A scheme that only had its state
// adopted is therefore not part of this view.
betting_return_rules::RuntimeView BettingEngine::get_return_strategy_runtime() const {
  std::vector<betting_return_rules::LoadedScheme> loaded;
  for (const auto& [id, scheme] : m_scheme_cache) {
    loaded.push_back({id, scheme->scheme_name});
  }
  return m_returns.runtime_view(loaded);
}

void BettingEngine::emit_return_runtime() {
  Q_EMIT return_strategy_updated(get_return_strategy_runtime());
}

// ---- run control -----------------------------------------------------------

bool BettingEngine::start(const std::vector<SchemePtr>& schemes, const QString& lottery_code,
                          bool is_simulate, DrawProvider get_latest_draw, int bet_delay_seconds,
                          IssueProvider get_current_bet_issue) {
  // A refused start leaves the engine as it was. The parts of the old run are touched only after
  // this test and the one for a poll still in progress.
  if (m_running || schemes.empty()) return false;
  if (m_poll.polling()) {
    // A start from a nested event loop of a poll would free the states the poll is judging.
    engine_support::logger()->warn("智能投注上一次轮询仍在处理，本次启动未执行");
    return false;
  }
  // Must come before the states are cleared: detaching reads each scheme's profit from its state
  // to write it into the open record.
  detach_previous_run_pending_records();
  m_is_simulate = is_simulate;
  m_lottery = lottery_code.trimmed();
  m_get_latest_draw = std::move(get_latest_draw);
  // A simulated run gets no issue provider, even if the caller passed one.
  m_placement.set_issue_provider(is_simulate ? IssueProvider() : std::move(get_current_bet_issue));
  configure_bet_delay(bet_delay_seconds);
  // The number tells this run apart from the last one for the parts that read it through their
  // hooks. It rises at start, at stop and at the beginning of a replay.
  ++m_generation;
  m_queue.forget_scheduled();
  m_queue.clear();
  m_states.clear();
  m_state_order.clear();
  m_scheme_cache.clear();
  m_cycles.begin_run();
  m_book.forget_judged();
  m_returns.reset();
  for (const SchemePtr& scheme : schemes) {
    if (!scheme || !scheme->enabled) continue;
    const QString id = scheme->scheme_id.trimmed();
    // An id given twice appears once in the order, while its state and scheme come from the last
    // entry. A second entry in the order would have the loops below handle the scheme twice.
    if (m_states.count(id) == 0) m_state_order.push_back(id);
    m_states[id] = m_cycles.init_state(*scheme);
    m_scheme_cache[id] = scheme;
  }
  // With every scheme disabled the start fails here. The engine is still marked as not running,
  // but the previous run's states are already gone.
  if (m_states.empty()) return false;
  // Needs the fresh states, the scheme cache, the lottery and the mode set above, because the
  // checkpoint is laid over them. The ids it returns decide further down who bets at once and who
  // waits for new numbers.
  const std::set<QString> restored = restore_runtime_checkpoint();

  m_running = true;
  m_real_pause_reason.clear();
  m_metrics.status = m_is_simulate ? betting_engine_records::EngineStatus::运行中
                                   : betting_engine_records::EngineStatus::真实投注中;
  m_poll.start_run();
  update_metrics();
  emit_return_runtime();

  // One read of each lottery's history, the largest window any scheme needs.
  std::map<QString, std::int64_t> windows;
  for (const QString& id : m_state_order) {
    const SchemePtr scheme = cached_scheme(id);
    if (!scheme || !m_states[id].is_active) continue;
    const QString lottery =
        scheme->lottery_code.trimmed().isEmpty() ? m_lottery : scheme->lottery_code.trimmed();
    if (lottery.isEmpty()) continue;
    // The same defaults as in the number generator's full mode, including the 50 spare rows, so
    // one read serves every scheme of the lottery. References of 100 and 300 on one lottery give a
    // window of 350.
    const std::int64_t reference = std::max<std::int64_t>(
        10, scheme->reference_period_count <= 0 ? 100 : scheme->reference_period_count);
    windows[lottery] = std::max(windows[lottery], reference + 50);
  }
  if (m_get_latest_draw) {
    for (const auto& [lottery, window] : windows) {
      try {
        auto rows =
            std::make_shared<const DrawRows>(m_get_latest_draw(lottery, static_cast<int>(window)));
        // An empty read is not kept, so the lookups below see "no startup rows" and ask the
        // provider again.
        if (!rows->empty()) m_cycles.keep_startup_rows(lottery, rows);
      } catch (...) {
        // A lottery whose history cannot be read is only logged. The others are still read, and
        // the start goes on.
        engine_support::logger()->warn("启动时读取 {} 出号历史失败：{}", lottery,
                                       engine_support::failure_text(std::current_exception()));
      }
    }
  }

  QString next_issue;
  if (m_get_latest_draw) {
    try {
      DrawRows rows;
      // The engine's own lottery is missing from the startup rows when every scheme names another
      // one or when its read failed. One row is then enough to learn the latest issue.
      if (const auto startup = m_cycles.startup_rows(m_lottery)) {
        rows = *startup;
      } else {
        rows = m_get_latest_draw(m_lottery, 1);
      }
      // The draw times have to be noted before the next issue is worked out, because that
      // calculation looks up the time of the current issue.
      note_draw_times(rows);
      if (!rows.empty()) {
        const QString latest = rows.front().期号.trimmed();
        next_issue = next_issue_after(latest);
        if (next_issue.isEmpty()) {
          engine_support::logger()->warn("启动时无法从最新期号 {} 推算下一期，等待轮询后自动下注",
                                         latest);
        }
      } else {
        engine_support::logger()->warn("启动时未获取到开奖数据，等待轮询后自动下注");
      }
    } catch (...) {
      engine_support::logger()->warn("启动时下注失败：{}",
                                     engine_support::failure_text(std::current_exception()));
      // After a failure the target is emptied, so numbers are still made but no bet is placed
      // until an issue is known.
      next_issue.clear();
    }
  }

  // The first packages are made on the background tasks for every scheme, so
  // no start ever computes on the calling thread; each bet follows its numbers.
  for (const QString& id : m_state_order) {
    if (!m_running) break;
    SchemePtr scheme = cached_scheme(id);
    SchemeRuntimeState* state = state_of(id);
    if (!scheme || !state || !state->is_active) continue;
    if (restored.count(id) > 0) {
      // A resumed scheme bets its checkpointed numbers: the run goes on where it was.
      m_cycles.apply_numbers(*scheme, *state, state->current_numbers);
      if (!next_issue.isEmpty()) m_placement.schedule_or_place(scheme, next_issue);
      continue;
    }
    // The target issue travels with the request and comes back with the numbers. If it is empty,
    // the result is applied without a bet.
    m_cycles.schedule_regeneration(*scheme, *state, next_issue, false);
  }
  // Only a real run has platform orders to follow up. The startup rows are passed along so that
  // the check has the recent draws at hand; without them the latest issue is empty.
  if (!m_is_simulate && m_running) {
    DrawRows recent;
    if (const auto startup = m_cycles.startup_rows(m_lottery)) recent = *startup;
    const QString latest = recent.empty() ? QString() : recent.front().期号.trimmed();
    m_judge.recover_stale_real_pending(latest, recent, true);
  }
  return true;
}

void BettingEngine::stop(const QString& reason) {
  if (!m_running) {
    // Only the regeneration work is let go; a later start needs a live token.
    m_cycles.cancel_regeneration();
    return;
  }
  // Open records are detached while the states still exist, for the same reason as at a start.
  detach_previous_run_pending_records();
  // The flag, the generation and the cancelled work come before any step that emits the metrics,
  // so a handler of that signal already finds the engine stopped and its queue empty.
  m_running = false;
  ++m_generation;
  m_cycles.cancel_regeneration();
  m_queue.forget_scheduled();
  m_queue.clear();

  m_placement.set_issue_provider({});
  m_cycles.forget_startup_rows();
  m_real_pause_reason.clear();
  m_metrics.status = betting_engine_records::EngineStatus::已停止;
  update_metrics();
  // The save is given pointers to the states and schemes, so it has to run before they are
  // released. Deleting the checkpoint afterwards keeps the next start from resuming a run that was
  // ended on purpose.
  save_records();
  m_persistence->delete_checkpoint();
  // A stop from a nested event loop of a poll keeps the states the poll is
  // still holding until it returns; it sees the engine stopped and ends.
  if (!m_poll.stop_run()) release_run_state();
  Q_EMIT engine_stopped(reason);
}

// Called by a stop, or by the poll once it returns if the stop came from inside it. The records
// stay in the book for queries, while lookups of a scheme or its state find nothing from here on.
void BettingEngine::release_run_state() {
  m_poll.forget_held();
  m_states.clear();
  m_state_order.clear();
  m_scheme_cache.clear();
  m_book.forget_judged();
  m_returns.forget_issues();
}

// The states are switched off directly, so no pause signal is sent for each scheme; listeners get
// the single stop signal. Marking them first matters when a poll still holds the states after the
// stop, because it then sees every scheme as inactive.
void BettingEngine::emergency_stop() {
  for (auto& [id, state] : m_states) {
    state.is_active = false;
    state.pause_reason = QStringLiteral("紧急停止");
  }
  stop(QStringLiteral("紧急停止"));
}

// Holds back a real run without stopping it. Returns true whenever such a run is on, even if the
// reason is unchanged, but only a new reason refreshes the metrics. Simulated runs and a stopped
// engine return false.
bool BettingEngine::pause_real_submissions(const QString& reason) {
  if (!m_running || m_is_simulate) return false;
  QString text = reason.trimmed();
  if (text.isEmpty()) text = QStringLiteral("等待平台确认上一笔真实订单");
  const bool changed = text != m_real_pause_reason;
  m_real_pause_reason = text;
  m_metrics.status = betting_engine_records::EngineStatus::安全暂停;
  if (changed) update_metrics();
  return true;
}

// The reason is dropped even when the engine has stopped meanwhile, but the status goes back to
// real betting only for a real run that is still on. Otherwise a late confirmation would show a
// stopped engine as betting.
void BettingEngine::clear_real_submission_pause() {
  if (m_real_pause_reason.isEmpty()) return;
  m_real_pause_reason.clear();
  if (!m_running || m_is_simulate) return;
  m_metrics.status = betting_engine_records::EngineStatus::真实投注中;
  update_metrics();
}

// Takes the open records out of the book's pending set in one step, so they no longer lock their
// schemes, and then marks each as left. The records themselves stay in the book. They are saved
// without delay, and only if there were some.
void BettingEngine::detach_previous_run_pending_records() {
  const std::vector<RecordPtr> detached = m_book.take_pending();
  for (const RecordPtr& record : detached) {
    record->draw_status = betting_engine_records::DrawStatus::已退出;
    // It added nothing to its scheme: the scheme stands where its last judged record left it.
    if (const SchemeRuntimeState* state = state_of(record->scheme_id))
      record->scheme_profit_loss = state->cumulative_profit;
    record->remark = engine_support::append_note(
        record->remark,
        QStringLiteral("上一轮已经结束，本记录不再参与自动查单、方案锁定、倍投或后续投注"));
    Q_EMIT record_updated(*record, record->remark);
  }
  if (!detached.empty()) schedule_records_save(0);
}

bool BettingEngine::note_detached_record_draw(const QString& record_id) {
  return m_judge.note_detached_record_draw(record_id);
}

void BettingEngine::trigger_immediate_draw_check() { m_poll.trigger_immediate(); }

void BettingEngine::poll_draws() { m_poll.poll(); }

// ---- records, indexes, queries -------------------------------------------

void BettingEngine::update_metrics(bool force) {
  if (m_replay) return;  // the replay computes them once, at its end
  // The index reads the records in place and touches only the ones the book
  // saw change; during a poll it only notes the request (one update at the
  // poll's end), and the changes wait for it.
  if (!m_metrics_index.update_metrics(m_metrics, m_book.metrics_view(), force)) return;
  m_book.forget_changes();
  Q_EMIT metrics_updated(m_metrics);
}

// Works out the issue that follows, for the engine's lottery unless another is named. The answer
// can be empty, and callers have to treat that as "not known yet" rather than as an issue.
QString BettingEngine::next_issue_after(const QString& issue, const QString& lottery) const {
  // A yearly game's last issue is followed by the next year's first: the
  // schedule needs the drawn issue's time, or at least today's date.
  const QString current = issue.trimmed();
  betting_issue_numbering::IssueScheduleHint hint;
  if (auto it = m_draw_times.find(current); it != m_draw_times.end())
    hint.current_issue_draw_time = it->second;
  hint.today = 时钟::北京时间().date();
  return betting_issue_numbering::next_issue_number(current,
                                                    lottery.isEmpty() ? m_lottery : lottery, hint);
}

// Remembers the first readable draw time of each issue. Rows without an issue or a time, and times
// that cannot be parsed, are passed over, so a later row for the same issue can still supply one.
void BettingEngine::note_draw_times(const DrawRows& rows) {
  for (const 桌面开奖记录行& row : rows) {
    const QString issue = row.期号.trimmed();
    if (issue.isEmpty() || row.开奖时间.trimmed().isEmpty() || m_draw_times.count(issue) > 0)
      continue;
    if (const std::optional<QDateTime> time = 时钟::解析北京时间(row.开奖时间.trimmed()))
      m_draw_times[issue] = *time;
  }
  while (m_draw_times.size() > betting_engine_file::kDrawTimeLimit)
    m_draw_times.erase(m_draw_times.begin());
}

// ---- the run's schemes, queries --------------------------------------------

std::vector<BettingEngine::RecordPtr> BettingEngine::get_bet_records(
    const QString& scheme_id) const {
  return m_book.records_of(scheme_id);
}

std::vector<BettingEngine::RecordPtr> BettingEngine::get_pending_real_records() const {
  return m_book.pending_real();
}

const BettingEngine::SchemeRuntimeState* BettingEngine::get_scheme_state(
    const QString& scheme_id) const {
  auto it = m_states.find(scheme_id.trimmed());
  return it == m_states.end() ? nullptr : &it->second;
}

BettingEngine::SchemeRuntimeState* BettingEngine::state_of(const QString& scheme_id) {
  auto it = m_states.find(scheme_id.trimmed());
  return it == m_states.end() ? nullptr : &it->second;
}

BettingEngine::SchemePtr BettingEngine::cached_scheme(const QString& scheme_id) const {
  auto it = m_scheme_cache.find(scheme_id.trimmed());
  return it == m_scheme_cache.end() ? nullptr : it->second;
}

// Gives a scheme a state if it has none, for a bet placed outside the started set. The scheme is
// not added to the cache, so the queue's check still refuses it and only direct placement can bet
// it.
BettingEngine::SchemeRuntimeState& BettingEngine::adopt_scheme_state(const SchemePtr& scheme) {
  const QString id = scheme->scheme_id.trimmed();
  if (state_of(id) == nullptr) {
    m_states[id] = m_cycles.init_state(*scheme);
    m_state_order.push_back(id);
  }
  return *state_of(id);
}

bool BettingEngine::is_record_visible(const RecordPtr& record) const {
  return m_book.contains(record);
}

// The test before a queued bet. An outstanding number refresh blocks it because the old numbers
// are due for replacement, and an open record blocks it because a scheme waits for its last bet to
// be judged.
bool BettingEngine::scheme_may_bet(const QString& scheme_id) {
  const SchemeRuntimeState* state = state_of(scheme_id);
  return state != nullptr && cached_scheme(scheme_id) && state->is_active &&
         !state->pending_number_refresh && !m_book.has_pending(scheme_id);
}

// ---- record operations -------------------------------------------------------

BettingEngine::RecordPtr BettingEngine::place_bet_for_scheme(const SchemePtr& scheme,
                                                             const QString& issue_number) {
  return m_placement.place_now(scheme, issue_number);
}

bool BettingEngine::bind_platform_execution(const RecordPtr& record, const QString& execution_id,
                                            const QString& platform_id,
                                            const QString& account_fingerprint) {
  return m_placement.bind_execution(record, execution_id, platform_id, account_fingerprint);
}

int BettingEngine::discard_unsubmitted_real_records(const std::vector<RecordPtr>& records,
                                                    const QString& reason,
                                                    const std::set<QString>& proof) {
  return m_placement.discard_unsubmitted(records, reason, proof);
}

int BettingEngine::retarget_unsubmitted_real_records(const std::vector<RecordPtr>& records,
                                                     const QString& issue_number,
                                                     const QString& reason, bool queue_retry,
                                                     int retry_delay_ms,
                                                     const std::set<QString>& proof) {
  return m_placement.retarget_unsubmitted(records, issue_number, reason, queue_retry,
                                          retry_delay_ms, proof);
}

// Returns how many schemes were sent for new numbers, not how many bets were placed; the bets
// follow when the numbers arrive. Three ids of which one has an open record give 2. Unknown,
// paused or already refreshing schemes are skipped in the same way.
int BettingEngine::regenerate_and_queue_schemes_for_issue(const QStringList& scheme_ids,
                                                          const QString& issue_number) {
  if (!m_running || issue_number.trimmed().isEmpty()) return 0;
  int sent = 0;
  for (const QString& id : scheme_ids) {
    SchemePtr scheme = cached_scheme(id);
    SchemeRuntimeState* state = state_of(id);
    if (!scheme || state == nullptr || !state->is_active || state->pending_number_refresh ||
        m_book.has_pending(id)) {
      continue;
    }
    m_cycles.schedule_regeneration(*scheme, *state, issue_number.trimmed(), true);
    ++sent;
  }
  return sent;
}

bool BettingEngine::pause_scheme_for_external_reason(const QString& scheme_id,
                                                     const QString& reason) {
  const QString id = scheme_id.trimmed();
  SchemeRuntimeState* state = id.isEmpty() ? nullptr : state_of(id);
  if (state == nullptr) return false;
  // The scheduled batch and the remembered issue are dropped before the pause is announced, so
  // neither can lead to a bet afterwards.
  m_queue.forget_scheduled(id);
  state->pending_bet_issue.clear();
  pause_scheme(id, *state,
               reason.trimmed().isEmpty() ? QStringLiteral("平台执行状态异常，已暂停方案。")
                                          : reason.trimmed());
  update_metrics();
  return true;
}

QStringList BettingEngine::validate_schemes_for_start(
    const std::vector<BettingScheme>& schemes) const {
  // The context keeps only a pointer to the dispatcher, so the object has to outlive the check. As
  // a static it is built once and shared by all calls.
  static const betting_strategy_dispatcher::BettingStrategyDispatcher dispatcher;
  betting_start_checks::StartCheckContext context{
      &dispatcher,
      m_placement.correction(),
      [](BettingScheme& scheme) {
        // The first multiple is read from a fresh state, the same way a preview gets it, so the
        // check does not depend on a run in progress.
        SchemeRuntimeState state = engine_support::fresh_state(scheme);
        return static_cast<std::int64_t>(state.current_multiplier);
      },
      {}};
  return betting_start_checks::validate_schemes_for_start(schemes, context);
}

// Works on a copy, because syncing writes execution numbers and bet count into the scheme it gets.
// A limit found while building the state takes precedence; only without one is a missing table
// reported.
BettingEngine::FirstMultiplePreview BettingEngine::preview_first_multiple(
    const BettingScheme& scheme) const {
  BettingScheme copy = scheme;
  m_cycles.numbers().sync_execution_numbers(copy, copy.recommended_numbers);
  const SchemeRuntimeState state = engine_support::fresh_state(copy);
  FirstMultiplePreview preview;
  preview.strategy_multiplier = state.current_multiplier;
  preview.executed_multiplier = calculate_execution_multiplier(state.current_multiplier);
  preview.boundary_reason =
      state.strategy_boundary_reason.isEmpty()
          ? betting_strategy_preparation::fixed_strategy_missing_reason(copy, state)
          : state.strategy_boundary_reason;
  return preview;
}

void BettingEngine::clear_records(bool emit_updates) {
  if (m_running) return;
  const std::size_t count = m_book.size();
  // The content files are found through their records, so they are deleted before the book lets
  // the records go.
  for (const RecordPtr& record : m_book.records())
    m_persistence->delete_discarded_content_file(*record);
  drop_session_records();
  m_scheme_cache.clear();
  m_judge.forget_stale_retries();
  m_returns.reset();
  m_poll.reset_errors();
  m_metrics = EngineMetrics{};
  // Saving now writes the emptied session, so the cleared records do not come back from the file
  // at the next load.
  save_records();
  m_persistence->delete_checkpoint();
  if (count > 0) {
    engine_support::logger()->info(
        "智能投注当前会话已彻底清空：记录数={}；平台审计历史不参与后续运行", count);
  }
  if (!emit_updates) return;
  Q_EMIT metrics_updated(m_metrics);
  emit_return_runtime();
}

// Replaces the state by a fresh one and adds the id to the order only if it is new. Profit,
// streaks and round of the old state are lost. The cached scheme is not exchanged, so the caller
// has to make sure both describe the same settings.
bool BettingEngine::reset_scheme(const QString& scheme_id, const SchemePtr& scheme) {
  const QString id = scheme_id.trimmed();
  if (id.isEmpty() || !scheme) return false;
  if (m_states.count(id) == 0) m_state_order.push_back(id);
  m_states[id] = m_cycles.init_state(*scheme);
  return true;
}

// The metrics index reads the book's records in place, so it must be reset together with the book.
// The streaks go too, since they belong to the dropped records.
void BettingEngine::drop_session_records() {
  m_book.clear();
  m_states.clear();
  m_state_order.clear();
  m_metrics_index.reset_record_index();
  m_metrics_index.reset_session_streaks();
}

void BettingEngine::reset_all_schemes(const std::vector<SchemePtr>& schemes) {
  drop_session_records();
  // Kept aside because the metrics are replaced as a whole. A reset during a run must not make the
  // engine look stopped.
  const betting_engine_records::EngineStatus status = m_metrics.status;
  m_metrics = EngineMetrics{};
  m_metrics.status = m_running ? status : betting_engine_records::EngineStatus::无;
  save_records();
  m_persistence->delete_checkpoint();
  for (const SchemePtr& scheme : schemes) {
    if (!scheme || !scheme->enabled) continue;
    const QString id = scheme->scheme_id.trimmed();
    if (m_states.count(id) == 0) m_state_order.push_back(id);
    m_states[id] = m_cycles.init_state(*scheme);
  }
}

// The state is changed before the signal, so a handler already sees the scheme as paused.
// Repeating the same reason is silent, while a different reason replaces the old one and is
// announced again.
void BettingEngine::pause_scheme(const QString& scheme_id, SchemeRuntimeState& state,
                                 const QString& reason) {
  if (!state.is_active && state.pause_reason == reason) return;
  state.is_active = false;
  state.pause_reason = reason;
  Q_EMIT scheme_paused(scheme_id, reason);
}

// ---- poll results ----------------------------------------------------------

void BettingEngine::dispatch_cycle_numbers_ready(const CycleNumbersResult& result) {
  // A result that arrives while a poll is judging is kept back by the poll and comes through here
  // again later, so states do not change under the judging.
  if (m_poll.hold_result(result)) return;
  try {
    m_cycles.apply_result(result);
  } catch (...) {
    // A failure may leave numbers and state only partly updated, so the engine stops instead of
    // betting on them. The inner guard keeps a failure of the stop itself from escaping into the
    // event loop that delivered the result.
    engine_support::logger()->error("智能投注新周期结果应用异常，已执行安全停机：{}",
                                    engine_support::failure_text(std::current_exception()));
    try {
      stop(QStringLiteral("新周期结果应用异常，系统已安全停止"));
    } catch (...) {
      engine_support::logger()->error("智能投注新周期异常后的停机清理失败");
    }
  }
}

// ---- record files ------------------------------------------------------------

void BettingEngine::schedule_records_save(int delay_ms) { m_persistence->schedule_save(delay_ms); }

// Hands over pointers to the engine's own containers instead of copies. They are valid for the
// length of the call, so the persistence must not keep them.
bool BettingEngine::save_records() {
  betting_engine_persistence::RunView run;
  run.running = m_running;
  run.lottery_code = m_lottery;
  run.is_simulate = m_is_simulate;
  run.state_order = &m_state_order;
  run.states = &m_states;
  run.schemes = &m_scheme_cache;
  return m_persistence->save(m_book.records(), run);
}

std::vector<BettingEngine::BetRecord> BettingEngine::load_records(const QString& file_path) const {
  return betting_record_persistence::load_records(file_path, m_persistence->record_dir());
}

QString BettingEngine::record_dir() const { return m_persistence->record_dir(); }

// Returns the size of the book after the attempt. If nothing could be read the book is unchanged,
// so the number may count records that were already there.
int BettingEngine::restore_latest_records_into_current_session() {
  load_latest_records_into_memory(true);
  return static_cast<int>(m_book.size());
}

bool BettingEngine::load_latest_records_into_memory(bool on_request) {
  std::optional<betting_engine_persistence::SessionRecords> latest =
      m_persistence->read_latest_for_session();
  // At program start a file without records is treated as nothing to load. On request it is
  // accepted, and the session then becomes empty.
  if (!latest || (!on_request && !latest->file_had_records)) return false;
  if (latest->dropped_pending > 0) {
    // A bet of an ended session is never live again; the platform ledger keeps its audit trail.
    engine_support::logger()->warn(
        "智能投注启动时已忽略上一会话未结记录：记录数={}；仅保留平台审计历史",
        latest->dropped_pending);
  }
  replace_loaded_records(std::move(latest->kept));
  update_metrics();
  m_persistence->note_loaded(m_book.records(), latest->file_had_records);
  if (on_request) m_persistence->clear_archive_mark();
  // Open bets of the earlier session were left out of the book, so the file is written again;
  // otherwise they would be found and dropped at every load.
  if (latest->dropped_pending > 0) save_records();
  if (!on_request) {
    engine_support::logger()->info("智能投注已恢复投注记录：{} 条，来源={}", m_book.size(),
                                   latest->source);
  }
  return true;
}

void BettingEngine::replace_loaded_records(std::vector<RecordPtr> records) {
  m_book.replace(std::move(records));
  m_metrics_index.reset_record_index();
  m_metrics_index.reset_session_streaks();
  for (const RecordPtr& record : m_book.records()) {
    SchemeRuntimeState streaks;
    // A record's stored maximum is preferred, and the streak at that record serves when the
    // maximum is zero. A maximum of 7 with a present streak of 2 counts as 7; a maximum of 0 with
    // a streak of 4 counts as 4.
    streaks.consecutive_hit =
        record->max_consecutive_hit > 0 ? record->max_consecutive_hit : record->consecutive_hit;
    streaks.consecutive_miss =
        record->max_consecutive_miss > 0 ? record->max_consecutive_miss : record->consecutive_miss;
    m_metrics_index.record_session_streak(streaks);
  }
  // The run's schemes keep their streaks: the session's longest counts them too.
  for (auto& [id, state] : m_states) m_metrics_index.record_session_streak(state);
}

std::set<QString> BettingEngine::restore_runtime_checkpoint() {
  const std::set<QString> restored =
      m_persistence->restore_checkpoint(m_states, m_scheme_cache, m_lottery, m_is_simulate);
  if (restored.empty()) return restored;
  // The streaks are noted here in case the book already has records. When it is empty, the load
  // below resets the index and then adds the streaks of the states again, so they are not lost on
  // that path either.
  for (const QString& id : restored) m_metrics_index.record_session_streak(*state_of(id));
  engine_support::logger()->info("智能投注已从运行状态恢复方案：{} 个", restored.size());
  if (m_book.size() == 0) load_latest_records_into_memory(true);
  return restored;
}

// ---- offline replay ------------------------------------------------------------

bool BettingEngine::begin_replay(const std::vector<SchemePtr>& schemes, const QString& lottery_code,
                                 DrawProvider visible_draws) {
  // Sets up a replay, which is then driven by placing the bets of an issue, judging its draw, and
  // so on until the end is called. Unlike a start it reads no checkpoint, starts no polling and
  // takes disabled schemes too. The replay flag holds back the metrics for the whole length.
  if (m_running) return false;
  m_replay = true;
  m_replay_skipped_bets = 0;
  m_is_simulate = true;
  m_lottery = lottery_code.trimmed();
  m_get_latest_draw = std::move(visible_draws);
  m_placement.set_issue_provider({});
  m_placement.set_delay(0);
  ++m_generation;
  m_states.clear();
  m_state_order.clear();
  m_scheme_cache.clear();
  m_cycles.forget_startup_rows();
  m_book.forget_judged();
  m_returns.forget_issues();
  for (const SchemePtr& scheme : schemes) {
    if (!scheme) continue;
    const QString id = scheme->scheme_id.trimmed();
    if (m_states.count(id) == 0) m_state_order.push_back(id);
    m_states[id] = m_cycles.init_state(*scheme);
    m_scheme_cache[id] = scheme;
  }
  // Set before the first numbers are made, because the parts ask through their hooks whether the
  // engine is running.
  m_running = true;
  m_metrics.status = betting_engine_records::EngineStatus::复盘验证;
  for (const QString& id : m_state_order) {
    SchemeRuntimeState* state = state_of(id);
    if (state != nullptr && state->is_active)
      m_cycles.regenerate_for_replay(*cached_scheme(id), *state);
  }
  return true;
}

int BettingEngine::place_replay_bets(const QString& issue_number) {
  if (!m_replay || issue_number.trimmed().isEmpty()) return 0;
  int placed = 0;
  for (const QString& id : m_state_order) {
    SchemePtr scheme = cached_scheme(id);
    SchemeRuntimeState* state = state_of(id);
    if (!scheme || state == nullptr || !state->is_active) continue;
    // A due refresh is made on the spot here, as no background result is waited for. If it fails
    // the scheme sits this issue out and is counted as skipped, rather than betting the old
    // numbers.
    if (state->pending_number_refresh && !m_cycles.regenerate_for_replay(*scheme, *state)) {
      ++m_replay_skipped_bets;
      continue;
    }
    if (place_bet_for_scheme(scheme, issue_number.trimmed())) ++placed;
  }
  return placed;
}

void BettingEngine::judge_replay_draw(const 桌面开奖记录行& row) {
  if (!m_replay) return;
  const QString issue = row.期号.trimmed();
  // A copy, so that judging can change the engine's order without disturbing the loop.
  const std::vector<QString> order = m_state_order;
  for (const QString& id : order) {
    const SchemeRuntimeState* state = state_of(id);
    // Only the one drawn row is passed, so a scheme cannot be judged with draws that lie later in
    // the replay. The return strategies follow after the loop, when every scheme has its result
    // for the issue.
    if (state != nullptr && state->is_active) m_judge.judge_scheme(id, {row}, issue);
  }
  m_judge.apply_return_strategies();
}

void BettingEngine::end_replay() {
  if (!m_replay) return;
  m_running = false;
  // The flag has to fall before the update, which does nothing during a replay. The forced update
  // then computes the metrics for all records at once.
  m_replay = false;
  update_metrics(true);
}
