#include "数据模块/regular_betting.h"

#include "数据模块/betting_core.h"

#include "common/decimal_native.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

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

// a × b when it is below `limit` (at most 2^127); false otherwise. Stakes
// and payouts (a 64-bit amount times a multiple) and a rate's tie test
// take one or two multiplies in place of a full 128-bit product's overflow
// test.
[[gnu::always_inline]] inline bool product_below(decimal_native::u128 a, decimal_native::u128 b,
                                                 decimal_native::u128 limit,
                                                 decimal_native::u128& product) {
  using decimal_native::u128;
  if ((a >> 64) != 0) std::swap(a, b);
  if ((a >> 64) != 0) return false;  // both at least 2^64
  const auto small = static_cast<std::uint64_t>(a);
  const u128 low = static_cast<u128>(small) * static_cast<std::uint64_t>(b);
  const u128 high = static_cast<u128>(small) * static_cast<std::uint64_t>(b >> 64);
  if ((high >> 64) != 0 || __builtin_add_overflow(low, high << 64, &product)) return false;
  return product < limit;
}

// profit ÷ stake × 100 in micro-units from the aligned dividend (the
// profit's coefficient moved up to them) and divisor (the stake's, above
// 0), rounded half to even. The decimal path rounds the quotient to 28
// digits first, which gives the same figure unless that rounding can land
// on the half of a micro-unit; there, as for quotients of 27 whole digits
// or more, nothing comes back.
[[gnu::always_inline]] inline std::optional<decimal_native::u128> rate_micro(
    decimal_native::u128 dividend, decimal_native::u128 divisor) {
  using namespace decimal_native;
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
    if (product_below(gap, native_pow10(kDefaultPrecision - whole), divisor + 1, scaled)) {
      return std::nullopt;
    }
    if (twice > divisor) ++q;
  }
  return q;
}

// The places a rate moves its dividend: times 100, in micro-units.
constexpr std::int64_t kRateDigits = 8;

