/*
 * Turns a scheme's current state into a pending record for one issue, and takes such records back
 * when they were not submitted. schedule_or_place() settles the issue, then places at once or
 * queues a delayed call, and run_delayed() repeats the checks before place_now() builds the
 * record. bind_execution() ties a record to a platform execution, after which may_withdraw()
 * demands proof before it can be removed. Discarding and retargeting share withdraw(), which takes
 * back the cost and last issue that place_now() entered in the state.
 */
#include "数据模块/betting_engine_placement.h"

#include "common/延后执行.h"
#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "数据模块/betting_bet_queue.h"
#include "数据模块/betting_engine_cycles.h"
#include "数据模块/betting_engine_judging.h"
#include "数据模块/betting_engine_persistence.h"
#include "数据模块/betting_engine_record_book.h"
#include "数据模块/betting_engine_support.h"
#include "数据模块/betting_issue_acceptance.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_strategy_preparation.h"

#include <algorithm>
#include <utility>

namespace betting_engine_placement_file {

using betting_scheme::BettingScheme;

Decimal actual_base_cost(const BettingScheme& scheme) {
  return betting_strategy_preparation::base_cost(scheme);
}

// The advanced method with rules loaded counts rounds in its own field, taken as it stands.
// Otherwise the plain round is used and lifted to at least 1: 0 is recorded as 1, 3 stays 3.
std::int64_t record_round_number(const BettingScheme& scheme,
                                 const betting_engine_records::SchemeRuntimeState& state) {
  if (betting_strategy_dispatcher::method_from_text(scheme.betting_method) ==
          betting_strategy_dispatcher::BettingMethod::高级倍投 &&
      !state.advanced_rules.empty()) {
    return state.advanced_current_round;
  }
  return state.current_round <= 0 ? 1 : state.current_round;
}

}  // namespace betting_engine_placement_file

