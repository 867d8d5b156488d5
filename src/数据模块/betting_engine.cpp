#include "数据模块/betting_engine.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "数据模块/betting_cycle_bounds.h"
#include "数据模块/betting_hit_judge.h"
#include "数据模块/betting_issue_acceptance.h"
#include "数据模块/betting_issue_numbering.h"
#include "数据模块/betting_multiplier_advance.h"
#include "数据模块/betting_record_persistence.h"
#include "数据模块/betting_start_checks.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_strategy_preparation.h"
#include "数据模块/计划玩法模板.h"
#include "日志模块/日志工具.h"

#include <QUuid>

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>

using betting_scheme::BettingScheme;
using betting_scheme::json;

namespace betting_engine_detail {

const 日志器& logger() {
  static const 日志器 log = 获取日志器("betting_engine");
  return log;
}

void prepare_strategy(BettingScheme& scheme, BettingEngine::SchemeRuntimeState& state) {
  static const betting_strategy_preparation::StrategyPreparation preparation;
  state.strategy_boundary_reason =
      preparation.prepare_strategy_table(scheme, state).boundary_reason;
}

Decimal actual_base_cost(const BettingScheme& scheme) {
  return betting_strategy_preparation::base_cost(scheme);
}

Decimal actual_single_bonus(const BettingScheme& scheme) {
  return betting_strategy_preparation::single_bonus(scheme);
}

std::pair<Decimal, Decimal> formula_settlement(const BettingScheme& scheme, std::int64_t multiplier,
                                               bool hit) {
  const auto settlement = betting_strategy_preparation::formula_settlement(scheme, multiplier, hit);
  return {settlement.payout, settlement.profit};
}

constexpr std::size_t kDrawTimeLimit = 500;

using betting_engine_records::BetMode;
using betting_engine_records::DrawStatus;
using betting_engine_records::EngineStatus;
constexpr DrawStatus kPending = DrawStatus::未开奖;
constexpr DrawStatus kHit = DrawStatus::中;
constexpr DrawStatus kMiss = DrawStatus::挂;
constexpr std::size_t kJudgedIssueLimit = 2000;

QString new_token() { return QUuid::createUuid().toString(QUuid::Id128); }

bool is_real(const BettingEngine::BetRecord& record) { return record.is_real_mode(); }

QString append_note(const QString& remark, const QString& note) {
  return betting_issue_numbering::append_remark_note(remark, note);
}

// What a provider's or a handler's failure says, redacted, for the log.
QString failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return 脱敏文本(QString::fromUtf8(error.what()));
  } catch (...) {
    return QStringLiteral("未知错误");
  }
}

QString failure_type(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(typeid(error).name());
  } catch (...) {
    return QStringLiteral("unknown");
  }
}

bool is_plan_scheme(const BettingScheme& scheme) {
  return !scheme.source_plan_id.trimmed().isEmpty();
}

void remove_identity(std::vector<BettingEngine::RecordPtr>& list,
                     const BettingEngine::RecordPtr& record) {
  auto it = std::find(list.begin(), list.end(), record);
  if (it != list.end()) list.erase(it);
}

std::int64_t record_round_number(const BettingScheme& scheme,
                                 const BettingEngine::SchemeRuntimeState& state) {
  if (scheme.betting_method == QStringLiteral("高级倍投") && !state.advanced_rules.empty()) {
    return state.advanced_current_round;
  }
  return state.current_round <= 0 ? 1 : state.current_round;
}

QString multiplier_note(std::int64_t strategy, std::int64_t executed, const QString& method,
                        std::int64_t round, const QString& adjustment) {
  const std::int64_t s = std::max<std::int64_t>(1, strategy);
  const std::int64_t e = std::max<std::int64_t>(1, executed);
  QString scope;
  if (!method.isEmpty() && round > 0) {
    scope = method + QStringLiteral("第%1轮").arg(round);
  } else if (round > 0) {
    scope = QStringLiteral("第%1轮").arg(round);
  } else {
    scope = method.isEmpty() ? QStringLiteral("当前策略") : method;
  }
  QString note = QStringLiteral("本期执行：%1，策略%2倍，执行%3倍").arg(scope).arg(s).arg(e);
  if (!adjustment.isEmpty())
    note += QStringLiteral("（全局修正") + adjustment + QStringLiteral("）");
  return note;
}

QString progress_note(const BettingScheme& scheme, const BettingEngine::SchemeRuntimeState& state,
                      const QString& result, bool finished, bool refreshed, bool burst_pending) {
  const QString method =
      scheme.betting_method.isEmpty() ? QStringLiteral("倍投") : scheme.betting_method;
  const std::int64_t round = state.current_round;
  const std::int64_t multiple = std::max<std::int64_t>(1, state.current_multiplier);
  if (finished && burst_pending) {
    return QStringLiteral("下期推进：") + method + result +
           QStringLiteral("后本轮已追完，等待爆底回头统一拉回起点");
  }
  if (finished) {
    return QStringLiteral("下期推进：") + method + result + QStringLiteral("后本轮已完成，") +
           (refreshed ? QStringLiteral("换号并") : QString()) +
           QStringLiteral("从第%1轮，%2倍重新开始").arg(round).arg(multiple);
  }
  return QStringLiteral("下期推进：") + method + result + QStringLiteral("后") +
         (result == QStringLiteral("命中") ? QStringLiteral("继续") : QStringLiteral("进入")) +
         QStringLiteral("第%1轮，%2倍").arg(round).arg(multiple) +
         (refreshed ? QStringLiteral("，已换号但未清倍投档位") : QString());
}

// A new betting round; `full` also starts the number cycle's streaks and counts over.
void reset_round_fields(BettingEngine::SchemeRuntimeState& state, bool full) {
  state.current_round = 1;
  state.current_multiplier = 1;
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
  state.layered_stage = 1;
  state.layered_group = 1;
  state.layered_group_period = 1;
  state.layered_hit_count = 0;
  state.layered_miss_count = 0;
  state.layered_completed = 0;
  state.layered_target_success_groups = 1;
  state.push_wave_stage = 1;
  state.push_wave_wave_period = 1;
  state.push_wave_consecutive_hits = 0;
  state.push_wave_failed_waves = 0;
  state.push_wave_completed = 0;
  state.push_wave_rollover_amount = Decimal(0);
}

void count_result(const BettingScheme& scheme, BettingEngine::SchemeRuntimeState& state, bool hit,
                  const Decimal& record_profit, const Decimal& strategy_profit) {
  state.cumulative_profit += record_profit;
  state.cycle_profit += strategy_profit;
  if (hit) {
    state.consecutive_miss = 0;
    state.consecutive_hit += 1;
    state.cycle_hit_count += 1;
  } else {
    state.consecutive_hit = 0;
    state.consecutive_miss += 1;
    state.cycle_miss_count += 1;
  }
  state.max_consecutive_hit = std::max(state.max_consecutive_hit, state.consecutive_hit);
  state.max_consecutive_miss = std::max(state.max_consecutive_miss, state.consecutive_miss);
  if (scheme.betting_method == QStringLiteral("命中率倍投")) {
    if (hit) state.hit_rate_hit_count += 1;
    state.hit_rate_completed += 1;
    state.hit_rate_cycle_profit += strategy_profit;
  } else if (scheme.betting_method == QStringLiteral("中挂倍投")) {
    if (hit) {
      state.middle_hit_count += 1;
    } else {
      state.middle_miss_count += 1;
    }
    state.middle_completed += 1;
  }
}

betting_cycle_bounds::RoundPosition round_position(const BettingScheme& scheme,
                                                   const BettingEngine::SchemeRuntimeState& state) {
  betting_cycle_bounds::RoundPosition position;
  position.betting_method = scheme.betting_method;
  position.fixed_strategy_missing_reason =
      state.strategy_boundary_reason.isEmpty()
          ? betting_strategy_preparation::fixed_strategy_missing_reason(scheme, state)
          : state.strategy_boundary_reason;
  position.current_round = state.current_round;
  position.cycle_profit = state.cycle_profit;
  position.consecutive_miss = state.consecutive_miss;
  position.push_wave_rollover_amount = state.push_wave_rollover_amount;
  return position;
}

// ---- what the engine takes from the strategy, metrics and issue modules ----

BettingEngine::SchemeRuntimeState fresh_state(BettingScheme& scheme) {
  BettingEngine::SchemeRuntimeState state;
  state.scheme_id = scheme.scheme_id.trimmed();
  state.position_indices = betting_strategy_preparation::infer_position_indices(scheme);
  state.template_id = scheme.template_id;
  state.star_level = scheme.star_level;
  state.plan_period = scheme.plan_period;
  state.current_numbers = scheme.recommended_numbers;
  prepare_strategy(scheme, state);
  return state;
}

double elapsed_ms(double since_seconds) { return (时钟::单调秒() - since_seconds) * 1000.0; }

}  // namespace betting_engine_detail

namespace detail = betting_engine_detail;

// The steps of one poll and their time, for the slow-poll warning.
struct BettingEngine::PollTiming {
  double started = 时钟::单调秒();
  double mark = started;
  std::vector<std::pair<QString, double>> steps;

  void step(const char* name) {
    const double now = 时钟::单调秒();
    steps.emplace_back(QString::fromUtf8(name), (now - mark) * 1000.0);
    mark = now;
  }
  // "" or "（name12.5ms，…）" with the steps of 20 ms or more.
  QString slow_steps() const {
    QStringList parts;
    for (const auto& [name, ms] : steps) {
      if (ms >= 20.0) parts << name + QString::number(ms, 'f', 1) + QStringLiteral("ms");
    }
    if (parts.isEmpty()) return {};
    return QStringLiteral("（") + parts.join(QStringLiteral("，")) + QStringLiteral("）");
  }
};

BettingEngine::BettingEngine(QObject* parent)
    : BettingEngine(betting_engine_persistence::PersistenceOptions{}, parent) {}

BettingEngine::BettingEngine(const betting_engine_persistence::PersistenceOptions& persistence,
                             QObject* parent)
    : QObject(parent),
      m_queue(this, betting_bet_queue::BetQueue::Hooks{
                        [this] { return m_running; },
                        [this] { return m_generation; },
                        [this](const betting_bet_queue::BetKey& key) { return key_recorded(key); },
                        [this](const QString& scheme_id) { return scheme_may_bet(scheme_id); },
                        [this](const betting_bet_queue::BetTask& task) {
                          // A batch that falls due in a nested event loop of a
                          // poll bets once the poll is done.
                          if (m_poll_running) {
                            m_tasks_after_poll.emplace_back(task.scheme_id, task.issue_number);
                            return;
                          }
                          if (SchemePtr scheme = cached_scheme(task.scheme_id)) {
                            schedule_or_place_bet(scheme, task.issue_number);
                          }
                        },
                        [this] { update_metrics(); },
                    }),
      m_persistence(std::make_unique<betting_engine_persistence::EngineRecordPersistence>(
          this, persistence, [this] { save_records(); })),
      m_numbers(std::make_shared<betting_cycle_numbers::CycleNumberGenerator>()) {
  if (m_persistence->restore_records_on_start()) load_latest_records_into_memory(false);
}

BettingEngine::~BettingEngine() { m_regeneration_token.请求取消(); }

