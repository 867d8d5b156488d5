/*
 * Converts a three-star reference prize to another star level by one factor of ten for each level
 * between them.
 */
#include "数据模块/betting_payout.h"

#include "数据模块/betting_values.h"

#include <algorithm>

namespace betting_payout {

Decimal odds_prize_from_three_star_reference(const Decimal& three_star_prize,
                                             const nlohmann::ordered_json& star_level) {
  std::int64_t star = betting_values::to_integer(star_level).value_or(0);
  if (star == 0) star = THREE_STAR_REFERENCE_LEVEL;
  star = std::clamp<std::int64_t>(star, 1, 5);
  Decimal scaled = three_star_prize;
  // At most one loop runs: 1000 becomes 100000 at star 5 and 10 at star 1.
  for (std::int64_t step = star; step > THREE_STAR_REFERENCE_LEVEL; --step) scaled *= Decimal(10);
  for (std::int64_t step = star; step < THREE_STAR_REFERENCE_LEVEL; ++step) scaled /= Decimal(10);
  return scaled;
}

}  // namespace betting_payout