namespace betting_engine_placement {

namespace file = betting_engine_placement_file;
namespace support = betting_engine_support;

EnginePlacement::EnginePlacement(QObject* context,
                                 betting_engine_record_book::EngineRecordBook& book,
                                 betting_engine_cycles::EngineCycles& cycles,
                                 betting_engine_judging::EngineDrawJudge& judge,
                                 betting_bet_queue::BetQueue& queue, Hooks hooks)
    : m_context(context),
      m_book(book),
      m_cycles(cycles),
      m_judge(judge),
      m_queue(queue),
      m_hooks(std::move(hooks)) {}

// The factor is raised to at least 1, so 0 or -2 acts as 1 and a correction cannot turn a bet's
// multiplier to zero or below through its factor.
void EnginePlacement::set_correction(
    const betting_engine_settings::MultiplierCorrection& correction) {
  m_correction = correction;
  m_correction.factor = std::max<std::int64_t>(1, m_correction.factor);
}

// A negative delay becomes 0, which makes schedule_or_place() place at once.
void EnginePlacement::set_delay(int seconds) {
  m_delay_seconds = std::clamp(seconds, 0, betting_engine_settings::MAX_BET_DELAY_SECONDS);
}

// Null does not mean refused: a bet that was queued for later also returns null, and its record
// reaches the caller only through the `placed` hook. The scheme must not be null, as it is read
// before any check.
RecordPtr EnginePlacement::schedule_or_place(const SchemePtr& scheme, const QString& issue_number) {
  const QString issue = resolve_issue(issue_number, scheme->scheme_name);
  if (issue.isEmpty()) return nullptr;
  if (m_delay_seconds <= 0) return place_now(scheme, issue);
  // Nothing is queued if this scheme and issue are already recorded or scheduled, or if the scheme
  // still has a bet waiting for its draw.
  const auto key = betting_bet_queue::bet_key(scheme->scheme_id, issue);
  if (!key || m_book.recorded(*key) || m_queue.is_scheduled(*key) ||
      m_book.has_pending(scheme->scheme_id)) {
    return nullptr;
  }
  const QString scheme_id = key->first;
  // Only the id and the issue are captured, not the scheme, so run_delayed() works with the scheme
  // and state as they are when the delay ends.
  m_queue.schedule_delayed(*key, m_delay_seconds * 1000,
                           [this, scheme_id, issue] { run_delayed(scheme_id, issue); });
  support::logger()->info("智能投注已排队延时下注：方案 {}，期号 {}，延时 {} 秒",
                          scheme->scheme_name, issue, m_delay_seconds);
  return nullptr;
}

// The run may have stopped, or the scheme been removed, deactivated or set to await new numbers
// during the delay, so each condition is tested anew; failing one drops the bet without a retry.
void EnginePlacement::run_delayed(const QString& scheme_id, const QString& issue_number) {
  SchemePtr scheme = m_hooks.scheme(scheme_id);
  SchemeRuntimeState* state = m_hooks.state(scheme_id);
  if (!m_hooks.running() || !scheme || state == nullptr || !state->is_active ||
      state->pending_number_refresh) {
    return;
  }
  // Resolved a second time, because the platform may have moved to another issue meanwhile. The
  // key is rebuilt from the result and can differ from the one that was scheduled.
  const QString issue = resolve_issue(issue_number, scheme->scheme_name);
  const auto key = betting_bet_queue::bet_key(scheme_id, issue);
  if (!key || m_book.recorded(*key) || m_book.has_pending(scheme_id)) return;
  if (issue_drawn(issue)) {
    support::logger()->warn("延时投注到点时 {} 已开奖，已跳过下注：方案 {}", issue,
                            scheme->scheme_name);
    return;
  }
  place_now(scheme, issue);
}

// A simulation, or a run without a provider, keeps the trimmed local issue. A real run lets
// decide_platform_issue() weigh it against the platform's; if the platform cannot be read, the
// local issue stands. An empty result makes schedule_or_place() give up.
QString EnginePlacement::resolve_issue(const QString& issue_number, const QString& scheme_name) {
  const QString local = issue_number.trimmed();
  if (m_hooks.simulate() || !m_issue_provider) return local;
  QString platform;
  try {
    platform = 脱敏文本(m_issue_provider(m_hooks.lottery()).trimmed());
  } catch (...) {
    support::logger()->warn(
        "真实投注读取平台当前期号失败，保留原期号等待预审：方案 {}，error_type={}", scheme_name,
        support::failure_type(std::current_exception()));
    return local;
  }
  const betting_issue_acceptance::PlatformIssueDecision decision =
      betting_issue_acceptance::decide_platform_issue(
          local, platform, [this](const QString& issue) { return m_hooks.next_issue_after(issue); },
          [this](const QString& issue) { return issue_drawn(issue); });
  if (decision.verdict == betting_issue_acceptance::PlatformIssueVerdict::Accepted) {
    support::logger()->info("真实投注期号已按平台校正：方案 {}，本地 {}，平台 {}",
                            scheme_name.isEmpty() ? QStringLiteral("未命名") : scheme_name,
                            local.isEmpty() ? QStringLiteral("未推算") : local, decision.issue);
  } else if (!decision.pause_reason.isEmpty()) {
    support::logger()->warn("真实投注期号未按平台校正：方案 {}，{}", scheme_name,
                            decision.pause_reason);
    m_hooks.pause_real_submissions(decision.pause_reason);
  }
  // Returned whatever the verdict: a pause reason stops real submissions through the hook but does
  // not by itself blank the issue here.
  return decision.issue;
}

// True only when the issue is found among the rows fetched. False also covers a blank issue, no
// draw source, a failed read and an issue beyond POLL_DRAW_LIMIT, so it means "not known to be
// drawn".
bool EnginePlacement::issue_drawn(const QString& issue_number) {
  const QString issue = issue_number.trimmed();
  if (issue.isEmpty() || !m_hooks.draws()) return false;
  try {
    for (const 桌面开奖记录行& row : m_hooks.draws()(m_hooks.lottery(), support::POLL_DRAW_LIMIT)) {
      if (row.期号.trimmed() == issue) return true;
    }
  } catch (...) {
    support::logger()->warn("延时投注检查期开奖状态失败：{}",
                            support::failure_text(std::current_exception()));
  }
  return false;
}

RecordPtr EnginePlacement::place_now(const SchemePtr& scheme, const QString& issue_number) {
  if (!scheme) return nullptr;
  const QString id = scheme->scheme_id.trimmed();
  SchemeRuntimeState* state = &m_hooks.adopt(scheme);
  const auto key = betting_bet_queue::bet_key(id, issue_number);
  if (!state->is_active || state->pending_number_refresh || !key) return nullptr;
  // A direct placement replaces a delayed one for the same key; without this the timer would still
  // be queued for a bet already dealt with.
  m_queue.unschedule(*key);
  // One open bet per scheme: the next waits until the pending one is judged or withdrawn.
  if (m_book.recorded(*key) || m_book.has_pending(id)) return nullptr;

  QString labels;
  QString content;
  std::int64_t strategy_multiple = 0;
  std::int64_t executed = 0;
  Decimal amount;
  // Two attempts at most. If the first amount meets a cycle boundary, the cycle is restarted and
  // numbers, multiplier and amount are worked out again from the changed state. If the second
  // meets one too, the scheme is paused and no record is made, which keeps a scheme whose first
  // round is already out of bounds from restarting forever.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The state's own numbers win over the scheme's recommended ones. These labels are stored as
    // the decision, while the synced content derived from them is what the record bets.
    labels = state->current_numbers.trimmed().isEmpty() ? scheme->recommended_numbers.trimmed()
                                                        : state->current_numbers.trimmed();
    content = m_cycles.numbers().sync_execution_numbers(*scheme, labels);
    const Decimal base = file::actual_base_cost(*scheme);
    strategy_multiple = state->current_multiplier;
    // A strategy multiplier of 0 or below skips the correction and gives 0, hence a zero amount.
    // Otherwise the corrected multiplier scales the base cost: base 2 with an executed multiplier
    // of 6 costs 12.
    executed = strategy_multiple <= 0 ? 0 : m_correction.execution_multiplier(strategy_multiple);
    amount = base * Decimal(executed);
    // The amount is handed over separately because it is not yet part of the state's cumulative
    // cost.
    const QString reason = m_judge.cycle_boundary_reason(*scheme, *state, amount);
    if (reason.isEmpty()) break;
    if (attempt == 0) {
      m_cycles.restart(*scheme, *state, reason, false, key->second);
      continue;
    }
    m_hooks.pause_scheme(id, *state, QStringLiteral("本轮重算后首期仍无法执行：") + reason);
    m_hooks.metrics_changed();
    return nullptr;
  }

