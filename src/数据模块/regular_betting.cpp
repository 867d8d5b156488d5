#include "数据模块/regular_betting.h"

#include "数据模块/betting_core.h"

#include <algorithm>

namespace regular_betting {

namespace regular_betting_detail {

Decimal whole_at_least_one(const Decimal& value) {
  static const Decimal one(1);
  return std::max(one, value.to_integral(DecimalRounding::Ceiling));
}

// The multiple that wins back `prior` and `target` at `unit_profit` a
// multiple (above 0).
Decimal multiple_for_profit(const Decimal& prior, const Decimal& unit_profit,
                            const Decimal& target) {
  static const Decimal zero(0);
  return whole_at_least_one((prior + std::max(zero, target)) / unit_profit);
}

RegularBettingPlan invalid_plan(const QString& message) {
  RegularBettingPlan plan;
  plan.stop_code = RegularStop::invalid;
  plan.error_message = message;
  return plan;
}

// The plan so far, stopped at period `period` whose target has no multiple.
RegularBettingPlan unreachable(RegularBettingPlan plan, const Decimal& prior, int period) {
  plan.peak_capital = prior;
  plan.stop_code = RegularStop::invalid;
  plan.stop_period = period;
  plan.error_message = TARGET_UNREACHABLE_MESSAGE;
  return plan;
}

}  // namespace regular_betting_detail

RegularTargetMode target_mode_from_text(const QString& text) {
  const QString mode = text.trimmed();
  if (mode == QLatin1String("fixed_profit")) return RegularTargetMode::fixed_profit;
  if (mode == QLatin1String("profit_rate")) return RegularTargetMode::profit_rate;
  if (mode == QLatin1String("ladder_profit")) return RegularTargetMode::ladder_profit;
  return RegularTargetMode::custom;
}

QString stop_code_text(RegularStop stop) {
  switch (stop) {
    case RegularStop::invalid:
      return QStringLiteral("invalid");
    case RegularStop::max_capital:
      return QStringLiteral("max_capital");
    case RegularStop::none:
      break;
  }
  return {};
}

std::optional<Decimal> multiplier_for_profit(const Decimal& prior_stake, const Decimal& base_cost,
                                             const Decimal& bonus, const Decimal& target) {
  const Decimal unit_profit = bonus - base_cost;
  if (unit_profit <= Decimal(0)) return std::nullopt;
  return regular_betting_detail::multiple_for_profit(prior_stake, unit_profit, target);
}

std::optional<Decimal> multiplier_for_rate(const Decimal& prior_stake, const Decimal& base_cost,
                                           const Decimal& bonus, const Decimal& rate) {
  const Decimal r = std::max(Decimal(0), rate);
  const Decimal denominator = bonus - base_cost - r * base_cost;
  if (denominator <= Decimal(0)) return std::nullopt;
  return regular_betting_detail::whole_at_least_one(prior_stake * (Decimal(1) + r) / denominator);
}

Decimal safe_rate(const Decimal& profit, const Decimal& cumulative_stake) {
  static const Decimal hundred(100);
  if (cumulative_stake <= Decimal(0)) return Decimal(0);
  return (profit / cumulative_stake * hundred).quantize(betting_core::MICRO());
}

RegularBettingPlan build_regular_betting_plan(const RegularPlanRequest& request) {
  using namespace regular_betting_detail;
  const Decimal& base = request.base_cost;
  const Decimal& bonus = request.single_bonus;
  if (base <= Decimal(0)) return invalid_plan(INVALID_BASE_COST_MESSAGE);
  if (request.target_mode != RegularTargetMode::custom && bonus <= base) {
    return invalid_plan(BONUS_TOO_LOW_MESSAGE);
  }
  RegularBettingPlan plan;
  const Decimal& milli = betting_core::MILLI();
  Decimal prior(0);
  // the same each period (made in the first, where a failure stops the
  // table); no multiple reaches a profit without it
  std::optional<Decimal> unit_profit;
  const auto profit_multiple = [&](const Decimal& target) -> std::optional<Decimal> {
    if (!unit_profit) unit_profit = bonus - base;
    if (!(*unit_profit > Decimal(0))) return std::nullopt;
    return multiple_for_profit(prior, *unit_profit, target);
  };
  bool any_row = false;
  const int periods = std::max(1, request.periods);
  plan.rows.reserve(static_cast<std::size_t>(std::min(periods, 1000)));
  for (int k = 1; k <= periods; ++k) {
    Decimal target(0);
    std::optional<Decimal> rate;
    std::optional<Decimal> multiple;
    try {
      switch (request.target_mode) {
        case RegularTargetMode::fixed_profit:
          target = request.fixed_profit;
          multiple = profit_multiple(target);
          break;
        case RegularTargetMode::profit_rate:
          rate = request.profit_rate;
          multiple = multiplier_for_rate(prior, base, bonus, request.profit_rate);
          break;
        case RegularTargetMode::ladder_profit:
          target = request.ladder_start_profit + request.ladder_step_profit * Decimal(k - 1);
          multiple = profit_multiple(target);
          break;
        case RegularTargetMode::custom: {
          const auto& given = request.custom_multipliers;
          multiple = given.empty() ? Decimal(1)
                                   : Decimal(given[std::min<std::size_t>(
                                         static_cast<std::size_t>(k - 1), given.size() - 1)]);
          break;
        }
      }
      if (!multiple || *multiple <= Decimal(0)) return unreachable(std::move(plan), prior, k);
      Decimal stake = (base * *multiple).quantize(milli);
      Decimal cumulative = (prior + stake).quantize(milli);
      if (request.max_capital && cumulative > *request.max_capital) {
        plan.peak_capital = prior;
        plan.stop_code = RegularStop::max_capital;
        plan.stop_period = k;
        plan.stop_capital = cumulative;
        return plan;
      }
      RegularBettingRow row;
      row.period = k;
      row.multiplier = std::move(*multiple);
      row.current_stake = std::move(stake);
      row.cumulative_stake = cumulative;
      row.payout = (bonus * row.multiplier).quantize(milli);
      row.hit_profit = (row.payout - cumulative).quantize(milli);
      row.profit_rate = safe_rate(row.hit_profit, cumulative);
      row.target_profit = std::move(target);
      row.target_rate = std::move(rate);
      if (!any_row || row.profit_rate < plan.lowest_profit_rate) {
        plan.lowest_profit_rate = row.profit_rate;
      }
      if (!any_row || row.multiplier > plan.highest_multiplier) {
        plan.highest_multiplier = row.multiplier;
      }
      any_row = true;
      plan.rows.push_back(std::move(row));
      prior = std::move(cumulative);
    } catch (const DecimalError&) {
      // a stake that no longer fits the 28-digit context is out of reach too
      return unreachable(std::move(plan), prior, k);
    }
  }
  plan.peak_capital = prior;
  return plan;
}

std::vector<std::int64_t> parse_multiplier_sequence(const QString& text) {
  QString unified = text;
  unified.replace(QStringLiteral("，"), QStringLiteral(","))
      .replace(QStringLiteral("、"), QStringLiteral(","));
  std::vector<std::int64_t> values;
  for (const QString& piece : unified.split(QLatin1Char(','))) {
    bool ok = false;
    const qint64 value = piece.trimmed().toLongLong(&ok, 10);
    if (ok && value > 0) values.push_back(value);
  }
  return values;
}

}  // namespace regular_betting
