/*
 * Decides whether a betting round has reached one of its limits and words the reason.
 * cycle_boundary_reason tests the limits in a fixed order and returns the text of the first one
 * met, or an empty string when the round may go on; the mathematical test comes last and takes its
 * wording from unreachable_reason. net_cannot_cover_loss is a separate yes/no test of whether a
 * hit would recover the round's loss.
 */
#include "数据模块/betting_cycle_bounds.h"

#include <algorithm>
#include <map>

namespace betting_cycle_bounds {

namespace betting_cycle_bounds_detail {

const QString& archive_suffix() {
  static const QString text = QStringLiteral("，本轮归档重算");
  return text;
}

}  // namespace betting_cycle_bounds_detail

namespace detail = betting_cycle_bounds_detail;

QString unreachable_reason(const QString& betting_method) {
  static const std::map<QString, QString> texts = {
      {QStringLiteral("命中率倍投"), QStringLiteral("剩余期数已无法同时完成命中率和收益目标")},
      {QStringLiteral("中挂倍投"), QStringLiteral("剩余期数已无法完成中挂目标和收益目标")},
      {QStringLiteral("目标命中倍投"), QStringLiteral("当前金额和返奖无法形成目标命中方案")},
      {QStringLiteral("斐波那契倍投"), QStringLiteral("斐波那契序列已超过可执行边界")},
      {QStringLiteral("层进倍投"), QStringLiteral("当前奖金无法覆盖层进收益目标")},
      {QStringLiteral("层进推波"), QStringLiteral("当前奖金无法形成层进推波路径")},
  };
  // A method without an entry gets the general text about the hit's net gain not covering the
  // loss.
  auto it = texts.find(betting_method);
  const QString body =
      it == texts.end() ? QStringLiteral("当前倍数命中收益无法覆盖本轮亏损") : it->second;
  return QStringLiteral("数学不可达：") + body + detail::archive_suffix();
}

QString cycle_boundary_reason(const betting_scheme::BettingScheme& scheme,
                              const RoundPosition& position,
                              const std::optional<Decimal>& next_bet_amount) {
  // Takes precedence over every limit and is passed on as given, without the archive suffix.
  if (!position.fixed_strategy_missing_reason.isEmpty()) {
    return position.fixed_strategy_missing_reason;
  }
  // The last permitted period may still be bet: with a maximum of 10, round 10 passes and round 11
  // stops.
  if (scheme.max_period_enabled && position.current_round > scheme.max_period) {
    return QStringLiteral("已达到最大追投期数 ") + QString::number(scheme.max_period) +
           detail::archive_suffix();
  }
  const Decimal zero(0);
  // The round's loss as a positive number, 0 while it is in profit; the capital and stop-loss
  // checks both use it.
  const Decimal drawdown = position.cycle_profit < zero ? -position.cycle_profit : zero;
  if (scheme.max_capital_enabled && scheme.max_capital > zero) {
    if (next_bet_amount) {
      Decimal principal = *next_bet_amount;
      // For this method the rollover amount is not counted as fresh principal: a bet of 120 with
      // 150 rolled over needs 0, not −30.
      if (position.betting_method == QStringLiteral("层进推波")) {
        principal = principal - position.push_wave_rollover_amount;
        if (principal < zero) {
          principal = zero;
        }
      }
      // Bets still undrawn count as well. A loss of 300, 50 unsettled and a next bet of 200 need
      // 550, which exceeds a limit of 500; needing exactly 500 is still allowed.
      const Decimal need = drawdown + position.unsettled_real_exposure + principal;
      if (need > scheme.max_capital) {
        return QStringLiteral("本轮下一期需要本金 ") + 金额文本(need) +
               QStringLiteral(" 元，超过本轮最大本金 ") + 金额文本(scheme.max_capital) +
               QStringLiteral(" 元") + detail::archive_suffix();
      }
    } else if (drawdown >= scheme.max_capital) {
      // Without a known next amount only the loss can be compared, and here reaching the limit is
      // already enough.
      return QStringLiteral("本轮净亏损 ") + 金额文本(drawdown) +
             QStringLiteral(" 元达到最大本金 ") + 金额文本(scheme.max_capital) +
             QStringLiteral(" 元") + detail::archive_suffix();
    }
  }
  if (scheme.stop_profit_enabled && scheme.stop_profit > zero &&
      position.cycle_profit >= scheme.stop_profit) {
    return QStringLiteral("本轮盈利 ") + 金额文本(position.cycle_profit) +
           QStringLiteral(" 元达到目标 ") + 金额文本(scheme.stop_profit) + QStringLiteral(" 元") +
           detail::archive_suffix();
  }
  if (scheme.stop_loss_enabled && scheme.stop_loss > zero && position.cycle_profit < zero &&
      drawdown >= scheme.stop_loss) {
    return QStringLiteral("本轮亏损 ") + 金额文本(drawdown) + QStringLiteral(" 元达到上限 ") +
           金额文本(scheme.stop_loss) + QStringLiteral(" 元") + detail::archive_suffix();
  }
  if (scheme.max_consecutive_miss_enabled &&
      position.consecutive_miss >= scheme.max_consecutive_miss) {
    return QStringLiteral("本轮连续未中 ") + QString::number(position.consecutive_miss) +
           QStringLiteral(" 期达到上限 ") + QString::number(scheme.max_consecutive_miss) +
           detail::archive_suffix();
  }
  // The callback is optional and runs only when the switch is on and no earlier limit applied.
  if (scheme.math_stop && position.mathematically_unreachable &&
      position.mathematically_unreachable()) {
    return unreachable_reason(position.betting_method);
  }
  return {};
}

bool net_cannot_cover_loss(const Decimal& single_bonus, const Decimal& base_cost,
                           std::int64_t multiple, const Decimal& cycle_profit,
                           const std::function<std::int64_t()>& next_execution_multiple) {
  const Decimal zero(0);
  const std::int64_t m = std::max<std::int64_t>(1, multiple);
  const Decimal net = single_bonus * Decimal(m) - base_cost * Decimal(m);
  // With a loss to recover, a hit that brings no net gain settles the matter at once, without
  // asking for the next multiple.
  if (net <= zero && cycle_profit < zero) {
    return true;
  }
  if (cycle_profit < zero && net < -cycle_profit) {
    // A larger next multiple may still rescue the round. With a bonus of 19.8, a cost of 10 and a
    // loss of 50, multiple 2 nets 19.6 and falls short, but a next multiple of 6 nets 58.8, so the
    // result is false. Without the callback m2 equals m and the answer is true.
    const std::int64_t m2 = next_execution_multiple ? next_execution_multiple() : m;
    if (m2 > m && single_bonus * Decimal(m2) - base_cost * Decimal(m2) >= -cycle_profit) {
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace betting_cycle_bounds