// ---- configuration -------------------------------------------------------

void BettingEngine::configure_global_multiplier_adjustment(
    const betting_engine_settings::MultiplierCorrection& correction) {
  m_correction = correction;
  m_correction.factor = std::max<std::int64_t>(1, m_correction.factor);
}

std::int64_t BettingEngine::calculate_execution_multiplier(std::int64_t strategy_multiplier) const {
  return m_correction.execution_multiplier(strategy_multiplier);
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
  m_settlement_provider = std::move(provider);
}

void BettingEngine::configure_real_settlement_conflict_handler(ConflictHandler handler) {
  m_conflict_handler = std::move(handler);
}

void BettingEngine::configure_real_settlement_resolved_handler(ResolvedHandler handler) {
  m_resolved_handler = std::move(handler);
}

void BettingEngine::configure_bet_delay(int seconds) {
  m_bet_delay_seconds = std::clamp(seconds, 0, betting_engine_settings::MAX_BET_DELAY_SECONDS);
}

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
  if (m_running || schemes.empty()) return false;
  if (m_poll_running) {
    // A start from a nested event loop of a poll would free the states the poll is judging.
    detail::logger()->warn("智能投注上一次轮询仍在处理，本次启动未执行");
    return false;
  }
  detach_previous_run_pending_records();
  m_is_simulate = is_simulate;
  m_lottery = lottery_code.trimmed();
  m_get_latest_draw = std::move(get_latest_draw);
  m_get_current_bet_issue = is_simulate ? IssueProvider() : std::move(get_current_bet_issue);
  configure_bet_delay(bet_delay_seconds);
  ++m_generation;
  m_queue.forget_scheduled();
  m_queue.clear();
  m_immediate_pending = false;
  m_states.clear();
  m_state_order.clear();
  m_scheme_cache.clear();
  m_startup_snapshots.clear();
  m_snapshot_served.clear();
  m_judged_issues.clear();
  m_consecutive_poll_errors = 0;
  m_returns.reset();
  for (const SchemePtr& scheme : schemes) {
    if (!scheme || !scheme->enabled) continue;
    const QString id = scheme->scheme_id.trimmed();
    if (m_states.count(id) == 0) m_state_order.push_back(id);
    m_states[id] = init_scheme_state(*scheme);
    m_scheme_cache[id] = scheme;
  }
  if (m_states.empty()) return false;
  const std::set<QString> restored = restore_runtime_checkpoint();

  m_running = true;
  m_real_pause_reason.clear();
  m_metrics.status =
      m_is_simulate ? detail::EngineStatus::运行中 : detail::EngineStatus::真实投注中;
  arm_poll_timer();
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
    const std::int64_t reference = std::max<std::int64_t>(
        10, scheme->reference_period_count <= 0 ? 100 : scheme->reference_period_count);
    windows[lottery] = std::max(windows[lottery], reference + 50);
  }
  if (m_get_latest_draw) {
    for (const auto& [lottery, window] : windows) {
      try {
        auto rows =
            std::make_shared<const DrawRows>(m_get_latest_draw(lottery, static_cast<int>(window)));
        if (!rows->empty()) m_startup_snapshots[lottery] = rows;
      } catch (...) {
        detail::logger()->warn("启动时读取 {} 出号历史失败：{}", lottery,
                               detail::failure_text(std::current_exception()));
      }
    }
  }

  QString next_issue;
  if (m_get_latest_draw) {
    try {
      DrawRows rows;
      if (auto it = m_startup_snapshots.find(m_lottery); it != m_startup_snapshots.end()) {
        rows = *it->second;
      } else {
        rows = m_get_latest_draw(m_lottery, 1);
      }
      note_draw_times(rows);
      if (!rows.empty()) {
        const QString latest = rows.front().期号.trimmed();
        next_issue = next_issue_after(latest);
        if (next_issue.isEmpty()) {
          detail::logger()->warn("启动时无法从最新期号 {} 推算下一期，等待轮询后自动下注", latest);
        }
      } else {
        detail::logger()->warn("启动时未获取到开奖数据，等待轮询后自动下注");
      }
    } catch (...) {
      detail::logger()->warn("启动时下注失败：{}", detail::failure_text(std::current_exception()));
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
      apply_cycle_numbers(*scheme, *state, state->current_numbers);
      if (!next_issue.isEmpty()) schedule_or_place_bet(scheme, next_issue);
      continue;
    }
    schedule_cycle_number_regeneration(*scheme, *state, next_issue, false);
  }
  if (!m_is_simulate && m_running) {
    DrawRows recent;
    if (auto it = m_startup_snapshots.find(m_lottery); it != m_startup_snapshots.end())
      recent = *it->second;
    const QString latest = recent.empty() ? QString() : recent.front().期号.trimmed();
    recover_stale_real_pending_records(latest, recent, true);
  }
  return true;
}

void BettingEngine::stop(const QString& reason) {
  if (!m_running) {
    // Only the regeneration work is let go; a later start needs a live token.
    m_regeneration_token.请求取消();
    m_regeneration_token = 取消令牌();
    return;
  }
  detach_previous_run_pending_records();
  m_running = false;
  ++m_generation;
  m_regeneration_token.请求取消();
  m_regeneration_token = 取消令牌();
  m_queue.forget_scheduled();
  m_queue.clear();
  m_immediate_pending = false;
  ++m_poll_epoch;
  m_get_current_bet_issue = {};
  m_startup_snapshots.clear();
  m_real_pause_reason.clear();
  m_metrics.status = detail::EngineStatus::已停止;
  update_metrics();
  save_records();
  m_persistence->delete_checkpoint();
  // A stop from a nested event loop of a poll keeps the states the poll is
  // still holding until it returns; it sees the engine stopped and ends.
  if (m_poll_running) {
    m_release_after_poll = true;
  } else {
    release_run_state();
  }
  Q_EMIT engine_stopped(reason);
}

void BettingEngine::release_run_state() {
  m_release_after_poll = false;
  m_states.clear();
  m_state_order.clear();
  m_scheme_cache.clear();
  m_judged_issues.clear();
  m_returns.forget_issues();
  m_consecutive_poll_errors = 0;
  m_results_after_poll.clear();
  m_tasks_after_poll.clear();
}

void BettingEngine::emergency_stop() {
  for (auto& [id, state] : m_states) {
    state.is_active = false;
    state.pause_reason = QStringLiteral("紧急停止");
  }
  stop(QStringLiteral("紧急停止"));
}

bool BettingEngine::pause_real_submissions(const QString& reason) {
  if (!m_running || m_is_simulate) return false;
  QString text = reason.trimmed();
  if (text.isEmpty()) text = QStringLiteral("等待平台确认上一笔真实订单");
  const bool changed = text != m_real_pause_reason;
  m_real_pause_reason = text;
  m_metrics.status = detail::EngineStatus::安全暂停;
  if (changed) update_metrics();
  return true;
}

void BettingEngine::clear_real_submission_pause() {
  if (m_real_pause_reason.isEmpty()) return;
  m_real_pause_reason.clear();
  if (!m_running || m_is_simulate) return;
  m_metrics.status = detail::EngineStatus::真实投注中;
  update_metrics();
}

void BettingEngine::detach_previous_run_pending_records() {
  std::vector<RecordPtr> detached;
  for (auto& [scheme_id, issues] : m_pending) {
    for (auto& [issue, records] : issues) {
      for (const RecordPtr& record : records) {
        if (record->draw_status == detail::kPending) detached.push_back(record);
      }
    }
  }
  m_pending.clear();
  for (const RecordPtr& record : detached) {
    record->draw_status = detail::DrawStatus::已退出;
    record->remark = detail::append_note(
        record->remark,
        QStringLiteral("上一轮已经结束，本记录不再参与自动查单、方案锁定、倍投或后续投注"));
    Q_EMIT record_updated(*record, record->remark);
  }
  if (!detached.empty()) schedule_records_save(0);
}

void BettingEngine::arm_poll_timer() {
  const long long epoch = ++m_poll_epoch;
  时钟::延后执行(this, POLL_INTERVAL_MS, [this, epoch] {
    if (epoch != m_poll_epoch || !m_running) return;
    poll_draws();
    if (epoch == m_poll_epoch && m_running) arm_poll_timer();
  });
}

void BettingEngine::trigger_immediate_draw_check() {
  if (!m_running || m_immediate_pending) return;
  m_immediate_pending = true;
  run_immediate_draw_check_later(650);
}

void BettingEngine::run_immediate_draw_check_later(int delay_ms) {
  const long long generation = m_generation;
  时钟::延后执行(this, delay_ms, [this, generation] {
    m_immediate_pending = false;
    if (!m_running || generation != m_generation) return;
    if (m_poll_running) {
      m_immediate_pending = true;
      run_immediate_draw_check_later(500);
      return;
    }
    const double since_ms = (时钟::单调秒() - m_last_poll_finished) * 1000.0;
    if (m_last_poll_finished >= 0 && since_ms < 350.0) {
      m_immediate_pending = true;
      run_immediate_draw_check_later(static_cast<int>(350.0 - since_ms) + 50);
      return;
    }
    poll_draws();
  });
}

// ---- records, indexes, queries -------------------------------------------

void BettingEngine::update_metrics(bool force) {
  if (m_replay) return;  // the replay computes them once, at its end
  // The index reads the records in place and touches only the changed ones;
  // during a poll it only notes the request (one update at the poll's end).
  if (!m_metrics_index.update_metrics(m_metrics, m_records, m_states, force)) return;
  Q_EMIT metrics_updated(m_metrics);
}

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

void BettingEngine::note_draw_times(const DrawRows& rows) {
  for (const 桌面开奖记录行& row : rows) {
    const QString issue = row.期号.trimmed();
    if (issue.isEmpty() || row.开奖时间.trimmed().isEmpty() || m_draw_times.count(issue) > 0)
      continue;
    if (const std::optional<QDateTime> time = 时钟::解析北京时间(row.开奖时间.trimmed()))
      m_draw_times[issue] = *time;
  }
  while (m_draw_times.size() > detail::kDrawTimeLimit) m_draw_times.erase(m_draw_times.begin());
}

void BettingEngine::index_record(const RecordPtr& record) {
  const auto key = betting_bet_queue::bet_key(record->scheme_id, record->issue_number);
  if (!key) return;
  m_record_keys.insert(*key);
  auto& by_issue = m_records_by_issue[key->second];
  if (std::find(by_issue.begin(), by_issue.end(), record) == by_issue.end())
    by_issue.push_back(record);
  if (record->draw_status == detail::kPending) {
    auto& list = m_pending[key->first][key->second];
    if (std::find(list.begin(), list.end(), record) == list.end()) list.push_back(record);
  }
}

void BettingEngine::unindex_pending(const RecordPtr& record) {
  for (auto scheme_it = m_pending.begin(); scheme_it != m_pending.end();) {
    for (auto issue_it = scheme_it->second.begin(); issue_it != scheme_it->second.end();) {
      detail::remove_identity(issue_it->second, record);
      issue_it = issue_it->second.empty() ? scheme_it->second.erase(issue_it) : std::next(issue_it);
    }
    scheme_it = scheme_it->second.empty() ? m_pending.erase(scheme_it) : std::next(scheme_it);
  }
}

