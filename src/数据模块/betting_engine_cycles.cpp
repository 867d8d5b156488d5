/*
 * Keeps a scheme's numbers in step with its betting cycles: it resets the round and streak fields,
 * asks a shared number generator for fresh numbers and writes them into the scheme and its state.
 * Live asynchronous work goes from schedule_regeneration through a timer to submit, whose
 * background job hands a result to the deliver hook, and apply_result then takes it in or sends it
 * to queue_retry. The pending fields of the state tie these stages together: a request writes a
 * token there, and a result or retry with another token is dropped. A replay computes at once.
 */
#include "数据模块/betting_engine_cycles.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_engine_settings.h"
#include "数据模块/betting_engine_support.h"

#include <QUuid>

#include <optional>
#include <utility>

namespace betting_engine_cycles_file {

// Id128 gives 32 hex digits without braces or dashes. A fresh token per request lets apply_result
// tell the answer it waits for from one that was overtaken.
QString new_token() { return QUuid::createUuid().toString(QUuid::Id128); }

// A new betting round; `full` also starts the number cycle's streaks and counts over.
void reset_round_fields(betting_engine_records::SchemeRuntimeState& state, bool full) {
  state.current_round = 1;
  state.current_multiplier = 1;
  // With full false the streaks and the cycle's hit and miss counts survive, so a refresh rule
  // that counts misses can still be met over several rounds.
  if (full) {
    state.consecutive_miss = 0;
    state.consecutive_hit = 0;
    state.cycle_hit_count = 0;
    state.cycle_miss_count = 0;
  }
  state.cycle_profit = Decimal(0);
  state.hit_rate_hit_count = 0;
  state.hit_rate_completed = 0;
  state.hit_rate_cycle_profit = Decimal(0);
  state.middle_hit_count = 0;
  state.middle_miss_count = 0;
  state.middle_completed = 0;
  state.mn_hit_count = 0;
  state.mn_completed = 0;
  state.mn_total_periods = 0;
  state.fibonacci_index = 1;
  state.restart_layered(1);
  state.restart_push_wave();
}

}  // namespace betting_engine_cycles_file

