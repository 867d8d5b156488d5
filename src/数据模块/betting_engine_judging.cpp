/*
 * Turns draws into judged bet records and moves a scheme's strategy on from the result.
 * judge_scheme first collects settlements and hit judgements for the records of an issue, and
 * changes the scheme's totals, streaks and multiplier once none of them has to wait; the cycle
 * object then starts a new round or cycle where needed. Judged issues gather in
 * m_issues_to_evaluate until apply_return_strategies runs the return rules on them, so that call
 * has to follow the judging. recover_stale_real_pending drives the same path for real orders whose
 * draws have left the recent rows.
 */
#include "数据模块/betting_engine_judging.h"

#include "common/时钟工具.h"
#include "数据模块/betting_cycle_bounds.h"
#include "数据模块/betting_engine_cycles.h"
#include "数据模块/betting_engine_record_book.h"
#include "数据模块/betting_engine_support.h"
#include "数据模块/betting_hit_judge.h"
#include "数据模块/betting_issue_numbering.h"
#include "数据模块/betting_multiplier_advance.h"
#include "数据模块/betting_return_rules.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_strategy_preparation.h"
#include "数据模块/计划玩法模板.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace betting_engine_judging_file {

using betting_engine_records::DrawStatus;
using betting_scheme::BettingScheme;
using betting_strategy_dispatcher::BettingMethod;

// The word a judged record's progress note uses for its result.
QString result_word(DrawStatus result) {
  return result == DrawStatus::中 ? QStringLiteral("命中") : QStringLiteral("未中");
}

Decimal actual_single_bonus(const BettingScheme& scheme) {
  return betting_strategy_preparation::single_bonus(scheme);
}

// Settles by the scheme's own formula for the given multiplier; the stake stored in a record plays
// no part.
std::pair<Decimal, Decimal> formula_settlement(const BettingScheme& scheme, std::int64_t multiplier,
                                               bool hit) {
  const auto settlement = betting_strategy_preparation::formula_settlement(scheme, multiplier, hit);
  return {settlement.payout, settlement.profit};
}

// Has to be called after the strategy has moved on and any reset is done, as round and multiplier
// are read from the state. A miss that leaves round 3 and multiplier 4 gives 未中后进入第3轮，4倍. With a
// burst pending no restart has happened yet, so that text names no round.
QString progress_note(const BettingScheme& scheme,
                      const betting_engine_records::SchemeRuntimeState& state, DrawStatus judged,
                      bool finished, bool refreshed, bool burst_pending) {
  const QString result = result_word(judged);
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
         (judged == DrawStatus::中 ? QStringLiteral("继续") : QStringLiteral("进入")) +
         QStringLiteral("第%1轮，%2倍").arg(round).arg(multiple) +
         (refreshed ? QStringLiteral("，已换号但未清倍投档位") : QString());
}

// Two profits are booked apart: record_profit goes to the cumulative total, strategy_profit to the
// cycle figures. A miss after two hits takes consecutive_hit from 2 to 0 and consecutive_miss from
// 0 to 1, while max_consecutive_hit stays at 2 or more.
void count_result(const BettingScheme& scheme, betting_engine_records::SchemeRuntimeState& state,
                  bool hit, const Decimal& record_profit, const Decimal& strategy_profit) {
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
  // These counters serve two betting methods and are kept apart from the cycle counts above
  // because a new round clears them, while the cycle counts last until a new cycle.
  const auto method = betting_strategy_dispatcher::method_from_text(scheme.betting_method);
  if (method == BettingMethod::命中率倍投) {
    if (hit) state.hit_rate_hit_count += 1;
    state.hit_rate_completed += 1;
    state.hit_rate_cycle_profit += strategy_profit;
  } else if (method == BettingMethod::中挂倍投) {
    if (hit) {
      state.middle_hit_count += 1;
    } else {
      state.middle_miss_count += 1;
    }
    state.middle_completed += 1;
  }
}

betting_cycle_bounds::RoundPosition round_position(
    const BettingScheme& scheme, const betting_engine_records::SchemeRuntimeState& state) {
  betting_cycle_bounds::RoundPosition position;
  position.betting_method = scheme.betting_method;
  // A boundary reason already stored in the state wins over one worked out anew.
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

}  // namespace betting_engine_judging_file

