#pragma once

#include "common/decimal.h"
#include "数据模块/betting_core.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

// The payout of one hit at multiple 1. Every odds prize is the scheme's own
// star level's return on the 2元 tier and is taken as it is: a platform's
// four-star 9800 stays 9800. Only a caller holding an explicit three-star
// reference converts it, through odds_prize_from_three_star_reference.
namespace betting_payout {

inline constexpr int THREE_STAR_REFERENCE_LEVEL = 3;
inline const Decimal& BASE_STAKE_UNIT() { return betting_core::BASE_STAKE_UNIT(); }

// The reference times 10^(star − 3); the star read as an integer (missing,
// 0 or unreadable as 3) and held to 1..5.
Decimal odds_prize_from_three_star_reference(const Decimal& three_star_prize,
                                             const nlohmann::ordered_json& star_level);

using betting_core::default_odds_prize_for_star;
using betting_core::normalize_odds_prize_for_star;
using betting_core::payout_from_star_and_unit_stake;
using betting_core::payout_from_unit_stake;

}  // namespace betting_payout