  // Past this point no check refuses the bet, so the record, the cost and the last issue are
  // entered together.
  auto record = std::make_shared<BetRecord>();
  record->record_id = betting_engine_records::new_record_id();
  record->scheme_id = id;
  record->scheme_name = scheme->scheme_name;
  record->play_name = scheme->play_name;
  record->lottery_code = scheme->lottery_code;
  record->issue_number = key->second;
  record->bet_time = 时钟::本地时间戳文本();
  record->bet_count = scheme->bet_count;
  record->strategy_multiplier = strategy_multiple;
  record->multiplier = executed;
  record->multiplier_adjustment = m_correction.adjustment_text(strategy_multiple, executed);
  record->round_number = file::record_round_number(*scheme, *state);
  record->bet_amount = amount;
  record->bet_content = content;
  record->decision_content = labels;
  record->decision_template_id =
      scheme->template_id.trimmed().isEmpty() ? scheme->play_name : scheme->template_id;
  // The state's level wins when positive, then the scheme's, and the result is at least 1: state 0
  // with scheme 3 gives 3, and 0 with 0 gives 1. The positions below use the opposite preference,
  // the scheme's list first.
  record->decision_star_level =
      std::max<std::int64_t>(1, state->star_level > 0 ? state->star_level : scheme->star_level);
  record->decision_position_indices =
      scheme->position_index_list.empty() ? state->position_indices : scheme->position_index_list;
  record->draw_status = support::kPending;
  // Streaks as they stand at placement, before this bet's own result.
  record->consecutive_miss = state->consecutive_miss;
  record->consecutive_hit = state->consecutive_hit;
  record->max_consecutive_miss = state->max_consecutive_miss;
  record->max_consecutive_hit = state->max_consecutive_hit;
  record->bet_mode = m_hooks.simulate() ? betting_engine_records::BetMode::Simulation
                                        : betting_engine_records::BetMode::Real;
  // Built after the round number and the adjustment text, which it reads back from the record.
  record->remark = QStringLiteral("等待开奖；") +
                   support::multiplier_note(strategy_multiple, executed, scheme->betting_method,
                                            record->round_number, record->multiplier_adjustment);
  // The cost is charged when the bet is placed, not when it is judged; withdraw() takes the same
  // amount off again.
  state->cumulative_cost = state->cumulative_cost + amount;
  state->last_bet_issue = key->second;
  m_book.add(record);
  m_hooks.schedule_save(betting_engine_persistence::DEFAULT_SAVE_DELAY_MS);
  m_hooks.metrics_changed();
  // Called last, so a listener finds the record in the book and the state already charged.
  m_hooks.placed(*record);
  return record;
}