namespace betting_engine_judging {

namespace file = betting_engine_judging_file;
namespace support = betting_engine_support;
using betting_scheme::BettingScheme;

EngineDrawJudge::EngineDrawJudge(betting_engine_record_book::EngineRecordBook& book,
                                 betting_engine_cycles::EngineCycles& cycles,
                                 betting_return_rules::ReturnStrategyRules& returns, Hooks hooks)
    : m_book(book), m_cycles(cycles), m_returns(returns), m_hooks(std::move(hooks)) {}

void EngineDrawJudge::set_settlement_provider(SettlementProvider provider) {
  m_settlement_provider = std::move(provider);
}

void EngineDrawJudge::set_conflict_handler(ConflictHandler handler) {
  m_conflict_handler = std::move(handler);
}

void EngineDrawJudge::set_resolved_handler(ResolvedHandler handler) {
  m_resolved_handler = std::move(handler);
}

// A throwing provider becomes a failed settlement, so callers deal with one kind of answer.
// Simulated records do not reach the provider, and what it returns is normalised against the
// record's stake.
betting_real_settlement::RealSettlement EngineDrawJudge::settlement_for(const BetRecord& record) {
  if (!support::is_real(record)) return betting_real_settlement::simulation_settlement();
  if (!m_settlement_provider) return betting_real_settlement::no_provider_settlement();
  try {
    return betting_real_settlement::normalize_settlement(m_settlement_provider(record),
                                                         record.bet_amount);
  } catch (...) {
    support::logger()->warn("智能投注读取平台实际结算失败：scheme={} issue={} error_type={}",
                            record.scheme_id, record.issue_number,
                            support::failure_type(std::current_exception()));
    return betting_real_settlement::failed_settlement();
  }
}

// Stops without settling: the record keeps its status, is not taken out of the pending index and
// adds nothing to the totals. An exception from the conflict handler is logged and swallowed,
// because the pause below has to follow regardless.
void EngineDrawJudge::handle_settlement_conflict(const RecordPtr& record, const QString& reason,
                                                 const QString& draw_number) {
  record->draw_number = draw_number;
  record->remark = support::append_note(record->remark, reason);
  m_hooks.schedule_save();
  m_hooks.updated(*record, reason);
  if (m_conflict_handler) {
    try {
      m_conflict_handler(*record, reason);
    } catch (...) {
      support::logger()->warn("真实结算冲突写入人工复核失败：scheme={} issue={} error_type={}",
                              record->scheme_id, record->issue_number,
                              support::failure_type(std::current_exception()));
    }
  }
  if (SchemeRuntimeState* state = m_hooks.state(record->scheme_id)) {
    m_hooks.pause_scheme(record->scheme_id, *state, reason);
  }
}

// Finds the numbers a record is judged on, those frozen at bet time first. An empty return for a
// real record makes judge_scheme stop the scheme for manual review.
QString EngineDrawJudge::decision_labels(const BetRecord& record, const BettingScheme& scheme,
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
  // For this kind of template bet_content can itself be read as labels, so it serves even a real
  // order. The set parsed from it must not be empty, or the search goes on.
  if (found && found->候选种类() == 计划候选类型::定位胆 &&
      !betting_hit_judge::position_fixed_label_set(record.bet_content).empty()) {
    return record.bet_content.trimmed();
  }
  // A real bet is never judged on numbers it may not have been placed with.
  if (support::is_real(record)) return {};
  if (!state.current_numbers.trimmed().isEmpty()) return state.current_numbers.trimmed();
  if (!scheme.recommended_numbers.trimmed().isEmpty()) return scheme.recommended_numbers.trimmed();
  return record.bet_content.trimmed();
}

// Takes the rows in the order given and handles an issue in two stages: settlements and hits are
// gathered in prepared, then booked. Leaving during the first stage, for a wait or a conflict,
// keeps the multiplier where it was.
void EngineDrawJudge::judge_scheme(const QString& scheme_id, const DrawRows& rows,
                                   const QString& latest_issue) {
  SchemePtr scheme = m_hooks.scheme(scheme_id);
  SchemeRuntimeState* state = m_hooks.state(scheme_id);
  if (state == nullptr) return;
  if (!scheme) {
    state->is_active = false;
    state->pause_reason = QStringLiteral("方案不存在");
    return;
  }
  std::vector<RecordPtr> all_pending = m_book.pending(scheme_id);
  if (all_pending.empty()) return;
  QString earliest_real;
  // With real orders pending, a call handles the earliest of their issues and passes over the
  // others: with 101 and 102 open, a row for 102 waits for a later call, so the multiplier moves
  // on in issue order. Issues are compared as text, which needs numbers of equal width.
  for (const RecordPtr& record : all_pending) {
    if (support::is_real(*record) && record->bet_amount > Decimal(0) && record->multiplier > 0 &&
        !record->issue_number.trimmed().isEmpty()) {
      const QString issue = record->issue_number.trimmed();
      if (earliest_real.isEmpty() || issue < earliest_real) earliest_real = issue;
    }
  }
  for (const 桌面开奖记录行& row : rows) {
    const QString issue = row.期号.trimmed();
    const QString draw = row.开奖号码.trimmed();
    if (!earliest_real.isEmpty() && earliest_real != issue) continue;
    if (m_book.is_judged(scheme_id, issue)) continue;
    // An issue at or before the last booked draw is passed over, so an older row cannot move the
    // strategy on out of order.
    if (!state->last_bet_issue.isEmpty() && !state->last_draw_issue.isEmpty() &&
        issue <= state->last_draw_issue) {
      continue;
    }
    std::vector<RecordPtr> records = m_book.pending(scheme_id, issue);
    if (records.empty()) continue;

    // What the first stage finds out about a record. platform_settled decides in the second stage
    // whether the money comes from the platform or from the local formula.
    struct Prepared {
      RecordPtr record;
      betting_real_settlement::RealSettlement settlement;
      bool platform_settled = false;
      betting_hit_judge::HitJudgement judgement;
    };
    std::vector<Prepared> prepared;
    bool waiting = false;
    for (const RecordPtr& record : records) {
      const bool real = support::is_real(*record);
      if (!real || record->bet_amount <= Decimal(0) || record->multiplier <= 0) {
        prepared.push_back({record, betting_real_settlement::simulation_settlement(), false, {}});
        continue;
      }
      betting_real_settlement::RealSettlement settlement = settlement_for(*record);
      // A cancelled order is closed on the spot, even if another record of the issue has to wait.
      // It counts in no streak and moves no multiplier.
      if (settlement.status == betting_real_settlement::SettlementStatus::Cancelled) {
        record->draw_number = draw;
        record->draw_status = betting_engine_records::DrawStatus::已撤单;
        record->profit_loss = Decimal(0);
        record->remark = QStringLiteral("平台已确认撤单，本期不计中挂且不推进倍投。");
        m_book.unindex_pending(record);
        m_hooks.updated(*record, record->remark);
        continue;
      }
      // One unready order holds back the whole issue, since booking its companions now would move
      // the shared state on a partial result. The record stays pending and a later call asks
      // again.
      if (!settlement.ready) {
        record->remark = settlement.message.isEmpty() ? betting_real_settlement::WAITING_MESSAGE
                                                      : settlement.message;
        m_hooks.updated(*record, record->remark);
        waiting = true;
        break;
      }
      prepared.push_back({record,
                          settlement,
                          settlement.status == betting_real_settlement::SettlementStatus::Settled,
                          {}});
    }
    // A stop from a nested event loop of a provider: nothing more is judged.
    if (!m_hooks.running()) return;
    if (waiting) continue;
    // Cancellations left nothing to judge. The issue is still marked as judged and becomes the
    // last draw, so it is not taken up again, while streaks and round stay as they are.
    if (prepared.empty()) {
      m_book.mark_judged(scheme_id, issue);
      state->last_draw_issue = issue;
      continue;
    }
    for (Prepared& item : prepared) {
      BetRecord& record = *item.record;
      const QString labels = decision_labels(record, *scheme, *state);
      if (labels.isEmpty() && support::is_real(record)) {
        handle_settlement_conflict(
            item.record, QStringLiteral("真实订单缺少下单时的号码快照，已停止倍投并等待人工复核。"),
            draw);
        return;
      }
      // What was frozen in the record at bet time goes before the present scheme and state, which
      // may have changed since. These fill in where the record holds no such value.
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
        m_hooks.pause_scheme(scheme_id, *state,
                             QStringLiteral("找不到玩法模板 ") + context.template_id);
        return;
      }
      // The platform's figures and the local judgement have to agree before money is booked. A
      // reason means they differ: the record goes to manual review, and the return leaves the
      // other prepared records of the issue unbooked as well.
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
            support::logger()->warn("真实结算复核解除写账失败：scheme={} issue={} error_type={}",
                                    record.scheme_id, record.issue_number,
                                    support::failure_type(std::current_exception()));
          }
        }
        item.judgement.hit_text =
            (item.judgement.is_hit ? QStringLiteral("号码与平台返奖双重确认命中（")
                                   : QStringLiteral("号码与平台返奖双重确认未中（")) +
            item.judgement.hit_text + QStringLiteral("）");
      }
    }

    // The handlers called above may have led to a stop, and from here on totals and strategy
    // change.
    if (!m_hooks.running()) return;
    bool any_hit = false;
    bool burst_scheduled = false;
    QString boundary_after_judging;
    // Counts from the newest known issue rather than the judged one: when 100 is judged late and
    // 103 is the latest, new numbers are aimed at the issue after 103.
    const QString next_issue =
        m_hooks.next_issue_after(latest_issue.isEmpty() ? issue : latest_issue);
    for (Prepared& item : prepared) {
      BetRecord& record = *item.record;
      if (item.platform_settled) record.bet_amount = item.settlement.bet_amount;
      // Taken out now because the remark is written anew below; it is appended again near the end.
      const QString correction_note =
          betting_issue_numbering::extract_issue_correction_note(record.remark);
      record.draw_number = draw;
      m_book.unindex_pending(item.record);
      m_book.mark_judged(scheme_id, issue);
      state->last_draw_issue = issue;
      const bool hit = item.judgement.is_hit;
      any_hit = any_hit || hit;
      record.draw_status = hit ? support::kHit : support::kMiss;
      Decimal strategy_payout;
      Decimal strategy_profit;
      if (hit) {
        // The local prize is single bonus times multiplier times units, at three decimals: a bonus
        // of 9.7 with multiplier 2 and 1 unit gives 19.400, and a stake of 4 leaves a profit of
        // 15.4. Fewer than one unit counts as one.
        const int units = std::max(1, item.judgement.payout_units);
        const Decimal prize =
            item.platform_settled
                ? item.settlement.payout
                : (file::actual_single_bonus(*scheme) * Decimal(record.multiplier) * Decimal(units))
                      .quantize(Decimal::parse("0.001"));
        record.profit_loss =
            item.platform_settled ? item.settlement.profit : prize - record.bet_amount;
        strategy_payout = prize;
        strategy_profit = record.profit_loss;
        // With a local settlement the strategy is fed from the scheme's formula, so its profit may
        // differ from the record's, which uses the actual stake. With a platform settlement the
        // two are the same.
        if (!item.platform_settled) {
          std::tie(strategy_payout, strategy_profit) =
              file::formula_settlement(*scheme, record.multiplier, true);
        }
      } else {
        record.profit_loss = item.platform_settled ? item.settlement.profit : -record.bet_amount;
        strategy_profit = item.platform_settled
                              ? record.profit_loss
                              : file::formula_settlement(*scheme, record.multiplier, false).second;
      }
      // Counting comes before the copies below and before the strategy step, as both read the
      // state with this result included. Done later, the record would show the streaks as of the
      // previous bet.
      file::count_result(*scheme, *state, hit, record.profit_loss, strategy_profit);
      m_book.add_judged_profit(record.profit_loss);
      record.scheme_profit_loss = state->cumulative_profit;
      record.consecutive_miss = state->consecutive_miss;
      record.consecutive_hit = state->consecutive_hit;
      const betting_multiplier_advance::StrategyStep step =
          hit ? betting_multiplier_advance::advance_strategy_on_hit(*scheme, *state,
                                                                    strategy_payout)
              : betting_multiplier_advance::advance_strategy_on_miss(*scheme, *state);
      const bool finished = step.round_over;
      if (!step.boundary_reason.isEmpty()) boundary_after_judging = step.boundary_reason;
      // Asked before a new cycle can clear the streaks and counts that the answer rests on.
      const bool refresh = betting_cycle_numbers::should_refresh_numbers_after_result(
          *scheme,
          {state->consecutive_miss, state->consecutive_hit, state->cycle_miss_count,
           state->cycle_hit_count},
          hit);
      const auto status =
          hit ? betting_engine_records::DrawStatus::中 : betting_engine_records::DrawStatus::挂;
      bool burst = false;
      // A finished round ends in one of three ways. A miss that calls for new numbers while the
      // burst rule is on is left standing for the return rules; otherwise a refresh starts a new
      // cycle, and without a refresh the round starts over on the same numbers.
      if (finished) {
        record.remark = hit ? QStringLiteral("命中，本轮结束") : QStringLiteral("未中，本轮追完");
        if (refresh && !hit && m_returns.is_enabled(betting_return_rules::BURST)) {
          m_returns.schedule_burst(issue, QStringLiteral("方案「") + scheme->scheme_name +
                                              QStringLiteral("」本轮追完仍未命中，触发爆底回头"));
          burst = burst_scheduled = true;
        } else if (refresh) {
          m_cycles.start_new_cycle(*scheme, *state, true, next_issue);
        } else {
          m_cycles.reset_round(*scheme, *state);
        }
      } else {
        record.remark = (hit ? QStringLiteral("命中，继续第") : QStringLiteral("未中，进入第")) +
                        QString::number(state->current_round) + QStringLiteral("轮");
        // The round is still open, so new numbers are fetched without touching its round or
        // multiplier.
        if (refresh) m_cycles.refresh_numbers(*scheme, *state, next_issue);
      }
      if (!item.judgement.hit_text.isEmpty()) {
        record.remark += QStringLiteral("（") + item.judgement.hit_text + QStringLiteral("）");
      }
      record.max_consecutive_miss = state->max_consecutive_miss;
      record.max_consecutive_hit = state->max_consecutive_hit;
      record.remark = support::append_note(
          record.remark, support::multiplier_note(record.strategy_multiplier, record.multiplier,
                                                  scheme->betting_method, record.round_number,
                                                  record.multiplier_adjustment));
      record.remark = support::append_note(
          record.remark, file::progress_note(*scheme, *state, status, finished, refresh, burst));
      record.remark = support::append_note(record.remark, correction_note);
      if (item.platform_settled) {
        record.remark = support::append_note(
            record.remark, QStringLiteral("平台实际结算：投注 ") + record.bet_amount.to_qstring() +
                               QStringLiteral("，返奖 ") + item.settlement.payout.to_qstring() +
                               QStringLiteral("，盈亏 ") + item.settlement.profit.to_qstring());
      }
      m_hooks.schedule_save();
      m_hooks.judged(*item.record);
    }
    // A boundary reported by the strategy restarts an active scheme synchronously and without a
    // target issue. The risk check is left out then, and also when a burst is scheduled, as that
    // round waits for the return rules.
    if (!boundary_after_judging.isEmpty() && state->is_active) {
      m_cycles.restart(*scheme, *state, boundary_after_judging, false, QString());
    } else if (!burst_scheduled) {
      check_risk_control(scheme_id);
    }
    // The first scheme that judges an issue sets its base, and try_emplace ignores later ones.
    // Without a latest issue the judged issue is its own base.
    m_issues_to_evaluate.try_emplace(issue, latest_issue.isEmpty() ? issue : latest_issue);
    // After a hit the remaining rows are left for a later call.
    if (any_hit) break;
    // Looked up anew because the restart and the hooks called above may have removed the state.
    state = m_hooks.state(scheme_id);
    if (state == nullptr) return;
  }
}

