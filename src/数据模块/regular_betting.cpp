#include "数据模块/regular_betting.h"

#include "数据模块/betting_core.h"

#include "common/decimal_native.h"

#include <algorithm>

namespace regular_betting {

namespace regular_betting_detail {

// Wide enough for a default-context quotient times 100.
constexpr std::int64_t kExactProductDigits = DecimalContext::kDefaultPrecision + 2;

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

// safe_rate on native values (`stake` above 0) with one division: the
// micro-units of profit ÷ stake × 100, rounded half to even. The decimal
// path rounds the quotient to 28 digits first, which gives the same figure
// unless that rounding can land on the half of a micro-unit; there, as for
// quotients of 27 whole digits or more and long operands, nothing comes
// back.
std::optional<Decimal::Native> native_rate(const Decimal::Native& profit,
                                           const Decimal::Native& stake) {
  using namespace decimal_native;
  constexpr std::int64_t kRateDigits = 8;  // times 100, in micro-units
  const std::int64_t micro = betting_core::MICRO().exponent();
  const bool negative = profit.negative != stake.negative;
  if (profit.coefficient == 0) return Decimal::Native{0, micro, negative};
  const std::int64_t shift = profit.exponent - stake.exponent + kRateDigits;
  if (shift > kNativeDigits || shift < -kNativeDigits) return std::nullopt;
  u128 dividend = profit.coefficient;
  u128 divisor = stake.coefficient;
  if (__builtin_mul_overflow(shift >= 0 ? dividend : divisor,
                             native_pow10(shift >= 0 ? shift : -shift),
                             shift >= 0 ? &dividend : &divisor) ||
      divisor >= native_pow10(kNativeDigits)) {
    return std::nullopt;
  }
  u128 q = 0;
  u128 r = 0;
  divide_native(dividend, divisor, q, r);
  if (q >= native_pow10(kDefaultPrecision - 1)) return std::nullopt;
  if (r != 0) {
    // the 28-digit quotient's last place is 10^(whole - 28) micro-units
    const u128 twice = r * 2;
    const u128 gap = twice > divisor ? twice - divisor : divisor - twice;
    const std::int64_t whole = q == 0 ? 0 : native_digits(q);
    u128 scaled = 0;
    if (!__builtin_mul_overflow(gap, native_pow10(kDefaultPrecision - whole), &scaled) &&
        scaled <= divisor) {
      return std::nullopt;
    }
    if (twice > divisor) ++q;
  }
  return Decimal::Native{q, micro, negative};
}

// An amount in thousandths when that is exact and within 28 digits, as a
// product quantized to the milli-unit stands.
std::optional<decimal_native::u128> in_milli(const Decimal::Native& value) {
  using namespace decimal_native;
  const std::int64_t up = value.exponent - betting_core::MILLI().exponent();
  u128 scaled = 0;
  if (value.negative || up < 0 || up > kDefaultPrecision ||
      __builtin_mul_overflow(value.coefficient, native_pow10(up), &scaled) ||
      scaled >= native_pow10(kDefaultPrecision)) {
    return std::nullopt;
  }
  return scaled;
}

// The figures of a row made on fixed-width integers: the multiple, the
// stakes and the payout in thousandths, the profit and the rate as values.
struct NativeRow {
  decimal_native::u128 multiple;
  decimal_native::u128 stake;
  decimal_native::u128 cumulative;
  decimal_native::u128 payout;
  Decimal::Native hit;
  Decimal::Native rate;
};

// The row of a profit target on fixed-width integers: the multiple by the
// default context's sum and quotient on native values
// (common/decimal_native.h), the stakes and payout in thousandths, which
// is what the products quantized to the milli-unit give while they stay
// within 28 digits, so the figures are the decimal operations' ones.
// Nothing as soon as one step would leave that road (long coefficients, a
// zero quotient, an error), and the row is then made with the decimal
// operations. `prior_milli` is `prior_value` in thousandths when the last
// row was made here (none otherwise); `base` and `bonus` are in thousandths
// and above 0. Fills `row` (no optional: one around a row is cleared
// before every use).
bool native_profit_row(const Decimal& prior_value, std::optional<decimal_native::u128> prior_milli,
                       const Decimal& target, const Decimal::Native& unit,
                       decimal_native::u128 base, decimal_native::u128 bonus, NativeRow& row) {
  using namespace decimal_native;
  const std::int64_t milli = betting_core::MILLI().exponent();
  const auto prior = prior_value.native();
  const auto wanted = target.native();
  if (!prior || !wanted) return false;
  if (!prior_milli) prior_milli = in_milli(*prior);
  if (!prior_milli) return false;
  // max(0, target): the target when above 0, else the integer 0
  const Native floor_zero{0, 0, false};
  const Native& reach = wanted->coefficient != 0 && !wanted->negative ? *wanted : floor_zero;
  const auto sum = default_sum(*prior, reach, false);
  if (!sum) return false;
  // whole_at_least_one: the ceiling of the quotient, and 1 where that is
  // not above 1
  const auto whole = default_quotient_ceiling(*sum, unit);
  if (!whole) return false;
  const u128 multiple = *whole > 1 ? *whole : 1;
  const u128 limit = native_pow10(kDefaultPrecision);
  u128 stake = 0;
  u128 payout = 0;
  if (__builtin_mul_overflow(base, multiple, &stake) || stake >= limit ||
      __builtin_mul_overflow(bonus, multiple, &payout) || payout >= limit) {
    return false;
  }
  const u128 cumulative = *prior_milli + stake;
  if (cumulative >= limit) return false;
  // an exact zero from opposite signs is +0
  const Native hit{payout >= cumulative ? payout - cumulative : cumulative - payout, milli,
                   payout < cumulative};
  // safe_rate: the stake is above 0
  const auto rate = native_rate(hit, {cumulative, milli, false});
  if (!rate) return false;
  row = {multiple, stake, cumulative, payout, hit, *rate};
  return true;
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
  if (const auto profit_native = profit.native(), stake_native = cumulative_stake.native();
      profit_native && stake_native) {
    if (const auto rate = regular_betting_detail::native_rate(*profit_native, *stake_native)) {
      return Decimal::from_native(*rate);
    }
  }
  // Times 100 only moves the point: a quotient of at most 28 digits gains two
  // zeros, which the 28-digit product would drop again without rounding. The
  // product is made exactly, so the value quantized is the same, without
  // rounding a 30-digit coefficient back.
  DecimalContext exact(regular_betting_detail::kExactProductDigits);
  return exact.multiply(profit / cumulative_stake, hundred).quantize(betting_core::MICRO());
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
  // The inputs of the native rows in thousandths, when they have native
  // coefficients of at most three decimals, and the unit profit once it is
  // made and above 0.
  const auto base_milli = base.native() ? in_milli(*base.native()) : std::nullopt;
  const auto bonus_milli = bonus.native() ? in_milli(*bonus.native()) : std::nullopt;
  std::optional<Decimal::Native> unit_native;
  bool unit_checked = false;
  // `prior` in thousandths while the rows are made natively
  std::optional<decimal_native::u128> prior_milli;
  const auto profit_row = [&](const Decimal& target, NativeRow& row) {
    if (!base_milli || !bonus_milli) return false;
    if (!unit_checked) {
      unit_checked = true;
      if (!unit_profit) unit_profit = bonus - base;
      if (*unit_profit > Decimal(0)) unit_native = unit_profit->native();
    }
    if (!unit_native) return false;
    return native_profit_row(prior, prior_milli, target, *unit_native, *base_milli, *bonus_milli,
                             row);
  };
  bool any_row = false;
  const int periods = std::max(1, request.periods);
  plan.rows.reserve(static_cast<std::size_t>(std::min(periods, 1000)));
  const std::int64_t milli_exponent = milli.exponent();
  for (int k = 1; k <= periods; ++k) {
    Decimal target(0);
    std::optional<Decimal> rate;
    std::optional<Decimal> multiple;
    // Default-initialised, and added to the table once its period stands: a
    // row made in the table's own storage would be cleared byte by byte
    // before its fields are set.
    RegularBettingRow row;
    NativeRow figures;
    bool native = false;
    try {
      switch (request.target_mode) {
        case RegularTargetMode::fixed_profit:
          target = request.fixed_profit;
          native = profit_row(target, figures);
          if (!native) multiple = profit_multiple(target);
          break;
        case RegularTargetMode::profit_rate:
          rate = request.profit_rate;
          multiple = multiplier_for_rate(prior, base, bonus, request.profit_rate);
          break;
        case RegularTargetMode::ladder_profit:
          target = request.ladder_start_profit + request.ladder_step_profit * Decimal(k - 1);
          native = profit_row(target, figures);
          if (!native) multiple = profit_multiple(target);
          break;
        case RegularTargetMode::custom: {
          const auto& given = request.custom_multipliers;
          multiple = given.empty() ? Decimal(1)
                                   : Decimal(given[std::min<std::size_t>(
                                         static_cast<std::size_t>(k - 1), given.size() - 1)]);
          break;
        }
      }
      if (native) {
        row.multiplier = Decimal::from_native({figures.multiple, 0, false});
        row.current_stake = Decimal::from_native({figures.stake, milli_exponent, false});
        row.cumulative_stake = Decimal::from_native({figures.cumulative, milli_exponent, false});
        row.payout = Decimal::from_native({figures.payout, milli_exponent, false});
        row.hit_profit = Decimal::from_native(figures.hit);
        row.profit_rate = Decimal::from_native(figures.rate);
      } else {
        if (!multiple || *multiple <= Decimal(0)) return unreachable(std::move(plan), prior, k);
        row.current_stake = (base * *multiple).quantize(milli);
        row.cumulative_stake = (prior + row.current_stake).quantize(milli);
      }
      if (request.max_capital && row.cumulative_stake > *request.max_capital) {
        plan.peak_capital = prior;
        plan.stop_code = RegularStop::max_capital;
        plan.stop_period = k;
        plan.stop_capital = std::move(row.cumulative_stake);
        return plan;
      }
      if (!native) {
        row.multiplier = std::move(*multiple);
        row.payout = (bonus * row.multiplier).quantize(milli);
        row.hit_profit = (row.payout - row.cumulative_stake).quantize(milli);
        row.profit_rate = safe_rate(row.hit_profit, row.cumulative_stake);
      }
      row.period = k;
      row.target_profit = std::move(target);
      row.target_rate = std::move(rate);
      if (!any_row || row.profit_rate < plan.lowest_profit_rate) {
        plan.lowest_profit_rate = row.profit_rate;
      }
      if (!any_row || row.multiplier > plan.highest_multiplier) {
        plan.highest_multiplier = row.multiplier;
      }
      any_row = true;
      prior = row.cumulative_stake;
      prior_milli = native ? std::optional(figures.cumulative) : std::nullopt;
      plan.rows.push_back(std::move(row));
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