// Needs both an execution and a platform id and a record still in the book; the account
// fingerprint may be empty. Binding the same values again succeeds without asking for a save.
bool EnginePlacement::bind_execution(const RecordPtr& record, const QString& execution_id,
                                     const QString& platform_id,
                                     const QString& account_fingerprint) {
  const QString execution = execution_id.trimmed();
  const QString platform = platform_id.trimmed();
  if (execution.isEmpty() || platform.isEmpty() || !record || !m_book.contains(record))
    return false;
  const QString fingerprint = account_fingerprint.trimmed();
  const bool changed = record->platform_execution_id != execution ||
                       record->platform_id != platform ||
                       record->platform_account_fingerprint != fingerprint;
  record->platform_execution_id = execution;
  record->platform_id = platform;
  record->platform_account_fingerprint = fingerprint;
  // Requested without delay, since this link is what later stops may_withdraw() from releasing the
  // record without proof.
  if (changed) m_hooks.schedule_save(0);
  return true;
}

// A record never bound to an execution may go freely. A bound one may go only if `proof` holds its
// execution id, the evidence that no write request was sent; otherwise the platform may already
// have the bet.
bool EnginePlacement::may_withdraw(const RecordPtr& record, const std::set<QString>& proof) const {
  const QString execution = record->platform_execution_id.trimmed();
  if (execution.isEmpty()) return true;
  if (proof.count(execution) > 0) return true;
  support::logger()->warn(
      "真实投注记录已绑定平台执行 {}，没有未发出写请求的凭据，拒绝撤回：方案={} 期号={}", execution,
      record->scheme_name, record->issue_number);
  return false;
}

void EnginePlacement::withdraw(const RecordPtr& record) {
  // Told by the record itself, not by its issue: a caller may have moved it.
  const bool last_bet = m_book.latest_of_scheme(record);
  // Must follow the question above: once removed, the record could no longer be recognised as its
  // scheme's latest.
  m_book.remove(record);
  m_hooks.discard_content(*record);
  m_hooks.schedule_save(0);
  if (SchemeRuntimeState* state = m_hooks.state(record->scheme_id)) {
    state->cumulative_cost = state->cumulative_cost - record->bet_amount;
    // Floored at zero: 30 less a bet of 12 leaves 18, but 10 less 12 leaves 0, not -2.
    if (state->cumulative_cost < Decimal(0)) state->cumulative_cost = Decimal(0);
    // Falls back to the newest remaining issue only if the withdrawn bet was the latest; removing
    // an older one must not move it.
    if (last_bet) state->last_bet_issue = m_book.latest_issue(record->scheme_id);
  }
}

