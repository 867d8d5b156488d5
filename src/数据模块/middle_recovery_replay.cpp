/*
 * Rebuilds a whole recovery cycle from its recorded hits and misses, so undoing or changing a mark
 * needs no stored totals. replay walks the results in order, working out each period's stake from
 * the state before it, then tests the stop conditions and, if none holds, adds one pending row for
 * the next period. Additions and ratios are keyed by the number of results present when they take
 * effect, so key k concerns period k + 1. The text functions read a finished replay, while the
 * funding assessment simulates an unbroken run of misses instead.
 */
#include "数据模块/middle_recovery_replay.h"

#include <algorithm>

namespace middle_recovery_replay {

namespace {

using betting_replay_common::BetResult;
using betting_replay_common::note_highest;

const QString& unexecutable_message() {
  static const QString text = QStringLiteral("当前参数无法换算为可执行的整数倍回补方案。");
  return text;
}

// Clears the whole detail first, so no figures of another stop remain beside the message.
void stop_invalid(MiddleRecoveryReplay& result, const QString& message) {
  result.stop = BettingStop::Invalid;
  result.detail = {};
  result.detail.message = message;
}

std::int64_t additions_at(const AdditionsByPeriod& additions, std::int64_t key) {
  const auto it = additions.find(key);
  return it == additions.end() ? 0 : it->second;
}

}  // namespace

// The custom target ignores both the hit goal and the ratio. The automatic one with a single
// profit of 8, 3 hits and a ratio of 0.5 is 12; hits below 1 count as 1 and a negative single
// profit as 0.
Decimal MiddleRecoverySettings::target_profit_for(std::int64_t target_hits,
                                                  const Decimal& ratio) const {
  if (target_mode == TargetMode::Custom) return custom_target.quantize(betting_core::MILLI());
  return (std::max(Decimal(0), single_profit()) * Decimal(std::max<std::int64_t>(1, target_hits)) *
          ratio)
      .quantize(betting_core::MICRO());
}

Decimal MiddleRecoveryPlan::ratio_for(std::int64_t period, const Decimal& fallback) const {
  // Finds the last ratio whose key is at most period - 1; it holds until a later key replaces it.
  // With keys 0 and 3, period 3 still takes the ratio at 0 and period 4 the one at 3. A period
  // before the first key gets the fallback.
  const auto it = ratios.upper_bound(period - 1);
  return it == ratios.begin() ? fallback : std::prev(it)->second;
}

std::int64_t MiddleRecoveryPlan::total_additions() const {
  std::int64_t total = 0;
  for (const auto& [key, count] : additions) total += count;
  return total;
}

std::int64_t MiddleRecoveryPlan::pending_additions() const {
  return additions_at(additions, static_cast<std::int64_t>(results.size()));
}

// Changes only the additions of the next period; those of periods already played stay as they are.
// The count stops at 0, so 1 with a delta of -3 becomes 0 and its entry is removed.
void MiddleRecoveryPlan::adjust_pending_additions(std::int64_t delta) {
  const auto key = static_cast<std::int64_t>(results.size());
  const std::int64_t count = std::max<std::int64_t>(0, additions_at(additions, key) + delta);
  if (count > 0) {
    additions[key] = count;
  } else {
    additions.erase(key);
  }
}

void MiddleRecoveryPlan::undo_last() {
  if (results.empty()) return;
  // The key must be taken before the pop. With 3 results, key 3 holds what was set for period 4
  // and goes away with the third result; entries at key 2 stay and apply to the pending period 3
  // again.
  const auto key = static_cast<std::int64_t>(results.size());
  results.pop_back();
  additions.erase(key);
  ratios.erase(key);
}

// Missing profit needs at least one more hit: 4 of 4 hits with a profit of 3 against a target of 5
// gives 1. Only a goal met in both hits and profit gives 0.
std::int64_t hits_still_needed(std::int64_t target_hits, std::int64_t hits, const Decimal& profit,
                               const Decimal& target_profit) {
  const std::int64_t short_hits = std::max<std::int64_t>(0, target_hits - hits);
  return profit >= target_profit ? short_hits : std::max<std::int64_t>(short_hits, 1);
}

std::optional<betting_core::BettingExecution> middle_recovery_execution(
    const MiddleRecoverySettings& settings, const Decimal& target_profit, std::int64_t target_hits,
    std::int64_t hits, const Decimal& profit) {
  if (settings.single_profit() <= Decimal(0)) return std::nullopt;
  const Decimal target = target_profit.quantize(betting_core::MICRO());
  const std::int64_t remaining = hits_still_needed(target_hits, hits, profit, target);
  // The hits left are the same for every price pair, so they are worked out once outside, while
  // the net comes from the pair handed in. A target of 20, a profit of -10, 2 hits left and a net
  // of 5 ask for 30 / 2 / 5 = 3. A raw value of 0 marks a pair that cannot pay or a goal already
  // met.
  return betting_replay_common::cheapest_execution(
      settings.basis, [&](const Decimal& cost, const Decimal& bonus) {
        const Decimal net = bonus - cost;
        if (net <= Decimal(0) || remaining == 0) return Decimal(0);
        // the missing profit, lost stakes included, spread over the hits left
        return std::max(Decimal(1), (target - profit) / Decimal(remaining) / net);
      });
}

MiddleRecoveryReplay replay(const MiddleRecoverySettings& settings,
                            const MiddleRecoveryPlan& plan) {
  MiddleRecoveryReplay result;
  // Fills the target, the automatic target and the hits left from the current state, so it must
  // run after the last change to target_hits. The automatic target is computed in custom mode too,
  // independent of the target in force.
  const auto finish_outputs = [&](std::int64_t pending_period) {
    const Decimal ratio = plan.ratio_for(pending_period, settings.ratio);
    result.target_profit = settings.target_profit_for(result.target_hits, ratio);
    result.auto_target = (std::max(Decimal(0), settings.single_profit()) *
                          Decimal(std::max<std::int64_t>(1, result.target_hits)) * ratio)
                             .quantize(betting_core::MICRO());
    result.remaining =
        hits_still_needed(result.target_hits, result.hits, result.profit, result.target_profit);
  };
  // Must precede the loop: without a positive profit per hit no period has an execution.
  if (settings.single_profit() <= Decimal(0)) {
    stop_invalid(result,
                 QStringLiteral("单倍奖金必须大于单倍投入，否则命中后无法形成可分摊的回补利润。"));
    finish_outputs(1);
    result.auto_target = Decimal(0);
    return result;
  }
  std::int64_t period = 0;
  for (const BetResult mark : plan.results) {
    ++period;
    // Additions made before this period raise the goal first, so its stake already takes them into
    // account.
    const std::int64_t added = additions_at(plan.additions, period - 1);
    result.target_hits += added;
    const Decimal ratio = plan.ratio_for(period, settings.ratio);
    // Uses the hits and profit from before this result; the mark must not influence the stake it
    // was played with.
    const auto execution =
        middle_recovery_execution(settings, settings.target_profit_for(result.target_hits, ratio),
                                  result.target_hits, result.hits, result.profit);
    if (!execution) {
      stop_invalid(result, unexecutable_message());
      // The period that failed is the pending one here, and the rows before it are kept.
      finish_outputs(period);
      return result;
    }
    MiddleRecoveryRow row;
    // replay itself never changes the invested sum or the profit; the row fields below read them
    // after this call.
    betting_replay_common::record_row(row, result, period, mark, *execution);
    if (mark == BetResult::Hit) {
      ++result.hits;
    } else {
      ++result.misses;
      // A miss raises the hit goal by one, keeping the lead still required unchanged. After two
      // misses a goal of 1 has become 3.
      ++result.target_hits;
    }
    // These fields show the state after the result, so a missed period's row already carries the
    // raised goal, while its execution was worked out from the earlier one.
    row.target_hits = result.target_hits;
    row.hits = result.hits;
    row.misses = result.misses;
    row.needed = hits_still_needed(result.target_hits, result.hits, result.profit,
                                   settings.target_profit_for(result.target_hits, ratio));
    row.invested = result.invested;
    row.cumulative_profit = result.profit;
    row.additions = added;
    result.rows.push_back(std::move(row));
  }

  const std::int64_t k = period;
  // The ratio of the coming period is used for the stop tests as well as the pending stake, so a
  // ratio changed after the last result can alter whether the target counts as reached.
  const Decimal ratio = plan.ratio_for(k + 1, settings.ratio);
  const Decimal current_target = settings.target_profit_for(result.target_hits, ratio);
  // Success is tested first, so a goal met in the last allowed period is not reported as a
  // failure. Pending additions are not yet in target_hits and therefore cannot reopen a cycle that
  // has met its goal.
  if (k > 0 && result.hits >= result.target_hits && result.profit >= current_target) {
    result.stop = BettingStop::Success;
  } else if (settings.max_periods && k >= *settings.max_periods) {
    result.stop = BettingStop::MaxPeriods;
    result.detail.max_periods = *settings.max_periods;
  } else if (settings.unreachable_enabled()) {
    // unreachable_enabled() has to imply a set max_periods, which is read here unchecked. The
    // branch above took k >= max_periods, so at least one period is left. With 5 periods, three
    // misses and a goal grown from 1 to 4, 2 periods are left for 4 hits: unreachable.
    const std::int64_t remaining_periods = *settings.max_periods - k;
    const std::int64_t remaining_hits =
        hits_still_needed(result.target_hits, result.hits, result.profit, current_target);
    if (remaining_periods < remaining_hits) {
      result.stop = BettingStop::Unreachable;
      result.detail.remaining_periods = remaining_periods;
      result.detail.remaining_hits = remaining_hits;
    }
  }
  if (result.stop != BettingStop::None) {
    finish_outputs(k + 1);
    return result;
  }

  // From here on the cycle goes on, so the pending additions now enter the goal and the next
  // stake.
  const std::int64_t pending_added = additions_at(plan.additions, k);
  result.target_hits += pending_added;
  const auto pending =
      middle_recovery_execution(settings, settings.target_profit_for(result.target_hits, ratio),
                                result.target_hits, result.hits, result.profit);
  // Runs before the exits below, so the outputs are filled even when no pending row follows;
  // row.needed also depends on it.
  finish_outputs(k + 1);
  if (!pending) {
    stop_invalid(result, unexecutable_message());
    return result;
  }
  const auto occupation =
      betting_replay_common::pending_occupation(result, *pending, settings.max_capital);
  if (!occupation) return result;
  MiddleRecoveryRow row;
  row.period = k + 1;
  row.state = RowState::Pending;
  row.target_hits = result.target_hits;
  row.hits = result.hits;
  row.misses = result.misses;
  row.needed = result.remaining;
  row.execution = *pending;
  // Includes the stake still to be placed, whereas cumulative_profit and result.invested leave it
  // out.
  row.invested = result.invested + pending->current_stake;
  row.occupation = *occupation;
  row.cumulative_profit = result.profit;
  row.additions = pending_added;
  note_highest(result, *pending, *occupation);
  result.rows.push_back(std::move(row));
  return result;
}

// Turns the stop into one status line; codes without a text of their own fall through to the
// progress text, as a running cycle does.
QString status_text(const MiddleRecoveryReplay& replay) {
  const QString target = 金额文本(replay.target_profit);
  const auto& d = replay.detail;
  switch (replay.stop) {
    case BettingStop::Success:
      return QStringLiteral(
                 "回补完成：已中 %1 次、已挂 %2 次，累计盈亏 %3 元，已达到收益目标 %4 "
                 "元；请重置后开始下一轮。")
          .arg(replay.hits)
          .arg(replay.misses)
          .arg(带符号金额文本(replay.profit), target);
    case BettingStop::MaxPeriods:
      return QStringLiteral(
                 "计划失败：已执行满最大期数 %1 期，仍需再中 %2 次或累计盈利未达到 %3 "
                 "元，请重置或修改参数重新计算。")
          .arg(d.max_periods)
          .arg(replay.remaining)
          .arg(target);
    case BettingStop::MaxCapital:
      return betting_replay_common::capital_stop_status(d);
    case BettingStop::Unreachable:
      return QStringLiteral("计划提前失败：剩余 %1 期仍需中 %2 次，数学上已无法完成回补目标。")
          .arg(d.remaining_periods)
          .arg(d.remaining_hits);
    case BettingStop::Invalid:
      return betting_replay_common::invalid_status(d);
    case BettingStop::None:
    case BettingStop::MaxStages:
    case BettingStop::SimulationLimit:
    case BettingStop::SequenceLimit:
      break;
  }
  // Each replayed result is either a hit or a miss, so their sum plus one is the number of the
  // pending period.
  const std::int64_t recorded = replay.hits + replay.misses;
  if (recorded > 0) {
    return QStringLiteral(
               "当前已中 %1 次、已挂 %2 次，目标中 %3 次，还需中 %4 次；收益目标 %5 元，第 %6 "
               "期等开。")
        .arg(replay.hits)
        .arg(replay.misses)
        .arg(replay.target_hits)
        .arg(replay.remaining)
        .arg(target)
        .arg(recorded + 1);
  }
  return QStringLiteral(
             "首期等开，当前目标中 %1 次，收益目标 %2 元；首次挂后目标中次会自动增加 1 次。")
      .arg(replay.target_hits)
      .arg(target);
}

// Meant for a replay that has stopped: None would get the same closing text as Invalid.
StopMessage stop_message(const MiddleRecoveryReplay& replay) {
  const auto& d = replay.detail;
  switch (replay.stop) {
    case BettingStop::Success:
      return {QStringLiteral("回补已完成"),
              QStringLiteral("当前中挂回补的命中目标和收益目标均已完成，请重置后开始下一轮。"),
              false};
    case BettingStop::MaxPeriods:
      return {
          QStringLiteral("计划失败"),
          QStringLiteral(
              "计划已执行满最大期数 %1 期，但仍未同时完成命中目标和收益目标，请重置后重新开始。")
              .arg(d.max_periods)};
    case BettingStop::MaxCapital:
      return {
          QStringLiteral("资金停止"),
          QStringLiteral(
              "累计净亏损 %1 元 + 下一期实际投入 %2 元 = %3 元，已超过最大本金 %4 元，无法继续。")
              .arg(金额文本(d.net_loss), 金额文本(d.next_stake), 金额文本(d.capital_occupation),
                   金额文本(d.max_capital))};
    case BettingStop::Unreachable:
      return {QStringLiteral("计划提前失败"),
              QStringLiteral(
                  "剩余 %1 期仍需中 %2 次，数学上已无法同时完成命中和收益目标，请重置后重新开始。")
                  .arg(d.remaining_periods)
                  .arg(d.remaining_hits)};
    case BettingStop::Invalid:
    case BettingStop::None:
    case BettingStop::MaxStages:
    case BettingStop::SimulationLimit:
    case BettingStop::SequenceLimit:
      break;
  }
  return {QStringLiteral("无法继续"), betting_replay_common::invalid_status(d)};
}

// Plays a run of misses from a fresh cycle, with all additions counted from the first period.
// Without a period limit it ends after 500 periods at the latest.
WorstPath simulate_worst_path(const MiddleRecoverySettings& settings, std::int64_t additions,
                              std::optional<std::int64_t> max_periods,
                              const std::optional<Decimal>& capital_limit) {
  WorstPath path;
  Decimal profit;
  std::int64_t target_hits = 1 + std::max<std::int64_t>(0, additions);
  const std::int64_t limit = max_periods.value_or(500);
  const bool unreachable = settings.unreachable_stop && max_periods.has_value();
  while (path.executed < limit) {
    const Decimal target = settings.target_profit_for(target_hits, settings.ratio);
    const auto execution = middle_recovery_execution(settings, target, target_hits, 0, profit);
    // Must return false for an empty execution, which is dereferenced right after. It sees the
    // profit before this stake is lost.
    if (!betting_replay_common::worst_path_occupation(path, profit, execution, capital_limit)) {
      break;
    }
    profit -= execution->current_stake;
    ++target_hits;
    ++path.executed;
    // Strictly greater, so equal multiples keep the tier that reached the figure first.
    if (execution->integer_multiplier > path.highest_multiple) {
      path.highest_multiple = execution->integer_multiplier;
      path.highest_tier = execution->stake_name;
    }
    // Tested after each miss except the last allowed one, which ends as MaxPeriods instead. With 5
    // periods and no additions, two misses leave 3 periods for 3 hits; the third leaves 2 for 4
    // and stops the path.
    if (unreachable && path.executed < *max_periods &&
        *max_periods - path.executed <
            hits_still_needed(target_hits, 0, profit,
                              settings.target_profit_for(target_hits, settings.ratio))) {
      path.stop = BettingStop::Unreachable;
      break;
    }
    if (max_periods && path.executed >= *max_periods) {
      path.stop = BettingStop::MaxPeriods;
      break;
    }
  }
  // Marks an open-ended run that used up its 500 periods with no stop recorded.
  path.simulation_limit = path.stop == BettingStop::None && !max_periods;
  // The profit starts at 0 and only loses stakes here, so its negative is the sum of them.
  path.capital_used = std::max(Decimal(0), -profit);
  return path;
}

// Rates the settings by the worst path, not by the results recorded so far; of the plan only the
// total of its additions is used, and settings.ratio stands in for its ratio changes.
FundingAssessment funding_assessment(const MiddleRecoverySettings& settings,
                                     const MiddleRecoveryPlan& plan) {
  FundingAssessment assessment{
      QStringLiteral("-"), QStringLiteral("-"), {}, betting_replay_common::RiskState::Danger};
  if (settings.basis.single_bonus <= settings.basis.base_cost) {
    assessment.label = QStringLiteral("当前奖金不足以形成有效的中挂回补方案。");
    return assessment;
  }
  // With neither limit the losses have no bound to measure, so the placeholders and the Danger
  // state are returned as they are.
  if (!settings.max_periods && !settings.max_capital) {
    assessment.label =
        QStringLiteral("尚未启用最大期数或最大本金，当前方案没有有限的资金停止边界。");
    return assessment;
  }
  const std::int64_t additions = plan.total_additions();
  std::optional<WorstPath> full_length;
  if (settings.max_periods) {
    // Runs without the capital limit to find what the whole length would take, even where the
    // actual path stops earlier for lack of capital.
    full_length = simulate_worst_path(settings, additions, settings.max_periods, {});
  }
  const WorstPath actual =
      simulate_worst_path(settings, additions, settings.max_periods, settings.max_capital);
  const QString used = 金额文本(actual.capital_used);
  assessment.worst_capital = used;
  assessment.highest_multiple =
      betting_replay_common::highest_multiple_text(actual.highest_multiple, actual.highest_tier);
  using betting_replay_common::RiskState;
  // Entries are matched by position, so their order must follow the WorstPathWords fields; the
  // names in braces are placeholders and must keep their spelling.
  static const betting_replay_common::WorstPathWords words{
      {QStringLiteral("已连续模拟 {periods} 期仍未触发最大本金停止，建议同时设置最大期数，"
                      "形成明确边界。"),
       RiskState::Warning},
      {QStringLiteral("按全部未中的最坏路径，最大本金会在第 {next_period} 期投注前触发；已占用 "
                      "{capital} 元，下一期实际投入 {next} 元。"),
       RiskState::Danger},
      QStringLiteral(" 若执行到当前期数边界，预计需 {full} 元。"),
      std::nullopt,
      {QStringLiteral("按全部未中的最坏路径，第 {periods} 期后已数学不可达；此前最高占用本金 "
                      "{capital} 元。"),
       RiskState::Warning},
      {QStringLiteral(
           "按 {periods} 期全部未中的最坏路径测算，停止边界内最高占用本金 {capital} 元。"),
       RiskState::Warning},
      std::nullopt,
      {QStringLiteral("当前参数无法生成完整的最坏路径评估。"), RiskState::Danger},
  };
  betting_replay_common::report_worst_path(
      assessment, betting_replay_common::worst_path_end(actual, full_length), words);
  return assessment;
}

}  // namespace middle_recovery_replay