namespace betting_engine_cycles {

namespace file = betting_engine_cycles_file;
namespace support = betting_engine_support;
using betting_scheme::BettingScheme;

EngineCycles::EngineCycles(QObject* context, Hooks hooks)
    : m_context(context),
      m_hooks(std::move(hooks)),
      m_numbers(std::make_shared<betting_cycle_numbers::CycleNumberGenerator>()) {}

EngineCycles::~EngineCycles() { m_token.请求取消(); }

SchemeRuntimeState EngineCycles::init_state(BettingScheme& scheme) {
  m_numbers->sync_execution_numbers(scheme, scheme.recommended_numbers);
  return support::fresh_state(scheme);
}

void EngineCycles::begin_run() {
  m_startup_snapshots.clear();
  m_snapshot_served.clear();
}

void EngineCycles::keep_startup_rows(const QString& lottery, std::shared_ptr<const DrawRows> rows) {
  m_startup_snapshots[lottery] = std::move(rows);
}

std::shared_ptr<const DrawRows> EngineCycles::startup_rows(const QString& lottery) const {
  auto it = m_startup_snapshots.find(lottery);
  return it == m_startup_snapshots.end() ? nullptr : it->second;
}

// The old token is cancelled first, while work under way still shares it, and then replaced.
// Without the replacement later requests would copy a cancelled token and end as soon as their
// timer fires.
void EngineCycles::cancel_regeneration() {
  m_token.请求取消();
  m_token = 取消令牌();
}

// Writes the same numbers to scheme and state so that the two agree. Blank numbers fall back to
// the recommended ones; blank execution text leaves it to the generator to derive the execution
// numbers.
void EngineCycles::apply_numbers(BettingScheme& scheme, SchemeRuntimeState& state,
                                 const QString& numbers, const QString& execution_text,
                                 std::int64_t execution_count) {
  const QString safe =
      numbers.trimmed().isEmpty() ? scheme.recommended_numbers.trimmed() : numbers.trimmed();
  scheme.recommended_numbers = safe;
  state.current_numbers = safe;
  if (execution_text.trimmed().isEmpty()) {
    m_numbers->sync_execution_numbers(scheme, safe);
    return;
  }
  // Ready-made execution text is stored only for a scheme that already has execution numbers or
  // names a template; otherwise it is dropped. A count of 0 leaves bet_count as it was.
  const bool managed =
      !scheme.execution_numbers.trimmed().isEmpty() || !scheme.template_id.trimmed().isEmpty();
  if (managed) {
    scheme.execution_numbers = execution_text.trimmed();
    if (execution_count > 0) scheme.bet_count = execution_count;
  }
}

// preserve_pending keeps an outstanding request alive across the reset: clearing its token would
// make apply_result drop the answer on its way. The strategy is prepared last, from the fields
// already reset.
void EngineCycles::reset_cycle_runtime(BettingScheme& scheme, SchemeRuntimeState& state,
                                       bool preserve_pending) {
  file::reset_round_fields(state, true);
  state.current_cycle += 1;
  if (!preserve_pending) {
    state.pending_number_refresh = false;
    state.pending_bet_issue.clear();
    state.pending_number_refresh_token.clear();
  }
  support::prepare_strategy(scheme, state);
}

void EngineCycles::reset_round(BettingScheme& scheme, SchemeRuntimeState& state) {
  file::reset_round_fields(state, false);
  support::prepare_strategy(scheme, state);
}

// Not a plain read: handing out the start snapshot marks the scheme as served. The first call with
// realtime false gets the stored rows and a second one has the draws provider alone; a realtime
// call neither uses the snapshot nor sets the mark.
betting_cycle_numbers::RegenerationInput EngineCycles::regeneration_input(
    const BettingScheme& scheme, const SchemeRuntimeState& state, bool realtime) {
  betting_cycle_numbers::RegenerationInput input;
  input.engine_lottery = m_hooks.lottery();
  input.realtime = realtime;
  input.cycle = state.current_cycle;
  input.draws = m_hooks.draws();
  input.fast_selection = m_hooks.replay();
  const QString lottery = scheme.lottery_code.trimmed().isEmpty() ? input.engine_lottery
                                                                  : scheme.lottery_code.trimmed();
  // The rows read at start serve a scheme's first full regeneration only: a
  // later new cycle (a boundary restart) reads the draws as they are now.
  const QString id = scheme.scheme_id.trimmed();
  if (auto it = m_startup_snapshots.find(lottery);
      !realtime && it != m_startup_snapshots.end() && m_snapshot_served.count(id) == 0) {
    input.startup_snapshot = it->second;
    m_snapshot_served.insert(id);
  }
  return input;
}

QString EngineCycles::regenerate_now(const BettingScheme& scheme, SchemeRuntimeState& state,
                                     bool realtime) {
  const betting_cycle_numbers::RegenerationInput input =
      regeneration_input(scheme, state, realtime);
  return m_numbers->regenerate(scheme, input);
}

// Replay resets and regenerates at once, async resets now and lets the numbers follow, and the
// synchronous path gets the numbers first and resets afterwards. In that last path a plan scheme
// without numbers keeps its old round and cycle and waits in queue_retry.
void EngineCycles::start_new_cycle(BettingScheme& scheme, SchemeRuntimeState& state,
                                   bool async_regenerate, const QString& next_issue) {
  if (m_hooks.replay()) {
    reset_cycle_runtime(scheme, state, false);
    regenerate_for_replay(scheme, state);
    return;
  }
  if (async_regenerate) {
    // A request is already out, so no second one is started. Its token survives the reset and the
    // target issue moves: with numbers requested for issue 101 and next_issue 102, apply_result
    // will go with 102.
    if (state.pending_number_refresh) {
      reset_cycle_runtime(scheme, state, true);
      if (!next_issue.isEmpty()) state.pending_bet_issue = next_issue;
      return;
    }
    reset_cycle_runtime(scheme, state, false);
    schedule_regeneration(scheme, state, next_issue, true);
    return;
  }
  const QString numbers = regenerate_now(scheme, state, false);
  if (numbers.isEmpty() && support::is_plan_scheme(scheme)) {
    queue_retry(scheme, state, next_issue, QStringLiteral("统一出号引擎暂未生成有效号码"));
    return;
  }
  state.number_refresh_retry_count = 0;
  apply_numbers(scheme, state, numbers);
  reset_cycle_runtime(scheme, state, false);
}

// Changes the numbers in mid-round; round, multiplier and streaks stay as they are. While a live
// request is outstanding this does nothing, since that answer will bring new numbers anyway.
void EngineCycles::refresh_numbers(BettingScheme& scheme, SchemeRuntimeState& state,
                                   const QString& next_issue) {
  if (m_hooks.replay()) {
    regenerate_for_replay(scheme, state);
    return;
  }
  if (state.pending_number_refresh) return;
  schedule_regeneration(scheme, state, next_issue, true);
}

void EngineCycles::restart(BettingScheme& scheme, SchemeRuntimeState& state, const QString& reason,
                           bool async_regenerate, const QString& next_issue) {
  support::logger()->info("方案 {} 本轮归档重算（周期{}）：{}", scheme.scheme_name,
                          state.current_cycle, reason);
  start_new_cycle(scheme, state, async_regenerate, next_issue);
  // Reported even when the synchronous path had to queue a retry, so the hook is no proof that new
  // numbers are in place.
  m_hooks.cycle_reset(scheme.scheme_id, reason);
}

// Marks the request in the state, then freezes what the job needs: a copy of the scheme, the
// input, the fallback numbers and the run's generation. Later edits to the live scheme do not
// reach the job.
void EngineCycles::schedule_regeneration(const BettingScheme& scheme, SchemeRuntimeState& state,
                                         const QString& next_issue, bool realtime) {
  const QString token = file::new_token();
  state.pending_number_refresh = true;
  state.pending_bet_issue = next_issue.trimmed();
  state.pending_number_refresh_token = token;
  const long long generation = m_hooks.generation();
  const QString fallback = state.current_numbers.trimmed().isEmpty()
                               ? scheme.recommended_numbers.trimmed()
                               : state.current_numbers.trimmed();
  const std::optional<QString> delay_text =
      qEnvironmentVariableIsSet("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS")
          ? std::optional<QString>(qEnvironmentVariable("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS"))
          : std::nullopt;
  const int delay_ms =
      static_cast<int>(betting_engine_settings::regeneration_delay_seconds(delay_text) * 1000.0);
  const betting_cycle_numbers::RegenerationInput input =
      regeneration_input(scheme, state, realtime);
  CycleNumbersResult base;
  base.scheme_id = scheme.scheme_id.trimmed();
  base.token = token;
  base.target_issue = next_issue.trimmed();
  auto copy = std::make_shared<const BettingScheme>(scheme);
  const 取消令牌 cancel = m_token;
  // The delay runs as the engine's own timer; the computation on the background tasks.
  时钟::延后执行(m_context, delay_ms, [this, generation, copy, input, base, fallback, cancel] {
    // The run may have stopped, or stopped and started again, before the timer fires. A changed
    // generation reveals the second case, where running() is true once more.
    if (!m_hooks.running() || generation != m_hooks.generation() || cancel.已取消()) return;
    try {
      submit(copy, input, base, fallback, generation, cancel);
    } catch (...) {
      // The pool refused the job: the scheme still gets an answer, a plan
      // scheme an error that leads to a retry.
      const QString why = support::failure_text(std::current_exception());
      support::logger()->warn("方案 {} 后台重新出号任务启动失败：{}", copy->scheme_name, why);
      CycleNumbersResult result = base;
      if (support::is_plan_scheme(*copy)) {
        result.generation_error =
            QStringLiteral("统一出号引擎暂时无法启动，将自动重试；不会沿用固定号码或随机号码。");
      } else {
        result.new_numbers = fallback;
      }
      m_hooks.deliver(result);
    }
  });
}

// The worker function captures values and shared pointers but not this, so it can go on after the
// engine's part has ended. The second function does use this and runs in the thread of m_context.
void EngineCycles::submit(const std::shared_ptr<const BettingScheme>& copy,
                          const betting_cycle_numbers::RegenerationInput& input,
                          const CycleNumbersResult& base, const QString& fallback,
                          long long generation, const 取消令牌& cancel) {
  auto numbers = m_numbers;
  后台任务::运行(
      m_context,
      [copy, input, base, fallback, numbers](const 取消令牌&) {
        CycleNumbersResult result = base;
        const bool plan = support::is_plan_scheme(*copy);
        const double computing = 时钟::单调秒();
        // A failure still has to yield a result, because the scheme stays pending until
        // apply_result sees its token.
        try {
          QString text = numbers->regenerate(*copy, input);
          if (text.isEmpty() && plan) {
            result.generation_error =
                QStringLiteral("统一出号引擎暂未生成有效号码；不会沿用固定号码或随机号码。");
          } else {
            if (text.isEmpty()) text = fallback;
            const auto [execution, count] = numbers->prepare_execution_numbers(*copy, text);
            result.execution_numbers = execution;
            result.execution_count = count;
          }
          result.new_numbers = text;
        } catch (...) {
          const QString why = support::failure_text(std::current_exception());
          if (plan) {
            result.new_numbers.clear();
            result.generation_error =
                QStringLiteral("统一出号引擎运行异常，将自动重试；不会沿用固定号码或随机号码。");
            support::logger()->error("方案 {} 后台统一出号失败：{}", copy->scheme_name, why);
          } else {
            result.new_numbers = fallback;
            support::logger()->warn("方案 {} 后台重新出号失败，沿用原号码：{}", copy->scheme_name,
                                    why);
          }
        }
        const double took = support::elapsed_ms(computing);
        if (took >= (input.realtime ? 500.0 : 1500.0)) {
          support::logger()->warn(
              "智能投注后台重新出号耗时 {:.1f}ms：方案 {}，下一期 {}，模式={}", took,
              copy->scheme_name,
              base.target_issue.isEmpty() ? QStringLiteral("待推算") : base.target_issue,
              input.realtime ? QStringLiteral("实时轻量") : QStringLiteral("首次完整"));
        }
        return result;
      },
      [this, generation](CycleNumbersResult result) {
        if (!m_hooks.running() || generation != m_hooks.generation()) return;
        m_hooks.deliver(result);
      },
      {}, cancel);
}

// Keeps the scheme pending during the wait, so refresh_numbers and an async new cycle start no
// second request meanwhile. The count goes up before the delay is asked for, hence the first retry
// asks with 1; numbers that arrive set it back to 0.
void EngineCycles::queue_retry(const BettingScheme& scheme, SchemeRuntimeState& state,
                               const QString& next_issue, const QString& reason) {
  if (!m_hooks.running() || !state.is_active) return;
  state.number_refresh_retry_count += 1;
  const int delay = betting_engine_settings::regeneration_retry_delay_ms(
      static_cast<int>(state.number_refresh_retry_count));
  const QString target =
      next_issue.trimmed().isEmpty() ? state.pending_bet_issue : next_issue.trimmed();
  const QString token = QStringLiteral("retry:") + file::new_token();
  state.pending_number_refresh = true;
  state.pending_bet_issue = target;
  state.pending_number_refresh_token = token;
  support::logger()->warn("方案 {} 正式出号暂未完成，将在 {:.1f} 秒后自动重试（第 {} 次）：{}",
                          scheme.scheme_name, delay / 1000.0, state.number_refresh_retry_count,
                          reason.isEmpty() ? QStringLiteral("等待正式出号引擎恢复") : reason);
  const long long generation = m_hooks.generation();
  const QString scheme_id = scheme.scheme_id.trimmed();
  时钟::延后执行(m_context, delay, [this, generation, scheme_id, token, target] {
    if (!m_hooks.running() || generation != m_hooks.generation()) return;
    SchemePtr cached = m_hooks.scheme(scheme_id);
    SchemeRuntimeState* current = m_hooks.state(scheme_id);
    // A newer request has written its own token, which makes this timer void. Scheme and state are
    // looked up by id again because pointers kept over the wait could be stale.
    if (!cached || current == nullptr || !current->is_active ||
        current->pending_number_refresh_token != token) {
      return;
    }
    // An async new cycle may have moved the pending issue during the wait; that one wins over the
    // target captured at the start.
    const QString issue =
        current->pending_bet_issue.isEmpty() ? target : current->pending_bet_issue;
    current->pending_number_refresh = false;
    current->pending_bet_issue.clear();
    current->pending_number_refresh_token.clear();
    schedule_regeneration(*cached, *current, issue, true);
  });
}

// The token is compared first and then cleared, so a second delivery of the same result finds no
// match and changes nothing.
void EngineCycles::apply_result(const CycleNumbersResult& result) {
  SchemeRuntimeState* state = m_hooks.state(result.scheme_id);
  if (state == nullptr || state->pending_number_refresh_token != result.token) return;
  const QString target =
      state->pending_bet_issue.isEmpty() ? result.target_issue : state->pending_bet_issue;
  state->pending_number_refresh = false;
  state->pending_bet_issue.clear();
  state->pending_number_refresh_token.clear();
  SchemePtr scheme = m_hooks.scheme(result.scheme_id);
  if (!scheme) {
    state->is_active = false;
    state->pause_reason = QStringLiteral("方案不存在");
    m_hooks.metrics_changed();
    return;
  }
  // The pending mark was cleared above; queue_retry sets it again with a token of its own. An
  // empty answer for a scheme that is not a plan passes on to apply_numbers and its fallback.
  if (!result.generation_error.isEmpty() ||
      (result.new_numbers.trimmed().isEmpty() && support::is_plan_scheme(*scheme))) {
    queue_retry(*scheme, *state, target,
                result.generation_error.isEmpty()
                    ? QStringLiteral("统一出号引擎暂未生成有效号码；不会沿用固定号码或随机号码。")
                    : result.generation_error);
    m_hooks.metrics_changed();
    return;
  }
  state->number_refresh_retry_count = 0;
  const double applying = 时钟::单调秒();
  apply_numbers(*scheme, *state, result.new_numbers, result.execution_numbers,
                result.execution_count);
  const double written = 时钟::单调秒();
  m_hooks.numbers_applied(scheme, *state, target);
  const double total = support::elapsed_ms(applying);
  if (total >= 120.0) {
    // What is left after the writing is the time of the numbers_applied hook: 200 ms in all with
    // 30 ms of writing is logged as 170.
    const double write_ms = (written - applying) * 1000.0;
    support::logger()->warn(
        "智能投注新周期结果应用耗时 {:.1f}ms：写回{:.1f}ms，补投{:.1f}ms，方案 {}，期号 {}", total,
        write_ms, total - write_ms, scheme->scheme_name,
        target.isEmpty() ? QStringLiteral("无") : target);
  }
}

// Asks with realtime true, so a replay does not use up the start snapshot. When a plan scheme gets
// nothing, the pending mark is set without a token or timer, which leaves the next attempt to the
// caller.
bool EngineCycles::regenerate_for_replay(BettingScheme& scheme, SchemeRuntimeState& state) {
  const QString numbers = regenerate_now(scheme, state, true).trimmed();
  if (numbers.isEmpty() && support::is_plan_scheme(scheme)) {
    // As live: a plan scheme never bets old numbers; the next issue tries again.
    state.pending_number_refresh = true;
    return false;
  }
  state.pending_number_refresh = false;
  state.pending_bet_issue.clear();
  state.pending_number_refresh_token.clear();
  state.number_refresh_retry_count = 0;
  const QString labels = numbers.isEmpty() ? state.current_numbers : numbers;
  const auto [execution, count] = m_numbers->prepare_execution_numbers(scheme, labels);
  apply_numbers(scheme, state, labels, execution, count);
  return true;
}

}  // namespace betting_engine_cycles