void BettingEngine::unindex_record(const RecordPtr& record, const QString& issue) {
  const auto key = betting_bet_queue::bet_key(record->scheme_id, issue);
  if (key) {
    m_record_keys.erase(*key);
    if (auto it = m_records_by_issue.find(key->second); it != m_records_by_issue.end()) {
      detail::remove_identity(it->second, record);
      if (it->second.empty()) m_records_by_issue.erase(it);
    }
  }
  unindex_pending(record);
}

std::vector<BettingEngine::RecordPtr> BettingEngine::pending_records(const QString& scheme_id,
                                                                     const QString& issue) {
  std::vector<RecordPtr> answer;
  auto scheme_it = m_pending.find(scheme_id.trimmed());
  if (scheme_it == m_pending.end()) return answer;
  std::vector<RecordPtr> moved;
  for (auto issue_it = scheme_it->second.begin(); issue_it != scheme_it->second.end();) {
    if (!issue.isEmpty() && issue_it->first != issue.trimmed()) {
      ++issue_it;
      continue;
    }
    std::vector<RecordPtr> kept;
    for (const RecordPtr& record : issue_it->second) {
      if (record->draw_status != detail::kPending) continue;
      if (record->issue_number.trimmed() == issue_it->first) {
        kept.push_back(record);
      } else if (!record->issue_number.trimmed().isEmpty()) {
        moved.push_back(record);
      }
    }
    answer.insert(answer.end(), kept.begin(), kept.end());
    issue_it->second = kept;
    issue_it = kept.empty() ? scheme_it->second.erase(issue_it) : std::next(issue_it);
  }
  if (scheme_it->second.empty()) m_pending.erase(scheme_it);
  for (const RecordPtr& record : moved) index_record(record);
  return answer;
}

bool BettingEngine::has_pending_issue(const QString& issue) {
  std::vector<QString> schemes;
  for (const auto& [id, issues] : m_pending) schemes.push_back(id);
  for (const QString& id : schemes) {
    if (!pending_records(id, issue).empty()) return true;
  }
  return false;
}

bool BettingEngine::pending_blocks_new_issue(const QString& scheme_id) {
  return !pending_records(scheme_id).empty();
}

bool BettingEngine::key_recorded(const betting_bet_queue::BetKey& key) const {
  return m_record_keys.count(key) > 0;
}

std::vector<BettingEngine::RecordPtr> BettingEngine::get_bet_records(
    const QString& scheme_id) const {
  if (scheme_id.isEmpty()) return m_records;
  std::vector<RecordPtr> result;
  for (const RecordPtr& record : m_records) {
    if (record->scheme_id == scheme_id) result.push_back(record);
  }
  return result;
}