// Joins the position held in the state with what the book and the hooks know. The unreachable test
// goes in as a function, so it runs when the rules ask for it; it refers to scheme and state and
// must not be kept beyond this call.
QString EngineDrawJudge::cycle_boundary_reason(
    const BettingScheme& scheme, const SchemeRuntimeState& state,
    const std::optional<Decimal>& next_bet_amount) const {
  betting_cycle_bounds::RoundPosition position = file::round_position(scheme, state);
  position.unsettled_real_exposure = m_book.unsettled_real_exposure(scheme.scheme_id);
  position.mathematically_unreachable = [this, &scheme, &state] {
    return betting_multiplier_advance::is_mathematically_unreachable(
        scheme, state,
        [this](std::int64_t strategy) { return m_hooks.execution_multiplier(strategy); });
  };
  return betting_cycle_bounds::cycle_boundary_reason(scheme, position, next_bet_amount);
}

// Looks for a limit reached between bets, hence no next stake. An inactive scheme is left alone,
// so that a pause made during judging is not followed by a restart.
void EngineDrawJudge::check_risk_control(const QString& scheme_id) {
  SchemePtr scheme = m_hooks.scheme(scheme_id);
  SchemeRuntimeState* state = m_hooks.state(scheme_id);
  if (!scheme || state == nullptr || !state->is_active) return;
  const QString reason = cycle_boundary_reason(*scheme, *state, std::nullopt);
  if (!reason.isEmpty()) m_cycles.restart(*scheme, *state, reason, false, QString());
}

