#pragma once

// The eight stake tiers of the whole program, in the order every stake combo
// box and every calculator lists them: name and unit stake of one bet in
// yuan, as the decimal text the money type reads. Plain C++ so that the
// Qt-free shrinkage tables share it; the money code reads it through
// betting_core.

#include <array>
#include <string_view>

namespace stake_tier_table {

struct StakeTier {
  std::string_view text;
  std::string_view unit_stake;
};

inline constexpr std::array<StakeTier, 8> STAKE_TIERS{{
    {"2元", "2"},
    {"2角", "0.2"},
    {"2分", "0.02"},
    {"2厘", "0.002"},
    {"1元", "1"},
    {"1角", "0.1"},
    {"1分", "0.01"},
    {"1厘", "0.001"},
}};

}  // namespace stake_tier_table