// safe_rate on native values (`stake` above 0) with one division, by
// rate_micro; nothing also for long operands.
std::optional<Decimal::Native> native_rate(const Decimal::Native& profit,
                                           const Decimal::Native& stake) {
  using namespace decimal_native;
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
  const auto q = rate_micro(dividend, divisor);
  if (!q) return std::nullopt;
  return Decimal::Native{*q, micro, negative};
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
// stakes and the payout in thousandths, the profit's magnitude in
// thousandths and the rate's in micro-units of a percent, and their sign.
struct NativeRow {
  decimal_native::u128 multiple;
  decimal_native::u128 stake;
  decimal_native::u128 cumulative;
  decimal_native::u128 payout;
  decimal_native::u128 hit;
  decimal_native::u128 rate;
  bool negative;
};

// The figures of a row of `multiple` after a prior stake of `prior`, both
// stakes, the bonus and the payout in thousandths: the sums, products and
// rate the decimal operations give while they stay within 28 digits;
// false as soon as one does not.
[[gnu::always_inline]] inline bool native_figures(decimal_native::u128 prior,
                                                  decimal_native::u128 multiple,
                                                  decimal_native::u128 base,
                                                  decimal_native::u128 bonus, NativeRow& row) {
  using namespace decimal_native;
  const u128 limit = native_pow10(kDefaultPrecision);
  u128 stake = 0;
  u128 payout = 0;
  if (!product_below(base, multiple, limit, stake) ||
      !product_below(bonus, multiple, limit, payout)) {
    return false;
  }
  const u128 cumulative = prior + stake;
  if (cumulative >= limit) return false;
  // an exact zero from opposite signs is +0
  const bool negative = payout < cumulative;
  const u128 hit = negative ? cumulative - payout : payout - cumulative;
  // safe_rate: the stake is above 0, both in thousandths, and the profit
  // below 10^28 times 10^8 stays within 128 bits
  u128 rate = 0;
  if (hit != 0) {
    const auto q = rate_micro(hit * native_pow10(kRateDigits), cumulative);
    if (!q) return false;
    rate = *q;
  }
  row = {multiple, stake, cumulative, payout, hit, rate, negative};
  return true;
}

// The row of a profit target on fixed-width integers: the multiple by the
// default context's sum and quotient on native values
// (common/decimal_native.h), the stakes and payout in thousandths, which
// is what the products quantized to the milli-unit give while they stay
// within 28 digits, so the figures are the decimal operations' ones.
// Nothing as soon as one step would leave that road (long coefficients, a
// zero quotient, an error), and the row is then made with the decimal
// operations. `prior` is the prior stake (none for a long one) and
// `prior_milli` it in thousandths when the last row was made here (none
// otherwise); `base` and `bonus` are in thousandths and above 0. Fills
// `row` (no optional: one around a row is cleared before every use).
bool native_profit_row(const std::optional<Decimal::Native>& prior,
                       std::optional<decimal_native::u128> prior_milli, const Decimal& target,
                       const Decimal::Native& unit, decimal_native::u128 base,
                       decimal_native::u128 bonus, NativeRow& row) {
  using namespace decimal_native;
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
  return native_figures(*prior_milli, *whole > 1 ? *whole : 1, base, bonus, row);
}

// The rows after a native one on 64-bit integers: the stakes at multiple 1
// and the unit profit in thousandths.
struct NarrowTable {
  std::uint64_t base = 0;
  std::uint64_t bonus = 0;
  std::uint64_t unit = 0;
  std::int64_t milli = 0;
  std::int64_t micro = 0;
  // the unit profit's places above the milli-unit, and its reciprocal
  std::int64_t unit_up = 0;
  decimal_native::FixedDivisor unit_divisor{1};
};

// `value` (not below 0) as a 64-bit count of `10^exponent` units, when that
// is exact; nothing for a long coefficient or more decimals.
std::optional<std::uint64_t> narrow_units(const Decimal::Native& value, std::int64_t exponent) {
  const std::int64_t up = value.exponent - exponent;
  if (up < 0 || up > 19 || (value.coefficient >> 64) != 0) return std::nullopt;
  std::uint64_t scaled = 0;
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(value.coefficient),
                             static_cast<std::uint64_t>(decimal_native::pow10(up)), &scaled)) {
    return std::nullopt;
  }
  return scaled;
}

// The table's 64-bit inputs, when the unit profit (above 0) has at most
// three decimals and all three fit.
std::optional<NarrowTable> narrow_table(decimal_native::u128 base, decimal_native::u128 bonus,
                                        const Decimal::Native& unit) {
  const std::int64_t milli = betting_core::MILLI().exponent();
  const auto unit_milli = narrow_units(unit, milli);
  if ((base >> 64) != 0 || (bonus >> 64) != 0 || !unit_milli || *unit_milli == 0) {
    return std::nullopt;
  }
  return NarrowTable{static_cast<std::uint64_t>(base),
                     static_cast<std::uint64_t>(bonus),
                     *unit_milli,
                     milli,
                     betting_core::MICRO().exponent(),
                     unit.exponent - milli,
                     decimal_native::FixedDivisor(*unit_milli)};
}

// native_profit_row for a prior stake in thousandths (each row after a
// native one) and max(0, target) in thousandths `reach`, where 64 bits do
// not hold the figures: the sum and the unit profit meet in thousandths, so
// the quotient is one division by the unit profit, by its reciprocal, and
// rounds as default_quotient_ceiling rounds it.
[[gnu::always_inline]] inline bool wide_profit_row(decimal_native::u128 prior, std::uint64_t reach,
                                                   const NarrowTable& table, NativeRow& row) {
  using namespace decimal_native;
  // prior < 10^28, so the sum does not wrap
  const u128 sum = prior + reach;
  if (sum == 0 || sum >= native_pow10(kDefaultPrecision)) return false;
  u128 quotient = 0;
  std::uint64_t rest = 0;
  table.unit_divisor.divide(sum, quotient, rest);
  const auto whole = quotient_ceiling_of(quotient, rest, table.unit, table.unit_up, false);
  if (!whole) return false;
  return native_figures(prior, *whole > 1 ? *whole : 1, table.base, table.bonus, row);
}