// The member is emptied before the first evaluation, so an issue added meanwhile is kept for the
// next call and does not disturb the loop. If the run stops midway, the issues left in the local
// map are not evaluated.
void EngineDrawJudge::apply_return_strategies() {
  const std::map<QString, QString> issues = std::exchange(m_issues_to_evaluate, {});
  for (const auto& [issue, next_issue_base] : issues) {
    if (!m_hooks.running()) return;
    apply_return_strategies_for_issue(issue, next_issue_base);
  }
}

// Gathers an issue's hits and misses over the schemes, asks the return rules and carries out their
// verdict. Cancelled and open records are not in the list, but the rules are told whether the
// issue still has pending ones.
void EngineDrawJudge::apply_return_strategies_for_issue(const QString& issue,
                                                        const QString& next_issue_base) {
  std::vector<betting_return_rules::JudgedRecord> judged;
  std::vector<RecordPtr> issue_records;
  std::set<QString> schemes_at_issue;
  for (const RecordPtr& record : m_book.at_issue(issue)) {
    if (record->draw_status == support::kHit || record->draw_status == support::kMiss) {
      judged.push_back(
          {record->scheme_id, record->draw_status == support::kHit, record->profit_loss});
      issue_records.push_back(record);
      schemes_at_issue.insert(record->scheme_id);
    }
  }
  const Decimal& overall = m_book.judged_profit_total();
  std::vector<betting_return_rules::SchemeAtIssue> schemes;
  for (const QString& id : schemes_at_issue) {
    const SchemeRuntimeState* state = m_hooks.state(id);
    if (state == nullptr) continue;
    const SchemePtr scheme = m_hooks.scheme(id);
    schemes.push_back({id, scheme ? scheme->scheme_name : QString(), state->cumulative_profit});
  }
  const bool pending = m_book.has_pending_issue(issue);
  const auto evaluation =
      m_returns.evaluate_issue(issue, pending, judged, overall, schemes, !m_hooks.simulate());
  if (!evaluation) return;
  const QString next_issue =
      m_hooks.next_issue_after(next_issue_base.isEmpty() ? issue : next_issue_base);
  // The note changes records already handed out as judged: they go out
  // again as updated records (with the note as the message), never as a
  // second judgement.
  std::vector<std::pair<RecordPtr, QString>> noted;
  // Adds the reason to the issue's records, or to those of one scheme if an id is given. A record
  // whose remark stays the same is left out and causes no update.
  auto note_records = [&](const QString& reason, const QString& only_scheme) {
    const QString note = QStringLiteral("回头重算：") + reason;
    for (const RecordPtr& record : issue_records) {
      if (!only_scheme.isEmpty() && record->scheme_id != only_scheme) continue;
      const QString remark = support::append_note(record->remark, note);
      if (remark == record->remark) continue;
      record->remark = remark;
      noted.emplace_back(record, note);
    }
  };
  if (!evaluation->all_schemes_reason.isEmpty()) {
    note_records(evaluation->all_schemes_reason, {});
    // A verdict for all schemes takes in inactive ones too. It calls start_new_cycle directly and
    // so has to report the reset itself; the branch below skips inactive schemes and uses restart,
    // which does the reporting.
    for (const QString& id : m_hooks.scheme_order()) {
      SchemePtr scheme = m_hooks.scheme(id);
      SchemeRuntimeState* state = m_hooks.state(id);
      if (!scheme || state == nullptr) continue;
      m_cycles.start_new_cycle(*scheme, *state, true, next_issue);
      m_hooks.cycle_reset(id, evaluation->all_schemes_reason);
    }
  } else {
    for (const auto& [id, reason] : evaluation->scheme_actions) {
      SchemePtr scheme = m_hooks.scheme(id);
      SchemeRuntimeState* state = m_hooks.state(id);
      if (!scheme || state == nullptr || !state->is_active) continue;
      note_records(reason, id);
      m_cycles.restart(*scheme, *state, reason, true, next_issue);
    }
  }
  m_hooks.return_runtime_changed();
  if (!evaluation->all_schemes_reason.isEmpty() || !evaluation->scheme_actions.empty())
    m_hooks.schedule_save();
  for (const auto& [record, note] : noted) m_hooks.updated(*record, note);
}

