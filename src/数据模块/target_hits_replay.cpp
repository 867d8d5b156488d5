/*
 * Runs a list of hit and miss marks through the target-hits staking calculation and records the
 * stake and profit of each period. Hits and profit so far feed the next period's calculation, so
 * the order of the marks matters. The outcome also holds the next stake and whether its capital
 * need exceeds the limit, which risk_text and status_text turn into sentences.
 */
#include "数据模块/target_hits_replay.h"

#include "数据模块/betting_core.h"

#include <algorithm>

namespace target_hits_replay {

scientific_betting_core::TargetHitsConfig target_hits_config(const TargetHitsSettings& settings) {
  // An unknown stake name falls back to a unit of 2 yuan. With "2角" the unit is 0.2, so 10 bets
  // make a base cost of 2.
  const Decimal unit = betting_core::tier_unit_stake(settings.stake_name).value_or(Decimal(2));
  scientific_betting_core::TargetHitsConfig config;
  config.base_cost = (unit * Decimal(settings.bet_count)).quantize(betting_core::MILLI());
  config.single_bonus =
      betting_core::payout_from_star_and_unit_stake(settings.odds, settings.star_level, unit);
  config.target_hits = settings.target_hits;
  config.target_profit = settings.target_profit;
  return config;
}

std::int64_t TargetHitsReplay::remaining_hits() const {
  return std::max<std::int64_t>(0, config.target_hits - hits);
}

TargetHitsReplay replay(const TargetHitsSettings& settings, const BetResults& results) {
  TargetHitsReplay result;
  result.config = target_hits_config(settings);
  std::int64_t period = 0;
  for (const BetResult mark : results) {
    const auto execution = scientific_betting_core::calculate_target_hits_execution(
        result.config, result.hits, result.profit);
    // Without an execution the replay ends early, and the remaining marks get no rows.
    if (!execution) break;
    TargetHitsRow row;
    row.period = ++period;
    row.result = mark;
    row.multiplier = execution->multiplier;
    row.stake = execution->current_stake;
    if (mark == BetResult::Hit) {
      row.payout = execution->payout;
      ++result.hits;
    } else {
      ++result.misses;
    }
    row.period_profit = (row.payout - row.stake).quantize(betting_core::MILLI());
    result.profit += row.period_profit;
    row.cumulative_profit = result.profit;
    row.remaining_hits = result.remaining_hits();
    result.rows.push_back(row);
  }
  result.completed = scientific_betting_core::target_hits_completed(result.config, result.hits);
  // Once the target is reached `next` stays empty, so no capital is computed and risk_text returns
  // nothing.
  if (!result.completed) {
    result.next = scientific_betting_core::calculate_target_hits_execution(
        result.config, result.hits, result.profit);
  }
  if (result.next) {
    result.next_occupation =
        betting_core::capital_occupation(result.profit, result.next->current_stake);
    // Without a maximum nothing is blocked, and an occupation equal to the maximum is still
    // allowed.
    result.blocked = settings.max_capital && result.next_occupation > *settings.max_capital;
  }
  return result;
}

QString risk_text(const TargetHitsReplay& replay) {
  if (!replay.next) return {};
  QString text = QStringLiteral("下一期占用本金约 %1 元。").arg(金额文本(replay.next_occupation));
  if (replay.blocked) text += QStringLiteral("已超过最大本金，不能继续试演。");
  return text;
}

QString status_text(const TargetHitsReplay& replay) {
  return replay.completed
             ? QStringLiteral("本轮已达到目标命中次数；重置后开始下一轮。")
             : QStringLiteral("试演只记录中挂事件，不会提交真实订单；实际执行仍受方案硬风控约束。");
}

}  // namespace target_hits_replay
