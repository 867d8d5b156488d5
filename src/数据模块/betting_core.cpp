/*
 * Holds the decimal arithmetic for stakes, payouts and multiples. An amount mode resolves to a
 * unit stake, a unit stake and an odds prize give a payout, and select_smart_execution combines
 * both to compare the stake tiers for a demanded multiple. The functions keep no state beyond
 * constants built on first use. Unusable input mostly yields 0 or an empty optional.
 */
#include "数据模块/betting_core.h"

#include <algorithm>
#include <limits>

namespace betting_core {

const Decimal& MILLI() {
  static const Decimal value = Decimal::parse("0.001");
  return value;
}

const Decimal& MICRO() {
  static const Decimal value = Decimal::parse("0.000001");
  return value;
}

// Keeps the table's order, which matters: on a full tie select_smart_execution stays with the
// earlier tier.
const StakeOptions& AMOUNT_UNIT_STAKES() {
  static const StakeOptions options = [] {
    StakeOptions built;
    for (const auto& tier : stake_tier_table::STAKE_TIERS) {
      built.push_back(
          {QString::fromUtf8(tier.text.data(), static_cast<qsizetype>(tier.text.size())),
           Decimal::parse(tier.unit_stake)});
    }
    return built;
  }();
  return options;
}

std::optional<Decimal> tier_unit_stake(const QString& name) {
  const QString trimmed = name.trimmed();
  for (const auto& option : AMOUNT_UNIT_STAKES()) {
    if (option.name == trimmed) return option.unit_stake;
  }
  return std::nullopt;
}

bool is_custom_amount_mode(const QString& amount_mode) {
  return amount_mode.trimmed() == CUSTOM_AMOUNT_MODE;
}

bool custom_amount_allowed_for_star(std::int64_t star_level) { return star_level == 5; }

Decimal amount_unit_stake(const QString& amount_mode, const Decimal& custom_amount,
                          std::int64_t bet_count, const Decimal& fallback_unit_stake) {
  if (!is_custom_amount_mode(amount_mode)) {
    return tier_unit_stake(amount_mode).value_or(fallback_unit_stake);
  }
  const Decimal amount = std::max(custom_amount, Decimal(0));
  // Must come before the division, which would otherwise divide by zero.
  if (bet_count <= 0) return Decimal(0);
  const Decimal share = amount / Decimal(bet_count);
  if (share <= Decimal(0)) return Decimal(0);
  // Rounding down keeps the bets within the entered amount: 10 over 3 bets gives 3.333333 each,
  // 9.999999 together. A positive share too small for the quantum is lifted to 0.000001, so it
  // does not turn into "no stake".
  const Decimal floored = share.quantize(MICRO(), DecimalRounding::Down);
  return floored.is_zero() ? MICRO() : floored;
}

Decimal base_bet_amount(const QString& amount_mode, const Decimal& custom_amount,
                        std::int64_t bet_count, const Decimal& fallback_unit_stake) {
  if (bet_count <= 0) return Decimal(0);
  // Returns the amount directly, since multiplying the rounded-down unit stake back would lose the
  // remainder.
  if (is_custom_amount_mode(amount_mode)) return std::max(custom_amount, Decimal(0));
  return amount_unit_stake(amount_mode, custom_amount, bet_count, fallback_unit_stake) *
         Decimal(bet_count);
}

// Level 3 has no case of its own because its prize equals the default, 1980.
Decimal default_odds_prize_for_star(std::int64_t star_level) {
  switch (star_level) {
    case 1:
      return Decimal::parse("19.8");
    case 2:
      return Decimal(198);
    case 4:
      return Decimal(19800);
    case 5:
      return Decimal(198000);
    default:
      return Decimal(1980);
  }
}

Decimal normalize_odds_prize_for_star(const Decimal& odds_prize, std::int64_t /*star_level*/) {
  return odds_prize > Decimal(0) ? odds_prize : Decimal(0);
}

Decimal payout_from_unit_stake(const Decimal& odds_prize, const Decimal& unit_stake) {
  if (odds_prize <= Decimal(0) || unit_stake <= Decimal(0)) return Decimal(0);
  // The prize is quoted for a 2-yuan bet, hence the division: 1980 at a unit stake of 0.2 pays
  // 198.
  return (odds_prize * unit_stake / BASE_STAKE_UNIT()).quantize(MICRO());
}

Decimal payout_from_star_and_unit_stake(const Decimal& odds_prize, std::int64_t star_level,
                                        const Decimal& unit_stake) {
  return payout_from_unit_stake(normalize_odds_prize_for_star(odds_prize, star_level), unit_stake);
}

// Three stars span 1000 numbers, so 250 plans give 0.25; 15 plans on one star would give 1.5 and
// are held to 1.
Decimal automatic_hit_probability(std::int64_t star_count, std::int64_t plan_count) {
  const std::int64_t stars = std::clamp<std::int64_t>(star_count, 1, 5);
  std::int64_t space = 1;
  for (std::int64_t i = 0; i < stars; ++i) space *= 10;
  const Decimal ratio = Decimal(std::max<std::int64_t>(plan_count, 0)) / Decimal(space);
  return std::min(Decimal(1), ratio);
}

bool better_execution(const Decimal& key_a, const BettingExecution& a, const Decimal& key_b,
                      const BettingExecution& b) {
  if (key_a != key_b) return key_a < key_b;
  if (a.unit_stake != b.unit_stake) return a.unit_stake > b.unit_stake;
  return a.integer_multiplier < b.integer_multiplier;
}

std::int64_t ceil_decimal(const Decimal& value) {
  if (value <= Decimal(0)) return 0;
  static const Decimal limit(std::numeric_limits<std::int64_t>::max());
  // Checked before the conversion, so a huge multiple saturates instead of failing to fit and
  // falling back to 0.
  if (value >= limit) return std::numeric_limits<std::int64_t>::max();
  return value.to_integral(DecimalRounding::Ceiling).to_int64().value_or(0);
}

// After a loss of 30 a next stake of 20 ties up 50; after a profit of 30 it ties up 20.
Decimal capital_occupation(const Decimal& cumulative_profit, const Decimal& next_stake) {
  return std::max(Decimal(0), -cumulative_profit) + next_stake;
}

std::optional<BettingExecution> select_smart_execution(const SmartExecutionRequest& request) {
  const Decimal zero(0);
  if (request.plan_count <= 0 || request.odds_prize <= zero ||
      request.reference_base_cost <= zero || request.reference_raw_multiplier <= zero ||
      request.theoretical_multiplier <= zero || !request.raw_multiplier_for) {
    return std::nullopt;
  }
  // The floor for every tier's total stake, so that a tier with a smaller multiple cannot stake
  // less than the reference does.
  const Decimal minimum_stake = request.reference_base_cost * request.reference_raw_multiplier;
  const Decimal count(request.plan_count);
  std::optional<BettingExecution> best;
  for (const auto& option : request.stake_options) {
    const Decimal cost = count * option.unit_stake;
    // Skips free tiers, as the cost is a divisor below.
    if (cost <= zero) continue;
    const Decimal bonus = payout_from_unit_stake(request.odds_prize, option.unit_stake);
    const Decimal raw = request.raw_multiplier_for(cost, bonus);
    if (raw <= zero) continue;
    // The multiple must satisfy the formula, the stake floor and the minimum of 1. With a floor of
    // 30 and 10 bets, a unit stake of 2 costs 20 and needs at least 2 multiples, staking 40; a
    // unit stake of 0.2 costs 2 and needs at least 15, staking 30. If the formula asks no more,
    // the second wins.
    const std::int64_t multiple =
        std::max<std::int64_t>({1, ceil_decimal(raw), ceil_decimal(minimum_stake / cost)});
    BettingExecution candidate{
        request.theoretical_multiplier,
        option.name,
        option.unit_stake,
        multiple,
        (cost * Decimal(multiple)).quantize(MILLI()),
        (bonus * Decimal(multiple)).quantize(MICRO()),
    };
    // The rounded total stake is the ranking key; the first usable tier is taken unconditionally.
    if (!best || better_execution(candidate.current_stake, candidate, best->current_stake, *best)) {
      best = std::move(candidate);
    }
  }
  return best;
}

}  // namespace betting_core