// The figures of a 64-bit row, as NativeRow has them. Kept apart from
// NativeRow: its halves written one by one and read as 128-bit values would
// wait on the stores.
struct NarrowRow {
  std::uint64_t multiple;
  std::uint64_t stake;
  std::uint64_t cumulative;
  std::uint64_t payout;
  std::uint64_t hit;
  std::uint64_t rate;
  bool negative;
};

// max(0, target) in thousandths, as the sums of the 64-bit rows take it.
std::optional<std::uint64_t> narrow_reach(const Decimal& target) {
  const auto wanted = target.native();
  if (!wanted) return std::nullopt;
  if (wanted->coefficient == 0 || wanted->negative) return 0;
  return narrow_units(*wanted, betting_core::MILLI().exponent());
}

// native_profit_row for a prior stake in thousandths (each row after a
// native one) and max(0, target) in thousandths `reach`, on 64-bit integers:
// the sum and the unit profit meet in thousandths, so the quotient is one
// division of the two. A quotient below 2^64 over a unit profit of 10^up
// thousandths or more has at most 20 - up whole digits, within the 28 its
// road takes, and its fraction, at least one unit profit in 2^64, never
// rounds away in 28 digits: the multiple is the quotient rounded up. The rate's 28-digit
// rounding lands on half a micro-unit only where its remainder is exactly
// one half, which leaves this road with every overflow.
[[gnu::always_inline]] inline bool narrow_profit_row(std::uint64_t prior, std::uint64_t reach,
                                                     const NarrowTable& table, NarrowRow& row) {
  constexpr std::uint64_t kRateScale = 100'000'000;  // times 100, in micro-units
  std::uint64_t sum = 0;
  if (__builtin_add_overflow(prior, reach, &sum) || sum == 0) return false;
  std::uint64_t left = 0;
  const std::uint64_t quotient = table.unit_divisor.divide(sum, left);
  const std::uint64_t multiple = quotient + (left != 0 ? 1 : 0);
  std::uint64_t stake = 0;
  std::uint64_t payout = 0;
  std::uint64_t cumulative = 0;
  if (__builtin_mul_overflow(table.base, multiple, &stake) ||
      __builtin_mul_overflow(table.bonus, multiple, &payout) ||
      __builtin_add_overflow(prior, stake, &cumulative)) {
    return false;
  }
  const bool negative = payout < cumulative;
  const std::uint64_t hit = negative ? cumulative - payout : payout - cumulative;
  std::uint64_t scaled = 0;
  if (__builtin_mul_overflow(hit, kRateScale, &scaled)) return false;
  std::uint64_t rate = scaled / cumulative;
  const std::uint64_t rest = scaled - rate * cumulative;
  const std::uint64_t other = cumulative - rest;
  if (rest == other) return false;
  if (rest > other) ++rate;
  row = {multiple, stake, cumulative, payout, hit, rate, negative};
  return true;
}

// A row's missing target rate, made by a conversion: written in the row's
// braces as std::nullopt, the compiler clears the whole row before it sets
// the figures.
struct NoTargetRate {
  operator std::optional<Decimal>() const { return std::nullopt; }  // NOLINT: converted in braces
};

