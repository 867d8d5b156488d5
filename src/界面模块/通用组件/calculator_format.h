#pragma once

#include "common/decimal.h"

#include <QString>

#include <cstdint>

// How the calculators write their figures and round them up.
namespace calculator_format {

// A probability (0 … 1, clamped) as a percentage with two decimals and "%".
QString probability_text(double probability);
// A whole number (a multiple) in full digits, never in exponent form.
QString whole_text(const Decimal& value);
// A percentage (already × 100) with two decimals and "%"; never "-0.00%".
QString percent_text(const Decimal& percent);
// Rounded up to a whole number.
std::int64_t ceil_whole(const Decimal& value);
// Rounded up at 10^-places; 0 for a value not above 0.
Decimal ceil_places(const Decimal& value, int places = 3);
// The further periods, all hits, after which hits / periods reaches the
// rate: 0 for a rate not above 0, 1 before the first period.
std::int64_t remaining_periods_to_rate(std::int64_t hit_count, std::int64_t completed_count,
                                       const Decimal& expected_rate);
// A message for the user, through the one user-text filter.
QString safe_user_message(const QString& message);

}  // namespace calculator_format
