/*
 * Turns a list of recorded hits and misses into a staking ledger, decides whether the plan has
 * stopped, and prices the next bet if it has not. replay asks hit_rate_execution for each period's
 * bet using the totals before that period, then adds the result to those totals, so marks must be
 * fed in the order they were drawn. The text functions only read the stop code and detail that
 * replay left behind. The funding assessment uses the same bet sizing on a separate path with zero
 * hits, so recorded results do not affect it. Nothing is remembered between calls.
 */
#include "数据模块/hit_rate_replay.h"

#include <algorithm>

namespace hit_rate_replay {

namespace {

using betting_replay_common::BetResult;
using betting_replay_common::note_highest;
using betting_replay_common::percent_digits;

const QString& unexecutable_message() {
  static const QString text = QStringLiteral("当前参数无法换算为可执行的整数倍投注方案。");
  return text;
}

// Drops the rows and the highest multiple so that a half-built ledger is not shown beside the
// error. The hit, completed, invested and profit totals are left as they were at the failure.
void stop_invalid(HitRateReplay& result, const QString& message) {
  result.stop = BettingStop::Invalid;
  result.detail = {};
  result.detail.message = message;
  result.rows.clear();
  result.highest_multiple = 0;
  result.highest_tier.clear();
}

QString rate_text(std::int64_t hits, std::int64_t completed) {
  // An empty plan has no rate to divide out, so its text is fixed.
  if (completed <= 0) return QStringLiteral("0.00%");
  return percent_digits(Decimal(hits) / Decimal(completed)) + u'%';
}

}  // namespace

// The automatic target is what one hit at a single multiple earns, held at zero or above. A custom
// amount is quantized on each call, so the bet sizing, the success test and the texts all use the
// same figure.
Decimal HitRateSettings::target_profit() const {
  if (target_mode == TargetMode::Custom) return custom_target.quantize(betting_core::MILLI());
  return std::max(Decimal(0), basis.single_net());
}

// Solves (hits + k) / (completed + k) = rate for k. With 1 hit in 5 and a rate of 0.5, k = (2.5 -
// 1) / 0.5 = 3, and 4 of 8 is indeed 0.5.
std::int64_t remaining_periods_to_expected_rate(std::int64_t hits, std::int64_t completed,
                                                const Decimal& expected_rate) {
  if (expected_rate <= Decimal(0)) return 0;
  // The formula would give 0 for an empty plan, yet at least one hit is needed to have a rate at
  // all.
  if (completed <= 0) return 1;
  // A rate of 1 would make the divisor below zero, so the number of misses is returned instead: 3
  // hits in 5 give 2.
  if (expected_rate >= Decimal(1)) return std::max<std::int64_t>(0, completed - hits);
  const Decimal k =
      (expected_rate * Decimal(completed) - Decimal(hits)) / (Decimal(1) - expected_rate);
  if (k <= Decimal(0)) return 0;
  // Rounded up because a part of a hit does not reach the rate. With 1 of 4 at 0.6, k is 3.5:
  // three more hits give 4/7, about 0.571, while four give 5/8 = 0.625.
  return betting_core::ceil_decimal(k);
}

// Sizes the next bet from the totals before it. With a target of 10, a profit of -20, 3 hits
// needed and a net of 8 per multiple, 30 is missing, 10 per hit, so the raw multiple is 1.25. An
// empty return means no bet could be formed, which replay reports as Invalid.
std::optional<betting_core::BettingExecution> hit_rate_execution(const HitRateSettings& settings,
                                                                 std::int64_t hits,
                                                                 std::int64_t completed,
                                                                 const Decimal& profit) {
  const std::int64_t need =
      remaining_periods_to_expected_rate(hits, completed, settings.expected_rate);
  // Profit beyond the target leaves nothing to recover; the raw multiple then settles at 1 while
  // the rate is still short.
  const Decimal required = std::max(Decimal(0), settings.target_profit() - profit);
  return betting_replay_common::cheapest_execution(
      settings.basis, [&](const Decimal& cost, const Decimal& bonus) {
        const Decimal net = bonus - cost;
        // Such a bet recovers nothing even on a hit, and dividing by its net would fail or turn
        // the multiple negative.
        if (net <= Decimal(0)) return Decimal(0);
        // the missing profit spread over the hits still needed, at least 1
        return std::max(Decimal(1), required / Decimal(std::max<std::int64_t>(1, need)) / net);
      });
}

// Rebuilds the whole ledger on each call. Stops are tested after the last mark, not between marks,
// so an earlier period that already met both goals does not cut the list short.
HitRateReplay replay(const HitRateSettings& settings, const BetResults& results) {
  HitRateReplay result;
  if (settings.basis.single_net() <= Decimal(0)) {
    stop_invalid(result,
                 QStringLiteral("单倍奖金必须大于本期投注成本，否则命中后仍无法覆盖本期成本。"));
    return result;
  }
  const Decimal target = settings.target_profit();
  std::int64_t period = 0;
  for (const BetResult mark : results) {
    ++period;
    // Must run before the counters move: the bet for a period may depend only on what was known
    // before its draw.
    const auto execution =
        hit_rate_execution(settings, result.hits, result.completed, result.profit);
    if (!execution) {
      stop_invalid(result, unexecutable_message());
      return result;
    }
    HitRateRow row;
    betting_replay_common::record_row(row, result, period, mark, *execution);
    if (mark == BetResult::Hit) ++result.hits;
    ++result.completed;
    // Copied after record_row and both counters, so the row's totals include its own period.
    row.invested = result.invested;
    row.cumulative_profit = result.profit;
    row.hits = result.hits;
    row.completed = result.completed;
    row.needed =
        remaining_periods_to_expected_rate(result.hits, result.completed, settings.expected_rate);
    result.rows.push_back(std::move(row));
  }

  const std::int64_t h = result.hits;
  const std::int64_t c = result.completed;
  // Tested ahead of the period limit, so a plan that meets both goals in its last allowed period
  // counts as a success. Rate and profit are both required; a good rate with too little profit
  // carries on.
  if (c > 0 && Decimal(h) / Decimal(c) >= settings.expected_rate && result.profit >= target) {
    result.stop = BettingStop::Success;
  } else if (settings.max_periods && c >= *settings.max_periods) {
    result.stop = BettingStop::MaxPeriods;
    result.detail.max_periods = *settings.max_periods;
  } else if (settings.unreachable_enabled() && c > 0) {
    // unreachable_enabled guarantees the limit is set, and the branch above has taken c >= limit,
    // so at least one period is left here.
    const std::int64_t maximum = *settings.max_periods;
    // The best case is that every period left hits. With 4 hits in 15 and a limit of 20 that is (4
    // + 5) / 20 = 0.45, which ends a plan that expects 0.5.
    const Decimal best = Decimal(h + maximum - c) / Decimal(maximum);
    if (best < settings.expected_rate) {
      result.stop = BettingStop::Unreachable;
      result.detail.remaining_periods = maximum - c;
      result.detail.max_rate = best;
    }
  }
  // A stopped plan gets no pending row, so its last row is the last recorded period.
  if (result.stop != BettingStop::None) return result;

  const auto pending = hit_rate_execution(settings, h, c, result.profit);
  if (!pending) {
    stop_invalid(result, unexecutable_message());
    return result;
  }
  const auto occupation =
      betting_replay_common::pending_occupation(result, *pending, settings.max_capital);
  // Without an occupation the recorded rows stand alone and no further bet is offered.
  if (!occupation) return result;
  HitRateRow row;
  row.period = c + 1;
  row.state = RowState::Pending;
  row.execution = *pending;
  row.occupation = *occupation;
  // Counts the pending stake as already paid, while result.invested still covers the recorded
  // periods only. The hits and completed counts below likewise leave the pending period out.
  row.invested = result.invested + pending->current_stake;
  row.hits = h;
  row.completed = c;
  row.needed = remaining_periods_to_expected_rate(h, c, settings.expected_rate);
  // The pending bet also counts towards the highest multiple, since it would be the next one
  // placed.
  note_highest(result, *pending, *occupation);
  result.rows.push_back(std::move(row));
  return result;
}

QString status_text(const HitRateSettings& settings, const HitRateReplay& replay) {
  const QString target = 金额文本(settings.target_profit());
  const std::int64_t hits = replay.hits;
  const std::int64_t misses = replay.completed - replay.hits;
  const auto& d = replay.detail;
  // Stops with a text of their own return here; the codes that break share the progress lines
  // below with a running plan.
  switch (replay.stop) {
    case BettingStop::Success:
      return QStringLiteral(
                 "当前已达到期望命中率：中 %1 / 挂 %2；累计盈利 %3 元，已满足计划最低盈利 %4 元。")
          .arg(hits)
          .arg(misses)
          .arg(带符号金额文本(replay.profit), target);
    case BettingStop::MaxPeriods:
      return QStringLiteral(
                 "计划失败：已执行满最大期数 %1 期，当前命中率 %2，累计盈利 %3 "
                 "元，未同时达到命中率和收益目标，请重置或修改参数重新计算。")
          .arg(d.max_periods)
          .arg(rate_text(hits, replay.completed), 带符号金额文本(replay.profit));
    case BettingStop::Unreachable:
      // The percent sign after each placeholder is not followed by a digit, so QString::arg keeps
      // it as plain text.
      return QStringLiteral(
                 "计划提前失败：剩余期数即使全部命中，最高命中率也只有 %1%，无法达到 %2%。")
          .arg(percent_digits(d.max_rate), percent_digits(settings.expected_rate));
    case BettingStop::MaxCapital:
      return betting_replay_common::capital_stop_status(d);
    case BettingStop::Invalid:
      return betting_replay_common::invalid_status(d);
    case BettingStop::None:
    case BettingStop::MaxStages:
    case BettingStop::SimulationLimit:
    case BettingStop::SequenceLimit:
      break;
  }
  if (replay.completed > 0) {
    // Filled in completely before it is inserted below, so it brings no placeholder of its own
    // into the outer text.
    const QString progress =
        settings.max_periods
            ? QStringLiteral("%1 / %2 期").arg(replay.completed).arg(*settings.max_periods)
            : QStringLiteral("%1 期").arg(replay.completed);
    return QStringLiteral(
               "已记录 %1：中 %2 / 挂 %3；累计盈利 %4 元；第 %5 期等开，收益目标为 计划最低盈利 %6 "
               "元。")
        .arg(progress)
        .arg(hits)
        .arg(misses)
        .arg(带符号金额文本(replay.profit))
        .arg(replay.completed + 1)
        .arg(target);
  }
  const QString progress = settings.max_periods
                               ? QStringLiteral("1 / %1 期").arg(*settings.max_periods)
                               : QStringLiteral("第 1 期");
  return QStringLiteral("当前%1等开；收益目标为 计划最低盈利 %2 元，点底部“中/挂”后生成下一期。")
      .arg(progress, target);
}

StopMessage stop_message(const HitRateReplay& replay) {
  const auto& d = replay.detail;
  switch (replay.stop) {
    case BettingStop::Success:
      // The only return that sets the third member; the others leave it at its default.
      return {QStringLiteral("计划已完成"),
              QStringLiteral("命中率和收益目标均已达成，计划完成，无法再增加期次。"), false};
    case BettingStop::MaxPeriods:
      return {QStringLiteral("计划失败"),
              QStringLiteral("计划已执行满最大期数 %1 "
                             "期，但未同时达到命中率和收益目标，请重置或修改参数重新计算。")
                  .arg(d.max_periods)};
    case BettingStop::Unreachable:
      return {QStringLiteral("计划提前失败"),
              QStringLiteral("剩余期数即使全部命中，最高命中率也只有 "
                             "%1%，已无法达到目标，请重置或修改参数重新计算。")
                  .arg(percent_digits(d.max_rate))};
    case BettingStop::MaxCapital:
      return {QStringLiteral("资金停止"),
              QStringLiteral("累计净亏损 %1 元 + 下一期实际投入 %2 元 = %3 元，已超过最大本金 %4 "
                             "元，无法继续增加期次。")
                  .arg(金额文本(d.net_loss), 金额文本(d.next_stake), 金额文本(d.capital_occupation),
                       金额文本(d.max_capital))};
    case BettingStop::Invalid:
    case BettingStop::None:
    case BettingStop::MaxStages:
    case BettingStop::SimulationLimit:
    case BettingStop::SequenceLimit:
      break;
  }
  return {QStringLiteral("无法继续"), betting_replay_common::invalid_status(d)};
}

// Walks forward with the hit count fixed at 0, so profit falls by each stake and later bets grow
// out of the earlier losses.
WorstPath simulate_worst_path(const HitRateSettings& settings,
                              std::optional<std::int64_t> max_periods,
                              const std::optional<Decimal>& capital_limit) {
  WorstPath path;
  Decimal profit;
  // Without a period limit the walk still has to end, so it is cut at 500 periods.
  const std::int64_t limit = max_periods.value_or(500);
  const bool unreachable = settings.unreachable_stop && max_periods.has_value();
  for (std::int64_t c = 0; c < limit; ++c) {
    const auto execution = hit_rate_execution(settings, 0, c, profit);
    // The execution is dereferenced right after this, so a true result has to imply that it holds
    // a value.
    if (!betting_replay_common::worst_path_occupation(path, profit, execution, capital_limit)) {
      break;
    }
    profit -= execution->current_stake;
    ++path.executed;
    // Strictly greater, so on a tie the tier that reached the multiple first is kept.
    if (execution->integer_multiplier > path.highest_multiple) {
      path.highest_multiple = execution->integer_multiplier;
      path.highest_tier = execution->stake_name;
    }
    // Comes before the unreachable test because after the last period nothing is left to hit, and
    // that test would then claim a plan that simply ran its full length.
    if (max_periods && path.executed >= *max_periods) {
      path.stop = BettingStop::MaxPeriods;
      break;
    }
    // With no hits so far, the best rate is the share of periods left. For 20 periods at 0.5 it
    // fires after the 11th miss: 9/20 = 0.45, whereas 10/20 still passes.
    if (unreachable &&
        Decimal(*max_periods - path.executed) / Decimal(*max_periods) < settings.expected_rate) {
      path.stop = BettingStop::Unreachable;
      break;
    }
  }
  path.simulation_limit = path.stop == BettingStop::None && !max_periods;
  // With every period lost, the negated profit is the sum of the stakes placed. A bet refused by
  // the occupation check is not in it, as the loop ends before subtracting it.
  path.capital_used = std::max(Decimal(0), -profit);
  return path;
}

FundingAssessment funding_assessment(const HitRateSettings& settings) {
  // The dashes and the danger state stay in place for the early returns, which only add a label.
  FundingAssessment assessment{QStringLiteral("-"), QStringLiteral("-"), {}, RiskState::Danger};
  if (settings.basis.single_net() <= Decimal(0)) {
    assessment.label = QStringLiteral("当前奖金和收益目标无法生成有效的资金评估。");
    return assessment;
  }
  if (!settings.max_periods && !settings.max_capital) {
    assessment.label =
        QStringLiteral("尚未启用最大期数或最大本金，当前方案没有有限的资金停止边界。");
    return assessment;
  }
  std::optional<WorstPath> full_length;
  // Run without the capital limit to learn what reaching the period limit would cost, even if the
  // real plan runs out of capital sooner.
  if (settings.max_periods) full_length = simulate_worst_path(settings, settings.max_periods, {});
  const WorstPath actual =
      simulate_worst_path(settings, settings.max_periods, settings.max_capital);
  assessment.worst_capital = 金额文本(actual.capital_used);
  assessment.highest_multiple =
      betting_replay_common::highest_multiple_text(actual.highest_multiple, actual.highest_tier);
  // The entries are matched to WorstPathWords by position, so their order matters. The names in
  // braces are not QString::arg markers and are left for report_worst_path to deal with.
  static const betting_replay_common::WorstPathWords words{
      {QStringLiteral("已连续模拟 {periods} 期仍未触发最大本金停止，建议同时设置最大期数，"
                      "形成明确的执行边界。"),
       RiskState::Warning},
      {QStringLiteral("按全部未中的最坏路径，最大本金会在第 {next_period} 期投注前触发；已占用 "
                      "{capital} 元，下一期实际投入 {next} 元。"),
       RiskState::Danger},
      QStringLiteral(" 若要执行到当前期数边界，预计需 {full} 元。"),
      std::nullopt,
      {QStringLiteral("按全部未中的最坏路径，第 {periods} 期后命中率已数学不可达；此前最高占用本金 "
                      "{capital} 元。"),
       RiskState::Warning},
      {QStringLiteral("按 {periods} 期全部未中的最坏路径测算，当前停止边界内最高占用本金 {capital} "
                      "元。"),
       RiskState::Warning},
      std::nullopt,
      {QStringLiteral("当前参数无法生成完整的最坏路径评估。"), RiskState::Danger},
  };
  betting_replay_common::report_worst_path(
      assessment, betting_replay_common::worst_path_end(actual, full_length), words);
  return assessment;
}

}  // namespace hit_rate_replay