std::vector<BettingEngine::RecordPtr> BettingEngine::get_pending_real_records() const {
  std::vector<RecordPtr> result;
  for (const auto& [id, issues] : m_pending) {
    for (const auto& [issue, records] : issues) {
      for (const RecordPtr& record : records) {
        if (detail::is_real(*record) && record->draw_status == detail::kPending)
          result.push_back(record);
      }
    }
  }
  return result;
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

bool BettingEngine::is_record_visible(const RecordPtr& record) const {
  return std::find(m_records.begin(), m_records.end(), record) != m_records.end();
}

bool BettingEngine::scheme_may_bet(const QString& scheme_id) {
  const SchemeRuntimeState* state = state_of(scheme_id);
  return state != nullptr && cached_scheme(scheme_id) && state->is_active &&
         !state->pending_number_refresh && !pending_blocks_new_issue(scheme_id);
}

bool BettingEngine::bind_platform_execution(const RecordPtr& record, const QString& execution_id,
                                            const QString& platform_id,
                                            const QString& account_fingerprint) {
  const QString execution = execution_id.trimmed();
  const QString platform = platform_id.trimmed();
  if (execution.isEmpty() || platform.isEmpty() || !record || !is_record_visible(record))
    return false;
  const QString fingerprint = account_fingerprint.trimmed();
  const bool changed = record->platform_execution_id != execution ||
                       record->platform_id != platform ||
                       record->platform_account_fingerprint != fingerprint;
  record->platform_execution_id = execution;
  record->platform_id = platform;
  record->platform_account_fingerprint = fingerprint;
  if (changed) schedule_records_save(0);
  return true;
}

bool BettingEngine::may_withdraw(const RecordPtr& record, const std::set<QString>& proof) const {
  const QString execution = record->platform_execution_id.trimmed();
  if (execution.isEmpty()) return true;
  if (proof.count(execution) > 0) return true;
  detail::logger()->warn(
      "真实投注记录已绑定平台执行 {}，没有未发出写请求的凭据，拒绝撤回：方案={} 期号={}", execution,
      record->scheme_name, record->issue_number);
  return false;
}

void BettingEngine::withdraw_record(const RecordPtr& record) {
  const QString issue = record->issue_number.trimmed();
  unindex_record(record, issue);
  detail::remove_identity(m_records, record);
  m_persistence->delete_discarded_content_file(*record);
  schedule_records_save(0);
  if (SchemeRuntimeState* state = state_of(record->scheme_id)) {
    state->cumulative_cost = state->cumulative_cost - record->bet_amount;
    if (state->cumulative_cost < Decimal(0)) state->cumulative_cost = Decimal(0);
    if (state->last_bet_issue == issue) {
      QString latest;
      for (const RecordPtr& other : m_records) {
        if (other->scheme_id == record->scheme_id) latest = other->issue_number.trimmed();
      }
      state->last_bet_issue = latest;
    }
  }
}

int BettingEngine::discard_unsubmitted_real_records(const std::vector<RecordPtr>& records,
                                                    const QString& reason,
                                                    const std::set<QString>& proof) {
  const QString why = reason.trimmed().isEmpty() ? QStringLiteral("真实提交前安全阻断") : reason;
  std::vector<RecordPtr> matches;
  for (const RecordPtr& own : m_records) {
    for (const RecordPtr& given : records) {
      if (!given) continue;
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
    if (!detail::is_real(*record) || record->draw_status != detail::kPending) continue;
    if (!may_withdraw(record, proof)) continue;
    withdraw_record(record);
    ++withdrawn;
    QString text = why.simplified().left(120);
    detail::logger()->info("真实投注候选记录已在提交前撤回：方案={} 期号={} 原因={}",
                           record->scheme_name.simplified().left(120),
                           record->issue_number.simplified().left(120), text);
  }
  if (withdrawn > 0) {
    update_metrics();
    // Nothing real is open any more: a restart has nothing to resume.
    if (get_pending_real_records().empty()) m_persistence->delete_checkpoint();
  }
  return withdrawn;
}

int BettingEngine::retarget_unsubmitted_real_records(const std::vector<RecordPtr>& records,
                                                     const QString& issue_number,
                                                     const QString& reason, bool queue_retry,
                                                     int retry_delay_ms,
                                                     const std::set<QString>& proof) {
  const QString target = issue_number.trimmed();
  if (m_is_simulate || !m_running || target.isEmpty()) return 0;
  std::vector<std::pair<QString, QString>> tasks;
  for (const RecordPtr& record : records) {
    if (!record || !is_record_visible(record) || !detail::is_real(*record) ||
        record->draw_status != detail::kPending) {
      continue;
    }
    const SchemeRuntimeState* state = state_of(record->scheme_id);
    if (state == nullptr || !state->is_active || !cached_scheme(record->scheme_id)) continue;
    if (!may_withdraw(record, proof)) continue;
    const QString old_issue = record->issue_number.trimmed();
    withdraw_record(record);
    tasks.emplace_back(record->scheme_id.trimmed(), target);
    detail::logger()->info("真实投注旧期草稿已撤回并重新排队：方案 {}，旧期 {}，新期 {}，原因={}",
                           record->scheme_name, old_issue, target, reason.left(120));
  }
  if (tasks.empty()) return 0;
  schedule_records_save();
  update_metrics();
  if (queue_retry) {
    if (retry_delay_ms <= 0) {
      m_queue.queue(tasks);
    } else {
      const long long generation = m_generation;
      时钟::延后执行(this, retry_delay_ms, [this, tasks, generation] {
        if (m_running && !m_is_simulate && generation == m_generation) m_queue.queue(tasks);
      });
    }
  }
  return static_cast<int>(tasks.size());
}

int BettingEngine::regenerate_and_queue_schemes_for_issue(const QStringList& scheme_ids,
                                                          const QString& issue_number) {
  if (!m_running || issue_number.trimmed().isEmpty()) return 0;
  int sent = 0;
  for (const QString& id : scheme_ids) {
    SchemePtr scheme = cached_scheme(id);
    SchemeRuntimeState* state = state_of(id);
    if (!scheme || state == nullptr || !state->is_active || state->pending_number_refresh ||
        pending_blocks_new_issue(id)) {
      continue;
    }
    schedule_cycle_number_regeneration(*scheme, *state, issue_number.trimmed(), true);
    ++sent;
  }
  return sent;
}

bool BettingEngine::pause_scheme_for_external_reason(const QString& scheme_id,
                                                     const QString& reason) {
  const QString id = scheme_id.trimmed();
  SchemeRuntimeState* state = id.isEmpty() ? nullptr : state_of(id);
  if (state == nullptr) return false;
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
  static const betting_strategy_dispatcher::BettingStrategyDispatcher dispatcher;
  betting_start_checks::StartCheckContext context{
      &dispatcher,
      m_correction,
      [](BettingScheme& scheme) {
        SchemeRuntimeState state = detail::fresh_state(scheme);
        return static_cast<std::int64_t>(state.current_multiplier);
      },
      {}};
  return betting_start_checks::validate_schemes_for_start(schemes, context);
}

BettingEngine::FirstMultiplePreview BettingEngine::preview_first_multiple(
    const BettingScheme& scheme) const {
  BettingScheme copy = scheme;
  m_numbers->sync_execution_numbers(copy, copy.recommended_numbers);
  const SchemeRuntimeState state = detail::fresh_state(copy);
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
  const std::size_t count = m_records.size();
  for (const RecordPtr& record : m_records) m_persistence->delete_discarded_content_file(*record);
  drop_session_records();
  m_scheme_cache.clear();
  m_stale_draw_retry.clear();
  m_returns.reset();
  m_consecutive_poll_errors = 0;
  m_metrics = EngineMetrics{};
  save_records();
  m_persistence->delete_checkpoint();
  if (count > 0) {
    detail::logger()->info("智能投注当前会话已彻底清空：记录数={}；平台审计历史不参与后续运行",
                           count);
  }
  if (!emit_updates) return;
  Q_EMIT metrics_updated(m_metrics);
  emit_return_runtime();
}

bool BettingEngine::reset_scheme(const QString& scheme_id, const SchemePtr& scheme) {
  const QString id = scheme_id.trimmed();
  if (id.isEmpty() || !scheme) return false;
  if (m_states.count(id) == 0) m_state_order.push_back(id);
  m_states[id] = init_scheme_state(*scheme);
  return true;
}

void BettingEngine::drop_session_records() {
  m_records.clear();
  m_record_keys.clear();
  m_records_by_issue.clear();
  m_pending.clear();
  m_judged_profit_total = Decimal(0);
  m_judged_issues.clear();
  m_states.clear();
  m_state_order.clear();
  m_metrics_index.reset_record_index();
  m_metrics_index.reset_session_streaks();
}

void BettingEngine::reset_all_schemes(const std::vector<SchemePtr>& schemes) {
  drop_session_records();
  const detail::EngineStatus status = m_metrics.status;
  m_metrics = EngineMetrics{};
  m_metrics.status = m_running ? status : detail::EngineStatus::无;
  save_records();
  m_persistence->delete_checkpoint();
  for (const SchemePtr& scheme : schemes) {
    if (!scheme || !scheme->enabled) continue;
    const QString id = scheme->scheme_id.trimmed();
    if (m_states.count(id) == 0) m_state_order.push_back(id);
    m_states[id] = init_scheme_state(*scheme);
  }
}

void BettingEngine::pause_scheme(const QString& scheme_id, SchemeRuntimeState& state,
                                 const QString& reason) {
  if (!state.is_active && state.pause_reason == reason) return;
  state.is_active = false;
  state.pause_reason = reason;
  Q_EMIT scheme_paused(scheme_id, reason);
}

// ---- placement ---------------------------------------------------------------

BettingEngine::RecordPtr BettingEngine::schedule_or_place_bet(const SchemePtr& scheme,
                                                              const QString& issue_number) {
  const QString issue = resolve_current_bet_issue(issue_number, scheme->scheme_name);
  if (issue.isEmpty()) return nullptr;
  if (m_bet_delay_seconds <= 0) return place_bet_for_scheme(scheme, issue);
  const auto key = betting_bet_queue::bet_key(scheme->scheme_id, issue);
  if (!key || key_recorded(*key) || m_queue.is_scheduled(*key) ||
      pending_blocks_new_issue(scheme->scheme_id)) {
    return nullptr;
  }
  const QString scheme_id = key->first;
  m_queue.schedule_delayed(*key, m_bet_delay_seconds * 1000,
                           [this, scheme_id, issue] { run_delayed_bet(scheme_id, issue); });
  detail::logger()->info("智能投注已排队延时下注：方案 {}，期号 {}，延时 {} 秒",
                         scheme->scheme_name, issue, m_bet_delay_seconds);
  return nullptr;
}

void BettingEngine::run_delayed_bet(const QString& scheme_id, const QString& issue_number) {
  SchemePtr scheme = cached_scheme(scheme_id);
  SchemeRuntimeState* state = state_of(scheme_id);
  if (!m_running || !scheme || state == nullptr || !state->is_active ||
      state->pending_number_refresh) {
    return;
  }
  const QString issue = resolve_current_bet_issue(issue_number, scheme->scheme_name);
  const auto key = betting_bet_queue::bet_key(scheme_id, issue);
  if (!key || key_recorded(*key) || pending_blocks_new_issue(scheme_id)) return;
  if (issue_already_drawn(issue)) {
    detail::logger()->warn("延时投注到点时 {} 已开奖，已跳过下注：方案 {}", issue,
                           scheme->scheme_name);
    return;
  }
  place_bet_for_scheme(scheme, issue);
}

QString BettingEngine::resolve_current_bet_issue(const QString& issue_number,
                                                 const QString& scheme_name) {
  const QString local = issue_number.trimmed();
  if (m_is_simulate || !m_get_current_bet_issue) return local;
  QString platform;
  try {
    platform = 脱敏文本(m_get_current_bet_issue(m_lottery).trimmed());
  } catch (...) {
    detail::logger()->warn(
        "真实投注读取平台当前期号失败，保留原期号等待预审：方案 {}，error_type={}", scheme_name,
        detail::failure_type(std::current_exception()));
    return local;
  }
  const betting_issue_acceptance::PlatformIssueDecision decision =
      betting_issue_acceptance::decide_platform_issue(
          local, platform, [this](const QString& issue) { return next_issue_after(issue); },
          [this](const QString& issue) { return issue_already_drawn(issue); });
  if (decision.verdict == betting_issue_acceptance::PlatformIssueVerdict::Accepted) {
    detail::logger()->info("真实投注期号已按平台校正：方案 {}，本地 {}，平台 {}",
                           scheme_name.isEmpty() ? QStringLiteral("未命名") : scheme_name,
                           local.isEmpty() ? QStringLiteral("未推算") : local, decision.issue);
  } else if (!decision.pause_reason.isEmpty()) {
    detail::logger()->warn("真实投注期号未按平台校正：方案 {}，{}", scheme_name,
                           decision.pause_reason);
    pause_real_submissions(decision.pause_reason);
  }
  return decision.issue;
}

bool BettingEngine::issue_already_drawn(const QString& issue_number) {
  const QString issue = issue_number.trimmed();
  if (issue.isEmpty() || !m_get_latest_draw) return false;
  try {
    for (const 桌面开奖记录行& row : m_get_latest_draw(m_lottery, POLL_DRAW_LIMIT)) {
      if (row.期号.trimmed() == issue) return true;
    }
  } catch (...) {
    detail::logger()->warn("延时投注检查期开奖状态失败：{}",
                           detail::failure_text(std::current_exception()));
  }
  return false;
}

BettingEngine::RecordPtr BettingEngine::place_bet_for_scheme(const SchemePtr& scheme,
                                                             const QString& issue_number) {
  if (!scheme) return nullptr;
  const QString id = scheme->scheme_id.trimmed();
  if (state_of(id) == nullptr) {
    m_states[id] = init_scheme_state(*scheme);
    m_state_order.push_back(id);
  }
  SchemeRuntimeState* state = state_of(id);
  const auto key = betting_bet_queue::bet_key(id, issue_number);
  if (!state->is_active || state->pending_number_refresh || !key) return nullptr;
  m_queue.unschedule(*key);
  if (key_recorded(*key) || pending_blocks_new_issue(id)) return nullptr;

  QString labels;
  QString content;
  std::int64_t strategy_multiple = 0;
  std::int64_t executed = 0;
  Decimal amount;
  for (int attempt = 0; attempt < 2; ++attempt) {
    labels = state->current_numbers.trimmed().isEmpty() ? scheme->recommended_numbers.trimmed()
                                                        : state->current_numbers.trimmed();
    content = m_numbers->sync_execution_numbers(*scheme, labels);
    const Decimal base = detail::actual_base_cost(*scheme);
    strategy_multiple = state->current_multiplier;
    executed = strategy_multiple <= 0 ? 0 : calculate_execution_multiplier(strategy_multiple);
    amount = base * Decimal(executed);
    const QString reason = cycle_boundary_reason(*scheme, *state, amount);
    if (reason.isEmpty()) break;
    if (attempt == 0) {
      restart_scheme_cycle(*scheme, *state, reason, false, key->second);
      continue;
    }
    pause_scheme(id, *state, QStringLiteral("本轮重算后首期仍无法执行：") + reason);
    update_metrics();
    return nullptr;
  }

  auto record = std::make_shared<BetRecord>();
  record->record_id = betting_engine_records::new_record_id();
  record->scheme_id = id;
  record->scheme_name = scheme->scheme_name;
  record->play_name = scheme->play_name;
  record->lottery_code = scheme->lottery_code;
  record->issue_number = key->second;
  record->bet_time = 时钟::本地时间().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  record->bet_count = scheme->bet_count;
  record->strategy_multiplier = strategy_multiple;
  record->multiplier = executed;
  record->multiplier_adjustment = m_correction.adjustment_text(strategy_multiple, executed);
  record->round_number = detail::record_round_number(*scheme, *state);
  record->bet_amount = amount;
  record->bet_content = content;
  record->decision_content = labels;
  record->decision_template_id =
      scheme->template_id.trimmed().isEmpty() ? scheme->play_name : scheme->template_id;
  record->decision_star_level =
      std::max<std::int64_t>(1, state->star_level > 0 ? state->star_level : scheme->star_level);
  record->decision_position_indices =
      scheme->position_index_list.empty() ? state->position_indices : scheme->position_index_list;
  record->draw_status = detail::kPending;
  record->consecutive_miss = state->consecutive_miss;
  record->consecutive_hit = state->consecutive_hit;
  record->max_consecutive_miss = state->max_consecutive_miss;
  record->max_consecutive_hit = state->max_consecutive_hit;
  record->bet_mode = m_is_simulate ? detail::BetMode::Simulation : detail::BetMode::Real;
  record->remark = QStringLiteral("等待开奖；") +
                   detail::multiplier_note(strategy_multiple, executed, scheme->betting_method,
                                           record->round_number, record->multiplier_adjustment);
  state->cumulative_cost = state->cumulative_cost + amount;
  state->last_bet_issue = key->second;
  m_records.push_back(record);
  index_record(record);
  schedule_records_save();
  update_metrics();
  Q_EMIT bet_placed(*record);
  return record;
}

// ---- numbers and cycles ------------------------------------------------------

BettingEngine::SchemeRuntimeState BettingEngine::init_scheme_state(BettingScheme& scheme) {
  m_numbers->sync_execution_numbers(scheme, scheme.recommended_numbers);
  return detail::fresh_state(scheme);
}

void BettingEngine::apply_cycle_numbers(BettingScheme& scheme, SchemeRuntimeState& state,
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
  const bool managed =
      !scheme.execution_numbers.trimmed().isEmpty() || !scheme.template_id.trimmed().isEmpty();
  if (managed) {
    scheme.execution_numbers = execution_text.trimmed();
    if (execution_count > 0) scheme.bet_count = execution_count;
  }
}

void BettingEngine::reset_cycle_runtime(BettingScheme& scheme, SchemeRuntimeState& state,
                                        bool preserve_pending) {
  detail::reset_round_fields(state, true);
  state.current_cycle += 1;
  if (!preserve_pending) {
    state.pending_number_refresh = false;
    state.pending_bet_issue.clear();
    state.pending_number_refresh_token.clear();
  }
  detail::prepare_strategy(scheme, state);
}

void BettingEngine::reset_betting_round_runtime(BettingScheme& scheme, SchemeRuntimeState& state) {
  detail::reset_round_fields(state, false);
  detail::prepare_strategy(scheme, state);
}

betting_cycle_numbers::RegenerationInput BettingEngine::regeneration_input(
    const BettingScheme& scheme, const SchemeRuntimeState& state, bool realtime) {
  betting_cycle_numbers::RegenerationInput input;
  input.engine_lottery = m_lottery;
  input.realtime = realtime;
  input.cycle = state.current_cycle;
  input.draws = m_get_latest_draw;
  input.fast_selection = m_replay;
  const QString lottery =
      scheme.lottery_code.trimmed().isEmpty() ? m_lottery : scheme.lottery_code.trimmed();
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

QString BettingEngine::regenerate_now(const BettingScheme& scheme, SchemeRuntimeState& state,
                                      bool realtime) {
  const betting_cycle_numbers::RegenerationInput input =
      regeneration_input(scheme, state, realtime);
  return m_numbers->regenerate(scheme, input);
}

void BettingEngine::start_new_cycle(BettingScheme& scheme, SchemeRuntimeState& state,
                                    bool async_regenerate, const QString& next_issue) {
  if (m_replay) {
    reset_cycle_runtime(scheme, state, false);
    regenerate_for_replay(scheme, state);
    return;
  }
  if (async_regenerate) {
    if (state.pending_number_refresh) {
      reset_cycle_runtime(scheme, state, true);
      if (!next_issue.isEmpty()) state.pending_bet_issue = next_issue;
      return;
    }
    reset_cycle_runtime(scheme, state, false);
    schedule_cycle_number_regeneration(scheme, state, next_issue, true);
    return;
  }
  const QString numbers = regenerate_now(scheme, state, false);
  if (numbers.isEmpty() && detail::is_plan_scheme(scheme)) {
    queue_regeneration_retry(scheme, state, next_issue,
                             QStringLiteral("统一出号引擎暂未生成有效号码"));
    return;
  }
  state.number_refresh_retry_count = 0;
  apply_cycle_numbers(scheme, state, numbers);
  reset_cycle_runtime(scheme, state, false);
}

void BettingEngine::refresh_current_cycle_numbers(BettingScheme& scheme, SchemeRuntimeState& state,
                                                  const QString& next_issue) {
  if (m_replay) {
    regenerate_for_replay(scheme, state);
    return;
  }
  if (state.pending_number_refresh) return;
  schedule_cycle_number_regeneration(scheme, state, next_issue, true);
}

void BettingEngine::restart_scheme_cycle(BettingScheme& scheme, SchemeRuntimeState& state,
                                         const QString& reason, bool async_regenerate,
                                         const QString& next_issue) {
  detail::logger()->info("方案 {} 本轮归档重算（周期{}）：{}", scheme.scheme_name,
                         state.current_cycle, reason);
  start_new_cycle(scheme, state, async_regenerate, next_issue);
  Q_EMIT scheme_cycle_reset(scheme.scheme_id, reason);
}

void BettingEngine::schedule_cycle_number_regeneration(const BettingScheme& scheme,
                                                       SchemeRuntimeState& state,
                                                       const QString& next_issue, bool realtime) {
  const QString token = detail::new_token();
  state.pending_number_refresh = true;
  state.pending_bet_issue = next_issue.trimmed();
  state.pending_number_refresh_token = token;
  const long long generation = m_generation;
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
  const 取消令牌 cancel = m_regeneration_token;
  // The delay runs as the engine's own timer; the computation on the background tasks.
  时钟::延后执行(this, delay_ms, [this, generation, copy, input, base, fallback, cancel] {
    if (!m_running || generation != m_generation || cancel.已取消()) return;
    try {
      submit_regeneration(copy, input, base, fallback, generation, cancel);
    } catch (...) {
      // The pool refused the job: the scheme still gets an answer, a plan
      // scheme an error that leads to a retry.
      const QString why = detail::failure_text(std::current_exception());
      detail::logger()->warn("方案 {} 后台重新出号任务启动失败：{}", copy->scheme_name, why);
      CycleNumbersResult result = base;
      if (detail::is_plan_scheme(*copy)) {
        result.generation_error =
            QStringLiteral("统一出号引擎暂时无法启动，将自动重试；不会沿用固定号码或随机号码。");
      } else {
        result.new_numbers = fallback;
      }
      dispatch_cycle_numbers_ready(result);
    }
  });
}

void BettingEngine::submit_regeneration(
    const std::shared_ptr<const betting_scheme::BettingScheme>& copy,
    const betting_cycle_numbers::RegenerationInput& input, const CycleNumbersResult& base,
    const QString& fallback, long long generation, const 取消令牌& cancel) {
  auto numbers = m_numbers;
  后台任务::运行(
      this,
      [copy, input, base, fallback, numbers](const 取消令牌&) {
        CycleNumbersResult result = base;
        const bool plan = detail::is_plan_scheme(*copy);
        const double computing = 时钟::单调秒();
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
          const QString why = detail::failure_text(std::current_exception());
          if (plan) {
            result.new_numbers.clear();
            result.generation_error =
                QStringLiteral("统一出号引擎运行异常，将自动重试；不会沿用固定号码或随机号码。");
            detail::logger()->error("方案 {} 后台统一出号失败：{}", copy->scheme_name, why);
          } else {
            result.new_numbers = fallback;
            detail::logger()->warn("方案 {} 后台重新出号失败，沿用原号码：{}", copy->scheme_name,
                                   why);
          }
        }
        const double took = detail::elapsed_ms(computing);
        if (took >= (input.realtime ? 500.0 : 1500.0)) {
          detail::logger()->warn(
              "智能投注后台重新出号耗时 {:.1f}ms：方案 {}，下一期 {}，模式={}", took,
              copy->scheme_name,
              base.target_issue.isEmpty() ? QStringLiteral("待推算") : base.target_issue,
              input.realtime ? QStringLiteral("实时轻量") : QStringLiteral("首次完整"));
        }
        return result;
      },
      [this, generation](CycleNumbersResult result) {
        if (!m_running || generation != m_generation) return;
        dispatch_cycle_numbers_ready(result);
      },
      {}, cancel);
}

void BettingEngine::queue_regeneration_retry(const BettingScheme& scheme, SchemeRuntimeState& state,
                                             const QString& next_issue, const QString& reason) {
  if (!m_running || !state.is_active) return;
  state.number_refresh_retry_count += 1;
  const int delay = betting_engine_settings::regeneration_retry_delay_ms(
      static_cast<int>(state.number_refresh_retry_count));
  const QString target =
      next_issue.trimmed().isEmpty() ? state.pending_bet_issue : next_issue.trimmed();
  const QString token = QStringLiteral("retry:") + detail::new_token();
  state.pending_number_refresh = true;
  state.pending_bet_issue = target;
  state.pending_number_refresh_token = token;
  detail::logger()->warn("方案 {} 正式出号暂未完成，将在 {:.1f} 秒后自动重试（第 {} 次）：{}",
                         scheme.scheme_name, delay / 1000.0, state.number_refresh_retry_count,
                         reason.isEmpty() ? QStringLiteral("等待正式出号引擎恢复") : reason);
  const long long generation = m_generation;
  const QString scheme_id = scheme.scheme_id.trimmed();
  时钟::延后执行(this, delay, [this, generation, scheme_id, token, target] {
    if (!m_running || generation != m_generation) return;
    SchemePtr cached = cached_scheme(scheme_id);
    SchemeRuntimeState* current = state_of(scheme_id);
    if (!cached || current == nullptr || !current->is_active ||
        current->pending_number_refresh_token != token) {
      return;
    }
    const QString issue =
        current->pending_bet_issue.isEmpty() ? target : current->pending_bet_issue;
    current->pending_number_refresh = false;
    current->pending_bet_issue.clear();
    current->pending_number_refresh_token.clear();
    schedule_cycle_number_regeneration(*cached, *current, issue, true);
  });
}

void BettingEngine::dispatch_cycle_numbers_ready(const CycleNumbersResult& result) {
  if (m_poll_running) {
    // Delivered in a nested event loop of a poll: applied once the poll is done.
    m_results_after_poll.push_back(result);
    return;
  }
  try {
    on_cycle_numbers_ready(result);
  } catch (...) {
    detail::logger()->error("智能投注新周期结果应用异常，已执行安全停机：{}",
                            detail::failure_text(std::current_exception()));
    try {
      stop(QStringLiteral("新周期结果应用异常，系统已安全停止"));
    } catch (...) {
      detail::logger()->error("智能投注新周期异常后的停机清理失败");
    }
  }
}

void BettingEngine::on_cycle_numbers_ready(const CycleNumbersResult& result) {
  SchemeRuntimeState* state = state_of(result.scheme_id);
  if (state == nullptr || state->pending_number_refresh_token != result.token) return;
  const QString target =
      state->pending_bet_issue.isEmpty() ? result.target_issue : state->pending_bet_issue;
  state->pending_number_refresh = false;
  state->pending_bet_issue.clear();
  state->pending_number_refresh_token.clear();
  SchemePtr scheme = cached_scheme(result.scheme_id);
  if (!scheme) {
    state->is_active = false;
    state->pause_reason = QStringLiteral("方案不存在");
    update_metrics();
    return;
  }
  if (!result.generation_error.isEmpty() ||
      (result.new_numbers.trimmed().isEmpty() && detail::is_plan_scheme(*scheme))) {
    queue_regeneration_retry(
        *scheme, *state, target,
        result.generation_error.isEmpty()
            ? QStringLiteral("统一出号引擎暂未生成有效号码；不会沿用固定号码或随机号码。")
            : result.generation_error);
    update_metrics();
    return;
  }
  state->number_refresh_retry_count = 0;
  const double applying = 时钟::单调秒();
  apply_cycle_numbers(*scheme, *state, result.new_numbers, result.execution_numbers,
                      result.execution_count);
  const double written = 时钟::单调秒();
  if (m_running && state->is_active && !target.isEmpty() &&
      !pending_blocks_new_issue(result.scheme_id) && !m_queue.has_scheduled(result.scheme_id)) {
    schedule_or_place_bet(scheme, target);
  } else {
    update_metrics();
  }
  const double total = detail::elapsed_ms(applying);
  if (total >= 120.0) {
    const double write_ms = (written - applying) * 1000.0;
    detail::logger()->warn(
        "智能投注新周期结果应用耗时 {:.1f}ms：写回{:.1f}ms，补投{:.1f}ms，方案 {}，期号 {}", total,
        write_ms, total - write_ms, scheme->scheme_name,
        target.isEmpty() ? QStringLiteral("无") : target);
  }
}

// ---- poll and judging --------------------------------------------------------

void BettingEngine::poll_draws() {
  if (!m_running || !m_get_latest_draw) return;
  if (m_poll_running) {
    detail::logger()->info("智能投注上一次轮询仍在处理，本次跳过，避免开奖时重复挤占界面线程");
    return;
  }
  m_poll_running = true;
  PollTiming timing;
  DrawRows rows;
  try {
    rows = m_get_latest_draw(m_lottery, POLL_DRAW_LIMIT);
  } catch (...) {
    detail::logger()->warn("轮询获取开奖数据失败：{}",
                           detail::failure_text(std::current_exception()));
    count_poll_error("连续 {} 次获取开奖数据失败，引擎保持运行并等待数据源恢复");
    finish_poll();
    return;
  }
  note_draw_times(rows);
  m_metrics_index.suspend_updates();
  timing.step("获取开奖数据");
  if (m_running && !rows.empty()) {
    try {
      run_poll_steps(rows, timing);
    } catch (...) {
      detail::logger()->error("智能投注轮询处理失败：{}",
                              detail::failure_text(std::current_exception()));
      count_poll_error("连续 {} 次处理开奖失败，引擎保持运行并等待下一轮自动恢复");
    }
  }
  if (m_metrics_index.resume_updates()) {
    try {
      update_metrics(true);
    } catch (...) {
      detail::logger()->error("智能投注统一更新指标失败：{}",
                              detail::failure_text(std::current_exception()));
    }
    timing.step("统一更新指标");
  }
  const double total = detail::elapsed_ms(timing.started);
  if (total >= 500.0) {
    detail::logger()->warn("智能投注轮询耗时 {:.1f}ms{}", total, timing.slow_steps());
  }
  finish_poll();
}

void BettingEngine::count_poll_error(const char* repeated_error) {
  ++m_consecutive_poll_errors;
  if (m_consecutive_poll_errors >= 6) {
    detail::logger()->error(fmt::runtime(repeated_error), m_consecutive_poll_errors);
  }
}

void BettingEngine::run_poll_steps(const DrawRows& rows, PollTiming& timing) {
  m_consecutive_poll_errors = 0;
  const QString latest = betting_issue_numbering::latest_draw_issue(rows);
  correct_pending_daily_period_issues();
  timing.step("修正待开奖期号");
  if (!m_is_simulate) {
    recover_stale_real_pending_records(latest, rows, false);
    timing.step("恢复旧期真实结算");
  }
  const std::vector<QString> order = m_state_order;
  for (const QString& id : order) {
    if (!m_running) return;
    SchemeRuntimeState* state = state_of(id);
    if (state == nullptr || !state->is_active || !keep_if_cached(id, *state)) continue;
    const double judging = 时钟::单调秒();
    check_draw_for_scheme(id, rows, latest);
    const double judged_ms = detail::elapsed_ms(judging);
    if (judged_ms >= 250.0) {
      const SchemePtr scheme = cached_scheme(id);
      detail::logger()->warn("智能投注单方案开奖判定耗时 {:.1f}ms：方案 {}，期号 {}", judged_ms,
                             scheme ? scheme->scheme_name : id,
                             latest.isEmpty() ? QStringLiteral("未知") : latest);
    }
  }
  timing.step("检查开奖");
  std::vector<std::pair<QString, QString>> tasks;
  for (const QString& id : m_state_order) {
    if (!m_running) return;
    SchemeRuntimeState* state = state_of(id);
    if (state == nullptr || !state->is_active || !keep_if_cached(id, *state)) continue;
    if (state->pending_number_refresh || m_queue.has_scheduled(id)) continue;
    const QString base = !latest.isEmpty()                   ? latest
                         : !state->last_draw_issue.isEmpty() ? state->last_draw_issue
                                                             : state->last_bet_issue;
    const QString next = next_issue_after(base);
    if (pending_blocks_new_issue(id)) continue;
    if (!next.isEmpty() && next != state->last_bet_issue) tasks.emplace_back(id, next);
  }
  m_queue.queue(tasks);
  timing.step("自动下注");
  update_metrics();
  timing.step("更新指标");
}

bool BettingEngine::keep_if_cached(const QString& scheme_id, SchemeRuntimeState& state) {
  if (cached_scheme(scheme_id)) return true;
  state.is_active = false;
  state.pause_reason = QStringLiteral("方案不存在");
  return false;
}

void BettingEngine::finish_poll() {
  m_last_poll_finished = 时钟::单调秒();
  m_poll_running = false;
  if (m_release_after_poll) release_run_state();
  // What arrived in a nested event loop of the poll, in arrival order.
  const std::vector<CycleNumbersResult> results = std::exchange(m_results_after_poll, {});
  for (const CycleNumbersResult& result : results) {
    if (!m_running || m_poll_running) break;
    dispatch_cycle_numbers_ready(result);
  }
  const std::vector<std::pair<QString, QString>> tasks = std::exchange(m_tasks_after_poll, {});
  if (m_running && !tasks.empty()) m_queue.queue(tasks);
}

int BettingEngine::correct_pending_daily_period_issues() {
  std::vector<RecordPtr> pending;
  for (const auto& [id, issues] : m_pending) {
    for (const auto& [issue, records] : issues)
      pending.insert(pending.end(), records.begin(), records.end());
  }
  int corrected = 0;
  for (const RecordPtr& record : pending) {
    const auto correction = betting_issue_numbering::pending_issue_correction(*record, m_lottery);
    if (!correction) continue;
    unindex_record(record, correction->old_issue);
    betting_issue_numbering::apply_issue_correction(*record, state_of(record->scheme_id),
                                                    *correction);
    index_record(record);
    ++corrected;
    Q_EMIT record_updated(*record, correction->message());
  }
  if (corrected > 0) schedule_records_save();
  return corrected;
}

betting_real_settlement::RealSettlement BettingEngine::settlement_for(const BetRecord& record) {
  if (!detail::is_real(record)) return betting_real_settlement::simulation_settlement();
  if (!m_settlement_provider) return betting_real_settlement::no_provider_settlement();
  try {
    return betting_real_settlement::normalize_settlement(m_settlement_provider(record),
                                                         record.bet_amount);
  } catch (...) {
    detail::logger()->warn("智能投注读取平台实际结算失败：scheme={} issue={} error_type={}",
                           record.scheme_id, record.issue_number,
                           detail::failure_type(std::current_exception()));
    return betting_real_settlement::failed_settlement();
  }
}

bool BettingEngine::is_judged(const QString& scheme_id, const QString& issue) const {
  auto it = m_judged_issues.find(scheme_id);
  return it != m_judged_issues.end() &&
         std::find(it->second.begin(), it->second.end(), issue) != it->second.end();
}

void BettingEngine::mark_judged(const QString& scheme_id, const QString& issue) {
  auto& queue = m_judged_issues[scheme_id];
  queue.push_back(issue);
  while (queue.size() > detail::kJudgedIssueLimit) queue.pop_front();
}

void BettingEngine::handle_settlement_conflict(const RecordPtr& record, const QString& reason,
                                               const QString& draw_number) {
  record->draw_number = draw_number;
  record->remark = detail::append_note(record->remark, reason);
  schedule_records_save();
  Q_EMIT record_updated(*record, reason);
  if (m_conflict_handler) {
    try {
      m_conflict_handler(*record, reason);
    } catch (...) {
      detail::logger()->warn("真实结算冲突写入人工复核失败：scheme={} issue={} error_type={}",
                             record->scheme_id, record->issue_number,
                             detail::failure_type(std::current_exception()));
    }
  }
  if (SchemeRuntimeState* state = state_of(record->scheme_id)) {
    pause_scheme(record->scheme_id, *state, reason);
  }
}

QString BettingEngine::decision_labels(const BetRecord& record, const BettingScheme& scheme,
                                       const SchemeRuntimeState& state) const {
  const QString frozen = record.decision_content.trimmed();
  if (!frozen.isEmpty()) return frozen;
  // Records written before the labels were frozen.
  const QString template_id =
      !record.decision_template_id.trimmed().isEmpty() ? record.decision_template_id.trimmed()
      : !scheme.template_id.trimmed().isEmpty()        ? scheme.template_id.trimmed()
                                                       : scheme.play_name.trimmed();
  const int star = static_cast<int>(record.decision_star_level > 0 ? record.decision_star_level
                                                                   : state.star_level);
  const std::optional<计划玩法模板> found = 查找计划玩法模板(template_id, star);
  if (found && found->候选类型 == betting_hit_judge::POSITION_FIXED_TYPE &&
      !betting_hit_judge::position_fixed_label_set(record.bet_content).empty()) {
    return record.bet_content.trimmed();
  }
  // A real bet is never judged on numbers it may not have been placed with.
  if (detail::is_real(record)) return {};
  if (!state.current_numbers.trimmed().isEmpty()) return state.current_numbers.trimmed();
  if (!scheme.recommended_numbers.trimmed().isEmpty()) return scheme.recommended_numbers.trimmed();
  return record.bet_content.trimmed();
}

void BettingEngine::check_draw_for_scheme(const QString& scheme_id, const DrawRows& rows,
                                          const QString& latest_issue) {
  SchemePtr scheme = cached_scheme(scheme_id);
  SchemeRuntimeState* state = state_of(scheme_id);
  if (state == nullptr) return;
  if (!scheme) {
    state->is_active = false;
    state->pause_reason = QStringLiteral("方案不存在");
    return;
  }
  std::vector<RecordPtr> all_pending = pending_records(scheme_id);
  if (all_pending.empty()) return;
  QString earliest_real;
  for (const RecordPtr& record : all_pending) {
    if (detail::is_real(*record) && record->bet_amount > Decimal(0) && record->multiplier > 0 &&
        !record->issue_number.trimmed().isEmpty()) {
      const QString issue = record->issue_number.trimmed();
      if (earliest_real.isEmpty() || issue < earliest_real) earliest_real = issue;
    }
  }
  for (const 桌面开奖记录行& row : rows) {
    const QString issue = row.期号.trimmed();
    const QString draw = row.开奖号码.trimmed();
    if (!earliest_real.isEmpty() && earliest_real != issue) continue;
    if (is_judged(scheme_id, issue)) continue;
    if (!state->last_bet_issue.isEmpty() && !state->last_draw_issue.isEmpty() &&
        issue <= state->last_draw_issue) {
      continue;
    }
    std::vector<RecordPtr> records = pending_records(scheme_id, issue);
    if (records.empty()) continue;

    struct Prepared {
      RecordPtr record;
      betting_real_settlement::RealSettlement settlement;
      bool platform_settled = false;
      betting_hit_judge::HitJudgement judgement;
    };
    std::vector<Prepared> prepared;
    bool waiting = false;
    for (const RecordPtr& record : records) {
      const bool real = detail::is_real(*record);
      if (!real || record->bet_amount <= Decimal(0) || record->multiplier <= 0) {
        prepared.push_back({record, betting_real_settlement::simulation_settlement(), false, {}});
        continue;
      }
      betting_real_settlement::RealSettlement settlement = settlement_for(*record);
      if (settlement.status == betting_real_settlement::SettlementStatus::Cancelled) {
        record->draw_number = draw;
        record->draw_status = detail::DrawStatus::已撤单;
        record->profit_loss = Decimal(0);
        record->remark = QStringLiteral("平台已确认撤单，本期不计中挂且不推进倍投。");
        unindex_pending(record);
        Q_EMIT record_updated(*record, record->remark);
        continue;
      }
      if (!settlement.ready) {
        record->remark = settlement.message.isEmpty() ? betting_real_settlement::WAITING_MESSAGE
                                                      : settlement.message;
        Q_EMIT record_updated(*record, record->remark);
        waiting = true;
        break;
      }
      prepared.push_back({record,
                          settlement,
                          settlement.status == betting_real_settlement::SettlementStatus::Settled,
                          {}});
    }
    // A stop from a nested event loop of a provider: nothing more is judged.
    if (!m_running) return;
    if (waiting) continue;
    if (prepared.empty()) {
      mark_judged(scheme_id, issue);
      state->last_draw_issue = issue;
      continue;
    }
    for (Prepared& item : prepared) {
      BetRecord& record = *item.record;
      const QString labels = decision_labels(record, *scheme, *state);
      if (labels.isEmpty() && detail::is_real(record)) {
        handle_settlement_conflict(
            item.record, QStringLiteral("真实订单缺少下单时的号码快照，已停止倍投并等待人工复核。"),
            draw);
        return;
      }
      betting_hit_judge::JudgeContext context;
      context.template_id =
          record.decision_template_id.trimmed().isEmpty()
              ? (scheme->template_id.isEmpty() ? scheme->play_name : scheme->template_id)
              : record.decision_template_id.trimmed();
      context.star_level =
          record.decision_star_level > 0 ? record.decision_star_level : state->star_level;
      context.position_indices = record.decision_position_indices.empty()
                                     ? state->position_indices
                                     : record.decision_position_indices;
      context.position_index_list = record.decision_position_indices.empty()
                                        ? scheme->position_index_list
                                        : record.decision_position_indices;
      item.judgement = betting_hit_judge::judge_hit(context, labels, draw);
      if (!item.judgement.template_found) {
        // Judging by another rule than the one bet would settle money wrongly: wait.
        pause_scheme(scheme_id, *state, QStringLiteral("找不到玩法模板 ") + context.template_id);
        return;
      }
      if (item.platform_settled) {
        const QString reason = betting_real_settlement::conflict_reason(
            item.judgement.is_hit, item.settlement.bet_amount, item.settlement.payout,
            item.settlement.profit, item.settlement.outcome);
        if (!reason.isEmpty()) {
          handle_settlement_conflict(item.record, reason, draw);
          return;
        }
        if (m_resolved_handler) {
          try {
            m_resolved_handler(record);
          } catch (...) {
            detail::logger()->warn("真实结算复核解除写账失败：scheme={} issue={} error_type={}",
                                   record.scheme_id, record.issue_number,
                                   detail::failure_type(std::current_exception()));
          }
        }
        item.judgement.hit_text =
            (item.judgement.is_hit ? QStringLiteral("号码与平台返奖双重确认命中（")
                                   : QStringLiteral("号码与平台返奖双重确认未中（")) +
            item.judgement.hit_text + QStringLiteral("）");
      }
    }

    if (!m_running) return;
    bool any_hit = false;
    bool burst_scheduled = false;
    QString boundary_after_judging;
    const QString next_issue = next_issue_after(latest_issue.isEmpty() ? issue : latest_issue);
    for (Prepared& item : prepared) {
      BetRecord& record = *item.record;
      if (item.platform_settled) record.bet_amount = item.settlement.bet_amount;
      const QString correction_note =
          betting_issue_numbering::extract_issue_correction_note(record.remark);
      record.draw_number = draw;
      unindex_pending(item.record);
      mark_judged(scheme_id, issue);
      state->last_draw_issue = issue;
      const bool hit = item.judgement.is_hit;
      any_hit = any_hit || hit;
      record.draw_status = hit ? detail::kHit : detail::kMiss;
      Decimal strategy_payout;
      Decimal strategy_profit;
      if (hit) {
        const int units = std::max(1, item.judgement.payout_units);
        const Decimal prize = item.platform_settled ? item.settlement.payout
                                                    : (detail::actual_single_bonus(*scheme) *
                                                       Decimal(record.multiplier) * Decimal(units))
                                                          .quantize(Decimal::parse("0.001"));
        record.profit_loss =
            item.platform_settled ? item.settlement.profit : prize - record.bet_amount;
        strategy_payout = prize;
        strategy_profit = record.profit_loss;
        if (!item.platform_settled) {
          std::tie(strategy_payout, strategy_profit) =
              detail::formula_settlement(*scheme, record.multiplier, true);
        }
      } else {
        record.profit_loss = item.platform_settled ? item.settlement.profit : -record.bet_amount;
        strategy_profit =
            item.platform_settled
                ? record.profit_loss
                : detail::formula_settlement(*scheme, record.multiplier, false).second;
      }
      detail::count_result(*scheme, *state, hit, record.profit_loss, strategy_profit);
      m_judged_profit_total += record.profit_loss;
      record.scheme_profit_loss = state->cumulative_profit;
      record.consecutive_miss = state->consecutive_miss;
      record.consecutive_hit = state->consecutive_hit;
      const betting_multiplier_advance::StrategyStep step =
          hit ? betting_multiplier_advance::advance_strategy_on_hit(*scheme, *state,
                                                                    strategy_payout)
              : betting_multiplier_advance::advance_strategy_on_miss(*scheme, *state);
      const bool finished = step.round_over;
      if (!step.boundary_reason.isEmpty()) boundary_after_judging = step.boundary_reason;
      const bool refresh = betting_cycle_numbers::should_refresh_numbers_after_result(
          *scheme,
          {state->consecutive_miss, state->consecutive_hit, state->cycle_miss_count,
           state->cycle_hit_count},
          hit);
      const QString status = hit ? QStringLiteral("命中") : QStringLiteral("未中");
      bool burst = false;
      if (finished) {
        record.remark = hit ? QStringLiteral("命中，本轮结束") : QStringLiteral("未中，本轮追完");
        if (refresh && !hit && m_returns.is_enabled(betting_return_rules::BURST)) {
          m_returns.schedule_burst(issue, QStringLiteral("方案「") + scheme->scheme_name +
                                              QStringLiteral("」本轮追完仍未命中，触发爆底回头"));
          burst = burst_scheduled = true;
        } else if (refresh) {
          start_new_cycle(*scheme, *state, true, next_issue);
        } else {
          reset_betting_round_runtime(*scheme, *state);
        }
      } else {
        record.remark = (hit ? QStringLiteral("命中，继续第") : QStringLiteral("未中，进入第")) +
                        QString::number(state->current_round) + QStringLiteral("轮");
        if (refresh) refresh_current_cycle_numbers(*scheme, *state, next_issue);
      }
      if (!item.judgement.hit_text.isEmpty()) {
        record.remark += QStringLiteral("（") + item.judgement.hit_text + QStringLiteral("）");
      }
      record.max_consecutive_miss = state->max_consecutive_miss;
      record.max_consecutive_hit = state->max_consecutive_hit;
      record.remark = detail::append_note(
          record.remark, detail::multiplier_note(record.strategy_multiplier, record.multiplier,
                                                 scheme->betting_method, record.round_number,
                                                 record.multiplier_adjustment));
      record.remark = detail::append_note(
          record.remark, detail::progress_note(*scheme, *state, status, finished, refresh, burst));
      record.remark = detail::append_note(record.remark, correction_note);
      if (item.platform_settled) {
        record.remark = detail::append_note(
            record.remark, QStringLiteral("平台实际结算：投注 ") + record.bet_amount.to_qstring() +
                               QStringLiteral("，返奖 ") + item.settlement.payout.to_qstring() +
                               QStringLiteral("，盈亏 ") + item.settlement.profit.to_qstring());
      }
      schedule_records_save();
      Q_EMIT draw_judged(*item.record);
    }
    if (!boundary_after_judging.isEmpty() && state->is_active) {
      restart_scheme_cycle(*scheme, *state, boundary_after_judging, false, QString());
    } else if (!burst_scheduled) {
      check_risk_control(scheme_id);
    }
    apply_return_strategies_for_issue(issue, latest_issue.isEmpty() ? issue : latest_issue);
    if (any_hit) break;
    state = state_of(scheme_id);
    if (state == nullptr) return;
  }
}

QString BettingEngine::cycle_boundary_reason(const BettingScheme& scheme,
                                             const SchemeRuntimeState& state,
                                             const std::optional<Decimal>& next_bet_amount) const {
  betting_cycle_bounds::RoundPosition position = detail::round_position(scheme, state);
  Decimal exposure;
  auto it = m_pending.find(scheme.scheme_id.trimmed());
  if (it != m_pending.end()) {
    for (const auto& [issue, records] : it->second) {
      for (const RecordPtr& record : records) {
        if (record->draw_status == detail::kPending && detail::is_real(*record) &&
            record->bet_amount > Decimal(0) && record->multiplier > 0) {
          exposure += record->bet_amount;
        }
      }
    }
  }
  position.unsettled_real_exposure = exposure;
  position.mathematically_unreachable = [this, &scheme, &state] {
    return betting_multiplier_advance::is_mathematically_unreachable(
        scheme, state,
        [this](std::int64_t strategy) { return calculate_execution_multiplier(strategy); });
  };
  return betting_cycle_bounds::cycle_boundary_reason(scheme, position, next_bet_amount);
}

void BettingEngine::check_risk_control(const QString& scheme_id) {
  SchemePtr scheme = cached_scheme(scheme_id);
  SchemeRuntimeState* state = state_of(scheme_id);
  if (!scheme || state == nullptr || !state->is_active) return;
  const QString reason = cycle_boundary_reason(*scheme, *state, std::nullopt);
  if (!reason.isEmpty()) restart_scheme_cycle(*scheme, *state, reason, false, QString());
}

void BettingEngine::apply_return_strategies_for_issue(const QString& issue,
                                                      const QString& next_issue_base) {
  std::vector<betting_return_rules::JudgedRecord> judged;
  std::vector<RecordPtr> issue_records;
  std::set<QString> schemes_at_issue;
  if (auto it = m_records_by_issue.find(issue); it != m_records_by_issue.end()) {
    for (const RecordPtr& record : it->second) {
      if (record->draw_status == detail::kHit || record->draw_status == detail::kMiss) {
        judged.push_back(
            {record->scheme_id, record->draw_status == detail::kHit, record->profit_loss});
        issue_records.push_back(record);
        schemes_at_issue.insert(record->scheme_id);
      }
    }
  }
  const Decimal& overall = m_judged_profit_total;
  std::vector<betting_return_rules::SchemeAtIssue> schemes;
  for (const QString& id : schemes_at_issue) {
    const SchemeRuntimeState* state = state_of(id);
    if (state == nullptr) continue;
    const SchemePtr scheme = cached_scheme(id);
    schemes.push_back({id, scheme ? scheme->scheme_name : QString(), state->cumulative_profit});
  }
  const bool pending = has_pending_issue(issue);
  const auto evaluation =
      m_returns.evaluate_issue(issue, pending, judged, overall, schemes, !m_is_simulate);
  if (!evaluation) return;
  const QString next_issue = next_issue_after(next_issue_base.isEmpty() ? issue : next_issue_base);
  auto note_records = [&](const QString& reason, const QString& only_scheme) {
    const QString note = QStringLiteral("回头重算：") + reason;
    for (const RecordPtr& record : issue_records) {
      if (!only_scheme.isEmpty() && record->scheme_id != only_scheme) continue;
      record->remark = detail::append_note(record->remark, note);
    }
  };
  if (!evaluation->all_schemes_reason.isEmpty()) {
    note_records(evaluation->all_schemes_reason, {});
    for (const QString& id : m_state_order) {
      SchemePtr scheme = cached_scheme(id);
      SchemeRuntimeState* state = state_of(id);
      if (!scheme || state == nullptr) continue;
      start_new_cycle(*scheme, *state, true, next_issue);
      Q_EMIT scheme_cycle_reset(id, evaluation->all_schemes_reason);
    }
  } else {
    for (const auto& [id, reason] : evaluation->scheme_actions) {
      SchemePtr scheme = cached_scheme(id);
      SchemeRuntimeState* state = state_of(id);
      if (!scheme || state == nullptr || !state->is_active) continue;
      note_records(reason, id);
      restart_scheme_cycle(*scheme, *state, reason, true, next_issue);
    }
  }
  emit_return_runtime();
  if (!evaluation->all_schemes_reason.isEmpty() || !evaluation->scheme_actions.empty()) {
    schedule_records_save();
    for (const RecordPtr& record : issue_records) Q_EMIT draw_judged(*record);
  }
}

int BettingEngine::recover_stale_real_pending_records(const QString& latest_issue,
                                                      const DrawRows& recent_rows, bool force) {
  if (!m_running || m_is_simulate || !m_settlement_provider || !m_get_latest_draw) return 0;
  const double now = 时钟::单调秒();
  if (!force && m_last_stale_recovery >= 0 &&
      now - m_last_stale_recovery < STALE_REAL_RECOVERY_INTERVAL_SECONDS) {
    return 0;
  }
  m_last_stale_recovery = now;
  std::map<QString, 桌面开奖记录行> known;
  std::set<QString> recent;
  for (const 桌面开奖记录行& row : recent_rows) {
    known[row.期号.trimmed()] = row;
    recent.insert(row.期号.trimmed());
  }
  std::size_t total_pending = 0;
  for (const auto& [id, issues] : m_pending) {
    for (const auto& [issue, records] : issues) total_pending += records.size();
  }
  int resolved = 0;
  std::set<QString> resolved_schemes;
  for (std::size_t pass = 0; pass < std::max<std::size_t>(1, total_pending); ++pass) {
    struct Candidate {
      QString scheme_id;
      RecordPtr record;
      bool cancelled = false;
    };
    std::vector<Candidate> candidates;
    std::vector<RecordPtr> marked;
    for (const QString& id : m_state_order) {
      SchemeRuntimeState* state = state_of(id);
      if (state == nullptr || !state->is_active) continue;
      RecordPtr earliest;
      for (const RecordPtr& record : pending_records(id)) {
        if (!detail::is_real(*record) || record->bet_amount <= Decimal(0) ||
            record->multiplier <= 0 || record->issue_number.trimmed().isEmpty()) {
          continue;
        }
        if (!earliest || record->issue_number.trimmed() < earliest->issue_number.trimmed())
          earliest = record;
      }
      if (!earliest) continue;
      const QString issue = earliest->issue_number.trimmed();
      if (!force && recent.count(issue) > 0) continue;
      const betting_real_settlement::RealSettlement settlement = settlement_for(*earliest);
      if (settlement.status == betting_real_settlement::SettlementStatus::Cancelled) {
        candidates.push_back({id, earliest, true});
        continue;
      }
      if (!settlement.ready) continue;
      candidates.push_back({id, earliest, false});
      const betting_bet_queue::BetKey key{id, issue};
      if (known.count(issue) == 0) {
        auto last = m_stale_draw_retry.find(key);
        if (force || last == m_stale_draw_retry.end() ||
            now - last->second >= STALE_REAL_DRAW_RETRY_SECONDS) {
          marked.push_back(earliest);
          m_stale_draw_retry[key] = now;
        }
      }
    }
    if (!marked.empty()) {
      std::vector<betting_real_settlement::StaleRecordAge> ages;
      for (const RecordPtr& record : marked) {
        const SchemePtr scheme = cached_scheme(record->scheme_id);
        ages.push_back({record->bet_time, scheme ? scheme->draw_frequency_seconds : 0});
      }
      const int limit = betting_real_settlement::stale_recovery_draw_limit(ages, 时钟::本地时间());
      try {
        for (const 桌面开奖记录行& row : m_get_latest_draw(m_lottery, limit))
          known[row.期号.trimmed()] = row;
      } catch (...) {
        detail::logger()->warn("智能投注补查旧期开奖记录失败：记录数={} error_type={}",
                               marked.size(), detail::failure_type(std::current_exception()));
      }
    }
    int resolved_this_pass = 0;
    for (const Candidate& candidate : candidates) {
      const QString issue = candidate.record->issue_number.trimmed();
      auto row = known.find(issue);
      桌面开奖记录行 draw;
      if (row != known.end()) {
        draw = row->second;
      } else if (candidate.cancelled) {
        draw.期号 = issue;
      } else {
        const QString note =
            QStringLiteral("平台已完成本期结算，正在补查对应开奖号；补齐前不会推进下一期倍投。");
        const QString remark = detail::append_note(candidate.record->remark, note);
        if (remark != candidate.record->remark) {
          candidate.record->remark = remark;
          Q_EMIT record_updated(*candidate.record, note);
        }
        continue;
      }
      SchemeRuntimeState* state = state_of(candidate.scheme_id);
      if (state == nullptr || !state->is_active) continue;
      const std::size_t before = pending_records(candidate.scheme_id, issue).size();
      check_draw_for_scheme(candidate.scheme_id, {draw}, latest_issue);
      const std::size_t after = pending_records(candidate.scheme_id, issue).size();
      if (after < before) {
        resolved_this_pass += static_cast<int>(before - after);
        resolved_schemes.insert(candidate.scheme_id);
        m_stale_draw_retry.erase({candidate.scheme_id, issue});
      }
    }
    resolved += resolved_this_pass;
    if (resolved_this_pass == 0) break;
  }
  std::vector<std::pair<QString, QString>> tasks;
  for (const QString& id : resolved_schemes) {
    SchemeRuntimeState* state = state_of(id);
    if (!cached_scheme(id) || state == nullptr || !state->is_active ||
        state->pending_number_refresh || m_queue.has_scheduled(id)) {
      continue;
    }
    const QString base = !latest_issue.isEmpty()             ? latest_issue
                         : !state->last_draw_issue.isEmpty() ? state->last_draw_issue
                                                             : state->last_bet_issue;
    const QString next = next_issue_after(base);
    if (!next.isEmpty() && next != state->last_bet_issue && !pending_blocks_new_issue(id)) {
      tasks.emplace_back(id, next);
    }
  }
  m_queue.queue(tasks);
  if (resolved > 0) {
    schedule_records_save();
    detail::logger()->info("智能投注已自动恢复旧期真实结算：方案数={} 记录数={}",
                           resolved_schemes.size(), resolved);
  }
  return resolved;
}

// ---- record files ------------------------------------------------------------

void BettingEngine::schedule_records_save(int delay_ms) { m_persistence->schedule_save(delay_ms); }

bool BettingEngine::save_records() {
  betting_engine_persistence::RunView run;
  run.running = m_running;
  run.lottery_code = m_lottery;
  run.is_simulate = m_is_simulate;
  run.state_order = &m_state_order;
  run.states = &m_states;
  run.schemes = &m_scheme_cache;
  return m_persistence->save(m_records, run);
}

std::vector<BettingEngine::BetRecord> BettingEngine::load_records(const QString& file_path) const {
  return betting_record_persistence::load_records(file_path, m_persistence->record_dir());
}

QString BettingEngine::record_dir() const { return m_persistence->record_dir(); }

int BettingEngine::restore_latest_records_into_current_session() {
  load_latest_records_into_memory(true);
  return static_cast<int>(m_records.size());
}

bool BettingEngine::load_latest_records_into_memory(bool on_request) {
  std::optional<betting_engine_persistence::SessionRecords> latest =
      m_persistence->read_latest_for_session();
  if (!latest || (!on_request && !latest->file_had_records)) return false;
  if (latest->dropped_pending > 0) {
    // A bet of an ended session is never live again; the platform ledger keeps its audit trail.
    detail::logger()->warn("智能投注启动时已忽略上一会话未结记录：记录数={}；仅保留平台审计历史",
                           latest->dropped_pending);
  }
  replace_loaded_records(std::move(latest->kept));
  update_metrics();
  m_persistence->note_loaded(m_records, latest->file_had_records);
  if (on_request) m_persistence->clear_archive_mark();
  if (latest->dropped_pending > 0) save_records();
  if (!on_request) {
    detail::logger()->info("智能投注已恢复投注记录：{} 条，来源={}", m_records.size(),
                           latest->source);
  }
  return true;
}

void BettingEngine::replace_loaded_records(std::vector<RecordPtr> records) {
  m_records = std::move(records);
  rebuild_record_indexes_from_records();
}

void BettingEngine::rebuild_record_indexes_from_records() {
  m_record_keys.clear();
  m_records_by_issue.clear();
  m_pending.clear();
  m_judged_profit_total = Decimal(0);
  m_metrics_index.reset_record_index();
  m_metrics_index.reset_session_streaks();
  for (const RecordPtr& record : m_records) {
    index_record(record);
    if (record->draw_status == detail::kHit || record->draw_status == detail::kMiss) {
      m_judged_profit_total += record->profit_loss;
    }
    SchemeRuntimeState streaks;
    streaks.consecutive_hit =
        record->max_consecutive_hit > 0 ? record->max_consecutive_hit : record->consecutive_hit;
    streaks.consecutive_miss =
        record->max_consecutive_miss > 0 ? record->max_consecutive_miss : record->consecutive_miss;
    m_metrics_index.record_session_streak(streaks);
  }
}

std::set<QString> BettingEngine::restore_runtime_checkpoint() {
  const std::set<QString> restored =
      m_persistence->restore_checkpoint(m_states, m_scheme_cache, m_lottery, m_is_simulate);
  if (restored.empty()) return restored;
  detail::logger()->info("智能投注已从运行状态恢复方案：{} 个", restored.size());
  if (m_records.empty()) load_latest_records_into_memory(true);
  return restored;
}

// ---- offline replay ------------------------------------------------------------

bool BettingEngine::begin_replay(const std::vector<SchemePtr>& schemes, const QString& lottery_code,
                                 DrawProvider visible_draws) {
  if (m_running) return false;
  m_replay = true;
  m_replay_skipped_bets = 0;
  m_is_simulate = true;
  m_lottery = lottery_code.trimmed();
  m_get_latest_draw = std::move(visible_draws);
  m_get_current_bet_issue = {};
  m_bet_delay_seconds = 0;
  ++m_generation;
  m_states.clear();
  m_state_order.clear();
  m_scheme_cache.clear();
  m_startup_snapshots.clear();
  m_judged_issues.clear();
  m_returns.forget_issues();
  for (const SchemePtr& scheme : schemes) {
    if (!scheme) continue;
    const QString id = scheme->scheme_id.trimmed();
    if (m_states.count(id) == 0) m_state_order.push_back(id);
    m_states[id] = init_scheme_state(*scheme);
    m_scheme_cache[id] = scheme;
  }
  m_running = true;
  m_metrics.status = detail::EngineStatus::复盘验证;
  for (const QString& id : m_state_order) {
    SchemeRuntimeState* state = state_of(id);
    if (state != nullptr && state->is_active) regenerate_for_replay(*cached_scheme(id), *state);
  }
  return true;
}

bool BettingEngine::regenerate_for_replay(BettingScheme& scheme, SchemeRuntimeState& state) {
  const QString numbers = regenerate_now(scheme, state, true).trimmed();
  if (numbers.isEmpty() && detail::is_plan_scheme(scheme)) {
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
  apply_cycle_numbers(scheme, state, labels, execution, count);
  return true;
}

int BettingEngine::place_replay_bets(const QString& issue_number) {
  if (!m_replay || issue_number.trimmed().isEmpty()) return 0;
  int placed = 0;
  for (const QString& id : m_state_order) {
    SchemePtr scheme = cached_scheme(id);
    SchemeRuntimeState* state = state_of(id);
    if (!scheme || state == nullptr || !state->is_active) continue;
    if (state->pending_number_refresh && !regenerate_for_replay(*scheme, *state)) {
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
  const std::vector<QString> order = m_state_order;
  for (const QString& id : order) {
    const SchemeRuntimeState* state = state_of(id);
    if (state != nullptr && state->is_active) check_draw_for_scheme(id, {row}, issue);
  }
}

void BettingEngine::end_replay() {
  if (!m_replay) return;
  m_running = false;
  m_replay = false;
  update_metrics(true);
}
