/*
 * Replays a list of hits and misses through the layered staking rules and reports rows, totals,
 * the reason for stopping and the capital at risk. Each period is priced from the progress and
 * profit before it, then settled, and the new progress and profit price the next one. A round
 * succeeds only when the hit target and the profit target are both met. If nothing stops the
 * replay, a row for the coming period is added. The funding assessment starts from the finished
 * replay and plays misses onward from there, so it needs a replay made with the same settings.
 */
#include "数据模块/layered_replay.h"

#include <algorithm>

namespace layered_replay {

namespace {

const QString& unexecutable_message() {
  static const QString text = QStringLiteral("当前参数无法换算为可执行的整数倍层进方案。");
  return text;
}

// A period brings at most one hit, so the goal is lost once fewer periods remain than hits are
// needed. With 8 of 10 periods done and 3 hits needed, 2 < 3 is unreachable; with 2 needed it is
// still open.
bool math_unreachable(const LayeredSettings& settings, const LayeredProgress& progress,
                      const Decimal& profit) {
  if (!settings.max_periods_enabled || !settings.unreachable_stop) return false;
  return settings.max_periods - progress.completed_periods <
         hits_needed(progress, profit, settings.target_profit(progress));
}

layered_betting::LayeredTransition advance(const LayeredSettings& settings,
                                           const LayeredProgress& progress, BetResult result,
                                           std::int64_t addition) {
  return layered_betting::advance_layered_progress(
      progress, betting_replay_common::bet_result_text(result), settings.stage_periods, addition,
      settings.max_stages);
}

QString probability_text(const Decimal& probability) {
  return betting_replay_common::percent_digits(std::clamp(probability, Decimal(0), Decimal(1))) +
         u'%';
}

}  // namespace

Decimal LayeredSettings::hit_probability() const {
  if (probability_source == ProbabilitySource::Custom) return custom_rate;
  return betting_core::automatic_hit_probability(basis.star_level, basis.bet_count);
}

Decimal LayeredSettings::stage_probability() const {
  return layered_betting::stage_success_probability(hit_probability(), stage_periods);
}

std::optional<std::int64_t> LayeredSettings::recommended_periods() const {
  return layered_betting::recommended_stage_periods(hit_probability().to_double(),
                                                    target_stage_probability.to_double());
}

// The target grows with the stage because target_hits does: a single profit of 8, 3 target hits
// and a ratio of 0.5 give 12. A negative single profit counts as 0.
Decimal LayeredSettings::auto_target(const LayeredProgress& progress) const {
  return (std::max(Decimal(0), single_profit()) *
          Decimal(std::max<std::int64_t>(1, progress.target_hits)) * ratio)
      .quantize(betting_core::MICRO());
}

Decimal LayeredSettings::target_profit(const LayeredProgress& progress) const {
  if (target_mode == TargetMode::Custom) return custom_target.quantize(betting_core::MILLI());
  return auto_target(progress);
}

// Takes the progress as it stood before this result, since group_period decides whether the miss
// closes the group.
void LayeredPlan::record(BetResult result, const LayeredSettings& settings,
                         const LayeredProgress& progress) {
  // a miss that closes the group keeps the addition it was made with
  if (result == BetResult::Miss && progress.group_period >= settings.stage_periods) {
    // Keys are period numbers counted from 1, so the key is taken before the result is appended:
    // with 5 results stored, this one is period 6.
    additions[static_cast<std::int64_t>(results.size()) + 1] = settings.stage_addition;
  }
  results.push_back(result);
}

void LayeredPlan::undo_last() {
  if (results.empty()) return;
  // The size is the number of the last period, so its addition has to go before the result is
  // popped. Erasing a key that is not there does nothing.
  additions.erase(static_cast<std::int64_t>(results.size()));
  results.pop_back();
}

// While profit is short at least one more hit is needed, even with the hit target met: 3 of 3 hits
// below the profit target still gives 1. The result is 0 only when both goals are met.
std::int64_t hits_needed(const LayeredProgress& progress, const Decimal& profit,
                         const Decimal& target_profit) {
  const std::int64_t short_hits =
      std::max<std::int64_t>(0, progress.target_hits - progress.hit_count);
  return profit >= target_profit ? short_hits : std::max<std::int64_t>(short_hits, 1);
}

std::optional<betting_core::BettingExecution> layered_execution(const LayeredSettings& settings,
                                                                const LayeredProgress& progress,
                                                                const Decimal& profit) {
  if (settings.single_profit() <= Decimal(0)) return std::nullopt;
  const Decimal target = settings.target_profit(progress);
  const std::int64_t needed = hits_needed(progress, profit, target);
  // The callback prices the shortfall for each cost and bonus it is given, spread evenly over the
  // hits still needed. A target of 12, a profit of -6, 2 hits needed and a net of 3 give 18 / 2 /
  // 3 = 3. If profit is already past the target but hits are missing, the quotient is negative and
  // is lifted to 1.
  return betting_replay_common::cheapest_execution(
      settings.basis, [&](const Decimal& cost, const Decimal& bonus) {
        const Decimal net = bonus - cost;
        if (net <= Decimal(0) || needed <= 0) return Decimal(0);
        return std::max(Decimal(1), (target - profit) / Decimal(needed) / net);
      });
}

// Runs in three steps: settle the recorded results, test the period limits, then price the coming
// period. A stop found in one step keeps the later ones from running, and the rows made so far
// stay in the result.
LayeredReplay replay(const LayeredSettings& settings, const LayeredPlan& plan) {
  LayeredReplay result;
  const auto note_highest = [&](const betting_core::BettingExecution& execution,
                                const Decimal& occupation) {
    // The strict comparison keeps the tier that reached the highest multiple first when a later
    // bet only equals it.
    if (execution.integer_multiplier > result.highest_multiple) {
      result.highest_multiple = execution.integer_multiplier;
      result.highest_tier = execution.stake_name;
    }
    result.peak = std::max(result.peak, occupation);
  };
  if (settings.single_profit() <= Decimal(0)) {
    result.stop = BettingStop::Invalid;
    result.detail.message = QStringLiteral("单倍奖金必须大于单倍投入，请检查当前参数。");
    result.target_profit = settings.target_profit(result.progress);
    return result;
  }
  std::int64_t period = 0;
  for (const BetResult mark : plan.results) {
    ++period;
    // The stake must be fixed before the mark is looked at, from the profit and progress the
    // previous periods left.
    const auto execution = layered_execution(settings, result.progress, result.profit);
    if (!execution) {
      result.stop = BettingStop::Invalid;
      result.detail.message = unexecutable_message();
      break;
    }
    LayeredRow row;
    row.period = period;
    row.state = betting_replay_common::row_state_of(mark);
    // Stage, group and period are copied before the transition and so say where the bet was
    // placed. The hit counts further down are copied after it, so a miss that closes stage 1 shows
    // stage 1 beside the target of stage 2.
    row.stage = result.progress.stage;
    row.group = result.progress.group;
    row.group_period = result.progress.group_period;
    row.execution = *execution;
    // Uses the profit before this period; taken after the settlement below, it would count this
    // stake or prize as well.
    row.capital_occupation =
        betting_core::capital_occupation(result.profit, execution->current_stake);
    result.invested += execution->current_stake;
    const Decimal prize = mark == BetResult::Hit ? execution->payout : Decimal(0);
    const Decimal period_profit = prize - execution->current_stake;
    result.profit += period_profit;
    // A miss that closed a group is replayed with the addition saved for it, so changing the
    // setting later does not alter stages already passed.
    const auto stored = plan.additions.find(period);
    const auto transition =
        advance(settings, result.progress, mark,
                stored == plan.additions.end() ? settings.stage_addition : stored->second);
    result.progress = transition.progress;
    // Read again after the transition, because a rise in stage can raise target_hits and with it
    // the automatic target.
    const Decimal target = settings.target_profit(result.progress);
    row.target_hits = result.progress.target_hits;
    row.hit_count = result.progress.hit_count;
    row.remaining_hits = hits_needed(result.progress, result.profit, target);
    row.cumulative_invest = result.invested;
    row.current_prize = prize;
    row.current_profit = period_profit;
    row.cumulative_profit = result.profit;
    row.action = transition.action;
    // Has to come before the row is moved into the list, since it reads the row's occupation.
    note_highest(*execution, row.capital_occupation);
    result.rows.push_back(std::move(row));
    const bool goal_reached =
        result.progress.hit_count >= result.progress.target_hits && result.profit >= target;
    if (betting_replay_common::stop_after_stage_period(
            result, goal_reached, transition.stage_limit_reached, settings.max_stages)) {
      break;
    }
  }
  result.target_profit = settings.target_profit(result.progress);
  const LayeredProgress& progress = result.progress;
  if (result.stop == BettingStop::None) {
    // The period limits are tested once, after the recorded results, and only if nothing stopped
    // the replay. The maximum comes first because at the limit no periods remain, which would also
    // count as unreachable when that stop is enabled.
    if (settings.max_periods_enabled && progress.completed_periods >= settings.max_periods) {
      result.stop = BettingStop::MaxPeriods;
      result.detail.max_periods = settings.max_periods;
    } else if (math_unreachable(settings, progress, result.profit)) {
      result.stop = BettingStop::Unreachable;
      result.detail.remaining_periods =
          std::max<std::int64_t>(0, settings.max_periods - progress.completed_periods);
      result.detail.remaining_hits = hits_needed(progress, result.profit, result.target_profit);
    }
  }
  if (result.stop != BettingStop::None) return result;

  const auto pending = layered_execution(settings, progress, result.profit);
  if (!pending) {
    result.stop = BettingStop::Invalid;
    result.detail.message = unexecutable_message();
    return result;
  }
  const auto occupation =
      betting_replay_common::pending_occupation(result, *pending, settings.max_capital);
  if (!occupation) return result;
  // The coming bet counts towards the highest multiple and the peak although it is not settled.
  note_highest(*pending, *occupation);
  LayeredRow row;
  row.period = progress.completed_periods + 1;
  row.stage = progress.stage;
  row.group = progress.group;
  row.group_period = progress.group_period;
  row.target_hits = progress.target_hits;
  row.hit_count = progress.hit_count;
  row.remaining_hits = hits_needed(progress, result.profit, result.target_profit);
  row.execution = *pending;
  // Only the row includes the pending stake; the replay's own invested total and profit stay at
  // the settled periods.
  row.cumulative_invest = result.invested + pending->current_stake;
  row.capital_occupation = *occupation;
  row.action = QStringLiteral("等待开奖");
  result.rows.push_back(std::move(row));
  return result;
}

QString status_text(const LayeredSettings& settings, const LayeredReplay& replay) {
  const auto& p = replay.progress;
  const auto& d = replay.detail;
  const QString target = 金额文本(replay.target_profit);
  switch (replay.stop) {
    case BettingStop::Success:
      return QStringLiteral(
                 "本轮完成：第 %1 层累计成功 %2 组，累计盈亏 %3 元，已达到收益目标 %4 "
                 "元；请重置后开始新轮。")
          .arg(p.stage)
          .arg(p.hit_count)
          .arg(带符号金额文本(replay.profit), target);
    // These three stops share one text, which shows the stage limit from the detail.
    case BettingStop::MaxStages:
    case BettingStop::SimulationLimit:
    case BettingStop::SequenceLimit:
      return QStringLiteral(
                 "阶段停止：第 %1 层再次整组全挂，已达到最大阶段上限，请重置后重新开始。")
          .arg(d.max_stages);
    case BettingStop::MaxPeriods:
      return QStringLiteral(
                 "期数停止：已执行满最大总期数 %1 "
                 "期，仍未同时达到命中目标和收益目标，请重置后重新开始。")
          .arg(d.max_periods);
    case BettingStop::Unreachable:
      return QStringLiteral(
                 "计划提前失败：剩余 %1 期至少还需成功 %2 组，数学上已经无法完成双达标。")
          .arg(d.remaining_periods)
          .arg(d.remaining_hits);
    case BettingStop::MaxCapital:
      return betting_replay_common::capital_stop_status(d);
    case BettingStop::Invalid:
      // Tested again here so that an unprofitable unit gets its own explanation rather than the
      // general invalid text.
      if (settings.single_profit() <= Decimal(0)) {
        return QStringLiteral("单倍奖金必须大于单倍投入，否则命中后无法形成有效盈利。");
      }
      return betting_replay_common::invalid_status(d);
    case BettingStop::None:
      break;
  }
  // Reached only when nothing stopped the replay. Before the first settled period the theoretical
  // chance of the group is shown instead of the counts.
  if (p.completed_periods > 0) {
    return QStringLiteral(
               "当前第 %1 层、第 %2 组第 %3 期等开；已成功 %4 / %5 组，还需成功 %6 组，收益目标 %7 "
               "元。")
        .arg(p.stage)
        .arg(p.group)
        .arg(p.group_period)
        .arg(p.hit_count)
        .arg(p.target_hits)
        .arg(hits_needed(p, replay.profit, replay.target_profit))
        .arg(target);
  }
  return QStringLiteral("第一阶段第一组第 1 期等开；当前组理论成功概率 %1，收益目标 %2 元。")
      .arg(probability_text(settings.stage_probability()), target);
}

// Continues from the replay's progress, profit and peak as if every coming period missed, until a
// stop or the step cap. It works on copies, so the replay itself is unchanged.
LayeredWorstPath simulate_all_miss_path(const LayeredSettings& settings,
                                        const LayeredReplay& replay,
                                        const std::optional<Decimal>& capital_limit) {
  LayeredWorstPath path;
  path.peak = replay.peak;
  path.highest_multiple = replay.highest_multiple;
  path.highest_tier = replay.highest_tier;
  LayeredProgress progress = replay.progress;
  Decimal profit = replay.profit;
  // The cap bounds the loop whatever the settings. With 3 periods per stage, 5 stages and 20
  // maximum periods it is 35, while an unbroken run of misses needs at most 15 to end the last
  // stage.
  const std::int64_t cap = std::max<std::int64_t>(
      1, settings.stage_periods * settings.max_stages + settings.max_periods);
  for (std::int64_t step = 0; step < cap && path.stop == BettingStop::None; ++step) {
    if (settings.max_periods_enabled && progress.completed_periods >= settings.max_periods) {
      path.stop = BettingStop::MaxPeriods;
      break;
    }
    if (math_unreachable(settings, progress, profit)) {
      path.stop = BettingStop::Unreachable;
      break;
    }
    const auto execution = layered_execution(settings, progress, profit);
    const auto occupation =
        betting_replay_common::worst_path_occupation(path, profit, execution, capital_limit);
    // The dereferences of execution below rely on the helper giving no occupation when there is no
    // execution.
    if (!occupation) break;
    profit -= execution->current_stake;
    // Future misses use the current setting; saved additions belong only to recorded periods.
    const auto transition = advance(settings, progress, BetResult::Miss, settings.stage_addition);
    progress = transition.progress;
    path.peak = std::max(path.peak, *occupation);
    ++path.simulated;
    if (execution->integer_multiplier > path.highest_multiple) {
      path.highest_multiple = execution->integer_multiplier;
      path.highest_tier = execution->stake_name;
    }
    // Set after the counting above, so the miss that ends the last stage is part of the simulated
    // periods and the peak.
    if (transition.stage_limit_reached) path.stop = BettingStop::MaxStages;
  }
  // True only when the loop ended without any stop being set.
  path.simulation_limit = path.stop == BettingStop::None;
  path.final_stage = progress.stage;
  return path;
}

FundingAssessment funding_assessment(const LayeredSettings& settings, const LayeredReplay& replay) {
  using betting_replay_common::RiskState;
  // Starts as Danger with dashes for the figures, which is what the exit for an unprofitable unit
  // returns.
  FundingAssessment assessment{QStringLiteral("-"), QStringLiteral("-"), {}, RiskState::Danger};
  if (settings.single_profit() <= Decimal(0)) {
    assessment.label = QStringLiteral("当前奖金不足以形成有效的层进倍投方案。");
    return assessment;
  }
  // A completed round has no coming bets to simulate, so the figures are those actually reached.
  if (replay.stop == BettingStop::Success) {
    assessment.worst_capital = 金额文本(replay.peak);
    assessment.highest_multiple =
        betting_replay_common::highest_multiple_text(replay.highest_multiple, replay.highest_tier);
    assessment.label =
        QStringLiteral("本轮已完成，实际最高本金占用 %1 元。").arg(assessment.worst_capital);
    assessment.state = RiskState::Safe;
    return assessment;
  }
  // The path without a capital limit supplies the displayed peak and highest multiple, so they
  // show the full need even when the limit would end the path early. With no limit set the two
  // paths are the same and only one is simulated.
  const LayeredWorstPath full = simulate_all_miss_path(settings, replay, std::nullopt);
  const LayeredWorstPath limited =
      settings.max_capital ? simulate_all_miss_path(settings, replay, settings.max_capital) : full;
  const QString peak = 金额文本(full.peak);
  assessment.worst_capital = peak;
  assessment.highest_multiple =
      betting_replay_common::highest_multiple_text(full.highest_multiple, full.highest_tier);
  // The entries are matched by position, so moving one would attach its text and risk state to
  // another outcome.
  static const betting_replay_common::WorstPathWords words{
      {QStringLiteral("已模拟未来 {periods} 期全挂路径，预计最高资金占用 {capital} 元。"),
       RiskState::Warning},
      {QStringLiteral("按后续全部未中的升层路径，最大本金将在未来第 {next_period} "
                      "期投注前触发；下一期实际投入 {next} 元。"),
       RiskState::Danger},
      {},
      betting_replay_common::WorstPathLine{
          QStringLiteral("按后续全部未中的升层路径，将在第 {stage} "
                         "层触发阶段停止；预计最高资金占用 {capital} 元。"),
          RiskState::Warning},
      {QStringLiteral("按后续全部未中路径，未来 {periods} 期后将数学不可达；此前最高资金占用 "
                      "{capital} 元。"),
       RiskState::Warning},
      {QStringLiteral("按后续全部未中路径，将在未来 {periods} "
                      "期后触发最大总期数；此前最高资金占用 {capital} 元。"),
       RiskState::Warning},
      std::nullopt,
      {QStringLiteral("当前参数无法生成完整的全挂升层资金路径。"), RiskState::Danger},
  };
  // Mixes both paths on purpose: the stop, period count, next stake and stage come from the
  // limited path, the peak from the full one.
  betting_replay_common::report_worst_path(
      assessment,
      {limited.stop, limited.simulation_limit, limited.simulated, full.peak, limited.next_stake,
       limited.final_stage, std::nullopt},
      words);
  return assessment;
}

}  // namespace layered_replay
