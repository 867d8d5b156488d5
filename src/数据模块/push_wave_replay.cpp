/*
 * Walks the recorded results one period at a time, sizing each stake, moving the wave and stage,
 * and appending a row, then adds one pending row for the next period unless a stop applies.
 * Progress, cumulative profit and rollover pass from period to period, and each stake is computed
 * from their values before that period. The failure path continues from where the replay ended,
 * through the same two helpers for stake and transition, so the forecast and the ledger follow the
 * same rules. Status text and funding assessment only read a finished replay, so replay has to run
 * first.
 */
#include "数据模块/push_wave_replay.h"

#include <algorithm>

namespace push_wave_replay {

namespace {

using betting_core::BettingExecution;
using betting_replay_common::RiskState;

const QString& unexecutable_message() {
  static const QString text = QStringLiteral("当前参数无法换算为可执行的整数倍推波方案。");
  return text;
}

// The prize used to size stakes, normalized for the star level. auto_profit makes the same call on
// its own, so both must change together or the profit target and the rows would rest on different
// odds.
Decimal odds_prize(const PushWaveSettings& settings) {
  return betting_core::normalize_odds_prize_for_star(settings.basis.prize,
                                                     settings.basis.star_level);
}

// The start plan at a wave's first period, else the rollover of what the
// previous hit paid.
std::optional<BettingExecution> period_execution(const PushWaveSettings& settings,
                                                 const PushWaveProgress& progress,
                                                 const Decimal& profit, const Decimal& rollover) {
  // A decimal failure counts as "no plan", so callers have a single failure to handle, the empty
  // result, and report it as Invalid.
  try {
    // A wave's first period is sized from the cumulative profit and the target, so earlier losses
    // enter the stake. Later periods look at the rollover alone and ignore both.
    if (progress.wave_period <= 1) {
      const auto plan = push_wave_betting::select_push_wave_start_plan(
          betting_core::STAKE_OPTIONS(), odds_prize(settings), settings.basis.bet_count,
          settings.push_periods, profit, settings.target_profit());
      if (!plan) return std::nullopt;
      return plan->start_execution;
    }
    return push_wave_betting::select_rollover_execution(
        betting_core::STAKE_OPTIONS(), odds_prize(settings), settings.basis.bet_count, rollover);
  } catch (const DecimalError&) {
    return std::nullopt;
  }
}

// True when fewer periods remain than the hits the current wave still needs. With 60 periods at
// most, 58 completed and waves of 3, a wave at period 1 needs 3 hits with 2 left, so it is
// unreachable; at period 2 it needs 2 and can still finish.
bool math_unreachable(const PushWaveSettings& settings, const PushWaveProgress& progress) {
  if (!settings.max_periods_enabled || !settings.unreachable_stop) return false;
  return settings.max_periods - progress.completed_periods <
         settings.push_periods - progress.wave_period + 1;
}

// `stay` belongs to this one period: replay takes it from the plan's recorded misses, while the
// failure path takes it from the current setting.
push_wave_betting::PushWaveTransition advance(const PushWaveSettings& settings,
                                              const PushWaveProgress& progress, BetResult result,
                                              bool stay) {
  return push_wave_betting::advance_push_wave_progress(
      progress, betting_replay_common::bet_result_text(result), settings.push_periods,
      settings.max_stages, stay);
}

// The clamp keeps the display between 0% and 100%, since a custom rate reaches this point without
// a range check.
QString probability_text(const Decimal& probability) {
  return betting_replay_common::percent_digits(std::clamp(probability, Decimal(0), Decimal(1))) +
         u'%';
}

}  // namespace

QString miss_strategy_text(MissStrategy strategy) {
  return strategy == MissStrategy::StayOnStage ? QStringLiteral("挂后当前层踏步")
                                               : QStringLiteral("挂后自动升层");
}

QString execution_mode_text(ExecutionMode mode) {
  return mode == ExecutionMode::Rollover ? QStringLiteral("奖金滚入") : QStringLiteral("阶段起步");
}

// Feeds the full-wave probability shown in the status text; stakes and stops do not depend on it.
Decimal PushWaveSettings::hit_probability() const {
  if (probability_source == ProbabilitySource::Custom) return custom_rate;
  return betting_core::automatic_hit_probability(basis.star_level, basis.bet_count);
}

Decimal PushWaveSettings::full_wave_probability() const {
  return push_wave_betting::push_wave_success_probability(hit_probability(), push_periods);
}

// Simulates a fully hit wave that starts at one multiple of the chosen tier. Zero stands for a
// bonus not above the cost, for no complete wave and for a decimal failure alike, and replay
// treats a result of zero or less as unprofitable.
Decimal PushWaveSettings::auto_profit() const {
  if (basis.single_bonus <= basis.base_cost) return Decimal(0);
  // One multiple: it stakes the base cost and pays the single bonus.
  const BettingExecution start{Decimal(1), QString(),       basis.unit_stake,
                               1,          basis.base_cost, basis.single_bonus};
  BettingExecution named = start;
  // Only the tier's name is looked up here; with no matching unit stake the name stays empty and
  // the amounts are unaffected.
  for (const auto& option : betting_core::STAKE_OPTIONS()) {
    if (option.unit_stake == basis.unit_stake) {
      named.stake_name = option.name;
      break;
    }
  }
  try {
    const auto wave = push_wave_betting::simulate_successful_push_wave(
        betting_core::STAKE_OPTIONS(),
        betting_core::normalize_odds_prize_for_star(basis.prize, basis.star_level), basis.bet_count,
        push_periods, named);
    return wave ? wave->wave_profit : Decimal(0);
  } catch (const DecimalError&) {
    return Decimal(0);
  }
}

Decimal PushWaveSettings::auto_target() const {
  return (auto_profit() * ratio).quantize(betting_core::MICRO());
}

Decimal PushWaveSettings::target_profit() const {
  if (target_mode == TargetMode::Custom) return custom_target.quantize(betting_core::MILLI());
  return (std::max(Decimal(0), auto_profit()) * ratio).quantize(betting_core::MICRO());
}

// Stores the strategy with the miss itself, so changing the setting later does not alter periods
// already recorded.
void PushWavePlan::record(BetResult result, MissStrategy strategy) {
  results.push_back(result);
  if (result == BetResult::Miss && strategy == MissStrategy::StayOnStage) {
    // The size after the push is the 1-based period number, the same count replay looks up: a miss
    // recorded third is stored as 3.
    stay_periods.insert(static_cast<std::int64_t>(results.size()));
  }
}

void PushWavePlan::undo_last() {
  if (results.empty()) return;
  // Must come before pop_back, while the size still names the last period. A mark left behind
  // would attach itself to the next result recorded under that number.
  stay_periods.erase(static_cast<std::int64_t>(results.size()));
  results.pop_back();
}

// Rebuilds the whole ledger from the plan on each call and keeps nothing between calls. On a stop,
// the rows made so far stay in the result and no pending row is added.
PushWaveReplay replay(const PushWaveSettings& settings, const PushWavePlan& plan) {
  PushWaveReplay result;
  // Both tests are needed: a single bet may pay more than it costs while its winnings still cannot
  // be carried through a full wave.
  if (settings.basis.single_net() <= Decimal(0) || settings.auto_profit() <= Decimal(0)) {
    result.stop = BettingStop::Invalid;
    result.unprofitable = true;
    result.detail.message =
        QStringLiteral("当前奖金不足以形成有效推波，请检查注数、档位和平台赔率奖金。");
    return result;
  }
  // A carried loss of 100 starts the profit at -100, so the first start plan has to take it into
  // account. It also starts the peak at 100, but is not counted in the invested total.
  result.profit = -settings.carried_loss;
  result.peak = settings.carried_loss;
  // Keeps the running maxima. The strict comparison means that on equal multiples the tier that
  // reached it first is kept.
  const auto note = [&](const BettingExecution& execution, const Decimal& occupation,
                        bool rollover_row, const Decimal& available) {
    result.peak = std::max(result.peak, occupation);
    if (execution.integer_multiplier > result.highest_multiple) {
      result.highest_multiple = execution.integer_multiplier;
      result.highest_tier = execution.stake_name;
    }
    if (rollover_row) result.highest_rollover = std::max(result.highest_rollover, available);
  };
  std::int64_t period = 0;
  for (const BetResult mark : plan.results) {
    ++period;
    // Has to read progress, profit and rollover before this period updates them further down.
    const auto execution =
        period_execution(settings, result.progress, result.profit, result.rollover);
    if (!execution) {
      result.stop = BettingStop::Invalid;
      result.detail.message = unexecutable_message();
      break;
    }
    PushWaveRow row;
    row.period = period;
    row.state = betting_replay_common::row_state_of(mark);
    row.stage = result.progress.stage;
    row.wave_period = result.progress.wave_period;
    const bool rollover_row = result.progress.wave_period > 1;
    row.mode = rollover_row ? ExecutionMode::Rollover : ExecutionMode::StageStart;
    row.execution = *execution;
    // Uses the profit before this stake is deducted; moved below the profit update, it would count
    // the stake twice.
    row.capital_occupation =
        push_wave_betting::push_wave_capital_occupation(result.profit, execution->current_stake);
    result.invested += execution->current_stake;
    const Decimal prize = mark == BetResult::Hit ? execution->payout : Decimal(0);
    // From -100 with a stake of 20, a hit paying 54 leads to -66 and a miss to -120.
    result.profit += prize - execution->current_stake;
    const auto transition =
        advance(settings, result.progress, mark, plan.stay_periods.contains(period));
    if (rollover_row) {
      row.available_rollover = result.rollover;
      // What the stake leaves of the previous payout: 54 available and 50 staked leaves 4. It is
      // floored at zero.
      row.rollover_left = std::max(Decimal(0), result.rollover - execution->current_stake);
    }
    note(*execution, row.capital_occupation, rollover_row, result.rollover);
    // Progress still holds the state before this period, hence the +1 on a hit.
    row.consecutive_hits = mark == BetResult::Hit ? result.progress.consecutive_hits + 1 : 0;
    row.cumulative_invest = result.invested;
    row.prize = prize;
    row.period_profit = prize - execution->current_stake;
    row.cumulative_profit = result.profit;
    row.action = transition.action;
    result.rows.push_back(std::move(row));
    result.progress = transition.progress;
    // The full payout rolls over, not the net gain, and a miss clears it. A period that starts a
    // wave ignores this value.
    result.rollover = mark == BetResult::Hit ? execution->payout : Decimal(0);
    // Results recorded after such a stop are not replayed.
    if (betting_replay_common::stop_after_stage_period(result, transition.wave_completed,
                                                       transition.stage_limit_reached,
                                                       settings.max_stages)) {
      break;
    }
  }
  const PushWaveProgress& progress = result.progress;
  // These limits are tested once, after the recorded results, so results beyond the maximum still
  // get their rows.
  if (result.stop == BettingStop::None) {
    // Tested before unreachability because with no periods left both would hold, and the used-up
    // limit is the one to report.
    if (settings.max_periods_enabled && progress.completed_periods >= settings.max_periods) {
      result.stop = BettingStop::MaxPeriods;
      result.detail.max_periods = settings.max_periods;
    } else if (math_unreachable(settings, progress)) {
      result.stop = BettingStop::Unreachable;
      result.detail.remaining_periods =
          std::max<std::int64_t>(0, settings.max_periods - progress.completed_periods);
      result.detail.remaining_hits = settings.push_periods - progress.wave_period + 1;
    }
  }
  if (result.stop != BettingStop::None) return result;

  // The period still waiting for its draw, sized from the state the last recorded period left.
  const auto pending = period_execution(settings, progress, result.profit, result.rollover);
  if (!pending) {
    result.stop = BettingStop::Invalid;
    result.detail.message = unexecutable_message();
    return result;
  }
  const Decimal occupation =
      push_wave_betting::push_wave_capital_occupation(result.profit, pending->current_stake);
  // The cap applies to the pending stake only, not to recorded periods, and an occupation equal to
  // the cap is allowed.
  if (settings.max_capital && occupation > *settings.max_capital) {
    result.stop = BettingStop::MaxCapital;
    result.detail.net_loss = result.profit;
    result.detail.next_stake = pending->current_stake;
    result.detail.capital_occupation = occupation;
    result.detail.max_capital = *settings.max_capital;
    return result;
  }
  const bool rollover_row = progress.wave_period > 1;
  // Runs after the cap test, so a refused stake does not raise the peak, while an accepted pending
  // stake counts before its result is known.
  note(*pending, occupation, rollover_row, result.rollover);
  // State keeps its Pending default, and prize, period profit and cumulative profit stay empty
  // because there is no result yet.
  PushWaveRow row;
  row.period = progress.completed_periods + 1;
  row.stage = progress.stage;
  row.wave_period = progress.wave_period;
  row.consecutive_hits = progress.consecutive_hits;
  row.mode = rollover_row ? ExecutionMode::Rollover : ExecutionMode::StageStart;
  row.execution = *pending;
  if (rollover_row) {
    row.available_rollover = result.rollover;
    row.rollover_left = std::max(Decimal(0), result.rollover - pending->current_stake);
  }
  // Includes the pending stake in this row only; the replay's own invested total still covers just
  // the recorded periods.
  row.cumulative_invest = result.invested + pending->current_stake;
  row.capital_occupation = occupation;
  row.action = QStringLiteral("等待开奖");
  result.rows.push_back(std::move(row));
  return result;
}

// A stop decides the text first. Without one, it depends on whether any period has been completed.
QString status_text(const PushWaveSettings& settings, const PushWaveReplay& replay) {
  const auto& p = replay.progress;
  const auto& d = replay.detail;
  const QString target = 金额文本(settings.target_profit());
  switch (replay.stop) {
    case BettingStop::Success:
      return QStringLiteral(
                 "本轮完成：第 %1 层成功推满 %2 期，累计盈亏 %3 元，已达到收益目标 %4 "
                 "元；请重置后开始新轮。")
          .arg(p.stage)
          .arg(settings.push_periods)
          .arg(带符号金额文本(replay.profit), target);
    case BettingStop::MaxStages:
    case BettingStop::SimulationLimit:
    case BettingStop::SequenceLimit:
      return QStringLiteral("阶段停止：第 %1 层推波失败，已达到最大阶段上限，请重置后重新开始。")
          .arg(d.max_stages);
    case BettingStop::MaxPeriods:
      return QStringLiteral(
                 "期数停止：已执行满最大总期数 %1 期，仍未完成整轮推波，请重置后重新开始。")
          .arg(d.max_periods);
    case BettingStop::Unreachable:
      return QStringLiteral(
                 "计划提前失败：剩余 %1 期，至少还需连续命中 %2 期，数学上已经无法完成本轮推波。")
          .arg(d.remaining_periods)
          .arg(d.remaining_hits);
    case BettingStop::MaxCapital:
      return QStringLiteral(
                 "资金停止：下一期实际投入 %1 元，扣除当前可滚入盈亏后需占用本金 %2 "
                 "元，超过最大本金 %3 元。")
          .arg(金额文本(d.next_stake), 金额文本(d.capital_occupation), 金额文本(d.max_capital));
    case BettingStop::Invalid:
      if (replay.unprofitable) {
        return QStringLiteral("单倍奖金必须大于单倍投入，且奖金需要能够继续换算下一期。");
      }
      return betting_replay_common::invalid_status(d);
    case BettingStop::None:
      break;
  }
  if (p.completed_periods > 0) {
    // The wording for staying differs from miss_strategy_text, so calling that function here would
    // change the displayed line.
    const QString strategy = settings.miss_strategy == MissStrategy::StayOnStage
                                 ? QStringLiteral("挂后原层踏步")
                                 : QStringLiteral("挂后自动升层");
    return QStringLiteral("当前第 %1 层推波第 %2 期等开，还需连续命中 %3 期；当前策略为%4。")
        .arg(p.stage)
        .arg(p.wave_period)
        .arg(settings.push_periods - p.wave_period + 1)
        .arg(strategy);
  }
  return QStringLiteral("第一阶段第 1 期等开；完整 %1 期推波理论成功概率 %2，收益目标 %3 元。")
      .arg(settings.push_periods)
      .arg(probability_text(settings.full_wave_probability()), target);
}

// Works on copies of the replay's state and leaves the replay unchanged. The maxima start from the
// replay's, so they cover past and forecast together; the pending period, already noted there, is
// simulated again without effect on them.
FailurePath simulate_failure_path(const PushWaveSettings& settings, const PushWaveReplay& replay,
                                  const std::optional<Decimal>& capital_limit) {
  FailurePath path;
  path.peak = replay.peak;
  path.highest_multiple = replay.highest_multiple;
  path.highest_tier = replay.highest_tier;
  path.highest_rollover = replay.highest_rollover;
  PushWaveProgress progress = replay.progress;
  Decimal profit = replay.profit;
  Decimal rollover = replay.rollover;
  const bool stay = settings.miss_strategy == MissStrategy::StayOnStage;
  // Bounds the loop when no stop ends it, for instance with the period limit switched off. Waves
  // of 3, 6 stages and 60 periods give 78; the floor of 1 lets at least one period be tried.
  const std::int64_t cap =
      std::max<std::int64_t>(1, settings.push_periods * settings.max_stages + settings.max_periods);
  while (path.simulated < cap && path.stop == BettingStop::None) {
    if (settings.max_periods_enabled && progress.completed_periods >= settings.max_periods) {
      path.stop = BettingStop::MaxPeriods;
      break;
    }
    if (math_unreachable(settings, progress)) {
      path.stop = BettingStop::Unreachable;
      break;
    }
    const auto execution = period_execution(settings, progress, profit, rollover);
    if (!execution) {
      path.stop = BettingStop::Invalid;
      break;
    }
    // Set before the cap test so that a capital stop reports the stake that was refused, while the
    // peak below covers only periods that could be funded.
    path.next_stake = execution->current_stake;
    const Decimal occupation =
        push_wave_betting::push_wave_capital_occupation(profit, execution->current_stake);
    if (capital_limit && occupation > *capital_limit) {
      path.stop = BettingStop::MaxCapital;
      break;
    }
    path.peak = std::max(path.peak, occupation);
    if (execution->integer_multiplier > path.highest_multiple) {
      path.highest_multiple = execution->integer_multiplier;
      path.highest_tier = execution->stake_name;
    }
    if (progress.wave_period > 1) path.highest_rollover = std::max(path.highest_rollover, rollover);
    // In a wave of 3, periods 1 and 2 hit and period 3 misses, so the path loses the stake after
    // the winnings were rolled up.
    const bool last = progress.wave_period >= settings.push_periods;
    const BetResult outcome = last ? BetResult::Miss : BetResult::Hit;
    if (outcome == BetResult::Hit) {
      profit += execution->payout - execution->current_stake;
      rollover = execution->payout;
    } else {
      profit -= execution->current_stake;
      rollover = Decimal(0);
    }
    const auto transition = advance(settings, progress, outcome, stay);
    progress = transition.progress;
    ++path.simulated;
    // Wave completion needs no check here, because the last period of each wave is made a miss.
    if (transition.stage_limit_reached) path.stop = BettingStop::MaxStages;
  }
  // Set only when the loop ran out of periods without meeting a stop.
  path.simulation_limit = path.stop == BettingStop::None;
  path.final_stage = progress.stage;
  return path;
}

// Reports how much capital the conservative path ties up and where it ends. The dashes and the
// Danger level remain as defaults when the parameters allow no rollover path.
PushWaveFunding funding_assessment(const PushWaveSettings& settings, const PushWaveReplay& replay) {
  PushWaveFunding funding{{QStringLiteral("-"), QStringLiteral("-"), {}, RiskState::Danger},
                          QStringLiteral("-")};
  FundingAssessment& a = funding.assessment;
  if (replay.unprofitable) {
    a.label = QStringLiteral("当前参数无法形成奖金滚入路径。");
    return funding;
  }
  FailurePath full;
  FailurePath limited;
  // A stopped replay has no future to simulate, so its own figures are used, with zero simulated
  // periods. The next stake is copied only for a capital stop.
  if (replay.stop != BettingStop::None) {
    full.peak = replay.peak;
    full.highest_multiple = replay.highest_multiple;
    full.highest_tier = replay.highest_tier;
    full.highest_rollover = replay.highest_rollover;
    full.stop = replay.stop;
    full.final_stage = replay.progress.stage;
    if (replay.stop == BettingStop::MaxCapital) full.next_stake = replay.detail.next_stake;
    limited = full;
  } else {
    // Two runs answer two questions: without the cap, how much capital the path would need; with
    // it, where the path would stop. With no cap set they are the same, so the first is reused.
    full = simulate_failure_path(settings, replay, std::nullopt);
    limited =
        settings.max_capital ? simulate_failure_path(settings, replay, settings.max_capital) : full;
  }
  const QString capital = 金额文本(full.peak);
  a.worst_capital = capital;
  a.highest_multiple =
      betting_replay_common::highest_multiple_text(full.highest_multiple, full.highest_tier);
  funding.highest_rollover = 金额文本(full.highest_rollover);
  // The entries are matched by position, so their order must follow the fields of WorstPathWords.
  // The names in braces are placeholders, not QString's numbered arguments.
  static const betting_replay_common::WorstPathWords words{
      {QStringLiteral("已模拟未来 {periods} 期保守失败路径，预计最高本金占用 {capital} 元。"),
       RiskState::Warning},
      {QStringLiteral("按每层最后一期挂的保守路径，未来第 {next_period} "
                      "期投注前将触发最大本金；下一期投入 {next} 元。"),
       RiskState::Danger},
      {},
      betting_replay_common::WorstPathLine{
          QStringLiteral("按每层最后一期挂的保守路径，将在第 {stage} 层停止；预计最高本金占用 "
                         "{capital} 元。"),
          RiskState::Warning},
      {QStringLiteral("按保守失败路径，未来 {periods} 期后将数学不可达；此前最高本金占用 "
                      "{capital} 元。"),
       RiskState::Warning},
      {QStringLiteral("按保守失败路径，将在未来 {periods} 期后触发最大总期数；此前最高本金占用 "
                      "{capital} 元。"),
       RiskState::Warning},
      betting_replay_common::WorstPathLine{
          QStringLiteral("本轮已完成，实际最高本金占用 {capital} 元。"), RiskState::Safe},
      {QStringLiteral("当前参数无法生成完整的推波资金路径。"), RiskState::Danger},
  };
  // Mixes the two runs on purpose: stop, period count, next stake and stage come from the capped
  // path, but the peak comes from the uncapped one, so it can exceed the configured maximum.
  betting_replay_common::report_worst_path(
      a,
      {limited.stop, limited.simulation_limit, limited.simulated, full.peak, limited.next_stake,
       limited.final_stage, std::nullopt},
      words);
  return funding;
}

}  // namespace push_wave_replay
