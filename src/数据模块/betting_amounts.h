#pragma once

#include "common/decimal.h"
#include "数据模块/betting_core.h"

#include <nlohmann/json.hpp>

#include <cstdint>

// The amount rules for loosely typed inputs (scheme files, page fields,
// platform replies): how a mode, a custom amount and a bet count of any
// shape become the unit stake of one bet and the cost of a whole order at
// multiple 1. Unreadable counts and amounts count as 0; nothing here throws.
// The arithmetic itself is betting_core's.
namespace betting_amounts {

using json = nlohmann::ordered_json;

inline const QString& CUSTOM_AMOUNT_MODE = betting_core::CUSTOM_AMOUNT_MODE;
inline constexpr int CUSTOM_AMOUNT_STAR_LEVEL = 5;
inline const Decimal& CUSTOM_AMOUNT_UNIT_QUANTUM() { return betting_core::MICRO(); }

// A number truncated towards zero, or an integer text; 0 for anything else
// and for negative counts.
std::int64_t read_bet_count(const json& value);
// The decimal the value's text writes (blanks around it allowed); 0 for a
// missing, empty, unreadable or negative value.
Decimal read_custom_amount(const json& value);

bool is_custom_amount_mode(const json& amount_mode);
// True only for star level 5, as a number or an integer text.
bool custom_amount_allowed_for_star(const json& star_level);

Decimal amount_unit_stake(const json& amount_mode, const json& custom_amount = json(),
                          const json& bet_count = json(),
                          const Decimal& default_unit_stake = betting_core::default_unit_stake());
Decimal base_bet_amount(const json& amount_mode, const json& custom_amount = json(),
                        const json& bet_count = json(),
                        const Decimal& default_unit_stake = betting_core::default_unit_stake());

}  // namespace betting_amounts