// Fills in the draw number of a real record that had left the run without one. Neither hit nor
// profit is worked out here. False means that nothing was changed, be it for lack of a provider, a
// fitting record or a row, or because the read failed.
bool EngineDrawJudge::note_detached_record_draw(const QString& record_id) {
  const DrawProvider draws = m_hooks.draws();
  if (!draws) return false;
  const auto& records = m_book.records();
  const auto found = std::find_if(records.begin(), records.end(), [&](const RecordPtr& record) {
    return record && record->record_id == record_id;
  });
  if (found == records.end()) return false;
  const RecordPtr& record = *found;
  const QString issue = record->issue_number.trimmed();
  if (record->draw_status != betting_engine_records::DrawStatus::已退出 ||
      !record->is_real_mode() || !record->draw_number.isEmpty() || issue.isEmpty()) {
    return false;
  }
  // As far back as the stale recovery reads for an order the platform settled late.
  const int limit =
      betting_real_settlement::stale_recovery_draw_limit({{record->bet_time, 0}}, 时钟::本地时间());
  const QString lottery =
      record->lottery_code.trimmed().isEmpty() ? m_hooks.lottery() : record->lottery_code.trimmed();
  DrawRows rows;
  try {
    rows = draws(lottery, limit);
  } catch (...) {
    support::logger()->warn("智能投注补查停止后结算记录的开奖号失败：issue={} error_type={}", issue,
                            support::failure_type(std::current_exception()));
    return false;
  }
  for (const 桌面开奖记录行& row : rows) {
    if (row.期号.trimmed() != issue || row.开奖号码.trimmed().isEmpty()) continue;
    record->draw_number = row.开奖号码.trimmed();
    m_hooks.schedule_save();
    m_hooks.updated(*record, QStringLiteral("平台在停止后结算了本记录，已补上本期开奖号码。"));
    return true;
  }
  return false;
}