// A native row (NativeRow or NarrowRow figures) made where the table keeps
// it: the row as a value of the conversion, whose result is built in the
// table's storage.
template <typename Figures>
struct NativeRowInPlace {
  int period;
  const Figures& figures;
  const Decimal& target;
  std::int64_t milli;
  std::int64_t micro;
  [[gnu::always_inline]] operator RegularBettingRow() const {  // NOLINT: converted by emplace_back
    // every figure made in its place: a default row assigned figure by
    // figure pays an assignment for each
    return {period,
            Decimal::from_native({figures.multiple, 0, false}),
            Decimal::from_native({figures.stake, milli, false}),
            Decimal::from_native({figures.cumulative, milli, false}),
            Decimal::from_native({figures.payout, milli, false}),
            Decimal::from_native({figures.hit, milli, figures.negative}),
            Decimal::from_native({figures.rate, micro, figures.negative}),
            target,
            NoTargetRate{}};
  }
};

// A table's ranking: the rows of the lowest rate and the highest multiple,
// with those figures as integers (micro-units and a whole multiple) where
// they are such.
struct Ranking {
  std::size_t lowest = 0;
  std::size_t highest = 0;
  std::int64_t lowest_rate = 0;
  bool lowest_known = false;
  decimal_native::u128 highest_multiple = 0;
  bool highest_known = false;
};