int EnginePlacement::discard_unsubmitted(const std::vector<RecordPtr>& records,
                                         const QString& reason, const std::set<QString>& proof) {
  const QString why = reason.trimmed().isEmpty() ? QStringLiteral("真实提交前安全阻断") : reason;
  // Matches are copied out before anything is withdrawn, because withdraw() removes from the book
  // that this loop walks. The copies also keep each record alive through its removal.
  std::vector<RecordPtr> matches;
  for (const RecordPtr& own : m_book.records()) {
    for (const RecordPtr& given : records) {
      if (!given) continue;
      // Callers may pass copies, so an equal id is enough, and the book's own record is the one
      // withdrawn. Blank ids do not match, or two unrelated records without ids would be taken for
      // the same one.
      const bool same_id = !given->record_id.trimmed().isEmpty() &&
                           given->record_id.trimmed() == own->record_id.trimmed();
      if (given == own || same_id) {
        matches.push_back(own);
        break;
      }
    }
  }
  int withdrawn = 0;
  for (const RecordPtr& record : matches) {
    // Simulated and already judged records are passed over, so the returned count can be lower
    // than the number of matches.
    if (!support::is_real(*record) || record->draw_status != support::kPending) continue;
    if (!may_withdraw(record, proof)) continue;
    withdraw(record);
    ++withdrawn;
    QString text = why.simplified().left(120);
    support::logger()->info("真实投注候选记录已在提交前撤回：方案={} 期号={} 原因={}",
                            record->scheme_name.simplified().left(120),
                            record->issue_number.simplified().left(120), text);
  }
  if (withdrawn > 0) {
    m_hooks.metrics_changed();
    // Nothing real is open any more: a restart has nothing to resume.
    if (m_book.pending_real().empty()) m_hooks.delete_checkpoint();
  }
  return withdrawn;
}

// Takes real pending records back from their old issue and asks for new bets on `issue_number`. No
// record is moved: the old one is withdrawn, and a fresh one can come only from the queued task.
// Returns how many were withdrawn, whether or not a retry was queued.
int EnginePlacement::retarget_unsubmitted(const std::vector<RecordPtr>& records,
                                          const QString& issue_number, const QString& reason,
                                          bool queue_retry, int retry_delay_ms,
                                          const std::set<QString>& proof) {
  const QString target = issue_number.trimmed();
  if (m_hooks.simulate() || !m_hooks.running() || target.isEmpty()) return 0;
  std::vector<std::pair<QString, QString>> tasks;
  for (const RecordPtr& record : records) {
    // The test against the book also handles a record listed twice: after its first withdrawal it
    // is no longer there, so it yields one task.
    if (!record || !m_book.contains(record) || !support::is_real(*record) ||
        record->draw_status != support::kPending) {
      continue;
    }
    const SchemeRuntimeState* state = m_hooks.state(record->scheme_id);
    // Without an active state and a known scheme the record is kept, because place_now() would
    // refuse an inactive scheme and the bet would be lost with no replacement.
    if (state == nullptr || !state->is_active || !m_hooks.scheme(record->scheme_id)) continue;
    if (!may_withdraw(record, proof)) continue;
    const QString old_issue = record->issue_number.trimmed();
    withdraw(record);
    tasks.emplace_back(record->scheme_id.trimmed(), target);
    support::logger()->info("真实投注旧期草稿已撤回并重新排队：方案 {}，旧期 {}，新期 {}，原因={}",
                            record->scheme_name, old_issue, target, reason.left(120));
  }
  if (tasks.empty()) return 0;
  m_hooks.schedule_save(betting_engine_persistence::DEFAULT_SAVE_DELAY_MS);
  m_hooks.metrics_changed();
  // Without `queue_retry` the records are still withdrawn, and placing anew is left to the caller.
  if (queue_retry) {
    if (retry_delay_ms <= 0) {
      m_queue.queue(tasks);
    } else {
      // Remembers which run asked. If the run has stopped, turned to simulation or changed
      // generation when the delay ends, the tasks are dropped instead of placing bets in a run
      // that did not request them.
      const long long generation = m_hooks.generation();
      时钟::延后执行(m_context, retry_delay_ms, [this, tasks, generation] {
        if (m_hooks.running() && !m_hooks.simulate() && generation == m_hooks.generation())
          m_queue.queue(tasks);
      });
    }
  }
  return static_cast<int>(tasks.size());
}

}  // namespace betting_engine_placement
