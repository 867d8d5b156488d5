/*
 * Converts loosely typed JSON values into a mode text, a decimal amount and a bet count, then
 * hands them to the betting_core functions of the same names. Unusable input becomes 0 before it
 * gets there, so the arithmetic needs no error path.
 */
#include "数据模块/betting_amounts.h"

#include "数据模块/betting_values.h"

#include <algorithm>

namespace betting_amounts {

namespace {

QString mode_text(const json& amount_mode) { return betting_values::to_text(amount_mode); }

}  // namespace

std::int64_t read_bet_count(const json& value) {
  return std::max<std::int64_t>(betting_values::to_integer(value).value_or(0), 0);
}

// Only strings and numbers are read; null, booleans, arrays and objects leave `amount` empty and
// end as 0, as does a negative amount.
Decimal read_custom_amount(const json& value) {
  std::optional<Decimal> amount;
  if (value.is_string()) {
    amount = Decimal::try_parse(QString::fromStdString(value.get<std::string>()).trimmed());
  } else if (value.is_number()) {
    amount = betting_values::to_decimal(value);
  }
  if (!amount || amount->is_negative()) return Decimal(0);
  return *amount;
}

bool is_custom_amount_mode(const json& amount_mode) {
  return betting_core::is_custom_amount_mode(mode_text(amount_mode));
}

// An unreadable level is refused rather than given a default.
bool custom_amount_allowed_for_star(const json& star_level) {
  const auto level = betting_values::to_integer(star_level);
  return level && *level == CUSTOM_AMOUNT_STAR_LEVEL;
}

Decimal amount_unit_stake(const json& amount_mode, const json& custom_amount, const json& bet_count,
                          const Decimal& default_unit_stake) {
  return betting_core::amount_unit_stake(mode_text(amount_mode), read_custom_amount(custom_amount),
                                         read_bet_count(bet_count), default_unit_stake);
}

// In custom mode this is the entered amount itself: 10 over 3 bets costs 10, although
// amount_unit_stake gives 3.333333 per bet.
Decimal base_bet_amount(const json& amount_mode, const json& custom_amount, const json& bet_count,
                        const Decimal& default_unit_stake) {
  return betting_core::base_bet_amount(mode_text(amount_mode), read_custom_amount(custom_amount),
                                       read_bet_count(bet_count), default_unit_stake);
}

}  // namespace betting_amounts
