#pragma once

#include "common/decimal.h"
#include "数据模块/stake_tier_table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The small shared core of the money-management methods and the betting
// calculators: the stake tiers and the amount of an order, the payout
// conventions (every odds prize is the 2元 tier's one-multiple prize), the
// record of one period's chosen execution, the capital a period ties up and
// the choice of the cheapest stake tier for a multiple a formula demands.
namespace betting_core {

// The quanta of the money code: stakes and table amounts to 0.001,
// one-multiple payouts to 0.000001 (half-even).
const Decimal& MILLI();
const Decimal& MICRO();

struct StakeOption {
  QString name;        // "2元" …
  Decimal unit_stake;  // yuan per bet
};
using StakeOptions = std::vector<StakeOption>;

// The eight tiers of stake_tier_table as decimals, in their order. The
// program knows the table under several names; all of them are this one.
const StakeOptions& AMOUNT_UNIT_STAKES();
inline const StakeOptions& STAKE_OPTIONS() { return AMOUNT_UNIT_STAKES(); }
inline const StakeOptions& AMOUNT_MODE_TO_STAKE() { return AMOUNT_UNIT_STAKES(); }
// The unit stake of a tier name (trimmed); nothing for a name that is no tier.
std::optional<Decimal> tier_unit_stake(const QString& name);

inline const QString CUSTOM_AMOUNT_MODE = QStringLiteral("自定义金额");
bool is_custom_amount_mode(const QString& amount_mode);
bool custom_amount_allowed_for_star(std::int64_t star_level);

inline const Decimal& default_unit_stake() {
  static const Decimal value = Decimal::parse("0.2");
  return value;
}
// One bet's unit stake. For the custom mode: the amount spread over the bets,
// rounded down to 0.000001 (at least 0.000001), 0 without bets or amount;
// for a tier its stake, for anything else `fallback_unit_stake`.
Decimal amount_unit_stake(const QString& amount_mode, const Decimal& custom_amount,
                          std::int64_t bet_count,
                          const Decimal& fallback_unit_stake = default_unit_stake());
// The whole order at multiple 1: the custom amount itself, else unit stake ×
// bets; 0 without bets.
Decimal base_bet_amount(const QString& amount_mode, const Decimal& custom_amount,
                        std::int64_t bet_count,
                        const Decimal& fallback_unit_stake = default_unit_stake());

// Payout conventions.
inline const Decimal& BASE_STAKE_UNIT() {
  static const Decimal value(2);
  return value;
}
// Star level 1..5 → the 2元 tier's one-multiple prize; 1980 for any other level.
Decimal default_odds_prize_for_star(std::int64_t star_level);
// The prize itself when positive, else 0 (never rescaled by the star).
Decimal normalize_odds_prize_for_star(const Decimal& odds_prize, std::int64_t star_level);
// odds prize × unit stake ÷ 2 to 0.000001; 0 unless both are positive.
Decimal payout_from_unit_stake(const Decimal& odds_prize, const Decimal& unit_stake);
Decimal payout_from_star_and_unit_stake(const Decimal& odds_prize, std::int64_t star_level,
                                        const Decimal& unit_stake);

// min(1, plan count ÷ 10^star), the star held to 1..5 and the count to ≥ 0.
Decimal automatic_hit_probability(std::int64_t star_count, std::int64_t plan_count);

// One executable period.
struct BettingExecution {
  Decimal theoretical_multiplier;  // what the caller's formula asked for
  QString stake_name;
  Decimal unit_stake;
  std::int64_t integer_multiplier = 1;
  Decimal current_stake;  // 0.001
  Decimal payout;         // 0.000001
};

// How the calculators rank candidate executions: the lower key (stake,
// top-up …) wins, ties go to the larger unit stake (fewer, bigger bets), then
// to the smaller multiple; a full tie is no win, so the earlier tier stays.
bool better_execution(const Decimal& key_a, const BettingExecution& a, const Decimal& key_b,
                      const BettingExecution& b);

// 0 for a value ≤ 0, else the smallest integer ≥ it (held to the int64 range).
std::int64_t ceil_decimal(const Decimal& value);
// max(0, −cumulative profit) + next stake: a running loss must still be
// covered, a running profit does not reduce the stake.
Decimal capital_occupation(const Decimal& cumulative_profit, const Decimal& next_stake);

// The exact multiple a method needs at a tier, from that tier's one-multiple
// cost and one-multiple bonus.
using RawMultiplierFor = std::function<Decimal(const Decimal& cost, const Decimal& bonus)>;

struct SmartExecutionRequest {
  const StakeOptions& stake_options;
  Decimal odds_prize;
  std::int64_t plan_count = 0;
  Decimal reference_base_cost;       // one multiple at the tier the user chose
  Decimal reference_raw_multiplier;  // the exact multiple there
  Decimal theoretical_multiplier;
  RawMultiplierFor raw_multiplier_for;
};

// The cheapest tier's execution: least stake, then the larger unit stake,
// then the smaller multiple, then the earlier tier. Whatever tier wins, it
// stakes at least reference cost × reference raw multiple.
std::optional<BettingExecution> select_smart_execution(const SmartExecutionRequest& request);

}  // namespace betting_core