// Settles real orders whose issues are no longer among the recent rows and returns how many
// records left the pending index. force lifts the time limits and takes recent issues too, but the
// conditions tested first still apply.
int EngineDrawJudge::recover_stale_real_pending(const QString& latest_issue,
                                                const DrawRows& recent_rows, bool force) {
  if (!m_hooks.running() || m_hooks.simulate() || !m_settlement_provider || !m_hooks.draws())
    return 0;
  const double now = 时钟::单调秒();
  // A negative time stands for no recovery so far, so the first call is not held back.
  if (!force && m_last_stale_recovery >= 0 &&
      now - m_last_stale_recovery < STALE_REAL_RECOVERY_INTERVAL_SECONDS) {
    return 0;
  }
  m_last_stale_recovery = now;
  // known maps an issue to its draw and grows with later fetches. recent stays as given and marks
  // the issues left to ordinary judging.
  std::map<QString, 桌面开奖记录行> known;
  std::set<QString> recent;
  for (const 桌面开奖记录行& row : recent_rows) {
    known[row.期号.trimmed()] = row;
    recent.insert(row.期号.trimmed());
  }
  const std::size_t total_pending = m_book.pending_count();
  int resolved = 0;
  std::set<QString> resolved_schemes;
  // A pass takes the earliest real order of a scheme, so three open issues of one scheme need
  // three passes. The number of pending records bounds the loop, and a pass that resolves nothing
  // ends it early.
  for (std::size_t pass = 0; pass < std::max<std::size_t>(1, total_pending); ++pass) {
    struct Candidate {
      QString scheme_id;
      RecordPtr record;
      bool cancelled = false;
    };
    std::vector<Candidate> candidates;
    std::vector<RecordPtr> marked;
    for (const QString& id : m_hooks.scheme_order()) {
      SchemeRuntimeState* state = m_hooks.state(id);
      if (state == nullptr || !state->is_active) continue;
      RecordPtr earliest;
      for (const RecordPtr& record : m_book.pending(id)) {
        if (!support::is_real(*record) || record->bet_amount <= Decimal(0) ||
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
      // A cancelled order can be closed without its draw number, so no fetch is marked for it.
      if (settlement.status == betting_real_settlement::SettlementStatus::Cancelled) {
        candidates.push_back({id, earliest, true});
        continue;
      }
      if (!settlement.ready) continue;
      candidates.push_back({id, earliest, false});
      // The time of the last fetch is kept per scheme and issue. Until the retry interval has
      // passed the order stays a candidate but causes no further fetch, unless forced.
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
        const SchemePtr scheme = m_hooks.scheme(record->scheme_id);
        ages.push_back({record->bet_time, scheme ? scheme->draw_frequency_seconds : 0});
      }
      // One fetch serves the marked records together, with a limit worked out from their ages. If
      // it fails, candidates whose draw is already known are still judged below.
      const int limit = betting_real_settlement::stale_recovery_draw_limit(ages, 时钟::本地时间());
      try {
        for (const 桌面开奖记录行& row : m_hooks.draws()(m_hooks.lottery(), limit))
          known[row.期号.trimmed()] = row;
      } catch (...) {
        support::logger()->warn("智能投注补查旧期开奖记录失败：记录数={} error_type={}",
                                marked.size(), support::failure_type(std::current_exception()));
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
        // A row with the issue alone will do, as judge_scheme closes a cancelled order without
        // judging its numbers.
        draw.期号 = issue;
      } else {
        const QString note =
            QStringLiteral("平台已完成本期结算，正在补查对应开奖号；补齐前不会推进下一期倍投。");
        const QString remark = support::append_note(candidate.record->remark, note);
        if (remark != candidate.record->remark) {
          candidate.record->remark = remark;
          m_hooks.updated(*candidate.record, note);
        }
        continue;
      }
      // Read again for this candidate, because judging an earlier one may have paused or removed
      // the scheme.
      SchemeRuntimeState* state = m_hooks.state(candidate.scheme_id);
      if (state == nullptr || !state->is_active) continue;
      // judge_scheme returns nothing, so success is read from the pending index: 2 records before
      // and 0 after count as 2 resolved. A wait or conflict that closes no record counts as 0.
      const std::size_t before = m_book.pending(candidate.scheme_id, issue).size();
      judge_scheme(candidate.scheme_id, {draw}, latest_issue);
      const std::size_t after = m_book.pending(candidate.scheme_id, issue).size();
      if (after < before) {
        resolved_this_pass += static_cast<int>(before - after);
        resolved_schemes.insert(candidate.scheme_id);
        m_stale_draw_retry.erase({candidate.scheme_id, issue});
      }
    }
    resolved += resolved_this_pass;
    if (resolved_this_pass == 0) break;
  }
  // Comes before the next bets are chosen, because the return rules may start new cycles and so
  // set the pending mark tested below.
  apply_return_strategies();
  std::vector<std::pair<QString, QString>> tasks;
  for (const QString& id : resolved_schemes) {
    SchemeRuntimeState* state = m_hooks.state(id);
    if (!m_hooks.scheme(id) || state == nullptr || !state->is_active ||
        state->pending_number_refresh || m_hooks.bet_scheduled(id)) {
      continue;
    }
    const QString base = !latest_issue.isEmpty()             ? latest_issue
                         : !state->last_draw_issue.isEmpty() ? state->last_draw_issue
                                                             : state->last_bet_issue;
    const QString next = m_hooks.next_issue_after(base);
    // A bet is queued when the next issue is known, was not bet already and no record of the
    // scheme is open, since an open one could still change the multiplier.
    if (!next.isEmpty() && next != state->last_bet_issue && !m_book.has_pending(id)) {
      tasks.emplace_back(id, next);
    }
  }
  m_hooks.queue_bets(tasks);
  if (resolved > 0) {
    m_hooks.schedule_save();
    support::logger()->info("智能投注已自动恢复旧期真实结算：方案数={} 记录数={}",
                            resolved_schemes.size(), resolved);
  }
  return resolved;
}

}  // namespace betting_engine_judging