// A rate in micro-units no larger than this is ranked as a signed integer.
constexpr auto kRateBound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Periods `first` to `last` of a profit target `target` (max(0, target) in
// thousandths `reach`) from the table's integers, on 64 bits where the
// figures fit, else on 128, each from the last, made straight into `rows`
// and ranked in registers: a stretch of the table pays neither the decimal
// rows' roads nor a round trip through memory for its running figures.
// From a prior stake `prior` in thousandths, after rows whose ranking is on
// integers. Stops before a row that leaves those roads, whose cumulative
// stake passes `cap` (thousandths) or whose rate is no signed integer: the
// caller makes that one its own way. Returns how many rows it made, `prior`
// then the last one's cumulative stake.
[[gnu::flatten]] int table_rows(std::vector<RegularBettingRow>& rows, decimal_native::u128& prior,
                                std::uint64_t reach, const NarrowTable& table,
                                const Decimal& target, int first, int last,
                                decimal_native::u128 cap, Ranking& ranking) {
  if (rows.empty() || !ranking.lowest_known || !ranking.highest_known) return 0;
  std::size_t lowest = ranking.lowest;
  std::size_t highest = ranking.highest;
  std::int64_t lowest_rate = ranking.lowest_rate;
  decimal_native::u128 highest_multiple = ranking.highest_multiple;
  decimal_native::u128 at = prior;
  const auto ranked = [&](decimal_native::u128 rate_magnitude, bool negative,
                          decimal_native::u128 multiple) __attribute__((always_inline)) {
    const std::size_t index = rows.size() - 1;
    const auto magnitude = static_cast<std::int64_t>(rate_magnitude);
    const std::int64_t rate = negative ? -magnitude : magnitude;
    if (rate < lowest_rate) {
      lowest = index;
      lowest_rate = rate;
    }
    if (multiple > highest_multiple) {
      highest = index;
      highest_multiple = multiple;
    }
  };
  int period = first;
  for (; period <= last; ++period) {
    if ((at >> 64) == 0) {
      // its rate is a signed integer: the profit times 10^8 is below 2^64
      // and the stake at least two thousandths (this row's and one before)
      NarrowRow figures;
      if (narrow_profit_row(static_cast<std::uint64_t>(at), reach, table, figures) &&
          figures.cumulative <= cap) {
        rows.emplace_back(
            NativeRowInPlace<NarrowRow>{period, figures, target, table.milli, table.micro});
        ranked(figures.rate, figures.negative, figures.multiple);
        at = figures.cumulative;
        continue;
      }
    }
    NativeRow figures;
    if (!wide_profit_row(at, reach, table, figures) || figures.cumulative > cap ||
        figures.rate > kRateBound) {
      break;
    }
    rows.emplace_back(
        NativeRowInPlace<NativeRow>{period, figures, target, table.milli, table.micro});
    ranked(figures.rate, figures.negative, figures.multiple);
    at = figures.cumulative;
  }
  ranking.lowest = lowest;
  ranking.highest = highest;
  ranking.lowest_rate = lowest_rate;
  ranking.highest_multiple = highest_multiple;
  prior = at;
  return period - first;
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

// The plan so far, stopped at period `period` whose cumulative stake
// passes the cap.
RegularBettingPlan capital_stop(RegularBettingPlan plan, const Decimal& prior, int period,
                                Decimal cumulative) {
  plan.peak_capital = prior;
  plan.stop_code = RegularStop::max_capital;
  plan.stop_period = period;
  plan.stop_capital = std::move(cumulative);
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
  // the same on 64 bits, for the rows after a native one
  std::optional<NarrowTable> narrow;
  const int periods = std::max(1, request.periods);
  plan.rows.reserve(static_cast<std::size_t>(std::min(periods, 1000)));
  const std::int64_t milli_exponent = milli.exponent();
  const bool ladder = request.target_mode == RegularTargetMode::ladder_profit;
  const bool profit_mode = ladder || request.target_mode == RegularTargetMode::fixed_profit;
  // The fixed target and the cap in thousandths, where the 64-bit rows can
  // take them so. Plain fields, here and below, rather than optionals: an
  // optional written field by field and copied whole waits on its stores.
  std::uint64_t fixed_reach = 0;
  bool fixed_reach_known = false;
  if (!ladder) {
    if (const auto reach = narrow_reach(request.fixed_profit)) {
      fixed_reach = *reach;
      fixed_reach_known = true;
    }
  }
  std::optional<std::uint64_t> cap_milli;
  if (request.max_capital) {
    if (const auto cap = request.max_capital->native(); cap && !cap->negative) {
      cap_milli = narrow_units(*cap, milli_exponent);
    }
  }
  // the cap as the stretches of rows test it: a cap they cannot hold
  // leaves each row to over_cap
  const decimal_native::u128 stretch_cap =
      !request.max_capital ? ~decimal_native::u128{0} : cap_milli.value_or(0);
  // the rows of the lowest rate and the highest multiple, copied into the
  // plan when it ends
  Ranking ranks;
  const std::int64_t micro_exponent = betting_core::MICRO().exponent();
  const auto ranked = [&](const RegularBettingRow& row) {
    const std::size_t index = plan.rows.size() - 1;
    if (index == 0 || row.profit_rate < plan.rows[ranks.lowest].profit_rate) {
      ranks.lowest = index;
      const auto rate = row.profit_rate.native();
      ranks.lowest_known =
          rate && rate->exponent == micro_exponent && rate->coefficient <= kRateBound;
      if (ranks.lowest_known) {
        const auto magnitude = static_cast<std::int64_t>(rate->coefficient);
        ranks.lowest_rate = rate->negative ? -magnitude : magnitude;
      }
    }
    if (index == 0 || row.multiplier > plan.rows[ranks.highest].multiplier) {
      ranks.highest = index;
      const auto multiple = row.multiplier.native();
      ranks.highest_known = multiple && multiple->exponent == 0;
      if (ranks.highest_known) ranks.highest_multiple = multiple->coefficient;
    }
  };
  // a native row's rate (magnitude and sign, in micro-units) and multiple
  const auto ranked_native = [&](decimal_native::u128 rate_magnitude, bool rate_negative,
                                 decimal_native::u128 multiple) __attribute__((always_inline)) {
    const std::size_t index = plan.rows.size() - 1;
    const bool rate_known = rate_magnitude <= kRateBound;
    const auto magnitude = static_cast<std::int64_t>(rate_magnitude);
    const std::int64_t rate = rate_negative ? -magnitude : magnitude;
    if (index == 0 || (ranks.lowest_known && rate_known
                           ? rate < ranks.lowest_rate
                           : plan.rows[index].profit_rate < plan.rows[ranks.lowest].profit_rate)) {
      ranks.lowest = index;
      ranks.lowest_rate = rate;
      ranks.lowest_known = rate_known;
    }
    if (index == 0 ||
        (ranks.highest_known ? multiple > ranks.highest_multiple
                             : plan.rows[index].multiplier > plan.rows[ranks.highest].multiplier)) {
      ranks.highest = index;
      ranks.highest_multiple = multiple;
      ranks.highest_known = true;
    }
  };
  // whether a native row's cumulative stake passes the cap
  const auto over_cap = [&](decimal_native::u128 cumulative) __attribute__((always_inline)) {
    if (!request.max_capital) return false;
    if (cap_milli && (cumulative >> 64) == 0) {
      return static_cast<std::uint64_t>(cumulative) > *cap_milli;
    }
    return Decimal::from_native({cumulative, milli_exponent, false}) > *request.max_capital;
  };
  // `prior` is the last row's cumulative stake, copied from a 64-bit row
  // only when something reads it
  bool prior_behind = false;
  const auto current_prior = [&]() -> const Decimal& {
    if (prior_behind) {
      prior = plan.rows.back().cumulative_stake;
      prior_behind = false;
    }
    return prior;
  };
  const auto profit_row = [&](const Decimal& target, NativeRow& row) {
    if (!base_milli || !bonus_milli) return false;
    if (!unit_checked) {
      unit_checked = true;
      if (!unit_profit) unit_profit = bonus - base;
      if (*unit_profit > Decimal(0)) unit_native = unit_profit->native();
      if (unit_native) narrow = narrow_table(*base_milli, *bonus_milli, *unit_native);
    }
    if (!unit_native) return false;
    // the prior stake as it stands after a native row, without copying it
    const auto prior_native =
        prior_milli ? std::optional<Decimal::Native>({*prior_milli, milli_exponent, false})
                    : current_prior().native();
    return native_profit_row(prior_native, prior_milli, target, *unit_native, *base_milli,
                             *bonus_milli, row);
  };
  const auto ended = [&]() -> RegularBettingPlan&& {
    current_prior();
    if (!plan.rows.empty()) {
      plan.lowest_profit_rate = plan.rows[ranks.lowest].profit_rate;
      plan.highest_multiplier = plan.rows[ranks.highest].multiplier;
    }
    return std::move(plan);
  };
  const auto ladder_target_of = [&](int k) {
    return request.ladder_start_profit + request.ladder_step_profit * Decimal(k - 1);
  };
  for (int k = 1; k <= periods; ++k) {
    try {
      // a profit target's row natively where the figures allow
      Decimal ladder_target;
      if (ladder) ladder_target = ladder_target_of(k);
      const Decimal& profit_target = ladder ? ladder_target : request.fixed_profit;
      std::uint64_t reach = fixed_reach;
      bool reach_known = fixed_reach_known;
      if (narrow && profit_mode && prior_milli && ladder) {
        const auto ladder_reach = narrow_reach(ladder_target);
        reach_known = ladder_reach.has_value();
        reach = ladder_reach.value_or(0);
      }
      // The rows after a native one from the table's integers, on 64 bits
      // where the figures fit, else on 128: one after another here, each
      // from the last, until a period leaves that road and takes the ones
      // below (its own table roads already tried).
      if (narrow && profit_mode && prior_milli && reach_known) {
        bool pending = true;  // period k has no row yet
        for (;;) {
          // a stretch of rows (one period at a time on a ladder,
          // whose target is made per period), else this period's row alone
          bool made = false;
          decimal_native::u128 at = *prior_milli;
          const int count = table_rows(plan.rows, at, reach, *narrow, profit_target, k,
                                       ladder ? k : periods, stretch_cap, ranks);
          if (count > 0) {
            prior_milli = at;
            k += count - 1;
            made = true;
          }
          if (!made) {
            NarrowRow short_figures;
            NativeRow figures;
            const bool short_row = (*prior_milli >> 64) == 0 &&
                                   narrow_profit_row(static_cast<std::uint64_t>(*prior_milli),
                                                     reach, *narrow, short_figures);
            if (!short_row && !wide_profit_row(*prior_milli, reach, *narrow, figures)) break;
            const decimal_native::u128 cumulative =
                short_row ? short_figures.cumulative : figures.cumulative;
            if (over_cap(cumulative)) {
              const Decimal& before = current_prior();
              return capital_stop(ended(), before, k,
                                  Decimal::from_native({cumulative, milli_exponent, false}));
            }
            if (short_row) {
              plan.rows.emplace_back(NativeRowInPlace<NarrowRow>{k, short_figures, profit_target,
                                                                 milli_exponent, micro_exponent});
              ranked_native(short_figures.rate, short_figures.negative, short_figures.multiple);
            } else {
              plan.rows.emplace_back(NativeRowInPlace<NativeRow>{k, figures, profit_target,
                                                                 milli_exponent, micro_exponent});
              ranked_native(figures.rate, figures.negative, figures.multiple);
            }
            prior_milli = cumulative;
          }
          prior_behind = true;
          if (k == periods) {
            pending = false;
            break;
          }
          ++k;
          if (ladder) {
            ladder_target = ladder_target_of(k);
            const auto ladder_reach = narrow_reach(ladder_target);
            if (!ladder_reach) break;
            reach = *ladder_reach;
          }
        }
        if (!pending) continue;
      }
      if (profit_mode) {
        NativeRow figures;
        if (profit_row(profit_target, figures)) {
          if (over_cap(figures.cumulative)) {
            const Decimal& before = current_prior();
            return capital_stop(ended(), before, k,
                                Decimal::from_native({figures.cumulative, milli_exponent, false}));
          }
          plan.rows.emplace_back(NativeRowInPlace<NativeRow>{k, figures, profit_target,
                                                             milli_exponent, micro_exponent});
          ranked_native(figures.rate, figures.negative, figures.multiple);
          prior_behind = true;
          prior_milli = figures.cumulative;
          continue;
        }
      }
      current_prior();
      Decimal target(0);
      std::optional<Decimal> rate;
      std::optional<Decimal> multiple;
      // Default-initialised, and added to the table once its period stands: a
      // row made in the table's own storage would be cleared byte by byte
      // before its fields are set.
      RegularBettingRow row;
      switch (request.target_mode) {
        case RegularTargetMode::fixed_profit:
        case RegularTargetMode::ladder_profit:
          target = profit_target;
          multiple = profit_multiple(target);
          break;
        case RegularTargetMode::profit_rate:
          rate = request.profit_rate;
          multiple = multiplier_for_rate(prior, base, bonus, request.profit_rate);
          break;
        case RegularTargetMode::custom: {
          const auto& given = request.custom_multipliers;
          multiple = given.empty() ? Decimal(1)
                                   : Decimal(given[std::min<std::size_t>(
                                         static_cast<std::size_t>(k - 1), given.size() - 1)]);
          break;
        }
      }
      if (!multiple || *multiple <= Decimal(0)) return unreachable(ended(), prior, k);
      row.current_stake = (base * *multiple).quantize(milli);
      row.cumulative_stake = (prior + row.current_stake).quantize(milli);
      if (request.max_capital && row.cumulative_stake > *request.max_capital) {
        return capital_stop(ended(), prior, k, std::move(row.cumulative_stake));
      }
      row.multiplier = std::move(*multiple);
      row.payout = (bonus * row.multiplier).quantize(milli);
      row.hit_profit = (row.payout - row.cumulative_stake).quantize(milli);
      row.profit_rate = safe_rate(row.hit_profit, row.cumulative_stake);
      row.period = k;
      row.target_profit = std::move(target);
      row.target_rate = std::move(rate);
      prior = row.cumulative_stake;
      prior_milli.reset();
      ranked(plan.rows.emplace_back(std::move(row)));
    } catch (const DecimalError&) {
      // a stake that no longer fits the 28-digit context is out of reach too
      const Decimal& before = current_prior();
      return unreachable(ended(), before, k);
    }
  }
  plan.peak_capital = current_prior();
  return ended();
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
